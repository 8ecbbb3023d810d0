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
    QString CodeMotif;  // VATEX code, never stored: derived from the sale category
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
    bool ATotauxLus = false;
    bool ATvaLue = false;
    TkMontant TotalHtLu;
    TkMontant TotalTvaLu;
    TkMontant TotalTtcLu;
    bool EcartAccepte = false;
    bool TtcConfirmeDit = false;
    TkMontant TtcConfirme;

    bool EstAvoir() const;    // "381" or "503"
    bool EstValidee() const;  // "VALIDEE", any case
    // The totals read from the source document differ from the lines' (exact).
    bool Ecart() const;
    QString EcartEnClair() const;
    // Derives every amount from the lines: categories and natures, line
    // amounts, the VAT breakdown (rounded once per rate), totals, the amount
    // already paid, the net to pay and the framework code.
    void Recalculer();
};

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

// ---------------------------------------------------------------- numbering series

struct TkSerie {
    qint64 Id = 0;
    QString Prefixe;
    QString Libelle;
    qint64 Dernier = 0;  // last number used
    int Chiffres = 4;    // minimum count of digits
};

// The largest step a typed number may raise a series counter by: a counter
// never goes down, so one mistyped number must not spoil the series for good.
inline constexpr qint64 SautMaximalSerie = 100000;
// How many gaps NumerosManquants spells out; the rest are only counted.
inline constexpr int NumerosManquantsMax = 1000;

// Prefix followed by the number, padded with "0" up to Chiffres digits.
QString FormaterNumero(const TkSerie& ASerie, qint64 ANumero);
// The counter value ANumero carries in that series (1 to 18 ASCII digits
// after the exact prefix), or -1.
qint64 NumeroDansSerie(const TkSerie& ASerie, const QString& ANumero);
