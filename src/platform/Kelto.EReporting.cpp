// The periods, their sales, aggregates and payments, the declaration by hand,
// the platform's declarations and previews.
#include "Kelto.EReporting.h"

#include <QDate>
#include <QHash>
#include <optional>
#include <memory>

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Entreprise.h"
#include "Kelto.EReporting.Interne.h"
#include "Kelto.Outils.h"
#include "Orv.FE.LectureXml.h"
#include "Orv.Langue.h"

namespace {

// A month without a day, Mois running from 1 to 12. The deadlines move by whole months first and
// choose their day afterwards, so that the day can be cut to the length of the month reached.
struct TkMois {
    int Annee;
    int Mois;
};

// The month ADecalage months after AMois of AAnnee (December is followed by
// January of the next year).
TkMois MoisDecale(int AAnnee, int AMois, int ADecalage) {
    // Months are counted from year 0, with January as 0, so that the year carries by itself.
    // December 2026 moved by 1 gives 2026 * 12 + 11 + 1 = 24324, which divides into year 2027 and
    // remainder 0, hence January.
    const int rang = AAnnee * 12 + (AMois - 1) + ADecalage;
    return {rang / 12, rang % 12 + 1};
}

// A day beyond the month's end is cut back by DateBornee: day 30 asked of February 2026 gives the
// 28th.
TkDate JourDuMois(TkMois AMois, int AJour) { return DateBornee(AMois.Annee, AMois.Mois, AJour); }

// No month is longer than 31 days, so asking for the 31st lands on the last day, leap years
// included.
TkDate DernierJour(TkMois AMois) { return DateBornee(AMois.Annee, AMois.Mois, 31); }

// The period's bounds as the queries take them: :D and :F.
TkValeursSql Bornes(const TkPeriodeER& APeriode) { return {DateEnTexte(APeriode.Debut), DateEnTexte(APeriode.Fin)}; }

}  // namespace

// Builds an SQL condition that holds for payments no ENCAISSEMENT_ANNULE entry names. AColonne is
// pasted into the statement as it stands, so it must be a column name of the surrounding query.
// The NOT IN relies on those entries having an ID_OBJET: a null among them would make the
// condition unknown for each payment not cancelled, and the queries would drop them.
QString NonAnnule(const QString& AColonne) {
    return Format(QStringLiteral("%s NOT IN (SELECT J.ID_OBJET FROM JOURNAL J WHERE J.GENRE = 'ENCAISSEMENT_ANNULE' "
                                 "AND J.OBJET = 'ENCAISSEMENTS')"),
                  {AColonne});
}

// Builds an SQL condition that holds for a stored day no period can list. GLOB checks the shape,
// then the round trip through julianday checks the calendar: "2026-02-30" comes back as
// "2026-03-02" and so differs from itself. The last test is a comparison of texts, which follows
// the calendar because the form is year, month, day. IS NOT is used so that a null result of
// date() counts as a difference.
QString JourMalRange(const QString& AColonne) {
    return Format(QStringLiteral("(%s IS NULL OR typeof(%s) <> 'text' OR NOT %s GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
                                 "OR date(julianday(%s)) IS NOT %s OR %s < '%s')"),
                  {AColonne, AColonne, AColonne, AColonne, AColonne, AColonne, DateEnTexte(PremierJourER())});
}

// ---------------------------------------------------------------- periods

TkRythmeER RythmeDuRegime(const QString& ARegime) {
    if (MemeMot(ARegime, "FRANCHISE")) return TkRythmeER::reBimestre;
    // These two regimes share the monthly rhythm but not the deadline: PeriodeDeDate looks at the
    // regime again to tell them apart, so the rhythm alone is not enough to work out a limit.
    if (MemeMot(ARegime, "REEL_TRIMESTRIEL") || MemeMot(ARegime, "SIMPLIFIE")) return TkRythmeER::reMois;
    return TkRythmeER::reDecade;
}

TkDate DateBornee(int AAnnee, int AMois, int AJour) {
    // The first of the month serves only to test that the month exists and to learn its length.
    // Only the upper end of AJour is cut; a day below 1 goes to Encoder unchanged.
    const QDate premier(AAnnee, AMois, 1);
    if (!premier.isValid()) return TkDate();
    return TkDate::Encoder(AAnnee, AMois, qMin(AJour, premier.daysInMonth()));
}

// CompterEnRetardER starts its range at this day and JourMalRange refuses what lies before it.
// Both must use the same day, or an old sale could be neither counted late nor named as out of
// place.
TkDate PremierJourER() { return TkDate::Encoder(2000, 1, 1); }

