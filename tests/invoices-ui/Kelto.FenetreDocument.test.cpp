#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <tuple>
#include <nlohmann/json.hpp>

#include "EntrepriseExemple.h"
#include "FauxAnnuaire.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Kelto.HorsDuFil.h"
#include "PlateformeLocale.h"
#include "Kelto.Clients.h"
#include "Kelto.Dialogue.h"
#include "Kelto.FenetreAnnuaire.h"
#include "PdfsTests.h"
#include "../einvoice/FactureExemple.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Import.h"
#include "Kelto.LectureFE.h"
#include "Kelto.Modeles.h"
#include "Kelto.Registre.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.FE.CII.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"
#include "SaisieTests.h"
#include "PeinturesTests.h"
#include "ZipTests.h"

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// A builder's invoice (or quote) on one sheet: letterhead, client block, title,
// date, a lines table of two lines and the totals.
QByteArray FeuilleFacture(const char* ATitre = "FACTURE N° F-2024-031", const char* ADesignation = "Désignation") {
    return "<sheetData>" + Rangee(1, Cellule("A1", "Bâtiments Morel SARL")) +
           Rangee(2, Cellule("A2", "12 rue des Tanneurs, 69003 Lyon")) + Rangee(4, Cellule("E4", "Client :")) +
           Rangee(5, Cellule("E5", "SARL Dupont")) + Rangee(6, Cellule("E6", "4 avenue Foch")) +
           Rangee(7, Cellule("E7", "75008 Paris")) + Rangee(9, Cellule("A9", ATitre)) +
           Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "15/03/2024")) +
           Rangee(12, Cellule("A12", ADesignation) + Cellule("B12", "Qté") + Cellule("C12", "PU HT") +
                          Cellule("D12", "Montant HT")) +
           Rangee(13, Cellule("A13", "Dépose de l'ancien carrelage") + Cellule("B13", 10) + Cellule("C13", 12) +
                          Cellule("D13", 120)) +
           Rangee(14, Cellule("A14", "Plinthes") + Cellule("B14", 16) + Cellule("C14", 10) + Cellule("D14", 160)) +
           Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 280)) +
           Rangee(17, Cellule("C17", "TVA 20 %") + Cellule("D17", 56)) +
           Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 336)) + "</sheetData>";
}

const char* const Csv =
    "N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n"
    "F-1;01/03/2024;SARL Dupont;Pose;1;100,00;100,00\n"
    "F-1;01/03/2024;SARL Dupont;Fourniture;2;50,00;100,00\n"
    "F-2;02/03/2024;Martin;Réparation;1;80,00;80,00\n"
    "F-3;03/03/2024;Durand;Entretien;1;60,00;60,00\n";

// The company of the session, completed, and the files of one test in a folder of their own.
struct FenetreDocument : ::testing::Test {
    TkBase* B = nullptr;
    QString Dossier;
    void SetUp() override {
        ChoisirTheme(0);
        B = &CreerEntreprise();
        CompleterEntrepriseExemple(*B);
        Dossier = NouveauDossier(QStringLiteral("fenetre"));
    }
    void TearDown() override { FermerEntreprise(); }

    QString Classeur(const QString& ANom, const QList<QByteArray>& AFeuilles) {
        const QString chemin = Dossier + u'/' + ANom;
        EcrireClasseur(chemin, AFeuilles);
        return chemin;
    }
    QString Fichier(const QString& ANom, const QByteArray& AOctets) {
        const QString chemin = Dossier + u'/' + ANom;
        EcrireOctets(chemin, AOctets);
        return chemin;
    }
    QString Cii() { return Fichier(QStringLiteral("facture.xml"), EcrireCii(exemple::FactureFrancaise())); }
};

// A window on a document read by the real readers, or on an e-invoice file.
struct Ouverte {
    std::unique_ptr<TkDocumentLu> Doc;
    std::unique_ptr<TkFenetreDocument> F;
    Ouverte(TkBase& B, const QString& AFichier) {
        if (EstFichierFe(AFichier)) {
            F = TkFenetreDocument::Creer(B, AFichier, nullptr, LireFichierFe(B, AFichier));
        } else {
            Doc = LireDocument(AFichier);
            F = TkFenetreDocument::Creer(B, AFichier, Doc.get(), TkLectureFE());
        }
    }
    Ouverte(TkBase& B, const QString& AFichier, const TkLectureFE& ALu)
        : F(TkFenetreDocument::Creer(B, AFichier, nullptr, ALu)) {}
    TkFenetreDocument* operator->() const { return F.get(); }
};

// What the window paints itself, without its controls.
QImage PeintureSeule(QWidget& AFenetre) {
    QImage image(AFenetre.size(), QImage::Format_RGB32);
    AFenetre.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

const QString MessageParDefaut = QStringLiteral(
    "Vérifiez ce qui a été lu. Une case mal lue ? « Désigner », puis cliquez la bonne case dans le document.");
}  // namespace

TEST_F(FenetreDocument, DispositionSelonLeDocument) {
    const QString seule = Classeur(QStringLiteral("une.xlsx"), {FeuilleFacture()});
    const QString deux = Classeur(QStringLiteral("deux.xlsx"),
                                  {"<sheetData>" + Rangee(1, Cellule("A1", "Notes")) + "</sheetData>", FeuilleFacture()});
    const QString csv = Fichier(QStringLiteral("ventes.csv"), Csv);
    const QString pdf = Fixture(QStringLiteral("lecture-pdf-texte/writer-facture.pdf"));
    const QString fe = Cii();
    const struct {
        QString Fichier;
        bool Choix, Vue, Pages;
        const char* SousTitre;
    } cas[] = {{seule, false, true, false, "une.xlsx · feuille « Feuil1 »"},
               {deux, true, true, false, "deux.xlsx · feuille « Feuil2 »"},
               {csv, false, true, false, "ventes.csv"},
               {pdf, false, true, true, "writer-facture.pdf · document PDF"},
               {fe, false, false, false, "facture.xml · facture électronique CII"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(S(c.Fichier));
        Ouverte f(*B, c.Fichier);
        EXPECT_EQ(!f->Feuilles()->isHidden(), c.Choix);
        EXPECT_EQ(!f->Vue()->isHidden(), c.Vue);
        EXPECT_EQ(f->Vue()->EnPages(), c.Pages);
        EXPECT_EQ(S(f->SousTitre()), c.SousTitre);
        const int m = 24, T = 116, yB = f->height() - 24 - 38, W = f->width() - 48, wv = qRound(W * 0.55);
        EXPECT_EQ(f->BoutonCreer()->geometry().bottom(), yB + 37);
        EXPECT_EQ(f->BoutonCreer()->geometry().right(), f->width() - m - 1);
        EXPECT_EQ(f->BoutonAnnuler()->geometry().right(), f->BoutonCreer()->x() - 10 - 1);
        if (c.Vue) {
            const int haut = c.Choix ? T + 42 : T;
            EXPECT_EQ(f->Vue()->geometry(), QRect(m, haut, wv, yB - 16 - haut));
            EXPECT_EQ(f->Defil()->geometry(), QRect(m + wv + 16, T - 8, W - wv - 16, yB - 8 - T));
            EXPECT_NE(f->ListeLignes()->focusPolicy(), Qt::NoFocus);
        } else {
            EXPECT_EQ(f->Defil()->geometry(), QRect(m, T - 8, W, yB - 8 - T));
            EXPECT_EQ(f->ListeLignes()->focusPolicy(), Qt::NoFocus);
        }
        if (c.Choix) {
            EXPECT_EQ(f->Feuilles()->geometry(), QRect(m + 70, T, 320, 32));
        }
        // Delimited text keeps its lines to its invoices list; the others the reverse.
        const bool csvFichier = c.Fichier == csv;
        EXPECT_EQ(f->ListeCsv()->isHidden(), !csvFichier);
        EXPECT_EQ(f->ListeLignes()->isHidden(), csvFichier);
        EXPECT_EQ(f->Valeur(TkChampDoc::cdNumero)->isHidden(), csvFichier);
        EXPECT_TRUE(f->BoutonRevenir()->isHidden());
        if (csvFichier) {
            EXPECT_EQ(f->Lectures().size(), 3);
        }
    }

    // A wide window: the e-invoice file's panel takes the whole width, and
    // its content at most 1040 pixels of it.
    Ouverte large(*B, fe);
    large->show();
    large->resize(1600, 800);
    EXPECT_EQ(large->Defil()->width(), 1600 - 48);
    EXPECT_EQ(large->Avis()->width(), 1040);
    Ouverte tableur(*B, seule);
    tableur->show();
    tableur->resize(1600, 800);
    EXPECT_EQ(tableur->Defil()->x(), 24 + 854 + 16);
    EXPECT_EQ(tableur->Avis()->width(), tableur->Defil()->LargeurUtile());
}

TEST_F(FenetreDocument, LeChoixDeFeuilleEtSonEtiquettePeints) {
    const QString deux = Classeur(QStringLiteral("deux.xlsx"),
                                  {"<sheetData>" + Rangee(1, Cellule("A1", "Notes")) + "</sheetData>", FeuilleFacture()});
    const QString seule = Classeur(QStringLiteral("une.xlsx"), {FeuilleFacture()});
    for (const auto& [fichier, etiquette] : {std::pair(deux, true), std::pair(seule, false)}) {
        Ouverte f(*B, fichier);
        // The guessing chose the sheet of the invoice.
        EXPECT_EQ(f->FeuilleCourante()->Nom, etiquette ? QStringLiteral("Feuil2") : QStringLiteral("Feuil1"));
        EXPECT_EQ(f->Vue()->Feuille(), f->FeuilleCourante());
        const QColor encre = Encre(PeintureSeule(*f.F), QRect(24, 116, 64, 32), false);
        EXPECT_EQ(!CouleursProches(encre, CouleurFond, 20), etiquette) << S(fichier);
    }
}

TEST_F(FenetreDocument, LigneDeMessage) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    const QString devis = Classeur(QStringLiteral("devis.xlsx"), {FeuilleFacture("DEVIS N° D-2024-007", "Libellé")});
    const QString csv = Fichier(QStringLiteral("ventes.csv"), Csv);
    const QString fe = Cii();

    // A template for the quote's layout: the quote's own message still comes first.
    const auto doc = LireDocument(devis);
    const TkLecture lue = DevinerFeuille(*doc, -1);
    EnregistrerModeleLecture(*B, GenreDuDocument(*doc), QStringLiteral("Morel"), *doc->Feuilles[0], lue);

    TkLectureFE acceptee = LireFichierFe(*B, fe);
    acceptee.Refus.clear();
    TkLectureFE refusee = acceptee;
    refusee.Refus << QStringLiteral("Une raison.");

    const struct {
        const char* Nom;
        std::function<Ouverte()> Ouvrir;
        QString Message;
        bool Erreur;
    } cas[] = {
        {"e-facture refusée", [&] { return Ouverte(*B, fe, refusee); },
         QStringLiteral("Ce fichier ne devient pas un brouillon : la raison est dite à droite."), true},
        {"e-facture", [&] { return Ouverte(*B, fe, acceptee); },
         QStringLiteral("Une facture électronique (CII) se lit telle quelle : vérifiez-la, puis créez le brouillon."), false},
        {"devis", [&] { return Ouverte(*B, devis); },
         QStringLiteral("Ce document est un devis : rien ne sera créé. Lisez la facture qui en a été tirée."), true},
        {"texte délimité", [&] { return Ouverte(*B, csv); },
         QStringLiteral("Vérifiez les factures que ce fichier porte, puis créez leurs brouillons."), false},
        {"facture", [&] { return Ouverte(*B, facture); }, MessageParDefaut, false},
    };
    for (const auto& c : cas) {
        Ouverte f = c.Ouvrir();
        EXPECT_EQ(S(f->Message()), S(c.Message)) << c.Nom;
        EXPECT_EQ(f->MessageErreur(), c.Erreur) << c.Nom;
        const QColor encre = Encre(PeintureSeule(*f.F), QRect(24, 84, 400, 14), false);
        EXPECT_TRUE(CouleursProches(encre, c.Erreur ? CouleurErreur : CouleurTexte2, 60)) << c.Nom;
    }
    Ouverte d(*B, devis);
    EXPECT_GT(d->IdModele(), 0);
    EXPECT_TRUE(d->SousTitre().endsWith(QStringLiteral(" · modèle « Morel »"))) << S(d->SousTitre());
}

