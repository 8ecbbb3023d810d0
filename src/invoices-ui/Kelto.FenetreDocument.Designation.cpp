// The document window's designation: another sheet chosen, a field or a
// line column designated by a click on the document's cell, the reading
// restored as it was found, and the client taken from the company directory.
#include <algorithm>

#include "Kelto.Designation.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.FenetreDocument.h"
#include "Orv.Data.Annuaire.h"
#include "Orv.Langue.h"

// ---- Designation ----

void TkFenetreDocument::SurFeuille() {
    // Delimited text and e-invoice files have no sheet to choose, and a negative index means that
    // nothing is selected in the list.
    if (FCsv || FFe || FFeuilles->Index() < 0) return;
    ArreterDesignation();
    FLecture = DevinerFeuille(*FDoc, FFeuilles->Index());
    // The fresh reading is also the new point of return: SurRevenir goes back to this sheet's
    // reading, not to that of the sheet shown before.
    FDepart = FLecture;
    FModifiee = false;
    FColonneDesignee = 0;
    FVue->Montrer(FeuilleCourante());
    // The client is looked up before the display, because AfficherClient only shows what
    // ChercherClient has stored.
    ChercherClient();
    AfficherLecture();
    Signaler(FormatTraduit(QStringLiteral("La feuille « %s » est lue."), {FeuilleCourante()->Nom}), false);
}

void TkFenetreDocument::SurDesigner(TkChampDoc AChamp) {
    // FDesigne holds the pending designation: -1 for none, a field's number below 100, or 100 plus
    // a role for a column. Field numbers must therefore stay under 100.
    FDesigne = static_cast<int>(AChamp);
    FVue->SetDesigner(true);
    Signaler(FormatTraduit(QStringLiteral("Cliquez dans le document la case : %s. (Échap pour renoncer)"), {NomDuChamp(AChamp)}),
             false);
    if (FVue->isVisible()) FVue->setFocus();
}

void TkFenetreDocument::SurDesignerColonne() {
    const int role = FRole->Index();
    if (role < 0) return;
    // Role 3, the unit price, is kept as 103, and SurCellule subtracts 100 to find it again.
    FDesigne = 100 + role;
    FVue->SetDesigner(true);
    const TkColonnesLignes& c = FLecture.Colonnes;
    const int colonnes[6] = {c.Designation, c.Quantite, c.Unite, c.PrixUnitaire, c.Montant, c.Tva};
    // The column already read for this role is marked while the user chooses. A role past the six
    // of the table has no column to show, and 0 marks none.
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
        const TkDesignation d = DesignerChamp(*f, champ, ALigne, AColonne, FLecture);
        Signaler(d.Message, d.Erreur);
        // A refused click leaves the designation pending, so the user reads the message and can
        // click another cell at once.
        if (!d.Retenue) return;
        if (champ == TkChampDoc::cdClient) ChercherClient();
        ArreterDesignation();
        FModifiee = true;
        // The box is ticked before AfficherLecture, which unticks it when RaisonDeNePasRetenir
        // gives a reason.
        FRetenir->SetCoche(true);
        AfficherLecture();
        return;
    }
    // The designation's controls stay where the user sees them, whatever the cards above them become (a
    // notice of fewer remarks): the next role is chosen and designated from there.
    const int ecran = FDesignerColonne->y() - FDefil->Position();
    const TkDesignation d = DesignerColonne(*f, FDesigne - 100, ALigne, AColonne, FLecture);
    // Unlike a field, a column's designation ends after one click, whether it was retained or
    // refused.
    ArreterDesignation();
    if (d.Retenue) {
        FModifiee = true;
        FRetenir->SetCoche(true);
        FColonneDesignee = AColonne;
    }
    AfficherLecture();
    // AfficherLecture has laid the cards out again, so y() is already the new one. A button at 900
    // under a scroll of 600 stood at 300; moved to 860, it gets a scroll of 560 and stays at 300.
    FDefil->SetPosition(FDesignerColonne->y() - ecran);
    Signaler(d.Message, d.Erreur);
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
    // When several clients share the SIREN, the one with the lowest ID is taken.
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
    // The proposal is changed in place, so a postal code, town or address that the directory
    // leaves blank keeps the value read in the document.
    TkClient& c = FClientPropose;
    c.Genre = GenreDeNature(e.NatureJuridique) == QLatin1String("ADMINISTRATION") ? QStringLiteral("PUBLIC")
                                                                                     : QStringLiteral("ENTREPRISE");
    c.Nom = e.RaisonSociale;
    c.Siren = e.Siren;
    c.Siret = e.Siret;
    c.TvaIntra = !e.Tva.trimmed().isEmpty() ? EpurerCode(e.Tva) : TvaIntraDe(e.Siren);
    if (!e.Adresse.trimmed().isEmpty()) {
        c.Adresse1 = e.Adresse.trimmed();
        // The second line belonged to the address read in the document and must not follow the
        // directory's address.
        c.Adresse2.clear();
    }
    if (!e.CodePostal.trimmed().isEmpty()) c.CodePostal = e.CodePostal;
    if (!e.Ville.trimmed().isEmpty()) c.Ville = e.Ville;
    // Only a two-letter code is kept, in capitals: "be" gives "BE", while an empty or longer text
    // gives "FR".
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
