/*
 * Checks what EcrireCii writes, from three sides: the exact text, the official XML schema and the
 * business rules. The starting point is mostly FactureComplete or its French form, either written
 * as it is or changed in one respect first. The table of cases in CasLimites looks at the fragment
 * each change touches, then sends all the outputs together to the schema and the rules. The
 * expected counts, amounts and line numbers come from the content of FactureComplete, so a change
 * to that example must be followed here and in the reference files. The last tests cover a credit
 * note, written in UBL as well, and the fields that must leave no trace.
 */
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <functional>

#include "FactureExemple.h"
#include "Orv.FE.CII.h"
#include "Orv.FE.UBL.h"

using namespace exemple;

namespace {

// The written bytes decoded as UTF-8, for the tests that search or compare text and not bytes.
QString Cii(const TkFacture& AFacture) { return QString::fromUtf8(EcrireCii(AFacture)); }

// Reads the document to its end without looking at the content. The reader's atEnd is also true
// after an error, so the loop stops on malformed input and hasError gives the verdict; a document
// cut short counts as an error too.
bool BienForme(const QByteArray& AOctets) {
    QXmlStreamReader r(AOctets);
    while (!r.atEnd()) r.readNext();
    return !r.hasError();
}

}  // namespace

// The order goes from cause to effect: the model first, then the bytes, then the outside judges. A
// failure in an early step usually explains those after it.
TEST(Cii, FactureCompleteAuOctetPres) {
    const TkFacture f = FactureComplete();
    // Stops here if the example itself is inconsistent, since later failures would then say
    // nothing about the writer.
    ASSERT_TRUE(ConstatsEn16931(f).isEmpty()) << ConstatsEn16931(f).join(QLatin1Char('\n')).toStdString();
    const QByteArray octets = EcrireCii(f);
    // The ASSERT inside this helper leaves only the helper, so the checks below still run when the
    // reference file is absent.
    ComparerReference(octets, QStringLiteral("einvoice/facture-complete.cii.xml"));
    EXPECT_TRUE(octets.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice "));
    // Lines end with a single line feed, so the bytes do not depend on the platform.
    EXPECT_FALSE(octets.contains('\r'));
    // An element without content is written as a start tag and an end tag, not in the short form.
    EXPECT_FALSE(octets.contains("/>"));
    EXPECT_EQ(ErreursXsd(SchemaCii, {{QStringLiteral("complete"), octets}}), QString());
    // Judged by the EN 16931 rules alone, as this example lacks the notes that the French rules
    // ask for.
    const Assertions regles = AssertionsEchouees(octets, Regles::En16931);
    EXPECT_EQ(Fatales(regles), "") << Detail(regles);
}

// As a French seller issues it: the schema, the EN 16931 rules and the French rules all pass.
TEST(Cii, FactureFrancaiseSansRegleFatale) {
    const QByteArray octets = EcrireCii(FactureFrancaise());
    ComparerReference(octets, QStringLiteral("einvoice/facture-francaise.cii.xml"));
    EXPECT_EQ(ErreursXsd(SchemaCii, {{QStringLiteral("francaise"), octets}}), QString());
    // Here the whole set of rules applies, because the French form carries the PMT, PMD and AAB
    // notes and the buyer's identifiers with their schemes.
    const Assertions a = AssertionsEchouees(octets, Regles::Toutes);
    EXPECT_EQ(Fatales(a), "") << Detail(a);
}

// Shows what the writer puts out with nothing to say: the guideline, the type 380, the currency,
// both parties and the delivery as empty elements, and the totals at 0.00. Everything optional is
// absent, including the rounding and the prepaid amount. The comparison covers the whole text, so
// the order and the indentation of these elements are fixed here too.
TEST(Cii, ModeleVide) {
    TkFacture f;
    f.Vider();
    EXPECT_EQ(Cii(f), QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
        "xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\" "
        "xmlns:qdt=\"urn:un:unece:uncefact:data:standard:QualifiedDataType:100\" "
        "xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">\n"
        "  <rsm:ExchangedDocumentContext>\n"
        "    <ram:GuidelineSpecifiedDocumentContextParameter>\n"
        "      <ram:ID>urn:cen.eu:en16931:2017</ram:ID>\n"
        "    </ram:GuidelineSpecifiedDocumentContextParameter>\n"
        "  </rsm:ExchangedDocumentContext>\n"
        "  <rsm:ExchangedDocument>\n"
        "    <ram:TypeCode>380</ram:TypeCode>\n"
        "  </rsm:ExchangedDocument>\n"
        "  <rsm:SupplyChainTradeTransaction>\n"
        "    <ram:ApplicableHeaderTradeAgreement>\n"
        "      <ram:SellerTradeParty>\n"
        "      </ram:SellerTradeParty>\n"
        "      <ram:BuyerTradeParty>\n"
        "      </ram:BuyerTradeParty>\n"
        "    </ram:ApplicableHeaderTradeAgreement>\n"
        "    <ram:ApplicableHeaderTradeDelivery>\n"
        "    </ram:ApplicableHeaderTradeDelivery>\n"
        "    <ram:ApplicableHeaderTradeSettlement>\n"
        "      <ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>\n"
        "      <ram:SpecifiedTradeSettlementHeaderMonetarySummation>\n"
        "        <ram:LineTotalAmount>0.00</ram:LineTotalAmount>\n"
        "        <ram:ChargeTotalAmount>0.00</ram:ChargeTotalAmount>\n"
        "        <ram:AllowanceTotalAmount>0.00</ram:AllowanceTotalAmount>\n"
        "        <ram:TaxBasisTotalAmount>0.00</ram:TaxBasisTotalAmount>\n"
        "        <ram:TaxTotalAmount currencyID=\"EUR\">0.00</ram:TaxTotalAmount>\n"
        "        <ram:GrandTotalAmount>0.00</ram:GrandTotalAmount>\n"
        "        <ram:DuePayableAmount>0.00</ram:DuePayableAmount>\n"
        "      </ram:SpecifiedTradeSettlementHeaderMonetarySummation>\n"
        "    </ram:ApplicableHeaderTradeSettlement>\n"
        "  </rsm:SupplyChainTradeTransaction>\n"
        "</rsm:CrossIndustryInvoice>\n"));
}

