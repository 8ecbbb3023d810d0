// Every sentence of the checks is true of the document it is said of: each is said where it holds and kept silent where
// it does not. A figure is named by what it was read as (never a total called the VAT); a client block is set aside only
// by the company's own identity, never by the page's other party; a block without its town is in doubt.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Kelto.Deviner.h"
#include "Kelto.Import.h"
#include "PagesEnFormats.h"

using namespace pages;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// Totals read as given, over one line that makes the total without VAT.
TkLecture Totaux(double AHt, double ATva, double ATtc) {
    TkLecture l;
    l.Colonnes.LigneEnTete = 3;
    TkLigneLue ligne;
    ligne.Ligne = 4, ligne.Designation = QStringLiteral("Pièces"), ligne.Quantite = 1, ligne.PrixUnitaire = AHt, ligne.Montant = AHt;
    ligne.TauxTva = -1, ligne.MontantLu = true;
    l.Lignes = {ligne};
    l.Numero = QStringLiteral("F1"), l.DateFacture = TkDate::Encoder(2025, 3, 5), l.Client = QStringLiteral("SARL Dupont");
    l.TotalHt = AHt, l.SourceTotalHt = SourceEn(8, 4);
    l.Tva = {TkTvaLue{20, ATva, SourceEn(9, 4)}}, l.TotalTva = ATva;
    l.TotalTtc = ATtc, l.SourceTotalTtc = SourceEn(10, 4);
    VerifierLecture(l);
    return l;
}

// An invoice whose seller's letterhead opens the page, its client block (column E from row 3) AClient, with APied under
// its totals.
TkLecture Facture(const QStringList& AClient, const QList<TkCel>& APied = {}) {
    TkPage p;
    p.Cellules = Ligne(1, {"Menuiserie Vasseur"}) + Ligne(2, {"3 rue du Port"}) + Ligne(3, {"59140 Dunkerque"}) +
                 Ligne(7, {"FACTURE N° F-2025-0412"}) + Ligne(8, {"Date : 05/03/2025"});
    for (int i = 0; i < AClient.size(); ++i) p.Cellules.append({3 + i, 5, AClient[i]});
    p.Cellules += Ligne(10, {"Désignation", "Qté", "PU HT", "Montant HT"}) + Ligne(11, {"Pose de carrelage", "10", "45,00", "450,00"}) +
                  Ligne(13, {"", "", "Total HT", "450,00"}) + Ligne(14, {"", "", "TVA 20 %", "90,00"}) +
                  Ligne(15, {"", "", "Total TTC", "540,00"}) + APied;
    p.TableauDebut = 10, p.TableauFin = 11;
    p.X = {40, 250, 310, 370, 430};
    const std::unique_ptr<TkDocumentLu> document = LireDocument(Ecrire(p, fClasseur, QStringLiteral("facture")));
    return document ? DevinerFeuille(*document, -1) : TkLecture();
}

const QStringList kLaurent = {QStringLiteral("SA Atelier Laurent"), QStringLiteral("77 rue du Général de Gaulle"), QStringLiteral("BP 214"),
                              QStringLiteral("76600 Le Havre"), QStringLiteral("SIRET 552 100 554 00021")};
}  // namespace

