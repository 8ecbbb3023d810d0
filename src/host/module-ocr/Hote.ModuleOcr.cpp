// The module of the PDF renderer and the recognition engine (see Hote.ModuleOcr.h).
#include "Hote.ModuleOcr.h"

#include <poppler/qt6/poppler-qt6.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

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

bool EncoderPng(const QImage& AImage, QByteArray& APng) {
    APng.clear();
    QBuffer tampon(&APng);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter ecrivain(&tampon, "png");
    return ecrivain.write(AImage);
}

// Of the engine's OpenMP runtime (GCC's, libgomp), whatever compiler builds
// this module: the limits below go to the runtime that runs its threads.
extern "C" void omp_set_num_threads(int);
extern "C" void omp_set_max_active_levels(int);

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

// The page as an opaque picture of exactly the size asked.
QImage Rendre(TkPdf* APdf, int AIndex, const TkRendu& ARendu, TkIssue& AIssue) {
    AIssue = TkIssue::iEchec;
    if (AIndex < 0 || AIndex >= APdf->Document->numPages()) return QImage();
    const std::unique_ptr<Poppler::Page> page = APdf->Document->page(AIndex);
    if (!page) return QImage();
    QImage image = page->renderToImage(ARendu.ResX, ARendu.ResY, 0, 0, ARendu.Largeur, ARendu.Hauteur, Poppler::Page::Rotate0,
                                       nullptr, nullptr, &EcheancePassee, QVariant(ARendu.Echeance));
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

// Recognises the picture: its lines and words go to APage, boxes in the
// pixels of the picture the engine read (Echelle tells its reduction).
TkIssue Reconnaitre(TkMoteur* AMoteur, QImage AImage, int AResolution, const TkReglages& AReglages, TkPageLue& APage) {
    GarderSurCeFil();
    APage.Largeur = AImage.width();
    APage.Hauteur = AImage.height();
    QImage gris = SurFondBlanc(AImage).convertToFormat(QImage::Format_Grayscale8);
    AImage = QImage();
    const int plusGrand = std::max(gris.width(), gris.height());
    if (plusGrand > AReglages.CoteMax) {
        APage.Echelle = double(AReglages.CoteMax) / plusGrand;
        const int largeur = std::max(1, int(gris.width() * APage.Echelle));
        const int hauteur = std::max(1, int(gris.height() * APage.Echelle));
        gris = gris.scaled(largeur, hauteur, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const int resolution = AResolution > 0 ? std::max(70, qRound(AResolution * APage.Echelle)) : 0;
    tesseract::TessBaseAPI& moteur = AMoteur->Moteur;
    struct TkNettoyage {
        tesseract::TessBaseAPI& Moteur;
        ~TkNettoyage() { Moteur.Clear(); }
    } nettoyage{moteur};
    moteur.SetImage(gris.constBits(), gris.width(), gris.height(), 1, static_cast<int>(gris.bytesPerLine()));
    if (resolution > 0) moteur.SetSourceResolution(resolution);
    tesseract::ETEXT_DESC moniteur;
    moniteur.set_deadline_msecs(AReglages.DelaiMs);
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

TkIssue LirePagePdf(TkMoteur* AMoteur, TkPdf* APdf, int AIndex, const TkRendu& ARendu, int AResolution,
                    const TkReglages& AReglages, QByteArray& APng, TkPageLue& APage, int& AEtape) {
    AEtape = 0;
    APng.clear();
    TkIssue issue = TkIssue::iEchec;
    QImage image = Rendre(APdf, AIndex, ARendu, issue);
    if (issue != TkIssue::iOk) return issue;
    if (!EncoderPng(image, APng)) return TkIssue::iEcriture;
    AEtape = 1;
    return Reconnaitre(AMoteur, std::move(image), AResolution, AReglages, APage);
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

const TkTable kTable = {kVersion,   &Preparer,    &GarderSurCeFil, &OuvrirPdf,   &FermerPdf, &NombrePages,
                        &TaillePage, &RendrePng,  &CreerMoteur,    &DetruireMoteur, &LirePagePdf, &LireImage};

}  // namespace
}  // namespace module_ocr

extern "C" __attribute__((visibility("default"))) const module_ocr::TkTable* ledra_module_ocr() { return &module_ocr::kTable; }
