// The company page's platform tab: the approved platform chosen, its
// settings loaded, shown and saved, the one-click consent given or withdrawn,
// and the connection test.
#include "Kelto.Page.Entreprise.h"

#include <functional>

#include "Hote.Format.h"
#include "Kelto.Dialogue.h"
#include "Kelto.FenetreAccord.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Entreprise.Interne.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.FE.Autorisation.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- platform

bool TkPageEntreprise::Editable() const { return BaseOuverte() && RefusBase().isEmpty(); }

// Compares the choices on screen with the settings last read. A consent kept for one environment
// no longer counts as linked once the other environment is selected, and counts again when the
// first is reselected.
bool TkPageEntreprise::Reliee() const {
    return FPlateforme->Code() == SuperPdpAccord && FReglages.EstAccord() && FReglages.AJeton &&
           FEnvironnement->Code() == FReglages.Environnement;
}

void TkPageEntreprise::ChargerPlateforme() {
    // Manual deposit in the BacASable environment is the starting state; it stays when no base is
    // open or when the reading throws.
    FReglages = TkReglagesPlateforme();
    FReglages.Code = Manuel;
    FReglages.Environnement = BacASable;
    if (TkBase* base = BaseOuverte()) {
        try {
            FReglages = LireReglagesPlateforme(*base);
        } catch (const std::exception& e) {
            Signaler(MessageDe(e), true);
        }
    }
    // Saved and restored, so that a caller already filling the form is not taken out of that
    // state. Without the flag, the SetCode and SetTexte calls could count as changes by the user.
    const bool remplissage = FRemplissage;
    FRemplissage = true;
    RemplirPlateforme();
    FRemplissage = remplissage;
    FPlateformeModifiee = false;
    // An earlier test result says nothing about the settings just loaded, so it is erased.
    FResultatTest->SetTexte(QString());
    AfficherPlateforme();
}

void TkPageEntreprise::RemplirPlateforme() {
    const QList<TkPlateformeAfnorConnue> connues = PlateformesAfnorConnues();
    QString code;
    // The row does not store the page's own two codes, so they are worked out again. A consent
    // gives SuperPdpAccord; an AFNOR row whose flow address equals that of the first known
    // platform, whatever its case or outer spaces, gives SuperPdpAfnor. Any other row shows its
    // own code.
    if (FReglages.EstAccord())
        code = SuperPdpAccord;
    else if (FReglages.EstAfnor() && !connues.isEmpty() &&
             FReglages.UrlFlux.trimmed().compare(connues.first().UrlFlux, Qt::CaseInsensitive) == 0) {
        // This choice has to be in the list before SetCode below can select it.
        AjouterChoixSuperPdpAfnor();
        code = SuperPdpAfnor;
    } else
        code = FReglages.Code;
    FPlateforme->SetCode(code);
    // An index below zero means the list does not hold the stored code; the page then falls back
    // to manual deposit. The environment is treated the same way.
    if (FPlateforme->Index() < 0) FPlateforme->SetCode(Manuel);
    FEnvironnement->SetCode(FReglages.Environnement);
    if (FEnvironnement->Index() < 0) FEnvironnement->SetCode(BacASable);
    FNomAfnor->SetTexte(FReglages.Nom);
    FUrlFlux->SetTexte(FReglages.UrlFlux);
    FUrlAnnuaire->SetTexte(FReglages.UrlAnnuaire);
    FUrlJeton->SetTexte(FReglages.UrlJeton);
    FIdentifiant->SetTexte(FReglages.ClientId);
    // The stored secret is not put in the field. AfficherPlateforme tells by the field's hint
    // whether one is kept.
    FSecret->SetTexte(QString());
}

void TkPageEntreprise::AjouterChoixSuperPdpAfnor() {
    const QString code = FPlateforme->Code();
    // The list is probed by selecting the code and reading it back: if another code comes back,
    // the entry is missing and is added. Repeated loads thus do not add it twice, and the former
    // selection is restored at the end.
    FPlateforme->SetCode(SuperPdpAfnor);
    if (FPlateforme->Code() != SuperPdpAfnor)
        FPlateforme->Ajouter(SuperPdpAfnor, Traduire(QStringLiteral("Mon compte SUPER PDP, par l'API AFNOR")));
    FPlateforme->SetCode(code);
}

