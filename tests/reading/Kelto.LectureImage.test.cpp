// PDF files and pictures read into one sheet: text pages from their text
// layer, scanned pages and pictures by real character recognition.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <cmath>
#include <random>
#include <tuple>

#include "Kelto.Deviner.h"
#include "Kelto.Import.h"
#include "Kelto.LectureImage.h"
#include "OutilsTests.h"
#include "PdfsTests.h"

namespace {

std::string ErreurLecture(const std::function<void()>& AAppel) {
    try {
        AAppel();
    } catch (const EkLecture& e) {
        return e.Message().toStdString();
    }
    return "(aucune erreur)";
}

// A text page in Helvetica: one line per entry, 30 pt apart from the top.
TkPageDeTest PageTexte(const QStringList& ALignes) {
    QByteArray contenu = "BT /F1 14 Tf 72 720 Td";
    for (const QString& ligne : ALignes) contenu += " (" + ligne.toLatin1() + ") Tj 0 -30 Td";
    return TkPageDeTest(612, 792, 0, contenu + " ET");
}

// A scanned Letter page drawn at 300 dpi.
TkPageDeTest PageDeScan(const QStringList& ALignes) {
    return PageScannee(ImageDeTexte({2550, 3300}, ALignes, 300, 300, 60));
}

QString Ecrire(const QString& ANom, const QByteArray& AOctets) {
    const QString chemin = NouveauDossier() + QLatin1Char('/') + ANom;
    EcrireOctets(chemin, AOctets);
    return chemin;
}

// Every text of the sheet, row by row.
QStringList Textes(const TkDocumentLu& ADocument) {
    QStringList textes;
    const TkFeuille& feuille = *ADocument.Feuilles.at(0);
    for (const int ligne : feuille.LignesPlacees())
        for (const TkCellule& cellule : feuille.CellulesDeLaLigne(ligne)) textes << cellule.Texte;
    return textes;
}

const TkCellule* CelluleDe(const TkDocumentLu& ADocument, const QString& ATexte) {
    static TkCellule trouvee;
    const TkFeuille& feuille = *ADocument.Feuilles.at(0);
    for (const int ligne : feuille.LignesPlacees())
        for (const TkCellule& cellule : feuille.CellulesDeLaLigne(ligne))
            if (cellule.Texte.contains(ATexte)) return &(trouvee = cellule);
    return nullptr;
}

class LectureImage : public ::testing::Test {
protected:
    void TearDown() override { qunsetenv("TESSDATA_PREFIX"); }
};

}  // namespace

TEST(CorrectionOcr, Mots) {
    const std::pair<const char*, const char*> cas[] = {
        {"12O", "120"},       {"I00", "100"},       {"10l", "101"},        {"1,O5", "1,05"},
        {"10OO00", "100000"}, {"OO1000", "O01000"}, {"5OO", "5OO"},         {"2O,5O", "2O,5O"},
        {"l0", "l0"},         {"O5", "O5"},         {"TVA", "TVA"},         {"5,50/0", "5,5%"},
        {"0/0", "%"},         {"-12,50/0", "-12,5%"}, {"10/01/2025", "10/01/2025"}, {"20/05/2025", "20/05/2025"},
        {"F2020/0012", "F2020/0012"}, {"Total", "Total"}, {"", ""},
        // Marks of a scan glued to a figure; a colon or semicolon for its decimal comma.
        {"[106,7", "106,7"}, {"‘139,48", "139,48"}, {"{245,00", "245,00"}, {"245,00|", "245,00"}, {"25:57", "25,57"},
        {"1 234;50", "1 234,50"}, {"«20 %»", "20 %"}, {"(12)", "(12)"}, {"-12,50", "-12,50"}, {"Client:", "Client:"},
        {"n°12", "n°12"}, {"12:30:45", "12:30:45"}, {"‘Plinthes", "Plinthes"}, {"bois|", "bois"}, {"d’un", "d’un"},
        {"[A]", "[A]"}, {"l'", "l'"},
        // A table's rule glued before a capital I read as "|i": the capital stays; before another letter, the rule goes.
        {"|interrupteur", "Interrupteur"}, {"{isolation", "Isolation"}, {"|Dépose", "Dépose"}, {"|il", "Il"}, {"ici|", "ici"},
    };
    for (const auto& [lu, corrige] : cas)
        EXPECT_EQ(CorrigerTexteOcr(QString::fromUtf8(lu)).toStdString(), corrige) << lu;
}

TEST(CorrectionOcr, MotsDeLaPageLue) {
    TkPageLue lue;
    TkLigneOcr ligne;
    ligne.Mots = {{QStringLiteral("Total"), {100, 200, 50, 10}}, {QStringLiteral("12O"), {0, 0, 0, 0}}};
    lue.Lignes = {ligne};
    const QList<TkMotPose> mots = MotsDeLaPageLue(lue, 2, 0.24);
    ASSERT_EQ(mots.size(), 2);
    EXPECT_EQ(mots[0].Page, 2);
    EXPECT_DOUBLE_EQ(mots[0].X, 24);
    EXPECT_DOUBLE_EQ(mots[0].Largeur, 12);
    EXPECT_EQ(mots[1].Texte, "120");

    // A page turned by 2 degrees: a word 400 pixels right of the middle, on
    // the line through it, comes back level with the middle, its size kept.
    TkPageLue tournee;
    tournee.Largeur = 1000;
    tournee.Hauteur = 800;
    tournee.AvecAngle = true;
    tournee.Angle = 2;
    const double montee = 400 * std::tan(2 * M_PI / 180);
    TkLigneOcr rangee;
    rangee.Mots = {{QStringLiteral("milieu"), {480, 390, 40, 20}},
                   {QStringLiteral("droite"), {880, float(390 + montee), 40, 20}}};
    tournee.Lignes = {rangee};
    const QList<TkMotPose> levees = MotsDeLaPageLue(tournee, 0, 0.5);
    ASSERT_EQ(levees.size(), 2);
    EXPECT_NEAR(levees[0].Y, 195, 0.01);
    EXPECT_NEAR(levees[1].Y, 195, 0.01);
    EXPECT_NEAR(levees[1].X - levees[0].X, 200 / std::cos(2 * M_PI / 180), 0.01);
    EXPECT_DOUBLE_EQ(levees[1].Largeur, 20);

    // Specks read as marks, a dot read as a letter and a column of short cells
    // smeared into one tall word are no words; signs that mean something stay,
    // with the comma that ends their phrase.
    TkPageLue poussiereuse;
    TkLigneOcr texte, poussieres;
    texte.Mots = {{QStringLiteral("Total"), {100, 100, 90, 30}}, {QStringLiteral("20"), {300, 100, 30, 30}},
                  {QStringLiteral("%"), {335, 100, 20, 30}}, {QStringLiteral("€"), {400, 100, 20, 30}},
                  {QStringLiteral("1"), {500, 100, 12, 30}}, {QStringLiteral("%,"), {540, 100, 26, 30}}};
    poussieres.Mots = {{QStringLiteral("."), {100, 300, 5, 5}},  {QStringLiteral(";"), {200, 300, 6, 14}},
                       {QStringLiteral("‘"), {300, 300, 6, 8}},  {QStringLiteral("©"), {400, 300, 20, 20}},
                       {QStringLiteral("i"), {500, 300, 6, 8}},  {QStringLiteral("ONE"), {600, 200, 24, 160}},
                       {QStringLiteral("—"), {700, 300, 30, 4}}};
    poussiereuse.Lignes = {texte, poussieres};
    QStringList restes;
    for (const TkMotPose& m : MotsDeLaPageLue(poussiereuse, 0, 1)) restes << m.Texte;
    EXPECT_EQ(restes.join(u' ').toStdString(), "Total 20 % € 1 %, —");

    // A colon set apart just after a label ends that label; one far from the word before it stays a word.
    TkPageLue etiquettes;
    TkLigneOcr client;
    client.Mots = {{QStringLiteral("Client"), {100, 100, 120, 30}},
                   {QStringLiteral(":"), {232, 108, 6, 20}},
                   {QStringLiteral("Total"), {600, 100, 90, 30}},
                   {QStringLiteral(":"), {800, 108, 6, 20}}};
    etiquettes.Lignes = {client};
    const QList<TkMotPose> jointes = MotsDeLaPageLue(etiquettes, 0, 1);
    ASSERT_EQ(jointes.size(), 3);
    EXPECT_EQ(jointes[0].Texte, "Client :");
    EXPECT_DOUBLE_EQ(jointes[0].X, 100);
    EXPECT_DOUBLE_EQ(jointes[0].Largeur, 138);
    EXPECT_DOUBLE_EQ(jointes[0].Hauteur, 30);
    EXPECT_EQ(jointes[1].Texte, "Total");
    EXPECT_EQ(jointes[2].Texte, ":");

    // Two specks under the end of a word are no colon that ends it; a hyphen, as flat, stays.
    TkPageLue tachee;
    TkLigneOcr gravats;
    gravats.Mots = {{QStringLiteral("gravats"), {100, 100, 140, 30}}, {QStringLiteral(":"), {244, 124, 3, 5}},
                    {QStringLiteral("Bar"), {400, 100, 60, 30}}, {QStringLiteral("-"), {470, 112, 10, 3}},
                    {QStringLiteral("boissons"), {490, 100, 150, 30}}};
    tachee.Lignes = {gravats};
    QStringList lus;
    for (const TkMotPose& m : MotsDeLaPageLue(tachee, 0, 1)) lus << m.Texte;
    EXPECT_EQ(lus.join(u'|').toStdString(), "gravats|Bar|-|boissons");
}

