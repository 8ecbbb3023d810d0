// Page pictures and reading of scanned pages, each against its peer in the
// same run, ratios printed:
// - a text page rendered at 120 dpi and encoded as PNG, against
//   `pdftoppm -r 120 -png` on the same page;
// - a scanned page rendered at 300 dpi, recognised and laid out into a sheet,
//   against `pdftoppm -r 300 -png` followed by `tesseract … -l fra tsv`.
// Both sides of the recognition keep to one thread (OMP_THREAD_LIMIT=1 for the
// peer; our engine never starts threads of its own).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>

#include "Kelto.LectureImage.h"
#include "RapportTemps.h"

namespace {
QString Fixture(const char* ANom) { return QStringLiteral(LEDRA_SOURCE_DIR "/tests/fixtures/") + QLatin1String(ANom); }

const QString PageTexte = Fixture("lecture-pdf-texte/writer-facture.pdf");
const QString PageScannee = Fixture("lecture/facture-scannee.pdf");

QTemporaryDir& Dossier() {
    static QTemporaryDir d;
    return d;
}

bool Lancer(const QString& AProgramme, const QStringList& AArguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(AProgramme, AArguments);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray Octets(const QString& AFichier) {
    QFile f(AFichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Apercu120(benchmark::State& AEtat) {
    const auto pdf = TkPdf::OuvrirOctets(Octets(PageTexte));
    for (auto _ : AEtat) {
        const QByteArray png = pdf->RendrePng(0, pdf->LargeurPourDpi(0, 120));
        if (png.isEmpty()) AEtat.SkipWithError("rendu vide");
        QFile f(Dossier().filePath(QStringLiteral("apercu.png")));
        if (!f.open(QIODevice::WriteOnly) || f.write(png) != png.size()) AEtat.SkipWithError("écriture");
    }
}
BENCHMARK(Apercu120)->Unit(benchmark::kMillisecond)->UseRealTime();

void Pdftoppm120(benchmark::State& AEtat) {
    for (auto _ : AEtat)
        if (!Lancer(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("120"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), PageTexte,
                                                Dossier().filePath(QStringLiteral("pair"))}))
            AEtat.SkipWithError("pdftoppm a échoué");
}
BENCHMARK(Pdftoppm120)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each reading runs on a thread of its own: the time of each one is printed,
// and the third should match the first.
void LectureScannee(benchmark::State& AEtat) {
    int numero = 0;
    for (auto _ : AEtat) {
        const auto debut = std::chrono::steady_clock::now();
        const auto document = LirePdf(PageScannee);
        const std::chrono::duration<double, std::milli> duree = std::chrono::steady_clock::now() - debut;
        if (document->NbCellules() == 0) AEtat.SkipWithError("rien de lu");
        AEtat.counters["lecture" + std::to_string(++numero) + "_ms"] = duree.count();
    }
}
BENCHMARK(LectureScannee)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same scanned page four times in one file (qpdf joins them): its pages
// are recognised side by side, each on a worker of its own.
void LectureScanneeQuatrePages(benchmark::State& AEtat) {
    const QString quatre = Dossier().filePath(QStringLiteral("quatre-pages.pdf"));
    if (!QFile::exists(quatre) &&
        !Lancer(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), PageScannee, PageScannee, PageScannee,
                                         PageScannee, QStringLiteral("--"), quatre})) {
        AEtat.SkipWithError("qpdf a échoué");
        return;
    }
    for (auto _ : AEtat) {
        const auto document = LirePdf(quatre);
        if (document->Pages.size() != 4) AEtat.SkipWithError("quatre pages attendues");
    }
    AEtat.counters["ouvriers"] = OuvriersOcr();
}
BENCHMARK(LectureScanneeQuatrePages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void PdftoppmTesseract(benchmark::State& AEtat) {
    if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty()) {
        AEtat.SkipWithError("tesseract absent");
        return;
    }
    const QString page = Dossier().filePath(QStringLiteral("scan"));
    for (auto _ : AEtat) {
        if (!Lancer(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), PageScannee, page}) ||
            !Lancer(QStringLiteral("tesseract"), {page + QStringLiteral(".png"), page, QStringLiteral("-l"),
                                                  QStringLiteral("fra"), QStringLiteral("tsv")}))
            AEtat.SkipWithError("pdftoppm ou tesseract a échoué");
    }
}
BENCHMARK(PdftoppmTesseract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

class TkRapportRatio : public TkRapportTemps {
    void Resumer() override {
        Ratio("page à 120 dpi en PNG : temps Ledra / pdftoppm", "Apercu120", "Pdftoppm120");
        RatioObjectif("page scannée lue : temps Ledra / pdftoppm + tesseract", "LectureScannee", "PdftoppmTesseract", 1.0);
        Ratio("quatre pages scannées lues ensemble : temps / celui d'une page", "LectureScanneeQuatrePages", "LectureScannee");
    }
};
}  // namespace

int main(int argc, char** argv) {
    TkRapportRatio rapport;
    return ExecuterBancs(argc, argv, rapport);
}
