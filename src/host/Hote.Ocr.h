#pragma once
// Rendering of PDF pages (Poppler) and character recognition (Tesseract) for
// the reading of scanned documents. Every object here is made, used and freed
// on one thread: a worker of a reading. Every failure raises EOcr with a
// French sentence that names its step; those sentences are shown as they are.
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "Hote.Exception.h"

ORV_EXCEPTION(EOcr, Exception);
// A reading stopped because the user asked it to.
ORV_EXCEPTION(EOcrArretee, EOcr);

// A reading under way as the window that waits for it sees it: the step it is
// at, the pages it recognises, and the stop the user may ask for. The
// reading's threads write it, the window's thread reads it and asks the stop;
// each part stands alone, so a glance may mix two moments.
struct TkSuiviLecture {
    enum TkEtape { seOuverture, seDessin, seReconnaissance, seMiseEnPage };
    std::atomic<int> Etape{seOuverture};
    std::atomic<int> Page{0};        // the page at that step, from 1; 0 for a picture
    std::atomic<int> Pages{0};       // the pages to recognise
    std::atomic<bool> Arret{false};  // asked by the user: the reading ends at its next step, a recognition within a tenth of a second
    void Passer(TkEtape AEtape, int APage = 0) {
        Page = APage;
        Etape = AEtape;
    }
    // Raises EOcrArretee once the stop is asked.
    void Verifier() const;
};
// The same test for a reading that may have no follow-up.
inline void VerifierArret(const TkSuiviLecture* ASuivi) {
    if (ASuivi) ASuivi->Verifier();
}

// A box in pixels of the picture before any reduction; origin top left, Y down.
struct TkRectLu {
    float X = 0;
    float Y = 0;
    float Largeur = 0;
    float Hauteur = 0;
};

struct TkMotLu {
    QString Texte;
    TkRectLu Rect;
    float Confiance = 100;  // how sure the engine is of the word, 0 to 100
};

struct TkLigneOcr {
    QString Texte;
    TkRectLu Rect;  // the smallest box that holds all its words
    std::vector<TkMotLu> Mots;
};

struct TkPageLue {
    int Largeur = 0;  // pixels, as displayed (after the EXIF orientation)
    int Hauteur = 0;
    // The picture the engine read is Echelle times as large (enlarged when of a
    // low resolution, reduced when too large); 1 when neither.
    double Echelle = 1;
    // The angle of the text that the engine found on the picture it read; a
    // picture scanned askew is made level before, and its boxes are those of
    // the page turned level about its middle.
    bool AvecAngle = false;
    double Angle = 0;  // degrees
    QString Langue;
    std::vector<TkLigneOcr> Lignes;
};

// The four values divided by AEchelle.
TkRectLu RectDivise(const TkRectLu& ARect, double AEchelle);
// The box that holds both; a first box of zero size gives the second.
TkRectLu UnirRect(const TkRectLu& ARect, const TkRectLu& AAutre);

// A PDF document opened from bytes held in memory.
class TkPdf {
public:
    // Raises EOcr when the document does not open (damaged, or protected by a
    // user password).
    static std::unique_ptr<TkPdf> OuvrirOctets(const QByteArray& AOctets);
    ~TkPdf();
    TkPdf(const TkPdf&) = delete;
    TkPdf& operator=(const TkPdf&) = delete;

    int NombrePages() const;
    // The crop box in points, width and height swapped for a page turned a
    // quarter by its /Rotate, as the rendered picture is.
    QSizeF TaillePage(int AIndex) const;
    // The pixel width of the page rendered at ADpi (halves to even, at least 1).
    quint32 LargeurPourDpi(int AIndex, int ADpi) const;
    // The PNG of the page, exactly ALargeur pixels wide, its height from the
    // page's proportions, antialiased on opaque white. Raises EOcr when the
    // picture would pass CoteMaxRendu pixels on a side.
    QByteArray RendrePng(int AIndex, quint32 ALargeur) const;