// A parenthesis glued to a figure is the text's own when its partner stands in
// the same text: on the same run of words, or on the run that continues it
// under its left edge (a wrapped cell); a figure alone in its cell loses it,
// as a table's rule read as a mark.
TEST(CorrectionOcr, ParenthesesDuTexte) {
    TkPageLue lue;
    const auto ligne = [&](std::initializer_list<std::pair<const char*, TkRectLu>> AMots) {
        TkLigneOcr l;
        for (const auto& [texte, rect] : AMots) l.Mots.push_back({QString::fromUtf8(texte), rect, 95.f});
        lue.Lignes.push_back(l);
    };
    ligne({{"Boîte", {300, 100, 50, 20}}, {"(lot", {360, 100, 40, 20}}, {"12", {780, 100, 22, 20}}, {"130,18)", {860, 100, 80, 20}}});
    ligne({{"de", {301, 126, 22, 20}}, {"10)", {330, 126, 30, 20}}});
    ligne({{"Forfait", {300, 180, 70, 20}}, {"(12", {380, 180, 30, 20}}, {"mois)", {418, 180, 50, 20}}, {"(245,00", {860, 180, 80, 20}}});
    ligne({{"Vis", {300, 400, 30, 20}}, {"20)", {340, 400, 30, 20}}});
    QStringList lus;
    for (const TkMotPose& m : MotsDeLaPageLue(lue, 0, 1)) lus << m.Texte;
    EXPECT_EQ(lus.join(u'|').toStdString(), "Boîte|(lot|12|130,18|de|10)|Forfait|(12|mois)|245,00|Vis|20");
}

// A mark that typography never sets where the engine put it makes the word doubtful, however sure the engine was.
TEST(CorrectionOcr, MarquesEgarees) {
    const struct {
        const char* Mot;
        bool Douteux;
    } cas[] = {{"le‘réseau", true}, {"Mercier’", true},   {"“Les", true},      {"Bâti|ment", true}, {"\"Premium", true},
               {"d’oeuvre", false}, {"d'oeuvre", false}, {"“Premium”", false}, {"«Eco»", false},    {"‘Plinthes", false},
               {"mm?", true},       {"Quoi ?", false},    {"costume:sur", true}, {"EURL;Atelier", true}, {"Réf.:", false},
               {"12:30", false}};
    for (const auto& k : cas) {
        TkPageLue lue;
        TkLigneOcr ligne;
        ligne.Mots = {{QString::fromUtf8(k.Mot), {100, 100, 200, 30}, 96.f}};
        lue.Lignes = {ligne};
        const QList<TkMotPose> mots = MotsDeLaPageLue(lue, 0, 1);
        ASSERT_EQ(mots.size(), 1) << k.Mot;
        EXPECT_EQ(mots[0].Douteux, k.Douteux) << k.Mot << " lu " << mots[0].Texte.toStdString();
    }
}

