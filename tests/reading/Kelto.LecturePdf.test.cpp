#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QSet>
#include <algorithm>
#include <functional>
#include <string>

#include "Kelto.LecturePdf.h"
#include "OutilsTests.h"

namespace {
// An object as a short text: numbers, (strings), /names, [arrays],
// <<key:value>>, R5 for a reference, op:word; bytes outside 32..126 as \xx.
std::string Texte(const QByteArray& AOctets) {
    std::string r;
    for (const char c : AOctets) {
        const auto o = uchar(c);
        if (o >= 32 && o < 127 && o != '\\') r += c;
        else r += "\\" + QByteArray(1, c).toHex().toStdString();
    }
    return r;
}

std::string D(const TkObj& AObjet) {
    std::string r;
    switch (AObjet.Genre) {
    case TkGenre::gNul: return "null";
    case TkGenre::gBool: return AObjet.Nombre != 0 ? "true" : "false";
    case TkGenre::gNombre: return QString::number(AObjet.Nombre, 'g', 12).toStdString();
    case TkGenre::gChaine: return "(" + Texte(AObjet.Octets) + ")";
    case TkGenre::gNom: return "/" + Texte(AObjet.Octets);
    case TkGenre::gRef: return "R" + std::to_string(AObjet.Num);
    case TkGenre::gOp: return "op:" + Texte(AObjet.Octets);
    case TkGenre::gTableau:
        for (const TkObj& e : AObjet.Elements) r += (r.empty() ? "" : " ") + D(e);
        return "[" + r + "]";
    case TkGenre::gDico:
        for (qsizetype i = 0; i < AObjet.Cles.size(); ++i)
            r += (r.empty() ? "" : " ") + AObjet.Cles[i].toStdString() + ":" + D(AObjet.Valeurs[size_t(i)]);
        return "<<" + r + ">>" + (AObjet.EstFlux ? " stream(" + Texte(AObjet.Donnees) + ")" : "");
    }
    return "?";
}

std::string D(const TkObj* AObjet) { return AObjet ? D(*AObjet) : "nil"; }

// Every object of the bytes, as a content stream's reader takes them: a
// position where nothing can be read is skipped one byte.
std::string Objets(const QByteArray& AOctets) {
    TkLexeur lexeur(AOctets);
    std::string r;
    while (!lexeur.AuBout()) {
        if (std::optional<TkObj> o = lexeur.LireObjet()) r += (r.empty() ? "" : " ") + D(*o);
        else if (!lexeur.AuBout()) ++lexeur.FP;
    }
    return r;
}

QByteArray Zlib(const QByteArray& AOctets) { return qCompress(AOctets, 9).mid(4); }

QByteArray Flux(int ANum, const QByteArray& ADico, const QByteArray& ADonnees) {
    return QByteArray::number(ANum) + " 0 obj\n<<" + ADico + "/Length " + QByteArray::number(ADonnees.size()) +
           ">>\nstream\n" + ADonnees + "\nendstream\nendobj\n";
}

// An object stream holding the members (number, text), compressed when AFiltre is given.
QByteArray FluxObjets(int ANum, const QList<std::pair<int, QByteArray>>& AMembres, const QByteArray& AFiltre = "/FlateDecode",
                      const QByteArray& AExtra = {}) {
    QByteArray entete, corps;
    for (const auto& [num, texte] : AMembres) {
        entete += QByteArray::number(num) + " " + QByteArray::number(corps.size()) + " ";
        corps += texte + " ";
    }
    const QByteArray donnees = entete + corps;
    // AExtra comes first, so that its keys win.
    const QByteArray dico = "/Type/ObjStm" + AExtra + "/N " + QByteArray::number(AMembres.size()) + "/First " +
                            QByteArray::number(entete.size()) + (AFiltre.isEmpty() ? "" : "/Filter" + AFiltre);
    return Flux(ANum, dico, AFiltre == "/FlateDecode" ? Zlib(donnees) : donnees);
}

QByteArray Pdf(const QByteArray& ACorps) { return "%PDF-1.7\n" + ACorps + "%%EOF\n"; }

template <typename F>
std::string Echec(F AAction) {
    try {
        AAction();
    } catch (const EPdf& e) {
        return "EPdf: " + e.Message().toStdString();
    }
    return "aucun";
}
}  // namespace

