// What the user designates on a read document: a header field's cell, or a
// column of the lines table for a role, read again from the first line clicked.
#include "Kelto.Designation.h"

#include <algorithm>

#include "Kelto.Deviner.Figures.h"
#include "Kelto.Deviner.h"
#include "Kelto.Deviner.Interne.h"
#include "Kelto.Modeles.h"
#include "Orv.Langue.h"

namespace {
constexpr QStringView kClesDesRoles[kRolesDeColonne] = {u"designation", u"quantite", u"unite", u"prix", u"montant", u"tva"};

int* ColonneDuRole(TkColonnesLignes& AColonnes, int ARole) {
    int* roles[kRolesDeColonne] = {&AColonnes.Designation, &AColonnes.Quantite,    &AColonnes.Unite,
                                   &AColonnes.PrixUnitaire, &AColonnes.Montant, &AColonnes.Tva};
    return ARole >= 0 && ARole < kRolesDeColonne ? roles[ARole] : nullptr;
}

bool EstTexte(const TkCellule& ACellule) { return !ACellule.EstNombre && !ACellule.EstDate; }

bool EstCode(const QString& ATexte) { return EstCodeDeLigne(Rogner(ATexte)); }

// The text of a row of words alone, its reference code left out; empty when the row holds a figure of its own (a
// number, or a text that is a number: an amount, a quantity) or no word.
QString TexteSansFigure(const TkFeuille& AFeuille, int ALigne, const TkColonnesLignes& AColonnes) {
    QStringList mots;
    for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ALigne)) {
        const QString t = Rogner(c.Texte);
        if (!EstTexte(c) || !ContientUneLettre(t)) return QString();
        if (c.Colonne == AColonnes.Reference || EstCode(t)) continue;
        mots.append(t);
    }
    return mots.join(u' ');
}

// The lines whose designation holds no word (their quantity or their code read as their text) take the text of the rows
// of words right above their figures, down from the first: the designation, then its detail. A line without such rows
// is no line: a designation is never made of figures.
void DonnerLesDesignationsDuDessus(const TkFeuille& AFeuille, TkLecture& ALecture) {
    int precedente = ALecture.Colonnes.LigneEnTete;
    QList<TkLigneLue> gardees;
    for (TkLigneLue l : std::as_const(ALecture.Lignes)) {
        if (!ContientUneLettre(l.Designation)) {
            QStringList textes;
            for (int r = l.Ligne - 1; r > precedente; --r) {
                if (AFeuille.CellulesDeLaLigne(r).isEmpty()) continue;
                const QString t = TexteSansFigure(AFeuille, r, ALecture.Colonnes);
                if (t.isEmpty()) break;
                textes.prepend(t);
            }
            l.Designation = textes.join(u' ').simplified();
        }
        precedente = l.Ligne;
        if (ContientUneLettre(l.Designation)) gardees.append(l);
        else
            ALecture.RangeesSansLigne.append(FormatTraduit(QStringLiteral("rangée %d : des nombres sans désignation au-dessus"),
                                                           {l.Ligne}));
    }
    ALecture.Lignes = gardees;
}

// The row above the header's guess for a cell clicked on the first line, where no header was found above it: the row
// right above, or, above a designation printed on its own rows over the figures clicked, the first row wider than them.
int EnTeteAuDessus(const TkFeuille& AFeuille, int ALigne, int AColonne) {
    int entete = std::max(1, ALigne - 1);
    if (!AFeuille.Cellule(ALigne, AColonne).EstNombre || entete <= 1) return entete;
    const QList<TkCellule> dessus = AFeuille.CellulesDeLaLigne(entete), ici = AFeuille.CellulesDeLaLigne(ALigne);
    // The figures' row: numbers, a reference code, a unit.
    const bool figuresSeules = std::all_of(ici.cbegin(), ici.cend(), [](const TkCellule& c) {
        return !EstTexte(c) || EstCode(c.Texte) || EstUniteConnue(Rogner(c.Texte));
    });
    // A lone text right above the figures clicked is their line's designation, printed on its own row; so are the texts
    // alone above a row of figures only (the line's code and designation on one row, its figures on the next). The rows
    // of words alone right above them are all the line's (its detail rows under its designation): the header is the
    // first row above them wider than they are.
    if (!((dessus.size() == 1 && EstTexte(dessus.front())) ||
          (figuresSeules && !dessus.isEmpty() && std::all_of(dessus.cbegin(), dessus.cend(), EstTexte))))
        return entete;
    const int depart = --entete;
    qsizetype largeur = AFeuille.CellulesDeLaLigne(depart).size();
    for (int r = depart - 1; r >= 1 && r >= depart - 6; --r) {
        const QList<TkCellule> rangee = AFeuille.CellulesDeLaLigne(r);
        if (rangee.isEmpty() || !std::all_of(rangee.cbegin(), rangee.cend(), EstTexte)) break;
        if (rangee.size() > largeur) {
            largeur = rangee.size();
            entete = r;
        }
    }
    return entete;
}
}  // namespace

