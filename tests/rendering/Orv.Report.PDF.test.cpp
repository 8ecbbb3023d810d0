#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <zlib.h>

#include "OutilsTests.h"
#include "Orv.Report.PDF.h"

namespace {

void U32Be(QByteArray& A, quint32 V) {
    for (int k = 3; k >= 0; --k) A.append(char(V >> (8 * k)));
}
void U16Le(QByteArray& A, quint16 V) {
    A.append(char(V));
    A.append(char(V >> 8));
}
void U32Le(QByteArray& A, quint32 V) {
    U16Le(A, quint16(V));
    U16Le(A, quint16(V >> 16));
}

QByteArray Morceau(const char* AType, const QByteArray& ADonnees) {
    QByteArray m;
    U32Be(m, quint32(ADonnees.size()));
    const QByteArray corps = QByteArray(AType, 4) + ADonnees;
    m += corps;
    U32Be(m, quint32(crc32(0, reinterpret_cast<const Bytef*>(corps.constData()), uInt(corps.size()))));
    return m;
}

QByteArray Zlib(const QByteArray& A) { return qCompress(A).mid(4); }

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

const QByteArray Signature("\x89PNG\r\n\x1A\n", 8);

int Echantillons(int AType) { return AType == 0 || AType == 3 ? 1 : AType == 2 ? 3 : AType == 4 ? 2 : 4; }

// A PNG of the given rows (unfiltered bytes); row y is written with filter y mod 5.
QByteArray Png(int ALargeur, int AProfondeur, int AType, const QList<QByteArray>& ALignes,
               const QByteArray& APalette = QByteArray(), bool AIend = true) {
    const int u = qMax(1, Echantillons(AType) * AProfondeur / 8);
    QByteArray brut;
    QByteArray precedente;
    for (int y = 0; y < ALignes.size(); ++y) {
        const QByteArray& l = ALignes[y];
        const int filtre = y % 5;
        brut.append(char(filtre));
        for (int x = 0; x < l.size(); ++x) {
            const int a = x >= u ? quint8(l[x - u]) : 0;
            const int b = precedente.isEmpty() ? 0 : quint8(precedente[x]);
            const int c = x >= u && !precedente.isEmpty() ? quint8(precedente[x - u]) : 0;
            int prediction = 0;
            if (filtre == 1) prediction = a;
            if (filtre == 2) prediction = b;
            if (filtre == 3) prediction = (a + b) / 2;
            if (filtre == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                prediction = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            brut.append(char(quint8(l[x]) - prediction));
        }
        precedente = l;
    }
    QByteArray png = Signature + Ihdr(quint32(ALargeur), quint32(ALignes.size()), AProfondeur, AType);
    if (!APalette.isEmpty()) png += Morceau("PLTE", APalette);
    png += Morceau("IDAT", Zlib(brut));
    if (AIend) png += Morceau("IEND", QByteArray());
    return png;
}

QByteArray Hasard(qsizetype ATaille, quint32 AGraine) {
    QRandomGenerator g(AGraine);
    QByteArray a(ATaille, '\0');
    for (char& c : a) c = char(g.bounded(256));
    return a;
}

// What the picture must decode to: Qt's reading, high bytes at 16 bits, alpha flattened on white.
QByteArray SelonQt(const QByteArray& AFichier, bool ASeize) {
    QImage image = QImage::fromData(AFichier);
    if (image.isNull()) return "illisible par Qt";
    QByteArray rgb;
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
            for (unsigned c : {r, g, b}) rgb.append(char(a == 255 ? c : (c * a + 255 * (255 - a)) / 255));
        }
    return rgb;
}

QByteArray Rgb(std::initializer_list<int> AOctets) {
    QByteArray a;
    for (int o : AOctets) a.append(char(o));
    return a;
}

QByteArray Hex(const char* A) { return QByteArray::fromHex(A); }

// A BMP with a 40-byte header; AEntetePlus patches the header after it is built.
QByteArray Bmp(int ALargeur, int AHauteur, int ABits, const QByteArray& APalette, const QByteArray& APixels,
               quint32 ACompression = 0, quint32 ACouleurs = 0) {
    QByteArray b("BM");
    const quint32 debut = 14 + 40 + quint32(APalette.size());
    U32Le(b, debut + quint32(APixels.size()));
    U32Le(b, 0);
    U32Le(b, debut);
    U32Le(b, 40);
    U32Le(b, quint32(ALargeur));
    U32Le(b, quint32(AHauteur));
    U16Le(b, 1);
    U16Le(b, quint16(ABits));
    U32Le(b, ACompression);
    U32Le(b, quint32(APixels.size()));
    U32Le(b, 2835);
    U32Le(b, 2835);
    U32Le(b, ACouleurs);
    U32Le(b, 0);
    return b + APalette + APixels;
}

}  // namespace

