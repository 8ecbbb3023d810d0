// The e-reporting's periods, and what a period lists of the sales: daily
// aggregates, disbursements, the services part of payments, and declarations
// noted by hand.
#include "EReportingTests.h"

// ---------------------------------------------------------------- periods

TEST(PeriodesER, PeriodOfADateFollowsTheRegime) {
    // Each row gives a regime, a date in the period and what must come out. Case is ignored but
    // spaces are not: " FRANCHISE", "MICRO" and the empty text all fall back to decades. A month's
    // third decade runs to its last day, so it has 8 to 11 days.
    struct {
        const char* Regime;
        TkDate Date;
        const char* Debut;
        const char* Fin;
        // A decade's sales are due ten days after its end: 20 March gives 30 March, 31 January
        // gives 10 February. SIMPLIFIE and FRANCHISE aim at the 30th of the following month, cut
        // to the 28th or 29th in February.
        const char* LimiteVentes;
        // For decades this does not follow the sales' limit: payments of all three decades of a
        // month share the 10th of the next month, so 1 to 10 March has 20 March for sales but 10
        // April for payments. In the other rhythms both limits are equal.
        const char* LimitePaiements;
        const char* Libelle;
    } cas[] = {
        {"REEL_MENSUEL", J(2026, 3, 15), "2026-03-11", "2026-03-20", "2026-03-30", "2026-04-10", "du 11 au 20 mars 2026"},
        {"REEL_MENSUEL", J(2026, 1, 31), "2026-01-21", "2026-01-31", "2026-02-10", "2026-02-10", "du 21 au 31 janvier 2026"},
        {"REEL_MENSUEL", J(2026, 3, 1), "2026-03-01", "2026-03-10", "2026-03-20", "2026-04-10", "du 1er au 10 mars 2026"},
        {"reel_mensuel", J(2026, 12, 24), "2026-12-21", "2026-12-31", "2027-01-10", "2027-01-10", "du 21 au 31 décembre 2026"},
        {"REEL_TRIMESTRIEL", J(2026, 12, 5), "2026-12-01", "2026-12-31", "2027-01-10", "2027-01-10", "décembre 2026"},
        {"SIMPLIFIE", J(2024, 1, 20), "2024-01-01", "2024-01-31", "2024-02-29", "2024-02-29", "janvier 2024"},
        {"Simplifie", J(2026, 1, 20), "2026-01-01", "2026-01-31", "2026-02-28", "2026-02-28", "janvier 2026"},
        {"SIMPLIFIE", J(2026, 3, 20), "2026-03-01", "2026-03-31", "2026-04-30", "2026-04-30", "mars 2026"},
        {"FRANCHISE", J(2024, 2, 2), "2024-01-01", "2024-02-29", "2024-03-30", "2024-03-30", "janvier-février 2024"},
        {"FRANCHISE", J(2026, 2, 2), "2026-01-01", "2026-02-28", "2026-03-30", "2026-03-30", "janvier-février 2026"},
        {"franchise", J(2026, 12, 30), "2026-11-01", "2026-12-31", "2027-01-30", "2027-01-30", "novembre-décembre 2026"},
        {"", J(2026, 2, 25), "2026-02-21", "2026-02-28", "2026-03-10", "2026-03-10", "du 21 au 28 février 2026"},
        {"MICRO", J(2026, 3, 5), "2026-03-01", "2026-03-10", "2026-03-20", "2026-04-10", "du 1er au 10 mars 2026"},
        {" FRANCHISE", J(2026, 3, 5), "2026-03-01", "2026-03-10", "2026-03-20", "2026-04-10", "du 1er au 10 mars 2026"},
    };
    for (const auto& c : cas) {
        const QString regime = QString::fromUtf8(c.Regime);
        const TkPeriodeER p = PeriodeDeDate(regime, c.Date);
        // The cases share one loop, so a failure has to carry its regime and date to be traced to
        // its row.
        const QString quoi = regime + QLatin1Char(' ') + Iso(c.Date);
        EXPECT_EQ(Iso(p.Debut), QString::fromLatin1(c.Debut)) << quoi.toStdString();
        EXPECT_EQ(Iso(p.Fin), QString::fromLatin1(c.Fin)) << quoi.toStdString();
        EXPECT_EQ(Iso(p.LimiteVentes), QString::fromLatin1(c.LimiteVentes)) << quoi.toStdString();
        EXPECT_EQ(Iso(p.LimitePaiements), QString::fromLatin1(c.LimitePaiements)) << quoi.toStdString();
        // The labels hold accents, as in "février" and "décembre", so they are decoded as UTF-8;
        // the ISO dates are plain ASCII and Latin-1 is enough.
        EXPECT_EQ(p.Libelle(), QString::fromUtf8(c.Libelle)) << quoi.toStdString();
        // The code is the two ISO bounds joined by a slash. The same text is stored in the PERIODE
        // column and quoted in the journal, so changing its form would break the match with rows
        // already written.
        EXPECT_EQ(p.Code(), QString::fromLatin1(c.Debut) + QLatin1Char('/') + QString::fromLatin1(c.Fin));
    }
}

