#pragma once
// The lowest layer of the PDF reader: the objects, the tokenizer that reads
// them from bytes, the stream filters, and the bounds of one file's reading.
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
