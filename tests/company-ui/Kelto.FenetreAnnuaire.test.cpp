// The company directory window against a local fake of the directory: what
// it sends, how it retries a name, how it shows closed establishments and
// failures, and its keys, in the window shown alone or modally.
#include "Kelto.FenetreAnnuaire.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <string>

#include "FauxAnnuaire.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Theme.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"
#include "PlateformeLocale.h"

void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

// One company of the directory's answer: its head office first, then its
// other establishments.
struct TkEtab {
    std::string Siret;
    bool Ouvert = true;
    std::string Enseigne;
    std::string Champs;  // more JSON members of the establishment
};
TkEtab E(const char* ASiret, bool AOuvert, const char* AEnseigne = "", const char* AChamps = "") {
    return TkEtab{ASiret, AOuvert, AEnseigne, AChamps};
}

std::string Societe(const std::string& ASiren, const std::string& ANom, const QList<TkEtab>& AEtabs) {
    const auto etab = [](const TkEtab& E, bool ASiege) {
        return R"({"siret":")" + E.Siret + R"(","est_siege":)" + (ASiege ? "true" : "false") +
               R"(,"code_postal":"75002","libelle_commune":"PARIS","etat_administratif":")" + (E.Ouvert ? "A" : "F") +
               R"(","nom_commercial":")" + E.Enseigne + "\"" + E.Champs + "}";
    };
    std::string r = R"({"siren":")" + ASiren + R"(","nom_raison_sociale":")" + ANom +
                    R"(","nature_juridique":"5499","etat_administratif":"A","siege":)" + etab(AEtabs.first(), true) +
                    R"(,"matching_etablissements":[)";
    for (int i = 1; i < AEtabs.size(); ++i) r += (i > 1 ? "," : "") + etab(AEtabs[i], false);
    return r + "]}";
}

std::string Reponse(const std::string& ASocietes) { return R"({"results":[)" + ASocietes + "]}"; }

class FenetreAnnuaire : public ::testing::Test {
protected:
    void SetUp() override {
        PoserCertificatDeConfiance(Faux.Serveur.CertificatPem());
        ConfigurerPlateformeLocale({QStringLiteral("http://127.0.0.1:1"), QString(), QString(), Faux.Racine()});
        // By default the directory knows the answers of the table, by query.
        Faux.Serveur.Router("GET", "/search", [this](const TkRequeteRecue& R) {
            const auto p = R.Parametres();
            const auto q = p.find("q");
            const auto trouve = q == p.end() ? Connus.end() : Connus.find(q->second);
            return TkReponseFausse(200, Reponse(trouve == Connus.end() ? std::string() : trouve->second));
        });
        Connus["Atelier"] = Societe("732829320", "ATELIER ORV", {E("73282932000074", true, "atelier orv")});
    }
    void TearDown() override {
        TraiterJusquA([] { return TravauxHorsDuFil() == 0; });
        QCoreApplication::processEvents();
        OublierPlateformeLocale();
    }

    // The window shown alone, once its opening search (if any) is over.
    std::unique_ptr<TkFenetreAnnuaire> Ouvrir(const QString& ANom, const QString& ACp = QString(),
                                              const QString& ANumero = QString()) {
        auto f = TkFenetreAnnuaire::Creer(ANom, ACp, ANumero);
        f->show();
        (void)QTest::qWaitForWindowActive(f.get());
        EXPECT_TRUE(TraiterJusquA([&] { return !f->EnCours(); }));
        return f;
    }
    static void Attendre(TkFenetreAnnuaire& F) { EXPECT_TRUE(TraiterJusquA([&] { return !F.EnCours(); })); }
    static TkChamp* Champ(TkFenetreAnnuaire& F, const char* ANom) { return F.findChild<TkChamp*>(QLatin1String(ANom)); }
    static TkListe* Liste(TkFenetreAnnuaire& F) { return F.findChild<TkListe*>(QStringLiteral("FListe")); }
    static TkCase* Fermes(TkFenetreAnnuaire& F) { return F.findChild<TkCase*>(QStringLiteral("FFermes")); }
    std::vector<std::string> Questions() const {
        std::vector<std::string> r;
        for (const TkRequeteRecue& q : Faux.Recherches()) r.push_back(q.Parametres()["q"]);
        return r;
    }

    TkFauxAnnuaire Faux;
    std::map<std::string, std::string> Connus;
};

