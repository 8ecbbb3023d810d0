/*
 * Checks a SQLite wrapper against real database files, from preparing a statement to reading back
 * typed values. Each test that needs a database opens one connection on a file in a folder from
 * NouveauDossier, and statements come from that connection. A row's path is prepare, bind by
 * parameter name, execute, then step with Suivante before reading columns by name. The last test
 * needs no database, since it converts TkValeurSql values directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sqlite3.h>

#include "Hote.Sqlite.h"
#include "OutilsTests.h"

namespace {
QString NouveauFichier() { return NouveauDossier(QStringLiteral("sqlite")) + QStringLiteral("/t.sqlite"); }
}  // namespace

TEST(Sqlite, OneStatementPerText) {
    TkConnexion co(NouveauFichier(), true);
    EXPECT_THROW(co.Preparer(QStringLiteral("CREATE TABLE A (X); CREATE TABLE B (X)")), EkSqlite);
    EXPECT_THROW(co.Preparer(QStringLiteral("  -- nothing\n")), EkSqlite);
    // A comment and blanks may follow the statement. Creating A here also shows that the refused
    // two-statement text above had not created it.
    EXPECT_NO_THROW(co.Executer(QStringLiteral("CREATE TABLE A (X); -- why\n  ")));
    try {
        co.Executer(QStringLiteral("SELEC 1"));
        ADD_FAILURE();
    } catch (const EkSqlite& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("near \"SELEC\": syntax error"));
        EXPECT_EQ(e.Code(), SQLITE_ERROR);
    }
}

TEST(Sqlite, RowsAreReadByColumnName) {
    TkConnexion co(NouveauFichier(), true);
    co.Executer(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOM TEXT, PRIX REAL, DONNEES BLOB)"));
    auto ins = co.Preparer(QStringLiteral("INSERT INTO T (NOM, PRIX, DONNEES) VALUES (:NOM, :PRIX, :DONNEES)"));
    ins.Lier(QStringLiteral(":NOM"), QStringLiteral("Élise"));
    ins.Lier(QStringLiteral(":PRIX"), 2.5);
    ins.Lier(QStringLiteral(":DONNEES"), TkValeurSql());
    EXPECT_EQ(ins.Executer(), 1);
    EXPECT_EQ(co.DernierId(), 1);
    EXPECT_THROW(ins.Lier(QStringLiteral(":AUTRE"), 1), EkSqlite);

    auto q = co.Preparer(QStringLiteral("SELECT ID, NOM, PRIX, DONNEES FROM T"));
    ASSERT_TRUE(q.Suivante());
    // Column names match whatever their case: "id" finds ID and "Nom" finds NOM.
    EXPECT_EQ(q.Entier(QStringLiteral("id")), 1);
    EXPECT_EQ(q.Texte(QStringLiteral("Nom")), QStringLiteral("Élise"));
    EXPECT_EQ(q.Reel(QStringLiteral("PRIX")), 2.5);
    EXPECT_TRUE(q.EstNul(QStringLiteral("DONNEES")));
    EXPECT_FALSE(q.EstNul(QStringLiteral("NOM")));
    EXPECT_THROW(q.Texte(QStringLiteral("ABSENTE")), EkSqlite);
    EXPECT_FALSE(q.Suivante());
}

TEST(Sqlite, ValuesConvertAsTheEngineDoes) {
    struct {
        TkValeurSql Valeur;
        qint64 Entier;
        double Reel;
        QString Texte;
    } cas[] = {
        {TkValeurSql(), 0, 0.0, QString()},
        {-7, -7, -7.0, "-7"},
        {2.75, 2, 2.75, "2.75"},
        {-2.75, -2, -2.75, "-2.75"},
        {0.1, 0, 0.1, "0.1"},
        {1e300, std::numeric_limits<qint64>::max(), 1e300, "1e+300"},
        {" 12abc", 12, 12.0, " 12abc"},
        {"3.9", 3, 3.9, "3.9"},
        {"abc", 0, 0.0, "abc"},
        {QByteArray("42"), 42, 42.0, "42"},
    };
    // Reals lose their fraction towards zero (-2.75 gives -2) and stop at the integer bound (1e300
    // gives the largest qint64). Text yields its leading number, so " 12abc" gives 12 and "abc"
    // gives 0.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Texte.toStdString());
        EXPECT_EQ(c.Valeur.Entier(), c.Entier);
        EXPECT_EQ(c.Valeur.Reel(), c.Reel);
        EXPECT_EQ(c.Valeur.Texte(), c.Texte);
    }
    EXPECT_EQ(TkValeurSql(std::nan("")).Entier(), 0);
    // An unsigned value above the signed 64-bit maximum is refused rather than wrapped to a
    // negative one.
    EXPECT_THROW(TkValeurSql{std::numeric_limits<quint64>::max()}, EkSqlite);
    EXPECT_EQ(TkValeurSql(quint64(5)).Entier(), 5);
}
