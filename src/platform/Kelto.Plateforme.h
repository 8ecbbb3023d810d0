#pragma once
// The company's connection to its e-invoicing platform: the settings kept in
// the single PLATEFORME row (read, saved against their row version), the
// application secret and the consent's refresh token stored protected, the
// one-click consent with SUPER PDP (request, storing, withdrawal), the vault
// that rotates the stored refresh token from any thread, and the factory that
// turns the settings into a platform client. Settings are read and saved on
// the main thread; CreerPlateforme, TesterPlateforme and the clients run on
// workers from a copy of the settings.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "Kelto.Base.h"
#include "Orv.FE.Autorisation.h"
#include "Orv.FE.Plateforme.h"

// The codes the PLATEFORME row keeps: the platform (a manual filing, SUPER PDP,
// another platform's AFNOR API) and its environment.
inline const QString Manuel = QStringLiteral("MANUEL");
inline const QString SuperPdp = QStringLiteral("SUPERPDP");
inline const QString Afnor = QStringLiteral("AFNOR");
inline const QString BacASable = QStringLiteral("BAC_A_SABLE");
inline const QString Production = QStringLiteral("PRODUCTION");

struct TkReglagesPlateforme {
    QString Code;          // Manuel, SuperPdp or Afnor
    QString Environnement; // BacASable or Production
    QString ModeAcces;     // "IDENTIFIANTS" or "AUTORISATION"
    QString ClientId;
    // The application secret in clear: read back unprotected, or typed before
    // a save. Never logged, never shown.
    QString Secret;
    bool ASecret = false;  // a protected secret is stored and readable on this workstation
    QString Nom;           // display name of an AFNOR-API platform
    QString UrlFlux;
    QString UrlAnnuaire;
    QString UrlJeton;
    QString Entreprise;    // the company's label at the platform
    qint64 DernierEvenement = 0;
    QString ReleveLe;
    int VersionLigne = 0;
    bool AJeton = false;   // a consent's refresh token is stored and readable on this workstation
    QString CheminBase;    // the company base file, for the vault

    bool EstApi() const;
    bool EstAccord() const;
    bool EstAfnor() const;
    bool EstBacASable() const;
    bool SaitControler() const;
    bool SaitEncaisser() const;
    bool SaitDeclarer() const;
    QString NomPlateforme() const;
    // One translated line for the main window; it carries no secret.
    QString EnClair() const;
};

struct TkPlateformeAfnorConnue {
    QString Nom;
    QString UrlFlux;
    QString UrlAnnuaire;
    QString UrlJeton;
};

// How long the vault's connection waits for a write lock held by the main
// connection: the grant has already spent the old token when the write comes.
inline constexpr int DelaiOccupeCoffreMs = 30000;

// The refresh-token vault of a consent, kept in the company base. Renouveler
// runs on any thread, under one process-wide lock, through a short-lived
// connection of its own.
class TkCoffreBase : public TkCoffreJeton {
public:
    explicit TkCoffreBase(const QString& AChemin) : FChemin(AChemin) {}
    // Raises EPlateformeFe when the base holds no consent readable here, or
    // when the consent was withdrawn or replaced while the grant ran (the
    // token obtained is then revoked and the row left as it is).
    void Renouveler(const std::function<QString(const QString&)>& ARenouveler) override;

private:
    QString FChemin;
};

TkReglagesPlateforme LireReglagesPlateforme(TkBase& ABase);
// Raises EkBase for an unknown code or an incomplete AFNOR platform, EkVersion
// when the row was saved since it was read. On success AReglages carries the
// new row version and the events cursor stored.
void EnregistrerReglagesPlateforme(TkBase& ABase, TkReglagesPlateforme& AReglages);