TEST_F(FenetreDocument, ModeleReconnu) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    const auto doc = LireDocument(facture);
    const TkLecture lue = DevinerFeuille(*doc, -1);
    ASSERT_FALSE(lue.Signature.isEmpty());
    // The same layout filed under another kind is another template.
    EnregistrerModeleLecture(*B, QStringLiteral("PDF"), QStringLiteral("Autre"), *doc->Feuilles[0], lue);
    const qint64 id = EnregistrerModeleLecture(*B, QStringLiteral("XLSX"), QStringLiteral("Bâtiments Morel"),
                                               *doc->Feuilles[0], lue);
    Ouverte f(*B, facture);
    EXPECT_EQ(f->IdModele(), id);
    EXPECT_EQ(S(f->NomModele()), "Bâtiments Morel");
    EXPECT_EQ(S(f->SousTitre()), "facture.xlsx · feuille « Feuil1 » · modèle « Bâtiments Morel »");
    EXPECT_EQ(S(f->Message()), "Le modèle « Bâtiments Morel » est reconnu : les cases retenues ont été reprises. "
                               "Vérifiez, puis créez le brouillon.");
}

TEST_F(FenetreDocument, DocumentDejaLuDeuxFois) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    EXPECT_TRUE(Ouverte(*B, facture)->DejaLu().isEmpty());
    const qint64 document = B->RangerDocument(facture);
    for (const char* numero : {"F-2024-031", ""}) {
        TkFactureSaisie s = NouvelleFacture(QStringLiteral("380"));
        s.Numero = QString::fromUtf8(numero);
        s.IdDocument = document;
        EnregistrerFacture(*B, s);
    }
    Ouverte f(*B, facture);
    EXPECT_EQ(f->DejaLu(), (QStringList{QStringLiteral("Ce document a déjà été lu : il a donné la facture F-2024-031 (brouillon)."),
                                       QStringLiteral("Ce document a déjà été lu : il a donné la facture un brouillon sans numéro.")}));
}

TEST_F(FenetreDocument, ClientDeLaLecture) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    {
        Ouverte f(*B, facture);
        EXPECT_EQ(f->ClientConnu(), 0);
        EXPECT_EQ(S(f->ClientPropose().Nom), "SARL Dupont");
        EXPECT_EQ(S(f->ClientPropose().CodePostal), "75008");
        EXPECT_FALSE(f->ErreursClient().isEmpty());
    }
    TkClient dupont;
    dupont.Genre = QStringLiteral("ENTREPRISE");
    dupont.Nom = QStringLiteral("SARL Dupont");
    dupont.Siren = SirenClientExemple;
    dupont.Adresse1 = QStringLiteral("4 avenue Foch");
    dupont.CodePostal = QStringLiteral("75008");
    dupont.Ville = QStringLiteral("Paris");
    const qint64 id = EnregistrerClient(*B, dupont);
    Ouverte f(*B, facture);
    EXPECT_EQ(f->ClientConnu(), id);
    EXPECT_EQ(S(f->NomClientConnu()), "SARL Dupont");
    EXPECT_TRUE(f->ClientPropose().Nom.isEmpty());

    // An e-invoice file: its buyer's block without empty lines; a client to create when none is known.
    const QString fe = Cii();
    TkLectureFE lu = LireFichierFe(*B, fe);
    lu.IdClient = 0;
    lu.Client.Nom = QStringLiteral(" Client Ouest");
    lu.Client.Adresse1.clear();
    lu.Client.Adresse2.clear();
    lu.Client.CodePostal = QStringLiteral("56100");
    lu.Client.Ville = QStringLiteral("Lorient");
    Ouverte e(*B, fe, lu);
    EXPECT_EQ(S(e->Lecture().Client), "Client Ouest\n56100 Lorient");
    EXPECT_EQ(e->Lecture().Feuille, -1);
    EXPECT_EQ(S(e->ClientPropose().Nom), " Client Ouest");
    lu.IdClient = id;
    EXPECT_EQ(S(Ouverte(*B, fe, lu)->NomClientConnu()), "SARL Dupont");
}

TEST_F(FenetreDocument, EntreeNeFermePas) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    Ouverte f(*B, facture);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    f->activateWindow();
    (void)QTest::qWaitForWindowActive(f.F.get());
    EXPECT_EQ(QApplication::focusWidget(), f->Vue());
    for (QWidget* cible : {static_cast<QWidget*>(f->Vue()), static_cast<QWidget*>(f.F.get())})
        for (Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(cible, touche);
            EXPECT_TRUE(f->isVisible()) << touche;
        }
    QTest::mouseClick(f->BoutonAnnuler(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(FenetreDocument, UnEchecDeConstructionNeLaisseRien) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    const auto doc = LireDocument(facture);
    AltererBrut(B->Chemin(), QStringLiteral("DROP TABLE MODELES"));
    const qsizetype avant = QApplication::allWidgets().size();
    try {
        TkFenetreDocument::Creer(*B, facture, doc.get(), TkLectureFE());
        ADD_FAILURE() << "aucune erreur";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(QApplication::allWidgets().size(), avant);
}

// The size comes from the work area of the screen: two screens given to the
// offscreen platform, each in a program of its own.
TEST(FenetreDocumentEcran, TailleSelonLaZoneDeTravail) {
    for (const auto& [nom, largeur, hauteur] : {std::tuple("1280x720", 1280, 720), std::tuple("800x600", 800, 600)}) {
        const QString config = DossierTemporaire() + QStringLiteral("/ecran-%1.json").arg(QLatin1String(nom));
        EcrireOctets(config, QStringLiteral("{\"screens\": [{\"name\": \"E\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": "
                                            "%2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                                 .arg(largeur)
                                 .arg(hauteur)
                                 .toUtf8());
        QString sortie;
        const int code = RelancerTests(QStringLiteral("FenetreDocumentEcran.DISABLED_Taille%1").arg(QLatin1String(nom)),
                                       {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + config,
                                        QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")},
                                       false, &sortie);
        EXPECT_EQ(code, 0) << S(sortie);
        EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << S(sortie);
    }
}

namespace {
void VerifierTaille(const QSize& AAttendue) {
    TkBase& b = CreerEntreprise();
    CompleterEntrepriseExemple(b);
    const QString fichier = NouveauDossier(QStringLiteral("taille")) + QStringLiteral("/f.xlsx");
    EcrireClasseur(fichier, {FeuilleFacture()});
    {
        Ouverte f(b, fichier);
        EXPECT_EQ(f->size(), AAttendue);
        EXPECT_EQ(f->minimumSize(), QSize(900, 560));
        f->resize(400, 300);
        EXPECT_EQ(f->size(), QSize(900, 560));
    }
    FermerEntreprise();
}
}  // namespace

TEST(FenetreDocumentEcran, DISABLED_Taille1280x720) { VerifierTaille(QSize(1240, 660)); }
TEST(FenetreDocumentEcran, DISABLED_Taille800x600) { VerifierTaille(QSize(900, 560)); }

namespace {
// A small invoice without header words: lines of text and numbers from row 12,
// a deposit, and the statement of the VAT exemption.
QByteArray FeuilleSansEnTete() {
    return "<sheetData>" + Rangee(9, Cellule("A9", "FACTURE N° F-7")) +
           Rangee(12, Cellule("A12", "Pose de plinthes") + Cellule("B12", 2) + Cellule("C12", 40) + Cellule("D12", 80)) +
           Rangee(13, Cellule("A13", "Reprise d'enduit") + Cellule("B13", 1) + Cellule("C13", 20) + Cellule("D13", 20)) +
           "</sheetData>";
}

QByteArray FeuilleFranchise() {
    return "<sheetData>" + Rangee(1, Cellule("A1", "Jean Morel, artisan")) + Rangee(4, Cellule("E4", "Client :")) +
           Rangee(5, Cellule("E5", "M. Paul Martin")) + Rangee(6, Cellule("E6", "8 rue Haute")) +
           Rangee(7, Cellule("E7", "69002 Lyon")) + Rangee(9, Cellule("A9", "FACTURE N° F-2024-040")) +
           Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "15/03/2024")) +
           Rangee(12, Cellule("A12", "Désignation") + Cellule("B12", "Qté") + Cellule("C12", "PU HT") +
                          Cellule("D12", "Montant HT")) +
           Rangee(13, Cellule("A13", "Pose") + Cellule("B13", 2) + Cellule("C13", 70) + Cellule("D13", 100)) +
           Rangee(14, Cellule("A14", "Fourniture") + Cellule("B14", 4) + Cellule("C14", 25) + Cellule("D14", 100)) +
           Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 200)) +
           Rangee(17, Cellule("C17", "Acompte") + Cellule("D17", 50)) +
           Rangee(18, Cellule("C18", "Net à payer") + Cellule("D18", 150)) +
           Rangee(20, Cellule("A20", "TVA non applicable, article 293 B du CGI")) + "</sheetData>";
}

// The company's own invoice as an e-invoice file: its buyer is a French company.
TkFacture FactureFe(const QString& ANumero = QStringLiteral("FA-2024-0100")) {
    TkFacture f;
    f.Vider();
    f.CadreFacturation = QStringLiteral("S1");
    f.Numero = ANumero;
    f.DateEmission = TkDate::Encoder(2024, 3, 15);
    f.DateEcheance = TkDate::Encoder(2024, 4, 14);
    f.Vendeur.Nom = QStringLiteral("Atelier Dupré");
    f.Vendeur.IdentifiantLegal = {SirenEntrepriseExemple, QStringLiteral("0002")};
    f.Vendeur.Adresse.Pays = QStringLiteral("FR");
    f.Acheteur.Nom = QStringLiteral("Menuiserie Ouest");
    f.Acheteur.IdentifiantLegal = {SirenClientExemple, QStringLiteral("0002")};
    f.Acheteur.Adresse.Ligne1 = QStringLiteral("4 quai Est");
    f.Acheteur.Adresse.CodePostal = QStringLiteral("56100");
    f.Acheteur.Adresse.Ville = QStringLiteral("Lorient");
    f.Acheteur.Adresse.Pays = QStringLiteral("FR");
    TkFeLigne l;
    l.Designation = QStringLiteral("Pose d'un escalier");
    l.Quantite = 2;
    l.PrixNet = 450;
    l.MontantNet = TkMontant::DeDouble(900);
    l.Categorie = QStringLiteral("S");
    l.TauxTva = 20;
    l.Unite = QStringLiteral("HUR");
    f.Lignes << l;
    f.Tva << TkFeTva{QStringLiteral("S"), 20, TkMontant::DeDouble(900), TkMontant::DeDouble(180), QString(), QString()};
    f.CalculerTotaux();
    return f;
}

// The rectangle of a cell in the view's grid, found through its hit test.
QRect RectDeCase(const TkVueFeuille& AVue, int ALigne, int AColonne) {
    QRect r;
    for (int y = 0; y < AVue.height(); ++y)
        for (int x = 0; x < AVue.width(); ++x) {
            int l = 0, c = 0;
            if (AVue.CelluleEn(x, y, l, c) && l == ALigne && c == AColonne) r |= QRect(x, y, 1, 1);
        }
    return r;
}

// A click in the middle of a cell of the view.
void CliquerCase(TkVueFeuille& AVue, int ALigne, int AColonne) {
    const QRect r = RectDeCase(AVue, ALigne, AColonne);
    ASSERT_FALSE(r.isEmpty()) << ALigne << " " << AColonne;
    QTest::mouseClick(&AVue, Qt::LeftButton, Qt::NoModifier, r.center());
}

QString TexteDe(const TkFenetreDocument& F, TkChampDoc AChamp) { return F.Valeur(AChamp)->Texte(); }

qint64 Compter(TkBase& B, const char* ATable) {
    return B.Valeur(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(ATable)).Entier();
}

// Runs the entry on the file; AAction drives the window once it is shown
// modally (it is closed with Annuler when the action leaves it open).
bool Importer(TkBase& B, const QString& AFichier, TkBrouillonsLus& ABrouillons, QString& AErreur,
              const std::function<void(TkFenetreDocument&)>& AAction, bool* AMontree = nullptr) {
    bool ok = false;
    const bool montree =
        AvecFenetreModale<TkFenetreDocument>(AAction, [&] { ok = LireEtMontrerDocument(B, AFichier, ABrouillons, AErreur); });
    if (AMontree) *AMontree = montree;
    return ok;
}

void Creer(TkFenetreDocument& F) {
    ASSERT_TRUE(F.BoutonCreer()->isEnabled());
    QTest::mouseClick(F.BoutonCreer(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}
}  // namespace

// The field values with their cell, the values not found, the franchise, the
// lines summary and the totals sentences of a spreadsheet and of a PDF.
TEST_F(FenetreDocument, ChampsLignesEtTotaux) {
    Ouverte f(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdNumero)), "F-2024-031 (case A9)");
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdTotalHt)), "280,00 (case D16)");
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdClient)), "SARL Dupont · 4 avenue Foch · 75008 Paris (case E5)");
    EXPECT_FALSE(f->Valeur(TkChampDoc::cdTotalHt)->Couleur().isValid());
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdEcheance)), "— pas trouvé");
    EXPECT_EQ(f->Valeur(TkChampDoc::cdEcheance)->Couleur(), CouleurTexte3);
    EXPECT_EQ(S(f->InfoLignes()->Texte()),
              "2 lignes lues sous l'en-tête de la rangée 12. Colonnes : Désignation A, Quantité B, Prix unitaire C, Montant D.");
    EXPECT_EQ(S(f->InfoTotaux()->Texte()), "Le document dit 280,00 HT ; les lignes lues font 280,00.\nTVA : 20 % : 56,00.");
    ASSERT_EQ(f->ListeLignes()->Nombre(), 2);
    EXPECT_EQ(f->ListeLignes()->Rangee(0).Cellules,
              (QStringList{"Dépose de l'ancien carrelage", "10", "", "12,00", "20 %", "120,00"}));
    for (int i = 0; i < kNbChampsDoc; ++i) EXPECT_FALSE(f->BoutonDesigner(static_cast<TkChampDoc>(i))->isHidden()) << i;

    // A PDF names no cell.
    Ouverte pdf(*B, Fixture(QStringLiteral("lecture-pdf-texte/writer-facture.pdf")));
    int trouves = 0;
    for (int i = 0; i < kNbChampsDoc; ++i) {
        const QString t = TexteDe(*pdf.F, static_cast<TkChampDoc>(i));
        EXPECT_FALSE(t.contains(QStringLiteral("(case"))) << S(t);
        if (t != QStringLiteral("— pas trouvé")) ++trouves;
    }
    EXPECT_GT(trouves, 0);
    // Its lines are read, and their sum is not the total it states: the total
    // stays the document's, and the report says the gap once.
    EXPECT_FALSE(pdf->Lecture().Lignes.isEmpty());
    EXPECT_EQ(S(TexteDe(*pdf.F, TkChampDoc::cdTotalHt)), "12 345,67");
    const QString remarques = pdf->Lecture().Remarques.join(QLatin1Char('\n'));
    EXPECT_EQ(remarques.count(QStringLiteral("12 345,67")), 1) << S(remarques);
    EXPECT_FALSE(remarques.contains(QStringLiteral("laissé vide"))) << S(remarques);

    // The VAT exemption: the VAT row says so, in the warning colour for a company not under the franchise; a
    // price that did not fit its amount shows in orange; the deposit is read; the rate the draft takes is 0 %.
    Ouverte franchise(*B, Classeur(QStringLiteral("franchise.xlsx"), {FeuilleFranchise()}));
    EXPECT_EQ(S(TexteDe(*franchise.F, TkChampDoc::cdTotalTva)), "non applicable (article 293 B du CGI)");
    EXPECT_EQ(franchise->Valeur(TkChampDoc::cdTotalTva)->Couleur(), QColor(CouleurAttention));
    EXPECT_EQ(S(franchise->ListeLignes()->Rangee(1).Cellules.value(4)), "0 %");
    EXPECT_EQ(S(TexteDe(*franchise.F, TkChampDoc::cdDejaPaye)), "50,00 (case D17)");
    ASSERT_EQ(franchise->ListeLignes()->Nombre(), 2);
    EXPECT_EQ(franchise->ListeLignes()->Rangee(0).Couleurs.value(3), CouleurAttention);
    EXPECT_EQ(S(franchise->ListeLignes()->Rangee(0).Cellules[3]), "50,00");
    EXPECT_FALSE(franchise->ListeLignes()->Rangee(1).Couleurs.value(3).isValid());
}

