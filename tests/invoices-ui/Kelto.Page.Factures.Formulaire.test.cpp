// Values the money type refuses or that do not read, typed or stored behind the program's back, and the French forms
// of numbers whatever the system locale.
#include "SaisieFacturesTests.h"

// Rows whose stored total the money type refuses, written behind the
// program's back: a draft stored with a line of 90 000 000 000 000 € at 20 %
// before totals were bounded, a draft and a validated invoice whose total
// alone is spoilt. The register lists every invoice and says so on those
// rows; each opens saying what is wrong; the first draft is corrected, the
// second deleted; the integrity check names the validated one.
TEST_F(SaisieFactures, UnMontantIllisibleNeCacheAucuneFactureDuRegistre) {
    TkFactureSaisie f = Brouillon(Juin(1));
    ValiderFacture(Base(), f);
    const qint64 validee = f.Id;
    const qint64 ordinaire = Enregistre(Juin(2));
    const qint64 grand = Enregistre(Juin(3));
    const qint64 abime = Enregistre(Juin(4));
    const QString chemin = Base().Chemin();
    FermerEntreprise();
    AltererBrut(chemin, QStringLiteral("UPDATE FACTURES_LIGNES SET QUANTITE = 1, PRIX_NET = 90000000000000, MONTANT_HT = 9000000000000000 "
                                       "WHERE ID_FACTURE = %1; UPDATE FACTURES SET TOTAL_HT = 9000000000000000, TOTAL_TVA = "
                                       "1800000000000000, TOTAL_TTC = 10800000000000000, NET_A_PAYER = 10800000000000000 WHERE ID = %1")
                            .arg(grand));
    AltererBrut(chemin, QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = 9223372036854775807 WHERE ID = %1").arg(abime));
    Falsifier(chemin, QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = -10000000000000001 WHERE ID = %1").arg(validee));
    OuvrirEntreprise();
    ASSERT_TRUE(BaseOuverte());

    Ouvrir();
    auto* registre = W<TkListe>("FRegistre");
    const auto total = [&](qint64 AId) {
        for (int i = 0; i < registre->Nombre(); ++i) {
            const TkRangee r = registre->Rangee(i);
            if (r.Id != AId) continue;
            EXPECT_EQ(r.Couleurs.value(4), r.Cellules.value(4) == QLatin1String("montant illisible") ? CouleurErreur : QColor());
            return r.Cellules.value(4);
        }
        return QStringLiteral("absente");
    };
    const QString ordinaireTtc = FormaterMontant(TkMontant::DeDouble(1250));
    EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
    ASSERT_EQ(registre->Nombre(), 4);
    for (const auto& [id, attendu] : {std::pair(validee, QStringLiteral("montant illisible")), std::pair(ordinaire, ordinaireTtc),
                                      std::pair(grand, QStringLiteral("montant illisible")),
                                      std::pair(abime, QStringLiteral("montant illisible"))})
        EXPECT_EQ(total(id), attendu) << id;

    const QString depasse =
        Format(QStringLiteral("Total TTC de la facture : %s dépasse %s, le plus grand montant que compte Orv Ledra. Réduisez ses "
                              "lignes, ou partagez-les entre plusieurs factures."),
               {FormaterMontant(TkMontant::DeEntier(108000000000000)), FormaterMontant(TkMontant::Plafond())});
    const struct {
        qint64 Id;
        QString Message;
        QString Calcul;  // why the totals cannot be computed
    } ouvertes[] = {
        {validee, QStringLiteral("Cette facture validée porte dans la base un montant illisible (total TTC -10000000000000001 centimes) : "
                                 "la base a été modifiée hors d'Orv Ledra."), QString()},
        {grand, QStringLiteral("Ce brouillon porte dans la base un montant illisible (total TTC 10800000000000000 centimes ; net à "
                               "payer 10800000000000000 centimes) : corrigez-le et enregistrez-le, ou supprimez-le. ") + depasse, depasse},
        {abime, QStringLiteral("Ce brouillon porte dans la base un montant illisible (total TTC 9223372036854775807 centimes) : corrigez-le "
                               "et enregistrez-le, ou supprimez-le."), QString()},
    };
    for (const auto& o : ouvertes) {
        SCOPED_TRACE(o.Id);
        Page->OuvrirFacture(o.Id);
        EXPECT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        EXPECT_TRUE(Page->MessageErreur());
        EXPECT_EQ(Page->Message(), o.Message);
        EXPECT_EQ(Page->CalculImpossible(), o.Calcul);
    }

    // Corrected, the draft is stored with totals that read back.
    Page->OuvrirFacture(grand);
    Taper(Page->Lignes().front()->Prix, QStringLiteral("900"));
    EXPECT_TRUE(Page->CalculImpossible().isEmpty());
    Cliquer("FEnregistrer");
    EXPECT_EQ(Page->Message(), QStringLiteral("Brouillon enregistré."));
    EXPECT_EQ(LireFacture(Base(), grand).TotalTtc, TkMontant::DeEntier(1080));

    Page->OuvrirFacture(abime);
    Repondre(QString(), 0, true);
    Cliquer("FSupprimer");
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES WHERE ID = ?"), {abime}), 0);
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
    ASSERT_EQ(registre->Nombre(), 3);
    EXPECT_EQ(total(grand), FormaterMontant(TkMontant::DeEntier(1080)));
    EXPECT_EQ(total(validee), QStringLiteral("montant illisible"));

    const QStringList ecarts = Base().Verifier().Ecarts;
    EXPECT_TRUE(ecarts.contains(QStringLiteral("La facture %1 porte au registre un montant qu'Orv Ledra ne lit pas : total TTC "
                                               "-10000000000000001 centimes.")
                                    .arg(f.Numero)))
        << ecarts.join(u'\n').toStdString();
}

// One value written behind the program's back into a real base, a case at a
// time: a date that names no day, a total as text ("12abc" is not 0,12 €), a
// total left NULL, a payment's amount as text, a VAT row beyond the money's
// bound. The register, the e-reporting page and the editor show every other
// row as usual and say on the damaged one which value does not read; a draft
// so damaged opens saying so, is mended by storing it, and is deleted; the
// send is refused with the sentence that names the sale or the payment; the
// integrity check names a validated invoice's date or total; nothing leaves
// a handler.
TEST_F(SaisieFactures, UneValeurIllisibleNeVideAucuneListe) {
    QStringList echappees;
    AttraperEchappees(echappees);
    const qint64 particulier = Particulier();
    TkFactureSaisie v = Brouillon(Juin(12), particulier);
    ValiderFacture(Base(), v);
    TkFactureSaisie w = Brouillon(Juin(13), particulier);
    ValiderFacture(Base(), w);
    NoterEncaissement(Base(), v.Id, TkMontant::DeEntier(500), Juin(14), QString());
    const qint64 paiement = Entier(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS"));
    const QString chemin = Base().Chemin();
    const QString ttc = FormaterMontant(TkMontant::DeEntier(1250));
    const QString ventes = FormatTraduit(QStringLiteral("Les ventes : %s TTC."), {FormaterMontant(TkMontant::DeEntier(2500))});
    const QString lireVente = QStringLiteral("La vente %1 porte au registre une valeur qu'Orv Ledra ne lit pas (%2) : la période ne se "
                                             "déclare pas sans elle ; la vérification de la base la signale.");
    const QString lirePaiement =
        QStringLiteral("Le paiement du 14/06/2026 de %1 porte au registre une valeur qu'Orv Ledra ne lit pas (%2) : la période ne se "
                       "déclare pas sans lui.");
    // A day that no period holds stops every period, naming its sale.
    const QString jourVente = QStringLiteral("La vente %1 porte au registre une date qu'Orv Ledra ne range dans aucune période (%2) : "
                                             "aucune période ne se déclare tant qu'elle n'est pas réparée. La vérification de la base "
                                             "la signale ; une copie de sûreté garde la valeur d'avant.")
                                  .arg(v.Numero, QStringLiteral("date de la facture « 2026-02-30 »"));
    const struct {
        const char* Nom;
        QString Abimer;   // :V the validated sale, :B the draft, :P the payment
        QString Reparer;
        bool Vente;       // the validated sale is damaged
        bool Brouillon;   // the draft is damaged
        int Colonne;      // of the register: 2 the date, 4 the total; -1 untouched
        QString Cellule;
        QString Ouverture;  // what the draft says when it opens
        QString Validee;    // what the validated sale says when it opens
        QString Envoi;      // the send's refusal
        QString Verification;
        int Ventes, Jours, Paiements;  // rows of the e-reporting lists
        QString Avis;        // a line of the page's notice
    } cas[] = {
        {"une date",
         QStringLiteral("UPDATE FACTURES SET DATE_FACTURE = '2026-02-30' WHERE ID IN (:V, :B)"),
         QStringLiteral("UPDATE FACTURES SET DATE_FACTURE = '2026-06-12' WHERE ID = :V"), true, true, 2, QStringLiteral("date illisible"),
         QStringLiteral("Ce brouillon porte dans la base une date illisible (date de la facture « 2026-02-30 ») : corrigez-la et "
                        "enregistrez-le, ou supprimez-le."),
         QStringLiteral("Cette facture validée porte dans la base une date illisible (date de la facture « 2026-02-30 ») : la base a été "
                        "modifiée hors d'Orv Ledra."),
         jourVente,
         QStringLiteral("La facture %1 porte au registre une date qu'Orv Ledra ne lit pas : date de la facture « 2026-02-30 ».").arg(v.Numero),
         // Dated no day, the sale belongs to no period: the notice names it.
         1, 1, 1, jourVente},
        {"un total en texte", QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = '12abc' WHERE ID IN (:V, :B)"),
         QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = 125000 WHERE ID = :V"), true, true, 4, QStringLiteral("montant illisible"),
         QStringLiteral("Ce brouillon porte dans la base un montant illisible (total TTC « 12abc ») : corrigez-le et enregistrez-le, ou "
                        "supprimez-le."),
         QStringLiteral("Cette facture validée porte dans la base un montant illisible (total TTC « 12abc ») : la base a été modifiée "
                        "hors d'Orv Ledra."),
         lireVente.arg(v.Numero, QStringLiteral("total TTC « 12abc »")),
         QStringLiteral("La facture %1 porte au registre un montant qu'Orv Ledra ne lit pas : total TTC « 12abc ».").arg(v.Numero), 2, 2,
         1, QString()},
        {"un total vide", QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = '' WHERE ID IN (:V, :B)"),
         QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = 125000 WHERE ID = :V"), true, true, 4, QStringLiteral("montant illisible"),
         QStringLiteral("Ce brouillon porte dans la base un montant illisible (total TTC vide) : corrigez-le et enregistrez-le, ou "
                        "supprimez-le."),
         QStringLiteral("Cette facture validée porte dans la base un montant illisible (total TTC vide) : la base a été modifiée hors "
                        "d'Orv Ledra."),
         lireVente.arg(v.Numero, QStringLiteral("total TTC vide")),
         QStringLiteral("La facture %1 porte au registre un montant qu'Orv Ledra ne lit pas : total TTC vide.").arg(v.Numero), 2, 2, 1,
         QString()},
        // The schema admits no validated invoice without its total: only a draft lacks it.
        {"un total nul", QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = NULL WHERE ID = :B"), QString(), false, true, 4,
         QStringLiteral("montant illisible"),
         QStringLiteral("Ce brouillon porte dans la base un montant illisible (total TTC vide) : corrigez-le et enregistrez-le, ou "
                        "supprimez-le."),
         QString(), QString(), QString(), 2, 2, 1, QString()},
        {"un paiement", QStringLiteral("UPDATE ENCAISSEMENTS SET MONTANT = '5O000' WHERE ID = :P"),
         QStringLiteral("UPDATE ENCAISSEMENTS SET MONTANT = 50000 WHERE ID = :P"), false, false, -1, QString(), QString(), QString(),
         lirePaiement.arg(v.Numero, QStringLiteral("montant « 5O000 »")), QString(), 2, 2, 1, QString()},
        {"une ligne de TVA", QStringLiteral("UPDATE FACTURES_TVA SET BASE_HT = 20000000000000000 WHERE ID_FACTURE = :V"),
         QStringLiteral("UPDATE FACTURES_TVA SET BASE_HT = 104167 WHERE ID_FACTURE = :V"), false, false, -1, QString(), QString(), QString(),
         lireVente.arg(v.Numero, QStringLiteral("base de TVA à 20 % 20000000000000000 centimes")), QString(), 2, 2, 1, QString()},
    };
    // The base is written behind the program's back once nothing of it holds the file.
    const auto Fermer = [this] {
        Page.reset();
        FermerEntreprise();
        ASSERT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const qint64 brouillon = Enregistre(Juin(15));
        const auto sql = [&](QString ASql) {
            return ASql.replace(QStringLiteral(":V"), QString::number(v.Id))
                .replace(QStringLiteral(":B"), QString::number(brouillon))
                .replace(QStringLiteral(":P"), QString::number(paiement));
        };
        Fermer();
        Falsifier(chemin, sql(c.Abimer));
        OuvrirEntreprise();
        ASSERT_TRUE(BaseOuverte());

        // The register: every invoice, the damaged value said in its cell, in red.
        Ouvrir();
        EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
        auto* registre = W<TkListe>("FRegistre");
        ASSERT_EQ(registre->Nombre(), 3);
        for (int i = 0; i < registre->Nombre(); ++i) {
            const TkRangee r = registre->Rangee(i);
            const bool abimee = c.Colonne >= 0 && ((c.Vente && r.Id == v.Id) || (c.Brouillon && r.Id == brouillon));
            for (const int k : {2, 4}) {
                const bool dite = abimee && k == c.Colonne;
                EXPECT_EQ(r.Cellules.value(k) == c.Cellule, dite) << r.Id << " " << k << " " << r.Cellules.value(k).toStdString();
                EXPECT_EQ(r.Couleurs.value(k), dite ? CouleurErreur : QColor()) << r.Id << " " << k;
            }
            if (r.Id == w.Id) EXPECT_EQ(r.Cellules.value(4), ttc);
        }

        // The editor: the validated sale and the draft open saying what does not read.
        Page->OuvrirFacture(v.Id);
        EXPECT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        EXPECT_EQ(Page->Message(), c.Validee);
        Page->OuvrirFacture(brouillon);
        EXPECT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        EXPECT_EQ(Page->Message(), c.Brouillon ? c.Ouverture : QString());
        if (c.Brouillon) {
            // Stored again, it reads back whole.
            Cliquer("FEnregistrer");
            EXPECT_EQ(Page->Message(), QStringLiteral("Brouillon enregistré."));
            QString illisible;
            LireFacture(Base(), brouillon, &illisible);
            EXPECT_TRUE(illisible.isEmpty()) << illisible.toStdString();
        }
        Repondre(QString(), 0, true);
        Cliquer("FSupprimer");
        EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES WHERE ID = ?"), {brouillon}), 0);
        EXPECT_EQ(registre->Nombre(), 2);

        // The e-reporting page: every other row, the damaged value in its cell.
        {
        TkPageEReporting er;
        er.resize(1100, 900);
        er.show();
        er.Activer();
        EXPECT_FALSE(er.MessageErreur()) << er.Message().toStdString();
        EXPECT_EQ(er.Ventes()->Nombre(), c.Ventes);
        EXPECT_EQ(er.Agregat()->Nombre(), c.Jours);
        EXPECT_EQ(er.Paiements()->Nombre(), c.Paiements);
        const auto cellules = [](const TkListe* AListe, int AColonne) {
            QStringList r;
            for (int i = 0; i < AListe->Nombre(); ++i) r << AListe->Rangee(i).Cellules.value(AColonne);
            return r;
        };
        const QString illisible = QStringLiteral("montant illisible");
        const bool total = c.Vente && c.Colonne == 4;
        EXPECT_EQ(cellules(er.Ventes(), 4).contains(illisible), total);
        EXPECT_EQ(cellules(er.Ventes(), 4).count(ttc), total ? 1 : c.Ventes);
        EXPECT_EQ(cellules(er.Paiements(), 3).contains(illisible), QString::fromUtf8(c.Nom) == QStringLiteral("un paiement"));
        EXPECT_EQ(cellules(er.Agregat(), 3).contains(illisible), QString::fromUtf8(c.Nom) == QStringLiteral("une ligne de TVA"));
        if (!c.Avis.isEmpty()) EXPECT_TRUE(er.Avis()->Lignes().contains(c.Avis)) << er.Avis()->Lignes().join(u'\n').toStdString();
        // The send stops before its question, naming what does not read;
        // with nothing of the period damaged, its question counts every sale.
        Repondre(QString(), 0, false);
        er.SurEnvoyer();
        if (c.Envoi.isEmpty()) {
            ASSERT_EQ(Vues.size(), 1);
            EXPECT_TRUE(Vues.first().Message.contains(ventes)) << Vues.first().Message.toStdString();
        } else {
            EXPECT_TRUE(Vues.isEmpty());
            EXPECT_TRUE(er.MessageErreur());
            EXPECT_EQ(er.Message(), c.Envoi);
            // Nor is the period noted declared by hand: the same sentence, before any question.
            er.SurDeclarer();
            EXPECT_TRUE(Vues.isEmpty());
            EXPECT_TRUE(er.MessageErreur());
            EXPECT_EQ(er.Message(), c.Envoi);
            EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")), 0);
        }
        }

        if (!c.Verification.isEmpty()) {
            const QStringList ecarts = Base().Verifier().Ecarts;
            EXPECT_TRUE(ecarts.contains(c.Verification)) << ecarts.join(u'\n').toStdString();
        }
        if (c.Reparer.isEmpty()) continue;
        Fermer();
        Falsifier(chemin, sql(c.Reparer));
        OuvrirEntreprise();
        ASSERT_TRUE(BaseOuverte());
    }

    EXPECT_TRUE(echappees.isEmpty()) << echappees.join(QLatin1Char('\n')).toStdString();
}

// Each field reads up to the money's bound, their product may not: the line
// and the totals say so, and nothing is stored, controlled or issued; no
// error leaves a handler (the guard posed here fails the test on one).
TEST_F(SaisieFactures, UneLigneHorsLimitesLeDitSansQuAucuneErreurNEchappe) {
    QStringList echappees;
    AttraperEchappees(echappees);
    const qint64 id = Enregistre();
    Ouvrir();
    Page->OuvrirFacture(id);
    Cliquer("FAjouterLigne");
    TkLigneSaisie& l = *Page->Lignes().back();
    Taper(l.Designation, QStringLiteral("Travaux"));
    Taper(l.Quantite, QStringLiteral("10000000"));
    Taper(l.Prix, QStringLiteral("100000000"));
    EXPECT_EQ(l.Montant->Texte(), QStringLiteral("hors limites"));
    EXPECT_EQ(Page->Lignes().front()->Montant->Texte(), FormaterMontant(TkMontant::DeDouble(1041.67)));
    EXPECT_TRUE(Page->CalculImpossible().startsWith(QStringLiteral("Ligne 2 : "))) << Page->CalculImpossible().toStdString();
    EXPECT_EQ(Page->Facture().TotalTtc, TkMontant());

    LesTroisBoutonsRefusent(Page->CalculImpossible());
    EXPECT_EQ(LireFacture(Base(), id).Lignes.size(), 1);
    EXPECT_EQ(Flux(id), 0);

    // Corrected, the line counts again and the draft is stored.
    Taper(l.Quantite, QStringLiteral("2"));
    EXPECT_TRUE(Page->CalculImpossible().isEmpty());
    EXPECT_EQ(l.Montant->Texte(), FormaterMontant(TkMontant::DeEntier(200000000)));
    Cliquer("FEnregistrer");
    EXPECT_EQ(Page->Message(), QStringLiteral("Brouillon enregistré."));
    EXPECT_EQ(LireFacture(Base(), id).Lignes.size(), 2);
    EXPECT_TRUE(echappees.isEmpty()) << echappees.join(QLatin1Char('\n')).toStdString();
    PoserGardeActions({});
}

// Every line within the money's bound, a total beyond it: the page names the
// total on storing, controlling and issuing, the register on computing,
// storing, controlling and validating; nothing is stored and no error leaves
// a handler.
TEST_F(SaisieFactures, UnTotalHorsLimitesEstRefusePartoutAvecSaPhrase) {
    QStringList echappees;
    AttraperEchappees(echappees);
    TkFactureSaisie citee = Brouillon(Juin(1));
    ValiderFacture(Base(), citee);
    const struct {
        const char* Nom;
        const char* Type;
        QList<std::pair<double, double>> Lignes;  // quantity, price
        QList<double> Taux;
        const char* Total;
        qint64 Euros;
    } cas[] = {
        {"une ligne", "380", {{1, 90e12}}, {20}, "Total TTC", 108000000000000},
        {"deux lignes", "380", {{1, 60e12}, {1, 60e12}}, {20, 20}, "Total HT", 120000000000000},
        {"deux taux", "380", {{1, 50e12}, {1, 40e12}}, {20, 10}, "Total TTC", 104000000000000},
        // A discount at another rate brings the totals back within the bound, not the base of 20 %.
        {"une remise", "380", {{1, 80e12}, {1, 80e12}, {1, -70e12}}, {20, 20, 10}, "Base de TVA à 20 %", 160000000000000},
        // Its total without VAT is the bound itself, which passes.
        {"un avoir", "381", {{2, 50e12}}, {20}, "Total TTC", 120000000000000},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const QString attendu =
            Format(QStringLiteral("%s de la facture : %s dépasse %s, le plus grand montant que compte Orv Ledra. Réduisez ses "
                                  "lignes, ou partagez-les entre plusieurs factures."),
                   {QString::fromUtf8(c.Total), FormaterMontant(TkMontant::DeEntier(c.Euros)), FormaterMontant(TkMontant::Plafond())});
        // A draft of ordinary lines at those rates, whose quantities and prices are then typed.
        TkFactureSaisie f = Brouillon(Juin(15));
        f.TypeCode = QString::fromLatin1(c.Type);
        if (f.EstAvoir()) f.References = {{citee.Numero, citee.DateFacture, citee.Id}};
        f.Lignes.clear();
        for (const double taux : c.Taux) {
            TkLigne l = LigneService(QStringLiteral("Pose de parquet"), 1, 100);
            l.TauxTva = taux;
            f.Lignes << l;
        }
        const qint64 id = EnregistrerFacture(Base(), f);
        Page->OuvrirFacture(id);
        ASSERT_EQ(Page->Lignes().size(), static_cast<size_t>(c.Lignes.size()));
        for (qsizetype i = 0; i < c.Lignes.size(); ++i) {
            Taper(Page->Lignes()[size_t(i)]->Quantite, QString::number(c.Lignes[i].first));
            Taper(Page->Lignes()[size_t(i)]->Prix, QString::number(qint64(c.Lignes[i].second)));
            f.Lignes[i].Quantite = c.Lignes[i].first;
            f.Lignes[i].PrixNet = c.Lignes[i].second;
        }
        EXPECT_EQ(Page->CalculImpossible(), attendu);
        for (const auto& l : Page->Lignes()) EXPECT_NE(l->Montant->Texte(), QStringLiteral("hors limites"));

        const qint64 journal = Journal();
        LesTroisBoutonsRefusent(attendu);

        // The register itself, as issuing and the document import call it.
        TkFactureSaisie g = f;
        try {
            g.Recalculer();
            ADD_FAILURE() << "computed";
        } catch (const EkMontant& e) {
            EXPECT_EQ(e.Message(), attendu);
        }
        EXPECT_TRUE(VerifierAvantValidation(Base(), g).contains(attendu)) << VerifierAvantValidation(Base(), g).join(u'|').toStdString();
        const std::function<void()> ecritures[] = {[&] { EnregistrerFacture(Base(), g); }, [&] { ValiderFacture(Base(), g); }};
        for (const auto& ecrire : ecritures) {
            g = f;
            try {
                ecrire();
                ADD_FAILURE() << "written";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), attendu);
            }
        }
        EXPECT_EQ(Journal(), journal);
        EXPECT_EQ(Flux(id), 0);
        EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES_LIGNES WHERE ID_FACTURE = ? AND PRIX_NET <> 100"), {id}), 0);
    }
    EXPECT_TRUE(echappees.isEmpty()) << echappees.join(QLatin1Char('\n')).toStdString();
    PoserGardeActions({});
}

// Ten advance invoices of about 10^14 € each, every one within the money's
// bound, ticked on a final invoice: their sum is held to the bound as it is
// made and named with the advance that takes it beyond; the message line says
// it at once, the totals show nothing that could be read as an amount, the
// three buttons refuse with the same sentence and nothing leaves a handler.
// Unticked down to one, the invoice computes again with that advance deducted.
TEST_F(SaisieFactures, DixAcomptesAuPlafondSontRetenusAvecLeurPhrase) {
    QStringList echappees;
    AttraperEchappees(echappees);
    QStringList numeros;
    for (int i = 0; i < 10; ++i) {
        TkFactureSaisie a = Brouillon(Juin(1 + i));
        a.TypeCode = QStringLiteral("386");
        a.Lignes = {LigneService(QStringLiteral("Acompte sur travaux"), 1, 83333333333333)};
        ValiderFacture(Base(), a);
        numeros << a.Numero;
    }
    const TkMontant unAcompte = TkMontant::DeBrut(999999999999996000);  // 99 999 999 999 999,60 €
    const qint64 finale = Enregistre(Juin(15));
    Ouvrir();
    Page->OuvrirFacture(finale);
    QList<TkCase*> cases = W<TkDefilement>("FDefil")->Surface()->findChildren<TkCase*>(QStringLiteral("Acompte"));
    ASSERT_EQ(cases.size(), 10);
    // Ticked oldest first; the offers, and the sum, go newest first: the
    // second newest of those ticked is the one that passes the bound.
    std::sort(cases.begin(), cases.end(), [](TkCase* A, TkCase* B) { return A->Texte() < B->Texte(); });
    const auto refus = [&](const QString& ANumero) {
        return Format(QStringLiteral("Déjà payé de la facture : avec l'acompte %s, les acomptes déduits font %s, qui dépasse %s, le plus "
                                     "grand montant que compte Orv Ledra. Ne déduisez que les acomptes que cette facture solde."),
                      {ANumero, FormaterMontant(unAcompte + unAcompte), FormaterMontant(TkMontant::Plafond())});
    };
    QString attendu;
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        QTest::mouseClick(cases[i], Qt::LeftButton);
        ASSERT_TRUE(cases[i]->Coche());
        if (i == 0) {
            EXPECT_TRUE(Page->CalculImpossible().isEmpty()) << Page->CalculImpossible().toStdString();
            EXPECT_EQ(Page->Facture().DejaPaye, unAcompte);
            continue;
        }
        attendu = refus(numeros[i - 1]);
        EXPECT_EQ(Page->CalculImpossible(), attendu);
        EXPECT_TRUE(Page->MessageErreur());
        EXPECT_EQ(Page->Message(), attendu);
        // No amount of the ticks before stays on show.
        EXPECT_EQ(Page->Facture().DejaPaye, TkMontant());
        EXPECT_EQ(Page->Facture().TotalTtc, TkMontant());
    }
    LesTroisBoutonsRefusent(attendu);
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES_REFERENCES WHERE ID_FACTURE = ?"), {finale}), 0);

    for (int i = cases.size() - 1; i >= 1; --i) QTest::mouseClick(cases[i], Qt::LeftButton);
    EXPECT_TRUE(Page->CalculImpossible().isEmpty()) << Page->CalculImpossible().toStdString();
    EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
    EXPECT_EQ(Page->Facture().DejaPaye, unAcompte);
    EXPECT_EQ(Page->Facture().NetAPayer, TkMontant::DeEntier(1250) - unAcompte);
    EXPECT_TRUE(echappees.isEmpty()) << echappees.join(QLatin1Char('\n')).toStdString();
}

