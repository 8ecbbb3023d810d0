#include "Kelto.LecturePdf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "Hote.Compression.h"
#include "Hote.Format.h"
#include "Kelto.LecturePdf.Chiffrement.h"
#include "Kelto.LecturePdf.Largeurs.h"
#include "Kelto.PagesDeCode.h"
#include "Orv.Langue.h"

namespace {
enum : quint8 { cRegulier = 0, cBlanc = 1, cDelimiteur = 2 };

constexpr std::array<quint8, 256> kClasses = [] {
    std::array<quint8, 256> t{};
    for (const unsigned char c : {0, 9, 10, 12, 13, 32}) t[c] = cBlanc;
    for (const unsigned char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) t[c] = cDelimiteur;
    return t;
}();

inline bool EstBlanc(unsigned char AOctet) { return kClasses[AOctet] == cBlanc; }
inline bool EstRegulier(unsigned char AOctet) { return kClasses[AOctet] == cRegulier; }
inline bool EstChiffre(unsigned char AOctet) { return AOctet >= '0' && AOctet <= '9'; }

[[noreturn]] void HorsEntiers() { throw EPdf(QStringLiteral("Un nombre du PDF sort des entiers sur 32 bits.")); }

int EntierDe(double AValeur) {
    const double r = std::nearbyint(AValeur);  // the default rounding mode sends a half to the even one
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) HorsEntiers();
    return int(r);
}

// A number as the PDF writes it: an optional sign, digits with an optional
// "." and fraction, an optional exponent. Nothing when the word is anything else.
std::optional<double> LireNombre(QByteArrayView AMot) {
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
    if (erreur != std::errc() || ou != fin || !std::isfinite(v)) return std::nullopt;
    return negatif ? -v : v;
}

// "0 R", "12 R": the generation word of a reference.
bool EstGeneration(QByteArrayView AMot) {
    if (AMot.isEmpty() || AMot.size() > 10) return false;
    qint64 v = 0;
    for (const char c : AMot) {
        if (!EstChiffre(uchar(c))) return false;
        v = v * 10 + (c - '0');
    }
    return v <= 2147483647;
}

// Keeps FImbrication for the time of one decoding or object-stream reading.
class TkImbrication {
public:
    explicit TkImbrication(int& ANiveau) : FNiveau(ANiveau) {
        if (++FNiveau > kPdfFluxImbriquesMax) {
            --FNiveau;
            throw EPdf(Format(QStringLiteral("Le PDF imbrique ses flux d'objets ou ses filtres sur plus de %d niveaux."),
                              {kPdfFluxImbriquesMax}));
        }
    }
    ~TkImbrication() { --FNiveau; }
    TkImbrication(const TkImbrication&) = delete;
    TkImbrication& operator=(const TkImbrication&) = delete;

private:
    int& FNiveau;
};

[[noreturn]] void FluxTropGrand() {
    throw EPdf(Format(QStringLiteral("Un flux du PDF dépasse %d Mio une fois décodé."), {int(kPdfFluxDecodeMax >> 20)}));
}

QByteArray Flate(QByteArrayView AOctets, qsizetype AMax, bool& ADepasse) {
    if (AOctets.isEmpty()) return {};
    TkInflationPartielle r = InflaterDebut(AOctets, AMax);
    ADepasse = r.Depasse;
    return std::move(r.Octets);
}

QByteArray Ascii85(QByteArrayView AOctets, qsizetype AMax, bool& ADepasse) {
    // At most four bytes for each input byte (a "z"), and never past the bound.
    QByteArray r(qMin<qint64>(qint64(AMax), qint64(AOctets.size()) * 4), Qt::Uninitialized);
    char* d = r.data();
    qsizetype n = 0;
    quint64 v = 0;
    int k = 0;
    const auto ajouter = [&](int AOctetsDuGroupe) {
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
        if (o == 'z' && k == 0) {
            v = 0;
            if (!ajouter(4)) break;
            continue;
        }
        if (o < '!' || o > 'u') continue;
        v = v * 85 + (o - '!');
        if (++k == 5) {
            v &= 0xFFFFFFFFu;
            if (!ajouter(4)) break;
            v = 0;
            k = 0;
        }
    }
    if (k >= 2 && !ADepasse) {
        for (int i = k; i < 5; ++i) v = v * 85 + 84;
        v &= 0xFFFFFFFFu;
        ajouter(k - 1);
    }
    r.truncate(n);
    return r;
}

constexpr QByteArrayView kFinFlux("endstream");
}  // namespace

// ---------------------------------------------------------------- TkObj

const TkObj* TkObj::Cle(QStringView ANom) const {
    if (Genre != TkGenre::gDico) return nullptr;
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
    FFin = AFin < 0 ? FD.size() : qMin<qint64>(AFin, FD.size());
    FP = qBound<qint64>(0, ADebut, FFin);
}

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

bool TkLexeur::Voit(QByteArrayView AMot) const {
    if (FP < 0 || FFin - FP < AMot.size()) return false;
    return std::memcmp(FOctets + FP, AMot.data(), size_t(AMot.size())) == 0;
}

QByteArray TkLexeur::LireMot() {
    if (FP < 0) FP = 0;
    const qint64 debut = FP;
    while (FP < FFin && EstRegulier(FOctets[FP])) ++FP;
    return QByteArray(reinterpret_cast<const char*>(FOctets + debut), FP - debut);
}

std::optional<TkObj> TkLexeur::LireObjet() { return Lire(0); }

void TkLexeur::Compter() {
    if (FBudget && ++FBudget->Objets > FBudget->Bornes.Objets) {
        FBudget->Epuise = true;
        throw EPdf(Format(QStringLiteral("Le PDF compte plus de %d objets."), {FBudget->Bornes.Objets}));
    }
}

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
            if (FP >= FFin) break;
            if (FOctets[FP] == ']') {
                ++FP;
                break;
            }
            std::optional<TkObj> e = Lire(AProfondeur + 1);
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
                    for (int i = 0; i < 2 && FP < FFin && FOctets[FP] >= '0' && FOctets[FP] <= '7'; ++i)
                        v = v * 8 + (FOctets[FP++] - '0');
                    b.append(char(v & 0xFF));
                } else {
                    b.append(char(e));
                }
            }
        }
    }
    return r;
}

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
                    if (FP < FFin && FOctets[FP] == 'R' && (FP + 1 == FFin || !EstRegulier(FOctets[FP + 1])) &&
                        EstGeneration(generation)) {
                        ++FP;
                        r.Genre = TkGenre::gRef;
                        r.Num = EntierDe(*v);
                        return r;
                    }
                }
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
    r.Octets = mot.toByteArray();
    return r;
}

// ---------------------------------------------------------------- filters

QByteArray DecoderFlate(QByteArrayView AOctets) {
    bool depasse = false;
    QByteArray r = Flate(AOctets, kPdfFluxDecodeMax, depasse);
    if (depasse) FluxTropGrand();
    return r;
}

