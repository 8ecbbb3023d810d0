/*
 * Reads an invoice, either bare CII or UBL XML or a PDF carrying such XML, into a TkFacture.
 * LireFactureFe extracts the XML if needed, parses it, picks LireCii or LireUbl from the root's
 * name and namespace, and hands the invoice over once reading has succeeded. Both readers walk the
 * tree through helpers that tolerate a null node and end in the converters for text, numbers,
 * amounts and dates. Looking up an element also marks it as read, so NoterNonLus must run last to
 * record what stayed unmarked. Unreadable numbers and amounts throw EXmlLecture, whereas absent
 * ones come back as zero.
 */
#include "Orv.FE.Lecture.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <optional>

#include "Orv.FE.CII.h"
#include "Orv.FE.FacturX.h"
#include "Orv.FE.UBL.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Noeud = const TkNoeudXml*;

// A number text taken apart exactly: its value is (-1 if Negatif) x Chiffres x
// 10^Exposant, Chiffres holding the significant digits without leading or
// trailing zeros (empty for zero).
struct TkDecimal {
    bool Negatif = false;
    QByteArray Chiffres;
    qint64 Exposant = 0;
    QByteArray Ascii;  // the text itself, without a leading "+", for from_chars
};

// ASCII digits alone, unlike QChar::isDigit, which accepts other scripts; the conversions to char
// and to a digit's value depend on it.
bool EstChiffre(QChar C) { return C >= u'0' && C <= u'9'; }

// [+-] (digits [. digits*] | . digits) [(e|E) [+-] digits], nothing else.
std::optional<TkDecimal> Decomposer(QStringView ATexte) {
    TkDecimal d;
    qsizetype i = 0;
    const qsizetype n = ATexte.size();
    if (i < n && (ATexte[i] == u'+' || ATexte[i] == u'-')) {
        d.Negatif = ATexte[i] == u'-';
        ++i;
    }
    const qsizetype debut = i;
    QByteArray mantisse;
    qint64 decimales = 0;
    while (i < n && EstChiffre(ATexte[i])) mantisse += char(ATexte[i++].unicode());
    if (i < n && ATexte[i] == u'.') {
        ++i;
        while (i < n && EstChiffre(ATexte[i])) {
            mantisse += char(ATexte[i++].unicode());
            ++decimales;
        }
    }
    // Refuses a text without a digit, such as "." or "+", while "5." and ".5" pass.
    if (mantisse.isEmpty()) return std::nullopt;
    qint64 exposant = 0;
    if (i < n && (ATexte[i] == u'e' || ATexte[i] == u'E')) {
        ++i;
        bool negatif = false;
        if (i < n && (ATexte[i] == u'+' || ATexte[i] == u'-')) negatif = ATexte[i++] == u'-';
        // An exponent sign or letter with no digit after it, as in "1e" or "1e-", makes the whole
        // text unreadable.
        if (i >= n || !EstChiffre(ATexte[i])) return std::nullopt;
        // Saturated: any exponent this large already puts the value out of
        // range or rounds it to zero.
        constexpr qint64 Plafond = 1'000'000'000'000;
        while (i < n && EstChiffre(ATexte[i])) {
            exposant = qMin(Plafond, exposant * 10 + (ATexte[i++].unicode() - u'0'));
        }
        if (negatif) exposant = -exposant;
    }
    // Whatever is left over refuses the text: "1,5" stops at the comma and "12 EUR" at the blank.
    if (i != n) return std::nullopt;

    // For a zero such as "0.00", premier runs to the end and fin cannot go below it, so Chiffres
    // is empty. Callers use that as their test for zero.
    qsizetype premier = 0;
    while (premier < mantisse.size() && mantisse[premier] == '0') ++premier;
    qsizetype fin = mantisse.size();
    while (fin > premier && mantisse[fin - 1] == '0') --fin;
    d.Chiffres = mantisse.mid(premier, fin - premier);
    // Digits after the point lower the exponent and stripped trailing zeros raise it. "12.50"
    // gives the mantissa 1250, two decimals and one stripped zero: Chiffres is "125" and Exposant
    // 0 - 2 + 1 = -1, that is 125 x 10^-1.
    d.Exposant = exposant - decimales + (mantisse.size() - fin);
    // debut lies just after the sign. Stepping back one keeps a "-", which from_chars accepts, and
    // drops a "+", which it refuses.
    d.Ascii = ATexte.mid(debut - (d.Negatif ? 1 : 0)).toLatin1();
    return d;
}

// Being noreturn, it lets callers dereference the optional right after their test without another
// branch.
[[noreturn]] void Illisible(const char* AQuoi, const QString& ATexte) {
    throw EXmlLecture(QString::fromUtf8(AQuoi) + ATexte);
}

// Digits only, no sign or blank; -1 otherwise.
int Entier(QStringView ATexte) {
    // The date readers pass slices of four characters at most, so r cannot overflow.
    if (ATexte.isEmpty()) return -1;
    int r = 0;
    for (QChar c : ATexte) {
        if (!EstChiffre(c)) return -1;
        r = r * 10 + (c.unicode() - u'0');
    }
    return r;
}

// Draws the line between unreadable and impossible: callers have already found digits, so 30
// February is a wrong statement in the invoice and throws, where a text without usable digits
// merely gives an empty date.
TkDate DatePossible(int AAnnee, int AMois, int AJour, const QString& ATexte) {
    const QDate d(AAnnee, AMois, AJour);
    if (AAnnee < 1 || !d.isValid()) throw EXmlLecture(u"date impossible : "_s + ATexte);
    return TkDate::DeQDate(d);
}

// The first child of that name without marking it: for elements that stay
// unread unless they turn out to be the ones wanted.
Noeud Premier(Noeud ANoeud, const QString& ANom) {
    if (!ANoeud) return nullptr;
    for (Noeud e : ANoeud->Enfants())
        if (e->Nom() == ANom) return e;
    return nullptr;
}

