#pragma once
// E-reporting: the declaration periods that the company's VAT regime sets,
// the sales, daily aggregates and payments of a period taken from the company
// base, the declaration of a period by hand, the recording of a payment
// received on an invoice and the correction of its day; then the sending of a period through the platform,
// its recording, the platform's declarations and their previews. Everything
// runs on the main thread against the open base, except EnvoyerER,
// ReleverDeclarations and LireApercuER, which run on a worker from copies and
// never touch a company base.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "Hote.Dates.h"
#include "Hote.Monnaie.h"
#include "Kelto.Base.h"
#include "Kelto.Colonnes.h"  // DateDeTexte
#include "Kelto.Plateforme.h"
#include "Orv.FE.Modele.h"
#include "Orv.FE.Plateforme.h"

enum class TkRythmeER { reDecade, reMois, reBimestre };

struct TkPeriodeER {
    TkDate Debut;  // first day, included
    TkDate Fin;    // last day, included
    TkDate LimiteVentes;
    TkDate LimitePaiements;
    TkRythmeER Rythme = TkRythmeER::reDecade;

    // "yyyy-mm-dd/yyyy-mm-dd": the key stored in EREPORTING.PERIODE and
    // written in journal entries.
    QString Code() const;
    // "du 1er au 10 mars 2026", "du 11 au 20 mars 2026", "mars 2026",
    // "janvier-février 2026".
    QString Libelle() const;
};

// One sale declared invoice by invoice or through a daily aggregate.
struct TkVenteER {
    qint64 IdFacture = 0;
    QString Numero;
    QString TypeCode;
    TkDate DateFacture;
    QString Circuit;  // EREPORTING_PARTICULIER or EREPORTING_INTERNATIONAL
    QString NomClient;
    QString PaysClient;
    TkMontant TotalHt;
    TkMontant TotalTva;
    TkMontant TotalTtc;
    // A stored total that does not read (MontantDeColonne): the amounts are
    // nothing, the sale is named on its row and never sent with them.
    bool MontantIllisible = false;
    // A stored date that does not read (DateDeColonne): DateFacture is none.
    bool DateIllisible = false;
    QString Illisible;  // what does not read, named: "total TTC « 12abc »"
    bool Declaree = false;
    QString Voie;  // MAIN or PLATEFORME when declared
    QString DeclareeLe;
};

// The domestic sales to private persons of one day, nature, category and rate;
// credit notes count negatively.
struct TkAgregatER {
    TkDate Jour;
    QString Nature;     // BIEN or SERVICE
    QString Categorie;  // VAT category code
    double Taux = 0;    // percent
    TkMontant BaseHt;
    TkMontant Tva;
    // The day's sums pass the money's bound, or one of their stored amounts
    // does not read: named on the row.
    bool MontantIllisible = false;
    bool DateIllisible = false;  // the stored date does not read: Jour is none
    int NbVentes = 0;  // distinct invoices
};

// One part (one rate) of a payment received.
struct TkPaiementER {
    qint64 IdEncaissement = 0;
    // The first part of its payment: the parts NoterEncaissement wrote
    // together are one payment, declared and counted as one.
    qint64 IdPaiement = 0;
    qint64 IdFacture = 0;
    QString Numero;
    QString Circuit;
    TkDate DatePaiement;
    double Taux = 0;     // percent
    TkMontant Montant;   // the part of the payment that pays services
    // Its stored amount or date does not read: the row is named, never sent.
    bool MontantIllisible = false;
    bool DateIllisible = false;
    QString Illisible;  // what does not read, named
    bool Declare = false;
    QString Voie;
    QString Nom;  // NomPaiementER
};

// ---------------------------------------------------------------- periods

// FRANCHISE: two months; REEL_TRIMESTRIEL and SIMPLIFIE: a month; anything
// else, an empty regime included: ten days. Case does not count.
TkRythmeER RythmeDuRegime(const QString& ARegime);
// The period of the regime that holds ADate, with its two deadlines.
TkPeriodeER PeriodeDeDate(const QString& ARegime, TkDate ADate);
TkPeriodeER PeriodePrecedente(const QString& ARegime, const TkPeriodeER& APeriode);
TkPeriodeER PeriodeSuivante(const QString& ARegime, const TkPeriodeER& APeriode);
// The French name of the month, translated; "décembre" for 12 and for any
// number outside 1 to 11.
QString NomDuMois(int AMois);
// The date of a stored "yyyy-mm-dd" text; none for a shorter text; EkBase
// naming the text when it forms no date.
inline TkDate LireDateStockee(const QString& ATexte) { return DateDeTexte(ATexte); }
// That day, or the last day of the month when AJour goes beyond it; none for
// a month that does not exist.
TkDate DateBornee(int AAnnee, int AMois, int AJour);
// 1 January 2000: no period, list or late count reaches a day before it.
TkDate PremierJourER();

