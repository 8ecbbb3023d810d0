// The PDF writer's files judged by outside programs: qpdf, the poppler
// utilities, and a PDF/A-3B structure check written with pikepdf and fontTools.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include "Hote.Polices.h"
#include "JugesPdf.h"
#include "OutilsTests.h"
#include "Orv.Report.PDF.h"
#include "Orv.Report.Polices.h"

namespace {

// Sets only the font fields; callers add underline or ink to the returned copy when they need
// them.
TkStyle Style(const char* APolice, double ATaille = 10, bool AGras = false, bool AItalique = false) {
    TkStyle s;
    s.Police = QString::fromUtf8(APolice);
    s.Taille = ATaille;
    s.Gras = AGras;
    s.Italique = AItalique;
    return s;
}

// The width is fixed at 80 whatever the text, so callers choose only the position and the style.
TkPrimitive Texte(const QString& ATexte, double AX, double AY, const TkStyle& AStyle) {
    TkPrimitive p;
    p.Sorte = TkSortePrimitive::spTexte;
    p.Texte = ATexte;
    p.X = AX;
    p.Y = AY;
    p.Style = AStyle;
    p.Largeur = 80;
    return p;
}

// AOuvert goes to the primitive unchanged, and its default names no side. Fill, ink and line
// thickness are fixed so that frames differ only in geometry, rounding and open sides.
TkPrimitive Cadre(double AX, double AY, double ALargeur, double AHauteur, double AArrondi, TkBordsCadre AOuvert = {}) {
    TkPrimitive p;
    p.Sorte = TkSortePrimitive::spRectangle;
    p.X = AX;
    p.Y = AY;
    p.Largeur = ALargeur;
    p.Hauteur = AHauteur;
    p.Arrondi = AArrondi;
    p.Ouvert = AOuvert;
    p.Style.Fond = 0xEEF2F7;
    p.Style.Encre = 0x1B232E;
    p.Epaisseur = 0.4;
    return p;
}

TkPrimitive Trait(double AX, double AY, double AX2, double AY2) {
    TkPrimitive p;
    p.Sorte = TkSortePrimitive::spTrait;
    p.X = AX;
    p.Y = AY;
    p.X2 = AX2;
    p.Y2 = AY2;
    p.Style.Encre = 0x336699;
    return p;
}

// The picture is named either by a file or by a key, and callers leave the other one empty. The 40
// by 20 box keeps the 2:1 ratio of the 64 by 32 pixels made by Picture.
TkPrimitive Image(const QString& AFichier, const QString& ACle, double AY) {
    TkPrimitive p;
    p.Sorte = TkSortePrimitive::spImage;
    p.Fichier = AFichier;
    p.Cle = ACle;
    p.X = 150;
    p.Y = AY;
    p.Largeur = 40;
    p.Hauteur = 20;
    return p;
}

// With alpha, the picture has fully transparent pixels around an ellipse of opacity 160 out of
// 255, so the writer meets both full and partial transparency. Without alpha it is opaque on
// white, which suits JPEG, a format with no transparency.
QByteArray Picture(const char* AFormat, bool AAlpha) {
    QImage image(64, 32, AAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(AAlpha ? Qt::transparent : Qt::white);
    QPainter peintre(&image);
    peintre.setBrush(QColor(200, 40, 40, AAlpha ? 160 : 255));
    peintre.drawEllipse(4, 4, 56, 24);
    // The painter must release the image before it is saved.
    peintre.end();
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, AFormat);
    return octets;
}

// Used as a folder in the font search list, so it has no trailing slash.
const QString Liberation = QStringLiteral("/usr/share/fonts/truetype/liberation2");

// The fonts of these documents: Liberation, plus two fixtures (a regular-only
// family whose bold is simulated, and a family whose PostScript name holds
// "#", "{" and "é") copied alone so that the fixture "Times New Roman" stays out.
struct Polices {
    // Sets the process-wide font folders for the lifetime of the object. A test declares it first,
    // before building or writing a document, so that the fonts are found when the PDF is produced.
    Polices() {
        const QString dossier = NouveauDossier(QStringLiteral("polices"));
        for (const char* f : {"fixe.ttf", "nom-etrange.ttf", "groupes.ttf"})
            QFile::copy(Fixture(QStringLiteral("polices/") + QLatin1String(f)), dossier + QLatin1Char('/') + QLatin1String(f));
        PoserDossiersPolices({Liberation, dossier});
        OublierPolicesPourTests();
    }
    // Being a destructor, this also runs when an ASSERT leaves the test early, so the next test
    // does not inherit these folders.
    ~Polices() {
        PoserDossiersPolices({});
        OublierPolicesPourTests();
    }
};

// Both attachments are compared byte for byte after extraction, final newline included. The second
// also holds UTF-8 text outside ASCII.
const QByteArray FacturX = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:x\"/>\n";
const QByteArray PieceJointe = "Pièce jointe : relevé n° 7\n";

// Three pages: the built-in family (Liberation Sans) and Times New Roman
// (Liberation Serif), bold, italic, simulated bold, rotation, underline,
// accented and supplementary characters, the page-count token, frames,
// a PNG with alpha and a JPEG.
std::unique_ptr<TkDocumentRendu> Synthese(const QString& ADossier) {
    // Writes logo.png into ADossier as a side effect. The writer must be given the same folder,
    // because the primitives name that picture by its bare file name.
    auto d = std::make_unique<TkDocumentRendu>();
    for (int i = 0; i < 3; ++i) d->Pages.push_back(std::make_unique<TkPageRendue>(i + 1));
    EcrireOctets(ADossier + QStringLiteral("/logo.png"), Picture("PNG", true));
    // The JPEG takes the other route: its bytes are stored in the document, and the primitives
    // refer to it by the returned key.
    const QString cleJpeg = d->AjouterImage(Picture("JPEG", false));
    const TkStyle gras = Style("Arial", 14, true);
    TkStyle souligne = Style("Times New Roman", 11);
    souligne.Souligne = true;
    souligne.Encre = 0x1B232E;
    for (int i = 0; i < 3; ++i) {
        QList<TkPrimitive>& p = d->Pages[size_t(i)]->Primitives;
        // The three frames are closed, open at the top, and open at the top and bottom. The texts
        // numbered with i + 1 differ from page to page, which lets the extracted text show that
        // the first and last pages were both written.
        p << Cadre(15, 15, 180, 40, 3) << Cadre(15, 60, 180, 30, 2, TkBordCadre::bcHaut)
          << Cadre(15, 95, 180, 30, 2, TkBordCadre::bcHaut | TkBordCadre::bcBas) << Trait(15, 130, 195, 130)
          << Texte(QStringLiteral("Facture n° F-2024-00%1").arg(i + 1), 20, 20, gras)
          << Texte(QStringLiteral("Atelier Léon — œuvres à façon, 1 234,56 €"), 20, 30, Style("Arial"))
          << Texte(QStringLiteral("Conditions générales"), 20, 40, Style("Times New Roman", 10, false, true))
          << Texte(QStringLiteral("Serif gras"), 20, 65, Style("Times New Roman", 10, true))
          << Texte(QStringLiteral("AB BA"), 20, 75, Style("Fixe", 12, true))
          << Texte(QStringLiteral("AB"), 60, 75, Style("Fixe Nom", 12))
          << Texte(QStringLiteral("\U00020000\U00020001"), 80, 75, Style("Fixe Groupes", 12))
          << Texte(QStringLiteral("Souligné"), 20, 100, souligne)
          << Texte(QStringLiteral("Page %1 / ").arg(i + 1) + JetonNbPages(), 170, 285, Style("Arial", 8));
        TkPrimitive tourne = Texte(QStringLiteral("Tourné"), 10, 250, Style("Arial", 9));
        // One angle for each page: a quarter turn each way, then 30 degrees, which is not aligned
        // with the axes.
        tourne.Rotation = i == 0 ? 90 : i == 1 ? -90 : 30;
        p << tourne;
        // The first image has a file and no key, the second a key and no file.
        p << Image(QStringLiteral("logo.png"), {}, 20) << Image({}, cleJpeg, 60);
    }
    return d;
}

TkOptionsPdfA Options() {
    TkOptionsPdfA o;
    o.Titre = QStringLiteral("Facture F-2024-001 \u0007de l'Atelier <Léon>");
    o.Auteur = QStringLiteral("Atelier Léon & fils");
    o.Sujet = QStringLiteral("Facture de vente");
    o.Createur = QStringLiteral("Orv Ledra 1.1.3");
    // A fixed date keeps the metadata independent of the day the test runs.
    o.Date = TkDate::DeQDateTime(QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
    TkFichierJointPdf x;
    x.Nom = QStringLiteral("factur-x.xml");
    x.TypeMime = QStringLiteral("text/xml");
    x.Relation = QStringLiteral("alternative");
    x.Description = QStringLiteral("Facture au format électronique");
    x.Octets = FacturX;
    // Only a name and bytes are set here, so this attachment goes through the writer with the
    // default type, relation and description.
    TkFichierJointPdf a;
    a.Nom = QStringLiteral("pièce jointe é.txt");
    a.Octets = PieceJointe;
    // The accented name is deliberately first: the file must list the attachments in key order,
    // not in the order given here.
    o.Joints = {a, x};
    return o;
}

}  // namespace

TEST(ConformitePdf, PdfA3b) {
    for (const char* programme : {"qpdf", "pdffonts", "pdfdetach", "pdftotext", "pdftoppm"})
        ASSERT_TRUE(ProgrammeDisponible(QLatin1String(programme))) << programme;
    Polices polices;
    const QString dossier = NouveauDossier();
    // Must come before ProduirePdf, as it creates the picture that the writer reads from this
    // folder.
    const auto d = Synthese(dossier);
    const QString fichier = dossier + QStringLiteral("/synthese.pdf");
    EcrireOctets(fichier, ProduirePdf(d.get(), dossier, Options()));

    const TkSortieProgramme qpdf = LancerProgramme(QStringLiteral("qpdf"), {QStringLiteral("--check"), fichier});
    EXPECT_EQ(qpdf.Code, 0) << qpdf.Texte.constData() << qpdf.Erreurs.constData();
    // qpdf can report problems as warnings on either stream, so both are searched in addition to
    // the exit code.
    EXPECT_FALSE(qpdf.Texte.contains("WARNING") || qpdf.Erreurs.contains("WARNING")) << qpdf.Texte.constData() << qpdf.Erreurs.constData();

    const TkSortieProgramme fontes = LancerProgramme(QStringLiteral("pdffonts"), {fichier});
    ASSERT_EQ(fontes.Code, 0) << fontes.Erreurs.constData();
    // pdffonts prints a heading and a line of dashes before the fonts, so the first two lines are
    // dropped.
    const QList<QByteArray> lignes = fontes.Texte.split('\n').mid(2);
    int nbPolices = 0;
    for (const QByteArray& ligne : lignes) {
        // The output ends with a newline, which leaves an empty last item after the split.
        if (ligne.trimmed().isEmpty()) continue;
        ++nbPolices;
        // The name must carry a subset prefix of six capitals starting with ORV, then "+". The
        // three "yes" columns say that the font is embedded, subset, and has a ToUnicode map,
        // without which its text could not be read back reliably.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ORV[A-Z]{3}\\+\\S+\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes\\s"))
                        .match(QString::fromUtf8(ligne))
                        .hasMatch())
            << ligne.constData();
    }
    // Liberation Sans regular and bold, Liberation Serif regular, italic and bold, and the three fixtures.
    EXPECT_EQ(nbPolices, 8) << fontes.Texte.constData();

