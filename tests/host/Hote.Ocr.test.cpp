// PDF page rendering and character recognition on real files: PDFs written
// by the test (one protected by qpdf), pictures drawn with Liberation Sans.
#include <gtest/gtest.h>
#include <zlib.h>

#include <signal.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "Hote.Ocr.h"
#include "OutilsTests.h"
#include "PdfsTests.h"

namespace {

std::string ErreurOcr(const std::function<void()>& AAppel) {
    try {
        AAppel();
    } catch (const EOcr& e) {
        return e.Message().toStdString();
    }
    return "(aucune erreur)";
}

QImage LirePng(const QByteArray& APng) { return QImage::fromData(APng, "PNG"); }

const QStringList Facture = {QStringLiteral("FACTURE 2025-0042"), QStringLiteral("Total TTC 1234,56"),
                             QStringLiteral("Conditions de paiement")};

QStringList Mots(const TkPageLue& APage) {
    QStringList mots;
    for (const TkLigneOcr& ligne : APage.Lignes)
        for (const TkMotLu& mot : ligne.Mots) mots << mot.Texte;
    return mots;
}

const TkMotLu* Mot(const TkPageLue& APage, const QString& ATexte) {
    for (const TkLigneOcr& ligne : APage.Lignes)
        for (const TkMotLu& mot : ligne.Mots)
            if (mot.Texte == ATexte) return &mot;
    return nullptr;
}

// A PNG chunk with its length and check value.
QByteArray Morceau(const char* AType, const QByteArray& ADonnees) {
    QByteArray morceau = QByteArray(AType, 4) + ADonnees;
    QByteArray longueur(4, '\0');
    qToBigEndian<quint32>(quint32(ADonnees.size()), longueur.data());
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(morceau.constData()), uInt(morceau.size()))),
                          crc.data());
    return longueur + morceau + crc;
}

// A JPEG whose EXIF orientation says "turn a quarter clockwise to show".
QByteArray JpegOrientation6(const QImage& AStockee) {
    const QByteArray jpeg = Encoder(AStockee, "JPG");
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                             // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12);  // Orientation, SHORT, 1, value 6
    tiff += QByteArray(4, '\0');
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    app1 += char((exif.size() + 2) >> 8);
    app1 += char((exif.size() + 2) & 0xFF);
    return jpeg.left(2) + app1 + exif + jpeg.mid(2);
}

// The processes this one started that are still there, the ended ones not yet
// reaped among them: their ids and states ('Z' once ended).
std::vector<std::pair<pid_t, char>> ProcessusEnfants() {
    const QByteArray moi = QByteArray::number(qint64(getpid()));
    std::vector<std::pair<pid_t, char>> enfants;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray ligne = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QList<QByteArray> champs = ligne.mid(ligne.lastIndexOf(')') + 2).split(' ');
        if (champs.size() > 1 && champs[1] == moi && !champs[0].isEmpty())
            enfants.emplace_back(pid_t(pid.toLongLong()), champs[0][0]);
    }
    return enfants;
}

int Enfants() { return int(ProcessusEnfants().size()); }

// The pipes this process holds open: the engine's process speaks through two. (Other descriptors come and go on
// their own: Qt's pooled threads close their event descriptors when they expire.)
int TuyauxOuverts() {
    int tuyaux = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        tuyaux += fd.symLinkTarget().contains(QLatin1String("pipe:"));
    return tuyaux;
}

class Ocr : public ::testing::Test {
protected:
    void TearDown() override {
        PoserDelaiOcr(kDelaiOcrTests);
        TkLecteurOcr::PoserCoteMaxMoteur(0);
        TkLecteurOcr::PoserPanneMoteur(0);
    }
};

}  // namespace

