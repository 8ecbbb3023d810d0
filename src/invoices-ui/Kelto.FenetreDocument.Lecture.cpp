// The document window's report of the reading: each field's value with its
// cell, the client panel, the lines, the totals and the notice, for a
// document, an e-invoice file or delimited text; the marks over the document;
// and the client of the reading, known or to create.
#include <algorithm>

#include "Hote.FormatNombres.h"
#include "Kelto.Entreprise.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.Import.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {
const QColor CouleurClient(0x8B, 0x5C, 0xF6);
const QColor CouleurAcompte(0xF9, 0x73, 0x16);

// The three totals share one colour, and the fields without a case of their own, such as the
// number and the dates, take the accent. MarquerLecture uses these colours over the document.
QColor CouleurDuChamp(TkChampDoc AChamp) {
    switch (AChamp) {
        case TkChampDoc::cdClient: return CouleurClient;
        case TkChampDoc::cdTotalHt:
        case TkChampDoc::cdTotalTva:
        case TkChampDoc::cdTotalTtc: return CouleurSucces;
        case TkChampDoc::cdDejaPaye: return CouleurAcompte;
        default: return CouleurAccent;
    }
}

// Two decimals at least and four at most: 12.5 shows two decimals, 0.1234 keeps its four.
QString Prix(double AValeur) { return FormaterFlottant(AValeur, QStringLiteral("#,##0.00##")); }

// An empty date gives an empty text, which AfficherLecture turns into "not found".
QString Date(TkDate ADate) { return ADate.EstVide() ? QString() : FormaterDate(ADate); }

// The text is trimmed before the replacement, so a line break at either end leaves no stray
// separator: "Dupont\nLyon\n" becomes "Dupont · Lyon".
QString BlocClientSurUneLigne(const QString& AClient) {
    return AClient.trimmed().replace(u'\n', QStringLiteral(" · "));
}
}  // namespace

// ---- The report ----

QString TkFenetreDocument::ValeurLue(TkChampDoc AChamp) const {
    const TkLecture& l = FLecture;
    switch (AChamp) {
        case TkChampDoc::cdNumero: return l.Numero;
        case TkChampDoc::cdDate: return Date(l.DateFacture);
        case TkChampDoc::cdEcheance: return Date(l.DateEcheance);
        case TkChampDoc::cdClient: return BlocClientSurUneLigne(l.Client);
        case TkChampDoc::cdObjet: return l.Objet;
        // A total that was not found gives an empty text rather than an amount of zero, so that
        // the user can tell a missing total from a total of 0.
        case TkChampDoc::cdTotalHt: return l.TotalHtTrouve() ? FormaterMontantFr(l.TotalHt) : QString();
        case TkChampDoc::cdTotalTva: return l.TotalTvaTrouve() ? FormaterMontantFr(l.TotalTva) : QString();
        case TkChampDoc::cdTotalTtc: return l.TotalTtcTrouve() ? FormaterMontantFr(l.TotalTtc) : QString();
        case TkChampDoc::cdDejaPaye: return l.SourceDejaPaye.Trouvee() ? FormaterMontantFr(l.DejaPaye) : QString();
    }
    return QString();
}

QString TkFenetreDocument::ValeurFe(TkChampDoc AChamp) const {
    // Two sources serve an e-invoice file: the number, dates and subject come from the entry
    // prepared from it, the amounts from the invoice as the file states it. AfficherLectureFe
    // compares the two sets of totals.
    const TkFactureSaisie& s = FLu.Saisie;
    const TkFacture& f = FLu.Facture;
    switch (AChamp) {
        case TkChampDoc::cdNumero: return s.Numero;
        case TkChampDoc::cdDate: return Date(s.DateFacture);
        case TkChampDoc::cdEcheance: return Date(s.DateEcheance);
        case TkChampDoc::cdClient: return BlocClientSurUneLigne(FLecture.Client);
        case TkChampDoc::cdObjet: return s.Objet;
        case TkChampDoc::cdTotalHt: return FormaterMontantFr(f.TotalHt.VersDouble());
        case TkChampDoc::cdTotalTva: return FormaterMontantFr(f.TotalTva.VersDouble());
        case TkChampDoc::cdTotalTtc: return FormaterMontantFr(f.TotalTtc.VersDouble());
        // A payment of zero counts as none, and the field then shows as not found.
        case TkChampDoc::cdDejaPaye: return f.DejaPaye.Brut() != 0 ? FormaterMontantFr(f.DejaPaye.VersDouble()) : QString();
    }
    return QString();
}

