/*
 * Tests the path an invoice takes from typed draft to stored electronic file, on SQLite bases
 * created for the purpose, and then what may be done with that file: reading it, copying it and
 * noting its statuses. A world object prepares a company, a client, a series and a draft; a test
 * changes one thing, calls the program and compares the record, the tables and the messages. When
 * the world is destroyed it hands the XML it issued to a list shared by the whole file, and the
 * fixture submits that list to the official validators after the test body. The clock and the
 * Factur-X producer are process-wide settings, so the fixture puts them back after a test. The
 * last groups check text rules that need no base.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <ostream>
#include <sqlite3.h>

#include "EntrepriseExemple.h"
#include "Hote.Horloge.h"
#include "JugesOfficiels.h"
#include "Kelto.Clients.h"
#include "Kelto.Emission.h"
#include "Kelto.Outils.h"
#include "Orv.FE.CII.h"
#include "OutilsTests.h"

// GoogleTest finds this function by argument-dependent lookup, which for QString searches the
// global namespace, so it has to stay outside the unnamed namespace below. Without it a failed
// comparison would show the string as a list of characters instead of readable text.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

const QString Siren = QStringLiteral("732829320");
// Binding a reference reads nothing during static initialization, so this line does not depend on
// the string having been constructed before it.
const QString& SirenClient = SirenClientExemple;
// The value is in local time. Expected timestamps are therefore computed with
// HorodatageUtc(Instant) rather than written out, which keeps the tests independent of the
// machine's time zone. The dates used below are chosen around this day: drafts bear 14 March, and
// 21 March is already the future.
const QDateTime Instant(QDate(2025, 3, 20), QTime(10, 30));

// The CII and UBL files issued during one test, kept as issued, for the
// official judges at its end.
DocumentsXml Emis;

// Every test runs on the same fixed day, and every file it issues must pass
// the official schemas, the EN 16931 rules and the French rules.
class Emission : public ::testing::Test {
protected:
    // The clock has to be fixed before the test body builds a base, because journal entries, flows
    // and date checks take their time from it. The list is emptied as well, since it outlives the
    // fixture object.
    void SetUp() override {
        PoserHorloge([] { return Instant; });
        Emis.clear();
    }
    // GoogleTest calls this after the locals of the test body are destroyed, so the TkMonde
    // destructors have already filled Emis. The clock and the producer are reset before the early
    // return, so they are reset even when nothing was issued; a producer left in place could hold
    // references to locals that no longer exist.
    void TearDown() override {
        PoserHorloge({});
        PoserProducteurFacturX({});
        if (Emis.isEmpty()) return;
        EXPECT_EQ(ErreursXsd(Emis), QString());
        EXPECT_EQ(FatalesParDocument(AssertionsEchouees(Emis, Regles::Toutes)), "");
        Emis.clear();
    }
};

TkMontant M(double AEuros) { return TkMontant::DeDouble(AEuros); }

// The caller owns the base. The file lies in a folder requested from NouveauDossier at that
// moment, so two worlds in one test do not share counters, invoices or flows.
std::unique_ptr<TkBase> NouvelleBase() {
    return TkBase::Ouvrir(NouveauDossier(QStringLiteral("emission")) + QStringLiteral("/base.sqlite"), true);
}

void CompleterEntreprise(TkBase& ABase) { CompleterEntrepriseExemple(ABase); }

// The defaults give a French company that can receive an electronic invoice. A private person or a
// client with a country loses the SIREN, and a client with a country gets a German VAT number
// whatever that country is. Returns the id to put in IdClient.
qint64 Client(TkBase& ABase, const QString& AGenre = QStringLiteral("ENTREPRISE"), const QString& APays = QString()) {
    TkClient c = ClientExemple();
    c.Genre = AGenre;
    c.Pays = APays;
    if (AGenre == QLatin1String("PARTICULIER") || !APays.isEmpty()) c.Siren.clear();
    if (!APays.isEmpty()) c.TvaIntra = QStringLiteral("DE123456789");
    const qint64 id = EnregistrerClient(ABase, c);
    // Other clients get no e-invoicing address, which is why the private and foreign cases further
    // down expect a second blocking point about the buyer's missing address.
    if (AGenre == QLatin1String("ENTREPRISE") && APays.isEmpty())
        AjouterAdresseFe(ABase, id, QStringLiteral("SIREN"), SirenClient, QString(), true, QStringLiteral("SAISIE"));
    return id;
}

// Designation and unit are decoded as UTF-8 because they carry accents, as in "boîte"; the nature
// is a plain ASCII code. No amount is computed here: totals appear once the record is
// recalculated.
TkLigne Ligne(const char* ADesignation, double AQuantite, const char* AUnite, double APrix, double ATaux, const char* ANature) {
    TkLigne l;
    l.Designation = QString::fromUtf8(ADesignation);
    l.Quantite = AQuantite;
    l.Unite = QString::fromUtf8(AUnite);
    l.PrixNet = APrix;
    l.TauxTva = ATaux;
    l.Nature = QString::fromLatin1(ANature);
    return l;
}

// A company, the series of the year, a client with its default e-invoicing
// address, and a new draft with lines at 20 % and 5.5 %.
struct TkMonde {
    std::unique_ptr<TkBase> Base = NouvelleBase();
    qint64 IdClient = 0;
    qint64 IdSerie = 0;
    TkFactureSaisie Facture;

    // The order matters: the client and the series must exist before Brouillon copies their ids
    // into the draft. The static counter gives each world its own number, because flow ids start
    // again in a new base and two worlds in one test would otherwise submit documents with the
    // same name.
    TkMonde() {
        static int Numero = 0;
        FNumero = ++Numero;
        CompleterEntreprise(*Base);
        IdClient = Client(*Base);
        IdSerie = SerieDeLAnnee(*Base, 2025);
        Facture = Brouillon();
    }
    // Builds an unsaved draft, so its Id is still 0. The amounts are the basis of the figures
    // expected below: 3 × 45 + 2 × 12.50 = 160 at 20 % gives 32.00 of VAT, 25 × 0.84 = 21 at 5.5 %
    // gives 1.155, rounded to 1.16. That makes 181.00 before tax and 214.16 with it. The unit
    // "boîte" has no standard code, which later yields a remark.
    TkFactureSaisie Brouillon() const {
        TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
        f.DateFacture = TkDate::Encoder(2025, 3, 14);
        f.IdClient = IdClient;
        f.IdSerie = IdSerie;
        f.Objet = QStringLiteral("Travaux de mars");
        f.Lignes << Ligne("Pose d'étagères", 3, "h", 45, 20, "SERVICE") << Ligne("Granulés", 25, "kg", 0.84, 5.5, "BIEN")
                 << Ligne("Vis inox", 2, "boîte", 12.5, 20, "BIEN");
        return f;
    }
    qint64 Entier(const QString& ASql, const TkValeursSql& AValeurs = {}) { return Base->Valeur(ASql, AValeurs).Entier(); }
    QString Texte(const QString& ASql, const TkValeursSql& AValeurs = {}) { return Base->Valeur(ASql, AValeurs).Texte(); }

    // The XML files this base issued go to the judges (a file altered in the
    // base since its issue is no longer one the program wrote).
    ~TkMonde() {
        // An exception leaving a destructor would end the whole test program, so it is turned into
        // an ordinary failure here. Base is still open at this point, since members are destroyed
        // after the destructor body.
        try {
            // Factur-X rows are left out because their bytes are a PDF, which the XML validators
            // cannot read.
            auto q = Base->Requete(QStringLiteral("SELECT ID, FICHIER, EMPREINTE FROM FLUX WHERE FORMAT <> 'FACTURX' ORDER BY ID"));
            while (q.Suivante()) {
                const QByteArray octets = q.Octets(QStringLiteral("FICHIER"));
                if (EmpreinteOctets(octets) == q.Texte(QStringLiteral("EMPREINTE")))
                    Emis.append({QStringLiteral("base%1-flux%2").arg(FNumero).arg(q.Entier(QStringLiteral("ID"))), octets});
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }

private:
    int FNumero = 0;
};

// Turns a refusal into a value that can be compared. When nothing is thrown the result is
// "(rien)", so a refusal that did not happen shows up as a mismatch. Exceptions that do not derive
// from Exception pass through and fail the test.
QString Message(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(rien)");
}

// Computes the fingerprint straight from Qt, without EmpreinteOctets, so the stored value is
// checked against a separate calculation. The result is 64 lower-case hexadecimal digits.
QString Sha256(const QByteArray& AOctets) {
    return QString::fromLatin1(QCryptographicHash::hash(AOctets, QCryptographicHash::Sha256).toHex());
}

// What a failed issue must leave as it was: counters, invoices with their
// state, number and version, the journal and the flows.
QString Contenu(TkBase& ABase) {
    QStringList lignes;
    // Adds one text line per row, with the columns joined by a bar. The state of the base becomes
    // a single string, and one equality before and after an action reveals a changed value, an
    // extra row or a missing one. The queries on several rows are sorted by ID so that the text is
    // reproducible.
    const auto table = [&](const QString& ASql) {
        auto q = ABase.Requete(ASql);
        while (q.Suivante()) {
            QStringList colonnes;
            for (int i = 0; i < q.NombreColonnes(); ++i) colonnes << q.Colonne(i).Texte();
            lignes << colonnes.join(QLatin1Char('|'));
        }
    };
    table(QStringLiteral("SELECT ID, DERNIER FROM SERIES ORDER BY ID"));
    table(QStringLiteral("SELECT ID, ETAT, NUMERO, VERSION_LIGNE, CIRCUIT, VALIDEE_LE FROM FACTURES ORDER BY ID"));
    // For invoice lines and VAT rows the number of rows is compared, not their content.
    table(QStringLiteral("SELECT COUNT(*) FROM FACTURES_LIGNES"));
    table(QStringLiteral("SELECT COUNT(*) FROM FACTURES_TVA"));
    table(QStringLiteral("SELECT ID, GENRE, EMPREINTE FROM JOURNAL ORDER BY ID"));
    table(QStringLiteral("SELECT ID, EMPREINTE FROM FLUX ORDER BY ID"));
    return lignes.join(QLatin1Char('\n'));
}

// Reads the text log of the fixed day, 2025-03-20.log. The caller looks for its sentence with
// contains, so other lines written that day do not disturb it.
QString Journee() {
    return QString::fromUtf8(LireOctets(DossierJournal() + QLatin1Char('/') + Instant.date().toString(QStringLiteral("yyyy-MM-dd")) +
                                        QStringLiteral(".log")));
}

}  // namespace

// ---------------------------------------------------------------- issuing

TEST_F(Emission, NewDraftIssuedIntoAStoredFingerprintedFile) {
    // The syntaxes are given as "cii" and "Ubl" while the stored FORMAT is expected in upper case:
    // the argument is accepted whatever its case and normalized before storage.
    struct TkCas {
        const char* Syntaxe;
        QString Nom;
        QString Schema;
    };
    const QList<TkCas> cas = {{"cii", QStringLiteral("F2025-0001.xml"), SchemaCii},
                              {"Ubl", QStringLiteral("F2025-0001-ubl.xml"), SchemaUblFacture}};
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Syntaxe);
        TkMonde m;
        TkFactureSaisie& f = m.Facture;
        // This single call saves the draft, takes the next number of the series, validates the
        // invoice and stores the file. The record is passed by reference and comes back with its
        // id, number and state, while the return value is the id of the flow, not of the invoice.
        const qint64 id = Emettre(*m.Base, f, QString::fromLatin1(c.Syntaxe));

        EXPECT_NE(f.Id, 0);
        EXPECT_TRUE(f.EstValidee());
        EXPECT_EQ(f.Numero, QStringLiteral("F2025-0001"));
        EXPECT_EQ(LireSerie(*m.Base, m.IdSerie).Dernier, 1);
        EXPECT_EQ(m.Texte(QStringLiteral("SELECT ETAT FROM FACTURES WHERE ID = ?"), {f.Id}), QStringLiteral("VALIDEE"));

        auto q = m.Base->Requete(QStringLiteral("SELECT * FROM FLUX"));
        ASSERT_TRUE(q.Suivante());
        const QByteArray octets = q.Octets(QStringLiteral("FICHIER"));
        const QString format = QString::fromLatin1(c.Syntaxe).toUpper();
        EXPECT_EQ(q.Entier(QStringLiteral("ID")), id);
        EXPECT_EQ(q.Entier(QStringLiteral("ID_FACTURE")), f.Id);
        EXPECT_EQ(q.Texte(QStringLiteral("SENS")), QStringLiteral("EMIS"));
        EXPECT_EQ(q.Texte(QStringLiteral("NUMERO_FACTURE")), QStringLiteral("F2025-0001"));
        EXPECT_EQ(q.Texte(QStringLiteral("TYPE_CODE")), QStringLiteral("380"));
        EXPECT_EQ(q.Texte(QStringLiteral("FORMAT")), format);
        EXPECT_EQ(q.Texte(QStringLiteral("PROFIL")), QStringLiteral("urn:cen.eu:en16931:2017"));
        EXPECT_EQ(q.Texte(QStringLiteral("NOM_FICHIER")), c.Nom);
        EXPECT_EQ(q.Entier(QStringLiteral("TAILLE")), octets.size());
        EXPECT_EQ(q.Texte(QStringLiteral("EMPREINTE")), Sha256(octets));
        EXPECT_EQ(q.Entier(QStringLiteral("TOTAL_TTC")), EnCentimes(f.TotalTtc));
        EXPECT_EQ(q.Entier(QStringLiteral("TOTAL_TTC")), 21416);  // 160 at 20 % and 21 at 5.5 %
        EXPECT_EQ(q.Texte(QStringLiteral("PLATEFORME")), QStringLiteral("MANUEL"));
        EXPECT_EQ(q.Texte(QStringLiteral("CREE_LE")), HorodatageUtc(Instant));
        // These columns stay NULL until a platform or a status fills them. Read through
        // ListerFlux, a missing status appears as 0.
        for (const char* nulle : {"ID_PLATEFORME", "DEPOSE_LE", "STATUT"}) EXPECT_TRUE(q.EstNul(QString::fromLatin1(nulle))) << nulle;
        EXPECT_FALSE(q.Suivante());

        const QString empreinte = Sha256(octets);
        // Sorting by descending ID takes the latest entry, so this also checks that the flow is
        // the last thing the issue records in the journal.
        auto j = m.Base->Requete(QStringLiteral("SELECT GENRE, OBJET, ID_OBJET, CONTENU FROM JOURNAL ORDER BY ID DESC LIMIT 1"));
        ASSERT_TRUE(j.Suivante());
        EXPECT_EQ(j.Texte(QStringLiteral("GENRE")), QStringLiteral("FLUX"));
        EXPECT_EQ(j.Texte(QStringLiteral("OBJET")), QStringLiteral("FLUX"));
        EXPECT_EQ(j.Entier(QStringLiteral("ID_OBJET")), id);
        // The journal content is five fields separated by line feeds: number, format, file name,
        // size in bytes and fingerprint. The two-argument arg fills %1 and %2 in one pass, and
        // each later call fills the lowest marker left.
        EXPECT_EQ(j.Texte(QStringLiteral("CONTENU")),
                  QStringLiteral("F2025-0001\n%1\n%2\n%3\n%4").arg(format, c.Nom).arg(octets.size()).arg(empreinte));
        EXPECT_TRUE(Journee().contains(QStringLiteral("Facture F2025-0001 émise : %1, %2 octets, %3\r\n").arg(c.Nom).arg(octets.size()).arg(empreinte)));

        // Verifier must find no discrepancy, and count exactly the one stored file.
        const TkVerification v = m.Base->Verifier();
        EXPECT_TRUE(v.Bonne()) << v.Ecarts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(v.Fichiers, 1);
        EXPECT_EQ(ErreursXsd(c.Schema, {{QStringLiteral("emise"), octets}}), QString());

        QString nom;
        EXPECT_EQ(LireFichierEmis(*m.Base, id, nom), octets);
        EXPECT_EQ(nom, c.Nom);
    }
}

// Disbursements re-invoiced at 0 % beside taxed lines: refused while the
// invoice does not say why they bear no VAT; with the reason, exempt lines
// whose goods and services rows make one exempt entry in the file.
TEST_F(Emission, DisbursementsAtZeroBesideTaxedLinesIssueWithTheirReason) {
    const QString motif = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    for (const char* syntaxe : {"CII", "UBL"}) {
        SCOPED_TRACE(syntaxe);
        TkMonde m;
        TkFactureSaisie& f = m.Facture;
        f.Lignes << Ligne("Débours péage", 1, "", 24, 0, "SERVICE") << Ligne("Débours timbres", 2, "", 3.5, 0, "BIEN");
        const QString refus = Message([&] { Emettre(*m.Base, f, QString::fromLatin1(syntaxe)); });
        // Both faulty lines have to be named in the same message, so the user can correct them in
        // one go.
        for (int ligne : {4, 5})
            EXPECT_TRUE(refus.contains(QStringLiteral("La ligne %1 est à 0 % de TVA : dites pourquoi dans « Motif de l'exonération » "
                                                      "(des débours refacturés, par exemple), ou choisissez la catégorie de vente qui le "
                                                      "justifie (franchise, autoliquidation, exonération…).")
                                           .arg(ligne)))
                << refus.toStdString();
        EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM FLUX")), 0);

        f.MotifExoneration = motif;
        f.CodeExoneration = QStringLiteral("VATEX-EU-79-C");
        Emettre(*m.Base, f, QString::fromLatin1(syntaxe));
        EXPECT_TRUE(f.EstValidee());
        // The disbursements add the same 31 to both totals, as they bear no VAT: 181 + 31 = 212
        // before tax and 214.16 + 31 = 245.16 with it.
        EXPECT_EQ(f.TotalHt, M(181 + 31));
        EXPECT_EQ(f.TotalTtc, M(214.16 + 31));
        // The register keeps a row per nature; the file one entry per category and rate.
        EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES_TVA WHERE CATEGORIE_TVA = 'E' AND TAUX_TVA = 0 "
                                          "AND MONTANT_TVA = 0 AND MOTIF_EXONERATION = ?"),
                           {motif}),
                  2);
        // The invoice is read back from the base before the model is built, so the checks below
        // also show that the reason and its code were saved. Five lines give three VAT entries: 20
        // %, 5.5 %, then the exempt one.
        const TkFacture mo = ConstruireFactureFe(*m.Base, LireFacture(*m.Base, f.Id));
        ASSERT_EQ(mo.Tva.size(), 3);
        // The reason belongs to the exempt entry; the taxed entries must not inherit it although
        // it is entered once for the whole invoice.
        for (int i : {0, 1}) {
            EXPECT_EQ(mo.Tva[i].Categorie, QStringLiteral("S"));
            EXPECT_TRUE(mo.Tva[i].MotifExoneration.isEmpty() && mo.Tva[i].CodeExoneration.isEmpty());
        }
        EXPECT_EQ(mo.Tva[2].Categorie, QStringLiteral("E"));
        EXPECT_EQ(mo.Tva[2].Taux, 0);
        EXPECT_EQ(mo.Tva[2].Base, M(31));
        EXPECT_EQ(mo.Tva[2].MotifExoneration, motif);
        EXPECT_EQ(mo.Tva[2].CodeExoneration, QStringLiteral("VATEX-EU-79-C"));
        EXPECT_EQ(mo.Lignes[3].Categorie, QStringLiteral("E"));
        EXPECT_EQ(mo.Lignes[0].Categorie, QStringLiteral("S"));
        EXPECT_TRUE(SansAvertissements(VerifierFacture(mo)).isEmpty()) << VerifierFacture(mo).join(QLatin1Char('|')).toStdString();
    }
}

// A validated invoice that has a file is locked against a second issue, whatever syntax is asked
// for. Having no status keeps the lock, and so does status 212; status 213, the rejection, opens
// it.
TEST_F(Emission, IssuedAgainOnlyAfterARejection) {
    TkMonde m;
    TkFactureSaisie& f = m.Facture;
    const qint64 premier = Emettre(*m.Base, f, QStringLiteral("CII"));
    const QString refus = QStringLiteral("Cette facture a déjà son fichier : elle ne repart que si la plateforme l'a rejetée.");
    EXPECT_EQ(Message([&] { Emettre(*m.Base, f, QStringLiteral("UBL")); }), refus);
    NoterStatut(*m.Base, premier, 212, QString(), M(200), true);
    EXPECT_EQ(Message([&] { Emettre(*m.Base, f, QStringLiteral("UBL")); }), refus);
    // Read back from the base, the validated invoice is refused all the same.
    TkFactureSaisie relue = LireFacture(*m.Base, f.Id);
    EXPECT_EQ(Message([&] { Emettre(*m.Base, relue, QStringLiteral("CII")); }), refus);

    NoterStatut(*m.Base, premier, 213, QStringLiteral("  destinataire inconnu "), TkMontant(), false);
    // The second issue works on the record read back from the base and keeps the number already
    // given. The series counter therefore stays at 1, and the invoice ends up with two flows under
    // one number.
    const qint64 second = Emettre(*m.Base, relue, QStringLiteral("ubl"));
    EXPECT_EQ(relue.Numero, QStringLiteral("F2025-0001"));
    EXPECT_EQ(LireSerie(*m.Base, m.IdSerie).Dernier, 1);

    const QList<TkFluxEmis> flux = ListerFlux(*m.Base, f.Id);
    ASSERT_EQ(flux.size(), 2);
    EXPECT_EQ(flux[0].Id, premier);
    EXPECT_EQ(flux[1].Id, second);
    EXPECT_LT(premier, second);
    EXPECT_EQ(flux[0].Format, QStringLiteral("CII"));
    EXPECT_EQ(flux[0].Statut, 213);
    EXPECT_EQ(flux[0].StatutLe, HorodatageUtc(Instant));
    EXPECT_EQ(flux[1].Format, QStringLiteral("UBL"));
    EXPECT_EQ(flux[1].NomFichier, QStringLiteral("F2025-0001-ubl.xml"));
    EXPECT_EQ(flux[1].NumeroFacture, QStringLiteral("F2025-0001"));
    // The rejection stays attached to the first flow. The new one starts without status, deposit
    // date or platform identifier.
    EXPECT_EQ(flux[1].Statut, 0);
    EXPECT_EQ(flux[1].Plateforme, QStringLiteral("MANUEL"));
    EXPECT_TRUE(flux[1].DeposeLe.isEmpty());
    EXPECT_TRUE(flux[1].IdPlateforme.isEmpty());
    EXPECT_EQ(flux[1].Empreinte.size(), 64);
    EXPECT_TRUE(ListerFlux(*m.Base, f.Id + 1).isEmpty());
    EXPECT_TRUE(m.Base->Verifier().Bonne());
}

TEST_F(Emission, CreditNotesCitingTheInvoiceTheyCorrect) {
    TkMonde m;
    Emettre(*m.Base, m.Facture, QStringLiteral("CII"));
    for (const char* syntaxe : {"CII", "UBL"}) {
        SCOPED_TRACE(syntaxe);
        TkFactureSaisie avoir = m.Brouillon();
        avoir.TypeCode = QStringLiteral("381");
        // Removes the screws at 2 × 12.50, which leaves a service line and a goods line, at 20 %
        // and 5.5 %.
        avoir.Lignes.removeLast();
        // The reference takes its number from the record that Emettre updated above, so the
        // invoice has to be issued before this line runs; a draft has no number to cite.
        avoir.References << TkReference{m.Facture.Numero, m.Facture.DateFacture, m.Facture.Id};
        const qint64 id = Emettre(*m.Base, avoir, QString::fromLatin1(syntaxe));
        const TkFacture modele = ConstruireFactureFe(*m.Base, avoir);
        // A credit note asks for no payment, so its model has neither means of payment nor due
        // date.
        EXPECT_TRUE(modele.MoyenPaiement.isEmpty());
        EXPECT_TRUE(modele.DateEcheance.EstVide());
        ASSERT_EQ(modele.FacturesAnterieures.size(), 1);
        EXPECT_EQ(modele.FacturesAnterieures[0].Numero, QStringLiteral("F2025-0001"));
        QString nom;
        // The credit note bears a number of its own, so finding the invoice's number in the file
        // shows that the reference was written out.
        EXPECT_TRUE(LireFichierEmis(*m.Base, id, nom).contains(QByteArrayLiteral("F2025-0001")));
    }
    // Credit notes draw on the same series as invoices: one invoice and two credit notes bring the
    // counter to 3.
    EXPECT_EQ(LireSerie(*m.Base, m.IdSerie).Dernier, 3);
}

// Each failure inside the issuing transaction leaves the base as it was and
// hands the caller the record as it stood after its recalculation.
TEST_F(Emission, FailuresInsideTheTransactionLeaveBaseAndRecord) {
    // A case names a way to break the issue at a given stage, the syntax that reaches it and the
    // message expected. Preparer acts on the base or on the producer just before the call.
    struct TkCas {
        const char* Nom;
        const char* Syntaxe;
        std::function<void(TkBase&)> Preparer;
        QString Message;
    };
    const QList<TkCas> cas = {
        {"le modèle validé échoue au contrôle", "CII",
         [](TkBase& ABase) {
             // The trigger fires when the issue changes the invoice's state, and blanks the
             // company name at that moment. The checks made before the transaction therefore pass,
             // and the failure comes from the model judged again inside it. A TEMP trigger belongs
             // to the connection and leaves the schema of the file unchanged.
             ABase.Executer(QStringLiteral("CREATE TEMP TRIGGER CASSE AFTER UPDATE OF ETAT ON FACTURES "
                                           "BEGIN UPDATE ENTREPRISE SET RAISON_SOCIALE = ''; END"));
         },
         QStringLiteral("Contrôle de la facture : le nom du vendeur manque (BT-27)")},
        {"le producteur lève", "FACTURX",
         [](TkBase&) {
             PoserProducteurFacturX([](TkBase&, const TkFactureSaisie&, const TkFacture&, const QByteArray&) -> QByteArray {
                 throw EkBase(QStringLiteral("producteur en panne"));
             });
         },
         QStringLiteral("producteur en panne")},
        {"l'insertion du flux est refusée", "UBL",
         [](TkBase& ABase) {
             // In SQLite, RAISE(ABORT) undoes the current statement but leaves the transaction
             // open. Number and state are already written when the flow is inserted, so Emettre
             // itself has to roll them back.
             ABase.Executer(QStringLiteral("CREATE TEMP TRIGGER REFUS BEFORE INSERT ON FLUX BEGIN SELECT RAISE(ABORT, 'flux refusé'); END"));
         },
         QStringLiteral("flux refusé")},
    };
    for (const TkCas& c : cas) {
        // The two starting points differ in what must be restored: a new draft has to get its Id
        // of 0 back, whereas a saved one keeps its id and its row version.
        for (const bool enregistree : {false, true}) {
            SCOPED_TRACE(std::string(c.Nom) + (enregistree ? " (brouillon enregistré)" : " (nouvelle)"));
            TkMonde m;
            TkFactureSaisie& f = m.Facture;
            if (enregistree) EnregistrerFacture(*m.Base, f);
            c.Preparer(*m.Base);
            // The snapshot comes after the draft is saved and the fault installed, so it holds
            // exactly the state that the rollback must bring back.
            const QString avant = Contenu(*m.Base);
            // The expected record is a recalculated copy: the totals worked out by the failed call
            // remain in the caller's record, while id, version, number, circuit and validation
            // date return to their earlier values.
            TkFactureSaisie attendue = f;
            attendue.Recalculer();

            EXPECT_EQ(Message([&] { Emettre(*m.Base, f, QString::fromLatin1(c.Syntaxe)); }), c.Message);
            // A transaction left open would swallow the statements that follow, so its end is
            // checked before the content of the base.
            EXPECT_FALSE(m.Base->EnTransaction());
            EXPECT_EQ(Contenu(*m.Base), avant);
            EXPECT_EQ(f.Id, attendue.Id);
            EXPECT_EQ(f.VersionLigne, attendue.VersionLigne);
            EXPECT_EQ(f.Etat, QStringLiteral("BROUILLON"));
            EXPECT_TRUE(f.Numero.isEmpty());
            EXPECT_TRUE(f.Circuit.isEmpty());
            EXPECT_TRUE(f.ValideeLe.isEmpty());
            EXPECT_EQ(f.TotalTtc, attendue.TotalTtc);
            EXPECT_EQ(f.Lignes.size(), 3);

            // Once the cause is gone, the very same record issues.
            m.Base->Executer(QStringLiteral("DROP TRIGGER IF EXISTS temp.CASSE"));
            // A case creates at most one of the two triggers, hence IF EXISTS. The temp prefix
            // names the schema where they live.
            m.Base->Executer(QStringLiteral("DROP TRIGGER IF EXISTS temp.REFUS"));
            m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET RAISON_SOCIALE = 'Atelier Dupré'"));
            // The Factur-X case needs a working producer in place of the one that throws; the
            // other two cases issue XML and do without.
            PoserProducteurFacturX([](TkBase&, const TkFactureSaisie&, const TkFacture&, const QByteArray&) { return QByteArray("%PDF"); });
            Emettre(*m.Base, f, QString::fromLatin1(c.Syntaxe));
            // The number is still the first of the series: the failed attempt used none, so it
            // leaves no gap in the numbering.
            EXPECT_EQ(f.Numero, QStringLiteral("F2025-0001"));
            PoserProducteurFacturX({});
        }
    }
}

TEST_F(Emission, ABlockingPointBeforeTheTransactionWritesNothing) {
    TkMonde m;
    TkFactureSaisie& f = m.Facture;
    // One day after the fixed clock, which is enough for the date to count as future.
    f.DateFacture = TkDate::Encoder(2025, 3, 21);
    const QString avant = Contenu(*m.Base);
    EXPECT_EQ(Message([&] { Emettre(*m.Base, f, QStringLiteral("CII")); }),
              QStringLiteral("La facture est datée du 21/03/2025, après aujourd'hui : une plateforme refuse une facture datée dans le futur."));
    EXPECT_EQ(Contenu(*m.Base), avant);
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 0);
    // The refusal comes before the draft is saved, so the record still has no id and there is no
    // row for it.
    EXPECT_EQ(f.Id, 0);

    // Every blocking point, joined by CR LF.
    f.Lignes.clear();
    EXPECT_EQ(Message([&] { Emettre(*m.Base, f, QStringLiteral("CII")); }),
              QStringLiteral("La facture n'a aucune ligne.\r\nLa facture est datée du 21/03/2025, après aujourd'hui : une plateforme "
                             "refuse une facture datée dans le futur."));
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 0);
    // The record still has no line and a future date, yet the message speaks of the syntax alone:
    // the syntax is checked before the invoice is judged.
    EXPECT_EQ(Message([&] { Emettre(*m.Base, f, QStringLiteral("PDF")); }), QStringLiteral("Syntaxe inconnue : PDF."));
}

TEST_F(Emission, FacturXGoesThroughTheProducerSetAtStartUp) {
    TkMonde m;
    TkFactureSaisie& f = m.Facture;
    const TkFactureSaisie telle = f;
    // No producer is set at this point. The request is refused before anything else is done, which
    // the untouched total and the empty VAT list confirm.
    EXPECT_EQ(Message([&] { Emettre(*m.Base, f, QStringLiteral("facturx")); }), QStringLiteral("Ce programme ne sait pas fabriquer de Factur-X."));
    EXPECT_EQ(f.TotalTtc, telle.TotalTtc);  // not even recalculated
    EXPECT_TRUE(f.Tva.isEmpty());
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 0);

    QByteArray ciiRecu;
    QString numeroRecu;
    // The producer runs inside the issuing transaction, once the number has been given, and
    // receives the base itself, the record, the model and the CII file to embed. The lambda
    // captures locals by reference, so it must be removed before they are used again by a later
    // test; TearDown does that.
    PoserProducteurFacturX([&](TkBase& ABase, const TkFactureSaisie& ASaisie, const TkFacture& AModele, const QByteArray& ACii) {
        EXPECT_EQ(&ABase, m.Base.get());
        EXPECT_TRUE(ABase.EnTransaction());
        numeroRecu = ASaisie.Numero;
        EXPECT_EQ(AModele.Numero, ASaisie.Numero);
        ciiRecu = ACii;
        return QByteArrayLiteral("%PDF-1.7 facture ") + ASaisie.Numero.toUtf8();
    });
    const qint64 id = Emettre(*m.Base, f, QStringLiteral("FacturX"));
    EXPECT_EQ(numeroRecu, QStringLiteral("F2025-0001"));
    // Building the model again after the issue gives the same bytes as the CII handed to the
    // producer, so the file can be reproduced from the validated record.
    EXPECT_EQ(ciiRecu, EcrireCii(ConstruireFactureFe(*m.Base, f)));
    // The world's destructor skips Factur-X flows, so the embedded CII is added by hand in order
    // to be judged with the others.
    Emis.append({QStringLiteral("facturx"), ciiRecu});
    const QList<TkFluxEmis> flux = ListerFlux(*m.Base, f.Id);
    ASSERT_EQ(flux.size(), 1);
    EXPECT_EQ(flux[0].Id, id);
    EXPECT_EQ(flux[0].Format, QStringLiteral("FACTURX"));
    EXPECT_EQ(flux[0].NomFichier, QStringLiteral("F2025-0001.pdf"));
    QString nom;
    // The stored file is exactly what the producer returned; its content is not inspected, as this
    // short text shows.
    EXPECT_EQ(LireFichierEmis(*m.Base, id, nom), QByteArrayLiteral("%PDF-1.7 facture F2025-0001"));
    EXPECT_EQ(LibelleFormat(flux[0].Format), QStringLiteral("Factur-X"));
}

// ---------------------------------------------------------------- the model

TEST_F(Emission, ModelOfARegisterInvoice) {
    TkMonde m;
    // The BIC is entered in lower case with a space and must come out as AGRIFRPP.
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET OPTION_DEBITS = 1, NOM_COMMERCIAL = 'Dupré Bois', BIC = 'agri frpp'"));
    TkFactureSaisie f = m.Facture;
    // The id is set by hand and the record is not saved. A model without a number takes the id
    // instead, here BROUILLON-7.
    f.Id = 7;
    // A rate a hair away from 20 % must fall into the 20 % entry and not open a third one. The
    // empty unit counts as one piece and causes no remark, unlike "boîte".
    f.Lignes << Ligne("Étagère", 1, "", 30, 20.000001, "SERVICE");
    const TkFacture mo = ConstruireFactureFe(*m.Base, f);
    EXPECT_EQ(mo.Numero, QStringLiteral("BROUILLON-7"));
    EXPECT_EQ(mo.Profil, QStringLiteral("urn:cen.eu:en16931:2017"));
    EXPECT_EQ(mo.CadreFacturation, QStringLiteral("M1"));
    // Thirty days after the invoice date: 14 March plus 17 days is 31 March, plus 13 more is 13
    // April.
    EXPECT_EQ(mo.DateEcheance.EnTexteIso(), QStringLiteral("2025-04-13"));
    EXPECT_EQ(mo.CodeDateTva, QStringLiteral("3"));
    ASSERT_GE(mo.Notes.size(), 2);
    EXPECT_EQ(mo.Notes[0].Texte, QStringLiteral("Travaux de mars"));
    EXPECT_TRUE(mo.Notes[0].Sujet.isEmpty());
    EXPECT_EQ(mo.Notes[1].Sujet, QStringLiteral("PMT"));
    EXPECT_EQ(mo.Vendeur.NomCommercial, QStringLiteral("Dupré Bois"));
    EXPECT_EQ(mo.Vendeur.IdentifiantLegal.Valeur, Siren);
    EXPECT_EQ(mo.Vendeur.IdentifiantLegal.Schema, QStringLiteral("0002"));
    EXPECT_EQ(mo.Vendeur.Identifiant.Valeur, QStringLiteral("73282932000009"));
    EXPECT_EQ(mo.Vendeur.AdresseElectronique.Schema, QStringLiteral("0225"));
    EXPECT_EQ(mo.Vendeur.Adresse.Pays, QStringLiteral("FR"));
    EXPECT_EQ(mo.Acheteur.IdentifiantLegal.Valeur, SirenClient);
    EXPECT_EQ(mo.Acheteur.AdresseElectronique.Valeur, SirenClient);
    EXPECT_EQ(mo.MoyenPaiement, QStringLiteral("30"));
    EXPECT_EQ(mo.Bic, QStringLiteral("AGRIFRPP"));
    ASSERT_EQ(mo.Lignes.size(), 4);
    EXPECT_EQ(mo.Lignes[0].Unite, QStringLiteral("HUR"));
    EXPECT_TRUE(mo.Lignes[0].EstService);
    EXPECT_EQ(mo.Lignes[1].Unite, QStringLiteral("KGM"));
    EXPECT_FALSE(mo.Lignes[1].EstService);
    EXPECT_EQ(mo.Lignes[3].Numero, QStringLiteral("4"));
    // Services and goods at 20 % and 20.000001 % make one entry.
    ASSERT_EQ(mo.Tva.size(), 2);
    EXPECT_EQ(mo.Tva[0].Categorie, QStringLiteral("S"));
    // The service at 135, the screws at 25 and the added shelf at 30 make 190, and 20 % of that is
    // 38. With the 5.5 % entry the total is 190 + 38 + 21 + 1.16 = 250.16.
    EXPECT_EQ(mo.Tva[0].Base, M(135 + 25 + 30));
    EXPECT_EQ(mo.Tva[0].Montant, M(38));
    EXPECT_EQ(mo.Tva[1].Base, M(21));
    EXPECT_EQ(mo.TotalTtc, M(190 + 38 + 21 + 1.16));
    // What the model lacks is noted and not thrown, in this order, and the model still passes
    // VerifierFacture. This is how a draft can be shown before it is numbered.
    EXPECT_EQ(mo.Manques, (QStringList{QStringLiteral("facture non numérotée : numéro de brouillon"),
                                       QStringLiteral("unité « boîte » sans code normalisé : la ligne part comptée à l'unité")}));
    EXPECT_TRUE(SansAvertissements(VerifierFacture(mo)).isEmpty()) << VerifierFacture(mo).join(QLatin1Char('|')).toStdString();

    // A credit note: no means of payment, the missing reference noted; an
    // exempt sale carries its reason and code.
    TkFactureSaisie avoir = m.Brouillon();
    avoir.TypeCode = QStringLiteral("381");
    avoir.CategorieVente = QStringLiteral("EXONEREE");
    avoir.MotifExoneration = QStringLiteral("Article 261 du CGI");
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET IBAN = NULL"));
    const TkFacture ma = ConstruireFactureFe(*m.Base, avoir);
    EXPECT_TRUE(ma.MoyenPaiement.isEmpty());
    EXPECT_TRUE(ma.DateEcheance.EstVide());
    // The lines were typed at 20 % and 5.5 %, but the exempt sale category prevails over these
    // rates and gathers them into one entry.
    ASSERT_EQ(ma.Tva.size(), 1);
    EXPECT_EQ(ma.Tva[0].Categorie, QStringLiteral("E"));
    EXPECT_EQ(ma.Tva[0].MotifExoneration, QStringLiteral("Article 261 du CGI"));
    EXPECT_TRUE(ma.Manques.contains(QStringLiteral("avoir sans la facture qu'il corrige (BT-25) : la règle française BR-FR-CO-05 le refuse")));
    // A credit note has no means of payment, so the IBAN removed above is not reported as missing.
    EXPECT_FALSE(ma.Manques.join(QLatin1Char('|')).contains(QStringLiteral("IBAN")));
}

TEST_F(Emission, ModelTotalsAreComparedExactlyWithTheRegister) {
    TkMonde m;
    TkFactureSaisie f = m.Facture;
    f.Recalculer();
    const TkFacture mo = ConstruireFactureFe(*m.Base, f);
    EXPECT_EQ(EcartAvecRegistre(mo, f), QString());
    TkFactureSaisie unCentime = f;
    // A single cent is enough: the register's total goes from 214.16 to 214.17 while the model
    // stays at 214.16. In the message the model's figure stands before the slash and the
    // register's after it.
    unCentime.TotalTtc += M(0.01);
    const QString ecart = EcartAvecRegistre(mo, unCentime);
    EXPECT_EQ(ecart, QStringLiteral("ÉCART avec le registre : HT 181,00 / 181,00, TVA 33,16 / 33,16, TTC 214,16 / 214,17, net 214,16 / 214,16"));

    // The gap blocks the issue and is never shown as a remark.
    TkPreparation p;
    p.Facture = mo;
    p.Facture.NoterManque(QStringLiteral("virement sans IBAN : le client ne saura pas où payer (BT-84)"));
    p.Facture.NoterManque(ecart);
    // Sorts the notes gathered in the model. The gap with the register becomes a blocking point,
    // the others become remarks, the standard's reference in brackets is dropped from the text,
    // and the note about the draft number is left out.
    JugerModele(p);
    EXPECT_EQ(p.Bloquants, QStringList{QStringLiteral("La facture ne reprend pas les totaux du registre (%1) : signalez-le au support.").arg(ecart)});
    EXPECT_EQ(p.Remarques, (QStringList{QStringLiteral("unité « boîte » sans code normalisé : la ligne part comptée à l'unité"),
                                        QStringLiteral("virement sans IBAN : le client ne saura pas où payer")}));
}

// ---------------------------------------------------------------- preparing

TEST_F(Emission, BlockingPointsInTheirOrder) {
    struct TkCas {
        const char* Nom;
        // Receives the world and a separate copy of the draft, so a case can alter the stored
        // data, the record or both.
        std::function<void(TkMonde&, TkFactureSaisie&)> Preparer;
        QStringList Bloquants;
    };
    // The lists are compared whole, so an extra message, a repeated one or a different order fails
    // the case. The draft dated today at noon is later than the clock's 10:30 and still passes,
    // because the day counts and not the time.
    const QList<TkCas> cas = {
        {"prête", [](TkMonde&, TkFactureSaisie&) {}, {}},
        {"particulier",
         [](TkMonde& m, TkFactureSaisie& f) { f.IdClient = Client(*m.Base, QStringLiteral("PARTICULIER")); },
         {QStringLiteral("Vente à un particulier : elle relève de l'e-reporting, pas de la facture électronique. Validez-la : elle entre au "
                         "registre."),
          QStringLiteral("Contrôle de la facture : règle française : l'adresse de facturation électronique de l'acheteur manque.")}},
        {"client à l'étranger",
         [](TkMonde& m, TkFactureSaisie& f) { f.IdClient = Client(*m.Base, QStringLiteral("ETRANGER"), QStringLiteral("DE")); },
         {QStringLiteral("Client établi hors de France : la vente relève de l'e-reporting, pas de la facture électronique. Validez-la : elle "
                         "entre au registre."),
          QStringLiteral("Contrôle de la facture : règle française : l'adresse de facturation électronique de l'acheteur manque.")}},
        {"adresse électronique absente",
         [](TkMonde& m, TkFactureSaisie&) { m.Base->Executer(QStringLiteral("DELETE FROM CLIENTS_ADRESSES_FE")); },
         // Named once, in plain words.
         {QStringLiteral("L'adresse de facturation électronique du client manque (fiche du client) : la plateforme ne saurait pas à qui la "
                         "remettre.")}},
        {"adresse électronique inactive",
         [](TkMonde& m, TkFactureSaisie&) { m.Base->Executer(QStringLiteral("UPDATE CLIENTS_ADRESSES_FE SET ACTIVE = 0")); },
         {QStringLiteral("L'adresse de facturation électronique du client (542107651) n'était plus active dans l'annuaire à sa dernière "
                         "vérification : vérifiez-la, ou choisissez-en une autre (fiche du client).")}},
        {"datée de demain", [](TkMonde&, TkFactureSaisie& f) { f.DateFacture = TkDate::Encoder(2025, 3, 21); },
         {QStringLiteral("La facture est datée du 21/03/2025, après aujourd'hui : une plateforme refuse une facture datée dans le futur.")}},
        {"datée d'aujourd'hui à midi", [](TkMonde&, TkFactureSaisie& f) { f.DateFacture = TkDate(TkDate::Encoder(2025, 3, 20).Valeur + 0.5); },
         {}},
        {"entreprise hors bac à sable",
         [](TkMonde& m, TkFactureSaisie&) { m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET SIREN = '732829321'")); },
         {QStringLiteral("Entreprise : Le SIREN est invalide : sa clé de contrôle ne tombe pas juste."),
          QStringLiteral("Entreprise : Le SIRET n'est pas un établissement de ce SIREN."),
          QStringLiteral("Entreprise : Le numéro de TVA porte un autre SIREN."),
          QStringLiteral("Entreprise : L'adresse de réception doit commencer par le SIREN de l'entreprise."),
          QStringLiteral("Contrôle de la facture : règle française : le SIRET du vendeur doit avoir quatorze chiffres et commencer par son "
                         "SIREN, donné au schéma 0002.")}},
        // The sandbox lets keys be false, never a SIRET of another SIREN.
        {"entreprise en bac à sable",
         [](TkMonde& m, TkFactureSaisie&) {
             // The SIREN has a false check key, but the SIRET starts with the same nine digits and
             // so stays consistent with it. The VAT number and the reception address are not
             // updated; they block in the previous case and do not in the sandbox.
             m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET SIREN = '732829321', SIRET = '73282932100017'"));
             m.Base->Executer(QStringLiteral("UPDATE PLATEFORME SET CODE = 'SUPERPDP', ENVIRONNEMENT = 'BAC_A_SABLE'"));
         },
         {}},
        {"constat du modèle",
         [](TkMonde&, TkFactureSaisie& f) { f.Lignes[0].Designation = QStringLiteral(" "); },
         // Named once, in plain words.
         {QStringLiteral("La ligne 1 n'a pas de désignation.")}},
        {"tout à la fois",
         [](TkMonde& m, TkFactureSaisie& f) {
             // Four faults from different sources show the order of the messages: the invoice's
             // lines, the client's address, the date, then the company.
             f.Lignes[0].Designation = QString();
             f.DateFacture = TkDate::Encoder(2025, 4, 1);
             m.Base->Executer(QStringLiteral("UPDATE CLIENTS_ADRESSES_FE SET ACTIVE = 0"));
             m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET REGIME_TVA = NULL"));
         },
         {QStringLiteral("La ligne 1 n'a pas de désignation."),
          QStringLiteral("L'adresse de facturation électronique du client (542107651) n'était plus active dans l'annuaire à sa dernière "
                         "vérification : vérifiez-la, ou choisissez-en une autre (fiche du client)."),
          QStringLiteral("La facture est datée du 01/04/2025, après aujourd'hui : une plateforme refuse une facture datée dans le futur."),
          QStringLiteral("Entreprise : Le régime de TVA manque : il dit le rythme de l'e-reporting.")}},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkMonde m;
        TkFactureSaisie f = m.Facture;
        c.Preparer(m, f);
        // Preparing judges the draft without saving it, as the empty invoice table below confirms,
        // so a screen can call it as often as needed.
        const TkPreparation p = PreparerEmission(*m.Base, f);
        EXPECT_EQ(p.Bloquants, c.Bloquants);
        // The invoice may leave exactly when the list of blocking points is empty; remarks have no
        // say in it.
        EXPECT_EQ(p.PeutPartir(), c.Bloquants.isEmpty());
        EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 0);
    }
}

TEST_F(Emission, RemarksShownToTheUser) {
    TkMonde m;
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET IBAN = NULL"));
    m.Base->Executer(QStringLiteral("DELETE FROM CLIENTS_ADRESSES_FE"));
    TkFactureSaisie f = m.Facture;
    f.CategorieVente = QStringLiteral("EXONEREE");
    f.MotifExoneration = QStringLiteral("Article 261 du CGI");
    const TkPreparation p = PreparerEmission(*m.Base, f);
    EXPECT_EQ(p.Facture.Manques.first(), QStringLiteral("facture non numérotée : numéro de brouillon"));
    EXPECT_TRUE(p.Facture.Manques.contains(QStringLiteral("adresse électronique de facturation du client (BT-49)")));
    // Two notes of the model are absent from the remarks: the draft number, which issuing settles
    // by itself, and the client's missing address, which is already a blocking point.
    EXPECT_EQ(p.Remarques, (QStringList{QStringLiteral("virement sans IBAN : le client ne saura pas où payer"),
                                        QStringLiteral("unité « boîte » sans code normalisé : la ligne part comptée à l'unité"),
                                        QStringLiteral("exonération sans code VATEX : le motif seul la justifie")}));
}

// ---------------------------------------------------------------- texts

TEST(EmissionTextes, UnitCodes) {
    struct TkCas {
        const char* Unite;
        const char* Code;
        bool Inconnue;
    };
    // Case, dots, spaces and plural endings do not matter: "P.C.E" and "pièces" both give H87. A
    // code typed as such is kept in upper case, as "xpk" gives XPK, and "ml" means linear metres
    // here. An empty unit gives C62 without a warning, while an unrecognized one gives C62 with
    // the flag raised, so the caller can tell the user.
    const TkCas cas[] = {
        {"Pièce", "H87", false},  {"PIÈCE", "H87", false},   {"pièces", "H87", false},  {"pce", "H87", false},
        {"P.C.E", "H87", false},  {"pcs", "H87", false},     {"m²", "MTK", false},      {"M³", "MTQ", false},
        {"LS", "LS", false},      {"", "C62", false},        {"  ", "C62", false},      {" h ", "HUR", false},
        {"heures", "HUR", false}, {"Mètre", "MTR", false},   {"mètres", "MTR", false},  {"MÈTRE", "MTR", false},
        {"unité", "C62", false},  {"Unités", "C62", false},  {"k g", "KGM", false},     {"forfait", "C62", false},
        {"forfaits", "C62", false}, {"jours", "DAY", false}, {"litres", "LTR", false},  {"ml", "LM", false},
        {"xpk", "XPK", false},    {"carton", "C62", true},   {"cartons", "C62", true},  {"boîte", "C62", true},
        // A price per thousand counts thousands, not units.
        {"1000", "MIL", false},   {"1 000", "MIL", false},   {"mille", "MIL", false},   {"milliers", "MIL", false},
        {"10000", "C62", true},
    };
    for (const TkCas& c : cas) {
        // Starts at the opposite of the expected value, so a function that forgot to set the flag
        // would fail the second check.
        bool inconnue = !c.Inconnue;
        EXPECT_EQ(CodeUnite(QString::fromUtf8(c.Unite), inconnue), QString::fromLatin1(c.Code)) << c.Unite;
        EXPECT_EQ(inconnue, c.Inconnue) << c.Unite;
    }
}

TEST(EmissionTextes, FileNamesStatusesFormatsAndMentions) {
    // A character outside the accepted set becomes one underscore: in "A 12/B\3:é" the space, both
    // slashes, the colon and the accented letter are replaced one for one. Dots remain, but
    // without a separator ".._x" is a plain file name. An unknown syntax falls back to the plain
    // .xml ending.
    const QList<QStringList> noms = {
        {QStringLiteral("F2025-0001"), QStringLiteral("CII"), QStringLiteral("F2025-0001.xml")},
        {QStringLiteral("F2025-0001"), QStringLiteral("ubl"), QStringLiteral("F2025-0001-ubl.xml")},
        {QStringLiteral("F2025-0001"), QStringLiteral("FacturX"), QStringLiteral("F2025-0001.pdf")},
        {QStringLiteral("A 12/B\\3:é"), QStringLiteral("inconnue"), QStringLiteral("A_12_B_3__.xml")},
        {QStringLiteral("../x"), QStringLiteral("CII"), QStringLiteral(".._x.xml")},
    };
    for (const QStringList& n : noms) EXPECT_EQ(NomFichierEmis(n[0], n[1]), n[2]);

    EXPECT_EQ(LibelleStatut(200), QStringLiteral("Déposée"));
    EXPECT_EQ(LibelleStatut(210), QStringLiteral("Refusée"));
    EXPECT_EQ(LibelleStatut(213), QStringLiteral("Rejetée"));
    // A code without a label gives an empty string. NoterStatut refuses 214 and 220 as unknown
    // further down.
    for (const int code : {0, 199, 214, 220, 501}) EXPECT_EQ(LibelleStatut(code), QString()) << code;
    EXPECT_EQ(LibelleFormat(QStringLiteral("facturx")), QStringLiteral("Factur-X"));
    EXPECT_EQ(LibelleFormat(QStringLiteral("ubl")), QStringLiteral("UBL"));

    struct TkCasMention {
        const char* Quand;
        const char* Vente;
        bool Franchise;
        bool Applicable;
    };
    // A FRANCHISE mention applies when either the company flag or the sale category says so.
    // EXONERATION covers intra-community, export and exempt sales but not FRANCHISE, which has its
    // own keyword. An unrecognized keyword such as "JAMAIS" applies to nothing.
    const TkCasMention mentions[] = {
        {"TOUJOURS", "NORMALE", false, true},          {"toujours", "NORMALE", false, true},
        {"AUTOLIQUIDATION", "AUTOLIQUIDATION", false, true}, {"AUTOLIQUIDATION", "NORMALE", false, false},
        {"FRANCHISE", "NORMALE", true, true},          {"FRANCHISE", "FRANCHISE", false, true},
        {"FRANCHISE", "NORMALE", false, false},        {"EXONERATION", "INTRACOM", false, true},
        {"EXONERATION", "EXPORT", false, true},        {"EXONERATION", "EXONEREE", false, true},
        {"EXONERATION", "FRANCHISE", false, false},    {"JAMAIS", "NORMALE", true, false},
    };
    for (const TkCasMention& c : mentions) {
        TkMention mention;
        // Text and note code must be filled in, since a mention lacking either is rejected
        // whatever its keyword, and the table would then test nothing.
        mention.Texte = QStringLiteral("Texte");
        mention.CodeNote = QStringLiteral("AAB");
        mention.Quand = QString::fromLatin1(c.Quand);
        TkFactureSaisie f;
        f.CategorieVente = QString::fromLatin1(c.Vente);
        EXPECT_EQ(MentionApplicable(mention, f, c.Franchise), c.Applicable) << c.Quand << " " << c.Vente;
    }
    TkMention m;
    m.Texte = QStringLiteral("Texte");
    m.CodeNote = QStringLiteral("AAB");
    m.Quand = QStringLiteral("TOUJOURS");
    TkFactureSaisie f;
    // Starts from a mention that applies, then spoils one condition at a time and restores it
    // before the next: active flag, note code, text. A code made of spaces counts as empty.
    EXPECT_TRUE(MentionApplicable(m, f, false));
    m.Active = false;
    EXPECT_FALSE(MentionApplicable(m, f, false));
    m.Active = true;
    m.CodeNote = QStringLiteral("  ");
    EXPECT_FALSE(MentionApplicable(m, f, false));
    m.CodeNote = QStringLiteral("AAB");
    m.Texte = QString();
    EXPECT_FALSE(MentionApplicable(m, f, false));
}

// ---------------------------------------------------------------- issued files

namespace {

// Changes a stored flow behind the program's back, as another tool would.
void Falsifier(TkBase& ABase, const char* ASql) {
    char* erreur = nullptr;
    // The FLUX_FIGE_U trigger has to go before a stored flow can be updated. The statements run on
    // the raw SQLite handle, which sqlite3_exec allows in one string, so the program's own layer
    // is bypassed.
    const QByteArray sql = QByteArrayLiteral("DROP TRIGGER FLUX_FIGE_U; ") + ASql;
    // A fatal assertion requires a function returning void, and it leaves this helper without
    // stopping the test that called it.
    ASSERT_EQ(sqlite3_exec(ABase.Connexion().Poignee(), sql.constData(), nullptr, nullptr, &erreur), SQLITE_OK) << erreur;
}

}  // namespace

TEST_F(Emission, CopiesOfIssuedFiles) {
    TkMonde m;
    const qint64 id = Emettre(*m.Base, m.Facture, QStringLiteral("CII"));
    QString nom;
    const QByteArray octets = LireFichierEmis(*m.Base, id, nom);
    // The two subfolders are part of the request: the copy has to create the path it is given.
    const QString dossier = NouveauDossier(QStringLiteral("copies")) + QStringLiteral("/a/b");

    const QString chemin = CopierFichierEmis(*m.Base, id, dossier);
    EXPECT_EQ(chemin, QDir::cleanPath(dossier) + QStringLiteral("/F2025-0001.xml"));
    EXPECT_EQ(LireOctets(chemin), octets);
    // A file with the same name and the same bytes is recognized as the copy already made, so the
    // same path is returned and no second file appears.
    EXPECT_EQ(CopierFichierEmis(*m.Base, id, dossier), chemin);
    // Hidden files are listed too, so a temporary file left behind by the copy would be noticed.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("F2025-0001.xml")});

    // Another file under that name is left alone.
    const QString autre = NouveauDossier(QStringLiteral("copies"));
    EcrireOctets(autre + QStringLiteral("/F2025-0001.xml"), QByteArrayLiteral("autre chose"));
    // The plain name and the one ending in "(2)" are both taken by other content, so the copy has
    // to go on to "(3)".
    EcrireOctets(autre + QStringLiteral("/F2025-0001 (2).xml"), QByteArrayLiteral("encore autre chose"));
    const QString troisieme = CopierFichierEmis(*m.Base, id, autre);
    EXPECT_EQ(QFileInfo(troisieme).fileName(), QStringLiteral("F2025-0001 (3).xml"));
    EXPECT_EQ(LireOctets(troisieme), octets);
    EXPECT_EQ(LireOctets(autre + QStringLiteral("/F2025-0001.xml")), QByteArrayLiteral("autre chose"));
    // The repeated copy passes over the two foreign files and finds its own bytes in the third,
    // instead of creating a fourth.
    EXPECT_EQ(CopierFichierEmis(*m.Base, id, autre), troisieme);

    EXPECT_EQ(Message([&] { LireFichierEmis(*m.Base, id + 1, nom); }), QStringLiteral("Le fichier émis %1 est introuvable.").arg(id + 1));
}

TEST_F(Emission, StoredNamesStayInTheFolder) {
    struct TkCas {
        const char* Stocke;
        // The name is cleaned again at the time of copying, so what is stored in the base cannot
        // choose the folder. Separators of both kinds become underscores. An empty name or ".."
        // leaves nothing usable as a file name and is refused.
        QString Copie;  // empty: refused
    };
    const QList<TkCas> cas = {
        {"../../evasion.xml", QStringLiteral(".._.._evasion.xml")},
        {"/etc/passwd", QStringLiteral("_etc_passwd")},
        {"..\\..\\evasion.xml", QStringLiteral(".._.._evasion.xml")},
        {"..", QString()},
        {"", QString()},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Stocke);
        TkMonde m;
        const qint64 id = Emettre(*m.Base, m.Facture, QStringLiteral("CII"));
        m.Base->Executer(QStringLiteral("DROP TRIGGER FLUX_FIGE_U"));
        // The name changes and the bytes do not, so the fingerprint still matches and the refusal
        // or renaming can come from the name alone.
        m.Base->Executer(QStringLiteral("UPDATE FLUX SET NOM_FICHIER = ? WHERE ID = ?"), {QString::fromUtf8(c.Stocke), id});
        const QString parent = NouveauDossier(QStringLiteral("evasion"));
        // This folder is not created beforehand. After a refusal the parent must be empty, which
        // means the name is judged before the folder is made.
        const QString dossier = parent + QStringLiteral("/ici");
        if (c.Copie.isEmpty()) {
            EXPECT_EQ(Message([&] { CopierFichierEmis(*m.Base, id, dossier); }),
                      QStringLiteral("Le fichier émis %1 porte un nom qui ne peut pas servir : « %2 ».").arg(id).arg(QString::fromUtf8(c.Stocke)));
        } else {
            EXPECT_EQ(CopierFichierEmis(*m.Base, id, dossier), dossier + QLatin1Char('/') + c.Copie);
        }
        // Nothing lands beside the chosen folder.
        EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  c.Copie.isEmpty() ? QStringList() : QStringList{QStringLiteral("ici")});
    }
}

TEST_F(Emission, AlteredBytesAreRefused) {
    TkMonde m;
    const qint64 id = Emettre(*m.Base, m.Facture, QStringLiteral("UBL"));
    // The replacement has the same length as the original number, so the size column still agrees
    // and the fingerprint is what gives the change away. The world's destructor makes the same
    // comparison and keeps this file from the validators.
    Falsifier(*m.Base, "UPDATE FLUX SET FICHIER = CAST(replace(CAST(FICHIER AS TEXT), 'F2025-0001', 'F2025-0009') AS BLOB)");
    const QString refus = QStringLiteral("Le fichier émis F2025-0001-ubl.xml ne correspond plus à son empreinte : il a été modifié.");
    QString nom;
    EXPECT_EQ(Message([&] { LireFichierEmis(*m.Base, id, nom); }), refus);
    const QString dossier = NouveauDossier(QStringLiteral("falsifie"));
    EXPECT_EQ(Message([&] { CopierFichierEmis(*m.Base, id, dossier); }), refus);
    // The bytes are checked before writing, so the refused copy leaves no partial file in the
    // folder.
    EXPECT_TRUE(QDir(dossier).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// ---------------------------------------------------------------- statuses

TEST_F(Emission, StatusesNotedByTheUser) {
    TkMonde m;
    const qint64 id = Emettre(*m.Base, m.Facture, QStringLiteral("CII"));
    struct TkCas {
        int Code;
        qint64 Flux;
        const char* Motif;
        double Montant;
        bool AvecMontant;
        QString Refus;
    };
    // The cases also fix the order of the checks: with both an unknown code and a missing flow the
    // code is reported, and with both a missing flow and an empty motive the flow is. A motive
    // made of spaces counts as empty. For 212 the amount must be declared and above zero, so 50
    // without the flag is refused like 0 and -5.
    const QList<TkCas> refus = {
        {220, id, "motif", 10, true, QStringLiteral("Statut inconnu : 220.")},
        {214, id + 1, "motif", 10, true, QStringLiteral("Statut inconnu : 214.")},
        {210, id + 1, "", 0, false, QStringLiteral("Le fichier émis %1 est introuvable.").arg(id + 1)},
        {210, id, "   ", 0, false, QStringLiteral("« Refusée » demande son motif.")},
        {213, id, "", 0, false, QStringLiteral("« Rejetée » demande son motif.")},
        {212, id, "", 50, false, QStringLiteral("« Encaissée » demande le montant encaissé.")},
        {212, id, "", 0, true, QStringLiteral("« Encaissée » demande le montant encaissé.")},
        {212, id, "", -5, true, QStringLiteral("« Encaissée » demande le montant encaissé.")},
    };
    // Counted after the issue, whose own entries are already there, so an equal count after the
    // refusals means that none of them left a trace.
    const qint64 entrees = m.Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL"));
    for (const TkCas& c : refus)
        EXPECT_EQ(Message([&] { NoterStatut(*m.Base, c.Flux, c.Code, QString::fromUtf8(c.Motif), M(c.Montant), c.AvecMontant); }), c.Refus)
            << c.Code;
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM STATUTS")), 0);
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL")), entrees);

    NoterStatut(*m.Base, id, 212, QStringLiteral(" payé par virement "), M(120.5), true);
    const QString moment = HorodatageUtc(Instant);
    auto j = m.Base->Requete(QStringLiteral("SELECT GENRE, OBJET, ID_OBJET, CONTENU FROM JOURNAL ORDER BY ID DESC LIMIT 1"));
    ASSERT_TRUE(j.Suivante());
    EXPECT_EQ(j.Texte(QStringLiteral("GENRE")), QStringLiteral("STATUT"));
    EXPECT_EQ(j.Texte(QStringLiteral("OBJET")), QStringLiteral("STATUTS"));
    EXPECT_EQ(j.Entier(QStringLiteral("ID_OBJET")), m.Entier(QStringLiteral("SELECT MAX(ID) FROM STATUTS")));
    // Five fields again: flow id, code, moment, trimmed motive and amount in cents, 120.50 being
    // written 12050.
    EXPECT_EQ(j.Texte(QStringLiteral("CONTENU")), QStringLiteral("%1\n212\n%2\npayé par virement\n12050").arg(id).arg(moment));
    EXPECT_EQ(m.Texte(QStringLiteral("SELECT SOURCE || '|' || CREE_LE FROM STATUTS")), QStringLiteral("UTILISATEUR|") + moment);

    // A later day, a status without motive nor amount.
    PoserHorloge([] { return Instant.addDays(1); });
    // The amount of 3 is ignored because the flag says there is none. It must not come back as
    // zero either, which is why the list below expects no value at all.
    NoterStatut(*m.Base, id, 200, QStringLiteral("  "), M(3), false);
    // The empty motive and the absent amount keep their places, so the content ends with two empty
    // fields and the positions do not shift.
    EXPECT_EQ(m.Texte(QStringLiteral("SELECT CONTENU FROM JOURNAL ORDER BY ID DESC LIMIT 1")),
              QStringLiteral("%1\n200\n%2\n\n").arg(id).arg(HorodatageUtc(Instant.addDays(1))));

    const QList<TkStatutFlux> statuts = ListerStatuts(*m.Base, id);
    ASSERT_EQ(statuts.size(), 2);
    EXPECT_EQ(statuts[0].Code, 212);
    EXPECT_EQ(statuts[0].Motif, QStringLiteral("payé par virement"));
    ASSERT_TRUE(statuts[0].Montant.has_value());
    EXPECT_EQ(*statuts[0].Montant, M(120.5));
    EXPECT_EQ(statuts[0].Source, QStringLiteral("UTILISATEUR"));
    EXPECT_EQ(statuts[1].Code, 200);
    EXPECT_TRUE(statuts[1].Motif.isEmpty());
    EXPECT_FALSE(statuts[1].Montant.has_value());
    EXPECT_TRUE(ListerStatuts(*m.Base, id + 1).isEmpty());

    // The trigger keeps the flow's status and deposit date up to date.
    const TkFluxEmis flux = ListerFlux(*m.Base, m.Facture.Id).first();
    // The status noted last wins, not the highest code: 200 replaces 212. As 200 is the deposit,
    // it also sets the deposit date to its own moment, one day after the issue.
    EXPECT_EQ(flux.Statut, 200);
    EXPECT_EQ(flux.StatutLe, HorodatageUtc(Instant.addDays(1)));
    EXPECT_EQ(flux.DeposeLe, HorodatageUtc(Instant.addDays(1)));
    EXPECT_TRUE(m.Base->Verifier().Bonne());
}
