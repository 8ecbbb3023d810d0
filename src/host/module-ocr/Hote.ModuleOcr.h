#pragma once
// What the PDF renderer (Poppler), the picture codecs and the recognition
// engine (Tesseract) do for Hote.Ocr, in a module of its own,
// libledra-ocr.so, which Hote.Ocr loads at its first rendering or
// recognition: a program that never renders nor recognises loads neither
// those libraries nor Qt's picture library at start-up. Nothing raises
// across the boundary: each call says how it went.
// The engine itself runs in a process of its own, ledra-ocr-moteur, built
// from this module's sources and found beside it: a page the engine does not
// give back in time, or that the user stops, costs that process (killed, and
// started anew for the next page), and a crash of the engine on a hostile
// picture is a failed reading, not the program's end.
#include <QByteArray>
#include <QSize>
#include <QSizeF>

struct TkPageLue;
struct TkSuiviLecture;

namespace module_ocr {

struct TkPdf;     // an open document
struct TkMoteur;  // an engine: the handle on its process

enum class TkIssue { iOk, iDelai, iEchec, iEcriture, iTropGrande, iArret };

// Tests: how the engine's process fails instead of answering.
enum class TkPanne : qint32 {
    pAucune,
    pFin,              // it ends at once (a crash)
    pTailleDemesuree,  // it announces an answer far larger than any page's
    pIllisible,        // it answers bytes that are no page
    pSecondeBloquee,   // its second reading of the page waits instead of the first
};

// A page picture: its size in pixels, its resolutions, the steady-clock
// count past which its rendering stops, and the reading that may stop it
// sooner (none: only the clock does).
struct TkRendu {
    int Largeur = 0, Hauteur = 0;
    double ResX = 0, ResY = 0;
    qint64 Echeance = 0;
    TkSuiviLecture* Suivi = nullptr;
};

// The engine's largest picture side (a larger one is reduced once), its
// longest wait (iDelai: its own, else a few seconds later its process is
// killed), and the reading it serves: told each step, and stopped (iArret)
// within a tenth of a second when asked.
struct TkReglages {
    int CoteMax = 0;
    int DelaiMs = 0;
    TkSuiviLecture* Suivi = nullptr;
    // Tests: the engine's process waits this long before it recognises (an
    // engine that does not return), or fails as APanne says.
    int AttenteMs = 0;
    TkPanne Panne = TkPanne::pAucune;
};

struct TkTable {
    int Version;
    // Once per process: the libraries' complaints stay off the terminal, and
    // pictures of up to APixelsMax pixels in 32 bits decode.
    void (*Preparer)(qint64 APixelsMax);
    // nullptr when the document does not open (damaged, or locked by a user password).
    TkPdf* (*OuvrirPdf)(const QByteArray& AOctets);
    void (*FermerPdf)(TkPdf* APdf);
    int (*NombrePages)(TkPdf* APdf);
    // False when the page does not open.
    bool (*TaillePage)(TkPdf* APdf, int AIndex, QSizeF& ATaille);
    // The page as an opaque PNG on white of exactly the size asked.
    TkIssue (*RendrePng)(TkPdf* APdf, int AIndex, const TkRendu& ARendu, QByteArray& APng);
    // Starts the engine's process; nullptr when the engine does not start with
    // those data and languages ("fra", "fra+eng"). A handle serves one thread at a time.
    TkMoteur* (*CreerMoteur)(const QByteArray& ADossier, const QByteArray& ALangues);
    void (*DetruireMoteur)(TkMoteur* AMoteur);
    // Renders the page (its PNG to APng), then recognises it at AResolution
    // dpi. AEtape says which failed: 0 the rendering, 1 the recognition.
    TkIssue (*LirePagePdf)(TkMoteur* AMoteur, TkPdf* APdf, int AIndex, const TkRendu& ARendu, int AResolution,
                           const TkReglages& AReglages, QByteArray& APng, TkPageLue& APage, int& AEtape);
    // Decodes an encoded picture (EXIF orientation applied; ATaille its size
    // when it is refused as too large), then recognises it at AResolution dpi
    // (0: the picture's own, if any). AEtape: 0 the decoding, 1 the recognition.
    TkIssue (*LireImage)(TkMoteur* AMoteur, const QByteArray& AOctets, int AResolution, qint64 APixelsMax,
                         const TkReglages& AReglages, TkPageLue& APage, QSize& ATaille, int& AEtape);
};

inline constexpr int kVersion = 5;

// The main of the engine's process: argv holds the data folder, the
// languages and the parent's process id; it answers requests on its standard
// input and output until the input ends.
int ServirMoteur(int AArgc, char** AArgv);

}  // namespace module_ocr

// The module's one exported entry.
extern "C" const module_ocr::TkTable* ledra_module_ocr();
