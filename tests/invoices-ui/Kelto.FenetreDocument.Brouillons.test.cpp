// The drafts the document window makes: from a file of invoices, from an e-invoice, atomically, with the layout it
// learnt, and what keeps one from being made.
#include "FenetreDocumentTests.h"

// A delimited-text file: one draft per invoice, the remarks on the first only,
// the clients of complete records created, the others counted in one remark.
TEST_F(FenetreDocument, ImporterUnFichierDeFactures) {
    const QString csv = Fichier(QStringLiteral("ventes.csv"),
                                "N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n"
                                "F-1;01/03/2024;M. Paul Martin;Pose;1;100,00;100,00\n"
                                "F-1;01/03/2024;M. Paul Martin;Fourniture;2;50,00;100,00\n"
                                "F-2;02/03/2024;SARL Dupont;Réparation;1;80,00;80,00\n"
                                "F-3;03/03/2024;Durand SA;Entretien;1;60,00;60,00\n");
    TkBrouillonsLus r;
    QString erreur;
    ASSERT_TRUE(Importer(*B, csv, r, erreur, [](TkFenetreDocument& F) {
        EXPECT_EQ(S(F.BoutonCreer()->Texte()), "Créer les 3 brouillons");
        Creer(F);
    }));
    EXPECT_TRUE(erreur.isEmpty());
    ASSERT_EQ(r.Ids.size(), 3);
    EXPECT_EQ(Compter(*B, "FACTURES"), 3);
    EXPECT_EQ(Compter(*B, "CLIENTS"), 1);
    ASSERT_FALSE(r.Remarques.isEmpty());
    EXPECT_EQ(S(r.Remarques.first()), "2 clients n'ont pas été créés : leur fiche serait incomplète. Dans la liste Client de chaque "
                                      "facture, « Nouveau client, trouvé dans l'annuaire… » les crée.");
    EXPECT_TRUE(r.ClientLu.isEmpty());
    const TkFactureSaisie premiere = LireFacture(*B, r.Ids[0]);
    EXPECT_EQ(S(premiere.Numero), "F-1");
    EXPECT_EQ(premiere.Lignes.size(), 2);
    EXPECT_EQ(S(LireClient(*B, premiere.IdClient).Nom), "M. Paul Martin");
    EXPECT_EQ(LireFacture(*B, r.Ids[1]).IdClient, 0);
    EXPECT_EQ(premiere.IdDocument, LireFacture(*B, r.Ids[2]).IdDocument);
    EXPECT_NE(premiere.IdDocument, 0);

    // Closed without creating: nothing recorded, no error.
    ASSERT_FALSE(Importer(*B, csv, r, erreur, [](TkFenetreDocument& F) {
        EXPECT_EQ(F.DejaLu().size(), 3);
        F.reject();
    }));
    EXPECT_TRUE(erreur.isEmpty());
    EXPECT_TRUE(r.Ids.isEmpty());
    EXPECT_EQ(Compter(*B, "FACTURES"), 3);
}

