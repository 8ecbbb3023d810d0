// The kind of a document by its whole wording, in each format where it arises: a quote under another name (an offer, a
// proposal, a letter that proposes works and asks for the client's agreement) is a quote; a deposit invoice titled
// "Acompte …" is a deposit invoice; an invoice whose title goes on with other words is an invoice; a credit note keeps
// the invoice it corrects apart from its own number. The remark on the kind is said only when it is true.
#include <gtest/gtest.h>

#include <string>

#include "Kelto.Deviner.h"
#include "Kelto.Import.h"
#include "PagesEnFormats.h"

using namespace pages;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// A page whose header is ATete (rows 1 to 6), the client's block at the right, one line of works, its totals, and
// AFin under the totals (a closing formula).
TkPage Page(const QList<TkCel>& ATete, const QList<TkCel>& AFin = {}) {
    TkPage p;
    p.Cellules = ATete + QList<TkCel>{{3, 5, QStringLiteral("SARL Dupont")}, {4, 5, QStringLiteral("4 avenue Foch")},
                                      {5, 5, QStringLiteral("75008 Paris")}} +
                 Ligne(8, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(9, {"Pose de carrelage", "10", "45,00", "450,00"}) +
                 Ligne(11, {"", "", "Total HT", "450,00"}) + Ligne(12, {"", "", "TVA 20 %", "90,00"}) +
                 Ligne(13, {"", "", "Total TTC", "540,00"}) + AFin;
    p.TableauDebut = 8, p.TableauFin = 9;
    p.X = {40, 250, 310, 370, 430};
    return p;
}

const QString kSansNom = QStringLiteral(
    "Le document ne se nomme nulle part facture, avoir ni facture d'acompte : il est lu comme une facture, vérifiez son type.");

// The kind as the reading gives it: "devis", else the type code ("" when none).
std::string Sorte(const TkLecture& l) { return l.EstDevis ? "devis" : S(l.TypeCode); }

bool ParleDuType(const TkLecture& l) {
    return std::any_of(l.Remarques.cbegin(), l.Remarques.cend(), [](const QString& r) { return r.contains(QStringLiteral("son type")); });
}
}  // namespace

TEST(GenreParLaFormulation, ChaqueDocumentLuCommeCeQuIlSeNomme) {
    const struct Cas {
        const char* Nom;
        TkPage Page;
        const char* Sorte;
        // The remark that the document names no kind of invoice (or another piece) is due.
        bool RemarqueDeType;
    } cas[] = {
        {"une offre industrielle", Page(Ligne(1, {"OFFRE INDUSTRIELLE"}) + Ligne(2, {"Date : 05/03/2025"}),
                                        Ligne(15, {"Proposition valable deux mois. Bon pour accord"})),
         "devis", false},
        {"une offre de location", Page(Ligne(1, {"OFFRE DE LOCATION"}) + Ligne(2, {"Proposition numérotée P-2025-118"})), "devis", false},
        {"une offre chiffrée", Page(Ligne(1, {"OFFRE COMMERCIALE CHIFFRÉE"}) + Ligne(2, {"Offre émise sous le n° OC-5521"})), "devis",
         false},
        {"une lettre qui propose des travaux",
         Page(Ligne(1, {"Lyon, le 5 mars 2025"}) + Ligne(2, {"Nous vous proposons de réaliser les travaux suivants :"}),
              Ligne(15, {"Proposition valable deux mois. Bon pour accord : date, signature et cachet du client."})),
         "devis", false},
        {"un acompte numéroté", Page(Ligne(1, {"Acompte numéroté AC/2024/00254"}) + Ligne(2, {"Date : 05/03/2025"})), "386", false},
        {"un acompte au démarrage", Page(Ligne(1, {"Acompte au démarrage du chantier"}) + Ligne(2, {"Date : 05/03/2025"})), "386", false},
        {"un acompte sur une proposition",
         Page(Ligne(1, {"Acompte de 30 % sur la proposition n° 2024/02/143"}) + Ligne(2, {"Date : 05/03/2025"})), "386", false},
        {"une facture au titre de plusieurs mots, son numéro à part",
         Page(Ligne(1, {"", "", "", "", "N° FM-2025-0091"}) + Ligne(2, {"Facture d'atelier mécanique"}) + Ligne(6, {"Date : 05/03/2025"})),
         "380", false},
        {"une facture qui cite la proposition acceptée",
         Page(Ligne(1, {"FACTURE N° F-2025-0310"}) + Ligne(2, {"Date : 05/03/2025"}),
              Ligne(15, {"Suite à notre proposition valable deux mois, acceptée le 12/02/2025."})),
         "380", false},
        {"une facture de solde qui cite le devis signé",
         Page(Ligne(1, {"Facture de solde"}) + Ligne(2, {"N° : FS-2025-014"}) + Ligne(3, {"Date : 05/03/2025"}) +
              Ligne(4, {"Devis n° DV-2025-77 signé le 12/02/2025"})),
         "380", false},
        {"une facture rectificative qui se dit avoir",
         Page(Ligne(1, {"Facture rectificative - avoir"}) + Ligne(2, {"N° AV-2025-031"}) + Ligne(3, {"Date : 05/03/2025"})), "381",
         false},
        {"un document sans aucun nom", Page(Ligne(1, {"Référence : R-2025-7"}) + Ligne(2, {"Date : 05/03/2025"})), "", true},
        {"un relevé", Page(Ligne(1, {"Relevé de prestations"}) + Ligne(2, {"Date : 05/03/2025"})), "", true},
        {"un acompte déduit n'est pas un titre",
         Page(Ligne(1, {"Référence : R-2025-8"}) + Ligne(2, {"Date : 05/03/2025"}) + Ligne(3, {"Acompte versé", "", "", "100,00"})), "",
         true},
    };
    for (const Cas& c : cas)
        for (const TkFormat format : {fClasseur, fWord, fPdf}) {
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("piece")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            SCOPED_TRACE(S(l.Remarques.join(u'|')));
            EXPECT_EQ(Sorte(l), c.Sorte);
            EXPECT_EQ(ParleDuType(l), c.RemarqueDeType);
            EXPECT_EQ(l.Remarques.contains(kSansNom), c.RemarqueDeType && std::string(c.Nom) != "un relevé");
            // A quote under another name is told by the words that make it one, once.
            if (l.EstDevis) {
                EXPECT_EQ(std::count_if(l.Remarques.cbegin(), l.Remarques.cend(),
                                        [](const QString& r) { return r.contains(QStringLiteral("un devis ne devient pas une facture")); }),
                          1);
                EXPECT_FALSE(l.NomDuDocument.isEmpty());
            }
            // The draft keeps the kind read: a deposit invoice's draft is a deposit invoice.
            if (!l.EstDevis && !l.TypeCode.isEmpty()) EXPECT_EQ(S(PreparerBrouillonLu(l, {}, false).TypeCode), c.Sorte);
        }
}

