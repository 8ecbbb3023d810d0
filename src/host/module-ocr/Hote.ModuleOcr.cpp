// The module of the PDF renderer and the recognition engine (see Hote.ModuleOcr.h).
#include "Hote.ModuleOcr.h"

#include <poppler/qt6/poppler-qt6.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

#include <omp.h>

#include "Hote.Ocr.h"

namespace module_ocr {

struct TkPdf {
    std::unique_ptr<Poppler::Document> Document;
};

struct TkMoteur {
    tesseract::TessBaseAPI Moteur;
};

namespace {

qint64 Maintenant() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

bool EcheancePassee(const QVariant& AEcheance) { return Maintenant() > AEcheance.toLongLong(); }

void Preparer() {
    static std::once_flag fait;
    std::call_once(fait, [] { Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()); });
}

// The engine's inner threads wait for work by spinning, so that on a busy
// workstation a page takes minutes instead of seconds. The limit belongs to
// the calling thread (a new thread starts without it): each thread that
// creates or runs an engine sets it.
void GarderSurCeFil() {
    thread_local const bool fait = [] {
        omp_set_max_active_levels(0);
        omp_set_num_threads(1);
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

QImage Rendre(TkPdf* APdf, int AIndex, double AResX, double AResY, int ALargeur, int AHauteur, qint64 AEcheance,
              TkIssue& AIssue) {
    AIssue = TkIssue::iEchec;
    if (AIndex < 0 || AIndex >= APdf->Document->numPages()) return QImage();
    const std::unique_ptr<Poppler::Page> page = APdf->Document->page(AIndex);
    if (!page) return QImage();
    QImage image = page->renderToImage(AResX, AResY, 0, 0, ALargeur, AHauteur, Poppler::Page::Rotate0, nullptr, nullptr,
                                       &EcheancePassee, QVariant(AEcheance));
    if (image.isNull()) {
        if (Maintenant() > AEcheance) AIssue = TkIssue::iDelai;
        return QImage();
    }
    AIssue = TkIssue::iOk;
    return image;
}

TkMoteur* CreerMoteur(const QByteArray& ADossier, const QByteArray& ALangues) {
    GarderSurCeFil();
    auto moteur = std::make_unique<TkMoteur>();
    // The engine's notes (estimated resolution, empty pages) stay off the terminal.
    moteur->Moteur.SetVariable("debug_file", "/dev/null");
    if (moteur->Moteur.Init(ADossier.constData(), ALangues.constData(), tesseract::OEM_DEFAULT) != 0) return nullptr;
    moteur->Moteur.SetVariable("debug_file", "/dev/null");
    return moteur.release();
}

void DetruireMoteur(TkMoteur* AMoteur) { delete AMoteur; }

QString TexteUtf8(char* ATexte) {
    const QString texte = QString::fromUtf8(ATexte).trimmed();
    delete[] ATexte;
    return texte;
}

TkIssue Reconnaitre(TkMoteur* AMoteur, const QImage& AGris, int AResolution, int ADelaiMs, TkPageLue& APage) {
    GarderSurCeFil();
    tesseract::TessBaseAPI& moteur = AMoteur->Moteur;
    struct TkNettoyage {
        tesseract::TessBaseAPI& Moteur;
        ~TkNettoyage() { Moteur.Clear(); }
    } nettoyage{moteur};
    moteur.SetImage(AGris.constBits(), AGris.width(), AGris.height(), 1, static_cast<int>(AGris.bytesPerLine()));
    if (AResolution > 0) moteur.SetSourceResolution(AResolution);
    tesseract::ETEXT_DESC moniteur;
    moniteur.set_deadline_msecs(ADelaiMs);
    const int code = moteur.Recognize(&moniteur);
    if (moniteur.deadline_exceeded()) return TkIssue::iDelai;
    if (code != 0) return TkIssue::iEchec;

    const std::unique_ptr<tesseract::ResultIterator> it(moteur.GetIterator());
    if (!it || it->Empty(tesseract::RIL_BLOCK)) return TkIssue::iOk;
    tesseract::Orientation orientation;
    tesseract::WritingDirection sens;
    tesseract::TextlineOrder ordre;
    float redressement = 0;
    it->Orientation(&orientation, &sens, &ordre, &redressement);
    APage.AvecAngle = true;
    APage.Angle = redressement * 180.0 / M_PI;
    do {
        if (it->Empty(tesseract::RIL_WORD)) continue;
        if (APage.Lignes.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            APage.Lignes.emplace_back();
            APage.Lignes.back().Texte = TexteUtf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        }
        TkMotLu mot;
        mot.Texte = TexteUtf8(it->GetUTF8Text(tesseract::RIL_WORD));
        if (mot.Texte.isEmpty()) continue;
        int gauche = 0, haut = 0, droite = 0, bas = 0;
        it->BoundingBox(tesseract::RIL_WORD, &gauche, &haut, &droite, &bas);
        mot.Rect = {float(gauche), float(haut), float(droite - gauche), float(bas - haut)};
        APage.Lignes.back().Mots.push_back(std::move(mot));
    } while (it->Next(tesseract::RIL_WORD));
    return TkIssue::iOk;
}

const TkTable kTable = {kVersion, &Preparer, &GarderSurCeFil, &OuvrirPdf, &FermerPdf, &NombrePages, &TaillePage,
                        &Rendre, &CreerMoteur, &DetruireMoteur, &Reconnaitre};

}  // namespace
}  // namespace module_ocr

extern "C" __attribute__((visibility("default"))) const module_ocr::TkTable* ledra_module_ocr() { return &module_ocr::kTable; }
