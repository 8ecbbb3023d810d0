/*
 * Covers the company record, its invoice settings, the legal mentions and the checks on French and
 * bank identifiers. Tests with a base start from a new one, which already holds a company row, a
 * platform row and five mentions. They save through the Enregistrer functions, then read back
 * either with the matching Lire function or with plain SQL where NULL and the stored form matter.
 * A row version links reading and saving of the company: a record read before someone else's save
 * is refused. The pure checks run from tables of inputs and expected answers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "Kelto.Entreprise.h"
#include "OutilsTests.h"

// gtest finds this by argument-dependent lookup in QString's own namespace, the global one; inside
// the unnamed namespace below it would not be found. Failures then show readable text, list
// elements included.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

// These four belong together: the SIRET and the VAT number both contain this SIREN, and all the
// keys are right. Changing one means recomputing the others.
const QString Siren = QStringLiteral("732829320");
const QString Siret = QStringLiteral("73282932000009");
const QString Tva = QStringLiteral("FR44732829320");
const QString Iban = QStringLiteral("FR7630006000011234567890189");

std::unique_ptr<TkBase> NouvelleBase() {
    return TkBase::Ouvrir(NouveauDossier(QStringLiteral("entreprise")) + QStringLiteral("/base.sqlite"), true);
}

// A record that passes all the checks, from which each case changes one thing. AdresseFe is the
// bare SIREN, the shortest address accepted.
TkEntreprise Complete() {
    TkEntreprise e;
    e.RaisonSociale = QStringLiteral("Atelier Dupré");
    e.Siren = Siren;
    e.Siret = Siret;
    e.TvaIntra = Tva;
    e.Adresse1 = QStringLiteral("3 rue des Lilas");
    e.CodePostal = QStringLiteral("69003");
    e.Ville = QStringLiteral("Lyon");
    e.Iban = Iban;
    e.RegimeTva = QStringLiteral("REEL_MENSUEL");
    e.AdresseFe = Siren;
    return e;
}

TEST(Entreprise, SaveStoresNormalisedValuesAndLeavesTheRecordAsTyped) {
    auto base = NouvelleBase();
    TkEntreprise e = LireEntreprise(*base);
    // Defaults of the row that comes with a new base.
    EXPECT_EQ(e.Pays, QStringLiteral("FR"));
    EXPECT_EQ(e.DelaiPaiement, 30);
    EXPECT_EQ(e.VersionLigne, 0);

    e.RaisonSociale = QStringLiteral("  Atelier Dupré  ");
    e.NomCommercial = QStringLiteral("   ");
    e.Siren = QStringLiteral("732 829 320");
    e.Siret = QStringLiteral("732.829.320.00009");
    e.TvaIntra = QStringLiteral("fr 44-732 829 320");
    e.Iban = QStringLiteral("fr76 3000 6000 0112 3456 7890 189");
    e.Bic = QStringLiteral(" bnpa fr pp ");
    e.Pays = QStringLiteral("  ");
    e.SchemaFe = QStringLiteral(" ");
    e.MoyenPaiement = QString();
    e.RegimeTva = QStringLiteral(" FRANCHISE ");
    e.OptionDebits = true;
    e.DelaiPaiement = 400;
    // Kept to show that saving cleans what goes into the row, not the caller's record; the version
    // is what changes in it.
    const TkEntreprise tape = e;
    EnregistrerEntreprise(*base, e);

    EXPECT_EQ(e.VersionLigne, 1);
    EXPECT_EQ(e.Siren, tape.Siren);
    EXPECT_EQ(e.Pays, tape.Pays);
    EXPECT_EQ(e.DelaiPaiement, 400);

    auto q = base->Requete(QStringLiteral("SELECT * FROM ENTREPRISE WHERE ID = 1"));
    ASSERT_TRUE(q.Suivante());
    // Read column by column because LireEntreprise gives empty text for NULL. nullptr stands for
    // NULL here: blank or unfilled text is stored so, unless the column has a default, as with
    // PAYS, SCHEMA_FE and MOYEN_PAIEMENT. The delay is held between 0 and 365, so 400 becomes 365.
    const QList<std::pair<QString, TkValeurSql>> attendus = {
        {"RAISON_SOCIALE", "Atelier Dupré"},   {"NOM_COMMERCIAL", nullptr},        {"FORME_JURIDIQUE", nullptr},
        {"SIREN", "732829320"},                {"SIRET", "73282932000009"},        {"TVA_INTRA", "FR44732829320"},
        {"IBAN", "FR7630006000011234567890189"}, {"BIC", "BNPAFRPP"},            {"PAYS", "FR"},
        {"SCHEMA_FE", "0225"},                 {"MOYEN_PAIEMENT", "30"},           {"REGIME_TVA", "FRANCHISE"},
        {"OPTION_DEBITS", 1},                  {"DELAI_PAIEMENT", 365},            {"VERSION_LIGNE", 1},
    };
    for (const auto& [colonne, valeur] : attendus) EXPECT_EQ(q.Colonne(colonne), valeur) << colonne.toStdString();

    e.DelaiPaiement = -4;
    e.Pays = QStringLiteral(" be ");
    // Accepted because the first save raised the record's version to 1 along with the row's.
    EnregistrerEntreprise(*base, e);
    const TkEntreprise relue = LireEntreprise(*base);
    EXPECT_EQ(relue.DelaiPaiement, 0);
    EXPECT_EQ(relue.Pays, QStringLiteral("BE"));
    EXPECT_EQ(relue.VersionLigne, 2);
    EXPECT_TRUE(relue.OptionDebits);
    EXPECT_TRUE(relue.NomCommercial.isEmpty());
}

TEST(Entreprise, StaleRecordIsRefusedAndKeepsItsVersion) {
    auto base = NouvelleBase();
    TkEntreprise premier = LireEntreprise(*base);
    // Both records carry version 0. Saving the first moves the row to 1, so the second no longer
    // matches.
    TkEntreprise second = LireEntreprise(*base);
    premier.RaisonSociale = QStringLiteral("Premier");
    EnregistrerEntreprise(*base, premier);

    second.RaisonSociale = QStringLiteral("Second");
    try {
        EnregistrerEntreprise(*base, second);
        FAIL() << "EkVersion attendue";
    } catch (const EkVersion& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("L'entreprise a été modifiée ailleurs depuis son ouverture : rouvrez-la pour voir ses changements."));
    }
    // The refused record keeps its old version, so trying again without a new reading is refused
    // again.
    EXPECT_EQ(second.VersionLigne, 0);
    EXPECT_EQ(LireEntreprise(*base).RaisonSociale, QStringLiteral("Premier"));
}

// Values the row's constraints would refuse come back as sentences, in the
// sandbox too, and nothing is written.
TEST(Entreprise, SaveRefusesWhatTheRowCannotHold) {
    auto base = NouvelleBase();
    TkEntreprise e = LireEntreprise(*base);
    e.RaisonSociale = QStringLiteral("Atelier");
    // Eight digits, then thirteen: each one short. All the refusals come in a single message,
    // joined by line breaks in the order of the checks, not just the first.
    e.Siren = QStringLiteral("73282932");
    e.Siret = QStringLiteral("7328293200000");
    e.RegimeTva = QStringLiteral("mensuel");
    e.Categorie = QStringLiteral("TPE");
    try {
        EnregistrerEntreprise(*base, e);
        FAIL() << "EkBase attendue";
    } catch (const EkVersion&) {
        FAIL() << "pas une erreur de version";
    } catch (const EkBase& x) {
        EXPECT_EQ(x.Message(), QStringLiteral("Le SIREN a 9 chiffres.\r\nLe SIRET a 14 chiffres.\r\n"
                                              "Le régime de TVA « mensuel » n'est ni REEL_MENSUEL, ni REEL_TRIMESTRIEL, ni SIMPLIFIE, ni FRANCHISE.\r\n"
                                              "La catégorie d'entreprise « TPE » n'est ni MICRO, ni PME, ni ETI, ni GE."));
    }
    EXPECT_EQ(e.VersionLigne, 0);
    // The valid company name was not written either: a refusal covers the whole record.
    EXPECT_TRUE(LireEntreprise(*base).RaisonSociale.isEmpty());
}

TEST(Entreprise, SingleColumnWritersLeaveTheRowVersionAlone) {
    auto base = NouvelleBase();
    // Read before the single-column writes and saved at the end, to show that they do not make an
    // open record stale.
    TkEntreprise e = LireEntreprise(*base);

    EXPECT_TRUE(LireLogo(*base).isEmpty());
    // -1 means that no colour was chosen.
    EXPECT_EQ(LireCouleurFacture(*base), -1);
    EXPECT_EQ(LireModeleFacture(*base), QStringLiteral("CLASSIQUE"));
    EXPECT_TRUE(LirePresentationEntreprise(*base).isEmpty());

    // The length is given because the data holds a zero byte: without it QByteArray would stop
    // there and keep 8 bytes of the 10.
    const QByteArray logo("\x89PNG\r\n\x1a\n\0\1", 10);
    EnregistrerLogo(*base, logo);
    // Only the low 24 bits are kept: 0x7F1A2B3C is read back as 0x1A2B3C.
    EnregistrerCouleurFacture(*base, 0x7F1A2B3C);
    EnregistrerModeleFacture(*base, QStringLiteral("  moderne "));
    // Presentation text is kept exactly, outer spaces included, while the model's name is trimmed
    // and put in upper case.
    EnregistrerPresentationEntreprise(*base, QStringLiteral(" {\"a\": 1} "));
    EXPECT_EQ(LireLogo(*base), logo);
    EXPECT_EQ(LireCouleurFacture(*base), 0x1A2B3C);
    EXPECT_EQ(LireModeleFacture(*base), QStringLiteral("MODERNE"));
    EXPECT_EQ(LirePresentationEntreprise(*base), QStringLiteral(" {\"a\": 1} "));

    // Written past the function to show that reading cleans the name as well.
    base->Executer(QStringLiteral("UPDATE ENTREPRISE SET MODELE_FACTURE = ' minimal '"));
    EXPECT_EQ(LireModeleFacture(*base), QStringLiteral("MINIMAL"));

    // An empty logo, -1 and blank text each clear their setting; for the logo, colour and
    // presentation the column goes back to NULL.
    EnregistrerLogo(*base, {});
    EnregistrerCouleurFacture(*base, -1);
    EnregistrerModeleFacture(*base, QStringLiteral("  "));
    EnregistrerPresentationEntreprise(*base, QStringLiteral(" \n "));
    EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT LOGO FROM ENTREPRISE")).EstNul());
    EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT COULEUR_FACTURE FROM ENTREPRISE")).EstNul());
    EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT PRESENTATION FROM ENTREPRISE")).EstNul());
    EXPECT_EQ(LireCouleurFacture(*base), -1);
    EXPECT_EQ(LireModeleFacture(*base), QStringLiteral("CLASSIQUE"));

    // Still 0 after eight writes, so the record read at the start can be saved.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT VERSION_LIGNE FROM ENTREPRISE")).Entier(), 0);
    e.RaisonSociale = QStringLiteral("Atelier");
    EXPECT_NO_THROW(EnregistrerEntreprise(*base, e));
}

TEST(Entreprise, MissingRowIsNamed) {
    auto base = NouvelleBase();
    base->Executer(QStringLiteral("DELETE FROM ENTREPRISE"));
    try {
        LireEntreprise(*base);
        FAIL();
    } catch (const EkBase& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La base n'a pas de ligne pour l'entreprise."));
    }
    // Without the row, these readers answer as if nothing had been set, where LireEntreprise
    // throws.
    EXPECT_TRUE(LireLogo(*base).isEmpty());
    EXPECT_EQ(LireCouleurFacture(*base), -1);
}

TEST(Entreprise, LegalLine) {
    struct Cas {
        QString Forme, Capital, Rcs, Attendu;
    };
    // Parts are trimmed and blank ones dropped with their separator, so no " - " is left hanging.
    // The words "au capital de" appear when there is a capital, even without a legal form before
    // it.
    const QList<Cas> cas = {
        {"SARL", " 10 000 € ", " RCS Lyon 732 829 320 ", "SARL au capital de 10 000 € - RCS Lyon 732 829 320"},
        {"", "5 000 €", "", "au capital de 5 000 €"},
        {" ", " ", " RCS Lyon ", "RCS Lyon"},
        {" SAS ", "", "RCS Lyon", "SAS - RCS Lyon"},
        {"", "", "", ""},
    };
    for (const Cas& c : cas) {
        TkEntreprise e;
        e.FormeJuridique = c.Forme;
        e.Capital = c.Capital;
        e.Rcs = c.Rcs;
        EXPECT_EQ(e.InfosJuridiques(), c.Attendu);
    }
}

TEST(Entreprise, ChecksWithAndWithoutSandbox) {
    EXPECT_EQ(VerifierEntreprise(Complete(), false), QStringList());

    const QString cleSiren = QStringLiteral("Le SIREN est invalide : sa clé de contrôle ne tombe pas juste.");
    const QString cleIban = QStringLiteral("L'IBAN est invalide : sa clé de contrôle ne tombe pas juste.");
    // Normal is the list expected outside the sandbox, BacASable inside it.
    struct Cas {
        const char* Nom;
        std::function<void(TkEntreprise&)> Changer;
        QStringList Normal, BacASable;
    };
    // The sandbox keeps the messages about missing fields and the IBAN key, and drops those about
    // SIREN, SIRET, VAT and address agreeing. An empty SIRET or IBAN is no fault. FR96552100554
    // has a right key for another SIREN, so the SIREN is blamed; FR45732829320 has the right
    // SIREN, so the key is. A foreign VAT number is left alone. Under FRANCHISE the number may be
    // absent but, if given, must still match.
    const QList<Cas> cas = {
        {"vide", [](TkEntreprise& e) { e = TkEntreprise(); },
         {"La raison sociale manque.", "Le SIREN manque.", "Le numéro de TVA manque.",
          "L'adresse est incomplète : rue, code postal et ville.", "Le régime de TVA manque : il dit le rythme de l'e-reporting.",
          "L'adresse de réception des factures et des statuts manque (le SIREN, en général)."},
         {"La raison sociale manque.", "Le SIREN manque.", "Le numéro de TVA manque.",
          "L'adresse est incomplète : rue, code postal et ville.", "Le régime de TVA manque : il dit le rythme de l'e-reporting.",
          "L'adresse de réception des factures et des statuts manque (le SIREN, en général)."}},
        {"clé du SIREN", [](TkEntreprise& e) { e.Siren = QStringLiteral("732829321"); },
         {cleSiren, "Le SIRET n'est pas un établissement de ce SIREN.", "Le numéro de TVA porte un autre SIREN.",
          "L'adresse de réception doit commencer par le SIREN de l'entreprise."},
         {}},
        {"SIRET faux", [](TkEntreprise& e) { e.Siret = QStringLiteral("73282932000008"); },
         {"Le SIRET est invalide : sa clé de contrôle ne tombe pas juste."}, {}},
        {"TVA d'un autre SIREN", [](TkEntreprise& e) { e.TvaIntra = QStringLiteral("FR96552100554"); },
         {"Le numéro de TVA porte un autre SIREN."}, {}},
        {"clé de TVA", [](TkEntreprise& e) { e.TvaIntra = QStringLiteral("FR45732829320"); },
         {"Le numéro de TVA ne correspond pas au SIREN (clé)."}, {}},
        {"TVA étrangère", [](TkEntreprise& e) { e.TvaIntra = QStringLiteral("BE0123"); }, {}, {}},
        {"franchise sans TVA", [](TkEntreprise& e) { e.TvaIntra.clear(); e.RegimeTva = QStringLiteral("franchise"); }, {}, {}},
        {"franchise, TVA d'un autre SIREN",
         [](TkEntreprise& e) { e.TvaIntra = QStringLiteral("FR96552100554"); e.RegimeTva = QStringLiteral("FRANCHISE"); },
         {"Le numéro de TVA porte un autre SIREN."}, {}},
        {"IBAN faux", [](TkEntreprise& e) { e.Iban = QStringLiteral("FR7630006000011234567890188"); }, {cleIban}, {cleIban}},
        {"ville", [](TkEntreprise& e) { e.Ville = QStringLiteral(" "); },
         {"L'adresse est incomplète : rue, code postal et ville."}, {"L'adresse est incomplète : rue, code postal et ville."}},
        {"adresse d'un autre SIREN", [](TkEntreprise& e) { e.AdresseFe = QStringLiteral("552100554_X"); },
         {"L'adresse de réception doit commencer par le SIREN de l'entreprise."}, {}},
        {"adresse avec suffixe", [](TkEntreprise& e) { e.AdresseFe = QStringLiteral("732829320_FACTURES"); }, {}, {}},
    };
    for (const Cas& c : cas) {
        // A new complete record each time, so the messages come from this case's change alone.
        TkEntreprise e = Complete();
        c.Changer(e);
        EXPECT_EQ(VerifierEntreprise(e, false), c.Normal) << c.Nom;
        EXPECT_EQ(VerifierEntreprise(e, true), c.BacASable) << c.Nom << " (bac à sable)";
    }
}

TEST(Entreprise, SandboxPlatform) {
    auto base = NouvelleBase();
    struct Cas {
        const char *Code, *Environnement;
        bool Attendu;
    };
    // True takes both the sandbox environment and a platform other than MANUEL.
    const QList<Cas> cas = {{"MANUEL", "BAC_A_SABLE", false}, {"AFNOR", "BAC_A_SABLE", true}, {"SUPERPDP", "BAC_A_SABLE", true},
                            {"AFNOR", "PRODUCTION", false}};
    for (const Cas& c : cas) {
        base->Executer(QStringLiteral("UPDATE PLATEFORME SET CODE = ?, ENVIRONNEMENT = ?"), {c.Code, c.Environnement});
        EXPECT_EQ(PlateformeEnBacASable(*base), c.Attendu) << c.Code << ' ' << c.Environnement;
    }
    base->Executer(QStringLiteral("DELETE FROM PLATEFORME"));
    // With no platform row the answer is no sandbox, so the full checks apply.
    EXPECT_FALSE(PlateformeEnBacASable(*base));
}

TEST(Identifiants, CleanedCodeAndFrenchVatNumber) {
    // ASCII letters and digits remain, in upper case. The last letter matters: upper-casing ß
    // gives SS, so accents and the like have to go before the case changes, or two letters would
    // be added.
    EXPECT_EQ(EpurerCode(QStringLiteral(" fr-44.732 829/320é_ß")), QStringLiteral("FR44732829320"));

    // The key is 12 plus three times the SIREN modulo 97, again modulo 97. For 732829320 the
    // remainder is 43, 12 + 129 = 141, and 141 - 97 = 44. A SIREN with a wrong length or control
    // digit gives an empty string.
    const QList<std::pair<QString, QString>> tva = {
        {"732829320", "FR44732829320"}, {"732 829 320", "FR44732829320"}, {"123456782", "FR11123456782"},
        {"404833048", "FR83404833048"}, {"73282932", ""},                 {"732829321", ""},
        {"7328293200", ""},             {"", ""},                         {"73282932000009", ""},
    };
    for (const auto& [siren, attendu] : tva) EXPECT_EQ(TvaIntraDe(siren), attendu) << siren.toStdString();

    // Spaces, dots and case are ignored. The country must be FR and the key two digits:
    // BE44732829320 is refused although its digits are those of a valid French number.
    const QList<std::pair<QString, bool>> valides = {
        {"FR44732829320", true},   {"fr 44.732.829.320", true}, {"FR45732829320", false}, {"BE44732829320", false},
        {"FR4473282932", false},   {"FR447328293200", false},  {"FRAA732829320", false}, {"", false},
        {"FR11123456782", true},
    };
    for (const auto& [texte, attendu] : valides) EXPECT_EQ(TvaIntraFrancaiseValide(texte), attendu) << texte.toStdString();
}

TEST(Identifiants, IbanKey) {
    // The first four characters move to the end, letters become 10 to 35, and the number modulo 97
    // must be 1. NO9386011117947 becomes 86011117947232493, which leaves 1. The bounds of 15 and
    // 34 characters apply whatever the country; at 34 with two letters the number has 36 digits,
    // too many for a 64-bit integer.
    const QList<std::pair<QString, bool>> cas = {
        {"FR7630006000011234567890189", true},
        {"fr76 3000 6000 0112 3456 7890 189", true},
        {"GB82 WEST 1234 5698 7654 32", true},
        {"DE89370400440532013000", true},
        {"NO9386011117947", true},  // 15 characters, the shortest there is
        {"FR7630006000011234567890188", false},
        {"GB82 WEST 1234 5698 7654 33", false},
        {"NO938601111794", false},  // 14 characters
        {"7630006000011234567890189FR", false},
        {"F17630006000011234567890189", false},
        {"FR30123456789012345678901234567890", true},    // 34 characters, the longest allowed
        {"FR31123456789012345678901234567890", false},
        {"FR301234567890123456789012345678900", false},  // 35 characters
        {"", false},
    };
    for (const auto& [iban, attendu] : cas) EXPECT_EQ(IbanValide(iban), attendu) << iban.toStdString();
}

TEST(Mentions, ReadSaveAndRefusals) {
    auto base = NouvelleBase();
    QList<TkMention> mentions = LireMentions(*base);
    // A new base comes with five mentions, listed by their Ordre.
    ASSERT_EQ(mentions.size(), 5);
    EXPECT_EQ(mentions[0].Code, QStringLiteral("INDEMNITE"));
    EXPECT_EQ(mentions[0].CodeNote, QStringLiteral("PMT"));
    EXPECT_EQ(mentions[4].Code, QStringLiteral("FRANCHISE"));
    EXPECT_TRUE(mentions[4].CodeNote.isEmpty());
    EXPECT_TRUE(mentions[4].Active);

    TkMention nouvelle;
    nouvelle.Texte = QStringLiteral("  Règlement par virement.  ");
    nouvelle.Objet = QStringLiteral(" ");
    // Places the new mention between the first two, hence index 1 below.
    nouvelle.Ordre = 15;
    nouvelle.Active = false;
    const qint64 id = EnregistrerMention(*base, nouvelle);
    // The new id is returned, not written into the record; saving the same record again would
    // insert once more, since Id 0 means a new mention.
    EXPECT_EQ(nouvelle.Id, 0);
    mentions = LireMentions(*base);
    ASSERT_EQ(mentions.size(), 6);
    const TkMention lue = mentions[1];
    EXPECT_EQ(lue.Id, id);
    EXPECT_TRUE(lue.Code.isEmpty());
    // Neither the group nor the moment was set above: these are the defaults of a mention.
    EXPECT_EQ(lue.Groupe, QStringLiteral("PARTICULIERE"));
    EXPECT_EQ(lue.Quand, QStringLiteral("TOUJOURS"));
    EXPECT_EQ(lue.Texte, QStringLiteral("Règlement par virement."));
    EXPECT_FALSE(lue.Active);
    EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT OBJET FROM MENTIONS WHERE ID = ?"), {id}).EstNul());

    // Code and group stay those of the insertion.
    TkMention modifiee = mentions[0];
    modifiee.Code = QStringLiteral("AUTRE");
    modifiee.Groupe = QStringLiteral("PARTICULIERE");
    modifiee.Quand = QStringLiteral("FRANCHISE");
    modifiee.Active = false;
    // An update returns the id it was given. The changed code and group are ignored without an
    // error, while Quand and Active are stored.
    EXPECT_EQ(EnregistrerMention(*base, modifiee), modifiee.Id);
    const TkMention relue = LireMentions(*base)[0];
    EXPECT_EQ(relue.Code, QStringLiteral("INDEMNITE"));
    EXPECT_EQ(relue.Groupe, QStringLiteral("OBLIGATOIRE"));
    EXPECT_EQ(relue.Quand, QStringLiteral("FRANCHISE"));
    EXPECT_FALSE(relue.Active);

    // ADD_FAILURE notes that no exception came and lets the remaining refusals run.
    const auto refus = [&](TkMention AMention, const QString& AMessage) {
        try {
            EnregistrerMention(*base, AMention);
            ADD_FAILURE() << AMessage.toStdString();
        } catch (const EkBase& e) {
            EXPECT_EQ(e.Message(), AMessage);
        }
    };
    TkMention blanche = mentions[2];
    blanche.Texte = QStringLiteral(" \t");
    refus(blanche, QStringLiteral("Une mention a besoin d'un texte."));
    TkMention absente = nouvelle;
    // An unknown id is an error, not a request to insert.
    absente.Id = 999;
    refus(absente, QStringLiteral("La mention 999 est introuvable."));
    EXPECT_EQ(LireMentions(*base).size(), 6);
    // The blank text was refused before it reached the row.
    EXPECT_EQ(LireMentions(*base)[2].Texte, mentions[2].Texte);
}

}  // namespace
