/*
 * Wraps SQLite's C interface. TkConnexion opens and owns the database handle; TkRequete compiles
 * one statement on it, binds values, steps through the rows and reads their columns; TkValeurSql
 * holds one value and converts it between kinds. Parameters count from 1 and columns from 0, and
 * column values are to be read after Suivante has returned true. Failures of opening, compiling,
 * binding and stepping become EkSqlite, with the engine's message and extended code.
 */
#include "Hote.Sqlite.h"

#include <QFile>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <sqlite3.h>
#include <utility>

#include "Hote.Format.h"

EkSqlite::EkSqlite(const QString& AMessage, int ACode) : Exception(AMessage), FCode(ACode) {}

namespace {

// A text read as a number the way the engine reads one: leading spaces,
// the longest numeric prefix, 0 when there is none.
// Independent of the C locale, which may want a decimal comma.
double ReelDuTexte(const QByteArray& AUtf8) {
    const char* p = AUtf8.constData();
    const char* fin = p + AUtf8.size();
    while (p < fin && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    bool negatif = false;
    // The sign is taken by hand because from_chars does not accept a leading "+".
    if (p < fin && (*p == '+' || *p == '-')) negatif = *p++ == '-';
    double v = 0.0;
    // Reading stops at the first character that does not fit: "12.5 kg" gives 12.5, "1,5" gives 1,
    // and "abc" is an error that returns 0.
    const auto r = std::from_chars(p, fin, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        const QByteArray lu(p, r.ptr - p);
        // from_chars leaves v unchanged when out of range, so the exponent's sign tells the
        // direction: "1e-400" becomes 0 and "1e400" infinity.
        v = lu.contains("e-") || lu.contains("E-") ? 0.0 : HUGE_VAL;
    }
    else if (r.ec != std::errc()) return 0.0;
    return negatif ? -v : v;
}

// Converting NaN or an out-of-range double to an integer is undefined in C++, hence the tests
// before the cast. The cast drops the fraction: -7.9 gives -7.
qint64 EntierDuReel(double A) {
    if (std::isnan(A)) return 0;
    // The literal rounds to 2^63 as a double, one more than the largest qint64, so equality must
    // be caught too.
    if (A >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (A <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(A);
}

qint64 EntierDuTexte(const QByteArray& AUtf8) {
    bool ok = false;
    // Whole numbers are tried first to stay exact: 9007199254740993 would become 9007199254740992
    // through a double. "1e3" or "12abc" fails here and goes through the real, giving 1000 and 12.
    const qint64 v = AUtf8.trimmed().toLongLong(&ok);
    return ok ? v : EntierDuReel(ReelDuTexte(AUtf8));
}

// The fewest digits that read back as the same double: 0.1 gives "0.1".
QString TexteDuReel(double A) { return QString::number(A, 'g', QLocale::FloatingPointShortest); }

// Must run before any other call on the connection, which could replace the error it reads.
// Without a connection, the message comes from ACode alone.
[[noreturn]] void EchecBase(sqlite3* ABase, int ACode) {
    const int code = ABase ? sqlite3_extended_errcode(ABase) : ACode;
    const char* message = ABase ? sqlite3_errmsg(ABase) : sqlite3_errstr(ACode);
    throw EkSqlite(QString::fromUtf8(message), code ? code : ACode);
}

}  // namespace

// ---------------------------------------------------------------- TkValeurSql

qint64 TkValeurSql::Entier() const {
    // The branch is chosen at compile time for each kind held; the last one takes bytes and reads
    // them as UTF-8 text. NULL gives 0.
    return std::visit(
        [](const auto& v) -> qint64 {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return 0;
            else if constexpr (std::is_same_v<T, qint64>) return v;
            else if constexpr (std::is_same_v<T, double>) return EntierDuReel(v);
            else if constexpr (std::is_same_v<T, QString>) return EntierDuTexte(v.toUtf8());
            else return EntierDuTexte(v);
        },
        FContenu);
}

double TkValeurSql::Reel() const {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return 0.0;
            else if constexpr (std::is_same_v<T, qint64>) return static_cast<double>(v);
            else if constexpr (std::is_same_v<T, double>) return v;
            else if constexpr (std::is_same_v<T, QString>) return ReelDuTexte(v.toUtf8());
            else return ReelDuTexte(v);
        },
        FContenu);
}

QString TkValeurSql::Texte() const {
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return QString();
            else if constexpr (std::is_same_v<T, qint64>) return QString::number(v);
            else if constexpr (std::is_same_v<T, double>) return TexteDuReel(v);
            else if constexpr (std::is_same_v<T, QString>) return v;
            else return QString::fromUtf8(v);
        },
        FContenu);
}

