// The gallery's scenes of the document window: the grid of a spreadsheet with
// the reading's marks, the same while a cell is designated, the page pictures
// of a PDF, a delimited-text file of several invoices, and the layout of an
// e-invoice file.
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <memory>

#include "Galerie.h"
#include "Kelto.Base.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.Import.h"
#include "Kelto.LectureFE.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"

namespace {
// A company base of its own, and the log kept beside it, for the whole run.
TkBase& BaseDeLaGalerie() {
    // Statics are destroyed in reverse order: the base goes first, then the folder holding its
    // file is removed.
    static QTemporaryDir dossier;
    static std::unique_ptr<TkBase> base;
    if (!base) {
        DossierImpose = dossier.path();
        base = TkBase::Ouvrir(dossier.path() + QStringLiteral("/entreprise.sqlite"), true);
    }
    return *base;
}

// Writes a text cell. Rows and columns count from 1 here, as in the first cell of Classeur.
void Poser(TkFeuille& AFeuille, int ALigne, int AColonne, const QString& ATexte) {
    TkCellule c;
    c.Ligne = ALigne;
    c.Colonne = AColonne;
    c.Texte = ATexte;
    AFeuille.Poser(c);
}

// The overload chosen for a double: the cell is marked as a number and its text is not set.
void Poser(TkFeuille& AFeuille, int ALigne, int AColonne, double ANombre) {
    TkCellule c;
    c.Ligne = ALigne;
    c.Colonne = AColonne;
    c.EstNombre = true;
    c.Nombre = ANombre;
    AFeuille.Poser(c);
}

// Builds the workbook in memory; the path is only assigned, and no file is written there. The
// sheet stays owned by the document and is filled through a reference.
std::unique_ptr<TkDocumentLu> Classeur() {
    auto d = std::make_unique<TkDocumentLu>();
    d->Fichier = QStringLiteral("/tmp/facture mars.xlsx");
    d->Format = QStringLiteral("XLSX");
    TkFeuille& f = d->AjouterFeuille(QStringLiteral("Facture"));
    Poser(f, 1, 1, QStringLiteral("Bâtiments Morel SARL"));
    Poser(f, 2, 1, QStringLiteral("12 rue des Tanneurs, 69003 Lyon"));
    Poser(f, 4, 5, QStringLiteral("Client :"));
    Poser(f, 5, 5, QStringLiteral("SARL Dupont"));
    Poser(f, 6, 5, QStringLiteral("4 avenue Foch"));
    Poser(f, 7, 5, QStringLiteral("75008 Paris"));
    Poser(f, 9, 1, QStringLiteral("FACTURE N° F-2024-031"));
    Poser(f, 10, 1, QStringLiteral("Date :"));
    Poser(f, 10, 2, QStringLiteral("15/03/2024"));
    Poser(f, 12, 1, QStringLiteral("Désignation"));
    Poser(f, 12, 2, QStringLiteral("Qté"));
    Poser(f, 12, 3, QStringLiteral("U"));
    Poser(f, 12, 4, QStringLiteral("PU HT"));
    Poser(f, 12, 5, QStringLiteral("Montant HT"));
    const struct {
        const char* Designation;
        double Quantite;
        const char* Unite;
        double Prix;
    } lignes[] = {{"Dépose de l'ancien carrelage", 18.5, "m²", 12.4},
                  {"Carrelage grès cérame", 18.5, "m²", 42.9},
                  {"Plinthes", 16, "ml", 9.75},
                  {"Déplacement", 1, "forfait", 45}};
    // The four lines fill rows 13 to 16; row 17 stays empty before the totals, whose rows are
    // fixed. A fifth line would fill that gap and a sixth would collide with row 18.
    int n = 13;
    double total = 0;
    for (const auto& l : lignes) {
        Poser(f, n, 1, QString::fromUtf8(l.Designation));
        Poser(f, n, 2, l.Quantite);
        Poser(f, n, 3, QString::fromUtf8(l.Unite));
        Poser(f, n, 4, l.Prix);
        // Computed rather than typed, so that each amount agrees with its quantity and price: 18.5
        // x 12.4 gives 229.40. The four add up to 1224.05.
        Poser(f, n, 5, l.Quantite * l.Prix);
        total += l.Quantite * l.Prix;
        ++n;
    }
    Poser(f, 18, 4, QStringLiteral("Total HT"));
    Poser(f, 18, 5, total);
    Poser(f, 19, 4, QStringLiteral("TVA 20 %"));
    // With a total of 1224.05 the tax is 244.81 and the total with tax 1468.86.
    Poser(f, 19, 5, total * 0.2);
    Poser(f, 20, 4, QStringLiteral("Total TTC"));
    Poser(f, 20, 5, total * 1.2);
    // Set after the cells and beyond the last one used, row 20 and column 5, so that the sheet
    // also has empty rows and columns.
    f.NbLignes = 30;
    f.NbColonnes = 8;
    return d;
}

// The size is set before Disposer, which lays the window out again. The window is never shown:
// grab renders a hidden widget too.
QImage Peindre(TkFenetreDocument& AFenetre) {
    AFenetre.resize(1240, 720);
    AFenetre.Disposer();
    return AFenetre.grab().toImage();
}
}  // namespace

