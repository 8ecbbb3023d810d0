#pragma once
// Dates as the register has always counted them: days from 30 December 1899,
// 0 meaning none; a date-time carries the local time of day as its fraction.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <compare>

struct TkDate {
    double Valeur = 0;  // days since 1899-12-30, local time as fraction

    constexpr TkDate() = default;
    constexpr explicit TkDate(double AJours) : Valeur(AJours) {}

    static TkDate DeQDate(const QDate& ADate);          // invalid -> none
    static TkDate DeQDateTime(const QDateTime& AMoment);  // taken in local time
    static TkDate Encoder(int AAnnee, int AMois, int AJour);  // none when impossible

    constexpr bool EstVide() const { return Valeur == 0; }
    int Jours() const;           // the whole day count (date part)
    TkDate DatePart() const { return TkDate(Jours()); }
    QDate VersQDate() const;          // invalid for none
    QDateTime VersQDateTime() const;  // local time
    QString EnTexteIso() const;       // "yyyy-mm-dd" of the date part; empty for none

    constexpr auto operator<=>(const TkDate&) const = default;
    TkDate operator+(int AJours) const { return TkDate(Valeur + AJours); }
};

// "yyyy-mm-ddThh:nn:ss.zzzZ" of a local moment converted to UTC.
QString HorodatageUtc(const QDateTime& AMomentLocal);
