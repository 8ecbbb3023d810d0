#include "Kelto.Disposition.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Kelto.Deviner.h"

namespace {
// A gap between two rows of a text layer no wider than this share of their height is a wrapped cell's leading.
constexpr double kInterligne = 0.3;
// How far a small word may stick out of the line it sits in (the unit of the words).
constexpr double kTolerance = 1;
// Smallest scale of a table's alignment.
constexpr double kEchelleMin = 4;
// The alignment of one table looks at bands x (header pieces + body pieces)
// pairs; a hostile page past this keeps the columns of its header's boundaries.
constexpr qint64 kTravailAlignementMax = qint64(1) << 26;

bool EstBlanc(QChar ACar) { return ACar.unicode() <= 0x20; }

// Numbers that differ by at most 10^-12 of the smaller one (or 10^-12) are
// equal for the sorts, so that rounding noise never decides an order.
int Comparer(double A, double B) {
    const double ecart = std::max(1e-12 * std::min(std::abs(A), std::abs(B)), 1e-12);
    if (std::abs(A - B) <= ecart) return 0;
    return A < B ? -1 : 1;
}

QString SansBlancsDevant(const QString& ATexte) {
    qsizetype debut = 0;
    while (debut < ATexte.size() && EstBlanc(ATexte[debut])) ++debut;
    return ATexte.mid(debut);
}

// Rogner, without a copy.
QStringView RognerVue(QStringView ATexte) {
    qsizetype debut = 0, fin = ATexte.size();
    while (debut < fin && EstBlanc(ATexte[debut])) ++debut;
    while (fin > debut && EstBlanc(ATexte[fin - 1])) --fin;
    return ATexte.sliced(debut, fin - debut);
}

double Milieu(const TkMotPose& AMot) { return AMot.Y + AMot.Hauteur / 2; }

bool Fini(const TkMotPose& AMot) {
    return std::isfinite(AMot.X) && std::isfinite(AMot.Y) && std::isfinite(AMot.Largeur) && std::isfinite(AMot.Hauteur);
}

// Page, middle and X as the layout asks; then height, width and text, so that
// words equal on those come in one order whatever order they were given in.
bool AvantDansLaPage(const TkMotPose& A, const TkMotPose& B) {
    if (A.Page != B.Page) return A.Page < B.Page;
    if (const int c = Comparer(Milieu(A), Milieu(B))) return c < 0;
    if (const int c = Comparer(A.X, B.X)) return c < 0;
    if (const int c = Comparer(A.Hauteur, B.Hauteur)) return c < 0;
    if (const int c = Comparer(A.Largeur, B.Largeur)) return c < 0;
    if (A.Texte != B.Texte) return A.Texte < B.Texte;
    if (A.CoucheTexte != B.CoucheTexte) return A.CoucheTexte < B.CoucheTexte;
    return A.Douteux < B.Douteux;
}

int Borner(qsizetype AColonne) { return static_cast<int>(std::clamp<qsizetype>(AColonne, 1, kColonnesMax)); }

// A zone in single precision; values past its range stay at its ends.
float EnSimple(double AValeur) { return static_cast<float>(std::clamp<double>(AValeur, -FLT_MAX, FLT_MAX)); }

double Recouvrement(double AX1, double AX2, double BX1, double BX2) { return std::min(AX2, BX2) - std::max(AX1, BX1); }

bool EstToutBlanc(const QString& ATexte) { return std::all_of(ATexte.cbegin(), ATexte.cend(), EstBlanc); }

bool PorteUneMinuscule(const QString& ATexte) { return std::any_of(ATexte.cbegin(), ATexte.cend(), [](QChar C) { return C.isLower(); }); }

// Words in capitals, three letters at least and no figure: a heading's form ("CONFISERIE"), never a code's ("LIV20").
bool EstMotEnCapitales(const QString& ATexte) {
    const auto lettres = std::count_if(ATexte.cbegin(), ATexte.cend(), [](QChar C) { return C.isLetter(); });
    return lettres >= 3 && !PorteUneMinuscule(ATexte) && std::none_of(ATexte.cbegin(), ATexte.cend(), [](QChar C) { return C.isDigit(); });
}

// A word whose box the engine drew taller than its row's (down into the next
// row) has its middle below theirs, and may miss the middle rule: it is still
// the row's word when its top is where their tops are (within a third of
// their median height) and it sits in a gap between two of their words,
// overlapping none. The words of the line are AOrdre[Premier, AFin); a line
// of more words than any row holds is left as it is.
bool DansUnIntervalle(const TkMotPose& AMot, const std::vector<const TkMotPose*>& AOrdre, const TkLigneDisposee& ALigne,
                      qsizetype AFin) {
    if (AFin - ALigne.Premier > 256) return false;
    QList<double> hauts, hauteurs;
    bool gauche = false, droite = false;
    const double x2 = AMot.X + AMot.Largeur;
    for (qsizetype k = ALigne.Premier; k < AFin; ++k) {
        const TkMotPose& w = *AOrdre[size_t(k)];
        if (Recouvrement(w.X, w.X + w.Largeur, AMot.X, x2) > kTolerance) return false;
        gauche = gauche || w.X + w.Largeur <= AMot.X + kTolerance;
        droite = droite || w.X >= x2 - kTolerance;
        hauts.append(w.Y);
        hauteurs.append(w.Hauteur);
    }
    return gauche && droite && std::abs(AMot.Y - Mediane(hauts)) <= Mediane(hauteurs) / 3;
}

// Words into lines: the middle rule, the small word inside the line, or the
// tall word in a gap of the line (DansUnIntervalle). A
// line's middle is the mean of its words' middles: recognised boxes are as
// tight as their glyphs, and a first word raised by its capitals or its
// apostrophe must not leave the figures of its row out of it. AMots receives
// the kept words in the layout's order; the lines refer to them.
QList<TkLigneDisposee> Grouper(const QList<TkMotPose>& AMots, std::vector<const TkMotPose*>& AOrdre) {
    AOrdre.clear();
    AOrdre.reserve(size_t(AMots.size()));
    for (const TkMotPose& m : AMots)
        if (Fini(m) && !EstToutBlanc(m.Texte)) AOrdre.push_back(&m);
    std::stable_sort(AOrdre.begin(), AOrdre.end(), [](const TkMotPose* A, const TkMotPose* B) { return AvantDansLaPage(*A, *B); });

    QList<TkLigneDisposee> lignes;
    double sommeDesMilieux = 0;  // of the last line's words joined by the middle rule
    int nbMilieux = 0;
    for (qsizetype i = 0; i < qsizetype(AOrdre.size()); ++i) {
        const TkMotPose& m = *AOrdre[size_t(i)];
        if (!lignes.isEmpty()) {
            TkLigneDisposee& l = lignes.last();
            const bool parLeMilieu = std::abs(Milieu(m) - l.Milieu) <= 0.5 * std::min(m.Hauteur, l.Hauteur);
            const bool petitDedans = m.Hauteur < 0.7 * l.Hauteur && m.Y >= l.Haut - kTolerance &&
                                     m.Y + m.Hauteur <= l.Haut + l.Hauteur + kTolerance;
            if (l.Page == m.Page && (parLeMilieu || petitDedans || DansUnIntervalle(m, AOrdre, l, i))) {
                l.Fin = i + 1;
                if (parLeMilieu) {
                    sommeDesMilieux += Milieu(m);
                    l.Milieu = sommeDesMilieux / ++nbMilieux;
                }
                continue;
            }
        }
        sommeDesMilieux = Milieu(m);
        nbMilieux = 1;
        TkLigneDisposee l;
        l.Page = m.Page;
        l.Milieu = Milieu(m);
        l.Haut = m.Y;
        l.Hauteur = m.Hauteur;
        l.Premier = i;
        l.Fin = i + 1;
        lignes.append(std::move(l));
    }
    return lignes;
}

// A recognised figure after an amount already whole (its cents, its
// currency or per cent sign read) begins a value of its own: a table's price
// and amount set close ("401,50 € 802,00 €") are two cells, never one text.
bool SuitUnMontantFini(const QString& APrecedent, const QString& AMot) {
    static const QRegularExpression fini(QStringLiteral("(?:[0-9][.,][0-9]{2}|[0-9] ?[€%])\\s*$"));
    static const QRegularExpression chiffre(QStringLiteral("^\\s*[-+]?[0-9]"));
    static const QRegularExpression signe(QStringLiteral("\\s*[€%]\\s*$"));
    return chiffre.match(AMot).hasMatch() && fini.match(APrecedent).hasMatch() &&
           EstNombreCourt(Rogner(QString(APrecedent).remove(signe)));
}

// A group of three digits a space's width after a run of one to three
// digits (« 1 » then « 985,80 € ») is the rest of one amount whose thousands
// the producer drew apart, never a value of its own: no table sets two
// columns a space apart. The run may end a sentence (« d'un montant de 8 »
// then « 625,00 € HT »): the amount the sentence cites goes on in it, when
// the group carries its cents as an amount does.
bool SuitUnGroupeDeChiffres(const TkMorceau& APrecedent, const TkMotPose& AMot, double AHauteur) {
    static const QRegularExpression debut(QStringLiteral("^[-+]?[0-9]{1,3}(?: [0-9]{3})*$"));
    static const QRegularExpression finDePhrase(QStringLiteral("\\s[0-9]{1,3}(?: [0-9]{3})*$"));
    static const QRegularExpression groupe(QStringLiteral("^\\s*[0-9]{3}(?![0-9])"));
    static const QRegularExpression groupeAvecCentimes(QStringLiteral("^\\s*[0-9]{3}[.,][0-9]{2}(?![0-9])"));
    if (AMot.X - APrecedent.X2 > 0.4 * AHauteur) return false;
    const QString precedent = Rogner(APrecedent.Texte);
    if (debut.match(precedent).hasMatch()) return groupe.match(AMot.Texte).hasMatch();
    return finDePhrase.match(precedent).hasMatch() && groupeAvecCentimes.match(AMot.Texte).hasMatch();
}

// A line cut into pieces at the gaps wider than AEspacement x its median
// height. AHauteurs is room reused from line to line.
void Couper(TkLigneDisposee& ALigne, std::vector<const TkMotPose*>& AOrdre, double AEspacement, QList<double>& AHauteurs) {
    const auto debut = AOrdre.begin() + ALigne.Premier, fin = AOrdre.begin() + ALigne.Fin;
    std::stable_sort(debut, fin, [](const TkMotPose* A, const TkMotPose* B) { return Comparer(A->X, B->X) < 0; });
    double h = (*debut)->Hauteur;
    double haut = (*debut)->Y;
    if (fin - debut > 1) {
        AHauteurs.clear();
        for (auto it = debut; it != fin; ++it) {
            AHauteurs.append((*it)->Hauteur);
            haut = std::min(haut, (*it)->Y);
        }
        std::stable_sort(AHauteurs.begin(), AHauteurs.end(), [](double A, double B) { return Comparer(A, B) < 0; });
        h = AHauteurs[AHauteurs.size() / 2];
    }
    ALigne.Hauteur = h;
    ALigne.Haut = haut;

    ALigne.Morceaux.reserve(fin - debut);
    for (auto it = debut; it != fin; ++it) {
        const TkMotPose& m = **it;
        // A text layer's number run set apart from what precedes it is a cell
        // the PDF placed on its own (a cramped table's quantity after its
        // designation), however narrow the gap; recognised words carry no
        // such boundary and are joined by the gap alone.
        const bool aPart = (m.CoucheTexte && !ALigne.Morceaux.isEmpty() &&
                            m.X - ALigne.Morceaux.last().X2 > 0.12 * h && EstNombreCourt(Rogner(m.Texte)) &&
                            !SuitUnGroupeDeChiffres(ALigne.Morceaux.last(), m, h)) ||
                           (!m.CoucheTexte && !ALigne.Morceaux.isEmpty() &&
                            (m.ApresUnTrait || SuitUnMontantFini(ALigne.Morceaux.last().Texte, m.Texte)));
        if (!ALigne.Morceaux.isEmpty() && !aPart && AEspacement * h >= m.X - ALigne.Morceaux.last().X2) {
            TkMorceau& p = ALigne.Morceaux.last();
            // Two recognised words are two words, however close the engine drew their boxes.
            const bool espace = !m.CoucheTexte || m.X - p.X2 > 0.12 * h || (!p.Texte.isEmpty() && EstBlanc(p.Texte.back())) ||
                                (!m.Texte.isEmpty() && EstBlanc(m.Texte.front()));
            const QStringView mot = RognerVue(m.Texte);
            if (espace) {
                qsizetype n = p.Texte.size();
                while (n > 0 && EstBlanc(p.Texte[n - 1])) --n;
                p.Texte.truncate(n);
                p.Texte.reserve(n + 1 + mot.size());
                p.Texte += u' ';
            }
            p.Texte += mot;
            p.Douteux = p.Douteux || m.Douteux;
            p.X2 = std::max(p.X2, m.X + m.Largeur);
            p.Y1 = std::min(p.Y1, m.Y);
            p.Y2 = std::max(p.Y2, m.Y + m.Hauteur);
            continue;
        }
        TkMorceau p;
        p.Page = m.Page;
        p.X1 = m.X;
        p.X2 = m.X + m.Largeur;
        p.Y1 = m.Y;
        p.Y2 = m.Y + m.Hauteur;
        p.Texte = SansBlancsDevant(m.Texte);
        p.Douteux = m.Douteux;
        ALigne.Morceaux.append(std::move(p));
    }
    for (TkMorceau& p : ALigne.Morceaux) {
        p.Texte = Rogner(p.Texte);
        p.Nombre = EstNombreCourt(p.Texte);
    }
}

bool EstEnTete(const TkLigneDisposee& ALigne) {
    if (ALigne.Morceaux.size() < 3) return false;
    int motsDEnTete = 0;
    for (const TkMorceau& p : ALigne.Morceaux) {
        if (p.Nombre) return false;
        if (EstLibelleEnTete(p.Texte)) ++motsDEnTete;
    }
    return motsDEnTete >= 2;
}

// Recognised headings set one space apart ("Désignation Quantité") come as
// one piece: a piece of a header line that begins with the heading of a
// designation, reference, quantity or unit and goes on with the heading of
// another role is two, cut at the share of its width its first words take.
void SeparerLesTitres(TkLigneDisposee& ALigne) {
    for (qsizetype i = 0; i < ALigne.Morceaux.size(); ++i) {
        const TkMorceau p = ALigne.Morceaux[i];
        const QStringList mots = p.Texte.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype k = 1; k < mots.size(); ++k) {
            const QString avant = mots.mid(0, k).join(u' '), apres = mots.mid(k).join(u' ');
            const int role = RoleDEnTete(avant), suite = RoleDEnTete(apres);
            if (role != kRoleDesignation && role != kRoleReference && role != kRoleQuantite && role != kRoleUnite) continue;
            if (suite == kRoleAucun || suite == role) continue;
            const double coupure = p.X1 + (p.X2 - p.X1) * double(avant.size() + 1) / double(p.Texte.size() + 1);
            TkMorceau gauche = p, droite = p;
            gauche.Texte = avant;
            gauche.X2 = coupure - (p.Y2 - p.Y1) * 0.3;
            droite.Texte = apres;
            droite.X1 = coupure;
            ALigne.Morceaux[i] = gauche;
            ALigne.Morceaux.insert(i + 1, droite);
            break;
        }
    }
}

