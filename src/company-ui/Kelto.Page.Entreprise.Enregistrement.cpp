// The company page's save: the form's checks, then the company and its
// mentions written in one transaction, and the platform settings changed
// beside them.
#include "Kelto.Page.Entreprise.h"

#include "Kelto.Outils.h"
#include "Kelto.Page.Entreprise.Interne.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- saving

bool TkPageEntreprise::VerifierFormulaire() {
    // Each refusal goes through this lambda: the message is signalled as an error, the field is
    // handed to MontrerChamp, and the false it returns ends the check in one statement. The first
    // failing check is the one reported.
    const auto refuser = [this](const QString& AMessage, TkChamp* AChamp) {
        Signaler(AMessage, true);
        MontrerChamp(AChamp);
        return false;
    };
    // An empty number passes; a filled one must have its exact length. FEnt is read here, not the
    // field, so LireFormulaire must have run just before.
    if (!FEnt.Siren.isEmpty() && FEnt.Siren.size() != 9) return refuser(Traduire(QStringLiteral("Le SIREN a 9 chiffres.")), FSiren);
    if (!FEnt.Siret.isEmpty() && FEnt.Siret.size() != 14)
        return refuser(Traduire(QStringLiteral("Le SIRET a 14 chiffres.")), FSiret);
    bool entier = false;
    // The delay is read again from the field because LireFormulaire puts 30 in FEnt when the text
    // is not an integer: "abc" would pass there as 30, and is refused here.
    const int delai = FDelai->Texte().trimmed().toInt(&entier);
    if (!entier || delai < 0 || delai > 365)
        return refuser(Traduire(QStringLiteral("Le délai de paiement est un nombre de jours, de 0 à 365.")), FDelai);
    if (!FPays->Texte().isEmpty() && FPays->Texte().trimmed().size() != 2)
        return refuser(Traduire(QStringLiteral("Le pays s'écrit en deux lettres : FR, BE, DE…")), FPays);
    for (const TkLigneMention& l : FMentions)
        if (l.Texte->Texte().trimmed().isEmpty()) return refuser(Traduire(QStringLiteral("Une mention a besoin d'un texte.")), l.Texte);
    if (!BaseOuverte() && FEnt.RaisonSociale.isEmpty())
        return refuser(Traduire(QStringLiteral("Donnez au moins la raison sociale pour créer l'entreprise.")), FRaison);
    return true;
}

void TkPageEntreprise::SurEnregistrer() {
    if (!RefusBase().isEmpty()) return;
    LireFormulaire();
    if (!VerifierFormulaire()) return;

    // Noted before CreerEntreprise, since BaseOuverte() is no longer null once the base is
    // created.
    const bool creation = BaseOuverte() == nullptr;
    try {
        if (creation) {
            TkBase& nouvelle = CreerEntreprise();
            // FEnt holds the form's values, not the version of the row just created, so that
            // version is read from the new base before the write.
            FEnt.VersionLigne = LireEntreprise(nouvelle).VersionLigne;
        }
        TkBase& base = *BaseOuverte();
        // The page takes the new version and the mentions' new state only
        // once everything is committed: a rolled-back save leaves it on what
        // the base still holds.
        TkEntreprise ecrite = FEnt;
        QList<QPair<int, TkMention>> changees;
        {
            TkTransaction transaction(base);
            EnregistrerEntreprise(base, ecrite);
            for (int i = 0; i < FMentions.size(); ++i) {
                const TkLigneMention& l = FMentions[i];
                const QString texte = l.Texte->Texte().trimmed();
                const bool active = l.Active->Coche();
                // A row identical to its Origine is not written. The copy made below starts from
                // Origine, so members the row does not show keep their values.
                if (texte == l.Origine.Texte && active == l.Origine.Active) continue;
                TkMention m = l.Origine;
                m.Texte = texte;
                m.Active = active;
                EnregistrerMention(base, m);
                changees << qMakePair(i, m);
            }
            transaction.Valider();
        }
        FEnt.VersionLigne = ecrite.VersionLigne;
        // The next save compares with these values; with the old Origine, the same mentions would
        // be written again.
        for (const auto& [i, m] : changees) FMentions[i].Origine = m;
        ChoisirDossierCopies(FCopies->Texte());
        Journaliser(QStringLiteral("Entreprise enregistrée"));
        FModifie = false;
    } catch (const std::exception& e) {
        const QString message = MessageDe(e);
        Journaliser(QStringLiteral("Entreprise non enregistrée : ") + message);
        Signaler(dynamic_cast<const EkVersion*>(&e)
                     ? message
                     : FormatTraduit(QStringLiteral("L'entreprise n'a pas pu être enregistrée : %s"), {message}),
                 true);
        return;
    }

    // The company is already committed here: a platform save that is refused or cancelled leaves
    // it saved and ends without the final message.
    if (FPlateformeModifiee && !creation) {
        if (!EnregistrerPlateforme()) return;
        AfficherPlateforme();
    }
    // A new base: the page shows it as loaded, with its mentions (and its
    // platform settings, which the first save does not write).
    if (creation) Charger();
    CalculerProblemes();
    // Set after Charger, which puts this flag back to false.
    FEnregistree = true;
    const int n = FProblemes.size();
    Signaler(n > 0 ? FormatPluriel(QStringLiteral("Enregistrée ; %d point à revoir."),
                                   QStringLiteral("Enregistrée ; %d points à revoir."), n, {n})
                   : Traduire(QStringLiteral("Enregistrée.")),
             false);
    MettreAJourAvis();
    Disposer();
    DefilementCourant()->SetPosition(0);
}