void TkFenetreDocument::AfficherLecture() {
    // Delimited text can hold several invoices, so none of the single-document panels below apply
    // to it.
    if (FCsv) {
        AfficherCsv();
        return;
    }
    // The index is both the field's number and its place in FValeurs and FDesigner. The values of
    // TkChampDoc must therefore run from 0 without a gap, in the order of these arrays.
    for (int i = 0; i < kNbChampsDoc; ++i) {
        const auto champ = static_cast<TkChampDoc>(i);
        FDesigner[i]->setVisible(!FFe);
        const TkSource source = SourceDuChamp(FLecture, champ);
        QString texte = FFe ? ValeurFe(champ) : ValeurLue(champ);
        // A sale read as exempt has no VAT amount to find, so its legal mention takes the place of
        // "not found". An amount that was read still wins.
        if (champ == TkChampDoc::cdTotalTva && FLecture.FranchiseTva && texte.isEmpty())
            texte = Traduire(QStringLiteral("non applicable (article 293 B du CGI)"));
        if (texte.isEmpty()) {
            FValeurs[i]->SetTexte(Traduire(QStringLiteral("— pas trouvé")));
            FValeurs[i]->SetCouleur(CouleurTexte3);
        } else {
            // The cell is named only outside PDF and image readings.
            if (source.Trouvee() && !FPdf) texte += FormatTraduit(QStringLiteral(" (case %s)"), {source.Ref()});
            FValeurs[i]->SetTexte(texte);
            // A value that nothing confirms is shown in the warning colour, as is a sale without VAT that the
            // company, not under the franchise, may not make.
            const bool franchiseEnDoute = champ == TkChampDoc::cdTotalTva && FLecture.FranchiseTva && !FEnFranchise;
            // The colour is set on every pass, even to an empty QColor, or the grey or warning
            // colour of an earlier reading would remain. An e-invoice file's values are never put
            // in doubt here.
            FValeurs[i]->SetCouleur(!FFe && (FLecture.EstDouteux(champ) || franchiseEnDoute) ? CouleurAttention : QColor());
        }
    }
    // The client panel comes before the e-invoice branch, because AfficherLectureFe hides its
    // controls again when the file is refused.
    AfficherClient();
    if (FFe) {
        AfficherLectureFe();
        return;
    }

    // The lines.
    QList<TkRangee> rangees;
    double somme = 0;
    // Worked out once for the whole reading, then applied below to the lines that carry no rate of
    // their own.
    const bool tauxSuppose = TauxSuppose(FLecture, FEnFranchise);
    for (qsizetype i = 0; i < FLecture.Lignes.size(); ++i) {
        const TkLigneLue& l = FLecture.Lignes[i];
        // The rate the draft will take, flagged when it is supposed.
        const QString taux = FormaterFlottant(TauxDuBrouillon(FLecture, l, FEnFranchise), QStringLiteral("0.##")) + QStringLiteral(" %");
        // The order of these six cells sets the indexes of the colours below: 0 designation, 1
        // quantity, 2 unit, 3 unit price, 4 rate, 5 amount.
        TkRangee r = NouvelleRangee(i + 1, {l.Designation, FormaterNombre(l.Quantite, 0), l.Unite, Prix(l.PrixUnitaire), taux,
                                            FormaterMontantFr(l.Montant)});
        // Each line the draft keeps in doubt shows in the warning colour the cells its doubt is about.
        if (!MotifDeLaLigne(l, tauxSuppose).isEmpty()) {
            // With numbers that have no role, quantity and price both read or both unread leave
            // the two cells in doubt. When only the quantity was read, the price alone is
            // coloured, and the other way round.
            const bool sansRole = l.NombresSansRole && (l.QuantiteLue == l.PrixLu);
            // One empty colour for each cell, so that the indexes below exist and the cells
            // without a doubt keep no colour of their own.
            r.Couleurs = QList<QColor>(r.Cellules.size());
            if (l.DesignationDouteuse || l.MotsDouteux || !l.SuiteOuTitre.isEmpty() || !l.TitreOuSuite.isEmpty())
                r.Couleurs[0] = CouleurAttention;
            if (l.QuantiteNonLue || l.QuantiteDeduite || (l.NombresSansRole && !l.QuantiteLue) || sansRole || l.QuantiteEtPrixSupposes)
                r.Couleurs[1] = CouleurAttention;
            if (l.UniteDouteuse) r.Couleurs[2] = CouleurAttention;
            if (l.PrixDuMontant || (l.NombresSansRole && !l.PrixLu) || sansRole || l.QuantiteEtPrixSupposes)
                r.Couleurs[3] = CouleurAttention;
            // A negative rate means that the line gives none. A line with its own rate is not
            // coloured because the others' rate is supposed.
            if (l.TauxDouteux || (tauxSuppose && l.TauxTva < 0)) r.Couleurs[4] = CouleurAttention;
            // Its amount, that nothing confirms.
            if (l.NonConfirmee) r.Couleurs[5] = CouleurAttention;
        }
        rangees << r;
        // The sum covers the lines as read, to be set beside the document's own total before tax
        // below.
        somme += l.Montant;
    }
    FListeLignes->Remplir(rangees);
    const TkColonnesLignes& cols = FLecture.Colonnes;
    const int n = static_cast<int>(FLecture.Lignes.size());
    // A header row of 0 means that no header was found. The text then tells the user which columns
    // to designate.
    if (cols.LigneEnTete != 0) {
        QString t = FormatPluriel(QStringLiteral("%d ligne lue sous l'en-tête de la rangée %d"),
                                  QStringLiteral("%d lignes lues sous l'en-tête de la rangée %d"), n, {n, cols.LigneEnTete});
        if (FLecture.LignesEcartees > 0)
            t += FormatPluriel(QStringLiteral(" ; %d ligne du tableau non reprise (un titre, un sous-total, une ligne à 0 €)"),
                               QStringLiteral(" ; %d lignes du tableau non reprises (titres, sous-totaux, lignes à 0 €)"),
                               FLecture.LignesEcartees, {FLecture.LignesEcartees});
        // The order must be that of the roles known to NomDuRole, as in SurDesignerColonne. A
        // column of 0 was not found and is left out of the sentence.
        const int colonnes[] = {cols.Designation, cols.Quantite, cols.Unite, cols.PrixUnitaire, cols.Montant, cols.Tva};
        QStringList roles;
        for (int r = 0; r < 6; ++r)
            if (colonnes[r] > 0) roles << NomDuRole(r) + u' ' + ColonneEnLettres(colonnes[r]);
        t += QStringLiteral(". ") + FormatTraduit(QStringLiteral("Colonnes : %s."), {roles.join(QStringLiteral(", "))});
        FInfoLignes->SetTexte(t);
    } else {
        FInfoLignes->SetTexte(Traduire(QStringLiteral("L'en-tête des lignes n'a pas été trouvé : désignez la colonne du montant, "
                                                      "puis celle de la désignation, en cliquant la première ligne.")));
    }

    // The totals.
    QStringList totaux;
    if (FLecture.TotalHtTrouve())
        totaux << FormatTraduit(QStringLiteral("Le document dit %s HT ; les lignes lues font %s."),
                                {FormaterMontantFr(FLecture.TotalHt), FormaterMontantFr(somme)});
    else
        totaux << FormatTraduit(QStringLiteral("Les lignes lues font %s HT ; le document ne dit pas son total HT."),
                                {FormaterMontantFr(somme)});
    // The company's own status comes first: under the franchise, the exemption is shown even if
    // the document gives a VAT total.
    if (FEnFranchise) {
        totaux << Traduire(QStringLiteral("TVA non applicable (article 293 B du CGI) : la vente est en franchise."));
    } else if (FLecture.TotalTvaTrouve()) {
        QStringList taux;
        // An entry with a negative rate has no rate to print and is passed over. If none remains,
        // no VAT line is added.
        for (const TkTvaLue& t : FLecture.Tva)
            if (t.Taux >= 0)
                taux << FormatTraduit(QStringLiteral("%s %% : %s"), {FormaterNombre(t.Taux, 0), FormaterMontantFr(t.Montant)});
        if (!taux.isEmpty()) totaux << FormatTraduit(QStringLiteral("TVA : %s."), {taux.join(QStringLiteral(", "))});
    }
    FInfoTotaux->SetTexte(totaux.join(u'\n'));

    // The notice, the template box and the button; first, a document that names another seller.
    const TkFeuille* feuille = FeuilleCourante();
    // The leading :: calls the free function. The result is stored anew at each display, and is
    // empty without a sheet, so a warning about another seller does not outlive its reading.
    FVendeurAutre = feuille ? ::VendeurAutre(FB, *feuille, FLecture) : QString();
    QStringList remarques;
    if (!FVendeurAutre.isEmpty()) remarques << FVendeurAutre;
    if (FDoc) remarques << FDoc->Remarques;
    // The gap of the lines with the document's totals in the words of the question and the draft.
    QStringList lues = FLecture.Remarques;
    // Four outcomes: the reading's remark on the total is dropped when there is no gap to tell, or
    // replaced in place by the gap's sentence; without that remark, the sentence goes first; with
    // neither, nothing changes. The work is done on a copy, so FLecture keeps its own remarks.
    const QString ecart = PhraseEcart();
    if (const qsizetype i = lues.indexOf(RemarqueDuTotalHtContredit(FLecture)); i >= 0 && ecart.isEmpty())
        lues.removeAt(i);
    else if (i >= 0)
        lues[i] = ecart;
    else if (!ecart.isEmpty())
        lues.prepend(ecart);
    remarques << FDejaLu << lues;
    if (!FLecture.EstDevis) remarques << RemarquesDuBrouillonLu(FLecture, FEnFranchise);
    // The order of the cases matters: a quote is refused whatever its lines, then come missing
    // lines, and only a reading without remarks is announced as complete.
    if (FLecture.EstDevis)
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Un devis ne devient pas une facture")), remarques);
    else if (cols.LigneEnTete == 0 || n == 0)
        // What the user can do next, never a greyed button alone.
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce qui manque pour faire la facture")),
                       remarques << Traduire(QStringLiteral(
                           "Pour lire les lignes : choisissez un rôle dans « Une colonne mal lue » (le montant, puis la "
                           "désignation), cliquez « Désigner la colonne », puis la case de ce rôle sur la première ligne de la "
                           "facture. Sinon, fermez cette fenêtre et saisissez la facture avec « Nouvelle facture ».")));
    else if (remarques.isEmpty())
        FAvis->Definir(TkGenreAvis::avSucces, Traduire(QStringLiteral("Tout a été lu")),
                       {Traduire(QStringLiteral("Le brouillon reprendra ces champs, ces lignes et ces totaux."))});
    else
        FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("À regarder avant de créer le brouillon")), remarques);

    // Without a model, the box offers to create one and is ticked. With a known model the tick is
    // left as it stands, and SurCellule sets it once a designation is retained.
    if (FIdModele < 1) {
        FRetenir->SetTexte(FWord || FPdf ? Traduire(QStringLiteral("Retenir ce modèle : les prochaines factures de ce modèle "
                                                                   "de document se liront de la même façon"))
                                         : Traduire(QStringLiteral("Retenir ce modèle : les prochaines factures de ce classeur "
                                                                   "se liront de la même façon")));
        FRetenir->SetCoche(true);
    } else {
        FRetenir->SetTexte(FormatTraduit(QStringLiteral("Mettre à jour le modèle « %s » avec ce qui a été désigné"), {FNomModele}));
    }
    // A reading whose lines do not make the document's totals, or that gives
    // a value nothing confirms, is not learned: a model made of it would
    // misread the next documents.
    const QString nonRetenu = RaisonDeNePasRetenir();
    // This comes after the box's text and tick, so that a reason for not learning replaces both.
    FRetenir->setEnabled(nonRetenu.isEmpty());
    if (!nonRetenu.isEmpty()) {
        FRetenir->SetCoche(false);
        FRetenir->SetTexte(nonRetenu);
    }
    FRetenir->setVisible(!FLecture.EstDevis);
    // These two may have been hidden by another kind of document shown earlier, so they are shown
    // again each time.
    FRole->show();
    FDesignerColonne->show();
    FCreer->SetTexte(Traduire(QStringLiteral("Créer le brouillon")));
    // Doubts and remarks do not prevent a draft; only a quote or a reading without lines does.
    FCreer->setEnabled(n > 0 && !FLecture.EstDevis);
    MarquerLecture();
    // The layout comes last, because the heights of the cards follow from the texts and the
    // visibility set above.
    Disposer();
}