    const TkSortieProgramme liste = LancerProgramme(QStringLiteral("pdfdetach"), {QStringLiteral("-list"), fichier});
    EXPECT_EQ(liste.Code, 0);
    EXPECT_TRUE(liste.Texte.startsWith("2 embedded files")) << liste.Texte.constData();
    EXPECT_TRUE(liste.Texte.contains("factur-x.xml"));
    // pdfdetach numbers files from 1. Rank 1 is expected to be the XML although Options gives it
    // second.
    for (const auto& [rang, octets] : {std::pair{1, FacturX}, std::pair{2, PieceJointe}}) {
        const QString cible = dossier + QStringLiteral("/joint%1").arg(rang);
        // Files in key order: the ASCII name first.
        EXPECT_EQ(LancerProgramme(QStringLiteral("pdfdetach"), {QStringLiteral("-save"), QString::number(rang), QStringLiteral("-o"), cible, fichier}).Code, 0);
        EXPECT_EQ(LireOctets(cible), octets) << rang;
    }

    const TkSortieProgramme texte = LancerProgramme(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fichier, QStringLiteral("-")});
    EXPECT_EQ(texte.Code, 0);
    // The pages come as one text, so the checks below look for pieces of it and do not depend on
    // the order of extraction. "Page 2 / 3" proves that the page-count token was replaced by the
    // total.
    const QString lu = QString::fromUtf8(texte.Texte);
    for (const char* attendu : {"Facture n° F-2024-001", "Facture n° F-2024-003", "Atelier Léon — œuvres à façon, 1 234,56 €",
                                "Conditions générales", "Serif gras", "Souligné", "Page 2 / 3", "AB BA",
                                "\U00020000\U00020001", "Tourné"})
        EXPECT_TRUE(lu.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.Texte.constData();

    // The resolution of 20 dots per inch keeps this quick: the aim is that each page can be drawn
    // without a message, not how it looks.
    const TkSortieProgramme images = LancerProgramme(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), fichier, dossier + QStringLiteral("/rendu")});
    EXPECT_EQ(images.Code, 0) << images.Erreurs.constData();
    EXPECT_TRUE(images.Erreurs.isEmpty()) << images.Erreurs.constData();
    for (int page = 1; page <= 3; ++page) {
        // With fewer than ten pages, pdftoppm numbers its files with a single digit, from 1.
        const QImage rendu(dossier + QStringLiteral("/rendu-%1.png").arg(page));
        EXPECT_FALSE(rendu.isNull()) << page;
    }

    // The structure check answers with the word "ok" on success; comparing the whole answer puts
    // any other reply in the failure message.
    EXPECT_EQ(StructurePdfA3b(fichier), QByteArray("ok"));
}

