#pragma once
// The ground of the document window's tests: sheets and files of examples, the
// company of the session in a fixture, a window opened on a document, and the
// gestures of the user on it.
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
#include "PageFacturesTests.h"
#include "SaisieTests.h"
#include "PeinturesTests.h"
#include "ZipTests.h"

// A builder's invoice (or quote) on one sheet: letterhead, client block, title,
// date, a lines table of two lines and the totals.
inline QByteArray FeuilleFacture(const char* ATitre = "FACTURE N° F-2024-031", const char* ADesignation = "Désignation") {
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

inline const char* const Csv =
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
inline QImage PeintureSeule(QWidget& AFenetre) {
    QImage image(AFenetre.size(), QImage::Format_RGB32);
    AFenetre.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

inline const QString MessageParDefaut = QStringLiteral(
    "Vérifiez ce qui a été lu. Une case mal lue ? « Désigner », puis cliquez la bonne case dans le document.");

// A small invoice without header words: lines of text and numbers from row 12,
// a deposit, and the statement of the VAT exemption.
inline QByteArray FeuilleSansEnTete() {
    return "<sheetData>" + Rangee(9, Cellule("A9", "FACTURE N° F-7")) +
           Rangee(12, Cellule("A12", "Pose de plinthes") + Cellule("B12", 2) + Cellule("C12", 40) + Cellule("D12", 80)) +
           Rangee(13, Cellule("A13", "Reprise d'enduit") + Cellule("B13", 1) + Cellule("C13", 20) + Cellule("D13", 20)) +
           "</sheetData>";
}

inline QByteArray FeuilleFranchise() {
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
inline TkFacture FactureFe(const QString& ANumero = QStringLiteral("FA-2024-0100")) {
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
inline QRect RectDeCase(const TkVueFeuille& AVue, int ALigne, int AColonne) {
    QRect r;
    for (int y = 0; y < AVue.height(); ++y)
        for (int x = 0; x < AVue.width(); ++x) {
            int l = 0, c = 0;
            if (AVue.CelluleEn(x, y, l, c) && l == ALigne && c == AColonne) r |= QRect(x, y, 1, 1);
        }
    return r;
}

// A click in the middle of a cell of the view.
inline void CliquerCase(TkVueFeuille& AVue, int ALigne, int AColonne) {
    const QRect r = RectDeCase(AVue, ALigne, AColonne);
    ASSERT_FALSE(r.isEmpty()) << ALigne << " " << AColonne;
    QTest::mouseClick(&AVue, Qt::LeftButton, Qt::NoModifier, r.center());
}

inline QString TexteDe(const TkFenetreDocument& F, TkChampDoc AChamp) { return F.Valeur(AChamp)->Texte(); }

inline qint64 Compter(TkBase& B, const char* ATable) {
    return B.Valeur(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(ATable)).Entier();
}

// Runs the entry on the file; AAction drives the window once it is shown
// modally (it is closed with Annuler when the action leaves it open).
inline bool Importer(TkBase& B, const QString& AFichier, TkBrouillonsLus& ABrouillons, QString& AErreur,
              const std::function<void(TkFenetreDocument&)>& AAction, bool* AMontree = nullptr) {
    bool ok = false;
    const bool montree =
        AvecFenetreModale<TkFenetreDocument>(AAction, [&] { ok = LireEtMontrerDocument(B, AFichier, ABrouillons, AErreur); });
    if (AMontree) *AMontree = montree;
    return ok;
}

inline void Creer(TkFenetreDocument& F) {
    ASSERT_TRUE(F.BoutonCreer()->isEnabled());
    QTest::mouseClick(F.BoutonCreer(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

// A text PDF of one page: each text at its place, in points from the bottom left, in Helvetica 10.
inline QByteArray PdfDeTextes(const QList<std::tuple<int, int, QByteArray>>& ATextes) {
    QByteArray contenu;
    for (const auto& [x, y, texte] : ATextes)
        contenu += "BT /F1 10 Tf " + QByteArray::number(x) + ' ' + QByteArray::number(y) + " Td (" + texte + ") Tj ET\n";
    return PdfDePages({TkPageDeTest(612, 792, 0, contenu)});
}