TEST(LecturePdf, Lexeur) {
    const std::pair<QByteArray, std::string> cas[] = {
        // literal strings
        {"(x(a\\)b)y) z", "(x(a)b)y) op:z"},
        {"(\\101\\0\\1012\\777)", "(A\\00A2\\ff)"},
        {"(ab\\\r\ncd)(ab\\\ncd)(ab\\\rcd)", "(abcd) (abcd) (abcd)"},
        {"(\\n\\t\\b\\f\\r\\q\\\\)", "(\\0a\\09\\08\\0c\\0dq\\5c)"},
        {"(a\r\nb)", "(a\\0d\\0ab)"},
        {"(abc", "(abc)"},
        {"(abc\\", "(abc)"},
        // hexadecimal strings
        {"<48 65 6C 6c 6F>", "(Hello)"},
        {"<4>", "(@)"},
        {"<4x1zz>", "(A)"},
        {"<41", "(A)"},
        // names
        {"/A#20B /A#2 /A#G1 /Type/Page /", "/A B /A#2 /A#G1 /Type /Page /"},
        // numbers and words
        {"4. .5 -.002 1e3 +7 -0", "4 0.5 -0.002 1000 7 0"},
        {"1.2.3 - 0.5-0.3 1e . 1e999", "op:1.2.3 op:- op:0.5-0.3 op:1e op:. op:1e999"},
        {"true false null True R BT Tj", "true false null op:True op:R op:BT op:Tj"},
        // references
        {"5 0 R", "R5"},
        {"5.0 0 R", "5 0 op:R"},
        {"-5 0 R", "-5 0 op:R"},
        {"5 0R", "5 op:0R"},
        {"5 0 Rx", "5 0 op:Rx"},
        {"5 0 R/x 12 65535 R", "R5 /x R12"},
        {"5 % comment\n 0 R", "R5"},
        {"5 0.0 R 5 x R", "5 0 op:R 5 op:x op:R"},
        {"1 2 3", "1 2 3"},
        // arrays and dictionaries
        {"[1 2 ) 3]", "[1 2 3]"},
        {"[1 [2 [3]] (a]) <41>]", "[1 [2 [3]] (a]) (A)]"},
        {"<</A 1/B>>", "<<A:1>>"},
        {"<</A 1 2 3 /B 4>>", "<<A:1 B:4>>"},
        {"<</A/B/A/C>>", "<<A:/B A:/C>>"},
        {"<<>> <</D<</E[1]>>>>", "<<>> <<D:<<E:[1]>>>>"},
        {"[1 (ab", "[1 (ab)]"},
        {"<</A [1 2", "<<A:[1 2]>>"},
        {") } { ] >> 7", "7"},
        {"1 % comment ( [ \r2%\n3", "1 2 3"},
    };
    for (const auto& [octets, attendu] : cas) EXPECT_EQ(Objets(octets), attendu) << octets.toStdString();

    // The primitives, and the position the reader leaves.
    TkLexeur l(QByteArray("  %x\n Tj/F1 12 Tf"), 0, 9);
    l.Blancs();
    EXPECT_EQ(l.FP, 6);
    EXPECT_TRUE(l.Voit("Tj/"));
    EXPECT_FALSE(l.Voit("Tj/F1 1"));  // past the end of the range
    EXPECT_EQ(l.LireMot(), "Tj");
    EXPECT_EQ(D(*l.LireObjet()), "/");  // the range ends right after the "/"
    EXPECT_TRUE(l.AuBout());
    EXPECT_FALSE(l.LireObjet());
    EXPECT_EQ(TkLexeur(QByteArray("abc"), 5, 99).FP, 3);

    // Keys are case-sensitive: /Type and /type are two keys.
    const std::optional<TkObj> dico = TkLexeur(QByteArray("<</Type/Page/type/X>>")).LireObjet();
    EXPECT_EQ(D(dico->Cle(u"Type")), "/Page");
    EXPECT_EQ(D(dico->Cle(u"type")), "/X");
    EXPECT_EQ(dico->Cle(u"TYPE"), nullptr);
    EXPECT_EQ(dico->Cle(u"Parent"), nullptr);
    EXPECT_EQ(dico->Valeurs[0].Cle(u"Type"), nullptr);
    EXPECT_EQ(TkLexeur(QByteArray("/caf#E9")).LireObjet()->Nom(), QStringLiteral("café"));
    EXPECT_EQ(TkLexeur(QByteArray("12")).LireObjet()->Nom(), QString());
}

