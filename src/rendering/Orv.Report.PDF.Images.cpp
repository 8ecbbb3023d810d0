// The pictures of invoice PDFs: the bounded readers of big- and little-endian
// numbers, the JPEG frame header, the PNG and BMP decoders to 8-bit RGB, the
// size of a picture read from its headers alone, and the writer's census of
// the pictures its pages show, each decoded once per document.
#include "Orv.Report.PDF.Ecrivain.h"

#include <atomic>

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <cstring>

#include "Hote.Compression.h"
#include "Hote.Systeme.h"

namespace {

// Viewed as unsigned because plain char may be signed: a byte such as 0xFF would otherwise read as
// -1 and spoil the comparisons, shifts and sums below.
const unsigned char* Octets(const QByteArray& A) { return reinterpret_cast<const unsigned char*>(A.constData()); }

// Bounds check shared by the four number readers: it throws EkReport before any byte is touched.
// With 10 bytes, reading 4 at position 8 ends at 12 and is refused; DecoderImage and
// DimensionsImage turn the exception into false.
void VerifierLecture(const QByteArray& A, qint64 APos, qint64 ALongueur) {
    if (APos < 0 || APos + ALongueur > A.size()) throw EkReport(QStringLiteral("Image : lecture hors des données"));
}

}  // namespace

// Most significant byte first, the order of JPEG and PNG: the bytes 01 02 give 258.
quint16 LireU16Be(const QByteArray& AOctets, qint64 APos) {
    VerifierLecture(AOctets, APos, 2);
    const unsigned char* o = Octets(AOctets) + APos;
    return quint16(o[0] << 8 | o[1]);
}

quint32 LireU32Be(const QByteArray& AOctets, qint64 APos) {
    VerifierLecture(AOctets, APos, 4);
    const unsigned char* o = Octets(AOctets) + APos;
    // Each byte is widened to quint32 before its shift; a byte promoted to int and shifted by 24
    // could reach the sign bit.
    return quint32(o[0]) << 24 | quint32(o[1]) << 16 | quint32(o[2]) << 8 | quint32(o[3]);
}

// Least significant byte first, the order of BMP: the bytes 01 02 give 513.
quint16 LireU16Le(const QByteArray& AOctets, qint64 APos) {
    VerifierLecture(AOctets, APos, 2);
    const unsigned char* o = Octets(AOctets) + APos;
    return quint16(o[1] << 8 | o[0]);
}

quint32 LireU32Le(const QByteArray& AOctets, qint64 APos) {
    VerifierLecture(AOctets, APos, 4);
    const unsigned char* o = Octets(AOctets) + APos;
    return quint32(o[3]) << 24 | quint32(o[2]) << 16 | quint32(o[1]) << 8 | quint32(o[0]);
}

// Walks the marker segments after the FF D8 start until a frame header gives the size and
// component count. The compressed data is not decoded, and AImage stays empty unless true is
// returned.
bool LireJpeg(const QByteArray& AOctets, TkImageLue& AImage) {
    AImage = TkImageLue();
    const qint64 n = AOctets.size();
    const unsigned char* o = Octets(AOctets);
    if (n < 4 || o[0] != 0xFF || o[1] != 0xD8) return false;
    qint64 i = 2;
    for (;;) {
        // The marker's two bytes and the two length bytes after it must exist. This guard also
        // ends the walk when a segment's length leads past the end of the data.
        if (i + 3 >= n) return false;
        if (o[i] != 0xFF) return false;
        const unsigned m = o[i + 1];
        // These markers stand alone with no length field, so only their two bytes are stepped
        // over.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
            i += 2;
        } else if (m == 0xD9 || m == 0xDA) {
            // End of image or start of scan: the frame header has to come before either, so there
            // is no size left to find.
            return false;
        } else if (m == 0xFF) {
            // A marker may be preceded by extra FF fill bytes. Advancing by one makes the second
            // FF the possible start of the marker.
            i += 1;
        } else {
            const qint64 longueur = LireU16Be(AOctets, i + 2);
            // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC
            // (arithmetic coding conditions), whose contents would be misread as a size.
            if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
                // Counted from the marker, the height is at +5, the width at +7 and the component
                // count at +9, after the length and a precision byte; +9 is therefore the last
                // byte needed.
                if (i + 9 >= n) return false;
                const int hauteur = LireU16Be(AOctets, i + 5);
                const int largeur = LireU16Be(AOctets, i + 7);
                const int composantes = o[i + 9];
                if ((composantes != 1 && composantes != 3 && composantes != 4) || hauteur < 1 || largeur < 1)
                    return false;
                AImage.Largeur = largeur;
                AImage.Hauteur = hauteur;
                AImage.Composantes = composantes;
                AImage.Octets = AOctets;
                AImage.Filtre = QStringLiteral("DCTDecode");
                // Set from the component count alone: every four-component JPEG is flagged,
                // whatever its other segments say.
                AImage.Inverse = composantes == 4;
                return true;
            }
            // The length counts its own two bytes but not the marker's, hence the 2. A segment of
            // length 16 at position 2 leads to position 20.
            i += longueur + 2;
        }
    }
}

