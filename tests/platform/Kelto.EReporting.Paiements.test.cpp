// The payments noted for e-reporting: their refusals, the remainder, their
// split over the rates, and a day no period holds.
#include "EReportingTests.h"

// ---------------------------------------------------------------- payments

TEST_F(EReporting, PaymentRefusalsInTheirOrder) {
    TkMonde m;
    // This invoice is saved but not validated, which is the fault the first case needs.
    TkFactureSaisie brouillon = NouvelleFacture(QStringLiteral("380"));
    brouillon.IdClient = m.Particulier;
    brouillon.DateFacture = J(2026, 3, 18);
    brouillon.Lignes << Ligne(10, 20, "SERVICE");
    const qint64 draft = EnregistrerFacture(*m.Base, brouillon);
    // A validated row without lines that another program left with a negative
    // amount already paid: something is due, yet there is no rate to split on.
    m.Base->Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, TYPE_CODE, DATE_FACTURE, CIRCUIT, TOTAL_TTC, DEJA_PAYE, VALIDEE_LE, "
                                    "CREE_LE, MODIFIE_LE) VALUES ('VALIDEE', 'X-1', '380', '2026-03-12', 'EREPORTING_PARTICULIER', 0, -1000, "
                                    "'x', 'x', 'x')"));
    // The total of 0 less the -1000 already paid leaves more due than the 5.00 tried below. The
    // last case thus passes the check on the remainder and reaches the split, where the rate is
    // missing.
    const qint64 sansTaux = m.Base->DernierId();
    const QString n1 = m.Numero(m.A);
    // The tests run on a fixed day, 25 March 2026: the 25th is accepted and the 26th is the
    // future.
    const TkDate demain = J(2026, 3, 26);
    const TkDate aujourdhui = J(2026, 3, 25);
    const TkMontant trop = M(5000);
    // Each case also carries every later fault: the first one in the order wins.
    struct {
        qint64 Facture;
        TkMontant Montant;
        TkDate Date;
        QString Attendu;
    } cas[] = {
        {draft, TkMontant(), demain, QStringLiteral("Seule une vente validée s'encaisse.")},
        {m.D, TkMontant(), demain, QStringLiteral("Un avoir ne s'encaisse pas : l'encaissement se déclare sur la facture.")},
        {m.A, TkMontant(), demain, QStringLiteral("Le montant encaissé est demandé.")},
        {m.A, M(-1), demain, QStringLiteral("Le montant encaissé est demandé.")},
        {m.A, trop, demain, QStringLiteral("La date du paiement ne peut pas être dans le futur.")},
        // A day no period holds, as the page refuses it.
        {m.A, trop, J(1999, 12, 31), QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")},
        {m.A, trop, TkDate(), QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")},
        {m.A, trop, aujourdhui,
         QStringLiteral("5\u00A0000,00 dépasse ce qui reste à encaisser sur la facture %1 : 4\u00A0800,00.").arg(n1)},
        {sansTaux, M(5), aujourdhui, QStringLiteral("La facture X-1 ne porte aucun taux de TVA : l'encaissement ne se répartit pas.")},
    };
    // The checks run in this order: state of the sale, credit note, amount, date, remainder,
    // rates. The draft, for instance, comes with no amount and a future day, yet the message
    // speaks of its state.
    for (const auto& c : cas)
        EXPECT_EQ(ErreurLevee([&] { NoterEncaissement(*m.Base, c.Facture, c.Montant, c.Date, QString()); }), c.Attendu);
    // A refusal must leave no trace, neither a payment row nor a journal entry.
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS")), 0);
    EXPECT_EQ(m.Journal("ENCAISSEMENT"), 0);
}

TEST_F(EReporting, PaymentUpToTheRemainder) {
    TkMonde m;
    const QString n1 = m.Numero(m.A);
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.A), M(4800));
    // A later hour of today is not the future.
    NoterEncaissement(*m.Base, m.A, M(100), TkDate(J(2026, 3, 25).Valeur + 0.99), QStringLiteral("  virement "));
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.A), M(4700));
    // The limit is exact to the cent: 4700.01 is refused against 4700.00, and the full 4700.00 is
    // accepted next. That payment is dated before the first one, so payments need not be noted in
    // the order of their days.
    EXPECT_EQ(ErreurLevee([&] { NoterEncaissement(*m.Base, m.A, M(4700.01), J(2026, 3, 25), QString()); }),
              QStringLiteral("4\u00A0700,01 dépasse ce qui reste à encaisser sur la facture %1 : 4\u00A0700,00.").arg(n1));
    NoterEncaissement(*m.Base, m.A, M(4700), J(2026, 3, 20), QString());
    // Once the sale is paid in full the remainder is zero, and even one cent more is refused with
    // 0,00 in the message.
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.A), TkMontant());
    EXPECT_EQ(ErreurLevee([&] { NoterEncaissement(*m.Base, m.A, M(0.01), J(2026, 3, 25), QString()); }),
              QStringLiteral("0,01 dépasse ce qui reste à encaisser sur la facture %1 : 0,00.").arg(n1));

    // What is stored differs from what was given: the hour is cut from the day, the amount is in
    // hundredths (100.00 is 10000), the means of payment loses its outer spaces, and an empty one
    // becomes NULL.
    QStringList lignes;
    auto q = m.Base->Requete(QStringLiteral("SELECT DATE_PAIEMENT, TAUX_TVA, MONTANT, MOYEN FROM ENCAISSEMENTS WHERE ID_FACTURE = ? ORDER BY ID"), {m.A});
    while (q.Suivante())
        lignes << QStringLiteral("%1 %2 %3 %4").arg(q.Texte(QStringLiteral("DATE_PAIEMENT"))).arg(q.Reel(QStringLiteral("TAUX_TVA")))
                      .arg(q.Entier(QStringLiteral("MONTANT"))).arg(q.EstNul(QStringLiteral("MOYEN")) ? QStringLiteral("NULL") : q.Texte(QStringLiteral("MOYEN")));
    EXPECT_EQ(lignes, (QStringList{QStringLiteral("2026-03-25 20 10000 virement"), QStringLiteral("2026-03-20 20 470000 NULL")}));
}

