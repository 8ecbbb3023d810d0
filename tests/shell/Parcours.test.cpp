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
#include <memory>

#include "EnregistreursTests.h"
#include "EntrepriseExemple.h"
#include "FauxAnnuaire.h"
#include "FauxSuperPdp.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Hote.Systeme.h"
#include "Kelto.Emission.h"
#include "Kelto.FacturX.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Principale.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Kelto.VueFeuille.h"
#include "Orv.Incidents.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"
#include "ZipTests.h"

void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

std::string S(const QString& ATexte) { return ATexte.toStdString(); }

QByteArray Cellule(const char* ARef, const char* ATexte) {
    return QByteArray("<c r=\"") + ARef + "\" t=\"inlineStr\"><is><t>" + ATexte + "</t></is></c>";
}
QByteArray Cellule(const char* ARef, double ANombre) {
    return QByteArray("<c r=\"") + ARef + "\"><v>" + QByteArray::number(ANombre, 'g', 15) + "</v></c>";
}
QByteArray Rangee(int ARang, const QByteArray& ACellules) {
    return "<row r=\"" + QByteArray::number(ARang) + "\">" + ACellules + "</row>";
}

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
        TraiterJusquA([] { return TravauxHorsDuFil() == 0; });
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
        TkBase& base = CreerEntreprise();
        CompleterEntrepriseExemple(base);
        TkClient c = ClientExemple();
        IdClient = EnregistrerClient(base, c);
        AjouterAdresseFe(base, IdClient, QStringLiteral("SIREN"), SirenClientExemple, QString(), true, QStringLiteral("SAISIE"));
        FermerEntreprise();
    }
    // An invoice of the client issued in that syntax, in the company's base.
    qint64 Emise(const QString& ASyntaxe, qint64* AIdFlux = nullptr) {
        OuvrirEntreprise();
        TkBase& base = *BaseOuverte();
        TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
        f.DateFacture = Aujourdhui();
        f.IdClient = IdClient;
        f.IdSerie = SerieDeLAnnee(base, f.DateFacture.VersQDate().year());
        f.Objet = QStringLiteral("Escalier");
        TkLigne l;
        l.Designation = QStringLiteral("Pose d'un escalier");
        l.Quantite = 2;
        l.PrixNet = 450;
        l.TauxTva = 20;
        l.Nature = QStringLiteral("SERVICE");
        f.Lignes << l;
        const qint64 flux = Emettre(base, f, ASyntaxe);
        if (AIdFlux) *AIdFlux = flux;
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
    T* W(const char* ANom) {
        T* w = Factures().findChild<T*>(QLatin1String(ANom));
        EXPECT_TRUE(w) << ANom;
        return w;
    }
    void Cliquer(const char* ANom) {
        auto* b = W<TkBouton>(ANom);
        ASSERT_TRUE(b->isVisible()) << ANom;
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    }
    void Choisir(const char* ANom, int AIndex) {
        auto* c = W<TkChoix>(ANom);
        c->setFocus();
        while (c->Index() > AIndex) QTest::keyClick(c, Qt::Key_Up);
        while (c->Index() < AIndex) QTest::keyClick(c, Qt::Key_Down);
    }
    qint64 Compter(const char* ATable) {
        return BaseOuverte()->Valeur(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(ATable)).Entier();
    }
    QStringList Registre() {
        QStringList r;
        auto* liste = W<TkListe>("FRegistre");
        for (int i = 0; i < liste->Nombre(); ++i) r << liste->Rangee(i).Cellules.value(0) + u'|' + liste->Rangee(i).Cellules.value(7);
        return r;
    }

    // A probe answers the document window with AGeste whenever it shows
    // (closed when it is still open), while AAction runs and until the
    // window has come and gone; tells whether it showed.
    bool AvecFenetre(const std::function<void(TkFenetreDocument&)>& AGeste, const std::function<void()>& AAction,
                     int AAttenteMs = 0) {
        bool montree = false, finie = false;
        QTimer sonde;
        sonde.setInterval(5);
        QObject::connect(&sonde, &QTimer::timeout, [&] {
            auto* f = dynamic_cast<TkFenetreDocument*>(QApplication::activeModalWidget());
            if (!f || !f->isVisible()) return;
            sonde.stop();
            montree = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
            AGeste(*f);
            if (f->isVisible()) f->reject();
            finie = true;
        });
        sonde.start();
        AAction();
        if (AAttenteMs > 0) TraiterJusquA([&] { return finie; }, AAttenteMs);
        return montree;
    }

    std::unique_ptr<TkFormPrincipale> Fenetre;
    TkFauxSuperPdp Super;
    TkFauxAnnuaire Annuaire;
    qint64 IdClient = 0;
    QString Documents;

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
        bool montree = AvecFenetre(Creer, [&] {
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
            EXPECT_EQ(Registre(), QStringList({QStringLiteral("V-2|"), QStringLiteral("V-1|")}));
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
// the page: those that lack room show their glyph alone, their text as a hint.
TEST_F(Parcours, LesBoutonsDuRegistreNeSeChevauchentJamais) {
    Entreprise();
    OuvrirEntreprise();
    TkReglagesPlateforme r = LireReglagesPlateforme(*BaseOuverte());
    r.Code = QStringLiteral("SUPERPDP");
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = QStringLiteral("client-essai");
    r.Secret = QStringLiteral("secret-essai");
    EnregistrerReglagesPlateforme(*BaseOuverte(), r);
    FermerEntreprise();
    Demarrer({QStringLiteral("--page=1"), QStringLiteral("--sansreleve")});
    ASSERT_EQ(Factures().Mode(), TkModeFactures::mfRegistre);

    const char* const noms[] = {"FLireDocument", "FNouvelle", "FNouvelAvoir", "FNouvelAcompte", "FReleverRegistre"};
    const struct {
        int Fenetre;  // the window's width; 0: the page alone is resized
        int Page;
        bool Entiers;  // every button keeps its text
    } cas[] = {{900, 0, false}, {1000, 0, false}, {1280, 0, true}, {0, 560, false}, {0, 400, false}};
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
    ASSERT_TRUE(AvecFenetre(Creer, [&] { Cliquer("FLireDocument"); }));
    EXPECT_EQ(S(Factures().Message()), "2 brouillons créés : ouvrez chacun pour le vérifier.");
    EXPECT_EQ(Factures().Mode(), TkModeFactures::mfRegistre);
    EXPECT_EQ(Registre().size(), 3);
    EXPECT_EQ(LireReglage(QStringLiteral("Documents"), QStringLiteral("Dossier")), Documents);

    // A spreadsheet: the subject designated in its cell, the lines by their columns.
    choisisseur.Chemins = {Documents + QStringLiteral("/cuisine.xlsx")};
    ASSERT_TRUE(AvecFenetre(
        [](TkFenetreDocument& F) {
            F.SurDesigner(TkChampDoc::cdObjet);
            CliquerCase(*F.Vue(), 2, 1);
            F.Role()->SetIndex(4);
            QTest::mouseClick(F.BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            CliquerCase(*F.Vue(), 12, 4);
            EXPECT_EQ(S(F.Message()), "La colonne D est désormais : Montant.");
            EXPECT_TRUE(F.Lecture().Lignes.isEmpty());
            F.Role()->SetIndex(0);
            QTest::mouseClick(F.BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            CliquerCase(*F.Vue(), 12, 1);
            EXPECT_EQ(S(F.Message()), "La colonne A est désormais : Désignation.");
            Creer(F);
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
    ASSERT_TRUE(AvecFenetre(Creer, [&] { Cliquer("FLireDocument"); }));
    ASSERT_EQ(Factures().Mode(), TkModeFactures::mfSaisie);
    EXPECT_EQ(Factures().Facture().IdClient, IdClient);
    EXPECT_TRUE(Factures().Facture().Numero.isEmpty());
    EXPECT_TRUE(W<TkAvis>("FAvis")->Lignes().value(0).contains(numeroEmise)) << S(W<TkAvis>("FAvis")->Lignes().join(u'|'));
    EXPECT_EQ(Compter("FACTURES"), 5);
    EXPECT_EQ(Compter("DOCUMENTS"), 3);
    const QString journal = QString::fromUtf8(LireOctets(DossierJournal() + u'/' +
                                                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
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

// A Factur-X issued for a deposit by hand: its file saved for the portal,
// then "Déposée" noted; the register says so.
TEST_F(Parcours, UnFichierDeposeALaMain) {
    Entreprise();
    qint64 flux = 0;
    const qint64 id = Emise(QStringLiteral("FACTURX"), &flux);
    TkChoisisseurEnregistre choisisseur;
    TkGestionnaireEnregistre gestionnaire;
    TkLanceurEnregistre lanceur;
    Demarrer({QStringLiteral("--page=1"), QStringLiteral("--facture=") + QString::number(id)});
    ASSERT_EQ(Factures().Mode(), TkModeFactures::mfSaisie);
    const QString depot = NouveauDossier(QStringLiteral("depot"));
    choisisseur.Chemins = {depot};
    Cliquer("FExporter");
    const QStringList copies = QDir(depot).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1) << S(Factures().Message());
    EXPECT_TRUE(copies.first().endsWith(QStringLiteral(".pdf")));
    EXPECT_EQ(gestionnaire.Fichiers(), QStringList{depot + u'/' + copies.first()});
    EXPECT_EQ(LireReglage(QStringLiteral("Fichiers"), QStringLiteral("Dossier")), depot);

    Choisir("FStatut", 0);
    Cliquer("FNoter");
    EXPECT_EQ(Factures().Message(), QStringLiteral("Statut noté : ") + LibelleStatut(200) + u'.');
    EXPECT_FALSE(Factures().MessageErreur());
    EXPECT_EQ(ListerStatuts(*BaseOuverte(), flux).value(0).Code, 200);
    EXPECT_EQ(ListerStatuts(*BaseOuverte(), flux).value(0).Source, QStringLiteral("UTILISATEUR"));
    Cliquer("FRetour");
    EXPECT_EQ(Registre(), QStringList{LireFacture(*BaseOuverte(), id).Numero + QStringLiteral("|Déposée")});
}
