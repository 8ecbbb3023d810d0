// The main window's closing while a file is on its way to the platform: it
// says so, waits for the platform's answer, and the file is noted before the
// company is closed. The closing with unsaved work asks first, every time;
// a stop signal while it asks closes through the normal closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <thread>

#include "DonneesExemple.h"
#include "EntrepriseExemple.h"
#include "FauxSuperPdp.h"
#include "Hote.Horloge.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Emission.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Instance.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Principale.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"
#include "SaisieTests.h"

namespace {

QString LireJournal() {
    return QString::fromUtf8(LireOctets(DossierJournal() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                                        QStringLiteral(".log")));
}

// A company whose platform is reached by its API, with one invoice issued
// and not yet sent: its flow.
qint64 EmiseSurLaPlateforme(TkFauxSuperPdp& AFaux) {
    TkBase& base = CreerEntreprise();
    CompleterEntrepriseExemple(base);
    TkClient c = ClientExemple();
    const qint64 client = EnregistrerClient(base, c);
    AjouterAdresseFe(base, client, QStringLiteral("SIREN"), SirenClientExemple, QString(), true, QStringLiteral("SAISIE"));
    TkReglagesPlateforme r = LireReglagesPlateforme(base);
    r.Code = QStringLiteral("SUPERPDP");
    r.Environnement = QStringLiteral("BAC_A_SABLE");
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = QString::fromStdString(AFaux.Jetons.ClientId);
    r.Secret = QString::fromStdString(AFaux.Jetons.Secret);
    EnregistrerReglagesPlateforme(base, r);
    const TkDate aujourdhui = Aujourdhui();
    TkFactureSaisie f = BrouillonDe(client, SerieDeLAnnee(base, aujourdhui.VersQDate().year()), aujourdhui, QString(),
                                    {LigneService(QStringLiteral("Pose"), 1, 100)});
    return Emettre(base, f, QStringLiteral("CII"));
}

TEST(FermeturePendantUnEnvoi, UnEnvoiEnCoursEstAttenduEtNoteAvantLaFin) {
    const QString ancien = DossierImpose;
    DossierImpose = NouveauDossier();
    PoserArguments({});
    TkFauxSuperPdp faux;
    ConfigurerPlateformeLocale({faux.Racine(), QString(), QString(), faux.Racine()});
    const qint64 flux = EmiseSurLaPlateforme(faux);
    // The platform answers only once the window is seen waiting.
    auto porte = std::make_shared<std::atomic<bool>>(false);
    faux.Serveur.Router("POST", "/v1.beta/invoices", [porte](const TkRequeteRecue&) {
        for (int i = 0; i < 2000 && !*porte; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TkReponseFausse(201, R"({"id":4711})");
    });

    auto fenetre = std::make_unique<TkFormPrincipale>();
    fenetre->show();
    ASSERT_TRUE(BaseOuverte());
    EnvoyerEtNoter(*BaseOuverte(), flux, {});
    ASSERT_EQ(RemisesEnCours(), 1);
    bool annonce = false;
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TkDialogue*>(w) && w->isVisible()) annonce = true;
        *porte = true;
    });
    EXPECT_TRUE(fenetre->close());
    EXPECT_TRUE(annonce);
    EXPECT_EQ(RemisesEnCours(), 0);
    ASSERT_TRUE(BaseOuverte());
    EXPECT_EQ(BaseOuverte()->Valeur(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}).Texte(),
              QStringLiteral("4711"));
    fenetre.reset();
    // The waiting box went with the closing.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(dynamic_cast<TkDialogue*>(w) && w->isVisible());
    const QString journal = LireJournal();
    const qsizetype note = journal.indexOf(Format(QStringLiteral("Fichier émis %d remis à la plateforme : 4711"), {flux}));
    const qsizetype copie = journal.indexOf(QStringLiteral("Copie de sûreté (fermeture)"));
    EXPECT_GE(note, 0);
    EXPECT_GT(copie, note) << journal.toStdString();

    FermerEntreprise();
    OublierPlateformeLocale();
    DossierImpose = ancien;
}

QStringList Attrapees;
void LeverALAnnonce(const QString& ATexte) {
    if (ATexte == QLatin1String("Un envoi est en cours")) throw std::runtime_error("annonce de l'attente");
}

