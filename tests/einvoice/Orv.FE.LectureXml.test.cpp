/*
 * Tests for an XML reader that turns the bytes of an invoice into a tree of nodes or throws
 * EXmlLecture with a line number and a French message. Most tests are tables: each row goes
 * through LireXml, and the loop compares either the resulting tree or the error text. Error rows
 * rely on two helpers, one catching the exception and returning its text, the other building the
 * full expected sentence, so messages are compared whole. Other tests walk the tree for
 * namespaces, attributes and the record of what has been read, and one feeds decoded text straight
 * to TkAnalyseur.
 */
#include <gtest/gtest.h>

#include "Orv.FE.LectureXml.h"

namespace {

// The length is found by looking for the terminating zero, so a literal passed here cannot contain
// a zero byte; the UTF-16 test builds its arrays with explicit lengths for that reason. A \x
// escape also swallows every hex digit after it, so the character following one must not be 0-9 or
// a-f.
QByteArray U8(const char* ATexte) { return QByteArray(ATexte); }

// The message of the EXmlLecture the bytes raise, or "" when they parse.
QString MessageDe(const QByteArray& AOctets) {
    // Only EXmlLecture is turned into text. An exception of another type leaves the helper and
    // fails the running test instead of passing for a parse error.
    try {
        LireXml(AOctets);
    } catch (const EXmlLecture& e) {
        return e.Message();
    }
    return QString();
}

// Attendu(2, "</r> attendu") gives "XML illisible, ligne 2 : </r> attendu". The prefix is written
// here once, so a change to it in the reader is followed in this place only.
QString Attendu(int ALigne, const QString& AMessage) {
    return QStringLiteral("XML illisible, ligne ") + QString::number(ALigne) + QStringLiteral(" : ") + AMessage;
}

}  // namespace

TEST(LectureXml, DecodageSelonMarqueEtDeclaration) {
    struct Cas {
        const char* Nom;
        QByteArray Octets;
        QString Texte;
    };
    const QString e = QStringLiteral("é");
    // Byte 0x80 is the euro sign in windows-1252 but a control character in ISO-8859-1, so that
    // row tells the two apart. In the last row the declaration prevails over the UTF-8 mark: a
    // lone 0xE9 followed by "<" is not valid UTF-8, yet it reads as é.
    const Cas cas[] = {
        {"UTF-8 sans marque", U8("<r>\xC3\xA9</r>"), e},
        {"UTF-8 avec marque", U8("\xEF\xBB\xBF<r>\xC3\xA9</r>"), e},
        {"UTF-8 déclaré en capitales", U8("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xC3\xA9</r>"), e},
        {"ISO-8859-1 déclaré", U8("<?xml version='1.0' encoding='ISO-8859-1'?>\n<r>\xE9</r>"), e},
        {"windows-1252 déclaré", U8("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80</r>"), QStringLiteral("€")},
        // Spaces around "=" hide the declared name: the bytes are read as UTF-8.
        {"déclaration avec espaces", U8("<?xml version='1.0' encoding = 'ISO-8859-1'?><r>\xC3\xA9</r>"), e},
        {"marque puis ISO-8859-1", U8("\xEF\xBB\xBF<?xml version='1.0' encoding='iso-8859-1'?><r>\xE9</r>"), e},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        const auto racine = LireXml(c.Octets);
        EXPECT_EQ(racine->Nom(), QStringLiteral("r"));
        EXPECT_EQ(racine->Texte(), c.Texte);
    }
}

TEST(LectureXml, EncodageInconnuOuOctetsInvalides) {
    EXPECT_EQ(MessageDe(U8("<?xml version='1.0' encoding='x-pas-un-encodage'?><r/>")),
              Attendu(1, QStringLiteral("encodage « x-pas-un-encodage » inconnu")));
    EXPECT_EQ(MessageDe(U8("<?xml version='1.0' encoding='us-ascii'?>\n<r>\n\xE9</r>")),
              Attendu(3, QStringLiteral("octets invalides pour l'encodage « us-ascii »")));
}

