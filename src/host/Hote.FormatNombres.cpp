/*
 * Writes doubles and amounts as text following small patterns and a set of separators.
 * DecimalArrondi does the rounding on decimal digits and gives a plain text with a full stop;
 * FormaterFlottant then regroups that text and puts in the separators, while FormaterMontant
 * starts from the amount's own text. The current settings are one shared object behind a mutex,
 * handed out by copy, so a caller works on a stable set.
 */
#include "Hote.FormatNombres.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {
std::mutex Verrou;
// Call it with Verrou held, since it returns a reference to the shared object. The settings are
// built on first use, so they do not depend on the start-up order of other files.
TkReglagesFormat& Courants() {
    static TkReglagesFormat r = ReglagesFrancais();
    return r;
}

// Expects digits without a sign. A separator goes in wherever the digits left are a multiple of
// three: for "1234567" before the 2 and the 5, giving 1 234 567.
QString Grouper(const QString& AEntier, QChar ASeparateur) {
    QString r;
    const int n = AEntier.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) r += ASeparateur;
        r += AEntier[i];
    }
    return r;
}
}  // namespace

TkReglagesFormat ReglagesFormat() {
    std::lock_guard v(Verrou);
    return Courants();
}

void PoserReglagesFormat(const TkReglagesFormat& AReglages) {
    std::lock_guard v(Verrou);
    Courants() = AReglages;
}

// Starts from the French settings and replaces what Qt's data gives as a single character, so an
// odd separator leaves the French one in place. The result is only returned; PoserReglagesFormat
// makes it current.
TkReglagesFormat ReglagesDeLaLangue(const QString& ACode) {
    if (ACode.compare(QLatin1String("fr"), Qt::CaseInsensitive) == 0) return ReglagesFrancais();
    const QLocale l(ACode);
    TkReglagesFormat r = ReglagesFrancais();
    if (l.decimalPoint().size() == 1) r.SeparateurDecimal = l.decimalPoint().at(0);
    // A group separator equal to the decimal point would make 1.234 ambiguous.
    if (l.groupSeparator().size() == 1 && l.groupSeparator() != l.decimalPoint()) r.SeparateurMilliers = l.groupSeparator().at(0);
    // A group separator that a line may break at is kept on one line.
    if (r.SeparateurMilliers == QLatin1Char(' ') || r.SeparateurMilliers == QChar(0x202F)) r.SeparateurMilliers = QChar(0xA0);
    return r;
}

TkReglagesFormat ReglagesFrancais() {
    TkReglagesFormat r;
    r.SeparateurDecimal = QLatin1Char(',');
    r.SeparateurMilliers = QChar(0xA0);
    r.DateCourte = QStringLiteral("dd/MM/yyyy");
    return r;
}

// Rounds the printed digits rather than the binary value. 2.675 is stored slightly below itself,
// yet prints as 2.67500000000000, so two decimals give "2.68". An infinity or NaN gives "0"
// without decimals.
QString DecimalArrondi(double AValeur, int ADecimales) {
    if (!std::isfinite(AValeur)) return QStringLiteral("0");
    if (ADecimales < 0) ADecimales = 0;
    // 15 significant digits, as the value prints, then round that decimal text.
    char tampon[64];
    // The C locale may change the decimal mark printed here; the loop below keeps digits only, so
    // it does not matter. The sign is put back at the end.
    std::snprintf(tampon, sizeof tampon, "%.14e", std::fabs(AValeur));
    QByteArray mantisse;
    const char* p = tampon;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mantisse += *p;
    const int exposant = *p == 'e' ? std::atoi(p + 1) : 0;
    // Digits d0 d1 ... with the decimal point after position exposant+1.
    int pointApres = exposant + 1;
    QByteArray chiffres = mantisse;
    // Values below 1 get their leading zeros: 0.05 prints as 5.0e-02, so pointApres is -1, two
    // zeros go in front and the digits read 0.05 with the point after the first.
    if (pointApres <= 0) {
        chiffres.prepend(QByteArray(1 - pointApres, '0'));
        pointApres = 1;
    }
    const int garder = pointApres + ADecimales;
    // Large values or many decimals ask for more than the 15 digits held; the rest are zeros.
    if (chiffres.size() < garder) chiffres.append(QByteArray(garder - chiffres.size(), '0'));
    bool monter = chiffres.size() > garder && chiffres[garder] >= '5';
    chiffres.truncate(garder);
    // The carry runs leftwards through the nines: 9.99 to one decimal keeps "99", which becomes
    // "00" with the carry still pending.
    for (int i = garder - 1; monter && i >= 0; --i) {
        if (chiffres[i] == '9') chiffres[i] = '0';
        else { chiffres[i] = chiffres[i] + 1; monter = false; }
    }
    // A carry out of the first digit adds one in front and moves the point, so that 9.99 ends as
    // "10.0".
    if (monter) { chiffres.prepend('1'); ++pointApres; }
    QByteArray entier = chiffres.left(pointApres);
    while (entier.size() > 1 && entier[0] == '0') entier.remove(0, 1);
    QByteArray texte = entier;
    if (ADecimales > 0) texte += '.' + chiffres.mid(pointApres);
    // A negative value that rounds to zero loses its sign: -0.004 to two decimals is "0.00".
    bool nul = true;
    for (char c : texte) if (c >= '1' && c <= '9') { nul = false; break; }
    if (AValeur < 0 && !nul) texte.prepend('-');
    return QString::fromLatin1(texte);
}

