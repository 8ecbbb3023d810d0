/*
 * Derives every amount of an entered invoice from its lines, compares the result with the totals
 * its source document states, and loads, saves and deletes drafts in the company base. Recalculer
 * is the centre: LireFacture runs it after reading the rows, and EnregistrerFacture runs it on a
 * copy before writing, so stored totals follow the lines. The gap functions only read what it
 * left, and they share one tolerance through the free PhraseEcart. Amounts beyond the money bound
 * surface as EkMontant, which LireFacture turns into a sentence and the save lets through before
 * opening its transaction.
 */
#include "Kelto.Registre.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Colonnes.h"
#include "Kelto.Registre.Interne.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

namespace {

const QString Service = QStringLiteral("SERVICE");
const QString Bien = QStringLiteral("BIEN");

// Rates are doubles, so two lines belong to the same rate when they differ by no more than this:
// 20 and 20.000005 share a breakdown row, 5.5 and 5.6 do not.
constexpr double ToleranceTaux = 0.00001;

// The stored spelling of a known sale category typed in another case; the
// base admits only the upper-case codes.
QString CategorieVenteRangee(const QString& ACategorie) {
    static const QStringList connues = {Normale,
                                        QStringLiteral("FRANCHISE"),
                                        QStringLiteral("AUTOLIQUIDATION"),
                                        QStringLiteral("INTRACOM"),
                                        QStringLiteral("EXPORT"),
                                        QStringLiteral("EXONEREE")};
    const QString t = ACategorie.trimmed();
    for (const QString& c : connues)
        if (Egal(t, c)) return c;
    // An unrecognised category goes back exactly as typed, untrimmed, so nothing is silently
    // replaced by a known code.
    return ACategorie;
}

// VAT of a base at a rate, from the exact count of ten-thousandths.
TkMontant TvaDe(TkMontant ABase, double ATaux) {
    // The raw amount counts ten-thousandths and the rate is a percentage, hence the division by
    // 10000 × 100. For 100.00 at 20 %: 1000000 × 20 / 1000000 = 20.00. Rounding happens here and
    // not before, so it must be applied to a whole base, not to partial VAT amounts.
    return ArrondirAuCentime(static_cast<double>(ABase.Brut()) * ATaux / 1000000.0);
}

// AIndex counts from 0 as in Lignes, while the sentence counts from 1 as the user does.
QString LigneHorsLimites(qsizetype AIndex) {
    return FormatTraduit(QStringLiteral("Ligne %d : la quantité fois le prix dépasse %s, le plus grand montant que compte "
                                        "Orv Ledra. Les totaux ne se calculent pas : corrigez la ligne."),
                         {AIndex + 1, Euros(TkMontant::Plafond())});
}

// Totals whose sums pass even what the money type counts.
QString TotauxHorsLimites() {
    return FormatTraduit(QStringLiteral("Les totaux de la facture dépassent le plus grand montant que compte Orv Ledra "
                                        "(%s) : réduisez ses lignes."),
                         {Euros(TkMontant::Plafond())});
}

}  // namespace

QString Euros(TkMontant AMontant) {
    // The grouping space of the formatted number, narrow no-break or ordinary, becomes a plain
    // no-break space, so an amount set inside a sentence is not cut across two lines at its
    // thousands.
    QString texte = FormaterMontant(AMontant, QStringLiteral("#,##0.00"));
    texte.replace(QChar(0x202F), QChar(0xA0));
    texte.replace(QLatin1Char(' '), QChar(0xA0));
    return texte + QStringLiteral(" €");
}

// ---------------------------------------------------------------- sale categories

TkCategorieTva CategorieTvaDeVente(const QString& ACategorieVente, const QString& AMotifExoneration,
                                   const QString& ACodeExoneration) {
    // Trimmed and compared without case, because this is also called with text that has not been
    // through CategorieVenteRangee. The reason and code passed in are used by EXONEREE alone; the
    // other exempt categories carry fixed legal wording.
    const QString c = ACategorieVente.trimmed();
    if (Egal(c, QStringLiteral("FRANCHISE")))
        return {QStringLiteral("E"), QStringLiteral("TVA non applicable, article 293 B du CGI"), QStringLiteral("VATEX-FR-FRANCHISE")};
    if (Egal(c, QStringLiteral("AUTOLIQUIDATION")))
        return {QStringLiteral("AE"), QStringLiteral("Autoliquidation"), QStringLiteral("VATEX-EU-AE")};
    if (Egal(c, QStringLiteral("INTRACOM")))
        return {QStringLiteral("K"), QStringLiteral("Livraison intracommunautaire exonérée, article 262 ter I du CGI"),
                QStringLiteral("VATEX-EU-IC")};
    if (Egal(c, QStringLiteral("EXPORT")))
        return {QStringLiteral("G"), QStringLiteral("Exportation exonérée, article 262 I du CGI"), QStringLiteral("VATEX-EU-G")};
    if (Egal(c, QStringLiteral("EXONEREE"))) return {QStringLiteral("E"), AMotifExoneration.trimmed(), ACodeExoneration.trimmed()};
    // NORMALE ends here together with anything unrecognised, with no reason and no code.
    return {QStringLiteral("S"), QString(), QString()};
}