// The public client of the consent for the environment.
QString ClientIdAccord(const QString& AEnvironnement);
TkDemandeAccord PreparerDemandeAccord(TkBase& ABase, const QString& AEnvironnement);
// Checks the tokens of a finished consent at SUPER PDP, then stores them;
// returns the company's label there. Nothing is stored when the check fails.
QString EnregistrerAccord(TkBase& ABase, const QString& AEnvironnement, const TkJetonsAccord& AJetons);
// Revokes the stored refresh token (failures ignored) and returns to manual deposit.
void RetirerAccord(TkBase& ABase);
// The revocation of a withdrawn consent's refresh token, still to be asked of
// the service (RevoquerJeton); nothing to ask when Jeton is empty.
struct TkRevocationAccord {
    QString Url;
    QString ClientId;
    QString Jeton;
};
// Returns to manual deposit at once, logged, and hands back the revocation
// for the caller to ask off the main thread: the service may be slow to
// answer, and its answer changes nothing here.
TkRevocationAccord RetirerAccordSansRevoquer(TkBase& ABase);

QList<TkPlateformeAfnorConnue> PlateformesAfnorConnues();

// A new client of the settings, or nothing for manual deposit. Raises
// EPlateformeFe when the consent or the credentials are not on this
// workstation. Safe on a worker thread.
std::unique_ptr<TkPlateformeFe> CreerPlateforme(const TkReglagesPlateforme& AReglages);
// The company's label at the platform; refuses credentials of the other
// environment. Runs on a worker thread.
QString TesterPlateforme(const TkReglagesPlateforme& AReglages);
// Stores the label found by the test (200 characters at most).
void NoterEntreprisePlateforme(TkBase& ABase, const QString& AEntreprise);

// ---------------------------------------------------------------- exchanges
//
// Each exchange is a preparation on the main thread (reads the base, may
// refuse), the network call on a worker from a copy of the settings, and the
// recording on the main thread in one transaction with its journal entries.
// Errors of the platform clients pass through unchanged.

// Pages of events asked in one fetch at most; the next fetch goes on from
// the cursor reached.
inline constexpr int PagesEvenementsMax = 50;

// The bytes, the format and the invoice number of an issued file that may be
// sent: refuses an unknown flow, a flow already sent, a flow issued for
// manual deposit and a file altered since its issue.
void PreparerEnvoi(TkBase& ABase, qint64 AIdFlux, QByteArray& AOctets, QString& AFormat, QString& ANumero);
// What the platform holds under an invoice number when it cannot be told
// whether it is the file sent: Pose set, and the held file as the platform
// describes it (an empty Id when its search shows nothing under the number).
struct TkTenuIndecis {
    bool Pose = false;
    TkEnvoiTenu Tenu;
    // The held file is known only from the refusal that named it: the
    // platform's search does not show it, so it can never be taken as this
    // flow's file until it does.
    bool NonMontre = false;
};
// Worker thread: sends the file and returns the platform's identifier of it.
// With ADemanderAvant (a send whose answer was lost), the platform is first
// asked whether it holds this file under AReference; its identifier is then
// returned and nothing is sent; AAbsent tells that each file it holds is
// told apart from this one. A held file is this one only when what the
// platform says of it matches (its fingerprint, else the date, totals and
// buyer its listing gives), and never when it is one of AAutres, the
// identifiers other flows of the invoice hold (a re-issue keeps the number)
// or the user named another's. A held file that cannot be told apart (the
// platform says nothing of it to compare), or a search that shows nothing
// at all under the number, is neither this file nor another's: nothing is
// sent, AIndecis receives what the platform says of it, and EPlateformeFe
// (Incertain set) says so; the user decides. When the platform refuses the
// file because it holds another one under AReference, EPlateformeFe says so
// with IdTenu set: the file is not delivered. A refusal naming a holder that
// cannot be told apart (its listing says nothing of it, or does not show
// it) is undecided in the same way when an earlier send of this file is
// recorded, and another's otherwise; a holder the listing does not show
// sets AIndecis->NonMontre. ATenuNonMontre is such a holder an earlier check
// met: while the search still does not show it, the check stops there
// (nothing is uploaded to be refused again); shown, it is judged as any
// listed file. With ARefuseEnDouble (refused before as a
// second file, the holder unknown) the file is never sent again on its own.
// With ARienTenu the user said the platform holds nothing of the invoice:
// the file is sent once, without asking first. A refusal for a file held
// under the number that cannot be told apart raises EPlateformeFe with
// CodeHttp 409 and no IdTenu.
QString EnvoyerFichier(const TkReglagesPlateforme& AReglages, const QByteArray& AOctets, const QString& ASyntaxe,
                       const QString& AReference, bool ADemanderAvant = false, const QStringList& AAutres = {},
                       bool ARefuseEnDouble = false, bool* AAbsent = nullptr, bool ARienTenu = false,
                       TkTenuIndecis* AIndecis = nullptr, const QString& ATenuNonMontre = QString());
