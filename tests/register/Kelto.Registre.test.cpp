#include <gtest/gtest.h>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Registre.h"
#include "OutilsTests.h"

namespace {

TkMontant M(const char* ATexte) { return TkMontant::DeDouble(QString::fromLatin1(ATexte).toDouble()); }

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

struct TkRangeeAttendue {
    double Taux;
    const char* Nature;
    const char* Base;
    const char* Montant;
};

void AttendreTva(const TkFactureSaisie& AFacture, std::initializer_list<TkRangeeAttendue> AAttendu) {
    ASSERT_EQ(AFacture.Tva.size(), static_cast<qsizetype>(AAttendu.size()));
    int i = 0;
    for (const TkRangeeAttendue& r : AAttendu) {
        const TkTvaFacture& t = AFacture.Tva[i++];
        EXPECT_DOUBLE_EQ(t.Taux, r.Taux) << i;
        EXPECT_EQ(t.Nature, QString::fromLatin1(r.Nature)) << i;
        EXPECT_EQ(t.Base, M(r.Base)) << i;
        EXPECT_EQ(t.Montant, M(r.Montant)) << i;
    }
}

}  // namespace

// ---------------------------------------------------------------- recalculation

TEST(Recalcul, FourRowsInOrderOfFirstRateServiceBeforeGoods) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.Lignes << Ligne(3, 33.33, 20, QStringLiteral("SERVICE")) << Ligne(1, 10.01, 5.5) << Ligne(2, 12.345, 20)
             << Ligne(1, 7.77, 5.5, QStringLiteral("SERVICE"));
    f.Recalculer();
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
    AttendreTva(f, {{20, "SERVICE", "0.03", "0.01"}, {20, "BIEN", "0.03", "0.00"}});
    EXPECT_EQ(f.TotalTva, M("0.01"));
}

TEST(Recalcul, NearRatesShareOneKeyAndNoLineCountsTwice) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.Lignes << Ligne(1, 100, 20) << Ligne(1, 50, 20.000001);
    f.Recalculer();
    AttendreTva(f, {{20, "BIEN", "150.00", "30.00"}});

    // 20.000008 lies within the tolerance of both 20 and 20.000015: it
    // belongs to the first, and the bases still add up to the total.
    f.Lignes = {Ligne(1, 100, 20), Ligne(1, 10, 20.000015), Ligne(1, 1, 20.000008)};
    f.Recalculer();
    ASSERT_EQ(f.Tva.size(), 2);
    EXPECT_EQ(f.Tva[0].Base, M("101.00"));
    EXPECT_EQ(f.Tva[0].Base + f.Tva[1].Base, f.TotalHt);
    EXPECT_EQ(f.TotalTtc, f.TotalHt + f.TotalTva);
}

TEST(Recalcul, SaleCategoriesSetRatesCategoriesAndReasons) {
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
        f.CategorieVente = QString::fromLatin1(c.Vente);
        f.MotifExoneration = QStringLiteral("  Article 261 du CGI ");
        f.CodeExoneration = QStringLiteral(" VATEX-EU-132 ");
        f.Lignes << Ligne(2, 50, 20) << Ligne(1, 10, 5.5, QStringLiteral("SERVICE"));
        f.Recalculer();
        SCOPED_TRACE(c.Vente);
        EXPECT_EQ(f.CategorieVente, QString::fromLatin1(c.Vente).toUpper());
        for (const TkLigne& l : f.Lignes) {
            EXPECT_EQ(l.TauxTva, 0);
            EXPECT_EQ(l.Categorie, QString::fromLatin1(c.Categorie));
        }
        ASSERT_EQ(f.Tva.size(), 2);
        for (const TkTvaFacture& t : f.Tva) {
            EXPECT_EQ(t.Montant, TkMontant());
            EXPECT_EQ(t.Motif, c.Motif);
            EXPECT_EQ(t.CodeMotif, QString::fromLatin1(c.Code));
        }
        EXPECT_EQ(f.TotalTtc, M("110"));
    }
}