// A heading piece that is two headings set close (recognised words one
// space apart, "Tarif jour HT Montant HT"; a text layer's narrow cell whose
// heading ends a few points before the next, "Remise % Total HT") stands over
// two columns of figures: it is cut at the boundary between its words that has
// a heading on each side and, on the lines of figures among the next ones of
// its page, a figure under it on each side and none across. Headings are
// short: a piece of more than 8 words is left whole.
void SeparerSurLesChiffres(TkLigneDisposee& AEnTete, const QList<TkLigneDisposee>& ALignes, qsizetype ASuivante) {
    for (qsizetype i = 0; i < AEnTete.Morceaux.size(); ++i) {
        const TkMorceau p = AEnTete.Morceaux[i];
        const QStringList mots = p.Texte.split(u' ', Qt::SkipEmptyParts);
        if (mots.size() > 8) continue;
        int meilleur = 0;
        qsizetype retenu = 0;
        double coupureRetenue = 0, ecartRetenu = 0;
        for (qsizetype k = 1; k < mots.size(); ++k) {
            const QString avant = mots.mid(0, k).join(u' '), apres = mots.mid(k).join(u' ');
            const auto titre = [](const QString& AMots) { return RoleDEnTete(AMots) != kRoleAucun || NommeUneRemiseEnTete(AMots); };
            if (!titre(avant) || !titre(apres)) continue;
            const double coupure = p.X1 + (p.X2 - p.X1) * double(avant.size() + 1) / double(p.Texte.size() + 1);
            int deuxCotes = 0, travers = 0;
            // The room between the cut and the nearest figure's edge: of two cuts with figures on each side ("Remise" |
            // "% Total HT", "Remise %" | "Total HT"), the one in the gap between the columns.
            double ecart = DBL_MAX;
            for (qsizetype j = ASuivante; j < ALignes.size() && j < ASuivante + 12 && ALignes[j].Page == p.Page; ++j) {
                bool gauche = false, droite = false, aTravers = false;
                // The cut is placed by the share of the characters: a figure is across it only past half a word's height.
                const double marge = (p.Y2 - p.Y1) / 2;
                for (const TkMorceau& q : ALignes[j].Morceaux) {
                    // Figures are set to their column's right edge: one that starts left of the piece with less than
                    // half of it under the piece is the column before's, reaching in, and tells nothing of this one.
                    const double dessous = Recouvrement(q.X1, q.X2, p.X1, p.X2);
                    if (!q.Nombre || dessous <= 0 || (q.X1 < p.X1 - marge && 2 * dessous < q.X2 - q.X1)) continue;
                    aTravers = aTravers || (q.X1 < coupure - marge && q.X2 > coupure + marge);
                    gauche = gauche || q.X1 + q.X2 < 2 * coupure;
                    droite = droite || q.X1 + q.X2 >= 2 * coupure;
                    ecart = std::min(ecart, q.X1 + q.X2 < 2 * coupure ? coupure - q.X2 : q.X1 - coupure);
                }
                deuxCotes += gauche && droite && !aTravers;
                travers += aTravers;
            }
            if (travers == 0 && (deuxCotes > meilleur || (deuxCotes == meilleur && meilleur > 0 && ecart > ecartRetenu))) {
                meilleur = deuxCotes;
                retenu = k;
                coupureRetenue = coupure;
                ecartRetenu = ecart;
            }
        }
        if (meilleur == 0) continue;
        TkMorceau gauche = p, droite = p;
        gauche.Texte = mots.mid(0, retenu).join(u' ');
        gauche.X2 = coupureRetenue - (p.Y2 - p.Y1) * 0.3;
        droite.Texte = mots.mid(retenu).join(u' ');
        droite.X1 = coupureRetenue;
        AEnTete.Morceaux[i] = gauche;
        AEnTete.Morceaux.insert(i + 1, droite);
    }
}

