// The PDF writer's files judged by outside programs: qpdf, the poppler
// utilities, and a PDF/A-3B structure check written with pikepdf and fontTools.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include "Hote.Polices.h"
#include "OutilsTests.h"
#include "Orv.Report.PDF.h"
#include "Orv.Report.Polices.h"

namespace {

struct TkSortie {
    int Code = -1;
    QByteArray Texte;   // standard output
    QByteArray Erreurs; // standard error
};

TkSortie Lancer(const QString& AProgramme, const QStringList& AArguments) {
    QProcess p;
    p.start(AProgramme, AArguments);
    TkSortie s;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        s.Erreurs = "délai dépassé";
        return s;
    }
    s.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.Texte = p.readAllStandardOutput();
    s.Erreurs = p.readAllStandardError();
    return s;
}

TkStyle Style(const char* APolice, double ATaille = 10, bool AGras = false, bool AItalique = false) {
    TkStyle s;
    s.Police = QString::fromUtf8(APolice);
    s.Taille = ATaille;
    s.Gras = AGras;
    s.Italique = AItalique;
    return s;
}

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

QByteArray Picture(const char* AFormat, bool AAlpha) {
    QImage image(64, 32, AAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(AAlpha ? Qt::transparent : Qt::white);
    QPainter peintre(&image);
    peintre.setBrush(QColor(200, 40, 40, AAlpha ? 160 : 255));
    peintre.drawEllipse(4, 4, 56, 24);
    peintre.end();
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, AFormat);
    return octets;
}

const QString Liberation = QStringLiteral("/usr/share/fonts/truetype/liberation2");

// The fonts of these documents: Liberation, plus two fixtures (a regular-only
// family whose bold is simulated, and a family whose PostScript name holds
// "#", "{" and "é") copied alone so that the fixture "Times New Roman" stays out.
struct Polices {
    Polices() {
        const QString dossier = NouveauDossier(QStringLiteral("polices"));
        for (const char* f : {"fixe.ttf", "nom-etrange.ttf", "groupes.ttf"})
            QFile::copy(Fixture(QStringLiteral("polices/") + QLatin1String(f)), dossier + QLatin1Char('/') + QLatin1String(f));
        PoserDossiersPolices({Liberation, dossier});
        OublierPolicesPourTests();
    }
    ~Polices() {
        PoserDossiersPolices({});
        OublierPolicesPourTests();
    }
};

const QByteArray FacturX = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:x\"/>\n";
const QByteArray PieceJointe = "Pièce jointe : relevé n° 7\n";

