#include "Hote.Ocr.h"

#include <poppler/qt6/poppler-qt6.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include <omp.h>

#include "Hote.Format.h"
#include "Hote.Systeme.h"

namespace {

constexpr int DelaiDefaut = 60000;
std::atomic<int> GDelai{0};
std::atomic<int> GCoteMaxMoteur{0};
std::atomic<int> GMoteursCrees{0};

// What a failing library says when it gives no reason of its own in French.
const QString RaisonInconnue = QStringLiteral("le document ne se lit pas (abîmé, protégé ou d'un format inconnu)");
const QString EtapeLireImage = QStringLiteral("Lire l'image (format reconnu : PNG, JPEG, BMP, TIFF, GIF)");
const QString EtapeReconnaitre = QStringLiteral("Reconnaître le texte");

// A picture file is read whole before decoding; larger files are refused.
constexpr qint64 OctetsMaxFichierImage = 512LL * 1024 * 1024;

[[noreturn]] void Echec(const QString& AEtape, const QString& ARaison) {
    throw EOcr(Format(QStringLiteral("%s : %s."), {AEtape, ARaison}));
}

[[noreturn]] void DelaiDepasse(const QString& AEtape) {
    const int secondes = (DelaiOcr() + 999) / 1000;
    throw EOcr(Format(QStringLiteral("%s : la lecture n'a pas abouti en %d secondes."), {AEtape, secondes}));
}

qint64 Maintenant() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

qint64 Echeance() {
    return Maintenant() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::milliseconds(DelaiOcr()))
               .count();
}

bool EcheancePassee(const QVariant& AEcheance) { return Maintenant() > AEcheance.toLongLong(); }

// Once per process: the libraries' own complaints about damaged files stay
// off the terminal (every failure reaches the user through EOcr), and the
// picture decoder may take the room of a 100-megapixel picture in 32 bits.
void PreparerBibliotheques() {
    static std::once_flag fait;
    std::call_once(fait, [] {
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        const qint64 octets = TkLecteurOcr::PixelsMaxImage * 4;
        QImageReader::setAllocationLimit(static_cast<int>(octets / (1024 * 1024)) + 64);
    });
}

// Once per thread: the recognition engine's inner threads wait for work by
// spinning, so that on a busy workstation a page takes minutes instead of
// seconds. Each engine keeps to the thread that calls it. The limit belongs to
// the calling thread (a new thread starts without it), and every reading runs
// on a thread of its own, so each thread that creates or runs an engine sets it.
void GarderLeMoteurSurCeFil() {
    thread_local const bool fait = [] {
        omp_set_max_active_levels(0);
        omp_set_num_threads(1);
        return true;
    }();
    (void)fait;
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

QByteArray EncoderPng(const QImage& AImage, const QString& AEtape) {
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter ecrivain(&tampon, "png");
    if (!ecrivain.write(AImage)) Echec(AEtape, QStringLiteral("l'image de la page ne s'écrit pas"));
    return octets;
}

// The data files of the recognition engine.
QString DossierDonneesOcr() {
    const QString prefixe = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefixe.isEmpty()) return prefixe;
    return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

// The engine's three-letter code of a language tag ("fr-FR" -> "fra"); empty
// when the tag is not one of letters and hyphens.
QString CodeDeLangue(const QString& ATag) {
    static const QRegularExpression forme(QStringLiteral("^([A-Za-z]{2,3})(-[A-Za-z0-9]+)*$"));
    const auto m = forme.match(ATag.trimmed());
    if (!m.hasMatch()) return QString();
    const QString principale = m.captured(1).toLower();
    static const std::pair<const char*, const char*> codes[] = {
        {"fr", "fra"}, {"en", "eng"}, {"de", "deu"}, {"es", "spa"}, {"it", "ita"}, {"nl", "nld"},
        {"pt", "por"}, {"ca", "cat"}, {"br", "bre"}, {"oc", "oci"}, {"eu", "eus"}, {"co", "cos"}};
    if (principale.size() == 3) return principale;
    for (const auto& [court, code] : codes)
        if (principale == QLatin1String(court)) return QString::fromLatin1(code);
    return principale;
}

QString TexteUtf8(char* ATexte) {
    const QString texte = QString::fromUtf8(ATexte).trimmed();
    delete[] ATexte;
    return texte;
}

}  // namespace

