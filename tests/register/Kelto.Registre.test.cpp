/*
 * Checks how invoices are recalculated, numbered, saved, validated and listed. Recalculation tests
 * build a record in memory, call Recalculer and compare its lines, VAT rows and totals with
 * figures worked out by hand. Tests that need storage open their own base file, save drafts
 * through EnregistrerFacture, and write validated invoices, clients and platform files with plain
 * SQL, so a reading function meets rows that the saving code did not prepare. Amounts are stored
 * as whole cents, while expected values are written as decimal text. The clock and the number
 * format are settings shared by the whole process, so tests that depend on them set them first.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <memory>
#include <optional>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Registre.h"
#include "OutilsTests.h"

namespace {

TkMontant M(const char* ATexte) { return TkMontant::DeDouble(QString::fromLatin1(ATexte).toDouble()); }

// Fills in what a user would type and nothing derived: MontantHt and Categorie are left for
// Recalculer, so a test that reads them must call it, or save the record, first.
TkLigne Ligne(double AQuantite, double APrix, double ATaux, const QString& ANature = QStringLiteral("BIEN"),
              const QString& ADesignation = QStringLiteral("Article")) {
    TkLigne l;
    l.Designation = ADesignation;
    l.Quantite = AQuantite;
    l.PrixNet = APrix;
    l.TauxTva = ATaux;
    l.Nature = ANature;
    return l;
}

// Amounts are kept as text so that AttendreTva can pass them through M and compare exact amounts.
// The rate stays a double and is compared with EXPECT_DOUBLE_EQ.
struct TkRangeeAttendue {
    double Taux;
    const char* Nature;
    const char* Base;
    const char* Montant;
};

// Compares row by row, so the order of the expected rows is part of the check.
void AttendreTva(const TkFactureSaisie& AFacture, std::initializer_list<TkRangeeAttendue> AAttendu) {
    // A size mismatch leaves this helper before any row is indexed, but not the calling test,
    // which runs on with its own expectations.
    ASSERT_EQ(AFacture.Tva.size(), static_cast<qsizetype>(AAttendu.size()));
    int i = 0;
    for (const TkRangeeAttendue& r : AAttendu) {
        // The index moves on here, before the expectations, so the number printed by a failure
        // counts rows from 1.
        const TkTvaFacture& t = AFacture.Tva[i++];
        EXPECT_DOUBLE_EQ(t.Taux, r.Taux) << i;
        EXPECT_EQ(t.Nature, QString::fromLatin1(r.Nature)) << i;
        EXPECT_EQ(t.Base, M(r.Base)) << i;
        EXPECT_EQ(t.Montant, M(r.Montant)) << i;
    }
}

// The caller owns the base through the returned pointer and must keep it alive for as long as it
// passes *base to the functions under test.
std::unique_ptr<TkBase> NouvelleBase() {
    return TkBase::Ouvrir(NouveauDossier(QStringLiteral("registre")) + QStringLiteral("/base.sqlite"), true);
}

// Inserts the client without any of the program's own functions. The id must be read straight
// after the insert, since a later insert would replace it.
qint64 ClientBrut(TkBase& ABase, const QString& ANom) {
    ABase.Executer(QStringLiteral("INSERT INTO CLIENTS (GENRE, NOM, CREE_LE, MODIFIE_LE) VALUES ('ENTREPRISE', ?, 'x', 'x')"), {ANom});
    return ABase.DernierId();
}

// A validated row written directly, as an earlier validation left it.
qint64 ValideeBrute(TkBase& ABase, const QString& ANumero, const QString& ADate, qint64 AIdClient = 0,
                    const QString& AType = QStringLiteral("380")) {
    // TOTAL_TTC is in cents, so the 1200 written here reads back as 12.00. No lines are inserted,
    // and a client id of 0 is stored as NULL, which means no client.
    ABase.Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, TYPE_CODE, DATE_FACTURE, ID_CLIENT, CIRCUIT, TOTAL_TTC, "
                                  "VALIDEE_LE, CREE_LE, MODIFIE_LE) VALUES ('VALIDEE', ?, ?, ?, ?, 'FACTURE_ELECTRONIQUE', 1200, 'x', 'x', 'x')"),
                   {ANumero, AType, ADate, AIdClient == 0 ? TkValeurSql() : TkValeurSql(AIdClient)});
    return ABase.DernierId();
}

// Reads a single integer, a count or any other whole value: the draft test also uses it to read a
// total in cents.
qint64 Compter(TkBase& ABase, const QString& ASql, const TkValeursSql& AValeurs = {}) { return ABase.Valeur(ASql, AValeurs).Entier(); }

// The figures many tests rest on: 2 x 50 at 20 % gives 100.00 and 20.00 of VAT, 1 x 10 at 5.5 %
// gives 10.00 and 0.55, so 110.00 before tax, 20.55 of VAT and 130.55 in all. The record has no
// row in the base until EnregistrerFacture gives it an id.
TkFactureSaisie Brouillon(qint64 AIdClient = 0) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.DateFacture = TkDate::Encoder(2025, 3, 14);
    f.IdClient = AIdClient;
    // The lower case of "service" is deliberate: it shows whether a record has been recalculated,
    // since Recalculer turns it into "SERVICE".
    f.Lignes << Ligne(2, 50, 20) << Ligne(1, 10, 5.5, QStringLiteral("service"));
    return f;
}

}  // namespace

// ---------------------------------------------------------------- recalculation

TEST(Recalcul, FourRowsInOrderOfFirstRateServiceBeforeGoods) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    // The rates come in the order 20, 5.5, 20, 5.5 and the natures are mixed, so the expected rows
    // can match only if lines are grouped by rate and nature, rates keep the order of their first
    // line, and services come before goods whatever the order of entry.
    f.Lignes << Ligne(3, 33.33, 20, QStringLiteral("SERVICE")) << Ligne(1, 10.01, 5.5) << Ligne(2, 12.345, 20)
             << Ligne(1, 7.77, 5.5, QStringLiteral("SERVICE"));
    f.Recalculer();
    // At 20 % the whole base of 124.68 gives 24.936, rounded to 24.94: services take 19.998
    // rounded to 20.00 and goods the remaining 4.94. At 5.5 % the base of 17.78 gives 0.98, shared
    // as 0.43 and 0.55. The two rates add up to the 25.92 expected below.
    AttendreTva(f, {{20, "SERVICE", "99.99", "20.00"},
                    {20, "BIEN", "24.69", "4.94"},
                    {5.5, "SERVICE", "7.77", "0.43"},
                    {5.5, "BIEN", "10.01", "0.55"}});
    EXPECT_EQ(f.Lignes[2].MontantHt, M("24.69"));  // 24.69 exactly: 2 x 12.345 rounds half up
    EXPECT_EQ(f.TotalHt, M("142.46"));
    EXPECT_EQ(f.TotalTva, M("25.92"));
    EXPECT_EQ(f.TotalTtc, M("168.38"));
    EXPECT_EQ(f.NetAPayer, f.TotalTtc);
    EXPECT_EQ(f.Cadre, QStringLiteral("M1"));
    for (const TkLigne& l : f.Lignes) EXPECT_EQ(l.Categorie, QStringLiteral("S"));
}

TEST(Recalcul, VatIsRoundedOncePerRateAndTheGoodsRowTakesTheDifference) {
    // 0.03 at 20 % is 0.006 for each nature, but 0.012 for the whole rate.
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.Lignes << Ligne(1, 0.03, 20, QStringLiteral("SERVICE")) << Ligne(1, 0.03, 20);
    f.Recalculer();
    // The rate's base of 0.06 gives 0.012, rounded to 0.01. The service row takes its own rounded
    // 0.01 and the goods row what is left, 0.00. Rounding each row alone would give 0.02 and a
    // total above the VAT of the rate.
    AttendreTva(f, {{20, "SERVICE", "0.03", "0.01"}, {20, "BIEN", "0.03", "0.00"}});
    EXPECT_EQ(f.TotalTva, M("0.01"));
}

TEST(Recalcul, NearRatesShareOneKeyAndNoLineCountsTwice) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.Lignes << Ligne(1, 100, 20) << Ligne(1, 50, 20.000001);
    f.Recalculer();
    // The row must carry the rate of the first line: EXPECT_DOUBLE_EQ allows a few units in the
    // last place, so 20.000001 would not pass for 20.
    AttendreTva(f, {{20, "BIEN", "150.00", "30.00"}});

    // 20.000008 lies within the tolerance of both 20 and 20.000015: it
    // belongs to the first, and the bases still add up to the total.
    f.Lignes = {Ligne(1, 100, 20), Ligne(1, 10, 20.000015), Ligne(1, 1, 20.000008)};
    f.Recalculer();
    ASSERT_EQ(f.Tva.size(), 2);
    // 100 + 1 goes to the first rate and 10 stays with 20.000015, which makes 111. Were the third
    // line counted under both rates, the bases would add up to 112 and no longer match TotalHt.
    EXPECT_EQ(f.Tva[0].Base, M("101.00"));
    EXPECT_EQ(f.Tva[0].Base + f.Tva[1].Base, f.TotalHt);
    EXPECT_EQ(f.TotalTtc, f.TotalHt + f.TotalTva);
}

TEST(Recalcul, SaleCategoriesSetRatesCategoriesAndReasons) {
    // The reason and code typed on the invoice are the same in all five cases, but just EXONEREE
    // keeps them. The other four categories impose their own text and code over whatever was
    // typed.
    struct {
        const char* Vente;
        const char* Categorie;
        QString Motif;
        const char* Code;
    } cas[] = {
        {"FRANCHISE", "E", QStringLiteral("TVA non applicable, article 293 B du CGI"), "VATEX-FR-FRANCHISE"},
        {"autoliquidation", "AE", QStringLiteral("Autoliquidation"), "VATEX-EU-AE"},
        {"INTRACOM", "K", QStringLiteral("Livraison intracommunautaire exonérée, article 262 ter I du CGI"), "VATEX-EU-IC"},
        {"EXPORT", "G", QStringLiteral("Exportation exonérée, article 262 I du CGI"), "VATEX-EU-G"},
        {"EXONEREE", "E", QStringLiteral("Article 261 du CGI"), "VATEX-EU-132"},
    };
    for (const auto& c : cas) {
        TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
        // One category is given in lower case, so the upper-case comparison after Recalculer
        // proves that it is normalised on the record itself and not merely while being compared.
        f.CategorieVente = QString::fromLatin1(c.Vente);
        // The spaces around the reason and the code must be gone from the VAT rows, since the
        // expected values for EXONEREE have none.
        f.MotifExoneration = QStringLiteral("  Article 261 du CGI ");
        f.CodeExoneration = QStringLiteral(" VATEX-EU-132 ");
        f.Lignes << Ligne(2, 50, 20) << Ligne(1, 10, 5.5, QStringLiteral("SERVICE"));
        f.Recalculer();
        SCOPED_TRACE(c.Vente);
        EXPECT_EQ(f.CategorieVente, QString::fromLatin1(c.Vente).toUpper());
        for (const TkLigne& l : f.Lignes) {
            // The typed rates of 20 and 5.5 are overwritten on the lines, not just ignored in the
            // sum, so the total stays at 2 x 50 + 10 = 110.
            EXPECT_EQ(l.TauxTva, 0);
            EXPECT_EQ(l.Categorie, QString::fromLatin1(c.Categorie));
        }
        // Both lines now share the rate 0, yet there are two rows because one is a service and the
        // other goods.
        ASSERT_EQ(f.Tva.size(), 2);
        for (const TkTvaFacture& t : f.Tva) {
            EXPECT_EQ(t.Montant, TkMontant());
            EXPECT_EQ(t.Motif, c.Motif);
            EXPECT_EQ(t.CodeMotif, QString::fromLatin1(c.Code));
        }
        EXPECT_EQ(f.TotalTtc, M("110"));
    }
}

// In a normal sale, lines at 0 % beside taxed ones (disbursements) are exempt
// lines with their own rows only when the invoice states their reason; a
// reason left on a sale without such lines changes nothing.
TEST(Recalcul, LinesAtZeroInANormalSaleAreExemptOnlyWithTheirReason) {
    const QString debours = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    // The three cases separate the two conditions: a reason with lines at 0 %, lines at 0 % whose
    // reason is blank, and a reason with no line it could apply to.
    struct {
        const char* Nom;
        QString Motif;
        bool AvecLignesAZero;
        const char* CategorieAZero;  // of the lines and rows at 0 %
    } cas[] = {
        {"motif dit", QStringLiteral("  ") + debours + QStringLiteral(" "), true, "E"},
        {"code sans motif", QStringLiteral("  "), true, "S"},
        {"motif resté sans ligne à 0 %", debours, false, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
        f.MotifExoneration = c.Motif;
        // The code is set in all three cases. Without a reason it must not make a line exempt, nor
        // show up in a VAT row.
        f.CodeExoneration = QStringLiteral(" VATEX-EU-79-C ");
        f.Lignes << Ligne(1, 100, 20);
        // Adds 24 of services and 2 x 3.5 = 7 of goods at 0 %, so the total goes from 120 to 151
        // whether or not these lines count as exempt.
        if (c.AvecLignesAZero) f.Lignes << Ligne(1, 24, 0, QStringLiteral("SERVICE")) << Ligne(2, 3.5, 0);
        f.Recalculer();
        const QString zero = QString::fromLatin1(c.CategorieAZero);
        const bool exemptes = zero == u"E";
        EXPECT_EQ(f.Lignes[0].Categorie, QStringLiteral("S"));
        for (qsizetype i = 1; i < f.Lignes.size(); ++i) EXPECT_EQ(f.Lignes[i].Categorie, zero) << i;
        if (c.AvecLignesAZero) AttendreTva(f, {{20, "BIEN", "100", "20"}, {0, "SERVICE", "24", "0"}, {0, "BIEN", "7", "0"}});
        else AttendreTva(f, {{20, "BIEN", "100", "20"}});
        for (const TkTvaFacture& t : f.Tva) {
            const bool aZero = t.Taux == 0;
            EXPECT_EQ(t.Categorie, aZero ? zero : QStringLiteral("S"));
            // The reason belongs to the rows at 0 % alone: the row at 20 % must stay without
            // reason or code even when the invoice states both.
            EXPECT_EQ(t.Motif, aZero && exemptes ? debours : QString());
            EXPECT_EQ(t.CodeMotif, aZero && exemptes ? QStringLiteral("VATEX-EU-79-C") : QString());
        }
        EXPECT_EQ(f.TotalTtc, M(c.AvecLignesAZero ? "151" : "120"));
    }
}

TEST(Recalcul, ServiceInAnyCaseIsAServiceEverythingElseGoods) {
    struct {
        const char* Saisie;
        // An empty or unknown nature is not refused but becomes goods. Spaces and case around
        // "service" do not matter.
        const char* Rangee;
    } cas[] = {{"service", "SERVICE"}, {" Service ", "SERVICE"}, {"SERVICE", "SERVICE"}, {"", "BIEN"}, {"prestation", "BIEN"}};
    for (const auto& c : cas) {
        TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
        f.Lignes << Ligne(1, 10, 20, QString::fromLatin1(c.Saisie));
        f.Recalculer();
        EXPECT_EQ(f.Lignes[0].Nature, QString::fromLatin1(c.Rangee)) << c.Saisie;
        EXPECT_EQ(f.Tva[0].Nature, QString::fromLatin1(c.Rangee)) << c.Saisie;
        // With a single nature and nothing paid, Cadre is the first letter of that nature followed
        // by 1, so S1 or B1. An invoice mixing both natures gets M1, as the first test shows.
        EXPECT_EQ(f.Cadre, QString::fromLatin1(c.Rangee).left(1) + QLatin1Char('1')) << c.Saisie;
    }
}

TEST(Recalcul, AmountAlreadyPaidOnlyOnInvoices) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    // An invoice without lines is recalculated without error: it has no VAT row, a zero total, and
    // the Cadre of a goods invoice.
    f.Recalculer();
    EXPECT_EQ(f.Cadre, QStringLiteral("B1"));
    EXPECT_TRUE(f.Tva.isEmpty());
    EXPECT_EQ(f.TotalTtc, TkMontant());

    f.Lignes << Ligne(1, 100, 20, QStringLiteral("SERVICE"));
    f.DejaPaye = M("30");
    f.Recalculer();
    // The amount already paid turns the final digit of Cadre from 1 to 4, and the net to pay
    // becomes 120 - 30 = 90.
    EXPECT_EQ(f.Cadre, QStringLiteral("S4"));
    EXPECT_EQ(f.NetAPayer, M("90"));

    for (const char* type : {"381", "386", "503"}) {
        f.TypeCode = QString::fromLatin1(type);
        // It has to be set again on each turn, because Recalculer clears it for these types.
        // Otherwise the second and third types would be tested with nothing to clear.
        f.DejaPaye = M("30");
        f.Recalculer();
        EXPECT_EQ(f.DejaPaye, TkMontant()) << type;
        EXPECT_EQ(f.NetAPayer, M("120")) << type;
        EXPECT_EQ(f.Cadre, QStringLiteral("S1")) << type;
    }
}

TEST(Recalcul, DifferenceWithTheDocumentTotals) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.Lignes << Ligne(1, 1000, 20);
    f.Recalculer();
    // A VAT of 1 against the computed 200 is plainly different, so the result below depends on
    // ATotauxLus alone and not on the figures.
    f.TotalTvaLu = M("1");
    f.ATvaLue = true;
    EXPECT_FALSE(f.Ecart());  // no totals read: the VAT alone says nothing

    f.ATotauxLus = true;
    f.TotalHtLu = M("1000");
    f.TotalTtcLu = M("1200");
    EXPECT_TRUE(f.Ecart());
    f.TotalTvaLu = M("200");
    EXPECT_FALSE(f.Ecart());
    // There is no tolerance in Ecart: one cent is enough. The rounding allowance belongs to
    // EcartOuvert, tested with the register.
    f.TotalTtcLu = M("1200.01");
    EXPECT_TRUE(f.Ecart());

    PoserReglagesFormat(ReglagesFrancais());
    EXPECT_EQ(f.EcartEnClair(), QStringLiteral("le document : HT 1\u00A0000,00, TTC 1\u00A0200,01 ; les lignes : HT "
                                               "1\u00A0000,00, TTC 1\u00A0200,00"));
}

TEST(Facture, FreshDraftAndItsKind) {
    // One minute before midnight makes the expected day sure to come from the replaced clock, with
    // its date kept as it is.
    PoserHorloge([] { return QDateTime(QDate(2025, 3, 4), QTime(23, 59)); });
    const TkFactureSaisie f = NouvelleFacture(QStringLiteral("381"));
    // Given back before the expectations, so that the fixed date does not carry over into later
    // tests, whatever the outcome here.
    PoserHorloge({});
    EXPECT_EQ(f.Etat, QStringLiteral("BROUILLON"));
    EXPECT_EQ(f.DateFacture.EnTexteIso(), QStringLiteral("2025-03-04"));
    EXPECT_EQ(f.CategorieVente, QStringLiteral("NORMALE"));
    EXPECT_EQ(f.Origine, QStringLiteral("SAISIE"));
    EXPECT_EQ(f.Id, 0);
    EXPECT_TRUE(f.EstAvoir());
    // The type must be exactly "381": a leading space or an extra digit is not trimmed or cut to
    // make a credit note.
    for (const char* t : {"380", "386", " 381", "3810"}) {
        TkFactureSaisie g = f;
        g.TypeCode = QString::fromLatin1(t);
        EXPECT_FALSE(g.EstAvoir()) << t;
    }
    TkFactureSaisie g = f;
    // Unlike the type code, the state is compared without regard to case.
    g.Etat = QStringLiteral("validee");
    EXPECT_TRUE(g.EstValidee());
    EXPECT_FALSE(f.EstValidee());
}

// ---------------------------------------------------------------- numbers

TEST(Numeros, FormatAndReadBack) {
    const TkSerie s{1, QStringLiteral("F2025-"), QString(), 0, 4};
    struct {
        qint64 Numero;
        int Chiffres;
        const char* Texte;
    } formats[] = {{1, 4, "F2025-0001"}, {12345, 4, "F2025-12345"}, {7, 1, "F2025-7"}, {42, 12, "F2025-000000000042"}};
    for (const auto& c : formats) {
        TkSerie t = s;
        t.Chiffres = c.Chiffres;
        EXPECT_EQ(FormaterNumero(t, c.Numero), QString::fromLatin1(c.Texte));
    }

    struct {
        const char* Texte;
        // -1 means that the text is not a number of the series, while 0 is a value read. The
        // prefix must match in case, and what follows must be plain digits 0 to 9, so Arabic
        // digits are refused. Eighteen digits are the limit: 10^18 would fit in a qint64 but is
        // rejected.
        qint64 Attendu;
    } lus[] = {{"F2025-0042", 42},   {"F2025-42a", -1},  {"F2025-", -1},    {"f2025-0042", -1},
               {"F2025-0", 0},       {"F2025-١٢", -1},   {"F2025- 42", -1}, {"F2025-999999999999999999", 999999999999999999},
               {"F2025-1000000000000000000", -1}};
    for (const auto& c : lus) EXPECT_EQ(NumeroDansSerie(s, QString::fromUtf8(c.Texte)), c.Attendu) << c.Texte;
    // The width is not checked when reading: five digits are accepted whatever the series' own
    // width, and the leading zeros are dropped.
    EXPECT_EQ(NumeroDansSerie(TkSerie{}, QStringLiteral("00017")), 17);  // an empty prefix matches everything
}

// ---------------------------------------------------------------- drafts in the base

TEST(Brouillon, SavedAndReadBackWithEveryField) {
    auto base = NouvelleBase();
    const qint64 client = ClientBrut(*base, QStringLiteral("Dupont"));
    // Gives the reference below a real row to point to, since ID_CITEE is a foreign key.
    const qint64 citee = ValideeBrute(*base, QStringLiteral("F-1"), QStringLiteral("2025-01-02"), client);
    TkFactureSaisie f = Brouillon(client);
    f.Numero = QStringLiteral("  A-7 ");
    f.DateEcheance = TkDate::Encoder(2025, 4, 13);
    f.CategorieVente = QStringLiteral("exoneree");
    f.MotifExoneration = QStringLiteral(" Article 261 ");
    // Blank text is to be stored as NULL, not as spaces, and the origin cleared two lines further
    // down must come back as the default SAISIE.
    f.Objet = QStringLiteral("   ");
    f.ReferenceAcheteur = QStringLiteral("RA");
    f.Origine.clear();
    f.Lignes[0].Designation = QStringLiteral("  Chaise ");
    f.Lignes[0].Unite = QStringLiteral("C62");
    f.References << TkReference{QStringLiteral(" F-1 "), TkDate::Encoder(2025, 1, 2), citee} << TkReference{QStringLiteral("X-9"), TkDate(), 0};
    // Totals read without a VAT: ATvaLue stays false, so TOTAL_TVA_LU must be NULL in the base
    // rather than 0, and come back as not read.
    f.ATotauxLus = true;
    f.TotalHtLu = M("110");
    f.TotalTtcLu = M("110");
    f.EcartAccepte = true;

    const qint64 id = EnregistrerFacture(*base, f);
    EXPECT_EQ(f.Id, id);
    EXPECT_EQ(f.VersionLigne, 1);
    EXPECT_EQ(f.CategorieVente, QStringLiteral("EXONEREE"));
    EXPECT_EQ(f.Lignes[1].Nature, QStringLiteral("SERVICE"));
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES_TVA")), 0);  // VAT rows come with validation
    // In cents, so 110.00. The category EXONEREE sets both rates to 0, which brings the total down
    // from 130.55 to the sum before tax.
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT TOTAL_TTC FROM FACTURES WHERE ID = ?"), {id}), 11000);
    // IFNULL is needed because joining a NULL with || makes the whole SQL text NULL, which would
    // hide the other columns being checked.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT NUMERO || '|' || IFNULL(OBJET, 'nul') || '|' || ORIGINE || '|' || IFNULL(TOTAL_TVA_LU, 'nul') "
                                          "FROM FACTURES WHERE ID = ?"), {id}).Texte(),
              QStringLiteral("A-7|nul|SAISIE|nul"));

    const TkFactureSaisie g = LireFacture(*base, id);
    EXPECT_EQ(g.Etat, QStringLiteral("BROUILLON"));
    EXPECT_EQ(g.Numero, QStringLiteral("A-7"));
    EXPECT_EQ(g.DateFacture, f.DateFacture);
    EXPECT_EQ(g.DateEcheance, f.DateEcheance);
    EXPECT_TRUE(g.DateLivraison.EstVide());
    EXPECT_EQ(g.IdClient, client);
    EXPECT_EQ(g.MotifExoneration, QStringLiteral("Article 261"));
    EXPECT_EQ(g.Origine, QStringLiteral("SAISIE"));
    EXPECT_TRUE(g.ATotauxLus);
    EXPECT_FALSE(g.ATvaLue);
    EXPECT_EQ(g.TotalTtcLu, M("110"));
    EXPECT_TRUE(g.EcartAccepte);
    EXPECT_EQ(g.VersionLigne, 1);
    ASSERT_EQ(g.Lignes.size(), 2);
    EXPECT_EQ(g.Lignes[0].Designation, QStringLiteral("Chaise"));
    EXPECT_EQ(g.Lignes[0].Unite, QStringLiteral("C62"));
    EXPECT_EQ(g.Lignes[1].Nature, QStringLiteral("SERVICE"));
    ASSERT_EQ(g.References.size(), 2);
    EXPECT_EQ(g.References[0].Numero, QStringLiteral("F-1"));
    EXPECT_EQ(g.References[0].IdCitee, citee);
    EXPECT_TRUE(g.References[1].DateFacture.EstVide());
    EXPECT_EQ(g.TotalTtc, M("110"));  // recomputed from the lines
    // VAT rows were not stored for this draft, so these two come from the recalculation made while
    // reading: one row for goods and one for services, both at 0 %.
    EXPECT_EQ(g.Tva.size(), 2);
    EXPECT_EQ(g.Tva[0].CodeMotif, QString());
}

TEST(Brouillon, VersionFollowsTheRowAndAStaleCopyIsRefused) {
    auto base = NouvelleBase();
    TkFactureSaisie f = Brouillon();
    EnregistrerFacture(*base, f);
    // Stands for a second window opened on version 1. The save that follows brings the row to
    // version 2, so this copy no longer matches it.
    TkFactureSaisie perimee = f;
    f.Lignes.removeLast();
    EnregistrerFacture(*base, f);
    EXPECT_EQ(f.VersionLigne, 2);
    // Saving replaces the lines rather than adding to them: the removed line must be gone from the
    // base too.
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES_LIGNES")), 1);

    // Taken before the change of Objet, to show that a refused save leaves the version and the
    // totals of the caller's record alone.
    const TkFactureSaisie avant = perimee;
    perimee.Objet = QStringLiteral("autre");
    try {
        EnregistrerFacture(*base, perimee);
        FAIL();
    } catch (const EkVersion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La facture a été modifiée ailleurs depuis son ouverture : rouvrez-la pour voir ses changements."));
    }
    EXPECT_EQ(perimee.VersionLigne, avant.VersionLigne);
    EXPECT_EQ(perimee.TotalTtc, avant.TotalTtc);
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES_LIGNES")), 1);
    // The refusal must close the transaction that the save had opened, or later work would run
    // inside it without being committed.
    EXPECT_FALSE(base->EnTransaction());

    TkFactureSaisie validee = f;
    // The version is up to date here, so the refusal comes from the state alone, and with its own
    // exception type, distinct from the one for a stale copy.
    validee.Etat = QStringLiteral("VALIDEE");
    EXPECT_THROW(EnregistrerFacture(*base, validee), EkFige);
}

TEST(Brouillon, AFailedFirstSaveLeavesTheRecordAsPassedIn) {
    auto base = NouvelleBase();
    TkFactureSaisie f = Brouillon();
    f.CategorieVente = QStringLiteral("INCONNUE");  // refused by the base's check
    // Acts as a marker: if the failed save had normalised the caller's record, this would read
    // SERVICE afterwards.
    f.Lignes[1].Nature = QStringLiteral("service");
    const TkFactureSaisie avant = f;
    EXPECT_THROW(EnregistrerFacture(*base, f), EkSqlite);
    // An id or a version left behind would make the next attempt look like an update of a row that
    // does not exist. The corrected record saved below depends on both still being 0.
    EXPECT_EQ(f.Id, 0);
    EXPECT_EQ(f.VersionLigne, 0);
    EXPECT_EQ(f.Lignes[1].Nature, QStringLiteral("service"));  // not even recalculated
    EXPECT_EQ(f.TotalTtc, avant.TotalTtc);
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 0);

    // The same record, once corrected, saves as a first save.
    f.CategorieVente = QStringLiteral("NORMALE");
    EXPECT_GT(EnregistrerFacture(*base, f), 0);
    EXPECT_EQ(f.VersionLigne, 1);
}

TEST(Brouillon, InsideACallersTransactionOnlyItsOwnWorkIsUndone) {
    auto base = NouvelleBase();
    // The test opens the transaction itself, so EnregistrerFacture has to work inside it: neither
    // its success nor its failure may commit or end it.
    base->Debuter();
    const qint64 client = ClientBrut(*base, QStringLiteral("Avant"));
    TkFactureSaisie f = Brouillon(client);
    EnregistrerFacture(*base, f);
    EXPECT_TRUE(base->EnTransaction());

    TkFactureSaisie mauvaise = Brouillon(client);
    // Both records get the same number. The first takes it through an update of its existing row,
    // so the insert of the second breaks the uniqueness rule.
    mauvaise.Numero = f.Numero = QStringLiteral("N-1");
    EnregistrerFacture(*base, f);
    EXPECT_THROW(EnregistrerFacture(*base, mauvaise), EkSqlite);  // unique number
    EXPECT_TRUE(base->EnTransaction());
    EXPECT_EQ(mauvaise.Id, 0);
    // One invoice and its two lines: the first record survives the failure of the second, which
    // leaves nothing behind.
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 1);
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES_LIGNES")), 2);
    // Undoing the caller's transaction must take away the client and the saved draft as well,
    // which proves that no save had committed on its own.
    base->Annuler();
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 0);
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM CLIENTS")), 0);
}

TEST(Brouillon, DeletionAndReadingFailures) {
    auto base = NouvelleBase();
    TkFactureSaisie f = Brouillon();
    f.References << TkReference{QStringLiteral("X"), TkDate(), 0};
    EnregistrerFacture(*base, f);
    TkFactureSaisie citant = Brouillon();
    citant.References << TkReference{QStringLiteral("cite"), TkDate(), f.Id};
    EnregistrerFacture(*base, citant);
    // A cited draft cannot be deleted while the citation exists, so the deletions below go in
    // order: the citing draft first, then the cited one.
    EXPECT_THROW(SupprimerBrouillon(*base, f.Id), EkSqlite);  // the foreign key of the citing draft

    SupprimerBrouillon(*base, citant.Id);
    SupprimerBrouillon(*base, f.Id);
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES_LIGNES")), 0);
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES_REFERENCES")), 0);

    const qint64 validee = ValideeBrute(*base, QStringLiteral("F-1"), QStringLiteral("2025-01-02"));
    // Neither call throws: a validated invoice is left in place and an unknown id is ignored. The
    // count of 1 shows that the validated row is still there.
    SupprimerBrouillon(*base, validee);
    SupprimerBrouillon(*base, 999);
    EXPECT_EQ(Compter(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 1);

    try {
        LireFacture(*base, 999);
        FAIL();
    } catch (const EkBase& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La facture 999 est introuvable."));
    }
    TkFactureSaisie g = Brouillon();
    EnregistrerFacture(*base, g);
    // Has the shape of a date but is not a day of the calendar. Reading must stop with an error
    // that quotes the value instead of returning an empty or shifted date. It is written in SQL
    // because TkDate is not asked to build it.
    base->Executer(QStringLiteral("UPDATE FACTURES SET DATE_ECHEANCE = '2025-02-30' WHERE ID = ?"), {g.Id});
    try {
        LireFacture(*base, g.Id);
        FAIL();
    } catch (const EkBase& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("2025-02-30"))) << e.what();
    }
}

// ---------------------------------------------------------------- the register

TEST(Registre, ListInStateAndDateOrderWithTheLatestFile) {
    auto base = NouvelleBase();
    const qint64 client = ClientBrut(*base, QStringLiteral("Dupont"));
    const qint64 a = ValideeBrute(*base, QStringLiteral("F-1"), QStringLiteral("2025-01-02"), client);
    const qint64 b = ValideeBrute(*base, QStringLiteral("F-2"), QStringLiteral("2025-02-01"));
    // Same date as the first invoice but a higher id, so it decides how ties are ordered.
    const qint64 c = ValideeBrute(*base, QStringLiteral("F-3"), QStringLiteral("2025-01-02"), client, QStringLiteral("386"));
    TkFactureSaisie sansDate = Brouillon();
    sansDate.DateFacture = TkDate();
    EnregistrerFacture(*base, sansDate);
    TkFactureSaisie brouillon = Brouillon(client);
    EnregistrerFacture(*base, brouillon);

    // Adds a platform file to an invoice. The status and the platform's id may each be NULL, and
    // varying them separately shows which column each field of the list comes from.
    const auto flux = [&](qint64 AFacture, const TkValeurSql& AStatut, const TkValeurSql& AIdPlateforme) {
        base->Executer(QStringLiteral("INSERT INTO FLUX (ID_FACTURE, NUMERO_FACTURE, TYPE_CODE, FORMAT, NOM_FICHIER, FICHIER, TAILLE, "
                                      "EMPREINTE, PLATEFORME, ID_PLATEFORME, CREE_LE, STATUT) "
                                      "VALUES (?, 'n', '380', 'CII', 'f.xml', X'00', 1, ?, 'SUPERPDP', ?, 'x', ?)"),
                       {AFacture, QString(64, QLatin1Char('0')), AIdPlateforme, AStatut});
        return base->DernierId();
    };
    // The older file has both a status and an id, the newer one neither, so a list that merged the
    // two or preferred the fuller one would fail below.
    flux(a, 213, QStringLiteral("P-1"));
    const qint64 dernier = flux(a, TkValeurSql(), TkValeurSql());
    flux(b, 200, QStringLiteral("P-2"));

    const QList<TkFactureResume> tout = ListerFactures(*base);
    QList<qint64> ordre;
    for (const TkFactureResume& r : tout) ordre << r.Id;
    // Latest date first: 14 March, 1 February, then the two of 2 January with the higher id ahead.
    // The draft without a date comes last although its id is higher than those of the validated
    // invoices.
    EXPECT_EQ(ordre, (QList<qint64>{brouillon.Id, b, c, a, sansDate.Id}));
    // Index 3 is the first invoice in the order just checked, and 1 the second one. The
    // expectations below rely on these places.
    const TkFactureResume& ra = tout[3];
    EXPECT_EQ(ra.Client, QStringLiteral("Dupont"));
    EXPECT_EQ(ra.Circuit, QStringLiteral("FACTURE_ELECTRONIQUE"));
    EXPECT_EQ(ra.TotalTtc, M("12"));
    EXPECT_EQ(ra.DateFacture, TkDate::Encoder(2025, 1, 2));
    EXPECT_EQ(ra.IdFlux, dernier);  // the latest file, not the one with a status
    EXPECT_FALSE(ra.StatutFichier.has_value());
    EXPECT_FALSE(ra.Remis);
    EXPECT_EQ(ra.PlateformeFichier, QStringLiteral("SUPERPDP"));
    EXPECT_EQ(tout[1].StatutFichier, 200);
    // Remis follows the platform's id, not the status: further down, a file with status 201 but no
    // id leaves it false.
    EXPECT_TRUE(tout[1].Remis);
    EXPECT_TRUE(tout[1].Client.isEmpty());
    EXPECT_EQ(tout[0].IdFlux, 0);
    EXPECT_TRUE(tout[0].PlateformeFichier.isEmpty());

    const QList<TkFactureResume> validees = ListerFactures(*base, QStringLiteral("VALIDEE"));
    ASSERT_EQ(validees.size(), 3);
    for (const TkFactureResume& r : validees) EXPECT_EQ(r.Etat, QStringLiteral("VALIDEE"));
    const QList<TkFactureResume> brouillons = ListerFactures(*base, QStringLiteral("BROUILLON"));
    EXPECT_EQ(brouillons.size(), 2);
    for (const TkFactureResume& r : brouillons) EXPECT_EQ(r.IdFlux, 0);  // other invoices' files stay theirs
    EXPECT_FALSE(base->EnTransaction());  // the list's own read is over
    {
        // Inside a caller's transaction the list reads what it has not committed yet.
        TkTransaction t(*base);
        const qint64 nouveau = flux(b, 201, TkValeurSql());
        const QList<TkFactureResume> enCours = ListerFactures(*base);
        EXPECT_EQ(enCours[1].IdFlux, nouveau);
        EXPECT_EQ(enCours[1].StatutFichier, 201);
        EXPECT_FALSE(enCours[1].Remis);
    }

    const auto duClient = FacturesValideesDuClient(*base, client, {QStringLiteral("380"), QStringLiteral("381")});
    ASSERT_EQ(duClient.size(), 1);
    EXPECT_EQ(duClient[0].Id, a);
    // This query does not fill in the file, even though the list shows one for the same invoice,
    // so a caller must not read 0 here as meaning that no file exists.
    EXPECT_EQ(duClient[0].IdFlux, 0);
    // Adding 386 brings in the third invoice. The second has no client and stays out in both
    // calls.
    EXPECT_EQ(FacturesValideesDuClient(*base, client, {QStringLiteral("380"), QStringLiteral("386")}).size(), 2);
}

// A longer register whose rows come in scattered order: every row reaches its
// place whole (its number still its own), dates and ids in order.
TEST(Registre, ListOfManyRowsKeepsEachRowWhole) {
    auto base = NouvelleBase();
    // Builds ids 1 to 500 in one statement. Every 37th is a draft without a date. The others get a
    // day offset from 0 to 96, so several share each date: ids 1 and 98 both fall 62 days after 1
    // January 2020, and 98 must come first.
    base->Executer(QStringLiteral("INSERT INTO FACTURES (ID, ETAT, NUMERO, TYPE_CODE, DATE_FACTURE, CIRCUIT, TOTAL_TTC, VALIDEE_LE, "
                                  "CREE_LE, MODIFIE_LE) "
                                  "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 500) "
                                  "SELECT I, CASE WHEN I % 37 = 0 THEN 'BROUILLON' ELSE 'VALIDEE' END, printf('F-%04d', I), '380', "
                                  "CASE WHEN I % 37 = 0 THEN NULL ELSE date('2020-01-01', '+' || (I * 7919 % 97) || ' days') END, "
                                  "'FACTURE_ELECTRONIQUE', I * 100, 'x', 'x', 'x' FROM N"));
    const QList<TkFactureResume> liste = ListerFactures(*base);
    ASSERT_EQ(liste.size(), 500);
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const TkFactureResume& r = liste[i];
        // The number and the total are both computed from the id, so a row whose fields were mixed
        // with another's while sorting would show at once.
        EXPECT_EQ(r.Numero, QStringLiteral("F-%1").arg(r.Id, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(r.TotalTtc, DeCentimes(r.Id * 100));
        if (i == 0) continue;
        const TkFactureResume& p = liste[i - 1];
        // Undated rows must form the tail of the list, by falling id. A dated row may come just
        // before one of them, but the other branch refuses an undated row before a dated one.
        if (r.DateFacture.EstVide()) EXPECT_TRUE(p.DateFacture.EstVide() ? p.Id > r.Id : true);
        else EXPECT_TRUE(!p.DateFacture.EstVide() && (p.DateFacture > r.DateFacture || (p.DateFacture == r.DateFacture && p.Id > r.Id)));
    }
}

// A draft whose lines (110,00 HT, 20,55 VAT, 130,55 TTC) do not make the
// totals its document states is marked in the list with those totals, until
// the lines' totals are accepted; a total the document did not state is not
// compared.
TEST(Registre, ADraftMissingItsDocumentsTotalsIsMarked) {
    auto base = NouvelleBase();
    PoserReglagesFormat(ReglagesFrancais());
    const std::optional<TkMontant> rien;
    const struct {
        const char* Nom;
        std::optional<TkMontant> Ht, Tva, Ttc;
        // The user has accepted the lines' totals, so the list no longer marks the draft even
        // though the figures still differ.
        bool Accepte;
        bool Ecart;
        // Beyond the cents of rounding: the totals the draft and the register show are the document's, said in that sentence.
        const char* Phrase = "";
        // A final invoice deducting a deposit; its TTC read is then the net to pay, which no line makes.
        TkMontant DejaPaye = {};
        // Changes what is expected of TtcDuDocument: with 30 deducted, 130.55 leaves 100.55 to
        // pay, and a TTC read as 100.55 is taken for that net, so the document counts as stating
        // no total. The strict comparison still marks the draft, but no sentence is made.
        bool TtcEstLeNet = false;
    } cas[] = {
        {"sans totaux lus", rien, rien, rien, false, false},
        {"les mêmes", M("110"), M("20.55"), M("130.55"), false, false},
        {"HT autre", M("100"), rien, M("130.55"), false, true,
         "Les lignes lues font 110,00 HT, le document dit 100,00 HT (écart de 10,00) : vérifiez les lignes."},
        {"TTC seul, autre", rien, rien, M("200"), false, true,
         "Les lignes lues font 130,55 TTC, le document dit 200,00 TTC (écart de 69,45) : vérifiez les lignes."},
        {"HT seul, le même", M("110"), rien, rien, false, false},
        {"TVA autre", M("110"), M("22"), M("130.55"), false, true,
         "Les lignes lues font 20,55 de TVA, le document dit 22,00 de TVA (écart de 1,45) : vérifiez les lignes."},
        // A cent and half a cent for each of its two lines.
        {"TTC dans l'arrondi", M("110"), M("20.57"), M("130.57"), false, true},
        {"TTC hors de l'arrondi", M("110"), rien, M("130.58"), false, true,
         "Les lignes lues font 130,55 TTC, le document dit 130,58 TTC (écart de 0,03) : vérifiez les lignes."},
        {"autre, accepté", M("100"), rien, M("120"), true, false},
        {"TTC net des acomptes", M("110"), rien, M("100.55"), false, true, "", M("30"), true},
        {"TTC net des acomptes, HT autre", M("100"), rien, M("100.55"), false, true,
         "Les lignes lues font 110,00 HT, le document dit 100,00 HT (écart de 10,00) : vérifiez les lignes.", M("30"), true},
        {"acompte, TTC ni le total ni le net", M("110"), rien, M("120"), false, true,
         "Les lignes lues font 130,55 TTC, le document dit 120,00 TTC (écart de 10,55) : vérifiez les lignes.", M("30")},
    };
    // From the id of the saved draft to its case: the list puts the highest id first among equal
    // dates, so its positions do not follow the table.
    QMap<qint64, int> ids;
    for (int i = 0; i < int(std::size(cas)); ++i) {
        const auto& c = cas[i];
        TkFactureSaisie f = Brouillon();
        // A VAT alone does not count as totals read, in line with what Ecart expects.
        f.ATotauxLus = c.Ht || c.Ttc;
        // These two flags tell a total the document leaves out from a total of 0. The zero stored
        // by value_or must not be compared with the lines.
        f.SansHtLu = f.ATotauxLus && !c.Ht;
        f.SansTtcLu = f.ATotauxLus && !c.Ttc;
        f.TotalHtLu = c.Ht.value_or(TkMontant());
        f.TotalTtcLu = c.Ttc.value_or(TkMontant());
        f.ATvaLue = c.Tva.has_value();
        f.TotalTvaLu = c.Tva.value_or(TkMontant());
        f.EcartAccepte = c.Accepte;
        f.DejaPaye = c.DejaPaye;
        ids.insert(EnregistrerFacture(*base, f), i);
        // Ecart on the record ignores the acceptance, whereas the field of the same name in the
        // list already takes it into account. This is why the two are combined here.
        EXPECT_EQ(f.Ecart() && !f.EcartAccepte, c.Ecart) << c.Nom;
    }
    const QList<TkFactureResume> liste = ListerFactures(*base);
    ASSERT_EQ(liste.size(), qsizetype(std::size(cas)));
    for (const TkFactureResume& r : liste) {
        const auto& c = cas[ids.value(r.Id)];
        SCOPED_TRACE(c.Nom);
        EXPECT_EQ(r.Ecart, c.Ecart);
        // An empty sentence in the table means that the difference is absent, accepted or within
        // rounding. For two lines the allowance is 0.01 + 2 x 0.005 = 0.02, so 130.57 against
        // 130.55 passes and 130.58 does not.
        EXPECT_EQ(r.EcartOuvert, *c.Phrase != 0);
        EXPECT_EQ(r.PhraseEcart.toStdString(), c.Phrase);
        // Reads the draft back to make sure that the list and the full record, each with its own
        // way to the answer, agree on the sentence and on the document's total.
        const TkFactureSaisie f = LireFacture(*base, r.Id);
        EXPECT_EQ(f.EcartOuvert(), *c.Phrase != 0);
        if (*c.Phrase != 0) EXPECT_EQ(f.PhraseEcart().toStdString(), c.Phrase);
        EXPECT_EQ(f.TtcDuDocument(), c.TtcEstLeNet ? rien : c.Ttc);
        if (!c.Ecart) continue;
        EXPECT_EQ(r.HtDuDocument, c.Ht);
        EXPECT_EQ(r.TtcDuDocument, c.TtcEstLeNet ? rien : c.Ttc);
        EXPECT_EQ(r.TotalHt, M("110"));
    }
    PoserReglagesFormat(ReglagesFrancais());
    // A total the document does not state is left out of its half of the sentence, while the
    // lines' half quotes both.
    EXPECT_EQ(EcartDesTotaux(rien, M("200"), M("110"), M("130.55")),
              QStringLiteral("le document : TTC 200,00 ; les lignes : HT 110,00, TTC 130,55"));
}

TEST(Registre, AdvanceInvoicesCitedByAnotherValidatedInvoice) {
    auto base = NouvelleBase();
    const qint64 acompte = ValideeBrute(*base, QStringLiteral("A-1"), QStringLiteral("2025-01-02"), 0, QStringLiteral("386"));
    const qint64 autre = ValideeBrute(*base, QStringLiteral("F-1"), QStringLiteral("2025-01-02"));
    const auto citer = [&](qint64 AFacture, qint64 ACitee) {
        base->Executer(QStringLiteral("INSERT INTO FACTURES_REFERENCES (ID_FACTURE, NUMERO, ID_CITEE) VALUES (?, 'n', ?)"), {AFacture, ACitee});
    };
    TkFactureSaisie brouillon = Brouillon();
    EnregistrerFacture(*base, brouillon);
    citer(brouillon.Id, acompte);
    EXPECT_TRUE(AcomptesDejaCites(*base, 0).isEmpty());  // a draft's citation does not count

    // Inserted as a draft, given its references, then turned into a validated invoice by the
    // update, so the citations are in place before the state changes.
    base->Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, CREE_LE, MODIFIE_LE) VALUES ('BROUILLON', 'x', 'x')"));
    const qint64 finale = base->DernierId();
    citer(finale, acompte);
    citer(finale, autre);
    base->Executer(QStringLiteral("UPDATE FACTURES SET ETAT = 'VALIDEE', NUMERO = 'F-2', DATE_FACTURE = '2025-03-01', "
                                  "CIRCUIT = 'HORS_CHAMP', TOTAL_TTC = 0, VALIDEE_LE = 'x' WHERE ID = ?"),
                   {finale});
    // The ordinary invoice is cited as well but is not listed: the result is limited to advance
    // invoices. With 0, no citing invoice is set aside.
    EXPECT_EQ(AcomptesDejaCites(*base, 0), (QList<qint64>{acompte}));
    // The id passed is that of an invoice whose own citations are not counted, so the advance it
    // deducts does not appear as already taken by someone else.
    EXPECT_TRUE(AcomptesDejaCites(*base, finale).isEmpty());
}

// A reference is linked to the validated invoice of the citing document's client that bears its number (and its date
// when it gives one), of a kind that document may cite; any other one of that number links to nothing.
TEST(Registre, ReferencesLinkedToTheInvoiceTheyName) {
    auto base = NouvelleBase();
    const qint64 client = ClientBrut(*base, QStringLiteral("Dupont")), autreClient = ClientBrut(*base, QStringLiteral("Martin"));
    const qint64 facture = ValideeBrute(*base, QStringLiteral("F-1"), QStringLiteral("2025-01-02"), client);
    const qint64 acompte = ValideeBrute(*base, QStringLiteral("A-1"), QStringLiteral("2025-01-03"), client, QStringLiteral("386"));
    ValideeBrute(*base, QStringLiteral("F-2"), QStringLiteral("2025-01-04"), autreClient);
    ValideeBrute(*base, QStringLiteral("AV-1"), QStringLiteral("2025-01-05"), client, QStringLiteral("381"));
    // A draft with a number of its own, to check that a matching number and client are not enough
    // when the cited invoice is not validated.
    TkFactureSaisie brouillonF3 = Brouillon(client);
    brouillonF3.Numero = QStringLiteral("F-3");
    EnregistrerFacture(*base, brouillonF3);
    const TkDate rien;
    const struct {
        const char* Nom;
        const char* Type;
        qint64 Client;
        const char* Numero;
        TkDate Date;
        // The id expected after linking, with 0 for no link.
        qint64 Citee;
    } cas[] = {
        {"avoir : la facture, sa date", "381", client, " F-1 ", TkDate::Encoder(2025, 1, 2), facture},
        {"avoir : la facture sans date", "381", client, "F-1", rien, facture},
        {"avoir : une facture d'acompte", "381", client, "A-1", rien, acompte},
        {"avoir : une autre date", "381", client, "F-1", TkDate::Encoder(2025, 1, 3), 0},
        {"avoir : la facture d'un autre client", "381", client, "F-2", rien, 0},
        {"avoir : un avoir", "381", client, "AV-1", rien, 0},
        {"avoir : un brouillon", "381", client, "F-3", rien, 0},
        {"avoir : un numéro inconnu", "381", client, "F-9", TkDate::Encoder(2025, 1, 2), 0},
        {"avoir sans client", "381", 0, "F-1", rien, 0},
        {"facture finale : son acompte", "380", client, "A-1", rien, acompte},
        {"facture finale : une facture", "380", client, "F-1", rien, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFactureSaisie f = NouvelleFacture(QString::fromLatin1(c.Type));
        f.IdClient = c.Client;
        // The reference starts with an id that belongs to no invoice here, so the cases expecting
        // 0 prove that a link which no longer holds is cleared rather than kept. The spaces in "
        // F-1 " are ignored for the search but must remain in the reference.
        f.References = {TkReference{QString::fromUtf8(c.Numero), c.Date, 12345}};
        LierFacturesCitees(*base, f);
        ASSERT_EQ(f.References.size(), 1);
        EXPECT_EQ(f.References[0].IdCitee, c.Citee);
        // Linked or not, the reference says what the document cites.
        EXPECT_EQ(f.References[0].Numero, QString::fromUtf8(c.Numero));
        EXPECT_EQ(f.References[0].DateFacture, c.Date);
    }
}

// ---------------------------------------------------------------- series in the base

// The characters the number of an e-invoice admits: letters, digits and "+ - _ /".
const QString ReservesDuNumero = QStringLiteral(
    "Le préfixe d'une série ne contient que des lettres sans accent, des chiffres et « + - _ / » : "
    "une facture électronique n'admet rien d'autre dans son numéro.");

TEST(Series, CreatedOnceAndReadInPrefixOrder) {
    auto base = NouvelleBase();
    const qint64 s2025 = SerieDeLAnnee(*base, 2025);
    EXPECT_EQ(SerieDeLAnnee(*base, 2025), s2025);
    // Three corrections in one call: the prefix is trimmed, the blank label becomes NULL in the
    // base, and a width of 40 is brought down to 12.
    const qint64 av = CreerSerie(*base, QStringLiteral("  AV- "), QStringLiteral(" "), 40);
    const QList<TkSerie> series = LireSeries(*base);
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series[0].Id, av);
    EXPECT_EQ(series[0].Prefixe, QStringLiteral("AV-"));
    EXPECT_EQ(series[0].Chiffres, 12);
    EXPECT_EQ(series[1].Libelle, QStringLiteral("Factures 2025"));
    EXPECT_EQ(series[1].Chiffres, 4);
    EXPECT_EQ(series[1].Dernier, 0);
    // A series whose last number is 0 starts at 1, written with its 4 digits.
    EXPECT_EQ(ProchainNumero(*base, s2025), QStringLiteral("F2025-0001"));
    EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT LIBELLE FROM SERIES WHERE ID = ?"), {av}).EstNul());

    struct {
        const char* Prefixe;
        QString Message;
    } refus[] = {{"F 2025", QStringLiteral("Le préfixe d'une série s'écrit sans espace.")},
                 {" AV-", QStringLiteral("Cette série existe déjà.")},
                 {"FA.2026-", ReservesDuNumero},
                 {"F\xc3\xa9-", ReservesDuNumero},
                 {"F#", ReservesDuNumero}};
    for (const auto& r : refus) {
        try {
            CreerSerie(*base, QString::fromUtf8(r.Prefixe), QString(), 4);
            // ADD_FAILURE records the problem and goes on, so the remaining prefixes are still
            // tried. FAIL would leave the test at the first one.
            ADD_FAILURE() << r.Prefixe;
        } catch (const EkBase& e) {
            EXPECT_EQ(e.Message(), r.Message);
        }
    }
    try {
        LireSerie(*base, 77);
        FAIL();
    } catch (const EkBase& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La série 77 est introuvable."));
    }
    EXPECT_THROW(ProchainNumero(*base, 77), EkBase);
}

TEST(Series, GapsAreBoundedAndCountedBeyondTheList) {
    auto base = NouvelleBase();
    const qint64 id = SerieDeLAnnee(*base, 2025);
    EXPECT_TRUE(NumerosManquants(*base, id).EstVide());
    // Just 1, 3 and 6 belong to the series: the others have a lower-case prefix, a trailing letter
    // or another prefix. If 9 or 12 were counted, the holes would go on past 6.
    for (const char* n : {"F2025-0001", "F2025-0003", "F2025-0006", "f2025-0009", "F2025-0010a", "G2025-0012"})
        ValideeBrute(*base, QString::fromLatin1(n), QStringLiteral("2025-01-02"));
    TkFactureSaisie brouillon = Brouillon();
    brouillon.Numero = QStringLiteral("F2025-0008");
    EnregistrerFacture(*base, brouillon);  // drafts play no part
    TkNumerosManquants m = NumerosManquants(*base, id);
    // Holes are sought up to the highest validated number, 6, so the draft's 8 does not extend the
    // search.
    EXPECT_EQ(m.Numeros, (QStringList{QStringLiteral("F2025-0002"), QStringLiteral("F2025-0004"), QStringLiteral("F2025-0005")}));
    EXPECT_EQ(m.EnPlus, 0);

    // A number near 10^18 answers at once, with the holes counted.
    ValideeBrute(*base, QStringLiteral("F2025-999999999999999990"), QStringLiteral("2025-01-02"));
    m = NumerosManquants(*base, id);
    ASSERT_EQ(m.Numeros.size(), NumerosManquantsMax);
    // 7 comes next now that the highest number is far away. The draft's 8 counts as missing too,
    // since drafts are left out.
    EXPECT_EQ(m.Numeros[3], QStringLiteral("F2025-0007"));
    // Of the numbers 1 to 1003, three are used, which leaves exactly 1000 in the list.
    EXPECT_EQ(m.Numeros.last(), QStringLiteral("F2025-1003"));
    // Four numbers are used up to the highest, so the holes are that number less 4, and those not
    // listed are counted here. The total has to come from subtraction, as visiting each number up
    // to about 10^18 would never finish.
    EXPECT_EQ(m.EnPlus, 999999999999999990LL - 4 - NumerosManquantsMax);
}
