#include "Orv.Report.PDF.h"

#include <atomic>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "Hote.Compression.h"
#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Hote.ProfilSrgb.h"
#include "Hote.Systeme.h"
#include "Orv.Report.Mesure.h"
#include "Orv.Report.Polices.h"

namespace {

const unsigned char* Octets(const QByteArray& A) { return reinterpret_cast<const unsigned char*>(A.constData()); }

void VerifierLecture(const QByteArray& A, qint64 APos, qint64 ALongueur) {
    if (APos < 0 || APos + ALongueur > A.size()) throw EkReport(QStringLiteral("Image : lecture hors des données"));
}

}  // namespace

quint16 LireU16Be(const QByteArray& AOctets, qint64 APos) {
    VerifierLecture(AOctets, APos, 2);
    const unsigned char* o = Octets(AOctets) + APos;
    return quint16(o[0] << 8 | o[1]);
}

quint32 LireU32Be(const QByteArray& AOctets, qint64 APos) {
    VerifierLecture(AOctets, APos, 4);
    const unsigned char* o = Octets(AOctets) + APos;
    return quint32(o[0]) << 24 | quint32(o[1]) << 16 | quint32(o[2]) << 8 | quint32(o[3]);
}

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

bool LireJpeg(const QByteArray& AOctets, TkImageLue& AImage) {
    AImage = TkImageLue();
    const qint64 n = AOctets.size();
    const unsigned char* o = Octets(AOctets);
    if (n < 4 || o[0] != 0xFF || o[1] != 0xD8) return false;
    qint64 i = 2;
    for (;;) {
        if (i + 3 >= n) return false;
        if (o[i] != 0xFF) return false;
        const unsigned m = o[i + 1];
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
            i += 2;
        } else if (m == 0xD9 || m == 0xDA) {
            return false;
        } else if (m == 0xFF) {
            i += 1;
        } else {
            const qint64 longueur = LireU16Be(AOctets, i + 2);
            if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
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
                AImage.Inverse = composantes == 4;
                return true;
            }
            i += longueur + 2;
        }
    }
}

namespace {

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
    const unsigned char* precedente = APrecedente;
    for (qint64 y = 0; y < AHauteur; ++y) {
        unsigned char* ligne = AData + (AR + 1) * y + 1;
        const int filtre = ligne[-1];
        switch (filtre) {
        case 1:
            for (qint64 x = AU; x < AR; ++x) ligne[x] = static_cast<unsigned char>(ligne[x] + ligne[x - AU]);
            break;
        case 2:
            if (precedente)
                for (qint64 x = 0; x < AR; ++x) ligne[x] = static_cast<unsigned char>(ligne[x] + precedente[x]);
            break;
        case 3:
            if (!precedente) {
                for (qint64 x = AU; x < AR; ++x) ligne[x] = static_cast<unsigned char>(ligne[x] + (ligne[x - AU] >> 1));
            } else {
                for (qint64 x = 0; x < AU && x < AR; ++x)
                    ligne[x] = static_cast<unsigned char>(ligne[x] + (precedente[x] >> 1));
                for (qint64 x = AU; x < AR; ++x)
                    ligne[x] = static_cast<unsigned char>(ligne[x] + ((ligne[x - AU] + precedente[x]) >> 1));
            }
            break;
        case 4:
            if (!precedente) {
                for (qint64 x = AU; x < AR; ++x) ligne[x] = static_cast<unsigned char>(ligne[x] + ligne[x - AU]);
            } else {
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
    return static_cast<unsigned char>((c * alpha + 255 * (255 - alpha)) / 255);
}

}  // namespace

namespace {
std::atomic<qint64> DecodagesImages{0};
}  // namespace

qint64 NombreDecodagesImages() { return DecodagesImages.load(); }

bool DecoderPng(const QByteArray& AOctets, TkImageLue& AImage) { return DecoderPng(AOctets, AImage, false); }

bool DecoderPng(const QByteArray& AOctets, TkImageLue& AImage, bool AEnTeteSeul) {
    AImage = TkImageLue();
    const qint64 n = AOctets.size();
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
            if (longueur > 0) idat.append(QByteArrayView(AOctets.constData() + donnees, longueur));
        } else if (std::memcmp(genre, "IEND", 4) == 0) {
            break;
        }
        pos += 12 + longueur;
    }
    if (largeur < 1 || hauteur < 1 || entrelace != 0 || idat.isEmpty()) return false;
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
    if (type == 3 && (profondeur == 16 || palette.size() < 3)) return false;
    if (AEnTeteSeul) {
        AImage.Largeur = int(largeur);
        AImage.Hauteur = int(hauteur);
        AImage.Composantes = 3;
        return true;
    }
    DecodagesImages.fetch_add(1);

