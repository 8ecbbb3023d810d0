// Factur-X assembly against cairo, in the same run: the 34-line sample of the
// company page and a 1,000-line invoice taken from the model to the bytes of
// the Factur-X file (layout, then PDF/A-3B with embedded font subsets, the
// sRGB profile, the XMP metadata and the CII as associated file), and the
// same laid-out documents drawn through cairo's PDF surface. The layout alone
// is measured too, so that the PDF part compares with cairo on its own.
// Ratios are printed at the end; the 34-line sample is meant to stay well
// under 100 ms once warm.

#include <QBuffer>
#include <QImage>
#include <QMap>
#include <cstdio>

#include "Kelto.FacturX.h"
#include "Orv.FE.CII.h"
#include "Orv.Report.PDF.h"
#include "PairCairo.h"
#include "RapportTemps.h"

namespace {

struct TkCas {
    TkFacture Facture;
    QByteArray Cii;
    TkHabillageFacture Habillage;
    std::unique_ptr<TkDocumentRendu> Document;  // laid out once, for cairo
};

const TkCas& Cas(int ALignes) {
    static QMap<int, std::shared_ptr<TkCas>> cas;
    if (!cas.contains(ALignes)) {
        auto c = std::make_shared<TkCas>();
        c->Facture = FactureExemple(QStringLiteral("Atelier Dupré"), QStringLiteral("732829320"), ALignes);
        c->Facture.Numero = QStringLiteral("FA-2025-0042");
        c->Facture.Vendeur.NumeroTva = QStringLiteral("FR44732829320");
        c->Cii = EcrireCii(c->Facture);
        c->Habillage.Createur = CreateurFacturX();
        c->Habillage.Objet = QStringLiteral("Rénovation du séjour");
        c->Habillage.Presentation = TkPresentation::DOrigine();
        c->Document = MettreEnPageFacture(c->Facture, c->Habillage);
        cas.insert(ALignes, c);
    }
    return *cas.value(ALignes);
}

QMap<int, qsizetype> TailleLedra, TailleCairo;
QMap<int, int> Pages;

void Assemblage(benchmark::State& AEtat) {
    const int n = int(AEtat.range(0));
    const TkCas& c = Cas(n);
    for (auto _ : AEtat) {
        const QByteArray pdf = ProduirePdfFacture(c.Facture, c.Cii, c.Habillage);
        TailleLedra[n] = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    Pages[n] = c.Document->NbPages();
}

void MiseEnPage(benchmark::State& AEtat) {
    const TkCas& c = Cas(int(AEtat.range(0)));
    for (auto _ : AEtat) benchmark::DoNotOptimize(MettreEnPageFacture(c.Facture, c.Habillage)->NbPages());
}

void Cairo(benchmark::State& AEtat) {
    const int n = int(AEtat.range(0));
    const TkCas& c = Cas(n);
    const TkPairCairo pair(*c.Document);
    for (auto _ : AEtat) {
        const QByteArray pdf = pair.Dessiner(*c.Document);
        if (pdf.isEmpty()) AEtat.SkipWithError("cairo a échoué");
        TailleCairo[n] = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
}

// An invoice of about 13 pages whose logo is a 7,000 x 7,000 PNG of about 160 KB, also
// drawn on every page as a decoration: the picture is decoded once a file.
qint64 DecodagesGrandLogo = -1;
int PagesGrandLogo = 0;

void AssemblageGrandLogo(benchmark::State& AEtat) {
    static const QByteArray png = [] {
        QImage image(7000, 7000, QImage::Format_RGB32);
        image.fill(QColor(0x2A, 0x5D, 0x8F));
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        image.save(&tampon, "PNG");
        return octets;
    }();
    TkFacture f = FactureExemple(QStringLiteral("Atelier Dupré"), QStringLiteral("732829320"), 315);
    TkHabillageFacture h;
    h.Createur = CreateurFacturX();
    h.Presentation = TkPresentation::DOrigine();
    h.Logo = png;
    TkDecor decor;
    decor.Sorte = TkSorteDecor::deImage;
    decor.X = 185;
    decor.Y = 3;
    decor.Largeur = 8;
    decor.Image = png;
    h.Presentation.Decors << decor;
    const QByteArray cii = EcrireCii(f);
    PagesGrandLogo = MettreEnPageFacture(f, h)->NbPages();
    for (auto _ : AEtat) {
        const qint64 avant = NombreDecodagesImages();
        const QByteArray pdf = ProduirePdfFacture(f, cii, h);
        DecodagesGrandLogo = NombreDecodagesImages() - avant;
        benchmark::DoNotOptimize(pdf.data());
    }
    AEtat.counters["pages"] = PagesGrandLogo;
    AEtat.counters["decodages"] = double(DecodagesGrandLogo);
}

BENCHMARK(AssemblageGrandLogo)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MiseEnPage)->Arg(34)->Arg(1000)->Unit(benchmark::kMillisecond);

class TkRapport : public TkRapportTemps {
    void Resumer() override {
        std::printf("\n");
        for (const int n : {34, 1000}) {
            const double tout = Temps(QStringLiteral("Assemblage/%1").arg(n));
            const double mise = Temps(QStringLiteral("MiseEnPage/%1").arg(n));
            const double cairo = Temps(QStringLiteral("Cairo/%1").arg(n));
            if (tout <= 0 || cairo <= 0) continue;
            std::printf("%4d lignes, %d pages : Factur-X %.2f ms (mise en page %.2f ms, PDF/A %.2f ms), cairo %.2f ms\n", n,
                        Pages.value(n), tout, mise, tout - mise, cairo);
            std::printf("            Factur-X / cairo = %.2f   PDF/A seul / cairo = %.2f   octets : Factur-X %lld, cairo %lld\n",
                        tout / cairo, (tout - mise) / cairo, static_cast<long long>(TailleLedra.value(n)),
                        static_cast<long long>(TailleCairo.value(n)));
        }
        RatioObjectif("Factur-X de 34 lignes : temps Ledra / cairo", QStringLiteral("Assemblage/34"), QStringLiteral("Cairo/34"), 1.5);
        RatioObjectif("Factur-X de 1000 lignes : temps Ledra / cairo", QStringLiteral("Assemblage/1000"), QStringLiteral("Cairo/1000"),
                      1.5);
        if (DecodagesGrandLogo >= 0)
            std::printf("logo de 7000 x 7000 pixels sur %d pages : Factur-X %.0f ms, image décodée %lld fois\n", PagesGrandLogo,
                        Temps(QStringLiteral("AssemblageGrandLogo/iterations:2")), static_cast<long long>(DecodagesGrandLogo));
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The goals' pairs in turns, ours then cairo's, on the same machine load.
    for (const int n : {34, 1000})
        EnAlternance(ToursObjectif(), {{"Assemblage", Assemblage}, {"Cairo", Cairo}},
                     [n](benchmark::internal::Benchmark* B) { B->Arg(n)->Unit(benchmark::kMillisecond); });
    TkRapport rapport;
    return ExecuterBancs(argc, argv, rapport);
}
