#include "Kelto.EReporting.h"

#include <QDate>

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Registre.h"
#include "Orv.FE.Plateforme.h"  // RepartirEncaissement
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
        v.DateFacture = LireDateStockee(q.Colonne(3).Texte());
        v.Circuit = q.Colonne(4).Texte();
        v.TotalHt = DeCentimes(q.Colonne(5).Entier());
        v.TotalTva = DeCentimes(q.Colonne(6).Entier());
        v.TotalTtc = DeCentimes(q.Colonne(7).Entier());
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
    TkRequete q = ABase.Requete(
        QStringLiteral("SELECT F.DATE_FACTURE, T.NATURE, T.CATEGORIE_TVA, T.TAUX_TVA, "
                       "SUM(CASE WHEN F.TYPE_CODE IN ('381', '503') THEN -T.BASE_HT ELSE T.BASE_HT END), "
                       "SUM(CASE WHEN F.TYPE_CODE IN ('381', '503') THEN -T.MONTANT_TVA ELSE T.MONTANT_TVA END), "
                       "COUNT(DISTINCT F.ID) FROM FACTURES F JOIN FACTURES_TVA T ON T.ID_FACTURE = F.ID "
                       "WHERE F.ETAT = 'VALIDEE' AND F.CIRCUIT = 'EREPORTING_PARTICULIER' AND F.TYPE_CODE NOT IN ('386', '503') "
                       "AND F.DATE_FACTURE BETWEEN :D AND :F GROUP BY F.DATE_FACTURE, T.NATURE, T.CATEGORIE_TVA, T.TAUX_TVA "
                       "ORDER BY F.DATE_FACTURE, T.NATURE, T.CATEGORIE_TVA, T.TAUX_TVA DESC"),
        Bornes(APeriode));
    QList<TkAgregatER> agregats;
    while (q.Suivante()) {
        TkAgregatER a;
        a.Jour = LireDateStockee(q.Colonne(0).Texte());
        a.Nature = q.Colonne(1).Texte();
        a.Categorie = q.Colonne(2).Texte();
        a.Taux = q.Colonne(3).Reel();
        a.BaseHt = DeCentimes(q.Colonne(4).Entier());
        a.Tva = DeCentimes(q.Colonne(5).Entier());
        a.NbVentes = static_cast<int>(q.Colonne(6).Entier());
        agregats.append(a);
    }
    return agregats;
}

double PartServices(TkBase& ABase, qint64 AIdFacture, double ATaux) {
    const double tout = ABase.Valeur(QStringLiteral("SELECT COALESCE(SUM(BASE_HT + MONTANT_TVA), 0) FROM FACTURES_TVA "
                                                    "WHERE ID_FACTURE = ? AND ABS(TAUX_TVA - ?) < 0.0001"),
                                     {AIdFacture, ATaux})
                             .Reel();
    if (tout == 0) return 0;
    const double services = ABase.Valeur(QStringLiteral("SELECT COALESCE(SUM(BASE_HT + MONTANT_TVA), 0) FROM FACTURES_TVA "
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
                       "AND N.DATE_PAIEMENT BETWEEN :D AND :F ORDER BY N.DATE_PAIEMENT, F.NUMERO, N.TAUX_TVA DESC"),
        Bornes(APeriode));
    QList<TkPaiementER> paiements;
    while (q.Suivante()) {
        TkPaiementER p;
        p.IdEncaissement = q.Colonne(0).Entier();
        p.IdFacture = q.Colonne(1).Entier();
        p.Numero = q.Colonne(2).Texte();
        p.Circuit = q.Colonne(3).Texte();
        p.DatePaiement = LireDateStockee(q.Colonne(4).Texte());
        p.Taux = q.Colonne(5).Reel();
        const TkMontant paye = DeCentimes(q.Colonne(6).Entier());
        p.Montant = ArrondirAuCentimePair(paye.VersDouble() * PartServices(ABase, p.IdFacture, p.Taux));
        p.Declare = !q.Colonne(7).EstNul();
        p.Voie = q.Colonne(7).Texte();
        if (!p.Montant.EstNul()) paiements.append(p);
    }
    return paiements;
}

int DeclarerALaMain(TkBase& ABase, const TkPeriodeER& APeriode) {
    const QString maintenant = HorodatageMaintenant();
    const QString code = APeriode.Code();
    TkTransaction t(ABase);
    int nombre = 0;
    for (const TkVenteER& v : LireVentesER(ABase, APeriode)) {
        if (v.Declaree) continue;
        ABase.Executer(QStringLiteral("INSERT INTO EREPORTING (GENRE, ID_FACTURE, VOIE, PERIODE, DECLARE_LE) VALUES ('VENTE', ?, 'MAIN', ?, ?)"),
                       {v.IdFacture, code, maintenant});
        ++nombre;
    }
    for (const TkPaiementER& p : LirePaiementsER(ABase, APeriode)) {
        if (p.Declare) continue;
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

TkMontant ResteAEncaisserFacture(TkBase& ABase, qint64 AIdFacture) {
    const TkFactureSaisie f = LireFacture(ABase, AIdFacture);
    const TkMontant paye =
        DeCentimes(ABase.Valeur(QStringLiteral("SELECT COALESCE(SUM(MONTANT), 0) FROM ENCAISSEMENTS WHERE ID_FACTURE = ?"), {AIdFacture}).Entier());
    const TkMontant reste = f.NetAPayer - paye;
    return reste < TkMontant() ? TkMontant() : reste;
}

void NoterEncaissement(TkBase& ABase, qint64 AIdFacture, TkMontant AMontant, TkDate ADate, const QString& AMoyen) {
    const TkFactureSaisie f = LireFacture(ABase, AIdFacture);
    if (!f.EstValidee()) throw EkBase(Traduire(QStringLiteral("Seule une vente validée s'encaisse.")));
    if (f.EstAvoir()) throw EkBase(Traduire(QStringLiteral("Un avoir ne s'encaisse pas : l'encaissement se déclare sur la facture.")));
    if (AMontant <= TkMontant()) throw EkBase(Traduire(QStringLiteral("Le montant encaissé est demandé.")));
    if (ADate.Jours() > Aujourdhui().Jours())
        throw EkBase(Traduire(QStringLiteral("La date du paiement ne peut pas être dans le futur.")));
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

    TkTransaction t(ABase);
    for (const TkPartEncaissee& p : parts)
        ABase.Executer(QStringLiteral("INSERT INTO ENCAISSEMENTS (ID_FACTURE, DATE_PAIEMENT, TAUX_TVA, MONTANT, MOYEN, CREE_LE) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {AIdFacture, date, p.Taux, EnCentimes(p.Montant), moyen, HorodatageMaintenant()});
    ABase.Inscrire(QStringLiteral("ENCAISSEMENT"), QStringLiteral("FACTURE"), AIdFacture,
                   Format(QStringLiteral("%s encaissé le %s sur la facture %s"),
                          {FormaterMontant(AMontant, QStringLiteral("0.00")), date, f.Numero}));
    t.Valider();
}
