/*
 * These tests drive the reading templates from end to end: a sheet is guessed into a TkLecture,
 * that reading is saved as JSON rules in the MODELES table under a kind and a layout signature,
 * and the rules are then looked up and applied to another document. The early tests pin the
 * helpers, the exact rules text, the SQL sent and the treatment of odd rules, on small sheets
 * built in memory. The later ones write invoices as workbook, Word or PDF, read them back,
 * designate cells where the guess falls short, save, and expect the next invoice of that layout to
 * be recognised. Each test that stores templates opens its own base, and a save must come before
 * the lookup that relies on it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QThread>
#include <cmath>
#include <functional>
#include <tuple>
#include <string>

#include "FacturesDeChantier.h"
#include "FeuillesExemple.h"
#include "Kelto.Designation.h"
#include "Kelto.Import.h"
#include "Kelto.Base.h"
#include "Kelto.Modeles.h"
#include "OutilsTests.h"

using namespace feuilles;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// Tests count rows and compare ids with 0, so they need a MODELES table that starts empty. A base
// shared between two tests would break the single-row and empty-list checks.
std::unique_ptr<TkBase> NouvelleBase() {
    return TkBase::Ouvrir(NouveauDossier(QStringLiteral("modeles")) + QStringLiteral("/entreprise.sqlite"), true);
}

// An invoice: number right of its label, date under its label, a lines table and two totals.
void RemplirFacture(TkFeuille& f, int ADecalage = 0) {
    // The shift moves the number's label and value diagonally and the table with its totals
    // straight down, while the date stays in E4 and only its day changes. With 0 the label is in
    // A2, the number in B2 and the header on row 6; with 3 they are in D5, E5 and on row 9. Many
    // expected cells in the tests below are worked out from these positions.
    const int d = ADecalage;
    Texte(f, 1, 1, QStringLiteral("Facture"));
    Texte(f, 2 + d, 1 + d, QStringLiteral("N° facture"));
    // The number follows the shift: F-2024-012 for 0, F-2024-015 for 3, so a test can tell which
    // document a value was read from.
    Texte(f, 2 + d, 2 + d, QStringLiteral("F-2024-0%1").arg(12 + d));
    Texte(f, 3, 5, QStringLiteral("Date"));
    Date(f, 4, 5, 2024, 3, 1 + d);
    const int e = 6 + d;
    Texte(f, e, 1, QStringLiteral("Désignation"));
    Texte(f, e, 2, QStringLiteral("Qté"));
    Texte(f, e, 3, QStringLiteral("PU"));
    Texte(f, e, 4, QStringLiteral("Montant"));
    Texte(f, e + 1, 1, QStringLiteral("Pose"));
    Nombre(f, e + 1, 2, 2);
    Nombre(f, e + 1, 3, 50);
    Nombre(f, e + 1, 4, 100);
    Texte(f, e + 2, 1, QStringLiteral("Dépose"));
    Nombre(f, e + 2, 2, 1);
    Nombre(f, e + 2, 3, 20);
    Nombre(f, e + 2, 4, 20);
    // A blank row separates the last line from the totals. Total HT stands four rows under the
    // header, so on row 10 without a shift and on row 13 with a shift of 3.
    Texte(f, e + 4, 3, QStringLiteral("Total HT"));
    Nombre(f, e + 4, 4, 120);
    Texte(f, e + 5, 3, QStringLiteral("Total TTC"));
    // 144 is 120 plus 20 % VAT (24), but no row of the sheet prints the VAT itself.
    Nombre(f, e + 5, 4, 144);
}

// The statements sent on the base's connection, as written.
struct TkTrace {
    QStringList Instructions;
    // SQLite keeps the raw pointer to this object as the callback's context, so the trace must
    // stay at its address while registered, and must be destroyed before the base whose connection
    // it uses. Declaring it after the base in the test gives that order.
    explicit TkTrace(TkBase& ABase) : FBase(ABase.Connexion().Poignee()) {
        sqlite3_trace_v2(FBase, SQLITE_TRACE_STMT, &TkTrace::Rappel, this);
    }
    // An empty mask with a null callback unregisters the trace, so no later statement reaches a
    // destroyed object.
    ~TkTrace() { sqlite3_trace_v2(FBase, 0, nullptr, nullptr); }
    // SQLite's C interface takes a plain function pointer, hence a static method that finds its
    // object again through the context argument.
    static int Rappel(unsigned, void* AContexte, void* AInstruction, void*) {
        auto* t = static_cast<TkTrace*>(AContexte);
        // sqlite3_sql gives the text as prepared, with its parameters unexpanded. That is why the
        // expected statements hold "?" and ":G" and not the values bound to them.
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(AInstruction)));
        // The test's own reads (SELECT of one column) are left out.
        if (sql.contains(QStringLiteral("MODELES")) && (!sql.startsWith(QStringLiteral("SELECT ")) || sql.startsWith(QStringLiteral("SELECT *"))))
            t->Instructions.append(sql);
        return 0;
    }
    sqlite3* FBase;
};

// Returns the first column of the first row. The marker for no row keeps an empty result distinct
// from a row holding an empty text.
QString Cellule(TkBase& ABase, const QString& ASql) {
    TkRequete q = ABase.Requete(ASql);
    return q.Suivante() ? q.Colonne(0).Texte() : QStringLiteral("<aucune>");
}
}  // namespace

TEST(Modeles, OutilsDesRegles) {
    TkFeuille f;
    Texte(f, 1, 1, QStringLiteral("Réf. 12"));
    Texte(f, 1, 2, QStringLiteral("Total HT"));
    Date(f, 1, 3, 2024, 1, 1);
    Nombre(f, 1, 4, 5);
    Nombre(f, 1, 5, 120);
    Texte(f, 2, 5, QStringLiteral("N° 7"));
    // The label comes back folded: lower case, no accent, no full stop. It is the text of column 1
    // and not the nearer "Total HT" of column 2, unlike the anchor search below, which takes the
    // nearest text without a digit.
    EXPECT_EQ(S(LibelleAGauche(f, SourceEn(1, 5))), "ref 12");
    EXPECT_EQ(S(LibelleAGauche(f, SourceEn(1, 1))), "");
    // An empty text counts as unfit although it holds no digit, so a blank label can never become
    // an anchor.
    for (const auto& [texte, attendu] : {std::pair{"", false}, {"total ht", true}, {"n 7", false}, {"é", true}})
        EXPECT_EQ(SansChiffre(QString::fromUtf8(texte)), attendu) << texte;
    QString ancre;
    // Starting from -1 shows that the offsets of 0 expected below were really written.
    int dl = -1, dc = -1;
    // The nearest digit-free label on the row wins; "Réf. 12" holds a digit.
    EXPECT_TRUE(AncreDuChamp(f, SourceEn(1, 5), ancre, dl, dc));
    EXPECT_EQ(S(ancre), "total ht");
    EXPECT_EQ(dl, 0);
    // Offsets run from the anchor to the field: the field in column 5 minus the label in column 2
    // gives 3, on the same row.
    EXPECT_EQ(dc, 3);
    // Above: only digit-free texts, hidden or not, up to three rows.
    Texte(f, 4, 5, QStringLiteral("Montant dû"));
    Texte(f, 5, 5, QStringLiteral("x"));
    f.CacherLigne(5);
    Texte(f, 6, 5, QStringLiteral("Lot 3"));
    Texte(f, 7, 2, QStringLiteral("12"));
    // The only text left of E7 is "12", which holds a digit, so the search turns to the column
    // above. Row 6 ("Lot 3") is refused for its digit, and row 5 ("x") is taken although hidden,
    // which gives dl = 7 - 5 = 2. "Montant dû" on row 4 is within reach but farther.
    Nombre(f, 7, 5, 1);
    EXPECT_TRUE(AncreDuChamp(f, SourceEn(7, 5), ancre, dl, dc));
    EXPECT_EQ(S(ancre), "x");
    EXPECT_EQ(dl, 2);
    EXPECT_EQ(dc, 0);
    // The three rows above E11 are 8 to 10, all empty, and the texts higher up are out of reach.
    Nombre(f, 11, 5, 1);
    EXPECT_FALSE(AncreDuChamp(f, SourceEn(11, 5), ancre, dl, dc));
    // A failed search clears its results: the "x" and the 2 left by the previous call must not
    // survive.
    EXPECT_TRUE(ancre.isEmpty() && dl == 0 && dc == 0);
    EXPECT_FALSE(AncreDuChamp(f, SourceEn(1, 1), ancre, dl, dc));
}

TEST(Modeles, EntierJson) {
    const TkJson j = TkJson::parse(R"({"a":7,"b":-3,"c":2147483648,"d":-2147483649,"e":"5","f":2.9,"g":1e300,)"
                                   R"("h":null,"i":18446744073709551615})");
    // Only a JSON number that fits an int is taken, and a fraction is cut, so 2.9 gives 2. One
    // step outside the range on either side (2147483648, -2147483649) gives 0 and does not wrap,
    // and so do a number written as text, a null and a missing key. A caller therefore can't tell
    // a bad value from a real 0.
    const std::pair<const char*, int> cas[] = {{"a", 7},  {"b", -3}, {"c", 0}, {"d", 0}, {"e", 0},
                                               {"f", 2},  {"g", 0},  {"h", 0}, {"i", 0}, {"absent", 0}};
    for (const auto& [nom, attendu] : cas) EXPECT_EQ(EntierJson(j, nom), attendu) << nom;
    // A value that is not an object has no keys to look up and must give 0 without throwing.
    EXPECT_EQ(EntierJson(TkJson::array({1}), "a"), 0);
}

TEST(Modeles, ReglesEcritesOctetPourOctet) {
    TkFeuille f;
    // The name gathers what JSON writing must handle: quotes, accents, a line break, a backslash,
    // and a character outside the basic plane, which QString holds as two code units.
    f.Nom = QStringLiteral("Récap \"été\"\n\\ 𝄞");
    RemplirFacture(f);
    Texte(f, 12, 1, QStringLiteral("Déjà réglé"));
    Nombre(f, 12, 4, 30);
    TkLecture l;
    // The columns match the sheet built above: under header row 6, designation 1, quantity 2,
    // price 3 and amount 4. A 0 stands for a column the table lacks.
    l.Colonnes = Colonnes(6, 6, 1, 2, 0, 3, 4, 0, 0);
    l.SourceNumero = SourceEn(2, 2);
    l.SourceDate = SourceEn(4, 5);
    l.SourceTotalHt = SourceEn(10, 4);
    l.SourceDejaPaye = SourceEn(12, 4);
    l.Tva = {TkTvaLue{20, 24, SourceEn(11, 7)}};
    // Latin-1 turns each byte of the fixture into one character, so the comparison can hold only
    // while the rules are pure ASCII, with the accents of the sheet's name escaped. Trimming drops
    // a line break at the end of the fixture.
    const QString attendu = QString::fromLatin1(LireOctets(Fixture(QStringLiteral("lecture/modele-regles.json")))).trimmed();
    EXPECT_EQ(S(ReglesDeLaLecture(QStringLiteral("PDF"), f, l)), S(attendu));
    // Without anchors for a spreadsheet: "ref" alone.
    const QString xlsx = ReglesDeLaLecture(QStringLiteral("XLSX"), f, l);
    EXPECT_TRUE(xlsx.contains(QStringLiteral(R"("numero":{"ref":"B2"},"date":{"ref":"E4"})"))) << S(xlsx);
}

// A template is identified by its kind and signature together. Saving the same pair again must
// rewrite the row in place and keep its id, its creation date and its usage figures.
TEST(Modeles, EnregistrerDeuxFoisGardeUneLigne) {
    auto base = NouvelleBase();
    TkDocumentLu d;
    RemplirFacture(d.AjouterFeuille(QStringLiteral("Facture")));
    TkLecture l = DevinerFeuille(d, 0);
    ASSERT_EQ(l.Signature.size(), 32);
    // The trace starts once the base is open, so whatever creates the table stays out of the list
    // compared at the end.
    TkTrace trace(*base);
    const qint64 id = EnregistrerModeleLecture(*base, QStringLiteral("XLSX"), QStringLiteral("  Dupont "), *d.Feuilles[0], l);
    EXPECT_GT(id, 0);
    TkModele m = ChercherModeleLecture(*base, QStringLiteral("XLSX"), l.Signature);
    EXPECT_EQ(m.Id, id);
    // The name was given with spaces around it and is stored trimmed.
    EXPECT_EQ(S(m.Nom), "Dupont");
    EXPECT_EQ(m.NbUtilisations, 0);
    EXPECT_EQ(S(m.Regles), S(ReglesDeLaLecture(QStringLiteral("XLSX"), *d.Feuilles[0], l)));
    const QString creeLe = Cellule(*base, QStringLiteral("SELECT CREE_LE FROM MODELES"));
    // 24 characters is the length of a UTC time with milliseconds, such as
    // 2024-01-02T00:00:00.000Z. Fixed width is what lets a plain text sort put these dates in
    // order.
    EXPECT_EQ(creeLe.size(), 24);
    EXPECT_EQ(Cellule(*base, QStringLiteral("SELECT UTILISE_LE IS NULL FROM MODELES")), QStringLiteral("1"));

    // Applying is what counts as a use: it sets UTILISE_LE and brings the counter to 1. Looking
    // the template up above left the counter at 0.
    AppliquerModeleLecture(*base, m, d, l);
    const QString utiliseLe = Cellule(*base, QStringLiteral("SELECT UTILISE_LE FROM MODELES"));
    // Dropping the number's source changes the rules but leaves l.Signature alone, so the next
    // save must meet the same row with different contents.
    l.SourceNumero = {};
    // Times are kept to the millisecond. Without this pause the second save could fall in the same
    // one as the first, and MODIFIE_LE would equal CREE_LE.
    QThread::msleep(2);
    EXPECT_EQ(EnregistrerModeleLecture(*base, QStringLiteral("XLSX"), QStringLiteral("Autre"), *d.Feuilles[0], l), id);
    EXPECT_EQ(Cellule(*base, QStringLiteral("SELECT COUNT(*) FROM MODELES")), QStringLiteral("1"));
    m = ChercherModeleLecture(*base, QStringLiteral("XLSX"), l.Signature);
    EXPECT_EQ(S(m.Nom), "Autre");
    EXPECT_FALSE(m.Regles.contains(QStringLiteral("numero")));
    // The counter and both older dates come through the second save untouched; only the name, the
    // rules and MODIFIE_LE are replaced.
    EXPECT_EQ(m.NbUtilisations, 1);
    EXPECT_EQ(Cellule(*base, QStringLiteral("SELECT CREE_LE FROM MODELES")), creeLe);
    EXPECT_EQ(Cellule(*base, QStringLiteral("SELECT UTILISE_LE FROM MODELES")), utiliseLe);
    EXPECT_NE(Cellule(*base, QStringLiteral("SELECT MODIFIE_LE FROM MODELES")), creeLe);
    // The kind is compared with its case, and an Id of 0 means no template was found.
    EXPECT_EQ(ChercherModeleLecture(*base, QStringLiteral("xlsx"), l.Signature).Id, 0);
    ListerModelesLecture(*base);

    // The order follows the calls above: save (SELECT then INSERT), lookup, apply (one UPDATE with
    // no read before it), save (SELECT then UPDATE), the two lookups in a row, then the list. An
    // extra read or a changed wording in the templates' code fails here.
    EXPECT_EQ(trace.Instructions,
              QStringList({QStringLiteral("SELECT * FROM MODELES WHERE GENRE = :G AND SIGNATURE = :S"),
                           QStringLiteral("INSERT INTO MODELES (GENRE, NOM, SIGNATURE, REGLES, CREE_LE, MODIFIE_LE) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           QStringLiteral("SELECT * FROM MODELES WHERE GENRE = :G AND SIGNATURE = :S"),
                           QStringLiteral("UPDATE MODELES SET UTILISE_LE = ?, NB_UTILISATIONS = NB_UTILISATIONS + 1 "
                                          "WHERE ID = ?"),
                           QStringLiteral("SELECT * FROM MODELES WHERE GENRE = :G AND SIGNATURE = :S"),
                           QStringLiteral("UPDATE MODELES SET NOM = ?, REGLES = ?, MODIFIE_LE = ? WHERE ID = ?"),
                           QStringLiteral("SELECT * FROM MODELES WHERE GENRE = :G AND SIGNATURE = :S"),
                           QStringLiteral("SELECT * FROM MODELES WHERE GENRE = :G AND SIGNATURE = :S"),
                           QStringLiteral("SELECT * FROM MODELES ORDER BY UTILISE_LE DESC, ID DESC")}));
}

TEST(Modeles, EnregistrerDansLaTransactionDeLAppelant) {
    auto base = NouvelleBase();
    TkDocumentLu d;
    RemplirFacture(d.AjouterFeuille(QStringLiteral("Facture")));
    const TkLecture l = DevinerFeuille(d, 0);
    // The save must join a transaction its caller has already opened and must not commit by
    // itself. If it did, the row would survive the rollback and the list would not be empty.
    base->Debuter();
    EnregistrerModeleLecture(*base, QStringLiteral("XLSX"), QStringLiteral("a"), *d.Feuilles[0], l);
    base->Annuler();
    EXPECT_TRUE(ListerModelesLecture(*base).isEmpty());
}

// A PDF field is found again through its anchor and offsets, and a total through its label and
// column. The second document moves them all by different amounts to show that no stored cell
// address is relied on.
TEST(Modeles, AppliquerUnPdfParSesAncres) {
    auto base = NouvelleBase();
    TkDocumentLu premier;
    TkFeuille& f1 = premier.AjouterFeuille(QStringLiteral("Page 1"));
    RemplirFacture(f1);
    // B15 has no text to its left, and the cell right above it holds a digit. The client is
    // therefore saved with its address alone, which matters further down.
    Texte(f1, 14, 2, QStringLiteral("12 rue"));
    Texte(f1, 15, 2, QStringLiteral("Dupont"));  // under a label holding a digit: no anchor
    TkLecture l = DevinerFeuille(premier, 0);
    // The sources are set by hand so that the rules checked below don't depend on what the guess
    // found.
    l.SourceNumero = SourceEn(2, 2);
    l.SourceDate = SourceEn(4, 5);
    l.SourceClient = SourceEn(15, 2);
    const qint64 id = EnregistrerModeleLecture(*base, QStringLiteral("PDF"), QStringLiteral("p"), f1, l);
    const TkModele m = ChercherModeleLecture(*base, QStringLiteral("PDF"), l.Signature);
    ASSERT_EQ(m.Id, id);
    // A2 holds the label of B2, hence dl 0 and dc 1. For the date the label is E3, right above E4,
    // hence dl 1 and dc 0.
    EXPECT_TRUE(m.Regles.contains(QStringLiteral(R"("numero":{"ref":"B2","ancre":"n facture","dl":0,"dc":1})")))
        << S(m.Regles);
    EXPECT_TRUE(m.Regles.contains(QStringLiteral(R"("date":{"ref":"E4","ancre":"date","dl":1,"dc":0})")));
    EXPECT_TRUE(m.Regles.contains(QStringLiteral(R"("client":{"ref":"B15"})")));
    // A total is kept by its label and column with no row at all, since its row depends on the
    // number of lines above it.
    EXPECT_TRUE(m.Regles.contains(QStringLiteral(R"("totalht":{"libelle":"total ht","colonne":4})")));

    // The next document: the label moved, the lines and totals moved down by three rows.
    TkDocumentLu second;
    TkFeuille& f2 = second.AjouterFeuille(QStringLiteral("page 1"));
    // With a shift of 3 the label "N° facture" is in D5, and its offset of one column leads to E5.
    // The header is on row 9 and Total HT on row 13.
    RemplirFacture(f2, 3);
    // This text sits exactly at the address saved for the client, so it would be picked up if
    // addresses alone were applied to a PDF.
    Texte(f2, 15, 2, QStringLiteral("Martin"));
    TkLecture lue;
    lue.Client = QStringLiteral("deviné");
    AppliquerModeleLecture(*base, m, second, lue);
    // The saved name is "Page 1" and the sheet is called "page 1": they match without regard to
    // case, and the reading takes the sheet's own spelling.
    EXPECT_EQ(S(lue.NomFeuille), "page 1");
    EXPECT_EQ(S(lue.Numero), "F-2024-015");
    EXPECT_EQ(lue.SourceNumero, SourceEn(5, 5));
    EXPECT_EQ(lue.DateFacture, TkDate::Encoder(2024, 3, 4));
    EXPECT_EQ(S(lue.Client), "deviné");  // "ref" alone is not applied to a PDF
    EXPECT_EQ(lue.SourceTotalHt, SourceEn(13, 4));
    EXPECT_EQ(lue.TotalHt, 120);
    EXPECT_EQ(lue.Lignes.size(), 2);
    EXPECT_EQ(ChercherModeleLecture(*base, QStringLiteral("PDF"), l.Signature).NbUtilisations, 1);
}

TEST(Modeles, AppliquerSelonLaFeuilleEtLesColonnes) {
    auto base = NouvelleBase();
    TkDocumentLu d;
    Texte(d.AjouterFeuille(QStringLiteral("Notes")), 1, 1, QStringLiteral("x"));
    RemplirFacture(d.AjouterFeuille(QStringLiteral("Facture")));
    // With -1 the guess chooses the sheet itself. It must skip the notes and settle on index 1,
    // from which the cases below start.
    const TkLecture devinee = DevinerFeuille(d, -1);
    ASSERT_EQ(devinee.Feuille, 1);
    ASSERT_EQ(devinee.Lignes.size(), 2);
    // The rules are inserted as raw text because several cases need contents that a normal save
    // would not write, such as broken JSON. The row of the previous case is deleted first, so its
    // counter starts again from its default.
    const auto modele = [&](const QString& ARegles) {
        base->Executer(QStringLiteral("DELETE FROM MODELES"));
        base->Executer(QStringLiteral("INSERT INTO MODELES (GENRE, NOM, SIGNATURE, REGLES, CREE_LE, MODIFIE_LE) "
                                      "VALUES ('XLSX', 'n', 's', ?, 'x', 'x')"),
                       {ARegles});
        return ChercherModeleLecture(*base, QStringLiteral("XLSX"), QStringLiteral("s"));
    };
    const auto utilisations = [&] { return ChercherModeleLecture(*base, QStringLiteral("XLSX"), QStringLiteral("s")).NbUtilisations; };
    // FeuilleDeDepart replaces the sheet index of the guessed reading, -1 meaning that none was
    // found. Utilisations is the counter expected afterwards: 0 says that the template was
    // refused, and the loop then requires an unchanged reading.
    struct Cas {
        const char* Nom;
        QString Regles;
        int FeuilleDeDepart;
        int Utilisations;
        std::function<void(const TkLecture&)> Verifier;
    };
    // Rules that are not a JSON object are refused as a whole, while an object with unusable parts
    // is applied and counted, its bad parts skipped. The odd fields test limits: XFE is one column
    // past a workbook's last (XFD), and offsets of 2147483647 added to the anchor's own position
    // would overflow an int.
    const QList<Cas> cas = {
        {"feuille absente: la feuille devinée", QStringLiteral(R"({"feuille":"Autre","champs":{"totalttc":{"libelle":"total ht","colonne":4}}})"), 1, 1,
         [](const TkLecture& l) {
             EXPECT_EQ(l.Feuille, 1);
             // The rule ties the total with VAT to the label "total ht" on purpose. Reading 120
             // where the guess would give 144 proves that the value came from the template.
             EXPECT_EQ(l.TotalTtc, 120);
         }},
        {"feuille nommée, casse ASCII ignorée", QStringLiteral(R"({"feuille":"NOTES"})"), 1, 1,
         [](const TkLecture& l) { EXPECT_EQ(S(l.NomFeuille), "Notes"); }},
        {"aucune feuille devinée", QStringLiteral(R"({"feuille":"Autre","champs":{"numero":{"ref":"A1"}}})"), -1, 0,
         [&](const TkLecture& l) { EXPECT_TRUE(l.Numero.isEmpty()); }},
        {"pas du JSON", QStringLiteral("{feuille"), 1, 0, [&](const TkLecture& l) { EXPECT_TRUE(l == devinee); }},
        {"pas un objet", QStringLiteral("[1]"), 1, 0, [&](const TkLecture& l) { EXPECT_TRUE(l == devinee); }},
        {"colonnes sans ligne: les lignes devinées restent",
         QStringLiteral(R"({"feuille":"Facture","entete":{"designation":9,"montant":10}})"), 1, 1,
         [&](const TkLecture& l) {
             // Columns 9 and 10 are empty on this sheet and would give no line. The guessed lines
             // then stay, and the guessed columns with them, so the two always agree.
             EXPECT_EQ(l.Lignes, devinee.Lignes);
             EXPECT_EQ(l.Colonnes, devinee.Colonnes);
         }},
        {"colonnes du modèle sous l'en-tête deviné",
         QStringLiteral(R"({"feuille":"Facture","entete":{"ligne":40,"designation":1,"montant":3}})"), 1, 1,
         [&](const TkLecture& l) {
             // The template's header row 40 gives way to the guessed row 6; only its columns are
             // used. Its amount column is 3, the unit price, so the first line gives 50 and not
             // 100.
             EXPECT_EQ(l.Colonnes.LigneEnTete, 6);
             EXPECT_EQ(l.Colonnes.Montant, 3);
             ASSERT_EQ(l.Lignes.size(), 2);
             EXPECT_EQ(l.Lignes[0].Montant, 50);
         }},
        {"champs étranges ignorés, références hors feuille",
         QStringLiteral(R"({"feuille":"Facture","entete":[],"champs":{"numero":{"ref":"XFE1"},"date":3,)"
                        R"("objet":{"ancre":"pose","dl":2147483647,"dc":2147483647},"client":{"ancre":"pose","dl":-9}}})"),
         1, 1, [&](const TkLecture& l) { EXPECT_TRUE(l == devinee); }},
        {"référence et ancre d'un tableur",
         QStringLiteral(R"({"feuille":"Facture","champs":{"numero":{"ref":"A7"},"objet":{"ancre":"depose","dc":3}}})"), 1, 1,
         [&](const TkLecture& l) {
             // A7 is the first line's designation. The anchor "depose" is A8, and with dc 3 and no
             // dl, which counts as 0, it leads to D8, which holds 20.
             EXPECT_EQ(S(l.Numero), "Pose");
             EXPECT_EQ(S(l.Objet), "20");
             EXPECT_EQ(l.SourceObjet, SourceEn(8, 4));
             // What the template gives is checked as any guessed value: a lines-table cell confirms no number.
             EXPECT_NE(l.SansConfirmation & (1u << unsigned(TkChampDoc::cdNumero)), 0u);
         }},
        {"date du modèle sous son libellé : confirmée",
         QStringLiteral(R"({"feuille":"Facture","champs":{"date":{"ref":"E4"}}})"), 1, 1,
         [&](const TkLecture& l) {
             // E4 stands right under the label "Date", so the check finds its confirmation and
             // leaves the date's bit clear, unlike the number taken from the table in the previous
             // case.
             EXPECT_EQ(l.DateFacture, TkDate::Encoder(2024, 3, 1));
             EXPECT_EQ(l.SansConfirmation & (1u << unsigned(TkChampDoc::cdDate)), 0u);
         }},

    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        const TkModele m = modele(c.Regles);
        // Every case starts from a fresh copy of the same guess, so none sees what an earlier
        // template changed.
        TkLecture l = devinee;
        l.Feuille = c.FeuilleDeDepart;
        // Copied after the sheet index is replaced, so that a refused template is compared with
        // exactly what it was given.
        TkLecture attendue = l;
        AppliquerModeleLecture(*base, m, d, l);
        if (c.Utilisations == 0) {
            EXPECT_TRUE(l == attendue);
        }
        EXPECT_EQ(utilisations(), c.Utilisations);
        if (c.FeuilleDeDepart >= 0) c.Verifier(l);
    }
    // An empty template does nothing.
    TkLecture l = devinee;
    AppliquerModeleLecture(*base, TkModele(), d, l);
    EXPECT_TRUE(l == devinee);
}

// A template's value is checked as a guessed one: a number cell that says where the number is ("Voir pied de page")
// gives no number a label confirms.
TEST(Modeles, UnNumeroSansChiffreDuModeleEstSignale) {
    auto base = NouvelleBase();
    TkDocumentLu d;
    TkFeuille& f = d.AjouterFeuille(QStringLiteral("Facture"));
    RemplirFacture(f);
    // This second label, in F2, makes G2 look like a proper number cell. The doubt can then come
    // only from what the cell says, not from a missing label.
    Texte(f, 2, 6, QStringLiteral("N° de facture :"));
    Texte(f, 2, 7, QStringLiteral("Voir pied de page"));
    TkLecture l = DevinerFeuille(d, 0);
    base->Executer(QStringLiteral("INSERT INTO MODELES (GENRE, NOM, SIGNATURE, REGLES, CREE_LE, MODIFIE_LE) VALUES ('XLSX', 'n', 's', ?, 'x', 'x')"),
                   {QStringLiteral(R"({"feuille":"Facture","champs":{"numero":{"ref":"G2"}}})")});
    AppliquerModeleLecture(*base, ChercherModeleLecture(*base, QStringLiteral("XLSX"), QStringLiteral("s")), d, l);
    VerifierLecture(l);
    // Two outcomes are accepted: the number is not "Voir", the first word of the cell, or it is
    // and the field is marked doubtful. Only an unmarked "Voir" fails.
    EXPECT_TRUE(S(l.Numero) != "Voir" || l.EstDouteux(TkChampDoc::cdNumero)) << S(l.Numero);
}

TEST(Modeles, ListerLesPlusRecentsDAbord) {
    auto base = NouvelleBase();
    // Templates 1 and 3 have a last-use date, 2 and 4 have none.
    for (int i = 1; i <= 4; ++i)
        base->Executer(QStringLiteral("INSERT INTO MODELES (GENRE, NOM, SIGNATURE, REGLES, CREE_LE, MODIFIE_LE, UTILISE_LE) "
                                      "VALUES ('PDF', ?, ?, '{}', 'x', 'x', ?)"),
                       {QString::number(i), QString::number(i),
                        i == 1 ? TkValeurSql(QStringLiteral("2024-01-02T00:00:00.000Z"))
                        : i == 3 ? TkValeurSql(QStringLiteral("2024-05-02T00:00:00.000Z"))
                                 : TkValeurSql(nullptr)});
    QStringList noms;
    for (const TkModele& m : ListerModelesLecture(*base)) noms.append(m.Nom);
    // SQLite ranks NULL below any value, so a descending sort puts the templates that were never
    // used last. Those two tie on the date, and the higher id comes first: 3 (May), 1 (January),
    // 4, 2.
    EXPECT_EQ(noms, QStringList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2")}));
}

namespace {
const QList<chantier::TkLigneDeChantier>& LignesDuSecondChantier() {
    // Static, because the function returns a reference that must outlive the call.
    static const QList<chantier::TkLigneDeChantier> lignes = {
        {"FOU702", "Fourniture et pose de parquet chêne massif", "42,5", "m²", "88,40"},
        {"SOU030", "Sous-couche acoustique", "42,5", "m²", "6,90"},
        {"BAR220", "Barres de seuil laiton", "3", "u", "27,50"},
        {"VIT015", "Vitrification deux couches", "42,5", "m²", "14,20"},
        {"NET001", "Nettoyage de fin de chantier", "1", "forfait", "180,00"}};
    return lignes;
}

// Writes the expected lines in the same pattern as LignesLues below, so one string comparison
// covers every field of every line and a failure prints both lists. Quantity and price use the
// default number format on both sides; changing one function means changing the other.
std::string LignesDuChantier(const QList<chantier::TkLigneDeChantier>& ALignes) {
    QStringList r;
    for (const chantier::TkLigneDeChantier& l : ALignes)
        r.append(QStringLiteral("%1 | %2 %3 x %4 = %5")
                     .arg(QString::fromUtf8(l.Designation))
                     .arg(chantier::Lu(l.Quantite))
                     .arg(QString::fromUtf8(l.Unite))
                     .arg(chantier::Lu(l.Prix))
                     .arg(double(chantier::MontantDeLaLigne(l)) / 100, 0, 'f', 2));
    return S(r.join(u'\n'));
}

std::string LignesLues(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes)
        r.append(QStringLiteral("%1 | %2 %3 x %4 = %5").arg(l.Designation).arg(l.Quantite).arg(l.Unite).arg(l.PrixUnitaire).arg(l.Montant, 0, 'f', 2));
    return S(r.join(u'\n'));
}
}  // namespace

// A draft made from a tiler's invoice keeps its reading as a template; the next invoice of that layout (other lines,
// number and date, its workbook's sheet named after its number) is recognised and read right, nothing left in doubt.
TEST(Modeles, LaFactureSuivanteDuModeleSeLitSeule) {
    // Each format gets its own base, so the template saved from the workbook can't be the one
    // found for the PDF.
    for (const pages::TkFormat format : {pages::fClasseur, pages::fPdf}) {
        SCOPED_TRACE(pages::NomDuFormat(format));
        auto base = NouvelleBase();
        chantier::TkFactureDeChantier premiere;
        premiere.Lignes = chantier::LignesDuPremierChantier();
        // Naming the sheet after the number makes the two invoices' sheets differ in name, so
        // recognition can't rest on it.
        premiere.NomFeuille = premiere.Numero;
        const auto document = LireDocument(pages::Ecrire(chantier::PageDeChantier(premiere), format, QStringLiteral("FA-2026-114")));
        // DevinerDocument writes the id of the template it used, or 0 for none. Starting from -1
        // shows that the 0 asserted below was really written.
        qint64 idModele = -1;
        QList<TkLecture> lues = DevinerDocument(*base, *document, idModele);
        ASSERT_EQ(lues.size(), 1);
        ASSERT_EQ(idModele, 0);
        TkLecture& l = lues.first();
        ASSERT_EQ(l.Lignes.size(), 12) << S(l.Remarques.join(u'|'));
        // The id returned here is what the second reading must report. The name given to the
        // template plays no part in finding it.
        const qint64 id = EnregistrerModeleLecture(*base, GenreDuDocument(*document), QStringLiteral("FA-2026-114"),
                                                   *document->Feuilles[size_t(l.Feuille)], l);

        chantier::TkFactureDeChantier suivante;
        suivante.Numero = QStringLiteral("FA-2026-131");
        suivante.Date = QStringLiteral("02/06/2026");
        // Five other lines replace the twelve of the first invoice, so the totals fall on other
        // rows and the saved reading can't be replayed cell by cell.
        suivante.Lignes = LignesDuSecondChantier();
        suivante.NomFeuille = suivante.Numero;
        const auto autre = LireDocument(pages::Ecrire(chantier::PageDeChantier(suivante), format, QStringLiteral("FA-2026-131")));
        lues = DevinerDocument(*base, *autre, idModele);
        ASSERT_EQ(lues.size(), 1);
        EXPECT_EQ(idModele, id);
        const TkLecture& s = lues.first();
        EXPECT_EQ(S(s.Numero), "FA-2026-131");
        EXPECT_EQ(s.DateFacture, TkDate::Encoder(2026, 6, 2));
        EXPECT_EQ(LignesLues(s), LignesDuChantier(suivante.Lignes));
        for (const TkLigneLue& x : s.Lignes) EXPECT_EQ(x.TauxTva, 10);
        // The sum is kept in whole cents so that the expected totals gather no floating-point
        // error.
        qint64 ht = 0;
        for (const auto& x : suivante.Lignes) ht += chantier::MontantDeLaLigne(x);
        EXPECT_NEAR(s.TotalHt, double(ht) / 100, 0.001);
        ASSERT_EQ(s.Tva.size(), 1) << S(s.Remarques.join(u'|'));
        EXPECT_EQ(s.Tva[0].Taux, 10);
        // ht is in cents, so ht / 1000 is 10 % of it in euros, which Centimes rounds to cents.
        // Here the lines make 491625 cents, and 491625 / 1000 = 491.625 euros of VAT before
        // rounding.
        EXPECT_NEAR(s.TotalTtc, double(ht + chantier::Centimes(double(ht) / 1000)) / 100, 0.001);
        EXPECT_EQ(s.ChampsDouteux, 0) << S(s.Remarques.join(u'|'));
        EXPECT_FALSE(s.LignesDouteuses()) << S(s.Remarques.join(u'|'));
    }
}

// A template filed before the layout's signature left the sheet's name out is still found by it; and a template is
// found by its header on the sheet where the guess took another row for it (the client's block a line longer).
TEST(Modeles, UnModeleRangeAvantSeReconnaitToujours) {
    auto base = NouvelleBase();
    TkDocumentLu d;
    TkFeuille& f = d.AjouterFeuille(QStringLiteral("Facture"));
    RemplirFacture(f);
    TkLecture l = DevinerFeuille(d, 0);
    ASSERT_EQ(l.Colonnes.LigneEnTete, 6);
    const QString regles = ReglesDeLaLecture(QStringLiteral("XLSX"), f, l);
    // The row is inserted by hand because saving now files under the other signature. The flag
    // passed as true asks for the signature that includes the sheet's name.
    base->Executer(QStringLiteral("INSERT INTO MODELES (GENRE, NOM, SIGNATURE, REGLES, CREE_LE, MODIFIE_LE) VALUES ('XLSX', 'avant', ?, ?, 'x', 'x')"),
                   {SignatureDeLaFeuille(f, l.Colonnes, true), regles});
    // The two signatures must differ, otherwise the recognition that follows would prove nothing
    // about the older form.
    EXPECT_NE(SignatureDeLaFeuille(f, l.Colonnes, true), l.Signature);
    EXPECT_EQ(S(ReconnaitreModeleLecture(*base, QStringLiteral("XLSX"), d, l).Nom), "avant");

    // Filed now, it is found by its header two rows lower on a sheet of another name, where the guess found none.
    base->Executer(QStringLiteral("DELETE FROM MODELES"));
    // The older row was deleted just before, so only the signature without the sheet's name can
    // lead to this one.
    EnregistrerModeleLecture(*base, QStringLiteral("XLSX"), QStringLiteral("avant"), f, l);
    TkDocumentLu plusBas;
    TkFeuille& g = plusBas.AjouterFeuille(QStringLiteral("Autre nom"));
    RemplirFacture(g, 2);
    // This reading knows its sheet but has no columns, so the recognition has to look for the
    // template's header on the sheet by itself.
    TkLecture sansEnTete;
    sansEnTete.Feuille = 0;
    EXPECT_EQ(S(ReconnaitreModeleLecture(*base, QStringLiteral("XLSX"), plusBas, sansEnTete).Nom), "avant");
    // Recognition also completes the reading it receives. A shift of 2 moves the header from row 6
    // to row 8, and that row is written back for the steps that follow.
    EXPECT_EQ(sansEnTete.Colonnes.LigneEnTete, 8);
    // The reading now carries the right header, and still nothing matches: a template saved for a
    // workbook is never offered to a PDF.
    EXPECT_EQ(S(ReconnaitreModeleLecture(*base, QStringLiteral("PDF"), plusBas, sansEnTete).Nom), "");
}

// A value the user designated on a layout's first document, where no label names it, is read from its place on the
// next one and nothing doubts it.
TEST(Modeles, UneValeurDesigneeSeRelitSansDoute) {
    auto base = NouvelleBase();
    // Builds two documents of one layout. The work order overwrites the label and number in A2 and
    // B2, and the invoice number goes alone to F5, with no text to its left or in the three rows
    // above. Neither a label nor an anchor can lead to it.
    const auto document = [](const QString& ANumero, int AJour) {
        auto d = std::make_unique<TkDocumentLu>();
        TkFeuille& f = d->AjouterFeuille(ANumero);
        RemplirFacture(f);
        Texte(f, 2, 1, QStringLiteral("Bon de travaux"));
        Texte(f, 2, 2, QStringLiteral("BT-77"));
        Texte(f, 5, 6, ANumero);
        Date(f, 4, 5, 2024, 3, AJour);
        return d;
    };
    const auto premier = document(QStringLiteral("F-2024-012"), 1);
    const TkFeuille& f = *premier->Feuilles[0];
    TkLecture l = DevinerFeuille(*premier, 0);
    // The designation is the user pointing at F5. It is enough to settle the number, which is not
    // doubtful afterwards.
    ASSERT_TRUE(DesignerChamp(f, TkChampDoc::cdNumero, 5, 6, l).Retenue);
    EXPECT_EQ(S(l.Numero), "F-2024-012");
    EXPECT_FALSE(l.EstDouteux(TkChampDoc::cdNumero));
    const qint64 id = EnregistrerModeleLecture(*base, QStringLiteral("XLSX"), QStringLiteral("travaux"), f, l);
    // The rule records the address together with the fact that it was designated. That mark is
    // what separates it from a guessed address, which a missing label would leave in doubt.
    EXPECT_TRUE(ChercherModeleLecture(*base, QStringLiteral("XLSX"), l.Signature).Regles.contains(QStringLiteral(R"("numero":{"ref":"F5","designe":true})")));

    const auto suivant = document(QStringLiteral("F-2024-013"), 9);
    qint64 idModele = 0;
    const QList<TkLecture> lues = DevinerDocument(*base, *suivant, idModele);
    EXPECT_EQ(idModele, id);
    ASSERT_EQ(lues.size(), 1);
    // F5 is read again and gives this document's own number, not the value present when the
    // template was saved.
    EXPECT_EQ(S(lues[0].Numero), "F-2024-013");
    EXPECT_FALSE(lues[0].EstDouteux(TkChampDoc::cdNumero)) << S(lues[0].Remarques.join(u'|'));
}

// Headings that name neither the quantity nor the price: the guess tells them apart by their numbers and says so. Once
// the user designated them, the remark goes; on the next document of the layout the template names them, and the
// reading says nothing of a choice by arithmetic.
TEST(Modeles, LesColonnesDuModeleNeSontPasChoisiesParLeCalcul) {
    auto base = NouvelleBase();
    // Each line is given as text, price and quantity, in the order of the columns. The headings
    // over the two figures are "A" and "B", so only the arithmetic can tell one from the other,
    // and it can't say which is which for certain.
    const auto document = [](const QString& ANom, const QList<std::tuple<const char*, double, double>>& ALignes) {
        auto d = std::make_unique<TkDocumentLu>();
        TkFeuille& f = d->AjouterFeuille(ANom);
        Texte(f, 1, 1, QStringLiteral("Jardins Leroux"));
        Texte(f, 3, 1, QStringLiteral("FACTURE N° ") + ANom);
        Texte(f, 4, 1, QStringLiteral("Date :"));
        Date(f, 4, 2, 2026, 5, 12);
        const QStringList entetes = {QStringLiteral("Prestation"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Total HT")};
        for (int c = 0; c < entetes.size(); ++c) Texte(f, 6, c + 1, entetes[c]);
        int r = 7;
        double ht = 0;
        for (const auto& [texte, prix, quantite] : ALignes) {
            Texte(f, r, 1, QString::fromUtf8(texte));
            Nombre(f, r, 2, prix);
            Nombre(f, r, 3, quantite);
            // The row advances only here, once all four cells of the line are written, so after
            // the loop r is the first free row and the totals start one row below it.
            Nombre(f, r++, 4, prix * quantite);
            ht += prix * quantite;
        }
        Texte(f, r + 1, 3, QStringLiteral("Total HT"));
        Nombre(f, r + 1, 4, ht);
        Texte(f, r + 2, 3, QStringLiteral("TVA 20 %"));
        // VAT at 20 % rounded to the cent: ht * 20 is the tax in cents. For the first document,
        // 420 + 136.50 = 556.50 gives 11130 cents, so 111.30, and a total of 667.80.
        Nombre(f, r + 2, 4, std::round(ht * 20) / 100);
        Texte(f, r + 3, 3, QStringLiteral("Total TTC"));
        Nombre(f, r + 3, 4, ht + std::round(ht * 20) / 100);
        return d;
    };
    const auto premier = document(QStringLiteral("J-2026-07"), {{"Taille de haies", 35, 12}, {"Tonte", 45.5, 3}});
    qint64 idModele = 0;
    QList<TkLecture> lues = DevinerDocument(*base, *premier, idModele);
    ASSERT_EQ(lues.size(), 1);
    TkLecture& l = lues.first();
    // The remark has to be there first, otherwise its absence after the designations would prove
    // nothing.
    ASSERT_TRUE(l.Remarques.contains(RemarqueDesColonnesParLeCalcul()));
    const TkFeuille& f = *premier->Feuilles[0];
    // The second argument is the role of the column: 1 is the quantity, found in column 3, and the
    // next call gives role 3, the price, to column 2. Both point at row 7, the first line.
    ASSERT_TRUE(DesignerColonne(f, 1, 7, 3, l).Retenue);
    ASSERT_TRUE(DesignerColonne(f, 3, 7, 2, l).Retenue);
    EXPECT_FALSE(l.Remarques.contains(RemarqueDesColonnesParLeCalcul()));
    ASSERT_EQ(l.Lignes.size(), 2);
    EXPECT_EQ(l.Lignes[0].Quantite, 12);
    EnregistrerModeleLecture(*base, QStringLiteral("XLSX"), QStringLiteral("leroux"), f, l);

    const auto suivant = document(QStringLiteral("J-2026-19"), {{"Débroussaillage", 28, 6}, {"Évacuation des déchets verts", 60, 2}});
    lues = DevinerDocument(*base, *suivant, idModele);
    // A positive id shows that the template was found. Without it the missing remark below could
    // have some other cause.
    ASSERT_GT(idModele, 0);
    ASSERT_EQ(lues.size(), 1);
    EXPECT_FALSE(lues[0].Remarques.contains(RemarqueDesColonnesParLeCalcul())) << S(lues[0].Remarques.join(u'|'));
    ASSERT_EQ(lues[0].Lignes.size(), 2);
    // 6 and 28 come out in their designated roles, from columns 3 and 2.
    EXPECT_EQ(lues[0].Lignes[0].Quantite, 6);
    EXPECT_EQ(lues[0].Lignes[0].PrixUnitaire, 28);
    EXPECT_FALSE(lues[0].LignesDouteuses());
    EXPECT_EQ(lues[0].Tva.size(), 1);
}

namespace {
// One line of an invoice of the kinds below: its words, its quantity and its price as printed ("117,4", "94,18").
struct TkLigneEcrite {
    // The three pointers own nothing. They refer to literals or to byte arrays that the caller
    // must keep alive as long as the line is used.
    const char* Texte;
    const char* Quantite;
    const char* Prix;
};

// Computes the amount in whole cents from the printed texts: "4,5" and "62,00" give 279 euros, so
// 27900. Every layout prints its amounts through this function, so the document and the expected
// lines can't round differently.
qint64 MontantEcrit(const TkLigneEcrite& ALigne) { return chantier::Centimes(chantier::Lu(ALigne.Quantite) * chantier::Lu(ALigne.Prix)); }

// A joiner's letterhead, its client on the right, the number and date under them: rows 1 to 8.
QList<pages::TkCel> EnTeteDeMenuisier(const QString& ANumero, const QString& ADate) {
    using pages::Ligne;
    // Empty texts fill the columns before the client, which puts it in column 4. Row 9 stays blank
    // and the body starts on row 10, which Facture below relies on.
    return Ligne(1, {QStringLiteral("Menuiserie Roussel")}) + Ligne(2, {QStringLiteral("3 chemin du Moulin, 21000 Dijon")}) +
           Ligne(3, {QStringLiteral("SIRET 732 829 320 00015 - TVA FR52 732829320")}) +
           Ligne(4, {QString(), QString(), QString(), QStringLiteral("M. et Mme Garnier")}) +
           Ligne(5, {QString(), QString(), QString(), QStringLiteral("18 rue Berbisey")}) +
           Ligne(6, {QString(), QString(), QString(), QStringLiteral("21000 Dijon")}) +
           Ligne(7, {QStringLiteral("FACTURE N° ") + ANumero}) + Ligne(8, {QStringLiteral("Date : ") + ADate});
}

// Total HT, its VAT at 20 % and the total with VAT, from ALigne, their labels in the column left of the amounts'.
QList<pages::TkCel> TotauxA20(int ALigne, int AColonne, qint64 AHt) {
    // The sum is in cents, and 20 % of it in euros is AHt * 20 / 100 / 100, so AHt / 500. For
    // 154820 cents that is 309.64 euros, and a total of 1857.84.
    const qint64 tva = chantier::Centimes(double(AHt) / 500.0);
    return QList<pages::TkCel>{{ALigne, AColonne - 1, QStringLiteral("Total HT")},
                               {ALigne, AColonne, chantier::EnEuros(AHt)},
                               {ALigne + 1, AColonne - 1, QStringLiteral("TVA 20 %")},
                               {ALigne + 1, AColonne, chantier::EnEuros(tva)},
                               {ALigne + 2, AColonne - 1, QStringLiteral("Total TTC")},
                               {ALigne + 2, AColonne, chantier::EnEuros(AHt + tva)}};
}

// An invoice of one of the layouts the reading may miss, with the lines it must give and the texts of its first line's
// amount and designation, where the user clicks them.
struct TkFactureModele {
    pages::TkPage Page;
    // Written in the pattern of LignesSansUnite, so a reading is compared with it as one string.
    std::string Attendues;
    QString Montant, Texte;
};

// Must keep the same pattern and number formats as LignesSansUnite below, since their results are
// compared directly. The unit is left out because some layouts print none.
std::string LignesEcrites(const QList<TkLigneEcrite>& ALignes) {
    QStringList r;
    for (const TkLigneEcrite& l : ALignes)
        r.append(QStringLiteral("%1 | %2 x %3 = %4")
                     .arg(QString::fromUtf8(l.Texte))
                     .arg(chantier::Lu(l.Quantite))
                     .arg(chantier::Lu(l.Prix))
                     .arg(double(MontantEcrit(l)) / 100, 0, 'f', 2));
    return S(r.join(u'\n'));
}

std::string LignesSansUnite(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes)
        r.append(QStringLiteral("%1 | %2 x %3 = %4").arg(l.Designation).arg(l.Quantite).arg(l.PrixUnitaire).arg(l.Montant, 0, 'f', 2));
    return S(r.join(u'\n'));
}

// The cell that prints ATexte, or, in a workbook, the number cell of the amount it writes.
TkSource CaseDuMontantOuTexte(const TkFeuille& AFeuille, const QString& ATexte) {
    // The printed text is tried first. A workbook keeps an amount as a number, so its text may be
    // found nowhere; the amount is then parsed and the number cells are searched row by row, the
    // first one within 0.001 being taken. An empty source means that neither was found.
    if (const TkSource s = pages::CaseDuTexte(AFeuille, ATexte); s.Trouvee()) return s;
    double v = 0;
    if (!pages::EstMontantEcrit(ATexte, v)) return {};
    for (const int l : AFeuille.LignesPlacees())
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(l))
            if (c.EstNombre && std::fabs(c.Nombre - v) < 0.001) return SourceEn(l, c.Colonne);
    return {};
}

using TkMiseEnPage = std::function<TkFactureModele(const QString& ANumero, const QString& ADate, const QList<TkLigneEcrite>& ALignes)>;

// The page of a layout: the letterhead, then the rows the layout writes for each line from row 10 (ATable gives the
// cells of its heading first), the totals under them in the amounts' column; the lines as printed, the text and the
// amount of the first line where the user clicks them.
TkFactureModele Facture(const QString& ANumero, const QString& ADate, const QList<TkLigneEcrite>& ALignes,
                        const QList<QStringList>& AEnTete, const std::function<QList<QStringList>(const TkLigneEcrite&, int)>& ARangees,
                        int AColonneMontant, const QList<double>& AX) {
    TkFactureModele f;
    f.Page.Cellules = EnTeteDeMenuisier(ANumero, ADate);
    // r is always the next free row. The heading and the lines advance it, and the totals start at
    // r + 1, leaving one blank row between.
    int r = 10;
    for (const QStringList& rangee : AEnTete) f.Page.Cellules += pages::Ligne(r++, rangee);
    f.Page.TableauDebut = AEnTete.isEmpty() ? r : 10;
    qint64 ht = 0;
    for (qsizetype i = 0; i < ALignes.size(); ++i) {
        // The total is summed from the same amounts the rows print, so the document always adds
        // up. A gap seen by the reading is then the reading's own.
        ht += MontantEcrit(ALignes[i]);
        for (const QStringList& rangee : ARangees(ALignes[i], int(i))) f.Page.Cellules += pages::Ligne(r++, rangee);
    }
    f.Page.TableauFin = r - 1;
    f.Page.Cellules += TotauxA20(r + 1, AColonneMontant, ht);
    f.Page.X = AX;
    // The first line supplies the texts to click, so ALignes must hold at least one line.
    f.Montant = chantier::EnEuros(MontantEcrit(ALignes[0]));
    f.Texte = QString::fromUtf8(ALignes[0].Texte);
    f.Attendues = LignesEcrites(ALignes);
    return f;
}

QString Q(const char* ATexte) { return QString::fromUtf8(ATexte); }

// Each line a sentence that gives its quantity, price and amount; no heading, no column.
TkFactureModele EnPhrases(const QString& ANumero, const QString& ADate, const QList<TkLigneEcrite>& ALignes) {
    TkFactureModele f = Facture(ANumero, ADate, ALignes, {}, [](const TkLigneEcrite& l, int) {
        return QList<QStringList>{{QStringLiteral("%1 : %2 u à %3 € HT, soit %4 €").arg(Q(l.Texte), Q(l.Quantite), Q(l.Prix), chantier::EnEuros(MontantEcrit(l)))}};
    }, 4, {40, 300, 360, 440});
    // Start 0 with end -1 is an empty range: sentences form no table, whatever Facture set.
    f.Page.TableauDebut = 0, f.Page.TableauFin = -1;
    return f;
}

// Rows of a text and its figures under no heading.
TkFactureModele SansEnTete(const QString& ANumero, const QString& ADate, const QList<TkLigneEcrite>& ALignes) {
    return Facture(ANumero, ADate, ALignes, {}, [](const TkLigneEcrite& l, int) {
        return QList<QStringList>{{Q(l.Texte), Q(l.Quantite), Q(l.Prix), chantier::EnEuros(MontantEcrit(l))}};
    }, 4, {40, 300, 360, 440});
}

// A heading, then the lines in two sections, each under its title and over its sub-total.
TkFactureModele EnSections(const QString& ANumero, const QString& ADate, const QList<TkLigneEcrite>& ALignes) {
    // The first section takes the extra line of an odd count: 3 lines split into 2 and 1, 2 lines
    // into 1 and 1.
    const qsizetype moitie = (ALignes.size() + 1) / 2;
    // Both sub-totals are worked out beforehand because the function that writes the rows sees one
    // line at a time.
    qint64 premiere = 0;
    for (qsizetype i = 0; i < moitie; ++i) premiere += MontantEcrit(ALignes[i]);
    qint64 seconde = 0;
    for (qsizetype i = moitie; i < ALignes.size(); ++i) seconde += MontantEcrit(ALignes[i]);
    return Facture(ANumero, ADate, ALignes, {{QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("PU HT"), QStringLiteral("Montant HT")}},
                   [=](const TkLigneEcrite& l, int i) {
                       QList<QStringList> r;
                       if (i == 0) r.append({QStringLiteral("Lot 1 : menuiseries")});
                       if (i == moitie) r.append({QStringLiteral("Lot 2 : finitions")});
                       r.append({Q(l.Texte), Q(l.Quantite), Q(l.Prix), chantier::EnEuros(MontantEcrit(l))});
                       // The sub-total stands in the amounts' column like any line, but it is not
                       // among the expected lines. For the first invoice it is 1250.00 + 163.20 =
                       // 1413.20, and reading it as a line would fail the comparison.
                       if (i == moitie - 1) r.append({QStringLiteral("Sous-total lot 1"), QString(), QString(), chantier::EnEuros(premiere)});
                       if (i == ALignes.size() - 1) r.append({QStringLiteral("Sous-total lot 2"), QString(), QString(), chantier::EnEuros(seconde)});
                       return r;
                   },
                   4, {40, 300, 360, 440});
}

// A heading whose words are wrapped over three rows.
TkFactureModele EnTeteSurTroisRangees(const QString& ANumero, const QString& ADate, const QList<TkLigneEcrite>& ALignes) {
    // The words of one column have to be joined downwards: "Prix", "net", "HT". The heading takes
    // rows 10 to 12 and the lines start on row 13.
    return Facture(ANumero, ADate, ALignes,
                   {{QStringLiteral("Article"), QStringLiteral("Nombre"), QStringLiteral("Prix"), QStringLiteral("Valeur")},
                    {QString(), QStringLiteral("livré"), QStringLiteral("net"), QStringLiteral("nette")},
                    {QString(), QString(), QStringLiteral("HT"), QStringLiteral("HT")}},
                   [](const TkLigneEcrite& l, int) {
                       return QList<QStringList>{{Q(l.Texte), Q(l.Quantite), Q(l.Prix), chantier::EnEuros(MontantEcrit(l))}};
                   },
                   4, {40, 300, 360, 440});
}

// Each line on two rows: its code and text, then its figures under them.
TkFactureModele SurDeuxRangees(const QString& ANumero, const QString& ADate, const QList<TkLigneEcrite>& ALignes) {
    // Five columns here, so the totals move to column 5 and a fifth horizontal position is given.
    // A line's designation and its figures share no row.
    return Facture(ANumero, ADate, ALignes,
                   {{QStringLiteral("Réf."), QStringLiteral("Description"), QStringLiteral("Qté"), QStringLiteral("Prix unit. HT"), QStringLiteral("Montant HT")}},
                   [](const TkLigneEcrite& l, int i) {
                       return QList<QStringList>{{QStringLiteral("ART%1").arg(i + 11), Q(l.Texte)},
                                                 {QString(), QString(), Q(l.Quantite), Q(l.Prix), chantier::EnEuros(MontantEcrit(l))}};
                   },
                   5, {40, 85, 300, 360, 440});
}
// Each line on two rows under headings no list knows: its code and text, then its amount alone. Nothing reads its lines
// until its amount and its designation are designated; each is then one of its amount.
TkFactureModele MontantsSousLeursTextes(const QString& ANumero, const QString& ADate, const QList<TkLigneEcrite>& ALignes) {
    TkFactureModele f = Facture(ANumero, ADate, ALignes, {{QStringLiteral("Art."), QStringLiteral("Texte"), QString(), QString(), QStringLiteral("Valeur")}},
                                [](const TkLigneEcrite& l, int i) {
                                    return QList<QStringList>{{QStringLiteral("ART%1").arg(i + 11), Q(l.Texte)},
                                                              {QString(), QString(), QString(), QString(), chantier::EnEuros(MontantEcrit(l))}};
                                },
                                5, {40, 85, 300, 360, 440});
    // The page prints neither quantity nor price, so each expected line becomes 1 times its
    // amount: 24 at 6.80 is expected as 1 x 163.2 = 163.20.
    QList<TkLigneEcrite> uniques;
    QList<QByteArray> prix;
    // The bytes of the amounts are kept here because the lines built next only point at them. The
    // list must live until LignesEcrites has made its string.
    for (const TkLigneEcrite& l : ALignes) prix.append(chantier::EnEuros(MontantEcrit(l)).toUtf8());
    for (qsizetype i = 0; i < ALignes.size(); ++i) uniques.append({ALignes[i].Texte, "1", prix[i].constData()});
    f.Attendues = LignesEcrites(uniques);
    return f;
}

// Lines written as sentences that hold their quantity and price, each amount in a cell of its own beside its sentence.
QString Phrase(const TkLigneEcrite& ALigne) {
    return QStringLiteral("%1 : %2 u à %3 HT l'unité").arg(Q(ALigne.Texte), Q(ALigne.Quantite), Q(ALigne.Prix));
}
TkFactureModele PhrasesEtMontants(const QString& ANumero, const QString& ADate, const QList<TkLigneEcrite>& ALignes) {
    TkFactureModele f = Facture(ANumero, ADate, ALignes, {}, [](const TkLigneEcrite& l, int) {
        return QList<QStringList>{{Phrase(l), QString(), QString(), chantier::EnEuros(MontantEcrit(l))}};
    }, 4, {40, 420, 450, 480});
    // A sentence of one piece keeps its whole text at 1 × its amount: its figures tell nothing more.
    QList<TkLigneEcrite> attendues;
    // Both lists own the bytes that the expected lines point at, and are filled completely before
    // any pointer into them is taken.
    QList<QByteArray> textes, prix;
    for (const TkLigneEcrite& l : ALignes) {
        textes.append(Phrase(l).toUtf8());
        prix.append(chantier::EnEuros(MontantEcrit(l)).toUtf8());
    }
    // The test is on the printed quantity. The door at "1" is expected with its whole sentence as
    // designation, while the 24 skirting boards keep their own text, quantity and price.
    for (qsizetype i = 0; i < ALignes.size(); ++i)
        attendues.append(QByteArray(ALignes[i].Quantite) == "1" ? TkLigneEcrite{textes[i].constData(), "1", prix[i].constData()} : ALignes[i]);
    f.Attendues = LignesEcrites(attendues);
    // The cell to click holds the whole sentence, not just the designation that Facture had set.
    f.Texte = Phrase(ALignes[0]);
    return f;
}
}  // namespace

// A document of each layout the reading may miss reads right, by itself or once its first line's amount and designation
// are designated; its draft holds its lines, its reading is kept as a template, and the next document of that layout,
// its sheet named otherwise, is recognised and read right with nothing designated: a table without a heading by its
// seller's identifiers.
TEST(Modeles, ChaqueMiseEnPageManqueeSeLitPuisSeReconnait) {
    const QList<TkLigneEcrite> premieres = {{"Pose d'une porte d'entrée chêne", "1", "1 250,00"},
                                            {"Fourniture de plinthes sapin", "24", "6,80"},
                                            {"Réglage des fenêtres du séjour", "3", "45,00"}};
    // The next invoice has two lines where the first has three, and a decimal quantity, so its
    // totals stand on other rows than those of the document the template came from.
    const QList<TkLigneEcrite> suivantes = {{"Escalier quart tournant hêtre", "1", "3 480,00"}, {"Main courante murale", "4,5", "62,00"}};
    const struct {
        const char* Nom;
        TkMiseEnPage Page, Autre;  // the layout, and another of the seller's under a heading
    } cas[] = {{"lignes en phrases", EnPhrases, EnSections},
               {"tableau sans en-tête", SansEnTete, EnSections},
               {"tableau en sections", EnSections, SurDeuxRangees},
               {"en-tête sur trois rangées", EnTeteSurTroisRangees, EnSections},
               {"ligne sur deux rangées", SurDeuxRangees, EnSections},
               {"montants sous leurs textes", MontantsSousLeursTextes, EnSections},
               {"phrases à côté de leurs montants", PhrasesEtMontants, EnSections}};
    // Each layout runs in each format with a base of its own, so the only template that can be
    // recognised is the one saved in the same pass.
    for (const auto& c : cas)
        for (const pages::TkFormat format : {pages::fClasseur, pages::fWord, pages::fPdf}) {
            SCOPED_TRACE(std::string(c.Nom) + " " + pages::NomDuFormat(format));
            auto base = NouvelleBase();
            TkFactureModele premiere = c.Page(QStringLiteral("2026-048"), QStringLiteral("03/06/2026"), premieres);
            premiere.Page.NomFeuille = QStringLiteral("Facture");
            const auto document = LireDocument(pages::Ecrire(premiere.Page, format, QStringLiteral("premiere")));
            qint64 idModele = -1;
            QList<TkLecture> lues = DevinerDocument(*base, *document, idModele);
            ASSERT_EQ(lues.size(), 1);
            TkLecture& l = lues.first();
            ASSERT_GE(l.Feuille, 0);
            const TkFeuille& f = *document->Feuilles[size_t(l.Feuille)];
            // Designating is the fallback: it happens only when the guess alone misses the
            // expected lines. The amount (role 4) is given first, then the designation (role 0),
            // both from the first line, and the other lines must follow from these two.
            if (LignesSansUnite(l) != premiere.Attendues)
                for (const auto& [role, texte] : {std::pair{4, premiere.Montant}, std::pair{0, premiere.Texte}}) {
                    const TkSource s = CaseDuMontantOuTexte(f, texte);
                    ASSERT_TRUE(s.Trouvee()) << S(texte);
                    EXPECT_TRUE(DesignerColonne(f, role, s.Ligne, s.Colonne, l).Retenue);
                }
            EXPECT_EQ(LignesSansUnite(l), premiere.Attendues) << S(l.Remarques.join(u'|'));
            // The draft made of it holds its lines, and they make the document's totals.
            const TkFactureSaisie brouillon = PreparerBrouillonLu(l, TkAttachesBrouillon(), false);
            // The draft has to keep one line per printed line, and an empty gap phrase means that
            // its totals agree with the document's.
            EXPECT_EQ(brouillon.Lignes.size(), premieres.size());
            EXPECT_EQ(S(brouillon.PhraseEcart()), "");
            // The signature is the key the template is filed under. Without one, the next document
            // could not be matched to it.
            ASSERT_FALSE(l.Signature.isEmpty());
            const qint64 id = EnregistrerModeleLecture(*base, GenreDuDocument(*document), QStringLiteral("premiere"), f, l);

            TkFactureModele suivante = c.Page(QStringLiteral("2026-061"), QStringLiteral("17/06/2026"), suivantes);
            // The first sheet was called "Facture", so the match below can't come from the sheet's
            // name.
            suivante.Page.NomFeuille = QStringLiteral("2026-061");
            const auto autre = LireDocument(pages::Ecrire(suivante.Page, format, QStringLiteral("suivante")));
            lues = DevinerDocument(*base, *autre, idModele);
            ASSERT_EQ(lues.size(), 1);
            EXPECT_EQ(idModele, id);
            // No designation is made on this second document: the lines must come out right from
            // the template alone.
            EXPECT_EQ(LignesSansUnite(lues[0]), suivante.Attendues) << S(lues[0].Remarques.join(u'|'));
            EXPECT_EQ(S(lues[0].Numero), "2026-061");
            EXPECT_EQ(lues[0].DateFacture, TkDate::Encoder(2026, 6, 17));

            // The seller's invoice of another layout, under a heading, keeps its own reading.
            const TkFactureModele ailleurs = c.Autre(QStringLiteral("2026-075"), QStringLiteral("30/06/2026"), suivantes);
            lues = DevinerDocument(*base, *LireDocument(pages::Ecrire(ailleurs.Page, format, QStringLiteral("ailleurs"))), idModele);
            ASSERT_EQ(lues.size(), 1);
            EXPECT_NE(idModele, id);
            EXPECT_EQ(LignesSansUnite(lues[0]), ailleurs.Attendues) << S(lues[0].Remarques.join(u'|'));
        }
}
