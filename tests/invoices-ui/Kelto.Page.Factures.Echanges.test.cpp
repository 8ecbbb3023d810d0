// The invoices page's exchanges with the platform, against the local fake
// SUPER PDP: the send of an issued file and what becomes of its record when
// the page or the company goes away, the status fetch, the control of a
// draft, and the payments (declared to the platform, or noted for a sale that
// goes to e-reporting).
#include "Kelto.Page.Factures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "EntrepriseExemple.h"
#include "FauxAfnor.h"
#include "FauxSuperPdp.h"
#include "Hote.TexteExterieur.h"
#include "Hote.Horloge.h"
#include "Hote.Json.h"
#include "Hote.Secret.h"
#include "Kelto.Dialogue.h"
#include "Kelto.EReporting.h"
#include "Kelto.Entreprise.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"
#include "PageFacturesTests.h"
#include "PeinturesTests.h"
#include "PlateformeLocale.h"
#include "SaisieTests.h"

void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

// Short enough for a silent platform to fail fast, roomy for a local answer.
constexpr int ReponseMs = 2000;

TkDate Juin(int AJour) { return TkDate::Encoder(2026, 6, AJour); }

QString JournalDuJour() {
    return QString::fromUtf8(LireOctets(DossierJournal() + QLatin1Char('/') +
                                        MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
}

const char* const Factures = "/v1.beta/invoices";
const char* const Evenements = "/v1.beta/invoice_events";
const char* const Rapports = "/v1.beta/validation_reports";

// The company of the examples with its client, linked to the fake SUPER PDP.
class PageEchanges : public TkEssaiPageFactures {
protected:
    void SetUp() override {
        ConfigurerPlateformeLocale({Faux.Racine(), QString(), QString(), Faux.Racine()}, 10000, ReponseMs);
        TkEssaiPageFactures::SetUp();
        Regler(QStringLiteral("SUPERPDP"));
    }
    void TearDown() override {
        PoserRepondeur({});
        EXPECT_TRUE(TraiterJusquA([this] { return Calme(); }));
        TkEssaiPageFactures::TearDown();
        OublierPlateformeLocale();
    }
    // A company of the examples with its client, linked to the platform, open.
    void NouvelleEntreprise() {
        IdClient = CreerEntrepriseExemple();
        Regler(QStringLiteral("SUPERPDP"));
    }
    // The answers of a route wait for the test to open the gate.
    std::shared_ptr<std::atomic<bool>> Retenir(const char* AMethode, const char* AChemin, TkReponseFausse AReponse) {
        auto porte = std::make_shared<std::atomic<bool>>(false);
        Faux.Serveur.Router(AMethode, AChemin, [porte, AReponse](const TkRequeteRecue&) {
            for (int i = 0; i < 2000 && !*porte; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return AReponse;
        });
        return porte;
    }
    void Regler(const QString& ACode) {
        TkReglagesPlateforme r = ReglagesParIdentifiants(Base(), ACode, QString::fromStdString(Faux.Jetons.ClientId),
                                                         QString::fromStdString(Faux.Jetons.Secret),
                                                         QStringLiteral("BAC_A_SABLE"));
        if (ACode == QLatin1String("AFNOR")) {
            r.Nom = QStringLiteral("Plateforme Essai");
            r.UrlFlux = Faux.Racine() + QStringLiteral("/flux");
            r.UrlAnnuaire = Faux.Racine() + QStringLiteral("/annuaire");
            r.UrlJeton = Faux.Racine() + QStringLiteral("/jeton");
        }
        EnregistrerReglagesPlateforme(Base(), r);
    }
    // A draft of the client: one line per (net price, VAT rate).
    TkFactureSaisie Brouillon(const QList<std::pair<double, double>>& ALignes = {{100, 20}}, qint64 AIdClient = 0) {
        TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
        f.DateFacture = Juin(1);
        f.IdClient = AIdClient ? AIdClient : IdClient;
        f.IdSerie = SerieDeLAnnee(Base(), 2026);
        for (const auto& [prix, taux] : ALignes) {
            TkLigne l;
            l.Designation = QStringLiteral("Pose d'étagères");
            l.Quantite = 1;
            l.PrixNet = prix;
            l.TauxTva = taux;
            l.Nature = QStringLiteral("SERVICE");
            f.Lignes << l;
        }
        return f;
    }
    // Issued as CII; the invoice's id in AIdFacture.
    qint64 Emis(qint64& AIdFacture, const QList<std::pair<double, double>>& ALignes = {{100, 20}}) {
        TkFactureSaisie f = Brouillon(ALignes);
        const qint64 flux = Emettre(Base(), f, QStringLiteral("CII"));
        AIdFacture = f.Id;
        return flux;
    }
    QString Numero(qint64 AIdFacture) { return LireFacture(Base(), AIdFacture).Numero; }
    // AFlux of AFacture sent, then rejected by the platform, and the client's
    // address (which the platform could not reach) corrected: the rejected
    // file's identifier at the platform, empty when it was not delivered.
    QString EnvoyeeEtRejetee(qint64 AFacture, qint64 AFlux) {
        Page->OuvrirFacture(AFacture);
        Page->Envoyer(AFlux, QString());
        Attendre();
        const QString id = IdPlateforme(AFlux);
        if (id.isEmpty()) return id;
        TkEvenementPlateforme rejet;
        rejet.Id = QStringLiteral("rejet-") + id;
        rejet.IdFacture = id;
        rejet.Code = QStringLiteral("fr:213");
        rejet.Texte = QStringLiteral("Rejetée : destinataire inconnu");
        rejet.Date = Juin(2);
        const TkReglagesPlateforme apres = LireReglagesPlateforme(Base());
        EXPECT_EQ(EnregistrerEvenements(Base(), {rejet}, apres.DernierEvenement, apres.VersionLigne), 1);
        TkClient client = LireClient(Base(), IdClient);
        client.Adresse1 = QStringLiteral("%1 rue Neuve").arg(AFacture);
        EnregistrerClient(Base(), client);
        return id;
    }
    // The company sends to the fake AFNOR platform.
    void ReglerAfnor(const TkFauxAfnor& AFaux) {
        PoserCertificatDeConfiance(AFaux.Serveur.CertificatPem());
        TkReglagesPlateforme r = ReglagesParIdentifiants(Base(), QStringLiteral("AFNOR"), QString::fromStdString(AFaux.Jetons.ClientId),
                                                         QString::fromStdString(AFaux.Jetons.Secret), QStringLiteral("BAC_A_SABLE"));
        r.Nom = QStringLiteral("Plateforme Essai");
        r.UrlFlux = AFaux.UrlFlux();
        r.UrlAnnuaire = AFaux.UrlAnnuaire();
        r.UrlJeton = AFaux.UrlJeton();
        EnregistrerReglagesPlateforme(Base(), r);
    }
    // The uploads of files the platform received, kept or not.
    size_t Depots(const TkFauxAfnor* AAfnor) {
        if (!AAfnor) return Recus().size();
        size_t n = 0;
        for (const TkRequeteRecue& q : AAfnor->Appels()) n += q.Methode == "POST" && q.Chemin == "/afnor-flow/v1/flows" ? 1 : 0;
        return n;
    }
    // The files the platform (AAfnor, else SUPER PDP) holds under the invoice
    // number ANumero; AId takes the identifier of the last of them.
    int Tenus(const std::string& ANumero, const TkFauxAfnor* AAfnor = nullptr, QString* AId = nullptr) {
        int n = 0;
        if (AAfnor) {
            const std::vector<std::string> suivis = AAfnor->Suivis();
            for (size_t i = 0; i < suivis.size(); ++i)
                if (suivis[i] == ANumero) {
                    ++n;
                    if (AId) *AId = QStringLiteral("flux-%1").arg(i + 1);
                }
        } else {
            for (const auto& [id, externe] : Faux.Factures())
                if (externe == ANumero) {
                    ++n;
                    if (AId) *AId = QString::number(id);
                }
        }
        return n;
    }
    // The register's cell of the file's status of the invoice.
    QString StatutAuRegistre(qint64 AIdFacture) {
        Page->MontrerRegistre();
        auto* registre = W<TkListe>("FRegistre");
        for (int i = 0; i < registre->Nombre(); ++i)
            if (registre->Rangee(i).Id == AIdFacture) return registre->Rangee(i).Cellules.value(7);
        return QString();
    }
    // The refusal of a file for another one the platform holds under the number.
    static QString RefusDuNumero(const QString& ANom, const QString& ANumero, const QString& AIdTenu) {
        return FormatTraduit(QStringLiteral("%s détient déjà un autre fichier sous le numéro %s (son identifiant %s) et refuse d'en "
                                            "recevoir un second : ce fichier ne lui est pas remis. Pour corriger la facture, suivez la "
                                            "procédure de %s pour une facture corrigée, ou émettez un avoir qui l'annule, puis une "
                                            "nouvelle facture."),
                             {ANom, ANumero, AIdTenu, ANom});
    }
    QString IdPlateforme(qint64 AIdFlux) {
        return Base().Valeur(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {AIdFlux}).Texte();
    }
    qint64 Compter(const QString& ASql) { return Base().Valeur(ASql).Entier(); }

    TkPageFactures& Ouvrir() {
        Page = OuvrirPageFactures(QSize(1300, 800));
        return *Page;
    }
    template <class T = TkBouton>
    T* W(const char* ANom) { return Enfant<T>(*Page, ANom); }
    void Cliquer(const char* ANom) {
        TkBouton* b = W(ANom);
        ASSERT_FALSE(b->isHidden()) << ANom;
        ::Cliquer(b);
    }
    // No exchange runs any more, and every completion has run.
    bool Calme() const {
        const bool page = !Page || (!Page->EnvoiEnCours() && !Page->ReleveEnCours() && !Page->ControleEnCours() &&
                                    !Page->EncaissementEnCours() && !Page->QuestionTenuEnAttente());
        return page && RemisesEnCours() == 0 && TravauxHorsDuFil() == 0;
    }
    void Attendre() { ASSERT_TRUE(TraiterJusquA([this] { return Calme(); })); }
    int Nombre(const char* AMethode, const char* AChemin) { return Faux.Serveur.Nombre(AMethode, AChemin); }
    // The bytes of the files the platform received.
    std::vector<QByteArray> Recus() {
        std::vector<QByteArray> r;
        for (const TkRequeteRecue& q : Faux.Appels())
            if (q.Methode == "POST" && q.Chemin == Factures) r.push_back(QByteArray::fromStdString(q.Corps));
        return r;
    }
    // AFacture, rejected and corrected, issued again in CII: the corrected
    // file's flow, after the first one.
    qint64 ReemettreEnCii(qint64 AFacture) {
        PoserRepondeur([](TkQuestion& Q) {
            Q.Choix = 1;  // CII
            return true;
        });
        Page->OuvrirFacture(AFacture);
        Cliquer("FReemettre");
        Attendre();
        const QList<TkFluxEmis> flux = ListerFlux(Base(), AFacture);
        EXPECT_EQ(flux.size(), 2);
        return flux.size() == 2 ? flux.last().Id : 0;
    }
    // The answer of the upload after ADelaiMs.
    void Retarder(int ADelaiMs) {
        TkReponseFausse r(201, R"({"id":4711})");
        r.DelaiMs = ADelaiMs;
        Faux.Serveur.Repondre("POST", Factures, r);
    }

    TkFauxSuperPdp Faux;
};

// ---------------------------------------------------------------- send

TEST_F(PageEchanges, LEnvoiRemetLeFichierUneFoisOuDitQuIlNEstPasParti) {
    Faux.TenirFactures();
    const struct {
        const char* Nom;
        int Panne;  // 0 none, 404, 500, or -1 for an answer later than the time-out
    } cas[] = {{"remise", 0}, {"refus 404", 404}, {"erreur 500", 500}, {"sans réponse", -1}};
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        Page->OuvrirFacture(facture);
        ASSERT_FALSE(W("FEnvoyer")->isHidden());
        const int releves = Nombre("GET", Evenements);
        const size_t recus = Recus().size();
        if (c.Panne == 404) Faux.Panne("POST", Factures, TkPanne::Introuvable404);
        if (c.Panne == 500) Faux.Panne("POST", Factures, TkPanne::Erreur500);
        if (c.Panne < 0) Faux.PerdreReponse(TkPerte::Silence);

        if (c.Panne == 0) {
            // As the issue hands it over, with its prefix.
            Page->Envoyer(flux, FormatTraduit(QStringLiteral("Émise : %s."), {numero}));
        } else {
            Cliquer("FEnvoyer");
        }
        EXPECT_TRUE(Page->EnvoiEnCours());
        Attendre();

        const std::vector<QByteArray> fichiers = Recus();
        QString nom;
        if (c.Panne == 0) {
            ASSERT_EQ(fichiers.size(), recus + 1);
            EXPECT_EQ(fichiers.back(), LireFichierEmis(Base(), flux, nom));
            EXPECT_FALSE(IdPlateforme(flux).isEmpty());
            EXPECT_EQ(Page->Message(), FormatTraduit(QStringLiteral("Émise : %s. La facture %s est remise à SUPER PDP : ses statuts "
                                                                    "reviennent à la relève."),
                                                     {numero, numero}));
            EXPECT_FALSE(Page->MessageErreur());
            EXPECT_GT(Nombre("GET", Evenements), releves) << "a silent fetch follows";
            EXPECT_TRUE(W("FEnvoyer")->isHidden());
        } else if (c.Panne == 404) {
            EXPECT_TRUE(IdPlateforme(flux).isEmpty());
            EXPECT_TRUE(Page->Message().startsWith(Format(QStringLiteral("La facture %s n'est pas remise à SUPER PDP ("), {numero})))
                << Page->Message().toStdString();
            EXPECT_TRUE(Page->Message().endsWith(QStringLiteral(") : « Envoyer à SUPER PDP » la remettra.")));
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_EQ(Nombre("GET", Evenements), releves);
            EXPECT_FALSE(W("FEnvoyer")->isHidden());
            EXPECT_TRUE(W("FEnvoyer")->isEnabled());
            EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Envoyer à SUPER PDP"));
            EXPECT_TRUE(JournalDuJour().contains(Format(QStringLiteral("Facture %s non remise : "), {numero})));
        } else {
            // The platform may hold it: nothing says it is not there, nor
            // that a plain send will deliver it.
            EXPECT_TRUE(IdPlateforme(flux).isEmpty());
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("La réponse de SUPER PDP à l'envoi de la facture "))) << Page->Message().toStdString();
            EXPECT_TRUE(Page->Message().contains(QStringLiteral("le prochain envoi lui demandera d'abord si elle le détient")));
            for (const char* faux : {"n'est pas remise", "la remettra"}) EXPECT_FALSE(Page->Message().contains(QString::fromUtf8(faux)));
            EXPECT_TRUE(W("FEnvoyer")->isEnabled());
            EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Vérifier l'envoi à SUPER PDP"));
            EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().startsWith(QStringLiteral("Son envoi à SUPER PDP est incertain")));
            // The check asks the platform first: the file leaves again only
            // when it holds nothing (the 500 kept nothing, the silence did).
            // Its search showing nothing, the user is asked, and says so.
            QStringList questions;
            PoserRepondeur([&](TkQuestion& Q) {
                questions << Q.Titre;
                return true;
            });
            Cliquer("FEnvoyer");
            Attendre();
            PoserRepondeur({});
            EXPECT_EQ(questions, c.Panne < 0 ? QStringList() : QStringList{Format(QStringLiteral("SUPER PDP détient-elle la facture %s ?"), {numero})});
            EXPECT_EQ(Recus().size(), recus + 2 - (c.Panne < 0 ? 1 : 0));
            EXPECT_EQ(Tenus(numero.toStdString()), 1);
            EXPECT_EQ(IdPlateforme(flux), QString::number(Faux.Factures().back().first));
            EXPECT_TRUE(W("FEnvoyer")->isHidden());
        }
    }
}