TEST(LecturePdf, Entier) {
    const std::pair<QByteArray, int> cas[] = {
        {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"2.51", 3}, {"-0.4", 0},
        {"2147483647.4", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"/N", 0}, {"(12)", 0}, {"true", 0}, {"5 0 R", 0},
    };
    for (const auto& [octets, attendu] : cas) EXPECT_EQ(TkLexeur(octets).LireObjet()->Entier(), attendu) << octets.toStdString();
    for (const QByteArray octets : {"2147483647.5", "-2147483649", "1e40"})
        EXPECT_EQ(Echec([&] { TkLexeur(octets).LireObjet()->Entier(); }),
                  "EPdf: Un nombre du PDF sort des entiers sur 32 bits.") << octets.toStdString();
    // The object number of a reference must fit as well.
    EXPECT_EQ(Echec([] { TkLexeur(QByteArray("99999999999 0 R")).LireObjet(); }),
              "EPdf: Un nombre du PDF sort des entiers sur 32 bits.");
    EXPECT_EQ(Objets("99999999999 0 obj"), "99999999999 0 op:obj");
}

TEST(LecturePdf, Profondeur) {
    for (const QByteArray& ouvrant : {QByteArray("["), QByteArray("<</A ")}) {
        EXPECT_EQ(Echec([&] { Objets(ouvrant.repeated(64)); }), "aucun");
        EXPECT_EQ(Echec([&] { Objets(ouvrant.repeated(65)); }),
                  "EPdf: Le PDF imbrique ses tableaux et dictionnaires sur plus de 64 niveaux.");
    }
    // An object nested too deep is missing; the objects beside it read.
    TkDocPdf doc(Pdf("1 0 obj " + QByteArray(100000, '[') + "\nendobj\n2 0 obj (deux) endobj\n"));
    EXPECT_EQ(doc.Objet(1), nullptr);
    ASSERT_NE(doc.Objet(2), nullptr);
    EXPECT_EQ(doc.Objet(2)->Octets, "deux");
}

TEST(LecturePdf, Filtres) {
    EXPECT_EQ(ValeurHexa('0'), 0);
    EXPECT_EQ(ValeurHexa('f'), 15);
    EXPECT_EQ(ValeurHexa('F'), 15);
    EXPECT_EQ(ValeurHexa('g'), -1);
    EXPECT_EQ(ValeurHexa('\xC1'), -1);

    QByteArray texte;
    for (int i = 0; i < 2000; ++i) texte += "BT /F1 12 Tf (ligne " + QByteArray::number(i) + ") Tj ET\n";
    const QByteArray z = Zlib(texte);
    EXPECT_EQ(DecoderFlate(z), texte);
    EXPECT_EQ(DecoderFlate(QByteArray()), QByteArray());
    // Cut in the middle: the bytes that could be inflated.
    const QByteArray debut = DecoderFlate(z.left(z.size() / 2));
    EXPECT_GT(debut.size(), 1000);
    EXPECT_LT(debut.size(), texte.size());
    EXPECT_TRUE(texte.startsWith(debut));
    // A wrong check value at the end: the data is all there.
    QByteArray faux = z;
    faux[faux.size() - 1] = char(faux[faux.size() - 1] ^ 0x55);
    EXPECT_EQ(DecoderFlate(faux), texte);
    // Deflate data without the zlib header gives nothing.
    EXPECT_EQ(DecoderFlate(z.mid(2)), QByteArray());
    EXPECT_EQ(DecoderFlate("garbage"), QByteArray());

    const std::pair<QByteArray, QByteArray> hexa[] = {
        {"48656c6C6f>4142", "Hello"}, {"4 8 6\n5 zz", "He"}, {"4", "@"}, {"", ""}, {">41", ""},
    };
    for (const auto& [entree, sortie] : hexa) EXPECT_EQ(DecoderAsciiHex(entree), sortie) << entree.toStdString();

    const std::pair<QByteArray, QByteArray> a85[] = {
        {"87cURD]i,\"Ebo7~>", "Hello World"},
        {"87cUR D]i,\n\"Ebo7", "Hello World"},
        {"z~>", QByteArray(4, '\0')},
        {"zz", QByteArray(8, '\0')},
        {"87z~>", "H"},     // a "z" inside a group is ignored; two digits give one byte
        {"87~>87cUR", "H"},  // bytes after the "~" are ignored
        {"8~>", ""},
        {"s8W-!", "\xFF\xFF\xFF\xFF"},
        {"uuuuu", QByteArray("\x08\x78\x0E\xC4", 4)},  // its lowest 32 bits
    };
    for (const auto& [entree, sortie] : a85) EXPECT_EQ(DecoderAscii85(entree), sortie) << entree.toStdString();
    EXPECT_EQ(DecoderAscii85(QByteArray(kPdfFluxDecodeMax / 4, 'z')).size(), kPdfFluxDecodeMax);
    EXPECT_EQ(Echec([] { DecoderAscii85(QByteArray(kPdfFluxDecodeMax / 4, 'z') + "87"); }),
              "EPdf: Un flux du PDF dépasse 64 Mio une fois décodé.");
}

