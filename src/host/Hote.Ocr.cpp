/*
 * Opens and renders PDF pages and recognises text in pictures, through a table of functions
 * obtained from a module loaded on demand. TkPdf holds an open document and TkLecteurOcr an
 * engine; the module reports outcomes as TkIssue values, which are turned here into EOcr or
 * EOcrArretee with a French message. A page goes from its size in points to a pixel size, through
 * the module, then to Finir, which converts the boxes back. ReconnaitrePagesPdf spreads pages over
 * threads, giving each worker its own document and engine. Delays and engine settings are
 * process-wide atomics.
 */
#include "Hote.Ocr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include "Hote.Format.h"
#include "Hote.Module.h"
#include "Hote.ModuleOcr.h"
#include "Hote.Systeme.h"

namespace {

constexpr int DelaiDefaut = 60000;
// Process-wide settings, atomic because workers read them while another thread may set them. Zero
// in GDelai or GCoteMaxMoteur means that the built-in default applies.
std::atomic<int> GDelai{0};
std::atomic<int> GCoteMaxMoteur{0};
std::atomic<int> GMoteursCrees{0};
std::atomic<int> GAttenteMoteur{0};
std::atomic<int> GPanneMoteur{0};

// What a failing library says when it gives no reason of its own in French.
const QString RaisonInconnue = QStringLiteral("le document ne se lit pas (abîmé, protégé ou d'un format inconnu)");
const QString EtapeLireImage = QStringLiteral("Lire l'image (format reconnu : PNG, JPEG, BMP, TIFF, GIF)");
const QString EtapeReconnaitre = QStringLiteral("Reconnaître le texte");

// A picture file is read whole before decoding; larger files are refused.
constexpr qint64 OctetsMaxFichierImage = 512LL * 1024 * 1024;

// The format adds the final full stop, so a reason is passed without one.
[[noreturn]] void Echec(const QString& AEtape, const QString& ARaison) {
    throw EOcr(Format(QStringLiteral("%s : %s."), {AEtape, ARaison}));
}

[[noreturn]] void Arretee() { throw EOcrArretee(QStringLiteral("La lecture a été arrêtée.")); }

[[noreturn]] void DelaiDepasse(const QString& AEtape) {
    // Rounded up to whole seconds, so that a delay of 1500 ms reads as 2 seconds and one of 200 ms
    // as 1, not 0.
    const int secondes = (DelaiOcr() + 999) / 1000;
    throw EOcr(Format(QStringLiteral("%s : la lecture n'a pas abouti en %d secondes."), {AEtape, secondes}));
}

qint64 Maintenant() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

// An absolute deadline in raw steady_clock ticks: changes to the system time do not move it, but
// it can only be compared with readings of that same clock.
qint64 Echeance() {
    return Maintenant() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::milliseconds(DelaiOcr()))
               .count();
}

// The renderer and the engine live in a module loaded at the first use: from
// beside the program, from its installed library folder, else, for a program
// that runs from the build tree that made it, from that tree (an installed
// program never loads code from where it was built).
const module_ocr::TkTable& Module() {
    // Initialised once, even when several threads arrive together. The lambda returns a failure
    // instead of raising it, because an exception here would leave the static uninitialised and
    // the load would be tried again at each call. As it stands, a failed load is remembered and
    // raises the same message every time.
    static const std::pair<const module_ocr::TkTable*, QString> charge = []() -> std::pair<const module_ocr::TkTable*, QString> {
        QString erreur;
        using TkEntree = const module_ocr::TkTable* (*)();
        const auto entree = reinterpret_cast<TkEntree>(
            ChargerModule(QStringLiteral("libledra-ocr.so"), "ledra_module_ocr", QStringLiteral(LEDRA_MODULE_OCR), erreur));
        const module_ocr::TkTable* table = entree ? entree() : nullptr;
        // The version is compared before any function of the table is called; a table with another
        // version is treated as not loaded.
        if (table && table->Version == module_ocr::kVersion) return {table, QString()};
        return {nullptr, entree ? QStringLiteral("version inattendue") : erreur};
    }();
    if (!charge.first)
        throw EOcr(Format(QStringLiteral("La lecture des PDF en image et la reconnaissance de caractères ne démarrent pas : "
                                         "leur module %s ne se charge pas (%s)."),
                          {QStringLiteral("libledra-ocr.so"), charge.second}));
    return *charge.first;
}