void PoserDelaiOcr(int AMillisecondes) { GDelai = std::max(0, AMillisecondes); }

int DelaiOcr() {
    const int delai = GDelai;
    return delai > 0 ? delai : DelaiDefaut;
}

TkRectLu RectDivise(const TkRectLu& ARect, double AEchelle) {
    return {static_cast<float>(ARect.X / AEchelle), static_cast<float>(ARect.Y / AEchelle),
            static_cast<float>(ARect.Largeur / AEchelle), static_cast<float>(ARect.Hauteur / AEchelle)};
}

TkRectLu UnirRect(const TkRectLu& ARect, const TkRectLu& AAutre) {
    if (ARect.Largeur == 0 && ARect.Hauteur == 0) return AAutre;
    const double x = std::min<double>(ARect.X, AAutre.X);
    const double y = std::min<double>(ARect.Y, AAutre.Y);
    const double droite = std::max<double>(double(ARect.X) + ARect.Largeur, double(AAutre.X) + AAutre.Largeur);
    const double bas = std::max<double>(double(ARect.Y) + ARect.Hauteur, double(AAutre.Y) + AAutre.Hauteur);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(droite - x), static_cast<float>(bas - y)};
}

// ---------------------------------------------------------------------------
// PDF documents

struct TkPdf::TkInterne {
    std::unique_ptr<Poppler::Document> Document;

    std::unique_ptr<Poppler::Page> Page(int AIndex) const {
        const int nombre = Document->numPages();
        if (AIndex < 0 || AIndex >= nombre)
            throw EOcr(Format(QStringLiteral("La page %d n'existe pas (le PDF en a %d)."), {AIndex + 1, nombre}));
        std::unique_ptr<Poppler::Page> page = Document->page(AIndex);
        if (!page) Echec(Format(QStringLiteral("Ouvrir la page %d"), {AIndex + 1}), RaisonInconnue);
        return page;
    }

    static QSizeF Taille(const Poppler::Page& APage) {
        const QSizeF taille = APage.pageSizeF();
        return QSizeF(static_cast<float>(taille.width()), static_cast<float>(taille.height()));
    }

