/*
 * Reads TrueType fonts and picks the one that serves a given style. Loading checks the table
 * directory, then keeps metrics, names and the character map in an object that answers questions
 * about widths, outlines and subsets. The lookup half turns the files from FichiersTrueType into
 * an index by family, weight and slant, and keeps loaded fonts in one process-wide state behind a
 * mutex. A width request goes from style to cached font to advances in thousandths of an em. The
 * font pointers handed out belong to that state and last until it is cleared. Broken data raises
 * EkReport on loading, while indexing merely skips the file.
 */
#include "Orv.Report.Polices.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <mutex>

#include "Hote.Format.h"
#include "Hote.Polices.h"
#include "Hote.Systeme.h"

namespace {

// Bounds failures in the readers below end here; being noreturn, it lets them go on to the read
// without an else branch.
[[noreturn]] void Tronque() { throw EkReport(QStringLiteral("Police : fichier tronqué")); }

// A number no code map may enter more codes than: every Unicode code point once.
constexpr qint64 CodesCmapMax = 0x110000;
constexpr quint32 DernierCodeUnicode = 0x10FFFF;

// Big-endian read. The bytes go through unsigned char first, because a signed char of 0x80 or more
// would extend its sign into the high byte.
quint16 U16De(QByteArrayView A, qint64 APos) {
    if (APos < 0 || APos + 2 > A.size()) Tronque();
    const auto* o = reinterpret_cast<const unsigned char*>(A.data()) + APos;
    return quint16(o[0] << 8 | o[1]);
}

quint32 U32De(QByteArrayView A, qint64 APos) {
    if (APos < 0 || APos + 4 > A.size()) Tronque();
    const auto* o = reinterpret_cast<const unsigned char*>(A.data()) + APos;
    // Each byte is widened before the shift: a byte of 0x80 or more shifted by 24 as an int would
    // reach the sign bit.
    return quint32(o[0]) << 24 | quint32(o[1]) << 16 | quint32(o[2]) << 8 | quint32(o[3]);
}

// One name of the name table (given as its own bytes): Windows US English
// first, then any Windows language, then Macintosh Roman.
QString LireNomPolice(QByteArrayView ANom, int AId) {
    const qint64 nombre = U16De(ANom, 2);
    const qint64 stockage = U16De(ANom, 4);
    // One slot per preference rank, -1 meaning not found. The records are scanned once and the
    // best filled slot wins afterwards, so their order in the table does not decide between ranks.
    qint64 choix[3] = {-1, -1, -1};
    qint64 longueurs[3] = {0, 0, 0};
    int plateformes[3] = {0, 0, 0};
    for (qint64 i = 0; i < nombre; ++i) {
        const qint64 r = 6 + 12 * i;
        const int plateforme = U16De(ANom, r);
        const int langue = U16De(ANom, r + 4);
        const int id = U16De(ANom, r + 6);
        const qint64 longueur = U16De(ANom, r + 8);
        const qint64 decalage = U16De(ANom, r + 10);
        if (id != AId) continue;
        const qint64 debut = stockage + decalage;
        // A record whose string runs past the table is passed over, whereas a truncated record
        // array raises through U16De.
        if (debut + longueur > ANom.size()) continue;
        int rang = -1;
        if (plateforme == 3 && langue == 1033) rang = 0;
        else if (plateforme == 3) rang = 1;
        else if (plateforme == 1 && langue == 0) rang = 2;
        // Within a rank the first record wins; later ones do not replace it.
        if (rang < 0 || choix[rang] >= 0) continue;
        choix[rang] = debut;
        longueurs[rang] = longueur;
        plateformes[rang] = plateforme;
    }
    for (int rang = 0; rang < 3; ++rang) {
        if (choix[rang] < 0) continue;
        const auto* o = reinterpret_cast<const unsigned char*>(ANom.data()) + choix[rang];
        QString texte;
        if (plateformes[rang] == 3 || plateformes[rang] == 0) {
            // Windows strings are UTF-16 big-endian, two bytes a unit; the k + 1 test drops an odd
            // last byte instead of reading past the string.
            for (qint64 k = 0; k + 1 < longueurs[rang]; k += 2) texte.append(QChar(char16_t(o[k] << 8 | o[k + 1])));
        } else {
            // Each Macintosh byte is taken as the code point of the same value, which is exact for
            // ASCII names.
            for (qint64 k = 0; k < longueurs[rang]; ++k) texte.append(QChar(char16_t(o[k])));
        }
        return texte;
    }
    return QString();
}

// Overwrites bytes in place, so APos and the byte after it must already lie within the array;
// AjouterU16 is the one that grows it.
void EcrireU16(QByteArray& A, qint64 APos, quint16 AValeur) {
    A[APos] = char(AValeur >> 8);
    A[APos + 1] = char(AValeur);
}

void EcrireU32(QByteArray& A, qint64 APos, quint32 AValeur) {
    A[APos] = char(AValeur >> 24);
    A[APos + 1] = char(AValeur >> 16);
    A[APos + 2] = char(AValeur >> 8);
    A[APos + 3] = char(AValeur);
}

void AjouterU16(QByteArray& A, quint16 AValeur) {
    A.append(char(AValeur >> 8));
    A.append(char(AValeur));
}

void AjouterU32(QByteArray& A, quint32 AValeur) {
    AjouterU16(A, quint16(AValeur >> 16));
    AjouterU16(A, quint16(AValeur));
}

// Font units to thousandths of an em, rounded to the nearest integer: 1900 units in a 2048-unit em
// give 927.7, hence 928.
int MilleArrondi(int AValeur, int AUnites) {
    return int(std::nearbyint(double(AValeur) * 1000.0 / AUnites));
}

}  // namespace

