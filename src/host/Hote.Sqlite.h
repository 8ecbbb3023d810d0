#pragma once
// A thin owner of the SQLite 3 C API: one connection, prepared statements
// finalised by their destructor, typed binding, columns read by name. The
// engine's own errors travel as EkSqlite with the engine's message untouched.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <variant>

#include "Hote.Dates.h"
#include "Hote.Exception.h"
#include "Hote.Monnaie.h"

struct sqlite3;
struct sqlite3_stmt;

// An error reported by the database engine; Code() is SQLite's extended
// result code (SQLITE_CONSTRAINT_CHECK, SQLITE_BUSY, ...).
class EkSqlite : public Exception {
public:
    explicit EkSqlite(const QString& AMessage, int ACode = 1);
    int Code() const { return FCode; }
    int CodePrimaire() const { return FCode & 0xFF; }
    QString NomClasse() const override { return QStringLiteral("EkSqlite"); }

private:
    int FCode;
};

// A nullable SQL value: NULL, a 64-bit integer, a double, a text or bytes.
// Money and dates have no alternative on purpose: they reach the base only as
// cents (EnCentimes) and texts (DateEnTexte, HorodatageMaintenant).
class TkValeurSql {
public:
    using TkContenu = std::variant<std::monostate, qint64, double, QString, QByteArray>;

    TkValeurSql() = default;
    TkValeurSql(std::nullptr_t) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t>)
    TkValeurSql(T A) : FContenu(VersEntier(A)) {}
    template <std::same_as<bool> T>
    TkValeurSql(T A) : FContenu(static_cast<qint64>(A ? 1 : 0)) {}
    TkValeurSql(double A) : FContenu(A) {}
    TkValeurSql(const QString& A) : FContenu(A) {}
    TkValeurSql(const char* A) : FContenu(QString::fromUtf8(A)) {}
    TkValeurSql(const QByteArray& A) : FContenu(A) {}

    TkValeurSql(TkMontant) = delete;
    TkValeurSql(TkDate) = delete;
    TkValeurSql(const QDate&) = delete;
    TkValeurSql(const QDateTime&) = delete;

    bool EstNul() const { return std::holds_alternative<std::monostate>(FContenu); }
    bool EstEntier() const { return std::holds_alternative<qint64>(FContenu); }
    bool EstReel() const { return std::holds_alternative<double>(FContenu); }
    bool EstTexte() const { return std::holds_alternative<QString>(FContenu); }
    bool EstOctets() const { return std::holds_alternative<QByteArray>(FContenu); }
    const TkContenu& Contenu() const { return FContenu; }

    // Conversions as the engine itself converts: NULL gives 0 or empty, a
    // real becomes an integer by truncation, a text is read as a number
    // (0 when it is none), numbers become their shortest decimal text.
    qint64 Entier() const;
    double Reel() const;
    QString Texte() const;
    QByteArray Octets() const;

    bool operator==(const TkValeurSql&) const = default;

private:
    template <typename T>
    static qint64 VersEntier(T A) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
            if (A > static_cast<T>(std::numeric_limits<qint64>::max()))
                throw EkSqlite(QStringLiteral("Entier trop grand pour la base."));
        }
        return static_cast<qint64>(A);
    }

    TkContenu FContenu;
};

using TkValeursSql = QList<TkValeurSql>;

class TkConnexion;

// One prepared statement. Step with Suivante() for rows, or Executer() to
// run it to the end. Parameters are 1-based as in SQL ("?", "?3", ":ID").
class TkRequete {
public:
    // Prepares exactly one statement; a text with none, or with more than
    // one, is refused.
    TkRequete(TkConnexion& ACo, const QString& ASql);
    ~TkRequete();
    TkRequete(TkRequete&& A) noexcept;
    TkRequete& operator=(TkRequete&& A) noexcept;
    TkRequete(const TkRequete&) = delete;
    TkRequete& operator=(const TkRequete&) = delete;

    int NombreParametres() const;
    void Lier(int AIndex, const TkValeurSql& AValeur);
    void Lier(const QString& ANom, const TkValeurSql& AValeur);  // ":ID", "@ID", "$ID"
    void LierTout(const TkValeursSql& AValeurs);                 // positions 1, 2, ...

    // Runs to the next row: true when a row is there, false at the end.
    bool Suivante();
    // Runs to the end and returns the rows changed (SQLite's changes()).
    qint64 Executer();
    // Back to the start, bindings kept.
    void Recommencer();

    int NombreColonnes() const;
    QString NomColonne(int AIndex) const;
    // Index of a column by its name, compared without regard to case;
    // EkSqlite when the statement has no such column.
    int IndexColonne(const QString& ANom) const;

    TkValeurSql Colonne(int AIndex) const;
    TkValeurSql Colonne(const QString& ANom) const { return Colonne(IndexColonne(ANom)); }
    // The column's value as the UTF-8 bytes of its text, without a copy:
    // valid until the next step; empty for NULL. For long lists that keep
    // few of their texts.
    QByteArrayView Utf8(int AIndex) const;
    bool EstNul(const QString& ANom) const;
    qint64 Entier(const QString& ANom) const { return Colonne(ANom).Entier(); }
    double Reel(const QString& ANom) const { return Colonne(ANom).Reel(); }
    QString Texte(const QString& ANom) const { return Colonne(ANom).Texte(); }
    QByteArray Octets(const QString& ANom) const { return Colonne(ANom).Octets(); }

    QString Sql() const;
    sqlite3_stmt* Poignee() const { return FInstruction; }

private:
    void Finaliser() noexcept;
    [[noreturn]] void Echec(int ACode) const;

    sqlite3* FBase = nullptr;
    sqlite3_stmt* FInstruction = nullptr;
    mutable QHash<QString, int> FColonnes;  // upper-case name -> index, built on first use
};

// One connection to a database file. Not copyable; closed by the destructor.
class TkConnexion {
public:
    // Opens AChemin read-write; ACreer allows the file to be created.
    // Raises EkSqlite when the engine cannot open it.
    TkConnexion(const QString& AChemin, bool ACreer);
    ~TkConnexion();
    TkConnexion(const TkConnexion&) = delete;
    TkConnexion& operator=(const TkConnexion&) = delete;

    // Runs one statement without parameters to its end.
    qint64 Executer(const QString& ASql);
    TkRequete Preparer(const QString& ASql) { return TkRequete(*this, ASql); }

    // Milliseconds a statement waits for a lock held by another connection
    // before the engine reports SQLITE_BUSY.
    void PoserDelaiOccupe(int AMillisecondes);
    bool EnTransaction() const;
    qint64 DernierId() const;      // last inserted rowid
    qint64 LignesModifiees() const;
    QString DernierMessage() const;
    const QString& Chemin() const { return FChemin; }
    sqlite3* Poignee() const { return FBase; }

private:
    QString FChemin;
    sqlite3* FBase = nullptr;
};