QString DecimalesUtiles(double AValeur, int ADecimales) {
    static constexpr double Puissances[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    // The bound keeps the index inside Puissances.
    ADecimales = qBound(0, ADecimales, 6);
    const double echelle = std::fabs(AValeur * Puissances[ADecimales]);
    // Below 10^12 the 15 significant digits of the value and the product
    // itself differ by less than 0.001 at this scale: away from a half, both
    // round to the same whole number, which is then the text without a printf.
    if (echelle < 1e12) {
        const double entier = std::floor(echelle);
        // Too close to a half, the product's own error could tip the rounding, so 1.0005 to three
        // decimals goes on to DecimalArrondi. NaN fails the test above and goes there too.
        if (std::fabs(echelle - entier - 0.5) > 1e-3) {
            quint64 reste = quint64(entier) + (echelle - entier > 0.5 ? 1 : 0);
            // Returning here also avoids writing "-0".
            if (reste == 0) return QStringLiteral("0");
            int decimales = ADecimales;
            // 2.5 to three decimals is 2500 here; dropping two zeros leaves 25 with one decimal.
            while (decimales > 0 && reste % 10 == 0) { reste /= 10; --decimales; }
            char tampon[32];
            char* fin = tampon + sizeof tampon;
            char* p = fin;
            // Digits are written from the last to the first. The loop goes on to i == decimales
            // even when reste is 0, so 5 with two decimals gives "0.05".
            for (int i = 0; reste > 0 || i <= decimales; ++i) {
                if (i == decimales && decimales > 0) *--p = '.';
                *--p = char('0' + reste % 10);
                reste /= 10;
            }
            if (AValeur < 0) *--p = '-';
            return QString::fromLatin1(p, fin - p);
        }
    }
    QString texte = DecimalArrondi(AValeur, ADecimales);
    // Without a point the zeros belong to the whole number: "100" must stay as it is.
    if (texte.contains(QLatin1Char('.'))) {
        qsizetype fin = texte.size();
        while (texte[fin - 1] == QLatin1Char('0')) --fin;
        if (texte[fin - 1] == QLatin1Char('.')) --fin;
        texte.truncate(fin);
    }
    return texte;
}

QString FormaterFlottant(double AValeur, const QString& AMotif, const TkReglagesFormat& AReglages) {
    const int point = AMotif.indexOf(QLatin1Char('.'));
    const int decimales = point < 0 ? 0 : AMotif.size() - point - 1;
    const bool groupes = AMotif.contains(QLatin1Char(','));
    // Rounds to all the pattern's decimals first and drops the optional ones afterwards: with
    // "0.0##", 1.5 becomes "1.500", then "1.5", and 2 stays "2.0".
    QString texte = DecimalArrondi(AValeur, decimales);
    const bool negatif = texte.startsWith(QLatin1Char('-'));
    // The sign must be off before grouping, or "-123" would count four characters and get a
    // separator after the minus.
    if (negatif) texte.remove(0, 1);
    const int p = texte.indexOf(QLatin1Char('.'));
    QString entier = p < 0 ? texte : texte.left(p);
    const QString fraction = p < 0 ? QString() : texte.mid(p + 1);
    if (groupes) entier = Grouper(entier, AReglages.SeparateurMilliers);
    // "#" decimals are shown only when they are not trailing zeros.
    const int obligatoires = point < 0 ? 0 : int(AMotif.mid(point + 1).count(QLatin1Char('0')));
    QString decimalesEcrites = fraction;
    while (decimalesEcrites.size() > obligatoires && decimalesEcrites.endsWith(QLatin1Char('0'))) decimalesEcrites.chop(1);
    QString r = entier;
    // With "0.##" a whole number has no decimals left and the separator goes too.
    if (!decimalesEcrites.isEmpty()) r += AReglages.SeparateurDecimal + decimalesEcrites;
    return negatif ? QLatin1Char('-') + r : r;
}

QString FormaterFlottant(double AValeur, const QString& AMotif) {
    return FormaterFlottant(AValeur, AMotif, ReglagesFormat());
}

QString FormaterMontant(TkMontant AMontant, const QString& AMotif) {
    return FormaterMontant(AMontant, AMotif, ReglagesFormat());
}

QString FormaterMontant(TkMontant AMontant, const QString& AMotif, const TkReglagesFormat& AReglages) {
    const int point = AMotif.indexOf(QLatin1Char('.'));
    const int decimales = point < 0 ? 0 : AMotif.size() - point - 1;
    const TkReglagesFormat& r = AReglages;
    // The amount gives its own decimal text, so no double comes between; the rest only places
    // separators.
    QString texte = AMontant.VersTexte(decimales);
    const bool negatif = texte.startsWith(QLatin1Char('-'));
    if (negatif) texte.remove(0, 1);
    const int p = texte.indexOf(QLatin1Char('.'));
    QString entier = p < 0 ? texte : texte.left(p);
    if (AMotif.contains(QLatin1Char(','))) entier = Grouper(entier, r.SeparateurMilliers);
    QString sortie = entier;
    if (p >= 0) sortie += r.SeparateurDecimal + texte.mid(p + 1);
    return negatif ? QLatin1Char('-') + sortie : sortie;
}
