// The editor's bar of buttons: their texts, the levels at which it compacts, and the buttons shown in each state.
#include "PageFacturesEcranTests.h"

TEST_F(PageFactures, LeBoutonDEmissionDitSiLaFacturePartPourLaPlateforme) {
    const qint64 id = Enregistre(Juin(1));
    Ouvrir();
    Page->OuvrirFacture(id);
    EXPECT_EQ(W<TkBouton>("FEmettre")->Texte(), QStringLiteral("Émettre…"));
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    Page->Activer();
    EXPECT_EQ(W<TkBouton>("FEmettre")->Texte(), QStringLiteral("Émettre et envoyer…"));
}

TEST_F(PageFactures, LaBarreDeLEditeurSeCompacteParNiveaux) {
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    qint64 facture = 0;
    Emis(Juin(1), &facture);
    Ouvrir(QSize(2000, 700));
    Page->OuvrirFacture(facture);
    // Every button of the toolbar, as a validated invoice may show them.
    const char* const tous[] = {"FRetour",  "FEnregistrer", "FSupprimer",  "FEmettre", "FValider",   "FControler",
                                "FControlerPdp", "FExporter", "FReemettre", "FEnvoyer", "FEncaisser", "FReleverSaisie"};
    for (const char* nom : tous) W(nom)->show();

    QList<int> largeurs;
    for (int n = 0; n <= 4; ++n) {
        // At the last level, every secondary button as a glyph alone.
        Page->TextesBoutons(n, n == 4 ? static_cast<int>(std::size(tous)) : 0);
        largeurs << Page->LargeurBoutons();
        if (n > 0) ASSERT_LT(largeurs[n], largeurs[n - 1]) << n;
    }
    // The level the toolbar shows, by the words of three of its buttons.
    auto niveauA = [&](int ALargeur) {
        Page->resize(ALargeur, 700);
        QCoreApplication::processEvents();
        Page->Disposer();
        const auto* retour = W<TkBouton>("FRetour");
        if (retour->Texte().isEmpty()) return 4;
        if (retour->SansGlyphe()) return 3;
        if (W<TkBouton>("FControlerPdp")->Texte() != QStringLiteral("Contrôler chez SUPER PDP")) return 2;
        return W<TkBouton>("FEnregistrer")->Texte() == QStringLiteral("Enregistrer le brouillon") ? 0 : 1;
    };
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(niveauA(largeurs[n] + 48), n);
        EXPECT_EQ(niveauA(largeurs[n] + 47), n + 1);
    }
    EXPECT_EQ(niveauA(largeurs[3] + 48), 3);
    // A pixel short, one button gives its words, the others keep theirs and the primary one its short word.
    niveauA(largeurs[3] + 47);
    EXPECT_EQ(W<TkBouton>("FSupprimer")->Texte(), QString());
    EXPECT_EQ(W<TkBouton>("FSupprimer")->toolTip(), QStringLiteral("Supprimer le brouillon"));
    for (const char* nom : {"FRetour", "FEnregistrer", "FControler", "FControlerPdp", "FReleverSaisie"})
        EXPECT_FALSE(W<TkBouton>(nom)->Texte().isEmpty()) << nom;
    EXPECT_EQ(W<TkBouton>("FEmettre")->Texte(), QStringLiteral("Émettre…"));
    EXPECT_EQ(W<TkBouton>("FEmettre")->toolTip(), QStringLiteral("Émettre et envoyer…"));
    // Shortened, a button keeps words; its full words or its hint go to the tip.
    niveauA(largeurs[2] + 48);
    EXPECT_EQ(W<TkBouton>("FEnregistrer")->Texte(), QStringLiteral("Enregistrer"));
    EXPECT_EQ(W<TkBouton>("FEnregistrer")->toolTip(), QStringLiteral("Enregistrer le brouillon"));
    EXPECT_EQ(W<TkBouton>("FReleverSaisie")->Texte(), QStringLiteral("Relever"));
    EXPECT_EQ(W<TkBouton>("FExporter")->Texte(), QStringLiteral("Fichier…"));
    EXPECT_EQ(W<TkBouton>("FRetour")->Texte(), QStringLiteral("Registre"));
    // Past the last level the glyphs show alone, with their words as the tip.
    niveauA(largeurs[4]);
    EXPECT_EQ(W<TkBouton>("FRetour")->toolTip(), QStringLiteral("Registre"));
    EXPECT_EQ(W<TkBouton>("FReleverSaisie")->toolTip(), QStringLiteral("Relever les statuts"));
    // Beside the send button, the file button is a secondary one and folds too.
    EXPECT_FALSE(W<TkBouton>("FExporter")->Principal());
    EXPECT_EQ(W<TkBouton>("FExporter")->toolTip(), QStringLiteral("Enregistrer le fichier…"));
    for (const char* nom : {"FEmettre", "FValider", "FEnvoyer", "FEncaisser"}) EXPECT_FALSE(W<TkBouton>(nom)->Texte().isEmpty()) << nom;
    // The issue button stands rightmost, the back button leftmost.
    EXPECT_EQ(W("FEmettre")->geometry().right() + 1, Page->width() - 24);
    EXPECT_EQ(W("FRetour")->x(), 24);
}

