// Writing a 1,000-line invoice as CII and as UBL, and the same documents
// written through libxml2's xmlTextWriter (the peer) from the same sequence of
// start tags, simple elements and end tags. The ratios printed at the end say
// how many times slower the peer is (above 1: ours is faster).

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cstdio>
#include <libxml/xmlwriter.h>
#include <string>
#include <vector>

#include "Orv.FE.CII.h"
#include "Orv.FE.UBL.h"
#include "Orv.FE.Xml.h"
#include "RapportTemps.h"

namespace {

// Line i takes rate i % 3 both for its own VAT rate and for the VAT row it adds to, so the bases
// always agree with the lines. The names and the address hold an ampersand, an apostrophe and
// accents, which gives the writers characters to escape and to encode.
TkFacture Facture(int ALignes) {
    const double taux[] = {20, 10, 5.5};
    TkFacture f;
    f.Vider();
    f.Numero = QStringLiteral("FA-2024-1000");
    f.DateEmission = TkDate::Encoder(2024, 6, 3);
    f.DateEcheance = TkDate::Encoder(2024, 7, 3);
    f.Vendeur.Nom = QStringLiteral("Atelier Morvan & Fils");
    f.Vendeur.IdentifiantLegal = {QStringLiteral("732829320"), QStringLiteral("0002")};
    f.Vendeur.NumeroTva = QStringLiteral("FR44732829320");
    f.Vendeur.AdresseElectronique = {QStringLiteral("732829320"), QStringLiteral("0225")};
    f.Vendeur.Adresse.Ligne1 = QStringLiteral("12 rue de l'Église");
    f.Vendeur.Adresse.CodePostal = QStringLiteral("29200");
    f.Vendeur.Adresse.Ville = QStringLiteral("Brest");
    f.Vendeur.Adresse.Pays = QStringLiteral("FR");
    f.Acheteur.Nom = QStringLiteral("Client Ouest SAS");
    f.Acheteur.Adresse.Pays = QStringLiteral("FR");
    f.MoyenPaiement = QStringLiteral("58");
    f.Iban = QStringLiteral("FR7630006000011234567890189");
    // The rows must follow the order of taux, since the loop below finds its row by the same
    // index. Bases start from a default amount and grow line by line.
    for (const double t : taux) f.Tva << TkFeTva{QStringLiteral("S"), t, TkMontant(), TkMontant(), QString(), QString()};
    for (int i = 0; i < ALignes; ++i) {
        TkFeLigne l;
        l.Numero = QString::number(i + 1);
        l.Designation = QStringLiteral("Article n° %1 <chêne>").arg(i);
        l.ReferenceVendeur = QStringLiteral("REF-%1").arg(i);
        // Quantities run from 1 to 9 and start again: line i = 10 has quantity 2, a net amount of
        // 2 x 12.50 = 25.00 and the rate taux[1] = 10.
        l.Quantite = 1 + i % 9;
        l.Unite = QStringLiteral("C62");
        // The net price is not computed from the two others: 14.5 - 2 = 12.5 must stay true when
        // one of the three changes.
        l.PrixBrut = 14.5;
        l.RemisePrix = 2;
        l.PrixNet = 12.5;
        l.MontantNet = TkMontant::DeDouble(l.Quantite * l.PrixNet);
        l.Categorie = QStringLiteral("S");
        l.TauxTva = taux[i % 3];
        f.Lignes << l;
        f.Tva[i % 3].Base += l.MontantNet;
    }
    // Tax is rounded once per rate, on the summed base, so the lines must all be in before this
    // step. With 1,000 lines the 20 % base is 1,333 units x 12.50 = 16,662.50 and its tax
    // 3,332.50.
    for (TkFeTva& t : f.Tva) t.Montant = ArrondirAuCentime(t.Base.VersDouble() * t.Taux / 100);
    f.CalculerTotaux();
    return f;
}

// Built on the first call and shared read-only afterwards, so that the timed loops do not pay for
// building the invoice.
const TkFacture& Modele() {
    static const TkFacture f = Facture(1000);
    return f;
}

// One step of a document: a start tag, a simple element or an end tag.
struct TkPas {
    // Element stands for a start tag, its text and its end tag together; no Fermer step follows
    // it.
    enum { Ouvrir, Element, Fermer } Sorte;
    QString Nom, Valeur;
    QList<QPair<QString, QString>> Attributs;
    // The same strings in UTF-8, prepared ahead because libxml2 takes UTF-8 while our writer takes
    // QString: neither replay converts its input inside the timing.
    std::string NomUtf8, ValeurUtf8;
    std::vector<std::pair<std::string, std::string>> AttributsUtf8;
};

// The steps of a document we wrote, read back once outside the timing.
std::vector<TkPas> Pas(const QByteArray& ADocument) {
    std::vector<TkPas> pas;
    QXmlStreamReader r(ADocument);
    // Prefixes are replayed as they were written, so the reader need not resolve them.
    r.setNamespaceProcessing(false);
    bool valeurOuverte = false;  // the last step is a simple element not yet closed
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // Every start tag is first taken as Ouvrir; the text that follows may still turn it
            // into an Element. Names and attributes are copied here because the reader's views do
            // not outlive the next readNext.
            TkPas p{TkPas::Ouvrir, r.qualifiedName().toString(), QString(), {}, {}, {}, {}};
            for (const auto& d : r.namespaceDeclarations())
                p.Attributs << qMakePair(d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix().toString(), d.namespaceUri().toString());
            for (const auto& a : r.attributes()) p.Attributs << qMakePair(a.qualifiedName().toString(), a.value().toString());
            pas.push_back(p);
            valeurOuverte = false;
        } else if (t == QXmlStreamReader::Characters && !r.isWhitespace()) {
            // The text belongs to the last step, which holds as long as no element mixes text with
            // child elements. Indentation between tags was dropped by the whitespace test.
            pas.back().Sorte = TkPas::Element;
            // Appended rather than assigned, since the text of one element can arrive in several
            // tokens.
            pas.back().Valeur += r.text();
            valeurOuverte = true;
        } else if (t == QXmlStreamReader::EndElement) {
            // The end tag of a simple element is already part of its step. <a><b>1</b></a> gives
            // three steps: Ouvrir a, Element b with 1, Fermer. An empty element gives Ouvrir then
            // Fermer.
            if (valeurOuverte) valeurOuverte = false;
            else pas.push_back({TkPas::Fermer, {}, {}, {}, {}, {}, {}});
        }
    }
    // Converted once the reading is over, when no value can grow any more.
    for (TkPas& p : pas) {
        p.NomUtf8 = p.Nom.toStdString();
        p.ValeurUtf8 = p.Valeur.toStdString();
        for (const auto& [n, v] : p.Attributs) p.AttributsUtf8.emplace_back(n.toStdString(), v.toStdString());
    }
    return pas;
}

