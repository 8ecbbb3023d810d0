// Factur-X files judged by outside programs: the PDF/A-3B checks of the PDF
// writer (qpdf, poppler, pikepdf and fontTools), the Factur-X metadata and
// associated file read with pikepdf, and the embedded CII judged by the
// official schema and business rules; then read back by our own readers.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <iostream>
#include <ostream>
#include <tuple>

#include "../einvoice/FactureExemple.h"
#include "../einvoice/ModeleAplati.h"
#include "EntrepriseExemple.h"
#include "Hote.Horloge.h"
#include "Hote.Polices.h"
#include "JugesOfficiels.h"
#include "JugesPdf.h"
#include "Kelto.Catalogue.h"
#include "Kelto.Clients.h"
#include "Kelto.Emission.h"
#include "Kelto.Entreprise.h"
#include "Kelto.FacturX.h"
#include "Kelto.Outils.h"
#include "Orv.FE.CII.h"
#include "Orv.FE.FacturX.h"
#include "Orv.FE.Lecture.h"
#include "Orv.Report.Polices.h"
#include "OutilsTests.h"

// GoogleTest looks for PrintTo by argument-dependent lookup, so it must stay in the global
// namespace, where QString lives. Moved into the unnamed namespace below it would not be found,
// and failed comparisons would no longer print the string as readable text.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

using exemple::Aplatir;
using exemple::CommeRelu;

// Every outside check a Factur-X file must pass, and the bytes of its
// associated file equal to the CII given, saved by pdfdetach and extracted by
// our own reader. Returns what the file says about itself.
QJsonObject VerifierFacturX(const QString& ANom, const QByteArray& APdf, const QByteArray& ACii) {
    // The checks here are EXPECTs, so one bad file reports all its faults; the trace puts the
    // document's name on each of them.
    SCOPED_TRACE(ANom.toStdString());
    const QString dossier = NouveauDossier(QStringLiteral("facturx"));
    const QString fichier = dossier + QLatin1Char('/') + ANom + QStringLiteral(".pdf");
    EcrireOctets(fichier, APdf);
    EXPECT_EQ(ErreursPdfA(fichier), QString());
    const QJsonObject d = DescriptionFacturX(fichier);
    // Needed before the next check: with an empty description the key "fautes" would be absent,
    // toArray would give an empty array, and that would compare equal to "[]" as if nothing were
    // wrong.
    EXPECT_FALSE(d.isEmpty());
    EXPECT_EQ(QJsonDocument(d.value(QStringLiteral("fautes")).toArray()).toJson(QJsonDocument::Compact), QByteArray("[]"));
    const QString joint = dossier + QStringLiteral("/factur-x.xml");
    // pdfdetach counts embedded files from 1, so this saves the first one under the given path;
    // the exit code is checked before the saved bytes are compared.
    const TkSortieProgramme detache =
        LancerProgramme(QStringLiteral("pdfdetach"), {QStringLiteral("-save"), QStringLiteral("1"), QStringLiteral("-o"), joint, fichier});
    EXPECT_EQ(detache.Code, 0) << detache.Erreurs.constData();
    // Compared byte for byte, so a change of encoding, line ending or declaration in the embedded
    // XML fails even if the XML means the same. For callers that obtained ACii through
    // ExtraireXmlDuPdf, this is the comparison that brings in a second extractor.
    EXPECT_EQ(LireOctets(joint), ACii);
    EXPECT_EQ(ExtraireXmlDuPdf(APdf), ACii);
    return d;
}

// The embedded CII of every file before both official judges at once.
void JugerXml(const DocumentsXml& ADocuments) {
    // Both judges receive the whole list in one call, so callers gather their documents first and
    // call this once after their loop. The pair's first member names the document, and it should
    // differ between entries for a failure to be traced to its file.
    EXPECT_EQ(ErreursXsd(ADocuments), QString());
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees(ADocuments, Regles::Toutes)), "");
}

// Makes a logo in memory: a single opaque colour, as Format_RGB32 carries no alpha. QBuffer writes
// straight into the byte array, so the bytes are complete when save returns. Callers choose the
// proportions, for example 300 by 150 for 2:1 and 300 by 100 for 3:1.
QByteArray Png(int ALargeur, int AHauteur) {
    QImage image(ALargeur, AHauteur, QImage::Format_RGB32);
    image.fill(QColor(0x2A, 0x5D, 0x8F));
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return png;
}

// A missing key or a value that is not a string gives an empty string, so an absent field shows up
// as a failed comparison with the expected text.
QString Champ(const QJsonObject& AObjet, const char* ACle) { return AObjet.value(QLatin1String(ACle)).toString(); }

