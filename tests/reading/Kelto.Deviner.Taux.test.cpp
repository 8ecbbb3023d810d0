// The VAT rate of lines whose table gives none, given by the document's sums: the one rate of its totals, or the rate
// the legend of each line's VAT code gives, written as text, as a small table or as a breakdown by code. Each small
// invoice is written in the formats where it is met and read through the import's own door: each line takes the rate
// the sums confirm, or keeps none and the reading says why.
#include <gtest/gtest.h>

#include <string>

#include "Kelto.Deviner.h"
#include "Kelto.Import.h"
#include "CasEnFormats.h"

using namespace pages;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// Each line's rate, -1 for a rate left unread.
std::string TauxLus(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes) r.append(QString::number(l.TauxTva));
    return S(r.join(u'|'));
}

QList<TkCel> Tete(const char* ANumero) {
    return Ligne(1, {QString::fromUtf8(ANumero)}) + Ligne(2, {QStringLiteral("Date : 05/06/2025")}) +
           QList<TkCel>{{3, 5, QStringLiteral("SARL Dupont")}, {4, 5, QStringLiteral("4 avenue Foch")}, {5, 5, QStringLiteral("75008 Paris")}};
}

// Labels in column 3, amounts in column 4, from ALigne down.
QList<TkCel> Totaux(int ALigne, const QList<std::pair<const char*, const char*>>& ARangees) {
    QList<TkCel> r;
    for (const auto& [libelle, montant] : ARangees) {
        r.append({ALigne, 3, QString::fromUtf8(libelle)});
        r.append({ALigne, 4, QString::fromUtf8(montant)});
        ++ALigne;
    }
    return r;
}

// Three lines coded A (20 %) and B (5,5 %): 30,00 at 20 % and 10,00 at 5,5 %.
QList<TkCel> LignesCodees(int ALigne) {
    return Ligne(ALigne, {"Désignation", "Qté", "PU HT", "Montant HT", "TVA"}) +
           Ligne(ALigne + 1, {"Cahiers grand format", "10", "2,00", "20,00", "A"}) +
           Ligne(ALigne + 2, {"Manuel de lecture", "2", "5,00", "10,00", "B"}) +
           Ligne(ALigne + 3, {"Stylos à bille", "20", "0,50", "10,00", "A"});
}

struct TkCas {
    const char* Nom;
    TkPage Page;
    std::string Taux;
    bool Dit = false;  // a remark says that a rate the document gives is not confirmed
    const char* Motif = "";  // words of the reason the lines at 0 % take
};

