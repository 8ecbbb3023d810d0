// The invoices page's editor read back into the invoice: its fields and lines
// read, the totals recalculated within the money's bound and shown on the
// lines, the read-only states of a validated invoice and the VAT-rate lock of
// the sale category, and the card of the document the invoice was read from.
#include <algorithm>
#include <optional>

#include "Hote.Monnaie.h"
#include "Kelto.Import.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

// Reads the editor back into FFacture and shows the result. LireFormulaire copies fields, lines
// and references, keeps the first error in form order, and ends with CalculerFacture, which leaves
// its outcome in FLignesHorsLimites and FCalculImpossible. RecalculerTotaux starts from that read,
// writes each line's amount, then refreshes the reason fields and, in entry mode, the source
// document's card. FLignes and FFacture.Lignes share their indexes, which the display relies on.
// AppliquerCategorie sets the locks from the validated state and the sale category.
bool TkPageFactures::LireFormulaire(QString& AErreur) {
    AErreur.clear();
    // A validated invoice is not overwritten by the editor, nor recalculated. The two members on
    // the calculation then keep what an earlier draft left in them, which is why RecalculerTotaux
    // looks at them only for a draft.
    if (FFacture.EstValidee()) return true;
    TkFactureSaisie& f = FFacture;
    f.IdClient = FClient->Code().toLongLong();
    // An empty date is allowed and gives a null date without an error. An unreadable one also
    // gives a null date, but records its message unless an earlier field already left one.
    const auto lireDate = [&AErreur](TkChamp* AChamp, const QString& AMessage) {
        const QString t = AChamp->Texte().trimmed();
        TkDate d;
        if (t.isEmpty()) return TkDate();
        if (LireDateSaisie(t, d)) return d;
        if (AErreur.isEmpty()) AErreur = AMessage;
        return TkDate();
    };
    f.DateFacture = lireDate(FDate, Traduire(QStringLiteral("La date ne se lit pas : écrivez-la jj/mm/aaaa.")));
    f.DateEcheance = lireDate(FEcheance, Traduire(QStringLiteral("L'échéance ne se lit pas : écrivez-la jj/mm/aaaa.")));
    f.IdSerie = FSerie->Code().toLongLong();
    f.Objet = FObjet->Texte().trimmed();
    f.CategorieVente = FCategorie->Code();
    // The reason is the invoice's only where it is asked for: a reason left
    // in the hidden fields makes no line exempt.
    if (MotifDemande()) {
        f.MotifExoneration = FMotif->Texte().trimmed();
        f.CodeExoneration = FCodeVatex->Texte().trimmed();
    } else {
        // The text stays in the hidden fields and comes back if the reason is asked for again;
        // only the invoice loses it.
        f.MotifExoneration.clear();
        f.CodeExoneration.clear();
    }
    // Rebuilt whole, in the order of FLignes, so that line i on screen is line i of the invoice.
    f.Lignes.clear();
    // A blank field raises no error, so a line being typed does not block the reading; other text
    // that is not a number counts as 0 and is reported.
    const auto lireNombre = [&AErreur](TkChamp* AChamp, const QString& AMessage) {
        double v = 0;
        if (LireMontantSaisi(AChamp->Texte(), v)) return v;
        if (!AChamp->Texte().trimmed().isEmpty() && AErreur.isEmpty()) AErreur = AMessage;
        return 0.0;
    };
    for (size_t i = 0; i < FLignes.size(); ++i) {
        const TkLigneSaisie& r = *FLignes[i];
        // Messages count lines from 1: index 0 is "Ligne 1".
        const int n = static_cast<int>(i) + 1;
        TkLigne l;
        l.Designation = r.Designation->Texte().trimmed();
        l.Quantite = lireNombre(r.Quantite, FormatTraduit(QStringLiteral("Ligne %d : la quantité n'est pas un nombre."), {n}));
        l.Unite = r.Unite->Texte().trimmed();
        l.PrixNet = lireNombre(r.Prix, FormatTraduit(QStringLiteral("Ligne %d : le prix n'est pas un nombre."), {n}));
        bool ok = false;
        l.TauxTva = r.Tva->Code().toDouble(&ok);
        // Only a rate whose code does not parse becomes 20. A chosen 0 parses, so it stays 0.
        if (!ok) l.TauxTva = 20;
        l.Nature = r.Nature->Code();
        f.Lignes << l;
    }
    // Carries a failure in the sum of the deposits on to CalculerFacture, which then fails even if
    // the lines add up.
    QString calcul;
    if (f.EstAvoir()) {
        // The code becomes 0 when it is not a number, and 0 matches no invoice of the list. The
        // special code for a cited invoice that is not in the list brings back the references kept
        // aside for it.
        const qint64 id = FCorrigee->Code().toLongLong();
        if (FCorrigee->Code() == CodeFactureCiteeLue) f.References = FReferencesHorsListe;
        for (const TkFactureResume& c : FCorrigeables)
            if (id != 0 && c.Id == id) f.References = {TkReference{c.Numero, c.DateFacture, c.Id}};
    } else if (f.TypeCode != QLatin1String("380")) {
        // Only type 380 takes deposits here; other types that are not credit notes carry no
        // reference.
        f.References.clear();
    } else {
        // Starts again from the references the list cannot show, then adds the ticked deposits.
        // Adding to the former references would repeat them at each read.
        f.References = FReferencesHorsListe;
        QList<TkFactureResume> cochees;
        // The ticks and the available deposits are parallel lists, and the shorter one bounds the
        // loop.
        for (qsizetype i = 0; i < FAcomptes.size() && i < FAcomptesDispo.size(); ++i) {
            if (!FAcomptes[i]->Coche()) continue;
            const TkFactureResume& a = FAcomptesDispo[i];
            f.References << TkReference{a.Numero, a.DateFacture, a.Id};
            cochees << a;
        }
        // The register sums them within the money's bound, or says why not.
        try {
            // The part already paid never goes below zero: -50 outside the list and 20 ticked give
            // -30, kept as 0.
            f.DejaPaye = std::max(FAcompteHorsListe + SommeDesAcomptes(cochees), TkMontant());
        } catch (const EkMontant& e) {
            f.DejaPaye = TkMontant();
            calcul = e.Message();
        }
    }
    // The two ticks are copied only when they have a subject, totals read from a document or
    // doubts; otherwise the invoice's own flags are left alone.
    if (f.ATotauxLus) f.EcartAccepte = FEcartAccepte->Coche();
    if (!f.Doutes.EstVide()) f.Doutes.Acceptes = FDoutesAcceptes->Coche();
    // The call stands first in the test so that the calculation runs even after a field error; its
    // message is used only when no field had one.
    if (!CalculerFacture(calcul) && AErreur.isEmpty()) AErreur = calcul;
    return AErreur.isEmpty();
}