// These wrappers pass a null node along: a missing parent gives a missing child or an empty list,
// so the readers can go down several levels without testing each one.
Noeud Enfant(Noeud ANoeud, const QString& ANom) { return ANoeud ? ANoeud->Enfant(ANom) : nullptr; }
Noeud Chemin(Noeud ANoeud, const QStringList& ANoms) { return ANoeud ? ANoeud->Chemin(ANoms) : nullptr; }
QList<Noeud> Tous(Noeud ANoeud, const QString& ANom) { return ANoeud ? ANoeud->EnfantsNommes(ANom) : QList<Noeud>(); }
// Follows a path for its side effect alone. It is meant for elements the model has no field for
// but whose content is expected, such as the VAT type code, so that they do not turn up as unread.
void Marquer(Noeud ANoeud, const QStringList& ANoms) { (void)Chemin(ANoeud, ANoms); }

// The typed readers below rest on ValeurOuVide, so an absent element reads like an empty one:
// empty text, 0, a zero amount, false or an empty date.
QString Texte(Noeud ANoeud, const QStringList& ANoms) { return ValeurOuVide(ANoeud, ANoms); }
double Nombre(Noeud ANoeud, const QStringList& ANoms) { return LireNombreXml(ValeurOuVide(ANoeud, ANoms)); }
TkMontant Montant(Noeud ANoeud, const QStringList& ANoms) { return LireMontantXml(ValeurOuVide(ANoeud, ANoms)); }
bool Booleen(Noeud ANoeud, const QStringList& ANoms) { return LireBooleenXml(ValeurOuVide(ANoeud, ANoms)); }
TkDate DateUbl(Noeud ANoeud, const QStringList& ANoms) { return LireDateUbl(ValeurOuVide(ANoeud, ANoms)); }
// Takes the node and not its text, because a CII date sits in a child element with a format
// attribute. F is passed on so that an unreadable date can be recorded.
TkDate DateCii(Noeud ANoeud, const QStringList& ANoms, TkFacture& F) { return LireDateCii(Chemin(ANoeud, ANoms), &F); }

// An element's text with its schemeID attribute.
TkFeIdentifiant Identifiant(Noeud ANoeud) {
    // The empty path stands for the element's own text.
    if (!ANoeud) return {};
    return {ANoeud->Valeur({}), ANoeud->Attribut(u"schemeID"_s)};
}

// A quantity element: its text as a number and its unitCode.
void Quantite(Noeud ANoeud, double& AQuantite, QString& AUnite) {
    // Both outputs are set in every case, to 0 and an empty unit when the element is missing.
    AQuantite = LireNombreXml(ValeurOuVide(ANoeud, {}));
    AUnite = ANoeud ? ANoeud->Attribut(u"unitCode"_s) : QString();
}

// ---------------------------------------------------------------------------
// CII

void AdresseCii(Noeud A, TkFeAdresse& R) {
    // A missing address leaves R as it was, which is how the fields stay blank for a party without
    // one.
    if (!A) return;
    R.CodePostal = Texte(A, {u"PostcodeCode"_s});
    R.Ligne1 = Texte(A, {u"LineOne"_s});
    R.Ligne2 = Texte(A, {u"LineTwo"_s});
    R.Ligne3 = Texte(A, {u"LineThree"_s});
    R.Ville = Texte(A, {u"CityName"_s});
    R.Pays = Texte(A, {u"CountryID"_s});
    R.Subdivision = Texte(A, {u"CountrySubDivisionName"_s});
}

void PartieCii(Noeud P, TkFePartie& R) {
    if (!P) return;
    for (Noeud e : P->Enfants()) {
        if (e->Nom() != u"ID"_s && e->Nom() != u"GlobalID"_s) continue;
        // The first identifier that is not empty wins, whether ID or GlobalID. The loop stops
        // before marking the next one, so additional identifiers are reported as unread instead of
        // vanishing.
        if (!R.Identifiant.EstVide()) break;
        e->MarquerLu();
        R.Identifiant = Identifiant(e);
    }
    R.Nom = Texte(P, {u"Name"_s});
    R.InfosJuridiques = Texte(P, {u"Description"_s});
    if (Noeud org = P->Enfant(u"SpecifiedLegalOrganization"_s)) {
        R.IdentifiantLegal = Identifiant(org->Enfant(u"ID"_s));
        R.NomCommercial = Texte(org, {u"TradingBusinessName"_s});
    }
    // contact may be null here; Texte then returns empty texts.
    Noeud contact = P->Enfant(u"DefinedTradeContact"_s);
    R.Contact.Nom = Texte(contact, {u"PersonName"_s});
    R.Contact.Telephone = Texte(contact, {u"TelephoneUniversalCommunication"_s, u"CompleteNumber"_s});
    R.Contact.Courriel = Texte(contact, {u"EmailURIUniversalCommunication"_s, u"URIID"_s});
    AdresseCii(P->Enfant(u"PostalTradeAddress"_s), R.Adresse);
    R.AdresseElectronique = Identifiant(P->Chemin({u"URIUniversalCommunication"_s, u"URIID"_s}));
    // Only the VAT registration is ours; a tax-office number (FC) or any other
    // is reported whole.
    for (Noeud e : P->Enfants()) {
        if (e->Nom() != u"SpecifiedTaxRegistration"_s) continue;
        Noeud id = Premier(e, u"ID"_s);
        // The scheme is read through Premier so that a registration passed over keeps its unread
        // state. The number is overwritten at each match, so with several VA registrations the
        // last one stays.
        if (!id || id->Attribut(u"schemeID"_s) != u"VA"_s) continue;
        e->MarquerLu();
        id->MarquerLu();
        R.NumeroTva = id->Valeur({});
    }
}