QList<TkCas> Cas() {
    QList<TkCas> cas;
    const QList<double> x = {40, 250, 310, 370, 450};
    // One rate, in the totals only: the lines make the total before VAT and its VAT.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-401") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Pose de parquet chêne", "20", "35,00", "700,00"}) + Ligne(9, {"Plinthes assorties", "30", "6,50", "195,00"}) +
                     Totaux(11, {{"Total HT", "895,00"}, {"TVA 20 %", "179,00"}, {"Total TTC", "1 074,00"}});
        PoserTableau(p, 7, 9, x);
        cas.append({"un seul taux, dans les totaux", p, "20|20"});
        // The same rate, but the lines do not make its VAT: one of them bears none, or another rate.
        p.Cellules = Tete("FACTURE N° F-2025-402") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Pose de parquet chêne", "20", "35,00", "700,00"}) + Ligne(9, {"Plinthes assorties", "30", "6,50", "195,00"}) +
                     Totaux(11, {{"Total HT", "895,00"}, {"TVA 20 %", "140,00"}, {"Total TTC", "1 035,00"}});
        cas.append({"un seul taux que les lignes ne font pas", p, "-1|-1", true});
    }
    // One rate in the totals whose VAT four lines only make: the fifth, a disbursement, is the rest of the total before
    // VAT, at 0 %, for the reason the page gives. Where two lines could be that rest, neither is chosen.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-409") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Audit des stocks", "1", "300,00", "300,00"}) + Ligne(9, {"Conseil fiscal", "1", "125,00", "125,00"}) +
                     Ligne(10, {"Droits d'enregistrement avancés (débours)", "1", "32,18", "32,18"}) +
                     Ligne(11, {"Déplacements", "2", "40,00", "80,00"}) +
                     Totaux(13, {{"Total HT", "537,18"}, {"TVA 20 %", "101,00"}, {"Total TTC", "638,18"}}) +
                     Ligne(17, {"Les droits avancés pour le client sont hors champ de la TVA."});
        PoserTableau(p, 7, 11, x);
        cas.append({"un débours à 0 % hors de la base du taux", p, "20|20|0|20", false, "hors champ"});
        p.Cellules = Tete("FACTURE N° F-2025-410") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT"}) +
                     Ligne(8, {"Audit des stocks", "1", "100,00", "100,00"}) + Ligne(9, {"Conseil fiscal", "1", "100,00", "100,00"}) +
                     Ligne(10, {"Déplacements", "1", "250,00", "250,00"}) +
                     Totaux(12, {{"Total HT", "450,00"}, {"TVA 20 %", "70,00"}, {"Total TTC", "520,00"}}) +
                     Ligne(16, {"Les droits avancés pour le client sont hors champ de la TVA."});
        PoserTableau(p, 7, 10, x);
        cas.append({"une part à 0 % que deux lignes pourraient faire", p, "-1|-1|-1", true});
    }
    // Codes whose legend is written as text under the table; the lines of each code make the total VAT.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-403") + LignesCodees(7) + Ligne(11, {"A : TVA 20 % - B : TVA 5,5 %"}) +
                     Totaux(13, {{"Total HT", "40,00"}, {"TVA", "6,55"}, {"Total TTC", "46,55"}});
        PoserTableau(p, 7, 10, x);
        cas.append({"des codes et leur légende écrite", p, "20|5.5|20"});
        // The legend swapped: the VAT stated is not what its rates make.
        p.Cellules = Tete("FACTURE N° F-2025-404") + LignesCodees(7) + Ligne(11, {"A : TVA 5,5 % - B : TVA 20 %"}) +
                     Totaux(13, {{"Total HT", "40,00"}, {"TVA", "6,55"}, {"Total TTC", "46,55"}});
        cas.append({"une légende que la TVA contredit", p, "-1|-1|-1", true});
    }
    // Digits as codes under their own heading, the legend in one sentence, a VAT row for each rate; the same digits under
    // the VAT's heading, read as rates of 1 % and 2 % that no one uses.
    for (const auto& [enTete, nom] : {std::pair{"Code TVA", "des codes chiffrés, la légende en une phrase"},
                                      std::pair{"TVA", "des codes chiffrés lus comme des taux"}}) {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-405") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT", enTete}) +
                     Ligne(8, {"Main-d'œuvre", "3", "45,00", "135,00", "1"}) +
                     Ligne(9, {"Fournitures de rénovation", "1", "230,00", "230,00", "2"}) +
                     Totaux(11, {{"Total HT", "365,00"}, {"TVA 20 %", "27,00"}, {"TVA 10 %", "23,00"}, {"Total TTC", "415,00"}}) +
                     Ligne(16, {"Code TVA 1 = 20,00 % ; 2 = 10,00 %"});
        PoserTableau(p, 7, 9, x);
        cas.append({nom, p, "20|10"});
    }
    // Rates under a heading that names a reference: a rate is a rate whatever its heading.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-408") + Ligne(7, {"Désignation", "Qté", "PU HT", "Montant HT", "Réf. TVA"}) +
                     Ligne(8, {"Cahiers grand format", "10", "2,00", "20,00", "20 %"}) +
                     Ligne(9, {"Manuel de lecture", "2", "5,00", "10,00", "5,5 %"}) +
                     Totaux(11, {{"Total HT", "30,00"}, {"TVA", "4,55"}, {"Total TTC", "34,55"}});
        PoserTableau(p, 7, 9, x);
        cas.append({"des taux sous l'en-tête d'une référence", p, "20|5.5"});
    }
    // The legend as a small table of code and rate.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-406") + LignesCodees(7) +
                     Totaux(12, {{"Total HT", "40,00"}, {"TVA", "6,55"}, {"Total TTC", "46,55"}}) + Ligne(16, {"Code", "Taux"}) +
                     Ligne(17, {"A", "20 %"}) + Ligne(18, {"B", "5,5 %"});
        PoserTableau(p, 7, 10, x);
        cas.append({"une légende en tableau", p, "20|5.5|20"});
    }
    // A VAT breakdown by code: each code's lines make its base; a base of 10,00 is no rate of 10 %.
    {
        TkPage p;
        p.Cellules = Tete("FACTURE N° F-2025-407") + LignesCodees(7) + Ligne(12, {"Code", "Base HT", "Taux", "Montant TVA"}) +
                     Ligne(13, {"A", "30,00", "20 %", "6,00"}) + Ligne(14, {"B", "10,00", "5,5 %", "0,55"}) +
                     Totaux(16, {{"Total HT", "40,00"}, {"Total TVA", "6,55"}, {"Total TTC", "46,55"}});
        PoserTableau(p, 7, 10, x);
        cas.append({"un tableau de TVA par code", p, "20|5.5|20"});
    }
    return cas;
}
}  // namespace

TEST(TauxParLesSommes, LusJustesOuLaissesEtDitsDansChaqueFormat) {
    for (const TkCas& c : Cas())
        for (const TkFormat format : TousLesFormats) {
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("facture")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            const QString remarques = l.Remarques.join(u'|');
            EXPECT_EQ(TauxLus(l), c.Taux) << S(remarques);
            EXPECT_EQ(remarques.contains(QStringLiteral("leur taux n'est pas lu")), c.Dit) << S(remarques);
            if (*c.Motif) EXPECT_TRUE(l.MotifExoneration.contains(QString::fromUtf8(c.Motif))) << S(l.MotifExoneration);
        }
}