// A delimited text whose first invoice has its line within the money's
// bound and its total with VAT beyond it: the window creates nothing and says
// why; the inspection program makes no draft of that invoice, but makes the
// next one's.
TEST_F(FenetreDocument, UnTotalHorsLimitesNeFaitPasDeBrouillon) {
    const QString csv = Fichier(QStringLiteral("grands.csv"),
                                "N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n"
                                "F-1;01/03/2024;M. Paul Martin;Pose de parquet;1000;99999999999,00;99999999999000,00\n"
                                "F-2;02/03/2024;SARL Dupont;Réparation;1;80,00;80,00\n");
    const QString attendu =
        Format(QStringLiteral("Total TTC de la facture : %s dépasse %s, le plus grand montant que compte Orv Ledra. Réduisez ses "
                              "lignes, ou partagez-les entre plusieurs factures."),
               {FormaterMontant(TkMontant::DeEntier(119999999998800)), FormaterMontant(TkMontant::Plafond())});
    TkBrouillonsLus r;
    QString erreur;
    Importer(*B, csv, r, erreur, [&](TkFenetreDocument& F) {
        Creer(F);
        EXPECT_TRUE(F.isVisible());
        EXPECT_TRUE(F.MessageErreur());
        EXPECT_EQ(S(F.Message()), S(QStringLiteral("Facture F-1 du fichier : ") + attendu));
        for (const char* table : {"FACTURES", "CLIENTS", "DOCUMENTS"}) EXPECT_EQ(Compter(*B, table), 0) << table;
    });
    EXPECT_TRUE(r.Ids.isEmpty());

    const QString chemin = B->Chemin();
    FermerEntreprise();
    B = nullptr;
    const TkSortieLireDocument sortie = LancerLireDocument({QStringLiteral("--base"), chemin, QStringLiteral("--brouillon"), csv});
    ASSERT_EQ(sortie.Code, 0) << S(sortie.Erreur);
    const auto json = nlohmann::ordered_json::parse(sortie.Texte.toStdString());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_TRUE(json[0]["Brouillon"].is_null());
    EXPECT_EQ(json[0].value("RefusBrouillon", std::string()), S(attendu));
    EXPECT_DOUBLE_EQ(json[1]["Brouillon"]["TotalTtc"].get<double>(), 96);
    EXPECT_FALSE(json[1].contains("RefusBrouillon"));
}

// A failure while recording the third of five drafts leaves the base as it
// was and the window open; the retry records each draft and client once.
TEST_F(FenetreDocument, CreationAtomique) {
    QByteArray csv = "N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n";
    for (int i = 1; i <= 5; ++i)
        csv += "F-" + QByteArray::number(i) + ";0" + QByteArray::number(i) + "/03/2024;M. Client" + QByteArray::number(i) +
               ";Pose;1;10,00;10,00\n";
    const QString fichier = Fichier(QStringLiteral("cinq.csv"), csv);
    AltererBrut(B->Chemin(), QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON FACTURES WHEN (SELECT COUNT(*) FROM FACTURES) "
                                            ">= 2 BEGIN SELECT RAISE(ABORT, 'panne du disque'); END"));
    TkBrouillonsLus r;
    QString erreur;
    ASSERT_TRUE(Importer(*B, fichier, r, erreur, [this](TkFenetreDocument& F) {
        Creer(F);
        EXPECT_TRUE(F.isVisible());
        EXPECT_TRUE(F.MessageErreur());
        EXPECT_TRUE(F.Message().contains(QStringLiteral("panne du disque"))) << S(F.Message());
        EXPECT_TRUE(F.Resultat().Ids.isEmpty());
        for (const char* table : {"FACTURES", "CLIENTS", "DOCUMENTS"}) EXPECT_EQ(Compter(*B, table), 0) << table;
        AltererBrut(B->Chemin(), QStringLiteral("DROP TRIGGER panne"));
        Creer(F);
    }));
    EXPECT_EQ(r.Ids.size(), 5);
    EXPECT_EQ(Compter(*B, "FACTURES"), 5);
    EXPECT_EQ(Compter(*B, "CLIENTS"), 5);
    EXPECT_EQ(Compter(*B, "DOCUMENTS"), 1);

    // A template that cannot be stored takes back the draft and the client made before it.
    AltererBrut(B->Chemin(), QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON MODELES BEGIN SELECT RAISE(ABORT, 'panne "
                                            "du disque'); END"));
    // A reading that may be learned: every value confirmed, no sale without VAT for this company.
    QByteArray apprise = FeuilleFranchise();
    apprise.replace(Cellule("C13", 70), Cellule("C13", 50));
    apprise.replace(Rangee(20, Cellule("A20", "TVA non applicable, article 293 B du CGI")), QByteArray());
    // Its rates, supposed, are asked about and accepted.
    PoserRepondeur([](TkQuestion&) { return true; });
    ASSERT_TRUE(Importer(*B, Classeur(QStringLiteral("martin.xlsx"), {apprise}), r, erreur, [this](TkFenetreDocument& F) {
        ASSERT_FALSE(F.CaseCreerClient()->isHidden());
        ASSERT_TRUE(F.CaseRetenir()->Coche()) << S(F.RaisonDeNePasRetenir());
        Creer(F);
        EXPECT_TRUE(F.isVisible());
        EXPECT_TRUE(F.MessageErreur());
        for (const auto& [table, avant] : {std::pair("FACTURES", 5), std::pair("CLIENTS", 5), std::pair("DOCUMENTS", 1),
                                           std::pair("MODELES", 0)})
            EXPECT_EQ(Compter(*B, table), avant) << table;
        AltererBrut(B->Chemin(), QStringLiteral("DROP TRIGGER panne"));
        Creer(F);
    }));
    PoserRepondeur(nullptr);
    ASSERT_EQ(r.Ids.size(), 1);
    for (const auto& [table, apres] : {std::pair("FACTURES", 6), std::pair("CLIENTS", 6), std::pair("DOCUMENTS", 2),
                                       std::pair("MODELES", 1)})
        EXPECT_EQ(Compter(*B, table), apres) << table;
}

