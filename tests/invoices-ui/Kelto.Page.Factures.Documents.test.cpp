// The documents read into drafts through the page, the issued file recorded for filing, the statuses noted by hand
// and the timed fetch of statuses from the platform.
#include "DocumentsFacturesTests.h"

// Through the button: one draft opens in the editor with the reading's
// remarks shown once, several leave the register with their count, a window
// closed does nothing, an unreadable file says why; the folder is remembered.
TEST_F(PageDocuments, UnDocumentLuDevientSesBrouillons) {
    const QString xlsx = Classeur(QStringLiteral("dupont.xlsx"));
    const QString csv = Fichier(QStringLiteral("ventes.csv"), CsvDeuxFactures);
    const QString casse = Fichier(QStringLiteral("casse.xml"), "<?xml version=\"1.0\"?><rsm:CrossIndustryInvoice "
                                                               "xmlns:rsm=\"urn:un:unece:uncefact:data:standard:"
                                                               "CrossIndustryInvoice:100\"><rsm:Exchanged");
    const struct {
        QString Fichier;
        TkGeste Geste;
        int Brouillons;
        TkModeFactures Mode;
        const char* Message;
        bool Erreur;
    } cas[] = {
        {xlsx, TkGeste::Creer, 1, TkModeFactures::mfSaisie, "", false},
        {csv, TkGeste::Creer, 2, TkModeFactures::mfRegistre, "2 brouillons créés : ouvrez chacun pour le vérifier.", false},
        {csv, TkGeste::Fermer, 0, TkModeFactures::mfRegistre, "", false},
        {casse, TkGeste::Creer, 0, TkModeFactures::mfRegistre, nullptr, true},
    };
    TkChoisisseurEnregistre choisisseur;
    Ouvrir();
    qint64 avant = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(S(QFileInfo(c.Fichier).fileName()));
        Page->MontrerRegistre();
        Page->Signaler(QString(), false);
        avant = Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM FACTURES")).Entier();
        choisisseur.Chemins = {c.Fichier};
        const bool montree = AvecFenetre(c.Geste, [&] { Cliquer("FLireDocument"); });
        EXPECT_EQ(montree, c.Fichier != casse);
        EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM FACTURES")).Entier(), avant + c.Brouillons);
        EXPECT_EQ(Page->Mode(), c.Mode);
        if (c.Message) {
            EXPECT_EQ(S(Page->Message()), c.Message);
        }
        EXPECT_EQ(Page->MessageErreur(), c.Erreur) << S(Page->Message());
        if (c.Erreur) {
            EXPECT_FALSE(Page->Message().isEmpty());
        }
        EXPECT_EQ(S(LireFil().last().mid(10)), "lecture d'un document ." + S(QFileInfo(c.Fichier).suffix()));
    }
    EXPECT_TRUE(Journal().contains(QStringLiteral("Document lu (.csv) : 2 brouillon(s)")));
    EXPECT_TRUE(Journal().contains(QStringLiteral("Document lu (.xlsx) : 1 brouillon(s)")));

    // The open dialog: its title, both cases of each name, then the folder remembered.
    ASSERT_EQ(choisisseur.Demandes.size(), 4);
    const auto& d = choisisseur.Demandes.first();
    EXPECT_EQ(S(d.Titre), "Le document de la facture");
    EXPECT_EQ(d.Depart, DossierDocumentsUtilisateur());
    for (const char* motif : {"*.pdf", "*.PDF", "*.xlsx", "*.XLSX", "*.csv", "*.jpeg", "*.TIFF", "*.xml"})
        EXPECT_TRUE(d.Filtre.contains(QLatin1String(motif) + u' ') || d.Filtre.contains(QLatin1String(motif) + u')')) << motif;
    EXPECT_TRUE(d.Filtre.endsWith(QStringLiteral(";;Tous les fichiers (*)"))) << S(d.Filtre);
    EXPECT_EQ(choisisseur.Demandes.last().Depart, QDir::toNativeSeparators(Fichiers));
    EXPECT_EQ(LireReglage(QStringLiteral("Documents"), QStringLiteral("Dossier")), QDir::toNativeSeparators(Fichiers));

    // Cancelled: nothing read, nothing remembered.
    EcrireReglage(QStringLiteral("Documents"), QStringLiteral("Dossier"), Fichiers + QStringLiteral("/parti"));
    choisisseur.Chemins.clear();
    EXPECT_FALSE(AvecFenetre(TkGeste::Creer, [&] { Cliquer("FLireDocument"); }));
    EXPECT_EQ(choisisseur.Demandes.last().Depart, DossierDocumentsUtilisateur());
    EXPECT_EQ(LireReglage(QStringLiteral("Documents"), QStringLiteral("Dossier")), Fichiers + QStringLiteral("/parti"));
}

// The one draft of a spreadsheet: the notice of the reading shows once, and
// the client read (not created) stays with that draft for the directory.
TEST_F(PageDocuments, LeBrouillonUniqueSOuvreAvecSesRemarques) {
    Ouvrir();
    ASSERT_TRUE(AvecFenetre(TkGeste::Creer, [&] { Page->LireDocument(Classeur(QStringLiteral("dupont.xlsx"))); }));
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
    const qint64 id = Page->Facture().Id;
    EXPECT_EQ(S(Page->Facture().Origine), "DOCUMENT");
    EXPECT_EQ(Page->Facture().IdClient, 0);
    auto* avis = W<TkAvis>("FAvis");
    EXPECT_TRUE(avis->isVisible());
    EXPECT_EQ(S(avis->Titre()), "Lue dans le document : à vérifier");
    // The client read is said once, by its name in the client field and the line under it, not in the notice.
    EXPECT_FALSE(avis->Lignes().join(u' ').contains(QStringLiteral("SARL Dupont"))) << S(avis->Lignes().join(u'|'));
    const auto clientLu = [&] {
        EXPECT_EQ(S(W<TkChoix>("FClient")->Texte()), "SARL Dupont");
        EXPECT_TRUE(W<TkValeur>("FVoie")->Texte().startsWith(QStringLiteral("Le document nomme le client « SARL Dupont »")))
            << S(W<TkValeur>("FVoie")->Texte());
    };
    clientLu();

    // Reopened, the draft says its reading's remarks again until the user settles them, and still names its client.
    const QStringList remarques = avis->Lignes();
    Page->MontrerRegistre();
    Page->OuvrirFacture(id);
    EXPECT_TRUE(W<TkAvis>("FAvis")->isVisible());
    EXPECT_EQ(W<TkAvis>("FAvis")->Lignes(), remarques);
    clientLu();
}

