#pragma once
// The two outside judges of the e-invoice files the program writes, for the
// tests of every folder:
//  - the official XML schemas (tests/schemas), checked with xmllint;
//  - the official business rules (tests/rules): the EN 16931 rules and the
//    French rules, compiled Schematron run with Saxon-HE, read back from the
//    SVRL report.
// Both take many documents in one run (one xmllint, one Java process per
// syntax and rule set): give them the whole table of a test at once.
//
//   EXPECT_EQ(ErreursXsd({{"facture", octets}}), QString());
//   EXPECT_EQ(Fatales(AssertionsEchouees(octets, Regles::En16931)), "");
//   EXPECT_EQ(Fatales(AssertionsEchouees(sansNotePmt, Regles::BrFr)), "BR-FR-05_BT-22_PMT");
//   EXPECT_EQ(FatalesParDocument(AssertionsEchouees(documents, Regles::En16931)), "");
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <string>

// Documents to judge: a short name (used in the messages, and as a file name
// part) and the bytes.
using DocumentsXml = QList<QPair<QString, QByteArray>>;

// ---- Schemas -------------------------------------------------------------
// Paths of the main schemas under tests/schemas, for ErreursXsd.
extern const QString SchemaCii;         // UN/CEFACT Cross Industry Invoice D16B
extern const QString SchemaUblFacture;  // OASIS UBL 2.1 Invoice
extern const QString SchemaUblAvoir;    // OASIS UBL 2.1 CreditNote

// The main schema for a document, chosen by its root element (CII, UBL
// Invoice or UBL CreditNote); empty for anything else.
QString SchemaSelonRacine(const QByteArray& AOctets);

// Every document against one schema (a path under tests/schemas), in one
// xmllint run. Empty when all are valid, otherwise what xmllint said.
QString ErreursXsd(const QString& ASchema, const DocumentsXml& ADocuments);
// The same, each document against the schema of its root element; a document
// with another root is an error.
QString ErreursXsd(const DocumentsXml& ADocuments);

// ---- Business rules ------------------------------------------------------
enum class Regles {
    En16931,  // the CEN EN 16931 rules (BR-*, BR-CO-*, BR-CL-*, CII-SR-*, UBL-SR-*, ...)
    BrFr,     // the French rules (BR-FR-*)
    Toutes,   // both, run side by side, their assertions in one list
};

// One failed assertion of the SVRL report. Flag is "fatal" or "warning".
// When the judge itself could not run (no Java, unknown root, unreadable
// report), a single assertion with the id "JUGE", flag "fatal", and the reason.
struct AssertionEchouee {
    QString Id;
    QString Drapeau;
    QString Texte;
};
using Assertions = QList<AssertionEchouee>;

// One document (CII or UBL, chosen by its root) against one rule set.
Assertions AssertionsEchouees(const QByteArray& AOctets, Regles ARegles);
// A file on disk, the same way.
Assertions AssertionsEchoueesFichier(const QString& AChemin, Regles ARegles);
// Many documents at once (one Java process per syntax present and rule set,
// run side by side); the answer has one entry per document name (names are
// unique), empty when it passes.
QMap<QString, Assertions> AssertionsEchouees(const DocumentsXml& ADocuments, Regles ARegles);

// For EXPECT_EQ: the ids of the fatal assertions, sorted, without repeats,
// separated by spaces ("" when none).
std::string Fatales(const Assertions& AAssertions);
// One line "name: ids" per document that has a fatal assertion ("" when none).
std::string FatalesParDocument(const QMap<QString, Assertions>& AParDocument);
// Every assertion, one "id (flag): text" line each, to explain a failure.
std::string Detail(const Assertions& AAssertions);
