#pragma once
// The checked Format of the program's patterns: %s, %d, %u, %x, %f, %n, %e, %g
// and %%, with "-", a width and a precision ("%-10s", "%5d", "%.2f").
// A pattern whose specifiers do not fit its arguments never reaches printf:
// EssayerFormat says no, Format raises EkFormat.
#include <QString>
#include <initializer_list>
#include <optional>
#include <variant>

#include "Hote.Exception.h"

ORV_EXCEPTION(EkFormat, Exception);

class TkArgument {
public:
    TkArgument(int A) : FValeur(static_cast<qint64>(A)) {}
    TkArgument(unsigned A) : FValeur(static_cast<qint64>(A)) {}
    TkArgument(long A) : FValeur(static_cast<qint64>(A)) {}
    TkArgument(long long A) : FValeur(static_cast<qint64>(A)) {}
    TkArgument(unsigned long long A) : FValeur(static_cast<qint64>(A)) {}
    TkArgument(unsigned long A) : FValeur(static_cast<qint64>(A)) {}
    TkArgument(double A) : FValeur(A) {}
    TkArgument(const QString& A) : FValeur(A) {}
    TkArgument(const char* A) : FValeur(QString::fromUtf8(A)) {}
    TkArgument(QChar A) : FValeur(QString(A)) {}

    const std::variant<qint64, double, QString>& Valeur() const { return FValeur; }

private:
    std::variant<qint64, double, QString> FValeur;
};

using TkArguments = std::initializer_list<TkArgument>;

std::optional<QString> EssayerFormat(const QString& AModele, TkArguments AArgs);
QString Format(const QString& AModele, TkArguments AArgs);