// Neighbours are found from the period's own bounds, not by adding a fixed number of days, as
// decades and two-month periods vary in length.
TEST(PeriodesER, NeighbouringPeriodsCrossMonthsAndYears) {
    const QString mensuel = QStringLiteral("REEL_MENSUEL");
    // 4 March lies in the first decade, so the step back has to land on the last decade of
    // February, which has only 8 days in 2026.
    const TkPeriodeER avant = PeriodePrecedente(mensuel, PeriodeDeDate(mensuel, J(2026, 3, 4)));
    EXPECT_EQ(avant.Code(), QStringLiteral("2026-02-21/2026-02-28"));
    EXPECT_EQ(PeriodePrecedente(mensuel, PeriodeDeDate(mensuel, J(2027, 1, 10))).Code(), QStringLiteral("2026-12-21/2026-12-31"));
    // Going forward from the period just reached must return to the starting one, so the two
    // functions undo each other across the month's end.
    EXPECT_EQ(PeriodeSuivante(mensuel, avant).Code(), QStringLiteral("2026-03-01/2026-03-10"));

    const QString franchise = QStringLiteral("FRANCHISE");
    // November-December is followed by January-February of the next year; the limit moves with it
    // to 30 March 2027.
    const TkPeriodeER apres = PeriodeSuivante(franchise, PeriodeDeDate(franchise, J(2026, 11, 1)));
    EXPECT_EQ(apres.Code(), QStringLiteral("2027-01-01/2027-02-28"));
    EXPECT_EQ(Iso(apres.LimiteVentes), QStringLiteral("2027-03-30"));
    EXPECT_EQ(apres.Rythme, TkRythmeER::reBimestre);
}

TEST(PeriodesER, RhythmsMonthNamesAndBoundedDays) {
    EXPECT_EQ(RythmeDuRegime(QStringLiteral("franchise")), TkRythmeER::reBimestre);
    EXPECT_EQ(RythmeDuRegime(QStringLiteral("Reel_Trimestriel")), TkRythmeER::reMois);
    EXPECT_EQ(RythmeDuRegime(QStringLiteral("SIMPLIFIE")), TkRythmeER::reMois);
    EXPECT_EQ(RythmeDuRegime(QStringLiteral("REEL_MENSUEL")), TkRythmeER::reDecade);
    // An empty regime gives the decade, the shortest rhythm, just as an unknown one does in the
    // table above.
    EXPECT_EQ(RythmeDuRegime(QString()), TkRythmeER::reDecade);

    // Numbers outside 1 to 12 are not refused: 0, 13 and -1 all read as December, so a caller
    // cannot rely on this function to detect a bad month.
    const std::pair<int, const char*> mois[] = {{1, "janvier"}, {2, "février"}, {8, "août"}, {11, "novembre"},
                                                {12, "décembre"}, {0, "décembre"}, {13, "décembre"}, {-1, "décembre"}};
    for (const auto& [n, nom] : mois) EXPECT_EQ(NomDuMois(n), QString::fromUtf8(nom)) << n;

    // Only the day is bounded, to the last one its month has: 30 February becomes the 28th, or the
    // 29th in a leap year. A day that exists is left alone.
    EXPECT_EQ(Iso(DateBornee(2026, 2, 30)), QStringLiteral("2026-02-28"));
    EXPECT_EQ(Iso(DateBornee(2024, 2, 30)), QStringLiteral("2024-02-29"));
    EXPECT_EQ(Iso(DateBornee(2026, 4, 31)), QStringLiteral("2026-04-30"));
    EXPECT_EQ(Iso(DateBornee(2026, 3, 15)), QStringLiteral("2026-03-15"));
    // A month that does not exist is not brought back into range; the result is an empty date,
    // which callers have to test for.
    EXPECT_TRUE(DateBornee(2026, 13, 1).EstVide());
}

