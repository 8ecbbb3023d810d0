// The header values of an invoice read by their form, their place and the sums, in the formats where each layout
// arises: a header written in sentences, a row of labels over a row of values, labels wrapped over several rows, the
// ordinal sign, totals under words no list holds, the kind of a document that names itself otherwise. Each value is
// found and right, or found and flagged; a value missed fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "Kelto.Deviner.h"
#include "Kelto.Import.h"
#include "CasEnFormats.h"

using namespace pages;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// The client's block at the right of the header, the lines table under it from row ALigne, then its totals.
QList<TkCel> Corps(int ALigne, const char* ADesignation = "Pose de carrelage") {
    return QList<TkCel>{{4, 5, QStringLiteral("SARL Dupont")}, {5, 5, QStringLiteral("4 avenue Foch")}, {6, 5, QStringLiteral("75008 Paris")}} +
           Ligne(ALigne, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(ALigne + 1, {QString::fromUtf8(ADesignation), "10", "45,00", "450,00"});
}

QList<TkCel> Totaux(int ALigne, const char* AHt = "Total HT", const char* ATva = "TVA 20 %", const char* ATtc = "Total TTC") {
    return Ligne(ALigne, {"", "", QString::fromUtf8(AHt), "450,00"}) + Ligne(ALigne + 1, {"", "", QString::fromUtf8(ATva), "90,00"}) +
           Ligne(ALigne + 2, {"", "", QString::fromUtf8(ATtc), "540,00"});
}

TkPage Page(const QList<TkCel>& ATete, int ATableau = 8) {
    TkPage p;
    p.Cellules = ATete + Corps(ATableau) + Totaux(ATableau + 3);
    PoserTableau(p, ATableau, ATableau + 1);
    return p;
}

TkLu Numero(const TkLecture& l) { return {S(l.Numero), l.EstDouteux(TkChampDoc::cdNumero)}; }
TkLu DateLue(const TkLecture& l) { return {S(l.DateFacture.EnTexteIso()), l.EstDouteux(TkChampDoc::cdDate)}; }
TkLu Echeance(const TkLecture& l) { return {S(l.DateEcheance.EnTexteIso()), l.EstDouteux(TkChampDoc::cdEcheance)}; }
// The kind: a quote, else the type code; flagged when a remark asks to check it.
TkLu Sorte(const TkLecture& l) {
    const bool remarque = std::any_of(l.Remarques.cbegin(), l.Remarques.cend(),
                                      [](const QString& r) { return r.contains(QStringLiteral("son type")) || r.contains(QStringLiteral("ne se nomme")); });
    return {l.EstDevis ? "devis" : S(l.TypeCode), remarque};
}
TkLu TotauxLus(const TkLecture& l) {
    const auto m = [](bool ATrouve, double AMontant) { return ATrouve ? QString::number(AMontant) : QStringLiteral("-"); };
    return {S(m(l.TotalHtTrouve(), l.TotalHt) + u' ' + m(l.TotalTtcTrouve(), l.TotalTtc)),
            l.EstDouteux(TkChampDoc::cdTotalHt) || l.EstDouteux(TkChampDoc::cdTotalTtc)};
}
}  // namespace

