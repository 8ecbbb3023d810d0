/*
 * Fills sheets cell by cell and gives, beside each one, the columns and lines a correct reading
 * should return. Each Remplir function goes with the Colonnes and Lignes functions of the same
 * suffix, and the works invoice also has the list of rows set aside. Nothing links them but
 * matching row numbers, columns and texts, so moving or rewording a cell means changing its
 * expectations too. Rows and columns count from 1, and the cell helpers take the row first.
 */
#pragma once
// Sheets as the readers leave them, built through the read-document model,
// with what the guessing must find in them. The guessing tests share them and
// complete them step by step (lines table, totals, header fields).
#include <QList>
#include <QString>
#include <QStringList>

#include "Kelto.Deviner.h"
#include "Kelto.Document.h"

namespace feuilles {

// Leaves the number and date flags untouched, so a figure passed here, such as "20 %", reaches the
// reader as text to be parsed.
inline void Texte(TkFeuille& AFeuille, int ALigne, int AColonne, const QString& ATexte) {
    TkCellule c;
    c.Ligne = ALigne;
    c.Colonne = AColonne;
    c.Texte = ATexte;
    AFeuille.Poser(c);
}

// A number cell shown as a spreadsheet in French would show it.
inline void Nombre(TkFeuille& AFeuille, int ALigne, int AColonne, double AValeur) {
    TkCellule c;
    c.Ligne = ALigne;
    c.Colonne = AColonne;
    c.EstNombre = true;
    c.Nombre = AValeur;
    // Fifteen significant digits hide the binary noise of a double: 953.05 shows as "953,05".
    // Thousands are not grouped and no zeros are added, so 1500 stays "1500".
    c.Texte = QString::number(AValeur, 'g', 15).replace(u'.', u',');
    AFeuille.Poser(c);
}

inline void Date(TkFeuille& AFeuille, int ALigne, int AColonne, int AAnnee, int AMois, int AJour) {
    TkCellule c;
    c.Ligne = ALigne;
    c.Colonne = AColonne;
    c.EstDate = true;
    c.Date = TkDate::Encoder(AAnnee, AMois, AJour);
    // Derived from the encoded date, which must therefore be set first: 2024, 3, 12 shows as
    // "12/03/2024".
    c.Texte = c.Date.VersQDate().toString(QStringLiteral("dd/MM/yyyy"));
    AFeuille.Poser(c);
}

// The first two arguments are the heading's first and last rows, the others are columns, with 0
// for a column the sheet lacks. As they are all plain integers, a swapped pair compiles without a
// word; note that the amount comes before the VAT and the reference is last.
inline TkColonnesLignes Colonnes(int APremiere, int ALigne, int ADesignation, int AQuantite, int AUnite, int APrix,
                                 int AMontant, int ATva, int AReference) {
    TkColonnesLignes c;
    c.PremiereLigneEnTete = APremiere;
    c.LigneEnTete = ALigne;
    c.Designation = ADesignation;
    c.Quantite = AQuantite;
    c.Unite = AUnite;
    c.PrixUnitaire = APrix;
    c.Montant = AMontant;
    c.Tva = ATva;
    c.Reference = AReference;
    return c;
}

// The row is the sheet's own, not a rank in the list. The rate is a percentage, 20 where the cell
// may hold 0.2, and -1 stands for no rate.
inline TkLigneLue Ligne(int ALigne, const QString& ADesignation, double AQuantite, const QString& AUnite,
                        double APrix, double AMontant, double ATaux, bool AMontantLu = true,
                        bool APrixDuMontant = false) {
    TkLigneLue l;
    l.Ligne = ALigne;
    l.Designation = ADesignation;
    l.Quantite = AQuantite;
    l.Unite = AUnite;
    l.PrixUnitaire = APrix;
    l.Montant = AMontant;
    l.TauxTva = ATaux;
    l.MontantLu = AMontantLu;
    l.PrixDuMontant = APrixDuMontant;
    return l;
}

// A builder's invoice: letterhead and labelled client block (on the right)
// above the table, a hidden helper column D inside it, a two-row header whose
// "Prix" is merged over "unitaire HT" and "total HT", work sections
// ("Tranche") with their sub-totals, one designation written over the two
// left cells, then the totals with a deposit, a VAT breakdown and the due date.
inline void RemplirFactureTravaux(TkFeuille& f) {
    f.Nom = QStringLiteral("Facture");
    Texte(f, 1, 1, QStringLiteral("Bâtiments Morel SARL"));
    Texte(f, 2, 1, QStringLiteral("12 rue des Tanneurs, 69003 Lyon"));
    Texte(f, 3, 1, QStringLiteral("SIRET 123 456 789 00012 - TVA FR12345678901"));
    Texte(f, 5, 6, QStringLiteral("Client :"));
    Texte(f, 6, 6, QStringLiteral("SARL Dupont"));
    Texte(f, 7, 6, QStringLiteral("4 avenue Foch"));
    Texte(f, 8, 6, QStringLiteral("75008 Paris"));
    Texte(f, 9, 6, QStringLiteral("TVA FR 98 765 432 109"));
    Texte(f, 10, 1, QStringLiteral("FACTURE N° F-2024-017"));
    Texte(f, 11, 1, QStringLiteral("Date :"));
    // A true date cell beside its label, whereas the due date at the bottom is text within a
    // sentence.
    Date(f, 11, 2, 2024, 3, 12);
    Texte(f, 13, 1, QStringLiteral("Objet : rénovation de la cuisine"));

    Texte(f, 15, 1, QStringLiteral("Réf."));
    Texte(f, 15, 2, QStringLiteral("Lot"));
    Texte(f, 15, 3, QStringLiteral("Désignation"));
    Texte(f, 15, 4, QStringLiteral("calcul"));
    Texte(f, 15, 5, QStringLiteral("Qté"));
    Texte(f, 15, 6, QStringLiteral("U"));
    Texte(f, 15, 7, QStringLiteral("Prix"));
    Texte(f, 15, 9, QStringLiteral("TVA"));
    // The range gives column then row, the reverse of the cell helpers: columns 7 to 8 of row 15.
    // Column 8 has no text of its own in that row.
    f.Fusions.append(TkPlage{7, 15, 8, 15});
    Texte(f, 16, 7, QStringLiteral("unitaire HT"));
    Texte(f, 16, 8, QStringLiteral("total HT"));
    // The hidden column repeats the amounts of the priced lines, 540 for the first, so a reader
    // that took it into account would find two candidates for the amount.
    f.CacherColonne(4);

    Texte(f, 17, 3, QStringLiteral("Tranche 1 : gros œuvre"));
    Texte(f, 18, 1, QStringLiteral("GO-01"));
    Texte(f, 18, 2, QStringLiteral("L1"));
    Texte(f, 18, 3, QStringLiteral("Terrassement et évacuation des terres"));
    Nombre(f, 18, 4, 540);
    Nombre(f, 18, 5, 12);
    Texte(f, 18, 6, QStringLiteral("m3"));
    Nombre(f, 18, 7, 45);
    Nombre(f, 18, 8, 540);
    // The rate comes in several forms: the fraction 0.2 here, then "20 %" and "20 % S" as text.
    // The expected lines hold 20 for each.
    Nombre(f, 18, 9, 0.2);
    Texte(f, 19, 1, QStringLiteral("GO-02"));
    Texte(f, 19, 2, QStringLiteral("L1"));
    // The spaces around this text and around its unit must be gone from the expected line.
    Texte(f, 19, 3, QStringLiteral("  Fondations en béton armé "));
    Nombre(f, 19, 4, 960);
    Nombre(f, 19, 5, 8);
    Texte(f, 19, 6, QStringLiteral(" m3 "));
    Nombre(f, 19, 7, 120);
    Nombre(f, 19, 8, 960);
    Texte(f, 19, 9, QStringLiteral("20 %"));
    Texte(f, 20, 3, QStringLiteral("Sous-total tranche 1"));
    // 540 + 960. The row has a label and an amount like a real line, yet it belongs with the rows
    // set aside.
    Nombre(f, 20, 8, 1500);
    Texte(f, 21, 3, QStringLiteral("Tranche 2 : second œuvre"));
    // The designation is spread over columns 1 and 2 and column 3 stays empty. The expected line
    // joins both texts with a space, although column 1 is otherwise the reference.
    Texte(f, 22, 1, QStringLiteral("Option"));
    Texte(f, 22, 2, QStringLiteral("Nettoyage fin de chantier"));
    Nombre(f, 22, 4, 250);
    Nombre(f, 22, 5, 1);
    Texte(f, 22, 6, QStringLiteral("forfait"));
    Nombre(f, 22, 7, 250);
    Nombre(f, 22, 8, 250);
    Texte(f, 22, 9, QStringLiteral("20 % S"));
    Texte(f, 23, 1, QStringLiteral("SO-04"));
    Texte(f, 23, 2, QStringLiteral("L2"));
    // The line break and the double space each come out as a single space: "Carrelage grès cérame
    // 60 x 60".
    Texte(f, 23, 3, QStringLiteral("Carrelage grès cérame\r\n60  x 60"));
    Nombre(f, 23, 4, 953.05);
    Nombre(f, 23, 5, 24.5);
    Texte(f, 23, 6, QStringLiteral("m²"));
    Nombre(f, 23, 7, 38.9);
    Nombre(f, 23, 8, 953.05);
    Nombre(f, 23, 9, 0.1);
    // No quantity and no price, only a negative amount: expected as 1 x -100, so that the line
    // still multiplies out.
    Texte(f, 24, 3, QStringLiteral("Remise commerciale"));
    Nombre(f, 24, 8, -100);
    Nombre(f, 24, 9, 0.2);
    Texte(f, 25, 3, QStringLiteral("Sous-total tranche 2"));
    // 250 + 953.05 - 100, the discount included.
    Nombre(f, 25, 8, 1103.05);

    Texte(f, 27, 6, QStringLiteral("Total HT"));
    Nombre(f, 27, 8, 2603.05);
    Texte(f, 28, 6, QStringLiteral("Total TTC"));
    // 2603.05 + 330 + 95.31. The VAT is rounded per rate, as in the breakdown below.
    Nombre(f, 28, 8, 3028.36);
    Texte(f, 29, 6, QStringLiteral("Acompte versé"));
    // Written as a negative figure; added to 3028.36 it leaves the 2028.36 to pay.
    Nombre(f, 29, 8, -1000);
    Texte(f, 30, 6, QStringLiteral("Net à payer"));
    Nombre(f, 30, 8, 2028.36);
    Texte(f, 32, 1, QStringLiteral("Pénalités de retard : trois fois le taux d'intérêt légal."));

    Texte(f, 34, 1, QStringLiteral("Taux TVA"));
    Texte(f, 34, 2, QStringLiteral("Base HT"));
    Texte(f, 34, 3, QStringLiteral("Montant de TVA"));
    Texte(f, 35, 1, QStringLiteral("20 %"));
    // 540 + 960 + 250 - 100, the lines at 20 %. The other base is the tiling alone, whose tax of
    // 95.305 rounds to 95.31.
    Nombre(f, 35, 2, 1650);
    Nombre(f, 35, 3, 330);
    Texte(f, 36, 1, QStringLiteral("10 %"));
    Nombre(f, 36, 2, 953.05);
    Nombre(f, 36, 3, 95.31);
    Texte(f, 37, 1, QStringLiteral("Total"));
    Nombre(f, 37, 2, 2603.05);
    Nombre(f, 37, 3, 425.31);
    Texte(f, 39, 1, QStringLiteral("Échéance : 11/04/2024"));
}

// The heading covers rows 15 and 16, and the quantity is in column 5 because the hidden column 4
// is passed over.
inline TkColonnesLignes ColonnesFactureTravaux() { return Colonnes(15, 16, 3, 5, 6, 7, 8, 9, 1); }

inline QList<TkLigneLue> LignesFactureTravaux() {
    return {
        Ligne(18, QStringLiteral("Terrassement et évacuation des terres"), 12, QStringLiteral("m3"), 45, 540, 20),
        Ligne(19, QStringLiteral("Fondations en béton armé"), 8, QStringLiteral("m3"), 120, 960, 20),
        Ligne(22, QStringLiteral("Option Nettoyage fin de chantier"), 1, QStringLiteral("forfait"), 250, 250, 20),
        Ligne(23, QStringLiteral("Carrelage grès cérame 60 x 60"), 24.5, QStringLiteral("m²"), 38.9, 953.05, 10),
        Ligne(24, QStringLiteral("Remise commerciale"), 1, QString(), -100, -100, 20),
    };
}

// In the sheet's order, section titles and sub-totals alternating, with their texts as written in
// the cells.
inline QStringList EcartesFactureTravaux() {
    return {QStringLiteral("Tranche 1 : gros œuvre"), QStringLiteral("Sous-total tranche 1"),
            QStringLiteral("Tranche 2 : second œuvre"), QStringLiteral("Sous-total tranche 2")};
}

// A service invoice under the VAT exemption whose print area ends at row 17,
// above a footer that would read as one more line: the issuer's and the
// client's address blocks on the left, a letter-style date, one general total.
inline void RemplirFactureZoneImpression(TkFeuille& f) {
    f.Nom = QStringLiteral("Feuil1");
    Texte(f, 1, 1, QStringLiteral("Conseil Arnaud EI"));
    Texte(f, 2, 1, QStringLiteral("3 rue Mercière"));
    Texte(f, 2, 3, QStringLiteral("Lyon, le 3 mars 2024"));
    Texte(f, 3, 1, QStringLiteral("69002 Lyon"));
    Texte(f, 4, 1, QStringLiteral("SIRET 812 345 678 00019"));
    Texte(f, 6, 1, QStringLiteral("Mme Claire Petit"));
    Texte(f, 7, 1, QStringLiteral("8 place Bellecour"));
    Texte(f, 8, 1, QStringLiteral("69006 Lyon"));
    Texte(f, 9, 3, QStringLiteral("Facture n° 2024-031"));
    Texte(f, 11, 1, QStringLiteral("Désignation"));
    Texte(f, 11, 2, QStringLiteral("Quantité"));
    Texte(f, 11, 3, QStringLiteral("Prix unitaire"));
    Texte(f, 11, 4, QStringLiteral("Montant HT"));
    Texte(f, 12, 1, QStringLiteral("Audit de l'organisation"));
    Nombre(f, 12, 2, 3);
    Nombre(f, 12, 3, 650);
    Nombre(f, 12, 4, 1950);
    Texte(f, 13, 1, QStringLiteral("Rédaction du rapport"));
    Nombre(f, 13, 2, 1.5);
    Nombre(f, 13, 3, 650);
    Nombre(f, 13, 4, 975);
    Texte(f, 14, 1, QStringLiteral("Frais de déplacement"));
    // Has only an amount, so the expected line takes a quantity of 1 and the amount as its price.
    Nombre(f, 14, 4, 86.4);
    // Label and figure share one text cell, unlike the works invoice: 1950 + 975 + 86.40.
    Texte(f, 15, 3, QStringLiteral("Total : 3 011,40 €"));
    Texte(f, 16, 3, QStringLiteral("TVA non applicable, art. 293 B du CGI"));
    f.ZoneL1 = 1;
    f.ZoneC1 = 1;
    // The area covers rows 1 to 17 and columns 1 to 4, which leaves the row written below at 19
    // outside it.
    f.ZoneL2 = 17;
    f.ZoneC2 = 4;
    // Complete and consistent, 1 x 40 = 40, in the very columns of the table: the print area is
    // what tells it from a line, and the expected list stops at row 14.
    Texte(f, 19, 1, QStringLiteral("Indemnité forfaitaire de recouvrement"));
    Nombre(f, 19, 2, 1);
    Nombre(f, 19, 3, 40);
    Nombre(f, 19, 4, 40);
}

// The same row twice means a heading of one row. The zeros are the unit, the VAT and the
// reference, which have no column here.
inline TkColonnesLignes ColonnesFactureZoneImpression() { return Colonnes(11, 11, 1, 2, 0, 3, 4, 0, 0); }

inline QList<TkLigneLue> LignesFactureZoneImpression() {
    return {
        Ligne(12, QStringLiteral("Audit de l'organisation"), 3, QString(), 650, 1950, -1),
        Ligne(13, QStringLiteral("Rédaction du rapport"), 1.5, QString(), 650, 975, -1),
        Ligne(14, QStringLiteral("Frais de déplacement"), 1, QString(), 86.4, 86.4, -1),
    };
}

}  // namespace feuilles
