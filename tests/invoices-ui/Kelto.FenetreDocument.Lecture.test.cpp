// What the document window shows of the reading: the layout recognised, the fields, lines and totals, the client's
// panel, the notices and the marks in the document.
#include "FenetreDocumentTests.h"

TEST_F(FenetreDocument, ModeleReconnu) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    const auto doc = LireDocument(facture);
    const TkLecture lue = DevinerFeuille(*doc, -1);
    // Stops here if the guess gives no signature, which the template checks below take for
    // granted.
    ASSERT_FALSE(lue.Signature.isEmpty());
    // The same layout filed under another kind is another template.
    EnregistrerModeleLecture(*B, QStringLiteral("PDF"), QStringLiteral("Autre"), *doc->Feuilles[0], lue);
    // Both saves are given the same sheet and reading, so only the kind tells them apart; the
    // window on an XLSX file must come back with this second id.
    const qint64 id = EnregistrerModeleLecture(*B, QStringLiteral("XLSX"), QStringLiteral("Bâtiments Morel"),
                                               *doc->Feuilles[0], lue);
    Ouverte f(*B, facture);
    EXPECT_EQ(f->IdModele(), id);
    EXPECT_EQ(S(f->NomModele()), "Bâtiments Morel");
    EXPECT_EQ(S(f->SousTitre()), "facture.xlsx · feuille « Feuil1 » · modèle « Bâtiments Morel »");
    EXPECT_EQ(S(f->Message()), "Le modèle « Bâtiments Morel » est reconnu : les cases retenues ont été reprises. "
                               "Vérifiez, puis créez le brouillon.");
}

TEST_F(FenetreDocument, DocumentDejaLuDeuxFois) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    // This window is a temporary, gone at the end of the statement, so the document is filed and
    // its invoices saved with no window open on it.
    EXPECT_TRUE(Ouverte(*B, facture)->DejaLu().isEmpty());
    const qint64 document = B->RangerDocument(facture);
    // Two invoices point to the same filed document through IdDocument, which is what links a
    // later opening of the file to them.
    for (const char* numero : {"F-2024-031", ""}) {
        TkFactureSaisie s = NouvelleFacture(QStringLiteral("380"));
        s.Numero = QString::fromUtf8(numero);
        s.IdDocument = document;
        EnregistrerFacture(*B, s);
    }
    Ouverte f(*B, facture);
    // One sentence for each invoice, in the order they were saved; the one without a number is
    // named by a phrase in place of its number.
    EXPECT_EQ(f->DejaLu(), (QStringList{QStringLiteral("Ce document a déjà été lu : il a donné la facture F-2024-031 (brouillon)."),
                                       QStringLiteral("Ce document a déjà été lu : il a donné la facture un brouillon sans numéro.")}));
}

TEST_F(FenetreDocument, ClientDeLaLecture) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    {
        Ouverte f(*B, facture);
        // Zero means that no known client matched. The reading then goes into a proposed client,
        // which still has errors since the sheet gives no SIREN.
        EXPECT_EQ(f->ClientConnu(), 0);
        EXPECT_EQ(S(f->ClientPropose().Nom), "SARL Dupont");
        EXPECT_EQ(S(f->ClientPropose().CodePostal), "75008");
        EXPECT_FALSE(f->ErreursClient().isEmpty());
    }
    TkClient dupont;
    dupont.Genre = QStringLiteral("ENTREPRISE");
    dupont.Nom = QStringLiteral("SARL Dupont");
    dupont.Siren = SirenClientExemple;
    dupont.Adresse1 = QStringLiteral("4 avenue Foch");
    dupont.CodePostal = QStringLiteral("75008");
    dupont.Ville = QStringLiteral("Paris");
    const qint64 id = EnregistrerClient(*B, dupont);
    // A new window is needed to see the client just saved. The sheet prints no SIREN, so the match
    // rests on what its client block does say; once a client is known, nothing is proposed any
    // more.
    Ouverte f(*B, facture);
    EXPECT_EQ(f->ClientConnu(), id);
    EXPECT_EQ(S(f->NomClientConnu()), "SARL Dupont");
    EXPECT_TRUE(f->ClientPropose().Nom.isEmpty());

    // An e-invoice file: its buyer's block without empty lines; a client to create when none is known.
    const QString fe = Cii();
    TkLectureFE lu = LireFichierFe(*B, fe);
    // Forces the unknown buyer whatever the file gave. The leading space and the two emptied
    // address lines test the block's clean-up: the text of the reading is trimmed and skips them,
    // while the proposed client keeps its name as it was given.
    lu.IdClient = 0;
    lu.Client.Nom = QStringLiteral(" Client Ouest");
    lu.Client.Adresse1.clear();
    lu.Client.Adresse2.clear();
    lu.Client.CodePostal = QStringLiteral("56100");
    lu.Client.Ville = QStringLiteral("Lorient");
    Ouverte e(*B, fe, lu);
    EXPECT_EQ(S(e->Lecture().Client), "Client Ouest\n56100 Lorient");
    // An e-invoice has no sheet, which the reading states as -1.
    EXPECT_EQ(e->Lecture().Feuille, -1);
    EXPECT_EQ(S(e->ClientPropose().Nom), " Client Ouest");
    // With an id set, the name comes from the client's record: the reading itself still says «
    // Client Ouest ».
    lu.IdClient = id;
    EXPECT_EQ(S(Ouverte(*B, fe, lu)->NomClientConnu()), "SARL Dupont");
}

