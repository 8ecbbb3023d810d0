// The module of the PDF renderer and the recognition engine (see Hote.ModuleOcr.h).
#include "Hote.ModuleOcr.h"

#include <poppler/qt6/poppler-qt6.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>
#include <leptonica/environ.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Hote.EchangeMoteur.h"
#include "Hote.Ocr.h"

namespace module_ocr {

struct TkPdf {
    std::unique_ptr<Poppler::Document> Document;
};

// The engine's process as its parent holds it: none (Pid 0) before the
// first recognition that needs it once the last one was killed.
struct TkMoteur {
    QByteArray Dossier, Langues;
    pid_t Pid = 0;
    int Demandes = -1;  // the process's standard input
    int Reponses = -1;  // its standard output
};

namespace {

// A picture of a resolution known to be in [kResolutionMinAgrandie,
// kResolutionLue) is enlarged to kResolutionLue before recognition (a lower
// one is a screen's or a wrong note, and is left as it is).
constexpr int kResolutionMinAgrandie = 150;
constexpr int kResolutionLue = 360;

qint64 Maintenant() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

bool Arrete(const TkSuiviLecture* ASuivi) { return ASuivi && ASuivi->Arret; }

// The renderer's question, between two bands of the page: give up? Past the deadline, or once the reading is stopped.
bool RenduAAbandonner(const QVariant& ARendu) {
    const auto* rendu = static_cast<const TkRendu*>(ARendu.value<void*>());
    return Maintenant() > rendu->Echeance || Arrete(rendu->Suivi);
}

// The engine's library as it was loaded with this module; through it, its own dependencies (null when not found).
void* BibliothequeMoteur() {
    static void* const moteur = []() -> void* {
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(&tesseract::TessBaseAPI::Version), &info) || !info.dli_fname) return nullptr;
        return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    }();
    return moteur;
}

// The engine's picture library, loaded with the engine, complains of the empty stretches of a page.
void FaireTaireLeMoteur() {
    using TkSeverite = int (*)(int);
    if (void* moteur = BibliothequeMoteur())
        if (const auto severite = reinterpret_cast<TkSeverite>(dlsym(moteur, "setMsgSeverity"))) severite(L_SEVERITY_NONE);
}

void Preparer(qint64 APixelsMax) {
    static std::once_flag fait;
    std::call_once(fait, [APixelsMax] {
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        QImageReader::setAllocationLimit(static_cast<int>(APixelsMax * 4 / (1024 * 1024)) + 64);
    });
}

QImage SurFondBlanc(const QImage& AImage) {
    if (!AImage.hasAlphaChannel()) return AImage;
    QImage fond(AImage.size(), QImage::Format_RGB32);
    fond.fill(Qt::white);
    QPainter peintre(&fond);
    peintre.drawImage(0, 0, AImage);
    peintre.end();
    return fond;
}

// A picture whose every pixel is a grey (a scan in grey, a page in black and white) is written in grey: a quarter
// of the bytes to compress, the same picture.
bool EnGris(const QImage& AImage) {
    if (AImage.format() != QImage::Format_RGB32) return AImage.isGrayscale();
    for (int y = 0; y < AImage.height(); ++y) {
        const QRgb* ligne = reinterpret_cast<const QRgb*>(AImage.constScanLine(y));
        for (int x = 0; x < AImage.width(); ++x)
            if (qRed(ligne[x]) != qGreen(ligne[x]) || qGreen(ligne[x]) != qBlue(ligne[x])) return false;
    }
    return true;
}

bool EncoderPng(const QImage& AImage, QByteArray& APng) {
    APng.clear();
    QBuffer tampon(&APng);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter ecrivain(&tampon, "png");
    return ecrivain.write(EnGris(AImage) ? AImage.convertToFormat(QImage::Format_Grayscale8) : AImage);
}

// The engine's inner threads wait for work by spinning, so that on a busy
// workstation a page takes minutes instead of seconds; the pages of a
// document already run side by side on workers of their own. The limit is
// set in the OpenMP runtime that the engine's library was built with, which
// need not be the one of this module's compiler (a runtime only rules the
// regions it runs), and belongs to the calling thread (a new thread starts
// without it): the engine's process sets it on the one thread that runs it.
void GarderSurCeFil() {
    using TkReglage = void (*)(int);
    static const std::pair<TkReglage, TkReglage> reglages = []() -> std::pair<TkReglage, TkReglage> {
        // The engine's library and, after it, its own dependencies: the runtime it calls.
        void* moteur = BibliothequeMoteur();
        if (!moteur) return {nullptr, nullptr};
        return {reinterpret_cast<TkReglage>(dlsym(moteur, "omp_set_max_active_levels")),
                reinterpret_cast<TkReglage>(dlsym(moteur, "omp_set_num_threads"))};
    }();
    thread_local const bool fait = [] {
        if (reglages.first) reglages.first(0);
        if (reglages.second) reglages.second(1);
        return true;
    }();
    (void)fait;
}

TkPdf* OuvrirPdf(const QByteArray& AOctets) {
    auto pdf = std::make_unique<TkPdf>();
    pdf->Document = Poppler::Document::loadFromData(AOctets);
    if (!pdf->Document || pdf->Document->isLocked()) return nullptr;
    pdf->Document->setPaperColor(Qt::white);
    pdf->Document->setRenderHint(Poppler::Document::Antialiasing, true);
    pdf->Document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return pdf.release();
}

void FermerPdf(TkPdf* APdf) { delete APdf; }

int NombrePages(TkPdf* APdf) { return APdf->Document->numPages(); }

bool TaillePage(TkPdf* APdf, int AIndex, QSizeF& ATaille) {
    if (AIndex < 0 || AIndex >= APdf->Document->numPages()) return false;
    const std::unique_ptr<Poppler::Page> page = APdf->Document->page(AIndex);
    if (!page) return false;
    const QSizeF taille = page->pageSizeF();
    ATaille = QSizeF(static_cast<float>(taille.width()), static_cast<float>(taille.height()));
    return true;
}