// Bytes that are not UTF-8 in a UTF-8 document are a fatal error naming
// their line, never a silent U+FFFD.
TEST(LectureXml, OctetsInvalidesEnUtf8) {
    // The name is expected in lower case in every row, including the one that declares "UTF-8" and
    // those with no declaration at all.
    const QString invalide = QStringLiteral("octets invalides pour l'encodage « utf-8 »");
    // The line is that of the faulty byte: two line feeds precede 0x80 in the third row, giving 3.
    // C0 A9 would be U+0029 in two bytes, ED A0 80 is U+D800 and F4 90 80 80 is U+110000. The last
    // row fails after the root has closed, so the bytes beyond it are still checked even though
    // markup there is not parsed.
    const std::pair<QByteArray, int> cas[] = {
        {U8("<r>\n<rue>35 rue de la R\xE9publique</rue>\n</r>"), 2},  // Windows-1252 inside UTF-8
        {U8("<?xml version='1.0' encoding='UTF-8'?>\n<r>\xE9</r>"), 2},
        {U8("\xEF\xBB\xBF<r>\n\n<a b='\x80'/></r>"), 3},
        {U8("<r>\xC0\xA9</r>"), 1},          // overlong form
        {U8("<r>\xED\xA0\x80</r>"), 1},      // a surrogate
        {U8("<r>\xF4\x90\x80\x80</r>"), 1},  // above U+10FFFF
        {U8("<r>\n</r>\xE2\x82"), 2},         // cut short at the end
    };
    for (const auto& [octets, ligne] : cas) {
        SCOPED_TRACE(octets.toStdString());
        EXPECT_EQ(MessageDe(octets), Attendu(ligne, invalide));
    }
    // A replacement character written as such is a character like any other.
    EXPECT_EQ(LireXml(U8("<r>\xEF\xBF\xBD</r>"))->Texte(), QStringLiteral("\uFFFD"));
}

// CR LF and a lone CR are read as LF, in text and attributes; a CR given
// as a character reference stays.
TEST(LectureXml, FinsDeLigneNormalisees) {
    // The reference &#13; must be replaced after line ends are normalised; in the other order its
    // CR would become a line feed and the expected text would end in "\n".
    const auto racine = LireXml(U8("<r a='x\r\ny'>\r\nPaiement \xC3\xA0 30 jours\r\nsans escompte\rfin&#13;</r>"));
    EXPECT_EQ(racine->Texte(), QStringLiteral("\nPaiement à 30 jours\nsans escompte\nfin\r"));
    EXPECT_EQ(racine->Attribut(QStringLiteral("a")), QStringLiteral("x\ny"));
    // Same rule when the bytes go through a declared encoding other than UTF-8.
    const auto latin = LireXml(U8("<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<r>\xE9\r\n\xE9</r>"));
    EXPECT_EQ(latin->Texte(), QStringLiteral("é\né"));
}