QByteArray DecoderPredicteurPng(QByteArrayView AOctets, int AColonnes) {
    const qint64 w = qMax(1, AColonnes);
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
                v += pa <= pb && pa <= pc ? gauche : pb <= pc ? dessus : coin;
                break;
            }
            default: break;
            }
            sortie[j] = static_cast<unsigned char>(v & 0xFF);
        }
    }
    return r;
}

QByteArray DecoderAsciiHex(QByteArrayView AOctets) {
    QByteArray r;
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
    if (depasse) FluxTropGrand();
    return r;
}

// ---------------------------------------------------------------- TkDocPdf

TkDocPdf::TkDocPdf(const QByteArray& AD, const TkBornesPdf& ABornes) : FD(AD) {
    FBudget.Bornes = ABornes;
    Indexer();
}

TkDocPdf::~TkDocPdf() = default;

// The indexed objects, the one lying last in the file first.
std::vector<std::pair<qint64, int>> TkDocPdf::ParPositionDecroissante() const {
    std::vector<std::pair<qint64, int>> r;
    r.reserve(FPositions.size());
    for (const auto& [numero, position] : FPositions) r.emplace_back(position, numero);
    std::sort(r.begin(), r.end(), std::greater<>());
    return r;
}

void TkDocPdf::Indexer() {
    // Phase 1: every "n g obj" header, the last one of a number winning.
    const auto* d = reinterpret_cast<const unsigned char*>(FD.constData());
    const qint64 n = FD.size();
    qint64 p = 0;
    while (n - p >= 3) {
        const void* trouve = memmem(d + p, size_t(n - p), "obj", 3);
        if (!trouve) break;
        p = static_cast<const unsigned char*>(trouve) - d;
        const bool finOk = p + 3 == n || !EstRegulier(d[p + 3]);
        if (!finOk || p == 0 || !EstBlanc(d[p - 1])) {
            ++p;
            continue;
        }
        qint64 q = p - 1;
        while (q >= 0 && EstBlanc(d[q])) --q;
        const qint64 finGeneration = q;
        while (q >= 0 && EstChiffre(d[q])) --q;
        if (q == finGeneration || q < 0 || !EstBlanc(d[q])) {
            ++p;
            continue;
        }
        int generation = 0;
        for (qint64 i = q + 1; i <= finGeneration; ++i) generation = qMin(generation * 10 + (d[i] - '0'), 1'000'000);
        while (q >= 0 && EstBlanc(d[q])) --q;
        const qint64 finNumero = q;
        while (q >= 0 && EstChiffre(d[q])) --q;
        if (q == finNumero || (q >= 0 && EstRegulier(d[q]))) {
            ++p;
            continue;
        }
        qint64 numero = 0;
        for (qint64 i = q + 1; i <= finNumero; ++i) {
            numero = numero * 10 + (d[i] - '0');
            if (numero > 2147483647)
                throw EPdf(QStringLiteral("Un numéro d'objet du PDF sort des entiers sur 32 bits."));
        }
        FPositions[int(numero)] = p + 3;
        if (generation != 0) FGenerations[int(numero)] = generation;
        else FGenerations.erase(int(numero));
        p += 3;
    }
    PreparerChiffre();

    // Every indexed object is read now; the object streams, the one lying
    // last in the file first, then list their members.
    for (const auto& [position, numero] : ParPositionDecroissante()) {
        const TkObj* o = Objet(numero);
        if (!o || !o->EstFlux) continue;
        const TkObj* type = o->Cle(u"Type");
        if (!type || type->Genre != TkGenre::gNom || type->Octets != "ObjStm") continue;
        const TkFluxObjets* flux = nullptr;
        try {
            flux = &FluxObjets(numero, *o);
        } catch (const EPdf&) {
            if (FBudget.Epuise) throw;
            continue;  // an object stream that cannot be decoded lists nothing
        }
        for (size_t i = 0; i < flux->Paires.size(); ++i) {
            const TkPaire& paire = flux->Paires[i];
            if (!paire.SecondPresent || !paire.PremierNombre) continue;
            const int membre = EntierDe(paire.Premier);
            if (!FPositions.contains(membre) && !FDansFlux.contains(membre)) FDansFlux[membre] = {numero, int(i)};
        }
    }
}

// The decoded object stream and its header, decoded once for the document.
const TkDocPdf::TkFluxObjets& TkDocPdf::FluxObjets(int AFlux, const TkObj& AObjet) {
    if (const auto it = FFluxObjets.find(AFlux); it != FFluxObjets.end()) return it->second;
    TkFluxObjets f;
    f.D = DecoderFlux(AObjet);
    const TkObj* n = Suivre(AObjet.Cle(u"N"));
    const int paires = n ? n->Entier() : 0;
    // Several members may share the bytes; the header itself is read once.
    TkLexeur lexeur(f.D);
    for (int i = 0; i < paires; ++i) {
        std::optional<TkObj> premier = lexeur.LireObjet();
        if (!premier) break;
        std::optional<TkObj> second = lexeur.LireObjet();
        TkPaire paire;
        paire.PremierNombre = premier->Genre == TkGenre::gNombre;
        paire.Premier = premier->Nombre;
        paire.SecondPresent = second.has_value();
        if (second && second->Genre == TkGenre::gNombre) paire.Second = second->Nombre;
        f.Paires.push_back(paire);
        if (!second) break;
    }
    // A member read while decoding may have filled the entry already.
    return FFluxObjets.insert_or_assign(AFlux, std::move(f)).first->second;
}

std::optional<TkObj> TkDocPdf::LireUn(TkLexeur& ALexeur) {
    const qint64 debut = ALexeur.FP;
    std::optional<TkObj> r = ALexeur.LireObjet();
    FBudget.Parcourus += qMax<qint64>(0, ALexeur.FP - debut);
    if (FBudget.Parcourus > FBudget.Bornes.Parcours) {
        FBudget.Epuise = true;
        throw EPdf(Format(QStringLiteral("Le PDF demande de lire plus de %d Mio d'objets."), {FBudget.Bornes.Parcours >> 20}));
    }
    return r;
}

qint64 TkDocPdf::FinDeFlux(qint64 ADebut) {
    const qint64 n = FD.size();
    if (!FFinsTrouvees) {
        FFinsTrouvees = true;
        const char* d = FD.constData();
        for (qint64 p = 0; n - p >= 6;) {
            const void* t = memmem(d + p, size_t(n - p), "endstr", 6);
            if (!t) break;
            p = static_cast<const char*>(t) - d;
            FFinsDeFlux.push_back(p);
            ++p;
        }
    }
    const auto it = std::lower_bound(FFinsDeFlux.begin(), FFinsDeFlux.end(), ADebut);
    if (it != FFinsDeFlux.end() && *it <= n - 9) return *it;
    return qMax(ADebut, n - 8);
}

