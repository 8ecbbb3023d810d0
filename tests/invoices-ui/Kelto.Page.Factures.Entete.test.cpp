// What a draft read from a document says in the editor's head: its client and date as the document prints them.
#include "DocumentsFacturesTests.h"

namespace {
// A food company's invoice around the part that varies: its letterhead, the title and date, the lines table of
// ALignes under row 14 and its totals, a foot.
QByteArray FactureDeFromagerie(const QByteArray& AEnTete, const QByteArray& ALignes, const QByteArray& ATotaux,
                               const QByteArray& APied = {}) {
    return "<sheetData>" + Rangee(1, Cellule("A1", "Fromagerie des Prés")) + Rangee(2, Cellule("A2", "2 route de Caen")) +
           Rangee(3, Cellule("A3", "14400 Bayeux")) + AEnTete +
           Rangee(14, Cellule("A14", "Désignation") + Cellule("B14", "Qté") + Cellule("C14", "PU HT") + Cellule("D14", "TVA") +
                          Cellule("E14", "Montant HT")) +
           ALignes + ATotaux + APied + "</sheetData>";
}

const QByteArray kTotauxFromages = Rangee(18, Cellule("D18", "Total HT") + Cellule("E18", 100)) +
                                   Rangee(19, Cellule("D19", "TVA 5,5 %") + Cellule("E19", 5.5)) +
                                   Rangee(20, Cellule("D20", "Total TTC") + Cellule("E20", 105.5));
const QByteArray kLigneFromages =
    Rangee(15, Cellule("A15", "Plateaux de fromages") + Cellule("B15", 4) + Cellule("C15", 25) + Cellule("D15", "5,5 %") +
                   Cellule("E15", 100));

// A document read into a draft, and what the draft shows.
struct TkCasLu {
    const char* Nom;
    QByteArray Feuille;
    std::function<void(TkPageFactures&, TkBase&)> Verifier;
    // Read with the layout the documents before it taught (their client and date cells), else on its own.
    bool Modele = false;
};
}  // namespace

