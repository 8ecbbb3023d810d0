// The client's block as a document prints it, read from a whole sheet: its labels, in one language or two, in
// its cell or wrapped above it, are no part of the name; its identity lines are its SIREN and VAT number, never
// part of its name or its address; a label read where the name should be is never the name.
#include <gtest/gtest.h>

#include "FeuillesExemple.h"
#include "Kelto.Clients.h"
#include "Kelto.Deviner.h"
#include "Kelto.Import.h"

using namespace feuilles;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// A joiner's invoice around the client's cells (column E from row 4): the seller's letterhead, the title and date,
// one line and its totals.
void Facture(TkDocumentLu& d, const QStringList& AClient) {
    TkFeuille& f = d.AjouterFeuille(QStringLiteral("Facture"));
    Texte(f, 1, 1, QStringLiteral("Menuiserie Vasseur"));
    Texte(f, 2, 1, QStringLiteral("3 rue du Port"));
    Texte(f, 3, 1, QStringLiteral("59140 Dunkerque"));
    for (int i = 0; i < AClient.size(); ++i)
        if (!AClient[i].isEmpty()) Texte(f, 4 + i, 5, AClient[i]);
    Texte(f, 13, 1, QStringLiteral("FACTURE N° F-2026-101"));
    Texte(f, 14, 1, QStringLiteral("Date : 12/06/2026"));
    Texte(f, 16, 1, QStringLiteral("Désignation"));
    Texte(f, 16, 2, QStringLiteral("Qté"));
    Texte(f, 16, 3, QStringLiteral("PU HT"));
    Texte(f, 16, 4, QStringLiteral("Montant HT"));
    Texte(f, 17, 1, QStringLiteral("Pose de parquet"));
    Nombre(f, 17, 2, 10);
    Nombre(f, 17, 3, 30);
    Nombre(f, 17, 4, 300);
    Texte(f, 19, 3, QStringLiteral("Total HT"));
    Nombre(f, 19, 4, 300);
    Texte(f, 20, 3, QStringLiteral("TVA 20 %"));
    Nombre(f, 20, 4, 60);
    Texte(f, 21, 3, QStringLiteral("Total TTC"));
    Nombre(f, 21, 4, 360);
}

// A chimney sweep's invoice whose client block stands under the seller's letterhead in the same column: the
// letterhead's rows (column A from row 1), the client's after them, the place and date of the letter, then the title,
// one line and its totals.
void FactureSousLEnTete(TkDocumentLu& d, const QStringList& AEnTete, const QStringList& AClient) {
    TkFeuille& f = d.AjouterFeuille(QStringLiteral("Facture"));
    const QStringList rangees = AEnTete + AClient;
    for (int i = 0; i < rangees.size(); ++i)
        if (!rangees[i].isEmpty()) Texte(f, 1 + i, 1, rangees[i]);
    Texte(f, int(rangees.size()) + 2, 1, QStringLiteral("Briançon, le 12/06/2026"));
    const int r = int(rangees.size()) + 4;
    Texte(f, r, 1, QStringLiteral("FACTURE N° R-2026-014"));
    Texte(f, r + 3, 1, QStringLiteral("Désignation"));
    Texte(f, r + 3, 2, QStringLiteral("Qté"));
    Texte(f, r + 3, 3, QStringLiteral("PU HT"));
    Texte(f, r + 3, 4, QStringLiteral("Montant HT"));
    Texte(f, r + 4, 1, QStringLiteral("Ramonage conduit de cheminée"));
    Nombre(f, r + 4, 2, 1);
    Nombre(f, r + 4, 3, 80);
    Nombre(f, r + 4, 4, 80);
    Texte(f, r + 6, 3, QStringLiteral("Total HT"));
    Nombre(f, r + 6, 4, 80);
    Texte(f, r + 7, 3, QStringLiteral("TVA 10 %"));
    Nombre(f, r + 7, 4, 8);
    Texte(f, r + 8, 3, QStringLiteral("Total TTC"));
    Nombre(f, r + 8, 4, 88);
}
}  // namespace