// The client panel, from the reading or from an e-invoice file.
TEST_F(FenetreDocument, PanneauDuClient) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    const QString fe = Fichier(QStringLiteral("fe.xml"), EcrireCii(FactureFe()));
    TkClient connu = ClientExemple();
    connu.Nom = QStringLiteral("Menuiseries de l'Ouest");
    const qint64 idConnu = EnregistrerClient(*B, connu);
    const TkLectureFE lu = LireFichierFe(*B, fe);
    ASSERT_EQ(lu.IdClient, idConnu);
    TkLectureFE illisible = lu;
    illisible.IdClient = 0;
    illisible.Client.Nom.clear();
    TkLectureFE particulier = lu;
    particulier.IdClient = 0;
    particulier.Client.Genre = QStringLiteral("PARTICULIER");
    particulier.Client.Nom = QStringLiteral("M. Paul Martin");
    particulier.Client.Siren = QStringLiteral("1234");
    TkLectureFE complet = lu;
    complet.IdClient = 0;

    const struct {
        const char* Nom;
        std::function<Ouverte()> Ouvrir;
        const char* Info;
        bool Annuaire, Creer;
    } cas[] = {
        {"sans client", [&] { return Ouverte(*B, Classeur(QStringLiteral("sans.xlsx"), {FeuilleSansEnTete()})); },
         "Aucun client lu : vous le choisirez dans la facture.", false, false},
        {"nouveau sans SIREN", [&] { return Ouverte(*B, facture); },
         "Nouveau client : SARL Dupont, 4 avenue Foch 75008 Paris (entreprise). Pour la facture électronique, il lui faut son "
         "SIREN : le bouton « Chercher dans l'annuaire » le trouve, avec son adresse. Sinon, le brouillon se crée sans client, "
         "et vous le créerez depuis la facture.",
         true, false},
        {"particulier", [&] { return Ouverte(*B, Classeur(QStringLiteral("franchise.xlsx"), {FeuilleFranchise()})); },
         "Nouveau client : M. Paul Martin, 8 rue Haute 69002 Lyon (particulier).", false, true},
        {"particulier incomplet", [&] { return Ouverte(*B, fe, particulier); },
         "Nouveau client : M. Paul Martin, 4 quai Est 56100 Lorient (particulier). Sa fiche est incomplète (Le SIREN du client "
         "a 9 chiffres.) : le brouillon se crée sans client, vous le choisirez dans la facture.",
         false, false},
        {"nouveau complet", [&] { return Ouverte(*B, fe, complet); },
         "Nouveau client : Menuiserie Ouest, 4 quai Est 56100 Lorient (entreprise).", true, true},
        {"illisible", [&] { return Ouverte(*B, fe, illisible); },
         "Le texte du client ne se lit pas : vous le choisirez dans la facture.", false, false},
        {"connu sous un autre nom", [&] { return Ouverte(*B, fe); },
         "Client connu par son SIREN : Menuiseries de l'Ouest (le fichier le nomme « Menuiserie Ouest »).", false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f = c.Ouvrir();
        EXPECT_EQ(S(f->InfoClient()->Texte()), c.Info);
        EXPECT_EQ(!f->BoutonAnnuaire()->isHidden(), c.Annuaire);
        EXPECT_EQ(!f->CaseCreerClient()->isHidden(), c.Creer);
        if (c.Annuaire) {
            EXPECT_EQ(f->BoutonAnnuaire()->Principal(), !f->ErreursClient().isEmpty());
        }
    }
    // The same name in another case is the known client itself.
    TkLectureFE meme = lu;
    meme.Client.Nom = QStringLiteral("MENUISERIES DE L'OUEST");
    EXPECT_EQ(S(Ouverte(*B, fe, meme)->InfoClient()->Texte()), "Client connu : Menuiseries de l'Ouest.");
}

// The notice, the template box and the state of "Créer le brouillon".
TEST_F(FenetreDocument, AvisEtBouton) {
    const QString cinq = Fichier(QStringLiteral("cinq.csv"), QByteArray(Csv) +
                                                                 "F-4;04/03/2024;Morel;Pose;1;10,00;10,00\n"
                                                                 "F-5;05/03/2024;Roux;Pose;1;10,00;10,00\n");
    TkFacture vide = FactureFe();
    vide.Lignes.clear();
    const QString feVide = Fichier(QStringLiteral("vide.xml"), EcrireCii(vide));
    const struct {
        const char* Nom;
        QString Fichier;
        TkGenreAvis Genre;
        const char* Titre;
        bool Active, Retenir;
        const char* Bouton;
    } cas[] = {
        {"facture", Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}), TkGenreAvis::avAttention,
         "À regarder avant de créer le brouillon", true, true, "Créer le brouillon"},
        {"devis", Classeur(QStringLiteral("devis.xlsx"), {FeuilleFacture("DEVIS N° D-2024-007", "Libellé")}),
         TkGenreAvis::avErreur, "Un devis ne devient pas une facture", false, false, "Créer le brouillon"},
        {"sans en-tête", Classeur(QStringLiteral("sans.xlsx"), {FeuilleSansEnTete()}), TkGenreAvis::avErreur,
         "Ce qui manque pour faire la facture", false, true, "Créer le brouillon"},
        {"cinq factures", cinq, TkGenreAvis::avAttention, "À regarder avant de créer les brouillons", true, false,
         "Créer les 5 brouillons"},
        {"e-facture sans ligne", feVide, TkGenreAvis::avSucces, "Tout a été lu", false, false, "Créer le brouillon"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f(*B, c.Fichier);
        EXPECT_EQ(f->Avis()->Genre(), c.Genre);
        EXPECT_EQ(S(f->Avis()->Titre()), c.Titre);
        EXPECT_EQ(f->BoutonCreer()->isEnabled(), c.Active);
        EXPECT_EQ(!f->CaseRetenir()->isHidden(), c.Retenir);
        EXPECT_EQ(S(f->BoutonCreer()->Texte()), c.Bouton);
        if (std::string(c.Nom) == "devis") {
            EXPECT_TRUE(f->CaseCreerClient()->isHidden());
            EXPECT_TRUE(f->BoutonAnnuaire()->isHidden());
        }
    }
    // A company invoice read whole.
    TkClient client = ClientExemple();
    EnregistrerClient(*B, client);
    Ouverte fe(*B, Fichier(QStringLiteral("fe.xml"), EcrireCii(FactureFe())));
    // Its remarks (how its lines were taken) are worth a look.
    EXPECT_EQ(fe->Avis()->Genre(), TkGenreAvis::avAttention);
    EXPECT_EQ(S(fe->Avis()->Titre()), "À regarder avant de créer le brouillon");
    EXPECT_TRUE(fe->BoutonCreer()->isEnabled());
    EXPECT_EQ(S(fe->InfoLignes()->Texte()), "1 ligne, lue telle quelle dans le fichier CII.");
    EXPECT_EQ(S(fe->InfoTotaux()->Texte()), "Le fichier dit 900,00 HT, 180,00 de TVA, 1 080,00 TTC.\nLes lignes donnent les mêmes totaux.");
    EXPECT_TRUE(fe->BoutonDesigner(TkChampDoc::cdNumero)->isHidden());
    EXPECT_TRUE(fe->Role()->isHidden());
}

// The marks of the reading in the view, sampled on its picture, in every theme.
TEST_F(FenetreDocument, MarquesDeLaLecture) {
    const QString fichier = Classeur(QStringLiteral("franchise.xlsx"), {FeuilleFranchise()});
    for (quint8 theme = 0; theme < 3; ++theme) {
        SCOPED_TRACE(theme);
        ChoisirTheme(theme);
        Ouverte f(*B, fichier);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        const struct {
            int Ligne, Colonne;
            QColor Couleur;
        } cas[] = {{9, 1, CouleurAccent},     {10, 2, CouleurAccent},           {5, 5, QColor(0x8B, 0x5C, 0xF6)},
                   {16, 4, CouleurSucces},    {17, 4, QColor(0xF9, 0x73, 0x16)}};
        const QImage image = f->Vue()->grab().toImage();
        for (const auto& c : cas) {
            EXPECT_EQ(f->Vue()->Marque(c.Ligne, c.Colonne), c.Couleur) << c.Ligne << " " << c.Colonne;
            const QRect r = RectDeCase(*f->Vue(), c.Ligne, c.Colonne);
            ASSERT_FALSE(r.isEmpty());
            const QColor vu = image.pixelColor(r.center().x(), r.top() + 3);
            EXPECT_TRUE(CouleursProches(vu, MelangerCouleurs(CouleurFond, c.Couleur, 0.3), 16))
                << c.Ligne << " " << c.Colonne << " " << S(vu.name());
        }
        // The header row and a read row tinted, an empty cell of each sampled.
        const QRect entete = RectDeCase(*f->Vue(), 12, 5), lue = RectDeCase(*f->Vue(), 13, 5), hors = RectDeCase(*f->Vue(), 15, 5);
        EXPECT_TRUE(CouleursProches(image.pixelColor(entete.center()), MelangerCouleurs(CouleurFond, CouleurAccent, 0.16), 6));
        EXPECT_TRUE(CouleursProches(image.pixelColor(lue.center()), MelangerCouleurs(CouleurFond, CouleurSucces, 0.1), 6));
        EXPECT_FALSE(CouleursProches(image.pixelColor(lue.center()), image.pixelColor(hors.center()), 2));
    }
    ChoisirTheme(0);
}