TEST(Recalcul, ServiceInAnyCaseIsAServiceEverythingElseGoods) {
    struct {
        const char* Saisie;
        const char* Rangee;
    } cas[] = {{"service", "SERVICE"}, {" Service ", "SERVICE"}, {"SERVICE", "SERVICE"}, {"", "BIEN"}, {"prestation", "BIEN"}};
    for (const auto& c : cas) {
        TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
        f.Lignes << Ligne(1, 10, 20, QString::fromLatin1(c.Saisie));
        f.Recalculer();
        EXPECT_EQ(f.Lignes[0].Nature, QString::fromLatin1(c.Rangee)) << c.Saisie;
        EXPECT_EQ(f.Tva[0].Nature, QString::fromLatin1(c.Rangee)) << c.Saisie;
        EXPECT_EQ(f.Cadre, QString::fromLatin1(c.Rangee).left(1) + QLatin1Char('1')) << c.Saisie;
    }
}

TEST(Recalcul, AmountAlreadyPaidOnlyOnInvoices) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.Recalculer();
    EXPECT_EQ(f.Cadre, QStringLiteral("B1"));
    EXPECT_TRUE(f.Tva.isEmpty());
    EXPECT_EQ(f.TotalTtc, TkMontant());

    f.Lignes << Ligne(1, 100, 20, QStringLiteral("SERVICE"));
    f.DejaPaye = M("30");
    f.Recalculer();
    EXPECT_EQ(f.Cadre, QStringLiteral("S4"));
    EXPECT_EQ(f.NetAPayer, M("90"));

    for (const char* type : {"381", "386", "503"}) {
        f.TypeCode = QString::fromLatin1(type);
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
    f.TotalTvaLu = M("1");
    f.ATvaLue = true;
    EXPECT_FALSE(f.Ecart());  // no totals read: the VAT alone says nothing

    f.ATotauxLus = true;
    f.TotalHtLu = M("1000");
    f.TotalTtcLu = M("1200");
    EXPECT_TRUE(f.Ecart());
    f.TotalTvaLu = M("200");
    EXPECT_FALSE(f.Ecart());
    f.TotalTtcLu = M("1200.01");
    EXPECT_TRUE(f.Ecart());

    PoserReglagesFormat(ReglagesFrancais());
    EXPECT_EQ(f.EcartEnClair(), QStringLiteral("le document : HT 1\u00A0000,00, TTC 1\u00A0200,01 ; les lignes : HT "
                                               "1\u00A0000,00, TTC 1\u00A0200,00"));
}

TEST(Facture, FreshDraftAndItsKind) {
    PoserHorloge([] { return QDateTime(QDate(2025, 3, 4), QTime(23, 59)); });
    const TkFactureSaisie f = NouvelleFacture(QStringLiteral("381"));
    PoserHorloge({});
    EXPECT_EQ(f.Etat, QStringLiteral("BROUILLON"));
    EXPECT_EQ(f.DateFacture.EnTexteIso(), QStringLiteral("2025-03-04"));
    EXPECT_EQ(f.CategorieVente, QStringLiteral("NORMALE"));
    EXPECT_EQ(f.Origine, QStringLiteral("SAISIE"));
    EXPECT_EQ(f.Id, 0);
    EXPECT_TRUE(f.EstAvoir());
    for (const char* t : {"380", "386", " 381", "3810"}) {
        TkFactureSaisie g = f;
        g.TypeCode = QString::fromLatin1(t);
        EXPECT_FALSE(g.EstAvoir()) << t;
    }
    TkFactureSaisie g = f;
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
        qint64 Attendu;
    } lus[] = {{"F2025-0042", 42},   {"F2025-42a", -1},  {"F2025-", -1},    {"f2025-0042", -1},
               {"F2025-0", 0},       {"F2025-١٢", -1},   {"F2025- 42", -1}, {"F2025-999999999999999999", 999999999999999999},
               {"F2025-1000000000000000000", -1}};
    for (const auto& c : lus) EXPECT_EQ(NumeroDansSerie(s, QString::fromUtf8(c.Texte)), c.Attendu) << c.Texte;
    EXPECT_EQ(NumeroDansSerie(TkSerie{}, QStringLiteral("00017")), 17);  // an empty prefix matches everything
}