// Once per process: the libraries' own complaints about damaged files stay
// off the terminal (every failure reaches the user through EOcr), and the
// picture decoder may take the room of a 100-megapixel picture in 32 bits.
void PreparerBibliotheques() { Module().Preparer(TkLecteurOcr::PixelsMaxImage); }

// The data files of the recognition engine.
QString DossierDonneesOcr() {
    const QString prefixe = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefixe.isEmpty()) return prefixe;
    return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

// The engine's three-letter code of a language tag ("fr-FR" -> "fra"); empty
// when the tag is not one of letters and hyphens.
QString CodeDeLangue(const QString& ATag) {
    // The result becomes part of a file name and of the engine's language list, so the pattern
    // admits nothing but letters, digits and hyphens. Only the first part counts: "pt-BR" gives
    // "por" and "FRA" gives "fra".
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
    // A two-letter code outside the table is returned unchanged; the constructor of TkLecteurOcr
    // then refuses it unless a data file of that name exists.
    return principale;
}

}  // namespace

void TkSuiviLecture::Verifier() const {
    if (Arret) Arretee();
}

// A negative delay is stored as 0, which brings the default back.
void PoserDelaiOcr(int AMillisecondes) { GDelai = std::max(0, AMillisecondes); }

int DelaiOcr() {
    // Read once into a local, so that the value tested is the value returned even if another
    // thread changes the setting in between.
    const int delai = GDelai;
    return delai > 0 ? delai : DelaiDefaut;
}

// Takes a box from a scaled picture back to the original one: at a scale of 0.5, X = 300 becomes
// 600. AEchelle must not be zero.
TkRectLu RectDivise(const TkRectLu& ARect, double AEchelle) {
    return {static_cast<float>(ARect.X / AEchelle), static_cast<float>(ARect.Y / AEchelle),
            static_cast<float>(ARect.Largeur / AEchelle), static_cast<float>(ARect.Hauteur / AEchelle)};
}

TkRectLu UnirRect(const TkRectLu& ARect, const TkRectLu& AAutre) {
    // A first rectangle with neither width nor height counts as not begun. Without this test, a
    // union started from an empty rectangle at the origin would always stretch to (0, 0).
    if (ARect.Largeur == 0 && ARect.Hauteur == 0) return AAutre;
    const double x = std::min<double>(ARect.X, AAutre.X);
    const double y = std::min<double>(ARect.Y, AAutre.Y);
    // Right and bottom edges are compared, not widths: X 10 width 20 joined with X 25 width 10
    // ends at 35, hence a width of 25.
    const double droite = std::max<double>(double(ARect.X) + ARect.Largeur, double(AAutre.X) + AAutre.Largeur);
    const double bas = std::max<double>(double(ARect.Y) + ARect.Hauteur, double(AAutre.Y) + AAutre.Hauteur);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(droite - x), static_cast<float>(bas - y)};
}

// ---------------------------------------------------------------------------
// PDF documents

struct TkPdf::TkInterne {
    // Must be set before Document, since the destructor closes the document through this table.
    const module_ocr::TkTable* Module = nullptr;
    module_ocr::TkPdf* Document = nullptr;

    ~TkInterne() {
        // Document stays null when opening failed, and there is then nothing to close.
        if (Document) Module->FermerPdf(Document);
    }

    QSizeF Taille(int AIndex) const {
        const int nombre = Module->NombrePages(Document);
        // Indexes count from 0, while the messages number pages from 1.
        if (AIndex < 0 || AIndex >= nombre)
            throw EOcr(Format(QStringLiteral("La page %d n'existe pas (le PDF en a %d)."), {AIndex + 1, nombre}));
        QSizeF taille;
        if (!Module->TaillePage(Document, AIndex, taille)) Echec(Format(QStringLiteral("Ouvrir la page %d"), {AIndex + 1}), RaisonInconnue);
        return taille;
    }