// The template stored with the drafts, recognised at the next import of the
// same layout, updated only once something was designated; an unticked box
// stores none.
TEST_F(FenetreDocument, ModeleRetenuEtMisAJour) {
    TkBrouillonsLus r;
    QString erreur;
    ASSERT_TRUE(Importer(*B, Classeur(QStringLiteral("morel.xlsx"), {FeuilleFacture()}), r, erreur, [](TkFenetreDocument& F) {
        EXPECT_TRUE(F.CaseRetenir()->Coche());
        EXPECT_EQ(S(F.CaseRetenir()->Texte()),
                  "Retenir ce modèle : les prochaines factures de ce classeur se liront de la même façon");
        Creer(F);
    }));
    ASSERT_EQ(Compter(*B, "MODELES"), 1);
    EXPECT_EQ(S(ListerModelesLecture(*B).first().Nom), "morel");

    ASSERT_TRUE(Importer(*B, Classeur(QStringLiteral("morel-2.xlsx"), {FeuilleFacture("FACTURE N° F-2024-032")}), r, erreur,
                         [](TkFenetreDocument& F) {
                             ASSERT_GT(F.IdModele(), 0);
                             EXPECT_EQ(S(F.CaseRetenir()->Texte()), "Mettre à jour le modèle « morel » avec ce qui a été désigné");
                             EXPECT_FALSE(F.CaseRetenir()->Coche());
                             F.SurDesigner(TkChampDoc::cdObjet);
                             CliquerCase(*F.Vue(), 2, 1);
                             EXPECT_TRUE(F.CaseRetenir()->Coche());
                             Creer(F);
                         }));
    const QList<TkModele> modeles = ListerModelesLecture(*B);
    ASSERT_EQ(modeles.size(), 1);
    EXPECT_TRUE(modeles.first().Regles.contains(QStringLiteral("objet"))) << S(modeles.first().Regles);

    // Another layout (its header names the designations otherwise), the box unticked.
    ASSERT_TRUE(Importer(*B, Classeur(QStringLiteral("autre.xlsx"), {FeuilleFacture("FACTURE N° F-2024-060", "Libellé")}), r,
                         erreur, [](TkFenetreDocument& F) {
        ASSERT_EQ(F.IdModele(), 0);
        ASSERT_TRUE(F.CaseRetenir()->Coche());
        QTest::mouseClick(F.CaseRetenir(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 10));
        EXPECT_FALSE(F.CaseRetenir()->Coche());
        Creer(F);
    }));
    EXPECT_EQ(Compter(*B, "MODELES"), 1);
}

