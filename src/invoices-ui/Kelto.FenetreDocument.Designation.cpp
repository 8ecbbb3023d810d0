// The document window's designation: another sheet chosen, a field or a
// line column designated by a click on the document's cell, the reading
// restored as it was found, and the client taken from the company directory.
#include <QRegularExpression>
#include <algorithm>

#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.FenetreDocument.h"
#include "Orv.Data.Annuaire.h"
#include "Orv.Langue.h"

// ---- Designation ----

void TkFenetreDocument::SurFeuille() {
    if (FCsv || FFe || FFeuilles->Index() < 0) return;
    ArreterDesignation();
    FLecture = DevinerFeuille(*FDoc, FFeuilles->Index());
    FDepart = FLecture;
    FModifiee = false;
    FColonneDesignee = 0;
    FVue->Montrer(FeuilleCourante());
    ChercherClient();
    AfficherLecture();
    Signaler(FormatTraduit(QStringLiteral("La feuille « %s » est lue."), {FeuilleCourante()->Nom}), false);
}

void TkFenetreDocument::SurDesigner(TkChampDoc AChamp) {
    FDesigne = static_cast<int>(AChamp);
    FVue->SetDesigner(true);
    Signaler(FormatTraduit(QStringLiteral("Cliquez dans le document la case : %s. (Échap pour renoncer)"), {NomDuChamp(AChamp)}),
             false);
    if (FVue->isVisible()) FVue->setFocus();
}

void TkFenetreDocument::SurDesignerColonne() {
    const int role = FRole->Index();
    if (role < 0) return;
    FDesigne = 100 + role;
    FVue->SetDesigner(true);
    const TkColonnesLignes& c = FLecture.Colonnes;
    const int colonnes[6] = {c.Designation, c.Quantite, c.Unite, c.PrixUnitaire, c.Montant, c.Tva};
    FColonneDesignee = role < 6 ? colonnes[role] : 0;
    MarquerLecture();
    Signaler(FormatTraduit(QStringLiteral("Cliquez dans le document une case de la colonne : %s, sur la première ligne de la "
                                          "facture. (Échap pour renoncer)"),
                           {NomDuRole(role)}),
             false);
    if (FVue->isVisible()) FVue->setFocus();
}

void TkFenetreDocument::ArreterDesignation() {
    FDesigne = -1;
    FVue->SetDesigner(false);
}