// Used for lines and for the document. On a line the writer leaves out CategoryTradeTax, and
// category and rate then keep their initial values.
TkFeRemiseCharge RemiseChargeCii(Noeud N) {
    TkFeRemiseCharge r;
    r.EstCharge = Booleen(N, {u"ChargeIndicator"_s, u"Indicator"_s});
    r.Pourcentage = Nombre(N, {u"CalculationPercent"_s});
    r.Base = Montant(N, {u"BasisAmount"_s});
    r.Montant = Montant(N, {u"ActualAmount"_s});
    r.CodeMotif = Texte(N, {u"ReasonCode"_s});
    r.Motif = Texte(N, {u"Reason"_s});
    if (Noeud taxe = N->Enfant(u"CategoryTradeTax"_s)) {
        Marquer(taxe, {u"TypeCode"_s});
        r.Categorie = Texte(taxe, {u"CategoryCode"_s});
        r.TauxTva = Nombre(taxe, {u"RateApplicablePercent"_s});
    }
    return r;
}

// The counterpart of Ligne in the CII writer: the same five blocks, each of which may be missing
// without stopping the reading.
TkFeLigne LigneCii(Noeud L) {
    TkFeLigne r;
    Noeud doc = L->Enfant(u"AssociatedDocumentLineDocument"_s);
    r.Numero = Texte(doc, {u"LineID"_s});
    r.Note = Texte(doc, {u"IncludedNote"_s, u"Content"_s});

    Noeud produit = L->Enfant(u"SpecifiedTradeProduct"_s);
    r.ReferenceVendeur = Texte(produit, {u"SellerAssignedID"_s});
    r.Designation = Texte(produit, {u"Name"_s});
    r.Description = Texte(produit, {u"Description"_s});

    Noeud accord = L->Enfant(u"SpecifiedLineTradeAgreement"_s);
    Noeud brut = Enfant(accord, u"GrossPriceProductTradePrice"_s);
    r.PrixBrut = Nombre(brut, {u"ChargeAmount"_s});
    // The model has one base quantity, taken from the net price below. The one beside the gross
    // price and the discount's indicator are marked, not stored.
    Marquer(brut, {u"BasisQuantity"_s});
    Marquer(brut, {u"AppliedTradeAllowanceCharge"_s, u"ChargeIndicator"_s, u"Indicator"_s});
    r.RemisePrix = Nombre(brut, {u"AppliedTradeAllowanceCharge"_s, u"ActualAmount"_s});
    Noeud net = Enfant(accord, u"NetPriceProductTradePrice"_s);
    r.PrixNet = Nombre(net, {u"ChargeAmount"_s});
    // Without a BasisQuantity this is 0, which the writer treats as a price for one unit.
    r.QuantiteBase = Nombre(net, {u"BasisQuantity"_s});

    Quantite(L->Chemin({u"SpecifiedLineTradeDelivery"_s, u"BilledQuantity"_s}), r.Quantite, r.Unite);

    Noeud reglement = L->Enfant(u"SpecifiedLineTradeSettlement"_s);
    Noeud taxe = Enfant(reglement, u"ApplicableTradeTax"_s);
    Marquer(taxe, {u"TypeCode"_s});
    r.Categorie = Texte(taxe, {u"CategoryCode"_s});
    r.TauxTva = Nombre(taxe, {u"RateApplicablePercent"_s});
    for (Noeud rc : Tous(reglement, u"SpecifiedTradeAllowanceCharge"_s)) r.RemisesCharges << RemiseChargeCii(rc);
    r.MontantNet = Montant(reglement, {u"SpecifiedTradeSettlementLineMonetarySummation"_s, u"LineTotalAmount"_s});
    return r;
}

// F is needed because CII keeps the VAT date code in the breakdown while the model keeps one for
// the whole invoice.
TkFeTva TvaCii(Noeud N, TkFacture& F) {
    TkFeTva r;
    r.Montant = Montant(N, {u"CalculatedAmount"_s});
    Marquer(N, {u"TypeCode"_s});
    r.MotifExoneration = Texte(N, {u"ExemptionReason"_s});
    r.Base = Montant(N, {u"BasisAmount"_s});
    r.Categorie = Texte(N, {u"CategoryCode"_s});
    r.CodeExoneration = Texte(N, {u"ExemptionReasonCode"_s});
    const QString codeDate = Texte(N, {u"DueDateTypeCode"_s});
    // An entry without a code does not erase one found earlier; among several codes the last one
    // read stays.
    if (!codeDate.isEmpty()) F.CodeDateTva = CodeDateTvaDeCii(codeDate);
    r.Taux = Nombre(N, {u"RateApplicablePercent"_s});
    return r;
}

// Needs F.Devise to be set already, which is why ReglementCii reads the currency first and calls
// this near its end.
void TotauxCii(Noeud T, TkFacture& F) {
    if (!T) return;
    F.TotalLignes = Montant(T, {u"LineTotalAmount"_s});
    F.TotalCharges = Montant(T, {u"ChargeTotalAmount"_s});
    F.TotalRemises = Montant(T, {u"AllowanceTotalAmount"_s});
    F.TotalHt = Montant(T, {u"TaxBasisTotalAmount"_s});
    // The VAT total in the invoice currency; one in an accounting currency stays unread.
    for (Noeud e : T->Enfants()) {
        if (e->Nom() != u"TaxTotalAmount"_s) continue;
        const QString devise = e->Attribut(u"currencyID"_s);
        // A total without a currency is taken to be in the invoice currency. In a EUR invoice with
        // totals of 17.00 GBP and 20.00 EUR, the 20.00 is kept in whichever order they come, and
        // the GBP one ends up among the unread elements.
        if (!devise.isEmpty() && devise != F.Devise) continue;
        e->MarquerLu();
        F.TotalTva = LireMontantXml(e->Valeur({}));
        break;
    }
    F.Arrondi = Montant(T, {u"RoundingAmount"_s});
    F.TotalTtc = Montant(T, {u"GrandTotalAmount"_s});
    F.DejaPaye = Montant(T, {u"TotalPrepaidAmount"_s});
    F.NetAPayer = Montant(T, {u"DuePayableAmount"_s});
}

