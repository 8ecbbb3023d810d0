/*
 * Turns an invoice held in memory into a UBL 2.1-style XML document, either an Invoice or a
 * CreditNote, returned as UTF-8 bytes. EcrireUbl builds a short-lived writer whose constructor
 * settles the document kind from the type code, then Ecrire calls one method per block of the
 * document. These methods share the invoice F, the kind FAvoir and the XML writer W, to which they
 * append as they go, so the order of calls is the order of the elements. UBL fixes that order by
 * schema, hence any new element has to be inserted at its schema position. Amounts are written as
 * the invoice holds them and nothing is totalled here.
 */
#include "Orv.FE.UBL.h"

#include "Orv.FE.Xml.h"

namespace {

// One object serves for one document: W accumulates the text and is never reset. Fermer takes no
// name, so each method must close exactly as many elements as it opens, including on its early
// returns, or everything written afterwards lands at the wrong depth.
class TkEcritureUbl {
public:
    explicit TkEcritureUbl(const TkFacture& AFacture)
        : F(AFacture), FAvoir(EstAvoirUbl(AFacture.TypeCode)), FDevise(AttributXml(QStringLiteral("currencyID"), AFacture.Devise)) {}

    QByteArray Ecrire() {
        const QString racine = FAvoir ? QStringLiteral("CreditNote") : QStringLiteral("Invoice");
        // The default namespace follows the root's name, since Invoice and CreditNote are separate
        // UBL schemas. The cac and cbc prefixes are bound once here, and the literal prefixes in
        // every element name below depend on these two declarations.
        W.Ouvrir(racine,
                 AttributXml(QStringLiteral("xmlns"), QLatin1String(FAvoir ? EspaceUblAvoir : EspaceUblFacture)) +
                 AttributXml(QStringLiteral("xmlns:cac"), QLatin1String(EspaceUblAgregats)) +
                 AttributXml(QStringLiteral("xmlns:cbc"), QLatin1String(EspaceUblBase)));
        // From here to the last line the calls follow the UBL sequence: header, parties, delivery,
        // payment, document-level allowances and charges, tax, totals, lines. Swapping two of them
        // yields well-formed XML that fails schema validation.
        Entete();
        Partie(QStringLiteral("cac:AccountingSupplierParty"), F.Vendeur, true);
        Partie(QStringLiteral("cac:AccountingCustomerParty"), F.Acheteur, false);
        Livraison();
        Paiement();
        for (const TkFeRemiseCharge& rc : F.RemisesCharges) RemiseCharge(rc, true);
        Tva();
        Totaux();
        // Ligne receives the result of LigneEcrite, not the stored line, so whatever it writes,
        // including the gross price test, rests on that prepared line.
        for (const TkFeLigne& l : F.Lignes) Ligne(LigneEcrite(l));
        W.Fermer();
        return W.Texte().toUtf8();
    }

private:
    // Adds the currency attribute that UBL requires on every amount. Unit prices do not come
    // through here because they are formatted by PrixXml instead of MontantXml.
    void Montant(const QString& ANom, TkMontant AMontant) { W.Element(ANom, MontantXml(AMontant), FDevise); }

    void Date(const QString& ABalise, TkDate ADate) { W.Element(ABalise, DateXml(ADate, true)); }

    // Shared by document-level allowances, the VAT breakdown and the lines, which differ only in
    // the enclosing tag. Only the breakdown passes an exemption code and reason; the other callers
    // leave both empty.
    void CategorieTva(const QString& ABalise, const QString& ACategorie, double ATaux,
                      const QString& ACodeExoneration = QString(), const QString& AMotifExoneration = QString()) {
        W.Ouvrir(ABalise);
        W.Element(QStringLiteral("cbc:ID"), ACategorie);
        // Category O, outside the scope of VAT, carries no rate at all. Any other category gets
        // its Percent even when the rate is 0, so a zero-rated entry still states 0 explicitly.
        if (ACategorie != QLatin1String("O")) W.Element(QStringLiteral("cbc:Percent"), PourcentageXml(ATaux));
        W.Element(QStringLiteral("cbc:TaxExemptionReasonCode"), ACodeExoneration);
        W.Element(QStringLiteral("cbc:TaxExemptionReason"), AMotifExoneration);
        W.Ouvrir(QStringLiteral("cac:TaxScheme"));
        W.Element(QStringLiteral("cbc:ID"), QStringLiteral("VAT"));
        W.Fermer();
        W.Fermer();
    }

