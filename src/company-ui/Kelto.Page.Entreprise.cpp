// The company page's shared ground, which its other files build on: the
// message line, the notice above the tabs with the points it lists to review,
// and the desktop's choosers.
#include "Kelto.Page.Entreprise.h"

#include "Kelto.Choisisseurs.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Entreprise.Interne.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {

// Used only in the sentences about backups below; changing it does not change how many copies are
// kept, so the two must agree.
constexpr int CopiesGardeesAffichees = 10;

// Accepts ASCII letters and digits plus the three signs, one UTF-16 unit at a time, so an accented
// letter or an inner space fails. An empty text passes; PointsARevoir tests for that before
// calling.
bool CaracteresAdresseFe(const QString& AAdresse) {
    for (QChar q : AAdresse) {
        const char16_t c = q.unicode();
        const bool admis = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' ||
                           c == u'_' || c == u'.';
        if (!admis) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- points to review

void TkPageEntreprise::CalculerProblemes() {
    // Emptied first, so that without a base or a company name no points from an earlier
    // calculation remain.
    FProblemes.clear();
    TkBase* base = BaseOuverte();
    if (!base || FEnt.RaisonSociale.trimmed().isEmpty()) return;
    try {
        // The company comes from FEnt, but the mentions come from the rows on screen, so ticks and
        // texts not yet saved count.
        FProblemes = PointsARevoir(FEnt, MentionsDuFormulaire(), PlateformeEnBacASable(*base));
    } catch (const std::exception& e) {
        Signaler(MessageDe(e), true);
    }
}

QList<TkMention> TkPageEntreprise::MentionsDuFormulaire() const {
    QList<TkMention> mentions;
    for (const TkLigneMention& l : FMentions) {
        // Starting from the mention as read keeps the fields the row does not edit, such as the
        // note code and the condition that PointsARevoir tests.
        TkMention m = l.Origine;
        m.Active = l.Active->Coche();
        m.Texte = l.Texte->Texte();
        mentions << m;
    }
    return mentions;
}

QStringList TkPageEntreprise::PointsARevoir(const TkEntreprise& AEntreprise, const QList<TkMention>& AMentions,
                                            bool ABacASable) {
    const TkEntreprise& e = AEntreprise;
    // The company's own check comes first, and the points found below follow it in the notice.
    QStringList points = VerifierEntreprise(e, ABacASable);
    const bool franchise = e.EnFranchise();
    // An e-invoice in category E carries the seller's VAT number too.
    if (franchise && EpurerCode(e.TvaIntra).isEmpty())
        points << Traduire(QStringLiteral("Le numéro de TVA manque : en franchise aussi, la facture électronique le porte."));
    // A blank payment method counts as 30, a transfer, so a company with neither method nor IBAN
    // is told that the IBAN is missing.
    const QString moyen = e.MoyenPaiement.trimmed().isEmpty() ? QStringLiteral("30") : e.MoyenPaiement.trimmed();
    if ((moyen == QLatin1String("30") || moyen == QLatin1String("58")) && EpurerCode(e.Iban).isEmpty())
        points << Traduire(QStringLiteral("L'IBAN manque : vos clients paient par virement, la facture dit sur quel compte."));
    const QString adresse = e.AdresseFe.trimmed();
    // A blank address raises no point here. Spaces around it are ignored; 125 characters pass and
    // 126 do not.
    if (!adresse.isEmpty() && (!CaracteresAdresseFe(adresse) || adresse.size() > 125))
        points << Traduire(QStringLiteral("L'adresse de réception s'écrit avec des lettres, des chiffres et « - _ . » seulement, "
                                          "125 au plus, sans espace."));

    // Each invoice carries exactly one note of each of these subjects.
    struct TkNote {
        const char* Code;
        const char* Objet;
    };
    static const TkNote notes[] = {{"PMT", "Indemnité forfaitaire de recouvrement"},
                                   {"PMD", "Taux de pénalité de retard"},
                                   {"AAB", "Pratique de l'escompte"}};
    for (const TkNote& n : notes) {
        const QString code = QString::fromLatin1(n.Code);
        QString objet = QString::fromUtf8(n.Objet);
        int actives = 0;
        for (const TkMention& m : AMentions) {
            if (m.CodeNote.trimmed() != code) continue;
            // The mention's own label replaces the default one, even when the mention is unticked,
            // so the point names it as the user sees it. With several matches the last label wins.
            if (!m.Objet.trimmed().isEmpty()) objet = m.Objet.trimmed();
            const QString quand = m.Quand.trimmed().toUpper();
            // Only mentions that apply to every invoice of this company count. With one PMD under
            // TOUJOURS and one under FRANCHISE, both ticked and filled, a company in franchise
            // counts 2 and gets the duplicate point; another counts 1 and gets none.
            const bool toujours = quand == QLatin1String("TOUJOURS") || (franchise && quand == QLatin1String("FRANCHISE"));
            // A ticked mention with a blank text does not count, so it is reported as missing.
            if (m.Active && toujours && !m.Texte.trimmed().isEmpty()) ++actives;
        }
        if (actives == 0)
            points << FormatTraduit(QStringLiteral("La mention « %s » manque : cochez-la et donnez son texte."), {Traduire(objet)});
        else if (actives > 1)
            points << FormatTraduit(QStringLiteral("La mention « %s » figure %d fois : une facture n'en porte qu'une."),
                                    {Traduire(objet), actives});
    }
    return points;
}

// ---------------------------------------------------------------- message line and notice

void TkPageEntreprise::Signaler(const QString& AMessage, bool AErreur) {
    // The message is only stored here; update asks Qt for a repaint later, so several calls in a
    // row show just the last message.
    FMessage = AMessage;
    FMessageErreur = AErreur;
    update();
}

void TkPageEntreprise::MettreAJourAvis() {
    TkBase* base = BaseOuverte();
    const QString refus = RefusBase();
    // A refused base is tested first, so its reason is shown and not the welcome text meant for a
    // company not yet saved.
    if (!refus.isEmpty()) {
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("La base de l'entreprise ne s'ouvre pas")),
                       {refus, Traduire(QStringLiteral("Rien n'y est modifié. Reprenez la dernière copie de sûreté, ou écrivez "
                                                       "au support avec le rapport pour le support."))});
    } else if (base) {
        // With an open base, no points and FEnregistree false, neither branch runs and the notice
        // keeps its old content; the visibility test below hides it in that case.
        if (!FProblemes.isEmpty())
            FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("À revoir avant d'émettre une facture")), FProblemes);
        else if (FEnregistree)
            FAvis->Definir(TkGenreAvis::avSucces, Traduire(QStringLiteral("L'entreprise est complète")),
                           {Traduire(QStringLiteral("Ses factures peuvent partir."))});
    } else {
        FAvis->Definir(TkGenreAvis::avInfo, Traduire(QStringLiteral("Décrivez votre entreprise")),
                       {Traduire(QStringLiteral("Tapez son SIREN, puis « Remplir par l'annuaire » : la raison sociale, l'adresse "
                                                "et le numéro de TVA se remplissent seuls.")),
                        Traduire(QStringLiteral("Choisissez le régime de TVA et donnez l'IBAN où vos clients vous paient.")),
                        FormatTraduit(QStringLiteral("La base de l'entreprise se crée à son premier enregistrement, sur ce poste : %s."),
                                      {DossierEntreprises()})});
    }
    // Must stay in step with the branches above: the notice shows for a refusal, for a missing
    // base, for points to review or after a save.
    FAvis->setVisible(!refus.isEmpty() || !base || !FProblemes.isEmpty() || FEnregistree);

    FInfoFe->SetTexte(Traduire(QStringLiteral("Écrite sur chaque facture que vous envoyez : les réponses de vos clients y "
                                              "reviennent (BT-34). Votre SIREN, en général.")));
    FSansMentions->SetTexte(base ? QString()
                                 : Traduire(QStringLiteral("Les mentions de vos factures (pénalités de retard, indemnité de "
                                                           "recouvrement, escompte) se règlent ici après le premier enregistrement.")));
    FSansMentions->setVisible(FMentions.isEmpty());

    // A failed copy takes the place of the usual sentence, so the last copy's date is not shown
    // beside it.
    const QString echec = EchecDeCopie();
    if (!echec.isEmpty()) {
        FInfoCopies->SetTexte(echec);
        FInfoCopies->SetCouleur(CouleurErreur);
    } else {
        const QString derniere = DerniereCopie();
        FInfoCopies->SetTexte(
            derniere.isEmpty()
                ? FormatTraduit(QStringLiteral("Faite après chaque facture validée ou émise, et à la fermeture ; les %d dernières "
                                               "sont gardées. Un dossier synchronisé en ligne convient."),
                                {CopiesGardeesAffichees})
                : FormatTraduit(QStringLiteral("Faite après chaque facture validée ou émise, et à la fermeture ; les %d dernières "
                                               "sont gardées. Dernière copie : %s."),
                                {CopiesGardeesAffichees, derniere}));
        // Clears the error colour once the failure is gone; otherwise the normal sentence would
        // stay in it.
        FInfoCopies->SetCouleur(QColor());
    }
}

// ---------------------------------------------------------------- the desktop's choosers

QString TkPageEntreprise::DemanderFichier(const QString& ATitre, const QString& AFiltre) {
    // The top-level window is passed, not the page, so the dialog belongs to the whole window.
    // SurChoisirLogo and SurImporterPresentation take an empty result as a cancel.
    return ChoisirFichierAOuvrir(window(), ATitre, QString(), AFiltre);
}

QString TkPageEntreprise::DemanderDossier(const QString& ATitre, const QString& ADossier) {
    return ChoisirDossier(window(), ATitre, ADossier);
}

QColor TkPageEntreprise::DemanderCouleur(const QString& ATitre, const QColor& AInitiale) {
    return ChoisirCouleur(window(), ATitre, AInitiale);
}