QString NomDuRoleDeColonne(int ARole) {
    switch (ARole) {
        case 0: return Traduire(QStringLiteral("Désignation"));
        case 1: return Traduire(QStringLiteral("Quantité"));
        case 2: return Traduire(QStringLiteral("Unité"));
        case 3: return Traduire(QStringLiteral("Prix unitaire"));
        case 4: return Traduire(QStringLiteral("Montant"));
        case 5: return Traduire(QStringLiteral("TVA"));
        default: return QString();
    }
}

int RoleDeColonneDeCle(const QString& ACle) {
    const auto it = std::find(std::begin(kClesDesRoles), std::end(kClesDesRoles), QStringView(ACle));
    return it == std::end(kClesDesRoles) ? -1 : int(it - std::begin(kClesDesRoles));
}

QString NomDuChampDoc(TkChampDoc AChamp) {
    switch (AChamp) {
        case TkChampDoc::cdNumero: return Traduire(QStringLiteral("Numéro"));
        case TkChampDoc::cdDate: return Traduire(QStringLiteral("Date"));
        case TkChampDoc::cdEcheance: return Traduire(QStringLiteral("Échéance"));
        case TkChampDoc::cdClient: return Traduire(QStringLiteral("Client"));
        case TkChampDoc::cdObjet: return Traduire(QStringLiteral("Objet"));
        case TkChampDoc::cdTotalHt: return Traduire(QStringLiteral("Total HT"));
        case TkChampDoc::cdTotalTva: return Traduire(QStringLiteral("TVA"));
        case TkChampDoc::cdTotalTtc: return Traduire(QStringLiteral("Total TTC"));
        case TkChampDoc::cdDejaPaye: return Traduire(QStringLiteral("Acompte déduit"));
    }
    return QString();
}

TkDesignation DesignerChamp(const TkFeuille& AFeuille, TkChampDoc AChamp, int ALigne, int AColonne, TkLecture& ALecture) {
    TkDesignation r;
    if (!LireChampDeLaCellule(AFeuille, AChamp, ALigne, AColonne, ALecture)) {
        r.Erreur = true;
        r.Message = FormatTraduit(QStringLiteral("La case %s ne porte pas ce qu'il faut pour : %s. Cliquez une autre case, ou Échap."),
                                  {RefA1(ALigne, AColonne), NomDuChampDoc(AChamp)});
        return r;
    }
    ALecture.ChampsDesignes |= quint16(1u << unsigned(AChamp));
    // A total the user gives back is no longer set aside.
    ALecture.ChampsEcartes &= quint16(~(1u << unsigned(AChamp)));
    VerifierLecture(ALecture);
    r.Retenue = true;
    r.Message = FormatTraduit(QStringLiteral("%s : la case %s est retenue."), {NomDuChampDoc(AChamp), RefA1(ALigne, AColonne)});
    return r;
}

