/*
 * Plays an invoicing platform's HTTP API on the fake server, with bearer tokens required under
 * "/v1.beta/". The constructor gives each route a fixed answer or one built from the posted
 * elements, and Panne queues a fault ahead of them. TenirFactures swaps the invoice routes for
 * ones that store deposits and list them by external_id. FFactures and FFichiers then grow
 * together, one entry each per deposit, under FVerrou.
 */
#include "FauxSuperPdp.h"

#include <algorithm>

#include "Hote.Json.h"
#include "Orv.FE.Lecture.h"

namespace {

// One {"id": n} per element of the posted "data", from APremier on.
TkReponseFausse IdsParElement(const TkRequeteRecue& ARequete, int APremier) {
    // The pointer data leads into j, so j has to live as long as it is read. With APremier at 100,
    // two elements give {"data":[{"id":100},{"id":101}]}, and the numbering starts again at each
    // request. A body that does not parse, or whose "data" is missing or not an array, gets a 400.
    const std::optional<TkJson> j = EssayerLireJson(QByteArray::fromStdString(ARequete.Corps));
    const TkJson* data = j ? JsonMembre(*j, "data") : nullptr;
    if (!data || !data->is_array()) return {400, R"({"message":"data attendu","errorCode":"bad_request"})"};
    std::string r = R"({"data":[)";
    for (std::size_t i = 0; i < data->size(); ++i)
        r += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(APremier + static_cast<int>(i)) + "}";
    return {201, r + "]}"};
}

// What the listing says of an invoice it holds, read from its file: the
// issue date, the totals and the buyer's identifier; nothing when the file
// does not read.
std::string CeQueDitLeFichier(const std::string& AFichier) {
    // The text returned begins with a comma, because Lister appends it inside an object already
    // begun. Amounts are written as strings with two decimals, so 100 becomes "100.00".
    TkFacture f;
    try {
        LireFactureFe(QByteArray::fromStdString(AFichier), f);
    } catch (const Exception&) {
        return std::string();
    }
    const auto texte = [](const QString& ATexte) { return TkEcrivainJson::Chaine(ATexte).toStdString(); };
    const auto montant = [](TkMontant AMontant) { return QString::number(AMontant.VersDouble(), 'f', 2).toStdString(); };
    return R"(,"issue_date":)" + texte(f.DateEmission.EnTexteIso()) + R"(,"total":{"tax_exclusive_amount":")" + montant(f.TotalHt) +
           R"(","tax_amount":")" + montant(f.TotalTva) + R"("},"buyer":{"company_id":)" + texte(f.Acheteur.IdentifiantLegal.Valeur) + "}";
}

}  // namespace