    // Returns before opening anything when the value is empty, so callers can pass optional
    // references untested without leaving a wrapper that has no ID.
    void Reference(const QString& ABalise, const QString& AValeur) {
        if (VideXml(AValeur)) return;
        W.Ouvrir(ABalise);
        W.Element(QStringLiteral("cbc:ID"), AValeur);
        W.Fermer();
    }

    void Entete() {
        W.Element(QStringLiteral("cbc:CustomizationID"), F.Profil);
        W.Element(QStringLiteral("cbc:ProfileID"), F.CadreFacturation);
        W.Element(QStringLiteral("cbc:ID"), F.Numero);
        // The issue date is mandatory in UBL: a missing one is the date of day 0.
        const QString emission = DateXml(F.DateEmission, true);
        W.Element(QStringLiteral("cbc:IssueDate"), emission.isEmpty() ? QStringLiteral("1899-12-30") : emission);
        // A UBL credit note has no DueDate at this level; Paiement writes the date inside
        // PaymentMeans for that kind instead.
        if (!FAvoir) Date(QStringLiteral("cbc:DueDate"), F.DateEcheance);
        W.Element(FAvoir ? QStringLiteral("cbc:CreditNoteTypeCode") : QStringLiteral("cbc:InvoiceTypeCode"), F.TypeCode);
        for (const TkFeNote& n : F.Notes) {
            if (VideXml(n.Texte)) continue;
            // A subject code is folded into the note's text between two # signs: subject AAB with
            // text "No discount" gives "#AAB#No discount". A note without a subject is written as
            // it is, and one without text is skipped even if it has a subject.
            W.Element(QStringLiteral("cbc:Note"),
                      VideXml(n.Sujet) ? n.Texte : QLatin1Char('#') + n.Sujet + QLatin1Char('#') + n.Texte);
        }
        W.Element(QStringLiteral("cbc:DocumentCurrencyCode"), F.Devise);
        W.Element(QStringLiteral("cbc:BuyerReference"), F.ReferenceAcheteur);
        const QString debut = DateXml(F.PeriodeDebut, true), fin = DateXml(F.PeriodeFin, true);
        // Any one of the three values opens the period, so a VAT date code alone gives an
        // InvoicePeriod without needing either date.
        if (!VideXml(F.CodeDateTva) || !debut.isEmpty() || !fin.isEmpty()) {
            W.Ouvrir(QStringLiteral("cac:InvoicePeriod"));
            W.Element(QStringLiteral("cbc:StartDate"), debut);
            W.Element(QStringLiteral("cbc:EndDate"), fin);
            W.Element(QStringLiteral("cbc:DescriptionCode"), F.CodeDateTva);
            W.Fermer();
        }
        Reference(QStringLiteral("cac:OrderReference"), F.ReferenceCommande);
        // Each earlier invoice gets its own BillingReference, with its number and date nested one
        // level deeper in InvoiceDocumentReference.
        for (const TkFeFactureAnterieure& a : F.FacturesAnterieures) {
            W.Ouvrir(QStringLiteral("cac:BillingReference"));
            W.Ouvrir(QStringLiteral("cac:InvoiceDocumentReference"));
            W.Element(QStringLiteral("cbc:ID"), a.Numero);
            Date(QStringLiteral("cbc:IssueDate"), a.Date);
            W.Fermer();
            W.Fermer();
        }
        Reference(QStringLiteral("cac:DespatchDocumentReference"), F.ReferenceExpedition);
        Reference(QStringLiteral("cac:ContractDocumentReference"), F.ReferenceContrat);
    }

    void Adresse(const QString& ABalise, const TkFeAdresse& A) {
        // An empty address writes nothing, not even its tag, which lets Partie call this without a
        // test.
        if (VideXml(A)) return;
        W.Ouvrir(ABalise);
        W.Element(QStringLiteral("cbc:StreetName"), A.Ligne1);
        W.Element(QStringLiteral("cbc:AdditionalStreetName"), A.Ligne2);
        W.Element(QStringLiteral("cbc:CityName"), A.Ville);
        W.Element(QStringLiteral("cbc:PostalZone"), A.CodePostal);
        W.Element(QStringLiteral("cbc:CountrySubentity"), A.Subdivision);
        // UBL has only two flat street fields, so the third line goes into a nested AddressLine,
        // which the schema places between the subdivision and the country.
        if (!VideXml(A.Ligne3)) {
            W.Ouvrir(QStringLiteral("cac:AddressLine"));
            W.Element(QStringLiteral("cbc:Line"), A.Ligne3);
            W.Fermer();
        }
        W.Ouvrir(QStringLiteral("cac:Country"));
        W.Element(QStringLiteral("cbc:IdentificationCode"), A.Pays);
        W.Fermer();
        W.Fermer();
    }

