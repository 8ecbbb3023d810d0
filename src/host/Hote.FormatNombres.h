#pragma once
// The number and date format settings of the window (one process-wide object,
// French until the interface language sets its own, whatever the system
// locale; settable by tests), and the number patterns the program uses ("0",
// "0.0", "0.00", "#,##0.00").
#include <QChar>
#include <QString>

#include "Hote.Monnaie.h"

struct TkReglagesFormat {
    QChar SeparateurDecimal = QLatin1Char(',');
    QChar SeparateurMilliers = QChar(0x202F);
    QString DateCourte = QStringLiteral("dd/MM/yyyy");  // Qt date pattern
};

TkReglagesFormat ReglagesFormat();
void PoserReglagesFormat(const TkReglagesFormat& AReglages);
// The usual separators of a language (an ISO 639 code), taken from Qt's data
// for it, never from the system locale; dates stay day/month/year, the order
// in which the window reads them.
TkReglagesFormat ReglagesDeLaLangue(const QString& ACode);
// French settings as a French workstation has them, for tests and defaults.
TkReglagesFormat ReglagesFrancais();

// A double written with a pattern made of an optional "#,##" group marker,
// "0" and an optional "." followed by zeros (decimals always written) then
// "#" (decimals written unless they are trailing zeros): "0.00", "0.0##",
// "0.##". Halves go away from zero on the last decimal, as the number prints.
// Separators come from AReglages.
QString FormaterFlottant(double AValeur, const QString& AMotif, const TkReglagesFormat& AReglages);
QString FormaterFlottant(double AValeur, const QString& AMotif);
QString FormaterMontant(TkMontant AMontant, const QString& AMotif);
// An amount exactly from its fixed-point value (halves away from zero), with
// the separators of AReglages; the pattern's decimals are all written.
QString FormaterMontant(TkMontant AMontant, const QString& AMotif, const TkReglagesFormat& AReglages);

// The shortest-round-trip decimal digits of a double rounded half away from
// zero to ADecimales, as "-123.45" (full stop, no grouping, never "-0").
QString DecimalArrondi(double AValeur, int ADecimales);
// The same rounding with at most ADecimales (0 to 6) decimals, trailing zeros
// and a bare point dropped: 595.2755905 and 3 give "595.276", 2.5 and 3 "2.5".
QString DecimalesUtiles(double AValeur, int ADecimales);
