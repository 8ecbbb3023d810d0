/*
 * Turns a filled TkFacture into the text of a CII document. EcrireCii builds a TkEcritureCii for
 * one use, and its Ecrire opens the root and then calls the section methods one after another.
 * They read the same invoice F and append to the same writer W, so the order of the calls is the
 * order of the elements. The CII schema fixes that order: moving a statement can make the document
 * invalid. Sections share small helpers for dates, rates, references and addresses, and close
 * whatever they open, so the nesting holds as long as Ouvrir and Fermer stay paired.
 */
#include "Orv.FE.CII.h"

#include "Orv.FE.Xml.h"

namespace {

// The VAT point date code of the model (UNTDID 2005) in the list CII uses (UNTDID 2475).
QString CodeDateTvaCii(const QString& ACode) {
    if (ACode == QLatin1String("3")) return QStringLiteral("5");
    if (ACode == QLatin1String("35")) return QStringLiteral("29");
    if (ACode == QLatin1String("432")) return QStringLiteral("72");
    return ACode;
}

// "Factures antérieures : F1 du 15/10/2026, F2 du 28/10/2026", in the model's order.
QString NoteFacturesAnterieures(const QList<TkFeFactureAnterieure>& AFactures) {
    QStringList parties;
    for (const TkFeFactureAnterieure& a : AFactures) {
        // The compact form has no separators: for "20261015", mid(6, 2) is "15", mid(4, 2) is "10"
        // and left(4) is "2026", giving "15/10/2026". A date without text leaves the number alone,
        // with no dangling " du ".
        const QString date = DateXml(a.Date, false);
        parties << (date.isEmpty() ? a.Numero.trimmed()
                                   : a.Numero.trimmed() + QStringLiteral(" du ") + date.mid(6, 2) + QLatin1Char('/') +
                                         date.mid(4, 2) + QLatin1Char('/') + date.left(4));
    }
    return QStringLiteral("Factures antérieures : ") + parties.join(QStringLiteral(", "));
}

// Serves one document: Ecrire does not reset W, so a second invoice needs a second object.
class TkEcritureCii {
public:
    explicit TkEcritureCii(const TkFacture& AFacture) : F(AFacture) {}