TkReglagesPlateforme TkPageEntreprise::LireReglagesDuFormulaire() const {
    // Starts from the settings last read, so that members without a field, such as Entreprise, are
    // carried over.
    TkReglagesPlateforme r = FReglages;
    const QString m = FPlateforme->Code();
    r.Environnement = FEnvironnement->Code();
    if (m == SuperPdpAccord) {
        // The consent shares its code with the access by identifier and secret; ModeAcces is what
        // tells the two apart. It returns early because the fields read below are hidden for this
        // choice.
        r.Code = SuperPdp;
        r.ModeAcces = QStringLiteral("AUTORISATION");
        r.Secret.clear();
        return r;
    }
    // Turns the page's choice back into a code the row can hold: SuperPdpAfnor becomes Afnor,
    // SuperPdp stays itself, and anything not listed becomes Manuel.
    r.Code = m == SuperPdp ? SuperPdp : (m == Afnor || m == SuperPdpAfnor) ? Afnor : Manuel;
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = FIdentifiant->Texte().trimmed();
    // An empty field gives an empty Secret, which the field's hint presents as keeping the stored
    // one. SurTester fills it in itself, since a test needs the real value.
    r.Secret = FSecret->Texte().trimmed();
    const QList<TkPlateformeAfnorConnue> connues = PlateformesAfnorConnues();
    // The address fields are shown for the plain Afnor choice only, so here the addresses come
    // from the known platform. Saving its UrlFlux is also what lets RemplirPlateforme recognise
    // this choice at the next load.
    if (m == SuperPdpAfnor && !connues.isEmpty()) {
        r.Nom = connues.first().Nom;
        r.UrlFlux = connues.first().UrlFlux;
        r.UrlAnnuaire = connues.first().UrlAnnuaire;
        r.UrlJeton = connues.first().UrlJeton;
    } else {
        r.Nom = FNomAfnor->Texte().trimmed();
        r.UrlFlux = FUrlFlux->Texte().trimmed();
        r.UrlAnnuaire = FUrlAnnuaire->Texte().trimmed();
        r.UrlJeton = FUrlJeton->Texte().trimmed();
    }
    return r;
}

void TkPageEntreprise::AfficherPlateforme() {
    // The tab's widgets are left alone as long as its text label does not exist.
    if (!FInfoPlateforme) return;
    const QString m = FPlateforme->Code();
    const bool editable = Editable();
    const bool reliee = Reliee();
    const bool accord = m == SuperPdpAccord;
    FEnvironnement->setVisible(m != Manuel);
    FIdentifiant->setVisible(m != Manuel && !accord);
    FSecret->setVisible(m != Manuel && !accord);
    for (TkChamp* c : {FNomAfnor, FUrlFlux, FUrlAnnuaire, FUrlJeton}) c->setVisible(m == Afnor);
    // With the consent there is nothing to test until the page is linked; with an identifier and a
    // secret, the test is offered at once, even before saving.
    FTester->setVisible(m != Manuel && (!accord || reliee));
    FRelier->setVisible(accord);
    // Depends on the stored consent and not on Reliee(), so the consent can still be withdrawn
    // when its token is missing or another environment is selected.
    FDelier->setVisible(accord && FReglages.EstAccord());
    // The consent is saved by SurRelier when it is received, so this button has no part in it.
    FEnregistrerPlateforme->setVisible(!accord);
    for (TkBouton* b : {FRelier, FDelier, FEnregistrerPlateforme, FTester}) b->setEnabled(editable);
    FPlateforme->SetLectureSeule(!editable);
    FRelier->SetTexte(reliee ? Traduire(QStringLiteral("Relier de nouveau")) : Traduire(QStringLiteral("Relier à SUPER PDP")));
    FRelier->SetPrincipal(!reliee);
    FSecret->SetIndice(FReglages.ASecret ? Traduire(QStringLiteral("Un secret est gardé sur ce poste : laissez vide pour le garder"))
                                         : Traduire(QStringLiteral("Le secret que la plateforme a donné à votre application")));
    FUrlFlux->SetIndice(Traduire(QStringLiteral("https://… (l'API des flux)")));
    FUrlAnnuaire->SetIndice(Traduire(QStringLiteral("https://… (l'API de l'annuaire)")));
    FUrlJeton->SetIndice(Traduire(QStringLiteral("https://… (le jeton OAuth2)")));

    QStringList phrases;
    if (!editable) phrases << Traduire(QStringLiteral("La plateforme se règle après le premier enregistrement de l'entreprise."));
    if (m == Manuel) {
        phrases << Traduire(QStringLiteral("Dépôt à la main : Orv Ledra écrit le fichier de chaque facture, que vous déposez "
                                           "vous-même sur le portail de votre plateforme agréée, et vous notez ses statuts."));
    } else if (m == SuperPdp || m == Afnor || m == SuperPdpAfnor) {
        phrases << Traduire(QStringLiteral("L'identifiant et le secret sont ceux de l'application que vous créez vous-même dans "
                                           "votre espace chez la plateforme."));
        // These phrases describe the stored settings, not the choice on screen. A user who has
        // just left manual deposit, with no secret kept, is therefore not told that one is
        // missing.
        if (FReglages.ASecret)
            phrases << Traduire(QStringLiteral("Le secret est gardé chiffré sur ce poste, pour ce poste seulement."));
        else if (FReglages.EstApi())
            phrases << Traduire(QStringLiteral("Aucun secret n'est gardé sur ce poste : donnez-le."));
        if (!FReglages.Entreprise.trimmed().isEmpty() && FReglages.Code != Manuel)
            phrases << FormatTraduit(QStringLiteral("Dernière connexion : %s."), {FReglages.Entreprise});
    } else if (accord) {
        phrases << Traduire(QStringLiteral("Le plus simple : SUPER PDP s'ouvre dans votre navigateur, vous vous y connectez (ou "
                                           "vous y inscrivez votre entreprise, avec la vérification de votre identité), puis vous "
                                           "donnez votre accord à Orv Ledra. Ni application à créer, ni secret à recopier ; "
                                           "l'accès se renouvelle seul, gardé chiffré sur ce poste."));
        if (reliee && !FReglages.Entreprise.trimmed().isEmpty())
            phrases << FormatTraduit(QStringLiteral("Reliée : %s."), {FReglages.Entreprise});
        else if (reliee)
            phrases << Traduire(QStringLiteral("La plateforme est reliée."));
        else
            phrases << Traduire(QStringLiteral("Pas encore reliée : cliquez « Relier à SUPER PDP »."));
    }
    FInfoPlateforme->SetTexte(phrases.join(QLatin1Char(' ')));
}

