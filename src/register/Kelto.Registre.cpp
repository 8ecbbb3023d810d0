#include "Kelto.Registre.h"

#include <QtGlobal>
#include <algorithm>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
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
    return TotalHtLu != TotalHt || TotalTtcLu != TotalTtc || (ATvaLue && TotalTvaLu != TotalTva);
}

QString TkFactureSaisie::EcartEnClair() const {
    const QString motif = QStringLiteral("#,##0.00");
    return FormatTraduit(QStringLiteral("le document : HT %s, TTC %s ; les lignes : HT %s, TTC %s"),
                         {FormaterMontant(TotalHtLu, motif), FormaterMontant(TotalTtcLu, motif), FormaterMontant(TotalHt, motif),
                          FormaterMontant(TotalTtc, motif)});
}

void TkFactureSaisie::Recalculer() {
    CategorieVente = CategorieVenteRangee(CategorieVente);
    const TkCategorieTva cat = CategorieTvaDeVente(CategorieVente, MotifExoneration, CodeExoneration);
    const bool normale = Egal(CategorieVente, Normale);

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
        l.MontantHt = ArrondirAuCentime(l.Quantite * l.PrixNet);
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
}

// ---------------------------------------------------------------- numbering series

QString FormaterNumero(const TkSerie& ASerie, qint64 ANumero) {
    QString chiffres = QString::number(ANumero);
    if (chiffres.size() < ASerie.Chiffres) chiffres = QString(ASerie.Chiffres - chiffres.size(), QLatin1Char('0')) + chiffres;
    return ASerie.Prefixe + chiffres;
}

qint64 NumeroDansSerie(const TkSerie& ASerie, const QString& ANumero) {
    if (!ANumero.startsWith(ASerie.Prefixe, Qt::CaseSensitive)) return -1;
    const QStringView reste = QStringView(ANumero).mid(ASerie.Prefixe.size());
    if (reste.isEmpty() || reste.size() > 18) return -1;
    qint64 n = 0;
    for (const QChar c : reste) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}
