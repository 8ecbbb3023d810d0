#pragma once
// What the PDF renderer (Poppler) and the recognition engine (Tesseract) do
// for Hote.Ocr, in a module of its own, libledra-ocr.so, which Hote.Ocr loads
// at its first rendering or recognition: a program that never renders nor
// recognises never loads those libraries and their dependencies at start-up.
// Nothing raises across the boundary: each call says how it went.
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <vector>

struct TkPageLue;

namespace module_ocr {

struct TkPdf;     // an open document
struct TkMoteur;  // an engine

enum class TkIssue { iOk, iDelai, iEchec };

struct TkTable {
    int Version;
    // Once per process: the libraries' complaints stay off the terminal.
    void (*Preparer)();
    // Once per thread that creates or runs an engine: the engine keeps to it.
    void (*GarderSurCeFil)();
    // nullptr when the document does not open (damaged, or locked by a user password).
    TkPdf* (*OuvrirPdf)(const QByteArray& AOctets);
    void (*FermerPdf)(TkPdf* APdf);
    int (*NombrePages)(TkPdf* APdf);
    // False when the page does not open.
    bool (*TaillePage)(TkPdf* APdf, int AIndex, QSizeF& ATaille);
    // The page at the resolutions, cut to ALargeur × AHauteur pixels; a null
    // picture when it failed (AIssue iDelai past AEcheance, a steady-clock count).
    QImage (*Rendre)(TkPdf* APdf, int AIndex, double AResX, double AResY, int ALargeur, int AHauteur, qint64 AEcheance,
                     TkIssue& AIssue);
    // nullptr when the engine does not start with those data and languages ("fra+eng").
    TkMoteur* (*CreerMoteur)(const QByteArray& ADossier, const QByteArray& ALangues);
    void (*DetruireMoteur)(TkMoteur* AMoteur);
    // Recognises a grey picture; its lines and words go to APage (boxes in
    // the picture's pixels, before division by APage.Echelle).
    TkIssue (*Reconnaitre)(TkMoteur* AMoteur, const QImage& AGris, int AResolution, int ADelaiMs, TkPageLue& APage);
};

inline constexpr int kVersion = 1;

}  // namespace module_ocr

// The module's one exported entry.
extern "C" const module_ocr::TkTable* ledra_module_ocr();
