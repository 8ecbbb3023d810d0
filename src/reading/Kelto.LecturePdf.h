#pragma once
// The own PDF text reader. Lowest layer: objects, the tokenizer, the stream
// filters and the indexed document. The index never trusts the offsets a file
// states about itself: it scans the bytes for object headers, so damaged and
// incrementally updated files read like clean ones. Above it: the fonts
// (how a shown string's bytes become codes, text and widths), then the pages
// (a text-only interpretation of each page's content into placed runs).
//
// The bytes come from outside: every size, depth and count is bounded, and
// every failure is an EPdf, which the caller takes as "no usable text layer".
// A malformed object is missing to what refers to it, and a form that passes
// a bound loses only the rest of that form; a bound of the whole file ends
// the reading.
// A document and its objects belong to one thread.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Hote.Exception.h"

ORV_EXCEPTION(EPdf, Exception);

// Bounds of the reader.
inline constexpr int kPdfProfondeurMax = 64;                              // nested arrays and dictionaries
inline constexpr int kPdfFluxImbriquesMax = 8;                           // stream decodings inside one another
inline constexpr qsizetype kPdfFluxDecodeMax = qsizetype(64) << 20;      // one decoded stream
inline constexpr qint64 kPdfDecodeTotalMax = qint64(512) << 20;          // all decoded data of one file
inline constexpr qint64 kPdfObjetsMax = 4'000'000;                       // objects one file may build
inline constexpr qint64 kPdfParcoursMax = qint64(512) << 20;             // bytes one file may tokenize
inline constexpr qsizetype kPdfCodesPoliceMax = 262'144;                 // mapped codes, and widths, of one font
inline constexpr int kPdfPagesMax = 2'000;                               // pages of one file
inline constexpr int kPdfNoeudsMax = 100'000;                            // page-tree nodes visited
inline constexpr qint64 kPdfOperateursPageMax = 5'000'000;               // operators of one page, its forms included
inline constexpr qint64 kPdfOperateursFormeMax = 2'500'000;              // operators of one form drawn by a page, its own forms included
inline constexpr qint64 kPdfOperateursMax = 100'000'000;                 // operators of one file
inline constexpr int kPdfOperandesMax = 10'000;                          // pending operands
inline constexpr int kPdfEtatsMax = 1'000;                               // states saved by "q"

enum class TkGenre : quint8 { gNul, gBool, gNombre, gChaine, gNom, gTableau, gDico, gRef, gOp };

// One PDF object, a value: a container holds its elements and values itself.
class TkObj {
public:
    explicit TkObj(TkGenre AGenre = TkGenre::gNul) : Genre(AGenre) {}

    TkGenre Genre;
    double Nombre = 0;      // gNombre: the value; gBool: 1 or 0; gRef: the number read before "R"
    QByteArray Octets;      // gChaine: the decoded bytes; gNom: the name, escapes decoded; gOp: the word
    std::vector<TkObj> Elements;  // gTableau
    QStringList Cles;             // gDico: keys in the order read, duplicates kept
    std::vector<TkObj> Valeurs;   // gDico: parallel to Cles
    int Num = 0;                  // gRef: the object number
    bool EstFlux = false;         // a dictionary followed by stream data
    QByteArray Donnees;           // the raw stream data; it lives as long as its document

    // The value of the first key equal to ANom without regard to case;
    // nullptr when there is none or this is no dictionary.
    const TkObj* Cle(QStringView ANom) const;
    // A number rounded to an integer, a half going to the even one; 0 for
    // other kinds. Raises EPdf beyond 32 bits.
    int Entier() const;
    // The text of a string, name or operator (code page 1252); empty otherwise.
    QString Nom() const;
};

struct TkBudgetPdf;
class TkPolicePdf;
class TkChiffrePdf;

