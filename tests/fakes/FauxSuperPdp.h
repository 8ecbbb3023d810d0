#pragma once
// The SUPER PDP service on a local fake server: its OAuth2 token address,
// the bearer check of its API, every route the client uses with a plausible
// answer, and failure scripts that can be put on any route.
#include <QString>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "FauxJetons.h"
#include "FauxServeur.h"

enum class TkPanne {
    Erreur500,       // 500 with "message" and "errorCode"
    Introuvable404,  // 404 without body
    SansContenu204,  // 204, nothing at all
    PageHtml,        // 200 with an HTML page
    TableauJson,     // 200 with a JSON array
    PasJson,         // 200 with text that is not JSON
};

class TkFauxSuperPdp {
public:
    TkFauxSuperPdp();

    QString Racine() const { return Serveur.Racine(); }
    // The next answer of the route is the failure.
    void Panne(const std::string& AMethode, const std::string& AChemin, TkPanne APanne);
    // The requests received on the API, token requests left out.
    std::vector<TkRequeteRecue> Appels() const;

    // From now on the uploads are kept with their file: each gets an id from
    // 5001 on under its external_id, and the invoices listing filtered by
    // external_id gives them back with what the file says of itself (issue
    // date, totals, buyer). With ARefuserDoublons an external_id already held
    // is refused with 409 and, with ANommerTenant, the id of the invoice that
    // holds it.
    void TenirFactures(bool ARefuserDoublons = false, bool ANommerTenant = true);
    // The invoices kept so far are forgotten (their ids are not given again).
    void OublierFactures();
    // The listing gives (or not) what each file says of itself; without it,
    // only the id and the external_id.
    void DecrireFactures(bool ADecrire) { std::lock_guard v(FVerrou); FDecrire = ADecrire; }
    // With ARetard the listing lags behind the uploads: it gives none of the
    // invoices kept from now on until it is called with false.
    void RetarderListe(bool ARetard) {
        std::lock_guard v(FVerrou);
        FVues = ARetard ? FFactures.size() : static_cast<std::size_t>(-1);
    }
    // The next upload keeps the invoice and loses its answer.
    void PerdreReponse(TkPerte APerte);
    // The kept uploads answer ADelaiMs late (0: at once).
    void RetarderDepots(int ADelaiMs);
    // The invoices kept: id and external_id.
    std::vector<std::pair<long long, std::string>> Factures() const;
    // The file kept under the id, empty when none.
    std::string Fichier(long long AId) const;

    TkFauxServeur Serveur;
    TkFauxJetons Jetons{Serveur};

private:
    TkReponseFausse Deposer(const TkRequeteRecue& ARequete);
    TkReponseFausse Lister(const TkRequeteRecue& ARequete);
    mutable std::mutex FVerrou;
    std::vector<std::pair<long long, std::string>> FFactures;
    std::vector<std::string> FFichiers;  // the bytes of each invoice kept
    std::vector<TkPerte> FPertes;
    long long FProchainId = 5001;
    bool FRefuserDoublons = false;
    bool FNommerTenant = true;
    int FDelaiDepotsMs = 0;
    bool FDecrire = true;
    std::size_t FVues = static_cast<std::size_t>(-1);  // the invoices kept that the listing gives
};