// Bytes come back unchanged; other values pass through their text, so the integer 42 gives the two
// bytes "42".
QByteArray TkValeurSql::Octets() const {
    if (const auto* o = std::get_if<QByteArray>(&FContenu)) return *o;
    if (EstNul()) return QByteArray();
    return Texte().toUtf8();
}

// ---------------------------------------------------------------- TkRequete

TkRequete::TkRequete(TkConnexion& ACo, const QString& ASql) : FBase(ACo.Poignee()) {
    // Kept in a variable because reste points into these bytes until the end of the constructor.
    const QByteArray sql = ASql.toUtf8();
    const char* reste = nullptr;
    const int code = sqlite3_prepare_v2(FBase, sql.constData(), static_cast<int>(sql.size()), &FInstruction, &reste);
    if (code != SQLITE_OK) Echec(code);
    // Blank or comment-only text compiles without error but yields no statement.
    if (!FInstruction) throw EkSqlite(QStringLiteral("Le texte SQL ne contient aucune instruction."), SQLITE_MISUSE);
    // Whatever follows the first statement must be blanks or comments only:
    // a second statement would otherwise be silently ignored.
    const qsizetype lu = reste ? reste - sql.constData() : sql.size();
    if (lu < sql.size()) {
        sqlite3_stmt* suite = nullptr;
        // The engine itself judges the rest: "SELECT 1; -- fin" leaves no statement and passes,
        // while "SELECT 1; SELECT 2" is refused, as is a rest that does not compile.
        const int c2 = sqlite3_prepare_v2(FBase, reste, static_cast<int>(sql.size() - lu), &suite, nullptr);
        sqlite3_finalize(suite);
        if (c2 != SQLITE_OK || suite) {
            // The destructor does not run when a constructor throws, so the first statement is
            // released here.
            Finaliser();
            throw EkSqlite(QStringLiteral("Le texte SQL contient plus d'une instruction."), SQLITE_MISUSE);
        }
    }
}

TkRequete::~TkRequete() { Finaliser(); }

// The source is left without a statement, so its destructor releases nothing.
TkRequete::TkRequete(TkRequete&& A) noexcept
    : FBase(A.FBase), FInstruction(std::exchange(A.FInstruction, nullptr)), FColonnes(std::move(A.FColonnes)) {}

TkRequete& TkRequete::operator=(TkRequete&& A) noexcept {
    // Without this test, a self-assignment would finalize the statement it is about to keep.
    if (this != &A) {
        Finaliser();
        FBase = A.FBase;
        FInstruction = std::exchange(A.FInstruction, nullptr);
        FColonnes = std::move(A.FColonnes);
    }
    return *this;
}

void TkRequete::Finaliser() noexcept {
    if (FInstruction) sqlite3_finalize(FInstruction);
    FInstruction = nullptr;
}

void TkRequete::Echec(int ACode) const { EchecBase(FBase, ACode); }

int TkRequete::NombreParametres() const { return sqlite3_bind_parameter_count(FInstruction); }

void TkRequete::Lier(int AIndex, const TkValeurSql& AValeur) {
    int code = SQLITE_OK;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                code = sqlite3_bind_null(FInstruction, AIndex);
            } else if constexpr (std::is_same_v<T, qint64>) {
                code = sqlite3_bind_int64(FInstruction, AIndex, v);
            } else if constexpr (std::is_same_v<T, double>) {
                code = sqlite3_bind_double(FInstruction, AIndex, v);
            } else if constexpr (std::is_same_v<T, QString>) {
                // This text dies at the end of the branch; SQLITE_TRANSIENT makes the engine take
                // its own copy during the call.
                const QByteArray utf8 = v.toUtf8();
                code = sqlite3_bind_text64(FInstruction, AIndex, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                           SQLITE_TRANSIENT, SQLITE_UTF8);
            } else {
                // A null pointer would bind NULL: an empty array stays an empty BLOB.
                code = v.isEmpty() ? sqlite3_bind_zeroblob(FInstruction, AIndex, 0)
                                   : sqlite3_bind_blob64(FInstruction, AIndex, v.constData(),
                                                         static_cast<sqlite3_uint64>(v.size()), SQLITE_TRANSIENT);
            }
        },
        AValeur.Contenu());
    if (code != SQLITE_OK) Echec(code);
}

