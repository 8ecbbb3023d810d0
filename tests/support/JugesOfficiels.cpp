/*
 * Judges invoice XML with outside tools: xmllint checks it against the CII or UBL schemas, and
 * Saxon runs the Schematron stylesheets over it. The root element decides which schema and
 * stylesheet apply. Documents are written to a new folder and handled in batches to start few
 * processes, and the Saxon reports are then read back as lists of failed assertions. A tool that
 * cannot do its work is reported as an assertion too, so that it does not pass for a valid
 * document. The last functions turn these lists into short text for test messages.
 */
#include "JugesOfficiels.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>
#include <vector>

#include "OutilsTests.h"

const QString SchemaCii = QStringLiteral("cii-d16b/uncefact/data/standard/CrossIndustryInvoice_100pD16B.xsd");
const QString SchemaUblFacture = QStringLiteral("ubl-2.1/maindoc/UBL-Invoice-2.1.xsd");
const QString SchemaUblAvoir = QStringLiteral("ubl-2.1/maindoc/UBL-CreditNote-2.1.xsd");

namespace {

// Five minutes, counted anew for each wait on a process.
constexpr int AttenteMs = 300000;

enum class Racine { Autre, Cii, UblFacture, UblAvoir };

// Reads no further than the first start tag. The namespace must match as well as the name, so an
// "Invoice" from another vocabulary gives Autre, as does input that is empty or broken before its
// root.
Racine RacineDe(const QByteArray& AOctets) {
    QXmlStreamReader r(AOctets);
    // A parse error also makes atEnd true, so the loop ends on malformed input and the next test
    // sorts it out.
    while (!r.atEnd() && r.readNext() != QXmlStreamReader::StartElement) {}
    if (r.tokenType() != QXmlStreamReader::StartElement) return Racine::Autre;
    const auto ns = r.namespaceUri();
    const auto nom = r.name();
    if (nom == u"CrossIndustryInvoice" && ns == u"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100") return Racine::Cii;
    if (nom == u"Invoice" && ns == u"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2") return Racine::UblFacture;
    if (nom == u"CreditNote" && ns == u"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2") return Racine::UblAvoir;
    return Racine::Autre;
}

// A document name made safe as a file name part.
QString NomDeFichier(int AIndex, const QString& ANom) {
    QString n;
    for (const QChar c : ANom) n += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' ? c : QChar(u'_');
    // The index keeps names apart when cleaning makes them equal or the cut at 60 characters
    // shortens them alike. For example, index 3 and "a/b.xml" give "3-a_b_xml.xml".
    return QString::number(AIndex) + QLatin1Char('-') + n.left(60) + QStringLiteral(".xml");
}

// Flagged "fatal" so that Fatales lists it under the id JUGE and a test expecting no fatal
// assertion fails.
AssertionEchouee Panne(const QString& ARaison) { return {QStringLiteral("JUGE"), QStringLiteral("fatal"), ARaison}; }

// The failed assertions of an SVRL report.
Assertions LireSvrl(const QByteArray& ARapport) {
    static const QString Svrl = QStringLiteral("http://purl.oclc.org/dsdl/svrl");
    Assertions r;
    QXmlStreamReader x(ARapport);
    AssertionEchouee* courante = nullptr;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.namespaceUri() == Svrl) {
            if (x.name() == u"failed-assert") {
                r.append(AssertionEchouee{x.attributes().value(QStringLiteral("id")).toString(), x.attributes().value(QStringLiteral("flag")).toString(), QString()});
                // Points into the list, so it holds until the next append, which sets it again at
                // once.
                courante = &r.last();
            } else if (x.name() == u"text" && courante) {
                // The text may contain child elements, whose content is included, and simplified()
                // folds the report's line breaks and indentation into single spaces. Text elements
                // outside a failed assertion are ignored, because courante is null there.
                courante->Texte = x.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            }
        } else if (x.isEndElement() && x.namespaceUri() == Svrl && x.name() == u"failed-assert") {
            courante = nullptr;
        }
    }
    // A damaged report gives this one failure in place of the assertions read so far, which would
    // look like a complete result.
    if (x.hasError()) return {Panne(QStringLiteral("rapport SVRL illisible : ") + x.errorString())};
    return r;
}