// Three pages: the built-in family (Liberation Sans) and Times New Roman
// (Liberation Serif), bold, italic, simulated bold, rotation, underline,
// accented and supplementary characters, the page-count token, frames,
// a PNG with alpha and a JPEG.
std::unique_ptr<TkDocumentRendu> Synthese(const QString& ADossier) {
    auto d = std::make_unique<TkDocumentRendu>();
    for (int i = 0; i < 3; ++i) d->Pages.push_back(std::make_unique<TkPageRendue>(i + 1));
    EcrireOctets(ADossier + QStringLiteral("/logo.png"), Picture("PNG", true));
    const QString cleJpeg = d->AjouterImage(Picture("JPEG", false));
    const TkStyle gras = Style("Arial", 14, true);
    TkStyle souligne = Style("Times New Roman", 11);
    souligne.Souligne = true;
    souligne.Encre = 0x1B232E;
    for (int i = 0; i < 3; ++i) {
        QList<TkPrimitive>& p = d->Pages[size_t(i)]->Primitives;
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
        tourne.Rotation = i == 0 ? 90 : i == 1 ? -90 : 30;
        p << tourne;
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
    o.Date = TkDate::DeQDateTime(QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
    TkFichierJointPdf x;
    x.Nom = QStringLiteral("factur-x.xml");
    x.TypeMime = QStringLiteral("text/xml");
    x.Relation = QStringLiteral("alternative");
    x.Description = QStringLiteral("Facture au format électronique");
    x.Octets = FacturX;
    TkFichierJointPdf a;
    a.Nom = QStringLiteral("pièce jointe é.txt");
    a.Octets = PieceJointe;
    o.Joints = {a, x};
    return o;
}

// The PDF/A-3B structure of a file; prints "ok" or the faults found.
const char* const ScriptStructure = R"PY(
import io, re, sys, datetime
import pikepdf
from fontTools.ttLib import TTFont

chemin = sys.argv[1]
brut = open(chemin, 'rb').read()
fautes = []
def verifier(condition, message):
    if not condition:
        fautes.append(message)

verifier(brut.startswith(b'%PDF-1.7\n%\xe2\xe3\xcf\xd3\n'), 'en-tête')
pdf = pikepdf.open(chemin)
racine = pdf.Root
verifier('/ID' in pdf.trailer and len(pdf.trailer.ID) == 2 and bytes(pdf.trailer.ID[0]) == bytes(pdf.trailer.ID[1]), 'identifiant')
verifier('/Encrypt' not in pdf.trailer, 'chiffrement')

meta = pdf.open_metadata()
verifier(meta.get('pdfaid:part') == '3', 'pdfaid:part')
verifier(meta.get('pdfaid:conformance') == 'B', 'pdfaid:conformance')
info = pdf.docinfo
def texte(cle):
    return str(info[cle]) if cle in info else None
verifier(texte('/Title') == meta.get('dc:title'), 'titre %r / %r' % (texte('/Title'), meta.get('dc:title')))
verifier([texte('/Author')] == list(meta.get('dc:creator') or []), 'auteur')
verifier(texte('/Subject') == meta.get('dc:description'), 'sujet')
verifier(texte('/Creator') == meta.get('xmp:CreatorTool'), 'créateur')
verifier(texte('/Producer') == meta.get('pdf:Producer'), 'producteur')
def date_pdf(t):
    m = re.fullmatch(r"D:(\d{14})([+-])(\d\d)'(\d\d)'", t)
    d = datetime.datetime.strptime(m.group(1), '%Y%m%d%H%M%S')
    ecart = datetime.timedelta(hours=int(m.group(3)), minutes=int(m.group(4)))
    return d.replace(tzinfo=datetime.timezone(ecart if m.group(2) == '+' else -ecart))
for cle, xmp in (('/CreationDate', 'xmp:CreateDate'), ('/ModDate', 'xmp:ModifyDate')):
    verifier(date_pdf(texte(cle)) == datetime.datetime.fromisoformat(meta.get(xmp)), 'date ' + cle)

intention = racine.OutputIntents[0]
verifier(intention.S == '/GTS_PDFA1', 'intention de sortie')
profil = intention.DestOutputProfile
verifier(int(profil.N) == 3, 'profil /N')
icc = profil.read_bytes()
verifier(icc[16:20] == b'RGB ' and icc[12:16] == b'mntr' and icc[8] == 2, 'profil ICC')

polices = 0
for page in pdf.pages:
    for nom, police in page.Resources.get('/Font', {}).items():
        polices += 1
        verifier(police.Subtype == '/Type0', nom + ' Type0')
        cid = police.DescendantFonts[0]
        verifier(cid.Subtype == '/CIDFontType2', nom + ' CIDFontType2')
        verifier('/CIDToGIDMap' in cid, nom + ' CIDToGIDMap')
        programme = cid.FontDescriptor.FontFile2.read_bytes()
        tt = TTFont(io.BytesIO(programme))
        ordre = tt.getGlyphOrder()
        upm = tt['head'].unitsPerEm
        w = list(cid.W)
        i = 0
        while i < len(w):
            debut = int(w[i])
            for k, largeur in enumerate(w[i + 1]):
                attendu = tt['hmtx'][ordre[debut + k]][0] * 1000 / upm
                verifier(abs(float(largeur) - attendu) <= 1, '%s /W du glyphe %d' % (nom, debut + k))
            i += 2
    for operandes, operateur in pikepdf.parse_content_stream(page):
        if str(operateur) == 'Tj':
            octets = bytes(operandes[0])
            verifier(all(octets[j:j + 2] != b'\0\0' for j in range(0, len(octets), 2)), 'CID 0 montré')
verifier(polices > 0, 'aucune police')

for objet in pdf.objects:
    if isinstance(objet, (pikepdf.Dictionary, pikepdf.Stream)):
        verifier('/SMask' not in objet, 'masque')
        verifier('/Group' not in objet, 'groupe de transparence')
        verifier(objet.get('/ColorSpace') != '/DeviceCMYK', 'CMJN')
for page in pdf.pages:
    verifier(b'DeviceCMYK' not in page.Contents.read_bytes(), 'CMJN dans le contenu')

af = list(racine.AF)
noms = list(racine.Names.EmbeddedFiles.Names)
cles = [bytes(noms[i]) for i in range(0, len(noms), 2)]
verifier(cles == sorted(cles), 'arbre des noms trié')
verifier(len(af) == len(cles), 'AF')
for descripteur in af:
    for cle in ('/F', '/UF', '/AFRelationship', '/EF'):
        verifier(cle in descripteur, 'descripteur de fichier sans ' + cle)
    fichier = descripteur.EF.F
    verifier('/Subtype' in fichier, 'fichier sans /Subtype')
    verifier('/ModDate' in fichier.Params, 'fichier sans /ModDate')
print('ok' if not fautes else '\n'.join(fautes))
)PY";

}  // namespace

