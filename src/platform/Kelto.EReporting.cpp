#include "Kelto.EReporting.h"

#include <QDate>
#include <QMutex>
#include <QSet>
#include <memory>
#include <utility>

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Emission.h"  // ConstruireFactureFe
#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.Interne.h"
#include "Kelto.Registre.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Orv.FE.LectureXml.h"
#include "Orv.Langue.h"

namespace {

bool Egal(const QString& A, const char* B) { return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0; }

struct TkMois {
    int Annee;
    int Mois;
};

// The month ADecalage months after AMois of AAnnee (December is followed by
// January of the next year).
TkMois MoisDecale(int AAnnee, int AMois, int ADecalage) {
    const int rang = AAnnee * 12 + (AMois - 1) + ADecalage;
    return {rang / 12, rang % 12 + 1};
}

TkDate JourDuMois(TkMois AMois, int AJour) { return DateBornee(AMois.Annee, AMois.Mois, AJour); }

TkDate DernierJour(TkMois AMois) { return DateBornee(AMois.Annee, AMois.Mois, 31); }

// The period's bounds as the queries take them: :D and :F.
TkValeursSql Bornes(const TkPeriodeER& APeriode) { return {DateEnTexte(APeriode.Debut), DateEnTexte(APeriode.Fin)}; }

// The condition that the payment part whose ID is AColonne was not cancelled
// by a correction of its day, nor is the opposite of one: those two are
// never listed, named or declared. The subquery does not depend on the row:
// the journal is read once per query, not once per payment.
QString NonAnnule(const QString& AColonne) {
    return Format(QStringLiteral("%s NOT IN (SELECT J.ID_OBJET FROM JOURNAL J WHERE J.GENRE = 'ENCAISSEMENT_ANNULE' "
                                 "AND J.OBJET = 'ENCAISSEMENTS')"),
                  {AColonne});
}

}  // namespace

// ---------------------------------------------------------------- periods

TkRythmeER RythmeDuRegime(const QString& ARegime) {
    if (Egal(ARegime, "FRANCHISE")) return TkRythmeER::reBimestre;
    if (Egal(ARegime, "REEL_TRIMESTRIEL") || Egal(ARegime, "SIMPLIFIE")) return TkRythmeER::reMois;
    return TkRythmeER::reDecade;
}

TkDate DateBornee(int AAnnee, int AMois, int AJour) {
    const QDate premier(AAnnee, AMois, 1);
    if (!premier.isValid()) return TkDate();
    return TkDate::Encoder(AAnnee, AMois, qMin(AJour, premier.daysInMonth()));
}

TkDate PremierJourER() { return TkDate::Encoder(2000, 1, 1); }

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
        const int debut = jour <= 10 ? 1 : jour <= 20 ? 11 : 21;
        p.Debut = JourDuMois(ceMois, debut);
        p.Fin = debut == 21 ? DernierJour(ceMois) : JourDuMois(ceMois, debut + 9);
        p.LimiteVentes = p.Fin + 10;
        p.LimitePaiements = JourDuMois(MoisDecale(annee, mois, 1), 10);
        break;
    }
    case TkRythmeER::reMois:
        p.Debut = JourDuMois(ceMois, 1);
        p.Fin = DernierJour(ceMois);
        p.LimiteVentes = JourDuMois(MoisDecale(annee, mois, 1), Egal(ARegime, "SIMPLIFIE") ? 30 : 10);
        p.LimitePaiements = p.LimiteVentes;
        break;
    case TkRythmeER::reBimestre: {
        const int impair = ((mois - 1) / 2) * 2 + 1;
        p.Debut = JourDuMois({annee, impair}, 1);
        p.Fin = DernierJour(MoisDecale(annee, impair, 1));
        p.LimiteVentes = JourDuMois(MoisDecale(annee, impair, 2), 30);
        p.LimitePaiements = p.LimiteVentes;
        break;
    }
    }
    return p;
}

TkPeriodeER PeriodePrecedente(const QString& ARegime, const TkPeriodeER& APeriode) {
    return PeriodeDeDate(ARegime, APeriode.Debut + -1);
}

TkPeriodeER PeriodeSuivante(const QString& ARegime, const TkPeriodeER& APeriode) { return PeriodeDeDate(ARegime, APeriode.Fin + 1); }

QString NomDuMois(int AMois) {
    static const char* const Noms[] = {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre"};
    if (AMois >= 1 && AMois <= 11) return Traduire(QString::fromUtf8(Noms[AMois - 1]));
    return Traduire(QStringLiteral("décembre"));
}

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
        return Format(QStringLiteral("%s-%s %d"), {NomDuMois(debut.month()), NomDuMois(fin.month()), debut.year()});
    }
    return QString();
}

// ---------------------------------------------------------------- contents

