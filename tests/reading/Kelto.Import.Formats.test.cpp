// The same small invoice written as a workbook, a word-processing document and a text PDF, and read through the
// import's own door (LireDocument, then the guessing): each value it reads is right, or flagged with a remark, in every
// format it is written in; never wrong without a word.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <map>
#include <string>

#include "Kelto.Deviner.h"
#include "Kelto.Import.h"
#include "CasEnFormats.h"

using namespace pages;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

std::string LignesLues(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes)
        r.append(QStringLiteral("%1 %2x%3=%4 %5%").arg(l.Designation).arg(l.Quantite).arg(l.PrixUnitaire).arg(l.Montant).arg(l.TauxTva));
    return S(r.join(u'|'));
}

// The totals under a lines table whose last column is ACol: Total HT, its VAT at 20 % and Total TTC.
QList<TkCel> Totaux(int ALigne, int ACol, const char* AHt, const char* ATva, const char* ATtc, const char* ALibelleTva = "TVA 20 %") {
    return QList<TkCel>{{ALigne, ACol - 1, QStringLiteral("Total HT")},           {ALigne, ACol, QString::fromUtf8(AHt)},
                        {ALigne + 1, ACol - 1, QString::fromUtf8(ALibelleTva)}, {ALigne + 1, ACol, QString::fromUtf8(ATva)},
                        {ALigne + 2, ACol - 1, QStringLiteral("Total TTC")},      {ALigne + 2, ACol, QString::fromUtf8(ATtc)}};
}

// A lines table in HTML as office programs write one: the share of the width of each column, the headings on the
// rows Qt repeats at the head of each page, left-aligned; the first two columns (a code, a designation) left-aligned,
// the figures right-aligned, all at 8 points.
QString TableauHtml(const QList<int>& ALargeurs, const QStringList& AEnTetes, const QList<QStringList>& ALignes) {
    const QString police = QStringLiteral(" style=\"font-size:8pt\"");
    QString h = QStringLiteral("<table width=\"88%\" cellspacing=\"0\" cellpadding=\"2\" border=\"1\" "
                               "style=\"border-collapse:collapse\"><thead><tr>");
    for (qsizetype i = 0; i < AEnTetes.size(); ++i)
        h += QStringLiteral("<td width=\"%1%\"%2>%3</td>").arg(ALargeurs.value(i)).arg(police, AEnTetes[i].toHtmlEscaped());
    h += QStringLiteral("</tr></thead><tbody>");
    for (const QStringList& ligne : ALignes) {
        h += QStringLiteral("<tr>");
        for (qsizetype i = 0; i < ligne.size(); ++i)
            h += QStringLiteral("<td%1%2>%3</td>").arg(i < 2 ? QString() : QStringLiteral(" align=\"right\""), police, ligne[i].toHtmlEscaped());
        h += QStringLiteral("</tr>");
    }
    return h + QStringLiteral("</tbody></table>");
}
}  // namespace