void TkFenetreDocument::AfficherClient() {
    // Everything starts hidden, and only the case that needs a control shows it again. A button
    // from the previous reading cannot remain.
    FCreerClient->hide();
    FAnnuaire->hide();
    FAnnuaire->SetPrincipal(false);
    QString info;
    if (FLecture.Client.trimmed().isEmpty()) {
        info = Traduire(QStringLiteral("Aucun client lu : vous le choisirez dans la facture."));
    } else if (FClientConnu >= 1) {
        const QString nomFichier = FLu.Client.Nom.trimmed();
        // For an e-invoice file, a name that differs from the recorded one is shown beside it. The
        // comparison ignores case and outer spaces, so "DUPONT" and "Dupont" raise nothing.
        if (FFe && !nomFichier.isEmpty() && nomFichier.compare(FNomClientConnu.trimmed(), Qt::CaseInsensitive) != 0)
            info = FormatTraduit(QStringLiteral("Client connu par son SIREN : %s (le fichier le nomme « %s »)."),
                                 {FNomClientConnu, nomFichier});
        else
            info = FormatTraduit(QStringLiteral("Client connu : %s."), {FNomClientConnu});
    } else if (FClientPropose.Nom.trimmed().isEmpty()) {
        info = Traduire(QStringLiteral("Le texte du client ne se lit pas : vous le choisirez dans la facture."));
    } else {
        const TkClient& c = FClientPropose;
        QStringList parties;
        // Blank parts are skipped, to avoid double spaces. When all three are blank, the text says
        // that the address is to be completed.
        for (const QString& p : {c.Adresse1, c.CodePostal, c.Ville})
            if (!p.trimmed().isEmpty()) parties << p.trimmed();
        const QString adresse = parties.isEmpty() ? Traduire(QStringLiteral("adresse à compléter")) : parties.join(u' ');
        const bool particulier = c.Genre == QLatin1String("PARTICULIER");
        info = FormatTraduit(QStringLiteral("Nouveau client : %s, %s (%s)."),
                             {c.Nom.trimmed(), adresse,
                              particulier ? Traduire(QStringLiteral("particulier")) : Traduire(QStringLiteral("entreprise"))});
        // The directory is offered for organisations, not for private persons. It becomes the main
        // button when the record has errors, since it can supply the missing SIREN.
        FAnnuaire->setVisible(!particulier);
        FAnnuaire->SetPrincipal(!particulier && !FErreursClient.isEmpty());
        // With errors, the box that creates the client stays hidden, and the text says why and
        // what to do instead.
        if (!FErreursClient.isEmpty()) {
            info += u' ';
            if (!particulier)
                info += Traduire(QStringLiteral("Pour la facture électronique, il lui faut son SIREN : le bouton « Chercher dans "
                                                "l'annuaire » le trouve, avec son adresse. Sinon, le brouillon se crée sans "
                                                "client, et vous le créerez depuis la facture."));
            else
                info += FormatTraduit(QStringLiteral("Sa fiche est incomplète (%s) : le brouillon se crée sans client, vous le "
                                                     "choisirez dans la facture."),
                                      {FErreursClient.join(u' ')});
        } else {
            FCreerClient->SetTexte(Traduire(QStringLiteral("Créer ce client avec le brouillon")));
            // A client is created from a name nothing doubts: one in doubt waits for the user's word.
            if (FLecture.EstDouteux(TkChampDoc::cdClient)) FCreerClient->SetCoche(false);
            FCreerClient->show();
        }
    }
    // A quote creates no draft, so its client is described but neither created nor looked up.
    if (!FFe && FLecture.EstDevis) {
        FCreerClient->hide();
        FAnnuaire->hide();
    }
    FInfoClient->SetTexte(info);
}