// Takes one model through writing, embedding, outside checks and reading back, once per type code.
// Codes 381 and 503 must both be titled "Avoir", and 380 "Facture".
TEST(ConformiteFacturX, TitleMetadataAndAssociatedFileOfInvoicesAndCreditNotes) {
    const struct {
        const char* TypeCode;
        const char* Numero;
        const char* Titre;
    } cas[] = {{"380", "F-0042", "Facture F-0042"}, {"381", "AV-0007", "Avoir AV-0007"}, {"503", "AV-0008", "Avoir AV-0008"}};
    // One set of trimmings serves the three documents; only the type code and the number of the
    // model change between passes.
    TkHabillageFacture h;
    h.Createur = CreateurFacturX();
    h.Presentation = TkPresentation::DOrigine();
    h.Objet = QStringLiteral("Agencement de la boutique");
    DocumentsXml xml;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Numero);
        TkFacture modele = exemple::FactureFrancaise();
        modele.TypeCode = QString::fromLatin1(c.TypeCode);
        modele.Numero = QString::fromLatin1(c.Numero);
        // The same bytes go to the PDF producer and to the check, so the comparison in
        // VerifierFacturX proves that embedding left them untouched.
        const QByteArray cii = EcrireCii(modele);
        const QByteArray pdf = ProduirePdfFacture(modele, cii, h);
        const QJsonObject d = VerifierFacturX(QString::fromLatin1(c.Numero), pdf, cii);
        // The title is stored twice in the file, in the document information and in the XMP
        // metadata, and PDF/A wants the two to agree; hence the same expected value on both lines.
        EXPECT_EQ(Champ(d, "titre"), QString::fromUtf8(c.Titre));
        EXPECT_EQ(Champ(d, "titre_xmp"), QString::fromUtf8(c.Titre));
        EXPECT_EQ(Champ(d, "sujet"), QStringLiteral("Facture électronique Factur-X (EN 16931)"));
        // Written out in full although h.Createur comes from CreateurFacturX, so a change of name
        // or version there has to be repeated here.
        EXPECT_EQ(Champ(d, "createur"), QStringLiteral("Orv Ledra 1.1.3"));
        EXPECT_EQ(Champ(d, "producteur"), QStringLiteral("Orv Report"));
        EXPECT_EQ(Champ(d, "auteur"), modele.Vendeur.Nom);
        xml << qMakePair(QString::fromLatin1(c.Numero), cii);

        // Read back as a Factur-X file: the model written, nothing left unread.
        TkFacture lu;
        EXPECT_EQ(LireFactureFe(pdf, lu), 3);
        // Both models are flattened to text before comparison. The written one goes through
        // CommeRelu first, so the expected side is the model in the form a reading gives and not
        // the raw input.
        EXPECT_EQ(exemple::Texte(Aplatir(lu)), exemple::Texte(Aplatir(CommeRelu(modele))));
    }
    JugerXml(xml);
}

