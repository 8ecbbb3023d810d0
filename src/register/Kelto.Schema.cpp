/*
 * Builds the SQL that brings a SQLite base from empty to its current schema, one numbered version
 * at a time. ScriptDuSchema is the way in: it returns the statements of one version as a list and
 * runs nothing itself. Each entry is one whole statement, to be run in list order, and versions
 * must be applied in rising order because later ones alter or reference tables of earlier ones.
 * Much of the script is triggers assembled by the small helpers at the top; they make the base
 * itself refuse changes to validated invoices, stored documents, files, statuses, payments and the
 * journal.
 */
#include "Kelto.Schema.h"

#include "Hote.Exception.h"
#include "Orv.Langue.h"

// Doubles the apostrophes so that the message fits inside a quoted SQL literal: "d'une série"
// becomes "d''une série", and SQLite reports it with a single one. An undoubled apostrophe would
// end the literal early and make CREATE TRIGGER fail. Callers therefore pass plain text, never
// text already doubled.
QString RefusFige(const QString& AMessage) {
    QString message = AMessage;
    message.replace(QLatin1Char('\''), QStringLiteral("''"));
    // ABORT undoes the statement that fired the trigger but leaves the surrounding transaction
    // open, with its earlier statements still in place; rolling back is up to the caller.
    return QStringLiteral("SELECT RAISE(ABORT, 'E_FIGE : ") + message + QStringLiteral("');");
}

namespace {

// CREATE TRIGGER <name> <event> [WHEN <condition>] BEGIN <abort> END
QString Fige(const QString& ANom, const QString& AEvenement, const QString& ACondition, const QString& AMessage) {
    // AEvenement carries the table as well as the event, as in "BEFORE DELETE ON FLUX". Names and
    // conditions go into the SQL unescaped, so they must be fixed text from this code.
    QString sql = QStringLiteral("CREATE TRIGGER ") + ANom + QLatin1Char(' ') + AEvenement;
    // An empty condition drops the WHEN clause, and the trigger then refuses every row the event
    // touches. That is how the tables that are never updated or deleted from are frozen.
    if (!ACondition.isEmpty()) sql += QStringLiteral("\n  WHEN ") + ACondition;
    // The semicolon that closes the RAISE statement sits inside the trigger body, so a script
    // can't be cut into statements at semicolons. This is why the versions are lists of strings.
    return sql + QStringLiteral("\nBEGIN ") + RefusFige(AMessage) + QStringLiteral(" END");
}

// ALigne is NEW or OLD, the row as the trigger sees it. If no invoice has that ID the comparison
// yields NULL, which WHEN takes as false, so the row isn't refused here. Deleting a draft can thus
// cascade to its rows: the state found is never VALIDEE.
QString FactureValidee(const QString& ALigne) {
    return QStringLiteral("(SELECT ETAT FROM FACTURES WHERE ID = %1.ID_FACTURE) = 'VALIDEE'").arg(ALigne);
}

// The freezing triggers of a table of an invoice's rows: nothing inserted,
// changed or deleted once the invoice is validated.
QStringList FigeSousFacture(const QString& ATable, const QString& AMessage) {
    // An insert has only NEW and a delete only OLD, but an update must test both. With OLD alone,
    // a draft's row could be moved into a validated invoice by changing its ID_FACTURE; with NEW
    // alone, a row could be moved out of one. Since inserts are refused too, an invoice's rows
    // must all be written before its state becomes VALIDEE.
    return {
        Fige(ATable + QStringLiteral("_FIGE_I"), QStringLiteral("BEFORE INSERT ON ") + ATable, FactureValidee(QStringLiteral("NEW")), AMessage),
        Fige(ATable + QStringLiteral("_FIGE_U"), QStringLiteral("BEFORE UPDATE ON ") + ATable,
             FactureValidee(QStringLiteral("OLD")) + QStringLiteral(" OR ") + FactureValidee(QStringLiteral("NEW")), AMessage),
        Fige(ATable + QStringLiteral("_FIGE_D"), QStringLiteral("BEFORE DELETE ON ") + ATable, FactureValidee(QStringLiteral("OLD")), AMessage),
    };
}

// NEW.C IS NOT OLD.C OR ... for every column given.
QString Change(const QStringList& AColonnes) {
    // IS NOT treats NULL as an ordinary value, so going from NULL to 'X' counts as a change and
    // NULL to NULL doesn't. With <> both would give NULL and the trigger would stay silent on the
    // first.
    QStringList termes;
    // One arg call fills both %1 markers: for PROFIL the term is "NEW.PROFIL IS NOT OLD.PROFIL".
    for (const QString& c : AColonnes) termes << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(c);
    return termes.join(QStringLiteral(" OR "));
}

// Creates the whole base schema, then fills MENTIONS with its first rows. A table comes before the
// triggers set on it, since SQLite refuses a trigger on a table that doesn't exist.
QStringList Version1() {
    QStringList s;
    // VERSION is the primary key, so a version can be recorded only once.
    s << QStringLiteral(R"(CREATE TABLE BASE_VERSIONS (
  VERSION INTEGER PRIMARY KEY,
  APPLIQUEE_LE TEXT NOT NULL,
  PAR TEXT NOT NULL
))");