// ---------------------------------------------------------------- contents

// The validated sales to private persons and abroad of the period, by date
// then number; prepayment invoices and their credit notes to private persons
// are left out.
QList<TkVenteER> LireVentesER(TkBase& ABase, const TkPeriodeER& APeriode);
// The domestic sales to private persons of the period summed per day, nature,
// category and rate (highest rate first within a day and category).
QList<TkAgregatER> LireAgregatsER(TkBase& ABase, const TkPeriodeER& APeriode);
// The services part of the payments received in the period on sales to
// private persons and abroad, by date, invoice number, then highest rate;
// empty when the company opted for VAT on debits.
QList<TkPaiementER> LirePaiementsER(TkBase& ABase, const TkPeriodeER& APeriode);
// The share of services in the base plus VAT of one rate of an invoice; 0 when
// the invoice has nothing at that rate.
double PartServices(TkBase& ABase, qint64 AIdFacture, double ATaux);

// The payments not declared among APaiements, each with its parts (one per
// rate, noted together), in the order of their first part: a payment is one
// item to declare, whatever its rates.
QList<QList<TkPaiementER>> PaiementsNonDeclares(const QList<TkPaiementER>& APaiements);
// Those of the period.
QList<QList<TkPaiementER>> PaiementsNonDeclares(TkBase& ABase, const TkPeriodeER& APeriode);
// How many items are still to declare among the sales and payments read: the
// one count of the page, the sending, the note by hand and the late periods.
struct TkAFaireER {
    int Ventes = 0;
    int Paiements = 0;  // payments, each once whatever its rates
    int Nombre() const { return Ventes + Paiements; }
};
TkAFaireER AFaireER(const QList<TkVenteER>& AVentes, const QList<TkPaiementER>& APaiements);

// What becomes of a validated invoice in the declarations, as the register
// says it, by invoice id, for every invoice of an e-reporting circuit: a sale
// some period lists is « Déclarée » or « E-reporting à venir »; a deposit
// invoice to a private person, which no period lists, is declared through its
// payments when it bills services (without VAT on debits), else with the
// final invoice; a credit note of such a deposit declares nothing.
QHash<qint64, QString> EtatsERDuRegistre(TkBase& ABase);

// Records every sale and payment of the period not yet declared as declared
// by hand, with one journal entry; returns how many were recorded (a payment
// once, whatever its rates). Inside a
// caller's transaction its writes go under a savepoint of its own. Raises
// EkBase naming them while one of the period's items holds a value that does
// not read, or while DatesIllisiblesER names one.
int DeclarerALaMain(TkBase& ABase, const TkPeriodeER& APeriode);
// A sentence for each sale and payment not yet declared whose stored day no
// period holds ("zzzz", "2026-02-30", "1999-12-31", nothing): each could
// belong to any period, so none is declared until it is repaired (a payment
// through CorrigerDateEncaissement). A payment cancelled by a correction, and
// its opposite, are never named.
QStringList DatesIllisiblesER(TkBase& ABase);

// One payment received on a sale of an e-reporting circuit, not declared,
// whose stored day no period holds: its parts, noted together, are named
// once.
struct TkPaiementHorsPeriodeER {
    qint64 IdEncaissement = 0;  // its first part
    QString Numero;             // the sale's
    QString Date;               // its stored day, named: "date du paiement « zzzz »"
};
// Those payments, by sale number then payment; empty when the company opted
// for VAT on debits (no payment is declared then).
QList<TkPaiementHorsPeriodeER> PaiementsHorsPeriodeER(TkBase& ABase);

// The sentence that refuses to declare a sale one of whose VAT rows holds an
// amount that does not read (beyond the money's bound, a text), naming the
// first such amount as the sending does; empty when every row reads.
QString TvaIllisibleER(TkBase& ABase, const TkVenteER& AVente);

// ---------------------------------------------------------------- payments