// The page as an opaque picture of exactly the size asked.
QImage Rendre(TkPdf* APdf, int AIndex, const TkRendu& ARendu, TkIssue& AIssue) {
    AIssue = TkIssue::iEchec;
    if (AIndex < 0 || AIndex >= APdf->Document->numPages()) return QImage();
    const std::unique_ptr<Poppler::Page> page = APdf->Document->page(AIndex);
    if (!page) return QImage();
    if (ARendu.Suivi) ARendu.Suivi->Passer(TkSuiviLecture::seDessin, AIndex + 1);
    QImage image = page->renderToImage(ARendu.ResX, ARendu.ResY, 0, 0, ARendu.Largeur, ARendu.Hauteur, Poppler::Page::Rotate0,
                                       nullptr, nullptr, &RenduAAbandonner,
                                       QVariant::fromValue(static_cast<void*>(const_cast<TkRendu*>(&ARendu))));
    if (Arrete(ARendu.Suivi)) {
        AIssue = TkIssue::iArret;
        return QImage();
    }
    if (image.isNull()) {
        if (Maintenant() > ARendu.Echeance) AIssue = TkIssue::iDelai;
        return QImage();
    }
    image = SurFondBlanc(image);
    if (image.width() != ARendu.Largeur || image.height() != ARendu.Hauteur)
        image = image.scaled(ARendu.Largeur, ARendu.Hauteur, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    AIssue = TkIssue::iOk;
    return image.convertToFormat(QImage::Format_RGB32);
}

TkIssue RendrePng(TkPdf* APdf, int AIndex, const TkRendu& ARendu, QByteArray& APng) {
    TkIssue issue = TkIssue::iEchec;
    const QImage image = Rendre(APdf, AIndex, ARendu, issue);
    if (issue != TkIssue::iOk) return issue;
    return EncoderPng(image, APng) ? TkIssue::iOk : TkIssue::iEcriture;
}

// The engine, in its process; null when it does not start with those data and languages.
std::unique_ptr<tesseract::TessBaseAPI> DemarrerMoteur(const char* ADossier, const char* ALangues) {
    GarderSurCeFil();
    auto moteur = std::make_unique<tesseract::TessBaseAPI>();
    // The engine's notes (estimated resolution, empty pages) stay off the terminal.
    moteur->SetVariable("debug_file", "/dev/null");
    if (moteur->Init(ADossier, ALangues, tesseract::OEM_DEFAULT) != 0) return nullptr;
    moteur->SetVariable("debug_file", "/dev/null");
    // The page is cut into blocks and lines as it is laid out: read as one
    // uniform block (the interface's default), a table loses the short cells
    // that stand alone in their columns (a quantity, a unit, a rate).
    moteur->SetPageSegMode(tesseract::PSM_AUTO);
    return moteur;
}

QString TexteUtf8(char* ATexte) {
    const QString texte = QString::fromUtf8(ATexte).trimmed();
    delete[] ATexte;
    return texte;
}

// Paper is rarely white: tinted, greyed by the scanner, darker in the shaded
// rows of a table or towards an edge. Each pixel is divided by the paper
// around it (the lightest values of the tiles about it, smoothed), so that
// every background reads white and the ink keeps its strokes, then the
// contrast is stretched: the grain of the paper goes, the ink goes black.
void BlanchirLeFond(QImage& AGris, int ACote) {
    const int largeur = AGris.width(), hauteur = AGris.height();
    const int cote = std::max(8, ACote);
    const int nx = (largeur + cote - 1) / cote, ny = (hauteur + cote - 1) / cote;
    if (nx < 2 || ny < 2) return;
    // The paper of each tile: its lightest value but for a few pixels (a speck of light in the grain).
    std::vector<float> fond(size_t(nx) * size_t(ny), 255);
    std::vector<int> histo(256);
    for (int ty = 0; ty < ny; ++ty)
        for (int tx = 0; tx < nx; ++tx) {
            std::fill(histo.begin(), histo.end(), 0);
            int n = 0;
            for (int y = ty * cote; y < std::min(hauteur, (ty + 1) * cote); ++y) {
                const uchar* ligne = AGris.constScanLine(y);
                for (int x = tx * cote; x < std::min(largeur, (tx + 1) * cote); ++x, ++n) ++histo[ligne[x]];
            }
            int v = 255, cumul = 0;
            while (v > 0 && (cumul += histo[size_t(v)]) < std::max(1, n / 50)) --v;
            fond[size_t(ty) * size_t(nx) + size_t(tx)] = float(v);
        }
    // A tile all of ink (a bold word, a thick rule), far darker than the paper about it, takes the lightest
    // paper of its neighbours; a shaded row keeps its own.
    std::vector<float> voisin(fond);
    for (int ty = 0; ty < ny; ++ty)
        for (int tx = 0; tx < nx; ++tx) {
            float m = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = std::clamp(tx + dx, 0, nx - 1), y = std::clamp(ty + dy, 0, ny - 1);
                    m = std::max(m, fond[size_t(y) * size_t(nx) + size_t(x)]);
                }
            float& v = voisin[size_t(ty) * size_t(nx) + size_t(tx)];
            if (v < 0.6f * m) v = m;
        }
    // Paper darker than this is no paper (a dark band with light text): left as it is.
    constexpr float kPapierMin = 96;
    // Stretch: what is at most encre of the paper is ink, what is at least clair of it is paper. A page on white
    // paper (a clean scan, a rendering) keeps its shades: the thin strokes of its accents are there already.
    const auto blanches = std::count_if(fond.cbegin(), fond.cend(), [](float AV) { return AV >= 250; });
    const bool propre = blanches >= 0.9 * double(fond.size());
    const float encre = propre ? 0.f : 0.30f, clair = propre ? 0.95f : 0.86f;
    for (int y = 0; y < hauteur; ++y) {
        uchar* ligne = AGris.scanLine(y);
        const float fy = std::clamp((y + 0.5f) / cote - 0.5f, 0.f, float(ny - 1));
        const int y0 = std::min(int(fy), ny - 2);
        const float ay = fy - y0;
        const float* haut = &voisin[size_t(y0) * size_t(nx)];
        const float* bas = haut + nx;
        for (int x = 0; x < largeur; ++x) {
            const float fx = std::clamp((x + 0.5f) / cote - 0.5f, 0.f, float(nx - 1));
            const int x0 = std::min(int(fx), nx - 2);
            const float ax = fx - x0;
            const float papier = (haut[x0] * (1 - ax) + haut[x0 + 1] * ax) * (1 - ay) + (bas[x0] * (1 - ax) + bas[x0 + 1] * ax) * ay;
            if (papier < kPapierMin) continue;
            const float r = ligne[x] / papier;
            ligne[x] = uchar(std::clamp((r - encre) / (clair - encre), 0.f, 1.f) * 255 + 0.5f);
        }
    }
}