// The field values with their cell, the values not found, the franchise, the
// lines summary and the totals sentences of a spreadsheet and of a PDF.
TEST_F(FenetreDocument, ChampsLignesEtTotaux) {
    Ouverte f(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    // A value found in a spreadsheet is followed by its cell. For the client, whose block covers
    // several rows, the lines are joined by dots and only one cell, E5, is named.
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdNumero)), "F-2024-031 (case A9)");
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdTotalHt)), "280,00 (case D16)");
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdClient)), "SARL Dupont · 4 avenue Foch · 75008 Paris (case E5)");
    // An invalid colour means that the value keeps the default one; only a value needing notice,
    // such as the missing due date below, is given its own.
    EXPECT_FALSE(f->Valeur(TkChampDoc::cdTotalHt)->Couleur().isValid());
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdEcheance)), "— pas trouvé");
    EXPECT_EQ(f->Valeur(TkChampDoc::cdEcheance)->Couleur(), CouleurTexte3);
    EXPECT_EQ(S(f->InfoLignes()->Texte()),
              "2 lignes lues sous l'en-tête de la rangée 12. Colonnes : Désignation A, Quantité B, Prix unitaire C, Montant D.");
    // The two sums are worked out apart: 280,00 is read in D16, and the lines give 120,00 +
    // 160,00. The VAT follows as 20 % of 280,00, or 56,00.
    EXPECT_EQ(S(f->InfoTotaux()->Texte()), "Le document dit 280,00 HT ; les lignes lues font 280,00.\nTVA : 20 % : 56,00.");
    ASSERT_EQ(f->ListeLignes()->Nombre(), 2);
    // The order of these cells matters further down, where index 3 is the unit price and index 4
    // the VAT rate. Here 10 at 12,00 makes the 120,00 of the last cell.
    EXPECT_EQ(f->ListeLignes()->Rangee(0).Cellules,
              (QStringList{"Dépose de l'ancien carrelage", "10", "", "12,00", "20 %", "120,00"}));
    // The cast relies on the fields being numbered from 0 to kNbChampsDoc - 1 without a gap.
    for (int i = 0; i < kNbChampsDoc; ++i) EXPECT_FALSE(f->BoutonDesigner(static_cast<TkChampDoc>(i))->isHidden()) << i;

    // A PDF names no cell.
    Ouverte pdf(*B, Fixture(QStringLiteral("lecture-pdf-texte/writer-facture.pdf")));
    // Counts the fields that were found, as a PDF in which nothing was read would also pass the
    // check that no cell is named.
    int trouves = 0;
    for (int i = 0; i < kNbChampsDoc; ++i) {
        const QString t = TexteDe(*pdf.F, static_cast<TkChampDoc>(i));
        EXPECT_FALSE(t.contains(QStringLiteral("(case"))) << S(t);
        if (t != QStringLiteral("— pas trouvé")) ++trouves;
    }
    EXPECT_GT(trouves, 0);
    // Its lines are read, and their sum is not the total it states: the total
    // stays the document's, and the report says the gap once.
    EXPECT_FALSE(pdf->Lecture().Lignes.isEmpty());
    EXPECT_EQ(S(TexteDe(*pdf.F, TkChampDoc::cdTotalHt)), "12 345,67");
    const QString remarques = pdf->Lecture().Remarques.join(QLatin1Char('\n'));
    EXPECT_EQ(remarques.count(QStringLiteral("12 345,67")), 1) << S(remarques);
    // The total was kept in spite of the gap, so the report must not also say that it was left
    // empty.
    EXPECT_FALSE(remarques.contains(QStringLiteral("laissé vide"))) << S(remarques);

    // The VAT exemption: the VAT row says so, in the warning colour for a company not under the franchise; a
    // price that did not fit its amount shows in orange; the deposit is read; the rate the draft takes is 0 %.
    Ouverte franchise(*B, Classeur(QStringLiteral("franchise.xlsx"), {FeuilleFranchise()}));
    EXPECT_EQ(S(TexteDe(*franchise.F, TkChampDoc::cdTotalTva)), "non applicable (article 293 B du CGI)");
    EXPECT_EQ(franchise->Valeur(TkChampDoc::cdTotalTva)->Couleur(), QColor(CouleurAttention));
    EXPECT_EQ(S(franchise->ListeLignes()->Rangee(1).Cellules.value(4)), "0 %");
    EXPECT_EQ(S(TexteDe(*franchise.F, TkChampDoc::cdDejaPaye)), "50,00 (case D17)");
    ASSERT_EQ(franchise->ListeLignes()->Nombre(), 2);
    // value(3) gives an invalid colour when the list is shorter, so it can be asked of a row that
    // carries no colour, as is done for the second row below.
    EXPECT_EQ(franchise->ListeLignes()->Rangee(0).Couleurs.value(3), CouleurAttention);
    EXPECT_EQ(S(franchise->ListeLignes()->Rangee(0).Cellules[3]), "50,00");
    EXPECT_FALSE(franchise->ListeLignes()->Rangee(1).Couleurs.value(3).isValid());
}

