/*
 * Builds the schema in real SQLite files and checks what it contains, what it refuses and what its
 * triggers keep up to date. The tests on rules fill a new base with one small register, a
 * validated invoice beside a draft, then run SQL statements one at a time and compare the
 * exception or the resulting rows. A freezing trigger's refusal must arrive as EkFige with its
 * French sentence; a CHECK, UNIQUE or foreign key refusal as EkSqlite with SQLite's extended
 * result code. Accepted statements stay in the base of their test, so the order of the cases
 * counts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include "Kelto.Base.h"
#include "Kelto.Schema.h"
#include "OutilsTests.h"

namespace {

// The file does not exist yet in the new folder: the true argument lets Ouvrir create it with its
// schema. The caller owns the base, which closes with the pointer.
std::unique_ptr<TkBase> NouvelleBase() {
    return TkBase::Ouvrir(NouveauDossier(QStringLiteral("schema")) + QStringLiteral("/entreprise.sqlite"), true);
}

// Every schema object of a base in creation order, as SQL text.
QString Empreinte(TkBase& ABase) {
    QString texte;
    // The order is part of what gets compared: two statements swapped in a script give another
    // dump even when the objects are the same.
    auto q = ABase.Requete(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
    while (q.Suivante()) {
        texte += QStringLiteral("-- %1 %2 on %3\n").arg(q.Texte("type"), q.Texte("name"), q.Texte("tbl_name"));
        // The indexes SQLite makes by itself for UNIQUE and PRIMARY KEY have no SQL text. They
        // still show through their heading line, so losing such a constraint changes the dump.
        if (!q.EstNul(QStringLiteral("sql"))) texte += q.Texte("sql") + QStringLiteral(";\n");
        texte += QLatin1Char('\n');
    }
    return texte;
}

// Fixed-width UTC text sorts in the order of time, so the later tests can place a status before,
// at or after this moment just by choosing another string.
const QString Moment = QStringLiteral("2024-03-05T14:07:09.042Z");
const QString Empreinte64 = QString(64, QLatin1Char('a'));

// A small register: invoice 1 validated with its line, VAT row, reference,
// document, issued file, status 200, payment and sale declaration; invoice
// 2 a draft with one line; document 2 used by no invoice.
void Remplir(TkBase& B) {
    // The order matters. Parents come before the rows that point to them; the lines, VAT and
    // references of invoice 1 go in while it is a draft, since the triggers refuse them later; the
    // issued file, payment and declaration come after the validation they require. Amounts are in
    // cents and prices in euros: 1 x 1000 gives MONTANT_HT 100000, 20 % of it is 20000, hence
    // TOTAL_TTC 120000. DERNIER stays at 5, which leaves 4 as a step back and 6 as a step forward.
    const QStringList sql = {
        "INSERT INTO SERIES (ID, PREFIXE, DERNIER, CREE_LE) VALUES (1, 'F', 5, '" + Moment + "')",
        "INSERT INTO CLIENTS (ID, GENRE, NOM, CREE_LE, MODIFIE_LE) VALUES (1, 'ENTREPRISE', 'Client', '" + Moment + "', '" + Moment + "')",
        "INSERT INTO DOCUMENTS (ID, NOM_ORIGINAL, FORMAT, TAILLE, EMPREINTE, CHEMIN, RANGE_LE) VALUES "
        "(1, 'a.pdf', 'PDF', 10, '" + Empreinte64 + "', 'Documents/2024/a.pdf', '" + Moment + "')",
        "INSERT INTO DOCUMENTS (ID, NOM_ORIGINAL, FORMAT, TAILLE, EMPREINTE, CHEMIN, RANGE_LE) VALUES "
        "(2, 'b.pdf', 'PDF', 10, '" + QString(64, QLatin1Char('b')) + "', 'Documents/2024/b.pdf', '" + Moment + "')",
        "INSERT INTO FACTURES (ID, ID_SERIE, ID_CLIENT, ID_DOCUMENT, CREE_LE, MODIFIE_LE) VALUES (1, 1, 1, 1, '" + Moment + "', '" + Moment + "')",
        "INSERT INTO FACTURES (ID, ID_CLIENT, CREE_LE, MODIFIE_LE) VALUES (2, 1, '" + Moment + "', '" + Moment + "')",
        "INSERT INTO FACTURES_LIGNES (ID, ID_FACTURE, RANG, DESIGNATION, QUANTITE, PRIX_NET, MONTANT_HT, TAUX_TVA) "
        "VALUES (1, 1, 1, 'Conseil', 1, 1000, 100000, 20)",
        "INSERT INTO FACTURES_LIGNES (ID, ID_FACTURE, RANG, DESIGNATION, QUANTITE, PRIX_NET, MONTANT_HT, TAUX_TVA) "
        "VALUES (2, 2, 1, 'Brouillon', 1, 10, 1000, 20)",
        "INSERT INTO FACTURES_TVA (ID, ID_FACTURE, CATEGORIE_TVA, TAUX_TVA, NATURE, BASE_HT, MONTANT_TVA) VALUES (1, 1, 'S', 20, 'SERVICE', 100000, 20000)",
        "INSERT INTO FACTURES_TVA (ID, ID_FACTURE, CATEGORIE_TVA, TAUX_TVA, NATURE, BASE_HT, MONTANT_TVA) VALUES (2, 2, 'S', 20, 'SERVICE', 1000, 200)",
        "INSERT INTO FACTURES_REFERENCES (ID, ID_FACTURE, NUMERO) VALUES (1, 1, 'F0000')",
        "INSERT INTO FACTURES_REFERENCES (ID, ID_FACTURE, NUMERO) VALUES (2, 2, 'F0000')",
        // Validation is one UPDATE of a draft: the triggers let it pass.
        "UPDATE FACTURES SET ETAT = 'VALIDEE', NUMERO = 'F0006', DATE_FACTURE = '2024-03-05', CIRCUIT = 'FACTURE_ELECTRONIQUE', "
        "TOTAL_TTC = 120000, VALIDEE_LE = '" + Moment + "' WHERE ID = 1",
        "INSERT INTO FLUX (ID, ID_FACTURE, NUMERO_FACTURE, TYPE_CODE, FORMAT, NOM_FICHIER, FICHIER, TAILLE, EMPREINTE, PLATEFORME, CREE_LE) "
        "VALUES (1, 1, 'F0006', '380', 'CII', 'F0006.xml', x'3C3E', 2, '" + Empreinte64 + "', 'MANUEL', '" + Moment + "')",
        "INSERT INTO STATUTS (ID, ID_FLUX, CODE, DATE_STATUT, SOURCE, CREE_LE) VALUES (1, 1, 200, '" + Moment + "', 'LOGICIEL', '" + Moment + "')",
        "INSERT INTO ENCAISSEMENTS (ID, ID_FACTURE, DATE_PAIEMENT, TAUX_TVA, MONTANT, CREE_LE) VALUES (1, 1, '2024-03-06', 20, 50000, '" + Moment + "')",
        "INSERT INTO EREPORTING (ID, GENRE, ID_FACTURE, VOIE, PERIODE, DECLARE_LE) VALUES (1, 'VENTE', 1, 'MAIN', '2024-03', '" + Moment + "')",
    };
    for (const QString& s : sql) B.Executer(s);
}

}  // namespace

TEST(Schema, ScriptsHaveTheirStatementsAndRefuseOtherVersions) {
    // Indexed by version, so entry 0 is just padding and version 1 has 49 statements. A new schema
    // version needs its count added here, because the loop below runs up to DerniereVersionSchema.
    const int attendus[] = {0, 49, 5, 6, 1, 2, 1, 1, 4};
    for (int v = 1; v <= DerniereVersionSchema; ++v) EXPECT_EQ(ScriptDuSchema(v).size(), attendus[v]) << v;
    // Zero, the first number past the last version, and a negative one. The 9 has to move up when
    // a version is added.
    for (int v : {0, 9, -1}) {
        try {
            ScriptDuSchema(v);
            ADD_FAILURE() << v;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Version de schéma inconnue : %1").arg(v));
        }
    }
    // The sentence ends up inside an SQL literal, so its apostrophes are doubled: two in the
    // input, four in the result. The prefix E_FIGE marks the refusal as a freeze; the messages
    // expected from EkFige further down no longer carry it.
    EXPECT_EQ(RefusFige(QStringLiteral("l'a d'une")), QStringLiteral("SELECT RAISE(ABORT, 'E_FIGE : l''a d''une');"));
}

// Any drift of a table, index or trigger shows against the committed dump.
TEST(Schema, NewBaseMatchesTheReferenceDump) {
    auto base = NouvelleBase();
    const QString actuel = Empreinte(*base);
    // The comparison is on the whole text, so spacing and line ends inside the SQL count too.
    const QString reference = QString::fromUtf8(LireOctets(Fixture(QStringLiteral("schema/sqlite_master.sql"))));
    if (actuel != reference) {
        // In the folder the test runs in (its build's), not one that other builds share.
        const QString chemin = QDir::current().absoluteFilePath(QStringLiteral("sqlite_master.actuel.sql"));
        // Written on a mismatch alone, to be compared with the fixture. After an intended schema
        // change, this dump is what the fixture has to become.
        EcrireOctets(chemin, actuel.toUtf8());
        FAIL() << "schema differs from tests/fixtures/schema/sqlite_master.sql; actual dump written to " << chemin.toStdString();
    }
}

TEST(Schema, FreezingTriggersRefuseWithTheirSentence) {
    auto base = NouvelleBase();
    Remplir(*base);
    // The invoice is inserted as raw SQL text rather than bound, which lets the same statement
    // carry 2 (a draft), NULL (no invoice) and 99 (a missing invoice). All three must get the
    // trigger's sentence, even 99, which the foreign key would refuse as well.
    const QString flux = QStringLiteral(
        "INSERT INTO FLUX (ID_FACTURE, SENS, NUMERO_FACTURE, TYPE_CODE, FORMAT, NOM_FICHIER, FICHIER, TAILLE, EMPREINTE, PLATEFORME, CREE_LE) "
        "VALUES (%1, 'EMIS', 'X', '380', 'UBL', 'x.xml', x'00', 1, '%2', 'MANUEL', '%3')");
    // RAISE(ABORT) undoes the refused statement, so no case disturbs the next. Moving a row of
    // draft 2 to invoice 1 is tried for lines, VAT and references, because a trigger looking at
    // the old parent alone would let it in. The two journal inserts fail for different reasons:
    // the first skips from entry 1 to 3 with the right PRECEDENTE, the second has the right number
    // 2 but a PRECEDENTE not taken from entry 1.
    struct {
        QString Sql;
        QString Message;
    } cas[] = {
        {"UPDATE SERIES SET DERNIER = 4 WHERE ID = 1", "Le dernier numéro d'une série ne recule pas."},
        {"UPDATE DOCUMENTS SET NOM_ORIGINAL = 'x' WHERE ID = 2", "Un document rangé ne se modifie pas."},
        {"UPDATE FACTURES SET MODIFIE_LE = 'x' WHERE ID = 1", "Une facture validée ne se modifie pas."},
        {"UPDATE FACTURES SET ETAT = 'VALIDEE' WHERE ID = 1", "Une facture validée ne se modifie pas."},
        {"DELETE FROM FACTURES WHERE ID = 1", "Une facture validée ne se supprime pas."},
        {"DELETE FROM DOCUMENTS WHERE ID = 1", "Le document d'une facture validée ne se supprime pas."},
        {"INSERT INTO FACTURES_LIGNES (ID_FACTURE, RANG, DESIGNATION, QUANTITE, PRIX_NET, MONTANT_HT, TAUX_TVA) VALUES (1, 2, 'x', 1, 1, 100, 20)",
         "Les lignes d'une facture validée ne changent plus."},
        {"UPDATE FACTURES_LIGNES SET DESIGNATION = 'x' WHERE ID = 1", "Les lignes d'une facture validée ne changent plus."},
        {"UPDATE FACTURES_LIGNES SET ID_FACTURE = 1, RANG = 9 WHERE ID = 2", "Les lignes d'une facture validée ne changent plus."},
        {"DELETE FROM FACTURES_LIGNES WHERE ID = 1", "Les lignes d'une facture validée ne changent plus."},
        {"INSERT INTO FACTURES_TVA (ID_FACTURE, CATEGORIE_TVA, TAUX_TVA, NATURE, BASE_HT, MONTANT_TVA) VALUES (1, 'S', 10, 'BIEN', 1, 1)",
         "La TVA d'une facture validée ne change plus."},
        {"UPDATE FACTURES_TVA SET BASE_HT = 1 WHERE ID = 1", "La TVA d'une facture validée ne change plus."},
        {"UPDATE FACTURES_TVA SET ID_FACTURE = 1, TAUX_TVA = 5.5 WHERE ID = 2", "La TVA d'une facture validée ne change plus."},
        {"DELETE FROM FACTURES_TVA WHERE ID = 1", "La TVA d'une facture validée ne change plus."},
        {"INSERT INTO FACTURES_REFERENCES (ID_FACTURE, NUMERO) VALUES (1, 'X')", "Les références d'une facture validée ne changent plus."},
        {"UPDATE FACTURES_REFERENCES SET NUMERO = 'X' WHERE ID = 1", "Les références d'une facture validée ne changent plus."},
        {"UPDATE FACTURES_REFERENCES SET ID_FACTURE = 1 WHERE ID = 2", "Les références d'une facture validée ne changent plus."},
        {"DELETE FROM FACTURES_REFERENCES WHERE ID = 1", "Les références d'une facture validée ne changent plus."},
        {flux.arg(QStringLiteral("2"), Empreinte64, Moment), "Seule une facture validée a un fichier émis."},
        {flux.arg(QStringLiteral("NULL"), Empreinte64, Moment), "Seule une facture validée a un fichier émis."},
        {flux.arg(QStringLiteral("99"), Empreinte64, Moment), "Seule une facture validée a un fichier émis."},
        {"UPDATE FLUX SET NOM_FICHIER = 'y.xml' WHERE ID = 1", "Un fichier émis ne se modifie pas."},
        {"UPDATE FLUX SET PROFIL = 'EN16931' WHERE ID = 1", "Un fichier émis ne se modifie pas."},
        {"UPDATE FLUX SET FICHIER = x'3C3F' WHERE ID = 1", "Un fichier émis ne se modifie pas."},
        {"UPDATE FLUX SET DEPOSE_LE = '2025-01-01T00:00:00.000Z' WHERE ID = 1", "Un fichier émis ne se modifie pas."},
        {"UPDATE FLUX SET DEPOSE_LE = NULL WHERE ID = 1", "Un fichier émis ne se modifie pas."},
        {"DELETE FROM FLUX WHERE ID = 1", "Un fichier émis ne se supprime pas."},
        {"UPDATE STATUTS SET MOTIF = 'x' WHERE ID = 1", "Un statut ne se modifie pas."},
        {"DELETE FROM STATUTS WHERE ID = 1", "Un statut ne se supprime pas."},
        {"INSERT INTO ENCAISSEMENTS (ID_FACTURE, DATE_PAIEMENT, TAUX_TVA, MONTANT, CREE_LE) VALUES (2, '2024-03-06', 20, 1, 'x')",
         "Seule une facture validée s'encaisse."},
        {"UPDATE ENCAISSEMENTS SET MONTANT = 1 WHERE ID = 1",
         "Un encaissement ne se modifie pas : une erreur se corrige par un encaissement négatif."},
        {"UPDATE ENCAISSEMENTS SET MOYEN = 'CB' WHERE ID = 1",
         "Un encaissement ne se modifie pas : une erreur se corrige par un encaissement négatif."},
        {"DELETE FROM ENCAISSEMENTS WHERE ID = 1",
         "Un encaissement ne se supprime pas : une erreur se corrige par un encaissement négatif."},
        {"INSERT INTO JOURNAL (ID, QUAND, GENRE, OBJET, ID_OBJET, CONTENU, PRECEDENTE, EMPREINTE) "
         "VALUES (3, 'q', 'G', 'O', 0, '', (SELECT EMPREINTE FROM JOURNAL WHERE ID = 1), '" + Empreinte64 + "')",
         "Une entrée du journal suit la dernière."},
        {"INSERT INTO JOURNAL (ID, QUAND, GENRE, OBJET, ID_OBJET, CONTENU, PRECEDENTE, EMPREINTE) "
         "VALUES (2, 'q', 'G', 'O', 0, '', '" + QString(64, QLatin1Char('0')) + "', '" + Empreinte64 + "')",
         "Une entrée du journal suit la dernière."},
        {"UPDATE JOURNAL SET CONTENU = 'x' WHERE ID = 1", "Le journal ne se modifie pas."},
        {"DELETE FROM JOURNAL", "Le journal ne se supprime pas."},
        {"INSERT INTO EREPORTING (GENRE, ID_FACTURE, VOIE, PERIODE, DECLARE_LE) VALUES ('VENTE', 2, 'MAIN', '2024-03', 'x')",
         "Seule une vente validée se déclare."},
        {"UPDATE EREPORTING SET PERIODE = '2024-04' WHERE ID = 1", "Une déclaration d'e-reporting ne se modifie pas."},
        {"DELETE FROM EREPORTING WHERE ID = 1", "Une déclaration d'e-reporting ne se supprime pas."},
    };
    for (const auto& c : cas) {
        // Names the statement in a failure message, as every case goes through the same few lines.
        SCOPED_TRACE(c.Sql.toStdString());
        try {
            base->Executer(c.Sql);
            ADD_FAILURE() << "not refused";
        } catch (const EkFige& e) {
            // Another kind of exception is not caught here and fails the test, so a constraint
            // that happens to refuse the same statement does not pass for the trigger.
            EXPECT_EQ(e.Message(), c.Message);
        }
    }

    // What stays allowed next to the frozen rows.
    const QStringList permis = {
        "UPDATE SERIES SET DERNIER = 6 WHERE ID = 1",
        "UPDATE FACTURES SET OBJET = 'x' WHERE ID = 2",
        "UPDATE FACTURES_LIGNES SET DESIGNATION = 'y' WHERE ID = 2",
        "UPDATE FLUX SET STATUT = 205, STATUT_LE = 'z', ETAT_PLATEFORME = 'E' WHERE ID = 1",
        "UPDATE FLUX SET ID_PLATEFORME = 'P-1' WHERE ID = 1",
        "INSERT INTO ENCAISSEMENTS (ID, ID_FACTURE, DATE_PAIEMENT, TAUX_TVA, MONTANT, CREE_LE) VALUES (2, 1, '2024-03-07', 20, -50000, 'x')",
        "UPDATE ENCAISSEMENTS SET DECLARE_LE = 'd' WHERE ID = 1",
        "DELETE FROM DOCUMENTS WHERE ID = 2",
        "DELETE FROM FACTURES WHERE ID = 2",
    };
    // Run in this order: the draft is edited before it is deleted, and its deletion must succeed
    // although it still has a line, a VAT row and a reference. The payment of -50000 cancels the
    // first one of 50000, the way the refusal sentence asks for. ID_PLATEFORME and DECLARE_LE are
    // filled here for the first time, which the two checks below depend on.
    for (const QString& s : permis) EXPECT_NO_THROW(base->Executer(s)) << s.toStdString();

    // Fields that may be set once from NULL are frozen afterwards.
    EXPECT_THROW(base->Executer(QStringLiteral("UPDATE FLUX SET ID_PLATEFORME = 'P-2' WHERE ID = 1")), EkFige);
    // DECLARE_LE went from NULL to 'd' just above; going from 'd' to 'e' is the change that must
    // fail.
    EXPECT_THROW(base->Executer(QStringLiteral("UPDATE ENCAISSEMENTS SET DECLARE_LE = 'e' WHERE ID = 1")), EkFige);
    // A line of a missing invoice is the foreign key's refusal, not a trigger's.
    try {
        base->Executer(QStringLiteral("INSERT INTO FACTURES_LIGNES (ID_FACTURE, RANG, DESIGNATION, QUANTITE, PRIX_NET, MONTANT_HT, TAUX_TVA) "
                                      "VALUES (99, 1, 'x', 1, 1, 1, 20)"));
        ADD_FAILURE() << "not refused";
    } catch (const EkFige&) {
        ADD_FAILURE() << "refused as frozen";
    } catch (const EkSqlite& e) {
        // This is the extended code. The primary code SQLITE_CONSTRAINT would be the same for a
        // CHECK, UNIQUE or foreign key failure and could not tell them apart.
        EXPECT_EQ(e.Code(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
}

TEST(Schema, ConstraintsReachTheCallerAsTheEnginesError) {
    auto base = NouvelleBase();
    Remplir(*base);
    // Several cases lean on earlier ones. Event E1 is accepted with code 201, then refused with
    // 202 because the event is already there. Payments 1 and 2 can both be declared for 2024-03,
    // but payment 1 not again for 2024-04: uniqueness goes by payment, not by period. The sale of
    // invoice 1 was already declared by Remplir. The updates of ENTREPRISE need no WHERE, since
    // the table refuses a second row.
    struct {
        QString Sql;
        int Code;  // 0: accepted
    } cas[] = {
        {"UPDATE ENTREPRISE SET SIREN = '12345678A'", SQLITE_CONSTRAINT_CHECK},
        {"UPDATE ENTREPRISE SET SIREN = '12345678'", SQLITE_CONSTRAINT_CHECK},
        {"UPDATE ENTREPRISE SET SIREN = ''", SQLITE_CONSTRAINT_CHECK},
        {"UPDATE ENTREPRISE SET SIREN = NULL", 0},
        {"UPDATE ENTREPRISE SET SIREN = '123456789'", 0},
        {"UPDATE ENTREPRISE SET SIRET = '1234567890123X'", SQLITE_CONSTRAINT_CHECK},
        {"UPDATE ENTREPRISE SET SIRET = '12345678901234'", 0},
        {"INSERT INTO ENTREPRISE (ID, MODIFIE_LE) VALUES (2, 'x')", SQLITE_CONSTRAINT_CHECK},
        {"UPDATE FACTURES SET ETAT = 'VALIDEE' WHERE ID = 2", SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO STATUTS (ID_FLUX, DATE_STATUT, SOURCE, CREE_LE) VALUES (1, 'd', 'LOGICIEL', 'x')", SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO STATUTS (ID_FLUX, CODE, DATE_STATUT, SOURCE, ID_EVENEMENT, CREE_LE) VALUES (1, 201, 'd', 'PLATEFORME', 'E1', 'x')", 0},
        {"INSERT INTO STATUTS (ID_FLUX, CODE, DATE_STATUT, SOURCE, ID_EVENEMENT, CREE_LE) VALUES (1, 202, 'd', 'PLATEFORME', 'E1', 'x')",
         SQLITE_CONSTRAINT_UNIQUE},
        {"INSERT INTO STATUTS (ID_FLUX, CODE, DATE_STATUT, SOURCE, CREE_LE) VALUES (1, 214, 'd', 'LOGICIEL', 'x')", SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO EREPORTING (GENRE, ID_FACTURE, VOIE, PERIODE, DECLARE_LE) VALUES ('VENTE', 1, 'MAIN', '2024-04', 'x')",
         SQLITE_CONSTRAINT_UNIQUE},
        {"INSERT INTO ENCAISSEMENTS (ID, ID_FACTURE, DATE_PAIEMENT, TAUX_TVA, MONTANT, CREE_LE) VALUES (2, 1, '2024-03-07', 20, 10, 'x')", 0},
        {"INSERT INTO EREPORTING (GENRE, ID_FACTURE, ID_ENCAISSEMENT, VOIE, PERIODE, DECLARE_LE) VALUES ('PAIEMENT', 1, 1, 'MAIN', '2024-03', 'x')", 0},
        {"INSERT INTO EREPORTING (GENRE, ID_FACTURE, ID_ENCAISSEMENT, VOIE, PERIODE, DECLARE_LE) VALUES ('PAIEMENT', 1, 2, 'MAIN', '2024-03', 'x')", 0},
        {"INSERT INTO EREPORTING (GENRE, ID_FACTURE, ID_ENCAISSEMENT, VOIE, PERIODE, DECLARE_LE) VALUES ('PAIEMENT', 1, 1, 'MAIN', '2024-04', 'x')",
         SQLITE_CONSTRAINT_UNIQUE},
        {"INSERT INTO EREPORTING (GENRE, ID_FACTURE, VOIE, PERIODE, DECLARE_LE) VALUES ('PAIEMENT', 1, 'MAIN', '2024-04', 'x')",
         SQLITE_CONSTRAINT_CHECK},
        {"DELETE FROM CLIENTS WHERE ID = 1", SQLITE_CONSTRAINT_TRIGGER},  // ON DELETE RESTRICT
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Sql.toStdString());
        try {
            base->Executer(c.Sql);
            // Reached when the statement went through, which is right for the cases marked 0 and a
            // failure for the others.
            EXPECT_EQ(c.Code, 0) << "accepted";
        } catch (const EkSqlite& e) {
            // Also catches a case marked 0 that gets refused, since an error code is never 0.
            EXPECT_EQ(e.Code(), c.Code) << e.Message().toStdString();
        }
    }
}

TEST(Schema, KeepingTriggers) {
    auto base = NouvelleBase();
    Remplir(*base);
    auto& b = *base;
    // A second client shows that moving the default address of one client leaves the other's
    // alone.
    b.Executer(QStringLiteral("INSERT INTO CLIENTS (ID, GENRE, NOM, CREE_LE, MODIFIE_LE) VALUES (2, 'PUBLIC', 'Autre', 'x', 'x')"));
    // The four parameters are the address ID, the client ID, the address and the default mark.
    const QString adresse = QStringLiteral(
        "INSERT INTO CLIENTS_ADRESSES_FE (ID, ID_CLIENT, TYPE_ADRESSE, ADRESSE, PAR_DEFAUT, CREE_LE, MODIFIE_LE) VALUES (?, ?, 'SIREN', ?, ?, 'x', 'x')");
    b.Executer(adresse, {1, 1, "111", 1});
    b.Executer(adresse, {2, 2, "222", 1});
    b.Executer(adresse, {3, 1, "333", 1});
    // The inner query sorts first, because group_concat promises no order of its own and the
    // result is compared as text.
    const auto defauts = [&] {
        return b.Valeur(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM CLIENTS_ADRESSES_FE WHERE PAR_DEFAUT = 1 ORDER BY ID)")).Texte();
    };
    EXPECT_EQ(defauts(), QStringLiteral("2,3"));  // the last one marked wins, for its client only
    // The same rule through UPDATE instead of INSERT: address 1 takes the mark back from 3, its
    // client's current default, and address 2 keeps its own.
    b.Executer(QStringLiteral("UPDATE CLIENTS_ADRESSES_FE SET PAR_DEFAUT = 1 WHERE ID = 1"));
    EXPECT_EQ(defauts(), QStringLiteral("1,2"));

    // Flow 1 got status 200 at Moment from Remplir.
    const QString statut = QStringLiteral(
        "INSERT INTO STATUTS (ID_FLUX, CODE, CODE_PLATEFORME, DATE_STATUT, SOURCE, CREE_LE) VALUES (1, ?, ?, ?, 'PLATEFORME', 'x')");
    // Reads the row of the flow back, which no statement here updates directly: the changes come
    // from triggers on STATUTS. An unset ETAT_PLATEFORME shows as nothing after the last bar.
    const auto etat = [&] {
        auto q = b.Requete(QStringLiteral("SELECT STATUT, STATUT_LE, DEPOSE_LE, ETAT_PLATEFORME FROM FLUX WHERE ID = 1"));
        q.Suivante();
        return QStringLiteral("%1|%2|%3|%4").arg(q.Texte("STATUT"), q.Texte("STATUT_LE"), q.Texte("DEPOSE_LE"), q.Texte("ETAT_PLATEFORME"));
    };
    // Inserting the single status 200 has filled both the status moment and the deposit moment.
    EXPECT_EQ(etat(), "200|" + Moment + "|" + Moment + "|");
    b.Executer(statut, {201, "RECUE", "2024-03-04T00:00:00.000Z"});  // older: status kept, platform code taken
    EXPECT_EQ(etat(), "200|" + Moment + "|" + Moment + "|RECUE");
    // The default TkValeurSql binds NULL: without a new platform code, the earlier RECUE stays.
    b.Executer(statut, {202, TkValeurSql(), Moment});  // same moment replaces
    EXPECT_EQ(etat(), "202|" + Moment + "|" + Moment + "|RECUE");
    // Code 200 replaces 202, so it is the date that decides and not the larger code.
    b.Executer(statut, {200, TkValeurSql(), "2024-03-09T00:00:00.000Z"});  // a later 200 keeps the first deposit
    EXPECT_EQ(etat(), "200|2024-03-09T00:00:00.000Z|" + Moment + "|RECUE");
    // A status with no CODE, just a platform code, is later than all the others and still leaves
    // STATUT and STATUT_LE as they were.
    b.Executer(statut, {TkValeurSql(), "EN_COURS", "2024-03-10T00:00:00.000Z"});
    EXPECT_EQ(etat(), "200|2024-03-09T00:00:00.000Z|" + Moment + "|EN_COURS");
}
