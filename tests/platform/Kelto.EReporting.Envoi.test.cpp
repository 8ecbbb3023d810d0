// The send of a period to the platform, item by item, what a failure keeps,
// the plan, and the declarations and previews read back.
#include "EReportingTests.h"

// ---------------------------------------------------------------- sending

TEST(MotRegimeTvaER, RegimeWords) {
    // The word is matched in any case but otherwise exactly: "reel_mensuel" gives "monthly", while
    // " FRANCHISE" with its leading space gives an empty word, as an unknown regime does.
    const std::pair<const char*, const char*> cas[] = {
        {"REEL_MENSUEL", "monthly"}, {"reel_mensuel", "monthly"}, {"REEL_TRIMESTRIEL", "quarterly"}, {"Simplifie", "simplified"},
        {"FRANCHISE", "vat_exemption"}, {"REEL_NORMAL", ""}, {"", ""}, {" FRANCHISE", ""},
    };
    for (const auto& [regime, mot] : cas) EXPECT_EQ(MotRegimeTva(QString::fromLatin1(regime)), QString::fromLatin1(mot)) << regime;
}

// The whole path runs twice, once for each value of the debits option: PreparerEnvoiER builds the
// plan from the base, EnvoyerER sends it and marks its items, and NoterEnvoiER writes those marks
// to the base. The last step is what empties the next plan.
TEST_F(EnvoiER, APeriodGoesOutItemByItemAndIsRecorded) {
    for (const bool debits : {false, true}) {
        // All that the fake received is compared below with one reference file per round, so the
        // requests of the first round must not remain for the second.
        Faux.Serveur.Oublier();
        TkMonde m;
        TkEntreprise e = LireEntreprise(*m.Base);
        // The option has to be saved before the plan is built, since PreparerEnvoiER takes it from
        // the base and not from its caller.
        e.OptionDebits = debits;
        EnregistrerEntreprise(*m.Base, e);
        Encaisser(m);
        // This payment of the sale abroad is the third one of the plan, beside those of A and F.
        // The failure test leaves it out and so counts 5 sales and 2 payments.
        NoterEncaissement(*m.Base, m.C, M(120), J(2026, 3, 17), QString());

        TkEnvoiER plan = PreparerEnvoiER(*m.Base, m.Periode);
        EXPECT_EQ(plan.Regime, QStringLiteral("monthly"));
        EXPECT_EQ(plan.Debits, debits);
        // A (goods and services at 20 %), D (its credit note), C (abroad), E,
        // F (goods at 5.5 %, services at 20 % and 10 %); with debits no
        // payment is declared. F's payment is one, in two parts.
        ASSERT_EQ(plan.Ventes.size(), 5);
        EXPECT_EQ(plan.Paiements.size(), debits ? 0 : 3);
        EXPECT_TRUE(plan.Ventes[2].International);
        // A sale is split by category, then by rate: F gives one TLB1 entry with its single 5.5 %
        // rate and one TPS1 entry holding both 20 % and 10 %.
        ASSERT_EQ(plan.Ventes[4].Ventes.size(), 2);
        EXPECT_EQ(plan.Ventes[4].Ventes[0].Categorie, QStringLiteral("TLB1"));
        EXPECT_EQ(plan.Ventes[4].Ventes[0].Tva.size(), 1);
        EXPECT_EQ(plan.Ventes[4].Ventes[1].Categorie, QStringLiteral("TPS1"));
        EXPECT_EQ(plan.Ventes[4].Ventes[1].Tva.size(), 2);

        const TkReglagesPlateforme reglages = SuperPdp(*m.Base);
        // A failed send does not throw here: it leaves its message in plan.Erreur, so the empty
        // message and the count of items sent are both checked.
        EnvoyerER(reglages, plan);
        EXPECT_EQ(plan.Erreur, QString());
        EXPECT_EQ(plan.Partis(), plan.Nombre());
        // The regime first, then one request per sale and per payment.
        exemple::ComparerReference(Recu(), debits ? QStringLiteral("ereporting/envoi-debits.txt") : QStringLiteral("ereporting/envoi.txt"));

        // The sending is one journal entry whatever the number of items, while NoterEnvoiER
        // returns the number of items: 5 with debits, 8 without.
        const qint64 journal = m.Journal("EREPORTING");
        EXPECT_EQ(NoterEnvoiER(*m.Base, reglages, plan), plan.Nombre());
        EXPECT_EQ(m.Journal("EREPORTING"), journal + 1);
        EXPECT_EQ(m.Base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'EREPORTING' ORDER BY ID DESC LIMIT 1")).Texte(),
                  QStringLiteral("période 2026-03-11/2026-03-20 envoyée à SUPER PDP : %1 ventes et paiements").arg(plan.Nombre()));
        // A sale keeps one row even when the platform numbers several entries for it: the ids are
        // joined by a space, so A's goods and services are stored as "100 101". Ordering by ID
        // also shows that the rows are written in the order of the plan.
        const QString ventes = QStringLiteral("SELECT ID_FACTURE, VOIE, PLATEFORME, ID_PLATEFORME, PERIODE FROM EREPORTING "
                                              "WHERE GENRE = 'VENTE' ORDER BY ID");
        const QString periode = QStringLiteral(" PLATEFORME SUPERPDP %1 2026-03-11/2026-03-20");
        // The fake numbers the entries of a domestic sale from 100 and a sale abroad from 300.
        EXPECT_EQ(Lignes(*m.Base, ventes), (QStringList{QString::number(m.A) + periode.arg(QStringLiteral("100 101")),
                                                        QString::number(m.D) + periode.arg(QStringLiteral("100")),
                                                        QString::number(m.C) + periode.arg(QStringLiteral("300")),
                                                        QString::number(m.E) + periode.arg(QStringLiteral("100")),
                                                        QString::number(m.F) + periode.arg(QStringLiteral("100 101"))}));
        // Four rows stand for three payments. F's payment left as one request but covers two
        // ENCAISSEMENTS rows, one per service rate, so both rows carry the same id 200. The join
        // leads each declaration back to the invoice of its payment.
        if (!debits) {
            EXPECT_EQ(Lignes(*m.Base, QStringLiteral("SELECT E.ID_FACTURE, E.ID_PLATEFORME FROM EREPORTING E JOIN ENCAISSEMENTS N "
                                                      "ON N.ID = E.ID_ENCAISSEMENT WHERE GENRE = 'PAIEMENT' ORDER BY E.ID")),
                      (QStringList{QStringLiteral("%1 200").arg(m.F), QStringLiteral("%1 200").arg(m.F), QStringLiteral("%1 200").arg(m.A),
                                   QStringLiteral("%1 400").arg(m.C)}));
        }
        // Everything is declared: the next plan is empty.
        EXPECT_EQ(PreparerEnvoiER(*m.Base, m.Periode).Nombre(), 0);
    }
}