void ReglementCii(Noeud S, TkFacture& F) {
    F.ReferencePaiement = Texte(S, {u"PaymentReference"_s});
    F.Devise = Texte(S, {u"InvoiceCurrencyCode"_s});
    if (Noeud moyen = S->Enfant(u"SpecifiedTradeSettlementPaymentMeans"_s)) {
        F.MoyenPaiement = Texte(moyen, {u"TypeCode"_s});
        F.Iban = Texte(moyen, {u"PayeePartyCreditorFinancialAccount"_s, u"IBANID"_s});
        F.Bic = Texte(moyen, {u"PayeeSpecifiedCreditorFinancialInstitution"_s, u"BICID"_s});
    }
    for (Noeud t : S->EnfantsNommes(u"ApplicableTradeTax"_s)) F.Tva << TvaCii(t, F);
    F.PeriodeDebut = DateCii(S, {u"BillingSpecifiedPeriod"_s, u"StartDateTime"_s}, F);
    F.PeriodeFin = DateCii(S, {u"BillingSpecifiedPeriod"_s, u"EndDateTime"_s}, F);
    for (Noeud rc : S->EnfantsNommes(u"SpecifiedTradeAllowanceCharge"_s)) F.RemisesCharges << RemiseChargeCii(rc);
    if (Noeud conditions = S->Enfant(u"SpecifiedTradePaymentTerms"_s)) {
        F.ConditionsPaiement = Texte(conditions, {u"Description"_s});
        F.DateEcheance = DateCii(conditions, {u"DueDateDateTime"_s}, F);
    }
    TotauxCii(S->Enfant(u"SpecifiedTradeSettlementHeaderMonetarySummation"_s), F);
    // Takes as many references as the document has, although the writer produces one at most.
    for (Noeud a : S->EnfantsNommes(u"InvoiceReferencedDocument"_s))
        F.FacturesAnterieures << TkFeFactureAnterieure{Texte(a, {u"IssuerAssignedID"_s}),
                                                        DateCii(a, {u"FormattedIssueDateTime"_s}, F)};
}

// ---------------------------------------------------------------------------
// UBL

void AdresseUbl(Noeud A, TkFeAdresse& R) {
    // UBL has two street elements, so the third line of the model is found in AddressLine.
    if (!A) return;
    R.Ligne1 = Texte(A, {u"StreetName"_s});
    R.Ligne2 = Texte(A, {u"AdditionalStreetName"_s});
    R.Ville = Texte(A, {u"CityName"_s});
    R.CodePostal = Texte(A, {u"PostalZone"_s});
    R.Subdivision = Texte(A, {u"CountrySubentity"_s});
    R.Ligne3 = Texte(A, {u"AddressLine"_s, u"Line"_s});
    R.Pays = Texte(A, {u"Country"_s, u"IdentificationCode"_s});
}

void PartieUbl(Noeud P, TkFePartie& R) {
    if (!P) return;
    R.AdresseElectronique = Identifiant(P->Enfant(u"EndpointID"_s));
    for (Noeud e : P->Enfants()) {
        if (e->Nom() != u"PartyIdentification"_s) continue;
        // The same rule as in PartieCii: the first identifier with content wins, and those after
        // it stay unread.
        if (!R.Identifiant.EstVide()) break;
        e->MarquerLu();
        R.Identifiant = Identifiant(e->Enfant(u"ID"_s));
    }
    // PartyName holds the trading name. The party's formal name comes from RegistrationName
    // further down, whereas in CII it is the party's own Name.
    R.NomCommercial = Texte(P, {u"PartyName"_s, u"Name"_s});
    AdresseUbl(P->Enfant(u"PostalAddress"_s), R.Adresse);
    for (Noeud e : P->Enfants()) {
        if (e->Nom() != u"PartyTaxScheme"_s) continue;
        // Looked at without consequence: marks below an unread element are not reported on.
        if (e->Valeur({u"TaxScheme"_s, u"ID"_s}).compare(u"VAT"_s, Qt::CaseInsensitive) != 0) continue;
        e->MarquerLu();
        R.NumeroTva = e->Valeur({u"CompanyID"_s});
    }
    Noeud legal = P->Enfant(u"PartyLegalEntity"_s);
    R.Nom = Texte(legal, {u"RegistrationName"_s});
    R.IdentifiantLegal = Identifiant(Enfant(legal, u"CompanyID"_s));
    R.InfosJuridiques = Texte(legal, {u"CompanyLegalForm"_s});
    Noeud contact = P->Enfant(u"Contact"_s);
    R.Contact.Nom = Texte(contact, {u"Name"_s});
    R.Contact.Telephone = Texte(contact, {u"Telephone"_s});
    R.Contact.Courriel = Texte(contact, {u"ElectronicMail"_s});
}

TkFeRemiseCharge RemiseChargeUbl(Noeud N) {
    TkFeRemiseCharge r;
    r.EstCharge = Booleen(N, {u"ChargeIndicator"_s});
    r.CodeMotif = Texte(N, {u"AllowanceChargeReasonCode"_s});
    r.Motif = Texte(N, {u"AllowanceChargeReason"_s});
    // The factor is taken as the percentage itself: 10 means 10 %, with no scaling by 100.
    r.Pourcentage = Nombre(N, {u"MultiplierFactorNumeric"_s});
    r.Montant = Montant(N, {u"Amount"_s});
    r.Base = Montant(N, {u"BaseAmount"_s});
    if (Noeud taxe = N->Enfant(u"TaxCategory"_s)) {
        r.Categorie = Texte(taxe, {u"ID"_s});
        r.TauxTva = Nombre(taxe, {u"Percent"_s});
        Marquer(taxe, {u"TaxScheme"_s, u"ID"_s});
    }
    return r;
}

