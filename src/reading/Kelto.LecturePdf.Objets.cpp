// The objects of the PDF reader, the tokenizer that reads them from bytes,
// and the stream filters.
#include "Kelto.LecturePdf.Objets.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "Hote.Compression.h"
#include "Hote.Format.h"
#include "Kelto.LecturePdf.Interne.h"
#include "Kelto.PagesDeCode.h"

namespace {
[[noreturn]] void HorsEntiers() { throw EPdf(QStringLiteral("Un nombre du PDF sort des entiers sur 32 bits.")); }
// A number as the PDF writes it: an optional sign, digits with an optional
// "." and fraction, an optional exponent. Nothing when the word is anything else.
std::optional<double> LireNombre(QByteArrayView AMot) {
    // The syntax is checked by hand before std::from_chars runs, because that function also
    // accepts words such as "inf" and "nan" and rejects a leading "+". The sign is therefore taken
    // off here, and only the unsigned part from mantisse on is converted.
    const char* p = AMot.data();
    const char* const fin = p + AMot.size();
    bool negatif = false;
    if (p < fin && (*p == '+' || *p == '-')) negatif = *p++ == '-';
    const char* const mantisse = p;
    int chiffres = 0;
    while (p < fin && EstChiffre(uchar(*p))) ++p, ++chiffres;
    if (p < fin && *p == '.') {
        ++p;
        while (p < fin && EstChiffre(uchar(*p))) ++p, ++chiffres;
    }
    // At least one digit is required on either side of the point: "4." and "-.5" pass, while ".",
    // "-" and "--5" do not.
    if (chiffres == 0) return std::nullopt;
    if (p < fin && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < fin && (*p == '+' || *p == '-')) ++p;
        if (p == fin || !EstChiffre(uchar(*p))) return std::nullopt;
        while (p < fin && EstChiffre(uchar(*p))) ++p;
    }
    if (p != fin) return std::nullopt;
    double v = 0;
    const auto [ou, erreur] = std::from_chars(mantisse, fin, v);
    // A well-formed word whose value does not fit a double, such as "1e400", also gives nothing,
    // and LireMotObjet then treats it as an operator word.
    if (erreur != std::errc() || ou != fin || !std::isfinite(v)) return std::nullopt;
    return negatif ? -v : v;
}

// "0 R", "12 R": the generation word of a reference.
bool EstGeneration(QByteArrayView AMot) {
    // Ten digits are enough for 2147483647 and keep the sum far inside 64 bits, so the range test
    // at the end works on an exact value.
    if (AMot.isEmpty() || AMot.size() > 10) return false;
    qint64 v = 0;
    for (const char c : AMot) {
        if (!EstChiffre(uchar(c))) return false;
        v = v * 10 + (c - '0');
    }
    return v <= 2147483647;
}
}  // namespace

int EntierDe(double AValeur) {
    const double r = std::nearbyint(AValeur);  // the default rounding mode sends a half to the even one
    // The test is negated so that a NaN, for which both comparisons are false, raises as well. It
    // runs after rounding: 2147483647.4 is accepted, 2147483647.5 rounds to 2147483648 and raises.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) HorsEntiers();
    return int(r);
}
[[noreturn]] void FluxTropGrand() {
    throw EPdf(Format(QStringLiteral("Un flux du PDF dépasse %d Mio une fois décodé."), {int(kPdfFluxDecodeMax >> 20)}));
}

QByteArray Flate(QByteArrayView AOctets, qsizetype AMax, bool& ADepasse) {
    // On empty input ADepasse keeps the value the caller gave it, so callers must set it to false
    // first.
    if (AOctets.isEmpty()) return {};
    TkInflationPartielle r = InflaterDebut(AOctets, AMax);
    ADepasse = r.Depasse;
    return std::move(r.Octets);
}

