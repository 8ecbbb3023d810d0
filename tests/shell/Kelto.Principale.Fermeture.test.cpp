// The main window's closing while a file is on its way to the platform: it
// says so, waits for the platform's answer, and the file is noted before the
// company is closed; past the wait, the send is noted to check and a send
// waiting its turn is said not sent at the next start. The closing with unsaved work asks first, every time;
// a stop signal while it asks closes through the normal closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "DonneesExemple.h"
#include "EntrepriseExemple.h"
#include "FauxSuperPdp.h"
#include "Hote.Horloge.h"
#include "Kelto.Dialogue.h"
#include "Kelto.EReporting.h"
#include "Kelto.Emission.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Instance.h"
#include "Kelto.Liste.h"
#include "Kelto.Page.EReporting.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Principale.h"
#include "Kelto.Registre.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"
#include "SaisieTests.h"

namespace {

QString LireJournal() { return LireJournaux(DossierJournal()); }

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

// Runs AFermeture while a probe, every 5 ms, hands the closing's waiting box
// to AGeste as soon as it shows (once); tells whether it showed. The step is
// taken at that state, however long the machine takes to reach it.
bool PendantLAttente(const std::function<void(TkDialogue&)>& AGeste, const std::function<void()>& AFermeture) {
    bool vue = false;
    QTimer sonde;
    sonde.setInterval(5);
    QObject::connect(&sonde, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TkDialogue*>(w); d && d->isVisible()) {
                sonde.stop();
                vue = true;
                AGeste(*d);
                return;
            }
    });
    sonde.start();
    AFermeture();
    return vue;
}