// The sfnt table checksum: big-endian 32-bit words added modulo 2^32, which unsigned arithmetic
// gives for free.
quint32 SommeControle(const QByteArray& AOctets) {
    const auto* o = reinterpret_cast<const unsigned char*>(AOctets.constData());
    const qint64 n = AOctets.size();
    quint32 somme = 0;
    qint64 i = 0;
    for (; i + 4 <= n; i += 4)
        somme += quint32(o[i]) << 24 | quint32(o[i + 1]) << 16 | quint32(o[i + 2]) << 8 | quint32(o[i + 3]);
    // The last one to three bytes count as a word filled up with zeros, so the sum is the same
    // before and after padding. For the bytes 1 2 3 4 5 it is 0x01020304 + 0x05000000 =
    // 0x06020304.
    if (i < n) {
        quint32 mot = 0;
        for (int k = 0; k < 4; ++k) mot = mot << 8 | (i + k < n ? o[i + k] : 0);
        somme += mot;
    }
    return somme;
}

std::unique_ptr<TkPoliceTrueType> TkPoliceTrueType::Charger(const QString& AFichier) {
    bool tropGros = false;
    QString erreur;
    const std::optional<QByteArray> octets = LireFichierBorne(AFichier, TaillePoliceMax, &tropGros, &erreur);
    if (tropGros) throw EkReport(QStringLiteral("Police : fichier trop gros"));
    if (!octets) throw EkReport(Format(QStringLiteral("Police : lecture impossible de %s (%s)"), {AFichier, erreur}));
    return ChargerOctets(*octets, AFichier);
}

std::unique_ptr<TkPoliceTrueType> TkPoliceTrueType::ChargerOctets(const QByteArray& AOctets, const QString& AFichier) {
    // Charger has already bounded its read, but bytes can also be given here directly, so the
    // limit is applied again.
    if (AOctets.size() > TaillePoliceMax) throw EkReport(QStringLiteral("Police : fichier trop gros"));
    std::unique_ptr<TkPoliceTrueType> police(new TkPoliceTrueType());
    // Set before Lire, since LireNoms falls back on the file name when the font has no name table.
    police->FFichier = AFichier;
    police->FOctets = AOctets;
    police->Lire();
    return police;
}

// The pointer leads into FTables and is null for a table that is absent or that Lire left out for
// lying beyond the file.
const TkPoliceTrueType::TkTable* TkPoliceTrueType::Table(const char* ATag) const {
    const auto it = FTables.find(QByteArray(ATag));
    return it == FTables.end() ? nullptr : &it->second;
}

TkPoliceTrueType::TkTable TkPoliceTrueType::TableRequise(const char* ATag) const {
    const TkTable* t = Table(ATag);
    if (t == nullptr) throw EkReport(QStringLiteral("Police : table ") + QLatin1String(ATag) + QStringLiteral(" manquante"));
    return *t;
}

// APos counts from the start of the table. Checking against the table's own length keeps a bad
// offset from silently reading the neighbouring table; U16De then checks against the file.
quint16 TkPoliceTrueType::U16(const TkTable& ATable, qint64 APos) const {
    if (APos < 0 || APos + 2 > qint64(ATable.Longueur)) Tronque();
    return U16De(FOctets, qint64(ATable.Debut) + APos);
}

quint32 TkPoliceTrueType::U32(const TkTable& ATable, qint64 APos) const {
    if (APos < 0 || APos + 4 > qint64(ATable.Longueur)) Tronque();
    return U32De(FOctets, qint64(ATable.Debut) + APos);
}

// The order of steps matters: unitsPerEm and the glyph count come first because the advances and
// the character map depend on them, and the Latin width tables come last because they need all
// three. Anything unreadable in a required field raises EkReport, so ChargerOctets never returns a
// half-read font.
void TkPoliceTrueType::Lire() {
    const qint64 taille = FOctets.size();
    if (taille < 12) throw EkReport(QStringLiteral("Police : fichier trop court"));
    const quint32 version = U32De(FOctets, 0);
    // The two refused signatures are the ASCII letters OTTO and ttcf; they are tested apart so
    // that the message can name the kind of file.
    if (version == 0x4F54544FU) throw EkReport(QStringLiteral("Police : contours CFF (.otf), non lus"));
    if (version == 0x74746366U) throw EkReport(QStringLiteral("Police : collection de polices (.ttc), non lue"));
    if (version != 0x00010000U && version != 0x74727565U)
        throw EkReport(QStringLiteral("Police : fichier qui n'est pas une police TrueType"));

    const qint64 nbTables = U16De(FOctets, 4);
    for (qint64 i = 0; i < nbTables; ++i) {
        const qint64 r = 12 + 16 * i;
        const QByteArray tag = FOctets.mid(r, 4);
        const quint32 debut = U32De(FOctets, r + 8);
        const quint32 longueur = U32De(FOctets, r + 12);
        // An entry reaching outside the file is dropped rather than fatal: if the table is
        // required, the loop below reports it missing, and if it is optional the font still loads.
        // The sums are made in 64 bits, so two large 32-bit values cannot wrap round.
        if (tag.size() < 4 || qint64(debut) > taille || qint64(debut) + qint64(longueur) > taille) continue;
        FTables[tag] = TkTable{debut, longueur};
    }
    for (const char* tag : {"head", "hhea", "hmtx", "maxp", "cmap", "loca", "glyf"}) TableRequise(tag);

    const TkTable head = TableRequise("head");
    FUnitesParEm = U16(head, 18);
    if (FUnitesParEm == 0) throw EkReport(QStringLiteral("Police : unitsPerEm nul"));
    FXMin = S16(head, 36);
    FYMin = S16(head, 38);
    FXMax = S16(head, 40);
    FYMax = S16(head, 42);
    const quint16 macStyle = U16(head, 44);
    // Bits 0 and 1 of macStyle are bold and italic, the same two that LireFamille reads for the
    // index.
    FGras = macStyle & 1;
    FItalique = macStyle & 2;
    FFormatLoca = S16(head, 50);

    FNbGlyphes = U16(TableRequise("maxp"), 4);

    const TkTable hhea = TableRequise("hhea");
    FAscendante = S16(hhea, 4);
    FDescendante = S16(hhea, 6);
    const int nbMetriques = U16(hhea, 34);
    // At least one metric is needed, as the loop below repeats the last one for the remaining
    // glyphs.
    if (nbMetriques == 0 || nbMetriques > FNbGlyphes)
        throw EkReport(QStringLiteral("Police : métriques horizontales illisibles"));

    const TkTable hmtx = TableRequise("hmtx");
    FAvances.resize(FNbGlyphes);
    quint16 derniere = 0;
    for (int i = 0; i < FNbGlyphes; ++i) {
        // Each full record is four bytes, the advance and then a side bearing that is not used
        // here. Glyphs beyond the last record share its advance: with 3 records of 500, 600 and
        // 700 and 5 glyphs, the advances are 500, 600, 700, 700, 700.
        if (i < nbMetriques) derniere = U16(hmtx, 4LL * i);
        FAvances[i] = derniere;
    }

    // The ascender stands in for the capital height when OS/2 is absent, older than version 2, or
    // too short to hold the field at bytes 88 and 89.
    FHauteurCapitales = FAscendante;
    if (const TkTable* os2 = Table("OS/2")) {
        FFsType = U16(*os2, 8);
        if (U16(*os2, 0) > 1 && os2->Longueur > 89) FHauteurCapitales = S16(*os2, 88);
    }
    if (const TkTable* post = Table("post"); post && post->Longueur > 7)
        FAngleItalique = S16(*post, 4) + U16(*post, 6) / 65536.0;

    LireNoms();
    LireCmap();
    // Widths of the first 256 codes are worked out once, because AvancesMille and
    // AvancesMilleDessinees look them up for each such character. The second table uses the
    // substitute glyph where the font has none.
    for (quint32 c = 0; c < 256; ++c) {
        FMilleLatin[c] = AvanceMille(Glyphe(c));
        FMilleLatinDessine[c] = AvanceMille(GlypheDessine(c));
    }
}