namespace {

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c; ties go to a,
// then b, as PNG requires. For a = 10, b = 20, c = 12 the distances are 8, 2 and 6, so 20 is
// returned.
inline int Paeth(int a, int b, int c) {
    // p - a = b - c, p - b = a - c, p - c = (a - c) + (b - c).
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int ab = pb < pa ? b : a;
    return pc < qMin(pa, pb) ? c : ab;
}

// Rebuilds AHauteur filtered rows in place: row y's bytes follow its filter
// byte at (R + 1) y. APrecedente is the rebuilt row above the first, if any.
void Defiltrer(unsigned char* AData, qint64 AR, qint64 AHauteur, int AU, const unsigned char* APrecedente) {
    // The filters predict from rebuilt bytes, not filtered ones, so rows must go from top to
    // bottom and each row from left to right. AR is the row's byte count without its filter byte,
    // AU the distance in bytes to the same channel of the pixel on the left.
    const unsigned char* precedente = APrecedente;
    for (qint64 y = 0; y < AHauteur; ++y) {
        unsigned char* ligne = AData + (AR + 1) * y + 1;
        const int filtre = ligne[-1];
        switch (filtre) {
        case 1:
            // The first AU bytes have no left neighbour, which counts as zero, so they stay
            // unchanged. Sums wrap modulo 256: 250 + 10 gives 4.
            for (qint64 x = AU; x < AR; ++x) ligne[x] = static_cast<unsigned char>(ligne[x] + ligne[x - AU]);
            break;
        case 2:
            if (precedente)
                for (qint64 x = 0; x < AR; ++x) ligne[x] = static_cast<unsigned char>(ligne[x] + precedente[x]);
            break;
        case 3:
            if (!precedente) {
                // With no row above, its bytes count as zero and the average is half the left
                // byte.
                for (qint64 x = AU; x < AR; ++x) ligne[x] = static_cast<unsigned char>(ligne[x] + (ligne[x - AU] >> 1));
            } else {
                for (qint64 x = 0; x < AU && x < AR; ++x)
                    ligne[x] = static_cast<unsigned char>(ligne[x] + (precedente[x] >> 1));
                // The sum is made in int, so it does not wrap before it is halved: 200 and 100
                // average to 150.
                for (qint64 x = AU; x < AR; ++x)
                    ligne[x] = static_cast<unsigned char>(ligne[x] + ((ligne[x - AU] + precedente[x]) >> 1));
            }
            break;
        case 4:
            if (!precedente) {
                // With zeros above, the Paeth predictor reduces to the left byte, so this is the
                // same work as filter 1.
                for (qint64 x = AU; x < AR; ++x) ligne[x] = static_cast<unsigned char>(ligne[x] + ligne[x - AU]);
            } else {
                // With nothing on the left, the predictor reduces to the byte above. This also
                // keeps x - AU from going below zero in the Paeth loop.
                for (qint64 x = 0; x < AU && x < AR; ++x)
                    ligne[x] = static_cast<unsigned char>(ligne[x] + precedente[x]);
                for (qint64 x = AU; x < AR; ++x)
                    ligne[x] = static_cast<unsigned char>(
                        ligne[x] + Paeth(ligne[x - AU], precedente[x], precedente[x - AU]));
            }
            break;
        default:
            break;
        }
        precedente = ligne;
    }
}

// A channel over white: transparent parts turn white.
inline unsigned char SurBlanc(unsigned c, unsigned alpha) {
    // Blends in integers, rounding down: c = 100 with alpha 51 gives (5100 + 52020) / 255 = 224.
    // Alpha 0 gives 255 and alpha 255 gives c back.
    return static_cast<unsigned char>((c * alpha + 255 * (255 - alpha)) / 255);
}

}  // namespace