    // CHECK (ID = 1) on the primary key limits the table to a single row. SIREN and SIRET pass
    // only as NULL or as digits of the exact length: '12345678A' has nine characters but the GLOB
    // finds a non-digit, and an empty string fails on length. An unknown number must therefore be
    // stored as NULL, not as ''.
    s << QStringLiteral(R"(CREATE TABLE ENTREPRISE (
  ID INTEGER PRIMARY KEY CHECK (ID = 1),
  RAISON_SOCIALE TEXT NOT NULL DEFAULT '',
  NOM_COMMERCIAL TEXT,
  FORME_JURIDIQUE TEXT,
  CAPITAL TEXT,
  SIREN TEXT CHECK (SIREN IS NULL OR (length(SIREN) = 9 AND SIREN NOT GLOB '*[^0-9]*')),
  SIRET TEXT CHECK (SIRET IS NULL OR (length(SIRET) = 14 AND SIRET NOT GLOB '*[^0-9]*')),
  TVA_INTRA TEXT,
  RCS TEXT,
  ADRESSE1 TEXT,
  ADRESSE2 TEXT,
  CODE_POSTAL TEXT,
  VILLE TEXT,
  PAYS TEXT NOT NULL DEFAULT 'FR',
  COURRIEL TEXT,
  TELEPHONE TEXT,
  IBAN TEXT,
  BIC TEXT,
  REGIME_TVA TEXT CHECK (REGIME_TVA IS NULL OR REGIME_TVA IN ('REEL_MENSUEL', 'REEL_TRIMESTRIEL', 'SIMPLIFIE', 'FRANCHISE')),
  OPTION_DEBITS INTEGER NOT NULL DEFAULT 0 CHECK (OPTION_DEBITS IN (0, 1)),
  CATEGORIE TEXT CHECK (CATEGORIE IS NULL OR CATEGORIE IN ('MICRO', 'PME', 'ETI', 'GE')),
  ADRESSE_FE TEXT,
  SCHEMA_FE TEXT NOT NULL DEFAULT '0225',
  MOYEN_PAIEMENT TEXT NOT NULL DEFAULT '30',
  CONDITIONS_PAIEMENT TEXT,
  DELAI_PAIEMENT INTEGER NOT NULL DEFAULT 30 CHECK (DELAI_PAIEMENT BETWEEN 0 AND 365),
  MODIFIE_LE TEXT NOT NULL,
  VERSION_LIGNE INTEGER NOT NULL DEFAULT 0
))");

    // CODE is unique but may be NULL, and SQLite lets any number of NULLs stand in a unique
    // column, so rows without a code can be added freely. QUAND says EXONERATION where
    // FACTURES.CATEGORIE_VENTE says EXONEREE, so the two can't be matched by plain equality.
    s << QStringLiteral(R"(CREATE TABLE MENTIONS (
  ID INTEGER PRIMARY KEY,
  CODE TEXT UNIQUE,
  GROUPE TEXT NOT NULL,
  OBJET TEXT,
  TEXTE TEXT NOT NULL,
  CODE_NOTE TEXT,
  QUAND TEXT NOT NULL DEFAULT 'TOUJOURS' CHECK (QUAND IN ('TOUJOURS', 'AUTOLIQUIDATION', 'FRANCHISE', 'EXONERATION')),
  ACTIVE INTEGER NOT NULL DEFAULT 1 CHECK (ACTIVE IN (0, 1)),
  ORDRE INTEGER NOT NULL DEFAULT 0
))");

    s << QStringLiteral(R"(CREATE TABLE SERIES (
  ID INTEGER PRIMARY KEY,
  PREFIXE TEXT NOT NULL UNIQUE,
  LIBELLE TEXT,
  DERNIER INTEGER NOT NULL DEFAULT 0 CHECK (DERNIER >= 0),
  CHIFFRES INTEGER NOT NULL DEFAULT 4 CHECK (CHIFFRES BETWEEN 1 AND 12),
  CREE_LE TEXT NOT NULL
))");

    // Only a lower value is refused: from 7, writing 8 or 7 again passes and 6 aborts. UPDATE OF
    // limits the trigger to statements that set DERNIER, so a new LIBELLE never reaches it.
    s << Fige(QStringLiteral("SERIES_NE_RECULE_PAS"), QStringLiteral("BEFORE UPDATE OF DERNIER ON SERIES"),
              QStringLiteral("NEW.DERNIER < OLD.DERNIER"), QStringLiteral("le dernier numéro d'une série ne recule pas"));

    s << QStringLiteral(R"(CREATE TABLE CLIENTS (
  ID INTEGER PRIMARY KEY,
  GENRE TEXT NOT NULL CHECK (GENRE IN ('ENTREPRISE', 'PARTICULIER', 'ETRANGER', 'PUBLIC')),
  NOM TEXT NOT NULL,
  SIREN TEXT CHECK (SIREN IS NULL OR (length(SIREN) = 9 AND SIREN NOT GLOB '*[^0-9]*')),
  SIRET TEXT CHECK (SIRET IS NULL OR (length(SIRET) = 14 AND SIRET NOT GLOB '*[^0-9]*')),
  TVA_INTRA TEXT,
  AUTRE_ID TEXT,
  AUTRE_ID_SCHEMA TEXT,
  ADRESSE1 TEXT,
  ADRESSE2 TEXT,
  CODE_POSTAL TEXT,
  VILLE TEXT,
  PAYS TEXT NOT NULL DEFAULT 'FR',
  COURRIEL TEXT,
  CREE_LE TEXT NOT NULL,
  MODIFIE_LE TEXT NOT NULL,
  VERSION_LIGNE INTEGER NOT NULL DEFAULT 0
))");

    s << QStringLiteral(R"(CREATE TABLE CLIENTS_ADRESSES_FE (
  ID INTEGER PRIMARY KEY,
  ID_CLIENT INTEGER NOT NULL REFERENCES CLIENTS (ID) ON DELETE CASCADE,
  TYPE_ADRESSE TEXT NOT NULL CHECK (TYPE_ADRESSE IN ('SIREN', 'SIRET', 'SUFFIXE', 'AUTRE')),
  ADRESSE TEXT NOT NULL,
  SCHEMA TEXT NOT NULL DEFAULT '0225',
  LIBELLE TEXT,
  PAR_DEFAUT INTEGER NOT NULL DEFAULT 0 CHECK (PAR_DEFAUT IN (0, 1)),
  ACTIVE INTEGER CHECK (ACTIVE IS NULL OR ACTIVE IN (0, 1)),
  SOURCE TEXT NOT NULL DEFAULT 'SAISIE' CHECK (SOURCE IN ('SAISIE', 'ANNUAIRE')),
  VERIFIEE_LE TEXT,
  CREE_LE TEXT NOT NULL,
  MODIFIE_LE TEXT NOT NULL,
  UNIQUE (ID_CLIENT, ADRESSE)
))");

    // Keeps at most one default address per client: when a new row arrives as default, the
    // client's other defaults go back to 0. ID <> NEW.ID spares the row just written. Nothing
    // picks a replacement when the default is cleared or deleted, so a client may have none.
    s << QStringLiteral(R"(CREATE TRIGGER CLIENTS_ADRESSES_FE_DEFAUT_I AFTER INSERT ON CLIENTS_ADRESSES_FE
  WHEN NEW.PAR_DEFAUT = 1
BEGIN
  UPDATE CLIENTS_ADRESSES_FE SET PAR_DEFAUT = 0 WHERE ID_CLIENT = NEW.ID_CLIENT AND ID <> NEW.ID AND PAR_DEFAUT = 1;
END)");

    // The same rule when an existing address becomes the default. If address 1 is the default and
    // address 2 is set to 1, address 1 drops to 0. That inner update writes 0, so the WHEN clause
    // is false for it and the triggers don't set each other off again.
    s << QStringLiteral(R"(CREATE TRIGGER CLIENTS_ADRESSES_FE_DEFAUT_U AFTER UPDATE OF PAR_DEFAUT ON CLIENTS_ADRESSES_FE
  WHEN NEW.PAR_DEFAUT = 1
BEGIN
  UPDATE CLIENTS_ADRESSES_FE SET PAR_DEFAUT = 0 WHERE ID_CLIENT = NEW.ID_CLIENT AND ID <> NEW.ID AND PAR_DEFAUT = 1;
END)");

    // The unique EMPREINTE means the same fingerprint can't be stored twice: look for an existing
    // row before inserting one.
    s << QStringLiteral(R"(CREATE TABLE DOCUMENTS (
  ID INTEGER PRIMARY KEY,
  NOM_ORIGINAL TEXT NOT NULL,
  FORMAT TEXT NOT NULL CHECK (FORMAT IN ('XLSX', 'XLS', 'CSV', 'DOCX', 'DOC', 'PDF', 'IMAGE', 'XML', 'AUTRE')),
  TAILLE INTEGER NOT NULL CHECK (TAILLE >= 0),
  EMPREINTE TEXT NOT NULL UNIQUE CHECK (length(EMPREINTE) = 64),
  CHEMIN TEXT NOT NULL UNIQUE,
  RANGE_LE TEXT NOT NULL
))");

    s << Fige(QStringLiteral("DOCUMENTS_FIGE_U"), QStringLiteral("BEFORE UPDATE ON DOCUMENTS"), QString(),
              QStringLiteral("un document rangé ne se modifie pas"));

    // A draft may be almost empty, while the last CHECK demands number, date, circuit, total and
    // validation time once ETAT is VALIDEE. These must be set no later than the update that
    // changes the state. NUMERO is unique but NULL is allowed, so any number of drafts can wait
    // without a number.
    s << QStringLiteral(R"(CREATE TABLE FACTURES (
  ID INTEGER PRIMARY KEY,
  ETAT TEXT NOT NULL DEFAULT 'BROUILLON' CHECK (ETAT IN ('BROUILLON', 'VALIDEE')),
  ID_SERIE INTEGER REFERENCES SERIES (ID),
  NUMERO TEXT UNIQUE,
  TYPE_CODE TEXT NOT NULL DEFAULT '380',
  DATE_FACTURE TEXT,
  DATE_ECHEANCE TEXT,
  DATE_LIVRAISON TEXT,
  ID_CLIENT INTEGER REFERENCES CLIENTS (ID) ON DELETE RESTRICT,
  CIRCUIT TEXT CHECK (CIRCUIT IS NULL OR CIRCUIT IN ('FACTURE_ELECTRONIQUE', 'EREPORTING_PARTICULIER', 'EREPORTING_INTERNATIONAL', 'HORS_CHAMP')),
  CADRE TEXT,
  CATEGORIE_VENTE TEXT NOT NULL DEFAULT 'NORMALE' CHECK (CATEGORIE_VENTE IN ('NORMALE', 'FRANCHISE', 'AUTOLIQUIDATION', 'INTRACOM', 'EXPORT', 'EXONEREE')),
  MOTIF_EXONERATION TEXT,
  CODE_EXONERATION TEXT,
  DEVISE TEXT NOT NULL DEFAULT 'EUR',
  OBJET TEXT,
  REFERENCE_ACHETEUR TEXT,
  REFERENCE_COMMANDE TEXT,
  CONDITIONS_PAIEMENT TEXT,
  ADRESSE_FE_CLIENT TEXT,
  TOTAL_HT INTEGER,
  TOTAL_TVA INTEGER,
  TOTAL_TTC INTEGER,
  DEJA_PAYE INTEGER NOT NULL DEFAULT 0,
  NET_A_PAYER INTEGER,
  ORIGINE TEXT NOT NULL DEFAULT 'SAISIE' CHECK (ORIGINE IN ('SAISIE', 'DOCUMENT')),
  ID_DOCUMENT INTEGER REFERENCES DOCUMENTS (ID),
  VALIDEE_LE TEXT,
  CREE_LE TEXT NOT NULL,
  MODIFIE_LE TEXT NOT NULL,
  VERSION_LIGNE INTEGER NOT NULL DEFAULT 0,
  CHECK (ETAT = 'BROUILLON' OR (NUMERO IS NOT NULL AND DATE_FACTURE IS NOT NULL AND CIRCUIT IS NOT NULL AND TOTAL_TTC IS NOT NULL AND VALIDEE_LE IS NOT NULL))
))");

    // The test reads OLD, so the update from BROUILLON to VALIDEE still passes, being made on a
    // row that is still a draft. After it, any update of the row is refused, whatever the column,
    // including one that would return it to draft.
    s << Fige(QStringLiteral("FACTURES_FIGE_U"), QStringLiteral("BEFORE UPDATE ON FACTURES"), QStringLiteral("OLD.ETAT = 'VALIDEE'"),
              QStringLiteral("une facture validée ne se modifie pas"));
    s << Fige(QStringLiteral("FACTURES_FIGE_D"), QStringLiteral("BEFORE DELETE ON FACTURES"), QStringLiteral("OLD.ETAT = 'VALIDEE'"),
              QStringLiteral("une facture validée ne se supprime pas"));
    // Concerns validated invoices only. A document cited by a draft is held by the foreign key on
    // ID_DOCUMENT instead, when foreign keys are enforced.
    s << Fige(QStringLiteral("DOCUMENTS_FIGE_D"), QStringLiteral("BEFORE DELETE ON DOCUMENTS"),
              QStringLiteral("EXISTS (SELECT 1 FROM FACTURES WHERE ID_DOCUMENT = OLD.ID AND ETAT = 'VALIDEE')"),
              QStringLiteral("le document d'une facture validée ne se supprime pas"));

    // SQLite checks UNIQUE (ID_FACTURE, RANG) row by row, not at the end of the transaction. To
    // swap ranks 1 and 2, one of the lines must first move to an unused rank.
    s << QStringLiteral(R"(CREATE TABLE FACTURES_LIGNES (
  ID INTEGER PRIMARY KEY,
  ID_FACTURE INTEGER NOT NULL REFERENCES FACTURES (ID) ON DELETE CASCADE,
  RANG INTEGER NOT NULL,
  DESIGNATION TEXT NOT NULL,
  QUANTITE REAL NOT NULL,
  UNITE TEXT,
  PRIX_NET REAL NOT NULL,
  MONTANT_HT INTEGER NOT NULL,
  TAUX_TVA REAL NOT NULL,
  CATEGORIE_TVA TEXT NOT NULL DEFAULT 'S',
  NATURE TEXT NOT NULL DEFAULT 'BIEN' CHECK (NATURE IN ('BIEN', 'SERVICE')),
  UNIQUE (ID_FACTURE, RANG)
))");

    // One row per category, rate and nature: goods and services at the same rate make two rows,
    // and amounts that share all three must be summed before the insert.
    s << QStringLiteral(R"(CREATE TABLE FACTURES_TVA (
  ID INTEGER PRIMARY KEY,
  ID_FACTURE INTEGER NOT NULL REFERENCES FACTURES (ID) ON DELETE CASCADE,
  CATEGORIE_TVA TEXT NOT NULL,
  TAUX_TVA REAL NOT NULL,
  NATURE TEXT NOT NULL CHECK (NATURE IN ('BIEN', 'SERVICE')),
  BASE_HT INTEGER NOT NULL,
  MONTANT_TVA INTEGER NOT NULL,
  MOTIF_EXONERATION TEXT,
  UNIQUE (ID_FACTURE, CATEGORIE_TVA, TAUX_TVA, NATURE)
))");

    // NUMERO is required but ID_CITEE isn't, so an invoice that has no row in FACTURES can still
    // be cited.
    s << QStringLiteral(R"(CREATE TABLE FACTURES_REFERENCES (
  ID INTEGER PRIMARY KEY,
  ID_FACTURE INTEGER NOT NULL REFERENCES FACTURES (ID) ON DELETE CASCADE,
  NUMERO TEXT NOT NULL,
  DATE_FACTURE TEXT,
  ID_CITEE INTEGER REFERENCES FACTURES (ID)
))");

    s << FigeSousFacture(QStringLiteral("FACTURES_LIGNES"), QStringLiteral("les lignes d'une facture validée ne changent plus"));
    s << FigeSousFacture(QStringLiteral("FACTURES_TVA"), QStringLiteral("la TVA d'une facture validée ne change plus"));
    s << FigeSousFacture(QStringLiteral("FACTURES_REFERENCES"), QStringLiteral("les références d'une facture validée ne changent plus"));

    // ID_FACTURE is optional because a received file needs no row in FACTURES; for issued files
    // the next trigger requires one. There is no cascade, so with foreign keys enforced an invoice
    // that has a file can't be deleted.
    s << QStringLiteral(R"(CREATE TABLE FLUX (
  ID INTEGER PRIMARY KEY,
  ID_FACTURE INTEGER REFERENCES FACTURES (ID),
  SENS TEXT NOT NULL DEFAULT 'EMIS' CHECK (SENS IN ('EMIS', 'RECU')),
  NUMERO_FACTURE TEXT NOT NULL,
  TYPE_CODE TEXT NOT NULL,
  FORMAT TEXT NOT NULL CHECK (FORMAT IN ('CII', 'UBL', 'FACTURX')),
  PROFIL TEXT,
  NOM_FICHIER TEXT NOT NULL,
  FICHIER BLOB NOT NULL,
  TAILLE INTEGER NOT NULL,
  EMPREINTE TEXT NOT NULL CHECK (length(EMPREINTE) = 64),
  TOTAL_TTC INTEGER,
  PLATEFORME TEXT NOT NULL,
  ID_PLATEFORME TEXT,
  CREE_LE TEXT NOT NULL,
  DEPOSE_LE TEXT,
  STATUT INTEGER CHECK (STATUT IS NULL OR STATUT BETWEEN 200 AND 213 OR STATUT IN (220, 501)),
  STATUT_LE TEXT,
  ETAT_PLATEFORME TEXT
))");

    // IS NOT also catches an ID that matches no invoice: the subquery then gives NULL, and NULL IS
    // NOT 'VALIDEE' is true, where <> would let the row in.
    s << Fige(QStringLiteral("FLUX_FACTURE_VALIDEE"), QStringLiteral("BEFORE INSERT ON FLUX"),
              QStringLiteral("NEW.SENS = 'EMIS' AND (NEW.ID_FACTURE IS NULL OR (SELECT ETAT FROM FACTURES WHERE ID = NEW.ID_FACTURE) IS NOT 'VALIDEE')"),
              QStringLiteral("seule une facture validée a un fichier émis"));
    // Freezes a file's identity and content but leaves STATUT, STATUT_LE and ETAT_PLATEFORME free,
    // because STATUTS_SUR_FLUX must keep updating them. DEPOSE_LE and ID_PLATEFORME can be written
    // once: NULL to a value passes, a different value later aborts. A column added to FLUX stays
    // changeable unless it is named in this trigger.
    s << Fige(QStringLiteral("FLUX_FIGE_U"), QStringLiteral("BEFORE UPDATE ON FLUX"),
              Change({QStringLiteral("ID"), QStringLiteral("ID_FACTURE"), QStringLiteral("SENS"), QStringLiteral("NUMERO_FACTURE"),
                      QStringLiteral("TYPE_CODE"), QStringLiteral("FORMAT"), QStringLiteral("PROFIL"), QStringLiteral("NOM_FICHIER"),
                      QStringLiteral("FICHIER"), QStringLiteral("TAILLE"), QStringLiteral("EMPREINTE"), QStringLiteral("TOTAL_TTC"),
                      QStringLiteral("PLATEFORME"), QStringLiteral("CREE_LE")}) +
                  QStringLiteral(" OR (OLD.DEPOSE_LE IS NOT NULL AND NEW.DEPOSE_LE IS NOT OLD.DEPOSE_LE)"
                                 " OR (OLD.ID_PLATEFORME IS NOT NULL AND NEW.ID_PLATEFORME IS NOT OLD.ID_PLATEFORME)"),
              QStringLiteral("un fichier émis ne se modifie pas"));
    s << Fige(QStringLiteral("FLUX_FIGE_D"), QStringLiteral("BEFORE DELETE ON FLUX"), QString(),
              QStringLiteral("un fichier émis ne se supprime pas"));

    // A status needs a CODE, a CODE_PLATEFORME or both, so a platform state with no matching code
    // can still be kept. ID_EVENEMENT is unique, so a platform event read twice can't be recorded
    // twice, while statuses without an event leave it NULL.
    s << QStringLiteral(R"(CREATE TABLE STATUTS (
  ID INTEGER PRIMARY KEY,
  ID_FLUX INTEGER NOT NULL REFERENCES FLUX (ID),
  CODE INTEGER CHECK (CODE IS NULL OR CODE BETWEEN 200 AND 213 OR CODE IN (220, 501)),
  DATE_STATUT TEXT NOT NULL,
  MOTIF TEXT,
  MONTANT INTEGER,
  SOURCE TEXT NOT NULL CHECK (SOURCE IN ('UTILISATEUR', 'PLATEFORME', 'LOGICIEL')),
  CODE_PLATEFORME TEXT,
  TEXTE_PLATEFORME TEXT,
  ID_EVENEMENT TEXT UNIQUE,
  CREE_LE TEXT NOT NULL,
  CHECK (CODE IS NOT NULL OR CODE_PLATEFORME IS NOT NULL)
))");

    s << Fige(QStringLiteral("STATUTS_FIGE_U"), QStringLiteral("BEFORE UPDATE ON STATUTS"), QString(),
              QStringLiteral("un statut ne se modifie pas"));
    s << Fige(QStringLiteral("STATUTS_FIGE_D"), QStringLiteral("BEFORE DELETE ON STATUTS"), QString(),
              QStringLiteral("un statut ne se supprime pas"));

    // Copies a new status onto its file, so FLUX shows the current state without searching
    // STATUTS. A status dated the 8th that arrives after one of the 10th is kept in STATUTS but
    // doesn't replace STATUT; an equal date does. Dates are compared as text, so they must share
    // one format that sorts by time. DEPOSE_LE takes the first code 200 only: without the IS NULL
    // test, a second one with another date would trip FLUX_FIGE_U and the status insert would fail
    // with it.
    s << QStringLiteral(R"(CREATE TRIGGER STATUTS_SUR_FLUX AFTER INSERT ON STATUTS
BEGIN
  UPDATE FLUX SET STATUT = NEW.CODE, STATUT_LE = NEW.DATE_STATUT
    WHERE ID = NEW.ID_FLUX AND NEW.CODE IS NOT NULL AND (STATUT_LE IS NULL OR STATUT_LE <= NEW.DATE_STATUT);
  UPDATE FLUX SET ETAT_PLATEFORME = NEW.CODE_PLATEFORME
    WHERE ID = NEW.ID_FLUX AND NEW.CODE_PLATEFORME IS NOT NULL;
  UPDATE FLUX SET DEPOSE_LE = NEW.DATE_STATUT
    WHERE ID = NEW.ID_FLUX AND NEW.CODE = 200 AND DEPOSE_LE IS NULL;
END)");

    // MONTANT has no sign check because a mistake is corrected by a second, negative row: 100
    // entered for 80 is followed by -20. Sums must therefore include the negative rows.
    s << QStringLiteral(R"(CREATE TABLE ENCAISSEMENTS (
  ID INTEGER PRIMARY KEY,
  ID_FACTURE INTEGER NOT NULL REFERENCES FACTURES (ID),
  DATE_PAIEMENT TEXT NOT NULL,
  TAUX_TVA REAL NOT NULL,
  MONTANT INTEGER NOT NULL,
  MOYEN TEXT,
  DECLARE_LE TEXT,
  CREE_LE TEXT NOT NULL
))");

    const QString encaissementFige = QStringLiteral("un encaissement ne se modifie pas : une erreur se corrige par un encaissement négatif");
    // As for FLUX, IS NOT also refuses a payment whose invoice doesn't exist.
    s << Fige(QStringLiteral("ENCAISSEMENTS_FACTURE_VALIDEE"), QStringLiteral("BEFORE INSERT ON ENCAISSEMENTS"),
              QStringLiteral("(SELECT ETAT FROM FACTURES WHERE ID = NEW.ID_FACTURE) IS NOT 'VALIDEE'"),
              QStringLiteral("seule une facture validée s'encaisse"));
    // All columns but DECLARE_LE are fixed from the insert on. DECLARE_LE may go from NULL to a
    // value once and then can't be changed or cleared.
    s << Fige(QStringLiteral("ENCAISSEMENTS_FIGE_U"), QStringLiteral("BEFORE UPDATE ON ENCAISSEMENTS"),
              Change({QStringLiteral("ID"), QStringLiteral("ID_FACTURE"), QStringLiteral("DATE_PAIEMENT"), QStringLiteral("TAUX_TVA"),
                      QStringLiteral("MONTANT"), QStringLiteral("MOYEN"), QStringLiteral("CREE_LE")}) +
                  QStringLiteral(" OR (OLD.DECLARE_LE IS NOT NULL AND NEW.DECLARE_LE IS NOT OLD.DECLARE_LE)"),
              encaissementFige);
    s << Fige(QStringLiteral("ENCAISSEMENTS_FIGE_D"), QStringLiteral("BEFORE DELETE ON ENCAISSEMENTS"), QString(),
              QStringLiteral("un encaissement ne se supprime pas : une erreur se corrige par un encaissement négatif"));

    // A single row again, through CHECK (ID = 1).
    s << QStringLiteral(R"(CREATE TABLE PLATEFORME (
  ID INTEGER PRIMARY KEY CHECK (ID = 1),
  CODE TEXT NOT NULL DEFAULT 'MANUEL' CHECK (CODE IN ('MANUEL', 'SUPERPDP', 'AFNOR')),
  NOM TEXT,
  ENVIRONNEMENT TEXT NOT NULL DEFAULT 'BAC_A_SABLE' CHECK (ENVIRONNEMENT IN ('BAC_A_SABLE', 'PRODUCTION')),
  MODE_ACCES TEXT NOT NULL DEFAULT 'IDENTIFIANTS' CHECK (MODE_ACCES IN ('IDENTIFIANTS', 'AUTORISATION')),
  CLIENT_ID TEXT,
  SECRET_PROTEGE TEXT,
  JETON_PROTEGE TEXT,
  URL_FLUX TEXT,
  URL_ANNUAIRE TEXT,
  URL_JETON TEXT,
  ENTREPRISE TEXT,
  DERNIER_EVENEMENT INTEGER NOT NULL DEFAULT 0,
  RELEVE_LE TEXT,
  MODIFIE_LE TEXT NOT NULL,
  VERSION_LIGNE INTEGER NOT NULL DEFAULT 0
))");

    // Entries form a chain: PRECEDENTE repeats the EMPREINTE of the entry before. The SQL checks
    // the lengths and the link but computes no fingerprint, so the writer must supply both values.
    s << QStringLiteral(R"(CREATE TABLE JOURNAL (
  ID INTEGER PRIMARY KEY,
  QUAND TEXT NOT NULL,
  GENRE TEXT NOT NULL,
  OBJET TEXT NOT NULL,
  ID_OBJET INTEGER NOT NULL,
  CONTENU TEXT NOT NULL,
  PRECEDENTE TEXT NOT NULL CHECK (length(PRECEDENTE) = 64),
  EMPREINTE TEXT NOT NULL UNIQUE CHECK (length(EMPREINTE) = 64)
))");

    // The new ID must be the highest plus one, and PRECEDENTE must equal the last entry's
    // EMPREINTE. In an empty journal that means ID 1 and sixty-four '0' characters. The insert
    // must give ID explicitly, because SQLite doesn't define NEW.ID in a BEFORE INSERT trigger
    // when the key is left to be generated. Reading the last entry and inserting the next belong
    // in one write transaction, or another writer's entry in between makes the insert abort.
    s << Fige(QStringLiteral("JOURNAL_SUITE"), QStringLiteral("BEFORE INSERT ON JOURNAL"),
              QStringLiteral("NEW.ID IS NOT (SELECT IFNULL(MAX(ID), 0) + 1 FROM JOURNAL)"
                             " OR NEW.PRECEDENTE IS NOT IFNULL((SELECT EMPREINTE FROM JOURNAL ORDER BY ID DESC LIMIT 1), '") +
                  QString(64, QLatin1Char('0')) + QStringLiteral("')"),
              QStringLiteral("une entrée du journal suit la dernière"));
    s << Fige(QStringLiteral("JOURNAL_FIGE_U"), QStringLiteral("BEFORE UPDATE ON JOURNAL"), QString(),
              QStringLiteral("le journal ne se modifie pas"));
    s << Fige(QStringLiteral("JOURNAL_FIGE_D"), QStringLiteral("BEFORE DELETE ON JOURNAL"), QString(),
              QStringLiteral("le journal ne se supprime pas"));

    // These literals don't pass through RefusFige, so their apostrophes are doubled by hand. ID
    // and ACTIVE are left out: SQLite numbers the rows and ACTIVE takes its default of 1.
    const QString insertion = QStringLiteral("INSERT INTO MENTIONS (CODE, GROUPE, ORDRE, OBJET, TEXTE, CODE_NOTE, QUAND) VALUES ");
    s << insertion + QStringLiteral("('INDEMNITE', 'OBLIGATOIRE', 10, 'Indemnité forfaitaire de recouvrement', "
                                    "'En cas de retard de paiement, une indemnité forfaitaire de 40 euros est due pour frais de recouvrement.', "
                                    "'PMT', 'TOUJOURS')");
    s << insertion + QStringLiteral("('ESCOMPTE', 'OBLIGATOIRE', 20, 'Pratique de l''escompte', "
                                    "'Pas d''escompte pour paiement anticipé.', 'AAB', 'TOUJOURS')");
    s << insertion + QStringLiteral("('PENALITES', 'OBLIGATOIRE', 30, 'Taux de pénalité de retard', "
                                    "'Pénalités de retard : trois fois le taux d''intérêt légal.', 'PMD', 'TOUJOURS')");
    // The last two rows have no CODE_NOTE, and their QUAND is spelled like the CATEGORIE_VENTE
    // value it goes with.
    s << insertion + QStringLiteral("('AUTOLIQUIDATION', 'PARTICULIERE', 40, 'Autoliquidation', "
                                    "'Autoliquidation : TVA due par le preneur, article 283-2 nonies du CGI.', NULL, 'AUTOLIQUIDATION')");
    s << insertion + QStringLiteral("('FRANCHISE', 'PARTICULIERE', 50, 'Franchise en base de TVA', "
                                    "'TVA non applicable, article 293 B du CGI.', NULL, 'FRANCHISE')");
    return s;
}

