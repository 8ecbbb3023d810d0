// How the PDF writer spells values: Windows-1252 bytes, numbers, colours,
// escaped literal strings and UTF-16 hexadecimal strings, names, and dates
// with their offset from UTC (in the information dictionary and in XMP); and
// the writer's byte stream with its objects in sequence.
#include "Orv.Report.PDF.Ecrivain.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Orv.Report.Mesure.h"
#include "Orv.Report.PDF.Interne.h"

// Turns values into PDF syntax and adds them to the byte stream. Text reaches FFlux through
// EcrireTexte, which converts it here to Windows-1252 with "?" for what the code page lacks, while
// binary data goes through EcrireOctets unchanged. DebuterObjet opens each object and records its
// offset in FDecalages, from which Produire later builds the cross-reference table. Both date
// forms take their offset from DecalageUtc, so they agree on the time zone.
QByteArray TkEcrivainPdf::EnWinAnsi(const QString& ATexte) {
    // Each UTF-16 unit yields at most one byte, so this size suffices; the final truncate removes
    // what surrogate pairs leave over.
    QByteArray sortie(ATexte.size(), Qt::Uninitialized);
    char* s = sortie.data();
    const qsizetype n = ATexte.size();
    const QChar* t = ATexte.constData();
    qsizetype j = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c < 0x80) {
            s[j++] = char(c);
            continue;
        }
        int code = CodeWinAnsi(c);
        // The five places the code page leaves empty keep their C1 control.
        if (code == 0 && (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)) code = c;
        if (code == 0) {
            code = '?';
            // A surrogate pair is one character and must give one "?", not two.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(t[i + 1].unicode())) ++i;
        }
        s[j++] = char(code);
    }
    sortie.truncate(j);
    return sortie;
}

QString TkEcrivainPdf::Nombre(double AValeur) { return DecimalesUtiles(AValeur, 3); }

// The colour is read as 0xRRGGBB and scaled to the range 0 to 1: 0xFF8000 gives 1, 128/255 and 0.
// The operator rg sets the fill colour, RG the stroke colour.
QString TkEcrivainPdf::Couleur(int ACouleur, bool ARemplir) {
    return Nb(((ACouleur >> 16) & 255) / 255.0) + QLatin1Char(' ') + Nb(((ACouleur >> 8) & 255) / 255.0) +
           QLatin1Char(' ') + Nb((ACouleur & 255) / 255.0) + (ARemplir ? QStringLiteral(" rg") : QStringLiteral(" RG"));
}

QString TkEcrivainPdf::EchapperChaine(const QString& ATexte) {
    QString r;
    r.reserve(ATexte.size() + 8);
    for (const QChar c : ATexte) {
        if (c == u'\\' || c == u'(' || c == u')') r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

// Minutes from UTC at that very date, so summer time follows the date and not today. An invalid
// date gives 0.
int DecalageUtc(TkDate ADate) {
    const QDateTime moment = ADate.VersQDateTime();
    if (!moment.isValid()) return 0;
    const int secondes = moment.offsetFromUtc();
    return int(std::lround(secondes / 60.0));
}

namespace {

QString Decalage(TkDate ADate, const char* AMotif) {
    const int minutes = DecalageUtc(ADate);
    const int a = std::abs(minutes);
    // The sign is written apart from the digits because -30 / 60 is 0 and would lose it; -30
    // minutes gives "-00:30" in XMP.
    return (minutes < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::asprintf(AMotif, a / 60, a % 60);
}

}  // namespace

// An offset of 60 minutes ends the string with +01'00'.
QString TkEcrivainPdf::DatePdf(TkDate ADate) {
    return QStringLiteral("D:") + ADate.VersQDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
           Decalage(ADate, "%.2d'%.2d'");
}

QString TkEcrivainPdf::DateXmp(TkDate ADate) {
    return ADate.VersQDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + Decalage(ADate, "%.2d:%.2d");
}

QString TkEcrivainPdf::ChaineHexaUtf16(const QString& ATexte) {
    QString r = QStringLiteral("<FEFF");
    for (const QChar c : ATexte) r += Hexa4(c.unicode());
    return r + QLatin1Char('>');
}

// Works on UTF-8 bytes and writes delimiters, spaces, "#" and non-ASCII bytes as # and two
// hexadecimal digits: "application/pdf" becomes /application#2Fpdf.
QString TkEcrivainPdf::NomPdf(const QString& ATexte) {
    QString r = QStringLiteral("/");
    for (const char o : ATexte.toUtf8()) {
        const unsigned char c = static_cast<unsigned char>(o);
        if (c >= 33 && c <= 126 && !std::strchr("#()<>[]{}/%", c)) r += QLatin1Char(char(c));
        else r += QString::asprintf("#%02X", c);
    }
    return r;
}

void TkEcrivainPdf::EcrireOctets(const QByteArray& AOctets) {
    if (!AOctets.isEmpty()) FFlux.append(AOctets);
}

void TkEcrivainPdf::EcrireTexte(const QString& ATexte) { FFlux.append(EnWinAnsi(ATexte)); }

void TkEcrivainPdf::DebuterObjet(int ANumero) {
    // The cross-reference table gives no object numbers, only offsets in order from 1. Each object
    // must therefore be written at its turn, with none skipped.
    if (ANumero - 1 != FDecalages.size())
        throw EkReport(Format(QStringLiteral("PDF : objet %d écrit hors séquence"), {ANumero}));
    FDecalages.append(FFlux.size());
    FFlux.append(QByteArray::number(ANumero));
    FFlux.append(" 0 obj\n");
}