// A field designated by a click on its cell; a refused cell keeps the
// designation on, Esc ends it, a second Esc closes the window.
TEST_F(FenetreDocument, DesignerUneCase) {
    Ouverte f(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    TkVueFeuille& vue = *f->Vue();
    QTest::mouseClick(f->BoutonDesigner(TkChampDoc::cdObjet), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(f->Designe(), static_cast<int>(TkChampDoc::cdObjet));
    EXPECT_TRUE(vue.Designer());
    EXPECT_EQ(S(f->Message()), "Cliquez dans le document la case : Objet. (Échap pour renoncer)");

    CliquerCase(vue, 3, 2);
    EXPECT_EQ(S(f->Message()), "La case B3 ne porte pas ce qu'il faut pour : Objet. Cliquez une autre case, ou Échap.");
    EXPECT_TRUE(f->MessageErreur());
    EXPECT_TRUE(vue.Designer());

    CliquerCase(vue, 2, 1);
    EXPECT_EQ(S(f->Message()), "Objet : la case A2 est retenue.");
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdObjet)), "12 rue des Tanneurs, 69003 Lyon (case A2)");
    EXPECT_FALSE(vue.Designer());
    EXPECT_EQ(vue.Marque(2, 1), CouleurAccent);
    EXPECT_TRUE(f->Modifiee());
    EXPECT_FALSE(f->BoutonRevenir()->isHidden());

    // Back to the first reading.
    QTest::mouseClick(f->BoutonRevenir(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(S(f->Message()), "La lecture du départ est revenue.");
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdObjet)), "— pas trouvé");
    EXPECT_TRUE(f->BoutonRevenir()->isHidden());
    EXPECT_EQ(f->Lecture(), f->Depart());

    // Esc during a designation, then Esc outside one.
    QTest::mouseClick(f->BoutonDesigner(TkChampDoc::cdObjet), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::keyClick(&vue, Qt::Key_Escape);
    EXPECT_EQ(S(f->Message()), "Rien n'a été désigné.");
    EXPECT_EQ(f->Designe(), -1);
    EXPECT_FALSE(vue.Designer());
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(&vue, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Rejected);
}

// A column designated for a role: the header row inferred when none was
// found, and the reading kept when the new column would leave no line.
TEST_F(FenetreDocument, DesignerUneColonne) {
    const QString sans = Classeur(QStringLiteral("sans.xlsx"), {FeuilleSansEnTete()});
    const struct {
        int Role, Ligne, Colonne, EnTete;
        const char* Message;
    } cas[] = {{4, 12, 4, 11, "La colonne D est désormais : Montant."},
               // A text of the first line clicked: the header is above it, never its own row.
               {0, 12, 1, 11, "La colonne A est désormais : Désignation."}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Message);
        Ouverte f(*B, sans);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        ASSERT_EQ(f->Lecture().Colonnes.LigneEnTete, 0);
        f->Role()->SetIndex(c.Role);
        QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(f->Designe(), 100 + c.Role);
        CliquerCase(*f->Vue(), c.Ligne, c.Colonne);
        EXPECT_EQ(f->Lecture().Colonnes.LigneEnTete, c.EnTete);
        EXPECT_EQ(f->Lecture().Colonnes.PremiereLigneEnTete, c.EnTete);
        EXPECT_EQ(S(f->Message()), c.Message);
        EXPECT_EQ(f->Designe(), -1);
        EXPECT_TRUE(f->Modifiee());
    }

    // The designations' column taken for the amount would leave no line.
    Ouverte f(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    const TkLecture avant = f->Lecture();
    ASSERT_EQ(avant.Lignes.size(), 2);
    f->Role()->SetIndex(4);
    QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    CliquerCase(*f->Vue(), 13, 1);
    EXPECT_EQ(f->Lecture(), avant);
    EXPECT_TRUE(f->MessageErreur());
    EXPECT_EQ(S(f->Message()), "La colonne A porte déjà : Désignation. La prendre pour : Montant ne laisserait aucune ligne : "
                               "rien n'est changé. Choisissez le rôle dans la liste, puis cliquez une case de la bonne colonne.");
    EXPECT_EQ(f->Designe(), -1);
    EXPECT_FALSE(f->Modifiee());
    EXPECT_EQ(f->ListeLignes()->Nombre(), 2);
}

// Lines printed on two rows under headings the reading does not know (a designation alone, then its reference and
// figures): designating the amount column on the first line's figures reads every line with its designation.
TEST_F(FenetreDocument, DesignerLeMontantDeLignesSurDeuxRangees) {
    const QByteArray feuille =
        "<sheetData>" + Rangee(9, Cellule("A9", "FACTURE N° F-9")) +
        Rangee(11, Cellule("A11", "Intitulé / code") + Cellule("C11", "Nbre") + Cellule("D11", "PV") + Cellule("E11", "Valeur")) +
        Rangee(12, Cellule("A12", "Plantation d'arbustes, fourniture comprise")) +
        Rangee(13, Cellule("B13", "PLA515") + Cellule("C13", 25) + Cellule("D13", 34) + Cellule("E13", 850)) +
        Rangee(14, Cellule("A14", "Taille de haies")) +
        Rangee(15, Cellule("B15", "TAI02") + Cellule("C15", 3) + Cellule("D15", 45) + Cellule("E15", 135)) + "</sheetData>";
    Ouverte f(*B, Classeur(QStringLiteral("deux-rangees.xlsx"), {feuille}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    f->Role()->SetIndex(4);
    QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    CliquerCase(*f->Vue(), 13, 5);
    EXPECT_EQ(S(f->Message()), "La colonne E est désormais : Montant.");
    const TkLecture& l = f->Lecture();
    ASSERT_EQ(l.Lignes.size(), 2) << S(l.Remarques.join(u'|'));
    EXPECT_EQ(S(l.Lignes[0].Designation), "Plantation d'arbustes, fourniture comprise");
    EXPECT_EQ(l.Lignes[0].Montant, 850);
    EXPECT_EQ(S(l.Lignes[1].Designation), "Taille de haies");
    EXPECT_EQ(l.LignesEcartees, 0);
}

// Documents whose only figures besides their lines' amounts, or besides nothing (lines of text alone), are a VAT
// breakdown under the lines (a rate, its base, its VAT) and the totals. Designating the amount's column (after the
// designation's) reads no line of the breakdown, however often it is designated: only the document's lines, which make
// its total, or none.
TEST_F(FenetreDocument, DesignerLeMontantAuDessusDUnTableauDeTva) {
    const auto feuille = [](const QByteArray& ALignes, const QByteArray& ATableau) {
        return "<sheetData>" + Rangee(1, Cellule("A1", "Chauffage Lemaire")) + Rangee(9, Cellule("A9", "FACTURE N° F-2026-077")) +
               Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "12/06/2026")) + ALignes + ATableau +
               Rangee(20, Cellule("A20", "Total HT") + Cellule("B20", 231.92)) +
               Rangee(21, Cellule("A21", "Total TTC") + Cellule("B21", 274.61)) + "</sheetData>";
    };
    const QByteArray deuxLignes = Rangee(12, Cellule("A12", "Révision de la chaudière") + Cellule("B12", 206.43)) +
                                  Rangee(13, Cellule("A13", "Joint et clapet") + Cellule("B13", 25.49));
    const QByteArray texteSeul = Rangee(11, Cellule("A11", "Désignation")) +
                                 Rangee(12, Cellule("A12", "Entretien annuel de la chaudière et remplacement du joint"));
    const QByteArray texteSansEnTete = Rangee(12, Cellule("A12", "Entretien annuel de la chaudière et remplacement du joint"));
    const QByteArray enColonnes = Rangee(15, Cellule("A15", "Taux de TVA") + Cellule("B15", "Base HT") + Cellule("C15", "Montant TVA")) +
                                  Rangee(16, Cellule("A16", "20%") + Cellule("B16", 206.43) + Cellule("C16", 41.29)) +
                                  Rangee(17, Cellule("A17", "5,5%") + Cellule("B17", 25.49) + Cellule("C17", 1.40));
    const QByteArray dansUneCase = Rangee(15, Cellule("A15", "Taux de TVA de Base HT") + Cellule("B15", 231.92)) +
                                   Rangee(16, Cellule("A16", "20% | 206,43 41,29") + Cellule("B16", 41.29)) +
                                   Rangee(17, Cellule("A17", "5,5% | 25,49 1,40") + Cellule("B17", 1.40));
    const QByteArray libelles = Rangee(16, Cellule("A16", "TVA 20 %") + Cellule("B16", 206.43) + Cellule("C16", 41.29)) +
                                Rangee(17, Cellule("A17", "TVA 5,5 %") + Cellule("B17", 25.49) + Cellule("C17", 1.40));
    const QByteArray tauxNommes =
        Rangee(16, Cellule("A16", "Taux normal") + Cellule("B16", 206.43) + Cellule("C16", "20 %") + Cellule("D16", 41.29)) +
        Rangee(17, Cellule("A17", "Taux réduit") + Cellule("B17", 25.49) + Cellule("C17", "5,5 %") + Cellule("D17", 1.40));
    const char* const lesDeux = "Révision de la chaudière 206.43|Joint et clapet 25.49";
    const struct {
        const char* Nom;
        QByteArray Feuille;
        // The rows clicked in the designation's column (A), then in the amount's (B).
        int ClicDesignation, ClicMontant;
        const char* Lignes;
    } cas[] = {
        {"taux, base et TVA en colonnes", feuille(deuxLignes, enColonnes), 12, 12, lesDeux},
        {"taux et base dans une case", feuille(deuxLignes, dansUneCase), 12, 12, lesDeux},
        {"libellés de TVA", feuille(deuxLignes, libelles), 12, 12, lesDeux},
        {"taux nommés", feuille(deuxLignes, tauxNommes), 12, 12, lesDeux},
        {"texte seul, base cliquée", feuille(texteSeul, enColonnes), 16, 16, ""},
        {"texte seul, cases jointes", feuille(texteSeul, dansUneCase), 16, 16, ""},
        {"texte seul, sa ligne puis la base", feuille(texteSeul, enColonnes), 12, 16, ""},
        {"texte seul, sa ligne puis les cases jointes", feuille(texteSeul, dansUneCase), 12, 16, ""},
        {"texte seul, sa ligne puis le total", feuille(texteSeul, dansUneCase), 12, 15, ""},
        {"texte seul sans en-tête", feuille(texteSansEnTete, enColonnes), 12, 16, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f(*B, Classeur(QStringLiteral("tva.xlsx"), {c.Feuille}));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        for (int fois = 1; fois <= 2; ++fois) {
            SCOPED_TRACE(fois);
            for (const auto& [role, ligne, colonne] : {std::tuple{0, c.ClicDesignation, 1}, std::tuple{4, c.ClicMontant, 2}}) {
                f->Role()->SetIndex(role);
                QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
                CliquerCase(*f->Vue(), ligne, colonne);
            }
            const TkLecture& l = f->Lecture();
            QStringList lignes;
            for (const TkLigneLue& x : l.Lignes)
                lignes << QStringLiteral("%1 %2%3").arg(x.Designation).arg(x.Montant).arg(x.NonConfirmee ? QStringLiteral(" ?") : QString());
            EXPECT_EQ(S(lignes.join(u'|')), c.Lignes) << S(f->Message()) << " " << S(l.Remarques.join(u'|'));
        }
    }
}

// A sheet chosen in a workbook is read anew.
TEST_F(FenetreDocument, ChangerDeFeuille) {
    Ouverte f(*B, Classeur(QStringLiteral("deux.xlsx"), {FeuilleFacture(), FeuilleSansEnTete()}));
    ASSERT_EQ(f->Feuilles()->Index(), 0);
    f->Feuilles()->SetIndex(1);
    f->SurFeuille();
    EXPECT_EQ(S(f->Message()), "La feuille « Feuil2 » est lue.");
    EXPECT_EQ(S(f->Lecture().Numero), "F-7");
    EXPECT_EQ(f->Vue()->Feuille(), f->FeuilleCourante());
    EXPECT_EQ(S(f->InfoClient()->Texte()), "Aucun client lu : vous le choisirez dans la facture.");
}

// A delimited-text file: one draft per invoice, the remarks on the first only,
// the clients of complete records created, the others counted in one remark.
TEST_F(FenetreDocument, ImporterUnFichierDeFactures) {
    const QString csv = Fichier(QStringLiteral("ventes.csv"),
                                "N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n"
                                "F-1;01/03/2024;M. Paul Martin;Pose;1;100,00;100,00\n"
                                "F-1;01/03/2024;M. Paul Martin;Fourniture;2;50,00;100,00\n"
                                "F-2;02/03/2024;SARL Dupont;Réparation;1;80,00;80,00\n"
                                "F-3;03/03/2024;Durand SA;Entretien;1;60,00;60,00\n");
    TkBrouillonsLus r;
    QString erreur;
    ASSERT_TRUE(Importer(*B, csv, r, erreur, [](TkFenetreDocument& F) {
        EXPECT_EQ(S(F.BoutonCreer()->Texte()), "Créer les 3 brouillons");
        Creer(F);
    }));
    EXPECT_TRUE(erreur.isEmpty());
    ASSERT_EQ(r.Ids.size(), 3);
    EXPECT_EQ(Compter(*B, "FACTURES"), 3);
    EXPECT_EQ(Compter(*B, "CLIENTS"), 1);
    ASSERT_FALSE(r.Remarques.isEmpty());
    EXPECT_EQ(S(r.Remarques.first()), "2 clients n'ont pas été créés : leur fiche serait incomplète. Dans la liste Client de chaque "
                                      "facture, « Nouveau client, trouvé dans l'annuaire… » les crée.");
    EXPECT_TRUE(r.ClientLu.isEmpty());
    const TkFactureSaisie premiere = LireFacture(*B, r.Ids[0]);
    EXPECT_EQ(S(premiere.Numero), "F-1");
    EXPECT_EQ(premiere.Lignes.size(), 2);
    EXPECT_EQ(S(LireClient(*B, premiere.IdClient).Nom), "M. Paul Martin");
    EXPECT_EQ(LireFacture(*B, r.Ids[1]).IdClient, 0);
    EXPECT_EQ(premiere.IdDocument, LireFacture(*B, r.Ids[2]).IdDocument);
    EXPECT_NE(premiere.IdDocument, 0);

    // Closed without creating: nothing recorded, no error.
    ASSERT_FALSE(Importer(*B, csv, r, erreur, [](TkFenetreDocument& F) {
        EXPECT_EQ(F.DejaLu().size(), 3);
        F.reject();
    }));
    EXPECT_TRUE(erreur.isEmpty());
    EXPECT_TRUE(r.Ids.isEmpty());
    EXPECT_EQ(Compter(*B, "FACTURES"), 3);
}

// A delimited text whose first invoice has its line within the money's
// bound and its total with VAT beyond it: the window creates nothing and says
// why; the inspection program makes no draft of that invoice, but makes the
// next one's.
TEST_F(FenetreDocument, UnTotalHorsLimitesNeFaitPasDeBrouillon) {
    const QString csv = Fichier(QStringLiteral("grands.csv"),
                                "N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n"
                                "F-1;01/03/2024;M. Paul Martin;Pose de parquet;1000;99999999999,00;99999999999000,00\n"
                                "F-2;02/03/2024;SARL Dupont;Réparation;1;80,00;80,00\n");
    const QString attendu =
        Format(QStringLiteral("Total TTC de la facture : %s dépasse %s, le plus grand montant que compte Orv Ledra. Réduisez ses "
                              "lignes, ou partagez-les entre plusieurs factures."),
               {FormaterMontant(TkMontant::DeEntier(119999999998800)), FormaterMontant(TkMontant::Plafond())});
    TkBrouillonsLus r;
    QString erreur;
    Importer(*B, csv, r, erreur, [&](TkFenetreDocument& F) {
        Creer(F);
        EXPECT_TRUE(F.isVisible());
        EXPECT_TRUE(F.MessageErreur());
        EXPECT_EQ(S(F.Message()), S(QStringLiteral("Facture F-1 du fichier : ") + attendu));
        for (const char* table : {"FACTURES", "CLIENTS", "DOCUMENTS"}) EXPECT_EQ(Compter(*B, table), 0) << table;
    });
    EXPECT_TRUE(r.Ids.isEmpty());

    const QString chemin = B->Chemin();
    FermerEntreprise();
    B = nullptr;
    const TkSortieLireDocument sortie = LancerLireDocument({QStringLiteral("--base"), chemin, QStringLiteral("--brouillon"), csv});
    ASSERT_EQ(sortie.Code, 0) << S(sortie.Erreur);
    const auto json = nlohmann::ordered_json::parse(sortie.Texte.toStdString());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_TRUE(json[0]["Brouillon"].is_null());
    EXPECT_EQ(json[0].value("RefusBrouillon", std::string()), S(attendu));
    EXPECT_DOUBLE_EQ(json[1]["Brouillon"]["TotalTtc"].get<double>(), 96);
    EXPECT_FALSE(json[1].contains("RefusBrouillon"));
}

// A failure while recording the third of five drafts leaves the base as it
// was and the window open; the retry records each draft and client once.
TEST_F(FenetreDocument, CreationAtomique) {
    QByteArray csv = "N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n";
    for (int i = 1; i <= 5; ++i)
        csv += "F-" + QByteArray::number(i) + ";0" + QByteArray::number(i) + "/03/2024;M. Client" + QByteArray::number(i) +
               ";Pose;1;10,00;10,00\n";
    const QString fichier = Fichier(QStringLiteral("cinq.csv"), csv);
    AltererBrut(B->Chemin(), QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON FACTURES WHEN (SELECT COUNT(*) FROM FACTURES) "
                                            ">= 2 BEGIN SELECT RAISE(ABORT, 'panne du disque'); END"));
    TkBrouillonsLus r;
    QString erreur;
    ASSERT_TRUE(Importer(*B, fichier, r, erreur, [this](TkFenetreDocument& F) {
        Creer(F);
        EXPECT_TRUE(F.isVisible());
        EXPECT_TRUE(F.MessageErreur());
        EXPECT_TRUE(F.Message().contains(QStringLiteral("panne du disque"))) << S(F.Message());
        EXPECT_TRUE(F.Resultat().Ids.isEmpty());
        for (const char* table : {"FACTURES", "CLIENTS", "DOCUMENTS"}) EXPECT_EQ(Compter(*B, table), 0) << table;
        AltererBrut(B->Chemin(), QStringLiteral("DROP TRIGGER panne"));
        Creer(F);
    }));
    EXPECT_EQ(r.Ids.size(), 5);
    EXPECT_EQ(Compter(*B, "FACTURES"), 5);
    EXPECT_EQ(Compter(*B, "CLIENTS"), 5);
    EXPECT_EQ(Compter(*B, "DOCUMENTS"), 1);

    // A template that cannot be stored takes back the draft and the client made before it.
    AltererBrut(B->Chemin(), QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON MODELES BEGIN SELECT RAISE(ABORT, 'panne "
                                            "du disque'); END"));
    // A reading that may be learned: every value confirmed, no sale without VAT for this company.
    QByteArray apprise = FeuilleFranchise();
    apprise.replace(Cellule("C13", 70), Cellule("C13", 50));
    apprise.replace(Rangee(20, Cellule("A20", "TVA non applicable, article 293 B du CGI")), QByteArray());
    // Its rates, supposed, are asked about and accepted.
    PoserRepondeur([](TkQuestion&) { return true; });
    ASSERT_TRUE(Importer(*B, Classeur(QStringLiteral("martin.xlsx"), {apprise}), r, erreur, [this](TkFenetreDocument& F) {
        ASSERT_FALSE(F.CaseCreerClient()->isHidden());
        ASSERT_TRUE(F.CaseRetenir()->Coche()) << S(F.RaisonDeNePasRetenir());
        Creer(F);
        EXPECT_TRUE(F.isVisible());
        EXPECT_TRUE(F.MessageErreur());
        for (const auto& [table, avant] : {std::pair("FACTURES", 5), std::pair("CLIENTS", 5), std::pair("DOCUMENTS", 1),
                                           std::pair("MODELES", 0)})
            EXPECT_EQ(Compter(*B, table), avant) << table;
        AltererBrut(B->Chemin(), QStringLiteral("DROP TRIGGER panne"));
        Creer(F);
    }));
    PoserRepondeur(nullptr);
    ASSERT_EQ(r.Ids.size(), 1);
    for (const auto& [table, apres] : {std::pair("FACTURES", 6), std::pair("CLIENTS", 6), std::pair("DOCUMENTS", 2),
                                       std::pair("MODELES", 1)})
        EXPECT_EQ(Compter(*B, table), apres) << table;
}