// The credit note (381) is listed with positive amounts, 50.00 and 60.00; it is only in the daily
// aggregates that it is subtracted.
TEST_F(EReporting, SalesOfAPeriod) {
    TkMonde m;
    const QString n1 = m.Numero(m.A), n3 = m.Numero(m.D), n4 = m.Numero(m.C), n5 = m.Numero(m.E), n6 = m.Numero(m.F);
    // The advance invoice to the person is no sale; abroad it is one. The
    // 21st belongs to the next decade.
    EXPECT_EQ(Ventes(m), (QStringList{
                             n1 + QStringLiteral(" 380 2026-03-12 EREPORTING_PARTICULIER Jeanne Martin FR 4000.00 4800.00 -"),
                             n3 + QStringLiteral(" 381 2026-03-12 EREPORTING_PARTICULIER Jeanne Martin FR 50.00 60.00 -"),
                             n4 + QStringLiteral(" 386 2026-03-13 EREPORTING_INTERNATIONAL Holzbau GmbH DE 500.00 600.00 -"),
                             n5 + QStringLiteral(" 380 2026-03-14 EREPORTING_PARTICULIER Jeanne Martin FR 30.00 36.00 -"),
                             n6 + QStringLiteral(" 380 2026-03-15 EREPORTING_PARTICULIER Jeanne Martin FR 70.00 80.55 -"),
                         }));
}

TEST_F(EReporting, DailyAggregatesOfDomesticSales) {
    TkMonde m;
    QStringList agregats;
    for (const TkAgregatER& a : LireAgregatsER(*m.Base, m.Periode))
        agregats << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                        .arg(Iso(a.Jour), a.Nature, a.Categorie)
                        .arg(a.Taux)
                        .arg(a.BaseHt.VersTexte(), a.Tva.VersTexte())
                        .arg(a.NbVentes);
    // The credit note lowers the 12th's services and counts as a sale; the
    // advance invoices are in no aggregate; within a day and nature the
    // highest rate comes first.
    EXPECT_EQ(agregats, (QStringList{
                            QStringLiteral("2026-03-12 BIEN S 20 1000.00 200.00 1"),
                            QStringLiteral("2026-03-12 SERVICE S 20 2950.00 590.00 2"),
                            QStringLiteral("2026-03-14 BIEN S 20 30.00 6.00 1"),
                            QStringLiteral("2026-03-15 BIEN S 5.5 10.00 0.55 1"),
                            QStringLiteral("2026-03-15 SERVICE S 20 40.00 8.00 1"),
                            QStringLiteral("2026-03-15 SERVICE S 10 20.00 2.00 1"),
                        }));
}

