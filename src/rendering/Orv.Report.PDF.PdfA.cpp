// What a PDF/A document adds to a plain one: the options with the characters
// no PDF text or XMP packet may hold removed, the associated files checked,
// completed and sorted by their name-tree key, the sRGB output intent's
// profile, and the XMP metadata packet.
#include "Orv.Report.PDF.Ecrivain.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.ProfilSrgb.h"
#include "Orv.Report.PDF.Interne.h"

// Supplies the PDF/A side of the writer, with text helpers shared by the other parts. DefinirPdfA
// switches the writer to PDF/A and stores cleaned options; Produire later has JointsPrepares check
// and sort the associated files and ProfilSrgb deliver the colour profile, both before the first
// byte is written, then asks Xmp for the metadata packet. CleTextePdf and EstAsciiImprimable
// encode the rule by which Produire spells a file name in the name tree, so the sort order and the
// written keys must change together.
QString EchapperXmp(const QString& ATexte) {
    QString r = ATexte;
    // The ampersand goes first: replaced after the others, it would turn the "&lt;" just made into
    // "&amp;lt;".
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    r.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return r;
}

bool EstAsciiImprimable(const QString& ATexte) {
    for (const QChar c : ATexte)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

// Gives one character for each byte of the string as the PDF will hold it, so comparing two
// results compares those bytes. Printable ASCII stays as it is; anything else becomes FE FF
// followed by each UTF-16 unit, high byte first. "é" gives FE FF 00 E9.
QString CleTextePdf(const QString& ATexte) {
    if (EstAsciiImprimable(ATexte)) return ATexte;
    QString r = QStringLiteral("\u00FE\u00FF");
    for (const QChar c : ATexte) {
        r += QChar(char16_t(c.unicode() >> 8));
        r += QChar(char16_t(c.unicode() & 0xFF));
    }
    return r;
}

// Drops characters rather than replacing them, so "A", U+0001, "B" becomes "AB". Empty input gives
// an empty string.
QString SansCaracteresInterdits(const QString& ATexte) {
    QString r;
    r.reserve(ATexte.size());
    const qsizetype n = ATexte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = ATexte[i].unicode();
        // Tab, line feed and carriage return are the only characters below U+0020 that XML 1.0
        // accepts.
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) continue;
        if (c == 0xFFFE || c == 0xFFFF) continue;
        if (QChar::isHighSurrogate(c)) {
            // A valid pair is copied whole and the inner increment steps over its low half. A high
            // surrogate without its partner is dropped by the continue below.
            if (i + 1 < n && QChar::isLowSurrogate(ATexte[i + 1].unicode())) {
                r += ATexte[i];
                r += ATexte[++i];
            }
            continue;
        }
        // Low halves of valid pairs were consumed above, so one met here stands alone.
        if (QChar::isLowSurrogate(c)) continue;
        r += ATexte[i];
    }
    return r;
}

// Works on a copy and returns it complete and sorted, or throws on an empty name, a repeated name
// or an unknown relation. Produire numbers the file objects by their position in this list.
QList<TkFichierJointPdf> JointsPrepares(const QList<TkFichierJointPdf>& AJoints, TkDate ADateDocument) {
    static const QString Relations[] = {QStringLiteral("Source"), QStringLiteral("Data"), QStringLiteral("Alternative"),
                                        QStringLiteral("Supplement"), QStringLiteral("Unspecified")};
    QList<TkFichierJointPdf> joints = AJoints;
    QSet<QString> vus;
    for (TkFichierJointPdf& j : joints) {
        j.Nom = j.Nom.trimmed();
        if (j.Nom.isEmpty()) throw EkReport(QStringLiteral("PDF/A : un fichier joint n'a pas de nom"));
        // Names are compared without regard to case: "Facture.xml" and "FACTURE.XML" count as the
        // same file and are refused.
        const QString cle = j.Nom.toLower();
        if (vus.contains(cle))
            throw EkReport(Format(QStringLiteral("PDF/A : le fichier joint « %s » est donné deux fois"), {j.Nom}));
        vus.insert(cle);
        const QString relation = j.Relation.trimmed();
        if (relation.isEmpty()) {
            // Index 4 is Unspecified, so the order of the array matters here.
            j.Relation = Relations[4];
        } else {
            bool trouvee = false;
            for (const QString& r : Relations)
                if (relation.compare(r, Qt::CaseInsensitive) == 0) {
                    // The table's spelling replaces the caller's, "data" becoming "Data", because
                    // Produire writes the relation directly as a PDF name and those names are
                    // case-sensitive.
                    j.Relation = r;
                    trouvee = true;
                    break;
                }
            if (!trouvee)
                throw EkReport(Format(QStringLiteral("PDF/A : relation « %s » inconnue pour le fichier joint « %s » "
                                                     "(Source, Data, Alternative, Supplement ou Unspecified)"),
                                      {j.Relation, j.Nom}));
        }
        j.TypeMime = j.TypeMime.trimmed();
        if (j.TypeMime.isEmpty()) j.TypeMime = QStringLiteral("application/octet-stream");
        // The document date is already filled in at this point, since DefinirPdfA replaces an
        // empty one.
        if (j.Date.EstVide()) j.Date = ADateDocument;
    }
    // Readers search a name tree by its ordered keys, so the sort uses the encoded form and not
    // the plain name. "b.xml" comes before "aé.xml", because the second key starts with FE.
    std::stable_sort(joints.begin(), joints.end(), [](const TkFichierJointPdf& A, const TkFichierJointPdf& B) {
        return QString::compare(CleTextePdf(A.Nom), CleTextePdf(B.Nom), Qt::CaseSensitive) < 0;
    });
    return joints;
}