// Headers found, each with its column boundaries (ascending), and every line's table.
QList<QList<double>> TrouverLesTableaux(QList<TkLigneDisposee>& ALignes, bool AReconnus) {
    QList<QList<double>> tableaux;
    int courant = -1;
    const TkLigneDisposee* dessus = nullptr;
    const TkLigneDisposee* enTete = nullptr;  // the last header line
    bool dessusDansLEnTete = false;  // the line above is a header, or the words of one wrapped
    for (TkLigneDisposee& l : ALignes) {
        l.EnTete = EstEnTete(l);
        // Headings wrapped onto the next lines ("Prix" over "unitaire", "Taux" over "TVA") go on the header above: their
        // line, right under it and of no more pieces, is no header of its own.
        const bool suite = l.EnTete && dessusDansLEnTete && dessus->Page == l.Page && l.Morceaux.size() <= enTete->Morceaux.size() &&
                           l.Haut - (dessus->Haut + dessus->Hauteur) <= 0.9 * std::max(l.Hauteur, dessus->Hauteur);
        if (suite) l.EnTete = false;
        dessusDansLEnTete = l.EnTete || suite;
        dessus = &l;
        if (l.EnTete) enTete = &l;
        if (l.EnTete && AReconnus) SeparerLesTitres(l);
        if (l.EnTete) SeparerSurLesChiffres(l, ALignes, &l - ALignes.constData() + 1);
        if (l.EnTete) {
            QList<double> bornes;
            for (qsizetype m = 0; m + 1 < l.Morceaux.size(); ++m)
                bornes.append((l.Morceaux[m].X2 + l.Morceaux[m + 1].X1) / 2);
            // Only the count of boundaries below a point matters: sorted, it is a search.
            std::sort(bornes.begin(), bornes.end());
            tableaux.append(std::move(bornes));
            courant = static_cast<int>(tableaux.size() - 1);
        }
        l.Tableau = courant;
    }
    return tableaux;
}