// The PNG predictors, checked against the rows of real PNG pictures whose
// encoder chose its filters row by row.
TEST(LecturePdf, PredicteurPng) {
    QImage image(37, 40, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = uchar((x * x * 7 + y * 13 + (x ^ y) * 5 + (y % 3 == 0 ? x * 40 : 0)) & 0xFF);
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&tampon, "PNG"));
    QByteArray idat;
    for (qsizetype p = 8; p + 8 <= png.size();) {
        const qsizetype n = qsizetype(quint32(uchar(png[p])) << 24 | uchar(png[p + 1]) << 16 | uchar(png[p + 2]) << 8 | uchar(png[p + 3]));
        if (png.mid(p + 4, 4) == "IDAT") idat += png.mid(p + 8, n);
        p += 12 + n;
    }
    const QByteArray lignes = DecoderFlate(idat);
    ASSERT_EQ(lignes.size(), 40 * 38);
    QSet<int> types;
    for (int y = 0; y < 40; ++y) types.insert(lignes[y * 38]);
    EXPECT_GE(types.size(), 3);  // the case is only worth it with several filters
    const QByteArray pixels = DecoderPredicteurPng(lignes, 37);
    ASSERT_EQ(pixels.size(), 37 * 40);
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(pixels.mid(y * 37, 37), QByteArray(reinterpret_cast<const char*>(image.constScanLine(y)), 37)) << "ligne " << y;

    // Rows of 5: an incomplete last row is dropped; an unknown type leaves its row.
    EXPECT_EQ(DecoderPredicteurPng(QByteArray("\x02\x01\x02\x03\x04\x05\x02\x01\x01\x01\x01\x01\x02\x01", 14), 5),
              QByteArray("\x01\x02\x03\x04\x05\x02\x03\x04\x05\x06", 10));
    EXPECT_EQ(DecoderPredicteurPng(QByteArray("\x07\x01\x02", 3), 2), QByteArray("\x01\x02", 2));
    EXPECT_EQ(DecoderPredicteurPng(QByteArray("\x01\x01\x02", 3), 0), QByteArray("\x01", 1));  // one column at least
    EXPECT_EQ(DecoderPredicteurPng(QByteArray("\x01\x01\x02", 3), 2147483647), QByteArray());
}

TEST(LecturePdf, Index) {
    const QByteArray pdf = Pdf(
        "5 1 obj (ancien) endobj\n"
        "1 0 obj<</A 1>>endobj\n"
        "2 0 objx (non) endobj\n"
        "x3 0 obj (non) endobj\n"
        "4 0 obj (quatre) endobj\n"
        "%comment 6 0 obj (six)\n"
        "7 0 obj (en tete) endobj\n" +
        FluxObjets(8, {{7, "(membre)"}, {9, "(neuf)"}, {10, "[10 0 R]"}, {11, "(onze)"}}) +
        FluxObjets(12, {{11, "(plus recent)"}, {13, "<</Type/Font>>"}}) +
        FluxObjets(14, {{15, "(quinze)"}}, "/DCTDecode") +
        "5 0 obj (nouveau) endobj\n"
        "20 0 obj 21 0 R endobj 21 0 obj 20 0 R endobj\n"
        "22 0 obj 23 0 R endobj 23 0 obj 24 0 R endobj 24 0 obj 25 0 R endobj\n"
        "0000000000000000000000000000000000030 0 obj (zeros) endobj\n"
        "16 0 obj (fin)\n16 0 obj");
    TkDocPdf doc(pdf);
    const std::pair<int, std::string> cas[] = {
        {5, "(nouveau)"},  // the later definition, whatever its generation
        {1, "<<A:1>>"},
        {2, "nil"},
        {3, "nil"},
        {4, "(quatre)"},
        {6, "(six)"},        // headers are found anywhere, in comments too
        {7, "(en tete)"},    // a header beats an object stream
        {9, "(neuf)"},
        {10, "[R10]"},
        {11, "(plus recent)"},  // the object stream lying last is read first
        {13, "<<Type:/Font>>"},
        {15, "nil"},  // its object stream cannot be decoded: not listed
        {30, "(zeros)"},
        {16, "nil"},  // "obj" at the very end, nothing after it
        {99, "nil"},
    };
    for (const auto& [num, attendu] : cas) EXPECT_EQ(D(doc.Objet(num)), attendu) << num;
    EXPECT_EQ(doc.Objet(9), doc.Objet(9));  // read once, then kept

    EXPECT_EQ(D(doc.Suivre(doc.Objet(10))), "[R10]");
    EXPECT_EQ(D(doc.Suivre(doc.Objet(20))), "R21");  // a loop gives back a reference
    EXPECT_EQ(doc.Suivre(doc.Objet(22)), nullptr);  // the chain ends at no object
    const TkObj ref = *TkLexeur(QByteArray("99 0 R")).LireObjet();
    EXPECT_EQ(doc.Suivre(&ref), nullptr);
    EXPECT_EQ(doc.Suivre(nullptr), nullptr);
    EXPECT_EQ(Echec([&] { doc.DecoderFlux(*doc.Objet(14)); }), "EPdf: filtre DCTDecode");

    // A number of eleven digits or more cannot name an object.
    for (const QByteArray entete : {"2147483648 0 obj", "1234567890123456789012345678901234567890 0 obj"})
        EXPECT_EQ(Echec([&] { TkDocPdf(Pdf(entete + " (x) endobj\n")); }), "EPdf: Un numéro d'objet du PDF sort des entiers sur 32 bits.");
    EXPECT_EQ(D(TkDocPdf(Pdf("2147483647 0 obj (x) endobj\n")).Objet(2147483647)), "(x)");
}