TEST(ConformitePdf, PdfA3b) {
    for (const char* programme : {"qpdf", "pdffonts", "pdfdetach", "pdftotext", "pdftoppm"})
        ASSERT_TRUE(ProgrammeDisponible(QLatin1String(programme))) << programme;
    Polices polices;
    const QString dossier = NouveauDossier();
    const auto d = Synthese(dossier);
    const QString fichier = dossier + QStringLiteral("/synthese.pdf");
    EcrireOctets(fichier, ProduirePdf(d.get(), dossier, Options()));

    const TkSortie qpdf = Lancer(QStringLiteral("qpdf"), {QStringLiteral("--check"), fichier});
    EXPECT_EQ(qpdf.Code, 0) << qpdf.Texte.constData() << qpdf.Erreurs.constData();
    EXPECT_FALSE(qpdf.Texte.contains("WARNING") || qpdf.Erreurs.contains("WARNING")) << qpdf.Texte.constData() << qpdf.Erreurs.constData();

    const TkSortie fontes = Lancer(QStringLiteral("pdffonts"), {fichier});
    ASSERT_EQ(fontes.Code, 0) << fontes.Erreurs.constData();
    const QList<QByteArray> lignes = fontes.Texte.split('\n').mid(2);
    int nbPolices = 0;
    for (const QByteArray& ligne : lignes) {
        if (ligne.trimmed().isEmpty()) continue;
        ++nbPolices;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ORV[A-Z]{3}\\+\\S+\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes\\s"))
                        .match(QString::fromUtf8(ligne))
                        .hasMatch())
            << ligne.constData();
    }
    // Liberation Sans regular and bold, Liberation Serif regular, italic and bold, and the three fixtures.
    EXPECT_EQ(nbPolices, 8) << fontes.Texte.constData();

    const TkSortie liste = Lancer(QStringLiteral("pdfdetach"), {QStringLiteral("-list"), fichier});
    EXPECT_EQ(liste.Code, 0);
    EXPECT_TRUE(liste.Texte.startsWith("2 embedded files")) << liste.Texte.constData();
    EXPECT_TRUE(liste.Texte.contains("factur-x.xml"));
    for (const auto& [rang, octets] : {std::pair{1, FacturX}, std::pair{2, PieceJointe}}) {
        const QString cible = dossier + QStringLiteral("/joint%1").arg(rang);
        // Files in key order: the ASCII name first.
        EXPECT_EQ(Lancer(QStringLiteral("pdfdetach"), {QStringLiteral("-save"), QString::number(rang), QStringLiteral("-o"), cible, fichier}).Code, 0);
        EXPECT_EQ(LireOctets(cible), octets) << rang;
    }

    const TkSortie texte = Lancer(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fichier, QStringLiteral("-")});
    EXPECT_EQ(texte.Code, 0);
    const QString lu = QString::fromUtf8(texte.Texte);
    for (const char* attendu : {"Facture n° F-2024-001", "Facture n° F-2024-003", "Atelier Léon — œuvres à façon, 1 234,56 €",
                                "Conditions générales", "Serif gras", "Souligné", "Page 2 / 3", "AB BA",
                                "\U00020000\U00020001", "Tourné"})
        EXPECT_TRUE(lu.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.Texte.constData();

    const TkSortie images = Lancer(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), fichier, dossier + QStringLiteral("/rendu")});
    EXPECT_EQ(images.Code, 0) << images.Erreurs.constData();
    EXPECT_TRUE(images.Erreurs.isEmpty()) << images.Erreurs.constData();
    for (int page = 1; page <= 3; ++page) {
        const QImage rendu(dossier + QStringLiteral("/rendu-%1.png").arg(page));
        EXPECT_FALSE(rendu.isNull()) << page;
    }

    EXPECT_EQ(LancerPython(QString::fromUtf8(ScriptStructure), {fichier}).trimmed(), QByteArray("ok"));
}

TEST(ConformitePdf, Simple) {
    Polices polices;
    const QString dossier = NouveauDossier();
    const auto d = Synthese(dossier);
    // Plain mode also shows texts in the built-in fonts.
    d->Pages[0]->Primitives.append(Texte(QStringLiteral("Helvetica : é € œ (x) \\"), 20, 200, Style("Arial", 10, true, true)));
    TkEcrivainPdf ecrivain(*d, dossier);
    const QString fichier = dossier + QStringLiteral("/simple.pdf");
    EcrireOctets(fichier, ecrivain.Produire());
    const TkSortie qpdf = Lancer(QStringLiteral("qpdf"), {QStringLiteral("--check"), fichier});
    EXPECT_EQ(qpdf.Code, 0) << qpdf.Texte.constData() << qpdf.Erreurs.constData();
    EXPECT_FALSE(qpdf.Texte.contains("WARNING") || qpdf.Erreurs.contains("WARNING"));
    const TkSortie images = Lancer(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), fichier, dossier + QStringLiteral("/rendu")});
    EXPECT_EQ(images.Code, 0) << images.Erreurs.constData();
    EXPECT_TRUE(images.Erreurs.isEmpty()) << images.Erreurs.constData();
    const TkSortie texte = Lancer(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fichier, QStringLiteral("-")});
    EXPECT_TRUE(QString::fromUtf8(texte.Texte).contains(QStringLiteral("Helvetica : é € œ (x) \\"))) << texte.Texte.constData();
}