void TkPoliceTrueType::LireNoms() {
    if (const TkTable* nom = Table("name")) {
        const QByteArrayView octets = QByteArrayView(FOctets).sliced(nom->Debut, nom->Longueur);
        FFamille = LireNomPolice(octets, 1);
        FNomPostScript = LireNomPolice(octets, 6);
        if (FNomPostScript.isEmpty()) FNomPostScript = FFamille;
        // Spaces and PDF delimiters are taken out, so "Foo Sans (Bold)" becomes "FooSansBold"; a
        // name left empty by this gets a fixed one.
        for (const QChar c : QStringLiteral(" ()/[]<>%")) FNomPostScript.remove(c);
        if (FNomPostScript.isEmpty()) FNomPostScript = QStringLiteral("Police");
    } else {
        FFamille = QFileInfo(FFichier).completeBaseName();
        FNomPostScript = FFamille;
    }
}

// Chooses one subtable and fills FCmap from it alone. Preference runs from format 12, which
// reaches past U+FFFF, to format 4 for Unicode, and last to a Windows symbol table. Within a
// format the Windows table takes precedence over a platform 0 one, whichever comes first.
void TkPoliceTrueType::LireCmap() {
    const TkTable cmap = TableRequise("cmap");
    const qint64 nbEncodages = U16(cmap, 2);
    qint64 choix12 = -1, choix4 = -1, choixSymbole = -1;
    for (qint64 i = 0; i < nbEncodages; ++i) {
        const qint64 r = 4 + 8 * i;
        const int plateforme = U16(cmap, r);
        const int encodage = U16(cmap, r + 2);
        const qint64 decalage = U32(cmap, r + 4);
        // The format word and the one after it must fit before the subtable is looked at; an entry
        // pointing elsewhere is ignored and the others still count.
        if (decalage + 4 > qint64(cmap.Longueur)) continue;
        const int format = U16(cmap, decalage);
        if (format == 12 && plateforme == 3 && encodage == 10) choix12 = decalage;
        else if (format == 12 && plateforme == 0 && choix12 < 0) choix12 = decalage;
        else if (format == 4 && plateforme == 3 && encodage == 1) choix4 = decalage;
        else if (format == 4 && plateforme == 0 && choix4 < 0) choix4 = decalage;
        else if (format == 4 && plateforme == 3 && encodage == 0) choixSymbole = decalage;
    }
    // Codes visited in all: overlapping groups or segments cannot make the map
    // cost more than one pass over every Unicode code point.
    qint64 travail = 0;
    // Called before each run of insertions, so an excessive map is refused before the work is
    // done, not after.
    auto compter = [&travail](qint64 ACodes) {
        travail += ACodes;
        if (travail > CodesCmapMax) throw EkReport(QStringLiteral("Police : table cmap démesurée"));
    };
    if (choix12 >= 0) {
        const qint64 t = choix12;
        qint64 nbGroupes = U32(cmap, t + 12);
        if (nbGroupes > 999999) nbGroupes = 1000000;
        for (qint64 g = 0; g < nbGroupes; ++g) {
            const qint64 r = t + 16 + 12 * g;
            const quint32 debut = U32(cmap, r);
            quint32 fin = U32(cmap, r + 4);
            const quint32 premier = U32(cmap, r + 8);
            // The fin < debut test must come first: the values are unsigned, and the subtraction
            // after it would wrap to a huge number.
            if (fin < debut || fin - debut > 200000 || premier > quint32(FNbGlyphes)) continue;
            if (debut > DernierCodeUnicode) continue;
            fin = qMin(fin, DernierCodeUnicode);
            // The glyph ids reach numGlyphs after this many codes.
            const qint64 utiles = qMin<qint64>(qint64(fin) - debut + 1, qint64(FNbGlyphes) - premier);
            // A group starting exactly at numGlyphs yields 0 here and is skipped. With 100 glyphs,
            // a group of 26 codes from 0x41 starting at glyph 90 is cut to 10 codes, so 0x41 to
            // 0x4A get glyphs 90 to 99.
            if (utiles <= 0) continue;
            compter(utiles);
            for (qint64 k = 0; k < utiles; ++k) FCmap.insert(quint32(debut + k), quint16(premier + k));
        }
        return;
    }
    qint64 t = choix4;
    if (t < 0) {
        t = choixSymbole;
        // Records that the codes come from a symbol table, which makes Glyphe try the 0xF000 range
        // as well.
        FSymbole = t >= 0;
    }
    if (t < 0) throw EkReport(QStringLiteral("Police : aucune table cmap Unicode"));
    // Twice the number of segments, which is also the byte length of each of the four parallel
    // arrays. The end codes start at 14, a two-byte filler follows them, and then come start
    // codes, deltas and range offsets, hence the 16 + segX2, 16 + 2 * segX2 and 16 + 3 * segX2
    // below.
    const qint64 segX2 = U16(cmap, t + 6);
    for (qint64 i = 0; i < segX2 / 2; ++i) {
        const quint32 fin = U16(cmap, t + 14 + 2 * i);
        const quint32 debut = U16(cmap, t + 16 + segX2 + 2 * i);
        const quint16 delta = U16(cmap, t + 16 + 2 * segX2 + 2 * i);
        const qint64 p = t + 16 + 3 * segX2 + 2 * i;
        const quint16 decalage = U16(cmap, p);
        if (fin < debut) continue;
        // 0xFFFF belongs to the closing segment and is no character. The usual last segment,
        // 0xFFFF to 0xFFFF, thus ends before it starts and is skipped by the next test.
        const quint32 dernier = qMin<quint32>(fin, 0xFFFE);
        if (dernier < debut) continue;
        compter(qint64(dernier) - debut + 1);
        for (quint32 c = debut; c <= dernier; ++c) {
            quint32 glyphe;
            if (decalage == 0) {
                // The delta is added modulo 65536, which is how it expresses negative shifts: code
                // 65 with delta 65478 gives 65543, that is glyph 7.
                glyphe = (c + delta) & 0xFFFF;
            } else {
                // The range offset counts from its own position p in the file, not from the start
                // of the subtable, and leads to a glyph id for each code of the segment. An id of
                // 0 means no glyph, so the delta is not added to it.
                const quint32 g = U16(cmap, p + decalage + 2 * qint64(c - debut));
                glyphe = g != 0 ? (g + delta) & 0xFFFF : 0;
            }
            // Glyph 0 need not be stored, since Glyphe returns 0 for a code absent from the map.
            if (glyphe == 0 || glyphe >= quint32(FNbGlyphes)) continue;
            FCmap.insert(c, quint16(glyphe));
        }
    }
}