TEST_F(Ocr, TaillesEtLargeursDesPages) {
    const auto pdf = TkPdf::OuvrirOctets(PdfDePages({{612, 792}, {595.28, 841.89}, {0.4, 100}, {612, 792, 90}}));
    ASSERT_EQ(pdf->NombrePages(), 4);
    struct {
        int Page, Dpi;
        quint32 Largeur;
    } const cas[] = {{0, 120, 1020}, {0, 300, 2550}, {1, 120, 992}, {1, 300, 2480}, {2, 72, 1}, {3, 120, 1320}};
    for (const auto& c : cas) EXPECT_EQ(pdf->LargeurPourDpi(c.Page, c.Dpi), c.Largeur) << c.Page << " @" << c.Dpi;
    EXPECT_EQ(pdf->TaillePage(3), QSizeF(792, 612));
    EXPECT_FLOAT_EQ(pdf->TaillePage(1).width(), 595.28f);
    EXPECT_EQ(ErreurOcr([&] { pdf->TaillePage(4); }), "La page 5 n'existe pas (le PDF en a 4).");
    EXPECT_EQ(ErreurOcr([&] { pdf->RendrePng(-1, 10); }), "La page 0 n'existe pas (le PDF en a 4).");

    // Turned a quarter, the rendered page keeps the proportions of its size.
    const QImage tournee = LirePng(pdf->RendrePng(3, 1320));
    EXPECT_EQ(tournee.size(), QSize(1320, 1020));
    EXPECT_EQ(LirePng(pdf->RendrePng(2, pdf->LargeurPourDpi(2, 72))).width(), 1);
}

TEST_F(Ocr, RenduExactSurFondBlanc) {
    // A black square of 100 pt whose bottom left corner is at (100, 592) on a Letter page.
    const auto pdf = TkPdf::OuvrirOctets(PdfDePages({{612, 792, 0, "0 g 100 592 100 100 re f"}}));
    const QByteArray png = pdf->RendrePng(0, 1020);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage page = LirePng(png);
    ASSERT_EQ(page.size(), QSize(1020, 1320));
    EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(1015, 1315).alpha(), 255);
    // The square spans 166.7 to 333.3 pixels on both axes (120 dpi).
    EXPECT_EQ(page.pixelColor(250, 250), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(160, 250), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(250, 340), QColor(Qt::white));
}

TEST_F(Ocr, DocumentsRefuses) {
    const QString dossier = NouveauDossier();
    const QString clair = dossier + QStringLiteral("/clair.pdf");
    const QString protege = dossier + QStringLiteral("/protege.pdf");
    EcrireOctets(clair, PdfDePages({{612, 792}}));
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("secret"),
                                                         QStringLiteral("maitre"), QStringLiteral("256"),
                                                         QStringLiteral("--"), clair, protege}),
              0);
    const std::string illisible =
        "Lire le PDF : le document ne se lit pas (abîmé, protégé ou d'un format inconnu).";
    EXPECT_EQ(ErreurOcr([&] { TkPdf::OuvrirOctets(LireOctets(protege)); }), illisible);
    EXPECT_EQ(ErreurOcr([] { TkPdf::OuvrirOctets("%PDF-1.4\n1 0 obj <<"); }), illisible);
    EXPECT_EQ(ErreurOcr([] { TkPdf::OuvrirOctets(QByteArray()); }), illisible);

    // A page 200 inches wide is measured but never rendered past the bound.
    const auto large = TkPdf::OuvrirOctets(PdfDePages({{14400, 792}}));
    EXPECT_EQ(large->LargeurPourDpi(0, 120), 24000u);
    EXPECT_EQ(ErreurOcr([&] { large->RendrePng(0, 24000); }),
              "Rendre la page 1 : la page ferait 24000 × 1320 pixels, plus de 10000 sur un côté.");
    EXPECT_EQ(LirePng(large->RendrePng(0, 10000)).size(), QSize(10000, 550));
}

TEST_F(Ocr, ReconnaissanceDUnePage) {
    const int avant = TkLecteurOcr::MoteursCrees();
    TkLecteurOcr lecteur{QString()};
    EXPECT_EQ(TkLecteurOcr::MoteursCrees(), avant + 1);
    const TkPageLue page = lecteur.LireImage(Encoder(ImageDeTexte({1400, 500}, Facture), "PNG"));
    EXPECT_EQ(page.Largeur, 1400);
    EXPECT_EQ(page.Hauteur, 500);
    EXPECT_EQ(page.Echelle, 1);
    EXPECT_EQ(page.Langue, "fra");
    ASSERT_EQ(page.Lignes.size(), 3u) << Mots(page).join(' ').toStdString();
    EXPECT_EQ(page.Lignes[0].Texte, "FACTURE 2025-0042");
    EXPECT_EQ(page.Lignes[1].Texte, "Total TTC 1234,56");
    EXPECT_TRUE(page.AvecAngle);
    EXPECT_NEAR(page.Angle, 0, 1);
    // Boxes in pixels of the picture: the first word starts where it was drawn.
    const TkMotLu* facture = Mot(page, QStringLiteral("FACTURE"));
    ASSERT_NE(facture, nullptr);
    EXPECT_NEAR(facture->Rect.X, 103, 6);
    EXPECT_NEAR(facture->Rect.Y, 110, 12);
    EXPECT_NEAR(facture->Rect.Hauteur, 34, 8);
    for (const TkLigneOcr& ligne : page.Lignes) {
        EXPECT_EQ(ligne.Rect.X, ligne.Mots.front().Rect.X);
        const TkRectLu& dernier = ligne.Mots.back().Rect;
        EXPECT_FLOAT_EQ(ligne.Rect.X + ligne.Rect.Largeur, dernier.X + dernier.Largeur);
    }

    // A blank picture: no line, no angle.
    QImage blanche(600, 400, QImage::Format_RGB32);
    blanche.fill(Qt::white);
    const TkPageLue vide = lecteur.LireImage(Encoder(blanche, "BMP"));
    EXPECT_TRUE(vide.Lignes.empty());
    EXPECT_FALSE(vide.AvecAngle);
    EXPECT_EQ(vide.Angle, 0);
}