    static constexpr int CoteMaxRendu = 10000;

private:
    friend class TkLecteurOcr;  // recognises the rendered picture without a PNG round trip
    TkPdf();
    struct TkInterne;
    std::unique_ptr<TkInterne> F;
};

// A recognition engine, in a process of its own that the reader starts (again
// after a recognition it had to stop) and ends; one reader serves any number
// of recognitions, one at a time.
class TkLecteurOcr {
public:
    // An empty ALangue (what the system always passes) means French alone:
    // its model reads the English words of an invoice too, while French and
    // English together lose accents ("Etude", "cable" for "Étude", "câble");
    // otherwise a language tag ("de", "es-ES", "ita").
    explicit TkLecteurOcr(const QString& ALangue);
    ~TkLecteurOcr();
    TkLecteurOcr(const TkLecteurOcr&) = delete;
    TkLecteurOcr& operator=(const TkLecteurOcr&) = delete;

    // An encoded picture (PNG, JPEG, BMP, TIFF, GIF...). AResolution is its
    // resolution in dots per inch when known (0: the picture's own, if any).
    TkPageLue LireImage(const QByteArray& AOctets, int AResolution = 0);
    TkPageLue LireFichierImage(const QString& AFichier);
    // Renders the page at ADpi, gives its PNG back in APng and recognises it.
    TkPageLue LirePagePdf(TkPdf& APdf, int AIndex, int ADpi, QByteArray& APng);
    // The reading the next recognitions serve (none: nullptr): told their
    // steps, and stopped with EOcrArretee when it asks.
    void Suivre(TkSuiviLecture* ASuivi);

    // The engine's largest picture side; a larger picture is reduced once.
    static constexpr int CoteMaxMoteur = 10000;
    // Pictures up to this many pixels decode.
    static constexpr qint64 PixelsMaxImage = 100LL * 1000 * 1000;

    // Engines created since the process started (tests).
    static int MoteursCrees();
    // Tests lower the engine's largest side (0 restores it).
    static void PoserCoteMaxMoteur(int ACote);
    // Tests: the engine's process waits AAttenteMs before it recognises (an
    // engine that does not return; with pSecondeBloquee, before its second
    // reading of the page), or fails as APanne says; 0 restores it.
    enum class TkPanneMoteur { pAucune, pFin, pTailleDemesuree, pIllisible, pSecondeBloquee };
    static void PoserPanneMoteur(int AAttenteMs, TkPanneMoteur APanne = TkPanneMoteur::pAucune);

private:
    struct TkInterne;
    std::unique_ptr<TkInterne> F;
};

// One page of a PDF recognised by ReconnaitrePagesPdf.
struct TkPageOcrPdf {
    int Index = 0;     // the page, from 0
    int Dpi = 0;       // the resolution of its picture
    TkPageLue Lue;
    QByteArray Png;    // the picture that was recognised
};

// The workers that recognise the pages of one document: as many as the cores
// this process may run on.
int OuvriersOcr();

// Recognises the pages APages of the PDF AOctets, each rendered at the
// resolution ADpi gives for its size in points, on up to AOuvriers threads (0:
// OuvriersOcr()), the calling one among them; each has a document and an
// engine of its own (ALangue as for TkLecteurOcr) and keeps to one thread. The
// results come in the order of APages. Raises what the first page in that
// order that failed raised; no page after a failed one is started. ASuivi,
// when given, is told each page's steps and stops every worker.
std::vector<TkPageOcrPdf> ReconnaitrePagesPdf(const QByteArray& AOctets, const std::vector<int>& APages,
                                              const std::function<int(const QSizeF&)>& ADpi,
                                              const QString& ALangue = QString(), int AOuvriers = 0,
                                              TkSuiviLecture* ASuivi = nullptr);

// The longest wait for one rendering or recognition, in milliseconds; tests
// lower it (0 restores 60 s).
void PoserDelaiOcr(int AMillisecondes);
int DelaiOcr();