// A PDF matrix [A B C D E F]: (x, y) goes to (A·x + C·y + E, B·x + D·y + F).
struct TkMatrice {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    static TkMatrice Identite() { return {}; }
    static TkMatrice De(double AA, double AB, double AC, double AD, double AE, double AF) { return {AA, AB, AC, AD, AE, AF}; }
    // This matrix, then AM (the PDF order: this × AM).
    TkMatrice Fois(const TkMatrice& AM) const {
        return {A * AM.A + B * AM.C, A * AM.B + B * AM.D, C * AM.A + D * AM.C,
                C * AM.B + D * AM.D, E * AM.A + F * AM.C + AM.E, E * AM.B + F * AM.D + AM.F};
    }
};

// Reads objects from a range of bytes. The objects it returns belong to the caller.
class TkLexeur {
public:
    // AFin negative: up to the end of the bytes; else at most there.
    TkLexeur(const QByteArray& AD, qint64 ADebut = 0, qint64 AFin = -1, TkBudgetPdf* ABudget = nullptr);

    bool AuBout() const { return FP >= FFin; }
    void Blancs();
    bool Voit(QByteArrayView AMot) const;
    QByteArray LireMot();
    // The next object; nothing at the end or before a stray closing
    // delimiter (the position then stays). Raises EPdf when nesting passes
    // kPdfProfondeurMax or a reference number passes 32 bits.
    std::optional<TkObj> LireObjet();

    QByteArray FD;
    qint64 FP = 0;    // the next byte
    qint64 FFin = 0;  // end, exclusive

private:
    std::optional<TkObj> Lire(int AProfondeur);
    TkObj LireChaine();
    TkObj LireHexa();
    TkObj LireNom();
    std::optional<TkObj> LireMotObjet();
    void Compter();

    const unsigned char* FOctets = nullptr;
    TkBudgetPdf* FBudget = nullptr;
};

int ValeurHexa(char ACar);
// The filters; each raises EPdf when its output would pass kPdfFluxDecodeMax.
// Flate: a damaged or cut stream gives its readable beginning, data without
// the zlib header gives nothing.
QByteArray DecoderFlate(QByteArrayView AOctets);
QByteArray DecoderPredicteurPng(QByteArrayView AOctets, int AColonnes);
QByteArray DecoderAsciiHex(QByteArrayView AOctets);
QByteArray DecoderAscii85(QByteArrayView AOctets);

// The bounds of one file's reading (smaller ones serve the tests).
struct TkBornesPdf {
    qint64 DecodeTotal = kPdfDecodeTotalMax;
    qint64 Objets = kPdfObjetsMax;
    qint64 Parcours = kPdfParcoursMax;
    qint64 OperateursPage = kPdfOperateursPageMax;
    qint64 OperateursForme = kPdfOperateursFormeMax;
    qint64 Operateurs = kPdfOperateursMax;
};

// What one file's reading has used so far.
struct TkBudgetPdf {
    TkBornesPdf Bornes;
    qint64 Objets = 0;
    qint64 Parcourus = 0;
    qint64 Decodes = 0;
    bool Epuise = false;  // the file passed a bound of the whole reading
};

// A PDF file indexed by scanning its bytes for object headers.
class TkDocPdf {
public:
    // Indexes the bytes and reads every indexed object; raises EPdf, also
    // for an encrypted file that does not open with the empty user password.
    explicit TkDocPdf(const QByteArray& AD, const TkBornesPdf& ABornes = TkBornesPdf());
    TkDocPdf(const TkDocPdf&) = delete;
    TkDocPdf& operator=(const TkDocPdf&) = delete;
    ~TkDocPdf();