TkFauxSuperPdp::TkFauxSuperPdp() {
    Jetons.ProtegerApi("/v1.beta/");
    const auto fixe = [this](const char* AMethode, const char* AChemin, int AStatut, std::string ACorps,
                             std::string AType = "application/json") {
        // The handler copies the status, body and type, since it is called long after the
        // constructor's arguments are gone.
        Serveur.Router(AMethode, AChemin, [=](const TkRequeteRecue&) { return TkReponseFausse(AStatut, ACorps, AType); });
    };
    fixe("GET", "/v1.beta/companies/me", 200, R"({"id":7,"formal_name":"Atelier Orv","number":"732829320","env":"sandbox"})");
    // Mixes usable failures with awkward ones: an empty message, a failure with no message, a bare
    // string among the subreports, and a line break and outer blanks inside texts.
    fixe("POST", "/v1.beta/validation_reports", 200,
         R"({"data":[{"is_valid":false,"error":" Fichier incomplet ","subreports":[{"failures":[{"message":"BR-01 \r\nmanque"},{"message":""},{"code":"x"}]},"rien",{"failures":[{"message":"BR-FR-12"}]}]}]})");
    fixe("POST", "/v1.beta/invoices", 201, R"({"id":4711,"external_id":"F-1"})");
    // The two events use different time zone forms, and the second has amounts under "amount" or
    // "net_amount" and a type code in both cases. "has_after" stays true however often the route
    // is asked.
    fixe("GET", "/v1.beta/invoice_events", 200,
         R"({"data":[{"id":41,"invoice_id":4711,"status_code":"fr:205","status_text":"Approuvée","created_at":"2026-03-02T09:30:00Z"},)"
         R"({"id":42,"invoice_id":4711,"status_code":"fr:212","status_text":"Encaissée","data":{"reason":" payée "},"created_at":"2026-03-03T10:00:00+01:00",)"
         R"("details":[{"reported_data":[{"type_code":"men","amount":"100.00","value_percent":"20"},{"type_code":"MEN","net_amount":"50.5","value_percent":"5.5"},{"type_code":"MPA","amount":"9"}]}]}],"has_after":true})");
    fixe("POST", "/v1.beta/invoice_events", 201, R"({"id":88})");
    // Holds an active entry, an inactive one without a company, and one without an identifier.
    fixe("GET", "/v1.beta/french_directory/entries", 200,
         R"({"data":[{"identifier":"0225:123456789_42","is_active":true,"company":{"formal_name":"Client SA"}},{"identifier":"123456789","is_active":false},{"is_active":true}]})");
    fixe("PATCH", "/v1.beta/companies", 200, R"({"id":7})");
    // Each of the four routes numbers from its own hundred, so an id tells which route gave it as
    // long as a request has at most 100 elements.
    Serveur.Router("POST", "/v1.beta/b2c_transactions", [](const TkRequeteRecue& R) { return IdsParElement(R, 100); });
    Serveur.Router("POST", "/v1.beta/b2c_payments", [](const TkRequeteRecue& R) { return IdsParElement(R, 200); });
    Serveur.Router("POST", "/v1.beta/b2bint_invoices", [](const TkRequeteRecue& R) { return IdsParElement(R, 300); });
    Serveur.Router("POST", "/v1.beta/b2bint_payments", [](const TkRequeteRecue& R) { return IdsParElement(R, 400); });
    fixe("GET", "/v1.beta/ereportings/preview", 200, "<?xml version=\"1.0\"?><Rapport>Période déclarée</Rapport>", "application/xml");
    // The events are not in date order: the latest, "accepted" on 2 March, stands between two of 1
    // March, so the last in the list is not the newest.
    fixe("GET", "/v1.beta/ereportings", 200,
         R"({"data":[{"id":9,"kind":"transaction","role_code":"SE","start_period":"2026-02-01","end_period":"2026-02-28",)"
         R"("events":[{"status_code":"submitted","created_at":"2026-03-01T08:00:00Z"},{"status_code":"accepted","created_at":"2026-03-02T08:00:00Z"},{"status_code":"pending","created_at":"2026-03-01T09:00:00Z"}]}],"has_more":false})");
}

// Each call queues one faulty answer. The next matching request that reaches the queue takes it,
// and later ones get the normal route again.
void TkFauxSuperPdp::Panne(const std::string& AMethode, const std::string& AChemin, TkPanne APanne) {
    switch (APanne) {
    case TkPanne::Erreur500:
        Serveur.Repondre(AMethode, AChemin, {500, R"({"message":"Panne interne","errorCode":"internal_error"})"});
        break;
    case TkPanne::Introuvable404:
        Serveur.Repondre(AMethode, AChemin, {404, ""});
        break;
    case TkPanne::SansContenu204:
        Serveur.Repondre(AMethode, AChemin, {204, ""});
        break;
    case TkPanne::PageHtml:
        Serveur.Repondre(AMethode, AChemin, {200, "<html><body>Maintenance</body></html>", "text/html"});
        break;
    case TkPanne::TableauJson:
        Serveur.Repondre(AMethode, AChemin, {200, R"([{"id":1}])"});
        break;
    case TkPanne::PasJson:
        Serveur.Repondre(AMethode, AChemin, {200, "id=1", "text/plain"});
        break;
    }
}

// Leaves out the requests whose path begins with "/oauth2/", so tests can count API calls without
// the token traffic.
std::vector<TkRequeteRecue> TkFauxSuperPdp::Appels() const {
    std::vector<TkRequeteRecue> r;
    for (const TkRequeteRecue& q : Serveur.Requetes())
        if (q.Chemin.rfind("/oauth2/", 0) != 0) r.push_back(q);
    return r;
}

