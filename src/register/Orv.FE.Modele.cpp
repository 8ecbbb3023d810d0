/*
 * Checks an electronic invoice model and reports each finding as a French sentence, besides
 * computing its totals and offering small helpers for addresses, amounts and SIREN or SIRET
 * numbers. VerifierFacture runs the checks in a fixed order, and each appends to one shared list
 * of texts without stopping the next. The start of a text carries its class: one prefix marks a
 * warning that SansAvertissements drops, another marks a French rule that EstRegleFrancaise
 * recognises. Amounts are compared as whole ten-thousandths with half a cent of slack, and rates
 * as doubles with a small tolerance. CalculerTotaux needs the lines, document allowances and VAT
 * rows filled in first, since it only adds them up.
 */
#include "Orv.FE.Modele.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Orv.FE.Codes.h"
#include "Orv.Langue.h"

namespace {

// Sums are kept in 128 bits: the amounts of a model read from a file may each
// be near the 64-bit limit, and their sums must neither wrap nor fault.
using Somme = __int128;

// SansAvertissements recognises a warning by this text alone, so it has to stay at the very start
// of every finding that is meant as one.
const QString Avertissement = QStringLiteral("avertissement : ");
// In percentage points. MemeTva, the window of TkIndexTva and the French list of rates share it,
// so a rate accepted as equal in one place is equal in the others.
constexpr double ToleranceTaux = 0.00001;

// A text of blanks alone counts as missing throughout the checks, just like an empty one.
bool Blanc(const QString& ATexte) { return ATexte.trimmed().isEmpty(); }

// The negation happens in 128 bits, so even the lowest 64-bit amount has a positive counterpart.
Somme AbsSomme(Somme A) { return A < 0 ? -A : A; }

// The "0.00" text of a sum in ten-thousandths, halves away from zero, with the
// user's decimal separator; never "-0.00".
QString SommeTexte(Somme ABrut) {
    // A sum that fits an amount goes through the normal formatter; the digits are made by hand
    // only beyond the 64-bit range.
    if (ABrut >= std::numeric_limits<qint64>::min() && ABrut <= std::numeric_limits<qint64>::max())
        return MontantTexte(TkMontant::DeBrut(static_cast<qint64>(ABrut)));
    const bool negatif = ABrut < 0;
    // Rounding works on the magnitude and the sign comes back at the end, which is what sends
    // halves away from zero: a remainder of 50 ten-thousandths reaches the next cent, while 49 is
    // cut off.
    unsigned __int128 centimes = (static_cast<unsigned __int128>(AbsSomme(ABrut)) + 50) / 100;
    const unsigned __int128 entier = centimes / 100;
    const unsigned fraction = static_cast<unsigned>(centimes % 100);
    QString chiffres;
    unsigned __int128 reste = entier;
    // Digits come out last first, hence the prepend.
    do {
        chiffres.prepend(QLatin1Char(static_cast<char>('0' + static_cast<int>(reste % 10))));
        reste /= 10;
    } while (reste != 0);
    // The cents are padded to two digits: 5 cents give "05", not "5".
    QString texte = chiffres + ReglagesFormat().SeparateurDecimal +
                    QString::number(fraction).rightJustified(2, QLatin1Char('0'));
    // A value on this path lies beyond the 64-bit range, so it cannot have rounded to zero and the
    // minus sign always stands before a real amount.
    return negatif ? QLatin1Char('-') + texte : texte;
}

// The shortest decimal text that reads back as the same double, with the
// user's decimal separator, never in exponent form.
QString NombreTexte(double AValeur) {
    // The 'f' format always writes a point, whatever the locale, so the replacement below has one
    // known character to look for.
    QString texte = QString::number(AValeur, 'f', QLocale::FloatingPointShortest);
    texte.replace(QLatin1Char('.'), ReglagesFormat().SeparateurDecimal);
    return texte;
}

// The limit is strict, at half a cent: 100.00 equals 100.0049 (49 ten-thousandths apart) but not
// 100.0050. This absorbs amounts kept with four decimals while still showing a difference of one
// cent.
bool SommesEgales(Somme A, Somme B) { return AbsSomme(A - B) < 50; }

// Only the plain space is removed. A tab or a non-breaking space stays in the text and makes a
// later digit test fail.
QString SansEspaces(const QString& ATexte) {
    QString r = ATexte;
    r.remove(QLatin1Char(' '));
    return r;
}

// True for an empty text, so callers also test the length. Only ASCII digits pass, which the
// arithmetic of LuhnValide relies on when it subtracts '0'.
bool QueDesChiffres(const QString& ATexte) {
    for (QChar c : ATexte)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

Somme RemisesEtCharges(const QList<TkFeRemiseCharge>& AListe) {
    Somme s = 0;
    // The cast comes before the minus sign because negating the lowest 64-bit amount would
    // overflow in 64 bits. A charge of 5.00 and an allowance of 8.00 give -3.00, that is -30000.
    for (const TkFeRemiseCharge& rc : AListe) s += rc.EstCharge ? rc.Montant.Brut() : -static_cast<Somme>(rc.Montant.Brut());
    return s;
}

// The VAT rows of one category sorted by rate, so that finding the rows a
// line or an allowance belongs to costs a binary search instead of a pass
// over all rows. Rows whose rate is not finite can match nothing.
class TkIndexTva {
public:
    // Each entry keeps the row's position in ALignes and not the row itself, so the index is good
    // only while that list keeps its order and length.
    explicit TkIndexTva(const QList<TkFeTva>& ALignes) {
        for (qsizetype i = 0; i < ALignes.size(); ++i) {
            // A NaN compares false with everything, which would break the ordering that std::sort
            // and std::lower_bound depend on.
            if (!std::isfinite(ALignes[i].Taux)) continue;
            FParCategorie[ALignes[i].Categorie].push_back({ALignes[i].Taux, i});
        }
        for (auto& rangs : FParCategorie) std::sort(rangs.begin(), rangs.end());
    }

    // Calls AFaire(index of the row) for each row that MemeTva matches.
    template <typename F>
    void PourChaque(const QString& ACategorie, double ATaux, F&& AFaire) const {
        // A line whose rate is NaN or infinite therefore finds no row, and VerifierLignesVentilees
        // reports it as having none.
        if (!std::isfinite(ATaux)) return;
        const auto it = FParCategorie.constFind(ACategorie);
        if (it == FParCategorie.constEnd()) return;
        const auto& rangs = *it;
        // A window a little wider than the tolerance, then the exact test.
        auto p = std::lower_bound(rangs.begin(), rangs.end(), Rang{ATaux - 2 * ToleranceTaux, -1});
        // The probe's index of -1 sorts before any real row of the same rate, so none is skipped.
        // For a rate of 20 the scan covers 19.99998 to 20.00002 and MemeTva keeps about 19.99999
        // to 20.00001; the extra width ensures that rounding at the window's edge loses no row the
        // exact test would accept.
        for (; p != rangs.end() && p->Taux <= ATaux + 2 * ToleranceTaux; ++p)
            if (MemeTva(ACategorie, ATaux, ACategorie, p->Taux)) AFaire(p->Index);
    }

private:
    // Ordered by rate, then by position, so rows with equal rates come out in the order of the
    // invoice.
    struct Rang {
        double Taux;
        qsizetype Index;
        bool operator<(const Rang& A) const { return Taux < A.Taux || (Taux == A.Taux && Index < A.Index); }
    };
    // The category text is the key exactly as written: a difference in case or blanks makes
    // another group.
    QHash<QString, std::vector<Rang>> FParCategorie;
};

// Tests presence only. Whether a code is an admitted one is left to VerifierCodes, which passes
// over blank codes, so a missing currency or type is not also reported there as an unknown code.
void VerifierEntete(const TkFacture& F, QStringList& R) {
    if (Blanc(F.Numero)) R << QStringLiteral("le numéro de la facture manque (BT-1)");
    if (F.DateEmission.EstVide()) R << QStringLiteral("la date de la facture manque (BT-2)");
    if (Blanc(F.TypeCode)) R << QStringLiteral("le type de la facture manque (BT-3)");
    if (Blanc(F.Devise)) R << QStringLiteral("la devise manque (BT-5)");
    if (Blanc(F.Vendeur.Nom)) R << QStringLiteral("le nom du vendeur manque (BT-27)");
    if (Blanc(F.Vendeur.Adresse.Pays)) R << QStringLiteral("le pays du vendeur manque (BT-40)");
    if (Blanc(F.Acheteur.Nom)) R << QStringLiteral("le nom de l'acheteur manque (BT-44)");
    if (Blanc(F.Acheteur.Adresse.Pays)) R << QStringLiteral("le pays de l'acheteur manque (BT-55)");
    if (F.Lignes.isEmpty()) R << QStringLiteral("la facture n'a aucune ligne (BG-25)");
    // Only the days are compared, so a period that starts and ends on the same day is accepted.
    // With just one of the two dates given there is nothing to compare.
    if (!F.PeriodeDebut.EstVide() && !F.PeriodeFin.EstVide() && F.PeriodeFin.DatePart() < F.PeriodeDebut.DatePart())
        R << QStringLiteral("la période de facturation finit avant de commencer (BR-29)");
}

// Missing words and codes are refused, but a net amount that does not match its quantity and price
// is only a warning.
void VerifierLigne(const TkFeLigne& L, QStringList& R) {
    if (Blanc(L.Designation)) R << Format(QStringLiteral("ligne %s : la désignation manque (BT-153)"), {L.Numero});
    if (Blanc(L.Unite)) R << Format(QStringLiteral("ligne %s : l'unité manque (BT-130)"), {L.Numero});
    if (Blanc(L.Categorie)) R << Format(QStringLiteral("ligne %s : la catégorie de TVA manque (BT-151)"), {L.Numero});
    if (L.PrixNet < 0) R << Format(QStringLiteral("ligne %s : un prix net ne peut pas être négatif (BT-146)"), {L.Numero});

    // The price is that of QuantiteBase units: 250 units at 12.00 per 100 make 250 x 12 / 100 =
    // 30.00. A base of zero is read as one, which also avoids dividing by zero.
    const double base = L.QuantiteBase == 0 ? 1.0 : L.QuantiteBase;
    const std::optional<TkMontant> produit = TkMontant::EssayerDeDouble(L.Quantite * L.PrixNet / base);
    // Without a product that fits an amount there is nothing to compare the net with, so the
    // line's check ends here.
    if (!produit) {
        R << Format(QStringLiteral("ligne %s : montant hors limites"), {L.Numero});
        return;
    }
    const Somme attendu = static_cast<Somme>(produit->Brut()) + RemisesEtCharges(L.RemisesCharges);
    const double ecart = static_cast<double>(AbsSomme(L.MontantNet.Brut() - attendu));  // ten-thousandths
    // One cent, plus a millionth of the currency unit per unit of quantity, as rounding in the
    // unit price is multiplied by the quantity. 10 units allow about 100.1 ten-thousandths, and
    // 100 000 units allow 0.11, that is 1100.
    const double tolerance = (std::fabs(L.Quantite) * 0.000001 + 0.01) * TkMontant::Unite;
    if (ecart > tolerance)
        R << Format(QStringLiteral("%sligne %s : %s ne vaut pas %s x %s, remises et charges comprises (BT-131)"),
                    {Avertissement, L.Numero, MontantTexte(L.MontantNet), NombreTexte(L.Quantite), NombreTexte(L.PrixNet)});
}

void VerifierQuantiteBase(const TkFeLigne& L, QStringList& R) {
    // A factor of 1 means the base quantity fits in four decimals as it is. A base of 0.12345
    // gives 10, and the warning says that base and prices are both multiplied, which leaves the
    // price per unit unchanged.
    const double facteur = FacteurQuantiteBase(L.QuantiteBase);
    if (facteur != 1)
        R << Format(QStringLiteral("%sligne %s : la quantité de base %s a plus de quatre décimales : elle s'écrit multipliée par %s, "
                                   "ses prix aussi, au même prix unitaire (BT-149)"),
                    {Avertissement, L.Numero, NombreTexte(L.QuantiteBase), NombreTexte(facteur)});
}

void VerifierTotaux(const TkFacture& F, QStringList& R) {
    Somme lignes = 0;
    for (const TkFeLigne& l : F.Lignes) lignes += l.MontantNet.Brut();
    Somme tva = 0;
    for (const TkFeTva& t : F.Tva) tva += t.Montant.Brut();
    const Somme totalLignes = F.TotalLignes.Brut();
    const Somme totalHt = F.TotalHt.Brut();
    const Somme totalTva = F.TotalTva.Brut();
    const Somme totalTtc = F.TotalTtc.Brut();

    if (!SommesEgales(lignes, totalLignes))
        R << Format(QStringLiteral("le total des lignes %s ne vaut pas leur somme %s (BT-106)"),
                    {MontantTexte(F.TotalLignes), SommeTexte(lignes)});
    // The first operand is already a Somme, so each step of the calculation runs in 128 bits.
    // Starting with two plain 64-bit amounts could overflow before the result was widened. The net
    // amount below relies on the same order.
    if (!SommesEgales(totalHt, totalLignes + F.TotalCharges.Brut() - F.TotalRemises.Brut()))
        R << QStringLiteral("le total HT ne vaut pas lignes - remises + charges (BT-109)");
    if (!SommesEgales(tva, totalTva))
        R << QStringLiteral("le total de TVA ne vaut pas la somme des TVA par taux (BT-110)");
    if (!SommesEgales(totalTtc, totalHt + totalTva))
        R << QStringLiteral("le TTC ne vaut pas HT + TVA (BT-112)");
    if (!SommesEgales(F.NetAPayer.Brut(), totalTtc + F.Arrondi.Brut() - F.DejaPaye.Brut()))
        R << QStringLiteral("le net à payer ne vaut pas TTC - déjà payé + arrondi (BT-115)");
}

// Each VAT row should have as its base the net amounts of its category and rate. Two rows with the
// same category and rate each collect the whole amount, so 100.00 split into rows of 60.00 and
// 40.00 is reported on both.
void VerifierVentilation(const TkFacture& F, const TkIndexTva& AIndex, QStringList& R) {
    // One slot per VAT row, at the same position as in F.Tva, which is the position TkIndexTva
    // hands back. A row that nothing matches keeps an expected base of zero.
    std::vector<Somme> attendues(F.Tva.size(), 0);
    for (const TkFeLigne& l : F.Lignes)
        AIndex.PourChaque(l.Categorie, l.TauxTva, [&](qsizetype i) { attendues[i] += l.MontantNet.Brut(); });
    // Only the allowances and charges of the whole document are added here; those of a line are
    // already part of its net amount.
    for (const TkFeRemiseCharge& rc : F.RemisesCharges) {
        const Somme montant = rc.EstCharge ? rc.Montant.Brut() : -static_cast<Somme>(rc.Montant.Brut());
        AIndex.PourChaque(rc.Categorie, rc.TauxTva, [&](qsizetype i) { attendues[i] += montant; });
    }

    for (qsizetype i = 0; i < F.Tva.size(); ++i) {
        const TkFeTva& t = F.Tva[i];
        const QString taux = NombreTexte(t.Taux);
        if (!SommesEgales(attendues[i], t.Base.Brut()))
            R << Format(QStringLiteral("TVA %s à %s %% : la base %s ne vaut pas lignes - remises + charges = %s (BT-116)"),
                        {t.Categorie, taux, MontantTexte(t.Base), SommeTexte(attendues[i])});

        // In ten-thousandths, so that 20.01 against 100.00 x 20 % is exactly one cent.
        const double ecart = std::fabs(static_cast<double>(t.Montant.Brut()) - static_cast<double>(t.Base.Brut()) * t.Taux / 100.0);
        // Beyond one whole currency unit the row is refused, and from there down to one cent it is
        // only a warning. For a base of 100.00 at 20 %, 20.01 passes (100 ten-thousandths apart),
        // 20.02 warns and 21.01 is refused. The test is written as a negation because a NaN gap
        // fails every comparison and would otherwise slip through.
        if (!(ecart <= 1.0 * TkMontant::Unite))  // also a rate that is NaN or infinite
            R << Format(QStringLiteral("TVA %s à %s %% : %s ne vaut pas %s x %s %% (BT-117)"),
                        {t.Categorie, taux, MontantTexte(t.Montant), MontantTexte(t.Base), taux});
        else if (ecart > 0.01 * TkMontant::Unite)
            R << Format(QStringLiteral("%sTVA %s à %s %% : %s s'écarte de plus d'un centime de %s x %s %% (BT-117)"),
                        {Avertissement, t.Categorie, taux, MontantTexte(t.Montant), MontantTexte(t.Base), taux});

        if (t.Categorie == QLatin1String("S") && t.Taux <= 0)
            R << QStringLiteral("TVA au taux normal sans taux (BT-119)");
        // The zero rate Z is left out on purpose of this list: it needs no reason, and
        // VerifierCategories even refuses one there.
        static const QStringList exoneres = {QStringLiteral("E"), QStringLiteral("AE"), QStringLiteral("K"),
                                             QStringLiteral("G"), QStringLiteral("O")};
        if (exoneres.contains(t.Categorie) && Blanc(t.MotifExoneration) && Blanc(t.CodeExoneration))
            R << Format(QStringLiteral("TVA %s sans motif d'exonération (BT-120 ou BT-121)"), {t.Categorie});
    }
}

// VerifierVentilation cannot notice a line that matches no row, since its amount is then added
// nowhere. This pass asks the opposite question, from the line to the rows.
void VerifierLignesVentilees(const TkFacture& F, const TkIndexTva& AIndex, QStringList& R) {
    for (const TkFeLigne& l : F.Lignes) {
        bool trouvee = false;
        AIndex.PourChaque(l.Categorie, l.TauxTva, [&](qsizetype) { trouvee = true; });
        if (!trouvee)
            R << Format(QStringLiteral("ligne %s : sa TVA %s à %s %% n'a pas de ventilation (BG-23)"),
                        {l.Numero, l.Categorie, NombreTexte(l.TauxTva)});
    }
}

// ---- Code lists ------------------------------------------------------------

void VerifierCode(TkListeCodes AListe, const QString& ACode, const QString& AQuoi, const char* ARegle, QStringList& R) {
    // A blank code is no fault here, as many of these fields are optional. The comparison is
    // exact, so a caller that tolerates surrounding blanks trims the code before passing it.
    if (Blanc(ACode) || CodeDansListe(AListe, ACode)) return;
    R << Format(QStringLiteral("%s « %s » n'est pas un code admis (%s)"), {AQuoi, ACode, QString::fromLatin1(ARegle)});
}

// The same field holds a code from one of two lists, and EstCharge decides which. AOu is the start
// of the sentence, such as the line's number, and is empty for the whole document.
void VerifierMotif(const TkFeRemiseCharge& ARc, const QString& AOu, QStringList& R) {
    if (ARc.EstCharge)
        VerifierCode(TkListeCodes::MotifsCharge, ARc.CodeMotif, AOu + QStringLiteral("le motif de charge"), "BR-CL-20", R);
    else
        VerifierCode(TkListeCodes::MotifsRemise, ARc.CodeMotif, AOu + QStringLiteral("le motif de remise"), "BR-CL-19", R);
}

// AQui completes the French sentence ("du vendeur", "de l'acheteur"). The rule for a missing
// address scheme is passed in because it has a different number for the seller and the buyer.
void VerifierPartieCodes(const TkFePartie& P, const QString& AQui, const char* ARegleSchemaAdresse, QStringList& R) {
    VerifierCode(TkListeCodes::Pays, P.Adresse.Pays.trimmed(), QStringLiteral("le pays ") + AQui, "BR-CL-14", R);
    VerifierCode(TkListeCodes::SchemasIdentifiant, P.Identifiant.Schema, QStringLiteral("le schéma de l'identifiant ") + AQui, "BR-CL-10", R);
    VerifierCode(TkListeCodes::SchemasIdentifiant, P.IdentifiantLegal.Schema, QStringLiteral("le schéma de l'identifiant légal ") + AQui, "BR-CL-11", R);
    // An address without a value is left alone here; its absence is a finding only under the
    // French rules.
    if (!P.AdresseElectronique.EstVide()) {
        if (Blanc(P.AdresseElectronique.Schema))
            R << Format(QStringLiteral("l'adresse électronique %s n'a pas de schéma (%s)"), {AQui, QString::fromLatin1(ARegleSchemaAdresse)});
        else
            VerifierCode(TkListeCodes::SchemasAdresse, P.AdresseElectronique.Schema, QStringLiteral("le schéma de l'adresse électronique ") + AQui, "BR-CL-25", R);
    }
}

// A VAT number begins with the code of the country that gave it: an ISO
// country code, or "EL" for Greece; the official rules leave South Sudan out.
void VerifierPrefixeTva(const QString& ANumero, const QString& AQui, QStringList& R) {
    // Inner spaces go first, so "F R12" and "FR 12" both give the prefix "FR". The list is
    // case-sensitive, so a number starting with "fr" is reported.
    const QString numero = SansEspaces(ANumero).trimmed();
    if (numero.isEmpty()) return;
    const QString prefixe = numero.left(2);
    // "SS" needs its own exclusion because the country list would accept it, and "EL" its own
    // admission because Greece is "GR" in that list.
    if (prefixe == QLatin1String("EL") || (prefixe != QLatin1String("SS") && CodeDansListe(TkListeCodes::Pays, prefixe))) return;
    R << Format(QStringLiteral("le numéro de TVA %s « %s » ne commence pas par le code de son pays, comme FR (BR-CO-09)"),
                {AQui, ANumero.trimmed()});
}

// Goes through every coded field of the invoice. Each call names the rule to quote, since one list
// serves several rules: the VAT categories answer to BR-CL-18 on a line and to BR-CL-17 elsewhere.
void VerifierCodes(const TkFacture& F, QStringList& R) {
    VerifierCode(TkListeCodes::TypesFacture, F.TypeCode.trimmed(), QStringLiteral("le type de facture"), "BR-CL-01", R);
    VerifierCode(TkListeCodes::Devises, F.Devise.trimmed(), QStringLiteral("la devise"), "BR-CL-04", R);
    VerifierCode(TkListeCodes::CodesDateTva, F.CodeDateTva.trimmed(), QStringLiteral("le code de date de TVA"), "BR-CL-06", R);
    VerifierCode(TkListeCodes::MoyensPaiement, F.MoyenPaiement.trimmed(), QStringLiteral("le moyen de paiement"), "BR-CL-16", R);
    VerifierPartieCodes(F.Vendeur, QStringLiteral("du vendeur"), "BR-62", R);
    VerifierPartieCodes(F.Acheteur, QStringLiteral("de l'acheteur"), "BR-63", R);
    VerifierPrefixeTva(F.Vendeur.NumeroTva, QStringLiteral("du vendeur"), R);
    VerifierPrefixeTva(F.Acheteur.NumeroTva, QStringLiteral("de l'acheteur"), R);
    VerifierCode(TkListeCodes::Pays, F.LivraisonAdresse.Pays.trimmed(), QStringLiteral("le pays de livraison"), "BR-CL-14", R);
    // The same condition as in VerifierCode, without the sentence. The two must stay in step: a
    // code refused there but accepted here would drop the line before its finding is written.
    const auto hors = [](TkListeCodes AListe, const QString& ACode) { return !Blanc(ACode) && !CodeDansListe(AListe, ACode); };
    for (const TkFeLigne& l : F.Lignes) {
        // The line's words are made only for a finding: most lines have none.
        const QString unite = l.Unite.trimmed();
        // This first pass only decides whether the line has any fault; the calls further down test
        // again and write one sentence per fault.
        bool aRedire = hors(TkListeCodes::Unites, unite) || hors(TkListeCodes::CategoriesTva, l.Categorie);
        for (const TkFeRemiseCharge& rc : l.RemisesCharges)
            aRedire = aRedire || hors(rc.EstCharge ? TkListeCodes::MotifsCharge : TkListeCodes::MotifsRemise, rc.CodeMotif);
        if (!aRedire) continue;
        const QString ou = Format(QStringLiteral("ligne %s : "), {l.Numero});
        VerifierCode(TkListeCodes::Unites, unite, ou + QStringLiteral("l'unité"), "BR-CL-23", R);
        VerifierCode(TkListeCodes::CategoriesTva, l.Categorie, ou + QStringLiteral("la catégorie de TVA"), "BR-CL-18", R);
        for (const TkFeRemiseCharge& rc : l.RemisesCharges) VerifierMotif(rc, ou, R);
    }
    for (const TkFeRemiseCharge& rc : F.RemisesCharges) {
        VerifierCode(TkListeCodes::CategoriesTva, rc.Categorie,
                     rc.EstCharge ? QStringLiteral("la catégorie de TVA d'une charge") : QStringLiteral("la catégorie de TVA d'une remise"),
                     "BR-CL-17", R);
        // The empty place is enough here, as the finding concerns the whole document and has no
        // line to name.
        VerifierMotif(rc, QString(), R);
    }
    for (const TkFeTva& t : F.Tva) {
        VerifierCode(TkListeCodes::CategoriesTva, t.Categorie, QStringLiteral("la catégorie de TVA d'une ventilation"), "BR-CL-17", R);
        VerifierCode(TkListeCodes::Exonerations, t.CodeExoneration.trimmed(),
                     Format(QStringLiteral("TVA %s : le code d'exonération"), {t.Categorie}), "BR-CL-22", R);
    }
}

// ---- VAT categories ----------------------------------------------------------

// Where a category is used: on a line, a document allowance, a document charge.
struct TkUsage {
    // All false by default, so looking up a category the invoice does not use gives an entry that
    // counts as unused.
    bool Ligne = false, Remise = false, Charge = false;
    bool Utilise() const { return Ligne || Remise || Charge; }
    // The rule of the first place the category is used: -02 line, -03 allowance, -04 charge.
    QString Regle(const QString& AFamille) const {
        // Only one rule is quoted even when a category is used in several places. Family "IC" used
        // on an allowance and a charge, but on no line, gives "BR-IC-03".
        return QStringLiteral("BR-") + AFamille + (Ligne ? QStringLiteral("-02") : Remise ? QStringLiteral("-03") : QStringLiteral("-04"));
    }
};

// Works in three steps: the VAT numbers each category requires or forbids, then the rates and VAT
// amounts, then what holds for the invoice as a whole, such as category O standing alone.
void VerifierCategories(const TkFacture& F, QStringList& R) {
    QHash<QString, TkUsage> usages;
    for (const TkFeLigne& l : F.Lignes) usages[l.Categorie].Ligne = true;
    // The conditional picks one of the two flags and the assignment sets it, so the entry is
    // created at the first use of its category.
    for (const TkFeRemiseCharge& rc : F.RemisesCharges) (rc.EstCharge ? usages[rc.Categorie].Charge : usages[rc.Categorie].Remise) = true;
    const bool tvaVendeur = !Blanc(F.Vendeur.NumeroTva), tvaAcheteur = !Blanc(F.Acheteur.NumeroTva);

    // The code written in the invoice and the name used in the rule numbers differ in one case:
    // category K belongs to the rules named IC.
    struct Famille { const char* Code; const char* Regle; };
    static const Famille familles[] = {{"S", "S"}, {"Z", "Z"}, {"E", "E"}, {"AE", "AE"}, {"K", "IC"}, {"G", "G"}, {"O", "O"}};
    for (const Famille& fam : familles) {
        const QString code = QString::fromLatin1(fam.Code), famille = QString::fromLatin1(fam.Regle);
        const TkUsage u = usages.value(code);
        if (!u.Utilise()) continue;
        // Category O turns the requirement round: here a VAT number is the fault. The loop then
        // moves on, because the checks below demand such a number.
        if (code == QLatin1String("O")) {
            if (tvaVendeur)
                R << Format(QStringLiteral("le vendeur a un numéro de TVA : une facture hors champ de la TVA (catégorie O) n'en porte pas (%s)"), {u.Regle(famille)});
            if (tvaAcheteur)
                R << Format(QStringLiteral("l'acheteur a un numéro de TVA : une facture hors champ de la TVA (catégorie O) n'en porte pas (%s)"), {u.Regle(famille)});
            continue;
        }
        if (!tvaVendeur) {
            if (code == QLatin1String("E"))
                R << Format(QStringLiteral("le vendeur en franchise n'a pas de numéro de TVA : une facture électronique en catégorie E l'exige (%s)"), {u.Regle(famille)});
            else
                R << Format(QStringLiteral("le vendeur n'a pas de numéro de TVA : une facture électronique en catégorie %s l'exige (%s)"), {code, u.Regle(famille)});
        }
        // Under AE the buyer's legal identifier can stand in for the VAT number. The test for K
        // below accepts no such substitute.
        if (code == QLatin1String("AE") && !tvaAcheteur && F.Acheteur.IdentifiantLegal.EstVide())
            R << Format(QStringLiteral("l'acheteur n'a ni numéro de TVA ni identifiant légal : l'autoliquidation (catégorie AE) l'exige (%s)"), {u.Regle(famille)});
        if (code == QLatin1String("K") && !tvaAcheteur)
            R << Format(QStringLiteral("l'acheteur n'a pas de numéro de TVA : une livraison intracommunautaire (catégorie K) l'exige (%s)"), {u.Regle(famille)});
    }

    // Rates: above zero for S, zero for the others (O carries none).
    const auto regleTaux = [](const QString& ACategorie, const char* ASuffixe) -> QString {
        // The table is static, so the lambda can read it without capturing it. "K" with "-05"
        // gives "BR-IC-05"; O and unknown categories give an empty text, which the callers take as
        // no rule to apply.
        for (const Famille& fam : familles)
            if (ACategorie == QLatin1String(fam.Code) && ACategorie != QLatin1String("O"))
                return QStringLiteral("BR-") + QLatin1String(fam.Regle) + QLatin1String(ASuffixe);
        return QString();
    };
    const auto tauxFaux = [](const QString& ACategorie, double ATaux) {
        // Both forms also count a NaN rate as wrong: it is not above zero, and it differs from
        // zero.
        return ACategorie == QLatin1String("S") ? !(ATaux > 0) : ATaux != 0;
    };
    const auto exigence = [](const QString& ACategorie) {
        return ACategorie == QLatin1String("S") ? QStringLiteral("un taux supérieur à zéro") : QStringLiteral("un taux nul");
    };
    for (const TkFeLigne& l : F.Lignes) {
        // The rate is tested before the rule's name is built, since most lines would need no text
        // at all.
        if (!tauxFaux(l.Categorie, l.TauxTva)) continue;
        const QString regle = regleTaux(l.Categorie, "-05");
        if (!regle.isEmpty())
            R << Format(QStringLiteral("ligne %s : la catégorie %s exige %s (%s)"), {l.Numero, l.Categorie, exigence(l.Categorie), regle});
    }
    for (const TkFeRemiseCharge& rc : F.RemisesCharges) {
        const QString regle = regleTaux(rc.Categorie, rc.EstCharge ? "-07" : "-06");
        if (!regle.isEmpty() && tauxFaux(rc.Categorie, rc.TauxTva))
            R << Format(QStringLiteral("%s en catégorie %s exige %s (%s)"),
                        {rc.EstCharge ? QStringLiteral("une charge") : QStringLiteral("une remise"), rc.Categorie, exigence(rc.Categorie), regle});
    }
    bool horsChamp = false, autres = false;
    for (const TkFeTva& t : F.Tva) {
        (t.Categorie == QLatin1String("O") ? horsChamp : autres) = true;
        // Category O has its rule spelled out because regleTaux returns nothing for it. S is then
        // excluded by the condition below, as it is the category that does carry a VAT amount.
        const QString regleMontant = t.Categorie == QLatin1String("O") ? QStringLiteral("BR-O-09") : regleTaux(t.Categorie, "-09");
        if (t.Categorie != QLatin1String("S") && !regleMontant.isEmpty() && !t.Montant.EstNul())
            R << Format(QStringLiteral("TVA %s : le montant de TVA doit être nul (%s)"), {t.Categorie, regleMontant});
        // The reverse of the check in VerifierVentilation: S and Z must carry neither a reason nor
        // a reason code, where the exempt categories need one of the two.
        if ((t.Categorie == QLatin1String("S") || t.Categorie == QLatin1String("Z")) &&
            (!Blanc(t.MotifExoneration) || !Blanc(t.CodeExoneration)))
            R << Format(QStringLiteral("TVA %s : une TVA due ne porte pas de motif d'exonération (BR-%s-10)"), {t.Categorie, t.Categorie});
    }
    // The VAT rows were counted above and the places of use are added here, so a mix is found even
    // when the rows are all O and a single line is not. A blank category counts as another one.
    for (auto it = usages.cbegin(); it != usages.cend(); ++it)
        (it.key() == QLatin1String("O") ? horsChamp : autres) = true;
    if (horsChamp && autres)
        R << QStringLiteral("une facture hors champ de la TVA (catégorie O) ne peut porter aucune autre catégorie de TVA (BR-O-11)");

    if (usages.value(QStringLiteral("K")).Utilise()) {
        // Any one of the three dates is enough: the day of delivery, or either end of the
        // invoicing period.
        if (F.DateLivraison.EstVide() && F.PeriodeDebut.EstVide() && F.PeriodeFin.EstVide())
            R << QStringLiteral("une livraison intracommunautaire (catégorie K) exige la date de livraison ou la période de facturation (BR-IC-11)");
        if (Blanc(F.LivraisonAdresse.Pays))
            R << QStringLiteral("une livraison intracommunautaire (catégorie K) exige le pays de livraison (BR-IC-12)");
    }
}

// Only these two codes ask for an account. Other means of payment pass without one, and only the
// presence of the IBAN is tested, not its form.
void VerifierPaiement(const TkFacture& F, QStringList& R) {
    const QString moyen = F.MoyenPaiement.trimmed();
    if ((moyen == QLatin1String("30") || moyen == QLatin1String("58")) && Blanc(F.Iban))
        R << Format(QStringLiteral("le paiement par virement (code %s) exige le compte du bénéficiaire, son IBAN (BR-61)"), {moyen});
}

// ---- French rules -------------------------------------------------------------

const QString RegleFrancaise = QStringLiteral("règle française : ");

// Accented letters are refused, as only ASCII letters and digits pass besides AAutres. An empty
// text passes.
bool CaracteresAdmis(const QString& ATexte, const char* AAutres) {
    for (QChar q : ATexte) {
        const char16_t c = q.unicode();
        const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        // The limit of 0x7F comes before the cast, which keeps only the low byte: U+012B would
        // become 0x2B, a "+", and be accepted.
        if (!alnum && (c > 0x7F || !std::strchr(AAutres, static_cast<char>(c)))) return false;
    }
    return true;
}

void VerifierNumeroFrancais(const QString& ANumero, const QString& AQuoi, QStringList& R) {
    // A blank invoice number is already reported by VerifierEntete, so it gets no second finding
    // here.
    if (Blanc(ANumero)) return;
    // Length and characters are judged separately, so one number can give two findings. 35
    // characters are accepted, 36 are not.
    if (ANumero.size() > 35) R << RegleFrancaise + Format(QStringLiteral("%s dépasse 35 caractères (BR-FR-01)"), {AQuoi});
    if (!CaracteresAdmis(ANumero, "+-_/"))
        R << RegleFrancaise + Format(QStringLiteral("%s ne peut contenir que des lettres, des chiffres et « + - _ / » (BR-FR-02)"), {AQuoi});
}

void VerifierAdresseFrancaise(const TkFeIdentifiant& AAdresse, const QString& AQui, const char* ARegle, QStringList& R) {
    if (AAdresse.EstVide()) {
        R << RegleFrancaise + Format(QStringLiteral("l'adresse de facturation électronique %s manque (%s)"), {AQui, QString::fromLatin1(ARegle)});
        return;
    }
    // The French form holds for the French addresses (scheme 0225); an e-mail
    // address (EM) or another scheme keeps its own form.
    if (AAdresse.Schema.trimmed() == QLatin1String("0225") && !CaracteresAdmis(AAdresse.Valeur, "+-_."))
        R << RegleFrancaise + Format(QStringLiteral("l'adresse de facturation électronique %s ne peut contenir que des lettres, des chiffres et « + - _ . » (BR-FR-23)"), {AQui});
    // Unlike the character rule above, the length limit applies whatever the scheme.
    if (AAdresse.Valeur.size() > 125)
        R << RegleFrancaise + Format(QStringLiteral("l'adresse de facturation électronique %s dépasse 125 caractères (BR-FR-25)"), {AQui});
}

// Every date written in the file lies in the years 2000 to 2099.
void VerifierDatesFrancaises(const TkFacture& F, QStringList& R) {
    // An absent date is no finding here, whereas a date that does not convert to a valid calendar
    // day is reported like one outside the range.
    const auto verifier = [&](TkDate ADate, const char* AQuoi) {
        if (ADate.EstVide()) return;
        const QDate d = ADate.VersQDate();
        if (d.isValid() && d.year() >= 2000 && d.year() <= 2099) return;
        R << RegleFrancaise + Format(QStringLiteral("%s tombe hors des années 2000 à 2099 (BR-FR-03)"), {QString::fromUtf8(AQuoi)});
    };
    verifier(F.DateEmission, "la date de la facture");
    verifier(F.DateEcheance, "l'échéance");
    verifier(F.DateLivraison, "la date de livraison");
    verifier(F.PeriodeDebut, "le début de la période de facturation");
    verifier(F.PeriodeFin, "la fin de la période de facturation");
    for (const TkFeFactureAnterieure& a : F.FacturesAnterieures) verifier(a.Date, "la date d'une facture antérieure");
}

bool NeufChiffres(const QString& ATexte) { return ATexte.size() == 9 && QueDesChiffres(ATexte); }

// A SIRET (scheme 0009) is the party's SIREN and five digits; a SIREN
// (scheme 0002, or 0231 for an identifier) has nine digits; an identifier
// carries its scheme.
void VerifierIdentifiantsFrancais(const TkFePartie& P, const QString& AQui, QStringList& R) {
    // Values and schemes are compared without their surrounding blanks. Spaces inside are kept, so
    // a SIREN typed in groups of three does not have nine characters and is reported.
    const QString id = P.Identifiant.Valeur.trimmed(), schemaId = P.Identifiant.Schema.trimmed();
    const QString legal = P.IdentifiantLegal.Valeur.trimmed(), schemaLegal = P.IdentifiantLegal.Schema.trimmed();
    if (!Blanc(id) && Blanc(schemaId))
        R << RegleFrancaise + Format(QStringLiteral("l'identifiant %s n'a pas de schéma (BR-FR-CO-10)"), {AQui});
    if (!Blanc(legal) && schemaLegal == QLatin1String("0002") && !NeufChiffres(legal))
        R << RegleFrancaise + Format(QStringLiteral("le SIREN %s (schéma 0002) n'a pas neuf chiffres (BR-FR-32)"), {AQui});
    if (!Blanc(id) && (schemaId == QLatin1String("0002") || schemaId == QLatin1String("0231")) && !NeufChiffres(id))
        R << RegleFrancaise + Format(QStringLiteral("l'identifiant %s (schéma %s) n'a pas neuf chiffres (BR-FR-32)"), {AQui, schemaId});
    if (!Blanc(id) && schemaId == QLatin1String("0009")) {
        // A SIRET goes with the SIREN (scheme 0002) it begins with.
        const QString siren = schemaLegal == QLatin1String("0002") ? legal : QString();
        const bool quatorze = id.size() == 14 && QueDesChiffres(id);
        // When the legal identifier is not under scheme 0002, siren is empty and no SIRET can
        // match it. With SIREN 123456789, the SIRET 12345678900012 passes: fourteen digits, and
        // its first nine are the same. The check digit is not tested here.
        if (!quatorze || id.left(9) != siren)
            R << RegleFrancaise + Format(QStringLiteral("le SIRET %s doit avoir quatorze chiffres et commencer par son SIREN, donné au schéma 0002 (BR-FR-09)"), {AQui});
    }
}

// Applies only to sellers in France; VerifierFacture makes that choice. Every text added here
// starts with RegleFrancaise, which EstRegleFrancaise depends on.
void VerifierRegleFrancaises(const TkFacture& F, QStringList& R) {
    static const QStringList types = {QStringLiteral("380"), QStringLiteral("389"), QStringLiteral("393"), QStringLiteral("501"),
                                      QStringLiteral("386"), QStringLiteral("500"), QStringLiteral("384"), QStringLiteral("471"),
                                      QStringLiteral("472"), QStringLiteral("473"), QStringLiteral("261"), QStringLiteral("262"),
                                      QStringLiteral("381"), QStringLiteral("396"), QStringLiteral("502"), QStringLiteral("503")};
    const QString type = F.TypeCode.trimmed();
    if (!type.isEmpty() && !types.contains(type))
        R << RegleFrancaise + Format(QStringLiteral("le type de facture « %s » n'est pas admis en France (BR-FR-04)"), {type});

    VerifierNumeroFrancais(F.Numero.trimmed(), QStringLiteral("le numéro de la facture"), R);
    for (const TkFeFactureAnterieure& a : F.FacturesAnterieures)
        VerifierNumeroFrancais(a.Numero.trimmed(), Format(QStringLiteral("le numéro de la facture antérieure « %s »"), {a.Numero.trimmed()}), R);

    // Exigee separates a note that must be present from one that may be absent. Both kinds are
    // refused when they appear twice.
    struct Mention { const char* Sujet; const char* Quoi; bool Exigee; };
    static const Mention mentions[] = {{"PMT", "l'indemnité forfaitaire pour frais de recouvrement", true},
                                       {"PMD", "les pénalités de retard", true},
                                       {"AAB", "l'escompte ou son absence", true},
                                       {"TXD", "la mention de taxe", false}};
    for (const Mention& m : mentions) {
        // Blank notes are not written, so they do not count.
        int n = 0;
        for (const TkFeNote& note : F.Notes)
            if (note.Sujet.trimmed() == QLatin1String(m.Sujet) && !Blanc(note.Texte)) ++n;
        // Three notes are required exactly once, while TXD may be missing: zero is accepted for
        // it, and two are not.
        if (n == 0 && m.Exigee)
            R << RegleFrancaise + Format(QStringLiteral("la note %s sur %s manque (BR-FR-05)"), {QString::fromLatin1(m.Sujet), QString::fromUtf8(m.Quoi)});
        else if (n > 1)
            R << RegleFrancaise + Format(QStringLiteral("la note %s figure %d fois : une seule est admise (BR-FR-06)"), {QString::fromLatin1(m.Sujet), n});
    }

    static const QStringList cadres = {QStringLiteral("B1"), QStringLiteral("S1"), QStringLiteral("M1"), QStringLiteral("B2"),
                                       QStringLiteral("S2"), QStringLiteral("M2"), QStringLiteral("S3"), QStringLiteral("B4"),
                                       QStringLiteral("S4"), QStringLiteral("M4"), QStringLiteral("S5"), QStringLiteral("S6"),
                                       QStringLiteral("B7"), QStringLiteral("S7"), QStringLiteral("B8"), QStringLiteral("S8"),
                                       QStringLiteral("M8"), QStringLiteral("B9"), QStringLiteral("S9"), QStringLiteral("M9")};
    // An empty framework is not in the list either, so leaving the field blank is reported too.
    if (!cadres.contains(F.CadreFacturation.trimmed()))
        R << RegleFrancaise + Format(QStringLiteral("le cadre de facturation « %s » n'est pas dans la liste admise (BR-FR-08)"), {F.CadreFacturation.trimmed()});

    const TkFeIdentifiant& siren = F.Vendeur.IdentifiantLegal;
    // The length is tested along with the digits because QueDesChiffres accepts an empty text. A
    // SIREN of eight digits under scheme 0002 is reported here and again by
    // VerifierIdentifiantsFrancais, under another rule.
    if (siren.Schema.trimmed() != QLatin1String("0002") || siren.Valeur.trimmed().size() != 9 || !QueDesChiffres(siren.Valeur.trimmed()))
        R << RegleFrancaise + QStringLiteral("le SIREN du vendeur (neuf chiffres, schéma 0002) manque (BR-FR-10)");

    VerifierAdresseFrancaise(F.Vendeur.AdresseElectronique, QStringLiteral("du vendeur"), "BR-FR-13", R);
    VerifierAdresseFrancaise(F.Acheteur.AdresseElectronique, QStringLiteral("de l'acheteur"), "BR-FR-12", R);

    static const QStringList categories = {QStringLiteral("S"), QStringLiteral("E"), QStringLiteral("AE"), QStringLiteral("K"),
                                           QStringLiteral("G"), QStringLiteral("O"), QStringLiteral("Z")};
    // Rates in percent, in no particular order. Zero has to be among them, as categories such as
    // E, AE and K carry that rate.
    static const double taux[] = {0, 10, 13, 20, 8.5, 19.6, 2.1, 5.5, 7, 20.6, 1.05, 0.9, 1.75, 9.2, 9.6};
    // AOu gives the place's words, made only for a finding.
    const auto verifierTva = [&](const QString& ACategorie, double ATaux, const auto& AOu) {
        // At most one finding per place: the rate is judged only once the category is admitted,
        // and never for O. A NaN rate is near none of the listed ones and is therefore reported.
        if (Blanc(ACategorie)) return;
        if (!categories.contains(ACategorie))
            R << RegleFrancaise + Format(QStringLiteral("%sla catégorie de TVA « %s » n'est pas admise en France (BR-FR-15)"), {AOu(), ACategorie});
        else if (ACategorie != QLatin1String("O") &&
                 std::none_of(std::begin(taux), std::end(taux), [&](double t) { return std::fabs(t - ATaux) <= ToleranceTaux; }))
            R << RegleFrancaise + Format(QStringLiteral("%sle taux de TVA de %s %% n'est pas un taux français (BR-FR-16)"), {AOu(), NombreTexte(ATaux)});
    };
    for (const TkFeLigne& l : F.Lignes)
        verifierTva(l.Categorie, l.TauxTva, [&] { return Format(QStringLiteral("ligne %s : "), {l.Numero}); });
    for (const TkFeRemiseCharge& rc : F.RemisesCharges)
        verifierTva(rc.Categorie, rc.TauxTva, [&] { return rc.EstCharge ? QStringLiteral("charge : ") : QStringLiteral("remise : "); });
    for (const TkFeTva& t : F.Tva) verifierTva(t.Categorie, t.Taux, [] { return QStringLiteral("ventilation : "); });

    // Counts only the earlier invoices cited in full, with a number and a date; an incomplete one
    // does not satisfy the two rules below.
    int citees = 0;
    for (const TkFeFactureAnterieure& a : F.FacturesAnterieures)
        if (!Blanc(a.Numero) && !a.Date.EstVide()) ++citees;
    static const QStringList avoirs = {QStringLiteral("261"), QStringLiteral("381"), QStringLiteral("396"), QStringLiteral("502"), QStringLiteral("503")};
    static const QStringList rectificatives = {QStringLiteral("384"), QStringLiteral("471"), QStringLiteral("472"), QStringLiteral("473")};
    if (avoirs.contains(type) && citees == 0)
        R << RegleFrancaise + QStringLiteral("un avoir cite la facture qu'il corrige, avec son numéro et sa date (BR-FR-CO-05)");
    // Both counts are needed. With two earlier invoices of which one has no date, citees is 1, yet
    // the list still holds two, so the invoice is refused.
    if (rectificatives.contains(type) && (citees != 1 || F.FacturesAnterieures.size() != 1))
        R << RegleFrancaise + QStringLiteral("une facture rectificative cite une et une seule facture antérieure, avec son numéro et sa date (BR-FR-CO-04)");

    VerifierDatesFrancaises(F, R);
    const QString cadre = F.CadreFacturation.trimmed();
    static const QStringList acomptes = {QStringLiteral("386"), QStringLiteral("500"), QStringLiteral("503")};
    static const QStringList payees = {QStringLiteral("B2"), QStringLiteral("S2"), QStringLiteral("M2")};
    static const QStringList definitives = {QStringLiteral("B4"), QStringLiteral("S4"), QStringLiteral("M4")};
    // A due date on the invoice day itself is accepted. Deposit types are excused, and so are the
    // already paid frameworks, where the due date holds the day of payment and may well come
    // first.
    if (!F.DateEcheance.EstVide() && !F.DateEmission.EstVide() && F.DateEcheance.DatePart() < F.DateEmission.DatePart() &&
        !acomptes.contains(type) && !payees.contains(cadre))
        R << RegleFrancaise + QStringLiteral("l'échéance tombe avant la date de la facture (BR-FR-CO-07)");
    if (definitives.contains(cadre) && acomptes.contains(type))
        R << RegleFrancaise + Format(QStringLiteral("le cadre de facturation %s (facture définitive après acompte) exclut une facture ou un avoir d'acompte (BR-FR-CO-08)"), {cadre});
    if (payees.contains(cadre)) {
        // The amount paid may differ from the total by less than half a cent, whereas the net to
        // pay is tested with EstNul and gets no such margin here.
        if (!MontantsEgaux(F.DejaPaye, F.TotalTtc) || !F.NetAPayer.EstNul())
            R << RegleFrancaise + Format(QStringLiteral("le cadre de facturation %s (facture déjà payée) veut le montant déjà payé égal au TTC et un net à payer nul (BR-FR-CO-09)"), {cadre});
        if (F.DateEcheance.EstVide())
            R << RegleFrancaise + Format(QStringLiteral("le cadre de facturation %s (facture déjà payée) veut l'échéance, date du paiement (BR-FR-CO-09)"), {cadre});
    }
    // A blank currency is left to VerifierEntete, so it does not also count as a foreign one.
    if (F.Devise.trimmed() != QLatin1String("EUR") && !Blanc(F.Devise))
        R << RegleFrancaise + QStringLiteral("une facture dans une autre devise que l'euro porte aussi sa TVA en euros, ce que ce programme n'écrit pas (BR-FR-CO-12)");

    VerifierIdentifiantsFrancais(F.Vendeur, QStringLiteral("du vendeur"), R);
    VerifierIdentifiantsFrancais(F.Acheteur, QStringLiteral("de l'acheteur"), R);
}

}  // namespace

// Only the value counts: a scheme with nothing to identify is still an empty identifier.
bool TkFeIdentifiant::EstVide() const { return Blanc(Valeur); }

bool TkFeAdresse::EstVide() const {
    return Blanc(Ligne1) && Blanc(Ligne2) && Blanc(Ligne3) && Blanc(CodePostal) && Blanc(Ville) && Blanc(Pays);
}

// Spreads a free text over the three address lines, dropping blank ones. "A", an empty line, "B",
// "C" and "D" give Ligne1 "A", Ligne2 "B" and Ligne3 "C, D".
void TkFeAdresse::PoserLignes(const QString& ATexte) {
    Ligne1.clear();
    Ligne2.clear();
    Ligne3.clear();
    QString texte = ATexte;
    // Windows and old Mac line ends are both brought to a single "\n", so one split handles every
    // source.
    texte.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList reste;
    for (const QString& brute : texte.split(QLatin1Char('\n'))) {
        const QString ligne = brute.trimmed();
        if (ligne.isEmpty()) continue;
        if (Ligne1.isEmpty()) Ligne1 = ligne;
        else if (Ligne2.isEmpty()) Ligne2 = ligne;
        else reste << ligne;
    }
    // All lines from the third on share Ligne3, so no part of a long address is lost. With fewer
    // lines the join gives an empty text.
    Ligne3 = reste.join(QLatin1String(", "));
}

bool TkFeContact::EstVide() const { return Blanc(Nom) && Blanc(Telephone) && Blanc(Courriel); }

// Returns every field to its default before setting the three values a new invoice starts with, so
// nothing of a previous invoice survives.
void TkFacture::Vider() {
    *this = TkFacture();
    Profil = QStringLiteral("urn:cen.eu:en16931:2017");
    TypeCode = QStringLiteral("380");
    Devise = QStringLiteral("EUR");
}

void TkFacture::NoterManque(const QString& ATexte) {
    // The same missing item met several times is listed once; the comparison is exact, so a
    // difference in case makes another entry.
    if (!Manques.contains(ATexte, Qt::CaseSensitive)) Manques << ATexte;
}

void TkFacture::AjouterNote(const QString& ATexte, const QString& ASujet) {
    // A blank note is ignored without notice. Otherwise the text is stored trimmed and the subject
    // as given.
    if (Blanc(ATexte)) return;
    Notes << TkFeNote{ATexte.trimmed(), ASujet};
}

void TkFacture::AjouterFactureAnterieure(const QString& ANumero, TkDate ADate) {
    const QString numero = ANumero.trimmed();
    if (numero.isEmpty()) return;
    // Numbers that differ only in case or surrounding blanks are the same invoice. The first one
    // entered wins, so a second call does not add a date to a reference stored without one.
    for (const TkFeFactureAnterieure& f : FacturesAnterieures)
        if (f.Numero.trimmed().compare(numero, Qt::CaseInsensitive) == 0) return;
    FacturesAnterieures << TkFeFactureAnterieure{numero, ADate};
}

// Uses the same relations as VerifierTotaux, so the totals it stores pass that check. The VAT
// comes from the amounts already in the rows and is not recomputed from bases and rates.
void TkFacture::CalculerTotaux() {
    const auto montant = [](Somme ABrut) {
        // Throws EkMontant instead of letting the conversion to 64 bits wrap round to a wrong
        // amount.
        if (ABrut < std::numeric_limits<qint64>::min() || ABrut > std::numeric_limits<qint64>::max())
            throw EkMontant(Traduire(QStringLiteral("Les totaux de la facture dépassent les montants possibles.")));
        return TkMontant::DeBrut(static_cast<qint64>(ABrut));
    };
    Somme lignes = 0, remises = 0, charges = 0, tva = 0;
    for (const TkFeLigne& l : Lignes) lignes += l.MontantNet.Brut();
    for (const TkFeRemiseCharge& rc : RemisesCharges) (rc.EstCharge ? charges : remises) += rc.Montant.Brut();
    for (const TkFeTva& t : Tva) tva += t.Montant.Brut();
    // With lines of 100.00, charges of 5.00 and allowances of 10.00 this is 95.00; VAT of 19.00
    // makes 114.00, and 50.00 already paid leaves 64.00 to pay.
    const Somme ht = lignes + charges - remises;
    const Somme ttc = ht + tva;
    const Somme net = ttc + Arrondi.Brut() - DejaPaye.Brut();
    // All computed before any is stored, so a failure leaves the model as it was.
    const TkMontant mLignes = montant(lignes), mRemises = montant(remises), mCharges = montant(charges),
                    mHt = montant(ht), mTva = montant(tva), mTtc = montant(ttc), mNet = montant(net);
    TotalLignes = mLignes;
    TotalRemises = mRemises;
    TotalCharges = mCharges;
    TotalHt = mHt;
    TotalTva = mTva;
    TotalTtc = mTtc;
    NetAPayer = mNet;
}

// One filled field is enough, even the delivery country alone.
bool TkFacture::ALivraison() const {
    return !Blanc(LivraisonNom) || !LivraisonAdresse.EstVide() || !DateLivraison.EstVide();
}

// An empty result means that no check found anything. Warnings are part of the list, so a caller
// that wants only the refusals passes it through SansAvertissements.
QStringList VerifierFacture(const TkFacture& AFacture) {
    QStringList r;
    VerifierEntete(AFacture, r);
    for (const TkFeLigne& l : AFacture.Lignes) {
        VerifierLigne(l, r);
        VerifierQuantiteBase(l, r);
    }
    VerifierTotaux(AFacture, r);
    // Built once and shared by the two checks below, which saves sorting the VAT rows twice.
    const TkIndexTva index(AFacture.Tva);
    VerifierVentilation(AFacture, index, r);
    VerifierLignesVentilees(AFacture, index, r);
    VerifierCodes(AFacture, r);
    VerifierCategories(AFacture, r);
    VerifierPaiement(AFacture, r);
    // The seller's country alone decides; the buyer's plays no part.
    if (AFacture.Vendeur.Adresse.Pays.trimmed() == QLatin1String("FR")) VerifierRegleFrancaises(AFacture, r);
    return r;
}

bool EstRegleFrancaise(const QString& AConstat) { return AConstat.startsWith(RegleFrancaise, Qt::CaseSensitive); }

// Keeps the order of the remaining findings and leaves the given list unchanged.
QStringList SansAvertissements(const QStringList& AManques) {
    QStringList r;
    for (const QString& m : AManques)
        if (!m.startsWith(Avertissement, Qt::CaseSensitive)) r << m;
    return r;
}

// Letters, blanks and punctuation are dropped and the digits keep their order: "12 AB-3" gives
// "123".
QString ChiffresDe(const QString& ATexte) {
    QString r;
    for (QChar c : ATexte)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

// The Luhn check: from the right, every second digit is doubled, less 9 when it exceeds 9, and the
// sum must be a multiple of ten. "59" is valid: 9, then 5 doubled is 10 and counts as 1, for a sum
// of 10. An empty text is refused before the loop, as its sum of zero would pass.
bool LuhnValide(const QString& AChiffres) {
    if (AChiffres.isEmpty() || !QueDesChiffres(AChiffres)) return false;
    int somme = 0;
    for (qsizetype i = 0; i < AChiffres.size(); ++i) {
        // Reads from the right end because the doubling starts beside the last digit, whatever the
        // length.
        int chiffre = AChiffres[AChiffres.size() - 1 - i].unicode() - '0';
        if (i % 2 == 1) {
            chiffre *= 2;
            if (chiffre > 9) chiffre -= 9;
        }
        // Reduced at each step, so the sum stays below ten however long the text is.
        somme = (somme + chiffre) % 10;
    }
    return somme == 0;
}

// Spaces used for grouping are allowed; any other separator makes the length or the digit test
// fail.
bool SirenValide(const QString& ATexte) {
    const QString s = SansEspaces(ATexte);
    return s.size() == 9 && LuhnValide(s);
}

bool SiretValide(const QString& ATexte) {
    const QString s = SansEspaces(ATexte);
    return s.size() == 14 && LuhnValide(s);
}

// Takes the SIREN from either number, since a SIRET begins with it. The check digit is not tested,
// so a caller that needs a valid number also calls SirenValide.
QString SirenDe(const QString& ATexte) {
    const QString s = SansEspaces(ATexte);
    if (!QueDesChiffres(s)) return QString();
    if (s.size() == 14) return s.left(9);
    if (s.size() == 9) return s;
    return QString();
}

namespace {
bool QuatreDecimales(double AValeur) {
    // Within what a double holds of a decimal: 0.1 x 10000 is 1000.0000000000001.
    const double dixMilliemes = AValeur * 10000.0;
    // The margin is relative for large values and at least 1e-9 for small ones, as the rounding
    // error of a double grows with its size. 0.12345 gives 1234.5, half a unit from a whole
    // number, so it fails.
    return std::fabs(dixMilliemes - std::round(dixMilliemes)) <= 1e-9 * std::max(1.0, std::fabs(dixMilliemes));
}
}  // namespace

double FacteurQuantiteBase(double AQuantiteBase) {
    // The answer 1 means no scaling, which also suits a base that is zero or not finite, where no
    // factor could help.
    if (!std::isfinite(AQuantiteBase) || AQuantiteBase == 0 || QuatreDecimales(AQuantiteBase)) return 1;
    double facteur = 1;
    // Tries powers of ten from 10 upwards and stops at the first that works: 0.123456 fails at
    // 1.23456 and fits at 12.3456, so the factor is 100. The limit of nine steps ends the search
    // at 1 000 000 000 even when that is not enough.
    for (int k = 1; k <= 9; ++k) {
        facteur *= 10;
        if (QuatreDecimales(AQuantiteBase * facteur)) break;
    }
    return facteur;
}

bool MontantsEgaux(TkMontant A, TkMontant B) { return SommesEgales(A.Brut(), B.Brut()); }

QString MontantTexte(TkMontant AMontant) { return FormaterMontant(AMontant, QStringLiteral("0.00")); }

// Categories must match exactly, while rates may differ slightly because they are doubles that can
// come from different calculations. A NaN rate matches nothing, not even another NaN.
bool MemeTva(const QString& ACategorie1, double ATaux1, const QString& ACategorie2, double ATaux2) {
    return ACategorie1 == ACategorie2 && std::fabs(ATaux1 - ATaux2) <= ToleranceTaux;
}