// The platform identifiers held by the other flows of AIdFlux's invoice (or
// of its number), and those the user named another's for it.
QStringList IdentifiantsDesAutresFlux(TkBase& ABase, qint64 AIdFlux);
// Records the platform's identifier of a sent flow with its journal entry; an
// identifier already noted is never replaced, and then nothing is written.
void NoterEnvoi(TkBase& ABase, qint64 AIdFlux, const QString& AIdPlateforme);
// A send whose answer was lost after the request left: the platform may hold
// the file. Noted in the journal ("ENVOI_INCERTAIN", the platform's code and
// the moment) in one transaction; the flow stays without identifier. With
// ARefuseEnDouble the platform refused the file for one it holds under the
// number without saying which: the check never sends it again.
void NoterEnvoiIncertain(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, bool ARefuseEnDouble = false);
// The same, the cause a word of the entry's third line (the base's restore,
// MotifCopie or MotifPosteNouveau; a cut at the closing).
void NoterEnvoiIncertainPar(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, const QString& AMotif);
// How the flow's send came to be uncertain, as it happened: « l'envoi dont
// la réponse s'est perdue », « l'envoi qui était en route quand Orv Ledra
// s'est arrêté », « un envoi fait après la copie dont la base a été
// reprise »…; empty when nothing records a send of it. AParReprise tells
// that the cause is the base's restore (a copy put back, a base new to this
// workstation).
QString OrigineEnvoiIncertain(TkBase& ABase, qint64 AIdFlux, bool* AParReprise = nullptr);
// The flow's uncertain send was so refused as a second file.
bool EnvoiRefuseEnDouble(TkBase& ABase, qint64 AIdFlux);
// A check found that the platform holds nothing of the flow's file, and the
// send that followed did not deliver it: no longer uncertain ("ENVOI_VERIFIE").
void NoterEnvoiVerifie(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme);
// The flow has an uncertain send and no platform identifier yet: noted in
// its base (and not refused since), an upload whose mark no answer settled
// (the process ended while it was on its way; see EnvoyerEtNoter), or kept
// in the workstation's settings until it can be noted.
bool EnvoiIncertain(TkBase& ABase, qint64 AIdFlux);
// The invoice numbers of the files whose upload left its mark and never its
// answer (the program ended while it was on its way), by flow order.
QStringList EnvoisSansReponse(TkBase& ABase);
// The platform refused the flow's file because it holds another one under
// the same number (AIdTenu, its identifier there): noted in the journal
// ("ENVOI_REFUSE", the platform's code, AIdTenu and the moment).
void NoterEnvoiRefuse(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, const QString& AIdTenu);
// The identifier of the file that holds the flow's number at the platform
// when its last send was refused for it and the flow has no identifier yet;
// empty otherwise.
QString EnvoiRefuse(TkBase& ABase, qint64 AIdFlux);
// A check could not tell whether the file the platform holds under the
// number is the flow's own (ATenu, an empty Id when it shows nothing;
// ANonMontre when only a refusal named it): noted in the journal
// ("ENVOI_INDECIS"); the send stays uncertain.
void NoterTenuIndecis(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, const TkEnvoiTenu& ATenu,
                      bool ANonMontre = false);