// Columns of the lines outside tables, from column starts at least u apart.
void ColonnesGlobales(QList<TkLigneDisposee>& ALignes) {
    std::vector<double> gauches;
    QList<double> hauteurs;
    for (const TkLigneDisposee& l : std::as_const(ALignes)) {
        if (l.Tableau != -1) continue;
        for (const TkMorceau& p : l.Morceaux) {
            gauches.push_back(p.X1);
            hauteurs.append(l.Hauteur);
        }
    }
    if (gauches.empty()) return;
    const double u = 2.5 * Mediane(std::move(hauteurs));
    std::stable_sort(gauches.begin(), gauches.end(), [](double A, double B) { return Comparer(A, B) < 0; });
    // The starts after the first, moved left by u / 2: a piece's column counts
    // those at or left of its X1.
    std::vector<double> seuils;
    double dernier = gauches.front();
    for (size_t i = 1; i < gauches.size(); ++i)
        if (gauches[i] - dernier > u) {
            dernier = gauches[i];
            seuils.push_back(dernier - u / 2);
        }
    for (TkLigneDisposee& l : ALignes) {
        if (l.Tableau != -1) continue;
        for (TkMorceau& p : l.Morceaux)
            p.Colonne = Borner(1 + (std::upper_bound(seuils.cbegin(), seuils.cend(), p.X1) - seuils.cbegin()));
    }
}

// Columns of table lines: numbers by their right edge, everything else by its left edge.
void ColonnesDesTableaux(QList<TkLigneDisposee>& ALignes, const QList<QList<double>>& ATableaux) {
    for (TkLigneDisposee& l : ALignes) {
        if (l.Tableau < 0) continue;
        const QList<double>& bornes = ATableaux[l.Tableau];
        for (TkMorceau& p : l.Morceaux) {
            const double x = p.Nombre && !l.EnTete ? p.X2 : p.X1;
            p.Colonne = Borner(1 + (std::lower_bound(bornes.cbegin(), bornes.cend(), x) - bornes.cbegin()));
        }
    }
}

void Classer(TkCellule& ACellule) {
    double nombre = 0;
    TkDate date;
    ACellule.EstNombre = false;
    ACellule.Nombre = 0;
    ACellule.EstDate = false;
    ACellule.Date = TkDate();
    // Every number and date holds a digit; only a short text is either: both
    // measured once, before either is read.
    if (std::none_of(ACellule.Texte.cbegin(), ACellule.Texte.cend(), [](QChar C) { return C >= u'0' && C <= u'9'; }) ||
        LongueurPourComparer(ACellule.Texte, 20) > 20)
        return;
    if (ReconnaitreNombre(ACellule.Texte, nombre)) {
        ACellule.EstNombre = true;
        ACellule.Nombre = nombre;
    } else if (ReconnaitreDate(ACellule.Texte, date) > 0) {
        ACellule.EstDate = true;
        ACellule.Date = date;
    }
}

// Every line a row, with an empty row at a page change or a wide vertical gap.
// Recognised words have boxes as tight as their glyphs (a row of small letters
// is lower and shorter than one with capitals, figures are shorter than words
// with a descender): the gap under such a line is measured from the lowest of
// its pieces, so that the second row of a wrapped designation stays next to
// its first.
void Poser(TkFeuille& AFeuille, const QList<TkLigneDisposee>& ALignes, bool AReconnus) {
    // The piece placed last in each column of the row being placed, and the
    // columns that have one (to clear them for the next row).
    int colonneMax = 0;
    for (const TkLigneDisposee& l : ALignes)
        for (const TkMorceau& p : l.Morceaux) colonneMax = std::max(colonneMax, std::clamp(p.Colonne, 0, kColonnesMax));
    std::vector<const TkMorceau*> posees(size_t(colonneMax) + 1, nullptr);
    std::vector<int> occupees;
    int ligne = 0;
    TkCellule c;
    for (qsizetype i = 0; i < ALignes.size(); ++i) {
        const TkLigneDisposee& l = ALignes[i];
        if (i > 0) {
            const TkLigneDisposee& avant = ALignes[i - 1];
            double bas = avant.Bas.value_or(avant.Haut + avant.Hauteur);
            if (AReconnus)
                for (const TkMorceau& p : avant.Morceaux) bas = std::max(bas, p.Y2);
            if (l.Page != avant.Page || l.Haut - bas > 1.25 * std::max(l.Hauteur, avant.Hauteur)) ++ligne;
        }
        ++ligne;
        for (const int k : occupees) posees[size_t(k)] = nullptr;
        occupees.clear();
        for (const TkMorceau& p : l.Morceaux) {
            // A column outside the sheet is never placed (TkFeuille::Poser).
            const bool dedans = p.Colonne >= 1 && p.Colonne <= kColonnesMax;
            if (const TkMorceau* avant = dedans ? posees[size_t(p.Colonne)] : nullptr) {
                c = AFeuille.Cellule(ligne, p.Colonne);
                // Two numbers set apart in one column are two values ("1" and "531,80" under one header): joined
                // by a space they would read as one number ("1 531,80"), so they are kept apart as text.
                const bool deuxNombres = avant->Nombre && p.Nombre && p.X1 - avant->X2 > 0.4 * l.Hauteur &&
                                         EstNombreCourt(c.Texte + u' ' + p.Texte);
                c.Texte += (deuxNombres ? QStringLiteral(" | ") : QStringLiteral(" ")) + p.Texte;
                c.Zone.Gauche = std::min(c.Zone.Gauche, EnSimple(p.X1));
                c.Zone.Haut = std::min(c.Zone.Haut, EnSimple(p.Y1));
                c.Zone.Droite = std::max(c.Zone.Droite, EnSimple(p.X2));
                c.Zone.Bas = std::max(c.Zone.Bas, EnSimple(p.Y2));
                c.Douteuse = c.Douteuse || p.Douteux;
            } else {
                c.Ligne = ligne;
                c.Colonne = p.Colonne;
                c.Texte = p.Texte;
                c.Formule = false;
                c.Page = p.Page;
                c.Zone = TkZone{EnSimple(p.X1), EnSimple(p.Y1), EnSimple(p.X2), EnSimple(p.Y2)};
                c.Douteuse = p.Douteux;
            }
            if (dedans) {
                if (!posees[size_t(p.Colonne)]) occupees.push_back(p.Colonne);
                posees[size_t(p.Colonne)] = &p;
            }
            Classer(c);
            AFeuille.Poser(c);
        }
    }
}
}  // namespace