namespace {
// One counter for the whole process, atomic so that documents written on several threads can add
// to it together.
std::atomic<qint64> DecodagesImages{0};
}  // namespace

qint64 NombreDecodagesImages() { return DecodagesImages.load(); }

bool DecoderPng(const QByteArray& AOctets, TkImageLue& AImage) { return DecoderPng(AOctets, AImage, false); }

// Collects the header, palette and compressed chunks, checks them, then inflates, undoes the row
// filters and converts to RGB over white. The output has three components whatever the PNG's type.
// AImage is filled only just before true is returned.
bool DecoderPng(const QByteArray& AOctets, TkImageLue& AImage, bool AEnTeteSeul) {
    AImage = TkImageLue();
    const qint64 n = AOctets.size();
    // A signature of 8 bytes and an IHDR chunk of 25 make 33, so anything shorter cannot hold a
    // size.
    if (n <= 32 || !AOctets.startsWith("\x89PNG\r\n\x1A\n")) return false;
    const unsigned char* o = Octets(AOctets);
    qint64 largeur = 0, hauteur = 0;
    int profondeur = 0, type = -1, entrelace = 0;
    QByteArray palette;
    QList<QByteArrayView> idat;
    qint64 pos = 8;
    while (n - pos >= 8) {
        const qint64 longueur = LireU32Be(AOctets, pos);
        if (longueur >= 0x80000000LL) return false;
        // The 12 bytes are the chunk's length, type and CRC. Once this holds, the chunk's data can
        // be read without further checks.
        if (pos + 12 + longueur > n) return false;
        const char* genre = AOctets.constData() + pos + 4;
        const qint64 donnees = pos + 8;
        if (std::memcmp(genre, "IHDR", 4) == 0) {
            if (longueur < 13) return false;
            largeur = LireU32Be(AOctets, donnees);
            hauteur = LireU32Be(AOctets, donnees + 4);
            profondeur = o[donnees + 8];
            type = o[donnees + 9];
            entrelace = o[donnees + 12];
        } else if (std::memcmp(genre, "PLTE", 4) == 0) {
            palette = AOctets.mid(donnees, longueur);
        } else if (std::memcmp(genre, "IDAT", 4) == 0) {
            // The views point into AOctets instead of copying, so AOctets must stay unchanged
            // until the inflation is done. One compressed stream may be split over several IDAT
            // chunks, so their order is kept.
            if (longueur > 0) idat.append(QByteArrayView(AOctets.constData() + donnees, longueur));
        } else if (std::memcmp(genre, "IEND", 4) == 0) {
            break;
        }
        pos += 12 + longueur;
    }
    // This also refuses a file without an IHDR, since the sizes then remain 0, and any interlaced
    // picture, whose rows are not stored in plain order.
    if (largeur < 1 || hauteur < 1 || entrelace != 0 || idat.isEmpty()) return false;
    // Each side is tested before the product: both come from 32-bit fields, and two values near 4
    // billion would overflow a signed 64-bit product.
    if (largeur > PixelsImageMax || hauteur > PixelsImageMax || largeur * hauteur > PixelsImageMax) return false;
    int echantillons;
    switch (type) {
    case 0: echantillons = 1; break;
    case 2: echantillons = 3; break;
    case 3: echantillons = 1; break;
    case 4: echantillons = 2; break;
    case 6: echantillons = 4; break;
    default: return false;
    }
    if (profondeur != 1 && profondeur != 2 && profondeur != 4 && profondeur != 8 && profondeur != 16) return false;
    if ((type == 2 || type == 4 || type == 6) && profondeur < 8) return false;
    // A palette picture needs at least one whole colour, because indices outside the palette fall
    // back to entry 0.
    if (type == 3 && (profondeur == 16 || palette.size() < 3)) return false;
    // Stops before inflating, so true here vouches for the headers only: damaged compressed data
    // shows up only in a full decoding.
    if (AEnTeteSeul) {
        AImage.Largeur = int(largeur);
        AImage.Hauteur = int(hauteur);
        AImage.Composantes = 3;
        return true;
    }
    DecodagesImages.fetch_add(1);

    // Bytes per row, rounded up to whole bytes: 10 grey pixels of 1 bit take 2. For u, 16-bit RGB
    // gives 6, while depths under 8 bits use 1, as the filters then work on neighbouring bytes.
    const qint64 r = (largeur * echantillons * profondeur + 7) / 8;
    const int u = qMax(1, echantillons * profondeur / 8);
    const qint64 attendu = (r + 1) * hauteur;
    qint64 compresses = 0;
    for (const QByteArrayView& m : idat) compresses += m.size();
    // Deflate cannot expand beyond about 1032 to 1, so no more room is taken
    // at first than these compressed bytes can give.
    std::optional<QByteArray> inflate = Inflater(idat, attendu, qMin(attendu, compresses * 1040 + 1024));
    // Fewer bytes than all the rows with their filter bytes would leave the loops below reading
    // past the end.
    if (!inflate || inflate->size() < attendu) return false;
    unsigned char* data = reinterpret_cast<unsigned char*>(inflate->data());
    const qint64 tailleSortie = largeur * hauteur * 3;

    if (profondeur == 8 && (type == 2 || type == 6)) {
        // Three bytes out for every three or four in: the pixels are written
        // over the inflated rows, each row once the next one no longer needs it.
        auto convertir = [&](qint64 AY) {
            const unsigned char* ligne = data + (r + 1) * AY + 1;
            unsigned char* s = data + largeur * 3 * AY;
            if (type == 2) {
                // Source and destination overlap, shifted by only AY + 1 bytes, so memcpy would
                // not do.
                std::memmove(s, ligne, size_t(largeur) * 3);
                return;
            }
            for (qint64 x = 0; x < largeur; ++x, ligne += 4, s += 3) {
                const unsigned alpha = ligne[3];
                if (alpha == 255) {
                    // The channels are read into locals before anything is written, since s can
                    // overlap ligne: in row 0, s[1] is the same byte as ligne[0].
                    const unsigned char rouge = ligne[0], vert = ligne[1], bleu = ligne[2];
                    s[0] = rouge; s[1] = vert; s[2] = bleu;
                } else {
                    const unsigned char rouge = SurBlanc(ligne[0], alpha), vert = SurBlanc(ligne[1], alpha),
                                        bleu = SurBlanc(ligne[2], alpha);
                    s[0] = rouge; s[1] = vert; s[2] = bleu;
                }
            }
        };
        for (qint64 y = 0; y < hauteur; ++y) {
            // Row y needs row y - 1 rebuilt but not yet converted, so the conversion runs one row
            // behind; converting sooner would destroy the bytes the filters refer to.
            Defiltrer(data + (r + 1) * y, r, 1, u, y > 0 ? data + (r + 1) * (y - 1) + 1 : nullptr);
            if (y > 0) convertir(y - 1);
        }
        // No later row triggers the conversion of the last one.
        convertir(hauteur - 1);
        inflate->truncate(tailleSortie);
        AImage.Largeur = int(largeur);
        AImage.Hauteur = int(hauteur);
        AImage.Composantes = 3;
        AImage.Octets = std::move(*inflate);
        return true;
    }

    Defiltrer(data, r, hauteur, u, nullptr);
    // The largest sample value, used to stretch samples to 0..255: at 4 bits, 7 becomes 7 * 255 /
    // 15 = 119. At 16 bits it is 255 because only the high byte of each sample is read.
    const unsigned v = profondeur == 16 ? 255 : (1u << profondeur) - 1;
    QByteArray sortie(tailleSortie, Qt::Uninitialized);
    unsigned char* s = reinterpret_cast<unsigned char*>(sortie.data());
    const unsigned char* pal = Octets(palette);
    for (qint64 y = 0; y < hauteur; ++y) {
        const unsigned char* ligne = data + (r + 1) * y + 1;
        auto echantillon = [&](qint64 AIndice) -> unsigned {
            if (profondeur == 8) return ligne[AIndice];
            if (profondeur == 16) return ligne[2 * AIndice];
            const qint64 bit = AIndice * profondeur;
            // Samples are packed from the high bits down. At 2 bits, sample 5 starts at bit 10:
            // byte 1, shifted right by 8 - 2 - 2 = 4, then masked with 3.
            return (ligne[bit / 8] >> (8 - profondeur - bit % 8)) & ((1u << profondeur) - 1);
        };
        for (qint64 x = 0; x < largeur; ++x, s += 3) {
            const qint64 base = x * echantillons;
            unsigned rouge, vert, bleu;
            if (type == 3) {
                qint64 indice = echantillon(base);
                // With a 6-byte palette, index 2 would need byte 8, so the first colour is used
                // instead of reading outside.
                if (3 * indice + 2 >= palette.size()) indice = 0;
                rouge = pal[3 * indice]; vert = pal[3 * indice + 1]; bleu = pal[3 * indice + 2];
            } else if (type == 0 || type == 4) {
                rouge = vert = bleu = echantillon(base) * 255 / v;
            } else {
                rouge = echantillon(base) * 255 / v;
                vert = echantillon(base + 1) * 255 / v;
                bleu = echantillon(base + 2) * 255 / v;
            }
            if (type == 4 || type == 6) {
                // Alpha is the last sample of the pixel: the second for grey, the fourth for RGB.
                const unsigned alpha = echantillon(base + echantillons - 1) * 255 / v;
                if (alpha < 255) {
                    rouge = SurBlanc(rouge, alpha); vert = SurBlanc(vert, alpha); bleu = SurBlanc(bleu, alpha);
                }
            }
            s[0] = static_cast<unsigned char>(rouge);
            s[1] = static_cast<unsigned char>(vert);
            s[2] = static_cast<unsigned char>(bleu);
        }
    }
    AImage.Largeur = int(largeur);
    AImage.Hauteur = int(hauteur);
    AImage.Composantes = 3;
    AImage.Octets = std::move(sortie);
    return true;
}

