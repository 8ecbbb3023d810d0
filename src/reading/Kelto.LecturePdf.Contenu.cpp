// The interpretation of a page's content: the operators that place text, the
// graphics and text states, the forms drawn by a page, and the gathering of
// glyphs into placed runs.
#include "Kelto.LecturePdf.Contenu.h"

#include <algorithm>
#include <cmath>

#include "Hote.Format.h"
#include "Kelto.LecturePdf.Interne.h"

namespace {
// Objects a content stream may hold between two operators (an array's
// elements included): no well-formed content comes near.
constexpr qint64 kObjetsEnAttenteMax = 100'000;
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
    FTextes.reserve(FTextesAvant);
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
    FLargeurPage = AResultat.Largeur;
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
    FTextesAvant = std::min<size_t>(FTextes.size(), 4096);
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
    // The text matrix of the next glyph, computed once for it.
    TkMatrice trm = Trm();
    for (size_t i = 0; i < FCodes.size(); ++i) {
        const double w = FLargeurs[i];
        const double x = trm.E, y = trm.F;
        if (std::abs(trm.B) > 0.2 * std::abs(trm.A) || trm.A <= 0) {
            Avancer((w / 1000 * FEtat.Taille + FEtat.Tc) * FEtat.Th);
            trm = Trm();
            continue;
        }
        if (!FTexte.empty()) {
            const double h = FHaut;
            if (std::abs(y - FYBase) > 0.3 * h || x < FX2 - 0.5 * h || x - FX2 > 0.9 * h) PoserTexte();
            else if (x - FX2 > 0.18 * h) FTexte += u' ';
        }
        if (FTexte.empty()) {
            FX1 = x;
            FYBase = y;
            FHaut = std::abs(trm.D);
        }
        const QString& t = *FTextesGlyphes[i];
        const bool remplacement = t.size() == 1 && t[0] == kRemplacement[0];
        if (remplacement || (t.isEmpty() && FCodes[i] > 32)) ++FIllisibles;
        else ++FLisibles;
        if (!remplacement) FTexte.append(reinterpret_cast<const char16_t*>(t.constData()), size_t(t.size()));
        double tx = w / 1000 * FEtat.Taille + FEtat.Tc;
        if (FCodes[i] == 32 && !police->Composee) tx += FEtat.Tw;
        Avancer(tx * FEtat.Th);
        trm = Trm();
        FX2 = trm.E;
    }
}

void TkInterprete::PoserTexte() {
    // A run of blanks alone (no-break spaces included) shows nothing.
    if (std::any_of(FTexte.cbegin(), FTexte.cend(), [](char16_t AC) { return !QChar::isSpace(AC); })) {
        TkTextePose t;
        t.Page = FPage;
        t.X = qMin(FX1, FX2) - FOrigineX;
        t.Largeur = std::abs(FX2 - FX1);
        t.Hauteur = FHaut;
        t.Y = FHauteurPage - (FYBase - FOrigineY) - 0.8 * FHaut;
        // A run wholly outside the page box is never seen: a table's row cut by a page break is drawn again on the
        // next page above its top edge, where only its part under the edge shows.
        const bool dehors = t.X + t.Largeur <= 0 || t.X >= FLargeurPage || t.Y + t.Hauteur <= 0 || t.Y >= FHauteurPage;
        // A copy of its own size: the run being gathered keeps its room for the next.
        if (!dehors) {
            t.Texte = QString(reinterpret_cast<const QChar*>(FTexte.data()), qsizetype(FTexte.size()));
            FTextes.push_back(std::move(t));
        }
    }
    FTexte.clear();
}