void TkFenetreDocument::AfficherLectureFe() {
    const TkFactureSaisie& s = FLu.Saisie;
    QList<TkRangee> rangees;
    for (qsizetype i = 0; i < s.Lignes.size(); ++i) {
        const TkLigne& l = s.Lignes[i];
        // The same six columns as for a document, but without doubt colours, and with the net
        // price as unit price.
        rangees << NouvelleRangee(i + 1, {l.Designation, FormaterNombre(l.Quantite, 0), l.Unite, Prix(l.PrixNet),
                                          FormaterNombre(l.TauxTva, 0) + QStringLiteral(" %"),
                                          FormaterMontantFr(l.MontantHt.VersDouble())});
    }
    FListeLignes->Remplir(rangees);
    const int n = static_cast<int>(s.Lignes.size());
    FInfoLignes->SetTexte(FormatPluriel(QStringLiteral("%d ligne, lue telle quelle dans le fichier %s."),
                                        QStringLiteral("%d lignes, lues telles quelles dans le fichier %s."), n,
                                        {n, FLu.Syntaxe}));

    const TkFacture& f = FLu.Facture;
    QStringList totaux;
    totaux << FormatTraduit(QStringLiteral("Le fichier dit %s HT, %s de TVA, %s TTC."),
                            {FormaterMontantFr(f.TotalHt.VersDouble()), FormaterMontantFr(f.TotalTva.VersDouble()),
                             FormaterMontantFr(f.TotalTtc.VersDouble())});
    // The file's stated totals were given just above. On a gap, those worked out from the lines
    // are shown too, so that the user can compare them.
    if (s.Ecart())
        totaux << FormatTraduit(QStringLiteral("Les lignes donnent %s HT et %s TTC : corrigez-les, ou acceptez les totaux "
                                               "recalculés."),
                                {FormaterMontantFr(s.TotalHt.VersDouble()), FormaterMontantFr(s.TotalTtc.VersDouble())});
    else
        totaux << Traduire(QStringLiteral("Les lignes donnent les mêmes totaux."));
    FInfoTotaux->SetTexte(totaux.join(u'\n'));

    const QStringList remarques = FDejaLu + FLu.Remarques;
    // For a refused file, the reasons of the refusal replace the remarks, and the client controls
    // shown by AfficherClient are hidden again.
    if (!FLu.PeutDevenirBrouillon()) {
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce fichier ne devient pas un brouillon")), FLu.Refus);
        FCreerClient->hide();
        FAnnuaire->hide();
    } else if (remarques.isEmpty()) {
        FAvis->Definir(TkGenreAvis::avSucces, Traduire(QStringLiteral("Tout a été lu")),
                       {Traduire(QStringLiteral("Le brouillon reprendra ces champs, ces lignes et ces totaux."))});
    } else {
        FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("À regarder avant de créer le brouillon")), remarques);
    }
    // Nothing is designated or learned from an e-invoice file, so the model box and the column
    // controls go away.
    FRetenir->hide();
    FRole->hide();
    FDesignerColonne->hide();
    FRevenir->hide();
    FCreer->SetTexte(Traduire(QStringLiteral("Créer le brouillon")));
    // A file that may become a draft still needs at least one line.
    FCreer->setEnabled(FLu.PeutDevenirBrouillon() && n > 0);
    Disposer();
}