    // Gives an empty attribute string when there is no scheme, so the identifier is written
    // without schemeID. The electronic address does not use it and builds its attribute directly.
    QString Schema(const QString& ASchema) const {
        return VideXml(ASchema) ? QString() : AttributXml(QStringLiteral("schemeID"), ASchema);
    }

    // Serves both seller and buyer; AVendeur changes only whether the legal information is
    // written.
    void Partie(const QString& ABalise, const TkFePartie& P, bool AVendeur) {
        W.Ouvrir(ABalise);
        W.Ouvrir(QStringLiteral("cac:Party"));
        if (!VideXml(P.AdresseElectronique))
            W.Element(QStringLiteral("cbc:EndpointID"), P.AdresseElectronique.Valeur,
                      AttributXml(QStringLiteral("schemeID"), P.AdresseElectronique.Schema));
        if (!VideXml(P.Identifiant)) {
            W.Ouvrir(QStringLiteral("cac:PartyIdentification"));
            W.Element(QStringLiteral("cbc:ID"), P.Identifiant.Valeur, Schema(P.Identifiant.Schema));
            W.Fermer();
        }
        if (!VideXml(P.NomCommercial)) {
            W.Ouvrir(QStringLiteral("cac:PartyName"));
            W.Element(QStringLiteral("cbc:Name"), P.NomCommercial);
            W.Fermer();
        }
        Adresse(QStringLiteral("cac:PostalAddress"), P.Adresse);
        if (!VideXml(P.NumeroTva)) {
            W.Ouvrir(QStringLiteral("cac:PartyTaxScheme"));
            W.Element(QStringLiteral("cbc:CompanyID"), SansEspaces(P.NumeroTva));
            W.Ouvrir(QStringLiteral("cac:TaxScheme"));
            W.Element(QStringLiteral("cbc:ID"), QStringLiteral("VAT"));
            W.Fermer();
            W.Fermer();
        }
        // Opened unconditionally, unlike the blocks around it, because it carries the party's
        // registered name. The trade name goes separately in PartyName above.
        W.Ouvrir(QStringLiteral("cac:PartyLegalEntity"));
        W.Element(QStringLiteral("cbc:RegistrationName"), P.Nom);
        if (!VideXml(P.IdentifiantLegal))
            W.Element(QStringLiteral("cbc:CompanyID"), P.IdentifiantLegal.Valeur, Schema(P.IdentifiantLegal.Schema));
        if (AVendeur) W.Element(QStringLiteral("cbc:CompanyLegalForm"), P.InfosJuridiques);
        W.Fermer();
        if (!VideXml(P.Contact)) {
            W.Ouvrir(QStringLiteral("cac:Contact"));
            W.Element(QStringLiteral("cbc:Name"), P.Contact.Nom);
            W.Element(QStringLiteral("cbc:Telephone"), P.Contact.Telephone);
            W.Element(QStringLiteral("cbc:ElectronicMail"), P.Contact.Courriel);
            W.Fermer();
        }
        W.Fermer();
        W.Fermer();
    }

    void Livraison() {
        const QString date = DateXml(F.DateLivraison, true);
        // The block is left out only when name, address and date are all missing; a date alone
        // still gives a Delivery.
        if (VideXml(F.LivraisonNom) && VideXml(F.LivraisonAdresse) && date.isEmpty()) return;
        W.Ouvrir(QStringLiteral("cac:Delivery"));
        W.Element(QStringLiteral("cbc:ActualDeliveryDate"), date);
        // Adresse would skip an empty address by itself, but the test is needed here to avoid an
        // empty DeliveryLocation around it.
        if (!VideXml(F.LivraisonAdresse)) {
            W.Ouvrir(QStringLiteral("cac:DeliveryLocation"));
            Adresse(QStringLiteral("cac:Address"), F.LivraisonAdresse);
            W.Fermer();
        }
        if (!VideXml(F.LivraisonNom)) {
            W.Ouvrir(QStringLiteral("cac:DeliveryParty"));
            W.Ouvrir(QStringLiteral("cac:PartyName"));
            W.Element(QStringLiteral("cbc:Name"), F.LivraisonNom);
            W.Fermer();
            W.Fermer();
        }
        W.Fermer();
    }

