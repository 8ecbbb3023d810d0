#pragma once
// The in-memory form of one invoice in the EN 16931 semantic model: what the
// issuing fills from the register, what the CII and UBL writers write, what
// the readers fill from outside files and what the invoice layout draws.
// VerifierFacture checks a model for completeness and arithmetic; its findings
// carry their BT/BG/BR codes and are never translated.
#include <QList>
#include <QString>
#include <QStringList>

#include "Hote.Dates.h"
#include "Hote.Monnaie.h"

// An identifier with its scheme (ISO 6523 or EAS code, "0225" for a French
// e-invoicing address); the scheme may be empty.
struct TkFeIdentifiant {
    QString Valeur;
    QString Schema;

    bool EstVide() const;  // Valeur blank; the scheme is not looked at
};

struct TkFeAdresse {
    QString Ligne1;       // BT-35 / BT-50 / BT-75
    QString Ligne2;       // BT-36 / BT-51 / BT-76
    QString Ligne3;       // BT-162 / BT-163 / BT-165
    QString CodePostal;   // BT-38 / BT-53 / BT-78
    QString Ville;        // BT-37 / BT-52 / BT-77
    QString Subdivision;  // BT-39 / BT-54 / BT-79
    QString Pays;         // ISO 3166-1 alpha-2, BT-40 / BT-55 / BT-80

    bool EstVide() const;  // Subdivision is not looked at
    // Spreads a multi-line text (CR LF, LF or lone CR) over the three lines:
    // non-blank lines trimmed, the first two to Ligne1 and Ligne2, the rest
    // joined by ", " to Ligne3.
    void PoserLignes(const QString& ATexte);
};

struct TkFeContact {
    QString Nom;        // BT-41 / BT-56
    QString Telephone;  // BT-42 / BT-57
    QString Courriel;   // BT-43 / BT-58

    bool EstVide() const;
};

// The seller (BG-4) or the buyer (BG-7).
struct TkFePartie {
    QString Nom;                          // BT-27 / BT-44
    QString NomCommercial;                // BT-28 / BT-45
    TkFeIdentifiant Identifiant;          // BT-29 / BT-46
    TkFeIdentifiant IdentifiantLegal;     // BT-30 / BT-47 (the SIREN of a French company)
    QString NumeroTva;                    // BT-31 / BT-48
    QString InfosJuridiques;              // BT-33
    TkFeIdentifiant AdresseElectronique;  // BT-34 / BT-49
    TkFeAdresse Adresse;                  // BG-5 / BG-8
    TkFeContact Contact;                  // BG-6 / BG-9
};

// An allowance or a charge, on the document (BG-20/BG-21) or on a line (BG-27/BG-28).
struct TkFeRemiseCharge {
    bool EstCharge = false;
    TkMontant Montant;       // BT-92/BT-99; line BT-136/BT-141
    TkMontant Base;          // BT-93/BT-100; line BT-137/BT-142
    double Pourcentage = 0;  // BT-94/BT-101; line BT-138/BT-143
    QString Motif;           // BT-97/BT-104; line BT-139/BT-144
    QString CodeMotif;       // BT-98/BT-105; line BT-140/BT-145
    QString Categorie;       // BT-95/BT-102, document level only
    double TauxTva = 0;      // BT-96/BT-103, document level only
};

// An invoice line (BG-25).
struct TkFeLigne {
    QString Numero;            // BT-126
    QString Note;              // BT-127
    QString Designation;       // BT-153
    QString Description;       // BT-154
    QString ReferenceVendeur;  // BT-155
    double Quantite = 0;       // BT-129
    QString Unite;             // UN/ECE Rec. 20, BT-130
    double PrixBrut = 0;       // BT-148
    double RemisePrix = 0;     // BT-147
    double PrixNet = 0;        // BT-146
    double QuantiteBase = 0;   // BT-149; 0 means 1
    QList<TkFeRemiseCharge> RemisesCharges;  // BG-27, BG-28
    TkMontant MontantNet;      // BT-131
    QString Categorie;         // BT-151
    double TauxTva = 0;        // BT-152, percent
    bool EstService = false;
};

// One row of the VAT breakdown (BG-23).
struct TkFeTva {
    QString Categorie;         // BT-118
    double Taux = 0;           // BT-119, percent
    TkMontant Base;            // BT-116
    TkMontant Montant;         // BT-117
    QString MotifExoneration;  // BT-120
    QString CodeExoneration;   // BT-121
};

struct TkFeNote {
    QString Texte;  // BT-22
    QString Sujet;  // UNTDID 4451, BT-21; may be empty
};

struct TkFeFactureAnterieure {
    QString Numero;  // BT-25
    TkDate Date;     // BT-26; none when not given
};

