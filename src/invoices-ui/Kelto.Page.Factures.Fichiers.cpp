// The invoices page's card of the issued file: each file of the invoice with
// its statuses, what is left to collect, where it stands with the platform,
// and the fields of a status noted by hand.
#include "Hote.Exception.h"
#include "Hote.TexteExterieur.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

// Builds the card of an invoice's issued files. AfficherFichiers walks FFlux, writing a paragraph
// per file and a row per status, then takes the file that DernierFlux gives and picks the one
// sentence that fits its standing with the platform. The two free functions word the statuses to
// settle and the uncertain sends. On the way it refreshes FReste, FAVerifier, FEnvoiIncertain,
// FEnvoiAbandonne and FEnvoiRefuse. AfficherChampsStatut comes last, because it reads whether the
// status choice was just hidden.
QString PhraseStatutAVerifier(const TkStatutAVerifier& AStatut, const QString& ANomPlateforme) {
    QString libelle = LibelleStatut(AStatut.Code);
    // A code without a label of its own is shown by the platform's code, so the quotes are not
    // left empty.
    if (libelle.isEmpty()) libelle = AStatut.CodePlateforme;
    const QString evenement = AStatut.Date.isEmpty()
                                  ? FormatTraduit(QStringLiteral("événement %s, sans date"), {AStatut.IdEvenement})
                                  : FormatTraduit(QStringLiteral("événement %s, daté du %s"), {AStatut.IdEvenement, FormaterDateHeureIso(AStatut.Date)});
    // Zero means no earlier file shares the number: the doubt comes from a file the platform held
    // while this send was to be checked. Otherwise the corrected file and the one before it bear
    // the same number. Both sentences take the platform's name first and last, so the list must
    // keep the order of the %s marks.
    if (AStatut.IdAncien == 0)
        return FormatTraduit(QStringLiteral("%s a donné le statut « %s » (%s) sous le numéro %s, pour un fichier qu'elle détenait "
                                            "pendant que l'envoi de celui-ci était à vérifier, et que ce fichier n'a pas repris : il "
                                            "peut concerner ce fichier comme un autre. Rien n'est noté ni envoyé sur lui sans vous : "
                                            "voyez sur le portail de %s, puis « Trancher le statut relevé… »."),
                             {ANomPlateforme, libelle, evenement, AStatut.Numero, ANomPlateforme});
    return FormatTraduit(QStringLiteral("%s a donné le statut « %s » (%s) sous le numéro %s, que portent le fichier corrigé et celui "
                                        "d'avant : il peut concerner le fichier corrigé comme le précédent. Rien n'est noté ni envoyé "
                                        "sur lui sans vous : voyez sur le portail de %s, puis « Trancher le statut relevé… »."),
                         {ANomPlateforme, libelle, evenement, AStatut.Numero, ANomPlateforme});
}

// Words the doubt for one invoice or several. Without numbers the sentence says "Son envoi", for a
// card that already shows its invoice; with numbers they are joined by commas and their count
// picks the singular or plural form.
QString PhraseEnvoiIncertain(const QString& ANomPlateforme, const QString& AOrigine, const QStringList& ANumeros) {
    // The origin is the subject of the sentence, so an empty one gets a general wording.
    // AfficherFichiers passes an empty one when the read fails before reaching it.
    const QString origine = AOrigine.isEmpty() ? Traduire(QStringLiteral("un envoi de ce fichier")) : AOrigine;
    if (ANumeros.isEmpty())
        return FormatTraduit(QStringLiteral("Son envoi à %s est incertain : %s a peut-être laissé son fichier à la plateforme sans que "
                                            "son identifiant soit noté ici."),
                             {ANomPlateforme, origine});
    return FormatPluriel(QStringLiteral("L'envoi de la facture %s à %s est incertain : %s a peut-être laissé son fichier à la "
                                        "plateforme sans que son identifiant soit noté ici."),
                         QStringLiteral("Les envois des factures %s à %s sont incertains : %s a peut-être laissé leur fichier à la "
                                        "plateforme sans que leur identifiant soit noté ici."),
                         static_cast<int>(ANumeros.size()), {ANumeros.join(QStringLiteral(", ")), ANomPlateforme, origine});
}