// Throws on an empty profile, so the output intent is never written without the colour data it
// refers to.
QByteArray ProfilSrgb() {
    const QByteArray profil = ProfilSrgbIcc();
    if (profil.isEmpty()) throw EkReport(QStringLiteral("PDF/A : le profil de couleurs sRGB n'a pas pu être construit"));
    return profil;
}

// Call this before Produire: the flag decides which fonts and images are accepted and what objects
// 3 to 6 contain. The associated files are only stored here; their checks run in JointsPrepares.
void TkEcrivainPdf::DefinirPdfA(const TkOptionsPdfA& AOptions) {
    FPdfA = true;
    FOptions = AOptions;
    // Cleaned once, so that the information dictionary and the XMP packet,
    // which must agree, hold the same texts.
    FOptions.Titre = SansCaracteresInterdits(FOptions.Titre);
    FOptions.Auteur = SansCaracteresInterdits(FOptions.Auteur);
    FOptions.Sujet = SansCaracteresInterdits(FOptions.Sujet);
    FOptions.Createur = SansCaracteresInterdits(FOptions.Createur);
    // The clock is read once and the result kept, so the information dictionary, the XMP packet
    // and undated associated files share one date.
    if (FOptions.Date.EstVide()) FOptions.Date = TkDate::DeQDateTime(MaintenantLocal());
}

// Builds the packet line by line from the cleaned options. Empty texts leave out their element,
// just as Produire leaves out their entry in the information dictionary.
QByteArray TkEcrivainPdf::Xmp() const {
    const QString d = DateXmp(FOptions.Date);
    QStringList l;
    // The begin attribute holds U+FEFF, which the final conversion to UTF-8 turns into EF BB BF
    // and which tells a scanner the packet's encoding.
    l << QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>")
      << QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">")
      << QStringLiteral("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">")
      << QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">")
      << QStringLiteral("<pdfaid:part>3</pdfaid:part>") << QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")
      << QStringLiteral("</rdf:Description>")
      << QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">")
      << QStringLiteral("<dc:format>application/pdf</dc:format>");
    // XMP defines title and description as language alternatives, hence rdf:Alt with an x-default
    // item, and creator as an ordered list, hence rdf:Seq.
    if (!FOptions.Titre.isEmpty())
        l << QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">") + EchapperXmp(FOptions.Titre) +
                 QStringLiteral("</rdf:li></rdf:Alt></dc:title>");
    if (!FOptions.Auteur.isEmpty())
        l << QStringLiteral("<dc:creator><rdf:Seq><rdf:li>") + EchapperXmp(FOptions.Auteur) +
                 QStringLiteral("</rdf:li></rdf:Seq></dc:creator>");
    if (!FOptions.Sujet.isEmpty())
        l << QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">") + EchapperXmp(FOptions.Sujet) +
                 QStringLiteral("</rdf:li></rdf:Alt></dc:description>");
    l << QStringLiteral("</rdf:Description>")
      << QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">");
    if (!FOptions.Createur.isEmpty())
        l << QStringLiteral("<xmp:CreatorTool>") + EchapperXmp(FOptions.Createur) + QStringLiteral("</xmp:CreatorTool>");
    l << QStringLiteral("<xmp:CreateDate>") + d + QStringLiteral("</xmp:CreateDate>")
      << QStringLiteral("<xmp:ModifyDate>") + d + QStringLiteral("</xmp:ModifyDate>")
      << QStringLiteral("<xmp:MetadataDate>") + d + QStringLiteral("</xmp:MetadataDate>")
      << QStringLiteral("</rdf:Description>")
      << QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">")
      << QStringLiteral("<pdf:Producer>") + Producteur + QStringLiteral("</pdf:Producer>")
      << QStringLiteral("</rdf:Description>");
    // This text is inserted as markup, without escaping, between the last description and the end
    // of rdf:RDF. The caller must therefore supply well-formed elements that may stand there and
    // that declare their own namespaces.
    const QString supplement = FOptions.XmpSupplementaire.trimmed();
    if (!supplement.isEmpty()) l << supplement;
    l << QStringLiteral("</rdf:RDF>") << QStringLiteral("</x:xmpmeta>") << QStringLiteral("<?xpacket end=\"w\"?>");
    return l.join(QLatin1Char(LF)).toUtf8();
}