TEST(FermeturePendantUnEnvoi, UnEnvoiEnCoursEstAttenduEtNoteAvantLaFin) {
    const QString ancien = DossierImpose;
    DossierImpose = NouveauDossier();
    PoserArguments({});
    TkFauxSuperPdp faux;
    ConfigurerPlateformeLocale({faux.Racine(), QString(), QString(), faux.Racine()});
    const TkEmise emise = EmisesSurLaPlateforme(faux, 1).first();
    const qint64 flux = emise.Flux;
    faux.Serveur.Router("GET", "/v1.beta/invoice_events",
                        [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    // The platform answers only once the window is seen waiting.
    auto porte = std::make_shared<std::atomic<bool>>(false);
    faux.Serveur.Router("POST", "/v1.beta/invoices", [porte](const TkRequeteRecue&) {
        for (int i = 0; i < 2000 && !*porte; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TkReponseFausse(201, R"({"id":4711})");
    });

    auto fenetre = std::make_unique<TkFormPrincipale>();
    fenetre->show();
    ASSERT_TRUE(BaseOuverte());
    fenetre->MontrerPageParGenre(0);
    auto* page = fenetre->findChild<TkPageFactures*>(QStringLiteral("FFactures"));
    ASSERT_TRUE(page);
    page->Envoyer(flux, QString());
    ASSERT_EQ(RemisesEnCours(), 1);
    PoserRepondeur([](TkQuestion&) { return true; });
    bool reste = false, ferme = false;
    QString texte;
    const bool vue = PendantLAttente(
        [&](TkDialogue& boite) {
            texte = boite.Message();
            // None of the ways out of a box closes this one: it has no button.
            QTest::keyClick(&boite, Qt::Key_Escape);
            QTest::keyClick(&boite, Qt::Key_Return);
            boite.close();
            boite.reject();
            QCoreApplication::processEvents();
            reste = boite.isVisible() && !boite.Oui() && !boite.Non();
            *porte = true;
        },
        [&] { ferme = fenetre->close(); });
    *porte = true;
    EXPECT_TRUE(ferme);
    ASSERT_TRUE(vue);
    EXPECT_TRUE(reste);
    // It says what it waits for, and for how long at most.
    EXPECT_TRUE(texte.startsWith(Format(QStringLiteral("Orv Ledra se ferme dès que la plateforme a répondu à l'envoi en cours : la "
                                                       "facture %s part à SUPER PDP. Encore "),
                                        {emise.Numero})))
        << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral(" secondes au plus"))) << texte.toStdString();
    EXPECT_EQ(RemisesEnCours(), 0);
    ASSERT_TRUE(BaseOuverte());
    EXPECT_EQ(BaseOuverte()->Valeur(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}).Texte(),
              QStringLiteral("4711"));
    PoserRepondeur({});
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

// A company on a platform that holds back its answers to what leaves after
// the first of a kind until the gate opens (it receives each request at
// once), with ANombre invoices issued, the first sent, and three sales of
// today to a private person. The platform outlives the windows started on it.
class FermetureDesDeclarations : public ::testing::Test {
protected:
    void SetUp() override {
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier();
        PoserArguments({});
        ConfigurerPlateformeLocale({Faux.Racine(), QString(), QString(), Faux.Racine()});
        // Held until the gate opens (each test opens it at the latest when it
        // quits), a minute at most so that no run hangs.
        const auto attendre = [porte = Porte] {
            for (int i = 0; i < 12000 && !*porte; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        Faux.Serveur.Router("POST", "/v1.beta/b2c_transactions", [ventes = VentesRecues, attendre](const TkRequeteRecue&) {
            const int n = ++*ventes;
            if (n > 1) attendre();
            return TkReponseFausse(201, R"({"data":[{"id":)" + std::to_string(100 + n) + "}]}");
        });
        Faux.Serveur.Router("POST", "/v1.beta/invoice_events", [encaissements = EncaissementsRecus, attendre](const TkRequeteRecue&) {
            ++*encaissements;
            attendre();
            return TkReponseFausse(201, R"({"id":88})");
        });
        Faux.Serveur.Router("GET", "/v1.beta/invoice_events",
                            [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
        PoserRepondeur([this](TkQuestion& Q) {
            Questions << Q;
            return true;
        });
    }
    void TearDown() override {
        PoserRepondeur({});
        PoserHorloge({});
        if (Fenetre && Fenetre->isVisible()) Fenetre->close();
        Fenetre.reset();
        *Porte = true;
        TraiterJusquA([] { return RemisesEnCours() == 0 && TravauxHorsDuFil() == 0; });
        FermerEntreprise();
        OublierPlateformeLocale();
        DossierImpose = FAncien;
    }

    void Semer(int ANombre, int AVentes = 3) {
        Faux.TenirFactures();
        Emises = EmisesSurLaPlateforme(Faux, ANombre);
        TkBase& base = *BaseOuverte();
        EnvoyerEtNoter(base, Emises.first().Flux, {});
        TraiterJusquA([] { return RemisesEnCours() == 0; });
        TkClient p = ParticulierExemple();
        const qint64 particulier = EnregistrerClient(base, p);
        for (int i = 0; i < AVentes; ++i) {
            TkFactureSaisie f = BrouillonDe(particulier, SerieDeLAnnee(base, Aujourdhui().VersQDate().year()), Aujourdhui(), QString(),
                                            {LigneService(QStringLiteral("Cours"), 1, 40 + i)});
            EnregistrerFacture(base, f);
            ValiderFacture(base, f);
            Ventes << LireFacture(base, f.Id).Numero;
        }
    }
    // The main window, its closing's wait cut short; the e-reporting page is
    // activated, the invoices page shown.
    void Demarrer(int ADelaiMs = 300) {
        if (!BaseOuverte()) OuvrirEntreprise();
        Fenetre = std::make_unique<TkFormPrincipale>();
        Fenetre->show();
        Fenetre->DelaiRemises = ADelaiMs;
        ER = Fenetre->findChild<TkPageEReporting*>(QStringLiteral("FEReporting"));
        Factures = Fenetre->findChild<TkPageFactures*>(QStringLiteral("FFactures"));
        ASSERT_TRUE(ER && Factures);
        ER->Activer();
        Fenetre->MontrerPageParGenre(0);
    }
    // The window closed and gone, the company closed, the platform's late
    // answers in: what it holds is counted from then on.
    void Quitter() {
        if (Fenetre->isVisible()) EXPECT_TRUE(Fenetre->close());
        Fenetre.reset();
        FermerEntreprise();
        *Porte = true;
        ASSERT_TRUE(TraiterJusquA([] { return RemisesEnCours() == 0 && TravauxHorsDuFil() == 0; }));
    }
    static qint64 Compter(const char* ASql) { return BaseOuverte()->Valeur(QString::fromLatin1(ASql)).Entier(); }

    TkFauxSuperPdp Faux;
    // What the platform received: sales declared, payments declared.
    std::shared_ptr<std::atomic<int>> VentesRecues = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> EncaissementsRecus = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> Porte = std::make_shared<std::atomic<bool>>(false);
    QList<TkEmise> Emises;
    QStringList Ventes;
    QList<TkQuestion> Questions;
    std::unique_ptr<TkFormPrincipale> Fenetre;
    TkPageEReporting* ER = nullptr;
    TkPageFactures* Factures = nullptr;

private:
    QString FAncien;
};

// Closing while a period's e-reporting and a payment leave, the platform
// slower than the closing's wait: the question names both; what was
// answered is noted, what was on its way is noted uncertain and nothing more
// leaves; at the next start both are said, and once the user says the
// platform holds them nothing is declared twice.
TEST_F(FermetureDesDeclarations, UneDeclarationCoupeeNeSeDeclarePasDeuxFois) {
    Semer(1);
    const TkEmise emise = Emises.first();
    Demarrer();
    ER->SurEnvoyer();
    ASSERT_TRUE(ER->EnvoiEnCours());
    // The first sale is answered and noted as soon as it is.
    ASSERT_TRUE(TraiterJusquA([] { return Compter("SELECT COUNT(*) FROM EREPORTING") == 1; }));
    Factures->OuvrirFacture(emise.Facture);
    Factures->SurEncaisser();
    ASSERT_TRUE(Factures->EncaissementEnCours());
    ASSERT_TRUE(TraiterJusquA([&] { return *VentesRecues == 2 && *EncaissementsRecus == 1; }));

    const QString periode = PeriodeDeDate(LireEntreprise(*BaseOuverte()).RegimeTva, Aujourdhui()).Libelle();
    Questions.clear();
    EXPECT_TRUE(Fenetre->close());
    ASSERT_EQ(Questions.size(), 1);
    for (const QString& attendu : {Format(QStringLiteral("l'e-reporting de la période %s part à SUPER PDP"), {periode}),
                                   Format(QStringLiteral("l'encaissement de la facture %s part à SUPER PDP"), {emise.Numero})})
        EXPECT_TRUE(Questions.first().Message.contains(attendu)) << Questions.first().Message.toStdString();
    EXPECT_EQ(Compter("SELECT COUNT(*) FROM EREPORTING"), 1);
    EXPECT_EQ(Compter("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'EREPORTING_INCERTAIN'"), 1);
    EXPECT_EQ(Compter("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'ENCAISSEMENT_INCERTAIN'"), 1);
    // The late answers find no company to note them in, and nothing more leaves.
    Quitter();
    EXPECT_EQ(VentesRecues->load(), 2);
    EXPECT_EQ(EncaissementsRecus->load(), 1);

    // The next start says what was cut off, on the register's line too: the
    // sale on its way, and the one that never left.
    Demarrer();
    EXPECT_TRUE(Factures->Message().contains(Format(QStringLiteral("L'encaissement déclaré sur la facture %s est parti à SUPER PDP sans "
                                                                   "réponse"),
                                                    {emise.Numero})))
        << Factures->Message().toStdString();
    EXPECT_TRUE(Factures->Message().contains(
        Format(QStringLiteral("Sans réponse de SUPER PDP (envoi coupé ou réponse perdue) : la vente %s, de la période %s ; « Envoyer à "
                              "SUPER PDP » vous demandera d'abord s'il l'a reçu. 1 vente de la période %s n'est pas partie : « Envoyer "
                              "à SUPER PDP », dans la page E-reporting, l'envoie."),
               {Ventes[1], periode, periode})))
        << Factures->Message().toStdString();
    const QString avis = ER->Avis()->Lignes().join(QLatin1Char('\n'));
    EXPECT_TRUE(avis.contains(Format(QStringLiteral("Peut-être déjà reçu par SUPER PDP (envoi coupé ou réponse perdue) : "
                                                    "la vente %s. Le prochain envoi vous demande d'abord s'il y est,"),
                                     {Ventes[1]})))
        << avis.toStdString();

    // The user sees them at the platform: nothing is declared twice.
    Questions.clear();
    ER->SurEnvoyer();
    ASSERT_TRUE(TraiterJusquA([&] { return !ER->EnvoiEnCours(); }));
    ASSERT_EQ(Questions.size(), 2);
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("Déjà reçu par SUPER PDP ?"));
    EXPECT_EQ(Questions[0].Oui, QStringLiteral("Il y est"));
    EXPECT_TRUE(Questions[0].Message.startsWith(
        Format(QStringLiteral("Peut-être déjà reçu par SUPER PDP (envoi coupé ou réponse perdue) : la vente %s. "),
               {Ventes[1]})))
        << Questions[0].Message.toStdString();
    EXPECT_TRUE(Questions[1].Message.startsWith(Format(QStringLiteral("1 vente de la période %s part à SUPER PDP."), {periode})))
        << Questions[1].Message.toStdString();
    EXPECT_EQ(VentesRecues->load(), int(Ventes.size()));
    EXPECT_EQ(Compter("SELECT COUNT(*) FROM EREPORTING"), Ventes.size());
    Questions.clear();
    Factures->OuvrirFacture(emise.Facture);
    Factures->SurEncaisser();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("Déjà reçu par SUPER PDP ?"));
    EXPECT_FALSE(Factures->EncaissementEnCours());
    EXPECT_EQ(EncaissementsRecus->load(), 1);

    // Everything declared, the next start says nothing more of the cut.
    EXPECT_TRUE(Fenetre->close());
    Demarrer();
    EXPECT_FALSE(Factures->Message().contains(QStringLiteral("L'e-reporting"))) << Factures->Message().toStdString();
}

// During the closing's wait the window takes no new work: a send and a
// period's e-reporting asked then are refused, and the line says so; the
// next start does not describe them as waiting their turn.
TEST_F(FermetureDesDeclarations, PendantLAttenteUnEnvoiDemandeEstRefuseEtDit) {
    Semer(2);
    // The wait ends with the platform's answer to the payment, let go once
    // the requests are refused.
    Demarrer(DelaiRemisesFermetureMs);
    Factures->OuvrirFacture(Emises[0].Facture);
    Factures->SurEncaisser();
    ASSERT_TRUE(Factures->EncaissementEnCours());
    bool ferme = false;
    EXPECT_TRUE(PendantLAttente(
        [&](TkDialogue&) {
            EXPECT_FALSE(Fenetre->isEnabled());
            Factures->Envoyer(Emises[1].Flux, QString());
            ER->SurEnvoyer();
            // What each line says then; the payment's answer, let go now, follows.
            EXPECT_TRUE(Factures->MessageErreur());
            EXPECT_EQ(Factures->Message(),
                      Format(QStringLiteral("Orv Ledra se ferme : la facture %s ne part pas à SUPER PDP. « Envoyer à SUPER PDP » "
                                            "la remettra à la prochaine ouverture."),
                             {Emises[1].Numero}));
            EXPECT_TRUE(ER->MessageErreur());
            EXPECT_EQ(ER->Message(), ERNonPartiALaFermeture(ER->Periode()));
            EXPECT_FALSE(ER->EnvoiEnCours());
            *Porte = true;
        },
        [&] { ferme = Fenetre->close(); }));
    EXPECT_TRUE(ferme);
    EXPECT_FALSE(ER->EnvoiEnCours());
    Quitter();
    EXPECT_EQ(VentesRecues->load(), 0);
    EXPECT_EQ(Faux.Factures().size(), 1u);

    Demarrer();
    EXPECT_FALSE(Factures->Message().contains(QStringLiteral("avant son tour"))) << Factures->Message().toStdString();
}

// Closing during a period's e-reporting of 40 sales that the platform
// answers every 2 s, and of a payment on one of them: while the question is
// open no sale leaves, and once the closing is decided none does but the one
// on its way; the closing ends with its answer. The next start, a period
// later, names the sales and the payment that did not leave.
TEST_F(FermetureDesDeclarations, ApresLaDecisionRienDePlusNePart) {
    Semer(1, 40);
    const qint64 payee = BaseOuverte()->Valeur(QStringLiteral("SELECT ID FROM FACTURES WHERE NUMERO = ?"), {Ventes.first()}).Entier();
    NoterEncaissement(*BaseOuverte(), payee, TkMontant::DeDouble(20), Aujourdhui(), QString());
    Faux.Serveur.Router("POST", "/v1.beta/b2c_transactions", [ventes = VentesRecues, porte = Porte](const TkRequeteRecue&) {
        const int n = ++*ventes;
        for (int i = 0; i < 400 && !*porte; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TkReponseFausse(201, R"({"data":[{"id":)" + std::to_string(100 + n) + "}]}");
    });
    Demarrer(DelaiRemisesFermetureMs);
    const QString periode = PeriodeDeDate(LireEntreprise(*BaseOuverte()).RegimeTva, Aujourdhui()).Libelle();
    ER->SurEnvoyer();
    ASSERT_TRUE(ER->EnvoiEnCours());
    ASSERT_TRUE(TraiterJusquA([this] { return *VentesRecues >= 2; }));

    int aLaQuestion = -1, pendantLaQuestion = -1, aLaDecision = -1;
    PoserRepondeur([&](TkQuestion&) {
        // The sale on its way is answered and noted; then, for longer than
        // the platform takes to answer one, nothing more leaves.
        EXPECT_TRUE(TraiterJusquA([this] { return Compter("SELECT COUNT(*) FROM EREPORTING") == *VentesRecues; }));
        aLaQuestion = *VentesRecues;
        TraiterJusquA([] { return false; }, 2500);
        pendantLaQuestion = *VentesRecues;
        aLaDecision = *VentesRecues;
        return true;
    });
    EXPECT_TRUE(Fenetre->close());
    EXPECT_EQ(pendantLaQuestion, aLaQuestion);
    Quitter();
    EXPECT_GE(*VentesRecues, aLaDecision);
    EXPECT_LE(*VentesRecues, aLaDecision + 1);
    const int parties = *VentesRecues;
    ASSERT_LT(parties, 40);

    // A period later, the register's line still names what did not leave.
    const QDateTime plusTard = MaintenantLocal().addDays(70);
    PoserHorloge([plusTard] { return plusTard; });
    Demarrer();
    EXPECT_EQ(Compter("SELECT COUNT(*) FROM EREPORTING"), parties);
    const QString message = Factures->Message();
    EXPECT_TRUE(Factures->MessageErreur());
    // Counted on the line, whatever their number; the e-reporting page lists them.
    EXPECT_TRUE(message.contains(Format(QStringLiteral("%d ventes et 1 paiement de la période %s ne sont pas partis : « Envoyer à SUPER "
                                                       "PDP », dans la page E-reporting, les envoie."),
                                        {int(Ventes.size()) - parties, periode})))
        << message.toStdString();
    EXPECT_FALSE(message.contains(Ventes.last())) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Sans réponse de"))) << message.toStdString();
}

// The program, in a child process of the test below: with the data folder
// LEDRA_ESSAI_DONNEES, a period of three sales leaves; the first is
// answered, the second held at the platform; the window closes, and once
// its wait shows, the file "attente" of the folder says so, until the
// parent kills the program.
TEST_F(FermetureDesDeclarations, DISABLED_EnfantArreteDansLAttente) {
    const QString donnees = qEnvironmentVariable("LEDRA_ESSAI_DONNEES");
    if (donnees.isEmpty()) GTEST_SKIP() << "run by its parent test only";
    DossierImpose = donnees;
    Semer(1);
    Demarrer(DelaiRemisesFermetureMs);
    ER->SurEnvoyer();
    ASSERT_TRUE(TraiterJusquA([] { return Compter("SELECT COUNT(*) FROM EREPORTING") == 1; }));
    ASSERT_TRUE(TraiterJusquA([this] { return *VentesRecues == 2; }));
    PendantLAttente([&](TkDialogue&) { QFile(donnees + QStringLiteral("/attente")).open(QIODevice::WriteOnly); },
                    [&] { Fenetre->close(); });
}

// The program killed (SIGKILL) in the closing's wait: the next start names
// the sale on its way and the one the closing kept from leaving, as after a
// closing that ended.
TEST_F(FermetureDesDeclarations, UnArretDansLAttenteNommeCeQuiNEstPasParti) {
    PoserArguments({QStringLiteral("/sansreleve")});
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEDRA_ESSAI_DONNEES"), DossierImpose);
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedChannels);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=FermetureDesDeclarations.DISABLED_EnfantArreteDansLAttente"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(enfant.waitForStarted(60000));
    ASSERT_TRUE(TraiterJusquA([&] { return QFile::exists(DossierImpose + QStringLiteral("/attente")) || enfant.state() == QProcess::NotRunning; },
                              300000));
    ASSERT_EQ(enfant.state(), QProcess::Running);
    enfant.kill();
    ASSERT_TRUE(enfant.waitForFinished(60000));

    Demarrer();
    const QString periode = PeriodeDeDate(LireEntreprise(*BaseOuverte()).RegimeTva, Aujourdhui()).Libelle();
    const QString message = Factures->Message();
    EXPECT_TRUE(message.contains(QStringLiteral("Sans réponse de SUPER PDP (envoi coupé ou réponse perdue) : la vente "))) << message.toStdString();
    EXPECT_TRUE(message.contains(Format(QStringLiteral("1 vente de la période %s n'est pas partie : « Envoyer à SUPER PDP », dans la page "
                                                       "E-reporting, l'envoie."),
                                        {periode})))
        << message.toStdString();
}

// The program's end in a child process, as the program entry ends it: an
// invoice send answered during the closing's wait starts no status fetch
// (the platform would hold it longer than the end waits), so nothing is left
// running and the program ends with status 0.
namespace {

[[noreturn]] void FinApresUneReponsePendantLAttente() {
    DossierImpose = NouveauDossier();
    PoserArguments({QStringLiteral("/sansreleve")});
    static TkFauxSuperPdp faux;
    ConfigurerPlateformeLocale({faux.Racine(), QString(), QString(), faux.Racine()});
    const qint64 flux = EmiseSurLaPlateforme(faux);
    auto porte = std::make_shared<std::atomic<bool>>(false);
    faux.Serveur.Router("POST", "/v1.beta/invoices", [porte](const TkRequeteRecue&) {
        for (int i = 0; i < 2000 && !*porte; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TkReponseFausse(201, R"({"id":4713})");
    });
    faux.Serveur.Router("GET", "/v1.beta/invoice_events", [](const TkRequeteRecue&) {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return TkReponseFausse(200, R"({"data":[],"has_after":false})");
    });
    auto fenetre = std::make_unique<TkFormPrincipale>();
    fenetre->show();
    fenetre->MontrerPageParGenre(0);
    auto* page = fenetre->findChild<TkPageFactures*>(QStringLiteral("FFactures"));
    if (!page) std::_Exit(4);
    page->Envoyer(flux, QString());
    PoserRepondeur([](TkQuestion&) { return true; });
    PendantLAttente([porte](TkDialogue&) { *porte = true; }, [&] { fenetre->close(); });
    if (BaseOuverte()->Valeur(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}).Texte() != QLatin1String("4713"))
        std::_Exit(5);
    fenetre.reset();
    FermerEntreprise();
    ArreterHorsDuFil(500, 0);
    std::_Exit(0);
}

}  // namespace

TEST(FermeturePendantUnEnvoiDeathTest, UneReponsePendantLAttenteFinitSansEchec) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FinApresUneReponsePendantLAttente(), ::testing::ExitedWithCode(0), "");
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

// ---- platform reads at the closing

namespace {

// The program's end in a child process, as the program entry ends it, with
// a read begun before the closing (a status fetch, a draft's control) that
// the platform holds far longer than the end waits: the read is given up at
// the decision, its completion never runs, the day's log does not call the
// platform unreachable, and the program ends with status 0.
enum class TkLecture { lStatuts, lControle };

[[noreturn]] void FinPendantUneLecture(TkLecture ALecture) {
    DossierImpose = NouveauDossier();
    PoserArguments({QStringLiteral("/sansreleve")});
    static TkFauxSuperPdp faux;
    ConfigurerPlateformeLocale({faux.Racine(), QString(), QString(), faux.Racine()});
    const TkEmise emise = EmisesSurLaPlateforme(faux, 1).first();
    auto demandee = std::make_shared<std::atomic<bool>>(false);
    const auto retenir = [demandee](const TkRequeteRecue&) {
        *demandee = true;
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return TkReponseFausse(200, R"({"data":[{"is_valid":true}],"has_after":false})");
    };
    faux.Serveur.Router("GET", "/v1.beta/invoice_events", retenir);
    faux.Serveur.Router("POST", "/v1.beta/validation_reports", retenir);
    auto fenetre = std::make_unique<TkFormPrincipale>();
    fenetre->show();
    fenetre->MontrerPageParGenre(0);
    auto* page = fenetre->findChild<TkPageFactures*>(QStringLiteral("FFactures"));
    if (!page) std::_Exit(4);
    if (ALecture == TkLecture::lStatuts) {
        page->Relever(false);
    } else {
        TkBase& base = *BaseOuverte();
        TkFactureSaisie f = BrouillonDe(LireFacture(base, emise.Facture).IdClient, SerieDeLAnnee(base, Aujourdhui().VersQDate().year()),
                                        Aujourdhui(), QString(), {LigneService(QStringLiteral("Pose"), 1, 90)});
        page->OuvrirFacture(EnregistrerFacture(base, f));
        page->SurControlerPdp();
        if (!page->ControleEnCours()) std::_Exit(3);
    }
    if (!TraiterJusquA([demandee] { return demandee->load(); })) std::_Exit(5);
    if (!fenetre->close()) std::_Exit(6);
    // Its request ended at once; what it would have said is never said.
    TraiterJusquA([] { return TravauxHorsDuFil() == 0; }, 10000);
    TraiterJusquA([] { return false; }, 100);
    if (ALecture == TkLecture::lControle && (!page->ControleEnCours() || page->Message().startsWith(QStringLiteral("Contrôlée"))))
        std::_Exit(7);
    if (LireJournal().contains(QStringLiteral("Transfert interrompu"))) std::_Exit(8);
    fenetre.reset();
    FermerEntreprise();
    ArreterHorsDuFil(DelaiArretHorsDuFilMs, 0);
    std::_Exit(0);
}

}  // namespace

TEST(FermeturePendantUneLectureDeathTest, UneLectureEnCoursFinitSansEchec) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FinPendantUneLecture(TkLecture::lStatuts), ::testing::ExitedWithCode(0), "") << "relève des statuts";
    EXPECT_EXIT(FinPendantUneLecture(TkLecture::lControle), ::testing::ExitedWithCode(0), "") << "contrôle d'un brouillon";
}