// Adding columns fires no triggers, so this also works on a base that already holds validated
// invoices; those keep NULL in the three totals and 0 in ECART_ACCEPTE. SQLite accepts a NOT NULL
// column here only with a default that isn't NULL. FACTURES_FIGE_U covers the new columns as well,
// so they must be filled while the invoice is a draft.
QStringList Version2() {
    return {
        QStringLiteral(R"(CREATE TABLE MODELES (
  ID INTEGER PRIMARY KEY,
  GENRE TEXT NOT NULL,
  NOM TEXT,
  SIGNATURE TEXT NOT NULL,
  REGLES TEXT NOT NULL,
  CREE_LE TEXT NOT NULL,
  MODIFIE_LE TEXT NOT NULL,
  UTILISE_LE TEXT,
  NB_UTILISATIONS INTEGER NOT NULL DEFAULT 0,
  UNIQUE (GENRE, SIGNATURE)
))"),
        QStringLiteral("ALTER TABLE FACTURES ADD COLUMN TOTAL_HT_LU INTEGER"),
        QStringLiteral("ALTER TABLE FACTURES ADD COLUMN TOTAL_TVA_LU INTEGER"),
        QStringLiteral("ALTER TABLE FACTURES ADD COLUMN TOTAL_TTC_LU INTEGER"),
        QStringLiteral("ALTER TABLE FACTURES ADD COLUMN ECART_ACCEPTE INTEGER NOT NULL DEFAULT 0 CHECK (ECART_ACCEPTE IN (0, 1))"),
    };
}