// The held file of the flow's last check, when the check could not tell and
// the user has not answered since; false otherwise. ANonMontre receives
// whether the platform's search did not show it.
bool TenuIndecis(TkBase& ABase, qint64 AIdFlux, TkEnvoiTenu& ATenu, bool* ANonMontre = nullptr);
// The user's answers to that question. The held file is the flow's own: its
// identifier is noted as the flow's (NoterEnvoi). It is another's: noted
// ("ENVOI_TENU_AUTRE"), it is never taken for the flow's file again, and the
// next send may deliver the file. The platform holds nothing of the invoice
// (after a look at its portal): noted ("ENVOI_RIEN_TENU"), the next send
// delivers the file once without asking first.
void AdopterTenu(TkBase& ABase, qint64 AIdFlux, const QString& AIdTenu);
void NoterTenuAutre(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, const QString& AIdTenu);
void NoterRienTenu(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme);
// The user said so, and no send of the flow has been noted since.
bool RienTenuDit(TkBase& ABase, qint64 AIdFlux);
// A send whose file reached (or may have reached) the platform while its
// company base could not record it (another company open, a write refused):
// kept in the workstation's settings under the base's file, so that the next
// send of the flow asks the platform first, and noted uncertain in that base
// at its next chance (NoterEnvoisEnSuspens). Never raises.
void GarderEnvoiIncertain(const QString& ACheminBase, qint64 AIdFlux, const QString& APlateforme);
// Writes the uncertain sends kept for the file of ABase into it; those that
// cannot be written stay kept. Never raises.
void NoterEnvoisEnSuspens(TkBase& ABase);
// The flow's uncertain send is kept on this workstation for the base file
// ACheminBase (its company was not open to note it). Never raises.
bool EnvoiIncertainGarde(const QString& ACheminBase, qint64 AIdFlux);
// A send asked on this workstation that never left: it waited its turn
// behind another one, and another company was opened before it came (or,
// with AALaFermeture, the program closed). Kept in the workstation's
// settings under the base's file, so that its company says so when it opens
// again, until a send of the flow starts (OublierEnvoiAbandonne). Never raises.
void GarderEnvoiAbandonne(const QString& ACheminBase, qint64 AIdFlux, bool AALaFermeture = false);
// The flows of the base file whose send was dropped so, oldest first.
QList<qint64> EnvoisAbandonnes(const QString& ACheminBase);
// Those of them dropped by the program's closing.
QList<qint64> EnvoisAbandonnesALaFermeture(const QString& ACheminBase);
void OublierEnvoiAbandonne(const QString& ACheminBase, qint64 AIdFlux);

// What the page learns of a send: the platform's identifier (empty when the
// send failed) and the error text (empty when the identifier is noted).
using TkFinEnvoi = std::function<void(const QString& AIdPlateforme, const QString& AErreur)>;
// The send of the pages: PreparerEnvoi now (its refusals are raised here),
// a mark in the journal ("ENVOI_EN_COURS") before a send that may deliver
// the file leaves, so that the process ending before its answer is noted
// leaves the send uncertain; EnvoyerFichier on a worker from a copy of the settings (asking the
// platform first when the flow's last send was uncertain, unless the user
// said since that it holds nothing; a check that cannot tell what it holds
// is noted so, NoterTenuIndecis, and nothing leaves), and in the
// completion NoterEnvoi (or NoterEnvoiIncertain when the answer was lost) into the same base file when it is still the open
// one, whatever became of the page; an answer that the platform did not
// keep the file settles the mark ("ENVOI_NON_REMIS"). A file the platform received whose
// identifier cannot be noted is made uncertain in the same way, so that the
// next send adopts the platform's identifier instead of sending it twice.
// Only then AFin, which the page guards
// with its own liveness. When another base is open by then, the flow, its
// number and the platform's identifier go to the daily log. The program's
// exit waits for sends under way (AttendreRemises); one cut off by the end of
// that wait is noted uncertain. Refused once the closing is decided.
void EnvoyerEtNoter(TkBase& ABase, qint64 AIdFlux, TkFinEnvoi AFin);