// While the closing's question is open no status fetch starts; once the
// user stays, the fetch held back starts at once.
TEST(FermeturePendantUneLecture, AucuneReleveNeDemarrePendantLaQuestion) {
    const QString ancien = DossierImpose;
    DossierImpose = NouveauDossier();
    PoserArguments({QStringLiteral("/sansreleve")});
    TkFauxSuperPdp faux;
    ConfigurerPlateformeLocale({faux.Racine(), QString(), QString(), faux.Racine()});
    const qint64 flux = EmiseSurLaPlateforme(faux);
    auto releves = std::make_shared<std::atomic<int>>(0);
    faux.Serveur.Router("GET", "/v1.beta/invoice_events", [releves](const TkRequeteRecue&) {
        ++*releves;
        return TkReponseFausse(200, R"({"data":[],"has_after":false})");
    });
    // The send under way makes the closing ask.
    auto porte = std::make_shared<std::atomic<bool>>(false);
    faux.Serveur.Router("POST", "/v1.beta/invoices", [porte](const TkRequeteRecue&) {
        for (int i = 0; i < 2000 && !*porte; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TkReponseFausse(201, R"({"id":4714})");
    });
    auto fenetre = std::make_unique<TkFormPrincipale>();
    fenetre->show();
    fenetre->MontrerPageParGenre(0);
    auto* page = fenetre->findChild<TkPageFactures*>(QStringLiteral("FFactures"));
    ASSERT_TRUE(page);
    page->Envoyer(flux, QString());
    ASSERT_EQ(RemisesEnCours(), 1);
    int questions = 0;
    bool pendant = true;
    PoserRepondeur([&](TkQuestion&) {
        ++questions;
        page->Relever(false);
        pendant = page->ReleveEnCours();
        return false;  // « Rester »
    });
    EXPECT_FALSE(fenetre->close());
    PoserRepondeur({});
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(pendant);
    EXPECT_TRUE(page->ReleveEnCours());
    *porte = true;
    ASSERT_TRUE(TraiterJusquA([&] { return !page->ReleveEnCours() && RemisesEnCours() == 0 && TravauxHorsDuFil() == 0; }));
    EXPECT_GE(releves->load(), 1);
    EXPECT_TRUE(fenetre->close());
    fenetre.reset();
    FermerEntreprise();
    OublierPlateformeLocale();
    DossierImpose = ancien;
}
