// The header fields of an invoice: the number's texts, the words of the title
// and of the lines, the neighbours of a label, and the client's identifiers.
#include "DevinerTests.h"

// ---- Header fields ----

TEST(EnTeteFacture, TextesDeNumero) {
    // Each row goes through two steps. "Facture n° F-2024 - 015 du 3 mars 2024" first loses its
    // label and becomes "F-2024 - 015 du 3 mars 2024"; the second step then closes the spaces
    // around the dash and stops before "du", which leaves "F-2024-015". A text with no known
    // label, such as "Bon de commande 12", is empty after both steps.
    const struct {
        QString Texte;
        QString Titre;   // NumeroApresLibelle with the labels of a title cell
        QString Numero;  // ExtraireTexteNumero of that
    } cas[] = {
        {QStringLiteral("FACTURE N° F-2024-017"), QStringLiteral("F-2024-017"), QStringLiteral("F-2024-017")},
        {QStringLiteral("Facture n° F-2024 - 015 du 3 mars 2024"), QStringLiteral("F-2024 - 015 du 3 mars 2024"),
         QStringLiteral("F-2024-015")},
        {QStringLiteral("Facture d'acompte n° 5"), QStringLiteral("5"), QStringLiteral("5")},
        {QStringLiteral("Facture d’acompte : n°7"), QStringLiteral("7"), QStringLiteral("7")},
        {QStringLiteral("AVOIR No. 3 / 2024"), QStringLiteral("3 / 2024"), QStringLiteral("3/2024")},
        {QStringLiteral("Facture numéro : 12 le 4/3/2024"), QStringLiteral("12 le 4/3/2024"), QStringLiteral("12")},
        {QStringLiteral("Facture proforma 88"), QStringLiteral("proforma 88"), QStringLiteral("proforma")},
        {QStringLiteral("Devis # – 44 date 2024"), QStringLiteral("44 date 2024"), QStringLiteral("44")},
        {QStringLiteral("FACTURE"), QString(), QString()},
        {QStringLiteral("Facture n° F-00412."), QStringLiteral("F-00412."), QStringLiteral("F-00412")},  // the sentence's full stop
        {QStringLiteral("Bon de commande 12"), QString(), QString()},
        // U+0130 lowers to two characters in full case mapping: positions must not shift.
        {QStringLiteral("İİ Facture 31"), QStringLiteral("31"), QStringLiteral("31")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(S(c.Texte));
        const QString v = NumeroApresLibelle(c.Texte, LibellesAvantNumeroDeTitre);
        EXPECT_EQ(S(v), S(c.Titre));
        // The extraction takes the first word even when it holds no digit: "proforma 88" gives
        // "proforma". The Lecture test expects no number at all for that same title, so the
        // refusal belongs to the whole reading and not to this step.
        EXPECT_EQ(S(ExtraireTexteNumero(v)), S(c.Numero));
    }
    // The first label found wins, even when nothing follows it.
    EXPECT_EQ(S(NumeroApresLibelle(QStringLiteral("Numéro : —"), LibellesAvantNumero)), "");
    // The same function serves other fields when given another list of labels. The colon and the
    // spaces after the label go with it.
    EXPECT_EQ(S(NumeroApresLibelle(QStringLiteral("Client : SARL Dupont"), LibellesAvantClient)), "SARL Dupont");

    // Number words are removed from the start as long as they follow one another: "no: n. 5" loses
    // two of them and gives "5". "Nom" must stay whole although it begins with "No", and a lone
    // "n" stays too.
    const struct {
        QString Texte;
        QString Sans;
    } mots[] = {
        {QStringLiteral(" n° 12"), QStringLiteral("12")},      {QStringLiteral("N ° : 12"), QStringLiteral("12")},
        {QStringLiteral("Numéro. #12"), QStringLiteral("12")}, {QStringLiteral("no: n. 5"), QStringLiteral("5")},
        {QStringLiteral("Nom"), QStringLiteral("Nom")},        {QStringLiteral("n"), QStringLiteral("n")},
        {QStringLiteral("NUM 4"), QStringLiteral("4")},
    };
    for (const auto& c : mots) EXPECT_EQ(S(RetirerMotsDeNumero(c.Texte)), S(c.Sans)) << S(c.Texte);

    // Unlike RetirerMotsDeNumero, which returns a text without a mark unchanged, this function
    // answers with an empty text: "2024-001" and "Nom" both give nothing. The result therefore
    // also tells whether a mark was there.
    const struct {
        QString Texte;
        QString Apres;
    } marques[] = {
        {QStringLiteral("N° 2024-001"), QStringLiteral("2024-001")}, {QStringLiteral("#: 7"), QStringLiteral("7")},
        {QStringLiteral("numero – 8"), QStringLiteral("8")},         {QStringLiteral("No 9"), QStringLiteral("9")},
        {QStringLiteral("2024-001"), QString()},                     {QStringLiteral("Nom"), QString()},
    };
    for (const auto& c : marques) EXPECT_EQ(S(TexteApresMarqueNumero(c.Texte)), S(c.Apres)) << S(c.Texte);

    // One cell is changed step by step, so each check depends on the fields left by the ones
    // before it. EstNombre stays true down to the last case.
    TkCellule c;
    c.EstNombre = true;
    c.Nombre = 1024;
    c.Texte = QStringLiteral("1 024");
    EXPECT_EQ(S(TexteDeNumero(c)), "1024");
    // With no text to show, the digits can only come from the value. A whole number is written
    // from Nombre, which is also why "1 024" above loses its space.
    c.Nombre = -7;
    c.Texte.clear();
    EXPECT_EQ(S(TexteDeNumero(c)), "-7");
    // A value that is not whole keeps the text of the cell, with its decimal comma.
    c.Nombre = 12.5;
    c.Texte = QStringLiteral("12,5");
    EXPECT_EQ(S(TexteDeNumero(c)), "12,5");
    // 1e16 is whole but lies beyond 2^53, about 9.007e15, where a double no longer holds every
    // integer. The cell's text is expected here instead of digits written from the value.
    c.Nombre = 1e16;
    c.Texte = QStringLiteral("1E+16");
    EXPECT_EQ(S(TexteDeNumero(c)), "1E+16");
    // Nombre still holds 1e16 here: once EstNombre is false it must be ignored, and the text is
    // returned without its outer spaces.
    c.EstNombre = false;
    c.Texte = QStringLiteral(" F2024-01 ");
    EXPECT_EQ(S(TexteDeNumero(c)), "F2024-01");
}

TEST(EnTeteFacture, MotsDuTitreEtDesLignes) {
    // The title tests take a text already passed through NormaliserPourComparer, so both helpers
    // normalise first. Passing a raw title would test something else.
    const auto facture = [](const char* ATexte) { return EstFactureEnTitre(NormaliserPourComparer(QString::fromUtf8(ATexte))); };
    const auto devis = [](const char* ATexte) { return EstDevisEnTitre(NormaliserPourComparer(QString::fromUtf8(ATexte))); };
    EXPECT_TRUE(facture("FACTURE"));
    EXPECT_TRUE(facture("Facture n° 12"));
    EXPECT_TRUE(facture("Facture 2024-01"));
    EXPECT_TRUE(facture("Facture d'acompte N° 5"));
    EXPECT_TRUE(facture("N° de facture 2024-15"));
    EXPECT_TRUE(facture("Note d'honoraires"));
    // The refusal concerns the words of the title only. In the Lecture test the same text still
    // ends with type code 380, so this answer alone does not settle the kind of a document.
    EXPECT_FALSE(facture("Facture proforma 88"));
    EXPECT_FALSE(facture("Facture à régler sous 30 jours"));
    // These words label the client's block and are not a title, though they differ from "Facture"
    // by little more than an accent. The Lecture test reads the client under this very label.
    EXPECT_FALSE(facture("Facturé à"));
    EXPECT_TRUE(devis("DEVIS N° D-12"));
    EXPECT_TRUE(devis("Numéro de devis : 4"));
    // The word "devis" at the start is not enough: a sentence about a quote's acceptance does not
    // title the document.
    EXPECT_FALSE(devis("Devis accepté le 3 mars"));

    // The three answers are independent. "Date d'échéance" is both a due date label and a line
    // foreign to an address, while "À régler avant le 30/04/2024" is only the first. The validity
    // of an offer is no due date even when the word "échéance" follows. "Cabinet Mercier
    // Assurances" must remain possible in an address, although "Assurance décennale" with a
    // contract number is not.
    const struct {
        const char* Texte;
        bool Echeance, CodePostal, HorsAdresse;
    } cas[] = {
        {"Date d'échéance", true, false, true},
        {"Validité de l'offre : échéance", false, false, false},
        {"À régler avant le 30/04/2024", true, false, false},
        {"69003 Lyon", false, true, false},
        {"75008 PARIS CEDEX 08", false, true, false},
        {"75008", false, false, false},
        {"75008 Paris : bureau", false, false, false},
        {"12 rue des Lilas", false, false, false},
        {"SIRET 123 456 789 00012", false, false, true},
        {"Tél. 04 78 00 00 00", false, false, true},
        {"E-mail : contact@exemple.fr", false, false, true},
        {"Capital de 10 000 €", false, false, true},
        {"Assurance décennale Orsane Pro contrat n° 55512345", false, false, true},
        {"Garantie décennale : Orsane", false, false, true},
        {"NAF 4322B", false, false, true},
        {"Code APE : 43.22A", false, false, true},
        {"Cabinet Mercier Assurances", false, false, false},
        {"Résidence du Contrat Social", false, false, false},
    };
    for (const auto& c : cas) {
        const QString t = QString::fromUtf8(c.Texte);
        // Two of the tests below take the normalised form, but EstLigneCodePostal takes the text
        // as written. Swapping the arguments would still compile, since both are QString.
        const QString forme = NormaliserPourComparer(t);
        EXPECT_EQ(EstLibelleEcheance(forme), c.Echeance) << c.Texte;
        EXPECT_EQ(EstLigneCodePostal(t), c.CodePostal) << c.Texte;
        EXPECT_EQ(EstLigneHorsAdresse(forme), c.HorsAdresse) << c.Texte;
    }
    // The town may be written in any of several alphabets: a Cyrillic name counts as letters just
    // as a Latin one does.
    EXPECT_TRUE(EstLigneCodePostal(QStringLiteral("13001 Марсель")));
    // Five digits, a space and 43 letters make 49 characters, too long to pass as a postal code
    // with its town.
    EXPECT_FALSE(EstLigneCodePostal(QStringLiteral("13001 ") + QString(43, u'a')));
    // Spaces, dashes and line ends do not count as letters, so a number broken by them still
    // passes.
    EXPECT_TRUE(SansLettre(QStringLiteral("12 345-6\n")));
    EXPECT_FALSE(SansLettre(QStringLiteral("12A")));
    EXPECT_TRUE(ContientUnChiffre(QStringLiteral("F-7")));
    EXPECT_FALSE(ContientUnChiffre(QStringLiteral("F-")));
}

TEST(EnTeteFacture, Voisins) {
    TkFeuille f;
    // Cells are given as row, then column. Row 5 puts its number in column 8, seven columns from
    // the label; rows 3 and 7 stay empty; B8 and B9 are filled only to be hidden by the next step.
    Remplir(f, {T(1, 1, QStringLiteral("N° :")), T(1, 3, QStringLiteral("Nom")), N(1, 4, 12),
                T(2, 1, QStringLiteral("Date :")), D(4, 1, QStringLiteral("2024-03-01")),
                T(5, 1, QStringLiteral("Réf")), N(5, 8, 9), N(6, 1, 33),
                T(8, 1, QStringLiteral("Échéance")), T(8, 2, QStringLiteral("30/04/2024")),
                T(9, 2, QStringLiteral("caché")), T(9, 3, QStringLiteral("visible"))});
    f.CacherColonne(2);
    // The source starts on a place outside the filled cells, so that a search which forgets to
    // write it would show.
    TkSource s = SourceEn(99, 99);
    // The third argument of ValeurVoisine chooses what is sought from this label: false for a
    // number, true for a date.
    const TkCellule n = f.Cellule(1, 1);
    // The first text to the right stops the search for a number.
    EXPECT_EQ(S(ValeurVoisine(f, n, false, s)), "");
    // A failed ValeurVoisine clears the source, whereas a failed TexteVoisin, at the end of this
    // test, leaves it as it was.
    EXPECT_FALSE(s.Trouvee());
    EXPECT_EQ(S(TexteVoisin(f, n, s)), "Nom");
    EXPECT_EQ(s.Ref(), QStringLiteral("C1"));
    // Below, an empty row is skipped within two rows.
    EXPECT_EQ(S(ValeurVoisine(f, f.Cellule(2, 1), true, s)), "01/03/2024");
    // The label is in A2, A3 is empty and A4 is the second row below, the last one within reach.
    EXPECT_EQ(s.Ref(), QStringLiteral("A4"));
    // Beyond six columns nothing is seen; the cell below is.
    EXPECT_EQ(S(ValeurVoisine(f, f.Cellule(5, 1), false, s)), "33");
    EXPECT_EQ(s.Ref(), QStringLiteral("A6"));
    // A hidden column is passed over.
    EXPECT_EQ(S(ValeurVoisine(f, f.Cellule(8, 1), true, s)), "");
    // The search may start from an empty cell: nothing was put in A9, yet its place is enough to
    // look to the right.
    EXPECT_EQ(S(TexteVoisin(f, f.Cellule(9, 1), s)), "visible");
    // Nothing lies to the right of C9. The source is set to G7 beforehand to prove that a vain
    // search does not touch it.
    s = SourceEn(7, 7);
    EXPECT_EQ(S(TexteVoisin(f, f.Cellule(9, 3), s)), "");
    EXPECT_EQ(s.Ref(), QStringLiteral("G7"));
}


// The cases leave out the fields a sheet does not give.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
TEST(EnTeteFacture, Lecture) {
    const auto q = [](const char* ATexte) { return QString::fromUtf8(ATexte); };
    // The fields run in this order: name, cells, header row of the lines table, type code, quote
    // or not, then number, date, due date, client and subject, each written as value@cell. A
    // header row of 0 means none was found, and the whole sheet is searched, down to A40 in one
    // case. With a header on row 3, "N° 77" counts on row 2 but not on row 3, while a due date may
    // still be found below the lines.
    const TkEnTeteAttendu cas[] = {
        {q("devis seul"), {T(1, 1, q("DEVIS N° D-12"))}, 0, {}, true, q("D-12@A1")},
        {q("facture après le devis"), {T(1, 1, q("DEVIS N° D-12")), T(3, 1, q("FACTURE N° F-7"))}, 0, q("380"), false,
         q("F-7@A3")},
        {q("facture sans numéro après le devis"),
         {T(1, 1, q("DEVIS N° D-12 du 02/02/2024")), T(3, 1, q("FACTURE"))}, 0, q("380"), false, {}},
        {q("facture avant le devis"), {T(1, 1, q("FACTURE")), T(3, 1, q("DEVIS N° D-12"))}, 0, q("380"), false, {}},
        // The quote an invoice follows, named under the invoice's number: never the invoice's number.
        {q("facture numérotée puis le devis qu'elle suit"),
         {T(1, 1, q("FACTURE")), T(3, 1, q("Piscines du Midi")), T(3, 4, q("Numéro : PI250088")), T(9, 1, q("Devis n° DV2025-275"))}, 0,
         q("380"), false, q("PI250088@D3")},
        {q("acompte"), {T(1, 1, q("Facture d'acompte n° 5"))}, 0, q("386"), false, q("5@A1")},
        {q("avoir"), {T(1, 1, q("AVOIR N° 3"))}, 0, q("381"), false, q("3@A1")},
        {q("proforma"), {T(1, 1, q("Proforma n° 88"))}, 0, q("380"), false, q("88@A1")},
        {q("facture proforma"), {T(1, 1, q("Facture proforma 88"))}, 0, q("380"), false, {}},
        {q("numéro dans la case voisine"), {T(1, 1, q("FACTURE")), T(1, 2, q("N° 2024-001"))}, 0, q("380"), false,
         q("2024-001@B1")},
        {q("numéro sous le titre"), {T(1, 1, q("Facture")), N(2, 1, 2024015)}, 0, q("380"), false,
         q("2024015@A2")},
        {q("libellé de numéro près d'un nombre"), {T(1, 1, q("N° :")), N(1, 2, 1024, q("1 024"))}, 0, {}, false,
         q("1024@B1")},
        {q("numéro et date dans le titre"), {T(1, 1, q("Facture n° F-2024 - 015 du 3 mars 2024"))}, 0, q("380"),
         false, q("F-2024-015@A1"), q("2024-03-03@A1")},
        {q("libellé de numéro sur l'en-tête"), {T(3, 1, q("N° 77")), T(3, 2, q("Désignation"))}, 3, {}, false, {}},
        {q("libellé de numéro au-dessus de l'en-tête"), {T(2, 1, q("N° 77")), T(3, 2, q("Désignation"))}, 3, {},
         false, q("77@A2")},
        {q("sans en-tête, toute la feuille"), {T(40, 1, q("N° 77"))}, 0, {}, false, q("77@A40")},
        {q("échéance"), {T(1, 1, q("Date d'échéance : 15/04/2024"))}, 0, {}, false, {}, {}, q("2024-04-15@A1")},
        // Labels and values on rows of one cell: each value ends with its row.
        {q("numéro et date dans une case de plusieurs rangées"), {T(1, 1, q("FACTURE")), T(2, 1, q("Numéro : CP2508/31\nDate : jeudi 7 août 2025\nÉchéance : jeudi 21 août 2025"))},
         0, q("380"), false, q("CP2508/31@A2"), q("2025-08-07@A2"), q("2025-08-21@A2")},
        // A letter's date wrapped onto the next row.
        {q("date de lettre sur deux rangées"), {T(1, 1, q("Auxerre, le mardi 5")), T(2, 1, q("novembre 2024"))}, 0, {}, false, {},
         q("2024-11-05@A1")},
        {q("numéro, tiret puis la date"), {T(1, 1, q("Réf. : F-86057 - Date : 8 avril 2025"))}, 0, {}, false, q("F-86057@A1"),
         q("2025-04-08@A1")},
        // A dash between spaces ends the number before words or a date, and joins its parts otherwise.
        {q("numéro, tiret puis des mots"), {T(1, 1, q("Facture n° BX25/0412 - travaux du 3 mars 2025"))}, 0, q("380"), false, q("BX25/0412@A1")},
        {q("numéro, tiret puis une date seule"), {T(1, 1, q("FACTURE N° Q202503-118 - 14/03/25"))}, 0, q("380"), false, q("Q202503-118@A1"),
         q("2025-03-14@A1")},
        {q("numéro aux parties séparées de tirets"), {T(1, 1, q("Facture n° F - 2025 - 118"))}, 0, q("380"), false, q("F-2025-118@A1")},
        // The validity of an offer makes a quote; its date is neither the nor a due date.
        {q("validité"), {T(1, 1, q("Validité de l'offre : 30/04/2024"))}, 0, {}, true, {}, {}, {}},
        {q("livraison"),
         {T(1, 1, q("Date de livraison")), D(1, 2, q("2024-03-05")), T(2, 1, q("Date :")),
          D(2, 2, q("2024-03-01"))},
         0, {}, false, {}, q("2024-03-01@B2")},
        {q("date à côté du numéro"),
         {T(1, 1, q("Facture")), T(1, 2, q("F-9")), T(1, 4, q("échéance 01/05/2024")), D(1, 5, q("2024-03-09"))},
         0, q("380"), false, q("F-9@B1"), q("2024-03-09@E1"), q("2024-05-01@D1")},
        {q("date sous le numéro"),
         {T(1, 2, q("Facture N° 5")), T(2, 1, q("Payable le 01/05/2024")), T(3, 3, q("du 7 mars 2024"))}, 0,
         q("380"), false, q("5@B1"), q("2024-03-07@C3"), q("2024-05-01@A2")},
        {q("date de lettre"), {T(1, 3, q("Lyon, le 3 mars 2024"))}, 0, {}, false, {}, q("2024-03-03@C1")},
        {q("date de lettre trop longue"),
         {T(1, 1, q("Nous vous remercions de votre confiance, fait à Lyon le 3 mars 2024"))}, 0, {}, false, {}, {}},
        {q("échéance sous les lignes"),
         {T(1, 1, q("Date :")), D(1, 2, q("2024-03-01")), T(3, 1, q("Désignation")), T(10, 1, q("Échéance")),
          D(10, 2, q("2024-02-01")), T(11, 1, q("À payer avant le 30/03/2024"))},
         3, {}, false, {}, q("2024-03-01@B1"), q("2024-03-30@A11")},
        {q("échéance sans en-tête"),
         {T(1, 1, q("Date :")), D(1, 2, q("2024-03-01")), T(10, 1, q("Échéance")), D(10, 2, q("2024-02-01"))}, 0,
         {}, false, {}, q("2024-03-01@B1"), q("2024-02-01@B10")},
        {q("client élargi à son bloc"),
         {T(1, 4, q("Client : SARL Dupont")), T(3, 1, q("SARL DUPONT")), T(4, 1, q("12 rue des Lilas")),
          T(5, 1, q("69003 Lyon")), T(8, 1, q("Désignation"))},
         8, {}, false, {}, {}, {}, q("SARL DUPONT|12 rue des Lilas|69003 Lyon@A3")},
        {q("client sous son libellé"),
         {T(1, 2, q("Facturé à :")), T(2, 2, q("M. Martin")), T(3, 2, q("3 allée Verte")), T(4, 2, q("44000 Nantes")),
          T(6, 2, q("hors bloc"))},
         0, q("380"), false, {}, {}, {}, q("M. Martin|3 allée Verte|44000 Nantes@B2")},
        {q("deux blocs"),
         {T(2, 1, q("Émetteur SAS")), T(3, 1, q("1 rue Haute")), T(4, 1, q("38000 Grenoble")),
          T(6, 5, q("Mme Petit")), T(7, 5, q("8 place Bellecour")), T(8, 5, q("69002 Lyon")),
          T(10, 1, q("Désignation"))},
         10, {}, false, {}, {}, {}, q("Mme Petit|8 place Bellecour|69002 Lyon@E6")},
        {q("bloc de l'émetteur"),
         {T(2, 1, q("Émetteur SAS")), T(3, 1, q("1 rue Haute")), T(4, 1, q("38000 Grenoble")),
          T(6, 1, q("SIRET 123 456 789 00012")), T(10, 1, q("Désignation"))},
         10, {}, false, {}, {}, {}, {}},
        {q("objet"), {T(1, 1, q("Objet :")), T(1, 3, q("Rénovation")), T(2, 1, q("Chantier : Lyon"))}, 0, {}, false,
         {}, {}, {}, {}, q("Rénovation@C1")},
    };
    // Every field is compared in every case, so a field left out of a row demands that nothing be
    // read for it. The due date cases show the effect of the header row: with one, 2024-02-01,
    // earlier than the invoice's own date, gives way to 2024-03-30; without one, it is kept.
    for (const TkEnTeteAttendu& c : cas) {
        SCOPED_TRACE(S(c.Nom));
        TkFeuille f;
        Remplir(f, c.Cases);
        const TkLecture l = LireEnTete(f, c.PremiereLigneEnTete);
        EXPECT_EQ(S(l.TypeCode), S(c.TypeCode));
        // A quote is told by this flag and has an empty type code, so both must be checked to tell
        // it from a document of unknown kind.
        EXPECT_EQ(l.EstDevis, c.EstDevis);
        // Lu joins the value to the cell it came from, as in "F-7@A3", so a right value credited
        // to the wrong cell fails too.
        EXPECT_EQ(Lu(l.Numero, l.SourceNumero), S(c.Numero));
        EXPECT_EQ(Lu(l.DateFacture, l.SourceDate), S(c.Date));
        EXPECT_EQ(Lu(l.DateEcheance, l.SourceEcheance), S(c.Echeance));
        // The lines of the client are joined by "|" and the source is the first cell of its block.
        // When the label in D1 gives only a name, the block in A3 that starts with the same name,
        // whatever its case, replaces it and becomes the source.
        EXPECT_EQ(Lu(l.Client, l.SourceClient), S(c.Client));
        EXPECT_EQ(Lu(l.Objet, l.SourceObjet), S(c.Objet));
    }
}
#pragma GCC diagnostic pop

TEST(EnTeteFacture, IdentifiantsDuClient) {
    // A SIREN is the first nine digits of a SIRET, and the last nine of a French VAT number after
    // FR and its two-digit key: "FR 12 345 678 901" gives 345678901. A SIRET wins over a SIREN
    // line in either order, and a SIREN line wins over the VAT number's digits. The key decides
    // between rivals but is not required: 415630433 has a Luhn sum of 30, a multiple of ten, while
    // 123456789 gives 47 and is still accepted from a SIRET.
    const struct {
        const char* Client;
        const char* Siren;
        const char* Tva;
    } cas[] = {
        {"SARL X\nTVA : FR 12 345 678 901", "345678901", "FR12345678901"},
        {"SIREN 987 654 321\nSIRET 123 456 789 00012", "123456789", ""},
        {"SIRET 123.456.789.00012\nSIREN 987 654 321", "123456789", ""},
        {"FRANCE\nFR 12 345 678 901\nSIREN 987654321", "987654321", "FR12345678901"},
        {"Tél. 04 78 00 00 00", "", ""},
        // A SIREN whose key holds wins over a number of the same length that is none.
        {"SARL Y\nCode client 123456789\nRCS Nantes 415630433", "415630433", ""},
        {"SARL Y\nSiret n° 833 820 798 00019\nCommande 12345678900012", "833820798", ""},
        {"FR12 345", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cas) {
        // LireIdentifiantsClient reads Client and writes its results into the same object, so each
        // case needs a fresh one.
        TkLecture l;
        l.Client = QString::fromUtf8(c.Client);
        LireIdentifiantsClient(l);
        EXPECT_EQ(S(l.SirenClient), c.Siren) << c.Client;
        EXPECT_EQ(S(l.TvaClient), c.Tva) << c.Client;
    }
    // A SIREN already present survives when the client's text holds no identifier: finding nothing
    // must not erase it.
    TkLecture garde;
    garde.SirenClient = QStringLiteral("111111111");
    garde.Client = QStringLiteral("SARL Y");
    LireIdentifiantsClient(garde);
    EXPECT_EQ(S(garde.SirenClient), "111111111");
}