    void Paiement() {
        // Stays empty for an invoice, whose due date Entete has already written, so the date
        // appears in one place only.
        const QString echeance = FAvoir ? DateXml(F.DateEcheance, true) : QString();
        if (!VideXml(F.MoyenPaiement) || !VideXml(F.ReferencePaiement) || !echeance.isEmpty()) {
            W.Ouvrir(QStringLiteral("cac:PaymentMeans"));
            // PaymentMeansCode is mandatory in UBL, so "1" fills it when a reference or a due date
            // alone opened the block.
            W.Element(QStringLiteral("cbc:PaymentMeansCode"), VideXml(F.MoyenPaiement) ? QStringLiteral("1") : F.MoyenPaiement);
            W.Element(QStringLiteral("cbc:PaymentDueDate"), echeance);
            W.Element(QStringLiteral("cbc:PaymentID"), F.ReferencePaiement);
            if (!VideXml(F.Iban)) {
                W.Ouvrir(QStringLiteral("cac:PayeeFinancialAccount"));
                W.Element(QStringLiteral("cbc:ID"), SansEspaces(F.Iban));
                // The BIC sits inside the payee account, so it is written only when there is an
                // IBAN.
                if (!VideXml(F.Bic)) {
                    W.Ouvrir(QStringLiteral("cac:FinancialInstitutionBranch"));
                    W.Element(QStringLiteral("cbc:ID"), SansEspaces(F.Bic));
                    W.Fermer();
                }
                W.Fermer();
            }
            W.Fermer();
        }
        if (!VideXml(F.ConditionsPaiement)) {
            W.Ouvrir(QStringLiteral("cac:PaymentTerms"));
            W.Element(QStringLiteral("cbc:Note"), F.ConditionsPaiement);
            W.Fermer();
        }
    }

    // Allowances and charges share one element, told apart by ChargeIndicator. ADocument is true
    // at document level, where the entry must state its own VAT category; on a line it is false,
    // and the category given in the line's Item applies.
    void RemiseCharge(const TkFeRemiseCharge& R, bool ADocument) {
        W.Ouvrir(QStringLiteral("cac:AllowanceCharge"));
        W.Element(QStringLiteral("cbc:ChargeIndicator"), R.EstCharge ? QStringLiteral("true") : QStringLiteral("false"));
        W.Element(QStringLiteral("cbc:AllowanceChargeReasonCode"), R.CodeMotif);
        W.Element(QStringLiteral("cbc:AllowanceChargeReason"), R.Motif);
        // A percentage of 0 counts as not given, as does a zero base below; the amount itself is
        // written in every case.
        if (R.Pourcentage != 0) W.Element(QStringLiteral("cbc:MultiplierFactorNumeric"), PourcentageXml(R.Pourcentage));
        Montant(QStringLiteral("cbc:Amount"), R.Montant);
        if (!R.Base.EstNul()) Montant(QStringLiteral("cbc:BaseAmount"), R.Base);
        if (ADocument) CategorieTva(QStringLiteral("cac:TaxCategory"), R.Categorie, R.TauxTva);
        W.Fermer();
    }

    // TaxTotal is written even when the breakdown is empty, and then holds just the total. That
    // total comes from F.TotalTva and is not summed from the subtotals.
    void Tva() {
        W.Ouvrir(QStringLiteral("cac:TaxTotal"));
        Montant(QStringLiteral("cbc:TaxAmount"), F.TotalTva);
        for (const TkFeTva& t : F.Tva) {
            W.Ouvrir(QStringLiteral("cac:TaxSubtotal"));
            Montant(QStringLiteral("cbc:TaxableAmount"), t.Base);
            Montant(QStringLiteral("cbc:TaxAmount"), t.Montant);
            CategorieTva(QStringLiteral("cac:TaxCategory"), t.Categorie, t.Taux, t.CodeExoneration, t.MotifExoneration);
            W.Fermer();
        }
        W.Fermer();
    }