quint16 TkPoliceTrueType::Glyphe(quint32 ACodePoint) const {
    auto it = FCmap.constFind(ACodePoint);
    if (it != FCmap.constEnd()) return it.value();
    // Symbol fonts commonly place their characters from 0xF000 up, so code 0x41 is looked up again
    // as 0xF041. The direct entry, if there is one, has precedence.
    if (FSymbole && ACodePoint >= 32 && ACodePoint <= 255) {
        it = FCmap.constFind(0xF000 + ACodePoint);
        if (it != FCmap.constEnd()) return it.value();
    }
    return 0;
}

double TkPoliceTrueType::AvanceMille(quint32 AGlyphe) const {
    if (FNbGlyphes == 0) return 0;
    // A glyph id out of range is measured as glyph 0, the missing-glyph shape.
    if (AGlyphe >= quint32(FNbGlyphes)) AGlyphe = 0;
    return FAvances[AGlyphe] * 1000.0 / FUnitesParEm;
}

// Returns one entry per UTF-16 unit, so that indices match those of the text. A surrogate pair
// puts its whole advance on the first half and 0 on the second; a lone surrogate is looked up like
// an ordinary code.
QList<double> TkPoliceTrueType::AvancesMille(const QString& ATexte) const {
    QList<double> avances(ATexte.size(), 0.0);
    const qsizetype n = ATexte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = ATexte[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(ATexte[i + 1].unicode())) {
            avances[i] = AvanceMille(Glyphe(QChar::surrogateToUcs4(u, ATexte[i + 1].unicode())));
            avances[i + 1] = 0;
            ++i;
        } else if (u <= 255) {
            avances[i] = FMilleLatin[u];
        } else {
            avances[i] = AvanceMille(Glyphe(u));
        }
    }
    return avances;
}

// The glyph shown for a code, with substitutes: a space for space-like characters, then a question
// mark for the rest. It can still be 0 when the font has no question mark either. Glyphe itself
// makes no such substitution, hence the two families of widths.
quint16 TkPoliceTrueType::GlypheDessine(quint32 ACodePoint) const {
    quint16 g = Glyphe(ACodePoint);
    if (g == 0 && EspaceSemblable(ACodePoint)) g = Glyphe(0x20);
    if (g == 0) g = Glyphe(0x3F);
    return g;
}

// Same layout as AvancesMille, but measured on the glyph GlypheDessine chooses, so a character the
// font lacks has the width of its substitute.
QList<double> TkPoliceTrueType::AvancesMilleDessinees(const QString& ATexte) const {
    QList<double> avances(ATexte.size(), 0.0);
    const qsizetype n = ATexte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = ATexte[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(ATexte[i + 1].unicode())) {
            avances[i] = AvanceMille(GlypheDessine(QChar::surrogateToUcs4(u, ATexte[i + 1].unicode())));
            ++i;
        } else {
            avances[i] = u <= 255 ? FMilleLatinDessine[u] : AvanceMille(GlypheDessine(u));
        }
    }
    return avances;
}