TEST(Formats, LuJusteOuSignaleDansChaqueFormat) {
    const auto tete = [](const char* ANumero, const char* ADate) {
        return Ligne(1, {QString::fromUtf8(ANumero)}) + Ligne(2, {QString::fromUtf8(ADate)}) +
               QList<TkCel>{{3, 5, QStringLiteral("SARL Dupont")}, {4, 5, QStringLiteral("4 avenue Foch")}, {5, 5, QStringLiteral("75008 Paris")}};
    };
    const auto lignes = [](const TkLecture& l) { return TkLu{LignesLues(l), l.LignesDouteuses() || l.TotalHtContredit}; };
    const auto client = [](const TkLecture& l) {
        return TkLu{S(QString(l.Client).section(u'\n', 0, 0)), l.EstDouteux(TkChampDoc::cdClient)};
    };
    const auto date = [](const TkLecture& l) { return TkLu{S(l.DateFacture.EnTexteIso()), l.EstDouteux(TkChampDoc::cdDate)}; };
    using Cas = TkCasEnFormats<>;
    QList<Cas> cas;

    // Quantity, unit and price written as one run of the text layer, standing under three headings.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2024-031", "Date : 12/03/2024") +
                     Ligne(7, {"Code produit", "Désignation", "Colis", "UM", "Prix unitaire HT", "TVA", "total HT"}) +
                     Ligne(8, {"PAI316", "Pain de campagne 1 kg", "2", "u", "4,74", "5,5 %", "9,48"}) +
                     Ligne(9, {"CRO102", "Croissants", "12", "u", "0,95", "5,5 %", "11,40"}) + Totaux(11, 7, "20,88", "1,15", "22,03", "TVA 5,5 %");
        PoserTableau(p, 7, 9, {40, 100, 235, 275, 305, 395, 440});
        p.EnPdf = Ligne(8, {"PAI316", "Pain de campagne 1 kg", "2            u          4,74", "", "", "5,5 %", "9,48"}) +
                  Ligne(9, {"CRO102", "Croissants", "12          u          0,95", "", "", "5,5 %", "11,40"});
        cas.append({"une case sous trois en-têtes", p, {fClasseur, fPdf}, lignes,
                    "Pain de campagne 1 kg 2x4.74=9.48 5.5%|Croissants 12x0.95=11.4 5.5%"});
    }
    // The seller's block at the left, the client's beside it without a postcode line: the legal mentions name the seller.
    {
        TkPage p;
        p.Cellules = Ligne(1, {"FACTURE N° F-2024-118"}) + Ligne(2, {"Date : 05/03/2024"}) +
                     Ligne(4, {"Les Rénovation de Plateau", "", "", "EURL Bâtiment Dubois & Fils"}) +
                     Ligne(5, {"8 rue Écuyère", "", "", "Zone artisanale des Fourches"}) +
                     Ligne(6, {"14000 Caen", "", "", "SIRET 412 345 678 00021"}) +
                     Ligne(8, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(9, {"Pose de carrelage", "10", "45,00", "450,00"}) +
                     Totaux(11, 4, "450,00", "90,00", "540,00") +
                     Ligne(15, {"Les Rénovation de Plateau – capital de 1 000 € – SIRET 894 197 920 00016 – RCS Caen"});
        PoserTableau(p, 8, 9);
        cas.append({"le bloc du vendeur n'est pas le client", p, {fClasseur, fWord, fPdf}, client, "EURL Bâtiment Dubois & Fils"});
    }
    // The client's block under the letterhead, in its column, past an empty row: the letterhead's insurance line above
    // that row is no part of it.
    {
        TkPage p;
        p.Cellules = Ligne(1, {"Ramonage des Cimes - L. Perrin"}) + Ligne(2, {"Le Bourg - 05100 Briançon"}) +
                     Ligne(3, {"SIRET 894 197 920 00016 - NAF 4322B"}) +
                     Ligne(4, {"Assurance décennale Orsane Pro contrat n° 55512345"}) + Ligne(6, {"M. Hugo Mercier"}) +
                     Ligne(7, {"15 rue Carnot"}) + Ligne(8, {"38000 Grenoble"}) + Ligne(10, {"Briançon, le 12/06/2026"}) +
                     Ligne(12, {"FACTURE N° R-2026-014"}) + Ligne(14, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(15, {"Ramonage conduit de cheminée", "1", "80,00", "80,00"}) +
                     Totaux(17, 4, "80,00", "8,00", "88,00", "TVA 10 %");
        PoserTableau(p, 14, 15);
        cas.append({"l'assurance de l'en-tête n'est pas le client", p, {fClasseur, fWord, fPdf},
                    [](const TkLecture& l) { return TkLu{S(QString(l.Client).replace(u'\n', u'|')), l.EstDouteux(TkChampDoc::cdClient)}; },
                    "M. Hugo Mercier|15 rue Carnot|38000 Grenoble"});
    }
    // A deposit invoice by its title, its number read from a plain invoice label below it.
    {
        TkPage p;
        p.Cellules = Ligne(1, {"FACTURE D'ACOMPTE"}) + Ligne(2, {"Facture n° FA-2024-07"}) + Ligne(3, {"Date : 05/03/2024"}) +
                     QList<TkCel>{{4, 5, QStringLiteral("SARL Dupont")}, {5, 5, QStringLiteral("4 avenue Foch")}, {6, 5, QStringLiteral("75008 Paris")}} +
                     Ligne(8, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(9, {"Travaux de plâtrerie, 40 % du devis n° D2024-0185", "1", "480,00", "480,00"}) +
                     Totaux(11, 4, "480,00", "96,00", "576,00");
        PoserTableau(p, 8, 9);
        cas.append({"facture d'acompte par son titre", p, {fClasseur, fWord, fPdf},
                    [](const TkLecture& l) {
                        return TkLu{S(l.TypeCode), std::any_of(l.Remarques.cbegin(), l.Remarques.cend(),
                                                                [](const QString& r) { return r.contains(QStringLiteral("son type")); })};
                    },
                    "386"});
    }
    // A quote titled in two languages, numbered as an offer.
    {
        TkPage p;
        p.Cellules = Ligne(1, {"Quotation / Offre de prix"}) + Ligne(2, {"N° de l'offre : D2024-0192"}) + Ligne(3, {"Date : 05/03/2024"}) +
                     QList<TkCel>{{4, 5, QStringLiteral("SARL Dupont")}, {5, 5, QStringLiteral("4 avenue Foch")}, {6, 5, QStringLiteral("75008 Paris")}} +
                     Ligne(8, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(9, {"Pose de carrelage", "10", "45,00", "450,00"}) +
                     Totaux(11, 4, "450,00", "90,00", "540,00");
        PoserTableau(p, 8, 9);
        cas.append({"un devis qui se dit offre", p, {fClasseur, fWord, fPdf},
                    [](const TkLecture& l) { return TkLu{l.EstDevis ? "devis" : "facture", false}; }, "devis"});
    }
    // The payment's deadline in the header, the issue date at the foot, in a letter's words.
    {
        TkPage p;
        p.Cellules = Ligne(1, {"FACTURE N° F-2024-052"}) + Ligne(2, {"Payable au plus tard le 25 mars 2024"}) +
                     QList<TkCel>{{3, 5, QStringLiteral("SARL Dupont")}, {4, 5, QStringLiteral("4 avenue Foch")}, {5, 5, QStringLiteral("75008 Paris")}} +
                     Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(8, {"Pose de carrelage", "10", "45,00", "450,00"}) +
                     Totaux(10, 4, "450,00", "90,00", "540,00") + Ligne(14, {"À Reims, le 24 février 2024"});
        PoserTableau(p, 7, 8);
        cas.append({"une date à payer n'est pas la date de facture", p, {fClasseur, fWord, fPdf}, date, "2024-02-24"});
    }
    // The issue date and the due date side by side in one block, their labels above them.
    {
        TkPage p;
        p.Cellules = Ligne(1, {"FACTURE N° F-2024-044"}) + Ligne(2, {"Date de facture", "Date d'échéance"}) +
                     Ligne(3, {"12/03/2024", "11/04/2024"}) +
                     QList<TkCel>{{3, 5, QStringLiteral("SARL Dupont")}, {4, 5, QStringLiteral("4 avenue Foch")}, {5, 5, QStringLiteral("75008 Paris")}} +
                     Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(8, {"Pose de carrelage", "10", "45,00", "450,00"}) +
                     Totaux(10, 4, "450,00", "90,00", "540,00");
        p.TableauDebut = 7, p.TableauFin = 8;
        // On the PDF the two labels are one run of text over the two dates.
        p.X = {40, 126, 310, 370, 430};
        p.EnPdf = Ligne(2, {"Date de facture          Date d'échéance"});
        cas.append({"dates côte à côte dans un bloc", p, {fClasseur, fWord, fPdf},
                    [](const TkLecture& l) { return TkLu{S(l.DateEcheance.EnTexteIso()), l.EstDouteux(TkChampDoc::cdEcheance)}; },
                    "2024-04-11"});
    }
    // The subject after a label that goes on, and a client's name cut at its joining sign under its block's label.
    {
        TkPage p;
        p.Cellules = Ligne(1, {"FACTURE N° F-2024-061", "", "", "", "Nom et adresse du client"}) +
                     QList<TkCel>{{2, 5, QStringLiteral("SASU Fournitures Thomas &")}, {3, 5, QStringLiteral("Fils")},
                                  {4, 5, QStringLiteral("3 rue Vauban")}, {5, 5, QStringLiteral("51100 Reims")}} +
                     Ligne(7, {"Date : 05/03/2024"}) + Ligne(8, {"Objet de la facture : Repas de fin d'année"}) +
                     Ligne(10, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(11, {"Repas", "40", "45,00", "1 800,00"}) +
                     Totaux(13, 4, "1 800,00", "360,00", "2 160,00");
        PoserTableau(p, 10, 11, {40, 250, 310, 370, 330});
        cas.append({"un nom coupé sous le libellé de son bloc", p, {fClasseur, fWord, fPdf}, client, "SASU Fournitures Thomas & Fils"});
        cas.append({"l'objet sans la fin de son libellé", p, {fClasseur, fWord, fPdf},
                    [](const TkLecture& l) { return TkLu{S(l.Objet), false}; }, "Repas de fin d'année"});
    }
    // A discount column before the VAT's, the VAT's heading in two languages.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2024-077", "Date : 05/03/2024") +
                     Ligne(7, {"Désignation", "Qté", "PU HT", "% Remise", "VAT rate / TVA en %", "Montant HT"}) +
                     Ligne(8, {"Pose de carrelage", "10", "45,00", "0 %", "20 %", "450,00"}) + Totaux(10, 6, "450,00", "90,00", "540,00");
        PoserTableau(p, 7, 8, {40, 200, 250, 310, 370, 480});
        cas.append({"une remise n'est pas un taux de TVA", p, {fClasseur, fWord, fPdf},
                    [](const TkLecture& l) {
                        // The notice never says the document lacks the rates a column of it holds.
                        const bool dit = (l.Remarques + RemarquesDuBrouillonLu(l, false)).join(u'|').contains(QStringLiteral("ne dit pas le taux"));
                        return TkLu{LignesLues(l) + (dit ? " (dit absent)" : ""), l.LignesDouteuses() || l.TotalHtContredit};
                    },
                    "Pose de carrelage 10x45=450 20%"});
    }

    for (const Cas& c : cas)
        for (const TkFormat format : c.Formats) {
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const QString chemin = Ecrire(c.Page, format, QStringLiteral("facture"));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(chemin);
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            // Every fixture is read as an invoice with its lines: a value missed is no fault, a page not read is no test.
            EXPECT_FALSE(l.Lignes.isEmpty()) << S(l.Remarques.join(u'|'));
            const TkLu lu = c.Lire(l);
            EXPECT_TRUE(lu.Valeur == c.Vrai || lu.Valeur.empty() || lu.Signale) << lu.Valeur << "\n" << S(l.Remarques.join(u'|'));
            // What is flagged is said in the remarks.
            if (lu.Signale) EXPECT_FALSE(l.Remarques.isEmpty());
        }
}

// The name the window proposes for a new client is what stands alone on its line, in every format: neither the block's
// label above it nor the building under it.
TEST(Formats, LeNomDuClientSeulSurSaLigne) {
    TkPage p;
    p.Cellules = Ligne(1, {"FACTURE N° F-2024-090", "", "", "", "Nom et adresse du client"}) +
                 QList<TkCel>{{2, 5, QStringLiteral("Monsieur Valérie Henry")}, {3, 5, QStringLiteral("Bâtiment B")},
                              {4, 5, QStringLiteral("12 rue Cérès")}, {5, 5, QStringLiteral("51100 Reims")}} +
                 Ligne(7, {"Date : 05/03/2024"}) + Ligne(9, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                 Ligne(10, {"Repas", "40", "45,00", "1 800,00"}) + Totaux(12, 4, "1 800,00", "360,00", "2 160,00");
    PoserTableau(p, 9, 10, {40, 250, 310, 370, 330});
    for (const TkFormat format : TousLesFormats) {
        SCOPED_TRACE(NomDuFormat(format));
        const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(p, format, QStringLiteral("client")));
        ASSERT_TRUE(document);
        const TkLecture l = DevinerFeuille(*document, -1);
        const TkClient c = ProposerClient(l);
        // A client missed is the user's to choose.
        EXPECT_TRUE(S(c.Nom) == "Monsieur Valérie Henry" || c.Nom.isEmpty() || l.EstDouteux(TkChampDoc::cdClient))
            << S(c.Nom) << " / " << S(l.Client) << "\n" << S(l.Remarques.join(u'|'));
    }
}

// What a document's cells say is read the same in every format: a rate's words as 0 % with the document's reason, the
// payer's block as the client with the SIREN printed in it, a label and its value in one cell.
TEST(Formats, CeQueDisentLesCasesDansChaqueFormat) {
    const QString motif = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    const auto table = [](int ALigne) {
        return Ligne(ALigne, {"Désignation", "Qté", "PU HT", "TVA", "Montant HT"}) +
               Ligne(ALigne + 1, {"Plateaux de fromages", "4", "25,00", "20 %", "100,00"});
    };
    using Cas = TkCasEnFormats<std::string>;
    QList<Cas> cas;
    {
        TkPage p;
        p.Cellules = Ligne(1, {"FACTURE N° F-2026-045"}) + Ligne(2, {"Date : 11/06/2026"}) +
                     QList<TkCel>{{3, 5, QStringLiteral("SARL Cave Bellot")}, {4, 5, QStringLiteral("7 place Saint-Sauveur")},
                                  {5, 5, QStringLiteral("14000 Caen")}} +
                     table(7) + Ligne(9, {"Débours péage", "1", "24,00", "0 % exo.", "24,00"}) +
                     Totaux(11, 5, "124,00", "20,00", "144,00") + Ligne(15, {motif});
        PoserTableau(p, 7, 9, {40, 250, 300, 350, 420});
        cas.append({"une ligne hors champ", p, TousLesFormats,
                    [](const TkLecture& l) { return S(l.Lignes.isEmpty() ? QString() : QString::number(l.Lignes.last().TauxTva) + u' ' + l.MotifExoneration); },
                    S(QStringLiteral("0 ") + motif)});
    }
    {
        TkPage p;
        p.Cellules = Ligne(1, {"FACTURE N° F-2026-046"}) + Ligne(2, {"Date : 11/06/2026"}) +
                     Ligne(3, {"Adresse de livraison", "", "", "Adresse du payeur"}) +
                     Ligne(4, {"Restaurant Le Port", "", "", "SAS Marée Gestion"}) +
                     Ligne(5, {"3 rue du Port", "", "", "RCS Caen 415630433"}) + Ligne(6, {"14000 Caen", "", "", "18 rue Écuyère"}) +
                     Ligne(7, {"", "", "", "14000 Caen"}) + table(9) + Totaux(12, 5, "100,00", "20,00", "120,00");
        PoserTableau(p, 9, 10, {40, 250, 300, 350, 420});
        cas.append({"le bloc du payeur", p, TousLesFormats,
                    [](const TkLecture& l) { return S(ProposerClient(l).Nom + u' ' + ProposerClient(l).Adresse1 + u' ' + l.SirenClient); },
                    "SAS Marée Gestion 18 rue Écuyère 415630433"});
    }
    {
        TkPage p;
        p.Cellules = Ligne(1, {"Document n° 2026-0412"}) + Ligne(2, {"Date : 12/06/2026"}) +
                     Ligne(4, {"", "", "", "Acquéreur : Mme Christophe Roussel 14 rue des Écoles 14000 CAEN"}) + table(7) +
                     Totaux(10, 5, "100,00", "20,00", "120,00");
        PoserTableau(p, 7, 8, {40, 250, 300, 350, 420});
        cas.append({"un libellé et sa valeur dans une case", p, TousLesFormats,
                    [](const TkLecture& l) {
                        const TkClient c = ProposerClient(l);
                        return S(l.Numero + u'|' + c.Nom + u'|' + c.Adresse1 + u'|' + c.CodePostal + u' ' + c.Ville);
                    },
                    "2026-0412|Mme Christophe Roussel|14 rue des Écoles|14000 CAEN"});
    }
    for (const Cas& c : cas)
        for (const TkFormat format : c.Formats) {
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("facture")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            EXPECT_EQ(c.Lire(l), c.Vrai) << S(l.Client) << "\n" << S(l.Remarques.join(u'|'));
        }
}

// A page laid out by Qt's text engine and printed through its PDF writer: that writer gives the space glyph the text of
// a tab, and draws every glyph at its own place. Each word group of the page is one cell, each cell of its table one
// cell (a designation wrapped over two rows, its figures on the last, included), and the header's values and the lines
// are read from them.
TEST(Formats, UnePageMiseEnPageParLeMoteurDeTexteDeQt) {
    const QString html = QString::fromUtf8(
        "<p>Menuiserie Vidal SARL</p><p>Facture n° F-2025-0042</p><p>Date : 12/03/2025</p><p>&nbsp;</p>"
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\">"
        "<tr><td width=\"52%\">Désignation</td><td width=\"12%\" align=\"right\">Quantité</td>"
        "<td width=\"18%\" align=\"right\">Prix unitaire HT</td><td width=\"18%\" align=\"right\">Montant HT</td></tr>"
        "<tr><td>Pose de parquet chêne massif</td><td align=\"right\">12</td><td align=\"right\">45,00</td>"
        "<td align=\"right\">540,00</td></tr>"
        "<tr><td>Plinthes assorties</td><td align=\"right\">3</td><td align=\"right\">20,00</td><td align=\"right\">60,00</td></tr>"
        "<tr><td>Livraison des lames et des plinthes sur le chantier de la rue Nationale, dépose comprise</td>"
        "<td align=\"right\" valign=\"bottom\">1</td><td align=\"right\" valign=\"bottom\">35,00</td>"
        "<td align=\"right\" valign=\"bottom\">35,00</td></tr>"
        "</table><p>&nbsp;</p><p>Total HT : 635,00 €</p><p>TVA 20 % : 127,00 €</p><p>Total TTC : 762,00 €</p>");
    const std::unique_ptr<TkDocumentLu> document = LireDocument(PdfDuMoteurDeQt(html));
    ASSERT_TRUE(document);
    ASSERT_FALSE(document->Feuilles.empty());
    const TkFeuille& f = *document->Feuilles.front();
    QStringList cellules;
    for (const int ligne : f.LignesPlacees())
        for (const TkCellule& c : f.CellulesDeLaLigne(ligne)) cellules.append(c.Texte);
    for (const char* entier : {"Menuiserie Vidal SARL", "Facture n° F-2025-0042", "Date : 12/03/2025", "Prix unitaire HT",
                               "Pose de parquet chêne massif", "12", "45,00", "540,00", "TVA 20 % : 127,00 €"})
        EXPECT_TRUE(cellules.contains(QString::fromUtf8(entier))) << entier << "\n" << S(cellules.join(u'|'));

    const TkLecture l = DevinerFeuille(*document, -1);
    EXPECT_EQ(S(l.Numero), "F-2025-0042") << S(l.Remarques.join(u'|'));
    EXPECT_EQ(S(l.DateFacture.EnTexteIso()), "2025-03-12");
    QStringList lignes;
    for (const TkLigneLue& ligne : l.Lignes)
        lignes.append(QStringLiteral("%1 %2x%3=%4").arg(ligne.Designation).arg(ligne.Quantite).arg(ligne.PrixUnitaire).arg(ligne.Montant));
    EXPECT_EQ(S(lignes.join(u'|')), "Pose de parquet chêne massif 12x45=540|Plinthes assorties 3x20=60|"
                                    "Livraison des lames et des plinthes sur le chantier de la rue Nationale, dépose comprise 1x35=35");
    EXPECT_EQ(l.TotalHt, 635);
    EXPECT_EQ(l.TotalTtc, 762);
}

// A wholesaler's narrow table laid out by Qt: nine columns whose headings, left in their cells, wrap over two or three
// rows (the lower rows holding « TVA » or « remisé HT » alone), figures set at the right edge of cells much wider than
// their headings' words, and a discount's cell left blank. Each figure is read under the heading of its own cell, and
// the price is the net one printed, which makes the amount to the cent where the gross price less its discount only
// comes near it.
TEST(Formats, UnTableauEtroitMisEnPageParQt) {
    const QString html = QString::fromUtf8("<p>Négoce Sanitaire Berthier</p><p>Facture n° NS-2025-0917</p><p>Date : 04/11/2025</p><p>&nbsp;</p>") +
                         TableauHtml({9, 23, 8, 9, 10, 8, 10, 12, 11},
                                     {QString::fromUtf8("Réf."), QString::fromUtf8("Libellé"), QStringLiteral("Nb cartons"),
                                      QString::fromUtf8("Quantité"), QStringLiteral("Tarif unitaire HT"), QStringLiteral("Rabais %"),
                                      QString::fromUtf8("Prix remisé HT"), QStringLiteral("Total net HT"), QStringLiteral("Taux de TVA")},
                                     {{"PL-204", QString::fromUtf8("Raccord laiton mâle 20x27 (sachet de 10)"), "2", "20", "3,80", "10", "3,42", "68,40", "20 %"},
                                      {"PL-310", "Tube cuivre recuit 14 mm, couronne de 25 m", "1", "25", "4,60", "", "4,60", "115,00", "20 %"},
                                      {"PL-512", "Colliers de fixation simples 16 mm", "1", "2", "19,87", "10", "17,88", "35,76", "20 %"},
                                      {"PL-618", QString::fromUtf8("Vanne d'arrêt quart de tour 1/2 pouce"), "1", "3", "12,50", "20", "10,00", "30,00",
                                       "20 %"},
                                      {"PL-733", QString::fromUtf8("Siphon de lavabo laiton chromé"), "1", "3", "8,63", "10", "7,77", "23,31", "20 %"}}) +
                         QString::fromUtf8("<p>&nbsp;</p><p>Total HT : 272,47 €</p><p>TVA 20 % : 54,49 €</p><p>Total TTC : 326,96 €</p>");
    const std::unique_ptr<TkDocumentLu> document = LireDocument(PdfDuMoteurDeQt(html));
    ASSERT_TRUE(document);
    const TkLecture l = DevinerFeuille(*document, -1);
    // The net price whichever way it is read: from its own column, or the gross price less the discount.
    QStringList lignes;
    for (const TkLigneLue& ligne : l.Lignes) {
        const double net = ligne.PrixBrut != 0 ? ligne.PrixBrut * (1 - ligne.Remise / 100) : ligne.PrixUnitaire;
        lignes.append(QStringLiteral("%1 %2x%3=%4 %5%").arg(ligne.Designation).arg(ligne.Quantite).arg(net).arg(ligne.Montant).arg(ligne.TauxTva));
        EXPECT_FALSE(ligne.PrixDuMontant || ligne.NonConfirmee || ligne.DesignationDouteuse) << S(ligne.Designation);
    }
    EXPECT_EQ(S(lignes.join(u'|')), "Raccord laiton mâle 20x27 (sachet de 10) 20x3.42=68.4 20%|"
                                    "Tube cuivre recuit 14 mm, couronne de 25 m 25x4.6=115 20%|"
                                    "Colliers de fixation simples 16 mm 2x17.88=35.76 20%|"
                                    "Vanne d'arrêt quart de tour 1/2 pouce 3x10=30 20%|"
                                    "Siphon de lavabo laiton chromé 3x7.77=23.31 20%")
        << S(l.Remarques.join(u'|'));
    EXPECT_EQ(l.TotalHt, 272.47);
    EXPECT_EQ(l.TotalTtc, 326.96);
}

// Short headings set at the start of wide cells over figures set at their right edge, with a narrow discount column of
// bare figures (« 10 », no « % ») left blank on the lines without one: each column's figures end nearer the next
// heading than their own. Each figure is read under its own heading and the discount taken off quantity × price makes
// the amount, with a unit's column beside the quantity or without.
TEST(Formats, UneColonneDeRemiseEtroiteSousDesTitresEnDebutDeCellule) {
    struct Cas {
        QList<int> Largeurs;
        QStringList EnTetes;
        QList<QStringList> Lignes;
        QString Totaux, Attendu;
        double TotalHt;
        int Marge = 3;  // the cells' padding, in pixels
    };
    const QList<Cas> cas = {
        {{44, 13, 15, 12, 16},
         {QString::fromUtf8("Désignation"), QString::fromUtf8("Qté"), QStringLiteral("PU HT"), QStringLiteral("Rem."), QStringLiteral("Montant HT")},
         {{QString::fromUtf8("Taille de haie de thuyas, évacuation"), "1", "240,00", "10", "216,00"},
          {"Tonte de pelouse, forfait mensuel", "2", "55,00", "10", "99,00"},
          {QString::fromUtf8("Déplacement"), "1", "25,00", "", "25,00"}},
         QString::fromUtf8("<p>Total HT : 340,00 €</p><p>TVA 20 % : 68,00 €</p><p>Total TTC : 408,00 €</p>"),
         QString::fromUtf8("Taille de haie de thuyas, évacuation 1x216=216 10%|Tonte de pelouse, forfait mensuel 2x49.5=99 10%|"
                           "Déplacement 1x25=25 0%"),
         340},
        {{38, 9, 10, 14, 12, 17},
         {QString::fromUtf8("Désignation"), QString::fromUtf8("Qté"), QStringLiteral("U"), QStringLiteral("PU HT"), QStringLiteral("Rem."),
          QStringLiteral("Total HT")},
         {{QString::fromUtf8("Panneau dibond imprimé 1200 x 800"), "4", "u", "85,00", "5", "323,00"},
          {QString::fromUtf8("Pose en façade"), "3,5", "h", "52,00", "", "182,00"},
          {"Fourniture de visserie inox", "1", "forfait", "18,00", "", "18,00"}},
         QString::fromUtf8("<p>Total HT : 523,00 €</p><p>TVA 20 % : 104,60 €</p><p>Total TTC : 627,60 €</p>"),
         QString::fromUtf8("Panneau dibond imprimé 1200 x 800 4x80.75=323 5%|Pose en façade 3.5x52=182 0%|"
                           "Fourniture de visserie inox 1x18=18 0%"),
         523},
        // Cells without a margin: each column's figures end where the next heading begins.
        {{48, 8, 15, 10, 14},
         {QString::fromUtf8("Désignation"), QString::fromUtf8("Qté"), QStringLiteral("PU HT"), QStringLiteral("Remise %"),
          QStringLiteral("Total HT")},
         {{QString::fromUtf8("Révision vélo à assistance électrique"), "1", "140,00", "15", "119,00"},
          {"Pneu route 700 x 35 renforcé", "2", "32,00", "", "64,00"},
          {QString::fromUtf8("Chaîne 11 vitesses et pose"), "1", "48,00", "10", "43,20"}},
         QString::fromUtf8("<p>Total HT : 226,20 €</p><p>TVA 20 % : 45,24 €</p><p>Total TTC : 271,44 €</p>"),
         QString::fromUtf8("Révision vélo à assistance électrique 1x119=119 15%|Pneu route 700 x 35 renforcé 2x32=64 0%|"
                           "Chaîne 11 vitesses et pose 1x43.2=43.2 10%"),
         226.2, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(S(c.EnTetes.join(u'|')));
        // Headings at the start of their cells, figures at the right edge, the unit's words at the left.
        QString table = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"%1\"><tr>").arg(c.Marge);
        for (qsizetype i = 0; i < c.EnTetes.size(); ++i)
            table += QStringLiteral("<td width=\"%1%\">%2</td>").arg(c.Largeurs[i]).arg(c.EnTetes[i].toHtmlEscaped());
        table += QStringLiteral("</tr>");
        for (const QStringList& ligne : c.Lignes) {
            table += QStringLiteral("<tr>");
            for (qsizetype i = 0; i < ligne.size(); ++i) {
                const bool mots = i == 0 || c.EnTetes[i] == QStringLiteral("U");
                table += QStringLiteral("<td%1>%2</td>").arg(mots ? QString() : QStringLiteral(" align=\"right\""), ligne[i].toHtmlEscaped());
            }
            table += QStringLiteral("</tr>");
        }
        const QString html = QString::fromUtf8("<p>Jardins et Enseignes Morel</p><p>Facture n° JM-2025-0311</p><p>Date : 18/09/2025</p><p>&nbsp;</p>") +
                             table + QStringLiteral("</table><p>&nbsp;</p>") + c.Totaux;
        const std::unique_ptr<TkDocumentLu> document = LireDocument(PdfDuMoteurDeQt(html));
        ASSERT_TRUE(document);
        const TkLecture l = DevinerFeuille(*document, -1);
        QStringList lignes;
        for (const TkLigneLue& ligne : l.Lignes) {
            const double net = ligne.PrixBrut != 0 ? ligne.PrixBrut * (1 - ligne.Remise / 100) : ligne.PrixUnitaire;
            lignes.append(QStringLiteral("%1 %2x%3=%4 %5%").arg(ligne.Designation).arg(ligne.Quantite).arg(net).arg(ligne.Montant).arg(ligne.Remise));
            EXPECT_FALSE(ligne.PrixDuMontant || ligne.NonConfirmee) << S(ligne.Designation);
        }
        EXPECT_EQ(S(lignes.join(u'|')), S(c.Attendu)) << S(l.Remarques.join(u'|'));
        EXPECT_EQ(l.TotalHt, c.TotalHt);
        EXPECT_FALSE(l.TotalHtContredit) << S(l.Remarques.join(u'|'));
    }
}

// A table continued on a second page under its headings printed again, its designations wrapped over two rows: Qt cuts
// the row the page ends in, and the rest of its designation heads the next page, under the headings, above the next
// line. Wherever the break falls (the table set lower by a few empty paragraphs), each line keeps its whole designation.
TEST(Formats, UneDesignationCoupeeParLaFinDePage) {
    const QStringList articles = {QString::fromUtf8("Raccord laiton mâle 20x27 (sachet de 10)"), "Tube cuivre recuit 14 mm, couronne de 25 m",
                                  "Colliers de fixation simples 16 mm", QString::fromUtf8("Vanne d'arrêt quart de tour 1/2 pouce"),
                                  QString::fromUtf8("Joint fibre 15x21 boîte de 100"), QString::fromUtf8("Coude à souder cuivre 90° diamètre 12")};
    QList<QStringList> lignes;
    QStringList attendues;
    double total = 0;
    for (int i = 0; i < 34; ++i) {
        const int q = i % 7 + 2;
        const double p = 1.5 + i * 0.25, m = q * p;
        total += m;
        const auto montant = [](double AValeur) { return QString::number(AValeur, 'f', 2).replace(u'.', u','); };
        lignes.append({QStringLiteral("PL-%1").arg(100 + i), articles[i % articles.size()], QString::number(q), montant(p), montant(m)});
        attendues.append(QStringLiteral("%1 %2x%3=%4").arg(articles[i % articles.size()]).arg(q).arg(p).arg(m));
    }
    const QString table = TableauHtml({12, 28, 14, 14, 16}, {QString::fromUtf8("Réf."), QString::fromUtf8("Libellé"), QString::fromUtf8("Quantité"),
                                                            QStringLiteral("Prix HT"), QStringLiteral("Montant HT")},
                                      lignes);
    for (int vides = 0; vides <= 6; ++vides) {
        SCOPED_TRACE(vides);
        const QString html = QString::fromUtf8("<p>Négoce Sanitaire Berthier</p><p>Facture n° NS-2025-0918</p><p>Date : 05/11/2025</p>") +
                             QStringLiteral("<p>&nbsp;</p>").repeated(vides + 1) + table +
                             QStringLiteral("<p>&nbsp;</p><p>Total HT : %1 €</p>").arg(QString::number(total, 'f', 2).replace(u'.', u','));
        const std::unique_ptr<TkDocumentLu> document = LireDocument(PdfDuMoteurDeQt(html));
        ASSERT_TRUE(document);
        const TkLecture l = DevinerFeuille(*document, -1);
        QStringList lues;
        for (const TkLigneLue& ligne : l.Lignes)
            lues.append(QStringLiteral("%1 %2x%3=%4").arg(ligne.Designation).arg(ligne.Quantite).arg(ligne.PrixUnitaire).arg(ligne.Montant));
        EXPECT_EQ(S(lues.join(u'\n')), S(attendues.join(u'\n'))) << S(l.Remarques.join(u'|'));
    }
}

// One small invoice per shape of lines table, in the formats where the shape arises: each reads its lines right; none
// stops on a heading or takes a code, a date, a number or a detail row for a line's designation.
TEST(Formats, LesLignesDeChaqueFormeDeTableau) {
    const auto tete = [](const char* ANumero) {
        return Ligne(1, {QString::fromUtf8(ANumero)}) + Ligne(2, {QStringLiteral("Date : 12/05/2025")}) +
               QList<TkCel>{{3, 5, QStringLiteral("SARL Dupont")}, {4, 5, QStringLiteral("4 avenue Foch")}, {5, 5, QStringLiteral("75008 Paris")}};
    };
    using Cas = TkCasEnFormats<std::string>;
    QList<Cas> cas;
    // Headings wrapped over three rows: in one cell with its line breaks in a workbook or a table, on rows of their own
    // in a text PDF, where the second row holds « TVA » and the third « HT » alone.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-101") +
                     Ligne(9, {"Code\ngrossiste", "Désignation", "Qté", "Prix\nunitaire\nHT", "Taux\nTVA", "Montant\nHT"}) +
                     Ligne(10, {"VIS440", "Vis inox 4x40", "100", "0,12", "20 %", "12,00"}) +
                     Ligne(11, {"CHE8", "Chevilles nylon 8 mm", "50", "0,30", "20 %", "15,00"}) + Totaux(13, 6, "27,00", "5,40", "32,40");
        PoserTableau(p, 9, 11, {40, 100, 250, 300, 360, 420});
        p.EnPdf = Ligne(7, {"Code", "Désignation", "Qté", "Prix", "Taux", "Montant"}) +
                  Ligne(8, {"grossiste", "", "", "unitaire", "TVA", "HT"}) + Ligne(9, {"", "", "", "HT"});
        cas.append({"des intitulés sur trois rangées", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Vis inox 4x40 100x0.12=12 20%|Chevilles nylon 8 mm 50x0.3=15 20%"});
    }
    // Sections named in capitals under headings in small letters, the first right under them: the first section's
    // name is no second row of the headings, and the next ones head their lines, never end the line above.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-131") + Ligne(8, {"Ouvrage", "U", "Qté", "PU HT", "Montant HT"}) + Ligne(9, {"CHARPENTE"}) +
                     Ligne(10, {"Fermettes sapin traité", "u", "12", "85,00", "1 020,00"}) + Ligne(11, {"classe 2, assemblées en atelier"}) +
                     Ligne(12, {"Liteaux 27 x 40", "ml", "180", "1,20", "216,00"}) + Ligne(13, {"COUVERTURE"}) +
                     Ligne(14, {"Tuiles mécaniques terre cuite", "m²", "95", "28,00", "2 660,00"}) +
                     Ligne(15, {"Faîtage scellé au mortier", "ml", "12", "18,00", "216,00"}) + Totaux(17, 5, "4 112,00", "822,40", "4 934,40");
        PoserTableau(p, 8, 15, {40, 250, 300, 360, 430});
        cas.append({"des sections en capitales sous des intitulés en minuscules", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Fermettes sapin traité classe 2, assemblées en atelier 12x85=1020 20%|Liteaux 27 x 40 180x1.2=216 20%|"
                    "Tuiles mécaniques terre cuite 95x28=2660 20%|Faîtage scellé au mortier 12x18=216 20%"});
    }
    // Lines over two rows or one in sections named from the codes' column; the last section's name, longer, set in the
    // designations' column right under a line of one row: it heads the line under it.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-132") + Ligne(8, {"Réf.", "Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(9, {"SAVONS"}) +
                     Ligne(10, {"SV01", "Savon au lait d'ânesse", "3", "6,50", "19,50"}) + Ligne(11, {"", "parfum fleur d'oranger, 100 g"}) +
                     Ligne(12, {"BOUGIES"}) + Ligne(13, {"BG20", "Bougie parfumée en verre", "2", "14,00", "28,00"}) +
                     Ligne(14, {"", "cire de soja, 180 g"}) + Ligne(15, {"BG21", "Bougie chauffe-plat, lot de 12", "1", "9,00", "9,00"}) +
                     Ligne(16, {"", "EMBALLAGE ET ENVOI"}) + Ligne(17, {"ENV", "Colissimo suivi", "1", "7,90", "7,90"}) +
                     Totaux(19, 5, "64,40", "12,88", "77,28");
        PoserTableau(p, 8, 17, {40, 90, 300, 360, 430});
        cas.append({"l'intitulé d'une section sous une ligne d'une rangée", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Savon au lait d'ânesse parfum fleur d'oranger, 100 g 3x6.5=19.5 20%|"
                    "Bougie parfumée en verre cire de soja, 180 g 2x14=28 20%|Bougie chauffe-plat, lot de 12 1x9=9 20%|"
                    "Colissimo suivi 1x7.9=7.9 20%"});
    }
    // A heading over two rows whose upper row holds fewer headings than the lower one.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-106") + Ligne(8, {"Désignation", "Quant.", "Prix unitaire HT", "Taux TVA", "Montant HT"}) +
                     Ligne(9, {"Audit de sécurité", "20", "641,79", "20 %", "12 835,80"}) +
                     Ligne(10, {"Déplacement", "22", "782,00", "20 %", "17 204,00"}) + Totaux(12, 5, "30 039,80", "6 007,96", "36 047,76");
        PoserTableau(p, 8, 10, {40, 250, 310, 400, 470});
        p.EnPdf = Ligne(7, {"", "", "Prix unitaire", "Taux", "Montant"}) + Ligne(8, {"Désignation", "Quant.", "HT", "TVA", "HT"});
        cas.append({"un en-tête sur deux rangées, la plus large en bas", p, {fPdf}, LignesLues,
                    "Audit de sécurité 20x641.79=12835.8 20%|Déplacement 22x782=17204 20%"});
    }
    // A heading over two rows printed again further down, as at the head of a next page: its short words under the
    // figures (« HT », « % ») are the heading's, and the lines go on under it.
    {
        TkPage p;
        const QStringList haut = {"Code", "Désignation", "Qté", "Prix", "Remise", "Montant", "Taux"},
                          bas = {"article", "", "", "HT", "%", "HT", "TVA"};
        p.Cellules = tete("FACTURE N° F-2025-107") + Ligne(8, haut) + Ligne(9, bas) +
                     Ligne(10, {"CR12", "Crayons graphite HB", "10", "0,80", "", "8,00", "20 %"}) +
                     Ligne(11, {"GM05", "Gommes blanches", "4", "1,50", "", "6,00", "20 %"}) + Ligne(12, haut) + Ligne(13, bas) +
                     Ligne(14, {"SU30", "Surligneurs jaunes", "5", "2,00", "", "10,00", "20 %"}) + Totaux(16, 6, "24,00", "4,80", "28,80");
        PoserTableau(p, 8, 14, {40, 90, 250, 300, 360, 420, 480});
        cas.append({"un en-tête sur deux rangées répété plus bas", p, {fPdf}, LignesLues,
                    "Crayons graphite HB 10x0.8=8 20%|Gommes blanches 4x1.5=6 20%|Surligneurs jaunes 5x2=10 20%"});
    }
    // Supplies and labour that add up to the line's amount, under headings wrapped at a hyphen.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-102") +
                     Ligne(9, {"Désignation", "Fournitures\nHT", "Main-\nd'oeuvre\nHT", "Taux\nTVA", "Total HT"}) +
                     Ligne(10, {"Salle de bain : dépose de la baignoire", "120,00", "380,00", "10 %", "500,00"}) +
                     Ligne(11, {"Cuisine : pose de la crédence", "240,00", "160,00", "10 %", "400,00"}) +
                     Totaux(13, 5, "900,00", "90,00", "990,00", "TVA 10 %");
        PoserTableau(p, 9, 11, {40, 250, 320, 390, 450});
        p.EnPdf = Ligne(7, {"Désignation", "Fournitures", "Main-", "Taux", "Total HT"}) + Ligne(8, {"", "", "d'oeuvre", "TVA"}) +
                  Ligne(9, {"", "HT", "HT"});
        cas.append({"fournitures et main-d'oeuvre", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Salle de bain : dépose de la baignoire 1x500=500 10%|Cuisine : pose de la crédence 1x400=400 10%"});
    }
    // A deposit's line whose words open like a deposit already paid: its quantity × its price make its amount, so it is
    // a line, not the totals.
    {
        TkPage p;
        p.Cellules = tete("FACTURE D'ACOMPTE N° AC-2025-107") + Ligne(7, {"Désignation", "Qté", "Prix unitaire HT", "Montant HT"}) +
                     Ligne(8, {"Acompte de 40 % sur la commande du 2 mai", "1", "800,00", "800,00"}) +
                     Totaux(10, 4, "800,00", "160,00", "960,00");
        PoserTableau(p, 7, 8, {40, 300, 350, 430});
        cas.append({"un acompte sur commande", p, {fClasseur, fWord}, LignesLues,
                    "Acompte de 40 % sur la commande du 2 mai 1x800=800 20%"});
    }
    // Supplies and labour by quantity, one line of labour alone; in a text PDF a designation wrapped before its last
    // word, a small number, which stands alone at the designation's left edge on the next row.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-108") +
                     Ligne(7, {"Désignation", "Qté", "Fournitures HT", "Main-d'oeuvre HT", "Taux TVA", "Total HT"}) +
                     Ligne(8, {"Dépose du carrelage existant", "1", "", "150,00", "10 %", "150,00"}) +
                     Ligne(9, {"Radiateur acier type 22", "2", "600,00", "240,00", "10 %", "840,00"}) +
                     Totaux(12, 6, "990,00", "99,00", "1 089,00", "TVA 10 %");
        PoserTableau(p, 7, 9, {40, 250, 300, 370, 440, 490});
        p.EnPdf = Ligne(9, {"Radiateur acier type", "2", "600,00", "240,00", "10 %", "840,00"}) + Ligne(10, {"22"});
        cas.append({"fournitures et main-d'oeuvre par quantité", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Dépose du carrelage existant 1x150=150 10%|Radiateur acier type 22 2x420=840 10%"});
    }
    // The company's own invoice: a code and its designation on one row, a detail under it, the figures on the next row;
    // the first line's code and designation right under the heading are no words of it.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-103") + Ligne(7, {"Code", "Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"AUDIT", "Audit informatique"}) + Ligne(9, {"", "sur site, deux jours"}) +
                     Ligne(10, {"", "", "2", "450,00", "900,00"}) + Ligne(11, {"FOR-02", "Formation des utilisateurs"}) +
                     Ligne(12, {"", "session d'une demi-journée"}) + Ligne(13, {"", "", "1", "350,00", "350,00"}) +
                     Totaux(15, 5, "1 250,00", "250,00", "1 500,00");
        PoserTableau(p, 7, 13, {40, 100, 300, 360, 430});
        cas.append({"code et désignation, détail, puis les chiffres", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Audit informatique sur site, deux jours 2x450=900 20%|"
                    "Formation des utilisateurs session d'une demi-journée 1x350=350 20%"});
    }
    // The last line's designation wrapped under its figures, its last word two capitals alone on the row above the totals.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-105") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Disjoncteur phase + neutre 16 A", "2", "88,54", "177,08"}) +
                     Ligne(9, {"Interrupteur différentiel 30 mA 40 A type", "1", "221,93", "221,93"}) + Ligne(10, {"AC"}) +
                     Totaux(12, 4, "399,01", "79,80", "478,81");
        PoserTableau(p, 7, 10, {40, 300, 360, 430});
        cas.append({"une désignation finie en capitales sous ses chiffres", p, {fPdf}, LignesLues,
                    "Disjoncteur phase + neutre 16 A 2x88.54=177.08 20%|Interrupteur différentiel 30 mA 40 A type AC 1x221.93=221.93 20%"});
    }
    // Amounts alone under headings no list holds: they make the total the page prints, under words no list holds either.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-104") + Ligne(7, {"Mission", "Période", "Honoraires"}) +
                     Ligne(8, {"Développement de l'application", "du 1er au 15 mars 2025", "2 400,00"}) +
                     Ligne(9, {"Recette et mise en production", "du 16 au 31 mars 2025", "1 600,00"}) +
                     Ligne(11, {"Montant des prestations hors taxes", "", "4 000,00"}) + Ligne(12, {"", "TVA 20 %", "800,00"}) +
                     Ligne(13, {"", "Net à payer", "4 800,00"});
        PoserTableau(p, 7, 9, {40, 250, 430});
        cas.append({"des montants qui font le total", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Développement de l'application 1x2400=2400 20%|Recette et mise en production 1x1600=1600 20%"});
    }
    // A line's number, its date and its rate beside its designation, under a heading no list holds.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-105") + Ligne(7, {"N°", "Date", "Trajet", "Qté", "PU HT", "TVA", "Montant HT"}) +
                     Ligne(8, {"1", "10/05/2025", "Villefranche-sur-Saône - Dijon", "1", "180,00", "10 %", "180,00"}) +
                     Ligne(9, {"2", "11/05/2025", "Dijon - Besançon", "1", "150,00", "10 %", "150,00"}) +
                     Totaux(11, 7, "330,00", "33,00", "363,00", "TVA 10 %");
        PoserTableau(p, 7, 9, {40, 60, 120, 300, 340, 400, 450});
        cas.append({"numéro, date et taux à côté de la désignation", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Villefranche-sur-Saône - Dijon 1x180=180 10%|Dijon - Besançon 1x150=150 10%"});
    }
    // A narrow rate column whose sign wraps under its figure (« 20,00 » over « % ») in a text PDF, on the row where the
    // designation goes on with a figure first: the sign is the rate's, the row the designation's.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-121") + Ligne(7, {"Désignation", "Qté", "Unité", "PU HT", "Montant HT", "TVA"}) +
                     Ligne(8, {"Forfait benne 8 m³ en mélange 3 jours de location, jusqu'à 1 tonne", "1", "forfait", "390,00", "390,00", "20 %"}) +
                     Ligne(9, {"Madriers de protection de la chaussée", "2", "u", "12,00", "24,00", "20 %"}) +
                     Totaux(14, 6, "414,00", "82,80", "496,80");
        PoserTableau(p, 7, 9, {40, 250, 285, 330, 390, 450});
        p.EnPdf = Ligne(8, {"Forfait benne 8 m³ en mélange", "1", "forfait", "390,00", "390,00", "20,00"}) +
                  Ligne(9, {"3 jours de location, jusqu'à 1 tonne", "", "", "", "", "%"}) +
                  Ligne(10, {"Madriers de protection de la chaussée", "2", "u", "12,00", "24,00", "20,00"}) + Ligne(11, {"", "", "", "", "", "%"});
        cas.append({"le signe du taux replié sous son chiffre", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Forfait benne 8 m³ en mélange 3 jours de location, jusqu'à 1 tonne 1x390=390 20%|"
                    "Madriers de protection de la chaussée 2x12=24 20%"});
    }
    // Work billed by period: hours of halves under a heading no list holds, beside a whole hourly rate the heading names,
    // are the quantity. In a text PDF the period and the designation wrap onto a second row, the designation's ending a
    // dash and a word that might head a section, the period's a date.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-109") + Ligne(7, {"Période", "Désignation", "Durée (h)", "Tarif horaire HT", "Montant HT"}) +
                     Ligne(8, {"du 03/03/2025 au 16/03/2025", "Refonte du site vitrine - tranche 2", "12,5", "80,00", "1 000,00"}) +
                     Ligne(9, {"du 17/03/2025 au 31/03/2025", "Maintenance des serveurs", "6,5", "80,00", "520,00"}) +
                     Totaux(13, 5, "1 520,00", "304,00", "1 824,00");
        PoserTableau(p, 7, 9, {40, 130, 300, 350, 430});
        p.EnPdf = Ligne(8, {"du 03/03/2025 au", "Refonte du site vitrine", "12,5", "80,00", "1 000,00"}) + Ligne(9, {"16/03/2025", "- tranche 2"}) +
                  Ligne(10, {"du 17/03/2025 au", "Maintenance des serveurs", "6,5", "80,00", "520,00"}) + Ligne(11, {"31/03/2025"});
        cas.append({"des heures par période", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Refonte du site vitrine - tranche 2 12.5x80=1000 20%|Maintenance des serveurs 6.5x80=520 20%"});
    }
    // A deposit whose words read like a deposit already paid (« … du 02/04/2025 »), its figures set flush right past
    // their narrow headings in a text PDF: its quantity × price make its amount, so its row is the table's, cell by cell.
    {
        TkPage p;
        p.Cellules = tete("FACTURE D'ACOMPTE N° AC-2025-110") + Ligne(7, {"Désignation", "Qté", "Prix unitaire HT", "Montant HT", "TVA"}) +
                     Ligne(8, {"Acompte de 30 % sur le devis D-118 du 02/04/2025", "1", "800,00", "800,00", "20 %"}) +
                     Totaux(11, 5, "800,00", "160,00", "960,00");
        PoserTableau(p, 7, 8, {40, 250, 285, 360, 425});
        p.EnPdf = QList<TkCel>{{8, 1, QStringLiteral("Acompte de 30 % sur le devis D-118 du")}, {8, 2, QStringLiteral("1"), 277},
                               {8, 3, QStringLiteral("800,00"), 329.5}, {8, 4, QStringLiteral("800,00"), 394.5},
                               {8, 5, QStringLiteral("20 %"), 449.5}} +
                  Ligne(9, {"02/04/2025"});
        cas.append({"un acompte sur devis aux chiffres calés à droite", p, {fPdf}, LignesLues,
                    "Acompte de 30 % sur le devis D-118 du 02/04/2025 1x800=800 20%"});
    }
    // No table: each line a block, its designation after its label, then its labelled figures on one row, each label and
    // its value in one cell, or all of them in one text as a scan reads them.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-109") + Ligne(7, {"Prestation : Élagage d'un chêne"}) +
                     Ligne(8, {"Nombre : 1", "Tarif HT : 320,00", "Taux TVA : 10 %", "Total HT : 320,00"}) +
                     Ligne(10, {"Prestation : Évacuation des déchets verts"}) +
                     Ligne(11, {"Nombre : 3 Tarif HT : 45,00 Taux TVA : 10 % Total HT : 135,00"}) +
                     Totaux(13, 4, "455,00", "45,50", "500,50", "TVA 10 %");
        p.X = {40, 150, 270, 380};
        cas.append({"des blocs de valeurs sur une rangée", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Élagage d'un chêne 1x320=320 10%|Évacuation des déchets verts 3x45=135 10%"});
    }
    // The same with each labelled value on a row of its own, the label in one cell and its value in the next.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-110") + Ligne(7, {"Article :", "Souffleur de feuilles"}) + Ligne(8, {"Qté :", "2"}) +
                     Ligne(9, {"PU HT :", "129,90"}) + Ligne(10, {"TVA :", "20 %"}) + Ligne(11, {"Montant :", "259,80"}) +
                     Ligne(13, {"Article :", "Gants de jardinage renforcés"}) + Ligne(14, {"Qté :", "4"}) + Ligne(15, {"PU HT :", "8,50"}) +
                     Ligne(16, {"TVA :", "20 %"}) + Ligne(17, {"Montant :", "34,00"}) + Totaux(19, 4, "293,80", "58,76", "352,56");
        p.X = {40, 110, 300, 380};
        cas.append({"des blocs d'une valeur par rangée", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Souffleur de feuilles 2x129.9=259.8 20%|Gants de jardinage renforcés 4x8.5=34 20%"});
    }
    // Each block on one row, its designation labelled beside its figures, its quantity written with its unit.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-112") +
                     Ligne(7, {"Article : Tonte de pelouse", "Quantité : 3 h", "Taux horaire HT : 35,00", "TVA : 20 %", "Total HT : 105,00"}) +
                     Ligne(8, {"Article : Ramassage des feuilles", "Quantité : 2 h", "Taux horaire HT : 30,00", "TVA : 20 %", "Total HT : 60,00"}) +
                     Totaux(10, 5, "165,00", "33,00", "198,00");
        p.X = {40, 190, 260, 370, 430};
        cas.append({"des blocs d'une rangée, la désignation à côté des chiffres", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Tonte de pelouse 3x35=105 20%|Ramassage des feuilles 2x30=60 20%"});
    }
    // Labelled values over a table that reads make no line of their own, though their figures make a product and the total.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-111") + Ligne(6, {"Quantité totale : 3", "Prix moyen HT : 50,00", "Montant HT : 150,00"}) +
                     Ligne(8, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(9, {"Nettoyage de gouttières", "1", "100,00", "100,00"}) +
                     Ligne(10, {"Remplacement de tuiles", "2", "25,00", "50,00"}) + Totaux(12, 4, "150,00", "30,00", "180,00");
        PoserTableau(p, 8, 10, {40, 300, 360, 430});
        cas.append({"des valeurs libellées au-dessus d'un tableau", p, {fClasseur, fWord, fPdf}, LignesLues,
                    "Nettoyage de gouttières 1x100=100 20%|Remplacement de tuiles 2x25=50 20%"});
    }
    // A supplier's lines, each designation over two rows of its cell (the product, then its bar code and its pack) on a
    // row of its own under the figures; a pack given free at 0,00 and the carriage have no second row. The second row
    // belongs to the line above it, a row in capitals and figures too; the free pack is a line of amount 0.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-120") + Ligne(7, {"Réf.", "Désignation", "Qté", "PU HT", "Total HT"}) +
                     Ligne(8, {"RP-80", "Ramette papier A4 80 g", "10", "4,50", "45,00"}) +
                     Ligne(9, {"", "GTIN 3012345678901 - paquet de 5"}) +
                     Ligne(10, {"RP-80", "Offert : Ramette papier A4 80 g", "2", "0,00", "0,00"}) +
                     Ligne(11, {"AG-24", "Agrafeuse de bureau 24/6", "1", "12,00", "12,00"}) + Ligne(12, {"", "GTIN 3012345678918"}) +
                     Ligne(13, {"PORT", "Frais d'expédition", "1", "9,00", "9,00"}) + Totaux(15, 5, "66,00", "13,20", "79,20");
        PoserTableau(p, 7, 13, {40, 100, 300, 360, 430});
        cas.append({"une désignation sur deux rangées de sa case et un article offert", p, {fClasseur, fWord, fPdf, fPdfQt}, LignesLues,
                    "Ramette papier A4 80 g GTIN 3012345678901 - paquet de 5 10x4.5=45 20%|Offert : Ramette papier A4 80 g 2x0=0 20%|"
                    "Agrafeuse de bureau 24/6 GTIN 3012345678918 1x12=12 20%|Frais d'expédition 1x9=9 20%"});
    }
    // Phases as sections, each line a title and the sentence that describes it under its figures: the sentence is the
    // line's, the phase's name above the lines under it stays a heading, the last line's sentence closes the table.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-121") + Ligne(7, {"Prestation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Phase 1 - Étude"}) + Ligne(9, {"Relevé du jardin", "1", "300,00", "300,00"}) +
                     Ligne(10, {"Mesures, photographies et plan de l'existant"}) + Ligne(11, {"Esquisse paysagère", "1", "500,00", "500,00"}) +
                     Ligne(12, {"Deux propositions de plantation en couleurs"}) + Ligne(13, {"Phase 2 - Chantier"}) +
                     Ligne(14, {"Suivi des plantations", "2", "250,00", "500,00"}) + Ligne(15, {"Une visite par semaine sur place"}) +
                     Totaux(17, 4, "1 300,00", "260,00", "1 560,00");
        PoserTableau(p, 7, 15, {40, 300, 360, 430});
        cas.append({"un titre et sa phrase par ligne, sous des sections", p, {fClasseur, fWord, fPdf, fPdfQt}, LignesLues,
                    "Relevé du jardin Mesures, photographies et plan de l'existant 1x300=300 20%|"
                    "Esquisse paysagère Deux propositions de plantation en couleurs 1x500=500 20%|"
                    "Suivi des plantations Une visite par semaine sur place 2x250=500 20%"});
    }
    // One line per delivery under its heading: each heading, between two lines, names the line under it and is no
    // second row of the line above.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-122") + Ligne(7, {"Article", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Tournée du lundi 3 mars"}) + Ligne(9, {"Fromage blanc 5 kg", "2", "18,00", "36,00"}) +
                     Ligne(10, {"Tournée du lundi 10 mars"}) + Ligne(11, {"Yaourts nature (carton de 48)", "1", "21,60", "21,60"}) +
                     Ligne(12, {"Tournée du lundi 17 mars"}) + Ligne(13, {"Beurre doux 1 kg", "4", "9,10", "36,40"}) +
                     Totaux(15, 4, "94,00", "18,80", "112,80");
        PoserTableau(p, 7, 13, {40, 300, 360, 430});
        cas.append({"une ligne par section", p, {fClasseur, fWord, fPdf, fPdfQt}, LignesLues,
                    "Fromage blanc 5 kg 2x18=36 20%|Yaourts nature (carton de 48) 1x21.6=21.6 20%|Beurre doux 1 kg 4x9.1=36.4 20%"});
    }
    // Rooms as sections, a room's name above the first line too; two lines carry a second row of text and the others
    // none. The measure under the first line is its own though a line follows it; the finish under the second line is
    // followed by the next room's name: it closes its line and heads nothing. The rooms' names stay headings.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-123") + Ligne(7, {"Ouvrage", "U", "Qté", "PU HT", "Montant HT"}) + Ligne(8, {"Cuisine"}) +
                     Ligne(9, {"Plan de travail stratifié, chant droit", "u", "1", "420,00", "420,00"}) +
                     Ligne(10, {"3000 x 650 mm, coloris noyer"}) + Ligne(11, {"Crédence en verre trempé", "m²", "2,50", "96,00", "240,00"}) +
                     Ligne(12, {"Teinte gris anthracite, pose collée"}) + Ligne(13, {"Salle d'eau"}) +
                     Ligne(14, {"Meuble vasque suspendu", "u", "1", "310,00", "310,00"}) +
                     Ligne(15, {"Pose et réglages", "h", "6", "45,00", "270,00"}) + Totaux(17, 5, "1 240,00", "248,00", "1 488,00");
        PoserTableau(p, 7, 15, {40, 260, 300, 360, 430});
        cas.append({"une seconde rangée sous deux lignes des sections", p, {fClasseur, fWord, fPdf, fPdfQt}, LignesLues,
                    "Plan de travail stratifié, chant droit 3000 x 650 mm, coloris noyer 1x420=420 20%|"
                    "Crédence en verre trempé Teinte gris anthracite, pose collée 2.5x96=240 20%|Meuble vasque suspendu 1x310=310 20%|"
                    "Pose et réglages 6x45=270 20%"});
    }
    // Numbered sections over numbered lines, each section's number and name alone on its row at the numbers' edge: a
    // heading between two lines names the lines under it (its number begins theirs) and ends no designation; the row
    // under the first line's figures at the designations' edge is that line's second row.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-128") + Ligne(7, {"N°", "Désignation", "U", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"1 - Entrée"}) + Ligne(9, {"1.1", "Lessivage des murs et plafonds", "m²", "12", "4,00", "48,00"}) +
                     Ligne(10, {"", "sur fonds farinants, à l'eau chaude"}) +
                     Ligne(11, {"1.2", "Enduit de lissage", "m²", "12", "9,00", "108,00"}) + Ligne(12, {"2 - Bureau de la direction"}) +
                     Ligne(13, {"2.1", "Toile de verre posée collée", "m²", "20", "11,00", "220,00"}) +
                     Ligne(14, {"2.2", "Vitrification du parquet", "m²", "15", "18,00", "270,00"}) + Ligne(15, {"3 - Couloir et dégagements"}) +
                     Ligne(16, {"3.1", "Laque des plinthes", "ml", "14", "6,00", "84,00"}) + Totaux(18, 6, "730,00", "146,00", "876,00");
        PoserTableau(p, 7, 16, {40, 70, 300, 330, 380, 440});
        cas.append({"des sections numérotées au-dessus de lignes numérotées", p, {fClasseur, fWord, fPdf, fPdfQt}, LignesLues,
                    "Lessivage des murs et plafonds sur fonds farinants, à l'eau chaude 12x4=48 20%|Enduit de lissage 12x9=108 20%|"
                    "Toile de verre posée collée 20x11=220 20%|Vitrification du parquet 15x18=270 20%|Laque des plinthes 14x6=84 20%"});
    }
    // Lessons billed by the hour under the words a tutor uses: the course, its length in hours, the rate.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° T-2025-014") + Ligne(7, {"Date", "Cours", "Durée (h)", "Tarif", "Montant"}) +
                     Ligne(8, {"03/03/25", "Atelier de conversation en allemand", "1,5", "32,00", "48,00"}) +
                     Ligne(9, {"10/03/25", "Préparation à l'examen oral", "2", "35,00", "70,00"}) + Totaux(11, 5, "118,00", "23,60", "141,60");
        PoserTableau(p, 7, 9, {40, 100, 330, 390, 450});
        cas.append({"des cours à l'heure", p, {fClasseur, fWord, fPdf, fPdfQt}, LignesLues,
                    "Atelier de conversation en allemand 1.5x32=48 20%|Préparation à l'examen oral 2x35=70 20%"});
    }
    // Sections named in the numbers' column: a row of words in the designations' column between two lines numbered in
    // sequence (2.1, then 2.2) is the first one's second row, whatever its form; no section opens between them.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-131") + Ligne(7, {"N°", "Désignation", "U", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"1. GROS ŒUVRE"}) + Ligne(9, {"1.1", "Chape de ragréage fibrée", "m²", "30", "14,00", "420,00"}) +
                     Ligne(10, {"2. REVÊTEMENTS"}) + Ligne(11, {"2.1", "Toile de verre posée collée", "m²", "20", "11,00", "220,00"}) +
                     Ligne(12, {"", "Marouflage soigné des raccords"}) +
                     Ligne(13, {"2.2", "Vitrification du parquet", "m²", "15", "18,00", "270,00"}) + Totaux(15, 6, "910,00", "182,00", "1 092,00");
        PoserTableau(p, 7, 13, {40, 70, 300, 330, 380, 440});
        cas.append({"une rangée entre deux lignes numérotées à la suite", p, {fClasseur, fWord, fPdf, fPdfQt}, LignesLues,
                    "Chape de ragréage fibrée 30x14=420 20%|Toile de verre posée collée Marouflage soigné des raccords 20x11=220 20%|"
                    "Vitrification du parquet 15x18=270 20%"});
    }
    // A single line whose designation runs over three rows, the last two a reference and a sentence, then the totals:
    // both rows close the line.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-124") + Ligne(7, {"Désignation", "Qté", "PU HT", "Total HT"}) +
                     Ligne(8, {"Avance de 40 % sur la commande n°", "1", "800,00", "800,00"}) + Ligne(9, {"CMD-2025-77"}) +
                     Ligne(10, {"Commande signée le 3 février : 2 000,00 HT"}) + Totaux(12, 4, "800,00", "160,00", "960,00");
        PoserTableau(p, 7, 10, {40, 300, 360, 430});
        cas.append({"une ligne seule sur trois rangées", p, {fClasseur, fWord, fPdf, fPdfQt}, LignesLues,
                    "Avance de 40 % sur la commande n° CMD-2025-77 Commande signée le 3 février : 2 000,00 HT 1x800=800 20%"});
    }
    // The first line right under the column headings: no heading names the lines, and the row of text under the first
    // line's figures is its designation's end though a line follows it.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-125") + Ligne(7, {"Prestation", "Nombre", "Prix", "Montant"}) +
                     Ligne(8, {"Séance en studio, deux heures", "2", "180,00", "360,00"}) + Ligne(9, {"Prix par demi-journée"}) +
                     Ligne(10, {"Tirages d'art sur papier baryté", "12", "15,00", "180,00"}) +
                     Ligne(11, {"Frais de route du photographe", "1", "40,00", "40,00"}) + Totaux(13, 4, "580,00", "116,00", "696,00");
        PoserTableau(p, 7, 11, {40, 300, 360, 430});
        cas.append({"une seconde rangée sous la première ligne, sans titre au-dessus", p, {fClasseur, fWord, fPdf, fPdfQt}, LignesLues,
                    "Séance en studio, deux heures Prix par demi-journée 2x180=360 20%|Tirages d'art sur papier baryté 12x15=180 20%|"
                    "Frais de route du photographe 1x40=40 20%"});
        // The same table, but a subtotal closes the lines under the row of text: the row heads their group.
        p.Cellules = tete("FACTURE N° F-2025-126") + Ligne(7, {"Prestation", "Nombre", "Prix", "Montant"}) +
                     Ligne(8, {"Déplacement et mise en service", "1", "60,00", "60,00"}) + Ligne(9, {"Travaux de la cuisine équipée"}) +
                     Ligne(10, {"Pose des meubles hauts", "4", "35,00", "140,00"}) +
                     Ligne(11, {"Raccordement de l'évier", "1", "80,00", "80,00"}) +
                     Ligne(12, {"Sous-total cuisine", "", "", "220,00"}) + Totaux(14, 4, "280,00", "56,00", "336,00");
        PoserTableau(p, 7, 12, {40, 300, 360, 430});
        cas.append({"un titre que ferme un sous-total, sans titre au-dessus de la première ligne", p, {fClasseur, fWord, fPdf, fPdfQt},
                    LignesLues,
                    "Déplacement et mise en service 1x60=60 20%|Pose des meubles hauts 4x35=140 20%|Raccordement de l'évier 1x80=80 20%"});
    }
    // Under the lines' one total, the sentences of the foot, then the page's number at its bottom under the amounts: the
    // number makes no line of the sentences above it.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-127") + Ligne(7, {"Désignation", "Qté", "Prix", "Montant"}) +
                     Ligne(8, {"Cours de piano, une heure", "10", "32,00", "320,00"}) +
                     Ligne(9, {"Location de partitions", "1", "15,50", "15,50"}) + Ligne(11, {"", "", "Total", "335,50"}) +
                     Ligne(13, {"Association non assujettie à la TVA, article 261-7-1° du CGI."}) +
                     Ligne(14, {"Paiement par chèque à l'ordre de l'association."}) + Ligne(55, {"", "", "", "1"});
        PoserTableau(p, 7, 9, {40, 300, 360, 430});
        cas.append({"le numéro de la page sous le total des lignes", p, {fClasseur, fPdf}, LignesLues,
                    "Cours de piano, une heure 10x32=320 0%|Location de partitions 1x15.5=15.5 0%"});
    }
    for (const Cas& c : cas)
        for (const TkFormat format : c.Formats) {
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("facture")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            EXPECT_EQ(c.Lire(l), c.Vrai) << S(l.RangeesSansLigne.join(u'|')) << "\n" << S(l.Remarques.join(u'|'));
        }
}