double Mediane(QList<double> AValeurs) {
    if (AValeurs.isEmpty()) return 10;
    std::stable_sort(AValeurs.begin(), AValeurs.end(), [](double A, double B) { return Comparer(A, B) < 0; });
    return AValeurs[AValeurs.size() / 2];
}

bool EstNombreCourt(const QString& ATexte) {
    double n = 0;
    return ReconnaitreNombre(ATexte, n) && LongueurPourComparer(ATexte, 20) <= 20;
}

int NombreDeMots(const QString& ATexte) {
    return static_cast<int>(Rogner(ATexte).split(u' ', Qt::SkipEmptyParts).size());
}

void RattacherLigneDessus(QList<TkLigneDisposee>& ALignes, int AEnTete) {
    if (AEnTete < 1 || AEnTete >= ALignes.size()) return;
    const TkLigneDisposee& e = ALignes[AEnTete];
    TkLigneDisposee& dessus = ALignes[AEnTete - 1];
    if (dessus.EnTete || dessus.Page != e.Page || dessus.Morceaux.isEmpty() ||
        dessus.Morceaux.size() > e.Morceaux.size())
        return;
    if (e.Haut - (dessus.Haut + dessus.Hauteur) > 0.9 * std::max(e.Hauteur, dessus.Hauteur)) return;
    QList<int> colonnes;
    for (const TkMorceau& p : std::as_const(dessus.Morceaux)) {
        if (p.Nombre || NombreDeMots(p.Texte) > 3) return;
        double meilleur = 0;
        const TkMorceau* retenu = nullptr;
        for (const TkMorceau& q : e.Morceaux) {
            const double r = Recouvrement(p.X1, p.X2, q.X1, q.X2);
            if (r > meilleur) {
                meilleur = r;
                retenu = &q;
            }
        }
        if (!retenu) return;
        colonnes.append(retenu->Colonne);
    }
    for (qsizetype i = 0; i < colonnes.size(); ++i) dessus.Morceaux[i].Colonne = colonnes[i];
    dessus.Tableau = e.Tableau;
}

namespace {
// Bands in order against header pieces in order, by distance and kind:
// columns never go back, and two neighbouring bands may share a header piece
// for 2. The minimum over k <= h is the running minimum over k < h (smallest
// k kept on ties) against k = h with its 2.
void AlignerLesBandes(std::vector<TkBande>& ABandes, const QList<TkMorceau>& ATetes, double AEchelle) {
    std::vector<TkBande>& bandes = ABandes;
    const QList<TkMorceau>& tetes = ATetes;
    const double s = AEchelle;
    const qsizetype n = tetes.size();
    const qsizetype nb = static_cast<qsizetype>(bandes.size());
    std::vector<int> sortes(n);
    for (qsizetype h = 0; h < n; ++h) sortes[h] = SorteDeColonne(tetes[h].Texte);
    const auto coutDe = [&](const TkBande& b, qsizetype h) {
        const TkMorceau& t = tetes[h];
        const double d = std::min({std::abs(b.X1 - t.X1), std::abs(b.X2 - t.X2),
                                   std::abs((b.X1 + b.X2) / 2 - (t.X1 + t.X2) / 2)});
        double c = d / s;
        if ((sortes[h] == 1 && b.Nombres >= 3 * b.Textes && b.Nombres > 0) ||
            (sortes[h] == 2 && b.Textes >= 3 * b.Nombres && b.Textes > 0))
            c += 6;
        return c;
    };

    std::vector<double> avant(n), courant(n);
    std::vector<int> choix(static_cast<size_t>(nb) * n, 0);
    for (qsizetype h = 0; h < n; ++h) avant[h] = coutDe(bandes[0], h);
    for (qsizetype b = 1; b < nb; ++b) {
        double meilleur = 1e9;
        int k = 0;
        for (qsizetype h = 0; h < n; ++h) {
            double min = meilleur;
            int kh = k;
            if (avant[h] + 2 < min) {
                min = avant[h] + 2;
                kh = static_cast<int>(h);
            }
            courant[h] = coutDe(bandes[b], h) + min;
            choix[b * n + h] = kh;
            if (avant[h] < meilleur) {
                meilleur = avant[h];
                k = static_cast<int>(h);
            }
        }
        std::swap(avant, courant);
    }
    qsizetype h = 0;
    for (qsizetype k = 1; k < n; ++k)
        if (avant[k] < avant[h]) h = k;
    for (qsizetype b = nb - 1; b >= 0; --b) {
        bandes[b].Colonne = tetes[h].Colonne;
        h = choix[b * n + h];
    }
}

}  // namespace

namespace {
// A line whose numbers make a product, one times another the third, is a line of the table whatever its words
// ("Acompte de 30 % sur devis n° … du …" over 1, 5 232,16 and 5 232,16): a totals row has no such figures. A rate is
// no factor: a base times its rate is its VAT.
bool FaitUnProduit(const TkLigneDisposee& ALigne) {
    constexpr qsizetype kNombresVus = 12;
    QList<double> v;
    for (const TkMorceau& p : ALigne.Morceaux)
        if (double n = 0; p.Nombre && !p.Texte.contains(u'%') && v.size() < kNombresVus && ReconnaitreNombre(p.Texte, n)) v.append(n);
    for (qsizetype a = 0; a < v.size(); ++a)
        for (qsizetype b = a + 1; b < v.size(); ++b)
            for (qsizetype c = 0; c < v.size(); ++c)
                if (c != a && c != b && v[c] != 0 && std::abs(v[a] * v[b] - v[c]) < 0.005) return true;
    return false;
}
}  // namespace