// No date code is read here, unlike in TvaCii: UBL states it once, in the invoice period, where
// LireUbl picks it up.
TkFeTva TvaUbl(Noeud N) {
    TkFeTva r;
    r.Base = Montant(N, {u"TaxableAmount"_s});
    r.Montant = Montant(N, {u"TaxAmount"_s});
    Noeud categorie = N->Enfant(u"TaxCategory"_s);
    r.Categorie = Texte(categorie, {u"ID"_s});
    r.Taux = Nombre(categorie, {u"Percent"_s});
    r.CodeExoneration = Texte(categorie, {u"TaxExemptionReasonCode"_s});
    r.MotifExoneration = Texte(categorie, {u"TaxExemptionReason"_s});
    Marquer(categorie, {u"TaxScheme"_s, u"ID"_s});
    return r;
}

TkFeLigne LigneUbl(Noeud L) {
    TkFeLigne r;
    r.Numero = Texte(L, {u"ID"_s});
    r.Note = Texte(L, {u"Note"_s});
    Noeud quantite = L->Enfant(u"InvoicedQuantity"_s);
    // Invoices and credit notes name this element differently. Trying both lets one function read
    // either kind of line.
    if (!quantite) quantite = L->Enfant(u"CreditedQuantity"_s);
    Quantite(quantite, r.Quantite, r.Unite);
    r.MontantNet = Montant(L, {u"LineExtensionAmount"_s});
    for (Noeud rc : L->EnfantsNommes(u"AllowanceCharge"_s)) r.RemisesCharges << RemiseChargeUbl(rc);

    Noeud article = L->Enfant(u"Item"_s);
    r.Description = Texte(article, {u"Description"_s});
    r.Designation = Texte(article, {u"Name"_s});
    r.ReferenceVendeur = Texte(article, {u"SellersItemIdentification"_s, u"ID"_s});
    Noeud categorie = Enfant(article, u"ClassifiedTaxCategory"_s);
    r.Categorie = Texte(categorie, {u"ID"_s});
    r.TauxTva = Nombre(categorie, {u"Percent"_s});
    Marquer(categorie, {u"TaxScheme"_s, u"ID"_s});

    Noeud prix = L->Enfant(u"Price"_s);
    r.PrixNet = Nombre(prix, {u"PriceAmount"_s});
    r.QuantiteBase = Nombre(prix, {u"BaseQuantity"_s});
    // In UBL the gross price exists just as the base of the price discount: with BaseAmount 12,
    // Amount 2 and PriceAmount 10, PrixBrut is 12, RemisePrix 2 and PrixNet 10.
    if (Noeud remise = Enfant(prix, u"AllowanceCharge"_s)) {
        Marquer(remise, {u"ChargeIndicator"_s});
        r.RemisePrix = Nombre(remise, {u"Amount"_s});
        r.PrixBrut = Nombre(remise, {u"BaseAmount"_s});
    }
    return r;
}

// "#AAI#Merci": subject AAI, text Merci. A single "#", or a second one right
// after the first, is part of the text.
void NoteUbl(const QString& ATexte, TkFacture& F) {
    // Searching from position 2 leaves at least one character for the subject. In "#AAI#Merci" the
    // second "#" is at 4, so mid(5) is "Merci" and mid(1, 3) is "AAI". A text of one or two
    // characters is not searched.
    const qsizetype second = ATexte.size() > 2 && ATexte.startsWith(u'#') ? ATexte.indexOf(u'#', 2) : -1;
    if (second < 0)
        F.AjouterNote(ATexte);
    else
        F.AjouterNote(ATexte.mid(second + 1), ATexte.mid(1, second - 1));
}

}  // namespace

QString NomSyntaxe(int ASyntaxe) {
    switch (ASyntaxe) {
        case SyntaxeCii: return u"CII"_s;
        case SyntaxeUbl: return u"UBL"_s;
        case SyntaxeFacturX: return u"Factur-X"_s;
        default: return u"inconnu"_s;
    }
}

QString ValeurOuVide(const TkNoeudXml* ANoeud, const QStringList& ANoms) {
    return ANoeud ? ANoeud->Valeur(ANoms) : QString();
}

// Decomposer goes first because from_chars alone would accept words such as "inf" and "nan" and
// would stop quietly at trailing text. The conversion does not depend on the locale.
double LireNombreXml(const QString& ATexte) {
    const QString texte = ATexte.trimmed();
    if (texte.isEmpty()) return 0;
    const std::optional<TkDecimal> d = Decomposer(texte);
    if (!d) Illisible("nombre illisible : ", ATexte);
    if (d->Chiffres.isEmpty()) return d->Negatif ? -0.0 : 0.0;
    double valeur = 0;
    const char* debut = d->Ascii.constData();
    const auto [fin, erreur] = std::from_chars(debut, debut + d->Ascii.size(), valeur);
    // from_chars does not say on which side the range was left. The number of digits plus the
    // exponent tells: for "1e-400" it is 1 - 400, negative, so the value is zero; for "1e400" it
    // is 401, so the text is refused.
    if (erreur == std::errc::result_out_of_range) {
        // Below the smallest double is zero; above the largest is not a number we can hold.
        if (d->Chiffres.size() + d->Exposant < 0) return d->Negatif ? -0.0 : 0.0;
        Illisible("nombre illisible : ", ATexte);
    }
    // The conversion must have used the whole text, or a value read from part of it would pass as
    // complete.
    if (erreur != std::errc() || fin != debut + d->Ascii.size() || !std::isfinite(valeur))
        Illisible("nombre illisible : ", ATexte);
    return valeur;
}