// The angle in degrees by which the lines of text fall from left to right
// (Y down), within kAngleMaxCherche: the one that makes the rows of ink
// sharpest (the ink of a level line lands on few rows).
constexpr double kAngleMaxCherche = 3;
double AngleDesLignes(const QImage& AGris) {
    const int pas = std::max(1, std::max(AGris.width(), AGris.height()) / 1000);
    std::vector<std::pair<int, int>> encre;
    for (int y = 0; y < AGris.height(); y += pas) {
        const uchar* ligne = AGris.constScanLine(y);
        for (int x = 0; x < AGris.width(); x += pas)
            if (ligne[x] < 128) encre.emplace_back(x / pas, y / pas);
    }
    if (encre.size() < 200 || encre.size() > 4000000) return 0;
    const int hauteur = AGris.height() / pas + 1, largeur = AGris.width() / pas + 1;
    const int marge = int(std::ceil(largeur * std::tan(kAngleMaxCherche * M_PI / 180))) + 1;
    std::vector<int> rangs(size_t(hauteur + 2 * marge));
    const auto nettete = [&](double ADegres) {
        std::fill(rangs.begin(), rangs.end(), 0);
        const double pente = std::tan(ADegres * M_PI / 180);
        for (const auto& [x, y] : encre) ++rangs[size_t(std::lround(y - x * pente) + marge)];
        double somme = 0;
        for (const int n : rangs) somme += double(n) * n;
        return somme;
    };
    double meilleur = 0, plusNette = nettete(0);
    for (double a = -kAngleMaxCherche; a <= kAngleMaxCherche + 1e-9; a += 0.2)
        if (const double n = nettete(a); n > plusNette) plusNette = n, meilleur = a;
    const double centre = meilleur;
    for (double a = centre - 0.2; a <= centre + 0.2 + 1e-9; a += 0.05)
        if (const double n = nettete(a); n > plusNette) plusNette = n, meilleur = a;
    return meilleur;
}

// The picture AEchelle times as large, turned by -ADegres about its middle
// (its lines made level when they fell by ADegres), on white.
QImage RedresserEtAgrandir(const QImage& AGris, double ADegres, double AEchelle) {
    const int largeur = std::max(1, int(AGris.width() * AEchelle)), hauteur = std::max(1, int(AGris.height() * AEchelle));
    QImage sortie(largeur, hauteur, QImage::Format_Grayscale8);
    const double a = ADegres * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double cx = largeur / 2.0, cy = hauteur / 2.0, sx = AGris.width() / 2.0, sy = AGris.height() / 2.0;
    const int lmax = AGris.width() - 1, hmax = AGris.height() - 1;
    for (int y = 0; y < hauteur; ++y) {
        uchar* ligne = sortie.scanLine(y);
        const double dy = (y + 0.5 - cy) / AEchelle;
        for (int x = 0; x < largeur; ++x) {
            const double dx = (x + 0.5 - cx) / AEchelle;
            const double xs = sx + dx * c - dy * s - 0.5, ys = sy + dx * s + dy * c - 0.5;
            if (xs < -1 || ys < -1 || xs > lmax + 1 || ys > hmax + 1) {
                ligne[x] = 255;
                continue;
            }
            const int x0 = int(std::floor(xs)), y0 = int(std::floor(ys));
            const double ax = xs - x0, ay = ys - y0;
            const auto pixel = [&](int AX, int AY) -> double {
                if (AX < 0 || AY < 0 || AX > lmax || AY > hmax) return 255;
                return AGris.constScanLine(AY)[AX];
            };
            const double v = (pixel(x0, y0) * (1 - ax) + pixel(x0 + 1, y0) * ax) * (1 - ay) +
                             (pixel(x0, y0 + 1) * (1 - ax) + pixel(x0 + 1, y0 + 1) * ax) * ay;
            ligne[x] = uchar(std::clamp(v + 0.5, 0.0, 255.0));
        }
    }
    return sortie;
}

