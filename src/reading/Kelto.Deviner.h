#pragma once
// The guessing of an invoice from a sheet of a read document: the reading it
// fills, each guessed field with the cell it came from, and the lines table.
// Every routine here is a function of its arguments, never raises on what it
// reads and touches no shared state: what it cannot find stays empty, 0 or
// without source. Every label is compared in comparison form
// (NormaliserPourComparer), and the word tables (Kelto.Deviner.Libelles.h)
// are written in it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <span>

#include "Hote.Dates.h"
#include "Kelto.Deviner.Cases.h"
#include "Kelto.Deviner.Lecture.h"
#include "Kelto.Deviner.Libelles.h"
#include "Kelto.Document.h"

// The role (kRole…) of a column under a header cell of any text.
quint8 RoleDEnTete(const QString& ATexte);
bool EstLibelleEnTete(const QString& ATexte);
// Whether a header cell names a discount ("Remise %", "Rem.", "% remise").
bool NommeUneRemiseEnTete(const QString& ATexte);
// 1 text (designation), 2 number (quantity, unit price, amount), 0 other (a code, a reference, a rate).
int SorteDeColonne(const QString& ATexte);
bool EstMotDeDesignation(const QString& ATexte);
// A designation that ends where none ends: on a preposition, an article, an elided word, a colon, a dash, an ellipsis.
bool FinDeDesignationCoupee(const QString& ADesignation);

// The header text of a column over one row, or two when ALigneHaute is above
// ALigne (the upper text may come from a merged area); not normalised.
QString TexteDEnTete(const TkFeuille& AFeuille, int ALigneHaute, int ALigne, int AColonne);
// The header of the lines table and the column of each role, corrected by
// arithmetic; LigneEnTete 0 when no header is found.
TkColonnesLignes ChercherEnTete(const TkFeuille& AFeuille);
// The lines table found by its arithmetic alone, where no heading a list knows names it: the first run of rows whose
// figures, in the same columns, make quantity x price (less a discount, per a base) = amount on most rows. Its
// LigneEnTete is the row above the run (whatever its words), 0 when no such run is found. The search is bounded: the
// first columns and a sample of rows only.
TkColonnesLignes ChercherTableauParLeCalcul(const TkFeuille& AFeuille);
// The likely designation column under the header row, 0 when none.
int ColonneDesTextes(const TkFeuille& AFeuille, int ALigneEnTete, const QList<int>& AExclues);
// Moves the quantity, unit-price and amount columns to the trio whose numbers
// agree best (quantity x price = amount) under the header.
void AffinerColonnes(const TkFeuille& AFeuille, TkColonnesLignes& AColonnes);
// Replaces the columns, lines and set-aside rows of the reading with those
// read under the header of AColonnes.
void LireLignesDuTableau(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, TkLecture& ALecture);

// ---- Totals and VAT ----

// The amount written at the end of a label text (‘Total HT 1 200,00 €’);
// without a currency it needs two decimals. False for a text on two lines.
bool MontantEnFinDeTexte(const QString& ATexte, double& AMontant);
// An amount cell whose currency sign the page's font could not map ("7 687,74 ?"): two decimals, then "?" or the
// replacement character.
bool MontantAuSigneIllisible(const QString& ATexte, double& AMontant);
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
// The lines of a document that states an exemption and no VAT: at 0 %, its one total both without and with VAT.
void ExonererParLaMention(const TkFeuille& AFeuille, TkLecture& ALecture);
// The reason of the lines read at 0 %: the sentence of the sheet that gives an exemption or an out-of-scope article
// of VAT (not the franchise's), else the words of their rate cell ("Hors champ de TVA", "Exonération de TVA").
void LireMotifExoneration(const TkFeuille& AFeuille, TkLecture& ALecture);
// Fills the totals, the deposit and the VAT rows of the reading, from the
// rows under the lines table's header.
void LireTotaux(const TkFeuille& AFeuille, TkLecture& ALecture);
// The totals the labels left unfound, by the invoice's arithmetic among the amounts under the lines: the amount the
// lines add up to (the total without VAT, or with VAT where another amount plus the VAT makes it), the total without
// VAT plus the VAT read. After LireTotaux.
void LireTotauxParLesSommes(const TkFeuille& AFeuille, TkLecture& ALecture);
// The one total of a document that bears no VAT is its total before VAT and its total with VAT: the one found is
// given to the other.
void UnSeulTotalSansTva(TkLecture& ALecture);
// The lines read without a VAT rate (or with a code read as one) take the rate the document's sums confirm: the one
// rate of its totals, or the rate its legend gives their VAT code; a rate the sums contradict stays unread and a doubt
// says so. After LireTotaux, before OterLaTvaDesPrix.
void DonnerLesTauxParLesSommes(const TkFeuille& AFeuille, TkLecture& ALecture);
// Lines whose prices include VAT (their headers say so, or they make the total with VAT while the document counts VAT
// besides): each line's price and amount are taken out of VAT by its rate, each rate's lines making the base the
// document states to the cent; the lines that cannot be made to agree are flagged (TtcNonReparti). After LireTotaux.
void OterLaTvaDesPrix(const TkFeuille& AFeuille, TkLecture& ALecture);

