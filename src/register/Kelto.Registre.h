#pragma once
// Invoices as they are entered, and the register they enter: the amounts
// derived from the lines, the drafts in the company base, the register list,
// the numbering series and the validation that numbers, freezes and journals
// an invoice in one transaction.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "Hote.Dates.h"
#include "Hote.Monnaie.h"  // TkMontant, EnCentimes, DeCentimes, ArrondirAuCentime
#include "Kelto.Base.h"
#include "Kelto.Doutes.h"
#include "Kelto.Entreprise.h"  // EkVersion

// ---------------------------------------------------------------- entered invoices

struct TkLigne {
    QString Designation;
    double Quantite = 0;
    QString Unite;
    double PrixNet = 0;  // net unit price excluding VAT
    double TauxTva = 0;  // percent
    QString Nature;      // "BIEN" or "SERVICE"
    QString Categorie;   // VAT category code, set by Recalculer
    TkMontant MontantHt;  // set by Recalculer
};

struct TkTvaFacture {
    QString Categorie;
    double Taux = 0;
    QString Nature;  // "BIEN" or "SERVICE"
    TkMontant Base;
    TkMontant Montant;
    QString Motif;
    QString CodeMotif;  // VATEX code, never stored: derived from the sale category or the invoice's code
};

struct TkReference {
    QString Numero;
    TkDate DateFacture;
    qint64 IdCitee = 0;  // the cited invoice when it is in this register
};

struct TkFactureSaisie {
    qint64 Id = 0;
    QString Etat;  // "BROUILLON" or "VALIDEE"
    qint64 IdSerie = 0;
    QString Numero;
    QString TypeCode;  // "380", "381", "386", "503"
    TkDate DateFacture;
    TkDate DateEcheance;
    TkDate DateLivraison;
    qint64 IdClient = 0;
    QString Circuit;
    QString Cadre;           // "B1", "S1", "M1", "B4", "S4", "M4", by Recalculer
    QString CategorieVente;  // "NORMALE", "FRANCHISE", "AUTOLIQUIDATION", "INTRACOM", "EXPORT", "EXONEREE"
    // The reason of an exempt sale; in a normal sale, that of its lines at
    // 0 % (disbursements…), which it makes exempt lines (category E).
    QString MotifExoneration;
    QString CodeExoneration;
    QString Objet;
    QString ReferenceAcheteur;
    QString ReferenceCommande;
    QString ConditionsPaiement;
    QString AdresseFeClient;
    QString Origine;  // "SAISIE" or "DOCUMENT"
    qint64 IdDocument = 0;
    QList<TkLigne> Lignes;
    QList<TkReference> References;
    QList<TkTvaFacture> Tva;
    TkMontant TotalHt;
    TkMontant TotalTva;
    TkMontant TotalTtc;
    TkMontant DejaPaye;  // kept only on type "380"
    TkMontant NetAPayer;
    QString ValideeLe;
    int VersionLigne = 0;
    bool ATotauxLus = false;  // the totals its source document states are kept
    bool ATvaLue = false;
    // The document stated one total only: the other is not kept, nor compared.
    bool SansHtLu = false;
    bool SansTtcLu = false;
    TkMontant TotalHtLu;
    TkMontant TotalTvaLu;
    TkMontant TotalTtcLu;
    bool EcartAccepte = false;
    bool TtcConfirmeDit = false;
    TkMontant TtcConfirme;
    // What the reading of its source document left unconfirmed (a draft made from a document).
    TkDoutesLus Doutes;

    bool EstAvoir() const;    // "381" or "503"
    bool EstValidee() const;  // "VALIDEE", any case
    // The totals read from the source document differ from the lines' (exact).
    bool Ecart() const;
    QString EcartEnClair() const;  // EcartDesTotaux of its totals
    // The totals read from the source document differ from the lines' by
    // more than the cents of rounding (EcartHorsArrondi).
    bool EcartHorsArrondi() const;
    // A draft whose lines miss its document's totals beyond rounding, the
    // lines' totals not accepted: it shows the document's totals, and its
    // validation asks which to keep.
    bool EcartOuvert() const;
    // PhraseEcart of its totals; empty without a gap beyond rounding.
    QString PhraseEcart() const;
    // TotalTtcDuDocument of its totals: the document's total with VAT its
    // lines are to make; none when it stated none, or stated the net to pay.
    std::optional<TkMontant> TtcDuDocument() const;
    // Derives every amount from the lines: categories (in a normal sale, a
    // line at 0 % is exempt when the invoice states the reason), natures, line
    // amounts, the VAT breakdown (rounded once per rate), totals, the amount
    // already paid, the net to pay and the framework code. EkMontant, with
    // the sentence that names it, for a line, a VAT row or a total beyond
    // TkMontant::Plafond(), which the base could not read back: the record's
    // amounts are then left half-computed.
    void Recalculer();
};