    // The page as an opaque picture exactly ALargeur pixels wide.
    QImage Rendre(int AIndex, quint32 ALargeur) const {
        const QString etape = Format(QStringLiteral("Rendre la page %d"), {AIndex + 1});
        const std::unique_ptr<Poppler::Page> page = Page(AIndex);
        const QSizeF taille = Taille(*page);
        if (!(taille.width() > 0) || !(taille.height() > 0)) Echec(etape, QStringLiteral("la page n'a pas de surface"));
        const quint32 largeur = std::max<quint32>(1, ALargeur);
        const double hauteurExacte = largeur * taille.height() / taille.width();
        const double hauteurArrondie = std::max(1.0, std::nearbyint(hauteurExacte));
        if (largeur > quint32(CoteMaxRendu) || hauteurArrondie > CoteMaxRendu)
            Echec(etape, Format(QStringLiteral("la page ferait %.0f × %.0f pixels, plus de %d sur un côté"),
                                {double(largeur), hauteurArrondie, CoteMaxRendu}));
        const int l = static_cast<int>(largeur);
        const int h = static_cast<int>(hauteurArrondie);
        const double resX = l * 72.0 / taille.width();
        const double resY = h * 72.0 / taille.height();
        const qint64 echeance = Echeance();
        QImage image = page->renderToImage(resX, resY, 0, 0, l, h, Poppler::Page::Rotate0, nullptr, nullptr,
                                           &EcheancePassee, QVariant(echeance));
        if (image.isNull() && Maintenant() > echeance) DelaiDepasse(etape);
        if (image.isNull()) Echec(etape, RaisonInconnue);
        image = SurFondBlanc(image);
        if (image.width() != l || image.height() != h)
            image = image.scaled(l, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

TkPdf::TkPdf() : F(std::make_unique<TkInterne>()) {}
TkPdf::~TkPdf() = default;

std::unique_ptr<TkPdf> TkPdf::OuvrirOctets(const QByteArray& AOctets) {
    PreparerBibliotheques();
    std::unique_ptr<TkPdf> pdf(new TkPdf());
    pdf->F->Document = Poppler::Document::loadFromData(AOctets);
    if (!pdf->F->Document || pdf->F->Document->isLocked()) Echec(QStringLiteral("Lire le PDF"), RaisonInconnue);
    pdf->F->Document->setPaperColor(Qt::white);
    pdf->F->Document->setRenderHint(Poppler::Document::Antialiasing, true);
    pdf->F->Document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return pdf;
}

int TkPdf::NombrePages() const { return F->Document->numPages(); }

QSizeF TkPdf::TaillePage(int AIndex) const { return TkInterne::Taille(*F->Page(AIndex)); }

quint32 TkPdf::LargeurPourDpi(int AIndex, int ADpi) const {
    const double largeur = std::nearbyint(TaillePage(AIndex).width() * ADpi / 72.0);
    if (!(largeur >= 1)) return 1;
    return static_cast<quint32>(std::min<double>(largeur, std::numeric_limits<quint32>::max()));
}

QByteArray TkPdf::RendrePng(int AIndex, quint32 ALargeur) const {
    return EncoderPng(F->Rendre(AIndex, ALargeur), Format(QStringLiteral("Rendre la page %d"), {AIndex + 1}));
}

// ---------------------------------------------------------------------------
// Recognition

struct TkLecteurOcr::TkInterne {
    tesseract::TessBaseAPI Moteur;
    QString Langue;

    TkPageLue Reconnaitre(QImage AImage, int AResolution);
};

int TkLecteurOcr::MoteursCrees() { return GMoteursCrees; }

void TkLecteurOcr::PoserCoteMaxMoteur(int ACote) { GCoteMaxMoteur = std::max(0, ACote); }

TkLecteurOcr::TkLecteurOcr(const QString& ALangue) : F(std::make_unique<TkInterne>()) {
    PreparerBibliotheques();
    GarderLeMoteurSurCeFil();
    const QString dossier = DossierDonneesOcr();
    QStringList codes;
    if (ALangue.trimmed().isEmpty()) {
        codes = {QStringLiteral("fra"), QStringLiteral("eng")};
    } else {
        const QString code = CodeDeLangue(ALangue);
        if (code.isEmpty())
            throw EOcr(Format(QStringLiteral("La reconnaissance de caractères ne démarre pas en %s."), {ALangue}));
        codes = {code};
    }
    for (const QString& code : codes) {
        if (QFileInfo::exists(dossier + QLatin1Char('/') + code + QStringLiteral(".traineddata"))) continue;
        if (ALangue.trimmed().isEmpty() && code == QLatin1String("fra"))
            throw EOcr(QStringLiteral("La reconnaissance de caractères n'a pas ses données de langue : installez le "
                                      "paquet tesseract-ocr-fra."));
        throw EOcr(Format(QStringLiteral("La reconnaissance de caractères n'a pas la langue %s : installez ses données "
                                         "(paquet tesseract-ocr-%s)."),
                          {ALangue.trimmed().isEmpty() ? code : ALangue, code}));
    }
    const QByteArray langues = codes.join(QLatin1Char('+')).toUtf8();
    // The engine's notes (estimated resolution, empty pages) stay off the terminal.
    F->Moteur.SetVariable("debug_file", "/dev/null");
    if (F->Moteur.Init(dossier.toUtf8().constData(), langues.constData(), tesseract::OEM_DEFAULT) != 0)
        throw EOcr(Format(QStringLiteral("La reconnaissance de caractères ne démarre pas en %s."),
                          {ALangue.trimmed().isEmpty() ? QString::fromUtf8(langues) : ALangue}));
    F->Moteur.SetVariable("debug_file", "/dev/null");
    F->Langue = QString::fromUtf8(langues);
    ++GMoteursCrees;
}

TkLecteurOcr::~TkLecteurOcr() = default;

TkPageLue TkLecteurOcr::LireImage(const QByteArray& AOctets, int AResolution) {
    if (AOctets.isEmpty()) throw EOcr(QStringLiteral("L'image est vide."));
    QBuffer tampon;
    tampon.setData(AOctets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon);
    lecteur.setAutoTransform(true);
    if (!lecteur.canRead()) Echec(EtapeLireImage, RaisonInconnue);
    const QSize taille = lecteur.size();
    if (taille.isValid() && qint64(taille.width()) * taille.height() > PixelsMaxImage)
        Echec(EtapeLireImage, Format(QStringLiteral("l'image a %d × %d pixels, plus de %d millions"),
                                     {taille.width(), taille.height(), int(PixelsMaxImage / 1000000)}));
    QImage image;
    if (!lecteur.read(&image) || image.isNull()) Echec(EtapeLireImage, RaisonInconnue);
    int resolution = AResolution;
    if (resolution <= 0 && image.dotsPerMeterX() > 0) resolution = qRound(image.dotsPerMeterX() * 0.0254);
    return F->Reconnaitre(std::move(image), resolution);
}

TkPageLue TkLecteurOcr::LireFichierImage(const QString& AFichier) {
    const QFileInfo info(AFichier);
    if (!info.exists()) throw EOcr(Format(QStringLiteral("Le fichier %s n'existe pas."), {info.absoluteFilePath()}));
    const QString etape = QStringLiteral("Ouvrir ") + info.fileName();
    bool tropGros = false;
    const auto octets = LireFichierBorne(AFichier, OctetsMaxFichierImage, &tropGros);
    if (!octets) Echec(etape, tropGros ? QStringLiteral("le fichier est trop volumineux") : RaisonInconnue);
    return LireImage(*octets);
}

TkPageLue TkLecteurOcr::LirePagePdf(TkPdf& APdf, int AIndex, int ADpi, QByteArray& APng) {
    APng.clear();
    const quint32 largeur = APdf.LargeurPourDpi(AIndex, ADpi);
    const QImage image = APdf.F->Rendre(AIndex, largeur);
    APng = EncoderPng(image, Format(QStringLiteral("Rendre la page %d"), {AIndex + 1}));
    return F->Reconnaitre(image, ADpi);
}

TkPageLue TkLecteurOcr::TkInterne::Reconnaitre(QImage AImage, int AResolution) {
    GarderLeMoteurSurCeFil();
    TkPageLue page;
    page.Largeur = AImage.width();
    page.Hauteur = AImage.height();
    page.Langue = Langue;
    QImage gris = SurFondBlanc(AImage).convertToFormat(QImage::Format_Grayscale8);
    AImage = QImage();
    const int coteMax = GCoteMaxMoteur > 0 ? int(GCoteMaxMoteur) : CoteMaxMoteur;
    const int plusGrand = std::max(gris.width(), gris.height());
    if (plusGrand > coteMax) {
        page.Echelle = double(coteMax) / plusGrand;
        const int largeur = std::max(1, int(gris.width() * page.Echelle));
        const int hauteur = std::max(1, int(gris.height() * page.Echelle));
        gris = gris.scaled(largeur, hauteur, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    struct TkNettoyage {
        tesseract::TessBaseAPI& Moteur;
        ~TkNettoyage() { Moteur.Clear(); }
    } nettoyage{Moteur};
    Moteur.SetImage(gris.constBits(), gris.width(), gris.height(), 1, static_cast<int>(gris.bytesPerLine()));
    if (AResolution > 0) Moteur.SetSourceResolution(std::max(70, qRound(AResolution * page.Echelle)));
    tesseract::ETEXT_DESC moniteur;
    moniteur.set_deadline_msecs(DelaiOcr());
    const int code = Moteur.Recognize(&moniteur);
    if (moniteur.deadline_exceeded()) DelaiDepasse(EtapeReconnaitre);
    if (code != 0) Echec(EtapeReconnaitre, RaisonInconnue);

    const std::unique_ptr<tesseract::ResultIterator> it(Moteur.GetIterator());
    if (!it || it->Empty(tesseract::RIL_BLOCK)) return page;
    tesseract::Orientation orientation;
    tesseract::WritingDirection sens;
    tesseract::TextlineOrder ordre;
    float redressement = 0;
    it->Orientation(&orientation, &sens, &ordre, &redressement);
    page.AvecAngle = true;
    page.Angle = redressement * 180.0 / M_PI;
    do {
        if (it->Empty(tesseract::RIL_WORD)) continue;
        if (page.Lignes.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            page.Lignes.emplace_back();
            page.Lignes.back().Texte = TexteUtf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        }
        TkMotLu mot;
        mot.Texte = TexteUtf8(it->GetUTF8Text(tesseract::RIL_WORD));
        if (mot.Texte.isEmpty()) continue;
        int gauche = 0, haut = 0, droite = 0, bas = 0;
        it->BoundingBox(tesseract::RIL_WORD, &gauche, &haut, &droite, &bas);
        mot.Rect = RectDivise({float(gauche), float(haut), float(droite - gauche), float(bas - haut)}, page.Echelle);
        TkLigneOcr& ligne = page.Lignes.back();
        ligne.Rect = UnirRect(ligne.Rect, mot.Rect);
        ligne.Mots.push_back(std::move(mot));
    } while (it->Next(tesseract::RIL_WORD));
    page.Lignes.erase(std::remove_if(page.Lignes.begin(), page.Lignes.end(),
                                     [](const TkLigneOcr& ALigne) { return ALigne.Mots.empty(); }),
                      page.Lignes.end());
    return page;
}

// ---------------------------------------------------------------------------
// Pages of one document on several workers

int OuvriersOcr() { return std::max(1, QThread::idealThreadCount()); }

std::vector<TkPageOcrPdf> ReconnaitrePagesPdf(const QByteArray& AOctets, const std::vector<int>& APages,
                                              const std::function<int(const QSizeF&)>& ADpi, const QString& ALangue,
                                              int AOuvriers) {
    std::vector<TkPageOcrPdf> pages(APages.size());
    if (APages.empty()) return pages;
    const size_t aucun = std::numeric_limits<size_t>::max();
    const int ouvriers = std::clamp(AOuvriers > 0 ? AOuvriers : OuvriersOcr(), 1, int(std::min<size_t>(APages.size(), 1024)));
    std::vector<std::exception_ptr> erreurs(APages.size());
    std::atomic<size_t> suivante{0};
    std::atomic<size_t> premierEchec{aucun};
    // Each worker takes the next page not yet taken; each result has its own place.
    const auto travail = [&] {
        std::unique_ptr<TkPdf> pdf;
        std::unique_ptr<TkLecteurOcr> lecteur;
        for (;;) {
            const size_t k = suivante++;
            if (k >= APages.size() || k > premierEchec) return;
            try {
                if (!pdf) pdf = TkPdf::OuvrirOctets(AOctets);
                if (!lecteur) lecteur = std::make_unique<TkLecteurOcr>(ALangue);
                TkPageOcrPdf& page = pages[k];
                page.Index = APages[k];
                page.Dpi = ADpi(pdf->TaillePage(page.Index));
                page.Lue = lecteur->LirePagePdf(*pdf, page.Index, page.Dpi, page.Png);
            } catch (...) {
                erreurs[k] = std::current_exception();
                size_t premier = premierEchec;
                while (k < premier && !premierEchec.compare_exchange_weak(premier, k)) {
                }
            }
        }
    };
    {
        std::vector<std::jthread> fils;
        fils.reserve(size_t(ouvriers - 1));
        for (int i = 1; i < ouvriers; ++i) fils.emplace_back(travail);
        travail();
    }
    if (premierEchec != aucun) std::rethrow_exception(erreurs[premierEchec]);
    return pages;
}
