// The invoice layout against Pango wrapping the same texts at the same widths,
// in the same run: invoices of 250, 500 and 1,000 lines with designations of
// three to four lines, and one designation made of a single 10,000-character
// word. Ours lays out the whole invoice (heading, rows, page breaks, totals,
// footer); Pango only wraps the designations. The ratios ours / Pango and the
// time per line at each length (flat when the layout grows linearly) are
// printed at the end.
#include <pango/pangoft2.h>

#include <cstdio>

#include "Kelto.FacturX.h"
#include "RapportTemps.h"

namespace {

// In millimetres: TkPango divides it by 25.4 / 72 to get points, so 96 becomes about 272.1 points.
constexpr double LargeurDesignation = 96;  // the default designation column less its margins
constexpr double TailleTexte = 9.5;

QString Designation(int AIndice) {
    return QStringLiteral("Fourniture et pose de lames de parquet en chêne massif, qualité premier choix, finition huilée, "
                          "lot %1 livré sur chantier avec plinthes assorties, barres de seuil et sous-couche acoustique")
        .arg(AIndice);
}

// 36 characters repeated 278 times make 10,008, cut to 10,000. There is no space in it, so a
// layout can only break it inside the word.
QString MotLong() { return QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789").repeated(278).left(10000); }

// Each line carries the same amounts, 3 × 41.50 = 124.50 at 20 %, so invoices differ by their
// designations alone. The lines and the VAT entry, which is given just its category and rate, are
// put in place before CalculerTotaux works out the sums.
TkFacture Facture(const QStringList& ADesignations) {
    TkFacture f;
    f.Vider();
    f.Numero = QStringLiteral("FA-2025-1000");
    f.DateEmission = TkDate::Encoder(2025, 6, 3);
    f.Vendeur.Nom = QStringLiteral("Atelier Morvan");
    f.Acheteur.Nom = QStringLiteral("Ouest Bois SAS");
    for (const QString& d : ADesignations) {
        TkFeLigne l;
        l.Designation = d;
        l.Quantite = 3;
        l.PrixNet = 41.5;
        l.MontantNet = ArrondirAuCentime(3 * 41.5);
        l.Categorie = QStringLiteral("S");
        l.TauxTva = 20;
        f.Lignes.append(l);
    }
    TkFeTva t;
    t.Categorie = QStringLiteral("S");
    t.Taux = 20;
    f.Tva.append(t);
    f.CalculerTotaux();
    return f;
}

QStringList Designations(int ANombre) {
    QStringList r;
    for (int i = 0; i < ANombre; ++i) r << Designation(i);
    return r;
}

// The invoice is built before the loop: what is timed is the layout and the release of the
// document it returns.
void MiseEnPage(benchmark::State& AEtat) {
    const TkFacture f = Facture(Designations(int(AEtat.range(0))));
    TkHabillageFacture h;
    h.Presentation = TkPresentation::DOrigine();
    int pages = 0;
    for (auto _ : AEtat) {
        const std::unique_ptr<TkDocumentRendu> d = MettreEnPageFacture(f, h);
        pages = d->NbPages();
        benchmark::DoNotOptimize(pages);
    }
    // Gives the length to the growth fit that Complexity() asks for at registration.
    AEtat.SetComplexityN(AEtat.range(0));
    AEtat.counters["pages"] = pages;
}

void MiseEnPageMotLong(benchmark::State& AEtat) {
    const TkFacture f = Facture({MotLong()});
    TkHabillageFacture h;
    h.Presentation = TkPresentation::DOrigine();
    for (auto _ : AEtat) benchmark::DoNotOptimize(MettreEnPageFacture(f, h)->NbPages());
}

// Pango with its FreeType font map at 72 dpi, so that one Pango unit is a point.
struct TkPango {
    // The struct owns one reference to each of the three. It has no copy handling, so a copy would
    // release them twice: keep one instance and use it in place.
    PangoFontMap* Carte = nullptr;
    PangoContext* Contexte = nullptr;
    PangoLayout* Mise = nullptr;
    // The map gives the context and the context the layout, hence the order. The layout keeps its
    // own copy of the font description, which is why that one is freed here and not in the
    // destructor.
    TkPango() {
        Carte = pango_ft2_font_map_new();
        pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(Carte), 72, 72);
        Contexte = pango_font_map_create_context(Carte);
        Mise = pango_layout_new(Contexte);
        PangoFontDescription* police = pango_font_description_from_string("Liberation Sans");
        pango_font_description_set_size(police, int(TailleTexte * PANGO_SCALE));
        pango_layout_set_font_description(Mise, police);
        pango_font_description_free(police);
        // A word wider than the column is broken between characters; with word wrapping alone the
        // 10,000-character word would stay one overflowing line.
        pango_layout_set_wrap(Mise, PANGO_WRAP_WORD_CHAR);
        // 96 mm is about 272.13 points, or 278,657 Pango units of 1/1024 point.
        pango_layout_set_width(Mise, int(LargeurDesignation / 0.35277777777777775 * PANGO_SCALE));
    }
    ~TkPango() {
        g_object_unref(Mise);
        g_object_unref(Contexte);
        g_object_unref(Carte);
    }
    // Setting a text drops the lines of the one before, and asking for the count makes Pango wrap,
    // so each call pays for a whole wrapping.
    int Lignes(const QByteArray& ATexte) {
        pango_layout_set_text(Mise, ATexte.constData(), int(ATexte.size()));
        return pango_layout_get_line_count(Mise);
    }
};

void Pango(benchmark::State& AEtat) {
    QList<QByteArray> textes;
    // Converted to UTF-8 before the loop, so that the conversion is not timed.
    for (const QString& d : Designations(int(AEtat.range(0)))) textes << d.toUtf8();
    TkPango p;
    for (auto _ : AEtat) {
        int lignes = 0;
        for (const QByteArray& t : textes) lignes += p.Lignes(t);
        benchmark::DoNotOptimize(lignes);
    }
    AEtat.SetComplexityN(AEtat.range(0));
}

void PangoMotLong(benchmark::State& AEtat) {
    const QByteArray texte = MotLong().toUtf8();
    TkPango p;
    for (auto _ : AEtat) benchmark::DoNotOptimize(p.Lignes(texte));
}

BENCHMARK(MiseEnPage)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(Pango)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(MiseEnPageMotLong)->Unit(benchmark::kMillisecond);
BENCHMARK(PangoMotLong)->Unit(benchmark::kMillisecond);

class TkRapport : public TkRapportTemps {
    void Resumer() override {
        std::printf("\n");
        for (const int n : {250, 500, 1000}) {
            const double nous = Temps(QStringLiteral("MiseEnPage/%1").arg(n));
            const double pango = Temps(QStringLiteral("Pango/%1").arg(n));
            // A length is printed only when both times are above zero. Milliseconds × 1000 / n are
            // microseconds a line: 20 ms for 1,000 lines is 20 us.
            if (nous > 0 && pango > 0)
                std::printf("%4d lines   layout %.2f ms (%.1f us a line)   Pango wrapping %.2f ms   layout / Pango %.2f\n", n, nous,
                            nous * 1000 / n, pango, nous / pango);
        }
        const double mot = Temps("MiseEnPageMotLong"), pangoMot = Temps("PangoMotLong");
        if (mot > 0 && pangoMot > 0)
            std::printf("10,000-character word   layout %.2f ms   Pango wrapping %.2f ms   layout / Pango %.2f\n", mot, pangoMot, mot / pangoMot);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TkRapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    return 0;
}
