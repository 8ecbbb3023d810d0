/*
 * Drives the update window the way a user does, with clicks and keys, against local servers whose
 * answers each test chooses. The fixture swaps the signing key, the root answer and the program
 * launcher for its own, so that signatures made here are accepted and a launch is only written
 * down. The tests go from the window's texts to downloads that fail, then to the whole path from
 * announcement to launch, and last to announcements that lead to a web page. Network steps advance
 * only while events are processed, hence the waits before the checks.
 */
#include "Kelto.FenetreMiseAJour.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "FauxFlux.h"
#include "FauxServeur.h"
#include "FauxSignataire.h"
#include "Hote.Systeme.h"
#include "Kelto.Controles.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"
#include "OutilsTests.h"

namespace {

// The settings changed here belong to the whole process, not to the object, so TearDown has to
// undo each one or the next test would inherit it. Signataire and Lances are new for each test,
// since GoogleTest builds a fresh fixture every time.
class FenetreMiseAJour : public ::testing::Test {
protected:
    void SetUp() override {
        TkMiseAJour::Reinitialiser();
        TkMiseAJour::PoserCle(Signataire.ClePublique());
        // Fixes the answer, so that the results do not depend on the account that runs the tests.
        PoserProcessusRoot(false);
        // Nothing is really started: the call is recorded and reported as a success. The lambda
        // holds this, so it must not outlive the fixture.
        PoserLanceur([this](const QString& AProgramme, const QStringList& AArguments) {
            Lances.push_back({AProgramme, AArguments});
            return true;
        });
    }
    void TearDown() override {
        TkMiseAJour::Reinitialiser();
        TkMiseAJour::PoserCle(std::nullopt);
        // Takes away the lambda that points to this fixture before the fixture is destroyed.
        PoserLanceur(nullptr);
        PoserProcessusRoot(std::nullopt);
    }
    // The announcement of a signed installer with these bytes.
    TkInfoVersion Annonce(const QByteArray& AOctets, const QString& AAdresse) const {
        TkInfoVersion info;
        info.Version = QStringLiteral("1.2.0");
        info.Fichier = QStringLiteral("ledra-1.2.0.run");
        info.Sha256 = Sha256Hex(AOctets);
        // The signature covers the version as well as the bytes, so Version has to be set first.
        // The hash and signature come from AOctets, while the download comes from AAdresse: a test
        // can thus serve other bytes than the ones announced.
        info.Signature = Signataire.Signer(AOctets, info.Version);
        info.Adresse = AAdresse;
        return info;
    }
    static void Cliquer(TkBouton* ABouton) { QTest::mouseClick(ABouton, Qt::LeftButton, {}, ABouton->rect().center()); }

    TkFauxSignataire Signataire;
    // Program and arguments of each launch, in order; opening a web page is recorded here too.
    std::vector<std::pair<QString, QStringList>> Lances;
};

}  // namespace

TEST_F(FenetreMiseAJour, TexteEtBoutons) {
    // An empty date or size drops out of the first sentence together with its comma, and the
    // sentence disappears when both are empty. Of these pages only the https one shows the
    // "Nouveautés" button; no address, plain http and a local path hide it.
    const struct {
        const char *Date, *Taille, *Page;
        const char* Debut;
        bool Nouveautes;
    } cas[] = {
        {"", "", "", "Vous avez la 1.1.3.\n\nLa mise à jour se télécharge", false},
        {"", "48 Mo", "http://editeur.exemple/notes", "48 Mo. Vous avez la 1.1.3.", false},
        {"12 mars 2027", "48 Mo", "https://editeur.exemple/notes", "Publiée le 12 mars 2027, 48 Mo. Vous avez la 1.1.3.", true},
        {"12 mars 2027", "", "/etc/passwd", "Publiée le 12 mars 2027. Vous avez la 1.1.3.", false},
    };
    for (const auto& c : cas) {
        TkInfoVersion info;
        info.Version = QStringLiteral("1.2.0");
        info.Date = QString::fromUtf8(c.Date);
        info.Taille = QString::fromUtf8(c.Taille);
        info.Page = QString::fromUtf8(c.Page);
        const auto f = TkFenetreMiseAJour::Creer(info);
        EXPECT_TRUE(f->Texte().startsWith(QString::fromUtf8(c.Debut))) << f->Texte().toStdString();
        EXPECT_TRUE(f->Texte().endsWith(QStringLiteral("Vos factures et vos réglages ne bougent pas.")));
        // The window is never shown in this test, so isVisible() would be false in every case.
        // isVisibleTo() tells whether the button would appear along with its window.
        EXPECT_EQ(f->Nouveautes()->isVisibleTo(f.get()), c.Nouveautes) << c.Page;
        // Hidden or not, "Nouveautés" keeps its place between the two others.
        EXPECT_GT(f->Nouveautes()->x(), f->PlusTard()->geometry().right());
        EXPECT_LT(f->Nouveautes()->geometry().right(), f->MettreAJour()->x());
        EXPECT_GE(f->MettreAJour()->width(), 150);
        EXPECT_GT(f->HautTexte(), 13);
        // The height follows the text alone, over a fixed 200: a text 60 high gives a window of
        // 260.
        EXPECT_EQ(f->height(), 64 + f->HautTexte() + 136);
    }
}

