// The lines of the invoice in the editor: adding and removing them, and the reason asked for a line at 0 %.
#include "SaisieFacturesTests.h"

TEST_F(SaisieFactures, LesLignesSAjoutentEtSeRetirentHorsDeLeurClic) {
    const qint64 id = Enregistre();
    Ouvrir();
    Page->OuvrirFacture(id);
    // A new line takes the rate and the nature of the last one.
    Choisir(Page->Lignes().back()->Tva, 2);
    Choisir(Page->Lignes().back()->Nature, 1);
    Cliquer("FAjouterLigne");
    ASSERT_EQ(Page->Lignes().size(), 2u);
    EXPECT_EQ(Page->Lignes().back()->Tva->Code(), QStringLiteral("5.5"));
    EXPECT_EQ(Page->Lignes().back()->Nature->Code(), QStringLiteral("BIEN"));
    EXPECT_EQ(Page->Lignes().back()->Quantite->Texte(), QStringLiteral("1"));
    EXPECT_TRUE(Page->AChangements());

    // Two clicks before the loop runs remove one row, after the click.
    TkLigneSaisie* premiere = Page->Lignes().front().get();
    QTest::mouseClick(premiere->Retirer, Qt::LeftButton);
    QTest::mouseClick(premiere->Retirer, Qt::LeftButton);
    EXPECT_EQ(Page->Lignes().size(), 2u);
    QCoreApplication::processEvents();
    ASSERT_EQ(Page->Lignes().size(), 1u);
    EXPECT_EQ(Page->Lignes().front()->Nature->Code(), QStringLiteral("BIEN"));
    EXPECT_EQ(Page->Facture().Lignes.size(), 1);

    // The page closed before the removal runs: nothing happens.
    QTest::mouseClick(Page->Lignes().front()->Retirer, Qt::LeftButton);
    Page.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(LireFacture(Base(), id).Lignes.size(), 1);
}

// A line put at 0 % in a normal sale asks for the reason of its exemption,
// kept when the draft is reopened; the reason is the invoice's only while it
// is asked for, and a change of sale category empties it.
TEST_F(SaisieFactures, UneLigneA0PourcentDemandeSonMotif) {
    const QString debours = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    const qint64 id = Enregistre();
    Ouvrir();
    Page->OuvrirFacture(id);
    auto* motif = W<TkChamp>("FMotif");
    EXPECT_FALSE(motif->isVisible());
    Cliquer("FAjouterLigne");
    ::Taper(Page->Lignes().back()->Designation, QStringLiteral("Débours péage"), TkFrappe::LettreALettre);
    Taper(Page->Lignes().back()->Prix, QStringLiteral("24"));
    Choisir(Page->Lignes().back()->Tva, 4);
    ASSERT_EQ(Page->Lignes().back()->Tva->Code(), CodeDuTaux(0));
    ASSERT_TRUE(motif->isVisible());
    EXPECT_TRUE(W<TkChamp>("FCodeVatex")->isVisible());
    ::Taper(motif, debours, TkFrappe::LettreALettre);
    Taper("FCodeVatex", QStringLiteral("VATEX-EU-79-C"));
    Cliquer("FEnregistrer");
    const TkFactureSaisie rangee = LireFacture(Base(), id);
    EXPECT_EQ(rangee.MotifExoneration, debours);
    EXPECT_EQ(rangee.CodeExoneration, QStringLiteral("VATEX-EU-79-C"));
    EXPECT_EQ(rangee.Lignes[1].Categorie, QStringLiteral("E"));
    EXPECT_EQ(VerifierAvantValidation(Base(), rangee), QStringList());

    Page->MontrerRegistre();
    Page->OuvrirFacture(id);
    ASSERT_EQ(Page->Lignes().size(), 2u);
    EXPECT_EQ(Page->Lignes().back()->Tva->Code(), CodeDuTaux(0));
    EXPECT_TRUE(motif->isVisible());
    EXPECT_EQ(motif->Texte(), debours);

    // Back at 20 %, the reason is hidden and no longer the invoice's; at 0 % again, it is.
    Choisir(Page->Lignes().back()->Tva, 0);
    EXPECT_FALSE(motif->isVisible());
    EXPECT_TRUE(Page->Facture().MotifExoneration.isEmpty());
    EXPECT_EQ(Page->Facture().Lignes[1].Categorie, QStringLiteral("S"));
    Choisir(Page->Lignes().back()->Tva, 4);
    EXPECT_EQ(Page->Facture().MotifExoneration, debours);

    // Another sale category, then the normal one again: the reason typed is gone, the line is refused until it is given.
    Choisir(W<TkChoix>("FCategorie"), 5);
    ASSERT_EQ(W<TkChoix>("FCategorie")->Code(), QStringLiteral("EXONEREE"));
    EXPECT_TRUE(motif->isVisible());
    EXPECT_TRUE(motif->Texte().isEmpty());
    Taper(motif, QStringLiteral("Article 261 du CGI"));
    Choisir(W<TkChoix>("FCategorie"), 0);
    EXPECT_TRUE(motif->isVisible());
    EXPECT_TRUE(motif->Texte().isEmpty());
    EXPECT_EQ(Page->Facture().Lignes[1].Categorie, QStringLiteral("S"));
    EXPECT_TRUE(VerifierAvantValidation(Base(), Page->Facture()).join(u'|').contains(QStringLiteral("La ligne 2 est à 0 % de TVA")));
}
