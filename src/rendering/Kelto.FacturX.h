#pragma once
// Invoice PDFs: the drawing board on which an invoice's A4 pages are composed,
// the invoice page layout (heading, lines table, continuation pages, totals,
// payment block, notes, footer and free decorations) and the French forms of
// the numbers, amounts, dates and identifiers printed on an invoice.
//
// Lengths are millimetres from the top-left corner of the page, y downwards;
// text sizes are points; colours 0xRRGGBB, -1 automatic.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "Kelto.Presentation.h"
#include "Orv.FE.Modele.h"
#include "Orv.Report.Mesure.h"
#include "Orv.Report.Types.h"

// Which point of a text its X names.
enum class TkCote {
    coGauche,  // the text starts at X
    coDroite,  // the text ends at X
    coCentre   // the text is centred on X
};

// A4 pages of primitives drawn one call at a time. Pages are appended one by
// one; the board can go back to an earlier page and insert there, above the
// page's background and beneath what was drawn on it before, in the order of
// the calls.
class TkPlanche {
public:
    TkPlanche();
    TkPlanche(const TkPlanche&) = delete;
    TkPlanche& operator=(const TkPlanche&) = delete;

    // Keys in the document's image store of the full-page backgrounds of the
    // first page and of the following ones; empty: none.
    QString FondPremiere;
    QString FondSuite;

    TkDocumentRendu& Doc() { return *FDoc; }
    // Hands the document over; the board is left without one.
    std::unique_ptr<TkDocumentRendu> Prendre() { return std::move(FDoc); }
    TkPageRendue* Page() const { return FPage; }
    // -1 when appending, else where the next primitive goes in the page's list.
    int Insertion() const { return FInsertion; }

    // A new current page, its background first when it has one.
    void NouvellePage();
    // Page K (0-based) becomes current in insertion mode, just after its
    // background. Raises EkReport for a page that does not exist.
    void Aller(int K);
    // Back to the last page, appending.
    void Revenir();
    // Page K (0-based) becomes current, appending to it. Raises EkReport for a
    // page that does not exist.
    void Continuer(int K);

    static TkStyle Style(double ATaille, bool AGras, int AEncre);
    double Largeur(const QString& S, const TkStyle& ASt) const;
    double Ligne(const TkStyle& ASt) const;
    void Texte(double X, double Y, const QString& S, const TkStyle& ASt, TkCote ACote = TkCote::coGauche);
    // The lines of S that fit ALargeur: paragraphs at line breaks (CR LF, LF,
    // CR), words at single spaces, a word too wide cut into the longest
    // prefixes that fit (never inside a surrogate pair). Never empty.
    QStringList Couper(const QString& S, const TkStyle& ASt, double ALargeur) const;
    // Draws the lines of Couper from Y down; returns the y below the last one
    // (Y when S is blank).
    double Paragraphe(double X, double Y, double ALargeur, const QString& S, const TkStyle& ASt);
    void Trait(double X1, double Y1, double X2, double Y2, int AEncre, double AEpaisseur);
    void Fond(double X, double Y, double L, double H, int ACouleur, double AArrondi);
    void Cadre(double X, double Y, double L, double H, int AEncre, double AArrondi);
    void Image(double X, double Y, double L, double H, const QString& ACle);

private:
    void Ajouter(TkPrimitive APrimitive);
    TkPageRendue& PageExistante(int K) const;

    std::unique_ptr<TkDocumentRendu> FDoc;
    TkPageRendue* FPage = nullptr;
    std::unique_ptr<IkMesure> FMesure;
    int FInsertion = -1;
};

// What the layout needs besides the invoice model.
struct TkHabillageFacture {
    QByteArray Logo;        // JPEG, PNG or BMP; empty: no logo
    QString Objet;          // the subject as entered
    QStringList Unites;     // unit label of each line, by line index
    QString Createur;       // the creating application, for the PDF's metadata
    TkPresentation Presentation;
};