// The invoice's net to pay minus what was collected on it, never below 0.
TkMontant ResteAEncaisserFacture(TkBase& ABase, qint64 AIdFacture);
// Records a payment received on a validated invoice, split over its VAT
// rates, with its journal entry; raises EkBase when it is refused (among
// others, a day outside the years 2000 to 2100, as the page reads them).
// Inside a caller's transaction its writes go under a savepoint of its own.
void NoterEncaissement(TkBase& ABase, qint64 AIdFacture, TkMontant AMontant, TkDate ADate, const QString& AMoyen);
// Puts right the day of a payment not declared whose stored day no period
// holds, without changing or deleting anything stored: each of its parts
// (the rows NoterEncaissement wrote together: same sale, same stored day,
// same CREE_LE) gets its opposite at the old day, then is noted again at
// ADate, checked as NoterEncaissement checks a day. The parts cancelled and
// their opposites are marked in the journal (ENCAISSEMENT_ANNULE) and never
// listed, named or declared again; what is left to collect on the sale does
// not change. Raises EkBase for a payment already declared, one whose day a
// period holds, or a day refused. Inside a caller's transaction its writes go
// under a savepoint of its own.
void CorrigerDateEncaissement(TkBase& ABase, qint64 AIdEncaissement, TkDate ADate);

// How a payment is named to the user: « le paiement de 120,00 € du
// 12/12/2026 de F2026-0001 », its whole amount (every part noted with it)
// and its day, never its row; what does not read is left out of the name.
// « le paiement n° 12 » for a row that is not in the base.
QString NomPaiementER(TkBase& ABase, qint64 AIdEncaissement);

// The sentences that refuse to declare a sale or a payment whose stored value
// does not read, naming it (Illisible).
QString VenteIllisible(const TkVenteER& AVente);
QString PaiementIllisible(const TkPaiementER& APaiement);

// ---------------------------------------------------------------- sending

// One sale of a sending plan.
struct TkVenteAEnvoyer {
    qint64 IdFacture = 0;
    QString Numero;
    bool International = false;     // circuit EREPORTING_INTERNATIONAL
    QList<TkVenteDeclaree> Ventes;  // a domestic sale, by category
    TkFacture Facture;              // the whole model of a sale abroad
    bool Partie = false;            // sent
    bool Incertaine = false;        // its answer was lost: the platform may hold it
    QString IdPlateforme;           // the platform's identifiers, joined by one blank
};

// One payment of a sending plan: its date and its parts (rate, services
// amount), one per rate, declared together.
struct TkPaiementAEnvoyer {
    qint64 IdEncaissement = 0;  // its first part, which the journal's marks name
    QList<qint64> IdsParts;     // the rows of its parts; IdEncaissement alone when empty
    qint64 IdFacture = 0;
    QString Numero;
    bool International = false;
    TkDate DateFacture;
    TkEncaissement Encaissement;
    QString Nom;  // NomPaiementER
    bool Parti = false;
    bool Incertain = false;  // its answer was lost: the platform may hold it
    QString IdPlateforme;
};

// The sending plan of one period.
struct TkEnvoiER {
    TkPeriodeER Periode;
    QString Regime;  // the platform's word for the VAT regime
    bool Debits = false;
    QList<TkVenteAEnvoyer> Ventes;
    QList<TkPaiementAEnvoyer> Paiements;
    QString Erreur;  // empty when the sending went through
    // Sales and payments left out of the plan because an earlier send of
    // theirs may have arrived ("la vente F-1", "le paiement de 120,00 € du
    // 12/03/2026 de F-1").
    QStringList Incertains;
    // Why they may be there, as it happened: « envoi coupé ou réponse
    // perdue », « la base a été reprise d'une copie »…
    QString CauseIncertains;

    int Nombre() const;  // sales plus payments
    int Partis() const;  // those sent
};

// One line of the platform's preview of a declaration.
struct TkLigneApercuER {
    TkDate Jour;
    QString Nature;
    QString Numero;
    double Taux = 0;  // percent
    TkMontant Base;
    TkMontant Tva;
};