// Fermer is called without a name, so the steps must be balanced. Joining the attributes and
// converting the text to UTF-8 are part of the measured time.
QByteArray RejouerOrv(const std::vector<TkPas>& APas) {
    TkEcrivainXml w;
    for (const TkPas& p : APas) {
        if (p.Sorte == TkPas::Fermer) { w.Fermer(); continue; }
        QString attributs;
        for (const auto& [n, v] : p.Attributs) attributs += AttributXml(n, v);
        if (p.Sorte == TkPas::Ouvrir) w.Ouvrir(p.Nom, attributs);
        else w.Element(p.Nom, p.Valeur, attributs);
    }
    return w.Texte().toUtf8();
}

QByteArray RejouerLibXml2(const std::vector<TkPas>& APas) {
    // A buffer that doubles, as our text does, so that growth costs the same.
    xmlBufferPtr tampon = xmlBufferCreateSize(4096);
    xmlBufferSetAllocationScheme(tampon, XML_BUFFER_ALLOC_DOUBLEIT);
    xmlTextWriterPtr w = xmlNewTextWriterMemory(tampon, 0);
    xmlTextWriterSetIndent(w, 1);
    xmlTextWriterSetIndentString(w, BAD_CAST "  ");
    xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr);
    // Attributes must come right after the start of the element: libxml2 closes the start tag as
    // soon as content or another element is written.
    const auto ouvrir = [&](const TkPas& p) {
        xmlTextWriterStartElement(w, BAD_CAST p.NomUtf8.c_str());
        for (const auto& [n, v] : p.AttributsUtf8) xmlTextWriterWriteAttribute(w, BAD_CAST n.c_str(), BAD_CAST v.c_str());
    };
    for (const TkPas& p : APas) {
        if (p.Sorte == TkPas::Fermer) {
            xmlTextWriterFullEndElement(w);  // never a self-closing tag, as ours
        } else if (p.Sorte == TkPas::Ouvrir) {
            ouvrir(p);
        } else {
            ouvrir(p);
            xmlTextWriterWriteString(w, BAD_CAST p.ValeurUtf8.c_str());
            xmlTextWriterEndElement(w);
        }
    }
    xmlTextWriterEndDocument(w);
    // The writer is freed before the buffer is read, so that nothing is left pending in it. It
    // does not own the buffer, which is copied into the result and then freed separately.
    xmlFreeTextWriter(w);
    QByteArray octets(reinterpret_cast<const char*>(xmlBufferContent(tampon)), xmlBufferLength(tampon));
    xmlBufferFree(tampon);
    return octets;
}