// Expects one rule set: Toutes is split into its two sets by the caller, and would select the
// BR-FR sheet here.
QString FeuilleDeRegles(Regles ARegles, bool ACii) {
    const QString dossier = QStringLiteral(LEDRA_RULES "/");
    if (ARegles == Regles::En16931)
        return dossier + (ACii ? QStringLiteral("en16931/EN16931-CII-validation.xslt") : QStringLiteral("en16931/EN16931-UBL-validation.xslt"));
    return dossier + (ACii ? QStringLiteral("br-fr/BR-FR-Flux2-Schematron-CII.xslt") : QStringLiteral("br-fr/BR-FR-Flux2-Schematron-UBL.xslt"));
}

}  // namespace

// The path is relative to the schema folder, which ErreursXsd puts in front. An empty string means
// that the root is not recognised.
QString SchemaSelonRacine(const QByteArray& AOctets) {
    switch (RacineDe(AOctets)) {
        case Racine::Cii: return SchemaCii;
        case Racine::UblFacture: return SchemaUblFacture;
        case Racine::UblAvoir: return SchemaUblAvoir;
        case Racine::Autre: break;
    }
    return QString();
}

QString ErreursXsd(const QString& ASchema, const DocumentsXml& ADocuments) {
    // Without this return xmllint would be started with no file to check.
    if (ADocuments.isEmpty()) return QString();
    const QString dossier = NouveauDossier(QStringLiteral("xsd"));
    // --noout keeps the documents themselves out of the output, and --nonet stops xmllint from
    // fetching anything over the network.
    QStringList arguments = {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                             QStringLiteral(LEDRA_SCHEMAS "/") + ASchema};
    int i = 0;
    for (const auto& [nom, octets] : ADocuments) {
        const QString chemin = dossier + QLatin1Char('/') + NomDeFichier(++i, nom);
        EcrireOctets(chemin, octets);
        arguments << chemin;
    }
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), arguments);
    // Returns false both when the program could not start and when the time ran out, and
    // errorString tells which.
    if (!xmllint.waitForFinished(AttenteMs)) return QStringLiteral("xmllint did not run: ") + xmllint.errorString();
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0) return QString();
    return QString::fromUtf8(xmllint.readAllStandardError());
}

// One xmllint run takes one schema, so the documents are grouped by schema first. Unrecognised
// roots are reported ahead of the schema errors, and the other documents are still checked.
QString ErreursXsd(const DocumentsXml& ADocuments) {
    QMap<QString, DocumentsXml> parSchema;
    QString erreurs;
    for (const auto& d : ADocuments) {
        const QString schema = SchemaSelonRacine(d.second);
        if (schema.isEmpty())
            erreurs += d.first + QStringLiteral(": root element is not a CII or UBL invoice\n");
        else
            parSchema[schema] << d;
    }
    for (auto it = parSchema.cbegin(); it != parSchema.cend(); ++it) erreurs += ErreursXsd(it.key(), it.value());
    return erreurs;
}