    // Copies the stored totals without deriving one from another: with 120.00 including tax and
    // 20.00 prepaid, PayableAmount is whatever NetAPayer holds, not a subtraction made here.
    // Prepaid and rounding amounts are omitted when zero, whereas allowance and charge totals are
    // written even then.
    void Totaux() {
        W.Ouvrir(QStringLiteral("cac:LegalMonetaryTotal"));
        Montant(QStringLiteral("cbc:LineExtensionAmount"), F.TotalLignes);
        Montant(QStringLiteral("cbc:TaxExclusiveAmount"), F.TotalHt);
        Montant(QStringLiteral("cbc:TaxInclusiveAmount"), F.TotalTtc);
        Montant(QStringLiteral("cbc:AllowanceTotalAmount"), F.TotalRemises);
        Montant(QStringLiteral("cbc:ChargeTotalAmount"), F.TotalCharges);
        if (!F.DejaPaye.EstNul()) Montant(QStringLiteral("cbc:PrepaidAmount"), F.DejaPaye);
        if (!F.Arrondi.EstNul()) Montant(QStringLiteral("cbc:PayableRoundingAmount"), F.Arrondi);
        Montant(QStringLiteral("cbc:PayableAmount"), F.NetAPayer);
        W.Fermer();
    }

    void Ligne(const TkFeLigne& L) {
        // Built once and used for both the quantity and the price's base quantity, so the two
        // cannot carry different units.
        const QString unite = AttributXml(QStringLiteral("unitCode"), VideXml(L.Unite) ? QString() : L.Unite);
        W.Ouvrir(FAvoir ? QStringLiteral("cac:CreditNoteLine") : QStringLiteral("cac:InvoiceLine"));
        W.Element(QStringLiteral("cbc:ID"), L.Numero);
        W.Element(QStringLiteral("cbc:Note"), L.Note);
        W.Element(FAvoir ? QStringLiteral("cbc:CreditedQuantity") : QStringLiteral("cbc:InvoicedQuantity"), QuantiteXml(L.Quantite), unite);
        Montant(QStringLiteral("cbc:LineExtensionAmount"), L.MontantNet);
        for (const TkFeRemiseCharge& rc : L.RemisesCharges) RemiseCharge(rc, false);
        W.Ouvrir(QStringLiteral("cac:Item"));
        W.Element(QStringLiteral("cbc:Description"), L.Description);
        W.Element(QStringLiteral("cbc:Name"), L.Designation);
        Reference(QStringLiteral("cac:SellersItemIdentification"), L.ReferenceVendeur);
        CategorieTva(QStringLiteral("cac:ClassifiedTaxCategory"), L.Categorie, L.TauxTva);
        W.Fermer();
        W.Ouvrir(QStringLiteral("cac:Price"));
        W.Element(QStringLiteral("cbc:PriceAmount"), PrixXml(L.PrixNet), FDevise);
        // A base of 1 is what UBL readers assume when none is given, and 0 counts as not set, so
        // both are omitted. A price per 100 pieces has base 100 and is written.
        if (L.QuantiteBase != 0 && L.QuantiteBase != 1)
            W.Element(QStringLiteral("cbc:BaseQuantity"), QuantiteXml(L.QuantiteBase), unite);
        const double prixBrut = PrixBrutEcrit(L);
        // PriceAmount above is already net; this block only explains how it was reached. With a
        // gross price of 10, a discount of 2 and a net price of 8, it writes Amount 2 and
        // BaseAmount 10. A gross price of 0 means there is nothing to show.
        if (prixBrut != 0) {
            W.Ouvrir(QStringLiteral("cac:AllowanceCharge"));
            W.Element(QStringLiteral("cbc:ChargeIndicator"), QStringLiteral("false"));
            W.Element(QStringLiteral("cbc:Amount"), PrixXml(L.RemisePrix), FDevise);
            W.Element(QStringLiteral("cbc:BaseAmount"), PrixXml(prixBrut), FDevise);
            W.Fermer();
        }
        W.Fermer();
        W.Fermer();
    }

    // Held by reference, not copied: the invoice must outlive the writer.
    const TkFacture& F;
    // Fixed at construction, so the root, type code, line and quantity names all agree on one kind
    // of document.
    const bool FAvoir;
    const QString FDevise;  // the currencyID attribute of every amount
    TkEcrivainXml W;
};

}  // namespace

// Surrounding blanks are ignored, so " 381 " counts as a credit note. Any code outside the list,
// including an empty one, gives false and therefore an Invoice.
bool EstAvoirUbl(const QString& ATypeCode) {
    static const QStringList codes = {QStringLiteral("381"), QStringLiteral("261"), QStringLiteral("262"),
                                      QStringLiteral("396"), QStringLiteral("502"), QStringLiteral("503")};
    return codes.contains(ATypeCode.trimmed());
}

// The writer is a temporary that lives until the end of this expression, so its reference to
// AFacture stays valid throughout, and the bytes are returned by value.
QByteArray EcrireUbl(const TkFacture& AFacture) { return TkEcritureUbl(AFacture).Ecrire(); }
