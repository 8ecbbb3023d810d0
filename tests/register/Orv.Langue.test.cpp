/*
 * Exercises the translation layer from a language folder to the texts, plurals, patterns and
 * numbers shown in it. Texts are keyed by their French wording, so a text with no usable
 * translation comes back as it went in, and a language that cannot be loaded leaves French. The
 * loaded language, its folder and the executable's folder are reached through static or free
 * functions and outlive a test, so whatever a test sets has to be put back. Tests in the fixture
 * go through files in a throwaway folder; the last test hands bytes straight to TkLangue::Lire.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Hote.FormatNombres.h"
#include "Hote.Systeme.h"
#include "Kelto.Outils.h"

#include "Orv.Langue.h"
#include "OutilsTests.h"

namespace {
class Langue : public ::testing::Test {
protected:
    void SetUp() override {
        const QString dossier = NouveauDossier(QStringLiteral("lang"));
        // QFile::copy does not replace an existing file, so the copies rely on the folder being
        // new.
        for (const QString& nom : QDir(Fixture(QStringLiteral("lang"))).entryList(QDir::Files))
            QFile::copy(Fixture(QStringLiteral("lang/")) + nom, dossier + QLatin1Char('/') + nom);
        TkLangue::PoserDossier(dossier);
    }
    void TearDown() override {
        // French needs no file, so it can be loaded whatever a test has done to the folder.
        TkLangue::Charger(QStringLiteral("fr"));
        TkLangue::PoserDossier(QString());
    }
};
}  // namespace

TEST_F(Langue, FichierAllemand) {
    // The code is trimmed and put in lower case before use: " DE " loads de.
    TkLangue::Charger(QStringLiteral(" DE "));
    EXPECT_EQ(TkLangue::Code(), QStringLiteral("de"));
    EXPECT_EQ(TkLangue::Nom(), QStringLiteral("Deutsch"));
    EXPECT_EQ(Traduire(QStringLiteral("Enregistrer")), QStringLiteral("Speichern"));
    // Keys are matched with their case: "Enregistrer" has a German text, "enregistrer" has none
    // and is returned unchanged.
    EXPECT_EQ(Traduire(QStringLiteral("enregistrer")), QStringLiteral("enregistrer"));
    EXPECT_EQ(Traduire(QStringLiteral("Annuler")), QStringLiteral("Annuler"));
    // "_langue" supplies the language's name but is not a translatable text, so asking for it
    // returns the key itself.
    EXPECT_EQ(Traduire(QStringLiteral("_langue")), QStringLiteral("_langue"));
    // The count's sign is ignored and the plural starts at 2, as in French: -2 gives "Bytes",
    // while 1 and 0 both give "Byte", even with German loaded.
    EXPECT_EQ(TraduirePluriel(QStringLiteral("octet"), QStringLiteral("octets"), -2), QStringLiteral("Bytes"));
    EXPECT_EQ(TraduirePluriel(QStringLiteral("octet"), QStringLiteral("octets"), 1), QStringLiteral("Byte"));
    EXPECT_EQ(TraduirePluriel(QStringLiteral("octet"), QStringLiteral("octets"), 0), QStringLiteral("Byte"));
    // The translation has one "%s" too many: the French pattern is used.
    EXPECT_EQ(FormatTraduit(QStringLiteral("Réglage [%s] %s non écrit : %s"), {"Poste", "Langue", "disque plein"}),
              QStringLiteral("Réglage [Poste] Langue non écrit : disque plein"));
}

// German is loaded before each code, so the checks prove that a failed load goes back to French
// instead of keeping the previous language. The last code holds path characters and is refused
// like the others.
TEST_F(Langue, RetourAuFrancais) {
    for (const char* code : {"xx", "yy", "zz", "fr", "../lang/de"}) {
        TkLangue::Charger(QStringLiteral("de"));
        TkLangue::Charger(QString::fromLatin1(code));
        EXPECT_EQ(TkLangue::Code(), QStringLiteral("fr")) << code;
        EXPECT_EQ(TkLangue::Nom(), QStringLiteral("Français")) << code;
        EXPECT_EQ(Traduire(QStringLiteral("Enregistrer")), QStringLiteral("Enregistrer")) << code;
    }
}

TEST_F(Langue, Disponibles) {
    // A fr.json is planted to show that it has no effect: French stays first, is listed once, and
    // "Enregistrer" does not become "Sauver".
    EcrireOctets(TkLangue::Fichier(QStringLiteral("fr")), "{\"Enregistrer\": \"Sauver\"}");
    const QStringList codes = TkLangue::Disponibles();
    EXPECT_EQ(codes.first(), QStringLiteral("fr"));
    EXPECT_EQ(codes.count(QStringLiteral("fr")), 1);
    EXPECT_FALSE(codes.contains(QStringLiteral("reference")));
    EXPECT_TRUE(codes.contains(QStringLiteral("de")));
    TkLangue::Charger(QStringLiteral("fr"));
    EXPECT_EQ(Traduire(QStringLiteral("Enregistrer")), QStringLiteral("Enregistrer"));
    // NomDe ignores case, and gives back the code itself when it finds no name to show, as for zz
    // and yy.
    EXPECT_EQ(TkLangue::NomDe(QStringLiteral("FR")), QStringLiteral("Français"));
    EXPECT_EQ(TkLangue::NomDe(QStringLiteral("de")), QStringLiteral("Deutsch"));
    EXPECT_EQ(TkLangue::NomDe(QStringLiteral("zz")), QStringLiteral("zz"));
    EXPECT_EQ(TkLangue::NomDe(QStringLiteral("yy")), QStringLiteral("yy"));
}

TEST_F(Langue, DossierInstalle) {
    // Drops the folder chosen by SetUp; otherwise it would be used and the search from the
    // executable's folder would not be tested.
    TkLangue::PoserDossier(QString());
    const QString prefixe = NouveauDossier(QStringLiteral("usr"));
    QDir().mkpath(prefixe + QStringLiteral("/bin"));
    QDir().mkpath(prefixe + QStringLiteral("/share/orv-ledra/lang"));
    QFile::copy(Fixture(QStringLiteral("lang/de.json")), prefixe + QStringLiteral("/share/orv-ledra/lang/de.json"));
    // With the executable in <prefix>/bin, the files are found in <prefix>/share/orv-ledra/lang.
    PoserDossierExecutable(prefixe + QStringLiteral("/bin"));
    TkLangue::Charger(QStringLiteral("de"));
    EXPECT_EQ(TkLangue::Nom(), QStringLiteral("Deutsch"));
    EXPECT_EQ(TkLangue::NomDe(QStringLiteral("de")), QStringLiteral("Deutsch"));
    // Files beside the executable come first.
    QDir().mkpath(prefixe + QStringLiteral("/bin/lang"));
    // An empty bin/lang is enough to win over the share folder that has just been used, so the
    // earlier answer is not kept. The path ends with a slash.
    EXPECT_EQ(TkLangue::Dossier(), prefixe + QStringLiteral("/bin/lang/"));
    // TearDown does not reset the executable's folder, so it is done here.
    PoserDossierExecutable(QString());
}

TEST_F(Langue, UnCodeNEstPasUnChemin) {
    // The final slash is cut because fileName() of a path ending in a slash is empty.
    const QString dossier = QFileInfo(TkLangue::Dossier().chopped(1)).fileName();
    // Joined to the folder, both codes would lead to the real de.json; getting the code back
    // instead of "Deutsch" shows that they were not followed.
    for (const QString& code : {QStringLiteral("../") + dossier + QStringLiteral("/de"), QStringLiteral("/de")})
        EXPECT_EQ(TkLangue::NomDe(code), code) << code.toStdString();
}

// Cases run in order on one folder, so each "en" case writes its own en.json over the previous
// one. A plain space given as thousands separator comes out as a no-break space. A decimal comma
// alone is refused, as it would equal the English thousands comma, but is accepted when the file
// changes both.
TEST_F(Langue, LesNombresSuiventLaLangueJamaisLeSysteme) {
    const QString nbsp(QChar(0xA0));
    const struct {
        const char* Code;
        const char* Fichier;  // written as <code>.json; none keeps the folder's
        QString Attendu;
    } cas[] = {
        {"fr", nullptr, QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp + QStringLiteral("567,5")},
        {"de", nullptr, QStringLiteral("1.234.567,5")},
        {"en", "{}", QStringLiteral("1,234,567.5")},
        {"en", R"({"_separateurDecimal": ",", "_separateurMilliers": " "})",
         QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp + QStringLiteral("567,5")},
        {"en", R"({"_separateurMilliers": "'"})", QStringLiteral("1'234'567.5")},
        // Separators that cannot be read back keep the language's usual ones.
        {"en", R"({"_separateurDecimal": ".."})", QStringLiteral("1,234,567.5")},
        {"en", R"({"_separateurDecimal": "5"})", QStringLiteral("1,234,567.5")},
        {"en", R"({"_separateurDecimal": ","})", QStringLiteral("1,234,567.5")},
        {"en", R"({"_separateurMilliers": 7})", QStringLiteral("1,234,567.5")},
        // A file that cannot be read leaves French, its numbers with it.
        {"en", "[1]", QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp + QStringLiteral("567,5")},
    };
    for (const auto& c : cas) {
        const QString code = QString::fromLatin1(c.Code);
        if (c.Fichier) EcrireOctets(TkLangue::Fichier(code), c.Fichier);
        // Starting from German makes the "[1]" case meaningful: its numbers must turn French, not
        // stay "1.234.567,5".
        TkLangue::Charger(QStringLiteral("de"));
        TkLangue::Charger(code);
        // The pattern asks for one decimal and allows two more, so 1234567.5 ends in a single 5.
        EXPECT_EQ(FormaterFlottant(1234567.5, QStringLiteral("#,##0.0##")), c.Attendu) << c.Code << " " << (c.Fichier ? c.Fichier : "");
        // Only the number separators follow the language; the short date is the same in each case.
        EXPECT_EQ(ReglagesFormat().DateCourte, QStringLiteral("dd/MM/yyyy")) << c.Code;
    }
}

namespace {
QString JournalDuJour() { return LireJournaux(DossierJournal()); }

// A depth of 3 puts "[[[]]]" between the two parts. The object opened in AAvant counts as a level
// too, so ProfondeurMaxFichierLangue brackets are one level too many and one bracket fewer is
// accepted.
QByteArray Imbrique(const QByteArray& AAvant, int AProfondeur, const QByteArray& AApres) {
    return AAvant + QByteArray(AProfondeur, '[') + QByteArray(AProfondeur, ']') + AApres;
}
}  // namespace

// Damaged files: none stops the program, each leaves the French texts where it fails.
TEST_F(Langue, FichiersAbimes) {
    // Lisible tells a file refused as a whole from one that loads but has unusable entries. A
    // refused file contributes nothing, not even its valid "Speichern", and deep nesting under
    // "_notes" counts although notes are not translations.
    const struct {
        const char* Nom;
        QByteArray Octets;
        bool Lisible;
    } cas[] = {
        {"imbrication profonde", Imbrique("{\"Enregistrer\": \"Speichern\", \"x\": ", 100000, "}"), false},
        {"imbrication sous une note", Imbrique("{\"_notes\": ", 100000, ", \"Enregistrer\": \"Speichern\"}"), false},
        {"pas du JSON", "{ \"_langue\": \"Cassé\", \"Enregistrer\": ", false},
        {"pas un objet", "[\"Enregistrer\", \"Speichern\"]", false},
        {"valeurs vides", "{\"_langue\": \"\", \"Enregistrer\": \"\", \"Factures\": \"  \", \"Annuler\": 3}", true},
        {"jokers faux", "{\"Réglages : %s\": \"Settings: %d\", \"Base : %s\": \"Base: %s %s\"}", true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const QString fichier = TkLangue::Fichier(QStringLiteral("ab"));
        EcrireOctets(fichier, c.Octets);
        // The same path is rewritten quickly, so the case's index is added in seconds (0 for the
        // first, 5 for the last) to give each version its own modification time.
        QFile(fichier).setFileTime(QDateTime::currentDateTime().addSecs(&c - cas), QFileDevice::FileModificationTime);
        // Earlier cases have logged the same path in the same journal, so the check further down
        // compares with this count.
        const qsizetype avant = JournalDuJour().count(fichier);

        EXPECT_EQ(TkLangue::Disponibles().contains(QStringLiteral("ab")), c.Lisible);
        // An empty "_langue" and a refused file both leave the code as the name; "Cassé" is not
        // picked out of the truncated file.
        EXPECT_EQ(TkLangue::NomDe(QStringLiteral("ab")), QStringLiteral("ab"));
        TkLangue::Charger(QStringLiteral("ab"));
        EXPECT_EQ(TkLangue::Code(), QLatin1String(c.Lisible ? "ab" : "fr"));
        EXPECT_EQ(TkLangue::Nom(), c.Lisible ? QStringLiteral("ab") : QStringLiteral("Français"));
        // An empty value, a blank one and a number are each passed over, and the French text
        // stays.
        for (const char* texte : {"Enregistrer", "Factures", "Annuler"})
            EXPECT_EQ(Traduire(QString::fromUtf8(texte)), QString::fromUtf8(texte));
        // "%d" in place of "%s", or two "%s" for one, disqualifies a translated pattern, so the
        // arguments go into the French one.
        EXPECT_EQ(FormatTraduit(QStringLiteral("Réglages : %s"), {"/r.ini"}), QStringLiteral("Réglages : /r.ini"));
        EXPECT_EQ(FormatTraduit(QStringLiteral("Base : %s"), {"b"}), QStringLiteral("Base : b"));
        // One line for the failing file, however often the menus read it.
        TkLangue::Disponibles();
        TkLangue::Charger(QStringLiteral("ab"));
        // Five calls have looked at the file by now: Disponibles and Charger twice each, NomDe
        // once.
        EXPECT_EQ(JournalDuJour().count(fichier) - avant, c.Lisible ? 0 : 1);
        TkLangue::Charger(QStringLiteral("fr"));
    }
}

TEST(LectureLangue, BornesEtRaisons) {
    // The name is trimmed, notes may hold nested values, and the entry with an empty key is
    // dropped, which leaves "Oui" as the one translation.
    const QByteArray plat = "{\"_langue\": \" Deutsch \", \"_notes\": {\"a\": [1, 2]}, \"\": \"vide\", \"Oui\": \"Ja\"}";
    const std::optional<TkFichierLangue> lu = TkLangue::Lire(plat);
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->Nom, QStringLiteral("Deutsch"));
    EXPECT_EQ(lu->Traductions, (QHash<QString, QString>{{QStringLiteral("Oui"), QStringLiteral("Ja")}}));

    QByteArray nombreux = "{";
    // The loop includes its bound, so it writes one entry more than allowed, each under a
    // different key.
    for (int i = 0; i <= EntreesMaxFichierLangue; ++i) nombreux += "\"" + QByteArray::number(i) + "\":\"x\",";
    // Turns the last comma into the closing brace, so the entry count is the one thing wrong with
    // this file.
    nombreux.back() = '}';
    const struct {
        const char* Nom;
        QByteArray Octets;
        const char* Raison;
    } refus[] = {{"trop profond", Imbrique("{\"_\": ", ProfondeurMaxFichierLangue, "}"), "niveaux d'imbrication"},
                 {"trop d'entrées", nombreux, "entrées"},
                 {"tronqué", "{\"a\": \"b", "syntaxe"},
                 {"texte seul", "\"Speichern\"", "objet JSON"}};
    for (const auto& r : refus) {
        SCOPED_TRACE(r.Nom);
        QString erreur;
        EXPECT_FALSE(TkLangue::Lire(r.Octets, &erreur));
        // Checks a fragment of the message, enough to show that the file was refused for the
        // intended reason.
        EXPECT_TRUE(erreur.contains(QString::fromUtf8(r.Raison))) << erreur.toStdString();
    }
    // One level less than the bound still reads.
    EXPECT_TRUE(TkLangue::Lire(Imbrique("{\"_\": ", ProfondeurMaxFichierLangue - 1, "}")));
}