std::optional<TkObj> TkDocPdf::LireObjetEn(qint64 APosition) {
    TkLexeur lexeur(FD, APosition, -1, &FBudget);
    std::optional<TkObj> o = LireUn(lexeur);
    if (!o || o->Genre != TkGenre::gDico) return o;
    lexeur.Blancs();
    if (!lexeur.Voit("stream")) return o;
    lexeur.FP += 6;
    if (lexeur.FP < lexeur.FFin && FD[lexeur.FP] == '\r') ++lexeur.FP;
    if (lexeur.FP < lexeur.FFin && FD[lexeur.FP] == '\n') ++lexeur.FP;
    const qint64 debut = lexeur.FP;
    const qint64 n = FD.size();

    qint64 longueur = -1;
    if (const TkObj* l = o->Cle(u"Length")) {
        if (l->Genre == TkGenre::gNombre) {
            longueur = l->Entier();
        } else if (l->Genre == TkGenre::gRef) {
            if (const auto it = FPositions.find(l->Num); it != FPositions.end()) {
                TkLexeur autre(FD, it->second, -1, &FBudget);
                const std::optional<TkObj> v = LireUn(autre);
                if (v && v->Genre == TkGenre::gNombre) longueur = v->Entier();
            }
        }
    }
    bool fiable = longueur >= 0 && debut + longueur + 9 <= n;
    if (fiable) {
        const QByteArrayView apres(FD.constData() + debut + longueur, qMin<qint64>(30, n - debut - longueur));
        fiable = apres.contains(kFinFlux);
    }
    if (!fiable) {
        longueur = FinDeFlux(debut) - debut;
        while (longueur > 0 && (FD[debut + longueur - 1] == '\r' || FD[debut + longueur - 1] == '\n')) --longueur;
    }
    o->EstFlux = true;
    // A view of the file's bytes, which the document keeps unchanged.
    o->Donnees = QByteArray::fromRawData(FD.constData() + debut, qsizetype(longueur));
    return o;
}

std::optional<TkObj> TkDocPdf::LireObjetDeFlux(int AFlux, int AIndex) {
    TkImbrication imbrication(FImbrication);
    const TkObj* s = Objet(AFlux);
    if (!s) return std::nullopt;
    const TkFluxObjets& flux = FluxObjets(AFlux, *s);
    if (AIndex < 0 || size_t(AIndex) >= flux.Paires.size() || !flux.Paires[size_t(AIndex)].SecondPresent) return std::nullopt;
    const qint64 decalage = EntierDe(flux.Paires[size_t(AIndex)].Second);
    const TkObj* first = Suivre(s->Cle(u"First"));
    if (!first) return std::nullopt;
    const qint64 debut = qint64(first->Entier()) + decalage;
    // FluxObjets may have been replaced while First was followed: take it again.
    const QByteArray d = FFluxObjets.at(AFlux).D;
    if (debut < 0 || debut >= d.size()) return std::nullopt;
    TkLexeur lexeur(d, debut, -1, &FBudget);
    return LireUn(lexeur);
}

const TkObj* TkDocPdf::Objet(int ANum) {
    if (const auto it = FCache.find(ANum); it != FCache.end()) return it->second.get();
    std::optional<TkObj> o;
    try {
        if (const auto it = FPositions.find(ANum); it != FPositions.end()) {
            o = LireObjetEn(it->second);
        } else if (const auto f = FDansFlux.find(ANum); f != FDansFlux.end()) {
            const auto [flux, index] = f->second;
            o = LireObjetDeFlux(flux, index);
        }
    } catch (const EPdf&) {
        // A malformed object is missing to what refers to it, once and for
        // all; a bound of the whole file ends the reading.
        if (FBudget.Epuise) throw;
        FCache.try_emplace(ANum);
        return nullptr;
    }
    if (!o) return nullptr;
    // A reading inside this one may have stored the same number already.
    auto& place = FCache[ANum];
    if (!place) {
        place = std::make_unique<TkObj>(std::move(*o));
        // The members of an object stream are in clear once their stream is.
        if (FChiffre && FPositions.contains(ANum)) Dechiffrer(ANum, *place);
    }
    return place.get();
}

// An encrypted file opens with the empty user password or not at all. The
// objects read to find the trailer and the encryption dictionary are
// decrypted once the key is known.
void TkDocPdf::PreparerChiffre() {
    const TkObj* trailer = Trailer();
    const TkObj* e = trailer ? trailer->Cle(u"Encrypt") : nullptr;
    if (!e) return;
    if (e->Genre == TkGenre::gRef) FNumChiffre = e->Num;
    QByteArray identifiant;
    if (const TkObj* ids = Suivre(trailer->Cle(u"ID")); ids && ids->Genre == TkGenre::gTableau && !ids->Elements.empty())
        if (const TkObj* premier = Suivre(&ids->Elements[0]); premier && premier->Genre == TkGenre::gChaine)
            identifiant = premier->Octets;
    FChiffre = TkChiffrePdf::Ouvrir(*this, e, identifiant);
    for (auto& [numero, objet] : FCache)
        if (FPositions.contains(numero)) Dechiffrer(numero, *objet);
}

void TkDocPdf::Dechiffrer(int ANum, TkObj& AObjet) {
    if (ANum == FNumChiffre) return;
    const TkObj* type = AObjet.Genre == TkGenre::gDico ? AObjet.Cle(u"Type") : nullptr;
    const QByteArray genre = type && type->Genre == TkGenre::gNom ? type->Octets : QByteArray();
    // Cross-reference streams, and their identifiers, are never encrypted.
    if (genre == "XRef") return;
    const auto g = FGenerations.find(ANum);
    const int generation = g == FGenerations.end() ? 0 : g->second;
    const TkChiffrePdf& chiffre = *FChiffre;
    const std::function<void(TkObj&)> chaines = [&](TkObj& AO) {
        if (AO.Genre == TkGenre::gChaine) AO.Octets = chiffre.Chaine(ANum, generation, AO.Octets);
        for (TkObj& e : AO.Elements) chaines(e);
        for (TkObj& e : AO.Valeurs) chaines(e);
    };
    chaines(AObjet);
    if (AObjet.EstFlux && (genre != "Metadata" || chiffre.MetadonneesChiffrees())) FFluxChiffres[&AObjet] = {ANum, generation};
}

const TkObj* TkDocPdf::Suivre(const TkObj* AObjet) {
    for (int i = 0; i < 10 && AObjet && AObjet->Genre == TkGenre::gRef; ++i) AObjet = Objet(AObjet->Num);
    return AObjet;
}

void TkDocPdf::TropDecode() const {
    throw EPdf(Format(QStringLiteral("Les flux du PDF dépassent %d Mio une fois décodés."), {FBudget.Bornes.DecodeTotal >> 20}));
}