QList<TkVenteER> LireVentesER(TkBase& ABase, const TkPeriodeER& APeriode) {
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
        if (v.MontantIllisible) v.TotalHt = v.TotalTva = v.TotalTtc = TkMontant();
        v.Illisible = illisibles.join(QStringLiteral(", "));
        v.NomClient = q.Colonne(8).Texte();
        v.PaysClient = q.Colonne(9).Texte();
        v.Declaree = !q.Colonne(10).EstNul();
        v.Voie = q.Colonne(10).Texte();
        v.DeclareeLe = q.Colonne(11).Texte();
        ventes.append(v);
    }
    return ventes;
}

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
        const qint64 facture = q.Colonne(7).Entier();
        if (facture != derniere) ++a.NbVentes;
        derniere = facture;
        if (a.MontantIllisible) continue;
        const std::optional<TkMontant> base = MontantDeColonne(q.Colonne(4));
        const std::optional<TkMontant> tva = MontantDeColonne(q.Colonne(5));
        const QString type = q.Colonne(6).Texte();
        const bool avoir = type == QLatin1String("381") || type == QLatin1String("503");
        try {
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

double PartServices(TkBase& ABase, qint64 AIdFacture, double ATaux) {
    // TOTAL never stops on a sum beyond 64 bits, as SUM would.
    const double tout = ABase.Valeur(QStringLiteral("SELECT TOTAL(BASE_HT + MONTANT_TVA) FROM FACTURES_TVA "
                                                    "WHERE ID_FACTURE = ? AND ABS(TAUX_TVA - ?) < 0.0001"),
                                     {AIdFacture, ATaux})
                             .Reel();
    if (tout == 0) return 0;
    const double services = ABase.Valeur(QStringLiteral("SELECT TOTAL(BASE_HT + MONTANT_TVA) FROM FACTURES_TVA "
                                                        "WHERE ID_FACTURE = ? AND ABS(TAUX_TVA - ?) < 0.0001 AND NATURE = 'SERVICE'"),
                                         {AIdFacture, ATaux})
                                .Reel();
    return services / tout;
}

QList<TkPaiementER> LirePaiementsER(TkBase& ABase, const TkPeriodeER& APeriode) {
    if (LireEntreprise(ABase).OptionDebits) return {};
    TkRequete q = ABase.Requete(
        QStringLiteral("SELECT N.ID, F.ID, F.NUMERO, F.CIRCUIT, N.DATE_PAIEMENT, N.TAUX_TVA, N.MONTANT, E.VOIE FROM ENCAISSEMENTS N "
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
        if (!p.Montant.EstNul() || !p.Illisible.isEmpty()) paiements.append(p);
    }
    return paiements;
}

namespace {

// The condition on a stored day that the period queries place right: a text
// "yyyy-mm-dd" of a day that exists, from 1 January 2000 on (the first day
// any period or late count reaches). Any other value falls outside every
// period, or inside one it is not of. The engine's date() keeps an
// impossible day as written; through julianday() it moves to another day.
QString JourMalRange(const QString& AColonne) {
    return Format(QStringLiteral("(%s IS NULL OR typeof(%s) <> 'text' OR NOT %s GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
                                 "OR date(julianday(%s)) IS NOT %s OR %s < '%s')"),
                  {AColonne, AColonne, AColonne, AColonne, AColonne, AColonne, DateEnTexte(PremierJourER())});
}

}  // namespace

QStringList DatesIllisiblesER(TkBase& ABase) {
    QStringList r;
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
        r << FormatTraduit(QStringLiteral("Le paiement %d de la vente %s porte au registre une date qu'Orv Ledra ne range dans "
                                          "aucune période (%s) : aucune période ne se déclare tant que sa date n'est pas corrigée. "
                                          "« Corriger la date du paiement… » le note à sa vraie date et l'annule à l'ancienne par "
                                          "un encaissement opposé, sans rien effacer."),
                           {p.IdEncaissement, p.Numero, p.Date});
    return r;
}

QList<TkPaiementHorsPeriodeER> PaiementsHorsPeriodeER(TkBase& ABase) {
    if (LireEntreprise(ABase).OptionDebits) return {};
    // The parts of one payment share its sale, its stored day and the moment
    // it was noted.
    TkRequete q = ABase.Requete(
        QStringLiteral("SELECT MIN(N.ID), F.NUMERO, N.DATE_PAIEMENT FROM ENCAISSEMENTS N JOIN FACTURES F ON F.ID = N.ID_FACTURE "
                       "WHERE F.CIRCUIT IN ('EREPORTING_PARTICULIER', 'EREPORTING_INTERNATIONAL') "
                       "AND EXISTS (SELECT 1 FROM FACTURES_TVA T WHERE T.ID_FACTURE = F.ID AND T.NATURE = 'SERVICE') "
                       "AND NOT EXISTS (SELECT 1 FROM EREPORTING E WHERE E.ID_ENCAISSEMENT = N.ID AND E.GENRE = 'PAIEMENT') AND ") +
            NonAnnule(QStringLiteral("N.ID")) + QStringLiteral(" AND ") + JourMalRange(QStringLiteral("N.DATE_PAIEMENT")) +
            QStringLiteral(" GROUP BY N.ID_FACTURE, N.DATE_PAIEMENT, N.CREE_LE ORDER BY F.NUMERO, MIN(N.ID)"),
        {});
    QList<TkPaiementHorsPeriodeER> r;
    while (q.Suivante())
        r.append({q.Colonne(0).Entier(), q.Colonne(1).Texte(),
                  ValeurIllisible(Traduire(QStringLiteral("date du paiement")), q.Colonne(2))});
    return r;
}

int DeclarerALaMain(TkBase& ABase, const TkPeriodeER& APeriode) {
    // What does not read is never noted declared unseen: it is named, and the
    // period waits for its repair.
    if (const QStringList illisibles = DatesIllisiblesER(ABase); !illisibles.isEmpty()) throw EkBase(illisibles.join(QLatin1Char('\n')));
    const QString maintenant = HorodatageMaintenant();
    const QString code = APeriode.Code();
    TkTransaction t(ABase);
    int nombre = 0;
    for (const TkVenteER& v : LireVentesER(ABase, APeriode)) {
        if (v.Declaree) continue;
        if (!v.Illisible.isEmpty()) throw EkBase(VenteIllisible(v));
        // What the sending refuses is not noted declared either.
        if (const QString tva = TvaIllisibleER(ABase, v); !tva.isEmpty()) throw EkBase(tva);
        ABase.Executer(QStringLiteral("INSERT INTO EREPORTING (GENRE, ID_FACTURE, VOIE, PERIODE, DECLARE_LE) VALUES ('VENTE', ?, 'MAIN', ?, ?)"),
                       {v.IdFacture, code, maintenant});
        ++nombre;
    }
    for (const TkPaiementER& p : LirePaiementsER(ABase, APeriode)) {
        if (p.Declare) continue;
        if (!p.Illisible.isEmpty()) throw EkBase(PaiementIllisible(p));
        ABase.Executer(QStringLiteral("INSERT INTO EREPORTING (GENRE, ID_FACTURE, ID_ENCAISSEMENT, VOIE, PERIODE, DECLARE_LE) "
                                      "VALUES ('PAIEMENT', ?, ?, 'MAIN', ?, ?)"),
                       {p.IdFacture, p.IdEncaissement, code, maintenant});
        ++nombre;
    }
    if (nombre > 0)
        ABase.Inscrire(QStringLiteral("EREPORTING"), QStringLiteral("PERIODE"), 0,
                       Format(QStringLiteral("période %s déclarée à la main : %d ventes et paiements"), {code, nombre}));
    t.Valider();
    return nombre;
}

// ---------------------------------------------------------------- payments

namespace {

void VerifierJourPaiement(TkDate ADate) {
    if (ADate.Jours() > Aujourdhui().Jours())
        throw EkBase(Traduire(QStringLiteral("La date du paiement ne peut pas être dans le futur.")));
    // A day no period holds would leave the payment out of every declaration.
    if (ADate.EstVide() || ADate.Jours() < PremierJourER().Jours() || ADate.VersQDate().year() > 2100)
        throw EkBase(Traduire(QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")));
}

}  // namespace

TkMontant ResteAEncaisserFacture(TkBase& ABase, qint64 AIdFacture) {
    const TkFactureSaisie f = LireFacture(ABase, AIdFacture);
    TkRequete q = ABase.Requete(QStringLiteral("SELECT MONTANT FROM ENCAISSEMENTS WHERE ID_FACTURE = ? ORDER BY ID"), {AIdFacture});
    return ResteApres(f.NetAPayer, q, f.Numero);
}

void NoterEncaissement(TkBase& ABase, qint64 AIdFacture, TkMontant AMontant, TkDate ADate, const QString& AMoyen) {
    const TkFactureSaisie f = LireFacture(ABase, AIdFacture);
    if (!f.EstValidee()) throw EkBase(Traduire(QStringLiteral("Seule une vente validée s'encaisse.")));
    if (f.EstAvoir()) throw EkBase(Traduire(QStringLiteral("Un avoir ne s'encaisse pas : l'encaissement se déclare sur la facture.")));
    if (AMontant <= TkMontant()) throw EkBase(Traduire(QStringLiteral("Le montant encaissé est demandé.")));
    VerifierJourPaiement(ADate);
    const TkMontant reste = ResteAEncaisserFacture(ABase, AIdFacture);
    if (AMontant > reste)
        throw EkBase(FormatTraduit(QStringLiteral("%s dépasse ce qui reste à encaisser sur la facture %s : %s."),
                                   {FormaterMontant(AMontant, QStringLiteral("#,##0.00")), f.Numero,
                                    FormaterMontant(reste, QStringLiteral("#,##0.00"))}));
    QList<TkFeTva> tva;
    for (const TkTvaFacture& l : f.Tva) {
        TkFeTva r;
        r.Categorie = l.Categorie;
        r.Taux = l.Taux;
        r.Base = l.Base;
        r.Montant = l.Montant;
        tva.append(r);
    }
    const QList<TkPartEncaissee> parts = RepartirEncaissement(AMontant, tva);
    if (parts.isEmpty())
        throw EkBase(FormatTraduit(QStringLiteral("La facture %s ne porte aucun taux de TVA : l'encaissement ne se répartit pas."),
                                   {f.Numero}));
    const TkValeurSql moyen = TexteOuNul(AMoyen);
    const QString date = DateEnTexte(ADate);

    // One moment for every part: it tells them apart from another payment
    // of the same sale and day, should the day need correcting.
    const QString maintenant = HorodatageMaintenant();
    TkTransaction t(ABase);
    for (const TkPartEncaissee& p : parts)
        ABase.Executer(QStringLiteral("INSERT INTO ENCAISSEMENTS (ID_FACTURE, DATE_PAIEMENT, TAUX_TVA, MONTANT, MOYEN, CREE_LE) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {AIdFacture, date, p.Taux, EnCentimes(p.Montant), moyen, maintenant});
    ABase.Inscrire(QStringLiteral("ENCAISSEMENT"), QStringLiteral("FACTURE"), AIdFacture,
                   Format(QStringLiteral("%s encaissé le %s sur la facture %s"),
                          {FormaterMontant(AMontant, QStringLiteral("0.00")), date, f.Numero}));
    t.Valider();
}

void CorrigerDateEncaissement(TkBase& ABase, qint64 AIdEncaissement, TkDate ADate) {
    TkValeurSql facture, jour, creeLe;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT ID_FACTURE, DATE_PAIEMENT, CREE_LE FROM ENCAISSEMENTS WHERE ID = ?"),
                                    {AIdEncaissement});
        if (!q.Suivante())
            throw EkBase(FormatTraduit(QStringLiteral("Le paiement %d n'est pas au registre."), {AIdEncaissement}));
        facture = q.Colonne(0);
        jour = q.Colonne(1);
        creeLe = q.Colonne(2);
    }
    const qint64 idFacture = facture.Entier();
    const QString numero = ABase.Valeur(QStringLiteral("SELECT NUMERO FROM FACTURES WHERE ID = ?"), {idFacture}).Texte();
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS N WHERE N.ID = ? AND NOT ") + NonAnnule(QStringLiteral("N.ID")),
                     {AIdEncaissement})
            .Entier() > 0)
        throw EkBase(FormatTraduit(QStringLiteral("Le paiement %d de la vente %s est déjà corrigé : il ne compte plus."),
                                   {AIdEncaissement, numero}));
    struct TkPart {
        qint64 Id = 0;
        TkValeurSql Taux, Moyen;
        TkMontant Montant;
    };
    QList<TkPart> parts;
    bool declare = false;
    {
        TkRequete q = ABase.Requete(
            QStringLiteral("SELECT N.ID, N.TAUX_TVA, N.MONTANT, N.MOYEN, "
                           "EXISTS (SELECT 1 FROM EREPORTING E WHERE E.ID_ENCAISSEMENT = N.ID AND E.GENRE = 'PAIEMENT') "
                           "FROM ENCAISSEMENTS N WHERE N.ID_FACTURE = ? AND N.DATE_PAIEMENT IS ? AND N.CREE_LE IS ? AND ") +
                NonAnnule(QStringLiteral("N.ID")) + QStringLiteral(" ORDER BY N.ID"),
            {facture, jour, creeLe});
        while (q.Suivante()) {
            TkPart p;
            p.Id = q.Colonne(0).Entier();
            p.Taux = q.Colonne(1);
            const std::optional<TkMontant> montant = MontantDeColonne(q.Colonne(2));
            if (!montant) {
                TkPaiementER illisible;
                illisible.IdEncaissement = p.Id;
                illisible.Numero = numero;
                illisible.Illisible = MontantIllisible(Traduire(QStringLiteral("montant")), q.Colonne(2));
                throw EkBase(PaiementIllisible(illisible));
            }
            p.Montant = *montant;
            p.Moyen = q.Colonne(3);
            declare = declare || q.Colonne(4).Entier() != 0;
            parts.append(p);
        }
    }
    if (declare)
        throw EkBase(FormatTraduit(QStringLiteral("Le paiement %d de la vente %s est déjà déclaré : sa date ne se corrige plus."),
                                   {AIdEncaissement, numero}));
    const QString malRange = JourMalRange(QStringLiteral("N.DATE_PAIEMENT"));
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS N WHERE N.ID = ? AND ") + malRange, {AIdEncaissement}).Entier() == 0) {
        const QString le = DateDeTexte(jour.Texte()).VersQDate().toString(QStringLiteral("dd/MM/yyyy"));
        throw EkBase(FormatTraduit(QStringLiteral("Le paiement %d de la vente %s est daté du %s, qu'une période range : sa date n'a "
                                                  "rien à corriger."),
                                   {AIdEncaissement, numero, le}));
    }
    VerifierJourPaiement(ADate);

    const QString maintenant = HorodatageMaintenant();
    const QString date = DateEnTexte(ADate);
    const QString insertion = QStringLiteral("INSERT INTO ENCAISSEMENTS (ID_FACTURE, DATE_PAIEMENT, TAUX_TVA, MONTANT, MOYEN, CREE_LE) "
                                             "VALUES (?, ?, ?, ?, ?, ?)");
    const QString annule = QStringLiteral("ENCAISSEMENT_ANNULE");
    const QString objet = QStringLiteral("ENCAISSEMENTS");
    TkMontant total;
    TkTransaction t(ABase);
    // The opposites first, at the day as stored, then the parts again at the
    // right day: the sum of the sale's payments stays what it was.
    for (const TkPart& p : parts) {
        ABase.Executer(insertion, {facture, jour, p.Taux, -EnCentimes(p.Montant), p.Moyen, maintenant});
        const qint64 oppose = ABase.DernierId();
        ABase.Inscrire(annule, objet, p.Id, Format(QStringLiteral("annulé par l'encaissement %d : date corrigée en %s"), {oppose, date}));
        ABase.Inscrire(annule, objet, oppose, Format(QStringLiteral("annule l'encaissement %d"), {p.Id}));
        total += p.Montant;
    }
    for (const TkPart& p : parts) ABase.Executer(insertion, {facture, date, p.Taux, EnCentimes(p.Montant), p.Moyen, maintenant});
    ABase.Inscrire(QStringLiteral("ENCAISSEMENT"), QStringLiteral("FACTURE"), idFacture,
                   Format(QStringLiteral("date du paiement %d corrigée : « %s » devient %s, %s sur la facture %s"),
                          {AIdEncaissement, jour.Texte(), date, FormaterMontant(total, QStringLiteral("0.00")), numero}));
    t.Valider();
}

// ---------------------------------------------------------------- sending

namespace {

const QString CircuitInternational = QStringLiteral("EREPORTING_INTERNATIONAL");

// "numéro=identifiants" of each item sent: the trace of what the platform
// holds when it could not be recorded.
QString CeQuiEstParti(const TkEnvoiER& AEnvoi) {
    QStringList r;
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes)
        if (v.Partie) r << Format(QStringLiteral("vente %s=%s"), {v.Numero, v.IdPlateforme});
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements)
        if (p.Parti) r << Format(QStringLiteral("paiement %d de %s=%s"), {p.IdEncaissement, p.Numero, p.IdPlateforme});
    return r.join(QStringLiteral(", "));
}