// EnvoyerER is not given the base, so its marks live in the plan until NoterEnvoiER is called.
// That lets copies of one plan try different failures from the same starting state.
TEST_F(EnvoiER, AFailureStopsTheSendingAndKeepsWhatLeft) {
    TkMonde m;
    Encaisser(m);
    const TkReglagesPlateforme reglages = SuperPdp(*m.Base);
    TkEnvoiER plan = PreparerEnvoiER(*m.Base, m.Periode);
    // Five sales and two payments. The sale abroad must be at index 2, because the refusal below
    // is set on the path that this sale uses.
    ASSERT_EQ(plan.Nombre(), 7);
    ASSERT_TRUE(plan.Ventes[2].International);

    // A payment whose answer never comes after the request left stays unsent.
    ConfigurerPlateformeLocale({Faux.Racine(), QString(), QString(), Faux.Racine()}, 10000, 1000);
    TkReponseFausse lente(201, R"({"data":[{"id":1}]})");
    // The answer is held for 3500 ms, longer than the 1000 set just above but shorter than the
    // 10000, so the shorter limit is the one that ends the wait.
    lente.DelaiMs = 3500;
    Faux.Serveur.Repondre("POST", "/v1.beta/b2c_payments", lente);
    // The copy takes the marks of this attempt, and the original plan stays unsent for the refusal
    // that follows. The slow copy is not recorded either, so the base still owes all seven items.
    TkEnvoiER lent = plan;
    EnvoyerER(reglages, lent);
    // Sales go before payments: the five sales have left when the first payment fails, and the
    // second payment is not counted as sent.
    EXPECT_EQ(lent.Partis(), 5);
    EXPECT_TRUE(lent.Erreur.contains(QStringLiteral("ne répond pas"))) << lent.Erreur.toStdString();
    // Without a return to the default limits, the sends below would still run under the short one.
    ConfigurerPlateformeLocale({Faux.Racine(), QString(), QString(), Faux.Racine()});

    // A refusal of the third sale: the two before it keep their marks.
    Faux.Serveur.Oublier();
    Faux.Serveur.Repondre("POST", "/v1.beta/b2bint_invoices", {422, R"({"message":"Vente refusée"})"});
    EnvoyerER(reglages, plan);
    EXPECT_EQ(plan.Partis(), 2);
    EXPECT_TRUE(plan.Ventes[1].Partie);
    EXPECT_FALSE(plan.Ventes[2].Partie);
    // A 422 is a clear refusal, so the sale is merely unsent and the next plan offers it again.
    // The 500 further down is the opposite case, where the sale becomes uncertain.
    EXPECT_FALSE(plan.Ventes[2].Incertaine);
    EXPECT_EQ(plan.Erreur, QStringLiteral("SUPER PDP refuse la vente internationale (HTTP 422) : Vente refusée"));
    // No new attempt: the regime, two sales, the refused one.
    EXPECT_EQ(Faux.Appels().size(), 4u);

    // Only the two items marked as sent are recorded. The next plan therefore holds 7 - 2 = 5
    // items and starts with the sale that was refused.
    EXPECT_EQ(NoterEnvoiER(*m.Base, reglages, plan), 2);
    const TkEnvoiER reste = PreparerEnvoiER(*m.Base, m.Periode);
    EXPECT_EQ(reste.Nombre(), 5);
    EXPECT_EQ(reste.Ventes.first().IdFacture, m.C);
    // A 500 may hide a declaration that was kept: that sale is not declared again.
    Faux.Panne("POST", "/v1.beta/b2bint_invoices", TkPanne::Erreur500);
    TkEnvoiER cinqCents = reste;
    EnvoyerER(reglages, cinqCents);
    EXPECT_TRUE(cinqCents.Ventes.first().Incertaine);
    EXPECT_TRUE(cinqCents.Erreur.contains(QStringLiteral("SUPER PDP refuse la vente internationale (HTTP 500)"))) << cinqCents.Erreur.toStdString();
    // The return value counts items sent, hence 0, yet the call still has an effect: the uncertain
    // mark reaches the base through it. The plan rebuilt on the next line comes from the base
    // alone and names C's sale among its uncertain ones.
    EXPECT_EQ(NoterEnvoiER(*m.Base, reglages, cinqCents), 0);
    EXPECT_EQ(PreparerEnvoiER(*m.Base, m.Periode).Incertains, QStringList({QStringLiteral("la vente %1").arg(m.Numero(m.C))}));
}

