// The invoices page's reactions to editing and its actions on the invoice in
// the editor: the change handlers, storing, deleting and leaving a draft, the
// local control and its verdict in the editor's notice, the confirmation of
// the total including VAT, the issue (and the issue of a new file after a
// rejection), the validation of a sale declared through e-reporting, and the
// backup copy taken after them.
#include <cstdlib>

#include "Hote.Exception.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Import.h"  // FormatPluriel
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Orv.Incidents.h"  // AjouterAuFil
#include "Orv.Langue.h"

namespace {
// Two newlines: text joined with it continues as a new paragraph, with an empty line between, in
// the confirmation dialogs.
const QString LigneVide = QStringLiteral("\n\n");
}  // namespace

// The two lists are parallel. The user picks a position in ATextes and SurEmettre takes the code
// at the same position in ACodes, so an entry added, removed or moved in one must change in the
// other. The first entry is also the one preselected and the one used when the position falls out
// of range.
void TkPageFactures::ListerFormats(QStringList& ATextes, QStringList& ACodes) {
    ATextes = {Traduire(QStringLiteral("Factur-X : un PDF à votre nom, avec ses données (conseillé)")),
               Traduire(QStringLiteral("CII : les données seules")),
               Traduire(QStringLiteral("UBL : les données seules, pour le réseau Peppol"))};
    ACodes = {QStringLiteral("FACTURX"), QStringLiteral("CII"), QStringLiteral("UBL")};
}

// ---------------------------------------------------------------- change handlers

void TkPageFactures::SurSerie() {
    // FRemplissage is raised while the page fills its own controls, as AjouterLigne does, so a
    // handler fired by that filling is not taken for an edit by the user.
    if (FRemplissage || FMode != TkModeFactures::mfSaisie || FFacture.EstValidee()) return;
    FModifie = true;
    // From now on SurSortieDate leaves the series alone: a choice made by hand wins over the one
    // drawn from the invoice date.
    FSerieChoisie = true;
    FFacture.IdSerie = FSerie->Code().toLongLong();
    RemplirEditeur();
    Disposer();
    SuivreLeBrouillon();
}

// The new category is applied before the totals are computed again, and the notice is followed
// last, because a control shown there is redone on the whole form as it then stands.
void TkPageFactures::SurCategorie() {
    if (FRemplissage || FMode != TkModeFactures::mfSaisie || FFacture.EstValidee()) return;
    FModifie = true;
    // A reason says why one category's lines bear no VAT: it is not carried
    // to another, where it would make lines exempt unseen.
    FMotif->SetTexte(QString());
    FCodeVatex->SetTexte(QString());
    AppliquerCategorie();
    RecalculerTotaux();
    Disposer();
    SuivreLeBrouillon();
}

