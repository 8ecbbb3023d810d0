/*
 * Plays an OAuth2 token service on a fake server, and a guard that lets requests through to the
 * protected paths only with an access token it has issued. Jeton checks each grant and Emettre
 * makes the tokens, whose state the guard then reads. A refresh token works once: it moves from
 * FRafraichissements to FDepenses when it is traded, so a reused one can be told from an unknown
 * one. FVerrou covers this state, and Emettre relies on its caller to hold it.
 */
#include "FauxJetons.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>

// The PKCE S256 challenge: the raw digest, not its hexadecimal form, in URL-safe Base64 without
// padding. Its 32 bytes give 43 characters.
std::string DefiS256(const std::string& AVerificateur) {
    return QCryptographicHash::hash(QByteArray::fromStdString(AVerificateur), QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

namespace {
TkReponseFausse Erreur(int AStatut, const std::string& ACode, const std::string& ADescription) {
    return {AStatut, "{\"error\":\"" + ACode + "\",\"error_description\":\"" + ADescription + "\"}"};
}
}  // namespace

TkFauxJetons::TkFauxJetons(TkFauxServeur& AServeur, std::string AChemin, std::string ACheminRevocation)
    : FServeur(AServeur), FChemin(std::move(AChemin)), FCheminRevocation(std::move(ACheminRevocation)) {
    FServeur.Router("POST", FChemin, [this](const TkRequeteRecue& R) {
        // Counted before the lock is taken, so requests waiting for it count too: two that overlap
        // give a maximum of 2, although Jeton handles them one by one.
        const int enCours = ++FEnCours;
        std::function<void()> apres;
        {
            std::lock_guard v(FVerrou);
            FSimultanesMax = std::max(FSimultanesMax, enCours);
            // Copied under the lock but called without it, so the callback may itself use methods
            // that lock, such as ExpirerMaintenant.
            apres = FApresRafraichissement;
        }
        TkReponseFausse reponse = Jeton(R);
        // Runs after each refresh request, even a refused one, and before the answer is returned;
        // the request still counts as in progress meanwhile.
        if (apres && R.Formulaire()["grant_type"] == "refresh_token") apres();
        --FEnCours;
        return reponse;
    });
    FServeur.Router("POST", FCheminRevocation, [this](const TkRequeteRecue& R) {
        std::lock_guard v(FVerrou);
        const std::string jeton = R.Formulaire()["token"];
        // Recorded and answered with 200 even when the token is unknown. A revoked refresh token
        // does not enter FDepenses, so using it later is reported as unknown and not as a reuse.
        FRevoques.push_back(jeton);
        FRafraichissements.erase(jeton);
        return TkReponseFausse{200, ""};
    });
}

// The caller must hold FVerrou. Both kinds of token draw on FNumero: on a new object, a code
// exchange gives access token number 1 and refresh token number 2.
TkReponseFausse TkFauxJetons::Emettre(bool AAvecRafraichissement) {
    const std::string acces = "acces-" + std::to_string(++FNumero) + "-jeton-porteur";
    FAcces.insert(acces);
    ++FEmis;
    std::string corps = "{\"access_token\":\"" + acces + "\",\"token_type\":\"Bearer\"";
    if (DureeVie) corps += ",\"expires_in\":" + std::to_string(*DureeVie);
    if (AAvecRafraichissement) {
        FDernier = "rafraichissement-" + std::to_string(++FNumero) + "-secret";
        FRafraichissements.insert(FDernier);
        corps += ",\"refresh_token\":\"" + FDernier + "\"";
    }
    return {200, corps + "}"};
}

TkReponseFausse TkFauxJetons::Jeton(const TkRequeteRecue& ARequete) {
    std::lock_guard v(FVerrou);
    auto champs = ARequete.Formulaire();
    if (ARequete.Entete("Content-Type") != "application/x-www-form-urlencoded")
        return Erreur(400, "invalid_request", "form body expected");
    const std::string genre = champs["grant_type"];
    if (genre == "client_credentials") {
        if (champs["client_id"] != ClientId || champs["client_secret"] != Secret)
            return Erreur(401, "invalid_client", "bad client credentials");
        return Emettre(false);
    }
    if (genre == "refresh_token") {
        const std::string jeton = champs["refresh_token"];
        if (champs["client_id"] != ClientId) return Erreur(401, "invalid_client", "unknown client");
        // Tested before the unknown case: a spent token has left FRafraichissements, so in the
        // other order it would be called unknown and the reuse would not be counted.
        if (FDepenses.count(jeton)) {
            ++FReutilisations;
            return Erreur(400, "invalid_grant", "refresh token already used");
        }
        if (!FRafraichissements.count(jeton)) return Erreur(400, "invalid_grant", "unknown refresh token");
        FRafraichissements.erase(jeton);
        FDepenses.insert(jeton);
        return Emettre(true);
    }
    if (genre == "authorization_code") {
        const auto i = FCodes.find(champs["code"]);
        if (i == FCodes.end()) return Erreur(400, "invalid_grant", "unknown code");
        // A copy, because erase makes the iterator invalid and the checks below still need the
        // values.
        const TkCode code = i->second;
        FCodes.erase(i);  // single use, even when the checks below fail
        if (champs["redirect_uri"] != code.Redirection || champs["client_id"] != code.ClientId ||
            DefiS256(champs["code_verifier"]) != code.Defi)
            return Erreur(400, "invalid_grant", "code does not match");
        return Emettre(true);
    }
    return Erreur(400, "unsupported_grant_type", genre);
}

// Gives a valid refresh token without any grant, so a test can start from a client that is already
// connected.
std::string TkFauxJetons::NouveauRafraichissement() {
    std::lock_guard v(FVerrou);
    FDernier = "rafraichissement-" + std::to_string(++FNumero) + "-secret";
    FRafraichissements.insert(FDernier);
    return FDernier;
}

void TkFauxJetons::AjouterCode(const std::string& ACode, const std::string& ARedirection, const std::string& AClientId,
                               const std::string& ADefi) {
    std::lock_guard v(FVerrou);
    // Adding a code again replaces its data, and makes it usable once more if it had been spent.
    FCodes[ACode] = {ARedirection, AClientId, ADefi};
}

// May be called several times: the guard reads FPrefixes at each request, so the one set last
// covers the earlier prefixes too.
void TkFauxJetons::ProtegerApi(const std::string& APrefixe) {
    {
        std::lock_guard v(FVerrou);
        FPrefixes.push_back(APrefixe);
    }
    FServeur.PoserGarde([this](const TkRequeteRecue& R) -> std::optional<TkReponseFausse> {
        std::lock_guard v(FVerrou);
        bool protege = false;
        for (const std::string& p : FPrefixes) protege = protege || R.Chemin.rfind(p, 0) == 0;
        // An empty optional means the guard has no objection; an answer stands for a refusal.
        if (!protege) return std::nullopt;
        const std::string entete = R.Entete("Authorization");
        // "Bearer " has seven characters, and the scheme is compared with its exact case.
        if (entete.rfind("Bearer ", 0) == 0 && FAcces.count(entete.substr(7))) return std::nullopt;
        return TkReponseFausse{401, "{\"message\":\"jeton refusé\"}"};
    });
}

void TkFauxJetons::ExpirerMaintenant() {
    std::lock_guard v(FVerrou);
    // Refresh tokens are kept, so a client that now gets a 401 can still obtain a new access
    // token.
    FAcces.clear();
}

int TkFauxJetons::JetonsEmis() const {
    std::lock_guard v(FVerrou);
    return FEmis;
}

int TkFauxJetons::Reutilisations() const {
    std::lock_guard v(FVerrou);
    return FReutilisations;
}

std::string TkFauxJetons::DernierRafraichissement() const {
    std::lock_guard v(FVerrou);
    return FDernier;
}

std::vector<std::string> TkFauxJetons::Revoques() const {
    std::lock_guard v(FVerrou);
    return FRevoques;
}

int TkFauxJetons::SimultanesMax() const {
    std::lock_guard v(FVerrou);
    return FSimultanesMax;
}

// Replaces the previous callback; an empty function turns it off. A request that has already
// copied the old one still runs it.
void TkFauxJetons::PoserApresRafraichissement(std::function<void()> AApres) {
    std::lock_guard v(FVerrou);
    FApresRafraichissement = std::move(AApres);
}

bool TkFauxJetons::AccesValide(const std::string& AJeton) const {
    std::lock_guard v(FVerrou);
    return FAcces.count(AJeton) > 0;
}