// Lines that miss the totals their document states, read through the window
// into a draft: the window's notice, its question and the draft say one
// sentence of it; until the user corrects the lines or accepts theirs, the
// draft's totals and the register show the document's, with the lines' sum and
// the gap beside them in the warning colour, created, reopened and after a
// restart. « Émettre… » then asks which totals to keep before anything is
// frozen: the document's keep the draft as it is; the lines' are accepted.
// Such a reading is not learned as a model.
TEST_F(PageDocuments, UnBrouillonMontreLesTotauxDuDocumentJusquACeQueLUtilisateurTranche) {
    QByteArray feuille = FeuilleFacture();
    for (const auto& [avant, apres] : {std::pair{Cellule("D16", 120), Cellule("D16", 1200)}, std::pair{Cellule("D17", 24), Cellule("D17", 240)},
                                       std::pair{Cellule("D18", 144), Cellule("D18", 1440)}}) {
        ASSERT_TRUE(feuille.contains(avant));
        feuille.replace(avant, apres);
    }
    const QString chemin = Fichiers + QStringLiteral("/ecart.xlsx");
    EcrireClasseur(chemin, {feuille});
    const auto euros = [](int AEuros) { return FormaterMontant(TkMontant::DeEntier(AEuros), QStringLiteral("#,##0.00")); };
    const QString phrase = QStringLiteral("Les lignes lues font 120,00 HT, le document dit %1 HT (écart de %2) : vérifiez les lignes.")
                               .arg(euros(1200), euros(1080));
    QStringList questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q.Message;
        return Q.Titre == QStringLiteral("Les lignes ne font pas le total du document");
    });
    Ouvrir();
    bool retenir = true;
    QStringList avisFenetre;
    ASSERT_TRUE(AvecFenetreModale<TkFenetreDocument>(
        [&](TkFenetreDocument& f) {
            retenir = f.CaseRetenir()->Coche() || f.CaseRetenir()->isEnabled();
            avisFenetre = f.Avis()->Lignes();
            QTest::mouseClick(f.BoutonCreer(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        },
        [&] { Page->LireDocument(chemin); }));
    PoserRepondeur(nullptr);
    EXPECT_FALSE(retenir);
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM MODELES")).Entier(), 0);
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
    // One sentence, once in each: the window, its question, the draft.
    EXPECT_EQ(avisFenetre.count(phrase), 1) << S(avisFenetre.join(u'|'));
    EXPECT_EQ(questions.join(u'|').count(phrase), 1) << S(questions.join(u'|'));
    const qint64 id = Page->Facture().Id;
    const auto rangee = [&] {
        auto* registre = W<TkListe>("FRegistre");
        for (int i = 0; i < registre->Nombre(); ++i)
            if (registre->Rangee(i).Id == id) return registre->Rangee(i);
        ADD_FAILURE() << id;
        return TkRangee();
    };
    // Each total of the draft: the amount shown and what is said under it.
    const auto totaux = [&] {
        QStringList r;
        for (const TkLigneTotal& l : Page->LignesTotaux()) r << FormaterMontant(l.Montant) + (l.Ecart.isEmpty() ? QString() : QStringLiteral(" / ") + l.Ecart);
        return r;
    };
    const QStringList totauxDuDocument{
        QStringLiteral("%1 € / lignes : 120,00 € · écart de %2 €").arg(euros(1200), euros(1080)),
        QStringLiteral("240,00 € / lignes : 24,00 € · écart de 216,00 €"),
        QStringLiteral("%1 € / lignes : 144,00 € · écart de %2 €").arg(euros(1440), euros(1296))};
    AChaqueMoment(
        id,
        [&] {
            EXPECT_EQ(W<TkAvis>("FAvis")->Lignes().count(phrase), 1) << S(W<TkAvis>("FAvis")->Lignes().join(u'|'));
            EXPECT_EQ(totaux(), totauxDuDocument);
            EXPECT_TRUE(W<TkCase>("FEcartAccepte")->isVisible());
            Cliquer("FControler");
            EXPECT_EQ(W<TkAvis>("FAvis")->Lignes().count(phrase), 1) << S(W<TkAvis>("FAvis")->Lignes().join(u'|'));
        },
        {Cree, Rouvert, Redemarre},
        [&] {
            const TkRangee r = rangee();
            EXPECT_EQ(S(r.Cellules.value(4)), S(euros(1440) + QStringLiteral(" €")));
            EXPECT_EQ(S(r.Cellules.value(7)), S(QStringLiteral("lignes : 144,00 € TTC, écart de %1 €").arg(euros(1296))));
            EXPECT_EQ(r.Couleurs.value(7), QColor(CouleurAttention));
            EXPECT_EQ(S(r.Indices.value(4)), S(phrase));
        });

    // « Émettre… » asks which totals to keep before anything is frozen: the document's leave the draft as it was.
    Page->OuvrirFacture(id);
    QList<TkQuestion> posees;
    bool lignes = false;
    PoserRepondeur([&](TkQuestion& Q) {
        posees << Q;
        return lignes;
    });
    Cliquer("FEmettre");
    ASSERT_EQ(posees.size(), 1);
    EXPECT_EQ(S(posees[0].Titre), "Quels totaux garder ?");
    EXPECT_TRUE(posees[0].Message.startsWith(phrase)) << S(posees[0].Message);
    EXPECT_EQ(S(posees[0].Non), "Les totaux du document");
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_FALSE(Page->Facture().EcartAccepte);
    EXPECT_EQ(totaux(), totauxDuDocument);
    // The lines': accepted as the card's box would, the draft then carries them and nothing is said of the gap.
    posees.clear();
    lignes = true;
    Cliquer("FEmettre");
    PoserRepondeur(nullptr);
    ASSERT_GE(posees.size(), 1);
    EXPECT_EQ(S(posees[0].Titre), "Quels totaux garder ?");
    EXPECT_TRUE(W<TkCase>("FEcartAccepte")->Coche());
    EXPECT_TRUE(Page->Facture().EcartAccepte);
    EXPECT_FALSE(Page->Facture().EstValidee());
    EXPECT_EQ(totaux(), (QStringList{QStringLiteral("120,00 €"), QStringLiteral("24,00 €"), QStringLiteral("144,00 €")}));
    EXPECT_FALSE(W<TkAvis>("FAvis")->Lignes().join(u'|').contains(phrase));
    Cliquer("FEnregistrer");
    Page->MontrerRegistre();
    EXPECT_EQ(S(rangee().Cellules.value(4)), "144,00 €");
    EXPECT_TRUE(rangee().Indices.value(4).isEmpty());
    EXPECT_FALSE(rangee().Cellules.value(7).contains(QStringLiteral("écart")));
}

// What a reading doubts stays with its draft: created anyway, the draft keeps
// each doubt in its notice, at creation and once reopened, "Contrôler" names
// it, and the reading is not learned as a model. Each document is the one
// invoice of the other tests changed in one way.
TEST_F(PageDocuments, UnBrouillonGardeLesDoutesDeSaLecture) {
    const auto remplacer = [](QByteArray AFeuille, const QByteArray& AAvant, const QByteArray& AApres) {
        EXPECT_TRUE(AFeuille.contains(AAvant)) << AAvant.toStdString();
        return AFeuille.replace(AAvant, AApres);
    };
    const QByteArray ligne13 = Rangee(13, Cellule("A13", "Dépose de l'ancien carrelage") + Cellule("B13", 10) + Cellule("C13", 12) +
                                              Cellule("D13", 120));
    const QByteArray totaux = Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 120)) +
                              Rangee(17, Cellule("C17", "TVA 20 %") + Cellule("D17", 24)) +
                              Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 144));
    const QByteArray sansDate = remplacer(FeuilleFacture(), Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "10/06/2026")), {});
    // A line whose quantity × price is not its amount: its price is taken from the amount.
    const QByteArray ligneDouteuse = remplacer(
        FeuilleFacture(), ligne13 + totaux,
        ligne13 + Rangee(14, Cellule("A14", "Forfait déplacement") + Cellule("B14", 3) + Cellule("C14", 45) + Cellule("D14", 45)) +
            Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 165)) + Rangee(17, Cellule("C17", "TVA 20 %") + Cellule("D17", 33)) +
            Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 198)));
    // A line of an amount alone that neither its figures nor the total confirm (a carried subtotal, « À reporter », is
    // no line at all).
    const QByteArray report =
        remplacer(FeuilleFacture(), ligne13, ligne13 + Rangee(14, Cellule("A14", "Frais divers") + Cellule("D14", 4231.37)));
    const QByteArray franchise =
        remplacer(FeuilleFacture(), totaux,
                  Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 120)) +
                      Rangee(17, Cellule("A17", "TVA non applicable, article 293 B du CGI")) +
                      Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 120)));
    // Two rates stated, none on the lines: 20 % supposed on each, which makes 240 TTC for the 230 stated.
    const QByteArray tauxSuppose = remplacer(
        FeuilleFacture(), ligne13 + totaux,
        Rangee(13, Cellule("A13", "Pose") + Cellule("B13", 1) + Cellule("C13", 100) + Cellule("D13", 100)) +
            Rangee(14, Cellule("A14", "Fourniture") + Cellule("B14", 1) + Cellule("C14", 100) + Cellule("D14", 100)) +
            Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 200)) + Rangee(17, Cellule("C17", "TVA 10 %") + Cellule("D17", 10)) +
            Rangee(18, Cellule("C18", "TVA 20 %") + Cellule("D18", 20)) + Rangee(19, Cellule("C19", "Total TTC") + Cellule("D19", 230)));
    const struct {
        const char* Nom;
        QByteArray Feuille;
        const char* Avis;      // in the notice, at creation and once reopened
        const char* Controle;  // in the control's blocking points
    } cas[] = {
        {"date non trouvée", sansDate, "Le document ne donne pas la date de la facture : donnez-la.",
         "La date de la facture manque : le document lu n'en donnait pas. Donnez-la."},
        {"ligne douteuse", ligneDouteuse, "la ligne « Forfait déplacement » (45,00 : son prix est tiré du montant)",
         "la ligne « Forfait déplacement » (45,00 : son prix est tiré du montant)"},
        {"montant que rien ne confirme", report, "la ligne « Frais divers »", "la ligne « Frais divers »"},
        {"TVA non applicable", franchise, "la vente en franchise en base de TVA (le document dit « TVA non applicable »)",
         "La vente est en franchise en base de TVA (TVA non applicable, article 293 B du CGI), alors que l'entreprise n'y est pas"},
        {"taux supposé", tauxSuppose, "la ligne « Pose » (100,00 : son taux de TVA est supposé)",
         "la ligne « Fourniture » (100,00 : son taux de TVA est supposé)"},
    };
    // Every question of the window answered "Créer quand même".
    QStringList questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q.Titre;
        return true;
    });
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        questions.clear();
        const QString chemin = Fichiers + u'/' + QString::fromUtf8(c.Nom) + QStringLiteral(".xlsx");
        EcrireClasseur(chemin, {c.Feuille});
        bool retenir = true;
        QString raison;
        Page->MontrerRegistre();
        ASSERT_TRUE(AvecFenetreModale<TkFenetreDocument>(
            [&](TkFenetreDocument& f) {
                retenir = f.CaseRetenir()->Coche() || f.CaseRetenir()->isEnabled();
                raison = f.RaisonDeNePasRetenir();
                QTest::mouseClick(f.BoutonCreer(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            },
            [&] { Page->LireDocument(chemin); }));
        EXPECT_FALSE(retenir) << S(raison);
        EXPECT_FALSE(raison.isEmpty());
        EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM MODELES")).Entier(), 0);
        ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie) << S(Page->Message()) << " " << S(questions.join(u'|'));
        AChaqueMoment(
            Page->Facture().Id,
            [&] {
                auto* avis = W<TkAvis>("FAvis");
                EXPECT_TRUE(avis->isVisible());
                EXPECT_EQ(S(avis->Titre()), "Lue dans le document : à vérifier");
                EXPECT_TRUE(avis->Lignes().join(u'|').contains(QString::fromUtf8(c.Avis))) << S(avis->Lignes().join(u'|'));
            },
            {Cree, Rouvert});
        Cliquer("FControler");
        EXPECT_TRUE(Page->MessageErreur()) << S(Page->Message());
        // Each fault once, in words: no rule's code beside it.
        const QStringList controle = W<TkAvis>("FAvis")->Lignes();
        EXPECT_EQ(std::count_if(controle.cbegin(), controle.cend(),
                                [&](const QString& ALigne) { return ALigne.contains(QString::fromUtf8(c.Controle)); }),
                  1)
            << S(controle.join(u'|'));
        EXPECT_FALSE(controle.join(u'|').contains(QRegularExpression(QStringLiteral("\\((BT|BG|BR)-")))) << S(controle.join(u'|'));
        // The sale without VAT the company may not make is named by its blocking point, not again among the doubts.
        EXPECT_FALSE(controle.join(u'|').contains(QStringLiteral("la vente en franchise en base de TVA (le document dit")))
            << S(controle.join(u'|'));
    }
    PoserRepondeur(nullptr);
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM MODELES")).Entier(), 0);
}