// Documents read through the document window into drafts, then reopened and read again after a restart: each draft
// says what it is. A disbursement line at 0 % keeps its reason and raises no question of VAT; the payer's block is the
// client, created with the SIREN printed in it; a label and its value in one cell give the value; a client in doubt is
// said once, by its name framed in the client field, and its absence once in « Contrôler ».
TEST_F(PageDocuments, UnBrouillonLuDitCeQuIlEst) {
    const QByteArray dateEtTitre = Rangee(5, Cellule("A5", "FACTURE N° F-2026-045")) + Rangee(6, Cellule("A6", "Date : 11/06/2026"));
    const QString motif = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    const TkCasLu cas[] = {
        {"débours hors champ",
         FactureDeFromagerie(dateEtTitre + Rangee(8, Cellule("E8", "Client :")) + Rangee(9, Cellule("E9", "SARL Cave Bellot")) +
                                 Rangee(10, Cellule("E10", "7 place Saint-Sauveur")) + Rangee(11, Cellule("E11", "14000 Caen")),
                             Rangee(15, Cellule("A15", "Transport frigorifique") + Cellule("B15", 1) + Cellule("C15", 100) +
                                            Cellule("D15", "20 %") + Cellule("E15", 100)) +
                                 Rangee(16, Cellule("A16", "Débours péage") + Cellule("B16", 1) + Cellule("C16", 24) +
                                                Cellule("D16", "0 % exo.") + Cellule("E16", 24)),
                             Rangee(18, Cellule("D18", "Total HT") + Cellule("E18", 124)) +
                                 Rangee(19, Cellule("D19", "TVA 20 %") + Cellule("E19", 20)) +
                                 Rangee(20, Cellule("D20", "Total TTC") + Cellule("E20", 144)),
                             Rangee(22, Cellule("A22", motif.toUtf8().constData()))),
         [&](TkPageFactures& P, TkBase& B) {
             const TkFactureSaisie& f = P.Facture();
             ASSERT_EQ(f.Lignes.size(), 2);
             EXPECT_EQ(f.Lignes[1].TauxTva, 0);
             EXPECT_EQ(f.TotalTva, TkMontant::DeDouble(20));
             EXPECT_FALSE(f.Ecart());
             const QString avis = Enfant<TkAvis>(P, "FAvis")->Lignes().join(u'|');
             EXPECT_TRUE(avis.contains(FormatTraduit(QStringLiteral("1 ligne est sans TVA, à 0 %% : « %s »."), {motif}))) << S(avis);
             EXPECT_FALSE(avis.contains(QStringLiteral("supposé"))) << S(avis);
             // The line is an exempt line of the normal sale, its reason the document's, nothing left to retype.
             EXPECT_EQ(S(f.CategorieVente), "NORMALE");
             EXPECT_EQ(S(f.MotifExoneration), S(motif));
             EXPECT_EQ(S(f.CodeExoneration), "VATEX-EU-79-C");
             EXPECT_EQ(S(f.Lignes[1].Categorie), "E");
             EXPECT_TRUE(Enfant<TkChamp>(P, "FMotif")->isVisible());
             EXPECT_EQ(S(Enfant<TkChamp>(P, "FMotif")->Texte()), S(motif));
             EXPECT_FALSE(VerifierAvantValidation(B, f).join(u'|').contains(QStringLiteral("0 % de TVA")));
         }},
        {"le payeur et son SIREN",
         FactureDeFromagerie(dateEtTitre + Rangee(8, Cellule("A8", "Adresse de livraison") + Cellule("E8", "Adresse du payeur")) +
                                 Rangee(9, Cellule("A9", "Restaurant Le Quai") + Cellule("E9", "SAS Marée Gestion")) +
                                 Rangee(10, Cellule("A10", "3 quai Vendeuvre") + Cellule("E10", "RCS Caen 415630433")) +
                                 Rangee(11, Cellule("A11", "14000 Caen") + Cellule("E11", "18 rue Écuyère")) +
                                 Rangee(12, Cellule("E12", "14000 Caen")),
                             kLigneFromages, kTotauxFromages),
         [&](TkPageFactures& P, TkBase& B) {
             ASSERT_NE(P.Facture().IdClient, 0);
             const TkClient c = LireClient(B, P.Facture().IdClient);
             EXPECT_EQ(S(c.Nom), "SAS Marée Gestion");
             EXPECT_EQ(S(c.Siren), "415630433");
             EXPECT_EQ(S(c.Adresse1), "18 rue Écuyère");
             EXPECT_EQ(S(c.Ville), "Caen");
         }},
        {"libellé et valeur dans une case",
         FactureDeFromagerie(Rangee(5, Cellule("A5", "Document n° 2026-0412")) + Rangee(6, Cellule("A6", "Date : 12/06/2026")) +
                                 Rangee(8, Cellule("E8", "Acquéreur : Mme Christophe Roussel 14 rue des Écoles 14000 CAEN")),
                             kLigneFromages, kTotauxFromages),
         [&](TkPageFactures& P, TkBase& B) {
             EXPECT_EQ(S(P.Facture().Numero), "2026-0412");
             ASSERT_NE(P.Facture().IdClient, 0);
             const TkClient c = LireClient(B, P.Facture().IdClient);
             EXPECT_EQ(S(c.Nom), "Mme Christophe Roussel");
             EXPECT_EQ(S(c.Genre), "PARTICULIER");
             EXPECT_EQ(S(c.Adresse1), "14 rue des Écoles");
             EXPECT_EQ(S(c.CodePostal), "14000");
         }},
        {"un client en doute, dit une fois",
         FactureDeFromagerie(dateEtTitre + Rangee(8, Cellule("E8", "Client :")) + Rangee(9, Cellule("E9", "Bistrot du Port")),
                             kLigneFromages, kTotauxFromages),
         [&](TkPageFactures& P, TkBase&) {
             EXPECT_EQ(P.Facture().IdClient, 0);
             auto* client = Enfant<TkChoix>(P, "FClient");
             EXPECT_EQ(S(client->Texte()), "Bistrot du Port");
             EXPECT_TRUE(client->Alerte());
             // Said once, under the field: neither the notice nor the message says it again.
             EXPECT_TRUE(Enfant<TkValeur>(P, "FVoie")->Texte().startsWith(QStringLiteral("Le document nomme le client « Bistrot du Port »")))
                 << S(Enfant<TkValeur>(P, "FVoie")->Texte());
             const QString avis = Enfant<TkAvis>(P, "FAvis")->Lignes().join(u'|');
             EXPECT_FALSE(avis.contains(QStringLiteral("Bistrot du Port"))) << S(avis);
             EXPECT_FALSE(P.Message().contains(QStringLiteral("Bistrot du Port"))) << S(P.Message());
         }},
    };
    QStringList questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q.Titre + QStringLiteral(" : ") + Q.Message;
        return true;
    });
    Ouvrir();
    for (const TkCasLu& c : cas) {
        SCOPED_TRACE(c.Nom);
        questions.clear();
        const qint64 id = LireEnBrouillon(c.Nom, c.Feuille);
        ASSERT_NE(id, 0) << S(questions.join(u'|'));
        // No value of VAT is claimed against the document's.
        EXPECT_FALSE(questions.join(u'|').contains(QStringLiteral("de TVA"))) << S(questions.join(u'|'));
        AChaqueMoment(id, [&] { c.Verifier(*Page, Base()); });
        if (Page->Facture().IdClient == 0) {
            Cliquer("FControler");
            const QStringList controle = W<TkAvis>("FAvis")->Lignes();
            EXPECT_EQ(controle.count(QStringLiteral("Le client manque.")), 1) << S(controle.join(u'|'));
            EXPECT_FALSE(controle.join(u'|').contains(QStringLiteral("adresse de facturation électronique"))) << S(controle.join(u'|'));
        }
        if (std::string(c.Nom) == "débours hors champ") {
            // Once its client is chosen, the draft validates as it was read.
            TkFactureSaisie f = LireFacture(Base(), id);
            f.IdClient = IdClient;
            ValiderFacture(Base(), f);
            EXPECT_TRUE(LireFacture(Base(), id).EstValidee());
            EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM FACTURES_TVA WHERE ID_FACTURE = ? AND CATEGORIE_TVA = 'E' "
                                                   "AND MOTIF_EXONERATION = ?"),
                                    {id, motif})
                          .Entier(),
                      1);
        }
    }
    PoserRepondeur(nullptr);
}

