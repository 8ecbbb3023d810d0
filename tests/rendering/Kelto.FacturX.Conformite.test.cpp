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

void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

using exemple::Aplatir;
using exemple::CommeRelu;

// Every outside check a Factur-X file must pass, and the bytes of its
// associated file equal to the CII given, saved by pdfdetach and extracted by
// our own reader. Returns what the file says about itself.
QJsonObject VerifierFacturX(const QString& ANom, const QByteArray& APdf, const QByteArray& ACii) {
    SCOPED_TRACE(ANom.toStdString());
    const QString dossier = NouveauDossier(QStringLiteral("facturx"));
    const QString fichier = dossier + QLatin1Char('/') + ANom + QStringLiteral(".pdf");
    EcrireOctets(fichier, APdf);
    EXPECT_EQ(ErreursPdfA(fichier), QString());
    const QJsonObject d = DescriptionFacturX(fichier);
    EXPECT_FALSE(d.isEmpty());
    EXPECT_EQ(QJsonDocument(d.value(QStringLiteral("fautes")).toArray()).toJson(QJsonDocument::Compact), QByteArray("[]"));
    const QString joint = dossier + QStringLiteral("/factur-x.xml");
    const TkSortieProgramme detache =
        LancerProgramme(QStringLiteral("pdfdetach"), {QStringLiteral("-save"), QStringLiteral("1"), QStringLiteral("-o"), joint, fichier});
    EXPECT_EQ(detache.Code, 0) << detache.Erreurs.constData();
    EXPECT_EQ(LireOctets(joint), ACii);
    EXPECT_EQ(ExtraireXmlDuPdf(APdf), ACii);
    return d;
}

// The embedded CII of every file before both official judges at once.
void JugerXml(const DocumentsXml& ADocuments) {
    EXPECT_EQ(ErreursXsd(ADocuments), QString());
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees(ADocuments, Regles::Toutes)), "");
}

QByteArray Png(int ALargeur, int AHauteur) {
    QImage image(ALargeur, AHauteur, QImage::Format_RGB32);
    image.fill(QColor(0x2A, 0x5D, 0x8F));
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return png;
}

QString Champ(const QJsonObject& AObjet, const char* ACle) { return AObjet.value(QLatin1String(ACle)).toString(); }

TEST(ConformiteFacturX, TitleMetadataAndAssociatedFileOfInvoicesAndCreditNotes) {
    const struct {
        const char* TypeCode;
        const char* Numero;
        const char* Titre;
    } cas[] = {{"380", "F-0042", "Facture F-0042"}, {"381", "AV-0007", "Avoir AV-0007"}, {"503", "AV-0008", "Avoir AV-0008"}};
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
        const QByteArray cii = EcrireCii(modele);
        const QByteArray pdf = ProduirePdfFacture(modele, cii, h);
        const QJsonObject d = VerifierFacturX(QString::fromLatin1(c.Numero), pdf, cii);
        EXPECT_EQ(Champ(d, "titre"), QString::fromUtf8(c.Titre));
        EXPECT_EQ(Champ(d, "titre_xmp"), QString::fromUtf8(c.Titre));
        EXPECT_EQ(Champ(d, "sujet"), QStringLiteral("Facture électronique Factur-X (EN 16931)"));
        EXPECT_EQ(Champ(d, "createur"), QStringLiteral("Orv Ledra 1.1.3"));
        EXPECT_EQ(Champ(d, "producteur"), QStringLiteral("Orv Report"));
        EXPECT_EQ(Champ(d, "auteur"), modele.Vendeur.Nom);
        xml << qMakePair(QString::fromLatin1(c.Numero), cii);

        // Read back as a Factur-X file: the model written, nothing left unread.
        TkFacture lu;
        EXPECT_EQ(LireFactureFe(pdf, lu), 3);
        EXPECT_EQ(exemple::Texte(Aplatir(lu)), exemple::Texte(Aplatir(CommeRelu(modele))));
    }
    JugerXml(xml);
}