// A recognised page of a small invoice, one word of it (ADouteux) read with
// a low confidence, laid out and guessed as a scan is.
TkLecture LectureDeMotsReconnus(const QString& ADouteux) {
    TkPageLue lue;
    lue.Largeur = 2480;
    lue.Hauteur = 3508;
    // One engine line of words from (AX, AY), 18 pixels a character, 15 between words.
    const auto ligne = [&](float AX, float AY, const QStringList& AMots) {
        TkLigneOcr l;
        for (const QString& m : AMots) {
            const float largeur = 18.f * float(m.size());
            l.Mots.push_back({m, {AX, AY, largeur, 30}, m == ADouteux ? 40.f : 95.f});
            AX += largeur + 15;
        }
        lue.Lignes.push_back(l);
    };
    ligne(200, 100, {QStringLiteral("FACTURE"), QStringLiteral("N°"), QStringLiteral("F-2024-0079")});
    ligne(200, 150, {QStringLiteral("Date"), QStringLiteral(":"), QStringLiteral("19/08/2024")});
    ligne(200, 190, {QStringLiteral("Échéance"), QStringLiteral(":"), QStringLiteral("18/09/2024")});
    ligne(1400, 260, {QStringLiteral("Client"), QStringLiteral(":")});
    ligne(1400, 300, {QStringLiteral("Guérin"), QStringLiteral("&"), QStringLiteral("Mercier")});
    ligne(1400, 340, {QStringLiteral("12"), QStringLiteral("rue"), QStringLiteral("Carnot")});
    ligne(1400, 380, {QStringLiteral("69003"), QStringLiteral("Lyon")});
    const float colonnes[] = {200, 1200, 1500, 1900};
    const QStringList tableau[] = {{QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Prix"), QStringLiteral("Montant")},
                                   {QStringLiteral("Élagage"), QStringLiteral("3"), QStringLiteral("80,00"), QStringLiteral("240,00")},
                                   {QStringLiteral("Tonte de pelouse"), QStringLiteral("2"), QStringLiteral("50,00"), QStringLiteral("100,00")}};
    float y = 500;
    for (const QStringList& rangee : tableau) {
        for (int c = 0; c < 4; ++c) ligne(colonnes[c], y, rangee[c].split(u' '));
        y += 45;
    }
    const QStringList totaux[] = {{QStringLiteral("Total HT"), QStringLiteral("340,00")},
                                  {QStringLiteral("TVA 20 %"), QStringLiteral("68,00")},
                                  {QStringLiteral("Total TTC"), QStringLiteral("408,00")}};
    y += 60;
    for (const QStringList& t : totaux) {
        ligne(1500, y, t[0].split(u' '));
        ligne(1900, y, {t[1]});
        y += 45;
    }
    TkDocumentLu document;
    kDisposer(document.AjouterFeuille(QStringLiteral("Document")), MotsDeLaPageLue(lue, 0, 72.0 / 300), kEspacementOcr);
    return DevinerFeuille(document, 0);
}

// A word the recognition is unsure of leaves the value read from it
// unconfirmed, whatever label stands before it; a figure of a line is still
// confirmed by the line's arithmetic, a word of its designation is not.
TEST(CorrectionOcr, MotsDouteux) {
    const TkLecture sure = LectureDeMotsReconnus(QString());
    ASSERT_EQ(sure.Numero, "F-2024-0079");
    ASSERT_EQ(sure.DateFacture.EnTexteIso(), "2024-08-19");
    ASSERT_EQ(sure.DateEcheance.EnTexteIso(), "2024-09-18");
    ASSERT_TRUE(sure.Client.startsWith(QStringLiteral("Guérin & Mercier"))) << sure.Client.toStdString();
    ASSERT_EQ(sure.Lignes.size(), 2);
    EXPECT_EQ(sure.ChampsDouteux, 0) << sure.Remarques.join(u'|').toStdString();
    EXPECT_FALSE(sure.LignesDouteuses());

    enum Quoi { Champ, Lignes, Rien };
    const struct {
        const char* Mot;
        Quoi Signale;
        TkChampDoc Le;
    } cas[] = {{"19/08/2024", Champ, TkChampDoc::cdDate},
               {"18/09/2024", Champ, TkChampDoc::cdEcheance},
               {"F-2024-0079", Champ, TkChampDoc::cdNumero},
               {"Mercier", Champ, TkChampDoc::cdClient},
               {"Élagage", Lignes, {}},
               {"pelouse", Lignes, {}},
               {"80,00", Rien, {}}};
    for (const auto& k : cas) {
        SCOPED_TRACE(k.Mot);
        const TkLecture l = LectureDeMotsReconnus(QString::fromUtf8(k.Mot));
        // The values read stay the same: only their confirmation goes.
        EXPECT_EQ(l.Numero, sure.Numero);
        EXPECT_EQ(l.DateFacture, sure.DateFacture);
        EXPECT_EQ(l.Lignes.size(), sure.Lignes.size());
        if (k.Signale == Champ) {
            EXPECT_EQ(l.ChampsDouteux, 1u << unsigned(k.Le)) << l.Remarques.join(u'|').toStdString();
            EXPECT_FALSE(l.LignesDouteuses());
        } else {
            EXPECT_EQ(l.ChampsDouteux, 0) << l.Remarques.join(u'|').toStdString();
            EXPECT_EQ(l.LignesDouteuses(), k.Signale == Lignes);
        }
    }
}

// A designation wrapped onto a second row of a scan: the recognised boxes are
// as tight as their glyphs (the first row has no descender, the second starts
// with an ascender), and the second row still continues the line above.
TEST(CorrectionOcr, DesignationRepliee) {
    QList<TkMotPose> mots;
    // Each text cut at spaces into words 11 pixels a character, at (AX, AY), AH pixels high.
    const auto poser = [&](double AX, double AY, double AH, const QString& ATexte) {
        for (const QString& m : ATexte.split(u' ')) {
            mots.append({0, AX, AY, 11.0 * m.size(), AH, m});
            AX += 11.0 * m.size() + 9;
        }
    };
    poser(147, 679, 24, QStringLiteral("Désignation"));
    poser(654, 680, 19, QStringLiteral("Qté"));
    poser(955, 678, 24, QStringLiteral("P.U."));
    poser(1209, 681, 19, QStringLiteral("Montant"));
    poser(147, 721, 20, QStringLiteral("Intervention sur le réseau"));
    poser(742, 723, 19, QStringLiteral("19"));
    poser(939, 723, 20, QStringLiteral("49,79"));
    poser(1203, 723, 21, QStringLiteral("946,01"));
    poser(146, 763, 24, QStringLiteral("informatique de l'accueil"));
    poser(146, 800, 29, QStringLiteral("Élagage"));
    poser(734, 805, 21, QStringLiteral("5,5"));
    poser(925, 806, 22, QStringLiteral("559,32"));
    poser(1182, 806, 21, QStringLiteral("3 076,26"));
    poser(1000, 873, 20, QStringLiteral("Total HT"));
    poser(1182, 873, 21, QStringLiteral("4 022,27"));
    TkDocumentLu document;
    kDisposer(document.AjouterFeuille(QStringLiteral("Document")), mots, kEspacementOcr);
    const TkLecture l = DevinerFeuille(document, 0);
    ASSERT_EQ(l.Lignes.size(), 2) << Textes(document).join(u'|').toStdString();
    EXPECT_EQ(l.Lignes[0].Designation, "Intervention sur le réseau informatique de l'accueil");
    EXPECT_EQ(l.Lignes[1].Designation, "Élagage");
}

// The quantity in the first column, the designation right after it past the
// table's rule: the engine reads the figure, the rule and the first word as one
// word ("12|Plateau"). They are two cells, the quantity's and the designation's.
TEST(CorrectionOcr, QuantiteEtDesignationDePartEtDAutreDUnTrait) {
    TkPageLue lue;
    lue.Largeur = 1400, lue.Hauteur = 1000;
    // One engine line per row: its words 11 pixels a character, 9 apart, from AX.
    const auto rangee = [&](double AY, const QList<std::pair<double, QString>>& ATextes) {
        TkLigneOcr ligne;
        for (auto [x, texte] : ATextes)
            for (const QString& m : texte.split(u' ')) {
                ligne.Mots.push_back({m, {float(x), float(AY), float(11.0 * m.size()), 22}});
                x += 11.0 * m.size() + 9;
            }
        lue.Lignes.push_back(ligne);
    };
    rangee(600, {{150, QStringLiteral("Qté")}, {260, QStringLiteral("Désignation")}, {900, QStringLiteral("P.U. HT")}, {1150, QStringLiteral("Montant HT")}});
    rangee(640, {{205, QStringLiteral("12|Plateau de fromages affinés")}, {930, QStringLiteral("18,50")}, {1190, QStringLiteral("222,00")}});
    rangee(680, {{216, QStringLiteral("4|Corbeille de fruits")}, {930, QStringLiteral("35,00")}, {1190, QStringLiteral("140,00")}});
    rangee(740, {{950, QStringLiteral("Total HT")}, {1190, QStringLiteral("362,00")}});
    TkDocumentLu document;
    TkFeuille& feuille = document.AjouterFeuille(QStringLiteral("Document"));
    kDisposer(feuille, MotsDeLaPageLue(lue, 0, 1), kEspacementOcr);
    feuille.Reconnue = true;
    const TkLecture l = DevinerFeuille(document, 0);
    ASSERT_EQ(l.Lignes.size(), 2) << Textes(document).join(u'|').toStdString();
    for (const auto& [i, designation, quantite] : {std::tuple{0, "Plateau de fromages affinés", 12.0}, std::tuple{1, "Corbeille de fruits", 4.0}}) {
        EXPECT_EQ(l.Lignes[i].Designation.toStdString(), designation);
        EXPECT_EQ(l.Lignes[i].Quantite, quantite);
    }
}

// Two headings the engine set as close as the words of one ("Tarif HT" and
// "Montant HT" a space apart) are two headings when a column of figures
// stands under each; two words whose boxes the engine drew overlapping are
// still two words.
TEST(CorrectionOcr, TitresAccolesSurDeuxColonnes) {
    QList<TkMotPose> mots;
    const auto poser = [&](double AX, double AY, const QString& ATexte, double AEcart = 9) {
        for (const QString& m : ATexte.split(u' ')) {
            mots.append({0, AX, AY, 11.0 * m.size(), 20, m});
            AX += 11.0 * m.size() + AEcart;
        }
    };
    poser(150, 680, QStringLiteral("Prestation"));
    poser(700, 680, QStringLiteral("Jours"));
    poser(820, 680, QStringLiteral("Tarif HT Montant HT"));
    poser(150, 720, QStringLiteral("Audit du réseau"));
    poser(740, 720, QStringLiteral("4"));
    poser(850, 720, QStringLiteral("520,00"));
    poser(1000, 720, QStringLiteral("2 080,00"));
    // The engine's box of « Formation » runs over the word after it.
    poser(150, 760, QStringLiteral("Formation de l'équipe"), -12);
    poser(740, 760, QStringLiteral("3"));
    poser(850, 760, QStringLiteral("480,00"));
    poser(1000, 760, QStringLiteral("1 440,00"));
    poser(820, 830, QStringLiteral("Total HT"));
    poser(1000, 830, QStringLiteral("3 520,00"));
    TkDocumentLu document;
    kDisposer(document.AjouterFeuille(QStringLiteral("Document")), mots, kEspacementOcr);
    const TkLecture l = DevinerFeuille(document, 0);
    ASSERT_EQ(l.Lignes.size(), 2) << Textes(document).join(u'|').toStdString();
    const std::pair<const char*, double> attendues[] = {{"Audit du réseau", 520}, {"Formation de l'équipe", 480}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(l.Lignes[i].Designation.toStdString(), attendues[i].first);
        EXPECT_DOUBLE_EQ(l.Lignes[i].PrixUnitaire, attendues[i].second) << Textes(document).join(u'|').toStdString();
    }
    EXPECT_DOUBLE_EQ(l.Lignes[1].Montant, 1440);
}

TEST(Extensions, PdfEtImages) {
    for (const char* e : {".pdf", ".PDF", ".Pdf"}) EXPECT_TRUE(EstExtensionPdf(QString::fromLatin1(e))) << e;
    for (const char* e : {".png", ".JPG", ".jpeg", ".tif", ".TIFF", ".bmp", ".gif"})
        EXPECT_TRUE(EstExtensionImage(QString::fromLatin1(e))) << e;
    for (const char* e : {"pdf", ".pdfx", ".docx", ".webp", ""}) {
        EXPECT_FALSE(EstExtensionPdf(QString::fromLatin1(e))) << e;
        EXPECT_FALSE(EstExtensionImage(QString::fromLatin1(e))) << e;
    }
}

TEST_F(LectureImage, TroisPagesDontUneScannee) {
    const QString fichier = Ecrire(QStringLiteral("facture.pdf"),
                                   PdfDePages({PageTexte({QStringLiteral("FACTURE 2025-0042 du 12/03/2025")}),
                                               PageDeScan({QStringLiteral("Total TTC 1234,56")}),
                                               PageTexte({QStringLiteral("Conditions de paiement : 30 jours")})}));
    const auto document = LirePdfOuImage(fichier);
    EXPECT_EQ(document->Format, "PDF");
    ASSERT_EQ(document->Pages.size(), 3);
    const int largeurs[] = {1020, 2550, 1020};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(document->Pages[i].Largeur, 612);
        EXPECT_EQ(document->Pages[i].ParOcr, i == 1);
        EXPECT_EQ(QImage::fromData(document->Pages[i].Image).width(), largeurs[i]) << i;
    }
    EXPECT_EQ(document->Remarques,
              QStringList{QStringLiteral("1 page n'avait pas de texte : elle a été lue par la reconnaissance de "
                                         "caractères. Vérifiez chaque montant.")});
    EXPECT_TRUE(Textes(*document).join(' ').contains(QStringLiteral("Total TTC 1234,56")))
        << Textes(*document).join('|').toStdString();
    // Recognised words come in points: 300 pixels from the left at 300 dpi is 72 pt.
    const TkCellule* total = CelluleDe(*document, QStringLiteral("Total"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->Page, 1);
    EXPECT_NEAR(total->Zone.Gauche, 73, 4);
    const TkCellule* facture = CelluleDe(*document, QStringLiteral("FACTURE"));
    ASSERT_NE(facture, nullptr);
    EXPECT_EQ(facture->Page, 0);
    EXPECT_NEAR(facture->Zone.Gauche, 72, 2);
}

TEST_F(LectureImage, PagesScanneesReconnuesEnsembleDansLOrdre) {
    // Two scanned pages around a text page: the recognised pages are read
    // side by side, and each one's words stay on its page, in page order.
    const QString fichier = Ecrire(QStringLiteral("scans.pdf"),
                                   PdfDePages({PageDeScan({QStringLiteral("Facture numero 111")}),
                                               PageTexte({QStringLiteral("Page de texte au milieu")}),
                                               PageDeScan({QStringLiteral("Total general 333")})}));
    const int avant = TkLecteurOcr::MoteursCrees();
    const auto document = LirePdfOuImage(fichier);
    EXPECT_EQ(TkLecteurOcr::MoteursCrees() - avant, std::min(2, OuvriersOcr()));
    ASSERT_EQ(document->Pages.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(document->Pages[i].ParOcr, i != 1) << i;
    for (const auto& [texte, page] : {std::pair{"111", 0}, {"333", 2}}) {
        const TkCellule* cellule = CelluleDe(*document, QLatin1String(texte));
        ASSERT_NE(cellule, nullptr) << Textes(*document).join('|').toStdString();
        EXPECT_EQ(cellule->Page, page) << texte;
    }
    const QString tout = Textes(*document).join(u'|');
    EXPECT_LT(tout.indexOf(QStringLiteral("111")), tout.indexOf(QStringLiteral("Page de texte")));
    EXPECT_LT(tout.indexOf(QStringLiteral("Page de texte")), tout.indexOf(QStringLiteral("333")));
    EXPECT_EQ(QImage::fromData(document->Pages[2].Image).width(), 2550);
}

TEST_F(LectureImage, PdfDeTexteSansReconnaissance) {
    const int avant = TkLecteurOcr::MoteursCrees();
    const auto document = LirePdfOuImage(
        Ecrire(QStringLiteral("texte.pdf"), PdfDePages({PageTexte({QStringLiteral("FACTURE 2025-0042 du 12/03/2025")}),
                                                        PageTexte({QStringLiteral("Total TTC 1234,56 euros")})})));
    EXPECT_EQ(TkLecteurOcr::MoteursCrees(), avant);
    EXPECT_TRUE(document->Remarques.isEmpty());
    EXPECT_EQ(Textes(*document).join(u'|'), "FACTURE 2025-0042 du 12/03/2025|Total TTC 1234,56 euros");
}

TEST_F(LectureImage, PdfChiffreParSonProprietaire) {
    const QString clair = Ecrire(QStringLiteral("clair.pdf"), PdfDePages({PageTexte({QStringLiteral("FACTURE 2025-0042 du 12/03/2025")}),
                                                                         PageTexte({QStringLiteral("Total TTC 1234,56 euros")})}));
    const QString chiffre = NouveauDossier() + QStringLiteral("/chiffre.pdf");
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("maitre"),
                                                         QStringLiteral("256"), QStringLiteral("--"), clair, chiffre}),
              0);
    // The owner password only restricts permissions: the text layer reads as the clear file's, without recognition.
    const int avant = TkLecteurOcr::MoteursCrees();
    const auto document = LirePdfOuImage(chiffre);
    EXPECT_EQ(TkLecteurOcr::MoteursCrees(), avant);
    EXPECT_FALSE(document->Pages[0].ParOcr || document->Pages[1].ParOcr);
    EXPECT_TRUE(document->Remarques.isEmpty()) << document->Remarques.join('|').toStdString();
    EXPECT_EQ(Textes(*document).join(u'|'), "FACTURE 2025-0042 du 12/03/2025|Total TTC 1234,56 euros");
}