// Finds the period from the day alone, without any stored calendar, so the same regime and day
// give the same bounds and the same Code each time. The neighbouring periods are computed through
// here too.
TkPeriodeER PeriodeDeDate(const QString& ARegime, TkDate ADate) {
    const QDate d = ADate.VersQDate();
    const int annee = d.year();
    const int mois = d.month();
    const int jour = d.day();
    const TkMois ceMois{annee, mois};
    TkPeriodeER p;
    p.Rythme = RythmeDuRegime(ARegime);
    switch (p.Rythme) {
    case TkRythmeER::reDecade: {
        // The month is cut at the 10th and the 20th: day 10 belongs to the period that starts on
        // the 1st, day 11 to the next, and day 31 to the one that starts on the 21st.
        const int debut = jour <= 10 ? 1 : jour <= 20 ? 11 : 21;
        p.Debut = JourDuMois(ceMois, debut);
        // The third period takes what is left of the month, from 8 days (21 to 28 February) to 11
        // (21 to 31 March); the first two have exactly ten.
        p.Fin = debut == 21 ? DernierJour(ceMois) : JourDuMois(ceMois, debut + 9);
        // Sales are due ten days after the period's own end, while payments of the month's three
        // periods share one limit, the 10th of the next month. For 1 to 10 March 2026 that is 20
        // March for sales and 10 April for payments.
        p.LimiteVentes = p.Fin + 10;
        p.LimitePaiements = JourDuMois(MoisDecale(annee, mois, 1), 10);
        break;
    }
    case TkRythmeER::reMois:
        p.Debut = JourDuMois(ceMois, 1);
        p.Fin = DernierJour(ceMois);
        // The day is bounded by the next month's length: under SIMPLIFIE, January 2026 is due on
        // 28 February, since that month has no 30th.
        p.LimiteVentes = JourDuMois(MoisDecale(annee, mois, 1), MemeMot(ARegime, "SIMPLIFIE") ? 30 : 10);
        p.LimitePaiements = p.LimiteVentes;
        break;
    case TkRythmeER::reBimestre: {
        // Gives the odd month that opens the pair: for April, (3 / 2) * 2 + 1 = 3, so March and
        // April; for December, (11 / 2) * 2 + 1 = 11, so November and December.
        const int impair = ((mois - 1) / 2) * 2 + 1;
        p.Debut = JourDuMois({annee, impair}, 1);
        p.Fin = DernierJour(MoisDecale(annee, impair, 1));
        // Two months after an odd month is again an odd month, which has at least 30 days, so the
        // limit is not shortened here. November-December 2026 is due on 30 January 2027.
        p.LimiteVentes = JourDuMois(MoisDecale(annee, impair, 2), 30);
        p.LimitePaiements = p.LimiteVentes;
        break;
    }
    }
    return p;
}

TkPeriodeER PeriodePrecedente(const QString& ARegime, const TkPeriodeER& APeriode) {
    // The day before the first one belongs to the preceding period, whatever its length, so the
    // bounds are worked out afresh from ARegime. The rhythm held in APeriode is not consulted: a
    // regime changed in between gives a period of the new rhythm.
    return PeriodeDeDate(ARegime, APeriode.Debut + -1);
}

TkPeriodeER PeriodeSuivante(const QString& ARegime, const TkPeriodeER& APeriode) { return PeriodeDeDate(ARegime, APeriode.Fin + 1); }

