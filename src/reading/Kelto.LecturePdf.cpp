#include "Kelto.LecturePdf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "Hote.Compression.h"
#include "Hote.Format.h"
#include "Kelto.PagesDeCode.h"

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
        if (QStringView(Cles[i]).compare(ANom, Qt::CaseInsensitive) == 0) return &Valeurs[size_t(i)];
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
        p += 3;
    }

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
    if (const auto it = FPositions.find(ANum); it != FPositions.end()) {
        o = LireObjetEn(it->second);
    } else if (const auto f = FDansFlux.find(ANum); f != FDansFlux.end()) {
        const auto [flux, index] = f->second;
        o = LireObjetDeFlux(flux, index);
    }
    if (!o) return nullptr;
    // A reading inside this one may have stored the same number already.
    auto& place = FCache[ANum];
    if (!place) place = std::make_unique<TkObj>(std::move(*o));
    return place.get();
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
    // The raw data is a view of the file: the caller gets a copy of its own.
    if (filtres.empty()) return QByteArray(AObjet.Donnees.constData(), AObjet.Donnees.size());
    std::vector<const TkObj*> parametres;
    if (const TkObj* p = Suivre(AObjet.Cle(u"DecodeParms"))) {
        if (p->Genre == TkGenre::gTableau) {
            for (const TkObj& e : p->Elements) parametres.push_back(&e);
        } else {
            parametres.push_back(p);
        }
    }
    QByteArray r = AObjet.Donnees;
    for (size_t i = 0; i < filtres.size(); ++i) {
        const TkObj* nom = Suivre(filtres[i]);
        const QString filtre = nom ? nom->Nom() : QString();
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