// ---------------------------------------------------------------- entered invoices

TkFactureSaisie NouvelleFacture(const QString& ATypeCode) {
    // Id stays 0, which is what makes the first EnregistrerFacture insert a row instead of
    // updating one.
    TkFactureSaisie f;
    f.Etat = QStringLiteral("BROUILLON");
    f.TypeCode = ATypeCode;
    f.DateFacture = Aujourdhui();
    f.CategorieVente = Normale;
    f.Origine = QStringLiteral("SAISIE");
    return f;
}

bool TkFactureSaisie::EstAvoir() const { return TypeCode == QLatin1String("381") || TypeCode == QLatin1String("503"); }

bool TkFactureSaisie::EstValidee() const { return Egal(Etat, QStringLiteral("VALIDEE")); }

bool TkFactureSaisie::Ecart() const {
    // Without this flag the TotalHtLu and TotalTtcLu fields are mere zeros and would look like a
    // gap.
    if (!ATotauxLus) return false;
    // Exact comparison, each total taking part only if the document stated it: a single cent
    // counts here, whereas EcartHorsArrondi forgives rounding on the VAT and on the total with
    // VAT.
    return (!SansHtLu && TotalHtLu != TotalHt) || (!SansTtcLu && TotalTtcLu != TotalTtc) || (ATvaLue && TotalTvaLu != TotalTva);
}

QString EcartDesTotaux(const std::optional<TkMontant>& AHtDuDocument, const std::optional<TkMontant>& ATtcDuDocument,
                       TkMontant ATotalHt, TkMontant ATotalTtc) {
    const QString motif = QStringLiteral("#,##0.00");
    const QString lignes[] = {FormaterMontant(ATotalHt, motif), FormaterMontant(ATotalTtc, motif)};
    // With one total missing, only the stated one is quoted for the document, while the lines
    // still show both of theirs. A document giving just TTC 120.00 reads "le document : TTC 120,00
    // ; les lignes : HT …, TTC …", give or take the number format.
    if (!AHtDuDocument || !ATtcDuDocument)
        return FormatTraduit(QStringLiteral("le document : %s ; les lignes : HT %s, TTC %s"),
                             {!AHtDuDocument ? FormatTraduit(QStringLiteral("TTC %s"), {FormaterMontant(ATtcDuDocument.value_or(TkMontant()), motif)})
                                             : FormatTraduit(QStringLiteral("HT %s"), {FormaterMontant(*AHtDuDocument, motif)}),
                              lignes[0], lignes[1]});
    return FormatTraduit(QStringLiteral("le document : HT %s, TTC %s ; les lignes : HT %s, TTC %s"),
                         {FormaterMontant(*AHtDuDocument, motif), FormaterMontant(*ATtcDuDocument, motif), lignes[0], lignes[1]});
}

QString TkFactureSaisie::EcartEnClair() const {
    // The Sans flags become absent values here, so a total the document never stated is left out
    // instead of being quoted as zero. ATotauxLus is not tested: call this on an invoice that has
    // totals read.
    return EcartDesTotaux(SansHtLu ? std::nullopt : std::optional<TkMontant>(TotalHtLu),
                          SansTtcLu ? std::nullopt : std::optional<TkMontant>(TotalTtcLu), TotalHt, TotalTtc);
}

namespace {
// The gap of one total beyond its rounding, when the document states it.
bool Manque(const std::optional<TkMontant>& ADuDocument, TkMontant ALignes, TkMontant ATolerance) {
    // Strictly greater, so a gap equal to the tolerance is still rounding. The absolute value
    // treats lines above and below the document alike, which credit notes and negative amounts
    // need.
    return ADuDocument && (*ADuDocument - ALignes).Abs() > ATolerance;
}
}  // namespace

bool EcartHorsArrondi(const std::optional<TkMontant>& AHtDuDocument, const std::optional<TkMontant>& ATvaDuDocument,
                      const std::optional<TkMontant>& ATtcDuDocument, TkMontant AHt, TkMontant ATva, TkMontant ATtc,
                      qsizetype ALignes) {
    // The verdict is drawn from the sentence itself, so a gap is reported exactly when there is a
    // sentence to show for it. A tolerance changed in PhraseEcart changes both.
    return !PhraseEcart(AHtDuDocument, ATvaDuDocument, ATtcDuDocument, AHt, ATva, ATtc, ALignes).isEmpty();
}