TEST_F(PageEchanges, UnSecondEnvoiPendantLePremierNePartPas) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    Ouvrir().OuvrirFacture(facture);
    Retarder(800);
    Cliquer("FEnvoyer");
    ASSERT_TRUE(Page->EnvoiEnCours());
    // The button says so and refuses the click; the issue's own call is refused too.
    EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Envoi en cours…"));
    EXPECT_FALSE(W("FEnvoyer")->isEnabled());
    QTest::mouseClick(W("FEnvoyer"), Qt::LeftButton);
    Page->Envoyer(flux, QStringLiteral("Émise : F."));
    Attendre();
    EXPECT_EQ(Nombre("POST", Factures), 1);
    EXPECT_EQ(IdPlateforme(flux), QStringLiteral("4711"));
}

// What the platform holds is noted whatever became of the page; with another
// company open, or a base that refuses the write, the flow is made uncertain
// (in its base, or on the workstation until its company opens again), so that
// the next send asks the platform and adopts its id: the platform receives
// the file once.
TEST_F(PageEchanges, UnFichierRemisEstNoteOuRepriseSansSecondEnvoi) {
    enum Sorte { PageDetruite, AutreEntreprise, NotePanne };
    const struct {
        const char* Nom;
        Sorte Quoi;
    } cas[] = {{"page détruite", PageDetruite}, {"autre entreprise", AutreEntreprise}, {"note en panne", NotePanne}};
    const int premiere = NumerosEntreprises().first();
    Faux.TenirFactures();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        Ouvrir().OuvrirFacture(facture);
        if (c.Quoi == NotePanne)
            Base().Executer(QStringLiteral("CREATE TEMP TRIGGER NOTE_EN_PANNE BEFORE UPDATE OF ID_PLATEFORME ON FLUX "
                                           "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
        Faux.RetarderDepots(c.Quoi == NotePanne ? 0 : 600);
        Cliquer("FEnvoyer");
        ASSERT_TRUE(Page->EnvoiEnCours());
        if (c.Quoi == PageDetruite) Page.reset();
        const QString entreprise = LireEntreprise(Base()).RaisonSociale;
        if (c.Quoi == AutreEntreprise) CompleterEntrepriseExemple(CreerEntreprise());
        Attendre();
        ASSERT_FALSE(Faux.Factures().empty());
        const QString id = QString::number(Faux.Factures().back().first);

        const QString journal = JournalDuJour();
        const QString garde = Format(QStringLiteral("Fichier émis %d (facture %s) remis à la plateforme sous l'identifiant %s, non noté"),
                                     {flux, numero, id});
        if (c.Quoi == PageDetruite) {
            EXPECT_EQ(IdPlateforme(flux), id);
            continue;
        }
        EXPECT_TRUE(journal.contains(garde)) << journal.toStdString();
        if (Page) {
            EXPECT_TRUE(Page->MessageErreur());
            // Said in another company, it names its own.
            const QString sujet = c.Quoi == AutreEntreprise ? Format(QStringLiteral("Entreprise « %s » : la facture"), {entreprise})
                                                            : QStringLiteral("La facture");
            EXPECT_TRUE(Page->Message().startsWith(Format(QStringLiteral("%s %s est remise à SUPER PDP (identifiant %s)"), {sujet, numero, id})))
                << Page->Message().toStdString();
            EXPECT_TRUE(Page->Message().contains(QStringLiteral("Le prochain envoi demandera d'abord à SUPER PDP si elle la détient")));
            EXPECT_FALSE(Page->Message().contains(QStringLiteral("la remettra")));
        }
        if (c.Quoi == AutreEntreprise) {
            EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM FLUX WHERE ID_PLATEFORME IS NOT NULL")), 0);
            EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(premiere));
            OuvrirEntreprise();
            Page->Activer();
            Page->OuvrirFacture(facture);
        } else {
            Base().Executer(QStringLiteral("DROP TRIGGER temp.NOTE_EN_PANNE"));
        }
        EXPECT_TRUE(IdPlateforme(flux).isEmpty());
        EXPECT_TRUE(EnvoiIncertain(Base(), flux));
        // The editor says so, and its button does not promise a plain send.
        EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Vérifier l'envoi à SUPER PDP"));
        EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().startsWith(QStringLiteral("Son envoi à SUPER PDP est incertain")));
        const size_t recus = Recus().size();
        Cliquer("FEnvoyer");
        Attendre();
        EXPECT_EQ(Recus().size(), recus) << "asked, not sent again";
        EXPECT_EQ(IdPlateforme(flux), id);
        EXPECT_EQ(Tenus(numero.toStdString()), 1);
        EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
        Page.reset();
    }
}

// ---------------------------------------------------------------- a process ended while a send is on its way

// The program that sends, run as a child of the test below by this same test
// program: it opens the company of the parent's data folder, sends the flow
// (or declares a payment on it) through the page and waits to be killed.
TEST(EnvoiDUnProcessus, EnvoieEtAttendSaFin) {
    const QString donnees = qEnvironmentVariable("LEDRA_ENFANT_DONNEES");
    if (donnees.isEmpty()) GTEST_SKIP() << "the child of PageEchanges.UnEchangeCoupeParLaMortDuProgrammeSeVerifieAuDemarrage";
    PoserHorloge([] { return TkEssaiPageFactures::Instant; });
    DossierImpose = donnees;
    PoserFichierCleDuPoste(qEnvironmentVariable("LEDRA_ENFANT_CLE"));
    const QString racine = qEnvironmentVariable("LEDRA_ENFANT_RACINE");
    ConfigurerPlateformeLocale({racine, QString(), QString(), racine}, 10000, 60000);
    OuvrirEntreprise();
    ASSERT_NE(BaseOuverte(), nullptr);
    std::unique_ptr<TkPageFactures> page = OuvrirPageFactures(QSize(1300, 800));
    if (qEnvironmentVariableIsSet("LEDRA_ENFANT_RELEVE")) {
        // A status fetch under way, then the program's end.
        page->Relever(true);
        EXPECT_TRUE(page->ReleveEnCours());
        TraiterJusquA([] { return false; }, 300);
        ArreterHorsDuFil(200, 0);
        std::_Exit(3);  // never reached while the fetch runs
    }
    page->OuvrirFacture(qEnvironmentVariable("LEDRA_ENFANT_FACTURE").toLongLong());
    if (qEnvironmentVariableIsSet("LEDRA_ENFANT_ENCAISSER")) {
        // What is left, today, confirmed.
        PoserRepondeur([](TkQuestion&) { return true; });
        ::Cliquer(Enfant<TkBouton>(*page, "FEncaisser"));
        EXPECT_TRUE(page->EncaissementEnCours()) << page->Message().toStdString();
    } else {
        page->Envoyer(qEnvironmentVariable("LEDRA_ENFANT_FLUX").toLongLong(), QString());
        EXPECT_TRUE(page->EnvoiEnCours()) << page->Message().toStdString();
    }
    TraiterJusquA([] { return false; }, 60000);
}

// The program killed (SIGKILL) before its request leaves, while it is on its
// way, and once the platform kept what it carried but before its answer is
// recorded, for an invoice's upload and a payment's declaration: the next
// start names it, checks or asks before anything leaves again, and the
// platform ends up holding it once.
TEST_F(PageEchanges, UnEchangeCoupeParLaMortDuProgrammeSeVerifieAuDemarrage) {
    enum Moment { AvantDepart, EnRoute, TenuSansReponse };
    const char* const moments[] = {"avant le départ", "en route", "tenu, réponse non notée"};
    Faux.TenirFactures();
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    const int entreprise = NumerosEntreprises().first();
    for (const bool encaisser : {false, true})
        for (const Moment quand : {AvantDepart, EnRoute, TenuSansReponse}) {
            SCOPED_TRACE(std::string(encaisser ? "encaissement, " : "envoi, ") + moments[quand]);
            qint64 facture = 0;
            const qint64 flux = Emis(facture);
            const QString numero = Numero(facture);
            if (encaisser) NoterEnvoi(Base(), flux, QStringLiteral("4711"));
            const int declarationsAvant = Nombre("POST", Evenements);
            // The request the child is killed on holds until then; then it
            // answers, the platform keeping nothing but a payment killed
            // once kept.
            auto arrivee = std::make_shared<std::atomic<bool>>(false);
            auto lachee = std::make_shared<std::atomic<bool>>(false);
            const std::string retenue = quand == AvantDepart ? "/oauth2/token"
                                        : encaisser          ? Evenements
                                        : quand == EnRoute   ? Factures
                                                             : "";
            const bool garde = quand == TenuSansReponse;
            Faux.Serveur.PoserGarde([arrivee, lachee, retenue, garde](const TkRequeteRecue& Q) -> std::optional<TkReponseFausse> {
                if (Q.Chemin != retenue || Q.Methode == "GET" || *lachee) return std::nullopt;
                *arrivee = true;
                for (int i = 0; i < 6000 && !*lachee; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return garde ? TkReponseFausse(201, R"({"id":88})") : TkReponseFausse(503);
            });
            Faux.RetarderDepots(!encaisser && quand == TenuSansReponse ? 4000 : 0);
            const size_t tenuesAvant = Faux.Factures().size();
            FermerEntreprise();

            QProcess enfant;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LEDRA_ENFANT_DONNEES"), DossierImpose);
            env.insert(QStringLiteral("LEDRA_ENFANT_CLE"), FichierCleDuPoste());
            env.insert(QStringLiteral("LEDRA_ENFANT_RACINE"), Faux.Racine());
            env.insert(QStringLiteral("LEDRA_ENFANT_FACTURE"), QString::number(facture));
            env.insert(QStringLiteral("LEDRA_ENFANT_FLUX"), QString::number(flux));
            if (encaisser) env.insert(QStringLiteral("LEDRA_ENFANT_ENCAISSER"), QStringLiteral("1"));
            enfant.setProcessEnvironment(env);
            enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            enfant.setStandardOutputFile(QProcess::nullDevice());
            enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnvoiDUnProcessus.EnvoieEtAttendSaFin")});
            ASSERT_TRUE(enfant.waitForStarted());
            const bool atteint = TraiterJusquA(
                [&] { return !encaisser && quand == TenuSansReponse ? Faux.Factures().size() > tenuesAvant : arrivee->load(); }, 60000);
            enfant.kill();  // SIGKILL
            ASSERT_TRUE(enfant.waitForFinished());
            *lachee = true;
            ASSERT_TRUE(atteint);
            EXPECT_EQ(enfant.exitStatus(), QProcess::CrashExit);
            Faux.RetarderDepots(0);

            // The next start.
            EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(entreprise));
            OuvrirEntreprise();
            ASSERT_NE(BaseOuverte(), nullptr);
            Ouvrir();
            EXPECT_TRUE(Page->MessageErreur());
            const QString dit = encaisser ? FormatTraduit(QStringLiteral("L'encaissement déclaré sur la facture %s est parti à SUPER PDP "
                                                                         "sans réponse"),
                                                          {numero})
                                          : FormatTraduit(QStringLiteral("L'envoi de la facture %s à SUPER PDP était en route quand Orv "
                                                                         "Ledra s'est arrêté"),
                                                          {numero});
            EXPECT_TRUE(Page->Message().startsWith(dit)) << Page->Message().toStdString();
            if (!encaisser) EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
            Page->OuvrirFacture(facture);
            if (!encaisser) EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Vérifier l'envoi à SUPER PDP"));
            // The user, who sees the portal, says what it holds.
            QStringList questions;
            PoserRepondeur([&](TkQuestion& Q) {
                if (Q.Oui == QStringLiteral("Elle ne détient rien") || Q.Oui == QStringLiteral("Il y est")) questions << Q.Oui;
                return Q.Oui == QStringLiteral("Il y est") ? quand == TenuSansReponse : true;
            });
            Cliquer(encaisser ? "FEncaisser" : "FEnvoyer");
            Attendre();
            PoserRepondeur({});
            if (encaisser) {
                EXPECT_EQ(questions, QStringList{QStringLiteral("Il y est")});
                EXPECT_EQ(Nombre("POST", Evenements) - declarationsAvant - (quand == EnRoute ? 1 : 0), 1) << "one declaration held";
            } else {
                EXPECT_EQ(questions, quand == TenuSansReponse ? QStringList() : QStringList{QStringLiteral("Elle ne détient rien")});
                QString id;
                EXPECT_EQ(Tenus(numero.toStdString(), nullptr, &id), 1);
                EXPECT_EQ(IdPlateforme(flux), id);
                EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Remise"));
            }
            Faux.Serveur.PoserGarde({});
            Page.reset();
        }
}

// A status fetch changes nothing at the platform: one under way when the
// program ends does not make its end a failure, and none starts while the
// closing's question is open.
TEST_F(PageEchanges, UneReleveEnCoursNeFaitPasEchouerLaFinDuProgramme) {
    Ouvrir();
    SuspendreDeparts(true);
    Page->Relever(true);
    EXPECT_FALSE(Page->ReleveEnCours());
    SuspendreDeparts(false);
    EXPECT_EQ(Nombre("GET", Evenements), 0);
    Page.reset();

    auto lachee = std::make_shared<std::atomic<bool>>(false);
    Faux.Serveur.PoserGarde([lachee](const TkRequeteRecue& Q) -> std::optional<TkReponseFausse> {
        if (Q.Chemin != Evenements || *lachee) return std::nullopt;
        for (int i = 0; i < 6000 && !*lachee; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TkReponseFausse(503);
    });
    const int entreprise = NumerosEntreprises().first();
    FermerEntreprise();
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEDRA_ENFANT_DONNEES"), DossierImpose);
    env.insert(QStringLiteral("LEDRA_ENFANT_CLE"), FichierCleDuPoste());
    env.insert(QStringLiteral("LEDRA_ENFANT_RACINE"), Faux.Racine());
    env.insert(QStringLiteral("LEDRA_ENFANT_RELEVE"), QStringLiteral("1"));
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.setStandardOutputFile(QProcess::nullDevice());
    enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnvoiDUnProcessus.EnvoieEtAttendSaFin")});
    ASSERT_TRUE(enfant.waitForStarted());
    const bool fini = enfant.waitForFinished(60000);
    *lachee = true;
    ASSERT_TRUE(fini);
    EXPECT_EQ(Nombre("GET", Evenements), 1);
    EXPECT_EQ(enfant.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(enfant.exitCode(), 0);
    Faux.Serveur.PoserGarde({});
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(entreprise));
    OuvrirEntreprise();
}

// A base put back from a copy taken before the send, accepted or not yet, or
// on a workstation that never saw it: the file the platform holds is not sent
// a second time, and never called another's. Described, it is taken at once;
// otherwise the user, who sees it on the portal, says it is this invoice's.
TEST_F(PageEchanges, UneBaseRemiseDUneCopieNeRenvoiePasCeQuiEstParti) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    enum Second { Prend, RefuseEnNommant, RefuseSansNommer };
    const char* const noms[] = {"prend un second fichier", "refuse en nommant", "refuse sans nommer"};
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    const int entreprise = NumerosEntreprises().first();
    for (const bool estAfnor : {false, true})
        for (const bool decrit : {true, false})
            for (const Second second : {Prend, RefuseEnNommant, RefuseSansNommer})
                for (const int retour : {0, 1, 2}) {
                    const bool accepter = retour == 0;
                    const bool posteNeuf = retour == 2;
                    const char* const retours[] = {"base acceptée", "base pas encore acceptée", "poste qui ne l'a jamais vue"};
                    SCOPED_TRACE(Format(QStringLiteral("%s, %s, %s, %s"),
                                        {estAfnor ? QStringLiteral("AFNOR") : QStringLiteral("SUPER PDP"),
                                         decrit ? QStringLiteral("décrit") : QStringLiteral("sans description"), QString::fromUtf8(noms[second]),
                                         QString::fromUtf8(retours[retour])})
                                     .toStdString());
                    if (estAfnor) {
                        ReglerAfnor(afnor);
                        afnor.DonnerEmpreintes(decrit);
                        afnor.RefuserDoublons(second != Prend, second == RefuseEnNommant);
                    } else {
                        Regler(QStringLiteral("SUPERPDP"));
                        Faux.TenirFactures(second != Prend, second == RefuseEnNommant);
                        Faux.DecrireFactures(decrit);
                    }
                    qint64 facture = 0;
                    const qint64 flux = Emis(facture);
                    const std::string numero = Numero(facture).toStdString();
                    const auto tenus = [&](QString* AId = nullptr) { return Tenus(numero, estAfnor ? &afnor : nullptr, AId); };
                    const QString chemin = Base().Chemin();
                    const QString copie = chemin + QStringLiteral(".copie");
                    FermerEntreprise();
                    QFile::remove(copie);
                    ASSERT_TRUE(QFile::copy(chemin, copie));
                    OuvrirEntreprise();
                    Ouvrir().OuvrirFacture(facture);
                    Cliquer("FEnvoyer");
                    Attendre();
                    QString id;
                    ASSERT_EQ(tenus(&id), 1);
                    ASSERT_EQ(IdPlateforme(flux), id);
                    Page.reset();

                    FermerEntreprise();
                    ASSERT_TRUE(QFile::remove(chemin));
                    ASSERT_TRUE(QFile::rename(copie, chemin));
                    if (posteNeuf) ASSERT_TRUE(QFile::remove(FichierReglages()));
                    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(entreprise));
                    OuvrirEntreprise();
                    ASSERT_EQ(BaseOuverte()->BaseAncienne().isEmpty(), posteNeuf);
                    Ouvrir();
                    if (accepter) ::Cliquer(W("FAccepterBase"));
                    if (accepter || posteNeuf) EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
                    QStringList questions;
                    PoserRepondeur([&](TkQuestion& Q) {
                        questions << Q.Titre;
                        return Q.Oui == QStringLiteral("Oui");
                    });
                    Page->OuvrirFacture(facture);
                    if (accepter || posteNeuf)
                        EXPECT_EQ(W("FEnvoyer")->Texte(), estAfnor ? QStringLiteral("Vérifier l'envoi à Plateforme Essai")
                                                                  : QStringLiteral("Vérifier l'envoi à SUPER PDP"));
                    Cliquer("FEnvoyer");
                    Attendre();
                    PoserRepondeur({});
                    EXPECT_EQ(tenus(), 1) << "one file of the invoice at the platform";
                    EXPECT_EQ(IdPlateforme(flux), id);
                    EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Remise"));
                    EXPECT_EQ(questions.size(), decrit ? 0 : 1) << questions.join(QLatin1Char('|')).toStdString();
                    Page.reset();
                    // The next invoices are validated.
                    AccepterBaseAncienne();
                }
}

