#pragma once
// The company itself: the single ENTREPRISE row, its legal line, the points it
// must complete before issuing e-invoices, the French identifiers' keys, its
// logo and invoice presentation choices, and the legal mentions printed on
// invoices.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "Kelto.Base.h"

// A save refused because the row's VERSION_LIGNE is no longer the one read:
// someone else saved the same object in between.
ORV_EXCEPTION(EkVersion, EkBase);

struct TkEntreprise {
    QString RaisonSociale;
    QString NomCommercial;
    QString FormeJuridique;
    QString Capital;
    QString Siren;
    QString Siret;
    QString TvaIntra;
    QString Rcs;
    QString Adresse1;
    QString Adresse2;
    QString CodePostal;
    QString Ville;
    QString Pays;
    QString Courriel;
    QString Telephone;
    QString Iban;
    QString Bic;
    QString RegimeTva;  // REEL_MENSUEL, REEL_TRIMESTRIEL, SIMPLIFIE or FRANCHISE
    bool OptionDebits = false;
    QString Categorie;  // MICRO, PME, ETI or GE
    QString AdresseFe;
    QString SchemaFe;
    QString MoyenPaiement;
    QString ConditionsPaiement;
    int DelaiPaiement = 0;  // days, 0 to 365
    int VersionLigne = 0;

    // "SARL au capital de 10 000 € - RCS Lyon 123 456 789".
    QString InfosJuridiques() const;
    bool EnFranchise() const;
};

struct TkMention {
    qint64 Id = 0;
    QString Code;
    QString Groupe;  // OBLIGATOIRE or PARTICULIERE
    QString Objet;
    QString Texte;
    QString CodeNote;  // subject code of the invoice note: PMT, AAB, PMD…
    QString Quand;     // TOUJOURS, AUTOLIQUIDATION, FRANCHISE or EXONERATION
    bool Active = true;
    int Ordre = 0;
};

// EkBase when the base has no company row.
TkEntreprise LireEntreprise(TkBase& ABase);
// Writes the row with normalised values when its version is still the one
// read, then increments AEntreprise.VersionLigne; the other fields keep what
// the caller put in them. EkBase listing the values the row cannot hold
// (identifier lengths, VAT regime, size category); EkVersion when the row
// changed since it was read.
void EnregistrerEntreprise(TkBase& ABase, TkEntreprise& AEntreprise);
// The points to complete before issuing, in a fixed order; empty when none.
// ABacASable skips the keys of the identifiers and the prefix of the
// e-invoicing address, never the presence checks nor the IBAN key.
QStringList VerifierEntreprise(const TkEntreprise& AEntreprise, bool ABacASable);
// True when the company's platform is not manual and works in its sandbox.
bool PlateformeEnBacASable(TkBase& ABase);

// ATexte upper-cased, keeping only 0-9 and A-Z.
QString EpurerCode(const QString& ATexte);
// "FR", the two-digit key and the nine digits of a valid SIREN; empty otherwise.
QString TvaIntraDe(const QString& ASiren);
bool TvaIntraFrancaiseValide(const QString& ATexte);
// The ISO 13616 key of an IBAN, typed in any case, with spaces or not.
bool IbanValide(const QString& AIban);

// Single columns of the company row. The writers set MODIFIE_LE and leave
// VERSION_LIGNE alone, so they never conflict with a save of the record.
QByteArray LireLogo(TkBase& ABase);
void EnregistrerLogo(TkBase& ABase, const QByteArray& AOctets);  // empty: no logo
// 0xRRGGBB, or -1 for the presentation's own colour.
int LireCouleurFacture(TkBase& ABase);
void EnregistrerCouleurFacture(TkBase& ABase, int ACouleur);
// The custom presentation document (JSON); empty when none.
QString LirePresentationEntreprise(TkBase& ABase);
void EnregistrerPresentationEntreprise(TkBase& ABase, const QString& ATexte);
// The preset code, upper-case; "CLASSIQUE" when none is chosen.
QString LireModeleFacture(TkBase& ABase);
void EnregistrerModeleFacture(TkBase& ABase, const QString& ACode);

// Every mention, in printing order.
QList<TkMention> LireMentions(TkBase& ABase);
// Updates the mention of AMention.Id (its code and group never change), or
// inserts it when Id is 0; returns its id. EkBase when the text is blank or
// when no mention has that id.
qint64 EnregistrerMention(TkBase& ABase, const TkMention& AMention);