// Control characters, tab and line feed included, and the Unicode spaces of fixed or zero width.
// The plain space is left out because it is itself the substitute.
bool EspaceSemblable(quint32 C) {
    return C <= 0x1F || C == 0xA0 || (C >= 0x2000 && C <= 0x200B) || C == 0x202F || C == 0x205F || C == 0x3000;
}

double TkPoliceTrueType::LargeurMille(const QString& ATexte) const {
    double somme = 0;
    for (const double a : AvancesMille(ATexte)) somme += a;
    return somme;
}

std::array<int, 4> TkPoliceTrueType::CadreMille() const {
    return {MilleArrondi(FXMin, FUnitesParEm), MilleArrondi(FYMin, FUnitesParEm), MilleArrondi(FXMax, FUnitesParEm),
            MilleArrondi(FYMax, FUnitesParEm)};
}

int TkPoliceTrueType::AscendanteMille() const { return MilleArrondi(FAscendante, FUnitesParEm); }
int TkPoliceTrueType::DescendanteMille() const { return MilleArrondi(FDescendante, FUnitesParEm); }
int TkPoliceTrueType::HauteurCapitalesMille() const { return MilleArrondi(FHauteurCapitales, FUnitesParEm); }

// In fsType, a low nibble of exactly 2 means restricted embedding; 6 passes because a more
// permissive bit is set beside it. Bit 0x0200 allows bitmaps only, which rules out embedding
// outlines.
bool TkPoliceTrueType::Incorporable() const { return (FFsType & 0x000F) != 2 && (FFsType & 0x0200) == 0; }
bool TkPoliceTrueType::SousEnsemblePermis() const { return (FFsType & 0x0100) == 0; }

// Offset within glyf and length of a glyph's outline; length 0 stands for a glyph without one,
// such as a space, and for an id out of range. loca has one entry more than there are glyphs, so
// the end of the last glyph is read like the others.
std::pair<qint64, qint64> TkPoliceTrueType::Contour(quint32 AGlyphe) const {
    if (AGlyphe >= quint32(FNbGlyphes)) return {0, 0};
    const TkTable loca = TableRequise("loca");
    qint64 debut, fin;
    if (FFormatLoca == 0) {
        // The short format stores half the offset: entries 50 and 80 mean bytes 100 to 160, a
        // length of 60.
        debut = 2 * qint64(U16(loca, 2LL * AGlyphe));
        fin = 2 * qint64(U16(loca, 2LL * AGlyphe + 2));
    } else {
        debut = U32(loca, 4LL * AGlyphe);
        fin = U32(loca, 4LL * AGlyphe + 4);
    }
    if (fin <= debut) return {debut, 0};
    if (fin > qint64(TableRequise("glyf").Longueur)) Tronque();
    return {debut, fin - debut};
}

int TkPoliceTrueType::TailleGlyphe(quint32 AGlyphe) const { return int(Contour(AGlyphe).second); }

bool TkPoliceTrueType::Compose(quint32 AGlyphe) const {
    const auto [debut, longueur] = Contour(AGlyphe);
    if (longueur == 0) return false;
    if (longueur < 2) Tronque();
    // The outline opens with its contour count, which is negative for a glyph built from other
    // glyphs.
    return S16(TableRequise("glyf"), debut) < 0;
}