    // How the page is rendered exactly ALargeur pixels wide.
    module_ocr::TkRendu Rendu(int AIndex, quint32 ALargeur) const {
        const QString etape = Format(QStringLiteral("Rendre la page %d"), {AIndex + 1});
        const QSizeF taille = Taille(AIndex);
        // Written as "not greater than zero" so that NaN is refused too; both sizes are divisors
        // below.
        if (!(taille.width() > 0) || !(taille.height() > 0)) Echec(etape, QStringLiteral("la page n'a pas de surface"));
        const quint32 largeur = std::max<quint32>(1, ALargeur);
        // The height follows the page's proportions: a page of 595 × 842 points at 1240 pixels
        // wide gives 1754.76, rounded to 1755.
        const double hauteurExacte = largeur * taille.height() / taille.width();
        const double hauteurArrondie = std::max(1.0, std::nearbyint(hauteurExacte));
        // The height is still a double here, so an extremely long page is refused before the
        // conversion to int could overflow.
        if (largeur > quint32(CoteMaxRendu) || hauteurArrondie > CoteMaxRendu)
            Echec(etape, Format(QStringLiteral("la page ferait %.0f × %.0f pixels, plus de %d sur un côté"),
                                {double(largeur), hauteurArrondie, CoteMaxRendu}));
        const int l = static_cast<int>(largeur);
        const int h = static_cast<int>(hauteurArrondie);
        module_ocr::TkRendu rendu;
        rendu.Largeur = l;
        rendu.Hauteur = h;
        // Each axis has its own resolution because the height was rounded: the same page gets
        // about 150.05 across and 150.07 down, which makes it fill the picture exactly.
        rendu.ResX = l * 72.0 / taille.width();
        rendu.ResY = h * 72.0 / taille.height();
        // The time starts running here, so these settings serve one rendering, started at once,
        // and must not be kept for later.
        rendu.Echeance = Echeance();
        return rendu;
    }
};

namespace {
// Raises the failure of a page's rendering.
void VerifierRendu(module_ocr::TkIssue AIssue, int AIndex) {
    // Returns only on iOk; every other outcome raises.
    if (AIssue == module_ocr::TkIssue::iOk) return;
    if (AIssue == module_ocr::TkIssue::iArret) Arretee();
    const QString etape = Format(QStringLiteral("Rendre la page %d"), {AIndex + 1});
    if (AIssue == module_ocr::TkIssue::iDelai) DelaiDepasse(etape);
    if (AIssue == module_ocr::TkIssue::iEcriture) Echec(etape, QStringLiteral("l'image de la page ne s'écrit pas"));
    Echec(etape, RaisonInconnue);
}
}  // namespace

TkPdf::TkPdf() : F(std::make_unique<TkInterne>()) {}
// Defined here, where TkInterne is complete, because unique_ptr needs the full type to delete it.
TkPdf::~TkPdf() = default;

std::unique_ptr<TkPdf> TkPdf::OuvrirOctets(const QByteArray& AOctets) {
    PreparerBibliotheques();
    std::unique_ptr<TkPdf> pdf(new TkPdf());
    pdf->F->Module = &Module();
    pdf->F->Document = pdf->F->Module->OuvrirPdf(AOctets);
    // Raising here destroys the half-built object, whose null Document is not closed.
    if (!pdf->F->Document) Echec(QStringLiteral("Lire le PDF"), RaisonInconnue);
    return pdf;
}

int TkPdf::NombrePages() const { return F->Module->NombrePages(F->Document); }

QSizeF TkPdf::TaillePage(int AIndex) const { return F->Taille(AIndex); }

quint32 TkPdf::LargeurPourDpi(int AIndex, int ADpi) const {
    // A PDF point is 1/72 inch: 595 points at 150 dpi give 1239.58, hence 1240 pixels.
    const double largeur = std::nearbyint(TaillePage(AIndex).width() * ADpi / 72.0);
    // Also catches NaN. Together with the upper bound below, it keeps the cast to quint32 within
    // range; Rendu then refuses a width beyond CoteMaxRendu.
    if (!(largeur >= 1)) return 1;
    return static_cast<quint32>(std::min<double>(largeur, std::numeric_limits<quint32>::max()));
}