bool DecoderBmp(const QByteArray& AOctets, TkImageLue& AImage) { return DecoderBmp(AOctets, AImage, false); }

// Reads uncompressed bitmaps with a palette or direct colour into RGB rows, top first. Sizes and
// offsets are held in 64 bits, so sums made from the file's 32-bit fields do not wrap before they
// are compared with n.
bool DecoderBmp(const QByteArray& AOctets, TkImageLue& AImage, bool AEnTeteSeul) {
    AImage = TkImageLue();
    const qint64 n = AOctets.size();
    // 54 bytes are the 14-byte file header and the smallest accepted information header, 40 bytes;
    // the fixed-position reads below all lie within them.
    if (n < 54 || !AOctets.startsWith("BM")) return false;
    const qint64 debutPixels = LireU32Le(AOctets, 10);
    const qint64 entete = LireU32Le(AOctets, 14);
    if (entete < 40) return false;
    const qint64 largeur = qint32(LireU32Le(AOctets, 18));
    qint64 hauteur = qint32(LireU32Le(AOctets, 22));
    // A negative height means the rows are stored from top to bottom. The negation is done in 64
    // bits, where even the lowest 32-bit value has a positive counterpart.
    const bool versLeBas = hauteur < 0;
    if (versLeBas) hauteur = -hauteur;
    const int bits = LireU16Le(AOctets, 28);
    const quint32 compression = LireU32Le(AOctets, 30);
    const qint64 couleursUtilisees = LireU32Le(AOctets, 46);
    if (largeur < 1 || hauteur < 1) return false;
    if (!(compression == 0 || (compression == 3 && bits == 32))) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    // Both sides are at most 2^31 here, so the product fits in 64 bits without testing each side
    // first.
    if (largeur * hauteur > PixelsImageMax) return false;

    const unsigned char* o = Octets(AOctets);
    qint64 nbCouleurs = 0;
    const qint64 debutPalette = 14 + entete;
    if (bits <= 8) {
        // A count of 0 means the full palette, 256 colours at 8 bits. So nbCouleurs is at least 1,
        // and entry 0 exists for the fallback below.
        nbCouleurs = couleursUtilisees == 0 ? (qint64(1) << bits) : couleursUtilisees;
        if (debutPalette + 4 * nbCouleurs > n) return false;
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits fill 15 bytes and occupy 16.
    const qint64 s = ((largeur * bits + 31) / 32) * 4;
    if (debutPixels + s * hauteur > n) return false;
    // The palette and all pixel rows are already known to lie within the file, so the full
    // decoding has no further check that could refuse it.
    if (AEnTeteSeul) {
        AImage.Largeur = int(largeur);
        AImage.Hauteur = int(hauteur);
        AImage.Composantes = 3;
        return true;
    }
    DecodagesImages.fetch_add(1);

    QByteArray sortie(largeur * hauteur * 3, Qt::Uninitialized);
    unsigned char* d = reinterpret_cast<unsigned char*>(sortie.data());
    const int octetsParPixel = bits / 8;
    for (qint64 y = 0; y < hauteur; ++y) {
        // Unless the height was negative, the file stores the bottom row first; output row 0 then
        // comes from stored row hauteur - 1.
        const qint64 rang = versLeBas ? y : hauteur - 1 - y;
        const unsigned char* ligne = o + debutPixels + s * rang;
        for (qint64 x = 0; x < largeur; ++x, d += 3) {
            if (bits >= 24) {
                const unsigned char* p = ligne + x * octetsParPixel;
                // Pixels are stored blue, green, red. A fourth byte, at 32 bits, is not used.
                d[0] = p[2]; d[1] = p[1]; d[2] = p[0];
                continue;
            }
            qint64 indice;
            if (bits == 8) indice = ligne[x];
            else if (bits == 4) indice = x % 2 == 0 ? ligne[x / 2] >> 4 : ligne[x / 2] & 0x0F;
            else indice = (ligne[x / 8] >> (7 - x % 8)) & 1;
            if (indice >= nbCouleurs) indice = 0;
            // Palette entries take 4 bytes, blue first, right after the information header.
            const unsigned char* c = o + debutPalette + 4 * indice;
            d[0] = c[2]; d[1] = c[1]; d[2] = c[0];
        }
    }
    AImage.Largeur = int(largeur);
    AImage.Hauteur = int(hauteur);
    AImage.Composantes = 3;
    AImage.Octets = std::move(sortie);
    return true;
}

// Chooses the reader by what GenreImage finds in the bytes, not by a file name. Any exception, a
// read past the end or a failed allocation alike, becomes false, and the record is emptied again.
bool DecoderImage(const QByteArray& AOctets, TkImageLue& AImage) {
    AImage = TkImageLue();
    if (AOctets.size() < 4) return false;
    bool lue = false;
    try {
        const QString genre = GenreImage(AOctets);
        if (genre == QLatin1String("jpg")) lue = LireJpeg(AOctets, AImage);
        else if (genre == QLatin1String("png")) lue = DecoderPng(AOctets, AImage);
        else if (genre == QLatin1String("bmp")) lue = DecoderBmp(AOctets, AImage);
    } catch (...) {
        lue = false;
    }
    if (!lue) AImage = TkImageLue();
    return lue;
}

// Follows the same choice of reader as DecoderImage, but stops PNG and BMP at their headers. Both
// sizes are 0 when it answers false.
bool DimensionsImage(const QByteArray& AOctets, int& ALargeur, int& AHauteur) {
    ALargeur = 0;
    AHauteur = 0;
    if (AOctets.size() < 4) return false;
    TkImageLue image;
    bool lue = false;
    try {
        const QString genre = GenreImage(AOctets);
        if (genre == QLatin1String("jpg")) lue = LireJpeg(AOctets, image);
        else if (genre == QLatin1String("png")) lue = DecoderPng(AOctets, image, true);
        else if (genre == QLatin1String("bmp")) lue = DecoderBmp(AOctets, image, true);
    } catch (...) {
        lue = false;
    }
    if (!lue || image.Largeur < 1 || image.Hauteur < 1) return false;
    ALargeur = image.Largeur;
    AHauteur = image.Hauteur;
    return true;
}

bool DecoderFichierImage(const QString& ANomFichier, TkImageLue& AImage) {
    AImage = TkImageLue();
    if (ANomFichier.isEmpty() || !QFileInfo(ANomFichier).isFile()) return false;
    // No result from the bounded read means false, and the decoder is then not called.
    const std::optional<QByteArray> octets = LireFichierBorne(ANomFichier, TailleFichierImageMax);
    return octets && DecoderImage(*octets, AImage);
}

// Trims characters up to U+0020 at both ends, then puts the picture folder before a relative name:
// "logo.png" under "/data/img" gives "/data/img/logo.png". Absolute names stay as they are, and an
// empty one stays empty, which IndiceImageFichier answers with -1.
QString TkEcrivainPdf::CheminImage(const QString& AFichier) const {
    qsizetype debut = 0, fin = AFichier.size();
    while (debut < fin && AFichier[debut].unicode() <= 0x20) ++debut;
    while (fin > debut && AFichier[fin - 1].unicode() <= 0x20) --fin;
    const QString nom = AFichier.mid(debut, fin - debut);
    if (nom.isEmpty() || FDossierImages.isEmpty() || QDir::isAbsolutePath(nom)) return nom;
    QString dossier = FDossierImages;
    if (!dossier.endsWith(QLatin1Char('/'))) dossier += QLatin1Char('/');
    return dossier + nom;
}

// Returns the picture's place in FImages, or -1 when it cannot be read. Places stay valid because
// pictures are only appended here.
int TkEcrivainPdf::IndiceImageFichier(const QString& AFichier) {
    if (AFichier.isEmpty()) return -1;
    const QString cle = AFichier.toLower();
    if (const auto it = FIndexImages.constFind(cle); it != FIndexImages.constEnd()) return it.value();
    int indice = -1;
    TkImageObjet objet;
    if (DecoderFichierImage(AFichier, objet.Image)) {
        objet.Chemin = AFichier;
        FImages.append(std::move(objet));
        indice = int(FImages.size()) - 1;
    }
    // Failures are remembered too, as -1, so an unreadable file shown on many pages is tried only
    // once.
    FIndexImages.insert(cle, indice);
    return indice;
}

// The counterpart for the document's own store. It has a separate index, so a key cannot be
// mistaken for a path, but adds to the same FImages list; Chemin stays empty there.
int TkEcrivainPdf::IndiceImageCle(const QString& ACle) {
    if (ACle.isEmpty()) return -1;
    if (const auto it = FIndexCles.constFind(ACle); it != FIndexCles.constEnd()) return it.value();
    int indice = -1;
    TkImageObjet objet;
    if (DecoderImage(FDocument.Image(ACle), objet.Image)) {
        FImages.append(std::move(objet));
        indice = int(FImages.size()) - 1;
    }
    FIndexCles.insert(ACle, indice);
    return indice;
}

// The store's key wins over the file name when a primitive has both.
int TkEcrivainPdf::IndiceImage(const TkPrimitive& APrimitive) {
    if (!APrimitive.Cle.isEmpty()) return IndiceImageCle(APrimitive.Cle);
    return IndiceImageFichier(CheminImage(APrimitive.Fichier));
}

// Called for its effect on FImages and the two indexes; the returned places are dropped. Later
// calls of IndiceImage for the same primitives find their answer in the indexes without decoding
// again.
void TkEcrivainPdf::RecenserImages() {
    for (const auto& page : FDocument.Pages)
        for (const TkPrimitive& p : page->Primitives)
            if (p.Sorte == TkSortePrimitive::spImage) IndiceImage(p);
}