// "Émettre et envoyer…" while another invoice is being sent: the new one
// waits its turn, says so, and leaves once the first is over.
TEST_F(PageEchanges, UneFactureEmisePendantUnEnvoiPartASonTour) {
    qint64 premiere = 0;
    const qint64 fluxA = Emis(premiere);
    TkFactureSaisie b = Brouillon();
    const qint64 seconde = EnregistrerFacture(Base(), b);
    TkReponseFausse lente(201, R"({"id":4711})");
    lente.DelaiMs = 600;
    Faux.Serveur.Repondre("POST", Factures, lente);
    Faux.Serveur.Repondre("POST", Factures, {201, R"({"id":4712})"});
    // The silent fetches after each send find nothing to say.
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    Ouvrir().OuvrirFacture(premiere);
    Cliquer("FEnvoyer");
    ASSERT_TRUE(Page->EnvoiEnCours());

    Page->OuvrirFacture(seconde);
    PoserRepondeur([](TkQuestion& Q) {
        if (Q.Sorte == TkSorteQuestion::sqChoisirOptionEtSaisir) {
            Q.Valeurs = {QStringLiteral("120")};
            Q.Choix = 1;  // CII
        }
        return true;
    });
    Cliquer("FEmettre");
    ASSERT_EQ(ListerFlux(Base(), seconde).size(), 1);
    const qint64 fluxB = ListerFlux(Base(), seconde).first().Id;
    const QString numeroB = Numero(seconde);
    EXPECT_EQ(Page->Message(), FormatTraduit(QStringLiteral("Émise : %s. L'envoi de la facture %s à SUPER PDP attend la fin de l'envoi "
                                                            "en cours, puis part."),
                                             {numeroB, numeroB}));
    EXPECT_EQ(Page->EnvoisAttendus(), 1);
    EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Envoi en attente…"));
    EXPECT_FALSE(W("FEnvoyer")->isEnabled());
    // Asked again while it waits, it is not sent twice.
    Page->Envoyer(fluxB, QString());
    EXPECT_EQ(Page->EnvoisAttendus(), 1);

    Attendre();
    EXPECT_EQ(Nombre("POST", Factures), 2);
    EXPECT_EQ(IdPlateforme(fluxA), QStringLiteral("4711"));
    EXPECT_EQ(IdPlateforme(fluxB), QStringLiteral("4712"));
    EXPECT_EQ(Page->EnvoisAttendus(), 0);
    EXPECT_EQ(Page->Message(), FormatTraduit(QStringLiteral("Émise : %s. La facture %s est remise à SUPER PDP : ses statuts reviennent "
                                                            "à la relève."),
                                             {numeroB, numeroB}));
    EXPECT_TRUE(W("FEnvoyer")->isHidden());
}

// A corrected invoice keeps its number, so the platform holds the rejected
// file under the reference the corrected one is sent with: the corrected file
// ends with its own identifier, or shows as not delivered, and never takes
// the rejected file's. What the platform says of each file it holds (the
// AFNOR platform its fingerprint, SUPER PDP's list its date, totals and
// buyer) tells the corrected file's own once the rejected one is set apart.
TEST_F(PageEchanges, UneFactureCorrigeeNePrendJamaisLIdentifiantDuFichierRejete) {
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    const std::string depotAfnor = "/afnor-flow/v1/flows";
    // The answer to the corrected file's upload; a lost one is then checked.
    enum class TkReponse { Claire, PerdueSansDepot, PerdueApresDepot, IdentifiantDuRejete };
    const struct {
        const char* Nom;
        bool Afnor;
        bool RefuseDoublons;
        TkReponse Reponse;
        bool Remise;        // under its own identifier; else shown not delivered
    } cas[] = {
        {"SUPER PDP, 500 sans dépôt", false, false, TkReponse::PerdueSansDepot, true},
        {"SUPER PDP, 500 après dépôt", false, false, TkReponse::PerdueApresDepot, true},
        {"SUPER PDP refusant les doublons, 500 sans dépôt", false, true, TkReponse::PerdueSansDepot, false},
        {"SUPER PDP refusant les doublons", false, true, TkReponse::Claire, false},
        {"SUPER PDP rendant l'identifiant qu'il tient", false, false, TkReponse::IdentifiantDuRejete, false},
        {"AFNOR, 500 sans dépôt", true, false, TkReponse::PerdueSansDepot, true},
        {"AFNOR, 500 après dépôt", true, false, TkReponse::PerdueApresDepot, true},
        {"AFNOR refusant les doublons, 500 sans dépôt", true, true, TkReponse::PerdueSansDepot, false},
        {"AFNOR refusant les doublons", true, true, TkReponse::Claire, false},
        {"AFNOR rendant l'identifiant qu'elle tient", true, false, TkReponse::IdentifiantDuRejete, false},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        if (c.Afnor) {
            ReglerAfnor(afnor);
            afnor.RefuserDoublons(c.RefuseDoublons);
        } else {
            Regler(QStringLiteral("SUPERPDP"));
            Faux.TenirFactures(c.RefuseDoublons);
        }
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        // The first file, delivered, then rejected by the platform.
        qint64 facture = 0;
        const qint64 rejete = Emis(facture);
        const QString numero = Numero(facture);
        const QString idRejete = EnvoyeeEtRejetee(facture, rejete);
        ASSERT_FALSE(idRejete.isEmpty());

        // Corrected (the client's address the platform could not reach) and
        // issued again under the same number: it leaves at once.
        if (c.Reponse == TkReponse::PerdueSansDepot) {
            if (c.Afnor) afnor.Serveur.Repondre("POST", depotAfnor, {500, R"({"message":"Panne interne"})"});
            else Faux.Panne("POST", Factures, TkPanne::Erreur500);
        } else if (c.Reponse == TkReponse::PerdueApresDepot) {
            if (c.Afnor) afnor.PerdreReponse(TkPerte::Erreur500);
            else Faux.PerdreReponse(TkPerte::Erreur500);
        } else if (c.Reponse == TkReponse::IdentifiantDuRejete) {
            if (c.Afnor) afnor.Serveur.Repondre("POST", depotAfnor, {202, R"({"flowId":")" + idRejete.toStdString() + "\"}"});
            else Faux.Serveur.Repondre("POST", Factures, {201, R"({"id":)" + idRejete.toStdString() + "}"});
        }
        const qint64 corrige = ReemettreEnCii(facture);
        ASSERT_NE(corrige, 0);
        EXPECT_EQ(ListerFlux(Base(), facture).last().NumeroFacture, numero);
        if (c.Reponse == TkReponse::PerdueSansDepot || c.Reponse == TkReponse::PerdueApresDepot) {
            EXPECT_EQ(W("FEnvoyer")->Texte(), FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {nom}));
            Cliquer("FEnvoyer");
            Attendre();
        }

        const QString id = IdPlateforme(corrige);
        EXPECT_NE(id, idRejete);
        QString fichier;
        const QByteArray octets = LireFichierEmis(Base(), corrige, fichier);
        // What the platform holds of the corrected file: its identifiers.
        QStringList tenus;
        if (c.Afnor) {
            const std::vector<TkPartieRecue> deposes = afnor.Deposes();
            for (std::size_t i = 0; i < deposes.size(); ++i)
                if (QByteArray::fromStdString(deposes[i].Contenu) == octets) tenus << QStringLiteral("flux-%1").arg(i + 1);
        } else {
            for (const auto& [tenu, externe] : Faux.Factures())
                if (QByteArray::fromStdString(Faux.Fichier(tenu)) == octets) tenus << QString::number(tenu);
        }
        const QList<TkFactureResume> registre = ListerFactures(Base());
        const bool remis =
            std::any_of(registre.begin(), registre.end(), [&](const TkFactureResume& f) { return f.Id == facture && f.Remis; });
        if (c.Remise) {
            EXPECT_EQ(tenus, QStringList{id}) << "held once, under the identifier noted";
            EXPECT_EQ(Page->Message(),
                      FormatTraduit(QStringLiteral("La facture %s est remise à %s : ses statuts reviennent à la relève."), {numero, nom}));
            EXPECT_FALSE(Page->MessageErreur());
            EXPECT_TRUE(remis);
            EXPECT_TRUE(W("FEnvoyer")->isHidden());
        } else {
            EXPECT_TRUE(tenus.isEmpty());
            EXPECT_TRUE(id.isEmpty());
            const QString refus = FormatTraduit(QStringLiteral("%s détient déjà un autre fichier sous le numéro %s (son identifiant %s) et "
                                                               "refuse d'en recevoir un second : ce fichier ne lui est pas remis. Pour "
                                                               "corriger la facture, suivez la procédure de %s pour une facture "
                                                               "corrigée, ou émettez un avoir qui l'annule, puis une nouvelle facture."),
                                                {nom, numero, idRejete, nom});
            EXPECT_TRUE(Page->Message().endsWith(refus)) << Page->Message().toStdString();
            EXPECT_FALSE(Page->Message().contains(QStringLiteral("la remettra")));
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_FALSE(remis);
            // The file's panel keeps saying it, and nothing offers a send that
            // can only be refused again; the register's row says it too.
            EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().startsWith(
                FormatTraduit(QStringLiteral("Pas remise à %s : elle détient déjà un autre fichier sous ce numéro (son identifiant %s)"),
                              {nom, idRejete})))
                << W<TkValeur>("FInfoPlateforme")->Texte().toStdString();
            EXPECT_TRUE(W("FEnvoyer")->isHidden());
            Page->MontrerRegistre();
            auto* lignes = W<TkListe>("FRegistre");
            for (int i = 0; i < lignes->Nombre(); ++i)
                if (lignes->Rangee(i).Id == facture) {
                    EXPECT_EQ(lignes->Rangee(i).Cellules.value(7), QStringLiteral("Refusée, numéro déjà tenu"));
                    EXPECT_EQ(lignes->Rangee(i).Couleurs.value(7), CouleurErreur);
                }
        }
        EXPECT_EQ(IdPlateforme(rejete), idRejete);
    }
}