// The sample PDF read back: what the company gives replaces the made-up seller.
TEST(ConformiteFacturX, TheSampleCarriesTheCompanyInPlaceOfTheMadeUpSeller) {
    // A new base in its own folder, kept for both blocks below: the second block edits the company
    // row that the first one left.
    const auto base = TkBase::Ouvrir(NouveauDossier(QStringLiteral("exemple")) + QStringLiteral("/base.sqlite"), true);
    // The sample invoice before any company is put in, used as the reference for what must remain
    // of the made-up seller.
    const TkFacture madeUp = FactureExemple(QString(), QString(), 1);
    DocumentsXml xml;
    // Produces a sample with the given number of lines, runs the outside checks, queues its CII
    // for the judges at the end of the test and returns the model read back with the PDF bytes.
    const auto lire = [&](int ALignes) {
        const QByteArray pdf = ProduireExemplePdf(*base, TkPresentation::DOrigine(), ALignes);
        const QByteArray cii = ExtraireXmlDuPdf(pdf);
        // The number is taken from the list's size before the append below, so the checked file
        // and the queued document share a name: exemple0 for the first call, exemple1 for the
        // second.
        VerifierFacturX(QStringLiteral("exemple%1").arg(xml.size()), pdf, cii);
        xml << qMakePair(QStringLiteral("exemple%1").arg(xml.size()), cii);
        TkFacture f;
        EXPECT_EQ(LireFactureFe(pdf, f), 3);
        EXPECT_EQ(f.Manques, QStringList());
        return std::pair{f, pdf};
    };
    {
        SCOPED_TRACE("entreprise sans adresse ni mention, IBAN faux");
        // Only the two identifiers are filled in; the name and address stay as the new base holds
        // them, which is what the expectations on the name and address below rely on.
        TkEntreprise e = LireEntreprise(*base);
        e.Siren = QStringLiteral("732829320");
        // The key fits the SIREN: 732829320 modulo 97 is 43, and (12 + 3 x 43) modulo 97 is 141 -
        // 97 = 44, hence FR44. A different SIREN needs its key worked out again.
        e.TvaIntra = QStringLiteral("FR44732829320");
        EnregistrerEntreprise(*base, e);
        // Written around the company's own checks, as an older base may hold it.
        base->Executer(QStringLiteral("UPDATE ENTREPRISE SET IBAN = 'FR7630006000011234567890188' WHERE ID = 1"));
        const auto [f, pdf] = lire(3);
        EXPECT_EQ(f.Vendeur.Nom, QStringLiteral("Votre entreprise"));
        // With no address of its own the company keeps the made-up one, so the sample still has a
        // seller address. The legal mention is treated the other way: it is emptied, not kept.
        EXPECT_EQ(f.Vendeur.Adresse.Ligne1, madeUp.Vendeur.Adresse.Ligne1);
        EXPECT_EQ(f.Vendeur.Adresse.Ville, madeUp.Vendeur.Adresse.Ville);
        // The stored IBAN ends in 188, the expected one in 189. IBAN check digits work modulo 97,
        // so two numbers one apart cannot both be valid; the stored one must not reach the sample.
        EXPECT_EQ(f.Iban, QStringLiteral("FR7630006000011234567890189"));
        EXPECT_EQ(f.Vendeur.InfosJuridiques, QString());  // the made-up mention replaced by nothing
        EXPECT_EQ(f.Lignes.size(), 3);
        // Searches the raw bytes, so it depends on the exact spelling of the PDF writer. The
        // opposite check in the next block, with a logo, keeps this one meaningful: if the
        // spelling changed, that one would fail.
        EXPECT_FALSE(pdf.contains("/Subtype /Image"));
    }
    {
        SCOPED_TRACE("entreprise complète, avec logo");
        TkEntreprise e = LireEntreprise(*base);
        e.RaisonSociale = QStringLiteral("Atelier Dupré");
        e.NomCommercial = QStringLiteral("Dupré Peinture");
        e.FormeJuridique = QStringLiteral("SARL");
        e.Capital = QStringLiteral("8 000 €");
        e.Rcs = QStringLiteral("RCS Lyon 732 829 320");
        // Typed with spaces, as are the VAT number and the IBAN, while the expectations below have
        // none: the path from company to invoice must remove them.
        e.Siren = QStringLiteral("732 829 320");
        e.TvaIntra = QStringLiteral("FR 44 732829320");
        e.Adresse1 = QStringLiteral("3 rue des Lilas");
        e.Adresse2 = QStringLiteral("Bâtiment C");
        e.CodePostal = QStringLiteral("69003");
        e.Ville = QStringLiteral("Lyon");
        e.Telephone = QStringLiteral("04 78 00 00 00");
        e.Courriel = QStringLiteral("atelier@dupre.example");
        e.Iban = QStringLiteral("FR76 3000 6000 0112 3456 7890 189");
        e.Bic = QStringLiteral("AGRIFRPP");
        // The blanks around the address are deliberate; the value read back must come without
        // them, the underscore kept.
        e.AdresseFe = QStringLiteral(" 732829320_FACTURES ");
        EnregistrerEntreprise(*base, e);
        EnregistrerLogo(*base, Png(300, 150));
        // A different line count from the first block, to show that the count asked for is free;
        // here the interest is in the seller.
        const auto [f, pdf] = lire(2);
        EXPECT_EQ(f.Vendeur.Nom, QStringLiteral("Atelier Dupré"));
        EXPECT_EQ(f.Vendeur.NomCommercial, QStringLiteral("Dupré Peinture"));
        EXPECT_EQ(f.Vendeur.IdentifiantLegal.Valeur, QStringLiteral("732829320"));
        EXPECT_EQ(f.Vendeur.NumeroTva, QStringLiteral("FR44732829320"));
        // Composed from three fields: the form "SARL", the capital "8 000 €" and the registration,
        // joined by "au capital de" and a dash. The spaces inside the capital and the registration
        // are kept, unlike those of the identifiers.
        EXPECT_EQ(f.Vendeur.InfosJuridiques, QStringLiteral("SARL au capital de 8 000 € - RCS Lyon 732 829 320"));
        EXPECT_EQ(f.Vendeur.Adresse.Ligne1, QStringLiteral("3 rue des Lilas"));
        EXPECT_EQ(f.Vendeur.Adresse.Ligne2, QStringLiteral("Bâtiment C"));
        EXPECT_EQ(f.Vendeur.Adresse.CodePostal, QStringLiteral("69003"));
        EXPECT_EQ(f.Vendeur.Adresse.Ville, QStringLiteral("Lyon"));
        // The test sets no country on the company, so FR has to be supplied on the way to the
        // invoice.
        EXPECT_EQ(f.Vendeur.Adresse.Pays, QStringLiteral("FR"));
        EXPECT_EQ(f.Vendeur.Contact.Telephone, QStringLiteral("04 78 00 00 00"));
        EXPECT_EQ(f.Vendeur.Contact.Courriel, QStringLiteral("atelier@dupre.example"));
        EXPECT_EQ(f.Iban, QStringLiteral("FR7630006000011234567890189"));
        // A BIC was entered above, yet the model read back is expected to have none; the IBAN
        // alone identifies the account in this sample.
        EXPECT_EQ(f.Bic, QString());
        EXPECT_EQ(f.Vendeur.AdresseElectronique.Valeur, QStringLiteral("732829320_FACTURES"));
        EXPECT_EQ(f.Vendeur.AdresseElectronique.Schema, QStringLiteral("0225"));
        EXPECT_TRUE(pdf.contains("/Subtype /Image"));
    }
    JugerXml(xml);
}