QMap<QString, Assertions> AssertionsEchouees(const DocumentsXml& ADocuments, Regles ARegles) {
    QMap<QString, Assertions> resultat;
    const QString dossier = NouveauDossier(QStringLiteral("regles"));
    // One source folder per syntax: Saxon runs a stylesheet over a whole
    // folder in one process, writing one report per file.
    struct Lot {
        bool Cii;
        Regles Jeu;
        QString Entree, Sortie;
        QList<QPair<QString, QString>> Fichiers;  // document name, file name
        // Makes a Lot movable but not copyable, which is why the lots are kept in a std::vector.
        // It stays null for a lot that has no file to judge.
        std::unique_ptr<QProcess> Saxon;
    };
    std::vector<Lot> lots;
    // Both rule sets read the same source folder of a syntax, so each document is written once.
    // Their reports go to separate folders, such as "cii-en16931" and "cii-brfr", because the file
    // names are the same.
    const QString entree[] = {dossier + QStringLiteral("/cii"), dossier + QStringLiteral("/ubl")};
    for (const Regles jeu : {Regles::En16931, Regles::BrFr}) {
        if (ARegles != Regles::Toutes && ARegles != jeu) continue;
        const QString suffixe = jeu == Regles::En16931 ? QStringLiteral("-en16931") : QStringLiteral("-brfr");
        lots.push_back({true, jeu, entree[0], entree[0] + suffixe, {}, nullptr});
        lots.push_back({false, jeu, entree[1], entree[1] + suffixe, {}, nullptr});
    }
    int i = 0;
    for (const auto& [nom, octets] : ADocuments) {
        // Creates the entry even if nothing fails, so a document without failures appears with an
        // empty list. Documents with the same name share one entry, and their assertions are added
        // together.
        resultat[nom];
        const Racine racine = RacineDe(octets);
        if (racine == Racine::Autre) {
            resultat[nom] << Panne(QStringLiteral("racine ni CII ni UBL"));
            continue;
        }
        const bool cii = racine == Racine::Cii;
        const QString fichier = NomDeFichier(++i, nom);
        EcrireOctets(entree[cii ? 0 : 1] + QLatin1Char('/') + fichier, octets);
        // Toutes gives four lots, and a document joins the two of its syntax, one for each rule
        // set.
        for (Lot& lot : lots)
            if (lot.Cii == cii) lot.Fichiers << qMakePair(nom, fichier);
    }
    for (Lot& lot : lots) {
        if (lot.Fichiers.isEmpty()) continue;
        // With a folder as source, Saxon expects -o to name a folder too, so it is made before the
        // start.
        QDir().mkpath(lot.Sortie);
        lot.Saxon = std::make_unique<QProcess>();
        // Error messages join the normal output, so that the single readAll below can quote them.
        lot.Saxon->setProcessChannelMode(QProcess::MergedChannels);
        lot.Saxon->start(QStringLiteral("java"),
                         {QStringLiteral("-XX:+UseSerialGC"), QStringLiteral("-XX:TieredStopAtLevel=1"),
                          QStringLiteral("-cp"), QStringLiteral(LEDRA_SAXON_JAR), QStringLiteral("net.sf.saxon.Transform"),
                          QStringLiteral("-s:") + lot.Entree, QStringLiteral("-xsl:") + FeuilleDeRegles(lot.Jeu, lot.Cii),
                          QStringLiteral("-o:") + lot.Sortie});
    }
    // A second loop, so that the processes started above run side by side while the first one is
    // awaited.
    for (Lot& lot : lots) {
        if (!lot.Saxon) continue;
        const bool fini = lot.Saxon->waitForFinished(AttenteMs);
        const bool reussi = fini && lot.Saxon->exitStatus() == QProcess::NormalExit && lot.Saxon->exitCode() == 0;
        const QString sortie = QString::fromUtf8(lot.Saxon->readAll()).trimmed();
        for (const auto& [nom, fichier] : lot.Fichiers) {
            const QString rapport = lot.Sortie + QLatin1Char('/') + fichier;
            // A failed run marks every document of its lot, even those whose report was written,
            // since the reports may be incomplete. After a successful run, a missing report marks
            // just its own document.
            if (!reussi || !QFileInfo::exists(rapport))
                resultat[nom] << Panne(QStringLiteral("Saxon : ") + (fini ? sortie : lot.Saxon->errorString()));
            else
                resultat[nom] << LireSvrl(LireOctets(rapport));
        }
    }
    return resultat;
}

Assertions AssertionsEchouees(const QByteArray& AOctets, Regles ARegles) {
    // The name is an arbitrary key, used to store the one document and to fetch its result.
    return AssertionsEchouees(DocumentsXml{{QStringLiteral("document"), AOctets}}, ARegles).value(QStringLiteral("document"));
}

Assertions AssertionsEchoueesFichier(const QString& AChemin, Regles ARegles) {
    return AssertionsEchouees(LireOctets(AChemin), ARegles);
}

// Drops the warnings and gives each id once in sorted order, so a test can compare the result with
// a fixed string. Fatal failures BR-02, BR-01 and BR-02 give "BR-01 BR-02", and no fatal failure
// gives an empty string.
std::string Fatales(const Assertions& AAssertions) {
    QStringList ids;
    for (const AssertionEchouee& a : AAssertions)
        if (a.Drapeau == u"fatal") ids << a.Id;
    std::sort(ids.begin(), ids.end());
    ids.removeDuplicates();
    return ids.join(QLatin1Char(' ')).toStdString();
}

// Documents without a fatal assertion are left out, so an empty result means that none had one.
// The map is walked in the order of its keys, which keeps the text stable between runs.
std::string FatalesParDocument(const QMap<QString, Assertions>& AParDocument) {
    std::string r;
    for (auto it = AParDocument.cbegin(); it != AParDocument.cend(); ++it) {
        const std::string ids = Fatales(it.value());
        if (!ids.empty()) r += it.key().toStdString() + ": " + ids + "\n";
    }
    return r;
}

// Unlike Fatales, keeps the warnings, the repeats and the report's order, one line for each
// assertion, to explain a failure in full.
std::string Detail(const Assertions& AAssertions) {
    std::string r;
    for (const AssertionEchouee& a : AAssertions)
        r += (a.Id + QStringLiteral(" (") + a.Drapeau + QStringLiteral("): ") + a.Texte).toStdString() + "\n";
    return r;
}
