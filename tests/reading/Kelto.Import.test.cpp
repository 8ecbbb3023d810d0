/*
 * Tests the path from a document to a draft invoice: naming the document's kind, guessing its
 * readings with or without a learned layout, finding or proposing the client, then building the
 * draft and the remarks shown with it. The early tests feed hand-built sheets and readings to one
 * function at a time; the last two read real files, one of them through the separate reading
 * program. Tests that need a company database open their own in a new folder, so no stored client,
 * template or invoice passes between them. Most tests walk a table of cases, and each failure
 * names its case.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <nlohmann/json.hpp>
#include <functional>
#include <string>

#include "FeuillesExemple.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Base.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Import.h"
#include "Kelto.Modeles.h"
#include "OutilsTests.h"
#include "ZipTests.h"

using namespace feuilles;

namespace {
// Comparisons go through std::string so that a failed expectation prints readable text.
std::string S(const QString& ATexte) { return ATexte.toStdString(); }
// The list becomes one string, so a single comparison covers the number of items, their order and
// their wording.
std::string S(const QStringList& ATextes) { return ATextes.join(QStringLiteral(" | ")).toStdString(); }

// Each call asks for a folder of its own, so tests can store the same names without meeting each
// other's rows.
std::unique_ptr<TkBase> NouvelleBase() {
    return TkBase::Ouvrir(NouveauDossier(QStringLiteral("import")) + QStringLiteral("/entreprise.sqlite"), true);
}

// Stores a client and returns its id, which the tests compare with what a search finds. The kind
// follows from the SIREN alone: a client given only a VAT number is stored as PARTICULIER. The
// address is the same for all of them, so only name, SIREN and VAT number can tell two clients
// apart.
qint64 Client(TkBase& ABase, const QString& ANom, const QString& ASiren = {}, const QString& ATva = {}) {
    TkClient c;
    c.Genre = ASiren.isEmpty() ? QStringLiteral("PARTICULIER") : QStringLiteral("ENTREPRISE");
    c.Nom = ANom;
    c.Siren = ASiren;
    c.TvaIntra = ATva;
    c.Adresse1 = QStringLiteral("1 rue Neuve");
    c.CodePostal = QStringLiteral("75001");
    c.Ville = QStringLiteral("Paris");
    c.Pays = QStringLiteral("FR");
    return EnregistrerClient(ABase, c);
}

// Fills only the three fields about the client; the rest of the reading keeps its defaults, so a
// result can come only from the block, the SIREN or the VAT number.
TkLecture LectureDeClient(const QString& ABloc, const QString& ASiren = {}, const QString& ATva = {}) {
    TkLecture l;
    l.Client = ABloc;
    l.SirenClient = ASiren;
    l.TvaClient = ATva;
    return l;
}

// A VAT row as a reader would leave it, with a source cell. The cell is the same for every row,
// because these tests look at the rates and not at where they stand.
TkTvaLue Tva(double ATaux, double AMontant) {
    TkTvaLue t;
    t.Taux = ATaux;
    t.Montant = AMontant;
    t.Source = SourceEn(30, 4);
    return t;
}
}  // namespace

TEST(Import, GenreDuDocument) {
    // The formats the readers give: ".xls" and ".xlsm" read as workbooks, ".rtf"
    // and ".odt" as legacy Word documents, pictures as images.
    const std::pair<const char*, const char*> cas[] = {{"XLS", "XLSX"},  {"XLSX", "XLSX"}, {"CSV", "CSV"}, {"DOC", "DOCX"},
                                                       {"DOCX", "DOCX"}, {"PDF", "PDF"},   {"IMAGE", "PDF"}, {"", "XLSX"}};
    // The last pair has an empty format and expects XLSX: a document that does not say its format
    // is treated as a workbook.
    for (const auto& [format, genre] : cas) {
        TkDocumentLu d;
        d.Format = QString::fromLatin1(format);
        EXPECT_EQ(S(GenreDuDocument(d)), genre) << format;
    }
}

// Runs the same sheet twice through DevinerDocument, before and after a layout is learned, so the
// difference between the two readings can come only from the stored template.
TEST(Import, DevinerDocumentAppliqueLeModeleEtLeCompte) {
    auto base = NouvelleBase();
    TkDocumentLu d;
    d.Format = QStringLiteral("XLS");
    RemplirFactureTravaux(d.AjouterFeuille(QStringLiteral("Facture")));
    // Starts at -1 so that the 0 expected below proves the call wrote it: 0 means that no template
    // was applied.
    qint64 idModele = -1;
    const QList<TkLecture> sans = DevinerDocument(*base, d, idModele);
    EXPECT_EQ(idModele, 0);
    ASSERT_EQ(sans.size(), 1);
    // With no template stored, the result must be exactly what the plain guess on the sheet gives.
    EXPECT_EQ(sans[0], DevinerFeuille(d, -1));

    // The user designates the penalty sentence as the subject and the layout is learned.
    TkLecture corrigee = sans[0];
    ASSERT_TRUE(LireChampDeLaCellule(*d.Feuilles[0], TkChampDoc::cdObjet, 32, 1, corrigee));
    // The template is stored under XLSX although the document says XLS. Templates are filed by the
    // kind GenreDuDocument gives, and both formats share one; filed under XLS, it would not be
    // found by the next call.
    const qint64 id = EnregistrerModeleLecture(*base, QStringLiteral("XLSX"), QStringLiteral("Morel"), *d.Feuilles[0], corrigee);

    const QList<TkLecture> avec = DevinerDocument(*base, d, idModele);
    EXPECT_EQ(idModele, id);
    ASSERT_EQ(avec.size(), 1);
    EXPECT_EQ(S(avec[0].Objet), S(corrigee.Objet));
    // The source must follow the value: the subject now points to row 32, column 1, the cell
    // designated above.
    EXPECT_EQ(avec[0].SourceObjet, SourceEn(32, 1));
    // Checks a copy again and expects the same remarks. The reading returned with a template must
    // already carry the remarks of its final values, not those of the guess made before the
    // template changed the subject.
    TkLecture verifiee = avec[0];
    VerifierLecture(verifiee);
    EXPECT_EQ(avec[0].Remarques, verifiee.Remarques);
    // One use is counted: the first call came before the template existed, and only the second
    // applied it.
    EXPECT_EQ(ChercherModeleLecture(*base, QStringLiteral("XLSX"), avec[0].Signature).NbUtilisations, 1);

    // A document without any readable sheet has no signature: no template, whatever is stored.
    TkDocumentLu vide;
    vide.Format = QStringLiteral("XLSX");
    // A document with no sheet still gives one reading, so callers have something to show. The id
    // variable still holds the template's id from the previous call, so the 0 expected next also
    // proves that it is reset.
    EXPECT_EQ(DevinerDocument(*base, vide, idModele).size(), 1);
    EXPECT_EQ(idModele, 0);
}

// For a CSV the template is recognised and its id returned, but its corrections are not applied
// and its use is not counted.
TEST(Import, DevinerDocumentCsvNommeSeulementLeModele) {
    auto base = NouvelleBase();
    TkDocumentLu d;
    d.Format = QStringLiteral("CSV");
    TkFeuille& f = d.AjouterFeuille(QStringLiteral("ventes"));
    const QStringList entetes = {QStringLiteral("N° facture"), QStringLiteral("Date"), QStringLiteral("Client"),
                                 QStringLiteral("Désignation"), QStringLiteral("Montant")};
    for (int c = 0; c < entetes.size(); ++c) Texte(f, 1, c + 1, entetes[c]);
    // F1 comes back after F2, so three rows must give two invoices: rows are gathered by number
    // even when they are not next to each other.
    const char* numeros[] = {"F1", "F2", "F1"};
    for (int l = 0; l < 3; ++l) {
        Texte(f, l + 2, 1, QString::fromLatin1(numeros[l]));
        Date(f, l + 2, 2, 2024, 1, 5 + l);
        Texte(f, l + 2, 3, QStringLiteral("Dupont"));
        Texte(f, l + 2, 4, QStringLiteral("Pose"));
        Nombre(f, l + 2, 5, 10 * (l + 1));
    }
    const QList<TkLecture> devinees = DevinerCsv(d);
    ASSERT_EQ(devinees.size(), 2);
    TkLecture corrigee = devinees[0];
    // A number that appears nowhere in the file. Were the template applied to a CSV, the readings
    // compared below would no longer equal the plain guess.
    corrigee.Numero = QStringLiteral("autre");
    const qint64 id = EnregistrerModeleLecture(*base, QStringLiteral("CSV"), QStringLiteral("ventes"), f, corrigee);
    qint64 idModele = 0;
    EXPECT_EQ(DevinerDocument(*base, d, idModele), devinees);
    EXPECT_EQ(idModele, id);
    // Compare with the workbook test, where the applied template counts one use; here it is named
    // without being used, so the count stays at 0.
    EXPECT_EQ(ChercherModeleLecture(*base, QStringLiteral("CSV"), devinees[0].Signature).NbUtilisations, 0);
}

// Fixes the order of the search: SIREN first, then VAT number, then the name inside the client
// block. A key that finds nobody lets the next one try, and 0 means that no client was found.
TEST(Import, ChercherClientConnu) {
    auto base = NouvelleBase();
    const QString siren = QStringLiteral("732829320");
    const qint64 premier = Client(*base, QStringLiteral("Zèbre SA"), siren);
    Client(*base, QStringLiteral("Aardvark SA"), siren);  // same SIREN, larger id, first by name
    // Has a VAT number but no SIREN, so a search by SIREN misses it. Its case uses an unknown
    // SIREN to force the second step.
    const qint64 parTva = Client(*base, QStringLiteral("Société Tva"), {}, TvaIntraDe(QStringLiteral("552100554")));
    // Stored on purpose: the case that searches "Bio" must give 0 because the name is too short to
    // be trusted, not because the client is absent.
    Client(*base, QStringLiteral("Bio"));
    const qint64 bois = Client(*base, QStringLiteral("Atelier Bois"));
    // "Dupont" is also the start of "Dupontel", which must not match. The name counts only between
    // word limits, as in "SARL Dupont & Fils".
    const qint64 dupont = Client(*base, QStringLiteral("Dupont"));

    // In the first case the block names Atelier Bois while the SIREN belongs to two other clients.
    // The SIREN wins, and the smaller id settles the tie. The last three cases expect 0, whatever
    // the base holds.
    const struct {
        const char* Nom;
        TkLecture Lecture;
        qint64 Attendu;
    } cas[] = {
        {"SIREN partagé : le plus petit id", LectureDeClient(QStringLiteral("Atelier Bois"), siren), premier},
        {"SIREN inconnu, puis TVA", LectureDeClient({}, QStringLiteral("999999999"), TvaIntraDe(QStringLiteral("552100554"))), parTva},
        {"puis le nom dans le bloc", LectureDeClient(QStringLiteral("Atelier Bois SARL, 3 rue Neuve"), QStringLiteral("999999999"),
                                                      QStringLiteral("FR00999999999")),
         bois},
        {"nom entre deux limites de mot", LectureDeClient(QStringLiteral("SARL Dupont & Fils\n75001 Paris")), dupont},
        {"nom collé à un autre mot", LectureDeClient(QStringLiteral("Dupontel SARL")), 0},
        {"nom de trois lettres jamais cherché", LectureDeClient(QStringLiteral("Bio")), 0},
        {"bloc sans lettre ni chiffre", LectureDeClient(QStringLiteral(" - , ")), 0},
        {"rien", TkLecture(), 0},
    };
    for (const auto& c : cas) EXPECT_EQ(ChercherClientConnu(*base, c.Lecture), c.Attendu) << c.Nom;
}

// Splits the client block of a reading into the fields of a new client. The first useful line
// gives the name, the line with a five-digit postal code gives the code and the town, and what
// lies between them becomes the address.
TEST(Import, ProposerClient) {
    struct TkCas {
        const char* Nom;
        TkLecture Lecture;
        std::string Attendu;  // Genre|Nom|Adresse1|CodePostal|Ville|Siren|TvaIntra|Pays
    };
    // Edge cases worth knowing: an empty block leaves even the kind empty and sets only the
    // country; "123456 Paris" stays in the address, since six digits are no postal code; a
    // one-line block is cut at its commas; address lines are joined by " - "; a block holding only
    // "75001 Paris" gives that text as the name too, so the name is not left empty.
    const TkCas cas[] = {
        {"bloc vide", LectureDeClient(QStringLiteral(" \r\n ")), "|||||||FR"},
        {"un nom sans civilité", LectureDeClient(QStringLiteral("Jean Durand")), "ENTREPRISE|Jean Durand||||||FR"},
        {"six chiffres ne sont pas un code postal", LectureDeClient(QStringLiteral("Dupont\r\n123456 Paris")),
         "ENTREPRISE|Dupont|123456 Paris|||||FR"},
        {"trois lignes", LectureDeClient(QStringLiteral("SARL Dupont\n12 rue des Lilas\n75011 Paris")),
         "ENTREPRISE|SARL Dupont|12 rue des Lilas|75011|Paris|||FR"},
        {"une ligne", LectureDeClient(QStringLiteral("Martin Jean, 4 place du Marché, 69002 Lyon")),
         "ENTREPRISE|Martin Jean|4 place du Marché|69002|Lyon|||FR"},
        {"civilité et identifiants lus", LectureDeClient(QStringLiteral("M. et Mme Durand\nBât. C - allée des Pins\n44000 Nantes")),
         "PARTICULIER|M. et Mme Durand|Bât. C - allée des Pins|44000|Nantes|||FR"},
        // The name is what stands alone on its line: neither the block's label nor the next line joins it.
        {"étage sous le nom", LectureDeClient(QStringLiteral("Monsieur Valérie Henry\nBâtiment B\n12 rue Cérès\n51100 Reims")),
         "PARTICULIER|Monsieur Valérie Henry|Bâtiment B - 12 rue Cérès|51100|Reims|||FR"},
        {"libellé du bloc au-dessus du nom",
         LectureDeClient(QStringLiteral("Nom et adresse du client\nSAS Atelier Robert\n3 rue Vauban\n51100 Reims")),
         "ENTREPRISE|SAS Atelier Robert|3 rue Vauban|51100|Reims|||FR"},
        {"SIREN lu : une entreprise", LectureDeClient(QStringLiteral("Madame Leroy"), QStringLiteral("732829320"), QStringLiteral("FR44732829320")),
         "ENTREPRISE|Madame Leroy||||732829320|FR44732829320|FR"},
        {"rien que le code postal", LectureDeClient(QStringLiteral("75001 Paris")), "ENTREPRISE|75001 Paris||75001|Paris|||FR"},
    };
    for (const TkCas& c : cas) {
        const TkClient p = ProposerClient(c.Lecture);
        // The proposal is not a stored client: its id stays 0 until somebody saves it.
        EXPECT_EQ(p.Id, 0);
        // These fields are left blank in every case. Several address lines go together into
        // Adresse1 rather than spilling into Adresse2.
        EXPECT_TRUE(p.Adresse2.isEmpty() && p.Siret.isEmpty() && p.Courriel.isEmpty());
        // The order of this list must match the one written beside Attendu, or the expected
        // strings would compare the wrong fields.
        const QString resume = QStringList{p.Genre, p.Nom, p.Adresse1, p.CodePostal, p.Ville, p.Siren, p.TvaIntra, p.Pays}.join(u'|');
        EXPECT_EQ(S(resume), c.Attendu) << c.Nom;
    }
}

// A title at the start of the name makes a private person, whatever its case, as "MLLE" shows. It
// must be a whole known title: "Mmes" is not one, and falls back to a company like any other name,
// the empty one included.
TEST(Import, DevinerGenreClient) {
    const std::pair<const char*, const char*> cas[] = {
        {"M. et Mme Durand", "PARTICULIER"}, {"Madame Leroy", "PARTICULIER"}, {"MLLE Petit", "PARTICULIER"},
        {"Mr Smith", "PARTICULIER"},         {"SCI Les Tilleuls", "ENTREPRISE"}, {"Boulangerie Martin", "ENTREPRISE"},
        {"Mmes Durand", "ENTREPRISE"},       {"", "ENTREPRISE"}};
    // The names are UTF-8 literals, so they are decoded as UTF-8, while the plain ASCII codes
    // elsewhere go through fromLatin1.
    for (const auto& [nom, genre] : cas) EXPECT_EQ(S(DevinerGenreClient(QString::fromUtf8(nom))), genre) << nom;
}

// The line is trimmed at both ends, which also removes the carriage return of a Windows line
// break. A null string gives an empty one.
TEST(Import, PremiereLigne) {
    EXPECT_EQ(S(PremiereLigne(QStringLiteral("  SARL Dupont \r\n12 rue"))), "SARL Dupont");
    EXPECT_EQ(S(PremiereLigne(QStringLiteral(" seule "))), "seule");
    EXPECT_EQ(S(PremiereLigne(QString())), "");
}

namespace {
// A reading of two lines: one without a rate, one at 10 %.
TkLecture LectureDeDeuxLignes() {
    // The values are chosen to overrun what a draft keeps: dates with a time of day, a subject of
    // 600 characters, a designation of 1200, and a quantity and a price with more than four
    // decimals. The document's totals are left unset, so each test adds the ones it needs.
    TkLecture l;
    l.TypeCode = QStringLiteral("380");
    l.Numero = QStringLiteral("F-12");
    l.DateFacture = TkDate(45400.75);
    l.DateEcheance = TkDate(45430.5);
    l.Objet = QString(600, u'o');
    // The rate of -1 stands for "not read", which is different from 0, a line read as bearing no
    // VAT. Several cases below rest on that difference.
    l.Lignes << Ligne(20, QString(1200, u'd'), 2.00004, QStringLiteral("m²"), 10.123456, 20.25, -1)
             << Ligne(21, QStringLiteral("Pose"), 1, QString(), 100, 100, 10);
    return l;
}
}  // namespace

// First checks the draft made from the plain two-line reading, then a table of variations on it,
// then amounts too large to be counted.
TEST(Import, PreparerBrouillonLu) {
    const TkLecture l = LectureDeDeuxLignes();
    const TkFactureSaisie f = PreparerBrouillonLu(l, {.IdDocument = 7, .IdClient = 3}, false);
    EXPECT_EQ(S(f.Etat), "BROUILLON");
    EXPECT_EQ(S(f.Origine), "DOCUMENT");
    EXPECT_EQ(f.IdDocument, 7);
    EXPECT_EQ(f.IdClient, 3);
    EXPECT_EQ(S(f.Numero), "F-12");
    // The time of day is cut off, not rounded: 45400.75 gives day 45400, where rounding would move
    // the invoice to the next day.
    EXPECT_EQ(f.DateFacture, TkDate(45400));
    EXPECT_EQ(f.DateEcheance, TkDate(45430));
    // The subject is cut to 500 characters and the designation below to 1000; longer text is
    // shortened without an error.
    EXPECT_EQ(f.Objet.size(), 500);
    EXPECT_EQ(S(f.CategorieVente), "NORMALE");
    ASSERT_EQ(f.Lignes.size(), 2);
    EXPECT_EQ(f.Lignes[0].Designation.size(), 1000);
    // Four decimals.
    EXPECT_DOUBLE_EQ(f.Lignes[0].Quantite, 2.0);
    // 10.123456 becomes 10.1235, and 2.00004 becomes 2.0000, so the draft computes from the
    // rounded values.
    EXPECT_DOUBLE_EQ(f.Lignes[0].PrixNet, 10.1235);
    EXPECT_EQ(S(f.Lignes[0].Unite), "m²");
    EXPECT_DOUBLE_EQ(f.Lignes[0].TauxTva, 20);  // no rate read, no VAT row: 20 %
    EXPECT_DOUBLE_EQ(f.Lignes[1].TauxTva, 10);
    EXPECT_EQ(S(f.Lignes[1].Nature), "SERVICE");
    // The first line gives 2 × 10.1235 = 20.247, that is 20.25, and the second 100, so the total
    // is 120.25. It is computed from the lines, since this reading holds no total.
    EXPECT_EQ(f.TotalHt, TkMontant::DeDouble(120.25));
    // No total has a source in this reading, so the draft says that none was read and the read
    // amount stays at zero.
    EXPECT_FALSE(f.ATotauxLus);
    EXPECT_EQ(f.TotalHtLu, TkMontant());

    // Preparer changes a fresh reading, and the flag that says whether the company is exempt from
    // charging VAT; Verifier then looks at the draft made from them.
    struct TkCas {
        const char* Nom;
        std::function<void(TkLecture&, bool&)> Preparer;
        std::function<void(const TkFactureSaisie&)> Verifier;
    };
    const TkCas cas[] = {
        {"devis sans numéro", [](TkLecture& x, bool&) { x.EstDevis = true; },
         [](const TkFactureSaisie& x) { EXPECT_TRUE(x.Numero.isEmpty()); }},
        {"sans type ni date", [](TkLecture& x, bool&) { x.TypeCode.clear(); x.DateFacture = {}; x.DateEcheance = {}; },
         [](const TkFactureSaisie& x) {
             // An invoice is the default type when the document gives none. Unlike the date, the
             // type gets a value of its own.
             EXPECT_EQ(S(x.TypeCode), "380");
             // No invented date: none until the user gives one, and the draft says so.
             EXPECT_TRUE(x.DateFacture.EstVide());
             EXPECT_TRUE(DateNonLue(x));
             EXPECT_TRUE(x.DateEcheance.EstVide());
         }},
        {"ligne et date que rien ne confirme",
         [](TkLecture& x, bool&) {
             x.Lignes[1].NonConfirmee = true;
             // ChampsDouteux is a bit mask in which the enum value of a field is its bit position,
             // so several fields can be in doubt at once.
             x.ChampsDouteux = quint16(1u << unsigned(TkChampDoc::cdDate));
         },
         [](const TkFactureSaisie& x) {
             // The doubt must survive the passage from reading to draft, on the line itself, in
             // the list of remaining doubts and on the date field.
             EXPECT_TRUE(LigneEnDoute(x, x.Lignes[1]));
             EXPECT_TRUE(DoutesRestants(x).join(u'|').contains(QStringLiteral("son montant n'est confirmé ni par sa quantité × son "
                                                                             "prix ni par le total HT")));
             EXPECT_TRUE(ChampEnDoute(x, QStringLiteral("date")));
             // A doubtful date is still a date: it is kept and flagged, while DateNonLue is kept
             // for a draft with no date at all.
             EXPECT_FALSE(DateNonLue(x));
         }},
        {"entreprise en franchise", [](TkLecture&, bool& franchise) { franchise = true; },
         [](const TkFactureSaisie& x) {
             EXPECT_EQ(S(x.CategorieVente), "FRANCHISE");
             // The line was read at 10 %, yet the company's status overrides it: in a FRANCHISE
             // sale each line goes to 0 % and the VAT total is zero.
             EXPECT_EQ(x.Lignes[1].TauxTva, 0);
             EXPECT_EQ(x.TotalTva, TkMontant());
         }},
        {"document en franchise", [](TkLecture& x, bool&) { x.FranchiseTva = true; },
         [](const TkFactureSaisie& x) {
             EXPECT_EQ(S(x.CategorieVente), "FRANCHISE");
             // The status can also come from the document alone. The line without a rate then gets
             // 0 % and not the usual 20 % assumed.
             EXPECT_EQ(x.Lignes[0].TauxTva, 0);
         }},
        // Every line read at 0 %: an exempt sale with the document's reason, else a reason of its own; with a line that
        // bears VAT, the sale stays normal and its 0 % line stays at 0 %.
        {"toutes les lignes sans TVA", [](TkLecture& x, bool&) {
             x.Lignes[0].TauxTva = x.Lignes[1].TauxTva = 0;
             x.MotifExoneration = QStringLiteral("Débours, hors champ de TVA (art. 267 du CGI)");
         },
         [](const TkFactureSaisie& x) {
             EXPECT_EQ(S(x.CategorieVente), "EXONEREE");
             EXPECT_EQ(S(x.MotifExoneration), "Débours, hors champ de TVA (art. 267 du CGI)");
             EXPECT_EQ(x.TotalTva, TkMontant());
         }},
        {"toutes les lignes sans TVA ni motif écrit", [](TkLecture& x, bool&) { x.Lignes[0].TauxTva = x.Lignes[1].TauxTva = 0; },
         [](const TkFactureSaisie& x) {
             EXPECT_EQ(S(x.CategorieVente), "EXONEREE");
             // With no reason in the document, the draft supplies this general one, so an exempt
             // sale does not go without a reason.
             EXPECT_EQ(S(x.MotifExoneration), "Exonération de TVA");
         }},
        // Beside a line that bears VAT, the line at 0 % is an exempt line of the normal sale, with the document's reason,
        // and the code of disbursements only where that reason speaks of them.
        {"une ligne sans TVA près d'une ligne à 10 %", [](TkLecture& x, bool&) {
             // The reason is in capitals, so finding the word for disbursements, which decides the
             // code expected below, must not depend on case.
             x.Lignes[0].TauxTva = 0;
             x.MotifExoneration = QStringLiteral("DÉBOURS refacturés, hors champ de TVA");
         },
         [](const TkFactureSaisie& x) {
             EXPECT_EQ(S(x.CategorieVente), "NORMALE");
             EXPECT_EQ(x.Lignes[0].TauxTva, 0);
             EXPECT_EQ(x.Lignes[1].TauxTva, 10);
             EXPECT_EQ(S(x.Lignes[0].Categorie), "E");
             EXPECT_EQ(S(x.Lignes[1].Categorie), "S");
             EXPECT_EQ(S(x.MotifExoneration), "DÉBOURS refacturés, hors champ de TVA");
             EXPECT_EQ(S(x.CodeExoneration), "VATEX-EU-79-C");
             // The 0 % was read and has its reason, so no line is left in doubt.
             EXPECT_TRUE(x.Doutes.Lignes.isEmpty());
         }},
        {"une formation exonérée près d'une ligne à 10 %", [](TkLecture& x, bool&) {
             x.Lignes[0].TauxTva = 0;
             x.MotifExoneration = QStringLiteral("Formation exonérée de TVA (art. 261-4-4° du CGI)");
         },
         [](const TkFactureSaisie& x) {
             EXPECT_EQ(S(x.Lignes[0].Categorie), "E");
             EXPECT_EQ(S(x.MotifExoneration), "Formation exonérée de TVA (art. 261-4-4° du CGI)");
             // The reason is kept word for word but no code is derived from it, since it does not
             // speak of disbursements.
             EXPECT_TRUE(x.CodeExoneration.isEmpty());
         }},
        {"une ligne à 0 % dont le document ne dit pas pourquoi", [](TkLecture& x, bool&) {
             x.Lignes[0].TauxTva = 0;
             x.MotifExoneration = QStringLiteral("Exonération de TVA");
             // Marks the reason as assumed by the reading and not written in the document. The
             // draft then refuses it: reason and code stay empty and the line keeps category S,
             // leaving the user to say why the rate is 0.
             x.MotifSuppose = true;
         },
         [](const TkFactureSaisie& x) {
             EXPECT_EQ(S(x.CategorieVente), "NORMALE");
             EXPECT_TRUE(x.MotifExoneration.isEmpty() && x.CodeExoneration.isEmpty());
             EXPECT_EQ(S(x.Lignes[0].Categorie), "S");
         }},
        {"un seul taux lu sur le document", [](TkLecture& x, bool&) { x.Tva << Tva(5.5, 1) << Tva(5.5004, 2); },
         [](const TkFactureSaisie& x) { EXPECT_DOUBLE_EQ(x.Lignes[0].TauxTva, 5.5); }},
        {"deux taux sur le document", [](TkLecture& x, bool&) { x.Tva << Tva(5.5, 1) << Tva(20, 2); },
         [](const TkFactureSaisie& x) { EXPECT_DOUBLE_EQ(x.Lignes[0].TauxTva, 20); }},
        {"totaux lus", [](TkLecture& x, bool&) {
             // Read totals are rounded to cents: 120.254 gives 120.25 and 142.256 gives 142.26.
             x.TotalHt = 120.254;
             x.SourceTotalHt = SourceEn(30, 4);
             x.TotalTtc = 142.256;
             x.SourceTotalTtc = SourceEn(32, 4);
             // The VAT total has a value but no source cell. The draft carries the 22 along, yet
             // ATvaLue stays false, because the source is what tells a total that was read.
             x.TotalTva = 22;
         },
         [](const TkFactureSaisie& x) {
             EXPECT_TRUE(x.ATotauxLus);
             EXPECT_FALSE(x.ATvaLue);
             EXPECT_EQ(x.TotalHtLu, TkMontant::DeDouble(120.25));
             EXPECT_EQ(x.TotalTtcLu, TkMontant::DeDouble(142.26));
             EXPECT_EQ(x.TotalTvaLu, TkMontant::DeEntier(22));
         }},
        {"un total sans l'autre", [](TkLecture& x, bool&) { x.TotalHt = 120; x.SourceTotalHt = SourceEn(30, 4); },
         [](const TkFactureSaisie& x) { EXPECT_FALSE(x.ATotauxLus); }},
        {"acompte d'une facture", [](TkLecture& x, bool&) { x.DejaPaye = 50.005; x.SourceDejaPaye = SourceEn(33, 4); },
         [](const TkFactureSaisie& x) {
             // The read deposit is rounded to cents, 50.005 giving 50.01, before it is taken from
             // the total to give the net to pay.
             EXPECT_EQ(x.DejaPaye, TkMontant::DeDouble(50.01));
             EXPECT_EQ(x.NetAPayer, x.TotalTtc - x.DejaPaye);
         }},
        {"avoir avec un acompte lu", [](TkLecture& x, bool&) {
             x.TypeCode = QStringLiteral("381");
             x.DejaPaye = 50;
             x.SourceDejaPaye = SourceEn(33, 4);
         },
         [](const TkFactureSaisie& x) {
             EXPECT_EQ(S(x.TypeCode), "381");
             // A deposit read on a credit note (type 381) is not carried to the draft, although
             // the same value on an invoice would be.
             EXPECT_EQ(x.DejaPaye, TkMontant());
         }},
    };
    // Every case starts from a new reading, so a change made by one cannot reach the next. The
    // cases with VAT rows rest on the line without a rate: 5.5 and 5.5004 count as a single rate,
    // which the line takes, while 5.5 and 20 leave the choice open and the line gets the assumed
    // 20 %.
    for (const TkCas& c : cas) {
        // The checks inside the lambdas do not know which case they serve; the trace adds its name
        // to their failures.
        SCOPED_TRACE(c.Nom);
        TkLecture x = LectureDeDeuxLignes();
        bool franchise = false;
        c.Preparer(x, franchise);
        c.Verifier(PreparerBrouillonLu(x, {}, franchise));
    }

    // An amount the money type cannot hold ends in its own error.
    TkLecture hostile = LectureDeDeuxLignes();
    // The price alone is out of range. The error must come out of the draft's computation instead
    // of a wrapped or infinite amount entering the invoice.
    hostile.Lignes[1].PrixUnitaire = 1e300;
    EXPECT_THROW(PreparerBrouillonLu(hostile, {}, false), EkMontant);

    // A value of the document beyond the bound is named, as a total is.
    const QString plafond = FormaterMontant(TkMontant::Plafond());
    // The whole message is expected, so the user learns which value of the document is too large.
    // The deposit of 2e14 can still be written as money; 1e300 cannot, so the message shows it as
    // a plain number, 1e+300.
    const struct {
        const char* Nom;
        std::function<void(TkLecture&)> Preparer;
        QString Message;
    } horsLimites[] = {
        {"acompte", [](TkLecture& x) { x.DejaPaye = 2e14; x.SourceDejaPaye = SourceEn(33, 4); },
         Format(QStringLiteral("Déjà payé du document : %s dépasse %s, le plus grand montant que compte Orv Ledra."),
                {FormaterMontant(TkMontant::DeEntier(200000000000000)), plafond})},
        {"total HT", [](TkLecture& x) {
             // Both totals need a source here: as the case "un total sans l'autre" shows, a draft
             // ignores the read totals unless it has the two of them.
             x.TotalHt = 1e300;
             x.SourceTotalHt = SourceEn(1, 1);
             x.SourceTotalTtc = SourceEn(2, 1);
         },
         Format(QStringLiteral("Total HT du document : 1e+300 € dépasse %s, le plus grand montant que compte Orv Ledra."), {plafond})},
    };
    for (const auto& c : horsLimites) {
        SCOPED_TRACE(c.Nom);
        // Reset for each case, so only the value under test is out of range; otherwise the line at
        // 1e300 above would raise its own error.
        hostile = LectureDeDeuxLignes();
        c.Preparer(hostile);
        EXPECT_EQ(ErreurLevee<EkMontant>([&] { PreparerBrouillonLu(hostile, {}, false); }), c.Message);
    }
}

// Each remark tells the user about a choice made for the draft that the document did not settle.
// Both the texts and their order are fixed: discarded rows or altered prices first, then VAT, then
// the advice on services.
TEST(Import, RemarquesDuBrouillonLu) {
    const QString franchiseDoc = QStringLiteral("Le document dit « TVA non applicable » : la vente est posée en franchise en base de TVA. "
                                                "Vérifiez que l'entreprise l'est (sa fiche).");
    const QString franchiseEntreprise = QStringLiteral("L'entreprise est en franchise en base de TVA : les lignes sont posées sans "
                                                       "TVA, alors que le document en compte.");
    const QString prestations = QStringLiteral("Les lignes sont posées en prestations. Une fourniture vendue seule est un bien ; "
                                               "fournie et posée sur un chantier (un chauffe-eau, une installation sanitaire), elle "
                                               "fait partie de la prestation.");
    // Expected only while a line has no rate and the VAT rows do not settle it. A company or
    // document exempt from charging VAT silences it, since no rate is assumed then.
    const QString sansTaux = QStringLiteral("Le document ne dit pas le taux de TVA de chaque ligne : 20 % est supposé, vérifiez-le.");
    const QString acompte = QStringLiteral("Le document déduit un acompte : citez la facture d'acompte (factures antérieures).");

    struct TkCas {
        const char* Nom;
        std::function<void(TkLecture&)> Preparer;
        bool Franchise;
        QStringList Attendues;
    };
    // Removing the lines also removes the remarks that speak of them, the one on services
    // included, so a case can show a single remark alone.
    const auto sansLignes = [](TkLecture& l) { l.Lignes.clear(); };
    // When company and document agree on the exemption nothing is said about it; a remark comes
    // only when one says it without the other, and on the company's side only if VAT was read.
    const TkCas cas[] = {
        {"rien à dire", sansLignes, false, {}},
        {"document en franchise", [](TkLecture& l) { l.FranchiseTva = true; }, false, {franchiseDoc, prestations}},
        {"les deux en franchise", [](TkLecture& l) { l.FranchiseTva = true; l.Tva << Tva(20, 2); }, true, {prestations}},
        {"entreprise en franchise sans TVA lue", sansLignes, true, {}},
        {"entreprise en franchise, TVA lue", [](TkLecture& l) { l.Tva << Tva(20, 2); }, true, {franchiseEntreprise, prestations}},
        {"taux unique 5,5", [](TkLecture& l) { l.Tva << Tva(5.5, 1); }, false,
         {QStringLiteral("Les lignes prennent le taux de TVA du document : 5,5 %."), prestations}},
        {"taux unique 20", [](TkLecture& l) { l.Tva << Tva(20, 1); }, false,
         {QStringLiteral("Les lignes prennent le taux de TVA du document : 20 %."), prestations}},
        {"deux taux", [](TkLecture& l) { l.Tva << Tva(5.5, 1) << Tva(20, 1); }, false, {sansTaux, prestations}},
        {"toutes les lignes ont un taux", [](TkLecture& l) { l.Lignes[0].TauxTva = 20; }, false, {prestations}},
        {"un prix tiré du montant", [](TkLecture& l) { l.Lignes[1].PrixDuMontant = true; }, false,
         {QStringLiteral("Une ligne n'a pas pour montant la quantité × le prix (une remise ?) : son prix retenu est le montant "
                         "divisé par la quantité."),
          sansTaux, prestations}},
        {"deux prix tirés du montant", [](TkLecture& l) { l.Lignes[0].PrixDuMontant = l.Lignes[1].PrixDuMontant = true; }, true,
         {QStringLiteral("2 lignes n'ont pas pour montant la quantité × le prix (une remise ?) : leur prix retenu est le montant "
                         "divisé par la quantité."),
          prestations}},
        {"six lignes écartées", [](TkLecture& l) {
             l.Lignes.clear();
             // The count and the quoted texts are separate: all six rows are counted, but only the
             // first four are quoted, followed by an ellipsis.
             l.LignesEcartees = 6;
             l.TextesEcartes = {QStringLiteral("Sous-total"), QStringLiteral("Tranche 1"), QStringLiteral("Tranche 2"),
                                QStringLiteral("Tranche 3"), QStringLiteral("Tranche 4"), QStringLiteral("Tranche 5")};
         },
         false,
         {QStringLiteral("6 lignes du tableau ne sont pas reprises dans la facture : des titres, des sous-totaux ou des lignes à 0 € "
                         "(« Sous-total », « Tranche 1 », « Tranche 2 », « Tranche 3 »…). Vérifiez qu'il n'en manque pas.")}},
        {"une ligne écartée au texte long", [](TkLecture& l) {
             l.Lignes.clear();
             l.LignesEcartees = 1;
             // A long text is cut, and the spaces and colon at the cut are dropped, so the
             // ellipsis follows the last word directly.
             l.TextesEcartes = {QStringLiteral("Sous-total des travaux de la tranche 1  : gros œuvre")};
         },
         false,
         {QStringLiteral("1 ligne du tableau n'est pas reprise dans la facture : un titre, un sous-total ou une ligne à 0 € "
                         "(« Sous-total des travaux de la tranche 1… »). Vérifiez qu'elle ne manque pas.")}},
        {"une ligne écartée sans texte", [](TkLecture& l) { l.Lignes.clear(); l.LignesEcartees = 1; }, false,
         {QStringLiteral("1 ligne du tableau n'est pas reprise dans la facture : un titre, un sous-total ou une ligne à 0 €. "
                         "Vérifiez qu'elle ne manque pas.")}},
        {"des rangées écartées qui ne disent rien ne sont pas citées", [](TkLecture& l) {
             l.Lignes.clear();
             l.LignesEcartees = 3;
             // Texts without a letter or digit are not quoted, though their rows still count among
             // the three. The run of spaces in the last one is reduced to a single space.
             l.TextesEcartes = {QStringLiteral(":"), QStringLiteral(" - "), QStringLiteral("Report   tranche 1")};
         },
         false,
         {QStringLiteral("3 lignes du tableau ne sont pas reprises dans la facture : des titres, des sous-totaux ou des lignes à 0 € "
                         "(« Report tranche 1 »). Vérifiez qu'il n'en manque pas.")}},
        {"une rangée écartée qui ne dit rien", [](TkLecture& l) { l.Lignes.clear(); l.LignesEcartees = 1; l.TextesEcartes = {QStringLiteral(":")}; },
         false,
         {QStringLiteral("1 ligne du tableau n'est pas reprise dans la facture : un titre, un sous-total ou une ligne à 0 €. "
                         "Vérifiez qu'elle ne manque pas.")}},
        // A line without VAT beside lines with VAT is said with the document's reason; alone, the draft is exempt.
        {"une ligne sans TVA et son motif", [](TkLecture& l) {
             // This was the only line without a rate, so setting it to 0 also removes the remark
             // on the assumed 20 %.
             l.Lignes[0].TauxTva = 0;
             l.MotifExoneration = QStringLiteral("Débours, hors champ de TVA");
         },
         false, {QStringLiteral("1 ligne est sans TVA, à 0 % : « Débours, hors champ de TVA »."), prestations}},
        {"une ligne sans TVA sans motif écrit", [](TkLecture& l) {
             l.Lignes[0].TauxTva = 0;
             l.MotifExoneration = QStringLiteral("Exonération de TVA");
             // The flag alone changes the remark: instead of quoting the reason, it asks the user
             // to give one, in step with the draft, which leaves the reason empty.
             l.MotifSuppose = true;
         },
         false,
         {QStringLiteral("1 ligne est sans TVA, à 0 %, sans que le document dise pourquoi : dites-le dans « Motif de l'exonération » "
                         "(des débours refacturés, par exemple)."),
          prestations}},
        {"toutes les lignes sans TVA", [](TkLecture& l) {
             // When no line bears VAT the whole sale is exempt, so no remark singles out lines at
             // 0 %.
             l.Lignes[0].TauxTva = l.Lignes[1].TauxTva = 0;
             l.MotifExoneration = QStringLiteral("Exonération de TVA");
         },
         false, {prestations}},
        {"avoir avec un acompte", [](TkLecture& l) {
             l.Lignes.clear();
             l.TypeCode = QStringLiteral("381");
             // Only the source is set: the remark depends on a deposit having been found, whatever
             // its amount, and is given for a credit note too.
             l.SourceDejaPaye = SourceEn(33, 4);
         },
         false, {acompte}},
    };
    // Must come before the loop: the remarks write rates with the current number settings, and the
    // expected texts have the French decimal comma, as in "5,5 %".
    PoserReglagesFormat(ReglagesFrancais());
    for (const TkCas& c : cas) {
        TkLecture l = LectureDeDeuxLignes();
        c.Preparer(l);
        // The lists are compared as joined text, so a remark too many, a missing one or a changed
        // order fails as well as a wrong word.
        EXPECT_EQ(S(RemarquesDuBrouillonLu(l, c.Franchise)), S(c.Attendues)) << c.Nom;
    }
}

// Tells which invoices already come from a file, recognised by its content and not by its name or
// folder.
TEST(Import, FacturesDejaLues) {
    auto base = NouvelleBase();
    const QString dossier = NouveauDossier(QStringLiteral("deja"));
    const QString premier = dossier + QStringLiteral("/devis mars.xlsx");
    // Plain text under a workbook's name is enough, because the search compares the content
    // without reading it as a workbook.
    EcrireOctets(premier, "le contenu d'un classeur");
    // Nothing has been stored yet, so the answer is empty; the invoices saved below can then only
    // be found through the stored document.
    EXPECT_TRUE(FacturesDejaLues(*base, premier).isEmpty());
    const qint64 document = base->RangerDocument(premier);

    TkFactureSaisie numerote = NouvelleFacture(QStringLiteral("380"));
    numerote.Numero = QStringLiteral("F-7");
    numerote.IdDocument = document;
    EnregistrerFacture(*base, numerote);
    // Written straight to the table to get an invoice in the state VALIDEE without going through
    // validation, which this test is not about.
    base->Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, TYPE_CODE, DATE_FACTURE, CIRCUIT, TOTAL_TTC, VALIDEE_LE, "
                                  "CREE_LE, MODIFIE_LE, ID_DOCUMENT) VALUES ('VALIDEE', 'F-8', '380', '2024-03-01', "
                                  "'FACTURE_ELECTRONIQUE', 1200, 'x', 'x', 'x', ?)"),
                   {document});
    TkFactureSaisie sansNumero = NouvelleFacture(QStringLiteral("380"));
    // A number made only of spaces must be reported as no number at all.
    sansNumero.Numero = QStringLiteral("  ");
    sansNumero.IdDocument = document;
    EnregistrerFacture(*base, sansNumero);
    // Linked to no document: F-9 must not appear in the answers below.
    TkFactureSaisie autre = NouvelleFacture(QStringLiteral("380"));
    autre.Numero = QStringLiteral("F-9");
    EnregistrerFacture(*base, autre);

    // The same content under another name, in another folder.
    QDir().mkpath(dossier + QStringLiteral("/copie"));
    const QString copie = dossier + QStringLiteral("/copie/autre nom.XLSX");
    ASSERT_TRUE(QFile::copy(premier, copie));
    // Drafts are marked as such and the validated invoice is given by its number alone, so the
    // user can tell which one is final.
    const QStringList attendu = {QStringLiteral("F-7 (brouillon)"), QStringLiteral("F-8"), QStringLiteral("un brouillon sans numéro")};
    EXPECT_EQ(FacturesDejaLues(*base, copie), attendu);
    EXPECT_EQ(FacturesDejaLues(*base, premier), attendu);

    // Same path, new content: the earlier match must disappear, which shows that nothing is
    // remembered by file name.
    EcrireOctets(copie, "un autre contenu");
    EXPECT_TRUE(FacturesDejaLues(*base, copie).isEmpty());
    // A file that does not exist gives an empty list and no exception.
    EXPECT_TRUE(FacturesDejaLues(*base, dossier + QStringLiteral("/absent.xlsx")).isEmpty());
}

// A builder's invoice as a workbook: the drafts printed from outside, against
// a company base that knows the client, carry totals that the lines give back.
TEST(Import, LireDocumentBrouillon) {
    const QString dossier = NouveauDossier(QStringLiteral("brouillon"));
    const QString cheminBase = dossier + QStringLiteral("/entreprise.sqlite");
    qint64 idClient = 0;
    {
        // The inner block closes the database before the reading program, a separate process,
        // opens the same file.
        auto base = TkBase::Ouvrir(cheminBase, true);
        idClient = Client(*base, QStringLiteral("SARL Dupont"));
    }
    const QString xlsx = dossier + QStringLiteral("/facture.xlsx");
    QByteArray lignes;
    // Appends one row of sheet XML under the given row number. Rows 3, 8, 11 and 17 are never
    // written, which leaves the blank rows that separate the blocks of the invoice.
    const auto ligne = [&](int ARang, const QByteArray& ACellules) {
        lignes += "<row r=\"" + QByteArray::number(ARang) + "\">" + ACellules + "</row>";
    };
    ligne(1, Cellule("A1", "Bâtiments Morel SARL"));
    ligne(2, Cellule("A2", "12 rue des Tanneurs, 69003 Lyon"));
    ligne(4, Cellule("E4", "Client :"));
    ligne(5, Cellule("E5", "SARL Dupont"));
    ligne(6, Cellule("E6", "4 avenue Foch"));
    ligne(7, Cellule("E7", "75008 Paris"));
    ligne(9, Cellule("A9", "FACTURE N° F-2024-031"));
    // 45366 is 15 March 2024 as a workbook's serial day number, in the date system that starts in
    // 1900.
    ligne(10, Cellule("A10", "Date :") + Cellule("B10", 45366));
    ligne(12, Cellule("A12", "Désignation") + Cellule("B12", "Qté") + Cellule("C12", "U") + Cellule("D12", "PU HT") +
                  Cellule("E12", "TVA") + Cellule("F12", "Montant HT"));
    // Every line agrees with itself, here 18.5 × 12.4 = 229.4, and the rate is stored as a
    // fraction: 0.1 must come out as 10 in the draft.
    ligne(13, Cellule("A13", "Dépose de l'ancien carrelage") + Cellule("B13", 18.5) + Cellule("C13", "m²") + Cellule("D13", 12.4) +
                  Cellule("E13", 0.1) + Cellule("F13", 229.4));
    ligne(14, Cellule("A14", "Carrelage grès cérame") + Cellule("B14", 18.5) + Cellule("C14", "m²") + Cellule("D14", 42.9) +
                  Cellule("E14", 0.1) + Cellule("F14", 793.65));
    ligne(15, Cellule("A15", "Plinthes") + Cellule("B15", 16) + Cellule("C15", "ml") + Cellule("D15", 9.75) + Cellule("E15", 0.1) +
                  Cellule("F15", 156));
    ligne(16, Cellule("A16", "Déplacement") + Cellule("B16", 1) + Cellule("C16", "forfait") + Cellule("D16", 45) +
                  Cellule("E16", 0.2) + Cellule("F16", 45));
    // The four amounts add up to 1224.05. VAT is 10 % of 1179.05, that is 117.91, plus 20 % of 45,
    // that is 9, hence 1350.96 with tax. Change one cell and the totals must be worked out again,
    // or the comparisons below fail.
    ligne(18, Cellule("E18", "Total HT") + Cellule("F18", 1224.05));
    ligne(19, Cellule("E19", "TVA 10 %") + Cellule("F19", 117.91));
    ligne(20, Cellule("E20", "TVA 20 %") + Cellule("F20", 9));
    ligne(21, Cellule("E21", "Total TTC") + Cellule("F21", 1350.96));
    EcrireClasseur(xlsx, {"<sheetData>" + lignes + "</sheetData>"});

    const TkSortieLireDocument s = LancerLireDocument({QStringLiteral("--base"), cheminBase, QStringLiteral("--brouillon"), xlsx});
    // Fatal, with the program's error output shown: without a normal exit there is no JSON worth
    // parsing.
    ASSERT_EQ(s.Code, 0) << S(s.Erreur);
    const auto json = nlohmann::ordered_json::parse(s.Texte.toStdString());
    ASSERT_EQ(json.size(), 1u);
    const auto& l = json[0];
    EXPECT_EQ(l["Numero"], "F-2024-031");
    // Found by name alone, since the sheet gives no SIREN and its address differs from the stored
    // one.
    EXPECT_EQ(l["IdClient"], idClient);
    EXPECT_EQ(l["ClientPropose"]["Nom"], "SARL Dupont");
    // The stored client has 75001, so 75008 proves that the proposal is made from the document and
    // not copied from the database.
    EXPECT_EQ(l["ClientPropose"]["CodePostal"], "75008");
    const auto& b = l["Brouillon"];
    EXPECT_EQ(b["IdClient"], idClient);
    EXPECT_EQ(b["Origine"], "DOCUMENT");
    ASSERT_EQ(b["Lignes"].size(), 4u);
    EXPECT_EQ(b["Lignes"][1]["Designation"], "Carrelage grès cérame");
    EXPECT_EQ(b["Lignes"][1]["TauxTva"], 10);
    EXPECT_EQ(b["Lignes"][3]["TauxTva"], 20);
    // Fatal, because comparing computed totals with read ones means something only if the
    // document's totals were read.
    ASSERT_EQ(b["ATotauxLus"], true);
    EXPECT_EQ(b["TotalHt"], b["TotalHtLu"]);
    EXPECT_EQ(b["TotalTva"], b["TotalTvaLu"]);
    EXPECT_EQ(b["TotalTtc"], b["TotalTtcLu"]);
    EXPECT_DOUBLE_EQ(b["TotalTtc"].get<double>(), 1350.96);
    ASSERT_GE(l["RemarquesBrouillon"].size(), 1u);
    // rfind from position 0 tests the start of the text. The remark on services comes last, so
    // remarks added before it do not break this check.
    EXPECT_EQ(l["RemarquesBrouillon"].back().get<std::string>().rfind("Les lignes sont posées en prestations.", 0), 0u);

    // An e-invoice file is read as one of the company's own, its refusals and remarks printed.
    const TkSortieLireDocument fe = LancerLireDocument({QStringLiteral("--base"), cheminBase, Fixture(QStringLiteral("einvoice/facture-francaise.cii.xml"))});
    ASSERT_EQ(fe.Code, 0) << S(fe.Erreur);
    const auto lue = nlohmann::ordered_json::parse(fe.Texte.toStdString());
    EXPECT_EQ(lue["Syntaxe"], "CII");
    // The file cannot become a draft, yet the draft's content is still printed, as its number
    // below shows, so the user can see what was read beside the refusal.
    EXPECT_EQ(lue["PeutDevenirBrouillon"], false);
    ASSERT_FALSE(lue["Refus"].empty());
    // The database above received a client but no description of the company itself, so nothing
    // tells that the invoice is the company's own.
    EXPECT_EQ(lue["Refus"][0].get<std::string>().rfind("Le SIREN de votre entreprise n'est pas décrit", 0), 0u);
    EXPECT_FALSE(lue["Remarques"].empty());
    EXPECT_EQ(lue["Client"]["Siren"], "542107651");
    EXPECT_EQ(lue["Brouillon"]["Numero"], "FA-2024-0042");
}

// One invoice written in every format the reading takes (tests/fixtures/lecture-formats/faire.sh) gives
// the same number, dates, client, totals and lines from each; its 300 dpi scan gives the same fields where
// the recognition gives them.
TEST(Import, UneFactureDansChaqueFormat) {
    // The fields in order: number, invoice date, due date, client, total before tax, VAT, total
    // with tax, then the lines. They agree: 1350 + 222 + 45 = 1617, 20 % of it is 323.4, and the
    // sum is 1940.4.
    const QString attendu = QStringLiteral(
        "F-2025-0107|2025-03-14|2025-04-13|Atelier Brunel SARL|1617|323.4|1940.4|"
        "Pose de cloison 3x450=1350; Fourniture de plaques 12x18.5=222; Déplacement 1x45=45; ");
    // Puts a reading into the form of the expected text. A total that was not found leaves its
    // field empty instead of showing 0, which lets the scan check below tell a missing value from
    // a wrong one.
    const auto resume = [](const TkLecture& AL, bool ALignes) {
        QString r = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|")
                        .arg(AL.Numero, AL.DateFacture.EnTexteIso(), AL.DateEcheance.EnTexteIso(), AL.Client)
                        .arg(AL.TotalHtTrouve() ? QString::number(AL.TotalHt) : QString())
                        .arg(AL.TotalTvaTrouve() ? QString::number(AL.TotalTva) : QString())
                        .arg(AL.TotalTtcTrouve() ? QString::number(AL.TotalTtc) : QString());
        if (ALignes)
            for (const TkLigneLue& l : AL.Lignes)
                r += QStringLiteral("%1 %2x%3=%4; ").arg(l.Designation).arg(l.Quantite).arg(l.PrixUnitaire).arg(l.Montant);
        return r;
    };
    auto base = NouvelleBase();
    // Reads one file and returns its single reading. The check on the size cannot be fatal in a
    // lambda that returns a value, so an empty list gives a default reading, and the comparison
    // after it fails without calling front() on nothing.
    const auto deviner = [&](const QString& AFichier) {
        const auto document = LireDocument(AFichier);
        qint64 modele = 0;
        const QList<TkLecture> l = DevinerDocument(*base, *document, modele);
        EXPECT_EQ(l.size(), 1);
        return l.isEmpty() ? TkLecture() : l.front();
    };
    // The office suite is optional: without it only the xls and doc files are skipped, and the
    // other formats are still compared.
    const bool bureautique = ProgrammeDisponible(QStringLiteral("soffice"));
    for (const char* format : {"csv", "xlsx", "xls", "docx", "doc", "odt", "pdf"}) {
        const QString extension = QString::fromLatin1(format);
        if (!bureautique && (extension == u"xls" || extension == u"doc")) continue;  // converted by the office suite
        const TkLecture l = deviner(Fixture(QStringLiteral("lecture-formats/facture.") + extension));
        EXPECT_EQ(S(resume(l, true)), S(attendu)) << format << ": " << S(l.Remarques);
    }

    // Unlike the office suite, this tool is required: without it the test fails here and the scan
    // is not quietly left out.
    ASSERT_TRUE(ProgrammeDisponible(QStringLiteral("pdftoppm")));
    const QString scan = NouveauDossier() + QStringLiteral("/scan");
    QProcess p;
    // Draws the PDF as a picture at 300 dpi. With -singlefile the tool adds only ".png" to the
    // given name, with no page number, so the result is the "scan.png" read below.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                         Fixture(QStringLiteral("lecture-formats/facture.pdf")), scan});
    // False if the tool did not start or ran past the delay; the exit code is looked at only after
    // that.
    ASSERT_TRUE(p.waitForFinished(kDelaiEnfantTests));
    ASSERT_EQ(p.exitCode(), 0);
    const TkLecture l = deviner(scan + QStringLiteral(".png"));
    const QStringList lu = resume(l, false).split(u'|'), voulu = attendu.split(u'|');
    int donnes = 0;
    // Splitting gives eight pieces, the last being the text of the lines. Stopping one short
    // compares the seven fields and leaves the lines out, as the scan's own summary does.
    for (qsizetype i = 0; i + 1 < voulu.size(); ++i) {
        // Recognition may miss a field, but may not get it wrong: an empty field is passed over,
        // and any other must equal the expected one exactly.
        if (lu[i].isEmpty()) continue;
        ++donnes;
        EXPECT_EQ(S(lu[i]), S(voulu[i])) << "champ " << i << ": " << S(resume(l, true));
    }
    // Keeps the check from passing on an almost empty reading: at least six of the seven fields
    // must have been found.
    EXPECT_GE(donnes, 6) << S(resume(l, true)) << " " << S(l.Remarques);
}