// AFNOR's lifecycle messages name the invoice by its number alone. Once a
// rejected invoice was corrected and its new file delivered, a message dated
// before the corrected file existed goes to the rejected file; one dated
// after it may concern either file: the corrected invoice shows it as a
// status to check (its row, its file's card and the message line name the
// event and its date), nothing is noted or sent on it, and the user decides.
TEST_F(PageEchanges, UnMessageTardifSurUnNumeroCorrigeEstAVerifierParLUtilisateur) {
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    auto maintenant = std::make_shared<QDateTime>(Instant);
    PoserHorloge([maintenant] { return *maintenant; });
    const auto a = [](int AHeure, int AMinute) {
        return QDateTime(Instant.date(), QTime(AHeure, AMinute)).toUTC().toString(Qt::ISODate).toStdString();
    };
    ReglerAfnor(afnor);
    qint64 facture = 0;
    const qint64 rejete = Emis(facture);
    const QString numero = Numero(facture);
    // The flows the search gives, each a lifecycle message with one status.
    std::vector<std::string> messages;
    const auto message = [&](const char* AId, const std::string& AMoment, const char* ACode, const char* ALibelle) {
        messages.push_back(R"({"flowId":")" + std::string(AId) + R"(","flowType":"CustomerInvoiceLC","flowDirection":"In","updatedAt":")" +
                           AMoment + "\"}");
        afnor.PoserFlux(messages);
        afnor.PoserDocument(AId, {200,
                                  "<CrossDomainAcknowledgementAndResponse><AcknowledgementDocument><ReferenceReferencedDocument>"
                                  "<IssuerAssignedID>" + numero.toStdString() + "</IssuerAssignedID><ProcessConditionCode>" +
                                      ACode + "</ProcessConditionCode><ProcessCondition>" + ALibelle +
                                      "</ProcessCondition></ReferenceReferencedDocument></AcknowledgementDocument>"
                                      "</CrossDomainAcknowledgementAndResponse>",
                                  "application/xml"});
        Page->Relever(true);
        Attendre();
    };
    const auto ligne = [&] {
        Page->MontrerRegistre();
        auto* registre = W<TkListe>("FRegistre");
        for (int i = 0; i < registre->Nombre(); ++i)
            if (registre->Rangee(i).Id == facture) return registre->Rangee(i).Cellules.value(7);
        return QString();
    };

    Ouvrir().OuvrirFacture(facture);
    Page->Envoyer(rejete, QString());
    Attendre();
    ASSERT_FALSE(IdPlateforme(rejete).isEmpty());
    message("LC-REJET", a(10, 40), "213", "Rejetée");
    ASSERT_EQ(ligne(), QStringLiteral("Rejetée"));

    // Corrected at noon and issued again: it leaves at once and is delivered.
    *maintenant = QDateTime(Instant.date(), QTime(12, 0));
    TkClient client = LireClient(Base(), IdClient);
    client.Adresse1 = QStringLiteral("3 rue Neuve");
    EnregistrerClient(Base(), client);
    const qint64 corrige = ReemettreEnCii(facture);
    ASSERT_NE(corrige, 0);
    ASSERT_FALSE(IdPlateforme(corrige).isEmpty());
    *maintenant = QDateTime(Instant.date(), QTime(13, 0));
    message("LC-DEPOT", a(12, 10), "200", "Déposée");
    ASSERT_EQ(ligne(), QStringLiteral("Déposée"));

    // The answer to « Trancher le statut relevé… »: the corrected file, the
    // one before it, or neither (the question closed).
    const auto trancher = [&](bool ACorrige, bool AAucune = false) {
        QString titre;
        PoserRepondeur([&](TkQuestion& Q) {
            titre = Q.Titre;
            Q.Aucune = AAucune;
            return ACorrige && !AAucune;
        });
        Cliquer("FTrancher");
        EXPECT_EQ(titre, QStringLiteral("À quel fichier ce statut se rapporte-t-il ?"));
    };
    const auto rejetsSur = [&](qint64 AFlux) {
        return Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND CODE IN (210, 213)"), {AFlux}).Entier();
    };
    const struct {
        const char* Nom;
        const char* Id;
        int Heure, Minute;
        const char* Code;
        const char* Libelle;
        bool AVerifier;  // else it goes to the rejected file
    } cas[] = {
        {"refus daté avant le fichier corrigé", "LC-TARD-1", 11, 0, "210", "Refusée", false},
        {"rejet daté après les deux", "LC-TARD-2", 12, 30, "213", "Rejetée", true},
        {"refus daté après les deux", "LC-TARD-3", 12, 40, "210", "Refusée", true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const qint64 rejetsAvant = rejetsSur(rejete);
        message(c.Id, a(c.Heure, c.Minute), c.Code, c.Libelle);
        const QString jour = FormaterDate(TkDate::DeQDate(Instant.date())) + QStringLiteral(" %1:%2").arg(c.Heure).arg(c.Minute);
        const QString phrase =
            QStringLiteral("Plateforme Essai a donné le statut « %1 » (événement AFNOR:%2, daté du %3) sous le numéro %4, que portent le "
                           "fichier corrigé et celui d'avant : il peut concerner le fichier corrigé comme le précédent. Rien n'est noté "
                           "ni envoyé sur lui sans vous : voyez sur le portail de Plateforme Essai, puis « Trancher le statut "
                           "relevé… ».")
                .arg(QString::fromUtf8(c.Libelle), QString::fromUtf8(c.Id), jour, numero);
        if (c.AVerifier) {
            EXPECT_TRUE(Page->Message().contains(phrase)) << Page->Message().toStdString();
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_EQ(ligne(), QStringLiteral("À vérifier : %1 du %2").arg(QString::fromUtf8(c.Libelle), FormaterDate(TkDate::DeQDate(Instant.date()))));
            EXPECT_EQ(rejetsSur(rejete), rejetsAvant);
        } else {
            EXPECT_EQ(Page->Message(), QStringLiteral("1 statut nouveau relevé."));
            EXPECT_EQ(ligne(), QStringLiteral("Déposée"));
            EXPECT_EQ(rejetsSur(rejete), rejetsAvant + 1);
        }
        Page->OuvrirFacture(facture);
        EXPECT_EQ(W<TkValeur>("FInfoPlateforme")->Texte().contains(phrase), c.AVerifier);
        EXPECT_EQ(W("FTrancher")->isHidden(), !c.AVerifier);
        EXPECT_TRUE(W("FReemettre")->isHidden());
        EXPECT_TRUE(W("FEnvoyer")->isHidden());
        EXPECT_EQ(rejetsSur(corrige), 0);
        if (!c.AVerifier) continue;

        // The user says which file it concerns; closing the question decides nothing.
        trancher(false, true);
        EXPECT_FALSE(W("FTrancher")->isHidden());
        EXPECT_EQ(rejetsSur(corrige) + rejetsSur(rejete), rejetsAvant);
    }
    // The rejection concerned the older file, the refusal the corrected one.
    trancher(false);
    EXPECT_EQ(Page->Message(), QStringLiteral("Statut « Rejetée » noté sur le fichier précédent de la facture %1 : le fichier corrigé garde "
                                              "son état.").arg(numero));
    EXPECT_EQ(rejetsSur(corrige), 0);
    EXPECT_FALSE(W("FTrancher")->isHidden()) << "the refusal is still to check";
    trancher(true);
    EXPECT_EQ(Page->Message(), QStringLiteral("Statut « Refusée » noté sur le fichier corrigé de la facture %1.").arg(numero));
    EXPECT_EQ(rejetsSur(corrige), 1);
    EXPECT_TRUE(W("FTrancher")->isHidden());
    EXPECT_EQ(ligne(), QStringLiteral("Refusée"));
    // The events are noted once: fetched again, nothing comes back to check.
    Page->Relever(true);
    Attendre();
    EXPECT_EQ(Page->Message(), QStringLiteral("Relève faite : rien de nouveau."));
    EXPECT_EQ(afnor.Deposes().size(), 2u) << "each file once, nothing sent without the user";
}

// What a send says, one sentence per fact and each naming its invoice: alone,
// as the next send starts behind a failed one (the failure stays in front, as
// an error), and when another company opened before the answer came.
TEST_F(PageEchanges, LesMessagesDesEnvoisDisentChaqueFaitUneFois) {
    enum Sorte { Seule, DerriereUnEchec, AutreEntreprise, PerdueAutreEntreprise };
    // {A} and {B} are the invoices' numbers, {ID} the platform's identifier
    // of A, {E} the name of their company, "…" the platform's own words.
    const struct {
        const char* Nom;
        Sorte Quoi;
        const char* EnCours;  // while B's send runs
        const char* Fin;
    } cas[] = {
        {"remise", Seule, nullptr, "La facture {A} est remise à SUPER PDP : ses statuts reviennent à la relève."},
        {"derrière un échec", DerriereUnEchec,
         "La facture {A} n'est pas remise à SUPER PDP (…) : « Envoyer à SUPER PDP » la remettra. Envoi de la facture {B} à "
         "SUPER PDP…",
         "La facture {A} n'est pas remise à SUPER PDP (…) : « Envoyer à SUPER PDP » la remettra. La facture {B} est remise à "
         "SUPER PDP : ses statuts reviennent à la relève."},
        {"remise, une autre entreprise ouverte", AutreEntreprise, nullptr,
         "Entreprise « {E} » : la facture {A} est remise à SUPER PDP (identifiant {ID}), mais son envoi n'a pas pu être noté : son "
         "entreprise n'est plus ouverte. Le prochain envoi demandera d'abord à SUPER PDP si elle la détient et reprendra son "
         "identifiant, sans la remettre une seconde fois."},
        {"réponse perdue, une autre entreprise ouverte", PerdueAutreEntreprise, nullptr,
         "Entreprise « {E} » : la réponse de SUPER PDP à l'envoi de la facture {A} s'est perdue : la plateforme a peut-être reçu "
         "le fichier. L'envoi est noté incertain ; le prochain envoi lui demandera d'abord si elle le détient (…)"},
    };
    Faux.TenirFactures();
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        NouvelleEntreprise();
        qint64 factureA = 0, factureB = 0;
        Emis(factureA);
        const qint64 fluxB = Emis(factureB);
        const QString a = Numero(factureA), b = Numero(factureB);
        Ouvrir().OuvrirFacture(factureA);
        Faux.RetarderDepots(c.Quoi == Seule ? 0 : 400);
        if (c.Quoi == DerriereUnEchec) Faux.Panne("POST", Factures, TkPanne::Introuvable404);
        if (c.Quoi == PerdueAutreEntreprise) Faux.PerdreReponse(TkPerte::Silence);
        Cliquer("FEnvoyer");
        ASSERT_TRUE(Page->EnvoiEnCours());
        if (c.Quoi == DerriereUnEchec) Page->Envoyer(fluxB, QString());
        const QString entreprise = LireEntreprise(Base()).RaisonSociale;
        if (c.Quoi == AutreEntreprise || c.Quoi == PerdueAutreEntreprise) CompleterEntrepriseExemple(CreerEntreprise());
        const auto motif = [&](const char* ATexte) {
            QString m = QRegularExpression::escape(QString::fromUtf8(ATexte));
            m.replace(QStringLiteral("\\{E\\}"), QRegularExpression::escape(entreprise))
                .replace(QStringLiteral("\\{A\\}"), QRegularExpression::escape(a))
                .replace(QStringLiteral("\\{B\\}"), QRegularExpression::escape(b));
            if (!Faux.Factures().empty()) m.replace(QStringLiteral("\\{ID\\}"), QString::number(Faux.Factures().back().first));
            return QRegularExpression(QStringLiteral("^") + m.replace(QStringLiteral("\\…"), QStringLiteral(".+")) + u'$');
        };
        if (c.EnCours) {
            ASSERT_TRUE(TraiterJusquA([&] { return Page->Message().contains(QStringLiteral("Envoi de la facture ") + b); }));
            EXPECT_TRUE(motif(c.EnCours).match(Page->Message()).hasMatch()) << Page->Message().toStdString();
            EXPECT_TRUE(Page->MessageErreur()) << "the failure before it is still an error";
        }
        Attendre();
        EXPECT_TRUE(motif(c.Fin).match(Page->Message()).hasMatch()) << Page->Message().toStdString();
        EXPECT_EQ(Page->MessageErreur(), c.Quoi != Seule);
        Page.reset();
        Faux.RetarderDepots(0);
    }
}

// A send waiting its turn when another company opens does not leave. Back in
// its company, the message line, the invoice's row and its editor say so;
// "Envoyer à" sends it then, and nothing more is said of it.
TEST_F(PageEchanges, UnEnvoiEnAttenteArreteParUnChangementDEntrepriseSeDitAuRetour) {
    const int premiere = NumerosEntreprises().first();
    Faux.TenirFactures();
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    qint64 factureA = 0, factureB = 0;
    const qint64 fluxA = Emis(factureA);
    const qint64 fluxB = Emis(factureB);
    const QString b = Numero(factureB);
    Faux.RetarderDepots(400);
    Ouvrir().OuvrirFacture(factureA);
    Cliquer("FEnvoyer");
    Page->Envoyer(fluxB, QString());
    ASSERT_EQ(Page->EnvoisAttendus(), 1);
    CompleterEntrepriseExemple(CreerEntreprise());
    Attendre();
    Faux.RetarderDepots(0);
    EXPECT_EQ(Nombre("POST", Factures), 1) << "the one waiting never left";
    EXPECT_EQ(Page->EnvoisAttendus(), 0);

    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(premiere));
    OuvrirEntreprise();
    Page->Activer();
    EXPECT_EQ(Page->Message(), FormatTraduit(QStringLiteral("L'envoi de la facture %s à SUPER PDP n'est pas parti : une autre entreprise "
                                                            "a été ouverte avant son tour. « Envoyer à SUPER PDP », dans la facture, "
                                                            "la remet."),
                                             {b}));
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_TRUE(W<TkAvis>("FAvisRegistre")->isVisible());
    // Each row as its editor says it: A may be at the platform, B did not leave.
    auto* registre = W<TkListe>("FRegistre");
    const auto statut = [&](qint64 AFacture) {
        for (int i = 0; i < registre->Nombre(); ++i)
            if (registre->Rangee(i).Id == AFacture) return registre->Rangee(i);
        return TkRangee();
    };
    EXPECT_EQ(statut(factureA).Cellules.value(7), QStringLiteral("Envoi à vérifier"));
    EXPECT_EQ(statut(factureB).Cellules.value(7), QStringLiteral("Envoi non parti"));
    EXPECT_EQ(statut(factureB).Couleurs.value(7), CouleurErreur);
    Page->OuvrirFacture(factureA);
    EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Vérifier l'envoi à SUPER PDP"));
    Page->OuvrirFacture(factureB);
    EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().startsWith(QStringLiteral("Son envoi à SUPER PDP n'est pas parti")))
        << W<TkValeur>("FInfoPlateforme")->Texte().toStdString();
    EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Envoyer à SUPER PDP"));

    Cliquer("FEnvoyer");
    Attendre();
    EXPECT_FALSE(IdPlateforme(fluxB).isEmpty());
    EXPECT_TRUE(IdPlateforme(fluxA).isEmpty()) << "A waits for its check";
    Page->MontrerRegistre();
    EXPECT_EQ(statut(factureB).Cellules.value(7), QStringLiteral("Remise"));
    EXPECT_TRUE(EnvoisAbandonnes(Base().Chemin()).isEmpty());
}

// A send waiting its turn while the user visits another company: back in its
// company before its turn, it leaves; still away, it does not, and what is
// said there of the send under way names the company it belongs to, whose
// numbers the company open may use too.
TEST_F(PageEchanges, UnEnvoiEnAttentePendantUneVisiteAilleursPartOuSeDit) {
    const struct {
        const char* Nom;
        bool Retour;  // back in its company before the first send ends
    } cas[] = {{"revenue avant son tour", true}, {"encore ailleurs à son tour", false}};
    Faux.TenirFactures();
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        NouvelleEntreprise();
        const int sienne = NumerosEntreprises().last();
        TkEntreprise e = LireEntreprise(Base());
        e.RaisonSociale = QStringLiteral("Menuiserie Arnaud");
        EnregistrerEntreprise(Base(), e);
        qint64 factureA = 0, factureB = 0;
        const qint64 fluxA = Emis(factureA);
        const qint64 fluxB = Emis(factureB);
        const QString a = Numero(factureA);
        const int envois = Nombre("POST", Factures);
        // Roomy: the visit to the other company ends well before the answer.
        Faux.RetarderDepots(1500);
        if (!c.Retour) {
            TkReponseFausse refus(404, "");
            refus.DelaiMs = 1500;
            Faux.Serveur.Repondre("POST", Factures, refus);
        }
        Ouvrir().OuvrirFacture(factureA);
        Cliquer("FEnvoyer");
        Page->Envoyer(fluxB, QString());
        ASSERT_EQ(Page->EnvoisAttendus(), 1);
        CompleterEntrepriseExemple(CreerEntreprise());
        Page->Activer();
        if (c.Retour) {
            EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(sienne));
            OuvrirEntreprise();
            Page->Activer();
        }
        Attendre();
        Faux.RetarderDepots(0);
        if (c.Retour) {
            EXPECT_EQ(Nombre("POST", Factures), envois + 2);
            EXPECT_FALSE(IdPlateforme(fluxA).isEmpty());
            EXPECT_FALSE(IdPlateforme(fluxB).isEmpty());
            EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
            EXPECT_TRUE(EnvoisAbandonnes(Base().Chemin()).isEmpty());
        } else {
            EXPECT_EQ(Nombre("POST", Factures), envois + 1) << "the one waiting never left";
            EXPECT_TRUE(Page->Message().startsWith(
                Format(QStringLiteral("Entreprise « Menuiserie Arnaud » : la facture %s n'est pas remise à SUPER PDP ("), {a})))
                << Page->Message().toStdString();
            EXPECT_TRUE(Page->MessageErreur());
        }
        Page.reset();
    }
}