TEST_F(Ocr, ImagesReduitesEtTournees) {
    TkLecteurOcr lecteur{QString()};

    // Larger than the engine takes: reduced once, boxes given back in full-size pixels.
    const QImage grande = ImageDeTexte({12000, 8000}, Facture, 1200, 1200, 200);
    const TkPageLue reduite = lecteur.LireImage(Encoder(grande, "PNG"));
    EXPECT_EQ(reduite.Largeur, 12000);
    EXPECT_EQ(reduite.Hauteur, 8000);
    EXPECT_DOUBLE_EQ(reduite.Echelle, 10000.0 / 12000);
    const TkMotLu* facture = Mot(reduite, QStringLiteral("FACTURE"));
    ASSERT_NE(facture, nullptr) << Mots(reduite).join(' ').toStdString();
    EXPECT_NEAR(facture->Rect.X, 1212, 30);
    EXPECT_NEAR(facture->Rect.Y, 1240, 50);

    // Stored turned a quarter counter-clockwise, shown upright by its EXIF orientation.
    QTransform quart;
    quart.rotate(-90);
    const QImage droite = ImageDeTexte({1400, 500}, Facture);
    const TkPageLue tournee = lecteur.LireImage(JpegOrientation6(droite.transformed(quart)));
    EXPECT_EQ(tournee.Largeur, 1400);
    EXPECT_EQ(tournee.Hauteur, 500);
    ASSERT_FALSE(tournee.Lignes.empty());
    EXPECT_EQ(tournee.Lignes[0].Texte, "FACTURE 2025-0042");
    EXPECT_NEAR(tournee.Lignes[0].Rect.X, 103, 8);
}

TEST_F(Ocr, PageDePdfReconnue) {
    const QByteArray contenu = "BT /F1 24 Tf 72 700 Td (FACTURE 2025-0042) Tj 0 -40 Td (Total TTC 1234,56) Tj ET";
    const auto pdf = TkPdf::OuvrirOctets(PdfDePages({{612, 792, 0, contenu}}));
    TkLecteurOcr lecteur{QString()};
    QByteArray png;
    const TkPageLue page = lecteur.LirePagePdf(*pdf, 0, 300, png);
    EXPECT_EQ(LirePng(png).size(), QSize(2550, 3300));
    EXPECT_EQ(page.Largeur, 2550);
    ASSERT_GE(page.Lignes.size(), 2u) << Mots(page).join(' ').toStdString();
    EXPECT_EQ(page.Lignes[1].Texte, "Total TTC 1234,56");
    // 72 pt from the left at 300 dpi.
    EXPECT_NEAR(page.Lignes[0].Rect.X, 305, 12);
}

TEST_F(Ocr, LecturesSuccessivesSurDesFilsDifferents) {
    // Each reading of a document runs on a thread of its own: the third one
    // must take no longer than the first, whatever the engine's inner threads.
    PoserDelaiOcr(30000);
    const QByteArray scan = Encoder(ImageDeTexte({1400, 500}, Facture), "PNG");
    for (int i = 0; i < 3; ++i) {
        std::string erreur;
        QStringList lignes;
        std::thread fil([&] {
            try {
                TkLecteurOcr lecteur{QString()};
                for (const TkLigneOcr& ligne : lecteur.LireImage(scan).Lignes) lignes << ligne.Texte;
            } catch (const EOcr& e) {
                erreur = e.Message().toStdString();
            }
        });
        fil.join();
        EXPECT_EQ(erreur, "") << "lecture " << i + 1;
        EXPECT_EQ(lignes, Facture) << "lecture " << i + 1;
    }
}