QByteArray TkPdf::RendrePng(int AIndex, quint32 ALargeur) const {
    const module_ocr::TkRendu rendu = F->Rendu(AIndex, ALargeur);
    QByteArray png;
    VerifierRendu(F->Module->RendrePng(F->Document, AIndex, rendu, png), AIndex);
    return png;
}

// ---------------------------------------------------------------------------
// Recognition

struct TkLecteurOcr::TkInterne {
    const module_ocr::TkTable* Module = nullptr;
    module_ocr::TkMoteur* Moteur = nullptr;
    QString Langue;
    TkSuiviLecture* Suivi = nullptr;

    ~TkInterne() {
        if (Moteur) Module->DetruireMoteur(Moteur);
    }

    // Built anew for each recognition, so a changed setting applies from the next call. The engine
    // receives its delay as a duration in milliseconds, unlike a rendering, which receives a
    // deadline.
    module_ocr::TkReglages Reglages() const {
        return {GCoteMaxMoteur > 0 ? int(GCoteMaxMoteur) : CoteMaxMoteur, DelaiOcr(), Suivi, GAttenteMoteur,
                module_ocr::TkPanne(int(GPanneMoteur))};
    }
    // Raises a failed recognition; else puts the boxes in the picture's own pixels.
    TkPageLue Finir(module_ocr::TkIssue AIssue, TkPageLue APage) const;
};

int TkLecteurOcr::MoteursCrees() { return GMoteursCrees; }

void TkLecteurOcr::PoserCoteMaxMoteur(int ACote) { GCoteMaxMoteur = std::max(0, ACote); }

// PoserPanneMoteur stores the value as an int and Reglages casts it to the module's enum, so the
// numbers must agree on both sides.
static_assert(int(TkLecteurOcr::TkPanneMoteur::pIllisible) == int(module_ocr::TkPanne::pIllisible));
static_assert(int(TkLecteurOcr::TkPanneMoteur::pSecondeBloquee) == int(module_ocr::TkPanne::pSecondeBloquee));

// Acts on every reader of the process, not on one instance.
void TkLecteurOcr::PoserPanneMoteur(int AAttenteMs, TkPanneMoteur APanne) {
    GAttenteMoteur = std::max(0, AAttenteMs);
    GPanneMoteur = int(APanne);
}

TkLecteurOcr::TkLecteurOcr(const QString& ALangue) : F(std::make_unique<TkInterne>()) {
    PreparerBibliotheques();
    const QString dossier = DossierDonneesOcr();
    QStringList codes;
    // A blank language means French; the messages below then name the code instead of the blank
    // tag.
    if (ALangue.trimmed().isEmpty()) {
        codes = {QStringLiteral("fra")};
    } else {
        const QString code = CodeDeLangue(ALangue);
        if (code.isEmpty())
            throw EOcr(Format(QStringLiteral("La reconnaissance de caractères ne démarre pas en %s."), {ALangue}));
        codes = {code};
    }
    for (const QString& code : codes) {
        // Looked up before the engine is created, so that the user learns which package to install
        // instead of getting a general start failure.
        if (QFileInfo::exists(dossier + QLatin1Char('/') + code + QStringLiteral(".traineddata"))) continue;
        if (ALangue.trimmed().isEmpty() && code == QLatin1String("fra"))
            throw EOcr(QStringLiteral("La reconnaissance de caractères n'a pas ses données de langue : installez le "
                                      "paquet tesseract-ocr-fra."));
        throw EOcr(Format(QStringLiteral("La reconnaissance de caractères n'a pas la langue %s : installez ses données "
                                         "(paquet tesseract-ocr-%s)."),
                          {ALangue.trimmed().isEmpty() ? code : ALangue, code}));
    }
    // Tesseract takes several languages joined by "+"; a single code passes through unchanged.
    const QByteArray langues = codes.join(QLatin1Char('+')).toUtf8();
    F->Module = &Module();
    F->Moteur = F->Module->CreerMoteur(dossier.toUtf8(), langues);
    // If this raises, F is still destroyed, and its destructor skips the null engine.
    if (!F->Moteur)
        throw EOcr(Format(QStringLiteral("La reconnaissance de caractères ne démarre pas en %s."),
                          {ALangue.trimmed().isEmpty() ? QString::fromUtf8(langues) : ALangue}));
    F->Langue = QString::fromUtf8(langues);
    // Counted last, so only engines that really started are included.
    ++GMoteursCrees;
}

