/*
 * Checks how CSV, XLSX and old XLS files become a document made of sheets, and which message a
 * refused file produces. A typical test writes its input into a new folder, reads it in process
 * with LireCsv or LireTableur, or through the inspection program with LireDocument, then compares
 * cells, printed text or the error. Workbooks are built from raw sheet XML, so a test controls the
 * exact markup the reader meets. The ZIP limits and the office converter's path and delay are
 * static settings shared by the whole process, so a test that changes the limits puts them back.
 * The last tests also compare the guessed invoice printed as JSON with expected values.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QThread>
#include <functional>

#include "ConversionTests.h"
#include "FeuillesExemple.h"
#include "Hote.Conversion.h"
#include "Hote.Zip.h"
#include "Kelto.LectureTableur.h"
#include "OutilsTests.h"
#include "ZipTests.h"

#include <nlohmann/json.hpp>

namespace {
using Sortie = TkSortieLireDocument;
Sortie LireDocument(const QString& AFichier) { return LancerLireDocument(QStringList{AFichier}); }
Sortie LireDocument(const QStringList& AArguments) { return LancerLireDocument(AArguments); }

// Writes the byte order mark, then two bytes for each UTF-16 code unit, so a character outside the
// basic plane goes out as its two surrogates. For '€' (U+20AC) the little-endian form gives AC 20
// and the big-endian form 20 AC.
QByteArray Utf16(const QString& ATexte, bool AGrosBout) {
    QByteArray r = AGrosBout ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : ATexte) {
        const char haut = char(c.unicode() >> 8), bas = char(c.unicode() & 0xFF);
        r.append(AGrosBout ? haut : bas).append(AGrosBout ? bas : haut);
    }
    return r;
}
}  // namespace

// Crosses three line endings with five encodings, fifteen files in all, and expects the same
// printed cells from each of them.
TEST(LectureCsv, MemesCellulesQuelsQueSoientLEncodageEtLesFinsDeLigne) {
    const QString texte = QString::fromUtf8(LireOctets(Fixture(QStringLiteral("lecture/ventes.csv"))));
    const QString attendu = QString::fromUtf8(LireOctets(Fixture(QStringLiteral("lecture/ventes.csv.attendu"))));
    // The euro sign is what tells the encodings apart: it is one byte in windows-1252, three in
    // UTF-8 and one code unit in UTF-16. If the sample lost it, the encoding cases would prove
    // much less.
    ASSERT_TRUE(texte.contains(u'€'));
    const std::pair<const char*, const char*> finsDeLigne[] = {{"\n", "\\n"}, {"\r\n", "\\r\\n"}, {"\r", "\\r"}};
    for (const auto& [fin, finEchappee] : finsDeLigne) {
        QString t = texte;
        // This relies on the sample using bare \n. A sample stored with \r\n would turn into
        // \r\r\n in the second round.
        t.replace(u'\n', QString::fromLatin1(fin));
        QString a = attendu;
        // Line ends between records leave no trace in the printed text, but one inside a quoted
        // field belongs to the cell and is printed escaped. The expected text therefore changes in
        // this one cell, for example to Livraison\r\nexpress with the escapes spelled out.
        a.replace(QStringLiteral("Livraison\\nexpress"), QStringLiteral("Livraison") + QString::fromLatin1(finEchappee) + QStringLiteral("express"));
        QStringEncoder cp1252("windows-1252");
        const std::pair<const char*, QByteArray> encodages[] = {
            {"utf-8", t.toUtf8()},
            {"utf-8 bom", "\xEF\xBB\xBF" + t.toUtf8()},
            {"cp1252", cp1252.encode(t)},
            {"utf-16le", Utf16(t, false)},
            {"utf-16be", Utf16(t, true)},
        };
        for (const auto& [nom, octets] : encodages) {
            // The file name stays the same in all the cases because a CSV sheet takes its name
            // from the file, and the program prints sheet names. The new folder keeps the cases
            // apart.
            const QString fichier = NouveauDossier() + QStringLiteral("/ventes.csv");
            EcrireOctets(fichier, octets);
            const Sortie s = LireDocument(fichier);
            EXPECT_EQ(s.Code, 0) << nom << s.Erreur.toStdString();
            EXPECT_EQ(s.Texte, a) << nom << " " << finEchappee << "\n" << s.Texte.toStdString();
        }
    }
}

// Reads three lines, the second one empty and the third with a blank first field, to pin down how
// positions, trimming and the sheet's name are worked out.
TEST(LectureCsv, Document) {
    const QString dossier = NouveauDossier();
    const QString fichier = dossier + QStringLiteral("/Relevé.2025.TXT");
    EcrireOctets(fichier, "a,b\n\n  ,  3  \n");
    const auto document = LireCsv(fichier);
    EXPECT_EQ(document->Fichier, fichier);
    EXPECT_EQ(document->Format, QStringLiteral("CSV"));
    ASSERT_EQ(document->Feuilles.size(), 1u);
    const TkFeuille& f = *document->Feuilles[0];
    // Just the last suffix is removed, so the dot inside the name survives.
    EXPECT_EQ(f.Nom, QStringLiteral("Relevé.2025"));
    // The three cells are a, b and 3. The empty line places nothing but still counts as a row,
    // which is why 3 is found on row 3 and not on row 2.
    EXPECT_EQ(f.NbCellules(), 3);
    EXPECT_TRUE(f.CellulesDeLaLigne(2).isEmpty());
    const TkCellule trois = f.Cellule(3, 2);
    // The spaces around the field are dropped before the text is stored and recognised as a
    // number.
    EXPECT_EQ(trois.Texte, QStringLiteral("3"));
    EXPECT_TRUE(trois.EstNombre);
    EXPECT_EQ(f.ColonnesPlacees(3), QList<int>{2});  // a blank field places nothing
    EXPECT_TRUE(document->Pages.isEmpty());
}

// The 20000 separators put x in column 20001, beyond the sixteen thousand columns that are kept,
// so x is dropped. The empty fields before it do not widen the sheet, and the next line is still
// read: what remains is one cell, "fin", at row 2, column 1.
TEST(LectureCsv, UneLigneTropLargeGardeSesSeizeMilleColonnes) {
    const QString fichier = NouveauDossier() + QStringLiteral("/large.csv");
    EcrireOctets(fichier, QByteArray(20000, ';') + "x\nfin");
    const auto document = LireCsv(fichier);
    const TkFeuille& f = *document->Feuilles[0];
    EXPECT_EQ(f.NbColonnes, 1);
    EXPECT_EQ(f.NbCellules(), 1);
    EXPECT_EQ(f.Texte(2, 1), QStringLiteral("fin"));
}

TEST(LectureCsv, Refus) {
    const QString dossier = NouveauDossier();
    const QString absent = dossier + QStringLiteral("/absent.csv");
    // FAIL() returns from the test rather than throwing, so the catch below sees nothing but the
    // reader's own exception. The message for an absent file carries the full path, unlike the
    // size message further down.
    try {
        LireCsv(absent);
        FAIL();
    } catch (const EkLecture& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le fichier ") + absent + QStringLiteral(" est introuvable."));
    }
    // The inner block closes the file before the other process opens it.
    const QString enorme = dossier + QStringLiteral("/énorme.csv");
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Growing the file to 300 MB by resizing avoids writing its content, and puts it above the
        // 256 MB that the expected message states.
        ASSERT_TRUE(f.resize(300LL * 1024 * 1024));
    }
    // Through the program, a refusal means exit code 1, nothing on the standard output, and the
    // reader's message on the error output behind a prefix that gives the file's short name.
    const Sortie s = LireDocument(enorme);
    EXPECT_EQ(s.Code, 1);
    EXPECT_TRUE(s.Texte.isEmpty());
    EXPECT_EQ(s.Erreur, QStringLiteral("Le fichier énorme.csv ne se lit pas comme un CSV : Le fichier énorme.csv est trop gros pour être lu (256,0 Mo au plus).\n"));
    EXPECT_EQ(LireDocument(dossier + QStringLiteral("/x.pdf")).Code, 1);
    EXPECT_EQ(LireDocument(QString()).Code, 1);
}

namespace {
// A cell's s attribute is a zero-based position in cellXfs, so the order of the xf entries
// matters: s="1" is the built-in date format 14, s="2" the custom jj/mm/aaaa, s="3" the euro
// amount, s="4" mm:ss and s="5" General behind a locale tag. CorpsDeLaFeuille also depends on
// position 1 being a date.
const QByteArray kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"4\"><numFmt numFmtId=\"164\" formatCode=\"jj/mm/aaaa\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"#,##0 [$&#8364;-40C]\"/><numFmt numFmtId=\"166\" formatCode=\"mm:ss\"/>"
    "<numFmt numFmtId=\"167\" formatCode=\"[$-40C]General\"/></numFmts>"
    "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/>"
    "<xf numFmtId=\"167\"/></cellXfs>"
    "</styleSheet>";

// Cells of type "s" point here by zero-based position. Entry 1 is split into formatted runs that
// must be joined as "Prix unitaire"; xml:space="preserve" protects the space at the end of the
// first run. With two entries in the table, an index such as 7 leads nowhere.
const QByteArray kPartages =
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<si><t>Total HT</t></si>"
    "<si><r><t xml:space=\"preserve\">Prix </t></r><r><rPr><b/></rPr><t>unitaire</t></r><rPh sb=\"0\" eb=\"1\"><t>ignoré</t></rPh></si>"
    "</sst>";

// Writes a workbook into a folder of its own and returns its path. Each element of AFeuilles is
// the XML body of one sheet, in order, and AAutres adds further package members such as styles or
// a custom xl/workbook.xml. An unbalanced body is passed on as it is, which the refusal tests rely
// on.
QString Classeur(const QString& ANom, const QList<QByteArray>& AFeuilles, const QList<TkMembreZip>& AAutres = {}) {
    const QString chemin = NouveauDossier() + u'/' + ANom;
    EcrireClasseur(chemin, AFeuilles, AAutres);
    return chemin;
}

}  // namespace

// One sheet gathers the cell types and the borderline values. The number 45658, which is 1 January
// 2025 as a day serial, comes back under several styles to show that the style alone decides
// whether a number is a date.
TEST(LectureXlsx, ValeursDesCellules) {
    const QString fichier = Classeur(QStringLiteral("Facture.XLSX"), {
        "<sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>1234.5</v></c><c r=\"C1\"><f>B1*2</f><v>2469</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" s=\"1\"><v>45658</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>En ligne</t></is></c><c r=\"B3\"><v>45658</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c><c r=\"B4\" s=\"2\"><v>45658.75</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"b\"><v>1</v></c><c r=\"B5\" s=\"3\"><v>45658</v></c></row>"
        "<row r=\"6\"><c r=\"A6\" t=\"b\"><v>0</v></c><c r=\"B6\" s=\"4\"><v>45658</v></c></row>"
        "<row r=\"7\"><c r=\"A7\" t=\"e\"><v>#DIV/0!</v></c><c r=\"B7\" s=\"9\"><v>0.5</v></c></row>"
        "<row r=\"8\"><c r=\"A8\" t=\"inlineStr\"><is><t>1 234,56 \u20AC</t></is></c><c r=\"B8\"><f>A1</f></c></row>"
        "<row r=\"9\"><c r=\"A9\" t=\"inlineStr\"><is><t>12/03/2025</t></is></c><c r=\"B9\" t=\"s\"><v>7</v></c></row>"
        "<row r=\"10\"><c r=\"A10\" t=\"inlineStr\"><is><t>Payable le 12/03/2025 par virement</t></is></c>"
        "<c r=\"B10\"><v>-1e3</v></c><c r=\"XFE10\"><v>1</v></c><c r=\"C10\"><v>nan</v></c></row>"
        "<row r=\"11\"><c r=\"A11\" t=\"d\"><v>2025-01-15T00:00:00</v></c><c r=\"B11\" s=\"5\"><v>1234.5</v></c>"
        "<c r=\"C11\" t=\"inlineStr\"><is><t>15.01.2025</t></is></c><c r=\"D11\" t=\"inlineStr\"><is><t>40,15 80,20</t></is></c>"
        "<c r=\"E11\" t=\"inlineStr\"><is><t>20,00 % 119,56</t></is></c><c r=\"F11\" t=\"inlineStr\"><is><t>1 234 567,8</t></is></c></row>"
        "</sheetData>"},
        {{QStringLiteral("xl/styles.xml"), kStyles}, {QStringLiteral("xl/sharedStrings.xml"), kPartages}});
    const auto document = LireTableur(fichier);
    EXPECT_EQ(document->Format, QStringLiteral("XLSX"));
    EXPECT_EQ(document->Fichier, fichier);
    ASSERT_EQ(document->Feuilles.size(), 1u);
    const TkFeuille& f = *document->Feuilles[0];
    EXPECT_EQ(f.Nom, QStringLiteral("Feuil1"));
    enum Genre { Texte, Nombre, Date };
    // Valeur is compared for numbers and dates; the text rows carry 0 as a filler.
    struct Cas {
        const char* Ref;
        Genre G;
        double Valeur;  // the number, or the date's serial
        const char* Texte;
        bool Formule;
    };
    // Two rules show in the expected texts. A numeric cell is formatted by the reader, 1234.5
    // giving "1 234,50" and 2469 staying "2469", whereas a text cell recognised as an amount or a
    // date keeps its own spelling, such as "15.01.2025". B4 keeps its fraction of a day, .75, in
    // the value although the text shows the day alone.
    const Cas cas[] = {
        {"A1", Texte, 0, "Total HT", false},
        {"B1", Nombre, 1234.5, "1 234,50", false},
        {"C1", Nombre, 2469, "2469", true},
        {"A2", Texte, 0, "Prix unitaire", false},                 // rich text, phonetic run left out
        {"B2", Date, TkDate::Encoder(2025, 1, 1).Valeur, "01/01/2025", false},
        {"A3", Texte, 0, "En ligne", false},
        {"B3", Nombre, 45658, "45658", false},                     // no date style
        {"A4", Texte, 0, "ab", true},
        {"B4", Date, 45658.75, "01/01/2025", false},               // "jj/mm/aaaa"
        {"A5", Texte, 0, "VRAI", false},
        {"B5", Nombre, 45658, "45658", false},                     // "#,##0 [$€-40C]"
        {"A6", Texte, 0, "FAUX", false},
        {"B6", Nombre, 45658, "45658", false},                     // "mm:ss"
        {"A7", Texte, 0, "#DIV/0!", false},
        {"B7", Nombre, 0.5, "0,50", false},                        // style outside the list
        {"A8", Nombre, 1234.56, "1 234,56 \u20AC", false},
        {"A9", Date, TkDate::Encoder(2025, 3, 12).Valeur, "12/03/2025", false},
        {"A10", Texte, 0, "Payable le 12/03/2025 par virement", false},
        {"B10", Nombre, -1000, "-1000", false},
        {"A11", Date, TkDate::Encoder(2025, 1, 15).Valeur, "15/01/2025", false},  // ISO date cell
        {"B11", Nombre, 1234.5, "1 234,50", false},                                // "[$-40C]General"
        {"C11", Date, TkDate::Encoder(2025, 1, 15).Valeur, "15.01.2025", false},
        {"D11", Texte, 0, "40,15 80,20", false},                                   // two amounts, no number
        {"E11", Texte, 0, "20,00 % 119,56", false},
        {"F11", Nombre, 1234567.8, "1 234 567,8", false},
    };
    // Counts the expected cells so that a stray one is noticed too: the sheet holds 29 cell
    // elements and 25 of them must be placed.
    int places = 0;
    for (const Cas& c : cas) {
        int ligne = 0, colonne = 0;
        ASSERT_TRUE(LireRefA1(QString::fromLatin1(c.Ref), ligne, colonne));
        const TkCellule cellule = f.Cellule(ligne, colonne);
        EXPECT_EQ(cellule.Texte, QString::fromUtf8(c.Texte)) << c.Ref;
        EXPECT_EQ(cellule.EstNombre, c.G == Nombre) << c.Ref;
        EXPECT_EQ(cellule.EstDate, c.G == Date) << c.Ref;
        if (c.G == Nombre) {
            EXPECT_DOUBLE_EQ(cellule.Nombre, c.Valeur) << c.Ref;
        }
        if (c.G == Date) {
            EXPECT_DOUBLE_EQ(cellule.Date.Valeur, c.Valeur) << c.Ref;
        }
        EXPECT_EQ(cellule.Formule, c.Formule) << c.Ref;
        ++places;
    }
    // A formula without its value, a shared string outside the list, a
    // column beyond XFD and a value that is no number place nothing.
    EXPECT_EQ(f.NbCellules(), places);
}

// With the 1904 date system the same serial falls 1462 days later than with the usual one: 45658
// becomes 47120, which is 2 January 2029 instead of 1 January 2025. The flag is written in
// capitals to check that its case does not matter.
TEST(LectureXlsx, SystemeDeDates1904) {
    const QString fichier = Classeur(QStringLiteral("d.xlsm"), {"<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>45658</v></c></row></sheetData>"},
        {{QStringLiteral("xl/styles.xml"), kStyles},
         {QStringLiteral("xl/workbook.xml"),
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<workbookPr date1904=\"TRUE\"/><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"}});
    const auto document = LireTableur(fichier);
    const TkCellule a1 = document->Feuilles[0]->Cellule(1, 1);
    EXPECT_TRUE(a1.EstDate);
    EXPECT_EQ(a1.Date.VersQDate(), QDate(2029, 1, 2));
    EXPECT_EQ(a1.Texte, QStringLiteral("02/01/2029"));
}

// The workbook part declares four sheets while three bodies are written. Names, hidden states,
// print areas and title rows come from that part; hidden columns, hidden rows and merged areas
// come from the sheets.
TEST(LectureXlsx, FeuillesCacheesZonesTitresFusionsEtColonnesCachees) {
    const QString fichier = Classeur(QStringLiteral("f.xlsx"),
        {"<cols><col min=\"3\" max=\"16384\" hidden=\"1\"/><col min=\"1\" max=\"1\" hidden=\"0\"/></cols>"
         "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row><row r=\"4\" hidden=\"true\"/></sheetData>"
         "<mergeCells><mergeCell ref=\"B2:D3\"/><mergeCell ref=\"B2\"/><mergeCell ref=\"B2:ZZZZ3\"/></mergeCells>",
         "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>",
         "<sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c></row></sheetData>"},
        {{QStringLiteral("xl/workbook.xml"),
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
          "<sheet name=\"Feuil1\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Cachée\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>"
          "<sheet name=\"Très cachée\" sheetId=\"3\" state=\"VERYHIDDEN\" r:id=\"rId3\"/><sheet name=\"Sans lien\" sheetId=\"4\" r:id=\"rId9\"/></sheets>"
          "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Feuil1!$A$1:$F$40,Feuil1!$H$1:$H$5</definedName>"
          "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">Feuil1!$A:$A,Feuil1!$1:$2</definedName>"
          "<definedName name=\"_xlnm.Print_Area\">Feuil1!$A$1:$B$2</definedName>"
          "<definedName name=\"_xlnm.print_area\" localSheetId=\"1\">'Cachée'!$A:$F</definedName></definedNames></workbook>"}});
    const auto document = LireTableur(fichier);
    // A sheet whose link leads to no body stays in the list without cells, so the sheets keep the
    // positions they have in the workbook.
    ASSERT_EQ(document->Feuilles.size(), 4u);
    const TkFeuille& f = *document->Feuilles[0];
    EXPECT_FALSE(f.Cachee);
    QList<int> cachees;
    // The declared range runs from column 3 to 16384 but comes back cut to 3 to 203, which is 201
    // columns. Column 1 is declared with hidden="0" and must not appear.
    for (int c = 3; c <= 203; ++c) cachees.append(c);
    EXPECT_EQ(f.ColonnesCachees(), cachees);
    EXPECT_EQ(f.LignesCachees(), QList<int>{4});
    // A TkPlage lists left, top, right, bottom, so B2:D3 reads 2, 2, 4, 3. The one-cell area B2
    // and the one reaching column ZZZZ are both dropped.
    EXPECT_EQ(f.Fusions, (QList<TkPlage>{{2, 2, 4, 3}}));
    // The print area lists rows before columns, unlike TkPlage. The first range of the sheet's own
    // name wins: neither the second range, H1:H5, nor the name without a localSheetId replaces
    // A1:F40.
    EXPECT_EQ((QList<int>{f.ZoneL1, f.ZoneC1, f.ZoneL2, f.ZoneC2}), (QList<int>{1, 1, 40, 6}));
    // The titles mix a column part, $A:$A, with a row part, $1:$2; the last title row comes from
    // the row part.
    EXPECT_EQ(f.TitresL2, 2);
    const TkFeuille& cachee = *document->Feuilles[1];
    EXPECT_TRUE(cachee.Cachee);
    EXPECT_EQ(cachee.ZoneL1, 0);  // whole columns are no print area
    // Hidden sheets are marked as such, but their cells are read all the same.
    EXPECT_EQ(cachee.Texte(1, 1), QStringLiteral("1"));
    EXPECT_TRUE(document->Feuilles[2]->Cachee);
    EXPECT_EQ(document->Feuilles[2]->Texte(1, 1), QStringLiteral("2"));
    EXPECT_EQ(document->Feuilles[2]->Nom, QStringLiteral("Très cachée"));
    EXPECT_EQ(document->Feuilles[3]->NbCellules(), 0);
}

// A hostile header row of a thousand merged areas keeps only its first ones; the other rows keep theirs.
TEST(LectureXlsx, FusionsBorneesParLigne) {
    QByteArray fusions;
    // Builds the thousand pairs A1:B1, C1:D1 and so on; c takes the odd columns from 1 to 1999.
    for (int c = 1; c <= 2000; c += 2)
        fusions += "<mergeCell ref=\"" + RefA1(1, c).toLatin1() + ':' + RefA1(1, c + 1).toLatin1() + "\"/>";
    fusions += "<mergeCell ref=\"A2:C2\"/>";
    const QString fichier = Classeur(QStringLiteral("fusions.xlsx"), {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Titre</t></is></c>"
                                                                      "</row></sheetData><mergeCells>" + fusions + "</mergeCells>"});
    const auto document = LireTableur(fichier);
    const QList<TkPlage>& f = document->Feuilles[0]->Fusions;
    // Row 1 keeps its first 256 areas and row 2 adds its single one, hence 257. The area at index
    // 255 starts at column 1 + 2 × 255 = 511.
    ASSERT_EQ(f.size(), 257);
    EXPECT_EQ(f[255], (TkPlage{511, 1, 512, 1}));
    EXPECT_EQ(f.last(), (TkPlage{1, 2, 3, 2}));
}

// References are optional in a sheet. A cell without one goes just after the previous cell, and a
// row without a number just after the previous row, counting from an explicit reference when there
// was one: after C2 comes D2, and after row 5 comes row 6.
TEST(LectureXlsx, FeuilleSansReferences) {
    const QString fichier = Classeur(QStringLiteral("r.xlsx"), {
        "<sheetData><row><c><v>1</v></c><c><v>2</v></c></row>"
        "<row><c r=\"C2\"><v>3</v></c><c><v>4</v></c><c r=\"?\"><v>9</v></c><c><v>5</v></c></row>"
        "<row r=\"5\"><c><v>6</v></c></row><row><c><v>7</v></c></row></sheetData>"});
    const auto document = LireTableur(fichier);
    const TkFeuille& f = *document->Feuilles[0];
    // The cell whose reference is "?" is dropped and takes up no column, so the value 5 follows D2
    // directly and lands in E2. That leaves seven of the eight cells.
    const std::pair<const char*, const char*> attendus[] = {{"A1", "1"}, {"B1", "2"}, {"C2", "3"}, {"D2", "4"}, {"E2", "5"}, {"A5", "6"}, {"A6", "7"}};
    for (const auto& [ref, texte] : attendus) {
        int l = 0, c = 0;
        LireRefA1(QString::fromLatin1(ref), l, c);
        EXPECT_EQ(f.Texte(l, c), QString::fromLatin1(texte)) << ref;
    }
    EXPECT_EQ(f.NbCellules(), 7);
}

TEST(LectureXlsx, FonctionsDeTexte) {
    // Day, month and year letters make a date, but not when they sit in brackets, in quotes or
    // after a backslash, as in [Red]0, "jour" 0 and \d0. The m of mm:ss and hh:mm stands for
    // minutes, and a time without a day is no date; with a day, as in yyyy-mm-dd hh:mm, it is one.
    const std::pair<const char*, bool> formats[] = {
        {"dd/mm/yyyy", true}, {"d mmmm yyyy", true}, {"jj/mm/aaaa", true}, {"[$-40C]d\\ mmm", true},
        {"0.00", false}, {"#,##0 [$\u20AC-40C]", false}, {"mm:ss", false}, {"hh:mm", false}, {"\"jour\" 0", false}, {"[Red]0", false},
        {"General", false}, {"[$-40C]General", false}, {"Standard", false}, {"G/Standard", false}, {"# ##0,00 €", false},
        {"[$-40C]d mmmm yyyy", true}, {"\"Date: \"0", false}, {"m/d", true}, {"h:mm", false}, {"h:mm AM/PM", false},
        {"0_)", false}, {"* #,##0", false}, {"\\d0", false}, {"yyyy-mm-dd hh:mm", true}};
    for (const auto& [code, date] : formats) EXPECT_EQ(FormatEstDate(QString::fromUtf8(code)), date) << code;

    struct Plage {
        const char* Texte;
        bool Lue;
        int L1, C1, L2, C2;
    };
    // A range needs a cell reference at both corners, so whole columns, whole rows and a single
    // cell are refused and the four results are 0. An exclamation mark inside a quoted sheet name
    // does not end the name, and of several ranges the first is used.
    const Plage plages[] = {{"Feuil1!$A$1:$F$40", true, 1, 1, 40, 6}, {"'Mon!Feuil'!B2:C3,X!A1:A2", true, 2, 2, 3, 3},
                            {"Feuil1!$A:$F", false, 0, 0, 0, 0},     {"Feuil1!$1:$3", false, 0, 0, 0, 0},
                            {"Feuil1!$A$1", false, 0, 0, 0, 0},      {"", false, 0, 0, 0, 0}};
    for (const Plage& p : plages) {
        int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
        EXPECT_EQ(LirePlage(QString::fromUtf8(p.Texte), l1, c1, l2, c2), p.Lue) << p.Texte;
        EXPECT_EQ((QList<int>{l1, c1, l2, c2}), (QList<int>{p.L1, p.C1, p.L2, p.C2})) << p.Texte;
    }
    // The result is the last title row, or 0 when there is no row range. A lone "$4" is no range
    // and gives 0 as well.
    const std::pair<const char*, int> titres[] = {{"Feuil1!$1:$3", 3}, {"Feuil1!$A:$B", 0}, {"Feuil1!$A:$A,Feuil1!$1:$2", 2}, {"$4", 0}, {"", 0}};
    for (const auto& [texte, ligne] : titres) EXPECT_EQ(DerniereLigneDesTitres(QString::fromLatin1(texte)), ligne) << texte;

    // Whole numbers are written without grouping or exponent, even 1e15; numbers with a fraction
    // get two decimals, a comma and grouped thousands.
    const std::pair<double, const char*> nombres[] = {{1234.5, "1 234,50"}, {0.5, "0,50"}, {1234, "1234"}, {-3, "-3"}, {0, "0"}, {1e15, "1000000000000000"}};
    for (const auto& [valeur, texte] : nombres) EXPECT_EQ(TexteDuNombre(valeur), QString::fromLatin1(texte)) << valeur;
}

// Each damaged or unsuitable file must raise EkLecture with a message that fits its own cause.
TEST(LectureXlsx, Refus) {
    const QString dossier = NouveauDossier();
    const QString sansClasseur = dossier + QStringLiteral("/sans.xlsx");
    // A valid ZIP archive without a workbook part, which has to be told apart from a file that is
    // no archive at all.
    EcrireZip(sansClasseur, {{QStringLiteral("xl/styles.xml"), kStyles}});
    const QString protege = dossier + QStringLiteral("/protégé.xlsx");
    // 4096 bytes that do not begin like a ZIP archive, under an .xlsx name.
    EcrireOctets(protege, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4088, '\0'));
    // The row element is left open, so the closing sheetData tag does not match.
    const QString abime = Classeur(QStringLiteral("abîmé.xlsx"), {"<sheetData><row></sheetData>"});
    QByteArray profond;
    for (int i = 0; i < 600; ++i) profond += "<a>";
    const QString tropProfond = Classeur(QStringLiteral("profond.xlsx"), {profond});
    const QString vide = Classeur(QStringLiteral("vide.xlsx"), {});
    const QString tronque = dossier + QStringLiteral("/tronqué.xlsx");
    // A ZIP archive keeps its directory at the end, so the first 200 bytes alone cannot be opened
    // as one even though they begin correctly.
    EcrireOctets(tronque, LireOctets(abime).left(200));

    struct Cas {
        QString Fichier;
        QString Message;
        // When set, just the start of the message is compared, because the XML messages end with a
        // line number and the parser's own details.
        bool Prefixe = false;
    };
    // The first case shows that the extension is judged before the file is looked for, since
    // notes.ods does not exist either. The absent .xls shows in turn that existence is checked
    // before a conversion is attempted.
    const Cas cas[] = {
        {dossier + QStringLiteral("/notes.ods"), QStringLiteral("Le fichier notes.ods n'est ni un classeur Excel ni un CSV.")},
        {dossier + QStringLiteral("/absent.xlsx"), QStringLiteral("Le fichier ") + dossier + QStringLiteral("/absent.xlsx est introuvable.")},
        {dossier + QStringLiteral("/absent.xls"), QStringLiteral("Le fichier ") + dossier + QStringLiteral("/absent.xls est introuvable.")},
        {protege, QStringLiteral("Le fichier protégé.xlsx n'est pas un classeur Excel lisible (ce n'est pas une archive ZIP).")},
        {tronque, QStringLiteral("Le fichier tronqué.xlsx n'est pas un classeur Excel lisible (ce n'est pas une archive ZIP).")},
        {sansClasseur, QStringLiteral("Le fichier sans.xlsx n'est pas un classeur Excel lisible.")},
        {abime, QStringLiteral("Le classeur est abîmé (xl/worksheets/sheet1.xml) : XML illisible, ligne "), true},
        {tropProfond, QStringLiteral("Le classeur est abîmé (xl/worksheets/sheet1.xml) : XML illisible, ligne "), true},
        {vide, QStringLiteral("Le classeur vide.xlsx n'a aucune feuille.")},
    };
    for (const Cas& c : cas) {
        const QString message = ErreurLevee<EkLecture>([&] { LireTableur(c.Fichier); });
        if (c.Prefixe) {
            EXPECT_TRUE(message.startsWith(c.Message)) << message.toStdString();
        } else {
            EXPECT_EQ(message, c.Message) << c.Fichier.toStdString();
        }
    }
}

TEST(LectureXlsx, MembreQuiGonfleAuDelaDeLaLimite) {
    // 4 MB of one repeated row deflate to a few kilobytes.
    QByteArray corps = "<sheetData>";
    // Counts the rows for the final check. A row takes 26 bytes, so the loop stops at 161319 rows.
    int lignes = 0;
    for (; corps.size() < 4 * 1024 * 1024; ++lignes) corps += "<row><c><v>1</v></c></row>";
    corps += "</sheetData>";
    const QString fichier = Classeur(QStringLiteral("bombe.xlsx"), {corps});
    // The file on disk is far below the limits set next, so a refusal can come from the inflated
    // size alone.
    ASSERT_LT(QFileInfo(fichier).size(), 40 * 1024);
    // The first limit applies to one member and the second to the whole package; 0 restores the
    // default. Both are static, so they are put back right after the read, before anything is
    // compared, or later tests would inherit them.
    TkArchiveZip::PoserLimites(1024 * 1024, 0);
    const QString message = ErreurLevee<EkLecture>([&] { LireTableur(fichier); });
    TkArchiveZip::PoserLimites(0, 0);
    EXPECT_EQ(message, QStringLiteral("Le classeur est abîmé (xl/worksheets/sheet1.xml) : membre trop volumineux"));
    // The whole package counts as well.
    TkArchiveZip::PoserLimites(0, 3 * 1024 * 1024);
    const QString paquet = ErreurLevee<EkLecture>([&] { LireTableur(fichier); });
    TkArchiveZip::PoserLimites(0, 0);
    EXPECT_EQ(paquet, message);
    // With the default limits the same file is read in full, one cell for each row, which shows
    // that the content itself was acceptable.
    EXPECT_EQ(LireTableur(fichier)->Feuilles[0]->NbCellules(), lignes);
}

TEST(LectureDocument, LitLesClasseurs) {
    for (const QString& nom : {QStringLiteral("Facture.XLSX"), QStringLiteral("macro.xlsm")}) {
        const QString fichier = Classeur(nom, {"<sheetData><row r=\"1\"><c r=\"B1\"><v>1234.5</v></c></row></sheetData>"});
        const Sortie s = LireDocument(fichier);
        EXPECT_EQ(s.Code, 0) << s.Erreur.toStdString();
        // A printed cell line holds the reference, the kind, the raw value with a point and the
        // display text with a comma, separated by tabs. A macro workbook is reported as XLSX too.
        EXPECT_TRUE(s.Texte.startsWith(QStringLiteral("format\tXLSX\nfeuille 1\tFeuil1\nB1\tnombre\t1234.5\t1 234,50\n"))) << s.Texte.toStdString();
    }
}

// The conversion of legacy workbooks, with the office suite itself when it is installed.
class ConversionXls : public ConversionOffice {};

// Runs a real conversion, so it is skipped where soffice cannot be found.
TEST_F(ConversionXls, AvecLaSuiteBureautique) {
    if (!ProgrammeDisponible(QStringLiteral("soffice"))) GTEST_SKIP() << "soffice absent";
    // A loaded machine may take minutes to start the suite.
    TkConversionOffice::PoserDelai(500);
    // The leading dash checks that the file name is not taken for an option on the converter's
    // command line.
    const QString fichier = NouveauDossier() + QStringLiteral("/-facture.xls");
    ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("lecture/facture.xls")), fichier));
    const auto document = LireTableur(fichier);
    // The document describes the file that was asked for, not the converted workbook it was
    // actually read from.
    EXPECT_EQ(document->Format, QStringLiteral("XLS"));
    EXPECT_EQ(document->Fichier, fichier);
    const TkFeuille& f = *document->Feuilles[0];
    EXPECT_EQ(f.Texte(2, 1), QStringLiteral("Total HT"));
    EXPECT_EQ(f.Texte(1, 2), QStringLiteral("FA-2025-001"));
    // The converted workbook's numbers stay numbers under the suite's general format.
    const TkCellule totalHt = f.Cellule(2, 2);
    EXPECT_TRUE(totalHt.EstNombre && !totalHt.EstDate) << totalHt.Texte.toStdString();
    EXPECT_DOUBLE_EQ(totalHt.Nombre, 1234.5);
    // The temporary folder of the conversion must be gone once the document has been read.
    EXPECT_TRUE(DossiersDeConversion().isEmpty());

}

TEST_F(ConversionXls, SansLaSuiteBureautique) {
    // A path where nothing exists stands for a machine without the suite, whether or not it is
    // installed here. The message must then tell the user what to do.
    TkConversionOffice::PoserProgramme(NouveauDossier() + QStringLiteral("/soffice-absent"));
    const QString fichier = NouveauDossier() + QStringLiteral("/vieux.xls");
    EcrireOctets(fichier, "x");
    EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireTableur(fichier); }),
              QStringLiteral("Ce classeur est au vieux format .xls, et LibreOffice n'est pas installé pour le lire : installez "
                             "LibreOffice, ou enregistrez le classeur en .xlsx (Fichier, Enregistrer sous, Classeur Excel)."));
}

TEST_F(ConversionXls, DelaiDepasseTermineTouteLaConversion) {
    // A converter that never ends and has a child of its own.
    const QString dossier = NouveauDossier();
    const QString programme = dossier + QStringLiteral("/soffice-lent");
    const QString pids = dossier + QStringLiteral("/pids");
    // The script starts a child in the background, writes its own process number ($$) and the
    // child's ($!) to a file, then waits for the child. Both numbers are needed to check that the
    // whole process tree ends and not just the script.
    EcrireOctets(programme, "#!/bin/sh\nsleep 300 &\necho $$ $! > '" + pids.toLocal8Bit() + "'\nwait\n");
    // Without the execute permission the script could not start, and another error would replace
    // the timeout.
    ASSERT_TRUE(QFile::setPermissions(programme, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TkConversionOffice::PoserProgramme(programme);
    // The delay is in seconds, as the expected message shows.
    TkConversionOffice::PoserDelai(1);
    const QString fichier = dossier + QStringLiteral("/lent.xls");
    EcrireOctets(fichier, "x");
    EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireTableur(fichier); }), QStringLiteral("La conversion de lent.xls par LibreOffice n'a pas abouti en 1 secondes."));
    const QList<QByteArray> lances = LireOctets(pids).trimmed().split(' ');
    ASSERT_EQ(lances.size(), 2);
    for (const QByteArray& pid : lances) {
        bool termine = false;
        // Polls for up to 600 × 100 ms, one minute per process, as the end may take a moment to
        // show. Even with both waits the sleep of 300 seconds cannot run out by itself, so seeing
        // the processes gone means they were stopped.
        for (int i = 0; i < 600 && !termine; ++i) {
            termine = ProcessusTermine(pid.toLongLong());
            if (!termine) QThread::msleep(100);
        }
        EXPECT_TRUE(termine) << pid.toStdString();
    }
}

TEST_F(ConversionXls, RienEcritApresUneSortieNormale) {
    const QString dossier = NouveauDossier();
    const QString programme = dossier + QStringLiteral("/soffice-muet");
    // The arguments arrive one by one, the file last and absolute.
    EcrireOctets(programme, "#!/bin/sh\nfor a in \"$@\"; do last=\"$a\"; done\necho \"Error: source file could not be loaded\"\n"
                            "echo \"$last\" > '" + dossier.toLocal8Bit() + "/dernier'\n");
    ASSERT_TRUE(QFile::setPermissions(programme, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TkConversionOffice::PoserProgramme(programme);
    const QString fichier = dossier + QStringLiteral("/-o.xls");
    EcrireOctets(fichier, "x");
    // From the current folder the relative name points to nothing, so the file is reported absent
    // before any conversion.
    EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireTableur(QStringLiteral("-o.xls")); }), QStringLiteral("Le fichier -o.xls est introuvable."));
    const QString ici = QDir::currentPath();
    // The current folder belongs to the whole process; it is restored before the checks so that
    // later relative paths are not affected.
    QDir::setCurrent(dossier);
    const QString message = ErreurLevee<EkLecture>([&] { LireTableur(QStringLiteral("-o.xls")); });
    QDir::setCurrent(ici);
    // What the converter printed is added to the message, since the exit code gives no reason.
    EXPECT_EQ(message, QStringLiteral("LibreOffice n'a pas ouvert -o.xls (protégé par un mot de passe, ou abîmé) : Error: source file could not be loaded"));
    // The relative name was made absolute before the call, so the argument starts with a folder
    // and "-o.xls" cannot be read as an option.
    EXPECT_EQ(LireOctets(dossier + QStringLiteral("/dernier")).trimmed(), fichier.toLocal8Bit());
}

namespace {
// An XML parser turns a bare carriage return into a line feed, so it is written as a character
// reference to come back unchanged. The other special characters are covered by the HTML escaping.
QByteArray EnXml(const QString& ATexte) {
    QString t = ATexte.toHtmlEscaped();
    t.replace(u'\r', QStringLiteral("&#13;"));
    return t.toUtf8();
}

// A sheet of the read-document model written as a workbook's sheet body:
// texts inline, numbers as values, dates as day numbers in the date style
// (style 1 of kStyles), hidden columns and merged areas.
QByteArray CorpsDeLaFeuille(const TkFeuille& AFeuille) {
    QByteArray corps;
    if (!AFeuille.ColonnesCachees().isEmpty()) {
        corps += "<cols>";
        for (const int c : AFeuille.ColonnesCachees())
            corps += "<col min=\"" + QByteArray::number(c) + "\" max=\"" + QByteArray::number(c) + "\" hidden=\"1\"/>";
        corps += "</cols>";
    }
    corps += "<sheetData>";
    for (const int l : AFeuille.LignesPlacees()) {
        corps += "<row r=\"" + QByteArray::number(l) + "\">";
        for (const int c : AFeuille.ColonnesPlacees(l)) {
            const TkCellule cellule = AFeuille.Cellule(l, c);
            const QByteArray ref = RefA1(l, c).toLatin1();
            // A date goes out as whole days, so a time of day would be lost. Numbers use 15
            // significant digits, which writes 0.1 as 0.1 and not as 0.10000000000000001.
            if (cellule.EstDate)
                corps += "<c r=\"" + ref + "\" s=\"1\"><v>" + QByteArray::number(cellule.Date.Jours()) + "</v></c>";
            else if (cellule.EstNombre)
                corps += "<c r=\"" + ref + "\"><v>" + QByteArray::number(cellule.Nombre, 'g', 15) + "</v></c>";
            else
                corps += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + EnXml(cellule.Texte) +
                         "</t></is></c>";
        }
        corps += "</row>";
    }
    corps += "</sheetData>";
    if (!AFeuille.Fusions.isEmpty()) {
        corps += "<mergeCells>";
        for (const TkPlage& p : AFeuille.Fusions)
            corps += "<mergeCell ref=\"" + RefA1(p.Haut, p.Gauche).toLatin1() + ':' + RefA1(p.Bas, p.Droite).toLatin1() + "\"/>";
        corps += "</mergeCells>";
    }
    return corps;
}
}  // namespace

// The builder's invoice of the guessing tests, written as a workbook and
// guessed by the inspection program, gives what the guessing finds in the
// sheet itself.
TEST(LectureDocument, DevinerUneFactureReelle) {
    TkDocumentLu attendu;
    TkFeuille& feuille = attendu.AjouterFeuille(QStringLiteral("Facture"));
    feuilles::RemplirFactureTravaux(feuille);
    const TkLecture l = DevinerFeuille(attendu, 0);
    // These two checks make sure that the reference reading found something; otherwise two empty
    // readings would agree and the comparison would prove nothing.
    ASSERT_EQ(l.Numero, QStringLiteral("F-2024-017"));
    ASSERT_FALSE(l.Lignes.isEmpty());

    const QString xlsx = NouveauDossier() + QStringLiteral("/travaux.xlsx");
    // The styles must go with the sheet: without them the s="1" cells would come back as plain
    // numbers and the dates would be missed.
    EcrireClasseur(xlsx, {CorpsDeLaFeuille(feuille)}, {{QStringLiteral("xl/styles.xml"), kStyles}});
    const Sortie s = LireDocument(QStringList{QStringLiteral("--deviner"), xlsx});
    ASSERT_EQ(s.Code, 0) << s.Erreur.toStdString();
    const auto json = nlohmann::ordered_json::parse(s.Texte.toStdString());
    ASSERT_EQ(json.size(), 1u);
    // The parsed value is const, and indexing a const JSON object with an absent key is not
    // allowed, so the keys used below must be present in the program's output.
    const auto& j = json[0];
    EXPECT_EQ(j["Numero"], l.Numero.toStdString());
    EXPECT_EQ(j["DateFacture"], l.DateFacture.EnTexteIso().toStdString());
    EXPECT_EQ(j["DateEcheance"], l.DateEcheance.EnTexteIso().toStdString());
    EXPECT_EQ(j["Client"], l.Client.toStdString());
    EXPECT_EQ(j["Objet"], l.Objet.toStdString());
    EXPECT_EQ(j["TypeCode"], l.TypeCode.toStdString());
    EXPECT_DOUBLE_EQ(j["TotalHt"].get<double>(), l.TotalHt);
    EXPECT_DOUBLE_EQ(j["TotalTtc"].get<double>(), l.TotalTtc);
    EXPECT_DOUBLE_EQ(j["DejaPaye"].get<double>(), l.DejaPaye);
    EXPECT_EQ(j["Colonnes"]["LigneEnTete"], l.Colonnes.LigneEnTete);
    EXPECT_EQ(j["Colonnes"]["PremiereLigneEnTete"], l.Colonnes.PremiereLigneEnTete);
    EXPECT_EQ(j["Colonnes"]["PrixUnitaire"], l.Colonnes.PrixUnitaire);
    EXPECT_EQ(j["Colonnes"]["Montant"], l.Colonnes.Montant);
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(j["Lignes"].size(), size_t(l.Lignes.size()));
    for (qsizetype i = 0; i < l.Lignes.size(); ++i) {
        EXPECT_EQ(j["Lignes"][i]["Designation"], l.Lignes[i].Designation.toStdString()) << i;
        EXPECT_DOUBLE_EQ(j["Lignes"][i]["Montant"].get<double>(), l.Lignes[i].Montant) << i;
        EXPECT_DOUBLE_EQ(j["Lignes"][i]["TauxTva"].get<double>(), l.Lignes[i].TauxTva) << i;
    }
    // For the VAT entries and the remarks the counts alone are compared, not their content.
    ASSERT_EQ(j["Tva"].size(), size_t(l.Tva.size()));
    EXPECT_EQ(j["Remarques"].size(), size_t(l.Remarques.size()));
}

// The guessed readings printed from outside, for delimited text and a workbook.
TEST(LectureDocument, Deviner) {
    const QString dossier = NouveauDossier();
    const QString csv = dossier + QStringLiteral("/ventes.csv");
    // The rows of F1 are not next to each other, which checks that rows are grouped by invoice
    // number and not by neighbourhood. The decimal comma in 10,50 also has to live alongside the
    // semicolon separator.
    EcrireOctets(csv, "N° facture;Date;Client;Désignation;Montant\n"
                      "F1;05/01/2024;Dupont;Pose;10,50\n"
                      "F2;06/01/2024;Martin;Dépose;20\n"
                      "F1;07/01/2024;Dupont;Reprise;30\n");
    Sortie s = LireDocument(QStringList{QStringLiteral("--deviner"), csv});
    ASSERT_EQ(s.Code, 0) << s.Erreur.toStdString();
    auto json = nlohmann::ordered_json::parse(s.Texte.toStdString());
    // Three rows give two invoices, in the order in which their numbers first appear.
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["Numero"], "F1");
    // The source is the first row that carries the number: row 1 holds the headings, so F1 comes
    // from A2.
    EXPECT_EQ(json[0]["SourceNumero"], "A2");
    EXPECT_EQ(json[0]["DateFacture"], "2024-01-05");
    EXPECT_EQ(json[0]["Client"], "Dupont");
    ASSERT_EQ(json[0]["Lignes"].size(), 2u);
    EXPECT_EQ(json[0]["Lignes"][1]["Designation"], "Reprise");
    EXPECT_DOUBLE_EQ(json[0]["Lignes"][0]["Montant"].get<double>(), 10.5);
    EXPECT_EQ(json[1]["Numero"], "F2");
    EXPECT_EQ(json[1]["Remarques"].size(), 0u);
    // A list of this kind has no total cell, and an empty source says so.
    EXPECT_EQ(json[0]["SourceTotalHt"], "");

    // A small invoice laid out as a page: the number sits inside a title, the table starts on row
    // 3, and an empty row separates the single line from its total. The figures agree, 2 × 50 =
    // 100.
    const QString xlsx = Classeur(QStringLiteral("facture.xlsx"), {
        "<sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Facture n° F-2024-009</t></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>Désignation</t></is></c>"
        "<c r=\"B3\" t=\"inlineStr\"><is><t>Qté</t></is></c><c r=\"C3\" t=\"inlineStr\"><is><t>PU</t></is></c>"
        "<c r=\"D3\" t=\"inlineStr\"><is><t>Montant</t></is></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>Pose</t></is></c><c r=\"B4\"><v>2</v></c>"
        "<c r=\"C4\"><v>50</v></c><c r=\"D4\"><v>100</v></c></row>"
        "<row r=\"6\"><c r=\"C6\" t=\"inlineStr\"><is><t>Total HT</t></is></c><c r=\"D6\"><v>100</v></c></row>"
        "</sheetData>"});
    s = LireDocument(QStringList{QStringLiteral("--deviner"), xlsx});
    ASSERT_EQ(s.Code, 0) << s.Erreur.toStdString();
    json = nlohmann::ordered_json::parse(s.Texte.toStdString());
    ASSERT_EQ(json.size(), 1u);
    // Sheets are numbered from 0 in the output, whereas columns count from 1, so Montant in column
    // D is 4.
    EXPECT_EQ(json[0]["Feuille"], 0);
    EXPECT_EQ(json[0]["Numero"], "F-2024-009");
    EXPECT_EQ(json[0]["SourceTotalHt"], "D6");
    EXPECT_EQ(json[0]["Colonnes"]["Montant"], 4);
    ASSERT_EQ(json[0]["Lignes"].size(), 1u);
    EXPECT_EQ(json[0]["Lignes"][0]["Designation"], "Pose");
    EXPECT_EQ(json[0]["Signature"].get<std::string>().size(), 32u);

    s = LireDocument(QStringList{QStringLiteral("--help")});
    EXPECT_EQ(s.Code, 0);
    EXPECT_TRUE(s.Texte.contains(QStringLiteral("--deviner")));
}