// Runs AEtape on the directory window once its modal loop runs.
void Piloter(std::function<void(TkFenetreAnnuaire*)> AEtape) {
    QTimer::singleShot(0, [AEtape] {
        auto* f = dynamic_cast<TkFenetreAnnuaire*>(QApplication::activeModalWidget());
        if (!f) {
            ADD_FAILURE() << "aucune fenêtre modale";
            return;
        }
        (void)QTest::qWaitForWindowActive(f);
        AEtape(f);
        QTimer::singleShot(0, [g = QPointer<TkFenetreAnnuaire>(f)] {
            if (g && g->isVisible()) {
                ADD_FAILURE() << "la fenêtre est restée ouverte";
                g->reject();
            }
        });
    });
}

}  // namespace

// What the caller gives: a number of 9 or 14 digits is searched at once, any
// other waits; a postcode is kept only when it can be sent.
TEST_F(FenetreAnnuaire, CeQueLAppelantDonne) {
    const struct {
        const char* Cp;
        const char* Numero;
        const char* CpMontre;
        bool Cherche;
    } cas[] = {
        {"7500", "732829320", "", true},         {" 75002 ", "732 829 320 00074", "75002", true},
        {"2A", "73282932", "2A", false},         {"971", "", "971", false},
        {"751", "7328293200007", "", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Numero);
        Faux.Serveur.Oublier();
        auto f = Ouvrir(QStringLiteral("Atelier"), QString::fromUtf8(c.Cp), QString::fromUtf8(c.Numero));
        EXPECT_EQ(Champ(*f, "FCp")->Texte(), QString::fromUtf8(c.CpMontre));
        // Never larger than the screen's work area.
        const QRect ecran = f->screen()->availableGeometry();
        EXPECT_LE(f->width(), std::min(1080, ecran.width() - 40));
        EXPECT_LE(f->height(), std::min(640, ecran.height() - 60));
        EXPECT_EQ(Faux.Recherches().size(), c.Cherche ? 1u : 0u);
    }
}

// Criteria the directory cannot take are refused in red, with the focus on
// the field to correct, and nothing is sent.
TEST_F(FenetreAnnuaire, CriteresRefuses) {
    const struct {
        const char* Nom;
        const char* Cp;
        const char* Numero;
        const char* Focus;
        const char* Debut;
    } cas[] = {
        {"  ", "", "", "FNom", "Tapez un nom, ou un numéro SIREN ou SIRET"},
        {"Atelier", "", "12 345", "FNumero", "Un SIREN a 9 chiffres, un SIRET 14"},
        {"Atelier", "123", "", "FCp", "Le lieu se donne par un code postal"},
    };
    auto f = Ouvrir(QString());
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Debut);
        Champ(*f, "FNom")->SetTexte(QString::fromUtf8(c.Nom));
        Champ(*f, "FCp")->SetTexte(QString::fromUtf8(c.Cp));
        Champ(*f, "FNumero")->SetTexte(QString::fromUtf8(c.Numero));
        f->Chercher();
        EXPECT_FALSE(f->EnCours());
        EXPECT_TRUE(f->MessageErreur());
        EXPECT_TRUE(f->Message().startsWith(QString::fromUtf8(c.Debut))) << f->Message().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), Champ(*f, c.Focus)->Saisie());
    }
    EXPECT_TRUE(Faux.Recherches().empty());
}

// A name unknown as a whole is tried again without its last word, one word at
// a time; the summary names what was asked and what was found. A number is
// never retried, even with a name typed beside it.
TEST_F(FenetreAnnuaire, MotsEnlevesUnAUn) {
    auto f = Ouvrir(QStringLiteral("  Atelier   Orv Bois Flotté "));
    f->Chercher();
    Attendre(*f);
    EXPECT_EQ(Questions(), (std::vector<std::string>{"Atelier   Orv Bois Flotté", "Atelier Orv Bois", "Atelier Orv", "Atelier"}));
    EXPECT_EQ(Liste(*f)->Nombre(), 1);
    EXPECT_FALSE(f->MessageErreur());
    EXPECT_EQ(f->Message(), QStringLiteral("Rien pour « Atelier   Orv Bois Flotté » : l'annuaire ne connaît que des mots entiers. "
                                           "Voici « Atelier » : 1 établissement trouvé."));

    Faux.Serveur.Oublier();
    Champ(*f, "FNumero")->SetTexte(QStringLiteral("552 100 554"));
    f->Chercher();
    Attendre(*f);
    EXPECT_EQ(Questions(), std::vector<std::string>{"552100554"});
    EXPECT_EQ(Liste(*f)->Nombre(), 0);
    EXPECT_TRUE(f->MessageErreur());
    EXPECT_EQ(f->Message(), QStringLiteral("L'annuaire ne connaît pas ce numéro : vérifiez-le, ou cherchez par le nom."));

    Faux.Serveur.Oublier();
    Champ(*f, "FNumero")->SetTexte(QString());
    Champ(*f, "FNom")->SetTexte(QStringLiteral("Inconnu"));
    f->Chercher();
    Attendre(*f);
    EXPECT_EQ(Faux.Recherches().size(), 1u);
    EXPECT_EQ(f->Message(), QStringLiteral("Aucune entreprise ne correspond. Essayez un nom plus court, ou sans le code postal."));
}