// Periods being sent, by base file and period code.
QMutex VerrouPeriodes;
QSet<QString> PeriodesEnEnvoi;

QString ClePeriode(const QString& AChemin, const TkPeriodeER& APeriode) { return AChemin + QLatin1Char('|') + APeriode.Code(); }

bool EstIncertain(TkBase& ABase, const QString& AObjet, qint64 AId) {
    return ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'EREPORTING_INCERTAIN' AND OBJET = ? AND ID_OBJET = ?"),
                        {AObjet, AId})
               .Entier() > 0;
}

void AjouterErreur(TkEnvoiER& AEnvoi, const QString& AMessage) {
    AEnvoi.Erreur = AEnvoi.Erreur.isEmpty() ? AMessage : AEnvoi.Erreur + QStringLiteral("\r\n") + AMessage;
}

}  // namespace

QString VenteIllisible(const TkVenteER& AVente) {
    return FormatTraduit(QStringLiteral("La vente %s porte au registre une valeur qu'Orv Ledra ne lit pas (%s) : la période ne se "
                                        "déclare pas sans elle ; la vérification de la base la signale."),
                         {AVente.Numero, AVente.Illisible});
}

QString PaiementIllisible(const TkPaiementER& APaiement) {
    return FormatTraduit(QStringLiteral("Le paiement %d de la vente %s porte au registre une valeur qu'Orv Ledra ne lit pas (%s) : la "
                                        "période ne se déclare pas sans lui."),
                         {APaiement.IdEncaissement, APaiement.Numero, APaiement.Illisible});
}

