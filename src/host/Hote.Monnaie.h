#pragma once
// The money type: a signed 64-bit count of ten-thousandths, exact integer
// arithmetic, no implicit conversion from double.
#include "Hote.Exception.h"

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

ORV_EXCEPTION(EkMontant, Exception);

class TkMontant {
public:
    static constexpr qint64 Unite = 10000;  // ten-thousandths in one euro
    // Largest magnitude accepted from a double: well inside 64 bits so that
    // sums of many lines cannot overflow either.
    static constexpr double LimiteAbsolue = 1e14;

    constexpr TkMontant() = default;
    static constexpr TkMontant DeBrut(qint64 ADixMilliemes) { TkMontant m; m.FBrut = ADixMilliemes; return m; }
    static constexpr TkMontant DeEntier(qint64 AEuros) { return DeBrut(AEuros * Unite); }
    // Nearest ten-thousandth (ties to even), as the original's double-to-amount
    // conversion; raises EkMontant on NaN, infinities and beyond LimiteAbsolue.
    static TkMontant DeDouble(double AValeur);
    // The same, returning nothing instead of raising.
    static std::optional<TkMontant> EssayerDeDouble(double AValeur);

    // The largest magnitude of an amount the register stores and reads back
    // (DeCentimes): LimiteAbsolue euros. A line, a VAT row or a total beyond
    // it is refused before it is stored.
    static constexpr TkMontant Plafond() { return DeEntier(static_cast<qint64>(LimiteAbsolue)); }
    constexpr bool HorsPlafond() const { return FBrut > Plafond().FBrut || FBrut < -Plafond().FBrut; }

    constexpr qint64 Brut() const { return FBrut; }
    double VersDouble() const { return static_cast<double>(FBrut) / Unite; }
    constexpr bool EstNul() const { return FBrut == 0; }

    // Arithmetic is checked: a result beyond 64 bits raises EkMontant rather
    // than wrapping, since sums of amounts read from outside files are unbounded.
    constexpr TkMontant operator-() const { return DeBrut(Moins(0, FBrut)); }
    constexpr TkMontant operator+(TkMontant A) const { return DeBrut(Plus(FBrut, A.FBrut)); }
    constexpr TkMontant operator-(TkMontant A) const { return DeBrut(Moins(FBrut, A.FBrut)); }
    constexpr TkMontant& operator+=(TkMontant A) { return *this = *this + A; }
    constexpr TkMontant& operator-=(TkMontant A) { return *this = *this - A; }
    constexpr TkMontant operator*(qint64 AFacteur) const { return DeBrut(Fois(FBrut, AFacteur)); }
    constexpr auto operator<=>(const TkMontant&) const = default;
    constexpr TkMontant Abs() const { return FBrut < 0 ? -*this : *this; }

    // Plain decimal text with a full stop and the given decimals (0..4),
    // rounded half away from zero from the exact value; never "-0.00".
    QString VersTexte(int ADecimales = 2) const;

private:
    static constexpr qint64 Verifie(bool ADebordement, qint64 AResultat) {
        if (ADebordement) throw EkMontant(QStringLiteral("Montant hors limites."));
        return AResultat;
    }
    static constexpr qint64 Plus(qint64 A, qint64 B) {
        qint64 r = 0;
        const bool deborde = __builtin_add_overflow(A, B, &r);
        return Verifie(deborde, r);
    }
    static constexpr qint64 Moins(qint64 A, qint64 B) {
        qint64 r = 0;
        const bool deborde = __builtin_sub_overflow(A, B, &r);
        return Verifie(deborde, r);
    }
    static constexpr qint64 Fois(qint64 A, qint64 B) {
        qint64 r = 0;
        const bool deborde = __builtin_mul_overflow(A, B, &r);
        return Verifie(deborde, r);
    }
    qint64 FBrut = 0;
};

// Cents <-> amount, exact. EnCentimes rounds ten-thousandths to the cent,
// an exact half going to the even neighbour. DeCentimes raises EkMontant
// beyond TkMontant::LimiteAbsolue.
qint64 EnCentimes(TkMontant AMontant);
TkMontant DeCentimes(qint64 ACentimes);

// A computed double rounded to the cent, halves away from zero, with the
// tolerance of one ten-millionth of a cent below a half:
// c = floor(|x| * 100 + 0.5 + 0.0000001). Raises EkMontant on NaN,
// infinities and magnitudes beyond TkMontant::LimiteAbsolue.
TkMontant ArrondirAuCentime(double AValeur);
// A computed double rounded once, straight to the cent, an exact half going
// to the even cent (no detour through ten-thousandths, which would round
// twice). Raises EkMontant as ArrondirAuCentime does.
TkMontant ArrondirAuCentimePair(double AValeur);