// Rounds to four decimals, an exact half going to the even neighbour. "12.34567" has Chiffres
// 1234567 and k = -1: six digits are kept, 123456, and the dropped 7 makes it 123457, that is
// 12.3457.
TkMontant LireMontantXml(const QString& ATexte) {
    const QString texte = ATexte.trimmed();
    if (texte.isEmpty()) return TkMontant();
    const std::optional<TkDecimal> d = Decomposer(texte);
    if (!d) Illisible("montant illisible : ", ATexte);
    const QByteArray& c = d->Chiffres;
    if (c.isEmpty()) return TkMontant();
    // Ten-thousandths: Chiffres x 10^k, computed on the digits so that no
    // value is ever taken through a double.
    const qint64 k = d->Exposant + 4;
    constexpr quint64 Limite = quint64(TkMontant::LimiteAbsolue) * quint64(TkMontant::Unite);
    quint64 brut = 0;
    const auto chiffresVers = [&](qsizetype ANombre) {
        for (qsizetype i = 0; i < ANombre; ++i) brut = brut * 10 + quint64(c[i] - '0');
    };
    if (k >= 0) {
        // Nineteen digits fit in a quint64, so brut cannot overflow before it is compared with
        // Limite. The test must come before the loop, which a text like "1e1000000" would
        // otherwise run a million times.
        if (c.size() + k > 19) Illisible("montant illisible : ", ATexte);
        chiffresVers(c.size());
        for (qint64 i = 0; i < k; ++i) brut *= 10;
    } else {
        const qint64 gardes = c.size() + k;
        if (gardes > 19) Illisible("montant illisible : ", ATexte);
        // A negative count means the value is below a tenth of the smallest unit, and brut stays
        // 0: "0.000001" has one digit and k = -2, so gardes is -1.
        if (gardes >= 0) {
            chiffresVers(gardes);
            // The dropped digits end with a non-zero one, so "5" alone is the exact half.
            const QByteArray reste = c.mid(gardes);
            // "0.00015" keeps 1 and drops "5": 1 is odd, so it becomes 2, or 0.0002. "0.00005"
            // keeps nothing, brut is 0 and even, and the amount is zero.
            const bool plus = reste[0] > '5' || (reste[0] == '5' && (reste.size() > 1 || brut % 2 == 1));
            if (plus) ++brut;
        }
    }
    // Compared without the sign, so the limit is the same on both sides of zero, and before the
    // conversion to a signed type.
    if (brut > Limite) Illisible("montant illisible : ", ATexte);
    const qint64 valeur = qint64(brut);
    return TkMontant::DeBrut(d->Negatif ? -valeur : valeur);
}

// Whatever is neither "true" nor "1" is false, an absent element included, so an entry without a
// ChargeIndicator is read as an allowance.
bool LireBooleenXml(const QString& ATexte) {
    const QString texte = ATexte.trimmed();
    return texte.compare(u"true"_s, Qt::CaseInsensitive) == 0 || texte == u"1"_s;
}

TkDate LireDateUbl(const QString& ATexte) {
    const QString texte = ATexte.trimmed();
    // The first ten characters alone are used, so a time zone after the date is ignored:
    // "2026-10-15+02:00" gives 15 October 2026. A shorter text gives an empty date.
    if (texte.size() < 10) return TkDate();
    const QStringView v(texte);
    const int annee = Entier(v.mid(0, 4)), mois = Entier(v.mid(5, 2)), jour = Entier(v.mid(8, 2));
    if (annee < 0 || mois < 0 || jour < 0) return TkDate();
    return DatePossible(annee, mois, jour, texte);
}

// AFacture may be null; an unreadable date then leaves no trace beyond the empty result.
TkDate LireDateCii(const TkNoeudXml* ANoeud, TkFacture* AFacture) {
    Noeud chaine = Enfant(ANoeud, u"DateTimeString"_s);
    if (!chaine) return TkDate();
    const QString texte = chaine->Valeur({});
    const QString format = chaine->Attribut(u"format"_s);
    const QStringView v(texte);
    // A missing format attribute is taken as 102, the eight-digit form, provided the length
    // agrees.
    if ((format.isEmpty() || format == u"102"_s) && texte.size() == 8) {
        const int annee = Entier(v.mid(0, 4)), mois = Entier(v.mid(4, 2)), jour = Entier(v.mid(6, 2));
        if (annee >= 0 && mois >= 0 && jour >= 0) return DatePossible(annee, mois, jour, texte);
    } else if (format == u"610"_s && texte.size() == 6) {
        // Format 610 is a year and a month. The model needs a day, so the first is used: "202610"
        // becomes 1 October 2026.
        const int annee = Entier(v.mid(0, 4)), mois = Entier(v.mid(4, 2));
        if (annee >= 0 && mois >= 0) return DatePossible(annee, mois, 1, texte);
    }
    // Reached by unknown formats, wrong lengths and characters that are not digits. The text is
    // cut to 60 characters to keep the recorded entry short.
    if (AFacture && !texte.isEmpty()) AFacture->NoterManque(u"date illisible : "_s + texte.left(60));
    return TkDate();
}

// Reverses CodeDateTvaCii for its three pairs, "29" becoming "35" for instance; other codes are
// kept as found.
QString CodeDateTvaDeCii(const QString& ACode) {
    if (ACode == u"5"_s) return u"3"_s;
    if (ACode == u"29"_s) return u"35"_s;
    if (ACode == u"72"_s) return u"432"_s;
    return ACode;
}

// Works on the marks left by the reading, so calling it before a reader has finished would report
// elements that are yet to be read.
void NoterNonLus(const TkNoeudXml& ARacine, TkFacture& AFacture) {
    for (const QString& entree : ARacine.NonLus()) AFacture.NoterManque(u"non lu : "_s + entree);
}