// Each case changes the complete invoice, checks what the Part of the
// document it touches holds, and every output goes through the schema.
TEST(Cii, CasLimites) {
    // Nom appears in the failure messages and, once cleaned, names the document in the report of
    // the rules at the end of the test. Renaming a case listed there means changing that expected
    // text as well.
    struct Cas {
        const char* Nom;
        std::function<void(TkFacture&)> Changer;
        std::function<void(const QString&)> Verifier;
    };
    // The text of one invoice line, counted from 1 while the model's Lignes counts from 0:
    // ligne(x, 4) shows f.Lignes[3]. Each turn searches from just after the previous start tag,
    // and p begins at -1 so that the first search starts at 0. ANumero must lie between 1 and the
    // number of lines.
    const auto ligne = [](const QString& ATexte, int ANumero) {
        qsizetype p = -1;
        for (int i = 0; i < ANumero; ++i) p = ATexte.indexOf(QStringLiteral("<ram:IncludedSupplyChainTradeLineItem>"), p + 1);
        return Bloc(ATexte, QStringLiteral("ram:IncludedSupplyChainTradeLineItem"), p);
    };
    // Builds a case from the code held by the model and the code expected in CII: "3" must come
    // out as "5", "35" as "29" and "432" as "72", while "29" is written unchanged. The inner
    // lambdas capture by value because they run after codeDate has returned, when its parameters
    // no longer exist.
    const auto codeDate = [](const char* AModele, const char* ACii) {
        return Cas{AModele, [=](TkFacture& f) { f.CodeDateTva = QString::fromUtf8(AModele); },
                   [=](const QString& x) {
                       const QString e = QStringLiteral("<ram:DueDateTypeCode>%1</ram:DueDateTypeCode>").arg(QString::fromUtf8(ACii));
                       EXPECT_EQ(x.count(e), 3) << AModele;  // in every VAT row
                       // Together with the count above, this proves that the three elements found
                       // are the only ones, so no row keeps the untranslated code.
                       EXPECT_EQ(x.count(QStringLiteral("<ram:DueDateTypeCode>")), 3);
                   }};
    };
    const Cas cas[] = {
        {"categorie O sans taux", [](TkFacture& f) {
             // Category O is set at the three places that carry a category: a line, a VAT row and
             // a document allowance. None of them may show a rate, not even 0.
             f.Lignes[3].Categorie = QStringLiteral("O");
             f.Tva[2].Categorie = QStringLiteral("O");
             f.RemisesCharges[0].Categorie = QStringLiteral("O");
         }, [&](const QString& x) {
             EXPECT_FALSE(ligne(x, 4).contains(QStringLiteral("RateApplicablePercent")));
             // Bloc takes the first match, which is the allowance just changed; the charge that
             // follows it still has its rate.
             EXPECT_FALSE(Bloc(x, QStringLiteral("ram:CategoryTradeTax")).contains(QStringLiteral("RateApplicablePercent")));
             // Three lines, one document charge and two VAT rows keep their rate. The unchanged
             // invoice would give 4 + 2 + 3 = 9.
             EXPECT_EQ(x.count(QStringLiteral("<ram:RateApplicablePercent>")), 3 + 1 + 2);
         }},
        {"categorie E a zero", [](TkFacture&) {}, [&](const QString& x) {
             // The counterpart of category O: with E the rate is written although it is zero. The
             // invoice is unchanged here, so this case also passes the plain example through the
             // batch.
             EXPECT_TRUE(ligne(x, 4).contains(QStringLiteral("<ram:CategoryCode>E</ram:CategoryCode>\n"
                                                             "          <ram:RateApplicablePercent>0</ram:RateApplicablePercent>")));
         }},
        {"quantite de base 0, 1 et 100", [](TkFacture& f) {
             // A base quantity of 1 adds nothing to a price per unit, and 0 means not given; both
             // must leave the element out.
             f.Lignes[0].QuantiteBase = 1;
             f.Lignes[1].QuantiteBase = 0;
             f.Lignes[3].QuantiteBase = 100;  // no gross price: once, under the net price
         }, [&](const QString& x) {
             EXPECT_FALSE(ligne(x, 1).contains(QStringLiteral("BasisQuantity")));
             EXPECT_FALSE(ligne(x, 2).contains(QStringLiteral("BasisQuantity")));
             EXPECT_EQ(ligne(x, 3).count(QStringLiteral("<ram:BasisQuantity unitCode=\"KGM\">100</ram:BasisQuantity>")), 2);
             EXPECT_EQ(ligne(x, 4).count(QStringLiteral("<ram:BasisQuantity unitCode=\"DAY\">100</ram:BasisQuantity>")), 1);
         }},
        {"remise sur prix sans prix brut", [](TkFacture& f) { f.Lignes[1].PrixBrut = 0; }, [&](const QString& x) {
             // The gross price is net + discount, so that the discount is kept.
             EXPECT_EQ(Bloc(ligne(x, 2), QStringLiteral("ram:GrossPriceProductTradePrice")),
                       QStringLiteral("<ram:GrossPriceProductTradePrice>\n"
                                      "          <ram:ChargeAmount>12.5</ram:ChargeAmount>\n"
                                      "          <ram:AppliedTradeAllowanceCharge>\n"
                                      "            <ram:ChargeIndicator>\n"
                                      "              <udt:Indicator>false</udt:Indicator>\n"
                                      "            </ram:ChargeIndicator>\n"
                                      "            <ram:ActualAmount>2.5</ram:ActualAmount>\n"
                                      "          </ram:AppliedTradeAllowanceCharge>\n"
                                      "        </ram:GrossPriceProductTradePrice>"));
         }},
        {"heures au tiers et prix a six decimales", [](TkFacture& f) {
             // 80 minutes as hours, 1.3333..., has no finite decimal form: the quantity is
             // expected with four decimals and the prices with six, so 450.1234567 is rounded up
             // to 450.123457.
             f.Lignes[0].Quantite = 80.0 / 60.0;
             f.Lignes[0].PrixNet = 675.0 / 1.5;
             f.Lignes[0].PrixBrut = 450.1234567;
             f.Lignes[0].RemisePrix = 0.1234567;
             // 80/60 of an hour at 450 makes 600.
             f.Lignes[0].MontantNet = M(600);
             // The 20 % row must follow the new line amount: 600 + 95 from the lines, less the
             // allowance of 10, plus the charge of 15, is 700, and its VAT is 140.
             f.Tva[0].Base = M(700);
             f.Tva[0].Montant = M(140);
             // Called last, since the totals are derived from the amounts set above; with the old
             // totals the document would contradict itself and fail the rules.
             f.CalculerTotaux();
         }, [&](const QString& x) {
             EXPECT_TRUE(ligne(x, 1).contains(QStringLiteral("<ram:BilledQuantity unitCode=\"HUR\">1.3333</ram:BilledQuantity>")));
             EXPECT_TRUE(ligne(x, 1).contains(QStringLiteral("<ram:ChargeAmount>450.123457</ram:ChargeAmount>")));
             EXPECT_TRUE(ligne(x, 1).contains(QStringLiteral("<ram:ActualAmount>0.123457</ram:ActualAmount>")));
         }},
        {"prix net nul et unite vide", [](TkFacture& f) {
             f.Lignes[0].PrixNet = 0;
             f.Lignes[0].Unite = QStringLiteral("  ");
         }, [&](const QString& x) {
             // A zero price is a value and not a missing field, so the element stays.
             EXPECT_TRUE(ligne(x, 1).contains(QStringLiteral("<ram:ChargeAmount>0</ram:ChargeAmount>")));
             // A unit made of blanks is written as an empty attribute. The schema accepts it, and
             // the rules report it at the end of the test as BR-CL-23.
             EXPECT_TRUE(ligne(x, 1).contains(QStringLiteral("<ram:BilledQuantity unitCode=\"\">2</ram:BilledQuantity>")));
         }},
        codeDate("3", "5"),
        codeDate("35", "29"),
        codeDate("432", "72"),
        codeDate("29", "29"),
        {"code date vide", [](TkFacture& f) { f.CodeDateTva = QStringLiteral(" "); },
         [](const QString& x) { EXPECT_FALSE(x.contains(QStringLiteral("DueDateTypeCode"))); }},
        {"livraison : un nom seul", [](TkFacture& f) {
             // The delivery has four independent sources: name, address, date and despatch
             // reference. This case and the two after it remove them in different combinations to
             // see that each part depends on its own data.
             f.LivraisonAdresse = TkFeAdresse();
             f.LivraisonAdresse.Subdivision = QStringLiteral("Bretagne");  // not an address on its own
             f.DateLivraison = TkDate();
             f.ReferenceExpedition.clear();
         }, [](const QString& x) {
             // The comparison takes the whole block, so an empty address, event or despatch
             // reference would be noticed.
             EXPECT_EQ(Bloc(x, QStringLiteral("ram:ApplicableHeaderTradeDelivery")),
                       QStringLiteral("<ram:ApplicableHeaderTradeDelivery>\n"
                                      "      <ram:ShipToTradeParty>\n"
                                      "        <ram:Name>Chantier Kerbonne</ram:Name>\n"
                                      "      </ram:ShipToTradeParty>\n"
                                      "    </ram:ApplicableHeaderTradeDelivery>"));
         }},
        {"livraison : une date seule", [](TkFacture& f) {
             // With name and address gone, the party must vanish and leave the date alone, written
             // in format 102 as year, month and day without separators: 20 February 2024 gives
             // 20240220.
             f.LivraisonNom.clear();
             f.LivraisonAdresse = TkFeAdresse();
             f.ReferenceExpedition.clear();
         }, [](const QString& x) {
             EXPECT_EQ(Bloc(x, QStringLiteral("ram:ApplicableHeaderTradeDelivery")),
                       QStringLiteral("<ram:ApplicableHeaderTradeDelivery>\n"
                                      "      <ram:ActualDeliverySupplyChainEvent>\n"
                                      "        <ram:OccurrenceDateTime>\n"
                                      "          <udt:DateTimeString format=\"102\">20240220</udt:DateTimeString>\n"
                                      "        </ram:OccurrenceDateTime>\n"
                                      "      </ram:ActualDeliverySupplyChainEvent>\n"
                                      "    </ram:ApplicableHeaderTradeDelivery>"));
         }},
        {"livraison : rien", [](TkFacture& f) {
             // A name of blanks counts as no name.
             f.LivraisonNom = QStringLiteral(" ");
             f.LivraisonAdresse = TkFeAdresse();
             f.DateLivraison = TkDate();
             f.ReferenceExpedition.clear();
         }, [](const QString& x) {
             // The delivery element itself remains even without content, as in the empty model.
             EXPECT_EQ(Bloc(x, QStringLiteral("ram:ApplicableHeaderTradeDelivery")),
                       QStringLiteral("<ram:ApplicableHeaderTradeDelivery>\n    </ram:ApplicableHeaderTradeDelivery>"));
         }},
        {"identifiants sans schema", [](TkFacture& f) {
             // A scheme made of blanks counts as none, and the identifier moves from GlobalID,
             // which carries a scheme, to the plain ID.
             f.Vendeur.Identifiant.Schema = QStringLiteral(" ");
             f.Vendeur.IdentifiantLegal.Schema.clear();
             f.Vendeur.AdresseElectronique.Schema.clear();
             // The opposite move: the buyer's identifier has no scheme in the example, and giving
             // it one turns its ID into a GlobalID.
             f.Acheteur.Identifiant.Schema = QStringLiteral("0088");
         }, [](const QString& x) {
             const QString v = Bloc(x, QStringLiteral("ram:SellerTradeParty"));
             EXPECT_TRUE(v.contains(QStringLiteral("<ram:ID>73282932000074</ram:ID>")));
             EXPECT_FALSE(v.contains(QStringLiteral("GlobalID")));
             EXPECT_TRUE(v.contains(QStringLiteral("<ram:ID>732829320</ram:ID>")));
             // The electronic address differs from the other identifiers: its schemeID attribute
             // is written even when empty. That is what brings BR-62 and BR-CL-25 into the
             // expected report.
             EXPECT_TRUE(v.contains(QStringLiteral("<ram:URIID schemeID=\"\">732829320</ram:URIID>")));
             EXPECT_TRUE(Bloc(x, QStringLiteral("ram:BuyerTradeParty")).contains(QStringLiteral("<ram:GlobalID schemeID=\"0088\">CLI-0007</ram:GlobalID>")));
         }},
        {"nom commercial sans identifiant legal", [](TkFacture& f) {
             // The trading name sits inside the legal organization element, so this element is
             // needed as soon as either the name or the identifier exists. The seller keeps the
             // name only; the buyer loses both, its identifier being blank, and the element with
             // them.
             f.Vendeur.IdentifiantLegal = TkFeIdentifiant();
             f.Acheteur.NomCommercial.clear();
             f.Acheteur.IdentifiantLegal.Valeur = QStringLiteral("  ");
         }, [](const QString& x) {
             EXPECT_TRUE(Bloc(x, QStringLiteral("ram:SellerTradeParty")).contains(QStringLiteral(
                 "<ram:SpecifiedLegalOrganization>\n          <ram:TradingBusinessName>Morvan Menuiserie</ram:TradingBusinessName>\n")));
             EXPECT_FALSE(Bloc(x, QStringLiteral("ram:BuyerTradeParty")).contains(QStringLiteral("SpecifiedLegalOrganization")));
         }},
        {"paiement : BIC sans IBAN", [](TkFacture& f) {
             // Blanks are removed before the test for emptiness: the IBAN vanishes, while the BIC
             // keeps its letters and becomes AGRIFRPP.
             f.Iban = QStringLiteral("   ");
             f.Bic = QStringLiteral(" AGRI FRPP ");
         }, [](const QString& x) {
             EXPECT_FALSE(x.contains(QStringLiteral("IBANID")));
             EXPECT_TRUE(x.contains(QStringLiteral("<ram:BICID>AGRIFRPP</ram:BICID>")));
         }},
        {"sans moyen de paiement", [](TkFacture& f) { f.MoyenPaiement.clear(); },
         [](const QString& x) { EXPECT_FALSE(x.contains(QStringLiteral("PaymentMeans"))); EXPECT_FALSE(x.contains(QStringLiteral("IBANID"))); }},
        {"deja paye et arrondi nuls, remises et charges nulles", [](TkFacture& f) {
             // Two treatments of zero meet here: the prepaid and rounding amounts are left out,
             // the totals of charges and allowances are written as 0.00.
             f.DejaPaye = TkMontant();
             f.Arrondi = TkMontant();
             f.RemisesCharges.clear();
             // Without the document allowance and charge the 20 % row falls back to its two lines,
             // 900 + 95 = 995, with 199 of VAT.
             f.Tva[0].Base = M(995);
             f.Tva[0].Montant = M(199);
             f.CalculerTotaux();
         }, [](const QString& x) {
             const QString t = Bloc(x, QStringLiteral("ram:SpecifiedTradeSettlementHeaderMonetarySummation"));
             EXPECT_FALSE(t.contains(QStringLiteral("RoundingAmount")));
             EXPECT_FALSE(t.contains(QStringLiteral("TotalPrepaidAmount")));
             EXPECT_TRUE(t.contains(QStringLiteral("<ram:ChargeTotalAmount>0.00</ram:ChargeTotalAmount>\n"
                                                   "        <ram:AllowanceTotalAmount>0.00</ram:AllowanceTotalAmount>")));
         }},
        {"periode : fin seule, echeance seule, facture anterieure sans date", [](TkFacture& f) {
             // Each of the three structures loses one of its two parts, and the expected blocks
             // show that the other is written alone with no empty element beside it.
             f.PeriodeDebut = TkDate();
             f.ConditionsPaiement.clear();
             f.FacturesAnterieures[0].Date = TkDate();
         }, [](const QString& x) {
             EXPECT_EQ(Bloc(x, QStringLiteral("ram:BillingSpecifiedPeriod")),
                       QStringLiteral("<ram:BillingSpecifiedPeriod>\n"
                                      "        <ram:EndDateTime>\n"
                                      "          <udt:DateTimeString format=\"102\">20240229</udt:DateTimeString>\n"
                                      "        </ram:EndDateTime>\n"
                                      "      </ram:BillingSpecifiedPeriod>"));
             // The due date of 14 April 2024 is enough to keep the payment terms when their text
             // is empty.
             EXPECT_EQ(Bloc(x, QStringLiteral("ram:SpecifiedTradePaymentTerms")),
                       QStringLiteral("<ram:SpecifiedTradePaymentTerms>\n"
                                      "        <ram:DueDateDateTime>\n"
                                      "          <udt:DateTimeString format=\"102\">20240414</udt:DateTimeString>\n"
                                      "        </ram:DueDateDateTime>\n"
                                      "      </ram:SpecifiedTradePaymentTerms>"));
             EXPECT_EQ(Bloc(x, QStringLiteral("ram:InvoiceReferencedDocument")),
                       QStringLiteral("<ram:InvoiceReferencedDocument>\n"
                                      "        <ram:IssuerAssignedID>FA-2024-0040</ram:IssuerAssignedID>\n"
                                      "      </ram:InvoiceReferencedDocument>"));
         }},
        {"sans periode ni conditions", [](TkFacture& f) {
             // With both ends of the period empty, and neither due date nor terms, the enclosing
             // elements must go too.
             f.PeriodeDebut = f.PeriodeFin = f.DateEcheance = TkDate();
             f.ConditionsPaiement.clear();
         }, [](const QString& x) {
             EXPECT_FALSE(x.contains(QStringLiteral("BillingSpecifiedPeriod")));
             EXPECT_FALSE(x.contains(QStringLiteral("SpecifiedTradePaymentTerms")));
         }},
        {"note vide ecrite quand meme", [](TkFacture& f) { f.Notes << TkFeNote(); }, [](const QString& x) {
             EXPECT_TRUE(Bloc(x, QStringLiteral("rsm:ExchangedDocument"))
                             .contains(QStringLiteral("    <ram:IncludedNote>\n    </ram:IncludedNote>\n")));
         }},
        {"textes avec caracteres interdits", [](TkFacture& f) {
             // U+0001, U+FFFE and a lone surrogate cannot appear in XML, even escaped, so the
             // writer drops them; the markup characters and quotes are escaped instead. The
             // surrogate is appended as a QChar because a string literal cannot hold half a pair.
             f.Lignes[0].Designation = QStringLiteral("Pose\u0001 \uFFFE<d'un> \"escalier\"") + QChar(0xD800);
             // Nothing is left of this number once the forbidden characters are dropped, so its
             // element must disappear. The buyer has no number either, which lets the check below
             // search the whole document.
             f.Vendeur.Contact.Telephone = QStringLiteral("\u0002\u0003");
         }, [&](const QString& x) {
             EXPECT_TRUE(ligne(x, 1).contains(QStringLiteral("<ram:Name>Pose &lt;d&apos;un&gt; &quot;escalier&quot;</ram:Name>")));
             EXPECT_FALSE(x.contains(QStringLiteral("TelephoneUniversalCommunication")));
         }},
    };
    // The outputs are gathered so that the schema and the rules judge them in one go after the
    // loop.
    QList<QPair<QString, QByteArray>> documents;
    for (const Cas& c : cas) {
        // Each case starts from a new example, so no change carries over to the next one.
        TkFacture f = FactureComplete();
        c.Changer(f);
        const QByteArray octets = EcrireCii(f);
        // Text that does not parse would make the schema and rule results meaningless, so the test
        // stops here and names the case.
        ASSERT_TRUE(BienForme(octets)) << c.Nom;
        c.Verifier(QString::fromUtf8(octets));
        // Spaces become underscores first, then commas and colons are removed. "paiement : BIC
        // sans IBAN" therefore ends as "paiement__BIC_sans_IBAN", with two underscores, the form
        // used in the expected report.
        documents << qMakePair(QString::fromUtf8(c.Nom).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(',')).remove(QLatin1Char(':')), octets);
    }
    // The schema must accept all the cases, even those that break a business rule below.
    EXPECT_EQ(ErreursXsd(SchemaCii, documents), QString());
    // The cases that leave the invoice incomplete, and the rules that say so;
    // every other case is a complete invoice.
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees(documents, Regles::En16931)),
              "categorie_O_sans_taux: BR-O-02 BR-O-03 BR-O-08 BR-O-11 BR-O-12 BR-O-13 BR-O-14 BR-S-08\n"  // O beside S
              "identifiants_sans_schema: BR-62 BR-CL-25\n"
              "paiement__BIC_sans_IBAN: CII-SR-470\n"  // a transfer (58) with no account
              "prix_net_nul_et_unite_vide: BR-CL-23\n");
}