void TkPageEntreprise::SurChangementPlateforme() {
    // Works as SurChangement does, but with a flag of its own: SurEnregistrer writes the platform
    // only when this flag is set.
    if (FRemplissage || FPlateformeModifiee) return;
    FPlateformeModifiee = true;
    Signaler(Traduire(QStringLiteral("Des changements à enregistrer.")), false);
}

void TkPageEntreprise::SurPlateforme() {
    SurChangementPlateforme();
    // The result on screen belonged to the previous choice. The widgets are then shown or hidden
    // before Disposer lays them out.
    FResultatTest->SetTexte(QString());
    AfficherPlateforme();
    Disposer();
}

void TkPageEntreprise::RetirerAccordSansAttendre(TkBase& ABase) {
    // The consent leaves the base first, and an exception from that step reaches the caller. The
    // service is told afterwards, off the thread, by a lambda that holds its own copy of r because
    // it can run after this method has returned.
    const TkRevocationAccord r = RetirerAccordSansRevoquer(ABase);
    // Without a token there is nothing to revoke at the service.
    if (r.Jeton.isEmpty()) return;
    // The service's answer changes nothing here; the program's exit waits for it as for a send.
    RemettreHorsDuFil(ABase.Chemin(), QStringLiteral("révocation de l'accord avec SUPER PDP"),
                      [r] { RevoquerJeton(r.Url, r.ClientId, r.Jeton); }, {});
}