// Disbursements at 0 % beside a taxed service: an exempt entry of their own
// in the day's aggregates, in the declared sale and in its payment.
TEST_F(EReporting, DisbursementsAtZeroAreAnExemptEntryOfTheirSale) {
    TkMonde m;
    // On the day of G, in the next decade.
    m.Periode = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2026, 3, 21));
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.IdClient = m.Particulier;
    f.IdSerie = m.Serie;
    f.DateFacture = J(2026, 3, 21);
    // The total to pay is 100 + 20 of VAT + 24 without VAT, that is 144; the payment and its parts
    // below rest on these figures.
    f.Lignes = {Ligne(100, 20, "SERVICE"), Ligne(24, 0, "SERVICE")};
    f.MotifExoneration = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    f.CodeExoneration = QStringLiteral("VATEX-EU-79-C");
    EnregistrerFacture(*m.Base, f);
    // The invoice must be saved before it is validated, and the same object is read again further
    // down for its Id and Numero.
    ValiderFacture(*m.Base, f);

    QStringList agregats;
    for (const TkAgregatER& a : LireAgregatsER(*m.Base, m.Periode))
        if (a.Jour == J(2026, 3, 21))
            agregats << QStringLiteral("%1 %2 %3 %4 %5").arg(a.Nature, a.Categorie).arg(a.Taux).arg(a.BaseHt.VersTexte(), a.Tva.VersTexte());
    // G brings 70.00 of services at 20 % and this invoice 100.00, hence 170.00 and 34.00 of VAT.
    // The exempt entry comes first despite its lower rate: the category is sorted before the rate.
    EXPECT_EQ(agregats, (QStringList{QStringLiteral("SERVICE E 0 24.00 0.00"), QStringLiteral("SERVICE S 20 170.00 34.00")}));

    const QList<TkVenteER> ventes = LireVentesER(*m.Base, m.Periode);
    // G is in the same period, so the sale is looked up by its invoice rather than by its place in
    // the list.
    const auto vente = std::find_if(ventes.cbegin(), ventes.cend(), [&](const TkVenteER& v) { return v.IdFacture == f.Id; });
    ASSERT_NE(vente, ventes.cend());
    const QList<TkVenteDeclaree> declarees = VentesDeclarees(*m.Base, *vente, false);
    // Both lines are services, so they make a single declared sale; the zero rate is a second VAT
    // entry inside it, not a sale of its own.
    ASSERT_EQ(declarees.size(), 1);
    EXPECT_EQ(declarees[0].Categorie, QStringLiteral("TPS1"));
    ASSERT_EQ(declarees[0].Tva.size(), 2);
    EXPECT_EQ(declarees[0].Tva[1].Categorie, QStringLiteral("E"));
    EXPECT_EQ(declarees[0].Tva[1].Taux, 0);
    EXPECT_EQ(declarees[0].Tva[1].Base, M(24));
    // The exempt base counts in the net total, 100 + 24, but adds nothing to the VAT, which stays
    // at 20.
    EXPECT_EQ(declarees[0].TotalHt(), M(124));
    EXPECT_EQ(declarees[0].TotalTva(), M(20));

    NoterEncaissement(*m.Base, f.Id, M(144), J(2026, 3, 21), QString());
    const QStringList paiements = Paiements(m);
    // The parts of a payment include VAT: 120.00 is 100 plus its 20, while 24.00 has none to add.
    // Together they give back the 144 received.
    for (const QString& part : {QStringLiteral(" 2026-03-21 20 120.00 -"), QStringLiteral(" 2026-03-21 0 24.00 -")})
        EXPECT_TRUE(paiements.contains(f.Numero + part)) << paiements.join(u'|').toStdString();
    // One payment, declared with a part per rate and counted once.
    const TkEnvoiER plan = PreparerEnvoiER(*m.Base, m.Periode);
    const auto paiement = std::find_if(plan.Paiements.cbegin(), plan.Paiements.cend(),
                                       [&](const TkPaiementAEnvoyer& p) { return p.IdFacture == f.Id; });
    ASSERT_NE(paiement, plan.Paiements.cend());
    EXPECT_EQ(std::count_if(plan.Paiements.cbegin(), plan.Paiements.cend(), [&](const TkPaiementAEnvoyer& p) { return p.IdFacture == f.Id; }),
              1);
    ASSERT_EQ(paiement->Encaissement.Parts.size(), 2);
    EXPECT_EQ(paiement->Encaissement.Total(), M(144));
    EXPECT_EQ(paiement->Nom, QStringLiteral("le paiement de 144,00 € du 21/03/2026 de %1").arg(f.Numero));
    // Seven sales of March and this one payment.
    EXPECT_EQ(CompterEnRetardER(*m.Base, PeriodeSuivante(QStringLiteral("REEL_MENSUEL"), m.Periode)), 8);
}

