#pragma once
// The guessing of an invoice from a sheet of a read document: the reading it
// fills, each guessed field with the cell it came from, and the lines table.
// Every routine here is a function of its arguments, never raises on what it
// reads and touches no shared state: what it cannot find stays empty, 0 or
// without source. Every label is compared in comparison form
// (NormaliserPourComparer), and the word tables below are written in it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <span>

#include "Hote.Dates.h"
#include "Kelto.Document.h"

// Where a guessed value was read.
struct TkSource {
    int Ligne = 0;    // from 1; 0 when the value was not found in a cell
    int Colonne = 0;  // from 1

    bool Trouvee() const { return Ligne > 0; }
    // The A1 reference of the cell (B3 for row 3 of column 2), empty when not found.
    QString Ref() const;
    bool operator==(const TkSource&) const = default;
};

TkSource SourceEn(int ALigne, int AColonne);

// The layout of a lines table: rows and columns from 1, 0 meaning none.
struct TkColonnesLignes {
    int LigneEnTete = 0;          // the (lower) header row; 0 when no header was found
    int PremiereLigneEnTete = 0;  // LigneEnTete, or LigneEnTete - 1 for a two-row header
    int Designation = 0;
    int Quantite = 0;
    int Unite = 0;
    int PrixUnitaire = 0;
    int Montant = 0;
    int Tva = 0;
    int Reference = 0;
    bool operator==(const TkColonnesLignes&) const = default;
};

// One invoice line read from the sheet.
struct TkLigneLue {
    int Ligne = 0;
    QString Designation;  // one line of single-spaced words
    double Quantite = 0;  // 1 when none was read or the quantity read is 0
    QString Unite;        // as written, trimmed; empty without a unit column
    double PrixUnitaire = 0;
    double Montant = 0;        // read, or quantity x price when no amount was read
    double TauxTva = 0;        // percent; -1 when none was read
    bool MontantLu = false;    // false: computed
    bool PrixDuMontant = false;  // the price read did not fit the amount and was replaced
    // The table has a quantity column but this line's cell was empty or not a number: its quantity is either the
    // amount divided by the price read (QuantiteDeduite) or 1 that nothing confirms (QuantiteNonLue).
    bool QuantiteNonLue = false;
    bool QuantiteDeduite = false;
    bool operator==(const TkLigneLue&) const = default;
};

// One VAT row read from a document.
struct TkTvaLue {
    double Taux = 0;  // percent (20 for 20 %), -1 when no rate was read
    double Montant = 0;
    TkSource Source;
    double Base = -1;  // the base of the rate read beside it (a VAT breakdown), -1 when none
    bool operator==(const TkTvaLue&) const = default;
};

// One invoice guessed from a read document, each field with its cell. A
// fresh reading is all zero: empty texts and lists, no source, no date, 0.
struct TkLecture {
    int Feuille = 0;  // index from 0 in the document's sheets; -1 when no sheet carries a lines table
    QString NomFeuille;
    QString TypeCode;  // "380", "381", "386", empty when not recognised
    bool EstDevis = false;
    QString Numero;
    TkSource SourceNumero;
    TkDate DateFacture;
    TkSource SourceDate;
    TkDate DateEcheance;
    TkSource SourceEcheance;
    QString Client;  // the lines of the client block, joined by a line feed
    TkSource SourceClient;
    QString SirenClient;
    QString TvaClient;
    QString Objet;
    TkSource SourceObjet;
    TkColonnesLignes Colonnes;
    QList<TkLigneLue> Lignes;
    int LignesEcartees = 0;
    QStringList TextesEcartes;
    double TotalHt = 0;
    TkSource SourceTotalHt;
    QList<TkTvaLue> Tva;
    double TotalTva = 0;
    double TotalTtc = 0;
    TkSource SourceTotalTtc;
    double DejaPaye = 0;  // positive
    TkSource SourceDejaPaye;
    bool FranchiseTva = false;
    QStringList Remarques;  // French, through Traduire
    // The values found but set aside as not sure (bits of 1 << TkChampDoc), each with its remark in Doutes;
    // VerifierLecture keeps them across its calls.
    quint16 ChampsEcartes = 0;
    QStringList Doutes;
    // The total without VAT the document states but its lines contradict (set aside, kept here so that the
    // draft can be checked against it).
    bool TotalHtContredit = false;
    double TotalHtDuDocument = 0;
    QString Signature;      // 32 lower-case hexadecimal digits

