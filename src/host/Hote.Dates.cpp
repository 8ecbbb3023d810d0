#include "Hote.Dates.h"

#include <QTimeZone>
#include <cmath>

namespace {
const QDate Origine(1899, 12, 30);
}

TkDate TkDate::DeQDate(const QDate& ADate) {
    if (!ADate.isValid()) return TkDate();
    return TkDate(static_cast<double>(Origine.daysTo(ADate)));
}

TkDate TkDate::DeQDateTime(const QDateTime& AMoment) {
    if (!AMoment.isValid()) return TkDate();
    const QDateTime local = AMoment.toLocalTime();
    const double jours = static_cast<double>(Origine.daysTo(local.date()));
    const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the origin the fraction still counts forwards from the day's start,
    // as the original encoding does (-1.25 is 29 December 1899 at 06:00).
    return TkDate(jours >= 0 ? jours + fraction : jours - fraction);
}

TkDate TkDate::Encoder(int AAnnee, int AMois, int AJour) {
    return DeQDate(QDate(AAnnee, AMois, AJour));
}

int TkDate::Jours() const {
    // Dates come from outside files too: anything beyond the calendar's years
    // 1 to 9999 (or not a number) counts as no date rather than overflowing.
    if (!std::isfinite(Valeur) || Valeur < -693593.0 || Valeur > 2958466.0) return 0;
    return static_cast<int>(std::trunc(Valeur));
}

QDate TkDate::VersQDate() const {
    if (EstVide()) return QDate();
    return Origine.addDays(Jours());
}

QDateTime TkDate::VersQDateTime() const {
    if (EstVide()) return QDateTime();
    const double fraction = std::fabs(Valeur - Jours());
    const int ms = static_cast<int>(std::llround(fraction * 86400000.0));
    return QDateTime(Origine.addDays(Jours()), QTime(0, 0)).addMSecs(ms);
}

QString TkDate::EnTexteIso() const {
    if (EstVide()) return QString();
    return VersQDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString HorodatageUtc(const QDateTime& AMomentLocal) {
    return AMomentLocal.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}