TEST_F(LectureImage, Refus) {
    const QString absent = DossierTemporaire() + QStringLiteral("/absent.pdf");
    const QString protege = NouveauDossier() + QStringLiteral("/protege.pdf");
    const QString clair = Ecrire(QStringLiteral("clair.pdf"), PdfDePages({PageTexte({QStringLiteral("x")})}));
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("secret"),
                                                         QStringLiteral("maitre"), QStringLiteral("256"),
                                                         QStringLiteral("--"), clair, protege}),
              0);
    std::vector<TkPageDeTest> tropDePages(2001);
    struct {
        QString Fichier;
        std::string Message;
    } const cas[] = {
        {absent, "Le fichier " + absent.toStdString() + " est introuvable."},
        {Ecrire(QStringLiteral("facture.docx"), "PK"), "facture.docx n'est ni un PDF ni une image."},
        {Ecrire(QStringLiteral("blanche.pdf"), PdfDePages({TkPageDeTest()})),
         "Aucun texte ne se lit dans blanche.pdf : la page est peut-être blanche, ou trop pâle."},
        {Ecrire(QStringLiteral("sans-page.pdf"), PdfDePages({})),
         "Aucun texte ne se lit dans sans-page.pdf : la page est peut-être blanche, ou trop pâle."},
        {protege, "Le PDF protege.pdf ne s'ouvre pas (protégé par un mot de passe, ou abîmé) : Lire le PDF : le "
                  "document ne se lit pas (abîmé, protégé ou d'un format inconnu)."},
        {Ecrire(QStringLiteral("long.pdf"), PdfDePages(tropDePages)),
         "Le PDF long.pdf a 2001 pages : Orv Ledra en lit 2000 au plus."},
        {Ecrire(QStringLiteral("blanche.png"), Encoder(ImageDeTexte({400, 300}, {}), "PNG")),
         "Aucun texte ne se lit sur blanche.png : l'image est peut-être floue, trop sombre ou trop petite."},
        {Ecrire(QStringLiteral("abimee.gif"), "GIF89a"),
         "Lire l'image (format reconnu : PNG, JPEG, BMP, TIFF, GIF) : le document ne se lit pas (abîmé, protégé ou "
         "d'un format inconnu)."},
    };
    for (const auto& c : cas) EXPECT_EQ(ErreurLecture([&] { LirePdfOuImage(c.Fichier); }), c.Message) << c.Message;
}

TEST_F(LectureImage, EchecALaQuatriemePage) {
    // Three text pages, then a scan whose recognition cannot start: nothing is returned.
    const QString fichier = Ecrire(QStringLiteral("quatre.pdf"),
                                   PdfDePages({PageTexte({QStringLiteral("Page 1 de la facture de test")}),
                                               PageTexte({QStringLiteral("Page 2 de la facture de test")}),
                                               PageTexte({QStringLiteral("Page 3 de la facture de test")}),
                                               PageDeScan({QStringLiteral("Total 12,50")})}));
    qputenv("TESSDATA_PREFIX", NouveauDossier().toUtf8());
    EXPECT_EQ(ErreurLecture([&] { LirePdfOuImage(fichier); }),
              "La reconnaissance de caractères n'a pas ses données de langue : installez le paquet tesseract-ocr-fra.");
}

