// The payments received on sales, their names, and the correction of the
// day of those that no period holds.
#include "Kelto.EReporting.h"

#include <QDate>

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Entreprise.h"
#include "Kelto.EReporting.Interne.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.Interne.h"
#include "Kelto.Registre.h"
#include "Kelto.Remises.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- payments

namespace {

// Guards both writers, NoterEncaissement and CorrigerDateEncaissement, so neither stores a day
// outside the range. Today itself passes, tomorrow does not. The lower bound is PremierJourER and
// the upper one is the end of the year 2100.
void VerifierJourPaiement(TkDate ADate) {
    if (ADate.Jours() > Aujourdhui().Jours())
        throw EkBase(Traduire(QStringLiteral("La date du paiement ne peut pas être dans le futur.")));
    // A day no period holds would leave the payment out of every declaration.
    if (ADate.EstVide() || ADate.Jours() < PremierJourER().Jours() || ADate.VersQDate().year() > 2100)
        throw EkBase(Traduire(QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")));
}

}  // namespace

// Gives the sale's net to pay and its stored payment amounts to ResteApres. The query needs no
// filter on cancelled rows: a corrected payment of 120 is stored as 120, -120 and 120, which still
// adds up to 120.
TkMontant ResteAEncaisserFacture(TkBase& ABase, qint64 AIdFacture) {
    const TkFactureSaisie f = LireFacture(ABase, AIdFacture);
    TkRequete q = ABase.Requete(QStringLiteral("SELECT MONTANT FROM ENCAISSEMENTS WHERE ID_FACTURE = ? ORDER BY ID"), {AIdFacture});
    return ResteApres(f.NetAPayer, q, f.Numero);
}

// Records one receipt as several rows, one for each part that RepartirEncaissement returns, since
// a row holds a single VAT rate. Every check comes before the transaction opens, so a refused
// payment writes nothing.
void NoterEncaissement(TkBase& ABase, qint64 AIdFacture, TkMontant AMontant, TkDate ADate, const QString& AMoyen) {
    const TkFactureSaisie f = LireFacture(ABase, AIdFacture);
    if (!f.EstValidee()) throw EkBase(Traduire(QStringLiteral("Seule une vente validée s'encaisse.")));
    if (f.EstAvoir()) throw EkBase(Traduire(QStringLiteral("Un avoir ne s'encaisse pas : l'encaissement se déclare sur la facture.")));
    if (AMontant <= TkMontant()) throw EkBase(Traduire(QStringLiteral("Le montant encaissé est demandé.")));
    VerifierJourPaiement(ADate);
    const TkMontant reste = ResteAEncaisserFacture(ABase, AIdFacture);
    // Paying exactly what is left is accepted: with 100.00 outstanding, 100.00 passes and 100.01
    // is refused.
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
    // Without this refusal an empty split would insert no payment row, yet the journal would still
    // say that the money was received.
    if (parts.isEmpty())
        throw EkBase(FormatTraduit(QStringLiteral("La facture %s ne porte aucun taux de TVA : l'encaissement ne se répartit pas."),
                                   {f.Numero}));
    const TkValeurSql moyen = TexteOuNul(AMoyen);
    const QString date = DateEnTexte(ADate);

    // One moment for every part: it tells them apart from another payment
    // of the same sale and day, should the day need correcting.
    const QString maintenant = HorodatageMaintenant();
    // The part rows and their journal entry are validated together at the end: a payment missing
    // some of its parts would distort both the remaining amount and the name built from their sum.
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

// Builds the payment's name from the ID of any of its parts: parts of 100 and 20 give a payment of
// 120 whichever ID is passed. The name starts with a lower-case article, which Capitale and DeNom
// expect. What cannot be read is left out of the wording instead of raising an error, because
// callers use this name inside their own refusals.
QString NomPaiementER(TkBase& ABase, qint64 AIdEncaissement) {
    TkValeurSql jour;
    QString numero;
    {
        // The LEFT JOIN keeps a payment whose sale is not found, so the wording by ID is used only
        // when the payment row itself does not exist.
        TkRequete q = ABase.Requete(QStringLiteral("SELECT N.DATE_PAIEMENT, F.NUMERO FROM ENCAISSEMENTS N "
                                                   "LEFT JOIN FACTURES F ON F.ID = N.ID_FACTURE WHERE N.ID = ?"),
                                    {AIdEncaissement});
        if (!q.Suivante()) return FormatTraduit(QStringLiteral("le paiement n° %d"), {AIdEncaissement});
        jour = q.Colonne(0);
        numero = q.Colonne(1).Texte();
    }
    // Its parts were noted together: same sale, same stored day, same moment,
    // and, should a correction share that moment, the same side of it (the
    // parts it cancelled, their opposites, or the parts that count).
    std::optional<TkMontant> total = TkMontant();
    // P is the row asked for and N runs over the rows of its group, P included. IS matches two
    // null days or moments, where = would drop the row. The sign test keeps 120 and its opposite
    // -120 from adding up to 0.
    TkRequete q = ABase.Requete(
        QStringLiteral("SELECT N.MONTANT FROM ENCAISSEMENTS N, ENCAISSEMENTS P WHERE P.ID = ? AND N.ID_FACTURE = P.ID_FACTURE "
                       "AND N.DATE_PAIEMENT IS P.DATE_PAIEMENT AND N.CREE_LE IS P.CREE_LE AND (N.MONTANT < 0) = (P.MONTANT < 0) AND (") +
            NonAnnule(QStringLiteral("N.ID")) + QStringLiteral(") = (") + NonAnnule(QStringLiteral("P.ID")) + QStringLiteral(")"),
        {AIdEncaissement});
    try {
        while (total && q.Suivante()) {
            // One unreadable part ends the loop and drops the total: the sum of the other parts
            // would pass for the payment's amount and be wrong.
            const std::optional<TkMontant> part = MontantDeColonne(q.Colonne(0));
            total = part ? std::optional<TkMontant>(*total + *part) : std::nullopt;
        }
        // An opposite names the payment it cancels.
        if (total && *total < TkMontant()) total = -*total;
    } catch (const EkMontant&) {
        // An amount error during the reading or the sum costs the name its amount, not the caller
        // its message.
        total.reset();
    }
    const std::optional<TkDate> date = DateDeColonne(jour);
    const QString montant = total ? FormaterMontant(*total, QStringLiteral("#,##0.00")) : QString();
    const QString le = date && !date->EstVide() ? date->VersQDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    // From here the wording falls back by what could be read: amount and day, amount alone, day
    // alone, then neither.
    if (total && !le.isEmpty()) return FormatTraduit(QStringLiteral("le paiement de %s € du %s de %s"), {montant, le, numero});
    if (total) return FormatTraduit(QStringLiteral("le paiement de %s € de %s"), {montant, numero});
    if (!le.isEmpty()) return FormatTraduit(QStringLiteral("le paiement du %s de %s"), {le, numero});
    return FormatTraduit(QStringLiteral("un paiement de %s"), {numero});
}

// Lists the undeclared payments on e-reporting sales with a service line whose stored day
// JourMalRange rejects. Each group of parts gives one entry, carrying its smallest ID;
// CorrigerDateEncaissement accepts it, as it finds the other parts from any one of them.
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

// Moves a whole payment to a right day without changing its rows: it adds their opposites, then
// new rows. A payment of 100 and 20 stored at "2024-02-30" gains -100 and -20 at that same text,
// then 100 and 20 at the new day: six rows that still total 120.
void CorrigerDateEncaissement(TkBase& ABase, qint64 AIdEncaissement, TkDate ADate) {
    // Kept as raw column values, because the stored day may be null or no date at all and must be
    // bound again exactly as it was.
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
    // Refuses cancelled parts and opposites alike. It has to come before the parts are read: that
    // query leaves such rows out, so the correction could find nothing to move and still log a
    // change of date.
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS N WHERE N.ID = ? AND NOT ") + NonAnnule(QStringLiteral("N.ID")),
                     {AIdEncaissement})
            .Entier() > 0)
        throw EkBase(FormatTraduit(QStringLiteral("%s est déjà corrigé : il ne compte plus."),
                                   {Capitale(NomPaiementER(ABase, AIdEncaissement))}));
    struct TkPart {
        qint64 Id = 0;
        TkValeurSql Taux, Moyen;
        TkMontant Montant;
    };
    QList<TkPart> parts;
    // One declared part is enough to block the correction, since the parts move together.
    bool declare = false;
    {
        // Finds the parts by the same sale, day and moment that PaiementsHorsPeriodeER groups by,
        // with IS so that a null day still matches.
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
            // An amount that cannot be read has no opposite to write, so the whole correction is
            // refused before anything is stored.
            if (!montant) {
                TkPaiementER illisible;
                illisible.IdEncaissement = p.Id;
                illisible.Numero = numero;
                illisible.Nom = NomPaiementER(ABase, AIdEncaissement);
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
        throw EkBase(FormatTraduit(QStringLiteral("%s est déjà déclaré : sa date ne se corrige plus."),
                                   {Capitale(NomPaiementER(ABase, AIdEncaissement))}));
    const QString malRange = JourMalRange(QStringLiteral("N.DATE_PAIEMENT"));
    // Testing the requested row alone is enough, as its parts were selected on the same stored
    // day.
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS N WHERE N.ID = ? AND ") + malRange, {AIdEncaissement}).Entier() == 0) {
        throw EkBase(FormatTraduit(QStringLiteral("%s porte un jour qu'une période range : sa date n'a rien à corriger."),
                                   {Capitale(NomPaiementER(ABase, AIdEncaissement))}));
    }
    VerifierJourPaiement(ADate);

    // Opposites and new rows share this moment, but their days differ, so NomPaiementER and the
    // period listing see the new rows as one payment of their own.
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
        // Read straight after the insert, before the journal calls, so that it is the ID of the
        // opposite.
        const qint64 oppose = ABase.DernierId();
        // Both rows are marked, each under its own ID, because NonAnnule relies on the journal to
        // leave out the cancelled part as well as its opposite.
        ABase.Inscrire(annule, objet, p.Id, Format(QStringLiteral("annulé par l'encaissement %d : date corrigée en %s"), {oppose, date}));
        ABase.Inscrire(annule, objet, oppose, Format(QStringLiteral("annule l'encaissement %d"), {p.Id}));
        total += p.Montant;
    }
    // These rows get no cancellation mark, so they are the ones that count from now on.
    for (const TkPart& p : parts) ABase.Executer(insertion, {facture, date, p.Taux, EnCentimes(p.Montant), p.Moyen, maintenant});
    ABase.Inscrire(QStringLiteral("ENCAISSEMENT"), QStringLiteral("FACTURE"), idFacture,
                   Format(QStringLiteral("date du paiement %d corrigée : « %s » devient %s, %s sur la facture %s"),
                          {AIdEncaissement, jour.Texte(), date, FormaterMontant(total, QStringLiteral("0.00")), numero}));
    // Opposites, marks and new rows take effect together. With the opposites alone, the sale would
    // appear unpaid by the amount of this payment.
    t.Valider();
}

