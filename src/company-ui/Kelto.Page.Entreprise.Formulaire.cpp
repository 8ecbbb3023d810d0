// The company page's form: the company loaded into it and read back, the
// rows of the invoices' mentions, the read-only state of a refused base, the
// fill from the national directory and the backup folder's choice.
#include "Kelto.Page.Entreprise.h"

#include <QDir>
#include <QFileInfo>

#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.Page.Entreprise.Interne.h"
#include "Kelto.Session.h"
#include "Orv.Data.Annuaire.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- loading

void TkPageEntreprise::Charger() {
    FBaseVue = GenerationEntreprise();
    FMessage.clear();
    FMessageErreur = false;
    FEnt = TkEntreprise();
    // These defaults are what the form shows when no base is open. With an open base,
    // LireEntreprise replaces the whole of FEnt, defaults included.
    FEnt.Pays = QStringLiteral("FR");
    FEnt.DelaiPaiement = 30;
    QList<TkMention> mentions;
    if (TkBase* base = BaseOuverte()) {
        try {
            FEnt = LireEntreprise(*base);
            mentions = LireMentions(*base);
        } catch (const std::exception& e) {
            Signaler(MessageDe(e), true);
        }
    }
    FLogoRefuse.clear();
    FPresRefus.clear();
    AfficherLogo();
    AfficherPresentation();
    // Filling the fields is not a change by the user: while this flag is true, SurChangement and
    // SurChangementPlateforme return at once, so neither the modified flags nor the message move.
    FRemplissage = true;
    RemplirFormulaire();
    CreerLignesMentions(mentions);
    FRemplissage = false;
    FModifie = false;
    ChargerPlateforme();
    FEnregistree = false;
    CalculerProblemes();
    FChargee = true;
    // Comes after CreerLignesMentions because it walks the children of the surfaces, and the new
    // mention rows must be among them to get their state.
    AppliquerLectureSeule();
    MettreAJourAvis();
    Disposer();
    update();
}

void TkPageEntreprise::RemplirFormulaire() {
    const TkEntreprise& e = FEnt;
    FRaison->SetTexte(e.RaisonSociale);
    FNomCommercial->SetTexte(e.NomCommercial);
    FForme->SetTexte(e.FormeJuridique);
    FCapital->SetTexte(e.Capital);
    FRcs->SetTexte(e.Rcs);
    FSiren->SetTexte(e.Siren);
    FSiret->SetTexte(e.Siret);
    FTva->SetTexte(e.TvaIntra);
    FAdresse1->SetTexte(e.Adresse1);
    FAdresse2->SetTexte(e.Adresse2);
    FCp->SetTexte(e.CodePostal);
    FVille->SetTexte(e.Ville);
    FPays->SetTexte(e.Pays);
    FTelephone->SetTexte(e.Telephone);
    FCourriel->SetTexte(e.Courriel);
    FAdresseFe->SetTexte(e.AdresseFe);
    FIban->SetTexte(e.Iban);
    FBic->SetTexte(e.Bic);
    FDelai->SetTexte(QString::number(e.DelaiPaiement));
    FConditions->SetTexte(e.ConditionsPaiement);
    FRegime->SetCode(e.RegimeTva);
    FCategorie->SetCode(e.Categorie);
    FDebits->SetCoche(e.OptionDebits);
    // This field comes from DossierCopies() and not from FEnt, so refilling the form puts the
    // saved folder back over one just picked. SurAnnuaire restores the picked one for that reason.
    FCopies->SetTexte(DossierCopies());
}

void TkPageEntreprise::LireFormulaire() {
    // FEnt is updated in place, not rebuilt: what no field shows, such as VersionLigne, survives
    // the reading.
    TkEntreprise& e = FEnt;
    e.RaisonSociale = FRaison->Texte().trimmed();
    e.NomCommercial = FNomCommercial->Texte().trimmed();
    e.FormeJuridique = FForme->Texte().trimmed();
    e.Capital = FCapital->Texte().trimmed();
    e.Rcs = FRcs->Texte().trimmed();
    e.Siren = ChiffresDe(FSiren->Texte());
    e.Siret = ChiffresDe(FSiret->Texte());
    e.TvaIntra = EpurerCode(FTva->Texte());
    e.Adresse1 = FAdresse1->Texte().trimmed();
    e.Adresse2 = FAdresse2->Texte().trimmed();
    e.CodePostal = FCp->Texte().trimmed();
    e.Ville = FVille->Texte().trimmed();
    // Upper case is applied here, so " fr " is stored as "FR". The length is checked later, by
    // VerifierFormulaire.
    e.Pays = FPays->Texte().trimmed().toUpper();
    e.Telephone = FTelephone->Texte().trimmed();
    e.Courriel = FCourriel->Texte().trimmed();
    e.RegimeTva = FRegime->Code();
    e.Categorie = FCategorie->Code();
    e.OptionDebits = FDebits->Coche();
    e.AdresseFe = FAdresseFe->Texte().trimmed();
    e.Iban = EpurerCode(FIban->Texte());
    e.Bic = EpurerCode(FBic->Texte());
    bool entier = false;
    const int delai = FDelai->Texte().trimmed().toInt(&entier);
    // " 45 " gives 45, while "45 jours" is not an integer and gives 30, so FEnt holds a usable
    // number even before the form is checked.
    e.DelaiPaiement = entier ? delai : 30;
    e.ConditionsPaiement = FConditions->Texte().trimmed();
}

