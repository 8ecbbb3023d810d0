// A document read from its sums: the totals block found by its arithmetic (the VAT its rate makes of the total without
// VAT, their sum the total with VAT, whatever their words), the lines the rows above that make the total, across
// sections and their subtotals; the one total of a VAT franchise; lines and totals written as sentences. Each small
// invoice is written in the formats where it is met and read through the import's own door.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Kelto.Deviner.Figures.h"
#include "Kelto.Deviner.h"
#include "Kelto.Import.h"
#include "PagesEnFormats.h"

using namespace pages;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

std::string LignesLues(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes)
        r.append(QStringLiteral("%1 %2x%3=%4").arg(l.Designation).arg(l.Quantite).arg(l.PrixUnitaire).arg(l.Montant));
    return S(r.join(u'|'));
}

// The totals as read, each "-" when it was not found and "?" after it when it is left in doubt.
std::string TotauxLus(const TkLecture& ALecture) {
    const auto champ = [&](bool ATrouve, double AValeur, TkChampDoc AChamp) {
        return ATrouve ? QString::number(AValeur, 'f', 2) + (ALecture.EstDouteux(AChamp) ? QStringLiteral("?") : QString()) : QStringLiteral("-");
    };
    return S(champ(ALecture.TotalHtTrouve(), ALecture.TotalHt, TkChampDoc::cdTotalHt) + u'/' +
             champ(ALecture.TotalTvaTrouve(), ALecture.TotalTva, TkChampDoc::cdTotalTva) + u'/' +
             champ(ALecture.TotalTtcTrouve(), ALecture.TotalTtc, TkChampDoc::cdTotalTtc));
}

QList<TkCel> Tete(const char* ANumero) {
    return Ligne(1, {QString::fromUtf8(ANumero)}) + Ligne(2, {QStringLiteral("Date : 12/05/2025")}) +
           QList<TkCel>{{3, 4, QStringLiteral("SARL Martin Bâtiment")}, {4, 4, QStringLiteral("12 rue des Lilas")}, {5, 4, QStringLiteral("69003 Lyon")}};
}

struct TkCas {
    const char* Nom;
    TkPage Page;
    QList<TkFormat> Formats;
    std::string Lignes;
    std::string Totaux;
};