TEST_F(EnvoiER, PlatformsThatTakeNoDeclarationSendNothing) {
    TkMonde m;
    Encaisser(m);
    // The settings of a new base stand for deposit by hand. The AFNOR copy has its addresses,
    // client and secret filled in, so its refusal comes from the kind of platform and not from a
    // missing setting.
    TkReglagesPlateforme manuel = LireReglagesPlateforme(*m.Base);
    TkReglagesPlateforme afnor = manuel;
    afnor.Code = QStringLiteral("AFNOR");
    afnor.Nom = QStringLiteral("Plateforme Ouest");
    afnor.UrlFlux = QStringLiteral("https://pa.exemple.fr/flux");
    afnor.UrlAnnuaire = QStringLiteral("https://pa.exemple.fr/annuaire");
    afnor.UrlJeton = QStringLiteral("https://pa.exemple.fr/jeton");
    afnor.ClientId = QStringLiteral("app-ouest");
    afnor.Secret = QStringLiteral("secret-ouest");
    const struct {
        TkReglagesPlateforme Reglages;
        QString Erreur;
    } cas[] = {
        {manuel, QStringLiteral("En dépôt à la main, rien ne part : déclarez sur le portail de votre plateforme, puis notez la période déclarée.")},
        {afnor, QStringLiteral("Plateforme Ouest ne reçoit pas l'e-reporting par cette API : déclarez sur son portail, puis notez la période déclarée.")},
    };
    for (const auto& c : cas) {
        Faux.Serveur.Oublier();
        TkEnvoiER plan = PreparerEnvoiER(*m.Base, m.Periode);
        EnvoyerER(c.Reglages, plan);
        EXPECT_EQ(plan.Erreur, c.Erreur);
        EXPECT_EQ(plan.Partis(), 0);
        // The refusal comes before any contact: the server's own list is empty, so not even the
        // regime was sent.
        EXPECT_TRUE(Faux.Serveur.Requetes().empty());
        EXPECT_EQ(NoterEnvoiER(*m.Base, c.Reglages, plan), 0);
        EXPECT_EQ(m.Journal("EREPORTING"), 0);
        // Reading back is quieter than sending: on these platforms it returns an empty list and an
        // empty text, with no error to show. The request list is checked a second time to cover
        // these two reads.
        EXPECT_TRUE(ReleverDeclarations(c.Reglages).isEmpty());
        EXPECT_EQ(LireApercuER(c.Reglages, J(2026, 3, 4), QStringLiteral("transaction")), QString());
        EXPECT_TRUE(Faux.Serveur.Requetes().empty());
    }
}