void TkFenetreDocument::SurCellule(int ALigne, int AColonne) {
    if (FDesigne == -1) return;
    const TkFeuille* f = FeuilleCourante();
    if (!f) return;
    if (FDesigne < 100) {
        const auto champ = static_cast<TkChampDoc>(FDesigne);
        if (!LireChampDeLaCellule(*f, champ, ALigne, AColonne, FLecture)) {
            Signaler(FormatTraduit(QStringLiteral("La case %s ne porte pas ce qu'il faut pour : %s. Cliquez une autre case, ou "
                                                  "Échap."),
                                   {RefA1(ALigne, AColonne), NomDuChamp(champ)}),
                     true);
            return;
        }
        VerifierLecture(FLecture);
        if (champ == TkChampDoc::cdClient) ChercherClient();
        Signaler(FormatTraduit(QStringLiteral("%s : la case %s est retenue."), {NomDuChamp(champ), RefA1(ALigne, AColonne)}),
                 false);
        ArreterDesignation();
        FModifiee = true;
        FRetenir->SetCoche(true);
        AfficherLecture();
        return;
    }

    const int role = FDesigne - 100;
    TkColonnesLignes cols = FLecture.Colonnes;
    int* roles[6] = {&cols.Designation, &cols.Quantite, &cols.Unite, &cols.PrixUnitaire, &cols.Montant, &cols.Tva};
    int avant = -1;
    for (int r = 0; r < 6; ++r)
        if (*roles[r] == AColonne) {
            avant = r;
            break;
        }
    const TkLecture copie = FLecture;
    // The designation's controls stay where the user sees them, whatever the cards above them become (a
    // notice of fewer remarks): the next role is chosen and designated from there.
    const int ecran = FDesignerColonne->y() - FDefil->Position();
    const auto garderPosition = [this, ecran] { FDefil->SetPosition(FDesignerColonne->y() - ecran); };
    for (int* r : roles)
        if (*r == AColonne) *r = 0;
    *roles[role] = AColonne;
    // The cell clicked stands on the first line of the invoice: the header it belongs to is the row above it, never
    // its own row. A header found higher is kept when the row clicked reads as a line under it.
    // The roles the user left, the quantity's and the price's (with a discount or a price's base), are those the lines'
    // arithmetic gives with the columns designated, when it gives them.
    const auto completer = [&](TkColonnesLignes& c) {
        if (c.Montant == 0 || (c.Quantite != 0 && c.PrixUnitaire != 0)) return;
        TkColonnesLignes k = c;
        AffinerColonnes(*f, k);
        if (k.Montant != c.Montant || k.Quantite == 0 || k.PrixUnitaire == 0 || (c.Quantite != 0 && k.Quantite != c.Quantite) ||
            (c.PrixUnitaire != 0 && k.PrixUnitaire != c.PrixUnitaire) || k.Quantite == c.Designation || k.PrixUnitaire == c.Designation)
            return;
        c.Quantite = k.Quantite;
        c.PrixUnitaire = k.PrixUnitaire;
        c.Remise = k.Remise;
        c.BasePrix = k.BasePrix;
    };
    const auto lireSous = [&](int AEnTete) {
        TkColonnesLignes c = cols;
        if (c.LigneEnTete != AEnTete) c.LigneEnTete = c.PremiereLigneEnTete = AEnTete;
        completer(c);
        LireLignesDuTableau(*f, c, FLecture);
        EcarterLesRangeesDeTva(*f, FLecture);
        return std::any_of(FLecture.Lignes.cbegin(), FLecture.Lignes.cend(), [&](const TkLigneLue& l) { return l.Ligne == ALigne; });
    };
    const bool sousLEnTeteTrouve = cols.LigneEnTete != 0 && cols.LigneEnTete < ALigne;
    if (!sousLEnTeteTrouve || !lireSous(cols.LigneEnTete)) {
        const TkLecture sousLEnTete = FLecture;
        int entete = std::max(1, ALigne - 1);
        // A lone text right above the figures clicked is their line's designation, printed on its own row: the
        // header is above it.
        // So are the texts alone above a row of figures only (the line's code and designation on one row, its figures on
        // the next).
        const auto texte = [](const TkCellule& c) { return !c.EstNombre && !c.EstDate; };
        const auto code = [](const TkCellule& c) { return !c.Texte.trimmed().contains(u' ') && c.Texte.contains(QRegularExpression(QStringLiteral("[0-9]"))); };
        // The rows of words alone right above them are all the line's (its detail rows under its designation): the header
        // is the first row above them wider than they are.
        if (f->Cellule(ALigne, AColonne).EstNombre && entete > 1 && entete < ALigne) {
            const QList<TkCellule> dessus = f->CellulesDeLaLigne(entete), ici = f->CellulesDeLaLigne(ALigne);
            const bool figuresSeules = std::all_of(ici.cbegin(), ici.cend(), [&](const TkCellule& c) { return !texte(c) || code(c); });
            if ((dessus.size() == 1 && texte(dessus.front())) ||
                (figuresSeules && !dessus.isEmpty() && std::all_of(dessus.cbegin(), dessus.cend(), texte))) {
                const int depart = --entete;
                qsizetype largeur = f->CellulesDeLaLigne(depart).size();
                for (int r = depart - 1; r >= 1 && r >= depart - 6; --r) {
                    const QList<TkCellule> rangee = f->CellulesDeLaLigne(r);
                    if (rangee.isEmpty() || !std::all_of(rangee.cbegin(), rangee.cend(), texte)) break;
                    if (rangee.size() > largeur) {
                        largeur = rangee.size();
                        entete = r;
                    }
                }
            }
        }
        // A row clicked that reads under neither (a total, a title) leaves the lines of the header found.
        if (!lireSous(entete) && sousLEnTeteTrouve && !sousLEnTete.Lignes.isEmpty()) FLecture = sousLEnTete;
    }
    ArreterDesignation();
    const QString lettres = ColonneEnLettres(AColonne);
    const bool memeRole = avant < 0 || avant == role;
    if (!copie.Lignes.isEmpty() && FLecture.Lignes.isEmpty()) {
        FLecture = copie;
        AfficherLecture();
        garderPosition();
        if (memeRole)
            Signaler(FormatTraduit(QStringLiteral("Avec la colonne %s pour : %s, aucune ligne ne se lirait plus : rien n'est "
                                                  "changé. Choisissez le rôle dans la liste, puis cliquez une case de la bonne "
                                                  "colonne."),
                                   {lettres, NomDuRole(role)}),
                     true);
        else
            Signaler(FormatTraduit(QStringLiteral("La colonne %s porte déjà : %s. La prendre pour : %s ne laisserait aucune "
                                                  "ligne : rien n'est changé. Choisissez le rôle dans la liste, puis cliquez "
                                                  "une case de la bonne colonne."),
                                   {lettres, NomDuRole(avant), NomDuRole(role)}),
                     true);
        return;
    }
    FLecture.Signature = SignatureDeLaFeuille(*f, FLecture.Colonnes);
    DonnerLesTauxParLesSommes(*f, FLecture);
    OterLaTvaDesPrix(*f, FLecture);
    VerifierLecture(FLecture);
    FModifiee = true;
    FRetenir->SetCoche(true);
    FColonneDesignee = AColonne;
    AfficherLecture();
    garderPosition();
    if (memeRole)
        Signaler(FormatTraduit(QStringLiteral("La colonne %s est désormais : %s."), {lettres, NomDuRole(role)}), false);
    else
        Signaler(FormatTraduit(QStringLiteral("La colonne %s est désormais : %s (elle était : %s)."),
                               {lettres, NomDuRole(role), NomDuRole(avant)}),
                 false);
}