void TkFenetreDocument::AfficherCsv() {
    QList<TkRangee> rangees;
    int aCreer = 0;
    for (qsizetype i = 0; i < FLectures.size(); ++i) {
        const TkLecture& l = FLectures[i];
        double somme = 0;
        for (const TkLigneLue& ligne : l.Lignes) somme += ligne.Montant;
        // Only invoices with lines are counted for creation. Of five invoices with one empty, the
        // list shows five and the button announces four.
        if (!l.Lignes.isEmpty()) ++aCreer;
        rangees << NouvelleRangee(i + 1, {l.Numero, l.DateFacture.EstVide() ? QStringLiteral("—") : FormaterDate(l.DateFacture),
                                          BlocClientSurUneLigne(l.Client), QString::number(l.Lignes.size()),
                                          FormaterMontantFr(somme)});
    }
    FListeCsv->Remplir(rangees);
    const int n = static_cast<int>(FLectures.size());
    FInfoLignes->SetTexte(FormatPluriel(QStringLiteral("Ce fichier porte %d facture."), QStringLiteral("Ce fichier porte %d factures."),
                                        n, {n}) +
                          u' ' +
                          Traduire(QStringLiteral("Les clients sont retrouvés par leur nom ; ceux qui manquent sont créés quand "
                                                  "leur fiche est complète, sinon vous les choisirez dans leurs factures.")));
    QStringList remarques = FDejaLu;
    // The draft remarks are those of the first invoice alone, so the notice does not repeat them
    // for each invoice of the file.
    if (!FLectures.isEmpty()) remarques << RemarquesDuBrouillonLu(FLectures.first(), FEnFranchise);
    if (aCreer == 0)
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce qui manque pour faire les factures")),
                       remarques << Traduire(QStringLiteral("Aucune ligne n'a été lue : la première rangée du fichier doit nommer "
                                                            "ses colonnes (désignation, quantité, prix, montant).")));
    else if (remarques.isEmpty())
        FAvis->Definir(TkGenreAvis::avSucces, Traduire(QStringLiteral("Tout a été lu")),
                       {Traduire(QStringLiteral("Chaque facture devient un brouillon."))});
    else
        FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("À regarder avant de créer les brouillons")), remarques);
    FRetenir->hide();
    // Zero or one invoice takes the plain caption, and the count appears from two upwards. With
    // zero the button is disabled just below.
    FCreer->SetTexte(aCreer <= 1 ? Traduire(QStringLiteral("Créer le brouillon"))
                                 : FormatPluriel(QStringLiteral("Créer %d brouillon"), QStringLiteral("Créer les %d brouillons"),
                                                 aCreer, {aCreer}));
    FCreer->setEnabled(aCreer > 0);
    MarquerLecture();
    Disposer();
}