// Quotes, numbers already in the register, drafts without date, unreadable
// e-invoice files and refused buyer addresses.
TEST_F(FenetreDocument, ImporterUneFacture) {
    TkBrouillonsLus r;
    QString erreur;
    // A quote creates nothing.
    EXPECT_FALSE(Importer(*B, Classeur(QStringLiteral("devis.xlsx"), {FeuilleFacture("DEVIS N° D-2024-007", "Libellé")}), r,
                          erreur, [](TkFenetreDocument& F) {
                              F.CreerBrouillons();
                              EXPECT_TRUE(F.isVisible());
                          }));
    EXPECT_EQ(Compter(*B, "FACTURES"), 0);

    // A company invoice whose number is already in the register.
    TkFactureSaisie deja = NouvelleFacture(QStringLiteral("380"));
    deja.Numero = QStringLiteral("FA-2024-0100");
    EnregistrerFacture(*B, deja);
    ASSERT_TRUE(Importer(*B, Fichier(QStringLiteral("fx.pdf"), PdfAvecXml(EcrireCii(FactureFe()))), r, erreur, Creer));
    ASSERT_EQ(r.Ids.size(), 1);
    ASSERT_FALSE(r.Remarques.isEmpty());
    EXPECT_EQ(S(r.Remarques.first()), "Le numéro FA-2024-0100 est déjà au registre : ce brouillon prendra un numéro de la série. "
                                      "Ce document a-t-il déjà été lu ?");
    TkFactureSaisie lu = LireFacture(*B, r.Ids[0]);
    EXPECT_TRUE(lu.Numero.isEmpty());
    EXPECT_EQ(lu.IdSerie, SerieDeLAnnee(*B, 2024));
    EXPECT_EQ(S(LireClient(*B, lu.IdClient).Nom), "Menuiserie Ouest");

    // No issue date, and the number cleared: the series of this year, never one of year 0.
    TkFacture sansDate = FactureFe();
    sansDate.DateEmission = TkDate();
    ASSERT_TRUE(Importer(*B, Fichier(QStringLiteral("sans-date.xml"), EcrireCii(sansDate)), r, erreur, Creer));
    ASSERT_EQ(r.Ids.size(), 1);
    lu = LireFacture(*B, r.Ids[0]);
    EXPECT_EQ(lu.IdSerie, SerieDeLAnnee(*B, Aujourdhui().VersQDate().year()));
    EXPECT_EQ(B->Valeur(QStringLiteral("SELECT COUNT(*) FROM SERIES WHERE PREFIXE LIKE 'F0-%'")).Entier(), 0);

    // A file taken for an e-invoice that does not read: no window.
    bool montree = true;
    EXPECT_FALSE(Importer(*B, Fichier(QStringLiteral("casse.xml"),
                                      "<?xml version=\"1.0\"?><rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:"
                                      "standard:CrossIndustryInvoice:100\"><rsm:Exchanged"),
                          r, erreur, [](TkFenetreDocument&) {}, &montree));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_FALSE(montree);

    // The buyer's address refused: the client is created and the refusal comes first.
    FermerEntreprise();
    B = &CreerEntreprise();
    CompleterEntrepriseExemple(*B);
    TkFacture adresse = FactureFe();
    adresse.Acheteur.AdresseElectronique = {QStringLiteral("542107651 ACHATS"), QStringLiteral("0225")};
    ASSERT_TRUE(Importer(*B, Fichier(QStringLiteral("adresse.xml"), EcrireCii(adresse)), r, erreur, Creer));
    ASSERT_EQ(r.Ids.size(), 1);
    EXPECT_EQ(Compter(*B, "CLIENTS"), 1);
    EXPECT_NE(LireFacture(*B, r.Ids[0]).IdClient, 0);
    ASSERT_FALSE(r.Remarques.isEmpty());
    EXPECT_EQ(S(r.Remarques.first()),
              "Une adresse de facturation électronique s'écrit sans espace : SIREN, SIREN_SIRET ou SIREN_SUFFIXE.");

    // A window that cannot be built: its error, and nothing shown.
    AltererBrut(B->Chemin(), QStringLiteral("DROP TABLE MODELES"));
    montree = true;
    EXPECT_FALSE(Importer(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}), r, erreur,
                          [](TkFenetreDocument&) {}, &montree));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_FALSE(montree);
}