TEST(PhrasesVraies, ChaquePhraseDiteOuElleEstVraieEtSeulementLa) {
    const struct Cas {
        const char* Nom;
        std::function<TkLecture()> Lire;
        const char* Phrase;  // a piece of the sentence
        bool Dite;
    } cas[] = {
        {"un total lu comme TVA", [] { return Totaux(311.63, 584.89, 701.87); }, "Le montant lu comme TVA (584,89) atteint le total HT lu (311,63)",
         true},
        {"une TVA à son taux", [] { return Totaux(311.63, 62.33, 373.96); }, "lu comme TVA", false},
        {"une TVA hors des taux", [] { return Totaux(311.63, 70, 373.96); },
         "Le montant lu comme TVA (70,00) ne répond pas aux taux de la facture, qui font 62,33", true},
        // The client's own mentions printed again at the foot of its document name it, not its seller.
        {"le bloc du client que citent les mentions du pied",
         [] { return Facture(kLaurent, Ligne(17, {"Bon pour accord : SA Atelier Laurent, SIRET 552 100 554 00021, RCS Le Havre"})); },
         "porte le nom ou les identifiants", false},
        {"le bloc de l'entreprise elle-même",
         [] {
             TkLecture l = Facture(kLaurent);
             EcarterClientVendeur(l, QStringLiteral("552100554"), {QStringLiteral("SA Atelier Laurent"), QString()});
             VerifierLecture(l);
             return l;
         },
         "porte le nom ou les identifiants de votre entreprise", true},
        {"un bloc sans sa ville",
         [] {
             return Facture({QStringLiteral("Client :"), QStringLiteral("Madame Chloé Dupont"), QStringLiteral("Résidence Les Cèdres - 4 rue Voltaire")});
         },
         "n'a ni code postal ni ville", true},
        {"un bloc avec sa ville",
         [] {
             return Facture({QStringLiteral("Client :"), QStringLiteral("Madame Chloé Dupont"), QStringLiteral("Résidence Les Cèdres - 4 rue Voltaire"),
                             QStringLiteral("76600 Le Havre")});
         },
         "Le client lu", false},
        {"un nom coupé",
         [] { return Facture({QStringLiteral("Client :"), QStringLiteral("SASU Fournitures Thomas &"), QStringLiteral("12 rue Neuve"),
                              QStringLiteral("59000 Lille")}); },
         "(« SASU Fournitures Thomas & ») finit sur un mot ou un signe qui ne finit pas un nom", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        const TkLecture l = c.Lire();
        const QString remarques = l.Remarques.join(u'|');
        SCOPED_TRACE(S(l.Client) + "\n" + S(remarques));
        EXPECT_EQ(remarques.contains(QString::fromUtf8(c.Phrase)), c.Dite);
        EXPECT_FALSE(remarques.contains(QStringLiteral("La TVA lue")));
    }
}

// A client block without its town is in doubt; the client of the page's own mentions is kept, in doubt or not, never
// emptied.
TEST(PhrasesVraies, LeClientSansVilleEstEnDouteEtLeClientCiteEstGarde) {
    const TkLecture sansVille =
        Facture({QStringLiteral("Client :"), QStringLiteral("Madame Chloé Dupont"), QStringLiteral("Résidence Les Cèdres - 4 rue Voltaire")});
    EXPECT_TRUE(sansVille.EstDouteux(TkChampDoc::cdClient)) << S(sansVille.Client);
    const TkLecture cite = Facture(kLaurent, Ligne(17, {"Bon pour accord : SA Atelier Laurent, SIRET 552 100 554 00021, RCS Le Havre"}));
    EXPECT_TRUE(cite.Client.startsWith(QStringLiteral("SA Atelier Laurent"))) << S(cite.Client) << S(cite.Remarques.join(u'|'));
    EXPECT_EQ(S(cite.SirenClient), "552100554");
}

// A total without VAT that the lines contradict is in doubt as a field unless the VAT and the total with VAT confirm it;
// where they confirm it, the lines are what is in doubt.
TEST(PhrasesVraies, LeTotalHtQueLesLignesContredisentEstEnDouteSiRienNeLeConfirme) {
    const struct Cas {
        const char* Nom;
        double Ht;
        double Tva;  // 0: no VAT row read
        double Ttc;
        bool Douteux;
    } cas[] = {
        {"la TVA et le TTC s'accordent avec les lignes", 30, 200, 1200, true},
        {"aucune TVA lue", 30, 0, 1200, true},
        {"la TVA et le TTC confirment le total HT lu", 30, 6, 36, false},
        {"les lignes font le total HT", 1000, 200, 1200, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkLecture l;
        l.Colonnes.LigneEnTete = 3;
        TkLigneLue ligne;
        ligne.Ligne = 4, ligne.Designation = QStringLiteral("Pièces"), ligne.Quantite = 4, ligne.PrixUnitaire = 250, ligne.Montant = 1000;
        ligne.TauxTva = -1, ligne.MontantLu = ligne.PrixLu = ligne.QuantiteLue = true;
        l.Lignes = {ligne};
        l.Numero = QStringLiteral("F1"), l.DateFacture = TkDate::Encoder(2025, 3, 5), l.Client = QStringLiteral("SARL Dupont");
        l.TotalHt = c.Ht, l.SourceTotalHt = SourceEn(8, 4);
        if (c.Tva != 0) l.Tva = {TkTvaLue{20, c.Tva, SourceEn(9, 4)}}, l.TotalTva = c.Tva;
        l.TotalTtc = c.Ttc, l.SourceTotalTtc = SourceEn(10, 4);
        VerifierLecture(l);
        SCOPED_TRACE(S(l.Remarques.join(u'|')));
        EXPECT_EQ(l.EstDouteux(TkChampDoc::cdTotalHt), c.Douteux);
        EXPECT_EQ(l.Remarques.join(u'|').contains(QStringLiteral("Le total HT lu")), c.Douteux);
    }
}