// Run in a child under each system locale: what the window writes, in a
// line's fields, the register and a message, against the French forms.
TEST_F(SaisieFactures, DISABLED_LaFenetreEcritLesNombresEnFrancais) {
    // The system locale really is the one asked for.
    ASSERT_EQ(QLocale::system().decimalPoint(), qEnvironmentVariable("LEDRA_POINT_DU_SYSTEME"));
    // As the program starts: the interface in the system's language when
    // nothing is chosen, which sets the numbers whatever was set before.
    PoserReglagesFormat(ReglagesDeLaLangue(QStringLiteral("en")));
    TkLangue::Charger(QString());
    ASSERT_EQ(TkLangue::Code(), QStringLiteral("fr"));
    TkLigne parquet = LigneService(QStringLiteral("Pose de parquet"), 2.5, 426.62, QStringLiteral("m²"));
    parquet.TauxTva = 5.5;
    TkFactureSaisie f = BrouillonDe(IdClient, SerieDeLAnnee(Base(), 2026), Juin(15), QStringLiteral("Parquet"), {parquet});
    const qint64 id = EnregistrerFacture(Base(), f);
    Ouvrir();
    const TkRangee registre = W<TkListe>("FRegistre")->Rangee(0);
    Page->OuvrirFacture(id);
    ASSERT_EQ(Page->Lignes().size(), 1u);
    const TkLigneSaisie& ligne = *Page->Lignes().front();
    const QString champs[] = {ligne.Quantite->Texte(), ligne.Prix->Texte(), ligne.Tva->Texte(), ligne.Montant->Texte(),
                              W<TkChamp>("FDate")->Texte()};
    Repondre(QStringLiteral("1 066,50"), 0);
    Cliquer("FEmettre");
    ASSERT_EQ(Vues.size(), 2);

    const QString insecable(QChar(0xA0));
    const struct {
        const char* Ou;
        QString Ecrit, Attendu;
    } cas[] = {
        {"quantité", champs[0], QStringLiteral("2,5")},
        {"prix", champs[1], QStringLiteral("426,62")},
        {"taux", champs[2], QStringLiteral("5,5 %")},
        {"montant de la ligne", champs[3], QStringLiteral("1") + insecable + QStringLiteral("066,55 €")},
        {"date", champs[4], QStringLiteral("15/06/2026")},
        {"registre, date", registre.Cellules.value(2), QStringLiteral("15/06/2026")},
        {"registre, TTC", registre.Cellules.value(4), QStringLiteral("1") + insecable + QStringLiteral("125,21 €")},
        {"message", Vues[1].Message.section(QLatin1Char('.'), 0, 1),
         QStringLiteral("Vous avez tapé 1") + insecable + QStringLiteral("066,50 € ; la facture fait 1") + insecable +
             QStringLiteral("125,21 € TTC. Rien n'est validé, rien n'est parti")},
        {"dernière copie", FormaterMomentCopie(QStringLiteral("2026-12-14 21:05")), QStringLiteral("14/12/2026 21:05")},
    };
    for (const auto& c : cas) EXPECT_EQ(c.Ecrit, c.Attendu) << c.Ou;
}

TEST(FormatsDeLaFenetre, FrancaisQuelleQueSoitLaLocaleDuSysteme) {
    const struct {
        const char* Locale;
        const char* Point;
    } locales[] = {{"C.UTF-8", "."}, {"en_US.UTF-8", "."}, {"fr_FR.UTF-8", ","}};
    for (const auto& l : locales) {
        QString sortie;
        const QString locale = QString::fromLatin1(l.Locale);
        const int code = RelancerTests(QStringLiteral("SaisieFactures.DISABLED_LaFenetreEcritLesNombresEnFrancais"),
                                       {QStringLiteral("LC_ALL=") + locale, QStringLiteral("LANG=") + locale,
                                        QStringLiteral("LEDRA_POINT_DU_SYSTEME=") + QLatin1String(l.Point)},
                                       false, &sortie);
        EXPECT_EQ(code, 0) << l.Locale << "\n" << sortie.toStdString();
        EXPECT_TRUE(sortie.contains(QStringLiteral("[  PASSED  ] 1 test"))) << l.Locale;
    }
}
