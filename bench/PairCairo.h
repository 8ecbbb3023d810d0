/*
 * Draws a TkDocumentRendu into an in-memory PDF with cairo, as the counterpart of ProduirePdf. The
 * constructor opens four font faces and turns each distinct picture into a cairo surface; Dessiner
 * then walks the pages and their primitives, only reading those fonts and surfaces, while cairo
 * hands the file's bytes to Ecrire. Dessiner expects the document the object was built from, or
 * one with the same picture keys, since a picture that was not prepared is skipped. The object
 * owns its FreeType and cairo handles until its destructor, so it cannot be copied.
 */
#pragma once
// The peer of the PDF writer in the benchmarks: a rendered document drawn
// through cairo's PDF surface with the Liberation Sans files (cairo-ft).
// Fonts are loaded and the document's pictures decoded once, before the
// timed drawing; texts are drawn unrotated.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <QByteArray>
#include <QHash>
#include <numbers>

#include "Orv.Report.PDF.h"

class TkPairCairo {
public:
    explicit TkPairCairo(const TkDocumentRendu& ADocument) {
        FT_Init_FreeType(&FBibliotheque);
        // The order sets the index that Dessiner computes, 1 for bold plus 2 for italic: bold
        // italic is 3.
        const char* const fichiers[4] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
                                         "LiberationSans-BoldItalic.ttf"};
        for (int i = 0; i < 4; ++i) {
            const QByteArray chemin = QByteArray("/usr/share/fonts/truetype/liberation2/") + fichiers[i];
            FT_New_Face(FBibliotheque, chemin.constData(), 0, &FFaces[i]);
            FPolices[i] = cairo_ft_font_face_create_for_ft_face(FFaces[i], 0);
        }
        // A picture used on many pages is decoded once, and a failed decode is stored as null, so
        // it is not tried again.
        for (const auto& page : ADocument.Pages)
            for (const TkPrimitive& p : page->Primitives)
                if (p.Sorte == TkSortePrimitive::spImage && !FImages.contains(p.Cle)) FImages.insert(p.Cle, Surface(ADocument.Image(p.Cle)));
    }
    ~TkPairCairo() {
        for (cairo_surface_t* s : FImages)
            if (s != nullptr) cairo_surface_destroy(s);
        // A cairo face refers to its FT_Face without owning it, so the cairo faces are released
        // before the FreeType ones, and the library that holds those goes last.
        for (cairo_font_face_t* f : FPolices) cairo_font_face_destroy(f);
        for (FT_Face f : FFaces) FT_Done_Face(f);
        FT_Done_FreeType(FBibliotheque);
    }
    TkPairCairo(const TkPairCairo&) = delete;
    TkPairCairo& operator=(const TkPairCairo&) = delete;

    // The whole PDF file; empty when cairo fails.
    QByteArray Dessiner(const TkDocumentRendu& ADocument) const {
        QByteArray pdf;
        // Ecrire appends to `pdf` as cairo produces bytes, so the array must outlive the surface.
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Ecrire, &pdf, 210 * Pt, 297 * Pt);
        cairo_t* cr = cairo_create(surface);
        const QString pages = QString::number(ADocument.NbPages());
        for (const auto& page : ADocument.Pages) {
            for (const TkPrimitive& p : page->Primitives) {
                switch (p.Sorte) {
                case TkSortePrimitive::spImage: {
                    cairo_surface_t* image = FImages.value(p.Cle);
                    if (image == nullptr) break;
                    cairo_save(cr);
                    // The translation comes before the scale, otherwise the offset would be scaled
                    // too. The benchmark's logo, 45 mm for 240 pixels, gets 127.56 / 240 = 0.53
                    // point per pixel.
                    cairo_translate(cr, p.X * Pt, p.Y * Pt);
                    cairo_scale(cr, p.Largeur * Pt / cairo_image_surface_get_width(image),
                                p.Hauteur * Pt / cairo_image_surface_get_height(image));
                    cairo_set_source_surface(cr, image, 0, 0);
                    cairo_paint(cr);
                    cairo_restore(cr);
                    break;
                }
                case TkSortePrimitive::spRectangle:
                    Arrondi(cr, p.X * Pt, p.Y * Pt, p.Largeur * Pt, p.Hauteur * Pt, p.Arrondi * Pt);
                    if (p.Style.Fond >= 0) {
                        Couleur(cr, p.Style.Fond);
                        cairo_fill_preserve(cr);
                    }
                    if (p.Style.Encre >= 0) {
                        Couleur(cr, p.Style.Encre);
                        cairo_set_line_width(cr, p.Epaisseur * Pt);
                        cairo_stroke(cr);
                    }
                    // The fill keeps the path for the stroke, so a frame without ink would leave
                    // its outline to join the next shape.
                    cairo_new_path(cr);
                    break;
                case TkSortePrimitive::spTexte: {
                    cairo_set_font_face(cr, FPolices[(p.Style.Gras ? 1 : 0) + (p.Style.Italique ? 2 : 0)]);
                    cairo_set_font_size(cr, p.Style.Taille);
                    Couleur(cr, std::max(p.Style.Encre, 0));
                    // Cairo wants the baseline while Y is the top of the text; the baseline is
                    // taken 0.8 of the size lower, 7.2 points for a size of 9.
                    cairo_move_to(cr, p.X * Pt, p.Y * Pt + 0.8 * p.Style.Taille);
                    QString texte = p.Texte;
                    const QByteArray octets = texte.replace(JetonNbPages(), pages).toUtf8();
                    cairo_show_text(cr, octets.constData());
                    break;
                }
                case TkSortePrimitive::spTrait:
                    Couleur(cr, std::max(p.Style.Encre, 0));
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
        // Finishing sends the last bytes through Ecrire, so `pdf` is complete, and the status
        // worth reading, only after it.
        cairo_surface_finish(surface);
        const bool reussi = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        return reussi ? pdf : QByteArray();
    }

private:
    static constexpr double Pt = 72 / 25.4;

    static cairo_status_t Ecrire(void* AFermeture, const unsigned char* AOctets, unsigned int ALongueur) {
        static_cast<QByteArray*>(AFermeture)->append(reinterpret_cast<const char*>(AOctets), qsizetype(ALongueur));
        return CAIRO_STATUS_SUCCESS;
    }
    static void Couleur(cairo_t* ACairo, int ACouleur) {
        // The colour is 0xRRGGBB: 0xEEF2F7 gives a red of 0xEE = 238, and 238 / 255 = 0.93.
        cairo_set_source_rgb(ACairo, (ACouleur >> 16 & 0xFF) / 255.0, (ACouleur >> 8 & 0xFF) / 255.0, (ACouleur & 0xFF) / 255.0);
    }
    static void Arrondi(cairo_t* ACairo, double AX, double AY, double AL, double AH, double AR) {
        cairo_new_sub_path(ACairo);
        if (AR <= 0) {
            cairo_rectangle(ACairo, AX, AY, AL, AH);
            return;
        }
        // The arcs run clockwise from the top right corner, since y grows downwards; cairo joins
        // each to the one before with a straight side, and closing the path adds the top one.
        cairo_arc(ACairo, AX + AL - AR, AY + AR, AR, -std::numbers::pi / 2, 0);
        cairo_arc(ACairo, AX + AL - AR, AY + AH - AR, AR, 0, std::numbers::pi / 2);
        cairo_arc(ACairo, AX + AR, AY + AH - AR, AR, std::numbers::pi / 2, std::numbers::pi);
        cairo_arc(ACairo, AX + AR, AY + AR, AR, std::numbers::pi, 3 * std::numbers::pi / 2);
        cairo_close_path(ACairo);
    }
    // Our decoder's RGB (or grey) pixels as an opaque cairo picture; none for
    // what it does not decode to pixels (a JPEG is kept compressed).
    static cairo_surface_t* Surface(const QByteArray& AOctets) {
        TkImageLue image;
        if (!DecoderImage(AOctets, image) || !image.Filtre.isEmpty() || image.Largeur <= 0 || image.Hauteur <= 0) return nullptr;
        // This format holds each pixel in 32 bits, native byte order, as 0xRRGGBB without alpha,
        // so transparent areas come out opaque.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.Largeur, image.Hauteur);
        cairo_surface_flush(s);
        unsigned char* pixels = cairo_image_surface_get_data(s);
        const int pas = cairo_image_surface_get_stride(s);
        const int n = image.Composantes == 1 ? 1 : 3;
        for (int y = 0; y < image.Hauteur; ++y)
            for (int x = 0; x < image.Largeur; ++x) {
                const unsigned char* c = reinterpret_cast<const unsigned char*>(image.Octets.constData()) + (qsizetype(y) * image.Largeur + x) * n;
                // The stride is in bytes and may exceed 4 * width, so the row offset is added
                // before the cast and x after it, in whole pixels. A grey of 0x80 becomes
                // 0x808080.
                quint32* d = reinterpret_cast<quint32*>(pixels + y * pas) + x;
                *d = n == 1 ? quint32(c[0]) * 0x010101u : quint32(c[0]) << 16 | quint32(c[1]) << 8 | c[2];
            }
        cairo_surface_mark_dirty(s);
        return s;
    }

    FT_Library FBibliotheque = nullptr;
    FT_Face FFaces[4] = {};
    cairo_font_face_t* FPolices[4] = {};
    QHash<QString, cairo_surface_t*> FImages;
};
