// The French forms of what an invoice prints, the same on every workstation:
// numbers, amounts, percentages, dates, IBAN and SIREN groups, the title and
// word of each kind of invoice, address lines, and the decorations' tokens.
#include "Kelto.FacturX.Formats.h"

#include <algorithm>
#include <iterator>

#include "Hote.FormatNombres.h"

namespace {

// Non-breaking, so an amount is not cut between its thousands or before its sign at the end of a
// line.
const QChar Insecable(0x00A0);

// Printed invoices read the same on every workstation.
const TkReglagesFormat& ReglagesFacture() {
    // Built once, on the first call, and kept for the life of the program, which makes the
    // returned reference lasting.
    static const TkReglagesFormat r = [] {
        TkReglagesFormat f;
        f.SeparateurDecimal = QLatin1Char(',');
        f.SeparateurMilliers = Insecable;
        f.DateCourte = QStringLiteral("dd/MM/yyyy");
        return f;
    }();
    return r;
}

}  // namespace

QString FormatNombre(double AValeur, const QString& AFormat) { return FormaterFlottant(AValeur, AFormat, ReglagesFacture()); }

QString TexteMontant(TkMontant AMontant) { return FormaterMontant(AMontant, QStringLiteral("#,##0.00"), ReglagesFacture()); }

QString TexteMontantEuro(TkMontant AMontant) { return TexteMontant(AMontant) + Insecable + QChar(0x20AC); }

// The optional decimals vanish when they are zero, so 20 prints without a comma.
QString TextePourcentage(double ATaux) { return FormatNombre(ATaux, QStringLiteral("0.##")) + Insecable + QLatin1Char('%'); }

// An empty date and one that Qt holds invalid both print as nothing.
QString TexteDate(TkDate ADate) {
    if (ADate.EstVide()) return QString();
    const QDate d = ADate.VersQDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Counts characters from the start, so the text must come without spaces: "FR7630006000" gives
// "FR76 3000 6000". The separator is an ordinary space, not U+00A0.
QString GrouperParQuatre(const QString& ATexte) {
    QString r;
    for (qsizetype i = 0; i < ATexte.size(); ++i) {
        if (i > 0 && i % 4 == 0) r += QLatin1Char(' ');
        r += ATexte[i];
    }
    return r;
}

// Tests the length alone, not that the characters are digits; any other length, empty included,
// comes back unchanged.
QString GrouperSiren(const QString& ATexte) {
    if (ATexte.size() != 9) return ATexte;
    return ATexte.left(3) + QLatin1Char(' ') + ATexte.mid(3, 3) + QLatin1Char(' ') + ATexte.mid(6);
}

// Every code not listed, "380" among them, is titled as a plain invoice.
QString TitreDuGenre(const QString& ATypeCode) {
    if (ATypeCode == QLatin1String("381")) return QStringLiteral("AVOIR");
    if (ATypeCode == QLatin1String("386")) return QStringLiteral("FACTURE D'ACOMPTE");
    if (ATypeCode == QLatin1String("503")) return QStringLiteral("AVOIR D'ACOMPTE");
    return QStringLiteral("FACTURE");
}

// The credit note codes must stay the ones that TitreDuGenre calls AVOIR, or the word and the
// title would disagree.
QString MotDuGenre(const QString& ATypeCode) {
    return ATypeCode == QLatin1String("381") || ATypeCode == QLatin1String("503") ? QStringLiteral("Avoir")
                                                                                  : QStringLiteral("Facture");
}

QStringList LignesAdresse(const TkFeAdresse& AAdresse) {
    QStringList r;
    // Trims each line and drops blank ones. This also tidies a postcode without a town, and
    // discards an empty country, which the comparison with "FR" below lets through.
    const auto ajouter = [&r](const QString& ALigne) {
        const QString t = ALigne.trimmed();
        if (!t.isEmpty()) r.append(t);
    };
    ajouter(AAdresse.Ligne1);
    ajouter(AAdresse.Ligne2);
    ajouter(AAdresse.Ligne3);
    ajouter(AAdresse.CodePostal + QLatin1Char(' ') + AAdresse.Ville);
    if (AAdresse.Pays.trimmed().compare(QLatin1String("FR"), Qt::CaseInsensitive) != 0) ajouter(AAdresse.Pays);
    return r;
}

// Negative stands for "no colour"; zero is black and is kept.
int CouleurOu(int ACouleur, int ADefaut) { return ACouleur < 0 ? ADefaut : ACouleur; }

// Anything but right or centre falls to the left.
TkCote CoteDe(TkCotePres ACote) {
    switch (ACote) {
    case TkCotePres::cpDroite: return TkCote::coDroite;
    case TkCotePres::cpCentre: return TkCote::coCentre;
    default: return TkCote::coGauche;
    }
}

// Values and tokens are paired by position only, so a token added to JetonsPresentation needs its
// value at the same place in this array. Text without a brace returns at once, before any value is
// formatted.
QString RemplacerJetons(const QString& ATexte, const TkFacture& AFacture, const QString& AObjet, int APage, int APages) {
    if (!ATexte.contains(QLatin1Char('{'))) return ATexte;
    // The values in the order of the tokens the presentation's check knows.
    const QString valeurs[] = {
        AFacture.Numero,
        TexteDate(AFacture.DateEmission),
        TexteDate(AFacture.DateEcheance),
        TitreDuGenre(AFacture.TypeCode),
        AFacture.Acheteur.Nom,
        AFacture.Vendeur.Nom,
        GrouperSiren(AFacture.Vendeur.IdentifiantLegal.Valeur),
        AFacture.Vendeur.NumeroTva.trimmed(),
        TexteMontantEuro(AFacture.TotalHt),
        TexteMontantEuro(AFacture.TotalTva),
        TexteMontantEuro(AFacture.TotalTtc),
        TexteMontantEuro(AFacture.NetAPayer),
        AObjet.trimmed(),
        QString::number(APage),
        QString::number(APages),
    };
    const QStringList& jetons = JetonsPresentation();
    const qsizetype n = static_cast<qsizetype>(std::size(valeurs));
    // Catches a mismatch in debug builds only; elsewhere the std::min below keeps the loop within
    // both lists.
    Q_ASSERT(jetons.size() == n);
    QString r = ATexte;
    for (qsizetype i = 0; i < std::min(jetons.size(), n); ++i) r.replace(QLatin1Char('{') + jetons[i] + QLatin1Char('}'), valeurs[i]);
    return r;
}