    // The object numbered ANum, owned by the document; nullptr when none.
    const TkObj* Objet(int ANum);
    // AObjet followed through at most 10 references.
    const TkObj* Suivre(const TkObj* AObjet);
    // The decoded data of a stream object; raises EPdf ("filtre %s" for a
    // filter the reader does not know).
    QByteArray DecoderFlux(const TkObj& AObjet);
    // The last "trailer" dictionary of the file, else the cross-reference
    // stream that lies last; nullptr when none.
    const TkObj* Trailer();
    // The numbers of every indexed object, headers and object-stream members, ascending.
    std::vector<int> Numeros() const;
    // The decoding state of the font dictionary ADico (followed first); a
    // font that is no dictionary is not readable. Never null.
    std::unique_ptr<TkPolicePdf> LirePolice(const TkObj* ADico);

private:
    struct TkPaire {
        double Premier = 0, Second = 0;
        bool PremierNombre = false, SecondPresent = false;
    };
    struct TkFluxObjets {
        QByteArray D;
        std::vector<TkPaire> Paires;
    };

    void Indexer();
    std::vector<std::pair<qint64, int>> ParPositionDecroissante() const;
    std::optional<TkObj> LireObjetEn(qint64 APosition);
    std::optional<TkObj> LireObjetDeFlux(int AFlux, int AIndex);
    const TkFluxObjets& FluxObjets(int AFlux, const TkObj& AFlux2);
    std::optional<TkObj> LireUn(TkLexeur& ALexeur);
    qint64 FinDeFlux(qint64 ADebut);
    QByteArray Decoder(const QString& AFiltre, const QByteArray& AOctets);
    [[noreturn]] void TropDecode() const;
    void PreparerChiffre();
    void Dechiffrer(int ANum, TkObj& AObjet);

    const QByteArray FD;
    std::unordered_map<int, qint64> FPositions;
    std::unordered_map<int, std::pair<int, int>> FDansFlux;
    std::unordered_map<int, std::unique_ptr<TkObj>> FCache;
    std::vector<std::unique_ptr<TkObj>> FFlux;
    std::unordered_map<int, TkFluxObjets> FFluxObjets;
    std::vector<qint64> FFinsDeFlux;  // every "endstr" of the file, found once
    bool FFinsTrouvees = false;
    const TkObj* FTrailer = nullptr;
    bool FTrailerCherche = false;
    int FImbrication = 0;
    TkBudgetPdf FBudget;
    // An encrypted file opened with the empty user password.
    std::unique_ptr<TkChiffrePdf> FChiffre;
    int FNumChiffre = 0;                           // the encryption dictionary, never encrypted itself
    std::unordered_map<int, int> FGenerations;     // the objects whose generation is not 0
    std::unordered_map<const TkObj*, std::pair<int, int>> FFluxChiffres;  // encrypted streams: number, generation
};

// ---------------------------------------------------------------- fonts

// How the strings shown in one font become codes, text and widths.
class TkPolicePdf {
public:
    bool Composee = false;                          // a composite font (Type0)
    std::unordered_map<quint32, QString> Unicode;   // the ToUnicode map: it wins over every other source
    std::vector<std::array<quint32, 3>> Plages;     // codespace ranges: byte length, first code, last code
    std::array<QString, 256> Encodage;              // a simple font's text of each byte
    std::unordered_map<quint32, double> Largeurs;   // widths in thousandths of the text size
    double LargeurDefaut = 500;
    bool Lisible = true;                            // false when the font's text cannot be trusted

    // One entry per code of AS, in the order of its bytes.
    void Decouper(QByteArrayView AS, std::vector<quint32>& ACodes, QStringList& ATextes, std::vector<double>& ALargeurs) const;
};

// Reads a ToUnicode map into the ranges and mappings of APolice. Raises EPdf
// on a malformed map; what was read before stays.
void LireToUnicode(const QByteArray& AOctets, TkPolicePdf& APolice);
// The text of a glyph name; empty when it cannot be mapped.
QString UnicodeDuGlyphe(const QString& AGlyphe);
// The built-in widths of a Courier, Helvetica, Arial or Times face, following
// the font's encoding.
void LargeursStandard(const QString& ABaseFont, TkPolicePdf& APolice);

// ---------------------------------------------------------------- pages