    const qint64 r = (largeur * echantillons * profondeur + 7) / 8;
    const int u = qMax(1, echantillons * profondeur / 8);
    const qint64 attendu = (r + 1) * hauteur;
    qint64 compresses = 0;
    for (const QByteArrayView& m : idat) compresses += m.size();
    // Deflate cannot expand beyond about 1032 to 1, so no more room is taken
    // at first than these compressed bytes can give.
    std::optional<QByteArray> inflate = Inflater(idat, attendu, qMin(attendu, compresses * 1040 + 1024));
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
                std::memmove(s, ligne, size_t(largeur) * 3);
                return;
            }
            for (qint64 x = 0; x < largeur; ++x, ligne += 4, s += 3) {
                const unsigned alpha = ligne[3];
                if (alpha == 255) {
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
            Defiltrer(data + (r + 1) * y, r, 1, u, y > 0 ? data + (r + 1) * (y - 1) + 1 : nullptr);
            if (y > 0) convertir(y - 1);
        }
        convertir(hauteur - 1);
        inflate->truncate(tailleSortie);
        AImage.Largeur = int(largeur);
        AImage.Hauteur = int(hauteur);
        AImage.Composantes = 3;
        AImage.Octets = std::move(*inflate);
        return true;
    }

    Defiltrer(data, r, hauteur, u, nullptr);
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
            return (ligne[bit / 8] >> (8 - profondeur - bit % 8)) & ((1u << profondeur) - 1);
        };
        for (qint64 x = 0; x < largeur; ++x, s += 3) {
            const qint64 base = x * echantillons;
            unsigned rouge, vert, bleu;
            if (type == 3) {
                qint64 indice = echantillon(base);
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

bool DecoderBmp(const QByteArray& AOctets, TkImageLue& AImage, bool AEnTeteSeul) {
    AImage = TkImageLue();
    const qint64 n = AOctets.size();
    if (n < 54 || !AOctets.startsWith("BM")) return false;
    const qint64 debutPixels = LireU32Le(AOctets, 10);
    const qint64 entete = LireU32Le(AOctets, 14);
    if (entete < 40) return false;
    const qint64 largeur = qint32(LireU32Le(AOctets, 18));
    qint64 hauteur = qint32(LireU32Le(AOctets, 22));
    const bool versLeBas = hauteur < 0;
    if (versLeBas) hauteur = -hauteur;
    const int bits = LireU16Le(AOctets, 28);
    const quint32 compression = LireU32Le(AOctets, 30);
    const qint64 couleursUtilisees = LireU32Le(AOctets, 46);
    if (largeur < 1 || hauteur < 1) return false;
    if (!(compression == 0 || (compression == 3 && bits == 32))) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    if (largeur * hauteur > PixelsImageMax) return false;

    const unsigned char* o = Octets(AOctets);
    qint64 nbCouleurs = 0;
    const qint64 debutPalette = 14 + entete;
    if (bits <= 8) {
        nbCouleurs = couleursUtilisees == 0 ? (qint64(1) << bits) : couleursUtilisees;
        if (debutPalette + 4 * nbCouleurs > n) return false;
    }
    const qint64 s = ((largeur * bits + 31) / 32) * 4;
    if (debutPixels + s * hauteur > n) return false;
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
        const qint64 rang = versLeBas ? y : hauteur - 1 - y;
        const unsigned char* ligne = o + debutPixels + s * rang;
        for (qint64 x = 0; x < largeur; ++x, d += 3) {
            if (bits >= 24) {
                const unsigned char* p = ligne + x * octetsParPixel;
                d[0] = p[2]; d[1] = p[1]; d[2] = p[0];
                continue;
            }
            qint64 indice;
            if (bits == 8) indice = ligne[x];
            else if (bits == 4) indice = x % 2 == 0 ? ligne[x / 2] >> 4 : ligne[x / 2] & 0x0F;
            else indice = (ligne[x / 8] >> (7 - x % 8)) & 1;
            if (indice >= nbCouleurs) indice = 0;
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
    const std::optional<QByteArray> octets = LireFichierBorne(ANomFichier, TailleFichierImageMax);
    return octets && DecoderImage(*octets, AImage);
}

// ---------------------------------------------------------------------------
// The writer.

namespace {

constexpr double K = 2.834645669291339;  // points per millimetre
constexpr char LF = '\n';
const QString Producteur = QStringLiteral("Orv Report");

QString Nb(double A) { return TkEcrivainPdf::Nombre(A); }

// "n 0 R" of an object number.
QString Ref(int ANumero) { return QString::number(ANumero) + QStringLiteral(" 0 R"); }

// Four upper-case hexadecimal digits; written for every glyph shown.
QString Hexa4(quint32 AValeur) {
    static constexpr char16_t kChiffres[] = u"0123456789ABCDEF";
    const char16_t c[4] = {kChiffres[(AValeur >> 12) & 0xF], kChiffres[(AValeur >> 8) & 0xF], kChiffres[(AValeur >> 4) & 0xF],
                           kChiffres[AValeur & 0xF]};
    return QString(reinterpret_cast<const QChar*>(c), 4);
}

}  // namespace

TkPoliceIncorporee::TkPoliceIncorporee(const TkPoliceTrueType* APolice, int ARang)
    : Police(APolice), Nom(QStringLiteral("R") + QString::number(ARang + 1)) {
    Prefixe = QStringLiteral("ORV");
    Prefixe += QChar(u'A' + (ARang / 676) % 26);
    Prefixe += QChar(u'A' + (ARang / 26) % 26);
    Prefixe += QChar(u'A' + ARang % 26);
}

int PointDeCodeSuivant(const QString& S, int& AIndice) {
    const char16_t u = S[AIndice - 1].unicode();
    if (QChar::isHighSurrogate(u) && AIndice < S.size() && QChar::isLowSurrogate(S[AIndice].unicode())) {
        const char16_t b = S[AIndice].unicode();
        AIndice += 2;
        return int(QChar::surrogateToUcs4(u, b));
    }
    AIndice += 1;
    return u;
}

QString HexaUtf16(quint32 ACodePoint) {
    if (ACodePoint <= 0xFFFF) return Hexa4(ACodePoint);
    const quint32 v = ACodePoint - 0x10000;
    return Hexa4((v >> 10) + 0xD800) + Hexa4((ACodePoint & 0x3FF) | 0xDC00);
}

TkEcrivainPdf::TkEcrivainPdf(const TkDocumentRendu& ADocument, const QString& ADossierImages)
    : FDocument(ADocument), FHauteurPt(ADocument.HauteurPage * K), FDossierImages(ADossierImages) {}

TkEcrivainPdf::~TkEcrivainPdf() = default;

void TkEcrivainPdf::EcrireOctets(const QByteArray& AOctets) {
    if (!AOctets.isEmpty()) FFlux.append(AOctets);
}

QByteArray TkEcrivainPdf::EnWinAnsi(const QString& ATexte) {
    QByteArray sortie(ATexte.size(), Qt::Uninitialized);
    char* s = sortie.data();
    const qsizetype n = ATexte.size();
    const QChar* t = ATexte.constData();
    qsizetype j = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c < 0x80) {
            s[j++] = char(c);
            continue;
        }
        int code = CodeWinAnsi(c);
        // The five places the code page leaves empty keep their C1 control.
        if (code == 0 && (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)) code = c;
        if (code == 0) {
            code = '?';
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(t[i + 1].unicode())) ++i;
        }
        s[j++] = char(code);
    }
    sortie.truncate(j);
    return sortie;
}

void TkEcrivainPdf::EcrireTexte(const QString& ATexte) { FFlux.append(EnWinAnsi(ATexte)); }

void TkEcrivainPdf::DebuterObjet(int ANumero) {
    if (ANumero - 1 != FDecalages.size())
        throw EkReport(Format(QStringLiteral("PDF : objet %d écrit hors séquence"), {ANumero}));
    FDecalages.append(FFlux.size());
    FFlux.append(QByteArray::number(ANumero));
    FFlux.append(" 0 obj\n");
}

QString TkEcrivainPdf::Nombre(double AValeur) { return DecimalesUtiles(AValeur, 3); }

QString TkEcrivainPdf::Couleur(int ACouleur, bool ARemplir) {
    return Nb(((ACouleur >> 16) & 255) / 255.0) + QLatin1Char(' ') + Nb(((ACouleur >> 8) & 255) / 255.0) +
           QLatin1Char(' ') + Nb((ACouleur & 255) / 255.0) + (ARemplir ? QStringLiteral(" rg") : QStringLiteral(" RG"));
}

