#include "Kelto.Registre.h"

#include <QDate>
#include <QSet>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Clients.h"
#include "Kelto.Colonnes.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

namespace {

const QString Service = QStringLiteral("SERVICE");
const QString Bien = QStringLiteral("BIEN");
const QString Normale = QStringLiteral("NORMALE");

constexpr double ToleranceTaux = 0.00001;

bool Egal(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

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
    return ACategorie;
}

// VAT of a base at a rate, from the exact count of ten-thousandths.
TkMontant TvaDe(TkMontant ABase, double ATaux) {
    return ArrondirAuCentime(static_cast<double>(ABase.Brut()) * ATaux / 1000000.0);
}

QString Sql(const char* ATexte) { return QString::fromUtf8(ATexte); }

// An amount as the window writes it (Kelto.Formulaire), with its currency.
QString Euros(TkMontant AMontant) {
    QString texte = FormaterMontant(AMontant, QStringLiteral("#,##0.00"));
    texte.replace(QChar(0x202F), QChar(0xA0));
    texte.replace(QLatin1Char(' '), QChar(0xA0));
    return texte + QStringLiteral(" €");
}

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

// The highest counter a series can reach: beyond, a number no longer reads
// back (NumeroDansSerie takes at most 18 digits).
constexpr qint64 DernierMaximal = 999999999999999999LL;

TkSerie SerieDeLaLigne(const TkRequete& AQ) {
    TkSerie s;
    s.Id = AQ.Entier(QStringLiteral("ID"));
    s.Prefixe = AQ.Texte(QStringLiteral("PREFIXE"));
    s.Libelle = AQ.Texte(QStringLiteral("LIBELLE"));
    s.Dernier = AQ.Entier(QStringLiteral("DERNIER"));
    s.Chiffres = static_cast<int>(AQ.Entier(QStringLiteral("CHIFFRES")));
    return s;
}

qint64 Suivant(const TkSerie& ASerie) {
    if (ASerie.Dernier >= DernierMaximal)
        throw EkBase(FormatTraduit(QStringLiteral("La série %s n'a plus de numéro à donner."), {ASerie.Prefixe}));
    return ASerie.Dernier + 1;
}

// The refusal of a typed number that would lift the counter of its series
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
    // A stored date that names no day tells nothing of the order: every
    // later invoice of the series waits until the base is put right.
    const std::optional<TkDate> lue = DateDeColonne(q.Colonne(1));
    if (!lue)
        return FormatTraduit(QStringLiteral("La dernière facture de la série %s, %s, porte au registre une date qu'Orv Ledra ne lit pas "
                                            "(%s) : l'ordre des dates de la série ne se vérifie pas sans elle, et aucune facture ne "
                                            "prend le numéro suivant. La vérification de la base la signale au registre ; reprenez une "
                                            "copie de sûreté d'avant ce changement."),
                             {ASerie.Prefixe, q.Colonne(0).Texte(),
                              ValeurIllisible(Traduire(QStringLiteral("date de la facture")), q.Colonne(1))});
    if (lue->EstVide()) return QString();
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

// ---------------------------------------------------------------- sale categories

TkCategorieTva CategorieTvaDeVente(const QString& ACategorieVente, const QString& AMotifExoneration,
                                   const QString& ACodeExoneration) {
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
    return {QStringLiteral("S"), QString(), QString()};
}

// ---------------------------------------------------------------- entered invoices

TkFactureSaisie NouvelleFacture(const QString& ATypeCode) {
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
    if (!ATotauxLus) return false;
    return (!SansHtLu && TotalHtLu != TotalHt) || (!SansTtcLu && TotalTtcLu != TotalTtc) || (ATvaLue && TotalTvaLu != TotalTva);
}

QString TkFactureSaisie::EcartEnClair() const {
    const QString motif = QStringLiteral("#,##0.00");
    if (SansHtLu || SansTtcLu)
        return FormatTraduit(QStringLiteral("le document : %s ; les lignes : HT %s, TTC %s"),
                             {SansHtLu ? FormatTraduit(QStringLiteral("TTC %s"), {FormaterMontant(TotalTtcLu, motif)})
                                       : FormatTraduit(QStringLiteral("HT %s"), {FormaterMontant(TotalHtLu, motif)}),
                              FormaterMontant(TotalHt, motif), FormaterMontant(TotalTtc, motif)});
    return FormatTraduit(QStringLiteral("le document : HT %s, TTC %s ; les lignes : HT %s, TTC %s"),
                         {FormaterMontant(TotalHtLu, motif), FormaterMontant(TotalTtcLu, motif), FormaterMontant(TotalHt, motif),
                          FormaterMontant(TotalTtc, motif)});
}

QString MontantHorsLimites(const TkFactureSaisie& AFacture) {
    const auto refus = [](const QString& ALibelle, TkMontant AMontant) {
        return FormatTraduit(QStringLiteral("%s de la facture : %s dépasse %s, le plus grand montant que compte Orv Ledra. "
                                            "Réduisez ses lignes, ou partagez-les entre plusieurs factures."),
                             {ALibelle, Euros(AMontant), Euros(TkMontant::Plafond())});
    };
    const TkFactureSaisie& f = AFacture;
    if (f.TotalHt.HorsPlafond()) return refus(Traduire(QStringLiteral("Total HT")), f.TotalHt);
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
    CategorieVente = CategorieVenteRangee(CategorieVente);
    const TkCategorieTva cat = CategorieTvaDeVente(CategorieVente, MotifExoneration, CodeExoneration);
    const bool normale = Egal(CategorieVente, Normale);

    // Each line within the bound first, so that the sentence names the line.
    for (qsizetype i = 0; i < Lignes.size(); ++i) {
        TkLigne& l = Lignes[i];
        try {
            l.MontantHt = ArrondirAuCentime(l.Quantite * l.PrixNet);
        } catch (const EkMontant&) {
            throw EkMontant(LigneHorsLimites(i));
        }
    }
    // Within it, the lines' sums and VAT may still pass what the money type
    // counts: the totals then cannot be computed at all.
    const auto sommer = [&] {
        struct TkCle {
            QString Categorie;
            double Taux;
            TkMontant Base;
            TkMontant BaseServices;
        };
        QList<TkCle> cles;
        bool biens = false;
        bool services = false;
        TotalHt = TkMontant();

        for (TkLigne& l : Lignes) {
            if (!normale) l.TauxTva = 0;
            l.Categorie = cat.Categorie;
            l.Nature = Egal(l.Nature.trimmed(), Service) ? Service : Bien;
            TotalHt += l.MontantHt;
            const bool service = l.Nature == Service;
            (service ? services : biens) = true;
            // Each line belongs to the first key within the tolerance of its
            // rate, so that no line is ever counted under two keys.
            auto cle = std::find_if(cles.begin(), cles.end(), [&](const TkCle& k) {
                return k.Categorie == l.Categorie && qAbs(k.Taux - l.TauxTva) <= ToleranceTaux;
            });
            if (cle == cles.end()) {
                cles.append({l.Categorie, l.TauxTva, TkMontant(), TkMontant()});
                cle = cles.end() - 1;
            }
            cle->Base += l.MontantHt;
            if (service) cle->BaseServices += l.MontantHt;
        }

        Tva.clear();
        TotalTva = TkMontant();
        for (const TkCle& k : cles) {
            // The VAT of a rate is rounded once on its whole base; the goods row
            // takes the difference, so the rows of a rate add up to it.
            const TkMontant tvaServices = TvaDe(k.BaseServices, k.Taux);
            const TkMontant tva = TvaDe(k.Base, k.Taux);
            if (!k.BaseServices.EstNul())
                Tva.append({k.Categorie, k.Taux, Service, k.BaseServices, tvaServices, cat.Motif, cat.CodeMotif});
            if (k.Base != k.BaseServices)
                Tva.append({k.Categorie, k.Taux, Bien, k.Base - k.BaseServices, tva - tvaServices, cat.Motif, cat.CodeMotif});
            TotalTva += tva;
        }

        TotalTtc = TotalHt + TotalTva;
        const bool facture = TypeCode == QLatin1String("380");
        if (!facture) DejaPaye = TkMontant();
        NetAPayer = TotalTtc - DejaPaye;
        Cadre = QString(biens && services ? QLatin1Char('M') : services ? QLatin1Char('S') : QLatin1Char('B')) +
                QLatin1Char(facture && !DejaPaye.EstNul() ? '4' : '1');
    };
    try {
        sommer();
    } catch (const EkMontant&) {
        throw EkMontant(TotauxHorsLimites());
    }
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
            const TkValeurSql v = colonne(ANom);
            if (ANulAdmis && v.EstNul()) return TkMontant();
            if (const std::optional<TkMontant> m = MontantDeColonne(v)) return *m;
            montants << MontantIllisible(ALibelle, v);
            return TkMontant();
        };
        f.DejaPaye = centimes("DEJA_PAYE", Traduire(QStringLiteral("déjà payé")));
        // Either total alone when the document stated only that one.
        f.ATotauxLus = !nul("TOTAL_HT_LU") || !nul("TOTAL_TTC_LU");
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
        f.VersionLigne = static_cast<int>(entier("VERSION_LIGNE"));
    }
    {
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
        incalculable = e.Message();
    }
    if (montants.isEmpty() && dates.isEmpty() && incalculable.isEmpty()) return f;
    QStringList dit;
    if (!montants.isEmpty()) {
        const QString noms = montants.join(QStringLiteral(" ; "));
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
    if (!AIllisible)
        throw EkBase(FormatTraduit(QStringLiteral("La facture %d ne se lit pas : %s"), {AId, dit.join(QLatin1Char(' '))}));
    if (!incalculable.isEmpty()) {
        // Nothing half-computed is handed on.
        for (TkLigne& l : f.Lignes) l.MontantHt = TkMontant();
        f.Tva.clear();
        f.TotalHt = f.TotalTva = f.TotalTtc = f.NetAPayer = TkMontant();
    }
    *AIllisible = dit.join(QLatin1Char(' '));
    return f;
}

