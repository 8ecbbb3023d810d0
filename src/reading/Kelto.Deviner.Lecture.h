#pragma once
// The records of a guessed reading: where each value was read, the layout of
// the lines table, the lines and VAT rows read, the reading itself, and the
// header fields a user can designate with their template keys.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "Hote.Dates.h"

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
    int Remise = 0;    // a discount's rate taken off the unit price
    int SecondeRemise = 0;  // a second discount's rate, taken off the price the first leaves (in cascade)
    int BasePrix = 0;  // the base the unit price is given for ("/1000", "/100", "/kg")
    bool operator==(const TkColonnesLignes&) const = default;
};

// One invoice line read from the sheet.
struct TkLigneLue {
    int Ligne = 0;
    QString Designation;  // one line of single-spaced words
    double Quantite = 0;  // 1 when none was read or the quantity read is 0
    QString Unite;        // as written, trimmed; empty without a unit column
    double PrixUnitaire = 0;  // net: less its discount, for one unit
    // The price as its cell gives it and the discount's percent taken off it, when the table gives a discount or a base
    // (PrixBrut 0 otherwise): 20 at 4,55 less 10 % is Quantite 20, PrixBrut 4,55, Remise 10, PrixUnitaire 4,095.
    double PrixBrut = 0;
    double Remise = 0;
    // The base the price read is given for (100 for a price per hundred), 1 for a price per unit: 5000 at 32,82 the
    // thousand is Quantite 5000, PrixBrut 32,82, BasePrix 1000, PrixUnitaire 0,03282.
    double BasePrix = 1;
    double Montant = 0;        // read, or quantity x price when no amount was read
    double TauxTva = 0;        // percent; -1 when none was read
    bool MontantLu = false;    // false: computed
    bool PrixDuMontant = false;  // the price read did not fit the amount and was replaced
    // The table has a quantity column but this line's cell was empty or not a number, or it has none that was found
    // while the line has one (a price read that is not the amount, numbers under no heading): its quantity is
    // either the amount divided by the price read (QuantiteDeduite) or 1 that nothing confirms (QuantiteNonLue).
    bool QuantiteNonLue = false;
    bool QuantiteDeduite = false;
    // The unit read is none of the usual units (a mark of the scan read as a letter, a cell of another column): kept
    // as read, to be checked.
    bool UniteDouteuse = false;
    // Its designation holds a word that the character recognition was unsure of.
    bool MotsDouteux = false;
    bool PrixLu = false;  // the price is the one of its cell, not the amount divided by the quantity
    bool QuantiteLue = false;  // the quantity is the one of its cell, not 1 posed nor the amount divided by the price
    // The row holds numbers in a column that no heading names (ColonnesSansRole) while its quantity × its price read
    // does not make its amount: its quantity or its price may be there.
    bool NombresSansRole = false;
    // The designation ends on a word that never ends one ("… Livraison du", "… Bon d'"), or its cell spreads far wider
    // than its words: words of a frame beside the table, or a designation cut, may be in it.
    bool DesignationDouteuse = false;
    // Neither its quantity × its price read makes its amount (to the cent) nor the lines' sum makes the total without
    // VAT the document states: nothing confirms the line. VerifierLecture sets it and names the line in a remark.
    bool NonConfirmee = false;
    // The rate read is none of the rates in use ("55 %" for 5,5 %, a comma or a digit misread).
    bool TauxDouteux = false;
    // Its quantity and its price stand in columns that no heading names, told apart by their numbers alone: they
    // may be the other way round, which the product cannot tell.
    bool QuantiteEtPrixSupposes = false;
    // The table's column whose heading names the unit price reads no number on any of its lines: the price is the
    // amount divided by a quantity that nothing confirms (the figures may stand in another column's cell).
    bool PrixNonLu = false;
    // A cell of its row stands under several headings (a quantity, its unit and its price written as one text), and its
    // words could not be given to those headings so that quantity × price makes the amount.
    bool CasesJointes = false;
    // Its price and its amount were read with VAT and are taken out of it by its rate (the document's breakdown makes
    // the base of each rate).
    bool PrixTtc = false;
    // Read with VAT, they could not be taken out of it so that the lines of its rate make the base the document states
    // to the cent (a rate unknown, lines lost, an amount that no price of four decimals makes).
    bool TtcNonReparti = false;
    // The row of text alone under its figures that its designation takes for its end, where the table names groups of
    // lines above them and a line follows that row: it may as well be the heading of the lines under it. Empty when none.
    QString SuiteOuTitre;
    // The row of text alone under its figures, over another line, taken for the heading of the lines under it, in a table
    // that sets the rest of another line's designation on such a row: it may as well be this line's end. Empty when none.
    QString TitreOuSuite;
    // Something of the line is in doubt.
    bool Douteuse() const {
        return NonConfirmee || PrixDuMontant || QuantiteNonLue || QuantiteDeduite || UniteDouteuse || NombresSansRole ||
               DesignationDouteuse || MotsDouteux || TauxDouteux || QuantiteEtPrixSupposes || PrixNonLu || CasesJointes ||
               TtcNonReparti || !SuiteOuTitre.isEmpty() || !TitreOuSuite.isEmpty();
    }
    // Read at 0 % (not a rate left unread).
    bool SansTva() const { return TauxTva >= 0 && TauxTva < 0.001; }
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

enum class TkChampDoc : quint8;

// One invoice guessed from a read document, each field with its cell. A
// fresh reading is all zero: empty texts and lists, no source, no date, 0.
struct TkLecture {
    int Feuille = 0;  // index from 0 in the document's sheets; -1 when no sheet carries a lines table
    QString NomFeuille;
    QString TypeCode;  // "380", "381", "386", empty when not recognised
    bool EstDevis = false;
    // The words that gave the kind when no plain title did ("OFFRE INDUSTRIELLE", "Acompte numéroté AC/1",
    // "Bon pour accord"), as printed; empty otherwise.
    QString NomDuDocument;
    // The invoice a credit note cites (the one it corrects), and its date when the text gives it.
    QString FactureCitee;
    TkDate DateFactureCitee;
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
    // The first rows seen under the header that made no line, each with why, as finished French sentences: what the
    // document window says when no line reads.
    QStringList RangeesSansLigne;
    // The columns of the lines table whose rows hold numbers under no role and no heading of a known role.
    QList<int> ColonnesSansRole;
    double TotalHt = 0;
    TkSource SourceTotalHt;
    QList<TkTvaLue> Tva;
    double TotalTva = 0;
    double TotalTtc = 0;
    TkSource SourceTotalTtc;
    double DejaPaye = 0;  // positive
    TkSource SourceDejaPaye;
    bool FranchiseTva = false;
    // The document prints no date anywhere: an invoice's date not read is then one it does not give, not merely one the
    // reading did not find.
    bool SansAucuneDate = false;
    // Why the lines read at 0 % bear no VAT: the document's own sentence (an exemption or out-of-scope article), or
    // the words of their rate cell; empty when no line is at 0 %.
    QString MotifExoneration;
    // The document says nothing of why (a bare 0 in the rate cell): MotifExoneration is the reading's own default.
    bool MotifSuppose = false;
    QStringList Remarques;  // French, through Traduire
    // The values found but set aside as not sure (bits of 1 << TkChampDoc), each with its remark in Doutes;
    // VerifierLecture keeps them across its calls.
    quint16 ChampsEcartes = 0;
    QStringList Doutes;
    // The total without VAT the document states (TotalHt, kept) but its lines contradict: the draft's total is the
    // lines' sum, checked against it.
    bool TotalHtContredit = false;
    double TotalHtDuDocument = 0;
    QList<TkTvaLue> TvaDuDocument;  // the VAT rows set aside, kept so that a later check still knows their rate
    QString Signature;      // 32 lower-case hexadecimal digits
    // The header values kept but that no second signal confirms (bits of 1 << TkChampDoc): the number without its
    // label or the title before it, a date without its label or out of order, a client without an address, a
    // code, a title or a label word. Set by the guessing of the sheet; a value designated by the user or by a
    // template clears its bit.
    quint16 SansConfirmation = 0;
    // What VerifierLecture flags: the bits above for the values still read, and the totals that the arithmetic
    // (HT + VAT = TTC, the lines' sum, each rate's base) does not confirm. Each has its remark naming the field;
    // the document window colours its cell and asks before making a draft of it.
    quint16 ChampsDouteux = 0;
    // The header values the user designated (bits of 1 << TkChampDoc): the designation confirms them, whatever the
    // checks of the reading say of them afterwards.
    quint16 ChampsDesignes = 0;

    bool TotalHtTrouve() const { return SourceTotalHt.Trouvee(); }
    bool TotalTtcTrouve() const { return SourceTotalTtc.Trouvee(); }
    bool TotalTvaTrouve() const { return !Tva.isEmpty(); }
    // The one VAT rate of the rows that carry a rate; -1 when there is none
    // or when two of them differ by more than 0.001.
    double TauxUnique() const;
    bool EstDouteux(TkChampDoc AChamp) const;
    // A line that no signal confirms, or whose quantity or price was not read.
    bool LignesDouteuses() const;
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

// The keys of the fields in reading templates, in the order of TkChampDoc.
inline constexpr QStringView ClesDesChamps[kNbChampsDoc] = {
    u"numero", u"date", u"echeance", u"client", u"objet", u"totalht", u"totaltva", u"totalttc", u"dejapaye"};
QString CleDuChamp(TkChampDoc AChamp);
// The cell the field was read from; for cdTotalTva the source of the first
// VAT row. A source not found when the field was not read.
TkSource SourceDuChamp(const TkLecture& ALecture, TkChampDoc AChamp);