// The words of the engine's last recognition, each line of the page after the other; with AAutour, only the words
// whose box meets none of those boxes, each grown by a fifth of its height on either side and a tenth above and
// below (the ink a word of the first reading left out of its box: a stop, a colon), each on a line of its own.
constexpr float kConfianceMotAjoute = 60;
void RecueillirLesMots(tesseract::TessBaseAPI& AMoteur, TkPageLue& APage, const std::vector<TkRectLu>* AAutour) {
    const std::unique_ptr<tesseract::ResultIterator> it(AMoteur.GetIterator());
    if (!it || it->Empty(tesseract::RIL_BLOCK)) return;
    const auto libre = [AAutour](const TkRectLu& ARect) {
        return std::none_of(AAutour->cbegin(), AAutour->cend(), [&](const TkRectLu& r) {
            const float mx = 0.2f * r.Hauteur, my = 0.1f * r.Hauteur;
            return std::min(r.X + r.Largeur + mx, ARect.X + ARect.Largeur) > std::max(r.X - mx, ARect.X) &&
                   std::min(r.Y + r.Hauteur + my, ARect.Y + ARect.Hauteur) > std::max(r.Y - my, ARect.Y);
        });
    };
    do {
        if (it->Empty(tesseract::RIL_WORD)) continue;
        const bool debut = it->IsAtBeginningOf(tesseract::RIL_TEXTLINE);
        TkMotLu mot;
        mot.Texte = TexteUtf8(it->GetUTF8Text(tesseract::RIL_WORD));
        if (mot.Texte.isEmpty()) continue;
        int gauche = 0, haut = 0, droite = 0, bas = 0;
        it->BoundingBox(tesseract::RIL_WORD, &gauche, &haut, &droite, &bas);
        mot.Rect = {float(gauche), float(haut), float(droite - gauche), float(bas - haut)};
        mot.Confiance = it->Confidence(tesseract::RIL_WORD);
        if (AAutour) {
            if (mot.Confiance < kConfianceMotAjoute || !libre(mot.Rect)) continue;
            APage.Lignes.emplace_back();
            APage.Lignes.back().Texte = mot.Texte;
        } else if (APage.Lignes.empty() || debut) {
            APage.Lignes.emplace_back();
            APage.Lignes.back().Texte = TexteUtf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        }
        APage.Lignes.back().Mots.push_back(std::move(mot));
    } while (it->Next(tesseract::RIL_WORD));
}

// What the first reading leaves of a page is mostly its paper's grain and the fringes of the words blanked out:
// faint greys that the engine, choosing its own threshold on a page with so little ink, takes for thousands of specks
// of text, and then spends far past any deadline laying them out. Only ink is kept (what is lighter than
// kEncreReste is paper); the count of ink pixels is returned. With less ink than a figure's, nothing is left to read.
constexpr int kEncreReste = 176;
constexpr qint64 kEncreMinReste = 60;
qint64 GarderLEncre(QImage& AGris) {
    qint64 encre = 0;
    for (int y = 0; y < AGris.height(); ++y) {
        uchar* ligne = AGris.scanLine(y);
        for (int x = 0; x < AGris.width(); ++x) {
            if (ligne[x] >= kEncreReste) ligne[x] = 255;
            else ++encre;
        }
    }
    return encre;
}

// ---------------------------------------------------------------------------
// The engine's process and what it says with the program

// Past the engine's own deadline, the time its process has to answer before it is killed.
constexpr int kMargeMs = 3000;
// The engine starts in about a second (its language data read); far more on a loaded machine.
constexpr int kDemarrageMaxMs = 120000;
// How often a wait looks at the user's stop.
constexpr int kPasMs = 100;
// How long a process whose input was closed has to end before it is killed.
constexpr int kFinMs = 500;

qint64 MaintenantMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Blocking and whole, in the engine's process: false at the end of the input or on an error.
bool LireTout(int AFd, char* AOctets, size_t ATaille) {
    while (ATaille > 0) {
        const ssize_t n = read(AFd, AOctets, ATaille);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        AOctets += n;
        ATaille -= size_t(n);
    }
    return true;
}

bool EcrireTout(int AFd, const char* AOctets, size_t ATaille) {
    while (ATaille > 0) {
        const ssize_t n = write(AFd, AOctets, ATaille);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        AOctets += n;
        ATaille -= size_t(n);
    }
    return true;
}

// Writes one answer of the engine's process: its marker, the size of its body, then the body. With
// ATailleDemesuree, the size announced is ~0, far past any page's: a failure the tests ask for.
bool Repondre(int AFd, const char (&AMarque)[sizeof kMarqueReponse], const QByteArray& ACorps, bool ATailleDemesuree = false) {
    QByteArray reponse(AMarque, sizeof AMarque);
    const quint32 taille = ATailleDemesuree ? ~0u : quint32(ACorps.size());
    reponse.append(reinterpret_cast<const char*>(&taille), sizeof taille);
    reponse.append(ACorps);
    return EcrireTout(AFd, reponse.constData(), size_t(reponse.size()));
}

// How an exchange with the engine's process went, seen from the program.
enum class TkEchange { eOk, eDelai, eArret, eRompu };

// Waits until AFd is ready for AEvenements (or closed), the reading is
// stopped, or the steady clock passes AEcheanceMs, looking at the stop each kPasMs.
TkEchange Attendre(int AFd, short AEvenements, qint64 AEcheanceMs, const TkSuiviLecture* ASuivi) {
    for (;;) {
        if (Arrete(ASuivi)) return TkEchange::eArret;
        const qint64 reste = AEcheanceMs - MaintenantMs();
        if (reste <= 0) return TkEchange::eDelai;
        pollfd attente{AFd, AEvenements, 0};
        const int n = poll(&attente, 1, int(std::min<qint64>(reste, kPasMs)));
        if (n > 0) return TkEchange::eOk;
        if (n < 0 && errno != EINTR) return TkEchange::eRompu;
    }
}

// Writes all on a descriptor that does not block, within the same bounds.
TkEchange Envoyer(int AFd, const char* AOctets, size_t ATaille, qint64 AEcheanceMs, const TkSuiviLecture* ASuivi) {
    while (ATaille > 0) {
        const ssize_t n = write(AFd, AOctets, ATaille);
        if (n > 0) {
            AOctets += n;
            ATaille -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno != EAGAIN) return TkEchange::eRompu;  // EPIPE: the process is gone
        if (const TkEchange e = Attendre(AFd, POLLOUT, AEcheanceMs, ASuivi); e != TkEchange::eOk) return e;
    }
    return TkEchange::eOk;
}

