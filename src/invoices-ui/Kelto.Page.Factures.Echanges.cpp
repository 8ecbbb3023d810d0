// The invoices page's exchanges with the company's platform: the status
// fetch, the send of an issued file, the control of a draft and the
// declaration of a payment run off the main thread, one of each kind at a
// time; their completions check the page's liveness first, and write to the
// company base only when it is still the company open at launch. The payment
// of a sale that goes to e-reporting is noted on the main thread.
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <memory>
#include <utility>

#include "Hote.Exception.h"
#include "Hote.Horloge.h"
#include "Hote.TexteExterieur.h"
#include "Kelto.EReporting.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Import.h"
#include "Kelto.Outils.h"
#include "Kelto.Remises.h"
#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Orv.FE.CII.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"

namespace {

// The text put before a message (the "Émise : %s."), a blank, the message.
QString Apres(const QString& AAvant, const QString& AMessage) {
    // The trim removes the blank when either side is empty: an empty prefix with "Envoi" gives
    // "Envoi", not " Envoi".
    return (AAvant + QLatin1Char(' ') + AMessage).trimmed();
}

// A sentence put inside another one loses its own full stop.
QString SansPointFinal(const QString& ATexte) {
    // "Délai dépassé. " becomes "Délai dépassé", ready to stand between brackets or before a
    // colon. Several full stops in a row all go; the single-character ellipsis stays.
    QString t = ATexte.trimmed();
    while (t.endsWith(QLatin1Char('.')) && !t.endsWith(QStringLiteral("…"))) t.chop(1);
    return t;
}

// The local hour put in the fetch's status text, such as "14:05".
QString Heure() { return MaintenantLocal().time().toString(QStringLiteral("hh:mm")); }

// What a fetch brings back to its completion.
struct TkReleve {
    QList<TkEvenementPlateforme> Evenements;
    // Starts at the settings' DernierEvenement, is handed to the fetch off the main thread, then
    // to EnregistrerEvenements along with the events.
    qint64 Repere = 0;
};

// The two fields of a payment: the amount and the day, pre-filled with what
// is left and today; false when the user cancels, or when a field does not
// read (the message line then says which).
struct TkPaiementSaisi {
    // Rounded to the cent by SaisirPaiement, the function that fills this struct.
    TkMontant Montant;
    TkDate Date;
};

// What is said of the flow's statuses to check: kept while its send was
// uncertain, a status may turn so once the send is settled.
QStringList PhrasesAVerifier(TkBase* ABase, qint64 AIdFlux, const QString& ANom) {
    // A null base gives an empty list, and a failed read is only logged: the caller has a
    // delivered file to announce, which must not be lost to this side question.
    QStringList r;
    if (!ABase) return r;
    try {
        for (const TkStatutAVerifier& a : StatutsAVerifier(*ABase, AIdFlux)) r << PhraseStatutAVerifier(a, ANom);
    } catch (const Exception& e) {
        Journaliser(QStringLiteral("Statuts à vérifier illisibles : ") + e.Message());
    }
    return r;
}

}  // namespace

// ---------------------------------------------------------------- status fetch

void TkPageFactures::Relever(bool AManuelle) {
    // Once the closing is decided no fetch starts: it would outlive the
    // program's end, and the statuses come back at the next one. While its
    // question is open the fetch waits for the answer.
    if (FReleveEnCours || !BaseOuverte() || FermetureDecidee()) return;
    // While departures are suspended the request becomes a flag, not a count: several requests end
    // as one fetch. ReprendreEnvoisAttendus starts it as an automatic one, whoever asked.
    if (DepartsSuspendus()) {
        FReleveRetenue = true;
        return;
    }
    // The settings are reread, then copied. The work and its completion use the copy, so settings
    // changed during the fetch do not reach it halfway.
    RelireReglages();
    const TkReglagesPlateforme reglages = FReglages;
    // With deposits by hand there is nothing to ask. The timer's fetch ends silently here, or the
    // same sentence would come back at each tick.
    if (!reglages.EstApi()) {
        if (AManuelle)
            Signaler(Traduire(QStringLiteral("Dépôt à la main : les statuts se notent à la main, sur chaque facture.")), false);
        return;
    }
    // Raised before the refresh of the actions, so that they see the fetch as running, and before
    // the launch, so that a second request stops at the top of the method.
    FReleveEnCours = true;
    if (AManuelle) Signaler(FormatTraduit(QStringLiteral("Relève des statuts chez %s…"), {reglages.NomPlateforme()}), false);
    MettreAJourActions();
    Disposer();

    // Shared by the two lambdas: the work fills it and the completion reads it afterwards. It
    // outlives this method, and the page if need be.
    auto releve = std::make_shared<TkReleve>();
    releve->Repere = reglages.DernierEvenement;
    // The number of the company opening at launch. Compared again on return, it tells whether the
    // events still belong to the open base.
    const quint64 generation = GenerationEntreprise();
    // The work captures neither the page nor the base, only the settings copy and the shared
    // result, because it runs on another thread.
    LectureHorsDuFil([releve, reglages] { releve->Evenements = ReleverEvenements(reglages, releve->Repere); },
              [this, jeton = FJeton, AManuelle, generation, releve, version = reglages.VersionLigne](const QString& AErreur) {
                  // The token is captured by value, so it can be asked after the page is gone. It
                  // has to come before any use of a member.
                  if (!jeton->Vivant()) return;
                  // Lowered before the outcomes part, so it happens on failure and on a change of
                  // company too; left raised, it would block every later fetch.
                  FReleveEnCours = false;
                  TkBase* base = BaseOuverte();
                  if (!AErreur.isEmpty()) {
                      // A failed automatic fetch still shows in the last-fetch text and in the
                      // log; the message line is kept for a fetch the user asked for.
                      FReleveEchouee = true;
                      FDerniereReleve = FormatTraduit(QStringLiteral("relève en échec à %s"), {Heure()});
                      Journaliser(QStringLiteral("Relève des statuts en échec : ") + AErreur);
                      if (AManuelle)
                          Signaler(FormatTraduit(QStringLiteral("La relève des statuts n'a pas pu se faire : %s"), {AErreur}), true);
                  } else if (base && GenerationEntreprise() == generation) {
                      try {
                          // Settings saved meanwhile (another platform, another address) record nothing.
                          QList<TkStatutAVerifier> aVerifier;
                          // Filled by the storing: how many statuses were put aside because their
                          // file's send is still to be checked.
                          int gardes = 0;
                          // Three results come back at once: n statuses stored, gardes put aside,
                          // and in aVerifier those the user has to decide. With n = 2, gardes = 1
                          // and an empty list, two sentences are joined on the line, not as an
                          // error.
                          const int n = EnregistrerEvenements(*base, releve->Evenements, releve->Repere, version, &aVerifier, &gardes);
                          FReleveEchouee = false;
                          FDerniereReleve = FormatTraduit(QStringLiteral("statuts relevés à %s"), {Heure()});
                          // Each thing the fetch did is said: the statuses stored, those
                          // kept until their file's send is checked, and those the user
                          // decides (said whether the fetch was asked or not).
                          QStringList phrases;
                          if (n > 0) {
                              Journaliser(Format(QStringLiteral("Relève des statuts : %d nouveaux"), {n}));
                              phrases << FormatPluriel(QStringLiteral("%d statut nouveau relevé."),
                                                       QStringLiteral("%d statuts nouveaux relevés."), n, {n});
                          }
                          if (gardes > 0)
                              phrases << FormatPluriel(QStringLiteral("%d statut relevé porte sur un envoi à vérifier : il sera rangé "
                                                                      "sur son fichier dès que « Vérifier l'envoi » l'aura tranché."),
                                                       QStringLiteral("%d statuts relevés portent sur un envoi à vérifier : ils seront "
                                                                      "rangés sur leur fichier dès que « Vérifier l'envoi » l'aura "
                                                                      "tranché."),
                                                       gardes, {gardes});
                          for (const TkStatutAVerifier& a : std::as_const(aVerifier))
                              phrases << PhraseStatutAVerifier(a, FReglages.NomPlateforme());
                          // Something to say is said even for an automatic fetch. The line turns
                          // into an error's only when a status waits for the user's decision.
                          if (!phrases.isEmpty()) {
                              Signaler(phrases.join(QLatin1Char(' ')), !aVerifier.isEmpty());
                              // Statuses merely put aside do not refresh the page by themselves.
                              if (n > 0 || !aVerifier.isEmpty()) ApresPlateforme();
                          } else if (AManuelle) {
                              Signaler(Traduire(QStringLiteral("Relève faite : rien de nouveau.")), false);
                          }
                      } catch (const Exception& e) {
                          // The fetch worked but its storing failed. This is told even for an
                          // automatic fetch, unlike a failure to reach the platform.
                          FReleveEchouee = true;
                          Journaliser(QStringLiteral("Relève des statuts non rangée : ") + e.Message());
                          Signaler(FormatTraduit(QStringLiteral("La relève des statuts n'a pas pu se ranger : %s"), {e.Message()}),
                                   true);
                      }
                  }
                  // Another company opened meanwhile: its events are not this one's, and
                  // the cursor did not move, so they come again.
                  MettreAJourActions();
                  // Reached on every outcome while the page lives, since the flag lowered above
                  // changes what the actions allow.
                  Disposer();
                  update();
              });
}