// "monthly", "quarterly", "simplified", "vat_exemption"; empty for any other
// regime. Case does not count.
QString MotRegimeTva(const QString& ARegime);
// The entries of one domestic sale by category (TLB1 goods, TPS1 services),
// negative for a credit note; EkBase when the sale has no VAT row.
QList<TkVenteDeclaree> VentesDeclarees(TkBase& ABase, const TkVenteER& AVente, bool ADebits);
// The sales and payments of the period not yet declared; EkBase when the
// company's regime is not one the platform knows, or naming them while
// DatesIllisiblesER names one. Those whose earlier send
// may have arrived (its answer lost) are left out and named in Incertains:
// they are never declared a second time without a look at the platform.
// AAvecIncertains takes them in the plan all the same (the user saw that the
// platform does not hold them).
TkEnvoiER PreparerEnvoiER(TkBase& ABase, const TkPeriodeER& APeriode, bool AAvecIncertains = false);
// The sales and payments of the period, not yet declared, whose earlier send
// may have arrived: its answer was lost, the program ended while it was on
// its way, or the base was put back from a copy (or opened here for the
// first time) since; named as in TkEnvoiER::Incertains, ACause receiving
// their causes as TkEnvoiER::CauseIncertains.
QStringList IncertainsER(TkBase& ABase, const TkPeriodeER& APeriode, QString* ACause = nullptr);
// Records those as received by the platform (the user saw them there),
// through NoterEnvoiER; returns how many.
int NoterIncertainsRecusER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkPeriodeER& APeriode);
// Sends the plan: the regime first, then each sale and each payment in a call
// of its own, marking what left. The first failure stops the sending and its
// message goes to Erreur; one whose answer was lost marks its item uncertain.
// A client that cannot be built raises. Worker thread.
void EnvoyerER(const TkReglagesPlateforme& AReglages, TkEnvoiER& AEnvoi);
// The same, told of each item: ADepart before it leaves (sales first, then
// payments, numbered from 0; false stops the sending there, nothing more
// leaving), AReponse once the platform answered it (its marks are set).
void EnvoyerER(const TkReglagesPlateforme& AReglages, TkEnvoiER& AEnvoi, const std::function<bool(int AElement)>& ADepart,
               const std::function<void(int AElement)>& AReponse);
// Records what the plan marks as sent (a row per sale and per part of a
// payment), with one journal entry, and each item marked uncertain with an
// entry of its own; returns the number of sales and payments recorded.
int NoterEnvoiER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi);

// What the page learns once a sending is over: the plan with its marks and
// Erreur (the sending's failure, or why what left could not be recorded), and
// the number of rows recorded.
using TkFinEnvoiER = std::function<void(const TkEnvoiER& AEnvoi, int ANotes)>;
// The page's one way to send: EnvoyerER on a worker from copies of the plan
// and the settings. Before each item leaves, the main thread writes its
// departure mark in the journal (EREPORTING_EN_ROUTE), and the item waits for
// it: an item whose mark cannot be written does not leave, and the sending
// stops there. The answer settles the mark (the row written, or
// EREPORTING_REPONDU for a refusal); a mark left without an answer (the
// process ended while the item was on its way) makes the item uncertain, as a
// lost answer does. Each item answered is written as soon as the platform
// answered it, whenever the company base open at that moment is the file of
// ABase, whatever became of the page; the completion writes the rest, then
// AFin (which the page guards with its own liveness). While the closing's
// question is open no item leaves; once the closing is decided nothing more
// does: the closing waits for the item on its way, and past its wait cuts it
// off, recording it uncertain; what did not leave is noted for the next
// start (ERCoupesNonPartis). Two sends of one period of one
// company never run at once, and none starts once the closing is decided:
// EkBase says so.
void EnvoyerEtNoterER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi, TkFinEnvoiER AFin);
// The refusal of a period's send once the closing is decided.
QString ERNonPartiALaFermeture(const TkPeriodeER& APeriode);
// What the next start says of the sendings cut off (by the closing, a lost
// answer, or the program ended on the way): for each period, in the order of
// the cuts, a sentence naming its sales and payments still undeclared that
// left without an answer and counting those that the closing kept from
// leaving (the e-reporting page lists them); empty when nothing is left of
// them.
QStringList ERCoupesNonPartis(TkBase& ABase, const QString& ANomPlateforme);

// Pages of declarations read at most by ReleverDeclarations.
inline constexpr int PagesDeclarationsMax = 100;
// Every declaration the platform holds for the company; empty for a platform
// that does not take e-reporting. Stops on a page that does not move the
// cursor and after PagesDeclarationsMax pages. Worker thread.
QList<TkDeclaration> ReleverDeclarations(const TkReglagesPlateforme& AReglages);
// The XML of the platform's preview of the declaration of ANature
// ("transaction" or "payment") for the period holding ADate; empty for a
// platform that does not take e-reporting. Worker thread.
QString LireApercuER(const TkReglagesPlateforme& AReglages, TkDate ADate, const QString& ANature);
// The lines of a preview; EkBase when the text is not XML.
QList<TkLigneApercuER> LireLignesApercuER(const QString& ATexte);
// "yyyymmdd" (the first eight characters); the empty date when they form none.
TkDate LireDateCompacte(const QString& ATexte);
// A decimal number with a full stop, rounded to the cent (halves to even);
// 0 when the text is not such a number.
TkMontant LireMontantPoint(const QString& ATexte);

// Sales and payments still undeclared from 1 January 2000 to the day before
// the period. AIllisibles, when given, receives a sentence for each of them
// whose date or amount does not read, which no period can list.
int CompterEnRetardER(TkBase& ABase, const TkPeriodeER& APeriode, QStringList* AIllisibles = nullptr);