int TkEnvoiER::Nombre() const { return int(Ventes.size() + Paiements.size()); }

int TkEnvoiER::Partis() const {
    int n = 0;
    for (const TkVenteAEnvoyer& v : Ventes) n += v.Partie ? 1 : 0;
    for (const TkPaiementAEnvoyer& p : Paiements) n += p.Parti ? 1 : 0;
    return n;
}

QString MotRegimeTva(const QString& ARegime) {
    if (Egal(ARegime, "REEL_MENSUEL")) return QStringLiteral("monthly");
    if (Egal(ARegime, "REEL_TRIMESTRIEL")) return QStringLiteral("quarterly");
    if (Egal(ARegime, "SIMPLIFIE")) return QStringLiteral("simplified");
    if (Egal(ARegime, "FRANCHISE")) return QStringLiteral("vat_exemption");
    return QString();
}

namespace {

// The VAT rows of a sale, as the sending reads them: nature, category, rate,
// base, VAT.
TkRequete LignesTva(TkBase& ABase, qint64 AIdFacture) {
    return ABase.Requete(QStringLiteral("SELECT NATURE, CATEGORIE_TVA, TAUX_TVA, BASE_HT, MONTANT_TVA FROM FACTURES_TVA "
                                        "WHERE ID_FACTURE = :F ORDER BY NATURE, TAUX_TVA DESC, CATEGORIE_TVA, ID"),
                         {AIdFacture});
}

// The refusal naming the first amount of the row under AQuery that does not
// read; empty when both read.
QString TvaIllisible(const TkVenteER& AVente, TkRequete& AQuery) {
    const QString taux = FormaterFlottant(AQuery.Colonne(2).Reel(), QStringLiteral("0.####"));
    TkVenteER v = AVente;
    if (!MontantDeColonne(AQuery.Colonne(3)))
        v.Illisible = MontantIllisible(FormatTraduit(QStringLiteral("base de TVA à %s %%"), {taux}), AQuery.Colonne(3));
    else if (!MontantDeColonne(AQuery.Colonne(4)))
        v.Illisible = MontantIllisible(FormatTraduit(QStringLiteral("TVA à %s %%"), {taux}), AQuery.Colonne(4));
    else
        return QString();
    return VenteIllisible(v);
}

}  // namespace

QString TvaIllisibleER(TkBase& ABase, const TkVenteER& AVente) {
    TkRequete q = LignesTva(ABase, AVente.IdFacture);
    while (q.Suivante())
        if (const QString r = TvaIllisible(AVente, q); !r.isEmpty()) return r;
    return QString();
}

QList<TkVenteDeclaree> VentesDeclarees(TkBase& ABase, const TkVenteER& AVente, bool ADebits) {
    const bool avoir = AVente.TypeCode == QLatin1String("381") || AVente.TypeCode == QLatin1String("503");
    // Each VAT row is read here, not summed by the engine: one that does not
    // read names its sale and its value.
    TkRequete q = LignesTva(ABase, AVente.IdFacture);
    QList<TkVenteDeclaree> ventes;
    while (q.Suivante()) {
        const QString categorie = q.Colonne(0).Texte() == QLatin1String("BIEN") ? QStringLiteral("TLB1") : QStringLiteral("TPS1");
        qsizetype i = 0;
        while (i < ventes.size() && ventes[i].Categorie != categorie) ++i;
        if (i == ventes.size()) {
            TkVenteDeclaree v;
            v.Date = AVente.DateFacture;
            v.Categorie = categorie;
            v.Devise = QStringLiteral("EUR");
            if (ADebits && categorie == QLatin1String("TPS1")) v.CodeExigibilite = QStringLiteral("3");
            ventes.append(v);
        }
        const auto montant = [&](int AColonne) {
            const std::optional<TkMontant> m = MontantDeColonne(q.Colonne(AColonne));
            if (!m) throw EkBase(TvaIllisible(AVente, q));
            return avoir ? -*m : *m;
        };
        TkFeTva t;
        t.Categorie = q.Colonne(1).Texte();
        t.Taux = q.Colonne(2).Reel();
        t.Base = montant(3);
        t.Montant = montant(4);
        // Rows of one nature, category and rate are one entry.
        TkVenteDeclaree& v = ventes[i];
        qsizetype k = 0;
        while (k < v.Tva.size() && !(v.Tva[k].Categorie == t.Categorie && v.Tva[k].Taux == t.Taux)) ++k;
        if (k == v.Tva.size()) {
            v.Tva.append(t);
        } else {
            v.Tva[k].Base += t.Base;
            v.Tva[k].Montant += t.Montant;
        }
    }
    if (ventes.isEmpty())
        throw EkBase(FormatTraduit(QStringLiteral("La vente %s ne porte aucun taux de TVA : elle ne se déclare pas ainsi."), {AVente.Numero}));
    return ventes;
}

TkEnvoiER PreparerEnvoiER(TkBase& ABase, const TkPeriodeER& APeriode, bool AAvecIncertains) {
    TkEnvoiER e;
    e.Periode = APeriode;
    const TkEntreprise entreprise = LireEntreprise(ABase);
    e.Regime = MotRegimeTva(entreprise.RegimeTva);
    if (e.Regime.isEmpty())
        throw EkBase(Traduire(QStringLiteral("Le régime de TVA de l'entreprise n'est pas dit : notez-le dans la page Entreprise avant "
                                             "d'envoyer l'e-reporting. Il donne le rythme des déclarations.")));
    e.Debits = entreprise.OptionDebits;
    if (const QStringList illisibles = DatesIllisiblesER(ABase); !illisibles.isEmpty()) throw EkBase(illisibles.join(QLatin1Char('\n')));
    for (const TkVenteER& v : LireVentesER(ABase, APeriode)) {
        if (v.Declaree) continue;
        if (!v.Illisible.isEmpty()) throw EkBase(VenteIllisible(v));
        if (!AAvecIncertains && EstIncertain(ABase, QStringLiteral("FACTURES"), v.IdFacture)) {
            e.Incertains << FormatTraduit(QStringLiteral("vente %s"), {v.Numero});
            continue;
        }
        TkVenteAEnvoyer a;
        a.IdFacture = v.IdFacture;
        a.Numero = v.Numero;
        a.International = v.Circuit == CircuitInternational;
        if (a.International)
            a.Facture = ConstruireFactureFe(ABase, LireFacture(ABase, v.IdFacture));
        else
            a.Ventes = VentesDeclarees(ABase, v, e.Debits);
        e.Ventes.append(a);
    }
    for (const TkPaiementER& p : LirePaiementsER(ABase, APeriode)) {
        if (p.Declare) continue;
        if (!p.Illisible.isEmpty()) throw EkBase(PaiementIllisible(p));
        if (!AAvecIncertains && EstIncertain(ABase, QStringLiteral("ENCAISSEMENTS"), p.IdEncaissement)) {
            e.Incertains << FormatTraduit(QStringLiteral("paiement %d de %s"), {p.IdEncaissement, p.Numero});
            continue;
        }
        TkPaiementAEnvoyer a;
        a.IdEncaissement = p.IdEncaissement;
        a.IdFacture = p.IdFacture;
        a.Numero = p.Numero;
        a.International = p.Circuit == CircuitInternational;
        const TkValeurSql date = ABase.Valeur(QStringLiteral("SELECT DATE_FACTURE FROM FACTURES WHERE ID = ?"), {p.IdFacture});
        const std::optional<TkDate> dateFacture = DateDeColonne(date);
        if (!dateFacture) {
            TkPaiementER illisible = p;
            illisible.Illisible = ValeurIllisible(Traduire(QStringLiteral("date de la facture")), date);
            throw EkBase(PaiementIllisible(illisible));
        }
        a.DateFacture = *dateFacture;
        a.Encaissement.Date = p.DatePaiement;
        a.Encaissement.Parts.append({p.Taux, p.Montant});
        e.Paiements.append(a);
    }
    return e;
}