QString TkEcrivainPdf::EchapperChaine(const QString& ATexte) {
    QString r;
    r.reserve(ATexte.size() + 8);
    for (const QChar c : ATexte) {
        if (c == u'\\' || c == u'(' || c == u')') r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QString TkEcrivainPdf::NomPoliceDeBase(const TkStyle& AStyle) {
    if (AStyle.Gras && AStyle.Italique) return QStringLiteral("/F4");
    if (AStyle.Italique) return QStringLiteral("/F3");
    if (AStyle.Gras) return QStringLiteral("/F2");
    return QStringLiteral("/F1");
}

int DecalageUtc(TkDate ADate) {
    const QDateTime moment = ADate.VersQDateTime();
    if (!moment.isValid()) return 0;
    const int secondes = moment.offsetFromUtc();
    return int(std::lround(secondes / 60.0));
}

namespace {

QString Decalage(TkDate ADate, const char* AMotif) {
    const int minutes = DecalageUtc(ADate);
    const int a = std::abs(minutes);
    return (minutes < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::asprintf(AMotif, a / 60, a % 60);
}

}  // namespace

QString TkEcrivainPdf::DatePdf(TkDate ADate) {
    return QStringLiteral("D:") + ADate.VersQDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
           Decalage(ADate, "%.2d'%.2d'");
}

QString TkEcrivainPdf::DateXmp(TkDate ADate) {
    return ADate.VersQDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + Decalage(ADate, "%.2d:%.2d");
}

QString TkEcrivainPdf::ChaineHexaUtf16(const QString& ATexte) {
    QString r = QStringLiteral("<FEFF");
    for (const QChar c : ATexte) r += Hexa4(c.unicode());
    return r + QLatin1Char('>');
}

QString TkEcrivainPdf::NomPdf(const QString& ATexte) {
    QString r = QStringLiteral("/");
    for (const char o : ATexte.toUtf8()) {
        const unsigned char c = static_cast<unsigned char>(o);
        if (c >= 33 && c <= 126 && !std::strchr("#()<>[]{}/%", c)) r += QLatin1Char(char(c));
        else r += QString::asprintf("#%02X", c);
    }
    return r;
}

QString EchapperXmp(const QString& ATexte) {
    QString r = ATexte;
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    r.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return r;
}

bool EstAsciiImprimable(const QString& ATexte) {
    for (const QChar c : ATexte)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

QString CleTextePdf(const QString& ATexte) {
    if (EstAsciiImprimable(ATexte)) return ATexte;
    QString r = QStringLiteral("\u00FE\u00FF");
    for (const QChar c : ATexte) {
        r += QChar(char16_t(c.unicode() >> 8));
        r += QChar(char16_t(c.unicode() & 0xFF));
    }
    return r;
}

QString SansCaracteresInterdits(const QString& ATexte) {
    QString r;
    r.reserve(ATexte.size());
    const qsizetype n = ATexte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = ATexte[i].unicode();
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) continue;
        if (c == 0xFFFE || c == 0xFFFF) continue;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(ATexte[i + 1].unicode())) {
                r += ATexte[i];
                r += ATexte[++i];
            }
            continue;
        }
        if (QChar::isLowSurrogate(c)) continue;
        r += ATexte[i];
    }
    return r;
}

QList<TkFichierJointPdf> JointsPrepares(const QList<TkFichierJointPdf>& AJoints, TkDate ADateDocument) {
    static const QString Relations[] = {QStringLiteral("Source"), QStringLiteral("Data"), QStringLiteral("Alternative"),
                                        QStringLiteral("Supplement"), QStringLiteral("Unspecified")};
    QList<TkFichierJointPdf> joints = AJoints;
    QSet<QString> vus;
    for (TkFichierJointPdf& j : joints) {
        j.Nom = j.Nom.trimmed();
        if (j.Nom.isEmpty()) throw EkReport(QStringLiteral("PDF/A : un fichier joint n'a pas de nom"));
        const QString cle = j.Nom.toLower();
        if (vus.contains(cle))
            throw EkReport(Format(QStringLiteral("PDF/A : le fichier joint « %s » est donné deux fois"), {j.Nom}));
        vus.insert(cle);
        const QString relation = j.Relation.trimmed();
        if (relation.isEmpty()) {
            j.Relation = Relations[4];
        } else {
            bool trouvee = false;
            for (const QString& r : Relations)
                if (relation.compare(r, Qt::CaseInsensitive) == 0) {
                    j.Relation = r;
                    trouvee = true;
                    break;
                }
            if (!trouvee)
                throw EkReport(Format(QStringLiteral("PDF/A : relation « %s » inconnue pour le fichier joint « %s » "
                                                     "(Source, Data, Alternative, Supplement ou Unspecified)"),
                                      {j.Relation, j.Nom}));
        }
        j.TypeMime = j.TypeMime.trimmed();
        if (j.TypeMime.isEmpty()) j.TypeMime = QStringLiteral("application/octet-stream");
        if (j.Date.EstVide()) j.Date = ADateDocument;
    }
    std::stable_sort(joints.begin(), joints.end(), [](const TkFichierJointPdf& A, const TkFichierJointPdf& B) {
        return QString::compare(CleTextePdf(A.Nom), CleTextePdf(B.Nom), Qt::CaseSensitive) < 0;
    });
    return joints;
}

QByteArray ProfilSrgb() {
    const QByteArray profil = ProfilSrgbIcc();
    if (profil.isEmpty()) throw EkReport(QStringLiteral("PDF/A : le profil de couleurs sRGB n'a pas pu être construit"));
    return profil;
}

void TkEcrivainPdf::DefinirPdfA(const TkOptionsPdfA& AOptions) {
    FPdfA = true;
    FOptions = AOptions;
    // Cleaned once, so that the information dictionary and the XMP packet,
    // which must agree, hold the same texts.
    FOptions.Titre = SansCaracteresInterdits(FOptions.Titre);
    FOptions.Auteur = SansCaracteresInterdits(FOptions.Auteur);
    FOptions.Sujet = SansCaracteresInterdits(FOptions.Sujet);
    FOptions.Createur = SansCaracteresInterdits(FOptions.Createur);
    if (FOptions.Date.EstVide()) FOptions.Date = TkDate::DeQDateTime(MaintenantLocal());
}

// ---- Images ----------------------------------------------------------------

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
    FIndexImages.insert(cle, indice);
    return indice;
}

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

int TkEcrivainPdf::IndiceImage(const TkPrimitive& APrimitive) {
    if (!APrimitive.Cle.isEmpty()) return IndiceImageCle(APrimitive.Cle);
    return IndiceImageFichier(CheminImage(APrimitive.Fichier));
}

void TkEcrivainPdf::RecenserImages() {
    for (const auto& page : FDocument.Pages)
        for (const TkPrimitive& p : page->Primitives)
            if (p.Sorte == TkSortePrimitive::spImage) IndiceImage(p);
}

// ---- Fonts -----------------------------------------------------------------

const TkPoliceTrueType* TkEcrivainPdf::PolicePourStyle(const TkStyle& AStyle) const {
    return FPdfA ? PolicePourPdfA(AStyle) : TrouverPoliceTrueType(AStyle);
}

quint16 TkEcrivainPdf::GlyphePour(const TkPoliceTrueType* APolice, quint32 ACodePoint) const {
    quint16 g = APolice->Glyphe(ACodePoint);
    if (g != 0 || !FPdfA) return g;
    g = APolice->GlypheDessine(ACodePoint);
    if (g == 0)
        throw EkReport(Format(QStringLiteral("PDF/A : le caractère U+%s n'existe pas dans la police « %s », qui n'a pas "
                                             "non plus de « ? » pour le remplacer"),
                              {QString::asprintf("%.4X", ACodePoint), APolice->NomPostScript()}));
    return g;
}