// "le document : HT …, TTC … ; les lignes : HT …, TTC …": the totals a
// document states (either alone when it stated only that one) beside the
// lines' own.
QString EcartDesTotaux(const std::optional<TkMontant>& AHtDuDocument, const std::optional<TkMontant>& ATtcDuDocument,
                       TkMontant ATotalHt, TkMontant ATotalTtc);

// Whether the lines' totals miss those a document states (none when it did
// not state it) by more than the cents of rounding: the total without VAT by
// a cent, the VAT or the total with it by a cent and half a cent per line,
// each line's VAT being possibly rounded on its own.
bool EcartHorsArrondi(const std::optional<TkMontant>& AHtDuDocument, const std::optional<TkMontant>& ATvaDuDocument,
                      const std::optional<TkMontant>& ATtcDuDocument, TkMontant AHt, TkMontant ATva, TkMontant ATtc,
                      qsizetype ALignes);
// The one sentence of such a gap, said alike by the document window, its
// question, the draft and the register: the first total that misses (HT,
// then TTC, then VAT), the lines' sum, the document's and the gap. Empty
// without a gap beyond rounding.
QString PhraseEcart(const std::optional<TkMontant>& AHtDuDocument, const std::optional<TkMontant>& ATvaDuDocument,
                    const std::optional<TkMontant>& ATtcDuDocument, TkMontant AHt, TkMontant ATva, TkMontant ATtc,
                    qsizetype ALignes);
// The total with VAT a document states, as one its lines are to make: none
// when it stated none, or when it is the amount left to pay once the deposits
// the invoice deducts are taken off (within the cents of rounding), which a
// final invoice may print as its total.
std::optional<TkMontant> TotalTtcDuDocument(const std::optional<TkMontant>& ATtcLu, TkMontant ADejaPaye, TkMontant ANetAPayer,
                                            qsizetype ALignes);

// The sentence naming the first total of the invoice (HT, a rate's base or
// VAT, VAT, TTC, already paid, net to pay) beyond TkMontant::Plafond(), as
// they stand; empty when every one is within it.
QString MontantHorsLimites(const TkFactureSaisie& AFacture);

// What a sale category gives every line and VAT row.
struct TkCategorieTva {
    QString Categorie;  // VAT category code
    QString Motif;      // exemption reason
    QString CodeMotif;  // VATEX code
};
// The sale category is compared without regard to case; "EXONEREE" takes the
// invoice's own reason and code, trimmed; an unknown category is "S".
TkCategorieTva CategorieTvaDeVente(const QString& ACategorieVente, const QString& AMotifExoneration = QString(),
                                   const QString& ACodeExoneration = QString());

TkFactureSaisie NouvelleFacture(const QString& ATypeCode);

// The invoice of that id with its lines and references, its amounts
// recomputed from the lines; EkBase when there is none. A stored date or
// amount that does not read (DateDeColonne, MontantDeColonne), or lines whose
// totals pass the money's bound, raise EkBase too, unless AIllisible is
// given: the invoice is then loaded (such a value as nothing, the totals at
// nothing when they cannot be computed) and AIllisible receives the
// sentences that name what is wrong, so that a draft can still be corrected
// or deleted; it is emptied when nothing is.
TkFactureSaisie LireFacture(TkBase& ABase, qint64 AId, QString* AIllisible = nullptr);
// Saves a draft and returns its id. Works on a copy: only once the save is
// committed does AFacture receive the recalculated amounts, its Id and its
// new VersionLigne, so a failed save leaves it exactly as passed in. Inside a
// caller's transaction it writes under a savepoint of its own. EkFige for a
// validated invoice; EkVersion when the row changed or was validated since it
// was read.
qint64 EnregistrerFacture(TkBase& ABase, TkFactureSaisie& AFacture);
// Rewrites the invoice's lines and references, and its VAT rows when
// AAvecTva (validation only).
void EcrireDetailFacture(TkBase& ABase, const TkFactureSaisie& AFacture, bool AAvecTva);
// Deletes a draft with its detail; a validated or missing invoice is left alone.
void SupprimerBrouillon(TkBase& ABase, qint64 AId);

// ---------------------------------------------------------------- the register

struct TkFactureResume {
    qint64 Id = 0;
    QString Etat;
    QString Numero;
    QString TypeCode;
    TkDate DateFacture;
    QString Client;   // the client's name; empty without client
    QString Circuit;  // empty on a draft
    TkMontant TotalTtc;
    bool TotalIllisible = false;  // the stored total does not read (MontantDeColonne): TotalTtc is nothing
    bool DateIllisible = false;   // the stored date does not read (DateDeColonne): DateFacture is none
    std::optional<int> StatutFichier;  // status of the latest issued file, when it has one
    qint64 IdFlux = 0;                 // the latest issued file; 0 when none
    QString PlateformeFichier;
    bool Remis = false;  // the latest file carries the platform's identifier
    bool DoutesLus = false;  // a draft that keeps what the reading of its document left in doubt (Kelto.Doutes)
    // A draft whose lines do not make the totals its source document states,
    // not yet accepted (TkFactureSaisie::Ecart): those totals, the one the
    // document did not state as nothing (its total with VAT also when it is
    // the net to pay, TotalTtcDuDocument), and the lines' total without VAT.
    bool Ecart = false;
    std::optional<TkMontant> HtDuDocument;
    std::optional<TkMontant> TtcDuDocument;
    TkMontant TotalHt;
    // Beyond rounding (EcartHorsArrondi): the draft shows its document's totals.
    bool EcartOuvert = false;
    QString PhraseEcart;  // PhraseEcart of its totals while EcartOuvert
};