// The document window, its question on "Créer le brouillon" and the draft, created then reopened, name the same
// doubts: each line in doubt coloured in the window, counted by the question, framed in the draft; a sale without
// VAT in doubt coloured, named, and its category framed; another seller said first in the window, the question and
// the draft's notice; the reading's remarks kept on the draft. The register marks the draft that holds doubts.
TEST_F(PageDocuments, LaFenetreEtLeBrouillonDisentLesMemesDoutes) {
    const auto remplacer = [](QByteArray AFeuille, const QByteArray& AAvant, const QByteArray& AApres) {
        EXPECT_TRUE(AFeuille.contains(AAvant)) << AAvant.toStdString();
        return AFeuille.replace(AAvant, AApres);
    };
    const QByteArray tva = Rangee(17, Cellule("C17", "TVA 20 %") + Cellule("D17", 24));
    const QByteArray ttc = Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 144));
    const struct {
        const char* Nom;
        QByteArray Feuille;
        int Lignes;      // lines in doubt
        bool Franchise;  // the sale without VAT in doubt
        bool Vendeur;    // another seller
    } cas[] = {
        // No rate anywhere: the 20 % the draft takes is supposed.
        {"taux supposé", remplacer(FeuilleFacture(), tva + ttc, {}), 1, false, false},
        {"remarques seules", FeuilleFacture(), 0, false, false},
        {"autre vendeur",
         remplacer(FeuilleFacture(), ttc, ttc + Rangee(20, Cellule("A20", "Bâtiments Morel SARL - SIRET 443 061 841 00017"))), 0, false,
         true},
        {"franchise en doute",
         remplacer(FeuilleFacture(), tva + ttc,
                   Rangee(17, Cellule("A17", "TVA non applicable, article 293 B du CGI")) +
                       Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 120))),
         0, true, false},
    };
    QStringList titres, questions;
    PoserRepondeur([&](TkQuestion& Q) {
        titres << Q.Titre;
        questions << Q.Message;
        return true;
    });
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        titres.clear();
        questions.clear();
        const QString chemin = Fichiers + u'/' + QString::fromUtf8(c.Nom) + QStringLiteral(".xlsx");
        EcrireClasseur(chemin, {c.Feuille});
        int coloriees = 0;
        QString taux, vendeur;
        bool tvaColoriee = false;
        QStringList avisFenetre;
        Page->MontrerRegistre();
        ASSERT_TRUE(AvecFenetreModale<TkFenetreDocument>(
            [&](TkFenetreDocument& f) {
                for (int i = 0; i < f.ListeLignes()->Nombre(); ++i) {
                    const TkRangee r = f.ListeLignes()->Rangee(i);
                    if (std::any_of(r.Couleurs.cbegin(), r.Couleurs.cend(), [](const QColor& AC) { return AC.isValid(); })) ++coloriees;
                    taux = r.Cellules.value(4);
                }
                tvaColoriee = f.Valeur(TkChampDoc::cdTotalTva)->Couleur() == QColor(CouleurAttention);
                vendeur = f.VendeurAutre();
                avisFenetre = f.Avis()->Lignes();
                QTest::mouseClick(f.BoutonCreer(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            },
            [&] { Page->LireDocument(chemin); }));
        ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie) << S(Page->Message());
        const QString question = questions.join(u'|');
        // The window.
        EXPECT_EQ(coloriees, c.Lignes);
        EXPECT_EQ(S(taux), c.Franchise ? "0 %" : "20 %") << "the rate the draft takes, never a dash";
        EXPECT_EQ(tvaColoriee, c.Franchise);
        EXPECT_EQ(!vendeur.isEmpty(), c.Vendeur);
        if (c.Vendeur) {
            EXPECT_EQ(avisFenetre.value(0), vendeur);
        }
        // Its question.
        EXPECT_EQ(question.contains(c.Lignes == 1 ? QStringLiteral(" : 1 ligne.") : QStringLiteral(" ligne")), c.Lignes > 0) << S(question);
        EXPECT_EQ(question.contains(QStringLiteral("vente en franchise de TVA")), c.Franchise) << S(question);
        EXPECT_EQ(titres.contains(QStringLiteral("Le vendeur n'est pas votre entreprise")), c.Vendeur);
        EXPECT_EQ(titres.isEmpty(), c.Lignes == 0 && !c.Franchise && !c.Vendeur) << S(titres.join(u'|'));
        // The draft, created then reopened.
        const qint64 id = Page->Facture().Id;
        AChaqueMoment(
            id,
            [&] {
                int encadrees = 0;
                for (const auto& l : Page->Lignes()) encadrees += l->Designation->Alerte() ? 1 : 0;
                EXPECT_EQ(encadrees, c.Lignes);
                EXPECT_EQ(W<TkChoix>("FCategorie")->Alerte(), c.Franchise);
                const QStringList avis = W<TkAvis>("FAvis")->Lignes();
                EXPECT_TRUE(W<TkAvis>("FAvis")->isVisible());
                const QString tout = avis.join(u'|');
                EXPECT_EQ(tout.contains(QStringLiteral("son taux de TVA est supposé")), c.Lignes > 0) << S(tout);
                EXPECT_EQ(tout.contains(QStringLiteral("la vente en franchise en base de TVA")), c.Franchise) << S(tout);
                EXPECT_EQ(!vendeur.isEmpty() && avis.contains(vendeur), c.Vendeur) << S(tout);
                EXPECT_TRUE(tout.contains(QStringLiteral("Les lignes sont posées en prestations."))) << S(tout);
            },
            {Cree, Rouvert});
        // The register's row.
        Page->MontrerRegistre();
        auto* registre = W<TkListe>("FRegistre");
        QString statut;
        for (int i = 0; i < registre->Nombre(); ++i)
            if (registre->Rangee(i).Id == id) statut = registre->Rangee(i).Cellules.value(7);
        const int doutes = c.Lignes + (c.Franchise ? 1 : 0);
        EXPECT_EQ(S(statut), doutes == 0 ? std::string() : doutes == 1 ? "1 valeur lue à vérifier" : std::to_string(doutes) + " valeurs lues à vérifier");
    }
    PoserRepondeur(nullptr);
}

