// The text layer of PDF files read by our page reader and, in the same run,
// by pdftotext -bbox (which also reads the font programs): the text-PDF
// fixtures and a generated file of 300 pages. One process per file on both
// sides (ours through the inspection program), and ours also in-process.
// Then the same files laid out into rows and columns, by the inspection
// program from the text layer and by pdftotext -layout, one process per file.
// The ratios are printed at the end. Then hostile files read with the real
// bounds (no peer): a form drawing a hundred times the next over five levels,
// and a page tree with two kids at each of 30 levels.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "Kelto.LecturePdf.h"
#include "RapportTemps.h"

namespace {
// qCompress puts a four-byte length in front of the zlib stream. FlateDecode expects the bare zlib
// data, so mid(4) drops that prefix. Length counts the compressed bytes alone, not the line break
// before endstream.
QByteArray Flux(const QByteArray& ADonnees) {
    const QByteArray z = qCompress(ADonnees, 6).mid(4);
    return "<</Filter/FlateDecode/Length " + QByteArray::number(z.size()) + ">>\nstream\n" + z + "\nendstream";
}

// 300 pages of 45 lines in Helvetica, as a simple writer makes them.
QByteArray TroisCentsPages() {
    // Objects are numbered by their place in the list: index i is written as object i + 1. The
    // empty second slot keeps number 2 for the page tree, whose Kids are known only after the
    // loop, and the font is object 3.
    QList<QByteArray> objets = {"<</Type/Catalog/Pages 2 0 R>>", {}, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>"};
    QByteArray enfants;
    for (int p = 0; p < 300; ++p) {
        // TL sets a line step of 14 and T* moves down by it, so the 45 lines run from y = 800 to
        // 800 - 44 * 14 = 184, inside the page height of 842.
        QByteArray contenu = "BT /F1 10 Tf 14 TL 50 800 Td\n";
        // Byte 0x80 is the euro sign in WinAnsiEncoding, which the font object declares.
        for (int l = 0; l < 45; ++l)
            contenu += "(Ligne " + QByteArray::number(l + 1) + " de la page " + QByteArray::number(p + 1) +
                       " : prestation de conseil, 2 jours, 450,00 \x80 HT) Tj T*\n";
        contenu += "ET";
        // The number this page gets once appended, its content stream taking the next one: the
        // first page is object 4 with content 5, the second 6 with content 7. The two appends must
        // stay together and in this order, or Contents points at the wrong object.
        const int page = int(objets.size()) + 1;
        objets.append("<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<</Font<</F1 3 0 R>>>>/Contents " +
                      QByteArray::number(page + 1) + " 0 R>>");
        objets.append(Flux(contenu));
        enfants += QByteArray::number(page) + " 0 R ";
    }
    objets[1] = "<</Type/Pages/Count 300/Kids[" + enfants + "]>>";
    QByteArray r = "%PDF-1.4\n";
    for (qsizetype i = 0; i < objets.size(); ++i) r += QByteArray::number(i + 1) + " 0 obj\n" + objets[i] + "\nendobj\n";
    // No cross-reference table is written, so a reader has to find the objects by scanning the
    // file.
    return r + "trailer\n<</Root 1 0 R>>\n%%EOF\n";
}

// The order of Chemins matters: the start-up benchmarks take first(), the 300-page ones take
// last(). The generated file lives in Dossier, which deletes its directory on destruction, so this
// object must outlive each use of the paths.
struct TkFichiers {
    QTemporaryDir Dossier;
    QStringList Chemins;
    qint64 Pages = 0;

    TkFichiers() {
        const QString fixtures = QStringLiteral(LEDRA_SOURCE_DIR "/tests/fixtures/lecture-pdf-texte/");
        Chemins = {fixtures + QStringLiteral("writer-facture.pdf"), fixtures + QStringLiteral("reportlab-standard.pdf")};
        const QString genere = Dossier.filePath(QStringLiteral("300-pages.pdf"));
        QFile f(genere);
        if (f.open(QIODevice::WriteOnly)) f.write(TroisCentsPages());
        // Closing flushes the buffered bytes, so the page count below and the child processes find
        // the complete file.
        f.close();
        Chemins.append(genere);
        for (const QString& c : Chemins) {
            QFile e(c);
            if (e.open(QIODevice::ReadOnly)) Pages += qint64(LirePagesPdf(e.readAll()).size());
        }
    }
};

// Built on the first call and kept until the program exits, so the big file is generated once and
// shared by the benchmarks.
TkFichiers& Fichiers() {
    static TkFichiers f;
    return f;
}

// Starts one process per file, one after the other, so a pass over three files includes three
// start-ups. A failed start, a wait beyond two minutes or a non-zero exit code marks the benchmark
// as failed.
void Lancer(benchmark::State& AEtat, const QString& AProgramme, const QStringList& AAvant, const QStringList& AFichiers) {
    for (auto _ : AEtat)
        for (const QString& c : AFichiers) {
            QProcess p;
            // Output goes to the null device, so neither side is timed on a pipe being drained by
            // this process.
            p.setStandardOutputFile(QProcess::nullDevice());
            // Without the final "-", pdftotext would write a text file beside the PDF instead of
            // printing to standard output.
            p.start(AProgramme, AAvant + QStringList{c} + (AProgramme == u"pdftotext" ? QStringList{QStringLiteral("-")} : QStringList{}));
            if (!p.waitForFinished(120'000) || p.exitCode() != 0) AEtat.SkipWithError("le programme a échoué");
        }
}

void Lancer(benchmark::State& AEtat, const QString& AProgramme, const QStringList& AAvant) {
    // The file list is evaluated before the timed loop of the other overload starts, so generating
    // the PDF is not measured here.
    Lancer(AEtat, AProgramme, AAvant, Fichiers().Chemins);
    AEtat.counters["pages"] = double(Fichiers().Pages);
}

// Files are read from disk again in each pass, as the child processes must do, which leaves
// process start-up and printing as the main difference. The sum of runs gives the result a use, so
// the compiler cannot drop the work.
void Texte_EnProcessus(benchmark::State& AEtat) {
    qint64 runs = 0;
    for (auto _ : AEtat)
        for (const QString& c : Fichiers().Chemins) {
            QFile f(c);
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (const TkPagePdf& p : LirePagesPdf(f.readAll())) runs += qint64(p.Textes.size());
        }
    benchmark::DoNotOptimize(runs);
    AEtat.counters["pages"] = double(Fichiers().Pages);
}

void Texte_Processus(benchmark::State& AEtat) { Lancer(AEtat, QStringLiteral(LEDRA_LIRE_DOCUMENT), {QStringLiteral("--texte-pdf")}); }
void Texte_Pdftotext(benchmark::State& AEtat) { Lancer(AEtat, QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}); }
void Disposition_Processus(benchmark::State& AEtat) {
    Lancer(AEtat, QStringLiteral(LEDRA_LIRE_DOCUMENT), {QStringLiteral("--disposer")});
}
void Disposition_Pdftotext(benchmark::State& AEtat) { Lancer(AEtat, QStringLiteral("pdftotext"), {QStringLiteral("-layout")}); }
// The whole process on a one-page PDF: start-up, reading and printing.
void Demarrage_Processus(benchmark::State& AEtat) {
    Lancer(AEtat, QStringLiteral(LEDRA_LIRE_DOCUMENT), {QStringLiteral("--texte-pdf")}, {Fichiers().Chemins.first()});
}
void Demarrage_Pdftotext(benchmark::State& AEtat) { Lancer(AEtat, QStringLiteral("pdftotext"), {}, {Fichiers().Chemins.first()}); }
// The 300 pages alone, laid out.
void Disposition300_Processus(benchmark::State& AEtat) {
    Lancer(AEtat, QStringLiteral(LEDRA_LIRE_DOCUMENT), {QStringLiteral("--disposer")}, {Fichiers().Chemins.last()});
}
void Disposition300_Pdftotext(benchmark::State& AEtat) {
    Lancer(AEtat, QStringLiteral("pdftotext"), {QStringLiteral("-layout")}, {Fichiers().Chemins.last()});
}

QByteArray Fichier(const QList<QByteArray>& AObjets) {
    QByteArray r = "%PDF-1.4\n";
    for (qsizetype i = 0; i < AObjets.size(); ++i) r += QByteArray::number(i + 1) + " 0 obj\n" + AObjets[i] + "\nendobj\n";
    return r + "trailer\n<</Root 1 0 R>>\n%%EOF\n";
}

// The page draws object 6 once, and objects 6 to 9 each draw the next a hundred times, so the text
// in object 10 would be drawn 100^4, or 100 million, times if followed in full.
void Hostile_EventailDeFormes(benchmark::State& AEtat) {
    QList<QByteArray> objets = {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]>>",
                                "<</Type/Page/Resources<</Font<</F1 4 0 R>>/XObject<</X 6 0 R>>>>/Contents 5 0 R>>",
                                "<</Subtype/Type1/BaseFont/Helvetica>>", Flux("/X Do")};
    for (int k = 1; k <= 5; ++k)
        objets.append(Flux(k < 5 ? QByteArray("/X Do ").repeated(100) : QByteArray("BT /F1 10 Tf 100 700 Td (A) Tj ET"))
                          .replace("<<", "<</Subtype/Form/Resources<</Font<</F1 4 0 R>>/XObject<</X " + QByteArray::number(k + 6) + " 0 R>>>>"));
    const QByteArray f = Fichier(objets);
    for (auto _ : AEtat) benchmark::DoNotOptimize(LirePagesPdf(f).size());
}

// Object i + 2 names object i + 3 twice, down to object 31, whose kids are both the single page,
// object 32. Walking each path would give 2^30 pages, over a billion, from 32 objects. Refusal by
// EPdf is an accepted outcome, and the time up to it is what gets measured.
void Hostile_EventailDePages(benchmark::State& AEtat) {
    QList<QByteArray> objets = {"<</Type/Catalog/Pages 2 0 R>>"};
    for (int i = 0; i < 30; ++i)
        objets.append("<</Type/Pages/Kids[" + QByteArray::number(i + 3) + " 0 R " + QByteArray::number(i + 3) + " 0 R]>>");
    objets.append("<</Type/Page>>");
    const QByteArray f = Fichier(objets);
    for (auto _ : AEtat) {
        try {
            (void)LirePagesPdf(f);
        } catch (const EPdf&) {
        }
    }
}

// The start-up and 300-page pairs are absent from this list because main registers them through
// EnAlternance.
BENCHMARK(Texte_EnProcessus)->Unit(benchmark::kMillisecond);
BENCHMARK(Texte_Processus)->Unit(benchmark::kMillisecond);
BENCHMARK(Texte_Pdftotext)->Unit(benchmark::kMillisecond);
BENCHMARK(Disposition_Processus)->Unit(benchmark::kMillisecond);
BENCHMARK(Disposition_Pdftotext)->Unit(benchmark::kMillisecond);
BENCHMARK(Hostile_EventailDeFormes)->Unit(benchmark::kMillisecond);
BENCHMARK(Hostile_EventailDePages)->Unit(benchmark::kMillisecond);

class TkRapportRatios : public TkRapportTemps {
    void Resumer() override {
        Ratio("texte des PDF, un processus par fichier : temps Ledra / pdftotext -bbox", "Texte_Processus",
              "Texte_Pdftotext");
        Ratio("texte des PDF, Ledra dans le processus : temps Ledra / pdftotext -bbox", "Texte_EnProcessus",
              "Texte_Pdftotext");
        Ratio("mise en lignes et colonnes, un processus par fichier : temps Ledra / pdftotext -layout",
              "Disposition_Processus", "Disposition_Pdftotext");
        // These names include the suffixes the benchmark library adds for MinTime(0.5) and
        // UseRealTime, so they must change together with the settings in main.
        RatioObjectif("démarrage, un PDF d'une page, processus entier : temps lire-document --texte-pdf / pdftotext",
                      "Demarrage_Processus/min_time:0.500/real_time", "Demarrage_Pdftotext/min_time:0.500/real_time", 1.2);
        RatioObjectif("300 pages mises en lignes et colonnes : temps lire-document --disposer / pdftotext -layout",
                      "Disposition300_Processus/real_time", "Disposition300_Pdftotext/real_time", 1.0);
    }
};
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The goals' pairs in turns: start-ups are short and the machine is shared.
    EnAlternance(ToursObjectif(), {{"Demarrage_Processus", Demarrage_Processus}, {"Demarrage_Pdftotext", Demarrage_Pdftotext}},
                 [](benchmark::internal::Benchmark* B) { B->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5); });
    // Wall-clock time is needed because the work happens in child processes, whose CPU time is not
    // this process's own. No MinTime is set, hence the plain /real_time suffix in the report.
    EnAlternance(ToursObjectif(), {{"Disposition300_Processus", Disposition300_Processus}, {"Disposition300_Pdftotext", Disposition300_Pdftotext}},
                 [](benchmark::internal::Benchmark* B) { B->Unit(benchmark::kMillisecond)->UseRealTime(); });
    TkRapportRatios rapport;
    return ExecuterBancs(argc, argv, rapport);
}
