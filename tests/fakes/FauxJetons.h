#pragma once
// An OAuth2 token service on a TkFauxServeur: client credentials, refresh
// grants that rotate the token and refuse (and count) a spent one, single-use
// authorization codes checked against redirect_uri, client_id and the PKCE
// S256 challenge, revocation, and the bearer check of API routes.
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FauxServeur.h"

class TkFauxJetons {
public:
    explicit TkFauxJetons(TkFauxServeur& AServeur, std::string AChemin = "/oauth2/token",
                          std::string ACheminRevocation = "/oauth2/revoke");

    std::string ClientId = "client-essai";
    std::string Secret = "secret-essai-tres-confidentiel";
    std::optional<int> DureeVie = 3600;  // "expires_in"; nothing when empty

    QString UrlJeton() const { return FServeur.Url(FChemin); }
    QString UrlRevocation() const { return FServeur.Url(FCheminRevocation); }

    // A valid refresh token, as a consent would have left it.
    std::string NouveauRafraichissement();
    // A single-use authorization code.
    void AjouterCode(const std::string& ACode, const std::string& ARedirection, const std::string& AClientId,
                     const std::string& ADefi);
    // Requests on paths beginning with APrefixe need a valid bearer token.
    void ProtegerApi(const std::string& APrefixe);
    // Every access token issued so far is refused from now on.
    void ExpirerMaintenant();

    int JetonsEmis() const;
    int Reutilisations() const;  // spent refresh tokens presented again
    std::string DernierRafraichissement() const;
    std::vector<std::string> Revoques() const;
    bool AccesValide(const std::string& AJeton) const;
    // Token requests being answered at the same moment, at most.
    int SimultanesMax() const;
    // Called for each refresh grant once the fake has rotated the token and
    // before the answer leaves, outside the fake's lock: a test holds a
    // rotation back here, its old token already spent.
    void PoserApresRafraichissement(std::function<void()> AApres);

private:
    TkReponseFausse Jeton(const TkRequeteRecue& ARequete);
    TkReponseFausse Emettre(bool AAvecRafraichissement);
    TkFauxServeur& FServeur;
    std::string FChemin;
    std::string FCheminRevocation;
    mutable std::mutex FVerrou;
    std::set<std::string> FAcces;
    std::set<std::string> FRafraichissements;
    std::set<std::string> FDepenses;
    struct TkCode {
        std::string Redirection, ClientId, Defi;
    };
    std::map<std::string, TkCode> FCodes;
    std::vector<std::string> FRevoques;
    std::vector<std::string> FPrefixes;
    std::string FDernier;
    int FNumero = 0;
    int FEmis = 0;
    int FReutilisations = 0;
    std::atomic<int> FEnCours{0};
    int FSimultanesMax = 0;
    std::function<void()> FApresRafraichissement;
};

// Defi S256 of a PKCE verifier: base64url(SHA-256(verifier)) without padding.
std::string DefiS256(const std::string& AVerificateur);