// Builds a smaller font in which glyph ids do not change: unused glyphs keep their place with an
// empty outline. The copied cmap and hmtx, the component references and the ids already written by
// a caller therefore stay valid. A font that forbids subsetting is returned whole.
QByteArray TkPoliceTrueType::SousEnsemble(const QList<quint16>& AGlyphes) const {
    if (!SousEnsemblePermis()) return FOctets;
    const TkTable glyf = TableRequise("glyf");
    std::vector<bool> marques(size_t(FNbGlyphes), false);
    std::vector<quint32> pile;
    // Glyph 0 is kept whatever is asked for, as it is the fallback for missing characters.
    pile.push_back(0);
    for (const quint16 g : AGlyphes)
        if (g < FNbGlyphes) pile.push_back(g);
    // Marks the requested glyphs and, through composites, the ones they are made of. The explicit
    // stack avoids deep recursion, and a glyph already marked is not opened again, so composites
    // that refer to each other still end.
    while (!pile.empty()) {
        const quint32 g = pile.back();
        pile.pop_back();
        if (g >= quint32(FNbGlyphes) || marques[g]) continue;
        marques[g] = true;
        const auto [debut, longueur] = Contour(g);
        if (longueur == 0) continue;
        if (longueur < 2) Tronque();
        if (S16(glyf, debut) >= 0) continue;
        // Component records, each read within its outline.
        qint64 pos = 10;
        for (;;) {
            if (pos + 4 > longueur) Tronque();
            const quint16 drapeaux = U16(glyf, debut + pos);
            const quint16 composant = U16(glyf, debut + pos + 2);
            if (composant < FNbGlyphes && !marques[composant]) pile.push_back(composant);
            // The record length depends on its flags: 4 bytes of flags and glyph id, 2 or 4 of
            // arguments, then 0, 2, 4 or 8 of scaling. Flags 0x002B mean word arguments, one scale
            // and another record to come, so the record takes 4 + 4 + 2 = 10 bytes and the next
            // one starts at 20.
            pos += 4;
            pos += (drapeaux & 0x0001) ? 4 : 2;
            if (drapeaux & 0x0008) pos += 2;
            else if (drapeaux & 0x0040) pos += 4;
            else if (drapeaux & 0x0080) pos += 8;
            if (!(drapeaux & 0x0020)) break;
        }
    }

    QByteArray nouveauGlyf;
    QByteArray nouvelleLoca;
    for (int g = 0; g < FNbGlyphes; ++g) {
        // The offset is written before the outline is added, and for unmarked glyphs too. Glyph 0
        // of 30 bytes, glyph 1 unused and glyph 2 of 20 bytes give 0, 32, 32 and the closing 52,
        // so glyph 1 starts and ends at 32.
        AjouterU32(nouvelleLoca, quint32(nouveauGlyf.size()));
        if (!marques[size_t(g)]) continue;
        const auto [debut, longueur] = Contour(quint32(g));
        if (longueur == 0) continue;
        nouveauGlyf.append(FOctets.constData() + glyf.Debut + debut, longueur);
        while (nouveauGlyf.size() % 4 != 0) nouveauGlyf.append('\0');
    }
    AjouterU32(nouvelleLoca, quint32(nouveauGlyf.size()));

    QList<TkTableEcrite> tables;
    qint64 indiceHead = -1;
    // The tags are in byte order, capitals first, because the directory must be sorted for binary
    // search. Optional tables the font lacks are left out, and so are tables not listed, such as
    // name and post.
    for (const char* tag : {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        const QByteArray cle(tag);
        if (cle == "glyf") {
            tables.append({cle, nouveauGlyf});
        } else if (cle == "loca") {
            tables.append({cle, nouvelleLoca});
        } else if (const TkTable* t = Table(tag)) {
            QByteArray copie = FOctets.mid(t->Debut, t->Longueur);
            if (cle == "head") {
                // The adjustment field must be zero while the checksums are taken; its real value
                // is written at the very end. Lire has read head up to byte 51, so both writes
                // fall inside the copy.
                EcrireU32(copie, 8, 0);
                // Declares the long loca format, because the new offsets are written as 32-bit
                // values.
                EcrireU16(copie, 50, 1);
                indiceHead = tables.size();
            }
            tables.append({cle, copie});
        }
    }

    const int n = int(tables.size());
    // The largest power of two not above n, for the search fields of the header. With 11 tables
    // the exponent is 3, the range 16 * 8 = 128 and the remainder 176 - 128 = 48.
    int exposant = 0;
    while ((2 << exposant) <= n) ++exposant;
    const int plage = 16 * (1 << exposant);
    QByteArray sortie;
    AjouterU32(sortie, 0x00010000);
    AjouterU16(sortie, quint16(n));
    AjouterU16(sortie, quint16(plage));
    AjouterU16(sortie, quint16(exposant));
    AjouterU16(sortie, quint16(16 * n - plage));
    // Table data begins right after the 12-byte header and the 16-byte entries. This is a multiple
    // of 4, so the positions computed here agree with the padding added when the data is written.
    qint64 position = 12 + 16LL * n;
    qint64 positionHead = -1;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const TkTableEcrite& t = tables[i];
        sortie.append(t.Tag);
        AjouterU32(sortie, SommeControle(t.Octets));
        AjouterU32(sortie, quint32(position));
        AjouterU32(sortie, quint32(t.Octets.size()));
        if (i == indiceHead) positionHead = position;
        // The directory gives the true length, but the next table starts at the following multiple
        // of 4: 30 bytes take up 32.
        position += (t.Octets.size() + 3) / 4 * 4;
    }
    for (const TkTableEcrite& t : tables) {
        sortie.append(t.Octets);
        while (sortie.size() % 4 != 0) sortie.append('\0');
    }
    // Must come last, since it covers the whole file, directory included. The subtraction wraps
    // modulo 2^32, and afterwards the file as a whole sums to 0xB1B0AFBA.
    if (positionHead >= 0) EcrireU32(sortie, positionHead + 8, 0xB1B0AFBAU - SommeControle(sortie));
    return sortie;
}

// ---------------------------------------------------------------------------
// The index and the lookup.

QString ClePolice(const QString& AFamille, bool AGras, bool AItalique) {
    // Trimming and lower case make spellings of one family meet: " Arial " in bold gives
    // "arial|10". The suffix is always three characters, which FamilleInstallee relies on to cut
    // it off again.
    qsizetype debut = 0, fin = AFamille.size();
    while (debut < fin && AFamille[debut].unicode() <= 32) ++debut;
    while (fin > debut && AFamille[fin - 1].unicode() <= 32) --fin;
    return AFamille.mid(debut, fin - debut).toLower() + QLatin1Char('|') + QLatin1Char(AGras ? '1' : '0') +
           QLatin1Char(AItalique ? '1' : '0');
}

bool EstPoliceDeBase(const QString& AFamille) {
    // Asked for every text measured: compared in place.
    const QStringView f = QStringView(AFamille).trimmed();
    return f.isEmpty() || f.compare(u"arial", Qt::CaseInsensitive) == 0 || f.compare(u"helvetica", Qt::CaseInsensitive) == 0;
}

namespace {

// Where head and name lie, from the header and the table directory.
struct TkEnTete {
    qint64 DebutHead = -1, LongueurHead = 0, DebutNom = -1, LongueurNom = 0;
};

// AOctets holds at least the header; false when it is no TrueType font or
// its directory is not all there.
bool LireRepertoire(QByteArrayView AOctets, TkEnTete& AEnTete) {
    if (AOctets.size() < 12) return false;
    const quint32 version = U32De(AOctets, 0);
    if (version != 0x00010000U && version != 0x74727565U) return false;
    const qint64 nbTables = U16De(AOctets, 4);
    // The bounds on table count and name length limit what LireEnTetePolice reads from disk for
    // one file.
    if (nbTables < 1 || nbTables > 200 || AOctets.size() < 12 + 16 * nbTables) return false;
    for (qint64 i = 0; i < nbTables; ++i) {
        const qint64 r = 12 + 16 * i;
        const quint32 tag = U32De(AOctets, r);
        if (tag == 0x6E616D65U) {  // name
            AEnTete.DebutNom = U32De(AOctets, r + 8);
            AEnTete.LongueurNom = U32De(AOctets, r + 12);
        } else if (tag == 0x68656164U) {  // head
            AEnTete.DebutHead = U32De(AOctets, r + 8);
            AEnTete.LongueurHead = U32De(AOctets, r + 12);
        }
    }
    // Offsets are not compared with the file size here, as AOctets may hold the directory alone;
    // both callers do that. More than 53 bytes of head are required because LireEnTetePolice reads
    // 54.
    return AEnTete.DebutNom >= 0 && AEnTete.LongueurNom >= 1 && AEnTete.LongueurNom <= 4194304 &&
           AEnTete.DebutHead >= 0 && AEnTete.LongueurHead > 53;
}

// The family of the name table and the style bits of head's macStyle.
bool LireFamille(QByteArrayView AHead, QByteArrayView ANom, QString& AFamille, bool& AGras, bool& AItalique) {
    // A damaged name table makes the font unreadable for the index only; the exception must not
    // stop the scan of the other files.
    try {
        const quint16 macStyle = U16De(AHead, 44);
        AFamille = LireNomPolice(ANom, 1);
        if (AFamille.isEmpty()) return false;
        AGras = macStyle & 1;
        AItalique = macStyle & 2;
        return true;
    } catch (const EkReport&) {
        AFamille.clear();
        return false;
    }
}

}  // namespace