// The template stored with the drafts, recognised at the next import of the
// same layout, updated only once something was designated; an unticked box
// stores none.
TEST_F(FenetreDocument, ModeleRetenuEtMisAJour) {
    TkBrouillonsLus r;
    QString erreur;
    ASSERT_TRUE(Importer(*B, Classeur(QStringLiteral("morel.xlsx"), {FeuilleFacture()}), r, erreur, [](TkFenetreDocument& F) {
        EXPECT_TRUE(F.CaseRetenir()->Coche());
        EXPECT_EQ(S(F.CaseRetenir()->Texte()),
                  "Retenir ce modèle : les prochaines factures de ce classeur se liront de la même façon");
        Creer(F);
    }));
    ASSERT_EQ(Compter(*B, "MODELES"), 1);
    EXPECT_EQ(S(ListerModelesLecture(*B).first().Nom), "morel");

    ASSERT_TRUE(Importer(*B, Classeur(QStringLiteral("morel-2.xlsx"), {FeuilleFacture("FACTURE N° F-2024-032")}), r, erreur,
                         [](TkFenetreDocument& F) {
                             ASSERT_GT(F.IdModele(), 0);
                             EXPECT_EQ(S(F.CaseRetenir()->Texte()), "Mettre à jour le modèle « morel » avec ce qui a été désigné");
                             EXPECT_FALSE(F.CaseRetenir()->Coche());
                             F.SurDesigner(TkChampDoc::cdObjet);
                             CliquerCase(*F.Vue(), 2, 1);
                             EXPECT_TRUE(F.CaseRetenir()->Coche());
                             Creer(F);
                         }));
    const QList<TkModele> modeles = ListerModelesLecture(*B);
    ASSERT_EQ(modeles.size(), 1);
    EXPECT_TRUE(modeles.first().Regles.contains(QStringLiteral("objet"))) << S(modeles.first().Regles);

    // Another layout (its header names the designations otherwise), the box unticked.
    ASSERT_TRUE(Importer(*B, Classeur(QStringLiteral("autre.xlsx"), {FeuilleFacture("FACTURE N° F-2024-060", "Libellé")}), r,
                         erreur, [](TkFenetreDocument& F) {
        ASSERT_EQ(F.IdModele(), 0);
        ASSERT_TRUE(F.CaseRetenir()->Coche());
        QTest::mouseClick(F.CaseRetenir(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 10));
        EXPECT_FALSE(F.CaseRetenir()->Coche());
        Creer(F);
    }));
    EXPECT_EQ(Compter(*B, "MODELES"), 1);
}

// Quotes, numbers already in the register, drafts without date, unreadable
// e-invoice files and refused buyer addresses.
TEST_F(FenetreDocument, ImporterUneFacture) {
    TkBrouillonsLus r;
    QString erreur;
    // A quote creates nothing.
    EXPECT_FALSE(Importer(*B, Classeur(QStringLiteral("devis.xlsx"), {FeuilleFacture("DEVIS N° D-2024-007", "Libellé")}), r,
                          erreur, [](TkFenetreDocument& F) {
                              F.CreerBrouillons();
                              EXPECT_TRUE(F.isVisible());
                          }));
    EXPECT_EQ(Compter(*B, "FACTURES"), 0);

    // A company invoice whose number is already in the register.
    TkFactureSaisie deja = NouvelleFacture(QStringLiteral("380"));
    deja.Numero = QStringLiteral("FA-2024-0100");
    EnregistrerFacture(*B, deja);
    ASSERT_TRUE(Importer(*B, Fichier(QStringLiteral("fx.pdf"), PdfAvecXml(EcrireCii(FactureFe()))), r, erreur, Creer));
    ASSERT_EQ(r.Ids.size(), 1);
    ASSERT_FALSE(r.Remarques.isEmpty());
    EXPECT_EQ(S(r.Remarques.first()), "Le numéro FA-2024-0100 est déjà au registre : ce brouillon prendra un numéro de la série. "
                                      "Ce document a-t-il déjà été lu ?");
    TkFactureSaisie lu = LireFacture(*B, r.Ids[0]);
    EXPECT_TRUE(lu.Numero.isEmpty());
    EXPECT_EQ(lu.IdSerie, SerieDeLAnnee(*B, 2024));
    EXPECT_EQ(S(LireClient(*B, lu.IdClient).Nom), "Menuiserie Ouest");

    // No issue date, and the number cleared: the series of this year, never one of year 0.
    TkFacture sansDate = FactureFe();
    sansDate.DateEmission = TkDate();
    ASSERT_TRUE(Importer(*B, Fichier(QStringLiteral("sans-date.xml"), EcrireCii(sansDate)), r, erreur, Creer));
    ASSERT_EQ(r.Ids.size(), 1);
    lu = LireFacture(*B, r.Ids[0]);
    EXPECT_EQ(lu.IdSerie, SerieDeLAnnee(*B, Aujourdhui().VersQDate().year()));
    EXPECT_EQ(B->Valeur(QStringLiteral("SELECT COUNT(*) FROM SERIES WHERE PREFIXE LIKE 'F0-%'")).Entier(), 0);

    // A file taken for an e-invoice that does not read: no window.
    bool montree = true;
    EXPECT_FALSE(Importer(*B, Fichier(QStringLiteral("casse.xml"),
                                      "<?xml version=\"1.0\"?><rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:"
                                      "standard:CrossIndustryInvoice:100\"><rsm:Exchanged"),
                          r, erreur, [](TkFenetreDocument&) {}, &montree));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_FALSE(montree);

    // The buyer's address refused: the client is created and the refusal comes first.
    FermerEntreprise();
    B = &CreerEntreprise();
    CompleterEntrepriseExemple(*B);
    TkFacture adresse = FactureFe();
    adresse.Acheteur.AdresseElectronique = {QStringLiteral("542107651 ACHATS"), QStringLiteral("0225")};
    ASSERT_TRUE(Importer(*B, Fichier(QStringLiteral("adresse.xml"), EcrireCii(adresse)), r, erreur, Creer));
    ASSERT_EQ(r.Ids.size(), 1);
    EXPECT_EQ(Compter(*B, "CLIENTS"), 1);
    EXPECT_NE(LireFacture(*B, r.Ids[0]).IdClient, 0);
    ASSERT_FALSE(r.Remarques.isEmpty());
    EXPECT_EQ(S(r.Remarques.first()),
              "Une adresse de facturation électronique s'écrit sans espace : SIREN, SIREN_SIRET ou SIREN_SUFFIXE.");

    // A window that cannot be built: its error, and nothing shown.
    AltererBrut(B->Chemin(), QStringLiteral("DROP TABLE MODELES"));
    montree = true;
    EXPECT_FALSE(Importer(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}), r, erreur,
                          [](TkFenetreDocument&) {}, &montree));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_FALSE(montree);
}