// Reads exactly ATaille bytes on a descriptor that does not block, within the same bounds.
TkEchange Recevoir(int AFd, char* AOctets, size_t ATaille, qint64 AEcheanceMs, const TkSuiviLecture* ASuivi) {
    while (ATaille > 0) {
        const ssize_t n = read(AFd, AOctets, ATaille);
        if (n > 0) {
            AOctets += n;
            ATaille -= size_t(n);
            continue;
        }
        if (n == 0) return TkEchange::eRompu;  // the process ended
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return TkEchange::eRompu;
        if (const TkEchange e = Attendre(AFd, POLLIN, AEcheanceMs, ASuivi); e != TkEchange::eOk) return e;
    }
    return TkEchange::eOk;
}

// Writing to a process that is gone raises SIGPIPE, which would end the
// program: the signal is held back on this thread while it writes, and the
// one such a write raised is taken off before it is let through again.
class TkSansSigpipe {
public:
    TkSansSigpipe() {
        sigemptyset(&FSigpipe);
        sigaddset(&FSigpipe, SIGPIPE);
        sigset_t enAttente;
        sigpending(&enAttente);
        FDejaEnAttente = sigismember(&enAttente, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &FSigpipe, &FAvant);
    }
    ~TkSansSigpipe() {
        sigset_t enAttente;
        sigpending(&enAttente);
        if (!FDejaEnAttente && sigismember(&enAttente, SIGPIPE) == 1) {
            const timespec aucune{};
            sigtimedwait(&FSigpipe, nullptr, &aucune);
        }
        pthread_sigmask(SIG_SETMASK, &FAvant, nullptr);
    }
    TkSansSigpipe(const TkSansSigpipe&) = delete;
    TkSansSigpipe& operator=(const TkSansSigpipe&) = delete;

private:
    sigset_t FSigpipe, FAvant;
    bool FDejaEnAttente = false;
};

// The engine's program, beside the module this code was loaded from.
std::string CheminMoteur() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&CheminMoteur), &info) || !info.dli_fname) return std::string();
    const std::string module = info.dli_fname;
    const size_t barre = module.rfind('/');
    return (barre == std::string::npos ? std::string(".") : module.substr(0, barre)) + "/ledra-ocr-moteur";
}

void Fermer(int& AFd) {
    if (AFd >= 0) close(AFd);
    AFd = -1;
}