TEST_F(EnvoiER, ThePlanRefusesAnUnknownRegimeAndCountsWhatIsLate) {
    TkMonde m;
    Encaisser(m);
    // The schema admits only the four regimes the platform knows, or none.
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET REGIME_TVA = NULL"));
    // PreparerEnvoiER throws when it cannot build a plan, unlike EnvoyerER, which stores its error
    // in the plan. Callers have to handle both ways.
    EXPECT_EQ(ErreurLevee([&] { PreparerEnvoiER(*m.Base, m.Periode); }),
              QStringLiteral("Le régime de TVA de l'entreprise n'est pas dit : notez-le dans la page Entreprise avant d'envoyer "
                             "l'e-reporting. Il donne le rythme des déclarations."));
    // Nothing before the decade; from the first decade of the next year, every
    // undeclared sale and payment since 2000: six sales, two payments (F's,
    // at two rates, counts once).
    EXPECT_EQ(CompterEnRetardER(*m.Base, m.Periode), 0);
    const TkPeriodeER janvier = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2027, 1, 4));
    // The regime is still NULL in the base at this point: counting and declaring by hand work
    // without it, as the regime comes in with the period.
    EXPECT_EQ(CompterEnRetardER(*m.Base, janvier), 8);
    // Declaring the period by hand settles its 5 sales and 2 payments, so 8 - 7 = 1 sale stays
    // late in January. It is not late yet for the decade that follows, so its date is 21 March or
    // after.
    DeclarerALaMain(*m.Base, m.Periode);
    EXPECT_EQ(CompterEnRetardER(*m.Base, janvier), 1);
    EXPECT_EQ(CompterEnRetardER(*m.Base, PeriodeSuivante(QStringLiteral("REEL_MENSUEL"), m.Periode)), 0);

    // A domestic sale without VAT rows, as another program left it, is refused by name.
    m.Base->Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, TYPE_CODE, DATE_FACTURE, CIRCUIT, TOTAL_TTC, VALIDEE_LE, CREE_LE, "
                                    "MODIFIE_LE) VALUES ('VALIDEE', 'X-1', '380', '2026-03-12', 'EREPORTING_PARTICULIER', 0, 'x', 'x', 'x')"));
    // The id and number are enough here: the rates are looked up in the base by the id, and the
    // number serves to name the sale in the message.
    TkVenteER x;
    x.IdFacture = m.Base->DernierId();
    x.Numero = QStringLiteral("X-1");
    EXPECT_EQ(ErreurLevee([&] { VentesDeclarees(*m.Base, x, false); }),
              QStringLiteral("La vente X-1 ne porte aucun taux de TVA : elle ne se déclare pas ainsi."));
    // With a known regime, PreparerEnvoiER gets past its first check and meets X-1, which lies in
    // the period. One sale without a rate makes the whole plan fail, with the same message as
    // VentesDeclarees.
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET REGIME_TVA = 'FRANCHISE'"));
    EXPECT_EQ(ErreurLevee([&] { PreparerEnvoiER(*m.Base, m.Periode); }), ErreurLevee([&] { VentesDeclarees(*m.Base, x, false); }));
}

// ---------------------------------------------------------------- declarations and previews