// One run of text placed on a page, in points from the top-left corner of the
// page box, Y growing downwards.
struct TkTextePose {
    int Page = 0;
    double X = 0, Y = 0, Largeur = 0, Hauteur = 0;
    QString Texte;  // as gathered: it may begin or end with spaces
};

// One page: its box in points, whether its text layer can be trusted, its runs.
struct TkPagePdf {
    double Largeur = 0, Hauteur = 0;
    bool Lisible = false;
    std::vector<TkTextePose> Textes;
    int GlyphesLisibles = 0, GlyphesIllisibles = 0;
};

// The graphics state the interpreter keeps: what "q" saves and "Q" restores.
struct TkEtat {
    TkMatrice Ctm;
    const TkPolicePdf* Police = nullptr;
    double Taille = 0, Tc = 0, Tw = 0, Th = 1, Tl = 0, Rise = 0;
};

// Interprets the pages of one document; the fonts are read once for it.
class TkInterprete {
public:
    explicit TkInterprete(TkDocPdf& ADoc, const TkBornesPdf& ABornes = TkBornesPdf()) : FDoc(ADoc), FBornes(ABornes) {}
    TkInterprete(const TkInterprete&) = delete;
    TkInterprete& operator=(const TkInterprete&) = delete;
    ~TkInterprete();

    // Reads the page node APage, the AIndex-th of the document.
    void Page(const TkObj* APage, int AIndex, TkPagePdf& AResultat);

private:
    // A form's content cut into objects once, when it is small enough to keep.
    struct TkForme {
        bool Decodee = false;
        QByteArray Donnees;           // the content when it is not kept cut
        std::vector<TkObj> Jetons;    // operands and operators, inline images left out
        bool Decoupee = false;
        bool Complete = true;         // false when the cutting passed a bound
    };

    void Interpreter(const QByteArray& AContenu, const TkObj* ARessources);
    void InterpreterJetons(const TkForme& AForme, const TkObj* ARessources);
    bool Compter();
    void Operateur(QByteArrayView AOp, std::span<const TkObj> AOperandes, const TkObj* ARessources, TkLexeur* ALexeur);
    void Decouper(TkForme& AForme);
    void Forme(const TkObj* ARessources, const TkObj& ANom);
    void Afficher(const QByteArray& AOctets);
    void Avancer(double ATx);
    void PoserTexte();
    const TkPolicePdf* Police(const TkObj* ARessources, const TkObj& ANom);
    TkMatrice Trm() const;

    TkDocPdf& FDoc;
    const TkBornesPdf FBornes;
    std::unordered_map<const TkObj*, std::unique_ptr<TkPolicePdf>> FPolices;
    int FPage = 0;
    double FHauteurPage = 0, FOrigineX = 0, FOrigineY = 0;
    TkEtat FEtat;
    std::vector<TkEtat> FPile;
    TkMatrice FTm, FTlm;
    std::vector<TkTextePose> FTextes;
    int FIllisibles = 0, FLisibles = 0;
    int FProfondeur = 0;
    QString FTexte;
    double FX1 = 0, FX2 = 0, FYBase = 0, FHaut = 0;
    qint64 FOperateursPage = 0, FOperateurs = 0, FOperateursForme = 0;
    bool FEpuise = false;  // the page passed its bound of operators
    std::unordered_map<const TkObj*, TkForme> FFormes;  // the forms met, decoded once for the document
    qint64 FJetonsGardes = 0;
    std::vector<quint32> FCodes;  // the glyphs of the string being shown
    QStringList FTextesGlyphes;
    std::vector<double> FLargeurs;
};

// True when "%PDF" occurs within the first 1,024 bytes.
bool SemblePdf(const QByteArray& AOctets);
// The pages of a PDF file, in page-tree order. Raises EPdf, and only EPdf.
std::vector<TkPagePdf> LirePagesPdf(const QByteArray& AOctets, const TkBornesPdf& ABornes = TkBornesPdf());
