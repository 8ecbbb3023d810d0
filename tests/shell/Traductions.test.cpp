// The language reference (lang/reference.json), from which translators copy
// a language file, holds every text the program passes to the translation:
// the French texts written in the calls themselves, and those the windows
// hand over from their tables when they show.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <nlohmann/json.hpp>

#include "DonneesExemple.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Principale.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"

namespace {

QString Lire(const QString& AChemin) {
    QFile f(AChemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QSet<QString> ClesDeLaReference() {
    QFile f(QStringLiteral(LEDRA_SOURCE_DIR "/lang/reference.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(f.readAll().toStdString(), nullptr, false);
    QSet<QString> r;
    if (json.is_object())
        for (auto it = json.begin(); it != json.end(); ++it) r.insert(QString::fromStdString(it.key()));
    return r;
}

// The text of C++ string literals written one after the other.
QString TexteDesLitteraux(const QString& ALitteraux) {
    static const QRegularExpression litteral(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QString r;
    for (auto it = litteral.globalMatch(ALitteraux); it.hasNext();) {
        const QString brut = it.next().captured(1);
        for (qsizetype i = 0; i < brut.size(); ++i) {
            if (brut[i] != QLatin1Char('\\') || i + 1 == brut.size()) {
                r += brut[i];
                continue;
            }
            const QChar c = brut[++i];
            r += c == QLatin1Char('n') ? QChar(u'\n') : c == QLatin1Char('t') ? QChar(u'\t') : c;
        }
    }
    return r;
}

// Every literal text passed to Traduire, TraduirePluriel, FormatTraduit and
// FormatPluriel in the sources (both forms of a plural), with its file.
QMap<QString, QString> TextesDesAppels() {
    static const QRegularExpression appel(QStringLiteral(R"re(\b(Traduire|TraduirePluriel|FormatTraduit|FormatPluriel)\s*\()re"));
    static const QRegularExpression argument(QStringLiteral(
        R"re(\s*(?:QStringLiteral|QString::fromUtf8|QString)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)\s*,?)re"));
    QMap<QString, QString> r;
    QDirIterator it(QStringLiteral(LEDRA_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QString source = Lire(chemin);
        for (auto a = appel.globalMatch(source); a.hasNext();) {
            const QRegularExpressionMatch m = a.next();
            const int formes = m.captured(1).contains(QStringLiteral("Pluriel")) ? 2 : 1;
            qsizetype position = m.capturedEnd();
            for (int i = 0; i < formes; ++i) {
                const QRegularExpressionMatch arg =
                    argument.match(source, position, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
                if (!arg.hasMatch()) break;  // a text from a variable: the windows' pass below sees it
                r.insert(TexteDesLitteraux(arg.captured(1)), chemin.mid(chemin.indexOf(QStringLiteral("/src/")) + 1));
                position = arg.capturedEnd();
            }
        }
    }
    return r;
}

QMutex VerrouReleves;
QSet<QString>& Releves() {
    static QSet<QString> r;
    return r;
}
void Relever(const QString& ATexte) {
    QMutexLocker v(&VerrouReleves);
    Releves().insert(ATexte);
}

std::string Manquants(const QSet<QString>& ATextes, const QSet<QString>& AReference,
                      const QMap<QString, QString>& AOu = {}) {
    QStringList r;
    for (const QString& t : ATextes)
        if (!AReference.contains(t)) r << (AOu.contains(t) ? AOu[t] + QStringLiteral(": ") : QString()) + t;
    r.sort();
    return r.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

TEST(Traductions, LaReferenceTientChaqueTexteEcritDansLesAppels) {
    const QMap<QString, QString> textes = TextesDesAppels();
    // The scan reads every form: a literal, a plural, a format.
    for (const char* connu : {"La règle", "%d vente", "%d ventes", "Le fichier %s ne peut pas être lu : %s"})
        EXPECT_TRUE(textes.contains(QString::fromUtf8(connu))) << connu;
    const QStringList cles = textes.keys();
    EXPECT_EQ(Manquants(QSet<QString>(cles.begin(), cles.end()), ClesDeLaReference(), textes), "");
}

// The main window on every page, with a company that fills them: what the
// windows translate from their tables (titles, buttons, the dashboard's
// promises) is in the reference too.
TEST(Traductions, LaReferenceTientChaqueTexteQueLesPagesMontrent) {
    const QString ancien = DossierImpose;
    DossierImpose = NouveauDossier(QStringLiteral("donnees"));
    PoserArguments({});
    ChoisirTheme(0);
    SemerEntrepriseExemple();
    FermerEntreprise();
    {
        PoserReleveTraductions(Relever);
        TkFormPrincipale f;
        f.resize(1280, 860);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        for (int i = 0; i < f.Navigation()->Pages().size(); ++i) {
            f.ChoisirPage(i);
            (void)f.grab();
        }
        PoserReleveTraductions(nullptr);
    }
    QSet<QString> releves;
    {
        QMutexLocker v(&VerrouReleves);
        releves = Releves();
    }
    FermerEntreprise();
    DossierImpose = ancien;
    EXPECT_TRUE(releves.contains(QStringLiteral("Tableau de bord")));
    EXPECT_EQ(Manquants(releves, ClesDeLaReference()), "");
}