TkLecteurOcr::~TkLecteurOcr() = default;

// The pointer is kept but not owned: ASuivi must outlive every reading made while it is set.
void TkLecteurOcr::Suivre(TkSuiviLecture* ASuivi) { F->Suivi = ASuivi; }

TkPageLue TkLecteurOcr::LireImage(const QByteArray& AOctets, int AResolution) {
    if (AOctets.isEmpty()) throw EOcr(QStringLiteral("L'image est vide."));
    VerifierArret(F->Suivi);
    TkPageLue page;
    QSize taille;
    // Set by the module to tell how far it got: 0 means that the picture was still being decoded,
    // anything else that recognition had begun. The same issue thus leads to a different message
    // on each side.
    int etape = 0;
    const module_ocr::TkIssue issue =
        F->Module->LireImage(F->Moteur, AOctets, AResolution, PixelsMaxImage, F->Reglages(), page, taille, etape);
    if (etape == 0 && issue == module_ocr::TkIssue::iTropGrande)
        Echec(EtapeLireImage, Format(QStringLiteral("l'image a %d × %d pixels, plus de %d millions"),
                                     {taille.width(), taille.height(), int(PixelsMaxImage / 1000000)}));
    if (etape == 0 && issue != module_ocr::TkIssue::iOk) Echec(EtapeLireImage, RaisonInconnue);
    return F->Finir(issue, std::move(page));
}

TkPageLue TkLecteurOcr::LireFichierImage(const QString& AFichier) {
    const QFileInfo info(AFichier);
    if (!info.exists()) throw EOcr(Format(QStringLiteral("Le fichier %s n'existe pas."), {info.absoluteFilePath()}));
    const QString etape = QStringLiteral("Ouvrir ") + info.fileName();
    bool tropGros = false;
    const auto octets = LireFichierBorne(AFichier, OctetsMaxFichierImage, &tropGros);
    // The bounded read returns nothing for both causes; tropGros tells an oversized file from an
    // unreadable one.
    if (!octets) Echec(etape, tropGros ? QStringLiteral("le fichier est trop volumineux") : RaisonInconnue);
    return LireImage(*octets);
}

TkPageLue TkLecteurOcr::LirePagePdf(TkPdf& APdf, int AIndex, int ADpi, QByteArray& APng) {
    // Cleared before anything can raise, so the caller never takes the picture of an earlier page
    // for this one.
    APng.clear();
    VerifierArret(F->Suivi);
    // Checks the index and the pixel size, and starts the rendering deadline, before the engine is
    // involved.
    module_ocr::TkRendu rendu = APdf.F->Rendu(AIndex, APdf.LargeurPourDpi(AIndex, ADpi));
    rendu.Suivi = F->Suivi;
    TkPageLue page;
    int etape = 0;
    const module_ocr::TkIssue issue =
        F->Module->LirePagePdf(F->Moteur, APdf.F->Document, AIndex, rendu, ADpi, F->Reglages(), APng, page, etape);
    // At step 0 the page never reached recognition. VerifierRendu raises for each failure; an iOk
    // that comes with step 0 falls through to the next line and is refused as well.
    if (etape == 0) {
        VerifierRendu(issue, AIndex);
        Echec(Format(QStringLiteral("Rendre la page %d"), {AIndex + 1}), RaisonInconnue);
    }
    return F->Finir(issue, std::move(page));
}