// The client's block as the document prints it, and the date it gives or not, read through the document window into
// drafts, then reopened and read again after a restart. A label in two languages is no part of the name, identity
// lines are the client's identifiers and never part of its address; a label or the seller's own block where the client
// should be creates no client. A date the reading did not find is said as not found, once: the reading's own remark
// does not say it again, nor does the notice say the franchise twice.
TEST_F(PageDocuments, UnBrouillonLuGardeLeClientEtLaDateCommeLeDocumentLesImprime) {
    const QByteArray titre = Rangee(5, Cellule("A5", "FACTURE N° F-2026-061"));
    const QByteArray dateEtTitre = titre + Rangee(6, Cellule("A6", "Date : 11/06/2026"));
    const auto client = [&](const QString& ANom, const char* AAdresse1, const char* AVille, const char* ASiren, const char* ATva) {
        return [=](TkPageFactures& P, TkBase& B) {
            ASSERT_NE(P.Facture().IdClient, 0);
            const TkClient c = LireClient(B, P.Facture().IdClient);
            EXPECT_EQ(S(c.Nom), S(ANom));
            EXPECT_EQ(S(c.Adresse1), AAdresse1);
            EXPECT_EQ(S(c.Ville), AVille);
            EXPECT_EQ(S(c.Siren), ASiren);
            EXPECT_EQ(S(c.TvaIntra), ATva);
        };
    };
    // No client created, and none under the name read: the draft's client field is empty or framed.
    const auto aucunClient = [&](const char* ANomLu) {
        return [=](TkPageFactures& P, TkBase& B) {
            EXPECT_EQ(P.Facture().IdClient, 0);
            EXPECT_EQ(B.Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS WHERE NOM = ?"), {QString::fromUtf8(ANomLu)}).Entier(), 0);
            auto* champ = Enfant<TkChoix>(P, "FClient");
            EXPECT_NE(S(champ->Texte()), ANomLu);
            EXPECT_TRUE(champ->Texte().isEmpty() || champ->Alerte()) << S(champ->Texte());
        };
    };
    const auto avis = [](TkPageFactures& P) { return Enfant<TkAvis>(P, "FAvis")->Lignes(); };
    const TkCasLu cas[] = {
        {"libellé en deux langues",
         FactureDeFromagerie(dateEtTitre + Rangee(8, Cellule("E8", "Société cliente / Customer company : SAS Atelier Lefebvre")) +
                                 Rangee(9, Cellule("E9", "8 rue Nationale")) + Rangee(10, Cellule("E10", "59000 Lille")) +
                                 Rangee(11, Cellule("E11", "TVA intracommunautaire client / Buyer VAT ID : FR23350504007")) +
                                 Rangee(12, Cellule("E12", "SIREN 350504007")),
                             kLigneFromages, kTotauxFromages),
         client(QStringLiteral("SAS Atelier Lefebvre"), "8 rue Nationale", "Lille", "350504007", "FR23350504007")},
        {"le bloc du vendeur dans la case du client d'un modèle",
         FactureDeFromagerie(dateEtTitre + Rangee(8, Cellule("E8", "Menuiserie Dupré")) +
                                 Rangee(9, Cellule("E9", "3 rue des Lilas")) + Rangee(10, Cellule("E10", "69003 Lyon")),
                             kLigneFromages, kTotauxFromages),
         aucunClient("Menuiserie Dupré"), true},
        {"identifiants sur la ligne de la ville",
         FactureDeFromagerie(dateEtTitre + Rangee(8, Cellule("E8", "Société cliente /")) +
                                 Rangee(9, Cellule("E9", "Customer company :")) + Rangee(10, Cellule("E10", "SAS Atelier Lefebvre")) +
                                 Rangee(11, Cellule("E11", "8 rue Nationale")) +
                                 Rangee(12, Cellule("E12", "59000 Lille TVA intracommunautaire client / Buyer VAT ID : FR23350504007 "
                                                           "SIREN 350504007")),
                             kLigneFromages, kTotauxFromages),
         client(QStringLiteral("SAS Atelier Lefebvre"), "8 rue Nationale", "Lille", "350504007", "FR23350504007")},
        {"lignes d'identité sous le client",
         FactureDeFromagerie(dateEtTitre + Rangee(7, Cellule("E7", "Client :")) + Rangee(8, Cellule("E8", "SARL Bâti Nord")) +
                                 Rangee(9, Cellule("E9", "N° TVA intracommunautaire : FR 25 879 874 071")) +
                                 Rangee(10, Cellule("E10", "12 avenue de la Gare")) + Rangee(11, Cellule("E11", "62000 Arras")) +
                                 Rangee(12, Cellule("E12", "Siren n° 879874071")),
                             kLigneFromages, kTotauxFromages),
         client(QStringLiteral("SARL Bâti Nord"), "12 avenue de la Gare", "Arras", "879874071", "FR25879874071")},
        {"un libellé à la place du nom",
         FactureDeFromagerie(dateEtTitre + Rangee(8, Cellule("E8", "Entreprise cliente")) +
                                 Rangee(9, Cellule("E9", "12 avenue de la Gare")) + Rangee(10, Cellule("E10", "62000 Arras")),
                             kLigneFromages, kTotauxFromages),
         aucunClient("Entreprise cliente")},
        {"le bloc du vendeur à la place du client",
         FactureDeFromagerie(dateEtTitre + Rangee(8, Cellule("E8", "Menuiserie Dupré")) +
                                 Rangee(9, Cellule("E9", "3 rue des Lilas")) + Rangee(10, Cellule("E10", "69003 Lyon")),
                             kLigneFromages, kTotauxFromages),
         aucunClient("Menuiserie Dupré")},
        {"une date sous un libellé inconnu",
         FactureDeFromagerie(titre + Rangee(6, Cellule("A6", "Date de livraison : 09/06/2026")) +
                                 Rangee(8, Cellule("E8", "Client :")) + Rangee(9, Cellule("E9", "SARL Cave Bellot")) +
                                 Rangee(10, Cellule("E10", "7 place Saint-Sauveur")) + Rangee(11, Cellule("E11", "14000 Caen")),
                             kLigneFromages, kTotauxFromages),
         [&](TkPageFactures& P, TkBase&) {
             EXPECT_TRUE(P.Facture().DateFacture.EstVide());
             const QStringList lignes = avis(P);
             EXPECT_EQ(lignes.count(QStringLiteral("La date de la facture n'a pas été trouvée dans le document : donnez-la.")), 1)
                 << S(lignes.join(u'|'));
             EXPECT_FALSE(lignes.join(u'|').contains(QStringLiteral("La date de la facture n'a pas été trouvée."))) << S(lignes.join(u'|'));
             EXPECT_FALSE(lignes.join(u'|').contains(QStringLiteral("ne donne pas la date"))) << S(lignes.join(u'|'));
         }},
        {"sans date ni TVA",
         FactureDeFromagerie(titre + Rangee(8, Cellule("E8", "Client :")) + Rangee(9, Cellule("E9", "SARL Cave Bellot")) +
                                 Rangee(10, Cellule("E10", "7 place Saint-Sauveur")) + Rangee(11, Cellule("E11", "14000 Caen")),
                             kLigneFromages,
                             Rangee(18, Cellule("D18", "Total HT") + Cellule("E18", 100)) +
                                 Rangee(19, Cellule("A19", "TVA non applicable, article 293 B du CGI")) +
                                 Rangee(20, Cellule("D20", "Total TTC") + Cellule("E20", 100))),
         [&](TkPageFactures& P, TkBase&) {
             const QString lignes = avis(P).join(u'|');
             EXPECT_EQ(avis(P).count(QStringLiteral("Le document ne donne pas la date de la facture : donnez-la.")), 1) << S(lignes);
             EXPECT_FALSE(lignes.contains(QStringLiteral("La date de la facture n'a pas été trouvée"))) << S(lignes);
             EXPECT_EQ(lignes.count(QStringLiteral("TVA non applicable")), 1) << S(lignes);
         }},
    };
    PoserRepondeur([](TkQuestion&) { return true; });
    Ouvrir();
    for (const TkCasLu& c : cas) {
        SCOPED_TRACE(c.Nom);
        if (!c.Modele) Base().Executer(QStringLiteral("DELETE FROM MODELES"));
        ASSERT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM MODELES")).Entier() > 0, c.Modele);
        const qint64 id = LireEnBrouillon(c.Nom, c.Feuille);
        ASSERT_NE(id, 0);
        AChaqueMoment(id, [&] { c.Verifier(*Page, Base()); });
    }
    PoserRepondeur(nullptr);
}