TEST(LecturePdf, Flux) {
    const QByteArray donnees = "BT (Bonjour) Tj ET";
    const auto lire = [&](const QByteArray& AObjet) {
        TkDocPdf doc(Pdf("9 0 obj 18 endobj\n" + AObjet));
        return D(doc.Objet(1));
    };
    const std::pair<QByteArray, std::string> cas[] = {
        {"1 0 obj <</Length 18>> stream\r\n" + donnees + "\r\nendstream endobj\n", "<<Length:18>> stream(BT (Bonjour) Tj ET)"},
        {"1 0 obj <</Length 9 0 R>>stream\n" + donnees + "endstream\n", "<<Length:R9>> stream(BT (Bonjour) Tj ET)"},
        // The declared end falls inside the keyword: the data ends at the keyword, without its line end.
        {"1 0 obj <</Length 21>>stream\n" + donnees + "\r\nendstream" + QByteArray(40, ' ') + "\n",
         "<<Length:21>> stream(BT (Bonjour) Tj ET)"},
        {"1 0 obj <</Length 2147483647>>stream\n" + donnees + "\nendstream\n", "<<Length:2147483647>> stream(BT (Bonjour) Tj ET)"},
        {"1 0 obj <</Length -4>>stream\n" + donnees + "\n\n\nendstream\n", "<<Length:-4>> stream(BT (Bonjour) Tj ET)"},
        {"1 0 obj <</Length 8 0 R>>stream\n" + donnees + "\nendstream\n", "<<Length:R8>> stream(BT (Bonjour) Tj ET)"},
        // A short length is trusted when the keyword follows close enough.
        {"1 0 obj <</Length 3>>stream\n" + donnees + "\nendstream\n", "<<Length:3>> stream(BT )"},
        {"1 0 obj <</Length 3>>stream\nabc\n%%xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\nendstream\n", "<<Length:3>> stream(abc\\0a%%xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx)"},
        {"1 0 obj <</Length 3>>stream\nabc endstream\n", "<<Length:3>> stream(abc)"},
        // No "endstream" at all: up to 8 bytes before the end of the file.
        {"1 0 obj <<>>stream\n" + donnees, "<<>> stream(BT (Bonjour) Tj )"},
        {"1 0 obj <<>>stream\n", "<<>> stream()"},
        {"1 0 obj <<>>\nendobj\n", "<<>>"},
        {"1 0 obj [1]stream\nabc\nendstream\n", "[1]"},
    };
    for (const auto& [objet, attendu] : cas) EXPECT_EQ(lire(objet), attendu) << objet.toStdString();

    // Decoding: chains, parameters through references, unknown filters.
    const QByteArray hexa = Zlib(donnees).toHex();
    const QByteArray lignes("\x02\x01\x02\x03\x04\x05\x02\x01\x01\x01\x01\x01", 12);
    TkDocPdf doc(Pdf(
        Flux(1, "/Filter[/AHx 3 0 R]", hexa + ">") + "3 0 obj /Fl endobj\n" +
        Flux(2, "/Filter/FlateDecode/DecodeParms<</Predictor 12/Columns 4 0 R>>", Zlib(lignes)) + "4 0 obj 5 endobj\n" +
        Flux(5, "/Filter[/FlateDecode]/DecodeParms[<</Predictor 2/Columns 5>>]", Zlib(lignes)) +
        Flux(6, "/Filter/ASCII85Decode", "87cURD]i,\"Ebo7~>") +
        Flux(7, "/Filter[/A85/JBIG2Decode]", "87cURD]i,\"Ebo7~>") +
        Flux(8, "/Filter 99 0 R", "abc") +
        Flux(10, "/Filter[]", "abc") +
        Flux(11, "/Filter/FlateDecode/DecodeParms<</Predictor 10/Columns 99 0 R>>", Zlib(lignes))));
    EXPECT_EQ(doc.DecoderFlux(*doc.Objet(1)), donnees);
    EXPECT_EQ(doc.DecoderFlux(*doc.Objet(2)), QByteArray("\x01\x02\x03\x04\x05\x02\x03\x04\x05\x06", 10));
    EXPECT_EQ(doc.DecoderFlux(*doc.Objet(5)), lignes);  // predictors up to 9 change nothing
    EXPECT_EQ(doc.DecoderFlux(*doc.Objet(6)), "Hello World");
    EXPECT_EQ(Echec([&] { doc.DecoderFlux(*doc.Objet(7)); }), "EPdf: filtre JBIG2Decode");
    EXPECT_EQ(doc.DecoderFlux(*doc.Objet(8)), "abc");  // a filter leading nowhere is none
    EXPECT_EQ(doc.DecoderFlux(*doc.Objet(10)), "abc");
    EXPECT_EQ(doc.DecoderFlux(*doc.Objet(11)).size(), 6);  // Columns leading nowhere: one byte wide
    EXPECT_EQ(doc.DecoderFlux(TkObj(TkGenre::gDico)), QByteArray());
}