void PlacerParLesLignes(QList<TkLigneDisposee>& ALignes, int AEnTete) {
    if (AEnTete < 0 || AEnTete >= ALignes.size()) return;
    const TkLigneDisposee& e = ALignes[AEnTete];
    const double s = std::max(kEchelleMin, e.Hauteur);
    const QList<TkMorceau>& tetes = e.Morceaux;
    const qsizetype n = tetes.size();
    if (n < 2) return;

    // The body: down to the next header, another table or a totals label (a
    // total's word alone too, « Total » over its amount); it ends with its last
    // line of at least two numbers. The rows of words above its first line of
    // values are the header's, wrapped («Montant» over «net HT»): a total's
    // words there name a column and end nothing.
    std::vector<TkMorceau> reserve;
    std::vector<qsizetype> lignesDeValeurs;
    qsizetype dernier = -1;
    qint64 morceauxDuCorps = 0;
    for (qsizetype i = AEnTete + 1; i < ALignes.size(); ++i) {
        const TkLigneDisposee& l = ALignes[i];
        if (l.EnTete || l.Tableau != e.Tableau) break;
        const qsizetype nombres = std::count_if(l.Morceaux.cbegin(), l.Morceaux.cend(), [](const TkMorceau& p) { return p.Nombre; });
        if ((dernier >= 0 || nombres > 0) &&
            std::any_of(l.Morceaux.cbegin(), l.Morceaux.cend(),
                        [](const TkMorceau& p) { return EstLibelleTotal(p.Texte) || EgalAUnDe(NormaliserPourComparer(p.Texte), LibellesTotal); }) &&
            !FaitUnProduit(l))
            break;
        morceauxDuCorps += l.Morceaux.size();
        if (nombres >= 2) {
            reserve.insert(reserve.end(), l.Morceaux.cbegin(), l.Morceaux.cend());
            lignesDeValeurs.push_back(i);
            dernier = i;
        }
    }
    if (dernier < 0) return;

    // Bands of values: pieces that touch, within a quarter of the scale.
    std::stable_sort(reserve.begin(), reserve.end(),
                     [](const TkMorceau& A, const TkMorceau& B) { return Comparer(A.X1, B.X1) < 0; });
    std::vector<TkBande> bandes;
    for (const TkMorceau& p : reserve) {
        if (!bandes.empty() && p.X1 <= bandes.back().X2 + 0.25 * s) bandes.back().X2 = std::max(bandes.back().X2, p.X2);
        else bandes.push_back(TkBande{p.X1, p.X2, 0, 0, 0});
        if (p.Nombre) ++bandes.back().Nombres;
        else ++bandes.back().Textes;
    }
    const qsizetype nb = static_cast<qsizetype>(bandes.size());
    if (qint64(nb) * (qint64(n) + morceauxDuCorps) > kTravailAlignementMax) return;

    // A producer that sets each cell at the next tab stop (tabbed text in a
    // word processor) pushes the values after a long designation past their
    // headers, so distance pairs them wrongly. When the bands are as many as
    // the header's pieces and every line of values has exactly one piece in
    // each band, the table is read cell by cell: the k-th band is the k-th
    // header's column.
    const auto dans = [](const TkMorceau& p, const TkBande& b) { return p.X1 >= b.X1 && p.X2 <= b.X2; };
    bool celluleParCellule = nb == n;
    for (const qsizetype i : lignesDeValeurs) {
        const QList<TkMorceau>& morceaux = ALignes[i].Morceaux;
        if (!celluleParCellule) break;
        celluleParCellule = morceaux.size() == n;
        for (qsizetype k = 0; celluleParCellule && k < n; ++k) celluleParCellule = dans(morceaux[k], bandes[size_t(k)]);
    }
    // Headings written at the start of their columns: a column runs from its heading to the next one, and its
    // figures, set to its right edge, may stand well past the heading's last letter, nearer the next heading than
    // their own, and end where the next heading begins when the cells have no margin. When every band lies between the start of one heading and the start of the next, each under a
    // heading of its own and of its kind (figures under no designation, words under no quantity, price or amount),
    // that is the table read as a person reads it.
    const auto sousLesDebuts = [&]() {
        std::vector<int> colonnes;
        qsizetype precedente = -1;
        for (const TkBande& b : bandes) {
            qsizetype h = -1;
            for (qsizetype k = 0; k < n; ++k)
                if (b.X1 >= tetes[k].X1 - 0.25 * s && (k + 1 == n || b.X2 < tetes[k + 1].X1 + 0.25 * s)) h = k;
            if (h < 0 || h <= precedente) return false;
            const int sorte = SorteDeColonne(tetes[h].Texte);
            if ((sorte == 1 && b.Nombres >= 3 * b.Textes && b.Nombres > 0) || (sorte == 2 && b.Textes >= 3 * b.Nombres && b.Textes > 0))
                return false;
            precedente = h;
            colonnes.push_back(tetes[h].Colonne);
        }
        for (size_t i = 0; i < bandes.size(); ++i) bandes[i].Colonne = colonnes[i];
        return true;
    };
    if (celluleParCellule) {
        for (qsizetype k = 0; k < n; ++k) bandes[size_t(k)].Colonne = tetes[k].Colonne;
    } else if (!sousLesDebuts()) {
        AlignerLesBandes(bandes, tetes, s);
    }

    // The body's pieces go to the band they overlap most, else (a number) the nearest.
    for (qsizetype i = AEnTete + 1; i <= dernier; ++i)
        for (TkMorceau& p : ALignes[i].Morceaux) {
            const TkBande* retenue = nullptr;
            double meilleur = 0;
            for (const TkBande& b : bandes) {
                const double r = Recouvrement(p.X1, p.X2, b.X1, b.X2);
                if (r > meilleur) {
                    meilleur = r;
                    retenue = &b;
                }
            }
            // A text that no band of values reaches (a line's code and designation printed over its figures, where
            // the lines of values hold no text) keeps the column of the heading it stands under.
            if (!retenue && !p.Nombre) continue;
            if (!retenue) {
                double plusPres = 0;
                for (const TkBande& b : bandes) {
                    const double d = std::max(b.X1 - p.X2, p.X1 - b.X2);
                    if (!retenue || d < plusPres) {
                        plusPres = d;
                        retenue = &b;
                    }
                }
            }
            p.Colonne = retenue->Colonne;
        }
}

