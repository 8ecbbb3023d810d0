/*
 * Checks the UBL text that EcrireUbl produces from a TkFacture. The tests start from a model
 * invoice or an emptied one, change some fields, write the document, then compare text fragments,
 * whole reference files, or the results of the schemas and business rules. The type code decides
 * between an Invoice and a CreditNote root, so AvoirComplet derives the credit note from the same
 * model as the invoice. The outside checks can take lists of named documents, which lets the edge
 * cases be gathered first and validated together at the end. Fragments include indentation and
 * line breaks, so a layout change in the writer shows up here too.
 */
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <functional>

#include "FactureExemple.h"
#include "Orv.FE.UBL.h"

using namespace exemple;

namespace {

QString Ubl(const TkFacture& AFacture) { return QString::fromUtf8(EcrireUbl(AFacture)); }

// atEnd() also turns true after a parse error, so the loop ends on broken input as well, and
// hasError() is what tells the two endings apart. A document that stops before its root is closed
// counts as an error.
bool BienForme(const QByteArray& AOctets) {
    QXmlStreamReader r(AOctets);
    while (!r.atEnd()) r.readNext();
    return !r.hasError();
}

// The complete invoice as a credit note: the same content, paid back.
TkFacture AvoirComplet() {
    TkFacture f = FactureComplete();
    // This code is what makes EcrireUbl choose the CreditNote root. The lines, parties and totals
    // stay those of the invoice.
    f.TypeCode = QStringLiteral("381");
    f.Numero = QStringLiteral("AV-2024-0007");
    // The notes of the invoice go first, so that the credit note carries the single note added
    // below.
    f.Notes.clear();
    f.AjouterNote(QStringLiteral("Avoir sur la facture FA-2024-0040"), QStringLiteral("AAI"));
    return f;
}

}  // namespace

TEST(Ubl, DocumentsCompletsAuOctetPres) {
    const TkFacture facture = FactureComplete(), avoir = AvoirComplet();
    // The model itself must have no findings before its output is worth comparing. ASSERT stops
    // here, so a fault in the sample data is not mistaken for a fault in the writer.
    ASSERT_TRUE(ConstatsEn16931(facture).isEmpty());
    ASSERT_TRUE(ConstatsEn16931(avoir).isEmpty());
    const QByteArray f = EcrireUbl(facture), a = EcrireUbl(avoir);
    ComparerReference(f, QStringLiteral("einvoice/facture-complete.ubl.xml"));
    ComparerReference(a, QStringLiteral("einvoice/avoir-complet.ubl.xml"));
    // Layout rules shared by both kinds: the root starts on the line right after the declaration,
    // lines end in LF alone, and an empty element is written as an opening and a closing tag.
    // Looking for "/>" is reliable because a ">" inside a value is escaped.
    for (const QByteArray& o : {f, a}) {
        EXPECT_TRUE(o.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<"));
        EXPECT_FALSE(o.contains('\r'));
        EXPECT_FALSE(o.contains("/>"));
    }
    // Invoice and credit note have separate schemas, hence two calls. The business rules below
    // cover both kinds, so one call takes the two documents.
    EXPECT_EQ(ErreursXsd(SchemaUblFacture, {{QStringLiteral("facture"), f}}), QString());
    EXPECT_EQ(ErreursXsd(SchemaUblAvoir, {{QStringLiteral("avoir"), a}}), QString());
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees({{QStringLiteral("facture"), f}, {QStringLiteral("avoir"), a}}, Regles::En16931)), "");
}

// As a French seller issues it: the schema, the EN 16931 rules and the French rules all pass.
TEST(Ubl, FactureFrancaiseSansRegleFatale) {
    const QByteArray octets = EcrireUbl(FactureFrancaise());
    ComparerReference(octets, QStringLiteral("einvoice/facture-francaise.ubl.xml"));
    EXPECT_EQ(ErreursXsd(SchemaUblFacture, {{QStringLiteral("francaise"), octets}}), QString());
    // This runs every rule set, not just EN 16931. The verdict rests on Fatales(a), and Detail(a)
    // is printed only when that comparison fails.
    const Assertions a = AssertionsEchouees(octets, Regles::Toutes);
    EXPECT_EQ(Fatales(a), "") << Detail(a);
}