// The proposed client looked up in the company directory: a company already
// among the clients becomes the known one; otherwise the proposal is completed.
TEST_F(FenetreDocument, ChercherDansLAnnuaire) {
    TkFauxAnnuaire faux;
    PoserCertificatDeConfiance(faux.Serveur.CertificatPem());
    ConfigurerPlateformeLocale({QStringLiteral("http://127.0.0.1:1"), QString(), QString(), faux.Racine()});
    const std::string dupont =
        R"({"results":[{"siren":"542107651","nom_raison_sociale":"DUPONT SARL","nature_juridique":"5499","etat_administratif":"A",)"
        R"("siege":{"siret":"54210765100011","est_siege":true,"numero_voie":"4","libelle_voie":"AVENUE FOCH",)"
        R"("code_postal":"75008","libelle_commune":"PARIS","etat_administratif":"A"},"matching_etablissements":[]}]})";
    const auto choisir = [] {
        QTimer::singleShot(0, [] {
            auto* a = dynamic_cast<TkFenetreAnnuaire*>(QApplication::activeModalWidget());
            ASSERT_TRUE(a);
            QTest::keyClick(a->findChild<TkChamp*>(QStringLiteral("FNom"))->Saisie(), Qt::Key_Return);
            EXPECT_TRUE(TraiterJusquA([a] { return !a->EnCours(); }));
            auto* liste = a->findChild<TkListe*>(QStringLiteral("FListe"));
            QTest::keyClick(liste, Qt::Key_Down);
            QTest::keyClick(liste, Qt::Key_Return);
        });
    };
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    {
        faux.Repondre({200, dupont});
        Ouverte f(*B, facture);
        f->show();
        ASSERT_FALSE(f->BoutonAnnuaire()->isHidden());
        choisir();
        QTest::mouseClick(f->BoutonAnnuaire(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(S(f->Message()), "DUPONT SARL, trouvé dans l'annuaire : le client sera créé avec le brouillon.");
        EXPECT_EQ(S(f->ClientPropose().Siren), "542107651");
        EXPECT_EQ(S(f->ClientPropose().TvaIntra), S(TvaIntraDe(QStringLiteral("542107651"))));
        EXPECT_TRUE(f->ErreursClient().isEmpty());
        EXPECT_FALSE(f->CaseCreerClient()->isHidden());
        EXPECT_TRUE(f->CaseCreerClient()->Coche());
        QTest::mouseClick(f->BoutonCreer(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(f->result(), QDialog::Accepted);
        ASSERT_EQ(f->Resultat().Ids.size(), 1);
        EXPECT_EQ(S(LireClient(*B, LireFacture(*B, f->Resultat().Ids[0]).IdClient).Nom), "DUPONT SARL");
    }
    {
        faux.Repondre({200, dupont});
        Ouverte f(*B, Classeur(QStringLiteral("autre.xlsx"), {FeuilleFacture("FACTURE N° F-2024-050")}));
        f->show();
        choisir();
        QTest::mouseClick(f->BoutonAnnuaire(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(S(f->Message()), "DUPONT SARL est déjà dans vos clients : la facture sera à son nom.");
        EXPECT_GT(f->ClientConnu(), 0);
        EXPECT_EQ(S(f->InfoClient()->Texte()), "Client connu : DUPONT SARL.");
    }
    TraiterJusquA([] { return TravauxHorsDuFil() == 0; });
    OublierPlateformeLocale();
}

// Designating a column leaves its controls where the user saw them, though the notice above them loses
// its remarks: the next role is chosen from the same place.
TEST_F(FenetreDocument, DesignerUneColonneLaisseSesBoutonsEnPlace) {
    Ouverte f(*B, Classeur(QStringLiteral("sans.xlsx"), {FeuilleSansEnTete()}));
    f->resize(1100, 560);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    f->Defil()->Montrer(f->BoutonDesignerColonne());
    ASSERT_GT(f->Defil()->Position(), 0);
    const int avisAvant = f->Avis()->height();
    const QPoint place = f->BoutonDesignerColonne()->mapTo(f.F.get(), QPoint());
    f->Role()->SetIndex(4);
    QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    CliquerCase(*f->Vue(), 12, 4);
    ASSERT_EQ(S(f->Message()), "La colonne D est désormais : Montant.");
    EXPECT_NE(f->Avis()->height(), avisAvant);
    EXPECT_EQ(f->BoutonDesignerColonne()->mapTo(f.F.get(), QPoint()), place);
}

// Designating a column on a page leaves the right-hand panel where the user had scrolled it, and outlines
// the column designated over the page, on the rows read.
TEST_F(FenetreDocument, DesignerUneColonneGardeLePanneau) {
    Ouverte f(*B, Fixture(QStringLiteral("lecture-formats/facture.pdf")));
    f->resize(1100, 640);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    ASSERT_TRUE(f->Vue()->EnPages());
    const TkLecture avant = f->Lecture();
    ASSERT_FALSE(avant.Lignes.isEmpty());
    ASSERT_GT(avant.Colonnes.Montant, 0);
    f->Defil()->SetPosition(f->Defil()->Hauteur());
    const int position = f->Defil()->Position();
    ASSERT_GT(position, 0);
    for (int fois = 0; fois < 2; ++fois) {
        SCOPED_TRACE(fois);
        f->Role()->SetIndex(4);
        QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        ASSERT_EQ(f->Designe(), 104);
        // The middle of the cell's outline over its page (a search pixel by pixel would take long over pages).
        const QRectF r = f->Vue()->RectDeCellule(f->FeuilleCourante()->Cellule(avant.Lignes.first().Ligne, avant.Colonnes.Montant));
        ASSERT_TRUE(f->Vue()->rect().contains(r.center().toPoint()));
        QTest::mouseClick(f->Vue(), Qt::LeftButton, Qt::NoModifier, r.center().toPoint());
        QApplication::processEvents();
        EXPECT_EQ(f->Designe(), -1);
        EXPECT_EQ(f->Defil()->Position(), position);
        for (const TkLigneLue& l : f->Lecture().Lignes)
            EXPECT_EQ(f->Vue()->Marque(l.Ligne, avant.Colonnes.Montant), QColor(CouleurAccent)) << l.Ligne;
    }
}

// "Créer le brouillon" asks before a draft whose lines do not make the document's total; "Revenir à la
// lecture" creates nothing, "Créer quand même" creates it with the totals the document states, kept
// until the user settles them; lines that make the total are not asked about. A reading whose lines do
// not make its total is not learned as a model.
TEST_F(FenetreDocument, BrouillonQuiNeFaitPasLeTotal) {
    QByteArray feuille = FeuilleFacture();
    feuille.replace(Cellule("D16", 280), Cellule("D16", 1076));
    // The total with VAT alone, which the lines do not make either.
    QByteArray ttcSeul = FeuilleFacture();
    ttcSeul.replace(Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 280)), QByteArray());
    ttcSeul.replace(Cellule("D18", 336), Cellule("D18", 500));
    const QString ecart = Classeur(QStringLiteral("ecart.xlsx"), {feuille});
    const QString juste = Classeur(QStringLiteral("juste.xlsx"), {FeuilleFacture()});
    const QString ttc = Classeur(QStringLiteral("ttc.xlsx"), {ttcSeul});
    const QString suite = QStringLiteral(" Le brouillon serait fait de ces lignes : il faudra les compléter. Désignez plutôt la bonne "
                                         "colonne, ou créez-le pour le corriger ensuite.");
    const QString mille = FormaterMontant(TkMontant::DeEntier(1076), QStringLiteral("#,##0.00"));
    // The window, its question and the draft say it in one sentence.
    const QString phrase = QStringLiteral("Les lignes lues font 280,00 HT, le document dit %1 HT (écart de 796,00) : vérifiez les lignes.").arg(mille);
    const struct {
        const char* Nom;
        QString Fichier;
        int Reponse;  // 1 yes, 0 no, -1 not asked
        qint64 Brouillons;
        QString Question;
        QString Ecart;  // what the draft keeps of the document's totals
    } cas[] = {{"refusé", ecart, 0, 0, phrase + suite, {}},
               {"accepté", ecart, 1, 1, phrase + suite,
                QStringLiteral("le document : HT %1, TTC 336,00 ; les lignes : HT 280,00, TTC 336,00").arg(mille)},
               {"le TTC seul, accepté", ttc, 1, 1,
                QStringLiteral("Les lignes lues font 336,00 TTC, le document dit 500,00 TTC (écart de 164,00) : vérifiez les lignes.") + suite,
                QStringLiteral("le document : TTC 500,00 ; les lignes : HT 280,00, TTC 336,00")},
               {"les lignes font le total", juste, -1, 1, {}, {}}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const qint64 avant = Compter(*B, "FACTURES");
        Ouverte f(*B, c.Fichier);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        EXPECT_EQ(S(f->EcartAvecLeDocument()), S(c.Question));
        if (!c.Question.isEmpty()) {
            EXPECT_EQ(f->Avis()->Lignes().count(f->PhraseEcart()), 1) << S(f->Avis()->Lignes().join(u'|'));
        }
        // Not learned: unticked, and it says why.
        EXPECT_EQ(f->CaseRetenir()->isEnabled(), c.Question.isEmpty());
        EXPECT_EQ(f->CaseRetenir()->Coche(), c.Question.isEmpty());
        if (!c.Question.isEmpty()) {
            EXPECT_EQ(S(f->CaseRetenir()->Texte()), "Modèle non retenu : les lignes lues ne font pas le total du document");
        }
        const bool demande = AvecFenetreModale<TkDialogue>(
            [&](TkDialogue& d) { QTest::mouseClick(c.Reponse == 1 ? d.Oui() : d.Non(), Qt::LeftButton); },
            [&] { Creer(*f.F); });
        EXPECT_EQ(demande, c.Reponse >= 0);
        EXPECT_EQ(Compter(*B, "FACTURES") - avant, c.Brouillons);
        if (c.Reponse == 0) {
            EXPECT_EQ(S(f->Message()), "Rien n'a été créé : vérifiez les lignes, ou désignez la bonne colonne.");
        }
        if (c.Brouillons == 0) continue;
        const TkFactureSaisie brouillon = LireFacture(*B, f->Resultat().Ids.value(0));
        EXPECT_EQ(brouillon.Ecart(), !c.Ecart.isEmpty());
        if (!c.Ecart.isEmpty()) {
            EXPECT_EQ(S(brouillon.EcartEnClair()), S(c.Ecart));
            // The gap is said once, by the draft, in the words of the window and its question.
            const QStringList dits = f->Resultat().Remarques + brouillon.Doutes.Remarques;
            EXPECT_EQ(dits.join(u'|').count(QStringLiteral("(écart de")), 1) << S(dits.join(u'|'));
            EXPECT_TRUE(c.Question.startsWith(brouillon.PhraseEcart()));
            EXPECT_EQ(f->Resultat().Remarques.count(brouillon.PhraseEcart()), 1) << S(f->Resultat().Remarques.join(u'|'));
        }
    }
    EXPECT_EQ(Compter(*B, "MODELES"), 1) << "only the reading that makes its total";
}

// A value that nothing confirms (a due date before the invoice's date) is shown in the warning colour, and
// "Créer le brouillon" names it before creating; "Revenir à la lecture" creates nothing. A confirmed reading is
// not asked about (BrouillonQuiNeFaitPasLeTotal).
TEST_F(FenetreDocument, ValeurNonConfirmee) {
    QByteArray feuille = FeuilleFacture();
    feuille.replace(Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "15/03/2024")),
                    Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "15/03/2024")) +
                        Rangee(11, Cellule("A11", "Échéance :") + Cellule("B11", "06/01/2024")));
    for (const bool accepte : {false, true}) {
        SCOPED_TRACE(accepte);
        const qint64 avant = Compter(*B, "FACTURES");
        Ouverte f(*B, Classeur(QStringLiteral("echeance.xlsx"), {feuille}));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        EXPECT_TRUE(f->Lecture().EstDouteux(TkChampDoc::cdEcheance));
        EXPECT_EQ(f->Valeur(TkChampDoc::cdEcheance)->Couleur(), QColor(CouleurAttention));
        EXPECT_EQ(f->Valeur(TkChampDoc::cdNumero)->Couleur(), QColor());
        EXPECT_EQ(S(f->ValeursNonConfirmees()),
                  "Rien ne confirme ces valeurs lues : date, échéance. Elles sont en couleur d'alerte ; vérifiez-les, ou désignez "
                  "leur case, avant de créer le brouillon.");
        const bool demande = AvecFenetreModale<TkDialogue>(
            [&](TkDialogue& d) { QTest::mouseClick(accepte ? d.Oui() : d.Non(), Qt::LeftButton); }, [&] { Creer(*f.F); });
        EXPECT_TRUE(demande);
        EXPECT_EQ(Compter(*B, "FACTURES") - avant, accepte ? 1 : 0);
    }
}

