// The fonts of the PDF reader: the encodings and glyph names, the ToUnicode
// maps, the widths, and the reading of a font dictionary.
#include "Kelto.LecturePdf.Polices.h"

#include <algorithm>
#include <cmath>

#include "Hote.Format.h"
#include "Kelto.LecturePdf.Fichier.h"
#include "Kelto.LecturePdf.Interne.h"
#include "Kelto.LecturePdf.Largeurs.h"
#include "Kelto.PagesDeCode.h"

// The number of an object: a number's value, 1 or 0 for a boolean, else 0.
double NombreDe(const TkObj* AObjet) {
    // A null pointer also gives 0, so callers can pass the result of Suivre without testing it
    // first. That is how a broken entry in a widths array becomes a width of 0 instead of stopping
    // the reading.
    return AObjet && (AObjet->Genre == TkGenre::gNombre || AObjet->Genre == TkGenre::gBool) ? AObjet->Nombre : 0;
}
namespace {
constexpr qsizetype kPlagesMax = 256;            // codespace ranges of one font
constexpr qsizetype kOperandesCarteMax = 2 * kPdfCodesPoliceMax;  // pending operands of a ToUnicode map
// A number rounded to an integer (a half to the even one), when it is one
// within 64 bits; nothing for other kinds and beyond.
std::optional<qint64> EntierSur(const TkObj* AObjet) {
    // Booleans are refused here, unlike in NombreDe: a code or an index must be a real number.
    if (!AObjet || AObjet->Genre != TkGenre::gNombre) return std::nullopt;
    const double r = std::nearbyint(AObjet->Nombre);
    // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
    // The bound stays below the largest qint64, so the cast that follows is defined and callers
    // can still add an array index to the result.
    if (!(r >= -9.0e18 && r <= 9.0e18)) return std::nullopt;
    return qint64(r);
}

// A character code: an integer from 0 to 2^32 − 1.
bool EstCode(qint64 AValeur) { return AValeur >= 0 && AValeur <= 0xFFFFFFFFLL; }

// The bytes as an unsigned big-endian number; of more than four, the last four count.
quint32 ValeurOctets(QByteArrayView AOctets) {
    quint32 v = 0;
    // The cast to uchar matters where char is signed: without it 0xE9 would be extended to
    // 0xFFFFFFE9 and spoil the bits above it. The bytes 01 02 give 0x0102, that is 258; an empty
    // string gives 0.
    for (const char c : AOctets) v = (v << 8) | uchar(c);
    return v;
}

// The target of a mapping, read as big-endian UTF-16. A single byte is taken as the character of
// that number, since it can't form a unit; in longer strings an odd last byte is dropped.
// Surrogate pairs survive because their two units are appended in order.
QString TexteUtf16(QByteArrayView AOctets) {
    if (AOctets.size() == 1) return QString(QChar(uchar(AOctets[0])));
    QString r;
    r.reserve(AOctets.size() / 2);
    for (qsizetype i = 0; i + 1 < AOctets.size(); i += 2)
        r.append(QChar(char16_t((uchar(AOctets[i]) << 8) | uchar(AOctets[i + 1]))));
    return r;
}

// A glyph's text as the page shows it. Some producers map the space glyph to
// the tab that shares it in the font (or to a line break): what the page shows
// there is a blank between two words, never a cell or a line break.
QString BlancsEnEspaces(QString ATexte) {
    for (QChar& c : ATexte) {
        const char16_t u = c.unicode();
        // Each blank is replaced one for one, so the text keeps its length. The ranges cover tab
        // to carriage return, the next-line character and the Unicode line and paragraph
        // separators.
        if ((u >= 0x09 && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029) c = u' ';
    }
    return ATexte;
}

// The built-in encoding of the symbol font that office programs write arrows, bullets and signs in: a byte of it is
// not the letter of the same byte in a code page (0xAE is an arrow there, never the registered sign). 0 where the
// font has no glyph.
constexpr char16_t kSymbole[224] = {
    // 0x20
    u' ', u'!', u'\u2200', u'#', u'\u2203', u'%', u'&', u'\u220B', u'(', u')', u'\u2217', u'+', u',', u'\u2212', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 0x40
    u'\u2245', u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393', u'\u0397', u'\u0399', u'\u03D1',
    u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039F', u'\u03A0', u'\u0398', u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5',
    u'\u03C2', u'\u03A9', u'\u039E', u'\u03A8', u'\u0396', u'[', u'\u2234', u']', u'\u22A5', u'_',
    // 0x60
    u'\u203E', u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3', u'\u03B7', u'\u03B9', u'\u03D5',
    u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD', u'\u03BF', u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5',
    u'\u03D6', u'\u03C9', u'\u03BE', u'\u03C8', u'\u03B6', u'{', u'|', u'}', u'\u223C', 0,
    // 0x80 to 0x9F: none
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    u'\u20AC', u'\u03D2', u'\u2032', u'\u2264', u'\u2044', u'\u221E', u'\u0192', u'\u2663', u'\u2666', u'\u2665', u'\u2660',
    u'\u2194', u'\u2190', u'\u2191', u'\u2192', u'\u2193',
    // 0xB0
    u'\u00B0', u'\u00B1', u'\u2033', u'\u2265', u'\u00D7', u'\u221D', u'\u2202', u'\u2022', u'\u00F7', u'\u2260', u'\u2261',
    u'\u2248', u'\u2026', u'\u23D0', u'\u23AF', u'\u21B5',
    // 0xC0
    u'\u2135', u'\u2111', u'\u211C', u'\u2118', u'\u2297', u'\u2295', u'\u2205', u'\u2229', u'\u222A', u'\u2283', u'\u2287',
    u'\u2284', u'\u2282', u'\u2286', u'\u2208', u'\u2209',
    // 0xD0
    u'\u2220', u'\u2207', u'\u00AE', u'\u00A9', u'\u2122', u'\u220F', u'\u221A', u'\u22C5', u'\u00AC', u'\u2227', u'\u2228',
    u'\u21D4', u'\u21D0', u'\u21D1', u'\u21D2', u'\u21D3',
    // 0xE0
    u'\u25CA', u'\u2329', u'\u00AE', u'\u00A9', u'\u2122', u'\u2211', u'\u239B', u'\u239C', u'\u239D', u'\u23A1', u'\u23A2',
    u'\u23A3', u'\u23A7', u'\u23A8', u'\u23A9', u'\u23AA',
    // 0xF0
    0, u'\u232A', u'\u222B', u'\u2320', u'\u23AE', u'\u2321', u'\u239E', u'\u239F', u'\u23A0', u'\u23A4', u'\u23A5', u'\u23A6',
    u'\u23AB', u'\u23AC', u'\u23AD', 0};

// The table starts at 0x20, hence the subtraction: 0xAE reads entry 142, the arrow U+2192. Codes
// outside 0x20 to 0xFF give 0, the same answer as a place without a glyph, so callers test a
// single value.
char16_t CaractereSymbole(quint32 ACode) { return ACode >= 0x20 && ACode <= 0xFF ? kSymbole[ACode - 0x20] : 0; }

// The symbol font by its name, whatever its subset prefix and its maker's suffix ("ABCDEF+SymbolMT", "Symbol,Bold").
bool EstPoliceSymbole(const TkObj* ABaseFont) {
    if (!ABaseFont || ABaseFont->Genre != TkGenre::gNom) return false;
    QString nom = ABaseFont->Nom();
    // A subset prefix is six characters and a plus sign, so the name proper starts at index 7. The
    // length is tested first, which keeps nom[6] within the string.
    if (nom.size() > 7 && nom[6] == u'+') nom = nom.mid(7);
    return nom.startsWith(QStringLiteral("Symbol"), Qt::CaseInsensitive);
}

// A symbol font's map may give the private-use place its own table reads the glyph from (U+F0AE for byte 0xAE):
// that place is the byte of the symbol font's encoding.
void SymbolesPrives(TkPolicePdf& APolice) {
    // Subtracting 0xF000 turns the private place back into the byte: U+F0B7 becomes 0xB7, which
    // the table gives as the bullet U+2022. A text of several characters, or a place where the
    // table holds 0, keeps what the map said.
    for (auto& [code, texte] : APolice.Unicode)
        if (texte.size() == 1 && texte[0].unicode() >= 0xF020 && texte[0].unicode() <= 0xF0FF)
            if (const char16_t c = CaractereSymbole(texte[0].unicode() - 0xF000); c != 0) texte = QString(QChar(c));
}

// Raised both for too many mappings and for too many pending operands. LirePolice catches it, so
// the font keeps the mappings stored before the limit was met.
[[noreturn]] void CarteTropGrande() {
    throw EPdf(Format(QStringLiteral("La table des caractères d'une police du PDF dépasse %d codes."), {qint64(kPdfCodesPoliceMax)}));
}

// Built on first use, once, whatever the number of readings running at once.
const std::unordered_map<QString, QString>& TableGlyphes() {
    static const std::unordered_map<QString, QString> table = [] {
        std::unordered_map<QString, QString> t;
        // try_emplace keeps the first code when the table lists a name twice.
        for (const TkNomWinAnsi& n : kNomsWinAnsi) t.try_emplace(QString::fromLatin1(n.Nom), QString(QChar(char16_t(n.Code))));
        // Names added to those of the WinAnsi table. Ligatures become their separate letters, and
        // the minus and soft hyphens a plain hyphen, so that the extracted text reads as ordinary
        // words and numbers.
        const std::pair<const char*, const char16_t*> autres[] = {
            {"quoteright", u"\u2019"}, {"quoteleft", u"\u2018"}, {"quotedblleft", u"\u201C"}, {"quotedblright", u"\u201D"},
            {"quotesinglbase", u"\u201A"}, {"quotedblbase", u"\u201E"}, {"guilsinglleft", u"\u2039"},
            {"guilsinglright", u"\u203A"}, {"endash", u"\u2013"}, {"emdash", u"\u2014"}, {"bullet", u"\u2022"},
            {"ellipsis", u"\u2026"}, {"Euro", u"\u20AC"}, {"euro", u"\u20AC"}, {"trademark", u"\u2122"},
            {"dagger", u"\u2020"}, {"daggerdbl", u"\u2021"}, {"perthousand", u"\u2030"}, {"florin", u"\u0192"},
            {"circumflex", u"\u02C6"}, {"tilde", u"\u02DC"}, {"OE", u"\u0152"}, {"oe", u"\u0153"}, {"Scaron", u"\u0160"},
            {"scaron", u"\u0161"}, {"Zcaron", u"\u017D"}, {"zcaron", u"\u017E"}, {"Ydieresis", u"\u0178"},
            {"dotlessi", u"\u0131"}, {"fi", u"fi"}, {"fl", u"fl"}, {"ff", u"ff"}, {"ffi", u"ffi"}, {"ffl", u"ffl"},
            {"nbspace", u"\u00A0"}, {"nonbreakingspace", u"\u00A0"}, {"minus", u"-"}, {"sfthyphen", u"-"},
            {"softhyphen", u"-"}, {"arrowright", u"\u2192"}, {"arrowleft", u"\u2190"}, {"arrowup", u"\u2191"},
            {"arrowdown", u"\u2193"}, {"arrowboth", u"\u2194"}, {"arrowdblright", u"\u21D2"}, {"arrowdblleft", u"\u21D0"},
            {"arrowdblboth", u"\u21D4"}, {"lessequal", u"\u2264"}, {"greaterequal", u"\u2265"}, {"notequal", u"\u2260"},
            {"approxequal", u"\u2248"}, {"infinity", u"\u221E"}, {"summation", u"\u2211"}};
        // insert_or_assign, unlike the try_emplace above, lets these entries replace a name
        // already taken from the WinAnsi table.
        for (const auto& [nom, texte] : autres) t.insert_or_assign(QString::fromLatin1(nom), QString::fromUtf16(texte));
        return t;
    }();
    return table;
}

// Every character of AHexa a hexadecimal digit: its value.
std::optional<quint32> Hexa(QStringView AHexa) {
    if (AHexa.isEmpty()) return std::nullopt;
    quint32 v = 0;
    for (const QChar c : AHexa) {
        // The test against 128 comes before the cast to char: a wider character would otherwise be
        // cut to its low byte and could pass for a digit.
        const int d = c.unicode() < 128 ? ValeurHexa(char(c.unicode())) : -1;
        if (d < 0) return std::nullopt;
        // Eight digits fill the 32 bits; the callers pass at most six, so nothing is lost.
        v = v * 16 + quint32(d);
    }
    return v;
}
}  // namespace

// Tries the whole name in the table first, then the name without its suffix, then the numeric
// forms. "arrowright.alt" is not in the table, is cut to "arrowright" and gives U+2192; "uni2192"
// gives the same character through its digits.
QString UnicodeDuGlyphe(const QString& AGlyphe) {
    const auto& table = TableGlyphes();
    QStringView n(AGlyphe);
    for (;;) {
        if (const auto it = table.find(n.toString()); it != table.end()) return it->second;
        // The search starts at index 1 so that a name beginning with a dot, such as ".notdef", is
        // not cut down to nothing. The cut is made at the first dot found, so the loop runs at
        // most twice.
        const qsizetype point = n.indexOf(u'.', 1);
        if (point > 0) {
            n = n.left(point);
            continue;
        }
        // Exactly four digits are read after "uni". This form is tested before the shorter "u"
        // form, which would otherwise meet the "n" and fail.
        if (n.startsWith(u"uni") && n.size() >= 7) {
            const std::optional<quint32> v = Hexa(n.mid(3, 4));
            return v ? QString(QChar(char16_t(*v))) : QString();
        }
        if (n.startsWith(u'u') && n.size() >= 5) {
            const std::optional<quint32> v = Hexa(n.mid(1, 6));
            // A single QChar holds 16 bits, so a value above 0xFFFF gives an empty text: "u1F600"
            // is read as a number but not mapped.
            return v && *v <= 0xFFFF ? QString(QChar(char16_t(*v))) : QString();
        }
        return QString();
    }
}

void TkPolicePdf::Preparer() {
    // Cleared before the early return, so that a font that is composite or has codespace ranges is
    // left with an empty table, which sends Decouper to its general loop.
    ParOctet.clear();
    if (Composee || !Plages.empty()) return;
    ParOctet.reserve(256);
    for (quint32 code = 0; code < 256; ++code) {
        const auto u = Unicode.find(code);
        const auto l = Largeurs.find(code);
        // The same precedence as in the general loop of Decouper: the ToUnicode text before the
        // encoding, the font's own width before the default. The two must change together, or a
        // string would read differently depending on the path taken.
        ParOctet.emplace_back(u != Unicode.end() ? u->second : Encodage[code], l != Largeurs.end() ? l->second : LargeurDefaut);
    }
}

void TkPolicePdf::Decouper(QByteArrayView AS, std::vector<quint32>& ACodes, std::vector<const QString*>& ATextes,
                           std::vector<double>& ALargeurs) const {
    ACodes.clear();
    ATextes.clear();
    ALargeurs.clear();
    const qsizetype n = AS.size();
    // The fast path: one byte is one code, and the table already holds its text and width. The
    // pointers handed out point into ParOctet here, and into Unicode or Encodage below, so those
    // must not change while a caller still holds them.
    if (ParOctet.size() == 256 && !Composee && Plages.empty()) {
        for (const char c : AS) {
            const auto& [texte, largeur] = ParOctet[uchar(c)];
            ACodes.push_back(uchar(c));
            ATextes.push_back(&texte);
            ALargeurs.push_back(largeur);
        }
        return;
    }
    for (qsizetype p = 0; p < n;) {
        qsizetype k = 0;
        // The first range that holds the value wins, and LireToUnicode has sorted the ranges by
        // length, so shorter codes are tried first. With ranges 00 to 80 on one byte and 8140 to
        // 9FFC on two, the bytes 41 81 40 split into 0x41 and 0x8140.
        for (const auto& plage : Plages) {
            const qsizetype l = qsizetype(plage[0]);
            // A range of length 0, which an empty string in the map produces, would never advance;
            // one longer than the remaining bytes would read past the end.
            if (l < 1 || l > n - p) continue;
            const quint32 v = ValeurOctets(AS.sliced(p, l));
            if (plage[1] <= v && v <= plage[2]) {
                k = l;
                break;
            }
        }
        // When no range matches, a composite font takes two bytes and a simple one takes one. The
        // next line cuts this to what is left, so a lone last byte becomes a code by itself, and
        // every turn consumes at least one byte.
        if (k == 0) k = Composee ? 2 : 1;
        k = qMin(k, n - p);
        const quint32 code = ValeurOctets(AS.sliced(p, k));
        p += k;
        // A mapping to an empty text still counts as found and hides the encoding. Encodage has
        // 256 entries, so a longer code of a simple font without a mapping must get kRemplacement
        // before the last branch indexes it.
        if (const auto it = Unicode.find(code); it != Unicode.end()) ATextes.push_back(&it->second);
        else if (Composee || code > 255) ATextes.push_back(&kRemplacement);
        else ATextes.push_back(&Encodage[code]);
        const auto l = Largeurs.find(code);
        ALargeurs.push_back(l != Largeurs.end() ? l->second : LargeurDefaut);
        ACodes.push_back(code);
    }
}

void LireToUnicode(const QByteArray& AOctets, TkPolicePdf& APolice) {
    const auto associer = [&](quint32 ACode, QString ATexte) {
        // The limit counts distinct codes: once it is reached, a code already present can still be
        // given a new text. A code mapped twice keeps the last text.
        if (APolice.Unicode.size() >= size_t(kPdfCodesPoliceMax) && !APolice.Unicode.contains(ACode)) CarteTropGrande();
        APolice.Unicode.insert_or_assign(ACode, BlancsEnEspaces(std::move(ATexte)));
    };
    TkLexeur lexeur(AOctets);
    std::vector<TkObj> operandes;
    while (!lexeur.AuBout()) {
        std::optional<TkObj> o = lexeur.LireObjet();
        if (!o) {
            // Where the lexer finds no object, one byte is stepped over; without this the loop
            // would stay at the same place for ever.
            ++lexeur.FP;
            continue;
        }
        if (o->Genre != TkGenre::gOp) {
            // Operands pile up until an operator comes, so data without any operator would grow
            // this list without end.
            if (qsizetype(operandes.size()) >= kOperandesCarteMax) CarteTropGrande();
            operandes.push_back(std::move(*o));
            continue;
        }
        const QByteArray& op = o->Octets;
        const size_t n = operandes.size();
        if (op == "endcodespacerange") {
            for (size_t i = 0; i + 1 < n; i += 2) {
                const TkObj& a = operandes[i];
                const TkObj& b = operandes[i + 1];
                if (a.Genre != TkGenre::gChaine || b.Genre != TkGenre::gChaine) continue;
                if (qsizetype(APolice.Plages.size()) >= kPlagesMax)
                    throw EPdf(Format(QStringLiteral("Une police du PDF déclare plus de %d plages de codes."), {qint64(kPlagesMax)}));
                // The length comes from the first bound only. It is capped at 0xFFFF so that it
                // fits the 32-bit field; the bounds themselves keep their last four bytes.
                APolice.Plages.push_back({quint32(qMin<qsizetype>(a.Octets.size(), 0xFFFF)), ValeurOctets(a.Octets), ValeurOctets(b.Octets)});
            }
        } else if (op == "endbfchar") {
            for (size_t i = 0; i + 1 < n; i += 2) {
                const TkObj& a = operandes[i];
                const TkObj& b = operandes[i + 1];
                if (a.Genre != TkGenre::gChaine) continue;
                if (b.Genre == TkGenre::gChaine) associer(ValeurOctets(a.Octets), TexteUtf16(b.Octets));
                else if (b.Genre == TkGenre::gNom) associer(ValeurOctets(a.Octets), UnicodeDuGlyphe(b.Nom()));
            }
        } else if (op == "endbfrange") {
            for (size_t i = 0; i + 2 < n; i += 3) {
                const TkObj& a = operandes[i];
                const TkObj& b = operandes[i + 1];
                const TkObj& cible = operandes[i + 2];
                if (a.Genre != TkGenre::gChaine || b.Genre != TkGenre::gChaine) continue;
                const quint64 bas = ValeurOctets(a.Octets);
                quint64 haut = ValeurOctets(b.Octets);
                if (haut < bas) throw EPdf(QStringLiteral("Une plage de la table des caractères d'une police du PDF finit avant son début."));
                // At most 65,536 codes are taken from one range, so a range over the whole 32-bit
                // space can't keep the loop running. The 64-bit counters also let a range end at
                // 0xFFFFFFFF without wrapping back to 0.
                haut = qMin<quint64>(haut, bas + 65'535);
                if (cible.Genre == TkGenre::gChaine) {
                    const QString t = TexteUtf16(cible.Octets);
                    if (t.isEmpty()) continue;
                    for (quint64 c = bas; c <= haut; ++c) {
                        QString u = t;
                        // Only the last UTF-16 unit advances, modulo 65,536. A range 0010 to 0012
                        // with target 0041 gives A, B and C; with a target "fa" it would give
                        // "fa", "fb" and "fc".
                        u[u.size() - 1] = QChar(char16_t(t.back().unicode() + (c - bas)));
                        associer(quint32(c), std::move(u));
                    }
                } else if (cible.Genre == TkGenre::gTableau) {
                    // One element for each code, in order; codes beyond the end of the array get
                    // no mapping. An element that is not a string gives an empty text.
                    for (quint64 c = bas; c <= haut && c - bas < cible.Elements.size(); ++c) {
                        const TkObj& e = cible.Elements[size_t(c - bas)];
                        associer(quint32(c), e.Genre == TkGenre::gChaine ? TexteUtf16(e.Octets) : QString());
                    }
                }
            }
        }
        // Every operator empties the list, known or not. This is what removes the count standing
        // before "beginbfchar", which would otherwise shift all the pairs read at "endbfchar".
        operandes.clear();
    }
    // Decouper takes the first range that fits, so the shorter lengths must come first. The stable
    // sort keeps ranges of one length in the order of the map.
    std::stable_sort(APolice.Plages.begin(), APolice.Plages.end(),
                     [](const auto& AA, const auto& AB) { return AA[0] < AB[0]; });
}

// Works from the text in Encodage, so the encoding and its differences must be in place before the
// call. "ABCDEF+Arial-BoldMT" loses its prefix, is lowered to "arial-boldmt" and takes column 1; a
// name of another family sets no width.
void LargeursStandard(const QString& ABaseFont, TkPolicePdf& APolice) {
    QString nom = ABaseFont;
    if (nom.size() > 7 && nom[6] == u'+') nom = nom.mid(7);
    nom = nom.toLower();
    const bool gras = nom.contains(u"bold");
    const bool italique = nom.contains(u"italic");
    if (nom.startsWith(u"courier")) {
        for (int c = 0; c < 256; ++c)
            if (!APolice.Encodage[size_t(c)].isEmpty()) APolice.Largeurs[quint32(c)] = 600;
        return;
    }
    int colonne;
    if (nom.startsWith(u"helvetica") || nom.startsWith(u"arial")) colonne = gras ? 1 : 0;
    else if (nom.startsWith(u"times")) colonne = gras && italique ? 5 : gras ? 3 : italique ? 4 : 2;
    else return;
    for (int c = 0; c < 256; ++c) {
        const QString& t = APolice.Encodage[size_t(c)];
        // A byte whose text is empty or a ligature of several letters has no single character to
        // look up, and keeps the default width.
        if (t.size() != 1) continue;
        const char16_t x = t[0].unicode();
        // The binary search requires kLargeursStandard to be sorted by Car.
        const auto it = std::lower_bound(kLargeursStandard.begin(), kLargeursStandard.end(), x,
                                         [](const TkLargeursStandard& AL, char16_t AX) { return AL.Car < AX; });
        if (it != kLargeursStandard.end() && it->Car == x) APolice.Largeurs[quint32(c)] = it->L[colonne];
    }
}

namespace {
// Sets one width unless the font already holds as many as it may.
bool PoserLargeur(TkPolicePdf& APolice, qint64 ACode, double ALargeur) {
    if (!EstCode(ACode)) return true;  // a code no string can show: the entry is skipped
    const auto code = quint32(ACode);
    // False tells the caller to stop, since the font is full. Replacing the width of a known code
    // is still allowed then, because it adds no entry.
    if (APolice.Largeurs.size() >= size_t(kPdfCodesPoliceMax) && !APolice.Largeurs.contains(code)) return false;
    APolice.Largeurs[code] = ALargeur;
    return true;
}
}  // namespace

// Fills the font in a fixed order: encoding, widths, ToUnicode map, then Preparer. Damage to one
// entry costs only that entry, and the result is never null: a missing dictionary gives a font
// with Lisible false.
std::unique_ptr<TkPolicePdf> TkDocPdf::LirePolice(const TkObj* ADico) {
    auto r = std::make_unique<TkPolicePdf>();
    TkPolicePdf& p = *r;
    const TkObj* d = Suivre(ADico);
    if (!d || d->Genre != TkGenre::gDico) {
        p.Lisible = false;
        return r;
    }
    const TkObj* sousType = Suivre(d->Cle(u"Subtype"));
    p.Composee = sousType && sousType->Genre == TkGenre::gNom && sousType->Octets == "Type0";
    bool symbole = false;

    if (p.Composee) {
        const TkObj* descendantes = Suivre(d->Cle(u"DescendantFonts"));
        if (descendantes && descendantes->Genre == TkGenre::gTableau && !descendantes->Elements.empty()) {
            const TkObj* f = Suivre(&descendantes->Elements[0]);
            const TkObj* dw = f ? f->Cle(u"DW") : nullptr;
            // An absent default width means 1000 for a composite font, not the 500 of the class.
            p.LargeurDefaut = dw ? NombreDe(Suivre(dw)) : 1000;
            const TkObj* w = f ? Suivre(f->Cle(u"W")) : nullptr;
            if (w && w->Genre == TkGenre::gTableau) {
                const std::vector<TkObj>& e = w->Elements;
                bool place = true;
                // The array mixes two forms: a first code followed by an array of widths, or a
                // first code, a last code and one width. [1 [500 600] 10 12 250] gives 500 to 1,
                // 600 to 2, and 250 to 10, 11 and 12.
                for (size_t i = 0; place && i < e.size();) {
                    const TkObj* suivant = i + 1 < e.size() ? Suivre(&e[i + 1]) : nullptr;
                    if (suivant && suivant->Genre == TkGenre::gTableau) {
                        if (const std::optional<qint64> c = EntierSur(Suivre(&e[i])); c && EstCode(*c))
                            for (size_t j = 0; place && j < suivant->Elements.size(); ++j)
                                place = PoserLargeur(p, *c + qint64(j), NombreDe(Suivre(&suivant->Elements[j])));
                        i += 2;
                        continue;
                    }
                    if (e.size() - i < 3) break;
                    const std::optional<qint64> c1 = EntierSur(Suivre(&e[i]));
                    const std::optional<qint64> c2 = EntierSur(Suivre(&e[i + 1]));
                    const double largeur = NombreDe(Suivre(&e[i + 2]));
                    // A range whose ends are more than 65,535 apart is skipped whole, and one that
                    // ends before it starts sets nothing.
                    if (c1 && c2 && EstCode(*c1) && EstCode(*c2) && *c2 - *c1 <= 65'535)
                        for (qint64 c = *c1; place && c <= *c2; ++c) place = PoserLargeur(p, c, largeur);
                    i += 3;
                }
            }
        }
    } else {
        // The encoding: a code page, then the differences.
        const TkObj* e = Suivre(d->Cle(u"Encoding"));
        QByteArray base;
        const TkObj* differences = nullptr;
        if (e && e->Genre == TkGenre::gNom) {
            base = e->Octets;
        } else if (e && e->Genre == TkGenre::gDico) {
            if (const TkObj* b = Suivre(e->Cle(u"BaseEncoding")); b && b->Genre == TkGenre::gNom) base = b->Octets;
            differences = Suivre(e->Cle(u"Differences"));
        }
        const bool mac = base == "MacRomanEncoding";
        // The symbol font without a named encoding reads its bytes through its own.
        symbole = base.isEmpty() && EstPoliceSymbole(Suivre(d->Cle(u"BaseFont")));
        // Bytes below 32 keep an empty text unless the differences name them. Any base encoding
        // other than the Mac one starts from code page 1252.
        for (int c = 32; c < 256; ++c)
            p.Encodage[size_t(c)] = symbole ? (CaractereSymbole(quint32(c)) != 0 ? QString(QChar(CaractereSymbole(quint32(c)))) : QString())
                                            : QString(QChar(mac ? CaractereMacRoman(uchar(c)) : CaractereCp1252(uchar(c))));
        // The standard encoding is handled as code page 1252 with two changes: bytes 39 and 96 are
        // the curly quotes.
        if (base == "StandardEncoding") {
            p.Encodage[39] = QString(QChar(0x2019));
            p.Encodage[96] = QString(QChar(0x2018));
        }
        if (differences && differences->Genre == TkGenre::gTableau) {
            qint64 code = 0;
            // A number sets the current code, and each name takes that code and moves to the next:
            // [65 /A /B] sets 65 and 66. Names that fall outside 0 to 255 are counted but not
            // stored.
            for (const TkObj& x : differences->Elements) {
                if (x.Genre == TkGenre::gNombre) {
                    code = EntierSur(&x).value_or(-1);
                } else if (x.Genre == TkGenre::gNom) {
                    if (code >= 0 && code <= 255) p.Encodage[size_t(code)] = UnicodeDuGlyphe(x.Nom());
                    if (code < (qint64(1) << 62)) ++code;
                }
            }
        }
        // The widths.
        const TkObj* w = Suivre(d->Cle(u"Widths"));
        if (w && w->Genre == TkGenre::gTableau) {
            const TkObj* premier = d->Cle(u"FirstChar");
            // A missing or unusable first code counts as 0. Width number i belongs to the first
            // code plus i, so a first code of 32 gives the third width to 34.
            const std::optional<qint64> debut = premier ? EntierSur(Suivre(premier)) : qint64(0);
            const qint64 first = debut.value_or(0);
            for (size_t i = 0; i < w->Elements.size(); ++i)
                if (!PoserLargeur(p, first + qint64(i), NombreDe(Suivre(&w->Elements[i])))) break;
        } else if (const TkObj* nom = Suivre(d->Cle(u"BaseFont")); nom && nom->Genre == TkGenre::gNom) {
            LargeursStandard(nom->Nom(), p);
        }
    }

    if (const TkObj* carte = Suivre(d->Cle(u"ToUnicode")); carte && carte->EstFlux) {
        try {
            LireToUnicode(DecoderFlux(*carte), p);
        } catch (const EPdf&) {
            // The font keeps what the map gave before the failure.
        }
        // Runs after the map is read, even if the reading failed halfway, so that the mappings
        // kept are translated too.
        if (symbole) SymbolesPrives(p);
    }
    // Without any mapping, Decouper can only give kRemplacement for the codes of a composite font.
    if (p.Composee && p.Unicode.empty()) p.Lisible = false;
    // Must stay last: it copies the texts and widths, and a change made to the maps after it would
    // not reach the fast path of Decouper.
    p.Preparer();
    return r;
}