// A slow body without length, whose bytes are not the announced ones.
TEST_F(FenetreMiseAJour, UnTelechargementQuiNeSeLaissePasInterrompre) {
    TkServeurFlux flux({{"faux", "contenu", "altéré"}, 250, false, false});
    const auto f = TkFenetreMiseAJour::Creer(Annonce("le vrai contenu", flux.Url("/ledra/ledra-1.2.0.run")));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    // Two quick clicks start one download.
    Cliquer(f->MettreAJour());
    Cliquer(f->MettreAJour());
    EXPECT_TRUE(f->EnCours());
    EXPECT_FALSE(f->MettreAJour()->isEnabled() || f->Nouveautes()->isEnabled());
    EXPECT_TRUE(f->PlusTard()->isEnabled());

    ASSERT_TRUE(TraiterJusquA([&] { return f->Etat().startsWith(QStringLiteral("Téléchargement : ")); }));
    // Without a length there is no total to show, only the bytes received: "faux" makes 4. The
    // text is read right after the wait, before the next piece can be processed.
    EXPECT_EQ(f->Etat(), QStringLiteral("Téléchargement : 4 o"));
    // Esc, the still enabled button and close() are the three ways out, and none may end the
    // window while the download runs.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    Cliquer(f->PlusTard());
    f->close();
    EXPECT_TRUE(f->isVisible());

    ASSERT_TRUE(TraiterJusquA([&] { return !f->EnCours(); }));
    // A single request proves that the second click started nothing.
    EXPECT_EQ(flux.Requetes(), 1);
    EXPECT_TRUE(f->EtatErreur());
    EXPECT_TRUE(f->Etat().startsWith(
        QStringLiteral("Ce fichier ne s'installe pas : EMPREINTE DIFFÉRENTE de celle annoncée : fichier à refaire, ")))
        << f->Etat().toStdString();
    EXPECT_TRUE(f->MettreAJour()->isEnabled() && f->Nouveautes()->isEnabled());
    // The hash did not match, so the file must not have reached the launcher.
    EXPECT_TRUE(Lances.empty());
    EXPECT_TRUE(f->isVisible());

    // Idle again: Esc ends the window with Cancel.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Rejected);
}

TEST_F(FenetreMiseAJour, UnTelechargementEnEchecRendLesBoutons) {
    TkFauxServeur serveur;
    // The download itself fails here, so the message gives the server's status instead of a
    // verdict on the file, and the button is ready for another try.
    serveur.Repondre("GET", "/ledra/ledra-1.2.0.run", TkReponseFausse(503, "plus tard"));
    const auto f = TkFenetreMiseAJour::Creer(Annonce("x", serveur.Url("/ledra/ledra-1.2.0.run")));
    f->show();
    Cliquer(f->MettreAJour());
    ASSERT_TRUE(TraiterJusquA([&] { return !f->EnCours(); }));
    EXPECT_EQ(f->Etat(), QStringLiteral("Le téléchargement n'a pas abouti : Le site répond 503."));
    EXPECT_TRUE(f->EtatErreur() && f->MettreAJour()->isEnabled());
}