// A credit note's draft is linked to the invoice of the register its document cites, whether read from a page or
// from an e-invoice file: the validated invoice of its client of that number. Another client's invoice of that number,
// or a number the register does not hold, links to nothing, and the draft keeps the number and date read.
TEST_F(FenetreDocument, UnAvoirLuCiteLaFactureDuRegistre) {
    TkClient dupont = ClientExemple();
    dupont.Nom = QStringLiteral("SARL Dupont");
    dupont.Siren = QStringLiteral("552100554");
    const qint64 idDupont = EnregistrerClient(*B, dupont);
    TkClient ouest = ClientExemple();
    const qint64 idOuest = EnregistrerClient(*B, ouest);
    const auto validee = [&](const char* ANumero, qint64 AClient) {
        B->Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, TYPE_CODE, DATE_FACTURE, ID_CLIENT, CIRCUIT, TOTAL_TTC, "
                                   "VALIDEE_LE, CREE_LE, MODIFIE_LE) VALUES ('VALIDEE', ?, '380', '2024-03-01', ?, "
                                   "'FACTURE_ELECTRONIQUE', 3360000, 'x', 'x', 'x')"),
                    {QString::fromLatin1(ANumero), AClient});
        return B->DernierId();
    };
    const qint64 deDupont = validee("F-2024-001", idDupont), deOuest = validee("F-2024-002", idOuest);
    int n = 0;
    // SARL Dupont's credit note, as a workbook.
    const auto page = [&](const char* ACitee) {
        QByteArray feuille = FeuilleFacture("AVOIR N° AV-2024-010");
        const QByteArray phrase = QByteArray("Cet avoir porte sur la facture ") + ACitee + " du 01/03/2024.";
        feuille.replace("</sheetData>", Rangee(20, Cellule("A20", phrase.constData())) + "</sheetData>");
        return Classeur(QStringLiteral("avoir-%1.xlsx").arg(++n), {feuille});
    };
    // Menuiserie Ouest's credit note, as an e-invoice file.
    const auto fichierFe = [&](const char* ACitee) {
        TkFacture f = FactureFe(QStringLiteral("AV-2024-011"));
        f.TypeCode = QStringLiteral("381");
        f.AjouterFactureAnterieure(QString::fromLatin1(ACitee), TkDate::Encoder(2024, 3, 1));
        return Fichier(QStringLiteral("avoir-%1.xml").arg(++n), EcrireCii(f));
    };
    const struct {
        const char* Nom;
        QString Fichier;
        qint64 Client;
        const char* Citee;
        qint64 IdCitee;
    } cas[] = {
        {"page : la facture du client", page("F-2024-001"), idDupont, "F-2024-001", deDupont},
        {"page : la facture d'un autre client", page("F-2024-002"), idDupont, "F-2024-002", 0},
        {"page : un numéro inconnu", page("F-2024-999"), idDupont, "F-2024-999", 0},
        {"fichier : la facture du client", fichierFe("F-2024-002"), idOuest, "F-2024-002", deOuest},
        {"fichier : la facture d'un autre client", fichierFe("F-2024-001"), idOuest, "F-2024-001", 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkBrouillonsLus r;
        QString erreur;
        ASSERT_TRUE(Importer(*B, c.Fichier, r, erreur, Creer)) << S(erreur);
        ASSERT_EQ(r.Ids.size(), 1);
        const TkFactureSaisie avoir = LireFacture(*B, r.Ids[0]);
        EXPECT_EQ(S(avoir.TypeCode), "381");
        EXPECT_EQ(avoir.IdClient, c.Client);
        ASSERT_EQ(avoir.References.size(), 1);
        EXPECT_EQ(S(avoir.References[0].Numero), c.Citee);
        EXPECT_EQ(avoir.References[0].DateFacture, TkDate::Encoder(2024, 3, 1));
        EXPECT_EQ(avoir.References[0].IdCitee, c.IdCitee);
    }
}