void LireCii(const TkNoeudXml& ARacine, TkFacture& AFacture) {
    TkFacture& F = AFacture;
    Noeud contexte = ARacine.Enfant(u"ExchangedDocumentContext"_s);
    F.CadreFacturation = Texte(contexte, {u"BusinessProcessSpecifiedDocumentContextParameter"_s, u"ID"_s});
    F.Profil = Texte(contexte, {u"GuidelineSpecifiedDocumentContextParameter"_s, u"ID"_s});

    // Header, agreement and delivery are optional: when one is missing its fields keep the blank
    // values they had on entry. Just the transaction and its settlement are required, and their
    // absence throws.
    if (Noeud document = ARacine.Enfant(u"ExchangedDocument"_s)) {
        F.Numero = Texte(document, {u"ID"_s});
        F.TypeCode = Texte(document, {u"TypeCode"_s});
        F.DateEmission = DateCii(document, {u"IssueDateTime"_s}, F);
        for (Noeud note : document->EnfantsNommes(u"IncludedNote"_s)) {
            const QString contenu = Texte(note, {u"Content"_s});
            F.AjouterNote(contenu, Texte(note, {u"SubjectCode"_s}));
        }
    }

    Noeud transaction = ARacine.Enfant(u"SupplyChainTradeTransaction"_s);
    if (!transaction) throw EXmlLecture(u"CII sans SupplyChainTradeTransaction"_s);
    for (Noeud l : transaction->EnfantsNommes(u"IncludedSupplyChainTradeLineItem"_s)) F.Lignes << LigneCii(l);

    if (Noeud accord = transaction->Enfant(u"ApplicableHeaderTradeAgreement"_s)) {
        F.ReferenceAcheteur = Texte(accord, {u"BuyerReference"_s});
        PartieCii(accord->Enfant(u"SellerTradeParty"_s), F.Vendeur);
        PartieCii(accord->Enfant(u"BuyerTradeParty"_s), F.Acheteur);
        F.ReferenceCommande = Texte(accord, {u"BuyerOrderReferencedDocument"_s, u"IssuerAssignedID"_s});
        F.ReferenceContrat = Texte(accord, {u"ContractReferencedDocument"_s, u"IssuerAssignedID"_s});
    }

    if (Noeud livraison = transaction->Enfant(u"ApplicableHeaderTradeDelivery"_s)) {
        Noeud destinataire = livraison->Enfant(u"ShipToTradeParty"_s);
        F.LivraisonNom = Texte(destinataire, {u"Name"_s});
        AdresseCii(Enfant(destinataire, u"PostalTradeAddress"_s), F.LivraisonAdresse);
        F.DateLivraison = DateCii(livraison, {u"ActualDeliverySupplyChainEvent"_s, u"OccurrenceDateTime"_s}, F);
        F.ReferenceExpedition = Texte(livraison, {u"DespatchAdviceReferencedDocument"_s, u"IssuerAssignedID"_s});
    }

    // Checked this late, so lines and parties are already in F when it throws. LireFactureFe copes
    // by passing its local invoice.
    Noeud reglement = transaction->Enfant(u"ApplicableHeaderTradeSettlement"_s);
    if (!reglement) throw EXmlLecture(u"CII sans ApplicableHeaderTradeSettlement"_s);
    ReglementCii(reglement, F);
}