// Worker thread: the new events from the cursor ARepere, which it advances.
// Stops when the platform says there is no more, on an empty page, on a page
// that leaves the cursor where it was, and after PagesEvenementsMax pages.
QList<TkEvenementPlateforme> ReleverEvenements(const TkReglagesPlateforme& AReglages, qint64& ARepere);
// The issued flow an event belongs to, 0 when none of this base: the flow of
// the platform's identifier; else, by the invoice number alone, the sent flow
// that was the current one at the event's date (the newest created at or
// before it), never one created after it (dated before every one, the
// oldest: clocks differ). A rejection or refusal dated when two files of the
// number existed (or without a date) may be about either: the newer one is
// returned and AAncien receives the older one, for the user to decide.
qint64 FluxDeLEvenement(TkBase& ABase, const TkEvenementPlateforme& AEvenement, qint64* AAncien = nullptr);
bool EvenementDejaNote(TkBase& ABase, qint64 AIdFlux, const TkEvenementPlateforme& AEvenement);

// A rejection or refusal named by the invoice number alone, dated when a
// corrected file of the number already existed: it may be about the
// corrected file or the one before it. It is shown on the corrected file as
// a status to check, stored as no one's status until the user decides.
struct TkStatutAVerifier {
    QString IdEvenement;
    int Code = 0;             // 210 or 213
    QString Date;             // the event's moment, ISO 8601 UTC; empty when it has none
    QString CodePlateforme;
    QString Texte;
    QString Motif;
    qint64 IdFlux = 0;        // the corrected file, the one it is shown on
    qint64 IdAncien = 0;      // the file before it; 0 for a kept status no file holds (see EnregistrerEvenements)
    QString Numero;
};
// The statuses to check of a flow (of every flow when AIdFlux is 0) not
// decided yet, oldest first.
QList<TkStatutAVerifier> StatutsAVerifier(TkBase& ABase, qint64 AIdFlux);
// The user's decision: the event becomes the status of the flow it is shown
// on (ACeFichier) or of the file before it, with its journal entries, in one
// transaction; without a file before it, the event is set aside as none of
// the base's files' ("STATUT_ECARTE"). The decided status is the flow's
// state, even where a status dated later was stored before it. Raises EkBase
// when it was decided already.
void TrancherStatut(TkBase& ABase, const TkStatutAVerifier& AStatut, bool ACeFichier);

// Stores the new events as statuses of their flows and the cursor, in one
// transaction, and returns the number of statuses stored; the statuses to
// check it records go to AAVerifier. Records nothing (and returns 0) when
// the settings were saved since the fetch was launched with the row version
// AVersionLigne; a cursor behind the stored one leaves the cursor and the
// time of the fetch as they are.
//
// An event about a send still uncertain (it names the number of an
// uncertain flow, or an identifier no flow holds while a send is uncertain)
// is kept in the journal with that send ("EVENEMENT_GARDE"), however many
// fetches pass, and placed as any event once the send is settled; one that
// no file holds then (it names a file the flow did not take) is never
// dropped: it is shown to check on the flow it was kept with. The cursor
// moves past it. AGardes receives the number of events newly kept so.
int EnregistrerEvenements(TkBase& ABase, const QList<TkEvenementPlateforme>& AEvenements, qint64 ARepere, int AVersionLigne,
                          QList<TkStatutAVerifier>* AAVerifier = nullptr, int* AGardes = nullptr);
// A file of the platform named by a status kept with a flow's uncertain
// send: evidence of what the platform holds under the number, even while its
// search does not show it.
struct TkFichierNomme {
    QString IdFichier;
    QString Date;  // the status's moment, ISO 8601 UTC; empty when it has none
    int Code = 0;
};
// Those named by the statuses kept with the flow's send and not placed yet,
// oldest first, one per file; files that other flows hold, or that the user
// named another's, are left out.
QList<TkFichierNomme> FichiersNommesParLesGardes(TkBase& ABase, qint64 AIdFlux);
// Places the events kept with sends settled since, in one transaction;
// returns the number of statuses stored.
int PlacerEvenementsGardes(TkBase& ABase, QList<TkStatutAVerifier>* AAVerifier = nullptr);