QString PhraseEcart(const std::optional<TkMontant>& AHtDuDocument, const std::optional<TkMontant>& ATvaDuDocument,
                    const std::optional<TkMontant>& ATtcDuDocument, TkMontant AHt, TkMontant ATva, TkMontant ATtc,
                    qsizetype ALignes) {
    const TkMontant centime = TkMontant::DeBrut(TkMontant::Unite / 100);
    // One cent plus half a cent per line, since a document may have rounded VAT line by line. With
    // 3 lines the tolerance is 0.01 + 3 × 0.005 = 0.025: a TTC gap of 0.02 passes and one of 0.03
    // is reported.
    const TkMontant tolerance = centime + TkMontant::DeBrut(TkMontant::Unite / 200) * qint64(ALignes);
    // Takes the lines' amount first and the document's second, the order in which the three
    // sentences quote them; the third figure is their distance, without sign.
    const auto phrase = [](const QString& AMotif, TkMontant ALignes, TkMontant ADocument) {
        const QString m = QStringLiteral("#,##0.00");
        return FormatTraduit(AMotif, {FormaterMontant(ALignes, m), FormaterMontant(ADocument, m),
                                      FormaterMontant((ADocument - ALignes).Abs(), m)});
    };
    // The amounts are to the cent: a cent apart is a gap of the total without VAT.
    if (Manque(AHtDuDocument, AHt, centime - TkMontant::DeBrut(1)))
        return phrase(QStringLiteral("Les lignes lues font %s HT, le document dit %s HT (écart de %s) : vérifiez les lignes."), AHt,
                      *AHtDuDocument);
    if (Manque(ATtcDuDocument, ATtc, tolerance))
        return phrase(QStringLiteral("Les lignes lues font %s TTC, le document dit %s TTC (écart de %s) : vérifiez les lignes."),
                      ATtc, *ATtcDuDocument);
    if (Manque(ATvaDuDocument, ATva, tolerance))
        return phrase(QStringLiteral("Les lignes lues font %s de TVA, le document dit %s de TVA (écart de %s) : vérifiez les "
                                     "lignes."),
                      ATva, *ATvaDuDocument);
    return QString();
}

std::optional<TkMontant> TotalTtcDuDocument(const std::optional<TkMontant>& ATtcLu, TkMontant ADejaPaye, TkMontant ANetAPayer,
                                            qsizetype ALignes) {
    // Only the TTC is handed to PhraseEcart, and the net to pay stands in for the lines' total, so
    // an empty sentence means the document printed the net. Lines making 1200.00 with 300.00
    // already paid give a net of 900.00: a document total of 900.00 yields none, one of 1200.00 is
    // kept. With nothing already paid the two amounts are the same and the total must stay
    // comparable.
    if (ATtcLu && ADejaPaye != TkMontant() &&
        ::PhraseEcart(std::nullopt, std::nullopt, ATtcLu, TkMontant(), TkMontant(), ANetAPayer, ALignes).isEmpty())
        return std::nullopt;
    return ATtcLu;
}

std::optional<TkMontant> TkFactureSaisie::TtcDuDocument() const {
    // A total that was not read must be absent here, not zero, or the lines would be measured
    // against 0.00.
    if (!ATotauxLus || SansTtcLu) return std::nullopt;
    return TotalTtcDuDocument(TotalTtcLu, DejaPaye, NetAPayer, Lignes.size());
}

QString TkFactureSaisie::PhraseEcart() const {
    if (!ATotauxLus) return QString();
    // Turns a flag and its amount into an optional, the form in which the free function recognises
    // a total that was not stated.
    const auto lu = [](bool ALu, TkMontant AMontant) { return ALu ? std::optional<TkMontant>(AMontant) : std::nullopt; };
    // The leading :: is required: inside the class the plain name finds the member without
    // parameters, which hides the free function.
    return ::PhraseEcart(lu(!SansHtLu, TotalHtLu), lu(ATvaLue, TotalTvaLu), TtcDuDocument(), TotalHt, TotalTva, TotalTtc,
                         Lignes.size());
}

bool TkFactureSaisie::EcartHorsArrondi() const { return !PhraseEcart().isEmpty(); }

// Validation and acceptance each close the question for good, whatever the amounts say, so the
// tolerance is consulted only for a draft still undecided.
bool TkFactureSaisie::EcartOuvert() const { return !EstValidee() && !EcartAccepte && EcartHorsArrondi(); }

QString MontantHorsLimites(const TkFactureSaisie& AFacture) {
    const auto refus = [](const QString& ALibelle, TkMontant AMontant) {
        return FormatTraduit(QStringLiteral("%s de la facture : %s dépasse %s, le plus grand montant que compte Orv Ledra. "
                                            "Réduisez ses lignes, ou partagez-les entre plusieurs factures."),
                             {ALibelle, Euros(AMontant), Euros(TkMontant::Plafond())});
    };
    const TkFactureSaisie& f = AFacture;
    if (f.TotalHt.HorsPlafond()) return refus(Traduire(QStringLiteral("Total HT")), f.TotalHt);
    // The breakdown rows are looked at before the VAT total they add up to, so the sentence points
    // at the rate at fault and not merely at the sum.
    for (const TkTvaFacture& t : f.Tva) {
        const QString taux = FormaterFlottant(t.Taux, QStringLiteral("0.####"));
        if (t.Base.HorsPlafond()) return refus(FormatTraduit(QStringLiteral("Base de TVA à %s %%"), {taux}), t.Base);
        if (t.Montant.HorsPlafond()) return refus(FormatTraduit(QStringLiteral("TVA à %s %%"), {taux}), t.Montant);
    }
    if (f.TotalTva.HorsPlafond()) return refus(Traduire(QStringLiteral("Total de TVA")), f.TotalTva);
    if (f.TotalTtc.HorsPlafond()) return refus(Traduire(QStringLiteral("Total TTC")), f.TotalTtc);
    if (f.DejaPaye.HorsPlafond()) return refus(Traduire(QStringLiteral("Déjà payé")), f.DejaPaye);
    if (f.NetAPayer.HorsPlafond()) return refus(Traduire(QStringLiteral("Net à payer")), f.NetAPayer);
    return QString();
}