qint64 EnregistrerFacture(TkBase& ABase, TkFactureSaisie& AFacture) {
    if (AFacture.EstValidee()) throw EkFige(Traduire(QStringLiteral("Une facture validée ne se modifie pas.")));
    // The record is handed back only once the save holds, so a failure leaves
    // the caller's Id and VersionLigne as they were and a retry meets no
    // false conflict.
    TkFactureSaisie f = AFacture;
    f.Recalculer();
    TkTransaction t(ABase);
    if (f.Id == 0) {
        const QString maintenant = HorodatageMaintenant();
        ABase.Executer(Sql("INSERT INTO FACTURES (ETAT, CREE_LE, MODIFIE_LE) VALUES ('BROUILLON', ?, ?)"), {maintenant, maintenant});
        f.Id = ABase.DernierId();
        f.VersionLigne = 0;
    }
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
    if (lignes == 0)
        throw EkVersion(Traduire(
            QStringLiteral("La facture a été modifiée ailleurs depuis son ouverture : rouvrez-la pour voir ses changements.")));
    ++f.VersionLigne;
    EcrireDetailFacture(ABase, f, false);
    t.Valider();
    AFacture = f;
    return f.Id;
}

void EcrireDetailFacture(TkBase& ABase, const TkFactureSaisie& AFacture, bool AAvecTva) {
    const qint64 id = AFacture.Id;
    ABase.Executer(Sql("DELETE FROM FACTURES_LIGNES WHERE ID_FACTURE = ?"), {id});
    ABase.Executer(Sql("DELETE FROM FACTURES_REFERENCES WHERE ID_FACTURE = ?"), {id});
    ABase.Executer(Sql("DELETE FROM FACTURES_TVA WHERE ID_FACTURE = ?"), {id});
    int rang = 0;
    for (const TkLigne& l : AFacture.Lignes)
        ABase.Executer(Sql("INSERT INTO FACTURES_LIGNES (ID_FACTURE, RANG, DESIGNATION, QUANTITE, UNITE, PRIX_NET, MONTANT_HT, "
                           "TAUX_TVA, CATEGORIE_TVA, NATURE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id, ++rang, l.Designation.trimmed(), l.Quantite, TexteOuNul(l.Unite), l.PrixNet, EnCentimes(l.MontantHt),
                        l.TauxTva, l.Categorie, l.Nature});
    for (const TkReference& r : AFacture.References)
        ABase.Executer(Sql("INSERT INTO FACTURES_REFERENCES (ID_FACTURE, NUMERO, DATE_FACTURE, ID_CITEE) VALUES (?, ?, ?, ?)"),
                       {id, r.Numero.trimmed(), DateOuNul(r.DateFacture), IdOuNul(r.IdCitee)});
    if (!AAvecTva) return;
    for (const TkTvaFacture& v : AFacture.Tva)
        ABase.Executer(Sql("INSERT INTO FACTURES_TVA (ID_FACTURE, CATEGORIE_TVA, TAUX_TVA, NATURE, BASE_HT, MONTANT_TVA, "
                           "MOTIF_EXONERATION) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {id, v.Categorie, v.Taux, v.Nature, EnCentimes(v.Base), EnCentimes(v.Montant), TexteOuNul(v.Motif)});
}

void SupprimerBrouillon(TkBase& ABase, qint64 AId) {
    ABase.Executer(Sql("DELETE FROM FACTURES WHERE ID = ? AND ETAT = 'BROUILLON'"), {AId});
}

// ---------------------------------------------------------------- the register

namespace {

// The columns common to the register queries, in the order of TkFactureResume.
const char* const ColonnesResume =
    "F.ID, F.ETAT, F.NUMERO, F.TYPE_CODE, F.DATE_FACTURE, C.NOM, F.CIRCUIT, F.TOTAL_TTC, "
    "F.DOUTES_LECTURE IS NOT NULL AND F.ETAT = 'BROUILLON'";
const char* const OrdreRegistre = " ORDER BY F.DATE_FACTURE DESC, F.ID DESC";

// Repeated texts of a long list (states, types, circuits, client names,
// platforms) share one copy, found by the row's own bytes: no text is made
// for a row whose value was already seen.
class TkTextesPartages {
public:
    QString operator()(QByteArrayView AUtf8) {
        if (AUtf8.isEmpty()) return QString();
        const std::string_view cle(AUtf8.data(), static_cast<size_t>(AUtf8.size()));
        if (const auto i = FTextes.find(cle); i != FTextes.end()) return i->second;
        return FTextes.emplace(std::string(cle), QString::fromUtf8(AUtf8)).first->second;
    }

private:
    struct TkHachage {
        using is_transparent = void;
        size_t operator()(std::string_view ATexte) const { return std::hash<std::string_view>{}(ATexte); }
    };
    std::unordered_map<std::string, QString, TkHachage, std::equal_to<>> FTextes;
};

// A date column as the base writes it ("yyyy-mm-dd"), read from its bytes;
// anything else goes through the shared reader: nothing when it does not read.
std::optional<TkDate> DateDeLaColonne(const TkRequete& AQ, int AColonne) {
    const QByteArrayView utf8 = AQ.Utf8(AColonne);
    const auto chiffres = [&](int ADebut, int ALongueur) {
        int n = 0;
        for (int i = ADebut; i < ADebut + ALongueur; ++i) {
            const char c = utf8[i];
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    if (utf8.size() >= 10) {
        const int annee = chiffres(0, 4), mois = chiffres(5, 2), jour = chiffres(8, 2);
        if (annee > 0 && mois > 0 && jour > 0 && QDate::isValid(annee, mois, jour)) return TkDate::Encoder(annee, mois, jour);
    }
    return DateDeColonne(AQ.Colonne(AColonne));
}

// The reads of one list see one state of the base: outside a transaction
// of the caller's, they share a read transaction of their own.
class TkLectureUnique {
public:
    explicit TkLectureUnique(TkBase& ABase) : FCo(ABase.EnTransaction() ? nullptr : &ABase.Connexion()) {
        if (FCo) FCo->Executer(QStringLiteral("BEGIN"));
    }
    ~TkLectureUnique() {
        if (!FCo) return;
        try {
            FCo->Executer(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                FCo->Executer(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
    }
    TkLectureUnique(const TkLectureUnique&) = delete;
    TkLectureUnique& operator=(const TkLectureUnique&) = delete;

private:
    TkConnexion* FCo;
};

// Fills the row of the register in place from the columns of ColonnesResume.
void LireResume(const TkRequete& AQ, TkTextesPartages& APartages, TkFactureResume& AR) {
    AR.Id = AQ.Colonne(0).Entier();
    AR.Etat = APartages(AQ.Utf8(1));
    AR.Numero = QString::fromUtf8(AQ.Utf8(2));
    AR.TypeCode = APartages(AQ.Utf8(3));
    // One row's stored value that does not read is said on that row: it
    // never hides the rest of the register.
    const std::optional<TkDate> date = DateDeLaColonne(AQ, 4);
    AR.DateFacture = date.value_or(TkDate());
    AR.DateIllisible = !date;
    AR.Client = APartages(AQ.Utf8(5));
    AR.Circuit = APartages(AQ.Utf8(6));
    const std::optional<TkMontant> total = MontantDeColonne(AQ.Colonne(7));
    AR.TotalTtc = total.value_or(TkMontant());
    AR.TotalIllisible = !total;
    AR.DoutesLus = AQ.Colonne(8).Entier() != 0;
}

}  // namespace

TkMontant SommeDesAcomptes(const QList<TkFactureResume>& AAcomptes) {
    TkMontant somme;
    for (const TkFactureResume& a : AAcomptes) {
        // Each term and the sum so far lie within the bound: their sum, at
        // most twice it, is still counted exactly.
        if (a.TotalIllisible || a.TotalTtc.HorsPlafond())
            throw EkMontant(FormatTraduit(QStringLiteral("Déjà payé de la facture : le total de l'acompte %s ne se lit pas. Ne le "
                                                         "déduisez pas ; la vérification de la base le signale."),
                                          {a.Numero}));
        somme += a.TotalTtc;
        if (somme.HorsPlafond())
            throw EkMontant(FormatTraduit(QStringLiteral("Déjà payé de la facture : avec l'acompte %s, les acomptes déduits font %s, "
                                                         "qui dépasse %s, le plus grand montant que compte Orv Ledra. Ne déduisez que "
                                                         "les acomptes que cette facture solde."),
                                          {a.Numero, Euros(somme), Euros(TkMontant::Plafond())}));
    }
    return somme;
}

QList<TkFactureResume> ListerFactures(TkBase& ABase, const QString& AEtat) {
    // The invoices are read in one pass, then FLUX in one pass whose rows
    // are matched here to their invoice by id, the latest file winning: the
    // engine would group FLUX into a temporary index and look every invoice
    // up in it and in FLUX again. The order is made here too rather than by
    // the engine, whose sorter spills a large register to temporary files.
    QString sql = Sql("SELECT ") + QString::fromLatin1(ColonnesResume) + Sql(" FROM FACTURES F LEFT JOIN CLIENTS C ON C.ID = F.ID_CLIENT");
    TkValeursSql valeurs;
    if (!AEtat.isEmpty()) {
        sql += Sql(" WHERE F.ETAT = ?");
        valeurs.append(AEtat);
    }
    // The rows are read once into room made for all of them, each built in
    // its place, then put in order by their keys alone: each row moves once.
    const TkLectureUnique lecture(ABase);
    QList<TkFactureResume> liste;
    {
        TkRequete nombre = ABase.Requete(Sql("SELECT COUNT(*) FROM FACTURES"));
        if (nombre.Suivante()) liste.reserve(qsizetype(std::max<qint64>(0, nombre.Colonne(0).Entier())));
    }
    TkTextesPartages partages;
    {
        TkRequete q = ABase.Requete(sql, valeurs);
        while (q.Suivante()) LireResume(q, partages, liste.emplaceBack());
    }
    struct TkCle {
        TkDate Date;
        qint64 Id;
        qsizetype Ligne;
    };
    const qsizetype n = liste.size();
    TkFactureResume* lignes = liste.data();
    std::vector<TkCle> cles;
    cles.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) cles.push_back({lignes[i].DateFacture, lignes[i].Id, i});
    // By id to find each file's invoice: the table's own order, as a rule.
    const auto parId = [](const TkCle& A, const TkCle& B) { return A.Id < B.Id; };
    if (!std::is_sorted(cles.begin(), cles.end(), parId)) std::sort(cles.begin(), cles.end(), parId);
    {
        TkRequete q = ABase.Requete(
            Sql("SELECT ID_FACTURE, ID, STATUT, PLATEFORME, ID_PLATEFORME FROM FLUX WHERE ID_FACTURE IS NOT NULL"));
        while (q.Suivante()) {
            const qint64 facture = q.Colonne(0).Entier();
            const auto c = std::lower_bound(cles.begin(), cles.end(), facture, [](const TkCle& A, qint64 AId) { return A.Id < AId; });
            if (c == cles.end() || c->Id != facture) continue;  // an invoice left out by the state
            TkFactureResume& r = lignes[c->Ligne];
            const qint64 flux = q.Colonne(1).Entier();
            if (flux <= r.IdFlux) continue;
            r.IdFlux = flux;
            const TkValeurSql statut = q.Colonne(2);
            r.StatutFichier = statut.EstNul() ? std::nullopt : std::optional<int>(static_cast<int>(statut.Entier()));
            r.PlateformeFichier = partages(q.Utf8(3));
            r.Remis = !q.Utf8(4).isEmpty();
        }
    }
    // Newest date first, equal dates by decreasing id, undated invoices last.
    std::sort(cles.begin(), cles.end(), [](const TkCle& A, const TkCle& B) {
        if (A.Date.EstVide() != B.Date.EstVide()) return B.Date.EstVide();
        if (A.Date != B.Date) return A.Date > B.Date;
        return A.Id > B.Id;
    });
    // Position i takes the row cles[i].Ligne: each cycle of that order goes
    // round through one spare row.
    std::vector<bool> placee(size_t(n), false);
    for (qsizetype i = 0; i < n; ++i) {
        if (placee[size_t(i)] || cles[size_t(i)].Ligne == i) continue;
        TkFactureResume gardee = std::move(lignes[i]);
        qsizetype j = i;
        for (;;) {
            placee[size_t(j)] = true;
            const qsizetype k = cles[size_t(j)].Ligne;
            if (k == i) {
                lignes[j] = std::move(gardee);
                break;
            }
            lignes[j] = std::move(lignes[k]);
            j = k;
        }
    }
    return liste;
}

QList<TkFactureResume> FacturesValideesDuClient(TkBase& ABase, qint64 AIdClient, const QStringList& ATypes) {
    QList<TkFactureResume> liste;
    TkTextesPartages partages;
    TkRequete q = ABase.Requete(Sql("SELECT ") + QString::fromLatin1(ColonnesResume) +
                                    Sql(" FROM FACTURES F LEFT JOIN CLIENTS C ON C.ID = F.ID_CLIENT "
                                        "WHERE F.ETAT = 'VALIDEE' AND F.ID_CLIENT = ?") +
                                    QString::fromLatin1(OrdreRegistre),
                                {AIdClient});
    while (q.Suivante()) {
        if (!ATypes.contains(q.Colonne(3).Texte(), Qt::CaseSensitive)) continue;
        LireResume(q, partages, liste.emplaceBack());
    }
    return liste;
}

QList<qint64> AcomptesDejaCites(TkBase& ABase, qint64 AIdFacture) {
    QList<qint64> ids;
    TkRequete q = ABase.Requete(Sql("SELECT DISTINCT R.ID_CITEE FROM FACTURES_REFERENCES R JOIN FACTURES F ON F.ID = R.ID_FACTURE "
                                    "JOIN FACTURES A ON A.ID = R.ID_CITEE WHERE F.ETAT = 'VALIDEE' AND F.ID <> ? AND A.TYPE_CODE = ?"),
                                {AIdFacture, QStringLiteral("386")});
    while (q.Suivante()) ids.append(q.Colonne(0).Entier());
    return ids;
}

// ---------------------------------------------------------------- numbering series

QString FormaterNumero(const TkSerie& ASerie, qint64 ANumero) {
    QString chiffres = QString::number(ANumero);
    if (chiffres.size() < ASerie.Chiffres) chiffres = QString(ASerie.Chiffres - chiffres.size(), QLatin1Char('0')) + chiffres;
    return ASerie.Prefixe + chiffres;
}

qint64 NumeroDansSerie(const TkSerie& ASerie, const QString& ANumero) { return ValeurDansSerie(ASerie.Prefixe, ANumero); }

QList<TkSerie> LireSeries(TkBase& ABase) {
    QList<TkSerie> series;
    TkRequete q = ABase.Requete(Sql("SELECT ID, PREFIXE, LIBELLE, DERNIER, CHIFFRES FROM SERIES ORDER BY PREFIXE"));
    while (q.Suivante()) series.append(SerieDeLaLigne(q));
    return series;
}

TkSerie LireSerie(TkBase& ABase, qint64 AId) {
    TkRequete q = ABase.Requete(Sql("SELECT ID, PREFIXE, LIBELLE, DERNIER, CHIFFRES FROM SERIES WHERE ID = ?"), {AId});
    if (!q.Suivante()) throw EkBase(FormatTraduit(QStringLiteral("La série %d est introuvable."), {AId}));
    return SerieDeLaLigne(q);
}

qint64 CreerSerie(TkBase& ABase, const QString& APrefixe, const QString& ALibelle, int AChiffres) {
    const QString prefixe = APrefixe.trimmed();
    if (std::any_of(prefixe.begin(), prefixe.end(), [](QChar c) { return c.isSpace(); }))
        throw EkBase(Traduire(QStringLiteral("Le préfixe d'une série s'écrit sans espace.")));
    // The number of an e-invoice holds letters, digits and "+ - _ /" only.
    const auto admis = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'+' || u == u'-' ||
               u == u'_' || u == u'/';
    };
    if (!std::all_of(prefixe.begin(), prefixe.end(), admis))
        throw EkBase(Traduire(QStringLiteral("Le préfixe d'une série ne contient que des lettres sans accent, des chiffres et « + - _ / » : "
                                             "une facture électronique n'admet rien d'autre dans son numéro.")));
    if (ABase.Valeur(Sql("SELECT COUNT(*) FROM SERIES WHERE PREFIXE = ?"), {prefixe}).Entier() > 0)
        throw EkBase(Traduire(QStringLiteral("Cette série existe déjà.")));
    ABase.Executer(Sql("INSERT INTO SERIES (PREFIXE, LIBELLE, CHIFFRES, CREE_LE) VALUES (?, ?, ?, ?)"),
                   {prefixe, TexteOuNul(ALibelle), std::clamp(AChiffres, 1, 12), HorodatageMaintenant()});
    return ABase.DernierId();
}

qint64 SerieDeLAnnee(TkBase& ABase, int AAnnee) {
    const QString prefixe = Format(QStringLiteral("F%d-"), {AAnnee});
    const TkValeurSql id = ABase.Valeur(Sql("SELECT ID FROM SERIES WHERE PREFIXE = ?"), {prefixe});
    if (!id.EstNul()) return id.Entier();
    return CreerSerie(ABase, prefixe, FormatTraduit(QStringLiteral("Factures %d"), {AAnnee}), 4);
}

QString ProchainNumero(TkBase& ABase, qint64 AIdSerie) {
    const TkSerie s = LireSerie(ABase, AIdSerie);
    return FormaterNumero(s, Suivant(s));
}

TkNumerosManquants NumerosManquants(TkBase& ABase, qint64 AIdSerie) {
    const TkSerie s = LireSerie(ABase, AIdSerie);
    QList<qint64> pris;
    {
        // LIKE only narrows the rows (its wildcards and case may let others
        // through); NumeroDansSerie decides.
        TkRequete q = ABase.Requete(Sql("SELECT NUMERO FROM FACTURES WHERE ETAT = 'VALIDEE' AND NUMERO LIKE ?"),
                                    {s.Prefixe + QLatin1Char('%')});
        while (q.Suivante()) {
            const qint64 n = NumeroDansSerie(s, q.Colonne(0).Texte());
            if (n > 0) pris.append(n);
        }
    }
    std::sort(pris.begin(), pris.end());
    pris.erase(std::unique(pris.begin(), pris.end()), pris.end());
    // Walk the numbers taken and count the holes between them rather than
    // enumerate 1..max: a highest number near 10^18 costs no more than 42.
    TkNumerosManquants m;
    qint64 attendu = 1;
    for (const qint64 n : pris) {
        for (qint64 k = attendu; k < n && m.Numeros.size() < NumerosManquantsMax; ++k) m.Numeros.append(FormaterNumero(s, k));
        attendu = n + 1;
    }
    const qint64 trous = (pris.isEmpty() ? 0 : pris.last()) - pris.size();
    m.EnPlus = trous - m.Numeros.size();
    return m;
}

// ---------------------------------------------------------------- validation

QStringList VerifierAvantValidation(TkBase& ABase, const TkFactureSaisie& AFacture) {
    const TkFactureSaisie& f = AFacture;
    if (f.EstValidee()) return {Traduire(QStringLiteral("La facture est déjà validée."))};
    QStringList p;
    if (!ABase.BaseAncienne().isEmpty()) p << ABase.BaseAncienne();
    static const QStringList types = {QStringLiteral("380"), QStringLiteral("381"), QStringLiteral("386"), QStringLiteral("503")};
    if (!types.contains(f.TypeCode, Qt::CaseSensitive))
        p << Traduire(QStringLiteral("Seules une facture, un avoir, une facture d'acompte et un avoir d'acompte se valident."));
    if (DateNonLue(f))
        p << Traduire(QStringLiteral("La date de la facture manque : le document lu n'en donnait pas. Donnez-la."));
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
        if (normale && l.TauxTva <= 0)
            p << FormatTraduit(QStringLiteral("La ligne %d est à 0 %% de TVA : choisissez la catégorie de vente qui le justifie "
                                              "(franchise, autoliquidation, exonération…)."),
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
    if (f.Ecart() && !f.EcartAccepte)
        p << FormatTraduit(QStringLiteral("Les totaux du document ne sont pas ceux que ses lignes donnent (%s) : corrigez les lignes, "
                                          "ou acceptez les totaux recalculés."),
                           {f.EcartEnClair()});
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
