/*
 * Tests the colour helpers, the reading of a presentation from JSON text by LirePresentation, and
 * the checks VerifierPresentation makes on the result. Most cases sit in tables: a refused text
 * goes through Refus and its message is compared whole, while a checked presentation starts from
 * DOrigine, is changed by a small function and has its two message lists compared in order.
 * Wording, punctuation and order of messages are therefore part of what is tested. The file tests
 * build a real folder tree in SetUp, and the last test changes the number format shared with the
 * other tests, so it has to put it back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <limits>
#include <ostream>
#include <sys/stat.h>

#include "Hote.FormatNombres.h"
#include "Kelto.Presentation.h"
#include "OutilsTests.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QString and outside the anonymous one below. Without it a failed comparison would not show
// readable text. The quotes make leading and trailing blanks visible, which matters for the
// messages that repeat a value with its blanks.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

// A document with the right format and version, then AReste (members, without braces).
QString Doc(const QString& AReste = QString()) {
    // The comma is added only when there are members to follow, because JSON refuses a trailing
    // one. Doc with "nom": 3 gives {"format": "orv-ledra-presentation", "version": 1, "nom": 3},
    // and Doc() closes right after the version.
    return QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 1)") + (AReste.isEmpty() ? QString() : QStringLiteral(", ") + AReste) +
           QLatin1Char('}');
}

// Turns a refusal into its message so that tables can compare plain strings. Only EkPresentation
// is caught: another kind of exception escapes and fails the running test.
QString Refus(const QString& ATexte, const QString& ADossier = QString()) {
    try {
        LirePresentation(ATexte, ADossier);
    } catch (const EkPresentation& e) {
        return e.Message();
    }
    // This text matches no expected message, so a document that is wrongly accepted fails the
    // comparison instead of passing unnoticed.
    return QStringLiteral("(lu sans erreur)");
}

// Covers the conversions between text and packed 0xRRGGBB integers, where -1 means no colour, then
// the lightening and luminance helpers with values placed exactly on their limits.
TEST(Couleurs, TextAndHelpers) {
    // The # is optional, the case of the digits is free and blanks around the text are dropped;
    // the three spellings give the same integer.
    for (const char* texte : {"#1f6fc4", "1F6FC4", " #1F6FC4 "}) EXPECT_EQ(TexteEnCouleur(QString::fromLatin1(texte)), 0x1F6FC4) << texte;
    // Empty or blank text is not an error: it reads as -1, no colour.
    EXPECT_EQ(TexteEnCouleur(QString()), -1);
    EXPECT_EQ(TexteEnCouleur(QStringLiteral("  ")), -1);
    // Each of these breaks the rule of six hexadecimal digits in its own way. " #+1F6FC " matters
    // most: it has six characters after the #, and a number parser that accepts a sign would let
    // it through. "##1F6FC4" shows that a single # is removed.
    for (const char* texte : {"#FFF", "#1F6FC4FF", "##1F6FC4", "#GGGGGG", " #+1F6FC ", "#1F 6FC"}) {
        const QString t = QString::fromLatin1(texte);
        try {
            TexteEnCouleur(t);
            // Reached only when the call above did not throw; without it a wrongly accepted text
            // would pass the test.
            ADD_FAILURE() << texte;
        } catch (const EkPresentation& e) {
            // The message quotes the text as it was given, blanks included, not the trimmed form.
            EXPECT_EQ(e.Message(), QStringLiteral("« ") + t + QStringLiteral(" » n'est pas une couleur : il faut « #RRVVBB », par exemple « #1F6FC4 »."));
        }
    }
    // -1 goes back to empty text, the mirror of the reading above.
    EXPECT_EQ(CouleurEnTexte(-1), QString());
    EXPECT_EQ(CouleurEnTexte(0x0F766E), QStringLiteral("#0F766E"));
    // The bits above the lowest 24 are dropped, so 0x7F1A2B3C is written from 0x1A2B3C alone.
    EXPECT_EQ(CouleurEnTexte(0x7F1A2B3C), QStringLiteral("#1A2B3C"));

    // Each channel moves towards 255 by the given share: 0 + 255 × 0.86 = 219.3, and 219 is 0xDB.
    EXPECT_EQ(EclaircirCouleur(0x000000, 0.86), 0xDBDBDB);  // 219.3 gives 219
    EXPECT_EQ(EclaircirCouleur(0x1F6FC4, 0), 0x1F6FC4);
    // White has no distance left to cover, so no factor may change it or push a channel past 255.
    for (double f : {0.0, 0.3, 0.86, 1.0}) EXPECT_EQ(EclaircirCouleur(0xFFFFFF, f), 0xFFFFFF) << f;
    EXPECT_EQ(EclaircirCouleur(0x000000, 0.5), 0x808080);  // 127.5 to even
    // 1 + 254 × 0.5 is exactly 128, so here no rounding takes part, unlike the line before.
    EXPECT_EQ(EclaircirCouleur(0x010101, 0.5), 0x808080);  // 128.0

    // 299 R + 587 G + 114 B = 183600 is a luminance of exactly 0.72; 127500 of exactly 0.5.
    int limite72 = -1, limite50 = -1;
    // Looks for one colour on each limit. The outer loop stops once both are found; the slice of
    // red under way is still finished, which is harmless because the tests on -1 keep the first
    // match.
    for (int r = 0; r < 256 && (limite72 < 0 || limite50 < 0); ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                // Done in integers so that equality is exact. The weights add up to 1000 and a
                // channel goes up to 255, so full white is 255000, and 0.72 × 255000 = 183600.
                const int somme = 299 * r + 587 * g + 114 * b;
                // The first match is red 24, green 252, blue 250: 7176 + 147924 + 28500 = 183600.
                if (somme == 183600 && limite72 < 0) limite72 = (r << 16) | (g << 8) | b;
                // The first match is red 0, green 204, blue 68: 119748 + 7752 = 127500.
                if (somme == 127500 && limite50 < 0) limite50 = (r << 16) | (g << 8) | b;
            }
    // Stops the test here if the search found nothing, since -1 would make the checks below talk
    // about no colour at all.
    ASSERT_GE(limite72, 0);
    ASSERT_GE(limite50, 0);
    // Compared without tolerance: a luminance that came out one rounding step above 0.72 would
    // flip the strict comparison checked on the next line.
    EXPECT_EQ(Luminance(limite72), 0.72);
    // The limit itself does not count as light; the luminance has to be above 0.72.
    EXPECT_FALSE(EstCouleurClaire(limite72));
    // Adding 1 raises blue from 250 to 251, which brings the sum to 183714, just over the limit.
    EXPECT_TRUE(EstCouleurClaire(limite72 + 1));
    EXPECT_EQ(Luminance(limite50), 0.5);
    // The limit is strict on this side too: a colour is dark below 0.5, not at 0.5. Between the
    // two limits a colour is neither light nor dark.
    EXPECT_FALSE(EstCouleurSombre(limite50));
    EXPECT_TRUE(EstCouleurClaire(0xFFFFFF));
    EXPECT_FALSE(EstCouleurSombre(0xFFFFFF));
    EXPECT_TRUE(EstCouleurSombre(0x000000));
    EXPECT_FALSE(EstCouleurClaire(0x000000));
    // No colour is neither light nor dark. This needs its own test in the helpers, because the low
    // 24 bits of -1 are those of white.
    EXPECT_FALSE(EstCouleurClaire(-1));
    EXPECT_FALSE(EstCouleurSombre(-1));
}

// Fixes the starting values the other tests build on: LirePresentation returns them for a document
// that says nothing more, and the checks below change them case by case.
TEST(Presentation, Defaults) {
    const TkPresentation p = TkPresentation::DOrigine();
    // The search for a column ignores case and returns its index; an unknown name gives -1, so a
    // caller has to test the result before indexing Colonnes.
    EXPECT_EQ(p.Colonne(QStringLiteral("TVA")), 5);
    EXPECT_EQ(p.Colonne(QStringLiteral("total")), -1);
    // -1 stands for a position that is not set. Reading a null y gives the same value.
    EXPECT_EQ(p.VendeurY, -1);
    EXPECT_EQ(p.TableauY, -1);
    EXPECT_EQ(p.TitreCote, TkCotePres::cpDroite);
    EXPECT_EQ(p.LogoCote, TkCotePres::cpGauche);
    EXPECT_EQ(p.VendeurCote, TkCotePres::cpGauche);
    ASSERT_EQ(p.Colonnes.size(), 6);
    for (const TkColonnePres& c : p.Colonnes) EXPECT_TRUE(c.Visible) << c.Quoi.toStdString();
    EXPECT_TRUE(p.Decors.isEmpty());
    EXPECT_FALSE(p.SansSignature);
}

// One refused document: Nom is only printed when the case fails, Texte is the whole JSON text and
// Message is the full sentence expected from EkPresentation.
struct TkCasRefus {
    const char* Nom;
    QString Texte;
    QString Message;
};

// Checks that a refusal gives the full path of the key at fault, with list positions counted from
// 0, as in « tableau.colonnes[1].quoi ».
TEST(LirePresentation, EveryRefusalNamesItsKey) {
    // The accepted keys of the root object, in the order the message lists them. A new root key
    // has to be added here at the same place.
    const QString racine = QStringLiteral(
        "format, version, nom, siren, demande, police, tailleTexte, couleurs, page, logo, vendeur, titre, client, tableau, totaux, reglement, pied, "
        "suite, decors");
    // Used for a number written as text. A null gets another sentence, the one about millimetres
    // or points, so the two must not be merged.
    const QString pasUnNombre = QStringLiteral(" : il faut un nombre, sans guillemets.");
    const QString couleur = QStringLiteral(" n'est pas une couleur : il faut « #RRVVBB », par exemple « #1F6FC4 ».");
    const QString base64 = QStringLiteral(" : cette image ne se décode pas (base 64 attendue, ou « fichier:nom.png »).");
    // The version is rounded before it is compared, with halves going to the even number: 1.5
    // becomes 2 and 0.5 becomes 0, and a missing version also counts as 0. Unknown keys are
    // refused before the format is looked at, which is why "Format" is reported as an unknown key
    // and not as a missing format. For decorations the list of accepted keys depends on « quoi »:
    // « taille » is valid for a text and unknown for a line.
    const QList<TkCasRefus> cas = {
        {"tableau", QStringLiteral("[1]"), QStringLiteral("Ce fichier n'est pas une présentation : il doit commencer par une accolade.")},
        {"valeur nue", QStringLiteral("\"a\""), QStringLiteral("Ce fichier n'est pas une présentation : il doit commencer par une accolade.")},
        {"objet vide", QStringLiteral("{}"),
         QStringLiteral("Ce fichier n'est pas une présentation d'Orv Ledra (« format » doit valoir « orv-ledra-presentation »).")},
        {"autre format", QStringLiteral(R"({"format": "Orv-ledra-presentation", "version": 1})"),
         QStringLiteral("Ce fichier n'est pas une présentation d'Orv Ledra (« format » doit valoir « orv-ledra-presentation »).")},
        {"format en nombre", QStringLiteral(R"({"format": 1})"), QStringLiteral("« format » : il faut un texte, entre guillemets.")},
        {"sans version", QStringLiteral(R"({"format": "orv-ledra-presentation"})"),
         QStringLiteral("Cette présentation est à la version 0 : ce logiciel lit la version 1. Mettez-le à jour.")},
        {"version 1.5", QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 1.5})"),
         QStringLiteral("Cette présentation est à la version 2 : ce logiciel lit la version 1. Mettez-le à jour.")},
        {"version 0.5", QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 0.5})"),
         QStringLiteral("Cette présentation est à la version 0 : ce logiciel lit la version 1. Mettez-le à jour.")},
        {"version entre guillemets", QStringLiteral(R"({"format": "orv-ledra-presentation", "version": "1"})"),
         QStringLiteral("« version »") + pasUnNombre},
        {"version nulle", QStringLiteral(R"({"format": "orv-ledra-presentation", "version": null})"),
         QStringLiteral("« version » : il faut un nombre (des millimètres ou des points).")},
        {"clé en capitale", QStringLiteral(R"({"Format": "orv-ledra-presentation", "version": 1})"),
         QStringLiteral("Clé inconnue : « Format ». Celles qu'on peut écrire ici : ") + racine + QLatin1Char('.')},
        {"nom en nombre", Doc(QStringLiteral(R"("nom": 3)")), QStringLiteral("« nom » : il faut un texte, entre guillemets.")},
        {"taille en texte", Doc(QStringLiteral(R"("tailleTexte": "9")")), QStringLiteral("« tailleTexte »") + pasUnNombre},
        {"objet attendu", Doc(QStringLiteral(R"("page": 3)")), QStringLiteral("« page » : il faut un objet, entre accolades.")},
        {"objet nul", Doc(QStringLiteral(R"("suite": null)")), QStringLiteral("« suite » : il faut un objet, entre accolades.")},
        {"clé inconnue d'un objet", Doc(QStringLiteral(R"("page": {"haut": 10, "marge": 3})")),
         QStringLiteral("Clé inconnue : « page.marge ». Celles qu'on peut écrire ici : gauche, droite, haut, hautSuite, pied, fondPremiere, fondSuite.")},
        {"titre.y nul", Doc(QStringLiteral(R"("titre": {"y": null})")),
         QStringLiteral("« titre.y » : il faut un nombre (des millimètres ou des points).")},
        {"couleur en nombre", Doc(QStringLiteral(R"("couleurs": {"texte": 1234})")),
         QStringLiteral("« couleurs.texte » : il faut un texte, entre guillemets.")},
        {"couleur fausse", Doc(QStringLiteral(R"("couleurs": {"filet": " #FFF"})")),
         QStringLiteral("« couleurs.filet » : «  #FFF »") + couleur},
        {"booléen entre guillemets", Doc(QStringLiteral(R"("logo": {"visible": "true"})")),
         QStringLiteral("« logo.visible » : il faut true ou false, sans guillemets.")},
        {"booléen nul", Doc(QStringLiteral(R"("pied": {"codes": null})")),
         QStringLiteral("« pied.codes » : il faut true ou false, sans guillemets.")},
        {"choix inconnu", Doc(QStringLiteral(R"("logo": {"cote": " milieu"})")),
         QStringLiteral("« logo.cote » : «  milieu » n'est pas possible. Au choix : gauche, droite, centre.")},
        {"choix nul", Doc(QStringLiteral(R"("tableau": {"traits": null})")),
         QStringLiteral("« tableau.traits » : « null » n'est pas possible. Au choix : lignes, grille, aucun.")},
        {"colonnes en objet", Doc(QStringLiteral(R"("tableau": {"colonnes": {}})")),
         QStringLiteral("« tableau.colonnes » : il faut une liste, entre crochets.")},
        {"colonne en nombre", Doc(QStringLiteral(R"("tableau": {"colonnes": [{"quoi": "prix"}, 3]})")),
         QStringLiteral("« tableau.colonnes[1] » : il faut un objet, entre accolades.")},
        {"colonne inconnue", Doc(QStringLiteral(R"("tableau": {"colonnes": [{"quoi": "prix"}, {"quoi": " total "}]})")),
         QStringLiteral("« tableau.colonnes[1].quoi » : «  total  » n'est pas une colonne. Au choix : designation, quantite, unite, prix, tva, montant.")},
        {"colonne sans quoi", Doc(QStringLiteral(R"("tableau": {"colonnes": [{"x": 20}]})")),
         QStringLiteral("« tableau.colonnes[0].quoi » : «  » n'est pas une colonne. Au choix : designation, quantite, unite, prix, tva, montant.")},
        {"clé inconnue d'une colonne", Doc(QStringLiteral(R"("tableau": {"colonnes": [{"quoi": "prix", "poids": 1}]})")),
         QStringLiteral("Clé inconnue : « tableau.colonnes[0].poids ». Celles qu'on peut écrire ici : quoi, libelle, x, largeur, visible.")},
        {"largeur de colonne en texte", Doc(QStringLiteral(R"("tableau": {"colonnes": [{"quoi": "prix", "largeur": "20"}]})")),
         QStringLiteral("« tableau.colonnes[0].largeur »") + pasUnNombre},
        {"décors en objet", Doc(QStringLiteral(R"("decors": {"quoi": "texte"})")), QStringLiteral("« decors » : il faut une liste, entre crochets.")},
        {"décor en texte", Doc(QStringLiteral(R"("decors": ["texte"])")), QStringLiteral("« decors[0] » : il faut un objet, entre accolades.")},
        {"décor sans quoi", Doc(QStringLiteral(R"("decors": [{"quoi": "texte", "texte": "a"}, {"x": 3}])")),
         QStringLiteral("« decors[1] » : il manque « quoi » (texte, trait, rectangle, image).")},
        {"sorte inconnue", Doc(QStringLiteral(R"("decors": [{"quoi": "cercle"}])")),
         QStringLiteral("« decors[0].quoi » : « cercle » n'est pas possible. Au choix : texte, trait, rectangle, image.")},
        {"pages inconnues", Doc(QStringLiteral(R"("decors": [{"quoi": "trait", "pages": "impaires"}])")),
         QStringLiteral("« decors[0].pages » : « impaires » n'est pas possible. Au choix : toutes, premiere, suivantes, derniere.")},
        {"trait avec une taille", Doc(QStringLiteral(R"("decors": [{"quoi": "trait", "taille": 9}])")),
         QStringLiteral("Clé inconnue : « decors[0].taille ». Celles qu'on peut écrire ici : quoi, pages, x, y, x2, y2, epaisseur, couleur.")},
        {"texte avec un fond", Doc(QStringLiteral(R"("decors": [{"quoi": "texte", "fond": "#FFFFFF"}])")),
         QStringLiteral("Clé inconnue : « decors[0].fond ». Celles qu'on peut écrire ici : quoi, pages, x, y, texte, taille, gras, italique, cote, largeur, couleur.")},
        {"rectangle avec un texte", Doc(QStringLiteral(R"("decors": [{"quoi": "rectangle", "texte": "a"}])")),
         QStringLiteral("Clé inconnue : « decors[0].texte ». Celles qu'on peut écrire ici : quoi, pages, x, y, largeur, hauteur, arrondi, couleur, fond.")},
        {"image avec une couleur", Doc(QStringLiteral(R"("decors": [{"quoi": "image", "couleur": "#000000"}])")),
         QStringLiteral("Clé inconnue : « decors[0].couleur ». Celles qu'on peut écrire ici : quoi, pages, x, y, largeur, hauteur, image.")},
        {"x d'un décor en texte", Doc(QStringLiteral(R"("decors": [{"quoi": "trait", "x": "3"}])")), QStringLiteral("« decors[0].x »") + pasUnNombre},
        {"couleur de décor fausse", Doc(QStringLiteral(R"("decors": [{"quoi": "rectangle", "fond": "bleu"}])")),
         QStringLiteral("« decors[0].fond » : « bleu »") + couleur},
        {"base 64 fausse", Doc(QStringLiteral(R"("decors": [{"quoi": "image", "image": "abc"}])")), QStringLiteral("« decors[0].image »") + base64},
        {"base 64 sans remplissage", Doc(QStringLiteral(R"("page": {"fondSuite": "QUJDRA"})")), QStringLiteral("« page.fondSuite »") + base64},
        {"base 64 avec un blanc", Doc(QStringLiteral(R"("page": {"fondSuite": "QUJD RA=="})")), QStringLiteral("« page.fondSuite »") + base64},
        {"base 64 d'un autre alphabet", Doc(QStringLiteral(R"("page": {"fondSuite": "QUJD-A=="})")), QStringLiteral("« page.fondSuite »") + base64},
        {"image en nombre", Doc(QStringLiteral(R"("page": {"fondSuite": 12})")), QStringLiteral("« page.fondSuite » : il faut un texte, entre guillemets.")},
        {"fichier sans dossier", Doc(QStringLiteral(R"("page": {"fondPremiere": " Fichier: logo.png"})")),
         QStringLiteral("« page.fondPremiere » : cette présentation n'est pas emballée, elle cite encore le fichier «  logo.png ».")},
        // A key written twice is found while parsing, before any other refusal.
        {"clé écrite deux fois", QStringLiteral(R"({"Format": 1, "page": {"haut": 10, "haut": 12}})"),
         QStringLiteral("« page.haut » : cette clé est écrite deux fois.")},
        {"clé d'un décor écrite deux fois", Doc(QStringLiteral(R"("decors": [{"quoi": "texte"}, [], {"quoi": "trait", "x": 1, "x": 2}])")),
         QStringLiteral("« decors[2].x » : cette clé est écrite deux fois.")},
        {"racine écrite deux fois", QStringLiteral(R"({"version": 1, "version": 1})"), QStringLiteral("« version » : cette clé est écrite deux fois.")},
        {"33 niveaux", Doc(QStringLiteral("\"decors\": ") + QString(32, QLatin1Char('[')) + QString(32, QLatin1Char(']'))),
         QStringLiteral("Cette présentation s'imbrique sur plus de 32 niveaux : elle n'est pas lue.")},
    };
    for (const TkCasRefus& c : cas) EXPECT_EQ(Refus(c.Texte), c.Message) << c.Nom;

    // 32 levels (the root object and 31 lists) are parsed, and refused only for what they say.
    EXPECT_EQ(Refus(Doc(QStringLiteral("\"decors\": ") + QString(31, QLatin1Char('[')) + QString(31, QLatin1Char(']')))),
              QStringLiteral("« decors[0] » : il faut un objet, entre accolades."));
    // These fail in the JSON parser itself, whose message is passed on after a French opening. The
    // comparison stops at "[json.exception." because the rest varies: a syntax error is not the
    // same kind of exception as -1e400, which is well formed but too large for a double.
    for (const char* texte : {"", "{", R"({"format": "orv-ledra-presentation", "version": 1,})", "{'a': 1}", R"({"tailleTexte": -1e400})"})
        EXPECT_TRUE(Refus(QString::fromLatin1(texte)).startsWith(QStringLiteral("Ce fichier n'est pas un JSON lisible : [json.exception.")))
            << texte << " " << Refus(QString::fromLatin1(texte)).toStdString();
    QString gros = Doc();
    // Trailing blanks are valid JSON, so the text is refused for its size alone, one byte over the
    // limit.
    gros += QString(TaillePresentationMax + 1 - gros.size(), QLatin1Char(' '));
    EXPECT_EQ(Refus(gros), QStringLiteral("Cette présentation dépasse 16 Mo : elle n'est pas lue."));
    // The limit counts UTF-8 bytes, not characters. U+00E9 takes two bytes, so half the limit in
    // characters already fills it, and the members around them take the text over.
    QString grosEnOctets = Doc(QStringLiteral("\"nom\": \"") + QString(TaillePresentationMax / 2, QChar(0xE9)) + QLatin1Char('"'));
    // Makes sure the case proves something: a check on the number of characters would have let
    // this text through.
    EXPECT_LT(grosEnOctets.size(), TaillePresentationMax);
    EXPECT_EQ(Refus(grosEnOctets), QStringLiteral("Cette présentation dépasse 16 Mo : elle n'est pas lue."));
}

// Checks what accepted documents give: what is left out keeps its default, and what is written is
// cleaned of blanks and case where the value is a choice.
TEST(LirePresentation, WhatADocumentSays) {
    EXPECT_EQ(LirePresentation(Doc()), TkPresentation::DOrigine());
    // 1.4 rounds to 1 and is accepted, the counterpart of 1.5 in the refusals above.
    EXPECT_EQ(LirePresentation(QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 1.4})")), TkPresentation::DOrigine());

    // Mixes values, nulls, blanks and capitals on purpose, and names the VAT column twice, so that
    // one document shows what each form does to the defaults.
    const TkPresentation p = LirePresentation(Doc(QStringLiteral(R"(
        "nom": "Maison", "siren": "732 829 320", "police": "  Georgia ", "tailleTexte": 11,
        "couleurs": {"principale": "#1F6FC4", "texte": null, "titre": ""},
        "page": {"fondPremiere": "QUJD", "fondSuite": "  "},
        "vendeur": {"y": null, "cote": " Droite "},
        "titre": {"cote": "CENTRE", "taille": 18},
        "client": {"libelle": null},
        "tableau": {"y": null, "traits": "grille", "colonnes": [
            {"quoi": "Prix", "visible": false},
            {"quoi": " tva", "x": 170, "libelle": "T.V.A."},
            {"quoi": "TVA", "x": 175}]},
        "decors": [
            {"quoi": "texte", "texte": "{numero}", "x": 10, "y": 20},
            {"quoi": "trait", "pages": "Derniere", "x2": 100, "y2": 5},
            {"quoi": "texte", "taille": 20, "couleur": "#FFFFFF"}])")));
    EXPECT_EQ(p.Nom, QStringLiteral("Maison"));
    EXPECT_EQ(p.Siren, QStringLiteral("732 829 320"));
    EXPECT_EQ(p.Police, QStringLiteral("Georgia"));
    EXPECT_EQ(p.TailleTexte, 11);
    EXPECT_EQ(p.CouleurPrincipale, 0x1F6FC4);
    // A null colour and an empty one both mean no colour. That differs from leaving the key out,
    // as « filet » does here, which keeps the default.
    EXPECT_EQ(p.CouleurTexte, -1);
    EXPECT_EQ(p.CouleurTitre, -1);
    EXPECT_EQ(p.CouleurFilet, 0xC9D1DA);
    // QUJD is the base 64 form of the three bytes ABC; the field holds the decoded bytes.
    EXPECT_EQ(p.FondPremiere, QByteArray("ABC"));
    // A blank text means no image; it is not handed on as faulty base 64.
    EXPECT_TRUE(p.FondSuite.isEmpty());
    EXPECT_EQ(p.VendeurY, -1);
    // " Droite " is accepted because a choice is compared after dropping blanks and case.
    EXPECT_EQ(p.VendeurCote, TkCotePres::cpDroite);
    EXPECT_EQ(p.TitreCote, TkCotePres::cpCentre);
    // A null text empties the label instead of keeping the default one.
    EXPECT_EQ(p.ClientLibelle, QString());
    EXPECT_EQ(p.TableauY, -1);
    EXPECT_EQ(p.Traits, TkTraitsTableau::ttGrille);
    EXPECT_FALSE(p.Colonnes[p.Colonne(QStringLiteral("prix"))].Visible);
    // The two entries for this column are applied one after the other to the same default column:
    // x ends at 175 from the second, the label stays from the first, and the width of 14, written
    // in neither, is the default.
    const TkColonnePres& tva = p.Colonnes[5];
    EXPECT_EQ(tva.Quoi, QStringLiteral("tva"));
    EXPECT_EQ(tva.X, 175);
    EXPECT_EQ(tva.Libelle, QStringLiteral("T.V.A."));
    EXPECT_EQ(tva.Largeur, 14);
    ASSERT_EQ(p.Decors.size(), 3);
    // Built by hand and compared whole, so a member the reader fills without being asked would
    // also show up as a difference.
    TkDecor texte;
    texte.Sorte = TkSorteDecor::deTexte;
    texte.X = 10;
    texte.Y = 20;
    texte.Taille = 11;  // the text size read earlier
    texte.Texte = QStringLiteral("{numero}");
    EXPECT_EQ(p.Decors[0], texte);
    EXPECT_EQ(p.Decors[1].Sorte, TkSorteDecor::deTrait);
    EXPECT_EQ(p.Decors[1].Pages, TkPagesPres::ppDerniere);
    // The document gives no thickness, so this is the default for a line.
    EXPECT_EQ(p.Decors[1].Epaisseur, 0.2);
    EXPECT_EQ(p.Decors[1].X2, 100);
    EXPECT_EQ(p.Decors[1].Couleur, -1);
    EXPECT_EQ(p.Decors[2].Taille, 20);
    EXPECT_EQ(p.Decors[2].Couleur, 0xFFFFFF);
    EXPECT_FALSE(p.SansSignature);

    // An empty list of decorations replaces them; the order of the columns never changes.
    const TkPresentation vide = LirePresentation(Doc(QStringLiteral(R"("decors": [], "tableau": {"colonnes": [{"quoi": "designation", "x": 100}]})")));
    // An empty list is a valid answer and leaves no decoration.
    EXPECT_TRUE(vide.Decors.isEmpty());
    EXPECT_EQ(vide.Colonnes[0].Quoi, QStringLiteral("designation"));
    EXPECT_EQ(vide.Colonnes[0].X, 100);
}

// Gives each test a folder for the presentation inside a larger one, so that there is a real file
// just outside the folder that may be read.
class Fichiers : public ::testing::Test {
protected:
    void SetUp() override {
        FRacine = NouveauDossier(QStringLiteral("fichiers"));
        FDossier = FRacine + QStringLiteral("/presentation");
        // Creates the missing parents too, so this one call makes both FDossier and its images
        // folder. It has to come before the files are written into them.
        QDir().mkpath(FDossier + QStringLiteral("/images"));
        EcrireOctets(FDossier + QStringLiteral("/logo.png"), "logo");
        EcrireOctets(FDossier + QStringLiteral("/images/fond.png"), "fond");
        // Sits beside the presentation's folder, not in it. The tests try to reach it by several
        // paths, and each attempt has to be refused.
        EcrireOctets(FRacine + QStringLiteral("/x.png"), "secret");
    }
    // Reads nothing: it builds a document whose first page background cites AReference. The
    // reference goes straight into JSON text, so a backslash has to be doubled for JSON and again
    // for C++: four in the source reach the reader as one.
    QString Lire(const QString& AReference) {
        return Doc(QStringLiteral(R"("page": {"fondPremiere": "fichier:%1"})").arg(AReference));
    }
    // Parent of FDossier; what lies directly in it is out of bounds for a presentation.
    QString FRacine;
    // The folder passed to LirePresentation, against which references are resolved.
    QString FDossier;
};

// First the references that must be read, then those that must be refused, with the reason for
// each.
TEST_F(Fichiers, OnlyFilesOfThePresentationsFolderAreRead) {
    EXPECT_EQ(LirePresentation(Lire(QStringLiteral("logo.png")), FDossier).FondPremiere, QByteArray("logo"));
    EXPECT_EQ(LirePresentation(Lire(QStringLiteral(" images/fond.png ")), FDossier).FondPremiere, QByteArray("fond"));
    // A backslash is taken as a folder separator, so a presentation that uses Windows paths is
    // read here as well.
    EXPECT_EQ(LirePresentation(Lire(QStringLiteral("images\\\\fond.png")), FDossier).FondPremiere, QByteArray("fond"));
    EXPECT_EQ(LirePresentation(Lire(QStringLiteral("logo.png")), FDossier + QLatin1Char('/')).FondPremiere, QByteArray("logo"));

    // The link itself is inside the folder but leads to x.png outside, so comparing names is not
    // enough: the reader has to look at where the path ends up. A failed link stops the test, as
    // the case would then be refused for another reason.
    ASSERT_TRUE(QFile::link(FRacine + QStringLiteral("/x.png"), FDossier + QStringLiteral("/lien.png")));
    // Opening a pipe for reading waits until something writes to it, so the reader has to see what
    // kind of file this is before opening it, or the test would hang.
    ASSERT_EQ(mkfifo((FDossier + QStringLiteral("/tube.png")).toLocal8Bit().constData(), 0600), 0);
    // 9 MB, over the limit for one image, and expected to be refused as too large.
    EcrireOctets(FDossier + QStringLiteral("/gros.png"), QByteArray(9 * 1024 * 1024, 'x'));
    // Exactly at the limit, which is still accepted; the last check of this test reads it back
    // whole.
    EcrireOctets(FDossier + QStringLiteral("/juste.png"), QByteArray(TailleImagePresentationMax, 'x'));

    const QString ailleurs = QStringLiteral(" » doit se trouver dans le dossier de la présentation.");
    // Each pair holds the reference as written in JSON and the end of the message.
    // "images/../../x.png" starts inside the folder and climbs out of it, and "C:\x.png" is
    // refused as being elsewhere whatever the system. An empty reference and a folder name are
    // refused as not being plain files.
    const QList<std::pair<QString, QString>> cas = {
        {QStringLiteral("../x.png"), QStringLiteral("le fichier « ../x.png") + ailleurs},
        {QStringLiteral("images/../../x.png"), QStringLiteral("le fichier « images/../../x.png") + ailleurs},
        {FRacine + QStringLiteral("/x.png"), QStringLiteral("le fichier « ") + FRacine + QStringLiteral("/x.png") + ailleurs},
        {QStringLiteral("C:\\\\x.png"), QStringLiteral("le fichier « C:\\x.png") + ailleurs},
        {QStringLiteral("\\\\x.png"), QStringLiteral("le fichier « \\x.png") + ailleurs},
        {QStringLiteral("lien.png"), QStringLiteral("le fichier « lien.png") + ailleurs},
        {QStringLiteral("tube.png"), QStringLiteral("« tube.png » n'est pas un simple fichier.")},
        {QStringLiteral("images"), QStringLiteral("« images » n'est pas un simple fichier.")},
        {QString(), QStringLiteral("«  » n'est pas un simple fichier.")},
        {QStringLiteral("gros.png"), QStringLiteral("le fichier « gros.png » est trop gros pour une image.")},
        {QStringLiteral("absent.png"), QStringLiteral("le fichier « ") + FDossier + QStringLiteral("/absent.png » n'existe pas.")},
    };
    for (const auto& [reference, fin] : cas)
        EXPECT_EQ(Refus(Lire(reference), FDossier), QStringLiteral("« page.fondPremiere » : ") + fin) << reference.toStdString();
    EXPECT_EQ(LirePresentation(Lire(QStringLiteral("juste.png")), FDossier).FondPremiere.size(), TailleImagePresentationMax);
}

// One check of VerifierPresentation. Changer alters a valid presentation in place, and the two
// lists hold all the errors and warnings expected after it.
struct TkCasVerif {
    const char* Nom;
    std::function<void(TkPresentation&)> Changer;
    // Compared as whole lists, so an extra message, a missing one or a change of order fails the
    // case.
    QStringList Erreurs;
    QStringList Avertissements;
};

// Sets a size because the checks ask for one between 5 and 40; the kind and the position stay at
// the TkDecor defaults, which the messages report as « texte ».
TkDecor Texte(const QString& ATexte, TkPagesPres APages = TkPagesPres::ppToutes) {
    TkDecor d;
    d.Texte = ATexte;
    d.Taille = 9.5;
    d.Pages = APages;
    return d;
}

// Covers 10 to 60 mm across and 10 to 30 mm down, well inside the page, so a case that uses it
// unchanged tests the colours alone. -1 means no border for ACouleur and no fill for AFond.
TkDecor Rectangle(int ACouleur, int AFond) {
    TkDecor d;
    d.Sorte = TkSorteDecor::deRectangle;
    d.X = 10;
    d.Y = 10;
    d.Largeur = 50;
    d.Hauteur = 20;
    d.Couleur = ACouleur;
    d.Fond = AFond;
    return d;
}

// The bytes are filler and not a picture: these checks look at how many there are, not at what
// they contain.
TkDecor Image(qsizetype AOctets) {
    TkDecor d;
    d.Sorte = TkSorteDecor::deImage;
    d.X = 10;
    d.Y = 10;
    d.Largeur = 30;
    d.Image = QByteArray(AOctets, 'i');
    return d;
}

// Checks both lists case by case, one fault or a small group at a time, and so fixes the order in
// which messages come out.
TEST(VerifierPresentation, ChecksInOrder) {
    const QString echeance = QStringLiteral("Le titre est caché : l'échéance ne se lit plus que dans le règlement, sous le tableau.");
    const QString sansFondSuite = QStringLiteral("Les pages suivantes n'ont pas de fond : elles sortent sur du blanc.");
    const QString jetons = QStringLiteral(
        "numero, date, echeance, type, client, vendeur, siren, tva, total_ht, total_tva, total_ttc, net_a_payer, objet, page, pages");
    // Edges are checked with a small tolerance: the VAT column starts at 181 and may end at 195.01
    // mm but not at 195.02, against a right edge at 195. In the narrow page case 175 - 60 = 115 mm
    // is below the 120 required, and the columns, which stay where they were, are then reported
    // one by one against the new edges.
    const QList<TkCasVerif> cas = {
        {"défauts", [](TkPresentation&) {}, {}, {}},
        {"SIREN manquant", [](TkPresentation& p) { p.Siren.clear(); },
         {QStringLiteral("« siren » : il faut les 9 chiffres du SIREN de l'entreprise pour qui la présentation est faite.")}, {}},
        {"SIREN de 10 chiffres", [](TkPresentation& p) { p.Siren = QStringLiteral("7328293201"); },
         {QStringLiteral("« siren » : il faut les 9 chiffres du SIREN de l'entreprise pour qui la présentation est faite.")}, {}},
        {"taille 12", [](TkPresentation& p) { p.TailleTexte = 12; }, {}, {}},
        {"taille 12,5", [](TkPresentation& p) { p.TailleTexte = 12.5; }, {QStringLiteral("La taille du texte vaut 12,5 : il faut entre 7 et 12.")}, {}},
        {"page étroite", [](TkPresentation& p) { p.Gauche = 60; p.Droite = 175; },
         {QStringLiteral("La page est trop étroite : il faut au moins 120 mm entre le bord gauche et le bord droit."),
          QStringLiteral("La colonne « designation » sort des bords de la page (15 à 115 mm)."),
          QStringLiteral("La colonne « montant » sort des bords de la page (160 à 181 mm)."),
          QStringLiteral("La colonne « tva » sort des bords de la page (181 à 195 mm).")}, {}},
        {"titre caché, jetons sur la première page",
         [](TkPresentation& p) {
             p.TitreVisible = false;
             // The number is on the first page only and the date on all pages; both count as
             // written on the first page, so only the warning about the due date is left.
             p.Decors << Texte(QStringLiteral("{type} {numero}"), TkPagesPres::ppPremiere) << Texte(QStringLiteral("du {date}"));
         },
         {}, {echeance}},
        {"titre caché, jetons des pages suivantes seulement",
         [](TkPresentation& p) {
             p.TitreVisible = false;
             // Decorations of the following pages do not count for the first one. The missing
             // number and date are therefore errors, while the missing {type} gives a warning.
             p.Decors << Texte(QStringLiteral("{type} {numero} {date} {echeance}"), TkPagesPres::ppSuivantes);
         },
         {QStringLiteral("Le titre est caché et aucun décor de la première page n'écrit {numero} : une facture doit porter son numéro."),
          QStringLiteral("Le titre est caché et aucun décor de la première page n'écrit {date} : une facture doit porter sa date.")},
         {QStringLiteral("Le titre est caché et aucun décor n'écrit {type} : le mot « FACTURE » (ou « AVOIR ») doit se lire sur le fond."), echeance}},
        {"vendeur caché sans fond", [](TkPresentation& p) { p.VendeurVisible = false; },
         {QStringLiteral("L'entreprise est cachée et la première page n'a pas de fond : une facture doit porter le nom, l'adresse et le SIREN de qui l'émet.")}, {}},
        {"vendeur caché sur un fond",
         [](TkPresentation& p) {
             p.VendeurVisible = false;
             // Any non-empty background turns the error of the previous case into a warning, since
             // the details may be printed on it. It also brings the warning about following pages,
             // which still have none.
             p.FondPremiere = "fond";
         },
         {},
         {QStringLiteral("L'entreprise est cachée : son nom, son adresse, son SIREN et son numéro de TVA doivent se lire sur le fond de la première page."),
          sansFondSuite}},
        {"identité du pied cachée", [](TkPresentation& p) { p.PiedIdentite = false; },
         {QStringLiteral("L'identité légale du pied de page est cachée et la première page n'a pas de fond : la forme juridique, le capital et le RCS doivent se lire.")},
         {}},
        {"suite sans nom", [](TkPresentation& p) { p.SuiteNom = false; p.Decors << Texte(QStringLiteral("{numero}"), TkPagesPres::ppPremiere); }, {},
         {QStringLiteral("Les pages suivantes ne rappellent plus le numéro de la facture : une page seule ne dirait plus à quelle facture elle appartient.")}},
        {"suite sans nom, numéro rappelé", [](TkPresentation& p) { p.SuiteNom = false; p.Decors << Texte(QStringLiteral("{numero}"), TkPagesPres::ppSuivantes); },
         {}, {}},
        {"unité cachée", [](TkPresentation& p) { p.Colonnes[2].Visible = false; }, {}, {}},
        {"quantité cachée et étroite",
         [](TkPresentation& p) {
             // The quantity is one of the columns an invoice must carry, whereas the case above
             // hides the unit without any message.
             p.Colonnes[1].Visible = false;
             // A width and a position that would both be refused on a visible column. The single
             // error expected shows that a hidden one is not measured.
             p.Colonnes[1].Largeur = 2;
             p.Colonnes[1].X = 300;
         },
         {QStringLiteral("La colonne « quantite » manque ou est cachée : une facture doit la porter.")}, {}},
        {"colonnes qui se chevauchent de 0,02 mm", [](TkPresentation& p) { p.Colonnes[3].X = 137.98; },
         {QStringLiteral("Les colonnes « unite » et « prix » se chevauchent.")}, {}},
        {"colonne au bord plus 0,01 mm", [](TkPresentation& p) { p.Colonnes[5].Largeur = 14.01; }, {}, {}},
        {"colonne au bord plus 0,02 mm", [](TkPresentation& p) { p.Colonnes[5].Largeur = 14.02; },
         {QStringLiteral("La colonne « tva » sort des bords de la page (181 à 195,02 mm).")}, {}},
        {"colonne après la TVA", [](TkPresentation& p) { p.Colonnes[4].X = 182; p.Colonnes[4].Largeur = 8; p.Colonnes[5].X = 160; p.Colonnes[5].Largeur = 8; },
         {QStringLiteral("La colonne « montant » est à droite de la TVA : la TVA est toujours la dernière colonne, tout à droite.")}, {}},
        {"désignation étroite", [](TkPresentation& p) { p.Colonnes[0].Largeur = 7.5; },
         {QStringLiteral("La colonne « designation » fait 7,5 mm : il en faut au moins 8."),
          QStringLiteral("La désignation fait moins de 40 mm : elle ne se lirait plus.")}, {}},
        {"couleurs claires",
         [](TkPresentation& p) {
             // Yellow has a luminance of 0.886, above the 0.72 from which a colour counts as
             // light, so it cannot be used for text on white.
             p.CouleurPrincipale = 0xFFFF00;
             p.CouleurBandeau = 0x000000;
             // This grey is about 0.502: not dark, yet not light enough for a black band, where
             // the text has to be a light colour.
             p.CouleurTexteBandeau = 0x808080;
         },
         {QStringLiteral("La couleur principale (celle du titre) (#FFFF00) est trop claire pour se lire sur du blanc."),
          QStringLiteral("Le texte du bandeau (#808080) ne se lit pas sur le bandeau foncé (#000000) : il faut un texte clair.")}, {}},
        {"bandeau foncé sans couleur de texte", [](TkPresentation& p) { p.CouleurBandeau = 0x102030; },
         {QStringLiteral("Le bandeau est foncé (#102030) : il faut dire la couleur de son texte (« texteBandeau »), claire.")}, {}},
        {"règlement sur les totaux", [](TkPresentation& p) { p.ReglementLargeur = 114; },
         {}, {QStringLiteral("Le règlement et les totaux partagent la même largeur de page : vérifier qu'ils ne s'écrivent pas l'un sur l'autre.")}},
        {"rectangle sans bord ni fond", [](TkPresentation& p) { p.Decors << Rectangle(-1, -1); },
         {QStringLiteral("Le décor n° 1 (rectangle) n'a ni bord (« couleur ») ni fond : il ne se verrait pas.")}, {}},
        {"rectangle avec un fond", [](TkPresentation& p) { p.Decors << Rectangle(-1, 0xEEEEEE); }, {}, {}},
        {"rectangle au bord plus 0,01 mm",
         [](TkPresentation& p) {
             TkDecor d = Rectangle(0, -1);
             // 10 + 200.01 = 210.01, which is within the tolerance on a page 210 mm wide.
             d.Largeur = 200.01;
             p.Decors << d;
         },
         {}, {}},
        {"rectangle qui sort",
         [](TkPresentation& p) {
             TkDecor d = Rectangle(0, -1);
             // 10 + 287.02 = 297.02, past the tolerance on a page 297 mm high.
             d.Hauteur = 287.02;
             // The text placed first makes the rectangle number 2: messages count decorations from
             // 1, unlike the key paths of the reader, which count from 0.
             p.Decors << Texte(QStringLiteral("a")) << d;
         },
         {QStringLiteral("Le décor n° 2 (rectangle) n'a pas de taille, ou sort de la page.")}, {}},
        {"jeton en capitale", [](TkPresentation& p) { p.Decors << Texte(QStringLiteral("N° {Numero} {numero}")); },
         {QStringLiteral("Le décor n° 1 (texte) cite « {Numero} », qui n'existe pas. Les jetons : ") + jetons + QLatin1Char('.')}, {}},
        {"accolade dans un jeton", [](TkPresentation& p) { p.Decors << Texte(QStringLiteral("{a{b} {")); },
         {QStringLiteral("Le décor n° 1 (texte) cite « {a{b} », qui n'existe pas. Les jetons : ") + jetons + QLatin1Char('.')}, {}},
        {"accolade non fermée", [](TkPresentation& p) { p.Decors << Texte(QStringLiteral("{numero} {pag")); }, {}, {}},
        {"texte vide, minuscule et clair",
         [](TkPresentation& p) {
             // Four faults in one decoration. The check goes on after the first error and reports
             // them all, and the light colour goes to the warnings.
             TkDecor d = Texte(QStringLiteral("  "));
             d.Taille = 4.5;
             d.Couleur = 0xFFFFFF;
             d.X = -1;
             p.Decors << d;
         },
         {QStringLiteral("Le décor n° 1 (texte) est posé hors de la page."), QStringLiteral("Le décor n° 1 (texte) n'a pas de texte."),
          QStringLiteral("Le décor n° 1 (texte) : sa taille vaut 4,5 : il faut entre 5 et 40.")},
         {QStringLiteral("Le décor n° 1 (texte) est d'une couleur claire : vérifier qu'il est posé sur un fond foncé.")}},
        {"trait qui finit hors de la page",
         [](TkPresentation& p) {
             TkDecor d;
             d.Sorte = TkSorteDecor::deTrait;
             // One millimetre past the right edge. Only the end is out, so the message speaks of
             // where the line finishes.
             d.X2 = 211;
             p.Decors << d;
         },
         {QStringLiteral("Le décor n° 1 (trait) finit hors de la page.")}, {}},
        {"image de 819 200 octets", [](TkPresentation& p) { p.Decors << Image(819200); }, {}, {}},
        {"image de 819 201 octets", [](TkPresentation& p) { p.Decors << Image(819201); },
         {QStringLiteral("Le décor n° 1 (image) pèse 800 Ko : au-delà de 800 Ko, chaque facture serait trop lourde.")}, {}},
        {"image vide sans largeur", [](TkPresentation& p) { p.Decors << Image(0); p.Decors.last().Largeur = 0; },
         {QStringLiteral("Le décor n° 1 (image) n'a pas d'image."), QStringLiteral("Le décor n° 1 (image) n'a pas de largeur.")}, {}},
        {"fond lourd",
         [](TkPresentation& p) {
             // 900 × 1024 = 921600 bytes, over the limit of 800 × 1024 = 819200 that the two image
             // cases above test to the byte.
             p.FondPremiere = QByteArray(900 * 1024, 'f');
             // Needed to keep the warning about following pages without a background out of this
             // case.
             p.FondSuite = QByteArray(10, 'f');
         },
         {QStringLiteral("Le fond de la première page pèse 900 Ko : au-delà de 800 Ko, chaque facture serait trop lourde.")}, {}},
        {"blocs hors des bornes",
         [](TkPresentation& p) {
             p.VendeurY = 2;
             // Just below its lower bound of 40. The bounds belong to each block: the seller's top
             // may go down to 3.
             p.TableauY = 39.5;
             p.ClientX = 130;
         },
         {QStringLiteral("Le client sort de la page."), QStringLiteral("Le haut de l'entreprise vaut 2 : il faut entre 3 et 150."),
          QStringLiteral("Le haut du tableau vaut 39,5 : il faut entre 40 et 200.")}, {}},
        {"textes plus larges que la page",
         [](TkPresentation& p) {
             // The widths in the messages, such as 26662 mm, come from measuring this text, so
             // changing its length, the font or a default size means working them out again. The
             // underscore is there because long is a keyword.
             const QString long_ = QString(10000, QLatin1Char('m'));
             p.ReglementTitre = long_;
             p.ClientLibelle = long_;
             p.Colonnes[1].Libelle = long_;
             p.Decors << Texte(long_);
             // Same number of characters, but made of words: with a width of 100 it can break into
             // lines, which the unbroken text before it cannot. Both have to be refused.
             TkDecor enLargeur = Texte(QStringLiteral("mot ").repeated(2500));
             enLargeur.Largeur = 100;
             p.Decors << enLargeur;
         },
         {QStringLiteral("Le titre de la colonne « quantite » est plus large que sa place sur la page (26662 mm pour 210 mm) : raccourcissez-le."),
          QStringLiteral("Le titre du règlement est plus large que sa place sur la page (29799 mm pour 195 mm) : raccourcissez-le."),
          QStringLiteral("Le libellé du client est plus large que sa place sur la page (23509 mm pour 83 mm) : raccourcissez-le."),
          QStringLiteral("Le décor n° 1 (texte) ne tient pas dans la page à sa taille : raccourcissez-le."),
          QStringLiteral("Le décor n° 2 (texte) ne tient pas dans la page à sa taille : raccourcissez-le.")}, {}},
        {"valeurs démesurées",
         [](TkPresentation& p) {
             // Still a finite number, but so large that further arithmetic on it can overflow. The
             // checks have to reach their end and report the other faults as well.
             p.LogoX = 1e308;
             p.TailleTexte = 200;
             p.Decors << Texte(QStringLiteral("{numero}"));
             // This is a value that is not finite, for which the general error comes first; the
             // size is then also reported against its own range, printed as "inf".
             p.Decors.last().Taille = std::numeric_limits<double>::infinity();
             TkDecor trait;
             trait.Sorte = TkSorteDecor::deTrait;
             trait.X2 = 10;
             trait.Epaisseur = 1e308;
             p.Decors << trait;
         },
         {QStringLiteral("Une valeur de la présentation n'est pas un nombre fini."),
          QStringLiteral("La taille du texte vaut 200 : il faut entre 7 et 12."), QStringLiteral("La boîte du logo sort de la page."),
          QStringLiteral("Le décor n° 1 (texte) : sa taille vaut inf : il faut entre 5 et 40."),
          QStringLiteral("Le décor n° 2 (trait) : son épaisseur vaut 1e+308 : il faut entre 0 et 10.")}, {}},
        {"logo et titre cachés ne sont pas mesurés",
         [](TkPresentation& p) {
             p.LogoVisible = false;
             // A width and a title size of 0 would be useless on visible blocks; no message is
             // expected because both are hidden.
             p.LogoLargeur = 0;
             p.TitreVisible = false;
             p.TitreTaille = 0;
             // Writes what the hidden title would have said, on all pages, so that neither the
             // errors about the number and date nor the warnings about type and due date appear.
             p.Decors << Texte(QStringLiteral("{numero} {date} {type} {echeance}"));
         },
         {}, {}},
    };
    for (const TkCasVerif& c : cas) {
        TkPresentation p = TkPresentation::DOrigine();
        // The defaults have no SIREN, which is an error in itself, so a valid one is set before
        // each change. The blanks between the groups of digits are accepted.
        p.Siren = QStringLiteral("732 829 320");
        c.Changer(p);
        // Left in on purpose: VerifierPresentation has to empty the list it is given, not add to
        // it, or this entry would show up in the comparison.
        QStringList avertissements{QStringLiteral("reste d'avant")};
        EXPECT_EQ(VerifierPresentation(p, avertissements), c.Erreurs) << c.Nom;
        EXPECT_EQ(avertissements, c.Avertissements) << c.Nom;
    }

    QStringList avertissements;
    // The defaults as they stand have one fault, the missing SIREN, and no warning.
    EXPECT_EQ(VerifierPresentation(TkPresentation::DOrigine(), avertissements),
              QStringList{QStringLiteral("« siren » : il faut les 9 chiffres du SIREN de l'entreprise pour qui la présentation est faite.")});
    EXPECT_TRUE(avertissements.isEmpty());
}

// The figures in the messages are written with the separator in force, so the same 12.5 that reads
// « 12,5 » in the table above has to read « 12.5 » here.
TEST(VerifierPresentation, NumbersFollowTheUsersDecimalSeparator) {
    TkPresentation p = TkPresentation::DOrigine();
    p.Siren = QStringLiteral("732829320");
    p.TailleTexte = 12.5;
    TkReglagesFormat point = ReglagesFrancais();
    point.SeparateurDecimal = QLatin1Char('.');
    // Changes a setting that the formatting code shares, not a copy used by this test alone.
    PoserReglagesFormat(point);
    QStringList avertissements;
    // The result is kept, not compared at once, so that the French settings are back in place
    // before anything is reported.
    const QStringList erreurs = VerifierPresentation(p, avertissements);
    // Without this, tests that run later in the same process would get points where they expect
    // commas.
    PoserReglagesFormat(ReglagesFrancais());
    EXPECT_EQ(erreurs, QStringList{QStringLiteral("La taille du texte vaut 12.5 : il faut entre 7 et 12.")});
}

}  // namespace
