#include "Kelto.Colonnes.h"

#include <QDate>
#include <optional>

#include "Kelto.Base.h"
#include "Orv.Langue.h"

TkValeur TexteOuNul(const QString& ATexte) {
    const QString texte = ATexte.trimmed();
    if (texte.isEmpty()) return TkValeur();
    return TkValeur(texte);
}

TkValeur DateOuNul(TkDate ADate) {
    if (ADate.EstVide()) return TkValeur();
    return TkValeur(DateEnTexte(ADate));
}

TkValeur IdOuNul(qint64 AId) {
    if (AId == 0) return TkValeur();
    return TkValeur(AId);
}

TkValeur CentimesOuNul(bool APresent, TkMontant AMontant) {
    if (!APresent) return TkValeur();
    return TkValeur(EnCentimes(AMontant));
}

namespace {

// The number written with exactly the digits of ATexte[ADebut, ADebut+ALongueur).
std::optional<int> Nombre(const QString& ATexte, int ADebut, int ALongueur) {
    int n = 0;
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