// An error once the closing is decided (here, the announcement of the send
// under way) reaches the guard, and the closing goes on all the same: the
// send is waited for and noted, the backup copy is made.
TEST(FermeturePendantUnEnvoi, UneErreurApresLaDecisionNEmpechePasLaCopie) {
    const QString ancien = DossierImpose;
    DossierImpose = NouveauDossier();
    PoserArguments({});
    TkFauxSuperPdp faux;
    ConfigurerPlateformeLocale({faux.Racine(), QString(), QString(), faux.Racine()});
    const qint64 flux = EmiseSurLaPlateforme(faux);
    faux.Serveur.Router("POST", "/v1.beta/invoices", [](const TkRequeteRecue&) { return TkReponseFausse(201, R"({"id":4712})"); });
    Attrapees.clear();
    PoserGardeActions([](const std::function<void()>& AAction) {
        try {
            AAction();
        } catch (const std::exception& e) {
            Attrapees << QString::fromUtf8(e.what());
        }
    });

    auto fenetre = std::make_unique<TkFormPrincipale>();
    fenetre->show();
    ASSERT_TRUE(BaseOuverte());
    EnvoyerEtNoter(*BaseOuverte(), flux, {});
    ASSERT_EQ(RemisesEnCours(), 1);
    PoserReleveTraductions(LeverALAnnonce);
    const bool ferme = fenetre->close();
    PoserReleveTraductions(nullptr);
    EXPECT_TRUE(ferme);
    EXPECT_EQ(Attrapees, QStringList{QStringLiteral("annonce de l'attente")});
    EXPECT_EQ(RemisesEnCours(), 0);
    ASSERT_TRUE(BaseOuverte());
    EXPECT_EQ(BaseOuverte()->Valeur(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}).Texte(),
              QStringLiteral("4712"));
    fenetre.reset();
    const QString journal = LireJournal();
    const qsizetype demande = journal.indexOf(QStringLiteral("Fermeture demandée"));
    EXPECT_GE(demande, 0) << journal.toStdString();
    EXPECT_GT(journal.indexOf(QStringLiteral("Copie de sûreté (fermeture) : "), demande), demande) << journal.toStdString();

    PoserGardeActions({});
    FermerEntreprise();
    OublierPlateformeLocale();
    DossierImpose = ancien;
}

TEST(FermetureSansEnregistrer, ResterRedemandeEtUnSignalPendantLaQuestionFermeAvecLaCopie) {
    const QString ancien = DossierImpose;
    DossierImpose = NouveauDossier();
    PoserArguments({});
    CompleterEntrepriseExemple(CreerEntreprise());
    auto fenetre = std::make_unique<TkFormPrincipale>();
    fenetre->show();
    fenetre->AChangementsFactures = [] { return true; };
    InstallerArretParSignaux([&fenetre] {
        if (fenetre) fenetre->FermerSansQuestion();
    });

    // "Rester" keeps the window, and the next closing asks again.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        bool ferme = true;
        EXPECT_TRUE(AvecFenetreModale<TkDialogue>(
            [](TkDialogue& d) {
                EXPECT_EQ(d.Non()->Texte(), QStringLiteral("Rester"));
                Cliquer(d.Non());
            },
            [&] { ferme = fenetre->close(); }));
        EXPECT_FALSE(ferme);
        EXPECT_TRUE(fenetre->isVisible());
    }
    EXPECT_FALSE(LireJournal().contains(QStringLiteral("Fermeture demandée")));

    // A stop signal while the question is open: the closing goes on, with its copy.
    bool ferme = false;
    EXPECT_TRUE(AvecFenetreModale<TkDialogue>(
        [](TkDialogue& d) {
            ::raise(SIGTERM);
            EXPECT_TRUE(TraiterJusquA([&d] { return !d.isVisible(); }));
        },
        [&] { ferme = fenetre->close(); }));
    EXPECT_TRUE(ferme);
    EXPECT_FALSE(fenetre->isVisible());
    const QString journal = LireJournal();
    const qsizetype demande = journal.indexOf(QStringLiteral("Fermeture demandée"));
    EXPECT_GE(demande, 0) << journal.toStdString();
    EXPECT_GT(journal.indexOf(QStringLiteral("Copie de sûreté (fermeture) : "), demande), demande) << journal.toStdString();

    InstallerArretParSignaux(nullptr);
    fenetre.reset();
    FermerEntreprise();
    DossierImpose = ancien;
}

}  // namespace