// A credit note that cites the invoice it corrects, in its title's sentence or lower on the page: that invoice is the
// one its draft cites, never the credit note's own number.
TEST(GenreParLaFormulation, LAvoirCiteLaFactureQuIlCorrige) {
    const struct Cas {
        const char* Nom;
        TkPage Page;
        const char *Numero, *Citee, *DateCitee;
    } cas[] = {
        {"la facture dans la phrase du titre",
         Page(Ligne(1, {"Avoir établi en déduction de la facture 2025/04/379"}) + Ligne(2, {"Avoir n° AV-2025-017"}) +
              Ligne(3, {"Date : 05/05/2025"})),
         "AV-2025-017", "2025/04/379", ""},
        {"la facture sous le titre, avec sa date",
         Page(Ligne(1, {"AVOIR N° AV-2025-018"}) + Ligne(2, {"Date : 05/05/2025"}) +
              Ligne(3, {"Ce geste commercial porte sur la facture F2305439 du 12/04/2025."})),
         "AV-2025-018", "F2305439", "2025-04-12"},
        {"une note d'avoir sous le numéro d'entrepositaire du vendeur",
         Page(Ligne(1, {"Entrepositaire agréé n° FR12345E6789"}) + Ligne(3, {"Note d'avoir n° AV2503-118"}) +
              Ligne(4, {"Date : 05/05/2025"}) + Ligne(5, {"Avoir sur facture n° FC2502-901"})),
         "AV2503-118", "FC2502-901", ""},
        {"la facture que l'avoir remplace en partie, sous le titre",
         Page(Ligne(1, {"Avoir n° AV-2025-019 du vendredi 6 juin 2025"}) +
              Ligne(3, {"Annule et remplace partiellement notre facture n° FC2505-212"})),
         "AV-2025-019", "FC2505-212", ""},
    };
    for (const Cas& c : cas)
        for (const TkFormat format : {fClasseur, fWord, fPdf}) {
            SCOPED_TRACE(std::string(c.Nom) + " — " + NomDuFormat(format));
            const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(c.Page, format, QStringLiteral("avoir")));
            ASSERT_TRUE(document);
            const TkLecture l = DevinerFeuille(*document, -1);
            SCOPED_TRACE(S(l.Remarques.join(u'|')));
            EXPECT_EQ(S(l.TypeCode), "381");
            EXPECT_EQ(S(l.Numero), c.Numero);
            // The cited invoice's number is no other number of the title: the credit note's own stands confirmed.
            EXPECT_EQ(l.SansConfirmation & (1u << unsigned(TkChampDoc::cdNumero)), 0u);
            EXPECT_EQ(S(l.FactureCitee), c.Citee);
            EXPECT_EQ(S(l.DateFactureCitee.EnTexteIso()), c.DateCitee);
            const TkFactureSaisie brouillon = PreparerBrouillonLu(l, {}, false);
            ASSERT_EQ(brouillon.References.size(), 1);
            EXPECT_EQ(S(brouillon.References.first().Numero), c.Citee);
        }
    // A credit note whose only number the page gives after the word « facture »: that number is the corrected
    // invoice's as likely as its own, and stands in doubt.
    const std::unique_ptr<TkDocumentLu> avoir = LireDocument(Ecrire(
        Page(Ligne(1, {"AVOIR"}) + Ligne(2, {"Date : 05/05/2025"}) + Ligne(3, {"Annulation de la commande, facture n° FC2505-301"})),
        fClasseur, QStringLiteral("avoir")));
    const TkLecture a = DevinerFeuille(*avoir, -1);
    EXPECT_EQ(S(a.TypeCode), "381");
    EXPECT_EQ(S(a.Numero), "FC2505-301");
    EXPECT_NE(a.SansConfirmation & (1u << unsigned(TkChampDoc::cdNumero)), 0u);
    // An invoice that cites its quote cites no invoice.
    const std::unique_ptr<TkDocumentLu> facture = LireDocument(
        Ecrire(Page(Ligne(1, {"FACTURE N° F-2025-0311"}) + Ligne(2, {"Date : 05/05/2025"}) + Ligne(3, {"Selon devis D-2025-40"})), fClasseur,
               QStringLiteral("facture")));
    const TkLecture l = DevinerFeuille(*facture, -1);
    EXPECT_TRUE(l.FactureCitee.isEmpty());
    EXPECT_TRUE(PreparerBrouillonLu(l, {}, false).References.isEmpty());
}