TEST(ConformitePdf, Simple) {
    Polices polices;
    const QString dossier = NouveauDossier();
    const auto d = Synthese(dossier);
    // Plain mode also shows texts in the built-in fonts.
    d->Pages[0]->Primitives.append(Texte(QStringLiteral("Helvetica : é € œ (x) \\"), 20, 200, Style("Arial", 10, true, true)));
    // Built without PDF/A options, from the same document as the other test plus one text. The
    // document and its picture folder must still exist when Produire is called.
    TkEcrivainPdf ecrivain(*d, dossier);
    const QString fichier = dossier + QStringLiteral("/simple.pdf");
    EcrireOctets(fichier, ecrivain.Produire());
    const TkSortieProgramme qpdf = LancerProgramme(QStringLiteral("qpdf"), {QStringLiteral("--check"), fichier});
    EXPECT_EQ(qpdf.Code, 0) << qpdf.Texte.constData() << qpdf.Erreurs.constData();
    EXPECT_FALSE(qpdf.Texte.contains("WARNING") || qpdf.Erreurs.contains("WARNING"));
    const TkSortieProgramme images = LancerProgramme(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), fichier, dossier + QStringLiteral("/rendu")});
    EXPECT_EQ(images.Code, 0) << images.Erreurs.constData();
    EXPECT_TRUE(images.Erreurs.isEmpty()) << images.Erreurs.constData();
    const TkSortieProgramme texte = LancerProgramme(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fichier, QStringLiteral("-")});
    // Parentheses delimit strings in PDF and a backslash escapes the next character. Left
    // unescaped, the final backslash would swallow the closing parenthesis of the string, so
    // reading this text back shows that the escaping works.
    EXPECT_TRUE(QString::fromUtf8(texte.Texte).contains(QStringLiteral("Helvetica : é € œ (x) \\"))) << texte.Texte.constData();
}

