/*
 * Puts a PDF file before outside tools and turns what they say into text or JSON that a test can
 * compare. LancerProgramme runs the command-line tools, while the two Python scripts held here as
 * strings go to LancerPython with the file's path as their argument. ErreursPdfA joins qpdf,
 * pdffonts and the structure script into one report, empty when there is nothing to say.
 * DescriptionFacturX stands apart: its script prints one JSON object, with the faults and the
 * document's texts side by side. Nothing is kept between calls except one compiled pattern.
 */
#include "JugesPdf.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include "OutilsTests.h"

// Waits for the program to end before reading anything, so the caller gets the complete output or,
// past the delay, only the fixed message in Erreurs. Code then keeps its initial -1, which makes a
// test on Code != 0 enough to catch that case too.
TkSortieProgramme LancerProgramme(const QString& AProgramme, const QStringList& AArguments) {
    QProcess p;
    // The arguments go as a list and no shell is involved, so a path with spaces or quotes needs
    // no escaping.
    p.start(AProgramme, AArguments);
    TkSortieProgramme s;
    if (!p.waitForFinished(kDelaiEnfantTests)) {
        p.kill();
        // kill() does not wait for the end. Without this second wait, p could be destroyed while
        // its process is still running, which QProcess complains about.
        p.waitForFinished();
        s.Erreurs = "délai dépassé";
        return s;
    }
    // exitCode() means something only after a normal exit. A crash is therefore turned into -1,
    // which no caller can mistake for the 0 of success.
    s.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.Texte = p.readAllStandardOutput();
    s.Erreurs = p.readAllStandardError();
    return s;
}

namespace {

// The raw string hands its backslashes to Python untouched, so \xe2 is decoded there and not by
// the C++ compiler. Faults pile up in a list, so one run reports them all. Dates are compared as
// instants with their offset: D:20270312140000+01'00' equals 2027-03-12T14:00:00+01:00. Widths are
// read as pairs, a first CID then an array, and compared with the embedded font scaled to 1000
// units: an advance of 1024 in a font of 2048 units per em must be declared as 500, give or take
// 1.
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

// The fx properties must equal the expected table exactly, so an extra one is a fault just like a
// missing one. An entry of the extension schema counts only if it has a namespaceURI, because the
// search also meets the nested entries that describe properties. Without an associated file, xml
// stays empty and its parsing error joins the faults instead of stopping the script. A text
// missing from the information dictionary comes out as JSON null, distinct from an empty one.
const char* const ScriptFacturX = R"PY(
import json, sys
import xml.etree.ElementTree as ET
import pikepdf

RDF = '{http://www.w3.org/1999/02/22-rdf-syntax-ns#}'
FX = 'urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#'
EXT = '{http://www.aiim.org/pdfa/ns/extension/}'
SCH = '{http://www.aiim.org/pdfa/ns/schema#}'
PRO = '{http://www.aiim.org/pdfa/ns/property#}'
RSM = '{urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100}'
RAM = '{urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100}'

pdf = pikepdf.open(sys.argv[1])
fautes = []
def verifier(condition, message):
    if not condition:
        fautes.append(message)

xmp = ET.fromstring(pdf.Root.Metadata.read_bytes())
fx = {}
for e in xmp.iter():
    if e.tag.startswith('{' + FX + '}'):
        fx[e.tag[len(FX) + 2:]] = e.text
attendu = {'DocumentType': 'INVOICE', 'DocumentFileName': 'factur-x.xml', 'Version': '1.0', 'ConformanceLevel': 'EN 16931'}
verifier(fx == attendu, 'propriétés fx %r' % fx)

declarees = {}
schemas = [s for s in xmp.iter(EXT + 'schemas')]
verifier(len(schemas) == 1, 'schémas d\'extension : %d' % len(schemas))
for li in (schemas[0].iter(RDF + 'li') if schemas else []):
    if li.find(SCH + 'namespaceURI') is None:
        continue
    if li.findtext(SCH + 'namespaceURI') != FX:
        continue
    verifier(li.findtext(SCH + 'prefix') == 'fx', 'préfixe du schéma')
    verifier(bool(li.findtext(SCH + 'schema')), 'nom du schéma')
    for p in li.find(SCH + 'property').iter(RDF + 'li'):
        declarees[p.findtext(PRO + 'name')] = (p.findtext(PRO + 'valueType'), p.findtext(PRO + 'category'), p.findtext(PRO + 'description'))
descriptions = {'DocumentFileName': 'name of the embedded XML invoice file', 'DocumentType': 'INVOICE',
                'Version': 'The actual version of the Factur-X XML schema',
                'ConformanceLevel': 'The conformance level of the embedded Factur-X data'}
for nom in fx:
    verifier(declarees.get(nom) == ('Text', 'external', descriptions.get(nom)), 'déclaration de %s : %r' % (nom, declarees.get(nom)))
verifier(sorted(declarees) == sorted(attendu), 'propriétés déclarées %r' % sorted(declarees))

af = list(pdf.Root.get('/AF', []))
verifier(len(af) == 1, 'fichiers associés : %d' % len(af))
noms = list(pdf.Root.Names.EmbeddedFiles.Names)
verifier([str(noms[i]) for i in range(0, len(noms), 2)] == ['factur-x.xml'], 'arbre des noms')
xml = b''
if af:
    d = af[0]
    verifier(str(d.F) == 'factur-x.xml' and str(d.UF) == 'factur-x.xml', 'nom du fichier associé')
    verifier(str(d.AFRelationship) == '/Alternative', 'relation %s' % d.AFRelationship)
    verifier(str(d.get('/Desc', '')) == 'Factur-X / EN 16931', 'description %r' % str(d.get('/Desc', '')))
    verifier(str(d.EF.F.Subtype) == '/text/xml', 'type %s' % d.EF.F.Subtype)
    verifier(len(noms) == 2 and noms[1].objgen == d.objgen, 'arbre des noms et /AF ne désignent pas le même fichier')
    xml = d.EF.F.read_bytes()
try:
    cii = ET.fromstring(xml)
    guide = cii.findtext(RSM + 'ExchangedDocumentContext/' + RAM + 'GuidelineSpecifiedDocumentContextParameter/' + RAM + 'ID')
    niveaux = {'urn:cen.eu:en16931:2017': 'EN 16931'}
    verifier(niveaux.get(guide) == fx.get('ConformanceLevel'), 'guide %r et niveau %r' % (guide, fx.get('ConformanceLevel')))
except ET.ParseError as e:
    fautes.append('XML illisible : %s' % e)

meta = pdf.open_metadata()
info = pdf.docinfo
def texte(cle):
    return str(info[cle]) if cle in info else None
print(json.dumps({'fautes': fautes, 'titre': texte('/Title'), 'titre_xmp': meta.get('dc:title'), 'sujet': texte('/Subject'),
                  'createur': texte('/Creator'), 'producteur': texte('/Producer'), 'auteur': texte('/Author')}))
)PY";

}  // namespace