// A check of an uncertain send that cannot be made names its invoice and
// says the send stays to check; nothing leaves. A refusal of the platform
// that does not say which file holds the number promises no plain send.
TEST_F(PageEchanges, UneVerificationOuUnRefusSansDetailLaisseLEnvoiAVerifier) {
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    const std::string depotAfnor = "/afnor-flow/v1/flows";
    const struct {
        const char* Nom;
        bool Afnor;
        bool Incertain;  // the send is a check
        TkReponseFausse Reponse;
        const char* Dit;  // {N} the number, {P} the platform's name
    } cas[] = {
        {"SUPER PDP, vérification en échec", false, true, {500, R"({"message":"Panne interne"})"},
         "La vérification de l'envoi de la facture {N} à {P} n'a pas abouti ("},
        {"SUPER PDP, refus 409 sans identifiant", false, false, {409, R"({"message":"external_id already used"})"},
         "{P} refuse la facture {N} : elle détient déjà un fichier sous ce numéro, sans dire lequel ni le montrer (HTTP 409). Aucun "
         "envoi de ce fichier n'est noté avant celui-ci"},
        {"AFNOR, vérification en échec", true, true, {500, R"({"message":"Panne interne"})"},
         "La vérification de l'envoi de la facture {N} à {P} n'a pas abouti ("},
        {"AFNOR, refus 409 sans identifiant", true, false, {409, R"({"message":"trackingId already used"})"},
         "{P} refuse la facture {N} : elle détient déjà un fichier sous ce numéro, sans dire lequel ni le montrer (HTTP 409). Aucun "
         "envoi de ce fichier n'est noté avant celui-ci"},
    };
    Faux.TenirFactures();
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        if (c.Afnor) {
            ReglerAfnor(afnor);
        } else {
            Regler(QStringLiteral("SUPERPDP"));
        }
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        // The uploads the platform received, kept or not.
        const auto depots = [&] {
            if (!c.Afnor) return Recus().size();
            size_t n = 0;
            for (const TkRequeteRecue& q : afnor.Appels()) n += q.Methode == "POST" && q.Chemin == depotAfnor ? 1 : 0;
            return n;
        };
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        if (c.Incertain) NoterEnvoiIncertain(Base(), flux, LireReglagesPlateforme(Base()).Code);
        Page->OuvrirFacture(facture);
        const size_t avant = depots();
        // The check asks first (SUPER PDP by a GET of the invoices, AFNOR by a
        // search of the flows); the plain send uploads.
        if (c.Afnor) afnor.Serveur.Repondre("POST", c.Incertain ? depotAfnor + "/search" : depotAfnor, c.Reponse);
        else Faux.Serveur.Repondre(c.Incertain ? "GET" : "POST", Factures, c.Reponse);
        Cliquer("FEnvoyer");
        Attendre();
        EXPECT_EQ(depots(), avant + (c.Incertain ? 0 : 1));
        EXPECT_TRUE(IdPlateforme(flux).isEmpty());
        const QString dit = QString::fromUtf8(c.Dit).replace(QStringLiteral("{N}"), numero).replace(QStringLiteral("{P}"), nom);
        EXPECT_TRUE(Page->Message().contains(dit)) << Page->Message().toStdString();
        // A first send has no lost answer to speak of.
        if (!c.Incertain) EXPECT_FALSE(Page->Message().contains(QStringLiteral("réponse"))) << Page->Message().toStdString();
        EXPECT_TRUE(Page->Message().contains(FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {nom})));
        EXPECT_FALSE(Page->Message().contains(QStringLiteral("la remettra")));
        EXPECT_TRUE(Page->MessageErreur());
        EXPECT_TRUE(EnvoiIncertain(Base(), flux));
        EXPECT_EQ(W("FEnvoyer")->Texte(), FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {nom}));
    }
}

// A platform that refuses any second file under a number without naming
// the holder: the corrected invoice's file, refused, reads « Refusée, numéro
// déjà tenu » as soon as the platform's list shows the rejected file under
// the number; when that list could not be read at the refusal, the send is to
// check, and the check reads it again without ever uploading the file again.
TEST_F(PageEchanges, UnFichierRefuseEnDoubleNeRepartJamais) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    const struct {
        const char* Nom;
        bool Afnor;
        bool ListeEnPanne;  // the list asked at the refusal fails once
    } cas[] = {
        {"SUPER PDP", false, false},
        {"SUPER PDP, liste en panne au refus", false, true},
        {"AFNOR", true, false},
        {"AFNOR, liste en panne au refus", true, true},
    };
    // One platform of each kind, its identifiers given once.
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    afnor.RefuserDoublons(true, false);
    Faux.TenirFactures(true, false);
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        if (c.Afnor) ReglerAfnor(afnor);
        else Regler(QStringLiteral("SUPERPDP"));
        const TkFauxAfnor* a = c.Afnor ? &afnor : nullptr;
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        qint64 facture = 0;
        const qint64 rejete = Emis(facture);
        const QString numero = Numero(facture);
        const QString idRejete = EnvoyeeEtRejetee(facture, rejete);
        ASSERT_FALSE(idRejete.isEmpty());

        const size_t avant = Depots(a);
        if (c.ListeEnPanne) {
            if (c.Afnor) afnor.Serveur.Repondre("POST", "/afnor-flow/v1/flows/search", {500, R"({"message":"Panne interne"})"});
            else Faux.Panne("GET", Factures, TkPanne::Erreur500);
        }
        const qint64 corrige = ReemettreEnCii(facture);
        ASSERT_NE(corrige, 0);
        EXPECT_EQ(Depots(a), avant + 1);
        if (c.ListeEnPanne) {
            EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
            Page->OuvrirFacture(facture);
            EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().endsWith(QStringLiteral("le fichier ne lui est pas renvoyé.")))
                << W<TkValeur>("FInfoPlateforme")->Texte().toStdString();
            // Asked again and again, the check never uploads the refused file.
            for (int clic = 0; clic < 3 && !W("FEnvoyer")->isHidden(); ++clic) {
                EXPECT_EQ(W("FEnvoyer")->Texte(), FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {nom}));
                Cliquer("FEnvoyer");
                Attendre();
            }
            EXPECT_TRUE(Page->Message().endsWith(RefusDuNumero(nom, numero, idRejete))) << Page->Message().toStdString();
        }
        EXPECT_EQ(Depots(a), avant + 1) << "the corrected file was uploaded once in all";
        EXPECT_TRUE(IdPlateforme(corrige).isEmpty());
        EXPECT_EQ(EnvoiRefuse(Base(), corrige), idRejete);
        Page->OuvrirFacture(facture);
        EXPECT_TRUE(W("FEnvoyer")->isHidden());
        EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().startsWith(
            FormatTraduit(QStringLiteral("Pas remise à %s : elle détient déjà un autre fichier sous ce numéro (son identifiant %s)"),
                          {nom, idRejete})))
            << W<TkValeur>("FInfoPlateforme")->Texte().toStdString();
        EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Refusée, numéro déjà tenu"));
    }
}

// Two companies on one platform account both issue their first invoice of
// the year under the same number. The file the other company holds under it
// is never taken for this invoice's own, whether a check lists it or a
// refusal names it: the platform says of it other totals (SUPER PDP's list),
// or nothing that tells it apart (AFNOR without fingerprint).
TEST_F(PageEchanges, LeFichierDUneAutreBaseSousLeMemeNumeroNEstJamaisAdopte) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    const struct {
        const char* Nom;
        bool Afnor;
        bool RefuseDoublons;  // and names the holder
        bool Verification;    // the send of the second company is a check
    } cas[] = {
        {"SUPER PDP, vérification", false, false, true},
        {"SUPER PDP refusant les doublons", false, true, false},
        {"SUPER PDP refusant les doublons, vérification", false, true, true},
        {"AFNOR sans empreinte, vérification", true, false, true},
        {"AFNOR sans empreinte refusant les doublons", true, true, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFauxAfnor afnor;
        afnor.PoserFlux({});
        afnor.DonnerEmpreintes(false);
        afnor.RefuserDoublons(c.RefuseDoublons);
        Faux.OublierFactures();
        Faux.TenirFactures(c.RefuseDoublons);
        const TkFauxAfnor* a = c.Afnor ? &afnor : nullptr;
        const auto regler = [&] {
            if (c.Afnor) ReglerAfnor(afnor);
        };
        // The other company's invoice, delivered.
        NouvelleEntreprise();
        regler();
        qint64 autre = 0;
        const qint64 fluxAutre = Emis(autre, {{250, 20}});
        const QString numero = Numero(autre);
        Ouvrir().OuvrirFacture(autre);
        Page->Envoyer(fluxAutre, QString());
        Attendre();
        const QString idAutre = IdPlateforme(fluxAutre);
        ASSERT_FALSE(idAutre.isEmpty());

        // This company's invoice, under the same number.
        Page.reset();
        NouvelleEntreprise();
        regler();
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        ASSERT_EQ(Numero(facture), numero);
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        if (c.Verification) NoterEnvoiIncertain(Base(), flux, LireReglagesPlateforme(Base()).Code);
        Ouvrir().OuvrirFacture(facture);
        const size_t avant = Depots(a);
        // A held file the platform says nothing of: after a send that may have
        // left it, the user, asked, says it is not this invoice's; on a first
        // send, nothing recorded could have left it, and it is another's at once.
        QStringList questions;
        PoserRepondeur([&](TkQuestion& Q) {
            questions << Q.Titre;
            return false;
        });
        Cliquer("FEnvoyer");
        Attendre();
        PoserRepondeur({});
        EXPECT_EQ(questions.size(), c.Afnor && c.Verification ? 1 : 0);
        EXPECT_NE(IdPlateforme(flux), idAutre);
        EXPECT_EQ(Depots(a), avant + 1) << "nothing adopted: the file goes up";
        if (c.RefuseDoublons) {
            EXPECT_TRUE(IdPlateforme(flux).isEmpty());
            EXPECT_TRUE(Page->Message().endsWith(RefusDuNumero(nom, numero, idAutre))) << Page->Message().toStdString();
            EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Refusée, numéro déjà tenu"));
        } else {
            EXPECT_FALSE(IdPlateforme(flux).isEmpty());
            EXPECT_TRUE(Page->Message().endsWith(FormatTraduit(QStringLiteral("La facture %s est remise à %s : ses statuts reviennent à la "
                                                                              "relève."),
                                                               {numero, nom})))
                << Page->Message().toStdString();
        }
        Page.reset();
    }
}

// A check that finds nothing of the file at the platform, the user saying it
// holds nothing, then an upload the platform refuses: what is said is that
// refusal, and the send is no longer to check.
TEST_F(PageEchanges, UneVerificationSansRienPuisUnRefusDitLeRefus) {
    Faux.TenirFactures();
    const struct {
        const char* Nom;
        bool Afnor;
        TkReponseFausse Reponse;
    } cas[] = {
        {"SUPER PDP, 404", false, {404, ""}},
        {"SUPER PDP, 400", false, {400, R"({"message":"Fichier invalide","errorCode":"bad_request"})"}},
        {"AFNOR, 400", true, {400, R"({"message":"Fichier invalide"})"}},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFauxAfnor afnor;
        afnor.PoserFlux({});
        if (c.Afnor) ReglerAfnor(afnor);
        else Regler(QStringLiteral("SUPERPDP"));
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        NoterEnvoiIncertain(Base(), flux, LireReglagesPlateforme(Base()).Code);
        Page->OuvrirFacture(facture);
        if (c.Afnor) afnor.Serveur.Repondre("POST", "/afnor-flow/v1/flows", c.Reponse);
        else Faux.Serveur.Repondre("POST", Factures, c.Reponse);
        // Its search shows nothing: the user says it holds nothing, and the file goes.
        PoserRepondeur([](TkQuestion&) { return true; });
        Cliquer("FEnvoyer");
        Attendre();
        PoserRepondeur({});
        EXPECT_TRUE(IdPlateforme(flux).isEmpty());
        EXPECT_TRUE(Page->Message().startsWith(FormatTraduit(QStringLiteral("La facture %s n'est pas remise à %s ("), {numero, nom})))
            << Page->Message().toStdString();
        EXPECT_TRUE(Page->Message().endsWith(FormatTraduit(QStringLiteral(") : « Envoyer à %s » la remettra."), {nom})))
            << Page->Message().toStdString();
        EXPECT_FALSE(Page->Message().contains(QStringLiteral("vérification")));
        EXPECT_FALSE(EnvoiIncertain(Base(), flux));
        EXPECT_EQ(W("FEnvoyer")->Texte(), FormatTraduit(QStringLiteral("Envoyer à %s"), {nom}));
        EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("À envoyer"));
    }
}

// The upload reaches the platform and its answer is lost. Whatever the
// platform says of the file it holds, whether it takes or refuses a second
// one and whether its search keeps up with its uploads, it ends with one file
// of the invoice, which the invoice takes; the invoice is never refused for
// its own file. Where the platform cannot tell, the user is asked: here the
// user says what the portal shows (the file is there), except on a platform
// that refuses a second file, where the user, looking at a portal as late as
// the search, says it holds nothing.
TEST_F(PageEchanges, UnFichierQueLaPlateformeNeDistinguePasNeRepartNiNEstRefuse) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    enum Second { Prend, RefuseEnNommant, RefuseSansNommer };
    const char* const noms[] = {"prend un second fichier", "refuse en nommant", "refuse sans nommer"};
    const std::pair<TkPerte, const char*> pertes[] = {
        {TkPerte::Coupure, "coupure"}, {TkPerte::Silence, "silence"}, {TkPerte::Erreur500, "500 après dépôt"}};
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    Ouvrir();
    for (const bool estAfnor : {false, true})
        for (const auto& [perte, nomPerte] : pertes)
            for (const bool decrit : {true, false})
                for (const Second second : {Prend, RefuseEnNommant, RefuseSansNommer})
                    for (const bool retard : {false, true}) {
                        SCOPED_TRACE(Format(QStringLiteral("%s, %s, %s, %s, %s"),
                                            {estAfnor ? QStringLiteral("AFNOR") : QStringLiteral("SUPER PDP"), QString::fromUtf8(nomPerte),
                                             decrit ? QStringLiteral("décrit") : QStringLiteral("sans description"),
                                             QString::fromUtf8(noms[second]), retard ? QStringLiteral("recherche en retard")
                                                                                     : QStringLiteral("recherche à jour")})
                                         .toStdString());
                        const auto retarder = [&](bool ARetard) {
                            if (estAfnor) afnor.RetarderRecherche(ARetard);
                            else Faux.RetarderListe(ARetard);
                        };
                        if (estAfnor) {
                            ReglerAfnor(afnor);
                            afnor.DonnerEmpreintes(decrit);
                            afnor.RefuserDoublons(second != Prend, second == RefuseEnNommant);
                        } else {
                            Regler(QStringLiteral("SUPERPDP"));
                            Faux.TenirFactures(second != Prend, second == RefuseEnNommant);
                            Faux.DecrireFactures(decrit);
                        }
                        retarder(retard);
                        qint64 facture = 0;
                        const qint64 flux = Emis(facture);
                        const std::string numero = Numero(facture).toStdString();
                        const auto tenus = [&](QString* AId = nullptr) { return Tenus(numero, estAfnor ? &afnor : nullptr, AId); };
                        QStringList questions;
                        PoserRepondeur([&](TkQuestion& Q) {
                            questions << Q.Titre;
                            // « Elle ne détient rien » or « Oui, c'est ce fichier ».
                            return Q.Oui != QStringLiteral("Elle ne détient rien") || second != Prend;
                        });
                        if (estAfnor) afnor.PerdreReponse(perte);
                        else Faux.PerdreReponse(perte);
                        Page->OuvrirFacture(facture);
                        Cliquer("FEnvoyer");
                        Attendre();
                        ASSERT_EQ(tenus(), 1);
                        EXPECT_TRUE(IdPlateforme(flux).isEmpty());
                        EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
                        // Checked until settled; the search catches up before the third check.
                        for (int verification = 0; verification < 4 && IdPlateforme(flux).isEmpty(); ++verification) {
                            if (verification == 2) retarder(false);
                            Page->OuvrirFacture(facture);
                            Cliquer("FEnvoyer");
                            Attendre();
                            EXPECT_NE(StatutAuRegistre(facture), QStringLiteral("Refusée, numéro déjà tenu"));
                            EXPECT_TRUE(EnvoiRefuse(Base(), flux).isEmpty());
                        }
                        retarder(false);
                        PoserRepondeur({});
                        QString id;
                        EXPECT_EQ(tenus(&id), 1) << "one file of the invoice at the platform";
                        EXPECT_EQ(IdPlateforme(flux), id);
                        EXPECT_EQ(!questions.isEmpty(), !decrit || retard) << questions.join(QLatin1Char('|')).toStdString();
                        EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
                    }
}