QString NomDuMois(int AMois) {
    // Eleven names only: December is the fallback below, so no index can go past the table. The
    // accented names are UTF-8 bytes and need fromUtf8 before they are translated.
    static const char* const Noms[] = {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre"};
    if (AMois >= 1 && AMois <= 11) return Traduire(QString::fromUtf8(Noms[AMois - 1]));
    return Traduire(QStringLiteral("décembre"));
}

// Both bounds are needed in the key: a ten-day period and a month can start on the same day, as
// "2026-03-01/2026-03-10" and "2026-03-01/2026-03-31" do.
QString TkPeriodeER::Code() const { return DateEnTexte(Debut) + QLatin1Char('/') + DateEnTexte(Fin); }

QString TkPeriodeER::Libelle() const {
    const QDate debut = Debut.VersQDate();
    const QDate fin = Fin.VersQDate();
    switch (Rythme) {
    case TkRythmeER::reDecade:
        if (debut.day() == 1)
            return FormatTraduit(QStringLiteral("du 1er au %d %s %d"), {fin.day(), NomDuMois(debut.month()), debut.year()});
        return FormatTraduit(QStringLiteral("du %d au %d %s %d"), {debut.day(), fin.day(), NomDuMois(debut.month()), debut.year()});
    case TkRythmeER::reMois:
        return Format(QStringLiteral("%s %d"), {NomDuMois(debut.month()), debut.year()});
    case TkRythmeER::reBimestre:
        // One year is enough for the two months, because a pair starts on an odd month and so does
        // not straddle the new year.
        return Format(QStringLiteral("%s-%s %d"), {NomDuMois(debut.month()), NomDuMois(fin.month()), debut.year()});
    }
    return QString();
}

// ---------------------------------------------------------------- contents

QList<TkVenteER> LireVentesER(TkBase& ABase, const TkPeriodeER& APeriode) {
    // The outer joins keep a sale that has no client row or no declaration yet. A sale is expected
    // to have at most one VENTE row in EREPORTING; a second would list it twice. BETWEEN compares
    // texts, so a damaged day such as "2026-03-1x" can still fall inside the bounds, which is why
    // the date is checked again below.
    TkRequete q = ABase.Requete(
        QStringLiteral("SELECT F.ID, F.NUMERO, F.TYPE_CODE, F.DATE_FACTURE, F.CIRCUIT, F.TOTAL_HT, F.TOTAL_TVA, F.TOTAL_TTC, C.NOM, C.PAYS, "
                       "E.VOIE, E.DECLARE_LE FROM FACTURES F LEFT JOIN CLIENTS C ON C.ID = F.ID_CLIENT "
                       "LEFT JOIN EREPORTING E ON E.ID_FACTURE = F.ID AND E.GENRE = 'VENTE' "
                       "WHERE F.ETAT = 'VALIDEE' AND F.CIRCUIT IN ('EREPORTING_PARTICULIER', 'EREPORTING_INTERNATIONAL') "
                       "AND NOT (F.CIRCUIT = 'EREPORTING_PARTICULIER' AND F.TYPE_CODE IN ('386', '503')) "
                       "AND F.DATE_FACTURE BETWEEN :D AND :F ORDER BY F.DATE_FACTURE, F.NUMERO"),
        Bornes(APeriode));
    QList<TkVenteER> ventes;
    while (q.Suivante()) {
        TkVenteER v;
        v.IdFacture = q.Colonne(0).Entier();
        v.Numero = q.Colonne(1).Texte();
        v.TypeCode = q.Colonne(2).Texte();
        // One sale whose stored value does not read never hides the others:
        // it is listed, naming that value.
        QStringList illisibles;
        const std::optional<TkDate> jour = DateOuIllisible(q.Colonne(3), Traduire(QStringLiteral("date de la facture")), illisibles);
        v.DateFacture = jour.value_or(TkDate());
        v.DateIllisible = !jour;
        v.Circuit = q.Colonne(4).Texte();
        // Reads one total and, when it does not read, adds it to the names in illisibles and marks
        // the sale. A null is taken as zero for the total before tax and the VAT, but the total
        // with VAT gets no such allowance.
        const auto montant = [&](int AColonne, const QString& ALibelle, bool ANulAdmis) {
            const TkValeurSql valeur = q.Colonne(AColonne);
            if (ANulAdmis && valeur.EstNul()) return TkMontant();
            if (const std::optional<TkMontant> m = MontantDeColonne(valeur)) return *m;
            illisibles << MontantIllisible(ALibelle, valeur);
            v.MontantIllisible = true;
            return TkMontant();
        };
        v.TotalHt = montant(5, Traduire(QStringLiteral("total HT")), true);
        v.TotalTva = montant(6, Traduire(QStringLiteral("total de TVA")), true);
        v.TotalTtc = montant(7, Traduire(QStringLiteral("total TTC")), false);
        // One total that does not read clears all three, so that a sale does not show, say, a good
        // base beside a total of zero.
        if (v.MontantIllisible) v.TotalHt = v.TotalTva = v.TotalTtc = TkMontant();
        v.Illisible = illisibles.join(QStringLiteral(", "));
        v.NomClient = q.Colonne(8).Texte();
        v.PaysClient = q.Colonne(9).Texte();
        // The outer join leaves VOIE null when there is no declaration row, and this is the only
        // sign looked at. A row written to EREPORTING must therefore carry a VOIE.
        v.Declaree = !q.Colonne(10).EstNul();
        v.Voie = q.Colonne(10).Texte();
        v.DeclareeLe = q.Colonne(11).Texte();
        ventes.append(v);
    }
    return ventes;
}

// Groups sorted rows in a single pass: each row goes either to the last aggregate or to a new one.
// This holds only while the ORDER BY starts with the day, nature, category and rate that the
// comparison below uses; otherwise one group would come out in several pieces.
QList<TkAgregatER> LireAgregatsER(TkBase& ABase, const TkPeriodeER& APeriode) {
    // The rows are summed here rather than by the engine, which would read a
    // text as its numeric prefix and stop on a sum beyond 64 bits: a day
    // holding a value that does not read is listed, saying so.
    TkRequete q = ABase.Requete(
        QStringLiteral("SELECT F.DATE_FACTURE, T.NATURE, T.CATEGORIE_TVA, T.TAUX_TVA, T.BASE_HT, T.MONTANT_TVA, F.TYPE_CODE, F.ID "
                       "FROM FACTURES F JOIN FACTURES_TVA T ON T.ID_FACTURE = F.ID "
                       "WHERE F.ETAT = 'VALIDEE' AND F.CIRCUIT = 'EREPORTING_PARTICULIER' AND F.TYPE_CODE NOT IN ('386', '503') "
                       "AND F.DATE_FACTURE BETWEEN :D AND :F "
                       "ORDER BY F.DATE_FACTURE, T.NATURE, T.CATEGORIE_TVA, T.TAUX_TVA DESC, F.ID"),
        Bornes(APeriode));
    QList<TkAgregatER> agregats;
    QString jourLu;  // the stored text of the day of the last aggregate
    qint64 derniere = 0;
    while (q.Suivante()) {
        const TkValeurSql date = q.Colonne(0);
        const QString nature = q.Colonne(1).Texte();
        const QString categorie = q.Colonne(2).Texte();
        const double taux = q.Colonne(3).Reel();
        // The day is compared by its stored text rather than by Jour: two different texts that do
        // not read would both give the empty date and be merged into one day.
        if (agregats.isEmpty() || date.Texte() != jourLu || agregats.last().Nature != nature || agregats.last().Categorie != categorie ||
            agregats.last().Taux != taux) {
            TkAgregatER a;
            const std::optional<TkDate> jour = DateDeColonne(date);
            a.Jour = jour.value_or(TkDate());
            a.DateIllisible = !jour;
            a.Nature = nature;
            a.Categorie = categorie;
            a.Taux = taux;
            agregats.append(a);
            jourLu = date.Texte();
            derniere = 0;
        }
        TkAgregatER& a = agregats.last();
        // Rows of one invoice follow each other within a group because F.ID ends the sort, so
        // comparing with the previous id counts it once. An invoice with rows at 20 and 10 percent
        // counts once in each of the two aggregates, derniere being reset with each new group.
        const qint64 facture = q.Colonne(7).Entier();
        if (facture != derniere) ++a.NbVentes;
        derniere = facture;
        // This comes after the count, so NbVentes stays complete for a group whose amounts were
        // given up, while its sums stay at zero.
        if (a.MontantIllisible) continue;
        const std::optional<TkMontant> base = MontantDeColonne(q.Colonne(4));
        const std::optional<TkMontant> tva = MontantDeColonne(q.Colonne(5));
        const QString type = q.Colonne(6).Texte();
        // The amounts of a credit note are subtracted: a base of 100.00 followed by a credit note
        // of 30.00 leaves 70.00 for the day.
        const bool avoir = type == QLatin1String("381") || type == QLatin1String("503");
        try {
            // An amount that does not read and a sum beyond the bound leave by the same catch, as
            // does any EkMontant raised by the arithmetic. The group is then cleared as a whole,
            // since a sum missing one invoice would look like a true one.
            if (!base || !tva) throw EkMontant(QString());
            a.BaseHt += avoir ? -*base : *base;
            a.Tva += avoir ? -*tva : *tva;
            if (a.BaseHt.HorsPlafond() || a.Tva.HorsPlafond()) throw EkMontant(QString());
        } catch (const EkMontant&) {
            a.BaseHt = a.Tva = TkMontant();
            a.MontantIllisible = true;
        }
    }
    return agregats;
}

// A payment is stored by rate, not by nature, so its services part is estimated from the invoice.
// With 240.00 of goods and 120.00 of services at 20 percent, VAT included, the share is 120 / 360,
// and a payment of 90.00 counts for 30.00. Rates are floating-point numbers, hence the tolerance
// instead of an equality.
double PartServices(TkBase& ABase, qint64 AIdFacture, double ATaux) {
    // TOTAL never stops on a sum beyond 64 bits, as SUM would.
    const double tout = ABase.Valeur(QStringLiteral("SELECT TOTAL(BASE_HT + MONTANT_TVA) FROM FACTURES_TVA "
                                                    "WHERE ID_FACTURE = ? AND ABS(TAUX_TVA - ?) < 0.0001"),
                                     {AIdFacture, ATaux})
                             .Reel();
    // TOTAL gives 0 when no row matches, so this covers a rate absent from the invoice as well as
    // rows that cancel out, and keeps the division below from having a zero divisor.
    if (tout == 0) return 0;
    const double services = ABase.Valeur(QStringLiteral("SELECT TOTAL(BASE_HT + MONTANT_TVA) FROM FACTURES_TVA "
                                                        "WHERE ID_FACTURE = ? AND ABS(TAUX_TVA - ?) < 0.0001 AND NATURE = 'SERVICE'"),
                                         {AIdFacture, ATaux})
                                .Reel();
    return services / tout;
}

QList<TkPaiementER> LirePaiementsER(TkBase& ABase, const TkPeriodeER& APeriode) {
    if (LireEntreprise(ABase).OptionDebits) return {};
    // The inner SELECT finds the payment a part belongs to: the smallest id among the uncancelled
    // rows with the same invoice, day and CREE_LE. IS is used instead of = so that two nulls
    // match. The EXISTS only asks whether the invoice bills some services, at whatever rate; parts
    // at a rate of goods alone are dropped after the computation.
    TkRequete q = ABase.Requete(
        QStringLiteral("SELECT N.ID, F.ID, F.NUMERO, F.CIRCUIT, N.DATE_PAIEMENT, N.TAUX_TVA, N.MONTANT, E.VOIE, "
                       "(SELECT MIN(P.ID) FROM ENCAISSEMENTS P WHERE P.ID_FACTURE = N.ID_FACTURE AND P.DATE_PAIEMENT IS N.DATE_PAIEMENT "
                       "AND P.CREE_LE IS N.CREE_LE AND ") + NonAnnule(QStringLiteral("P.ID")) + QStringLiteral(") FROM ENCAISSEMENTS N "
                       "JOIN FACTURES F ON F.ID = N.ID_FACTURE "
                       "LEFT JOIN EREPORTING E ON E.ID_ENCAISSEMENT = N.ID AND E.GENRE = 'PAIEMENT' "
                       "WHERE F.CIRCUIT IN ('EREPORTING_PARTICULIER', 'EREPORTING_INTERNATIONAL') "
                       "AND EXISTS (SELECT 1 FROM FACTURES_TVA T WHERE T.ID_FACTURE = F.ID AND T.NATURE = 'SERVICE') "
                       "AND N.DATE_PAIEMENT BETWEEN :D AND :F AND ") +
            NonAnnule(QStringLiteral("N.ID")) + QStringLiteral(" ORDER BY N.DATE_PAIEMENT, F.NUMERO, N.TAUX_TVA DESC"),
        Bornes(APeriode));
    QList<TkPaiementER> paiements;
    while (q.Suivante()) {
        TkPaiementER p;
        p.IdEncaissement = q.Colonne(0).Entier();
        p.IdFacture = q.Colonne(1).Entier();
        p.Numero = q.Colonne(2).Texte();
        p.Circuit = q.Colonne(3).Texte();
        // One payment whose stored value does not read never hides the
        // others: it is listed, naming that value.
        QStringList illisibles;
        const std::optional<TkDate> jour = DateOuIllisible(q.Colonne(4), Traduire(QStringLiteral("date du paiement")), illisibles);
        p.DatePaiement = jour.value_or(TkDate());
        p.DateIllisible = !jour;
        p.Taux = q.Colonne(5).Reel();
        const TkValeurSql montant = q.Colonne(6);
        const std::optional<TkMontant> paye = MontantDeColonne(montant);
        try {
            // An absent amount is sent to the catch so that it is handled like one the computation
            // refuses: the part stays at zero, marked and named.
            if (!paye) throw EkMontant(QString());
            p.Montant = ArrondirAuCentimePair(paye->VersDouble() * PartServices(ABase, p.IdFacture, p.Taux));
        } catch (const EkMontant&) {
            p.Montant = TkMontant();
            p.MontantIllisible = true;
            illisibles << MontantIllisible(Traduire(QStringLiteral("montant")), montant);
        }
        p.Illisible = illisibles.join(QStringLiteral(", "));
        p.Declare = !q.Colonne(7).EstNul();
        p.Voie = q.Colonne(7).Texte();
        p.IdPaiement = q.Colonne(8).EstNul() ? p.IdEncaissement : q.Colonne(8).Entier();
        p.Nom = NomPaiementER(ABase, p.IdEncaissement);
        // A part at a rate that bills only goods comes to zero and has nothing to declare. A part
        // that does not read may also be at zero, so it is kept on the strength of Illisible;
        // without that test it would vanish unseen.
        if (!p.Montant.EstNul() || !p.Illisible.isEmpty()) paiements.append(p);
    }
    return paiements;
}

QList<QList<TkPaiementER>> PaiementsNonDeclares(const QList<TkPaiementER>& APaiements) {
    QList<QList<TkPaiementER>> r;
    // Maps a payment to its position in r. Positions stay true when r grows, which pointers to its
    // elements would not. Undeclared parts 5 and 6 of payment 5, then part 9 of payment 9, give
    // two groups: 5 with 6, and 9.
    QHash<qint64, qsizetype> rangs;
    for (const TkPaiementER& p : APaiements) {
        if (p.Declare) continue;
        if (const auto i = rangs.constFind(p.IdPaiement); i != rangs.constEnd()) {
            r[*i] << p;
        } else {
            rangs.insert(p.IdPaiement, r.size());
            r.append({p});
        }
    }
    return r;
}

QList<QList<TkPaiementER>> PaiementsNonDeclares(TkBase& ABase, const TkPeriodeER& APeriode) {
    return PaiementsNonDeclares(LirePaiementsER(ABase, APeriode));
}

TkAFaireER AFaireER(const QList<TkVenteER>& AVentes, const QList<TkPaiementER>& APaiements) {
    TkAFaireER r;
    // Items that do not read are counted like the others: they remain to be declared once
    // repaired. Two undeclared sales and one payment split over two rates make 2 and 1, three
    // items in all.
    for (const TkVenteER& v : AVentes) r.Ventes += v.Declaree ? 0 : 1;
    r.Paiements = int(PaiementsNonDeclares(APaiements).size());
    return r;
}

QHash<qint64, QString> EtatsERDuRegistre(TkBase& ABase) {
    // A part of a payment is listed when its rate bills services.
    const QString partListee = QStringLiteral("FROM ENCAISSEMENTS N WHERE N.ID_FACTURE = F.ID AND EXISTS (SELECT 1 FROM FACTURES_TVA T "
                                              "WHERE T.ID_FACTURE = F.ID AND T.NATURE = 'SERVICE' AND ABS(T.TAUX_TVA - N.TAUX_TVA) < 0.0001) AND ") +
                               NonAnnule(QStringLiteral("N.ID"));
    // Columns 3 and 4 tell whether the sale is declared and whether it bills services; 5 counts
    // its listed payment parts and 6 those among them without a PAIEMENT row. Both counts share
    // one text, so that they cannot come to disagree on which parts are listed.
    TkRequete q = ABase.Requete(
        QStringLiteral("SELECT F.ID, F.CIRCUIT, F.TYPE_CODE, "
                       "EXISTS (SELECT 1 FROM EREPORTING E WHERE E.ID_FACTURE = F.ID AND E.GENRE = 'VENTE'), "
                       "EXISTS (SELECT 1 FROM FACTURES_TVA T WHERE T.ID_FACTURE = F.ID AND T.NATURE = 'SERVICE'), "
                       "(SELECT COUNT(*) ") + partListee + QStringLiteral("), (SELECT COUNT(*) ") + partListee +
            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM EREPORTING E WHERE E.ID_ENCAISSEMENT = N.ID AND E.GENRE = 'PAIEMENT')) "
                           "FROM FACTURES F WHERE F.ETAT = 'VALIDEE' AND F.CIRCUIT IN ('EREPORTING_PARTICULIER', 'EREPORTING_INTERNATIONAL')"));
    QHash<qint64, QString> etats;
    std::optional<bool> debits;  // read once, when a deposit asks it
    while (q.Suivante()) {
        const QString type = q.Colonne(2).Texte();
        const bool acompte = type == QLatin1String("386"), avoirAcompte = type == QLatin1String("503");
        QString etat;
        // Mirrors the selection of LireVentesER: whatever that query lists follows its own VENTE
        // row, and this includes deposits on sales abroad. Only deposits to private persons, and
        // their credit notes, go on to the other cases.
        if (q.Colonne(1).Texte() != QLatin1String("EREPORTING_PARTICULIER") || (!acompte && !avoirAcompte)) {
            etat = q.Colonne(3).Entier() != 0 ? Traduire(QStringLiteral("Déclarée")) : Traduire(QStringLiteral("E-reporting à venir"));
        } else if (avoirAcompte) {
            etat = Traduire(QStringLiteral("Rien à déclarer"));
        } else {
            // The cases below go from no payment expected to all payments declared. A deposit for
            // services with two parts, one of them still without its row, stays « Encaissement à
            // déclarer » until both are recorded.
            if (!debits) debits = LireEntreprise(ABase).OptionDebits;
            // Its payments of services are what is declared; its goods, and
            // services under VAT on debits, go with the final invoice.
            if (q.Colonne(4).Entier() == 0 || *debits)
                etat = Traduire(QStringLiteral("Se déclare avec la facture finale"));
            else if (q.Colonne(5).Entier() == 0)
                etat = Traduire(QStringLiteral("Se déclare à l'encaissement"));
            else if (q.Colonne(6).Entier() > 0)
                etat = Traduire(QStringLiteral("Encaissement à déclarer"));
            else
                etat = Traduire(QStringLiteral("Encaissement déclaré"));
        }
        etats.insert(q.Colonne(0).Entier(), etat);
    }
    return etats;
}