TEST_F(LectureImage, PhotoDeFacture) {
    const QByteArray jpeg = Encoder(ImageDeTexte({1400, 500}, {QStringLiteral("FACTURE 2025-0042"),
                                                               QStringLiteral("Total TTC 1234,56")}),
                                    "JPG");
    const QString fichier = Ecrire(QStringLiteral("FACTURE.JPG"), jpeg);
    const auto document = LirePdfOuImage(fichier);
    EXPECT_EQ(document->Format, "IMAGE");
    EXPECT_EQ(document->Fichier, fichier);
    ASSERT_EQ(document->Pages.size(), 1);
    EXPECT_EQ(document->Pages[0].Image, jpeg);
    EXPECT_EQ(document->Pages[0].Largeur, 1400);
    EXPECT_EQ(document->Pages[0].Hauteur, 500);
    EXPECT_TRUE(document->Pages[0].ParOcr);
    EXPECT_EQ(document->Remarques,
              QStringList{QStringLiteral("Une image se lit par la reconnaissance de caractères : vérifiez chaque montant.")});
    EXPECT_EQ(Textes(*document), (QStringList{QStringLiteral("FACTURE 2025-0042"), QStringLiteral("Total TTC 1234,56")}));

    // The inspection program reads pictures too.
    QProcess inspection;
    inspection.start(QStringLiteral(LEDRA_LIRE_DOCUMENT), {fichier});
    ASSERT_TRUE(inspection.waitForFinished(300000));
    const QString sortie = QString::fromUtf8(inspection.readAllStandardOutput());
    EXPECT_TRUE(sortie.startsWith(QStringLiteral("format\tIMAGE\nfeuille 1\tDocument\n"))) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("\ttexte\t\tTotal TTC 1234,56\tpage 0 "))) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("page 1\t1400 x 500\tocr\t"))) << sortie.toStdString();
}

// A scanned invoice (an image-only PDF made from a 300-dpi page) and the same
// page as a picture: the guessing finds its number, date, lines and totals.
TEST_F(LectureImage, FactureScanneeDevinee) {
    const QString pdf = Fixture(QStringLiteral("lecture/facture-scannee.pdf"));
    QString png = NouveauDossier() + QStringLiteral("/facture-scannee.png");
    {
        const auto scan = LirePdfOuImage(pdf);
        ASSERT_TRUE(scan->Pages[0].ParOcr);
        EcrireOctets(png, scan->Pages[0].Image);
    }
    for (const QString& fichier : {pdf, png}) {
        const auto document = LirePdfOuImage(fichier);
        const TkFeuille& feuille = *document->Feuilles.at(0);
        TkLecture lecture;
        LireEnTeteDeFacture(feuille, lecture);
        LireLignesDuTableau(feuille, ChercherEnTete(feuille), lecture);
        LireTotaux(feuille, lecture);
        SCOPED_TRACE(fichier.toStdString() + "\n" + Textes(*document).join(u'|').toStdString());
        EXPECT_EQ(lecture.Numero, "FA-2025-0042");
        EXPECT_EQ(lecture.DateFacture.EnTexteIso(), "2025-03-12");
        ASSERT_EQ(lecture.Lignes.size(), 2);
        EXPECT_EQ(lecture.Lignes[0].Designation, "Conseil");
        EXPECT_DOUBLE_EQ(lecture.Lignes[0].Montant, 900);
        EXPECT_DOUBLE_EQ(lecture.Lignes[1].PrixUnitaire, 334.56);
        EXPECT_DOUBLE_EQ(lecture.TotalHt, 1234.56);
        EXPECT_DOUBLE_EQ(lecture.TotalTtc, 1481.47);
    }
}