bool TkPageEntreprise::EnregistrerPlateforme() {
    // True means that nothing remains to be saved; false means refused, cancelled or failed, and
    // both callers stop there.
    if (!Editable()) return false;
    TkBase& base = *BaseOuverte();
    const QString m = FPlateforme->Code();
    if (m == SuperPdpAccord) {
        // The consent on screen is the stored one, so only the flag has to be cleared. With
        // another environment selected, a new consent is needed, and that goes through SurRelier.
        if (FReglages.EstAccord() && FEnvironnement->Code() == FReglages.Environnement) {
            FPlateformeModifiee = false;
            return true;
        }
        Signaler(Traduire(QStringLiteral("Cliquez « Relier à SUPER PDP » : l'accord s'enregistre de lui-même.")), true);
        return false;
    }
    // Reached when the user leaves the consent for another choice. Cancelling the question returns
    // before anything is withdrawn.
    if (FReglages.EstAccord()) {
        if (!Confirmer(Traduire(QStringLiteral("Retirer l'accord avec SUPER PDP ?")),
                       Traduire(QStringLiteral("Ce choix retire l'accord donné à Orv Ledra chez SUPER PDP. Pour le redonner, vous "
                                               "choisirez de nouveau « SUPER PDP, accord en un clic ».")),
                       Traduire(QStringLiteral("Retirer l'accord")), Traduire(QStringLiteral("Annuler")), true))
            return false;
        try {
            RetirerAccordSansAttendre(base);
            // LireReglagesDuFormulaire starts from FReglages, so it is read again here; otherwise
            // the new settings would be built on the consent just withdrawn.
            FReglages = LireReglagesPlateforme(base);
        } catch (const std::exception& e) {
            Signaler(FormatTraduit(QStringLiteral("L'accord n'est pas retiré : %s"), {MessageDe(e)}), true);
            return false;
        }
    }
    TkReglagesPlateforme r = LireReglagesDuFormulaire();
    // Only the identifier is required. An empty secret is let through, as one may already be kept.
    if (r.EstApi() && r.ClientId.isEmpty()) {
        Signaler(Traduire(QStringLiteral("Donnez l'identifiant de votre application chez la plateforme.")), true);
        MontrerChamp(FIdentifiant);
        return false;
    }
    try {
        EnregistrerReglagesPlateforme(base, r);
        // Read back so that members such as ASecret, on which the hints and phrases depend, match
        // what the base now holds.
        FReglages = LireReglagesPlateforme(base);
    } catch (const std::exception& e) {
        Signaler(FormatTraduit(QStringLiteral("La plateforme n'est pas enregistrée : %s"), {MessageDe(e)}), true);
        return false;
    }
    // Emptying the secret field must not count as a change, or the settings just saved would be
    // marked as modified again.
    FRemplissage = true;
    FSecret->SetTexte(QString());
    FRemplissage = false;
    FPlateformeModifiee = false;
    if (!FEnt.RaisonSociale.trimmed().isEmpty()) CalculerProblemes();
    return true;
}

void TkPageEntreprise::SurEnregistrerPlateforme() {
    // On false the reason has already been signalled, except when the user cancelled the question,
    // which needs no message.
    if (!EnregistrerPlateforme()) return;
    Signaler(FormatTraduit(QStringLiteral("Plateforme enregistrée : %s."), {FReglages.EnClair()}), false);
    MettreAJourAvis();
    AfficherPlateforme();
    Disposer();
}

void TkPageEntreprise::SurRelier() {
    if (!Editable()) return;
    TkBase& base = *BaseOuverte();
    // Read once, before the wait, so that the consent is stored under the same environment it was
    // asked for.
    const QString environnement = FEnvironnement->Code();
    std::unique_ptr<TkAttenteAccord> attente;
    try {
        // Held by a pointer because it is built inside the try block and used until the end of the
        // method.
        attente = std::make_unique<TkAttenteAccord>(PreparerDemandeAccord(base, environnement));
    } catch (const std::exception& e) {
        Signaler(MessageDe(e), true);
        return;
    }
    try {
        attente->Demarrer();
        Journaliser(Format(QStringLiteral("Page d'accord de SUPER PDP ouverte (%s), retour attendu sur le port %d"),
                           {environnement, attente->Port()}));
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Page d'accord : ") + MessageDe(e));
        Signaler(MessageDe(e), true);
        return;
    }
    if (!AttendreAccord(*attente)) {
        // The user gave up waiting: the pending request is cancelled before the method returns.
        attente->Annuler();
        Journaliser(QStringLiteral("Attente de l'accord annulée"));
        Signaler(Traduire(QStringLiteral("L'accord n'est pas donné : rien n'a changé.")), false);
        return;
    }
    switch (attente->Etat()) {
        case TkEtatAccord::eaRecu: {
            QString libelle;
            try {
                // Its scope is the try block, so on an exception the normal cursor is back before
                // the handler shows its message.
                TkSablier sablier;
                const TkJetonsAccord jetons = attente->Conclure();
                libelle = EnregistrerAccord(base, environnement, jetons);
            } catch (const std::exception& e) {
                Journaliser(QStringLiteral("Accord non enregistré : ") + MessageDe(e));
                Signaler(FormatTraduit(QStringLiteral("La plateforme n'est pas reliée : %s"), {MessageDe(e)}), true);
                return;
            }
            // Reloading from the base brings the new consent into FReglages, which is what makes
            // Reliee() true, and clears the platform's modified flag.
            ChargerPlateforme();
            MettreAJourAvis();
            Disposer();
            Signaler(FormatTraduit(QStringLiteral("Plateforme reliée par l'accord en un clic : %s."), {libelle}), false);
            break;
        }
        // A refusal and a failure are handled alike: the request's own message tells the user
        // which it was.
        case TkEtatAccord::eaRefuse:
        case TkEtatAccord::eaEchec:
            Journaliser(QStringLiteral("Accord : ") + attente->Message());
            Avertir(Traduire(QStringLiteral("L'accord n'est pas donné")), attente->Message());
            break;
        default:
            break;
    }
}