TkDesignation DesignerColonne(const TkFeuille& AFeuille, int ARole, int ALigne, int AColonne, TkLecture& ALecture) {
    TkDesignation r;
    TkColonnesLignes cols = ALecture.Colonnes;
    if (ColonneDuRole(cols, ARole) == nullptr) return r;
    int avant = -1;
    for (int role = 0; role < kRolesDeColonne; ++role)
        if (*ColonneDuRole(cols, role) == AColonne) {
            avant = role;
            break;
        }
    const TkLecture copie = ALecture;
    // The first line's designation clicked where the page's layout set it, under a heading of figures (a long text that
    // runs over the quantity's): the designation keeps its column, the figures theirs.
    const TkCellule clic = AFeuille.Cellule(ALigne, AColonne);
    const bool debordante = ARole == 0 && cols.Designation != 0 && (avant == 1 || avant == 3 || avant == 4) && EstTexte(clic) &&
                            ContientUneLettre(clic.Texte);
    if (!debordante) {
        for (int role = 0; role < kRolesDeColonne; ++role)
            if (int* c = ColonneDuRole(cols, role); *c == AColonne) *c = 0;
        *ColonneDuRole(cols, ARole) = AColonne;
    }
    // The roles the user left, the quantity's and the price's (with a discount or a price's base), are those the lines'
    // arithmetic gives with the columns designated, when it gives them.
    const auto completer = [&](TkColonnesLignes& c) {
        if (c.Montant == 0 || (c.Quantite != 0 && c.PrixUnitaire != 0)) return;
        TkColonnesLignes k = c;
        AffinerColonnes(AFeuille, k);
        if (k.Montant != c.Montant || k.Quantite == 0 || k.PrixUnitaire == 0 || (c.Quantite != 0 && k.Quantite != c.Quantite) ||
            (c.PrixUnitaire != 0 && k.PrixUnitaire != c.PrixUnitaire) || k.Quantite == c.Designation || k.PrixUnitaire == c.Designation)
            return;
        c.Quantite = k.Quantite;
        c.PrixUnitaire = k.PrixUnitaire;
        c.Remise = k.Remise;
        c.BasePrix = k.BasePrix;
    };
    // The cell clicked stands on the first line of the invoice: the header it belongs to is a row above it, never its
    // own row.
    const auto lireSous = [&](int AEnTete) {
        TkColonnesLignes c = cols;
        if (c.LigneEnTete != AEnTete) c.LigneEnTete = c.PremiereLigneEnTete = AEnTete;
        completer(c);
        LireLignesDuTableau(AFeuille, c, ALecture);
        EcarterLesRangeesDeTva(AFeuille, ALecture);
        DonnerLesFiguresDesPhrases(ALecture);
        DonnerLesDesignationsDuDessus(AFeuille, ALecture);
        // The row clicked is a line's: its figures' row, or the row of its designation printed over them.
        const auto premiere = std::find_if(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(), [&](const TkLigneLue& l) { return l.Ligne >= ALigne; });
        return premiere != ALecture.Lignes.cend() && premiere->Ligne - ALigne <= 3;
    };
    // A header found higher is kept when the row clicked reads as a line under it.
    const bool sousLEnTeteTrouve = cols.LigneEnTete != 0 && cols.LigneEnTete < ALigne;
    if (!sousLEnTeteTrouve || !lireSous(cols.LigneEnTete)) {
        const TkLecture sousLEnTete = ALecture;
        // A row clicked that reads under neither (a total, a title) leaves the lines of the header found.
        if (!lireSous(EnTeteAuDessus(AFeuille, ALigne, AColonne)) && sousLEnTeteTrouve && !sousLEnTete.Lignes.isEmpty())
            ALecture = sousLEnTete;
    }
    const QString lettres = ColonneEnLettres(AColonne);
    const bool memeRole = avant < 0 || avant == ARole;
    if (!copie.Lignes.isEmpty() && ALecture.Lignes.isEmpty()) {
        ALecture = copie;
        r.Erreur = true;
        r.Message = memeRole ? FormatTraduit(QStringLiteral("Avec la colonne %s pour : %s, aucune ligne ne se lirait plus : rien n'est "
                                                            "changé. Choisissez le rôle dans la liste, puis cliquez une case de la bonne "
                                                            "colonne."),
                                             {lettres, NomDuRoleDeColonne(ARole)})
                             : FormatTraduit(QStringLiteral("La colonne %s porte déjà : %s. La prendre pour : %s ne laisserait aucune "
                                                            "ligne : rien n'est changé. Choisissez le rôle dans la liste, puis cliquez "
                                                            "une case de la bonne colonne."),
                                             {lettres, NomDuRoleDeColonne(avant), NomDuRoleDeColonne(ARole)});
        return r;
    }
    // The user's columns are no longer the arithmetic's choice.
    if (ARole == 1 || ARole == 3) ALecture.Doutes.removeAll(RemarqueDesColonnesParLeCalcul());
    ALecture.Signature = SignatureDeLaLecture(AFeuille, ALecture);
    DonnerLesTauxParLesSommes(AFeuille, ALecture);
    OterLaTvaDesPrix(AFeuille, ALecture);
    VerifierLecture(ALecture);
    r.Retenue = true;
    r.Message = debordante ? FormatTraduit(QStringLiteral("La désignation de la première ligne est lue en %s : la colonne %s reste : %s."),
                                           {RefA1(ALigne, AColonne), lettres, NomDuRoleDeColonne(avant)})
                : memeRole ? FormatTraduit(QStringLiteral("La colonne %s est désormais : %s."), {lettres, NomDuRoleDeColonne(ARole)})
                         : FormatTraduit(QStringLiteral("La colonne %s est désormais : %s (elle était : %s)."),
                                         {lettres, NomDuRoleDeColonne(ARole), NomDuRoleDeColonne(avant)});
    // Still no line with the amounts' column known: why, in the document's rows, and the other way to the invoice.
    if (ALecture.Lignes.isEmpty() && ALecture.Colonnes.Montant != 0) {
        r.Erreur = true;
        const QString pourquoi = ALecture.RangeesSansLigne.isEmpty() ? Traduire(QStringLiteral("aucune rangée n'y porte de montant"))
                                                                     : ALecture.RangeesSansLigne.mid(0, 3).join(QStringLiteral(" ; "));
        r.Message += u' ' + FormatTraduit(QStringLiteral("Aucune ligne ne se lit encore sous l'en-tête de la rangée %d : %s. Désignez "
                                                         "une autre colonne, ou saisissez la facture avec « Nouvelle facture »."),
                                          {ALecture.Colonnes.LigneEnTete, pourquoi});
    }
    return r;
}