namespace {

// Width of a text in Helvetica at one point, close enough to right-align numbers.
double LargeurHelvetica(const QString& ATexte) {
    double l = 0;
    for (const QChar c : ATexte) {
        if (c.isDigit() || c.isLower()) l += 0.556;
        else if (c == u' ' || c == u',' || c == u'.' || c == u':') l += 0.278;
        else if (c == u'%') l += 0.889;
        else l += 0.667;
    }
    return l;
}

// One text run at (AX, AY) points from the page's bottom left, in Helvetica AT pt; AAlign
// 'r' puts its right end at AX.
QByteArray Texte(double AX, double AY, const QString& ATexte, double AT = 10, char AAlign = 'l') {
    const double x = AAlign == 'r' ? AX - LargeurHelvetica(ATexte) * AT : AX;
    QByteArray latin = ATexte.toLatin1();
    latin.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return "BT /F1 " + QByteArray::number(AT) + " Tf 1 0 0 1 " + QByteArray::number(x, 'f', 2) + ' ' +
           QByteArray::number(AY, 'f', 2) + " Tm (" + latin + ") Tj ET\n";
}

// The seller's letterhead at the page's top left: its name, street and town.
QByteArray EnTeteDuVendeur(const QString& ANom, const QString& ARue, const QString& AVille) {
    return Texte(56, 790, ANom, 13) + Texte(56, 774, ARue) + Texte(56, 761, AVille);
}

// A one-page A4 invoice in a text PDF: a letterhead, the number and dates, the
// client block, a table of designation, quantity, unit, unit price, VAT rate and
// amount under ruled headings, then the totals with one VAT row per rate.
QByteArray FactureTableau() {
    QByteArray c;
    c += EnTeteDuVendeur(QStringLiteral("Menuiserie Vasseur SARL"), QStringLiteral("8 rue des Lilas"), QStringLiteral("44000 Nantes"));
    c += Texte(56, 748, QStringLiteral("SIRET 812 345 678 00021"));
    c += Texte(360, 790, QStringLiteral("FACTURE N° FA-2025-0318"), 13);
    c += Texte(360, 772, QStringLiteral("Date : 12/05/2025"));
    c += Texte(360, 759, QStringLiteral("Échéance : 11/06/2025"));
    c += Texte(360, 712, QStringLiteral("Client :"));
    c += Texte(360, 698, QStringLiteral("Atelier Brunel SARL"));
    c += Texte(360, 685, QStringLiteral("14 avenue Jean Jaurès"));
    c += Texte(360, 672, QStringLiteral("69007 Lyon"));
    // Columns: designation left-aligned; the others right-aligned on their right edge.
    const double droites[] = {300, 345, 420, 470, 540};
    c += "0.5 w 56 628 m 540 628 l S 56 610 m 540 610 l S\n";
    c += Texte(58, 615, QStringLiteral("Désignation"));
    const char* const titres[] = {"Qté", "Unité", "P.U. HT", "TVA", "Montant HT"};
    for (int i = 0; i < 5; ++i) c += Texte(droites[i], 615, QString::fromUtf8(titres[i]), 10, 'r');
    const QStringList lignes[] = {
        {QStringLiteral("Pose de parquet chêne massif"), "12", QStringLiteral("m²"), "45,00", "10 %", "540,00"},
        {QStringLiteral("Plinthes bois à peindre"), "18", "ml", "6,50", "10 %", "117,00"},
        {QStringLiteral("Déplacement"), "1", "forfait", "35,00", "20 %", "35,00"},
    };
    double y = 594;
    for (const QStringList& l : lignes) {
        c += Texte(58, y, l[0]);
        for (int i = 0; i < 5; ++i) c += Texte(droites[i], y, l[i + 1], 10, 'r');
        y -= 18;
    }
    c += "56 " + QByteArray::number(y + 8) + " m 540 " + QByteArray::number(y + 8) + " l S\n";
    const std::pair<const char*, const char*> totaux[] = {
        {"Total HT", "692,00"}, {"TVA 10 %", "65,70"}, {"TVA 20 %", "7,00"}, {"Total TTC", "764,70"}};
    y -= 14;
    for (const auto& [titre, montant] : totaux) {
        c += Texte(380, y, QString::fromLatin1(titre));
        c += Texte(540, y, QString::fromLatin1(montant), 10, 'r');
        y -= 16;
    }
    c += Texte(56, 120, QStringLiteral("Règlement par virement à 30 jours."), 9);
    return PdfDePages({TkPageDeTest(595.28, 841.89, 0, c)});
}

// An invoice whose number, dates and client code are chained on one row of
// labels, its client after "Doit :", its table with a code column first and
// per-line VAT and TTC columns, its totals in a panel of amounts in euros.
QByteArray FactureChainee() {
    QByteArray c;
    c += EnTeteDuVendeur(QStringLiteral("Plomberie Chauvin"), QStringLiteral("12 chemin des Vignes"), QStringLiteral("86000 Poitiers"));
    c += Texte(56, 720, QStringLiteral("FACTURE"), 13);
    c += Texte(56, 702, QStringLiteral("Réf. : F-00417 - Facturé le : 03/09/2024 - À régler le : 03/10/2024"));
    c += Texte(360, 760, QStringLiteral("Doit : Garage Lemaire"));
    c += Texte(360, 747, QStringLiteral("40 boulevard Pasteur"));
    c += Texte(360, 734, QStringLiteral("33000 Bordeaux"));
    const double gauches[] = {56, 100};
    const double droites[] = {330, 380, 440, 480, 540};
    c += Texte(gauches[0], 660, QStringLiteral("Code"));
    c += Texte(gauches[1], 660, QStringLiteral("Libellé"));
    const char* const titres[] = {"Qté", "PU HT", "Total HT", "TVA", "Total TTC"};
    for (int i = 0; i < 5; ++i) c += Texte(droites[i], 660, QString::fromUtf8(titres[i]), 10, 'r');
    const QStringList lignes[] = {
        {"A1043", QStringLiteral("Révision complète"), "2", "85,00", "170,00", "20 %", "204,00"},
        {"A2210", QStringLiteral("Dépannage urgent"), "1", "120,00", "120,00", "20 %", "144,00"},
    };
    double y = 640;
    for (const QStringList& l : lignes) {
        c += Texte(gauches[0], y, l[0]);
        c += Texte(gauches[1], y, l[1]);
        for (int i = 0; i < 5; ++i) c += Texte(droites[i], y, l[i + 2], 10, 'r');
        y -= 18;
    }
    // Each amount ends with the euro sign, byte 0x80 of the font's encoding.
    const std::pair<const char*, const char*> totaux[] = {{"Total HT", "290,00"}, {"Total TVA", "58,00"}, {"Total TTC", "348,00"}};
    y -= 20;
    c += "0.5 w 330 " + QByteArray::number(y + 14) + " 210 -56 re S\n";
    for (const auto& [titre, montant] : totaux) {
        c += Texte(340, y, QString::fromLatin1(titre));
        const double x = 536 - LargeurHelvetica(QString::fromLatin1(montant) + QStringLiteral(" E")) * 10;
        c += "BT /F1 10 Tf 1 0 0 1 " + QByteArray::number(x, 'f', 2) + ' ' + QByteArray::number(y, 'f', 2) + " Tm (" + montant +
             " \\200) Tj ET\n";
        y -= 16;
    }
    c += Texte(56, 120, QStringLiteral("Conditions : paiement à 30 jours, par virement."), 9);
    return PdfDePages({TkPageDeTest(595.28, 841.89, 0, c)});
}

// An invoice with the order and delivery dates beside its issue date, its
// delivery and billing blocks side by side, abbreviated column headings, a
// designation wrapped onto a second row and a frame beside the table.
QByteArray FactureAbregee() {
    QByteArray c;
    c += EnTeteDuVendeur(QStringLiteral("Paysages Rivière"), QStringLiteral("5 allée des Cèdres"), QStringLiteral("37000 Tours"));
    c += Texte(360, 790, QStringLiteral("FACTURE"), 13);
    c += Texte(360, 774, QStringLiteral("Facture n° F2025-0079"));
    c += Texte(56, 730, QStringLiteral("Date de commande : 02/05/2025    Date de facture : 20/05/2025    Livré le 19/05/2025"));
    c += Texte(56, 700, QStringLiteral("Adresse de livraison"));
    c += Texte(56, 687, QStringLiteral("Fromagerie Durand - Dépôt"));
    c += Texte(56, 674, QStringLiteral("ZA des Landes"));
    c += Texte(360, 700, QStringLiteral("Adresse de facturation"));
    c += Texte(360, 687, QStringLiteral("Fromagerie Durand"));
    c += Texte(360, 674, QStringLiteral("3 rue Carnot"));
    c += Texte(360, 661, QStringLiteral("69003 Lyon"));
    const double droites[] = {260, 300, 350, 395};
    c += Texte(58, 620, QStringLiteral("Désignation"));
    const char* const titres[] = {"Qté", "P.U.", "TVA", "Mt HT"};
    for (int i = 0; i < 4; ++i) c += Texte(droites[i], 620, QString::fromUtf8(titres[i]), 10, 'r');
    c += Texte(58, 602, QStringLiteral("Plantation d'arbustes, fourniture"));
    c += Texte(58, 589, QStringLiteral("comprise et arrosage"));
    const QStringList premiere = {"25", "34,07", "10 %", "851,75"};
    for (int i = 0; i < 4; ++i) c += Texte(droites[i], 602, premiere[i], 10, 'r');
    c += Texte(58, 571, QStringLiteral("Élagage"));
    const QStringList seconde = {"3", "80,00", "10 %", "240,00"};
    for (int i = 0; i < 4; ++i) c += Texte(droites[i], 571, seconde[i], 10, 'r');
    c += "0.5 w 420 630 125 -60 re S\n";
    c += Texte(426, 615, QStringLiteral("Livraison du 19/05/2025"), 9);
    c += Texte(426, 600, QStringLiteral("Bon n° BI-4821"), 9);
    const std::pair<const char*, const char*> totaux[] = {{"Total HT", "1091,75"}, {"TVA 10 %", "109,18"}, {"Total TTC", "1200,93"}};
    double y = 530;
    for (const auto& [titre, montant] : totaux) {
        c += Texte(280, y, QString::fromLatin1(titre));
        c += Texte(395, y, QString::fromLatin1(montant), 10, 'r');
        y -= 16;
    }
    c += Texte(56, 120, QStringLiteral("Paiement à 30 jours fin de facture."), 9);
    return PdfDePages({TkPageDeTest(595.28, 841.89, 0, c)});
}

// An invoice whose price and amount headings stand a little more than a
// word's space apart, and whose first designation wraps inside its
// parenthesis ("(boîte de" over "100)").
QByteArray FactureSerree() {
    QByteArray c;
    c += EnTeteDuVendeur(QStringLiteral("Quincaillerie Morvan"), QStringLiteral("3 place du Marché"), QStringLiteral("29000 Quimper"));
    c += Texte(360, 790, QStringLiteral("FACTURE N° QM-2025-0107"), 13);
    c += Texte(360, 772, QStringLiteral("Date : 07/04/2025"));
    c += Texte(360, 730, QStringLiteral("Client :"));
    c += Texte(360, 716, QStringLiteral("Crêperie Le Goff"));
    c += Texte(360, 703, QStringLiteral("9 rue Kéréon"));
    c += Texte(58, 640, QStringLiteral("Désignation"));
    c += Texte(300, 640, QStringLiteral("Qté"), 10, 'r');
    const double finTarif = 330 + LargeurHelvetica(QStringLiteral("Tarif HT")) * 10, debutMontant = finTarif + 4.2;
    const double finMontant = debutMontant + LargeurHelvetica(QStringLiteral("Montant HT")) * 10;
    c += Texte(330, 640, QStringLiteral("Tarif HT"));
    c += Texte(debutMontant, 640, QStringLiteral("Montant HT"));
    const QStringList lignes[] = {{QStringLiteral("Vis à bois inox (boîte de"), "2", "12,50", "25,00"},
                                  {QStringLiteral("Forfait de pose"), "1", "80,00", "80,00"}};
    double y = 622;
    for (const QStringList& l : lignes) {
        c += Texte(58, y, l[0]);
        c += Texte(300, y, l[1], 10, 'r');
        c += Texte(finTarif, y, l[2], 10, 'r');
        c += Texte(finMontant, y, l[3], 10, 'r');
        if (y == 622) c += Texte(58, y - 13, QStringLiteral("100)"));
        y -= 31;
    }
    const std::pair<const char*, const char*> totaux[] = {{"Total HT", "105,00"}, {"TVA 20 %", "21,00"}, {"Total TTC", "126,00"}};
    y -= 20;
    for (const auto& [titre, montant] : totaux) {
        c += Texte(330, y, QString::fromLatin1(titre));
        c += Texte(finMontant, y, QString::fromLatin1(montant), 10, 'r');
        y -= 16;
    }
    return PdfDePages({TkPageDeTest(595.28, 841.89, 0, c)});
}

// The fields a scan must give as its text PDF does.
std::string Resume(const TkLecture& AL) {
    QString r = AL.Numero + u'|' + AL.DateFacture.EnTexteIso() + u'|' + AL.DateEcheance.EnTexteIso() + u'|' +
                QString(AL.Client).replace(u'\n', u'/') + u'|';
    for (const TkLigneLue& l : AL.Lignes)
        r += QStringLiteral("%1 %2x%3 %4% =%5; ").arg(l.Designation).arg(l.Quantite).arg(l.PrixUnitaire).arg(l.TauxTva).arg(l.Montant);
    r += QStringLiteral("|HT %1").arg(AL.TotalHtTrouve() ? AL.TotalHt : -1);
    for (const TkTvaLue& t : AL.Tva) r += QStringLiteral("|TVA %1% %2").arg(t.Taux).arg(t.Montant);
    r += QStringLiteral("|TTC %1").arg(AL.TotalTtcTrouve() ? AL.TotalTtc : -1);
    return r.toStdString();
}

// A scanner's picture of the page: rendered at ADpi, turned by ADegres, its
// white paper grey and its black ink dark grey, its resolution noted. An
// office copy (AAbime, drawn from that seed) is also slightly blurred, grainy,
// dotted with dust specks and saved as a JPEG of low quality.
QByteArray Scan(const QByteArray& APdf, int ADpi, double ADegres, bool AGris, int AAbime = 0) {
    const auto pdf = TkPdf::OuvrirOctets(APdf);
    QImage image = QImage::fromData(pdf->RendrePng(0, pdf->LargeurPourDpi(0, ADpi))).convertToFormat(QImage::Format_Grayscale8);
    if (ADegres != 0) {
        QImage tournee(image.size(), QImage::Format_Grayscale8);
        tournee.fill(255);
        QPainter peintre(&tournee);
        peintre.setRenderHint(QPainter::SmoothPixmapTransform);
        peintre.translate(image.width() / 2.0, image.height() / 2.0);
        peintre.rotate(ADegres);
        peintre.translate(-image.width() / 2.0, -image.height() / 2.0);
        peintre.drawImage(0, 0, image);
        peintre.end();
        image = tournee;
    }
    std::mt19937 hasard{uint32_t(AAbime)};
    std::normal_distribution<double> grain(0, 9);
    if (AAbime) {
        const QImage net = image;
        for (int y = 1; y + 1 < image.height(); ++y) {
            const uchar *dessus = net.constScanLine(y - 1), *ligne = net.constScanLine(y), *dessous = net.constScanLine(y + 1);
            uchar* sortie = image.scanLine(y);
            for (int x = 1; x + 1 < image.width(); ++x)
                sortie[x] = uchar(std::clamp(
                    (2 * ligne[x] + (dessus[x] + dessous[x] + ligne[x - 1] + ligne[x + 1]) / 2) / 4 + int(grain(hasard)), 0, 255));
        }
    }
    if (AGris)
        for (int y = 0; y < image.height(); ++y) {
            uchar* ligne = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x) ligne[x] = uchar(60 + ligne[x] * (205 - 60) / 255 + ((x * 7 + y * 13) % 9) - 4);
        }
    if (AAbime) {
        QPainter peintre(&image);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(QColor(40, 40, 40));
        std::uniform_real_distribution<double> x(0, image.width()), y(0, image.height()), rayon(0.6, 2.5);
        for (int i = 0; i < 150; ++i) peintre.drawEllipse(QPointF(x(hasard), y(hasard)), rayon(hasard) * ADpi / 300, rayon(hasard) * ADpi / 300);
    }
    image.setDotsPerMeterX(qRound(ADpi / 0.0254));
    image.setDotsPerMeterY(qRound(ADpi / 0.0254));
    if (!AAbime) return Encoder(image, "PNG");
    QByteArray jpeg;
    QBuffer tampon(&jpeg);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "JPEG", 45);
    return jpeg;
}

}  // namespace