TEST_F(EReporting, PaymentsListTheirServicesPart) {
    TkMonde m;
    Encaisser(m);
    // The share is worked out per rate from the net amounts of the invoice: A has 3000 of services
    // out of 4000 at 20 %, so 0.75. F has only goods at 5.5 %, so nothing of that rate is
    // declared.
    EXPECT_DOUBLE_EQ(PartServices(*m.Base, m.A, 20), 0.75);
    EXPECT_DOUBLE_EQ(PartServices(*m.Base, m.F, 5.5), 0);
    EXPECT_DOUBLE_EQ(PartServices(*m.Base, m.F, 7), 0);  // no such rate
    // Goods-only E is not listed; F's goods rate gives zero and is dropped;
    // F's rates come highest first though they were recorded lowest first.
    const QString n1 = m.Numero(m.A), n6 = m.Numero(m.F);
    // F is paid in full, 80.55: 40 + 8 at 20 %, 20 + 2 at 10 %, and 10.55 of goods left out. For
    // A, 75.00 is three quarters of the 100.00 received. Dates come first in the order, then
    // rates.
    EXPECT_EQ(Paiements(m), (QStringList{
                                n6 + QStringLiteral(" 2026-03-15 20 48.00 -"),
                                n6 + QStringLiteral(" 2026-03-15 10 22.00 -"),
                                n1 + QStringLiteral(" 2026-03-16 20 75.00 -"),
                            }));

    TkEntreprise e = LireEntreprise(*m.Base);
    // The option is read when the payments are listed, not when they are recorded: the payments
    // noted above vanish from the list as soon as it is saved.
    e.OptionDebits = true;
    EnregistrerEntreprise(*m.Base, e);
    EXPECT_TRUE(LirePaiementsER(*m.Base, m.Periode).isEmpty());
}

TEST_F(EReporting, ServicesPartIsRoundedOnceHalvesToEven) {
    TkMonde m;
    // Services 1.00 and goods 3.00 at 20 %: a quarter of each payment pays
    // services; 0.50 and 1.50 give 0.125 and 0.375, halves going to the even
    // cent.
    const qint64 q = m.Valider("380", m.Particulier, J(2026, 3, 22), {Ligne(1, 20, "SERVICE"), Ligne(3, 20, "BIEN")});
    NoterEncaissement(*m.Base, q, M(0.5), J(2026, 3, 22), QString());
    NoterEncaissement(*m.Base, q, M(1.5), J(2026, 3, 23), QString());
    QStringList montants;
    // Four decimals are printed so that an amount left unrounded would show, as 0.1250 instead of
    // 0.1200.
    for (const TkPaiementER& p : LirePaiementsER(*m.Base, PeriodeSuivante(QStringLiteral("REEL_MENSUEL"), m.Periode)))
        montants << p.Montant.VersTexte(4);
    // The two amounts rule out other roundings: halves going up would give 0.13 for the first, and
    // cutting off would give 0.37 for the second.
    EXPECT_EQ(montants, (QStringList{QStringLiteral("0.1200"), QStringLiteral("0.3800")}));
}