// Last step of both kinds of reading: raises the failure or returns the page in its final form.
TkPageLue TkLecteurOcr::TkInterne::Finir(module_ocr::TkIssue AIssue, TkPageLue APage) const {
    if (AIssue == module_ocr::TkIssue::iArret) Arretee();
    if (AIssue == module_ocr::TkIssue::iDelai) DelaiDepasse(EtapeReconnaitre);
    if (AIssue != module_ocr::TkIssue::iOk) Echec(EtapeReconnaitre, RaisonInconnue);
    APage.Langue = Langue;
    // The engine gives boxes in the pixels of the picture it read.
    for (TkLigneOcr& ligne : APage.Lignes)
        for (TkMotLu& mot : ligne.Mots) {
            // Each word is converted before it joins the line's box, so the line ends up in the
            // same pixels. The line's own box must arrive empty, since it is never divided by the
            // scale.
            mot.Rect = RectDivise(mot.Rect, APage.Echelle);
            ligne.Rect = UnirRect(ligne.Rect, mot.Rect);
        }
    // Lines without words are dropped; the others keep their order.
    APage.Lignes.erase(std::remove_if(APage.Lignes.begin(), APage.Lignes.end(),
                                      [](const TkLigneOcr& ALigne) { return ALigne.Mots.empty(); }),
                       APage.Lignes.end());
    return APage;
}

// ---------------------------------------------------------------------------
// Pages of one document on several workers

int OuvriersOcr() { return std::max(1, QThread::idealThreadCount()); }

// Results come back in the order of APages, whichever worker finishes first. One failure makes the
// whole call raise, and the pages already read are lost.
std::vector<TkPageOcrPdf> ReconnaitrePagesPdf(const QByteArray& AOctets, const std::vector<int>& APages,
                                              const std::function<int(const QSizeF&)>& ADpi, const QString& ALangue,
                                              int AOuvriers, TkSuiviLecture* ASuivi) {
    std::vector<TkPageOcrPdf> pages(APages.size());
    if (APages.empty()) return pages;
    // The largest size_t stands for "no failure", so the test k > premierEchec stays false until a
    // page fails.
    const size_t aucun = std::numeric_limits<size_t>::max();
    // Never more workers than pages: 8 asked for 3 pages gives 3. Zero or less asks for the
    // machine's own count.
    const int ouvriers = std::clamp(AOuvriers > 0 ? AOuvriers : OuvriersOcr(), 1, int(std::min<size_t>(APages.size(), 1024)));
    std::vector<std::exception_ptr> erreurs(APages.size());
    std::atomic<size_t> suivante{0};
    std::atomic<size_t> premierEchec{aucun};
    // Each worker takes the next page not yet taken; each result has its own place.
    const auto travail = [&] {
        // Opened at the worker's first page, inside the try: an exception leaving a thread's
        // function would end the process. A worker that finds no page left opens nothing.
        std::unique_ptr<TkPdf> pdf;
        std::unique_ptr<TkLecteurOcr> lecteur;
        for (;;) {
            const size_t k = suivante++;
            // Only pages after the earliest failure are given up. Those before it still run, since
            // one of them may fail too, and the failure reported is then the first in the list
            // whatever the timing.
            if (k >= APages.size() || k > premierEchec) return;
            try {
                VerifierArret(ASuivi);
                if (!pdf) pdf = TkPdf::OuvrirOctets(AOctets);
                if (!lecteur) {
                    lecteur = std::make_unique<TkLecteurOcr>(ALangue);
                    lecteur->Suivre(ASuivi);
                }
                TkPageOcrPdf& page = pages[k];
                page.Index = APages[k];
                // ADpi is called from several threads at once, so it must not change shared state
                // without its own locking.
                page.Dpi = ADpi(pdf->TaillePage(page.Index));
                page.Lue = lecteur->LirePagePdf(*pdf, page.Index, page.Dpi, page.Png);
            } catch (...) {
                erreurs[k] = std::current_exception();
                size_t premier = premierEchec;
                // Keeps the smallest failing position. A failed exchange reloads premier, so the
                // loop ends once k is stored or a smaller one is found: after failures at 7 and 4,
                // one at 6 leaves 4.
                while (k < premier && !premierEchec.compare_exchange_weak(premier, k)) {
                }
            }
        }
    };
    {
        // The closing brace of this block joins the threads. Only after it are pages, erreurs and
        // premierEchec final, so the check below must stay outside.
        std::vector<std::jthread> fils;
        fils.reserve(size_t(ouvriers - 1));
        for (int i = 1; i < ouvriers; ++i) fils.emplace_back(travail);
        // The calling thread is a worker too, hence one thread fewer above; with a single worker
        // no thread is started.
        travail();
    }
    if (premierEchec != aucun) std::rethrow_exception(erreurs[premierEchec]);
    return pages;
}
