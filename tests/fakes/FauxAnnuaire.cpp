/*
 * Serves one sample answer on the search route once a request has passed two checks, the user
 * agent first and then the form of the query. The sample is read from the fixture at construction,
 * and the route keeps its own copy.
 */
#include "FauxAnnuaire.h"

#include <set>

#include "OutilsTests.h"

namespace {

// What the query must look like: q not blank, per_page from 1 to 25, a
// postcode of 5 characters or a department of 2 or 3, nothing else.
std::string DefautDeRequete(const TkRequeteRecue& ARequete) {
    const std::map<std::string, std::string> p = ARequete.Parametres();
    static const std::set<std::string> Connus = {"q", "per_page", "code_postal", "departement"};
    for (const auto& [nom, valeur] : p)
        if (!Connus.count(nom)) return "parametre inconnu : " + nom;
    const auto q = p.find("q");
    if (q == p.end() || q->second.find_first_not_of(' ') == std::string::npos) return "q manque";
    const auto n = p.find("per_page");
    // The length is tested before stoi, so a long run of digits cannot overflow it. "25" passes,
    // "026" fails on its length and "0" on its range.
    if (n == p.end() || n->second.empty() || n->second.find_first_not_of("0123456789") != std::string::npos ||
        n->second.size() > 2 || std::stoi(n->second) < 1 || std::stoi(n->second) > 25)
        return "per_page hors de 1 a 25";
    if (const auto c = p.find("code_postal"); c != p.end() && c->second.size() != 5) return "code_postal invalide";
    // Only the length counts, so a department with a letter such as "2A" passes.
    if (const auto d = p.find("departement"); d != p.end() && d->second.size() != 2 && d->second.size() != 3)
        return "departement invalide";
    return std::string();
}

}  // namespace

TkFauxAnnuaire::TkFauxAnnuaire() {
    const std::string exemple = ReponseExemple();
    Serveur.Router("GET", "/search", [exemple](const TkRequeteRecue& R) {
        // Comes first, so a wrong agent gets 403 even when its query is malformed too.
        if (R.Entete("User-Agent") != AgentAttendu) return TkReponseFausse(403, R"({"erreur":"agent utilisateur refuse"})");
        const std::string defaut = DefautDeRequete(R);
        if (!defaut.empty()) return TkReponseFausse(400, R"({"erreur":")" + defaut + R"("})");
        return TkReponseFausse(200, exemple);
    });
}

std::string TkFauxAnnuaire::ReponseExemple() {
    return LireOctets(Fixture(QStringLiteral("annuaire/recherche.json"))).toStdString();
}
