// The main window's closing while a file is on its way to the platform: it
// says so, waits for the platform's answer, and the file is noted before the
// company is closed; past the wait, the send is noted to check and a send
// waiting its turn is said not sent at the next start. The closing with unsaved work asks first, every time;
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
#include "Kelto.Liste.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.h"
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

// An invoice issued and not yet sent.
struct TkEmise {
    qint64 Facture = 0;
    qint64 Flux = 0;
    QString Numero;
};

// A company whose platform is reached by its API, with ANombre invoices
// issued and not yet sent.
QList<TkEmise> EmisesSurLaPlateforme(TkFauxSuperPdp& AFaux, int ANombre) {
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
    QList<TkEmise> emises;
    for (int i = 0; i < ANombre; ++i) {
        TkFactureSaisie f = BrouillonDe(client, SerieDeLAnnee(base, aujourdhui.VersQDate().year()), aujourdhui, QString(),
                                        {LigneService(QStringLiteral("Pose"), 1, 100 + i)});
        const qint64 flux = Emettre(base, f, QStringLiteral("CII"));
        emises.append({f.Id, flux, LireFacture(base, f.Id).Numero});
    }
    return emises;
}

qint64 EmiseSurLaPlateforme(TkFauxSuperPdp& AFaux) {
    return EmisesSurLaPlateforme(AFaux, 1).first().Flux;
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

// Closing with one send under way, the platform slower than the closing's
// wait, and another send waiting its turn: the question names both; the one
// cut off is noted to check, the waiting one never leaves and is said at the
// next start; then nothing is uploaded without the check, and the platform
// holds each file once.
TEST(FermeturePendantUnEnvoi, UnEnvoiCoupeEstAVerifierEtUnEnvoiEnAttenteEstDitNonParti) {
    const QString ancien = DossierImpose;
    DossierImpose = NouveauDossier();
    PoserArguments({});
    TkFauxSuperPdp faux;
    faux.TenirFactures();
    faux.Serveur.Router("GET", "/v1.beta/invoice_events",
                        [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    ConfigurerPlateformeLocale({faux.Racine(), QString(), QString(), faux.Racine()});
    qint64 factures[2] = {}, flux[2] = {};
    QString numeros[2];
    const QList<TkEmise> emises = EmisesSurLaPlateforme(faux, 2);
    for (int i = 0; i < 2; ++i) {
        factures[i] = emises[i].Facture;
        flux[i] = emises[i].Flux;
        numeros[i] = emises[i].Numero;
    }
    const QString chemin = BaseOuverte()->Chemin();
    const auto tenues = [&](int AIndice) {
        int n = 0;
        for (const auto& f : faux.Factures()) n += f.second == numeros[AIndice].toStdString() ? 1 : 0;
        return n;
    };
    // The platform keeps the first file, but answers well after the closing's wait.
    faux.RetarderDepots(2500);
    QStringList questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q.Message;
        return true;
    });

    auto fenetre = std::make_unique<TkFormPrincipale>();
    fenetre->show();
    fenetre->DelaiRemises = 300;
    fenetre->MontrerPageParGenre(0);
    auto* page = fenetre->findChild<TkPageFactures*>(QStringLiteral("FFactures"));
    ASSERT_TRUE(page);
    page->Envoyer(flux[0], QString());
    page->Envoyer(flux[1], QString());
    ASSERT_TRUE(page->EnvoiEnCours());
    ASSERT_EQ(page->EnvoisAttendus(), 1);
    EXPECT_TRUE(fenetre->close());
    ASSERT_EQ(questions.size(), 1);
    for (const QString& attendu : {Format(QStringLiteral("la facture %s part à SUPER PDP"), {numeros[0]}),
                                   Format(QStringLiteral("la facture %s attend son tour"), {numeros[1]})})
        EXPECT_TRUE(questions.first().contains(attendu)) << questions.first().toStdString();
    ASSERT_TRUE(BaseOuverte());
    EXPECT_TRUE(EnvoiIncertain(*BaseOuverte(), flux[0])) << "cut off: the next send asks first";
    EXPECT_EQ(EnvoisAbandonnesALaFermeture(chemin), QList<qint64>{flux[1]});
    fenetre.reset();
    FermerEntreprise();
    // The platform's late answer finds no company to note it in.
    ASSERT_TRUE(TraiterJusquA([] { return RemisesEnCours() == 0 && TravauxHorsDuFil() == 0; }));
    faux.RetarderDepots(0);
    EXPECT_EQ(tenues(0), 1);
    EXPECT_EQ(tenues(1), 0) << "the waiting send never left";

    // The next start.
    OuvrirEntreprise();
    fenetre = std::make_unique<TkFormPrincipale>();
    fenetre->show();
    fenetre->MontrerPageParGenre(0);
    page = fenetre->findChild<TkPageFactures*>(QStringLiteral("FFactures"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->Message().startsWith(Format(QStringLiteral("L'envoi de la facture %s à SUPER PDP n'est pas parti : Orv Ledra a "
                                                                 "été fermé avant son tour."),
                                                  {numeros[1]})))
        << page->Message().toStdString();
    EXPECT_TRUE(page->MessageErreur());
    auto* registre = Enfant<TkListe>(*page, "FRegistre");
    const auto statut = [&](qint64 AFacture) {
        for (int i = 0; i < registre->Nombre(); ++i)
            if (registre->Rangee(i).Id == AFacture) return registre->Rangee(i).Cellules.value(7);
        return QString();
    };
    EXPECT_EQ(statut(factures[0]), QStringLiteral("Envoi à vérifier"));
    EXPECT_EQ(statut(factures[1]), QStringLiteral("Envoi non parti"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        page->OuvrirFacture(factures[i]);
        TkBouton* envoyer = Enfant<TkBouton>(*page, "FEnvoyer");
        EXPECT_EQ(envoyer->Texte(), i == 0 ? QStringLiteral("Vérifier l'envoi à SUPER PDP") : QStringLiteral("Envoyer à SUPER PDP"));
        Cliquer(envoyer);
        ASSERT_TRUE(TraiterJusquA([&] { return !page->EnvoiEnCours() && RemisesEnCours() == 0; }));
        EXPECT_FALSE(BaseOuverte()->Valeur(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux[i]}).Texte().isEmpty());
    }
    EXPECT_EQ(tenues(0), 1);
    EXPECT_EQ(tenues(1), 1);

    PoserRepondeur({});
    EXPECT_TRUE(fenetre->close());
    fenetre.reset();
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