QStringList IncertainsER(TkBase& ABase, const TkPeriodeER& APeriode) {
    QStringList r;
    for (const TkVenteER& v : LireVentesER(ABase, APeriode))
        if (!v.Declaree && EstIncertain(ABase, QStringLiteral("FACTURES"), v.IdFacture))
            r << FormatTraduit(QStringLiteral("vente %s"), {v.Numero});
    for (const TkPaiementER& p : LirePaiementsER(ABase, APeriode))
        if (!p.Declare && EstIncertain(ABase, QStringLiteral("ENCAISSEMENTS"), p.IdEncaissement))
            r << FormatTraduit(QStringLiteral("paiement %d de %s"), {p.IdEncaissement, p.Numero});
    return r;
}

int NoterIncertainsRecusER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkPeriodeER& APeriode) {
    TkEnvoiER e;
    e.Periode = APeriode;
    for (const TkVenteER& v : LireVentesER(ABase, APeriode))
        if (!v.Declaree && EstIncertain(ABase, QStringLiteral("FACTURES"), v.IdFacture)) {
            TkVenteAEnvoyer a;
            a.IdFacture = v.IdFacture;
            a.Partie = true;
            e.Ventes << a;
        }
    for (const TkPaiementER& p : LirePaiementsER(ABase, APeriode))
        if (!p.Declare && EstIncertain(ABase, QStringLiteral("ENCAISSEMENTS"), p.IdEncaissement)) {
            TkPaiementAEnvoyer a;
            a.IdEncaissement = p.IdEncaissement;
            a.IdFacture = p.IdFacture;
            a.Parti = true;
            e.Paiements << a;
        }
    return e.Nombre() == 0 ? 0 : NoterEnvoiER(ABase, AReglages, e);
}

void EnvoyerER(const TkReglagesPlateforme& AReglages, TkEnvoiER& AEnvoi) { EnvoyerER(AReglages, AEnvoi, {}, {}); }

void EnvoyerER(const TkReglagesPlateforme& AReglages, TkEnvoiER& AEnvoi, const std::function<bool(int AElement)>& ADepart,
               const std::function<void(int AElement)>& AReponse) {
    AEnvoi.Erreur.clear();
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client) {
        AEnvoi.Erreur = Traduire(QStringLiteral("En dépôt à la main, rien ne part : déclarez sur le portail de votre plateforme, "
                                                "puis notez la période déclarée."));
        return;
    }
    bool* incertain = nullptr;  // the mark of the item under way
    QString enCours;
    try {
        if (!client->SaitDeclarer())
            throw EPlateformeFe(FormatTraduit(QStringLiteral("%s ne reçoit pas l'e-reporting par cette API : déclarez sur son portail, "
                                                             "puis notez la période déclarée."),
                                              {client->Nom()}));
        client->DeclarerRegimeTva(AEnvoi.Regime, AEnvoi.Debits);
        // Items are numbered sales first, then payments; a stop asked
        // between two items lets none leave any more.
        int element = 0;
        const auto depart = [&] {
            if (ADepart && !ADepart(element))
                throw EkBase(Traduire(QStringLiteral("L'envoi s'est arrêté : Orv Ledra se ferme.")));
        };
        const auto reponse = [&] {
            if (AReponse) AReponse(element);
            ++element;
        };
        for (TkVenteAEnvoyer& v : AEnvoi.Ventes) {
            depart();
            incertain = &v.Incertaine;
            enCours = FormatTraduit(QStringLiteral("vente %s"), {v.Numero});
            v.IdPlateforme = v.International ? client->DeclarerVenteInternationale(v.Facture)
                                             : client->DeclarerVentes(v.Ventes).join(QLatin1Char(' '));
            v.Partie = true;
            incertain = nullptr;
            reponse();
        }
        for (TkPaiementAEnvoyer& p : AEnvoi.Paiements) {
            depart();
            incertain = &p.Incertain;
            enCours = FormatTraduit(QStringLiteral("paiement %d de %s"), {p.IdEncaissement, p.Numero});
            if (p.International) {
                TkEncaissementInternational i;
                i.NumeroFacture = p.Numero;
                i.DateFacture = p.DateFacture;
                i.Encaissement = p.Encaissement;
                p.IdPlateforme = client->DeclarerEncaissementsInternationaux({i}).join(QLatin1Char(' '));
            } else {
                p.IdPlateforme = client->DeclarerEncaissements({p.Encaissement}).join(QLatin1Char(' '));
            }
            p.Parti = true;
            incertain = nullptr;
            reponse();
        }
    } catch (const EPlateformeFe& e) {
        if (e.Incertain && incertain) {
            *incertain = true;
            AEnvoi.Erreur = FormatTraduit(QStringLiteral("La réponse de %s s'est perdue pendant l'envoi (%s) : la déclaration est "
                                                         "peut-être arrivée. L'envoi s'arrête là ; elle ne sera pas déclarée de nouveau "
                                                         "sans vérification (%s)"),
                                          {client->Nom(), enCours, MessageDe(e)});
        } else {
            AEnvoi.Erreur = MessageDe(e);
        }
    } catch (const Exception& e) {
        AEnvoi.Erreur = MessageDe(e);
    }
    if (!AEnvoi.Incertains.isEmpty())
        AjouterErreur(AEnvoi, FormatTraduit(QStringLiteral("Non déclarés de nouveau, car leur premier envoi est peut-être arrivé : %s. "
                                                           "Vérifiez-les sur le portail de la plateforme, puis notez-les déclarés à la main."),
                                            {AEnvoi.Incertains.join(QStringLiteral(", "))}));
}

