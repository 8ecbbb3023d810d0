#pragma once
// The read document every reader fills and every guessing step reads: sheets
// of cells addressed from row 1 and column 1 like a spreadsheet, with the
// text services that make all of them read numbers, dates and labels alike.
// Everything here may be used from any thread.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <vector>

#include "Hote.Dates.h"
#include "Hote.Exception.h"

// The error of every document reader: a finished French sentence naming the
// file or the cause, shown to the user unchanged.
ORV_EXCEPTION(EkLecture, Exception);

// A rectangle of positioned text, in the units of its page.
struct TkZone {
    float Gauche = 0, Haut = 0, Droite = 0, Bas = 0;
    bool Vide() const { return Gauche == 0 && Haut == 0 && Droite == 0 && Bas == 0; }
    bool operator==(const TkZone&) const = default;
};

// A merged range of cells, every bound inclusive.
struct TkPlage {
    int Gauche = 0;  // first column
    int Haut = 0;    // first row
    int Droite = 0;  // last column
    int Bas = 0;     // last row
    bool operator==(const TkPlage&) const = default;
};

struct TkCellule {
    int Ligne = 0;
    int Colonne = 0;
    QString Texte;
    bool EstNombre = false;
    double Nombre = 0;
    bool EstDate = false;
    TkDate Date;
    bool Formule = false;
    int Page = 0;
    TkZone Zone;
    // Holds a word that the character recognition was unsure of: a value read
    // from it is confirmed by nothing around it.
    bool Douteuse = false;

    // Blank text (spaces and control characters only) and neither a number nor a date.
    bool Vide() const;
};

// Columns a sheet can hold: A to XFD, as in a spreadsheet.
inline constexpr int kColonnesMax = 16384;

class TkFeuille {
public:
    TkFeuille() = default;
    TkFeuille(const TkFeuille&) = delete;
    TkFeuille& operator=(const TkFeuille&) = delete;

    QString Nom;
    bool Cachee = false;
    int NbLignes = 0;
    int NbColonnes = 0;
    int ZoneL1 = 0, ZoneC1 = 0, ZoneL2 = 0, ZoneC2 = 0;  // print area; ZoneL1 = 0: none
    int TitresL2 = 0;
    QList<TkPlage> Fusions;
    // Laid out from words that the character recognition read, some at least.
    bool Reconnue = false;

    // Places a copy of the cell, replacing the one at its position. A cell
    // whose row is below 1 or whose column lies outside 1 .. kColonnesMax is ignored.
    void Poser(const TkCellule& ACellule);
    void CacherColonne(int AColonne);
    void CacherLigne(int ALigne);

    // The placed cell, or the absent cell at that position.
    TkCellule Cellule(int ALigne, int AColonne) const;
    QString Texte(int ALigne, int AColonne) const;
    bool Visible(int ALigne, int AColonne) const;
    bool ColonneCachee(int AColonne) const;
    // The placed, non-empty, visible cells of the row in column order.
    QList<TkCellule> CellulesDeLaLigne(int ALigne) const;
    int NbCellules() const { return static_cast<int>(FNbCellules); }

    // The row index: the columns placed in a row, in increasing order, and the
    // rows holding at least one placed cell, in increasing order.
    const QList<int>& ColonnesPlacees(int ALigne) const;
    QList<int> LignesPlacees() const;

    // Hidden columns and rows in the order they were hidden.
    const QList<int>& ColonnesCachees() const { return FColonnesCachees; }
    const QList<int>& LignesCachees() const { return FLignesCachees; }

private:
    // One placed cell, compact: its text an index in the sheet's pool, its
    // page and zone (read from PDF pages only) kept apart when it has them.
    struct TkCase {
        double Nombre = 0;
        double Date = 0;
        quint32 Texte = 0;   // index in FTextes
        quint32 Extra = 0;   // low 29 bits: index + 1 in FExtras, 0 for none; high bits: number, date, formula
    };
    struct TkExtra {
        int Page = 0;
        TkZone Zone;
        bool Douteuse = false;
    };
    // The placed cells of one row: its columns in increasing order and, at
    // the same index, each column's cell. A row's cells lie together, so
    // reading along a row stays in one place of memory.
    struct TkRangee {
        QList<int> Colonnes;
        std::vector<TkCase> Cases;
    };
    // The texts of the sheet's cells, each kept once, in blocks that never move.
    class TkReserveTextes {
    public:
        quint32 Ajouter(QStringView ATexte);
        QString Texte(quint32 AIndex) const;
        QStringView Vue(quint32 AIndex) const;

