// Invoice lines found and confirmed by their arithmetic, whatever their table's words: a discount between the price and
// the amount under headings no list knows, a quantity written with its unit, a line over two rows and its detail, a
// table continued under its repeated header, a price per thousand, sections and their subtotals, and a scan's unsure
// figures. Each small invoice is written in the formats where it is met and read through the import's own door: its
// lines read right, or are flagged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "Kelto.Deviner.Calcul.h"
#include "Kelto.Deviner.h"
#include "Kelto.Import.h"
#include "Kelto.Modeles.h"
#include "CasEnFormats.h"

using namespace pages;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// Each line: designation, quantity and unit × net price = amount, and its discount when it has one.
std::string LignesLues(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes) {
        QString t = QStringLiteral("%1 %2%3x%4=%5").arg(l.Designation).arg(l.Quantite).arg(l.Unite.isEmpty() ? QString() : u' ' + l.Unite)
                        .arg(l.PrixUnitaire).arg(l.Montant);
        if (l.Remise != 0) t += QStringLiteral(" (%1 -%2%)").arg(l.PrixBrut).arg(l.Remise);
        r.append(t);
    }
    return S(r.join(u'|'));
}

// The client's block and the invoice's number and date above every table.
QList<TkCel> Tete(const char* ANumero) {
    return Ligne(1, {QString::fromUtf8(ANumero)}) + Ligne(2, {QStringLiteral("Date : 05/06/2025")}) +
           QList<TkCel>{{3, 5, QStringLiteral("SARL Dupont")}, {4, 5, QStringLiteral("4 avenue Foch")}, {5, 5, QStringLiteral("75008 Paris")}};
}

QList<TkCel> Totaux(int ALigne, int ACol, const char* AHt, const char* ATva, const char* ATtc) {
    return QList<TkCel>{{ALigne, ACol - 1, QStringLiteral("Total HT")},  {ALigne, ACol, QString::fromUtf8(AHt)},
                        {ALigne + 1, ACol - 1, QStringLiteral("TVA")},   {ALigne + 1, ACol, QString::fromUtf8(ATva)},
                        {ALigne + 2, ACol - 1, QStringLiteral("Total TTC")}, {ALigne + 2, ACol, QString::fromUtf8(ATtc)}};
}

using TkCas = TkCasEnFormats<std::string>;

