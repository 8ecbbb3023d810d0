#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "EntrepriseExemple.h"
#include "../einvoice/FactureExemple.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.Import.h"
#include "Kelto.LectureFE.h"
#include "Kelto.Modeles.h"
#include "Kelto.Registre.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.FE.CII.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"
#include "ZipTests.h"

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

// A builder's invoice (or quote) on one sheet: letterhead, client block, title,
// date, a lines table of two lines and the totals.
QByteArray FeuilleFacture(const char* ATitre = "FACTURE N° F-2024-031", const char* ADesignation = "Désignation") {
    return "<sheetData>" + Rangee(1, Cellule("A1", "Bâtiments Morel SARL")) +
           Rangee(2, Cellule("A2", "12 rue des Tanneurs, 69003 Lyon")) + Rangee(4, Cellule("E4", "Client :")) +
           Rangee(5, Cellule("E5", "SARL Dupont")) + Rangee(6, Cellule("E6", "4 avenue Foch")) +
           Rangee(7, Cellule("E7", "75008 Paris")) + Rangee(9, Cellule("A9", ATitre)) +
           Rangee(10, Cellule("A10", "Date :") + Cellule("B10", 45366)) +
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