namespace {

// Writes the rows of what the plan marks as sent and the entries of what it
// marks uncertain; AResume adds the period's entry naming how many left.
int EcrireEnvoiER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi, bool AResume) {
    const QString maintenant = HorodatageMaintenant();
    const QString code = AEnvoi.Periode.Code();
    TkTransaction t(ABase);
    int nombre = 0;
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes) {
        if (!v.Partie) continue;
        ABase.Executer(QStringLiteral("INSERT INTO EREPORTING (GENRE, ID_FACTURE, VOIE, PLATEFORME, ID_PLATEFORME, PERIODE, DECLARE_LE) "
                                      "VALUES ('VENTE', ?, 'PLATEFORME', ?, ?, ?, ?)"),
                       {v.IdFacture, AReglages.Code, TexteOuNul(v.IdPlateforme), code, maintenant});
        ++nombre;
    }
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements) {
        if (!p.Parti) continue;
        ABase.Executer(QStringLiteral("INSERT INTO EREPORTING (GENRE, ID_FACTURE, ID_ENCAISSEMENT, VOIE, PLATEFORME, ID_PLATEFORME, PERIODE, "
                                      "DECLARE_LE) VALUES ('PAIEMENT', ?, ?, 'PLATEFORME', ?, ?, ?, ?)"),
                       {p.IdFacture, p.IdEncaissement, AReglages.Code, TexteOuNul(p.IdPlateforme), code, maintenant});
        ++nombre;
    }
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes)
        if (v.Incertaine)
            ABase.Inscrire(QStringLiteral("EREPORTING_INCERTAIN"), QStringLiteral("FACTURES"), v.IdFacture,
                           ContenuDeJournal({AReglages.Code, code, maintenant}));
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements)
        if (p.Incertain)
            ABase.Inscrire(QStringLiteral("EREPORTING_INCERTAIN"), QStringLiteral("ENCAISSEMENTS"), p.IdEncaissement,
                           ContenuDeJournal({AReglages.Code, code, maintenant}));
    if (AResume && nombre > 0)
        ABase.Inscrire(QStringLiteral("EREPORTING"), QStringLiteral("PERIODE"), 0,
                       Format(QStringLiteral("période %s envoyée à %s : %d ventes et paiements"), {code, AReglages.NomPlateforme(), nombre}));
    t.Valider();
    return nombre;
}

// A sending shared between its worker and the main thread. Items are
// numbered sales first, then payments.
struct TkSuiviER {
    QMutex Verrou;
    TkEnvoiER Envoi;     // the marks of the items answered, as the worker left them
    int EnCours = -1;    // the item on its way, -1 between two items
    bool Arret = false;  // the closing cut the sending off: nothing more leaves
    bool Fermeture = false;     // the closing stopped the sending between two items
    bool NonPartisNotes = false;  // what the closing kept from leaving is noted
    QList<bool> Notes;   // the items whose row is written, or whose fate is recorded
    int Notees = 0;      // rows written since the last summary entry
    int NoteesEnTout = 0;
};

// The plan holding only the items AGarder keeps, with their marks.
TkEnvoiER Extrait(const TkEnvoiER& AEnvoi, const std::function<bool(int AElement, bool AParti)>& AGarder) {
    TkEnvoiER r;
    r.Periode = AEnvoi.Periode;
    r.Regime = AEnvoi.Regime;
    r.Debits = AEnvoi.Debits;
    int i = 0;
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes)
        if (AGarder(i++, v.Partie)) r.Ventes << v;
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements)
        if (AGarder(i++, p.Parti)) r.Paiements << p;
    return r;
}

// The name of one item in the day's log and in what is said.
QString NomElement(const TkEnvoiER& AEnvoi, int AElement) {
    if (AElement < AEnvoi.Ventes.size()) return FormatTraduit(QStringLiteral("vente %s"), {AEnvoi.Ventes[AElement].Numero});
    const TkPaiementAEnvoyer& p = AEnvoi.Paiements.value(AElement - AEnvoi.Ventes.size());
    return FormatTraduit(QStringLiteral("paiement %d de %s"), {p.IdEncaissement, p.Numero});
}

// Writes the rows of the items answered and not yet written, and the summary
// entry when AResume; main thread, ABase the base the sending belongs to.
int NoterReponses(TkSuiviER& ASuivi, TkBase& ABase, const TkReglagesPlateforme& AReglages, bool AResume) {
    TkEnvoiER plan;
    QList<int> elements;
    {
        QMutexLocker v(&ASuivi.Verrou);
        plan = Extrait(ASuivi.Envoi, [&](int AElement, bool AParti) {
            if (!AParti || ASuivi.Notes.value(AElement)) return false;
            elements << AElement;
            return true;
        });
    }
    const int n = elements.isEmpty() ? 0 : EcrireEnvoiER(ABase, AReglages, plan, false);
    QMutexLocker v(&ASuivi.Verrou);
    for (const int e : std::as_const(elements)) ASuivi.Notes[e] = true;
    ASuivi.Notees += n;
    ASuivi.NoteesEnTout += n;
    if (AResume && ASuivi.Notees > 0) {
        const int resume = std::exchange(ASuivi.Notees, 0);
        v.unlock();
        ABase.Inscrire(QStringLiteral("EREPORTING"), QStringLiteral("PERIODE"), 0,
                       Format(QStringLiteral("période %s envoyée à %s : %d ventes et paiements"),
                              {plan.Periode.Code(), AReglages.NomPlateforme(), resume}));
    }
    return n;
}

// Notes each item of the plan that the closing kept from leaving (neither
// sent, nor on its way, nor uncertain), so that the next start names it.
void NoterNonPartis(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi, int AEnCours) {
    const QString contenu = ContenuDeJournal({AReglages.Code, AEnvoi.Periode.Code(), HorodatageMaintenant()});
    TkTransaction t(ABase);
    int i = 0;
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes)
        if (const int e = i++; e != AEnCours && !v.Partie && !v.Incertaine)
            ABase.Inscrire(QStringLiteral("EREPORTING_NON_PARTI"), QStringLiteral("FACTURES"), v.IdFacture, contenu);
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements)
        if (const int e = i++; e != AEnCours && !p.Parti && !p.Incertain)
            ABase.Inscrire(QStringLiteral("EREPORTING_NON_PARTI"), QStringLiteral("ENCAISSEMENTS"), p.IdEncaissement, contenu);
    t.Valider();
}

// The period of a stored code ("yyyy-mm-dd/yyyy-mm-dd"), its rhythm read
// from its length: the regime may have changed since.
std::optional<TkPeriodeER> PeriodeDuCode(const QString& ACode) {
    const QStringList bornes = ACode.split(QLatin1Char('/'));
    if (bornes.size() != 2) return std::nullopt;
    TkPeriodeER p;
    try {
        p.Debut = LireDateStockee(bornes[0]);
        p.Fin = LireDateStockee(bornes[1]);
    } catch (const Exception&) {
        return std::nullopt;
    }
    if (p.Debut.EstVide() || p.Fin.EstVide()) return std::nullopt;
    const QDate debut = p.Debut.VersQDate(), fin = p.Fin.VersQDate();
    const bool finDeMois = fin.day() == fin.daysInMonth() && debut.day() == 1;
    p.Rythme = !finDeMois                     ? TkRythmeER::reDecade
               : debut.month() == fin.month() ? TkRythmeER::reMois
                                              : TkRythmeER::reBimestre;
    return p;
}

}  // namespace