// The names and moments a listing gives are the platform's words: in the
// question that decides whether the file leaves again, they neither reorder
// the sentence (bidirectional overrides and isolates) nor break it (control
// characters), a long name is cut with an ellipsis, and the moment reads as
// a date.
TEST_F(PageEchanges, LesMotsDeLaPlateformeNeRenversentPasLaQuestion) {
    Faux.TenirFactures();
    const struct {
        const char* Cas;
        std::string Nom;  // JSON-escaped
    } cas[] = {
        {"renversement", R"(facture\u202Efdp.exe)"},
        {"isolement ouvert", R"(\u2066\u202Bfacture\u202C)"},
        {"caractères de contrôle", R"(fac\u0000ture\r\n\u0007\u001b[2J.pdf)"},
        {"un mégaoctet sans espace", std::string(1 << 20, 'x')},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const std::string numero = Numero(facture).toStdString();
        Page->OuvrirFacture(facture);
        Faux.PerdreReponse(TkPerte::Erreur500);
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_TRUE(EnvoiIncertain(Base(), flux));
        const std::string nom = c.Nom;
        Faux.Serveur.Router("GET", Factures, [numero, nom](const TkRequeteRecue&) {
            return TkReponseFausse(200, R"({"data":[{"id":6001,"external_id":")" + numero + R"(","file_name":")" + nom +
                                            R"(","created_at":"2026-06-15T08:40:00Z"}],"has_more":false})");
        });
        QString message;
        PoserRepondeur([&](TkQuestion& Q) {
            message = Q.Message;
            Q.Aucune = true;
            return false;
        });
        Cliquer("FEnvoyer");
        Attendre();
        PoserRepondeur({});
        ASSERT_FALSE(message.isEmpty());
        // Only the question's own paragraphs break it.
        for (const QChar ch : message) {
            if (ch != QLatin1Char('\n')) EXPECT_NE(ch.category(), QChar::Other_Control) << "U+" << std::hex << static_cast<int>(ch.unicode());
            if (ch.category() == QChar::Other_Format)
                EXPECT_TRUE(ch.unicode() == 0x2068 || ch.unicode() == 0x2069) << "U+" << std::hex << static_cast<int>(ch.unicode());
        }
        EXPECT_EQ(message.count(QChar(0x2068)), message.count(QChar(0x2069)));
        const QDateTime moment = QDateTime::fromString(QStringLiteral("2026-06-15T08:40:00Z"), Qt::ISODate).toLocalTime();
        const QString date = FormaterDate(TkDate::DeQDate(moment.date())) + QStringLiteral(" à ") + moment.time().toString(QStringLiteral("HH:mm"));
        // The sentence's own words, in their order.
        const QStringList ordre = {QStringLiteral("détient sous le numéro"), QStringLiteral("enregistré le ") + date, QStringLiteral("nommé « "),
                                   QStringLiteral("sans en dire assez"), QStringLiteral("Oui : ce fichier devient celui de la facture")};
        qsizetype apres = 0;
        for (const QString& mot : ordre) {
            const qsizetype i = message.indexOf(mot, apres);
            EXPECT_GE(i, apres) << mot.toStdString() << " in " << message.toStdString();
            apres = qMax(apres, i);
        }
        const qsizetype debut = message.indexOf(QStringLiteral("nommé « "));
        const qsizetype fin = message.indexOf(QStringLiteral(" »"), debut);
        ASSERT_GT(fin, debut);
        EXPECT_LE(fin - debut, 8 + MotExterieurMax + 2) << "a long name is cut";
        if (c.Nom.size() > 1000) EXPECT_TRUE(message.contains(QStringLiteral("… »"))) << message.toStdString();
    }
}

// The answers to the question do what they say: Escape changes nothing;
// « Non » names the held file another's, and only then does this one leave;
// after a refusal whose search shows nothing, « Elle ne détient rien » sends
// the file once.
TEST_F(PageEchanges, LesReponsesSurLeFichierTenuFontCeQuEllesDisent) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    enum Sorte { Autre, AutreRefuse, RienApresRefus };
    const struct {
        const char* Nom;
        bool Afnor;
        Sorte Quoi;
    } cas[] = {
        {"SUPER PDP sans description, second fichier pris", false, Autre},
        {"AFNOR sans empreinte, second fichier refusé", true, AutreRefuse},
        {"SUPER PDP, refus sans rien montrer", false, RienApresRefus},
        {"AFNOR, refus sans rien montrer", true, RienApresRefus},
    };
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    afnor.DonnerEmpreintes(false);
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const TkFauxAfnor* a = c.Afnor ? &afnor : nullptr;
        if (c.Afnor) {
            ReglerAfnor(afnor);
            afnor.RefuserDoublons(c.Quoi == AutreRefuse);
        } else {
            Regler(QStringLiteral("SUPERPDP"));
            Faux.TenirFactures(c.Quoi == AutreRefuse);
            Faux.DecrireFactures(false);
        }
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        Page->OuvrirFacture(facture);
        if (c.Quoi == RienApresRefus) {
            // Refused as a second file, and nothing to be seen under the number.
            const TkReponseFausse refus(409, R"({"message":"already used"})");
            if (c.Afnor) afnor.Serveur.Repondre("POST", "/afnor-flow/v1/flows", refus);
            else Faux.Serveur.Repondre("POST", Factures, refus);
        } else if (c.Afnor) {
            afnor.PerdreReponse(TkPerte::Erreur500);
        } else {
            Faux.PerdreReponse(TkPerte::Erreur500);
        }
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_TRUE(EnvoiIncertain(Base(), flux));
        const size_t depots = Depots(a);
        const qint64 notes = Compter(QStringLiteral("SELECT COUNT(*) FROM JOURNAL"));

        // The question closed: nothing changes, and the next check asks again.
        QStringList messages;
        bool oui = false;
        bool aucune = true;
        PoserRepondeur([&](TkQuestion& Q) {
            messages << Q.Message;
            Q.Aucune = aucune;
            return oui;
        });
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(Depots(a), depots);
        EXPECT_TRUE(EnvoiIncertain(Base(), flux));
        EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
        EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM JOURNAL")), notes + 1) << "the check's finding alone";
        Page->OuvrirFacture(facture);
        EXPECT_EQ(W("FEnvoyer")->Texte(), FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {nom}));
        const QString info = W<TkValeur>("FInfoPlateforme")->Texte();
        if (c.Quoi == RienApresRefus) {
            EXPECT_TRUE(messages.first().startsWith(FormatTraduit(QStringLiteral("%s ne montre aucun fichier sous le numéro %s"), {nom, numero})))
                << messages.first().toStdString();
            EXPECT_TRUE(info.contains(QStringLiteral("le fichier ne repart que si vous dites qu'elle ne détient rien"))) << info.toStdString();
        } else {
            QString tenu;
            if (c.Afnor) tenu = QStringLiteral("flux-%1").arg(afnor.Suivis().size());
            else tenu = QString::number(Faux.Factures().back().first);
            EXPECT_TRUE(messages.first().startsWith(
                FormatTraduit(QStringLiteral("%s détient sous le numéro %s un fichier (identifiant %s"),
                              {nom, numero, tenu})))
                << messages.first().toStdString();
            EXPECT_TRUE(info.contains(FormatTraduit(QStringLiteral("elle détient sous ce numéro le fichier %s"), {tenu}))) << info.toStdString();
        }

        // « Non » to the held file (another's), « Elle ne détient rien » when nothing shows.
        aucune = false;
        oui = c.Quoi == RienApresRefus;
        Cliquer("FEnvoyer");
        Attendre();
        EXPECT_EQ(messages.size(), 2);
        EXPECT_EQ(Depots(a), depots + 1) << "sent once";
        PoserRepondeur({});
        if (c.Quoi == AutreRefuse) {
            // The user's word: the platform holds another file under the number.
            EXPECT_TRUE(IdPlateforme(flux).isEmpty());
            EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Refusée, numéro déjà tenu"));
        } else {
            ASSERT_FALSE(IdPlateforme(flux).isEmpty());
            QString dernier;
            if (c.Afnor) dernier = QStringLiteral("flux-%1").arg(afnor.Suivis().size());
            else dernier = QString::number(Faux.Factures().back().first);
            EXPECT_EQ(IdPlateforme(flux), dernier) << "the file just sent, never the one named another's";
            EXPECT_FALSE(EnvoiIncertain(Base(), flux));
            EXPECT_TRUE(Page->Message().endsWith(FormatTraduit(QStringLiteral("La facture %s est remise à %s : ses statuts reviennent à la "
                                                                              "relève."),
                                                               {numero, nom})))
                << Page->Message().toStdString();
        }
    }
}

// A rejection (213) or a refusal (210) fetched while the send of its file is
// uncertain, once or four times, on a first send as on a corrected file, is
// kept with that send and placed once the check settles it: never lost. A
// status the user puts on a file with « Trancher le statut relevé… » is its
// state, even when another status of the file bears a later date.
TEST_F(PageEchanges, UnStatutReleveAvantLaVerificationNEstJamaisPerdu) {
    auto maintenant = std::make_shared<QDateTime>(Instant);
    PoserHorloge([maintenant] { return *maintenant; });
    const auto a = [](int AHeure, int AMinute) {
        return QDateTime(Instant.date(), QTime(AHeure, AMinute)).toUTC().toString(Qt::ISODate).toStdString();
    };
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    Faux.TenirFactures();
    // SUPER PDP's events, each given once the cursor is before it.
    auto evenements = std::make_shared<std::vector<std::pair<long long, std::string>>>();
    auto verrou = std::make_shared<std::mutex>();
    Faux.Serveur.Router("GET", Evenements, [evenements, verrou](const TkRequeteRecue& R) {
        const long long apres = std::atoll(R.Parametres()["starting_after_id"].c_str());
        std::lock_guard v(*verrou);
        std::string r = R"({"data":[)";
        for (const auto& [id, json] : *evenements)
            if (id > apres) r += (r.back() == '[' ? "" : ",") + json;
        return TkReponseFausse(200, r + R"(],"has_after":false})");
    });
    Ouvrir();
    int n = 0;
    for (const bool estAfnor : {false, true})
        for (const bool corrige : {false, true})
            for (const int code : {213, 210})
                for (const int releves : {1, 4}) {
                    SCOPED_TRACE(Format(QStringLiteral("%s, %s, %d, %d relève(s)"),
                                        {estAfnor ? QStringLiteral("AFNOR") : QStringLiteral("SUPER PDP"),
                                         corrige ? QStringLiteral("fichier corrigé") : QStringLiteral("premier envoi"), code, releves})
                                     .toStdString());
                    ++n;
                    *maintenant = Instant;
                    if (estAfnor) ReglerAfnor(afnor);
                    else Regler(QStringLiteral("SUPERPDP"));
                    const auto perdre = [&] {
                        if (estAfnor) afnor.PerdreReponse(TkPerte::Erreur500);
                        else Faux.PerdreReponse(TkPerte::Erreur500);
                    };
                    qint64 facture = 0;
                    qint64 flux = Emis(facture);
                    const std::string numero = Numero(facture).toStdString();
                    Page->OuvrirFacture(facture);
                    if (corrige) {
                        ASSERT_FALSE(EnvoyeeEtRejetee(facture, flux).isEmpty());
                        *maintenant = QDateTime(Instant.date(), QTime(12, 0));
                        perdre();
                        flux = ReemettreEnCii(facture);
                        PoserRepondeur({});
                        ASSERT_NE(flux, 0);
                    } else {
                        perdre();
                        Page->Envoyer(flux, QString());
                        Attendre();
                    }
                    ASSERT_TRUE(EnvoiIncertain(Base(), flux));
                    // The platform's status of the file whose answer was lost,
                    // dated after it: SUPER PDP names the file's id, AFNOR the number.
                    QString idEvenement;
                    if (estAfnor) {
                        const std::string lc = "LC-" + std::to_string(n);
                        afnor.PoserFlux({R"({"flowId":")" + lc + R"(","flowType":"CustomerInvoiceLC","flowDirection":"In","updatedAt":")" +
                                         a(12, 30) + "\"}"});
                        afnor.PoserDocument(lc, {200,
                                                 "<CrossDomainAcknowledgementAndResponse><AcknowledgementDocument><ReferenceReferencedDocument>"
                                                 "<IssuerAssignedID>" + numero + "</IssuerAssignedID><ProcessConditionCode>" +
                                                     std::to_string(code) + "</ProcessConditionCode><ProcessCondition>Rejet</ProcessCondition>"
                                                     "</ReferenceReferencedDocument></AcknowledgementDocument></CrossDomainAcknowledgementAndResponse>",
                                                 "application/xml"});
                        idEvenement = QString::fromStdString("AFNOR:" + lc);
                    } else {
                        const long long id = 1000 + n;
                        std::lock_guard v(*verrou);
                        evenements->push_back({id, R"({"id":)" + std::to_string(id) + R"(,"invoice_id":)" +
                                                       std::to_string(Faux.Factures().back().first) + R"(,"status_code":"fr:)" +
                                                       std::to_string(code) + R"(","status_text":"Rejet","created_at":")" + a(12, 30) +
                                                       "\"}"});
                        idEvenement = QString::number(id);
                    }
                    *maintenant = QDateTime(Instant.date(), QTime(13, 0));
                    const auto noteSur = [&](qint64 AFlux) {
                        return Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ? AND ID_FLUX = ?"),
                                             {idEvenement, AFlux})
                            .Entier();
                    };
                    for (int r = 0; r < releves; ++r) {
                        Page->Relever(true);
                        Attendre();
                        // Said when it first comes; fetched again, it is nothing new.
                        EXPECT_EQ(Page->Message(),
                                  r == 0 ? QStringLiteral("1 statut relevé porte sur un envoi à vérifier : il sera rangé sur son fichier "
                                                          "dès que « Vérifier l'envoi » l'aura tranché.")
                                         : QStringLiteral("Relève faite : rien de nouveau."));
                        EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ?"), {idEvenement}).Entier(), 0);
                    }
                    EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));

                    // The check finds the file and takes its id: the status comes to it.
                    Page->OuvrirFacture(facture);
                    Cliquer("FEnvoyer");
                    Attendre();
                    ASSERT_FALSE(IdPlateforme(flux).isEmpty());
                    // Turned to check as the send was settled: said at once.
                    EXPECT_EQ(Page->Message().contains(QStringLiteral("puis « Trancher le statut relevé… »")), corrige && estAfnor)
                        << Page->Message().toStdString();
                    if (corrige && estAfnor) {
                        // Named by its number when both files existed: the user decides.
                        const QList<TkStatutAVerifier> l = StatutsAVerifier(Base(), flux);
                        ASSERT_EQ(l.size(), 1);
                        EXPECT_EQ(l.first().IdEvenement, idEvenement);
                        // A status of the corrected file dated later does not outrank the user's word.
                        TkEvenementPlateforme recu;
                        recu.Id = QStringLiteral("recu-%1").arg(n);
                        recu.IdFacture = IdPlateforme(flux);
                        recu.Code = QStringLiteral("fr:202");
                        recu.Date = TkDate::DeQDateTime(QDateTime(Instant.date(), QTime(14, 0)));
                        const TkReglagesPlateforme reglages = LireReglagesPlateforme(Base());
                        EXPECT_EQ(EnregistrerEvenements(Base(), {recu}, reglages.DernierEvenement, reglages.VersionLigne), 1);
                        PoserRepondeur([](TkQuestion&) { return true; });  // the corrected file
                        Page->OuvrirFacture(facture);
                        Cliquer("FTrancher");
                        PoserRepondeur({});
                    }
                    EXPECT_EQ(noteSur(flux), 1);
                    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT ETAT_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}).Texte(),
                              QStringLiteral("fr:%1").arg(code));
                    EXPECT_EQ(StatutAuRegistre(facture), LibelleStatut(code));
                    // Fetched again, it is not noted twice.
                    Page->Relever(true);
                    Attendre();
                    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ?"), {idEvenement}).Entier(), 1);
                }
}