void TkPageFactures::AfficherFichiers() {
    TkBase* base = BaseOuverte();
    const qsizetype n = FFlux.size();
    QString T;
    // Back to zero before any read, so an amount from the invoice shown earlier cannot stay when
    // nothing below sets it.
    FReste = TkMontant();
    QList<TkRangee> rangees;
    bool dernierPaye = false;
    const QString crlf = QStringLiteral("\r\n");
    for (qsizetype i = 0; i < n; ++i) {
        const TkFluxEmis& f = FFlux[i];
        const int numero = static_cast<int>(i) + 1;
        if (!T.isEmpty()) T += crlf + crlf;
        // Files are numbered from 1, and only when there are several: a lone file has no "Envoi 1
        // :" in front.
        if (n > 1) T += FormatTraduit(QStringLiteral("Envoi %d : "), {numero});
        T += FormatTraduit(QStringLiteral("%s, %s, %s, écrit le %s."),
                           {f.NomFichier, LibelleFormat(f.Format), FormaterTaille(f.Taille), FormaterDateHeureIso(f.CreeLe)});
        if (!f.DeposeLe.isEmpty()) T += QLatin1Char(' ') + FormatTraduit(QStringLiteral("Déposé le %s."), {FormaterDateHeureIso(f.DeposeLe)});
        T += crlf + FormatTraduit(QStringLiteral("Empreinte SHA-256 : %s"), {f.Empreinte});
        // Without an open base the files are still described from FFlux, but no status can be
        // read.
        if (!base) continue;
        // Caught inside the loop: a file whose statuses cannot be read is reported, and the files
        // after it are still listed.
        try {
            for (const TkStatutFlux& s : ListerStatuts(*base, f.Id)) {
                // An amount wins over a reason when the status has one.
                QString detail = s.Montant ? FormaterMontant(*s.Montant) : s.Motif;
                // With several files each row says which one it belongs to. For the second of two,
                // the reason "Prix" gives "envoi 2 · Prix"; with no detail, trimmed() only drops
                // the space after the dot.
                if (n > 1) detail = (FormatTraduit(QStringLiteral("envoi %d"), {numero}) + QStringLiteral(" · ") + detail).trimmed();
                QString libelle = LibelleStatut(s.Code);
                // Falls back from our label to the platform's text, then to its code.
                if (libelle.isEmpty()) libelle = s.TextePlateforme.isEmpty() ? s.CodePlateforme : s.TextePlateforme;
                // The case is ignored, and a source other than PLATEFORME counts as noted by the
                // user.
                const QString source = s.Source.compare(QLatin1String("PLATEFORME"), Qt::CaseInsensitive) == 0
                                           ? Traduire(QStringLiteral("relevé"))
                                           : Traduire(QStringLiteral("noté par vous"));
                TkRangee r = NouvelleRangee(0, {FormaterDateHeureIso(s.DateStatut), libelle, detail, source});
                QColor c;
                // Codes 210 and 213, the two that take a reason in AfficherChampsStatut, are in
                // the error colour; 212, the one that takes an amount, in the success colour.
                // Codes not tested here keep a default QColor.
                if (s.Code == 210 || s.Code == 213) c = CouleurErreur;
                else if (s.Code == 212) c = CouleurSucces;
                else if (s.Code == 0) c = CouleurTexte3;
                r.Couleurs = {QColor(), c, QColor(), QColor()};
                rangees << r;
                // Only a 212 on the last entry of FFlux counts. With two files, one on the first
                // leaves dernierPaye false.
                if (s.Code == 212 && i == n - 1) dernierPaye = true;
            }
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    TkFluxEmis L;
    // L means something only when this returns true, so each later use of it is guarded by
    // dernier.
    const bool dernier = DernierFlux(L);
    // Emptied before the read: if that fails, no status of the former invoice remains and the
    // button that settles them is hidden below.
    FAVerifier.clear();
    if (dernier && base) {
        try {
            FAVerifier = StatutsAVerifier(*base, L.Id);
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    // These rows come after the noted and relieved statuses, with "à vérifier" as their source,
    // because they are not yet tied to this file.
    for (const TkStatutAVerifier& a : std::as_const(FAVerifier)) {
        TkRangee r = NouvelleRangee(
            0, {FormaterDateHeureIso(a.Date), LibelleStatut(a.Code), a.Motif.isEmpty() ? a.Texte : a.Motif, Traduire(QStringLiteral("à vérifier"))});
        r.Couleurs = {QColor(), Orange, QColor(), Orange};
        rangees << r;
    }
    FEnvoiIncertain = false;
    bool enDouble = false;  // refused as a second file, the holder unknown
    bool indecis = false;   // the last check could not tell what the platform holds
    bool nonMontre = false;  // only a refusal named the file it holds
    TkEnvoiTenu tenuIndecis;
    QString tenu;  // the platform holds another file under the number
    QString origine;  // how its send came to be uncertain
    FEnvoiAbandonne = false;
    bool aLaFermeture = false;  // dropped by the program's closing
    // A file with the platform's identifier has arrived, and one issued for deposit by hand is not
    // sent from here: neither can have a send in doubt, refused or dropped.
    if (dernier && base && L.IdPlateforme.isEmpty() && L.Plateforme != Manuel) {
        try {
            FEnvoiIncertain = EnvoiIncertain(*base, L.Id);
            // The && keeps TenuIndecis from being asked unless the send is uncertain, so indecis
            // implies FEnvoiIncertain, and tenuIndecis is read only under indecis.
            indecis = FEnvoiIncertain && TenuIndecis(*base, L.Id, tenuIndecis, &nonMontre);
            enDouble = EnvoiRefuseEnDouble(*base, L.Id);
            tenu = EnvoiRefuse(*base, L.Id);
            if (FEnvoiIncertain) origine = OrigineEnvoiIncertain(*base, L.Id);
        } catch (const Exception& e) {
            // Only the journal is told. What was read before the failure stands: if EnvoiRefuse
            // throws, FEnvoiIncertain and enDouble are kept while tenu and origine stay empty.
            Journaliser(QStringLiteral("Envoi incertain illisible : ") + e.Message());
        }
        // An uncertain send is never also called abandoned: the platform may hold its file, so it
        // has to be checked before it goes again.
        FEnvoiAbandonne = !FEnvoiIncertain && EnvoiAbandonne(*base, L.Id);
        // Serves only to choose between the two sentences on a dropped send: the program closed,
        // or another company opened.
        aLaFermeture = FEnvoiAbandonne && EnvoisAbandonnesALaFermeture(base->Chemin()).contains(L.Id);
    }
    // The platform holds another file under the number: a send can only fail.
    FEnvoiRefuse = !FEnvoiIncertain && !tenu.isEmpty();
    // What is left to collect is read for a file that was handed over, or whose last entry is
    // marked 212, which lets in a file deposited by hand. A credit note has nothing to collect.
    if (dernier && base && (!L.IdPlateforme.isEmpty() || dernierPaye) && !FFacture.EstAvoir()) {
        try {
            FReste = ResteAEncaisserFlux(*base, L.Id);
            // Said only after a payment and while something is left: a remainder of 200 adds the
            // line, a remainder of zero does not.
            if (dernierPaye && FReste > TkMontant())
                T += crlf + FormatTraduit(QStringLiteral("Encaissée en partie : reste %s."), {FormaterMontant(FReste)});
        } catch (const Exception& e) {
            // A failed read leaves zero and not a half-read amount; the reason goes to both the
            // card and the journal.
            FReste = TkMontant();
            T += crlf + e.Message();
            Journaliser(QStringLiteral("Reste à encaisser illisible : ") + e.Message());
        }
    }
    FInfoFichier->SetTexte(T);
    FStatuts->SetTexteVide(FReglages.EstApi()
                               ? Traduire(QStringLiteral("Aucun statut relevé pour l'instant : la plateforme les donne à la relève."))
                               : Traduire(QStringLiteral("Aucun statut noté : « Déposée » une fois le fichier déposé sur le portail.")));
    FStatuts->Remplir(rangees);

    const QString N = FReglages.NomPlateforme();
    // Also decides further down whether the status choice and its button are shown: statuses are
    // noted by hand only for a file issued that way.
    const bool M = dernier && L.Plateforme == Manuel;
    QString p;
    // The first branch that fits wins, so the order matters: the narrow cases of an uncertain send
    // come before the general one, and that one before refused, abandoned and not yet sent. Moving
    // a general case up would hide the precise ones below it.
    if (M) {
        p = Traduire(QStringLiteral("Émise pour le dépôt à la main : déposez son fichier sur le portail de votre plateforme, "
                                    "puis notez ses statuts ci-dessous."));
    } else if (dernier && !L.IdPlateforme.isEmpty()) {
        // Tested without EstApi(), so a file already handed over keeps its identifier on the card
        // even when the API is no longer set.
        p = FormatTraduit(QStringLiteral("Remise à la plateforme : son identifiant chez elle est %s. Ses statuts reviennent à la "
                                         "relève."),
                          {L.IdPlateforme});
        if (FReglages.EstAfnor() && !FFacture.EstAvoir())
            p += QLatin1Char(' ') + FormatTraduit(QStringLiteral("Par l'API AFNOR, l'encaissement se déclare sur le portail de "
                                                                 "%s ; il revient ici à la relève."),
                                                  {N});
    } else if (dernier && FReglages.EstApi() && FEnvoiIncertain && indecis && tenuIndecis.Id.isEmpty()) {
        // The check found nothing under the number, which is not taken as proof: a search may lag
        // behind the deposits, so the user's word is needed before the file goes again.
        p = FormatTraduit(QStringLiteral("Son envoi à %s est à vérifier : elle ne montre aucun fichier sous ce numéro, mais sa "
                                         "recherche peut être en retard sur ses dépôts. « Vérifier l'envoi à %s » la consulte à "
                                         "nouveau, puis vous demande ce que montre son portail : le fichier ne repart que si vous "
                                         "dites qu'elle ne détient rien."),
                          {N, N});
    } else if (dernier && FReglages.EstApi() && FEnvoiIncertain && indecis && nonMontre) {
        // The identifier is known only through the refusal. It comes from the platform, so it
        // passes through TexteExterieur before it enters the sentence.
        p = FormatTraduit(QStringLiteral("Son envoi à %s est à vérifier : elle a refusé ce fichier pour le fichier %s qu'elle détient "
                                         "sous ce numéro, que sa recherche ne montre pas. « Vérifier l'envoi à %s » la consulte à "
                                         "nouveau : ce fichier-là ne devient celui de la facture que si elle le montre."),
                          {N, TexteExterieur(tenuIndecis.Id), N});
    } else if (dernier && FReglages.EstApi() && FEnvoiIncertain && indecis) {
        p = FormatTraduit(QStringLiteral("Son envoi à %s est à vérifier : elle détient sous ce numéro le fichier %s sans en dire assez "
                                         "pour savoir si c'est celui-ci. « Vérifier l'envoi à %s » vous demande si c'est lui : le "
                                         "fichier ne repart que si vous dites que non."),
                          {N, TexteExterieur(tenuIndecis.Id), N});
    } else if (dernier && FReglages.EstApi() && FEnvoiIncertain && enDouble) {
        // Reached only when indecis is false: a refusal as a duplicate is known, but no check has
        // left an undecided holder.
        p = FormatTraduit(QStringLiteral("Son envoi à %s est à vérifier : elle a refusé son fichier parce qu'elle en détient un sous "
                                         "ce numéro, sans dire lequel. « Vérifier l'envoi à %s » lui demande ce qu'elle détient ; "
                                         "le fichier ne lui est pas renvoyé."),
                          {N, N});
    } else if (dernier && FReglages.EstApi() && FEnvoiIncertain) {
        p = PhraseEnvoiIncertain(N, origine) + QLatin1Char(' ') +
            FormatTraduit(QStringLiteral("« Vérifier l'envoi à %s » lui demande d'abord si elle la détient : le fichier ne repart que "
                                         "si elle ne l'a pas."),
                          {N});
    } else if (dernier && FReglages.EstApi() && !tenu.isEmpty()) {
        // The uncertain cases were all taken above, so here FEnvoiRefuse is true as well, and the
        // sentence offers a correction rather than another send.
        p = FormatTraduit(QStringLiteral("Pas remise à %s : elle détient déjà un autre fichier sous ce numéro (son identifiant %s) "
                                         "et refuse celui-ci. Pour corriger la facture, suivez la procédure de %s pour une facture "
                                         "corrigée, ou émettez un avoir qui l'annule, puis une nouvelle facture."),
                          {N, TexteExterieur(tenu), N});
    } else if (dernier && FReglages.EstApi() && FEnvoiAbandonne && aLaFermeture) {
        p = FormatTraduit(QStringLiteral("Son envoi à %s n'est pas parti : il attendait son tour quand Orv Ledra a été fermé. "
                                         "« Envoyer à %s » la remet."),
                          {N, N});
    } else if (dernier && FReglages.EstApi() && FEnvoiAbandonne) {
        p = FormatTraduit(QStringLiteral("Son envoi à %s n'est pas parti : il attendait son tour quand une autre entreprise a été "
                                         "ouverte. « Envoyer à %s » la remet."),
                          {N, N});
    } else if (dernier && FReglages.EstApi()) {
        p = FormatTraduit(QStringLiteral("Pas encore remise à %s : « Envoyer à %s » la remet."), {N, N});
    } else if (dernier) {
        // What is left is a file issued for an API, without an identifier, while the settings no
        // longer have one.
        p = Traduire(QStringLiteral("Émise pour une plateforme par son API, qui n'est plus réglée : réglez-la dans la page "
                                    "Entreprise pour la remettre."));
    }
    // Each sentence is put in front, so the platform's own comes last and the statuses appear in
    // reverse: with A then B in FAVerifier, the text reads B, A, then p.
    for (const TkStatutAVerifier& a : std::as_const(FAVerifier))
        p = (PhraseStatutAVerifier(a, N) + QLatin1Char(' ') + p).trimmed();
    FInfoPlateforme->SetTexte(p);
    FInfoPlateforme->setHidden(p.isEmpty());
    FInfoFichier->setHidden(n == 0);
    FStatuts->setHidden(n == 0);
    // Must be set before AfficherChampsStatut, which takes the visibility of the reason and amount
    // from this choice.
    FStatut->setHidden(!M);
    FNoter->setHidden(!M);
    FTrancher->setHidden(FAVerifier.isEmpty());
    AfficherChampsStatut();
}

// Shows the extra field that the chosen status needs: a reason for 210 and 213, an amount for 212,
// nothing for the others.
void TkPageFactures::AfficherChampsStatut() {
    bool ok = false;
    int k = FStatut->Code().toInt(&ok);
    // A choice without a numeric code is treated as 200, which asks for neither field.
    if (!ok) k = 200;
    // isHidden() tells whether the choice itself was hidden. isVisible() would also be false while
    // the page around it is not shown.
    const bool visible = !FStatut->isHidden();
    FStatutMotif->setHidden(!(visible && (k == 213 || k == 210)));
    // The two reasons have different authors: the platform for 213, the client for 210.
    FStatutMotif->SetIndice(k == 213 ? Traduire(QStringLiteral("Le motif que donne la plateforme"))
                                     : Traduire(QStringLiteral("Le motif que donne le client")));
    FStatutMontant->setHidden(!(visible && k == 212));
    FStatutMontant->SetIndice(Traduire(QStringLiteral("Le montant encaissé")));
}