// A character the font lacks is drawn as "?" and reads back as "?", wherever
// a real "?" stands before or after it.
TEST(ConformitePdf, ReplacementQuestionMarkReadsAsWhatThePageShows) {
    Polices polices;
    const QString dossier = NouveauDossier();
    // The same two lines in both orders. The replacement and the real "?" share one glyph, and a
    // ToUnicode map gives a glyph one reading; if the first use decided it, one of the two orders
    // would turn a real "?" into an ideograph.
    const QStringList textes[] = {
        {QStringLiteral("Thé vert 抹茶"), QStringLiteral("Option ? non retenue")},
        {QStringLiteral("Option ? non retenue"), QStringLiteral("Thé vert 抹茶")},
    };
    int n = 0;
    for (const QStringList& lignes : textes) {
        SCOPED_TRACE(n);
        auto d = std::make_unique<TkDocumentRendu>();
        d->Pages.push_back(std::make_unique<TkPageRendue>(1));
        // Lines are placed 10 apart, at 20 and 30, so that they are extracted as separate lines.
        for (int i = 0; i < lignes.size(); ++i) d->Pages[0]->Primitives << Texte(lignes[i], 20, 20 + 10 * i, Style("Arial"));
        const QString fichier = dossier + QStringLiteral("/remplacement%1.pdf").arg(n++);
        // No picture is used here, so the folder is left empty. The number in the file name keeps
        // the two documents apart.
        EcrireOctets(fichier, ProduirePdf(d.get(), QString(), Options()));
        EXPECT_EQ(ErreursPdfA(fichier), QString());
        const QString lu = QString::fromUtf8(
            LancerProgramme(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fichier, QStringLiteral("-")}).Texte);
        // Two missing characters give two question marks, one for each.
        EXPECT_TRUE(lu.contains(QStringLiteral("Thé vert ??"))) << lu.toStdString();
        EXPECT_TRUE(lu.contains(QStringLiteral("Option ? non retenue"))) << lu.toStdString();
        // The characters asked for must not come back through extraction, since the page does not
        // show them.
        EXPECT_FALSE(lu.contains(QStringLiteral("抹")) || lu.contains(QStringLiteral("茶"))) << lu.toStdString();
    }
}