void TkRequete::Lier(const QString& ANom, const TkValeurSql& AValeur) {
    // The name carries its prefix, as in ":nom"; the engine answers 0 for a name the statement
    // lacks.
    const int index = sqlite3_bind_parameter_index(FInstruction, ANom.toUtf8().constData());
    if (index == 0) throw EkSqlite(Format(QStringLiteral("Paramètre inconnu : %s"), {ANom}), SQLITE_RANGE);
    Lier(index, AValeur);
}

void TkRequete::LierTout(const TkValeursSql& AValeurs) {
    // The first value goes to parameter 1. With fewer values than parameters, the others keep
    // their earlier binding, or NULL if they had none; one value too many raises.
    for (int i = 0; i < AValeurs.size(); ++i) Lier(i + 1, AValeurs[i]);
}

bool TkRequete::Suivante() {
    const int code = sqlite3_step(FInstruction);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    // Read the message before the reset, which may change it.
    const int etendu = sqlite3_extended_errcode(FBase);
    const QString message = QString::fromUtf8(sqlite3_errmsg(FBase));
    sqlite3_reset(FInstruction);
    throw EkSqlite(message, etendu ? etendu : code);
}

qint64 TkRequete::Executer() {
    // changes() keeps the count of the last INSERT, UPDATE or DELETE, so a
    // statement that changed nothing (DDL, PRAGMA, SELECT) would report a
    // stale count: the total tells whether this one changed anything.
    const qint64 avant = sqlite3_total_changes64(FBase);
    // Rows are stepped over and dropped, so a statement that returns rows still runs to its end.
    while (Suivante()) {
    }
    // After an UPDATE of 3 rows, a CREATE TABLE leaves the total as it was and gives 0, though
    // changes would still say 3.
    return sqlite3_total_changes64(FBase) == avant ? 0 : sqlite3_changes64(FBase);
}

// The bound values survive a reset, so a new run needs to bind only those that differ. The code
// reset returns repeats the last step's failure, which Suivante has already raised.
void TkRequete::Recommencer() { sqlite3_reset(FInstruction); }

int TkRequete::NombreColonnes() const { return sqlite3_column_count(FInstruction); }

QString TkRequete::NomColonne(int AIndex) const {
    return QString::fromUtf8(sqlite3_column_name(FInstruction, AIndex));
}

int TkRequete::IndexColonne(const QString& ANom) const {
    if (FColonnes.isEmpty()) {
        // Filled from the last column to the first, so that the first of several equal names wins:
        // with "SELECT a.ID, b.ID", ID gives 0. Names are kept in upper case, which makes the
        // search ignore case.
        for (int i = NombreColonnes() - 1; i >= 0; --i) FColonnes.insert(NomColonne(i).toUpper(), i);
    }
    const auto it = FColonnes.constFind(ANom.toUpper());
    if (it == FColonnes.cend()) throw EkSqlite(Format(QStringLiteral("Colonne inconnue : %s"), {ANom}), SQLITE_RANGE);
    return it.value();
}

TkValeurSql TkRequete::Colonne(int AIndex) const {
    // The engine leaves the result undefined for a column out of range, so the index is tested
    // first.
    if (AIndex < 0 || AIndex >= NombreColonnes())
        throw EkSqlite(Format(QStringLiteral("Colonne inconnue : %d"), {AIndex}), SQLITE_RANGE);
    switch (sqlite3_column_type(FInstruction, AIndex)) {
        case SQLITE_INTEGER:
            return TkValeurSql(static_cast<qint64>(sqlite3_column_int64(FInstruction, AIndex)));
        case SQLITE_FLOAT:
            return TkValeurSql(sqlite3_column_double(FInstruction, AIndex));
        case SQLITE_TEXT: {
            // The text is fetched before its size, since fetching may convert the value and change
            // its length in bytes.
            const auto* texte = reinterpret_cast<const char*>(sqlite3_column_text(FInstruction, AIndex));
            return TkValeurSql(QString::fromUtf8(texte, sqlite3_column_bytes(FInstruction, AIndex)));
        }
        case SQLITE_BLOB: {
            const auto* octets = static_cast<const char*>(sqlite3_column_blob(FInstruction, AIndex));
            const int taille = sqlite3_column_bytes(FInstruction, AIndex);
            // The engine gives a null pointer for an empty BLOB; the literal makes an array that
            // is empty but not null, distinct from NULL.
            return TkValeurSql(taille > 0 ? QByteArray(octets, taille) : QByteArray(""));
        }
        default:
            return TkValeurSql();
    }
}

