/*
 * Exercises client records and their electronic invoicing addresses through the free functions
 * that check, save, read, list and delete them. The database tests each open their own SQLite
 * base, fill it through those functions or by direct SQL, then compare what was returned or thrown
 * with the rows left behind. Message turns an outcome into text so that refusals and successes
 * compare alike, and Compter shows whether anything was written. A client must be saved before its
 * addresses or drafts, since both need its id. The platform setting stored in the base decides how
 * strict the checks are at save time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "Kelto.Clients.h"
#include "Kelto.Entreprise.h"
#include "OutilsTests.h"

// GoogleTest finds this function by argument-dependent lookup on the global QString, so it must
// stay outside the unnamed namespace. Moved in there, it would go unseen and failed comparisons
// would lose their readable text.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

// Both numbers satisfy the Luhn key of a SIREN. For 732829320, doubling every second digit from
// the right gives 0+4+3+9+2+7+2+6+7 = 40, a multiple of 10; with a final 1, as in several tests,
// the sum is 41 and the key fails.
const QString Siren = QStringLiteral("732829320");
const QString AutreSiren = QStringLiteral("552100554");

std::unique_ptr<TkBase> NouvelleBase() {
    return TkBase::Ouvrir(NouveauDossier(QStringLiteral("clients")) + QStringLiteral("/base.sqlite"), true);
}

// This only updates, so it relies on a new base already holding its PLATEFORME row. Call it before
// the save whose checks should be relaxed.
void BacASable(TkBase& ABase) { ABase.Executer(QStringLiteral("UPDATE PLATEFORME SET CODE = 'AFNOR', ENVIRONNEMENT = 'BAC_A_SABLE'")); }

// The baseline passes every check in both modes, so a test that changes one field sees only the
// effect of that field. Pays stays empty, which is stored as FR.
TkClient Entreprise(const QString& ANom = QStringLiteral("Dupré et fils")) {
    TkClient c;
    c.Genre = QStringLiteral("ENTREPRISE");
    c.Nom = ANom;
    c.Siren = Siren;
    c.Adresse1 = QStringLiteral("3 rue des Lilas");
    c.CodePostal = QStringLiteral("69003");
    c.Ville = QStringLiteral("Lyon");
    return c;
}

// A name alone is enough for an individual: no SIREN, address or city is demanded.
TkClient Particulier(const QString& ANom, const QString& AVille = QString()) {
    TkClient c;
    c.Genre = QStringLiteral("PARTICULIER");
    c.Nom = ANom;
    c.Ville = AVille;
    return c;
}

// EkVersion has its own handler, placed first, and a prefix, so an expected text also proves which
// kind of refusal occurred. "(rien)" means that nothing was thrown. Exceptions of other types pass
// through and fail the test.
QString Message(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const EkVersion& e) {
        return QStringLiteral("EkVersion: ") + e.Message();
    } catch (const EkBase& e) {
        return e.Message();
    }
    return QStringLiteral("(rien)");
}

// A table name cannot be a bound parameter, hence the concatenation; pass only literal names.
qint64 Compter(TkBase& ABase, const QString& ATable) {
    return ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM ") + ATable).Entier();
}

// A draft of the client with one line, and optionally a reference to another invoice.
qint64 Brouillon(TkBase& ABase, qint64 AIdClient, qint64 AIdCitee = 0) {
    // The invoice goes in first because its line and its reference both carry its id. ETAT is left
    // to the column's default, which is what makes this a draft to SupprimerClient.
    ABase.Executer(QStringLiteral("INSERT INTO FACTURES (ID_CLIENT, CREE_LE, MODIFIE_LE) VALUES (?, 'x', 'x')"), {AIdClient});
    // Read the id before the next INSERT, which would replace it with that of the line.
    const qint64 id = ABase.DernierId();
    ABase.Executer(QStringLiteral("INSERT INTO FACTURES_LIGNES (ID_FACTURE, RANG, DESIGNATION, QUANTITE, PRIX_NET, MONTANT_HT, TAUX_TVA) "
                                  "VALUES (?, 1, 'Pose', 1, 10, 1000, 20)"),
                   {id});
    // Zero stands for no citation.
    if (AIdCitee != 0)
        ABase.Executer(QStringLiteral("INSERT INTO FACTURES_REFERENCES (ID_FACTURE, NUMERO, ID_CITEE) VALUES (?, 'F-1', ?)"), {id, AIdCitee});
    return id;
}

// Each case goes through twice: the circuit is computed from the text as typed, then the client is
// saved and read back to see the normalised genre and country.
TEST(Clients, CircuitAndStoredCountry) {
    auto base = NouvelleBase();
    struct Cas {
        QString Genre, Pays, Circuit, PaysStocke;
    };
    // RE, GP and MQ follow the domestic circuit like FR, while GF goes with the international one.
    // The foreign company is placed in US because one in the Union could not be saved without a
    // VAT number.
    const QList<Cas> cas = {
        {"PARTICULIER", "", "EREPORTING_PARTICULIER", "FR"},
        {"particulier", "DE", "EREPORTING_PARTICULIER", "DE"},
        {"ENTREPRISE", "", "FACTURE_ELECTRONIQUE", "FR"},
        {"Entreprise", " re ", "FACTURE_ELECTRONIQUE", "RE"},
        {"ENTREPRISE", "GP", "FACTURE_ELECTRONIQUE", "GP"},
        {"ENTREPRISE", "MQ", "FACTURE_ELECTRONIQUE", "MQ"},
        {"ENTREPRISE", "be", "EREPORTING_INTERNATIONAL", "BE"},
        {"ENTREPRISE", "GF", "EREPORTING_INTERNATIONAL", "GF"},
        {"ETRANGER", "US", "EREPORTING_INTERNATIONAL", "US"},
        {"PUBLIC", "", "CHORUS", "FR"},
    };
    for (const Cas& c : cas) {
        TkClient client = Entreprise();
        client.Genre = c.Genre;
        client.Pays = c.Pays;
        EXPECT_EQ(CircuitDuClient(client), c.Circuit) << c.Genre.toStdString() << ' ' << c.Pays.toStdString();
        const qint64 id = EnregistrerClient(*base, client);
        // Saving fills in the default country and upper case in the row only; the caller's struct
        // keeps what was typed.
        EXPECT_EQ(client.Pays, c.Pays);
        const TkClient lu = LireClient(*base, id);
        EXPECT_EQ(lu.Pays, c.PaysStocke);
        EXPECT_EQ(lu.Genre, c.Genre.toUpper());
    }
    // A genre outside the four known ones falls back to the international circuit, even with an
    // empty country. Nothing is saved here.
    TkClient autre = Entreprise();
    autre.Genre = QStringLiteral("ASSOCIATION");
    EXPECT_EQ(CircuitDuClient(autre), QStringLiteral("EREPORTING_INTERNATIONAL"));
}

// The lists are compared whole, so an extra message, a missing one or a changed order fails. Name
// comes first and address last, and users see the messages in that order.
TEST(Clients, ChecksInTheirOrder) {
    const QString nom = QStringLiteral("Le nom du client manque.");
    const QString genre =
        QStringLiteral("Dites si le client est une entreprise, un particulier, une entreprise étrangère ou une administration.");
    const QString pays = QStringLiteral("Le pays s'écrit en deux lettres : FR, BE, DE…");
    const QString sirenManque = QStringLiteral("Le SIREN du client manque : il le désigne dans l'annuaire de la facturation électronique.");
    const QString sirenCle = QStringLiteral("Le SIREN du client est invalide : sa clé de contrôle ne tombe pas juste.");
    const QString sirenLongueur = QStringLiteral("Le SIREN du client a 9 chiffres.");
    const QString siretCle = QStringLiteral("Le SIRET du client est invalide : sa clé de contrôle ne tombe pas juste.");
    const QString siretAutre = QStringLiteral("Le SIRET du client n'est pas un établissement de son SIREN.");
    const QString siretLongueur = QStringLiteral("Le SIRET du client a 14 chiffres.");
    const QString tvaCle = QStringLiteral("Le numéro de TVA du client ne correspond pas à son SIREN (clé).");
    const QString tvaUe = QStringLiteral("Le numéro de TVA d'une entreprise de l'Union manque : il l'identifie dans le fichier.");
    const QString tvaPrefixe = QStringLiteral("Le numéro de TVA du client commence par les deux lettres de son pays : FR, BE, DE…");
    const QString enFrance = QStringLiteral("Une entreprise établie en France n'est pas étrangère : choisissez « entreprise ».");
    const QString adresse = QStringLiteral("L'adresse du client est incomplète : rue, code postal et ville.");

    // Changer alters a fresh valid company; the two lists are the messages expected in normal mode
    // and in the sandbox.
    struct Cas {
        const char* Nom;
        std::function<void(TkClient&)> Changer;
        QStringList Normal, BacASable;
    };
    // The lists differ in four cases only: the SIREN key, the SIRET key, the French VAT key and a
    // SIRET belonging to another SIREN. The VAT key is (12 + 3 × (SIREN mod 97)) mod 97: 732829320
    // leaves 43, and 141 mod 97 is 44, so FR45 is refused. FR96 with 552100554 passes although the
    // client's SIREN differs, because the key is checked against the number's own digits.
    const QList<Cas> cas = {
        {"complet", [](TkClient&) {}, {}, {}},
        {"particulier avec un nom seul", [](TkClient& c) { c = Particulier(QStringLiteral("Jeanne")); }, {}, {}},
        {"tout manque", [](TkClient& c) { c = TkClient(); }, {nom, genre, adresse}, {nom, genre, adresse}},
        {"public vide",
         [](TkClient& c) {
             // Starting from an empty client shows that a public body needs a SIREN too. An empty
             // country is no error, as the previous case shows, but three letters are.
             c = TkClient();
             c.Genre = QStringLiteral("public");
             c.Pays = QStringLiteral("FRA");
         },
         {nom, pays, sirenManque, adresse},
         {nom, pays, sirenManque, adresse}},
        {"clé du SIREN", [](TkClient& c) { c.Siren = QStringLiteral("732829321"); }, {sirenCle}, {}},
        {"SIRET d'un autre SIREN", [](TkClient& c) { c.Siret = QStringLiteral("55210055400005"); }, {siretAutre}, {}},
        {"clé du SIRET", [](TkClient& c) { c.Siret = QStringLiteral("73282932000008"); }, {siretCle}, {}},
        {"SIRET du SIREN", [](TkClient& c) { c.Siret = QStringLiteral("732 829 320 00009"); }, {}, {}},
        {"clé de TVA", [](TkClient& c) { c.TvaIntra = QStringLiteral("FR45732829320"); }, {tvaCle}, {}},
        {"TVA juste d'un autre SIREN", [](TkClient& c) { c.TvaIntra = QStringLiteral("fr 96 552 100 554"); }, {}, {}},
        {"TVA étrangère", [](TkClient& c) { c.TvaIntra = QStringLiteral("BE0123456789"); }, {}, {}},
        {"TVA sans préfixe", [](TkClient& c) { c.TvaIntra = QStringLiteral("12345678901"); }, {tvaPrefixe}, {tvaPrefixe}},
        {"TVA au préfixe inconnu", [](TkClient& c) { c.TvaIntra = QStringLiteral("XY12345678901"); }, {tvaPrefixe}, {tvaPrefixe}},
        {"TVA grecque", [](TkClient& c) { c.TvaIntra = QStringLiteral("EL123456789"); }, {}, {}},
        {"longueurs", [](TkClient& c) {
             // With 8 and 13 digits only the lengths are reported: a number of the wrong length
             // gets no message about its key as well. The sandbox keeps these two checks.
             c.Siren = QStringLiteral("73282932");
             c.Siret = QStringLiteral("7328293200000");
         },
         {sirenLongueur, siretLongueur}, {sirenLongueur, siretLongueur}},
        {"longueurs d'un particulier", [](TkClient& c) {
             // Numbers are optional for an individual, but their length is checked once they are
             // given.
             c = Particulier(QStringLiteral("Jeanne"));
             c.Siren = QStringLiteral("1234567890");
             c.Siret = QStringLiteral("1");
         },
         {sirenLongueur, siretLongueur}, {sirenLongueur, siretLongueur}},
        {"particulier avec un SIREN faux", [](TkClient& c) {
             // With nine digits the length is right, and the key of an individual's SIREN is not
             // checked even in normal mode.
             c = Particulier(QStringLiteral("Jeanne"));
             c.Siren = QStringLiteral("732829321");
         },
         {}, {}},
        {"étranger de l'Union sans TVA", [](TkClient& c) {
             // The country is trimmed and upper-cased before it is judged, so " de " is Germany, a
             // Union state where the VAT number is required. The missing SIREN raises nothing for
             // a foreign company.
             c.Genre = QStringLiteral("etranger");
             c.Siren.clear();
             c.Pays = QStringLiteral(" de ");
         },
         {tvaUe}, {tvaUe}},
        {"étranger de l'Union avec TVA", [](TkClient& c) {
             c.Genre = QStringLiteral("ETRANGER");
             c.Pays = QStringLiteral("DE");
             c.TvaIntra = QStringLiteral("DE123456789");
         },
         {}, {}},
        {"étranger hors de l'Union", [](TkClient& c) {
             // Switzerland is outside the Union, so no VAT number is asked for.
             c.Genre = QStringLiteral("ETRANGER");
             c.Pays = QStringLiteral("CH");
         },
         {}, {}},
        {"étranger en France sans TVA", [](TkClient& c) {
             // FR counts both as a Union country, which asks for the VAT number, and as France,
             // which contradicts the genre; hence two messages.
             c.Genre = QStringLiteral("ETRANGER");
             c.Pays = QStringLiteral("FR");
         },
         {tvaUe, enFrance}, {tvaUe, enFrance}},
        {"étranger à la Réunion", [](TkClient& c) {
             // RE counts as France for the genre but not as a Union country for the VAT number, so
             // one message remains.
             c.Genre = QStringLiteral("ETRANGER");
             c.Pays = QStringLiteral("RE");
         },
         {enFrance}, {enFrance}},
        {"ville", [](TkClient& c) { c.Ville = QStringLiteral("  "); }, {adresse}, {adresse}},
    };
    // VerifierClient returns its messages instead of throwing and takes the mode as an argument,
    // so no base is needed here.
    for (const Cas& c : cas) {
        TkClient client = Entreprise();
        c.Changer(client);
        EXPECT_EQ(VerifierClient(client, false), c.Normal) << c.Nom;
        EXPECT_EQ(VerifierClient(client, true), c.BacASable) << c.Nom << " (bac à sable)";
    }
}

// Follows one row through its version number: an insert starts at 0, an update adds 1, and a save
// from a copy holding an older number is refused instead of overwriting newer data.
TEST(Clients, InsertUpdateAndRowVersion) {
    auto base = NouvelleBase();
    // The spaces, dots and lower case are there to be cleaned up on the way to the row. The struct
    // gets its Id, yet its SIREN keeps the typed spaces.
    TkClient client = Entreprise(QStringLiteral("  Dupré et fils "));
    client.Genre = QStringLiteral("entreprise");
    client.Siren = QStringLiteral("732 829 320");
    client.Siret = QStringLiteral("732.829.320.00009");
    client.TvaIntra = QStringLiteral("fr44 732 829 320");
    client.Adresse2 = QStringLiteral("   ");
    client.Courriel = QStringLiteral(" compta@dupre.fr ");
    const qint64 id = EnregistrerClient(*base, client);
    EXPECT_GT(id, 0);
    EXPECT_EQ(client.Id, id);
    EXPECT_EQ(client.VersionLigne, 0);
    EXPECT_EQ(client.Siren, QStringLiteral("732 829 320"));

    // Reading the raw columns shows NULL as distinct from an empty string: the blank ADRESSE2 and
    // the unset AUTRE_ID must both be NULL.
    auto q = base->Requete(QStringLiteral("SELECT * FROM CLIENTS WHERE ID = ?"), {id});
    ASSERT_TRUE(q.Suivante());
    const QList<std::pair<QString, TkValeurSql>> attendus = {
        {"GENRE", "ENTREPRISE"}, {"NOM", "Dupré et fils"},  {"SIREN", "732829320"}, {"SIRET", "73282932000009"},
        {"TVA_INTRA", "FR44732829320"}, {"ADRESSE2", nullptr}, {"AUTRE_ID", nullptr}, {"PAYS", "FR"},
        {"COURRIEL", "compta@dupre.fr"}, {"VERSION_LIGNE", 0},
    };
    for (const auto& [colonne, valeur] : attendus) EXPECT_EQ(q.Colonne(colonne), valeur) << colonne.toStdString();

    // This second copy is taken at version 0, before the next save moves the row to 1.
    TkClient ailleurs = LireClient(*base, id);
    client.Ville = QStringLiteral("Villeurbanne");
    EXPECT_EQ(EnregistrerClient(*base, client), id);
    EXPECT_EQ(client.VersionLigne, 1);
    EXPECT_EQ(LireClient(*base, id).Ville, QStringLiteral("Villeurbanne"));

    const QString version =
        QStringLiteral("EkVersion: Le client a été modifié ailleurs depuis son ouverture : rouvrez-le pour voir ses changements.");
    // The copy still carries 0 while the row is at 1. The refusal must leave both the row and the
    // copy's own version alone, so that retrying the same copy fails again.
    ailleurs.Ville = QStringLiteral("Bron");
    EXPECT_EQ(Message([&] { EnregistrerClient(*base, ailleurs); }), version);
    EXPECT_EQ(ailleurs.VersionLigne, 0);
    EXPECT_EQ(LireClient(*base, id).Ville, QStringLiteral("Villeurbanne"));

    // Saving under an id that has no row gives the same version error as a stale copy; reading it
    // gives a different message.
    TkClient disparu = client;
    disparu.Id = 4242;
    EXPECT_EQ(Message([&] { EnregistrerClient(*base, disparu); }), version);
    EXPECT_EQ(Message([&] { LireClient(*base, 4242); }), QStringLiteral("Le client 4242 est introuvable."));

    // Every problem at once; nothing written.
    TkClient faux = Entreprise(QStringLiteral(" "));
    // The messages of VerifierClient arrive in one exception, joined by CR LF. Id stays 0, so the
    // struct still counts as new and can be corrected and saved again.
    faux.Siren = QStringLiteral("732829321");
    EXPECT_EQ(Message([&] { EnregistrerClient(*base, faux); }),
              QStringLiteral("Le nom du client manque.\r\nLe SIREN du client est invalide : sa clé de contrôle ne tombe pas juste."));
    EXPECT_EQ(faux.Id, 0);
    EXPECT_EQ(Compter(*base, QStringLiteral("CLIENTS")), 1);
}

// EnregistrerClient receives no mode here; it takes the sandbox setting from the base. The wrong
// key is then accepted, but a SIRET of 13 digits is still refused.
TEST(Clients, SandboxRelaxesKeysButNotLengthsAtSave) {
    auto base = NouvelleBase();
    BacASable(*base);
    TkClient cle = Entreprise();
    cle.Siren = QStringLiteral("732829321");
    EXPECT_GT(EnregistrerClient(*base, cle), 0);

    TkClient longueur = Particulier(QStringLiteral("Jeanne"));
    longueur.Siret = QStringLiteral("7328293200000");
    EXPECT_EQ(Message([&] { EnregistrerClient(*base, longueur); }), QStringLiteral("Le SIRET du client a 14 chiffres."));
    EXPECT_EQ(Compter(*base, QStringLiteral("CLIENTS")), 1);
}

TEST(Clients, SearchFilter) {
    auto base = NouvelleBase();
    // The names are saved out of order and in mixed case, so the expected list can only come from
    // a sort that ignores case.
    const QStringList noms = {"martin", "Dupont", "Zoé O'Neil", "Achille 50%", "dupré"};
    for (const QString& n : noms) {
        TkClient c = Particulier(n, n == "Dupont" ? "Lyon" : "Paris");
        // Just one client gets a SIREN, so a search on digits can match nobody else.
        if (n == "martin") c.Siren = Siren;
        EnregistrerClient(*base, c);
    }
    // This namesake has no city and is listed after the first Dupont, which was saved earlier.
    TkClient doublon = Particulier(QStringLiteral("Dupont"));
    EnregistrerClient(*base, doublon);

    const auto liste = [&](const QString& AFiltre) {
        QStringList r;
        for (const TkClient& c : ListerClients(*base, AFiltre)) r << c.Nom + (c.Ville.isEmpty() ? QString() : "/" + c.Ville);
        return r;
    };
    const QStringList tous = {"Achille 50%/Paris", "Dupont/Lyon", "Dupont", "dupré/Paris", "martin/Paris", "Zoé O'Neil/Paris"};
    // A blank filter lists everyone. "%" does too and "dup_" finds names without an underscore, so
    // neither character is searched for literally.
    EXPECT_EQ(liste(QString()), tous);
    EXPECT_EQ(liste(QStringLiteral(" \t ")), tous);
    EXPECT_EQ(liste(QStringLiteral("%")), tous);
    EXPECT_EQ(liste(QStringLiteral(" DUP ")), QStringList({"Dupont/Lyon", "Dupont", "dupré/Paris"}));
    EXPECT_EQ(liste(QStringLiteral("lyon")), QStringList({"Dupont/Lyon"}));
    // Digits match anywhere in the SIREN: 8293 sits inside 732829320.
    EXPECT_EQ(liste(QStringLiteral("8293")), QStringList({"martin/Paris"}));
    // A quote in the filter is ordinary text. If it ended the SQL string, the next search would
    // list everybody instead of nobody.
    EXPECT_EQ(liste(QStringLiteral("O'N")), QStringList({"Zoé O'Neil/Paris"}));
    EXPECT_EQ(liste(QStringLiteral("x' OR 1=1 --")), QStringList());
    EXPECT_EQ(liste(QStringLiteral("dup_")), QStringList({"Dupont/Lyon", "Dupont", "dupré/Paris"}));
}

// The second client has the same SIREN, the same address and a draft of its own, so a deletion
// that matched on anything but the client's id would show in the counts.
TEST(Clients, DeletionTakesDraftsAndAddressesAndSparesOthers) {
    auto base = NouvelleBase();
    TkClient client = Entreprise();
    const qint64 id = EnregistrerClient(*base, client);
    TkClient autre = Entreprise(QStringLiteral("Autre"));
    const qint64 idAutre = EnregistrerClient(*base, autre);
    AjouterAdresseFe(*base, id, QStringLiteral("SIREN"), Siren, QString(), false, QStringLiteral("SAISIE"));
    AjouterAdresseFe(*base, idAutre, QStringLiteral("SIREN"), Siren, QString(), false, QStringLiteral("SAISIE"));
    // A citation between two drafts of the same client must not block the deletion, since both go
    // together, and the reference row goes with them.
    const qint64 premier = Brouillon(*base, id);
    Brouillon(*base, id, premier);  // a draft citing another draft of the same client
    const qint64 brouillonAutre = Brouillon(*base, idAutre);

    SupprimerClient(*base, id);
    EXPECT_EQ(Message([&] { LireClient(*base, id); }), QStringLiteral("Le client %1 est introuvable.").arg(id));
    EXPECT_EQ(Compter(*base, QStringLiteral("FACTURES")), 1);
    // The count alone could not tell which draft survived, so its id is compared.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT ID FROM FACTURES")).Entier(), brouillonAutre);
    EXPECT_EQ(Compter(*base, QStringLiteral("FACTURES_LIGNES")), 1);
    EXPECT_EQ(Compter(*base, QStringLiteral("FACTURES_REFERENCES")), 0);
    EXPECT_EQ(Compter(*base, QStringLiteral("CLIENTS_ADRESSES_FE")), 1);
    // Deleting an id that does not exist is accepted silently.
    EXPECT_NO_THROW(SupprimerClient(*base, 999));
}

// Tries the two reasons for refusal one after the other, then counts the rows to prove that no
// draft or address went before the refusal.
TEST(Clients, DeletionRefusedLeavesEverything) {
    auto base = NouvelleBase();
    TkClient client = Entreprise();
    const qint64 id = EnregistrerClient(*base, client);
    AjouterAdresseFe(*base, id, QStringLiteral("SIREN"), Siren, QString(), false, QStringLiteral("SAISIE"));
    const qint64 brouillon = Brouillon(*base, id);

    // Another client's draft cites this client's draft.
    TkClient autre = Entreprise(QStringLiteral("Autre"));
    const qint64 idAutre = EnregistrerClient(*base, autre);
    const qint64 citant = Brouillon(*base, idAutre, brouillon);
    EXPECT_EQ(Message([&] { SupprimerClient(*base, id); }),
              QStringLiteral("Une autre facture cite un brouillon de ce client : retirez d'abord cette référence, puis supprimez le client."));
    EXPECT_EQ(Compter(*base, QStringLiteral("CLIENTS")), 2);
    EXPECT_EQ(Compter(*base, QStringLiteral("FACTURES")), 2);
    // Removing the citing draft leaves the validated invoice as the only reason for the second
    // refusal. Its line goes with it, so one line remains in the count below.
    base->Executer(QStringLiteral("DELETE FROM FACTURES WHERE ID = ?"), {citant});

    // Validation comes later: the validated invoice is written as it will be.
    base->Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, DATE_FACTURE, ID_CLIENT, CIRCUIT, TOTAL_TTC, VALIDEE_LE, CREE_LE, "
                                  "MODIFIE_LE) VALUES ('VALIDEE', 'F-1', '2024-05-02', ?, 'FACTURE_ELECTRONIQUE', 1200, 'x', 'x', 'x')"),
                   {id});
    EXPECT_EQ(Message([&] { SupprimerClient(*base, id); }), QStringLiteral("Ce client a des factures validées : il reste dans le registre."));
    EXPECT_EQ(Compter(*base, QStringLiteral("CLIENTS")), 2);
    EXPECT_EQ(Compter(*base, QStringLiteral("FACTURES")), 2);
    EXPECT_EQ(Compter(*base, QStringLiteral("FACTURES_LIGNES")), 1);
    EXPECT_EQ(Compter(*base, QStringLiteral("CLIENTS_ADRESSES_FE")), 1);
}

// When the caller already has a transaction open, SupprimerClient must work inside it and not
// commit. Otherwise Annuler could no longer bring back the client and the draft's line.
TEST(Clients, DeletionInsideACallersTransactionIsUndoneWithIt) {
    auto base = NouvelleBase();
    TkClient client = Entreprise();
    const qint64 id = EnregistrerClient(*base, client);
    Brouillon(*base, id);
    base->Debuter();
    SupprimerClient(*base, id);
    EXPECT_TRUE(base->EnTransaction());
    base->Annuler();
    EXPECT_EQ(LireClient(*base, id).Nom, client.Nom);
    EXPECT_EQ(Compter(*base, QStringLiteral("FACTURES_LIGNES")), 1);
}

TEST(AdressesFe, ComposedForms) {
    struct Cas {
        QString Type, Siren, Complement, Attendu;
    };
    // SIREN ignores the complement, SIRET and SUFFIXE join it to the SIREN with an underscore, and
    // other types, even an empty one, return the trimmed complement alone. Case does not matter in
    // the type.
    const QList<Cas> cas = {
        {"SIREN", "732 829 320", "ignoré", "732829320"},
        {"siret", " 732 829 320 ", "732 829 320 00009", "732829320_73282932000009"},
        {"SUFFIXE", "732829320", " FACTURES ", "732829320_FACTURES"},
        {"AUTRE", "732829320", " 0009:ABC ", "0009:ABC"},
        {"", "732829320", "X", "X"},
    };
    for (const Cas& c : cas) EXPECT_EQ(ComposerAdresseFe(c.Type, c.Siren, c.Complement), c.Attendu) << c.Type.toStdString();
}

// A client with addresses has exactly one default throughout. The other client's address is there
// to show that moving a default stays within one client.
TEST(AdressesFe, DefaultOnAddSetAndDelete) {
    auto base = NouvelleBase();
    TkClient client = Entreprise();
    const qint64 id = EnregistrerClient(*base, client);
    TkClient autre = Entreprise(QStringLiteral("Autre"));
    const qint64 idAutre = EnregistrerClient(*base, autre);
    const qint64 defautAutre = AjouterAdresseFe(*base, idAutre, QStringLiteral("SIREN"), Siren, QString(), false, QStringLiteral("SAISIE"));
    EXPECT_TRUE(AdresseFeParDefaut(*base, id).isEmpty());

    // The first address becomes the default although false is passed, as a client with addresses
    // may not be left without one.
    const qint64 a = AjouterAdresseFe(*base, id, QStringLiteral("siren"), QStringLiteral(" 732829320 "), QStringLiteral(" "), false,
                                      QStringLiteral("saisie"));
    EXPECT_EQ(AdresseFeParDefaut(*base, id), Siren);
    const qint64 b = AjouterAdresseFe(*base, id, QStringLiteral("SUFFIXE"), QStringLiteral("732829320_ACHATS"),
                                      QStringLiteral("Achats"), false, QStringLiteral("ANNUAIRE"));
    EXPECT_EQ(AdresseFeParDefaut(*base, id), Siren);
    // Passing true takes the default away from the first address.
    const qint64 c = AjouterAdresseFe(*base, id, QStringLiteral("SIRET"), QStringLiteral("732829320_73282932000009"), QString(), true,
                                      QStringLiteral("SAISIE"));
    EXPECT_EQ(AdresseFeParDefaut(*base, id), QStringLiteral("732829320_73282932000009"));

    // AjouterAdresseFe leaves ACTIVE unset, so the test writes it by SQL. Active has three states:
    // no value for the first address, false for this one.
    base->Executer(QStringLiteral("UPDATE CLIENTS_ADRESSES_FE SET ACTIVE = 0 WHERE ID = ?"), {b});
    const QList<TkAdresseFe> adresses = LireAdressesFe(*base, id);
    ASSERT_EQ(adresses.size(), 3);
    // The default is listed first and the others follow by id, hence c, a, b.
    EXPECT_EQ(adresses[0].Id, c);
    EXPECT_TRUE(adresses[0].ParDefaut);
    EXPECT_EQ(adresses[0].TypeAdresse, QStringLiteral("SIRET"));
    EXPECT_EQ(adresses[1].Id, a);
    EXPECT_FALSE(adresses[1].ParDefaut);
    EXPECT_EQ(adresses[1].TypeAdresse, QStringLiteral("SIREN"));
    EXPECT_EQ(adresses[1].Schema, QStringLiteral("0225"));
    EXPECT_EQ(adresses[1].Source, QStringLiteral("SAISIE"));
    EXPECT_TRUE(adresses[1].Libelle.isEmpty());
    EXPECT_FALSE(adresses[1].Active.has_value());
    EXPECT_EQ(adresses[2].Id, b);
    EXPECT_EQ(adresses[2].Libelle, QStringLiteral("Achats"));
    EXPECT_EQ(adresses[2].Active, std::optional<bool>(false));
    EXPECT_EQ(adresses[2].Source, QStringLiteral("ANNUAIRE"));

    DefinirAdresseFeParDefaut(*base, b);
    EXPECT_EQ(AdresseFeParDefaut(*base, id), QStringLiteral("732829320_ACHATS"));
    // Counting the flags proves that the former default was cleared, which reading a single
    // address back would not.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ? AND PAR_DEFAUT = 1"), {id}).Entier(), 1);

    // The default goes: the lowest remaining id takes over.
    DefinirAdresseFeParDefaut(*base, c);
    SupprimerAdresseFe(*base, c);
    EXPECT_EQ(LireAdressesFe(*base, id)[0].Id, a);
    EXPECT_TRUE(LireAdressesFe(*base, id)[0].ParDefaut);
    SupprimerAdresseFe(*base, b);  // not the default
    EXPECT_EQ(AdresseFeParDefaut(*base, id), Siren);
    // An unknown id changes nothing.
    SupprimerAdresseFe(*base, 999);
    SupprimerAdresseFe(*base, a);
    EXPECT_TRUE(LireAdressesFe(*base, id).isEmpty());
    EXPECT_TRUE(AdresseFeParDefaut(*base, id).isEmpty());

    // The other client's default never moved.
    EXPECT_EQ(LireAdressesFe(*base, idAutre)[0].Id, defautAutre);
    EXPECT_TRUE(LireAdressesFe(*base, idAutre)[0].ParDefaut);
}

TEST(AdressesFe, RefusalsWriteNothing) {
    auto base = NouvelleBase();
    TkClient client = Entreprise();
    const qint64 id = EnregistrerClient(*base, client);
    TkClient sansSiren = Particulier(QStringLiteral("Jeanne"));
    const qint64 idSansSiren = EnregistrerClient(*base, sansSiren);
    // This one row is the reference for the duplicate test and for the count after the refusals.
    AjouterAdresseFe(*base, id, QStringLiteral("SIREN"), Siren, QString(), false, QStringLiteral("SAISIE"));

    const QString espace =
        QStringLiteral("Une adresse de facturation électronique s'écrit sans espace : SIREN, SIREN_SIRET ou SIREN_SUFFIXE.");
    const QString prefixe = QStringLiteral("L'adresse de facturation électronique commence par le SIREN du client.");
    const auto ajouter = [&](qint64 AId, const QString& AType, const QString& AAdresse) {
        return Message([&] { AjouterAdresseFe(*base, AId, AType, AAdresse, QString(), false, QStringLiteral("SAISIE")); });
    };
    // Outer spaces are trimmed, so a blank address ends up empty and gets the same message as one
    // with a space inside.
    EXPECT_EQ(ajouter(id, "SIREN", "  "), espace);
    EXPECT_EQ(ajouter(id, "SIRET", "732829320 _73282932000009"), espace);
    const QString invisible = QStringLiteral("Une adresse de facturation électronique ne contient aucun caractère invisible.");
    // Tabs, line breaks and no-break spaces count as spaces; control and zero-width characters
    // have their own message. The literal "\x01" "B" is split because B is a hexadecimal digit,
    // and joined it would read as the single character 0x1B.
    struct { QString Adresse, Refus; } tapees[] = {
        {Siren + QStringLiteral("_A\tB"), espace},
        {Siren + QStringLiteral("_A\u00A0B"), espace},
        {Siren + QStringLiteral("_A\u202FB"), espace},
        {Siren + QStringLiteral("_A\r\nB"), espace},
        {Siren + QStringLiteral("_A\x01" "B"), invisible},
        {Siren + QStringLiteral("_A\u200BB"), invisible},
        {Siren + QStringLiteral("_A\x7F"), invisible},
    };
    for (const auto& t : tapees) EXPECT_EQ(ajouter(id, "SUFFIXE", t.Adresse), t.Refus) << t.Adresse.toStdString();
    EXPECT_EQ(ajouter(id, "SUFFIXE", AutreSiren + "_ACHATS"), prefixe);
    // The address is trimmed before it is compared with the existing ones, so spaces around it do
    // not hide a duplicate.
    EXPECT_EQ(ajouter(id, "SIREN", " " + Siren + " "), QStringLiteral("Le client a déjà cette adresse."));
    EXPECT_EQ(ajouter(4242, "SIREN", Siren), QStringLiteral("Le client 4242 est introuvable."));
    EXPECT_EQ(Compter(*base, QStringLiteral("CLIENTS_ADRESSES_FE")), 1);

    // The prefix rule does not apply to the type AUTRE, to a client without a SIREN, or in the
    // sandbox, where the address refused above now goes in. With the first address that makes four
    // rows.
    EXPECT_EQ(ajouter(id, "autre", "0009:ABC"), QStringLiteral("(rien)"));
    EXPECT_EQ(ajouter(idSansSiren, "SUFFIXE", AutreSiren + "_X"), QStringLiteral("(rien)"));
    BacASable(*base);
    EXPECT_EQ(ajouter(id, "SUFFIXE", AutreSiren + "_ACHATS"), QStringLiteral("(rien)"));
    EXPECT_EQ(Compter(*base, QStringLiteral("CLIENTS_ADRESSES_FE")), 4);
}

}  // namespace