// A table in sections, its lines printing their designation over two rows: a row of words alone under a line's figures is
// taken for the end of its designation, but where a line follows it, it may as well be the heading of the lines under it.
// The line is then flagged naming that row; a row that heads nothing (a heading, a subtotal or the totals follow it), or
// one whose figure or clause reads as a designation's end, leaves it unflagged. A row taken for a heading where another
// such row was joined is flagged too.
TEST(Formats, UneSecondeRangeeQuiPeutTitrerLesLignesSuivantes) {
    const auto tete = [](const char* ANumero) {
        return Ligne(1, {QString::fromUtf8(ANumero)}) + Ligne(2, {QStringLiteral("Date : 12/05/2025")}) +
               QList<TkCel>{{3, 5, QStringLiteral("SARL Dupont")}, {4, 5, QStringLiteral("4 avenue Foch")}, {5, 5, QStringLiteral("75008 Paris")}};
    };
    // The lines read, each followed by « ? » where flagged, then the remarks that name a heading.
    const auto lu = [](const TkLecture& ALecture) {
        QStringList r;
        for (const TkLigneLue& l : ALecture.Lignes) r.append(l.Designation + (l.SuiteOuTitre.isEmpty() ? QString() : QStringLiteral(" ?")));
        for (const QString& remarque : ALecture.Remarques)
            if (remarque.contains(QStringLiteral("titre des lignes suivantes"))) r.append(remarque);
        return S(r.join(u'|'));
    };
    using Cas = TkCasEnFormats<std::string>;
    QList<Cas> cas;
    // « Peinture » under the last line of the first section, right above the next line: joined, flagged. The row under the
    // first line reads as a designation's end by its clause; the one under the last line is followed by the totals.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-130") + Ligne(7, {"Ouvrage", "U", "Qté", "PU HT", "Montant HT"}) + Ligne(8, {"Préparation"}) +
                     Ligne(9, {"Lessivage des murs du séjour", "m²", "40", "6,00", "240,00"}) + Ligne(10, {"Produit sans phosphate, rinçage"}) +
                     Ligne(11, {"Rebouchage des fissures", "m²", "12", "9,50", "114,00"}) + Ligne(12, {"Peinture"}) +
                     Ligne(13, {"Deux couches de finition satinée", "m²", "40", "14,00", "560,00"}) +
                     Ligne(14, {"Teinte au choix du client"}) + Totaux(16, 5, "914,00", "182,80", "1 096,80");
        PoserTableau(p, 7, 14, {40, 260, 300, 360, 430});
        cas.append({"une rangée entre deux lignes", p, {fClasseur, fWord, fPdf, fPdfQt}, lu,
                    "Lessivage des murs du séjour Produit sans phosphate, rinçage|Rebouchage des fissures Peinture ?|"
                    "Deux couches de finition satinée Teinte au choix du client|"
                    "La ligne « Rebouchage des fissures » prend la rangée « Peinture » pour la suite de sa désignation : "
                    "vérifiez que ce n'est pas le titre des lignes suivantes."});
    }
    // The same sections, each line's second row followed by a heading, a subtotal or the totals, or read as a
    // designation's end by its clause: no flag.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-131") + Ligne(7, {"Ouvrage", "U", "Qté", "PU HT", "Montant HT"}) + Ligne(8, {"Préparation"}) +
                     Ligne(9, {"Lessivage des murs du séjour", "m²", "40", "6,00", "240,00"}) + Ligne(10, {"Produit sans phosphate, rinçage"}) +
                     Ligne(11, {"Rebouchage des fissures", "m²", "12", "9,50", "114,00"}) + Ligne(12, {"Enduit de rebouchage"}) +
                     Ligne(13, {"Peinture"}) + Ligne(14, {"Deux couches de finition satinée", "m²", "40", "14,00", "560,00"}) +
                     Ligne(15, {"Teinte au choix du client"}) + Totaux(17, 5, "914,00", "182,80", "1 096,80");
        PoserTableau(p, 7, 15, {40, 260, 300, 360, 430});
        cas.append({"des rangées qui ne titrent rien", p, {fClasseur, fWord, fPdf, fPdfQt}, lu,
                    "Lessivage des murs du séjour Produit sans phosphate, rinçage|Rebouchage des fissures Enduit de rebouchage|"
                    "Deux couches de finition satinée Teinte au choix du client"});
    }
    // One line of the table prints a second row, between it and the subtotal that closes its section: the row heads
    // nothing.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-134") + Ligne(7, {"Ouvrage", "U", "Qté", "PU HT", "Montant HT"}) + Ligne(8, {"MAÇONNERIE"}) +
                     Ligne(9, {"Ouverture d'un mur porteur", "u", "1", "850,00", "850,00"}) + Ligne(10, {"Pose d'un linteau béton"}) +
                     Ligne(11, {"Sous-total maçonnerie", "", "", "", "850,00"}) + Ligne(12, {"PLÂTRERIE"}) +
                     Ligne(13, {"Doublage des murs du garage", "m²", "20", "35,00", "700,00"}) +
                     Ligne(14, {"Bandes et enduit des joints", "m²", "20", "8,00", "160,00"}) +
                     Ligne(15, {"Sous-total plâtrerie", "", "", "", "860,00"}) + Totaux(17, 5, "1 710,00", "342,00", "2 052,00");
        PoserTableau(p, 7, 15, {40, 260, 300, 360, 430});
        cas.append({"une seconde rangée au-dessus du sous-total", p, {fClasseur, fWord, fPdf, fPdfQt}, lu,
                    "Ouverture d'un mur porteur Pose d'un linteau béton|Doublage des murs du garage|Bandes et enduit des joints"});
    }
    // Few lines print a second row. Inside a group named above its lines that a subtotal closes, a phrase between two
    // lines is the first one's, flagged; a phrase of terms is a designation's end wherever it stands. A phrase taken for
    // the next lines' heading, in a table that joins such a row elsewhere, is flagged under the line above it.
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-132") + Ligne(7, {"Ouvrage", "U", "Qté", "PU HT", "Montant HT"}) + Ligne(8, {"Chauffage"}) +
                     Ligne(9, {"Pose d'un radiateur acier", "u", "2", "180,00", "360,00"}) + Ligne(10, {"Raccordement sur le réseau existant"}) +
                     Ligne(11, {"Mise en service de l'installation", "u", "1", "90,00", "90,00"}) +
                     Ligne(12, {"Sous-total chauffage", "", "", "", "450,00"}) + Ligne(13, {"Prestations annexes"}) +
                     Ligne(14, {"Désembouage du circuit", "u", "1", "120,00", "120,00"}) +
                     Ligne(15, {"Sous-total annexes", "", "", "", "120,00"}) + Totaux(17, 5, "570,00", "114,00", "684,00");
        PoserTableau(p, 7, 15, {40, 260, 300, 360, 430});
        cas.append({"une rangée dans un groupe qu'un sous-total ferme", p, {fClasseur, fWord, fPdf, fPdfQt}, lu,
                    "Pose d'un radiateur acier Raccordement sur le réseau existant ?|Mise en service de l'installation|"
                    "Désembouage du circuit|La ligne « Pose d'un radiateur acier » prend la rangée « Raccordement sur le réseau "
                    "existant » pour la suite de sa désignation : vérifiez que ce n'est pas le titre des lignes suivantes."});
    }
    {
        TkPage p;
        p.Cellules = tete("FACTURE N° F-2025-133") + Ligne(7, {"Ouvrage", "U", "Qté", "PU HT", "Montant HT"}) + Ligne(8, {"Chauffage"}) +
                     Ligne(9, {"Pose d'un radiateur acier", "u", "2", "180,00", "360,00"}) + Ligne(10, {"Robinet thermostatique, té de réglage"}) +
                     Ligne(11, {"Mise en service de l'installation", "u", "1", "90,00", "90,00"}) +
                     Ligne(12, {"Prestations annexes du chantier"}) + Ligne(13, {"Désembouage du circuit", "u", "1", "120,00", "120,00"}) +
                     Totaux(15, 5, "570,00", "114,00", "684,00");
        PoserTableau(p, 7, 13, {40, 260, 300, 360, 430});
        cas.append({"une rangée prise pour un titre là où une autre est une fin de désignation", p, {fClasseur, fWord, fPdf, fPdfQt}, lu,
                    "Pose d'un radiateur acier Robinet thermostatique, té de réglage|Mise en service de l'installation|"
                    "Désembouage du circuit|La rangée « Prestations annexes du chantier » sous la ligne « Mise en service de "
                    "l'installation » est prise pour le titre des lignes suivantes : vérifiez que ce n'est pas la suite de sa "
                    "désignation."});
    }
    for (const Cas& c : cas)
        for (const TkFormat format : c.Formats) {
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("facture")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            EXPECT_EQ(c.Lire(l), c.Vrai) << S(l.Remarques.join(u'|'));
        }
}