QList<TkCas> Cas() {
    QList<TkCas> cas;
    // A table in sections, each closed by its subtotal, then a line under no section; the totals under words no list
    // holds.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-401") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(8, {"Fournitures"}) +
                     Ligne(9, {"Radiateur acier 600 W", "2", "118,70", "237,40"}) + Ligne(10, {"Vanne d'arrêt", "4", "18,75", "75,00"}) +
                     Ligne(11, {"Total fournitures HT", "", "", "312,40"}) + Ligne(12, {"Travaux"}) +
                     Ligne(13, {"Dépose et pose des radiateurs", "3", "30,00", "90,00"}) + Ligne(14, {"Total travaux HT", "", "", "90,00"}) +
                     Ligne(15, {"Mise en service et essais", "1", "142,00", "142,00"}) +
                     Ligne(17, {"", "Montant de la facture HT", "", "544,40"}) + Ligne(18, {"", "TVA au taux de 20 %", "", "108,88"}) +
                     Ligne(19, {"", "Montant de la facture TTC", "", "653,28"});
        p.TableauDebut = 7, p.TableauFin = 15;
        p.X = {40, 250, 310, 400};
        cas.append({"un tableau en sections et une ligne hors section", p, {fClasseur, fWord, fPdf},
                    "Radiateur acier 600 W 2x118.7=237.4|Vanne d'arrêt 4x18.75=75|Dépose et pose des radiateurs 3x30=90|"
                    "Mise en service et essais 1x142=142",
                    "544.40/108.88/653.28"});
    }
    // The total with VAT under words that say TTC after others, which the total without VAT and the VAT make; the total of
    // the lines above them, a deduction between, makes neither.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-402") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Palettes bois 120x80", "40", "12,50", "500,00"}) + Ligne(9, {"Film étirable", "6", "21,90", "131,40"}) +
                     Ligne(11, {"", "Total des livraisons HT", "", "631,40"}) + Ligne(12, {"", "Palettes reprises HT", "", "-100,00"}) +
                     Ligne(13, {"", "Net des mouvements HT", "", "531,40"}) + Ligne(14, {"", "TVA 20 %", "", "106,28"}) +
                     Ligne(15, {"", "Reste dû TTC après reprises", "", "637,68"});
        p.TableauDebut = 7, p.TableauFin = 9;
        p.X = {40, 250, 310, 400};
        cas.append({"un total TTC sous d'autres mots", p, {fClasseur, fWord, fPdf}, "Palettes bois 120x80 40x12.5=500|Film étirable 6x21.9=131.4",
                    "531.40/106.28/637.68"});
    }
    // Under the VAT franchise, the one total printed is the total with VAT, whatever its words.
    for (const char* libelle : {"Total HT", "Net à payer"}) {
        TkPage p;
        p.Cellules = Tete("FACTURE N° 2025-017") + Ligne(7, {"Désignation", "Qté", "Prix", "Montant"}) +
                     Ligne(8, {"Cours de guitare", "4", "35,00", "140,00"}) + Ligne(9, {"Location d'instrument", "1", "25,00", "25,00"}) +
                     Ligne(11, {"", "", QString::fromUtf8(libelle), "165,00"}) + Ligne(13, {"TVA non applicable, art. 293 B du CGI"});
        p.TableauDebut = 7, p.TableauFin = 9;
        p.X = {40, 250, 310, 400};
        cas.append({"une franchise de TVA", p, {fClasseur, fWord, fPdf}, "Cours de guitare 4x35=140|Location d'instrument 1x25=25",
                    "165.00/-/165.00"});
    }
    // A fees letter: the phases under headings no list knows, their amount alone; the last phase's amount is the sum of
    // the two above it, and all three make the total without VAT.
    {
        TkPage p;
        p.Cellules = Tete("Objet : Facture d'honoraires n° HN-2025-015") + Ligne(7, {"Mission", "Montant HT"}) +
                     Ligne(8, {"ESQ - Esquisse (5 % des honoraires)", "450,00"}) +
                     Ligne(9, {"APS - Avant-projet sommaire (10 % des honoraires)", "900,00"}) +
                     Ligne(10, {"APD - Avant-projet définitif (15 % des honoraires)", "1 350,00"}) + Ligne(12, {"Total HT", "2 700,00"}) +
                     Ligne(13, {"TVA 20 %", "540,00"}) + Ligne(14, {"Total TTC", "3 240,00"});
        p.TableauDebut = 7, p.TableauFin = 10;
        p.X = {40, 400};
        cas.append({"une ligne qui fait la somme de celles au-dessus", p, {fClasseur, fWord, fPdf},
                    "ESQ - Esquisse (5 % des honoraires) 1x450=450|APS - Avant-projet sommaire (10 % des honoraires) 1x900=900|"
                    "APD - Avant-projet définitif (15 % des honoraires) 1x1350=1350",
                    "2700.00/540.00/3240.00"});
    }
    // The same table under the franchise, its totals written with their label in one text.
    {
        TkPage p;
        p.Cellules = Tete("Objet : Facture d'honoraires n° HN-2025-016") + Ligne(7, {"Mission", "Montant HT"}) +
                     Ligne(8, {"APD - Avant-projet définitif (15 % des honoraires)", "810,00"}) +
                     Ligne(9, {"PC - Dossier de permis de construire (10 % des honoraires)", "540,00"}) +
                     Ligne(11, {"", "Total honoraires     1 350,00 €"}) + Ligne(12, {"", "Total net     1 350,00 €"}) +
                     Ligne(14, {"TVA non applicable, art. 293 B du CGI."});
        p.TableauDebut = 7, p.TableauFin = 9;
        p.X = {40, 400};
        cas.append({"des totaux écrits avec leur libellé", p, {fClasseur, fWord, fPdf},
                    "APD - Avant-projet définitif (15 % des honoraires) 1x810=810|"
                    "PC - Dossier de permis de construire (10 % des honoraires) 1x540=540",
                    "1350.00/-/1350.00"});
    }
    // The total with VAT under « À payer », a deposit deducted under it and the net to pay labelled as a total with VAT:
    // the total is the one the VAT makes up to, the net is what is left of it.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-404") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Tonte et ramassage", "6", "45,00", "270,00"}) + Ligne(9, {"Taille des haies", "8", "40,00", "320,00"}) +
                     Ligne(11, {"", "Total hors taxes", "", "590,00"}) + Ligne(12, {"", "TVA 20 %", "", "118,00"}) +
                     Ligne(13, {"", "À payer", "", "708,00"}) + Ligne(14, {"", "Acompte réglé le 02/04/2025", "", "-200,00"}) +
                     Ligne(15, {"", "Reste à payer", "", "508,00"});
        p.TableauDebut = 7, p.TableauFin = 9;
        p.X = {40, 250, 310, 400};
        cas.append({"un acompte déduit du total à payer", p, {fClasseur, fWord, fPdf},
                    "Tonte et ramassage 6x45=270|Taille des haies 8x40=320", "590.00/118.00/708.00"});
    }
    // Lines and totals written as sentences, no table.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° 2025-118") + Ligne(7, {"Travaux réalisés dans votre appartement :"}) +
                     Ligne(8, {"– 3 radiateurs à inertie de 1 000 W à 289,00 € HT, soit 867,00 €."}) +
                     Ligne(9, {"Faïence murale posée : 14,5 m² à 52,00 € HT le m², soit 754,00 € HT."}) +
                     Ligne(11, {"Total 1 621,00 € HT, TVA 10 % 162,10 €, soit 1 783,10 € TTC."});
        cas.append({"des lignes et des totaux en phrases", p, {fClasseur, fWord, fPdf},
                    "radiateurs à inertie de 1 000 W 3x289=867|Faïence murale posée 14.5x52=754", "1621.00/162.10/1783.10"});
    }
    return cas;
}
}  // namespace