// Closed establishments stay hidden until the box is ticked; then they show
// subdued as "Fermé", and the current row stays where it was.
TEST_F(FenetreAnnuaire, EtablissementsFermes) {
    Connus["Ancienne"] = Societe("552100554", "ANCIENNE BOUTIQUE",
                                {E("55210055400013", false, ""), E("55210055400021", false, "")});
    Connus["Orv"] = Societe("732829320", "ATELIER ORV",
                            {E("73282932000074", true, ""), E("73282932000082", false, ""), E("73282932000090", true, "")});
    auto f = Ouvrir(QStringLiteral("Ancienne"));
    f->Chercher();
    Attendre(*f);
    EXPECT_EQ(Liste(*f)->Nombre(), 0);
    EXPECT_TRUE(f->MessageErreur());
    EXPECT_EQ(f->Message(), QStringLiteral("2 établissements correspondent, mais tous sont fermés : cochez « Voir aussi les "
                                           "établissements fermés » pour les voir."));
    QTest::mouseClick(Fermes(*f), Qt::LeftButton);
    ASSERT_EQ(Liste(*f)->Nombre(), 2);
    EXPECT_TRUE(Liste(*f)->Rangee(0).Discrete);
    EXPECT_EQ(Liste(*f)->Rangee(0).Cellules.value(5), QStringLiteral("Fermé"));
    EXPECT_FALSE(f->MessageErreur());
    EXPECT_EQ(f->Message(), QStringLiteral("2 établissements trouvés, le siège de chaque entreprise en premier : choisissez le "
                                           "vôtre, puis « Reprendre »."));

    // Open, closed, open: the third row stays current through both clicks.
    Champ(*f, "FNom")->SetTexte(QStringLiteral("Orv"));
    f->Chercher();
    Attendre(*f);
    ASSERT_EQ(Liste(*f)->Nombre(), 3);
    EXPECT_FALSE(Liste(*f)->Rangee(0).Discrete);
    Liste(*f)->ChoisirId(3);
    QTest::mouseClick(Fermes(*f), Qt::LeftButton);
    EXPECT_EQ(Liste(*f)->Nombre(), 2);
    EXPECT_EQ(Liste(*f)->IdCourant(), 3);
    EXPECT_EQ(f->Message(), QStringLiteral("2 établissements trouvés (1 fermé masqué), le siège de chaque entreprise en "
                                           "premier : choisissez le vôtre, puis « Reprendre »."));
    QTest::mouseClick(Fermes(*f), Qt::LeftButton);
    EXPECT_EQ(Liste(*f)->IdCourant(), 3);
}

// The cells of a row: an enseigne is added only when it says more than the
// name; a SIRET of 14 characters reads in groups; address lines join.
TEST_F(FenetreAnnuaire, CellulesDUneRangee) {
    Connus["Orv"] = Societe("732829320", "ATELIER ORV",
                            {E("73282932000074", true, "Atelier Orv "),
                             E("7328293200008", true, "Studio", R"(,"numero_voie":"1","libelle_voie":"QUAI","complement_adresse":"ESCALIER C")")});
    auto f = Ouvrir(QStringLiteral("Orv"));
    f->Chercher();
    Attendre(*f);
    ASSERT_EQ(Liste(*f)->Nombre(), 2);
    EXPECT_EQ(Liste(*f)->Rangee(0).Cellules,
              QStringList({"ATELIER ORV", "732 829 320 00074", "Siège", "", "75002 PARIS", "Ouvert"}));
    EXPECT_EQ(Liste(*f)->Rangee(1).Cellules,
              QStringList({"ATELIER ORV · Studio", "7328293200008", "Établissement", "1 QUAI, ESCALIER C", "75002 PARIS", "Ouvert"}));
}