QString TkEcrivainPdf::TexteAvecTotal(const QString& ATexte) const {
    if (!ATexte.contains(QChar(1))) return ATexte;
    QString t = ATexte;
    return t.replace(JetonNbPages(), QString::number(FDocument.NbPages()));
}

void TkEcrivainPdf::RecenserPolices() {
    for (const auto& page : FDocument.Pages)
        for (const TkPrimitive& p : page->Primitives) {
            if (p.Sorte != TkSortePrimitive::spTexte) continue;
            const QString t = TexteAvecTotal(p.Texte);
            if (t.isEmpty()) continue;
            const TkPoliceTrueType* f = PolicePourStyle(p.Style);
            if (f == nullptr) {
                if (FPdfA) {
                    // When the regular weight is there, the missing one is named.
                    TkStyle droit = p.Style;
                    droit.Gras = false;
                    droit.Italique = false;
                    QString graisse;
                    if ((p.Style.Gras || p.Style.Italique) && PolicePourPdfA(droit) != nullptr)
                        graisse = p.Style.Gras && p.Style.Italique ? QStringLiteral(" gras italique")
                                  : p.Style.Gras                  ? QStringLiteral(" gras")
                                                                  : QStringLiteral(" italique");
                    throw EkReport(Format(QStringLiteral("PDF/A : aucune police incorporable pour le texte « %s » "
                                                         "(police « %s » ; Arial%s introuvable ou interdite "
                                                         "d'incorporation sur ce poste)"),
                                          {t.left(40), p.Style.Police, graisse}));
                }
                continue;
            }
            TkPoliceIncorporee* incorporee;
            if (const auto it = FIndexPolices.find(f); it != FIndexPolices.end()) {
                incorporee = it->second;
            } else {
                FPolices.push_back(std::make_unique<TkPoliceIncorporee>(f, int(FPolices.size())));
                incorporee = FPolices.back().get();
                FIndexPolices[f] = incorporee;
            }
            for (int i = 1; i <= t.size();) {
                const quint32 c = quint32(PointDeCodeSuivant(t, i));
                const quint16 g = GlyphePour(f, c);
                // A missing character drawn as "?" reads back as "?": the
                // text layer says what the page shows, whatever came first.
                const bool remplace = FPdfA && f->Glyphe(c) == 0 && !EspaceSemblable(c);
                if (remplace) incorporee->Glyphes.insert_or_assign(g, quint32(0x3F));
                else incorporee->Glyphes.try_emplace(g, c);
            }
        }
}

TkPoliceIncorporee* TkEcrivainPdf::PoliceIncorporeeDe(const TkStyle& AStyle) const {
    const TkPoliceTrueType* f = PolicePourStyle(AStyle);
    if (f == nullptr) return nullptr;
    const auto it = FIndexPolices.find(f);
    return it == FIndexPolices.end() ? nullptr : it->second;
}

QString TkEcrivainPdf::GlyphesEnHexa(const TkPoliceIncorporee& APolice, const QString& ATexte) const {
    QString r;
    r.reserve(ATexte.size() * 4);
    for (int i = 1; i <= ATexte.size();) r += Hexa4(GlyphePour(APolice.Police, quint32(PointDeCodeSuivant(ATexte, i))));
    return r;
}