// The script ends its output with a newline; trimming it is what lets ErreursPdfA compare the
// answer with a bare "ok".
QByteArray StructurePdfA3b(const QString& AFichier) { return LancerPython(QString::fromUtf8(ScriptStructure), {AFichier}).trimmed(); }

// A judge that finds something does not stop the next ones: each adds its lines, headed by its
// name, so one failed test shows everything at once.
QString ErreursPdfA(const QString& AFichier) {
    QString r;
    const TkSortieProgramme qpdf = LancerProgramme(QStringLiteral("qpdf"), {QStringLiteral("--check"), AFichier});
    // Both outputs are searched for warnings and both are quoted, so the verdict does not depend
    // on which stream qpdf writes to.
    if (qpdf.Code != 0 || qpdf.Texte.contains("WARNING") || qpdf.Erreurs.contains("WARNING"))
        r += QStringLiteral("qpdf : ") + QString::fromUtf8(qpdf.Texte + qpdf.Erreurs) + QLatin1Char('\n');
    const TkSortieProgramme fontes = LancerProgramme(QStringLiteral("pdffonts"), {AFichier});
    if (fontes.Code != 0) r += QStringLiteral("pdffonts : ") + QString::fromUtf8(fontes.Erreurs) + QLatin1Char('\n');
    // The three "yes" are pdffonts' columns for embedded, subset and Unicode map. The name must
    // carry a six-letter subset tag that begins with ORV: "ORVABC+Police  CID TrueType  Identity-H
    // yes yes yes  12 0" matches, while the same line without the tag, or with one "no", is
    // reported as it stands.
    static const QRegularExpression incorporee(QStringLiteral("^ORV[A-Z]{3}\\+\\S+\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes\\s"));
    // The first two lines are the column titles and their dashes. The empty piece that split()
    // leaves after the last newline is skipped. A file without fonts adds nothing here; the
    // structure script is the one that reports it, with "aucune police".
    for (const QByteArray& ligne : fontes.Texte.split('\n').mid(2))
        if (!ligne.trimmed().isEmpty() && !incorporee.match(QString::fromUtf8(ligne)).hasMatch())
            r += QStringLiteral("pdffonts : ") + QString::fromUtf8(ligne) + QLatin1Char('\n');
    const QByteArray structure = StructurePdfA3b(AFichier);
    // Whatever differs from "ok" is taken as faults and quoted whole, so unexpected output from
    // the script fails the file as well.
    if (structure != "ok") r += QStringLiteral("structure : ") + QString::fromUtf8(structure) + QLatin1Char('\n');
    return r;
}

// Output that is not a JSON object gives an empty object, without a "fautes" key. A caller has to
// look for the key itself to tell that case from an empty list of faults.
QJsonObject DescriptionFacturX(const QString& AFichier) {
    return QJsonDocument::fromJson(LancerPython(QString::fromUtf8(ScriptFacturX), {AFichier})).object();
}