    bool TotalHtTrouve() const { return SourceTotalHt.Trouvee(); }
    bool TotalTtcTrouve() const { return SourceTotalTtc.Trouvee(); }
    bool TotalTvaTrouve() const { return !Tva.isEmpty(); }
    // The one VAT rate of the rows that carry a rate; -1 when there is none
    // or when two of them differ by more than 0.001.
    double TauxUnique() const;
    void Noter(const QString& ATexte) { Remarques.append(ATexte); }
    bool operator==(const TkLecture&) const = default;
};

// The header fields a user can designate; the ordinal is the field index of
// the document window and the key index of a reading template's "champs".
enum class TkChampDoc : quint8 {
    cdNumero,
    cdDate,
    cdEcheance,
    cdClient,
    cdObjet,
    cdTotalHt,
    cdTotalTva,
    cdTotalTtc,
    cdDejaPaye,
};
inline constexpr int kNbChampsDoc = 9;

// A word table: entries in comparison form, tested in their order.
using TkMots = std::span<const QStringView>;

// The keys of the fields in reading templates, in the order of TkChampDoc.
inline constexpr QStringView ClesDesChamps[kNbChampsDoc] = {
    u"numero", u"date", u"echeance", u"client", u"objet", u"totalht", u"totaltva", u"totalttc", u"dejapaye"};
QString CleDuChamp(TkChampDoc AChamp);
// The cell the field was read from; for cdTotalTva the source of the first
// VAT row. A source not found when the field was not read.
TkSource SourceDuChamp(const TkLecture& ALecture, TkChampDoc AChamp);

// Header words of the columns of a lines table.
inline constexpr QStringView MotsMontant[] = {u"prix total", u"montant", u"total", u"pt", u"p t", u"mt"};
inline constexpr QStringView MotsMontantExacts[] = {u"montant",    u"total", u"total ht", u"montant ht", u"prix total",
                                                    u"pt",         u"p t",   u"mt",       u"somme"};
inline constexpr QStringView MotsPrixUnitaire[] = {u"pu",     u"p u",   u"prix unitaire", u"unitaire", u"prix u",
                                                   u"pu ht",  u"prix ht", u"tarif",       u"prix",
                                                   u"px unit", u"px u",  u"px",          u"taux horaire",
                                                   u"taux journalier", u"taux jour", u"tarif horaire", u"tjm"};
inline constexpr QStringView MotsQuantite[] = {u"qte", u"qt",     u"quantite", u"quantites", u"qty",
                                               u"nb",  u"nombre", u"quant",    u"qtt",       u"qtte"};
inline constexpr QStringView MotsUniteExacts[] = {u"u", u"un", u"unite", u"unit", u"unites", u"units"};
inline constexpr QStringView MotsUnite[] = {u"unite"};
inline constexpr QStringView MotsTva[] = {u"tva", u"taux tva", u"taux", u"t v a", u"taxe", u"taxes", u"tx", u"%", u"% tva"};
inline constexpr QStringView MotsDesignation[] = {
    u"designation", u"description", u"libelle", u"libelles", u"article",  u"articles", u"prestation", u"prestations",
    u"produit",     u"produits",    u"detail",  u"intitule", u"ouvrage",  u"travaux",  u"nature"};
inline constexpr QStringView MotsReference[] = {u"ref", u"reference", u"code", u"references"};
inline constexpr QStringView MotsPositionExacts[] = {u"pos", u"n", u"no", u"item", u"num"};
// The strong designation words (EstMotDeDesignation).
inline constexpr QStringView MotsDeDesignationForts[] = {u"designation", u"description", u"libelle", u"libelles",
                                                         u"intitule"};

