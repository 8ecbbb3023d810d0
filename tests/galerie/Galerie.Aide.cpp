// The gallery's scene of the help window: the help page the program ships,
// at its e-reporting topic with a practical case answered, in the current
// theme. The web engine runs in a process of its own with the environment it
// needs (as the help window's tests do), which paints the picture.
#ifdef LEDRA_AIDE_WEB

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "Galerie.h"
#include "Kelto.Aide.h"
#include "Kelto.FenetreAide.h"
#include "Kelto.Theme.h"
#include "OutilsTests.h"

namespace {
constexpr int kDelai = 60000;

bool Executer(TkFenetreAide* AFenetre, const QString& AScript, QVariant* AValeur = nullptr) {
    bool fini = false;
    AFenetre->Executer(AScript, [&](const QVariant& AResultat) {
        if (AValeur) *AValeur = AResultat;
        fini = true;
    });
    return TraiterJusquA([&] { return fini; }, kDelai);
}
}  // namespace

// Run by the child: 0 once the picture is written.
int PeindreAide(int ATheme, const QString& AFichier) {
    ChoisirTheme(static_cast<quint8>(ATheme));
    // Dates in the page's fields as a French system shows them.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    PoserDossierAide(QStringLiteral(LEDRA_SOURCE_DIR "/aide"));
    PoserOuvreurAide([](const QString&) {});
    OuvrirLAide(QStringLiteral("ereporting"));
    TkFenetreAide* f = FenetreDeLAide();
    if (!f || !TraiterJusquA([f] { return f->Prete() && !f->EnChargement(); }, kDelai)) return 1;
    // The practical case, asked as a user would, and its answer shown.
    QVariant reponse;
    if (!Executer(f, QStringLiteral("document.getElementById('date').value = '2026-03-15';"
                                            "document.getElementById('paiement').value = '2026-04-02';"
                                            "document.getElementById('calculer').click();")) ||
        !TraiterJusquA([&] {
            return Executer(f, QStringLiteral("document.getElementById('reponse').textContent"), &reponse) &&
                   !reponse.toString().isEmpty();
        }, kDelai))
        return 1;
    // The engine paints its frames apart from the page's state: the picture
    // once it holds the page's own background and the answer, that is once it
    // stays the same for half a second.
    QImage image, precedente;
    const bool peinte = TraiterJusquA([&] {
        precedente = image;
        QTest::qWait(500);
        image = f->grab().toImage();
        return image == precedente && image.pixelColor(4, image.height() - 4) == CouleurFond;
    }, kDelai);
    const bool ecrite = image.save(AFichier);
    DetruireFenetreAide();
    return peinte && ecrite ? 0 : 1;
}

QImage SceneAide() {
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("aide.png"));
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The engine's sandbox does not start as root; under the address
    // sanitizer, the engine's library needs these two exceptions (see the
    // help window's tests).
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":new_delete_type_mismatch=0"));
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" LEDRA_SOURCE_DIR "/tests/lsan-aide.supp"));
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedChannels);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--aide"), QString::number(ThemeCourant), fichier});
    if (!enfant.waitForFinished(180000)) {
        enfant.kill();
        enfant.waitForFinished();
    }
    const QImage image(fichier);
    if (enfant.exitStatus() != QProcess::NormalExit || enfant.exitCode() != 0 || image.isNull()) return QImage();
    return image;
}

// The scenes of this file, in their order.
QList<TkScene> ScenesAide() {
    return {{"aide", SceneAide}};
}

#endif