// What a final invoice has already paid through the advance invoices it
// deducts: their totals with VAT, summed within TkMontant::Plafond(). EkMontant,
// with the sentence that names the sum and the advance that takes it beyond,
// as soon as the sum passes it: however many advances are ticked, the sum
// never leaves what the money type counts.
TkMontant SommeDesAcomptes(const QList<TkFactureResume>& AAcomptes);

// The register, or only the invoices in state AEtat when it is not empty;
// newest date first, equal dates by decreasing id, undated invoices last.
QList<TkFactureResume> ListerFactures(TkBase& ABase, const QString& AEtat = QString());
// The client's validated invoices whose type code is one of ATypes, newest
// first; their file fields are empty.
QList<TkFactureResume> FacturesValideesDuClient(TkBase& ABase, qint64 AIdClient, const QStringList& ATypes);
// Links each reference of AFacture to the invoice of the register it names,
// from its number and, when it gives one, its date: a validated invoice of
// AFacture's client of a kind it may cite (an invoice or a deposit invoice
// for a credit note, a deposit invoice for a final invoice). A number the
// register does not hold so, another client's or another kind's, links to
// nothing (IdCitee 0), the reference kept as it is.
void LierFacturesCitees(TkBase& ABase, TkFactureSaisie& AFacture);
// The advance invoices ("386") already cited by a validated invoice other
// than AIdFacture, each once.
QList<qint64> AcomptesDejaCites(TkBase& ABase, qint64 AIdFacture);

// ---------------------------------------------------------------- numbering series

struct TkSerie {
    qint64 Id = 0;
    QString Prefixe;
    QString Libelle;
    qint64 Dernier = 0;  // last number used
    int Chiffres = 4;    // minimum count of digits
};

// The largest step a typed number may raise a series counter by: a counter
// never goes down, and every number it jumps is a gap that may be filled
// later, so one mistyped number must not spoil the series for good.
inline constexpr qint64 SautMaximalSerie = 1000;
// How many gaps NumerosManquants spells out; the rest are only counted.
inline constexpr int NumerosManquantsMax = 1000;

// Prefix followed by the number, padded with "0" up to Chiffres digits.
QString FormaterNumero(const TkSerie& ASerie, qint64 ANumero);
// The counter value ANumero carries in that series (1 to 18 ASCII digits
// after the exact prefix), or -1.
qint64 NumeroDansSerie(const TkSerie& ASerie, const QString& ANumero);

// Every series, by prefix.
QList<TkSerie> LireSeries(TkBase& ABase);
// EkBase when there is no series of that id.
TkSerie LireSerie(TkBase& ABase, qint64 AId);
// Inserts a series (prefix trimmed, digits clamped to 1..12) and returns its
// id; EkBase when the prefix holds a space or already exists.
qint64 CreerSerie(TkBase& ABase, const QString& APrefixe, const QString& ALibelle, int AChiffres);
// The series "F<year>-" of 4 digits, created when missing.
qint64 SerieDeLAnnee(TkBase& ABase, int AAnnee);
// The number the next validation in that series will take; reserves nothing.
QString ProchainNumero(TkBase& ABase, qint64 AIdSerie);

// The gaps of a series between 1 and its highest validated number.
struct TkNumerosManquants {
    QStringList Numeros;  // the first NumerosManquantsMax gaps, in increasing order
    qint64 EnPlus = 0;    // how many more gaps there are beyond them
    bool EstVide() const { return Numeros.isEmpty(); }
};
TkNumerosManquants NumerosManquants(TkBase& ABase, qint64 AIdSerie);

// ---------------------------------------------------------------- validation

// The problems that stop a validation, each a translated sentence, in a fixed
// order; empty when the invoice may be validated. Reads the totals as they
// stand (ValiderFacture recalculates first).
QStringList VerifierAvantValidation(TkBase& ABase, const TkFactureSaisie& AFacture);
// Validates the invoice into the register in one transaction (a savepoint
// inside a caller's): its number (from its series, or the trimmed typed
// number, which raises the counters of the series it belongs to), circuit,
// e-invoicing address, due date, VAT rows, frozen state and journal entries.
// Works on a copy handed back only after the commit; on any failure nothing
// it wrote remains and AFacture is exactly as passed in.
void ValiderFacture(TkBase& ABase, TkFactureSaisie& AFacture);