TEST(EnTeteParLaForme, LuJusteOuSignaleDansChaqueFormat) {
    using Cas = TkCasEnFormats<>;
    const QList<TkFormat>& tous = TousLesFormats;
    QList<Cas> cas;

    // A header in sentences.
    {
        const TkPage p = Page(Ligne(1, {"Avoir n° A2023-362 établi à Paris le jeudi 6 avril 2023"}));
        cas.append({"le numéro d'une phrase", p, tous, Numero, "A2023-362"});
        cas.append({"la date d'une phrase", p, tous, DateLue, "2023-04-06"});
        cas.append({"un avoir par sa phrase", p, tous, Sorte, "381"});
    }
    // A letter whose subject is its title, over the basis of its fees in figures: a rate is never the number.
    {
        const TkPage p = Page(Ligne(1, {"Bordeaux, le 12 mai 2025"}) + Ligne(2, {"Objet : Facture d'honoraires n° HN-2025-014"}) +
                              Ligne(3, {"Coût prévisionnel des travaux : 80 000,00 € HT - taux d'honoraires : 9 %"}));
        cas.append({"le numéro de l'objet d'une lettre", p, tous, Numero, "HN-2025-014"});
        cas.append({"une facture nommée par l'objet d'une lettre", p, tous, Sorte, "380"});
    }
    // A table of header values whose quote column names the quote the invoice follows.
    cas.append({"le numéro d'un tableau d'en-tête qui cite son devis",
                Page(Ligne(1, {"FACTURE"}) + Ligne(2, {"Numéro", "Date d'émission", "Devis", "Projet"}) +
                     Ligne(3, {"WB-2024-115", "05/03/2024", "DV-2024-020", "Refonte du site"})),
                tous, Numero, "WB-2024-115"});
    // A credit note that cites the invoice it corrects: the cited number and its date are that invoice's.
    {
        const TkPage p = Page(Ligne(1, {"Facture d'avoir n° AV-2024-031 du 14 juin 2024"}) +
                              Ligne(2, {"Relatif à notre facture n° FA-2024-118 du 2 mai 2024"}));
        cas.append({"le numéro d'un avoir qui cite sa facture", p, tous, Numero, "AV-2024-031"});
        cas.append({"la date d'un avoir qui cite sa facture", p, tous, DateLue, "2024-06-14"});
    }
    {
        // The whole title block in one cell, as a frame beside the letterhead writes it.
        const TkPage p = Page(Ligne(1, {"AVOIR\nAvoir n° AV-2024-032 établi à Lyon le vendredi 20 décembre 2024\n"
                                        "Échéance : 20/12/2024\nSuite à la facture n° FA-2024-140 du 28/11/2024"}));
        cas.append({"le numéro d'un avoir dont le cadre cite sa facture", p, {fClasseur}, Numero, "AV-2024-032"});
        cas.append({"la date d'un avoir dont le cadre cite sa facture", p, {fClasseur}, DateLue, "2024-12-20"});
    }
    {
        const TkPage p = Page(Ligne(1, {"Avoir n° AV-2024-033 du 14/06/2024"}) + Ligne(2, {"Facture n° FA-2024-150"}));
        cas.append({"deux numéros de titre", p, tous, [](const TkLecture& l) { return TkLu{Numero(l).Signale ? "signalé" : "silence", false}; },
                    "signalé"});
    }
    cas.append({"un devis portant son numéro", Page(Ligne(1, {"Devis portant le n° DE-2024-0074"}) + Ligne(2, {"Date : 05/03/2024"})), tous,
                Sorte, "devis"});
    {
        TkPage p = Page(Ligne(1, {"Facture d'acompte portant le n° AC-2024-0031"}) + Ligne(2, {"Date : 05/03/2024"}) +
                        Ligne(3, {"Devis n° D2024-0185 du 12/02/2024"}));
        p.Cellules.removeIf([](const TkCel& c) { return c.Ligne == 9; });
        p.Cellules += Ligne(9, {"Acompte de 20 % sur devis n° D2024-0185", "1", "450,00", "450,00"});
        cas.append({"une facture d'acompte qui cite son devis", p, tous, Sorte, "386"});
        cas.append({"le numéro d'une facture d'acompte qui cite son devis", p, tous, Numero, "AC-2024-0031"});
    }
    // A label wrapped over three rows, under a title that is no kind.
    {
        const TkPage p = Page(Ligne(1, {"NOTE D'ARRHES"}) + Ligne(2, {"Facture d'acompte"}) + Ligne(3, {"portant le"}) +
                              Ligne(4, {"n°", "AR-2025-118"}) + Ligne(6, {"Date : 05/03/2025"}));
        cas.append({"une note d'arrhes qui se dit facture d'acompte", p, {fClasseur, fPdf}, Sorte, "386"});
        cas.append({"le numéro sous un libellé sur trois rangées", p, {fClasseur, fPdf}, Numero, "AR-2025-118"});
    }
    // Documents that never name themselves an invoice.
    cas.append({"un chiffrage numéroté comme une proposition",
                Page(Ligne(1, {"Chiffrage matériel"}) + Ligne(2, {"N° de proposition : P-2025-041"}) + Ligne(3, {"Date : 05/03/2025"})), tous,
                Sorte, "devis"});
    cas.append({"une estimation de facture",
                Page(Ligne(1, {"Estimation de votre facture annuelle"}) + Ligne(2, {"Référence : EST-2025-77"}) + Ligne(3, {"Date : 05/03/2025"})),
                tous, Sorte, "devis"});
    cas.append({"un relevé qui ne se nomme pas",
                Page(Ligne(1, {"Relevé de prestations"}) + Ligne(2, {"Référence : R-2025-7"}) + Ligne(3, {"Date : 05/03/2025"})), tous,
                [](const TkLecture& l) { return TkLu{Sorte(l).Signale ? "remarque" : "silence", false}; }, "remarque"});
    // Labels wrapped over two rows, the value beside the last.
    {
        const TkPage p = Page(Ligne(1, {"FACTURE"}) + Ligne(2, {"Réf. de la"}) + Ligne(3, {"présente facture", "", "TR-2025-0230"}) +
                              Ligne(4, {"Document daté"}) + Ligne(5, {"du", "", "19/09/2025"}));
        cas.append({"le numéro sous un libellé sur deux rangées", p, {fClasseur, fPdf}, Numero, "TR-2025-0230"});
        cas.append({"la date sous un libellé sur deux rangées", p, {fClasseur, fPdf}, DateLue, "2025-09-19"});
    }
    // A date wrapped over two rows by a narrow cell, beside its label or in the title's sentence.
    cas.append({"une date coupée sous son libellé",
                Page(Ligne(1, {"FACTURE N° F-2025-0300"}) + Ligne(2, {"Document daté du", "", "samedi 20 septembre"}) + Ligne(3, {"", "", "2025"})),
                {fClasseur, fPdf}, DateLue, "2025-09-20"});
    cas.append({"une date coupée dans la phrase du titre",
                Page(Ligne(1, {"Avoir n° AV-2024-034 établi à Lyon le vendredi 20"}) + Ligne(2, {"décembre 2024"})), tous, DateLue,
                "2024-12-20"});
    // The ordinal sign, and a date written in words after a label of its own.
    {
        const TkPage p = Page(Ligne(1, {"FACTURE"}) + Ligne(2, {"Nº facture", "", "F-00408"}) + Ligne(3, {"Délivrée le", "", "1er février 2025"}));
        cas.append({"le signe ordinal", p, tous, Numero, "F-00408"});
        cas.append({"délivrée le", p, tous, DateLue, "2025-02-01"});
    }
    // A row of labels over a row of values; on the PDF the labels are one run over the values.
    {
        TkPage p = Page(Ligne(1, {"FACTURE"}) + Ligne(2, {"N°", "Date", "Échéance"}) + Ligne(3, {"G2023000386", "12.04.2023", "27.05.2023"}));
        p.EnPdf = Ligne(2, {"N°                                                       Date                 Échéance"});
        cas.append({"le numéro sous son libellé", p, tous, Numero, "G2023000386"});
        cas.append({"la date sous son libellé", p, tous, DateLue, "2023-04-12"});
        cas.append({"l'échéance sous son libellé", p, tous, Echeance, "2023-05-27"});
    }
    // Two labels glued into one run by the PDF's producer over their two dates, another label beside them.
    {
        TkPage p = Page(Ligne(1, {"FACTURE N° FA0049"}) + Ligne(2, {"", "Date d'émission", "Date d'échéance", "Code client"}) +
                        Ligne(3, {"", "09/09/2025", "24/09/2025", "C2939"}));
        p.EnPdf = Ligne(2, {"", "Date d'émissionDate d'échéance", "", "Code client"});
        p.X = {40, 250, 330, 440, 500};
        // Each label over its value confirms it: neither is flagged.
        const auto confirmee = [](TkLu ALu) { return TkLu{ALu.Valeur + (ALu.Signale ? " (signalée)" : ""), false}; };
        cas.append({"la date sous deux libellés collés", p, tous, [=](const TkLecture& l) { return confirmee(DateLue(l)); }, "2025-09-09"});
        cas.append({"l'échéance sous deux libellés collés", p, tous, [=](const TkLecture& l) { return confirmee(Echeance(l)); },
                    "2025-09-24"});
    }
    // A box of headings over its values, the first naming the piece and its mark ("Facture N°").
    for (const auto& [titre, entete] : {std::pair{"FACTURE", "Facture N°"}, std::pair{"FACTURE D'ACOMPTE", "Acompte N°"}}) {
        TkPage p = Page(Ligne(1, {titre}) + Ligne(2, {entete, "Date", "Code client", "Règlement"}) +
                        Ligne(3, {"M202307-488", "08/07/2023", "C3900", "comptant"}));
        p.EnPdf = Ligne(2, {QString::fromUtf8(entete) + QStringLiteral("                    Date                    Code client                    Règlement")});
        cas.append({"le numéro sous l'en-tête de la pièce", p, tous, Numero, "M202307-488"});
    }
    // The date of an act the letterhead cites, or of the start of a period, is not the issue date.
    cas.append({"la date d'un arrêté dans l'en-tête de lettre",
                Page(Ligne(1, {"Classement « tourisme » par arrêté du 23/05/2021 - 168 emplacements"}) +
                     Ligne(2, {"FACTURE D'ACOMPTE"}) + Ligne(3, {"Acompte N°", "Date", "Code client"}) +
                     Ligne(4, {"FA236458", "07/05/2024", "C4105"})),
                tous, DateLue, "2024-05-07"});
    cas.append({"la date du début des séances",
                Page(Ligne(1, {"", "", "", "", "Rennes, le mercredi 14 janvier 2026"}) + Ligne(2, {"Objet :", "Facture n° STU-2026-673"}) +
                     Ligne(3, {"Séances à partir du 7 décembre 2025, studios A et B"})),
                tous, DateLue, "2026-01-14"});
    // A credit note that gives its number and its date in a sentence, then the invoice it corrects.
    {
        const TkPage p = Page(Ligne(1, {"AVOIR"}) + Ligne(2, {"Veuillez trouver ci-dessous notre avoir n° AV-M3479 du 08.08.23."}) +
                              Ligne(3, {"Avoir sur notre facture n° M202307-755 du 04.07.23"}));
        cas.append({"le numéro d'un avoir dans une phrase", p, tous, Numero, "AV-M3479"});
        cas.append({"la date d'un avoir dans une phrase", p, tous, DateLue, "2023-08-08"});
    }
    // A title in words of its own with its number, the date and its label beside it on its row.
    // In a text PDF the title and the date's label and value make one run, set apart by a wide gap.
    {
        TkPage p = Page(Ligne(1, {"Déclaration de transport de déchets, récépissé n° 2021-41-0331"}) +
                        Ligne(2, {"Relevé de facturation n° REL202412/009", "Date :", "02/12/2024"}));
        p.EnPdf = Ligne(2, {"Relevé de facturation n° REL202412/009          Date : 02/12/2024"});
        cas.append({"le numéro d'un relevé titré, sa date à côté", p, tous, Numero, "REL202412/009"});
        cas.append({"la date à côté du titre d'un relevé", p, tous, DateLue, "2024-12-02"});
    }
    // An invoice titled in words of its own, the quote it follows labelled under its number: an invoice.
    cas.append({"le devis cité sous une facture titrée en mots",
                Page(Ligne(1, {"Facture de fourniture et pose"}) + Ligne(2, {"Réf.", "FC-079119"}) + Ligne(3, {"Émise le", "03-06-2024"}) +
                     Ligne(4, {"Devis", "DV34503"})),
                tous, Sorte, "380"});
    // Numbers labelled as a meter's, an order's, or a VAT number, before the invoice's own.
    {
        const TkPage p = Page(Ligne(1, {"FACTURE"}) + Ligne(2, {"N° de compteur", "", "40012345678"}) +
                                  Ligne(3, {"N° de commande", "", "CDE-2025-88"}) + Ligne(7, {"N° TVA intracommunautaire", "", "FR23350504007"}) +
                                  Ligne(8, {"Numéro", "", "FA-2025-0210"}) + Ligne(9, {"Date : 05/03/2025"}),
                              11);
        cas.append({"le numéro après ceux d'autres pièces", p, tous, Numero, "FA-2025-0210"});
    }
    // A number without a label: in the title's line, or alone in a box at the top right with the date under it.
    cas.append({"le numéro de la ligne du titre", Page(Ligne(1, {"Avoir sur retours AV25/0318"}) + Ligne(2, {"Date : 05/03/2025"})),
                tous, Numero, "AV25/0318"});
    // A title that names the document in words of its own, its number after the mark; a member's number under it or above
    // it is not the document's.
    cas.append({"le numéro d'un titre en mots propres, le numéro d'adhérent dessous",
                Page(Ligne(1, {"Avis de cotisation n° C-2025-017"}) + Ligne(2, {"Adhérent n° 4352"}) + Ligne(3, {"Date : 05/03/2025"})), tous,
                Numero, "C-2025-017"});
    cas.append({"le numéro d'un titre en mots propres, le numéro d'adhérent dessus",
                Page(Ligne(1, {"Adhérent n° 4352"}) + Ligne(2, {"Appel de cotisation n° 2025-118"}) + Ligne(3, {"Date : 05/03/2025"})), tous,
                Numero, "2025-118"});
    for (const auto& [numero, date] : {std::pair{"JT 25-310427", "14.03.2025"}, std::pair{"R2503.118", "7 mars 2025"}}) {
        const TkPage p = Page(Ligne(1, {"Jardinerie des Tilleuls", "", "", "", numero}) + Ligne(2, {"12 chemin des Prés", "", "", "", date}) +
                              Ligne(3, {"FACTURE"}));
        cas.append({"le numéro seul dans un cadre en haut à droite", p, tous, Numero, numero});
    }
    // The number the page labels as its own, before or after a reference of another kind.
    {
        const TkPage p = Page(Ligne(1, {"FACTURE"}) + Ligne(2, {"Numéro de facture attribué : FT-2025-207"}) +
                              Ligne(3, {"Réf. de convention CV25-881"}) + Ligne(6, {"Date : 05/03/2025"}));
        cas.append({"le numéro attribué avant une convention", p, tous, Numero, "FT-2025-207"});
    }
    {
        const TkPage p = Page(Ligne(1, {"FACTURE D'ACOMPTE"}) + Ligne(2, {"Référence douane 24FR33105977210448"}) +
                              Ligne(3, {"Acompte numéroté AC/2024/00318"}) + Ligne(6, {"Date : 05/03/2025"}));
        cas.append({"le numéro d'une pièce numérotée après une référence de douane", p, tous, Numero, "AC/2024/00318"});
    }
    // The one date of the header that no word gives to another event.
    {
        const TkPage p = Page(Ligne(1, {"FACTURE F-2024-0042", "", "", "", "21-02-2024"}) + Ligne(2, {"Livraison : 18-02-2024"}));
        cas.append({"la seule date que rien ne réclame", p, tous, DateLue, "2024-02-21"});
    }
    {
        const TkPage p = Page(Ligne(1, {"FACTURE N° F-2025-0117"}) + Ligne(2, {"Émise le 04 Mar 2025"}));
        cas.append({"une date au mois abrégé en anglais", p, tous, DateLue, "2025-03-04"});
    }
    // Totals under words that no list holds: the sums tell them.
    {
        TkPage p = Page(Ligne(1, {"FACTURE N° F-2025-0201"}) + Ligne(2, {"Date : 05/03/2025"}));
        p.Cellules.removeIf([](const TkCel& c) { return c.Ligne >= 11; });
        p.Cellules += Totaux(11, "Solde HT des mouvements", "TVA 20 %", "Net TTC grossiste");
        cas.append({"des totaux aux mots inconnus", p, tous, TotauxLus, "450 540"});
    }
    {
        TkPage p = Page(Ligne(1, {"FACTURE N° F-2025-0202"}) + Ligne(2, {"Date : 05/03/2025"}));
        p.Cellules.removeIf([](const TkCel& c) { return c.Ligne >= 11; });
        p.Cellules += Totaux(11, "Montant des travaux hors taxes", "TVA 20 %", "Coût des travaux TTC");
        cas.append({"des totaux de travaux", p, tous, TotauxLus, "450 540"});
    }
    // A subtotal, a deduction, then the total: the total without VAT is the one the VAT and the total with it make.
    {
        TkPage p = Page(Ligne(1, {"FACTURE N° F-2025-0205"}) + Ligne(2, {"Date : 05/03/2025"}));
        p.Cellules.removeIf([](const TkCel& c) { return c.Ligne >= 11; });
        p.Cellules += Ligne(11, {"", "", "Sous-total HT", "450,00"}) + Ligne(12, {"", "", "Remise 10 %", "- 45,00"}) +
                      Ligne(13, {"", "", "Total HT", "405,00"}) + Ligne(14, {"", "", "TVA 20 %", "81,00"}) +
                      Ligne(15, {"", "", "Total toutes taxes comprises", "486,00"});
        cas.append({"un sous-total avant une remise", p, tous, TotauxLus, "405 486"});
    }
    // Amounts whose currency sign the page's font could not map.
    {
        TkPage p = Page(Ligne(1, {"FACTURE N° F-2025-0204"}) + Ligne(2, {"Date : 05/03/2025"}));
        p.Cellules.removeIf([](const TkCel& c) { return c.Ligne >= 11; });
        p.Cellules += Ligne(11, {"", "", "Montant net HT", "450,00 ?"}) + Ligne(12, {"", "", "Montant TVA", "90,00 ?"}) +
                      Ligne(13, {"", "", "Montant TTC", "540,00 ?"});
        cas.append({"des montants au signe illisible", p, tous, TotauxLus, "450 540"});
    }
    // Prices with VAT: the lines add up to the total with VAT, and the total without it is the amount that the VAT
    // completes.
    {
        TkPage p = Page(Ligne(1, {"FACTURE N° F-2025-0203"}) + Ligne(2, {"Date : 05/03/2025"}));
        p.Cellules.removeIf([](const TkCel& c) { return c.Ligne >= 8; });
        p.Cellules += Ligne(8, {"Désignation", "Qté", "PU TTC", "Montant TTC"}) + Ligne(9, {"Pose de carrelage", "10", "54,00", "540,00"}) +
                      Ligne(11, {"", "", "Travaux hors taxes", "450,00"}) + Ligne(12, {"", "", "TVA 20 %", "90,00"}) +
                      Ligne(13, {"", "", "Coût des travaux", "540,00"});
        cas.append({"des prix TTC qui font le total", p, tous, TotauxLus, "450 540"});
    }

    for (const Cas& c : cas)
        for (const TkFormat format : c.Formats) {
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("piece")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            EXPECT_FALSE(l.Lignes.isEmpty()) << S(l.Remarques.join(u'|'));
            const TkLu lu = c.Lire(l);
            // Found: right, or wrong with its flag and a remark that says it.
            EXPECT_FALSE(lu.Valeur.empty() || lu.Valeur == "-") << S(l.Remarques.join(u'|'));
            EXPECT_TRUE(lu.Valeur == c.Vrai || lu.Signale) << lu.Valeur << "\n" << S(l.Remarques.join(u'|'));
            if (lu.Signale) EXPECT_FALSE(l.Remarques.isEmpty());
        }
}

