// The lines of a page that gives them as blocks of labelled values rather than a table: « Prestation : … » over
// « Nombre : 3   Tarif HT : 45,00 €   Taux TVA : 10 %   Total HT : 135,00 € », or each value on a row of its
// own. A label is known by its form (words before a colon, or words followed by a value in the next cell), a line by
// its figures (a quantity × a price = an amount, among the values of a few consecutive rows), and the lines together by
// their sum, which the page prints under them.
#include "Kelto.Deviner.Blocs.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "Kelto.Deviner.Calcul.h"
#include "Kelto.Deviner.h"
#include "Kelto.Deviner.Interne.h"

namespace {
// The bounds of the search: the page's rows read once, a few cells each, and a block over a few rows.
constexpr int kRangeesLues = 800;
constexpr int kCellulesParRangee = 32;
constexpr int kRangeesParBloc = 8;
constexpr int kRangeesDeDesignation = 3;
// The figures before an amount among which its factors are looked for, the nearest first.
constexpr int kFiguresAvant = 12;
// The rows under the last block where the total its lines make is looked for.
constexpr int kRangeesDuTotal = 40;
// A label is a few words.
constexpr int kMotsDeLibelle = 6;
constexpr int kLongueurDeLibelle = 40;

// One value of a row: a number, a rate, a date or a text, with the label it stands after (empty for none).
struct TValeur {
    int Ligne = 0;
    QString Libelle;  // raw, trimmed
    QString Texte;    // raw, trimmed
    bool EstNombre = false;
    double Nombre = 0;
    bool EstTaux = false;
    bool EstDate = false;
    QString Unite;  // the unit written after a quantity ("3 h")
    quint8 Role = kRoleAucun;  // the role its label's words name, as a column's heading would
    bool DeuxPoints = false;   // its label ends on a colon
    bool Douteuse = false;     // read from a cell holding a word the recognition was unsure of
};

// Every space an ordinary one: the gaps a page lays between its pairs may be no-break spaces or tabs.
QString EspacesOrdinaires(QString ATexte) {
    for (QChar& c : ATexte)
        if (c.isSpace()) c = u' ';
    return ATexte;
}

// Words that may label a value: a letter first, a few words, no more than a short run of text.
bool AFormeDeLibelle(const QString& ATexte) {
    const QString t = Rogner(ATexte);
    if (t.isEmpty() || t.size() > kLongueurDeLibelle || !t.front().isLetter()) return false;
    if (t.split(u' ', Qt::SkipEmptyParts).size() > kMotsDeLibelle) return false;
    // A label names; it does not carry a number of its own ("Facture 2025-12" is a value's text).
    double n = 0;
    for (const QString& mot : t.split(u' ', Qt::SkipEmptyParts))
        if (ReconnaitreNombre(mot, n) && !mot.contains(u'%')) return false;
    return true;
}

// The colons that end a label: after a letter, a stop or a bracket (spaces between allowed), and before a space or the
// end of the text ("10:30", "http://" are none).
QList<qsizetype> DeuxPointsDeLibelle(const QString& ATexte) {
    QList<qsizetype> r;
    for (qsizetype i = 0; i < ATexte.size(); ++i) {
        if (ATexte[i] != u':') continue;
        if (i + 1 < ATexte.size() && !ATexte[i + 1].isSpace()) continue;
        qsizetype j = i - 1;
        while (j >= 0 && ATexte[j].isSpace()) --j;
        if (j >= 0 && (ATexte[j].isLetter() || ATexte[j] == u'.' || ATexte[j] == u')')) r.append(i);
    }
    return r;
}

// A number at the head of the text, with its currency or its percent and the words of an amount's basis after it
// ("45,00 € HT"): its length, 0 when the text opens on no number.
qsizetype NombreEnTete(const QString& ATexte, double& ANombre, bool& ATaux) {
    static const QRegularExpression nombre(
        QStringLiteral("^\\s*([-+(]?\\d[\\d \\x{00A0}\\x{202F}.,]*\\)?)\\s*(%|€|EUR|euros?)?(?:\\s*(?:HT|H\\.T\\.|TTC|T\\.T\\.C\\.)(?![\\p{L}]))?"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = nombre.match(ATexte);
    if (!m.hasMatch()) return 0;
    if (!ReconnaitreNombre(Rogner(m.captured(1)), ANombre)) return 0;
    ATaux = m.captured(2) == u"%";
    return m.capturedEnd();
}

// A value from a raw text: a number, a rate, a date or words.
// The value's label, its colon and its role.
TValeur ValeurLibellee(int ALigne, const QString& ALibelle, bool ADeuxPoints) {
    TValeur v;
    v.Ligne = ALigne;
    v.DeuxPoints = ADeuxPoints && !ALibelle.isEmpty();
    v.Libelle = Rogner(EspacesOrdinaires(ALibelle));
    v.Role = v.Libelle.isEmpty() ? kRoleAucun : RoleDEnTete(v.Libelle);
    return v;
}

TValeur ValeurDuTexte(int ALigne, const QString& ALibelle, const QString& ATexte, bool ADeuxPoints) {
    TValeur v = ValeurLibellee(ALigne, ALibelle, ADeuxPoints);
    v.Texte = Rogner(EspacesOrdinaires(ATexte));
    // Words without a digit are neither a number nor a date.
    if (!ContientUnChiffre(v.Texte)) return v;
    TkDate d;
    bool taux = false;
    double n = 0;
    if (const qsizetype l = NombreEnTete(v.Texte, n, taux); l > 0 && Rogner(v.Texte.mid(l)).isEmpty()) {
        v.EstNombre = true;
        v.Nombre = n;
        v.EstTaux = taux || v.Role == kRoleTva;
    } else if (v.Role == kRoleQuantite && QuantiteEtUniteDuTexte(v.Texte, n, v.Unite)) {
        v.EstNombre = true;
        v.Nombre = n;
    } else if (ReconnaitreDate(v.Texte, d) > 0 && v.Texte.size() <= 30) {
        v.EstDate = true;
    }
    return v;
}

// The values of a text cell: « label : value » pairs one after the other ("Nombre : 3   Tarif HT : 45,00 €"),
// a label alone at its end (its value in the next cell, given back in ALibelleEnAttente), or the text itself.
QList<TValeur> ValeursDuTexte(int ALigne, const QString& ATexte, QString& ALibelleEnAttente) {
    const QString texte = EspacesOrdinaires(ATexte);
    QList<TValeur> r;
    ALibelleEnAttente.clear();
    const QList<qsizetype> deuxPoints = DeuxPointsDeLibelle(texte);
    if (deuxPoints.isEmpty() || !AFormeDeLibelle(texte.left(deuxPoints.front()))) {
        r.append(ValeurDuTexte(ALigne, QString(), texte, false));
        return r;
    }
    QString libelle = texte.left(deuxPoints.front());
    qsizetype debut = deuxPoints.front() + 1;
    for (qsizetype k = 1; k < deuxPoints.size(); ++k) {
        // Between two colons: the value of the label before, then the label of the next one.
        const QString morceau = texte.mid(debut, deuxPoints[k] - debut);
        double n = 0;
        bool taux = false;
        qsizetype fin = NombreEnTete(morceau, n, taux);
        if (fin == 0) {
            // A value of words ends where a wide gap begins the next label; without one, the rest of the text is the value.
            static const QRegularExpression ecart(QStringLiteral(" {2,}"));
            fin = -1;
            for (QRegularExpressionMatchIterator it = ecart.globalMatch(morceau); it.hasNext();) fin = it.next().capturedEnd();
            if (fin <= 0) break;
        }
        const QString suivant = morceau.mid(fin);
        if (!AFormeDeLibelle(suivant)) break;
        r.append(ValeurDuTexte(ALigne, libelle, morceau.left(fin), true));
        libelle = suivant;
        debut = deuxPoints[k] + 1;
    }
    const QString reste = Rogner(texte.mid(debut));
    if (reste.isEmpty()) ALibelleEnAttente = Rogner(libelle);
    else r.append(ValeurDuTexte(ALigne, libelle, reste, true));
    return r;
}

// The row's first cells, the only ones a block is read in: the rest of a row of a wide grid of figures is not fetched.
QList<TkCellule> PremieresCellules(const TkFeuille& AFeuille, int ALigne) {
    QList<TkCellule> cellules;
    for (const int colonne : AFeuille.ColonnesPlacees(ALigne)) {
        if (cellules.size() >= kCellulesParRangee) break;
        if (!AFeuille.Visible(ALigne, colonne)) continue;
        if (TkCellule c = AFeuille.Cellule(ALigne, colonne); !c.Vide()) cellules.append(std::move(c));
    }
    return cellules;
}

// The values of one row, in their order: a label cell gives its value to the cell after it.
QList<TValeur> ValeursDeLaRangee(const TkFeuille& AFeuille, int ALigne) {
    QList<TValeur> r;
    const QList<TkCellule> cellules = PremieresCellules(AFeuille, ALigne);
    QString enAttente;  // a label whose value is the next cell
    bool deuxPoints = false;  // that label ends on a colon
    for (qsizetype i = 0; i < cellules.size(); ++i) {
        const TkCellule& c = cellules[i];
        const QString libelle = std::exchange(enAttente, QString());
        const bool libelleADeuxPoints = std::exchange(deuxPoints, false);
        const qsizetype avant = r.size();
        const auto douteuses = qScopeGuard([&] {
            for (qsizetype k = avant; k < r.size(); ++k) r[k].Douteuse = c.Douteuse;
        });
        if (c.EstDate) {
            TValeur v = ValeurDuTexte(ALigne, libelle, c.Texte, libelleADeuxPoints);
            v.EstDate = true;
            v.EstNombre = false;
            r.append(v);
            continue;
        }
        if (c.EstNombre) {
            TValeur v = ValeurLibellee(ALigne, libelle, libelleADeuxPoints);
            v.Texte = Rogner(c.Texte);
            v.EstNombre = true;
            v.Nombre = c.Nombre;
            v.EstTaux = v.Role == kRoleTva;
            // A rate cell may hold its fraction, shown with its percent.
            if (c.Texte.contains(u'%')) {
                v.EstTaux = true;
                if (std::fabs(c.Nombre) < 1 && TauxAvantPourcent(c.Texte) > 0) v.Nombre = TauxAvantPourcent(c.Texte);
            }
            r.append(v);
            continue;
        }
        if (!libelle.isEmpty()) {
            r.append(ValeurDuTexte(ALigne, libelle, c.Texte, libelleADeuxPoints));
            continue;
        }
        QList<TValeur> valeurs = ValeursDuTexte(ALigne, c.Texte, enAttente);
        deuxPoints = !enAttente.isEmpty();
        // Words with no colon are a label when the next cell holds its number, or when they name a designation and the next
        // cell holds words.
        if (enAttente.isEmpty() && valeurs.size() == 1 && valeurs.front().Libelle.isEmpty() && !valeurs.front().EstNombre &&
            !valeurs.front().EstDate && i + 1 < cellules.size() && AFormeDeLibelle(c.Texte)) {
            const TkCellule& suivante = cellules[i + 1];
            if ((suivante.EstNombre && !suivante.EstDate) || (!suivante.EstNombre && !suivante.EstDate && RoleDEnTete(c.Texte) == kRoleDesignation &&
                                                             DeuxPointsDeLibelle(suivante.Texte).isEmpty())) {
                enAttente = Rogner(c.Texte);
                continue;
            }
        }
        r += valeurs;
    }
    return r;
}

// Words that may be a line's designation: letters, not a code alone, not a date, not a figure.
bool EstTexteDeDesignation(const TValeur& AValeur) {
    if (AValeur.EstNombre || AValeur.EstDate || AValeur.Texte.isEmpty()) return false;
    if (!ContientUneLettre(AValeur.Texte)) return false;
    // A code: one word holding a digit; an address's postcode line.
    if ((!AValeur.Texte.contains(u' ') && ContientUnChiffre(AValeur.Texte)) || EstLigneCodePostal(AValeur.Texte)) return false;
    // A label's value that names another thing than the line (a reference, a rate, a figure).
    if (AValeur.Role != kRoleAucun && AValeur.Role != kRoleDesignation) return false;
    return true;
}

// A rate written as its fraction (0,2 for 20 %) in percent.
double TauxEnPourcent(double ATaux) { return !EstTauxUsuel(ATaux) && EstTauxUsuel(ATaux * 100) ? ArrondirAuPair(ATaux * 100, 4) : ATaux; }

// A figure of a block: a number under its label, not a rate (the numbers of a table's row, of a VAT breakdown, have none).
bool EstFigure(const TValeur& AValeur) { return AValeur.EstNombre && !AValeur.EstTaux && !AValeur.Libelle.isEmpty(); }

struct TBlocLu {
    int Premiere = 0;  // the first row of its designation, or of its figures
    int Derniere = 0;  // the row of its amount, or of a rate right after it
    bool DeuxPoints = false;  // its figures' labels end on a colon: the form of labelled values, never a table's
    TkLigneLue Ligne;
};

// Which of two factors whose product is the amount is the quantity: the one its label names so, or whose partner's
// label names the price; else the whole number; else the first. AConnus false when the labels did not tell.
bool PremierEstLaQuantite(const TValeur& AA, const TValeur& AB, bool& AConnus) {
    AConnus = true;
    if (AA.Role == kRoleQuantite || AB.Role == kRolePrixUnitaire) return true;
    if (AB.Role == kRoleQuantite || AA.Role == kRolePrixUnitaire) return false;
    AConnus = false;
    const bool entierA = std::fabs(AA.Nombre - std::round(AA.Nombre)) < 1e-9, entierB = std::fabs(AB.Nombre - std::round(AB.Nombre)) < 1e-9;
    if (entierA != entierB) return entierA;
    return true;
}

// The blocks of the page, in their order: each the figures of one line and the designation above them.
QList<TBlocLu> LireBlocs(const QList<int>& ARangees, const QHash<int, QList<TValeur>>& AValeurs) {
    QList<TBlocLu> blocs;
    int debut = 0;  // the index in ARangees of the first row not yet in a block
    for (qsizetype i = 0; i < ARangees.size(); ++i) {
        const int rangee = ARangees[i];
        const QList<TValeur>& ici = AValeurs[rangee];
        // The figures before the candidate amount, within the block's rows and after the last block.
        QList<TValeur> avant;
        const qsizetype haut = std::max<qsizetype>(debut, i - (kRangeesParBloc - 1));
        for (qsizetype k = haut; k < i; ++k)
            for (const TValeur& v : AValeurs[ARangees[k]])
                if (EstFigure(v)) avant.append(v);
        std::optional<TBlocLu> trouve;
        for (const TValeur& m : ici) {
            if (!EstFigure(m) || std::fabs(m.Nombre) < 0.005 || m.Role == kRoleQuantite || m.Role == kRolePrixUnitaire) {
                if (EstFigure(m)) avant.append(m);
                continue;
            }
            // The nearest pair of figures whose product is the amount.
            if (avant.size() > kFiguresAvant) avant.remove(0, avant.size() - kFiguresAvant);
            for (qsizetype a = avant.size() - 1; a >= 1 && !trouve; --a)
                for (qsizetype b = a - 1; b >= 0 && !trouve; --b) {
                    const TValeur &x = avant[b], &y = avant[a];
                    if (x.Role == kRoleMontant || y.Role == kRoleMontant) continue;
                    bool connus = false;
                    const bool xQuantite = PremierEstLaQuantite(x, y, connus);
                    const TValeur &q = xQuantite ? x : y, &p = xQuantite ? y : x;
                    if (q.Nombre == 0 || !ProduitAuCentime(q.Nombre, p.Nombre, m.Nombre)) continue;
                    TBlocLu b0;
                    b0.Premiere = std::min(x.Ligne, y.Ligne);
                    b0.Derniere = rangee;
                    b0.DeuxPoints = q.DeuxPoints && p.DeuxPoints && m.DeuxPoints;
                    TkLigneLue& l = b0.Ligne;
                    l.Ligne = rangee;
                    l.Quantite = q.Nombre;
                    l.Unite = q.Unite;
                    l.PrixUnitaire = p.Nombre;
                    l.Montant = m.Nombre;
                    l.MontantLu = l.PrixLu = l.QuantiteLue = true;
                    l.QuantiteEtPrixSupposes = !connus && std::fabs(q.Nombre - p.Nombre) >= 0.005;
                    l.TauxTva = -1;
                    trouve = b0;
                }
            if (trouve) break;
            avant.append(m);
        }
        if (!trouve) continue;
        TBlocLu b = *trouve;
        // Its rate: among its figures' rows, or on the rows of a rate alone right after its amount.
        qsizetype fin = i;
        while (fin + 1 < ARangees.size() && fin + 1 - i <= 2) {
            const QList<TValeur>& v = AValeurs[ARangees[fin + 1]];
            if (v.isEmpty() || !std::all_of(v.cbegin(), v.cend(), [](const TValeur& x) { return x.EstTaux; })) break;
            ++fin;
        }
        b.Derniere = ARangees[fin];
        const qsizetype premiereDesFigures = std::find(ARangees.cbegin(), ARangees.cend(), b.Premiere) - ARangees.cbegin();
        // A rate its label names as the VAT first; a discount's is none.
        for (const bool nomme : {true, false})
            for (qsizetype k = premiereDesFigures; k <= fin && b.Ligne.TauxTva < 0; ++k)
                for (const TValeur& v : AValeurs[ARangees[k]])
                    if (v.EstTaux && b.Ligne.TauxTva < 0 && (nomme ? v.Role == kRoleTva : !CommenceParUnDe(NormaliserPourComparer(v.Libelle), MotsDeRemise)))
                        b.Ligne.TauxTva = TauxEnPourcent(v.Nombre);
        // Its designation: the labelled words above its figures (and the rows of words that continue them), else the
        // row of words right above them; never a figure, a date, a rate, a code or a label.
        const auto designationLibellee = [](const QList<TValeur>& AValeursDeLaRangee) {
            return std::any_of(AValeursDeLaRangee.cbegin(), AValeursDeLaRangee.cend(),
                               [](const TValeur& x) { return !x.Libelle.isEmpty() && EstTexteDeDesignation(x); });
        };
        QStringList mots;
        bool motsDouteux = false;
        qsizetype k = premiereDesFigures - 1;
        const qsizetype borne = std::max<qsizetype>(debut, premiereDesFigures - kRangeesDeDesignation);
        QList<qsizetype> rangeesDeMots;
        for (; k >= borne; --k) {
            const QList<TValeur>& v = AValeurs[ARangees[k]];
            // A row of several texts without a label is a table's headings, not a designation.
            if (v.isEmpty() || std::any_of(v.cbegin(), v.cend(), [](const TValeur& x) { return x.EstNombre; }) ||
                (v.size() > 1 && std::all_of(v.cbegin(), v.cend(), [](const TValeur& x) { return x.Libelle.isEmpty(); })))
                break;
            rangeesDeMots.prepend(k);
            if (designationLibellee(v)) break;
        }
        const bool libellee = !rangeesDeMots.isEmpty() && designationLibellee(AValeurs[ARangees[rangeesDeMots.front()]]);
        // Without a label above, words labelled in the figures' rows themselves are the line's; else, without a label,
        // only the row right above the figures is sure to be the line's when the block opens the page.
        bool dansLesFigures = false;
        for (qsizetype r = premiereDesFigures; r <= i && !libellee && !dansLesFigures; ++r) dansLesFigures = designationLibellee(AValeurs[ARangees[r]]);
        if (dansLesFigures) {
            rangeesDeMots.clear();
            for (qsizetype r = premiereDesFigures; r <= i; ++r)
                for (const TValeur& v : AValeurs[ARangees[r]])
                    if (!v.Libelle.isEmpty() && EstTexteDeDesignation(v)) {
                        mots.append(v.Texte);
                        motsDouteux = motsDouteux || v.Douteuse;
                    }
        }
        if (!libellee && debut == 0 && rangeesDeMots.size() > 1) rangeesDeMots = {rangeesDeMots.back()};
        for (const qsizetype r : rangeesDeMots)
            for (const TValeur& v : AValeurs[ARangees[r]])
                if (EstTexteDeDesignation(v)) {
                    mots.append(v.Texte);
                    motsDouteux = motsDouteux || v.Douteuse;
                }
        if (!rangeesDeMots.isEmpty()) b.Premiere = ARangees[rangeesDeMots.front()];
        QString designation = mots.join(u' ').simplified();
        // A colon at its end is a label's that the row ran into, or a speck: the designation stays flagged as cut.
        if (designation.endsWith(u':')) {
            designation = Rogner(designation.chopped(1));
            b.Ligne.DesignationDouteuse = true;
        }
        if (designation.isEmpty()) continue;
        b.Ligne.Designation = designation;
        b.Ligne.MotsDouteux = motsDouteux;
        blocs.append(b);
        debut = fin + 1;
        i = fin;
    }
    return blocs;
}

// A table's line whose quantity, price and amount, each read from its own cell, make one another.
bool ConfirmeeParSonCalcul(const TkLigneLue& ALigne) {
    return ALigne.MontantLu && ALigne.PrixLu && ALigne.QuantiteLue && !ALigne.PrixDuMontant && !ALigne.QuantiteNonLue &&
           !ALigne.QuantiteDeduite && ProduitAuCentime(ALigne.Quantite, ALigne.PrixUnitaire, ALigne.Montant);
}

// The amounts the page prints on its rows from ADebut: number cells, and the numbers of labelled texts.
bool LaPageImprimeLaSomme(const TkFeuille& AFeuille, const QHash<int, QList<TValeur>>& AValeurs, int ADebut, double ASomme, int ALignes) {
    const double tolerance = 0.005 + 0.005 * ALignes;
    int lues = 0;
    for (const int r : LignesPlaceesDes(AFeuille, ADebut)) {
        if (++lues > kRangeesDuTotal) break;
        const auto valeurs = AValeurs.constFind(r);
        for (const TValeur& v : valeurs != AValeurs.cend() ? *valeurs : ValeursDeLaRangee(AFeuille, r))
            if (v.EstNombre && !v.EstTaux && std::fabs(v.Nombre - ASomme) < tolerance) return true;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            double n = 0;
            if (!c.EstNombre && MontantEnFinDeTexte(c.Texte, n) && std::fabs(n - ASomme) < tolerance) return true;
        }
    }
    return false;
}
}  // namespace

bool LireLignesEnBlocs(const TkFeuille& AFeuille, TkLecture& ALecture) {
    QList<int> rangees = AFeuille.LignesPlacees();
    if (rangees.size() > kRangeesLues) rangees.resize(kRangeesLues);
    // Beside a table's lines only blocks whose labels end on their colons count: a page with fewer colons than a line's
    // three figures has none, and is not read further.
    if (!ALecture.Lignes.isEmpty()) {
        int deuxPoints = 0;
        for (const int r : rangees) {
            for (const TkCellule& c : PremieresCellules(AFeuille, r))
                if (!c.EstNombre) deuxPoints += int(DeuxPointsDeLibelle(c.Texte).size());
            if (deuxPoints >= 3) break;
        }
        if (deuxPoints < 3) return false;
    }
    QHash<int, QList<TValeur>> valeurs;
    valeurs.reserve(rangees.size());
    for (const int r : rangees) valeurs.insert(r, ValeursDeLaRangee(AFeuille, r));
    QList<TBlocLu> blocs = LireBlocs(rangees, valeurs);
    // The lines add up to an amount the page prints under them: else a block whose figures met by chance (header values
    // above the first line) is dropped, from the first, until they do.
    while (!blocs.isEmpty()) {
        double somme = 0;
        for (const TBlocLu& b : blocs) somme += b.Ligne.Montant;
        if (LaPageImprimeLaSomme(AFeuille, valeurs, blocs.last().Derniere + 1, somme, int(blocs.size()))) break;
        blocs.removeFirst();
    }
    if (blocs.isEmpty()) return false;
    // Lines of a table that opens above the blocks are its own; a table found among the blocks or under them (their
    // labels taken for headings, the totals or the VAT breakdown taken for a table) gives way to blocks whose labels
    // end on their colons (a table's row, its words before its numbers, never does), each line its figures confirm
    // being a block's.
    if (!ALecture.Lignes.isEmpty()) {
        if (ALecture.Colonnes.LigneEnTete < blocs.front().Premiere ||
            std::any_of(blocs.cbegin(), blocs.cend(), [](const TBlocLu& b) { return !b.DeuxPoints; }))
            return false;
        for (const TkLigneLue& l : std::as_const(ALecture.Lignes))
            if (ConfirmeeParSonCalcul(l) &&
                std::none_of(blocs.cbegin(), blocs.cend(), [&](const TBlocLu& b) { return l.Ligne >= b.Premiere && l.Ligne <= b.Derniere; }))
                return false;
    }
    QList<TkLigneLue> lignes;
    for (const TBlocLu& b : blocs) lignes.append(b.Ligne);
    // On a recognised page a block's words are running text that no column nor its neighbours confirm, whatever the
    // engine's confidence: each designation is to be checked.
    if (AFeuille.Reconnue)
        for (TkLigneLue& l : lignes) l.MotsDouteux = true;
    PoserLignesHorsTableau(ALecture, std::move(lignes), blocs.front().Premiere, blocs.last().Derniere);
    return true;
}