// A credit note citing two invoices: the schema holds one reference, the
// note lists both, and UBL keeps one reference per invoice.
TEST(Cii, AvoirCitantDeuxFactures) {
    TkFacture f = FactureFrancaise();
    f.TypeCode = QStringLiteral("381");
    f.Numero = QStringLiteral("AV-2026-0012");
    // The example already cites one invoice and AjouterFactureAnterieure adds to the list; without
    // this there would be three references.
    f.FacturesAnterieures.clear();
    f.AjouterFactureAnterieure(QStringLiteral("F2026-0398"), TkDate::Encoder(2026, 10, 15));
    f.AjouterFactureAnterieure(QStringLiteral("F2026-0405"), TkDate::Encoder(2026, 10, 28));
    const QByteArray cii = EcrireCii(f), ubl = EcrireUbl(f);
    const QString x = QString::fromUtf8(cii);
    EXPECT_EQ(x.count(QStringLiteral("<ram:InvoiceReferencedDocument>")), 1);
    // The reference kept in the CII structure is the first one cited, so the order of the two
    // calls above matters.
    EXPECT_TRUE(Bloc(x, QStringLiteral("ram:InvoiceReferencedDocument")).contains(QStringLiteral("F2026-0398")));
    // The note names both invoices, the first included, with dates as day/month/year, and it has
    // no subject code.
    EXPECT_TRUE(Bloc(x, QStringLiteral("rsm:ExchangedDocument"))
                    .contains(QStringLiteral("    <ram:IncludedNote>\n"
                                             "      <ram:Content>Factures antérieures : F2026-0398 du 15/10/2026, F2026-0405 du 28/10/2026</ram:Content>\n"
                                             "    </ram:IncludedNote>\n")));
    // UBL repeats the element for each invoice, so nothing is lost there.
    EXPECT_EQ(QString::fromUtf8(ubl).count(QStringLiteral("<cac:BillingReference>")), 2);
    const DocumentsXml documents = {{QStringLiteral("cii"), cii}, {QStringLiteral("ubl"), ubl}};
    EXPECT_EQ(ErreursXsd(documents), QString());
    // Both forms of the credit note must pass the French rules as well, which is why it starts
    // from FactureFrancaise.
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees(documents, Regles::Toutes)), "");
}

// Some model fields serve the program and not the document. The example gives the buyer a legal
// text that appears nowhere else, so finding it in the output would prove that it was written.
TEST(Cii, ChampsNonEcrits) {
    TkFacture f = FactureComplete();
    const QString x = Cii(f);
    EXPECT_FALSE(x.contains(QStringLiteral("jamais écrit"))) << "the buyer's legal information";
    EXPECT_FALSE(x.contains(QStringLiteral("EstService")));
    // The writer works on its own: the model is left as it was and two calls agree.
    EXPECT_EQ(Cii(f), x);
    // Flipping the flag must not alter a single character: EstService may neither be written nor
    // influence another element.
    f.Lignes[0].EstService = !f.Lignes[0].EstService;
    EXPECT_EQ(Cii(f), x);
}