QByteArray TkDocPdf::Decoder(const QString& AFiltre, const QByteArray& AOctets) {
    const qint64 reste = FBudget.Bornes.DecodeTotal - FBudget.Decodes;
    const qsizetype max = qsizetype(qMin<qint64>(kPdfFluxDecodeMax, qMax<qint64>(0, reste)));
    bool depasse = false;
    QByteArray r;
    if (AFiltre == u"FlateDecode" || AFiltre == u"Fl") r = Flate(AOctets, max, depasse);
    else if (AFiltre == u"ASCIIHexDecode" || AFiltre == u"AHx") r = DecoderAsciiHex(AOctets);
    else if (AFiltre == u"ASCII85Decode" || AFiltre == u"A85") r = Ascii85(AOctets, max, depasse);
    else throw EPdf(Format(QStringLiteral("filtre %s"), {AFiltre}));
    depasse = depasse || r.size() > max;
    if (depasse && max < kPdfFluxDecodeMax) FBudget.Epuise = true;
    if (FBudget.Epuise)
        TropDecode();
    if (depasse) FluxTropGrand();
    FBudget.Decodes += r.size();
    return r;
}

QByteArray TkDocPdf::DecoderFlux(const TkObj& AObjet) {
    TkImbrication imbrication(FImbrication);
    if (FBudget.Epuise)
        TropDecode();
    const TkObj* f = Suivre(AObjet.Cle(u"Filter"));
    std::vector<const TkObj*> filtres;
    if (f && f->Genre == TkGenre::gTableau) {
        for (const TkObj& e : f->Elements) filtres.push_back(&e);
    } else if (f) {
        filtres.push_back(f);
    }
    // A stream of an encrypted file is decrypted before its filters, unless
    // its first filter says how (the identity, the only one kept here).
    QByteArray r = AObjet.Donnees;
    if (const auto c = FFluxChiffres.find(&AObjet); c != FFluxChiffres.end()) {
        const TkObj* premier = filtres.empty() ? nullptr : Suivre(filtres[0]);
        if (!premier || premier->Nom() != u"Crypt") r = FChiffre->Flux(c->second.first, c->second.second, AObjet.Donnees);
    }
    // The raw data is a view of the file: the caller gets a copy of its own.
    if (filtres.empty()) return QByteArray(r.constData(), r.size());
    std::vector<const TkObj*> parametres;
    if (const TkObj* p = Suivre(AObjet.Cle(u"DecodeParms"))) {
        if (p->Genre == TkGenre::gTableau) {
            for (const TkObj& e : p->Elements) parametres.push_back(&e);
        } else {
            parametres.push_back(p);
        }
    }
    for (size_t i = 0; i < filtres.size(); ++i) {
        const TkObj* nom = Suivre(filtres[i]);
        const QString filtre = nom ? nom->Nom() : QString();
        if (filtre == u"Crypt") continue;
        r = Decoder(filtre, r);
        if (filtre != u"FlateDecode" && filtre != u"Fl") continue;
        if (i >= parametres.size()) continue;
        const TkObj* parms = Suivre(parametres[i]);
        if (!parms || parms->Genre != TkGenre::gDico) continue;
        const TkObj* predicteur = parms->Cle(u"Predictor");
        if (!predicteur || predicteur->Entier() <= 9) continue;
        const TkObj* colonnes = parms->Cle(u"Columns");
        const TkObj* c = colonnes ? Suivre(colonnes) : nullptr;
        r = DecoderPredicteurPng(r, colonnes ? (c ? c->Entier() : 0) : 1);
    }
    return r;
}

std::vector<int> TkDocPdf::Numeros() const {
    std::vector<int> r;
    r.reserve(FPositions.size() + FDansFlux.size());
    for (const auto& [numero, position] : FPositions) r.push_back(numero);
    for (const auto& [numero, place] : FDansFlux) r.push_back(numero);
    std::sort(r.begin(), r.end());
    return r;
}

// A linearized file ends with a trailer of its own that names no Root (the
// full one opens the file): the last dictionary naming a Root serves first.
const TkObj* TkDocPdf::Trailer() {
    if (FTrailerCherche) return FTrailer;
    FTrailerCherche = true;
    const char* d = FD.constData();
    const TkObj* dernier = nullptr;
    for (qint64 p = FD.size() - 7; p >= 0; --p) {
        const void* t = memrchr(d, 't', size_t(p + 1));
        if (!t) break;
        p = static_cast<const char*>(t) - d;
        if (std::memcmp(d + p, "trailer", 7) != 0) continue;
        TkLexeur lexeur(FD, p + 7, -1, &FBudget);
        std::optional<TkObj> o = LireUn(lexeur);
        if (!o || o->Genre != TkGenre::gDico) continue;
        FFlux.push_back(std::make_unique<TkObj>(std::move(*o)));
        if (!dernier) dernier = FFlux.back().get();
        if (FFlux.back()->Cle(u"Root")) return FTrailer = FFlux.back().get();
    }
    if (dernier) return FTrailer = dernier;
    // No "trailer" dictionary: the cross-reference streams, the last first.
    for (const auto& [position, numero] : ParPositionDecroissante()) {
        const TkObj* o = Objet(numero);
        if (!o || o->Genre != TkGenre::gDico) continue;
        const TkObj* type = o->Cle(u"Type");
        if (!type || type->Genre != TkGenre::gNom || type->Octets != "XRef") continue;
        if (!dernier) dernier = o;
        if (o->Cle(u"Root")) return FTrailer = o;
    }
    return FTrailer = dernier;
}

// ---------------------------------------------------------------- fonts

namespace {
constexpr qsizetype kPlagesMax = 256;            // codespace ranges of one font
constexpr qsizetype kOperandesCarteMax = 2 * kPdfCodesPoliceMax;  // pending operands of a ToUnicode map
const QString kRemplacement(QChar(0xFFFD));

// The number of an object: a number's value, 1 or 0 for a boolean, else 0.
double NombreDe(const TkObj* AObjet) {
    return AObjet && (AObjet->Genre == TkGenre::gNombre || AObjet->Genre == TkGenre::gBool) ? AObjet->Nombre : 0;
}

// A number rounded to an integer (a half to the even one), when it is one
// within 64 bits; nothing for other kinds and beyond.
std::optional<qint64> EntierSur(const TkObj* AObjet) {
    if (!AObjet || AObjet->Genre != TkGenre::gNombre) return std::nullopt;
    const double r = std::nearbyint(AObjet->Nombre);
    if (!(r >= -9.0e18 && r <= 9.0e18)) return std::nullopt;
    return qint64(r);
}

// A character code: an integer from 0 to 2^32 − 1.
bool EstCode(qint64 AValeur) { return AValeur >= 0 && AValeur <= 0xFFFFFFFFLL; }

// The bytes as an unsigned big-endian number; of more than four, the last four count.
quint32 ValeurOctets(QByteArrayView AOctets) {
    quint32 v = 0;
    for (const char c : AOctets) v = (v << 8) | uchar(c);
    return v;
}

QString TexteUtf16(QByteArrayView AOctets) {
    if (AOctets.size() == 1) return QString(QChar(uchar(AOctets[0])));
    QString r;
    r.reserve(AOctets.size() / 2);
    for (qsizetype i = 0; i + 1 < AOctets.size(); i += 2)
        r.append(QChar(char16_t((uchar(AOctets[i]) << 8) | uchar(AOctets[i + 1]))));
    return r;
}

[[noreturn]] void CarteTropGrande() {
    throw EPdf(Format(QStringLiteral("La table des caractères d'une police du PDF dépasse %d codes."), {qint64(kPdfCodesPoliceMax)}));
}

// Built on first use, once, whatever the number of readings running at once.
const std::unordered_map<QString, QString>& TableGlyphes() {
    static const std::unordered_map<QString, QString> table = [] {
        std::unordered_map<QString, QString> t;
        for (const TkNomWinAnsi& n : kNomsWinAnsi) t.try_emplace(QString::fromLatin1(n.Nom), QString(QChar(char16_t(n.Code))));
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
            {"softhyphen", u"-"}};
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
        const int d = c.unicode() < 128 ? ValeurHexa(char(c.unicode())) : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + quint32(d);
    }
    return v;
}
}  // namespace

