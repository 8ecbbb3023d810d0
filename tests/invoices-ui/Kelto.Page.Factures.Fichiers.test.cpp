// The files of an invoice in the editor: their numbering, their statuses and what the platform says of them.
#include "PageFacturesEcranTests.h"

// Builds issued invoices straight in the base, then reads what the editor shows for them: the file
// text, the status list and the platform's explanation. Each test writes its files and statuses
// first, opens the page, and after a later change reopens the invoice or refreshes the page before
// checking again. Widget pointers are kept across those steps, so the page must refill its widgets
// rather than replace them.
TEST_F(PageFactures, LesFichiersEmisSeNumerotentQuandIlsSontPlusieurs) {
    TkFactureSaisie f = Brouillon(Juin(1));
    // Issued again twice after a rejection.
    QList<qint64> flux;
    // The same invoice is issued three times, and only the first two files get a refusal; the
    // third stays free for the platform's own status below.
    for (int i = 0; i < 3; ++i) {
        flux << Emettre(Base(), f, QStringLiteral("CII"));
        if (i < 2) NoterStatut(Base(), flux.last(), 213, QStringLiteral("Doublon"), TkMontant(), false);
    }
    // Written by SQL because this row has a NULL CODE, whereas the NoterStatut calls here pass a
    // numeric one.
    Base().Executer(QStringLiteral("INSERT INTO STATUTS (ID_FLUX, CODE, DATE_STATUT, SOURCE, CODE_PLATEFORME, TEXTE_PLATEFORME, "
                                   "CREE_LE) VALUES (?, NULL, '2026-06-15T10:00:00', 'PLATEFORME', 'X-7', "
                                   "'En attente chez le destinataire', '2026-06-15T10:00:00')"),
                   {flux[2]});
    qint64 seul = 0;
    const qint64 fluxSeul = Emis(Juin(2), &seul);
    // 50 € paid must leave the 70,00 € expected below, so this relies on Emis issuing an invoice
    // with 120 € due.
    NoterStatut(Base(), fluxSeul, 212, QString(), TkMontant::DeEntier(50), true);
    Ouvrir();

    Page->OuvrirFacture(f.Id);
    const QString texte = W<TkValeur>("FInfoFichier")->Texte();
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Envoi 1 : "))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("\r\n\r\nEnvoi 2 : ")));
    EXPECT_TRUE(texte.contains(QStringLiteral("\r\n\r\nEnvoi 3 : ")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Empreinte SHA-256 : ")));
    auto* statuts = W<TkListe>("FStatuts");
    ASSERT_EQ(statuts->Nombre(), 3);
    // Rows follow the order of the files: row 0 belongs to envoi 1, row 1 to envoi 2, and the
    // platform's row for the third file comes last.
    for (int i = 0; i < 2; ++i) {
        const TkRangee r = statuts->Rangee(i);
        EXPECT_EQ(r.Cellules[2], QStringLiteral("envoi %1 · Doublon").arg(i + 1));
        EXPECT_EQ(r.Cellules[3], QStringLiteral("noté par vous"));
        EXPECT_EQ(r.Couleurs[1], CouleurErreur);
    }
    // A status the platform names only by its own code keeps its words, greyed.
    const TkRangee plateforme = statuts->Rangee(2);
    EXPECT_EQ(plateforme.Cellules[1], QStringLiteral("En attente chez le destinataire"));
    EXPECT_EQ(plateforme.Cellules[3], QStringLiteral("relevé"));
    EXPECT_EQ(plateforme.Couleurs[1], CouleurTexte3);
    EXPECT_TRUE(W("FStatut")->isVisible());
    EXPECT_TRUE(W("FNoter")->isVisible());

    // One file: no numbering; a payment is green, and what is left is said.
    Page->OuvrirFacture(seul);
    const QString un = W<TkValeur>("FInfoFichier")->Texte();
    EXPECT_FALSE(un.contains(QStringLiteral("Envoi"))) << un.toStdString();
    EXPECT_TRUE(un.endsWith(QStringLiteral("Encaissée en partie : reste 70,00 €."))) << un.toStdString();
    ASSERT_EQ(statuts->Nombre(), 1);
    EXPECT_EQ(statuts->Rangee(0).Cellules[2], QStringLiteral("50,00 €"));
    EXPECT_EQ(statuts->Rangee(0).Couleurs[1], CouleurSucces);
}

TEST_F(PageFactures, LaPlateformeSExpliqueSelonLeDernierFichier) {
    // Set before Emis, because the file keeps the channel it was issued for: it still counts as an
    // API file once the settings return to manual.
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    qint64 id = 0;
    const qint64 flux = Emis(Juin(1), &id);
    Ouvrir();
    Page->OuvrirFacture(id);
    auto* info = W<TkValeur>("FInfoPlateforme");
    EXPECT_TRUE(info->Texte().startsWith(QStringLiteral("Pas encore remise à "))) << info->Texte().toStdString();
    EXPECT_FALSE(W("FStatut")->isVisible());
    EXPECT_FALSE(W("FNoter")->isVisible());

    // The settings back to manual filing: the file waits for a platform no longer set.
    TkReglagesPlateforme r = LireReglagesPlateforme(Base());
    r.Code = QStringLiteral("MANUEL");
    EnregistrerReglagesPlateforme(Base(), r);
    // Activer alone must reread the settings, with the same invoice still open.
    Page->Activer();
    EXPECT_EQ(info->Texte(), QStringLiteral("Émise pour une plateforme par son API, qui n'est plus réglée : réglez-la dans la "
                                            "page Entreprise pour la remettre."));

    // The settings are still manual here, yet the identifier received takes precedence over the
    // message about a platform no longer set.
    NoterEnvoi(Base(), flux, QStringLiteral("pdp-77"));
    Page->OuvrirFacture(id);
    EXPECT_TRUE(info->Texte().startsWith(QStringLiteral("Remise à la plateforme : son identifiant chez elle est pdp-77.")));

    // A manually filed invoice takes its statuses by hand.
    qint64 manuelle = 0;
    Emis(Juin(2), &manuelle);
    Page->OuvrirFacture(manuelle);
    EXPECT_TRUE(info->Texte().startsWith(QStringLiteral("Émise pour le dépôt à la main")));
    EXPECT_TRUE(W("FStatut")->isVisible());
    EXPECT_TRUE(W("FNoter")->isVisible());
    EXPECT_FALSE(W("FStatutMotif")->isVisible());
    // Choices are picked by position: 1 asks for a reason, 3 for an amount, so reordering the list
    // breaks these checks.
    Choisir(W<TkChoix>("FStatut"), 1);
    EXPECT_TRUE(W("FStatutMotif")->isVisible());
    EXPECT_EQ(W<TkChamp>("FStatutMotif")->Indice(), QStringLiteral("Le motif que donne la plateforme"));
    Choisir(W<TkChoix>("FStatut"), 3);
    EXPECT_FALSE(W("FStatutMotif")->isVisible());
    EXPECT_TRUE(W("FStatutMontant")->isVisible());
}

// The issued files' status rows take the colours of the theme chosen.
TEST_F(PageFactures, LesStatutsDesFichiersSuiventLeTheme) {
    const quint8 avant = ThemeCourant;
    qint64 id = 0;
    const qint64 flux = Emis(Juin(1), &id);
    NoterStatut(Base(), flux, 213, QStringLiteral("Doublon"), TkMontant(), false);
    Ouvrir();
    Page->OuvrirFacture(id);
    auto* statuts = W<TkListe>("FStatuts");
    ASSERT_EQ(statuts->Nombre(), 1);
    QList<QRgb> rouges;
    for (const TkTheme& t : Themes)
        if (!rouges.contains(t.Erreur.rgba())) rouges << t.Erreur.rgba();
    // With a single red shared by the themes, rows left in their old colour would pass unnoticed.
    ASSERT_GT(rouges.size(), 1) << "the themes must differ for the rows to show it";
    for (quint8 theme = 0; theme < Themes.size(); ++theme) {
        SCOPED_TRACE(int(theme));
        ChoisirTheme(theme);
        // The invoice is not reopened, so the existing row itself must be recoloured.
        Page->AppliquerTheme();
        EXPECT_EQ(statuts->Rangee(0).Couleurs.value(1), CouleurErreur);
    }
    // Puts the theme back for the tests that follow; the ASSERT checks all come before the first
    // change, so a failed one cannot skip this.
    ChoisirTheme(avant);
    Page->AppliquerTheme();
}
