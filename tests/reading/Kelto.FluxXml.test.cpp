/*
 * Checks the pull parser TkFluxXml, which asks a callback for bytes and yields one token per call
 * to Suivant, and the small tree that TkElementXml::Lire builds from it. Jetons writes the whole
 * token sequence, and the refusal that may end it, into one string, so each case is a single
 * comparison. After each token, the name, namespace, attributes or text are read from the parser
 * itself. Malformed or oversized input surfaces as an EXmlFlux exception.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "Kelto.FluxXml.h"

namespace {
// The tokens of a text fed AMorceau bytes at a time, as "<nom{espace} a=v>", "[texte]" and "</nom>".
QString Jetons(const std::string& AXml, qint64 AMorceau) {
    size_t position = 0;
    TkFluxXml flux([&](char* ADestination, qint64 ATaille) {
        // Hands over the smallest of the room offered, the piece size and what remains. Once the
        // text is used up this is 0, which tells the parser that the input has ended.
        const qint64 n = std::min<qint64>({ATaille, AMorceau, qint64(AXml.size() - position)});
        std::memcpy(ADestination, AXml.data() + position, size_t(n));
        position += size_t(n);
        return n;
    });
    QString r;
    try {
        for (TkFluxXml::TkJeton j = flux.Suivant(); j != TkFluxXml::jFinDuDocument; j = flux.Suivant()) {
            if (j == TkFluxXml::jDebut) {
                r += u'<' + EnQString(flux.Nom());
                if (!flux.EspaceNoms().empty()) r += u'{' + EnQString(flux.EspaceNoms()) + u'}';
                for (const auto& a : flux.Attributs()) r += u' ' + EnQString(a.Nom) + u'=' + EnQString(a.Valeur);
                r += u'>';
            } else if (j == TkFluxXml::jFin) {
                r += QStringLiteral("</") + EnQString(flux.Nom()) + u'>';
            } else {
                r += u'[' + EnQString(flux.Texte()) + u']';
            }
        }
    } catch (const EXmlFlux& e) {
        // The tokens read before the refusal stay in the result, so a case also shows how far the
        // parser got.
        r += QStringLiteral(" ! ") + e.Message();
    }
    return r;
}
}  // namespace

// Every case read whole, and one byte at a time so that each token straddles the pieces.
TEST(FluxXml, JetonsEtRefus) {
    // An element without a prefix takes the default namespace even inside a prefixed one, as q
    // does in w:p, and xmlns="" removes it, so r shows none. Namespace declarations are not listed
    // as attributes. A self-closing element yields a start and an end, CDATA is a token apart from
    // the text before it, and text after the root is ignored.
    const struct {
        const char* Xml;
        const char* Attendu;
    } cas[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x='1 &amp; 2' y=\"&#x3E;\"><b/>t&lt;&#233;<![CDATA[<c>]]><!-- n --></a>",
         "<a x=1 & 2 y=>><b></b>[t<é][<c>]</a>"},
        {"<w:d xmlns:w=\"urn:w\" xmlns=\"urn:d\"><w:p><q/></w:p><r xmlns=\"\"/></w:d>",
         "<d{urn:w}><p{urn:w}><q{urn:d}></q></p><r></r></d>"},
        {"<a f=\"[>=100]0\"/>", "<a f=[>=100]0></a>"},
        {"<a>\r\n</a> trailing", "<a>[\r\n]</a>"},
        {"<a><b></a>", "<a><b> ! XML illisible, ligne 1 : </b> attendu"},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", " ! XML illisible, ligne 1 : une DTD ou une déclaration n'est pas admise"},
        {"<a>\n<b>&e;</b></a>", "<a>[\n]<b> ! XML illisible, ligne 2 : entité inconnue « &e; »"},
        {"<a>&#0;</a>", "<a> ! XML illisible, ligne 1 : référence de caractère invalide « &#0; »"},
        {"<p:a/>", " ! XML illisible, ligne 1 : préfixe « p » non déclaré"},
        {"<a><b>", "<a><b> ! XML illisible, ligne 1 : document terminé avant ses éléments"},
        {"<a x=1/>", " ! XML illisible, ligne 1 : valeur d'attribut attendue"},
        {"", " ! XML illisible, ligne 1 : aucun élément"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", " ! XML illisible, ligne 1 : encodage « ISO-8859-1 » non pris en charge"},
    };
    for (const auto& c : cas)
        for (const qint64 morceau : {qint64(1) << 20, qint64(1)})
            EXPECT_EQ(Jetons(c.Xml, morceau).toStdString(), c.Attendu) << c.Xml << " par " << morceau;
}

TEST(FluxXml, Bornes) {
    std::string profond;
    // The loop runs once more than the limit, opening 513 elements where 512 are allowed.
    for (int i = 0; i <= TkFluxXml::ProfondeurMax; ++i) profond += "<a>";
    EXPECT_TRUE(Jetons(profond, 1 << 20).endsWith(QStringLiteral("éléments imbriqués trop profondément (plus de 512 niveaux)")));
    std::string attributs = "<a";
    // Each attribute gets a name of its own, so the refusal can only come from their number, 4097.
    for (int i = 0; i <= TkFluxXml::AttributsParElementMax; ++i) attributs += " a" + std::to_string(i) + "=''";
    EXPECT_TRUE(Jetons(attributs + "/>", 1 << 20).endsWith(QStringLiteral("trop d'attributs sur un élément (plus de 4096)")));
    // A text longer than one token may be is refused before it is held whole.
    std::string long_ = "<a>" + std::string(size_t(TkFluxXml::JetonMax) + 1024, 'x');
    // The element is never closed, so the size limit has to trip before the parser can complain of
    // a document cut short.
    EXPECT_EQ(Jetons(long_, 1 << 20).toStdString(), "<a> ! XML illisible, ligne 1 : balise ou texte trop long (plus de 64 Mo)");
}

// The small tree of one element, with the elements a reader leaves out passed over.
TEST(FluxXml, SousArbre) {
    const std::string xml = "<d xmlns:w=\"urn:w\"><w:p a=\"1\"><w:pPr><w:x/></w:pPr><w:r><w:t>un</w:t><w:t>deux</w:t></w:r></w:p><e/></d>";
    size_t position = 0;
    TkFluxXml flux([&](char* ADestination, qint64 ATaille) {
        const qint64 n = std::min<qint64>(ATaille, qint64(xml.size() - position));
        std::memcpy(ADestination, xml.data() + position, size_t(n));
        position += size_t(n);
        return n;
    });
    ASSERT_EQ(flux.Suivant(), TkFluxXml::jDebut);
    // The first token opens d and the second opens w:p: Lire expects the parser to stand on the
    // start of the element it is to build.
    ASSERT_EQ(flux.Suivant(), TkFluxXml::jDebut);
    // The filter sees the name without its prefix, and a match drops the element with all it
    // contains, w:x included. The last argument bounds the number of elements: p, r and two t make
    // 4, well under 100.
    const auto p = TkElementXml::Lire(flux, [](const TkFluxXml& F) { return F.Nom() == "pPr"; }, 100);
    EXPECT_EQ(p->Nom(), QStringLiteral("p"));
    EXPECT_EQ(p->EspaceNoms(), QStringLiteral("urn:w"));
    EXPECT_EQ(p->Attribut(QStringLiteral("a")), QStringLiteral("1"));
    ASSERT_EQ(std::distance(p->Enfants().begin(), p->Enfants().end()), 1);
    const QList<const TkElementXml*> t = p->Enfant(QStringLiteral("r"))->EnfantsNommes(QStringLiteral("t"));
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0]->Texte() + t[1]->Texte(), QStringLiteral("undeux"));
    // The flow goes on after the element.
    ASSERT_EQ(flux.Suivant(), TkFluxXml::jDebut);
    EXPECT_EQ(flux.Nom(), "e");
    // Past its bound of elements, the tree is refused.
    position = 0;
    // Both callbacks share one position, reset just above; this is possible because the first
    // parser is no longer used.
    TkFluxXml autre([&](char* ADestination, qint64 ATaille) {
        const qint64 n = std::min<qint64>(ATaille, qint64(xml.size() - position));
        std::memcpy(ADestination, xml.data() + position, size_t(n));
        position += size_t(n);
        return n;
    });
    autre.Suivant();
    autre.Suivant();
    // Without a filter, pPr and x count as well, making 6 elements against a bound of 3.
    EXPECT_THROW(TkElementXml::Lire(autre, nullptr, 3), EXmlFlux);
}
