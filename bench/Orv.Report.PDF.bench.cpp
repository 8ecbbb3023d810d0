// Pictures, fonts and whole invoice PDFs against their usual peers, in the
// same run: a 2000 x 2000 RGBA PNG decoded by ours and by libpng; Liberation
// Sans loaded and cut down to the 80 glyphs of a French invoice by ours and by
// FreeType with HarfBuzz's subsetter; a 100-page document (texts, rules,
// rounded frames, one PNG logo on every page) written as PDF/A by ours and
// drawn through cairo's PDF surface with the same Liberation file. The ratios
// ours / peer and the sizes are printed at the end.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-subset.h>
#include <png.h>

#include <QMap>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Orv.Report.PDF.h"
#include "Orv.Report.Polices.h"

namespace {

const char* const FichierPolice = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Gradients with a little noise and a soft alpha edge: a logo or photo-like picture.
const QByteArray& Png2000() {
    static const QByteArray png = [] {
        const int cote = 2000;
        QByteArray rgba(qsizetype(cote) * cote * 4, '\0');
        QRandomGenerator hasard(42);
        for (int y = 0; y < cote; ++y)
            for (int x = 0; x < cote; ++x) {
                char* p = rgba.data() + (qsizetype(y) * cote + x) * 4;
                const int bruit = int(hasard.bounded(8));
                p[0] = char((x * 255 / cote + bruit) & 0xFF);
                p[1] = char((y * 255 / cote + bruit) & 0xFF);
                p[2] = char(((x + y) * 127 / cote) & 0xFF);
                const int bord = qMin(qMin(x, y), qMin(cote - 1 - x, cote - 1 - y));
                p[3] = char(bord < 255 ? bord : 255);
            }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = cote;
        image.height = cote;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t taille = 0;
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

qsizetype TailleOrv = 0;
unsigned TailleHarfBuzz = 0;
qsizetype TaillePdfLedra = 0;
qsizetype TaillePdfCairo = 0;

constexpr double Pt = 72 / 25.4;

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
    logo.X = 15, logo.Y = 12, logo.Largeur = 45, logo.Hauteur = 15;
    p << logo;
    for (int i = 0; i < 3; ++i) {
        TkPrimitive cadre;
        cadre.Sorte = TkSortePrimitive::spRectangle;
        cadre.X = 15 + 62 * i, cadre.Y = 32, cadre.Largeur = 56, cadre.Hauteur = 24, cadre.Arrondi = 3;
        cadre.Style.Fond = 0xEEF2F7;
        cadre.Style.Encre = 0x1B232E;
        p << cadre;
    }
    for (int ligne = 0; ligne < 40; ++ligne) {
        TkPrimitive t;
        t.Sorte = TkSortePrimitive::spTexte;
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

cairo_status_t EcrireCairo(void* AFermeture, const unsigned char* AOctets, unsigned int ALongueur) {
    static_cast<QByteArray*>(AFermeture)->append(reinterpret_cast<const char*>(AOctets), qsizetype(ALongueur));
    return CAIRO_STATUS_SUCCESS;
}

void CheminArrondi(cairo_t* ACairo, double AX, double AY, double AL, double AH, double AR) {
    cairo_new_sub_path(ACairo);
    cairo_arc(ACairo, AX + AL - AR, AY + AR, AR, -std::numbers::pi / 2, 0);
    cairo_arc(ACairo, AX + AL - AR, AY + AH - AR, AR, 0, std::numbers::pi / 2);
    cairo_arc(ACairo, AX + AR, AY + AH - AR, AR, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(ACairo, AX + AR, AY + AR, AR, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(ACairo);
}

void Pdf100_Cairo(benchmark::State& AEtat) {
    FT_Library bibliotheque = nullptr;
    FT_Init_FreeType(&bibliotheque);
    FT_Face faces[2] = {nullptr, nullptr};
    FT_New_Face(bibliotheque, FichierPolice, 0, &faces[0]);
    FT_New_Face(bibliotheque, "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", 0, &faces[1]);
    cairo_font_face_t* polices[2] = {cairo_ft_font_face_create_for_ft_face(faces[0], 0),
                                     cairo_ft_font_face_create_for_ft_face(faces[1], 0)};
    TkImageLue logo;
    DecoderImage(Logo(), logo);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, logo.Largeur, logo.Hauteur);
    cairo_surface_flush(image);
    unsigned char* pixels = cairo_image_surface_get_data(image);
    const int pas = cairo_image_surface_get_stride(image);
    for (int y = 0; y < logo.Hauteur; ++y)
        for (int x = 0; x < logo.Largeur; ++x) {
            const char* s = logo.Octets.constData() + (qsizetype(y) * logo.Largeur + x) * 3;
            quint32* d = reinterpret_cast<quint32*>(pixels + y * pas) + x;
            *d = quint32(quint8(s[0])) << 16 | quint32(quint8(s[1])) << 8 | quint8(s[2]);
        }
    cairo_surface_mark_dirty(image);
    QList<QList<TkPrimitive>> pages;
    for (int page = 0; page < 100; ++page) pages << PageFacture(page, QString());
    for (auto _ : AEtat) {
        QByteArray pdf;
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(EcrireCairo, &pdf, 210 * Pt, 297 * Pt);
        cairo_t* cr = cairo_create(surface);
        for (const QList<TkPrimitive>& primitives : pages) {
            for (const TkPrimitive& p : primitives) {
                switch (p.Sorte) {
                case TkSortePrimitive::spImage:
                    cairo_save(cr);
                    cairo_translate(cr, p.X * Pt, p.Y * Pt);
                    cairo_scale(cr, p.Largeur * Pt / logo.Largeur, p.Hauteur * Pt / logo.Hauteur);
                    cairo_set_source_surface(cr, image, 0, 0);
                    cairo_paint(cr);
                    cairo_restore(cr);
                    break;
                case TkSortePrimitive::spRectangle:
                    CheminArrondi(cr, p.X * Pt, p.Y * Pt, p.Largeur * Pt, p.Hauteur * Pt, p.Arrondi * Pt);
                    cairo_set_source_rgb(cr, 0xEE / 255.0, 0xF2 / 255.0, 0xF7 / 255.0);
                    cairo_fill_preserve(cr);
                    cairo_set_source_rgb(cr, 0x1B / 255.0, 0x23 / 255.0, 0x2E / 255.0);
                    cairo_set_line_width(cr, 0.3 * Pt);
                    cairo_stroke(cr);
                    break;
                case TkSortePrimitive::spTexte: {
                    cairo_set_font_face(cr, polices[p.Style.Gras ? 1 : 0]);
                    cairo_set_font_size(cr, p.Style.Taille);
                    cairo_set_source_rgb(cr, 0, 0, 0);
                    cairo_move_to(cr, p.X * Pt, p.Y * Pt + 0.8 * p.Style.Taille);
                    const QByteArray texte = p.Texte.toUtf8();
                    cairo_show_text(cr, texte.constData());
                    break;
                }
                case TkSortePrimitive::spTrait:
                    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
                    cairo_set_line_width(cr, p.Epaisseur * Pt);
                    cairo_move_to(cr, p.X * Pt, p.Y * Pt);
                    cairo_line_to(cr, p.X2 * Pt, p.Y2 * Pt);
                    cairo_stroke(cr);
                    break;
                }
            }
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) AEtat.SkipWithError("cairo a échoué");
        cairo_surface_destroy(surface);
        TaillePdfCairo = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    cairo_surface_destroy(image);
    for (cairo_font_face_t* f : polices) cairo_font_face_destroy(f);
    for (FT_Face f : faces) FT_Done_Face(f);
    FT_Done_FreeType(bibliotheque);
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
        hb_blob_t* blob = hb_blob_create_from_file(FichierPolice);
        hb_face_t* hbFace = hb_face_create(blob, 0);
        hb_subset_input_t* entree = hb_subset_input_create_or_fail();
        hb_set_t* glyphes = hb_subset_input_glyph_set(entree);
        for (const QChar c : TexteFacture()) hb_set_add(glyphes, FT_Get_Char_Index(face, c.unicode()));
        hb_face_t* sousEnsemble = hb_subset_or_fail(hbFace, entree);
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

BENCHMARK(Png_Ledra)->Unit(benchmark::kMillisecond);
BENCHMARK(Png_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(Police_Ledra)->Unit(benchmark::kMillisecond);
BENCHMARK(Police_FreeTypeHarfBuzz)->Unit(benchmark::kMillisecond);
BENCHMARK(Pdf100_Ledra)->Unit(benchmark::kMillisecond);
BENCHMARK(Pdf100_Cairo)->Unit(benchmark::kMillisecond);

class TkRapportRatios : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& ARuns) override {
        ConsoleReporter::ReportRuns(ARuns);
        for (const Run& run : ARuns) {
            if (run.error_occurred) continue;
            const QString nom = QString::fromStdString(run.run_name.function_name);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                FMedianes[nom] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                FTemps[nom] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (auto i = FMedianes.cbegin(); i != FMedianes.cend(); ++i) FTemps[i.key()] = i.value();
        const struct {
            const char* Nom;
            const char* Ledra;
            const char* Pair;
            const char* Libelle;
        } paires[] = {{"PNG 2000 x 2000", "Png_Ledra", "Png_Libpng", "libpng"},
                      {"Liberation Sans, 80 glyphes", "Police_Ledra", "Police_FreeTypeHarfBuzz", "FreeType + HarfBuzz"},
                      {"PDF de 100 pages", "Pdf100_Ledra", "Pdf100_Cairo", "cairo"}};
        for (const auto& p : paires) {
            const QString ledra = QString::fromLatin1(p.Ledra), pair = QString::fromLatin1(p.Pair);
            if (FTemps.contains(ledra) && FTemps.contains(pair) && FTemps[pair] > 0)
                std::printf("%s : temps Ledra / %s = %.2f\n", p.Nom, p.Libelle, FTemps[ledra] / FTemps[pair]);
        }
        std::printf("sous-ensemble : Ledra %lld octets, HarfBuzz %u octets\n", static_cast<long long>(TailleOrv),
                    TailleHarfBuzz);
        std::printf("PDF de 100 pages : Ledra (PDF/A) %lld octets, cairo %lld octets\n",
                    static_cast<long long>(TaillePdfLedra), static_cast<long long>(TaillePdfCairo));
    }

private:
    QMap<QString, double> FTemps;
    QMap<QString, double> FMedianes;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("PNG : %lld octets\n", static_cast<long long>(Png2000().size()));
    TkRapportRatios rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    return 0;
}
