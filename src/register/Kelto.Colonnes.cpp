/*
 * Converts between the program's values and single SQLite column values, in both directions. On
 * the way in, an empty value becomes NULL. On the way out, the column readers answer nullopt for a
 * value they cannot read, while DateDeTexte throws and DateDeColonne turns that throw into
 * nullopt. The wording functions at the end name the bad value, and the sum and the collecting
 * date reader pass that wording to their caller.
 */
#include "Kelto.Colonnes.h"

#include <QDate>
#include <optional>

#include "Kelto.Base.h"
#include "Orv.Langue.h"

TkValeurSql TexteOuNul(const QString& ATexte) {
    const QString texte = ATexte.trimmed();
    if (texte.isEmpty()) return TkValeurSql();
    return TkValeurSql(texte);
}

TkValeurSql DateOuNul(TkDate ADate) {
    if (ADate.EstVide()) return TkValeurSql();
    return TkValeurSql(DateEnTexte(ADate));
}

TkValeurSql IdOuNul(qint64 AId) {
    if (AId == 0) return TkValeurSql();
    return TkValeurSql(AId);
}

// Presence is told by APresent and not by the amount, so an amount of 0 that is present is stored
// as 0, not NULL.
TkValeurSql CentimesOuNul(bool APresent, TkMontant AMontant) {
    if (!APresent) return TkValeurSql();
    return TkValeurSql(EnCentimes(AMontant));
}

namespace {

// The number written with exactly the digits of ATexte[ADebut, ADebut+ALongueur).
std::optional<int> Nombre(const QString& ATexte, int ADebut, int ALongueur) {
    int n = 0;
    // There is no bounds check here: the caller must make sure ATexte reaches ADebut + ALongueur,
    // as DateDeTexte does by first asking for 10 characters.
    for (int i = ADebut; i < ADebut + ALongueur; ++i) {
        const QChar c = ATexte[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

}  // namespace

TkDate DateDeTexte(const QString& ATexte) {
    if (ATexte.size() < 10) return TkDate();
    const auto annee = Nombre(ATexte, 0, 4);
    const auto mois = Nombre(ATexte, 5, 2);
    const auto jour = Nombre(ATexte, 8, 2);
    // QDate has no year 0; every other impossible date is invalid too.
    if (!annee || !mois || !jour || !QDate(*annee, *mois, *jour).isValid())
        throw EkBase(FormatTraduit(QStringLiteral("La date « %s » enregistrée dans la base ne se lit pas."), {ATexte.left(40)}));
    return TkDate::Encoder(*annee, *mois, *jour);
}

std::optional<TkMontant> MontantDeColonne(const TkValeurSql& AValeur) {
    if (!AValeur.EstEntier()) return std::nullopt;
    try {
        return DeCentimes(AValeur.Entier());
    } catch (const EkMontant&) {
        return std::nullopt;
    }
}

std::optional<TkMontant> SommeDeColonne(TkRequete& ARequete, const QString& ALibelle, QString& AIllisible) {
    TkMontant somme;
    while (ARequete.Suivante()) {
        const TkValeurSql valeur = ARequete.Colonne(0);
        const std::optional<TkMontant> m = MontantDeColonne(valeur);
        // The bound is tested after each addition, so the value named may read well by itself and
        // only be the one that took the sum too far.
        if (m) somme += *m;
        if (!m || somme.HorsPlafond()) {
            AIllisible = MontantIllisible(ALibelle, valeur);
            return std::nullopt;
        }
    }
    return somme;
}

std::optional<TkDate> DateDeColonne(const TkValeurSql& AValeur) {
    // An optional holding an empty date means "no date", while nullopt means "unreadable"; callers
    // must test the optional before the date.
    if (AValeur.EstNul()) return TkDate();
    // Bytes are read as their text, as the register's list reads them.
    if (!AValeur.EstTexte() && !AValeur.EstOctets()) return std::nullopt;
    const QString texte = AValeur.Texte();
    if (texte.isEmpty()) return TkDate();
    // A shorter text is no date the base ever wrote.
    if (texte.size() < 10) return std::nullopt;
    try {
        const TkDate d = DateDeTexte(texte);
        // Passing an empty date on here would make a bad text look like an absent date.
        if (d.EstVide()) return std::nullopt;
        return d;
    } catch (const EkBase&) {
        return std::nullopt;
    }
}

QString ValeurEnClair(const TkValeurSql& AValeur) {
    if (AValeur.EstNul() || (AValeur.EstTexte() && AValeur.Texte().isEmpty())) return Traduire(QStringLiteral("vide"));
    return FormatTraduit(QStringLiteral("« %s »"), {AValeur.Texte().left(40)});
}

QString ValeurIllisible(const QString& ALibelle, const TkValeurSql& AValeur) {
    return Format(QStringLiteral("%s %s"), {ALibelle, ValeurEnClair(AValeur)});
}

std::optional<TkDate> DateOuIllisible(const TkValeurSql& AValeur, const QString& ALibelle, QStringList& AIllisibles) {
    const std::optional<TkDate> d = DateDeColonne(AValeur);
    // Appending instead of throwing lets a caller read several columns and report all their
    // problems together.
    if (!d) AIllisibles << ValeurIllisible(ALibelle, AValeur);
    return d;
}

QString MontantIllisible(const QString& ALibelle, const TkValeurSql& AValeur) {
    // Shown as raw cents, because an integer beyond the bound has no TkMontant to format.
    if (AValeur.EstEntier()) return FormatTraduit(QStringLiteral("%s %d centimes"), {ALibelle, AValeur.Entier()});
    return ValeurIllisible(ALibelle, AValeur);
}