// A pipe's descriptor above the standard three (a program started with one
// of those closed would hand it out), kept from the processes started later.
bool AuDessusDesStandards(int& AFd) {
    if (AFd > STDERR_FILENO) return true;
    const int autre = fcntl(AFd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(AFd);
    AFd = autre;
    return autre >= 0;
}

// Kills the process, if any, reaps it, and closes its pipes.
void Tuer(TkMoteur& AMoteur) {
    Fermer(AMoteur.Demandes);
    Fermer(AMoteur.Reponses);
    if (AMoteur.Pid > 0) {
        kill(AMoteur.Pid, SIGKILL);
        int etat = 0;
        while (waitpid(AMoteur.Pid, &etat, 0) < 0 && errno == EINTR) {
        }
    }
    AMoteur.Pid = 0;
}

// Starts the engine's process and waits until it says that its engine started.
TkEchange Lancer(TkMoteur& AMoteur, const TkSuiviLecture* ASuivi) {
    Tuer(AMoteur);
    const std::string chemin = CheminMoteur();
    int demandes[2] = {-1, -1}, reponses[2] = {-1, -1};
    const auto fermer = [&] {
        for (int* fd : {&demandes[0], &demandes[1], &reponses[0], &reponses[1]}) Fermer(*fd);
    };
    if (chemin.empty() || pipe2(demandes, O_CLOEXEC) != 0) return TkEchange::eRompu;
    if (pipe2(reponses, O_CLOEXEC) != 0) {
        fermer();
        return TkEchange::eRompu;
    }
    if (!std::all_of(std::begin(demandes), std::end(demandes), [](int& AFd) { return AuDessusDesStandards(AFd); }) ||
        !std::all_of(std::begin(reponses), std::end(reponses), [](int& AFd) { return AuDessusDesStandards(AFd); })) {
        fermer();
        return TkEchange::eRompu;
    }
    // The process reads its requests on its input and answers on its output;
    // it inherits the error output and nothing else, no blocked signal, and
    // SIGPIPE as it is by default.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, demandes[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, reponses[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributs;
    posix_spawnattr_init(&attributs);
    sigset_t aucun, parDefaut;
    sigemptyset(&aucun);
    sigemptyset(&parDefaut);
    sigaddset(&parDefaut, SIGPIPE);
    posix_spawnattr_setsigmask(&attributs, &aucun);
    posix_spawnattr_setsigdefault(&attributs, &parDefaut);
    posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const std::string parent = std::to_string(getpid());
    std::string dossier = AMoteur.Dossier.toStdString(), langues = AMoteur.Langues.toStdString();
    char* arguments[] = {const_cast<char*>(chemin.c_str()), dossier.data(), langues.data(), const_cast<char*>(parent.c_str()),
                         nullptr};
    pid_t pid = 0;
    const int erreur = posix_spawn(&pid, chemin.c_str(), &actions, &attributs, arguments, environ);
    posix_spawnattr_destroy(&attributs);
    posix_spawn_file_actions_destroy(&actions);
    Fermer(demandes[0]);
    Fermer(reponses[1]);
    if (erreur != 0) {
        fermer();
        return TkEchange::eRompu;
    }
    AMoteur.Pid = pid;
    AMoteur.Demandes = demandes[1];
    AMoteur.Reponses = reponses[0];
    fcntl(AMoteur.Demandes, F_SETFL, O_NONBLOCK);
    fcntl(AMoteur.Reponses, F_SETFL, O_NONBLOCK);
    // A page's pixels go through in larger steps (a refusal leaves the usual size).
    fcntl(AMoteur.Demandes, F_SETPIPE_SZ, 1 << 20);
    char pret = 0;
    TkEchange e = Recevoir(AMoteur.Reponses, &pret, 1, MaintenantMs() + kDemarrageMaxMs, ASuivi);
    if (e == TkEchange::eOk && pret != kMoteurPret) e = TkEchange::eRompu;
    if (e != TkEchange::eOk) Tuer(AMoteur);
    return e;
}

TkMoteur* CreerMoteur(const QByteArray& ADossier, const QByteArray& ALangues) {
    auto moteur = std::make_unique<TkMoteur>();
    moteur->Dossier = ADossier;
    moteur->Langues = ALangues;
    if (Lancer(*moteur, nullptr) != TkEchange::eOk) return nullptr;
    return moteur.release();
}

// The process's input closed, it ends by itself when idle; given kFinMs, it
// is killed, and reaped either way.
void DetruireMoteur(TkMoteur* AMoteur) {
    if (!AMoteur) return;
    Fermer(AMoteur->Demandes);
    if (AMoteur->Reponses >= 0) {
        // Its output closes as it ends.
        char reste[64];
        const qint64 echeance = MaintenantMs() + kFinMs;
        while (Recevoir(AMoteur->Reponses, reste, sizeof reste, echeance, nullptr) == TkEchange::eOk) {
        }
    }
    Tuer(*AMoteur);
    delete AMoteur;
}

// The picture recognised in the engine's process (started anew if the last
// one was killed or ended). The process is killed when the reading is stopped
// (iArret), when it gives no answer kMargeMs past the engine's own deadline
// (iDelai), and when it ends or answers what is no page (iEchec).
TkIssue Demander(TkMoteur& AMoteur, QImage AGris, int AResolution, const TkReglages& AReglages, TkPageLue& APage) {
    if (AMoteur.Pid > 0) {
        int etat = 0;
        if (waitpid(AMoteur.Pid, &etat, WNOHANG) == AMoteur.Pid) {
            AMoteur.Pid = 0;
            Tuer(AMoteur);
        }
    }
    if (AMoteur.Pid <= 0) {
        const TkEchange e = Lancer(AMoteur, AReglages.Suivi);
        if (e == TkEchange::eArret) return TkIssue::iArret;
        if (e != TkEchange::eOk) return TkIssue::iEchec;
    }
    const TkSansSigpipe sansSigpipe;
    const int largeur = AGris.width(), hauteur = AGris.height();
    const qint32 champs[kChampsDemande] = {largeur,          hauteur,           AResolution,         AReglages.CoteMax,
                                           AReglages.DelaiMs, AReglages.AttenteMs, qint32(AReglages.Panne)};
    QByteArray entete(kMarqueDemande, sizeof kMarqueDemande);
    entete.append(reinterpret_cast<const char*>(champs), sizeof champs);
    const qint64 limite = qint64(std::max(0, AReglages.DelaiMs)) + kMargeMs;
    qint64 echeance = MaintenantMs() + limite;
    TkEchange e = Envoyer(AMoteur.Demandes, entete.constData(), size_t(entete.size()), echeance, AReglages.Suivi);
    for (int y = 0; y < hauteur && e == TkEchange::eOk; ++y)
        e = Envoyer(AMoteur.Demandes, reinterpret_cast<const char*>(AGris.constScanLine(y)), size_t(largeur), echeance,
                    AReglages.Suivi);
    AGris = QImage();
    // The process read the whole request before it recognises: its deadline starts now.
    echeance = MaintenantMs() + limite;
    // What the first reading read, when the process gave it before its second reading.
    std::optional<TkPageLue> premiere;
    TkIssue issue = TkIssue::iEchec;
    while (e == TkEchange::eOk) {
        char tete[sizeof kMarqueReponse + sizeof(quint32)];
        e = Recevoir(AMoteur.Reponses, tete, sizeof tete, echeance, AReglages.Suivi);
        if (e != TkEchange::eOk) break;
        quint32 taille = 0;
        std::memcpy(&taille, tete + sizeof kMarqueReponse, sizeof taille);
        const bool estPremiere = !premiere && std::memcmp(tete, kMarquePremiere, sizeof kMarquePremiere) == 0;
        if ((!estPremiere && std::memcmp(tete, kMarqueReponse, sizeof kMarqueReponse) != 0) || taille > kOctetsMaxReponse) {
            e = TkEchange::eRompu;
            break;
        }
        QByteArray corps(qsizetype(taille), Qt::Uninitialized);
        e = Recevoir(AMoteur.Reponses, corps.data(), size_t(taille), echeance, AReglages.Suivi);
        if (e != TkEchange::eOk) break;
        TkLecture lecture(corps.constData(), size_t(corps.size()));
        TkPageLue page = APage;
        if (!LirePage(lecture, issue, page) || (estPremiere && issue != TkIssue::iOk)) {
            e = TkEchange::eRompu;
            break;
        }
        if (!estPremiere) {
            APage = std::move(page);
            return issue;
        }
        premiere = std::move(page);
    }
    Tuer(AMoteur);
    if (e == TkEchange::eArret) return TkIssue::iArret;
    // The second reading overran: the first stands alone.
    if (e == TkEchange::eDelai && premiere) {
        APage = std::move(*premiere);
        return TkIssue::iOk;
    }
    if (e == TkEchange::eDelai) return TkIssue::iDelai;
    return TkIssue::iEchec;
}

// Recognises the picture: its lines and words go to APage, boxes in the
// pixels of the picture the engine read (Echelle tells its enlargement or
// reduction). The picture is made grey here, then recognised in the engine's
// process, which prepares it before the engine sees it (see ReconnaitreGris).
TkIssue Reconnaitre(TkMoteur* AMoteur, QImage AImage, int AResolution, const TkReglages& AReglages, TkPageLue& APage) {
    if (AReglages.Suivi) AReglages.Suivi->Passer(TkSuiviLecture::seReconnaissance, AReglages.Suivi->Page);
    APage.Largeur = AImage.width();
    APage.Hauteur = AImage.height();
    QImage gris = SurFondBlanc(AImage).convertToFormat(QImage::Format_Grayscale8);
    AImage = QImage();
    if (Arrete(AReglages.Suivi)) return TkIssue::iArret;
    return Demander(*AMoteur, std::move(gris), AResolution, AReglages, APage);
}

// In the engine's process: the grey picture recognised by the engine. Before
// the engine sees it, the picture is prepared: its paper made white, its
// lines made level (a page scanned askew by up to a few degrees; the boxes
// are then those of the page turned level about its middle), and a picture
// of a known low resolution enlarged, since the engine misreads characters
// only a few pixels high. The deadline counts from ARecuMs, when the request
// was read. APremiere is given what the first reading read, before the second.
TkIssue ReconnaitreGris(tesseract::TessBaseAPI& AMoteur, QImage AGris, int AResolution, int ACoteMax, int ADelaiMs,
                        int AAttenteMs, TkPanne APanne, qint64 ARecuMs, TkPageLue& APage,
                        const std::function<void(const TkPageLue&)>& APremiere) {
    QImage gris = std::move(AGris);
    // Tiles of about a tenth of an inch: smaller than a shaded row, larger than a stroke of ink.
    BlanchirLeFond(gris, AResolution > 0 ? AResolution / 10 : std::max(gris.width(), gris.height()) / 120);
    const double angle = AngleDesLignes(gris);
    double echelle = AResolution >= kResolutionMinAgrandie && AResolution < kResolutionLue ? double(kResolutionLue) / AResolution : 1;
    const int plusGrand = std::max(gris.width(), gris.height());
    if (plusGrand * echelle > ACoteMax) echelle = double(ACoteMax) / plusGrand;
    if (std::abs(angle) >= 0.2 || echelle != 1) {
        APage.Echelle = echelle;
        gris = RedresserEtAgrandir(gris, std::abs(angle) >= 0.2 ? angle : 0, echelle);
    }
    const int resolution = AResolution > 0 ? std::max(70, qRound(AResolution * APage.Echelle)) : 0;
    tesseract::TessBaseAPI& moteur = AMoteur;
    struct TkNettoyage {
        tesseract::TessBaseAPI& Moteur;
        ~TkNettoyage() { Moteur.Clear(); }
    } nettoyage{moteur};
    const auto poserImage = [&](const QImage& AImage) {
        moteur.SetImage(AImage.constBits(), AImage.width(), AImage.height(), 1, static_cast<int>(AImage.bytesPerLine()));
        if (resolution > 0) moteur.SetSourceResolution(resolution);
    };
    poserImage(gris);
    if (AAttenteMs > 0 && APanne != TkPanne::pSecondeBloquee) std::this_thread::sleep_for(std::chrono::milliseconds(AAttenteMs));
    const qint64 reste = ARecuMs + ADelaiMs - MaintenantMs();
    if (reste <= 0) return TkIssue::iDelai;
    tesseract::ETEXT_DESC moniteur;
    moniteur.set_deadline_msecs(int(reste));
    const int code = moteur.Recognize(&moniteur);
    if (moniteur.deadline_exceeded()) return TkIssue::iDelai;
    if (code != 0) return TkIssue::iEchec;
    {
        const std::unique_ptr<tesseract::ResultIterator> it(moteur.GetIterator());
        if (!it || it->Empty(tesseract::RIL_BLOCK)) return TkIssue::iOk;
        tesseract::Orientation orientation;
        tesseract::WritingDirection sens;
        tesseract::TextlineOrder ordre;
        float redressement = 0;
        it->Orientation(&orientation, &sens, &ordre, &redressement);
        APage.AvecAngle = true;
        APage.Angle = redressement * 180.0 / M_PI;
    }
    RecueillirLesMots(moteur, APage, nullptr);
    // The page's layout drops short words standing alone (a quantity, a unit, a whole column of them in a table):
    // a second reading as scattered words finds them, and keeps the sure ones that fall where the first found
    // nothing. It reads only what the first left: the words already read are blanked out of its picture, so that
    // the engine's time goes to the few left. Past the deadline, the first reading stands alone.
    std::vector<TkRectLu> vus;
    for (const TkLigneOcr& ligne : APage.Lignes)
        for (const TkMotLu& mot : ligne.Mots) vus.push_back(mot.Rect);
    QImage restant = gris.copy();
    gris = QImage();
    {
        QPainter peintre(&restant);
        for (const TkRectLu& r : vus) peintre.fillRect(QRectF(r.X, r.Y, r.Largeur, r.Hauteur), Qt::white);
    }
    if (GarderLEncre(restant) < kEncreMinReste) return TkIssue::iOk;
    // The engine may spend past any deadline laying out what it finds (a page of specks): the first reading is
    // the program's already, and stands if the second does not end in time.
    APremiere(APage);
    if (AAttenteMs > 0 && APanne == TkPanne::pSecondeBloquee) std::this_thread::sleep_for(std::chrono::milliseconds(AAttenteMs));
    poserImage(restant);
    moteur.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    const int codeEpars = moteur.Recognize(&moniteur);
    moteur.SetPageSegMode(tesseract::PSM_AUTO);
    if (codeEpars == 0 && !moniteur.deadline_exceeded()) RecueillirLesMots(moteur, APage, &vus);
    return TkIssue::iOk;
}

TkIssue LirePagePdf(TkMoteur* AMoteur, TkPdf* APdf, int AIndex, const TkRendu& ARendu, int AResolution,
                    const TkReglages& AReglages, QByteArray& APng, TkPageLue& APage, int& AEtape) {
    AEtape = 0;
    APng.clear();
    // A page of a low resolution is drawn at the one the engine reads, sharper than the picture enlarged (a clean
    // page at 300 dpi enlarged reads "TIC" for "TTC" and loses its decimal commas), and drawn once: the page's
    // picture is that drawing reduced, as the renderer's time goes mostly to the page's own pictures (a scan's).
    // Its boxes are then those of a picture as many times as large as the page's picture.
    const double facteur = AResolution >= kResolutionMinAgrandie && AResolution < kResolutionLue ? double(kResolutionLue) / AResolution : 1;
    TkRendu fin = ARendu;
    fin.Largeur = int(std::lround(ARendu.Largeur * facteur));
    fin.Hauteur = int(std::lround(ARendu.Hauteur * facteur));
    fin.ResX *= facteur;
    fin.ResY *= facteur;
    const bool redessinee = facteur != 1 && std::max(fin.Largeur, fin.Hauteur) <= AReglages.CoteMax;
    TkIssue issue = TkIssue::iEchec;
    QImage image = Rendre(APdf, AIndex, redessinee ? fin : ARendu, issue);
    if (issue != TkIssue::iOk) return issue;
    const bool ecrite = EncoderPng(redessinee ? image.scaled(ARendu.Largeur, ARendu.Hauteur, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation)
                                              : image,
                                   APng);
    if (!ecrite) return TkIssue::iEcriture;
    AEtape = 1;
    if (!redessinee) return Reconnaitre(AMoteur, std::move(image), AResolution, AReglages, APage);
    issue = Reconnaitre(AMoteur, std::move(image), kResolutionLue, AReglages, APage);
    APage.Echelle *= double(fin.Largeur) / ARendu.Largeur;
    APage.Largeur = ARendu.Largeur;
    APage.Hauteur = ARendu.Hauteur;
    return issue;
}

TkIssue LireImage(TkMoteur* AMoteur, const QByteArray& AOctets, int AResolution, qint64 APixelsMax, const TkReglages& AReglages,
                  TkPageLue& APage, QSize& ATaille, int& AEtape) {
    AEtape = 0;
    QBuffer tampon;
    tampon.setData(AOctets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon);
    lecteur.setAutoTransform(true);
    if (!lecteur.canRead()) return TkIssue::iEchec;
    ATaille = lecteur.size();
    if (ATaille.isValid() && qint64(ATaille.width()) * ATaille.height() > APixelsMax) return TkIssue::iTropGrande;
    QImage image;
    if (!lecteur.read(&image) || image.isNull()) return TkIssue::iEchec;
    int resolution = AResolution;
    if (resolution <= 0 && image.dotsPerMeterX() > 0) resolution = qRound(image.dotsPerMeterX() * 0.0254);
    AEtape = 1;
    return Reconnaitre(AMoteur, std::move(image), resolution, AReglages, APage);
}

const TkTable kTable = {kVersion,    &Preparer,    &OuvrirPdf,      &FermerPdf,   &NombrePages, &TaillePage,
                        &RendrePng,  &CreerMoteur, &DetruireMoteur, &LirePagePdf, &LireImage};

}  // namespace