// The steps come from our own CII output, so both replays write what EcrireCii wrote. main makes
// the first call, before any measure.
const std::vector<TkPas>& PasCii() {
    static const std::vector<TkPas> p = Pas(EcrireCii(Modele()));
    return p;
}
const std::vector<TkPas>& PasUbl() {
    static const std::vector<TkPas> p = Pas(EcrireUbl(Modele()));
    return p;
}

// Called after the loop, when iterations() is the full count. One size is enough because each pass
// writes the same document; an item is one document.
void Octets(benchmark::State& AEtat, qsizetype ATaille) {
    AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations()) * ATaille);
    AEtat.SetItemsProcessed(AEtat.iterations());
}

// Times the whole path from the invoice to the bytes, whereas the replays below time the writing
// of steps already prepared.
void Cii(benchmark::State& AEtat) {
    qsizetype taille = 0;
    for (auto _ : AEtat) taille = EcrireCii(Modele()).size();
    Octets(AEtat, taille);
}
void Ubl(benchmark::State& AEtat) {
    qsizetype taille = 0;
    for (auto _ : AEtat) taille = EcrireUbl(Modele()).size();
    Octets(AEtat, taille);
}
void CiiRejeuOrv(benchmark::State& AEtat) {
    qsizetype taille = 0;
    for (auto _ : AEtat) taille = RejouerOrv(PasCii()).size();
    Octets(AEtat, taille);
}
void CiiRejeuLibXml2(benchmark::State& AEtat) {
    qsizetype taille = 0;
    for (auto _ : AEtat) taille = RejouerLibXml2(PasCii()).size();
    Octets(AEtat, taille);
}
void UblRejeuOrv(benchmark::State& AEtat) {
    qsizetype taille = 0;
    for (auto _ : AEtat) taille = RejouerOrv(PasUbl()).size();
    Octets(AEtat, taille);
}
void UblRejeuLibXml2(benchmark::State& AEtat) {
    qsizetype taille = 0;
    for (auto _ : AEtat) taille = RejouerLibXml2(PasUbl()).size();
    Octets(AEtat, taille);
}
// The function names become the benchmark names, and Resumer looks them up as strings: rename both
// together.
BENCHMARK(Cii)->Unit(benchmark::kMicrosecond);
BENCHMARK(CiiRejeuOrv)->Unit(benchmark::kMicrosecond);
BENCHMARK(CiiRejeuLibXml2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ubl)->Unit(benchmark::kMicrosecond);
BENCHMARK(UblRejeuOrv)->Unit(benchmark::kMicrosecond);
BENCHMARK(UblRejeuLibXml2)->Unit(benchmark::kMicrosecond);

// The console report, then the ratios of the peer's time to ours.
class TkRapport : public TkRapportTemps {
    // The peer's time comes first in each pair. In the "whole" ratios libxml2 replays ready steps
    // while ours also works out the content from the invoice, so they are the harder comparison
    // for us.
    void Resumer() override {
        std::printf("\nlibxml2 xmlTextWriter time / ours (above 1: ours is faster)\n");
        Ratio("CII, same steps through both writers", "CiiRejeuLibXml2", "CiiRejeuOrv");
        Ratio("CII, libxml2 replay against our whole EcrireCii", "CiiRejeuLibXml2", "Cii");
        Ratio("UBL, same steps through both writers", "UblRejeuLibXml2", "UblRejeuOrv");
        Ratio("UBL, libxml2 replay against our whole EcrireUbl", "UblRejeuLibXml2", "Ubl");
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Both writers must give the same document, up to what libxml2 writes its
    // own way: quotes unescaped in text, an empty block on one line.
    const auto normal = [](const QByteArray& AOctets) {
        // Whitespace is removed where it is all there is between two tags: a line break and
        // indentation between <a> and <b> vanish, while blanks inside a text stay.
        return QString::fromUtf8(AOctets).replace(QStringLiteral("&apos;"), QStringLiteral("'")).replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    };
    // This pass also builds the invoice and both lists of steps, which keeps that work out of the
    // first benchmark. A difference is printed and the measures still run.
    for (const auto& [nom, pas] : {std::pair{"CII", &PasCii()}, std::pair{"UBL", &PasUbl()}}) {
        const QByteArray orv = RejouerOrv(*pas), peer = RejouerLibXml2(*pas);
        std::printf("%s: %lld bytes, %s\n", nom, static_cast<long long>(orv.size()),
                    normal(orv) == normal(peer) ? "same document from both writers" : "DOCUMENTS DIFFER");
    }
    TkRapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    xmlCleanupParser();
    return 0;
}