TEST_F(EnvoiER, DeclarationsArePagedToTheEndWithinBounds) {
    TkMonde m;
    const TkReglagesPlateforme reglages = SuperPdp(*m.Base);
    // A page of the ids after the cursor, up to ADernier; "more" as told.
    const auto page = [](qint64 AApres, int ANombre, bool AEncore) {
        std::string data;
        for (int i = 1; i <= ANombre; ++i)
            data += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(AApres + i) + R"(,"kind":"transaction"})";
        return TkReponseFausse(200, R"({"data":[)" + data + "],\"has_more\":" + (AEncore ? "true" : "false") + "}");
    };
    // at() throws when the parameter is absent, so the cases that use it need a cursor in every
    // request, the first included.
    const auto apres = [](const TkRequeteRecue& R) { return std::stoll(R.Parametres().at("starting_after_id")); };
    // From a cursor of 0, the first case reads 1-2, 3-4 and 5-6, and stops since 4 is not below 4:
    // 6 declarations in 3 requests. The others say "more" without end: an empty page stops the
    // reading, a page that brings id 9 again stops it and is not counted twice, and otherwise
    // PagesDeclarationsMax bounds it.
    const struct {
        const char* Cas;
        TkTraitementFaux Traitement;
        int Declarations;
        int Requetes;
    } cas[] = {
        {"to the end", [&](const TkRequeteRecue& R) { return page(apres(R), 2, apres(R) < 4); }, 6, 3},
        {"an empty page", [&](const TkRequeteRecue& R) { return page(apres(R), apres(R) < 2 ? 2 : 0, true); }, 2, 2},
        {"a repeated page", [&](const TkRequeteRecue&) { return page(8, 1, true); }, 1, 2},
        {"pages without end", [&](const TkRequeteRecue& R) { return page(apres(R), 1, true); }, PagesDeclarationsMax, PagesDeclarationsMax},
    };
    for (const auto& c : cas) {
        Faux.Serveur.Oublier();
        Faux.Serveur.Router("GET", "/v1.beta/ereportings", c.Traitement);
        EXPECT_EQ(ReleverDeclarations(reglages).size(), c.Declarations) << c.Cas;
        EXPECT_EQ(Faux.Serveur.Nombre("GET", "/v1.beta/ereportings"), c.Requetes) << c.Cas;
    }
    EXPECT_EQ(LireApercuER(reglages, J(2026, 3, 4), QStringLiteral("payment")),
              QStringLiteral("<?xml version=\"1.0\"?><Rapport>Période déclarée</Rapport>"));
}