void TkFactureSaisie::Recalculer() {
    // Done first because the stored spelling is what the base admits, and because the tests below
    // and the save both use this field.
    CategorieVente = CategorieVenteRangee(CategorieVente);
    const TkCategorieTva cat = CategorieTvaDeVente(CategorieVente, MotifExoneration, CodeExoneration);
    // Whether the lines keep their own rates: outside a normal sale every line is brought to 0 %.
    const bool normale = Egal(CategorieVente, Normale);
    // In a normal sale, the lines at 0 % whose reason the invoice states
    // (disbursements, an exempt service beside taxed ones) are exempt lines
    // with their own breakdown row; without a reason they stay standard
    // lines, which the validation refuses.
    const TkCategorieTva exoneree = {QStringLiteral("E"), MotifExoneration.trimmed(), CodeExoneration.trimmed()};
    // All three conditions matter: a normal sale, a reason that is not blank, and a rate of zero
    // or less. A blank reason leaves the line in the standard category at its own rate.
    const auto exemptee = [&](const TkLigne& ALigne) { return normale && !exoneree.Motif.isEmpty() && ALigne.TauxTva <= 0; };

    // Each line within the bound first, so that the sentence names the line.
    for (qsizetype i = 0; i < Lignes.size(); ++i) {
        TkLigne& l = Lignes[i];
        try {
            // The amount is rounded per line and the totals add these rounded amounts, so 3 ×
            // 0.333 counts as 1.00 in every sum that follows.
            l.MontantHt = ArrondirAuCentime(l.Quantite * l.PrixNet);
        } catch (const EkMontant&) {
            // The exception raised by the money type does not know which line it came from, so it
            // is replaced by one that does.
            throw EkMontant(LigneHorsLimites(i));
        }
    }
    // Within it, the lines' sums and VAT may still pass what the money type
    // counts: the totals then cannot be computed at all.
    const auto sommer = [&] {
        // One running total per VAT category and rate. BaseServices is the part of Base that comes
        // from services; the goods part is their difference. Motif points to cat or exoneree, both
        // of which outlive the list.
        struct TkCle {
            QString Categorie;
            double Taux;
            TkMontant Base;
            TkMontant BaseServices;
            const TkCategorieTva* Motif;
        };
        QList<TkCle> cles;
        bool biens = false;
        bool services = false;
        TotalHt = TkMontant();

        for (TkLigne& l : Lignes) {
            const bool exempte = exemptee(l);
            // The zero is written back to the line itself, so the line stored by
            // EcrireDetailFacture agrees with its breakdown row.
            if (!normale || exempte) l.TauxTva = 0;
            l.Categorie = exempte ? exoneree.Categorie : cat.Categorie;
            // Whatever is not SERVICE, an empty nature included, becomes BIEN, so the nature is
            // one of two exact spellings from here on.
            l.Nature = Egal(l.Nature.trimmed(), Service) ? Service : Bien;
            TotalHt += l.MontantHt;
            const bool service = l.Nature == Service;
            (service ? services : biens) = true;
            // Each line belongs to the first key within the tolerance of its
            // rate, so that no line is ever counted under two keys.
            auto cle = std::find_if(cles.begin(), cles.end(), [&](const TkCle& k) {
                // The rate is compared with the one the key was created with, not with the last
                // line added, so a series of slightly different rates cannot drift away from it.
                return k.Categorie == l.Categorie && qAbs(k.Taux - l.TauxTva) <= ToleranceTaux;
            });
            if (cle == cles.end()) {
                cles.append({l.Categorie, l.TauxTva, TkMontant(), TkMontant(), exempte ? &exoneree : &cat});
                // Appending may move the list's storage and invalidates the iterator found above,
                // so it is taken again.
                cle = cles.end() - 1;
            }
            cle->Base += l.MontantHt;
            if (service) cle->BaseServices += l.MontantHt;
        }

        // The previous breakdown is dropped, which lets Recalculer run any number of times on the
        // same record without adding rows.
        Tva.clear();
        TotalTva = TkMontant();
        for (const TkCle& k : cles) {
            // The VAT of a rate is rounded once on its whole base; the goods row
            // takes the difference, so the rows of a rate add up to it.
            const TkMontant tvaServices = TvaDe(k.BaseServices, k.Taux);
            // With services of 10.03 and goods of 10.03 at 20 %, the whole base 20.06 gives 4.01
            // and the services 2.01, leaving 2.00 to the goods. Rounding each nature on its own
            // would give 2.01 twice, a cent too much.
            const TkMontant tva = TvaDe(k.Base, k.Taux);
            const TkCategorieTva& m = *k.Motif;
            // A nature whose lines cancel out gets no row. Nothing is lost from the VAT: a zero
            // services base has no VAT, and when the goods cancel out the services carry all of
            // it.
            if (!k.BaseServices.EstNul())
                Tva.append({k.Categorie, k.Taux, Service, k.BaseServices, tvaServices, m.Motif, m.CodeMotif});
            if (k.Base != k.BaseServices)
                Tva.append({k.Categorie, k.Taux, Bien, k.Base - k.BaseServices, tva - tvaServices, m.Motif, m.CodeMotif});
            TotalTva += tva;
        }

        TotalTtc = TotalHt + TotalTva;
        const bool facture = TypeCode == QLatin1String("380");
        // Must come before the net to pay and the framework code, both of which depend on it.
        if (!facture) DejaPaye = TkMontant();
        NetAPayer = TotalTtc - DejaPaye;
        // The letter tells goods, services or both, and an invoice without lines falls to B. The
        // digit is 4 for a "380" with something already paid, otherwise 1: goods and services with
        // a deposit deducted give "M4".
        Cadre = QString(biens && services ? QLatin1Char('M') : services ? QLatin1Char('S') : QLatin1Char('B')) +
                QLatin1Char(facture && !DejaPaye.EstNul() ? '4' : '1');
    };
    try {
        sommer();
    } catch (const EkMontant&) {
        // Raised when an addition or a VAT amount overflows midway. The fields then hold partial
        // sums, so no single total can be quoted and the sentence speaks of the totals as a whole.
        throw EkMontant(TotauxHorsLimites());
    }
    // Catches the other case: sums the money type could hold, yet beyond the bound the base can
    // read back. The totals are complete at this point, so the first excessive one can be named.
    const QString refus = MontantHorsLimites(*this);
    if (!refus.isEmpty()) throw EkMontant(refus);
}