TEST(LecturePdf, Trailer) {
    const QByteArray xref = Flux(3, "/Type/XRef/Root 1 0 R/Size 4", "");
    const QByteArray trailer = "trailer\n<</Root 1 0 R/Size 9>>\nstartxref\n0\n";
    const std::pair<QByteArray, std::string> cas[] = {
        {xref + trailer, "<<Root:R1 Size:9>>"},
        {trailer + xref, "<<Root:R1 Size:9>>"},
        {"trailer [1] trailer 12\n" + xref, "<<Type:/XRef Root:R1 Size:4 Length:0>> stream()"},
        {trailer + "trailer<</Size 2>>", "<<Root:R1 Size:9>>"},  // a linearized file's last trailer names no Root
        {"trailer<</Size 2>>", "<<Size:2>>"},
        {xref + Flux(4, "/Type/XRef/Size 2", "") + Flux(5, "/Type/XRefx", ""), "<<Type:/XRef Root:R1 Size:4 Length:0>> stream()"},
        {Flux(4, "/Type/XRef/Size 2", "") + xref + Flux(5, "/Type/XRef/Size 7", "") + "6 0 obj<</Type/XRef>>endobj",
         "<<Type:/XRef Root:R1 Size:4 Length:0>> stream()"},
        {"6 0 obj<</Type/XRef>>endobj 7 0 obj<</Type/XRef/Size 7>>endobj", "<<Type:/XRef Size:7>>"},
        {"1 0 obj<<>>endobj", "nil"},
        {"", "nil"},
    };
    for (const auto& [corps, attendu] : cas) {
        TkDocPdf doc(Pdf(corps));
        const TkObj* t = doc.Trailer();
        EXPECT_EQ(D(t), attendu) << corps.toStdString();
        EXPECT_EQ(doc.Trailer(), t);
    }
}

// Bytes made to break the reader end in EPdf or in a result, within the bounds.
TEST(LecturePdfHostile, Bombe) {
    // A few tens of kilobytes that inflate past 64 MiB.
    const QByteArray bombe = Zlib(QByteArray(kPdfFluxDecodeMax + 1, '\0'));
    ASSERT_LT(bombe.size(), 100 * 1024);
    {
        TkDocPdf doc(Pdf(Flux(1, "/Filter/FlateDecode", bombe) + FluxObjets(2, {{3, "(trois)"}}, "/FlateDecode") +
                         Flux(4, "/Type/ObjStm/N 1/First 4/Filter/FlateDecode", bombe)));
        EXPECT_EQ(Echec([&] { doc.DecoderFlux(*doc.Objet(1)); }), "EPdf: Un flux du PDF dépasse 64 Mio une fois décodé.");
        EXPECT_EQ(D(doc.Objet(3)), "(trois)");  // the object stream bomb was skipped, the other read
    }
}