// Recalculates the invoice and returns false if it cannot be trusted as a whole. AErreur works
// both ways: a message passed in is a failure already met, and it makes the result false even when
// the calculation itself succeeds.
bool TkPageFactures::CalculerFacture(QString& AErreur) {
    const QString avant = AErreur;
    AErreur.clear();
    FLignesHorsLimites.clear();
    // Each field reads up to the money's bound, their product may not.
    for (qsizetype i = 0; i < FFacture.Lignes.size(); ++i) {
        const TkLigne& l = FFacture.Lignes[i];
        // Every line is tried here, because Recalculer stops at its first exception and could not
        // give the full list of lines to mark.
        if (!MontantDeLigne(l.Quantite, l.PrixNet)) FLignesHorsLimites << static_cast<int>(i);
    }
    // The register's computation names the line or the total beyond the bound.
    try {
        FFacture.Recalculer();
    } catch (const EkMontant& e) {
        AErreur = e.Message();
    }
    // The calculation's own message comes before the one passed in.
    if (AErreur.isEmpty()) AErreur = avant;
    // Kept for RecalculerTotaux, which has no other trace of the failure; empty means the totals
    // hold.
    FCalculImpossible = AErreur;
    if (AErreur.isEmpty()) return true;
    // Nothing half-computed is shown, confirmed or stored.
    for (TkLigne& l : FFacture.Lignes) l.MontantHt = TkMontant();
    // The VAT table and the four totals are emptied with the line amounts, so no figure of the
    // former calculation stands beside a zero.
    FFacture.Tva.clear();
    FFacture.TotalHt = FFacture.TotalTva = FFacture.TotalTtc = FFacture.NetAPayer = TkMontant();
    return false;
}

