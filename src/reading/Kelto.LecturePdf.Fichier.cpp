// The indexed PDF file: the scan for object headers, the object streams,
// the trailer, the decryption of an opened file's objects and the decoding
// of streams.
#include "Kelto.LecturePdf.Fichier.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "Hote.Format.h"
#include "Kelto.LecturePdf.Chiffrement.h"
#include "Kelto.LecturePdf.Interne.h"

namespace {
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
constexpr QByteArrayView kFinFlux("endstream");
}  // namespace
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
    FChiffre = TkChiffrePdf::Ouvrir([this](const TkObj* AObjet) { return Suivre(AObjet); }, e, identifiant);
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