namespace {
// The rows of a wrapped text, one after the other: a word cut after its hyphen ("Main-" over "d'œuvre") is one word.
QString Enchainer(const QString& AHaut, const QString& ABas) {
    const qsizetype n = AHaut.size();
    if (n >= 2 && AHaut[n - 1] == u'-' && AHaut[n - 2].isLetter() && !ABas.isEmpty() && ABas[0].isLetter()) return AHaut + ABas;
    return AHaut + u' ' + ABas;
}

// Whether the row AHaut was ended on purpose rather than wrapped onto ABas: some piece of words in it, with the piece
// of its column under it starting where it starts, leaves room before APortees' reach of its column (the furthest a
// text of that column goes on the table's lines of figures) for the first word of that piece. A wrap only breaks a
// text whose next word would not fit: a section's heading set over its first line ends far short of the column.
// The rows of a wrapped cell all start at its margin: a piece that starts left of its column's margin (ADebuts: where
// the texts of that column start on the table's lines of figures) and of the text under it, out of the cell, as a
// group's heading set from an earlier column's edge, is a row of its own.
bool FinieSurSaRangee(const TkLigneDisposee& AHaut, const TkLigneDisposee& ABas, const QHash<int, double>& APortees,
                      const QHash<int, double>& ADebuts) {
    for (const TkMorceau& p : AHaut.Morceaux) {
        if (p.Nombre) continue;
        const auto q = std::find_if(ABas.Morceaux.cbegin(), ABas.Morceaux.cend(),
                                    [&](const TkMorceau& m) { return m.Colonne == p.Colonne && !m.Nombre; });
        const QString texte = Rogner(q == ABas.Morceaux.cend() ? QString() : q->Texte);
        if (texte.isEmpty()) continue;
        // The next word's width, by its share of its piece's characters; a character's width stands for the space.
        const double caractere = (q->X2 - q->X1) / double(texte.size());
        const auto debut = ADebuts.constFind(p.Colonne);
        if (debut != ADebuts.cend() && p.X1 + 2 * caractere < std::min(*debut, q->X1)) return true;
        const auto portee = APortees.constFind(p.Colonne);
        if (portee == APortees.cend()) continue;
        const qsizetype espace = texte.indexOf(u' ');
        const double mot = caractere * double(espace < 0 ? texte.size() : espace);
        // Measures from a character's share are rough: the word has to fit with half of it again to spare.
        if (std::abs(q->X1 - p.X1) <= caractere && p.X2 + 2 * caractere + 1.5 * mot < *portee) return true;
    }
    return false;
}

// One word that holds a digit: a reference or a code, never the wrapped part of a text. A date is none: it ends a
// text cut before it ("du 01/12/2024 au" over "31/12/2024").
bool EstCode(const QString& ATexte) {
    TkDate date;
    return !ATexte.contains(u' ') && std::any_of(ATexte.cbegin(), ATexte.cend(), [](QChar C) { return C.isDigit(); }) &&
           ReconnaitreDate(ATexte, date) <= 0;
}
}  // namespace