// Gives a line's amount rounded to the cent, or no value when it passes the money's bound: 3 ×
// 0.333 is 0.999 and gives 1.00. The exception stops here, so callers can test a line without a
// try.
std::optional<TkMontant> TkPageFactures::MontantDeLigne(double AQuantite, double APrix) {
    try {
        return ArrondirAuCentime(AQuantite * APrix);
    } catch (const EkMontant&) {
        return std::nullopt;
    }
}

// Sets what can be edited. Validation locks everything; the category locks only the VAT rates. It
// has to run again when either one changes.
void TkPageFactures::AppliquerCategorie() {
    const bool ro = FFacture.EstValidee();
    for (TkChoix* c : {FClient, FSerie, FCategorie, FCorrigee}) c->SetLectureSeule(ro);
    for (TkChamp* c : {FDate, FEcheance, FObjet, FMotif, FCodeVatex}) c->SetLectureSeule(ro);
    FAjouterLigne->setHidden(ro);
    const bool normale = FCategorie->Code() == QLatin1String("NORMALE");
    for (const auto& l : FLignes) {
        for (TkChamp* c : {l->Designation, l->Quantite, l->Unite, l->Prix}) c->SetLectureSeule(ro);
        l->Nature->SetLectureSeule(ro);
        // Outside a NORMALE sale the rate is locked and shown as 0 %, whatever the line had
        // chosen. LireFormulaire still reads the choice's code and not this text.
        l->Tva->SetLectureSeule(ro || !normale);
        l->Tva->SetTexteForce(normale ? QString() : QStringLiteral("0 %"));
        l->Retirer->setHidden(ro);
    }
    for (TkCase* c : FAcomptes) c->setEnabled(!ro);
    AfficherMotif();
}

// Tells whether the invoice must give a reason for having no VAT: always for EXONEREE, never for
// another special category, and for NORMALE as soon as one line is at zero. Rates of 20 and 0 ask
// for it, 20 and 5.5 do not.
bool TkPageFactures::MotifDemande() const {
    const QString categorie = FCategorie->Code();
    if (categorie == QLatin1String("EXONEREE")) return true;
    if (categorie != QLatin1String("NORMALE")) return false;
    return std::any_of(FLignes.cbegin(), FLignes.cend(), [](const auto& l) {
        bool ok = false;
        const double taux = l->Tva->Code().toDouble(&ok);
        // A rate that does not parse is not counted as zero, in keeping with LireFormulaire, which
        // takes it as 20.
        return ok && taux <= 0;
    });
}

// Shows or hides the two reason fields and returns true only if that changed, so the caller knows
// whether the page must be laid out again.
bool TkPageFactures::AfficherMotif() {
    const bool demande = MotifDemande();
    const bool avant = !FMotif->isHidden();
    FMotif->setHidden(!demande);
    FCodeVatex->setHidden(!demande);
    FMotif->SetIndice(FCategorie->Code() == QLatin1String("EXONEREE")
                          ? Traduire(QStringLiteral("L'article de loi qui exonère la vente"))
                          : Traduire(QStringLiteral("Pourquoi les lignes à 0 % sont sans TVA (débours refacturés…)")));
    return demande != avant;
}