// The answer lost and the search behind the uploads, a status kept with the
// send names the file the platform holds: the question says so and offers
// it; « Oui » takes it, nothing is sent again, and the status is placed.
TEST_F(PageEchanges, UnStatutGardeQuiNommeLeFichierTenuEstMontreEtAdopte) {
    Faux.TenirFactures();
    Faux.RetarderListe(true);
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    const QString numero = Numero(facture);
    Ouvrir().OuvrirFacture(facture);
    Faux.PerdreReponse(TkPerte::Erreur500);
    Cliquer("FEnvoyer");
    Attendre();
    ASSERT_EQ(Faux.Factures().size(), 1u);
    const QString tenu = QString::number(Faux.Factures().front().first);
    ASSERT_TRUE(EnvoiIncertain(Base(), flux));
    // The same fetch brings a status of another invoice, delivered: each is said.
    qint64 livree = 0;
    NoterEnvoi(Base(), Emis(livree), QStringLiteral("4711"));
    Faux.Serveur.Router("GET", Evenements, [tenu](const TkRequeteRecue&) {
        return TkReponseFausse(200, R"({"data":[{"id":3000,"invoice_id":4711,"status_code":"fr:200","created_at":"2026-06-15T08:40:00Z"},)"
                                    R"({"id":3001,"invoice_id":)" + tenu.toStdString() +
                                        R"(,"status_code":"fr:213","status_text":"Rejetée","created_at":"2026-06-15T08:45:00Z"}],"has_after":false})");
    });
    Page->Relever(true);
    Attendre();
    EXPECT_EQ(Page->Message(), QStringLiteral("1 statut nouveau relevé. 1 statut relevé porte sur un envoi à vérifier : il sera rangé sur "
                                              "son fichier dès que « Vérifier l'envoi » l'aura tranché."));
    ASSERT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = '3001'")).Entier(), 0);

    QStringList messages;
    PoserRepondeur([&](TkQuestion& Q) {
        messages << Q.Message;
        return Q.Oui == QStringLiteral("Oui");
    });
    const size_t recus = Recus().size();
    Cliquer("FEnvoyer");
    Attendre();
    PoserRepondeur({});
    ASSERT_EQ(messages.size(), 1);
    const QDateTime releve = QDateTime::fromString(QStringLiteral("2026-06-15T08:45:00Z"), Qt::ISODate).toLocalTime();
    EXPECT_TRUE(messages.first().contains(FormatTraduit(QStringLiteral("un statut relevé le %s à %s nomme le fichier %s"),
                                                        {FormaterDate(TkDate::DeQDate(releve.date())),
                                                         releve.time().toString(QStringLiteral("HH:mm")),
                                                         tenu})))
        << messages.first().toStdString();
    EXPECT_EQ(Recus().size(), recus) << "nothing sent again";
    EXPECT_EQ(IdPlateforme(flux), tenu);
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT ID_FLUX FROM STATUTS WHERE ID_EVENEMENT = '3001'")).Entier(), flux);
    EXPECT_EQ(StatutAuRegistre(facture), LibelleStatut(213));
    Faux.RetarderListe(false);
}

// A status kept with an uncertain send names a file that the check does not
// take (it finds the invoice's own under another id): it is not dropped but
// shown to check on the invoice, said when the send is settled, and the user
// notes it on the file or sets it aside.
TEST_F(PageEchanges, UnStatutGardeQuAucunFichierNeTientResteAVerifier) {
    Faux.TenirFactures();
    Ouvrir();
    for (const bool ceFichier : {true, false}) {
        SCOPED_TRACE(ceFichier ? "noté sur le fichier" : "écarté");
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        Page->OuvrirFacture(facture);
        Faux.PerdreReponse(TkPerte::Erreur500);
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_TRUE(EnvoiIncertain(Base(), flux));
        const std::string evenement = ceFichier ? "3101" : "3102";
        Faux.Serveur.Router("GET", Evenements, [evenement](const TkRequeteRecue&) {
            return TkReponseFausse(200, R"({"data":[{"id":)" + evenement +
                                            R"(,"invoice_id":9999,"status_code":"fr:213","status_text":"Rejetée","created_at":"2026-06-15T08:45:00Z"}],"has_after":false})");
        });
        Page->Relever(true);
        Attendre();
        // The check finds the invoice's own file and takes it.
        Page->OuvrirFacture(facture);
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_FALSE(IdPlateforme(flux).isEmpty());
        EXPECT_TRUE(Page->MessageErreur());
        EXPECT_TRUE(Page->Message().contains(QStringLiteral("pour un fichier qu'elle détenait pendant que l'envoi de celui-ci était à "
                                                            "vérifier")))
            << Page->Message().toStdString();
        EXPECT_EQ(StatutAuRegistre(facture),
                  QStringLiteral("À vérifier : %1 du %2").arg(LibelleStatut(213), FormaterDate(TkDate::DeQDate(Instant.date()))));
        QString titre;
        PoserRepondeur([&](TkQuestion& Q) {
            titre = Q.Titre;
            return ceFichier;
        });
        Page->OuvrirFacture(facture);
        Cliquer("FTrancher");
        PoserRepondeur({});
        EXPECT_EQ(titre, QStringLiteral("Ce statut est-il celui de ce fichier ?"));
        EXPECT_TRUE(W("FTrancher")->isHidden());
        EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ? AND ID_FLUX = ?"),
                                {QString::fromStdString(evenement), flux})
                      .Entier(),
                  ceFichier ? 1 : 0);
        EXPECT_EQ(StatutAuRegistre(facture), ceFichier ? LibelleStatut(213) : QStringLiteral("Remise"));
        // Fetched again, it does not come back.
        Page->Relever(true);
        Attendre();
        EXPECT_EQ(Page->Message(), QStringLiteral("Relève faite : rien de nouveau."));
    }
}

// ---------------------------------------------------------------- status fetch

TEST_F(PageEchanges, LaReleveRangeLesStatutsUneFoisEtLeRegistreLesMontre) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    NoterEnvoi(Base(), flux, QStringLiteral("4711"));
    Faux.Serveur.Repondre(
        "GET", Evenements,
        {200, R"({"data":[{"id":41,"invoice_id":4711,"status_code":"fr:205","created_at":"2026-06-10T09:30:00Z"},)"
              R"({"id":42,"invoice_id":4711,"status_code":"fr:212","created_at":"2026-06-12T10:00:00Z",)"
              R"("details":[{"reported_data":[{"type_code":"MEN","amount":"50.00","value_percent":"20"}]}]}],"has_after":false})"});
    const QString plateforme = QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE SOURCE = 'PLATEFORME'");
    Ouvrir();
    Page->Relever(true);
    EXPECT_EQ(Page->Message(), QStringLiteral("Relève des statuts chez SUPER PDP…"));
    EXPECT_EQ(W("FReleverRegistre")->Texte(), QStringLiteral("Relève en cours…"));
    // A fetch asked while one runs is ignored.
    Page->Relever(true);
    Attendre();
    EXPECT_EQ(Nombre("GET", Evenements), 1);
    EXPECT_EQ(Compter(plateforme), 2);
    EXPECT_EQ(Page->Message(), QStringLiteral("2 statuts nouveaux relevés."));
    EXPECT_EQ(Page->DerniereReleve(), QStringLiteral("statuts relevés à 10:30"));
    EXPECT_FALSE(Page->ReleveEchouee());
    auto* registre = W<TkListe>("FRegistre");
    ASSERT_EQ(registre->Nombre(), 1);
    EXPECT_EQ(registre->Rangee(0).Cellules.value(7), QStringLiteral("Encaissée en partie"));
    EXPECT_EQ(registre->Rangee(0).Couleurs.value(7), CouleurSucces);

    // The sample answer brings the same events again: nothing more is stored.
    Page->Relever(true);
    Attendre();
    EXPECT_EQ(Compter(plateforme), 2);
    EXPECT_EQ(Page->Message(), QStringLiteral("Relève faite : rien de nouveau."));
    Page->Signaler(QString(), false);
    Page->Relever(false);
    Attendre();
    EXPECT_EQ(Page->Message(), QString());
}

TEST_F(PageEchanges, UneReleveEnEchecLeDitEnRouge) {
    const struct {
        const char* Nom;
        bool Manuelle;
    } cas[] = {{"manuelle", true}, {"silencieuse", false}};
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Page->Signaler(QString(), false);
        Faux.Panne("GET", Evenements, TkPanne::Erreur500);
        Page->Relever(c.Manuelle);
        Attendre();
        EXPECT_EQ(Page->DerniereReleve(), QStringLiteral("relève en échec à 10:30"));
        EXPECT_TRUE(Page->ReleveEchouee());
        EXPECT_TRUE(JournalDuJour().contains(QStringLiteral("Relève des statuts en échec : ")));
        if (c.Manuelle) {
            EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("La relève des statuts n'a pas pu se faire : "))) << Page->Message().toStdString();
            EXPECT_TRUE(Page->MessageErreur());
        } else {
            EXPECT_EQ(Page->Message(), QString());
            // The header's fetch line, between the last button and "Relever les statuts", in red.
            QCoreApplication::processEvents();
            const QImage image = Page->grab().toImage();
            const qreal r = image.devicePixelRatio();
            const QRect zone(QPoint(int((W("FNouvelAcompte")->geometry().right() + 1) * r), int(W("FReleverRegistre")->geometry().top() * r)),
                             QPoint(int(W("FReleverRegistre")->geometry().left() * r) - 1, int(W("FReleverRegistre")->geometry().bottom() * r)));
            bool rouge = false;
            for (int y = zone.top(); y <= zone.bottom() && !rouge; ++y)
                for (int x = zone.left(); x <= zone.right() && !rouge; ++x)
                    rouge = CouleursProches(image.pixelColor(x, y), CouleurErreur, 12);
            EXPECT_TRUE(rouge);
        }
    }
}

// The events fetched while the company changed, or while its settings were
// saved, are not stored and leave the cursor where it was.
TEST_F(PageEchanges, UneReleveNeRangeRienSiLEntrepriseOuSesReglagesOntChange) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    NoterEnvoi(Base(), flux, QStringLiteral("4711"));
    const int premiere = NumerosEntreprises().first();
    const auto porte = Retenir(
        "GET", Evenements,
        {200, R"({"data":[{"id":41,"invoice_id":4711,"status_code":"fr:205","created_at":"2026-06-10T09:30:00Z"}],"has_after":false})"});
    const struct {
        const char* Nom;
        bool AutreEntreprise;
    } cas[] = {{"autre entreprise", true}, {"réglages enregistrés", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        *porte = false;
        Ouvrir();
        Page->Relever(true);
        ASSERT_TRUE(Page->ReleveEnCours());
        if (c.AutreEntreprise) {
            // Another company whose sent file the platform knows by the same
            // id, its settings at the same row version.
            NouvelleEntreprise();
            qint64 autre = 0;
            NoterEnvoi(Base(), Emis(autre), QStringLiteral("4711"));
        } else {
            TkReglagesPlateforme r = LireReglagesPlateforme(Base());
            EnregistrerReglagesPlateforme(Base(), r);
        }
        const qint64 repere = LireReglagesPlateforme(Base()).DernierEvenement;
        *porte = true;
        Attendre();
        EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM STATUTS")), 0);
        EXPECT_EQ(LireReglagesPlateforme(Base()).DernierEvenement, repere);
        if (c.AutreEntreprise) {
            EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(premiere));
            OuvrirEntreprise();
            EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM STATUTS")), 0);
            EXPECT_EQ(LireReglagesPlateforme(Base()).DernierEvenement, 0);
        }
        Page.reset();
    }
}

TEST_F(PageEchanges, AuDepotALaMainLaReleveDitQueLesStatutsSeNotentALaMain) {
    Regler(QStringLiteral("MANUEL"));
    Ouvrir().Relever(true);
    EXPECT_EQ(Page->Message(), QStringLiteral("Dépôt à la main : les statuts se notent à la main, sur chaque facture."));
    EXPECT_FALSE(Page->ReleveEnCours());
    EXPECT_TRUE(Faux.Appels().empty());
}

// ---------------------------------------------------------------- control at the platform

TEST_F(PageEchanges, LeControleChezLaPlateformeMontreSonVerdict) {
    TkFactureSaisie f = Brouillon();
    const qint64 id = EnregistrerFacture(Base(), f);
    const struct {
        const char* Nom;
        bool Valide;
    } cas[] = {{"acceptée", true}, {"règles en échec", false}};
    Ouvrir().OuvrirFacture(id);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // The sample answer reports failures.
        if (c.Valide) Faux.Serveur.Repondre("POST", Rapports, {200, R"({"data":[{"is_valid":true}]})"});
        Cliquer("FControlerPdp");
        EXPECT_EQ(Page->Message(), QStringLiteral("Contrôle chez SUPER PDP…"));
        Attendre();
        auto* avis = W<TkAvis>("FAvis");
        EXPECT_FALSE(avis->isHidden());
        if (c.Valide) {
            EXPECT_EQ(avis->Genre(), TkGenreAvis::avSucces);
            EXPECT_EQ(avis->Titre(), QStringLiteral("SUPER PDP accepte la facture"));
            EXPECT_EQ(avis->Lignes(), QStringList{QStringLiteral("Aucune règle en échec : elle peut partir.")});
            EXPECT_EQ(Page->Message(), QStringLiteral("Contrôlée chez SUPER PDP : rien ne bloque."));
            EXPECT_FALSE(Page->MessageErreur());
        } else {
            EXPECT_EQ(avis->Genre(), TkGenreAvis::avErreur);
            EXPECT_EQ(avis->Titre(), QStringLiteral("Les règles en échec chez SUPER PDP"));
            ASSERT_FALSE(avis->Lignes().isEmpty());
            EXPECT_TRUE(avis->Lignes().join(QLatin1Char('|')).contains(QStringLiteral("BR-FR-12"))) << avis->Lignes().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(Page->Message(), Format(QStringLiteral("Contrôlée chez SUPER PDP : %d règles en échec."),
                                              {static_cast<int>(avis->Lignes().size())}));
            EXPECT_TRUE(Page->MessageErreur());
        }
    }
    // An edit withdraws the platform's verdict on the draft as it stood, from the notice and from the message line.
    ::Taper(Page->Lignes()[0]->Quantite, QStringLiteral("2"));
    EXPECT_TRUE(W<TkAvis>("FAvis")->isHidden());
    EXPECT_EQ(Page->Message(), QString());
    // The draft's CII went to the platform, and nothing was sent for good.
    ASSERT_EQ(Nombre("POST", Rapports), 2);
    EXPECT_EQ(Nombre("POST", Factures), 0);
    EXPECT_FALSE(Page->Facture().EstValidee());
}

TEST_F(PageEchanges, UnePlateformeQuiNeControlePasNeFaitRien) {
    TkFactureSaisie f = Brouillon();
    const qint64 id = EnregistrerFacture(Base(), f);
    Regler(QStringLiteral("AFNOR"));
    Ouvrir().OuvrirFacture(id);
    EXPECT_TRUE(W("FControlerPdp")->isHidden());
    Page->Signaler(QStringLiteral("avant"), false);
    Page->SurControlerPdp();
    EXPECT_FALSE(Page->ControleEnCours());
    EXPECT_EQ(Page->Message(), QStringLiteral("avant"));
    EXPECT_TRUE(Faux.Appels().empty());
}

// ---------------------------------------------------------------- payments