TEST(Ubl, SorteDeDocument) {
    // The code is trimmed before it is looked up, so " 381 " is a credit note. It must match as a
    // whole: "3810" begins with 381 but stays an invoice, as does an empty code.
    struct { const char* Code; bool Avoir; } cas[] = {
        {"381", true}, {" 381 ", true}, {"261", true}, {"262", true}, {"396", true}, {"502", true}, {"503", true},
        {"380", false}, {"386", false}, {"389", false}, {"3810", false}, {"", false},
    };
    for (const auto& c : cas) {
        TkFacture f = FactureComplete();
        f.TypeCode = QString::fromUtf8(c.Code);
        const QString x = Ubl(f);
        // The predicate gets the same untrimmed code as the writer. The two must agree, or callers
        // of EstAvoirUbl would expect one root and receive the other.
        EXPECT_EQ(EstAvoirUbl(f.TypeCode), c.Avoir) << c.Code;
        if (c.Avoir) {
            // The line break before the tag and the one after it pin the root to its own
            // unindented line, with exactly these three namespaces in this order.
            EXPECT_TRUE(x.contains(QStringLiteral("\n<CreditNote xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2\" "
                                                  "xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2\" "
                                                  "xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n")))
                << c.Code;
            // The element holds the trimmed code: " 381 " comes out as 381 between the tags.
            EXPECT_TRUE(x.contains(QStringLiteral("<cbc:CreditNoteTypeCode>%1</cbc:CreditNoteTypeCode>").arg(QString::fromUtf8(c.Code).trimmed())));
            // The complete invoice has four lines, and each one must appear under the credit
            // note's own element names. The space that ends "<cbc:CreditedQuantity " is there
            // because an attribute follows the name.
            EXPECT_EQ(x.count(QStringLiteral("<cac:CreditNoteLine>")), 4);
            EXPECT_EQ(x.count(QStringLiteral("<cbc:CreditedQuantity ")), 4);
            // The three invoice names are searched one by one. The bare word "Invoice" would not
            // do, since a credit note legitimately names the earlier invoice in
            // InvoiceDocumentReference.
            EXPECT_FALSE(x.contains(QStringLiteral("InvoiceLine")));
            EXPECT_FALSE(x.contains(QStringLiteral("InvoiceTypeCode")));
            EXPECT_FALSE(x.contains(QStringLiteral("InvoicedQuantity")));
            EXPECT_TRUE(x.endsWith(QStringLiteral("</CreditNote>\n")));
        } else {
            EXPECT_TRUE(x.contains(QStringLiteral("\n<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\" "))) << c.Code;
            EXPECT_EQ(x.count(QStringLiteral("<cac:InvoiceLine>")), 4);
            EXPECT_EQ(x.count(QStringLiteral("<cbc:InvoicedQuantity ")), 4);
            EXPECT_FALSE(x.contains(QStringLiteral("CreditNote")));
        }
    }
}