// Sets the same two fields a fetch sets at its end, then repaints, without fetching anything.
void TkPageFactures::SetDerniereReleve(const QString& ATexte, bool AEchouee) {
    FDerniereReleve = ATexte;
    FReleveEchouee = AEchouee;
    update();
}

// ---------------------------------------------------------------- send

void TkPageFactures::Envoyer(qint64 AIdFlux, const QString& AAvant, bool AAvantErreur) {
    // The send passes its gates in order: an open base, a readable invoice number, no closing
    // decided, no other send under way, then the preparation of the file. AAvant is the message of
    // an earlier step, put in front of what is said here so that it is not overwritten, and
    // AAvantErreur keeps the line an error's when that earlier step failed.
    TkBase* base = BaseOuverte();
    if (!base) return;
    RelireReglages();
    const QString nom = FReglages.NomPlateforme();
    QString numero;
    try {
        // The number comes from the FLUX row rather than from the page, since a file leaving from
        // the queue may belong to an invoice no longer shown.
        numero = base->Valeur(QStringLiteral("SELECT NUMERO_FACTURE FROM FLUX WHERE ID = ?"), {AIdFlux}).Texte();
    } catch (const Exception& e) {
        Signaler(Apres(AAvant, e.Message()), true);
        return;
    }
    // The path identifies the company when the completion runs. The base pointer is not captured:
    // that base may be closed by then.
    const QString chemin = base->Chemin();
    // The program closes: nothing more leaves, and the company says so when it opens again.
    if (FermetureDecidee()) {
        // The file already under way did leave, so it must not be announced as staying.
        if (AIdFlux == FFluxEnEnvoi) return;
        // Asked now, it never waited its turn: the line says it does not leave.
        Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) : envoi non parti, le programme se ferme"), {AIdFlux, numero}));
        Signaler(Apres(AAvant, FormatTraduit(QStringLiteral("Orv Ledra se ferme : la facture %s ne part pas à %s. « Envoyer à %s » la "
                                                            "remettra à la prochaine ouverture."),
                                             {numero, FReglages.NomPlateforme(), FReglages.NomPlateforme()})),
                 true);
        return;
    }
    // One send at a time: the send itself does not stop a second one of the
    // same file. Another file waits its turn and leaves after the one under way.
    if (FEnvoiEnCours) {
        // A second request for the file under way, or for one already queued, is dropped without a
        // word; one entry per file is enough.
        if (AIdFlux == FFluxEnEnvoi || EnvoiAttendu(AIdFlux)) return;
        // The entry carries the path and the number, so a dropped turn can be logged and recorded
        // when its base is no longer open.
        FEnvoisAttendus.append({AIdFlux, AAvant, chemin, numero});
        Signaler(Apres(AAvant, FormatTraduit(QStringLiteral("L'envoi de la facture %s à %s attend la fin de l'envoi en cours, puis "
                                                            "part."),
                                             {numero, nom})),
                 AAvantErreur);
        AfficherFichiers();
        MettreAJourActions();
        Disposer();
        return;
    }
    // Named in what is said of the send once another company is open.
    QString entreprise;
    // The name serves the messages only, so a company record that cannot be read does not stop the
    // send.
    try {
        entreprise = LireEntreprise(*base).RaisonSociale.trimmed();
    } catch (const Exception&) {
        entreprise.clear();
    }
    // Falls back on the base's file name without its folder or last extension: "/bases/atelier.db"
    // gives "atelier".
    if (entreprise.isEmpty()) entreprise = QFileInfo(chemin).completeBaseName();
    try {
        // Prepares the file now (its refusals are raised here) and sends it in the background.
        EnvoyerEtNoter(*base, AIdFlux,
                       [this, jeton = FJeton, AIdFlux, AAvant, AAvantErreur, nom, numero, chemin,
                        entreprise](const QString& AIdPlateforme, const QString& AErreur) {
                           // Tested before any member is touched: the page may have been destroyed
                           // while the file was on its way.
                           if (!jeton->Vivant()) return;
                           // The three fields describe the send under way and are reset together,
                           // before the messages and before EnvoyerSuivant, which starts nothing
                           // while FEnvoiEnCours is true.
                           FEnvoiEnCours = false;
                           FFluxEnEnvoi = 0;
                           FNumeroEnEnvoi.clear();
                           // Another company is open: this one's base cannot be read, and
                           // what is said names the company the invoice belongs to.
                           const bool ailleurs = !BaseOuverte() || BaseOuverte()->Chemin() != chemin;
                           // Names the company only when another one is open: "La facture 12 est
                           // remise" becomes "Entreprise « Atelier » : la facture 12 est remise",
                           // with its first letter lowered after the colon. An empty message stays
                           // empty.
                           const auto dire = [&](const QString& AMessage) {
                               if (!ailleurs || AMessage.isEmpty()) return AMessage;
                               return FormatTraduit(QStringLiteral("Entreprise « %s » : %s"),
                                                    {entreprise, AMessage.left(1).toLower() + AMessage.mid(1)});
                           };
                           // The two texts tell three outcomes apart: an identifier with an error
                           // is a file delivered but not recorded, an error alone is a file not
                           // known to be delivered, and no error is a delivery recorded.
                           if (!AErreur.isEmpty() && !AIdPlateforme.isEmpty()) {
                               // The platform holds the file: the flow is uncertain, and the
                               // next send asks the platform before anything leaves.
                               const QString raison = ailleurs ? Traduire(QStringLiteral("son entreprise n'est plus ouverte"))
                                                               : SansPointFinal(AErreur);
                               Signaler(Apres(AAvant, dire(FormatTraduit(QStringLiteral("La facture %s est remise à %s (identifiant "
                                                                                        "%s), mais son envoi n'a pas pu être noté : "
                                                                                        "%s. Le prochain envoi demandera d'abord à %s "
                                                                                        "si elle la détient et reprendra son "
                                                                                        "identifiant, sans la remettre une seconde "
                                                                                        "fois."),
                                                                         {numero, nom, AIdPlateforme, raison, nom}))),
                                        true);
                               ApresPlateforme();
                           } else if (!AErreur.isEmpty()) {
                               Journaliser(Format(QStringLiteral("Facture %s non remise : %s"), {numero, AErreur}));
                               bool incertain = false;
                               if (ailleurs) {
                                   // The other company's base cannot be queried here, so the doubt
                                   // is looked up by path and flow instead.
                                   incertain = EnvoiIncertainGarde(chemin, AIdFlux);
                               } else {
                                   try {
                                       // Either state means that the error text already tells the
                                       // user what comes next, so it is shown as it is. Otherwise
                                       // it is placed inside the sentence that offers to send
                                       // again.
                                       incertain = EnvoiIncertain(*BaseOuverte(), AIdFlux) ||
                                                   !EnvoiRefuse(*BaseOuverte(), AIdFlux).isEmpty();
                                   } catch (const Exception&) {
                                       incertain = false;
                                   }
                               }
                               // A lost answer: the platform may hold it, and the error says
                               // that the next send asks it first. A refusal for another file
                               // under the number says what to do: sending again would not help.
                               Signaler(Apres(AAvant, dire(incertain ? AErreur
                                                                     : FormatTraduit(QStringLiteral("La facture %s n'est pas remise "
                                                                                                    "à %s (%s) : « Envoyer à %s » la "
                                                                                                    "remettra."),
                                                                                     {numero, nom, SansPointFinal(AErreur), nom}))),
                                        true);
                               ApresPlateforme();
                               // The check could not tell what the platform holds: the user is asked.
                               TkEnvoiTenu tenu;
                               bool indecis = false;
                               try {
                                   // Asked only when the file's own company is open, because both
                                   // the question and its answer need its base.
                                   indecis = !ailleurs && TenuIndecis(*BaseOuverte(), AIdFlux, tenu);
                               } catch (const Exception&) {
                                   indecis = false;
                               }
                               if (indecis) {
                                   // Remembers which file the question is about. DemanderTenu
                                   // compares it, so a posted question that a later one has
                                   // replaced is not asked.
                                   FTenuADemander = AIdFlux;
                                   // Posted rather than called: the question waits for an answer,
                                   // and asked here it would hold this completion before
                                   // EnvoyerSuivant. With a zero delay it opens once control is
                                   // back in the event loop, which is why the liveness is tested
                                   // again.
                                   QTimer::singleShot(0, this, [this, jeton, AIdFlux] {
                                       if (jeton->Vivant()) DemanderTenu(AIdFlux);
                                   });
                               }
                           } else {
                               // The send is settled now, so statuses kept while it was in doubt
                               // may need a decision. They are told with the delivery, and their
                               // presence makes the line an error's.
                               const QStringList aVerifier = ailleurs ? QStringList() : PhrasesAVerifier(BaseOuverte(), AIdFlux, nom);
                               Signaler(Apres(Apres(AAvant, dire(FormatTraduit(QStringLiteral("La facture %s est remise à %s : ses "
                                                                                              "statuts reviennent à la relève."),
                                                                               {numero, nom}))),
                                              aVerifier.join(QLatin1Char(' '))),
                                        AAvantErreur || !aVerifier.isEmpty());
                               ApresPlateforme();
                               // Fetches right after a delivery instead of waiting for the timer;
                               // for another company the fetch would read the wrong settings.
                               if (!ailleurs) Relever(false);
                           }
                           // Last on each outcome, so that the next file leaves whatever became of
                           // this one. It comes after the message because EnvoyerSuivant carries a
                           // failure shown there into the next send's words.
                           EnvoyerSuivant();
                       });
    } catch (const Exception& e) {
        // A refusal during the preparation comes before the flags are raised, so there is nothing
        // to undo. Called from EnvoyerSuivant, it lets the loop go on to the next file.
        Signaler(Apres(AAvant, e.Message()), true);
        return;
    }
    // Asked again, it leaves: what was said of its dropped turn is over.
    OublierEnvoiAbandonne(chemin, AIdFlux);
    // Raised only once EnvoyerEtNoter has returned without throwing. The completion lowers these
    // same fields, so it must run after this point and not inside that call.
    FEnvoiEnCours = true;
    FFluxEnEnvoi = AIdFlux;
    FNumeroEnEnvoi = numero;
    Signaler(Apres(AAvant, FormatTraduit(QStringLiteral("Envoi de la facture %s à %s…"), {numero, nom})), AAvantErreur);
    AfficherFichiers();
    MettreAJourActions();
    Disposer();
}