// Labels of totals and VAT.
inline constexpr QStringView LibellesTotalHt[] = {
    u"total ht",  u"total h t", u"montant ht",   u"montant h t",   u"total hors taxe",  u"total hors taxes",
    u"net ht",    u"base ht",   u"total net ht", u"sous total ht", u"montant total ht"};
inline constexpr QStringView LibellesTotalTtc[] = {
    u"total ttc",       u"total t t c", u"montant ttc",         u"montant t t c",    u"net a payer",
    u"total a payer",   u"ttc",         u"reste a payer",       u"montant net a payer", u"montant total ttc"};
inline constexpr QStringView LibellesTaxes[] = {u"taxe", u"taxes", u"total taxe", u"total taxes", u"montant taxe"};
inline constexpr QStringView LibellesAcompte[] = {u"acompte",    u"acomptes",   u"deja paye",
                                                  u"deja regle", u"deja verse", u"avance"};
inline constexpr QStringView LibellesTotal[] = {u"total",     u"total general", u"montant total", u"total facture",
                                                u"total net", u"total du",      u"montant du",    u"somme due",
                                                u"a payer",   u"montant a payer"};

// The date words that end a number or a date text, matched in the
// lower-cased raw text padded with one space on each side.
inline constexpr QStringView MotsDeDateFinDeNumero[] = {u" du ", u" le ", u" en date du ", u" date "};

// Header roles of RoleDEnTete.
inline constexpr quint8 kRoleAucun = 0;
inline constexpr quint8 kRoleDesignation = 1;
inline constexpr quint8 kRoleQuantite = 2;
inline constexpr quint8 kRoleUnite = 3;
inline constexpr quint8 kRolePrixUnitaire = 4;
inline constexpr quint8 kRoleMontant = 5;
inline constexpr quint8 kRoleTva = 6;
inline constexpr quint8 kRoleReference = 7;
inline constexpr quint8 kRolePosition = 8;

// True when ATexte equals an entry or begins with an entry followed by one
// space (case counts); ALongueur is the length of the longest such entry, 0
// when none.
bool CommenceParUnDe(QStringView ATexte, TkMots ATable, int& ALongueur);
bool CommenceParUnDe(QStringView ATexte, TkMots ATable);
bool EgalAUnDe(QStringView ATexte, TkMots ATable);

// The role (kRole…) of a column under a header cell of any text.
quint8 RoleDEnTete(const QString& ATexte);
bool EstLibelleEnTete(const QString& ATexte);
// 1 text (designation, reference), 2 number (quantity, unit price, amount), 0 other.
int SorteDeColonne(const QString& ATexte);
bool EstMotDeDesignation(const QString& ATexte);
// A totals or VAT label, from a text already in comparison form.
bool EstLibelleTotalOuTva(const QString& AForme);
bool EstLibelleTotal(const QString& ATexte);

// The header text of a column over one row, or two when ALigneHaute is above
// ALigne (the upper text may come from a merged area); not normalised.
QString TexteDEnTete(const TkFeuille& AFeuille, int ALigneHaute, int ALigne, int AColonne);
// The header of the lines table and the column of each role, corrected by
// arithmetic; LigneEnTete 0 when no header is found.
TkColonnesLignes ChercherEnTete(const TkFeuille& AFeuille);
// The likely designation column under the header row, 0 when none.
int ColonneDesTextes(const TkFeuille& AFeuille, int ALigneEnTete, const QList<int>& AExclues);
// Moves the quantity, unit-price and amount columns to the trio whose numbers
// agree best (quantity x price = amount) under the header.
void AffinerColonnes(const TkFeuille& AFeuille, TkColonnesLignes& AColonnes);
// Replaces the columns, lines and set-aside rows of the reading with those
// read under the header of AColonnes.
void LireLignesDuTableau(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, TkLecture& ALecture);
// A visible number cell (AColonne not 0); ANombre is 0 otherwise.
bool NombreDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ANombre);
// A VAT rate in the cell: a number as it is, or a text read as 0 to 100
// (with or without "%" and a trailing VAT category code); ATaux is 0 otherwise.
bool TauxDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ATaux);