// Leaving the date field does two things: it refreshes the due date, then moves the draft to the
// series of the date's year. The second part is skipped when the user chose a series, when no base
// is open or when the date does not read, and the series then stays as it was.
void TkPageFactures::SurSortieDate() {
    FDate->update();
    if (FMode != TkModeFactures::mfSaisie || FFacture.EstValidee()) return;
    AfficherEcheance();
    Disposer();
    TkBase* base = BaseOuverte();
    TkDate d;
    if (FSerieChoisie || !base || !LireDateSaisie(FDate->Texte().trimmed(), d)) return;
    // With the clock in 2025, dates in 2024, 2025 and 2026 can change the series; one in 2023 or
    // 2052 cannot.
    const int annee = d.VersQDate().year();
    // A date far from today is more likely a typing slip than a year's series.
    if (std::abs(annee - MaintenantLocal().date().year()) > 1) return;
    qint64 serie = 0;
    try {
        serie = SerieDeLAnnee(*base, annee);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    // The usual case, a date within the year of the current series: nothing to refill.
    if (serie == FFacture.IdSerie) return;
    FFacture.IdSerie = serie;
    // IdSerie is set before the list and the editor are refilled, so both are rebuilt with the new
    // series already in the invoice.
    RemplirSeries();
    RemplirEditeur();
    Disposer();
}

void TkPageFactures::SurSortieEcheance() {
    FEcheance->update();
    if (FMode != TkModeFactures::mfSaisie || FFacture.EstValidee()) return;
    AfficherEcheance();
    Disposer();
}

// ---------------------------------------------------------------- drafts

bool TkPageFactures::EnregistrerBrouillon() {
    // Reads the form into FFacture, then stores it. True means that the base holds what the form
    // shows; the issue, the validation and the exit from the editor go on only then. On false
    // FModifie is left as it was, so unsaved changes are still asked about on leaving.
    TkBase* base = BaseOuverte();
    if (FFacture.EstValidee() || !base) return false;
    QString erreur;
    // A field that does not read is not stored as empty.
    if (!LireFormulaire(erreur)) {
        Signaler(erreur, true);
        return false;
    }
    try {
        EnregistrerFacture(*base, FFacture);
    } catch (const Exception& e) {
        Signaler(FormatTraduit(QStringLiteral("Le brouillon n'est pas enregistré : %s"), {e.Message()}), true);
        Journaliser(QStringLiteral("Brouillon non enregistré : ") + e.Message());
        return false;
    }
    // Lowered only after the store has succeeded; an exception returns before this point.
    FModifie = false;
    SuivreLeBrouillon();
    MettreAJourActions();
    return true;
}

void TkPageFactures::SurEnregistrer() {
    // A form that does not read or a failed store has already been signalled by
    // EnregistrerBrouillon, so nothing is added here.
    if (!EnregistrerBrouillon()) return;
    Signaler(Traduire(QStringLiteral("Brouillon enregistré.")), false);
    Disposer();
}

void TkPageFactures::SurSupprimer() {
    TkBase* base = BaseOuverte();
    // An id of 0 is a draft the base has never stored: there is no row to delete.
    const qint64 id = FFacture.Id;
    if (!base || id == 0 || FFacture.EstValidee()) return;
    if (!Confirmer(Traduire(QStringLiteral("Supprimer ce brouillon ?")),
                   Traduire(QStringLiteral("Le brouillon et ses lignes disparaissent. Il n'a pas de numéro : la numérotation "
                                           "n'a pas de trou.")),
                   Traduire(QStringLiteral("Supprimer")), Traduire(QStringLiteral("Annuler")), true))
        return;
    try {
        SupprimerBrouillon(*base, id);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    Journaliser(Format(QStringLiteral("Brouillon %d supprimé"), {id}));
    // The deleted draft's changes have nowhere to go any more, so no later exit may offer to store
    // them.
    FModifie = false;
    MontrerRegistre();
    Signaler(Traduire(QStringLiteral("Brouillon supprimé.")), false);
}

// Tells the caller whether it may leave the editor. Nothing to save gives true at once, and a
// validated invoice is never asked about.
bool TkPageFactures::DemanderEnregistrer() {
    if (!FModifie || FFacture.EstValidee()) return true;
    // Only the button drops the changes: Escape or the close box stay in the editor.
    switch (ConfirmerOuRester(Traduire(QStringLiteral("Enregistrer le brouillon ?")),
                              Traduire(QStringLiteral("Ce brouillon a des changements qui ne sont pas enregistrés.")),
                              Traduire(QStringLiteral("Enregistrer")), Traduire(QStringLiteral("Ne pas enregistrer")), false)) {
        // Choosing to save does not guarantee the exit: when a field does not read or the base
        // refuses the draft, the result is false and the user stays in the editor with the error
        // shown.
        case TkReponse::rpOui: return EnregistrerBrouillon();
        // Nothing is stored and FModifie stays raised here; MontrerRegistre lowers it when the
        // register takes over.
        case TkReponse::rpNon: return true;
        case TkReponse::rpAucune: return false;
    }
    return false;
}

void TkPageFactures::SurRetour() {
    if (!DemanderEnregistrer()) return;
    // Taken before the register is shown, to select this invoice's row again once the list has
    // been refilled.
    const qint64 id = FFacture.Id;
    // The editor's message is dropped before MontrerRegistre, not after it, because filling the
    // register can signal a read failure of its own that must stay visible.
    FMessage.clear();
    FMessageErreur = false;
    MontrerRegistre();
    if (id != 0) FRegistre->ChoisirId(id);
}

// ---------------------------------------------------------------- control

void TkPageFactures::SurControler() {
    TkBase* base = BaseOuverte();
    if (FFacture.EstValidee() || !base) return;
    QString erreur;
    // The control judges what is typed, not what is stored: the form is read into FFacture first,
    // and the draft is not saved by this action.
    if (!LireFormulaire(erreur)) {
        Signaler(erreur, true);
        return;
    }
    TkPreparation p;
    try {
        // SurEmettre asks the same function before issuing, so this button and the issue go by the
        // same blocking points.
        p = PreparerEmission(*base, FFacture);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    AfficherControle(p);
    SignalerVerdict(p);
}

// Puts the verdict in one sentence on the message line. Only blocking points count: an invoice
// with three remarks and no blocking point is still announced as free to go, and the remarks are
// read in the notice.
void TkPageFactures::SignalerVerdict(const TkPreparation& APreparation) {
    const int n = static_cast<int>(APreparation.Bloquants.size());
    if (APreparation.PeutPartir())
        Signaler(Traduire(QStringLiteral("Contrôlée : rien ne bloque.")), false);
    else
        Signaler(FormatPluriel(QStringLiteral("Contrôlée : %d point bloque."), QStringLiteral("Contrôlée : %d points bloquent."), n,
                               {n}),
                 true);
    // Records that the message line carries a verdict, so that RafraichirControle renews it with
    // the notice and SuivreLeBrouillon clears it with an outdated one.
    FVerdictSignale = true;
}

// Redoes a control already on screen after a change to the draft. It does nothing when the notice
// is hidden or shows something other than a control.
void TkPageFactures::RafraichirControle() {
    TkBase* base = BaseOuverte();
    if (!FControleMontre || FAvis->isHidden() || FFacture.EstValidee() || !base) return;
    QString erreur;
    // A field that does not read leaves the verdict as it was given.
    if (!LireFormulaire(erreur)) return;
    TkPreparation p;
    try {
        p = PreparerEmission(*base, FFacture);
    } catch (const Exception& e) {
        // This runs while the user is editing, without being asked for, so a failure goes to the
        // journal and the previous verdict stays on screen.
        Journaliser(QStringLiteral("Contrôle non refait : ") + e.Message());
        return;
    }
    // DefinirControle and not AfficherControle: the latter scrolls to the top, which would pull
    // the form away from the field being edited at each change.
    DefinirControle(p);
    // The message line says the same verdict as the notice.
    if (FVerdictSignale) SignalerVerdict(p);
    Disposer();
}

// Keeps the notice in step with the draft, and is called at the end of the edit handlers. A
// control is computed again; the list left by a refused validation is simply withdrawn, since the
// change may have settled it. A notice that is neither stays.
void TkPageFactures::SuivreLeBrouillon() {
    if (FMode != TkModeFactures::mfSaisie || FFacture.EstValidee() || FAvis->isHidden()) return;
    if (FControleMontre) {
        RafraichirControle();
    } else if (FVerdictAncien) {
        FVerdictAncien = false;
        FAvis->hide();
        // The message line repeated the withdrawn notice, so it is emptied too.
        if (FVerdictSignale) Signaler(QString(), false);
        Disposer();
    }
}

// For a verdict the user asked for or ran into by issuing: the notice sits at the top of the form,
// so the view is scrolled back to it.
void TkPageFactures::AfficherControle(const TkPreparation& APreparation) {
    DefinirControle(APreparation);
    Disposer();
    FDefil->SetPosition(0);
}

// Fills the notice without moving the view. The three flags say what the notice holds now: a
// control, not a refused validation nor a reading notice. SuivreLeBrouillon relies on them to
// choose between redoing and hiding it.
void TkPageFactures::DefinirControle(const TkPreparation& APreparation) {
    FControleMontre = true;
    FVerdictAncien = false;
    FAvisLecture = false;
    FAvis->SetCarte(QString());
    if (APreparation.PeutPartir()) {
        if (APreparation.Remarques.isEmpty())
            FAvis->Definir(TkGenreAvis::avSucces, Traduire(QStringLiteral("Rien ne bloque : la facture peut partir")),
                           {Traduire(QStringLiteral("« Émettre… » lui donne son numéro et écrit son fichier, que vous "
                                                    "déposerez sur votre plateforme."))});
        else
            FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("Rien ne bloque, mais ceci est à regarder")),
                           APreparation.Remarques);
    } else {
        // Blocking points come first, and the remarks follow under their own heading, so that they
        // are not taken for reasons of the refusal.
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce qui empêche la facture de partir")),
                       APreparation.Bloquants, Traduire(QStringLiteral("À regarder")), APreparation.Remarques);
    }
    FAvis->show();
}

