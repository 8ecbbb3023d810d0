/*
 * Checks how a draft invoice becomes a validated one, and how the register shows afterwards that
 * something was altered. Small helpers build an empty base, a client and a four-line draft whose
 * totals (142.46 HT, 25.92 VAT, 168.38 TTC) come back throughout the expectations. The validation
 * tests run VerifierAvantValidation, ValiderFacture or both, then compare the record in memory
 * with the rows, the series counter and the journal entry, which must all move together or not at
 * all. The integrity test builds one register, alters a copy of it for each case and compares the
 * sentences Verifier returns.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "Hote.FormatNombres.h"
#include "Kelto.Clients.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Registre.h"
#include "OutilsTests.h"

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the global
// namespace with QString; inside the anonymous namespace below it would not be found. Without it a
// failed comparison would print a QString as a container, element by element.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

const QString Siren = QStringLiteral("732829320");

TkMontant M(const char* ATexte) { return TkMontant::DeDouble(QString::fromLatin1(ATexte).toDouble()); }

// Each call asks for a folder of its own, so tests and loop passes share no rows, counter or
// journal. The flag true creates the file; the tests that open an existing copy pass false.
std::unique_ptr<TkBase> NouvelleBase() {
    return TkBase::Ouvrir(NouveauDossier(QStringLiteral("validation")) + QStringLiteral("/base.sqlite"), true);
}

// The client is complete on purpose, with SIREN, street, postcode and town, since the checks
// report each of these when it is absent. Two clients made in one base carry the same SIREN and
// differ only by their kind.
qint64 Client(TkBase& ABase, const QString& AGenre = QStringLiteral("ENTREPRISE")) {
    TkClient c;
    c.Genre = AGenre;
    c.Nom = QStringLiteral("Dupré et fils");
    c.Siren = Siren;
    c.Adresse1 = QStringLiteral("3 rue des Lilas");
    c.CodePostal = QStringLiteral("69003");
    c.Ville = QStringLiteral("Lyon");
    const qint64 id = EnregistrerClient(ABase, c);
    // The address needs the client's id, so it comes after EnregistrerClient. It is the default
    // address that ValiderFacture takes when the draft gives none; a PARTICULIER gets no address
    // at all.
    if (c.Genre == QLatin1String("ENTREPRISE"))
        AjouterAdresseFe(ABase, id, QStringLiteral("SIREN"), Siren, QString(), true, QStringLiteral("SAISIE"));
    return id;
}

// Leaves MontantHt unset: the line amount comes from quantity and net price once the invoice is
// recalculated, for example 3 x 33.33 = 99.99.
TkLigne Ligne(double AQuantite, double APrix, double ATaux, const char* ANature = "BIEN") {
    TkLigne l;
    l.Designation = QStringLiteral("Article");
    l.Quantite = AQuantite;
    l.PrixNet = APrix;
    l.TauxTva = ATaux;
    l.Nature = QString::fromLatin1(ANature);
    return l;
}

// The draft is only in memory: its Id stays 0 until EnregistrerFacture or ValiderFacture writes
// it. A series id of 0 means that no series is chosen, in which case a typed number has to be
// given.
TkFactureSaisie Brouillon(qint64 AIdClient, qint64 AIdSerie, const QString& AType = QStringLiteral("380")) {
    TkFactureSaisie f = NouvelleFacture(AType);
    f.DateFacture = TkDate::Encoder(2025, 3, 14);
    f.IdClient = AIdClient;
    f.IdSerie = AIdSerie;
    // Two rates crossed with two natures give four VAT groups. In cents the lines are 9999, 1001,
    // 2469 (2 x 12.345) and 777, so 14246 HT; VAT is 2000 + 55 + 494 + 43 = 2592, and the total
    // 16838. Changing a line here changes the expected sentences and journal texts of most tests
    // below.
    f.Lignes << Ligne(3, 33.33, 20, "SERVICE") << Ligne(1, 10.01, 5.5) << Ligne(2, 12.345, 20) << Ligne(1, 7.77, 5.5, "SERVICE");
    return f;
}

qint64 Entier(TkBase& ABase, const QString& ASql, const TkValeursSql& AValeurs = {}) { return ABase.Valeur(ASql, AValeurs).Entier(); }

// Reads the series again from the base on each call, so an expectation sees the stored counter and
// not a copy taken before the validation.
qint64 Dernier(TkBase& ABase, qint64 ASerie) { return LireSerie(ABase, ASerie).Dernier; }

// A validated row as an earlier validation left it.
void ValideeBrute(TkBase& ABase, const QString& ANumero) {
    // Written with plain SQL, so the row takes no number from a series and has no journal entry; a
    // base holding one would not pass Verifier. Its date of 2 January 2025 comes before the
    // drafts' 14 March, so the rule on the order of dates does not get in the way.
    ABase.Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, DATE_FACTURE, CIRCUIT, TOTAL_TTC, VALIDEE_LE, CREE_LE, MODIFIE_LE) "
                                  "VALUES ('VALIDEE', ?, '2025-01-02', 'HORS_CHAMP', 0, 'x', 'x', 'x')"),
                   {ANumero});
}

}  // namespace

TEST(Validation, EndToEndIntoTheFirstNumberOfTheYear) {
    auto base = NouvelleBase();
    const qint64 client = Client(*base);
    const qint64 serie = SerieDeLAnnee(*base, 2025);
    const QString source = NouveauDossier(QStringLiteral("source")) + QStringLiteral("/commande.pdf");
    EcrireOctets(source, QByteArrayLiteral("%PDF-1.7 commande"));
    TkFactureSaisie f = Brouillon(client, serie);
    // An address made only of spaces counts as none given, which lets the default address of the
    // client take its place.
    f.AdresseFeClient = QStringLiteral("  ");
    f.Origine = QStringLiteral("DOCUMENT");
    // The document is stored before the draft is saved, because the draft refers to it by id and
    // the journal entry later carries the fingerprint of its bytes.
    f.IdDocument = base->RangerDocument(source);
    EnregistrerFacture(*base, f);
    ASSERT_TRUE(VerifierAvantValidation(*base, f).isEmpty()) << VerifierAvantValidation(*base, f).join(QLatin1Char('|')).toStdString();

    ValiderFacture(*base, f);
    EXPECT_EQ(f.Numero, QStringLiteral("F2025-0001"));
    EXPECT_EQ(f.Etat, QStringLiteral("VALIDEE"));
    EXPECT_EQ(f.Circuit, QStringLiteral("FACTURE_ELECTRONIQUE"));
    EXPECT_EQ(f.AdresseFeClient, Siren);  // the client's default address
    EXPECT_EQ(f.DateEcheance.EnTexteIso(), QStringLiteral("2025-04-13"));  // plus the company's 30 days
    EXPECT_FALSE(f.ValideeLe.isEmpty());
    // One save and one validation: each write raises the row version, which is how a stale copy of
    // the record is recognised later.
    EXPECT_EQ(f.VersionLigne, 2);
    EXPECT_EQ(Dernier(*base, serie), 1);
    // Asking for the next number does not use it up: it is the counter plus one, written with the
    // series' prefix and width.
    EXPECT_EQ(ProchainNumero(*base, serie), QStringLiteral("F2025-0002"));

    // The VAT rows in their order; each rate's rows add up to its rounded VAT.
    QStringList tva;
    // Ordering by ID gives the rows as they were inserted: the higher rate first, and services
    // before goods within a rate.
    auto q = base->Requete(QStringLiteral("SELECT TAUX_TVA, NATURE, BASE_HT, MONTANT_TVA FROM FACTURES_TVA WHERE ID_FACTURE = ? ORDER BY ID"), {f.Id});
    while (q.Suivante())
        tva << QStringLiteral("%1 %2 %3 %4").arg(q.Reel("TAUX_TVA")).arg(q.Texte("NATURE")).arg(q.Entier("BASE_HT")).arg(q.Entier("MONTANT_TVA"));
    // Worked in cents: at 20 %, 9999 gives 1999.8, so 2000, and 2469 gives 493.8, so 494; together
    // 2494, the rounded VAT of 12468. At 5.5 %, 777 gives 42.735, so 43, and 1001 gives 55.055, so
    // 55; together 98, the rounded VAT of 1778.
    EXPECT_EQ(tva, (QStringList{QStringLiteral("20 SERVICE 9999 2000"), QStringLiteral("20 BIEN 2469 494"),
                                QStringLiteral("5.5 SERVICE 777 43"), QStringLiteral("5.5 BIEN 1001 55")}));

    const QString journal = base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'FACTURE' AND OBJET = 'FACTURES' "
                                                        "AND ID_OBJET = ?"), {f.Id}).Texte();
    // One field per line: number, type, date, client, circuit, sale category, HT, VAT, TTC,
    // already paid, and the fingerprint of the source document. Amounts are whole cents. The
    // integrity check compares these fields with the register, so their order and format must not
    // change for entries already written.
    EXPECT_EQ(journal, QStringLiteral("F2025-0001\n380\n2025-03-14\n%1\nFACTURE_ELECTRONIQUE\nNORMALE\n14246\n2592\n16838\n0\n%2")
                           .arg(client)
                           .arg(EmpreinteOctets(QByteArrayLiteral("%PDF-1.7 commande"))));
    EXPECT_EQ(journal.split(QLatin1Char('\n')).size(), 11);

    // The refusal comes from the base itself, so plain SQL meets it as well as EnregistrerFacture
    // does.
    EXPECT_THROW(base->Executer(QStringLiteral("UPDATE FACTURES SET OBJET = 'x' WHERE ID = ?"), {f.Id}), EkFige);
    EXPECT_THROW(EnregistrerFacture(*base, f), EkFige);
    // Deleting a validated invoice as if it were a draft raises nothing and removes nothing; the
    // reading that follows still finds it validated.
    SupprimerBrouillon(*base, f.Id);
    const TkFactureSaisie relue = LireFacture(*base, f.Id);
    EXPECT_TRUE(relue.EstValidee());
    EXPECT_EQ(relue.TotalTtc, M("168.38"));
    EXPECT_EQ(relue.IdSerie, serie);
    // For a validated invoice the checks stop at this one sentence and do not go through the
    // others.
    EXPECT_EQ(VerifierAvantValidation(*base, relue), QStringList{QStringLiteral("La facture est déjà validée.")});

    const TkVerification v = base->Verifier();
    EXPECT_TRUE(v.Bonne()) << v.Ecarts.join(QLatin1Char('|')).toStdString();
    // The check has to walk the whole journal, so its count of entries equals the number of rows,
    // whatever kinds of entry the steps above added.
    EXPECT_EQ(v.Entrees, Entier(*base, QStringLiteral("SELECT COUNT(*) FROM JOURNAL")));
    EXPECT_EQ(v.Documents, 1);
}

TEST(Validation, TypedNumbersAndTheSeriesCounter) {
    auto base = NouvelleBase();
    const qint64 client = Client(*base);
    const qint64 serie = SerieDeLAnnee(*base, 2025);
    const qint64 autre = CreerSerie(*base, QStringLiteral("AV-"), QString(), 3);
    // The padding to four digits gives F2025-0001 to F2025-0042. The rows bypass the series, so
    // the counter is set to 42 by hand just after; otherwise the series would still hand out 0001.
    for (int n = 1; n <= 42; ++n) ValideeBrute(*base, QStringLiteral("F2025-%1").arg(n, 4, 10, QLatin1Char('0')));
    base->Executer(QStringLiteral("UPDATE SERIES SET DERNIER = 42 WHERE ID = ?"), {serie});

    // Typed above the counter: the counter follows and the gap shows.
    TkFactureSaisie f = Brouillon(client, 0);
    // The spaces around a typed number are trimmed, both in the record and in the row. No series
    // is given either: the prefix F2025- is what ties the number to it.
    f.Numero = QStringLiteral("  F2025-0100 ");
    ValiderFacture(*base, f);
    EXPECT_EQ(f.Numero, QStringLiteral("F2025-0100"));
    EXPECT_EQ(f.IdSerie, serie);
    EXPECT_EQ(Dernier(*base, serie), 100);
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT NUMERO FROM FACTURES WHERE ID = ?"), {f.Id}).Texte(), QStringLiteral("F2025-0100"));
    EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL ORDER BY ID DESC LIMIT 1")).Texte().startsWith(QStringLiteral("F2025-0100\n")));
    const TkNumerosManquants trous = NumerosManquants(*base, serie);
    // The counter went from 42 to 100, so 43 to 99 are unused: 99 - 43 + 1 = 57 numbers.
    ASSERT_EQ(trous.Numeros.size(), 57);
    EXPECT_EQ(trous.Numeros.first(), QStringLiteral("F2025-0043"));
    EXPECT_EQ(trous.Numeros.last(), QStringLiteral("F2025-0099"));
    EXPECT_EQ(ProchainNumero(*base, serie), QStringLiteral("F2025-0101"));

    // Typed below the counter, unused: the counter stays.
    TkFactureSaisie g = Brouillon(client, 0);
    // 50 lies in the gap between 42 and 100. Its date, 14 March, fits between the dates of those
    // two neighbours, and being equal to the later one is allowed.
    g.Numero = QStringLiteral("F2025-0050");
    ValiderFacture(*base, g);
    EXPECT_EQ(Dernier(*base, serie), 100);
    EXPECT_EQ(g.IdSerie, serie);

    // A number of no series changes no counter and no series.
    TkFactureSaisie h = Brouillon(client, autre);
    // X-1 matches neither F2025- nor AV-. The draft keeps the series it was given, but that
    // series' counter stays at 0 because the number was not taken from it.
    h.Numero = QStringLiteral("X-1");
    ValiderFacture(*base, h);
    EXPECT_EQ(h.IdSerie, autre);
    EXPECT_EQ(Dernier(*base, serie), 100);
    EXPECT_EQ(Dernier(*base, autre), 0);

    // More digits than the series asks for are kept.
    base->Executer(QStringLiteral("UPDATE SERIES SET DERNIER = 12344 WHERE ID = ?"), {serie});
    // The width of the series is a minimum: 12344 + 1 = 12345 has five digits and is written
    // whole, not cut to four.
    TkFactureSaisie i = Brouillon(client, serie);
    ValiderFacture(*base, i);
    EXPECT_EQ(i.Numero, QStringLiteral("F2025-12345"));

    // A jump of SautMaximalSerie is taken, one more is refused before anything is written.
    TkFactureSaisie trop = Brouillon(client, 0);
    // 12345 + 1000 + 1 = 13346, one past the largest jump allowed. The limit matters because a
    // counter does not come down again: a slip of the keyboard would otherwise leave a huge gap
    // for good.
    trop.Numero = QStringLiteral("F2025-%1").arg(12345 + SautMaximalSerie + 1);
    const QString refus = QStringLiteral("Le numéro F2025-13346 porterait le compteur de la série F2025- de 12345 à 13346 : un numéro tapé "
                                         "ne fait pas sauter plus de 1000 numéros à une série, dont le compteur ne redescend jamais ; le "
                                         "prochain numéro de la série est F2025-12346.");
    // The check made beforehand and the validation itself must say the same sentence, so a caller
    // can show it before trying.
    EXPECT_EQ(VerifierAvantValidation(*base, trop), QStringList{refus});
    EXPECT_EQ(ErreurLevee<Exception>([&] { ValiderFacture(*base, trop); }), refus);
    EXPECT_EQ(Dernier(*base, serie), 12345);
    EXPECT_EQ(trop.Id, 0);
    TkFactureSaisie juste = Brouillon(client, 0);
    // 12345 + 1000 = 13345 is exactly the limit, which is included.
    juste.Numero = QStringLiteral("F2025-%1").arg(12345 + SautMaximalSerie);
    ValiderFacture(*base, juste);
    EXPECT_EQ(Dernier(*base, serie), 13345);
}

// Each failure, in the validation's own transaction and inside a caller's,
// leaves the counter, the rows and the record as they were.
TEST(Validation, FailuresLeaveCounterRowsAndRecordAsTheyWere) {
    struct TkCas {
        const char* Nom;
        // Runs after the draft is saved and before the validation, outside any transaction, so
        // what it does survives the rollback at the end of the pass.
        std::function<void(TkBase&, TkFactureSaisie&)> Preparer;
        QString Message;
    };
    const QList<TkCas> cas = {
        {"numéro déjà pris",
         [](TkBase& ABase, TkFactureSaisie&) {
             // A draft that holds the number the series is about to give.
             TkFactureSaisie d = NouvelleFacture(QStringLiteral("380"));
             // Drafts and validated invoices share one set of numbers, so a draft that merely
             // holds F2025-0001 is enough to stop the series from giving it.
             d.Numero = QStringLiteral("F2025-0001");
             EnregistrerFacture(ABase, d);
         },
         QStringLiteral("Le numéro F2025-0001 est déjà employé : un numéro ne sert qu'une fois.")},
        {"journal refusé",
         [](TkBase& ABase, TkFactureSaisie&) {
             // Refuses only the entry of the invoice, so the error comes up from the base in the
             // middle of the validation rather than from the checks made before it.
             ABase.Executer(QStringLiteral("CREATE TRIGGER REFUS BEFORE INSERT ON JOURNAL WHEN NEW.GENRE = 'FACTURE' "
                                           "BEGIN SELECT RAISE(ABORT, 'journal refusé'); END"));
         },
         QStringLiteral("journal refusé")},
        {"version périmée",
         [](TkBase& ABase, TkFactureSaisie& AFacture) {
             // Raises the version in the row while the record in memory keeps the old one, as a
             // second window saving the same draft would.
             ABase.Executer(QStringLiteral("UPDATE FACTURES SET VERSION_LIGNE = VERSION_LIGNE + 1 WHERE ID = ?"), {AFacture.Id});
         },
         QStringLiteral("La facture a été modifiée ailleurs depuis son ouverture : rouvrez-la pour voir ses changements.")},
    };
    for (const TkCas& c : cas) {
        // Both ways are needed: alone, the validation opens and cancels its own transaction;
        // inside a caller's, it must undo its own work and leave the rest of the transaction open.
        for (const bool dansAppelant : {false, true}) {
            SCOPED_TRACE(std::string(c.Nom) + (dansAppelant ? " (transaction de l'appelant)" : ""));
            auto base = NouvelleBase();
            const qint64 client = Client(*base);
            const qint64 serie = SerieDeLAnnee(*base, 2025);
            TkFactureSaisie f = Brouillon(client, serie);
            EnregistrerFacture(*base, f);
            c.Preparer(*base, f);
            // Read after Preparer, so that the raised version of the stale case is the reference.
            // The record in memory is compared with its own copy instead, since the two differ in
            // that case.
            const qint64 version = Entier(*base, QStringLiteral("SELECT VERSION_LIGNE FROM FACTURES WHERE ID = ?"), {f.Id});
            const qint64 entrees = Entier(*base, QStringLiteral("SELECT COUNT(*) FROM JOURNAL"));
            const TkFactureSaisie avant = f;

            if (dansAppelant) {
                base->Debuter();
                // A change of the caller's own, made before the failure. It has to be still there
                // afterwards, which shows that the failed validation did not cancel the whole
                // transaction.
                base->Executer(QStringLiteral("UPDATE CLIENTS SET VILLE = 'Caen' WHERE ID = ?"), {client});
            }
            const QString message = ErreurLevee<Exception>([&] { ValiderFacture(*base, f); });
            EXPECT_TRUE(message.contains(c.Message)) << message.toStdString();
            // True only when the caller opened the transaction: a failure must neither leave one
            // open nor close one it did not open.
            EXPECT_EQ(base->EnTransaction(), dansAppelant);
            EXPECT_EQ(Dernier(*base, serie), 0);
            EXPECT_EQ(Entier(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES WHERE ETAT = 'VALIDEE'")), 0);
            EXPECT_EQ(Entier(*base, QStringLiteral("SELECT VERSION_LIGNE FROM FACTURES WHERE ID = ?"), {f.Id}), version);
            EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT NUMERO FROM FACTURES WHERE ID = ?"), {f.Id}).EstNul());
            EXPECT_EQ(Entier(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES_TVA")), 0);
            EXPECT_EQ(Entier(*base, QStringLiteral("SELECT COUNT(*) FROM JOURNAL")), entrees);
            // The record must not keep half of a validation: a number, circuit, address or due
            // date left in it would be taken for given values at the next try.
            EXPECT_EQ(f.Id, avant.Id);
            EXPECT_EQ(f.VersionLigne, avant.VersionLigne);
            EXPECT_EQ(f.Numero, avant.Numero);
            EXPECT_EQ(f.Etat, avant.Etat);
            EXPECT_EQ(f.Circuit, avant.Circuit);
            EXPECT_EQ(f.AdresseFeClient, avant.AdresseFeClient);
            EXPECT_EQ(f.DateEcheance, avant.DateEcheance);
            EXPECT_TRUE(f.ValideeLe.isEmpty());
            if (dansAppelant) {
                EXPECT_EQ(base->Valeur(QStringLiteral("SELECT VILLE FROM CLIENTS WHERE ID = ?"), {client}).Texte(), QStringLiteral("Caen"));
                // Ends the caller's transaction before the retry below, which then runs in a
                // transaction of its own, as in the other pass.
                base->Annuler();
            }
            // Both texts are the same UTF-8 bytes of this source file, so comparing them as
            // Latin-1 is right even though they hold an accent.
            if (QLatin1String(c.Nom) == QLatin1String("journal refusé")) {
                // The untouched record validates as soon as the cause is gone.
                base->Executer(QStringLiteral("DROP TRIGGER REFUS"));
                // The number is still 0001: the failed attempt used up nothing. The trigger was
                // created before Debuter, so cancelling the transaction did not remove it and it
                // had to be dropped first.
                ValiderFacture(*base, f);
                EXPECT_EQ(f.Numero, QStringLiteral("F2025-0001"));
            }
        }
    }
}

TEST(Validation, ProblemsInTheirOrder) {
    auto base = NouvelleBase();
    const qint64 serie = SerieDeLAnnee(*base, 2025);

    // A credit note without client nor reference, with negative amounts and poor lines.
    TkFactureSaisie avoir = NouvelleFacture(QStringLiteral("381"));
    avoir.DateFacture = TkDate();
    avoir.Lignes << Ligne(-1, 100, 20) << Ligne(0, 5, 0);
    avoir.Lignes[1].Designation = QStringLiteral("  ");
    // The lines were added by hand, so the totals have to be worked out again before the check on
    // the sign of the amounts can see them.
    avoir.Recalculer();
    // The whole list is compared, so the order counts as well: date, client, lines in their rank,
    // rules for credit notes, then the number. A new check has to find its place in this list.
    EXPECT_EQ(VerifierAvantValidation(*base, avoir),
              (QStringList{QStringLiteral("La date de la facture manque."), QStringLiteral("Le client manque."),
                           QStringLiteral("La ligne 2 n'a pas de désignation."), QStringLiteral("La ligne 2 a une quantité nulle."),
                           QStringLiteral("La ligne 2 est à 0 % de TVA : dites pourquoi dans « Motif de l'exonération » (des "
                                          "débours refacturés, par exemple), ou choisissez la catégorie de vente qui le justifie "
                                          "(franchise, autoliquidation, exonération…)."),
                           QStringLiteral("Un avoir cite la facture qu'il corrige."),
                           QStringLiteral("Un avoir porte des montants positifs : il est un avoir par son type, pas par son signe."),
                           QStringLiteral("La facture n'a ni numéro ni série pour lui en donner un.")}));
    // ValiderFacture raises them all at once and writes nothing.
    EXPECT_TRUE(ErreurLevee<Exception>([&] { ValiderFacture(*base, avoir); }).contains(QStringLiteral("Le client manque.\r\nLa ligne 2")));
    EXPECT_EQ(Entier(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 0);

    // A public-sector client: the Chorus Pro sentence before the client's own.
    base->Executer(QStringLiteral("INSERT INTO CLIENTS (GENRE, NOM, CREE_LE, MODIFIE_LE) VALUES ('PUBLIC', 'Mairie', 'x', 'x')"));
    // DernierId has to be read here, straight after the client's insertion, before another
    // insertion changes it. The type 393 is not among the four that can be validated, which gives
    // the first sentence.
    TkFactureSaisie f = Brouillon(base->DernierId(), serie, QStringLiteral("393"));
    // The category is accepted in lower case: the sentence about the reason for an exempt sale
    // still comes out.
    f.CategorieVente = QStringLiteral("exoneree");
    f.Numero = QStringLiteral("F-9");
    f.ATotauxLus = true;
    // The lines make 142.46 and the document is said to show 1.00, so the sentence reports a gap
    // of 141.46.
    f.TotalHtLu = M("1");
    f.Recalculer();
    // The number is taken by another row, so the draft's own typed F-9 is refused; this check
    // comes last in the list.
    ValideeBrute(*base, QStringLiteral("F-9"));
    base->Executer(QStringLiteral("UPDATE ENTREPRISE SET REGIME_TVA = 'FRANCHISE'"));
    // The sentences print amounts with the format settings in force, so the French ones are set
    // before comparing 142,46 and 141,46.
    PoserReglagesFormat(ReglagesFrancais());
    EXPECT_EQ(VerifierAvantValidation(*base, f),
              (QStringList{QStringLiteral("Seules une facture, un avoir, une facture d'acompte et un avoir d'acompte se valident."),
                           QStringLiteral("Une administration se facture par Chorus Pro, que Orv Ledra ne sait pas encore joindre."),
                           QStringLiteral("Le SIREN du client manque : il le désigne dans l'annuaire de la facturation électronique."),
                           QStringLiteral("L'adresse du client est incomplète : rue, code postal et ville."),
                           QStringLiteral("Une vente exonérée dit son motif : l'article de loi qui l'exonère."),
                           QStringLiteral("L'entreprise est en franchise en base de TVA : la vente est en franchise."),
                           QStringLiteral("Les lignes lues font 142,46 HT, le document dit 1,00 HT (écart de 141,46) : vérifiez les lignes."),
                           QStringLiteral("Le numéro F-9 est déjà employé : un numéro ne sert qu'une fois.")}));

    // A missing client is the client module's error, not a sentence.
    f.IdClient = 4242;
    EXPECT_THROW(VerifierAvantValidation(*base, f), EkBase);
}

// A sale in franchise (VAT not applicable, article 293 B) is open only to a
// company under the franchise; it blocks whatever the draft came from.
TEST(Validation, UneVenteEnFranchiseDemandeUneEntrepriseEnFranchise) {
    const QString phrase = QStringLiteral("La vente est en franchise en base de TVA (TVA non applicable, article 293 B du CGI), alors que "
                                          "l'entreprise n'y est pas (sa fiche) : choisissez la catégorie de vente qui convient et les "
                                          "taux de TVA des lignes.");
    const struct {
        // Without a regime the sale is not blocked, since nothing yet says that the company is
        // outside the franchise.
        const char* Regime;  // nullptr: none given yet
        // One row gives it in lower case and is blocked like the others, so the comparison does
        // not depend on case.
        const char* Vente;
        const char* Origine;
        bool Bloque;
    } cas[] = {
        {"REEL_MENSUEL", "FRANCHISE", "SAISIE", true},   {"SIMPLIFIE", "franchise", "DOCUMENT", true},
        {"FRANCHISE", "FRANCHISE", "DOCUMENT", false},   {"REEL_TRIMESTRIEL", "NORMALE", "DOCUMENT", false},
        {nullptr, "FRANCHISE", "SAISIE", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.Regime ? c.Regime : "aucun") + " " + c.Vente + " " + c.Origine);
        // A new base for each row, because the regime belongs to the company and would carry over
        // to the next case.
        auto base = NouvelleBase();
        if (c.Regime) base->Executer(QStringLiteral("UPDATE ENTREPRISE SET REGIME_TVA = ?"), {QString::fromLatin1(c.Regime)});
        TkFactureSaisie f = Brouillon(Client(*base), SerieDeLAnnee(*base, 2025));
        f.CategorieVente = QString::fromLatin1(c.Vente);
        f.Origine = QString::fromLatin1(c.Origine);
        f.Recalculer();
        // Looks for this sentence alone. The other rows may well raise further sentences, such as
        // the one on lines that carry VAT, and those are not the subject here.
        EXPECT_EQ(VerifierAvantValidation(*base, f).contains(phrase), c.Bloque);
    }
}

// What a reading left in doubt on a draft: kept through the base, named by
// the checks while the draft keeps the values as read, and no longer once
// they change or once the user accepts them; the date the document did not
// give stops the validation until it is given, accepted or not.
TEST(Validation, LesDoutesDUneLectureBloquentJusquACeQuIlsSoientLeves) {
    auto base = NouvelleBase();
    TkFactureSaisie f = Brouillon(Client(*base), SerieDeLAnnee(*base, 2025));
    f.Origine = QStringLiteral("DOCUMENT");
    f.Numero = QStringLiteral("F-2023-12");
    f.Lignes[0].Designation = QStringLiteral("À reporter");
    f.Recalculer();
    // Copied after Recalculer, so that MontantHt is filled in: the expected sentence below prints
    // it.
    const TkLigne l = f.Lignes[0];
    // Each doubt keeps the value as it was read, the date in ISO form. It stands while the draft
    // still has that value, which is why no flag has to be cleared when the user types another.
    f.Doutes.Champs = {{QStringLiteral("numero"), QStringLiteral("F-2023-12")}, {QStringLiteral("date"), QStringLiteral("2025-03-14")}};
    // A doubtful line is stored by its content (designation, quantity, unit, price, rate) with the
    // reason, and not by its rank.
    f.Doutes.Lignes = {{QStringLiteral("À reporter"), l.Quantite, l.Unite, l.PrixNet, l.TauxTva, QStringLiteral("son montant n'est pas confirmé")}};
    // French quotes and a line break test that the text comes back unchanged from the base.
    f.Doutes.Remarques = {QStringLiteral("Une remarque « lue » :\nsur deux lignes.")};
    EnregistrerFacture(*base, f);
    const TkFactureSaisie lu = LireFacture(*base, f.Id);
    EXPECT_EQ(lu.Doutes, f.Doutes);
    // The date is stored as 2025-03-14 but shown as 14/03/2025. The amount goes through the same
    // formatter as the code, so the test does not depend on the settings another test left behind.
    const QString tous = QStringLiteral("Rien ne confirme ces valeurs lues dans le document : le numéro F-2023-12 ; la date 14/03/2025 ; "
                                        "la ligne « À reporter » (%1 : son montant n'est pas confirmé). Vérifiez-les, corrigez-les, ou "
                                        "acceptez-les (carte « Le document d'origine »).")
                             .arg(FormaterMontant(l.MontantHt, QStringLiteral("#,##0.00")));
    EXPECT_EQ(PhraseDesDoutes(lu), tous);
    EXPECT_TRUE(VerifierAvantValidation(*base, lu).contains(tous));

    const struct {
        const char* Nom;
        // Changes one thing in a fresh copy of the draft as read. Moving a line to another rank
        // leaves its doubt in place, since the content is the same; changing its quantity from 3
        // to 4 removes it.
        std::function<void(TkFactureSaisie&)> Changer;
        QStringList Restants;
    } cas[] = {
        {"le numéro changé", [](TkFactureSaisie& g) { g.Numero = QStringLiteral("F-2025-1"); },
         {QStringLiteral("la date 14/03/2025"), QStringLiteral("la ligne « À reporter »")}},
        {"la date changée", [](TkFactureSaisie& g) { g.DateFacture = TkDate::Encoder(2025, 3, 15); },
         {QStringLiteral("le numéro F-2023-12"), QStringLiteral("la ligne « À reporter »")}},
        {"la ligne changée", [](TkFactureSaisie& g) { g.Lignes[0].Quantite = 4; },
         {QStringLiteral("le numéro F-2023-12"), QStringLiteral("la date 14/03/2025")}},
        {"la ligne déplacée", [](TkFactureSaisie& g) { g.Lignes.move(0, 3); },
         {QStringLiteral("le numéro F-2023-12"), QStringLiteral("la date 14/03/2025"), QStringLiteral("la ligne « À reporter »")}},
        {"acceptés", [](TkFactureSaisie& g) { g.Doutes.Acceptes = true; }, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFactureSaisie g = lu;
        c.Changer(g);
        // A new quantity changes the line amount, so the totals are brought up to date before the
        // doubts are asked for.
        g.Recalculer();
        QStringList restants = DoutesRestants(g);
        // Cuts the amount and the reason, which start at the first " (", so that the expected
        // lists hold only what names the doubt: "la ligne « À reporter »".
        for (QString& r : restants) r = r.section(QStringLiteral(" ("), 0, 0);
        EXPECT_EQ(restants, c.Restants);
        EXPECT_EQ(PhraseDesDoutes(g).isEmpty(), c.Restants.isEmpty());
    }

    // A date the reading did not find, or that the document does not print at all: named until given, even once the
    // rest is accepted, and said as it is.
    const struct {
        // An empty value for "date" says that the reading found none; the further field "sansdate"
        // says that the document does not print one, and changes the sentence.
        QList<TkChampDouteux> Champs;
        const char* Manque;
    } dates[] = {
        {{{QStringLiteral("date"), QString()}},
         "La date de la facture manque : elle n'a pas été trouvée dans le document lu. Donnez-la."},
        {{{QStringLiteral("date"), QString()}, {QStringLiteral("sansdate"), QStringLiteral("1")}},
         "La date de la facture manque : le document lu n'en donnait pas. Donnez-la."},
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.Manque);
        TkFactureSaisie sansDate = lu;
        sansDate.Doutes.Champs = d.Champs;
        // Accepting covers values that were read; there is no date to accept here, so the sentence
        // has to stay.
        sansDate.Doutes.Acceptes = true;
        sansDate.DateFacture = TkDate();
        const QString manque = QString::fromUtf8(d.Manque);
        EXPECT_TRUE(DateNonLue(sansDate));
        // The filter would also keep the general sentence "La date de la facture manque.", so
        // equality with a single element shows that the precise sentence replaces it instead of
        // being added to it.
        EXPECT_EQ(VerifierAvantValidation(*base, sansDate).filter(QStringLiteral("La date de la facture manque")), QStringList{manque});
        // Giving any date is enough: there was no value read to compare it with.
        sansDate.DateFacture = TkDate::Encoder(2025, 3, 14);
        EXPECT_FALSE(DateNonLue(sansDate));
        EXPECT_TRUE(VerifierAvantValidation(*base, sansDate).filter(QStringLiteral("La date de la facture manque")).isEmpty());
    }

    // A stored text that does not read leaves no doubt, and the draft opens.
    for (const char* texte : {"{", "[1, 2]", "{\"champs\": 3, \"lignes\": [\"x\"]}"}) {
        // Direct SQL is possible because this invoice is still a draft; a validated one would
        // raise EkFige. The three texts are a cut object, an array in place of an object, and
        // fields of the wrong types.
        base->Executer(QStringLiteral("UPDATE FACTURES SET DOUTES_LECTURE = ? WHERE ID = ?"), {QString::fromUtf8(texte), f.Id});
        EXPECT_TRUE(LireFacture(*base, f.Id).Doutes.EstVide()) << texte;
    }
}

TEST(Validation, CircuitAddressDueDateAndConfirmedTotal) {
    auto base = NouvelleBase();
    const qint64 serie = SerieDeLAnnee(*base, 2025);
    const qint64 entreprise = Client(*base);
    const qint64 particulier = Client(*base, QStringLiteral("PARTICULIER"));
    base->Executer(QStringLiteral("UPDATE ENTREPRISE SET DELAI_PAIEMENT = 45"));

    TkFactureSaisie tapee = Brouillon(entreprise, serie);
    // The typed address wins over the client's default one and is stored without the spaces around
    // it.
    tapee.AdresseFeClient = QStringLiteral(" 732829320_ACHATS ");
    tapee.TtcConfirmeDit = true;
    // 168.375 is exact in binary (168 + 3/8), so this is a true tie and not a rounding accident:
    // it becomes 168.38, equal to the total.
    tapee.TtcConfirme = M("168.375");  // rounds half away from zero to the total
    ValiderFacture(*base, tapee);
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT ADRESSE_FE_CLIENT FROM FACTURES WHERE ID = ?"), {tapee.Id}).Texte(),
              QStringLiteral("732829320_ACHATS"));
    // 14 March plus the company's 45 days is 28 April.
    EXPECT_EQ(tapee.DateEcheance.EnTexteIso(), QStringLiteral("2025-04-28"));
    // A confirmed total leaves an entry of its own, with the number and the amount in cents,
    // besides the entry of the invoice.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'MONTANT_CONFIRME'")).Texte(),
              QStringLiteral("F2025-0001\n16838"));

    TkFactureSaisie avoir = Brouillon(particulier, serie, QStringLiteral("381"));
    // This address must be dropped: a sale to a private individual takes the reporting circuit,
    // where no electronic address is used, so both the record and the row end up without one.
    avoir.AdresseFeClient = QStringLiteral("123");
    // Uses the number, date and id that the validation above wrote into the record, so this credit
    // note can only be built after it.
    avoir.References << TkReference{tapee.Numero, tapee.DateFacture, tapee.Id};
    ValiderFacture(*base, avoir);
    EXPECT_EQ(avoir.Circuit, QStringLiteral("EREPORTING_PARTICULIER"));
    EXPECT_TRUE(avoir.AdresseFeClient.isEmpty());
    EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT ADRESSE_FE_CLIENT FROM FACTURES WHERE ID = ?"), {avoir.Id}).EstNul());
    // A credit note gets no due date, although the company's delay is set; the column is null and
    // not an empty text.
    EXPECT_TRUE(avoir.DateEcheance.EstVide());
    // No source document, so the entry ends with an empty last field. The closing line break
    // stays, which keeps the count at eleven fields.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'FACTURE' AND ID_OBJET = ?"), {avoir.Id}).Texte(),
              QStringLiteral("F2025-0002\n381\n2025-03-14\n%1\nEREPORTING_PARTICULIER\nNORMALE\n14246\n2592\n16838\n0\n").arg(particulier));
    EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT DATE_ECHEANCE FROM FACTURES WHERE ID = ?"), {avoir.Id}).EstNul());

    PoserReglagesFormat(ReglagesFrancais());
    TkFactureSaisie confirmee = Brouillon(entreprise, serie);
    confirmee.TtcConfirmeDit = true;
    confirmee.TtcConfirme = M("168.37");
    // The draft was neither saved nor recalculated, so the 168,38 in the sentence shows that
    // ValiderFacture works out the totals itself before comparing.
    EXPECT_EQ(ErreurLevee<Exception>([&] { ValiderFacture(*base, confirmee); }),
              QStringLiteral("Le montant confirmé (168,37) n'est pas le total TTC de la facture (168,38) : rien n'est validé."));
    EXPECT_EQ(confirmee.Id, 0);
    // Two invoices were validated in this test; the refused one took no number.
    EXPECT_EQ(Dernier(*base, serie), 2);
}

namespace {

// Copies a folder with everything under it.
void CopierDossier(const QString& ASource, const QString& ACible) {
    QDir().mkpath(ACible);
    for (const QFileInfo& e : QDir(ASource).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString cible = ACible + QLatin1Char('/') + e.fileName();
        if (e.isDir())
            CopierDossier(e.absoluteFilePath(), cible);
        else
            QFile::copy(e.absoluteFilePath(), cible);
    }
}

// A small register: F2025-0001 to F2025-0003 validated from the series, the
// second built from a source document; closed, to be copied by each case.
struct TkRegistreValide {
    QString Dossier;
    QHash<QString, qint64> Entrees;  // number -> id of its entry "FACTURE"
    QString Document;                // path of the second invoice's document in the store

    TkRegistreValide() {
        Dossier = NouveauDossier(QStringLiteral("registre"));
        auto base = TkBase::Ouvrir(Dossier + QStringLiteral("/entreprise.sqlite"), true);
        const qint64 client = Client(*base);
        const qint64 serie = SerieDeLAnnee(*base, 2025);
        for (int jour = 14; jour <= 16; ++jour) {
            TkFactureSaisie f = Brouillon(client, serie);
            f.DateFacture = TkDate::Encoder(2025, 3, jour);
            if (jour == 15) {
                const QString source = NouveauDossier(QStringLiteral("source")) + QStringLiteral("/commande.pdf");
                EcrireOctets(source, QByteArrayLiteral("%PDF-1.7 commande"));
                f.Origine = QStringLiteral("DOCUMENT");
                f.IdDocument = base->RangerDocument(source);
                // Kept as a full path, because the case that replaces the document needs the name
                // of the subfolder it was stored in.
                Document = base->CheminDocument(f.IdDocument);
            }
            ValiderFacture(*base, f);
            // Read straight after each validation, so that the last entry is the one of that
            // invoice. These drafts confirm no amount, so there is no second entry to confuse it
            // with.
            Entrees.insert(f.Numero, base->DerniereEntree().Id);
        }
        // The first invoice's file, recorded as issuing records it.
        const QByteArray fichier = QByteArrayLiteral("<facture/>");
        // The file and its journal entry are written in one transaction: either without the other
        // is a discrepancy that the integrity check names.
        TkTransaction t(*base);
        base->Executer(QStringLiteral("INSERT INTO FLUX (ID_FACTURE, NUMERO_FACTURE, TYPE_CODE, FORMAT, NOM_FICHIER, FICHIER, TAILLE, EMPREINTE, "
                                      "PLATEFORME, CREE_LE) VALUES (1, 'F2025-0001', '380', 'CII', 'F2025-0001.xml', ?, 10, ?, 'MANUEL', 'x')"),
                       {fichier, EmpreinteOctets(fichier)});
        // Taken before Inscrire, which adds a row of its own and needs this id for its entry.
        Flux = base->DernierId();
        EntreeFlux = base->Inscrire(QStringLiteral("FLUX"), QStringLiteral("FLUX"), Flux,
                                    QStringLiteral("F2025-0001\nCII\nF2025-0001.xml\n10\n") + EmpreinteOctets(fichier));
        t.Valider();
    }
    // Set to 0 before the body of the constructor runs, although declared after it, so the ids
    // stored there are kept.
    qint64 Flux = 0;
    qint64 EntreeFlux = 0;
    // Gives the path of the base inside a new copy, so a case can damage both the base and its
    // documents without touching the register the others start from.
    QString Copie() const {
        const QString copie = NouveauDossier(QStringLiteral("copie"));
        CopierDossier(Dossier, copie);
        return copie + QStringLiteral("/entreprise.sqlite");
    }
};

// Rewrites the journal's chain from its first entry, as someone who knows
// how it is computed would after changing an entry.
QString ChaineRecalculee(const QString& ABase, qint64 AId, const QString& AQuand) {
    auto base = TkBase::Ouvrir(ABase, false);
    QString sql;
    QString precedente(64, QLatin1Char('0'));
    auto q = base->Requete(QStringLiteral("SELECT * FROM JOURNAL ORDER BY ID"));
    while (q.Suivante()) {
        const qint64 id = q.Entier("ID");
        const QString quand = id == AId ? AQuand : q.Texte("QUAND");
        // The fingerprint covers the one before it together with the entry's own id, moment, kind,
        // object and content. Leaving out one of these would make every recomputed link false.
        const QString empreinte =
            EmpreinteEntree(precedente, id, quand, q.Texte("GENRE"), q.Texte("OBJET"), q.Entier("ID_OBJET"), q.Texte("CONTENU"));
        // The three texts are replaced in one call, so a percent sign in one is not read as a
        // place marker; the id then fills the last marker.
        sql += QStringLiteral("UPDATE JOURNAL SET QUAND = '%1', PRECEDENTE = '%2', EMPREINTE = '%3' WHERE ID = %4;")
                   .arg(quand, precedente, empreinte)
                   .arg(id);
        precedente = empreinte;
    }
    return sql;
}

}  // namespace

// Each change another program could make to a copy of the file is named by
// the integrity check; the untouched copy is clean.
TEST(Verification, TamperingWithTheRegisterIsNamed) {
    // Built once for all the cases. Being static, it can also be used by the lambdas below that
    // capture nothing.
    static const TkRegistreValide registre;
    const auto entree = [](const char* ANumero) { return registre.Entrees.value(QString::fromLatin1(ANumero)); };
    struct TkCas {
        const char* Nom;
        std::function<void(const QString&)> Changer;
        QStringList Ecarts;
    };
    // The SQL is captured by copy, since the case runs long after the text passed here is gone.
    // These cases change frozen rows, yet none of them expects a sentence about the triggers.
    const auto falsifier = [](const QString& ASql) { return [ASql](const QString& ABase) { Falsifier(ABase, ASql); }; };
    // Used for the cases that change the schema itself: triggers, an index, a table.
    const auto brut = [](const QString& ASql) { return [ASql](const QString& ABase) { AltererBrut(ABase, ASql); }; };
    // The store names a file after its fingerprint, so this value serves as the new document's
    // name, as its recorded fingerprint and in the expected sentence.
    const QString autreDocument = EmpreinteOctets("%PDF-1.7 autre commande");
    const std::vector<TkCas> cas = {
        {"intacte", [](const QString&) {}, {}},
        {"montant réécrit partout",
         falsifier(QStringLiteral("UPDATE FACTURES SET TOTAL_HT = 879, TOTAL_TVA = 176, TOTAL_TTC = 1055, NET_A_PAYER = 1055 "
                                  "WHERE NUMERO = 'F2025-0002';"
                                  "UPDATE FACTURES_LIGNES SET MONTANT_HT = 0, PRIX_NET = 0 WHERE ID_FACTURE = 2 AND RANG > 1;"
                                  "UPDATE FACTURES_LIGNES SET MONTANT_HT = 879, PRIX_NET = 2.93 WHERE ID_FACTURE = 2 AND RANG = 1;"
                                  "DELETE FROM FACTURES_TVA WHERE ID_FACTURE = 2 AND TAUX_TVA < 20;"
                                  "UPDATE FACTURES_TVA SET BASE_HT = 879, MONTANT_TVA = 176 WHERE ID_FACTURE = 2 AND NATURE = 'SERVICE';"
                                  "DELETE FROM FACTURES_TVA WHERE ID_FACTURE = 2 AND NATURE = 'BIEN';")),
         {QStringLiteral("La facture F2025-0002 ne concorde pas avec l'entrée %1 du journal : total HT « 879 » au registre, « 14246 » au "
                         "journal ; total de TVA « 176 » au registre, « 2592 » au journal ; total TTC « 1055 » au registre, « 16838 » au journal.")
              .arg(entree("F2025-0002"))}},
        {"facture supprimée", falsifier(QStringLiteral("DELETE FROM FACTURES WHERE NUMERO = 'F2025-0003'")),
         {QStringLiteral("Journal : l'entrée %1 valide la facture F2025-0003, qui n'est pas validée au registre.").arg(entree("F2025-0003"))}},
        {"numéros échangés",
         falsifier(QStringLiteral("UPDATE FACTURES SET NUMERO = 'x' WHERE NUMERO = 'F2025-0001';"
                                  "UPDATE FACTURES SET NUMERO = 'F2025-0001' WHERE NUMERO = 'F2025-0003';"
                                  "UPDATE FACTURES SET NUMERO = 'F2025-0003' WHERE NUMERO = 'x';")),
         {QStringLiteral("La facture F2025-0003 ne concorde pas avec l'entrée %1 du journal : numéro « F2025-0003 » au registre, "
                         "« F2025-0001 » au journal.")
              .arg(entree("F2025-0001")),
          QStringLiteral("La facture F2025-0001 ne concorde pas avec l'entrée %1 du journal : numéro « F2025-0001 » au registre, "
                         "« F2025-0003 » au journal.")
              .arg(entree("F2025-0003"))}},
        {"document remplacé avec sa ligne",
         [&](const QString& ABase) {
             const QString dossier = QFileInfo(registre.Document).dir().dirName();
             // Written in the copy, under the same subfolder as the first document, so that file,
             // name and row agree with one another.
             EcrireOctets(QFileInfo(ABase).absolutePath() + QStringLiteral("/Documents/%1/%2.pdf").arg(dossier, autreDocument),
                          "%PDF-1.7 autre commande");
             // The register holds a single document, so no WHERE is needed; 23 is the length of
             // the new content in bytes. With everything coherent in the store, only the
             // fingerprint kept in the invoice's entry shows the exchange.
             Falsifier(ABase, QStringLiteral("UPDATE DOCUMENTS SET EMPREINTE = '%1', CHEMIN = 'Documents/%2/%1.pdf', TAILLE = 23")
                                  .arg(autreDocument, dossier));
         },
         {QStringLiteral("La facture F2025-0002 ne concorde pas avec l'entrée %1 du journal : empreinte du document source « %2 » au "
                         "registre, « %3 » au journal.")
              .arg(entree("F2025-0002"))
              .arg(autreDocument, EmpreinteOctets("%PDF-1.7 commande"))}},
        {"déclencheur de gel supprimé", brut(QStringLiteral("DROP TRIGGER FACTURES_FIGE_U")),
         {QStringLiteral("Le déclencheur FACTURES_FIGE_U, qui fige le registre, manque.")}},
        {"déclencheur de gel qui ne se déclenche plus",
         brut(QStringLiteral("DROP TRIGGER FACTURES_FIGE_U; CREATE TRIGGER FACTURES_FIGE_U BEFORE UPDATE ON FACTURES WHEN 0 "
                             "BEGIN SELECT RAISE(ABORT, 'E_FIGE : une facture validée ne se modifie pas'); END")),
         {QStringLiteral("Le déclencheur FACTURES_FIGE_U, qui fige le registre, a été changé.")}},
        {"index supprimé, objet ajouté",
         brut(QStringLiteral("DROP INDEX EREPORTING_VENTE; CREATE TABLE NOTES (X)")),
         {QStringLiteral("L'index EREPORTING_VENTE manque."), QStringLiteral("L'objet NOTES (table) ne fait pas partie du schéma.")}},
        {"moment du journal qui recule, chaîne recalculée",
         [&](const QString& ABase) {
             // The chain is right again, so fingerprints show nothing. What remains is a moment in
             // 2020 after an entry of today, and moments must not go back from one entry to the
             // next.
             Falsifier(ABase, ChaineRecalculee(ABase, entree("F2025-0003"), QStringLiteral("2020-01-01T00:00:00.000Z")));
         },
         {}},  // filled below: the moment of the entry before
        {"compteur sous le dernier numéro", falsifier(QStringLiteral("UPDATE SERIES SET DERNIER = 2")),
         {QStringLiteral("Le numéro F2025-0003 est hors du compteur de la série F2025- (1 à 2).")}},
        {"une valeur prise deux fois", falsifier(QStringLiteral("UPDATE FACTURES SET NUMERO = 'F2025-1' WHERE NUMERO = 'F2025-0003'")),
         {QStringLiteral("La facture F2025-1 ne concorde pas avec l'entrée %1 du journal : numéro « F2025-1 » au registre, « F2025-0003 » au "
                         "journal.")
              .arg(entree("F2025-0003")),
          QStringLiteral("Le numéro 1 de la série F2025- est pris deux fois (F2025-0001 et F2025-1).")}},
        {"client, catégorie et déjà payé changés",
         falsifier(QStringLiteral("UPDATE FACTURES SET ID_CLIENT = 99, CATEGORIE_VENTE = 'FRANCHISE', DEJA_PAYE = 5000 WHERE NUMERO = 'F2025-0001'")),
         {QStringLiteral("La facture F2025-0001 ne concorde pas avec l'entrée %1 du journal : client « 99 » au registre, « 1 » au journal ; "
                         "catégorie de vente « FRANCHISE » au registre, « NORMALE » au journal ; déjà payé « 5000 » au registre, « 0 » au "
                         "journal.")
              .arg(entree("F2025-0001"))}},
        {"montant d'une ligne changé", falsifier(QStringLiteral("UPDATE FACTURES_LIGNES SET MONTANT_HT = 1 WHERE ID_FACTURE = 3 AND RANG = 1")),
         {QStringLiteral("La facture F2025-0003 ne concorde pas avec ses lignes : la ligne 1 porte 1 centimes HT, sa quantité et son prix en "
                         "donnent 9999 ; les lignes à 20 % (S) font 2470 centimes HT, la TVA de ce taux porte sur 12468.")}},
        {"prix d'une ligne changé", falsifier(QStringLiteral("UPDATE FACTURES_LIGNES SET PRIX_NET = 1 WHERE ID_FACTURE = 3 AND RANG = 2")),
         {QStringLiteral("La facture F2025-0003 ne concorde pas avec ses lignes : la ligne 2 porte 1001 centimes HT, sa quantité et son prix "
                         "en donnent 100.")}},
        {"ligne de TVA changée", falsifier(QStringLiteral("UPDATE FACTURES_TVA SET MONTANT_TVA = 1 WHERE ID_FACTURE = 1 AND TAUX_TVA < 20 AND NATURE = 'BIEN'")),
         {QStringLiteral("La facture F2025-0001 ne concorde pas avec ses lignes : la TVA porte sur 14246 centimes HT pour 2538 de TVA, les "
                         "totaux disent 14246 et 2592.")}},
        {"fichier émis remplacé avec son empreinte",
         falsifier(QStringLiteral("UPDATE FLUX SET FICHIER = CAST('<autre/>' AS BLOB), TAILLE = 8, EMPREINTE = '%1'")
                       .arg(EmpreinteOctets("<autre/>"))),
         {QStringLiteral("Le fichier émis %1 de la facture F2025-0001 ne concorde pas avec l'entrée %2 du journal : taille « 8 » au registre, "
                         "« 10 » au journal ; empreinte « %3 » au registre, « %4 » au journal.")
              .arg(registre.Flux)
              .arg(registre.EntreeFlux)
              .arg(EmpreinteOctets("<autre/>"), EmpreinteOctets("<facture/>"))}},
        {"fichier émis supprimé", falsifier(QStringLiteral("DELETE FROM FLUX")),
         {QStringLiteral("Journal : l'entrée %1 enregistre le fichier émis %2 de la facture F2025-0001, qui n'est plus dans la base.")
              .arg(registre.EntreeFlux)
              .arg(registre.Flux)}},
        {"fichier émis sans entrée", falsifier(QStringLiteral("DELETE FROM JOURNAL WHERE GENRE = 'FLUX'")),
         {QStringLiteral("Le fichier émis %1 de la facture F2025-0001 n'a pas d'entrée au journal.").arg(registre.Flux)}},
        {"déclencheur ajouté",
         brut(QStringLiteral("CREATE TRIGGER REMISE AFTER UPDATE OF DEJA_PAYE ON FACTURES BEGIN SELECT 1; END")),
         {QStringLiteral("L'objet REMISE (trigger) ne fait pas partie du schéma.")}},
        {"facture validée sans entrée",
         falsifier(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, DATE_FACTURE, CIRCUIT, TOTAL_TTC, VALIDEE_LE, CREE_LE, MODIFIE_LE) "
                                  "VALUES ('VALIDEE', 'X-9', '2025-03-20', 'HORS_CHAMP', 0, 'x', 'x', 'x')")),
         {QStringLiteral("La facture X-9 est validée sans entrée au journal.")}},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        const QString copie = registre.Copie();
        QString avant;
        {
            auto base = TkBase::Ouvrir(copie, false);
            // Read before the change, in a block that closes the base, so that Changer finds the
            // file free. The moment depends on when the test runs and cannot be written in the
            // table.
            avant = base->Valeur(QStringLiteral("SELECT QUAND FROM JOURNAL WHERE ID = ?"), {entree("F2025-0003") - 1}).Texte();
        }
        c.Changer(copie);
        QStringList attendus = c.Ecarts;
        if (QLatin1String(c.Nom).startsWith(QLatin1String("moment")))
            attendus << QStringLiteral("Journal : l'entrée %1 est datée du 2020-01-01T00:00:00.000Z, avant l'entrée qu'elle suit (%2).")
                            .arg(entree("F2025-0003"))
                            .arg(avant);
        auto base = TkBase::Ouvrir(copie, false);
        const TkVerification v = base->Verifier();
        // Equality of the whole list: each change must give its own sentences, in order, and no
        // others.
        EXPECT_EQ(v.Ecarts, attendus);
        if (QLatin1String(c.Nom) == QLatin1String("intacte")) {
            EXPECT_EQ(v.Factures, 3);
            EXPECT_EQ(v.Documents, 1);
        }
        // The opening names the freezing triggers and the objects added, and repairs nothing.
        QStringList gel;
        // Opening reports less than Verifier: a dropped index, for instance, appears only in the
        // full check, so its sentence is left out here.
        for (const QString& e : attendus)
            if (e.contains(QLatin1String("qui fige le registre")) || e.contains(QStringLiteral("ne fait pas partie du schéma"))) gel << e;
        EXPECT_EQ(base->EcartsDeSchema(), gel);
    }
}

// Numbers that a series or the journal would read otherwise are refused with
// their sentence, and nothing is written; a gap below the counter is filled.
TEST(Validation, NumbersFollowTheirSeriesAndTheDates) {
    auto base = NouvelleBase();
    const qint64 client = Client(*base);
    const qint64 serie = SerieDeLAnnee(*base, 2025);
    TkFactureSaisie premiere = Brouillon(client, serie);
    ValiderFacture(*base, premiere);  // F2025-0001 of 14/03/2025
    TkFactureSaisie troisieme = Brouillon(client, 0);
    // Typing 0003 when the counter stands at 1 moves it to 3 and leaves 2 free: the gap that the
    // cases and the end of the test use.
    troisieme.Numero = QStringLiteral("F2025-0003");
    troisieme.DateFacture = TkDate::Encoder(2025, 3, 20);
    ValiderFacture(*base, troisieme);

    struct TkCas {
        const char* Nom;
        QString Numero;  // empty: the series gives it
        TkDate Date;
        QString Refus;
    };
    const TkDate le20 = TkDate::Encoder(2025, 3, 20);
    // Shared by two cases: the next number of the series and a number typed above the counter
    // follow the same rule of dates.
    const QString ordre = QStringLiteral("La facture est datée du 01/03/2025, avant la dernière facture de la série F2025- (F2025-0003 du "
                                         "20/03/2025) : la numérotation doit suivre l'ordre des dates.");
    // Numbers are compared by value, so F2025-1 and F2025-00001 both clash with F2025-0001. Year 0
    // is reached by stepping one day back from 1 January of year 1. F2025-1004 would move the
    // counter by 1004 - 3 = 1001, one more than allowed.
    const std::vector<TkCas> cas = {
        {"même valeur, moins de chiffres", QStringLiteral("F2025-1"), le20, QStringLiteral("Le numéro F2025-1 est déjà employé (F2025-0001).")},
        {"même valeur, plus de chiffres", QStringLiteral("F2025-00001"), le20,
         QStringLiteral("Le numéro F2025-00001 est déjà employé (F2025-0001).")},
        {"valeur 0", QStringLiteral("F2025-0000"), le20, QStringLiteral("Le numéro F2025-0000 vaut 0 dans la série F2025-, qui compte à partir de 1.")},
        {"saut de ligne", QStringLiteral("X-1\n381\n2025-01-01"), le20,
         QStringLiteral("Un numéro de facture ne contient ni saut de ligne ni caractère de contrôle.")},
        {"caractère nul", QStringLiteral("X-1") + QChar(0) + QStringLiteral("2"), le20,
         QStringLiteral("Un numéro de facture ne contient ni saut de ligne ni caractère de contrôle.")},
        {"année 0", QString(), TkDate(TkDate::Encoder(1, 1, 1).Valeur - 1), QStringLiteral("La date de la facture est hors des années 1 à 9999.")},
        // Its due date would fall past 9999; its own year is refused first.
        {"date de l'an 9999", QString(), TkDate::Encoder(9999, 12, 20),
         QStringLiteral("La date de la facture est hors des années 2000 à 2099.")},
        {"numéro suivant, date antérieure", QString(), TkDate::Encoder(2025, 3, 1), ordre},
        {"numéro tapé au-dessus du compteur, date antérieure", QStringLiteral("F2025-0007"), TkDate::Encoder(2025, 3, 1), ordre},
        {"trou, daté avant la facture d'avant", QStringLiteral("F2025-0002"), TkDate::Encoder(2020, 1, 1),
         QStringLiteral("Le numéro F2025-0002 comble un trou de la série F2025- : sa date (01/01/2020) doit être entre celle de F2025-0001 "
                        "(14/03/2025) et celle de F2025-0003 (20/03/2025).")},
        {"trou, daté après la facture d'après", QStringLiteral("F2025-0002"), TkDate::Encoder(2030, 1, 1),
         QStringLiteral("Le numéro F2025-0002 comble un trou de la série F2025- : sa date (01/01/2030) doit être entre celle de F2025-0001 "
                        "(14/03/2025) et celle de F2025-0003 (20/03/2025).")},
        {"saut de 1001", QStringLiteral("F2025-1004"), le20,
         QStringLiteral("Le numéro F2025-1004 porterait le compteur de la série F2025- de 3 à 1004 : un numéro tapé ne fait pas sauter plus "
                        "de 1000 numéros à une série, dont le compteur ne redescend jamais ; le prochain numéro de la série est F2025-0004.")},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFactureSaisie f = Brouillon(client, serie);
        f.Numero = c.Numero;
        f.DateFacture = c.Date;
        // Equality and not a search: each draft breaks a single rule, and the sentence must come
        // alone.
        EXPECT_EQ(ErreurLevee<Exception>([&] { ValiderFacture(*base, f); }), c.Refus);
        EXPECT_EQ(f.Id, 0);
        EXPECT_EQ(Dernier(*base, serie), 3);
        // The two invoices from the start only: a refused draft is not even saved as a draft.
        EXPECT_EQ(Entier(*base, QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 2);
    }

    // Below the counter, a gap is filled by an invoice dated between its neighbours'.
    TkFactureSaisie deuxieme = Brouillon(client, 0);
    deuxieme.Numero = QStringLiteral("F2025-0002");
    // The same day as F2025-0003, which shows that the bounds of a gap are included.
    deuxieme.DateFacture = TkDate::Encoder(2025, 3, 20);
    ValiderFacture(*base, deuxieme);
    EXPECT_EQ(deuxieme.IdSerie, serie);
    EXPECT_TRUE(NumerosManquants(*base, serie).EstVide());
    EXPECT_TRUE(base->Verifier().Bonne()) << base->Verifier().Ecarts.join(QLatin1Char('|')).toStdString();

    // "G-100" reads as 0 in a series "G-1" but as a count in "G-".
    CreerSerie(*base, QStringLiteral("G-"), QString(), 3);
    CreerSerie(*base, QStringLiteral("G-1"), QString(), 2);
    TkFactureSaisie g = Brouillon(client, 0);
    // After the prefix "G-1" there remains "00", so 0, which a series refuses; after "G-" there
    // remains 100. Validation and Verifier have to choose the same series, or a good invoice would
    // be reported.
    g.Numero = QStringLiteral("G-100");
    ValiderFacture(*base, g);
    EXPECT_TRUE(base->Verifier().Bonne()) << base->Verifier().Ecarts.join(QLatin1Char('|')).toStdString();

    // No other text can add lines to an entry either.
    EXPECT_EQ(ContenuDeJournal({QStringLiteral("a\nb\r\u2028c") + QChar(0), QStringLiteral("d")}), QStringLiteral("a b  c \nd"));
}

// What every platform would refuse is refused before a number is given:
// dates outside 2000 to 2099, a due date before the invoice date, a credit
// note citing an invoice without its date.
TEST(Validation, DatesAndCitationsThatNoPlatformTakes) {
    auto base = NouvelleBase();
    const qint64 serie = SerieDeLAnnee(*base, 2025);
    const qint64 client = Client(*base);
    using Changement = std::function<void(TkFactureSaisie&)>;
    const struct {
        const char* Nom;
        // Applied to a normal draft of 14 March 2025, so each case departs from a valid invoice by
        // the one thing it names.
        Changement Changer;
        QString Refus;  // empty: validated
    } cas[] = {
        {"échéance en 2126", [](TkFactureSaisie& f) { f.DateEcheance = TkDate::Encoder(2126, 4, 14); },
         QStringLiteral("L'échéance de la facture est hors des années 2000 à 2099.")},
        {"livraison en 1999", [](TkFactureSaisie& f) { f.DateLivraison = TkDate::Encoder(1999, 12, 31); },
         QStringLiteral("La date de livraison est hors des années 2000 à 2099.")},
        {"échéance la veille", [](TkFactureSaisie& f) { f.DateEcheance = f.DateFacture + (-1); },
         QStringLiteral("L'échéance tombe avant la date de la facture.")},
        {"avoir citant une facture sans date",
         [](TkFactureSaisie& f) {
             // The reference has id 0 and only a number, as for an invoice that is not linked to
             // one in the base; its date then has to be given with it.
             f.TypeCode = QStringLiteral("381");
             f.References << TkReference{QStringLiteral("F2024-0007"), TkDate(), 0};
         },
         QStringLiteral("Un avoir cite la facture qu'il corrige avec sa date : la date de la facture citée manque.")},
        {"avoir citant une facture de 2126",
         [](TkFactureSaisie& f) {
             f.TypeCode = QStringLiteral("381");
             f.References << TkReference{QStringLiteral("F2024-0007"), TkDate::Encoder(2126, 1, 2), 0};
         },
         QStringLiteral("La date de la facture citée F2024-0007 est hors des années 2000 à 2099.")},
        {"échéance le jour même", [](TkFactureSaisie& f) { f.DateEcheance = f.DateFacture; }, QString()},
        {"acompte payable d'avance", [](TkFactureSaisie& f) {
             // A down payment invoice (386) may fall due before its own date, here on 4 March,
             // while an ordinary invoice due the day before is refused.
             f.TypeCode = QStringLiteral("386");
             f.DateEcheance = f.DateFacture + (-10);
         }, QString()},
    };
    qint64 validees = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFactureSaisie f = Brouillon(client, serie);
        c.Changer(f);
        // The type or dates were changed after the draft was built, so it is brought up to date
        // before being checked.
        f.Recalculer();
        if (c.Refus.isEmpty()) {
            EXPECT_EQ(VerifierAvantValidation(*base, f), QStringList());
            ValiderFacture(*base, f);
            ++validees;
        } else {
            EXPECT_TRUE(VerifierAvantValidation(*base, f).contains(c.Refus)) << VerifierAvantValidation(*base, f).join(u'|').toStdString();
            EXPECT_TRUE(ErreurLevee<Exception>([&] { ValiderFacture(*base, f); }).contains(c.Refus));
        }
        // The counter follows the count of validated cases, so a refusal that used up a number
        // would show at once.
        EXPECT_EQ(Dernier(*base, serie), validees);
    }
}
