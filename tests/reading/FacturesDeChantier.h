/*
 * Turns invoice lines held as printed text into a page of cells, computing the amounts, the total
 * before tax, the VAT and the grand total. Printed quantities and prices are parsed to doubles,
 * each product is rounded to whole cents, and the sums stay in integer cents until they are
 * formatted again. Tests that read the page back use the same parsing and rounding for their
 * expected amounts, so a change to either moves both sides together. Row positions follow from
 * kLigneEnTete.
 */
#pragma once
// A tiler's invoice whose lines are printed on two rows: the line's code and its designation, the other cells empty,
// then under them its quantity, its unit, its price, its rate and its amount, the first two cells empty. Written
// through PagesEnFormats as a workbook, a word-processing document or a text PDF.
#include <QList>
#include <QString>
#include <cmath>

#include "PagesEnFormats.h"

namespace chantier {
// Holds bare pointers to UTF-8 text and owns nothing, so the strings must outlive the line;
// literals do.
struct TkLigneDeChantier {
    const char* Code;
    const char* Designation;
    const char* Quantite;  // as printed: "117,4"
    const char* Unite;
    const char* Prix;  // "94,18"
};

struct TkFactureDeChantier {
    QString Numero = QStringLiteral("FA-2026-114");
    QString Date = QStringLiteral("14/05/2026");
    QList<TkLigneDeChantier> Lignes;
    QString NomFeuille;
};

inline double Lu(const char* ATexte) { return QString::fromUtf8(ATexte).remove(u' ').replace(u',', u'.').toDouble(); }

// Cents rounded half up, the way the invoice rounds each line.
inline qint64 Centimes(double AValeur) { return qint64(std::floor(AValeur * 100 + 0.5 + 1e-7)); }

// "11 056,73"
inline QString EnEuros(qint64 ACentimes) {
    // 1105673 gives "11056", then one space goes in at index 2: "11 056". Working from the right
    // keeps the remaining insertion points valid. The cents are padded to two digits, so 5 prints
    // as "0,05". Expects an amount that is not negative, as the remainder would carry a sign of
    // its own.
    QString entiers = QString::number(ACentimes / 100);
    for (qsizetype i = entiers.size() - 3; i > 0; i -= 3) entiers.insert(i, u' ');
    return entiers + u',' + QStringLiteral("%1").arg(ACentimes % 100, 2, 10, QLatin1Char('0'));
}

// 117,4 x 94,18 is 11056.732, hence 1105673 cents.
inline qint64 MontantDeLaLigne(const TkLigneDeChantier& ALigne) { return Centimes(Lu(ALigne.Quantite) * Lu(ALigne.Prix)); }

inline const QList<TkLigneDeChantier>& LignesDuPremierChantier() {
    static const QList<TkLigneDeChantier> lignes = {
        {"FOU683", "Fourniture et pose de carrelage grès cérame 60x60", "117,4", "m²", "94,18"},
        {"PLI210", "Plinthes assorties collées", "64,5", "ml", "12,40"},
        {"RAG115", "Ragréage fibré avant pose", "117,4", "m²", "18,75"},
        {"DEP040", "Dépose de l'ancien revêtement", "96", "m²", "9,50"},
        {"EVA300", "Évacuation des gravats en déchetterie", "3", "u", "145,00"},
        {"SEU012", "Seuil de porte en aluminium", "4", "u", "38,90"},
        {"JOI800", "Joint époxy des pièces humides", "22,6", "m²", "16,20"},
        {"FAI150", "Faïence murale 20x40 posée", "31,8", "m²", "78,35"},
        {"ANG025", "Profilés d'angle inox", "18", "ml", "21,60"},
        {"ETA410", "Étanchéité sous carrelage de la douche", "6,2", "m²", "54,00"},
        {"NET001", "Nettoyage de fin de chantier", "1", "forfait", "240,00"},
        {"PRO090", "Protection des sols existants", "45", "m²", "3,80"}};
    return lignes;
}

// The heading's row, where the table begins.
inline constexpr int kLigneEnTete = 14;

inline pages::TkPage PageDeChantier(const TkFactureDeChantier& AFacture) {
    using pages::Ligne;
    pages::TkPage p;
    p.NomFeuille = AFacture.NomFeuille;
    // The columns' left edges on the PDF, apart enough for the longest heading of each.
    p.X = {30, 75, 275, 325, 400, 465, 505};
    p.Cellules += Ligne(1, {QStringLiteral("Carrelages Vasseur")});
    p.Cellules += Ligne(2, {QStringLiteral("12 rue des Tanneurs")});
    p.Cellules += Ligne(3, {QStringLiteral("59800 Lille")});
    p.Cellules += Ligne(4, {QStringLiteral("SIRET 552 081 317 00028")});
    // Empty strings hold the places of the first four columns, which puts the client's block in
    // the fifth.
    p.Cellules += Ligne(6, {QString(), QString(), QString(), QString(), QStringLiteral("SCI Les Glycines")});
    p.Cellules += Ligne(7, {QString(), QString(), QString(), QString(), QStringLiteral("8 allée des Pins")});
    p.Cellules += Ligne(8, {QString(), QString(), QString(), QString(), QStringLiteral("62200 Boulogne-sur-Mer")});
    p.Cellules += Ligne(10, {QStringLiteral("FACTURE N° ") + AFacture.Numero});
    p.Cellules += Ligne(11, {QStringLiteral("Date : ") + AFacture.Date});
    p.Cellules += Ligne(kLigneEnTete, {QStringLiteral("Réf. art."), QStringLiteral("Description des travaux"), QStringLiteral("Qté livrée"),
                                       QStringLiteral("Conditionnement"), QStringLiteral("Prix unit. HT"), QStringLiteral("Tx TVA"),
                                       QStringLiteral("Montant HT")});
    int r = kLigneEnTete + 1;
    qint64 ht = 0;
    for (const TkLigneDeChantier& l : AFacture.Lignes) {
        const qint64 montant = MontantDeLaLigne(l);
        // Adds the rounded cents, not the raw products, so the total equals the sum of the amounts
        // printed.
        ht += montant;
        p.Cellules += Ligne(r++, {QString::fromUtf8(l.Code), QString::fromUtf8(l.Designation)});
        p.Cellules += Ligne(r++, {QString(), QString(), QString::fromUtf8(l.Quantite), QString::fromUtf8(l.Unite), QString::fromUtf8(l.Prix),
                                  QStringLiteral("10"), EnEuros(montant)});
    }
    p.TableauDebut = kLigneEnTete;
    // r is already past the last figures' row. With twelve lines it is 39, so the table ends at
    // row 38; with none, it ends on the heading.
    p.TableauFin = r - 1;
    // Dividing cents by 1000 gives a tenth of the total in euros, which Centimes turns back into
    // cents: 1955263 gives 1955.263, then 195526.
    const qint64 tva = Centimes(double(ht) / 1000.0);
    // Leaves an empty row between the table and its totals.
    ++r;
    p.Cellules += Ligne(r++, {QString(), QString(), QString(), QString(), QStringLiteral("Montant total hors taxes"), QString(), EnEuros(ht)});
    p.Cellules += Ligne(r++, {QString(), QString(), QString(), QString(), QStringLiteral("TVA 10 %"), QString(), EnEuros(tva)});
    p.Cellules += Ligne(r++, {QString(), QString(), QString(), QString(), QStringLiteral("Montant TTC"), QString(), EnEuros(ht + tva)});
    return p;
}
}  // namespace chantier