TEST_F(EReporting, PaymentSplitOverTheRatesWithItsJournalEntry) {
    TkMonde m;
    // The decimal point is set while the payment is noted to show that the journal text follows
    // the format in force: it reads "50.00", with the date still in ISO form. The format is shared
    // state, so the French one is put back at once.
    TkReglagesFormat anglais = ReglagesFrancais();
    anglais.SeparateurDecimal = QLatin1Char('.');
    PoserReglagesFormat(anglais);
    NoterEncaissement(*m.Base, m.F, M(50), J(2026, 3, 25), QString());
    PoserReglagesFormat(ReglagesFrancais());

    // 50.00 over 10.55 at 5.5 %, 22.00 at 10 % and 48.00 at 20 % (80.55 in
    // all), halves away from zero, the last rate taking the remainder.
    QStringList lignes;
    auto q = m.Base->Requete(QStringLiteral("SELECT TAUX_TVA, MONTANT FROM ENCAISSEMENTS WHERE ID_FACTURE = ? ORDER BY ID"), {m.F});
    while (q.Suivante()) lignes << QStringLiteral("%1 %2").arg(q.Reel(QStringLiteral("TAUX_TVA"))).arg(q.Entier(QStringLiteral("MONTANT")));
    // 50 × 10.55 / 80.55 gives 6.55 and 50 × 22 / 80.55 gives 13.66, so the last rate gets 50 -
    // 6.55 - 13.66 = 29.79. Rounded on its own it would be 29.80, and the parts would add up to
    // 50.01.
    EXPECT_EQ(lignes, (QStringList{QStringLiteral("5.5 655"), QStringLiteral("10 1366"), QStringLiteral("20 2979")}));
    EXPECT_EQ(m.Base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'ENCAISSEMENT' AND OBJET = 'FACTURE' AND ID_OBJET = ?"),
                             {m.F})
                  .Texte(),
              QStringLiteral("50.00 encaissé le 2026-03-25 sur la facture %1").arg(m.Numero(m.F)));
    // 80.55 - 50.00: the parts of a payment count together against the remainder of the sale.
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.F), M(30.55));
}