// ---- Totals and VAT ----

// Suffixes dropped from the end of an amount written in a text (raw text,
// any case), and the currency words dropped from the end of a label.
inline constexpr QStringView SuffixesDeMontant[] = {u"€", u"EUR", u"euros", u"euro", u"HT", u"H.T.", u"TTC", u"T.T.C."};
inline constexpr QStringView MotsDeMonnaieFinDeLibelle[] = {u" en euros", u" en euro", u" euros", u" euro", u" eur"};
// Texts passed over between a label and its amount.
inline constexpr QStringView MotsPassesApresLibelle[] = {u"eur", u"euro", u"euros", u"ht", u"ttc", u"en euros", u"%"};
inline constexpr QStringView DebutsDeLibelleTva[] = {u"tva", u"t v a", u"montant tva", u"total tva"};
// Column headers of a VAT breakdown table, padded with one space each side.
inline constexpr QStringView EnTetesDeBase[] = {u" base ht ", u" base h t ", u" base hors taxe ", u" base hors taxes "};
inline constexpr QStringView EnTetesDeTva[] = {u" tva ", u" t v a "};
// The statement of the VAT exemption of small businesses.
inline constexpr QStringView MotsDeFranchise[] = {u"293 b", u"tva non applicable", u"franchise en base"};

// The amount written at the end of a label text (‘Total HT 1 200,00 €’);
// without a currency it needs two decimals. False for a text on two lines.
bool MontantEnFinDeTexte(const QString& ATexte, double& AMontant);
// A number after the last ":" or "=" of the text.
bool NombreApresDeuxPoints(const QString& ATexte);
// The rate written before the first "%", -1 when none.
double TauxAvantPourcent(const QString& ATexte);
// The amount of a total label: in its own text, in its row to the right (the
// last number before the next word), just below, or at the end of its text.
bool LireMontantDuLibelle(const TkFeuille& AFeuille, const TkCellule& ALibelle, double& AMontant, TkSource& ASource);
// A label ending with ":" stripped of the column word before a total
// (‘Prix Total HT :’ reads ‘total ht’); otherwise the comparison form AForme.
QString LibelleTotalSansPrefixe(const QString& ATexte, const QString& AForme);
// A label stripped of an amount split into short digit groups and of a
// trailing currency word.
QString LibelleSansMontant(const QString& AForme);
bool DetecterFranchise(const TkFeuille& AFeuille);
// Fills the totals, the deposit and the VAT rows of the reading, from the
// rows under the lines table's header.
void LireTotaux(const TkFeuille& AFeuille, TkLecture& ALecture);

// ---- Header fields and layout signature ----

// Keyword tables of the header, in comparison form unless said raw.
inline constexpr QStringView TitresDeFacture[] = {u"facture",         u"avoir",
                                                  u"facture d acompte", u"facture d avoir",
                                                  u"facture rectificative", u"note d honoraires"};
inline constexpr QStringView DebutsDeTitreDeFacture[] = {u"n facture", u"n de facture", u"numero de facture"};
inline constexpr QStringView TitresDeDevis[] = {u"devis", u"devis estimatif"};
inline constexpr QStringView DebutsDeTitreDeDevis[] = {u"n devis", u"n de devis", u"numero de devis"};
inline constexpr QStringView MotsDeNumeroApresTitre[] = {u"n ", u"no ", u"numero ", u"num "};
inline constexpr QStringView TitresDeDocument[] = {
    u"facture",           u"avoir", u"devis",    u"note d honoraires", u"n facture", u"numero de facture",
    u"facture n",         u"n de facture", u"proforma", u"facture proforma",  u"invoice"};
