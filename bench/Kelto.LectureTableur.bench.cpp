// Reading a workbook of 10,000 rows and 12 columns, then one of 50,000 rows,
// into a read document, against the conversion of the same file to CSV by
// xlsx2csv in the same run. The two do different work (ours recognises
// numbers, dates and styles; the peer writes text); the ratios ours /
// xlsx2csv are printed, the second beside its goal. Then the peak resident
// memory of the inspection program reading a workbook of 100,000 rows and one
// of 2,000,000 cells (the document's limit), against openpyxl loading the
// same workbook whole, each as a process measured by /usr/bin/time -v.

#include <QDir>
#include <QMap>
#include <QPair>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <zip.h>

#include "Kelto.LectureTableur.h"
#include "PaquetZip.h"
#include "PicMemoire.h"
#include "RapportTemps.h"

namespace {
// A workbook of ALignes rows and AColonnes columns, written once: text, amounts, dates and shared strings.
QString Classeur(int ALignes = 10000, int AColonnes = 12) {
    // Paths already built, keyed by rows and columns. The static map outlives the calls, so the
    // benchmark loops can ask for the workbook at each iteration: once a size is built, a call
    // costs a map lookup.
    static QMap<QPair<int, int>, QString> faits;
    if (const auto it = faits.constFind({ALignes, AColonnes}); it != faits.cend()) return *it;
    const QString chemin = [&] {
        // Both dimensions go into the name, so that 100000x12 and 100000x20 stay two files.
        const QString c = DossierBanc().filePath(QStringLiteral("classeur-%1x%2.xlsx").arg(ALignes).arg(AColonnes));
        const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
        // The r:id must equal the Id of the relation below, whose Target is relative to xl/:
        // together they lead to xl/worksheets/sheet1.xml.
        const QByteArray classeur = "<workbook " + ns + "><sheets><sheet name=\"Ventes\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
        const QByteArray relations = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                     "<Relationship Id=\"rId1\" "
                                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
        // Two shared strings, so 0 and 1 are the only indexes a cell of type "s" may hold.
        const QByteArray partages = "<sst " + ns + "><si><t>Prestation de conseil</t></si><si><t>Client Dupont</t></si></sst>";
        // A cell's s attribute is an index into cellXfs. Without it a cell takes entry 0, the
        // general format; s="1" takes the second entry, whose built-in format 14 is a date. Only
        // this style tells the date columns from plain numbers.
        const QByteArray styles = "<styleSheet " + ns + "><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
        // The package's content types and root relation, which the peer needs to find the workbook.
        const QByteArray types =
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
            "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
            "</Types>";
        const QByteArray racine = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                  "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
        QByteArray feuille = "<worksheet " + ns + "><sheetData>";
        for (int l = 1; l <= ALignes; ++l) {
            const QByteArray r = QByteArray::number(l);
            feuille += "<row r=\"" + r + "\">";
            for (int c = 0; c < AColonnes; ++c) {
                // One letter names the column, so AColonnes must not exceed 26: 12 columns end at
                // L and 20 at T, but a 27th would give "[" instead of AA.
                const QByteArray ref = QByteArray(1, char('A' + c)) + r;
                if (c % 4 == 0) feuille += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(c / 4 % 2) + "</v></c>";
                else if (c % 4 == 1) feuille += "<c r=\"" + ref + "\" s=\"1\"><v>" + QByteArray::number(45000 + l % 365) + "</v></c>";
                else if (c % 4 == 2) feuille += "<c r=\"" + ref + "\"><v>" + QByteArray::number(l * 1.25 + c, 'f', 2) + "</v></c>";
                else feuille += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>FA-" + r + "</t></is></c>";
            }
            feuille += "</row>";
        }
        feuille += "</sheetData></worksheet>";
        int erreur = 0;
        // Truncation replaces a file of the same name, so no member of an older archive remains.
        zip_t* a = zip_open(QFile::encodeName(c).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
        if (!a) std::abort();
        // Member names must match the part names declared in the content types and the targets of
        // the relations, or a reader following them finds nothing.
        AjouterMembre(a, "[Content_Types].xml", types);
        AjouterMembre(a, "_rels/.rels", racine);
        AjouterMembre(a, "xl/workbook.xml", classeur);
        AjouterMembre(a, "xl/_rels/workbook.xml.rels", relations);
        AjouterMembre(a, "xl/sharedStrings.xml", partages);
        AjouterMembre(a, "xl/styles.xml", styles);
        AjouterMembre(a, "xl/worksheets/sheet1.xml", feuille);
        // libzip writes the archive when it closes it, so a full disk shows here. The byte arrays
        // above remain in scope until then.
        if (zip_close(a) != 0) std::abort();
        return c;
    }();
    // Reached only once the archive is closed without error: the map holds no path of a failed
    // build.
    faits.insert({ALignes, AColonnes}, chemin);
    return chemin;
}

// The document is released at the end of each iteration, so its destruction is part of the
// measured time.
void Ledra(benchmark::State& AEtat) {
    for (auto _ : AEtat) {
        const auto document = LireXlsx(Classeur());
        // 10,000 x 12 = 120,000: a read that dropped cells would look fast, so its run is marked
        // as failed.
        if (document->NbCellules() != 120000) AEtat.SkipWithError("cellules manquantes");
    }
}
// Wall-clock time, as for the peer: the peer works in a child process, whose processor time the
// benchmark's own thread would not show.
BENCHMARK(Ledra)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration starts a new process, so the interpreter's start and the writing of the CSV count
// in the peer's time.
void Xlsx2csv(benchmark::State& AEtat) {
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("xlsx2csv"));
    if (programme.isEmpty()) {
        AEtat.SkipWithError("xlsx2csv absent");
        return;
    }
    const QString sortie = DossierBanc().filePath(QStringLiteral("grand.csv"));
    for (auto _ : AEtat) {
        QProcess p;
        p.start(programme, {Classeur(), sortie});
        // Ten minutes at most, in place of Qt's default of 30 seconds. The wait also returns false
        // when the program could not start.
        if (!p.waitForFinished(600000) || p.exitCode() != 0) AEtat.SkipWithError("xlsx2csv a échoué");
    }
}
BENCHMARK(Xlsx2csv)->Unit(benchmark::kMillisecond)->UseRealTime();

void Ledra50000(benchmark::State& AEtat) {
    for (auto _ : AEtat) {
        const auto document = LireXlsx(Classeur(50000));
        if (document->NbCellules() != 600000) AEtat.SkipWithError("cellules manquantes");
    }
}
// Three iterations, fixed here and for the peer, so that both times are averages over the same
// number of reads.
BENCHMARK(Ledra50000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void Xlsx2csv50000(benchmark::State& AEtat) {
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("xlsx2csv"));
    if (programme.isEmpty()) {
        AEtat.SkipWithError("xlsx2csv absent");
        return;
    }
    const QString sortie = DossierBanc().filePath(QStringLiteral("grand50000.csv"));
    for (auto _ : AEtat) {
        QProcess p;
        p.start(programme, {Classeur(50000), sortie});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) AEtat.SkipWithError("xlsx2csv a échoué");
    }
}
BENCHMARK(Xlsx2csv50000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Peak memory of the whole process reading the workbook, ours against openpyxl (Debian's python3-openpyxl).
void ComparerPics(const char* ALibelle, const QString& AClasseur) {
    const double ledra = PicMemoireMo(QStringLiteral(LEDRA_LIRE_DOCUMENT), {AClasseur});
    // The path is passed as an argument, not pasted into the script, so quotes or spaces in it
    // cannot break the Python code.
    const double openpyxl = PicMemoireMo(QStringLiteral("/usr/bin/python3"),
                                         {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl; openpyxl.load_workbook(sys.argv[1])"), AClasseur});
    ImprimerPics(ALibelle, ledra, "openpyxl", openpyxl, "<= 3");
}

class TkRapportRatio : public TkRapportTemps {
    void Resumer() override {
        // The last two arguments are names of benchmark functions above, ours first: renaming a
        // function means changing it here too.
        Ratio("classeur 10 000 x 12 : temps Ledra / xlsx2csv", "Ledra", "Xlsx2csv");
        Ratio("classeur 50 000 x 12 : temps Ledra / xlsx2csv (objectif <= 1,5)", "Ledra50000", "Xlsx2csv50000");
        ComparerPics("pic mémoire, classeur 100 000 x 12", Classeur(100000));
        // The 20 columns remain within the single-letter references that Classeur can write.
        ComparerPics("pic mémoire, classeur de 2 000 000 cellules (100 000 x 20)", Classeur(100000, 20));
    }
};
}  // namespace

int main(int argc, char** argv) {
    TkRapportRatio rapport;
    return ExecuterBancs(argc, argv, rapport);
}
