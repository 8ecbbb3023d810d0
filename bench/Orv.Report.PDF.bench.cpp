// Pictures, fonts and whole invoice PDFs against their usual peers, in the
// same run: a 2000 x 2000 RGBA PNG decoded by ours and by libpng; Liberation
// Sans loaded and cut down to the 80 glyphs of a French invoice by ours and by
// FreeType with HarfBuzz's subsetter; a 100-page document (texts, rules,
// rounded frames, one PNG logo on every page) written as PDF/A by ours and
// drawn through cairo's PDF surface with the same Liberation file. The ratios
// ours / peer and the sizes are printed at the end.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-subset.h>
#include <png.h>

#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Orv.Report.PDF.h"
#include "Orv.Report.Polices.h"
#include "PairCairo.h"
#include "RapportTemps.h"

namespace {

// Both font benchmarks open this one path and so read the same bytes; TkPairCairo builds its own
// paths to the same folder, so moving the fonts means changing both places.
const char* const FichierPolice = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Gradients with a little noise and a soft alpha edge: a logo or photo-like picture.
const QByteArray& Png2000() {
    // The picture is encoded once, at the first call, and the fixed seed 42 gives the same pixels
    // in every run, so results can be compared between runs.
    static const QByteArray png = [] {
        const int cote = 2000;
        QByteArray rgba(qsizetype(cote) * cote * 4, '\0');
        QRandomGenerator hasard(42);
        for (int y = 0; y < cote; ++y)
            for (int x = 0; x < cote; ++x) {
                char* p = rgba.data() + (qsizetype(y) * cote + x) * 4;
                const int bruit = int(hasard.bounded(8));
                // One draw of 0 to 7 is shared by red and green, and the mask wraps the sum: at x
                // = 1999 the gradient is 254, and a noise of 7 gives 261, stored as 5.
                p[0] = char((x * 255 / cote + bruit) & 0xFF);
                p[1] = char((y * 255 / cote + bruit) & 0xFF);
                p[2] = char(((x + y) * 127 / cote) & 0xFF);
                // Distance to the nearest edge, used as alpha: 0 on the border, opaque from 255
                // pixels inwards. At x = 100, y = 1990 it is min(100, 9) = 9.
                const int bord = qMin(qMin(x, y), qMin(cote - 1 - x, cote - 1 - y));
                p[3] = char(bord < 255 ? bord : 255);
            }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = cote;
        image.height = cote;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t taille = 0;
        // With a null buffer libpng writes nothing and only puts the size needed in `taille`; the
        // second call fills a buffer of that size and sets `taille` to the bytes really written,
        // hence the truncation.
        png_image_write_to_memory(&image, nullptr, &taille, 0, rgba.constData(), 0, nullptr);
        QByteArray sortie(qsizetype(taille), '\0');
        if (!png_image_write_to_memory(&image, sortie.data(), &taille, 0, rgba.constData(), 0, nullptr)) return QByteArray();
        sortie.truncate(qsizetype(taille));
        return sortie;
    }();
    return png;
}

const QString& TexteFacture() {
    static const QString texte = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ,.:;-/€%°()'éèêàçôùÉ");
    return texte;
}

QList<quint16> GlyphesFacture(const TkPoliceTrueType& APolice) {
    QList<quint16> glyphes;
    for (const QChar c : TexteFacture()) glyphes << APolice.Glyphe(c.unicode());
    return glyphes;
}

// Every iteration overwrites its size here and Resumer prints the last one; a size stays at 0 when
// its benchmark is left out by a filter.
qsizetype TailleOrv = 0;
unsigned TailleHarfBuzz = 0;
qsizetype TaillePdfLedra = 0;
qsizetype TaillePdfCairo = 0;

// A small opaque-and-soft logo, as an invoice carries.
const QByteArray& Logo() {
    static const QByteArray png = [] {
        const int l = 240, h = 80;
        QByteArray rgba(qsizetype(l) * h * 4, '\0');
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < l; ++x) {
                char* p = rgba.data() + (qsizetype(y) * l + x) * 4;
                p[0] = char(27 + x / 4);
                p[1] = char(35 + y);
                p[2] = char(46 + (x + y) / 8);
                // A band of 10 pixels along the top and left edges is half transparent (128), so
                // the picture needs its alpha channel.
                p[3] = char(x < 10 || y < 10 ? 128 : 255);
            }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = l;
        image.height = h;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t taille = 0;
        png_image_write_to_memory(&image, nullptr, &taille, 0, rgba.constData(), 0, nullptr);
        QByteArray sortie(qsizetype(taille), '\0');
        png_image_write_to_memory(&image, sortie.data(), &taille, 0, rgba.constData(), 0, nullptr);
        sortie.truncate(qsizetype(taille));
        return sortie;
    }();
    return png;
}