void TkFenetreDocument::SurRevenir() {
    ArreterDesignation();
    FLecture = FDepart;
    FModifiee = false;
    FColonneDesignee = 0;
    ChercherClient();
    AfficherLecture();
    Signaler(Traduire(QStringLiteral("La lecture du départ est revenue.")), false);
}

void TkFenetreDocument::SurAnnuaire() {
    TkEtablissementAnnuaire e;
    if (!ChoisirEtablissement(FClientPropose.Nom, FClientPropose.CodePostal, FClientPropose.Siren, e)) return;
    const qint64 id =
        FB.Valeur(QStringLiteral("SELECT ID FROM CLIENTS WHERE SIREN = ? ORDER BY ID LIMIT 1"), {e.Siren}).Entier();
    if (id > 0) {
        FClientConnu = id;
        FNomClientConnu = LireClient(FB, id).Nom;
        AfficherLecture();
        Signaler(FormatTraduit(QStringLiteral("%s est déjà dans vos clients : la facture sera à son nom."), {FNomClientConnu}),
                 false);
        return;
    }
    TkClient& c = FClientPropose;
    c.Genre = GenreDeNature(e.NatureJuridique) == QLatin1String("ADMINISTRATION") ? QStringLiteral("PUBLIC")
                                                                                     : QStringLiteral("ENTREPRISE");
    c.Nom = e.RaisonSociale;
    c.Siren = e.Siren;
    c.Siret = e.Siret;
    c.TvaIntra = !e.Tva.trimmed().isEmpty() ? EpurerCode(e.Tva) : TvaIntraDe(e.Siren);
    if (!e.Adresse.trimmed().isEmpty()) {
        c.Adresse1 = e.Adresse.trimmed();
        c.Adresse2.clear();
    }
    if (!e.CodePostal.trimmed().isEmpty()) c.CodePostal = e.CodePostal;
    if (!e.Ville.trimmed().isEmpty()) c.Ville = e.Ville;
    c.Pays = e.Pays.size() == 2 ? e.Pays.toUpper() : QStringLiteral("FR");
    FErreursClient = VerifierClient(c, PlateformeEnBacASable(FB));
    FCreerClient->SetCoche(true);
    AfficherLecture();
    if (!FErreursClient.isEmpty())
        Signaler(FErreursClient.join(u' '), true);
    else
        Signaler(FormatTraduit(QStringLiteral("%s, trouvé dans l'annuaire : le client sera créé avec le brouillon."), {c.Nom}),
                 false);
}