// A doubt lasts until the user changes the value or accepts it: the date
// given, the line's quantity changed (and back to the value read), or the
// values accepted as read.
TEST_F(PageDocuments, UnDouteSeLeveQuandLaValeurChangeOuEstAcceptee) {
    QByteArray feuille = FeuilleFacture();
    feuille.replace(Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "10/06/2026")), QByteArray());
    feuille.replace(Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 120)),
                    Rangee(14, Cellule("A14", "Forfait déplacement") + Cellule("B14", 3) + Cellule("C14", 45) + Cellule("D14", 45)) +
                        Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 165)));
    feuille.replace(Cellule("D17", 24), Cellule("D17", 33));
    feuille.replace(Cellule("D18", 144), Cellule("D18", 198));
    const QString chemin = Fichiers + QStringLiteral("/doutes.xlsx");
    EcrireClasseur(chemin, {feuille});
    PoserRepondeur([](TkQuestion&) { return true; });
    Ouvrir();
    ASSERT_TRUE(AvecFenetre(TkGeste::Creer, [&] { Page->LireDocument(chemin); }));
    PoserRepondeur(nullptr);
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
    const qint64 id = Page->Facture().Id;
    // No invented date: the field is empty and framed, the line framed too.
    EXPECT_TRUE(Page->Facture().DateFacture.EstVide());
    EXPECT_TRUE(W<TkChamp>("FDate")->Texte().isEmpty());
    EXPECT_TRUE(W<TkChamp>("FDate")->Alerte());
    ASSERT_EQ(Page->Lignes().size(), 2u);
    EXPECT_FALSE(Page->Lignes()[0]->Designation->Alerte());
    EXPECT_TRUE(Page->Lignes()[1]->Designation->Alerte());
    auto* accepter = W<TkCase>("FDoutesAcceptes");
    EXPECT_TRUE(accepter->isVisible());

    Taper("FDate", QStringLiteral("02/06/2026"));
    EXPECT_FALSE(W<TkChamp>("FDate")->Alerte());
    ::Taper(Page->Lignes()[1]->Quantite, QStringLiteral("2"));
    EXPECT_FALSE(Page->Lignes()[1]->Designation->Alerte());
    ::Taper(Page->Lignes()[1]->Quantite, QStringLiteral("3"));
    EXPECT_TRUE(Page->Lignes()[1]->Designation->Alerte()) << "the line as read again";
    QTest::mouseClick(accepter, Qt::LeftButton, Qt::NoModifier, QPoint(6, 10));
    ASSERT_TRUE(accepter->Coche());
    EXPECT_FALSE(Page->Lignes()[1]->Designation->Alerte());
    Cliquer("FEnregistrer");
    const TkFactureSaisie lu = LireFacture(Base(), id);
    EXPECT_TRUE(lu.Doutes.Acceptes);
    EXPECT_TRUE(DoutesRestants(lu).isEmpty());
    EXPECT_TRUE(PhraseDesDoutes(lu).isEmpty());
    Page->MontrerRegistre();
    Page->OuvrirFacture(id);
    EXPECT_FALSE(W<TkAvis>("FAvis")->isVisible());
}