// From the menu: the check's announcement, the download, the verdict, the
// launch from the private folder, and the main window's normal closing.
TEST_F(FenetreMiseAJour, DeLAnnonceAuLancement) {
    // 10 bytes for the first line and 7 for the second make the 17 written in the announcement
    // below; change them together.
    const QByteArray octets = QByteArrayLiteral("#!/bin/sh\nexit 0\n");
    TkFauxServeur serveur;
    // The hash is sent in capitals on purpose: the check has to accept it whatever its case.
    const std::string annonce = "{\"version\":\"1.2.0\",\"fichier\":\"ledra-1.2.0.run\",\"taille\":\"17 o\",\"octets\":17,"
                                "\"sha256\":\"" + Sha256Hex(octets).toUpper().toStdString() + "\",\"signature\":\"" +
                                Signataire.Signer(octets, "1.2.0").toStdString() + "\"}";
    serveur.Router("GET", "/ledra/version.json", [annonce](const TkRequeteRecue&) { return TkReponseFausse(200, annonce); });
    serveur.Router("GET", "/ledra/ledra-1.2.0.run", [octets](const TkRequeteRecue&) {
        return TkReponseFausse(200, octets.toStdString(), "application/octet-stream");
    });
    TkMiseAJour::Demarrer(serveur.Url("/ledra/version.json"));
    ASSERT_TRUE(TraiterJusquA([] { return TkMiseAJour::Disponible(); }));
    ASSERT_TRUE(MiseAJourInstallable());

    QWidget principale;
    principale.show();
    PoserFenetrePrincipale(&principale);
    QString etatFinal;
    // ProposerMiseAJour blocks while its modal window is open, so the click must come from inside
    // that window's event loop. The timer, set beforehand, fires there. A failed ASSERT leaves
    // only this lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto* f = dynamic_cast<TkFenetreMiseAJour*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        Cliquer(f->MettreAJour());
        // Should the launch not come, the window is let go so that the test ends.
        QTimer::singleShot(60000, f, [f] { f->reject(); });
        // The final state is copied when the window ends, since the window may be gone once
        // ProposerMiseAJour returns.
        QObject::connect(f, &QDialog::finished, [f, &etatFinal] { etatFinal = f->Etat(); });
    });
    ProposerMiseAJour();
    // principale is a local variable, so its pointer is withdrawn before the test ends.
    PoserFenetrePrincipale(nullptr);

    EXPECT_EQ(etatFinal, QStringLiteral("Vérifié. Lancement de l'installation…"));
    const QString dossier = QDir(DossierDonnees()).filePath(QStringLiteral("MiseAJour"));
    ASSERT_EQ(Lances.size(), 1u);
    EXPECT_EQ(Lances[0].first, dossier + QStringLiteral("/ledra-1.2.0.run"));
    EXPECT_TRUE(Lances[0].second.isEmpty());
    const auto prive = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The mask keeps the bits of the owner (0x7000), the group (0x0070) and the others (0x0007),
    // and leaves out Qt's separate bits for the current user (0x0700). Equality with prive thus
    // means full rights for the owner and none for the group or the others.
    EXPECT_EQ(QFileInfo(dossier).permissions() & 0x7077, prive);
    EXPECT_EQ(QFileInfo(Lances[0].first).permissions() & 0x7077, prive);
    EXPECT_FALSE(principale.isVisible());
}

// With no installer to offer, the proposal opens a page directly. Only the https page of a newer
// version is followed; http and file addresses fall back on the publisher's site, and so does the
// announcement of 1.1.3, although its page is https and it names a file.
TEST_F(FenetreMiseAJour, SansInstallateurLaPageSeulement) {
    TkFauxServeur serveur;
    const struct {
        const char* Annonce;
        QString Ouvert;
    } cas[] = {
        {R"({"version":"1.2.0","page":"https://editeur.exemple/ledra/1.2"})", QStringLiteral("https://editeur.exemple/ledra/1.2")},
        {R"({"version":"1.2.0","page":"http://editeur.exemple/ledra/1.2"})", SiteEditeur()},
        {R"({"version":"1.2.0","page":"file:///etc/passwd"})", SiteEditeur()},
        {R"({"version":"1.1.3","fichier":"ancien.run","page":"https://editeur.exemple/ledra/1.1.3"})",
         SiteEditeur()},
    };
    for (const auto& c : cas) {
        serveur.Repondre("GET", "/ledra/version.json", TkReponseFausse(200, c.Annonce));
        bool fini = false;
        TkMiseAJour::Demarrer(serveur.Url("/ledra/version.json"));
        TkMiseAJour::VerifierEnLigne([&](const TkInfoVersion&, const QString&) { fini = true; }, false);
        // The callback writes to fini, a variable of this turn of the loop, so the turn must not
        // go on before the answer has come.
        ASSERT_TRUE(TraiterJusquA([&] { return fini; }));
        EXPECT_FALSE(MiseAJourInstallable());
        Lances.clear();
        bool fenetre = false;
        QTimer garde;
        // An unexpected modal window would block ProposerMiseAJour for good. This repeating timer
        // runs inside that window's loop, notes it and closes it, so the test fails instead of
        // hanging.
        QObject::connect(&garde, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                fenetre = true;
                w->close();
            }
        });
        garde.start(50);
        ProposerMiseAJour();
        EXPECT_FALSE(fenetre) << c.Annonce;
        ASSERT_EQ(Lances.size(), 1u) << c.Annonce;
        // The address is the first argument given to the launched program. value(0) yields an
        // empty string when there is none, which fails the comparison without a crash.
        EXPECT_EQ(Lances[0].second.value(0), c.Ouvert) << c.Annonce;
    }
}