// Accumulates five base-85 digits in v and writes them as four big-endian bytes. ADepasse is only
// ever set to true here and is also read before the last group, so it must come in false.
QByteArray Ascii85(QByteArrayView AOctets, qsizetype AMax, bool& ADepasse) {
    // At most four bytes for each input byte (a "z"), and never past the bound.
    QByteArray r(qMin<qint64>(qint64(AMax), qint64(AOctets.size()) * 4), Qt::Uninitialized);
    char* d = r.data();
    qsizetype n = 0;
    quint64 v = 0;
    int k = 0;
    const auto ajouter = [&](int AOctetsDuGroupe) {
        // A group that does not fit whole is not written at all, so the output can stop up to
        // three bytes short of AMax.
        if (n + AOctetsDuGroupe > AMax) {
            ADepasse = true;
            return false;
        }
        for (int i = 0; i < AOctetsDuGroupe; ++i) d[n++] = char((v >> (24 - 8 * i)) & 0xFF);
        return true;
    };
    for (const char c : AOctets) {
        const auto o = uchar(c);
        if (o == '~') break;
        if (EstBlanc(o)) continue;
        // "z" stands for four zero bytes, but only between groups. Inside a group it falls to the
        // range test below and is skipped like other foreign characters.
        if (o == 'z' && k == 0) {
            v = 0;
            if (!ajouter(4)) break;
            continue;
        }
        if (o < '!' || o > 'u') continue;
        v = v * 85 + (o - '!');
        if (++k == 5) {
            // Five digits can reach 85^5 - 1 = 4437053124, which is more than 32 bits hold; the
            // excess wraps.
            v &= 0xFFFFFFFFu;
            if (!ajouter(4)) break;
            v = 0;
            k = 0;
        }
    }
    // A last group of k digits gives k - 1 bytes, so a single leftover digit gives none. After an
    // overflow k can still be 5, and without the ADepasse test the refused group would be tried
    // again.
    if (k >= 2 && !ADepasse) {
        // The missing digits are filled with the highest one, 84, to make up for the truncation.
        // "5l" gives digits 20 and 75, padded to 1090685999, whose top byte is 0x41; padding with
        // zeros would give 1090071875 and the byte 0x40.
        for (int i = k; i < 5; ++i) v = v * 85 + 84;
        v &= 0xFFFFFFFFu;
        ajouter(k - 1);
    }
    r.truncate(n);
    return r;
}

// ---------------------------------------------------------------- TkObj

const TkObj* TkObj::Cle(QStringView ANom) const {
    if (Genre != TkGenre::gDico) return nullptr;
    // The scan goes in reading order, so the first of duplicate keys wins. The pointer returned
    // leads into Valeurs and lasts only while that vector is unchanged.
    for (qsizetype i = 0; i < Cles.size(); ++i)
        if (QStringView(Cles[i]) == ANom) return &Valeurs[size_t(i)];  // names are case-sensitive: /F1 is not /f1
    return nullptr;
}

int TkObj::Entier() const { return Genre == TkGenre::gNombre ? EntierDe(Nombre) : 0; }

QString TkObj::Nom() const {
    if (Genre == TkGenre::gChaine || Genre == TkGenre::gNom || Genre == TkGenre::gOp) return DecoderCp1252(Octets);
    return QString();
}

int ValeurHexa(char ACar) {
    if (ACar >= '0' && ACar <= '9') return ACar - '0';
    if (ACar >= 'a' && ACar <= 'f') return ACar - 'a' + 10;
    if (ACar >= 'A' && ACar <= 'F') return ACar - 'A' + 10;
    return -1;
}

// ---------------------------------------------------------------- TkLexeur

TkLexeur::TkLexeur(const QByteArray& AD, qint64 ADebut, qint64 AFin, TkBudgetPdf* ABudget)
    : FD(AD), FOctets(reinterpret_cast<const unsigned char*>(FD.constData())), FBudget(ABudget) {
    // FOctets points into the lexer's own FD, which is declared before it and so initialised
    // first. Changing FD afterwards would leave FOctets pointing at the old bytes.
    FFin = AFin < 0 ? FD.size() : qMin<qint64>(AFin, FD.size());
    FP = qBound<qint64>(0, ADebut, FFin);
}

// Skips white space and comments. A comment stops before its line end, which the next turn of the
// loop skips as white space.
void TkLexeur::Blancs() {
    if (FP < 0) FP = 0;  // callers move FP themselves
    while (FP < FFin) {
        const unsigned char o = FOctets[FP];
        if (EstBlanc(o)) {
            ++FP;
        } else if (o == '%') {
            while (FP < FFin && FOctets[FP] != '\r' && FOctets[FP] != '\n') ++FP;
        } else {
            break;
        }
    }
}

// Compares without moving FP, and within FFin rather than the end of FD, so a word cut by the
// range is not seen.
bool TkLexeur::Voit(QByteArrayView AMot) const {
    if (FP < 0 || FFin - FP < AMot.size()) return false;
    return std::memcmp(FOctets + FP, AMot.data(), size_t(AMot.size())) == 0;
}