// The control's notice and the document's card follow the draft without a
// new control: the totals accepted, then refused again, then the line mended
// to the document's totals and stored.
TEST_F(PageDocuments, LAvisDuControleSuitLesLignesEtLAcceptation) {
    QByteArray feuille = FeuilleFacture();
    for (const auto& [avant, apres] : {std::pair{Cellule("D16", 120), Cellule("D16", 1200)}, std::pair{Cellule("D17", 24), Cellule("D17", 240)},
                                       std::pair{Cellule("D18", 144), Cellule("D18", 1440)}}) {
        ASSERT_TRUE(feuille.contains(avant));
        feuille.replace(avant, apres);
    }
    const QString chemin = Fichiers + QStringLiteral("/dix-fois.xlsx");
    EcrireClasseur(chemin, {feuille});
    PoserRepondeur([](TkQuestion& Q) { return Q.Titre == QStringLiteral("Les lignes ne font pas le total du document"); });
    Ouvrir();
    ASSERT_TRUE(AvecFenetre(TkGeste::Creer, [&] { Page->LireDocument(chemin); }));
    PoserRepondeur(nullptr);
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
    auto* avis = W<TkAvis>("FAvis");
    auto* carte = W<TkValeur>("FInfoDocument");
    auto* accepter = W<TkCase>("FEcartAccepte");
    const QString ecart = QStringLiteral("Les lignes lues font 120,00 HT, le document dit ");
    const auto dit = [&](const QString& ATexte) { return avis->Lignes().join(u'|').contains(ATexte); };
    Cliquer("FControler");
    ASSERT_TRUE(dit(ecart)) << S(avis->Lignes().join(u'|'));
    const QString demande = QStringLiteral("Sa validation vous demandera lesquels garder.");
    EXPECT_TRUE(carte->Texte().endsWith(demande)) << S(carte->Texte());

    QTest::mouseClick(accepter, Qt::LeftButton, Qt::NoModifier, QPoint(6, 10));
    ASSERT_TRUE(accepter->Coche());
    EXPECT_FALSE(dit(ecart)) << S(avis->Lignes().join(u'|'));
    EXPECT_TRUE(carte->Texte().endsWith(QStringLiteral("la facture porte ces totaux recalculés."))) << S(carte->Texte());
    QTest::mouseClick(accepter, Qt::LeftButton, Qt::NoModifier, QPoint(6, 10));
    ASSERT_FALSE(accepter->Coche());
    EXPECT_TRUE(dit(ecart)) << S(avis->Lignes().join(u'|'));
    EXPECT_TRUE(carte->Texte().endsWith(demande)) << S(carte->Texte());

    ASSERT_EQ(Page->Lignes().size(), 1u);
    ::Taper(Page->Lignes()[0]->Prix, QStringLiteral("120"));
    Cliquer("FEnregistrer");
    EXPECT_EQ(LireFacture(Base(), Page->Facture().Id).TotalTtc, TkMontant::DeEntier(1440));
    EXPECT_TRUE(carte->Texte().endsWith(QStringLiteral("Les lignes donnent les mêmes totaux."))) << S(carte->Texte());
    EXPECT_TRUE(avis->isVisible());
    EXPECT_FALSE(dit(ecart)) << S(avis->Lignes().join(u'|'));
}