// The letterhead's last rows (its insurance, its activity code, any line of its own) are never the client's name nor a
// line of its address: an empty row ends the client's block once it holds its name, and a line of trade details ends
// it wherever it stands. A postcode line set apart from the street above it still belongs to the block.
TEST(ClientImprime, LesDernieresLignesDeLEnTeteNeSontPasLeClient) {
    const QStringList enTete = {QStringLiteral("Ramonage des Cimes - L. Perrin"), QStringLiteral("Le Bourg - 05100 Briançon"),
                                QStringLiteral("Tél. 04 92 00 11 22")};
    const QStringList client = {QStringLiteral("M. Hugo Mercier"), QStringLiteral("15 rue Carnot"), QStringLiteral("38000 Grenoble")};
    const QString attendu = QStringLiteral("M. Hugo Mercier\n15 rue Carnot\n38000 Grenoble");
    const struct Cas {
        const char* Nom;
        QStringList Dernieres, Client;
        QString Attendu;
    } cas[] = {
        {"assurance et son contrat, puis une rangée vide",
         {QStringLiteral("Assurance décennale Orsane Pro contrat n° 55512345"), QString()}, client, attendu},
        {"assurance et son contrat collés au nom", {QStringLiteral("Assurance décennale Orsane Pro contrat n° 55512345")}, client, attendu},
        {"garantie décennale collée au nom", {QStringLiteral("Garantie décennale : Orsane, police 7781-22")}, client, attendu},
        {"code d'activité collé au nom", {QStringLiteral("Code APE : 43.22A")}, client, attendu},
        {"une ligne du vendeur sans mot connu, puis une rangée vide", {QStringLiteral("Artisan qualifié, fumiste depuis 1998"), QString()},
         client, attendu},
        // A client's name may hold the word of an insurance: it stays the name.
        {"un client assureur", {QString()},
         {QStringLiteral("Cabinet Mercier Assurances"), QStringLiteral("15 rue Carnot"), QStringLiteral("38000 Grenoble")},
         QStringLiteral("Cabinet Mercier Assurances\n15 rue Carnot\n38000 Grenoble")},
        {"la ville écartée de sa rue", {QString()},
         {QStringLiteral("M. Hugo Mercier"), QStringLiteral("15 rue Carnot"), QString(), QStringLiteral("38000 Grenoble")}, attendu},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        FactureSousLEnTete(d, enTete + c.Dernieres, c.Client);
        const TkLecture l = DevinerFeuille(d, 0);
        EXPECT_EQ(S(l.Client), S(c.Attendu));
        EXPECT_EQ(l.SourceClient, SourceEn(int(enTete.size() + c.Dernieres.size()) + 1, 1));
    }
}