// The samples of the company page, one per preset, with a company that has
// all it needs; their pages are drawn beside the layout's pictures.
TEST(ConformiteFacturX, SampleOfEveryPreset) {
    const auto base = TkBase::Ouvrir(NouveauDossier(QStringLiteral("exemples")) + QStringLiteral("/base.sqlite"), true);
    TkEntreprise e = LireEntreprise(*base);
    e.RaisonSociale = QStringLiteral("Atelier Dupré");
    e.FormeJuridique = QStringLiteral("SARL");
    e.Rcs = QStringLiteral("RCS Lyon 732 829 320");
    e.Siren = QStringLiteral("732829320");
    e.TvaIntra = QStringLiteral("FR44732829320");
    e.Adresse1 = QStringLiteral("3 rue des Lilas");
    e.CodePostal = QStringLiteral("69003");
    e.Ville = QStringLiteral("Lyon");
    e.Iban = QStringLiteral("FR7630006000011234567890189");
    EnregistrerEntreprise(*base, e);
    EnregistrerLogo(*base, Png(240, 80));

    // LEDRA_CONSTRUCTION must be a string literal given by the build, as it is joined to the
    // folder name at compile time.
    const QString images = QStringLiteral(LEDRA_CONSTRUCTION "/rendu-facturx");
    // Emptied first, or a picture left by an earlier run would satisfy the QFile::exists check
    // below even when pdftoppm drew nothing.
    QDir(images).removeRecursively();
    // An ASSERT, since without the folder each later write and rendering would fail and hide the
    // cause.
    ASSERT_TRUE(QDir().mkpath(images));
    DocumentsXml xml;
    const QList<TkModeleFacture> modeles = ModelesFacture();
    // Adding or removing a preset means changing this count; it also stops an empty list from
    // passing the loop without testing anything.
    EXPECT_EQ(modeles.size(), 13);
    for (const TkModeleFacture& m : modeles) {
        // 34 lines are meant to run onto a second page, which the check on the "-2.png" picture
        // confirms for each preset.
        const QByteArray pdf = ProduireExemplePdf(*base, PresentationDuModele(m.Code, -1), 34);
        const QByteArray cii = ExtraireXmlDuPdf(pdf);
        VerifierFacturX(m.Code, pdf, cii);
        xml << qMakePair(m.Code, cii);
        const QString fichier = images + QLatin1Char('/') + m.Code + QStringLiteral(".pdf");
        EcrireOctets(fichier, pdf);
        const TkSortieProgramme rendu =
            LancerProgramme(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), fichier,
                                                        images + QLatin1Char('/') + m.Code});
        EXPECT_EQ(rendu.Code, 0) << rendu.Erreurs.constData();
        // pdftoppm pads page numbers to the width of the page count, so a file of ten pages or
        // more would give "-02.png". The name checked here thus holds for samples of two to nine
        // pages.
        EXPECT_TRUE(QFile::exists(images + QLatin1Char('/') + m.Code + QStringLiteral("-2.png"))) << m.Code.toStdString();
    }
    JugerXml(xml);
    std::cout << "Exemples Factur-X dessinés dans " << images.toStdString() << std::endl;
}

// ------------------------------------------------------------ long values

// Every clause numbered, so that each of its words is one to find again.
QString Clauses(const QString& AMot, int ACaracteres) {
    // Adds numbered sentences until the length is reached, then cuts. With "Clause" and 5000, 52
    // sentences make 4983 characters, so a 53rd is added and cut after 17, ending in "le règ". The
    // last word may be a fragment, and trimming can leave the text slightly shorter than asked.
    QString r;
    for (int i = 1; r.size() < ACaracteres; ++i)
        r += QStringLiteral("%1%2 : le règlement intervient par virement bancaire, sans escompte pour paiement anticipé. ").arg(AMot).arg(i);
    return r.left(ACaracteres).trimmed();
}

// What varies between the long cases: a label for traces and file names, the buyer's name, and the
// price of the third line, which drives the width of the totals.
struct TkValeursLongues {
    QString Nom;
    QString Client;
    TkMontant Prix;
};

