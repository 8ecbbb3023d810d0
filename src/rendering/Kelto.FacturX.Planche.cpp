// The drawing board of invoice PDFs: A4 pages of primitives drawn one call at
// a time, going back to an earlier page to insert beneath what it holds, and
// the cutting of a text into the lines that fit a width.
#include "Kelto.FacturX.Planche.h"

#include <algorithm>

#include "Hote.Format.h"

TkPlanche::TkPlanche() : FDoc(std::make_unique<TkDocumentRendu>()), FMesure(std::make_unique<TkMesure>(true)) {
    FDoc->LargeurPage = 210;
    FDoc->HauteurPage = 297;
}

TkPageRendue& TkPlanche::PageExistante(int K) const {
    if (K < 0 || K >= FDoc->NbPages())
        throw EkReport(Format(QStringLiteral("La page %d n'existe pas : le document en compte %d."), {K + 1, FDoc->NbPages()}));
    return *FDoc->Pages[size_t(K)];
}

void TkPlanche::NouvellePage() {
    const bool premiere = FDoc->Pages.empty();
    FDoc->Pages.push_back(std::make_unique<TkPageRendue>(FDoc->NbPages() + 1));
    FPage = FDoc->Pages.back().get();
    const QString& fond = premiere ? FondPremiere : FondSuite;
    if (!fond.isEmpty()) Image(0, 0, 210, 297, fond);
}

void TkPlanche::Aller(int K) {
    FPage = &PageExistante(K);
    const bool fond = K == 0 ? !FondPremiere.isEmpty() : !FondSuite.isEmpty();
    FInsertion = fond ? 1 : 0;
}

void TkPlanche::Revenir() {
    FInsertion = -1;
    FPage = FDoc->Pages.empty() ? nullptr : FDoc->Pages.back().get();
}

void TkPlanche::Continuer(int K) {
    FPage = &PageExistante(K);
    FInsertion = -1;
}

TkStyle TkPlanche::Style(double ATaille, bool AGras, int AEncre) {
    TkStyle s = TkStyle::ParDefaut();
    s.Taille = ATaille;
    s.Gras = AGras;
    s.Encre = AEncre;
    return s;
}

double TkPlanche::Largeur(const QString& S, const TkStyle& ASt) const { return FMesure->LargeurTexte(S, ASt); }

double TkPlanche::Ligne(const TkStyle& ASt) const { return FMesure->HauteurLigne(ASt); }

void TkPlanche::Ajouter(TkPrimitive APrimitive) {
    if (FPage == nullptr) throw EkReport(QStringLiteral("Le document n'a pas encore de page où dessiner."));
    if (FInsertion < 0) {
        FPage->Primitives.append(std::move(APrimitive));
        return;
    }
    const qsizetype ou = std::min<qsizetype>(FInsertion, FPage->Primitives.size());
    FPage->Primitives.insert(ou, std::move(APrimitive));
    FInsertion = int(ou) + 1;
}

void TkPlanche::Texte(double X, double Y, const QString& S, const TkStyle& ASt, TkCote ACote) {
    if (S.isEmpty()) return;
    const double w = Largeur(S, ASt);
    TkPrimitive p;
    p.Sorte = TkSortePrimitive::spTexte;
    p.X = ACote == TkCote::coDroite ? X - w : ACote == TkCote::coCentre ? X - w / 2 : X;
    p.Y = Y;
    p.Largeur = w;
    p.Hauteur = Ligne(ASt);
    p.Texte = S;
    p.Style = ASt;
    Ajouter(std::move(p));
}

namespace {

// Unit boundaries of a text that do not split a surrogate pair.
bool CoupePermise(const QString& S, qsizetype APos) {
    return APos <= 0 || APos >= S.size() || !(S[APos - 1].isHighSurrogate() && S[APos].isLowSurrogate());
}

// More than one character (a surrogate pair is one) in S[ADebut, AFin).
bool PlusDUnCaractere(const QString& S, qsizetype ADebut, qsizetype AFin) {
    if (AFin - ADebut <= 1) return false;
    return !(AFin - ADebut == 2 && S[ADebut].isHighSurrogate() && S[ADebut + 1].isLowSurrogate());
}

}  // namespace