QStringList DatesIllisiblesER(TkBase& ABase) {
    QStringList r;
    // The conditions on state, circuit and type repeat those of LireVentesER and must change with
    // them: a sale left out there but kept here would block every period without being listed in
    // any.
    TkRequete q = ABase.Requete(
        QStringLiteral("SELECT F.NUMERO, F.DATE_FACTURE FROM FACTURES F "
                       "WHERE F.ETAT = 'VALIDEE' AND F.CIRCUIT IN ('EREPORTING_PARTICULIER', 'EREPORTING_INTERNATIONAL') "
                       "AND NOT (F.CIRCUIT = 'EREPORTING_PARTICULIER' AND F.TYPE_CODE IN ('386', '503')) "
                       "AND NOT EXISTS (SELECT 1 FROM EREPORTING E WHERE E.ID_FACTURE = F.ID AND E.GENRE = 'VENTE') AND ") +
            JourMalRange(QStringLiteral("F.DATE_FACTURE")) + QStringLiteral(" ORDER BY F.NUMERO"),
        {});
    while (q.Suivante())
        r << FormatTraduit(QStringLiteral("La vente %s porte au registre une date qu'Orv Ledra ne range dans aucune période (%s) : "
                                          "aucune période ne se déclare tant qu'elle n'est pas réparée. La vérification de la base "
                                          "la signale ; une copie de sûreté garde la valeur d'avant."),
                           {q.Colonne(0).Texte(), ValeurIllisible(Traduire(QStringLiteral("date de la facture")), q.Colonne(1))});
    for (const TkPaiementHorsPeriodeER& p : PaiementsHorsPeriodeER(ABase))
        r << FormatTraduit(QStringLiteral("%s porte au registre une date qu'Orv Ledra ne range dans aucune période (%s) : aucune "
                                          "période ne se déclare tant que sa date n'est pas corrigée. « Corriger la date du "
                                          "paiement… » le note à sa vraie date et l'annule à l'ancienne par un encaissement opposé, "
                                          "sans rien effacer."),
                           {Capitale(NomPaiementER(ABase, p.IdEncaissement)), p.Date});
    return r;
}