// Starts the next file of the queue that can leave. Called at the end of a send, and by
// ReprendreEnvoisAttendus when nothing is under way.
void TkPageFactures::EnvoyerSuivant() {
    // Empties the queue and records each dropped turn, so the loop below finds nothing to start.
    if (FermetureDecidee()) ArreterEnvoisAttendus();
    // The closing's question is open: what it says waits stays waiting.
    if (DepartsSuspendus()) {
        // Only the display is refreshed; the queue is left whole for ReprendreEnvoisAttendus.
        AfficherFichiers();
        MettreAJourActions();
        Disposer();
        return;
    }
    // Goes on until a send has really started. With three files waiting, the first of a company
    // not open and the second refused at its preparation, the third leaves in the same call.
    while (!FEnvoisAttendus.isEmpty() && !FEnvoiEnCours) {
        // Taken out before anything else, so each turn shortens the queue and the loop ends even
        // when every file is refused.
        const TkEnvoiAttendu suivant = FEnvoisAttendus.takeFirst();
        // Its base is not the one open: it did not leave, and its company
        // says so when it opens again. Its own base open again (a quick visit
        // to another company), it leaves.
        if (!BaseOuverte() || BaseOuverte()->Chemin() != suivant.Chemin) {
            Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) : envoi en attente abandonné, une autre entreprise est "
                                              "ouverte"),
                               {suivant.IdFlux, suivant.Numero}));
            // Recorded under the file's own base path, which is how SignalerEnvoisAbandonnes finds
            // it when that company opens again.
            GarderEnvoiAbandonne(suivant.Chemin, suivant.IdFlux);
            continue;
        }
        // A failure of the send just ended stays in front of the next one's
        // words, and the line stays an error's.
        const bool echec = FMessageErreur && !FMessage.isEmpty();
        // Failures add up along the queue: if A failed and B is refused in turn, C's message
        // starts with both.
        const QString avant = echec ? Apres(FMessage, suivant.Avant) : suivant.Avant;
        Envoyer(suivant.IdFlux, avant, echec);
    }
    // Needed even when nothing started, since entries may have left the queue without a send to
    // refresh the page.
    AfficherFichiers();
    MettreAJourActions();
    Disposer();
}

// Gives the send under way first, then the queue in its order, as pieces of a sentence without
// capital or full stop. The list is empty when nothing is leaving or waiting.
QStringList TkPageFactures::EnvoisDecrits() const {
    QStringList r;
    const QString nom = FReglages.NomPlateforme();
    if (FEnvoiEnCours)
        r << FormatTraduit(QStringLiteral("la facture %s part à %s"), {FNumeroEnEnvoi, nom});
    for (const TkEnvoiAttendu& e : FEnvoisAttendus) r << FormatTraduit(QStringLiteral("la facture %s attend son tour"), {e.Numero});
    return r;
}

// Drops the waiting files because the program closes; the send under way is not touched here.
void TkPageFactures::ArreterEnvoisAttendus() {
    if (FEnvoisAttendus.isEmpty()) return;
    for (const TkEnvoiAttendu& e : std::as_const(FEnvoisAttendus)) {
        Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) : envoi en attente non parti, le programme se ferme"),
                           {e.IdFlux, e.Numero}));
        // The last argument marks a turn lost to the closing. SignalerEnvoisAbandonnes words those
        // apart from the turns lost to a change of company.
        GarderEnvoiAbandonne(e.Chemin, e.IdFlux, true);
    }
    FEnvoisAttendus.clear();
    AfficherFichiers();
    MettreAJourActions();
}

// Takes up what the suspension held back. When a send is still under way the queue is left to its
// completion, which calls EnvoyerSuivant itself.
void TkPageFactures::ReprendreEnvoisAttendus() {
    if (!FEnvoiEnCours && !FEnvoisAttendus.isEmpty()) EnvoyerSuivant();
    // The flag is read and lowered before the fetch starts, because Relever may raise it again if
    // departures are suspended anew.
    if (std::exchange(FReleveRetenue, false)) Relever(false);
}

bool TkPageFactures::EnvoiAbandonne(TkBase& ABase, qint64 AIdFlux) const {
    // Waiting or under way again, it is no longer dropped.
    if (AIdFlux == FFluxEnEnvoi || EnvoiAttendu(AIdFlux)) return false;
    // The record is kept by base path, so a file id is looked up among those of its own company.
    return EnvoisAbandonnes(ABase.Chemin()).contains(AIdFlux);
}