// The lock is released before the routes are set, so it is not held together with the server's own
// lock. The new POST route replaces the fixed answer given by the constructor.
void TkFauxSuperPdp::TenirFactures(bool ARefuserDoublons, bool ANommerTenant) {
    {
        std::lock_guard v(FVerrou);
        FRefuserDoublons = ARefuserDoublons;
        FNommerTenant = ANommerTenant;
    }
    Serveur.Router("POST", "/v1.beta/invoices", [this](const TkRequeteRecue& R) { return Deposer(R); });
    Serveur.Router("GET", "/v1.beta/invoices", [this](const TkRequeteRecue& R) { return Lister(R); });
}

void TkFauxSuperPdp::OublierFactures() {
    std::lock_guard v(FVerrou);
    FFactures.clear();
    FFichiers.clear();
    // The largest possible size lifts the limit on how many invoices Lister looks at. FProchainId
    // is left alone, so an id is not given out twice.
    FVues = static_cast<std::size_t>(-1);
}

// Losses form a queue: each accepted deposit uses up one, in the order they were added.
void TkFauxSuperPdp::PerdreReponse(TkPerte APerte) {
    std::lock_guard v(FVerrou);
    FPertes.push_back(APerte);
}

void TkFauxSuperPdp::RetarderDepots(int ADelaiMs) {
    std::lock_guard v(FVerrou);
    FDelaiDepotsMs = ADelaiMs;
}

std::vector<std::pair<long long, std::string>> TkFauxSuperPdp::Factures() const {
    std::lock_guard v(FVerrou);
    return FFactures;
}

std::string TkFauxSuperPdp::Fichier(long long AId) const {
    std::lock_guard v(FVerrou);
    // The same index serves both lists. An unknown id gives an empty string, as does an invoice
    // deposited with an empty body.
    for (std::size_t i = 0; i < FFactures.size(); ++i)
        if (FFactures[i].first == AId) return FFichiers[i];
    return std::string();
}

// A refused duplicate returns before anything is stored and uses up no loss. An accepted invoice
// is stored before its answer may be lost, so a client that tries again after a lost answer finds
// it in the listing or gets the 409.
TkReponseFausse TkFauxSuperPdp::Deposer(const TkRequeteRecue& ARequete) {
    // A request without external_id counts as having an empty one, so two such deposits are
    // duplicates of each other when duplicates are refused.
    const std::string externe = ARequete.Parametres()["external_id"];
    std::lock_guard v(FVerrou);
    if (FRefuserDoublons)
        for (const auto& [id, e] : FFactures)
            if (e == externe)
                return {409, FNommerTenant ? R"({"message":"external_id already used","invoice_id":)" + std::to_string(id) + "}"
                                           : std::string(R"({"message":"external_id already used"})")};
    const long long id = FProchainId++;
    FFactures.emplace_back(id, externe);
    FFichiers.push_back(ARequete.Corps);
    TkReponseFausse r(201, R"({"id":)" + std::to_string(id) + "}");
    // Set before the loss is applied: Coupure keeps this delay, Silence replaces it and Erreur500
    // drops it.
    r.DelaiMs = FDelaiDepotsMs;
    if (!FPertes.empty()) {
        r = ReponsePerdue(r, FPertes.front());
        FPertes.erase(FPertes.begin());
    }
    return r;
}

TkReponseFausse TkFauxSuperPdp::Lister(const TkRequeteRecue& ARequete) {
    const std::string externe = ARequete.Parametres()["external_id"];
    std::lock_guard v(FVerrou);
    std::string r = R"({"data":[)";
    bool premier = true;
    // FVues limits the stored invoices looked at, before the filter on external_id. With FVues at
    // 1 and two deposits, the second is not listed even when it is the one asked for.
    for (std::size_t i = 0; i < std::min(FFactures.size(), FVues); ++i) {
        const auto& [id, e] = FFactures[i];
        if (e != externe) continue;
        r += (premier ? "" : ",") + std::string(R"({"id":)") + std::to_string(id) + R"(,"external_id":)" +
             TkEcrivainJson::Chaine(QString::fromStdString(e)).toStdString() + (FDecrire ? CeQueDitLeFichier(FFichiers[i]) : std::string()) +
             "}";
        premier = false;
    }
    return {200, r + R"(],"has_after":false})"};
}