TEST_F(EReporting, PaymentInsideACallersTransactionGoesWithIt) {
    TkMonde m;
    // NoterEncaissement has to join a transaction that is already open and must not commit it. The
    // new remainder is visible inside, and the rollback then takes back both the payment and its
    // journal entry.
    m.Base->Debuter();
    NoterEncaissement(*m.Base, m.A, M(10), J(2026, 3, 25), QString());
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.A), M(4790));
    m.Base->Annuler();
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS")), 0);
    EXPECT_EQ(m.Journal("ENCAISSEMENT"), 0);
}

// A payment of F (three parts, one per rate) whose stored day no period holds
// is corrected: any part names the payment; every part is
// cancelled by its opposite at the old day and noted again at the new one;
// the cancelled rows are never listed or named again.
TEST_F(EReporting, APaymentsDayNoPeriodHoldsIsCorrectedByOppositeParts) {
    TkMonde m;
    NoterEncaissement(*m.Base, m.A, M(100), J(2026, 3, 16), QString());
    // A has a single rate, so its payment is one row and the highest id names it. F's payment
    // below makes three rows.
    const qint64 bon = m.Entier(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS"));
    NoterEncaissement(*m.Base, m.A, M(10), J(2026, 3, 16), QString());
    const qint64 declare = m.Entier(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS"));
    // The declaration is written directly for this payment alone, so that a declared payment and
    // an undeclared one exist side by side on the same sale.
    m.Base->Executer(QStringLiteral("INSERT INTO EREPORTING (GENRE, ID_FACTURE, ID_ENCAISSEMENT, VOIE, PERIODE, DECLARE_LE) "
                                    "VALUES ('PAIEMENT', ?, ?, 'MAIN', '2026-03-11/2026-03-20', 'x')"),
                     {m.A, declare});
    NoterEncaissement(*m.Base, m.F, M(50), J(2026, 3, 25), QStringLiteral("chèque"));
    // The highest id is F's 20 % part, and one less is its 10 % part. Naming the middle row shows
    // that the correction does not depend on being given the first part.
    const qint64 deuxieme = m.Entier(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS")) - 1;
    // '2026-03-1x' is no date, but as text it sorts after '2026-03-11' and before '2026-03-20', so
    // a comparison of strings alone would place it in the period.
    Falsifier(m.Base->Chemin(), QStringLiteral("UPDATE ENCAISSEMENTS SET DATE_PAIEMENT = '2026-03-1x' WHERE ID_FACTURE = %1").arg(m.F));
    Falsifier(m.Base->Chemin(), QStringLiteral("UPDATE ENCAISSEMENTS SET DATE_PAIEMENT = 'zzzz' WHERE ID = %1").arg(declare));
    const TkMontant reste = ResteAEncaisserFacture(*m.Base, m.F);
    const QString n1 = m.Numero(m.A), n6 = m.Numero(m.F);
    // Two payments carry an unreadable day but one is listed: the 'zzzz' payment is already
    // declared, and F's three parts are reported as one payment of 50,00.
    ASSERT_EQ(DatesIllisiblesER(*m.Base).size(), 1);
    EXPECT_TRUE(DatesIllisiblesER(*m.Base).first().startsWith(QStringLiteral("Le paiement de 50,00 € de %1 porte ").arg(n6)));

    // The first three cases concern the payment itself: unknown, already declared, or with a day
    // that a period holds. The last three give a payment that can be corrected and a new day that
    // cannot be accepted, under the same bounds as when a payment is noted.
    const struct {
        qint64 Paiement;
        TkDate Jour;
        QString Attendu;
    } refus[] = {
        {9999, J(2026, 3, 20), QStringLiteral("Le paiement 9999 n'est pas au registre.")},
        {declare, J(2026, 3, 20), QStringLiteral("Le paiement de 10,00 € de %1 est déjà déclaré : sa date ne se corrige plus.").arg(n1)},
        {bon, J(2026, 3, 20),
         QStringLiteral("Le paiement de 100,00 € du 16/03/2026 de %1 porte un jour qu'une période range : sa date n'a rien à corriger.").arg(n1)},
        {deuxieme, J(1999, 12, 31), QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")},
        {deuxieme, TkDate(), QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")},
        {deuxieme, J(2026, 3, 26), QStringLiteral("La date du paiement ne peut pas être dans le futur.")},
    };
    // The row count is taken before the refusals, so the check after them shows that none wrote an
    // opposite part or a new one.
    const qint64 lignes = m.Entier(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS"));
    for (const auto& r : refus) EXPECT_EQ(ErreurLevee([&] { CorrigerDateEncaissement(*m.Base, r.Paiement, r.Jour); }), r.Attendu);
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS")), lignes);
    EXPECT_EQ(m.Journal("ENCAISSEMENT_ANNULE"), 0);

    CorrigerDateEncaissement(*m.Base, deuxieme, J(2026, 3, 20));
    QStringList rangees;
    auto q = m.Base->Requete(QStringLiteral("SELECT DATE_PAIEMENT, TAUX_TVA, MONTANT, MOYEN FROM ENCAISSEMENTS WHERE ID_FACTURE = ? ORDER BY ID"), {m.F});
    while (q.Suivante())
        rangees << QStringLiteral("%1 %2 %3 %4").arg(q.Texte(QStringLiteral("DATE_PAIEMENT"))).arg(q.Reel(QStringLiteral("TAUX_TVA")))
                       .arg(q.Entier(QStringLiteral("MONTANT"))).arg(q.Texte(QStringLiteral("MOYEN")));
    // Nothing is rewritten: the three old rows stay, three opposites follow with the same
    // unreadable day, then three new rows with the same rates, amounts and means. An opposite
    // therefore lies three ids after its part, which deuxieme + 3 relies on below.
    EXPECT_EQ(rangees, (QStringList{QStringLiteral("2026-03-1x 5.5 655 chèque"), QStringLiteral("2026-03-1x 10 1366 chèque"),
                                    QStringLiteral("2026-03-1x 20 2979 chèque"), QStringLiteral("2026-03-1x 5.5 -655 chèque"),
                                    QStringLiteral("2026-03-1x 10 -1366 chèque"), QStringLiteral("2026-03-1x 20 -2979 chèque"),
                                    QStringLiteral("2026-03-20 5.5 655 chèque"), QStringLiteral("2026-03-20 10 1366 chèque"),
                                    QStringLiteral("2026-03-20 20 2979 chèque")}));
    // The opposites take away 50.00 and the new parts add it again, so the remainder of the sale
    // does not move.
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.F), reste);
    // Six entries, as many as the three old parts and their three opposites together.
    EXPECT_EQ(m.Journal("ENCAISSEMENT_ANNULE"), 6);
    EXPECT_EQ(m.Base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'ENCAISSEMENT' ORDER BY ID DESC LIMIT 1")).Texte(),
              QStringLiteral("date du paiement %1 corrigée : « 2026-03-1x » devient 2026-03-20, 50,00 sur la facture %2").arg(deuxieme).arg(n6));
    // The old day is still stored in six rows, yet it is no longer reported because those rows are
    // cancelled. In the list of the period F shows 29.79 and 13.66 but not the 6.55 at 5.5 %,
    // which paid for goods.
    EXPECT_TRUE(DatesIllisiblesER(*m.Base).isEmpty());
    // The period lists the services of the payment at its new day, once:
    // neither the cancelled parts nor their opposites, whose day sorts inside
    // it.
    EXPECT_EQ(Paiements(m), (QStringList{QStringLiteral("%1 2026-03-16 20 75.00 -").arg(n1), QStringLiteral("%1 2026-03-20 20 29.79 -").arg(n6),
                                         QStringLiteral("%1 2026-03-20 10 13.66 -").arg(n6)}));
    // Any of its old rows, or an opposite, is corrected already.
    for (const qint64 id : {deuxieme, deuxieme + 3})
        EXPECT_EQ(ErreurLevee([&] { CorrigerDateEncaissement(*m.Base, id, J(2026, 3, 21)); }),
                  QStringLiteral("Le paiement de 50,00 € de %1 est déjà corrigé : il ne compte plus.").arg(n6));
    EXPECT_TRUE(m.Base->Verifier().Bonne());
}