    // The prefixes rsm, ram, qdt and udt are plain text inside the element names used below, so
    // the root has to declare all four. qdt is needed just for the date of the preceding invoice,
    // in Reglement.
    QByteArray Ecrire() {
        W.Ouvrir(QStringLiteral("rsm:CrossIndustryInvoice"),
                 AttributXml(QStringLiteral("xmlns:rsm"), QLatin1String(EspaceCii)) +
                 AttributXml(QStringLiteral("xmlns:ram"), QStringLiteral("urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100")) +
                 AttributXml(QStringLiteral("xmlns:qdt"), QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100")) +
                 AttributXml(QStringLiteral("xmlns:udt"), QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100")));
        Contexte();
        Document();
        W.Ouvrir(QStringLiteral("rsm:SupplyChainTradeTransaction"));
        // The schema wants the lines ahead of the three header blocks. Ligne is given what
        // LigneEcrite returns, not the model's own line, so a question about a written value
        // starts in LigneEcrite.
        for (const TkFeLigne& l : F.Lignes) Ligne(LigneEcrite(l));
        Accord();
        Livraison();
        Reglement();
        W.Fermer();
        W.Fermer();
        return W.Texte().toUtf8();
    }

private:
    // The text is tested before the element is opened, so a date without text leaves no empty
    // wrapper and callers need not check first. Format 102 is the eight-digit year, month, day
    // form. APrefixe exists because FormattedIssueDateTime takes its DateTimeString from qdt
    // instead of udt.
    void Date(const QString& ABalise, TkDate ADate, const QString& APrefixe = QStringLiteral("udt")) {
        const QString texte = DateXml(ADate, false);
        if (texte.isEmpty()) return;
        W.Ouvrir(ABalise);
        W.Element(APrefixe + QLatin1String(":DateTimeString"), texte, AttributXml(QStringLiteral("format"), QStringLiteral("102")));
        W.Fermer();
    }

    // True marks a charge and false an allowance. This flag carries the direction; the amount
    // beside it is written as the model holds it, with no change of sign.
    void Indicateur(bool ACharge) {
        W.Ouvrir(QStringLiteral("ram:ChargeIndicator"));
        W.Element(QStringLiteral("udt:Indicator"), ACharge ? QStringLiteral("true") : QStringLiteral("false"));
        W.Fermer();
    }

    // CII leaves the rate out for the category "O" only.
    void Taux(const QString& ACategorie, double ATaux) {
        // A rate of 0 is still written for the other categories, so a zero-rated line states its
        // 0. A rate left out here reads back as 0, since the reader turns a missing number into 0.
        if (ACategorie != QLatin1String("O")) W.Element(QStringLiteral("ram:RateApplicablePercent"), PourcentageXml(ATaux));
    }

    void Contexte() {
        W.Ouvrir(QStringLiteral("rsm:ExchangedDocumentContext"));
        // The process parameter is optional as a whole: testing before Ouvrir keeps an empty
        // wrapper out. The guideline parameter that follows is opened whatever F.Profil holds.
        if (!VideXml(F.CadreFacturation)) {
            W.Ouvrir(QStringLiteral("ram:BusinessProcessSpecifiedDocumentContextParameter"));
            W.Element(QStringLiteral("ram:ID"), F.CadreFacturation);
            W.Fermer();
        }
        W.Ouvrir(QStringLiteral("ram:GuidelineSpecifiedDocumentContextParameter"));
        W.Element(QStringLiteral("ram:ID"), F.Profil);
        W.Fermer();
        W.Fermer();
    }

    void Document() {
        W.Ouvrir(QStringLiteral("rsm:ExchangedDocument"));
        W.Element(QStringLiteral("ram:ID"), F.Numero);
        W.Element(QStringLiteral("ram:TypeCode"), F.TypeCode);
        Date(QStringLiteral("ram:IssueDateTime"), F.DateEmission);
        for (const TkFeNote& n : F.Notes) {
            W.Ouvrir(QStringLiteral("ram:IncludedNote"));
            W.Element(QStringLiteral("ram:Content"), n.Texte);
            W.Element(QStringLiteral("ram:SubjectCode"), n.Sujet);
            W.Fermer();
        }
        // A single preceding invoice is fully told by the reference in Reglement and needs no
        // note. With F1, F2 and F3 the reference names F1 and the note lists all three. LireCii
        // takes this note for an ordinary one, so F2 and F3 do not come back as preceding
        // invoices.
        if (F.FacturesAnterieures.size() > 1) {
            W.Ouvrir(QStringLiteral("ram:IncludedNote"));
            W.Element(QStringLiteral("ram:Content"), NoteFacturesAnterieures(F.FacturesAnterieures));
            W.Fermer();
        }
        W.Fermer();
    }

    // Writes five blocks in schema order: line document, product, price agreement, delivered
    // quantity, then settlement with VAT, allowances and the net amount.
    void Ligne(const TkFeLigne& L) {
        W.Ouvrir(QStringLiteral("ram:IncludedSupplyChainTradeLineItem"));
        W.Ouvrir(QStringLiteral("ram:AssociatedDocumentLineDocument"));
        W.Element(QStringLiteral("ram:LineID"), L.Numero);
        if (!VideXml(L.Note)) {
            W.Ouvrir(QStringLiteral("ram:IncludedNote"));
            W.Element(QStringLiteral("ram:Content"), L.Note);
            W.Fermer();
        }
        W.Fermer();

        W.Ouvrir(QStringLiteral("ram:SpecifiedTradeProduct"));
        W.Element(QStringLiteral("ram:SellerAssignedID"), L.ReferenceVendeur);
        W.Element(QStringLiteral("ram:Name"), L.Designation);
        W.Element(QStringLiteral("ram:Description"), L.Description);
        W.Fermer();

        // A base of 0 (not given) or 1 means the price is for one unit, and BasisQuantity is left
        // out. For a price of 12.50 per 100 pieces the base is 100 and goes beside both the gross
        // and the net price.
        const bool quantiteBase = L.QuantiteBase != 0 && L.QuantiteBase != 1;
        // One attribute serves the two base quantities and the billed quantity, so they cannot
        // disagree on the unit.
        const QString unite = AttributXml(QStringLiteral("unitCode"), VideXml(L.Unite) ? QString() : L.Unite);
        // PrixBrutEcrit decides whether there is a gross price to write, 0 meaning none. The price
        // discount sits inside the gross price block, so RemisePrix is not written either when
        // this returns 0.
        const double prixBrut = PrixBrutEcrit(L);
        W.Ouvrir(QStringLiteral("ram:SpecifiedLineTradeAgreement"));
        if (prixBrut != 0) {
            W.Ouvrir(QStringLiteral("ram:GrossPriceProductTradePrice"));
            W.Element(QStringLiteral("ram:ChargeAmount"), PrixXml(prixBrut));
            if (quantiteBase) W.Element(QStringLiteral("ram:BasisQuantity"), QuantiteXml(L.QuantiteBase), unite);
            if (L.RemisePrix != 0) {
                W.Ouvrir(QStringLiteral("ram:AppliedTradeAllowanceCharge"));
                // The model knows a discount on the price but no surcharge, hence the constant
                // false.
                Indicateur(false);
                W.Element(QStringLiteral("ram:ActualAmount"), PrixXml(L.RemisePrix));
                W.Fermer();
            }
            W.Fermer();
        }
        W.Ouvrir(QStringLiteral("ram:NetPriceProductTradePrice"));
        // Written whatever its value, so a free item shows a net price of 0.
        W.Element(QStringLiteral("ram:ChargeAmount"), PrixXml(L.PrixNet));
        if (quantiteBase) W.Element(QStringLiteral("ram:BasisQuantity"), QuantiteXml(L.QuantiteBase), unite);
        W.Fermer();
        W.Fermer();

        W.Ouvrir(QStringLiteral("ram:SpecifiedLineTradeDelivery"));
        W.Element(QStringLiteral("ram:BilledQuantity"), QuantiteXml(L.Quantite), unite);
        W.Fermer();

        W.Ouvrir(QStringLiteral("ram:SpecifiedLineTradeSettlement"));
        // Category and rate alone; VAT amounts belong to the breakdown by category in Reglement.
        W.Ouvrir(QStringLiteral("ram:ApplicableTradeTax"));
        W.Element(QStringLiteral("ram:TypeCode"), QStringLiteral("VAT"));
        W.Element(QStringLiteral("ram:CategoryCode"), L.Categorie);
        Taux(L.Categorie, L.TauxTva);
        W.Fermer();
        // False leaves out the VAT category: an allowance on a line follows the VAT of that line.
        for (const TkFeRemiseCharge& rc : L.RemisesCharges) RemiseCharge(rc, false);
        W.Ouvrir(QStringLiteral("ram:SpecifiedTradeSettlementLineMonetarySummation"));
        W.Element(QStringLiteral("ram:LineTotalAmount"), MontantXml(L.MontantNet));
        W.Fermer();
        W.Fermer();

        W.Fermer();
    }

    // Shared by lines and document. A percentage of 0 and a zero base count as not given and are
    // skipped, while the amount is written in every case. For 10 % of 200.00 the model must hold
    // 10, 200.00 and 20.00; the 20.00 comes from R.Montant and is not worked out here.
    void RemiseCharge(const TkFeRemiseCharge& R, bool ADocument) {
        W.Ouvrir(QStringLiteral("ram:SpecifiedTradeAllowanceCharge"));
        Indicateur(R.EstCharge);
        if (R.Pourcentage != 0) W.Element(QStringLiteral("ram:CalculationPercent"), PourcentageXml(R.Pourcentage));
        if (!R.Base.EstNul()) W.Element(QStringLiteral("ram:BasisAmount"), MontantXml(R.Base));
        W.Element(QStringLiteral("ram:ActualAmount"), MontantXml(R.Montant));
        W.Element(QStringLiteral("ram:ReasonCode"), R.CodeMotif);
        W.Element(QStringLiteral("ram:Reason"), R.Motif);
        if (ADocument) {
            W.Ouvrir(QStringLiteral("ram:CategoryTradeTax"));
            W.Element(QStringLiteral("ram:TypeCode"), QStringLiteral("VAT"));
            W.Element(QStringLiteral("ram:CategoryCode"), R.Categorie);
            Taux(R.Categorie, R.TauxTva);
            W.Fermer();
        }
        W.Fermer();
    }

    // Opens its wrapper unconditionally, so callers test the address with VideXml first. The
    // postcode precedes the lines because CII orders it so.
    void Adresse(const TkFeAdresse& A) {
        W.Ouvrir(QStringLiteral("ram:PostalTradeAddress"));
        W.Element(QStringLiteral("ram:PostcodeCode"), A.CodePostal);
        W.Element(QStringLiteral("ram:LineOne"), A.Ligne1);
        W.Element(QStringLiteral("ram:LineTwo"), A.Ligne2);
        W.Element(QStringLiteral("ram:LineThree"), A.Ligne3);
        W.Element(QStringLiteral("ram:CityName"), A.Ville);
        W.Element(QStringLiteral("ram:CountryID"), A.Pays);
        W.Element(QStringLiteral("ram:CountrySubDivisionName"), A.Subdivision);
        W.Fermer();
    }

    // Seller and buyer share this method; AVendeur decides just whether the legal information goes
    // out as a Description.
    void Partie(const QString& ABalise, const TkFePartie& P, bool AVendeur) {
        W.Ouvrir(ABalise);
        if (!VideXml(P.Identifiant)) {
            // An identifier with a scheme goes into GlobalID with its schemeID, one without into
            // ID. PartieCii accepts either element, so both forms read back into the same field.
            if (!VideXml(P.Identifiant.Schema))
                W.Element(QStringLiteral("ram:GlobalID"), P.Identifiant.Valeur, AttributXml(QStringLiteral("schemeID"), P.Identifiant.Schema));
            else
                W.Element(QStringLiteral("ram:ID"), P.Identifiant.Valeur);
        }
        W.Element(QStringLiteral("ram:Name"), P.Nom);
        if (AVendeur) W.Element(QStringLiteral("ram:Description"), P.InfosJuridiques);
        // Either value is enough to open the block, since the trading name has no other place in a
        // CII party.
        if (!VideXml(P.IdentifiantLegal) || !VideXml(P.NomCommercial)) {
            W.Ouvrir(QStringLiteral("ram:SpecifiedLegalOrganization"));
            W.Element(QStringLiteral("ram:ID"), P.IdentifiantLegal.Valeur,
                      VideXml(P.IdentifiantLegal.Schema) ? QString() : AttributXml(QStringLiteral("schemeID"), P.IdentifiantLegal.Schema));
            W.Element(QStringLiteral("ram:TradingBusinessName"), P.NomCommercial);
            W.Fermer();
        }
        if (!VideXml(P.Contact)) {
            W.Ouvrir(QStringLiteral("ram:DefinedTradeContact"));
            W.Element(QStringLiteral("ram:PersonName"), P.Contact.Nom);
            // Telephone and e-mail have wrappers of their own, tested separately, so a contact
            // with just a name produces neither.
            if (!VideXml(P.Contact.Telephone)) {
                W.Ouvrir(QStringLiteral("ram:TelephoneUniversalCommunication"));
                W.Element(QStringLiteral("ram:CompleteNumber"), P.Contact.Telephone);
                W.Fermer();
            }
            if (!VideXml(P.Contact.Courriel)) {
                W.Ouvrir(QStringLiteral("ram:EmailURIUniversalCommunication"));
                W.Element(QStringLiteral("ram:URIID"), P.Contact.Courriel);
                W.Fermer();
            }
            W.Fermer();
        }
        if (!VideXml(P.Adresse)) Adresse(P.Adresse);
        if (!VideXml(P.AdresseElectronique)) {
            W.Ouvrir(QStringLiteral("ram:URIUniversalCommunication"));
            W.Element(QStringLiteral("ram:URIID"), P.AdresseElectronique.Valeur,
                      AttributXml(QStringLiteral("schemeID"), P.AdresseElectronique.Schema));
            W.Fermer();
        }
        if (!VideXml(P.NumeroTva)) {
            W.Ouvrir(QStringLiteral("ram:SpecifiedTaxRegistration"));
            // Blanks typed for legibility are taken out: "FR 12 345" becomes "FR12345". The scheme
            // VA is what PartieCii looks for to tell the VAT number from other tax registrations.
            W.Element(QStringLiteral("ram:ID"), SansEspaces(P.NumeroTva), AttributXml(QStringLiteral("schemeID"), QStringLiteral("VA")));
            W.Fermer();
        }
        W.Fermer();
    }

    // Returns before opening, so callers can pass a reference without testing it.
    void Reference(const QString& ABalise, const QString& AValeur) {
        if (VideXml(AValeur)) return;
        W.Ouvrir(ABalise);
        W.Element(QStringLiteral("ram:IssuerAssignedID"), AValeur);
        W.Fermer();
    }

    void Accord() {
        W.Ouvrir(QStringLiteral("ram:ApplicableHeaderTradeAgreement"));
        W.Element(QStringLiteral("ram:BuyerReference"), F.ReferenceAcheteur);
        Partie(QStringLiteral("ram:SellerTradeParty"), F.Vendeur, true);
        Partie(QStringLiteral("ram:BuyerTradeParty"), F.Acheteur, false);
        Reference(QStringLiteral("ram:BuyerOrderReferencedDocument"), F.ReferenceCommande);
        Reference(QStringLiteral("ram:ContractReferencedDocument"), F.ReferenceContrat);
        W.Fermer();
    }

    // The outer element is opened even when there is nothing to put in it, because the schema
    // requires it in the transaction.
    void Livraison() {
        W.Ouvrir(QStringLiteral("ram:ApplicableHeaderTradeDelivery"));
        if (!VideXml(F.LivraisonNom) || !VideXml(F.LivraisonAdresse)) {
            W.Ouvrir(QStringLiteral("ram:ShipToTradeParty"));
            W.Element(QStringLiteral("ram:Name"), F.LivraisonNom);
            if (!VideXml(F.LivraisonAdresse)) Adresse(F.LivraisonAdresse);
            W.Fermer();
        }
        // The same test as in Date: without it a missing date would leave an empty delivery event.
        if (!DateXml(F.DateLivraison, false).isEmpty()) {
            W.Ouvrir(QStringLiteral("ram:ActualDeliverySupplyChainEvent"));
            Date(QStringLiteral("ram:OccurrenceDateTime"), F.DateLivraison);
            W.Fermer();
        }
        Reference(QStringLiteral("ram:DespatchAdviceReferencedDocument"), F.ReferenceExpedition);
        W.Fermer();
    }

    void Reglement() {
        W.Ouvrir(QStringLiteral("ram:ApplicableHeaderTradeSettlement"));
        W.Element(QStringLiteral("ram:PaymentReference"), F.ReferencePaiement);
        W.Element(QStringLiteral("ram:InvoiceCurrencyCode"), F.Devise);
        // Account and bank identifiers are nested in the payment means, so Iban and Bic are
        // written just when MoyenPaiement is given.
        if (!VideXml(F.MoyenPaiement)) {
            W.Ouvrir(QStringLiteral("ram:SpecifiedTradeSettlementPaymentMeans"));
            W.Element(QStringLiteral("ram:TypeCode"), F.MoyenPaiement);
            if (!VideXml(F.Iban)) {
                W.Ouvrir(QStringLiteral("ram:PayeePartyCreditorFinancialAccount"));
                W.Element(QStringLiteral("ram:IBANID"), SansEspaces(F.Iban));
                W.Fermer();
            }
            if (!VideXml(F.Bic)) {
                W.Ouvrir(QStringLiteral("ram:PayeeSpecifiedCreditorFinancialInstitution"));
                W.Element(QStringLiteral("ram:BICID"), SansEspaces(F.Bic));
                W.Fermer();
            }
            W.Fermer();
        }
        // The model holds one code for the invoice while CII keeps it in the VAT breakdown, so the
        // same code is repeated for each entry of F.Tva.
        const QString codeDate = CodeDateTvaCii(F.CodeDateTva);
        for (const TkFeTva& t : F.Tva) {
            W.Ouvrir(QStringLiteral("ram:ApplicableTradeTax"));
            W.Element(QStringLiteral("ram:CalculatedAmount"), MontantXml(t.Montant));
            W.Element(QStringLiteral("ram:TypeCode"), QStringLiteral("VAT"));
            W.Element(QStringLiteral("ram:ExemptionReason"), t.MotifExoneration);
            W.Element(QStringLiteral("ram:BasisAmount"), MontantXml(t.Base));
            W.Element(QStringLiteral("ram:CategoryCode"), t.Categorie);
            W.Element(QStringLiteral("ram:ExemptionReasonCode"), t.CodeExoneration);
            W.Element(QStringLiteral("ram:DueDateTypeCode"), codeDate);
            Taux(t.Categorie, t.Taux);
            W.Fermer();
        }
        // One end of the period is enough to open it; Date then skips the end that is missing.
        const QString debut = DateXml(F.PeriodeDebut, false), fin = DateXml(F.PeriodeFin, false);
        if (!debut.isEmpty() || !fin.isEmpty()) {
            W.Ouvrir(QStringLiteral("ram:BillingSpecifiedPeriod"));
            Date(QStringLiteral("ram:StartDateTime"), F.PeriodeDebut);
            Date(QStringLiteral("ram:EndDateTime"), F.PeriodeFin);
            W.Fermer();
        }
        for (const TkFeRemiseCharge& rc : F.RemisesCharges) RemiseCharge(rc, true);
        if (!VideXml(F.ConditionsPaiement) || !DateXml(F.DateEcheance, false).isEmpty()) {
            W.Ouvrir(QStringLiteral("ram:SpecifiedTradePaymentTerms"));
            W.Element(QStringLiteral("ram:Description"), F.ConditionsPaiement);
            Date(QStringLiteral("ram:DueDateDateTime"), F.DateEcheance);
            W.Fermer();
        }
        Totaux();
        // The schema holds a single preceding invoice here; the others are
        // kept in a note (see Document).
        if (!F.FacturesAnterieures.isEmpty()) {
            const TkFeFactureAnterieure& a = F.FacturesAnterieures.first();
            W.Ouvrir(QStringLiteral("ram:InvoiceReferencedDocument"));
            W.Element(QStringLiteral("ram:IssuerAssignedID"), a.Numero);
            Date(QStringLiteral("ram:FormattedIssueDateTime"), a.Date, QStringLiteral("qdt"));
            W.Fermer();
        }
        W.Fermer();
    }

    // A rounding or prepaid amount of zero is left out; the other totals are written even at zero.
    // Nothing checks here that they add up.
    void Totaux() {
        W.Ouvrir(QStringLiteral("ram:SpecifiedTradeSettlementHeaderMonetarySummation"));
        W.Element(QStringLiteral("ram:LineTotalAmount"), MontantXml(F.TotalLignes));
        W.Element(QStringLiteral("ram:ChargeTotalAmount"), MontantXml(F.TotalCharges));
        W.Element(QStringLiteral("ram:AllowanceTotalAmount"), MontantXml(F.TotalRemises));
        W.Element(QStringLiteral("ram:TaxBasisTotalAmount"), MontantXml(F.TotalHt));
        // TaxTotalAmount may also exist in an accounting currency, so this one names its own.
        // TotauxCii compares that attribute with the invoice currency to pick the right total.
        W.Element(QStringLiteral("ram:TaxTotalAmount"), MontantXml(F.TotalTva), AttributXml(QStringLiteral("currencyID"), F.Devise));
        if (!F.Arrondi.EstNul()) W.Element(QStringLiteral("ram:RoundingAmount"), MontantXml(F.Arrondi));
        W.Element(QStringLiteral("ram:GrandTotalAmount"), MontantXml(F.TotalTtc));
        if (!F.DejaPaye.EstNul()) W.Element(QStringLiteral("ram:TotalPrepaidAmount"), MontantXml(F.DejaPaye));
        W.Element(QStringLiteral("ram:DuePayableAmount"), MontantXml(F.NetAPayer));
        W.Fermer();
    }

    // Borrowed, not copied: the invoice must stay alive and unchanged while Ecrire runs.
    const TkFacture& F;
    TkEcrivainXml W;
};

}  // namespace

// The temporary writer lives until the end of this expression and the bytes are returned by value,
// so the result depends on neither it nor the invoice.
QByteArray EcrireCii(const TkFacture& AFacture) { return TkEcritureCii(AFacture).Ecrire(); }