bool LireEnTetePoliceOctets(const QByteArray& AOctets, QString& AFamille, bool& AGras, bool& AItalique) {
    AFamille.clear();
    AGras = AItalique = false;
    TkEnTete t;
    if (!LireRepertoire(AOctets, t)) return false;
    const qint64 n = AOctets.size();
    if (t.DebutHead + t.LongueurHead > n || t.DebutNom + t.LongueurNom > n) return false;
    const QByteArrayView octets(AOctets);
    return LireFamille(octets.sliced(t.DebutHead, t.LongueurHead), octets.sliced(t.DebutNom, t.LongueurNom), AFamille,
                       AGras, AItalique);
}

// Reads just the directory, the start of head and the name table, so indexing many fonts does not
// load them whole. Returns false on failure, with an empty family and both flags off.
bool LireEnTetePolice(const QString& AFichier, QString& AFamille, bool& AGras, bool& AItalique) {
    AFamille.clear();
    AGras = AItalique = false;
    QFile fichier(AFichier);
    if (!fichier.open(QIODevice::ReadOnly)) return false;
    QByteArray repertoire = fichier.read(12);
    if (repertoire.size() < 12) return false;
    const qint64 nbTables = U16De(repertoire, 4);
    if (nbTables > 200) return false;
    // A short read is not tested here: LireRepertoire refuses a directory smaller than its table
    // count calls for.
    repertoire += fichier.read(16 * nbTables);
    TkEnTete t;
    if (!LireRepertoire(repertoire, t)) return false;
    const qint64 taille = fichier.size();
    if (t.DebutHead + t.LongueurHead > taille || t.DebutNom + t.LongueurNom > taille) return false;
    // Of head, only as far as macStyle and the rest of its fixed part.
    if (!fichier.seek(t.DebutHead)) return false;
    const QByteArray head = fichier.read(54);
    if (!fichier.seek(t.DebutNom)) return false;
    const QByteArray nom = fichier.read(t.LongueurNom);
    if (head.size() < 54 || nom.size() < t.LongueurNom) return false;
    return LireFamille(head, nom, AFamille, AGras, AItalique);
}

std::map<QString, QString> IndexerPolices() {
    std::map<QString, QString> index;
    for (const QString& fichier : FichiersTrueType()) {
        QString famille;
        bool gras = false, italique = false;
        if (!LireEnTetePolice(fichier, famille, gras, italique)) continue;
        index.emplace(ClePolice(famille, gras, italique), fichier);  // the first keeps its key
    }
    return index;
}