TEST_F(Ocr, PagesReconnuesEnsemble) {
    // Two pages on two workers, asked in reverse order: the results follow the
    // order asked; the failure reported is that of the first page asked that failed.
    const QByteArray pdf = PdfDePages({{612, 792, 0, "BT /F1 40 Tf 72 700 Td (PREMIERE) Tj ET"},
                                       {612, 792, 0, "BT /F1 40 Tf 72 700 Td (SECONDE) Tj ET"}});
    const auto dpi = [](const QSizeF&) { return 100; };
    const std::vector<TkPageOcrPdf> pages = ReconnaitrePagesPdf(pdf, {1, 0}, dpi, QString(), 2);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Index, 1);
    EXPECT_EQ(Mots(pages[0].Lue), QStringList{QStringLiteral("SECONDE")});
    EXPECT_EQ(pages[1].Index, 0);
    EXPECT_EQ(Mots(pages[1].Lue), QStringList{QStringLiteral("PREMIERE")});
    EXPECT_EQ(LirePng(pages[1].Png).width(), 850);
    EXPECT_EQ(ErreurOcr([&] { ReconnaitrePagesPdf(pdf, {0, 7, 5}, dpi, QString(), 2); }), "La page 8 n'existe pas (le PDF en a 2).");
    EXPECT_TRUE(ReconnaitrePagesPdf(pdf, {}, dpi).empty());
}

TEST_F(Ocr, DelaiDeReconnaissance) {
    TkLecteurOcr lecteur{QString()};
    PoserDelaiOcr(1);
    QStringList lignes;
    for (int i = 0; i < 30; ++i) lignes << QStringLiteral("Ligne %1 de la facture 2025-0042 montant 12,50").arg(i);
    const std::string message =
        ErreurOcr([&] { lecteur.LireImage(Encoder(ImageDeTexte({2000, 3000}, lignes, 50, 50, 40), "PNG")); });
    EXPECT_EQ(message, "Reconnaître le texte : la lecture n'a pas abouti en 1 secondes.");
}

TEST_F(Ocr, MoteurQuiNeRendPasLaMain) {
    using namespace std::chrono_literals;
    const QByteArray facture = Encoder(ImageDeTexte({1400, 500}, Facture), "PNG");
    const std::string echec =
        "Reconnaître le texte : le document ne se lit pas (abîmé, protégé ou d'un format inconnu).";
    const auto avant = ProcessusEnfants();
    const int enfants = int(avant.size());
    const int tuyaux = TuyauxOuverts();
    {
        TkLecteurOcr lecteur{QString()};
        EXPECT_EQ(Enfants(), enfants + 1);

        // An engine that never returns is given up a few seconds past its deadline, its process killed.
        PoserDelaiOcr(1000);
        TkLecteurOcr::PoserPanneMoteur(600000);
        const auto debut = std::chrono::steady_clock::now();
        EXPECT_EQ(ErreurOcr([&] { lecteur.LireImage(facture); }),
                  "Reconnaître le texte : la lecture n'a pas abouti en 1 secondes.");
        const auto duree = std::chrono::steady_clock::now() - debut;
        EXPECT_GE(duree, 1s);
        EXPECT_LT(duree, 20s);
        EXPECT_EQ(Enfants(), enfants);

        // An engine that crashes or answers what is no page: the usual failure, not the program's end, and
        // no wait for an answer that will not come.
        PoserDelaiOcr(kDelaiOcrTests);
        for (const auto panne : {TkLecteurOcr::TkPanneMoteur::pFin, TkLecteurOcr::TkPanneMoteur::pTailleDemesuree,
                                 TkLecteurOcr::TkPanneMoteur::pIllisible}) {
            TkLecteurOcr::PoserPanneMoteur(0, panne);
            EXPECT_EQ(ErreurOcr([&] { lecteur.LireImage(facture); }), echec) << int(panne);
            EXPECT_EQ(Enfants(), enfants) << int(panne);
        }

        // The same reader reads the next picture in a new process.
        TkLecteurOcr::PoserPanneMoteur(0);
        EXPECT_EQ(Mots(lecteur.LireImage(facture)).join(' ').toStdString(), Facture.join(' ').toStdString());
        EXPECT_EQ(Enfants(), enfants + 1);

        // A process that ended while it waited for a page (killed from outside) is replaced unseen.
        pid_t moteur = 0;
        for (const auto& enfant : ProcessusEnfants())
            if (std::none_of(avant.begin(), avant.end(), [&](const auto& AAvant) { return AAvant.first == enfant.first; }))
                moteur = enfant.first;
        ASSERT_GT(moteur, 0);
        kill(moteur, SIGKILL);
        const auto fini = [&] {
            const auto maintenant = ProcessusEnfants();
            return std::any_of(maintenant.begin(), maintenant.end(),
                               [&](const auto& AEnfant) { return AEnfant.first == moteur && AEnfant.second == 'Z'; });
        };
        for (int i = 0; i < 6000 && !fini(); ++i) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(lecteur.LireImage(facture).Lignes.size(), 3u);
        EXPECT_EQ(Enfants(), enfants + 1);
    }
    EXPECT_EQ(Enfants(), enfants);
    EXPECT_EQ(TuyauxOuverts(), tuyaux);
}