// An empty AParts means the sale itself; otherwise each part gets its own row. A caller recording
// a payment must therefore pass at least one part, or its invoice would be marked declared as a
// sale. No transaction is opened here: the caller holds the one that keeps the parts together.
int NoterDeclare(TkBase& ABase, const TkVoieER& AVoie, qint64 AIdFacture, const QList<qint64>& AParts, const QString& AIdPlateforme) {
    const QString insertion = QStringLiteral("INSERT INTO EREPORTING (GENRE, ID_FACTURE, ID_ENCAISSEMENT, VOIE, PLATEFORME, ID_PLATEFORME, "
                                             "PERIODE, DECLARE_LE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    const TkValeurSql plateforme = TexteOuNul(AVoie.Plateforme), id = TexteOuNul(AIdPlateforme);
    if (AParts.isEmpty())
        ABase.Executer(insertion, {QStringLiteral("VENTE"), AIdFacture, TkValeurSql(), AVoie.Voie, plateforme, id, AVoie.Periode, AVoie.Le});
    for (const qint64 part : AParts)
        ABase.Executer(insertion, {QStringLiteral("PAIEMENT"), AIdFacture, part, AVoie.Voie, plateforme, id, AVoie.Periode, AVoie.Le});
    // One item, however many rows were written, so that callers can add up the results as a number
    // of sales and payments.
    return 1;
}

int DeclarerALaMain(TkBase& ABase, const TkPeriodeER& APeriode) {
    // What does not read is never noted declared unseen: it is named, and the
    // period waits for its repair.
    if (const QStringList illisibles = DatesIllisiblesER(ABase); !illisibles.isEmpty()) throw EkBase(illisibles.join(QLatin1Char('\n')));
    const QString code = APeriode.Code();
    // The time is read once, so all the rows of this declaration carry the same DECLARE_LE.
    const TkVoieER main{QStringLiteral("MAIN"), QString(), code, HorodatageMaintenant()};
    // Opened before the loops: if the tenth item is refused, the exception leaves before Valider
    // and the nine rows already inserted are not committed. The period is noted whole or not at
    // all.
    TkTransaction t(ABase);
    int nombre = 0;
    for (const TkVenteER& v : LireVentesER(ABase, APeriode)) {
        if (v.Declaree) continue;
        if (!v.Illisible.isEmpty()) throw EkBase(VenteIllisible(v));
        // What the sending refuses is not noted declared either.
        if (const QString tva = TvaIllisibleER(ABase, v); !tva.isEmpty()) throw EkBase(tva);
        nombre += NoterDeclare(ABase, main, v.IdFacture, {});
    }
    for (const QList<TkPaiementER>& parts : PaiementsNonDeclares(ABase, APeriode)) {
        QList<qint64> ids;
        for (const TkPaiementER& p : parts) {
            if (!p.Illisible.isEmpty()) throw EkBase(PaiementIllisible(p));
            ids << p.IdEncaissement;
        }
        // Each group was created with its first part, so first() is valid and ids is not empty, as
        // NoterDeclare needs to take it for a payment.
        nombre += NoterDeclare(ABase, main, parts.first().IdFacture, ids);
    }
    // With nothing left to declare, no journal entry is made, so repeating the call on a declared
    // period returns 0 and leaves no trace. The entry belongs to the same transaction as the rows
    // it counts.
    if (nombre > 0)
        ABase.Inscrire(QStringLiteral("EREPORTING"), QStringLiteral("PERIODE"), 0,
                       Format(QStringLiteral("période %s déclarée à la main : %d ventes et paiements"), {code, nombre}));
    t.Valider();
    return nombre;
}

// ---------------------------------------------------------------- declarations and previews

QList<TkDeclaration> ReleverDeclarations(const TkReglagesPlateforme& AReglages) {
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client || !client->SaitDeclarer()) return {};
    QList<TkDeclaration> declarations;
    // Declarations receives the cursor and moves it on, and sets encore when more pages follow.
    // The loop ends at the first of an empty page, a cursor that stays put, the end announced by
    // the platform or the page limit.
    qint64 curseur = 0;
    for (int page = 0; page < PagesDeclarationsMax; ++page) {
        const qint64 avant = curseur;
        bool encore = false;
        const QList<TkDeclaration> lot = client->Declarations(curseur, encore);
        if (lot.isEmpty()) break;
        // A page that leaves the cursor where it was holds nothing new and
        // would come back for ever.
        if (curseur == avant) {
            // A first page is kept even if the cursor did not move, as for a platform that gives
            // everything at once. Later on, such a page would repeat entries already gathered, so
            // it is dropped.
            if (declarations.isEmpty()) declarations = lot;
            break;
        }
        declarations += lot;
        if (!encore) break;
    }
    return declarations;
}