// Each case changes the complete invoice or credit note, checks the part of
// the document it touches, and every output goes through its schema.
TEST(Ubl, CasLimites) {
    struct Cas {
        // Shown when a check fails, and also the base of the document's name in the rule report at
        // the end of the test, so renaming a case means changing the expected report.
        const char* Nom;
        bool Avoir;
        // Receives a fresh complete invoice, or a fresh credit note when Avoir is true. Verifier
        // then gets the whole document written from it.
        std::function<void(TkFacture&)> Changer;
        std::function<void(const QString&)> Verifier;
    };
    const auto ligne = [](const QString& ATexte, int ANumero) {
        const QString balise = ATexte.contains(QStringLiteral("<cac:InvoiceLine>")) ? QStringLiteral("cac:InvoiceLine") : QStringLiteral("cac:CreditNoteLine");
        qsizetype p = -1;
        for (int i = 0; i < ANumero; ++i) p = ATexte.indexOf(QLatin1Char('<') + balise + QLatin1Char('>'), p + 1);
        return Bloc(ATexte, balise, p);
    };
    // The reference has to go along with the means of payment: left alone, it is enough to bring
    // back a PaymentMeans block, as the case "reference de paiement sans moyen" shows.
    const auto sansPaiement = [](TkFacture& f) {
        f.MoyenPaiement.clear();
        f.ReferencePaiement.clear();
        f.Iban.clear();
    };
    // Some of the functions capture ligne and sansPaiement by reference. That holds because the
    // table lives in the same scope and is used up before the test returns.
    const Cas cas[] = {
        {"avoir : echeance sans moyen de paiement", true, sansPaiement, [](const QString& x) {
             // A credit note carries its due date inside PaymentMeans, so the date alone opens
             // that block. The writer then fills in code 1, as no means of payment was given.
             EXPECT_EQ(Bloc(x, QStringLiteral("cac:PaymentMeans")),
                       QStringLiteral("<cac:PaymentMeans>\n"
                                      "    <cbc:PaymentMeansCode>1</cbc:PaymentMeansCode>\n"
                                      "    <cbc:PaymentDueDate>2024-04-14</cbc:PaymentDueDate>\n"
                                      "  </cac:PaymentMeans>"));
             EXPECT_FALSE(x.contains(QStringLiteral("<cbc:DueDate>")));
         }},
        {"facture : echeance sans moyen de paiement", false, sansPaiement, [](const QString& x) {
             // In an invoice the due date stands at document level, right after the issue date, so
             // the same data needs no PaymentMeans block at all.
             EXPECT_TRUE(x.contains(QStringLiteral("  <cbc:IssueDate>2024-03-15</cbc:IssueDate>\n  <cbc:DueDate>2024-04-14</cbc:DueDate>\n")));
             EXPECT_FALSE(x.contains(QStringLiteral("PaymentMeans")));
             EXPECT_FALSE(x.contains(QStringLiteral("PaymentDueDate")));
         }},
        {"avoir sans echeance ni moyen de paiement", true, [&](TkFacture& f) { sansPaiement(f); f.DateEcheance = TkDate(); },
         [](const QString& x) { EXPECT_FALSE(x.contains(QStringLiteral("PaymentMeans"))); EXPECT_FALSE(x.contains(QStringLiteral("DueDate"))); }},
        {"reference de paiement sans moyen", false, [](TkFacture& f) { f.MoyenPaiement = QStringLiteral(" "); f.Iban.clear(); }, [](const QString& x) {
             // A means of payment made of blanks counts as absent, yet the reference still has to
             // be written. The block therefore appears with code 1 and the PaymentID.
             EXPECT_EQ(Bloc(x, QStringLiteral("cac:PaymentMeans")),
                       QStringLiteral("<cac:PaymentMeans>\n"
                                      "    <cbc:PaymentMeansCode>1</cbc:PaymentMeansCode>\n"
                                      "    <cbc:PaymentID>FA-2024-0042</cbc:PaymentID>\n"
                                      "  </cac:PaymentMeans>"));
         }},
        {"BIC sans IBAN", false, [](TkFacture& f) { f.Iban = QStringLiteral("  "); },
         [](const QString& x) { EXPECT_FALSE(x.contains(QStringLiteral("AGRI"))); EXPECT_FALSE(x.contains(QStringLiteral("PayeeFinancialAccount"))); }},
        {"notes", false, [](TkFacture& f) {
             f.Notes.clear();
             // Three situations in one list: a note with its subject, a note whose subject is
             // blank, and a subject whose text is blank.
             f.Notes << TkFeNote{QStringLiteral("Merci"), QStringLiteral("AAI")} << TkFeNote{QStringLiteral("Sans sujet"), QStringLiteral(" ")}
                     << TkFeNote{QStringLiteral(" "), QStringLiteral("PMD")};
         }, [](const QString& x) {
             // The subject is put in front of the text between # signs, and a blank one leaves no
             // marks. The note without text is dropped along with its subject, which is why the
             // currency code must follow directly.
             EXPECT_TRUE(x.contains(QStringLiteral("  <cbc:Note>#AAI#Merci</cbc:Note>\n  <cbc:Note>Sans sujet</cbc:Note>\n  <cbc:DocumentCurrencyCode>")));
         }},
        {"code de date TVA seul", false, [](TkFacture& f) { f.PeriodeDebut = f.PeriodeFin = TkDate(); }, [](const QString& x) {
             // The VAT date code has its place inside InvoicePeriod, so the block is written for
             // the code alone, without start or end date.
             EXPECT_EQ(Bloc(x, QStringLiteral("cac:InvoicePeriod")),
                       QStringLiteral("<cac:InvoicePeriod>\n    <cbc:DescriptionCode>3</cbc:DescriptionCode>\n  </cac:InvoicePeriod>"));
             EXPECT_FALSE(x.contains(QStringLiteral("DueDateTypeCode")));
         }},
        {"ni periode ni code de date", false, [](TkFacture& f) { f.PeriodeDebut = f.PeriodeFin = TkDate(); f.CodeDateTva.clear(); },
         [](const QString& x) { EXPECT_FALSE(x.contains(QStringLiteral("InvoicePeriod"))); }},
        {"prix brut sans remise, remise sans prix brut", false, [](TkFacture& f) {
             f.Lignes[0].PrixBrut = 12;
             f.Lignes[1].PrixBrut = 0;
         }, [&](const QString& x) {
             EXPECT_EQ(Bloc(ligne(x, 1), QStringLiteral("cac:Price")),
                       QStringLiteral("<cac:Price>\n"
                                      "      <cbc:PriceAmount currencyID=\"EUR\">450</cbc:PriceAmount>\n"
                                      "      <cac:AllowanceCharge>\n"
                                      "        <cbc:ChargeIndicator>false</cbc:ChargeIndicator>\n"
                                      "        <cbc:Amount currencyID=\"EUR\">0</cbc:Amount>\n"
                                      "        <cbc:BaseAmount currencyID=\"EUR\">12</cbc:BaseAmount>\n"
                                      "      </cac:AllowanceCharge>\n"
                                      "    </cac:Price>"));
             // The discount is kept: the gross price is net + discount.
             EXPECT_TRUE(Bloc(ligne(x, 2), QStringLiteral("cac:Price"))
                             .contains(QStringLiteral("<cbc:Amount currencyID=\"EUR\">2.5</cbc:Amount>\n"
                                                      "        <cbc:BaseAmount currencyID=\"EUR\">12.5</cbc:BaseAmount>")));
         }},
        {"categorie O", false, [](TkFacture& f) {
             // The invoice line and its entry in the VAT breakdown change together, so that both
             // places where the category is written can be checked.
             f.Lignes[3].Categorie = QStringLiteral("O");
             f.Tva[2].Categorie = QStringLiteral("O");
         }, [&](const QString& x) {
             // TaxScheme must follow the ID directly: category O carries no Percent element. The
             // breakdown below leaves it out in the same way and goes straight on to the exemption
             // reason.
             EXPECT_TRUE(ligne(x, 4).contains(QStringLiteral("<cac:ClassifiedTaxCategory>\n"
                                                             "        <cbc:ID>O</cbc:ID>\n"
                                                             "        <cac:TaxScheme>\n")));
             EXPECT_TRUE(x.contains(QStringLiteral("<cbc:ID>O</cbc:ID>\n"
                                                   "        <cbc:TaxExemptionReasonCode>VATEX-EU-132</cbc:TaxExemptionReasonCode>\n"
                                                   "        <cbc:TaxExemptionReason>")));
         }},
        {"adresse sans pays, adresse de la seule subdivision", false, [](TkFacture& f) {
             f.Acheteur.Adresse.Pays = QStringLiteral(" ");
             // The seller's address is emptied first, so that the subdivision is its only content.
             f.Vendeur.Adresse = TkFeAdresse();
             f.Vendeur.Adresse.Subdivision = QStringLiteral("Bretagne");
         }, [](const QString& x) {
             // A blank country still leaves an empty Country element, as long as the address has
             // other content.
             EXPECT_TRUE(Bloc(x, QStringLiteral("cac:AccountingCustomerParty"))
                             .contains(QStringLiteral("<cbc:PostalZone>56100</cbc:PostalZone>\n"
                                                      "        <cac:Country>\n"
                                                      "        </cac:Country>\n"
                                                      "      </cac:PostalAddress>")));
             // A subdivision is not enough to open a PostalAddress, so the whole address, Bretagne
             // included, stays out.
             EXPECT_FALSE(Bloc(x, QStringLiteral("cac:AccountingSupplierParty")).contains(QStringLiteral("PostalAddress")));
             EXPECT_FALSE(x.contains(QStringLiteral("Bretagne")));
         }},
        {"date d'emission nulle", false, [](TkFacture& f) { f.DateEmission = TkDate(); },
         [](const QString& x) { EXPECT_TRUE(x.contains(QStringLiteral("  <cbc:IssueDate>1899-12-30</cbc:IssueDate>\n"))); }},
        {"livraison : un nom seul", false, [](TkFacture& f) {
             f.LivraisonAdresse = TkFeAdresse();
             f.DateLivraison = TkDate();
         }, [](const QString& x) {
             // The name alone opens Delivery. Neither a date nor a location element may appear,
             // which is why the whole block is compared.
             EXPECT_EQ(Bloc(x, QStringLiteral("cac:Delivery")),
                       QStringLiteral("<cac:Delivery>\n"
                                      "    <cac:DeliveryParty>\n"
                                      "      <cac:PartyName>\n"
                                      "        <cbc:Name>Chantier Kerbonne</cbc:Name>\n"
                                      "      </cac:PartyName>\n"
                                      "    </cac:DeliveryParty>\n"
                                      "  </cac:Delivery>"));
         }},
        {"sans livraison", false, [](TkFacture& f) {
             // Name, address and date must all be empty before the block disappears.
             f.LivraisonNom.clear();
             f.LivraisonAdresse = TkFeAdresse();
             f.DateLivraison = TkDate();
         }, [](const QString& x) { EXPECT_FALSE(x.contains(QStringLiteral("cac:Delivery"))); }},
        {"identifiants et schemas", false, [](TkFacture& f) {
             f.Vendeur.Identifiant.Schema.clear();
             f.Vendeur.IdentifiantLegal.Schema = QStringLiteral(" ");
             f.Vendeur.AdresseElectronique.Schema.clear();
             f.Vendeur.NomCommercial.clear();
             f.Acheteur.Contact = TkFeContact();
             f.Acheteur.NumeroTva = QStringLiteral("  ");
         }, [](const QString& x) {
             const QString v = Bloc(x, QStringLiteral("cac:AccountingSupplierParty"));
             // The schemes are treated differently: EndpointID keeps its schemeID even when empty,
             // while ID and CompanyID drop the attribute when the scheme is empty or blank.
             EXPECT_TRUE(v.contains(QStringLiteral("<cbc:EndpointID schemeID=\"\">732829320</cbc:EndpointID>")));
             EXPECT_TRUE(v.contains(QStringLiteral("<cbc:ID>73282932000074</cbc:ID>")));
             EXPECT_TRUE(v.contains(QStringLiteral("<cbc:CompanyID>732829320</cbc:CompanyID>")));
             EXPECT_FALSE(v.contains(QStringLiteral("PartyName")));
             const QString a = Bloc(x, QStringLiteral("cac:AccountingCustomerParty"));
             EXPECT_FALSE(a.contains(QStringLiteral("cac:Contact")));
             EXPECT_FALSE(a.contains(QStringLiteral("PartyTaxScheme")));
             EXPECT_FALSE(a.contains(QStringLiteral("CompanyLegalForm")));
         }},
        {"factures anterieures, avec et sans date", true, [](TkFacture& f) { f.AjouterFactureAnterieure(QStringLiteral("FA-2023-0311")); },
         [](const QString& x) {
             // Without a date the reference holds the number alone, with no empty IssueDate. The
             // count of 2 is the model's own reference plus the one added here.
             EXPECT_TRUE(x.contains(QStringLiteral("  <cac:BillingReference>\n"
                                                   "    <cac:InvoiceDocumentReference>\n"
                                                   "      <cbc:ID>FA-2023-0311</cbc:ID>\n"
                                                   "    </cac:InvoiceDocumentReference>\n"
                                                   "  </cac:BillingReference>\n")));
             EXPECT_EQ(x.count(QStringLiteral("<cac:BillingReference>")), 2);
         }},
        {"montants nuls, devise vide", false, [](TkFacture& f) {
             f.DejaPaye = f.Arrondi = TkMontant();
             f.Devise.clear();
             // The amount due depends on the prepaid and rounding amounts just cleared, so the
             // totals have to be computed again before writing.
             f.CalculerTotaux();
         }, [](const QString& x) {
             EXPECT_FALSE(x.contains(QStringLiteral("PrepaidAmount")));
             EXPECT_FALSE(x.contains(QStringLiteral("PayableRoundingAmount")));
             EXPECT_FALSE(x.contains(QStringLiteral("DocumentCurrencyCode")));
             // An empty currency removes DocumentCurrencyCode, but amounts keep their currencyID
             // attribute with an empty value.
             EXPECT_TRUE(x.contains(QStringLiteral("<cbc:PayableAmount currencyID=\"\">1258.44</cbc:PayableAmount>")));
         }},
    };
    QList<QPair<QString, QByteArray>> factures, avoirs;
    for (const Cas& c : cas) {
        // Each case starts from a new model, so changes never add up from one case to the next.
        TkFacture f = c.Avoir ? AvoirComplet() : FactureComplete();
        c.Changer(f);
        const QByteArray octets = EcrireUbl(f);
        ASSERT_TRUE(BienForme(octets)) << c.Nom;
        c.Verifier(QString::fromUtf8(octets));
        QString nom = QString::fromUtf8(c.Nom);
        // Each of these characters becomes one underscore: "montants nuls, devise vide" turns into
        // montants_nuls__devise_vide, with two in a row for the comma and the space. The expected
        // report below is sorted by these names, capitals first, and not by the order of the
        // table.
        for (const QChar q : {QLatin1Char(' '), QLatin1Char(':'), QLatin1Char(','), QLatin1Char('\'')}) nom.replace(q, QLatin1Char('_'));
        (c.Avoir ? avoirs : factures) << qMakePair(nom, octets);
    }
    // Even the cases that break business rules must satisfy the schema.
    EXPECT_EQ(ErreursXsd(SchemaUblFacture, factures), QString());
    EXPECT_EQ(ErreursXsd(SchemaUblAvoir, avoirs), QString());
    // The cases that leave the invoice incomplete, and the rules that say so;
    // every other case is a complete invoice.
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees(factures + avoirs, Regles::En16931)),
              "BIC_sans_IBAN: BR-61\n"  // a transfer (58) with no account
              "adresse_sans_pays__adresse_de_la_seule_subdivision: BR-08 BR-11\n"
              "categorie_O: BR-O-02 BR-O-11 BR-O-12 BR-O-13 BR-O-14\n"  // O beside S
              "identifiants_et_schemas: BR-CL-25\n"
              "montants_nuls__devise_vide: BR-05 BR-CL-03\n");
}

TEST(Ubl, ModeleVideBienForme) {
    TkFacture f;
    f.Vider();
    const QByteArray o = EcrireUbl(f);
    EXPECT_TRUE(BienForme(o));
    // The issue date is written even when it is null, as day zero of the date type, unlike the
    // optional dates, which are left out.
    EXPECT_TRUE(o.contains("  <cbc:IssueDate>1899-12-30</cbc:IssueDate>\n"));
    // An empty party keeps its PartyLegalEntity element, with nothing inside.
    EXPECT_TRUE(o.contains("      <cac:PartyLegalEntity>\n      </cac:PartyLegalEntity>\n"));
    // A total of zero is still written, and the emptied model is an invoice in EUR.
    EXPECT_TRUE(o.endsWith("    <cbc:PayableAmount currencyID=\"EUR\">0.00</cbc:PayableAmount>\n  </cac:LegalMonetaryTotal>\n</Invoice>\n"));
}