// ---------------------------------------------------------------- total

bool TkPageFactures::ConfirmerTtc(const QString& ATitre, const QString& AMessage, const QString& ASuite, const QString& AOui,
                                  const QStringList& AOptions, int& AChoix) {
    // Any earlier confirmation is dropped before the question is put, so every way out except the
    // matching amount leaves the invoice unconfirmed. The total is computed again for the
    // comparison to bear on the present lines.
    FFacture.TtcConfirmeDit = false;
    FFacture.TtcConfirme = TkMontant();
    FFacture.Recalculer();
    const QString texte =
        AMessage + LigneVide +
        Traduire(QStringLiteral("Pour confirmer, tapez son montant TTC. Au moindre écart, rien ne part. Le montant que vous "
                                "confirmez est noté au journal, avec la date et l'heure.")) +
        ASuite;
    QString tape;
    // Cancelling returns without a message or a journal entry; the two refusals below give both.
    if (!ChoisirOptionEtSaisir(ATitre, texte, AOptions, AChoix, Traduire(QStringLiteral("Montant TTC")), tape, AOui,
                               Traduire(QStringLiteral("Annuler")), true))
        return false;
    const QString refus = Traduire(QStringLiteral("Le montant TTC n'a pas été confirmé : rien n'est parti."));
    double valeur = 0;
    // Two steps can fail: reading the text as a number, then rounding it to a counted amount.
    // Either one ends in the same refusal, with nothing compared.
    bool lu = LireMontantSaisi(tape, valeur);
    TkMontant montant;
    if (lu) {
        // An amount beyond what the program counts does not read either.
        try {
            montant = ArrondirAuCentime(valeur);
        } catch (const Exception&) {
            lu = false;
        }
    }
    if (!lu) {
        Journaliser(Format(QStringLiteral("Facture %d : montant TTC non lu, rien n'est validé"), {FFacture.Id}));
        Avertir(Traduire(QStringLiteral("Rien n'est parti")),
                Traduire(QStringLiteral("Le montant tapé ne se lit pas : écrivez-le en chiffres, par exemple 1 250,00. Rien "
                                        "n'est validé, rien n'est parti.")));
        Signaler(refus, true);
        return false;
    }
    // Both are fixed-point amounts to the cent: equal means equal.
    if (montant == FFacture.TotalTtc) {
        // The confirmation travels inside FFacture, which the caller then hands to Emettre or
        // ValiderFacture. For a total of 1 250,00, typing 1250 confirms it, while 1249,99 is
        // refused.
        FFacture.TtcConfirme = montant;
        FFacture.TtcConfirmeDit = true;
        return true;
    }
    const QString motif = QStringLiteral("0.00");
    // Both amounts are written to the journal, so a refused attempt can be explained later.
    Journaliser(Format(QStringLiteral("Facture %d : montant tapé %s, total TTC %s, rien n'est validé"),
                       {FFacture.Id, FormaterMontant(montant, motif), FormaterMontant(FFacture.TotalTtc, motif)}));
    Avertir(Traduire(QStringLiteral("Les deux montants ne sont pas les mêmes")),
            FormatTraduit(QStringLiteral("Vous avez tapé %s ; la facture fait %s TTC. Rien n'est validé, rien n'est parti. "
                                         "Vérifiez les lignes de la facture (quantité, prix, TVA), ou le montant que vous tapez."),
                          {FormaterMontant(montant), FormaterMontant(FFacture.TotalTtc)}));
    Signaler(refus, true);
    return false;
}

