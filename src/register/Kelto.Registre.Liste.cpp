#include "Kelto.Registre.h"

#include <QDate>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Kelto.Colonnes.h"
#include "Kelto.Registre.Interne.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- the register

namespace {

// The columns common to the register queries, in the order of TkFactureResume.
// A draft's disagreement with its document is found by the engine, on the
// stored cents compared exactly (a NULL total, one the document did not
// state, compares with nothing; a total that does not read differs), so that
// only such a draft has its totals read here.
const char* const ColonnesResume =
    "F.ID, F.ETAT, F.NUMERO, F.TYPE_CODE, F.DATE_FACTURE, C.NOM, F.CIRCUIT, F.TOTAL_TTC, "
    "F.DOUTES_LECTURE IS NOT NULL AND F.ETAT = 'BROUILLON', "
    "F.ETAT = 'BROUILLON' AND F.ECART_ACCEPTE = 0 AND (F.TOTAL_HT_LU IS NOT NULL OR F.TOTAL_TTC_LU IS NOT NULL) AND "
    "(F.TOTAL_HT_LU <> F.TOTAL_HT OR F.TOTAL_TTC_LU <> F.TOTAL_TTC OR F.TOTAL_TVA_LU <> F.TOTAL_TVA), "
    "F.TOTAL_HT_LU, F.TOTAL_TTC_LU, F.TOTAL_HT, F.TOTAL_TVA_LU, F.TOTAL_TVA, "
    "CASE WHEN F.TOTAL_HT_LU IS NOT NULL OR F.TOTAL_TTC_LU IS NOT NULL THEN "
    "(SELECT COUNT(*) FROM FACTURES_LIGNES L WHERE L.ID_FACTURE = F.ID) END, F.DEJA_PAYE, F.NET_A_PAYER";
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
    AR.Ecart = AQ.Colonne(9).Entier() != 0;
    if (AR.Ecart) {
        AR.HtDuDocument = MontantDeColonne(AQ.Colonne(10));
        const qint64 lignes = AQ.Colonne(15).Entier();
        AR.TtcDuDocument = TotalTtcDuDocument(MontantDeColonne(AQ.Colonne(11)), MontantDeColonne(AQ.Colonne(16)).value_or(TkMontant()),
                                              MontantDeColonne(AQ.Colonne(17)).value_or(TkMontant()), lignes);
        AR.TotalHt = MontantDeColonne(AQ.Colonne(12)).value_or(TkMontant());
        // Its lines miss the document's totals beyond rounding: the register shows the document's.
        if (!AR.TotalIllisible)
            AR.PhraseEcart = PhraseEcart(AR.HtDuDocument, MontantDeColonne(AQ.Colonne(13)), AR.TtcDuDocument, AR.TotalHt,
                                         MontantDeColonne(AQ.Colonne(14)).value_or(TkMontant()), AR.TotalTtc, lignes);
        AR.EcartOuvert = !AR.PhraseEcart.isEmpty();
    }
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
        // Every column read here is in the index FLUX_FACTURE: the pass never
        // walks through the files' bytes, which lie before the last three.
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

void LierFacturesCitees(TkBase& ABase, TkFactureSaisie& AFacture) {
    const QStringList types = AFacture.EstAvoir()                       ? QStringList{QStringLiteral("380"), QStringLiteral("386")}
                              : AFacture.TypeCode == QLatin1String("380") ? QStringList{QStringLiteral("386")}
                                                                          : QStringList();
    QList<TkFactureResume> citables;
    if (AFacture.IdClient != 0 && !types.isEmpty() && !AFacture.References.isEmpty())
        citables = FacturesValideesDuClient(ABase, AFacture.IdClient, types);
    for (TkReference& r : AFacture.References) {
        r.IdCitee = 0;
        const QString numero = r.Numero.trimmed();
        for (const TkFactureResume& c : citables)
            if (c.Numero.trimmed() == numero &&
                (r.DateFacture.EstVide() || (!c.DateIllisible && c.DateFacture.Jours() == r.DateFacture.Jours())))
                r.IdCitee = c.Id;
    }
}

QList<qint64> AcomptesDejaCites(TkBase& ABase, qint64 AIdFacture) {
    QList<qint64> ids;
    TkRequete q = ABase.Requete(Sql("SELECT DISTINCT R.ID_CITEE FROM FACTURES_REFERENCES R JOIN FACTURES F ON F.ID = R.ID_FACTURE "
                                    "JOIN FACTURES A ON A.ID = R.ID_CITEE WHERE F.ETAT = 'VALIDEE' AND F.ID <> ? AND A.TYPE_CODE = ?"),
                                {AIdFacture, QStringLiteral("386")});
    while (q.Suivante()) ids.append(q.Colonne(0).Entier());
    return ids;
}