TEST(ApercuER, LinesOfAPreview) {
    // The sample mixes what the reader must accept: a byte order mark, elements with and without a
    // namespace prefix, and spaces around an invoice number. It also holds what must give no line,
    // such as the 7 % subtotal in the spelling that belongs to invoices.
    const QString xml = QStringLiteral(
        "\uFEFF<?xml version=\"1.0\"?><r:Report xmlns:r=\"urn:r\"><r:TransactionsReport>"
        "<r:Invoice><r:ID> F-3 </r:ID><r:IssueDate>20260313</r:IssueDate>"
        "<r:TaxSubTotal><r:TaxableAmount>500</r:TaxableAmount><r:TaxAmount>100.005</r:TaxAmount><r:TaxCategory><r:Percent>20</r:Percent></r:TaxCategory></r:TaxSubTotal>"
        "<r:TaxSubtotal><r:TaxableAmount>1</r:TaxableAmount></r:TaxSubtotal></r:Invoice>"
        "<r:Transactions><r:Date>20260312</r:Date><r:CategoryCode>TLB1</r:CategoryCode>"
        "<r:TaxSubtotal><r:TaxPercent>20</r:TaxPercent><r:TaxableAmount>1234.5</r:TaxableAmount><r:TaxTotal>246,90</r:TaxTotal></r:TaxSubtotal>"
        "<r:TaxSubtotal><r:TaxPercent>5.5</r:TaxPercent><r:TaxableAmount>-10.015</r:TaxableAmount></r:TaxSubtotal>"
        "<r:TaxSubTotal><r:TaxPercent>7</r:TaxPercent></r:TaxSubTotal></r:Transactions>"
        "</r:TransactionsReport><PaymentsReport>"
        "<Invoice><InvoiceID>F-3</InvoiceID><Payment><Date>20260230</Date><SubTotals><TaxPercent>20</TaxPercent><Amount>120</Amount></SubTotals></Payment></Invoice>"
        "<Transactions><Payment><Date>20260316</Date><SubTotals><TaxPercent>10</TaxPercent><Amount>22.00</Amount></SubTotals>"
        "<SubTotals><TaxPercent>20</TaxPercent><Amount>48</Amount></SubTotals></Payment></Transactions>"
        "</PaymentsReport></r:Report>");
    // Faulty values do not drop a line. The TaxTotal "246,90" has a comma and reads as 0, and 30
    // February leaves the day of F-3's payment empty while its 120 is kept. The tax of 100.005
    // becomes 100.00, a half going to the even cent.
    QStringList lignes;
    for (const TkLigneApercuER& l : LireLignesApercuER(xml))
        lignes << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(Iso(l.Jour), l.Nature, l.Numero).arg(l.Taux).arg(l.Base.VersTexte(4), l.Tva.VersTexte(4));
    // Subtotals under transactions, then under invoices (each with its own
    // spelling), then payments without and with their invoice.
    EXPECT_EQ(lignes, (QStringList{
                          QStringLiteral("2026-03-12|TLB1||20|1234.5000|0.0000"),
                          QStringLiteral("2026-03-12|TLB1||5.5|-10.0200|0.0000"),
                          QStringLiteral("2026-03-13|FACTURE|F-3|20|500.0000|100.0000"),
                          QStringLiteral("2026-03-16|PAIEMENT||10|22.0000|0.0000"),
                          QStringLiteral("2026-03-16|PAIEMENT||20|48.0000|0.0000"),
                          QStringLiteral("|PAIEMENT|F-3|20|120.0000|0.0000"),
                      }));

    // Nothing to read is not an error: an empty text, a byte order mark followed by blanks, and a
    // report without lines all give an empty list. Text that is not XML, an unclosed element and a
    // declared entity throw instead.
    EXPECT_TRUE(LireLignesApercuER(QString()).isEmpty());
    EXPECT_TRUE(LireLignesApercuER(QStringLiteral("\uFEFF \r\n")).isEmpty());
    EXPECT_TRUE(LireLignesApercuER(QStringLiteral("<Report/>")).isEmpty());
    for (const char* texte : {"{\"data\":[]}", "<Report>", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"}) {
        const QString m = ErreurLevee([&] { LireLignesApercuER(QString::fromLatin1(texte)); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("L'aperçu de la plateforme ne se lit pas : XML illisible"))) << m.toStdString();
    }
}

TEST(ApercuER, CompactDatesAndPointAmounts) {
    // Eight digits are read and a time after them is ignored, but a leading space or hyphens give
    // no date. The day must exist: 29 February passes in 2024 and not in 2025.
    const std::pair<const char*, const char*> dates[] = {
        {"20260312", "2026-03-12"}, {"20240229", "2024-02-29"}, {"20260312T10:00", "2026-03-12"}, {"20250229", ""},
        {"2026031", ""}, {"2026-03-12", ""}, {" 20260312", ""}, {"20261301", ""}, {"00000000", ""}, {"", ""},
    };
    for (const auto& [texte, attendu] : dates) EXPECT_EQ(Iso(LireDateCompacte(QString::fromLatin1(texte))), QString::fromLatin1(attendu)) << texte;

    // An exact half goes to the even cent: 0.125 gives 0.12 and 0.135 gives 0.14, while 0.1251 is
    // past the half and gives 0.13. Text that is no plain decimal with a point, or that is too
    // large, gives zero without an error, so a caller cannot tell it from a true zero.
    const std::pair<const char*, const char*> montants[] = {
        {"1234.5", "1234.5000"}, {" 1234.50 ", "1234.5000"}, {"0.125", "0.1200"}, {"0.135", "0.1400"}, {"0.1251", "0.1300"},
        {"-2.675", "-2.6800"}, {"+3", "3.0000"}, {".5", "0.5000"}, {"7.", "7.0000"}, {"1234,5", "0.0000"}, {"1e3", "0.0000"},
        {"", "0.0000"}, {".", "0.0000"}, {"-", "0.0000"}, {"1.2.3", "0.0000"}, {"12 3", "0.0000"},
        {"99999999999999999999999", "0.0000"}, {"0.00000000000000000000000000001", "0.0000"},
    };
    for (const auto& [texte, attendu] : montants)
        EXPECT_EQ(LireMontantPoint(QString::fromLatin1(texte)).VersTexte(4), QString::fromLatin1(attendu)) << texte;
}