// The document named on the command line: read at the tick of its 400 ms
// timer on the page; without a company it is refused once and never read.
TEST_F(PageDocuments, LeDocumentDeDemarrage) {
    const QString csv = Fichier(QStringLiteral("ventes.csv"), CsvDeuxFactures);
    Ouvrir();
    Page->LireDocumentAuDemarrage(csv);
    QTimer* t = Page->AttenteDocument();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->interval(), 400);
    EXPECT_TRUE(t->isSingleShot());
    EXPECT_TRUE(t->isActive());
    EXPECT_TRUE(AvecFenetre(TkGeste::Creer, [&] { Page->SurAttenteDocument(); }));
    EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(Page->DocumentAttendu().isEmpty());
    EXPECT_EQ(S(Page->Message()), "2 brouillons créés : ouvrez chacun pour le vérifier.");

    // No company yet.
    FermerEntreprise();
    Page->Activer();
    Page->LireDocumentAuDemarrage(csv);
    EXPECT_FALSE(AvecFenetre(TkGeste::Creer, [&] { Page->SurAttenteDocument(); }));
    EXPECT_EQ(S(Page->Message()),
              "Décrivez d'abord votre entreprise : le document se lira ensuite, par « Lire un document… ».");
    EXPECT_TRUE(Page->MessageErreur());
    // Described afterwards: the document is not read behind the user's back.
    CompleterEntrepriseExemple(CreerEntreprise());
    Page->Activer();
    EXPECT_FALSE(AvecFenetre(TkGeste::Creer, [&] { Page->SurAttenteDocument(); }));
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM FACTURES")).Entier(), 0);
}