// "Créer le brouillon" asks before a draft whose lines do not make the document's total; "Revenir à la
// lecture" creates nothing, "Créer quand même" creates it with the totals the document states, kept
// until the user settles them; lines that make the total are not asked about. A reading whose lines do
// not make its total is not learned as a model.
TEST_F(FenetreDocument, BrouillonQuiNeFaitPasLeTotal) {
    QByteArray feuille = FeuilleFacture();
    feuille.replace(Cellule("D16", 280), Cellule("D16", 1076));
    // The total with VAT alone, which the lines do not make either.
    QByteArray ttcSeul = FeuilleFacture();
    ttcSeul.replace(Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 280)), QByteArray());
    ttcSeul.replace(Cellule("D18", 336), Cellule("D18", 500));
    const QString ecart = Classeur(QStringLiteral("ecart.xlsx"), {feuille});
    const QString juste = Classeur(QStringLiteral("juste.xlsx"), {FeuilleFacture()});
    const QString ttc = Classeur(QStringLiteral("ttc.xlsx"), {ttcSeul});
    const QString suite = QStringLiteral(" Le brouillon serait fait de ces lignes : il faudra les compléter. Désignez plutôt la bonne "
                                         "colonne, ou créez-le pour le corriger ensuite.");
    const QString mille = FormaterMontant(TkMontant::DeEntier(1076), QStringLiteral("#,##0.00"));
    // The window, its question and the draft say it in one sentence.
    const QString phrase = QStringLiteral("Les lignes lues font 280,00 HT, le document dit %1 HT (écart de 796,00) : vérifiez les lignes.").arg(mille);
    const struct {
        const char* Nom;
        QString Fichier;
        int Reponse;  // 1 yes, 0 no, -1 not asked
        qint64 Brouillons;
        QString Question;
        QString Ecart;  // what the draft keeps of the document's totals
    } cas[] = {{"refusé", ecart, 0, 0, phrase + suite, {}},
               {"accepté", ecart, 1, 1, phrase + suite,
                QStringLiteral("le document : HT %1, TTC 336,00 ; les lignes : HT 280,00, TTC 336,00").arg(mille)},
               {"le TTC seul, accepté", ttc, 1, 1,
                QStringLiteral("Les lignes lues font 336,00 TTC, le document dit 500,00 TTC (écart de 164,00) : vérifiez les lignes.") + suite,
                QStringLiteral("le document : TTC 500,00 ; les lignes : HT 280,00, TTC 336,00")},
               {"les lignes font le total", juste, -1, 1, {}, {}}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const qint64 avant = Compter(*B, "FACTURES");
        Ouverte f(*B, c.Fichier);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        EXPECT_EQ(S(f->EcartAvecLeDocument()), S(c.Question));
        if (!c.Question.isEmpty()) {
            EXPECT_EQ(f->Avis()->Lignes().count(f->PhraseEcart()), 1) << S(f->Avis()->Lignes().join(u'|'));
        }
        // Not learned: unticked, and it says why.
        EXPECT_EQ(f->CaseRetenir()->isEnabled(), c.Question.isEmpty());
        EXPECT_EQ(f->CaseRetenir()->Coche(), c.Question.isEmpty());
        if (!c.Question.isEmpty()) {
            EXPECT_EQ(S(f->CaseRetenir()->Texte()), "Modèle non retenu : les lignes lues ne font pas le total du document");
        }
        const bool demande = AvecFenetreModale<TkDialogue>(
            [&](TkDialogue& d) { QTest::mouseClick(c.Reponse == 1 ? d.Oui() : d.Non(), Qt::LeftButton); },
            [&] { Creer(*f.F); });
        EXPECT_EQ(demande, c.Reponse >= 0);
        EXPECT_EQ(Compter(*B, "FACTURES") - avant, c.Brouillons);
        if (c.Reponse == 0) {
            EXPECT_EQ(S(f->Message()), "Rien n'a été créé : vérifiez les lignes, ou désignez la bonne colonne.");
        }
        if (c.Brouillons == 0) continue;
        const TkFactureSaisie brouillon = LireFacture(*B, f->Resultat().Ids.value(0));
        EXPECT_EQ(brouillon.Ecart(), !c.Ecart.isEmpty());
        if (!c.Ecart.isEmpty()) {
            EXPECT_EQ(S(brouillon.EcartEnClair()), S(c.Ecart));
            // The gap is said once, by the draft, in the words of the window and its question.
            const QStringList dits = f->Resultat().Remarques + brouillon.Doutes.Remarques;
            EXPECT_EQ(dits.join(u'|').count(QStringLiteral("(écart de")), 1) << S(dits.join(u'|'));
            EXPECT_TRUE(c.Question.startsWith(brouillon.PhraseEcart()));
            EXPECT_EQ(f->Resultat().Remarques.count(brouillon.PhraseEcart()), 1) << S(f->Resultat().Remarques.join(u'|'));
        }
    }
    EXPECT_EQ(Compter(*B, "MODELES"), 1) << "only the reading that makes its total";
}

