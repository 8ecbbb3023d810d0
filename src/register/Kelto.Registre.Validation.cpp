#include "Kelto.Registre.h"

#include <QDate>
#include <algorithm>
#include <cmath>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Clients.h"
#include "Kelto.Colonnes.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Registre.Interne.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

namespace {

// by more than SautMaximalSerie; empty when the jump is acceptable.
QString SautRefuse(const TkSerie& ASerie, qint64 ANumero, const QString& ATexte) {
    if (ANumero <= ASerie.Dernier || ANumero - ASerie.Dernier <= SautMaximalSerie) return QString();
    return FormatTraduit(QStringLiteral("Le numéro %s porterait le compteur de la série %s de %d à %d : un numéro tapé ne fait pas "
                                        "sauter plus de %d numéros à une série, dont le compteur ne redescend jamais ; le prochain numéro "
                                        "de la série est %s."),
                         {ATexte, ASerie.Prefixe, ASerie.Dernier, ANumero, SautMaximalSerie, FormaterNumero(ASerie, ASerie.Dernier + 1)});
}

QString NumeroEmploye(const QString& ANumero) {
    return FormatTraduit(QStringLiteral("Le numéro %s est déjà employé : un numéro ne sert qu'une fois."), {ANumero});
}

bool NumeroPris(TkBase& ABase, const QString& ANumero, qint64 AId) {
    return ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM FACTURES WHERE NUMERO = ? AND ID <> ?"), {ANumero, AId}).Entier() > 0;
}

// The refusal of a number already used: the same text on another invoice,
// or, in a series, a validated invoice holding the same counter value
// written otherwise ("F2025-1" or "F2025-00001" beside "F2025-0001");
// empty when the number is free. Every writing of the value is looked up by
// the number's index rather than by reading the series.
QString RefusNumeroEmploye(TkBase& ABase, const QList<TkSerie>& ASeries, const QString& ANumero, qint64 AId) {
    if (NumeroPris(ABase, ANumero, AId)) return NumeroEmploye(ANumero);
    for (const TkSerie& s : ASeries) {
        const qint64 n = NumeroDansSerie(s, ANumero);
        if (n <= 0) continue;
        const QString chiffres = QString::number(n);
        TkValeursSql valeurs;
        QStringList marques;
        for (qsizetype longueur = chiffres.size(); longueur <= 18; ++longueur) {
            valeurs << s.Prefixe + QString(longueur - chiffres.size(), QLatin1Char('0')) + chiffres;
            marques << QStringLiteral("?");
        }
        valeurs << AId;
        const TkValeurSql autre = ABase.Valeur(QStringLiteral("SELECT NUMERO FROM FACTURES WHERE ETAT = 'VALIDEE' AND NUMERO IN (") +
                                                   marques.join(QStringLiteral(", ")) + QStringLiteral(") AND ID <> ? LIMIT 1"),
                                               valeurs);
        if (!autre.EstNul()) return FormatTraduit(QStringLiteral("Le numéro %s est déjà employé (%s)."), {ANumero, autre.Texte()});
    }
    return QString();
}

// The refusals of a typed number that no series or journal could read back:
// a control character, a counter value of 0.
QStringList RefusNumeroIllisible(const QList<TkSerie>& ASeries, const QString& ANumero) {
    QStringList p;
    if (LigneDeJournal(ANumero) != ANumero)
        p << Traduire(QStringLiteral("Un numéro de facture ne contient ni saut de ligne ni caractère de contrôle."));
    // A prefix ending in a digit may read "F-100" as 0 in a series "F-1":
    // the number is refused only when no series reads it as a count.
    QString zero;
    for (const TkSerie& s : ASeries) {
        const qint64 n = NumeroDansSerie(s, ANumero);
        if (n > 0) return p;
        if (n == 0 && zero.isEmpty()) zero = s.Prefixe;
    }
    if (!zero.isEmpty())
        p << FormatTraduit(QStringLiteral("Le numéro %s vaut 0 dans la série %s, qui compte à partir de 1."), {ANumero, zero});
    return p;
}

// Days of years 1 to 9999: beyond, a date is neither stored nor read back.
bool HorsCalendrier(TkDate ADate) {
    return !ADate.EstVide() && (!std::isfinite(ADate.Valeur) || ADate.Valeur < -693593.0 || ADate.Valeur >= 2958466.0);
}

// A date of the calendar outside the years 2000 to 2099 (none is not outside).
bool HorsSiecle(TkDate ADate) {
    if (ADate.EstVide() || HorsCalendrier(ADate)) return false;
    const int annee = ADate.VersQDate().year();
    return annee < 2000 || annee > 2099;
}

QString DateEnClair(const QString& ATexteIso) {
    return QDate::fromString(ATexteIso, QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd/MM/yyyy"));
}

// The refusal of an invoice dated before the last one of the series whose
// next number it takes; empty when the order holds. The last invoice is the
// one holding the counter's number, found by the number's index.
QString RefusOrdreDesDates(TkBase& ABase, const TkSerie& ASerie, TkDate ADate) {
    if (ASerie.Dernier <= 0 || ADate.EstVide()) return QString();
    TkRequete q = ABase.Requete(Sql("SELECT NUMERO, DATE_FACTURE FROM FACTURES WHERE ETAT = 'VALIDEE' AND NUMERO = ?"),
                                {FormaterNumero(ASerie, ASerie.Dernier)});
    if (!q.Suivante()) {
        // The counter's number written with other digits, or raised by a
        // base of an earlier version: the latest invoice of the series.
        q = ABase.Requete(Sql("SELECT NUMERO, DATE_FACTURE FROM FACTURES WHERE ETAT = 'VALIDEE' AND ID_SERIE = ? "
                              "ORDER BY DATE_FACTURE DESC, ID DESC LIMIT 1"),
                          {ASerie.Id});
        if (!q.Suivante()) return QString();
    }
    // A stored date that names no day tells nothing of the order, an empty
    // one no more than any other: every later invoice of the series waits
    // until the base is put right.
    const std::optional<TkDate> lue = DateDeColonne(q.Colonne(1));
    if (!lue || lue->EstVide())
        return FormatTraduit(QStringLiteral("La dernière facture de la série %s, %s, porte au registre une date qu'Orv Ledra ne lit pas "
                                            "(%s) : l'ordre des dates de la série ne se vérifie pas sans elle, et aucune facture ne "
                                            "prend le numéro suivant. La vérification de la base la signale au registre ; reprenez une "
                                            "copie de sûreté d'avant ce changement."),
                             {ASerie.Prefixe, q.Colonne(0).Texte(),
                              ValeurIllisible(Traduire(QStringLiteral("date de la facture")), q.Colonne(1))});
    const QString derniere = DateEnTexte(*lue);
    const QString date = DateEnTexte(ADate);
    if (date >= derniere) return QString();
    return FormatTraduit(QStringLiteral("La facture est datée du %s, avant la dernière facture de la série %s (%s du %s) : la numérotation "
                                        "doit suivre l'ordre des dates."),
                         {DateEnClair(date), ASerie.Prefixe, q.Colonne(0).Texte(), DateEnClair(derniere)});
}

// The refusal of a typed number that fills a gap of its series (value
// ANumero, not above the counter) with a date outside those of the
// validated invoices numbered just before and just after it; empty when the
// date lies between them.
QString RefusDateDansTrou(TkBase& ABase, const TkSerie& ASerie, qint64 ANumero, const QString& ATexte, TkDate ADate) {
    if (ANumero <= 0 || ANumero > ASerie.Dernier || ADate.EstVide()) return QString();
    struct TkVoisine {
        qint64 Valeur = 0;
        QString Numero;
        QString Date;
    };
    std::optional<TkVoisine> avant;
    std::optional<TkVoisine> apres;
    // LIKE only narrows the rows; NumeroDansSerie decides.
    TkRequete q = ABase.Requete(Sql("SELECT NUMERO, DATE_FACTURE FROM FACTURES WHERE ETAT = 'VALIDEE' AND NUMERO LIKE ?"),
                                {ASerie.Prefixe + QLatin1Char('%')});
    while (q.Suivante()) {
        const QString numero = q.Colonne(0).Texte();
        const qint64 n = NumeroDansSerie(ASerie, numero);
        if (n <= 0 || n == ANumero) continue;
        const TkVoisine v{n, numero, q.Colonne(1).Texte().left(10)};
        if (n < ANumero && (!avant || n > avant->Valeur)) avant = v;
        if (n > ANumero && (!apres || n < apres->Valeur)) apres = v;
    }
    const QString date = DateEnTexte(ADate);
    const bool tropTot = avant && !avant->Date.isEmpty() && date < avant->Date;
    const bool tropTard = apres && !apres->Date.isEmpty() && date > apres->Date;
    if (!tropTot && !tropTard) return QString();
    if (avant && apres)
        return FormatTraduit(QStringLiteral("Le numéro %s comble un trou de la série %s : sa date (%s) doit être entre celle de %s (%s) et "
                                            "celle de %s (%s)."),
                             {ATexte, ASerie.Prefixe, DateEnClair(date), avant->Numero, DateEnClair(avant->Date), apres->Numero,
                              DateEnClair(apres->Date)});
    if (avant)
        return FormatTraduit(QStringLiteral("Le numéro %s comble un trou de la série %s : sa date (%s) ne peut pas précéder celle de %s (%s)."),
                             {ATexte, ASerie.Prefixe, DateEnClair(date), avant->Numero, DateEnClair(avant->Date)});
    return FormatTraduit(QStringLiteral("Le numéro %s comble un trou de la série %s : sa date (%s) ne peut pas suivre celle de %s (%s)."),
                         {ATexte, ASerie.Prefixe, DateEnClair(date), apres->Numero, DateEnClair(apres->Date)});
}

}  // namespace

// ---------------------------------------------------------------- validation

QStringList VerifierAvantValidation(TkBase& ABase, const TkFactureSaisie& AFacture) {
    const TkFactureSaisie& f = AFacture;
    if (f.EstValidee()) return {Traduire(QStringLiteral("La facture est déjà validée."))};
    QStringList p;
    if (!ABase.BaseAncienne().isEmpty()) p << ABase.BaseAncienne();
    static const QStringList types = {QStringLiteral("380"), QStringLiteral("381"), QStringLiteral("386"), QStringLiteral("503")};
    if (!types.contains(f.TypeCode, Qt::CaseSensitive))
        p << Traduire(QStringLiteral("Seules une facture, un avoir, une facture d'acompte et un avoir d'acompte se valident."));
    // The reading notes when the document prints no date at all; otherwise it only did not find the invoice's.
    if (DateNonLue(f))
        p << (std::any_of(f.Doutes.Champs.cbegin(), f.Doutes.Champs.cend(), [](const TkChampDouteux& c) { return c.Cle == u"sansdate"; })
                  ? Traduire(QStringLiteral("La date de la facture manque : le document lu n'en donnait pas. Donnez-la."))
                  : Traduire(QStringLiteral("La date de la facture manque : elle n'a pas été trouvée dans le document lu. Donnez-la.")));
    else if (f.DateFacture.EstVide())
        p << Traduire(QStringLiteral("La date de la facture manque."));
    if (HorsCalendrier(f.DateFacture)) p << Traduire(QStringLiteral("La date de la facture est hors des années 1 à 9999."));
    if (HorsCalendrier(f.DateEcheance)) p << Traduire(QStringLiteral("L'échéance de la facture est hors des années 1 à 9999."));
    if (HorsCalendrier(f.DateLivraison)) p << Traduire(QStringLiteral("La date de livraison est hors des années 1 à 9999."));
    // An e-invoice carries dates of the years 2000 to 2099 only: no platform
    // takes another, so none is frozen into the register.
    if (HorsSiecle(f.DateFacture)) p << Traduire(QStringLiteral("La date de la facture est hors des années 2000 à 2099."));
    if (HorsSiecle(f.DateEcheance)) p << Traduire(QStringLiteral("L'échéance de la facture est hors des années 2000 à 2099."));
    if (HorsSiecle(f.DateLivraison)) p << Traduire(QStringLiteral("La date de livraison est hors des années 2000 à 2099."));
    static const QStringList acomptes = {QStringLiteral("386"), QStringLiteral("503")};
    if (!f.DateEcheance.EstVide() && !f.DateFacture.EstVide() && f.DateEcheance.DatePart() < f.DateFacture.DatePart() &&
        !acomptes.contains(f.TypeCode))
        p << Traduire(QStringLiteral("L'échéance tombe avant la date de la facture."));
    if (f.IdClient == 0) {
        p << Traduire(QStringLiteral("Le client manque."));
    } else {
        const TkClient client = LireClient(ABase, f.IdClient);
        if (CircuitDuClient(client) == QLatin1String("CHORUS"))
            p << Traduire(QStringLiteral("Une administration se facture par Chorus Pro, que Orv Ledra ne sait pas encore joindre."));
        p << VerifierClient(client, PlateformeEnBacASable(ABase));
    }
    if (f.Lignes.isEmpty()) p << Traduire(QStringLiteral("La facture n'a aucune ligne."));
    const bool normale = Egal(f.CategorieVente.trimmed(), Normale);
    for (int i = 0; i < f.Lignes.size(); ++i) {
        const TkLigne& l = f.Lignes[i];
        if (l.Designation.trimmed().isEmpty()) p << FormatTraduit(QStringLiteral("La ligne %d n'a pas de désignation."), {i + 1});
        if (l.Quantite == 0) p << FormatTraduit(QStringLiteral("La ligne %d a une quantité nulle."), {i + 1});
        // A stated reason makes such a line exempt beside the taxed ones.
        if (normale && l.TauxTva <= 0 && f.MotifExoneration.trimmed().isEmpty())
            p << FormatTraduit(QStringLiteral("La ligne %d est à 0 %% de TVA : dites pourquoi dans « Motif de l'exonération » "
                                              "(des débours refacturés, par exemple), ou choisissez la catégorie de vente qui le "
                                              "justifie (franchise, autoliquidation, exonération…)."),
                               {i + 1});
    }
    if (const QString refus = MontantHorsLimites(f); !refus.isEmpty()) p << refus;
    if (Egal(f.CategorieVente.trimmed(), QStringLiteral("EXONEREE")) && f.MotifExoneration.trimmed().isEmpty())
        p << Traduire(QStringLiteral("Une vente exonérée dit son motif : l'article de loi qui l'exonère."));
    const TkEntreprise entreprise = LireEntreprise(ABase);
    const bool venteEnFranchise = Egal(f.CategorieVente.trimmed(), QStringLiteral("FRANCHISE"));
    if (entreprise.EnFranchise() && !venteEnFranchise)
        p << Traduire(QStringLiteral("L'entreprise est en franchise en base de TVA : la vente est en franchise."));
    // Only a company under the franchise may sell without VAT under article 293 B.
    const bool franchiseRefusee = venteEnFranchise && !entreprise.EnFranchise() && !entreprise.RegimeTva.trimmed().isEmpty();
    if (franchiseRefusee)
        p << Traduire(QStringLiteral("La vente est en franchise en base de TVA (TVA non applicable, article 293 B du CGI), alors "
                                     "que l'entreprise n'y est pas (sa fiche) : choisissez la catégorie de vente qui convient "
                                     "et les taux de TVA des lignes."));
    if (f.EstAvoir() && f.References.isEmpty()) p << Traduire(QStringLiteral("Un avoir cite la facture qu'il corrige."));
    else if (f.EstAvoir() && std::none_of(f.References.begin(), f.References.end(), [](const TkReference& r) { return !r.DateFacture.EstVide(); }))
        p << Traduire(QStringLiteral("Un avoir cite la facture qu'il corrige avec sa date : la date de la facture citée manque."));
    for (const TkReference& r : f.References)
        if (HorsSiecle(r.DateFacture))
            p << FormatTraduit(QStringLiteral("La date de la facture citée %s est hors des années 2000 à 2099."), {r.Numero.trimmed()});
    if (f.EstAvoir() && f.TotalTtc < TkMontant())
        p << Traduire(QStringLiteral("Un avoir porte des montants positifs : il est un avoir par son type, pas par son signe."));
    // Nothing is frozen with totals its lines do not make, nor against the totals its document states unless the user
    // accepted the lines': the same sentence as the draft's.
    if (!f.EcartAccepte && f.EcartHorsArrondi()) p << f.PhraseEcart();
    // The values the reading left in doubt, the sale without VAT apart when the sentence above names it: each fault once.
    TkFactureSaisie enDoute = f;
    if (franchiseRefusee) enDoute.Doutes.Champs.removeIf([](const TkChampDouteux& c) { return c.Cle == u"franchise"; });
    if (const QString doutes = PhraseDesDoutes(enDoute); !doutes.isEmpty()) p << doutes;
    const QString numero = f.Numero.trimmed();
    if (numero.isEmpty() && f.IdSerie == 0)
        p << Traduire(QStringLiteral("La facture n'a ni numéro ni série pour lui en donner un."));
    const QList<TkSerie> series = LireSeries(ABase);
    if (!numero.isEmpty()) {
        p << RefusNumeroIllisible(series, numero);
        const QString employe = RefusNumeroEmploye(ABase, series, numero, f.Id);
        if (!employe.isEmpty()) p << employe;
        for (const TkSerie& s : series) {
            const qint64 n = NumeroDansSerie(s, numero);
            const QString refus = SautRefuse(s, n, numero);
            if (!refus.isEmpty()) p << refus;
            if (n > s.Dernier && refus.isEmpty()) {
                const QString ordre = RefusOrdreDesDates(ABase, s, f.DateFacture);
                if (!ordre.isEmpty()) p << ordre;
            } else if (employe.isEmpty() && !HorsCalendrier(f.DateFacture)) {
                const QString trou = RefusDateDansTrou(ABase, s, n, numero, f.DateFacture);
                if (!trou.isEmpty()) p << trou;
            }
        }
    } else if (f.IdSerie != 0 && !HorsCalendrier(f.DateFacture)) {
        for (const TkSerie& s : series) {
            if (s.Id != f.IdSerie) continue;
            const QString ordre = RefusOrdreDesDates(ABase, s, f.DateFacture);
            if (!ordre.isEmpty()) p << ordre;
        }
    }
    return p;
}

void ValiderFacture(TkBase& ABase, TkFactureSaisie& AFacture) {
    // Everything happens on a copy, handed back once the transaction holds:
    // a failure leaves the caller's record as it was, Id and version included.
    TkFactureSaisie f = AFacture;
    f.Numero = f.Numero.trimmed();
    f.Recalculer();
    const QStringList problemes = VerifierAvantValidation(ABase, f);
    if (!problemes.isEmpty()) throw EkBase(problemes.join(QStringLiteral("\r\n")));
    if (f.TtcConfirmeDit && ArrondirAuCentime(f.TtcConfirme.VersDouble()) != f.TotalTtc)
        throw EkBase(FormatTraduit(
            QStringLiteral("Le montant confirmé (%s) n'est pas le total TTC de la facture (%s) : rien n'est validé."),
            {FormaterMontant(f.TtcConfirme, QStringLiteral("#,##0.00")), FormaterMontant(f.TotalTtc, QStringLiteral("#,##0.00"))}));

    TkTransaction t(ABase);
    const QString majSerie = QStringLiteral("UPDATE SERIES SET DERNIER = ? WHERE ID = ?");
    // Read again under the write lock: another program may have validated
    // since the checks above.
    const auto refuser = [](const QString& ARefus) {
        if (!ARefus.isEmpty()) throw EkBase(ARefus);
    };
    const QList<TkSerie> series = LireSeries(ABase);
    if (f.Numero.isEmpty()) {
        const TkSerie s = LireSerie(ABase, f.IdSerie);
        refuser(RefusOrdreDesDates(ABase, s, f.DateFacture));
        const qint64 n = Suivant(s);
        f.Numero = FormaterNumero(s, n);
        ABase.Executer(majSerie, {n, s.Id});
    } else {
        for (const TkSerie& s : series) {
            const qint64 n = NumeroDansSerie(s, f.Numero);
            if (s.Dernier < n) {
                refuser(SautRefuse(s, n, f.Numero));
                refuser(RefusOrdreDesDates(ABase, s, f.DateFacture));
                ABase.Executer(majSerie, {n, s.Id});
            } else {
                refuser(RefusDateDansTrou(ABase, s, n, f.Numero, f.DateFacture));
            }
            if (n > 0) f.IdSerie = s.Id;
        }
    }
    refuser(RefusNumeroEmploye(ABase, series, f.Numero, f.Id));

    f.Circuit = CircuitDuClient(LireClient(ABase, f.IdClient));
    if (f.Circuit == QLatin1String("FACTURE_ELECTRONIQUE")) {
        if (f.AdresseFeClient.trimmed().isEmpty()) f.AdresseFeClient = AdresseFeParDefaut(ABase, f.IdClient);
    } else {
        f.AdresseFeClient.clear();
    }
    if (f.DateEcheance.EstVide() && !f.EstAvoir() && !f.DateFacture.EstVide())
        f.DateEcheance = f.DateFacture + LireEntreprise(ABase).DelaiPaiement;
    if (HorsCalendrier(f.DateEcheance)) throw EkBase(Traduire(QStringLiteral("L'échéance de la facture est hors des années 1 à 9999.")));

    EnregistrerFacture(ABase, f);
    // The VAT rows are written before the state changes: the freezing
    // triggers refuse them on a validated invoice.
    EcrireDetailFacture(ABase, f, true);
    f.ValideeLe = HorodatageMaintenant();
    ABase.Executer(QStringLiteral("UPDATE FACTURES SET ETAT = 'VALIDEE', CIRCUIT = ?, ADRESSE_FE_CLIENT = ?, VALIDEE_LE = ?, "
                                  "MODIFIE_LE = ? WHERE ID = ?"),
                   {f.Circuit, TexteOuNul(f.AdresseFeClient), f.ValideeLe, f.ValideeLe, f.Id});
    f.Etat = QStringLiteral("VALIDEE");

    const QString empreinte =
        f.IdDocument == 0 ? QString()
                          : ABase.Valeur(QStringLiteral("SELECT EMPREINTE FROM DOCUMENTS WHERE ID = ?"), {f.IdDocument}).Texte();
    const QStringList contenu = {f.Numero,
                                 f.TypeCode,
                                 DateEnTexte(f.DateFacture),
                                 QString::number(f.IdClient),
                                 f.Circuit,
                                 f.CategorieVente,
                                 QString::number(EnCentimes(f.TotalHt)),
                                 QString::number(EnCentimes(f.TotalTva)),
                                 QString::number(EnCentimes(f.TotalTtc)),
                                 QString::number(EnCentimes(f.DejaPaye)),
                                 empreinte};
    ABase.Inscrire(QStringLiteral("FACTURE"), QStringLiteral("FACTURES"), f.Id, ContenuDeJournal(contenu));
    if (f.TtcConfirmeDit)
        ABase.Inscrire(QStringLiteral("MONTANT_CONFIRME"), QStringLiteral("FACTURES"), f.Id,
                       ContenuDeJournal({f.Numero, QString::number(EnCentimes(ArrondirAuCentime(f.TtcConfirme.VersDouble())))}));
    t.Valider();
    AFacture = f;
    // Once committed (inside an issue, the issue keeps it at its own end).
    if (!ABase.EnTransaction()) RetenirTeteDuJournal(ABase);
}