// The message from LireFormulaire is dropped on purpose: this runs while the user types, and
// errors are shown on the lines instead.
void TkPageFactures::RecalculerTotaux() {
    QString erreur;
    // Recalculates a draft; a line beyond the money's bound is marked, not raised.
    LireFormulaire(erreur);
    const bool V = FFacture.EstValidee();
    // Bounded by both lists, since the lines of a validated invoice are not rebuilt from the
    // editor.
    for (size_t i = 0; i < FLignes.size() && i < static_cast<size_t>(FFacture.Lignes.size()); ++i) {
        const TkLigneSaisie& r = *FLignes[i];
        const TkLigne& l = FFacture.Lignes[static_cast<qsizetype>(i)];
        double q = 0, p = 0;
        // The colour is reset first, or a line brought back within the bound would stay in the
        // error colour.
        r.Montant->SetCouleur(QColor());
        // From the narrowest cause to the widest: a number that cannot be read, a product beyond
        // the bound, a failure elsewhere in the invoice, then the normal case. A validated invoice
        // goes straight to its stored amount.
        if (!V && (!LireMontantSaisi(r.Quantite->Texte(), q) || !LireMontantSaisi(r.Prix->Texte(), p))) {
            r.Montant->SetTexte(QStringLiteral("—"));
        } else if (!V && FLignesHorsLimites.contains(static_cast<int>(i))) {
            r.Montant->SetTexte(Traduire(QStringLiteral("hors limites")));
            r.Montant->SetCouleur(CouleurErreur);
        } else if (!V && !FCalculImpossible.isEmpty()) {
            // CalculerFacture has set every MontantHt to zero, so the line's amount is worked out
            // again: when only the total is beyond the bound, a line of 2 × 50 still shows 100 and
            // not 0.
            const std::optional<TkMontant> m = MontantDeLigne(l.Quantite, l.PrixNet);
            r.Montant->SetTexte(m ? FormaterMontant(*m) : QStringLiteral("—"));
        } else {
            r.Montant->SetTexte(FormaterMontant(l.MontantHt));
        }
    }
    // A line put at 0 % in a normal sale asks for its reason.
    const bool motif = AfficherMotif();
    // A full layout is needed only when the reason fields appear or go, or when the number of
    // total lines changes; otherwise a repaint is enough.
    if (!motif && NombreLignesTotaux() == FNbTotaux)
        FDefil->Surface()->update();
    else
        Disposer();
    if (FMode == TkModeFactures::mfSaisie) AfficherSource();
}