// The question and the reason a reading is not learned say each value in its own words: the totals' acronyms in
// capitals, and only the values that were not found.
TEST_F(FenetreDocument, LesValeursDitesEnToutesLettres) {
    const QByteArray sansDate = QByteArray(FeuilleFacture()).replace(Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "15/03/2024")), {});
    const struct {
        const char* Nom;
        QByteArray Feuille;
        const char* Question;  // empty when nothing is unconfirmed
        const char* Raison;
    } cas[] = {
        {"total TTC que rien ne confirme",
         QByteArray(FeuilleFacture()).replace(Rangee(17, Cellule("C17", "TVA 20 %") + Cellule("D17", 56)) +
                                                  Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 336)),
                                              Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 330))),
         "Rien ne confirme ces valeurs lues : total TTC, 2 lignes. Elles sont en couleur d'alerte ; vérifiez-les, ou désignez leur "
         "case, avant de créer le brouillon.",
         "Modèle non retenu : les lignes lues ne font pas le total du document"},
        {"date non trouvée", sansDate, "", "Modèle non retenu : rien n'a été trouvé pour la date (désignez la case dans le document)"},
        {"date et numéro non trouvés", QByteArray(sansDate).replace("FACTURE N° F-2024-031", "FACTURE"), "",
         "Modèle non retenu : rien n'a été trouvé pour la date et le numéro (désignez la case dans le document)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f(*B, Classeur(QString::fromUtf8(c.Nom) + QStringLiteral(".xlsx"), {c.Feuille}));
        EXPECT_EQ(S(f->ValeursNonConfirmees()), c.Question);
        EXPECT_EQ(S(f->RaisonDeNePasRetenir()), c.Raison);
    }
}

// Esc after a designation asks before dropping it (the designation stays
// when the user stays); Esc without one, or during one, asks nothing.
TEST_F(FenetreDocument, EchapDemandeAvantDOublierLesDesignations) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    const struct {
        const char* Nom;
        bool Designer;  // an accepted designation first
        bool EnCours;   // a designation running when Esc comes
        int Reponse;    // -1 not asked, 0 "Rester", 1 "Fermer"
        bool Fermee;
    } cas[] = {
        {"rien de désigné", false, false, -1, true},
        {"désignation en cours", false, true, -1, false},
        {"désigné, rester", true, false, 0, false},
        {"désigné, fermer", true, false, 1, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f(*B, facture);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        TkVueFeuille& vue = *f->Vue();
        if (c.Designer) {
            QTest::mouseClick(f->BoutonDesigner(TkChampDoc::cdObjet), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            CliquerCase(vue, 2, 1);
            ASSERT_TRUE(f->Modifiee());
        }
        if (c.EnCours) QTest::mouseClick(f->BoutonDesigner(TkChampDoc::cdObjet), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QStringList questions;
        PoserRepondeur([&](TkQuestion& Q) {
            questions << Q.Titre;
            return c.Reponse == 1;
        });
        QTest::keyClick(&vue, Qt::Key_Escape);
        PoserRepondeur(nullptr);
        EXPECT_EQ(questions, c.Reponse >= 0 ? QStringList{QStringLiteral("Fermer sans créer le brouillon ?")} : QStringList());
        EXPECT_EQ(f->isVisible(), !c.Fermee);
        if (!c.Fermee && c.Designer) {
            EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdObjet)), "12 rue des Tanneurs, 69003 Lyon (case A2)");
        }
    }

}