void TkEcrivainPdf::EcrirePolice(const TkPoliceIncorporee& APolice) {
    const TkPoliceTrueType& police = *APolice.Police;
    const int n = APolice.Numero;
    // Control characters may not stand in a name, even escaped.
    QString base = APolice.Prefixe + QLatin1Char('+') + police.NomPostScript();
    base.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    const QString nomBase = NomPdf(base);
    QList<quint16> glyphes;
    for (const auto& [g, c] : APolice.Glyphes) glyphes.append(g);

    QString w;
    for (qsizetype i = 0; i < glyphes.size();) {
        qsizetype j = i;
        w += QString::number(glyphes[i]) + QStringLiteral(" [");
        for (;;) {
            w += Nb(police.AvanceMille(glyphes[j]));
            if (j + 1 < glyphes.size() && glyphes[j + 1] == glyphes[j] + 1) {
                w += QLatin1Char(' ');
                ++j;
            } else {
                break;
            }
        }
        w += QStringLiteral("] ");
        i = j + 1;
    }
    while (w.endsWith(QLatin1Char(' '))) w.chop(1);

    DebuterObjet(n);
    EcrireTexte(QStringLiteral("<< /Type /Font /Subtype /Type0 /BaseFont ") + nomBase +
                QStringLiteral(" /Encoding /Identity-H /DescendantFonts [") + Ref(n + 1) + QStringLiteral("] /ToUnicode ") +
                Ref(n + 4) + QStringLiteral(" >>\nendobj\n"));
    DebuterObjet(n + 1);
    EcrireTexte(QStringLiteral("<< /Type /Font /Subtype /CIDFontType2 /BaseFont ") + nomBase +
                QStringLiteral(" /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                               "/FontDescriptor ") +
                Ref(n + 2) + QStringLiteral(" /DW 1000 /W [") + w + QStringLiteral("] /CIDToGIDMap /Identity >>\nendobj\n"));

    int drapeaux = police.Symbole() ? 4 : 32;
    if (police.Italique() || police.AngleItalique() != 0) drapeaux += 64;
    const std::array<int, 4> cadre = police.CadreMille();
    DebuterObjet(n + 2);
    EcrireTexte(QStringLiteral("<< /Type /FontDescriptor /FontName ") + nomBase + QStringLiteral(" /Flags ") +
                QString::number(drapeaux) + QStringLiteral(" /FontBBox [") + QString::number(cadre[0]) +
                QLatin1Char(' ') + QString::number(cadre[1]) + QLatin1Char(' ') + QString::number(cadre[2]) +
                QLatin1Char(' ') + QString::number(cadre[3]) + QStringLiteral("] /ItalicAngle ") +
                Nb(police.AngleItalique()) + QStringLiteral(" /Ascent ") + QString::number(police.AscendanteMille()) +
                QStringLiteral(" /Descent ") + QString::number(police.DescendanteMille()) + QStringLiteral(" /CapHeight ") +
                QString::number(police.HauteurCapitalesMille()) + QStringLiteral(" /StemV ") +
                (police.Gras() ? QStringLiteral("120") : QStringLiteral("80")) + QStringLiteral(" /FontFile2 ") +
                Ref(n + 3) + QStringLiteral(" >>\nendobj\n"));

    const QByteArray sousEnsemble = APolice.Programme.isEmpty() ? police.SousEnsemble(glyphes) : APolice.Programme;
    const QByteArray compresse = Deflater(sousEnsemble);
    DebuterObjet(n + 3);
    EcrireTexte(QStringLiteral("<< /Length ") + QString::number(compresse.size()) + QStringLiteral(" /Length1 ") +
                QString::number(sousEnsemble.size()) + QStringLiteral(" /Filter /FlateDecode >>\nstream\n"));
    EcrireOctets(compresse);
    EcrireTexte(QStringLiteral("\nendstream\nendobj\n"));

    QStringList cmap{QStringLiteral("/CIDInit /ProcSet findresource begin"), QStringLiteral("12 dict begin"),
                     QStringLiteral("begincmap"),
                     QStringLiteral("/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def"),
                     QStringLiteral("/CMapName /Adobe-Identity-UCS def"), QStringLiteral("/CMapType 2 def"),
                     QStringLiteral("1 begincodespacerange"), QStringLiteral("<0000> <FFFF>"),
                     QStringLiteral("endcodespacerange")};
    QList<std::pair<quint16, quint32>> correspondances;
    for (const auto& [g, c] : APolice.Glyphes)
        if (g != 0) correspondances.append({g, c});
    for (qsizetype debut = 0; debut < correspondances.size(); debut += 100) {
        const qsizetype fin = qMin(debut + 100, correspondances.size());
        cmap << QString::number(fin - debut) + QStringLiteral(" beginbfchar");
        for (qsizetype i = debut; i < fin; ++i)
            cmap << QLatin1Char('<') + Hexa4(correspondances[i].first) + QStringLiteral("> <") +
                        HexaUtf16(correspondances[i].second) + QLatin1Char('>');
        cmap << QStringLiteral("endbfchar");
    }
    cmap << QStringLiteral("endcmap") << QStringLiteral("CMapName currentdict /CMap defineresource pop")
         << QStringLiteral("end") << QStringLiteral("end");
    const QByteArray texteCmap = cmap.join(QLatin1Char(LF)).toLatin1();
    DebuterObjet(n + 4);
    EcrireTexte(QStringLiteral("<< /Length ") + QString::number(texteCmap.size()) + QStringLiteral(" >>\nstream\n"));
    EcrireOctets(texteCmap);
    EcrireTexte(QStringLiteral("\nendstream\nendobj\n"));
}

// ---- Drawing ---------------------------------------------------------------

void TkEcrivainPdf::DessinerImage(const TkPrimitive& APrimitive, QString& ABuilder) {
    const int i = IndiceImage(APrimitive);
    const double w = APrimitive.Largeur * K, h = APrimitive.Hauteur * K;
    if (i < 0 || !(w > 0) || !(h > 0)) return;
    ABuilder += QStringLiteral("q ") + Nb(w) + QStringLiteral(" 0 0 ") + Nb(h) + QLatin1Char(' ') + Nb(APrimitive.X * K) +
                QLatin1Char(' ') + Nb(FHauteurPt - APrimitive.Y * K - h) + QStringLiteral(" cm /Im") +
                QString::number(i + 1) + QStringLiteral(" Do Q\n");
}

namespace {

QString Trait(int AEncre) {
    return AEncre == -1 ? QStringLiteral("0 0 0 RG ") : TkEcrivainPdf::Couleur(AEncre, false) + QLatin1Char(' ');
}

// Numbers each followed by one space.
QString Nbs(std::initializer_list<double> AValeurs) {
    QString r;
    for (const double v : AValeurs) r += Nb(v) + QLatin1Char(' ');
    return r;
}

}  // namespace

void TkEcrivainPdf::DessinerTrait(const TkPrimitive& APrimitive, QString& ABuilder) const {
    const double e = APrimitive.Epaisseur > 0 ? APrimitive.Epaisseur : 0.3;
    ABuilder += Trait(APrimitive.Style.Encre) + Nb(e * K) + QStringLiteral(" w ") + Nb(APrimitive.X * K) +
                QLatin1Char(' ') + Nb(FHauteurPt - APrimitive.Y * K) + QStringLiteral(" m ") + Nb(APrimitive.X2 * K) +
                QLatin1Char(' ') + Nb(FHauteurPt - APrimitive.Y2 * K) + QStringLiteral(" l S\n");
}

void TkEcrivainPdf::DessinerRectangle(const TkPrimitive& APrimitive, QString& ABuilder) const {
    const bool remplir = APrimitive.Style.Fond != -1;
    const bool tracer = APrimitive.Style.Encre != -1;
    if (!remplir && !tracer) return;
    const double x = APrimitive.X * K, w = APrimitive.Largeur * K, h = APrimitive.Hauteur * K;
    const double yb = FHauteurPt - APrimitive.Y * K - h, yt = yb + h;
    QString& s = ABuilder;
    if (remplir) s += Couleur(APrimitive.Style.Fond, true) + QLatin1Char(' ');
    if (tracer)
        s += Couleur(APrimitive.Style.Encre, false) + QLatin1Char(' ') +
             Nb((APrimitive.Epaisseur > 0 ? APrimitive.Epaisseur : 0.3) * K) + QStringLiteral(" w ");

    if (!APrimitive.Ouvert) {
        double r = APrimitive.Arrondi * K;
        r = qMin(r, w / 2);
        r = qMin(r, h / 2);
        if (!(r > 0)) {
            s += Nbs({x, yb, w, h}) + QStringLiteral("re ");
        } else {
            const double b = 0.5523 * r;
            s += Nbs({x + r, yb}) + QStringLiteral("m ") + Nbs({x + w - r, yb}) + QStringLiteral("l ") +
                 Nbs({x + w - r + b, yb, x + w, yb + r - b, x + w, yb + r}) + QStringLiteral("c ") +
                 Nbs({x + w, yb + h - r}) + QStringLiteral("l ") +
                 Nbs({x + w, yb + h - r + b, x + w - r + b, yb + h, x + w - r, yb + h}) + QStringLiteral("c ") +
                 Nbs({x + r, yb + h}) + QStringLiteral("l ") +
                 Nbs({x + r - b, yb + h, x, yb + h - r + b, x, yb + h - r}) + QStringLiteral("c ") + Nbs({x, yb + r}) +
                 QStringLiteral("l ") + Nbs({x, yb + r - b, x + r - b, yb, x + r, yb}) + QStringLiteral("c h ");
        }
        s += (remplir && tracer) ? QStringLiteral("B") : remplir ? QStringLiteral("f") : QStringLiteral("S");
        s += QLatin1Char(LF);
        return;
    }

    const bool hautOuvert = APrimitive.Ouvert.testFlag(TkBordCadre::bcHaut);
    const bool basOuvert = APrimitive.Ouvert.testFlag(TkBordCadre::bcBas);
    double rT = hautOuvert ? 0 : APrimitive.Arrondi * K;
    double rB = basOuvert ? 0 : APrimitive.Arrondi * K;
    rT = qBound(0.0, rT, qMax(0.0, w / 2));
    rB = qBound(0.0, rB, qMax(0.0, w / 2));
    const double limite = rT > 0 && rB > 0 ? h / 2 : h;
    rT = qMin(rT, limite);
    rB = qMin(rB, limite);
    const double bT = 0.5523 * rT, bB = 0.5523 * rB;
    auto arcHautGauche = [&] { return Nbs({x, yt - rT + bT, x + rT - bT, yt, x + rT, yt}) + QStringLiteral("c "); };
    auto arcHautDroit = [&] { return Nbs({x + w - rT + bT, yt, x + w, yt - rT + bT, x + w, yt - rT}) + QStringLiteral("c "); };
    auto arcBasDroit = [&] { return Nbs({x + w, yb + rB - bB, x + w - rB + bB, yb, x + w - rB, yb}) + QStringLiteral("c "); };
    auto arcBasGauche = [&] { return Nbs({x + rB - bB, yb, x, yb + rB - bB, x, yb + rB}) + QStringLiteral("c "); };
    if (remplir) {
        s += Nbs({x, yb + rB}) + QStringLiteral("m ") + Nbs({x, yt - rT}) + QStringLiteral("l ");
        if (rT > 0) s += arcHautGauche();
        s += Nbs({x + w - rT, yt}) + QStringLiteral("l ");
        if (rT > 0) s += arcHautDroit();
        s += Nbs({x + w, yb + rB}) + QStringLiteral("l ");
        if (rB > 0) s += arcBasDroit();
        s += Nbs({x + rB, yb}) + QStringLiteral("l ");
        if (rB > 0) s += arcBasGauche();
        s += QStringLiteral("h f ");
    }
    if (tracer) {
        if (hautOuvert && basOuvert) {
            s += Nbs({x, yt}) + QStringLiteral("m ") + Nbs({x, yb}) + QStringLiteral("l ") + Nbs({x + w, yt}) +
                 QStringLiteral("m ") + Nbs({x + w, yb}) + QStringLiteral("l ");
        } else if (hautOuvert) {
            s += Nbs({x, yt}) + QStringLiteral("m ") + Nbs({x, yb + rB}) + QStringLiteral("l ");
            if (rB > 0) s += Nbs({x, yb + rB - bB, x + rB - bB, yb, x + rB, yb}) + QStringLiteral("c ");
            s += Nbs({x + w - rB, yb}) + QStringLiteral("l ");
            if (rB > 0) s += Nbs({x + w - rB + bB, yb, x + w, yb + rB - bB, x + w, yb + rB}) + QStringLiteral("c ");
            s += Nbs({x + w, yt}) + QStringLiteral("l ");
        } else {
            s += Nbs({x, yb}) + QStringLiteral("m ") + Nbs({x, yt - rT}) + QStringLiteral("l ");
            if (rT > 0) s += arcHautGauche();
            s += Nbs({x + w - rT, yt}) + QStringLiteral("l ");
            if (rT > 0) s += arcHautDroit();
            s += Nbs({x + w, yb}) + QStringLiteral("l ");
        }
        s += QStringLiteral("S");
    }
    s += QLatin1Char(LF);
}

void TkEcrivainPdf::DessinerTexte(const TkPrimitive& APrimitive, QString& ABuilder) const {
    const QString t = TexteAvecTotal(APrimitive.Texte);
    if (t.isEmpty()) return;
    const TkStyle& style = APrimitive.Style;
    QString police, chaine;
    bool grasSimule = false;
    double s = 0;
    if (const TkPoliceIncorporee* p = PoliceIncorporeeDe(style)) {
        police = QLatin1Char('/') + p->Nom;
        chaine = QLatin1Char('<') + GlyphesEnHexa(*p, t) + QLatin1Char('>');
        grasSimule = GrasASimuler(style);
        s = ItaliqueASimuler(style) ? 0.21256 : 0;
    } else {
        if (FPdfA) throw EkReport(QStringLiteral("PDF/A : texte sans police incorporée"));
        police = NomPoliceDeBase(style);
        chaine = QLatin1Char('(') + EchapperChaine(t) + QLatin1Char(')');
    }
    const double z = style.Taille > 0 ? style.Taille : 10;
    const double e = APrimitive.X * K;
    const double f = FHauteurPt - APrimitive.Y * K - 0.8 * z;
    QString& b = ABuilder;
    const bool enveloppe = grasSimule || s != 0;
    if (enveloppe) b += QStringLiteral("q ");
    b += QStringLiteral("BT ") + police + QLatin1Char(' ') + Nb(z) + QStringLiteral(" Tf ");
    b += style.Encre == -1 ? QStringLiteral("0 0 0 rg ") : Couleur(style.Encre, true) + QLatin1Char(' ');
    if (grasSimule)
        b += Trait(style.Encre) + Nb(z * 32 / 1000) + QStringLiteral(" w 1 j 2 Tr ") + Nb(z * 32 / 1000) +
             QStringLiteral(" Tc ");
    const int a = ((APrimitive.Rotation % 360) + 360) % 360;
    if (a == 0) {
        if (s != 0) b += QStringLiteral("1 0 ") + Nb(s) + QStringLiteral(" 1 ") + Nbs({e, f}) + QStringLiteral("Tm ");
        else b += Nbs({e, f}) + QStringLiteral("Td ");
        b += chaine + QStringLiteral(" Tj ET\n");
        if (style.Souligne)
            b += Trait(style.Encre) + Nb(z * 0.05) + QStringLiteral(" w ") + Nbs({e, f - 0.1 * z}) + QStringLiteral("m ") +
                 Nbs({e + APrimitive.Largeur * K, f - 0.1 * z}) + QStringLiteral("l S\n");
    } else {
        double cs, sn;
        switch (a) {
        case 90: cs = 0; sn = 1; break;
        case 180: cs = -1; sn = 0; break;
        case 270: cs = 0; sn = -1; break;
        default:
            cs = std::cos(a * std::numbers::pi / 180);
            sn = std::sin(a * std::numbers::pi / 180);
        }
        const double tx = e + 0.8 * z * sn;
        const double u = FHauteurPt - APrimitive.Y * K - 0.8 * z * cs;
        if (s != 0) b += Nbs({cs, sn, s * cs - sn, s * sn + cs});
        else b += Nbs({cs, sn, -sn, cs});
        b += Nbs({tx, u}) + QStringLiteral("Tm ") + chaine + QStringLiteral(" Tj ET\n");
        if (style.Souligne) {
            const double d = -0.1 * z, l = APrimitive.Largeur * K;
            b += Trait(style.Encre) + Nb(z * 0.05) + QStringLiteral(" w ") + Nbs({tx - d * sn, u + d * cs}) +
                 QStringLiteral("m ") + Nbs({tx + l * cs - d * sn, u + l * sn + d * cs}) + QStringLiteral("l S\n");
        }
    }
    if (enveloppe) b += QStringLiteral("Q\n");
}

QString TkEcrivainPdf::ContenuPage(const TkPageRendue& APage) {
    QString b;
    for (const TkPrimitive& p : APage.Primitives) {
        switch (p.Sorte) {
        case TkSortePrimitive::spTexte: DessinerTexte(p, b); break;
        case TkSortePrimitive::spTrait: DessinerTrait(p, b); break;
        case TkSortePrimitive::spRectangle: DessinerRectangle(p, b); break;
        case TkSortePrimitive::spImage: DessinerImage(p, b); break;
        }
    }
    return b;
}

// ---- Assembly --------------------------------------------------------------

QByteArray TkEcrivainPdf::Xmp() const {
    const QString d = DateXmp(FOptions.Date);
    QStringList l;
    l << QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>")
      << QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">")
      << QStringLiteral("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">")
      << QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">")
      << QStringLiteral("<pdfaid:part>3</pdfaid:part>") << QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")
      << QStringLiteral("</rdf:Description>")
      << QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">")
      << QStringLiteral("<dc:format>application/pdf</dc:format>");
    if (!FOptions.Titre.isEmpty())
        l << QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">") + EchapperXmp(FOptions.Titre) +
                 QStringLiteral("</rdf:li></rdf:Alt></dc:title>");
    if (!FOptions.Auteur.isEmpty())
        l << QStringLiteral("<dc:creator><rdf:Seq><rdf:li>") + EchapperXmp(FOptions.Auteur) +
                 QStringLiteral("</rdf:li></rdf:Seq></dc:creator>");
    if (!FOptions.Sujet.isEmpty())
        l << QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">") + EchapperXmp(FOptions.Sujet) +
                 QStringLiteral("</rdf:li></rdf:Alt></dc:description>");
    l << QStringLiteral("</rdf:Description>")
      << QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">");
    if (!FOptions.Createur.isEmpty())
        l << QStringLiteral("<xmp:CreatorTool>") + EchapperXmp(FOptions.Createur) + QStringLiteral("</xmp:CreatorTool>");
    l << QStringLiteral("<xmp:CreateDate>") + d + QStringLiteral("</xmp:CreateDate>")
      << QStringLiteral("<xmp:ModifyDate>") + d + QStringLiteral("</xmp:ModifyDate>")
      << QStringLiteral("<xmp:MetadataDate>") + d + QStringLiteral("</xmp:MetadataDate>")
      << QStringLiteral("</rdf:Description>")
      << QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">")
      << QStringLiteral("<pdf:Producer>") + Producteur + QStringLiteral("</pdf:Producer>")
      << QStringLiteral("</rdf:Description>");
    const QString supplement = FOptions.XmpSupplementaire.trimmed();
    if (!supplement.isEmpty()) l << supplement;
    l << QStringLiteral("</rdf:RDF>") << QStringLiteral("</x:xmpmeta>") << QStringLiteral("<?xpacket end=\"w\"?>");
    return l.join(QLatin1Char(LF)).toUtf8();
}