// The client panel, from the reading or from an e-invoice file.
TEST_F(FenetreDocument, PanneauDuClient) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    const QString fe = Fichier(QStringLiteral("fe.xml"), EcrireCii(FactureFe()));
    // Saved under a name other than the « Menuiserie Ouest » of the file, so that only the SIREN
    // can link the two. The client must be saved before the file is read, as the reading looks the
    // client up and sets IdClient.
    TkClient connu = ClientExemple();
    connu.Nom = QStringLiteral("Menuiseries de l'Ouest");
    const qint64 idConnu = EnregistrerClient(*B, connu);
    const TkLectureFE lu = LireFichierFe(*B, fe);
    ASSERT_EQ(lu.IdClient, idConnu);
    // The three variants start from the same reading and set IdClient to 0, so the client panel
    // takes the buyer for a new one. They differ in the buyer's details: no name, a private person
    // with a SIREN of 4 digits instead of 9, or nothing changed.
    TkLectureFE illisible = lu;
    illisible.IdClient = 0;
    illisible.Client.Nom.clear();
    TkLectureFE particulier = lu;
    particulier.IdClient = 0;
    particulier.Client.Genre = QStringLiteral("PARTICULIER");
    particulier.Client.Nom = QStringLiteral("M. Paul Martin");
    particulier.Client.Siren = QStringLiteral("1234");
    TkLectureFE complet = lu;
    complet.IdClient = 0;

    // Annuaire is the directory search and Creer the box that creates the client with the draft.
    // The search is offered for new companies only; the box needs a complete record, so a company
    // without a SIREN gets the search alone, and a known or unreadable client gets neither.
    const struct {
        const char* Nom;
        std::function<Ouverte()> Ouvrir;
        const char* Info;
        bool Annuaire, Creer;
    } cas[] = {
        {"sans client", [&] { return Ouverte(*B, Classeur(QStringLiteral("sans.xlsx"), {FeuilleSansEnTete()})); },
         "Aucun client lu : vous le choisirez dans la facture.", false, false},
        {"nouveau sans SIREN", [&] { return Ouverte(*B, facture); },
         "Nouveau client : SARL Dupont, 4 avenue Foch 75008 Paris (entreprise). Pour la facture électronique, il lui faut son "
         "SIREN : le bouton « Chercher dans l'annuaire » le trouve, avec son adresse. Sinon, le brouillon se crée sans client, "
         "et vous le créerez depuis la facture.",
         true, false},
        {"particulier", [&] { return Ouverte(*B, Classeur(QStringLiteral("franchise.xlsx"), {FeuilleFranchise()})); },
         "Nouveau client : M. Paul Martin, 8 rue Haute 69002 Lyon (particulier).", false, true},
        {"particulier incomplet", [&] { return Ouverte(*B, fe, particulier); },
         "Nouveau client : M. Paul Martin, 4 quai Est 56100 Lorient (particulier). Sa fiche est incomplète (Le SIREN du client "
         "a 9 chiffres.) : le brouillon se crée sans client, vous le choisirez dans la facture.",
         false, false},
        {"nouveau complet", [&] { return Ouverte(*B, fe, complet); },
         "Nouveau client : Menuiserie Ouest, 4 quai Est 56100 Lorient (entreprise).", true, true},
        {"illisible", [&] { return Ouverte(*B, fe, illisible); },
         "Le texte du client ne se lit pas : vous le choisirez dans la facture.", false, false},
        {"connu sous un autre nom", [&] { return Ouverte(*B, fe); },
         "Client connu par son SIREN : Menuiseries de l'Ouest (le fichier le nomme « Menuiserie Ouest »).", false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f = c.Ouvrir();
        EXPECT_EQ(S(f->InfoClient()->Texte()), c.Info);
        EXPECT_EQ(!f->BoutonAnnuaire()->isHidden(), c.Annuaire);
        EXPECT_EQ(!f->CaseCreerClient()->isHidden(), c.Creer);
        if (c.Annuaire) {
            // The search is the main button while the client's record has errors to mend; for a
            // complete new company it stays available as a plain one.
            EXPECT_EQ(f->BoutonAnnuaire()->Principal(), !f->ErreursClient().isEmpty());
        }
    }
    // The same name in another case is the known client itself.
    TkLectureFE meme = lu;
    // Names are compared without regard to case, so this one differs only in capitals and the
    // sentence about another name in the file is left out.
    meme.Client.Nom = QStringLiteral("MENUISERIES DE L'OUEST");
    EXPECT_EQ(S(Ouverte(*B, fe, meme)->InfoClient()->Texte()), "Client connu : Menuiseries de l'Ouest.");
}