// F1 opens the help on reading a document once, whichever control of the
// window holds the focus (a field, a list, a button, the sheet), as the
// window's display delivers the key, and whether or not a window manager
// made the window the active one; a key elsewhere opens nothing.
TEST_F(FenetreDocument, F1OuvreLAideOuQueSoitLeFocus) {
    Ouverte f(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    QStringList sujets;
    const auto avant = OuvrirCarteAide;
    OuvrirCarteAide = [&](const QString& ASujet) { sujets << ASujet; };
    QList<QWidget*> controles{f.F.get()};
    for (QWidget* w : f->findChildren<QWidget*>())
        if (w->isVisible() && w->focusPolicy() != Qt::NoFocus) controles << w;
    ASSERT_GT(controles.size(), 2);
    for (QWidget* w : controles) {
        SCOPED_TRACE(qPrintable(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()));
        w->setFocus();
        sujets.clear();
        QTest::keyClick(f->windowHandle(), Qt::Key_F1);
        EXPECT_EQ(sujets, QStringList{QStringLiteral("lire-un-document")});
        sujets.clear();
        QTest::keyClick(w, Qt::Key_F1);
        EXPECT_EQ(sujets, QStringList{QStringLiteral("lire-un-document")});
    }
    // Another window's F1 is its own.
    QWidget ailleurs;
    ailleurs.show();
    sujets.clear();
    QTest::keyClick(&ailleurs, Qt::Key_F1);
    EXPECT_TRUE(sujets.isEmpty());
    OuvrirCarteAide = avant;
    EXPECT_TRUE(f->isVisible());
}

// F1 where the system refuses to open the help: the window says it on its
// message line, with where the help's file lies, and stays open.
TEST_F(FenetreDocument, LAideQuiNeSOuvrePasLeDitDansLaFenetre) {
    Ouverte f(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    const QString refus = QStringLiteral("L'aide ne s'est pas ouverte : le système a refusé de l'ouvrir. Ouvrez son fichier dans "
                                         "votre navigateur : /opt/orv-ledra/aide/index.html");
    const auto avant = OuvrirCarteAide;
    OuvrirCarteAide = [&](const QString&) { throw EkAideNonOuverte(refus); };
    QTest::keyClick(f->windowHandle(), Qt::Key_F1);
    OuvrirCarteAide = avant;
    EXPECT_EQ(S(f->Message()), S(refus));
    EXPECT_TRUE(f->MessageErreur());
    EXPECT_TRUE(f->isVisible());
}

// The help F1 opens from the document window is a window of its own, which
// the document window, waiting for its answer over the main window, does not
// hold: it takes the keys the display gives it; the main window does not.
TEST_F(FenetreDocument, LAideOuverteParF1NEstPasTenueParLaFenetre) {
    QLineEdit principale;
    principale.show();
    std::unique_ptr<TkDocumentLu> doc = LireDocument(Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    auto f = TkFenetreDocument::Creer(*B, QStringLiteral("facture.xlsx"), doc.get(), TkLectureFE(), &principale);
    QLineEdit aide;
    const auto avant = OuvrirCarteAide;
    OuvrirCarteAide = [&](const QString&) {
        aide.show();
        aide.activateWindow();
    };
    QString tape;
    EXPECT_TRUE(AvecFenetreModale<TkFenetreDocument>(
        [&](TkFenetreDocument& d) {
            QTest::keyClick(d.windowHandle(), Qt::Key_F1);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&aide));
            QTest::keyClick(aide.windowHandle(), Qt::Key_A);
            QTest::keyClick(principale.windowHandle(), Qt::Key_B);
            tape = aide.text() + principale.text();
            d.reject();
        },
        [&] { f->exec(); }));
    OuvrirCarteAide = avant;
    EXPECT_EQ(tape, QStringLiteral("a"));
}

// A document that names another company as its seller (its SIREN or VAT
// number outside the client block) says so in the notice and asks before a
// draft is made; the company's own identifiers, or the client's, do not.
TEST_F(FenetreDocument, UnAutreVendeurEstSignale) {
    const auto avecPied = [](const char* APied) {
        QByteArray feuille = FeuilleFacture();
        feuille.replace("</sheetData>", Rangee(20, Cellule("A20", APied)) + "</sheetData>");
        return feuille;
    };
    QByteArray clientIdentifie = FeuilleFacture();
    clientIdentifie.replace(Rangee(7, Cellule("E7", "75008 Paris")),
                            Rangee(7, Cellule("E7", "75008 Paris")) + Rangee(8, Cellule("E8", "SIREN 443 061 841")));
    // A client the company knows, named by its block, whose SIREN the document prints in its footer.
    TkClient dupont = ClientExemple();
    dupont.Nom = QStringLiteral("SARL Dupont");
    EnregistrerClient(*B, dupont);
    const QByteArray sirenDuClient =
        (QStringLiteral("SIREN du client ") + SirenClientExemple + QStringLiteral(" - Bâtiments Morel SARL - SIRET 443 061 841 00017")).toUtf8();
    const struct {
        const char* Nom;
        QByteArray Feuille;
        bool Autre;
    } cas[] = {
        {"SIRET d'un autre", avecPied("Bâtiments Morel SARL - SIRET 443 061 841 00017 - APE 4333Z"), true},
        // Only the other seller's is listed, never the client's.
        {"SIREN du client connu et SIRET d'un autre", avecPied(sirenDuClient.constData()), true},
        {"TVA d'un autre", avecPied("N° TVA intracommunautaire : FR 27 443061841"), true},
        {"SIREN de l'entreprise", avecPied("SIREN 732 829 320 - TVA FR44732829320"), false},
        {"SIREN du client seul", clientIdentifie, false},
        {"aucun identifiant", FeuilleFacture(), false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const qint64 avant = Compter(*B, "FACTURES");
        Ouverte f(*B, Classeur(QStringLiteral("vendeur.xlsx"), {c.Feuille}));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        EXPECT_EQ(!f->VendeurAutre().isEmpty(), c.Autre) << S(f->VendeurAutre());
        const QStringList avis = f->Avis()->Lignes();
        EXPECT_EQ(!avis.isEmpty() && avis.first().contains(QStringLiteral("SIREN 443061841)")), c.Autre) << S(avis.join(u'|'));
        QStringList questions;
        PoserRepondeur([&](TkQuestion& Q) {
            questions << Q.Titre;
            return false;
        });
        Creer(*f.F);
        PoserRepondeur(nullptr);
        EXPECT_EQ(questions.contains(QStringLiteral("Le vendeur n'est pas votre entreprise")), c.Autre) << S(questions.join(u'|'));
        EXPECT_EQ(Compter(*B, "FACTURES") - avant, c.Autre ? 0 : 1);
    }
}

namespace {
// A text PDF of one page: each text at its place, in points from the bottom left, in Helvetica 10.
QByteArray PdfDeTextes(const QList<std::tuple<int, int, QByteArray>>& ATextes) {
    QByteArray contenu;
    for (const auto& [x, y, texte] : ATextes)
        contenu += "BT /F1 10 Tf " + QByteArray::number(x) + ' ' + QByteArray::number(y) + " Td (" + texte + ") Tj ET\n";
    return PdfDePages({TkPageDeTest(612, 792, 0, contenu)});
}
}  // namespace

// A text PDF whose header reads and whose lines do not (each line printed as one run, its columns joined in one
// cell): the notice says which rows were seen under the header and why none made a line, and what the user can do
// next; nothing is offered to learn and no draft to create.
TEST_F(FenetreDocument, DesLignesQuiNeSeLisentPasSousLEnTete) {
    const QString pdf = Fichier(QStringLiteral("jardins.pdf"),
                                PdfDeTextes({{50, 740, "Jardins du Val"},
                                             {350, 680, "Client :"},
                                             {350, 665, "SARL Dupont"},
                                             {350, 650, "4 avenue Foch"},
                                             {350, 635, "75008 Paris"},
                                             {50, 600, "FACTURE F-2026-031"},
                                             {50, 585, "Date : 10/06/2026"},
                                             {50, 540, "Designation"},
                                             {300, 540, "Qte"},
                                             {360, 540, "Prix unitaire"},
                                             {460, 540, "Montant HT"},
                                             {50, 520, "Taille de haie          3        45,00        135,00"},
                                             {50, 505, "Tonte de pelouse        2        30,00         60,00"},
                                             {460, 470, "Total HT"},
                                             {540, 470, "195,00"}}));
    {
        Ouverte f(*B, pdf);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        const TkColonnesLignes cols = f->Lecture().Colonnes;
        ASSERT_NE(cols.LigneEnTete, 0);
        ASSERT_TRUE(f->Lecture().Lignes.isEmpty());
        const QString avis = f->Avis()->Lignes().join(u'|');
        EXPECT_TRUE(avis.contains(FormatTraduit(QStringLiteral("Aucune ligne n'a été lue sous l'en-tête de la rangée %d : rangée %d "),
                                                {cols.LigneEnTete, cols.LigneEnTete + 1}) +
                                  QStringLiteral("(« Taille de haie 3 45,00 135,00 ») : une case joint plusieurs colonnes (la "
                                                 "case A12 porte à la fois le texte et les nombres)")))
            << S(avis);
        EXPECT_TRUE(avis.contains(QStringLiteral("Pour lire les lignes : choisissez un rôle dans « Une colonne mal lue »"))) << S(avis);
        EXPECT_FALSE(f->BoutonCreer()->isEnabled());
        EXPECT_FALSE(f->CaseRetenir()->Coche());
        EXPECT_FALSE(f->CaseRetenir()->isEnabled());
        EXPECT_EQ(S(f->CaseRetenir()->Texte()), "Modèle non retenu : aucune ligne n'a été lue");
    }

    // Without a header found, the help's steps (the designation's column, then the amount's, each designated on the
    // first line) read every line, the first one included: the header is above it.
    Ouverte f(*B, Classeur(QStringLiteral("sans.xlsx"), {FeuilleSansEnTete()}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    ASSERT_EQ(f->Lecture().Colonnes.LigneEnTete, 0);
    for (const auto& [role, colonne] : {std::pair{0, 1}, std::pair{4, 4}}) {
        f->Role()->SetIndex(role);
        QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        CliquerCase(*f->Vue(), 12, colonne);
        EXPECT_FALSE(f->MessageErreur()) << S(f->Message());
    }
    EXPECT_EQ(f->Lecture().Colonnes.LigneEnTete, 11);
    ASSERT_EQ(f->Lecture().Lignes.size(), 2);
    EXPECT_EQ(S(f->Lecture().Lignes[0].Designation), "Pose de plinthes");
    EXPECT_TRUE(f->BoutonCreer()->isEnabled());
}

// A draft made from a document without date carries none (not today's), and
// says so until one is given.
TEST_F(FenetreDocument, UnBrouillonSansDateLueNAPasDeDate) {
    QByteArray feuille = FeuilleFacture();
    feuille.replace(Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "15/03/2024")), QByteArray());
    Ouverte f(*B, Classeur(QStringLiteral("sans-date.xlsx"), {feuille}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    EXPECT_TRUE(f->ValeursNonTrouvees().startsWith(QStringLiteral("Le document ne donne pas, ou rien n'a été trouvé pour : la date.")))
        << S(f->ValeursNonTrouvees());
    QStringList questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q.Titre;
        return true;
    });
    Creer(*f.F);
    PoserRepondeur(nullptr);
    EXPECT_EQ(questions, QStringList{QStringLiteral("Des valeurs n'ont pas été trouvées")});
    ASSERT_EQ(f->Resultat().Ids.size(), 1);
    TkFactureSaisie brouillon = LireFacture(*B, f->Resultat().Ids[0]);
    EXPECT_TRUE(brouillon.DateFacture.EstVide());
    EXPECT_TRUE(DateNonLue(brouillon));
    EXPECT_TRUE(VerifierAvantValidation(*B, brouillon)
                    .contains(QStringLiteral("La date de la facture manque : le document lu n'en donnait pas. Donnez-la.")));
    brouillon.DateFacture = TkDate::Encoder(2024, 3, 15);
    EXPECT_FALSE(DateNonLue(brouillon));
    EnregistrerFacture(*B, brouillon);
    EXPECT_FALSE(DateNonLue(LireFacture(*B, brouillon.Id)));
}

// Lines that no heading names: the company's own invoice, its code and designation on one row and its figures on the
// next (with a detail row between or not), and a table without any heading. Designating the amount's column, then the designation's, gives every line
// with its quantity and price (the arithmetic gives the columns left), and « Créer le brouillon » makes a draft of them.
TEST_F(FenetreDocument, DesignerDonneLesLignesDuBrouillon) {
    const QByteArray deuxRangees =
        "<sheetData>" + Rangee(9, Cellule("A9", "FACTURE N° F-2025-020")) +
        Rangee(11, Cellule("A11", "Art.") + Cellule("B11", "Texte") + Cellule("C11", "Nbre") + Cellule("D11", "PV") + Cellule("E11", "Valeur")) +
        Rangee(12, Cellule("A12", "NG250") + Cellule("B12", "Nougat de l'Abbaye 250g")) +
        Rangee(13, Cellule("C13", 20) + Cellule("D13", 4.55) + Cellule("E13", 91)) +
        Rangee(14, Cellule("A14", "CA200") + Cellule("B14", "Calissons d'Aix 200g")) +
        Rangee(15, Cellule("C15", 12) + Cellule("D15", 6.2) + Cellule("E15", 74.4)) + "</sheetData>";
    // The same, each designation with a detail row under it.
    const QByteArray avecDetail =
        "<sheetData>" + Rangee(9, Cellule("A9", "FACTURE N° F-2025-022")) +
        Rangee(11, Cellule("A11", "Art.") + Cellule("B11", "Texte") + Cellule("C11", "Nbre") + Cellule("D11", "PV") + Cellule("E11", "Valeur")) +
        Rangee(12, Cellule("A12", "NG250") + Cellule("B12", "Nougat de l'Abbaye 250g")) + Rangee(13, Cellule("B13", "boîte métal")) +
        Rangee(14, Cellule("C14", 20) + Cellule("D14", 4.55) + Cellule("E14", 91)) +
        Rangee(15, Cellule("A15", "CA200") + Cellule("B15", "Calissons d'Aix 200g")) + Rangee(16, Cellule("B16", "boîte de 12")) +
        Rangee(17, Cellule("C17", 12) + Cellule("D17", 6.2) + Cellule("E17", 74.4)) + "</sheetData>";
    const QByteArray sansEnTete =
        "<sheetData>" + Rangee(9, Cellule("A9", "FACTURE N° F-2025-021")) +
        Rangee(12, Cellule("A12", "Nougat de l'Abbaye 250g") + Cellule("B12", 20) + Cellule("C12", 4.55) + Cellule("D12", 91)) +
        Rangee(13, Cellule("A13", "Calissons d'Aix 200g") + Cellule("B13", 12) + Cellule("C13", 6.2) + Cellule("D13", 74.4)) +
        "</sheetData>";
    const struct {
        const char* Nom;
        QByteArray Feuille;
        int LigneMontant, ColonneMontant, LigneDesignation, ColonneDesignation;
        const char* Lignes;
    } cas[] = {{"lignes sur deux rangées", deuxRangees, 13, 5, 12, 2, "Nougat de l'Abbaye 250g 20x4.55|Calissons d'Aix 200g 12x6.2"},
               {"une rangée de détail sous chaque désignation", avecDetail, 14, 5, 12, 2,
                "Nougat de l'Abbaye 250g boîte métal 20x4.55|Calissons d'Aix 200g boîte de 12 12x6.2"},
               {"sans en-tête", sansEnTete, 12, 4, 12, 1, "Nougat de l'Abbaye 250g 20x4.55|Calissons d'Aix 200g 12x6.2"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f(*B, Classeur(QStringLiteral("designer.xlsx"), {c.Feuille}));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        for (const auto& [role, ligne, colonne] : {std::tuple{4, c.LigneMontant, c.ColonneMontant}, std::tuple{0, c.LigneDesignation, c.ColonneDesignation}}) {
            f->Role()->SetIndex(role);
            QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            CliquerCase(*f->Vue(), ligne, colonne);
            // The amount alone already reads every line, the first one's designation above its figures included.
            EXPECT_EQ(f->Lecture().Lignes.size(), 2) << role;
        }
        const TkLecture& l = f->Lecture();
        ASSERT_EQ(l.Lignes.size(), 2) << S(l.Remarques.join(u'|')) << S(f->Message());
        AvecFenetreModale<TkDialogue>([](TkDialogue& d) { QTest::mouseClick(d.Oui(), Qt::LeftButton); }, [&] { Creer(*f.F); });
        ASSERT_EQ(f->Resultat().Ids.size(), 1);
        const TkFactureSaisie brouillon = LireFacture(*B, f->Resultat().Ids.value(0));
        QStringList lignes;
        for (const TkLigne& x : brouillon.Lignes) lignes.append(QStringLiteral("%1 %2x%3").arg(x.Designation).arg(x.Quantite).arg(x.PrixNet));
        EXPECT_EQ(S(lignes.join(u'|')), c.Lignes);
    }
}

// A text PDF whose headings wrap over three rows (« Code / grossiste », « Prix / unitaire / HT », « Taux / TVA »), the
// rows of their words holding a VAT heading and an abbreviation alone: the window reads its lines under the whole
// heading and makes a draft of them with the document's number, date and totals.
TEST_F(FenetreDocument, UnEnTeteSurTroisRangeesDonneLeBrouillon) {
    const QString pdf = Fichier(QStringLiteral("grossiste.pdf"),
                                PdfDeTextes({{50, 740, "Quincaillerie Morel"},
                                             {350, 680, "Client :"},
                                             {350, 665, "SARL Dupont"},
                                             {350, 650, "4 avenue Foch"},
                                             {350, 635, "75008 Paris"},
                                             {50, 600, "FACTURE F-2026-040"},
                                             {50, 585, "Date : 10/06/2026"},
                                             {50, 540, "Code"},
                                             {110, 540, "Designation"},
                                             {300, 540, "Qte"},
                                             {350, 540, "Prix"},
                                             {410, 540, "Taux"},
                                             {470, 540, "Montant"},
                                             {50, 528, "grossiste"},
                                             {350, 528, "unitaire"},
                                             {410, 528, "TVA"},
                                             {470, 528, "HT"},
                                             {350, 516, "HT"},
                                             {50, 495, "VIS440"},
                                             {110, 495, "Vis inox 4x40"},
                                             {300, 495, "100"},
                                             {350, 495, "0,12"},
                                             {410, 495, "20 %"},
                                             {470, 495, "12,00"},
                                             {50, 480, "CHE8"},
                                             {110, 480, "Chevilles nylon 8 mm"},
                                             {300, 480, "50"},
                                             {350, 480, "0,30"},
                                             {410, 480, "20 %"},
                                             {470, 480, "15,00"},
                                             {380, 440, "Total HT"},
                                             {470, 440, "27,00"},
                                             {380, 425, "TVA 20 %"},
                                             {470, 425, "5,40"},
                                             {380, 410, "Total TTC"},
                                             {470, 410, "32,40"}}));
    Ouverte f(*B, pdf);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    ASSERT_EQ(f->Lecture().Lignes.size(), 2) << S(f->Avis()->Lignes().join(u'|'));
    PoserRepondeur([](TkQuestion&) { return true; });
    Creer(*f.F);
    PoserRepondeur(nullptr);
    ASSERT_EQ(f->Resultat().Ids.size(), 1) << S(f->Message());
    const TkFactureSaisie brouillon = LireFacture(*B, f->Resultat().Ids[0]);
    QStringList lignes;
    for (const TkLigne& x : brouillon.Lignes)
        lignes.append(QStringLiteral("%1 %2x%3 %4%").arg(x.Designation).arg(x.Quantite).arg(x.PrixNet).arg(x.TauxTva));
    EXPECT_EQ(S(lignes.join(u'|')), "Vis inox 4x40 100x0.12 20%|Chevilles nylon 8 mm 50x0.3 20%");
    EXPECT_EQ(S(brouillon.Numero), "F-2026-040");
    EXPECT_EQ(S(brouillon.DateFacture.EnTexteIso()), "2026-06-10");
    EXPECT_EQ(EnCentimes(brouillon.TotalHt), 2700);
    EXPECT_EQ(EnCentimes(brouillon.TotalTtc), 3240);
}