TEST(Images, CasLimites) {
    // APP0 of length 16, DQT, DHT, then SOF0 of a 3-component 400 x 300 picture.
    const QByteArray jpeg = Hex("FFD8" "FFE00010" "4A46494600010100000100010000" "FFDB0004" "0000" "FFC40004" "0000"
                                "FFC0001108012C019003012200021101031101" "FFDA0008" "0000" "FFD9");
    const QByteArray cmjn = Hex("FFD8" "FFC0001408000A000A04" "0111000211000311000411" "FFD9");
    const QByteArray scanSansTrame = Hex("FFD8" "FFE000040000" "FFDA000800000000000000FFD9");
    const QByteArray pngGris1 = Png(2, 1, 0, {Hex("40")});
    const QByteArray pngRgba = Png(1, 8, 6, {Hex("FF000080")});
    const QByteArray pngEntrelace = Signature + Ihdr(1, 1, 8, 2, 1) + Morceau("IDAT", Zlib(Hex("00FFFFFF"))) +
                                    Morceau("IEND", QByteArray());
    const QByteArray pngPalette16 = Png(1, 16, 3, {Hex("0000")}, Hex("FF0000"));
    const QByteArray pngRgb4 = Png(1, 4, 2, {Hex("FFF0")});
    const QByteArray pngSansIend = Png(2, 8, 2, {Hex("010203040506")}, QByteArray(), false);
    const QByteArray flux = Zlib(Hex("00010203040506" "02010101010101"));
    const QByteArray pngTroisIdat = Signature + Ihdr(2, 2, 8, 2) + Morceau("IDAT", flux.left(3)) + Morceau("IDAT", {}) +
                                    Morceau("tEXt", "a") + Morceau("IDAT", flux.mid(3)) + Morceau("IEND", {});
    const QByteArray pngPalette = Png(2, 8, 3, {Hex("0107")}, Hex("102030405060"));
    // Bottom-up 24-bit 2 x 2, rows padded to 8 bytes: bottom row stored first.
    const QByteArray bmp24 = Bmp(2, 2, 24, {}, Hex("0000FF00FF000000" "FF0000FFFFFF0000"));
    const QByteArray bmp16 = Bmp(1, 1, 16, {}, Hex("00000000"));
    const QByteArray bmpRle = Bmp(1, 1, 8, QByteArray(1024, '\0'), Hex("00000000"), 1);
    QByteArray bmp12 = Bmp(1, 1, 24, {}, Hex("00000000"));
    bmp12[14] = 12;
    QByteArray palette16;
    for (int i = 0; i < 16; ++i) palette16 += QByteArray(1, char(i)) + QByteArray(1, char(2 * i)) + QByteArray(1, char(3 * i)) + QByteArray(1, '\0');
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
        image.Largeur = 77;
        ASSERT_EQ(DecoderImage(c.Octets, image), c.Lue);
        EXPECT_EQ(image.Largeur, c.Largeur);
        EXPECT_EQ(image.Hauteur, c.Hauteur);
        EXPECT_EQ(image.Composantes, c.Composantes);
        if (!c.Lue) {
            EXPECT_TRUE(image.Octets.isEmpty());
            EXPECT_TRUE(image.Filtre.isEmpty());
        } else if (GenreImage(c.Octets) == QLatin1String("jpg")) {
            EXPECT_EQ(image.Octets, c.Octets);
            EXPECT_EQ(image.Filtre, QStringLiteral("DCTDecode"));
            EXPECT_EQ(image.Inverse, c.Composantes == 4);
        } else {
            EXPECT_EQ(image.Octets.toHex(), c.Pixels.toHex());
            EXPECT_TRUE(image.Filtre.isEmpty());
            EXPECT_FALSE(image.Inverse);
        }
    }
}