// An invoice of ordinary French data at its longest: long names, addresses,
// legal line, payment terms and subject, large amounts, Russian and Polish
// designations, a trade name, a contact line and a wide logo.
TkFacture FactureLongue(const TkValeursLongues& AValeurs, TkHabillageFacture& AHabillage) {
    // Builds the model and fills the trimmings along with it, as the subject, logo and units are
    // not part of TkFacture. AHabillage.Presentation is left alone, so the caller chooses the
    // preset.
    TkFacture f;
    f.Vider();
    f.Profil = QStringLiteral("urn:cen.eu:en16931:2017");
    f.Numero = QStringLiteral("FA-2025-0107");
    f.TypeCode = QStringLiteral("380");
    f.Devise = QStringLiteral("EUR");
    f.DateEmission = TkDate::Encoder(2025, 6, 3);
    f.DateEcheance = TkDate::Encoder(2025, 7, 3);
    TkFePartie& v = f.Vendeur;
    v.Nom = QStringLiteral("Menuiserie, charpente et agencement intérieur des Landiers et du Coglai");
    v.NomCommercial = QStringLiteral("Atelier des Landiers");
    v.IdentifiantLegal = {QStringLiteral("732829320"), QStringLiteral("0002")};
    v.NumeroTva = QStringLiteral("FR44732829320");
    v.InfosJuridiques = QStringLiteral("Société par actions simplifiée unipersonnelle au capital de 1 250 000,00 € - "
                                       "RCS Lyon B 732 829 320");
    v.Adresse.Ligne1 = QStringLiteral("Zone artisanale de la Croix-Rouge, 12 rue de l'Exemple");
    v.Adresse.CodePostal = QStringLiteral("35890");
    v.Adresse.Ville = QStringLiteral("Saint-Aubin-des-Landiers");
    v.Adresse.Pays = QStringLiteral("FR");
    v.Contact.Telephone = QStringLiteral("02 99 00 00 00");
    v.Contact.Courriel = QStringLiteral("comptabilite@landiers.example");
    TkFePartie& a = f.Acheteur;
    a.Nom = AValeurs.Client;
    a.IdentifiantLegal = {QStringLiteral("542107651"), QStringLiteral("0002")};
    a.NumeroTva = QStringLiteral("FR61542107651");
    a.Adresse.Ligne1 = QStringLiteral("Bâtiment C, escalier 4, quatrième étage, porte droite, chez Madame Léonie Kervella-Duplessis, gardien");
    a.Adresse.Ligne2 = QStringLiteral("Résidence des Terrasses, entrée par le parking souterrain du boulevard de la Liberté, niveau -2");
    a.Adresse.CodePostal = QStringLiteral("56100");
    a.Adresse.Ville = QStringLiteral("Lorient");
    a.Adresse.Pays = QStringLiteral("FR");
    a.AdresseElectronique = {QStringLiteral("542107651"), QStringLiteral("0225")};
    f.CadreFacturation = QStringLiteral("M1");
    f.MoyenPaiement = QStringLiteral("30");
    f.Iban = QStringLiteral("FR7630006000011234567890189");
    f.Bic = QStringLiteral("AGRIFRPP");
    f.ConditionsPaiement = Clauses(QStringLiteral("Clause"), 5000);
    // Amounts are in cents: 1250000 is 12 500,00 and 98000 is 980,00. The Cyrillic and Polish
    // texts need glyphs beyond Western European ones, and the PDF must embed fonts that have them.
    const std::pair<QString, TkMontant> lignes[] = {
        {QStringLiteral("Тепловой насос воздух-вода, установка и ввод в эксплуатацию"), DeCentimes(1250000)},
        {QStringLiteral("Zażółć gęślą jaźń: montaż pompy ciepła powietrze-woda"), DeCentimes(98000)},
        {QStringLiteral("Réhabilitation complète des parties communes"), AValeurs.Prix},
    };
    // One VAT row is enough because the three lines share category S and 20 %. A line at another
    // rate would need its own row, or the breakdown would no longer match the lines.
    TkFeTva t;
    t.Categorie = QStringLiteral("S");
    t.Taux = 20;
    int numero = 0;
    for (const auto& [designation, prix] : lignes) {
        TkFeLigne l;
        l.Numero = QString::number(++numero);
        l.Designation = designation;
        l.Quantite = 1;
        l.Unite = QStringLiteral("C62");
        l.PrixBrut = prix.VersDouble();
        l.PrixNet = l.PrixBrut;
        l.MontantNet = prix;
        l.Categorie = QStringLiteral("S");
        l.TauxTva = 20;
        // The base is summed from the same net amounts as the lines, so the two cannot drift
        // apart.
        t.Base += l.MontantNet;
        f.Lignes.append(l);
    }
    // Worked once on the whole base, not line by line. With the first price, 12 500,00 + 980,00 +
    // 9 999 999,99 = 10 013 479,99, and 20 % is 2 002 695,998, rounded to 2 002 696,00.
    t.Montant = ArrondirAuCentime(t.Base.VersDouble() * 0.2);
    f.Tva.append(t);
    f.AjouterNote(QStringLiteral("Indemnité forfaitaire pour frais de recouvrement : 40 €."), QStringLiteral("PMT"));
    // Comes after the lines and the VAT row are in place, as the totals are drawn from them.
    f.CalculerTotaux();
    // Together with the 5000 characters of payment terms, this makes both free texts far too long
    // for one page, so they have to be broken across pages.
    AHabillage.Objet = Clauses(QStringLiteral("Lot"), 7000);
    AHabillage.Createur = CreateurFacturX();
    AHabillage.Logo = Png(300, 100);
    // One printed unit per line, in the order of the lines; the coded unit in the model stays C62
    // for all three.
    AHabillage.Unites = {QStringLiteral("forfait"), QStringLiteral("u"), QStringLiteral("forfait")};
    return f;
}

// Texts: inside the page, above the footer rule unless they are the footer,
// never over one another nor struck through by a rule.
void VerifierPages(const TkDocumentRendu& ADoc, const TkPresentation& APres) {
    // Tolerance in millimetres, the page being 210 by 297. It absorbs rounding, so boxes that
    // merely touch are not reported.
    constexpr double e = 0.05;
    for (int k = 0; k < ADoc.NbPages(); ++k) {
        SCOPED_TRACE(k + 1);
        const QList<TkPrimitive>& ps = ADoc.Pages[size_t(k)]->Primitives;
        // 297, the foot of the page, also means that no rule has been found yet; the texts are
        // then held to the page limit only.
        double regle = 297;  // the footer rule: the lowest thin rule across the text width
        // Y grows downwards, so the lowest rule is the one with the largest Y. The match is exact:
        // horizontal, from margin to margin and 0.2 thick. If the layout draws its footer rule
        // otherwise, these conditions must follow.
        for (const TkPrimitive& p : ps)
            if (p.Sorte == TkSortePrimitive::spTrait && p.Y == p.Y2 && p.X == APres.Gauche && p.X2 == APres.Droite && p.Epaisseur == 0.2 &&
                (regle == 297 || p.Y > regle))
                regle = p.Y;
        // Holds addresses into the page's own list, which therefore must not change while the
        // checks run.
        QList<const TkPrimitive*> textes;
        for (const TkPrimitive& p : ps)
            if (p.Sorte == TkSortePrimitive::spTexte) textes << &p;
        for (const TkPrimitive* t : textes) {
            const std::string nom = t->Texte.left(40).toStdString();
            EXPECT_TRUE(t->X >= -e && t->X + t->Largeur <= 210 + e && t->Y >= -e && t->Y + t->Hauteur <= 297 + e) << nom;
            // A text that starts above the rule must also end above it; one that starts on or
            // below it counts as footer and is exempt. With the rule at 280, a text at 278 and 4
            // high would end at 282 and fail.
            if (t->Y < regle) { EXPECT_LE(t->Y + t->Hauteur, regle + e) << nom; }
            // Both pointers lie in the same list, so skipping u <= t leaves out the text itself
            // and visits each pair once.
            for (const TkPrimitive* u : textes) {
                // A text in a very light ink is a watermark, drawn beneath on purpose.
                if (u <= t || EstCouleurClaire(t->Style.Encre) || EstCouleurClaire(u->Style.Encre)) continue;
                // Two boxes overlap only if they do so in both directions and by more than the
                // tolerance; neighbours in a table row share a height but not a width, and pass.
                const bool chevauche = t->X < u->X + u->Largeur - e && u->X < t->X + t->Largeur - e && t->Y < u->Y + u->Hauteur - e &&
                                       u->Y < t->Y + t->Hauteur - e;
                EXPECT_FALSE(chevauche) << nom << " / " << u->Texte.left(40).toStdString();
            }
            // Only horizontal rules are tested. One running along the top or bottom edge of a
            // text, such as an underline or a table border, is accepted; one passing through the
            // inside is not. The ends are ordered with min and max because a rule may be drawn
            // from right to left.
            for (const TkPrimitive& p : ps) {
                if (p.Sorte != TkSortePrimitive::spTrait || p.Y != p.Y2) continue;
                const bool barre = p.Y > t->Y + e && p.Y < t->Y + t->Hauteur - e && std::min(p.X, p.X2) < t->X + t->Largeur &&
                                   std::max(p.X, p.X2) > t->X;
                EXPECT_FALSE(barre) << nom << " barré à " << p.Y;
            }
        }
    }
}