namespace {

// Verrou guards the other members. Fichiers owns the fonts, while Styles and DeBasePdfA hold plain
// pointers into it; a null there records a search that found nothing, so it is not repeated.
struct TkEtatPolices {
    std::mutex Verrou;
    bool Indexe = false;
    std::map<QString, QString> Index;
    std::map<QString, std::unique_ptr<TkPoliceTrueType>> Fichiers;
    std::map<QString, TkPoliceTrueType*> Styles;
    // The stand-in the PDF/A writer embeds for the base fonts, by weight and slant, once found.
    std::map<int, TkPoliceTrueType*> DeBasePdfA;
};

// Made on first use, lives until the process ends.
TkEtatPolices& Etat() {
    static TkEtatPolices etat;
    return etat;
}

// Under the lock.
const std::map<QString, QString>& IndexConstruit(TkEtatPolices& AEtat) {
    // A flag rather than a test for emptiness, so that a machine without usable fonts is not
    // scanned again at each request.
    if (!AEtat.Indexe) {
        AEtat.Index = IndexerPolices();
        AEtat.Indexe = true;
    }
    return AEtat.Index;
}

// Under the lock.
TkPoliceTrueType* ChargerPoliceFichier(TkEtatPolices& AEtat, const QString& AFichier) {
    const auto it = AEtat.Fichiers.find(AFichier);
    if (it != AEtat.Fichiers.end()) return it->second.get();
    try {
        std::unique_ptr<TkPoliceTrueType> police = TkPoliceTrueType::Charger(AFichier);
        // A font that may not be embedded is treated like one that cannot be read: the caller gets
        // null. Neither case enters Fichiers; the null is remembered by the caller's own cache.
        if (!police->Incorporable()) return nullptr;
        TkPoliceTrueType* p = police.get();
        AEtat.Fichiers.emplace(AFichier, std::move(police));
        return p;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool FamillePresente(const std::map<QString, QString>& AIndex, const QString& AFamille) {
    for (const bool g : {false, true})
        for (const bool i : {false, true})
            if (AIndex.count(ClePolice(AFamille, g, i))) return true;
    return false;
}

// The metric-compatible stand-ins of the usual Windows families.
QString FamilleInstallee(const std::map<QString, QString>& AIndex, const QString& AFamille) {
    if (FamillePresente(AIndex, AFamille)) return AFamille;
    static const std::pair<const char*, const char*> alias[] = {
        {"arial", "Liberation Sans"}, {"times new roman", "Liberation Serif"}, {"courier new", "Liberation Mono"}};
    // The key of the regular style without its "|00", which leaves the trimmed lower-case name
    // that the alias list is written in.
    const QString cle = ClePolice(AFamille, false, false).chopped(3);
    for (const auto& [famille, remplacante] : alias)
        if (cle == QLatin1String(famille)) return QString::fromLatin1(remplacante);
    return AFamille;
}

}  // namespace

// Returns null for the base families and when no usable file is found. Answers are cached under
// the requested style, even when another variant serves it.
TkPoliceTrueType* TrouverPoliceTrueType(const TkStyle& AStyle) {
    if (EstPoliceDeBase(AStyle.Police)) return nullptr;
    TkEtatPolices& etat = Etat();
    std::lock_guard verrou(etat.Verrou);
    const QString cle = ClePolice(AStyle.Police, AStyle.Gras, AStyle.Italique);
    if (const auto it = etat.Styles.find(cle); it != etat.Styles.end()) return it->second;
    const std::map<QString, QString>& index = IndexConstruit(etat);
    const QString famille = FamilleInstallee(index, AStyle.Police);
    // Variants from closest to plainest. Bold italic tries itself, then bold, italic and regular;
    // bold tries itself, then regular; a regular request has no alternative.
    QList<std::pair<bool, bool>> variantes{{AStyle.Gras, AStyle.Italique}};
    if (AStyle.Gras && AStyle.Italique) variantes << std::pair{true, false} << std::pair{false, true};
    if (AStyle.Gras || AStyle.Italique) variantes << std::pair{false, false};
    TkPoliceTrueType* police = nullptr;
    for (const auto& [gras, italique] : variantes) {
        const auto it = index.find(ClePolice(famille, gras, italique));
        if (it == index.end()) continue;
        police = ChargerPoliceFichier(etat, it->second);
        // The first variant in the index settles the matter: if its file cannot be loaded, the
        // result is null and no further variant is tried.
        break;
    }
    etat.Styles[cle] = police;
    return police;
}

TkPoliceTrueType* PolicePourPdfA(const TkStyle& AStyle) {
    if (TkPoliceTrueType* police = TrouverPoliceTrueType(AStyle)) return police;
    TkEtatPolices& etat = Etat();
    // The lock is taken only after TrouverPoliceTrueType has returned, because that function locks
    // the same mutex and std::mutex cannot be taken twice by one thread.
    std::lock_guard verrou(etat.Verrou);
    // Numbers the four styles 0 to 3: regular, italic, bold, bold italic.
    const int variante = (AStyle.Gras ? 2 : 0) + (AStyle.Italique ? 1 : 0);
    if (const auto deja = etat.DeBasePdfA.find(variante); deja != etat.DeBasePdfA.end()) return deja->second;
    const std::map<QString, QString>& index = IndexConstruit(etat);
    const QString famille = FamilleInstallee(index, QStringLiteral("Arial"));
    const auto it = index.find(ClePolice(famille, AStyle.Gras, AStyle.Italique));
    TkPoliceTrueType* police = it == index.end() ? nullptr : ChargerPoliceFichier(etat, it->second);
    etat.DeBasePdfA[variante] = police;
    return police;
}

// True when bold was asked for and the font found is a lighter variant. With no TrueType font at
// all the answer is false. ItaliqueASimuler does the same for the slant.
bool GrasASimuler(const TkStyle& AStyle) {
    if (!AStyle.Gras) return false;
    const TkPoliceTrueType* police = TrouverPoliceTrueType(AStyle);
    return police != nullptr && !police->Gras();
}

bool ItaliqueASimuler(const TkStyle& AStyle) {
    if (!AStyle.Italique) return false;
    const TkPoliceTrueType* police = TrouverPoliceTrueType(AStyle);
    return police != nullptr && !police->Italique();
}

// On false the list is left empty. The APdfA flag changes both the font, with its fallback, and
// the widths, which are then those of the substituted glyphs.
bool AvancesTrueType(const QString& ATexte, const TkStyle& AStyle, QList<double>& AAvances, bool APdfA) {
    AAvances.clear();
    const TkPoliceTrueType* police = APdfA ? PolicePourPdfA(AStyle) : TrouverPoliceTrueType(AStyle);
    if (police == nullptr) return false;
    AAvances = APdfA ? police->AvancesMilleDessinees(ATexte) : police->AvancesMille(ATexte);
    // Bold asked of a font that is not bold widens each character by 32 thousandths. The second
    // half of a surrogate pair is passed over, so a pair of 500 and 0 becomes 532 and 0, widened
    // once.
    if (AStyle.Gras && !police->Gras()) {
        for (qsizetype i = 0; i < AAvances.size(); ++i) {
            if (i > 0 && ATexte[i].isLowSurrogate() && ATexte[i - 1].isHighSurrogate()) continue;
            AAvances[i] += 32;
        }
    }
    return true;
}

// In thousandths of an em: a result of 1500 at 12 points is 18 points. Zero means either empty
// text or no font, which only AvancesTrueType tells apart.
double LargeurTexteTrueType(const QString& ATexte, const TkStyle& AStyle, bool APdfA) {
    QList<double> avances;
    if (!AvancesTrueType(ATexte, AStyle, avances, APdfA)) return 0;
    double somme = 0;
    for (const double a : avances) somme += a;
    return somme;
}

// Destroys the loaded fonts, so no pointer obtained earlier may be used afterwards. The caches of
// plain pointers are emptied under the same lock, and the next request scans the font files again.
void OublierPolicesPourTests() {
    TkEtatPolices& etat = Etat();
    std::lock_guard verrou(etat.Verrou);
    etat.Indexe = false;
    etat.Index.clear();
    etat.Styles.clear();
    etat.DeBasePdfA.clear();
    etat.Fichiers.clear();
}