// The lines of a reading, one per entry, their texts in the form they are
// compared in (a scan's "a" for "à", "m2" for "m²" say the same).
QStringList LignesDe(const TkLecture& AL) {
    QStringList lignes;
    for (const TkLigneLue& l : AL.Lignes)
        lignes << QStringLiteral("%1 %2 %3x%4 %5% =%6")
                      .arg(NormaliserPourComparer(l.Designation), NormaliserPourComparer(QString(l.Unite).replace(u'²', u'2')))
                      .arg(l.Quantite)
                      .arg(l.PrixUnitaire)
                      .arg(l.TauxTva)
                      .arg(l.Montant);
    return lignes;
}

// An invoice whose lines table has short cells (a quantity, a unit, a rate)
// standing alone in their columns: its clean 300-dpi picture and a 200-dpi
// one turned by a degree and greyed give the number, dates, client, lines and
// totals of its text PDF; an office copy (askew, blurred, grainy, specked, a
// poor JPEG) gives the lines of the text PDF, or flags those it cannot confirm.
TEST_F(LectureImage, TableauScanneLuCommeSonPdf) {
    const QByteArray octets = FactureTableau();
    const QString pdf = Ecrire(QStringLiteral("facture.pdf"), octets);
    const TkLecture duPdf = DevinerFeuille(*LirePdfOuImage(pdf), -1);
    const std::string attendu = Resume(duPdf);
    ASSERT_EQ(attendu, "FA-2025-0318|2025-05-12|2025-06-11|Atelier Brunel SARL/14 avenue Jean Jaurès/69007 Lyon|"
                       "Pose de parquet chêne massif 12x45 10% =540; Plinthes bois à peindre 18x6.5 10% =117; "
                       "Déplacement 1x35 20% =35; |HT 692|TVA 10% 65.7|TVA 20% 7|TTC 764.7");
    const struct {
        const char* Nom;
        int Dpi;
        double Degres;
        bool Gris;
        int Abime;  // the seed of an office copy's damage; 0 for a clean picture
    } scans[] = {{"propre-300.png", 300, 0, false, 0},
                 {"tourne-200.png", 200, 0.9, true, 0},
                 {"copie-240.jpg", 240, -1.7, true, 7},
                 {"copie-300.jpg", 300, 1.4, false, 11}};
    for (const auto& s : scans) {
        const auto document = LirePdfOuImage(Ecrire(QString::fromLatin1(s.Nom), Scan(octets, s.Dpi, s.Degres, s.Gris, s.Abime)));
        const TkLecture lecture = DevinerFeuille(*document, -1);
        const std::string trace = std::string(s.Nom) + "\n" + Textes(*document).join(u'|').toStdString();
        if (!s.Abime) {
            EXPECT_EQ(Resume(lecture), attendu) << trace;
            continue;
        }
        const QStringList lues = LignesDe(lecture), vraies = LignesDe(duPdf);
        if (lues == vraies) continue;
        const QString remarques = (lecture.Remarques + lecture.Doutes).join(u'\n');
        EXPECT_TRUE(remarques.contains(QStringLiteral("ligne"))) << lues.join(u'\n').toStdString() << "\n" << trace;
    }
}

// Office copies (askew, blurred, grainy, specked, a poor JPEG at 200 or 240
// dpi) of invoices laid out in other ways: each gives the lines of its text
// PDF, or flags the lines themselves (not merely a remark about the picture).
TEST_F(LectureImage, CopiesDeBureauLuesCommeLeurPdf) {
    const struct {
        const char* Nom;
        QByteArray (*Facture)();
        int Lignes;  // what the text PDF gives
        int Dpi;
        double Degres;
        int Abime;
    } cas[] = {{"chainee-200.jpg", &FactureChainee, 2, 200, 1.2, 5},
               {"abregee-240.jpg", &FactureAbregee, 2, 240, -0.8, 9},
               {"tableau-200.jpg", &FactureTableau, 3, 200, 1.9, 13}};
    for (const auto& k : cas) {
        const QByteArray octets = k.Facture();
        const TkLecture duPdf = DevinerFeuille(*LirePdfOuImage(Ecrire(QStringLiteral("texte.pdf"), octets)), -1);
        ASSERT_EQ(duPdf.Lignes.size(), k.Lignes) << k.Nom << "\n" << Resume(duPdf);
        const auto document = LirePdfOuImage(Ecrire(QString::fromLatin1(k.Nom), Scan(octets, k.Dpi, k.Degres, true, k.Abime)));
        const TkLecture lecture = DevinerFeuille(*document, -1);
        const QStringList lues = LignesDe(lecture), vraies = LignesDe(duPdf);
        if (lues == vraies) continue;
        EXPECT_TRUE(lecture.LignesDouteuses() || lecture.TotalHtContredit)
            << k.Nom << "\n" << lues.join(u'\n').toStdString() << "\n" << Textes(*document).join(u'|').toStdString();
    }
}

