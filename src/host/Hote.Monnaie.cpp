/*
 * Converts between doubles, cents, text and the integer ten-thousandths of TkMontant. Doubles pass
 * Representable before any cast to qint64, and both double-to-cent roundings end in DeCentimes,
 * which checks the range again in cents. The functions treat halves differently, so they are not
 * interchangeable.
 */
#include "Hote.Monnaie.h"

#include <cmath>

namespace {
bool Representable(double AValeur) {
    return std::isfinite(AValeur) && std::fabs(AValeur) <= TkMontant::LimiteAbsolue;
}
EkMontant HorsLimites() {
    return EkMontant(QStringLiteral("Montant hors limites ou illisible."));
}
}  // namespace

std::optional<TkMontant> TkMontant::EssayerDeDouble(double AValeur) {
    if (!Representable(AValeur)) return std::nullopt;
    return DeBrut(static_cast<qint64>(std::nearbyint(AValeur * Unite)));
}

TkMontant TkMontant::DeDouble(double AValeur) {
    if (auto m = EssayerDeDouble(AValeur)) return *m;
    throw HorsLimites();
}

QString TkMontant::VersTexte(int ADecimales) const {
    if (ADecimales < 0) ADecimales = 0;
    if (ADecimales > 4) ADecimales = 4;
    qint64 pas = 1;
    for (int i = ADecimales; i < 4; ++i) pas *= 10;
    const bool negatif = FBrut < 0;
    // Work on the magnitude as unsigned so that INT64_MIN cannot overflow.
    quint64 abs = negatif ? quint64(0) - quint64(FBrut) : quint64(FBrut);
    // Adding half a step before the division rounds the magnitude: with two decimals, 12350 gives
    // (12350 + 50) / 100 = 124, hence "1.24".
    quint64 unites = (abs + quint64(pas) / 2) / quint64(pas);
    quint64 diviseur = 1;
    for (int i = 0; i < ADecimales; ++i) diviseur *= 10;
    QString texte = QString::number(unites / diviseur);
    if (ADecimales > 0)
        texte += QLatin1Char('.') + QString::number(unites % diviseur).rightJustified(ADecimales, QLatin1Char('0'));
    if (negatif && unites != 0) texte.prepend(QLatin1Char('-'));
    return texte;
}

qint64 EnCentimes(TkMontant AMontant) {
    const qint64 brut = AMontant.Brut();
    qint64 q = brut / 100;
    const qint64 r = brut % 100;  // same sign as brut
    // The parity of q settles a half: 250 stays at 2 cents, 350 goes to 4 and -350 to -4.
    if (r > 50 || (r == 50 && (q % 2 != 0))) ++q;
    else if (r < -50 || (r == -50 && (q % 2 != 0))) --q;
    return q;
}

TkMontant DeCentimes(qint64 ACentimes) {
    // Stored cents come from outside the program: the same range as a double.
    constexpr qint64 LimiteCentimes = static_cast<qint64>(TkMontant::LimiteAbsolue) * 100;
    if (ACentimes > LimiteCentimes || ACentimes < -LimiteCentimes) throw HorsLimites();
    return TkMontant::DeBrut(ACentimes * 100);
}

TkMontant ArrondirAuCentime(double AValeur) {
    if (!Representable(AValeur)) throw HorsLimites();
    // 1.005 * 100 comes out just under 100.5 in binary; the small extra term still carries it to
    // 101. The sign returns afterwards, so -1.005 gives -1.01.
    const double c = std::floor(std::fabs(AValeur) * 100.0 + 0.5 + 0.0000001);
    const qint64 centimes = static_cast<qint64>(c);
    return DeCentimes(AValeur < 0 ? -centimes : centimes);
}

TkMontant ArrondirAuCentimePair(double AValeur) {
    if (!Representable(AValeur)) throw HorsLimites();
    // nearbyint follows the default rounding mode: halves to even.
    return DeCentimes(static_cast<qint64>(std::nearbyint(AValeur * 100.0)));
}
