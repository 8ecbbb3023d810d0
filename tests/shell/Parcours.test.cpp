// The user's paths through the whole program: each test builds the real main
// window in-process from its command line, in a data folder of its own, with
// the platform and the company directory on local fakes; the windows and
// choosers are answered as the user would, and each path is judged by the
// base, the messages and the register.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "DonneesExemple.h"
#include "EnregistreursTests.h"
#include "EntrepriseExemple.h"
#include "FauxAnnuaire.h"
#include "FauxSuperPdp.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Hote.Json.h"
#include "Hote.Systeme.h"
#include "Kelto.Emission.h"
#include "Kelto.Dialogue.h"
#include "Kelto.EReporting.h"
#include "Kelto.FacturX.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Principale.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Kelto.VueFeuille.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"
#include "SaisieTests.h"
#include "ZipTests.h"

void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// The fake platform's routes of the uploads and of the status events.
const char* const Depots = "/v1.beta/invoices";
const char* const Evenements = "/v1.beta/invoice_events";
const TkReponseFausse RienDeNouveau{200, R"({"data":[],"has_after":false})"};

// A sheet whose lines have no header row: they are found once the user
// designates their amount and designation columns; the subject is a cell of
// its own.
QByteArray FeuilleSansEnTete() {
    return "<sheetData>" + Rangee(2, Cellule("A2", "Rénovation de la cuisine")) + Rangee(9, Cellule("A9", "FACTURE N° F-7")) +
           Rangee(10, Cellule("A10", "Date :") + Cellule("B10", 46174)) +
           Rangee(12, Cellule("A12", "Pose de plinthes") + Cellule("B12", 2) + Cellule("C12", 40) + Cellule("D12", 80)) +
           Rangee(13, Cellule("A13", "Reprise d'enduit") + Cellule("B13", 1) + Cellule("C13", 20) + Cellule("D13", 20)) +
           "</sheetData>";
}

const char* const CsvDeuxFactures =
    "N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n"
    "V-1;01/06/2026;Menuiserie Ouest;Pose;1;100,00;100,00\n"
    "V-2;02/06/2026;Menuiserie Ouest;Réparation;1;80,00;80,00\n";