// ---------------------------------------------------------------- issue and validation

namespace {
// The number the invoice carries, else the one its validation will take.
QString NumeroAnnonce(TkBase& ABase, const TkFactureSaisie& AFacture) {
    // The result is only announced in the confirmation dialog. A file issued again keeps the
    // number it has; a draft shows the next one of its series. Messages after the issue use
    // FFacture.Numero instead.
    const QString numero = AFacture.Numero.trimmed();
    if (!numero.isEmpty()) return numero;
    // A number that cannot be worked out does not stop the action here: the dialog shows an empty
    // one, and the issue or validation reports its own failure.
    try {
        return ProchainNumero(ABase, AFacture.IdSerie);
    } catch (const Exception&) {
        return QString();
    }
}
}  // namespace

// Returns true when the action may go on: no open gap between the lines and the document, totals
// that could not be computed, or a gap the user has just accepted. The callers must have read the
// form before.
bool TkPageFactures::ChoisirLesTotaux() {
    if (!FCalculImpossible.isEmpty() || !FFacture.EcartOuvert()) return true;
    const QString texte =
        FFacture.PhraseEcart() + LigneVide +
        FormatTraduit(QStringLiteral("Une facture porte les totaux que font ses lignes : %s HT et %s TTC. Gardez-les, ou gardez ceux "
                                     "du document et corrigez les lignes : rien n'est validé tant qu'elles ne les font pas."),
                      {FormaterMontant(FFacture.TotalHt), FormaterMontant(FFacture.TotalTtc)});
    const TkReponse r = ConfirmerOuRester(Traduire(QStringLiteral("Quels totaux garder ?")), texte,
                                          Traduire(QStringLiteral("Les totaux des lignes")),
                                          Traduire(QStringLiteral("Les totaux du document")), false);
    // Closing the question decides nothing: the action stops silently and the gap stays open.
    if (r == TkReponse::rpAucune) return false;
    if (r == TkReponse::rpNon) {
        Signaler(Traduire(QStringLiteral("Les totaux du document sont gardés : corrigez les lignes pour qu'elles les fassent. Rien "
                                         "n'est validé.")),
                 true);
        return false;
    }
    // The lines' totals, as if the user had ticked the box of the document's card.
    FEcartAccepte->SetCoche(true);
    // Set here as well as on the box: the callers have already read the form and go on with
    // FFacture as it is, while EnregistrerBrouillon reads the form again later.
    FFacture.EcartAccepte = true;
    FModifie = true;
    RecalculerTotaux();
    return true;
}