// Each client block gives the client its document names, or leaves it in doubt: never a client whose name or
// address carries a label or an identifier.
TEST(ClientImprime, LeBlocDuClientDonneSonNomSonAdresseEtSesIdentifiants) {
    const QString lille = QStringLiteral("TVA intracommunautaire client / Buyer VAT ID : FR23350504007");
    const struct Cas {
        const char* Nom;
        QStringList Client;
        // Expected when the client is not in doubt; "?" wherever a doubt is the answer.
        const char *NomClient, *Adresse, *CodePostal, *Ville, *Siren, *Tva;
        bool PeutDouter;
    } cas[] = {
        {"libellé en deux langues dans la case du nom",
         {QStringLiteral("Société cliente / Customer company : SAS Atelier Lefebvre"), QStringLiteral("8 rue Nationale"),
          QStringLiteral("59000 Lille"), lille, QStringLiteral("SIREN 350504007")},
         "SAS Atelier Lefebvre", "8 rue Nationale", "59000", "Lille", "350504007", "FR23350504007", false},
        {"identifiants sur la ligne de la ville",
         {QStringLiteral("Société cliente / Customer company : SAS Atelier Lefebvre"), QStringLiteral("8 rue Nationale"),
          QStringLiteral("59000 Lille ") + lille + QStringLiteral(" SIREN 350504007")},
         "SAS Atelier Lefebvre", "8 rue Nationale", "59000", "Lille", "350504007", "FR23350504007", false},
        {"libellé coupé sur deux rangées",
         {QStringLiteral("Société cliente /"), QStringLiteral("Customer company :"), QStringLiteral("SAS Atelier Lefebvre"),
          QStringLiteral("8 rue Nationale"), QStringLiteral("59000 Lille")},
         "SAS Atelier Lefebvre", "8 rue Nationale", "59000", "Lille", "", "", false},
        {"libellé coupé, le nom après sa seconde moitié",
         {QStringLiteral("Société cliente /"), QStringLiteral("Customer company : SAS Atelier Lefebvre"),
          QStringLiteral("8 rue Nationale"), QStringLiteral("59000 Lille")},
         "SAS Atelier Lefebvre", "8 rue Nationale", "59000", "Lille", "", "", false},
        {"libellé en deux langues au-dessus du nom",
         {QStringLiteral("Société cliente / Customer company :"), QStringLiteral("SAS Atelier Lefebvre"),
          QStringLiteral("8 rue Nationale"), QStringLiteral("59000 Lille")},
         "SAS Atelier Lefebvre", "8 rue Nationale", "59000", "Lille", "", "", false},
        {"lignes d'identité dans l'adresse",
         {QStringLiteral("Client :"), QStringLiteral("SARL Bâti Nord"), QStringLiteral("N° TVA intracommunautaire : FR 25 879 874 071"),
          QStringLiteral("12 avenue de la Gare"), QStringLiteral("62000 Arras"), QStringLiteral("Siren n° 879874071")},
         "SARL Bâti Nord", "12 avenue de la Gare", "62000", "Arras", "879874071", "FR25879874071", false},
        {"libellé seul au-dessus du nom",
         {QString(), QStringLiteral("Propriétaire des lieux"), QStringLiteral("M. Jean Caron"), QStringLiteral("5 rue Haute"),
          QStringLiteral("80000 Amiens")},
         "M. Jean Caron", "5 rue Haute", "80000", "Amiens", "", "", true},
        {"un libellé à la place du nom",
         {QString(), QStringLiteral("Entreprise cliente"), QStringLiteral("12 avenue de la Gare"), QStringLiteral("62000 Arras")},
         "?", "?", "?", "?", "", "", true},
        // Labels that no list holds, over the block they head: never the name.
        {"un libellé sans deux-points au-dessus du nom",
         {QStringLiteral("Vendu à"), QStringLiteral("SARL Bâti Nord"), QStringLiteral("12 avenue de la Gare"), QStringLiteral("62000 Arras")},
         "SARL Bâti Nord", "12 avenue de la Gare", "62000", "Arras", "", "", true},
        {"un mot seul au-dessus du nom",
         {QStringLiteral("Donneur"), QStringLiteral("SARL Bâti Nord"), QStringLiteral("12 avenue de la Gare"), QStringLiteral("62000 Arras")},
         "SARL Bâti Nord", "12 avenue de la Gare", "62000", "Arras", "", "", true},
        {"un libellé de plusieurs mots au-dessus du nom",
         {QStringLiteral("Locataire du matériel"), QStringLiteral("M. Jean Caron"), QStringLiteral("5 rue Haute"), QStringLiteral("80000 Amiens")},
         "M. Jean Caron", "5 rue Haute", "80000", "Amiens", "", "", true},
        // A block without its postcode and town is never a client to create as it is.
        {"un bloc sans sa ville",
         {QStringLiteral("Client :"), QStringLiteral("Madame Chloé Dupont"), QStringLiteral("Résidence Les Cèdres - 4 rue Voltaire")},
         "?", "?", "?", "?", "", "", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        Facture(d, c.Client);
        const TkLecture l = DevinerFeuille(d, 0);
        const TkClient p = ProposerClient(l);
        const bool doute = l.Client.isEmpty() || l.EstDouteux(TkChampDoc::cdClient);
        SCOPED_TRACE(S(l.Client));
        EXPECT_TRUE(!doute || c.PeutDouter);
        // Whatever the doubt, no label and no identifier in the name or the address.
        for (const QString& partie : {p.Nom, p.Adresse1, p.Ville}) {
            const QString bas = partie.toLower();
            for (const char* mot : {"client", "customer", "tva", "vat", "siren", "propriétaire", "vendu", "donneur", "locataire", ":", "/"})
                EXPECT_FALSE(bas.contains(QString::fromUtf8(mot))) << S(partie);
        }
        if (std::string(c.NomClient) != "?") {
            EXPECT_EQ(S(p.Nom), c.NomClient);
            EXPECT_EQ(S(p.Adresse1), c.Adresse);
            EXPECT_EQ(S(p.CodePostal), c.CodePostal);
            EXPECT_EQ(S(p.Ville), c.Ville);
        } else {
            EXPECT_TRUE(doute);
        }
        EXPECT_EQ(S(l.SirenClient), c.Siren);
        EXPECT_EQ(S(l.TvaClient), c.Tva);
    }
}

// The seller's own block read where the client should be: its name with or without its legal form, or its street and
// postcode under another name (a trade name, a scan's misreading), set it aside; a block that merely shares a word or
// a town with the seller is kept.
TEST(ClientImprime, LeBlocDuVendeurSousUnAutreNom) {
    const struct {
        const char* Nom;
        QString Client;
        bool Ecarte;
    } cas[] = {
        {"nom commercial à l'adresse du vendeur", QStringLiteral("Menuiserie Dupré\n3 rue des Lilas\n69003 Lyon"), true},
        {"nom sans sa forme juridique", QStringLiteral("Atelier Dupré Bois\n12 quai Perrache\n69002 Lyon"), true},
        {"même ville, autre rue", QStringLiteral("Boulangerie Morel\n3 rue Neuve\n69003 Lyon"), false},
        {"même rue, autre ville", QStringLiteral("Boulangerie Morel\n3 rue des Lilas\n35000 Rennes"), false},
        {"un mot du nom seulement", QStringLiteral("Atelier Morel\n8 rue Haute\n69002 Lyon"), false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkLecture l;
        l.Client = c.Client;
        l.SourceClient = SourceEn(4, 5);
        EXPECT_EQ(EcarterClientVendeur(l, QStringLiteral("732829320"), {QStringLiteral("SARL Atelier Dupré"), QString()},
                                       {QStringLiteral("3 rue des Lilas"), QStringLiteral("69003")}),
                  c.Ecarte);
        EXPECT_EQ(l.Client.isEmpty(), c.Ecarte);
    }
}