// A value that nothing confirms (a due date before the invoice's date) is shown in the warning colour, and
// "Créer le brouillon" names it before creating; "Revenir à la lecture" creates nothing. A confirmed reading is
// not asked about (BrouillonQuiNeFaitPasLeTotal).
TEST_F(FenetreDocument, ValeurNonConfirmee) {
    QByteArray feuille = FeuilleFacture();
    feuille.replace(Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "15/03/2024")),
                    Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "15/03/2024")) +
                        Rangee(11, Cellule("A11", "Échéance :") + Cellule("B11", "06/01/2024")));
    for (const bool accepte : {false, true}) {
        SCOPED_TRACE(accepte);
        const qint64 avant = Compter(*B, "FACTURES");
        Ouverte f(*B, Classeur(QStringLiteral("echeance.xlsx"), {feuille}));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        EXPECT_TRUE(f->Lecture().EstDouteux(TkChampDoc::cdEcheance));
        EXPECT_EQ(f->Valeur(TkChampDoc::cdEcheance)->Couleur(), QColor(CouleurAttention));
        EXPECT_EQ(f->Valeur(TkChampDoc::cdNumero)->Couleur(), QColor());
        EXPECT_EQ(S(f->ValeursNonConfirmees()),
                  "Rien ne confirme ces valeurs lues : date, échéance. Elles sont en couleur d'alerte ; vérifiez-les, ou désignez "
                  "leur case, avant de créer le brouillon.");
        const bool demande = AvecFenetreModale<TkDialogue>(
            [&](TkDialogue& d) { QTest::mouseClick(accepte ? d.Oui() : d.Non(), Qt::LeftButton); }, [&] { Creer(*f.F); });
        EXPECT_TRUE(demande);
        EXPECT_EQ(Compter(*B, "FACTURES") - avant, accepte ? 1 : 0);
    }
}

// A draft made from a document without date carries none (not today's), and
// says so until one is given.
TEST_F(FenetreDocument, UnBrouillonSansDateLueNAPasDeDate) {
    QByteArray feuille = FeuilleFacture();
    feuille.replace(Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "15/03/2024")), QByteArray());
    Ouverte f(*B, Classeur(QStringLiteral("sans-date.xlsx"), {feuille}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    EXPECT_TRUE(f->ValeursNonTrouvees().startsWith(QStringLiteral("Le document ne donne pas, ou rien n'a été trouvé pour : la date.")))
        << S(f->ValeursNonTrouvees());
    QStringList questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q.Titre;
        return true;
    });
    Creer(*f.F);
    PoserRepondeur(nullptr);
    EXPECT_EQ(questions, QStringList{QStringLiteral("Des valeurs n'ont pas été trouvées")});
    ASSERT_EQ(f->Resultat().Ids.size(), 1);
    TkFactureSaisie brouillon = LireFacture(*B, f->Resultat().Ids[0]);
    EXPECT_TRUE(brouillon.DateFacture.EstVide());
    EXPECT_TRUE(DateNonLue(brouillon));
    EXPECT_TRUE(VerifierAvantValidation(*B, brouillon)
                    .contains(QStringLiteral("La date de la facture manque : le document lu n'en donnait pas. Donnez-la.")));
    brouillon.DateFacture = TkDate::Encoder(2024, 3, 15);
    EXPECT_FALSE(DateNonLue(brouillon));
    EnregistrerFacture(*B, brouillon);
    EXPECT_FALSE(DateNonLue(LireFacture(*B, brouillon.Id)));
}
