/*
 * Checks how an electronic invoice file, in CII, in UBL or as XML embedded in a PDF, becomes a
 * draft invoice and, where needed, a new client. Most tests start from one model invoice, change a
 * detail, write it with the project's own writers, save it to disk and read it back with
 * LireFichierFe. The reading needs a database because the company's SIREN stored there decides
 * whether the seller is the company itself. Its result carries refusals, which prevent a draft,
 * and remarks, which only inform. The last tests hand that result to CreerClientLu, which saves
 * the buyer and its electronic address.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <functional>
#include <string>

#include "../einvoice/FactureExemple.h"
#include "Kelto.Base.h"
#include "Kelto.Entreprise.h"
#include "Kelto.LectureFE.h"
#include "Kelto.Outils.h"
#include "Orv.FE.CII.h"
#include "Orv.FE.UBL.h"
#include "OutilsTests.h"
#include "PdfsTests.h"

namespace {
// Both overloads turn Qt text into UTF-8 std::string, which compares by content with the literals
// below and prints readably when an expectation fails.
std::string S(const QString& ATexte) { return ATexte.toStdString(); }
// An empty list gives an empty text, so one comparison checks the presence, order and wording of a
// whole list of refusals or remarks.
std::string S(const QStringList& ATextes) { return ATextes.join(QStringLiteral(" | ")).toStdString(); }
TkMontant M(double AEuros) { return TkMontant::DeDouble(AEuros); }

// This SIREN is both the default company of BaseEntreprise and the seller of Modele. The two must
// agree, or the model would be refused as an invoice from another company.
const QString SirenEntreprise = QStringLiteral("732829320");
const QString SirenClient = QStringLiteral("542107651");

// Opens a database and gives it the company the invoices are checked against. An empty ASiren
// describes a company whose SIREN is not filled in, which EntrepriseSansSirenRefuseTout needs.
std::unique_ptr<TkBase> BaseEntreprise(const QString& ASiren = SirenEntreprise) {
    auto base = TkBase::Ouvrir(NouveauDossier(QStringLiteral("fe")) + QStringLiteral("/entreprise.sqlite"), true);
    // The record is read before it is changed, so that fields not set here are saved back with the
    // values the database gave.
    TkEntreprise e = LireEntreprise(*base);
    e.RaisonSociale = QStringLiteral("Atelier Morvan & Fils");
    e.Siren = ASiren;
    EnregistrerEntreprise(*base, e);
    return base;
}

// The net amount is passed in and not computed from quantity and price. This lets a test make them
// disagree, for example 3 at 10 € for 29.99 €, to see how the reader settles the price.
TkFeLigne LigneFe(const QString& ADesignation, double AQuantite, double APrix, double AMontant, const QString& ACategorie = QStringLiteral("S"),
                  double ATaux = 20, const QString& AUnite = QStringLiteral("C62")) {
    TkFeLigne l;
    l.Designation = ADesignation;
    l.Quantite = AQuantite;
    l.PrixNet = APrix;
    l.MontantNet = M(AMontant);
    l.Categorie = ACategorie;
    l.TauxTva = ATaux;
    l.Unite = AUnite;
    return l;
}

// A small invoice of the company to a French company: one line of 900 € at 20 %.
TkFacture Modele() {
    TkFacture f;
    f.Vider();
    f.CadreFacturation = QStringLiteral("S1");
    // The spaces around the number are deliberate: the draft is expected to carry FA-2024-0100
    // without them.
    f.Numero = QStringLiteral(" FA-2024-0100 ");
    f.DateEmission = TkDate::Encoder(2024, 3, 15);
    f.DateEcheance = TkDate::Encoder(2024, 4, 14);
    f.Vendeur.Nom = QStringLiteral("Atelier Morvan & Fils");
    f.Vendeur.IdentifiantLegal = {SirenEntreprise, QStringLiteral("0002")};
    f.Vendeur.Adresse.Pays = QStringLiteral("FR");
    f.Acheteur.Nom = QStringLiteral("Client Ouest SAS");
    f.Acheteur.IdentifiantLegal = {SirenClient, QStringLiteral("0002")};
    f.Acheteur.Adresse.Ligne1 = QStringLiteral("4 quai Est");
    f.Acheteur.Adresse.CodePostal = QStringLiteral("56100");
    f.Acheteur.Adresse.Ville = QStringLiteral("Lorient");
    f.Acheteur.Adresse.Pays = QStringLiteral("FR");
    f.Lignes << LigneFe(QStringLiteral("Pose d'un escalier"), 2, 450, 900, QStringLiteral("S"), 20, QStringLiteral("HUR"));
    // The VAT row is filled by hand to agree with the line: 900 at 20 % is 180. The totals are
    // calculated last, once lines and VAT are in place, and come to 1080. Cases that change
    // amounts must keep the row in step and calculate again.
    f.Tva << TkFeTva{QStringLiteral("S"), 20, M(900), M(180), QString(), QString()};
    f.CalculerTotaux();
    return f;
}

// Returns the path to hand to the reader. The name matters only where a message quotes it, as with
// abime.xml, because the kind of file is recognised by its content.
QString Ecrire(const QByteArray& AOctets, const QString& ANom = QStringLiteral("facture.xml")) {
    const QString chemin = NouveauDossier(QStringLiteral("fichier")) + u'/' + ANom;
    EcrireOctets(chemin, AOctets);
    return chemin;
}

// In the tests that compare the remarks from the start of the list, this one comes first, so the
// expected lists begin with it.
const QString Prestations = QStringLiteral("Les lignes sont posées en prestations. Une fourniture vendue seule est un bien ; fournie et "
                                           "posée sur un chantier (un chauffe-eau, une installation sanitaire), elle fait partie de la "
                                           "prestation.");
// Expected as soon as an allowance or a charge of the invoice foot has been turned into a draft
// line.
const QString PiedEnLignes = QStringLiteral("Les remises et frais du pied de la facture sont devenus des lignes.");
}  // namespace

// The code is trimmed and its case ignored, so " hur " gives h. An empty code counts as C62, the
// plain unit. A code without a known name comes back in upper case, as kmt does, so that the user
// can still see what the file said.
TEST(LectureFE, UniteDuCode) {
    const std::pair<const char*, const char*> cas[] = {{"C62", "u"},  {"", "u"},      {" hur ", "h"}, {"H87", "pce"}, {"DAY", "j"},
                                                       {"KGM", "kg"}, {"GRM", "g"},   {"TNE", "t"},   {"MTR", "m"},   {"LM", "ml"},
                                                       {"CMT", "cm"}, {"MMT", "mm"},  {"MTK", "m²"},  {"MTQ", "m³"},  {"LTR", "l"},
                                                       {"XPK", "colis"}, {"MIL", "1000"}, {"kmt", "KMT"}, {"LS", "LS"}};
    for (const auto& [code, nom] : cas) EXPECT_EQ(S(UniteDuCode(QString::fromUtf8(code))), nom) << code;
}

// The first part fills one party step by step, from the weakest source of a SIREN to the
// strongest. Earlier values stay in place, so each new expectation also shows which source wins.
TEST(LectureFE, SirenEtClientDeLAcheteur) {
    TkFePartie p;
    EXPECT_EQ(S(SirenDePartie(p)), "");
    // A French VAT number is FR, a two-character key and the SIREN, so the last nine digits are
    // taken once case and spaces are set aside.
    p.NumeroTva = QStringLiteral("fr 44 732829320");
    EXPECT_EQ(S(SirenDePartie(p)), "732829320");
    // A foreign VAT number gives no SIREN, even though it contains enough digits to cut one from.
    p.NumeroTva = QStringLiteral("BE0123456789");
    EXPECT_EQ(S(SirenDePartie(p)), "");
    // A SIRET begins with the SIREN: 732 829 320 00074 gives 732829320. The Belgian VAT number is
    // still there and does not get in the way.
    p.Identifiant = {QStringLiteral("732 829 320 00074"), QStringLiteral("0009")};
    EXPECT_EQ(S(SirenDePartie(p)), "732829320");
    // The legal identifier wins over the other two, even with no scheme given.
    p.IdentifiantLegal = {SirenClient, QString()};
    EXPECT_EQ(S(SirenDePartie(p)), S(SirenClient));

    struct TkCas {
        const char* Nom;
        std::function<void(TkFePartie&)> Preparer;
        std::string Attendu;  // Genre|Nom|Siren|Siret|TvaIntra|Adresse1|Adresse2|CodePostal|Ville|Pays|Courriel
    };
    // Each case changes one buyer and gives the whole client expected. A SIRET is kept only under
    // scheme 0009: under 0088 the same digits still give the SIREN, but Siret stays empty. A
    // foreign VAT number makes the client ETRANGER even with an address in France, while RE keeps
    // its own country code without counting as abroad. An empty country becomes FR.
    const TkCas cas[] = {
        {"entreprise par son SIRET",
         [](TkFePartie& a) {
             a.Identifiant = {QStringLiteral("54210765100016"), QStringLiteral("0009")};
             a.NumeroTva = QStringLiteral("fr 61 542107651");
             // Second and third address lines are trimmed and joined by a space into Adresse2,
             // giving "Bât. B porte 3". The first line stays empty and is not filled from the
             // others.
             a.Adresse.Ligne2 = QStringLiteral(" Bât. B ");
             a.Adresse.Ligne3 = QStringLiteral(" porte 3 ");
             a.Contact.Courriel = QStringLiteral(" compta@ouest.example ");
         },
         "ENTREPRISE|Client Ouest|542107651|54210765100016|FR61542107651||Bât. B porte 3||Lorient|FR|compta@ouest.example"},
        {"identifiant d'un autre schéma", [](TkFePartie& a) { a.Identifiant = {QStringLiteral("54210765100016"), QStringLiteral("0088")}; },
         "ENTREPRISE|Client Ouest|542107651||||||Lorient|FR|"},
        {"particulier", [](TkFePartie& a) { a.Nom = QStringLiteral(" Madame Leroy "); a.Adresse.Pays.clear(); },
         "PARTICULIER|Madame Leroy|||||||Lorient|FR|"},
        {"numéro de TVA étranger en France", [](TkFePartie& a) { a.NumeroTva = QStringLiteral("BE0123456789"); },
         "ETRANGER|Client Ouest|||BE0123456789||||Lorient|FR|"},
        {"autre pays", [](TkFePartie& a) { a.Adresse.Pays = QStringLiteral("de"); }, "ETRANGER|Client Ouest|||||||Lorient|DE|"},
        {"outre-mer", [](TkFePartie& a) { a.Adresse.Pays = QStringLiteral("RE"); }, "ENTREPRISE|Client Ouest|||||||Lorient|RE|"},
    };
    for (const TkCas& c : cas) {
        // A bare invoice is used here, not Modele, so the fields a case does not set stay empty
        // and show up as such in the expected text.
        TkFacture f;
        f.Acheteur.Nom = QStringLiteral("Client Ouest");
        f.Acheteur.Adresse.Ville = QStringLiteral("Lorient");
        // Written in lower case on purpose: the client must hold FR.
        f.Acheteur.Adresse.Pays = QStringLiteral("fr");
        c.Preparer(f.Acheteur);
        const TkClient k = ClientDeLAcheteur(f);
        // Id 0 marks a client that has not been saved yet.
        EXPECT_EQ(k.Id, 0);
        // All fields are joined in the order given beside Attendu. Two bars side by side mean an
        // empty field, so a value that landed in the wrong field shows at once.
        EXPECT_EQ(S(QStringList{k.Genre, k.Nom, k.Siren, k.Siret, k.TvaIntra, k.Adresse1, k.Adresse2, k.CodePostal, k.Ville, k.Pays,
                                k.Courriel}
                        .join(u'|')),
                  c.Attendu)
            << c.Nom;
    }
}

// The search goes by SIREN, then by VAT number, and by name with postcode only when the query has
// no SIREN. It returns the client's id, or 0 when nobody matches. The three clients are a company,
// an individual with a postcode and an individual without one.
TEST(LectureFE, ChercherClientFe) {
    auto base = BaseEntreprise();
    TkClient a;
    a.Genre = QStringLiteral("ENTREPRISE");
    a.Nom = QStringLiteral("Client Ouest SAS");
    a.Siren = SirenClient;
    a.TvaIntra = TvaIntraDe(SirenClient);
    a.Adresse1 = QStringLiteral("4 quai Est");
    a.CodePostal = QStringLiteral("56100");
    a.Ville = QStringLiteral("Lorient");
    const qint64 idA = EnregistrerClient(*base, a);
    TkClient b;
    b.Genre = QStringLiteral("PARTICULIER");
    b.Nom = QStringLiteral("Jean Martin");
    b.CodePostal = QStringLiteral("69002");
    const qint64 idB = EnregistrerClient(*base, b);
    TkClient c;
    c.Genre = QStringLiteral("PARTICULIER");
    c.Nom = QStringLiteral("Paul Sans Code");
    const qint64 idC = EnregistrerClient(*base, c);

    TkClient q;
    q.Siren = SirenClient;
    EXPECT_EQ(ChercherClientFe(*base, q), idA);
    // No client has this SIREN, so the match has to come from the VAT number.
    q.Siren = QStringLiteral("552100554");
    q.TvaIntra = TvaIntraDe(SirenClient);
    EXPECT_EQ(ChercherClientFe(*base, q), idA);
    q.TvaIntra.clear();
    q.Nom = QStringLiteral("Jean Martin");
    EXPECT_EQ(ChercherClientFe(*base, q), 0);  // a SIREN and no match: the name is not looked at
    q.Siren.clear();
    EXPECT_EQ(ChercherClientFe(*base, q), 0);  // the postcode differs
    q.CodePostal = QStringLiteral("69002");
    EXPECT_EQ(ChercherClientFe(*base, q), idB);
    // An empty postcode matches a client whose postcode is empty too, so the name alone is enough
    // here.
    q.Nom = QStringLiteral("Paul Sans Code");
    q.CodePostal.clear();
    EXPECT_EQ(ChercherClientFe(*base, q), idC);
    // An empty query must find nobody. The two individuals have no SIREN either, so comparing
    // empty with empty would wrongly return one of them.
    EXPECT_EQ(ChercherClientFe(*base, TkClient()), 0);
}

TEST(LectureFE, EstFichierFeEtLimites) {
    const QByteArray cii = EcrireCii(Modele());
    const QByteArray ubl = EcrireUbl(Modele());
    // In UBL a credit note has its own root element, CreditNote instead of Invoice, so recognising
    // it is a separate case from the ordinary UBL invoice.
    TkFacture avoir = Modele();
    avoir.TypeCode = QStringLiteral("381");
    // The mark that identifies the format must lie within the first 4096 bytes: the same CII file
    // pushed back by 4096 spaces is no longer recognised. For a PDF it is the embedded XML that
    // counts, so one that holds only HTML is turned down.
    const struct {
        const char* Nom;
        QByteArray Octets;
        bool Attendu;
    } cas[] = {
        {"CII", cii, true},
        {"UBL", ubl, true},
        {"avoir UBL", EcrireUbl(avoir), true},
        {"Factur-X", PdfAvecXml(cii), true},
        {"PDF sans XML", PdfAvecXml("<html/>"), false},
        {"marque au-delà de 4096 octets", QByteArray(4096, ' ') + cii, false},
        {"texte", "N° facture;Date\n", false},
        {"vide", QByteArray(), false},
    };
    // Every case is saved as facture.xml, the PDF and the plain text included, so the answer can
    // only come from the bytes.
    for (const auto& c : cas) EXPECT_EQ(EstFichierFe(Ecrire(c.Octets)), c.Attendu) << c.Nom;
    const QString dossier = NouveauDossier(QStringLiteral("limites"));
    // A missing file and a folder give false and no exception, so a caller can ask about any path.
    EXPECT_FALSE(EstFichierFe(dossier + QStringLiteral("/absent.xml")));
    EXPECT_FALSE(EstFichierFe(dossier));

    auto base = BaseEntreprise();
    // Runs the reading and hands back the text of the EkLectureFE it raises, ready to compare.
    const auto erreur = [&](const QString& AFichier) { return S(ErreurLevee<EkLectureFE>([&] { LireFichierFe(*base, AFichier); })); };
    // The message quotes the file name alone, without its folder.
    EXPECT_EQ(erreur(dossier + QStringLiteral("/absent.xml")), "Le fichier absent.xml est introuvable.");
    // 60 MB that begin like a CII file.
    const QString gros = dossier + QStringLiteral("/gros.xml");
    {
        // The file starts with a complete CII invoice, so its beginning would be recognised and
        // only its size can make it fail. Enlarging it fills the rest with zero bytes. The block
        // closes the file, and so flushes it, before it is read.
        QFile f(gros);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cii);
        ASSERT_TRUE(f.resize(60LL * 1000 * 1000));
    }
    EXPECT_FALSE(EstFichierFe(gros));
    EXPECT_EQ(erreur(gros), "Le fichier gros.xml est trop gros pour une facture.");
    {
        QFile f(gros);
        // Cut to exactly the limit, the file is no longer too big: the limit itself is allowed.
        // The zero bytes after the invoice are still there, so only the size message is ruled out.
        ASSERT_TRUE(f.resize(TailleMaxFichierFe));
    }
    EXPECT_NE(erreur(gros), "Le fichier gros.xml est trop gros pour une facture.");
    // The reader's own message follows.
    const std::string illisible =
        erreur(Ecrire("<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\">", QStringLiteral("abime.xml")));
    const std::string debut = "Le fichier abime.xml n'est pas une facture électronique lisible : ";
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix. The file is a UBL root element that is never closed.
    EXPECT_EQ(illisible.rfind(debut, 0), 0u) << illisible;
    // Some explanation from the reader must follow the prefix. Its exact wording is left free.
    EXPECT_GT(illisible.size(), debut.size() + 3);
}

// Each case changes the model, goes through a real CII file and is checked on its refusals and on
// the draft. One database serves all cases: none of them saves a client, so the buyer remains
// unknown throughout.
TEST(LectureFE, CasDeLecture) {
    auto base = BaseEntreprise();

    struct TkCas {
        const char* Nom;
        std::function<void(TkFacture&)> Preparer;
        // The complete list expected, in order. Left empty, it states that the file must not be
        // refused at all.
        QStringList Refus;
        std::function<void(const TkLectureFE&)> Verifier;
    };
    // For cases where the list of refusals says everything.
    const auto rien = [](const TkLectureFE&) {};
    // Replaces the model's line and VAT row with a single line and the row that matches it, for
    // example 100 at 20 % with 20 of VAT. It overwrites f.Tva, so a case that sets an exemption
    // reason must do so after calling it.
    const auto seule = [](TkFacture& f, const TkFeLigne& l) {
        f.Lignes = {l};
        f.Tva = {TkFeTva{l.Categorie, l.TauxTva, l.MontantNet, TkMontant::DeDouble(l.MontantNet.VersDouble() * l.TauxTva / 100), QString(), QString()}};
        f.CalculerTotaux();
    };
    const TkCas cas[] = {
        {"facture de l'entreprise", [](TkFacture&) {}, {},
         [](const TkLectureFE& l) {
             EXPECT_TRUE(l.PeutDevenirBrouillon());
             EXPECT_EQ(S(l.Syntaxe), "CII");
             const TkFactureSaisie& s = l.Saisie;
             EXPECT_EQ(S(s.Etat), "BROUILLON");
             EXPECT_EQ(S(s.Origine), "DOCUMENT");
             EXPECT_EQ(S(s.Numero), "FA-2024-0100");
             EXPECT_EQ(s.DateFacture, TkDate::Encoder(2024, 3, 15));
             EXPECT_EQ(s.DateEcheance, TkDate::Encoder(2024, 4, 14));
             // Nothing is saved by a reading: the draft has no document and no client id, while
             // l.Client already describes the buyer for a later creation.
             EXPECT_EQ(s.IdClient, 0);
             EXPECT_EQ(s.IdDocument, 0);
             ASSERT_EQ(s.Lignes.size(), 1);
             EXPECT_EQ(S(s.Lignes[0].Unite), "h");
             // The draft's total and the total read from the file are held apart, so that they can
             // be compared. Both come to 900 + 180 = 1080 here.
             EXPECT_EQ(s.TotalTtc, M(1080));
             EXPECT_TRUE(s.ATotauxLus && s.ATvaLue);
             EXPECT_EQ(s.TotalTtcLu, M(1080));
             EXPECT_EQ(S(l.Remarques), S(Prestations));
             EXPECT_EQ(S(l.Client.Siren), S(SirenClient));
             EXPECT_EQ(l.IdClient, 0);
         }},
        {"facture d'un fournisseur",
         [](TkFacture& f) {
             f.Vendeur.Nom = QStringLiteral("Bois du Nord");
             f.Vendeur.IdentifiantLegal = {QStringLiteral("552100554"), QString()};
         },
         {QStringLiteral("Ce fichier est une facture de Bois du Nord (SIREN 552100554), pas de votre entreprise : une facture reçue ne "
                         "se dépose pas ici.")},
         [](const TkLectureFE& l) {
             // Being refused does not empty the result: the lines are still available to show what
             // the file contains.
             EXPECT_FALSE(l.PeutDevenirBrouillon());
             EXPECT_EQ(l.Saisie.Lignes.size(), 1);  // the reading goes on
         }},
        {"vendeur sans SIREN", [](TkFacture& f) { f.Vendeur.IdentifiantLegal = {}; },
         {QStringLiteral("Ce fichier ne dit pas le SIREN de son vendeur : rien ne dit qu'il est l'une de vos factures.")}, rien},
        {"vendeur connu par son numéro de TVA",
         [](TkFacture& f) {
             // Without a legal identifier, the last nine digits of the VAT number must be enough
             // to recognise the company as the seller.
             f.Vendeur.IdentifiantLegal = {};
             f.Vendeur.NumeroTva = QStringLiteral("FR44732829320");
         },
         {}, rien},
        {"type 384", [](TkFacture& f) { f.TypeCode = QStringLiteral("384"); },
         {QStringLiteral("Son type (384) n'est ni une facture, ni un avoir, ni une facture d'acompte.")},
         [](const TkLectureFE& l) { EXPECT_EQ(S(l.Saisie.TypeCode), "384"); }},
        {"type 503", [](TkFacture& f) { f.TypeCode = QStringLiteral("503"); }, {},
         [](const TkLectureFE& l) { EXPECT_EQ(S(l.Saisie.TypeCode), "503"); }},
        {"eur en minuscules", [](TkFacture& f) { f.Devise = QStringLiteral("eur"); }, {}, rien},
        {"sans devise", [](TkFacture& f) { f.Devise.clear(); }, {}, [](const TkLectureFE& l) { EXPECT_TRUE(l.Facture.Devise.isEmpty()); }},
        {"USD", [](TkFacture& f) { f.Devise = QStringLiteral("USD"); },
         {QStringLiteral("Elle est en USD : Ledra ne facture qu'en euros.")}, rien},
        {"S et AE",
         [](TkFacture& f) {
             // Lines and VAT rows are kept in agreement, with 900 + 10 = 910 at 20 % giving 182,
             // and 100 at 0 %. The mix of categories is then the only thing left to refuse.
             f.Lignes << LigneFe(QStringLiteral("Sous-traitance"), 1, 100, 100, QStringLiteral("AE"), 0)
                      << LigneFe(QStringLiteral("Fourniture"), 1, 10, 10, QStringLiteral("S"), 20);
             f.Tva << TkFeTva{QStringLiteral("AE"), 0, M(100), M(0), QStringLiteral("Autoliquidation"), QString()};
             f.Tva[0].Base = M(910);
             f.Tva[0].Montant = M(182);
             f.CalculerTotaux();
         },
         {QStringLiteral("Ses lignes mêlent des catégories de TVA (S, AE) : un brouillon de Ledra n'en porte qu'une.")},
         [](const TkLectureFE& l) {
             // With several categories the draft falls back on NORMALE, but the reverse charge
             // line keeps its own rate of 0.
             EXPECT_EQ(S(l.Saisie.CategorieVente), "NORMALE");
             EXPECT_EQ(l.Saisie.Lignes[1].TauxTva, 0);
         }},
        // Disbursements in E beside standard lines: a normal sale whose line at 0 % keeps its reason; never a franchise.
        {"S et E, des débours",
         [](TkFacture& f) {
             f.Lignes << LigneFe(QStringLiteral("Débours péage"), 1, 24, 24, QStringLiteral("E"), 0);
             // The reason and its code stand in the VAT row of the file, and the draft must take
             // them from there.
             f.Tva << TkFeTva{QStringLiteral("E"), 0, M(24), M(0), QStringLiteral("Débours, hors champ de TVA"), QStringLiteral("VATEX-EU-79-C")};
             f.CalculerTotaux();
         },
         {},
         [](const TkLectureFE& l) {
             EXPECT_EQ(S(l.Saisie.CategorieVente), "NORMALE");
             EXPECT_EQ(S(l.Saisie.MotifExoneration), "Débours, hors champ de TVA");
             EXPECT_EQ(S(l.Saisie.CodeExoneration), "VATEX-EU-79-C");
             ASSERT_EQ(l.Saisie.Lignes.size(), 2);
             EXPECT_EQ(S(l.Saisie.Lignes[0].Categorie), "S");
             EXPECT_EQ(S(l.Saisie.Lignes[1].Categorie), "E");
             // The disbursement adds its 24 € without any VAT: 1080 + 24 = 1104.
             EXPECT_EQ(l.Saisie.TotalTtc, M(1080 + 24));
         }},
        {"S et E en franchise",
         [](TkFacture& f) {
             f.Lignes << LigneFe(QStringLiteral("Cours"), 1, 24, 24, QStringLiteral("E"), 0);
             // Only the reason differs in kind from the case above: it cites article 293 B, which
             // marks a franchise. A franchise cannot stand beside lines with VAT, so the same S
             // and E mix is refused and no reason is kept.
             f.Tva << TkFeTva{QStringLiteral("E"), 0, M(24), M(0), QStringLiteral("TVA non applicable, art. 293 B du CGI"), QString()};
             f.CalculerTotaux();
         },
         {QStringLiteral("Ses lignes mêlent des catégories de TVA (S, E) : un brouillon de Ledra n'en porte qu'une.")},
         [](const TkLectureFE& l) { EXPECT_TRUE(l.Saisie.MotifExoneration.isEmpty()); }},
        {"autoliquidation seule",
         [&](TkFacture& f) { seule(f, LigneFe(QStringLiteral("Sous-traitance"), 1, 100, 100, QStringLiteral("AE"), 0)); }, {},
         [](const TkLectureFE& l) { EXPECT_EQ(S(l.Saisie.CategorieVente), "AUTOLIQUIDATION"); }},
        {"catégorie Z", [&](TkFacture& f) { seule(f, LigneFe(QStringLiteral("Livre"), 1, 10, 10, QStringLiteral("Z"), 0)); },
         {QStringLiteral("La catégorie de TVA Z n'est pas de celles que Ledra émet.")},
         [](const TkLectureFE& l) { EXPECT_EQ(S(l.Saisie.CategorieVente), "NORMALE"); }},
        {"franchise par son code",
         [&](TkFacture& f) {
             // The reason here does not cite the article, so the code alone has to reveal the
             // franchise, and it must be recognised in lower case. The draft then holds the
             // category FRANCHISE and neither reason nor code.
             seule(f, LigneFe(QStringLiteral("Cours"), 1, 100, 100, QStringLiteral("E"), 0));
             f.Tva[0].MotifExoneration = QStringLiteral("TVA non applicable");
             f.Tva[0].CodeExoneration = QStringLiteral("vatex-fr-franchise");
         },
         {},
         [](const TkLectureFE& l) {
             EXPECT_EQ(S(l.Saisie.CategorieVente), "FRANCHISE");
             EXPECT_TRUE(l.Saisie.MotifExoneration.isEmpty() && l.Saisie.CodeExoneration.isEmpty());
         }},
        {"exonérée",
         [&](TkFacture& f) {
             // An exemption that is not a franchise: the category becomes EXONEREE, and the reason
             // and code must survive in the draft.
             seule(f, LigneFe(QStringLiteral("Formation"), 1, 100, 100, QStringLiteral("E"), 0));
             f.Tva[0].MotifExoneration = QStringLiteral("Exonération, article 261-4-4° du CGI");
             f.Tva[0].CodeExoneration = QStringLiteral("VATEX-EU-132");
         },
         {},
         [](const TkLectureFE& l) {
             EXPECT_EQ(S(l.Saisie.CategorieVente), "EXONEREE");
             EXPECT_EQ(S(l.Saisie.MotifExoneration), "Exonération, article 261-4-4° du CGI");
             EXPECT_EQ(S(l.Saisie.CodeExoneration), "VATEX-EU-132");
         }},
        {"prix tiré du montant", [&](TkFacture& f) { seule(f, LigneFe(QStringLiteral("Pose"), 3, 10, 29.99)); }, {},
         [](const TkLectureFE& l) {
             // 3 × 10 is 30, not the 29.99 of the file. The amount wins and the price becomes
             // 29.99 / 3 = 9.9967, rounded to four decimals, which gives 29.99 again once
             // multiplied. A remark tells the user.
             EXPECT_DOUBLE_EQ(l.Saisie.Lignes[0].PrixNet, 9.9967);
             EXPECT_EQ(S(l.Remarques), S(Prestations + QStringLiteral(" | Une ligne porte une remise ou des frais : son prix est son "
                                                                      "montant divisé par sa quantité.")));
         }},
        {"prix qui donne le montant", [&](TkFacture& f) { seule(f, LigneFe(QStringLiteral("Pose"), 3, 10, 30)); }, {},
         [](const TkLectureFE& l) {
             // The counterpart: 3 × 10 does give 30, so the price is left alone and no remark is
             // added.
             EXPECT_DOUBLE_EQ(l.Saisie.Lignes[0].PrixNet, 10);
             EXPECT_EQ(S(l.Remarques), S(Prestations));
         }},
        {"quantité de base 12",
         [&](TkFacture& f) {
             TkFeLigne x = LigneFe(QStringLiteral("Vis"), 12, 100, 100);
             // The price of 100 is for 12 pieces, so 12 pieces do cost 100. The draft has no base
             // quantity and takes 100 / 12 = 8.3333 per piece. That is a conversion and not a
             // discount, hence no remark about one.
             x.QuantiteBase = 12;
             seule(f, x);
         },
         {},
         [](const TkLectureFE& l) {
             EXPECT_DOUBLE_EQ(l.Saisie.Lignes[0].PrixNet, 8.3333);
             EXPECT_EQ(S(l.Remarques), S(Prestations));
         }},
        {"quantité 0", [&](TkFacture& f) { seule(f, LigneFe(QStringLiteral("Forfait"), 0, 50, 50)); }, {},
         [](const TkLectureFE& l) {
             // No price can be derived by dividing by 0, so the quantity becomes 1 and the amount
             // of 50 is preserved.
             EXPECT_DOUBLE_EQ(l.Saisie.Lignes[0].Quantite, 1);
             EXPECT_EQ(l.Saisie.TotalHt, M(50));
         }},
        {"remise du pied sans motif",
         [](TkFacture& f) {
             // An allowance of 50 at the foot, with no reason given. The VAT row has to follow:
             // 900 - 50 = 850, and 20 % of that is 170.
             f.RemisesCharges << exemple::RemiseCharge(false, 50, 0, 0, "", "95", "S", 20);
             f.Tva[0].Base = M(850);
             f.Tva[0].Montant = M(170);
             f.CalculerTotaux();
         },
         {},
         [](const TkLectureFE& l) {
             ASSERT_EQ(l.Saisie.Lignes.size(), 2);
             const TkLigne& r = l.Saisie.Lignes[1];
             // Without a reason the line gets the general name Remise. AllerRetour shows a foot
             // allowance that arrives under its own name.
             EXPECT_EQ(S(r.Designation), "Remise");
             EXPECT_DOUBLE_EQ(r.Quantite, 1);
             // The allowance is one unit at a negative price, so the lines add up to 850 with no
             // separate discount field.
             EXPECT_DOUBLE_EQ(r.PrixNet, -50);
             EXPECT_EQ(S(r.Unite), "u");
             EXPECT_DOUBLE_EQ(r.TauxTva, 20);
             EXPECT_EQ(l.Saisie.TotalHt, M(850));
             EXPECT_EQ(S(l.Remarques), S(QStringList{Prestations, PiedEnLignes}));
         }},
        {"unité KMT", [](TkFacture& f) { f.Lignes[0].Unite = QStringLiteral("KMT"); }, {},
         [](const TkLectureFE& l) {
             // The unknown code is kept as it is in the draft, and a remark warns that it will be
             // issued as C62.
             EXPECT_EQ(S(l.Saisie.Lignes[0].Unite), "KMT");
             EXPECT_EQ(S(l.Remarques), S(QStringList{Prestations, QStringLiteral("Des unités du fichier n'ont pas de nom connu : elles "
                                                                                 "partiront comme « l'unité » (C62) ; vérifiez-les.")}));
         }},
        {"deux notes sans sujet",
         [](TkFacture& f) {
             f.AjouterNote(QStringLiteral("Cuisine du 2e étage"));
             f.AjouterNote(QStringLiteral("Merci de votre confiance"));
         },
         {},
         [](const TkLectureFE& l) {
             // The first note without a subject becomes the draft's Objet. Only the second is left
             // out, so the remark speaks of one note.
             EXPECT_EQ(S(l.Saisie.Objet), "Cuisine du 2e étage");
             EXPECT_EQ(S(l.Remarques), S(QStringList{Prestations, QStringLiteral("Une note du fichier n'est pas reprise : vos mentions "
                                                                                 "s'ajoutent à l'émission.")}));
         }},
        {"acompte et factures citées",
         [](TkFacture& f) {
             f.DejaPaye = M(100);
             f.AjouterFactureAnterieure(QStringLiteral("FA-2024-0090"), TkDate::Encoder(2024, 2, 1));
             f.CalculerTotaux();
         },
         {},
         [](const TkLectureFE& l) {
             EXPECT_EQ(l.Saisie.DejaPaye, M(100));
             // 1080 less the 100 already paid leaves 980.
             EXPECT_EQ(l.Saisie.NetAPayer, M(980));
             ASSERT_EQ(l.Saisie.References.size(), 1);
             EXPECT_EQ(S(l.Saisie.References[0].Numero), "FA-2024-0090");
             EXPECT_EQ(l.Saisie.References[0].DateFacture, TkDate::Encoder(2024, 2, 1));
             EXPECT_EQ(S(l.Remarques),
                       S(QStringList{Prestations, QStringLiteral("Le fichier déduit un acompte : vérifiez dans la facture les acomptes "
                                                                 "qu'elle cite."),
                                     QStringLiteral("Le fichier cite des factures antérieures : vérifiez-les dans la facture.")}));
         }},
        {"avoir avec un acompte", [](TkFacture& f) { f.TypeCode = QStringLiteral("381"); f.DejaPaye = M(100); f.CalculerTotaux(); }, {},
         [](const TkLectureFE& l) {
             // On a credit note the amount already paid is dropped, and no remark about a deposit
             // is made.
             EXPECT_EQ(l.Saisie.DejaPaye, TkMontant());
             EXPECT_EQ(S(l.Remarques), S(Prestations));
         }},
        // Each amount of the file reads, the VAT they make does not: no draft, and the reason.
        {"montant hors limites", [](TkFacture& f) { f.Lignes[0].TauxTva = 1e300; },
         {QStringLiteral("Les totaux de la facture dépassent le plus grand montant que compte Orv Ledra (100\u00A0000\u00A0000\u00A0000"
                         "\u00A0000,00 €) : réduisez ses lignes.")},
         rien},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        // The model is built afresh each time, so that no change carries over from one case to the
        // next.
        TkFacture f = Modele();
        c.Preparer(f);
        const QString fichier = Ecrire(EcrireCii(f));
        const TkLectureFE l = LireFichierFe(*base, fichier);
        EXPECT_EQ(S(l.Fichier), S(fichier));
        // The refusals are compared whole for every case, so an unexpected extra one fails even
        // where Verifier checks nothing.
        EXPECT_EQ(S(l.Refus), S(c.Refus));
        // An ASSERT that fails inside Verifier leaves only that function, so the remaining cases
        // still run.
        c.Verifier(l);
    }
}

// When the company has no SIREN, the seller cannot be compared with anything: the refusal about
// the missing SIREN takes the place of the one about a foreign seller. The currency is still
// checked, which makes two refusals.
TEST(LectureFE, EntrepriseSansSirenRefuseTout) {
    auto base = BaseEntreprise(QString());
    TkFacture f = Modele();
    f.Vendeur.IdentifiantLegal = {QStringLiteral("552100554"), QString()};
    f.Devise = QStringLiteral("USD");
    const TkLectureFE l = LireFichierFe(*base, Ecrire(EcrireUbl(f)));
    EXPECT_EQ(S(l.Syntaxe), "UBL");
    // Asserted before the list is indexed. The second refusal is only counted, its wording being
    // covered by CasDeLecture.
    ASSERT_EQ(l.Refus.size(), 2);
    EXPECT_EQ(S(l.Refus[0]), "Le SIREN de votre entreprise n'est pas décrit : il dit si ce fichier est l'une de vos factures. Décrivez "
                             "l'entreprise d'abord.");
}

TEST(LectureFE, DonneesNonReprises) {
    auto base = BaseEntreprise();
    QByteArray xml = EcrireCii(Modele());
    const QByteArray fin = "</rsm:CrossIndustryInvoice>";
    // If the closing tag were written differently, replace would change nothing and the checks
    // below would fail for a misleading reason.
    ASSERT_TRUE(xml.contains(fin));
    // The single addition is made on a copy, so that xml is still unchanged for the case with two.
    QByteArray une = xml;
    une.replace(fin, "<rsm:Inconnu>1</rsm:Inconnu>" + fin);
    TkLectureFE l = LireFichierFe(*base, Ecrire(une));
    ASSERT_EQ(l.Facture.Manques.size(), 1);
    // This remark closes the list. The name of the element comes from Manques, so the test does
    // not fix how the reader describes it.
    EXPECT_EQ(S(l.Remarques.last()), S(QStringLiteral("Le fichier porte une donnée que Ledra ne reprend pas (%1).").arg(l.Facture.Manques[0])));
    xml.replace(fin, "<rsm:Inconnu>1</rsm:Inconnu><rsm:Autre>2</rsm:Autre>" + fin);
    l = LireFichierFe(*base, Ecrire(xml));
    ASSERT_EQ(l.Facture.Manques.size(), 2);
    // From two elements on, the remark gives their number but names only the first, followed by an
    // ellipsis.
    EXPECT_EQ(S(l.Remarques.last()), S(QStringLiteral("Le fichier porte 2 données que Ledra ne reprend pas (%1…).").arg(l.Facture.Manques[0])));
}

// The invoices the project's own writers produce come back as drafts whose
// lines, VAT breakdown and totals are the model's.
TEST(LectureFE, AllerRetour) {
    auto base = BaseEntreprise();
    TkFacture f = exemple::FactureComplete();
    // One kind of VAT only: the exempt line and its row go.
    f.Lignes.removeLast();
    f.Tva.removeLast();
    f.CalculerTotaux();
    // Pins the amount of the shared example after the removal. If the example changes, the test
    // stops here and not in the middle of the comparisons.
    ASSERT_EQ(f.TotalHt, M(1008));
    const std::pair<const char*, QByteArray> fichiers[] = {
        {"CII", EcrireCii(f)}, {"UBL", EcrireUbl(f)}, {"Factur-X", PdfAvecXml(EcrireCii(f))}};
    for (const auto& [syntaxe, octets] : fichiers) {
        SCOPED_TRACE(syntaxe);
        // The label is turned into a std::string because comparing two char pointers would compare
        // addresses, not text.
        const QString fichier = Ecrire(octets, std::string(syntaxe) == "Factur-X" ? QStringLiteral("f.pdf") : QStringLiteral("f.xml"));
        ASSERT_TRUE(EstFichierFe(fichier));
        const TkLectureFE l = LireFichierFe(*base, fichier);
        EXPECT_EQ(S(l.Syntaxe), syntaxe);
        EXPECT_TRUE(l.PeutDevenirBrouillon()) << S(l.Refus);
        const TkFactureSaisie& s = l.Saisie;
        // Three lines and the allowance and the charge of the foot.
        ASSERT_EQ(s.Lignes.size(), 5);
        EXPECT_EQ(S(s.Lignes[0].Designation), "Pose d'un escalier — Escalier quart tournant, chêne massif");
        EXPECT_EQ(S(s.Lignes[0].Unite), "h");
        EXPECT_DOUBLE_EQ(s.Lignes[1].PrixNet, 9.5);  // its own allowance: the amount divided by the quantity
        // A price finer than the cent must not be rounded to two decimals: 0.032 would become
        // 0.03.
        EXPECT_DOUBLE_EQ(s.Lignes[2].PrixNet, 0.032);
        EXPECT_EQ(S(s.Lignes[2].Unite), "kg");
        EXPECT_EQ(S(s.Lignes[3].Designation), "Geste commercial");
        EXPECT_DOUBLE_EQ(s.Lignes[4].PrixNet, 15);
        // Only the first three lines have a counterpart in f.Lignes. The foot lines are covered
        // through the VAT rows and the totals.
        for (qsizetype i = 0; i < 3; ++i) EXPECT_EQ(s.Lignes[i].MontantHt, f.Lignes[i].MontantNet) << i;
        ASSERT_EQ(s.Tva.size(), f.Tva.size());
        for (qsizetype i = 0; i < s.Tva.size(); ++i) {
            EXPECT_EQ(S(s.Tva[i].Categorie), S(f.Tva[i].Categorie));
            EXPECT_DOUBLE_EQ(s.Tva[i].Taux, f.Tva[i].Taux);
            EXPECT_EQ(s.Tva[i].Base, f.Tva[i].Base);
            EXPECT_EQ(s.Tva[i].Montant, f.Tva[i].Montant);
        }
        EXPECT_EQ(s.TotalHt, f.TotalHt);
        EXPECT_EQ(s.TotalTva, f.TotalTva);
        EXPECT_EQ(s.TotalTtc, f.TotalTtc);
        EXPECT_EQ(s.DejaPaye, f.DejaPaye);
        // The draft's own totals and those read from the file do not differ.
        EXPECT_FALSE(s.Ecart());
        EXPECT_EQ(S(s.Objet), "Livraison en deux fois");
        EXPECT_EQ(S(s.ReferenceAcheteur), "SERV-ACHATS-7");
        EXPECT_EQ(S(s.ReferenceCommande), "BC 5561");
        EXPECT_EQ(S(s.ConditionsPaiement), "30 jours date de facture, sans escompte");
        EXPECT_EQ(s.DateLivraison, TkDate::Encoder(2024, 2, 20));
        EXPECT_EQ(S(l.Client.Siren), S(SirenClient));
        QStringList attendues = {
            Prestations, QStringLiteral("Une ligne porte une remise ou des frais : son prix est son montant divisé par sa quantité."),
            PiedEnLignes, QStringLiteral("2 notes du fichier ne sont pas reprises : vos mentions s'ajoutent à l'émission."),
            QStringLiteral("Le fichier déduit un acompte : vérifiez dans la facture les acomptes qu'elle cite."),
            QStringLiteral("Le fichier cite des factures antérieures : vérifiez-les dans la facture.")};
        // The first six remarks are fixed, in this order. One more is tolerated after them, but
        // not two.
        EXPECT_EQ(S(l.Remarques.mid(0, attendues.size())), S(attendues));
        EXPECT_LE(l.Remarques.size(), attendues.size() + 1);
    }
}

namespace {
// Counts in the table itself, whatever the form or type of the addresses.
int AdressesDe(TkBase& ABase, qint64 AIdClient) {
    return static_cast<int>(ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ?"), {AIdClient}).Entier());
}
}  // namespace

TEST(LectureFE, CreerClientLu) {
    auto base = BaseEntreprise();
    // The type follows from what comes after the SIREN: nothing gives SIREN, an underscore and 14
    // digits give SIRET, and anything else, such as _1234, gives SUFFIXE. An address that begins
    // with another SIREN than the client's is not added, nor is an empty one.
    const struct {
        const char* Adresse;
        const char* Type;  // "" when not added
    } cas[] = {
        {"542107651_12345678900012", "SIRET"}, {" 542107651_ACHATS ", "SUFFIXE"}, {"542107651", "SIREN"},
        {"542107651_1234", "SUFFIXE"},         {"732829320_ACHATS", ""},          {"", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Adresse);
        // Both tables are emptied so that the client found again at the end of the loop is the one
        // created by this case and not one left by an earlier case.
        base->Executer(QStringLiteral("DELETE FROM CLIENTS_ADRESSES_FE"));
        base->Executer(QStringLiteral("DELETE FROM CLIENTS"));
        TkFacture f = Modele();
        f.Acheteur.AdresseElectronique = {QString::fromUtf8(c.Adresse), QStringLiteral("0225")};
        TkLectureFE l = LireFichierFe(*base, Ecrire(EcrireCii(f)));
        // Filled beforehand to prove that a successful creation empties it.
        QString refus = QStringLiteral("pas vidé");
        const qint64 id = CreerClientLu(*base, l, refus);
        EXPECT_GT(id, 0);
        EXPECT_TRUE(refus.isEmpty());
        EXPECT_EQ(S(LireClient(*base, id).Nom), "Client Ouest SAS");
        const QList<TkAdresseFe> adresses = LireAdressesFe(*base, id);
        // An empty Type means that no address is expected. The client has been created all the
        // same, and without a refusal.
        if (*c.Type == 0) {
            EXPECT_TRUE(adresses.isEmpty());
            continue;
        }
        ASSERT_EQ(adresses.size(), 1);
        EXPECT_EQ(S(adresses[0].TypeAdresse), c.Type);
        // The address is stored without the spaces around it, as the second case shows.
        EXPECT_EQ(S(adresses[0].Adresse), S(QString::fromUtf8(c.Adresse).trimmed()));
        EXPECT_TRUE(adresses[0].ParDefaut);
        EXPECT_TRUE(adresses[0].Libelle.isEmpty());
        EXPECT_EQ(S(adresses[0].Source), "SAISIE");
        // Read again, the buyer is now the known client.
        EXPECT_EQ(LireFichierFe(*base, l.Fichier).IdClient, id);
    }

    // The SIREN as the user corrected it, with spaces.
    base->Executer(QStringLiteral("DELETE FROM CLIENTS_ADRESSES_FE"));
    base->Executer(QStringLiteral("DELETE FROM CLIENTS"));
    TkFacture f = Modele();
    f.Acheteur.AdresseElectronique = {SirenClient, QStringLiteral("0225")};
    TkLectureFE l = LireFichierFe(*base, Ecrire(EcrireCii(f)));
    // The creation takes l.Client as it stands after the reading, corrections included. The spaces
    // must be set aside when it is compared with the address, or the two would seem to differ and
    // no address would be added.
    l.Client.Siren = QStringLiteral("542 107 651");
    QString refus;
    EXPECT_EQ(AdressesDe(*base, CreerClientLu(*base, l, refus)), 1);
}

// CreerClientLu must work inside a transaction opened by its caller, without committing it or
// rolling it back by itself, whether the address is accepted or refused.
TEST(LectureFE, CreerClientLuDansLaTransactionDeLAppelant) {
    auto base = BaseEntreprise();
    TkFacture f = Modele();
    // The address begins with the buyer's SIREN but has a space where the underscore belongs, so
    // it is refused with a reason and not silently passed over.
    f.Acheteur.AdresseElectronique = {QStringLiteral("542107651 ACHATS"), QStringLiteral("0225")};
    const TkLectureFE l = LireFichierFe(*base, Ecrire(EcrireCii(f)));

    // A refused address: the client stays, the refusal is handed back and logged,
    // and the caller's transaction goes on.
    base->Debuter();
    QString refus;
    const qint64 id = CreerClientLu(*base, l, refus);
    EXPECT_EQ(S(refus), "Une adresse de facturation électronique s'écrit sans espace : SIREN, SIREN_SIRET ou SIREN_SUFFIXE.");
    TkClient autre;
    autre.Genre = QStringLiteral("PARTICULIER");
    autre.Nom = QStringLiteral("Jean Martin");
    // A second client saved after the refusal shows that the transaction can still be used.
    EnregistrerClient(*base, autre);
    base->Valider();
    EXPECT_EQ(S(LireClient(*base, id).Nom), "Client Ouest SAS");
    EXPECT_EQ(AdressesDe(*base, id), 0);
    // Both clients are there after the commit: the refused address has undone neither of them.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS")).Entier(), 2);
    bool journalise = false;
    for (QDirIterator it(DossierJournal(), {QStringLiteral("*.log")}); it.hasNext();)
        journalise = journalise || QString::fromUtf8(LireOctets(it.next())).contains(QStringLiteral("542107651 ACHATS"));
    EXPECT_TRUE(journalise);

    // Rolled back by the caller: nothing remains.
    base->Executer(QStringLiteral("DELETE FROM CLIENTS"));
    TkLectureFE bonne = l;
    // The same reading with a valid address. It is a copy because l is constant.
    bonne.Facture.Acheteur.AdresseElectronique.Valeur = SirenClient;
    base->Debuter();
    // refus still holds the earlier refusal at this point, so finding it empty afterwards shows
    // that it was reset.
    const qint64 annule = CreerClientLu(*base, bonne, refus);
    EXPECT_TRUE(refus.isEmpty());
    // The address is visible inside the open transaction, which shows that the zero counts after
    // Annuler come from the rollback and not from a creation that failed.
    EXPECT_EQ(AdressesDe(*base, annule), 1);
    base->Annuler();
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS")).Entier(), 0);
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS_ADRESSES_FE")).Entier(), 0);
}