// Takes the run of regular characters at FP without skipping blanks first; the result is empty,
// and FP stays, when a blank or delimiter comes next.
QByteArray TkLexeur::LireMot() {
    if (FP < 0) FP = 0;
    const qint64 debut = FP;
    while (FP < FFin && EstRegulier(FOctets[FP])) ++FP;
    return QByteArray(reinterpret_cast<const char*>(FOctets + debut), FP - debut);
}

std::optional<TkObj> TkLexeur::LireObjet() { return Lire(0); }

void TkLexeur::Compter() {
    // The count is shared by every lexer given the same budget, and without a budget nothing is
    // counted. Epuise is set before raising, so code that catches the EPdf can tell a spent budget
    // from a local error.
    if (FBudget && ++FBudget->Objets > FBudget->Bornes.Objets) {
        FBudget->Epuise = true;
        throw EPdf(Format(QStringLiteral("Le PDF compte plus de %d objets."), {FBudget->Bornes.Objets}));
    }
}

// Chooses the reader from the first byte after the blanks. Only arrays and dictionaries leave the
// switch by break; they recurse with a greater depth.
std::optional<TkObj> TkLexeur::Lire(int AProfondeur) {
    Blancs();
    if (FP >= FFin) return std::nullopt;
    const unsigned char o = FOctets[FP];
    switch (o) {
    case '(':
        Compter();
        return LireChaine();
    case '<':
        if (FP + 1 < FFin && FOctets[FP + 1] == '<') break;
        Compter();
        return LireHexa();
    case '[':
        break;
    case '/':
        Compter();
        return LireNom();
    // FP stays on the stray delimiter, so the caller decides whether it closes something or has to
    // be skipped.
    case ')': case '>': case ']': case '{': case '}':
        return std::nullopt;
    default:
        return LireMotObjet();
    }

    // An array or a dictionary.
    if (AProfondeur >= kPdfProfondeurMax)
        throw EPdf(Format(QStringLiteral("Le PDF imbrique ses tableaux et dictionnaires sur plus de %d niveaux."),
                          {kPdfProfondeurMax}));
    Compter();
    if (o == '[') {
        TkObj r(TkGenre::gTableau);
        ++FP;
        for (;;) {
            Blancs();
            // A container cut off by the end of the range is returned with what it holds so far.
            if (FP >= FFin) break;
            if (FOctets[FP] == ']') {
                ++FP;
                break;
            }
            std::optional<TkObj> e = Lire(AProfondeur + 1);
            // Blancs has ruled out the end, so nothing here means a stray delimiter; stepping over
            // it keeps the loop from standing still.
            if (!e) ++FP;
            else r.Elements.push_back(std::move(*e));
        }
        return r;
    }
    TkObj r(TkGenre::gDico);
    FP += 2;
    for (;;) {
        Blancs();
        if (FP >= FFin) break;
        if (Voit(">>")) {
            FP += 2;
            break;
        }
        std::optional<TkObj> cle = Lire(AProfondeur + 1);
        if (!cle) {
            ++FP;
            continue;
        }
        std::optional<TkObj> valeur = Lire(AProfondeur + 1);
        // Key and value are both consumed before this test, so a pair whose key is no name is
        // dropped whole: "<< 1 2 /A 3 >>" keeps only A. A last key without a value is dropped too,
        // and Cles and Valeurs stay parallel.
        if (cle->Genre == TkGenre::gNom && valeur) {
            r.Cles.append(DecoderCp1252(cle->Octets));
            r.Valeurs.push_back(std::move(*valeur));
        }
    }
    return r;
}