// Raw.
inline constexpr QStringView LibellesAvantNumeroDeTitre[] = {u"facture d'acompte", u"facture d’acompte", u"facture",
                                                             u"avoir",    u"devis",     u"note d'honoraires",
                                                             u"proforma", u"invoice"};
inline constexpr QStringView LibellesDeNumero[] = {u"n", u"no", u"numero", u"num"};
// Raw.
inline constexpr QStringView LibellesAvantNumero[] = {u"numéro", u"numero", u"n°", u"nº", u"num", u"no"};
inline constexpr QStringView LibellesDeDate[] = {u"date", u"date de facture", u"date facture",
                                                 u"le",   u"fait le",         u"emise le"};
inline constexpr QStringView MotsHorsDateDeFacture[] = {u"livraison", u"validite"};
inline constexpr QStringView PhrasesDEcheance[] = {
    u"echeance",       u"a payer avant", u"date limite",       u"payable le",        u"a regler avant",
    u"a regler le",    u"a payer le",    u"date de reglement", u"paiement avant le", u"due date"};
inline constexpr QStringView LibellesDeClient[] = {
    u"client",   u"facture a",        u"facturer a",      u"destinataire",   u"adresse de facturation",
    u"a l attention de", u"societe",  u"maitre d ouvrage", u"acheteur",      u"adresse client",
    u"nom du client",    u"adresse du client", u"adresse a", u"adressee a"};
// Raw.
inline constexpr QStringView LibellesAvantClient[] = {
    u"adresse de facturation", u"adresse du client", u"adresse client", u"nom du client",     u"client",
    u"facturé à",              u"facture à",         u"facturer à",     u"destinataire",      u"à l'attention de",
    u"société",                u"maître d'ouvrage",  u"acheteur",       u"adressé à",         u"adressée à"};
inline constexpr QStringView LibellesDObjet[] = {u"objet", u"chantier", u"affaire", u"reference chantier"};
// Raw.
inline constexpr QStringView LibellesAvantObjet[] = {u"objet", u"chantier", u"affaire", u"référence chantier"};
inline constexpr QStringView DebutsDeDateSousNumero[] = {u"du ", u"en date du "};
inline constexpr QStringView MotsHorsDateDeLettre[] = {u"livraison", u"validite", u"avant le"};
inline constexpr QStringView MotsHorsAdresse[] = {u"siret",   u"siren", u"tva", u"telephone",
                                                  u"www",     u"capital", u"rcs", u"iban"};
inline constexpr QStringView DebutsHorsAdresse[] = {u"tel",  u"facture", u"devis", u"date",   u"page",
                                                    u"fax",  u"mail",    u"email", u"e mail", u"courriel"};
inline constexpr QStringView LibellesDeReference[] = {u"n", u"no", u"numero", u"num", u"ref", u"reference"};

// What follows the first of ALibelles (raw, lower case) found in ATexte,
// stripped of separators and number words; empty when none occurs.
QString NumeroApresLibelle(const QString& ATexte, TkMots ALibelles);
QString RetirerMotsDeNumero(const QString& ATexte);
// The number written at the start of the text, up to a date word or a space.
QString ExtraireTexteNumero(const QString& ATexte);
// A whole number cell as its digits (‘1 024’ gives ‘1024’); otherwise the trimmed text.
QString TexteDeNumero(const TkCellule& ACellule);
// What follows a number mark (‘N°’, ‘#’, ‘numéro’, ‘no ’) at the start of the text; empty without one.
QString TexteApresMarqueNumero(const QString& ATexte);
bool EstTitre(const QString& AForme, TkMots ATitres);
bool EstFactureEnTitre(const QString& AForme);
bool EstDevisEnTitre(const QString& AForme);
bool EstLibelleEcheance(const QString& AForme);
// Five digits, a space and a town name (raw text).
bool EstLigneCodePostal(const QString& ATexte);
bool EstLigneHorsAdresse(const QString& AForme);
bool ContientUnChiffre(const QString& ATexte);
// No letter A to Z (capitals) in the text.
bool SansLettre(const QString& ATexte);
// The text right of the cell (at most six columns) or just below it; ASource
// moves to where it was read and is left alone when nothing is found.
QString TexteVoisin(const TkFeuille& AFeuille, const TkCellule& ACellule, TkSource& ASource);
// A date (ADate) or a number-like text right of the cell or in the two rows
// below; ASource is not found when there is none.
QString ValeurVoisine(const TkFeuille& AFeuille, const TkCellule& ACellule, bool ADate, TkSource& ASource);
// Kind, number, dates, client and subject from the rows above the lines table.
void LireEnTeteDeFacture(const TkFeuille& AFeuille, TkLecture& ALecture);
// The client's address block found by its postcode line, at most up to row AFin.
void ClientParSonAdresse(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture);
// The SIREN and the VAT number written in the client block; keeps what is already set when nothing is found.
void LireIdentifiantsClient(TkLecture& ALecture);
// 32 lower-case hexadecimal digits of the sheet's name and lines-table header.
QString SignatureDeLaFeuille(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes);