// Lines given as blocks of labelled values, no table, then the totals under words no list holds: the total row is never
// read as a line, nor a block's "Montant HT" the total; the totals are the amounts the sums make (with VAT − VAT, or
// without VAT + VAT under a total with VAT whose words no list holds).
TEST(EnTeteParLaForme, LaRangeeDuTotalNEstJamaisUneLigne) {
    for (const char* totalTtc : {"Total TTC", "Somme due TTC"}) {
        SCOPED_TRACE(totalTtc);
        TkPage p;
        p.Cellules = Ligne(1, {"FACTURE N° F-2025-0207"}) + Ligne(2, {"Date : 05/03/2025"}) + Ligne(4, {"", "", "", "SARL Dupont"}) +
                     Ligne(5, {"", "", "", "4 avenue Foch"}) + Ligne(6, {"", "", "", "75008 Paris"});
        int r = 8;
        for (const auto& [article, quantite, prix, montant] :
             {std::tuple{"Taille-haie électrique", "2", "120,00", "240,00"}, std::tuple{"Sécateur de force", "1", "30,00", "30,00"}}) {
            p.Cellules += Ligne(r, {"Article :", article}) + Ligne(r + 1, {"Quantité :", quantite}) +
                          Ligne(r + 2, {"Prix unitaire HT :", prix}) + Ligne(r + 3, {"Montant HT :", montant});
            r += 5;
        }
        p.Cellules += Ligne(r + 1, {"", "", "", "Montant hors taxes", "270,00"}) +
                      Ligne(r + 2, {"", "", "", "Montant TVA (20 %)", "54,00"}) +
                      Ligne(r + 3, {"", "", "", QString::fromUtf8(totalTtc), "324,00"});
        for (const TkFormat format : TousLesFormats) {
            SCOPED_TRACE(NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(p, format, QStringLiteral("blocs")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            for (const TkLigneLue& ligne : l.Lignes)
                EXPECT_FALSE(ligne.Designation.contains(QStringLiteral("hors taxes"))) << S(ligne.Designation);
            EXPECT_TRUE(l.TotalHtTrouve()) << S(l.Remarques.join(u'|'));
            EXPECT_DOUBLE_EQ(l.TotalHt, 270);
            EXPECT_DOUBLE_EQ(l.TotalTtc, 324);
        }
    }
}