void TkPageEntreprise::CreerLignesMentions(const QList<TkMention>& AMentions) {
    // The widgets are children of a surface that outlives the rows. Clearing the list alone would
    // leave the old ones on screen, so they are deleted first.
    for (const TkLigneMention& l : FMentions) {
        delete l.Active;
        delete l.Texte;
    }
    FMentions.clear();
    // The flag is put back to its earlier value, not to false, so that a caller in the middle of
    // its own filling, as Charger is, stays in it.
    const bool remplissage = FRemplissage;
    FRemplissage = true;
    TkSurface* ancienne = FSurface;
    // The fifth scroll area's surface becomes the current one while the rows are built; the former
    // one is restored after the loop.
    FSurface = FDefils[4]->Surface();
    for (const TkMention& m : AMentions) {
        TkLigneMention l;
        // The mention as read stays with its row: SurEnregistrer compares the fields with it to
        // find what changed.
        l.Origine = m;
        l.Active = new TkCase(FSurface);
        l.Active->SetSurCarte(true);
        l.Active->SetTexte(Traduire(m.Objet));
        l.Active->SetCoche(m.Active);
        l.Active->OnChangement = [this](QWidget*) { SurChangement(); };
        // Qt keeps a child hidden when it is added to a parent already on screen, hence the
        // explicit show() on both widgets.
        l.Active->show();
        l.Texte = AjouterChamp(nullptr, 500);
        l.Texte->SetTexte(m.Texte);
        l.Texte->show();
        FMentions << l;
    }
    FSurface = ancienne;
    FRemplissage = remplissage;
}

// ---------------------------------------------------------------- state

void TkPageEntreprise::SurChangement() {
    // Only the first change raises the message; the next ones return here until a load or a save
    // clears FModifie.
    if (FRemplissage || FModifie) return;
    FModifie = true;
    Signaler(Traduire(QStringLiteral("Des changements à enregistrer.")), false);
}

void TkPageEntreprise::AppliquerLectureSeule() {
    const bool refusee = !RefusBase().isEmpty();
    for (TkDefilement* d : FDefils)
        for (QObject* o : d->Surface()->children()) {
            if (auto* c = dynamic_cast<TkChamp*>(o)) c->SetLectureSeule(refusee);
            else if (auto* c = dynamic_cast<TkChoix*>(o)) c->SetLectureSeule(refusee);
            else if (auto* c = dynamic_cast<TkCase*>(o)) c->setEnabled(!refusee);
            else if (auto* c = dynamic_cast<TkBouton*>(o)) c->setEnabled(!refusee);
        }
    FEnregistrer->setVisible(refusee ? false : true);
    // Past this point the loop has enabled all the buttons. The display methods must therefore run
    // after it: AfficherPlateforme disables its four again when no base is open.
    if (refusee) return;
    // The buttons that need an open base, and the platform choice, follow it.
    AfficherLogo();
    AfficherPresentation();
    AfficherPlateforme();
}

// ---------------------------------------------------------------- directory fill

void TkPageEntreprise::SurAnnuaire() {
    QString numero = FSiren->Texte().trimmed();
    // The SIREN field is searched first. The SIRET replaces it only when it has 14 digits and the
    // SIREN does not have 9: with 8 digits in one and 14 in the other, the SIRET is used.
    if (ChiffresDe(FSiren->Texte()).size() != 9 && ChiffresDe(FSiret->Texte()).size() == 14) numero = FSiret->Texte().trimmed();
    TkEtablissementAnnuaire etab;
    if (!ChoisirEtablissement(FRaison->Texte(), FCp->Texte(), numero, etab)) return;
    // What was typed and not yet saved enters FEnt before the directory's data is laid over it;
    // otherwise RemplirFormulaire would overwrite it with older values.
    LireFormulaire();
    ReprendreEtablissement(FEnt, etab);
    // The backup folder is not the directory's: a folder picked and not yet saved stays.
    const QString copies = FCopies->Texte();
    FRemplissage = true;
    RemplirFormulaire();
    FCopies->SetTexte(copies);
    FRemplissage = false;
    // Set by hand, since SurChangement stayed silent during the fill.
    FModifie = true;
    if (etab.Actif)
        Signaler(FormatTraduit(QStringLiteral("Rempli par l'annuaire : %s. Vérifiez, puis enregistrez."), {etab.Resume()}), false);
    else
        Signaler(FormatTraduit(QStringLiteral("Rempli par l'annuaire, mais cet établissement y est fermé : %s. Vérifiez, puis "
                                              "enregistrez."),
                               {etab.Resume()}),
                 true);
}

// ---------------------------------------------------------------- backup folder

void TkPageEntreprise::SurChoisirCopies() {
    const QString actuel = FCopies->Texte().trimmed();
    // A folder that no longer exists is not offered as the starting point; an empty path is passed
    // instead.
    const QString depart = !actuel.isEmpty() && QFileInfo(actuel).isDir() ? actuel : QString();
    QString chemin = DemanderDossier(Traduire(QStringLiteral("Le dossier de la copie de sûreté")), depart);
    if (chemin.isEmpty()) return;
    chemin = QDir::cleanPath(chemin);
    while (chemin.size() > 1 && chemin.endsWith(QLatin1Char('/'))) chemin.chop(1);
    // Only the field changes here. The folder is passed to ChoisirDossierCopies later, by
    // SurEnregistrer.
    FCopies->SetTexte(chemin);
}