// The notice, the template box and the state of "Créer le brouillon".
TEST_F(FenetreDocument, AvisEtBouton) {
    // Two more invoices follow the three of Csv, which makes the five that the button must count.
    const QString cinq = Fichier(QStringLiteral("cinq.csv"), QByteArray(Csv) +
                                                                 "F-4;04/03/2024;Morel;Pose;1;10,00;10,00\n"
                                                                 "F-5;05/03/2024;Roux;Pose;1;10,00;10,00\n");
    // Without lines the file leaves nothing to report, so the notice is a success, and still no
    // draft can be made of it: the state of the button does not follow from the kind of notice.
    TkFacture vide = FactureFe();
    vide.Lignes.clear();
    const QString feVide = Fichier(QStringLiteral("vide.xml"), EcrireCii(vide));
    // Retenir is the box that learns the layout. It does not go with the button either: the sheet
    // without a header keeps the box while creation is off, and the delimited file has creation
    // without the box.
    const struct {
        const char* Nom;
        QString Fichier;
        TkGenreAvis Genre;
        const char* Titre;
        bool Active, Retenir;
        const char* Bouton;
    } cas[] = {
        {"facture", Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}), TkGenreAvis::avAttention,
         "À regarder avant de créer le brouillon", true, true, "Créer le brouillon"},
        {"devis", Classeur(QStringLiteral("devis.xlsx"), {FeuilleFacture("DEVIS N° D-2024-007", "Libellé")}),
         TkGenreAvis::avErreur, "Un devis ne devient pas une facture", false, false, "Créer le brouillon"},
        {"sans en-tête", Classeur(QStringLiteral("sans.xlsx"), {FeuilleSansEnTete()}), TkGenreAvis::avErreur,
         "Ce qui manque pour faire la facture", false, true, "Créer le brouillon"},
        {"cinq factures", cinq, TkGenreAvis::avAttention, "À regarder avant de créer les brouillons", true, false,
         "Créer les 5 brouillons"},
        {"e-facture sans ligne", feVide, TkGenreAvis::avSucces, "Tout a été lu", false, false, "Créer le brouillon"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f(*B, c.Fichier);
        EXPECT_EQ(f->Avis()->Genre(), c.Genre);
        EXPECT_EQ(S(f->Avis()->Titre()), c.Titre);
        EXPECT_EQ(f->BoutonCreer()->isEnabled(), c.Active);
        EXPECT_EQ(!f->CaseRetenir()->isHidden(), c.Retenir);
        EXPECT_EQ(S(f->BoutonCreer()->Texte()), c.Bouton);
        // The quote has the same client block as the invoice, for which the directory search is
        // offered; as nothing will be created from a quote, both client controls are hidden.
        if (std::string(c.Nom) == "devis") {
            EXPECT_TRUE(f->CaseCreerClient()->isHidden());
            EXPECT_TRUE(f->BoutonAnnuaire()->isHidden());
        }
    }
    // A company invoice read whole.
    TkClient client = ClientExemple();
    // Saved only after the loop, so the cases above ran with no known client, while the buyer of
    // this e-invoice is found.
    EnregistrerClient(*B, client);
    Ouverte fe(*B, Fichier(QStringLiteral("fe.xml"), EcrireCii(FactureFe())));
    // Its remarks (how its lines were taken) are worth a look.
    EXPECT_EQ(fe->Avis()->Genre(), TkGenreAvis::avAttention);
    EXPECT_EQ(S(fe->Avis()->Titre()), "À regarder avant de créer le brouillon");
    EXPECT_TRUE(fe->BoutonCreer()->isEnabled());
    EXPECT_EQ(S(fe->InfoLignes()->Texte()), "1 ligne, lue telle quelle dans le fichier CII.");
    // 20 % of 900,00 is 180,00, and the sum is 1 080,00; the second sentence says that the lines
    // were added up and agree.
    EXPECT_EQ(S(fe->InfoTotaux()->Texte()), "Le fichier dit 900,00 HT, 180,00 de TVA, 1 080,00 TTC.\nLes lignes donnent les mêmes totaux.");
    // The fields of an e-invoice come from its own structure, so there is no cell to designate and
    // no column role to choose.
    EXPECT_TRUE(fe->BoutonDesigner(TkChampDoc::cdNumero)->isHidden());
    EXPECT_TRUE(fe->Role()->isHidden());
}