// All the decoded data of one file is bounded too (here with smaller bounds
// than a reading's); past it every decoding fails.
TEST(LecturePdfHostile, DecodageTotal) {
    TkBornesPdf bornes;
    bornes.DecodeTotal = qint64(8) << 20;
    const QByteArray gros = Zlib(QByteArray(3 << 20, ' '));
    QByteArray corps;
    for (int i = 1; i <= 4; ++i) corps += Flux(i, "/Filter/FlateDecode", gros);
    TkDocPdf doc(Pdf(corps + Flux(11, "", "abc")), bornes);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(doc.DecoderFlux(*doc.Objet(i)).size(), 3 << 20);
    EXPECT_EQ(Echec([&] { doc.DecoderFlux(*doc.Objet(3)); }), "EPdf: Les flux du PDF dépassent 8 Mio une fois décodés.");
    EXPECT_EQ(Echec([&] { doc.DecoderFlux(*doc.Objet(11)); }), "EPdf: Les flux du PDF dépassent 8 Mio une fois décodés.");
    // Object streams past that bound are not skipped: the whole reading fails.
    const QByteArray flux = Zlib("1 0 " + QByteArray(3 << 20, ' '));
    QByteArray objets;
    for (int i = 1; i <= 3; ++i) objets += Flux(i, "/Type/ObjStm/N 1/First 4/Filter/FlateDecode", flux);
    EXPECT_EQ(Echec([&] { TkDocPdf(Pdf(objets), bornes); }), "EPdf: Les flux du PDF dépassent 8 Mio une fois décodés.");
}

TEST(LecturePdfHostile, FluxDObjetsCirculaires) {
    // An object stream whose First leads to one of its own members.
    {
        TkDocPdf doc(Pdf(FluxObjets(1, {{2, "5"}, {3, "(trois)"}}, "/FlateDecode", "/First 2 0 R")));
        EXPECT_EQ(doc.Objet(3), nullptr);
    }
    // Its N and its filter lead to its own members: it lists nothing.
    {
        TkDocPdf doc(Pdf(Flux(1, "/Type/ObjStm/N 2 0 R/First 4/Filter 3 0 R", "2 0 3 2 2 /Fl")));
        EXPECT_EQ(doc.Objet(2), nullptr);
        EXPECT_EQ(doc.DecoderFlux(*doc.Objet(1)), "2 0 3 2 2 /Fl");
    }
    // A filter read from another object stream whose own filter is read from the first.
    {
        const QByteArray pdf = Pdf(Flux(1, "/Type/ObjStm/N 1/First 4/Filter 4 0 R", "3 0 /ASCIIHexDecode") +
                                   Flux(2, "/Type/ObjStm/N 1/First 4/Filter 3 0 R", "4 0 /ASCIIHexDecode"));
        TkDocPdf doc(pdf);
        for (int i = 1; i <= 4; ++i) {
            const TkObj* o = nullptr;
            (void)Echec([&] { o = doc.Objet(i); });
            if (o && o->EstFlux) (void)Echec([&] { doc.DecoderFlux(*o); });
        }
        SUCCEED();
    }
}