TkObj TkLexeur::LireChaine() {
    TkObj r(TkGenre::gChaine);
    QByteArray& b = r.Octets;
    ++FP;
    // Counts open parentheses, so balanced ones belong to the text: "(a(b)c)" gives "a(b)c".
    // Escaped ones are consumed after their backslash and never counted.
    int profondeur = 1;
    while (FP < FFin) {
        // The plain run up to the next parenthesis or backslash, taken at once.
        qint64 q = FP;
        while (q < FFin && FOctets[q] != '(' && FOctets[q] != ')' && FOctets[q] != '\\') ++q;
        if (q > FP) b.append(reinterpret_cast<const char*>(FOctets + FP), q - FP);
        FP = q;
        if (FP >= FFin) break;
        const unsigned char c = FOctets[FP++];
        if (c == '(') {
            ++profondeur;
            b.append(char(c));
        } else if (c == ')') {
            if (--profondeur == 0) break;
            b.append(char(c));
        } else {
            if (FP >= FFin) break;
            const unsigned char e = FOctets[FP++];
            switch (e) {
            // A backslash before a line end continues the string on the next line and adds
            // nothing; CR LF counts as one line end.
            case '\n': break;
            case '\r':
                if (FP < FFin && FOctets[FP] == '\n') ++FP;
                break;
            case 'b': b.append('\b'); break;
            case 'f': b.append('\f'); break;
            case 'n': b.append('\n'); break;
            case 'r': b.append('\r'); break;
            case 't': b.append('\t'); break;
            default:
                if (e >= '0' && e <= '7') {
                    int v = e - '0';
                    // At most three octal digits are taken: "\0053" is the byte 5 followed by "3".
                    // Values above 255 keep their low eight bits, so "\777" gives 255.
                    for (int i = 0; i < 2 && FP < FFin && FOctets[FP] >= '0' && FOctets[FP] <= '7'; ++i)
                        v = v * 8 + (FOctets[FP++] - '0');
                    b.append(char(v & 0xFF));
                } else {
                    // An unknown escape drops the backslash and keeps the character, which also
                    // covers "\(", "\)" and "\\".
                    b.append(char(e));
                }
            }
        }
    }
    return r;
}

// Pairs hexadecimal digits into bytes and ignores other characters up to ">".
TkObj TkLexeur::LireHexa() {
    TkObj r(TkGenre::gChaine);
    ++FP;
    int premier = -1;
    while (FP < FFin && FOctets[FP] != '>') {
        const int v = ValeurHexa(char(FOctets[FP++]));
        if (v < 0) continue;
        if (premier < 0) {
            premier = v;
        } else {
            r.Octets.append(char(premier * 16 + v));
            premier = -1;
        }
    }
    // An odd last digit counts as if followed by 0: "<901FA>" gives 90 1F A0.
    if (premier >= 0) r.Octets.append(char(premier * 16));
    if (FP < FFin) ++FP;
    return r;
}

TkObj TkLexeur::LireNom() {
    TkObj r(TkGenre::gNom);
    ++FP;
    const QByteArray brut = LireMot();
    if (!brut.contains('#')) {
        r.Octets = brut;
        return r;
    }
    r.Octets.reserve(brut.size());
    for (qsizetype i = 0; i < brut.size();) {
        // A "#" without two hexadecimal digits after it stays in the name as it is; "A#20B"
        // becomes "A B".
        if (brut[i] == '#' && i + 2 < brut.size() && ValeurHexa(brut[i + 1]) >= 0 && ValeurHexa(brut[i + 2]) >= 0) {
            r.Octets.append(char(ValeurHexa(brut[i + 1]) * 16 + ValeurHexa(brut[i + 2])));
            i += 3;
        } else {
            r.Octets.append(brut[i++]);
        }
    }
    return r;
}

std::optional<TkObj> TkLexeur::LireMotObjet() {
    const qint64 debut = FP;
    while (FP < FFin && EstRegulier(FOctets[FP])) ++FP;
    const QByteArrayView mot(reinterpret_cast<const char*>(FOctets + debut), FP - debut);
    if (mot.isEmpty()) {
        ++FP;
        return std::nullopt;
    }
    Compter();
    const unsigned char premier = uchar(mot[0]);
    if (EstChiffre(premier) || premier == '+' || premier == '-' || premier == '.') {
        // A word that begins like a number but is not one, such as "1.2.3", goes on to become an
        // operator.
        if (const std::optional<double> v = LireNombre(mot)) {
            TkObj r(TkGenre::gNombre);
            r.Nombre = *v;
            if (!mot.contains('.') && *v >= 0) {
                // Perhaps "n g R".
                const qint64 apres = FP;
                Blancs();
                if (FP < FFin && EstChiffre(FOctets[FP])) {
                    const qint64 debutGeneration = FP;
                    while (FP < FFin && EstRegulier(FOctets[FP])) ++FP;
                    const QByteArrayView generation(reinterpret_cast<const char*>(FOctets + debutGeneration), FP - debutGeneration);
                    Blancs();
                    // The character after "R" must end the word. In "1 0 0 RG" the second and
                    // third numbers are followed by an "R", but the "G" shows that it is an
                    // operator.
                    if (FP < FFin && FOctets[FP] == 'R' && (FP + 1 == FFin || !EstRegulier(FOctets[FP + 1])) &&
                        EstGeneration(generation)) {
                        ++FP;
                        r.Genre = TkGenre::gRef;
                        // The 32-bit limit applies only once the word proves to be a reference; a
                        // plain number may be larger.
                        r.Num = EntierDe(*v);
                        return r;
                    }
                }
                // The look-ahead failed, so FP goes back to just after the first number and the
                // second is read, and counted, as an object of its own.
                FP = apres;
            }
            return r;
        }
    }
    if (mot == "true" || mot == "false") {
        TkObj r(TkGenre::gBool);
        r.Nombre = mot == "true" ? 1 : 0;
        return r;
    }
    if (mot == "null") return TkObj(TkGenre::gNul);
    TkObj r(TkGenre::gOp);
    // mot only views the lexer's bytes, so the word is copied for an object that may outlive the
    // lexer.
    r.Octets = mot.toByteArray();
    return r;
}

