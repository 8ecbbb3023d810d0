/*
 * Checks that fallback fonts stand in for the Windows ones: each role resolves to a family that is
 * really drawn, each symbol code in the table maps to its own glyph in the fallback icon font, and
 * the six toolbox symbols leave ink on an image. The results depend on the fonts installed on the
 * machine running the tests.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "Kelto.Controles.h"
#include "Kelto.Polices.h"
#include "Kelto.Theme.h"

namespace {
int Encre(const QImage& AImage) {
    int n = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (qGray(AImage.pixel(x, y)) < 128) ++n;
    return n;
}
}  // namespace

TEST(Polices, ChaqueRoleTrouveSaPoliceDeSecours) {
    const struct {
        TkRolePolice Role;
        const char* Secours;
    } cas[] = {{TkRolePolice::rpTexte, "Open Sans"},
               {TkRolePolice::rpGlyphes, "Material Icons"},
               {TkRolePolice::rpInitiale, "Dancing Script"},
               {TkRolePolice::rpNom, "URW Gothic"}};
    for (const auto& c : cas) {
        ASSERT_TRUE(PoliceDuRoleTrouvee(c.Role))
            << "La police " << c.Secours << " manque : installez le paquet " << qPrintable(PaquetDuRole(c.Role)) << ".";
        const QString famille = PoliceDuRole(c.Role);
        EXPECT_EQ(famille, QString::fromUtf8(c.Secours));
        // The family really drawn is the one asked for, not a substitute.
        EXPECT_EQ(QFontInfo(QFont(famille)).family().section(QLatin1String(" ["), 0, 0), famille);
    }
    EXPECT_EQ(PoliceGlyphes(), QStringLiteral("Material Icons"));
    // Names are matched without regard to case, and a family that has no substitute, such as
    // Liberation Sans, comes back unchanged.
    EXPECT_EQ(FamilleReelle(QStringLiteral("Segoe UI")), QStringLiteral("Open Sans"));
    EXPECT_EQ(FamilleReelle(QStringLiteral("segoe mdl2 assets")), QStringLiteral("Material Icons"));
    EXPECT_EQ(FamilleReelle(QStringLiteral("Century Gothic")), QStringLiteral("URW Gothic"));
    EXPECT_EQ(FamilleReelle(QStringLiteral("Liberation Sans")), QStringLiteral("Liberation Sans"));
    // The first name wins if it is installed, in the caller's own spelling; otherwise the second
    // comes back as it stands, with no substitution.
    EXPECT_EQ(PoliceInstallee(QStringLiteral("Segoe Fluent Icons"), QStringLiteral("Segoe MDL2 Assets")),
              QStringLiteral("Segoe MDL2 Assets"));
    EXPECT_EQ(PoliceInstallee(QStringLiteral("open sans"), QStringLiteral("X")), QStringLiteral("open sans"));
}

TEST(Polices, LesGlyphesDeSecoursExistentEtSontDistincts) {
    ASSERT_TRUE(GlyphesDeSecours());
    const QFontMetrics mesures(PoliceEnPixels(PoliceGlyphes(), 24, 0));
    QSet<char16_t> vus;
    for (const TkGlyphe& g : TableDesGlyphes()) {
        EXPECT_TRUE(mesures.inFontUcs4(g.Secours)) << std::hex << int(g.Code) << " -> " << int(g.Secours);
        // Two codes sharing one fallback glyph would look the same on screen, so a repeat fails.
        EXPECT_FALSE(vus.contains(g.Secours)) << std::hex << int(g.Secours) << " deux fois";
        vus.insert(g.Secours);
        EXPECT_EQ(TexteDesGlyphes(QString(QChar(g.Code))), QString(QChar(g.Secours)));
    }
    // Pins the table's size: adding or removing an entry means changing this number too.
    EXPECT_EQ(TableDesGlyphes().size(), 40);
    // Codes outside the table are left alone.
    EXPECT_EQ(TexteDesGlyphes(QStringLiteral("a\uE001")), QStringLiteral("a\uE001"));
}

TEST(Polices, LesSixGlyphesDeLaBoiteAOutilsSontDessines) {
    const struct {
        char16_t Code;
        char16_t Secours;
    } cas[] = {{0xE73E, 0xE5CA}, {0xE70D, 0xE5CF}, {0xE7BA, 0xE002}, {0xE9CE, 0xE887}, {0xE946, 0xE88E}, {0xEA39, 0xE000}};
    for (const auto& c : cas) {
        EXPECT_EQ(TexteDesGlyphes(QString(QChar(c.Code))), QString(QChar(c.Secours)));
        QImage image(40, 40, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and Encre counts the dark ones, so the white fill
        // has to come first.
        image.fill(Qt::white);
        {
            // The inner block destroys the painter, which ends the drawing before the image is
            // read.
            QPainter g(&image);
            DessinerGlyphe(g, c.Code, 28, QColor(Qt::black), QRectF(0, 0, 40, 40), 1, 1);
        }
        // Ink only shows that something was drawn; the text comparison above settles which glyph
        // it is.
        EXPECT_GT(Encre(image), 20) << std::hex << int(c.Code);
    }
}