TEST(LecturePdfHostile, Quadratique) {
    TkBornesPdf bornes;
    bornes.Parcours = qint64(8) << 20;
    bornes.Objets = 300'000;
    // Many unclosed strings, each of which would run to the end of the file.
    {
        QByteArray corps;
        for (int i = 1; i <= 2000; ++i) corps += QByteArray::number(i) + " 0 obj (" + QByteArray(500, 'x') + "\n";
        EXPECT_EQ(Echec([&] { TkDocPdf(Pdf(corps), bornes); }), "EPdf: Le PDF demande de lire plus de 8 Mio d'objets.");
    }
    // An object stream whose members all start at the same large array.
    {
        QByteArray entete, tableau = "[" + QByteArray("1 ").repeated(200'000) + "]";
        for (int i = 0; i < 100; ++i) entete += QByteArray::number(100 + i) + " 0 ";
        TkDocPdf doc(Pdf(Flux(1, "/Type/ObjStm/N 100/First " + QByteArray::number(entete.size()) + "/Filter/FlateDecode",
                              Zlib(entete + tableau))),
                     bornes);
        EXPECT_EQ(doc.Objet(100)->Elements.size(), 200'000u);
        EXPECT_EQ(Echec([&] { doc.Objet(101); }), "EPdf: Le PDF compte plus de 300000 objets.");
    }
}

// Files written by real tools read to the same pages: the word processor's
// PDF, and qpdf's rewritings of it (tests/fixtures/lecture-pdf/faire.sh).
TEST(LecturePdf, FichiersReels) {
    const auto lire = [](const QString& AFichier, std::string* AInfo, std::string* AFiltre) {
        TkDocPdf doc(LireOctets(Fixture(QStringLiteral("lecture-pdf/") + AFichier)));
        const TkObj* trailer = doc.Trailer();
        if (!trailer) return std::string("pas de trailer");
        if (const TkObj* info = doc.Suivre(trailer->Cle(u"Info"))) {
            // Rewriting sorts the keys.
            std::vector<std::string> entrees;
            for (qsizetype i = 0; i < info->Cles.size(); ++i)
                entrees.push_back(info->Cles[i].toStdString() + ":" + D(info->Valeurs[size_t(i)]));
            std::sort(entrees.begin(), entrees.end());
            for (const std::string& e : entrees) *AInfo += e + " ";
        }
        const TkObj* racine = doc.Suivre(trailer->Cle(u"Root"));
        if (!racine) return std::string("pas de Root");
        std::string r = "Root " + D(doc.Suivre(racine->Cle(u"Type")));
        std::function<void(const TkObj*, int)> parcourir = [&](const TkObj* ANoeud, int AProfondeur) {
            if (!ANoeud || AProfondeur > 10) return;
            const TkObj* type = doc.Suivre(ANoeud->Cle(u"Type"));
            if (type && type->Octets == "Pages") {
                r += " Pages " + D(doc.Suivre(ANoeud->Cle(u"Count")));
                if (const TkObj* enfants = doc.Suivre(ANoeud->Cle(u"Kids")))
                    for (const TkObj& e : enfants->Elements) parcourir(doc.Suivre(&e), AProfondeur + 1);
                return;
            }
            r += " Page " + D(doc.Suivre(ANoeud->Cle(u"MediaBox")));
            const TkObj* ressources = doc.Suivre(ANoeud->Cle(u"Resources"));
            const TkObj* polices = ressources ? doc.Suivre(ressources->Cle(u"Font")) : nullptr;
            for (qsizetype i = 0; polices && i < polices->Cles.size(); ++i) {
                const TkObj* police = doc.Suivre(&polices->Valeurs[size_t(i)]);
                r += " " + polices->Cles[i].toStdString() + "=" + D(police ? doc.Suivre(police->Cle(u"BaseFont")) : nullptr);
            }
            const TkObj* contenu = doc.Suivre(ANoeud->Cle(u"Contents"));
            QByteArray octets;
            if (contenu && contenu->Genre == TkGenre::gTableau) {
                for (const TkObj& e : contenu->Elements) octets += doc.DecoderFlux(*doc.Suivre(&e)) + "\n";
            } else if (contenu) {
                octets = doc.DecoderFlux(*contenu);
                *AFiltre = D(contenu->Cle(u"Filter"));
            }
            r += " contenu " + std::to_string(octets.size()) + " " +
                 QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex().left(16).toStdString();
        };
        parcourir(doc.Suivre(racine->Cle(u"Pages")), 0);
        return r;
    };

    std::string info, filtre;
    const std::string attendu = lire(QStringLiteral("writer.pdf"), &info, &filtre);
    EXPECT_NE(attendu.find("Root /Catalog Pages 1 Page [0 0 595"), std::string::npos) << attendu;
    EXPECT_NE(attendu.find(" contenu "), std::string::npos) << attendu;
    EXPECT_NE(info.find("Producer:("), std::string::npos) << info;
    EXPECT_EQ(filtre, "/FlateDecode");
    for (const char* variante : {"qdf.pdf", "flux-objets.pdf", "lineaire.pdf", "lineaire-flux.pdf", "mise-a-jour.pdf"}) {
        std::string autreInfo, autreFiltre;
        EXPECT_EQ(lire(QString::fromLatin1(variante), &autreInfo, &autreFiltre), attendu) << variante;
        if (std::string(variante) == "mise-a-jour.pdf") {
            // The update's definitions serve: a new Info, the content stream stored without compression.
            EXPECT_EQ(autreInfo, "Producer:(mise a jour) ");
            EXPECT_EQ(autreFiltre, "nil");
        } else {
            EXPECT_EQ(autreInfo, info) << variante;
        }
    }
}