TEST(LectureXml, MessagesEtLignesDesErreurs) {
    struct Cas {
        QByteArray Octets;
        int Ligne;
        QString Message;
    };
    const QString dtd = QStringLiteral("une DTD n'est pas admise dans une facture");
    // %1 receives the reference as written, without its "&" and ";", so "#xD800" gives "&#xD800;".
    const QString impossible = QStringLiteral("référence à un caractère impossible &%1;");
    const Cas cas[] = {
        {U8(""), 1, QStringLiteral("aucun élément")},
        {U8(" <?xml version='1.0'?>\n<!-- seul -->\n"), 3, QStringLiteral("aucun élément")},
        {U8("<?xml version='1.0'?>\n<!DOCTYPE r [<!ENTITY x 'y'>]>\n<r/>"), 2, dtd},
        {U8("<!ELEMENT r ANY><r/>"), 1, dtd},
        {U8("<r>\n<!ENTITY x 'y'></r>"), 2, QStringLiteral("déclaration interdite dans un document de facture")},
        {U8("<r a='1'"), 1, QStringLiteral("élément non terminé")},
        {U8("<r a=1/>"), 1, QStringLiteral("valeur d'attribut attendue")},
        {U8("<r a='1/>"), 1, QStringLiteral("attribut non terminé")},
        {U8("<r a/>"), 1, QStringLiteral("« = » attendu")},
        {U8("texte<r/>"), 1, QStringLiteral("« < » attendu")},
        {U8("<r></r x"), 1, QStringLiteral("« > » attendu")},
        {U8("<r>\n<!-- sans fin</r>"), 2, QStringLiteral("« --> » jamais trouvé")},
        {U8("<r><![CDATA[sans fin</r>"), 1, QStringLiteral("« ]]> » jamais trouvé")},
        {U8("<?xml version='1.0'"), 1, QStringLiteral("« ?> » jamais trouvé")},
        {U8("< r/>"), 1, QStringLiteral("nom attendu")},
        {U8("<r / >"), 1, QStringLiteral("nom attendu")},
        {U8("<r>texte\n"), 2, QStringLiteral("</r> attendu")},
        {U8("<a>\n<b>\n</c>\n</a>"), 3, QStringLiteral("</b> attendu")},
        {U8("<a>\n</b>"), 2, QStringLiteral("</a> attendu")},
        // The prefix is part of the name the end tag must repeat.
        {U8("<p:a xmlns:p='urn:p'>\n</a>"), 2, QStringLiteral("</p:a> attendu")},
        // A lone CR ends a line, as CR LF does.
        {U8("<a>\r<b>\r</c>"), 3, QStringLiteral("</b> attendu")},
        {U8("<r>\r\n\r\nx & y</r>"), 3, QStringLiteral("entité non terminée")},
        {U8("<r>&nbsp;</r>"), 1, QStringLiteral("entité inconnue &nbsp; (aucune DTD n'est admise)")},
        {U8("<r a='&eacute;'/>"), 1, QStringLiteral("entité inconnue &eacute; (aucune DTD n'est admise)")},
        {U8("<r>&#xZZ;</r>"), 1, QStringLiteral("référence numérique invalide")},
        {U8("<r>&#;</r>"), 1, QStringLiteral("référence numérique invalide")},
        {U8("<r>&#x;</r>"), 1, QStringLiteral("référence numérique invalide")},
        {U8("<r>&#12a;</r>"), 1, QStringLiteral("référence numérique invalide")},
        {U8("<r>&#0;</r>"), 1, impossible.arg(QStringLiteral("#0"))},
        {U8("<r>&#xD800;</r>"), 1, impossible.arg(QStringLiteral("#xD800"))},
        {U8("<r>&#x110000;</r>"), 1, impossible.arg(QStringLiteral("#x110000"))},
        {U8("<r>&#99999999999999999999999;</r>"), 1, impossible.arg(QStringLiteral("#99999999999999999999999"))},
    };
    for (const Cas& c : cas) {
        // Rows have no name here, so the input itself identifies the failing one.
        SCOPED_TRACE(c.Octets.toStdString());
        EXPECT_EQ(MessageDe(c.Octets), Attendu(c.Ligne, c.Message));
    }
}

TEST(LectureXml, ReferencesRemplaceesDansTexteEtAttributs) {
    struct Cas {
        const char* Source;
        QString Resultat;
    };
    // Replacement is a single pass: "&amp;amp;" gives "&amp;", and the result is not scanned
    // again. A line feed or tab given by reference is kept as such, in attributes too.
    const Cas cas[] = {
        {"&#233;", QStringLiteral("é")},
        {"&#xE9;", QStringLiteral("é")},
        {"&#XE9;", QStringLiteral("é")},
        {"&#x1F600;", QString::fromUcs4(U"\U0001F600")},
        {"&lt;&gt;&amp;&quot;&apos;", QStringLiteral("<>&\"'")},
        {"&amp;amp;", QStringLiteral("&amp;")},
        {"a&#10;b&#x9;c", QStringLiteral("a\nb\tc")},
        {"sans référence", QStringLiteral("sans référence")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Source);
        // Each source is used both as attribute value and as text, so it must not contain a raw
        // double quote or "<", which would end the value or open a tag.
        const auto racine = LireXml(QByteArray("<r a=\"") + c.Source + "\">" + c.Source + "</r>");
        EXPECT_EQ(racine->Texte(), c.Resultat);
        EXPECT_EQ(racine->Attribut(QStringLiteral("a")), c.Resultat);
    }
    // QString counts UTF-16 units, and U+1F600 needs a surrogate pair, hence 2 for one character.
    EXPECT_EQ(LireXml("<r>&#x1F600;</r>")->Texte().size(), 2);
}