QString UnicodeDuGlyphe(const QString& AGlyphe) {
    const auto& table = TableGlyphes();
    QStringView n(AGlyphe);
    for (;;) {
        if (const auto it = table.find(n.toString()); it != table.end()) return it->second;
        const qsizetype point = n.indexOf(u'.', 1);
        if (point > 0) {
            n = n.left(point);
            continue;
        }
        if (n.startsWith(u"uni") && n.size() >= 7) {
            const std::optional<quint32> v = Hexa(n.mid(3, 4));
            return v ? QString(QChar(char16_t(*v))) : QString();
        }
        if (n.startsWith(u'u') && n.size() >= 5) {
            const std::optional<quint32> v = Hexa(n.mid(1, 6));
            return v && *v <= 0xFFFF ? QString(QChar(char16_t(*v))) : QString();
        }
        return QString();
    }
}

void TkPolicePdf::Decouper(QByteArrayView AS, std::vector<quint32>& ACodes, QStringList& ATextes,
                           std::vector<double>& ALargeurs) const {
    ACodes.clear();
    ATextes.clear();
    ALargeurs.clear();
    const qsizetype n = AS.size();
    for (qsizetype p = 0; p < n;) {
        qsizetype k = 0;
        for (const auto& plage : Plages) {
            const qsizetype l = qsizetype(plage[0]);
            if (l < 1 || l > n - p) continue;
            const quint32 v = ValeurOctets(AS.sliced(p, l));
            if (plage[1] <= v && v <= plage[2]) {
                k = l;
                break;
            }
        }
        if (k == 0) k = Composee ? 2 : 1;
        k = qMin(k, n - p);
        const quint32 code = ValeurOctets(AS.sliced(p, k));
        p += k;
        if (const auto it = Unicode.find(code); it != Unicode.end()) ATextes.append(it->second);
        else if (Composee || code > 255) ATextes.append(kRemplacement);
        else ATextes.append(Encodage[code]);
        const auto l = Largeurs.find(code);
        ALargeurs.push_back(l != Largeurs.end() ? l->second : LargeurDefaut);
        ACodes.push_back(code);
    }
}