TEST(ConformiteFacturX, LongValuesLoseNoPrintedWordWithAnyPreset) {
    // The labels give the length of the buyer's name, 64 and 105 characters. The prices are 9 999
    // 999,99 and 115 000 000,00, so the amount columns are stretched along with the address block.
    const TkValeursLongues valeurs[] = {
        {QStringLiteral("nom-64"), QStringLiteral("Syndicat des copropriétaires de la résidence Les Jardins du Parc"),
         DeCentimes(999999999)},
        {QStringLiteral("nom-105"),
         QStringLiteral("Syndicat des copropriétaires de la résidence Les Terrasses du Coglais, 14 à 22 allée des Grands Peupliers"),
         DeCentimes(11500000000)},
    };
    // Kept in the build folder to be looked at.
    const QString dossier = QStringLiteral(LEDRA_CONSTRUCTION "/rendu-longues");
    // Cleared so that the folder holds the files of this run alone, even after a preset has been
    // renamed or removed.
    QDir(dossier).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dossier));
    for (const TkModeleFacture& m : ModelesFacture())
        for (const TkValeursLongues& x : valeurs) {
            SCOPED_TRACE((m.Code + QLatin1Char('/') + x.Nom).toStdString());
            TkHabillageFacture h;
            // Set on h before FactureLongue, which fills the other trimmings and leaves the
            // presentation as it is.
            h.Presentation = PresentationDuModele(m.Code, -1);
            h.Presentation.SansSignature = true;
            const TkFacture f = FactureLongue(x, h);
            // The geometry is checked on the layout in memory, where each text still has its box.
            // The PDF made from the same model and trimmings is then checked for its words.
            VerifierPages(*MettreEnPageFacture(f, h), h.Presentation);

            const QString fichier = dossier + QLatin1Char('/') + m.Code + QLatin1Char('-') + x.Nom + QStringLiteral(".pdf");
            EcrireOctets(fichier, ProduirePdfFacture(f, EcrireCii(f), h));
            EXPECT_EQ(ErreursPdfA(fichier), QString());
            // Non-breaking spaces become plain ones here and in the expected texts below, so that
            // the kind of space used in amounts or before punctuation does not decide the result.
            const QString lu =
                QString::fromUtf8(LancerProgramme(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fichier,
                                                                               QStringLiteral("-")})
                                      .Texte)
                    .replace(QChar(0x00A0), QLatin1Char(' '));
            QStringList attendus{f.Vendeur.Nom, f.Vendeur.InfosJuridiques, x.Client, f.Acheteur.Adresse.Ligne1, f.Acheteur.Adresse.Ligne2,
                                 f.ConditionsPaiement, h.Objet};
            for (const TkFeLigne& l : f.Lignes) attendus << l.Designation << TexteMontant(l.MontantNet);
            attendus << TexteMontantEuro(f.TotalTtc) << QStringLiteral("SIREN 732 829 320") << GrouperParQuatre(f.Iban)
                     << QStringLiteral("BIC : AGRIFRPP");
            // Searched word by word because long texts wrap and a line break may fall at any
            // space: 12 500,00 is looked for as "12" and "500,00". The numbers in the clauses keep
            // their words distinct, so a dropped passage is noticed.
            for (const QString& attendu : attendus)
                for (const QString& mot : QString(attendu).replace(QChar(0x00A0), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    EXPECT_TRUE(lu.contains(mot)) << mot.toStdString();
            // The grouped IBAN, the SIREN and the mention of form, capital and
            // registration stand whole on their lines.
            for (const char* mention : {"IBAN : FR76 3000 6000 0112 3456 7890 189", "SIREN 732 829 320",
                                        "Société par actions simplifiée unipersonnelle au capital de 1 250 000,00 € - RCS Lyon B 732 829 320"})
                EXPECT_TRUE(lu.contains(QString::fromUtf8(mention))) << mention;
        }
}