// ---- Entry: sheet choice, checks, delimited text, designated cells ----

// Header words of the columns of a delimited-text invoice list, in their order.
inline constexpr QStringView MotsColonneNumeroCsv[] = {u"n facture", u"numero facture", u"numero de facture",
                                                       u"facture",   u"n piece",        u"piece",
                                                       u"numero",    u"num facture",    u"no facture"};
inline constexpr QStringView MotsColonneDateCsv[] = {u"date", u"date facture", u"date de facture"};
inline constexpr QStringView MotsColonneClientCsv[] = {u"client", u"nom client", u"raison sociale", u"destinataire"};
// Labels before a designated number, client or subject (raw, lower case).
inline constexpr QStringView LibellesNumeroDesigne[] = {u"facture d'acompte", u"facture", u"avoir",
                                                        u"devis", u"note d'honoraires", u"proforma"};
inline constexpr QStringView LibellesClientDesigne[] = {u"client", u"facturé à", u"facture à", u"facturer à",
                                                        u"destinataire", u"adresse de facturation",
                                                        u"à l'attention de"};
inline constexpr QStringView LibellesObjetDesigne[] = {u"objet", u"chantier", u"affaire", u"référence chantier"};

// The score of a sheet as the sheet of the invoice: -1 for a hidden or empty
// sheet; otherwise +10 for a lines-table header, +2 for a print area, +3 for
// a totals or VAT label.
int NoteDeFeuille(const TkFeuille& AFeuille);
// The first sheet of the best score above 0; -1 when none.
int MeilleureFeuille(const TkDocumentLu& ADocument);
// The invoice guessed from the sheet of index AIndexFeuille (below the number
// of sheets); a negative index asks for the best sheet.
TkLecture DevinerFeuille(const TkDocumentLu& ADocument, int AIndexFeuille);
// Sets aside the client block when it holds the company's own SIREN (nine digits, found also inside its SIRET
// or VAT number) or its name: the seller is never its own client. False when the block was kept.
bool EcarterClientVendeur(TkLecture& ALecture, const QString& ASirenEntreprise, const QStringList& ANomsEntreprise);
// Sets aside, each with its remark, the totals and VAT that do not agree with one another or with the lines
// (a wrong amount that looks read is worse than an empty one), then replaces the remarks of the reading by
// those of its checks.
void VerifierLecture(TkLecture& ALecture);
// The readings of a delimited-text document (its first sheet), one per
// invoice number, in the order the numbers first appear.
QList<TkLecture> DevinerCsv(const TkDocumentLu& ADocument);
// Sets the field from the cell (ALigne, AColonne) designated by the user when
// the cell holds what the field needs; false leaves the reading unchanged.
bool LireChampDeLaCellule(const TkFeuille& AFeuille, TkChampDoc AChamp, int ALigne, int AColonne,
                          TkLecture& ALecture);
