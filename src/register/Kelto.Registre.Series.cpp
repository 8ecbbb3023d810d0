/*
 * Keeps the numbering series of invoices: reads and creates them, turns counter values into
 * printed numbers and back, and lists the numbers a series has skipped. A series row holds the
 * last counter value given, and the next number is that value plus one, padded and put after the
 * prefix. Nothing here advances the counter of an existing series; ValiderFacture does so inside
 * its transaction, with Suivant and FormaterNumero.
 */
#include "Kelto.Registre.h"

#include <algorithm>

#include "Hote.Horloge.h"
#include "Kelto.Colonnes.h"
#include "Kelto.Registre.Interne.h"
#include "Orv.Langue.h"

namespace {

// The highest counter a series can reach: beyond, a number no longer reads
// back (NumeroDansSerie takes at most 18 digits).
constexpr qint64 DernierMaximal = 999999999999999999LL;

}  // namespace

// Reads columns by name from the current row, so a query must select all five and have been
// stepped with Suivante first.
TkSerie SerieDeLaLigne(const TkRequete& AQ) {
    TkSerie s;
    s.Id = AQ.Entier(QStringLiteral("ID"));
    s.Prefixe = AQ.Texte(QStringLiteral("PREFIXE"));
    s.Libelle = AQ.Texte(QStringLiteral("LIBELLE"));
    s.Dernier = AQ.Entier(QStringLiteral("DERNIER"));
    s.Chiffres = static_cast<int>(AQ.Entier(QStringLiteral("CHIFFRES")));
    return s;
}

// Computes the next value without storing it; the caller writes it back to DERNIER.
qint64 Suivant(const TkSerie& ASerie) {
    if (ASerie.Dernier >= DernierMaximal)
        throw EkBase(FormatTraduit(QStringLiteral("La série %s n'a plus de numéro à donner."), {ASerie.Prefixe}));
    return ASerie.Dernier + 1;
}

// The refusal of a typed number that would lift the counter of its series

// ---------------------------------------------------------------- numbering series

QString FormaterNumero(const TkSerie& ASerie, qint64 ANumero) {
    QString chiffres = QString::number(ANumero);
    // The width is a minimum: with 4 digits, 42 gives 0042 while 12345 stays whole.
    if (chiffres.size() < ASerie.Chiffres) chiffres = QString(ASerie.Chiffres - chiffres.size(), QLatin1Char('0')) + chiffres;
    return ASerie.Prefixe + chiffres;
}

qint64 NumeroDansSerie(const TkSerie& ASerie, const QString& ANumero) { return ValeurDansSerie(ASerie.Prefixe, ANumero); }

// The prefix order matters to ValiderFacture: when several series read a typed number, the invoice
// keeps the last of them.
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
        // Explicit ASCII ranges, since QChar::isLetter would also let "é" through.
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'+' || u == u'-' ||
               u == u'_' || u == u'/';
    };
    if (!std::all_of(prefixe.begin(), prefixe.end(), admis))
        throw EkBase(Traduire(QStringLiteral("Le préfixe d'une série ne contient que des lettres sans accent, des chiffres et « + - _ / » : "
                                             "une facture électronique n'admet rien d'autre dans son numéro.")));
    if (ABase.Valeur(Sql("SELECT COUNT(*) FROM SERIES WHERE PREFIXE = ?"), {prefixe}).Entier() > 0)
        throw EkBase(Traduire(QStringLiteral("Cette série existe déjà.")));
    // A width of 0 is stored as 1 and one of 20 as 12.
    ABase.Executer(Sql("INSERT INTO SERIES (PREFIXE, LIBELLE, CHIFFRES, CREE_LE) VALUES (?, ?, ?, ?)"),
                   {prefixe, TexteOuNul(ALibelle), std::clamp(AChiffres, 1, 12), HorodatageMaintenant()});
    return ABase.DernierId();
}

// Looks the prefix up first because CreerSerie throws on an existing one; 2025 gives "F2025-" with
// 4 digits.
qint64 SerieDeLAnnee(TkBase& ABase, int AAnnee) {
    const QString prefixe = Format(QStringLiteral("F%d-"), {AAnnee});
    const TkValeurSql id = ABase.Valeur(Sql("SELECT ID FROM SERIES WHERE PREFIXE = ?"), {prefixe});
    if (!id.EstNul()) return id.Entier();
    return CreerSerie(ABase, prefixe, FormatTraduit(QStringLiteral("Factures %d"), {AAnnee}), 4);
}

// A preview that reserves nothing: two calls with no validation between them return the same
// number.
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
    // "F-1" and "F-0001" hold the same value; counted twice, they would hide a hole from the
    // subtraction below.
    pris.erase(std::unique(pris.begin(), pris.end()), pris.end());
    // Walk the numbers taken and count the holes between them rather than
    // enumerate 1..max: a highest number near 10^18 costs no more than 42.
    TkNumerosManquants m;
    qint64 attendu = 1;
    for (const qint64 n : pris) {
        // Once the list is full this loop adds nothing more, and the remaining holes are only
        // counted.
        for (qint64 k = attendu; k < n && m.Numeros.size() < NumerosManquantsMax; ++k) m.Numeros.append(FormaterNumero(s, k));
        attendu = n + 1;
    }
    // Every value from 1 to the highest is either taken or a hole: with 1, 2 and 5 taken, 5 - 3 =
    // 2 holes, 3 and 4. EnPlus is what the list had no room for.
    const qint64 trous = (pris.isEmpty() ? 0 : pris.last()) - pris.size();
    m.EnPlus = trous - m.Numeros.size();
    return m;
}