// ------------------------------------------------------------ issuing

const QString Siren = QStringLiteral("732829320");
// Bound by reference, so no copy is made during static initialisation, whose order across source
// files the language leaves open.
const QString& SirenClient = SirenClientExemple;

// A company ready to issue, a client with its default e-invoicing address and
// a saved draft with three lines, on a fixed day, the producer set as the
// program sets it at start-up.
class EmissionFacturX : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the present at 20 March 2025, six days after the invoice date and in the year of
        // its series, so the results do not depend on the day the tests run.
        PoserHorloge([] { return QDateTime(QDate(2025, 3, 20), QTime(10, 30)); });
        PoserProducteurFacturX(ProduireFacturX);
        Base = TkBase::Ouvrir(NouveauDossier(QStringLiteral("emission")) + QStringLiteral("/base.sqlite"), true);
        CompleterEntrepriseExemple(*Base);
        TkClient c = ClientExemple();
        // The client is saved first because its identifier is needed both by the e-invoicing
        // address and by the invoice.
        const qint64 client = EnregistrerClient(*Base, c);
        AjouterAdresseFe(*Base, client, QStringLiteral("SIREN"), SirenClient, QString(), true, QStringLiteral("SAISIE"));
        Facture = NouvelleFacture(QStringLiteral("380"));
        Facture.DateFacture = TkDate::Encoder(2025, 3, 14);
        Facture.IdClient = client;
        Facture.IdSerie = SerieDeLAnnee(*Base, 2025);
        Facture.Objet = QStringLiteral("Travaux de mars");
        // Two rates and both natures: 3 x 45 = 135,00 and 2 x 12,50 = 25,00 make 160,00 at 20 %,
        // and 25 x 0,84 makes 21,00 at 5,5 %. The units are words as a user types them.
        const std::tuple<const char*, double, const char*, double, double, const char*> lignes[] = {
            {"Pose d'étagères", 3, "h", 45, 20, "SERVICE"}, {"Granulés", 25, "kg", 0.84, 5.5, "BIEN"}, {"Vis inox", 2, "boîte", 12.5, 20, "BIEN"}};
        for (const auto& [designation, quantite, unite, prix, taux, nature] : lignes) {
            TkLigne l;
            l.Designation = QString::fromUtf8(designation);
            l.Quantite = quantite;
            l.Unite = QString::fromUtf8(unite);
            l.PrixNet = prix;
            l.TauxTva = taux;
            l.Nature = QString::fromLatin1(nature);
            Facture.Lignes << l;
        }
        // Must precede the save, so that the stored draft has amounts matching the lines just
        // added.
        Facture.Recalculer();
        EnregistrerFacture(*Base, Facture);
    }
    // The clock, the producer and the font folders are set through free functions and outlive the
    // fixture, so they are put back here for the tests that follow. The folders are reset before
    // the fonts are forgotten, so that the next search uses the usual places.
    void TearDown() override {
        PoserProducteurFacturX({});
        PoserHorloge({});
        PoserDossiersPolices({});
        OublierPolicesPourTests();
    }
    // A table name cannot be a bound SQL parameter, so it is joined into the query text; pass
    // fixed names from the code only.
    qint64 Compte(const char* ATable) { return Base->Valeur(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(ATable)).Entier(); }

    std::unique_ptr<TkBase> Base;
    TkFactureSaisie Facture;
};

TEST_F(EmissionFacturX, TheStoredFlowIsAFacturXFileUnderItsFingerprint) {
    // Emettre also updates Facture in place: the draft had no number, and the one read below for
    // the file name and the title is given at issue. The value returned is the identifier in FLUX.
    const qint64 id = Emettre(*Base, Facture, QStringLiteral("FACTURX"));
    QString nom;
    const QByteArray pdf = LireFichierEmis(*Base, id, nom);
    EXPECT_EQ(nom, Facture.Numero + QStringLiteral(".pdf"));
    // The fingerprint is computed again from the bytes read back, so it proves that the stored
    // file and the recorded fingerprint belong together.
    EXPECT_EQ(Base->Valeur(QStringLiteral("SELECT EMPREINTE FROM FLUX WHERE ID = ?"), {id}).Texte(), EmpreinteOctets(pdf));
    const QByteArray cii = ExtraireXmlDuPdf(pdf);
    const QJsonObject d = VerifierFacturX(QStringLiteral("emise"), pdf, cii);
    EXPECT_EQ(Champ(d, "titre"), QStringLiteral("Facture ") + Facture.Numero);
    EXPECT_EQ(Champ(d, "auteur"), QStringLiteral("Atelier Dupré"));
    JugerXml({{QStringLiteral("emise"), cii}});
    // The file shows the register invoice: its subject and its units as typed.
    const QString fichier = NouveauDossier() + QStringLiteral("/emise.pdf");
    EcrireOctets(fichier, pdf);
    const QString lu = QString::fromUtf8(
        LancerProgramme(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fichier, QStringLiteral("-")}).Texte);
    for (const char* attendu : {"Travaux de mars", "boîte", "Menuiserie Ouest"})
        EXPECT_TRUE(lu.contains(QString::fromUtf8(attendu))) << attendu << "\n" << lu.toStdString();
}