struct TkFacture {
    QString Profil;              // BT-24
    QString CadreFacturation;    // BT-23
    QString Numero;              // BT-1
    TkDate DateEmission;         // BT-2
    QString TypeCode;            // UNTDID 1001, BT-3
    QString Devise;              // ISO 4217, BT-5
    TkDate DateEcheance;         // BT-9
    QString CodeDateTva;         // UNTDID 2005, BT-8
    QString ReferenceAcheteur;   // BT-10
    QString ReferenceContrat;    // BT-12
    QString ReferenceCommande;   // BT-13
    QString ReferenceExpedition; // BT-16
    QList<TkFeFactureAnterieure> FacturesAnterieures;  // BG-3
    TkDate PeriodeDebut;         // BT-73
    TkDate PeriodeFin;           // BT-74
    QList<TkFeNote> Notes;       // BG-1
    TkFePartie Vendeur;          // BG-4
    TkFePartie Acheteur;         // BG-7
    QString LivraisonNom;        // BT-70
    TkFeAdresse LivraisonAdresse;  // BG-15
    TkDate DateLivraison;        // BT-72
    QString MoyenPaiement;       // UNTDID 4461, BT-81
    QString ReferencePaiement;   // BT-83
    QString Iban;                // BT-84
    QString Bic;                 // BT-86
    QString ConditionsPaiement;  // BT-20
    QList<TkFeLigne> Lignes;     // BG-25
    QList<TkFeRemiseCharge> RemisesCharges;  // BG-20, BG-21
    QList<TkFeTva> Tva;          // BG-23
    TkMontant TotalLignes;       // BT-106
    TkMontant TotalRemises;      // BT-107
    TkMontant TotalCharges;      // BT-108
    TkMontant TotalHt;           // BT-109
    TkMontant TotalTva;          // BT-110
    TkMontant TotalTtc;          // BT-112
    TkMontant DejaPaye;          // BT-113
    TkMontant Arrondi;           // BT-114
    TkMontant NetAPayer;         // BT-115
    QStringList Manques;         // findings noted while the model was built or read

    // A fresh model: everything empty or zero, then the EN 16931 profile,
    // type "380" and currency "EUR". Every producer of a model starts here.
    void Vider();
    // Appends ATexte unless the very same text (case-sensitive) is there.
    void NoterManque(const QString& ATexte);
    // A note with ATexte trimmed, when ATexte is not blank.
    void AjouterNote(const QString& ATexte, const QString& ASujet = QString());
    // A preceding invoice, unless ANumero is blank or already referred to
    // (trimmed, ignoring case).
    void AjouterFactureAnterieure(const QString& ANumero, TkDate ADate = TkDate());
    // Document totals from the lines, the document allowances and charges and
    // the VAT rows, exactly (the VAT rows themselves are not computed).
    // Raises EkMontant when a total falls outside the range of amounts.
    void CalculerTotaux();
    // Delivery name, address or date given.
    bool ALivraison() const;
};

// The findings of the checks, in French, in order; warnings begin with
// "avertissement : ", every other finding is blocking. Any number in the
// model may be huge, NaN or infinite: such values give findings, never a fault.
// After the completeness and arithmetic checks come the EN 16931 rules the
// model's own data decide (code lists, VAT categories, payment account),
// each finding ending with its rule id in parentheses; then, for a seller in
// France, the French rules, each finding beginning with "règle française : ".
QStringList VerifierFacture(const TkFacture& AFacture);
// Whether a finding belongs to the French rules' group.
bool EstRegleFrancaise(const QString& AConstat);
// The blocking findings: those not beginning with "avertissement : ".
QStringList SansAvertissements(const QStringList& AManques);

// The ASCII digits of ATexte, in order.
QString ChiffresDe(const QString& ATexte);
// Luhn key of a string of ASCII digits; false when empty or when anything
// but digits is in it.
bool LuhnValide(const QString& AChiffres);
// Nine (SIREN) or fourteen (SIRET) digits once the spaces are removed, with a
// valid Luhn key.
bool SirenValide(const QString& ATexte);
bool SiretValide(const QString& ATexte);
// The SIREN of a SIREN or SIRET text (spaces removed); empty otherwise.
QString SirenDe(const QString& ATexte);

// A file carries a price base quantity (BT-149) with four decimals at most.
// The power of ten (10 to 10^9) by which a base quantity with more decimals
// is written, its prices with it, so that the price per unit stays exact;
// 1 when four decimals suffice (or the quantity is not finite).
double FacteurQuantiteBase(double AQuantiteBase);

// Equal within half a cent (difference strictly below 0.005).
bool MontantsEgaux(TkMontant A, TkMontant B);
// "0.00" with the user's decimal separator, exactly from the fixed-point value.
QString MontantTexte(TkMontant AMontant);
// Same category (case-sensitive) and rates within 0.00001.
bool MemeTva(const QString& ACategorie1, double ATaux1, const QString& ACategorie2, double ATaux2);