TEST(SommesDuDocument, LignesEtTotauxParLeurCalculDansChaqueFormat) {
    for (const TkCas& c : Cas())
        for (const TkFormat format : c.Formats) {
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("facture")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            EXPECT_EQ(LignesLues(l), c.Lignes) << S(l.Remarques.join(u'|')) << "\n" << S(l.RangeesSansLigne.join(u'|'));
            EXPECT_FALSE(l.LignesDouteuses()) << S(l.Remarques.join(u'|'));
            EXPECT_EQ(TotauxLus(l), c.Totaux) << S(l.Remarques.join(u'|'));
        }
}

// Under the VAT franchise no line bears VAT: the lines without a rate column are at 0 %.
TEST(SommesDuDocument, LignesSansTvaSousLaFranchise) {
    for (const TkCas& c : Cas())
        for (const TkFormat format : c.Formats) {
            if (std::none_of(c.Page.Cellules.cbegin(), c.Page.Cellules.cend(), [](const TkCel& k) { return k.Texte.contains(u"293 B"); }))
                continue;
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("franchise")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            ASSERT_FALSE(l.Lignes.isEmpty());
            for (const TkLigneLue& ligne : l.Lignes) EXPECT_EQ(ligne.TauxTva, 0) << S(ligne.Designation);
        }
}

// A deduction between the lines' total and the total the page confirms: the lines' sum is not taken for the total, and the
// gap between the lines and the total is said.
TEST(SommesDuDocument, UneSommeDesLignesNeConfirmeRien) {
    TkPage p;
    p.Cellules = Tete("FACTURE N° F-2025-403") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                 Ligne(8, {"Radiateur acier 600 W", "2", "118,70", "237,40"}) + Ligne(9, {"Vanne d'arrêt", "4", "18,75", "75,00"}) +
                 Ligne(10, {"Total fournitures HT", "", "", "312,40"}) + Ligne(11, {"Remise de fidélité", "", "", "-20,00"}) +
                 Ligne(13, {"", "Montant net HT", "", "292,40"}) + Ligne(14, {"", "TVA 20 %", "", "58,48"}) +
                 Ligne(15, {"", "Net à régler TTC", "", "350,88"});
    p.TableauDebut = 7, p.TableauFin = 11;
    p.X = {40, 250, 310, 400};
    for (const TkFormat format : {fClasseur, fPdf}) {
        SCOPED_TRACE(NomDuFormat(format));
        const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(p, format, QStringLiteral("remise")));
        ASSERT_TRUE(document);
        const TkLecture l = DevinerFeuille(*document, -1);
        EXPECT_EQ(LignesLues(l), "Radiateur acier 600 W 2x118.7=237.4|Vanne d'arrêt 4x18.75=75");
        EXPECT_EQ(TotauxLus(l), "292.40/58.48/350.88") << S(l.Remarques.join(u'|'));
        EXPECT_TRUE(l.TotalHtContredit) << S(l.Remarques.join(u'|'));
    }
}

// A sentence is a line only where its figures make each other, and a figure stands apart from a date or a code.
TEST(SommesDuDocument, PhrasesDeLigne) {
    const struct {
        const char* Phrase;
        const char* Ligne;  // empty: no line
    } cas[] = {
        {"– 4 robinets thermostatiques à 81,00 € HT, soit 324,00 €.", "robinets thermostatiques 4x81=324"},
        {"Pose de 4 robinets thermostatiques à 81,00 € HT, soit 324,00 €.", "Pose de robinets thermostatiques 4x81=324"},
        {"Nettoyage de fin de chantier : 1 forfait de 180,00 €, soit 180,00 € HT", "Nettoyage de fin de chantier 1x180=180"},
        {"Intervention du 12/03/2025 : 2 techniciens, 3 heures, 120,00 € HT", ""},
        {"Réf. A12-3 : 4 x 2,50 = 10,01 €", ""},
        {"Acompte de 30 % versé le 02/04/2025 : 300,00 €", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Phrase);
        TkLigneLue l;
        const bool lue = LigneDeLaPhrase(QString::fromUtf8(c.Phrase), l);
        EXPECT_EQ(lue ? S(QStringLiteral("%1 %2x%3=%4").arg(l.Designation).arg(l.Quantite).arg(l.PrixUnitaire).arg(l.Montant)) : std::string(),
                  c.Ligne);
    }
}