// ---- Header fields and layout signature ----

QString RetirerMotsDeNumero(const QString& ATexte);
// The number written at the start of the text, up to a date word or a space.
QString ExtraireTexteNumero(const QString& ATexte);
// A whole number cell as its digits (‘1 024’ gives ‘1024’); otherwise the trimmed text.
QString TexteDeNumero(const TkCellule& ACellule);
// What follows a number mark (‘N°’, ‘#’, ‘numéro’, ‘no ’) at the start of the text; empty without one.
QString TexteApresMarqueNumero(const QString& ATexte);
bool EstLibelleEcheance(const QString& AForme);
// Five digits, a space and a town name (raw text).
bool EstLigneCodePostal(const QString& ATexte);
bool EstLigneHorsAdresse(const QString& AForme);
// No letter A to Z (capitals) in the text.
bool SansLettre(const QString& ATexte);
// A date (ADate) or a number-like text right of the cell or in the two rows
// below; ASource is not found when there is none.
QString ValeurVoisine(const TkFeuille& AFeuille, const TkCellule& ACellule, bool ADate, TkSource& ASource);
// Kind, number, dates, client and subject from the rows above the lines table.
void LireEnTeteDeFacture(const TkFeuille& AFeuille, TkLecture& ALecture);
// The client's address block found by its postcode line, at most up to row AFin.
void ClientParSonAdresse(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture);
// A line that may open a client block: no code, reference, title, label word, street or postcode line.
bool EstNomDeClient(const QString& ALigne);
// A line that is a client block's label alone, in one language or two, its slash or colon with it ("Société cliente /",
// "Customer company :", "Propriétaire des lieux").
bool EstLigneDeLibelleDeClient(const QString& ALigne);
// Where the client's identifiers begin in a line of its block (a VAT, SIREN, SIRET or RCS label, or a VAT number); -1
// when the line has none.
qsizetype DebutDeMentionDIdentite(const QString& ALigne);
// The line without the identifiers that end it, and the separators before them.
QString SansMentionDIdentite(const QString& ALigne);
// A line that is the label of the client block under it (ADessous, its lines): a client label in one language or two,
// a text ending on a colon, or a few words of common nouns over a name and its address ("Vendu à", "Locataire du
// matériel"). Never the name itself.
bool EstLibelleDuBloc(const QString& ALigne, const QStringList& ADessous);
// What a client block holds: a name and its town (a postcode line), a name and a street without its town, a name alone,
// or no name.
enum class TkFormeDuClient { fcComplet, fcSansVille, fcSansAdresse, fcSansNom };
TkFormeDuClient FormeDuClient(const QString& ABloc);
// A client block that confirms itself: a name, then its address down to its postcode and town.
bool ClientALaFormeDUnClient(const QString& ABloc);
// The checks of the header values against the sheet: the label right before the number and each date, the
// order of the dates, the shape of the client. Gives each value of a row of labelled values to its label first.
// Sets TkLecture::SansConfirmation.
void ConfirmerEnTete(const TkFeuille& AFeuille, TkLecture& ALecture);
// Whether the sheet prints a date anywhere, in a date cell or in a text.
bool PorteUneDate(const TkFeuille& AFeuille);
// The SIREN and the VAT number written in the client block; keeps what is already set when nothing is found.
void LireIdentifiantsClient(TkLecture& ALecture);
// The SIREN of the client printed on the rows right under its block (a SIRET or RCS line under its postcode line),
// taken only with a valid key; nothing when the block already gives one.
void LireIdentifiantsSousLeClient(const TkFeuille& AFeuille, TkLecture& ALecture);
// A line of identity: a capital, a SIRET, a SIREN, a registration or a VAT number.
bool EstMentionDIdentite(const QString& ATexte);
// The layout's signature: 32 lower-case hexadecimal digits of the lines table's header texts, column by column;
// empty without a header row or without a text in it. The sheet's name, that a workbook changes from one invoice to
// the next, is no part of it; AAvecLeNom gives the signature that began with it, under which older templates are filed.
QString SignatureDeLaFeuille(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, bool AAvecLeNom = false);