void TkPageFactures::SurEmettre() {
    AjouterAuFil(QStringLiteral("émission"));
    TkBase* base = BaseOuverte();
    if (!base || FMode != TkModeFactures::mfSaisie) return;
    // Two routes share this method. A draft is read, checked, stored and confirmed by its total;
    // an invoice already validated gets a new file under its number, so its content is neither
    // read from the form nor checked again.
    const bool reemission = FFacture.EstValidee();
    TkPreparation preparation;
    if (!reemission) {
        QString erreur;
        if (!LireFormulaire(erreur)) {
            Signaler(erreur, true);
            return;
        }
        // Asked before the preparation, so that the accepted totals are part of what is checked.
        if (!ChoisirLesTotaux()) return;
        try {
            preparation = PreparerEmission(*base, FFacture);
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
            return;
        }
        if (!preparation.PeutPartir()) {
            AfficherControle(preparation);
            Signaler(Traduire(QStringLiteral("La facture ne peut pas partir : voyez ce qui la bloque, en haut du formulaire.")), true);
            FVerdictSignale = true;
            return;
        }
        // Stored before the confirmation dialog. Cancelling there leaves a saved draft, still
        // without a number.
        if (!EnregistrerBrouillon()) return;
    }

    const QString numero = NumeroAnnonce(*base, FFacture);
    QString texte = reemission
                        ? FormatTraduit(QStringLiteral("La plateforme a rejeté le fichier de la facture %s : un nouveau fichier "
                                                       "part sous le même numéro."),
                                        {numero})
                        : FormatTraduit(QStringLiteral("Elle prend le numéro %s et entre au registre. La validation ne se défait "
                                                       "pas : une erreur se corrige par un avoir."),
                                        {numero});
    // The settings are read again just before use. The value taken from them decides the dialog's
    // wording and, after the issue, whether the file is sent, so the user gets what was announced.
    RelireReglages();
    const bool api = FReglages.EstApi();
    if (api)
        texte += QLatin1Char(' ') + FormatTraduit(QStringLiteral("Son fichier part ensuite chez %s, qui le remet à la plateforme "
                                                                 "de votre client."),
                                                  {FReglages.NomPlateforme()});
    texte += LigneVide + Traduire(QStringLiteral("Le fichier électronique est LA facture. N'envoyez pas en plus au client le Word "
                                                 "ou le PDF d'origine : deux factures porteraient le même numéro."));
    const int remarques = static_cast<int>(preparation.Remarques.size());
    if (!reemission && remarques > 0)
        texte += LigneVide + FormatPluriel(QStringLiteral("%d remarque est à regarder (« Contrôler » la montre)."),
                                           QStringLiteral("%d remarques sont à regarder (« Contrôler » les montre)."), remarques,
                                           {remarques});
    const QString suite = LigneVide + Traduire(QStringLiteral("Le format du fichier :"));
    const QString titre = api ? Traduire(QStringLiteral("Émettre et envoyer la facture ?")) : Traduire(QStringLiteral("Émettre la facture ?"));
    const QString oui = api ? Traduire(QStringLiteral("Émettre et envoyer")) : Traduire(QStringLiteral("Émettre"));
    QStringList textes, codes;
    ListerFormats(textes, codes);
    int choix = 0;
    // The total was confirmed when the invoice was validated, so a new file asks only for the
    // format. A first issue also needs the amount typed.
    if (reemission) {
        if (!ChoisirOption(titre, texte + suite, textes, choix, oui, Traduire(QStringLiteral("Annuler")), true)) return;
    } else if (!ConfirmerTtc(titre, texte, suite, oui, textes, choix)) {
        return;
    }
    // Protects the index into the codes: an out-of-range position falls back to the first format.
    if (choix < 0 || choix >= codes.size()) choix = 0;

    const qint64 id = FFacture.Id;
    qint64 flux = 0;
    try {
        // The returned flow id designates the file just issued; Envoyer needs it below.
        flux = Emettre(*base, FFacture, codes[choix]);
        FModifie = false;
    } catch (const Exception& e) {
        // The whole issue was rolled back: the editor shows what the base holds.
        const qint64 stockee = FFacture.Id != 0 ? FFacture.Id : id;
        // Written before the reopening, which replaces the invoice in the editor.
        Journaliser(Format(QStringLiteral("Facture %d non émise : %s"), {stockee, e.Message()}));
        if (stockee != 0) OuvrirFacture(stockee);
        Signaler(FormatTraduit(QStringLiteral("La facture n'est pas émise : %s"), {e.Message()}), true);
        return;
    }
    // Reopened from the base, so the editor shows the validated invoice with its number, and the
    // last file can be looked up for the message.
    OuvrirFacture(FFacture.Id);
    TkFluxEmis dernier;
    const QString fichier = DernierFlux(dernier) ? dernier.NomFichier : QString();
    if (api) {
        // The backup copy is made before the send, so a slow or failed send cannot delay it. The
        // message passed is empty because the send's own message follows; a copy failure is
        // returned and joined to it, as in "Émise : F2025-12." followed by the reason.
        const QString echec = SignalerApresCopie(QStringLiteral("émission"), QString());
        QString avant = FormatTraduit(QStringLiteral("Émise : %s."), {FFacture.Numero});
        if (!echec.isEmpty()) avant += QLatin1Char(' ') + echec;
        Envoyer(flux, avant, !echec.isEmpty());
    } else {
        SignalerApresCopie(QStringLiteral("émission"),
                           FormatTraduit(QStringLiteral("Émise : %s, fichier %s. « Enregistrer le fichier… », puis déposez-le "
                                                        "sur le portail de votre plateforme."),
                                         {FFacture.Numero, fichier}));
    }
}