// A page's second reading (the scattered words the first left) that overruns its time loses nothing of the first:
// the words the first read stand, the engine's process is killed, and the next page reads in a new one.
TEST_F(Ocr, SecondeLectureQuiNeRendPasLaMain) {
    using namespace std::chrono_literals;
    // A block of ink the page's layout reads as no word leaves the second reading something to look at.
    QImage image = ImageDeTexte({1400, 700}, Facture);
    {
        QPainter peintre(&image);
        peintre.fillRect(QRect(1250, 600, 40, 40), Qt::black);
    }
    const QByteArray facture = Encoder(image, "PNG");
    const int enfants = Enfants();
    TkLecteurOcr lecteur{QString()};
    // The deadline leaves the first reading time enough on a machine whose every core is busy.
    PoserDelaiOcr(15000);
    TkLecteurOcr::PoserPanneMoteur(600000, TkLecteurOcr::TkPanneMoteur::pSecondeBloquee);
    const auto debut = std::chrono::steady_clock::now();
    const TkPageLue page = lecteur.LireImage(facture);
    const auto duree = std::chrono::steady_clock::now() - debut;
    // It waited for the second reading until its deadline, no longer.
    EXPECT_GE(duree, 15s);
    EXPECT_LT(duree, 45s);
    EXPECT_EQ(Mots(page).join(' ').toStdString(), Facture.join(' ').toStdString());
    EXPECT_EQ(Enfants(), enfants);
    PoserDelaiOcr(kDelaiOcrTests);
    TkLecteurOcr::PoserPanneMoteur(0);
    EXPECT_EQ(Mots(lecteur.LireImage(facture)).join(' ').toStdString(), Facture.join(' ').toStdString());
    EXPECT_EQ(Enfants(), enfants + 1);
}

TEST_F(Ocr, ArretPendantLaReconnaissance) {
    using namespace std::chrono_literals;
    const QByteArray facture = Encoder(ImageDeTexte({1400, 500}, Facture), "PNG");
    const int enfants = Enfants();
    TkLecteurOcr lecteur{QString()};
    TkSuiviLecture suivi;
    lecteur.Suivre(&suivi);
    TkLecteurOcr::PoserPanneMoteur(600000);
    std::chrono::steady_clock::time_point demande;
    std::thread utilisateur([&] {
        // The stop is asked once the page is being recognised.
        for (int i = 0; i < 6000 && suivi.Etape != TkSuiviLecture::seReconnaissance; ++i) std::this_thread::sleep_for(10ms);
        demande = std::chrono::steady_clock::now();
        suivi.Arret = true;
    });
    bool arretee = false;
    try {
        lecteur.LireImage(facture);
    } catch (const EOcrArretee&) {
        arretee = true;
    }
    const auto fin = std::chrono::steady_clock::now();
    utilisateur.join();
    EXPECT_TRUE(arretee);
    // Seen within seconds on a busy machine, where the engine would have held the page for minutes.
    EXPECT_LT(fin - demande, 5s);
    EXPECT_EQ(Enfants(), enfants);

    suivi.Arret = false;
    TkLecteurOcr::PoserPanneMoteur(0);
    EXPECT_EQ(lecteur.LireImage(facture).Lignes.size(), 3u);
}

