// The program's icon at the sizes it is shown, and the install step that
// hands it, with the menu entry, to the desktop.
#include "Orv.Icone.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "OutilsTests.h"

namespace {

// The share of the picture's pixels that are mostly the wordmark's red.
double PartRouge(const QImage& AImage) {
    int rouges = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x) {
            const QColor p = AImage.pixelColor(x, y);
            rouges += p.alpha() > 200 && p.red() > 200 && p.green() < 150 && p.blue() < 150;
        }
    return double(rouges) / (AImage.width() * AImage.height());
}

}  // namespace

TEST(Icone, ChaqueTailleMontreLeORougeSurSaTuile) {
    for (const int cote : {16, 48, 256}) {
        SCOPED_TRACE(cote);
        const QImage image = ImageIcone(cote);
        ASSERT_EQ(image.size(), QSize(cote, cote));
        EXPECT_GT(PartRouge(image), 0.08);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);  // the tile's rounded corner
        EXPECT_GT(image.pixelColor(cote / 2, cote / 2).lightness(), 230);  // the loop's light inside
    }
}

TEST(Icone, LApplicationEtSesFenetresLaPortent) {
    QApplication::setWindowIcon(QIcon());
    PoserIconeProgramme();
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(256, 256)));
    QDialog dialogue;
    EXPECT_EQ(dialogue.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

// "cmake --install" into a fresh prefix puts the menu entry and the icons in
// the folders where desktops look for them.
TEST(Icone, LInstallationPoseLEntreeDuMenuEtLesIcones) {
    const QString prefixe = NouveauDossier(QStringLiteral("prefixe"));
    QProcess cmake;
    cmake.start(QStringLiteral(LEDRA_CMAKE), {QStringLiteral("--install"), QStringLiteral(LEDRA_CONSTRUCTION), QStringLiteral("--prefix"),
                                              prefixe, QStringLiteral("--component"), QStringLiteral("bureau")});
    ASSERT_TRUE(cmake.waitForFinished(kDelaiEnfantTests));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();

    QFile entree(prefixe + QStringLiteral("/share/applications/orv-ledra.desktop"));
    ASSERT_TRUE(entree.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(entree.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lignes.value(0), QStringLiteral("[Desktop Entry]"));
    for (const char* ligne : {"Type=Application", "Name=Orv Ledra", "Exec=orv-ledra %f", "Icon=orv-ledra"})
        EXPECT_TRUE(lignes.contains(QLatin1String(ligne))) << ligne;

    const QString icones = prefixe + QStringLiteral("/share/icons/hicolor/");
    EXPECT_TRUE(QFile::exists(icones + QStringLiteral("scalable/apps/orv-ledra.svg")));
    for (const int cote : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(cote);
        const QImage image(icones + QStringLiteral("%1x%1/apps/orv-ledra.png").arg(cote));
        ASSERT_EQ(image.size(), QSize(cote, cote));
        EXPECT_GT(PartRouge(image), 0.08);
    }
}