void TkPageFactures::SurValider() {
    AjouterAuFil(QStringLiteral("validation"));
    TkBase* base = BaseOuverte();
    if (FFacture.EstValidee() || !base || FMode != TkModeFactures::mfSaisie) return;
    QString erreur;
    if (!LireFormulaire(erreur)) {
        Signaler(erreur, true);
        return;
    }
    if (!ChoisirLesTotaux()) return;
    QStringList problemes;
    try {
        // Unlike the issue, there is no remark level here: each problem returned stops the
        // validation.
        problemes = VerifierAvantValidation(*base, FFacture);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    if (!problemes.isEmpty()) {
        // The notice is marked as a refused validation, not a control: SuivreLeBrouillon will hide
        // it at the next change instead of recomputing it as an issue check.
        FControleMontre = false;
        FVerdictAncien = true;
        FAvisLecture = false;
        FAvis->SetCarte(QString());
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce qui empêche de la valider")), problemes);
        FAvis->show();
        Disposer();
        FDefil->SetPosition(0);
        Signaler(Traduire(QStringLiteral("La vente ne peut pas être validée : voyez ce qui l'en empêche, en haut du formulaire.")),
                 true);
        FVerdictSignale = true;
        return;
    }
    if (!EnregistrerBrouillon()) return;
    const QString numero = NumeroAnnonce(*base, FFacture);
    const QString texte =
        FormatTraduit(QStringLiteral("Elle prend le numéro %s et entre au registre. La validation ne se défait pas : une erreur "
                                     "se corrige par un avoir."),
                      {numero}) +
        LigneVide +
        Traduire(QStringLiteral("Une vente à un particulier ou à l'étranger n'a pas de fichier électronique : elle se déclare par "
                                "l'e-reporting (page E-reporting)."));
    // No format to choose, as no file is written: the list of options is empty and this value is
    // not read afterwards.
    int choix = -1;
    if (!ConfirmerTtc(Traduire(QStringLiteral("Valider la vente ?")), texte, QString(), Traduire(QStringLiteral("Valider")), {},
                      choix))
        return;
    const qint64 id = FFacture.Id;
    try {
        ValiderFacture(*base, FFacture);
        Journaliser(Format(QStringLiteral("Facture %s validée"), {FFacture.Numero}));
        FModifie = false;
    } catch (const Exception& e) {
        Journaliser(Format(QStringLiteral("Facture %d non validée : %s"), {id, e.Message()}));
        // The editor is reloaded from the base, so it does not keep whatever the failed validation
        // changed in FFacture.
        OuvrirFacture(id);
        Signaler(FormatTraduit(QStringLiteral("La vente n'est pas validée : %s"), {e.Message()}), true);
        return;
    }
    OuvrirFacture(id);
    // The validation is already final here; a failed copy turns the message into an error but
    // undoes nothing.
    SignalerApresCopie(QStringLiteral("validation"), FormatTraduit(QStringLiteral("Validée : %s, au registre."), {FFacture.Numero}));
}

// Takes the backup copy and reports it together with the action just done. The result is empty
// when the copy succeeded, else the reason, which SurEmettre puts in front of the send's message.
QString TkPageFactures::SignalerApresCopie(const QString& AMotif, const QString& AMessage) {
    QString erreur;
    if (FaireCopieDeSurete(AMotif, erreur)) {
        Signaler(AMessage, false);
        return QString();
    }
    // What was done stays done: the failure only joins the message.
    Signaler((AMessage + QLatin1Char(' ') + erreur).trimmed(), true);
    return erreur;
}