// The sample PDF read back: what the company gives replaces the made-up seller.
TEST(ConformiteFacturX, TheSampleCarriesTheCompanyInPlaceOfTheMadeUpSeller) {
    const auto base = TkBase::Ouvrir(NouveauDossier(QStringLiteral("exemple")) + QStringLiteral("/base.sqlite"), true);
    const TkFacture madeUp = FactureExemple(QString(), QString(), 1);
    DocumentsXml xml;
    const auto lire = [&](int ALignes) {
        const QByteArray pdf = ProduireExemplePdf(*base, TkPresentation::DOrigine(), ALignes);
        const QByteArray cii = ExtraireXmlDuPdf(pdf);
        VerifierFacturX(QStringLiteral("exemple%1").arg(xml.size()), pdf, cii);
        xml << qMakePair(QStringLiteral("exemple%1").arg(xml.size()), cii);
        TkFacture f;
        EXPECT_EQ(LireFactureFe(pdf, f), 3);
        EXPECT_EQ(f.Manques, QStringList());
        return std::pair{f, pdf};
    };
    {
        SCOPED_TRACE("entreprise sans adresse ni mention, IBAN faux");
        TkEntreprise e = LireEntreprise(*base);
        e.Siren = QStringLiteral("732829320");
        e.TvaIntra = QStringLiteral("FR44732829320");
        EnregistrerEntreprise(*base, e);
        // Written around the company's own checks, as an older base may hold it.
        base->Executer(QStringLiteral("UPDATE ENTREPRISE SET IBAN = 'FR7630006000011234567890188' WHERE ID = 1"));
        const auto [f, pdf] = lire(3);
        EXPECT_EQ(f.Vendeur.Nom, QStringLiteral("Votre entreprise"));
        EXPECT_EQ(f.Vendeur.Adresse.Ligne1, madeUp.Vendeur.Adresse.Ligne1);
        EXPECT_EQ(f.Vendeur.Adresse.Ville, madeUp.Vendeur.Adresse.Ville);
        EXPECT_EQ(f.Iban, QStringLiteral("FR7630006000011234567890189"));
        EXPECT_EQ(f.Vendeur.InfosJuridiques, QString());  // the made-up mention replaced by nothing
        EXPECT_EQ(f.Lignes.size(), 3);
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
        e.AdresseFe = QStringLiteral(" 732829320_FACTURES ");
        EnregistrerEntreprise(*base, e);
        EnregistrerLogo(*base, Png(300, 150));
        const auto [f, pdf] = lire(2);
        EXPECT_EQ(f.Vendeur.Nom, QStringLiteral("Atelier Dupré"));
        EXPECT_EQ(f.Vendeur.NomCommercial, QStringLiteral("Dupré Peinture"));
        EXPECT_EQ(f.Vendeur.IdentifiantLegal.Valeur, QStringLiteral("732829320"));
        EXPECT_EQ(f.Vendeur.NumeroTva, QStringLiteral("FR44732829320"));
        EXPECT_EQ(f.Vendeur.InfosJuridiques, QStringLiteral("SARL au capital de 8 000 € - RCS Lyon 732 829 320"));
        EXPECT_EQ(f.Vendeur.Adresse.Ligne1, QStringLiteral("3 rue des Lilas"));
        EXPECT_EQ(f.Vendeur.Adresse.Ligne2, QStringLiteral("Bâtiment C"));
        EXPECT_EQ(f.Vendeur.Adresse.CodePostal, QStringLiteral("69003"));
        EXPECT_EQ(f.Vendeur.Adresse.Ville, QStringLiteral("Lyon"));
        EXPECT_EQ(f.Vendeur.Adresse.Pays, QStringLiteral("FR"));
        EXPECT_EQ(f.Vendeur.Contact.Telephone, QStringLiteral("04 78 00 00 00"));
        EXPECT_EQ(f.Vendeur.Contact.Courriel, QStringLiteral("atelier@dupre.example"));
        EXPECT_EQ(f.Iban, QStringLiteral("FR7630006000011234567890189"));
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

    const QString images = QStringLiteral(LEDRA_CONSTRUCTION "/rendu-facturx");
    QDir(images).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(images));
    DocumentsXml xml;
    const QList<TkModeleFacture> modeles = ModelesFacture();
    EXPECT_EQ(modeles.size(), 13);
    for (const TkModeleFacture& m : modeles) {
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
        EXPECT_TRUE(QFile::exists(images + QLatin1Char('/') + m.Code + QStringLiteral("-2.png"))) << m.Code.toStdString();
    }
    JugerXml(xml);
    std::cout << "Exemples Factur-X dessinés dans " << images.toStdString() << std::endl;
}