void TkFenetreDocument::MarquerLecture() {
    // Marks are rebuilt from nothing at each call, so those of a replaced reading or of an earlier
    // designation disappear.
    FVue->ViderMarques();
    if (FCsv) {
        // In delimited text, the first row is the one that names the columns.
        FVue->MarquerEnTete(1, 1);
        for (const TkLecture& l : FLectures)
            for (const TkLigneLue& ligne : l.Lignes) FVue->MarquerRangee(ligne.Ligne);
    } else if (!FFe) {
        const TkColonnesLignes& cols = FLecture.Colonnes;
        // A header can span several rows: one over rows 3 and 4 is marked from 3 to 4. The lower
        // bound keeps a first row of 0 from going below row 1.
        if (cols.LigneEnTete > 0) FVue->MarquerEnTete(std::max(1, cols.PremiereLigneEnTete), cols.LigneEnTete);
        for (const TkLigneLue& ligne : FLecture.Lignes) FVue->MarquerRangee(ligne.Ligne);
        for (int i = 0; i < kNbChampsDoc; ++i) {
            const auto champ = static_cast<TkChampDoc>(i);
            const TkSource s = SourceDuChamp(FLecture, champ);
            // A field without a cell of origin has nothing to mark.
            if (s.Trouvee()) FVue->Marquer(s.Ligne, s.Colonne, CouleurDuChamp(champ));
        }
        // The VAT amounts of each rate get the same colour as the totals to which they belong.
        for (const TkTvaLue& t : FLecture.Tva)
            if (t.Source.Trouvee()) FVue->Marquer(t.Source.Ligne, t.Source.Colonne, CouleurSucces);
        // The column of a designation, over the rows read (over the header alone before any line).
        if (FColonneDesignee > 0) {
            for (const TkLigneLue& ligne : FLecture.Lignes) FVue->Marquer(ligne.Ligne, FColonneDesignee, CouleurAccent);
            if (FLecture.Lignes.isEmpty() && cols.LigneEnTete > 0) FVue->Marquer(cols.LigneEnTete, FColonneDesignee, CouleurAccent);
        }
    }
    FVue->update();
}