// ---------------------------------------------------------------- stored invoices

TkFactureSaisie LireFacture(TkBase& ABase, qint64 AId, QString* AIllisible) {
    if (AIllisible) AIllisible->clear();
    TkFactureSaisie f;
    // What does not read is named, each kind in its own sentence.
    QStringList montants;
    QStringList dates;
    // An unreadable date becomes an empty one and its label is kept in the list, so reading goes
    // on and all the bad dates are reported together.
    const auto date = [&](const TkValeurSql& AValeur, const QString& ALibelle) {
        return DateOuIllisible(AValeur, ALibelle, dates).value_or(TkDate());
    };
    {
        TkRequete q = ABase.Requete(Sql("SELECT * FROM FACTURES WHERE ID = :ID"), {AId});
        if (!q.Suivante()) throw EkBase(FormatTraduit(QStringLiteral("La facture %d est introuvable."), {AId}));
        const auto texte = [&](const char* ANom) { return q.Texte(QString::fromLatin1(ANom)); };
        const auto entier = [&](const char* ANom) { return q.Entier(QString::fromLatin1(ANom)); };
        const auto nul = [&](const char* ANom) { return q.EstNul(QString::fromLatin1(ANom)); };
        const auto colonne = [&](const char* ANom) { return q.Colonne(QString::fromLatin1(ANom)); };
        f.Id = AId;
        f.Etat = texte("ETAT");
        f.IdSerie = entier("ID_SERIE");
        f.Numero = texte("NUMERO");
        f.TypeCode = texte("TYPE_CODE");
        f.DateFacture = date(colonne("DATE_FACTURE"), Traduire(QStringLiteral("date de la facture")));
        f.DateEcheance = date(colonne("DATE_ECHEANCE"), Traduire(QStringLiteral("échéance")));
        f.DateLivraison = date(colonne("DATE_LIVRAISON"), Traduire(QStringLiteral("date de livraison")));
        f.IdClient = entier("ID_CLIENT");
        f.Circuit = texte("CIRCUIT");
        f.Cadre = texte("CADRE");
        f.CategorieVente = texte("CATEGORIE_VENTE");
        f.MotifExoneration = texte("MOTIF_EXONERATION");
        f.CodeExoneration = texte("CODE_EXONERATION");
        f.Objet = texte("OBJET");
        f.ReferenceAcheteur = texte("REFERENCE_ACHETEUR");
        f.ReferenceCommande = texte("REFERENCE_COMMANDE");
        f.ConditionsPaiement = texte("CONDITIONS_PAIEMENT");
        f.AdresseFeClient = texte("ADRESSE_FE_CLIENT");
        f.Origine = texte("ORIGINE");
        f.IdDocument = entier("ID_DOCUMENT");
        // A stored amount that does not read (beyond the money's bound, a
        // text, NULL where one is always written) reads as nothing and is
        // named; a total the document did not state is NULL on purpose.
        const auto centimes = [&](const char* ANom, const QString& ALibelle, bool ANulAdmis = false) {
            // Labels are gathered in montants instead of throwing at the first bad column, so the
            // user learns of all of them at once. NULL is accepted silently only where ANulAdmis
            // says it may be missing.
            const TkValeurSql v = colonne(ANom);
            if (ANulAdmis && v.EstNul()) return TkMontant();
            if (const std::optional<TkMontant> m = MontantDeColonne(v)) return *m;
            montants << MontantIllisible(ALibelle, v);
            return TkMontant();
        };
        // Needed before Recalculer runs below: unlike the other current totals it cannot be found
        // from the lines, and the net to pay and the framework code are computed from it.
        f.DejaPaye = centimes("DEJA_PAYE", Traduire(QStringLiteral("déjà payé")));
        // Either total alone when the document stated only that one.
        f.ATotauxLus = !nul("TOTAL_HT_LU") || !nul("TOTAL_TTC_LU");
        // These two flags mean something only when at least one total was stated. A document
        // giving just its TTC sets ATotauxLus and SansHtLu; one giving neither leaves all three
        // false.
        f.SansHtLu = f.ATotauxLus && nul("TOTAL_HT_LU");
        f.SansTtcLu = f.ATotauxLus && nul("TOTAL_TTC_LU");
        f.TotalHtLu = centimes("TOTAL_HT_LU", Traduire(QStringLiteral("total HT du document")), true);
        f.TotalTtcLu = centimes("TOTAL_TTC_LU", Traduire(QStringLiteral("total TTC du document")), true);
        f.ATvaLue = !nul("TOTAL_TVA_LU");
        f.TotalTvaLu = centimes("TOTAL_TVA_LU", Traduire(QStringLiteral("total de TVA du document")), true);
        // Never read back (the lines give them), but a row stored with them
        // unreadable is what the editor must say. Only the total with VAT is
        // always there: a validated row cannot lack it.
        centimes("TOTAL_HT", Traduire(QStringLiteral("total HT")), true);
        centimes("TOTAL_TVA", Traduire(QStringLiteral("total de TVA")), true);
        centimes("TOTAL_TTC", Traduire(QStringLiteral("total TTC")));
        centimes("NET_A_PAYER", Traduire(QStringLiteral("net à payer")), true);
        f.EcartAccepte = entier("ECART_ACCEPTE") == 1;
        f.Doutes = DoutesDuTexte(texte("DOUTES_LECTURE"));
        f.ValideeLe = texte("VALIDEE_LE");
        // EnregistrerFacture compares this with the row to detect a change made since this
        // reading.
        f.VersionLigne = static_cast<int>(entier("VERSION_LIGNE"));
    }
    {
        // The order by RANG restores the order in which EcrireDetailFacture numbered the lines.
        // Their amount and VAT category are not selected, because Recalculer sets both.
        TkRequete q = ABase.Requete(
            Sql("SELECT DESIGNATION, QUANTITE, UNITE, PRIX_NET, TAUX_TVA, NATURE FROM FACTURES_LIGNES WHERE ID_FACTURE = :ID ORDER BY RANG"),
            {AId});
        while (q.Suivante()) {
            TkLigne l;
            l.Designation = q.Texte(QStringLiteral("DESIGNATION"));
            l.Quantite = q.Reel(QStringLiteral("QUANTITE"));
            l.Unite = q.Texte(QStringLiteral("UNITE"));
            l.PrixNet = q.Reel(QStringLiteral("PRIX_NET"));
            l.TauxTva = q.Reel(QStringLiteral("TAUX_TVA"));
            l.Nature = q.Texte(QStringLiteral("NATURE"));
            f.Lignes.append(l);
        }
    }
    {
        TkRequete q = ABase.Requete(Sql("SELECT NUMERO, DATE_FACTURE, ID_CITEE FROM FACTURES_REFERENCES WHERE ID_FACTURE = :ID ORDER BY ID"), {AId});
        while (q.Suivante()) {
            const QString numero = q.Texte(QStringLiteral("NUMERO"));
            f.References.append({numero,
                                 date(q.Colonne(QStringLiteral("DATE_FACTURE")),
                                      FormatTraduit(QStringLiteral("date de la facture citée %s"), {numero})),
                                 q.Entier(QStringLiteral("ID_CITEE"))});
        }
    }
    QString incalculable;
    try {
        f.Recalculer();
    } catch (const EkMontant& e) {
        // Kept aside instead of being let through, so that it can be reported together with the
        // unreadable amounts and dates.
        incalculable = e.Message();
    }
    if (montants.isEmpty() && dates.isEmpty() && incalculable.isEmpty()) return f;
    QStringList dit;
    if (!montants.isEmpty()) {
        const QString noms = montants.join(QStringLiteral(" ; "));
        // The advice depends on the state: a draft can be corrected and saved again, while
        // EnregistrerFacture refuses a validated invoice.
        dit << (f.EstValidee() ? FormatTraduit(QStringLiteral("Cette facture validée porte dans la base un montant illisible (%s) : "
                                                              "la base a été modifiée hors d'Orv Ledra."),
                                               {noms})
                               : FormatTraduit(QStringLiteral("Ce brouillon porte dans la base un montant illisible (%s) : "
                                                              "corrigez-le et enregistrez-le, ou supprimez-le."),
                                               {noms}));
    }
    if (!dates.isEmpty()) {
        const QString noms = dates.join(QStringLiteral(" ; "));
        dit << (f.EstValidee() ? FormatTraduit(QStringLiteral("Cette facture validée porte dans la base une date illisible (%s) : "
                                                              "la base a été modifiée hors d'Orv Ledra."),
                                               {noms})
                               : FormatTraduit(QStringLiteral("Ce brouillon porte dans la base une date illisible (%s) : "
                                                              "corrigez-la et enregistrez-le, ou supprimez-le."),
                                               {noms}));
    }
    if (!incalculable.isEmpty()) dit << incalculable;
    // A caller that passes no AIllisible has no way to learn that values are missing, so it gets
    // an exception and no record.
    if (!AIllisible)
        throw EkBase(FormatTraduit(QStringLiteral("La facture %d ne se lit pas : %s"), {AId, dit.join(QLatin1Char(' '))}));
    if (!incalculable.isEmpty()) {
        // Nothing half-computed is handed on.
        for (TkLigne& l : f.Lignes) l.MontantHt = TkMontant();
        f.Tva.clear();
        // Recalculer stopped partway, so the sums it reached are replaced by zero along with the
        // line amounts and the breakdown. DejaPaye stays, being an entered value.
        f.TotalHt = f.TotalTva = f.TotalTtc = f.NetAPayer = TkMontant();
    }
    *AIllisible = dit.join(QLatin1Char(' '));
    return f;
}