// The model read back from the stored file, after its fingerprint check.
TkFacture FactureDuFlux(TkBase& ABase, qint64 AIdFlux);
// What is still to be collected on an issued invoice, never below 0.
TkMontant ResteAEncaisserFlux(TkBase& ABase, qint64 AIdFlux);
// The payment to declare with TkPlateformeFe::Encaisser, split over the
// invoice's VAT rates; AIdPlateforme receives the platform's identifier.
TkEncaissement PreparerEncaissement(TkBase& ABase, qint64 AIdFlux, TkMontant AMontant, TkDate ADate, QString& AIdPlateforme);
// A payment declared on an issued file whose answer never came (the
// closing cut it off): recorded, so that the next declaration on the file
// asks first whether the platform holds it. AEnClair says its amounts,
// ATotal their sum. The platform's "paid" status for the file, fetched later,
// settles it, unless the status names another amount than ATotal.
void NoterEncaissementIncertain(TkBase& ABase, qint64 AIdFlux, const QString& AEnClair, TkMontant ATotal = TkMontant());
// The amounts of the file's payment left so, empty when none is unsettled.
QString EncaissementIncertain(TkBase& ABase, qint64 AIdFlux);
// What became of it, noted after its mark: its answer lost, or (ACoupe)
// cut off by the closing. Without either, the program ended on its way.
void NoterEncaissementSansReponse(TkBase& ABase, qint64 AIdFlux, bool ACoupe);
// That cause in words: « réponse perdue », « envoi coupé à la fermeture »,
// « en route quand Orv Ledra s'est arrêté ».
QString CauseEncaissementIncertain(TkBase& ABase, qint64 AIdFlux);
// Those of every file's payment left so, each once, joined by « ; ».
QString CausesEncaissementsIncertains(TkBase& ABase);
// A payment on the file may have been declared after the copy the base was
// put back from (or before it came to this workstation): the file was
// delivered then, nothing was said of its payments since, and the user has
// not answered for all of them yet. ACopie tells which cause (CauseReprise).
bool EncaissementPeutEtreRepris(TkBase& ABase, qint64 AIdFlux, bool& ACopie);
// The user's one answer, once per restore, for the payments of every file
// delivered then: ARecus, those declared since are at the platform (their
// statuses come back at the fetch); else none left. Nothing is asked again,
// but a payment the platform shows (EncaissementMontre).
void RepondreEncaissementsRepris(TkBase& ABase, bool ARecus);
// The platform already shows the file paid ATotal on ADate: a status
// « Encaissée » of that amount and day.
bool EncaissementMontre(TkBase& ABase, qint64 AIdFlux, TkMontant ATotal, TkDate ADate);
// The user said the platform does not hold it, or the platform answered the
// declaration (APourquoi says which): it is settled.
void LeverEncaissementIncertain(TkBase& ABase, qint64 AIdFlux, const QString& APourquoi = QStringLiteral("vu par l'utilisateur"));
// The user saw it at the platform: nothing more is asked, and it counts in
// what is left to collect until its own « Encaissée » status comes.
void ConfirmerEncaissementIncertain(TkBase& ABase, qint64 AIdFlux);
// The invoice numbers of the files with a payment left so.
QStringList FacturesAEncaissementIncertain(TkBase& ABase);

// Worker thread: the national directory's entries of a SIREN.
QList<TkEntreeAnnuaire> LireAnnuaireFe(const TkReglagesPlateforme& AReglages, const QString& ASiren);
// "SIREN", "SIRET", "SUFFIXE" or "AUTRE" for an address of the client whose
// SIREN is ASiren (its ASCII digits).
QString TypeAdresseAnnuaire(const QString& AAdresse, const QString& ASiren);
// Writes the entries as e-invoicing addresses of the client and returns the
// number of addresses added; addresses absent from a non-empty list are
// marked inactive.
int EnregistrerAnnuaireFe(TkBase& ABase, qint64 AIdClient, const QList<TkEntreeAnnuaire>& AEntrees);