// Gathers everything left unfinished into one message, as successive calls to Signaler would leave
// the last one alone on the line. Five lists feed it: files cut off without an answer, payments
// without an answer, turns lost to another company, turns lost to the closing, and e-reporting
// periods cut off.
void TkPageFactures::SignalerEnvoisAbandonnes(TkBase& ABase) {
    QStringList numeros, aLaFermeture;
    // Read once before the loop, then used to sort each dropped file by its cause.
    const QList<qint64> fermeture = EnvoisAbandonnesALaFermeture(ABase.Chemin());
    for (const qint64 flux : EnvoisAbandonnes(ABase.Chemin())) {
        try {
            // One query answers two questions: a deleted row and a row that has a platform
            // identifier both give null. In either case the record is forgotten and no longer
            // announced.
            const TkValeurSql numero = ABase.Valeur(
                QStringLiteral("SELECT NUMERO_FACTURE FROM FLUX WHERE ID = ? AND ID_PLATEFORME IS NULL"), {flux});
            // Gone, or at the platform since: nothing more to say.
            if (numero.EstNul())
                OublierEnvoiAbandonne(ABase.Chemin(), flux);
            else
                (fermeture.contains(flux) ? aLaFermeture : numeros) << numero.Texte();
        } catch (const Exception& e) {
            Journaliser(QStringLiteral("Envoi abandonné illisible : ") + e.Message());
        }
    }
    // Uploads the program left on their way when it ended: the platform may hold them.
    QStringList sansReponse;
    // Each source is read in its own try, so one that cannot be read is logged and the others are
    // still announced.
    try {
        sansReponse = EnvoisSansReponse(ABase);
    } catch (const Exception& e) {
        Journaliser(QStringLiteral("Envois sans réponse illisibles : ") + e.Message());
    }
    QStringList encaissements;
    QString causes;
    try {
        encaissements = FacturesAEncaissementIncertain(ABase);
        // The causes are asked for only when there is a payment to explain; causes is not used
        // otherwise.
        if (!encaissements.isEmpty()) causes = CausesEncaissementsIncertains(ABase);
    } catch (const Exception& e) {
        Journaliser(QStringLiteral("Encaissements sans réponse illisibles : ") + e.Message());
    }
    // A period's e-reporting cut off, whatever the period: what left without
    // an answer and what did not leave.
    QStringList periodes;
    try {
        periodes = ERCoupesNonPartis(ABase, FReglages.NomPlateforme());
    } catch (const Exception& e) {
        Journaliser(QStringLiteral("E-reporting coupé illisible : ") + e.Message());
    }
    // With all five lists empty the message line is left alone.
    if (numeros.isEmpty() && aLaFermeture.isEmpty() && encaissements.isEmpty() && periodes.isEmpty() && sansReponse.isEmpty()) return;
    const QString nom = FReglages.NomPlateforme();
    QStringList phrases;
    if (!sansReponse.isEmpty())
        phrases << FormatPluriel(QStringLiteral("L'envoi de la facture %s à %s était en route quand Orv Ledra s'est arrêté : elle l'a "
                                                "peut-être reçu. « Vérifier l'envoi à %s », dans la facture, le lui demande d'abord ; "
                                                "le fichier ne repart que si elle ne l'a pas."),
                                 QStringLiteral("Les envois des factures %s à %s étaient en route quand Orv Ledra s'est arrêté : elle "
                                                "les a peut-être reçus. « Vérifier l'envoi à %s », dans chaque facture, le lui "
                                                "demande d'abord ; un fichier ne repart que si elle ne l'a pas."),
                                 static_cast<int>(sansReponse.size()), {sansReponse.join(QStringLiteral(", ")), nom, nom});
    if (!encaissements.isEmpty())
        phrases << FormatPluriel(QStringLiteral("L'encaissement déclaré sur la facture %s est parti à %s sans réponse (%s). "
                                                "« Déclarer un encaissement… », dans la facture, vous demandera d'abord s'il y est."),
                                 QStringLiteral("Les encaissements déclarés sur les factures %s sont partis à %s sans réponse (%s). "
                                                "« Déclarer un encaissement… », dans chaque facture, vous demandera d'abord s'ils y "
                                                "sont."),
                                 static_cast<int>(encaissements.size()), {encaissements.join(QStringLiteral(", ")), nom, causes});
    if (!numeros.isEmpty()) {
        // The count picks the singular or plural sentence, and the numbers are joined into one
        // argument: two files give the plural with "12, 13".
        const int n = static_cast<int>(numeros.size());
        phrases << FormatPluriel(QStringLiteral("L'envoi de la facture %s à %s n'est pas parti : une autre entreprise a été ouverte "
                                                "avant son tour. « Envoyer à %s », dans la facture, la remet."),
                                 QStringLiteral("Les envois des factures %s à %s ne sont pas partis : une autre entreprise a été "
                                                "ouverte avant leur tour. « Envoyer à %s », dans chaque facture, les remet."),
                                 n, {numeros.join(QStringLiteral(", ")), nom, nom});
    }
    if (!aLaFermeture.isEmpty()) {
        const int n = static_cast<int>(aLaFermeture.size());
        phrases << FormatPluriel(QStringLiteral("L'envoi de la facture %s à %s n'est pas parti : Orv Ledra a été fermé avant son "
                                                "tour. « Envoyer à %s », dans la facture, la remet."),
                                 QStringLiteral("Les envois des factures %s à %s ne sont pas partis : Orv Ledra a été fermé avant "
                                                "leur tour. « Envoyer à %s », dans chaque facture, les remet."),
                                 n, {aLaFermeture.join(QStringLiteral(", ")), nom, nom});
    }
    // These come as sentences already written with the platform's name, so they are added as they
    // are.
    phrases << periodes;
    Signaler(phrases.join(QLatin1Char(' ')), true);
}