QByteArray TkEcrivainPdf::Produire() {
    if (FProduit) throw EkReport(QStringLiteral("PDF : ce document a déjà été produit"));
    FProduit = true;
    const int p = FDocument.NbPages();
    if (p == 0) throw EkReport(QStringLiteral("PDF : le document n'a aucune page"));

    RecenserImages();
    const int nbImages = int(FImages.size());
    for (int j = 0; j < nbImages; ++j) {
        TkImageObjet& image = FImages[j];
        if (FPdfA && image.Image.Composantes == 4)
            throw EkReport(QStringLiteral("PDF/A : ") +
                           (image.Chemin.isEmpty() ? QStringLiteral("l'image d'un champ")
                                                   : QStringLiteral("l'image « ") + image.Chemin + QStringLiteral(" »")) +
                           QStringLiteral(" est en CMJN ; un PDF/A de profil RVB ne la porte pas (l'enregistrer en RVB)"));
        image.Numero = 7 + 2 * p + j;
    }

    RecenserPolices();
    QString partPolices;
    for (size_t i = 0; i < FPolices.size(); ++i) {
        // A damaged outline stops the writer here rather than halfway through the file.
        QList<quint16> glyphes;
        for (const auto& [g, c] : FPolices[i]->Glyphes) glyphes.append(g);
        FPolices[i]->Programme = FPolices[i]->Police->SousEnsemble(glyphes);
        FPolices[i]->Numero = 7 + 2 * p + nbImages + 5 * int(i);
        partPolices += QStringLiteral(" /") + FPolices[i]->Nom + QLatin1Char(' ') + Ref(FPolices[i]->Numero);
    }
    QString partImages;
    for (int j = 0; j < nbImages; ++j)
        partImages += QStringLiteral("/Im") + QString::number(j + 1) + QLatin1Char(' ') + Ref(FImages[j].Numero) +
                      QLatin1Char(' ');
    if (!partImages.isEmpty()) partImages = QStringLiteral(" /XObject << ") + partImages + QStringLiteral(">>");

    const int k = 7 + 2 * p + nbImages + 5 * int(FPolices.size());
    QList<TkFichierJointPdf> joints;
    QByteArray profil;
    if (FPdfA) {
        joints = JointsPrepares(FOptions.Joints, FOptions.Date);
        profil = ProfilSrgb();
    }

    QString catalogue = QStringLiteral("<< /Type /Catalog /Pages 2 0 R");
    if (FPdfA) {
        catalogue += QStringLiteral(" /Metadata 3 0 R /OutputIntents [6 0 R]");
        if (!joints.isEmpty()) {
            QStringList noms, refs;
            for (int a = 0; a < joints.size(); ++a) {
                const QString& nom = joints[a].Nom;
                const QString cle = EstAsciiImprimable(nom) ? QLatin1Char('(') + EchapperChaine(nom) + QLatin1Char(')')
                                                            : ChaineHexaUtf16(nom);
                noms << cle + QLatin1Char(' ') + Ref(k + 2 * a);
                refs << Ref(k + 2 * a);
            }
            catalogue += QStringLiteral(" /Names << /EmbeddedFiles << /Names [") + noms.join(QLatin1Char(' ')) +
                         QStringLiteral("] >> >> /AF [") + refs.join(QLatin1Char(' ')) + QStringLiteral("]");
        }
    }
    catalogue += QStringLiteral(" >>");

    // Writing: nothing below refuses a document.
    FFlux.reserve(1 << 16);
    EcrireTexte(FPdfA ? QStringLiteral("%PDF-1.7\n") : QStringLiteral("%PDF-1.4\n"));
    EcrireOctets(QByteArray("\x25\xE2\xE3\xCF\xD3\x0A", 6));
    auto objet = [this](int ANumero, const QString& ATexte) {
        DebuterObjet(ANumero);
        EcrireTexte(ATexte);
        EcrireTexte(QStringLiteral("\nendobj\n"));
    };
    auto flux = [this](int ANumero, const QString& ADictionnaire, const QByteArray& AOctets) {
        DebuterObjet(ANumero);
        EcrireTexte(ADictionnaire);
        EcrireTexte(QStringLiteral("\nstream\n"));
        EcrireOctets(AOctets);
        EcrireTexte(QStringLiteral("\nendstream\nendobj\n"));
    };
    objet(1, catalogue);
    QStringList kids;
    for (int i = 0; i < p; ++i) kids << Ref(7 + 2 * i);
    objet(2, QStringLiteral("<< /Type /Pages /Kids [") + kids.join(QLatin1Char(' ')) + QStringLiteral("] /Count ") +
                 QString::number(p) + QStringLiteral(" >>"));
    if (FPdfA) {
        const QByteArray xmp = Xmp();
        flux(3, QStringLiteral("<< /Type /Metadata /Subtype /XML /Length ") + QString::number(xmp.size()) +
                    QStringLiteral(" >>"),
             xmp);
        const QByteArray icc = Deflater(profil);
        flux(4, QStringLiteral("<< /N 3 /Filter /FlateDecode /Length ") + QString::number(icc.size()) + QStringLiteral(" >>"),
             icc);
        QString info = QStringLiteral("<<");
        const std::pair<const char*, const QString*> entrees[] = {
            {" /Title ", &FOptions.Titre}, {" /Author ", &FOptions.Auteur}, {" /Subject ", &FOptions.Sujet},
            {" /Creator ", &FOptions.Createur}};
        for (const auto& [cle, texte] : entrees)
            if (!texte->isEmpty()) info += QLatin1String(cle) + ChaineHexaUtf16(*texte);
        const QString date = DatePdf(FOptions.Date);
        info += QStringLiteral(" /Producer (") + Producteur + QStringLiteral(") /CreationDate (") + date +
                QStringLiteral(") /ModDate (") + date + QStringLiteral(") >>");
        objet(5, info);
        objet(6, QStringLiteral("<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1) "
                                "/RegistryName (http://www.color.org) /Info (sRGB IEC61966-2.1) /DestOutputProfile 4 0 R >>"));
    } else {
        const char* noms[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};
        for (int i = 0; i < 4; ++i)
            objet(3 + i, QStringLiteral("<< /Type /Font /Subtype /Type1 /BaseFont /") + QLatin1String(noms[i]) +
                             QStringLiteral(" /Encoding /WinAnsiEncoding >>"));
    }

    QString ressourcesPolices;
    if (!FPdfA) ressourcesPolices = QStringLiteral(" /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 6 0 R") + partPolices + QStringLiteral(" >>");
    else if (!FPolices.empty()) ressourcesPolices = QStringLiteral(" /Font <<") + partPolices + QStringLiteral(" >>");
    const QString boite = QStringLiteral(" /MediaBox [0 0 ") + Nb(FDocument.LargeurPage * K) + QLatin1Char(' ') +
                          Nb(FDocument.HauteurPage * K) + QStringLiteral("]");
    for (int i = 0; i < p; ++i) {
        objet(7 + 2 * i, QStringLiteral("<< /Type /Page /Parent 2 0 R") + boite + QStringLiteral(" /Resources <<") +
                             ressourcesPolices + partImages + QStringLiteral(" >> /Contents ") + Ref(8 + 2 * i) +
                             QStringLiteral(" >>"));
        const QByteArray contenu = EnWinAnsi(ContenuPage(*FDocument.Pages[size_t(i)]));
        flux(8 + 2 * i, QStringLiteral("<< /Length ") + QString::number(contenu.size()) + QStringLiteral(" >>"), contenu);
    }

    for (const TkImageObjet& objetImage : FImages) {
        const TkImageLue& image = objetImage.Image;
        const QString espace = image.Composantes == 1   ? QStringLiteral("/DeviceGray")
                               : image.Composantes == 4 ? QStringLiteral("/DeviceCMYK")
                                                        : QStringLiteral("/DeviceRGB");
        const bool jpeg = image.Filtre == QLatin1String("DCTDecode");
        const QByteArray octets = jpeg ? image.Octets : Deflater(image.Octets);
        QString filtre = jpeg ? QStringLiteral(" /Filter /DCTDecode") : QStringLiteral(" /Filter /FlateDecode");
        if (jpeg && image.Inverse) filtre += QStringLiteral(" /Decode [1 0 1 0 1 0 1 0]");
        flux(objetImage.Numero,
             QStringLiteral("<< /Type /XObject /Subtype /Image /Width ") + QString::number(image.Largeur) +
                 QStringLiteral(" /Height ") + QString::number(image.Hauteur) + QStringLiteral(" /ColorSpace ") + espace +
                 QStringLiteral(" /BitsPerComponent 8") + filtre + QStringLiteral(" /Length ") +
                 QString::number(octets.size()) + QStringLiteral(" >>"),
             octets);
    }

    for (const auto& police : FPolices) EcrirePolice(*police);

    for (int a = 0; a < joints.size(); ++a) {
        const TkFichierJointPdf& j = joints[a];
        const int c = k + 2 * a;
        QString f = j.Nom;
        for (QChar& ch : f)
            if (ch.unicode() < 0x20 || ch.unicode() > 0x7E) ch = QLatin1Char('_');
        QString descripteur = QStringLiteral("<< /Type /Filespec /F (") + EchapperChaine(f) + QStringLiteral(") /UF ") +
                       ChaineHexaUtf16(j.Nom);
        if (!j.Description.isEmpty()) descripteur += QStringLiteral(" /Desc ") + ChaineHexaUtf16(j.Description);
        descripteur += QStringLiteral(" /AFRelationship /") + j.Relation + QStringLiteral(" /EF << /F ") + Ref(c + 1) +
                QStringLiteral(" /UF ") + Ref(c + 1) + QStringLiteral(" >> >>");
        objet(c, descripteur);
        const QByteArray compresse = Deflater(j.Octets);
        flux(c + 1,
             QStringLiteral("<< /Type /EmbeddedFile /Subtype ") + NomPdf(j.TypeMime) + QStringLiteral(" /Params << /Size ") +
                 QString::number(j.Octets.size()) + QStringLiteral(" /ModDate (") + DatePdf(j.Date) +
                 QStringLiteral(") >> /Filter /FlateDecode /Length ") + QString::number(compresse.size()) +
                 QStringLiteral(" >>"),
             compresse);
    }

    const qint64 x = FFlux.size();
    const int nbObjets = int(FDecalages.size());
    QByteArray table;
    table.reserve(32 + 20 * (nbObjets + 1));
    table += "xref\n0 " + QByteArray::number(nbObjets + 1) + "\n0000000000 65535 f \n";
    char entree[24];
    for (const qint64 d : FDecalages) {
        std::snprintf(entree, sizeof entree, "%.10lld 00000 n \n", static_cast<long long>(d));
        table += entree;
    }
    QByteArray identifiant;
    if (FPdfA) identifiant = QCryptographicHash::hash(FFlux, QCryptographicHash::Md5).toHex().toUpper();
    EcrireOctets(table);
    QByteArray fin = "trailer\n<< /Size " + QByteArray::number(nbObjets + 1) + " /Root 1 0 R";
    if (FPdfA) fin += " /Info 5 0 R /ID [<" + identifiant + "> <" + identifiant + ">]";
    fin += " >>\nstartxref\n" + QByteArray::number(x) + "\n%%EOF";
    EcrireOctets(fin);
    return FFlux;
}

QByteArray ProduirePdf(const TkDocumentRendu* ADocument, const QString& ADossierImages, const TkOptionsPdfA& AOptions) {
    if (ADocument == nullptr) throw EkReport(QStringLiteral("PDF : aucun document"));
    TkEcrivainPdf ecrivain(*ADocument, ADossierImages);
    ecrivain.DefinirPdfA(AOptions);
    return ecrivain.Produire();
}