// ---------------------------------------------------------------- filters

QByteArray DecoderFlate(QByteArrayView AOctets) {
    bool depasse = false;
    QByteArray r = Flate(AOctets, kPdfFluxDecodeMax, depasse);
    // The cut data is discarded: a caller gets either a result within the bound or an EPdf.
    if (depasse) FluxTropGrand();
    return r;
}

QByteArray DecoderPredicteurPng(QByteArrayView AOctets, int AColonnes) {
    const qint64 w = qMax(1, AColonnes);
    // Each row is one filter-type byte followed by w data bytes. The division drops an incomplete
    // last row: with 5 columns, 20 bytes give 3 rows and 15 bytes of output.
    const qint64 lignes = AOctets.size() / (w + 1);
    QByteArray r(qsizetype(lignes * w), Qt::Uninitialized);
    const auto* s = reinterpret_cast<const unsigned char*>(AOctets.data());
    auto* d = reinterpret_cast<unsigned char*>(r.data());
    for (qint64 l = 0; l < lignes; ++l) {
        const unsigned char type = s[l * (w + 1)];
        const unsigned char* ligne = s + l * (w + 1) + 1;
        unsigned char* sortie = d + l * w;
        const unsigned char* haut = l > 0 ? sortie - w : nullptr;
        for (qint64 j = 0; j < w; ++j) {
            // The neighbours come from the rows already decoded, not from the input, so rows and
            // bytes must be handled in order. Those outside the image count as 0, and the left one
            // is a single byte back.
            const int gauche = j > 0 ? sortie[j - 1] : 0;
            const int dessus = haut ? haut[j] : 0;
            const int coin = haut && j > 0 ? haut[j - 1] : 0;
            int v = ligne[j];
            switch (type) {
            case 1: v += gauche; break;
            case 2: v += dessus; break;
            case 3: v += (gauche + dessus) / 2; break;
            case 4: {
                const int p = gauche + dessus - coin;
                const int pa = std::abs(p - gauche), pb = std::abs(p - dessus), pc = std::abs(p - coin);
                // Takes the neighbour nearest to p, with ties going to the left, then above. For
                // left 10, above 20 and corner 12, p is 18 and the distances are 8, 2 and 6, so 20
                // is added.
                v += pa <= pb && pa <= pc ? gauche : pb <= pc ? dessus : coin;
                break;
            }
            default: break;
            }
            // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
            sortie[j] = static_cast<unsigned char>(v & 0xFF);
        }
    }
    return r;
}

QByteArray DecoderAsciiHex(QByteArrayView AOctets) {
    QByteArray r;
    // Two digits make one byte, and the extra byte is for an odd last digit, so the output cannot
    // outgrow this reserve.
    r.reserve(AOctets.size() / 2 + 1);
    int premier = -1;
    for (const char c : AOctets) {
        if (c == '>') break;
        const int v = ValeurHexa(c);
        if (v < 0) continue;
        if (premier < 0) {
            premier = v;
        } else {
            r.append(char(premier * 16 + v));
            premier = -1;
        }
    }
    if (premier >= 0) r.append(char(premier * 16));
    return r;
}

QByteArray DecoderAscii85(QByteArrayView AOctets) {
    bool depasse = false;
    QByteArray r = Ascii85(AOctets, kPdfFluxDecodeMax, depasse);
    // Ascii85 stops at the bound and only reports it; here that becomes an EPdf, so no shortened
    // data is returned.
    if (depasse) FluxTropGrand();
    return r;
}
