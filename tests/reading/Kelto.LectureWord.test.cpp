/*
 * Writes small Word packages to disk from XML fragments, reads them back through LireWord or
 * LireDocument, and compares the resulting sheet with one expected string of placed cells and one
 * of merged ranges. The first tests pin how paragraphs, tabs, tables, text boxes, headers and
 * footers become rows and columns, and the refusals pin the French messages a user sees.
 * Conversion tests set the program and time limit through static calls on TkConversionOffice
 * before reading, so that order matters. The last tests pass the sheet on to the invoice guessers,
 * where a change of row or column in the reader shows up as a wrong number, date or client.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>

#include "ConversionTests.h"
#include "Hote.Conversion.h"
#include "Kelto.Deviner.h"
#include "Kelto.Import.h"
#include "Kelto.LectureWord.h"
#include "OutilsTests.h"
#include "ZipTests.h"

namespace {
// ACorps is the raw XML of the body and AAutres adds further package members, such as relations or
// headers. The extension in ANom matters, because the readers choose their path by it.
QString Document(const QByteArray& ACorps, const QList<TkMembreZip>& AAutres = {}, const QString& ANom = QStringLiteral("facture.docx")) {
    const QString chemin = NouveauDossier() + u'/' + ANom;
    EcrireDocumentWord(chemin, ACorps, AAutres);
    return chemin;
}

// Every placed cell as "A1=texte", a number followed by "#value", a date by "@date".
QString Cellules(const TkFeuille& AFeuille) {
    // Cells come out row by row, so the expected strings follow reading order, and a gap in the
    // numbering shows an empty row: "A1=Un | A3=Deux" means row 2 has nothing placed.
    QStringList r;
    for (const int ligne : AFeuille.LignesPlacees())
        for (const int colonne : AFeuille.ColonnesPlacees(ligne)) {
            const TkCellule c = AFeuille.Cellule(ligne, colonne);
            QString t = RefA1(ligne, colonne) + u'=' + c.Texte;
            // The text as written and the parsed value are both kept, so "B2=120,00#120" proves
            // that the decimal comma was understood and that the original spelling survived.
            if (c.EstNombre) t += u'#' + QString::number(c.Nombre);
            if (c.EstDate) t += u'@' + c.Date.EnTexteIso();
            r.append(t);
        }
    return r.join(QStringLiteral(" | "));
}

// Ranges are listed in the order the sheet stores them, without sorting, so the expected strings
// also fix the order in which merges are recorded.
QString Fusions(const TkFeuille& AFeuille) {
    QStringList r;
    for (const TkPlage& p : AFeuille.Fusions) r.append(RefA1(p.Haut, p.Gauche) + u':' + RefA1(p.Bas, p.Droite));
    return r.join(u' ');
}

// The text is inserted without escaping, so a caller must pass valid XML content. The xml:space
// attribute keeps leading and trailing spaces, on which cases such as a paragraph of blanks
// depend.
QByteArray P(const QByteArray& ATexte) { return "<w:p><w:r><w:t xml:space=\"preserve\">" + ATexte + "</w:t></w:r></w:p>"; }
// Builds one table cell. An empty text still yields an empty paragraph, since WordprocessingML
// requires a cell to contain one, and the properties element is written before the content, as the
// format orders it.
QByteArray Tc(const QByteArray& AProprietes, const QByteArray& ATexte) {
    return "<w:tc>" + (AProprietes.isEmpty() ? QByteArray() : "<w:tcPr>" + AProprietes + "</w:tcPr>") +
           (ATexte.isEmpty() ? QByteArray("<w:p/>") : P(ATexte)) + "</w:tc>";
}
}  // namespace

TEST(LectureWord, RangeesDuCorps) {
    struct Cas {
        const char* Nom;
        QByteArray Corps;
        const char* Cellules;
        const char* Fusions;
    };
    // Word stores a text box twice: as a drawing in mc:Choice and as an older shape in
    // mc:Fallback. Both hold the same client here, so reading both branches would place "Client
    // SARL" twice. The runs on either side of the box must still join into "Avant suite".
    const QByteArray boiteTexte =
        "<w:p><w:r><w:t>Avant</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><a:graphic>"
        "<a:graphicData><wps:wsp><wps:txbx><w:txbxContent>" + P("Client SARL") +
        "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict>"
        "<v:shape><v:textbox><w:txbxContent>" + P("Client SARL") +
        "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r><w:r><w:t xml:space=\"preserve\"> suite</w:t>"
        "</w:r></w:p>" + P("Après");
    QByteArray boiteADroite = boiteTexte;
    // Only the drawing branch has a wp:anchor, so this single replacement positions the box and
    // leaves the fallback as it was. Right alignment moves the text to column B, as B2, with no
    // blank rows around it, where the unpositioned box gives A3 between two blank rows.
    boiteADroite.replace("<wp:anchor>", "<wp:anchor><wp:positionH relativeFrom=\"margin\"><wp:align>right</wp:align></wp:positionH>");
    // Some rules are easy to break. Consecutive tabs count as one: "Total HT", two tabs, then the
    // amount gives B2, not C2. Leading blank paragraphs vanish, while the three between "Un" and
    // "Deux" shrink to one blank row. A table row without amounts splits into one row per
    // paragraph, repeating its merges (C1:D1 C2:D2 C3:D3), but a row with an amount stays whole,
    // its paragraphs joined by a line feed. Columns stop at XFD, the 16384th: a span of 16383 ends
    // at XFC, the next cell's span of 9 is cut to one column and so records no merge, and later
    // cells are dropped.
    const Cas cas[] = {
        {"tabulations",
         "<w:p><w:r><w:t>Désignation</w:t><w:tab/><w:t>Qté</w:t><w:tab/><w:t>Prix</w:t></w:r></w:p>"
         "<w:p><w:r><w:t>Total HT</w:t><w:tab/><w:tab/><w:t>120,00</w:t></w:r></w:p>",
         "A1=Désignation | B1=Qté | C1=Prix | A2=Total HT | B2=120,00#120", ""},
        {"sauts de ligne", "<w:p><w:r><w:t>Ligne un</w:t><w:br/><w:br w:type=\"page\"/><w:t>Ligne deux</w:t><w:cr/><w:t>12/03/2025</w:t></w:r></w:p>",
         "A1=Ligne un | A2=Ligne deux | A3=12/03/2025@2025-03-12", ""},
        {"paragraphes vides", "<w:p/><w:p><w:r><w:t xml:space=\"preserve\">   </w:t></w:r></w:p>" + P("Un") + "<w:p/><w:p/><w:p/>" + P("Deux"),
         "A1=Un | A3=Deux", ""},
        {"texte masqué",
         "<w:p><w:r><w:rPr><w:vanish/></w:rPr><w:t>caché</w:t></w:r><w:r><w:rPr><w:vanish w:val=\"true\"/></w:rPr><w:t>caché</w:t></w:r>"
         "<w:r><w:rPr><w:vanish w:val=\"0\"/></w:rPr><w:t xml:space=\"preserve\">vu </w:t></w:r>"
         "<w:r><w:rPr><w:vanish w:val=\"false\"/></w:rPr><w:t>aussi</w:t></w:r></w:p>",
         "A1=vu aussi", ""},
        {"révisions et champs",
         "<w:p><w:del><w:r><w:delText>ancien</w:delText></w:r></w:del><w:ins><w:r><w:t xml:space=\"preserve\">nouveau </w:t></w:r></w:ins>"
         "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/>"
         "</w:r><w:r><w:t>page 7</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:noBreakHyphen/><w:t>fin</w:t></w:r></w:p>",
         "A1=nouveau page 7-fin", ""},
        {"espaces de noms",
         "<w:p><w:r><o:t>Étranger</o:t><w:t>Connu</w:t></w:r></w:p><x:p xmlns:x=\"urn:autre\"><w:r><w:t>Ignoré</w:t></w:r></x:p>"
         "<p xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><r><t>Défaut</t></r></p>",
         "A1=Connu | A2=Défaut", ""},
        {"grille du tableau",
         "<w:tbl><w:tr><w:trPr><w:gridBefore w:val=\"2\"/></w:trPr>" + Tc("", "Trois") + "</w:tr><w:tr>" + Tc("", "Un") +
             Tc("<w:gridSpan w:val=\"3\"/>", "Large") + Tc("", "Cinq") + "</w:tr></w:tbl>",
         "C1=Trois | A2=Un | B2=Large | E2=Cinq", "B2:D2"},
        {"fusion verticale",
         "<w:tbl><w:tr>" + Tc("<w:vMerge w:val=\"restart\"/>", "Haut") + Tc("", "x") + "</w:tr><w:tr>" + Tc("<w:vMerge/>", "ignoré") +
             Tc("", "y") + "</w:tr></w:tbl>",
         "A1=Haut | B1=x | B2=y", ""},
        {"rangée vide rendue avec ses fusions",
         P("Titre") + "<w:tbl><w:tr>" + Tc("<w:gridSpan w:val=\"2\"/>", "") + Tc("", "") + "</w:tr><w:tr>" + Tc("", "Après") + "</w:tr></w:tbl>",
         "A1=Titre | A2=Après", ""},
        {"cellules de plusieurs paragraphes et tableau imbriqué, une rangée par paragraphe",
         "<w:tbl><w:tr><w:tc>" + P("Réf.") + P("Client") + "</w:tc><w:tc>" + P("Lot") + "<w:tbl><w:tr>" + Tc("", "a") + Tc("", "b") +
             "</w:tr><w:tr>" + Tc("", "c") + "</w:tr></w:tbl></w:tc>" + Tc("<w:gridSpan w:val=\"2\"/>", "Large") + "</w:tr></w:tbl>" + P("Après"),
         "A1=Réf. | B1=Lot | C1=Large | A2=Client | B2=a b | B3=c | A4=Après", "C1:D1 C2:D2 C3:D3"},
        {"rangée d'un montant gardée entière",
         "<w:tbl><w:tr><w:tc>" + P("Conseil") + P("Détail") + "</w:tc>" + Tc("", "120,00") + "</w:tr></w:tbl>",
         "A1=Conseil\nDétail | B1=120,00#120", ""},
        {"zone de texte lue une fois, en bloc à part après son paragraphe", boiteTexte, "A1=Avant suite | A3=Client SARL | A5=Après", ""},
        {"zone de texte sur la moitié droite de la page, une colonne à droite du texte", boiteADroite,
         "A1=Avant suite | B2=Client SARL | A3=Après", ""},
        {"colonnes bornées",
         "<w:tbl><w:tr><w:trPr><w:gridBefore w:val=\"-5\"/></w:trPr>" + Tc("<w:gridSpan w:val=\"2147483647\"/>", "Premier") +
             Tc("", "Perdu") + "</w:tr><w:tr>" + Tc("<w:gridSpan w:val=\"16383\"/>", "X") + Tc("<w:gridSpan w:val=\"9\"/>", "Dernier") +
             Tc("", "Au-delà") + "</w:tr><w:tr><w:trPr><w:gridBefore w:val=\"2147483647\"/></w:trPr>" + Tc("", "Loin") + "</w:tr></w:tbl>",
         "A1=Premier | A2=X | XFD2=Dernier", "A1:XFD1 A2:XFC2"},
    };
    for (const Cas& c : cas) {
        // Names the failing case in the output, since all cases share the same assertions.
        SCOPED_TRACE(c.Nom);
        const QString fichier = Document(c.Corps);
        const auto document = LireWord(fichier);
        EXPECT_EQ(document->Format, QStringLiteral("DOCX"));
        EXPECT_EQ(document->Fichier, fichier);
        // ASSERT rather than EXPECT, because the next lines index the first sheet. A failure here
        // leaves the whole test, so later cases do not run.
        ASSERT_EQ(document->Feuilles.size(), 1u);
        EXPECT_EQ(document->Feuilles[0]->Nom, QStringLiteral("Document"));
        // The expected literals hold accented letters in UTF-8, hence the explicit decoding before
        // comparing.
        EXPECT_EQ(Cellules(*document->Feuilles[0]), QString::fromUtf8(c.Cellules));
        EXPECT_EQ(Fusions(*document->Feuilles[0]), QString::fromUtf8(c.Fusions));
    }
}

TEST(LectureWord, EnTeteEtPiedDePage) {
    // Targets come in two forms: "header1.xml" is relative to the folder of the document part, so
    // it means word/header1.xml, while "/word/pied.xml" starts at the package root. Both must
    // resolve to a member listed below.
    const QByteArray relations =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"h\" Target=\"header1.xml\"/><Relationship Id=\"rId2\" Type=\"h\" Target=\"header2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"h\" Target=\"header3.xml\"/><Relationship Id=\"rId4\" Type=\"f\" Target=\"/word/pied.xml\"/>"
        "</Relationships>";
    const QList<TkMembreZip> parties = {{QStringLiteral("word/_rels/document.xml.rels"), relations},
                                        {QStringLiteral("word/header1.xml"), PartieWordXml("hdr", P("En-tête courant"))},
                                        {QStringLiteral("word/header2.xml"), PartieWordXml("hdr", P("Première page"))},
                                        {QStringLiteral("word/header3.xml"), PartieWordXml("hdr", P("Page paire"))},
                                        {QStringLiteral("word/pied.xml"), PartieWordXml("ftr", P("SIRET 123 456 789 00012"))}};
    // The even-page header is listed first and the default second, so a reader that simply took
    // the first reference would return "Page paire", which none of the cases expect.
    const QByteArray references =
        "<w:headerReference w:type=\"even\" r:id=\"rId3\"/><w:headerReference w:type=\"default\" r:id=\"rId1\"/>"
        "<w:headerReference w:type=\"first\" r:id=\"rId2\"/><w:footerReference w:type=\"default\" r:id=\"rId4\"/>";
    // The first-page header is chosen only when w:titlePg is on: present without a value it counts
    // as on, with "0" as off, and then the default header is used. The footer stays the default
    // one even on a title page, as no first-page footer is declared. In the last case the footer
    // reference has no w:type and is still read. One blank row separates header, body and footer,
    // hence A1, A3 and A5.
    const struct {
        QByteArray Section;
        const char* Cellules;
    } cas[] = {
        {"<w:sectPr>" + references + "<w:titlePg/></w:sectPr>", "A1=Première page | A3=Corps | A5=SIRET 123 456 789 00012"},
        {"<w:sectPr>" + references + "<w:titlePg w:val=\"0\"/></w:sectPr>", "A1=En-tête courant | A3=Corps | A5=SIRET 123 456 789 00012"},
        {"<w:sectPr>" + references + "</w:sectPr>", "A1=En-tête courant | A3=Corps | A5=SIRET 123 456 789 00012"},
        // A reference to a part the package lacks reads nothing.
        {"<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId9\"/><w:footerReference r:id=\"rId4\"/></w:sectPr>",
         "A1=Corps | A3=SIRET 123 456 789 00012"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cellules);
        const auto document = LireWord(Document(P("Corps") + c.Section, parties));
        EXPECT_EQ(Cellules(*document->Feuilles[0]), QString::fromUtf8(c.Cellules));
    }
    // Without relations no header or footer is found.
    const auto document = LireWord(Document(P("Corps") + "<w:sectPr>" + references + "</w:sectPr>"));
    EXPECT_EQ(Cellules(*document->Feuilles[0]), QStringLiteral("A1=Corps"));
    // The blank separating rows must go too when there is no header or footer to separate, so the
    // sheet ends at its only line of text.
    EXPECT_EQ(document->Feuilles[0]->NbLignes, 1);
}

TEST(LectureWord, Refus) {
    const QString dossier = NouveauDossier();
    const QString chiffre = dossier + QStringLiteral("/chiffré.docx");
    // An encrypted document is a compound file, not a ZIP package.
    EcrireOctets(chiffre, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'));
    const QString sansCorps = dossier + QStringLiteral("/sans-corps.docx");
    // A valid ZIP with a Word-like member but no word/document.xml: it must be refused for its
    // missing body, not reported as damaged or password protected.
    EcrireZip(sansCorps, {{QStringLiteral("word/styles.xml"), "<styles/>"}});
    // The run is never closed, so the XML parser fails in the main part and the message has to
    // name word/document.xml.
    const QString casse = Document("<w:p><w:r><w:t>ouvert", {}, QStringLiteral("cassé.docx"));
    // The body is well formed and only the footer is broken, by an entity that is not declared.
    // The error must name word/pied.xml, which shows that a damaged footer stops the reading
    // instead of being skipped.
    const QString piedCasse = Document(P("Corps") + "<w:sectPr><w:footerReference r:id=\"rId1\"/></w:sectPr>",
                                       {{QStringLiteral("word/_rels/document.xml.rels"),
                                         "<Relationships><Relationship Id=\"rId1\" Target=\"pied.xml\"/></Relationships>"},
                                        {QStringLiteral("word/pied.xml"), "<w:ftr>&inconnu;</w:ftr>"}},
                                       QStringLiteral("pied.docx"));
    // Holds an empty paragraph, an empty table cell and a drawing without text. Structure alone
    // does not count as content, so the user is pointed to the route for PDFs and photos.
    const QString vide = Document("<w:p/><w:tbl><w:tr>" + Tc("", "") + "</w:tr></w:tbl><w:p><w:r><w:drawing/></w:r></w:p>", {},
                                  QStringLiteral("image.docx"));
    // Debut is only the beginning of the message, because the XML cases go on with the parser's
    // own detail. The first file is never created, yet it is refused for its extension, so that
    // check comes before the one for existence. "absent.DOC" shows the reverse for a known
    // extension: the file is looked for before any conversion, and its name keeps its case in the
    // message.
    const struct {
        QString Fichier;
        QString Debut;
    } cas[] = {
        {dossier + QStringLiteral("/notes.pages"), QStringLiteral("notes.pages n'est pas un document Word.")},
        {dossier + QStringLiteral("/absent.docx"), QStringLiteral("Le fichier ") + dossier + QStringLiteral("/absent.docx est introuvable.")},
        {dossier + QStringLiteral("/absent.DOC"), QStringLiteral("Le fichier ") + dossier + QStringLiteral("/absent.DOC est introuvable.")},
        {chiffre, QStringLiteral("Le document chiffré.docx ne s'ouvre pas comme un document Word : il est peut-être protégé par un mot de "
                                 "passe, ou abîmé. Ouvrez-le dans votre traitement de texte et enregistrez-le sans mot de passe.")},
        {sansCorps, QStringLiteral("sans-corps.docx n'est pas un document Word : il n'a pas de corps (word/document.xml).")},
        {casse, QStringLiteral("Le document Word est abîmé (word/document.xml) : XML illisible")},
        {piedCasse, QStringLiteral("Le document Word est abîmé (word/pied.xml) : XML illisible")},
        {vide, QStringLiteral("Le document image.docx ne porte aucun texte : une facture collée en image se lira avec les PDF et les photos.")},
    };
    for (const auto& c : cas) {
        // Runs the read and hands back the text of the EkLecture it raises, so each case compares
        // what the user would be shown.
        const QString message = ErreurLevee<EkLecture>([&] { LireWord(c.Fichier); });
        EXPECT_TRUE(message.startsWith(c.Debut)) << message.toStdString();
    }
}

TEST(LectureDocument, ChoixParExtension) {
    const QString dossier = NouveauDossier();
    // The extensions in this test mix upper and lower case on purpose: ".TXT", ".DocX" and ".PDF"
    // must be recognised like their lower-case forms. A semicolon-separated text file reports the
    // format CSV.
    EcrireOctets(dossier + QStringLiteral("/tableau.TXT"), "Désignation;Prix\nConseil;120,00\n");
    const auto texte = LireDocument(dossier + QStringLiteral("/tableau.TXT"));
    EXPECT_EQ(texte->Format, QStringLiteral("CSV"));
    const QString word = Document(P("Bonjour"), {}, QStringLiteral("lettre.DocX"));
    EXPECT_EQ(LireDocument(word)->Format, QStringLiteral("DOCX"));
    const QString pdf = dossier + QStringLiteral("/facture.PDF");
    ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("lecture-pdf-texte/writer-facture.pdf")), pdf));
    EXPECT_EQ(LireDocument(pdf)->Format, QStringLiteral("PDF"));

    // %1 receives what was refused: the extension in lower case, or a phrase when there is none.
    // "facture.Pages" is therefore reported as ".pages", and "facture." with a bare final dot
    // counts as having no extension.
    const QString refus = QStringLiteral("Orv Ledra ne lit pas encore ce genre de document (%1) : Excel, CSV, Word, PDF, photos et factures "
                                         "électroniques (Factur-X, CII, UBL).");
    // The file is not opened: it does not even exist.
    EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireDocument(dossier + QStringLiteral("/facture.pages")); }), refus.arg(QStringLiteral(".pages")));
    EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireDocument(dossier + QStringLiteral("/facture.Pages")); }), refus.arg(QStringLiteral(".pages")));
    EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireDocument(dossier + QStringLiteral("/facture")); }),
              refus.arg(QStringLiteral("un fichier sans extension")));
    EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireDocument(dossier + QStringLiteral("/facture.")); }),
              refus.arg(QStringLiteral("un fichier sans extension")));
    // A folder, even one named like a document.
    for (const QString& nom : {QStringLiteral("/classeur"), QStringLiteral("/classeur.pdf")}) {
        // The folder really exists, so "/classeur.pdf" tests that being a folder wins over a
        // readable extension; otherwise it would go to the PDF reader and fail with another
        // message.
        QDir().mkpath(dossier + nom);
        EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireDocument(dossier + nom); }), refus.arg(QStringLiteral("un dossier")));
    }
    // Only the extension chooses: a PDF named ".xlsx" fails as a workbook.
    const QString deguise = dossier + QStringLiteral("/facture.xlsx");
    EcrireOctets(deguise, "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
    EXPECT_TRUE(ErreurLevee<EkLecture>([&] { LireDocument(deguise); }).startsWith(QStringLiteral("Le fichier facture.xlsx n'est pas un classeur Excel lisible")));
}

// Other word-processing files, converted by the office suite.
class ConversionWord : public ConversionOffice {};

TEST_F(ConversionWord, AvecLaSuiteBureautique) {
    // Needs a real office suite, so the test is skipped rather than failed on a machine without
    // one.
    if (!ProgrammeDisponible(QStringLiteral("soffice"))) GTEST_SKIP() << "soffice absent";
    // A loaded machine may take minutes to start the suite.
    TkConversionOffice::PoserDelai(500);
    for (const char* extension : {".doc", ".rtf", ".odt"}) {
        SCOPED_TRACE(extension);
        // The file name begins with a dash, which a command line could take for an option if the
        // bare name were passed to the converter.
        const QString fichier = NouveauDossier() + QStringLiteral("/-facture") + QString::fromLatin1(extension);
        ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("lecture-word/court") + QString::fromLatin1(extension)), fichier));
        const auto document = LireDocument(fichier);
        // All three extensions report "DOC", whatever the source was, and the path stays that of
        // the user's file rather than of the converted copy.
        EXPECT_EQ(document->Format, QStringLiteral("DOC"));
        EXPECT_EQ(document->Fichier, fichier);
        EXPECT_EQ(Cellules(*document->Feuilles[0]), QStringLiteral("A1=Facture F-2026-017 | A2=Total HT | B2=120,00#120"));
        // Checked after a successful read: the temporary conversion folders must be gone by the
        // time the document is returned.
        EXPECT_TRUE(DossiersDeConversion().isEmpty());
    }
    // A damaged legacy document leaves nothing behind either, however it ends.
    const QString abime = NouveauDossier() + QStringLiteral("/abîmé.doc");
    EcrireOctets(abime, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, 'x'));
    // The message is ignored, since how the suite treats such a damaged file is not fixed by this
    // test.
    ErreurLevee<EkLecture>([&] { LireWord(abime); });
}

TEST_F(ConversionWord, Echecs) {
    const QString fichier = NouveauDossier() + QStringLiteral("/ancien.rtf");
    EcrireOctets(fichier, "{\\rtf1 x}");
    // Points the converter at a path where no program exists, which leads to the advice to install
    // LibreOffice or save as .docx.
    TkConversionOffice::PoserProgramme(NouveauDossier() + QStringLiteral("/soffice-absent"));
    EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireWord(fichier); }),
              QStringLiteral("Ce document (.rtf) se lit par LibreOffice, qui n'est pas installé : installez LibreOffice, ou enregistrez "
                             "le document en .docx (Fichier, Enregistrer sous, Document Word)."));
    // What the suite says of a protected or damaged file.
    TkConversionOffice::PoserProgramme(ProgrammeFactice(QStringLiteral("soffice-muet"), "echo 'Error: source file could not be loaded'\n"));
    // The script prints an error and produces no document. The reader must treat the absent result
    // as a failure and carry the printed line into its own message, after the colon.
    EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireWord(fichier); }),
              QStringLiteral("LibreOffice n'a pas ouvert ancien.rtf (protégé par un mot de passe, ou abîmé) : Error: source file could not be loaded"));
    TkConversionOffice::PoserProgramme(ProgrammeFactice(QStringLiteral("soffice-lent"), "sleep 300\n"));
    // The limit is in seconds, as the expected message shows. The script sleeps for 300, far
    // beyond it, so only the time limit can end the wait. The limit must be set before the read
    // starts.
    TkConversionOffice::PoserDelai(1);
    EXPECT_EQ(ErreurLevee<EkLecture>([&] { LireWord(fichier); }), QStringLiteral("La conversion de ancien.rtf par LibreOffice n'a pas abouti en 1 secondes."));
}

// Runs the inspection program as a separate process on a generated file and checks its
// tab-separated output: cell address, kind, value, then text. The value column stays empty for
// text and holds 99.5 for "99,50". The tab that ends the first paragraph must not create a cell
// B1.
TEST(LectureWord, ProgrammeDInspection) {
    const QString fichier = Document(P("Total HT\t") + "<w:p><w:r><w:t>Net</w:t><w:tab/><w:t>99,50</w:t></w:r></w:p>");
    QProcess p;
    p.start(QStringLiteral(LEDRA_LIRE_DOCUMENT), {fichier});
    // The exit code and the output mean something only once the process has ended, so a timeout
    // stops the test here.
    ASSERT_TRUE(p.waitForFinished(kDelaiEnfantTests));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput())
                    .startsWith(QStringLiteral("format\tDOCX\nfeuille 1\tDocument\nA1\ttexte\t\tTotal HT\nA2\ttexte\t\tNet\nB2\tnombre\t99.5\t99,50\n")));
}

// A heading block of one cell, one field per paragraph, beside the client's block.
TEST(LectureWord, ChampsDEnTeteDUneCellule) {
    // The table row holds no amount, so it is split by paragraph: the invoice number shares a row
    // with the client's name and each date gets a row of its own. Joined in one cell, the fields
    // would reach the header reader as a single block of text.
    const QString fichier =
        Document("<w:tbl><w:tr><w:tc>" + P("FACTURE") + P("Numéro de facture F-00412") + P("Fait le 22/01/2025") +
                 P("Échéance 08/03/2025") + "</w:tc><w:tc>" + P("Client :") + P("Atelier Durand") + P("12 rue des Lilas") +
                 P("69003 Lyon") + "</w:tc></w:tr></w:tbl>" + P("Désignation\tQuantité\tPrix unitaire\tMontant HT") +
                 "<w:p><w:r><w:t>Réglage</w:t><w:tab/><w:t>2</w:t><w:tab/><w:t>50,00</w:t><w:tab/><w:t>100,00</w:t></w:r></w:p>");
    const auto document = LireWord(fichier);
    TkLecture l;
    LireEnTeteDeFacture(*document->Feuilles[0], l);
    EXPECT_EQ(l.Numero, QStringLiteral("F-00412"));
    // Dates are read day first, so 22/01/2025 becomes 2025-01-22. The due date is told apart from
    // the invoice date by the wording in front of it.
    EXPECT_EQ(l.DateFacture.EnTexteIso(), QStringLiteral("2025-01-22"));
    EXPECT_EQ(l.DateEcheance.EnTexteIso(), QStringLiteral("2025-03-08"));
}

// The client in a text box on the right, anchored in the letterhead's first paragraph, above the seller's address:
// the box is the block beside the text, never a part of the letterhead, and the seller's block does not take its place.
TEST(LectureWord, ClientDansUneZoneDeTexte) {
    // The anchor sits in the paragraph of the seller's name, so in document order the client's
    // three lines come before the seller's street. Only the horizontal position tells the reader
    // that they belong beside the text.
    const auto boite = [](const QByteArray& APosition) {
        return "<w:p><w:r><w:t>Atelier Lumen</w:t></w:r><w:r><w:drawing><wp:anchor>" + APosition +
               "<a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>" + P("SARL Dupont") + P("4 avenue Foch") +
               P("75008 Paris") + "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
    };
    const QByteArray suite = P("12 rue Neuve") + P("75011 Paris") + P("") + P("FACTURE N° F-31") + P("") +
                             P("Désignation\tQté\tPU HT\tMontant HT") +
                             "<w:p><w:r><w:t>Réglage</w:t><w:tab/><w:t>2</w:t><w:tab/><w:t>50,00</w:t><w:tab/><w:t>100,00</w:t></w:r></w:p>";
    // Offsets are in EMU, 360000 to the centimetre: 4000000 is about 11.1 cm and 3240000 is
    // exactly 9 cm. On an A4 page, 21 cm wide, the middle is at 10.5 cm, so the 9 cm offset
    // reaches the right half only once the left margin is added. The reference named by
    // relativeFrom must therefore be taken into account.
    const struct {
        const char* Nom;
        QByteArray Position;
    } cas[] = {
        {"alignée à droite", "<wp:positionH relativeFrom=\"margin\"><wp:align>right</wp:align></wp:positionH>"},
        {"décalée de 11 cm depuis le bord de la page", "<wp:positionH relativeFrom=\"page\"><wp:posOffset>4000000</wp:posOffset></wp:positionH>"},
        {"décalée de 9 cm depuis la marge", "<wp:positionH relativeFrom=\"margin\"><wp:posOffset>3240000</wp:posOffset></wp:positionH>"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const auto document = LireWord(Document(boite(c.Position) + suite));
        const TkLecture l = DevinerFeuille(*document, 0);
        // The client must be the three lines of the box and nothing else; the seller's own street
        // and town stay out of it.
        EXPECT_EQ(l.Client, QStringLiteral("SARL Dupont\n4 avenue Foch\n75008 Paris"));
        EXPECT_EQ(l.Numero, QStringLiteral("F-31"));
    }
}

// A Word invoice laid out as such documents are: a heading aligned with tabs,
// the client's address in a text box, a lines table whose designation spans
// three grid columns, totals on tab stops and the SIRET in the footer.
TEST(LectureWord, FactureDevinee) {
    const auto document = LireDocument(Fixture(QStringLiteral("lecture-word/facture.docx")));
    const TkFeuille& f = *document->Feuilles[0];
    EXPECT_EQ(Fusions(f), QStringLiteral("A8:C8 A9:C9 A10:C10"));
    // Rows count from 1, so NbLignes is the last row itself. The footer text must land there,
    // after the totals.
    EXPECT_TRUE(f.Texte(f.NbLignes, 1).contains(QStringLiteral("SIRET 123 456 789 00012")));
    TkLecture l;
    LireEnTeteDeFacture(f, l);
    // The same l goes through the three readers, each filling its own part. The lines reader needs
    // the table heading found by ChercherEnTete in order to know which column holds what.
    LireLignesDuTableau(f, ChercherEnTete(f), l);
    LireTotaux(f, l);
    EXPECT_EQ(l.Numero, QStringLiteral("FA-2026-042"));
    EXPECT_EQ(l.DateFacture.EnTexteIso(), QStringLiteral("2026-02-03"));
    EXPECT_TRUE(l.Client.startsWith(QStringLiteral("Boulangerie Martin SARL"))) << l.Client.toStdString();
    // The checks below index both lines, so a wrong count must stop the test here.
    ASSERT_EQ(l.Lignes.size(), 2);
    EXPECT_EQ(l.Lignes[0].Designation, QStringLiteral("Réparation du four"));
    EXPECT_EQ(l.Lignes[0].Quantite, 2);
    EXPECT_EQ(l.Lignes[0].PrixUnitaire, 150);
    EXPECT_EQ(l.Lignes[1].Montant, 80);
    // The figures agree with each other: 2 × 150 plus 80 gives 380 before tax, and 456 is 380 plus
    // 20 %.
    EXPECT_EQ(l.TotalHt, 380);
    EXPECT_EQ(l.TotalTtc, 456);
}