QString LireApercuER(const TkReglagesPlateforme& AReglages, TkDate ADate, const QString& ANature) {
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client || !client->SaitDeclarer()) return QString();
    return client->ApercuDeclaration(ADate, ANature);
}

TkDate LireDateCompacte(const QString& ATexte) {
    if (ATexte.size() < 8) return TkDate();
    // Each character is checked because toInt is more lenient: it would accept a sign or a leading
    // space, as in "+202". What follows the eighth character is ignored, so "20260315T10" reads as
    // 15 March 2026.
    for (int i = 0; i < 8; ++i)
        if (ATexte[i] < QLatin1Char('0') || ATexte[i] > QLatin1Char('9')) return TkDate();
    return TkDate::Encoder(ATexte.left(4).toInt(), ATexte.mid(4, 2).toInt(), ATexte.mid(6, 2).toInt());
}

// Works on whole cents in an integer instead of going through a double, where a value such as
// 2.675 is not held exactly and the rule for halves would go wrong. Anything unexpected, a second
// point included, makes the whole text count as 0.
TkMontant LireMontantPoint(const QString& ATexte) {
    const QString t = ATexte.trimmed();
    qsizetype i = 0;
    bool negatif = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negatif = t[i++] == QLatin1Char('-');
    // Whole cents, then the digits after them: enough to round exactly.
    qint64 centimes = 0;
    int chiffres = 0;
    int decimales = -1;  // digits read after the point; -1 before it
    int suivant = -1;    // the third decimal
    bool resteNonNul = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && decimales < 0) {
            decimales = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return TkMontant();
        const int chiffre = c.unicode() - '0';
        ++chiffres;
        if (decimales < 0) {
            // Tested before the multiplication, so that a long run of digits stops the reading
            // once the whole part passes the bound. The last digit may still carry it past; the
            // check after rounding catches that.
            if (centimes > qint64(TkMontant::LimiteAbsolue)) return TkMontant();
            centimes = centimes * 10 + chiffre;
        } else if (decimales < 2) {
            centimes = centimes * 10 + chiffre;
            ++decimales;
        } else if (suivant < 0) {
            suivant = chiffre;
        } else {
            resteNonNul = resteNonNul || chiffre != 0;
        }
    }
    if (chiffres == 0) return TkMontant();
    // Brings the number to cents when decimals are lacking: "12.3" was read as 123 and becomes
    // 1230, "12" becomes 1200.
    for (int d = qMax(decimales, 0); d < 2; ++d) centimes *= 10;
    // With 2.345 the cents are 234, even, and stay; with 2.355 they are 235, odd, and become 236;
    // with 2.3451 the digits after the 5 put it above the half, so 234 becomes 235. The sign is
    // applied only afterwards, so negative numbers round the same way.
    if (suivant > 5 || (suivant == 5 && (resteNonNul || centimes % 2 == 1))) ++centimes;
    if (centimes > qint64(TkMontant::LimiteAbsolue) * 100) return TkMontant();
    return DeCentimes(negatif ? -centimes : centimes);
}

