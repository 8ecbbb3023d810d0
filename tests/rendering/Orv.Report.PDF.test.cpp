/*
 * Checks a picture decoder and a PDF writer by building their input in memory and comparing the
 * results with exact bytes or text. The first helpers assemble PNG and BMP files byte by byte, and
 * the image tests compare what is decoded with written pixels or with Qt's own reading. The later
 * helpers build rendered documents from primitives, run the writer on them, and cut single objects
 * or streams out of the finished PDF. Content streams can be requested after the census of
 * pictures and fonts, which gives the resource names they use, while a full production does the
 * census itself. Font folders and the clock are settings shared by the whole process, so tests
 * that change them also put them back. Expected coordinates are in points from the bottom of an A4
 * page, computed from millimetres measured from its top.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <zlib.h>

#include <lcms2.h>

#include "Hote.Compression.h"
#include "Hote.Horloge.h"
#include "Hote.Polices.h"
#include "Hote.ProfilSrgb.h"
#include "OutilsTests.h"
#include "Orv.Report.PDF.h"
#include "Orv.Report.Polices.h"

namespace {

// Writes the high byte first, the order PNG uses for lengths, sizes and checksums: 400 (0x190)
// gives 00 00 01 90. The conversion to char keeps the low eight bits of the shifted value.
void U32Be(QByteArray& A, quint32 V) {
    for (int k = 3; k >= 0; --k) A.append(char(V >> (8 * k)));
}
// Low byte first, as BMP wants: 2835 (0x0B13) gives 13 0B.
void U16Le(QByteArray& A, quint16 V) {
    A.append(char(V));
    A.append(char(V >> 8));
}
// The low half goes first, so the four bytes end up in little-endian order. A negative int
// converted by the caller keeps its two's complement form: -5 becomes FB FF FF FF.
void U32Le(QByteArray& A, quint32 V) {
    U16Le(A, quint16(V));
    U16Le(A, quint16(V >> 16));
}

// Builds one PNG chunk. The length counts the data alone, while the CRC covers the type and the
// data but not the length, which is why the two are joined in one array before the checksum. AType
// must have at least four characters.
QByteArray Morceau(const char* AType, const QByteArray& ADonnees) {
    QByteArray m;
    U32Be(m, quint32(ADonnees.size()));
    const QByteArray corps = QByteArray(AType, 4) + ADonnees;
    m += corps;
    U32Be(m, quint32(crc32(0, reinterpret_cast<const Bytef*>(corps.constData()), uInt(corps.size()))));
    return m;
}

// qCompress puts a four-byte uncompressed length before the zlib stream; PNG wants the bare
// stream, so those bytes are cut off.
QByteArray Zlib(const QByteArray& A) { return qCompress(A).mid(4); }

// Fills the 13 bytes of the header chunk. The two fixed zeros are the compression and filter
// methods, for which PNG defines no other value. Nothing is checked here, so tests can ask for
// forbidden combinations or absurd sizes.
QByteArray Ihdr(quint32 ALargeur, quint32 AHauteur, int AProfondeur, int AType, int AEntrelace = 0) {
    QByteArray d;
    U32Be(d, ALargeur);
    U32Be(d, AHauteur);
    d.append(char(AProfondeur));
    d.append(char(AType));
    d.append('\0');
    d.append('\0');
    d.append(char(AEntrelace));
    return Morceau("IHDR", d);
}

// The length is given explicitly so that exactly the eight signature bytes are taken.
const QByteArray Signature("\x89PNG\r\n\x1A\n", 8);

// Samples per pixel for a PNG colour type: one for grey (0) or palette (3), three for RGB (2), two
// for grey with alpha (4), four for the remaining case, RGBA.
int Echantillons(int AType) { return AType == 0 || AType == 3 ? 1 : AType == 2 ? 3 : AType == 4 ? 2 : 4; }

// A PNG of the given rows (unfiltered bytes); row y is written with filter y mod 5.
QByteArray Png(int ALargeur, int AProfondeur, int AType, const QList<QByteArray>& ALignes,
               const QByteArray& APalette = QByteArray(), bool AIend = true) {
    // The filters look back by whole bytes, at least one. A 1-bit grey picture gives 1 * 1 / 8 =
    // 0, raised to 1; 16-bit RGBA gives 4 * 16 / 8 = 8.
    const int u = qMax(1, Echantillons(AType) * AProfondeur / 8);
    QByteArray brut;
    QByteArray precedente;
    for (int y = 0; y < ALignes.size(); ++y) {
        const QByteArray& l = ALignes[y];
        const int filtre = y % 5;
        // The filter number is stored before its row and belongs to the compressed data, so a row
        // takes one byte more than its pixels.
        brut.append(char(filtre));
        for (int x = 0; x < l.size(); ++x) {
            const int a = x >= u ? quint8(l[x - u]) : 0;
            // On the first row there is nothing above, and the missing neighbours count as zero.
            // On later rows the index assumes that the previous row is at least as long as this
            // one.
            const int b = precedente.isEmpty() ? 0 : quint8(precedente[x]);
            const int c = x >= u && !precedente.isEmpty() ? quint8(precedente[x - u]) : 0;
            int prediction = 0;
            if (filtre == 1) prediction = a;
            if (filtre == 2) prediction = b;
            if (filtre == 3) prediction = (a + b) / 2;
            // Paeth predictor: whichever of left, above and upper left is closest to a + b - c.
            // With a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c
            // is taken. Ties go to a, then b; a decoder must break them in the same order or the
            // pixels drift.
            if (filtre == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                prediction = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            // The difference is kept modulo 256, so 5 predicted as 10 is stored as 251 and adding
            // the prediction back wraps to 5.
            brut.append(char(quint8(l[x]) - prediction));
        }
        // The neighbours must be the unfiltered bytes, since those are what a decoder has rebuilt
        // when it reaches the next row.
        precedente = l;
    }
    QByteArray png = Signature + Ihdr(quint32(ALargeur), quint32(ALignes.size()), AProfondeur, AType);
    // The palette has to precede the pixel data. An empty one leaves the chunk out, as the colour
    // types without a palette need.
    if (!APalette.isEmpty()) png += Morceau("PLTE", APalette);
    png += Morceau("IDAT", Zlib(brut));
    // Without this chunk the file stops right after the pixel data, which gives the case of a PNG
    // lacking its end marker.
    if (AIend) png += Morceau("IEND", QByteArray());
    return png;
}

// The generator is seeded, so the same size and seed give the same bytes in every run and a
// failing picture can be built again.
QByteArray Hasard(qsizetype ATaille, quint32 AGraine) {
    QRandomGenerator g(AGraine);
    QByteArray a(ATaille, '\0');
    for (char& c : a) c = char(g.bounded(256));
    return a;
}

// What the picture must decode to: Qt's reading, high bytes at 16 bits, alpha flattened on white.
QByteArray SelonQt(const QByteArray& AFichier, bool ASeize) {
    QImage image = QImage::fromData(AFichier);
    // A text is returned rather than an empty array, so that a decoder giving no pixels cannot
    // match a picture Qt failed to read.
    if (image.isNull()) return "illisible par Qt";
    QByteArray rgb;
    // Both formats keep colour and alpha unmultiplied. At 16 bits the full samples are kept so
    // that the high byte can be taken below; rounding to 8 bits could differ, since 0x00FF has
    // high byte 0 but rounds to 1.
    image = image.convertToFormat(ASeize ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            unsigned r, g, b, a;
            if (ASeize) {
                const QRgba64 p = reinterpret_cast<const QRgba64*>(image.constScanLine(y))[x];
                r = p.red() >> 8, g = p.green() >> 8, b = p.blue() >> 8, a = p.alpha() >> 8;
            } else {
                const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
                r = qRed(p), g = qGreen(p), b = qBlue(p), a = qAlpha(p);
            }
            // The division truncates: black at alpha 128 gives (0 * 128 + 255 * 127) / 255 = 127.
            // The output is three bytes per pixel, rows from top to bottom without padding, the
            // layout the decoder is compared on.
            for (unsigned c : {r, g, b}) rgb.append(char(a == 255 ? c : (c * a + 255 * (255 - a)) / 255));
        }
    return rgb;
}

// Takes ints so that expected pixels read as plain numbers; zeros and values above 127 pass, which
// a C string or a list of char would make awkward.
QByteArray Rgb(std::initializer_list<int> AOctets) {
    QByteArray a;
    for (int o : AOctets) a.append(char(o));
    return a;
}

// Adjacent literals are joined before decoding, so callers can write the segments of a file as
// separate strings.
QByteArray Hex(const char* A) { return QByteArray::fromHex(A); }

// A BMP with a 40-byte header; AEntetePlus patches the header after it is built.
QByteArray Bmp(int ALargeur, int AHauteur, int ABits, const QByteArray& APalette, const QByteArray& APixels,
               quint32 ACompression = 0, quint32 ACouleurs = 0) {
    QByteArray b("BM");
    // The pixels start after the 14-byte file header, the 40-byte picture header and the palette:
    // with 16 palette entries of 4 bytes, at 14 + 40 + 64 = 118.
    const quint32 debut = 14 + 40 + quint32(APalette.size());
    U32Le(b, debut + quint32(APixels.size()));
    U32Le(b, 0);
    U32Le(b, debut);
    U32Le(b, 40);
    U32Le(b, quint32(ALargeur));
    // A negative height passes through the unsigned conversion unchanged in its bits and marks a
    // picture stored from top to bottom.
    U32Le(b, quint32(AHauteur));
    U16Le(b, 1);
    U16Le(b, quint16(ABits));
    U32Le(b, ACompression);
    U32Le(b, quint32(APixels.size()));
    U32Le(b, 2835);
    U32Le(b, 2835);
    // Number of palette entries. Zero stands for the full palette of the depth, 256 at 8 bits, so
    // a shorter palette has to give its count.
    U32Le(b, ACouleurs);
    U32Le(b, 0);
    // The palette and the pixels are appended as given: the caller supplies four bytes per palette
    // entry and rows already padded to a multiple of four bytes.
    return b + APalette + APixels;
}

}  // namespace

// Runs a table of small hand-made files, accepted and refused, through one set of checks. To add a
// case, build its bytes above the table and give the expected size, component count and pixels.
TEST(Images, CasLimites) {
    // APP0 of length 16, DQT, DHT, then SOF0 of a 3-component 400 x 300 picture.
    const QByteArray jpeg = Hex("FFD8" "FFE00010" "4A46494600010100000100010000" "FFDB0004" "0000" "FFC40004" "0000"
                                "FFC0001108012C019003012200021101031101" "FFDA0008" "0000" "FFD9");
    // A frame of 10 x 10 with four components. There is no scan at all: the frame header is enough
    // for the size and component count to be read.
    const QByteArray cmjn = Hex("FFD8" "FFC0001408000A000A04" "0111000211000311000411" "FFD9");
    // The scan starts before any frame header has given a size, so there is nothing to report and
    // the file must be refused.
    const QByteArray scanSansTrame = Hex("FFD8" "FFE000040000" "FFDA000800000000000000FFD9");
    // 0x40 is 01000000 in binary, so the two 1-bit pixels are 0 and 1, expected as black and
    // white.
    const QByteArray pngGris1 = Png(2, 1, 0, {Hex("40")});
    // Red at alpha 0x80 on white: red stays 255, green and blue become 255 * 127 / 255 = 127.
    const QByteArray pngRgba = Png(1, 8, 6, {Hex("FF000080")});
    // The pixel data would be valid for a plain 1 x 1 picture; the interlace flag is the reason
    // for the refusal.
    const QByteArray pngEntrelace = Signature + Ihdr(1, 1, 8, 2, 1) + Morceau("IDAT", Zlib(Hex("00FFFFFF"))) +
                                    Morceau("IEND", QByteArray());
    // PNG allows palette indices of at most 8 bits, so this header is invalid although a palette
    // is present.
    const QByteArray pngPalette16 = Png(1, 16, 3, {Hex("0000")}, Hex("FF0000"));
    // RGB exists in PNG at 8 and 16 bits, so a depth of 4 must be refused.
    const QByteArray pngRgb4 = Png(1, 4, 2, {Hex("FFF0")});
    const QByteArray pngSansIend = Png(2, 8, 2, {Hex("010203040506")}, QByteArray(), false);
    // Two filtered rows: the first uses filter 0 and holds 1 to 6, the second uses filter 2, which
    // adds the row above, so six ones become 2 to 7.
    const QByteArray flux = Zlib(Hex("00010203040506" "02010101010101"));
    // The stream is split after three bytes, with an empty IDAT and a text chunk between the
    // parts. The expected pixels show that the pieces are joined in file order and that other
    // chunks between them are passed over.
    const QByteArray pngTroisIdat = Signature + Ihdr(2, 2, 8, 2) + Morceau("IDAT", flux.left(3)) + Morceau("IDAT", {}) +
                                    Morceau("tEXt", "a") + Morceau("IDAT", flux.mid(3)) + Morceau("IEND", {});
    // Every pixel inflated from the first IDAT, the stream's checksum (whole or in part) in a later one.
    const auto idatFinal = [&](int AFin) {
        // AFin bytes are moved to the second IDAT. The zlib checksum is four bytes long, so 4
        // moves it whole and 2 cuts it in half.
        return Signature + Ihdr(2, 2, 8, 2) + Morceau("IDAT", flux.left(flux.size() - AFin)) + Morceau("IDAT", flux.right(AFin)) +
               Morceau("IEND", {});
    };
    // The palette has two entries and the indices are 1 and 7. Index 1 gives 40 50 60; index 7
    // lies outside and is expected to give entry 0, 10 20 30.
    const QByteArray pngPalette = Png(2, 8, 3, {Hex("0107")}, Hex("102030405060"));
    // Bottom-up 24-bit 2 x 2, rows padded to 8 bytes: bottom row stored first.
    const QByteArray bmp24 = Bmp(2, 2, 24, {}, Hex("0000FF00FF000000" "FF0000FFFFFF0000"));
    // One pixel with its row padded to four bytes, so the file is complete and the depth of 16 is
    // what gets it refused.
    const QByteArray bmp16 = Bmp(1, 1, 16, {}, Hex("00000000"));
    // The last argument sets the compression field to 1, run-length encoding, which is expected to
    // be refused.
    const QByteArray bmpRle = Bmp(1, 1, 8, QByteArray(1024, '\0'), Hex("00000000"), 1);
    QByteArray bmp12 = Bmp(1, 1, 24, {}, Hex("00000000"));
    // Offset 14 is the low byte of the picture header's size, just after the 14-byte file header;
    // this turns 40 into 12.
    bmp12[14] = 12;
    QByteArray palette16;
    // BMP palette entries are stored blue, green, red, then an unused byte. Entry 5 is 5, 10, 15,
    // 0 and must therefore come out as RGB 15, 10, 5.
    for (int i = 0; i < 16; ++i) palette16 += QByteArray(1, char(i)) + QByteArray(1, char(2 * i)) + QByteArray(1, char(3 * i)) + QByteArray(1, '\0');
    // 0xC8 is 200, beyond the 16 declared colours, and is expected as black; the second index, 5,
    // checks that decoding goes on correctly after it. Two bytes pad the row to four.
    const QByteArray bmpIndice200 = Bmp(2, 1, 8, palette16, Hex("C8050000"), 0, 16);

    const struct {
        const char* Nom;
        QByteArray Octets;
        bool Lue;
        int Largeur, Hauteur, Composantes;
        QByteArray Pixels;  // decoded pixels (empty for a JPEG)
    } cas[] = {
        {"jpeg 400 x 300", jpeg, true, 400, 300, 3, {}},
        {"jpeg cmjn", cmjn, true, 10, 10, 4, {}},
        {"jpeg balayage sans trame", scanSansTrame, false, 0, 0, 0, {}},
        {"jpeg tronqué", jpeg.left(30), false, 0, 0, 0, {}},
        {"png gris 1 bit", pngGris1, true, 2, 1, 3, Rgb({0, 0, 0, 255, 255, 255})},
        {"png rgba à moitié transparent", pngRgba, true, 1, 1, 3, Rgb({255, 127, 127})},
        {"png entrelacé", pngEntrelace, false, 0, 0, 0, {}},
        {"png palette 16 bits", pngPalette16, false, 0, 0, 0, {}},
        {"png rgb 4 bits", pngRgb4, false, 0, 0, 0, {}},
        {"png sans IEND", pngSansIend, true, 2, 1, 3, Rgb({1, 2, 3, 4, 5, 6})},
        {"png en trois IDAT", pngTroisIdat, true, 2, 2, 3, Rgb({1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 7})},
        {"png dont le flux finit dans l'IDAT suivant", idatFinal(4), true, 2, 2, 3, Rgb({1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 7})},
        {"png dont la somme de contrôle est coupée", idatFinal(2), true, 2, 2, 3, Rgb({1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 7})},
        {"png palette, indice hors palette", pngPalette, true, 2, 1, 3, Rgb({0x40, 0x50, 0x60, 0x10, 0x20, 0x30})},
        {"png sans IDAT", Signature + Ihdr(1, 1, 8, 2) + Morceau("IEND", QByteArray()) + QByteArray(20, '\0'), false, 0, 0, 0, {}},
        {"png IDAT incomplet", Signature + Ihdr(4, 4, 8, 2) + Morceau("IDAT", Zlib(QByteArray(20, '\0'))) + Morceau("IEND", {}), false, 0, 0, 0, {}},
        {"png IDAT trop long", Signature + Ihdr(1, 1, 8, 2) + Morceau("IDAT", Zlib(QByteArray(50, '\0'))) + Morceau("IEND", {}), false, 0, 0, 0, {}},
        {"png morceau qui dépasse", pngGris1.left(pngGris1.size() - 13), false, 0, 0, 0, {}},
        {"bmp 24 bits de bas en haut", bmp24, true, 2, 2, 3, Rgb({0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0})},
        {"bmp 16 bits", bmp16, false, 0, 0, 0, {}},
        {"bmp RLE", bmpRle, false, 0, 0, 0, {}},
        {"bmp en-tête de 12 octets", bmp12, false, 0, 0, 0, {}},
        {"bmp indice 200 sur 16 couleurs", bmpIndice200, true, 2, 1, 3, Rgb({0, 0, 0, 15, 10, 5})},
        {"bmp pixels manquants", bmp24.left(bmp24.size() - 1), false, 0, 0, 0, {}},
        {"trois octets", Hex("FFD8FF"), false, 0, 0, 0, {}},
        {"GIF", QByteArray("GIF89a\x01\x00\x01\x00"), false, 0, 0, 0, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkImageLue image;
        // A leftover width is put in first, so that a refusal has to reset it: the refused cases
        // expect 0, not 77.
        image.Largeur = 77;
        // A wrong verdict stops the whole test here, since the checks below depend on it.
        ASSERT_EQ(DecoderImage(c.Octets, image), c.Lue);
        EXPECT_EQ(image.Largeur, c.Largeur);
        EXPECT_EQ(image.Hauteur, c.Hauteur);
        EXPECT_EQ(image.Composantes, c.Composantes);
        if (!c.Lue) {
            // A refused picture must leave no pixels and no filter, or a caller that overlooked
            // the result could write half a picture.
            EXPECT_TRUE(image.Octets.isEmpty());
            EXPECT_TRUE(image.Filtre.isEmpty());
        } else if (GenreImage(c.Octets) == QLatin1String("jpg")) {
            // A JPEG is not decoded: its bytes go through untouched with the name of the PDF
            // filter that reads them, and a four-component one is flagged as inverted.
            EXPECT_EQ(image.Octets, c.Octets);
            EXPECT_EQ(image.Filtre, QStringLiteral("DCTDecode"));
            EXPECT_EQ(image.Inverse, c.Composantes == 4);
        } else {
            // Hexadecimal makes a mismatch readable in the failure message.
            EXPECT_EQ(image.Octets.toHex(), c.Pixels.toHex());
            EXPECT_TRUE(image.Filtre.isEmpty());
            EXPECT_FALSE(image.Inverse);
        }
    }
}

// Runs the colour types and bit depths listed below with random pixels and takes Qt's reading as
// the reference. The table leaves out combinations PNG forbids, such as RGB at 4 bits.
TEST(Images, PngDeToutesSortesCommeQt) {
    const struct {
        int Type;
        QList<int> Profondeurs;
    } sortes[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    quint32 graine = 1;
    for (const auto& s : sortes) {
        for (const int profondeur : s.Profondeurs) {
            SCOPED_TRACE(testing::Message() << "type " << s.Type << ", profondeur " << profondeur);
            // A width of 13 leaves an unfinished last byte at 1, 2 and 4 bits, and 11 rows go
            // through the five filters at least twice.
            const int largeur = 13, hauteur = 11;
            // Bytes per row, rounded up: 13 pixels of 1 bit take (13 + 7) / 8 = 2 bytes, 13 pixels
            // of 16-bit RGBA take 104.
            const int r = (largeur * Echantillons(s.Type) * profondeur + 7) / 8;
            QList<QByteArray> lignes;
            for (int y = 0; y < hauteur; ++y) {
                // The seed moves on for every row, so rows differ and the filters that use the row
                // above are put to work.
                QByteArray l = Hasard(r, ++graine);
                if (s.Type == 4 || s.Type == 6) {
                    // Some pixels fully opaque, some fully transparent.
                    const int octetsAlpha = profondeur / 8, pas = Echantillons(s.Type) * profondeur / 8;
                    // Alpha is the last sample, so its bytes are the last ones of the pixel: for
                    // 16-bit RGBA and x = 3, bytes 31 and 30. Pixels 0, 6 and 12 become opaque, 3
                    // and 9 transparent, and the others keep a random alpha.
                    for (int x = 0; x < largeur; x += 3)
                        for (int k = 0; k < octetsAlpha; ++k) l[(x + 1) * pas - 1 - k] = char(x % 2 ? 0 : 0xFF);
                }
                lignes.append(l);
            }
            // The palette has an entry for every value the depth can hold, so no random index
            // falls outside it; that case is tested separately in CasLimites.
            const int couleurs = s.Type == 3 ? (1 << profondeur) : 0;
            const QByteArray png = Png(largeur, profondeur, s.Type, lignes, s.Type == 3 ? Hasard(3 * couleurs, ++graine) : QByteArray());
            TkImageLue image;
            ASSERT_TRUE(DecoderImage(png, image));
            EXPECT_EQ(image.Largeur, largeur);
            EXPECT_EQ(image.Hauteur, hauteur);
            // At 16 bits the reference must take high bytes, hence the flag.
            EXPECT_EQ(image.Octets.toHex(), SelonQt(png, profondeur == 16).toHex());
        }
    }
}

// Covers the five depths in both row orders. A decoder that ignored the sign of the height would
// return the rows upside down in half of the cases.
TEST(Images, BmpDeToutesSortesCommeQt) {
    quint32 graine = 100;
    for (const int bits : {1, 4, 8, 24, 32}) {
        for (const bool versLeBas : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << (versLeBas ? "de haut en bas" : "de bas en haut"));
            const int largeur = 7, hauteur = 5;
            // Rows are padded to a multiple of four bytes: 7 pixels of 24 bits are 168 bits, so
            // (168 + 31) / 32 = 6 words, or 24 bytes, of which 21 are pixels.
            const int ligne = ((largeur * bits + 31) / 32) * 4;
            QByteArray palette;
            if (bits <= 8) {
                // Four bytes for each of the 2^bits colours: 8 bytes at 1 bit, 1024 at 8 bits.
                palette = Hasard(4 << bits, ++graine);
                // The fourth byte of an entry is not a colour, so the random value is cleared.
                for (int i = 3; i < palette.size(); i += 4) palette[i] = 0;
            }
            // The padding bytes are random too, so a decoder that took them for pixels would
            // disagree with Qt.
            QByteArray pixels = Hasard(qsizetype(ligne) * hauteur, ++graine);
            if (bits == 32)
                for (int i = 3; i < pixels.size(); i += 4) pixels[i] = 0;  // no alpha for Qt to apply
            // A negative height asks for rows stored from top to bottom; the pixel bytes
            // themselves are not reordered.
            const QByteArray bmp = Bmp(largeur, versLeBas ? -hauteur : hauteur, bits, palette, pixels);
            TkImageLue image;
            ASSERT_TRUE(DecoderImage(bmp, image));
            EXPECT_EQ(image.Octets.toHex(), SelonQt(bmp, false).toHex());
        }
    }
}

// Small files that announce or expand to enormous pictures. The decoder must refuse them from
// their sizes or stop inflating in time, rather than reserve the memory they ask for.
TEST(Images, TaillesDemesurees) {
    // 100,000 x 100,000 pixels declared by a few hundred bytes.
    const QByteArray geante = Signature + Ihdr(100000, 100000, 8, 6) + Morceau("IDAT", Zlib(QByteArray(100, '\0'))) +
                              Morceau("IEND", QByteArray());
    // A 1000 x 1000 picture whose IDAT inflates to a gigabyte: the same
    // compressed block of 16 MiB of zeros, repeated.
    QByteArray bloc;
    {
        const QByteArray zeros(16 << 20, '\0');
        z_stream zs{};
        // The stream is made with zlib directly because qCompress gives a finished stream, whose
        // blocks cannot be repeated inside another one.
        ASSERT_EQ(deflateInit(&zs, 9), Z_OK);
        QByteArray sortie(1 << 20, '\0');
        // next_in takes a non-const pointer, but deflate only reads through it.
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        zs.avail_in = uInt(zeros.size());
        zs.next_out = reinterpret_cast<Bytef*>(sortie.data());
        zs.avail_out = uInt(sortie.size());
        // A full flush ends on a byte boundary, forgets the earlier data and does not mark the
        // block as last. That is what lets the same bytes be repeated within one stream.
        ASSERT_EQ(deflate(&zs, Z_FULL_FLUSH), Z_OK);
        // avail_out is the room left over, so this keeps just the bytes deflate has written.
        sortie.truncate(sortie.size() - zs.avail_out);
        deflateEnd(&zs);
        bloc = sortie.mid(2);  // without the zlib header
    }
    // A two-byte zlib header, standing in for the one removed from the block.
    QByteArray bombe = Hex("7801");
    // 64 blocks of 16 MiB make 1 GiB, while the picture needs 1000 * (1 + 3000) = 3,001,000 bytes.
    for (int i = 0; i < 64; ++i) bombe += bloc;
    // 03 00 is an empty final block, which ends the compressed data; the last four bytes occupy
    // the place of the checksum.
    bombe += Hex("030000000001");
    const QByteArray pngBombe = Signature + Ihdr(1000, 1000, 8, 2) + Morceau("IDAT", bombe) + Morceau("IEND", QByteArray());
    // Sizes whose product overflows 64 bits.
    const QByteArray debordante = Signature + Ihdr(0xFFFFFFD8, 0xFFBFFF14, 8, 6) + Morceau("IDAT", Zlib(QByteArray(100, '\0'))) +
                                  Morceau("IEND", QByteArray());
    // A row would take 300,000 bytes, so the pixels would need 30 GB, against the 64 bytes
    // present.
    QByteArray bmpGeant = Bmp(100000, 100000, 24, {}, QByteArray(64, '\0'));
    for (const QByteArray& octets : {geante, pngBombe, debordante, bmpGeant}) {
        TkImageLue image;
        EXPECT_FALSE(DecoderImage(octets, image));
        EXPECT_TRUE(image.Octets.isEmpty());
    }
}

// Goes through the file system: a good file, then an empty path, a missing file, a directory and
// an oversized file, which must all be refused. The same image object is used throughout, so the
// last check also shows that earlier pixels do not survive.
TEST(Images, Fichiers) {
    const QString dossier = NouveauDossier();
    const QByteArray png = Png(1, 8, 6, {Hex("FF000080")});
    EcrireOctets(dossier + QStringLiteral("/logo.png"), png);
    TkImageLue image;
    EXPECT_TRUE(DecoderFichierImage(dossier + QStringLiteral("/logo.png"), image));
    EXPECT_EQ(image.Octets, Rgb({255, 127, 127}));
    EXPECT_FALSE(DecoderFichierImage(QString(), image));
    EXPECT_FALSE(DecoderFichierImage(dossier + QStringLiteral("/absent.png"), image));
    EXPECT_FALSE(DecoderFichierImage(dossier, image));
    // Above 64 MiB the file is not read (a sparse file: no room taken).
    QFile gros(dossier + QStringLiteral("/gros.png"));
    ASSERT_TRUE(gros.open(QIODevice::WriteOnly));
    // A valid PNG is written at the head, so the content cannot be the reason for the refusal; the
    // size is.
    gros.write(png);
    // One byte above the limit, the smallest size that must be refused. Extending the file fills
    // the rest with zeros.
    ASSERT_TRUE(gros.resize(TailleFichierImageMax + 1));
    // Closing writes out what is still buffered before the decoder opens the file by its name.
    gros.close();
    EXPECT_FALSE(DecoderFichierImage(gros.fileName(), image));
    EXPECT_TRUE(image.Octets.isEmpty());
}

// ---------------------------------------------------------------------------
// The writer.

void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << ATexte.toStdString(); }

namespace {

// A Linux system folder: the tests that ask for these fonts need them installed there.
const QString Liberation = QStringLiteral("/usr/share/fonts/truetype/liberation2");

// The fonts a test sees: the fixtures, and the Liberation files when asked.
struct Polices {
    // Keep this object in a named local variable for as long as fonts are needed, since its
    // destructor undoes the setting. The folders are set first and the known fonts forgotten
    // afterwards, so that the next search starts from the new list.
    explicit Polices(bool ALiberation = false) {
        QStringList dossiers{Fixture(QStringLiteral("polices"))};
        // The Liberation folder goes in front of the fixtures in the list.
        if (ALiberation) dossiers.prepend(Liberation);
        PoserDossiersPolices(dossiers);
        OublierPolicesPourTests();
    }
    // Runs even when an ASSERT leaves the test early, so one test's folders do not reach the next.
    ~Polices() {
        PoserDossiersPolices({});
        OublierPolicesPourTests();
    }
};

// The default, Arial at 10 points, gives the F1 font in plain mode when no font folder is set; the
// expected strings rely on it.
TkStyle Style(const char* APolice = "Arial", double ATaille = 10, bool AGras = false, bool AItalique = false) {
    TkStyle s;
    s.Police = QString::fromUtf8(APolice);
    s.Taille = ATaille;
    s.Gras = AGras;
    s.Italique = AItalique;
    return s;
}

// The default place, 20 by 10 mm, gives the numbers seen in many expected strings: x = 20 * 72 /
// 25.4 = 56.693, and y = 841.89 - 28.346 - 0.8 * 10 = 805.543. The baseline thus lies eight tenths
// of the font size below Y.
TkPrimitive Texte(const QString& ATexte, const TkStyle& AStyle = Style(), double AX = 20, double AY = 10) {
    TkPrimitive p;
    p.Sorte = TkSortePrimitive::spTexte;
    p.Texte = ATexte;
    p.Style = AStyle;
    p.X = AX;
    p.Y = AY;
    return p;
}

// A colour of -1 leaves out the fill or the outline; with both at -1 nothing is drawn, as Traces
// checks.
TkPrimitive Rectangle(double AX, double AY, double ALargeur, double AHauteur, int AFond, int AEncre) {
    TkPrimitive p;
    p.Sorte = TkSortePrimitive::spRectangle;
    p.X = AX;
    p.Y = AY;
    p.Largeur = ALargeur;
    p.Hauteur = AHauteur;
    p.Style.Fond = AFond;
    p.Style.Encre = AEncre;
    return p;
}

// A picture comes either from a file path or, with an empty path, from a key of the document's own
// pictures. The place is fixed at 10, 20 mm.
TkPrimitive Image(const QString& AFichier, double ALargeur = 30, double AHauteur = 15, const QString& ACle = {}) {
    TkPrimitive p;
    p.Sorte = TkSortePrimitive::spImage;
    p.X = 10;
    p.Y = 20;
    p.Largeur = ALargeur;
    p.Hauteur = AHauteur;
    p.Fichier = AFichier;
    p.Cle = ACle;
    return p;
}

// A document of APages pages, the primitives on the first.
std::unique_ptr<TkDocumentRendu> Document(const QList<TkPrimitive>& APrimitives, int APages = 1) {
    // Pages are numbered from 1. Those after the first stay empty, which is enough for tests where
    // the page count matters.
    auto d = std::make_unique<TkDocumentRendu>();
    for (int i = 0; i < APages; ++i) {
        d->Pages.push_back(std::make_unique<TkPageRendue>(i + 1));
        if (i == 0) d->Pages.back()->Primitives = APrimitives;
    }
    return d;
}

// The content stream of the first page, after the census (plain mode unless options are given).
QString Contenu(const QList<TkPrimitive>& APrimitives, const TkOptionsPdfA* AOptions = nullptr, int APages = 1,
                const QString& ADossier = {}) {
    const auto d = Document(APrimitives, APages);
    // The document is declared before the writer and so outlives it.
    TkEcrivainPdf e(*d, ADossier);
    // The mode comes before the census, because in PDF/A missing characters are replaced and the
    // recorded glyphs change. Names such as /R1 and /Im1 are given by the census, so the page
    // content comes last.
    if (AOptions) e.DefinirPdfA(*AOptions);
    e.RecenserImages();
    e.RecenserPolices();
    return e.ContenuPage(*d->Pages[0]);
}

// The date is fixed as well, so that two runs on the same document can be compared byte for byte.
TkOptionsPdfA OptionsFixes() {
    TkOptionsPdfA o;
    o.Titre = QStringLiteral("Facture F-2024-001");
    o.Auteur = QStringLiteral("Atelier Léon");
    o.Sujet = QStringLiteral("Facture");
    o.Createur = QStringLiteral("Orv Ledra 1.1.3");
    o.Date = TkDate::DeQDateTime(QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
    return o;
}

// The text of object n of a PDF, from "n 0 obj" to "endobj".
QByteArray ObjetDe(const QByteArray& APdf, int ANumero) {
    // The leading newline keeps object 1 from being found inside "11 0 obj". An object at the very
    // start of the data would be missed, so tests that write a lone object put a newline in front.
    const QByteArray tete = "\n" + QByteArray::number(ANumero) + " 0 obj\n";
    const qsizetype debut = APdf.indexOf(tete);
    if (debut < 0) return QByteArray();
    // The text starts after that newline and ends just before "endobj". The search begins at the
    // object's head, so the end of an earlier object is not taken.
    return APdf.mid(debut + 1, APdf.indexOf("endobj", debut) - debut - 1);
}

// The uncompressed stream of an object.
QByteArray FluxDe(const QByteArray& APdf, int ANumero) {
    // Gives the bytes as stored between the keywords; callers inflate them when the stream is
    // compressed. The object must hold a stream.
    const QByteArray objet = ObjetDe(APdf, ANumero);
    const qsizetype debut = objet.indexOf("stream\n") + 7;
    // The end is searched from the back because binary data could contain the same word.
    const qsizetype fin = objet.lastIndexOf("\nendstream");
    return objet.mid(debut, fin - debut);
}

}  // namespace

// Numbers are written with at most three decimals, halves rounded away from zero, trailing zeros
// dropped and no exponent, which PDF does not accept: -2.5005 gives -2.501 and 841.8898 gives
// 841.89. A tiny negative value gives 0, not -0.
TEST(EcrivainPdf, Nombres) {
    const struct {
        double Valeur;
        const char* Attendu;
    } cas[] = {{-0.0004, "0"},        {0.0005, "0.001"}, {1234567.5, "1234567.5"}, {595.2755905, "595.276"},
               {0.30000001, "0.3"},   {2, "2"},          {-0.0001, "0"},            {1.0005, "1.001"},
               {-2.5005, "-2.501"},   {841.8898, "841.89"}, {-12.3456, "-12.346"},  {1e13 + 0.5, "10000000000000.5"}};
    for (const auto& c : cas) EXPECT_EQ(TkEcrivainPdf::Nombre(c.Valeur), QLatin1String(c.Attendu)) << c.Valeur;
    // Each channel is divided by 255: 0x1B is 27, and 27 / 255 = 0.106. The flag chooses between
    // the fill operator rg and the stroke operator RG.
    EXPECT_EQ(TkEcrivainPdf::Couleur(0x1B232E, true), QStringLiteral("0.106 0.137 0.18 rg"));
    EXPECT_EQ(TkEcrivainPdf::Couleur(0xFFFFFF, false), QStringLiteral("1 1 1 RG"));
}

TEST(EcrivainPdf, TextesEtNoms) {
    // The backslash and both parentheses get a backslash in front, since they would otherwise end
    // or change a PDF string.
    EXPECT_EQ(TkEcrivainPdf::EchapperChaine(QStringLiteral("a\\(b)")), QStringLiteral("a\\\\\\(b\\)"));
    EXPECT_EQ(TkEcrivainPdf::NomPdf(QStringLiteral("text/xml")), QStringLiteral("/text#2Fxml"));
    // A name is escaped byte by byte in UTF-8, so é becomes two escapes, #C3#A9. The escape sign,
    // braces, space and percent sign are escaped as well.
    EXPECT_EQ(TkEcrivainPdf::NomPdf(QStringLiteral("A#{é} %")), QStringLiteral("/A#23#7B#C3#A9#7D#20#25"));
    // An empty text still carries the byte order mark that declares UTF-16.
    EXPECT_EQ(TkEcrivainPdf::ChaineHexaUtf16(QString()), QStringLiteral("<FEFF>"));
    EXPECT_EQ(TkEcrivainPdf::ChaineHexaUtf16(QStringLiteral("é\U0001F600")), QStringLiteral("<FEFF00E9D83DDE00>"));
    EXPECT_EQ(HexaUtf16(0x41), QStringLiteral("0041"));
    EXPECT_EQ(HexaUtf16(0x1F600), QStringLiteral("D83DDE00"));
    EXPECT_EQ(EchapperXmp(QStringLiteral("<a & 'b' \"c\">")), QStringLiteral("&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;"));
    EXPECT_TRUE(EstAsciiImprimable(QString()));
    // A tab is a control character, hence not printable, while the empty text above counts as
    // printable.
    EXPECT_FALSE(EstAsciiImprimable(QStringLiteral("a\tb")));
    // One character stands for one byte of the PDF string: the mark FE FF, then 00 E9. Sorting
    // such keys gives byte order, so attachments with ASCII names come before this one.
    EXPECT_EQ(CleTextePdf(QStringLiteral("é")), QStringLiteral("\u00FE\u00FF\u0000\u00E9"));
    // U+0001, U+FFFE and the lone surrogate are dropped as invalid in XML; the tab and the
    // complete surrogate pair stay.
    EXPECT_EQ(SansCaracteresInterdits(QStringLiteral("a\u0001b\tc\uFFFE") + QChar(0xD800) + QStringLiteral("d\U0001F600")),
              QStringLiteral("ab\tcd\U0001F600"));
    // Code points: a pair is one, a lone surrogate is itself.
    const QString t = QStringLiteral("a\U0001F600") + QChar(0xDC00);
    QList<int> points;
    // Positions start at 1 and the function moves i forward itself: here from 1 to 2, then past
    // the pair to 4, then to 5, which ends the loop.
    for (int i = 1; i <= t.size();) points << PointDeCodeSuivant(t, i);
    EXPECT_EQ(points, (QList<int>{0x61, 0x1F600, 0xDC00}));
    // Windows-1252: the code page's characters and controls are their bytes, the rest "?".
    EXPECT_EQ(TkEcrivainPdf::EnWinAnsi(QStringLiteral("\u0001é€\u0081œ\u4E2D\U0001F600")),
              QByteArray("\x01\xE9\x80\x81\x9C??"));
}

// Checks the drawing operators to the last digit. The page is 841.89 points high and y is turned
// over: 30 mm from the top is 841.89 - 85.039 = 756.85.
TEST(EcrivainPdf, Traces) {
    auto trait = [] {
        TkPrimitive p;
        p.Sorte = TkSortePrimitive::spTrait;
        p.X = 10, p.Y = 30, p.X2 = 30, p.Y2 = 30;
        // For a line, ink -1 is drawn in black, unlike a rectangle, where it leaves the outline
        // out. The thickness of 0 comes out as 0.85, that is 0.3 mm.
        p.Style.Encre = -1;
        return p;
    }();
    TkPrimitive arrondi = Rectangle(10, 20, 20, 10, -1, 0);
    // A radius of 50 mm cannot fit in 20 x 10 mm and is held to half the smaller side, 5 mm. The
    // bottom edge therefore starts at 28.346 + 14.173 = 42.52.
    arrondi.Arrondi = 50;
    arrondi.Epaisseur = 0.5;
    TkPrimitive ouvert = Rectangle(10, 40, 50, 20, 0xEEEEEE, 0x1B232E);
    ouvert.Arrondi = 2;
    // Every corner touches an open side, so none is rounded. The fill is still the full rectangle,
    // and the stroke has just the left and right sides.
    ouvert.Ouvert = TkBordCadre::bcHaut | TkBordCadre::bcBas;
    TkPrimitive hautOuvert = Rectangle(10, 20, 20, 10, -1, 0);
    hautOuvert.Arrondi = 2;
    // With the top open, the bottom corners alone are rounded, by 2 mm or 5.669 points, and the
    // sides run straight up to the full height.
    hautOuvert.Ouvert = TkBordCadre::bcHaut;
    const struct {
        const char* Nom;
        TkPrimitive Primitive;
        const char* Attendu;
    } cas[] = {
        {"trait d'épaisseur 0, encre -1", trait, "0 0 0 RG 0.85 w 28.346 756.85 m 85.039 756.85 l S\n"},
        {"rayon 50 dans 20 x 10", arrondi,
         "0 0 0 RG 1.417 w 42.52 756.85 m 70.866 756.85 l 78.694 756.85 85.039 763.196 85.039 771.024 c 85.039 "
         "771.024 l 85.039 778.851 78.694 785.197 70.866 785.197 c 42.52 785.197 l 34.692 785.197 28.346 778.851 "
         "28.346 771.024 c 28.346 771.024 l 28.346 763.196 34.692 756.85 42.52 756.85 c h S\n"},
        {"ni fond ni encre", Rectangle(10, 20, 20, 10, -1, -1), ""},
        {"fond seul, sans arrondi", Rectangle(10, 20, 20, 10, 0xFF0000, -1), "1 0 0 rg 28.346 756.85 56.693 28.346 re f\n"},
        {"ouvert en haut et en bas, rempli", ouvert,
         "0.933 0.933 0.933 rg 0.106 0.137 0.18 RG 0.85 w 28.346 671.811 m 28.346 728.504 l 170.079 728.504 l "
         "170.079 671.811 l 28.346 671.811 l h f 28.346 728.504 m 28.346 671.811 l 170.079 728.504 m 170.079 671.811 l S\n"},
        {"ouvert en haut: le bas arrondi jusqu'à la hauteur", hautOuvert,
         "0 0 0 RG 0.85 w 28.346 785.197 m 28.346 762.52 l 28.346 759.389 30.885 756.85 34.016 756.85 c 79.37 756.85 l "
         "82.501 756.85 85.039 759.389 85.039 762.52 c 85.039 785.197 l S\n"},
    };
    for (const auto& c : cas) EXPECT_EQ(Contenu({c.Primitive}), QString::fromUtf8(c.Attendu)) << c.Nom;
}

// Plain mode with the viewer's standard fonts, as no font folder is set: F1 is regular, F2 bold
// and F4 bold italic. An empty text writes nothing, and the page-count token is replaced by the
// number of pages.
TEST(EcrivainPdf, TextesDeBase) {
    TkPrimitive souligne = Texte(QStringLiteral("x"));
    souligne.Style.Souligne = true;
    // The underline takes the primitive's width, not that of the text: 56.693 + 85.039 = 141.732.
    // It lies a tenth of the font size below the baseline and is a twentieth thick, here 1 and 0.5
    // points.
    souligne.Largeur = 30;
    const struct {
        const char* Nom;
        QList<TkPrimitive> Primitives;
        int Pages;
        const char* Attendu;
    } cas[] = {
        {"l'exemple", {Texte(QStringLiteral("a(b)\\"))}, 1, "BT /F1 10 Tf 0 0 0 rg 56.693 805.543 Td (a\\(b\\)\\\\) Tj ET\n"},
        {"texte vide", {Texte(QString())}, 1, ""},
        {"jeton du nombre de pages seul", {Texte(JetonNbPages())}, 12, "BT /F1 10 Tf 0 0 0 rg 56.693 805.543 Td (12) Tj ET\n"},
        {"gras d'une famille absente", {Texte(QStringLiteral("x"), Style("Famille Absente", 10, true))}, 1,
         "BT /F2 10 Tf 0 0 0 rg 56.693 805.543 Td (x) Tj ET\n"},
        {"italique gras, encre", {[] { TkPrimitive p = Texte(QStringLiteral("x"), Style("Arial", 10, true, true)); p.Style.Encre = 0x1B232E; return p; }()}, 1,
         "BT /F4 10 Tf 0.106 0.137 0.18 rg 56.693 805.543 Td (x) Tj ET\n"},
        {"souligné", {souligne}, 1,
         "BT /F1 10 Tf 0 0 0 rg 56.693 805.543 Td (x) Tj ET\n0 0 0 RG 0.5 w 56.693 804.543 m 141.732 804.543 l S\n"},
    };
    for (const auto& c : cas) EXPECT_EQ(Contenu(c.Primitives, nullptr, c.Pages), QString::fromUtf8(c.Attendu)) << c.Nom;

    // Rotations: the matrix and the origin moved along the rotated vertical.
    const struct {
        int Rotation;
        const char* Matrice;
    } rotations[] = {{90, "0 1 -1 0 64.693 813.543 Tm"}, {-90, "0 -1 1 0 48.693 813.543 Tm"},
                     {180, "-1 0 0 -1 56.693 821.543 Tm"}, {30, "0.866 0.5 -0.5 0.866 60.693 806.615 Tm"}};
    // The text turns about its top point, 56.693, 813.543, and the 8-point drop to the baseline
    // turns with it. At 90 degrees the drop goes to the right, giving x = 64.693; at 30 degrees x
    // gains 8 * sin 30 = 4 and y loses 8 * cos 30 = 6.928.
    for (const auto& r : rotations) {
        TkPrimitive p = Texte(QStringLiteral("R"));
        p.Rotation = r.Rotation;
        EXPECT_EQ(Contenu({p}), QStringLiteral("BT /F1 10 Tf 0 0 0 rg ") + QLatin1String(r.Matrice) + QStringLiteral(" (R) Tj ET\n"))
            << r.Rotation;
    }
}

TEST(EcrivainPdf, TextesIncorpores) {
    Polices polices;
    // The fixture Times New Roman has one regular face: bold and italic are simulated.
    TkPrimitive p = Texte(QStringLiteral("A"), Style("Times New Roman", 12, true, true));
    p.Style.Souligne = true;
    p.Largeur = 30;
    // Bold is simulated by filling and stroking the glyph, with a stroke and extra letter spacing
    // of 12 * 0.032 = 0.384, and italic by a slant of 0.213 in the matrix. The q and Q around it
    // keep these settings from the texts that follow.
    EXPECT_EQ(Contenu({p}),
              QStringLiteral("q BT /R1 12 Tf 0 0 0 rg 0 0 0 RG 0.384 w 1 j 2 Tr 0.384 Tc 1 0 0.213 1 56.693 803.943 Tm "
                             "<0002> Tj ET\n0 0 0 RG 0.6 w 56.693 802.743 m 141.732 802.743 l S\nQ\n"));
    // Two sizes of one face are one font; the second family is R2.
    const auto d = Document({Texte(QStringLiteral("AV"), Style("Fixe", 8)), Texte(QStringLiteral("B"), Style("Fixe", 14)),
                             Texte(QStringLiteral("A"), Style("Times New Roman"))});
    TkEcrivainPdf e(*d, {});
    // The page holds no picture, so the census of fonts is enough here.
    e.RecenserPolices();
    ASSERT_EQ(e.Polices().size(), 2u);
    EXPECT_EQ(e.Polices()[0]->Nom, QStringLiteral("R1"));
    EXPECT_EQ(e.Polices()[0]->Prefixe, QStringLiteral("ORVAAA"));
    // The census maps glyph numbers to code points and merges both sizes: A and V come from the
    // 8-point text, B from the 14-point one.
    EXPECT_EQ(e.Polices()[0]->Glyphes, (std::map<quint16, quint32>{{2, 'A'}, {3, 'V'}, {6, 'B'}}));
    EXPECT_EQ(e.Polices()[1]->Nom, QStringLiteral("R2"));
    EXPECT_EQ(e.ContenuPage(*d->Pages[0]),
              QStringLiteral("BT /R1 8 Tf 0 0 0 rg 56.693 807.143 Td <00020003> Tj ET\n"
                             "BT /R1 14 Tf 0 0 0 rg 56.693 802.343 Td <0006> Tj ET\n"
                             "BT /R2 10 Tf 0 0 0 rg 56.693 805.543 Td <0002> Tj ET\n"));
    // The prefix is the font's rank written in base 26 with the letters A to Z: 27 = 1 * 26 + 1
    // gives ABB, 676 = 26 * 26 gives BAA. The resource number is the rank plus one.
    for (const auto& [rang, nom, prefixe] : {std::tuple{0, "R1", "ORVAAA"}, std::tuple{1, "R2", "ORVAAB"},
                                             std::tuple{26, "R27", "ORVABA"}, std::tuple{27, "R28", "ORVABB"},
                                             std::tuple{676, "R677", "ORVBAA"}}) {
        // No font file is needed, because name and prefix depend on the rank alone.
        const TkPoliceIncorporee i(nullptr, rang);
        EXPECT_EQ(i.Nom, QLatin1String(nom));
        EXPECT_EQ(i.Prefixe, QLatin1String(prefixe));
    }
}

TEST(EcrivainPdf, Images) {
    const QString dossier = NouveauDossier();
    EcrireOctets(dossier + QStringLiteral("/Logo.png"), Png(1, 8, 2, {Hex("FF0000")}));
    // Three references reach one file: one with spaces around the name, one in another case, one
    // with a full path. The missing file and the unknown key must be passed over without an error.
    const auto d = Document({Image(QStringLiteral(" Logo.png ")), Image(QStringLiteral("logo.PNG"), 0, 15),
                             Image(dossier + QStringLiteral("/LOGO.png"), 10, 10), Image(QStringLiteral("absente.png")),
                             Image({}, 30, 15, QStringLiteral("image9"))});
    TkEcrivainPdf e(*d, dossier);
    e.RecenserImages();
    ASSERT_EQ(e.Images().size(), 1);
    // The recorded path has the name as it is on disk, not as a reference spelled it.
    EXPECT_EQ(e.Images()[0].Chemin, dossier + QStringLiteral("/Logo.png"));
    // The second path reads the same file whatever its case; the zero-width one draws nothing.
    EXPECT_EQ(e.ContenuPage(*d->Pages[0]), QStringLiteral("q 85.039 0 0 42.52 28.346 742.677 cm /Im1 Do Q\n"
                                                          "q 28.346 0 0 28.346 28.346 756.85 cm /Im1 Do Q\n"));
    // A zero-width picture alone is still registered.
    const auto seule = Document({Image(QStringLiteral("Logo.png"), 0, 15)});
    TkEcrivainPdf e2(*seule, dossier);
    e2.RecenserImages();
    // The census counts references, not drawings, so the page can be empty while the picture is
    // still listed.
    EXPECT_EQ(e2.Images().size(), 1);
    EXPECT_EQ(e2.ContenuPage(*seule->Pages[0]), QString());
}

TEST(EcrivainPdf, RecensementDesGlyphes) {
    Polices polices(true);
    // The page-count token alone, on a 12-page document: the digits 1 and 2.
    {
        // The digits appear nowhere in the text; the census has to expand the token first, or the
        // embedded font would lack their glyphs.
        const auto d = Document({Texte(JetonNbPages(), Style("Liberation Sans"))}, 12);
        TkEcrivainPdf e(*d, {});
        e.RecenserPolices();
        ASSERT_EQ(e.Polices().size(), 1u);
        const TkPoliceTrueType* f = e.Polices()[0]->Police;
        EXPECT_EQ(e.Polices()[0]->Glyphes, (std::map<quint16, quint32>{{f->Glyphe('1'), '1'}, {f->Glyphe('2'), '2'}}));
    }
    // A supplementary character is one glyph, its ToUnicode destination a surrogate pair.
    {
        // U+20000 is above 0xFFFF: less 0x10000 it splits into D840 and DC00, the pair expected in
        // the destination below.
        const auto d = Document({Texte(QStringLiteral("\U00020000"), Style("Fixe Groupes"))});
        TkEcrivainPdf e(*d, {});
        e.RecenserPolices();
        ASSERT_EQ(e.Polices().size(), 1u);
        EXPECT_EQ(e.Polices()[0]->Glyphes, (std::map<quint16, quint32>{{2, 0x20000}}));
        // The test numbers the font by hand because it writes the font's objects alone, without
        // the full production that gives the numbers.
        e.Polices()[0]->Numero = 1;
        e.EcrirePolice(*e.Polices()[0]);
        EXPECT_TRUE(e.Flux().contains("\n1 beginbfchar\n<0002> <D840DC00>\nendbfchar\n"));
    }
    // PDF/A replacements: a no-break space takes the space glyph, a missing
    // character "?", which reads back as "?"; a font with neither stops the
    // writer before its first byte.
    TkOptionsPdfA options = OptionsFixes();
    {
        const auto d = Document({Texte(QStringLiteral("A\u00A0é"), Style("Fixe Interrogation")),
                                 Texte(QStringLiteral("\u00A0 A"), Style("Fixe Interrogation"))});
        TkEcrivainPdf e(*d, {});
        e.DefinirPdfA(options);
        e.RecenserPolices();
        // Glyph 1 serves both the no-break space and the ordinary space. The first character met
        // is kept, so it maps to 0xA0 although a plain space follows in the second text.
        EXPECT_EQ(e.Polices()[0]->Glyphes, (std::map<quint16, quint32>{{1, 0xA0}, {2, 'A'}, {6, '?'}}));
        EXPECT_EQ(e.ContenuPage(*d->Pages[0]).section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("BT /R1 10 Tf 0 0 0 rg 56.693 805.543 Td <000200010006> Tj ET"));
    }
    {
        const auto d = Document({Texte(QStringLiteral("A\u00A0é"), Style("Fixe"))});
        TkEcrivainPdf e(*d, {});
        e.DefinirPdfA(options);
        // The refusal comes from the complete production, and the empty stream checked next shows
        // that it precedes all output.
        EXPECT_EQ(ErreurLevee<EkReport>([&] { e.Produire(); }),
                  QStringLiteral("PDF/A : le caractère U+00E9 n'existe pas dans la police « Fixe-Regular », qui n'a pas "
                                 "non plus de « ? » pour le remplacer"));
        EXPECT_TRUE(e.Flux().isEmpty());
    }
    // 150 glyphs: blocks of 100 and 50.
    {
        QString texte;
        auto sans = TkPoliceTrueType::Charger(Liberation + QStringLiteral("/LiberationSans-Regular.ttf"));
        QSet<quint16> vus;
        // Counts distinct glyphs, not characters, because two characters may share a glyph and
        // would then give a single entry. Glyph 0, the missing one, is left out.
        for (char16_t c = 0x21; vus.size() < 150; ++c)
            if (const quint16 g = sans->Glyphe(c); g != 0 && !vus.contains(g)) {
                vus.insert(g);
                texte += QChar(c);
            }
        const auto d = Document({Texte(texte, Style("Liberation Sans"))});
        TkEcrivainPdf e(*d, {});
        e.RecenserPolices();
        e.Polices()[0]->Numero = 1;
        e.EcrirePolice(*e.Polices()[0]);
        // Cuts the data at the start of the character map, so that the counts below do not meet
        // the other font objects.
        const QByteArray cmap = e.Flux().mid(e.Flux().indexOf("/CIDInit"));
        EXPECT_EQ(cmap.count("beginbfchar"), 2);
        const qsizetype cent = cmap.indexOf("\n100 beginbfchar\n"), cinquante = cmap.indexOf("\n50 beginbfchar\n");
        EXPECT_GT(cent, 0);
        EXPECT_GT(cinquante, cent);
        // An entry has the form "<glyph> <character>", so "> <" occurs once in each. A bfchar
        // block may hold at most 100 entries, which is why 150 need two.
        EXPECT_EQ(cmap.mid(cent, cinquante - cent).count("> <"), 100);
        EXPECT_TRUE(cmap.endsWith("endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\nendstream\nendobj\n"));
    }
}

TEST(EcrivainPdf, ObjetsDUnePolice) {
    auto sans = TkPoliceTrueType::Charger(Liberation + QStringLiteral("/LiberationSans-Regular.ttf"));
    const auto d = Document({});
    TkEcrivainPdf e(*d, {});
    TkPoliceIncorporee p(sans.get(), 0);
    // Three consecutive glyphs and an isolated one: the widths must be grouped as a run starting
    // at 3 and a separate run at 17.
    p.Glyphes = {{3, 0x20}, {4, 0x21}, {5, 0x22}, {17, 0x2E}};
    p.Numero = 1;
    e.EcrirePolice(p);
    // Object 1 is at the very start of the stream, and ObjetDe needs a newline before it.
    const QByteArray pdf = "\n" + e.Flux();
    // Widths are formatted by the writer's own number function, so the test does not depend on the
    // values in the installed font.
    auto w = [&](int g) { return TkEcrivainPdf::Nombre(sans->AvanceMille(quint32(g))).toLatin1(); };
    EXPECT_TRUE(ObjetDe(pdf, 2).contains("/W [3 [" + w(3) + " " + w(4) + " " + w(5) + "] 17 [" + w(17) + "]] "));
    // The five objects follow each other from the given number: composite font, descendant font,
    // descriptor, font program, character map.
    EXPECT_EQ(ObjetDe(pdf, 1), "1 0 obj\n<< /Type /Font /Subtype /Type0 /BaseFont /ORVAAA+LiberationSans /Encoding "
                               "/Identity-H /DescendantFonts [2 0 R] /ToUnicode 5 0 R >>\n");
    EXPECT_TRUE(ObjetDe(pdf, 3).startsWith("3 0 obj\n<< /Type /FontDescriptor /FontName /ORVAAA+LiberationSans /Flags 32 "
                                           "/FontBBox ["));
    // The program inflates to a font whose glyphs keep their ids.
    const QByteArray objet = ObjetDe(pdf, 4);
    // Length1 is the size of the program before compression, compared with the inflated size
    // below; 9 is the length of the key with its space.
    const qsizetype longueur = objet.mid(objet.indexOf("/Length1 ") + 9).split(' ')[0].toLongLong();
    const std::optional<QByteArray> programme = Inflater(FluxDe(pdf, 4), 1 << 24);
    ASSERT_TRUE(programme);
    EXPECT_EQ(programme->size(), longueur);
    auto sousEnsemble = TkPoliceTrueType::ChargerOctets(*programme);
    EXPECT_EQ(sousEnsemble->TailleGlyphe(17), sans->TailleGlyphe(17));
    // Glyph 36 is not in the census, so its outline is emptied while its number stays taken.
    // Renumbering would break the page contents, which hold glyph numbers.
    EXPECT_EQ(sousEnsemble->TailleGlyphe(36), 0);
}

TEST(EcrivainPdf, SimpleSansGlypheManquant) {
    Polices polices;
    // In plain mode a missing character shows glyph 0: in /W and the program, not in ToUnicode.
    const auto d = Document({Texte(QStringLiteral("Aé"), Style("Fixe"))});
    TkEcrivainPdf e(*d, {});
    // Production does the census itself: no call precedes it.
    const QByteArray pdf = e.Produire();
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4\n"));
    EXPECT_TRUE(ObjetDe(pdf, 8).contains("<00020000> Tj"));
    // Widths are listed for glyph 0 and glyph 2, since both are shown on the page. The gap between
    // them makes two groups.
    EXPECT_TRUE(ObjetDe(pdf, 10).contains("/W [0 [500] 2 [610]]"));
    const QByteArray cmap = FluxDe(pdf, 13);
    EXPECT_TRUE(cmap.contains("1 beginbfchar\n<0002> <0041>\nendbfchar"));
    EXPECT_FALSE(cmap.contains("<0000> <00E9>"));
    // In plain mode the four standard fonts are declared next to the embedded one.
    EXPECT_TRUE(ObjetDe(pdf, 7).contains("/Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 6 0 R /R1 9 0 R >> >>"));
    EXPECT_FALSE(pdf.contains("/ID ["));
    EXPECT_FALSE(pdf.contains("/Metadata"));
}

namespace {

// An empty relation or type is left to JointsPrepares to fill in. Names pass through UTF-8 so that
// accents survive.
TkFichierJointPdf Joint(const char* ANom, const char* ARelation = "", const char* AType = "", const QByteArray& AOctets = "<a/>") {
    TkFichierJointPdf j;
    j.Nom = QString::fromUtf8(ANom);
    j.Relation = QString::fromUtf8(ARelation);
    j.TypeMime = QString::fromUtf8(AType);
    j.Octets = AOctets;
    return j;
}

// Three pages, a picture on the first, texts in two families, one associated file.
std::unique_ptr<TkDocumentRendu> TroisPages(const QString& ADossier) {
    // The picture is written into ADossier, and the primitive names it without a path, so the
    // writer must be given the same folder.
    auto d = Document({Texte(QStringLiteral("Page 1")), Image(QStringLiteral("logo.png"))}, 3);
    d->Pages[1]->Primitives = {Texte(QStringLiteral("AB"), Style("Fixe")), Rectangle(10, 10, 50, 20, 0xEEEEEE, 0)};
    d->Pages[2]->Primitives = {Texte(QStringLiteral("Page ") + JetonNbPages())};
    EcrireOctets(ADossier + QStringLiteral("/logo.png"), Png(1, 8, 2, {Hex("FF0000")}));
    return d;
}

}  // namespace

// Follows a whole PDF/A file object by object. The numbers are fixed: 1 to 6 for the document, two
// per page from 7, the picture at 13, five per font from 14, then the attachment at 24 and 25.
// Changing the order of writing moves the numbers expected here.
TEST(EcrivainPdf, Assemblage) {
    Polices polices(true);
    const QString dossier = NouveauDossier();
    const auto d = TroisPages(dossier);
    TkOptionsPdfA options = OptionsFixes();
    options.Joints = {Joint("factur-x.xml", " alternative ", "text/xml")};
    const QByteArray pdf = ProduirePdf(d.get(), dossier, options);

    // The comment line after the version has four bytes above 127, which tells programs that the
    // file is binary.
    EXPECT_TRUE(pdf.startsWith(QByteArray("%PDF-1.7\n\x25\xE2\xE3\xCF\xD3\n")));
    EXPECT_EQ(ObjetDe(pdf, 1), "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Metadata 3 0 R /OutputIntents [6 0 R] /Names << "
                               "/EmbeddedFiles << /Names [(factur-x.xml) 24 0 R] >> >> /AF [24 0 R] >>\n");
    EXPECT_EQ(ObjetDe(pdf, 2), "2 0 obj\n<< /Type /Pages /Kids [7 0 R 9 0 R 11 0 R] /Count 3 >>\n");
    for (const auto& [numero, debut] :
         {std::pair{7, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /Resources << /Font << /R1 14 0 R "
                       "/R2 19 0 R >> /XObject << /Im1 13 0 R >> >> /Contents 8 0 R >>"},
          std::pair{8, "<< /Length "}, std::pair{9, "<< /Type /Page "}, std::pair{10, "<< /Length "},
          std::pair{11, "<< /Type /Page "}, std::pair{12, "<< /Length "}, std::pair{13, "<< /Type /XObject /Subtype /Image /Width 1 "
                                                                                   "/Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"},
          std::pair{14, "<< /Type /Font /Subtype /Type0 /BaseFont /ORVAAA+LiberationSans "},
          std::pair{18, "<< /Length "}, std::pair{19, "<< /Type /Font /Subtype /Type0 /BaseFont /ORVAAB+Fixe-Regular "},
          std::pair{24, "<< /Type /Filespec /F (factur-x.xml) /UF <FEFF0066006100630074007500720"},
          std::pair{25, "<< /Type /EmbeddedFile /Subtype /text#2Fxml /Params << /Size 4 /ModDate (D:20240315143000"}})
        EXPECT_TRUE(ObjetDe(pdf, numero).startsWith(QByteArray::number(numero) + " 0 obj\n" + debut)) << numero << ObjetDe(pdf, numero).left(200).constData();
    EXPECT_TRUE(ObjetDe(pdf, 24).contains(" /AFRelationship /Alternative /EF << /F 25 0 R /UF 25 0 R >> >>"));
    EXPECT_TRUE(FluxDe(pdf, 12).contains("(Page 3)") || FluxDe(pdf, 12).contains("Tj"));
    EXPECT_EQ(*Inflater(FluxDe(pdf, 25), 100), QByteArray("<a/>"));

    // The cross-reference table points at every object; startxref at "xref".
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    EXPECT_TRUE(pdf.endsWith("\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF"));
    const QList<QByteArray> lignes = pdf.mid(xref).split('\n');
    EXPECT_EQ(lignes[1], "0 26");
    EXPECT_EQ(lignes[2], "0000000000 65535 f ");
    for (int n = 1; n <= 25; ++n) {
        // An entry takes exactly 20 bytes, which lets readers jump to it; 19 remain once the
        // newline is split off.
        EXPECT_EQ(lignes[2 + n].size(), 19);
        EXPECT_TRUE(pdf.mid(lignes[2 + n].left(10).toLongLong()).startsWith(QByteArray::number(n) + " 0 obj\n")) << n;
    }
    // The identifier is the MD5 of everything before the table, so it depends on the content and
    // not on the time or the path of writing.
    const QByteArray id = QCryptographicHash::hash(pdf.left(xref), QCryptographicHash::Md5).toHex().toUpper();
    EXPECT_TRUE(pdf.contains("trailer\n<< /Size 26 /Root 1 0 R /Info 5 0 R /ID [<" + id + "> <" + id + ">] >>\n"));

    // The same document and options give the same bytes.
    EXPECT_EQ(ProduirePdf(d.get(), dossier, options), pdf);
}

TEST(EcrivainPdf, FichiersJoints) {
    const TkDate date = OptionsFixes().Date;
    // Names and relations are trimmed, the relation takes its standard spelling, empty fields get
    // defaults, and the list is sorted by name. The order matters because the PDF name tree must
    // be sorted.
    const QList<TkFichierJointPdf> prets =
        JointsPrepares({Joint("été.xml"), Joint(" b.xml ", "DATA", "text/xml"), Joint("a.txt", "source")}, date);
    ASSERT_EQ(prets.size(), 3);
    EXPECT_EQ(prets[0].Nom, QStringLiteral("a.txt"));
    EXPECT_EQ(prets[0].Relation, QStringLiteral("Source"));
    EXPECT_EQ(prets[1].Nom, QStringLiteral("b.xml"));
    EXPECT_EQ(prets[1].Relation, QStringLiteral("Data"));
    EXPECT_EQ(prets[2].Nom, QStringLiteral("été.xml"));
    EXPECT_EQ(prets[2].Relation, QStringLiteral("Unspecified"));
    EXPECT_EQ(prets[2].TypeMime, QStringLiteral("application/octet-stream"));
    // A file without a date of its own takes the one passed in.
    EXPECT_EQ(prets[2].Date, date);

    const struct {
        QList<TkFichierJointPdf> Joints;
        const char* Message;
    } refus[] = {
        {{Joint("Facture.XML"), Joint("facture.xml")}, "PDF/A : le fichier joint « facture.xml » est donné deux fois"},
        {{Joint("  ")}, "PDF/A : un fichier joint n'a pas de nom"},
        {{Joint("a.xml", " Annexe ")},
         "PDF/A : relation «  Annexe  » inconnue pour le fichier joint « a.xml » (Source, Data, Alternative, Supplement "
         "ou Unspecified)"},
    };
    // Duplicates are found without regard to case, and the message quotes the second name. A name
    // of spaces counts as empty, while the unknown relation is quoted with its spaces.
    for (const auto& r : refus)
        EXPECT_EQ(ErreurLevee<EkReport>([&] { JointsPrepares(r.Joints, date); }), QString::fromUtf8(r.Message));

    // Written: "_" in /F, UTF-16 in /UF, a hexadecimal key after the ASCII ones.
    Polices polices(true);
    const auto d = Document({Rectangle(10, 10, 50, 20, 0xEEEEEE, 0)});
    TkOptionsPdfA options = OptionsFixes();
    options.Joints = {Joint("été.xml"), Joint("b.xml", "", "text/xml")};
    const QByteArray pdf = ProduirePdf(d.get(), {}, options);
    EXPECT_TRUE(ObjetDe(pdf, 1).contains("/Names [(b.xml) 9 0 R <FEFF00E9007400E9002E0078006D006C> 11 0 R] >> >> /AF [9 0 R 11 0 R]"));
    // Each é is replaced by one underscore in the plain name; the UTF-16 name keeps the real one.
    EXPECT_TRUE(ObjetDe(pdf, 11).contains("/F (_t_.xml) /UF <FEFF00E9007400E9002E0078006D006C> /AFRelationship /Unspecified"));
    EXPECT_TRUE(ObjetDe(pdf, 12).contains("/Subtype /application#2Foctet-stream "));
    // Neither picture nor text: no /XObject, no /Font.
    EXPECT_TRUE(ObjetDe(pdf, 7).contains("/Resources << >>"));
}

TEST(EcrivainPdf, MetadonneesEtDates) {
    Polices polices(true);
    // A zero date is the clock's moment when the mode is set, for the document and its files.
    PoserHorloge([] { return QDateTime(QDate(2025, 1, 10), QTime(9, 5, 7)); });
    TkOptionsPdfA options = OptionsFixes();
    options.Date = TkDate();
    // The control character must disappear from both the information object and the XMP, while the
    // markup characters stay and are escaped in the XMP.
    options.Titre = QStringLiteral("Facture \u0007n°1 <&>");
    options.Joints = {Joint("a.xml")};
    const auto d = Document({Texte(QStringLiteral("x"))});
    TkEcrivainPdf e(*d, {});
    e.DefinirPdfA(options);
    // The clock is put back before production, so the date checked below can only have been taken
    // when the mode was set.
    PoserHorloge({});
    const QByteArray pdf = e.Produire();
    const QByteArray datePdf = TkEcrivainPdf::DatePdf(e.Options().Date).toLatin1();
    EXPECT_TRUE(datePdf.startsWith("D:20250110090507"));
    EXPECT_TRUE(ObjetDe(pdf, 5).contains("/Title " + TkEcrivainPdf::ChaineHexaUtf16(QStringLiteral("Facture n°1 <&>")).toLatin1() +
                                         " /Author <FEFF"));
    EXPECT_TRUE(ObjetDe(pdf, 5).contains("/Producer (Orv Report) /CreationDate (" + datePdf + ") /ModDate (" + datePdf + ") >>"));
    EXPECT_TRUE(ObjetDe(pdf, 15).contains("/ModDate (" + datePdf + ")"));
    // The metadata is read without inflating: the stream is stored as plain text.
    const QByteArray xmp = FluxDe(pdf, 3);
    EXPECT_TRUE(xmp.startsWith("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"));
    EXPECT_TRUE(xmp.endsWith("</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>"));
    // The literal is split after \xB0 because the digit 1 would otherwise be read as part of the
    // hexadecimal escape.
    EXPECT_TRUE(xmp.contains("<rdf:li xml:lang=\"x-default\">Facture n\xC2\xB0" "1 &lt;&amp;&gt;</rdf:li>"));
    EXPECT_TRUE(xmp.contains("<xmp:CreateDate>" + TkEcrivainPdf::DateXmp(e.Options().Date).toLatin1() + "</xmp:CreateDate>"));
    EXPECT_TRUE(xmp.contains("<pdfaid:part>3</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>"));
    EXPECT_TRUE(ObjetDe(pdf, 6).contains("/S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1) /RegistryName "
                                         "(http://www.color.org) /Info (sRGB IEC61966-2.1) /DestOutputProfile 4 0 R"));

    // The local zone's offset, in a child with the zone set.
    for (const char* zone : {"UTC", "Europe/Paris"}) {
        QString sortie;
        // The zone is given to a child process through its environment, so this process keeps its
        // own. The child runs the disabled test below, and its output is shown if it fails.
        EXPECT_EQ(RelancerTests(QStringLiteral("EcrivainPdf.DISABLED_DecalageSelonLaZone"), {QStringLiteral("TZ=") + QLatin1String(zone)},
                                false, &sortie),
                  0)
            << sortie.toStdString();
    }
}

// Left out of an ordinary run and started by the test above with TZ set. Paris covers summer time
// in July, two hours, and winter time in mid-March, one hour; under other zones the test expects
// an offset of zero.
TEST(EcrivainPdf, DISABLED_DecalageSelonLaZone) {
    const bool paris = qgetenv("TZ") == "Europe/Paris";
    const TkDate juillet = TkDate::DeQDateTime(QDateTime(QDate(2024, 7, 14), QTime(10, 0)));
    const TkDate mars = TkDate::DeQDateTime(QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
    EXPECT_EQ(TkEcrivainPdf::DatePdf(juillet), paris ? QStringLiteral("D:20240714100000+02'00'") : QStringLiteral("D:20240714100000+00'00'"));
    EXPECT_EQ(TkEcrivainPdf::DateXmp(juillet), paris ? QStringLiteral("2024-07-14T10:00:00+02:00") : QStringLiteral("2024-07-14T10:00:00+00:00"));
    EXPECT_EQ(TkEcrivainPdf::DatePdf(mars), paris ? QStringLiteral("D:20240315143000+01'00'") : QStringLiteral("D:20240315143000+00'00'"));
    EXPECT_EQ(DecalageUtc(juillet), paris ? 120 : 0);
}

TEST(EcrivainPdf, SansLaGraisseDemandeeLeMessageLaNomme) {
    const QString dossier = NouveauDossier(QStringLiteral("seulement-droit"));
    // The folder holds a regular face alone, so a bold or italic request has nothing to match. The
    // copy is checked before the shared folders are changed, so stopping here leaves nothing to
    // undo.
    ASSERT_TRUE(QFile::copy(Liberation + QStringLiteral("/LiberationSans-Regular.ttf"), dossier + QStringLiteral("/sans.ttf")));
    PoserDossiersPolices({dossier});
    OublierPolicesPourTests();
    const struct {
        bool Gras, Italique;
        const char* Graisse;
    } cas[] = {{true, false, " gras"}, {false, true, " italique"}, {true, true, " gras italique"}};
    for (const auto& c : cas) {
        const auto d = Document({Texte(QStringLiteral("Total"), Style("Georgia", 10, c.Gras, c.Italique))});
        TkEcrivainPdf e(*d, {});
        e.DefinirPdfA(OptionsFixes());
        // The message must name the family asked for, the substitute that was tried and the
        // missing weight.
        EXPECT_EQ(ErreurLevee<EkReport>([&] { e.Produire(); }),
                  QStringLiteral("PDF/A : aucune police incorporable pour le texte « Total » (police « Georgia » ; Arial") +
                      QString::fromUtf8(c.Graisse) + QStringLiteral(" introuvable ou interdite d'incorporation sur ce poste)"));
    }
    // Put back by hand, as this test uses its own folder instead of the Polices helper.
    PoserDossiersPolices({});
    OublierPolicesPourTests();
}

TEST(EcrivainPdf, RefusAvantLePremierOctet) {
    Polices polices(true);
    const QByteArray cmjn = Hex("FFD8" "FFC0001408000A000A04" "0111000211000311000411" "FFD9");
    const QString dossier = NouveauDossier();
    EcrireOctets(dossier + QStringLiteral("/cmjn.jpg"), cmjn);
    auto champ = Document({Texte(QStringLiteral("x"))});
    // Adding the picture to the document returns the key by which the primitive refers to it.
    champ->Pages[0]->Primitives.append(Image({}, 30, 15, champ->AjouterImage(cmjn)));
    const auto fichier = Document({Image(QStringLiteral("cmjn.jpg"))});
    const TkDocumentRendu sansPage;
    auto documentSansPolice = Document({Texte(QStringLiteral("A"), Style("Fixe"))});
    const struct {
        const char* Nom;
        const TkDocumentRendu* Document;
        QList<TkFichierJointPdf> Joints;
        const char* Message;
    } cas[] = {
        {"sans page", &sansPage, {}, "PDF : le document n'a aucune page"},
        {"CMJN d'un champ", champ.get(), {},
         "PDF/A : l'image d'un champ est en CMJN ; un PDF/A de profil RVB ne la porte pas (l'enregistrer en RVB)"},
        {"CMJN d'un fichier", fichier.get(), {}, ""},
        {"joint en double", documentSansPolice.get(), {Joint("a"), Joint("A")}, "PDF/A : le fichier joint « A » est donné deux fois"},
    };
    // A fresh writer is used for every case, so the stream can be checked as empty after the
    // refusal.
    for (const auto& c : cas) {
        TkEcrivainPdf e(*c.Document, dossier);
        TkOptionsPdfA options = OptionsFixes();
        options.Joints = c.Joints;
        e.DefinirPdfA(options);
        // An empty message in the table marks the case whose text contains the folder, known only
        // at run time.
        const QString attendu = *c.Message ? QString::fromUtf8(c.Message)
                                           : QStringLiteral("PDF/A : l'image « ") + dossier +
                                                 QStringLiteral("/cmjn.jpg » est en CMJN ; un PDF/A de profil RVB ne la porte pas (l'enregistrer en RVB)");
        EXPECT_EQ(ErreurLevee<EkReport>([&] { e.Produire(); }), attendu) << c.Nom;
        EXPECT_TRUE(e.Flux().isEmpty()) << c.Nom;
    }
    EXPECT_EQ(ErreurLevee<EkReport>([] { ProduirePdf(nullptr, {}, {}); }), QStringLiteral("PDF : aucun document"));
    // In plain mode a four-component JPEG is written, inverted.
    TkEcrivainPdf simple(*fichier, dossier);
    const QByteArray pdf = simple.Produire();
    // The Decode array turns each of the four components round. The JPEG is copied as it is, hence
    // a length of 25, the size of the hand-made file.
    EXPECT_TRUE(ObjetDe(pdf, 9).contains("/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /DCTDecode /Decode [1 0 1 0 1 0 1 0] /Length 25 >>"))
        << ObjetDe(pdf, 9).toStdString();
}

TEST(EcrivainPdf, NomDePoliceEchappe) {
    Polices polices;
    const auto d = Document({Texte(QStringLiteral("AB?"), Style("Fixe Nom"))});
    TkOptionsPdfA options = OptionsFixes();
    const QByteArray pdf = ProduirePdf(d.get(), {}, options);
    // The font's own name contains #, braces and é, which must be escaped. The same spelling has
    // to appear in the composite font, the descendant font and the descriptor, so it is checked in
    // objects 9, 10 and 11.
    const QByteArray nom = "/BaseFont /ORVAAA+Fixe#23Nom#7B#C3#A9#7D ";
    EXPECT_TRUE(ObjetDe(pdf, 9).contains(nom));
    EXPECT_TRUE(ObjetDe(pdf, 10).contains(nom));
    EXPECT_TRUE(ObjetDe(pdf, 11).contains("/FontName /ORVAAA+Fixe#23Nom#7B#C3#A9#7D "));
}

TEST(EcrivainPdf, ProfilSrgb) {
    const QByteArray profil = ProfilSrgb();
    // Both functions must give the same bytes, so the checks on one hold for the other.
    EXPECT_EQ(ProfilSrgbIcc(), profil);
    // An independent library reads the profile, which shows that its structure holds and not just
    // that its bytes are stable.
    cmsHPROFILE h = cmsOpenProfileFromMem(profil.constData(), cmsUInt32Number(profil.size()));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(cmsGetDeviceClass(h), cmsSigDisplayClass);
    EXPECT_EQ(cmsGetColorSpace(h), cmsSigRgbData);
    EXPECT_EQ(cmsGetPCS(h), cmsSigXYZData);
    EXPECT_DOUBLE_EQ(cmsGetProfileVersion(h), 2.1);
    cmsCloseProfile(h);
    // The creation moment is fixed, not the time of the run.
    EXPECT_EQ(profil.mid(24, 12).toHex(), "07e80001000100000000" "0000");
}