QList<TkCas> Cas() {
    QList<TkCas> cas;
    // The amount under « Prix HT », the price's heading over two rows, a discount column between them, quantities with
    // their unit.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-311") + Ligne(7, {"Désignation", "Qté", "Prix", "Rem.", "Prix HT"}) +
                     Ligne(8, {"", "", "unitaire", "", ""}) +
                     Ligne(9, {"Nougat de l'Abbaye 250g", "20 Unit(s)", "4,55 €", "10%", "81,90 €"}) +
                     Ligne(10, {"Calissons d'Aix 200g", "12 Unit(s)", "6,20 €", "", "74,40 €"}) + Totaux(12, 5, "156,30", "8,60", "164,90");
        PoserTableau(p, 7, 10, {40, 250, 320, 380, 440});
        cas.append({"une remise entre le prix et un montant sans nom connu", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Nougat de l'Abbaye 250g 20 Unit(s)x4.095=81.9 (4.55 -10%)|Calissons d'Aix 200g 12 Unit(s)x6.2=74.4"});
    }
    // The quantity and its unit in one cell, under a heading the lists know.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-312") + Ligne(7, {"Désignation", "Quantité", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Gruyère AOP", "12,500 kg", "18,40", "230,00"}) + Ligne(9, {"Découpe et emballage", "3 h", "45,00", "135,00"}) +
                     Totaux(11, 4, "365,00", "73,00", "438,00");
        PoserTableau(p, 7, 9, {40, 250, 320, 400});
        cas.append({"la quantité et son unité dans une case", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Gruyère AOP 12.5 kgx18.4=230|Découpe et emballage 3 hx45=135"});
    }
    // Each line over two rows: its code and designation, then its figures; a detail under a line of one row.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-313") + Ligne(7, {"Code", "Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"NG250", "Nougat de l'Abbaye 250g"}) + Ligne(9, {"", "", "20", "4,55", "91,00"}) +
                     Ligne(10, {"CA200", "Calissons d'Aix 200g"}) + Ligne(11, {"", "", "12", "6,20", "74,40"}) +
                     Ligne(12, {"LIV", "Livraison", "1", "15,00", "15,00"}) + Ligne(13, {"", "en express sous 24 heures"}) +
                     Totaux(15, 5, "180,40", "36,08", "216,48");
        PoserTableau(p, 7, 13, {40, 100, 300, 360, 440});
        cas.append({"une ligne sur deux rangées et un détail", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Nougat de l'Abbaye 250g 20x4.55=91|Calissons d'Aix 200g 12x6.2=74.4|Livraison en express sous 24 heures 1x15=15"});
    }
    // A table continued under its repeated header, with its carried subtotal at the foot and the head of the next page.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-314") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Pose de carrelage", "10", "45,00", "450,00"}) + Ligne(9, {"Plinthes", "12", "8,50", "102,00"}) +
                     Ligne(10, {"", "", "Total HT à reporter", "552,00"}) + Ligne(11, {"Facture F-2025-314 – suite (page 2/2)"}) +
                     Ligne(12, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(13, {"Report HT page précédente", "", "", "552,00"}) +
                     Ligne(14, {"Joints", "5", "6,00", "30,00"}) + Ligne(15, {"Nettoyage de chantier", "1", "80,00", "80,00"}) +
                     Totaux(17, 4, "662,00", "132,40", "794,40");
        PoserTableau(p, 7, 15, {40, 250, 310, 400});
        cas.append({"un tableau continué sous son en-tête répété", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Pose de carrelage 10x45=450|Plinthes 12x8.5=102|Joints 5x6=30|Nettoyage de chantier 1x80=80"});
    }
    // Prices per thousand and per hundred, their base in a column of its own.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-315") + Ligne(7, {"Désignation", "Qté", "Prix", "Base prix", "Montant HT"}) +
                     Ligne(8, {"Étiquettes adhésives", "5000", "32,82", "/1000", "164,10"}) +
                     Ligne(9, {"Enveloppes C5", "250", "12,40", "/100", "31,00"}) + Totaux(11, 5, "195,10", "39,02", "234,12");
        PoserTableau(p, 7, 9, {40, 250, 310, 370, 440});
        cas.append({"un prix au mille", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Étiquettes adhésives 5000x0.03282=164.1|Enveloppes C5 250x0.124=31"});
    }
    // Each line over two rows on a laid-out page whose code stands so close to its designation that the two make one
    // text, which the page's layout gives to another column than the designation's; the VAT's heading below, standing
    // under the code's heading, is no designation of the last line.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-320") + Ligne(7, {"Code", "Article", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"BH1060", "Boulon HM 10x60"}) + Ligne(9, {"", "", "37", "70,58", "2 611,46"}) +
                     Ligne(10, {"PEC", "Pâté en croûte"}) + Ligne(11, {"", "", "9", "51,43", "462,87"}) +
                     Ligne(12, {"", "Livraison", "1", "15,00", "15,00"}) + Ligne(14, {"Détail de la TVA"}) +
                     Ligne(15, {"20 %", "3 089,33", "617,87"}) + Totaux(17, 5, "3 089,33", "617,87", "3 707,20");
        PoserTableau(p, 7, 12, {40, 75, 300, 360, 440});
        cas.append({"une ligne sur deux rangées, son code collé à sa désignation", p, {fPdf}, LignesLues,
                    "Boulon HM 10x60 37x70.58=2611.46|Pâté en croûte 9x51.43=462.87|Livraison 1x15=15"});
    }
    // A table under headings no list knows, and one under no heading: found by the arithmetic of its figures.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-322") + Ligne(7, {"Vos achats", "Combien", "Chacun", "Ensemble"}) +
                     Ligne(8, {"Nougat de l'Abbaye 250g", "20", "4,55", "91,00"}) + Ligne(9, {"Calissons d'Aix 200g", "12", "6,20", "74,40"}) +
                     Totaux(11, 4, "165,40", "33,08", "198,48");
        PoserTableau(p, 7, 9, {40, 250, 320, 400});
        cas.append({"des en-têtes qu'aucune liste ne connaît", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Nougat de l'Abbaye 250g 20x4.55=91|Calissons d'Aix 200g 12x6.2=74.4"});
        p.Cellules = Tete("FACTURE N° F-2025-323") + Ligne(8, {"Nougat de l'Abbaye 250g", "20", "4,55", "91,00"}) +
                     Ligne(9, {"Calissons d'Aix 200g", "12", "6,20", "74,40"}) + Totaux(11, 4, "165,40", "33,08", "198,48");
        p.TableauDebut = 8;
        cas.append({"aucun en-tête", p, {fClasseur, fPdf}, LignesLues, "Nougat de l'Abbaye 250g 20x4.55=91|Calissons d'Aix 200g 12x6.2=74.4"});
    }
    // Sections and their subtotals inside the table, one subtotal under a label no list knows.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-316") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Rayon Boucherie"}) + Ligne(9, {"Entrecôte", "2", "24,50", "49,00"}) + Ligne(10, {"Bavette", "3", "18,00", "54,00"}) +
                     Ligne(11, {"Famille : Visserie"}) + Ligne(12, {"Vis inox", "100", "0,12", "12,00"}) +
                     Ligne(13, {"Chevilles", "50", "0,08", "4,00"}) + Ligne(14, {"Visserie", "", "", "16,00"}) +
                     Ligne(15, {"Sous-total", "", "", "119,00"}) + Totaux(17, 4, "119,00", "23,80", "142,80");
        PoserTableau(p, 7, 15, {40, 250, 310, 400});
        cas.append({"des sections et leurs sous-totaux", p, {fClasseur, fWord, fPdf}, LignesLues, "Entrecôte 2x24.5=49|Bavette 3x18=54|Vis inox 100x0.12=12|Chevilles 50x0.08=4"});
        // Sections named in words no list holds, told by their place above a line of their own text.
        p.Cellules = Tete("FACTURE N° F-2025-325") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Travaux d'atelier"}) + Ligne(9, {"Démontage de la boîte", "2", "60,00", "120,00"}) +
                     Ligne(10, {"Remontage", "3", "60,00", "180,00"}) + Ligne(11, {"Pièces d'origine"}) +
                     Ligne(12, {"Joint spi", "2", "8,00", "16,00"}) + Ligne(13, {"Kit embrayage", "1", "240,00", "240,00"}) +
                     Ligne(14, {"Pièces", "", "", "256,00"}) + Totaux(16, 4, "556,00", "111,20", "667,20");
        p.TableauDebut = 7, p.TableauFin = 14;
        cas.append({"des sections nommées en mots quelconques", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Démontage de la boîte 2x60=120|Remontage 3x60=180|Joint spi 2x8=16|Kit embrayage 1x240=240"});
    }
    // A heading of one word, then of two, between two lines of a laid-out page: neither the end of the designation above nor a
    // line.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-318") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Abonnement du 01/12/2025 au 31/01/2026", "2", "15,00", "30,00"}) + Ligne(9, {"Consommation"}) +
                     Ligne(10, {"Eau froide", "12", "2,50", "30,00"}) + Totaux(12, 4, "60,00", "12,00", "72,00");
        PoserTableau(p, 7, 10, {40, 250, 310, 400});
        cas.append({"un titre de section d'un mot", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Abonnement du 01/12/2025 au 31/01/2026 2x15=30|Eau froide 12x2.5=30"});
        p.Cellules = Tete("FACTURE N° F-2025-324") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Vidange moteur", "1", "89,00", "89,00"}) + Ligne(9, {"Pièces détachées"}) +
                     Ligne(10, {"Filtre à huile", "2", "12,50", "25,00"}) + Totaux(12, 4, "114,00", "22,80", "136,80");
        cas.append({"un titre de section de deux mots", p, {fClasseur, fWord, fPdf}, LignesLues, "Vidange moteur 1x89=89|Filtre à huile 2x12.5=25"});
    }
    // A designation whose last word, digits alone, a text PDF wraps onto the next row at its left edge.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-326") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Livraison au dépôt de Saint-Priest 69800", "1", "45,00", "45,00"}) +
                     Ligne(10, {"Palette consignée", "2", "12,00", "24,00"}) + Totaux(12, 4, "69,00", "13,80", "82,80");
        PoserTableau(p, 7, 10, {40, 250, 310, 400});
        p.EnPdf = Ligne(8, {"Livraison au dépôt de Saint-Priest", "1", "45,00", "45,00"}) + Ligne(9, {"69800"});
        cas.append({"le dernier mot de chiffres d'une désignation passé à la ligne", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Livraison au dépôt de Saint-Priest 69800 1x45=45|Palette consignée 2x12=24"});
    }
    // Designations wrapped inside their cell by a word processor's PDF: the second row of words begins anew with a capital
    // and stands right under its line, a little closer than the next line's row stands under it (the cell's padding). It
    // ends the designation above; it names no section of the lines below.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-332") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Coussin de banquette 120 x 45 cm Mousse haute résilience, housse lin lavé", "2", "85,00", "170,00"}) +
                     Ligne(9, {"Rideau double largeur Doublure occultante, ourlets plombés", "1", "240,00", "240,00"}) +
                     Ligne(10, {"Pose sur tringle existante", "1", "60,00", "60,00"}) + Totaux(12, 4, "470,00", "94,00", "564,00");
        PoserTableau(p, 7, 10, {40, 250, 310, 400});
        // A wrap steps by the font's leading (10 points), a new row by the leading and the cell's padding (10,6).
        double y = 8;
        const auto rangee = [&](int ALigne, const QStringList& ATextes, double APas) {
            y += APas / 14;
            QList<TkCel> r = Ligne(ALigne, ATextes);
            for (TkCel& c : r) c.Rangee = y;
            return r;
        };
        p.EnPdf = rangee(8, {"Coussin de banquette 120 x 45 cm", "2", "85,00", "170,00"}, 0) +
                  rangee(8, {"Mousse haute résilience, housse lin lavé"}, 10) +
                  rangee(9, {"Rideau double largeur", "1", "240,00", "240,00"}, 10.6) + rangee(9, {"Doublure occultante, ourlets plombés"}, 10) +
                  rangee(10, {"Pose sur tringle existante", "1", "60,00", "60,00"}, 10.6);
        cas.append({"une désignation repliée dans sa case, serrée sous sa ligne", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Coussin de banquette 120 x 45 cm Mousse haute résilience, housse lin lavé 2x85=170|"
                    "Rideau double largeur Doublure occultante, ourlets plombés 1x240=240|Pose sur tringle existante 1x60=60"});
    }
    // Prices and amounts with their currency set flush right far past their headings' ends, the totals' labels and
    // amounts likewise, under a VAT exemption.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-333") + Ligne(7, {"Intervention", "Durée", "Unité", "Tarif HT", "Total HT"}) +
                     Ligne(8, {"Relecture du rapport annuel", "6", "h", "45,00 EUR", "270,00 EUR"}) +
                     Ligne(9, {"Mise en page des annexes", "12", "page", "7,50 EUR", "90,00 EUR"}) +
                     Ligne(11, {"", "", "", "Total", "Montant dû"}) + Ligne(12, {"", "", "", "360,00 EUR", "360,00 EUR"}) +
                     Ligne(14, {"TVA non applicable, art. 293 B du CGI."});
        PoserTableau(p, 7, 12, {40, 275, 329, 371, 431});
        for (const auto& [ligne, texte, duree, unite, tarif, total] :
             {std::tuple{8, "Relecture du rapport annuel", "6", "h", "45,00 EUR", "270,00 EUR"},
              std::tuple{9, "Mise en page des annexes", "12", "page", "7,50 EUR", "90,00 EUR"}})
            p.EnPdf += QList<TkCel>{{ligne, 1, QString::fromUtf8(texte)}, {ligne, 2, QString::fromUtf8(duree), 324 - 5.0 * qstrlen(duree)},
                                    {ligne, 3, QString::fromUtf8(unite)}, {ligne, 4, QString::fromUtf8(tarif), 425 - 5.0 * qstrlen(tarif)},
                                    {ligne, 5, QString::fromUtf8(total), 499 - 5.0 * qstrlen(total)}};
        p.EnPdf += QList<TkCel>{{11, 4, QStringLiteral("Total"), 397}, {11, 5, QStringLiteral("Montant dû"), 476},
                                {12, 4, QStringLiteral("360,00 EUR"), 421}, {12, 5, QStringLiteral("360,00 EUR"), 501}};
        cas.append({"des montants et leur devise poussés à droite, en franchise", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Relecture du rapport annuel 6 hx45=270|Mise en page des annexes 12 pagex7.5=90"});
    }
    // The amount under a heading no list knows, without a quantity: each line's amount is its price.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-319") + Ligne(7, {"Désignation", "Prix unitaire", "Valeur"}) +
                     Ligne(8, {"Conseil en organisation", "450,00", "450,00"}) + Ligne(9, {"Audit des stocks", "1 200,00", "1 200,00"}) +
                     Totaux(11, 3, "1 650,00", "330,00", "1 980,00");
        PoserTableau(p, 7, 9, {40, 300, 420});
        cas.append({"un montant sous un en-tête inconnu, sans quantité", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Conseil en organisation 1x450=450|Audit des stocks 1x1200=1200"});
    }
    // Quantities ordered, delivered and invoiced, and two discounts in cascade: the quantity billed is the one whose
    // product with the price, less the discounts, makes the amount.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-327") +
                     Ligne(7, {"Réf.", "Désignation", "Qté cdée", "Qté livrée", "Qté fact.", "PU HT", "1re rem.", "2e rem.", "Montant HT"}) +
                     Ligne(8, {"VI440", "Vis inox 4x40 (boîte)", "5", "3", "3", "13,55", "", "", "40,65"}) +
                     Ligne(9, {"CH8", "Chevilles nylon 8 mm", "30", "25", "25", "18,38", "15 %", "", "390,58"}) +
                     Ligne(10, {"EQ60", "Équerres acier 60 mm", "12", "12", "10", "7,20", "10 %", "5 %", "61,56"}) +
                     Ligne(11, {"TC12", "Tube cuivre 12 mm", "8", "8", "6", "12,40", "", "", "74,40"}) +
                     Totaux(13, 9, "567,19", "113,44", "680,63");
        PoserTableau(p, 7, 11, {30, 70, 200, 250, 300, 350, 400, 445, 500});
        cas.append({"trois quantités et deux remises en cascade", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Vis inox 4x40 (boîte) 3x13.55=40.65|Chevilles nylon 8 mm 25x15.623=390.58 (18.38 -15%)|"
                    "Équerres acier 60 mm 10x6.156=61.56 (7.2 -14.5%)|Tube cuivre 12 mm 6x12.4=74.4"});
    }
    // Headings wrapped over two rows above the quantities and the prices, the figures set flush right on the PDF: the
    // product reads the same both ways, the headings tell which is the quantity.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-328") + Ligne(7, {"Désignation", "Qté livrée ou", "PU HT", "Montant HT"}) +
                     Ligne(8, {"", "reprise", "mouvement", ""}) + Ligne(9, {"Location benne 15 m3", "1", "640,00", "640,00"}) +
                     Ligne(10, {"Retour palettes consignées", "6", "300,00", "1 800,00"}) +
                     Ligne(11, {"Transport aller-retour", "2", "95,00", "190,00"}) + Totaux(13, 4, "2 630,00", "526,00", "3 156,00");
        PoserTableau(p, 7, 11, {40, 250, 320, 420});
        // Flush right: each figure ends where its column's heading ends.
        p.EnPdf = Ligne(7, {"Désignation", "Qté livrée ou", "PU HT", "Montant HT"}) + Ligne(8, {"", "reprise", "mouvement", ""});
        for (const auto& [ligne, texte, quantite, prix, montant] :
             {std::tuple{9, "Location benne 15 m3", "1", "640,00", "640,00"}, std::tuple{10, "Retour palettes consignées", "6", "300,00", "1 800,00"},
              std::tuple{11, "Transport aller-retour", "2", "95,00", "190,00"}})
            p.EnPdf += QList<TkCel>{{ligne, 1, QString::fromUtf8(texte)},
                                    {ligne, 2, QString::fromUtf8(quantite), 300 - 5.0 * qstrlen(quantite)},
                                    {ligne, 3, QString::fromUtf8(prix), 370 - 5.0 * qstrlen(prix)},
                                    {ligne, 4, QString::fromUtf8(montant), 470 - 5.0 * qstrlen(montant)}};
        cas.append({"des en-têtes sur deux rangées au-dessus des quantités et des prix", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Location benne 15 m3 1x640=640|Retour palettes consignées 6x300=1800|Transport aller-retour 2x95=190"});
    }
    // Designations that hold a percentage, a measure, a reference wrapped onto the next row and a reference cut at its
    // hyphen by the wrap, beside codes in a column of their own that no heading names.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-329") + Ligne(7, {"", "Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"HS25", "Heures de nuit majorées à 25 %", "6", "42,50", "255,00"}) +
                     Ligne(9, {"", "Chape ciment ép. 5 cm", "18", "24,00", "432,00"}) +
                     Ligne(10, {"ACPT", "Acompte versé", "1", "100,00", "100,00"}) +
                     Ligne(11, {"", "Acompte de 30 % sur la réservation de printemps n° R2408115", "1", "150,00", "150,00"}) +
                     Ligne(13, {"", "Reprise selon bon de retour BR2025-0412", "1", "60,00", "60,00"}) +
                     Totaux(15, 5, "997,00", "199,40", "1 196,40");
        PoserTableau(p, 7, 13, {40, 75, 350, 410, 480});
        p.EnPdf = Ligne(11, {"", "Acompte de 30 % sur la réservation de", "1", "150,00", "150,00"}) + Ligne(12, {"", "printemps n° R2408115"}) +
                  Ligne(13, {"", "Reprise selon bon de retour BR2025-", "1", "60,00", "60,00"}) + Ligne(14, {"", "0412"});
        cas.append({"des désignations entières", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Heures de nuit majorées à 25 % 6x42.5=255|Chape ciment ép. 5 cm 18x24=432|Acompte versé 1x100=100|"
                    "Acompte de 30 % sur la réservation de printemps n° R2408115 1x150=150|Reprise selon bon de retour BR2025-0412 1x60=60"});
    }
    // A designation's percentage and measure set apart from its words on the PDF: the layout joins the percentage to the
    // unit's cell.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-331") + Ligne(7, {"Désignation", "Unité", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Heures de nuit majorées à 40 %", "h", "6", "47,60", "285,60"}) +
                     Ligne(9, {"Chape ciment ép. 5 cm", "m2", "18", "24,00", "432,00"}) + Totaux(11, 5, "717,60", "143,52", "861,12");
        PoserTableau(p, 7, 9, {40, 280, 320, 370, 440});
        p.EnPdf = QList<TkCel>{{8, 1, QStringLiteral("Heures de nuit majorées à")}, {8, 1, QStringLiteral("40 %"), 180}} + Ligne(8, {"", "h", "6", "47,60", "285,60"}) +
                  QList<TkCel>{{9, 1, QStringLiteral("Chape ciment ép.")}, {9, 1, QStringLiteral("5 cm"), 150}} + Ligne(9, {"", "m2", "18", "24,00", "432,00"});
        cas.append({"un pourcentage et une mesure écartés de leurs mots", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Heures de nuit majorées à 40 % 6 hx47.6=285.6|Chape ciment ép. 5 cm 18 m2x24=432"});
    }
    // A discount column of plain figures beside a year and a case size: a discount's amount rounded from its half cent
    // (3 x 34,50 less 3 % = 100,395), a line without discount, a bottle given at 0.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° V-2025-044") + Ligne(7, {"Désignation", "Millésime", "Carton", "Qté", "PU HT", "Rem. %", "Montant HT"}) +
                     Ligne(8, {"Anjou rouge", "2021", "6", "12", "9,90", "5", "112,86"}) +
                     Ligne(9, {"Vin de table en outre 10 L", "2022", "1", "3", "34,50", "3", "100,40"}) +
                     Ligne(10, {"Bouteille offerte", "2022", "1", "1", "0,00", "", "0,00"}) +
                     Ligne(11, {"Sancerre blanc", "2019", "6", "6", "18,00", "", "108,00"}) + Totaux(13, 7, "321,26", "64,25", "385,51");
        PoserTableau(p, 7, 11, {40, 230, 290, 340, 380, 430, 490});
        cas.append({"une remise en chiffres à côté d'un millésime et d'un carton", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Anjou rouge 12x9.405=112.86 (9.9 -5%)|Vin de table en outre 10 L 3x33.465=100.4 (34.5 -3%)|"
                    "Bouteille offerte 1x0=0|Sancerre blanc 6x18=108"});
    }
    return cas;
}
}  // namespace

TEST(LignesParLeCalcul, LuesJustesOuSignaleesDansChaqueFormat) {
    for (const TkCas& c : Cas())
        for (const TkFormat format : c.Formats) {
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("facture")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            const std::string lues = c.Lire(l);
            // Read right, or flagged and said; never no line.
            EXPECT_FALSE(l.Lignes.isEmpty()) << S(l.Remarques.join(u'|')) << S(l.RangeesSansLigne.join(u'|'));
            EXPECT_TRUE(lues == c.Vrai || l.LignesDouteuses()) << lues << "\n" << S(l.Remarques.join(u'|'));
            EXPECT_EQ(lues, c.Vrai) << S(l.Remarques.join(u'|')) << "\n" << S(l.RangeesSansLigne.join(u'|'));
        }
}

// The wine merchant's lines are all confirmed by their arithmetic, the bottle given at 0 too: the year and the case size
// beside them, under headings no list knows, raise no doubt.
TEST(LignesParLeCalcul, UneRemiseConfirmeeNeLaissePasDeDoute) {
    for (const TkCas& c : Cas()) {
        if (std::string(c.Nom).find("millésime") == std::string::npos) continue;
        for (const TkFormat format : c.Formats) {
            SCOPED_TRACE(NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("facture")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            EXPECT_FALSE(l.LignesDouteuses()) << S(l.Remarques.join(u'|'));
        }
    }
}

namespace {
void Poser(TkFeuille& AFeuille, int ALigne, int AColonne, const QString& ATexte, bool ADouteuse = false) {
    TkCellule c;
    c.Ligne = ALigne;
    c.Colonne = AColonne;
    c.Texte = ATexte;
    c.EstNombre = ReconnaitreNombre(ATexte, c.Nombre);
    c.Douteuse = ADouteuse;
    AFeuille.Poser(c);
}
}  // namespace

// A scanned page as recognition leaves it: the discount's arithmetic reads its lines as on a text page, and a line
// whose figures recognition could not read ("9l,OO") is kept and flagged, never dropped.
TEST(LignesParLeCalcul, ChiffresIncertainsDUnScan) {
    TkDocumentLu d;
    TkFeuille& f = d.AjouterFeuille(QStringLiteral("Page 1"));
    f.Reconnue = true;
    const QList<QStringList> rangees = {{"Désignation", "Qté", "Prix unitaire", "Rem.", "Prix HT"},
                                        {"Nougat de l'Abbaye 250g", "20 Unit(s)", "4,55", "10%", "81,90"},
                                        {"Calissons d'Aix 200g", "12 Unit(s)", "6,2O", "", "7A,40"},
                                        {"Pâtes de fruits", "5 Unit(s)", "3,10", "", "15,50"}};
    for (int r = 0; r < rangees.size(); ++r)
        for (int c = 0; c < rangees[r].size(); ++c)
            if (!rangees[r][c].isEmpty()) Poser(f, r + 7, c + 1, rangees[r][c], r == 2 && c >= 2);
    Poser(f, 12, 4, QStringLiteral("Total HT"));
    Poser(f, 12, 5, QStringLiteral("171,80"));
    const TkLecture l = DevinerFeuille(d, 0);
    ASSERT_EQ(l.Lignes.size(), 3) << S(l.RangeesSansLigne.join(u'|'));
    EXPECT_EQ(S(QStringLiteral("%1 %2x%3=%4").arg(l.Lignes[0].Designation).arg(l.Lignes[0].Quantite).arg(l.Lignes[0].PrixUnitaire).arg(l.Lignes[0].Montant)),
              "Nougat de l'Abbaye 250g 20x4.095=81.9");
    EXPECT_FALSE(l.Lignes[0].Douteuse());
    EXPECT_EQ(S(l.Lignes[1].Designation), "Calissons d'Aix 200g");
    EXPECT_TRUE(l.Lignes[1].Douteuse());
    EXPECT_TRUE(l.LignesDouteuses());
    EXPECT_FALSE(l.Remarques.isEmpty());
}

// A reading template keeps the discount's column: the lines it reads are those the arithmetic found.
TEST(LignesParLeCalcul, LeModeleGardeLaRemise) {
    TkPage p;
    p.Cellules = Tete("FACTURE N° F-2025-317") + Ligne(7, {"Désignation", "Qté", "Prix unitaire", "Rem.", "Prix HT"}) +
                 Ligne(8, {"Nougat de l'Abbaye 250g", "20", "4,55", "10%", "81,90"}) + Ligne(9, {"Calissons d'Aix 200g", "12", "6,20", "5%", "70,68"});
    const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(p, fClasseur, QStringLiteral("modele")));
    ASSERT_TRUE(document);
    const TkLecture devinee = DevinerFeuille(*document, -1);
    ASSERT_EQ(devinee.Lignes.size(), 2);
    ASSERT_NE(devinee.Colonnes.Remise, 0);
    TkLecture l;
    ASSERT_TRUE(AppliquerRegles(QStringLiteral("XLSX"), ReglesDeLaLecture(QStringLiteral("XLSX"), *document->Feuilles.front(), devinee),
                                *document, l));
    EXPECT_EQ(l.Colonnes.Remise, devinee.Colonnes.Remise);
    EXPECT_EQ(LignesLues(l), LignesLues(devinee));
}

// A price per thousand or per hundred: the line keeps its quantity and its price for one unit; the draft counts in
// thousands only where a price of four decimals would lose the amount's cent.
TEST(LignesParLeCalcul, LeBrouillonCompteParBaseDuPrix) {
    TkPage p;
    p.Cellules = Tete("FACTURE N° F-2025-321") + Ligne(7, {"Désignation", "Qté", "Prix", "Base prix", "Montant HT"}) +
                 Ligne(8, {"Étiquettes adhésives", "4000", "58,58", "/1000", "234,32"}) +
                 Ligne(9, {"Enveloppes C5", "40", "40,70", "/100", "16,28"}) + Totaux(11, 5, "250,60", "50,12", "300,72");
    const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(p, fClasseur, QStringLiteral("base")));
    ASSERT_TRUE(document);
    const TkLecture l = DevinerFeuille(*document, -1);
    EXPECT_EQ(LignesLues(l), "Étiquettes adhésives 4000x0.05858=234.32|Enveloppes C5 40x0.407=16.28") << S(l.Remarques.join(u'|'));
    const TkFactureSaisie brouillon = PreparerBrouillonLu(l, {}, false);
    ASSERT_EQ(brouillon.Lignes.size(), 2);
    EXPECT_EQ(brouillon.Lignes[0].Quantite, 4);
    EXPECT_EQ(brouillon.Lignes[0].PrixNet, 58.58);
    EXPECT_EQ(S(brouillon.Lignes[0].Unite), "1000");
    EXPECT_EQ(brouillon.Lignes[1].Quantite, 40);
    EXPECT_EQ(brouillon.Lignes[1].PrixNet, 0.407);
    EXPECT_TRUE(brouillon.Lignes[1].Unite.isEmpty());
}

// A table found by its arithmetic alone whose one row's figures do not agree: that line is flagged, never kept as read.
TEST(LignesParLeCalcul, UneRangeeQueLeCalculContreditEstSignalee) {
    TkPage p;
    p.Cellules = Tete("FACTURE N° F-2025-324") + Ligne(7, {"Vos achats", "Combien", "Chacun", "Ensemble"}) +
                 Ligne(8, {"Nougat de l'Abbaye 250g", "20", "4,55", "91,00"}) + Ligne(9, {"Calissons d'Aix 200g", "12", "6,20", "74,40"}) +
                 Ligne(10, {"Pâtes de fruits", "5", "3,10", "18,50"}) + Totaux(12, 4, "183,90", "36,78", "220,68");
    PoserTableau(p, 7, 10, {40, 250, 320, 400});
    for (const TkFormat format : {fClasseur, fPdf}) {
        SCOPED_TRACE(NomDuFormat(format));
        const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(p, format, QStringLiteral("contredit")));
        ASSERT_TRUE(document);
        const TkLecture l = DevinerFeuille(*document, -1);
        ASSERT_EQ(l.Lignes.size(), 3) << S(l.RangeesSansLigne.join(u'|'));
        EXPECT_EQ(S(l.Lignes[0].Designation), "Nougat de l'Abbaye 250g");
        EXPECT_TRUE(l.Lignes[2].Douteuse());
        EXPECT_TRUE(l.LignesDouteuses());
        EXPECT_FALSE(l.Remarques.isEmpty());
    }
}

// The product reads the same both ways: the headings say which column is the quantity. Where the figures say otherwise
// (prices with their cents under the quantity's heading, counts under the price's), every such line is flagged.
TEST(LignesParLeCalcul, UnEnTeteQueLesChiffresContredisentEstSignale) {
    for (const bool contredit : {true, false}) {
        SCOPED_TRACE(contredit ? "contredit" : "d'accord");
        TkPage p;
        const QStringList enTete = contredit ? QStringList{"Désignation", "Quantité", "Prix unitaire", "Montant HT"}
                                             : QStringList{"Désignation", "Prix unitaire", "Quantité", "Montant HT"};
        p.Cellules = Tete("FACTURE N° F-2025-330") + Ligne(7, enTete) + Ligne(8, {"Location benne 15 m3", "640,00", "1", "640,00"}) +
                     Ligne(9, {"Retour palettes consignées", "300,00", "6", "1 800,00"}) + Totaux(11, 4, "2 440,00", "488,00", "2 928,00");
        PoserTableau(p, 7, 9, {40, 250, 320, 420});
        for (const TkFormat format : {fWord, fPdf}) {
            SCOPED_TRACE(NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(p, format, QStringLiteral("contredit")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            ASSERT_EQ(l.Lignes.size(), 2) << S(l.RangeesSansLigne.join(u'|'));
            for (const TkLigneLue& ligne : l.Lignes) {
                EXPECT_EQ(ligne.QuantiteEtPrixSupposes, contredit) << S(ligne.Designation);
                EXPECT_EQ(ligne.Douteuse(), contredit) << S(ligne.Designation);
            }
        }
    }
}
