// The token service the platform tests lean on: its authorization codes,
// rotation and revocation must hold, or those tests would prove nothing.
#include <gtest/gtest.h>

#include "FauxJetons.h"
#include "Hote.Http.h"
#include "Hote.Json.h"

namespace {
TkReponseHttp Poster(const TkFauxJetons& AJetons, const QList<QPair<QString, QString>>& AChamps) {
    return TkClientHttp().Post(AJetons.UrlJeton(), CorpsFormulaire(AChamps),
                               {{"Content-Type", "application/x-www-form-urlencoded"}});
}
}  // namespace

// Four cases share one server: the first is a correct exchange, and each of the others changes one
// value, so a 400 there can be put down to that value alone.
TEST(FauxJetons, CodesAUsageUniqueVerifiesAvecPkce) {
    TkFauxServeur serveur;
    TkFauxJetons jetons(serveur);
    const std::string verificateur = "verificateur-de-quarante-trois-caracteres-au-moins";
    const QString retour = QStringLiteral("http://127.0.0.1:5555/retour");
    // Only the presented values vary. The code is registered with the same retour, client and
    // challenge in each turn.
    const struct {
        const char* Cas;
        QString Redirection, Client, Verificateur;
        int Statut;
    } cas[] = {
        {"juste", retour, "client-essai", QString::fromStdString(verificateur), 200},
        {"autre retour", retour + "x", "client-essai", QString::fromStdString(verificateur), 400},
        {"autre client", retour, "intrus", QString::fromStdString(verificateur), 400},
        {"autre vérificateur", retour, "client-essai", "faux", 400},
    };
    for (const auto& c : cas) {
        // The same code name is registered again at each turn, because the turn before has spent
        // it. The service keeps the S256 challenge, and the verifier itself arrives only with the
        // exchange.
        jetons.AjouterCode("code-1", retour.toStdString(), "client-essai", DefiS256(verificateur));
        const TkReponseHttp r = Poster(jetons, {{"grant_type", "authorization_code"}, {"code", "code-1"},
                                                {"redirect_uri", c.Redirection}, {"client_id", c.Client},
                                                {"code_verifier", c.Verificateur}});
        EXPECT_EQ(r.Statut, c.Statut) << c.Cas;
        // Spent, whatever the outcome.
        EXPECT_EQ(Poster(jetons, {{"grant_type", "authorization_code"}, {"code", "code-1"}, {"redirect_uri", retour},
                                  {"client_id", "client-essai"}, {"code_verifier", QString::fromStdString(verificateur)}})
                      .Statut,
                  400)
            << c.Cas;
    }
}

// Follows one chain of tokens, where premier is exchanged for second, premier is replayed twice,
// then second is revoked and tried. The order matters, since second must still be unspent when it
// is revoked for its refusal to prove anything about revocation.
TEST(FauxJetons, RotationReutilisationEtRevocation) {
    TkFauxServeur serveur;
    TkFauxJetons jetons(serveur);
    const QString premier = QString::fromStdString(jetons.NouveauRafraichissement());
    const auto renouveler = [&](const QString& AJeton) {
        return Poster(jetons, {{"grant_type", "refresh_token"}, {"refresh_token", AJeton}, {"client_id", "client-essai"}});
    };
    const TkReponseHttp r = renouveler(premier);
    // An assertion that stops the test, since the rest needs the refresh token read from this
    // answer.
    ASSERT_EQ(r.Statut, 200);
    const QString second = JsonTexte(LireJson(r.Corps), "refresh_token");
    EXPECT_NE(second, premier);
    EXPECT_EQ(renouveler(premier).Statut, 400);
    EXPECT_EQ(renouveler(premier).Statut, 400);
    // The successful exchange is not counted, only the two replays after it.
    EXPECT_EQ(jetons.Reutilisations(), 2);
    EXPECT_EQ(TkClientHttp()
                  .Post(jetons.UrlRevocation(),
                        CorpsFormulaire({{"token", second}, {"token_type_hint", "refresh_token"}, {"client_id", "client-essai"}}),
                        {{"Content-Type", "application/x-www-form-urlencoded"}})
                  .Statut,
              200);
    // The exact list also shows that replaying premier recorded no revocation.
    EXPECT_EQ(jetons.Revoques(), std::vector<std::string>{second.toStdString()});
    EXPECT_EQ(renouveler(second).Statut, 400);
}