qint64 EnregistrerFacture(TkBase& ABase, TkFactureSaisie& AFacture) {
    // This first test relies on the state held in memory; the UPDATE below repeats it on the row,
    // which may have been validated meanwhile.
    if (AFacture.EstValidee()) throw EkFige(Traduire(QStringLiteral("Une facture validée ne se modifie pas.")));
    // The record is handed back only once the save holds, so a failure leaves
    // the caller's Id and VersionLigne as they were and a retry meets no
    // false conflict.
    TkFactureSaisie f = AFacture;
    // Before the transaction opens, so an invoice with amounts out of bounds is refused without
    // the base being touched.
    f.Recalculer();
    // The invoice row and its detail are written under this one transaction, and only Valider
    // further down commits them.
    TkTransaction t(ABase);
    // A new draft gets a bare row first, then goes through the same UPDATE as an existing one, so
    // the list of columns is kept in one place. VersionLigne is set to 0 to match the row just
    // inserted, without which the UPDATE would find nothing.
    if (f.Id == 0) {
        const QString maintenant = HorodatageMaintenant();
        ABase.Executer(Sql("INSERT INTO FACTURES (ETAT, CREE_LE, MODIFIE_LE) VALUES ('BROUILLON', ?, ?)"), {maintenant, maintenant});
        f.Id = ABase.DernierId();
        f.VersionLigne = 0;
    }
    // The WHERE clause is the conflict check. If two windows read version 3, the first save takes
    // the row to 4 and the second, still asking for 3, matches no row. The values are bound by
    // position, so a column added to the statement needs its value at the same place in the list.
    // The circuit, the client's e-invoicing address and the validation time are not written by a
    // draft's save.
    const qint64 lignes = ABase.Executer(
        Sql("UPDATE FACTURES SET ID_SERIE = ?, NUMERO = ?, TYPE_CODE = ?, DATE_FACTURE = ?, DATE_ECHEANCE = ?, DATE_LIVRAISON = ?, "
            "ID_CLIENT = ?, CADRE = ?, CATEGORIE_VENTE = ?, MOTIF_EXONERATION = ?, CODE_EXONERATION = ?, OBJET = ?, "
            "REFERENCE_ACHETEUR = ?, REFERENCE_COMMANDE = ?, CONDITIONS_PAIEMENT = ?, TOTAL_HT = ?, TOTAL_TVA = ?, TOTAL_TTC = ?, "
            "DEJA_PAYE = ?, NET_A_PAYER = ?, ORIGINE = ?, ID_DOCUMENT = ?, TOTAL_HT_LU = ?, TOTAL_TVA_LU = ?, TOTAL_TTC_LU = ?, "
            "ECART_ACCEPTE = ?, DOUTES_LECTURE = ?, MODIFIE_LE = ?, VERSION_LIGNE = VERSION_LIGNE + 1 "
            "WHERE ID = ? AND VERSION_LIGNE = ? AND ETAT = 'BROUILLON'"),
        {IdOuNul(f.IdSerie),
         TexteOuNul(f.Numero),
         f.TypeCode,
         DateOuNul(f.DateFacture),
         DateOuNul(f.DateEcheance),
         DateOuNul(f.DateLivraison),
         IdOuNul(f.IdClient),
         f.Cadre,
         f.CategorieVente,
         TexteOuNul(f.MotifExoneration),
         TexteOuNul(f.CodeExoneration),
         TexteOuNul(f.Objet),
         TexteOuNul(f.ReferenceAcheteur),
         TexteOuNul(f.ReferenceCommande),
         TexteOuNul(f.ConditionsPaiement),
         EnCentimes(f.TotalHt),
         EnCentimes(f.TotalTva),
         EnCentimes(f.TotalTtc),
         EnCentimes(f.DejaPaye),
         EnCentimes(f.NetAPayer),
         f.Origine.isEmpty() ? QStringLiteral("SAISIE") : f.Origine,
         IdOuNul(f.IdDocument),
         CentimesOuNul(f.ATotauxLus && !f.SansHtLu, f.TotalHtLu),
         CentimesOuNul(f.ATvaLue, f.TotalTvaLu),
         CentimesOuNul(f.ATotauxLus && !f.SansTtcLu, f.TotalTtcLu),
         f.EcartAccepte,
         TexteOuNul(TexteDesDoutes(f.Doutes)),
         HorodatageMaintenant(),
         f.Id,
         f.VersionLigne});
    // No row matched: the version moved on, the invoice was validated, or the row is gone.
    // Throwing here leaves before Valider, with AFacture still as received.
    if (lignes == 0)
        throw EkVersion(Traduire(
            QStringLiteral("La facture a été modifiée ailleurs depuis son ouverture : rouvrez-la pour voir ses changements.")));
    // Follows the increment made by the SQL, so the next save from the same record is not taken
    // for a conflict.
    ++f.VersionLigne;
    // No VAT rows for a draft: they are derived again at each reading.
    EcrireDetailFacture(ABase, f, false);
    t.Valider();
    // Comes after the commit on purpose; assigned earlier, a failed commit would leave the caller
    // with an Id or a version the base does not hold.
    AFacture = f;
    return f.Id;
}