// The marks of the reading in the view, sampled on its picture, in every theme.
TEST_F(FenetreDocument, MarquesDeLaLecture) {
    const QString fichier = Classeur(QStringLiteral("franchise.xlsx"), {FeuilleFranchise()});
    for (quint8 theme = 0; theme < 3; ++theme) {
        SCOPED_TRACE(theme);
        // The theme is chosen before the window opens and before the table below is built, so that
        // the painting and the expected colours use the same one.
        ChoisirTheme(theme);
        Ouverte f(*B, fichier);
        f->show();
        // The cells' rectangles and the picture are only taken once the window is on screen and
        // laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        // Rows and columns count from 1: {17, 4} is cell D17, where the deposit of this sheet is
        // read.
        const struct {
            int Ligne, Colonne;
            QColor Couleur;
        } cas[] = {{9, 1, CouleurAccent},     {10, 2, CouleurAccent},           {5, 5, QColor(0x8B, 0x5C, 0xF6)},
                   {16, 4, CouleurSucces},    {17, 4, QColor(0xF9, 0x73, 0x16)}};
        const QImage image = f->Vue()->grab().toImage();
        for (const auto& c : cas) {
            EXPECT_EQ(f->Vue()->Marque(c.Ligne, c.Colonne), c.Couleur) << c.Ligne << " " << c.Colonne;
            const QRect r = RectDeCase(*f->Vue(), c.Ligne, c.Colonne);
            ASSERT_FALSE(r.isEmpty());
            // Sampled 3 pixels under the top edge, while the empty cells further down are sampled
            // at their centre. A mark is painted as a tint, its colour blended at 0.3 into the
            // background, and the tolerance of 16 is well under the strength of the marks.
            const QColor vu = image.pixelColor(r.center().x(), r.top() + 3);
            EXPECT_TRUE(CouleursProches(vu, MelangerCouleurs(CouleurFond, c.Couleur, 0.3), 16))
                << c.Ligne << " " << c.Colonne << " " << S(vu.name());
        }
        // The header row and a read row tinted, an empty cell of each sampled.
        const QRect entete = RectDeCase(*f->Vue(), 12, 5), lue = RectDeCase(*f->Vue(), 13, 5), hors = RectDeCase(*f->Vue(), 15, 5);
        EXPECT_TRUE(CouleursProches(image.pixelColor(entete.center()), MelangerCouleurs(CouleurFond, CouleurAccent, 0.16), 6));
        EXPECT_TRUE(CouleursProches(image.pixelColor(lue.center()), MelangerCouleurs(CouleurFond, CouleurSucces, 0.1), 6));
        // The tint of a read row is faint, only 0.1, so it is also compared with an untinted row:
        // a tint too weak to be seen could pass the check against the expected colour.
        EXPECT_FALSE(CouleursProches(image.pixelColor(lue.center()), image.pixelColor(hors.center()), 2));
    }
    // The theme outlives the window, so the first one is put back for the tests that follow.
    ChoisirTheme(0);
}

// The question and the reason a reading is not learned say each value in its own words: the totals' acronyms in
// capitals, and only the values that were not found.
TEST_F(FenetreDocument, LesValeursDitesEnToutesLettres) {
    // replace() changes nothing when it finds no match, so the row written here must stay
    // identical to the one FeuilleFacture() builds; the same holds for the other edits of this
    // table.
    const QByteArray sansDate = QByteArray(FeuilleFacture()).replace(Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "15/03/2024")), {});
    // In the first case the VAT row is gone and the total goes from 336 to 330: the lines make
    // 280, and nothing on the sheet explains the other 50. The total and both lines are then
    // unconfirmed. A value that was not found is another matter: it raises no question, but it is
    // named as the reason for not learning the layout.
    const struct {
        const char* Nom;
        QByteArray Feuille;
        const char* Question;  // empty when nothing is unconfirmed
        const char* Raison;
    } cas[] = {
        {"total TTC que rien ne confirme",
         QByteArray(FeuilleFacture()).replace(Rangee(17, Cellule("C17", "TVA 20 %") + Cellule("D17", 56)) +
                                                  Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 336)),
                                              Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 330))),
         "Rien ne confirme ces valeurs lues : total TTC, 2 lignes. Elles sont en couleur d'alerte ; vérifiez-les, ou désignez leur "
         "case, avant de créer le brouillon.",
         "Modèle non retenu : les lignes lues ne font pas le total du document"},
        {"date non trouvée", sansDate, "", "Modèle non retenu : rien n'a été trouvé pour la date (désignez la case dans le document)"},
        {"date et numéro non trouvés", QByteArray(sansDate).replace("FACTURE N° F-2024-031", "FACTURE"), "",
         "Modèle non retenu : rien n'a été trouvé pour la date et le numéro (désignez la case dans le document)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f(*B, Classeur(QString::fromUtf8(c.Nom) + QStringLiteral(".xlsx"), {c.Feuille}));
        EXPECT_EQ(S(f->ValeursNonConfirmees()), c.Question);
        EXPECT_EQ(S(f->RaisonDeNePasRetenir()), c.Raison);
    }
}