// Records declarations of sales and of payments in one table, told apart by GENRE; the CHECK ties
// ID_ENCAISSEMENT to PAIEMENT rows alone. The two partial indexes allow one VENTE row per invoice
// and one PAIEMENT row per payment. An invoice paid in two parts can so have three rows: one sale
// and two payments. A plain unique index on ID_FACTURE would refuse the second.
QStringList Version3() {
    return {
        QStringLiteral(R"(CREATE TABLE EREPORTING (
  ID INTEGER PRIMARY KEY,
  GENRE TEXT NOT NULL CHECK (GENRE IN ('VENTE', 'PAIEMENT')),
  ID_FACTURE INTEGER NOT NULL REFERENCES FACTURES (ID),
  ID_ENCAISSEMENT INTEGER REFERENCES ENCAISSEMENTS (ID),
  VOIE TEXT NOT NULL CHECK (VOIE IN ('PLATEFORME', 'MAIN')),
  PLATEFORME TEXT,
  ID_PLATEFORME TEXT,
  PERIODE TEXT NOT NULL,
  DECLARE_LE TEXT NOT NULL,
  CHECK ((GENRE = 'VENTE' AND ID_ENCAISSEMENT IS NULL) OR (GENRE = 'PAIEMENT' AND ID_ENCAISSEMENT IS NOT NULL))
))"),
        QStringLiteral("CREATE UNIQUE INDEX EREPORTING_VENTE ON EREPORTING (ID_FACTURE) WHERE GENRE = 'VENTE'"),
        QStringLiteral("CREATE UNIQUE INDEX EREPORTING_PAIEMENT ON EREPORTING (ID_ENCAISSEMENT) WHERE GENRE = 'PAIEMENT'"),
        Fige(QStringLiteral("EREPORTING_VALIDEE"), QStringLiteral("BEFORE INSERT ON EREPORTING"),
             QStringLiteral("(SELECT ETAT FROM FACTURES WHERE ID = NEW.ID_FACTURE) IS NOT 'VALIDEE'"),
             QStringLiteral("seule une vente validée se déclare")),
        Fige(QStringLiteral("EREPORTING_FIGE_U"), QStringLiteral("BEFORE UPDATE ON EREPORTING"), QString(),
             QStringLiteral("une déclaration d'e-reporting ne se modifie pas")),
        Fige(QStringLiteral("EREPORTING_FIGE_D"), QStringLiteral("BEFORE DELETE ON EREPORTING"), QString(),
             QStringLiteral("une déclaration d'e-reporting ne se supprime pas")),
    };
}

}  // namespace