// The scans of an invoice whose designation wraps inside its parenthesis,
// the figure that closes it alone on its row ("100)"), and whose price and
// amount headings stand close, give the lines of its text PDF: the
// parenthesis kept, each heading over its column of figures.
TEST_F(LectureImage, TitresSerresEtParenthesesLusCommeLeurPdf) {
    // The lines as read, their designations as they are (the comparing form drops parentheses).
    const auto lignes = [](const TkLecture& AL) {
        QStringList l;
        for (const TkLigneLue& x : AL.Lignes) l << QStringLiteral("%1 %2x%3=%4").arg(x.Designation).arg(x.Quantite).arg(x.PrixUnitaire).arg(x.Montant);
        return l.join(u'|').toStdString();
    };
    const QByteArray octets = FactureSerree();
    const TkLecture duPdf = DevinerFeuille(*LirePdfOuImage(Ecrire(QStringLiteral("texte.pdf"), octets)), -1);
    ASSERT_EQ(lignes(duPdf), "Vis à bois inox (boîte de 100) 2x12.5=25|Forfait de pose 1x80=80") << Resume(duPdf);
    for (const int dpi : {300, 200}) {
        const auto document = LirePdfOuImage(Ecrire(QStringLiteral("serree.png"), Scan(octets, dpi, 0, dpi == 200)));
        EXPECT_EQ(lignes(DevinerFeuille(*document, -1)), lignes(duPdf)) << dpi << "\n" << Textes(*document).join(u'|').toStdString();
    }
}

namespace {
// A document titled ATitre whose client block, at the right of its letterhead, is headed by ALibelle (no label when
// empty) over its lines ABloc; APhrase under its title.
QByteArray FactureAuClient(const QString& ALibelle, const QStringList& ABloc, const QString& ATitre = QStringLiteral("FACTURE N° FA-2025-0415"),
                           const QString& APhrase = {}) {
    QByteArray c = EnTeteDuVendeur(QStringLiteral("Menuiserie Vasseur SARL"), QStringLiteral("8 rue des Lilas"), QStringLiteral("44000 Nantes"));
    c += Texte(56, 720, ATitre, 13);
    c += Texte(56, 704, QStringLiteral("Date : 14/05/2025"));
    if (!APhrase.isEmpty()) c += Texte(56, 630, APhrase);
    double y = 712;
    if (!ALibelle.isEmpty()) c += Texte(340, y, ALibelle), y -= 14;
    for (const QString& ligne : ABloc) c += Texte(340, y, ligne), y -= 14;
    c += Texte(58, 600, QStringLiteral("Désignation"));
    c += Texte(400, 600, QStringLiteral("Qté"), 10, 'r') + Texte(470, 600, QStringLiteral("P.U. HT"), 10, 'r') +
         Texte(540, 600, QStringLiteral("Montant HT"), 10, 'r');
    c += Texte(58, 582, QStringLiteral("Pose de parquet chêne")) + Texte(400, 582, QStringLiteral("12"), 10, 'r') +
         Texte(470, 582, QStringLiteral("45,00"), 10, 'r') + Texte(540, 582, QStringLiteral("540,00"), 10, 'r');
    const std::pair<const char*, const char*> totaux[] = {{"Total HT", "540,00"}, {"TVA 20 %", "108,00"}, {"Total TTC", "648,00"}};
    y = 550;
    for (const auto& [titre, montant] : totaux) {
        c += Texte(380, y, QString::fromLatin1(titre)) + Texte(540, y, QString::fromLatin1(montant), 10, 'r');
        y -= 16;
    }
    return PdfDePages({TkPageDeTest(595.28, 841.89, 0, c)});
}
}  // namespace

// Photos and scans of invoices whose client block a label heads, with or without its colon, in words no list holds: the
// label is never the client's name; a block without its postcode and town is in doubt, never a client to create as it is.
TEST_F(LectureImage, LeLibelleDuBlocNEstJamaisLeNomDuClient) {
    const struct {
        const char* Libelle;
        QStringList Bloc;
        const char* Nom;  // empty: the block lacks its town
    } cas[] = {
        {"Vendu à", {QStringLiteral("Garage Lemaire"), QStringLiteral("40 boulevard Pasteur"), QStringLiteral("33000 Bordeaux")}, "Garage Lemaire"},
        {"Donneur", {QStringLiteral("SARL Bâti Nord"), QStringLiteral("12 avenue de la Gare"), QStringLiteral("62000 Arras")}, "SARL Bâti Nord"},
        {"Locataire du matériel", {QStringLiteral("M. Jean Caron"), QStringLiteral("5 rue Haute"), QStringLiteral("80000 Amiens")}, "M. Jean Caron"},
        {"Client :", {QStringLiteral("Madame Chloé Dupont"), QStringLiteral("Résidence Les Cèdres - 4 rue Voltaire")}, ""},
    };
    // A photo (askew, at 200 dpi) and a scan in turn.
    for (size_t i = 0; i < std::size(cas); ++i) {
        const auto& k = cas[i];
        const QByteArray octets = FactureAuClient(QString::fromUtf8(k.Libelle), k.Bloc);
        {
            const auto [nom, dpi, degres] = i % 2 == 0 ? std::tuple{"photo.jpg", 200, 0.8} : std::tuple{"scan.png", 300, 0.0};
            const auto document = LirePdfOuImage(Ecrire(QString::fromLatin1(nom), Scan(octets, dpi, degres, true)));
            const TkLecture lecture = DevinerFeuille(*document, -1);
            const TkClient client = ProposerClient(lecture);
            SCOPED_TRACE(std::string(k.Libelle) + " — " + nom + "\n" + lecture.Client.toStdString() + "\n" +
                         Textes(*document).join(u'|').toStdString());
            const QString libelle = NormaliserPourComparer(QString::fromUtf8(k.Libelle));
            EXPECT_FALSE(NormaliserPourComparer(client.Nom).contains(libelle)) << client.Nom.toStdString();
            if (*k.Nom) EXPECT_EQ(client.Nom.toStdString(), k.Nom);
            else EXPECT_TRUE(lecture.Client.isEmpty() || lecture.EstDouteux(TkChampDoc::cdClient));
        }
    }
}

// A photo of an offer under another name than a quote's, and a scan of a credit note that cites its invoice in a
// sentence: the offer is a quote, the credit note cites that invoice and keeps its own number.
TEST_F(LectureImage, OffreEtAvoirLusCommeCeQuIlsSeNomment) {
    const QStringList client = {QStringLiteral("Garage Lemaire"), QStringLiteral("40 boulevard Pasteur"), QStringLiteral("33000 Bordeaux")};
    const auto offre = LirePdfOuImage(Ecrire(QStringLiteral("offre.jpg"), Scan(FactureAuClient(QString(), client, QStringLiteral("OFFRE INDUSTRIELLE"),
                                                                                                QStringLiteral("Proposition valable deux mois. Bon pour accord")),
                                                                                200, 0.8, true)));
    const TkLecture devis = DevinerFeuille(*offre, -1);
    EXPECT_TRUE(devis.EstDevis) << devis.Remarques.join(u'|').toStdString() << "\n" << Textes(*offre).join(u'|').toStdString();
    const auto scan = LirePdfOuImage(Ecrire(QStringLiteral("avoir.png"), Scan(FactureAuClient(QString(), client, QStringLiteral("AVOIR N° AV-2025-0052"),
                                                                                               QStringLiteral("Ce geste commercial porte sur la facture F2305439.")),
                                                                               300, 0, false)));
    const TkLecture avoir = DevinerFeuille(*scan, -1);
    SCOPED_TRACE(Textes(*scan).join(u'|').toStdString());
    EXPECT_EQ(avoir.TypeCode.toStdString(), "381");
    EXPECT_EQ(avoir.Numero.toStdString(), "AV-2025-0052");
    EXPECT_EQ(avoir.FactureCitee.toStdString(), "F2305439");
}

TEST(DansUnFil, ErreursRameneesEnLecture) {
    struct TkInconnue {};
    struct {
        std::function<void()> Travail;
        std::string Message;
    } const cas[] = {
        {[] {}, "(aucune erreur)"},
        {[] { throw EOcr(QStringLiteral("Reconnaître le texte : opération annulée.")); },
         "Reconnaître le texte : opération annulée."},
        {[] { throw EOcr(QString()); }, "EOcr"},
        {[] { throw std::runtime_error("plus de place"); }, "plus de place"},
        {[] { throw TkInconnue{}; }, "La lecture s'est arrêtée sur une erreur inattendue."},
    };
    for (const auto& c : cas) EXPECT_EQ(ErreurLecture([&] { DansUnFil(c.Travail); }), c.Message);
}