// Asks the user what a check of the platform could not settle, then records the answer and acts on
// it. The question depends on what is known of the held file: named by a refusal alone, named by a
// status, not named at all, or shown by the platform without enough to decide.
void TkPageFactures::DemanderTenu(qint64 AIdFlux) {
    // Stops a question that is out of date. The mark is cleared just after, so the same request
    // cannot open the question twice.
    if (FTenuADemander != AIdFlux) return;
    FTenuADemander = 0;
    TkBase* base = BaseOuverte();
    // Another send under way by now: what the answer sends waits its turn.
    if (!base || FermetureDecidee()) return;
    RelireReglages();
    const QString nom = FReglages.NomPlateforme();
    // The platform's code is taken before the question and stored with the answer, so the answer
    // concerns the platform the user was asked about even if the settings change meanwhile.
    const QString code = FReglages.Code;
    const QString chemin = base->Chemin();
    TkEnvoiTenu tenu;
    QString numero;
    // A status kept with the send that names a file: what the platform
    // holds, even while its search does not show it.
    QString indice;
    // What left before, as it happened: empty when the base records no send.
    QString origine;
    // Only a refusal named the held file: the platform's search does not show it.
    bool nonMontre = false;
    try {
        // Checked again because time has passed since the question was posted: a file settled
        // meanwhile needs no question.
        if (!TenuIndecis(*base, AIdFlux, tenu, &nonMontre)) return;
        origine = OrigineEnvoiIncertain(*base, AIdFlux);
        numero = base->Valeur(QStringLiteral("SELECT NUMERO_FACTURE FROM FLUX WHERE ID = ?"), {AIdFlux}).Texte();
        // A status kept with the send that names the file shows it (the
        // refusal's holder only when it is that one).
        if (tenu.Id.isEmpty() || nonMontre)
            for (const TkFichierNomme& n : FichiersNommesParLesGardes(*base, AIdFlux)) {
                // When a refusal has named a file, only a status naming that same file confirms
                // it. Without a refusal, the first file named by a status is taken.
                if (nonMontre && n.IdFichier != tenu.Id) continue;
                tenu.Id = n.IdFichier;
                // A status now vouches for the file, so it leaves the case where nothing shows it,
                // and a yes may adopt it.
                nonMontre = false;
                indice = n.Date.isEmpty()
                             ? FormatTraduit(QStringLiteral("un statut relevé nomme le fichier %s"), {TexteExterieur(n.IdFichier)})
                             : FormatTraduit(QStringLiteral("un statut relevé %s nomme le fichier %s"),
                                             {MomentLisible(n.Date), TexteExterieur(n.IdFichier)});
                break;
            }
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    // What the base records of an earlier send, in its own words.
    const QString envoiNote = origine.isEmpty() ? Traduire(QStringLiteral("Aucun envoi de ce fichier n'est noté dans la base."))
                                                : FormatTraduit(QStringLiteral("La base note un envoi antérieur de ce fichier : %s."),
                                                                {origine});
    // Replaced only now: the sentence built just above depends on origine still being empty. From
    // here on it serves inside the questions, which need a noun phrase.
    if (origine.isEmpty()) origine = Traduire(QStringLiteral("un envoi de ce fichier"));
    // The branches go from the least certain evidence to the most. rpOui does not mean the same
    // thing in each, so the buttons and the handling after the question must be changed together.
    TkReponse r = TkReponse::rpAucune;
    if (nonMontre) {
        // Nothing shows the holder: it cannot become this invoice's file,
        // and asking again only looks at the platform again.
        r = ConfirmerOuRester(FormatTraduit(QStringLiteral("Quel fichier %s détient-elle sous le numéro %s ?"), {nom, numero}),
                              FormatTraduit(QStringLiteral("%s a refusé la facture %s pour un fichier qu'elle détient sous ce numéro "
                                                           "(identifiant %s), mais sa recherche ne le montre pas : rien ne dit si "
                                                           "c'est celui de cette facture."),
                                            {nom, numero, TexteExterieur(tenu.Id)}) +
                                  QLatin1Char(' ') + envoiNote + QStringLiteral("\n\n") +
                                  FormatTraduit(QStringLiteral("Vérifier plus tard : l'envoi reste à vérifier, et « Vérifier l'envoi à "
                                                               "%s » la consultera de nouveau sans lui renvoyer le fichier ; s'il est "
                                                               "celui de la facture, il le deviendra quand elle le montrera. Celui "
                                                               "d'une autre facture : il est noté comme tel, et ce fichier-ci part à "
                                                               "%s."),
                                                {nom, nom}),
                              Traduire(QStringLiteral("Vérifier plus tard")), Traduire(QStringLiteral("Celui d'une autre facture")),
                              false);
    } else if (!indice.isEmpty()) {
        // Yes adopts the file the status names; no records it as another invoice's and sends this
        // one.
        r = ConfirmerOuRester(FormatTraduit(QStringLiteral("Est-ce le fichier de la facture %s ?"), {numero}),
                              FormatTraduit(QStringLiteral("%s ne montre aucun fichier sous le numéro %s, mais %s : sa recherche peut "
                                                           "être en retard sur ses dépôts, et %s a pu lui laisser ce fichier."),
                                            {nom, numero, indice, origine}) +
                                  QStringLiteral("\n\n") +
                                  FormatTraduit(QStringLiteral("Oui : ce fichier devient celui de la facture, et ses statuts lui "
                                                               "reviennent. Non : il est noté comme celui d'une autre facture, et ce "
                                                               "fichier-ci part à %s."),
                                                {nom}),
                              Traduire(QStringLiteral("Oui")), Traduire(QStringLiteral("Non")), false);
    } else if (tenu.Id.isEmpty()) {
        // Here the first button says that the platform holds nothing, so rpOui leads to a send and
        // rpNon leaves the file to be checked. In the two cases that ask whether the file is the
        // invoice's, yes sends nothing.
        r = ConfirmerOuRester(FormatTraduit(QStringLiteral("%s détient-elle la facture %s ?"), {nom, numero}),
                              FormatTraduit(QStringLiteral("%s ne montre aucun fichier sous le numéro %s, mais sa recherche peut être en "
                                                           "retard sur ses dépôts, et %s a pu lui laisser le fichier. Voyez sur le "
                                                           "portail de %s ce qu'elle détient sous ce numéro."),
                                            {nom, numero, origine, nom}) +
                                  QStringLiteral("\n\n") +
                                  FormatTraduit(QStringLiteral("Si elle ne détient rien, le fichier lui est envoyé une fois. Si elle le "
                                                               "détient, l'envoi reste à vérifier : « Vérifier l'envoi à %s » reprendra "
                                                               "son identifiant dès que sa recherche le montrera."),
                                                {nom}),
                              Traduire(QStringLiteral("Elle ne détient rien")), Traduire(QStringLiteral("Elle la détient")), false);
    } else {
        // The date and the name are added only when the platform gave them; with neither, the
        // brackets hold the identifier alone. The identifier and the name go through
        // TexteExterieur before being shown.
        QStringList dit = {FormatTraduit(QStringLiteral("identifiant %s"), {TexteExterieur(tenu.Id)})};
        if (!tenu.Moment.isEmpty()) dit << FormatTraduit(QStringLiteral("enregistré %s"), {MomentLisible(tenu.Moment)});
        if (!tenu.Nom.isEmpty()) dit << FormatTraduit(QStringLiteral("nommé « %s »"), {TexteExterieur(tenu.Nom)});
        r = ConfirmerOuRester(FormatTraduit(QStringLiteral("Est-ce le fichier de la facture %s ?"), {numero}),
                              FormatTraduit(QStringLiteral("%s détient sous le numéro %s un fichier (%s) sans en dire assez pour "
                                                           "savoir si c'est celui de cette facture, que %s a pu lui laisser."),
                                            {nom, numero, dit.join(QStringLiteral(", ")), origine}) +
                                  QStringLiteral("\n\n") +
                                  FormatTraduit(QStringLiteral("Oui : ce fichier devient celui de la facture, et ses statuts lui "
                                                               "reviennent. Non : il est noté comme celui d'une autre facture, et ce "
                                                               "fichier-ci part à %s."),
                                                {nom}),
                              Traduire(QStringLiteral("Oui")), Traduire(QStringLiteral("Non")), false);
    }
    // No answer records nothing, so the send stays to be checked.
    if (r == TkReponse::rpAucune) return;
    // The company may have changed while the question was open.
    base = BaseOuverte();
    // Compared by path: an answer about one company's file must not be written into another's
    // base.
    if (!base || base->Chemin() != chemin) return;
    try {
        // The order of the tests matters. An undisplayed holder with a no has an identifier, so it
        // skips the two cases without one and ends in the last branch, recorded as another
        // invoice's file before this one is sent.
        if (nonMontre && r == TkReponse::rpOui) {
            Signaler(FormatTraduit(QStringLiteral("L'envoi de la facture %s reste à vérifier : %s ne montre pas le fichier %s. "
                                                  "« Vérifier l'envoi à %s » la consultera de nouveau."),
                                   {numero, nom, TexteExterieur(tenu.Id), nom}),
                     false);
        } else if (tenu.Id.isEmpty() && r == TkReponse::rpNon) {
            Signaler(FormatTraduit(QStringLiteral("L'envoi de la facture %s reste à vérifier : « Vérifier l'envoi à %s » reprendra son "
                                                  "identifiant dès que sa recherche le montrera."),
                                   {numero, nom}),
                     false);
        } else if (tenu.Id.isEmpty()) {
            // Written before the send. If the note fails, the exception skips Envoyer and nothing
            // leaves.
            NoterRienTenu(*base, AIdFlux, code);
            Envoyer(AIdFlux, QString());
        } else if (r == TkReponse::rpOui) {
            // The file becomes the invoice's without any send. Statuses kept meanwhile may then
            // need a decision and are told in the same message.
            AdopterTenu(*base, AIdFlux, tenu.Id);
            const QStringList aVerifier = PhrasesAVerifier(base, AIdFlux, nom);
            Signaler(Apres(FormatTraduit(QStringLiteral("La facture %s est remise à %s (identifiant %s) : ses statuts reviennent à "
                                                        "la relève."),
                                         {numero, nom, TexteExterieur(tenu.Id)}),
                           aVerifier.join(QLatin1Char(' '))),
                     !aVerifier.isEmpty());
            ApresPlateforme();
            Relever(false);
        } else {
            // The identifier is recorded as another invoice's first, then the file is sent; if
            // another send is under way, Envoyer puts it in the queue.
            NoterTenuAutre(*base, AIdFlux, code, tenu.Id);
            Envoyer(AIdFlux, FormatTraduit(QStringLiteral("Le fichier %s de %s est noté comme celui d'une autre facture."),
                                           {TexteExterieur(tenu.Id), nom}));
        }
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
    }
    // Reached after a failure too, since a step may already have been written when a later one
    // threw.
    ApresPlateforme();
    MettreAJourActions();
    Disposer();
}

// Without an issued file nothing happens; every other check belongs to Envoyer.
void TkPageFactures::SurEnvoyer() {
    TkFluxEmis flux;
    if (DernierFlux(flux)) Envoyer(flux.Id, QString());
}

// ---------------------------------------------------------------- control at the platform

void TkPageFactures::SurControlerPdp() {
    TkBase* base = BaseOuverte();
    // Only a draft is controlled, and one control at a time.
    if (FFacture.EstValidee() || !base || FControleEnCours) return;
    QString erreur;
    // The form is read first, so that the control bears on what the user sees; an input error
    // stops it before anything leaves.
    if (!LireFormulaire(erreur)) {
        Signaler(erreur, true);
        return;
    }
    RelireReglages();
    const TkReglagesPlateforme reglages = FReglages;
    if (!reglages.SaitControler()) return;
    const QString nom = reglages.NomPlateforme();
    QByteArray octets;
    try {
        // Built here, on the main thread, because it reads the company base. The work receives
        // only the bytes and a copy of the settings.
        octets = EcrireCii(ConstruireFactureFe(*base, FFacture));
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    // Raised once the file is built, so a draft that cannot be built leaves the control available.
    FControleEnCours = true;
    Signaler(FormatTraduit(QStringLiteral("Contrôle chez %s…"), {nom}), false);
    MettreAJourActions();
    Disposer();

    // A read: given up at the closing's decision, its verdict unsaid.
    auto rapport = std::make_shared<TkRapportPlateforme>();
    // The report is shared by the work, which fills it, and the completion, which reads it after.
    LectureHorsDuFil(
        [reglages, octets, rapport] {
            // The client is created and destroyed inside the work, so it is not shared between
            // threads.
            const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(reglages);
            // No client means a deposit by hand: the throw ends the work before anything is asked.
            if (!client) throw EkBase(Traduire(QStringLiteral("Dépôt à la main : aucune plateforme pour contrôler la facture.")));
            *rapport = client->Controler(octets, QStringLiteral("controle.xml"));
        },
        [this, jeton = FJeton, nom, rapport](const QString& AErreur) {
            // The same liveness test as after a fetch, ahead of the page's members.
            if (!jeton->Vivant()) return;
            FControleEnCours = false;
            if (!AErreur.isEmpty()) {
                // A control that could not be made says nothing of the invoice, so the notice
                // keeps what it showed.
                Signaler(FormatTraduit(QStringLiteral("Le contrôle chez %s n'a pas pu se faire : %s"), {nom, AErreur}), true);
            } else {
                FControleMontre = false;
                FVerdictAncien = true;
                FAvisLecture = false;
                // The failed rules are listed only when the platform does not accept the file: the
                // notice gives their text and the message line their number.
                if (rapport->Valide) {
                    FAvis->Definir(TkGenreAvis::avSucces, FormatTraduit(QStringLiteral("%s accepte la facture"), {nom}),
                                   {Traduire(QStringLiteral("Aucune règle en échec : elle peut partir."))});
                    Signaler(FormatTraduit(QStringLiteral("Contrôlée chez %s : rien ne bloque."), {nom}), false);
                } else {
                    const int n = static_cast<int>(rapport->Echecs.size());
                    FAvis->Definir(TkGenreAvis::avErreur, FormatTraduit(QStringLiteral("Les règles en échec chez %s"), {nom}),
                                   rapport->Echecs);
                    Signaler(FormatPluriel(QStringLiteral("Contrôlée chez %s : %d règle en échec."),
                                           QStringLiteral("Contrôlée chez %s : %d règles en échec."), n, {nom, n}),
                             true);
                }
                FVerdictSignale = true;
                FAvis->SetCarte(QString());
                FAvis->show();
                FDefil->SetPosition(0);
            }
            MettreAJourActions();
            Disposer();
        });
}

// ---------------------------------------------------------------- payments

namespace {

// Asks the amount received (pre-filled with what is left) and the day of the
// payment (today); false when cancelled or unreadable, the reason then shown
// through ASignaler.
bool SaisirPaiement(const QString& ATitre, const QString& ANumero, TkMontant AReste, const QString& AOui,
                    const std::function<void(const QString&)>& ASignaler, TkPaiementSaisi& APaiement) {
    // The two values follow the order of the two labels: index 0 is the amount, index 1 the day.
    // They go in pre-filled and are read back from the same list.
    QStringList valeurs{FormaterNombre(AReste.VersDouble(), 2), FormaterDate(Aujourdhui())};
    if (!SaisirTextes(ATitre,
                      FormatTraduit(QStringLiteral("Le paiement reçu pour la facture %s. Il reste %s à encaisser."),
                                    {ANumero, FormaterMontant(AReste)}),
                      {Traduire(QStringLiteral("Montant encaissé, TTC")), Traduire(QStringLiteral("Date du paiement"))}, valeurs,
                      AOui, Traduire(QStringLiteral("Annuler"))))
        return false;
    double montant = 0;
    // An unreadable amount leaves APaiement untouched; the caller goes no further on false.
    if (!LireMontantSaisi(valeurs.value(0), montant)) {
        ASignaler(Traduire(QStringLiteral("Le montant encaissé n'est pas un nombre.")));
        return false;
    }
    // The day is written straight into APaiement, so its contents count only when the function
    // returns true.
    if (!LireDateSaisie(valeurs.value(1).trimmed(), APaiement.Date)) {
        ASignaler(Traduire(QStringLiteral("La date du paiement ne se lit pas : écrivez-la jj/mm/aaaa.")));
        return false;
    }
    // The payment is held in whole cents: a typed 50.004 becomes 50.00.
    APaiement.Montant = ArrondirAuCentime(montant);
    return true;
}

}  // namespace

void TkPageFactures::SurEncaisser() {
    // Declares a payment in stages: settle any earlier payment left in doubt, ask the amount and
    // the day, split it by VAT rate, check that the platform does not already show it, confirm,
    // mark it in the base, then send it off the main thread. Each question lets time pass, so the
    // base is fetched again after it. Stopping before the mark means that nothing was declared.
    TkFluxEmis flux;
    TkBase* base = BaseOuverte();
    if (!DernierFlux(flux) || FEncaissementEnCours || !base) return;
    RelireReglages();
    const TkReglagesPlateforme reglages = FReglages;
    const QString nom = reglages.NomPlateforme();
    // Kept apart from FFacture, which may show another invoice by the time the completion speaks.
    const QString numero = FFacture.Numero;
    // The program closes: nothing more leaves, and the line says so.
    const auto fermeture = [&] {
        // Tested at the start and again after the last question, since the closing may be decided
        // while a question is open.
        if (!FermetureDecidee()) return false;
        Signaler(FormatTraduit(QStringLiteral("Orv Ledra se ferme : l'encaissement de la facture %s n'est pas déclaré. « Déclarer un "
                                              "encaissement… » le remettra à la prochaine ouverture."),
                               {numero}),
                 true);
        return true;
    };
    if (fermeture()) return;
    // A payment whose answer never came may be at the platform: the user,
    // who can see its portal, says so before anything is declared again.
    try {
        // A doubt recorded on this very file comes first. The wider question, on payments the base
        // may have missed, is asked only when there is none.
        QString incertain = EncaissementIncertain(*base, flux.Id);
        bool copie = false;
        const bool repris = incertain.isEmpty() && EncaissementPeutEtreRepris(*base, flux.Id, copie);
        if (!incertain.isEmpty() || repris) {
            const QString pourquoi =
                repris ? FormatTraduit(QStringLiteral("Des encaissements ont pu être déclarés à %s sans que la base le note : %s. Regardez "
                                                      "sur son portail ceux des factures qui lui étaient remises, dont la facture %s ; "
                                                      "leurs statuts « Encaissée » reviennent alors à la relève, et un encaissement qu'il "
                                                      "montre ne se déclare plus sans question. La réponse vaut pour toutes : « Ils y "
                                                      "sont » n'envoie rien ; « Ils n'y sont pas » déclare celui de la facture %s."),
                                       {nom, CauseReprise(copie), numero, numero})
                       : FormatTraduit(QStringLiteral("Un encaissement de la facture %s (%s) est parti à %s sans que sa réponse arrive "
                                                      "(%s). Il l'a peut-être reçu ; son statut « Encaissée » revient alors à la "
                                                      "relève."),
                                       {numero, incertain, nom, CauseEncaissementIncertain(*base, flux.Id)});
            // After a restore, one answer for the payments of every file
            // delivered then: each asked apart would be one question per invoice.
            const TkReponse r =
                repris ? ConfirmerOuRester(FormatTraduit(QStringLiteral("Déjà reçus par %s ?"), {nom}), pourquoi,
                                           Traduire(QStringLiteral("Ils y sont")), Traduire(QStringLiteral("Ils n'y sont pas")), false)
                       : ConfirmerOuRester(FormatTraduit(QStringLiteral("Déjà reçu par %s ?"), {nom}),
                                           pourquoi + QLatin1Char(' ') +
                                               Traduire(QStringLiteral("« Il y est » n'envoie rien ; « Il n'y est pas » déclare un "
                                                                       "encaissement.")),
                                           Traduire(QStringLiteral("Il y est")), Traduire(QStringLiteral("Il n'y est pas")), false);
            // No answer keeps the doubt as it is and declares nothing.
            if (r == TkReponse::rpAucune) return;
            base = BaseOuverte();
            if (!base) return;
            if (repris) {
                // In this case incertain was empty; it now carries the cause, which the log lines
                // below use.
                incertain = CauseReprise(copie);
                // One answer settles every payment concerned, true meaning that the platform has
                // them.
                RepondreEncaissementsRepris(*base, r == TkReponse::rpOui);
            } else if (r == TkReponse::rpOui) {
                // Received settles the doubt, and the method ends just below. Not received lifts
                // it, and the method goes on to a new declaration.
                ConfirmerEncaissementIncertain(*base, flux.Id);
            } else {
                LeverEncaissementIncertain(*base, flux.Id);
            }
            // The payment is already at the platform, so nothing is sent; the fetch is what brings
            // its status back.
            if (r == TkReponse::rpOui) {
                Journaliser(repris ? Format(QStringLiteral("Encaissements que la base ne note pas (%s) notés reçus par %s"), {incertain, nom})
                                   : Format(QStringLiteral("Encaissement sans réponse de la facture %s noté reçu par %s : %s"),
                                            {numero, nom, incertain}));
                Signaler(repris ? FormatTraduit(QStringLiteral("Les encaissements que la base ne note pas sont notés reçus par %s : leurs "
                                                               "statuts reviennent à la relève."),
                                                {nom})
                                : FormatTraduit(QStringLiteral("L'encaissement de la facture %s est noté reçu par %s : il revient à la "
                                                               "relève."),
                                                {numero, nom}),
                         false);
                // Fetched at once, so the status the user has just vouched for need not wait for
                // the timer.
                Relever(false);
                MettreAJourActions();
                Disposer();
                return;
            }
            // Offered for the question alone: nothing is left to declare here.
            if (!reglages.SaitEncaisser() || ResteAEncaisserFlux(*base, flux.Id) <= TkMontant()) {
                // The answer was no, but there is nothing to declare from here: the platform takes
                // no payment this way, or nothing is left to collect, as when 120.00 were due and
                // 120.00 are already counted.
                Journaliser(Format(QStringLiteral("Encaissement sans réponse de la facture %s noté non reçu par %s : %s"),
                                   {numero, nom, incertain}));
                Signaler(reglages.SaitEncaisser()
                             ? FormatTraduit(QStringLiteral("Rien ne reste à encaisser sur la facture %s : aucun encaissement n'est à "
                                                            "déclarer."),
                                             {numero})
                             : FormatTraduit(QStringLiteral("%s ne reçoit pas d'encaissement par Orv Ledra : déclarez celui de la "
                                                            "facture %s sur son portail."),
                                             {nom, numero}),
                         false);
                MettreAJourActions();
                Disposer();
                return;
            }
        }
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    TkMontant reste;
    try {
        // Read after the question, since the answer may have changed what counts as received.
        reste = ResteAEncaisserFlux(*base, flux.Id);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    TkPaiementSaisi paiement;
    if (!SaisirPaiement(Traduire(QStringLiteral("Déclarer un encaissement")), numero, reste, Traduire(QStringLiteral("Continuer")),
                        [this](const QString& AErreur) { Signaler(AErreur, true); }, paiement))
        return;
    // The company may have changed while the question was open.
    base = BaseOuverte();
    // A declaration may also have started while the fields were open; a second one must not go
    // beside it.
    if (!base || FEncaissementEnCours) return;
    TkEncaissement encaissement;
    QString idPlateforme;
    try {
        // Splits the amount by VAT rate and gives the invoice's identifier at the platform. A
        // payment it refuses stops here, before any mark is written.
        encaissement = PreparerEncaissement(*base, flux.Id, paiement.Montant, paiement.Date, idPlateforme);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    // The split in words, reused by the confirmation, the mark and the log, so all three describe
    // the same payment.
    const QString enClair = encaissement.EnClair();
    // The platform already shows this payment: declared again, it would count twice.
    try {
        // The match is on the total and the day: two payments of the same amount on the same day
        // look alike, hence a question rather than a refusal.
        if (EncaissementMontre(*base, flux.Id, encaissement.Total(), paiement.Date)) {
            const TkReponse r = ConfirmerOuRester(
                FormatTraduit(QStringLiteral("Déjà reçu par %s ?"), {nom}),
                FormatTraduit(QStringLiteral("%s montre déjà sur la facture %s un statut « Encaissée » de %s du %s. Déclaré de nouveau, "
                                             "ce paiement compterait deux fois. « Il y est » n'envoie rien ; « Il n'y est pas » "
                                             "déclare cet encaissement."),
                              {nom, numero, FormaterMontant(encaissement.Total()), FormaterDate(paiement.Date)}),
                Traduire(QStringLiteral("Il y est")), Traduire(QStringLiteral("Il n'y est pas")), false);
            // Only an explicit no goes on. A yes says that nothing was declared; closing the
            // question stops without a message.
            if (r != TkReponse::rpNon) {
                if (r == TkReponse::rpOui)
                    Signaler(FormatTraduit(QStringLiteral("Rien n'est déclaré : %s montre déjà cet encaissement de la facture %s."),
                                           {nom, numero}),
                             false);
                return;
            }
            base = BaseOuverte();
            if (!base) return;
        }
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    // The last question before the send. With 120.00 left and 50.00 received, it announces that
    // 70.00 will remain.
    if (!Confirmer(Traduire(QStringLiteral("Déclarer cet encaissement ?")),
                   FormatTraduit(QStringLiteral("%s reçus le %s, répartis par taux de TVA : %s."),
                                 {FormaterMontant(encaissement.Total()), FormaterDate(paiement.Date), enClair}) +
                       QStringLiteral("\n\n") +
                       FormatTraduit(QStringLiteral("Il restera %s à encaisser sur la facture %s. L'encaissement est déclaré à %s."),
                                     {FormaterMontant(reste - encaissement.Total()), numero, nom}),
                   Traduire(QStringLiteral("Déclarer")), Traduire(QStringLiteral("Annuler")), false))
        return;
    // Tested again after the questions and just before the mark: once the mark is written, the
    // file counts as having a payment in doubt.
    if (FEncaissementEnCours || fermeture()) return;
    base = BaseOuverte();
    if (!base) return;
    const qint64 idFlux = flux.Id;
    const TkMontant total = encaissement.Total();
    // The mark first: until its answer settles it, the payment may be at the
    // platform, whatever ends the program meanwhile.
    try {
        NoterEncaissementIncertain(*base, idFlux, enClair, total);
    } catch (const Exception& e) {
        // Without its mark the payment does not leave: an answer lost afterwards would leave no
        // trace to ask about, and it could be declared twice.
        Signaler(FormatTraduit(QStringLiteral("L'encaissement n'est pas déclaré, car son départ ne se note pas dans la base : %s"),
                               {e.Message()}),
                 true);
        return;
    }

    // Raised after the mark was written, so a failed mark does not block the next attempt. The
    // completion lowers it.
    FEncaissementEnCours = true;
    Signaler(FormatTraduit(QStringLiteral("Déclaration de l'encaissement à %s…"), {nom}), false);
    MettreAJourActions();
    Disposer();
    // Set by the worker when the answer was lost: the platform may hold it.
    auto perdue = std::make_shared<std::atomic<bool>>(false);
    // One of the sends the closing names, waits for and records.
    RemettreHorsDuFil(
        base->Chemin(), Format(QStringLiteral("encaissement de la facture %s"), {numero}),
        [reglages, idPlateforme, encaissement, perdue] {
            // The work uses its own client and copies of the settings and the payment; it touches
            // neither the page nor the base.
            const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(reglages);
            if (!client)
                throw EkBase(Traduire(QStringLiteral("Dépôt à la main : l'encaissement se déclare sur le portail de votre "
                                                     "plateforme.")));
            try {
                client->Encaisser(idPlateforme, encaissement);
            } catch (const EPlateformeFe& e) {
                // Incertain separates a lost answer from a refusal. Other errors leave the flag
                // false and count as not declared. The rethrow is needed: swallowed, the error
                // would make the payment look accepted.
                if (e.Incertain) *perdue = true;
                throw;
            }
        },
        // An answer settles the mark; a lost one leaves it: the payment
        // comes back as a status at the fetch, or the next declaration asks.
        [this, jeton = FJeton, numero, enClair, idFlux, nom, perdue](TkBase* ABase, const QString& AErreur) {
            // An error with the flag set is a lost answer, an error without it a refusal, and no
            // error a declared payment.
            const bool incertain = !AErreur.isEmpty() && *perdue;
            if (incertain) {
                Journaliser(Format(QStringLiteral("Encaissement de la facture %s sans réponse : %s (%s)"), {numero, enClair, AErreur}));
                try {
                    // Keeps the mark and records that the answer was lost; false distinguishes
                    // this from a cut by the closing. Without a base the mark stays as it was
                    // first written.
                    if (ABase) NoterEncaissementSansReponse(*ABase, idFlux, false);
                } catch (const Exception& e) {
                    Journaliser(Format(QStringLiteral("Réponse perdue de l'encaissement de la facture %s non notée : %s"), {numero, e.Message()}));
                }
            } else {
                // An answer came, accepted or refused, so the doubt is lifted, with the outcome
                // noted in a word.
                try {
                    if (ABase)
                        LeverEncaissementIncertain(*ABase, idFlux,
                                                   AErreur.isEmpty() ? QStringLiteral("déclaré") : QStringLiteral("refusé"));
                } catch (const Exception& e) {
                    // Only logged: the mark then stays, and the next declaration on this file
                    // starts with the question.
                    Journaliser(Format(QStringLiteral("Réponse à l'encaissement de la facture %s non notée : %s"), {numero, e.Message()}));
                }
            }
            // Unlike the fetch and the send, the liveness is tested after the base work: the mark
            // has to be settled even when the page is gone, and the steps above use captured
            // values and ABase alone.
            if (!jeton->Vivant()) return;
            FEncaissementEnCours = false;
            if (incertain) {
                Signaler(FormatTraduit(QStringLiteral("La réponse de %s s'est perdue (%s) : l'encaissement est peut-être arrivé. Son statut "
                                                      "« Encaissée » le dira à la relève ; « Déclarer un encaissement… » vous demandera "
                                                      "d'abord s'il y est."),
                                       {nom, AErreur}),
                         true);
                // The fetch may show the payment as a status, the quickest way to learn whether it
                // arrived.
                Relever(false);
            } else if (!AErreur.isEmpty()) {
                Signaler(FormatTraduit(QStringLiteral("L'encaissement n'est pas déclaré : %s"), {AErreur}), true);
            } else {
                // Logged and shown with the split by rate. The fetch that follows brings the
                // payment back as a status.
                Journaliser(Format(QStringLiteral("Encaissement déclaré sur la facture %s : %s"), {numero, enClair}));
                Signaler(FormatTraduit(QStringLiteral("Encaissement déclaré : %s. Il revient à la relève."), {enClair}), false);
                Relever(false);
            }
            MettreAJourActions();
            Disposer();
        },
        // Cut off by the closing: its mark stays, the platform may hold it,
        // and the next declaration on the file asks first.
        [numero, enClair, idFlux](TkBase* ABase) {
            // Takes no page and no token, as it runs while the program ends. The true given below
            // records that the closing cut the payment off.
            Journaliser(Format(QStringLiteral("Encaissement de la facture %s coupé par la fermeture, sans réponse : %s"), {numero, enClair}));
            if (ABase) NoterEncaissementSansReponse(*ABase, idFlux, true);
        },
        FormatTraduit(QStringLiteral("l'encaissement de la facture %s part à %s"), {numero, nom}));
}

// The local counterpart of SurEncaisser: the payment of a sale is written to the base and nothing
// is sent, so there is no mark, no thread and no doubt to settle.
void TkPageFactures::SurNoterEncaissement() {
    AjouterAuFil(QStringLiteral("encaissement d'une vente"));
    // A draft has no payment to note.
    if (!FFacture.EstValidee() || !BaseOuverte()) return;
    TkPaiementSaisi paiement;
    // The same two fields as for a declaration, with FResteVente as the amount proposed.
    if (!SaisirPaiement(Traduire(QStringLiteral("Noter un encaissement")), FFacture.Numero, FResteVente,
                        Traduire(QStringLiteral("Noter")), [this](const QString& AErreur) { Signaler(AErreur, true); },
                        paiement))
        return;
    // Fetched after the entry rather than before, since the company may have changed while the
    // fields were open.
    TkBase* base = BaseOuverte();
    if (!base) return;
    try {
        NoterEncaissement(*base, FFacture.Id, paiement.Montant, paiement.Date, QString());
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    Signaler(FormatTraduit(QStringLiteral("%s encaissés le %s, notés sur la facture %s."),
                           {FormaterMontant(paiement.Montant), FormaterDate(paiement.Date), FFacture.Numero}),
             false);
    // The editor is filled again from the base, as the payment changes what is left to collect.
    RemplirEditeur();
    MettreAJourActions();
    Disposer();
}

// ---------------------------------------------------------------- after an exchange

void TkPageFactures::ApresPlateforme() {
    // Refreshes whichever view is shown after an exchange. The settings are reread first, then the
    // register is refilled whole, while an open invoice has only its files reread.
    TkBase* base = BaseOuverte();
    if (!base) return;
    RelireReglages();
    if (FMode == TkModeFactures::mfRegistre) {
        RemplirRegistre();
        Disposer();
        update();
        return;
    }
    // The invoice shown belongs to the company the page showed; a draft is left as it stands.
    if (!FFacture.EstValidee() || GenerationEntreprise() != FBaseVue) return;
    // Rereads the flows and not the invoice.
    RelireFichiers(*base);
}

// Reloads the issued files of the invoice shown. If the read throws, FFlux keeps its former list
// and the page is still refreshed from it, under the error message.
void TkPageFactures::RelireFichiers(TkBase& ABase) {
    try {
        FFlux = ListerFlux(ABase, FFacture.Id);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
    }
    AfficherFichiers();
    MettreAJourActions();
    Disposer();
}