// Saved twice to one folder: one copy, the folder remembered without its
// trailing separator, the file shown in the file manager. A number made of a
// path stays a name inside the folder. A folder that cannot be written says so
// and is not remembered.
TEST_F(PageDocuments, LeFichierEmisSEnregistrePourLeDepot) {
    qint64 facture = 0, hostile = 0;
    Emise(QString(), &facture);
    // The number of a file made elsewhere, stored as its name.
    const qint64 fluxHostile = Emise(QString(), &hostile);
    Falsifier(Base().Chemin(), QStringLiteral("UPDATE FLUX SET NOM_FICHIER = '../x', NUMERO_FACTURE = '../x' WHERE ID = ") +
                                   QString::number(fluxHostile));
    TkChoisisseurEnregistre choisisseur;
    TkGestionnaireEnregistre gestionnaire;
    TkLanceurEnregistre lanceur;
    Ouvrir();
    Page->OuvrirFacture(facture);
    const QString depot = NouveauDossier(QStringLiteral("depot"));
    choisisseur.Chemins = {depot + u'/', depot};
    Cliquer("FExporter");
    Cliquer("FExporter");
    ASSERT_EQ(choisisseur.Demandes.size(), 2);
    EXPECT_EQ(S(choisisseur.Demandes[0].Sorte), "dossier");
    EXPECT_EQ(S(choisisseur.Demandes[0].Titre), "Où enregistrer le fichier à déposer");
    EXPECT_EQ(choisisseur.Demandes[0].Depart, DossierDocumentsUtilisateur());
    EXPECT_EQ(choisisseur.Demandes[1].Depart, QDir::toNativeSeparators(depot));
    const QStringList copies = QDir(depot).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1) << S(copies.join(u','));
    const QString chemin = depot + u'/' + copies.first();
    EXPECT_EQ(LireReglage(QStringLiteral("Fichiers"), QStringLiteral("Dossier")), QDir::toNativeSeparators(depot));
    EXPECT_EQ(gestionnaire.Fichiers(), QStringList({chemin, chemin}));
    EXPECT_FALSE(Page->MessageErreur());
    EXPECT_EQ(S(Page->Message()),
              "Enregistré : " + S(chemin) + ". Déposez-le sur le portail de votre plateforme, puis notez « Déposée ».");
    EXPECT_TRUE(Journal().contains(QStringLiteral("Fichier émis enregistré : ") + chemin));

    Page->OuvrirFacture(hostile);
    const QString sousDossier = depot + QStringLiteral("/sous");
    choisisseur.Chemins = {sousDossier};
    Cliquer("FExporter");
    const QStringList dedans = QDir(sousDossier).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(dedans.size(), 1) << S(Page->Message());
    EXPECT_FALSE(dedans.first().contains(u'/'));
    EXPECT_EQ(QDir(depot).entryList(QDir::Files | QDir::Hidden), copies);
    EXPECT_EQ(gestionnaire.Fichiers().last(), sousDossier + u'/' + dedans.first());

    // A plain file where the folder should be.
    const QString bloque = Fichier(QStringLiteral("bloque"), "x");
    choisisseur.Chemins = {bloque};
    Cliquer("FExporter");
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("Le fichier n'est pas enregistré : "))) << S(Page->Message());
    EXPECT_EQ(LireReglage(QStringLiteral("Fichiers"), QStringLiteral("Dossier")), QDir::toNativeSeparators(sousDossier));
    EXPECT_EQ(gestionnaire.Fichiers().size(), 3);

    // Cancelled: nothing.
    choisisseur.Chemins.clear();
    Page->Signaler(QString(), false);
    Cliquer("FExporter");
    EXPECT_TRUE(Page->Message().isEmpty());
}