// The invoice laid out on A4 pages with its presentation, owned by the caller.
// Nothing of its own is raised; a failure of the measuring or of the image
// store passes unchanged, nothing kept.
std::unique_ptr<TkDocumentRendu> MettreEnPageFacture(const TkFacture& AFacture, const TkHabillageFacture& AHabillage);

// French forms of invoice texts, the same on every workstation: a decimal
// comma, U+00A0 between thousands and before "€" and "%".
QString FormatNombre(double AValeur, const QString& AFormat);
QString TexteMontant(TkMontant AMontant);       // "1 234,50"
QString TexteMontantEuro(TkMontant AMontant);   // "1 234,50 €"
QString TextePourcentage(double ATaux);         // "20 %", "5,5 %"
QString TexteDate(TkDate ADate);                // "dd/mm/yyyy"; empty for none
QString GrouperParQuatre(const QString& ATexte);  // IBAN display
QString GrouperSiren(const QString& ATexte);      // "123 456 789" for nine characters
QString TitreDuGenre(const QString& ATypeCode);   // FACTURE, AVOIR, …
QString MotDuGenre(const QString& ATypeCode);     // Facture or Avoir
QStringList LignesAdresse(const TkFeAdresse& AAdresse);
int CouleurOu(int ACouleur, int ADefaut);
TkCote CoteDe(TkCotePres ACote);
// A decoration's text with its brace tokens replaced; unknown ones stay.
QString RemplacerJetons(const QString& ATexte, const TkFacture& AFacture, const QString& AObjet, int APage, int APages);

// ------------------------------------------------------------ Factur-X files
//
// A Factur-X file is a PDF/A-3B document showing the laid-out invoice and
// carrying its CII XML as the associated file "factur-x.xml", with the
// Factur-X extension schema in its XMP metadata.

class TkBase;
struct TkFactureSaisie;

// The creating application written into every Factur-X file.
QString CreateurFacturX();
// The Factur-X description and its extension schema, lines joined by LF, as
// the PDF writer inserts it after the standard XMP descriptions.
QString XmpFacturX();

// The Factur-X file of an invoice being issued: its subject and unit labels
// from the register invoice, the company's logo and presentation. The issuing
// reaches it through the producer set at start-up. Failures of the layout, of
// the PDF writer and of the base pass unchanged.
QByteArray ProduireFacturX(TkBase& ABase, const TkFactureSaisie& ASaisie, const TkFacture& AFacture, const QByteArray& ACii);
// The invoice laid out with AHabillage and written as PDF/A-3B carrying ACii;
// titled "Facture N" ("Avoir N" for credit notes), the seller as author.
QByteArray ProduirePdfFacture(const TkFacture& AFacture, const QByteArray& ACii, const TkHabillageFacture& AHabillage);

// Whether a picture can serve as the company's logo on Factur-X files: not
// empty, at most 512,000 bytes and 25 million pixels, a PNG, JPEG or BMP that reads, and one a
// PDF/A page can carry. Never raises for a bad picture: false with a
// translated sentence in AMessage. ALargeur and AHauteur receive the size in
// pixels of a picture that reads, else 0.
bool VerifierLogo(const QByteArray& AOctets, QString& AMessage, int& ALargeur, int& AHauteur);
constexpr qint64 TailleLogoMax = 512'000;
constexpr qint64 PixelsLogoMax = 25'000'000;

// The made-up invoice of the presentation previews, dated today by the
// program's clock: ANbLignes lines (at least one) cycling through six
// designations, one VAT row at 20 %, the seller named ANom ("Votre
// entreprise" when blank) with ASiren when it has nine characters, as its
// legal number and its e-invoicing address.
TkFacture FactureExemple(const QString& ANom, const QString& ASiren, int ANbLignes);
// A sample Factur-X file of APresentation with the company's identity, logo
// and ANbLignes made-up lines. Raises what the base, the layout or the PDF
// writer raise.
QByteArray ProduireExemplePdf(TkBase& ABase, const TkPresentation& APresentation, int ANbLignes);