// A click in the middle of a cell of the document's view.
void CliquerCase(TkVueFeuille& AVue, int ALigne, int AColonne) {
    QRect r;
    for (int y = 0; y < AVue.height(); ++y)
        for (int x = 0; x < AVue.width(); ++x) {
            int l = 0, c = 0;
            if (AVue.CelluleEn(x, y, l, c) && l == ALigne && c == AColonne) r |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(r.isEmpty()) << ALigne << " " << AColonne;
    QTest::mouseClick(&AVue, Qt::LeftButton, Qt::NoModifier, r.center());
}

void Creer(TkFenetreDocument& F) {
    ASSERT_TRUE(F.BoutonCreer()->isEnabled()) << S(F.Message());
    QTest::mouseClick(F.BoutonCreer(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

// The company directory's answer: one open company at its head office.
TkReponseFausse Etablissement(const char* ASiren, const char* ASiret, const char* ANom) {
    return {200, std::string(R"({"results":[{"siren":")") + ASiren + R"(","nom_raison_sociale":")" + ANom +
                     R"(","nature_juridique":"5499","etat_administratif":"A","siege":{"siret":")" + ASiret +
                     R"(","est_siege":true,"numero_voie":"9","libelle_voie":"RUE DU PORT","code_postal":"29200",)" +
                     R"("libelle_commune":"BREST","etat_administratif":"A"}}]})"};
}

class Parcours : public ::testing::Test {
protected:
    void SetUp() override {
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        PoserArguments({});
        ChoisirTheme(0);
        // Run as root (CI), the program would hand nothing to the desktop.
        PoserProcessusRoot(false);
        // As the program entry does.
        PoserProducteurFacturX(ProduireFacturX);
        PoserCertificatDeConfiance(Annuaire.Serveur.CertificatPem());
        ConfigurerPlateformeLocale(
            {Super.Racine(), QStringLiteral("client-essai"), QStringLiteral("client-production"), Annuaire.Racine()});
        Documents = NouveauDossier(QStringLiteral("documents"));
    }
    void TearDown() override {
        PoserRepondeur({});
        TraiterJusquA([] { return TravauxHorsDuFil() == 0 && RemisesEnCours() == 0; });
        Fenetre.reset();
        QCoreApplication::processEvents();
        PoserArguments({});
        FermerEntreprise();
        OublierPlateformeLocale();
        PoserProducteurFacturX(nullptr);
        PoserProcessusRoot(std::nullopt);
        DossierImpose = FAncien;
    }

    // The company of the data folder, complete, with its client reachable at
    // its e-invoicing address; left closed, for the window to open it.
    void Entreprise() {
        IdClient = CreerEntrepriseExemple();
        FermerEntreprise();
    }
    // The company's platform: the fake SUPER PDP, reached by its API.
    void Plateforme() {
        OuvrirEntreprise();
        ReglerPlateforme(*BaseOuverte(), QStringLiteral("SUPERPDP"), QString::fromStdString(Super.Jetons.ClientId),
                         QString::fromStdString(Super.Jetons.Secret), QStringLiteral("BAC_A_SABLE"));
        FermerEntreprise();
    }
    // A private person among the company's clients.
    qint64 Particulier() {
        OuvrirEntreprise();
        TkClient p = ParticulierExemple();
        p.Pays = QStringLiteral("FR");
        const qint64 id = EnregistrerClient(*BaseOuverte(), p);
        FermerEntreprise();
        return id;
    }
    // An invoice of 1 080,00 € including VAT issued in that syntax, in the
    // company's base; with no syntax, a sale of AIdClient validated.
    qint64 Emise(const QString& ASyntaxe, qint64* AIdFlux = nullptr, qint64 AIdClient = 0) {
        OuvrirEntreprise();
        TkBase& base = *BaseOuverte();
        const TkDate aujourdhui = Aujourdhui();
        TkFactureSaisie f = BrouillonDe(AIdClient ? AIdClient : IdClient, SerieDeLAnnee(base, aujourdhui.VersQDate().year()),
                                        aujourdhui, QStringLiteral("Escalier"),
                                        {LigneService(QStringLiteral("Pose d'un escalier"), 2, 450)});
        if (ASyntaxe.isEmpty()) {
            ValiderFacture(base, f);
        } else {
            const qint64 flux = Emettre(base, f, ASyntaxe);
            if (AIdFlux) *AIdFlux = flux;
        }
        FermerEntreprise();
        return f.Id;
    }
    // The main window as the program builds it from that command line.
    TkFormPrincipale& Demarrer(const QStringList& AArguments) {
        PoserArguments(AArguments);
        Fenetre = std::make_unique<TkFormPrincipale>();
        Fenetre->show();
        (void)QTest::qWaitForWindowExposed(Fenetre.get());
        return *Fenetre;
    }
    TkPageFactures& Factures() { return *dynamic_cast<TkPageFactures*>(Fenetre->Navigation()->Pages().at(1)); }
    template <class T = QWidget>
    T* W(const char* ANom) { return Enfant<T>(Factures(), ANom); }
    // A click on the button; with ALibelle, the words it shows (as its
    // hint when it is folded to its glyph or to its short words).
    void Cliquer(const char* ANom, const char* ALibelle = nullptr) {
        auto* b = W<TkBouton>(ANom);
        ASSERT_TRUE(b->isVisible()) << ANom;
        if (ALibelle) {
            EXPECT_TRUE(S(b->Texte()) == ALibelle || S(b->toolTip()) == ALibelle) << S(b->Texte()) << " / " << S(b->toolTip());
        }
        ::Cliquer(b, QPoint(8, 8));
    }
    void Choisir(TkChoix* AChoix, int AIndex) { ::Choisir(AChoix, AIndex); }
    void Choisir(const char* ANom, int AIndex) { Choisir(W<TkChoix>(ANom), AIndex); }
    // Letters beyond ASCII come as the text of their key.
    void Taper(TkChamp* AChamp, const QString& ATexte) { ::Taper(AChamp, ATexte, TkFrappe::LettreALettre); }

    struct TkLigneTapee {
        const char* Designation;
        const char* Quantite;
        const char* Prix;
        int Tva;  // the rate's place in its list: 0 for 20 %, 1 for 10 %
    };
    // A new invoice typed in the editor: its client picked with the keys in
    // the list, its subject, its lines (the first one is there, the others
    // added by their button).
    void Saisir(qint64 AIdClient, const char* AObjet, std::initializer_list<TkLigneTapee> ALignes) {
        Cliquer("FNouvelle");
        ASSERT_EQ(Factures().Mode(), TkModeFactures::mfSaisie);
        auto* client = W<TkChoix>("FClient");
        client->setFocus();
        while (client->Index() > 0) QTest::keyClick(client, Qt::Key_Up);
        for (int i = 0; i < client->Nombre() && client->Code() != QString::number(AIdClient); ++i)
            QTest::keyClick(client, Qt::Key_Down);
        ASSERT_EQ(client->Code(), QString::number(AIdClient));
        Taper(W<TkChamp>("FObjet"), QString::fromUtf8(AObjet));
        bool premiere = true;
        for (const TkLigneTapee& l : ALignes) {
            if (!premiere) Cliquer("FAjouterLigne");
            premiere = false;
            const TkLigneSaisie& r = *Factures().Lignes().back();
            Taper(r.Designation, QString::fromUtf8(l.Designation));
            Taper(r.Quantite, QLatin1String(l.Quantite));
            Taper(r.Prix, QLatin1String(l.Prix));
            Choisir(r.Tva, l.Tva);
        }
        ASSERT_EQ(Factures().Lignes().size(), ALignes.size());
    }
    // Back to the register, and the invoice AId opened from it with the keys.
    void OuvrirAuRegistre(qint64 AId) {
        if (Factures().Mode() == TkModeFactures::mfSaisie) Cliquer("FRetour");
        auto* liste = W<TkListe>("FRegistre");
        liste->setFocus();
        QTest::keyClick(liste, Qt::Key_Home);
        for (int i = 0; i < liste->Nombre() && liste->IdCourant() != AId; ++i) QTest::keyClick(liste, Qt::Key_Down);
        QTest::keyClick(liste, Qt::Key_Return);
        ASSERT_EQ(Factures().Mode(), TkModeFactures::mfSaisie);
        ASSERT_EQ(Factures().Facture().Id, AId);
    }
    // The boxes answered as the user would, each question kept: AMontant
    // typed as the total or as the payment, the file format AFormat, every
    // confirmation accepted.
    void Repondre(const QString& AMontant, int AFormat = 0) {
        Questions.clear();
        PoserRepondeur([this, AMontant, AFormat](TkQuestion& Q) {
            Questions << Q;
            if (Q.Sorte == TkSorteQuestion::sqChoisirOptionEtSaisir) {
                Q.Valeurs = {AMontant};
                Q.Choix = AFormat;
            }
            if (Q.Sorte == TkSorteQuestion::sqSaisirTextes && !Q.Valeurs.isEmpty()) Q.Valeurs[0] = AMontant;
            return true;
        });
    }
    // No exchange with the platform runs any more, and every completion has run.
    void Attendre() {
        ASSERT_TRUE(TraiterJusquA([this] {
            const TkPageFactures& p = Factures();
            return !p.EnvoiEnCours() && !p.ReleveEnCours() && !p.ControleEnCours() && !p.EncaissementEnCours() &&
                   RemisesEnCours() == 0 && TravauxHorsDuFil() == 0;
        }));
    }
    // The requests of that route the fake platform received.
    std::vector<TkRequeteRecue> Recues(const char* AMethode, const char* AChemin) {
        std::vector<TkRequeteRecue> r;
        for (const TkRequeteRecue& q : Super.Appels())
            if (q.Methode == AMethode && q.Chemin == AChemin) r.push_back(q);
        return r;
    }
    QString Numero(qint64 AId) { return LireFacture(*BaseOuverte(), AId).Numero; }
    qint64 Compter(const char* ATable) {
        return BaseOuverte()->Valeur(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(ATable)).Entier();
    }
    QStringList Registre() {
        QStringList r;
        auto* liste = W<TkListe>("FRegistre");
        for (int i = 0; i < liste->Nombre(); ++i) r << liste->Rangee(i).Cellules.value(0) + u'|' + liste->Rangee(i).Cellules.value(7);
        return r;
    }

    std::unique_ptr<TkFormPrincipale> Fenetre;
    TkFauxSuperPdp Super;
    TkFauxAnnuaire Annuaire;
    qint64 IdClient = 0;
    QString Documents;
    QList<TkQuestion> Questions;

private:
    QString FAncien;
};

}  // namespace

// A document named on the command line: after the first page shown, the
// invoices page reads it 400 ms later; without a company it is refused once.
TEST_F(Parcours, UnDocumentDonneEnLigneDeCommande) {
    const QString csv = Documents + QStringLiteral("/ventes.csv");
    EcrireOctets(csv, CsvDeuxFactures);
    const struct {
        bool Entreprise;
        QStringList Arguments;
        const char* Message;
        bool Erreur;
    } cas[] = {
        {false, {csv}, "Décrivez d'abord votre entreprise : le document se lira ensuite, par « Lire un document… ».", true},
        {true, {QStringLiteral("--page=3"), csv}, "2 brouillons créés : ouvrez chacun pour le vérifier.", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Message);
        if (c.Entreprise) Entreprise();
        const qsizetype fil = LireFil().size();
        bool montree = AvecFenetreModale<TkFenetreDocument>(Creer, [&] {
            Demarrer(c.Arguments);
            // Not at once: the window shows first.
            EXPECT_EQ(Fenetre->PageCourante(), &Factures());
            EXPECT_EQ(Factures().DocumentAttendu(), csv);
            EXPECT_TRUE(TraiterJusquA([&] { return !Factures().Message().isEmpty(); }, 60000));
        });
        EXPECT_EQ(montree, c.Entreprise);
        EXPECT_EQ(S(Factures().Message()), c.Message);
        EXPECT_EQ(Factures().MessageErreur(), c.Erreur);
        EXPECT_TRUE(Factures().DocumentAttendu().isEmpty());
        const QStringList lignes = LireFil().mid(fil);
        const auto indice = [&lignes](const char* ALigne) {
            for (qsizetype i = 0; i < lignes.size(); ++i)
                if (lignes[i].mid(10) == QLatin1String(ALigne)) return i;
            return qsizetype(-1);
        };
        if (c.Entreprise) {
            EXPECT_EQ(Compter("FACTURES"), 2);
            // Their rate of VAT, which the file does not give, is supposed: each draft says so in its row.
            EXPECT_EQ(Registre(), QStringList({QStringLiteral("V-2|1 valeur lue à vérifier"), QStringLiteral("V-1|1 valeur lue à vérifier")}));
            EXPECT_LT(indice("page TkPageEReporting"), indice("page TkPageFactures"));
            EXPECT_LT(indice("page TkPageFactures"), indice("lecture d'un document .csv"));
        } else {
            EXPECT_EQ(indice("lecture d'un document .csv"), -1);
        }
        Fenetre.reset();
    }
}

// The switches "page", "facture" and "sansreleve".
TEST_F(Parcours, LesCommutateursDuDemarrage) {
    Entreprise();
    const qint64 id = Emise(QStringLiteral("CII"));
    const struct {
        QStringList Arguments;
        int Page;
        TkModeFactures Mode;
        bool Minuteur;
        QString Erreur;
    } cas[] = {
        {{QStringLiteral("--page=1"), QStringLiteral("--facture=") + QString::number(id)}, 1, TkModeFactures::mfSaisie, true, {}},
        {{QStringLiteral("page=1"), QStringLiteral("facture=x")}, 1, TkModeFactures::mfRegistre, true, {}},
        // A whole positive number is an invoice to open: one that is not in
        // the register is said so, over the register.
        {{QStringLiteral("--page=1"), QStringLiteral("--facture=999")},
         1,
         TkModeFactures::mfRegistre,
         true,
         QStringLiteral("La facture 999 est introuvable.")},
        {{QStringLiteral("--SANSRELEVE")}, 0, TkModeFactures::mfRegistre, false, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(S(c.Arguments.join(u' ')));
        Demarrer(c.Arguments);
        EXPECT_EQ(Fenetre->Navigation()->Choix(), c.Page);
        EXPECT_EQ(Factures().Mode(), c.Mode);
        if (c.Mode == TkModeFactures::mfSaisie) {
            EXPECT_EQ(Factures().Facture().Id, id);
        }
        EXPECT_EQ(Factures().Message(), c.Erreur);
        EXPECT_EQ(Factures().MessageErreur(), !c.Erreur.isEmpty());
        EXPECT_EQ(W("FAvisRegistre")->isVisible(), !c.Erreur.isEmpty());
        QTimer* t = Factures().Minuteur();
        EXPECT_EQ(t != nullptr, c.Minuteur);
        if (t) {
            EXPECT_TRUE(t->isActive());
            EXPECT_EQ(t->interval(), 5000);
        }
        Fenetre.reset();
    }
}

// However narrow the window, the register's buttons stand side by side inside
// the page: down to the smallest window, and a page narrower still, they keep
// their words, shortened; on a page narrower than any window gives, those
// that lack room show their glyph alone, their text as a hint.
TEST_F(Parcours, LesBoutonsDuRegistreNeSeChevauchentJamais) {
    Entreprise();
    Plateforme();
    Demarrer({QStringLiteral("--page=1"), QStringLiteral("--sansreleve")});
    ASSERT_EQ(Factures().Mode(), TkModeFactures::mfRegistre);

    const char* const noms[] = {"FLireDocument", "FNouvelle", "FNouvelAvoir", "FNouvelAcompte", "FReleverRegistre"};
    const struct {
        int Fenetre;  // the window's width; 0: the page alone is resized
        int Page;
        bool Entiers;  // every button keeps its text
    } cas[] = {{900, 0, true}, {1000, 0, true}, {1280, 0, true}, {0, 560, true}, {0, 400, false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Fenetre ? c.Fenetre : c.Page);
        if (c.Fenetre) {
            Fenetre->resize(c.Fenetre, 700);
        } else {
            Factures().resize(c.Page, 600);
        }
        QCoreApplication::processEvents();
        if (c.Fenetre) {
            ASSERT_EQ(Fenetre->width(), c.Fenetre);
        } else {
            ASSERT_EQ(Factures().width(), c.Page);
        }
        const QRect page = Factures().rect();
        QList<QRect> places;
        bool entiers = true;
        for (const char* nom : noms) {
            auto* b = W<TkBouton>(nom);
            ASSERT_TRUE(b->isVisible()) << nom;
            EXPECT_TRUE(page.contains(b->geometry())) << nom;
            for (const QRect& autre : places) EXPECT_FALSE(autre.intersects(b->geometry())) << nom;
            places << b->geometry();
            if (b->Texte().isEmpty()) {
                entiers = false;
                EXPECT_FALSE(b->toolTip().isEmpty()) << nom;
            }
        }
        EXPECT_EQ(entiers, c.Entiers);
    }
    EXPECT_EQ(W<TkBouton>("FNouvelAvoir")->toolTip(), QStringLiteral("Nouvel avoir"));
    EXPECT_EQ(W<TkBouton>("FReleverRegistre")->toolTip(), QStringLiteral("Relever les statuts"));
}

// "Lire un document…" on a delimited file, on a spreadsheet whose subject
// cell and amount column the user designates, and on a Factur-X of the
// company's own.
TEST_F(Parcours, ImporterDesDocuments) {
    Entreprise();
    qint64 fluxFx = 0;
    const qint64 emise = Emise(QStringLiteral("FACTURX"), &fluxFx);
    {
        OuvrirEntreprise();
        QString nom;
        EcrireOctets(Documents + QStringLiteral("/NOTRE-FACTURE.PDF"), LireFichierEmis(*BaseOuverte(), fluxFx, nom));
        FermerEntreprise();
    }
    EcrireOctets(Documents + QStringLiteral("/ventes.csv"), CsvDeuxFactures);
    EcrireClasseur(Documents + QStringLiteral("/cuisine.xlsx"), {FeuilleSansEnTete()});

    TkChoisisseurEnregistre choisisseur;
    Demarrer({QStringLiteral("--page=1")});
    const QString numeroEmise = LireFacture(*BaseOuverte(), emise).Numero;

    // Two invoices of a file: two drafts, the register.
    choisisseur.Chemins = {Documents + QStringLiteral("/ventes.csv")};
    ASSERT_TRUE(AvecFenetreModale<TkFenetreDocument>(Creer, [&] { Cliquer("FLireDocument"); }));
    EXPECT_EQ(S(Factures().Message()), "2 brouillons créés : ouvrez chacun pour le vérifier.");
    EXPECT_EQ(Factures().Mode(), TkModeFactures::mfRegistre);
    EXPECT_EQ(Registre().size(), 3);
    EXPECT_EQ(LireReglage(QStringLiteral("Documents"), QStringLiteral("Dossier")), Documents);

    // A spreadsheet: the subject designated in its cell, the lines by their columns.
    choisisseur.Chemins = {Documents + QStringLiteral("/cuisine.xlsx")};
    ASSERT_TRUE(AvecFenetreModale<TkFenetreDocument>(
        [](TkFenetreDocument& F) {
            F.SurDesigner(TkChampDoc::cdObjet);
            CliquerCase(*F.Vue(), 2, 1);
            F.Role()->SetIndex(4);
            QTest::mouseClick(F.BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            CliquerCase(*F.Vue(), 12, 4);
            EXPECT_EQ(S(F.Message()), "La colonne D est désormais : Montant.");
            // The amount designated, the lines' arithmetic gives their quantity and price columns: every line reads.
            EXPECT_EQ(F.Lecture().Lignes.size(), 2);
            F.Role()->SetIndex(0);
            QTest::mouseClick(F.BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            CliquerCase(*F.Vue(), 12, 1);
            EXPECT_EQ(S(F.Message()), "La colonne A est désormais : Désignation.");
            ASSERT_EQ(F.Lecture().Lignes.size(), 2);
            EXPECT_EQ(F.Lecture().Lignes[0].Quantite, 2);
            // Whatever the window still asks before creating, the user goes on.
            AvecFenetreModale<TkDialogue>([](TkDialogue& d) { QTest::mouseClick(d.Oui(), Qt::LeftButton); }, [&] { Creer(F); });
        },
        [&] { Cliquer("FLireDocument"); }));
    ASSERT_EQ(Factures().Mode(), TkModeFactures::mfSaisie);
    EXPECT_EQ(S(Factures().Facture().Objet), "Rénovation de la cuisine");
    ASSERT_EQ(Factures().Facture().Lignes.size(), 2);
    EXPECT_EQ(Factures().Facture().Lignes[0].Designation, QStringLiteral("Pose de plinthes"));
    EXPECT_TRUE(W<TkAvis>("FAvis")->isVisible());
    EXPECT_EQ(S(W<TkAvis>("FAvis")->Titre()), "Lue dans le document : à vérifier");

    // Our own Factur-X, its name in capitals: read without guessing, its number already in the register.
    Cliquer("FRetour");
    choisisseur.Chemins = {Documents + QStringLiteral("/NOTRE-FACTURE.PDF")};
    ASSERT_TRUE(AvecFenetreModale<TkFenetreDocument>(Creer, [&] { Cliquer("FLireDocument"); }));
    ASSERT_EQ(Factures().Mode(), TkModeFactures::mfSaisie);
    EXPECT_EQ(Factures().Facture().IdClient, IdClient);
    EXPECT_TRUE(Factures().Facture().Numero.isEmpty());
    EXPECT_TRUE(W<TkAvis>("FAvis")->Lignes().value(0).contains(numeroEmise)) << S(W<TkAvis>("FAvis")->Lignes().join(u'|'));
    EXPECT_EQ(Compter("FACTURES"), 5);
    EXPECT_EQ(Compter("DOCUMENTS"), 3);
    const QString journal = LireJournaux(DossierJournal());
    for (const char* ligne : {"Document lu (.csv) : 2 brouillon(s)", "Document lu (.xlsx) : 1 brouillon(s)",
                              "Document lu (.pdf) : 1 brouillon(s)"})
        EXPECT_TRUE(journal.contains(QLatin1String(ligne))) << ligne;
}

// A new invoice whose client is found in the company directory from the
// client list's last entry, and created.
TEST_F(Parcours, UnClientCreeDepuisLEditeur) {
    Entreprise();
    Annuaire.Repondre(Etablissement("552100554", "55210055400013", "BOULANGERIE LE GOFF"));
    Demarrer({QStringLiteral("--page=1")});
    Cliquer("FNouvelle");
    ASSERT_EQ(Factures().Mode(), TkModeFactures::mfSaisie);
    bool vue = false;
    QTimer guet;
    guet.setInterval(10);
    QObject::connect(&guet, &QTimer::timeout, [&] {
        auto* f = dynamic_cast<TkFenetreAnnuaire*>(QApplication::activeModalWidget());
        if (!f || vue) return;
        vue = true;
        guet.stop();
        auto* nom = f->findChild<TkChamp*>(QStringLiteral("FNom"));
        QTest::keyClicks(nom->Saisie(), QStringLiteral("Le Goff"));
        QTest::keyClick(nom->Saisie(), Qt::Key_Return);
        EXPECT_TRUE(TraiterJusquA([f] { return !f->EnCours(); }));
        auto* liste = f->findChild<TkListe*>(QStringLiteral("FListe"));
        QTest::keyClick(liste, Qt::Key_Down);
        QTest::keyClick(liste, Qt::Key_Return);
        if (QApplication::activeModalWidget() == f) f->close();
    });
    guet.start();
    // The directory entry ends the list: one step down from the entry before it.
    Choisir("FClient", W<TkChoix>("FClient")->Nombre() - 2);
    QTest::keyClick(W<TkChoix>("FClient"), Qt::Key_Down);
    guet.stop();
    ASSERT_TRUE(vue);
    EXPECT_EQ(S(Factures().Message()), "BOULANGERIE LE GOFF est créé dans vos clients, avec son SIREN : la facture est à son nom.");
    EXPECT_FALSE(Factures().MessageErreur());
    EXPECT_EQ(Compter("CLIENTS"), 2);
    const TkClient cree = LireClient(*BaseOuverte(), Factures().Facture().IdClient);
    EXPECT_EQ(S(cree.Siren), "552100554");
    EXPECT_EQ(S(cree.Ville), "BREST");
    EXPECT_TRUE(Factures().AChangements());
}

// A new invoice typed line by line at two VAT rates and stored as a draft:
// the base holds its lines and its VAT per rate, the register a draft.
TEST_F(Parcours, UnBrouillonADeuxTauxDeTva) {
    Entreprise();
    Demarrer({QStringLiteral("--page=1"), QStringLiteral("--sansreleve")});
    Saisir(IdClient, "Parquet et plinthes", {{"Pose de parquet", "1", "1000", 0}, {"Plinthes en chêne", "2", "50", 1}});
    EXPECT_TRUE(Factures().AChangements());
    Cliquer("FEnregistrer");
    EXPECT_EQ(S(Factures().Message()), "Brouillon enregistré.");
    EXPECT_FALSE(Factures().MessageErreur());
    EXPECT_FALSE(Factures().AChangements());

    ASSERT_EQ(Compter("FACTURES"), 1);
    const TkFactureSaisie f = LireFacture(*BaseOuverte(), Factures().Facture().Id);
    EXPECT_FALSE(f.EstValidee());
    EXPECT_TRUE(f.Numero.isEmpty());
    EXPECT_EQ(f.IdClient, IdClient);
    EXPECT_EQ(S(f.Objet), "Parquet et plinthes");
    ASSERT_EQ(f.Lignes.size(), 2);
    EXPECT_EQ(S(f.Lignes[1].Designation), "Plinthes en chêne");
    EXPECT_EQ(f.Lignes[1].Quantite, 2);
    EXPECT_EQ(f.Lignes[1].PrixNet, 50);
    // 200,00 € of VAT at 20 % on 1 000,00 €, 10,00 € at 10 % on 100,00 €.
    std::map<double, std::pair<QString, QString>> tva;
    for (const TkTvaFacture& t : f.Tva) tva[t.Taux] = {FormaterMontant(t.Base), FormaterMontant(t.Montant)};
    EXPECT_EQ(tva, (std::map<double, std::pair<QString, QString>>{
                       {10, {FormaterMontant(TkMontant::DeEntier(100)), FormaterMontant(TkMontant::DeEntier(10))}},
                       {20, {FormaterMontant(TkMontant::DeEntier(1000)), FormaterMontant(TkMontant::DeEntier(200))}}}));
    EXPECT_EQ(f.TotalTtc, TkMontant::DeEntier(1310));

    Cliquer("FRetour");
    EXPECT_EQ(Registre(), QStringList{QStringLiteral("Brouillon|")});
    EXPECT_EQ(W<TkListe>("FRegistre")->Rangee(0).Cellules.value(4), FormaterMontant(TkMontant::DeEntier(1310)));

    // Opened again, it shows what was typed, with nothing to store.
    OuvrirAuRegistre(f.Id);
    ASSERT_EQ(Factures().Lignes().size(), 2u);
    EXPECT_EQ(S(Factures().Lignes()[1]->Designation->Texte()), "Plinthes en chêne");
    EXPECT_EQ(S(Factures().Lignes()[0]->Tva->Code()), "20");
    EXPECT_EQ(S(Factures().Lignes()[1]->Tva->Code()), "10");
    EXPECT_FALSE(Factures().AChangements());
}

// A sale to a private person typed and validated on its total typed to the
// cent: numbered, with no file, waiting for e-reporting.
TEST_F(Parcours, UneVenteAUnParticulierValidee) {
    Entreprise();
    const qint64 particulier = Particulier();
    Demarrer({QStringLiteral("--page=1"), QStringLiteral("--sansreleve")});
    Saisir(particulier, "Salle de bains", {{"Pose de faïence", "1", "800", 1}});
    EXPECT_TRUE(W("FEmettre")->isHidden());
    Repondre(QStringLiteral("880,00"));
    Cliquer("FValider");

    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(S(Questions[0].Titre), "Valider la vente ?");
    const qint64 id = Factures().Facture().Id;
    const TkFactureSaisie f = LireFacture(*BaseOuverte(), id);
    EXPECT_TRUE(f.EstValidee());
    ASSERT_FALSE(f.Numero.isEmpty());
    EXPECT_EQ(S(f.Circuit), "EREPORTING_PARTICULIER");
    EXPECT_EQ(BaseOuverte()
                  ->Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'MONTANT_CONFIRME' AND ID_OBJET = ? "
                                          "AND CONTENU LIKE '%88000%'"),
                           {id})
                  .Entier(),
              1);
    EXPECT_EQ(Compter("FLUX"), 0);
    EXPECT_EQ(Factures().Message(), FormatTraduit(QStringLiteral("Validée : %s, au registre."), {f.Numero}));
    EXPECT_FALSE(Factures().MessageErreur());
    EXPECT_TRUE(W("FNoterEncaissement")->isVisible());
    Cliquer("FRetour");
    EXPECT_EQ(Registre(), QStringList{f.Numero + QStringLiteral("|E-reporting à venir")});
}

// A Factur-X typed, controlled and issued for a deposit by hand: its file
// saved for the portal, then "Déposée" noted; the register says so.
TEST_F(Parcours, UnFichierDeposeALaMain) {
    Entreprise();
    TkChoisisseurEnregistre choisisseur;
    TkGestionnaireEnregistre gestionnaire;
    TkLanceurEnregistre lanceur;
    Demarrer({QStringLiteral("--page=1"), QStringLiteral("--sansreleve")});
    Saisir(IdClient, "Escalier", {{"Pose d'un escalier", "2", "450", 0}});
    Cliquer("FControler");
    EXPECT_EQ(S(Factures().Message()), "Contrôlée : rien ne bloque.");
    EXPECT_FALSE(Factures().MessageErreur());
    Repondre(QStringLiteral("1 080,00"), 0);
    Cliquer("FEmettre", "Émettre…");
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(S(Questions[0].Titre), "Émettre la facture ?");
    const qint64 id = Factures().Facture().Id;
    const QString numero = Numero(id);
    const QList<TkFluxEmis> emis = ListerFlux(*BaseOuverte(), id);
    ASSERT_EQ(emis.size(), 1);
    const qint64 flux = emis[0].Id;
    EXPECT_EQ(S(emis[0].Format), "FACTURX");
    EXPECT_EQ(Factures().Message(), FormatTraduit(QStringLiteral("Émise : %s, fichier %s. « Enregistrer le fichier… », puis "
                                                                 "déposez-le sur le portail de votre plateforme."),
                                                  {numero, emis[0].NomFichier}));
    EXPECT_FALSE(Factures().MessageErreur());

    const QString depot = NouveauDossier(QStringLiteral("depot"));
    choisisseur.Chemins = {depot};
    Cliquer("FExporter", "Enregistrer le fichier…");
    const QStringList copies = QDir(depot).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1) << S(Factures().Message());
    EXPECT_EQ(copies.first(), emis[0].NomFichier);
    EXPECT_EQ(Factures().Message(), FormatTraduit(QStringLiteral("Enregistré : %s. Déposez-le sur le portail de votre plateforme, "
                                                                 "puis notez « Déposée »."),
                                                  {depot + u'/' + copies.first()}));
    QString nom;
    EXPECT_EQ(LireOctets(depot + u'/' + copies.first()), LireFichierEmis(*BaseOuverte(), flux, nom));
    EXPECT_EQ(gestionnaire.Fichiers(), QStringList{depot + u'/' + copies.first()});
    EXPECT_EQ(LireReglage(QStringLiteral("Fichiers"), QStringLiteral("Dossier")), depot);

    Choisir("FStatut", 0);
    Cliquer("FNoter");
    EXPECT_EQ(Factures().Message(), QStringLiteral("Statut noté : ") + LibelleStatut(200) + u'.');
    EXPECT_FALSE(Factures().MessageErreur());
    EXPECT_EQ(ListerStatuts(*BaseOuverte(), flux).value(0).Code, 200);
    EXPECT_EQ(ListerStatuts(*BaseOuverte(), flux).value(0).Source, QStringLiteral("UTILISATEUR"));
    Cliquer("FRetour");
    EXPECT_EQ(Registre(), QStringList{numero + QStringLiteral("|Déposée")});
}

// "Émettre et envoyer…": the file reaches the platform once and its id is
// noted; a silent fetch follows; later "Relever les statuts" brings the
// invoice's statuses back.
TEST_F(Parcours, UnFichierEnvoyeALaPlateformePuisSesStatutsReleves) {
    Entreprise();
    Plateforme();
    Demarrer({QStringLiteral("--page=1"), QStringLiteral("--sansreleve")});
    Saisir(IdClient, "Escalier", {{"Pose d'un escalier", "2", "450", 0}});
    Super.Serveur.Repondre("GET", Evenements, RienDeNouveau);
    Repondre(QStringLiteral("1080"), 1);
    Cliquer("FEmettre", "Émettre et envoyer…");
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(S(Questions[0].Oui), "Émettre et envoyer");
    EXPECT_TRUE(Factures().EnvoiEnCours());
    Attendre();

    const qint64 id = Factures().Facture().Id;
    const QString numero = Numero(id);
    const QList<TkFluxEmis> emis = ListerFlux(*BaseOuverte(), id);
    ASSERT_EQ(emis.size(), 1);
    const std::vector<TkRequeteRecue> depots = Recues("POST", Depots);
    ASSERT_EQ(depots.size(), 1u);
    QString nom;
    EXPECT_EQ(QByteArray::fromStdString(depots[0].Corps), LireFichierEmis(*BaseOuverte(), emis[0].Id, nom));
    EXPECT_EQ(S(emis[0].IdPlateforme), "4711");
    EXPECT_EQ(Factures().Message(),
              FormatTraduit(QStringLiteral("Émise : %s. La facture %s est remise à SUPER PDP : ses statuts reviennent à la "
                                          "relève."),
                            {numero, numero}));
    EXPECT_FALSE(Factures().MessageErreur());
    EXPECT_EQ(Recues("GET", Evenements).size(), 1u) << "a silent fetch follows";
    EXPECT_TRUE(W("FEnvoyer")->isHidden());

    // Approved, then paid in part.
    Super.Serveur.Repondre(
        "GET", Evenements,
        {200, R"({"data":[{"id":51,"invoice_id":4711,"status_code":"fr:205","created_at":"2026-06-10T09:30:00Z"},)"
              R"({"id":52,"invoice_id":4711,"status_code":"fr:212","created_at":"2026-06-12T10:00:00Z",)"
              R"("details":[{"reported_data":[{"type_code":"MEN","amount":"300.00","value_percent":"20"}]}]}],"has_after":false})"});
    // The editor's toolbar is full: the button says it in short.
    Cliquer("FReleverSaisie", "Relever");
    EXPECT_EQ(S(Factures().Message()), "Relève des statuts chez SUPER PDP…");
    Attendre();
    EXPECT_EQ(S(Factures().Message()), "2 statuts nouveaux relevés.");
    EXPECT_FALSE(Factures().MessageErreur());
    EXPECT_TRUE(Factures().DerniereReleve().startsWith(QStringLiteral("statuts relevés à "))) << S(Factures().DerniereReleve());
    const QList<TkStatutFlux> statuts = ListerStatuts(*BaseOuverte(), emis[0].Id);
    ASSERT_EQ(statuts.size(), 2);
    for (const TkStatutFlux& s : statuts) EXPECT_EQ(S(s.Source), "PLATEFORME");
    EXPECT_EQ(W<TkListe>("FStatuts")->Nombre(), 2);
    Cliquer("FRetour");
    EXPECT_EQ(Registre(), QStringList{numero + QStringLiteral("|Encaissée en partie")});
}

// The three ways a payment is recorded: declared to the platform for a sent
// invoice, noted for a sale to a private person, and "Encaissée" noted by
// hand with its amount on an invoice filed by hand.
TEST_F(Parcours, LesTroisSortesDEncaissement) {
    Entreprise();
    const qint64 particulier = Particulier();
    qint64 fluxDepose = 0, fluxRemis = 0;
    const qint64 deposee = Emise(QStringLiteral("CII"), &fluxDepose);
    Plateforme();
    const qint64 remise = Emise(QStringLiteral("CII"), &fluxRemis);
    const qint64 vente = Emise(QString(), nullptr, particulier);
    OuvrirEntreprise();
    NoterEnvoi(*BaseOuverte(), fluxRemis, QStringLiteral("9100"));
    FermerEntreprise();
    Demarrer({QStringLiteral("--page=1"), QStringLiteral("--sansreleve")});
    const auto ecritures = [] {
        return BaseOuverte()
            ->Valeur(QStringLiteral("SELECT (SELECT COUNT(*) FROM STATUTS) + (SELECT COUNT(*) FROM ENCAISSEMENTS)"))
            .Entier();
    };
    const qint64 avant = ecritures();

    // Declared: the platform hears of 100,00 €, the base writes nothing, the
    // payment comes back at the fetch that follows.
    OuvrirAuRegistre(remise);
    Super.Serveur.Repondre("GET", Evenements, RienDeNouveau);
    Repondre(QStringLiteral("100"));
    Cliquer("FEncaisser", "Déclarer un encaissement…");
    Attendre();
    ASSERT_EQ(Questions.size(), 2);
    EXPECT_EQ(S(Questions[0].Titre), "Déclarer un encaissement");
    EXPECT_TRUE(Questions[1].Message.endsWith(
        FormatTraduit(QStringLiteral("Il restera %s à encaisser sur la facture %s. L'encaissement est déclaré à SUPER PDP."),
                      {FormaterMontant(TkMontant::DeEntier(980)), Numero(remise)})))
        << S(Questions[1].Message);
    const std::vector<TkRequeteRecue> declarees = Recues("POST", Evenements);
    ASSERT_EQ(declarees.size(), 1u);
    const std::optional<TkJson> j = EssayerLireJson(QByteArray::fromStdString(declarees[0].Corps));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->value("invoice_id", 0), 9100);
    EXPECT_TRUE(Factures().Message().startsWith(QStringLiteral("Encaissement déclaré : "))) << S(Factures().Message());
    EXPECT_FALSE(Factures().MessageErreur());
    EXPECT_EQ(ecritures(), avant);
    EXPECT_EQ(Recues("GET", Evenements).size(), 1u);

    // Noted for the sale: what is left to collect shrinks; nothing goes out.
    OuvrirAuRegistre(vente);
    const size_t appels = Super.Appels().size();
    Repondre(QStringLiteral("300"));
    Cliquer("FNoterEncaissement", "Noter un encaissement…");
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(S(Questions[0].Titre), "Noter un encaissement");
    EXPECT_EQ(Factures().Message(),
              FormatTraduit(QStringLiteral("%s encaissés le %s, notés sur la facture %s."),
                            {FormaterMontant(TkMontant::DeEntier(300)), FormaterDate(Aujourdhui()), Numero(vente)}));
    EXPECT_FALSE(Factures().MessageErreur());
    EXPECT_EQ(ResteAEncaisserFacture(*BaseOuverte(), vente), TkMontant::DeEntier(780));
    EXPECT_EQ(ecritures(), avant + 1);
    EXPECT_EQ(Super.Appels().size(), appels);

    // "Encaissée" by hand, for part of the invoice filed by hand.
    OuvrirAuRegistre(deposee);
    Choisir("FStatut", 3);
    ASSERT_TRUE(W("FStatutMontant")->isVisible());
    Taper(W<TkChamp>("FStatutMontant"), QStringLiteral("400"));
    Cliquer("FNoter");
    EXPECT_EQ(Factures().Message(), FormatTraduit(QStringLiteral("Statut noté : %s."), {LibelleStatut(212)}));
    EXPECT_FALSE(Factures().MessageErreur());
    const QList<TkStatutFlux> statuts = ListerStatuts(*BaseOuverte(), fluxDepose);
    ASSERT_EQ(statuts.size(), 1);
    EXPECT_EQ(statuts[0].Code, 212);
    EXPECT_EQ(S(statuts[0].Source), "UTILISATEUR");
    ASSERT_TRUE(statuts[0].Montant);
    EXPECT_EQ(*statuts[0].Montant, TkMontant::DeEntier(400));

    Cliquer("FRetour");
    const QStringList registre = Registre();
    for (const QString& ligne : {Numero(deposee) + QStringLiteral("|Encaissée en partie"), Numero(remise) + QStringLiteral("|Remise"),
                                 Numero(vente) + QStringLiteral("|E-reporting à venir")})
        EXPECT_TRUE(registre.contains(ligne)) << S(ligne) << " / " << S(registre.join(u' '));
}