    private:
        struct TkEntree {
            quint32 Bloc, Debut, Longueur;
        };
        void Agrandir();
        std::vector<std::unique_ptr<char16_t[]>> FBlocs;
        size_t FTailleDernier = 0;          // characters of the last block
        size_t FLibres = 0;                 // free characters at the end of it
        std::vector<TkEntree> FEntrees;     // index 0: the empty text
        std::vector<quint32> FTable;        // open addressing: index + 1 of an entry, 0 free
    };
    const TkCase* Trouver(int ALigne, int AColonne) const;
    TkCellule Deplier(int ALigne, int AColonne, const TkCase& ACase) const;
    QHash<int, TkRangee> FRangees;
    TkReserveTextes FTextes;
    std::vector<TkExtra> FExtras;
    qint64 FNbCellules = 0;
    QList<int> FColonnesCachees;
    QList<int> FLignesCachees;
    QSet<int> FEnsembleColonnesCachees;
    QSet<int> FEnsembleLignesCachees;
};

struct TkPageDoc {
    double Largeur = 0;
    double Hauteur = 0;
    QByteArray Image;
    bool ParOcr = false;
};

class TkDocumentLu {
public:
    TkDocumentLu() = default;
    TkDocumentLu(const TkDocumentLu&) = delete;
    TkDocumentLu& operator=(const TkDocumentLu&) = delete;

    QString Fichier;
    QString Format;  // "XLSX", "XLS", "CSV", "DOCX", "DOC", "PDF" or "IMAGE"
    std::vector<std::unique_ptr<TkFeuille>> Feuilles;
    QStringList Remarques;
    QList<TkPageDoc> Pages;

    TkFeuille& AjouterFeuille(const QString& ANom);
    qint64 NbCellules() const;
};

// Limits every document reader keeps to, with their refusals.
inline constexpr qint64 kOctetsMaxDocument = 256LL * 1024 * 1024;
inline constexpr qint64 kCellulesMaxDocument = 2000000;
// The sentence refusing a file of AOctets bytes (named by its file name), or
// an empty text when the size is within the limit. ATraduire = false keeps the French text.
QString RefusTailleDocument(const QString& AFichier, qint64 AOctets, bool ATraduire = true);
// The sentence refusing a document that would hold more than kCellulesMaxDocument cells.
QString RefusCellulesDocument(const QString& AFichier, bool ATraduire = true);
// EkLecture when the file on disk is over the size limit (before reading it).
void VerifierTailleDocument(const QString& AFichier);
// EkLecture when ACellules placed cells are over the cell limit.
void VerifierCellulesDocument(const QString& AFichier, qint64 ACellules);

// A1 references.
QString ColonneEnLettres(int AColonne);
QString RefA1(int ALigne, int AColonne);
// False beyond column kColonnesMax and on any overflow; ALigne and AColonne
// are 0 unless the text is a reference.
bool LireRefA1(const QString& ATexte, int& ALigne, int& AColonne);

// The text without leading and trailing spaces and control characters.
QString Rogner(const QString& ATexte);
// The text lowered code point by code point by Unicode's simple mapping,
// whatever the locale: every character keeps its position.
QString EnMinusculesSimples(const QString& ATexte);
// The comparison form: simple lower case, letters and digits folded and
// joined by single spaces, "%" a word of its own. The same on every machine.
QString NormaliserPourComparer(const QString& ATexte);
// The length of NormaliserPourComparer(ATexte), counted without building it;
// past AMax, some length above AMax.
qsizetype LongueurPourComparer(QStringView ATexte, qsizetype AMax = std::numeric_limits<qsizetype>::max());
bool ReconnaitreNombre(const QString& ATexte, double& ANombre);
// Above 0 (where the date begins, from 1) when a date was found; 0 otherwise.
int ReconnaitreDate(const QString& ATexte, TkDate& ADate);
// A date found in a text of at most 20 characters in comparison form; ADate
// is set whenever a date was found.
bool ReconnaitreDateCourte(const QString& ATexte, TkDate& ADate);
// 1 to 12 for a month word already in comparison form, 0 otherwise.
int NumeroDuMois(const QString& AMot);
// "1 234,50": two decimals, an ordinary space between groups, whatever the settings.
QString FormaterMontantFr(double AValeur);
// AValeur rounded to ADecimales decimals (0 to 15), an exact half going to the
// even neighbour: the one rounding of the import for rates, quantities and
// prices. A value too large to carry those decimals, or not finite, is
// returned unchanged.
double ArrondirAuPair(double AValeur, int ADecimales);