TEST_F(EReporting, DeclaredByHandOnce) {
    TkMonde m;
    Encaisser(m);
    // The count is taken beforehand so that the checks below measure only what the declaration
    // adds to the journal.
    const qint64 journal = m.Journal("EREPORTING");
    EXPECT_EQ(DeclarerALaMain(*m.Base, m.Periode), 7);  // five sales, two payments (F's at two rates)
    EXPECT_EQ(m.Journal("EREPORTING"), journal + 1);
    EXPECT_EQ(m.Base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'EREPORTING' AND OBJET = 'PERIODE' AND ID_OBJET = 0 "
                                            "ORDER BY ID DESC LIMIT 1"))
                  .Texte(),
              QStringLiteral("période 2026-03-11/2026-03-20 déclarée à la main : 7 ventes et paiements"));
    // Rows outnumber items: five sales, one row for A's payment and two for F's, one per rate,
    // make 8 rows for the 7 items announced.
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING WHERE VOIE = 'MAIN' AND PERIODE = '2026-03-11/2026-03-20'")), 8);
    for (const TkVenteER& v : LireVentesER(*m.Base, m.Periode)) {
        EXPECT_TRUE(v.Declaree && v.Voie == QLatin1String("MAIN")) << v.Numero.toStdString();
        EXPECT_FALSE(v.DeclareeLe.isEmpty());
    }
    for (const TkPaiementER& p : LirePaiementsER(*m.Base, m.Periode)) EXPECT_TRUE(p.Declare && p.Voie == QLatin1String("MAIN"));

    // Items already declared are skipped, and a call that finds nothing left writes no journal
    // line either, so repeating it is harmless to both tables.
    EXPECT_EQ(DeclarerALaMain(*m.Base, m.Periode), 0);
    EXPECT_EQ(m.Journal("EREPORTING"), journal + 1);
    EXPECT_EQ(DeclarerALaMain(*m.Base, PeriodeSuivante(QStringLiteral("REEL_MENSUEL"), m.Periode)), 1);  // G
}

TEST_F(EReporting, DeclarationInsideACallersTransaction) {
    TkMonde m;
    m.Base->Debuter();
    // This change stands for the caller's own pending work; whether it survives shows which
    // transaction the declaration has touched.
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET VILLE = 'Brest'"));
    EXPECT_EQ(DeclarerALaMain(*m.Base, m.Periode), 5);
    EXPECT_TRUE(m.Base->EnTransaction());  // the caller's transaction is still open
    m.Base->Annuler();
    // Both the rows and the journal line go with the caller's rollback, so the declaration must
    // not commit anything by itself when a transaction is already open.
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")), 0);
    EXPECT_EQ(m.Journal("EREPORTING"), 0);

    // A failure halfway undoes the routine's own rows only: the caller's
    // change stays, and so does its transaction.
    m.Base->Debuter();
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET VILLE = 'Brest'"));
    // The trigger refuses only F's row. In SQLite, ABORT undoes the failing statement alone and
    // keeps earlier ones, so rows written before F's must be taken back by the declaration itself.
    m.Base->Executer(QStringLiteral("CREATE TEMP TRIGGER REFUS BEFORE INSERT ON EREPORTING WHEN NEW.ID_FACTURE = %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'refus'); END").arg(m.F));
    // Any error will do here, as its wording is not checked; the text compared is what the helper
    // returns when nothing was thrown.
    EXPECT_NE(ErreurLevee([&] { DeclarerALaMain(*m.Base, m.Periode); }), QStringLiteral("(aucune erreur)"));
    EXPECT_TRUE(m.Base->EnTransaction());
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")), 0);
    // The city still reads Brest inside the open transaction; a full rollback in place of a
    // partial one would have lost it.
    EXPECT_EQ(m.Base->Valeur(QStringLiteral("SELECT VILLE FROM ENTREPRISE")).Texte(), QStringLiteral("Brest"));
    m.Base->Annuler();  // the temporary trigger goes with it

    // Committed by the caller, the rows stay.
    m.Base->Debuter();
    EXPECT_EQ(DeclarerALaMain(*m.Base, m.Periode), 5);
    // On the base, Valider commits the transaction; it is unrelated to validating an invoice. No
    // payment was noted in this test, so five sales make exactly five rows.
    m.Base->Valider();
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")), 5);
}