QList<TkLigneApercuER> LireLignesApercuER(const QString& ATexte) {
    QString texte = ATexte;
    // trimmed does not take a byte order mark for a blank, so without this a text holding only the
    // mark would go to the XML reader instead of giving an empty list.
    if (texte.startsWith(QChar(0xFEFF))) texte.remove(0, 1);
    if (texte.trimmed().isEmpty()) return {};
    std::unique_ptr<TkNoeudXml> racine;
    try {
        racine = LireXml(texte.toUtf8());
    } catch (const Exception& e) {
        throw EkBase(FormatTraduit(QStringLiteral("L'aperçu de la plateforme ne se lit pas : %s"), {MessageDe(e)}));
    }
    // Rates go through the same reading as amounts and are turned back into a double: "5.5"
    // becomes 550 cents, then 5.5. A rate thus keeps two decimals at most.
    const auto nombre = [](const TkNoeudXml* ANoeud, const QStringList& AChemin) { return LireMontantPoint(ANoeud->Valeur(AChemin)); };
    const auto rapports = [&](const QString& ANom) { return racine->EnfantsNommes(ANom); };
    const QString transactions = QStringLiteral("Transactions"), facture = QStringLiteral("Invoice");
    QList<TkLigneApercuER> lignes;
    // Daily totals make one line per rate and have no invoice number. XML names are
    // case-sensitive: the element is TaxSubtotal here and TaxSubTotal under Invoice below.
    for (const TkNoeudXml* r : rapports(QStringLiteral("TransactionsReport")))
        for (const TkNoeudXml* t : r->EnfantsNommes(transactions))
            for (const TkNoeudXml* s : t->EnfantsNommes(QStringLiteral("TaxSubtotal")))
                lignes.append({LireDateCompacte(t->Valeur({QStringLiteral("Date")})), t->Valeur({QStringLiteral("CategoryCode")}), QString(),
                               nombre(s, {QStringLiteral("TaxPercent")}).VersDouble(), nombre(s, {QStringLiteral("TaxableAmount")}),
                               nombre(s, {QStringLiteral("TaxTotal")})});
    for (const TkNoeudXml* r : rapports(QStringLiteral("TransactionsReport")))
        for (const TkNoeudXml* f : r->EnfantsNommes(facture))
            for (const TkNoeudXml* s : f->EnfantsNommes(QStringLiteral("TaxSubTotal")))
                lignes.append({LireDateCompacte(f->Valeur({QStringLiteral("IssueDate")})), QStringLiteral("FACTURE"),
                               f->Valeur({QStringLiteral("ID")}), nombre(s, {QStringLiteral("TaxCategory"), QStringLiteral("Percent")}).VersDouble(),
                               nombre(s, {QStringLiteral("TaxableAmount")}), nombre(s, {QStringLiteral("TaxAmount")})});
    // Payments come last, those under Transactions before those under Invoice, and only the latter
    // carry an invoice number. Their elements are read for a single amount per rate, so the VAT of
    // the line stays empty.
    for (const QString& sous : {transactions, facture})
        for (const TkNoeudXml* r : rapports(QStringLiteral("PaymentsReport")))
            for (const TkNoeudXml* t : r->EnfantsNommes(sous))
                for (const TkNoeudXml* p : t->EnfantsNommes(QStringLiteral("Payment")))
                    for (const TkNoeudXml* s : p->EnfantsNommes(QStringLiteral("SubTotals")))
                        lignes.append({LireDateCompacte(p->Valeur({QStringLiteral("Date")})), QStringLiteral("PAIEMENT"),
                                       sous == facture ? t->Valeur({QStringLiteral("InvoiceID")}) : QString(),
                                       nombre(s, {QStringLiteral("TaxPercent")}).VersDouble(), nombre(s, {QStringLiteral("Amount")}),
                                       TkMontant()});
    return lignes;
}

// ---------------------------------------------------------------- late periods

int CompterEnRetardER(TkBase& ABase, const TkPeriodeER& APeriode, QStringList* AIllisibles) {
    // Only the two bounds of this copy matter, since the readers use nothing else; its deadlines
    // and rhythm are still those of APeriode. For a period starting on 1 January 2000 the end
    // falls before the start, and the queries find nothing.
    TkPeriodeER avant = APeriode;
    avant.Debut = PremierJourER();
    avant.Fin = APeriode.Debut + -1;
    const QList<TkVenteER> ventes = LireVentesER(ABase, avant);
    const QList<TkPaiementER> paiements = LirePaiementsER(ABase, avant);
    if (AIllisibles) {
        for (const TkVenteER& v : ventes)
            if (!v.Declaree && v.DateIllisible) *AIllisibles << VenteIllisible(v);
        for (const TkPaiementER& p : paiements)
            if (!p.Declare && p.DateIllisible) *AIllisibles << PaiementIllisible(p);
    }
    // Counts from the lists already read above, by the same rule as for a current period, so a
    // late payment split over several rates counts once.
    return AFaireER(ventes, paiements).Nombre();
}