// One invoice page: a logo, three rounded frames, 40 lines of text with a rule under each.
QList<TkPrimitive> PageFacture(int APage, const QString& ACleLogo) {
    QList<TkPrimitive> p;
    TkPrimitive logo;
    logo.Sorte = TkSortePrimitive::spImage;
    logo.Cle = ACleLogo;
    // Positions and lengths are in millimetres, as TkPairCairo's conversion by 72 / 25.4 shows,
    // while the text size below is in points.
    logo.X = 15, logo.Y = 12, logo.Largeur = 45, logo.Hauteur = 15;
    p << logo;
    for (int i = 0; i < 3; ++i) {
        TkPrimitive cadre;
        cadre.Sorte = TkSortePrimitive::spRectangle;
        // The frames start at 15, 77 and 139 mm with gaps of 6 mm, and the last ends at 195, where
        // the rules end too.
        cadre.X = 15 + 62 * i, cadre.Y = 32, cadre.Largeur = 56, cadre.Hauteur = 24, cadre.Arrondi = 3;
        cadre.Style.Fond = 0xEEF2F7;
        cadre.Style.Encre = 0x1B232E;
        p << cadre;
    }
    for (int ligne = 0; ligne < 40; ++ligne) {
        TkPrimitive t;
        t.Sorte = TkSortePrimitive::spTexte;
        // The last line (39) starts at 62 + 5.5 * 39 = 276.5 mm and its rule lies at 281.5, so the
        // 40 lines fit a page 297 mm high.
        t.X = 15, t.Y = 62 + 5.5 * ligne;
        t.Style.Taille = 9;
        t.Style.Gras = ligne % 10 == 0;
        t.Texte = QStringLiteral("Page %1, ligne %2 : prestation de conseil, 3,5 h × 85,00 € = 297,50 € HT")
                      .arg(APage + 1)
                      .arg(ligne + 1);
        p << t;
        TkPrimitive r;
        r.Sorte = TkSortePrimitive::spTrait;
        r.X = 15, r.Y = t.Y + 5, r.X2 = 195, r.Y2 = t.Y + 5;
        r.Epaisseur = 0.2;
        r.Style.Encre = 0xCCCCCC;
        p << r;
    }
    return p;
}

TkDocumentRendu& Document100() {
    static TkDocumentRendu document;
    if (document.Pages.empty()) {
        // The logo is added once and its key goes to all 100 pages, so they share one picture.
        const QString cle = document.AjouterImage(Logo());
        for (int i = 0; i < 100; ++i) {
            document.Pages.push_back(std::make_unique<TkPageRendue>(i + 1));
            document.Pages.back()->Primitives = PageFacture(i, cle);
        }
    }
    return document;
}

void Pdf100_Ledra(benchmark::State& AEtat) {
    TkOptionsPdfA options;
    options.Titre = QStringLiteral("Banc d'essai");
    options.Date = TkDate(45000.5);
    for (auto _ : AEtat) {
        const QByteArray pdf = ProduirePdf(&Document100(), QString(), options);
        TaillePdfLedra = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
}

void Pdf100_Cairo(benchmark::State& AEtat) {
    // Passing the document here also fills it if it is still empty, so the cairo loop never times
    // its construction, even when the other PDF benchmark is filtered out.
    const TkPairCairo pair(Document100());
    for (auto _ : AEtat) {
        const QByteArray pdf = pair.Dessiner(Document100());
        // The reporter ignores a run marked with an error, so Temps then returns 0 and the PDF
        // ratio is not printed.
        if (pdf.isEmpty()) AEtat.SkipWithError("cairo a échoué");
        TaillePdfCairo = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
}

void Png_Ledra(benchmark::State& AEtat) {
    for (auto _ : AEtat) {
        TkImageLue image;
        if (!DecoderImage(Png2000(), image)) AEtat.SkipWithError("image refusée");
        benchmark::DoNotOptimize(image.Octets.data());
    }
}

void Png_Libpng(benchmark::State& AEtat) {
    for (auto _ : AEtat) {
        // A fresh buffer for every picture, as ours gives.
        std::vector<unsigned char> pixels;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, Png2000().constData(), size_t(Png2000().size())))
            AEtat.SkipWithError("libpng n'a pas lu l'en-tête");
        // The order matters: reading the header fills in the file's own format, so the wanted one
        // is set after it, and before PNG_IMAGE_SIZE, which depends on it: 2000 * 2000 * 4 =
        // 16,000,000 bytes.
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) AEtat.SkipWithError("libpng a échoué");
        benchmark::DoNotOptimize(pixels.data());
    }
}