// Refreshes the card of the source document: what it stated, how that compares with the lines,
// which read values are unconfirmed, and the two acceptance ticks.
void TkPageFactures::AfficherSource() {
    // Both states are noted before anything changes, to be compared at the end.
    const bool avant = !FEcartAccepte->isHidden(), doutesAvant = !FDoutesAcceptes->isHidden();
    // An invoice that was not read from a document has nothing to compare or confirm, so ticks and
    // warnings left by the one shown before are removed.
    if (FFacture.Origine != QLatin1String("DOCUMENT")) {
        FEcartAccepte->hide();
        FDoutesAcceptes->hide();
        FDate->SetAlerte(false);
        FEcheance->SetAlerte(false);
        FClient->SetAlerte(false);
        FCategorie->SetAlerte(false);
        FNumero->SetCouleur(QColor());
        return;
    }
    QString t = FNomDocument.isEmpty()
                    ? Traduire(QStringLiteral("Cette facture a été lue dans un document, rangé dans la base. Ce document ne "
                                              "part pas à la plateforme : seul le fichier de la facture électronique part."))
                    : FormatTraduit(QStringLiteral("Cette facture a été lue dans « %s », rangé dans la base. Ce document ne "
                                                   "part pas à la plateforme : seul le fichier de la facture électronique part."),
                                    {FNomDocument});
    if (FFacture.ATotauxLus) {
        // A document may state one of its totals only.
        t += QStringLiteral("\r\n") +
             (FFacture.SansTtcLu   ? FormatTraduit(QStringLiteral("Le document dit %s HT."), {FormaterMontant(FFacture.TotalHtLu)})
              : FFacture.SansHtLu ? FormatTraduit(QStringLiteral("Le document dit %s TTC."), {FormaterMontant(FFacture.TotalTtcLu)})
                                  : FormatTraduit(QStringLiteral("Le document dit %s HT et %s TTC."),
                                                  {FormaterMontant(FFacture.TotalHtLu), FormaterMontant(FFacture.TotalTtcLu)}));
        t += QLatin1Char(' ');
        // The gap itself is said by the notice, and its figures by the totals: the card says what the invoice carries.
        const QStringList totaux{FormaterMontant(FFacture.TotalHt), FormaterMontant(FFacture.TotalTtc)};
        // In order: no gap beyond rounding; a gap the user accepted; a validated invoice with an
        // unaccepted gap, for which nothing is added since it can no longer be corrected; and a
        // draft that still has to choose.
        t += !FFacture.EcartHorsArrondi() ? Traduire(QStringLiteral("Les lignes donnent les mêmes totaux."))
             : FFacture.EcartAccepte     ? FormatTraduit(QStringLiteral("Les lignes donnent %s HT et %s TTC : la facture porte ces "
                                                                         "totaux recalculés."),
                                                          {totaux[0], totaux[1]})
             : FFacture.EstValidee()
                 ? QString()
                 : Traduire(QStringLiteral("La facture montre ces totaux tant que ses lignes ne les font pas : corrigez les "
                                           "lignes, ou acceptez les totaux des lignes. Sa validation vous demandera lesquels "
                                           "garder."));
    }
    // What the reading left unconfirmed, until the user changes it or accepts it.
    TkFactureSaisie sansAccord = FFacture;
    // The acceptance is switched off on a copy, so the doubts are listed even once accepted and
    // the text can name what was accepted. FFacture keeps its flag.
    sansAccord.Doutes.Acceptes = false;
    const QStringList restants = DoutesRestants(sansAccord);
    if (!restants.isEmpty())
        t += QStringLiteral("\r\n") +
             (FFacture.Doutes.Acceptes
                  ? FormatTraduit(QStringLiteral("Vous avez accepté ces valeurs lues : %s."), {restants.join(QStringLiteral(" ; "))})
                  : FormatTraduit(QStringLiteral("Rien ne confirme encore ces valeurs lues, en couleur d'alerte : %s. Corrigez-les, "
                                                 "ou acceptez-les."),
                                  {restants.join(QStringLiteral(" ; "))}));
    if (DateNonLue(FFacture))
        t += QStringLiteral("\r\n") + PhraseDeLaDateADonner(FFacture);
    // The tick stays visible once accepted even if the gap closes, so that the user can still
    // withdraw it.
    const bool visible = FFacture.ATotauxLus && (FFacture.EcartHorsArrondi() || FFacture.EcartAccepte);
    FEcartAccepte->setHidden(!visible);
    FEcartAccepte->setEnabled(!FFacture.EstValidee());
    // The remarks of the reading are settled with the same tick as the values.
    const bool doutes = !FFacture.EstValidee() && (!restants.isEmpty() || !FFacture.Doutes.Remarques.isEmpty());
    // Remarks alone are enough to show this tick; its text then speaks of what the reading reports
    // and not of coloured values.
    FDoutesAcceptes->setHidden(!doutes);
    FDoutesAcceptes->SetTexte(
        restants.isEmpty()
            ? Traduire(QStringLiteral("J'ai vérifié ce que la lecture du document signale : ne plus le montrer"))
            : Traduire(QStringLiteral("J'ai vérifié les valeurs lues en couleur d'alerte : les accepter telles quelles")));
    // The frames of the values still in doubt; the number, shown as a text, in the warning colour.
    const auto enDoute = [this](const char* ACle) {
        // A validated invoice shows no doubt, since its fields can no longer be changed.
        return !FFacture.EstValidee() && ChampEnDoute(FFacture, QLatin1String(ACle));
    };
    FDate->SetAlerte(enDoute("date"));
    FEcheance->SetAlerte(enDoute("echeance"));
    FClient->SetAlerte(enDoute("client"));
    FCategorie->SetAlerte(enDoute("franchise"));
    FNumero->SetCouleur(enDoute("numero") ? QColor(CouleurAttention) : QColor());
    for (size_t i = 0; i < FLignes.size() && i < static_cast<size_t>(FFacture.Lignes.size()); ++i) {
        // The doubt is judged for the line as a whole, so its four text fields take the warning
        // together. This flag hides the lambda of the same name inside the loop.
        const bool enDoute = !FFacture.EstValidee() && LigneEnDoute(FFacture, FFacture.Lignes[static_cast<qsizetype>(i)]);
        for (TkChamp* c : {FLignes[i]->Designation, FLignes[i]->Quantite, FLignes[i]->Unite, FLignes[i]->Prix}) c->SetAlerte(enDoute);
    }
    // The reading's notice follows the draft too.
    const QStringList avisAvant = FAvis->isHidden() ? QStringList() : FAvis->Lignes();
    // Has to come between the two readings of FAvis, as it may change the notice. A hidden notice
    // counts as empty in both, so appearing or going is seen as a change.
    MontrerAvisLecture();
    const bool avisChange = avisAvant != (FAvis->isHidden() ? QStringList() : FAvis->Lignes());
    // In entry mode this runs at every recalculation, so the page is laid out again only if the
    // text, a tick or the notice has changed.
    if (t != FInfoDocument->Texte() || visible != avant || doutes != doutesAvant || avisChange) {
        FInfoDocument->SetTexte(t);
        Disposer();
    }
}