void JoindreLesCellulesRepliees(QList<TkLigneDisposee>& ALignes) {
    const auto bas = [](const TkLigneDisposee& L) { return L.Bas.value_or(L.Haut + L.Hauteur); };
    const auto chiffres = [](const TkLigneDisposee& L) {
        return std::count_if(L.Morceaux.cbegin(), L.Morceaux.cend(), [](const TkMorceau& p) { return p.Nombre; });
    };
    std::vector<bool> retiree(size_t(ALignes.size()), false);
    bool aRetirer = false;
    qint64 travail = 0;
    for (qsizetype debut = 0; debut < ALignes.size();) {
        // One table on one page: [debut, fin).
        qsizetype fin = debut + 1;
        while (fin < ALignes.size() && ALignes[fin].Tableau == ALignes[debut].Tableau && ALignes[fin].Page == ALignes[debut].Page) ++fin;
        if (ALignes[debut].Tableau < 0) {
            debut = fin;
            continue;
        }
        // Where the texts of each column start and how far they go on the lines of figures, where the next cell bounds them.
        QHash<int, double> portees, debuts;
        for (qsizetype i = debut; i < fin; ++i)
            if (chiffres(ALignes[i]) >= 2)
                for (const TkMorceau& p : std::as_const(ALignes[i].Morceaux))
                    if (!p.Nombre) {
                        portees[p.Colonne] = std::max(portees.value(p.Colonne, p.X2), p.X2);
                        debuts[p.Colonne] = std::min(debuts.value(p.Colonne, p.X1), p.X1);
                    }
        // Joined rows only where some gap is wider than a leading: rows all set alike show no cell.
        bool ecarts = false;
        for (qsizetype i = debut + 1; i < fin && !ecarts; ++i)
            ecarts = ALignes[i].Haut - bas(ALignes[i - 1]) > kInterligne * std::max(ALignes[i].Hauteur, ALignes[i - 1].Hauteur);
        for (qsizetype a = debut; ecarts && a < fin;) {
            qsizetype b = a + 1;
            while (b < fin && ALignes[b].Haut - bas(ALignes[b - 1]) <= kInterligne * std::max(ALignes[b].Hauteur, ALignes[b - 1].Hauteur)) ++b;
            // A row of one number alone, set where the text of its column on the row above starts, that this text
            // could not take in before its column's reach ("… 200 mm, R =" over "6,25"): the text wrapped there, and
            // the number is the end of that text, not a figure of its own.
            const auto nombreReplie = [&](qsizetype i) {
                if (i <= a || ALignes[i].Morceaux.size() != 1 || !ALignes[i].Morceaux[0].Nombre) return false;
                const TkMorceau& p = ALignes[i].Morceaux[0];
                const auto portee = portees.constFind(p.Colonne);
                const qsizetype longueur = Rogner(p.Texte).size();
                if (portee == portees.cend() || longueur == 0) return false;
                const double caractere = (p.X2 - p.X1) / double(longueur);
                return std::any_of(ALignes[i - 1].Morceaux.cbegin(), ALignes[i - 1].Morceaux.cend(), [&](const TkMorceau& t) {
                    return !t.Nombre && t.Colonne == p.Colonne && std::abs(p.X1 - t.X1) <= caractere &&
                           t.X2 + caractere + (p.X2 - p.X1) > *portee;
                });
            };
            // The rows [a, b) are one row of the table: the line they join, if any.
            qsizetype cible = -1;
            int lignesDeChiffres = 0;
            bool enTete = false, nombreSeul = false;
            for (qsizetype i = a; i < b; ++i) {
                const qsizetype n = chiffres(ALignes[i]);
                if (nombreReplie(i)) continue;
                if (ALignes[i].EnTete) {
                    enTete = true;
                    cible = i;
                } else if (n >= 2) {
                    ++lignesDeChiffres;
                    if (!enTete) cible = i;
                } else if (n == 1) {
                    nombreSeul = true;
                }
            }
            if (b - a < 2 || nombreSeul || (enTete ? lignesDeChiffres > 0 : lignesDeChiffres != 1)) cible = -1;
            // A heading's rows are set in its cell, right-aligned or centred as the cell is: each piece joins the
            // heading it overlaps most.
            for (qsizetype i = a; enTete && cible >= 0 && i < b; ++i)
                for (TkMorceau& p : ALignes[i].Morceaux) {
                    double meilleur = 0;
                    for (const TkMorceau& q : std::as_const(ALignes[cible].Morceaux))
                        if (const double r = Recouvrement(p.X1, p.X2, q.X1, q.X2); i != cible && r > meilleur) {
                            meilleur = r;
                            p.Colonne = q.Colonne;
                        }
                }
            // Each piece of words joins the target's piece of its column. A column of figures there keeps them
            // apart, and so does a code on either side: a reference set under or over its designation is no wrap.
            // A hostile page's rows of many pieces are left as they are past a bound of work.
            qint64 morceaux = 0;
            for (qsizetype i = a; i < b; ++i) morceaux += ALignes[i].Morceaux.size();
            if (cible >= 0 && (travail += morceaux * morceaux) > kTravailAlignementMax) cible = -1;
            const auto aPart = [&](qsizetype i) {
                if (nombreReplie(i)) return false;
                for (const TkMorceau& p : std::as_const(ALignes[i].Morceaux)) {
                    if (EstCode(p.Texte)) return true;
                    for (const TkMorceau& q : std::as_const(ALignes[cible].Morceaux))
                        if (q.Colonne == p.Colonne && (q.Nombre || EstCode(q.Texte))) return true;
                }
                return false;
            };
            for (qsizetype i = a; cible >= 0 && i < b; ++i)
                if (i != cible && aPart(i)) cible = -1;
            // Rows of words over the line's figures join it up to the nearest one that ends on purpose: that one and
            // those above it (a section's heading) stay rows of their own.
            qsizetype premiere = a;
            for (qsizetype i = cible - 1; !enTete && cible >= 0 && i >= a; --i)
                if (FinieSurSaRangee(ALignes[i], ALignes[i + 1], portees, debuts)) {
                    premiere = i + 1;
                    break;
                }
            if (cible >= 0) {
                TkLigneDisposee& c = ALignes[cible];
                double haut = c.Haut, plusBas = bas(c);
                // Rows above from the nearest up, rows below from the nearest down: each text keeps its reading order.
                const auto joindre = [&](qsizetype i, bool dessus) {
                    TkLigneDisposee& l = ALignes[i];
                    haut = std::min(haut, l.Haut);
                    plusBas = std::max(plusBas, bas(l));
                    for (const TkMorceau& p : std::as_const(l.Morceaux)) {
                        const auto q = std::find_if(c.Morceaux.begin(), c.Morceaux.end(), [&](const TkMorceau& m) { return m.Colonne == p.Colonne; });
                        if (q == c.Morceaux.end()) {
                            const auto place = std::find_if(c.Morceaux.begin(), c.Morceaux.end(), [&](const TkMorceau& m) { return m.X1 > p.X1; });
                            c.Morceaux.insert(place, p);
                            continue;
                        }
                        q->Texte = dessus ? Enchainer(p.Texte, q->Texte) : Enchainer(q->Texte, p.Texte);
                        q->Nombre = false;
                        q->Douteux = q->Douteux || p.Douteux;
                        q->X1 = std::min(q->X1, p.X1);
                        q->X2 = std::max(q->X2, p.X2);
                        q->Y1 = std::min(q->Y1, p.Y1);
                        q->Y2 = std::max(q->Y2, p.Y2);
                    }
                    l.Morceaux.clear();
                    retiree[size_t(i)] = true;
                    aRetirer = true;
                };
                // A row in capitals under a text in small letters is the next section's heading set at the leading
                // (« Pâtisserie fine, 250 g » over « CONFISERIE »): it and the rows under it stay rows of their own;
                // not under a text cut where none ends (« … gravé au logo du » over « CSE »).
                const auto enCapitales = [&](qsizetype i) {
                    const QList<TkMorceau>& morceaux = ALignes[i].Morceaux;
                    return !morceaux.isEmpty() && std::all_of(morceaux.cbegin(), morceaux.cend(), [&](const TkMorceau& p) {
                        const auto q = std::find_if(c.Morceaux.cbegin(), c.Morceaux.cend(), [&](const TkMorceau& m) { return m.Colonne == p.Colonne; });
                        return !p.Nombre && EstMotEnCapitales(p.Texte) && q != c.Morceaux.cend() && PorteUneMinuscule(q->Texte) &&
                               !FinDeDesignationCoupee(q->Texte);
                    });
                };
                for (qsizetype i = cible - 1; i >= premiere; --i) joindre(i, true);
                for (qsizetype i = cible + 1; i < b && !enCapitales(i); ++i) joindre(i, false);
                c.Haut = haut;
                c.Bas = plusBas;
            }
            a = b;
        }
        debut = fin;
    }
    if (!aRetirer) return;
    qsizetype k = 0;
    for (qsizetype i = 0; i < ALignes.size(); ++i)
        if (!retiree[size_t(i)]) ALignes[k++] = std::move(ALignes[i]);
    ALignes.resize(k);
}

void kDisposer(TkFeuille& AFeuille, const QList<TkMotPose>& AMots, double AEspacement) {
    std::vector<const TkMotPose*> ordre;
    QList<TkLigneDisposee> lignes = Grouper(AMots, ordre);
    if (lignes.isEmpty()) return;
    QList<double> hauteurs;
    for (TkLigneDisposee& l : lignes) Couper(l, ordre, AEspacement, hauteurs);
    const bool reconnus = std::any_of(AMots.cbegin(), AMots.cend(), [](const TkMotPose& m) { return !m.CoucheTexte; });
    const QList<QList<double>> tableaux = TrouverLesTableaux(lignes, reconnus);
    ColonnesGlobales(lignes);
    ColonnesDesTableaux(lignes, tableaux);
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (lignes[i].EnTete) {
            RattacherLigneDessus(lignes, static_cast<int>(i));
            PlacerParLesLignes(lignes, static_cast<int>(i));
        }
    if (!reconnus) JoindreLesCellulesRepliees(lignes);
    AFeuille.Reconnue = reconnus;
    Poser(AFeuille, lignes, reconnus);
}