// Disbursements at 0 % beside taxed lines: the file passes every judge, and
// its VAT table shows one row without VAT, its reason under the payment.
TEST_F(EmissionFacturX, DisbursementsBesideTaxedLinesShowOneRowWithoutVatAndItsReason) {
    const QString motif = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    // One disbursement is a service and the other goods, so the test also shows that nature does
    // not split the untaxed row. No rate is set on them: they keep the default of TkLigne.
    for (const auto& [designation, prix, nature] : {std::tuple{"Débours péage", 24.0, "SERVICE"}, std::tuple{"Débours timbres", 7.0, "BIEN"}}) {
        TkLigne l;
        l.Designation = QString::fromUtf8(designation);
        l.Quantite = 1;
        l.PrixNet = prix;
        l.Nature = QString::fromLatin1(nature);
        Facture.Lignes << l;
    }
    // The lines and the reason are added after the draft was saved, with neither Recalculer nor a
    // new save here; Emettre has to work from the object it is handed.
    Facture.MotifExoneration = motif;
    Facture.CodeExoneration = QStringLiteral("VATEX-EU-79-C");
    const qint64 id = Emettre(*Base, Facture, QStringLiteral("FACTURX"));
    QString nom;
    const QByteArray pdf = LireFichierEmis(*Base, id, nom);
    const QByteArray cii = ExtraireXmlDuPdf(pdf);
    VerifierFacturX(QStringLiteral("debours"), pdf, cii);
    JugerXml({{QStringLiteral("debours"), cii}});
    // The category code has the same spelling in a line and in the breakdown, so two lines and one
    // row make 3. A breakdown split by nature would give 4.
    EXPECT_EQ(cii.count("<ram:CategoryCode>E</ram:CategoryCode>"), 3) << "two lines and one breakdown row";
    const QString fichier = NouveauDossier() + QStringLiteral("/debours.pdf");
    EcrireOctets(fichier, pdf);
    const QString lu = QString::fromUtf8(
        LancerProgramme(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fichier, QStringLiteral("-")}).Texte);
    // 24,00 + 7,00 = 31,00 on a single row; counting the text also catches a row printed twice.
    EXPECT_EQ(lu.count(QStringLiteral("Sans TVA, sur 31,00")), 1) << lu.toStdString();
    // The reason is long enough to wrap in the payment block; simplified turns line breaks and
    // runs of spaces into single spaces so that it can be found whole.
    EXPECT_TRUE(lu.simplified().contains(motif)) << lu.toStdString();
}

TEST_F(EmissionFacturX, AStoredPresentationThatGivesNoReadableInvoiceIsReplacedByThePreset) {
    // The JSON itself is well formed and 1e308 is still a finite double, so parsing alone does not
    // refuse it. It lies close to the upper limit, though, and merely doubling it overflows. The
    // refusal has to come from looking at the values or at the resulting page.
    EnregistrerPresentationEntreprise(*Base, QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 1, "nom": "Maison",
        "siren": "732829320", "tailleTexte": 200, "logo": {"x": 1e308}})"));
    EnregistrerLogo(*Base, Png(240, 80));
    const qint64 id = Emettre(*Base, Facture, QStringLiteral("FACTURX"));
    QString nom;
    const QByteArray pdf = LireFichierEmis(*Base, id, nom);
    VerifierFacturX(QStringLiteral("presentation-refusee"), pdf, ExtraireXmlDuPdf(pdf));
    const QString fichier = NouveauDossier() + QStringLiteral("/emise.pdf");
    EcrireOctets(fichier, pdf);
    const QString info = QString::fromUtf8(LancerProgramme(QStringLiteral("pdfinfo"), {fichier}).Texte);
    // The line breaks on both sides pin the whole line, so a count such as 10 or 12 does not
    // match. A single page shows that the huge text size was not applied.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("\\nPages: +1\\n")))) << info.toStdString();
}

TEST_F(EmissionFacturX, AProducerFailureRollsTheIssueBack) {
    // No font can be embedded: an empty font folder.
    PoserDossiersPolices({NouveauDossier(QStringLiteral("sans-polices"))});
    // Fonts already loaded by earlier tests in the same process would otherwise still serve, and
    // the issue would succeed.
    OublierPolicesPourTests();
    // The journal is compared with its count before the issue, as preparing the draft may already
    // have written to it; FLUX is simply expected to be empty in this new base.
    const qint64 journal = Compte("JOURNAL");
    const qint64 idFacture = Facture.Id;
    QString message;
    // If nothing is thrown, the message stays empty and the two checks on its text fail, so no
    // separate failure is needed after the call.
    try {
        Emettre(*Base, Facture, QStringLiteral("FACTURX"));
    } catch (const Exception& e) {
        message = e.Message();
    }
    // Only the beginning and the end are fixed; between the quotation marks stands the text that
    // could not be set, which depends on the order of the layout.
    EXPECT_TRUE(message.startsWith(QStringLiteral("PDF/A : aucune police incorporable pour le texte « "))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("Arial introuvable ou interdite d'incorporation sur ce poste)"))) << message.toStdString();
    EXPECT_EQ(Compte("FLUX"), 0);
    EXPECT_EQ(Compte("JOURNAL"), journal);
    // Read again from the base to show that the stored invoice is still an unnumbered draft. The
    // last check concerns the object in memory, which must not look issued either, so that the
    // caller can try again with it.
    const TkFactureSaisie relue = LireFacture(*Base, idFacture);
    EXPECT_FALSE(relue.EstValidee());
    EXPECT_TRUE(relue.Numero.isEmpty());
    EXPECT_FALSE(Facture.EstValidee());
}

}  // namespace
