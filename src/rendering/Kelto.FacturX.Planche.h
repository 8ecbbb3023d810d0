#pragma once
// The drawing board on which an invoice's A4 pages are composed.
//
// Lengths are millimetres from the top-left corner of the page, y downwards;
// text sizes are points; colours 0xRRGGBB, -1 automatic.
#include <QString>
#include <QStringList>
#include <memory>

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