// Gives the engine's own bytes without a copy: the view holds until the next step, reset or end of
// the statement, or a conversion of that column. NULL gives a null view.
QByteArrayView TkRequete::Utf8(int AIndex) const {
    if (AIndex < 0 || AIndex >= NombreColonnes())
        throw EkSqlite(Format(QStringLiteral("Colonne inconnue : %d"), {AIndex}), SQLITE_RANGE);
    const auto* texte = reinterpret_cast<const char*>(sqlite3_column_text(FInstruction, AIndex));
    return texte ? QByteArrayView(texte, sqlite3_column_bytes(FInstruction, AIndex)) : QByteArrayView();
}

bool TkRequete::EstNul(const QString& ANom) const {
    return sqlite3_column_type(FInstruction, IndexColonne(ANom)) == SQLITE_NULL;
}

QString TkRequete::Sql() const { return QString::fromUtf8(sqlite3_sql(FInstruction)); }

// ---------------------------------------------------------------- TkConnexion

TkConnexion::TkConnexion(const QString& AChemin, bool ACreer) : FChemin(AChemin) {
    // Without ACreer, a missing file is an error instead of a new empty database.
    const int drapeaux = SQLITE_OPEN_READWRITE | (ACreer ? SQLITE_OPEN_CREATE : 0);
    // The engine may be built to read "file:" names as URIs; a path is a path.
    QByteArray nom = QFile::encodeName(AChemin);
    // "file:base.db" becomes "./file:base.db", the same file by a name that no longer looks like a
    // URI.
    if (nom.toLower().startsWith("file:")) nom.prepend("./");
    const int code = sqlite3_open_v2(nom.constData(), &FBase, drapeaux, nullptr);
    if (code != SQLITE_OK) {
        // A failed opening usually still gives a handle: its message is read first, then it is
        // closed here because the destructor will not run.
        const QString message = FBase ? QString::fromUtf8(sqlite3_errmsg(FBase)) : QString::fromUtf8(sqlite3_errstr(code));
        const int etendu = FBase ? sqlite3_extended_errcode(FBase) : code;
        sqlite3_close_v2(FBase);
        FBase = nullptr;
        throw EkSqlite(message, etendu);
    }
    // From here on, calls return detailed codes such as SQLITE_CONSTRAINT_UNIQUE instead of the
    // general SQLITE_CONSTRAINT.
    sqlite3_extended_result_codes(FBase, 1);
}

TkConnexion::~TkConnexion() {
    // close_v2 waits for statements that are still alive before it closes.
    sqlite3_close_v2(FBase);
}

// The temporary request is released as soon as the count is known. It takes one statement, so a
// script of several raises.
qint64 TkConnexion::Executer(const QString& ASql) { return Preparer(ASql).Executer(); }

// The engine retries for this long when another connection holds a lock; zero or less makes it
// fail at once.
void TkConnexion::PoserDelaiOccupe(int AMillisecondes) { sqlite3_busy_timeout(FBase, AMillisecondes); }

// Asks the engine rather than keeping a flag, since some errors roll a transaction back by
// themselves.
bool TkConnexion::EnTransaction() const { return sqlite3_get_autocommit(FBase) == 0; }

qint64 TkConnexion::DernierId() const { return sqlite3_last_insert_rowid(FBase); }

// Unlike Executer, this keeps the count of the last INSERT, UPDATE or DELETE even after a
// statement that changed nothing, such as a CREATE TABLE.
qint64 TkConnexion::LignesModifiees() const { return sqlite3_changes64(FBase); }

QString TkConnexion::DernierMessage() const { return QString::fromUtf8(sqlite3_errmsg(FBase)); }