QStringList TkPlanche::Couper(const QString& S, const TkStyle& ASt, double ALargeur) const {
    QString texte = S;
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lignes;
    for (const QString& paragraphe : texte.split(QLatin1Char('\n'))) {
        // The words joined by single spaces: every line is a stretch of this
        // text, so one measuring pass gives the width of any line by
        // difference of two prefix widths.
        const QStringList mots = paragraphe.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString joint = mots.join(QLatin1Char(' '));
        const QList<double> prefixes = FMesure->LargeursPrefixes(joint, ASt);
        // A difference of two prefix widths may miss the width measured on
        // its own by a rounding error; a line that fits to the nanometre fits.
        const auto largeur = [&](qsizetype ADebut, qsizetype AFin) { return prefixes[AFin] - prefixes[ADebut] - 1e-9; };
        qsizetype debut = 0, fin = 0;  // the current line is joint[debut, fin)
        qsizetype position = 0;        // start of the next word in joint
        for (const QString& mot : mots) {
            const qsizetype finMot = position + mot.size();
            if (debut == fin) {
                debut = position;
                fin = finMot;
            } else if (largeur(debut, finMot) <= ALargeur) {
                fin = finMot;
            } else {
                lignes.append(joint.mid(debut, fin - debut));
                debut = position;
                fin = finMot;
            }
            position = finMot + 1;
            // A line still too wide is cut at its longest prefix that fits
            // (at least one character), found by bisection on the prefix widths.
            while (largeur(debut, fin) > ALargeur && PlusDUnCaractere(joint, debut, fin)) {
                qsizetype bas = debut + 1, haut = fin - 1;  // candidate ends
                if (largeur(debut, bas) <= ALargeur) {
                    while (bas < haut) {
                        const qsizetype milieu = bas + (haut - bas + 1) / 2;
                        if (largeur(debut, milieu) <= ALargeur) bas = milieu;
                        else haut = milieu - 1;
                    }
                }
                qsizetype coupe = bas;
                if (!CoupePermise(joint, coupe)) coupe = coupe - 1 > debut ? coupe - 1 : coupe + 1;
                lignes.append(joint.mid(debut, coupe - debut));
                debut = coupe;
            }
        }
        lignes.append(joint.mid(debut, fin - debut));
    }
    if (lignes.isEmpty()) lignes.append(QString());
    return lignes;
}

double TkPlanche::Paragraphe(double X, double Y, double ALargeur, const QString& S, const TkStyle& ASt) {
    if (S.trimmed().isEmpty()) return Y;
    const double pas = Ligne(ASt);
    double y = Y;
    for (const QString& ligne : Couper(S, ASt, ALargeur)) {
        Texte(X, y, ligne, ASt, TkCote::coGauche);
        y += pas;
    }
    return y;
}

void TkPlanche::Trait(double X1, double Y1, double X2, double Y2, int AEncre, double AEpaisseur) {
    TkPrimitive p;
    p.Sorte = TkSortePrimitive::spTrait;
    p.X = X1;
    p.Y = Y1;
    p.X2 = X2;
    p.Y2 = Y2;
    p.Style.Encre = AEncre;
    p.Epaisseur = AEpaisseur;
    Ajouter(std::move(p));
}

namespace {
// A primitive placed in the box (X, Y, L, H).
TkPrimitive Placee(TkSortePrimitive ASorte, double X, double Y, double L, double H) {
    TkPrimitive p;
    p.Sorte = ASorte;
    p.X = X;
    p.Y = Y;
    p.Largeur = L;
    p.Hauteur = H;
    return p;
}
}  // namespace

void TkPlanche::Fond(double X, double Y, double L, double H, int ACouleur, double AArrondi) {
    TkPrimitive p = Placee(TkSortePrimitive::spRectangle, X, Y, L, H);
    p.Arrondi = AArrondi;
    p.Style.Fond = ACouleur;
    p.Style.Encre = ACouleur;
    p.Epaisseur = 0.1;
    Ajouter(std::move(p));
}

void TkPlanche::Cadre(double X, double Y, double L, double H, int AEncre, double AArrondi) {
    TkPrimitive p = Placee(TkSortePrimitive::spRectangle, X, Y, L, H);
    p.Arrondi = AArrondi;
    p.Style.Fond = -1;
    p.Style.Encre = AEncre;
    p.Epaisseur = 0.2;
    Ajouter(std::move(p));
}

void TkPlanche::Image(double X, double Y, double L, double H, const QString& ACle) {
    TkPrimitive p = Placee(TkSortePrimitive::spImage, X, Y, L, H);
    p.Cle = ACle;
    Ajouter(std::move(p));
}
