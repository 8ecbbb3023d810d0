#pragma once
// The text writer of the program's XML documents (CII and UBL invoices): one
// text in memory, a declaration line, then one line per start tag, end tag or
// simple element, indented by two spaces per depth, each ended by a line feed.
// It never writes an empty element, a self-closing tag or mixed content, and
// it knows nothing of namespaces: callers pass qualified names and declare the
// namespaces as attributes of their root.
#include <QList>
#include <QString>

#include "Hote.Dates.h"
#include "Hote.Monnaie.h"
#include "Orv.FE.Modele.h"

class TkEcrivainXml {
public:
    // A writer whose text already holds the declaration line.
    TkEcrivainXml();

    // Start tag with AAttributs verbatim (empty, or AttributXml results joined).
    void Ouvrir(const QString& ABalise, const QString& AAttributs = QString());
    // End tag of the innermost open element, at the indentation of its start
    // tag; nothing when no element is open.
    void Fermer();
    // One line <b a>value</b> with the value cleaned, trimmed and escaped;
    // nothing at all (attributes included) when the value comes out empty.
    void Element(const QString& ABalise, const QString& AValeur, const QString& AAttributs = QString());

    // The text written so far; callers take it after closing their root.
    const QString& Texte() const { return FTexte; }
    int Profondeur() const { return static_cast<int>(FPile.size()); }

private:
    void Indenter(int AProfondeur);

    QString FTexte;
    QList<QString> FPile;  // open elements, outermost first
};

// Escapes & < > " ' (the ampersand first) and drops the characters XML 1.0
// cannot hold: controls other than TAB, LF and CR, U+FFFE, U+FFFF and lone
// surrogates.
QString EchapperXml(const QString& ATexte);
// True when Element would write nothing for AValeur: empty once the
// characters XML cannot hold are dropped and the ends trimmed. Also true for a
// text that trims to nothing as the model trims (no-break spaces).
bool VideXml(const QString& AValeur);
// Identifiers, addresses and contacts are blank when every text the writers
// would write of them comes out empty, so that no block is opened for nothing.
bool VideXml(const TkFeIdentifiant& AId);
bool VideXml(const TkFeAdresse& AAdresse);
bool VideXml(const TkFeContact& AContact);
// The text without its ordinary spaces (IBANs, VAT numbers).
QString SansEspaces(const QString& ATexte);
// ' nom="value"' with the value escaped, not trimmed; an empty value still
// gives the attribute.
QString AttributXml(const QString& ANom, const QString& AValeur);

// Number texts with a full stop, no grouping, no exponent, never "-0".
// Amounts: exactly two decimals, from the fixed-point value itself.
QString MontantXml(TkMontant AMontant);
// Quantities: up to four decimals, halves away from zero, trailing zeros
// dropped ("0.####"), as the French platforms require.
QString QuantiteXml(double AValeur);
// Prices: up to six decimals, trailing zeros dropped ("0.######").
QString PrixXml(double AValeur);
// The gross price a writer gives a line: the model's, or, when the model
// holds a price discount and no gross price, net price + discount, so that
// the discount is not lost.
double PrixBrutEcrit(const TkFeLigne& ALigne);
// The line as written: a price base quantity of more than four decimals is
// multiplied by FacteurQuantiteBase, and its prices with it, so that the
// price per unit is the model's.
TkFeLigne LigneEcrite(const TkFeLigne& ALigne);
// Up to two decimals, trailing zeros dropped ("0.##").
QString PourcentageXml(double AValeur);
// A date as "yyyymmdd" (ATirets false) or "yyyy-mm-dd"; empty for no date
// and for a day count that is not a date of the years 1 to 9999.
QString DateXml(TkDate ADate, bool ATirets);