QImage SceneDocumentTableur() {
    // The window receives a bare pointer, so the document must outlive it: declared first, it is
    // destroyed last. The empty TkLectureFE goes with a document that is not an e-invoice.
    const auto doc = Classeur();
    auto f = TkFenetreDocument::Creer(BaseDeLaGalerie(), doc->Fichier, doc.get(), TkLectureFE());
    return Peindre(*f);
}

QImage SceneDocumentDesignation() {
    const auto doc = Classeur();
    auto f = TkFenetreDocument::Creer(BaseDeLaGalerie(), doc->Fichier, doc.get(), TkLectureFE());
    // Laid out before the mouse move, since the cell found under a point depends on the layout.
    // Peindre then applies the same size again, so the lit cell stays in place.
    f->resize(1240, 720);
    f->Disposer();
    // Designating the due date: the cell under the mouse is lit.
    f->SurDesigner(TkChampDoc::cdEcheance);
    // The point is x = 74, y = 108 in the view's own coordinates; a change to the grid's metrics
    // can put it on another cell.
    const QPointF p(44 + 30, 26 + 24 * 3 + 10);
    QMouseEvent survol(QEvent::MouseMove, p, f->Vue()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move at once, without the real pointer, so the view has handled it
    // before the picture is taken.
    QCoreApplication::sendEvent(f->Vue(), &survol);
    return Peindre(*f);
}

QImage SceneDocumentPdf() {
    std::unique_ptr<TkDocumentLu> doc;
    try {
        // The fixtures folder is a macro joined to the literal at compile time. A reading that
        // throws gives a null image instead of stopping the run.
        doc = LireDocument(QStringLiteral(LEDRA_FIXTURES "/lecture-pdf-texte/writer-facture.pdf"));
    } catch (const Exception&) {
        return QImage();
    }
    auto f = TkFenetreDocument::Creer(BaseDeLaGalerie(), doc->Fichier, doc.get(), TkLectureFE());
    return Peindre(*f);
}

QImage SceneDocumentCsv() {
    QTemporaryDir dossier;
    const QString fichier = dossier.path() + QStringLiteral("/ventes mars.csv");
    QFile sortie(fichier);
    if (!sortie.open(QIODevice::WriteOnly)) return QImage();
    // Five rows make four invoices: F-1 takes two rows of 100,00, so 200,00 in all. Semicolons
    // separate the fields because the comma is the decimal mark.
    sortie.write("N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n"
                 "F-1;01/03/2024;M. Paul Martin;Pose;1;100,00;100,00\n"
                 "F-1;01/03/2024;M. Paul Martin;Fourniture;2;50,00;100,00\n"
                 "F-2;02/03/2024;SARL Dupont;Réparation;1;80,00;80,00\n"
                 "F-3;03/03/2024;Durand SA;Entretien;1;60,00;60,00\n"
                 "F-4;04/03/2024;Mme Claire Roux;Dépannage;1;45,00;45,00\n");
    // Closing flushes the buffered text; LireDocument opens the file by its path and would
    // otherwise risk reading it incomplete. The folder lasts until the function returns.
    sortie.close();
    std::unique_ptr<TkDocumentLu> doc;
    try {
        doc = LireDocument(fichier);
    } catch (const Exception&) {
        return QImage();
    }
    auto f = TkFenetreDocument::Creer(BaseDeLaGalerie(), fichier, doc.get(), TkLectureFE());
    return Peindre(*f);
}

QImage SceneDocumentFe() {
    const QString fichier = QStringLiteral(LEDRA_FIXTURES "/einvoice/facture-francaise.cii.xml");
    TkLectureFE lu;
    try {
        lu = LireFichierFe(BaseDeLaGalerie(), fichier);
    } catch (const Exception&) {
        return QImage();
    }
    // The reverse of the other scenes: no document, and a filled reading that supplies the
    // content.
    auto f = TkFenetreDocument::Creer(BaseDeLaGalerie(), fichier, nullptr, lu);
    return Peindre(*f);
}

// The scenes of this file, in their order.
QList<TkScene> ScenesDocument() {
    return {{"document-tableur", SceneDocumentTableur},
            {"document-pdf", SceneDocumentPdf},
            {"document-fe", SceneDocumentFe},
            {"document-designation", SceneDocumentDesignation},
            {"document-csv", SceneDocumentCsv}};
}
