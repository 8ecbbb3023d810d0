// Designating in the document window: a cell, a column, an amount over rows, another sheet, the directory.
#include "FenetreDocumentTests.h"

// A field designated by a click on its cell; a refused cell keeps the
// designation on, Esc ends it, a second Esc closes the window.
TEST_F(FenetreDocument, DesignerUneCase) {
    Ouverte f(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    TkVueFeuille& vue = *f->Vue();
    QTest::mouseClick(f->BoutonDesigner(TkChampDoc::cdObjet), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(f->Designe(), static_cast<int>(TkChampDoc::cdObjet));
    EXPECT_TRUE(vue.Designer());
    EXPECT_EQ(S(f->Message()), "Cliquez dans le document la case : Objet. (Échap pour renoncer)");

    CliquerCase(vue, 3, 2);
    EXPECT_EQ(S(f->Message()), "La case B3 ne porte pas ce qu'il faut pour : Objet. Cliquez une autre case, ou Échap.");
    EXPECT_TRUE(f->MessageErreur());
    EXPECT_TRUE(vue.Designer());

    CliquerCase(vue, 2, 1);
    EXPECT_EQ(S(f->Message()), "Objet : la case A2 est retenue.");
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdObjet)), "12 rue des Tanneurs, 69003 Lyon (case A2)");
    EXPECT_FALSE(vue.Designer());
    EXPECT_EQ(vue.Marque(2, 1), CouleurAccent);
    EXPECT_TRUE(f->Modifiee());
    EXPECT_FALSE(f->BoutonRevenir()->isHidden());

    // Back to the first reading.
    QTest::mouseClick(f->BoutonRevenir(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(S(f->Message()), "La lecture du départ est revenue.");
    EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdObjet)), "— pas trouvé");
    EXPECT_TRUE(f->BoutonRevenir()->isHidden());
    EXPECT_EQ(f->Lecture(), f->Depart());

    // Esc during a designation, then Esc outside one.
    QTest::mouseClick(f->BoutonDesigner(TkChampDoc::cdObjet), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::keyClick(&vue, Qt::Key_Escape);
    EXPECT_EQ(S(f->Message()), "Rien n'a été désigné.");
    EXPECT_EQ(f->Designe(), -1);
    EXPECT_FALSE(vue.Designer());
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(&vue, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Rejected);
}

// A column designated for a role: the header row inferred when none was
// found, and the reading kept when the new column would leave no line.
TEST_F(FenetreDocument, DesignerUneColonne) {
    const QString sans = Classeur(QStringLiteral("sans.xlsx"), {FeuilleSansEnTete()});
    const struct {
        int Role, Ligne, Colonne, EnTete;
        const char* Message;
    } cas[] = {{4, 12, 4, 11, "La colonne D est désormais : Montant."},
               // A text of the first line clicked: the header is above it, never its own row.
               {0, 12, 1, 11, "La colonne A est désormais : Désignation."}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Message);
        Ouverte f(*B, sans);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        ASSERT_EQ(f->Lecture().Colonnes.LigneEnTete, 0);
        f->Role()->SetIndex(c.Role);
        QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(f->Designe(), 100 + c.Role);
        CliquerCase(*f->Vue(), c.Ligne, c.Colonne);
        EXPECT_EQ(f->Lecture().Colonnes.LigneEnTete, c.EnTete);
        EXPECT_EQ(f->Lecture().Colonnes.PremiereLigneEnTete, c.EnTete);
        EXPECT_EQ(S(f->Message()), c.Message);
        EXPECT_EQ(f->Designe(), -1);
        EXPECT_TRUE(f->Modifiee());
    }

    // The designations' column taken for the amount would leave no line.
    Ouverte f(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    const TkLecture avant = f->Lecture();
    ASSERT_EQ(avant.Lignes.size(), 2);
    f->Role()->SetIndex(4);
    QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    CliquerCase(*f->Vue(), 13, 1);
    EXPECT_EQ(f->Lecture(), avant);
    EXPECT_TRUE(f->MessageErreur());
    EXPECT_EQ(S(f->Message()), "La colonne A porte déjà : Désignation. La prendre pour : Montant ne laisserait aucune ligne : "
                               "rien n'est changé. Choisissez le rôle dans la liste, puis cliquez une case de la bonne colonne.");
    EXPECT_EQ(f->Designe(), -1);
    EXPECT_FALSE(f->Modifiee());
    EXPECT_EQ(f->ListeLignes()->Nombre(), 2);
}