QStringList ERCoupesNonPartis(TkBase& ABase, const QString& ANomPlateforme) {
    // By period, in the order they were cut: the items still undeclared.
    struct TkCoupe {
        QString Periode;
        QStringList SansReponse, NonPartis;
    };
    QList<TkCoupe> coupes;
    QSet<QString> vus;
    TkRequete q = ABase.Requete(QStringLiteral(
        "SELECT J.GENRE, J.OBJET, J.ID_OBJET, J.CONTENU FROM JOURNAL J WHERE J.GENRE IN ('EREPORTING_INCERTAIN', 'EREPORTING_NON_PARTI') "
        "AND NOT EXISTS (SELECT 1 FROM EREPORTING E WHERE (J.OBJET = 'FACTURES' AND E.GENRE = 'VENTE' AND E.ID_FACTURE = J.ID_OBJET) "
        "OR (J.OBJET = 'ENCAISSEMENTS' AND E.GENRE = 'PAIEMENT' AND E.ID_ENCAISSEMENT = J.ID_OBJET)) "
        "ORDER BY J.GENRE = 'EREPORTING_NON_PARTI', J.ID"));
    while (q.Suivante()) {
        const bool incertain = q.Colonne(0).Texte() == QLatin1String("EREPORTING_INCERTAIN");
        const QString objet = q.Colonne(1).Texte();
        const qint64 id = q.Colonne(2).Entier();
        // An item uncertain once stays so, whatever a later cut kept back.
        if (vus.contains(objet + QString::number(id))) continue;
        vus.insert(objet + QString::number(id));
        QString nom;
        if (objet == QLatin1String("FACTURES")) {
            const TkValeurSql numero = ABase.Valeur(QStringLiteral("SELECT NUMERO FROM FACTURES WHERE ID = ?"), {id});
            if (numero.EstNul()) continue;
            nom = FormatTraduit(QStringLiteral("vente %s"), {numero.Texte()});
        } else {
            const TkValeurSql numero = ABase.Valeur(
                QStringLiteral("SELECT F.NUMERO FROM ENCAISSEMENTS P JOIN FACTURES F ON F.ID = P.ID_FACTURE WHERE P.ID = ?"), {id});
            if (numero.EstNul()) continue;
            nom = FormatTraduit(QStringLiteral("paiement %d de %s"), {id, numero.Texte()});
        }
        const QString code = q.Colonne(3).Texte().section(QLatin1Char('\n'), 1, 1);
        qsizetype i = 0;
        while (i < coupes.size() && coupes[i].Periode != code) ++i;
        if (i == coupes.size()) coupes.append({code, {}, {}});
        (incertain ? coupes[i].SansReponse : coupes[i].NonPartis) << nom;
    }
    QStringList phrases;
    for (const TkCoupe& c : std::as_const(coupes)) {
        const std::optional<TkPeriodeER> periode = PeriodeDuCode(c.Periode);
        QStringList p;
        p << FormatTraduit(QStringLiteral("L'e-reporting de la période %s n'est pas fini : un envoi a été coupé (fermeture d'Orv Ledra "
                                          "ou réponse perdue)."),
                           {periode ? periode->Libelle() : c.Periode});
        if (const int n = int(c.SansReponse.size()); n > 0)
            p << FormatPluriel(QStringLiteral("Élément parti à %s sans réponse : %s ; « Envoyer à %s » vous demandera d'abord s'il y "
                                              "est."),
                               QStringLiteral("Éléments partis à %s sans réponse : %s ; « Envoyer à %s » vous demandera d'abord s'ils "
                                              "y sont."),
                               n, {ANomPlateforme, c.SansReponse.join(QStringLiteral(", ")), ANomPlateforme});
        if (const int n = int(c.NonPartis.size()); n > 0)
            p << FormatPluriel(QStringLiteral("Élément non parti : %s ; « Envoyer à %s », dans la page E-reporting, l'envoie."),
                               QStringLiteral("Éléments non partis : %s ; « Envoyer à %s », dans la page E-reporting, les envoie."),
                               n, {c.NonPartis.join(QStringLiteral(", ")), ANomPlateforme});
        phrases << p.join(QLatin1Char(' '));
    }
    return phrases;
}

QString ERNonPartiALaFermeture(const TkPeriodeER& APeriode) {
    return FormatTraduit(QStringLiteral("Orv Ledra se ferme : l'e-reporting de la période %s ne part pas. « Envoyer » le remettra à "
                                        "la prochaine ouverture."),
                         {APeriode.Libelle()});
}

int NoterEnvoiER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi) {
    return EcrireEnvoiER(ABase, AReglages, AEnvoi, true);
}