// 250,00 € including VAT: 195,00 € at 20 % and 55,00 € at 10 %.
TEST_F(PageEchanges, UnEncaissementDeclareAnnonceLeResteEtPartReparti) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture, {{162.5, 20}, {50, 10}});
    NoterEnvoi(Base(), flux, QStringLiteral("9100"));
    const QString numero = Numero(facture);
    const QString ecritures = QStringLiteral("SELECT (SELECT COUNT(*) FROM STATUTS) + (SELECT COUNT(*) FROM ENCAISSEMENTS)");
    const qint64 avant = Compter(ecritures);
    QList<TkQuestion> questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q;
        if (Q.Sorte == TkSorteQuestion::sqSaisirTextes) Q.Valeurs[0] = QStringLiteral("100");
        return true;
    });
    Ouvrir().OuvrirFacture(facture);
    Cliquer("FEncaisser");
    EXPECT_EQ(Page->Message(), QStringLiteral("Déclaration de l'encaissement à SUPER PDP…"));
    Attendre();

    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0].Titre, QStringLiteral("Déclarer un encaissement"));
    EXPECT_EQ(questions[0].Message, FormatTraduit(QStringLiteral("Le paiement reçu pour la facture %s. Il reste %s à encaisser."),
                                                  {numero, FormaterMontant(TkMontant::DeEntier(250))}));
    EXPECT_EQ(questions[0].Valeurs, QStringList({QStringLiteral("250,00"), QStringLiteral("15/06/2026")}));
    EXPECT_TRUE(questions[1].Message.endsWith(
        FormatTraduit(QStringLiteral("Il restera %s à encaisser sur la facture %s. L'encaissement est déclaré à SUPER PDP."),
                      {FormaterMontant(TkMontant::DeEntier(150)), numero})))
        << questions[1].Message.toStdString();
    EXPECT_FALSE(questions[1].Danger);

    // One payment per VAT rate, in proportion.
    std::map<double, double> parts;
    for (const TkRequeteRecue& q : Faux.Appels())
        if (q.Methode == "POST" && q.Chemin == Evenements) {
            const std::optional<TkJson> j = EssayerLireJson(QByteArray::fromStdString(q.Corps));
            ASSERT_TRUE(j);
            EXPECT_EQ(j->value("invoice_id", 0), 9100);
            for (const TkJson& p : (*j)["details"][0]["reported_data"]) {
                const auto nombre = [](const TkJson& v) { return v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>(); };
                parts[nombre(p["value_percent"])] = nombre(p["amount"]);
            }
        }
    EXPECT_EQ(parts, (std::map<double, double>{{10, 22}, {20, 78}}));
    EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("Encaissement déclaré : "))) << Page->Message().toStdString();
    EXPECT_FALSE(Page->MessageErreur());
    EXPECT_EQ(Compter(ecritures), avant) << "the payment comes back through the fetch";
    EXPECT_TRUE(EncaissementIncertain(Base(), flux).isEmpty()) << "answered: nothing to ask next time";
    EXPECT_GE(Nombre("GET", Evenements), 1) << "a silent fetch follows";
}

// A payment whose answer was lost may be at the platform: it is said at
// every start until the platform's « Encaissée » status for it comes with a
// fetch. A status of another amount is another payment's and settles nothing.
TEST_F(PageEchanges, UnEncaissementSansReponseSeLeveParLeStatutEncaissee) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    NoterEnvoi(Base(), flux, QStringLiteral("9100"));
    const QString numero = Numero(facture);
    Faux.Serveur.Repondre("POST", Evenements, {500, R"({"message":"panne"})"});
    Faux.Serveur.Repondre("GET", Evenements, {200, R"({"data":[],"has_after":false})"});
    PoserRepondeur([](TkQuestion& Q) {
        if (Q.Sorte == TkSorteQuestion::sqSaisirTextes) Q.Valeurs[0] = QStringLiteral("70");
        return true;
    });
    Ouvrir().OuvrirFacture(facture);
    Cliquer("FEncaisser");
    Attendre();
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("La réponse de SUPER PDP s'est perdue ("))) << Page->Message().toStdString();
    EXPECT_EQ(FacturesAEncaissementIncertain(Base()), QStringList{numero});

    const QString ligne = Format(QStringLiteral("L'encaissement déclaré sur la facture %s est parti à SUPER PDP sans réponse"), {numero});
    const auto ditAuDemarrage = [&] {
        Page.reset();
        Ouvrir();
        Attendre();
        return Page->Message().contains(ligne);
    };
    EXPECT_TRUE(ditAuDemarrage()) << Page->Message().toStdString();
    const auto encaissee = [](int AId, const char* AMontant) {
        return Format(QStringLiteral(R"({"id":%d,"invoice_id":9100,"status_code":"fr:212","created_at":"2026-06-15T09:00:00Z",)"
                                     R"("details":[{"reported_data":[{"type_code":"MEN","amount":"%s","value_percent":"20"}]}]})"),
                      {AId, QString::fromLatin1(AMontant)})
            .toStdString();
    };
    const struct {
        std::string Evenements;
        bool Leve;
    } releves[] = {{encaissee(41, "50.00"), false}, {encaissee(41, "50.00") + "," + encaissee(42, "70.00"), true}};
    for (const auto& r : releves) {
        SCOPED_TRACE(r.Evenements);
        Faux.Serveur.Repondre("GET", Evenements, {200, R"({"data":[)" + r.Evenements + R"(],"has_after":false})"});
        Page->Relever(true);
        Attendre();
        EXPECT_EQ(FacturesAEncaissementIncertain(Base()).isEmpty(), r.Leve);
        EXPECT_EQ(ditAuDemarrage(), !r.Leve) << Page->Message().toStdString();
    }
    // All is collected: nothing more to declare.
    Page->OuvrirFacture(facture);
    EXPECT_TRUE(W("FEncaisser")->isHidden());
    EXPECT_EQ(Nombre("POST", Evenements), 1);
}

// A payment cut off by the closing, then the invoice noted paid by hand:
// nothing is left to collect, yet « Déclarer un encaissement… », which the
// start-up line names, stays to settle it; its question declares nothing
// more, and the line is gone at the next start.
TEST_F(PageEchanges, UnEncaissementSansReponseSeLeveQuandToutEstEncaisse) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    NoterEnvoi(Base(), flux, QStringLiteral("9100"));
    const QString numero = Numero(facture);
    NoterEncaissementIncertain(Base(), flux, QStringLiteral("120,00 à 20 %"), TkMontant::DeEntier(120));
    NoterStatut(Base(), flux, 212, QString(), TkMontant::DeEntier(120), true);
    QList<TkQuestion> questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q;
        return false;  // « Il n'y est pas »
    });
    Ouvrir();
    EXPECT_TRUE(Page->Message().contains(numero)) << Page->Message().toStdString();
    Page->OuvrirFacture(facture);
    EXPECT_EQ(Page->Reste(), TkMontant());
    Cliquer("FEncaisser");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].Titre, QStringLiteral("Déjà reçu par SUPER PDP ?"));
    EXPECT_EQ(Page->Message(), Format(QStringLiteral("Rien ne reste à encaisser sur la facture %s : aucun encaissement n'est à déclarer."),
                                      {numero}));
    EXPECT_TRUE(FacturesAEncaissementIncertain(Base()).isEmpty());
    EXPECT_TRUE(W("FEncaisser")->isHidden());
    Attendre();
    EXPECT_EQ(Nombre("POST", Evenements), 0);
    Page.reset();
    Ouvrir();
    EXPECT_FALSE(Page->Message().contains(numero)) << Page->Message().toStdString();
}

// A payment whose stored amount does not read (the base edited by hand):
// what is left to collect is not computed from it (« 12abc » is not 0,12 €):
// the invoice's card says which value does not read, no payment is offered,
// and one asked is refused, nothing written.
TEST_F(PageEchanges, UnEncaissementIllisibleNeDonneAucunReste) {
    TkClient p = ParticulierExemple();
    const qint64 particulier = EnregistrerClient(Base(), p);
    const QString chemin = Base().Chemin();
    const struct {
        const char* Stockee;
        const char* Dite;
    } valeurs[] = {{"'12abc'", "montant « 12abc »"},
                   {"''", "montant vide"},
                   {"1.5", "montant « 1.5 »"},
                   {"20000000000000000", "montant 20000000000000000 centimes"}};
    for (const bool vente : {true, false}) {
        for (const auto& v : valeurs) {
            SCOPED_TRACE(std::string(vente ? "vente, " : "facture remise, ") + v.Stockee);
            // 60 € of 120 € paid: a sale's payment noted here, an invoice's brought by the platform.
            qint64 facture = 0;
            QString table;
            if (vente) {
                TkFactureSaisie f = Brouillon({{100, 20}}, particulier);
                ValiderFacture(Base(), f);
                facture = f.Id;
                NoterEncaissement(Base(), facture, TkMontant::DeEntier(60), Juin(14), QString());
                table = QStringLiteral("UPDATE ENCAISSEMENTS SET MONTANT = %1 WHERE ID_FACTURE = %2");
            } else {
                const qint64 flux = Emis(facture);
                const QString id = QStringLiteral("77%1").arg(flux);
                NoterEnvoi(Base(), flux, id);
                TkEvenementPlateforme e;
                e.Id = QStringLiteral("paye-") + id;
                e.IdFacture = id;
                e.Code = QStringLiteral("fr:212");
                e.Date = Juin(14);
                e.Montant = TkMontant::DeEntier(60);
                const TkReglagesPlateforme r = LireReglagesPlateforme(Base());
                ASSERT_EQ(EnregistrerEvenements(Base(), {e}, r.DernierEvenement, r.VersionLigne), 1);
                table = QStringLiteral("UPDATE STATUTS SET MONTANT = %1 WHERE CODE = 212 AND ID_FLUX = (SELECT MAX(ID) FROM FLUX WHERE "
                                       "ID_FACTURE = %2)");
            }
            const QString numero = Numero(facture);
            Page.reset();
            FermerEntreprise();
            ASSERT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
            Falsifier(chemin, table.arg(QLatin1String(v.Stockee)).arg(facture));
            OuvrirEntreprise();
            ASSERT_TRUE(BaseOuverte());
            const QString ecritures = QStringLiteral("SELECT (SELECT COUNT(*) FROM STATUTS) + (SELECT COUNT(*) FROM ENCAISSEMENTS)");
            const qint64 avant = Compter(ecritures);

            const QString phrase =
                QStringLiteral("Un encaissement de la facture %1 porte au registre une valeur qu'Orv Ledra ne lit pas (%2) : ce qui reste "
                               "à encaisser ne se calcule pas sans lui, et aucun autre encaissement ne s'y ajoute. Reprenez une copie de "
                               "sûreté d'avant ce changement.")
                    .arg(numero, QString::fromUtf8(v.Dite));
            Ouvrir().OuvrirFacture(facture);
            EXPECT_TRUE(W<TkValeur>(vente ? "FInfoEReporting" : "FInfoFichier")->Texte().contains(phrase))
                << W<TkValeur>(vente ? "FInfoEReporting" : "FInfoFichier")->Texte().toStdString();
            EXPECT_TRUE(W(vente ? "FNoterEncaissement" : "FEncaisser")->isHidden());
            // Asked anyway: 100 € where 60 € are left is refused, as is any amount.
            try {
                if (vente) {
                    NoterEncaissement(Base(), facture, TkMontant::DeEntier(100), Juin(15), QString());
                } else {
                    QString idPlateforme;
                    PreparerEncaissement(Base(), ListerFlux(Base(), facture).last().Id, TkMontant::DeEntier(100), Juin(15), idPlateforme);
                }
                ADD_FAILURE() << "accepted";
            } catch (const EkBase& e) {
                EXPECT_EQ(e.Message(), phrase);
            }
            EXPECT_EQ(Compter(ecritures), avant);
            Page.reset();
        }
    }
    EXPECT_TRUE(Faux.Appels().empty());
}

TEST_F(PageEchanges, LEncaissementDUneVenteSeNoteSurLaFacture) {
    TkClient p = ParticulierExemple();
    p.Adresse1 = QStringLiteral("8 rue Haute");
    const qint64 particulier = EnregistrerClient(Base(), p);
    TkFactureSaisie f = Brouillon({{100, 20}}, particulier);
    ValiderFacture(Base(), f);
    const QString ligne = QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS");

    const struct {
        const char* Montant;
        const char* Date;
        QString Message;  // empty: noted
    } cas[] = {
        {"abc", "15/06/2026", QStringLiteral("Le montant encaissé n'est pas un nombre.")},
        {"50", "32/13/2026", QStringLiteral("La date du paiement ne se lit pas : écrivez-la jj/mm/aaaa.")},
        {"500", "15/06/2026", QStringLiteral("*")},
        {"50", "14/06/2026", QString()},
    };
    Ouvrir().OuvrirFacture(f.Id);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Montant);
        PoserRepondeur([&](TkQuestion& Q) {
            EXPECT_EQ(Q.Titre, QStringLiteral("Noter un encaissement"));
            EXPECT_EQ(Q.Valeurs.value(0), QStringLiteral("120,00"));
            Q.Valeurs = {QLatin1String(c.Montant), QLatin1String(c.Date)};
            return true;
        });
        Cliquer("FNoterEncaissement");
        if (c.Message.isEmpty()) {
            EXPECT_EQ(Page->Message(), FormatTraduit(QStringLiteral("%s encaissés le 14/06/2026, notés sur la facture %s."),
                                                     {FormaterMontant(TkMontant::DeEntier(50)), f.Numero}));
            EXPECT_FALSE(Page->MessageErreur());
            EXPECT_GT(Compter(ligne), 0);
            EXPECT_EQ(ResteAEncaisserFacture(Base(), f.Id), TkMontant::DeEntier(70));
        } else {
            if (c.Message != QLatin1String("*")) {
                EXPECT_EQ(Page->Message(), c.Message);
            }
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_EQ(Compter(ligne), 0);
        }
    }
    EXPECT_TRUE(Faux.Appels().empty());
}

// ---- words from the platform in the question on a held file

// A held file whose listing entry carries marks that turn the text around,
// controls and a name of a million characters: the question reads in order,
// its moment as a date, its name cut.
TEST_F(PageEchanges, LeFichierTenuSeDitDansLOrdreQuelQueSoitSonNom) {
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    Faux.TenirFactures();
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    const QString numero = Numero(facture);
    const std::string liste = R"({"data":[{"id":5001,"external_id":")" + numero.toStdString() +
                              R"(","created_at":"\u202e2025-03-20T09:00:00Z","file_name":"\u202eF2026-0001\u2066\u0007\n)" +
                              std::string(1000000, 'x') + R"("}]})";
    Faux.Serveur.Router("GET", Factures, [liste](const TkRequeteRecue&) { return TkReponseFausse(200, liste); });
    Ouvrir().OuvrirFacture(facture);
    Faux.PerdreReponse(TkPerte::Erreur500);
    Cliquer("FEnvoyer");
    Attendre();
    ASSERT_TRUE(EnvoiIncertain(Base(), flux));

    QList<TkQuestion> questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q;
        Q.Aucune = true;
        return false;
    });
    Cliquer("FEnvoyer");
    Attendre();
    PoserRepondeur({});
    ASSERT_EQ(questions.size(), 1);
    const TkQuestion& q = questions.first();
    for (const QString& texte : {q.Titre, q.Message})
        for (QChar c : texte)
            EXPECT_FALSE((c.unicode() >= 0x202A && c.unicode() <= 0x202E) || (c.unicode() >= 0x2066 && c.unicode() <= 0x2069) ||
                         (c.unicode() < 32 && c != QLatin1Char('\n')))
                << std::hex << int(c.unicode());
    const QString nom = QStringLiteral("F2026-0001 ") + QString(68, QLatin1Char('x')) + QChar(0x2026);
    EXPECT_TRUE(q.Message.startsWith(FormatTraduit(QStringLiteral("SUPER PDP détient sous le numéro %s un fichier (identifiant 5001, "
                                                                  "enregistré le 20/03/2025 à 10:00, nommé « %s ») sans en dire assez"),
                                                   {numero, nom})))
        << q.Message.toStdString();
    EXPECT_TRUE(q.Message.contains(QStringLiteral("\n\nOui : ce fichier devient celui de la facture, et ses statuts lui reviennent.")))
        << q.Message.toStdString();
    EXPECT_LT(q.Message.size(), 1000);
    if (tz.isNull()) qunsetenv("TZ");
    else qputenv("TZ", tz);
    tzset();
}

}  // namespace