void Police_Ledra(benchmark::State& AEtat) {
    for (auto _ : AEtat) {
        const auto police = TkPoliceTrueType::Charger(QString::fromLatin1(FichierPolice));
        const QByteArray sousEnsemble = police->SousEnsemble(GlyphesFacture(*police));
        TailleOrv = sousEnsemble.size();
        benchmark::DoNotOptimize(sousEnsemble.data());
    }
}

void Police_FreeTypeHarfBuzz(benchmark::State& AEtat) {
    FT_Library bibliotheque = nullptr;
    FT_Init_FreeType(&bibliotheque);
    for (auto _ : AEtat) {
        FT_Face face = nullptr;
        if (FT_New_Face(bibliotheque, FichierPolice, 0, &face) != 0) AEtat.SkipWithError("FreeType n'a pas chargé la police");
        // HarfBuzz opens the file again: FreeType only maps characters to glyph indices, which
        // hold for HarfBuzz because both read the same font.
        hb_blob_t* blob = hb_blob_create_from_file(FichierPolice);
        hb_face_t* hbFace = hb_face_create(blob, 0);
        hb_subset_input_t* entree = hb_subset_input_create_or_fail();
        // The set belongs to the subset input and is freed with it, so it has no destroy call of
        // its own.
        hb_set_t* glyphes = hb_subset_input_glyph_set(entree);
        for (const QChar c : TexteFacture()) hb_set_add(glyphes, FT_Get_Char_Index(face, c.unicode()));
        hb_face_t* sousEnsemble = hb_subset_or_fail(hbFace, entree);
        // The subset comes back as a face; asking for its blob is what assembles the font file, so
        // this step belongs in the timed loop.
        hb_blob_t* octets = hb_face_reference_blob(sousEnsemble);
        TailleHarfBuzz = hb_blob_get_length(octets);
        benchmark::DoNotOptimize(TailleHarfBuzz);
        hb_blob_destroy(octets);
        hb_face_destroy(sousEnsemble);
        hb_subset_input_destroy(entree);
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(bibliotheque);
}

// Both sides of a pair must keep the same unit, since the reporter stores times in each
// benchmark's unit and divides them as they are. The function names are also the keys that Resumer
// looks up.
BENCHMARK(Png_Ledra)->Unit(benchmark::kMillisecond);
BENCHMARK(Png_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(Police_Ledra)->Unit(benchmark::kMillisecond);
BENCHMARK(Police_FreeTypeHarfBuzz)->Unit(benchmark::kMillisecond);
BENCHMARK(Pdf100_Ledra)->Unit(benchmark::kMillisecond);
BENCHMARK(Pdf100_Cairo)->Unit(benchmark::kMillisecond);

class TkRapportRatios : public TkRapportTemps {
    // Called from Finalize, once the benchmarks are done. A ratio lacking either time is left out,
    // whereas the sizes are printed in any case.
    void Resumer() override {
        Ratio("PNG 2000 x 2000 : temps Ledra / libpng", "Png_Ledra", "Png_Libpng");
        Ratio("Liberation Sans, 80 glyphes : temps Ledra / FreeType + HarfBuzz", "Police_Ledra", "Police_FreeTypeHarfBuzz");
        Ratio("PDF de 100 pages : temps Ledra / cairo", "Pdf100_Ledra", "Pdf100_Cairo");
        std::printf("sous-ensemble : Ledra %lld octets, HarfBuzz %u octets\n", static_cast<long long>(TailleOrv),
                    TailleHarfBuzz);
        std::printf("PDF de 100 pages : Ledra (PDF/A) %lld octets, cairo %lld octets\n",
                    static_cast<long long>(TaillePdfLedra), static_cast<long long>(TaillePdfCairo));
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // This call also encodes the picture, so that cost falls before the first timed run.
    std::printf("PNG : %lld octets\n", static_cast<long long>(Png2000().size()));
    TkRapportRatios rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    return 0;
}
