#pragma once
// The public company directory on a local HTTPS fake: its search route
// answers the sample answer of tests/fixtures/annuaire when the request
// carries the program's user agent and a well-formed query, and says why
// with a 400 (bad query) or a 403 (wrong user agent) otherwise.
#include <QString>

#include <string>
#include <vector>

#include "FauxServeur.h"

class TkFauxAnnuaire {
public:
    TkFauxAnnuaire();

    QString Racine() const { return Serveur.Racine(); }
    // The requests received, in order.
    std::vector<TkRequeteRecue> Recherches() const { return Serveur.Requetes(); }
    // The next answer of the search route, taken as it is.
    void Repondre(const TkReponseFausse& AReponse) { Serveur.Repondre("GET", "/search", AReponse); }

    static std::string ReponseExemple();
    static constexpr const char* AgentAttendu = "Orv Gestion";

    TkFauxServeur Serveur{true};
};