// Each failure of the directory has its sentence, in red; the grid is emptied
// and the name gets the focus.
TEST_F(FenetreAnnuaire, PannesDeLAnnuaire) {
    const QString neRepondPas =
        QStringLiteral("L'annuaire des entreprises ne répond pas : sans accès à internet, la fiche se remplit à la main.");
    const struct {
        int Statut;  // 0: no server at all
        const char* Corps;
        QString Message;
    } cas[] = {
        {0, "", neRepondPas},
        {500, R"({"erreur":"panne"})", QStringLiteral("L'annuaire des entreprises a refusé la demande : réessayez dans un moment.")},
        {429, R"({"erreur":"trop"})", QStringLiteral("L'annuaire des entreprises demande d'attendre quelques secondes entre deux recherches.")},
        {200, R"(["pas un objet"])", QStringLiteral("La réponse de l'annuaire des entreprises est illisible.")},
    };
    auto f = Ouvrir(QStringLiteral("Atelier"));
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Statut);
        // A grid full of the previous results, and the focus elsewhere.
        ConfigurerPlateformeLocale({QStringLiteral("http://127.0.0.1:1"), QString(), QString(), Faux.Racine()});
        f->Chercher();
        Attendre(*f);
        ASSERT_EQ(Liste(*f)->Nombre(), 1);
        if (c.Statut == 0)
            ConfigurerPlateformeLocale({QStringLiteral("http://127.0.0.1:1"), QString(), QString(), QStringLiteral("http://127.0.0.1:1")});
        else
            Faux.Repondre({c.Statut, c.Corps});
        f->Chercher();
        Attendre(*f);
        EXPECT_EQ(Liste(*f)->Nombre(), 0);
        EXPECT_TRUE(f->Toutes().isEmpty());
        EXPECT_TRUE(f->MessageErreur());
        EXPECT_EQ(f->Message(), c.Message);
        EXPECT_EQ(QApplication::focusWidget(), Champ(*f, "FNom")->Saisie());
    }
    // The message is painted in the theme's red.
    const QImage image = f->grab().toImage();
    const QRect ligne(24, Champ(*f, "FNom")->geometry().top() + 42, f->width() / 2, 20);
    EXPECT_TRUE(CouleursProches(Encre(image, ligne, !ThemeClair()), CouleurErreur, 60));
}

// Enter in a field searches and gives the grid the focus; Enter in the grid
// takes its current row, which the caller receives whole.
TEST_F(FenetreAnnuaire, EntreeCherchepuisReprend) {
    Connus["Orv"] = Societe("732829320", "ATELIER ORV", {E("73282932000074", true, ""), E("73282932000082", true, "")});
    TkEtablissementAnnuaire etab;
    etab.Siren = QStringLiteral("reste d'avant");
    Piloter([](TkFenetreAnnuaire* f) {
        QTest::keyClick(Champ(*f, "FNom")->Saisie(), Qt::Key_Return);
        EXPECT_TRUE(f->EnCours());
        Attendre(*f);
        EXPECT_EQ(QApplication::focusWidget(), Liste(*f));
        QTest::keyClick(Liste(*f), Qt::Key_Down);
        QTest::keyClick(Liste(*f), Qt::Key_Return);
    });
    ASSERT_TRUE(ChoisirEtablissement(QStringLiteral("Orv"), QString(), QString(), etab));
    EXPECT_EQ(etab.Siret, QStringLiteral("73282932000082"));
    EXPECT_EQ(etab.RaisonSociale, QStringLiteral("ATELIER ORV"));

    // Esc leaves without a choice, and the record comes back empty.
    Piloter([](TkFenetreAnnuaire* f) { QTest::keyClick(Champ(*f, "FNom")->Saisie(), Qt::Key_Escape); });
    EXPECT_FALSE(ChoisirEtablissement(QStringLiteral("Orv"), QString(), QString(), etab));
    EXPECT_TRUE(etab.Siret.isEmpty());
    EXPECT_EQ(etab.Pays, QStringLiteral("FR"));
}

// Closed while its search runs, the window gives no choice, and the late
// answer finds nothing to change.
TEST_F(FenetreAnnuaire, FermeePendantLaRecherche) {
    TkReponseFausse lente(200, Reponse(Connus["Atelier"]));
    lente.DelaiMs = 600;
    Faux.Repondre(lente);
    TkEtablissementAnnuaire etab;
    Piloter([](TkFenetreAnnuaire* f) {
        EXPECT_TRUE(f->EnCours());
        f->close();
    });
    EXPECT_FALSE(ChoisirEtablissement(QString(), QString(), QStringLiteral("732829320"), etab));
    EXPECT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Faux.Recherches().size(), 1u);
    EXPECT_TRUE(etab.Siren.isEmpty());
}