// Replaces the detail wholesale by deleting and inserting. The caller must supply the id of an
// existing row, amounts already set by Recalculer, and a transaction around the call, or a failure
// midway would leave the invoice with part of its lines.
void EcrireDetailFacture(TkBase& ABase, const TkFactureSaisie& AFacture, bool AAvecTva) {
    const qint64 id = AFacture.Id;
    ABase.Executer(Sql("DELETE FROM FACTURES_LIGNES WHERE ID_FACTURE = ?"), {id});
    ABase.Executer(Sql("DELETE FROM FACTURES_REFERENCES WHERE ID_FACTURE = ?"), {id});
    // Old VAT rows go even when none will be written, so no breakdown from earlier lines can
    // remain beside the new ones.
    ABase.Executer(Sql("DELETE FROM FACTURES_TVA WHERE ID_FACTURE = ?"), {id});
    // Ranks are given afresh from 1 in list order, so moving or removing a line in the list is
    // enough to renumber them.
    int rang = 0;
    for (const TkLigne& l : AFacture.Lignes)
        ABase.Executer(Sql("INSERT INTO FACTURES_LIGNES (ID_FACTURE, RANG, DESIGNATION, QUANTITE, UNITE, PRIX_NET, MONTANT_HT, "
                           "TAUX_TVA, CATEGORIE_TVA, NATURE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id, ++rang, l.Designation.trimmed(), l.Quantite, TexteOuNul(l.Unite), l.PrixNet, EnCentimes(l.MontantHt),
                        l.TauxTva, l.Categorie, l.Nature});
    for (const TkReference& r : AFacture.References)
        ABase.Executer(Sql("INSERT INTO FACTURES_REFERENCES (ID_FACTURE, NUMERO, DATE_FACTURE, ID_CITEE) VALUES (?, ?, ?, ?)"),
                       {id, r.Numero.trimmed(), DateOuNul(r.DateFacture), IdOuNul(r.IdCitee)});
    // Lines and references are complete at this point; only the validation continues to the VAT
    // rows.
    if (!AAvecTva) return;
    for (const TkTvaFacture& v : AFacture.Tva)
        ABase.Executer(Sql("INSERT INTO FACTURES_TVA (ID_FACTURE, CATEGORIE_TVA, TAUX_TVA, NATURE, BASE_HT, MONTANT_TVA, "
                           "MOTIF_EXONERATION) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {id, v.Categorie, v.Taux, v.Nature, EnCentimes(v.Base), EnCentimes(v.Montant), TexteOuNul(v.Motif)});
}

void SupprimerBrouillon(TkBase& ABase, qint64 AId) {
    // The state is tested by the deletion itself, so an invoice validated just before cannot be
    // removed on the strength of an older reading. The count of rows is not checked: nothing
    // deleted raises no error.
    ABase.Executer(Sql("DELETE FROM FACTURES WHERE ID = ? AND ETAT = 'BROUILLON'"), {AId});
}