// ---- Entry: sheet choice, checks, delimited text, designated cells ----

// The score of a sheet as the sheet of the invoice: -1 for a hidden or empty
// sheet; otherwise +10 for a lines-table header, +2 for a print area, +3 for
// a totals or VAT label.
int NoteDeFeuille(const TkFeuille& AFeuille);
// The first sheet of the best score above 0; -1 when none.
int MeilleureFeuille(const TkDocumentLu& ADocument);
// The doubt of a quantity and a price whose columns no heading names, told apart by their numbers.
QString RemarqueDesColonnesParLeCalcul();
// The invoice guessed from the sheet of index AIndexFeuille (below the number
// of sheets); a negative index asks for the best sheet. AColonnes, when given,
// are the lines table's header and columns (a template's), read as they are.
TkLecture DevinerFeuille(const TkDocumentLu& ADocument, int AIndexFeuille, const TkColonnesLignes* AColonnes = nullptr);
// Sets aside the client block when it holds the company's own SIREN (nine digits, found also inside its SIRET
// or VAT number), its name (with or without its legal form) or its street and postcode (AAdresseEntreprise: the
// street line, then the postcode): the seller is never its own client. False when the block was kept.
bool EcarterClientVendeur(TkLecture& ALecture, const QString& ASirenEntreprise, const QStringList& ANomsEntreprise,
                          const QStringList& AAdresseEntreprise = {});
// Takes out of the lines read the rows of a VAT breakdown (its heading, each rate with its base and its VAT): they
// are never lines, wherever the columns of the lines lie.
void EcarterLesRangeesDeTva(const TkFeuille& AFeuille, TkLecture& ALecture);
// Sets aside, each with its remark, the totals and VAT that do not agree with one another or with the lines
// (a wrong amount that looks read is worse than an empty one), then replaces the remarks of the reading by
// those of its checks.
void VerifierLecture(TkLecture& ALecture);
// The remark naming the lines whose amount is not their quantity × the price read (their price was taken from
// the amount); empty when there is none. VerifierLecture gives it.
QString PrixTiresDuMontant(const TkLecture& ALecture);
// The remark of a total without VAT that the lines read do not make (TkLecture::TotalHtContredit): the total stays the
// document's, the lines' sum and the gap are said against it; empty when the lines make it. VerifierLecture gives it.
QString RemarqueDuTotalHtContredit(const TkLecture& ALecture);
// The remark VerifierLecture gives a header value that nothing confirms, naming it; empty for a field it never names.
QString RemarqueDuChampNonConfirme(const TkLecture& ALecture, TkChampDoc AChamp);
// The readings of a delimited-text document (its first sheet), one per
// invoice number, in the order the numbers first appear.
QList<TkLecture> DevinerCsv(const TkDocumentLu& ADocument);
// Sets the field from the cell (ALigne, AColonne) designated by the user when
// the cell holds what the field needs; false leaves the reading unchanged.
bool LireChampDeLaCellule(const TkFeuille& AFeuille, TkChampDoc AChamp, int ALigne, int AColonne,
                          TkLecture& ALecture);