TEST(LectureXml, ProloguePassesCdataEtTexteDeLElement) {
    // White space before the declaration is accepted. Reading ends with the root's end tag: the
    // trailing "<" and the unknown "&bidule;" would otherwise raise an error.
    const auto racine = LireXml(
        " \r\n\t<?xml version='1.0'?>\n<!-- avant -->\n<?pi x?>"
        "<r>x<![CDATA[<b>&amp;</b>]]><!-- rien --><?pi?>y</r>"
        "  ceci n'est < pas lu &bidule;");
    // The "<b>" inside the CDATA section is text, so it creates no child, and its "&amp;" stays
    // unreplaced.
    EXPECT_TRUE(racine->Enfants().empty());
    EXPECT_EQ(racine->Texte(), QStringLiteral("x<b>&amp;</b>y"));

    // Whitespace between children belongs to the text and is not trimmed; Valeur trims it.
    const auto blancs = LireXml("<r>\n  <e/>\n</r>");
    ASSERT_EQ(blancs->Enfants().size(), 1u);
    // The text joins the run before the child, "\n  ", and the one after it, "\n".
    EXPECT_EQ(blancs->Texte(), QStringLiteral("\n  \n"));
    // An empty path designates the element itself. QString compares null and empty as equal, so
    // this does not tell which of the two comes back.
    EXPECT_EQ(blancs->Valeur({}), QString());
    // Valeur trims characters at or below U+0020 only: a no-break space stays.
    EXPECT_EQ(LireXml("<r>\r\t \xC2\xA0x\xC2\xA0\t</r>")->Valeur({}), QStringLiteral("\u00A0x\u00A0"));
}