TEST_F(PageFactures, LaBarreDeLEditeurSuitLEtatLaVoieEtLaPlateforme) {
    TkClient particulier;
    particulier.Genre = QStringLiteral("PARTICULIER");
    particulier.Nom = QStringLiteral("Jeanne Martin");
    particulier.Adresse1 = QStringLiteral("2 allée des Pins");
    particulier.CodePostal = QStringLiteral("56100");
    particulier.Ville = QStringLiteral("Lorient");
    particulier.Pays = QStringLiteral("FR");
    const qint64 idParticulier = EnregistrerClient(Base(), particulier);

    const QStringList brouillon = {"FEnregistrer", "FSupprimer", "FControler", "FEmettre"};
    const struct {
        const char* Nom;
        const char* Plateforme;  // the settings when the editor opens
        std::function<qint64()> Facture;  // 0: a new invoice
        QStringList Visibles;
        bool SupprimerActif;
        bool ExporterPrincipal;
    } cas[] = {
        {"brouillon enregistré", "MANUEL", [this] { return Enregistre(Juin(1)); }, brouillon, true, true},
        {"nouvelle facture", "MANUEL", [] { return qint64(0); }, brouillon, false, true},
        {"brouillon pour un particulier", "MANUEL",
         [this, idParticulier] {
             TkFactureSaisie f = Brouillon(Juin(1), idParticulier);
             return EnregistrerFacture(Base(), f);
         },
         {"FEnregistrer", "FSupprimer", "FValider"}, true, true},
        {"fichier à déposer", "MANUEL", [this] { qint64 id = 0; Emis(Juin(1), &id); return id; }, {"FExporter"},
         true, true},
        {"fichier rejeté par la plateforme", "MANUEL",
         [this] {
             qint64 id = 0;
             const qint64 flux = Emis(Juin(1), &id);
             NoterStatut(Base(), flux, 213, QStringLiteral("Doublon"), TkMontant(), false);
             return id;
         },
         {"FExporter", "FReemettre"}, true, true},
        {"fichier à envoyer", "SUPERPDP",
         [this] {
             RegerPlateforme(QStringLiteral("SUPERPDP"));
             qint64 id = 0;
             Emis(Juin(1), &id);
             return id;
         },
         {"FEnvoyer", "FExporter"}, true, false},
        {"fichier remis", "SUPERPDP",
         [this] {
             RegerPlateforme(QStringLiteral("SUPERPDP"));
             qint64 id = 0;
             NoterEnvoi(Base(), Emis(Juin(1), &id), QStringLiteral("pdp-77"));
             return id;
         },
         {"FEncaisser", "FReleverSaisie", "FExporter"}, true, false},
        {"vente validée à un particulier", "MANUEL",
         [this, idParticulier] {
             TkFactureSaisie f = Brouillon(Juin(1), idParticulier);
             ValiderFacture(Base(), f);
             return f.Id;
         },
         {"FNoterEncaissement"}, true, false},
    };
    Ouvrir(QSize(1600, 800));
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const qint64 id = c.Facture();
        Page->MontrerRegistre();
        if (id)
            Page->OuvrirFacture(id);
        else
            Page->NouvelleSaisie(QStringLiteral("380"));
        ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        QStringList attendus = c.Visibles;
        // The control at the platform comes with the platforms that offer it.
        if (attendus.contains(QStringLiteral("FControler")) && Page->Reglages().SaitControler())
            attendus.insert(3, QStringLiteral("FControlerPdp"));
        EXPECT_EQ(Visibles(), attendus);
        EXPECT_EQ(W("FSupprimer")->isEnabled(), c.SupprimerActif);
        if (attendus.contains(QStringLiteral("FExporter"))) {
            EXPECT_EQ(W<TkBouton>("FExporter")->Principal(), c.ExporterPrincipal);
        }
        TkReglagesPlateforme r = LireReglagesPlateforme(Base());
        r.Code = QStringLiteral("MANUEL");
        EnregistrerReglagesPlateforme(Base(), r);
    }
}
