// The invoices page's choices and activation: the stored rates, the language, the invoice asked for on the command line.
#include "PageFacturesEcranTests.h"

// Drives the invoices page over a test company and reads back its choices, mode and settings.
// Stored data, platform settings and command-line arguments are put in place before Ouvrir,
// because the opening acts on them. What changes afterwards reaches the page through
// RemplirTauxTva, AppliquerLangue or Activer, and the checks look at what that call kept, refilled
// or dropped.
TEST_F(PageFactures, LeTauxDeTvaStockeTrouveSonEntree) {
    Ouvrir();
    TkChoix choix;
    const struct {
        double Taux;
        int Nombre;
        QString Code;
        QString Texte;
    } cas[] = {{8.5, 6, QStringLiteral("8.5"), QStringLiteral("8,5 %")},
               {5.5, 5, QStringLiteral("5.5"), QStringLiteral("5,5 %")},
               {20.00001, 5, QStringLiteral("20"), QStringLiteral("20 %")},
               {0, 5, QStringLiteral("0"), QStringLiteral("0 %")},
               {-3, 5, QString(), QString()}};
    // One choice serves all the cases in order: 8.5 adds a sixth entry, and the count back at 5
    // for 5.5 shows that the list is refilled, not extended. 20.00001 lands on the entry 20
    // instead of adding its own, while -3 adds nothing and selects nothing.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Taux);
        Page->RemplirTauxTva(&choix, c.Taux);
        EXPECT_EQ(choix.Nombre(), c.Nombre);
        EXPECT_EQ(choix.Code(), c.Code);
        EXPECT_EQ(choix.Texte(), c.Texte);
    }
    // The code takes a decimal point, although the text shown to the user has a comma.
    EXPECT_EQ(CodeDuTaux(2.1), QStringLiteral("2.1"));
}

TEST_F(PageFactures, LeChangementDeLangueGardeLesChoix) {
    Ouvrir();
    TkLigneSaisie& ligne = Page->AjouterLigne();
    ligne.Nature->SetCode(QStringLiteral("BIEN"));
    W<TkChoix>("FCategorie")->SetCode(QStringLiteral("EXPORT"));
    W<TkChoix>("FStatut")->SetCode(QStringLiteral("212"));
    EXPECT_EQ(W<TkChoix>("FStatut")->Nombre(), 4);
    // The row is read afterwards through the reference taken before this call, so the language
    // change must keep the row object and refill its choice in place. The counts would reveal
    // entries added twice.
    Page->AppliquerLangue();
    EXPECT_EQ(W<TkChoix>("FCategorie")->Code(), QStringLiteral("EXPORT"));
    EXPECT_EQ(W<TkChoix>("FCategorie")->Nombre(), 6);
    EXPECT_EQ(W<TkChoix>("FStatut")->Code(), QStringLiteral("212"));
    EXPECT_EQ(ligne.Nature->Code(), QStringLiteral("BIEN"));
    EXPECT_EQ(ligne.Nature->Nombre(), 2);
}

TEST_F(PageFactures, LaFactureDeLaLigneDeCommandeSOuvreALaPremiereActivationSeulement) {
    const qint64 id = Enregistre(Juin(1));
    const struct {
        QString Valeur;
        bool Ouverte;
    } cas[] = {{QString::number(id), true}, {QStringLiteral("0"), false}, {QStringLiteral("-3"), false}, {QStringLiteral("x"), false}};
    // Only the id of a stored invoice leads to the editor; zero, a negative number and a word
    // leave the page on its register.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Valeur.toStdString());
        PoserArguments({QStringLiteral("--facture=") + c.Valeur});
        Ouvrir();
        EXPECT_EQ(Page->Mode() == TkModeFactures::mfSaisie, c.Ouverte);
        if (c.Ouverte) {
            EXPECT_EQ(Page->Facture().Id, id);
        }
        Page->MontrerRegistre();
        // The argument is still set here, so a page that read it at each activation would jump
        // back into the editor.
        Page->Activer();
        EXPECT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
    }
}

TEST_F(PageFactures, AChangementsNeVautQueDansLEditeur) {
    const qint64 id = Enregistre(Juin(1));
    Ouvrir();
    Page->SetModifie(true);
    EXPECT_FALSE(Page->AChangements());
    Page->OuvrirFacture(id);
    Page->SetModifie(true);
    EXPECT_TRUE(Page->AChangements());
    EXPECT_EQ(Page->CarteAide(), QStringLiteral("client-facture"));

    // Another company opened meanwhile: its draft is dropped without a question.
    CompleterEntrepriseExemple(CreerEntreprise());
    Page->Activer();
    EXPECT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
    EXPECT_FALSE(Page->AChangements());
    EXPECT_EQ(Page->CarteAide(), QString());
    EXPECT_TRUE(Registre()->isVisible());
}

TEST_F(PageFactures, DesReglagesIllisiblesLaissentLeDepotManuel) {
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    // SUPERPDP was stored just before the table goes, so the MANUEL read below can only be the
    // fallback.
    AltererBrut(Base().Chemin(), QStringLiteral("DROP TABLE PLATEFORME"));
    Ouvrir();
    EXPECT_EQ(Page->Reglages().Code, QStringLiteral("MANUEL"));
    EXPECT_FALSE(W("FReleverRegistre")->isVisible());
    const QString log = QString::fromUtf8(
        LireOctets(DossierJournal() + QLatin1Char('/') + Instant.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
    EXPECT_TRUE(log.contains(QStringLiteral("Réglages de la plateforme illisibles : "))) << log.toStdString();
}