// Lines printed on two rows under headings the reading does not know (a designation alone, then its reference and
// figures): designating the amount column on the first line's figures reads every line with its designation.
TEST_F(FenetreDocument, DesignerLeMontantDeLignesSurDeuxRangees) {
    const QByteArray feuille =
        "<sheetData>" + Rangee(9, Cellule("A9", "FACTURE N° F-9")) +
        Rangee(11, Cellule("A11", "Intitulé / code") + Cellule("C11", "Nbre") + Cellule("D11", "PV") + Cellule("E11", "Valeur")) +
        Rangee(12, Cellule("A12", "Plantation d'arbustes, fourniture comprise")) +
        Rangee(13, Cellule("B13", "PLA515") + Cellule("C13", 25) + Cellule("D13", 34) + Cellule("E13", 850)) +
        Rangee(14, Cellule("A14", "Taille de haies")) +
        Rangee(15, Cellule("B15", "TAI02") + Cellule("C15", 3) + Cellule("D15", 45) + Cellule("E15", 135)) + "</sheetData>";
    Ouverte f(*B, Classeur(QStringLiteral("deux-rangees.xlsx"), {feuille}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    f->Role()->SetIndex(4);
    QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    CliquerCase(*f->Vue(), 13, 5);
    EXPECT_EQ(S(f->Message()), "La colonne E est désormais : Montant.");
    const TkLecture& l = f->Lecture();
    ASSERT_EQ(l.Lignes.size(), 2) << S(l.Remarques.join(u'|'));
    EXPECT_EQ(S(l.Lignes[0].Designation), "Plantation d'arbustes, fourniture comprise");
    EXPECT_EQ(l.Lignes[0].Montant, 850);
    EXPECT_EQ(S(l.Lignes[1].Designation), "Taille de haies");
    EXPECT_EQ(l.LignesEcartees, 0);
}

// Documents whose only figures besides their lines' amounts, or besides nothing (lines of text alone), are a VAT
// breakdown under the lines (a rate, its base, its VAT) and the totals. Designating the amount's column (after the
// designation's) reads no line of the breakdown, however often it is designated: only the document's lines, which make
// its total, or none.
TEST_F(FenetreDocument, DesignerLeMontantAuDessusDUnTableauDeTva) {
    const auto feuille = [](const QByteArray& ALignes, const QByteArray& ATableau) {
        return "<sheetData>" + Rangee(1, Cellule("A1", "Chauffage Lemaire")) + Rangee(9, Cellule("A9", "FACTURE N° F-2026-077")) +
               Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "12/06/2026")) + ALignes + ATableau +
               Rangee(20, Cellule("A20", "Total HT") + Cellule("B20", 231.92)) +
               Rangee(21, Cellule("A21", "Total TTC") + Cellule("B21", 274.61)) + "</sheetData>";
    };
    const QByteArray deuxLignes = Rangee(12, Cellule("A12", "Révision de la chaudière") + Cellule("B12", 206.43)) +
                                  Rangee(13, Cellule("A13", "Joint et clapet") + Cellule("B13", 25.49));
    const QByteArray texteSeul = Rangee(11, Cellule("A11", "Désignation")) +
                                 Rangee(12, Cellule("A12", "Entretien annuel de la chaudière et remplacement du joint"));
    const QByteArray texteSansEnTete = Rangee(12, Cellule("A12", "Entretien annuel de la chaudière et remplacement du joint"));
    const QByteArray enColonnes = Rangee(15, Cellule("A15", "Taux de TVA") + Cellule("B15", "Base HT") + Cellule("C15", "Montant TVA")) +
                                  Rangee(16, Cellule("A16", "20%") + Cellule("B16", 206.43) + Cellule("C16", 41.29)) +
                                  Rangee(17, Cellule("A17", "5,5%") + Cellule("B17", 25.49) + Cellule("C17", 1.40));
    const QByteArray dansUneCase = Rangee(15, Cellule("A15", "Taux de TVA de Base HT") + Cellule("B15", 231.92)) +
                                   Rangee(16, Cellule("A16", "20% | 206,43 41,29") + Cellule("B16", 41.29)) +
                                   Rangee(17, Cellule("A17", "5,5% | 25,49 1,40") + Cellule("B17", 1.40));
    const QByteArray libelles = Rangee(16, Cellule("A16", "TVA 20 %") + Cellule("B16", 206.43) + Cellule("C16", 41.29)) +
                                Rangee(17, Cellule("A17", "TVA 5,5 %") + Cellule("B17", 25.49) + Cellule("C17", 1.40));
    const QByteArray tauxNommes =
        Rangee(16, Cellule("A16", "Taux normal") + Cellule("B16", 206.43) + Cellule("C16", "20 %") + Cellule("D16", 41.29)) +
        Rangee(17, Cellule("A17", "Taux réduit") + Cellule("B17", 25.49) + Cellule("C17", "5,5 %") + Cellule("D17", 1.40));
    const char* const lesDeux = "Révision de la chaudière 206.43|Joint et clapet 25.49";
    const struct {
        const char* Nom;
        QByteArray Feuille;
        // The rows clicked in the designation's column (A), then in the amount's (B).
        int ClicDesignation, ClicMontant;
        const char* Lignes;
    } cas[] = {
        {"taux, base et TVA en colonnes", feuille(deuxLignes, enColonnes), 12, 12, lesDeux},
        {"taux et base dans une case", feuille(deuxLignes, dansUneCase), 12, 12, lesDeux},
        {"libellés de TVA", feuille(deuxLignes, libelles), 12, 12, lesDeux},
        {"taux nommés", feuille(deuxLignes, tauxNommes), 12, 12, lesDeux},
        {"texte seul, base cliquée", feuille(texteSeul, enColonnes), 16, 16, ""},
        {"texte seul, cases jointes", feuille(texteSeul, dansUneCase), 16, 16, ""},
        {"texte seul, sa ligne puis la base", feuille(texteSeul, enColonnes), 12, 16, ""},
        {"texte seul, sa ligne puis les cases jointes", feuille(texteSeul, dansUneCase), 12, 16, ""},
        {"texte seul, sa ligne puis le total", feuille(texteSeul, dansUneCase), 12, 15, ""},
        {"texte seul sans en-tête", feuille(texteSansEnTete, enColonnes), 12, 16, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f(*B, Classeur(QStringLiteral("tva.xlsx"), {c.Feuille}));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        for (int fois = 1; fois <= 2; ++fois) {
            SCOPED_TRACE(fois);
            for (const auto& [role, ligne, colonne] : {std::tuple{0, c.ClicDesignation, 1}, std::tuple{4, c.ClicMontant, 2}}) {
                f->Role()->SetIndex(role);
                QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
                CliquerCase(*f->Vue(), ligne, colonne);
            }
            const TkLecture& l = f->Lecture();
            QStringList lignes;
            for (const TkLigneLue& x : l.Lignes)
                lignes << QStringLiteral("%1 %2%3").arg(x.Designation).arg(x.Montant).arg(x.NonConfirmee ? QStringLiteral(" ?") : QString());
            EXPECT_EQ(S(lignes.join(u'|')), c.Lignes) << S(f->Message()) << " " << S(l.Remarques.join(u'|'));
        }
    }
}

// A sheet chosen in a workbook is read anew.
TEST_F(FenetreDocument, ChangerDeFeuille) {
    Ouverte f(*B, Classeur(QStringLiteral("deux.xlsx"), {FeuilleFacture(), FeuilleSansEnTete()}));
    ASSERT_EQ(f->Feuilles()->Index(), 0);
    f->Feuilles()->SetIndex(1);
    f->SurFeuille();
    EXPECT_EQ(S(f->Message()), "La feuille « Feuil2 » est lue.");
    EXPECT_EQ(S(f->Lecture().Numero), "F-7");
    EXPECT_EQ(f->Vue()->Feuille(), f->FeuilleCourante());
    EXPECT_EQ(S(f->InfoClient()->Texte()), "Aucun client lu : vous le choisirez dans la facture.");
}

// The proposed client looked up in the company directory: a company already
// among the clients becomes the known one; otherwise the proposal is completed.
TEST_F(FenetreDocument, ChercherDansLAnnuaire) {
    TkFauxAnnuaire faux;
    PoserCertificatDeConfiance(faux.Serveur.CertificatPem());
    ConfigurerPlateformeLocale({QStringLiteral("http://127.0.0.1:1"), QString(), QString(), faux.Racine()});
    const std::string dupont =
        R"({"results":[{"siren":"542107651","nom_raison_sociale":"DUPONT SARL","nature_juridique":"5499","etat_administratif":"A",)"
        R"("siege":{"siret":"54210765100011","est_siege":true,"numero_voie":"4","libelle_voie":"AVENUE FOCH",)"
        R"("code_postal":"75008","libelle_commune":"PARIS","etat_administratif":"A"},"matching_etablissements":[]}]})";
    const auto choisir = [] {
        QTimer::singleShot(0, [] {
            auto* a = dynamic_cast<TkFenetreAnnuaire*>(QApplication::activeModalWidget());
            ASSERT_TRUE(a);
            QTest::keyClick(a->findChild<TkChamp*>(QStringLiteral("FNom"))->Saisie(), Qt::Key_Return);
            EXPECT_TRUE(TraiterJusquA([a] { return !a->EnCours(); }));
            auto* liste = a->findChild<TkListe*>(QStringLiteral("FListe"));
            QTest::keyClick(liste, Qt::Key_Down);
            QTest::keyClick(liste, Qt::Key_Return);
        });
    };
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    {
        faux.Repondre({200, dupont});
        Ouverte f(*B, facture);
        f->show();
        ASSERT_FALSE(f->BoutonAnnuaire()->isHidden());
        choisir();
        QTest::mouseClick(f->BoutonAnnuaire(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(S(f->Message()), "DUPONT SARL, trouvé dans l'annuaire : le client sera créé avec le brouillon.");
        EXPECT_EQ(S(f->ClientPropose().Siren), "542107651");
        EXPECT_EQ(S(f->ClientPropose().TvaIntra), S(TvaIntraDe(QStringLiteral("542107651"))));
        EXPECT_TRUE(f->ErreursClient().isEmpty());
        EXPECT_FALSE(f->CaseCreerClient()->isHidden());
        EXPECT_TRUE(f->CaseCreerClient()->Coche());
        QTest::mouseClick(f->BoutonCreer(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(f->result(), QDialog::Accepted);
        ASSERT_EQ(f->Resultat().Ids.size(), 1);
        EXPECT_EQ(S(LireClient(*B, LireFacture(*B, f->Resultat().Ids[0]).IdClient).Nom), "DUPONT SARL");
    }
    {
        faux.Repondre({200, dupont});
        Ouverte f(*B, Classeur(QStringLiteral("autre.xlsx"), {FeuilleFacture("FACTURE N° F-2024-050")}));
        f->show();
        choisir();
        QTest::mouseClick(f->BoutonAnnuaire(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(S(f->Message()), "DUPONT SARL est déjà dans vos clients : la facture sera à son nom.");
        EXPECT_GT(f->ClientConnu(), 0);
        EXPECT_EQ(S(f->InfoClient()->Texte()), "Client connu : DUPONT SARL.");
    }
    TraiterJusquA([] { return TravauxHorsDuFil() == 0; });
    OublierPlateformeLocale();
}

// Designating a column leaves its controls where the user saw them, though the notice above them loses
// its remarks: the next role is chosen from the same place.
TEST_F(FenetreDocument, DesignerUneColonneLaisseSesBoutonsEnPlace) {
    Ouverte f(*B, Classeur(QStringLiteral("sans.xlsx"), {FeuilleSansEnTete()}));
    f->resize(1100, 560);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    f->Defil()->Montrer(f->BoutonDesignerColonne());
    ASSERT_GT(f->Defil()->Position(), 0);
    const int avisAvant = f->Avis()->height();
    const QPoint place = f->BoutonDesignerColonne()->mapTo(f.F.get(), QPoint());
    f->Role()->SetIndex(4);
    QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    CliquerCase(*f->Vue(), 12, 4);
    ASSERT_EQ(S(f->Message()), "La colonne D est désormais : Montant.");
    EXPECT_NE(f->Avis()->height(), avisAvant);
    EXPECT_EQ(f->BoutonDesignerColonne()->mapTo(f.F.get(), QPoint()), place);
}

// Designating a column on a page leaves the right-hand panel where the user had scrolled it, and outlines
// the column designated over the page, on the rows read.
TEST_F(FenetreDocument, DesignerUneColonneGardeLePanneau) {
    Ouverte f(*B, Fixture(QStringLiteral("lecture-formats/facture.pdf")));
    f->resize(1100, 640);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    ASSERT_TRUE(f->Vue()->EnPages());
    const TkLecture avant = f->Lecture();
    ASSERT_FALSE(avant.Lignes.isEmpty());
    ASSERT_GT(avant.Colonnes.Montant, 0);
    f->Defil()->SetPosition(f->Defil()->Hauteur());
    const int position = f->Defil()->Position();
    ASSERT_GT(position, 0);
    for (int fois = 0; fois < 2; ++fois) {
        SCOPED_TRACE(fois);
        f->Role()->SetIndex(4);
        QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        ASSERT_EQ(f->Designe(), 104);
        // The middle of the cell's outline over its page (a search pixel by pixel would take long over pages).
        const QRectF r = f->Vue()->RectDeCellule(f->FeuilleCourante()->Cellule(avant.Lignes.first().Ligne, avant.Colonnes.Montant));
        ASSERT_TRUE(f->Vue()->rect().contains(r.center().toPoint()));
        QTest::mouseClick(f->Vue(), Qt::LeftButton, Qt::NoModifier, r.center().toPoint());
        QApplication::processEvents();
        EXPECT_EQ(f->Designe(), -1);
        EXPECT_EQ(f->Defil()->Position(), position);
        for (const TkLigneLue& l : f->Lecture().Lignes)
            EXPECT_EQ(f->Vue()->Marque(l.Ligne, avant.Colonnes.Montant), QColor(CouleurAccent)) << l.Ligne;
    }
}

// Lines that no heading names: the company's own invoice, its code and designation on one row and its figures on the
// next (with a detail row between or not), and a table without any heading. Designating the amount's column, then the designation's, gives every line
// with its quantity and price (the arithmetic gives the columns left), and « Créer le brouillon » makes a draft of them.
TEST_F(FenetreDocument, DesignerDonneLesLignesDuBrouillon) {
    const QByteArray deuxRangees =
        "<sheetData>" + Rangee(9, Cellule("A9", "FACTURE N° F-2025-020")) +
        Rangee(11, Cellule("A11", "Art.") + Cellule("B11", "Texte") + Cellule("C11", "Nbre") + Cellule("D11", "PV") + Cellule("E11", "Valeur")) +
        Rangee(12, Cellule("A12", "NG250") + Cellule("B12", "Nougat de l'Abbaye 250g")) +
        Rangee(13, Cellule("C13", 20) + Cellule("D13", 4.55) + Cellule("E13", 91)) +
        Rangee(14, Cellule("A14", "CA200") + Cellule("B14", "Calissons d'Aix 200g")) +
        Rangee(15, Cellule("C15", 12) + Cellule("D15", 6.2) + Cellule("E15", 74.4)) + "</sheetData>";
    // The same, each designation with a detail row under it.
    const QByteArray avecDetail =
        "<sheetData>" + Rangee(9, Cellule("A9", "FACTURE N° F-2025-022")) +
        Rangee(11, Cellule("A11", "Art.") + Cellule("B11", "Texte") + Cellule("C11", "Nbre") + Cellule("D11", "PV") + Cellule("E11", "Valeur")) +
        Rangee(12, Cellule("A12", "NG250") + Cellule("B12", "Nougat de l'Abbaye 250g")) + Rangee(13, Cellule("B13", "boîte métal")) +
        Rangee(14, Cellule("C14", 20) + Cellule("D14", 4.55) + Cellule("E14", 91)) +
        Rangee(15, Cellule("A15", "CA200") + Cellule("B15", "Calissons d'Aix 200g")) + Rangee(16, Cellule("B16", "boîte de 12")) +
        Rangee(17, Cellule("C17", 12) + Cellule("D17", 6.2) + Cellule("E17", 74.4)) + "</sheetData>";
    const QByteArray sansEnTete =
        "<sheetData>" + Rangee(9, Cellule("A9", "FACTURE N° F-2025-021")) +
        Rangee(12, Cellule("A12", "Nougat de l'Abbaye 250g") + Cellule("B12", 20) + Cellule("C12", 4.55) + Cellule("D12", 91)) +
        Rangee(13, Cellule("A13", "Calissons d'Aix 200g") + Cellule("B13", 12) + Cellule("C13", 6.2) + Cellule("D13", 74.4)) +
        "</sheetData>";
    const struct {
        const char* Nom;
        QByteArray Feuille;
        int LigneMontant, ColonneMontant, LigneDesignation, ColonneDesignation;
        const char* Lignes;
    } cas[] = {{"lignes sur deux rangées", deuxRangees, 13, 5, 12, 2, "Nougat de l'Abbaye 250g 20x4.55|Calissons d'Aix 200g 12x6.2"},
               {"une rangée de détail sous chaque désignation", avecDetail, 14, 5, 12, 2,
                "Nougat de l'Abbaye 250g boîte métal 20x4.55|Calissons d'Aix 200g boîte de 12 12x6.2"},
               {"sans en-tête", sansEnTete, 12, 4, 12, 1, "Nougat de l'Abbaye 250g 20x4.55|Calissons d'Aix 200g 12x6.2"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f(*B, Classeur(QStringLiteral("designer.xlsx"), {c.Feuille}));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        for (const auto& [role, ligne, colonne] : {std::tuple{4, c.LigneMontant, c.ColonneMontant}, std::tuple{0, c.LigneDesignation, c.ColonneDesignation}}) {
            f->Role()->SetIndex(role);
            QTest::mouseClick(f->BoutonDesignerColonne(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            CliquerCase(*f->Vue(), ligne, colonne);
            // The amount alone already reads every line, the first one's designation above its figures included.
            EXPECT_EQ(f->Lecture().Lignes.size(), 2) << role;
        }
        const TkLecture& l = f->Lecture();
        ASSERT_EQ(l.Lignes.size(), 2) << S(l.Remarques.join(u'|')) << S(f->Message());
        AvecFenetreModale<TkDialogue>([](TkDialogue& d) { QTest::mouseClick(d.Oui(), Qt::LeftButton); }, [&] { Creer(*f.F); });
        ASSERT_EQ(f->Resultat().Ids.size(), 1);
        const TkFactureSaisie brouillon = LireFacture(*B, f->Resultat().Ids.value(0));
        QStringList lignes;
        for (const TkLigne& x : brouillon.Lignes) lignes.append(QStringLiteral("%1 %2x%3").arg(x.Designation).arg(x.Quantite).arg(x.PrixNet));
        EXPECT_EQ(S(lignes.join(u'|')), c.Lignes);
    }
}