// ---- The client ----

void TkFenetreDocument::ChercherClient() {
    // All four members are cleared first, so the client of the previous reading never mixes with
    // the new one. On return, either a known client or a proposal is set, or neither.
    FClientConnu = 0;
    FNomClientConnu.clear();
    FClientPropose = TkClient();
    FErreursClient.clear();
    if (FFe) {
        // For an e-invoice file, the identifier was already settled when the file was read; no
        // search by text is made here.
        FClientConnu = FLu.IdClient;
        if (FClientConnu > 0) {
            FNomClientConnu = LireClient(FB, FClientConnu).Nom;
        } else if (!FLu.Client.Nom.trimmed().isEmpty()) {
            // A proposal is made only if the file names its client. Its errors are kept, because
            // AfficherClient uses them to choose between creating the client and sending the user
            // to the directory.
            FClientPropose = FLu.Client;
            FErreursClient = VerifierClient(FClientPropose, PlateformeEnBacASable(FB));
        }
    } else if (!FCsv && !FLecture.Client.trimmed().isEmpty()) {
        // Known clients are searched before anything is proposed, to avoid creating a second
        // record for the same client. Delimited text is left out, since each of its invoices has
        // its own client.
        FClientConnu = ChercherClientConnu(FB, FLecture);
        if (FClientConnu > 0) {
            FNomClientConnu = LireClient(FB, FClientConnu).Nom;
        } else {
            FClientPropose = ProposerClient(FLecture);
            FErreursClient = VerifierClient(FClientPropose, PlateformeEnBacASable(FB));
        }
    }
}