// Gives the steps from version AVersion - 1 to AVersion only, not the whole schema up to it. A
// base that has already run a version won't see later edits to its text, so a schema change goes
// into a new case.
QStringList ScriptDuSchema(int AVersion) {
    switch (AVersion) {
        case 1: return Version1();
        case 2: return Version2();
        case 3: return Version3();
        // The columns added in versions 4 to 7 have no default, so existing rows read NULL and
        // readers must accept it.
        case 4: return {QStringLiteral("ALTER TABLE ENTREPRISE ADD COLUMN LOGO BLOB")};
        case 5:
            return {QStringLiteral("ALTER TABLE ENTREPRISE ADD COLUMN COULEUR_FACTURE INTEGER"),
                    QStringLiteral("ALTER TABLE ENTREPRISE ADD COLUMN PRESENTATION TEXT")};
        case 6: return {QStringLiteral("ALTER TABLE ENTREPRISE ADD COLUMN MODELE_FACTURE TEXT")};
        // What the reading of a draft's document left unconfirmed, as JSON (Kelto.Doutes).
        case 7: return {QStringLiteral("ALTER TABLE FACTURES ADD COLUMN DOUTES_LECTURE TEXT")};
        // The journal, the statuses and the issued files grow for as long as
        // the company lives: the lookups of one object's entries, of one
        // file's statuses, and of the file a platform's event names, reach
        // them through an index instead of reading every row. A file's
        // columns after its bytes are read by walking through those bytes:
        // its platform id is found through FLUX_PLATEFORME, and the
        // register's rows read their file's state from FLUX_FACTURE alone.
        case 8:
            // Column order matters: JOURNAL_OBJET serves a search on GENRE, or on GENRE and OBJET,
            // but not one on ID_OBJET alone. FLUX_FACTURE spares the table only while a query
            // keeps to its four columns; reading STATUT_LE too would bring back the visit to the
            // row.
            return {QStringLiteral("CREATE INDEX JOURNAL_OBJET ON JOURNAL (GENRE, OBJET, ID_OBJET)"),
                    QStringLiteral("CREATE INDEX STATUTS_FLUX ON STATUTS (ID_FLUX)"),
                    QStringLiteral("CREATE INDEX FLUX_PLATEFORME ON FLUX (ID_PLATEFORME)"),
                    QStringLiteral("CREATE INDEX FLUX_FACTURE ON FLUX (ID_FACTURE, STATUT, PLATEFORME, ID_PLATEFORME)")};
        // Zero, negative numbers and anything above 8 throw. An empty list would look like a
        // version with nothing to do.
        default: throw Exception(FormatTraduit(QStringLiteral("Version de schéma inconnue : %d"), {AVersion}));
    }
}