TEST(LectureXml, EspacesDeNomsEtAttributs) {
    // The root's own prefix is resolved once all its attributes are read, since the last xmlns:p
    // decides it. Bindings end with their element: p:d sees urn:p2 but its sibling p:f is back to
    // urn:p-bis, and xmlns='' clears the default for g, not for h. The unbound prefix z gives an
    // empty namespace, not the default one.
    const auto racine = LireXml(
        "<p:r xmlns:p='urn:p' xmlns=\"urn:d\" xml:lang='fr' a='1' a='2' xmlns:p='urn:p-bis'>"
        "<c/><q:c xmlns:q='urn:q'/><z:c/>"
        "<p:d xmlns:p='urn:p2'><p:e/></p:d><p:f/><g xmlns=''/><h/></p:r>");
    EXPECT_EQ(racine->Nom(), QStringLiteral("r"));
    EXPECT_EQ(racine->Prefixe(), QStringLiteral("p"));
    // A later binding of the same prefix in the same element wins.
    EXPECT_EQ(racine->EspaceNoms(), QStringLiteral("urn:p-bis"));
    // Six attributes are written and three kept, as the xmlns declarations are left out of the
    // list. The repeated "a" is not an error: both stay in the list and Attribut returns the
    // first. The assertion stops the test before indexes 0 and 2 are read.
    ASSERT_EQ(racine->Attributs().size(), 3u);
    EXPECT_EQ(racine->Attributs()[0].Cle, QStringLiteral("lang"));
    EXPECT_EQ(racine->Attribut(QStringLiteral("lang")), QStringLiteral("fr"));
    EXPECT_EQ(racine->Attribut(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(racine->Attributs()[2].Valeur, QStringLiteral("2"));
    EXPECT_EQ(racine->Attribut(QStringLiteral("xmlns")), QString());
    EXPECT_EQ(racine->Attribut(QStringLiteral("absent")), QString());

    const std::pair<const char*, const char*> attendus[] = {
        {"c", "urn:d"}, {"c", "urn:q"}, {"c", ""}, {"d", "urn:p2"}, {"f", "urn:p-bis"}, {"g", ""}, {"h", "urn:d"},
    };
    // Must stop the test on a mismatch, because the loop indexes the children by the size of the
    // expected table.
    ASSERT_EQ(size_t(racine->Enfants().size()), std::size(attendus));
    for (size_t i = 0; i < std::size(attendus); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(racine->Enfants()[i]->Nom(), QString::fromUtf8(attendus[i].first));
        EXPECT_EQ(racine->Enfants()[i]->EspaceNoms(), QString::fromUtf8(attendus[i].second));
        EXPECT_EQ(racine->Enfants()[i]->Parent(), racine.get());
    }
    // Child 3 is p:d; its own child p:e inherits the binding made there.
    EXPECT_EQ(racine->Enfants()[3]->Enfants()[0]->EspaceNoms(), QStringLiteral("urn:p2"));
}

TEST(LectureXml, MarquesDeLectureEtNonLus) {
    const QString long70 = QString(70, u'x');
    const auto racine = LireXml(QByteArray("<A><B><C>  ") + long70.toUtf8() +
                                "  </C><E/></B><D>court</D><F><G/></F><B>second</B></A>");
    // Reading B/E takes E off the unread list checked below, but leaves its sibling C on it.
    EXPECT_EQ(racine->Valeur({QStringLiteral("B"), QStringLiteral("E")}), QString());
    EXPECT_EQ(racine->Chemin({QStringLiteral("F"), QStringLiteral("absent")}), nullptr);
    EXPECT_EQ(racine->Chemin({}), racine.get());
    // Unread elements come in document order, with their path and trimmed text. The 70 characters
    // of C are cut to 60, and G, having no text, is listed without " = ". The failed search for
    // F/absent did not make G count as read.
    EXPECT_EQ(racine->NonLus(), QStringList({QStringLiteral("A/B/C = ") + QString(60, u'x'),
                                             QStringLiteral("A/D = court"), QStringLiteral("A/F/G"),
                                             QStringLiteral("A/B = second")}));

    const QList<const TkNoeudXml*> b = racine->EnfantsNommes(QStringLiteral("B"));
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[1]->Texte(), QStringLiteral("second"));
    EXPECT_TRUE(racine->EnfantsNommes(QStringLiteral("b")).isEmpty());  // case counts
    EXPECT_EQ(racine->Enfant(QStringLiteral("D"))->Texte(), QStringLiteral("court"));
    // Consulting the second B and D has removed them. C and G are still there, so calling NonLus
    // does not itself mark anything as read.
    EXPECT_EQ(racine->NonLus(), QStringList({QStringLiteral("A/B/C = ") + QString(60, u'x'), QStringLiteral("A/F/G")}));
}

TEST(LectureXml, DocumentsHostilesBornes) {
    // Far deeper than the bound: a clear error, never a stack overflow.
    QByteArray profond;
    // The tags are never closed, yet the depth error is the one expected: the bound has to act
    // while descending, before the end of input is reached.
    for (int i = 0; i < 100000; ++i) profond += "<a>";
    EXPECT_EQ(MessageDe(profond),
              Attendu(1, QStringLiteral("éléments imbriqués trop profondément (plus de 512 niveaux)")));

    QByteArray limite;
    // Exactly ProfondeurMax levels must still be accepted. The message above spells out 512, so it
    // has to be kept in step with this constant.
    for (int i = 0; i < TkAnalyseur::ProfondeurMax; ++i) limite += "<a>";
    for (int i = 0; i < TkAnalyseur::ProfondeurMax; ++i) limite += "</a>";
    EXPECT_NO_THROW(LireXml(limite));

    QByteArray attributs = "<r";
    // The "<=" writes one attribute more than the maximum, the smallest number refused. Repeating
    // the same name works because duplicates are not an error.
    for (int i = 0; i <= TkAnalyseur::AttributsParElementMax; ++i) attributs += " a='1'";
    EXPECT_EQ(MessageDe(attributs + "/>"),
              Attendu(1, QStringLiteral("trop d'attributs sur un élément (plus de 4096)")));
}

TEST(LectureXml, AnalyseurSurUnTexte) {
    // The parser takes text already decoded, so no encoding detection is involved; the raw euro
    // sign and its reference must give the same character.
    TkAnalyseur analyseur(QStringLiteral("<racine>\u20AC &#x20AC;</racine>"));
    const auto racine = analyseur.Analyser();
    EXPECT_EQ(racine->Texte(), QStringLiteral("€ €"));
}

// Characters XML 1.0 forbids are refused with their line, whether written
// raw or as references; tab, line feed and carriage return are characters.
TEST(LectureXml, CaracteresInterditsRefuses) {
    // Message holds the whole sentence, not a line and a fragment, so that an empty string can
    // stand for a document that parses. U+FFFF and U+FFFE are well-formed UTF-8 here, so the error
    // names the character and not the bytes. A raw character is reported by its code point, a
    // reference as it was written.
    const struct {
        const char* Nom;
        QByteArray Octets;
        QString Message;  // empty: read
    } cas[] = {
        {"U+0001 brut", QByteArray("<r>\n<a>x\x01y</a></r>"), Attendu(2, QStringLiteral("caractère interdit en XML (U+0001)"))},
        {"U+001F dans un attribut", QByteArray("<r a='\x1F'/>"), Attendu(1, QStringLiteral("caractère interdit en XML (U+001F)"))},
        {"U+FFFF brut", QByteArray("<r>\n\n\xEF\xBF\xBF</r>"), Attendu(3, QStringLiteral("caractère interdit en XML (U+FFFF)"))},
        {"U+FFFE brut", QByteArray("<r>\xEF\xBF\xBE</r>"), Attendu(1, QStringLiteral("caractère interdit en XML (U+FFFE)"))},
        {"référence &#1;", QByteArray("<r>\n<a>&#1;</a></r>"), Attendu(2, QStringLiteral("référence à un caractère impossible &#1;"))},
        {"référence &#xFFFE;", QByteArray("<r>&#xFFFE;</r>"), Attendu(1, QStringLiteral("référence à un caractère impossible &#xFFFE;"))},
        {"tabulation et références admises", QByteArray("<r>a\tb&#9;&#10;&#13;</r>"), QString()},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        EXPECT_EQ(MessageDe(c.Octets), c.Message);
    }
}

// A file in UTF-16 is named as such, by its mark, its first character or its declaration.
TEST(LectureXml, Utf16Refuse) {
    const QString refus = Attendu(1, QStringLiteral("le fichier est écrit en UTF-16 : une facture électronique s'écrit en UTF-8"));
    const QString texte = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>é</r>");
    // size() counts 16-bit units, hence the doubling, and the length is explicit because ASCII
    // characters bring zero bytes. utf16() follows the byte order of the host, so these bytes are
    // little-endian on a little-endian machine.
    QByteArray le(reinterpret_cast<const char*>(texte.utf16()), texte.size() * 2);
    QByteArray be;
    // High byte first whatever the host: "<" becomes 00 3C.
    for (QChar c : texte) be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    EXPECT_EQ(MessageDe(QByteArray("\xFF\xFE", 2) + le), refus);
    EXPECT_EQ(MessageDe(QByteArray("\xFE\xFF", 2) + be), refus);
    // Without a mark, the zero byte beside the first "<" is what reveals the encoding: 3C 00 here,
    // 00 3C in the next case.
    EXPECT_EQ(MessageDe(le), refus);
    EXPECT_EQ(MessageDe(be), refus);
    // These bytes are plain ASCII, not UTF-16: the declared name alone leads to the refusal, in
    // lower case as well.
    EXPECT_EQ(MessageDe(QByteArray("<?xml version='1.0' encoding='utf-16'?><r/>")), refus);
}