void EnvoyerEtNoterER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi, TkFinEnvoiER AFin) {
    if (FermetureDecidee()) throw EkBase(ERNonPartiALaFermeture(AEnvoi.Periode));
    const QString cle = ClePeriode(ABase.Chemin(), AEnvoi.Periode);
    {
        QMutexLocker v(&VerrouPeriodes);
        if (PeriodesEnEnvoi.contains(cle))
            throw EkBase(FormatTraduit(QStringLiteral("L'e-reporting de la période %s est déjà en cours d'envoi : attendez sa fin."),
                                       {AEnvoi.Periode.Libelle()}));
        PeriodesEnEnvoi.insert(cle);
    }
    // The worker's copies; the completion reads the marks the worker left.
    auto envoi = std::make_shared<TkEnvoiER>(AEnvoi);
    auto reglages = std::make_shared<const TkReglagesPlateforme>(AReglages);
    auto suivi = std::make_shared<TkSuiviER>();
    // The period is free again at the cut or at the end, once: a later send
    // of it may have started after the cut.
    const auto liberer = [cle, libre = std::make_shared<bool>(false)] {
        if (std::exchange(*libre, true)) return;
        QMutexLocker v(&VerrouPeriodes);
        PeriodesEnEnvoi.remove(cle);
    };
    suivi->Envoi = AEnvoi;
    suivi->Notes = QList<bool>(AEnvoi.Nombre(), false);
    const QString chemin = ABase.Chemin();
    const auto baseDeLEnvoi = [chemin]() -> TkBase* {
        TkBase* base = BaseOuverte();
        return base && base->Chemin() == chemin ? base : nullptr;
    };
    // Each item answered is written at once: a cut keeps what was declared.
    const auto noterReponse = [suivi, reglages, baseDeLEnvoi] {
        TkBase* base = baseDeLEnvoi();
        if (!base) return;  // the completion says it
        try {
            NoterReponses(*suivi, *base, *reglages, false);
        } catch (const Exception& e) {
            Journaliser(Format(QStringLiteral("E-reporting de la période %s : réponse non notée : %s"),
                               {suivi->Envoi.Periode.Code(), MessageDe(e)}));
        }
    };
    RemettreHorsDuFil(
        chemin, Format(QStringLiteral("e-reporting de la période %s"), {envoi->Periode.Code()}),
        [envoi, reglages, suivi, noterReponse] {
            EnvoyerER(
                *reglages, *envoi,
                // While the closing's question is open no item leaves; once the
                // closing is decided none does: the one on its way is answered
                // or cut, and the rest is noted as not sent.
                [suivi](int AElement) {
                    bool part = false;
                    const bool permis = AttendreDepart([&] {
                        QMutexLocker v(&suivi->Verrou);
                        if (suivi->Arret) return;
                        suivi->EnCours = AElement;
                        part = true;
                    });
                    if (!permis) {
                        QMutexLocker v(&suivi->Verrou);
                        suivi->Fermeture = true;
                    }
                    return part;
                },
                [envoi, suivi, noterReponse](int AElement) {
                    {
                        QMutexLocker v(&suivi->Verrou);
                        suivi->EnCours = -1;
                        if (AElement < envoi->Ventes.size())
                            suivi->Envoi.Ventes[AElement] = envoi->Ventes[AElement];
                        else
                            suivi->Envoi.Paiements[AElement - envoi->Ventes.size()] = envoi->Paiements[AElement - envoi->Ventes.size()];
                    }
                    SurFilPrincipal(noterReponse);
                });
        },
        [envoi, reglages, suivi, liberer, fin = std::move(AFin)](TkBase* ABaseOuverte, const QString& AErreur) {
            liberer();
            if (!AErreur.isEmpty()) AjouterErreur(*envoi, AErreur);
            bool incertain = false;
            for (const TkVenteAEnvoyer& v : envoi->Ventes) incertain = incertain || v.Incertaine;
            for (const TkPaiementAEnvoyer& p : envoi->Paiements) incertain = incertain || p.Incertain;
            QString echec;
            if (!ABaseOuverte) {
                QMutexLocker v(&suivi->Verrou);
                if (envoi->Partis() > suivi->NoteesEnTout || incertain)
                    echec = Traduire(QStringLiteral("Une autre entreprise est ouverte depuis le départ de l'envoi : ce qui est parti "
                                                    "n'est pas noté dans la base de l'entreprise qui l'a envoyé. Le journal du jour en "
                                                    "garde la trace."));
            } else {
                try {
                    {
                        // The worker is over: its marks are final.
                        QMutexLocker v(&suivi->Verrou);
                        suivi->Envoi.Ventes = envoi->Ventes;
                        suivi->Envoi.Paiements = envoi->Paiements;
                    }
                    NoterReponses(*suivi, *ABaseOuverte, *reglages, true);
                    if (incertain)
                        EcrireEnvoiER(*ABaseOuverte, *reglages, Extrait(*envoi, [&](int AElement, bool) {
                                          return AElement < envoi->Ventes.size()
                                                     ? envoi->Ventes[AElement].Incertaine
                                                     : envoi->Paiements[AElement - envoi->Ventes.size()].Incertain;
                                      }),
                                      false);
                    // Stopped by the closing: the next start names what did not leave.
                    bool nonPartis = false;
                    {
                        QMutexLocker v(&suivi->Verrou);
                        nonPartis = suivi->Fermeture && !std::exchange(suivi->NonPartisNotes, true);
                    }
                    if (nonPartis) NoterNonPartis(*ABaseOuverte, *reglages, *envoi, -1);
                } catch (const Exception& e) {
                    echec = FormatTraduit(QStringLiteral("Ce qui est parti n'a pas pu être noté : %s"), {MessageDe(e)});
                }
            }
            if (!echec.isEmpty()) {
                Journaliser(Format(QStringLiteral("E-reporting de la période %s reçu par %s sans être noté : %s"),
                                   {envoi->Periode.Code(), reglages->NomPlateforme(), CeQuiEstParti(*envoi)}));
                AjouterErreur(*envoi, echec);
            }
            int notes = 0;
            {
                QMutexLocker v(&suivi->Verrou);
                notes = suivi->NoteesEnTout;
            }
            if (fin) fin(*envoi, notes);
        },
        // Cut off by the closing: nothing more leaves; what was answered is
        // written, and the item on its way is recorded uncertain, so that the
        // next send asks before declaring it again.
        [envoi, reglages, suivi, liberer](TkBase* ABaseOuverte) {
            int enCours = -1;
            {
                QMutexLocker v(&suivi->Verrou);
                suivi->Arret = true;
                enCours = suivi->EnCours;
            }
            liberer();
            QString nom;
            if (enCours >= 0)
                nom = (enCours < suivi->Envoi.Ventes.size() ? QStringLiteral(", sans réponse pour la ")
                                                            : QStringLiteral(", sans réponse pour le ")) +
                      NomElement(suivi->Envoi, enCours);
            Journaliser(Format(QStringLiteral("E-reporting de la période %s coupé par la fermeture%s"), {envoi->Periode.Code(), nom}));
            if (!ABaseOuverte) return;
            NoterReponses(*suivi, *ABaseOuverte, *reglages, true);
            // What had not left by the cut never will: the next start names it.
            bool nonPartis = false;
            TkEnvoiER plan;
            {
                QMutexLocker v(&suivi->Verrou);
                nonPartis = !std::exchange(suivi->NonPartisNotes, true);
                plan = suivi->Envoi;
            }
            if (nonPartis) NoterNonPartis(*ABaseOuverte, *reglages, plan, enCours);
            if (enCours < 0) return;
            TkEnvoiER incertain = Extrait(suivi->Envoi, [enCours](int AElement, bool) { return AElement == enCours; });
            for (TkVenteAEnvoyer& v : incertain.Ventes) {
                v.Partie = false;
                v.Incertaine = true;
            }
            for (TkPaiementAEnvoyer& p : incertain.Paiements) {
                p.Parti = false;
                p.Incertain = true;
            }
            EcrireEnvoiER(*ABaseOuverte, *reglages, incertain, false);
        },
        FormatTraduit(QStringLiteral("l'e-reporting de la période %s part à %s"), {AEnvoi.Periode.Libelle(), AReglages.NomPlateforme()}));
}

// ---------------------------------------------------------------- declarations and previews

QList<TkDeclaration> ReleverDeclarations(const TkReglagesPlateforme& AReglages) {
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client || !client->SaitDeclarer()) return {};
    QList<TkDeclaration> declarations;
    qint64 curseur = 0;
    for (int page = 0; page < PagesDeclarationsMax; ++page) {
        const qint64 avant = curseur;
        bool encore = false;
        const QList<TkDeclaration> lot = client->Declarations(curseur, encore);
        if (lot.isEmpty()) break;
        // A page that leaves the cursor where it was holds nothing new and
        // would come back for ever.
        if (curseur == avant) {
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
    for (int i = 0; i < 8; ++i)
        if (ATexte[i] < QLatin1Char('0') || ATexte[i] > QLatin1Char('9')) return TkDate();
    return TkDate::Encoder(ATexte.left(4).toInt(), ATexte.mid(4, 2).toInt(), ATexte.mid(6, 2).toInt());
}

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
    for (int d = qMax(decimales, 0); d < 2; ++d) centimes *= 10;
    if (suivant > 5 || (suivant == 5 && (resteNonNul || centimes % 2 == 1))) ++centimes;
    if (centimes > qint64(TkMontant::LimiteAbsolue) * 100) return TkMontant();
    return DeCentimes(negatif ? -centimes : centimes);
}

QList<TkLigneApercuER> LireLignesApercuER(const QString& ATexte) {
    QString texte = ATexte;
    if (texte.startsWith(QChar(0xFEFF))) texte.remove(0, 1);
    if (texte.trimmed().isEmpty()) return {};
    std::unique_ptr<TkNoeudXml> racine;
    try {
        racine = LireXml(texte.toUtf8());
    } catch (const Exception& e) {
        throw EkBase(FormatTraduit(QStringLiteral("L'aperçu de la plateforme ne se lit pas : %s"), {MessageDe(e)}));
    }
    const auto nombre = [](const TkNoeudXml* ANoeud, const QStringList& AChemin) { return LireMontantPoint(ANoeud->Valeur(AChemin)); };
    const auto rapports = [&](const QString& ANom) { return racine->EnfantsNommes(ANom); };
    const QString transactions = QStringLiteral("Transactions"), facture = QStringLiteral("Invoice");
    QList<TkLigneApercuER> lignes;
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
    TkPeriodeER avant = APeriode;
    avant.Debut = PremierJourER();
    avant.Fin = APeriode.Debut + -1;
    int nombre = 0;
    for (const TkVenteER& v : LireVentesER(ABase, avant)) {
        if (v.Declaree) continue;
        ++nombre;
        if (AIllisibles && v.DateIllisible) *AIllisibles << VenteIllisible(v);
    }
    for (const TkPaiementER& p : LirePaiementsER(ABase, avant)) {
        if (p.Declare) continue;
        ++nombre;
        if (AIllisibles && p.DateIllisible) *AIllisibles << PaiementIllisible(p);
    }
    return nombre;
}