// ------------------------------------------------------------ issuing

const QString Siren = QStringLiteral("732829320");
const QString& SirenClient = SirenClientExemple;

// A company ready to issue, a client with its default e-invoicing address and
// a saved draft with three lines, on a fixed day, the producer set as the
// program sets it at start-up.
class EmissionFacturX : public ::testing::Test {
protected:
    void SetUp() override {
        PoserHorloge([] { return QDateTime(QDate(2025, 3, 20), QTime(10, 30)); });
        PoserProducteurFacturX(ProduireFacturX);
        Base = TkBase::Ouvrir(NouveauDossier(QStringLiteral("emission")) + QStringLiteral("/base.sqlite"), true);
        CompleterEntrepriseExemple(*Base);
        TkClient c = ClientExemple();
        const qint64 client = EnregistrerClient(*Base, c);
        AjouterAdresseFe(*Base, client, QStringLiteral("SIREN"), SirenClient, QString(), true, QStringLiteral("SAISIE"));
        Facture = NouvelleFacture(QStringLiteral("380"));
        Facture.DateFacture = TkDate::Encoder(2025, 3, 14);
        Facture.IdClient = client;
        Facture.IdSerie = SerieDeLAnnee(*Base, 2025);
        Facture.Objet = QStringLiteral("Travaux de mars");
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
        Facture.Recalculer();
        EnregistrerFacture(*Base, Facture);
    }
    void TearDown() override {
        PoserProducteurFacturX({});
        PoserHorloge({});
        PoserDossiersPolices({});
        OublierPolicesPourTests();
    }
    qint64 Compte(const char* ATable) { return Base->Valeur(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(ATable)).Entier(); }

    std::unique_ptr<TkBase> Base;
    TkFactureSaisie Facture;
};

TEST_F(EmissionFacturX, TheStoredFlowIsAFacturXFileUnderItsFingerprint) {
    const qint64 id = Emettre(*Base, Facture, QStringLiteral("FACTURX"));
    QString nom;
    const QByteArray pdf = LireFichierEmis(*Base, id, nom);
    EXPECT_EQ(nom, Facture.Numero + QStringLiteral(".pdf"));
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

TEST_F(EmissionFacturX, AProducerFailureRollsTheIssueBack) {
    // No font can be embedded: an empty font folder.
    PoserDossiersPolices({NouveauDossier(QStringLiteral("sans-polices"))});
    OublierPolicesPourTests();
    const qint64 journal = Compte("JOURNAL");
    const qint64 idFacture = Facture.Id;
    QString message;
    try {
        Emettre(*Base, Facture, QStringLiteral("FACTURX"));
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("PDF/A : aucune police incorporable pour le texte « "))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("Arial introuvable ou interdite d'incorporation sur ce poste)"))) << message.toStdString();
    EXPECT_EQ(Compte("FLUX"), 0);
    EXPECT_EQ(Compte("JOURNAL"), journal);
    const TkFactureSaisie relue = LireFacture(*Base, idFacture);
    EXPECT_FALSE(relue.EstValidee());
    EXPECT_TRUE(relue.Numero.isEmpty());
    EXPECT_FALSE(Facture.EstValidee());
}

}  // namespace