// The checks before anything is stored, the reason kept only where it counts,
// the amount pre-filled with the net amount due, and the message of each code.
TEST_F(PageDocuments, UnStatutSeNoteALaMain) {
    qint64 facture = 0;
    const qint64 flux = Emise(QString(), &facture);
    Ouvrir();
    Page->OuvrirFacture(facture);
    ASSERT_TRUE(W("FStatut")->isVisible());

    // The choice of 212 fills a blank amount with the net amount due, and only a blank one.
    Choisir("FStatut", 3);
    EXPECT_EQ(S(W<TkChamp>("FStatutMontant")->Texte()), "120,00");
    Choisir("FStatut", 0);
    Taper("FStatutMontant", QStringLiteral("75"));
    Choisir("FStatut", 3);
    EXPECT_EQ(S(W<TkChamp>("FStatutMontant")->Texte()), "75");

    const QString refus = QStringLiteral("Refusée par le client : elle reste au registre. Corrigez-la par un avoir, puis "
                                         "refaites-la sous un nouveau numéro.");
    const struct {
        int Index;          // 200, 213, 210, 212
        const char* Motif;  // typed while 213 shows its field
        const char* Montant;
        QString Message;
        bool Erreur;
        int Stocke;  // the code stored, 0 for none
        const char* MotifStocke;
        double MontantStocke;
    } cas[] = {
        {3, "", "0", QStringLiteral("« Encaissée » demande le montant encaissé."), true, 0, "", 0},
        {3, "", "douze", QStringLiteral("« Encaissée » demande le montant encaissé."), true, 0, "", 0},
        {3, "", "-5", QStringLiteral("« Encaissée » demande le montant encaissé."), true, 0, "", 0},
        {1, "", "", FormatTraduit(QStringLiteral("« %s » demande son motif."), {LibelleStatut(213)}), true, 0, "", 0},
        {2, "   ", "", FormatTraduit(QStringLiteral("« %s » demande son motif."), {LibelleStatut(210)}), true, 0, "", 0},
        {0, "Remis au guichet", "", QStringLiteral("Statut noté : ") + LibelleStatut(200) + u'.', false, 200, "", 0},
        {3, "Virement", "60,5", QStringLiteral("Statut noté : ") + LibelleStatut(212) + u'.', false, 212, "", 60.5},
        {2, "Prix non convenu", "", refus, true, 210, "Prix non convenu", 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(S(c.Message) + " " + c.Montant);
        const qsizetype avant = ListerStatuts(Base(), flux).size();
        Choisir("FStatut", 1);
        Taper("FStatutMotif", QString::fromUtf8(c.Motif));
        Choisir("FStatut", c.Index);
        if (c.Index == 3) Taper("FStatutMontant", QString::fromUtf8(c.Montant));
        Cliquer("FNoter");
        EXPECT_EQ(Page->Message(), c.Message);
        EXPECT_EQ(Page->MessageErreur(), c.Erreur);
        const QList<TkStatutFlux> statuts = ListerStatuts(Base(), flux);
        if (!c.Stocke) {
            EXPECT_EQ(statuts.size(), avant);
            continue;
        }
        ASSERT_EQ(statuts.size(), avant + 1);
        EXPECT_EQ(statuts.last().Code, c.Stocke);
        EXPECT_EQ(S(statuts.last().Motif), c.MotifStocke);
        EXPECT_EQ(statuts.last().Montant.has_value(), c.Stocke == 212);
        if (c.Stocke == 212) {
            EXPECT_EQ(*statuts.last().Montant, ArrondirAuCentime(c.MontantStocke));
        }
        EXPECT_TRUE(W<TkChamp>("FStatutMotif")->Texte().isEmpty());
        EXPECT_TRUE(W<TkChamp>("FStatutMontant")->Texte().isEmpty());
        EXPECT_TRUE(Journal().contains(
            Format(QStringLiteral("Statut %d noté pour la facture %s"), {c.Stocke, Page->Facture().Numero})));
    }

    // The register shows the last status noted.
    Page->MontrerRegistre();
    auto* registre = W<TkListe>("FRegistre");
    ASSERT_EQ(registre->Nombre(), 1);
    EXPECT_EQ(registre->Rangee(0).Cellules.value(7), LibelleStatut(210));
}

// The timer: none with "sansreleve"; otherwise 5 s, then 10 minutes from its
// first tick, one timer however often it is started.
TEST_F(PageDocuments, LeMinuteurDeLaReleve) {
    const struct {
        QStringList Arguments;
        bool Minuteur;
    } cas[] = {{{QStringLiteral("--sansreleve")}, false}, {{QStringLiteral("SansReleve")}, false}, {{}, true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(S(c.Arguments.join(u' ')));
        PoserArguments(c.Arguments);
        Ouvrir();
        Page->DemarrerReleve();
        Page->DemarrerReleve();
        QTimer* t = Page->Minuteur();
        EXPECT_EQ(t != nullptr, c.Minuteur);
        EXPECT_EQ(static_cast<int>(Page->findChildren<QTimer*>(QStringLiteral("FMinuteur")).size()), c.Minuteur ? 1 : 0);
        if (!t) continue;
        EXPECT_TRUE(t->isActive());
        EXPECT_FALSE(t->isSingleShot());
        EXPECT_EQ(t->interval(), 5000);
        Page->SurMinuteur();
        EXPECT_TRUE(t->isActive());
        EXPECT_EQ(t->interval(), 600000);
    }
}

// Settings that no longer read: the tick leaves the page in manual filing,
// silent but for the log.
TEST_F(PageDocuments, DesReglagesIllisiblesRendentLaReleveMuette) {
    TkReglagesPlateforme r = LireReglagesPlateforme(Base());
    r.Code = QStringLiteral("SUPERPDP");
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = QStringLiteral("client-essai");
    r.Secret = QStringLiteral("secret-essai");
    EnregistrerReglagesPlateforme(Base(), r);
    AltererBrut(Base().Chemin(), QStringLiteral("DROP TABLE PLATEFORME"));
    Ouvrir();
    Page->DemarrerReleve();
    Page->SurMinuteur();
    TraiterJusquA([] { return TravauxHorsDuFil() == 0; });
    EXPECT_EQ(S(Page->Reglages().Code), "MANUEL");
    EXPECT_TRUE(Page->Message().isEmpty()) << S(Page->Message());
    EXPECT_FALSE(W("FReleverRegistre")->isVisible());
    EXPECT_TRUE(Journal().contains(QStringLiteral("Réglages de la plateforme illisibles : ")));
}

// With the company's platform at a local fake: the timer's tick and each
// of the two buttons ask it for the statuses (the tick silently). Disabled
// while the page's status fetch is not built yet.
TEST_F(PageDocuments, LaReleveInterrogeLaPlateforme) {
    TkFauxSuperPdp super;
    ConfigurerPlateformeLocale({super.Racine(), QString(), QString(), super.Racine()});
    TkReglagesPlateforme r = LireReglagesPlateforme(Base());
    r.Code = QStringLiteral("SUPERPDP");
    r.Environnement = QStringLiteral("BAC_A_SABLE");
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = QString::fromStdString(super.Jetons.ClientId);
    r.Secret = QString::fromStdString(super.Jetons.Secret);
    EnregistrerReglagesPlateforme(Base(), r);
    Ouvrir();
    Page->DemarrerReleve();
    Page->SurMinuteur();
    EXPECT_TRUE(TraiterJusquA([&] { return super.Appels().size() > 0 && !Page->ReleveEnCours(); }));
    EXPECT_TRUE(Page->Message().isEmpty()) << S(Page->Message());
    const auto avant = super.Appels().size();
    Cliquer("FReleverRegistre");
    EXPECT_TRUE(TraiterJusquA([&] { return super.Appels().size() > avant && !Page->ReleveEnCours(); }));
    EXPECT_FALSE(Page->Message().isEmpty());
    OublierPlateformeLocale();
}