// A document that names another company as its seller (its SIREN or VAT
// number outside the client block) says so in the notice and asks before a
// draft is made; the company's own identifiers, or the client's, do not.
TEST_F(FenetreDocument, UnAutreVendeurEstSignale) {
    // Adds a footer on row 20, well away from the client block, by putting the row just before the
    // closing tag of the sheet's data.
    const auto avecPied = [](const char* APied) {
        QByteArray feuille = FeuilleFacture();
        feuille.replace("</sheetData>", Rangee(20, Cellule("A20", APied)) + "</sheetData>");
        return feuille;
    };
    // The same SIREN as the other seller's, but directly under the client's address: its place in
    // the client block is what makes it the client's.
    QByteArray clientIdentifie = FeuilleFacture();
    clientIdentifie.replace(Rangee(7, Cellule("E7", "75008 Paris")),
                            Rangee(7, Cellule("E7", "75008 Paris")) + Rangee(8, Cellule("E8", "SIREN 443 061 841")));
    // A client the company knows, named by its block, whose SIREN the document prints in its footer.
    TkClient dupont = ClientExemple();
    dupont.Nom = QStringLiteral("SARL Dupont");
    EnregistrerClient(*B, dupont);
    const QByteArray sirenDuClient =
        (QStringLiteral("SIREN du client ") + SirenClientExemple + QStringLiteral(" - Bâtiments Morel SARL - SIRET 443 061 841 00017")).toUtf8();
    // The identifiers come down to one SIREN: the first 9 digits of the SIRET's 14, or the 9 that
    // follow FR and the two-digit key of the VAT number. Both 443 061 841 00017 and FR 27
    // 443061841 give the 443061841 looked for in the notice.
    const struct {
        const char* Nom;
        QByteArray Feuille;
        bool Autre;
    } cas[] = {
        {"SIRET d'un autre", avecPied("Bâtiments Morel SARL - SIRET 443 061 841 00017 - APE 4333Z"), true},
        // Only the other seller's is listed, never the client's.
        {"SIREN du client connu et SIRET d'un autre", avecPied(sirenDuClient.constData()), true},
        {"TVA d'un autre", avecPied("N° TVA intracommunautaire : FR 27 443061841"), true},
        {"SIREN de l'entreprise", avecPied("SIREN 732 829 320 - TVA FR44732829320"), false},
        {"SIREN du client seul", clientIdentifie, false},
        {"aucun identifiant", FeuilleFacture(), false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // Counted anew for each case, as the drafts made by earlier ones stay in the database.
        const qint64 avant = Compter(*B, "FACTURES");
        Ouverte f(*B, Classeur(QStringLiteral("vendeur.xlsx"), {c.Feuille}));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        EXPECT_EQ(!f->VendeurAutre().isEmpty(), c.Autre) << S(f->VendeurAutre());
        const QStringList avis = f->Avis()->Lignes();
        // The warning must be the first line of the notice. The closing bracket right after the
        // number shows that no other SIREN follows it in the list.
        EXPECT_EQ(!avis.isEmpty() && avis.first().contains(QStringLiteral("SIREN 443061841)")), c.Autre) << S(avis.join(u'|'));
        QStringList questions;
        // Notes the title of each question and answers no. A refusal on the seller stops the
        // creation; in the other cases a draft is made in spite of the noes, so nothing blocking
        // was asked.
        PoserRepondeur([&](TkQuestion& Q) {
            questions << Q.Titre;
            return false;
        });
        Creer(*f.F);
        // The answering function refers to the local list of questions, so it is removed before
        // that list goes out of scope.
        PoserRepondeur(nullptr);
        EXPECT_EQ(questions.contains(QStringLiteral("Le vendeur n'est pas votre entreprise")), c.Autre) << S(questions.join(u'|'));
        EXPECT_EQ(Compter(*B, "FACTURES") - avant, c.Autre ? 0 : 1);
    }
}

// A text PDF whose header reads and whose lines are each printed as one run, its columns joined in one cell. Where
// each run's figures make its amount and the amounts the printed total, the runs are the lines; where they do not, the
// notice says which rows were seen under the header and why none made a line, and what the user can do next; nothing
// is offered to learn and no draft to create.
TEST_F(FenetreDocument, DesLignesQuiNeSeLisentPasSousLEnTete) {
    // Each entry is x, y and a text, with y counted from the bottom of the page. The header has
    // four separate runs, but each line is a single run at x = 50, so that its figures are not
    // under their headings. The total is 195,00, the sum of 135,00 and 60,00.
    const auto jardins = [&](const QString& ANom, const char* AHaie, const char* ATonte) {
        return Fichier(ANom, PdfDeTextes({{50, 740, "Jardins du Val"},
                                             {350, 680, "Client :"},
                                             {350, 665, "SARL Dupont"},
                                             {350, 650, "4 avenue Foch"},
                                             {350, 635, "75008 Paris"},
                                             {50, 600, "FACTURE F-2026-031"},
                                             {50, 585, "Date : 10/06/2026"},
                                             {50, 540, "Designation"},
                                             {300, 540, "Qte"},
                                             {360, 540, "Prix unitaire"},
                                             {460, 540, "Montant HT"},
                                             {50, 520, AHaie},
                                             {50, 505, ATonte},
                                             {460, 470, "Total HT"},
                                             {540, 470, "195,00"}}));
    };
    {
        // Each run explains its own amount, 3 x 45,00 = 135,00 and 2 x 30,00 = 60,00, and the
        // amounts make the printed 195,00; that is enough to split the runs into lines.
        Ouverte f(*B, jardins(QStringLiteral("jardins-phrases.pdf"), "Taille de haie          3        45,00        135,00",
                              "Tonte de pelouse        2        30,00         60,00"));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        const QList<TkLigneLue>& lignes = f->Lecture().Lignes;
        ASSERT_EQ(lignes.size(), 2);
        EXPECT_EQ(S(lignes[0].Designation), "Taille de haie");
        EXPECT_EQ(lignes[0].Quantite, 3);
        EXPECT_EQ(lignes[0].Montant, 135);
        EXPECT_EQ(S(lignes[1].Designation), "Tonte de pelouse");
        EXPECT_EQ(lignes[1].Montant, 60);
    }
    {
        // The same document without the quantities: 45,00 alone does not make 135,00, so the runs
        // cannot be split, although the amounts still add up to the total.
        Ouverte f(*B, jardins(QStringLiteral("jardins.pdf"), "Taille de haie                   45,00        135,00",
                              "Tonte de pelouse                 30,00         60,00"));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        const TkColonnesLignes cols = f->Lecture().Colonnes;
        // A row of 0 would mean that no header was found. The case needs a header and no line, as
        // the notice tested below is the one for that pair.
        ASSERT_NE(cols.LigneEnTete, 0);
        ASSERT_TRUE(f->Lecture().Lignes.isEmpty());
        const QString avis = f->Avis()->Lignes().join(u'|');
        // The row numbers are built from the header's, as the first run is on the row right after
        // it. The cell is written out as A12, though, so the header must stay on row 11. The row
        // is quoted with its runs of spaces reduced to one.
        EXPECT_TRUE(avis.contains(FormatTraduit(QStringLiteral("Aucune ligne n'a été lue sous l'en-tête de la rangée %d : rangée %d "),
                                                {cols.LigneEnTete, cols.LigneEnTete + 1}) +
                                  QStringLiteral("(« Taille de haie 45,00 135,00 ») : une case joint plusieurs colonnes (la "
                                                 "case A12 porte à la fois le texte et les nombres)")))
            << S(avis);
        EXPECT_TRUE(avis.contains(QStringLiteral("Pour lire les lignes : choisissez un rôle dans « Une colonne mal lue »"))) << S(avis);
        EXPECT_FALSE(f->BoutonCreer()->isEnabled());
        // The box stays in view but is cleared and disabled, and its text becomes the reason, so
        // the user learns why the layout is not kept.
        EXPECT_FALSE(f->CaseRetenir()->Coche());
        EXPECT_FALSE(f->CaseRetenir()->isEnabled());
        EXPECT_EQ(S(f->CaseRetenir()->Texte()), "Modèle non retenu : aucune ligne n'a été lue");
    }

    // Without a header found, the help's steps (the designation's column, then the amount's, each designated on the
    // first line) read every line, the first one included: the header is above it.
    Ouverte f(*B, Classeur(QStringLiteral("sans.xlsx"), {FeuilleSansEnTete()}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    ASSERT_EQ(f->Lecture().Colonnes.LigneEnTete, 0);
    // Pairs of a role's index and a column: role 0 is the designation, in column 1, and role 4 the
    // amount, in column 4. The button must be clicked before the cell, as it is what turns the
    // next click in the view into a designation.
    for (const auto& [role, colonne] : {std::pair{0, 1}, std::pair{4, 4}}) {
        f->Role()->SetIndex(role);
        QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        CliquerCase(*f->Vue(), 12, colonne);
        EXPECT_FALSE(f->MessageErreur()) << S(f->Message());
    }
    // The cells were designated on row 12, so the header is placed on row 11, right above. Were it
    // on row 12 itself, « Pose de plinthes » would be taken for a heading and lost from the lines.
    EXPECT_EQ(f->Lecture().Colonnes.LigneEnTete, 11);
    ASSERT_EQ(f->Lecture().Lignes.size(), 2);
    EXPECT_EQ(S(f->Lecture().Lignes[0].Designation), "Pose de plinthes");
    EXPECT_TRUE(f->BoutonCreer()->isEnabled());
}

// A text PDF whose headings wrap over three rows (« Code / grossiste », « Prix / unitaire / HT », « Taux / TVA »), the
// rows of their words holding a VAT heading and an abbreviation alone: the window reads its lines under the whole
// heading and makes a draft of them with the document's number, date and totals.
TEST_F(FenetreDocument, UnEnTeteSurTroisRangeesDonneLeBrouillon) {
    // The headings are at y = 540, 528 and 516, aligned with their columns by x, and the first
    // line comes at 495. HT appears on two of those rows, under the unit price and under the
    // amount. The figures agree throughout: 100 x 0,12 = 12,00 and 50 x 0,30 = 15,00 make 27,00,
    // with 5,40 of VAT and 32,40 in all.
    const QString pdf = Fichier(QStringLiteral("grossiste.pdf"),
                                PdfDeTextes({{50, 740, "Quincaillerie Morel"},
                                             {350, 680, "Client :"},
                                             {350, 665, "SARL Dupont"},
                                             {350, 650, "4 avenue Foch"},
                                             {350, 635, "75008 Paris"},
                                             {50, 600, "FACTURE F-2026-040"},
                                             {50, 585, "Date : 10/06/2026"},
                                             {50, 540, "Code"},
                                             {110, 540, "Designation"},
                                             {300, 540, "Qte"},
                                             {350, 540, "Prix"},
                                             {410, 540, "Taux"},
                                             {470, 540, "Montant"},
                                             {50, 528, "grossiste"},
                                             {350, 528, "unitaire"},
                                             {410, 528, "TVA"},
                                             {470, 528, "HT"},
                                             {350, 516, "HT"},
                                             {50, 495, "VIS440"},
                                             {110, 495, "Vis inox 4x40"},
                                             {300, 495, "100"},
                                             {350, 495, "0,12"},
                                             {410, 495, "20 %"},
                                             {470, 495, "12,00"},
                                             {50, 480, "CHE8"},
                                             {110, 480, "Chevilles nylon 8 mm"},
                                             {300, 480, "50"},
                                             {350, 480, "0,30"},
                                             {410, 480, "20 %"},
                                             {470, 480, "15,00"},
                                             {380, 440, "Total HT"},
                                             {470, 440, "27,00"},
                                             {380, 425, "TVA 20 %"},
                                             {470, 425, "5,40"},
                                             {380, 410, "Total TTC"},
                                             {470, 410, "32,40"}}));
    Ouverte f(*B, pdf);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    ASSERT_EQ(f->Lecture().Lignes.size(), 2) << S(f->Avis()->Lignes().join(u'|'));
    // Answers yes to whatever is asked, so that no question holds back the draft; removed again
    // once the creation is over.
    PoserRepondeur([](TkQuestion&) { return true; });
    Creer(*f.F);
    PoserRepondeur(nullptr);
    ASSERT_EQ(f->Resultat().Ids.size(), 1) << S(f->Message());
    // The draft is read back from the database, so the checks bear on what was saved and not on
    // what the window held.
    const TkFactureSaisie brouillon = LireFacture(*B, f->Resultat().Ids[0]);
    QStringList lignes;
    for (const TkLigne& x : brouillon.Lignes)
        lignes.append(QStringLiteral("%1 %2x%3 %4%").arg(x.Designation).arg(x.Quantite).arg(x.PrixNet).arg(x.TauxTva));
    // arg() writes numbers with a point and without trailing zeros, whatever the language: the
    // 0,30 of the document becomes 0.3.
    EXPECT_EQ(S(lignes.join(u'|')), "Vis inox 4x40 100x0.12 20%|Chevilles nylon 8 mm 50x0.3 20%");
    EXPECT_EQ(S(brouillon.Numero), "F-2026-040");
    EXPECT_EQ(S(brouillon.DateFacture.EnTexteIso()), "2026-06-10");
    // Compared in whole cents, which keeps the rounding of decimal fractions out of the check:
    // 27,00 is 2700 and 32,40 is 3240.
    EXPECT_EQ(EnCentimes(brouillon.TotalHt), 2700);
    EXPECT_EQ(EnCentimes(brouillon.TotalTtc), 3240);
}