void LireUbl(const TkNoeudXml& ARacine, bool AAvoir, TkFacture& AFacture) {
    TkFacture& F = AFacture;
    // A pointer to the root, so that it goes through the same helpers as the other nodes.
    Noeud R = &ARacine;
    F.Profil = Texte(R, {u"CustomizationID"_s});
    F.CadreFacturation = Texte(R, {u"ProfileID"_s});
    F.Numero = Texte(R, {u"ID"_s});
    F.DateEmission = DateUbl(R, {u"IssueDate"_s});
    F.DateEcheance = DateUbl(R, {u"DueDate"_s});
    // AAvoir changes the name of the type code here, and further down the handling of payment code
    // 1.
    F.TypeCode = Texte(R, {AAvoir ? u"CreditNoteTypeCode"_s : u"InvoiceTypeCode"_s});
    for (Noeud note : R->EnfantsNommes(u"Note"_s)) NoteUbl(note->Valeur({}), F);
    F.Devise = Texte(R, {u"DocumentCurrencyCode"_s});
    F.ReferenceAcheteur = Texte(R, {u"BuyerReference"_s});
    if (Noeud periode = R->Enfant(u"InvoicePeriod"_s)) {
        F.PeriodeDebut = DateUbl(periode, {u"StartDate"_s});
        F.PeriodeFin = DateUbl(periode, {u"EndDate"_s});
        F.CodeDateTva = Texte(periode, {u"DescriptionCode"_s});
    }
    F.ReferenceCommande = Texte(R, {u"OrderReference"_s, u"ID"_s});
    // UBL can repeat the reference, so preceding invoices are all read here and none has to travel
    // in a note.
    for (Noeud b : R->EnfantsNommes(u"BillingReference"_s)) {
        Noeud facture = b->Enfant(u"InvoiceDocumentReference"_s);
        F.FacturesAnterieures << TkFeFactureAnterieure{Texte(facture, {u"ID"_s}), DateUbl(facture, {u"IssueDate"_s})};
    }
    F.ReferenceExpedition = Texte(R, {u"DespatchDocumentReference"_s, u"ID"_s});
    F.ReferenceContrat = Texte(R, {u"ContractDocumentReference"_s, u"ID"_s});
    PartieUbl(R->Chemin({u"AccountingSupplierParty"_s, u"Party"_s}), F.Vendeur);
    PartieUbl(R->Chemin({u"AccountingCustomerParty"_s, u"Party"_s}), F.Acheteur);

    if (Noeud livraison = R->Enfant(u"Delivery"_s)) {
        F.DateLivraison = DateUbl(livraison, {u"ActualDeliveryDate"_s});
        AdresseUbl(livraison->Chemin({u"DeliveryLocation"_s, u"Address"_s}), F.LivraisonAdresse);
        F.LivraisonNom = Texte(livraison, {u"DeliveryParty"_s, u"PartyName"_s, u"Name"_s});
    }

    if (Noeud moyen = R->Enfant(u"PaymentMeans"_s)) {
        F.MoyenPaiement = Texte(moyen, {u"PaymentMeansCode"_s});
        // The means' name (BT-82) has no place in the model.
        if (Noeud code = moyen->Enfant(u"PaymentMeansCode"_s)) {
            const QString nom = code->Attribut(u"name"_s).trimmed();
            if (!nom.isEmpty())
                F.NoterManque(u"non lu : "_s + ARacine.Nom() + u"/PaymentMeans/PaymentMeansCode/@name = "_s + nom.left(60));
        }
        const QString echeance = Texte(moyen, {u"PaymentDueDate"_s});
        // A due date given with the payment means replaces the root's DueDate read above; without
        // one, the earlier value stays.
        if (!echeance.isEmpty()) F.DateEcheance = LireDateUbl(echeance);
        F.ReferencePaiement = Texte(moyen, {u"PaymentID"_s});
        F.Iban = Texte(moyen, {u"PayeeFinancialAccount"_s, u"ID"_s});
        F.Bic = Texte(moyen, {u"PayeeFinancialAccount"_s, u"FinancialInstitutionBranch"_s, u"ID"_s});
        // Our writer gives a credit note that only has a due date the code 1
        // ("not defined"): it was never the user's choice. With an account or
        // a payment identifier beside it, it was.
        if (AAvoir && F.MoyenPaiement == u"1"_s && F.ReferencePaiement.isEmpty() && F.Iban.isEmpty() && F.Bic.isEmpty())
            F.MoyenPaiement.clear();
    }
    F.ConditionsPaiement = Texte(R, {u"PaymentTerms"_s, u"Note"_s});
    for (Noeud rc : R->EnfantsNommes(u"AllowanceCharge"_s)) F.RemisesCharges << RemiseChargeUbl(rc);

    // The VAT total with its breakdown; one without (the total in an
    // accounting currency) stays unread.
    for (Noeud total : R->Enfants()) {
        // Premier looks for the breakdown without marking it, so a total passed over is reported
        // whole.
        if (total->Nom() != u"TaxTotal"_s || !Premier(total, u"TaxSubtotal"_s)) continue;
        total->MarquerLu();
        F.TotalTva = Montant(total, {u"TaxAmount"_s});
        for (Noeud s : total->EnfantsNommes(u"TaxSubtotal"_s)) F.Tva << TvaUbl(s);
        break;
    }

    if (Noeud totaux = R->Enfant(u"LegalMonetaryTotal"_s)) {
        F.TotalLignes = Montant(totaux, {u"LineExtensionAmount"_s});
        F.TotalHt = Montant(totaux, {u"TaxExclusiveAmount"_s});
        F.TotalTtc = Montant(totaux, {u"TaxInclusiveAmount"_s});
        F.TotalRemises = Montant(totaux, {u"AllowanceTotalAmount"_s});
        F.TotalCharges = Montant(totaux, {u"ChargeTotalAmount"_s});
        F.DejaPaye = Montant(totaux, {u"PrepaidAmount"_s});
        F.Arrondi = Montant(totaux, {u"PayableRoundingAmount"_s});
        F.NetAPayer = Montant(totaux, {u"PayableAmount"_s});
    }

    // Goes through the children directly since a line has one of two names. Marking is therefore
    // done by hand, and the lines keep the order of the document.
    for (Noeud l : R->Enfants()) {
        if (l->Nom() != u"InvoiceLine"_s && l->Nom() != u"CreditNoteLine"_s) continue;
        l->MarquerLu();
        F.Lignes << LigneUbl(l);
    }
}

int LireFactureFe(const QByteArray& AOctets, TkFacture& AFacture) {
    // Reading fills this local invoice. AFacture is blanked at once and replaced at the very end,
    // so when a reader throws the caller is left with a blank invoice, neither the previous one
    // nor a half-read one.
    TkFacture f;
    f.Vider();
    // Emptied after Vider so that these three hold what the document states and nothing preset.
    f.Profil.clear();
    f.TypeCode.clear();
    f.Devise.clear();
    AFacture = f;

    int syntaxe = SyntaxeInconnue;
    QByteArray xml;
    if (EstPdf(AOctets)) {
        // An empty result covers both a PDF without such a stream and one whose stream was passed
        // over, hence a single message.
        xml = ExtraireXmlDuPdf(AOctets);
        if (xml.isEmpty()) throw EXmlLecture(u"PDF sans facture XML jointe : ce n'est pas un Factur-X"_s);
        syntaxe = SyntaxeFacturX;
    } else {
        xml = AOctets;
    }

    // racine owns the tree, and the nodes used by the readers are plain pointers into it, so it
    // has to live until NoterNonLus is done.
    const std::unique_ptr<TkNoeudXml> racine = LireXml(xml);
    // The root is recognised by its name, not looked up from a parent, so nothing else would mark
    // it.
    racine->MarquerLu();
    const QString& nom = racine->Nom();
    const QString& espace = racine->EspaceNoms();
    int lue = SyntaxeUbl;
    // A CII root is also accepted without a namespace, while the two UBL roots need theirs
    // exactly.
    if (nom == u"CrossIndustryInvoice"_s && (espace.isEmpty() || espace == QLatin1String(EspaceCii))) {
        LireCii(*racine, f);
        lue = SyntaxeCii;
    } else if (nom == u"Invoice"_s && espace == QLatin1String(EspaceUblFacture)) {
        LireUbl(*racine, false, f);
    } else if (nom == u"CreditNote"_s && espace == QLatin1String(EspaceUblAvoir)) {
        LireUbl(*racine, true, f);
    } else {
        throw EXmlLecture(u"ce XML n'est pas une facture CII ni UBL : "_s + nom +
                          (espace.isEmpty() ? QString() : u" ("_s + espace + u')'));
    }
    // Must precede the move, since the entries are added to f.
    NoterNonLus(*racine, f);
    AFacture = std::move(f);
    // For a PDF the container is reported; for bare XML, the syntax that was read.
    return syntaxe == SyntaxeFacturX ? syntaxe : lue;
}