TEST(Images, PngDeToutesSortesCommeQt) {
    const struct {
        int Type;
        QList<int> Profondeurs;
    } sortes[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    quint32 graine = 1;
    for (const auto& s : sortes) {
        for (const int profondeur : s.Profondeurs) {
            SCOPED_TRACE(testing::Message() << "type " << s.Type << ", profondeur " << profondeur);
            const int largeur = 13, hauteur = 11;
            const int r = (largeur * Echantillons(s.Type) * profondeur + 7) / 8;
            QList<QByteArray> lignes;
            for (int y = 0; y < hauteur; ++y) {
                QByteArray l = Hasard(r, ++graine);
                if (s.Type == 4 || s.Type == 6) {
                    // Some pixels fully opaque, some fully transparent.
                    const int octetsAlpha = profondeur / 8, pas = Echantillons(s.Type) * profondeur / 8;
                    for (int x = 0; x < largeur; x += 3)
                        for (int k = 0; k < octetsAlpha; ++k) l[(x + 1) * pas - 1 - k] = char(x % 2 ? 0 : 0xFF);
                }
                lignes.append(l);
            }
            const int couleurs = s.Type == 3 ? (1 << profondeur) : 0;
            const QByteArray png = Png(largeur, profondeur, s.Type, lignes, s.Type == 3 ? Hasard(3 * couleurs, ++graine) : QByteArray());
            TkImageLue image;
            ASSERT_TRUE(DecoderImage(png, image));
            EXPECT_EQ(image.Largeur, largeur);
            EXPECT_EQ(image.Hauteur, hauteur);
            EXPECT_EQ(image.Octets.toHex(), SelonQt(png, profondeur == 16).toHex());
        }
    }
}

TEST(Images, BmpDeToutesSortesCommeQt) {
    quint32 graine = 100;
    for (const int bits : {1, 4, 8, 24, 32}) {
        for (const bool versLeBas : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << (versLeBas ? "de haut en bas" : "de bas en haut"));
            const int largeur = 7, hauteur = 5;
            const int ligne = ((largeur * bits + 31) / 32) * 4;
            QByteArray palette;
            if (bits <= 8) {
                palette = Hasard(4 << bits, ++graine);
                for (int i = 3; i < palette.size(); i += 4) palette[i] = 0;
            }
            QByteArray pixels = Hasard(qsizetype(ligne) * hauteur, ++graine);
            if (bits == 32)
                for (int i = 3; i < pixels.size(); i += 4) pixels[i] = 0;  // no alpha for Qt to apply
            const QByteArray bmp = Bmp(largeur, versLeBas ? -hauteur : hauteur, bits, palette, pixels);
            TkImageLue image;
            ASSERT_TRUE(DecoderImage(bmp, image));
            EXPECT_EQ(image.Octets.toHex(), SelonQt(bmp, false).toHex());
        }
    }
}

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
        ASSERT_EQ(deflateInit(&zs, 9), Z_OK);
        QByteArray sortie(1 << 20, '\0');
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        zs.avail_in = uInt(zeros.size());
        zs.next_out = reinterpret_cast<Bytef*>(sortie.data());
        zs.avail_out = uInt(sortie.size());
        ASSERT_EQ(deflate(&zs, Z_FULL_FLUSH), Z_OK);
        sortie.truncate(sortie.size() - zs.avail_out);
        deflateEnd(&zs);
        bloc = sortie.mid(2);  // without the zlib header
    }
    QByteArray bombe = Hex("7801");
    for (int i = 0; i < 64; ++i) bombe += bloc;
    bombe += Hex("030000000001");
    const QByteArray pngBombe = Signature + Ihdr(1000, 1000, 8, 2) + Morceau("IDAT", bombe) + Morceau("IEND", QByteArray());
    // Sizes whose product overflows 64 bits.
    const QByteArray debordante = Signature + Ihdr(0xFFFFFFD8, 0xFFBFFF14, 8, 6) + Morceau("IDAT", Zlib(QByteArray(100, '\0'))) +
                                  Morceau("IEND", QByteArray());
    QByteArray bmpGeant = Bmp(100000, 100000, 24, {}, QByteArray(64, '\0'));
    for (const QByteArray& octets : {geante, pngBombe, debordante, bmpGeant}) {
        TkImageLue image;
        EXPECT_FALSE(DecoderImage(octets, image));
        EXPECT_TRUE(image.Octets.isEmpty());
    }
}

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
    gros.write(png);
    ASSERT_TRUE(gros.resize(TailleFichierImageMax + 1));
    gros.close();
    EXPECT_FALSE(DecoderFichierImage(gros.fileName(), image));
    EXPECT_TRUE(image.Octets.isEmpty());
}
