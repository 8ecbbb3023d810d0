#pragma once
// The ground of the invoices page's exchanges with the platform, against the
// local fake SUPER PDP: the company of the examples with its client, linked
// to it, and what the tests ask of the platform and of the page.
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

// Short enough for a silent platform to fail fast, roomy for a local answer.
inline constexpr int ReponseMs = 2000;

inline QString JournalDuJour() {
    return QString::fromUtf8(LireOctets(DossierJournal() + QLatin1Char('/') +
                                        MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
}

inline const char* const Factures = "/v1.beta/invoices";
inline const char* const Evenements = "/v1.beta/invoice_events";
inline const char* const Rapports = "/v1.beta/validation_reports";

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
    // The company sends to the fake AFNOR platform when one is given, to SUPER PDP's otherwise, which holds a file
    // under each number it took (refusing a second one, or taking it; naming the holder in its refusal or not) and
    // describes the files it lists or not.
    void ReglerTenantLesNumeros(TkFauxAfnor* AAfnor, bool ADecrit, bool ARefuse, bool ANomme) {
        if (AAfnor) {
            ReglerAfnor(*AAfnor);
            AAfnor->DonnerEmpreintes(ADecrit);
            AAfnor->RefuserDoublons(ARefuse, ANomme);
        } else {
            Regler(QStringLiteral("SUPERPDP"));
            Faux.TenirFactures(ARefuse, ANomme);
            Faux.DecrireFactures(ADecrit);
        }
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