int ServirMoteur(int AArgc, char** AArgv) {
    // Killed when the program's thread that started it ends: never left running alone.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (AArgc != 4 || getppid() != pid_t(std::atoll(AArgv[3]))) return 2;
    // The answers go out on a descriptor of their own: what a library prints goes to the error output.
    const int sortie = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (sortie < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 2;
    // The engine allocates and frees buffers of a few megabytes for each line: kept in the heap rather than
    // mapped anew each time, they cost no fresh page faults (a tenth of a page's time in a new process).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    FaireTaireLeMoteur();
    const std::unique_ptr<tesseract::TessBaseAPI> moteur = DemarrerMoteur(AArgv[1], AArgv[2]);
    const char pret = moteur ? kMoteurPret : kMoteurAbsent;
    if (!EcrireTout(sortie, &pret, 1) || !moteur) return 1;
    for (;;) {
        char marque[sizeof kMarqueDemande];
        qint32 champs[kChampsDemande];
        // The program closed the input: done.
        if (!LireTout(STDIN_FILENO, marque, sizeof marque)) return 0;
        if (std::memcmp(marque, kMarqueDemande, sizeof marque) != 0 ||
            !LireTout(STDIN_FILENO, reinterpret_cast<char*>(champs), sizeof champs))
            return 2;
        const int largeur = champs[0], hauteur = champs[1];
        if (largeur < 1 || hauteur < 1 || qint64(largeur) * hauteur > kPixelsMaxDemande) return 2;
        QImage gris(largeur, hauteur, QImage::Format_Grayscale8);
        if (gris.isNull()) return 2;
        for (int y = 0; y < hauteur; ++y)
            if (!LireTout(STDIN_FILENO, reinterpret_cast<char*>(gris.scanLine(y)), size_t(largeur))) return 2;
        const qint64 recu = MaintenantMs();
        const auto panne = TkPanne(champs[6]);
        if (panne == TkPanne::pFin) kill(getpid(), SIGKILL);
        TkPageLue page;
        bool ecrite = true;
        const auto premiere = [&](const TkPageLue& APremiere) {
            TkEcriture corps;
            EcrirePage(corps, TkIssue::iOk, APremiere);
            ecrite = Repondre(sortie, kMarquePremiere, corps.Octets);
        };
        const TkIssue issue = ReconnaitreGris(*moteur, std::move(gris), champs[2], champs[3], champs[4], champs[5], panne, recu,
                                              page, premiere);
        if (!ecrite) return 2;
        TkEcriture corps;
        EcrirePage(corps, issue, page);
        // A page whose count of lines is past what its bytes hold.
        if (panne == TkPanne::pIllisible) corps.Octets.truncate(sizeof(qint32) + 2 * sizeof(double) + 1);
        if (panne == TkPanne::pIllisible) corps.Valeur<quint32>(1u << 30);
        if (!Repondre(sortie, kMarqueReponse, corps.Octets, panne == TkPanne::pTailleDemesuree)) return 2;
    }
}

}  // namespace module_ocr

extern "C" __attribute__((visibility("default"))) const module_ocr::TkTable* ledra_module_ocr() { return &module_ocr::kTable; }
