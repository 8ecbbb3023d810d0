#pragma once
// A platform of the AFNOR e-invoicing API on a local HTTPS fake server, its
// certificate made at test time: the flow service under "/afnor-flow" (the
// search in pages with cursors, the upload checking its two parts and the
// SHA-256 of the file, the documents of the flows), the directory service
// under "/afnor-directory" (health check, directory lines) and the OAuth2
// token service, whose bearer check guards both.
#include <QString>

#include <mutex>
#include <string>
#include <vector>

#include "FauxJetons.h"
#include "FauxServeur.h"

class TkFauxAfnor {
public:
    TkFauxAfnor();

    QString UrlFlux() const { return Serveur.Url("/afnor-flow"); }
    QString UrlAnnuaire() const { return Serveur.Url("/afnor-directory"); }
    QString UrlJeton() const { return Jetons.UrlJeton(); }

    // The flows the search gives, in pages of ATaille; a page's "nextCursor"
    // leads to the next one. The fake starts with the flows of Scenario().
    void PoserFlux(std::vector<std::string> AObjetsJson, int ATaille = 100);
    // The answer to the document of a flow (GET …/v1/flows/<id>).
    void PoserDocument(const std::string& AIdFlux, const TkReponseFausse& AReponse);
    // The requests received on the two services, token requests left out.
    std::vector<TkRequeteRecue> Appels() const;
    // The files accepted by the upload, in order.
    std::vector<TkPartieRecue> Deposes() const;
    // The next upload keeps the file and loses its answer.
    void PerdreReponse(TkPerte APerte);
    // The trackingId of each file kept, in order (flux-1, flux-2...).
    std::vector<std::string> Suivis() const { std::lock_guard v(FVerrou); return FSuivis; }
    // An upload whose trackingId is already held is refused with 409 and,
    // with ANommer, the flowId of the flow that holds it.
    void RefuserDoublons(bool ARefuser = true, bool ANommer = true) {
        std::lock_guard v(FVerrou);
        FRefuserDoublons = ARefuser;
        FNommerTenant = ANommer;
    }
    // The search by trackingId gives (or not) each flow's declared sha256.
    void DonnerEmpreintes(bool ADonner) { std::lock_guard v(FVerrou); FEmpreintes = ADonner; }
    // With ARetard the search by trackingId lags behind the uploads: it gives
    // none of the files kept from now on until it is called with false.
    void RetarderRecherche(bool ARetard) {
        std::lock_guard v(FVerrou);
        FVus = ARetard ? FSuivis.size() : static_cast<std::size_t>(-1);
    }

    // A lifecycle message (CDAR) with one referenced document, prefixed names.
    static std::string CycleUnDocument();
    // The same with three referenced documents, the second without a code,
    // in the default namespace.
    static std::string CycleTroisDocuments();

    TkFauxServeur Serveur{true};
    TkFauxJetons Jetons{Serveur, "/afnor-token/oauth2/token"};

private:
    TkReponseFausse Rechercher(const TkRequeteRecue& ARequete);
    TkReponseFausse Deposer(const TkRequeteRecue& ARequete);
    mutable std::mutex FVerrou;
    std::vector<std::string> FFlux;
    int FTaille = 100;
    std::vector<TkPartieRecue> FDeposes;
    std::vector<std::string> FSuivis;  // trackingId of each file kept
    std::vector<TkPerte> FPertes;
    bool FRefuserDoublons = false;
    bool FNommerTenant = true;
    bool FEmpreintes = true;
    std::size_t FVus = static_cast<std::size_t>(-1);  // the files kept that the search gives
};
