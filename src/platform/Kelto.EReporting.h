#pragma once
// E-reporting, first half: the declaration periods that the company's VAT
// regime sets, the sales, daily aggregates and payments of a period taken
// from the company base, the declaration of a period by hand, and the
// recording of a payment received on an invoice. Main thread only, against
// the open base.
#include <QList>
#include <QString>

#include "Hote.Dates.h"
#include "Hote.Monnaie.h"
#include "Kelto.Base.h"
#include "Kelto.Colonnes.h"  // DateDeTexte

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
    int NbVentes = 0;  // distinct invoices
};

struct TkPaiementER {
    qint64 IdEncaissement = 0;
    qint64 IdFacture = 0;
    QString Numero;
    QString Circuit;
    TkDate DatePaiement;
    double Taux = 0;     // percent
    TkMontant Montant;   // the part of the payment that pays services
    bool Declare = false;
    QString Voie;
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
// Records every sale and payment of the period not yet declared as declared
// by hand, with one journal entry; returns how many were recorded. Inside a
// caller's transaction its writes go under a savepoint of its own.
int DeclarerALaMain(TkBase& ABase, const TkPeriodeER& APeriode);

// ---------------------------------------------------------------- payments

// The invoice's net to pay minus what was collected on it, never below 0.
TkMontant ResteAEncaisserFacture(TkBase& ABase, qint64 AIdFacture);
// Records a payment received on a validated invoice, split over its VAT
// rates, with its journal entry; raises EkBase when it is refused. Inside a
// caller's transaction its writes go under a savepoint of its own.
void NoterEncaissement(TkBase& ABase, qint64 AIdFacture, TkMontant AMontant, TkDate ADate, const QString& AMoyen);