void TkPageEntreprise::SurDelier() {
    if (!Editable()) return;
    if (!Confirmer(Traduire(QStringLiteral("Délier SUPER PDP ?")),
                   Traduire(QStringLiteral("L'accord donné à Orv Ledra est retiré chez SUPER PDP. Vos factures reviennent au dépôt "
                                           "à la main ; vous pourrez relier de nouveau à tout moment.")),
                   Traduire(QStringLiteral("Délier")), Traduire(QStringLiteral("Annuler")), true))
        return;
    try {
        // The same withdrawal as when another platform is saved over the consent, so the service
        // is again told in the background.
        RetirerAccordSansAttendre(*BaseOuverte());
    } catch (const std::exception& e) {
        Signaler(FormatTraduit(QStringLiteral("L'accord n'est pas retiré : %s"), {MessageDe(e)}), true);
        return;
    }
    ChargerPlateforme();
    MettreAJourAvis();
    Disposer();
    Signaler(Traduire(QStringLiteral("SUPER PDP est déliée : vos factures se déposent à la main.")), false);
}

void TkPageEntreprise::SurTester() {
    // The test takes the values on screen, so settings can be tried before they are saved.
    TkReglagesPlateforme r = LireReglagesDuFormulaire();
    if (!r.EstApi()) return;
    // An empty field stands for the secret already kept, which has to be supplied for the
    // connection.
    if (FSecret->Texte().trimmed().isEmpty()) r.Secret = FReglages.Secret;
    // Stays disabled until the answer comes, so that two tests do not run together.
    FTester->setEnabled(false);
    FResultatTest->SetCouleur(QColor());
    FResultatTest->SetTexte(FormatTraduit(QStringLiteral("Connexion à %s…"), {r.NomPlateforme()}));
    Disposer();
    // Shared by both lambdas: the first writes the answer, the second reads it, and it must
    // outlive this method, which returns before either has finished.
    auto reponse = std::make_shared<QString>();
    const std::shared_ptr<IkJeton> jeton = FJeton;
    // The label is noted only in the company the test was started from.
    const quint64 generation = GenerationEntreprise();
    // The work receives copies only, r and reponse, and so touches neither the page nor its
    // widgets.
    LectureHorsDuFil([r, reponse] { *reponse = TesterPlateforme(r); },
              [this, jeton, r, reponse, generation](const QString& AErreur) {
                  // The page may be gone when the answer arrives. The token is a shared copy that
                  // can still be asked, and this test must come before any use of the page's
                  // members.
                  if (!jeton->Vivant()) return;
                  // The base may have been closed or refused during the test, so the button
                  // follows the present state.
                  FTester->setEnabled(Editable());
                  if (!AErreur.isEmpty()) {
                      FResultatTest->SetTexte(FormatTraduit(QStringLiteral("Connexion refusée : %s"), {AErreur}));
                      FResultatTest->SetCouleur(CouleurErreur);
                  } else {
                      TkBase* base = BaseOuverte();
                      // If another company was opened meanwhile, the result is still displayed but
                      // nothing is written to its base.
                      if (base && GenerationEntreprise() == generation) {
                          try {
                              NoterEntreprisePlateforme(*base, *reponse);
                              // Updated directly rather than by a reload, which would erase
                              // unsaved values in the fields.
                              FReglages.Entreprise = *reponse;
                          } catch (const std::exception& e) {
                              // Failing to note the label is only logged: the connection itself
                              // worked, and the success is still shown below.
                              Journaliser(QStringLiteral("Entreprise de la plateforme non notée : ") + MessageDe(e));
                          }
                      }
                      FResultatTest->SetTexte(
                          FormatTraduit(QStringLiteral("Connexion réussie. %s répond : %s"), {r.NomPlateforme(), *reponse}));
                      FResultatTest->SetCouleur(CouleurSucces);
                      Journaliser(QStringLiteral("Connexion à la plateforme réussie : ") + r.EnClair());
                  }
                  Disposer();
              });
}