TEST_F(Ocr, ImagesRefusees) {
    TkLecteurOcr lecteur{QString()};
    const std::string illisible = "Lire l'image (format reconnu : PNG, JPEG, BMP, TIFF, GIF) : le document ne se lit "
                                  "pas (abîmé, protégé ou d'un format inconnu).";
    QByteArray abimee = Encoder(ImageDeTexte({300, 200}, {QStringLiteral("x")}), "PNG");
    abimee.truncate(60);
    // A picture whose header announces 400 megapixels in a few bytes.
    QByteArray entete(13, '\0');
    qToBigEndian<quint32>(20000, entete.data());
    qToBigEndian<quint32>(20000, entete.data() + 4);
    entete[8] = 8;  // bits per sample, grey
    const QByteArray rangee = qCompress(QByteArray(20001, '\0')).mid(4);  // one row, zlib stream
    const QByteArray bombe = QByteArray("\x89PNG\r\n\x1a\n", 8) + Morceau("IHDR", entete) + Morceau("IDAT", rangee) +
                             Morceau("IEND", QByteArray());
    struct {
        QByteArray Octets;
        std::string Message;
    } const cas[] = {
        {QByteArray(), "L'image est vide."},
        {"ceci n'est pas une image", illisible},
        {abimee, illisible},
        {bombe, "Lire l'image (format reconnu : PNG, JPEG, BMP, TIFF, GIF) : l'image a 20000 × 20000 pixels, plus "
                "de 100 millions."},
    };
    for (const auto& c : cas) EXPECT_EQ(ErreurOcr([&] { lecteur.LireImage(c.Octets); }), c.Message);

    const QString absent = DossierTemporaire() + QStringLiteral("/absente.png");
    EXPECT_EQ(ErreurOcr([&] { lecteur.LireFichierImage(absent); }),
              "Le fichier " + absent.toStdString() + " n'existe pas.");
    const QString tiff = NouveauDossier() + QStringLiteral("/facture.tif");
    ASSERT_TRUE(ImageDeTexte({1400, 500}, Facture).save(tiff, "TIFF"));
    EXPECT_EQ(lecteur.LireFichierImage(tiff).Lignes.size(), 3u);
}

TEST_F(Ocr, DonneesDeLangue) {
    struct {
        QString Langue;
        std::string Message;
    } const cas[] = {
        {QString(), "La reconnaissance de caractères n'a pas ses données de langue : installez le paquet "
                    "tesseract-ocr-fra."},
        {QStringLiteral("de-DE"), "La reconnaissance de caractères n'a pas la langue de-DE : installez ses données "
                                  "(paquet tesseract-ocr-deu)."},
        {QStringLiteral("../../etc"), "La reconnaissance de caractères ne démarre pas en ../../etc."},
    };
    const QByteArray avant = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", NouveauDossier().toUtf8());
    for (const auto& c : cas)
        EXPECT_EQ(ErreurOcr([&] { TkLecteurOcr lecteur(c.Langue); }), c.Message) << c.Langue.toStdString();
    if (avant.isEmpty())
        qunsetenv("TESSDATA_PREFIX");
    else
        qputenv("TESSDATA_PREFIX", avant);
    EXPECT_EQ(TkLecteurOcr(QStringLiteral("en-GB")).LireImage(Encoder(ImageDeTexte({1400, 500}, Facture), "PNG"))
                  .Lignes.size(),
              3u);
}

TEST(Rectangles, UnionEtDivision) {
    struct {
        TkRectLu A, B, Union;
    } const cas[] = {
        {{0, 0, 0, 0}, {10, 20, 30, 40}, {10, 20, 30, 40}},   // a first box of zero size is replaced
        {{50, 20, 10, 10}, {10, 25, 20, 10}, {10, 20, 50, 15}},  // words in any order
        {{10, 10, 0, 5}, {20, 20, 5, 5}, {10, 10, 15, 15}},   // zero width only: still a box
    };
    for (const auto& c : cas) {
        const TkRectLu u = UnirRect(c.A, c.B);
        EXPECT_EQ((std::array{u.X, u.Y, u.Largeur, u.Hauteur}),
                  (std::array{c.Union.X, c.Union.Y, c.Union.Largeur, c.Union.Hauteur}));
    }
    const TkRectLu d = RectDivise({100, 50, 25, 10}, 10000.0 / 12000);
    EXPECT_EQ((std::array{d.X, d.Y, d.Largeur, d.Hauteur}), (std::array{120.0f, 60.0f, 30.0f, 12.0f}));
}