void LireToUnicode(const QByteArray& AOctets, TkPolicePdf& APolice) {
    const auto associer = [&](quint32 ACode, QString ATexte) {
        if (APolice.Unicode.size() >= size_t(kPdfCodesPoliceMax) && !APolice.Unicode.contains(ACode)) CarteTropGrande();
        APolice.Unicode.insert_or_assign(ACode, std::move(ATexte));
    };
    TkLexeur lexeur(AOctets);
    std::vector<TkObj> operandes;
    while (!lexeur.AuBout()) {
        std::optional<TkObj> o = lexeur.LireObjet();
        if (!o) {
            ++lexeur.FP;
            continue;
        }
        if (o->Genre != TkGenre::gOp) {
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
                haut = qMin<quint64>(haut, bas + 65'535);
                if (cible.Genre == TkGenre::gChaine) {
                    const QString t = TexteUtf16(cible.Octets);
                    if (t.isEmpty()) continue;
                    for (quint64 c = bas; c <= haut; ++c) {
                        QString u = t;
                        u[u.size() - 1] = QChar(char16_t(t.back().unicode() + (c - bas)));
                        associer(quint32(c), std::move(u));
                    }
                } else if (cible.Genre == TkGenre::gTableau) {
                    for (quint64 c = bas; c <= haut && c - bas < cible.Elements.size(); ++c) {
                        const TkObj& e = cible.Elements[size_t(c - bas)];
                        associer(quint32(c), e.Genre == TkGenre::gChaine ? TexteUtf16(e.Octets) : QString());
                    }
                }
            }
        }
        operandes.clear();
    }
    std::stable_sort(APolice.Plages.begin(), APolice.Plages.end(),
                     [](const auto& AA, const auto& AB) { return AA[0] < AB[0]; });
}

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
        if (t.size() != 1) continue;
        const char16_t x = t[0].unicode();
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
    if (APolice.Largeurs.size() >= size_t(kPdfCodesPoliceMax) && !APolice.Largeurs.contains(code)) return false;
    APolice.Largeurs[code] = ALargeur;
    return true;
}
}  // namespace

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

    if (p.Composee) {
        const TkObj* descendantes = Suivre(d->Cle(u"DescendantFonts"));
        if (descendantes && descendantes->Genre == TkGenre::gTableau && !descendantes->Elements.empty()) {
            const TkObj* f = Suivre(&descendantes->Elements[0]);
            const TkObj* dw = f ? f->Cle(u"DW") : nullptr;
            p.LargeurDefaut = dw ? NombreDe(Suivre(dw)) : 1000;
            const TkObj* w = f ? Suivre(f->Cle(u"W")) : nullptr;
            if (w && w->Genre == TkGenre::gTableau) {
                const std::vector<TkObj>& e = w->Elements;
                bool place = true;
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
        for (int c = 32; c < 256; ++c)
            p.Encodage[size_t(c)] = QString(QChar(mac ? CaractereMacRoman(uchar(c)) : CaractereCp1252(uchar(c))));
        if (base == "StandardEncoding") {
            p.Encodage[39] = QString(QChar(0x2019));
            p.Encodage[96] = QString(QChar(0x2018));
        }
        if (differences && differences->Genre == TkGenre::gTableau) {
            qint64 code = 0;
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
    }
    if (p.Composee && p.Unicode.empty()) p.Lisible = false;
    return r;
}

// ---------------------------------------------------------------- pages

namespace {
// Objects a content stream may hold between two operators (an array's
// elements included): no well-formed content comes near.
constexpr qint64 kObjetsEnAttenteMax = 100'000;
constexpr int kArbreProfondeurMax = 30;
// Forms of at most 64 KiB are kept cut into objects, up to a million objects for a document.
constexpr qsizetype kFormeDecoupeeMax = 64 << 10;
constexpr qint64 kJetonsGardesMax = 1'000'000;

class TkProfondeur {
public:
    explicit TkProfondeur(int& ANiveau) : FNiveau(ANiveau) { ++FNiveau; }
    ~TkProfondeur() { --FNiveau; }
    TkProfondeur(const TkProfondeur&) = delete;
    TkProfondeur& operator=(const TkProfondeur&) = delete;

private:
    int& FNiveau;
};

// The page nodes under ANoeud, depth first; a node already on the path is skipped.
struct TkParcoursPages {
    TkDocPdf& Doc;
    std::vector<const TkObj*>& Pages;
    std::vector<const TkObj*> Chemin;
    int Noeuds = 0;

    void Lister(const TkObj* ANoeud, int AProfondeur) {
        const TkObj* n = Doc.Suivre(ANoeud);
        if (!n || n->Genre != TkGenre::gDico || AProfondeur > kArbreProfondeurMax) return;
        if (std::find(Chemin.begin(), Chemin.end(), n) != Chemin.end()) return;
        if (++Noeuds > kPdfNoeudsMax)
            throw EPdf(Format(QStringLiteral("L'arbre des pages du PDF compte plus de %d nœuds."), {kPdfNoeudsMax}));
        const TkObj* type = Doc.Suivre(n->Cle(u"Type"));
        const TkObj* enfants = Doc.Suivre(n->Cle(u"Kids"));
        if (!enfants || enfants->Genre != TkGenre::gTableau || (type && type->Genre == TkGenre::gNom && type->Octets == "Page")) {
            if (int(Pages.size()) >= kPdfPagesMax)
                throw EPdf(Format(QStringLiteral("Le PDF compte plus de %d pages."), {kPdfPagesMax}));
            Pages.push_back(n);
            return;
        }
        Chemin.push_back(n);
        for (const TkObj& e : enfants->Elements) Lister(&e, AProfondeur + 1);
        Chemin.pop_back();
    }
};

// An attribute of the page or of its nearest ancestor that has it.
const TkObj* Herite(TkDocPdf& ADoc, const TkObj* APage, QStringView ACle) {
    const TkObj* n = APage;
    for (int i = 0; i < 30 && n; ++i) {
        if (const TkObj* v = ADoc.Suivre(n->Cle(ACle))) return v;
        n = ADoc.Suivre(n->Cle(u"Parent"));
    }
    return nullptr;
}

double Operande(std::span<const TkObj> AOperandes, size_t AIndex) {
    return AIndex < AOperandes.size() && AOperandes[AIndex].Genre == TkGenre::gNombre ? AOperandes[AIndex].Nombre : 0;
}

bool EstBlancPdf(char AOctet) { return EstBlanc(uchar(AOctet)); }

// Leaves an inline image: from after "BI" to after its "EI".
void SauterImage(TkLexeur& ALexeur) {
    const QByteArray& d = ALexeur.FD;
    const qint64 n = ALexeur.FFin;
    qint64 p = qMax<qint64>(0, ALexeur.FP);
    while (p < n && !(p + 1 < n && d[p] == 'I' && d[p + 1] == 'D')) ++p;
    p = qMin(n, p + 3);
    for (;; ++p) {
        if (p + 1 >= n) {
            p = n;
            break;
        }
        if (d[p] == 'E' && d[p + 1] == 'I' && p > 0 && EstBlancPdf(d[p - 1]) && (p + 2 >= n || EstBlancPdf(d[p + 2]))) {
            p += 2;
            break;
        }
    }
    ALexeur.FP = p;
}
}  // namespace

TkInterprete::~TkInterprete() = default;

TkMatrice TkInterprete::Trm() const {
    return TkMatrice::De(FEtat.Taille * FEtat.Th, 0, 0, FEtat.Taille, 0, FEtat.Rise).Fois(FTm).Fois(FEtat.Ctm);
}

void TkInterprete::Page(const TkObj* APage, int AIndex, TkPagePdf& AResultat) {
    AResultat = TkPagePdf();
    FPage = AIndex;
    FTextes.clear();
    FLisibles = FIllisibles = 0;
    FTexte.clear();
    FEtat = TkEtat();
    FPile.clear();
    FTm = FTlm = TkMatrice::Identite();
    FOperateursPage = 0;
    FEpuise = false;

    const TkObj* boite = Herite(FDoc, APage, u"CropBox");
    if (!boite || boite->Genre != TkGenre::gTableau || boite->Elements.size() < 4) boite = Herite(FDoc, APage, u"MediaBox");
    if (boite && boite->Genre == TkGenre::gTableau && boite->Elements.size() >= 4) {
        double v[4];
        for (size_t i = 0; i < 4; ++i) v[i] = NombreDe(FDoc.Suivre(&boite->Elements[i]));
        FOrigineX = qMin(v[0], v[2]);
        FOrigineY = qMin(v[1], v[3]);
        AResultat.Largeur = std::abs(v[2] - v[0]);
        AResultat.Hauteur = std::abs(v[3] - v[1]);
    } else {
        FOrigineX = FOrigineY = 0;
        AResultat.Largeur = 595;
        AResultat.Hauteur = 842;
    }
    FHauteurPage = AResultat.Hauteur;

    const TkObj* ressources = Herite(FDoc, APage, u"Resources");
    const TkObj* contenus = FDoc.Suivre(APage->Cle(u"Contents"));
    QByteArray contenu;
    try {
        if (contenus && contenus->EstFlux) {
            contenu = FDoc.DecoderFlux(*contenus);
        } else if (contenus && contenus->Genre == TkGenre::gTableau) {
            for (const TkObj& e : contenus->Elements) {
                const TkObj* f = FDoc.Suivre(&e);
                if (!f || !f->EstFlux) continue;
                contenu += FDoc.DecoderFlux(*f);
                contenu += '\n';
            }
        }
    } catch (const EPdf&) {
        return;  // content that cannot be decoded: no text to trust
    }
    Interpreter(contenu, ressources);
    PoserTexte();
    if (FEpuise) return;  // past the bounds: read as a page that cannot be decoded
    AResultat.Textes = std::move(FTextes);
    FTextes.clear();
    AResultat.GlyphesLisibles = FLisibles;
    AResultat.GlyphesIllisibles = FIllisibles;
    const TkObj* rotation = Herite(FDoc, APage, u"Rotate");
    const bool droite = !rotation || rotation->Genre != TkGenre::gNombre || std::fmod(std::nearbyint(rotation->Nombre), 360.0) == 0;
    AResultat.Lisible = droite && FLisibles >= 20 && FIllisibles <= (FLisibles + FIllisibles) / 10;
}

bool TkInterprete::Compter() {
    if (++FOperateursPage > FBornes.OperateursPage || ++FOperateurs > FBornes.Operateurs) FEpuise = true;
    if (FEpuise) return false;
    // A form drawn by the page's content, with the forms it draws, has a
    // bound of its own: past it, the rest of that form is dropped and the
    // page goes on.
    return FProfondeur <= 1 || ++FOperateursForme <= FBornes.OperateursForme;
}

void TkInterprete::Interpreter(const QByteArray& AContenu, const TkObj* ARessources) {
    if (FProfondeur > 5 || FEpuise) return;
    TkProfondeur profondeur(FProfondeur);
    TkBudgetPdf budget;
    budget.Bornes.Objets = kObjetsEnAttenteMax;
    TkLexeur lexeur(AContenu, 0, -1, &budget);
    std::vector<TkObj> operandes;
    try {
        while (!lexeur.AuBout() && !FEpuise) {
            std::optional<TkObj> o = lexeur.LireObjet();
            if (!o) {
                ++lexeur.FP;
                continue;
            }
            if (o->Genre != TkGenre::gOp) {
                if (operandes.size() < size_t(kPdfOperandesMax)) operandes.push_back(std::move(*o));
                continue;
            }
            if (!Compter()) break;
            Operateur(o->Octets, operandes, ARessources, &lexeur);
            operandes.clear();
            budget.Objets = 0;
        }
    } catch (const EPdf&) {
        // Nesting or operands beyond any well-formed content: inside a form,
        // the rest of that form is dropped; in the page's own content, the
        // page has no text to trust.
        if (FProfondeur <= 1) FEpuise = true;
    }
}

void TkInterprete::Decouper(TkForme& AForme) {
    AForme.Decoupee = true;
    TkBudgetPdf budget;
    budget.Bornes.Objets = kObjetsEnAttenteMax;
    TkLexeur lexeur(AForme.Donnees, 0, -1, &budget);
    qint64 enAttente = 0;
    try {
        while (!lexeur.AuBout()) {
            std::optional<TkObj> o = lexeur.LireObjet();
            if (!o) {
                ++lexeur.FP;
                continue;
            }
            if (o->Genre != TkGenre::gOp) {
                if (enAttente++ < kPdfOperandesMax) AForme.Jetons.push_back(std::move(*o));
                continue;
            }
            if (o->Octets == "BI") SauterImage(lexeur);
            AForme.Jetons.push_back(std::move(*o));
            enAttente = 0;
            budget.Objets = 0;
        }
    } catch (const EPdf&) {
        AForme.Complete = false;
    }
    AForme.Donnees.clear();
}

void TkInterprete::InterpreterJetons(const TkForme& AForme, const TkObj* ARessources) {
    if (FProfondeur > 5 || FEpuise) return;
    TkProfondeur profondeur(FProfondeur);
    const std::vector<TkObj>& jetons = AForme.Jetons;
    size_t debut = 0;
    for (size_t i = 0; i < jetons.size() && !FEpuise; ++i) {
        if (jetons[i].Genre != TkGenre::gOp) continue;
        if (!Compter()) return;
        Operateur(jetons[i].Octets, std::span<const TkObj>(jetons.data() + debut, i - debut), ARessources, nullptr);
        debut = i + 1;
    }
    // A form whose cutting passed a bound ends where the cutting stopped.
}

void TkInterprete::Operateur(QByteArrayView AOp, std::span<const TkObj> AOperandes, const TkObj* ARessources, TkLexeur* ALexeur) {
    const auto a = [&](size_t AI) { return Operande(AOperandes, AI); };
    const auto ligneSuivante = [&] {
        FTlm = TkMatrice::De(1, 0, 0, 1, 0, -FEtat.Tl).Fois(FTlm);
        FTm = FTlm;
    };
    const auto montrer = [&] {
        if (!AOperandes.empty() && AOperandes.back().Genre == TkGenre::gChaine) Afficher(AOperandes.back().Octets);
    };
    if (AOp.size() == 1) {
        switch (AOp[0]) {
        case 'q':
            if (FPile.size() < size_t(kPdfEtatsMax)) FPile.push_back(FEtat);
            return;
        case 'Q':
            if (!FPile.empty()) {
                FEtat = FPile.back();
                FPile.pop_back();
            }
            return;
        case '\'':
            ligneSuivante();
            montrer();
            return;
        case '"':
            FEtat.Tw = a(0);
            FEtat.Tc = a(1);
            ligneSuivante();
            montrer();
            return;
        default:
            return;
        }
    }
    if (AOp.size() != 2) return;
    const char x = AOp[0], y = AOp[1];
    if (x == 'c' && y == 'm') {
        FEtat.Ctm = TkMatrice::De(a(0), a(1), a(2), a(3), a(4), a(5)).Fois(FEtat.Ctm);
    } else if (x == 'B' && y == 'T') {
        FTm = FTlm = TkMatrice::Identite();
    } else if (x == 'E' && y == 'T') {
        PoserTexte();
    } else if (x == 'B' && y == 'I') {
        if (ALexeur) SauterImage(*ALexeur);  // a form kept cut has its images left out already
    } else if (x == 'D' && y == 'o') {
        if (!AOperandes.empty() && AOperandes[0].Genre == TkGenre::gNom && ARessources) Forme(ARessources, AOperandes[0]);
    } else if (x == 'T') {
        switch (y) {
        case 'f':
            if (AOperandes.size() >= 2 && AOperandes[0].Genre == TkGenre::gNom) FEtat.Police = Police(ARessources, AOperandes[0]);
            FEtat.Taille = a(1);
            break;
        case 'c': FEtat.Tc = a(0); break;
        case 'w': FEtat.Tw = a(0); break;
        case 'z': FEtat.Th = a(0) / 100; break;
        case 'L': FEtat.Tl = a(0); break;
        case 's': FEtat.Rise = a(0); break;
        case 'D':
            FEtat.Tl = -a(1);
            [[fallthrough]];
        case 'd':
            FTlm = TkMatrice::De(1, 0, 0, 1, a(0), a(1)).Fois(FTlm);
            FTm = FTlm;
            break;
        case 'm':
            FTlm = TkMatrice::De(a(0), a(1), a(2), a(3), a(4), a(5));
            FTm = FTlm;
            break;
        case '*': ligneSuivante(); break;
        case 'j': montrer(); break;
        case 'J':
            if (!AOperandes.empty() && AOperandes.back().Genre == TkGenre::gTableau)
                for (const TkObj& e : AOperandes.back().Elements) {
                    if (e.Genre == TkGenre::gChaine) Afficher(e.Octets);
                    else if (e.Genre == TkGenre::gNombre) Avancer(-e.Nombre / 1000 * FEtat.Taille * FEtat.Th);
                }
            break;
        default: break;
        }
    }
}

void TkInterprete::Forme(const TkObj* ARessources, const TkObj& ANom) {
    const TkObj* objets = FDoc.Suivre(ARessources->Cle(u"XObject"));
    const TkObj* x = objets ? FDoc.Suivre(objets->Cle(ANom.Nom())) : nullptr;
    if (!x || !x->EstFlux) return;
    const TkObj* sousType = FDoc.Suivre(x->Cle(u"Subtype"));
    if (!sousType || sousType->Genre != TkGenre::gNom || sousType->Octets != "Form") return;
    const TkEtat etat = FEtat;
    const TkMatrice tm = FTm, tlm = FTlm;
    if (const TkObj* m = FDoc.Suivre(x->Cle(u"Matrix")); m && m->Genre == TkGenre::gTableau && m->Elements.size() == 6) {
        double v[6];
        for (size_t i = 0; i < 6; ++i) v[i] = NombreDe(FDoc.Suivre(&m->Elements[i]));
        FEtat.Ctm = TkMatrice::De(v[0], v[1], v[2], v[3], v[4], v[5]).Fois(FEtat.Ctm);
    }
    const TkObj* ressources = FDoc.Suivre(x->Cle(u"Resources"));
    if (!ressources) ressources = ARessources;
    if (FProfondeur <= 1) FOperateursForme = 0;
    // A form drawn many times is decoded once, and cut into objects once when it is small.
    TkForme& forme = FFormes[x];
    if (!forme.Decodee) {
        forme.Decodee = true;
        try {
            forme.Donnees = FDoc.DecoderFlux(*x);
        } catch (const EPdf&) {
            forme.Complete = false;
        }
        if (forme.Complete && forme.Donnees.size() <= kFormeDecoupeeMax && FJetonsGardes < kJetonsGardesMax) {
            Decouper(forme);
            FJetonsGardes += qint64(forme.Jetons.size());
        }
    }
    if (forme.Decoupee) InterpreterJetons(forme, ressources);
    else if (forme.Complete) Interpreter(forme.Donnees, ressources);
    PoserTexte();
    FEtat = etat;
    FTm = tm;
    FTlm = tlm;
}

const TkPolicePdf* TkInterprete::Police(const TkObj* ARessources, const TkObj& ANom) {
    const TkObj* polices = ARessources ? FDoc.Suivre(ARessources->Cle(u"Font")) : nullptr;
    const TkObj* f = polices ? FDoc.Suivre(polices->Cle(ANom.Nom())) : nullptr;
    if (!f) return nullptr;
    auto& place = FPolices[f];
    if (!place) {
        try {
            place = FDoc.LirePolice(f);
        } catch (const EPdf&) {
            // A font that cannot be read shows glyphs without text.
            place = std::make_unique<TkPolicePdf>();
            place->Lisible = false;
        }
    }
    return place.get();
}

void TkInterprete::Avancer(double ATx) { FTm = TkMatrice::De(1, 0, 0, 1, ATx, 0).Fois(FTm); }

void TkInterprete::Afficher(const QByteArray& AOctets) {
    const TkPolicePdf* police = FEtat.Police;
    if (!police) return;
    police->Decouper(AOctets, FCodes, FTextesGlyphes, FLargeurs);
    for (size_t i = 0; i < FCodes.size(); ++i) {
        const double w = FLargeurs[i];
        const TkMatrice trm = Trm();
        const double x = trm.E, y = trm.F;
        if (std::abs(trm.B) > 0.2 * std::abs(trm.A) || trm.A <= 0) {
            Avancer((w / 1000 * FEtat.Taille + FEtat.Tc) * FEtat.Th);
            continue;
        }
        if (!FTexte.isEmpty()) {
            const double h = FHaut;
            if (std::abs(y - FYBase) > 0.3 * h || x < FX2 - 0.5 * h || x - FX2 > 0.9 * h) PoserTexte();
            else if (x - FX2 > 0.18 * h) FTexte += u' ';
        }
        if (FTexte.isEmpty()) {
            FX1 = x;
            FYBase = y;
            FHaut = std::abs(trm.D);
        }
        const QString& t = FTextesGlyphes[qsizetype(i)];
        const bool remplacement = t == kRemplacement;
        if (remplacement || (t.isEmpty() && FCodes[i] > 32)) ++FIllisibles;
        else ++FLisibles;
        if (!remplacement) FTexte += t;
        double tx = w / 1000 * FEtat.Taille + FEtat.Tc;
        if (FCodes[i] == 32 && !police->Composee) tx += FEtat.Tw;
        Avancer(tx * FEtat.Th);
        FX2 = Trm().E;
    }
}

void TkInterprete::PoserTexte() {
    if (std::any_of(FTexte.cbegin(), FTexte.cend(), [](QChar AC) { return AC != u' '; })) {
        TkTextePose t;
        t.Page = FPage;
        t.X = qMin(FX1, FX2) - FOrigineX;
        t.Largeur = std::abs(FX2 - FX1);
        t.Hauteur = FHaut;
        t.Y = FHauteurPage - (FYBase - FOrigineY) - 0.8 * FHaut;
        // A copy of its own size: the run being gathered keeps its room for the next.
        t.Texte = QString(FTexte.constData(), FTexte.size());
        FTextes.push_back(std::move(t));
    }
    FTexte.resize(0);
}

bool SemblePdf(const QByteArray& AOctets) { return QByteArrayView(AOctets).first(qMin<qsizetype>(AOctets.size(), 1024)).contains("%PDF"); }

std::vector<TkPagePdf> LirePagesPdf(const QByteArray& AOctets, const TkBornesPdf& ABornes) {
    if (!SemblePdf(AOctets)) throw EPdf(Traduire(QStringLiteral("Ce fichier n'est pas un PDF.")));
    try {
        TkDocPdf doc(AOctets, ABornes);
        const TkObj* trailer = doc.Trailer();
        std::vector<const TkObj*> noeuds;
        if (trailer) {
            const TkObj* racine = doc.Suivre(trailer->Cle(u"Root"));
            const TkObj* pages = racine ? doc.Suivre(racine->Cle(u"Pages")) : nullptr;
            TkParcoursPages parcours{doc, noeuds, {}, 0};
            if (pages) parcours.Lister(pages, 0);
        }
        if (noeuds.empty()) throw EPdf(Traduire(QStringLiteral("Ce PDF ne dit pas où sont ses pages.")));
        std::vector<TkPagePdf> r(noeuds.size());
        TkInterprete interprete(doc, ABornes);
        for (size_t i = 0; i < noeuds.size(); ++i) interprete.Page(noeuds[i], int(i), r[i]);
        return r;
    } catch (const EPdf&) {
        throw;
    } catch (const Exception& e) {
        throw EPdf(Format(QStringLiteral("Le PDF ne peut pas être lu : %s"), {e.Message()}));
    } catch (const std::bad_alloc&) {
        throw EPdf(QStringLiteral("Le PDF ne peut pas être lu : la mémoire manque."));
    } catch (const std::exception&) {
        throw EPdf(QStringLiteral("Le PDF ne peut pas être lu."));
    }
}
