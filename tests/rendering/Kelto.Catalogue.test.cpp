/*
 * Checks the built-in invoice presets and how a company's presentation is chosen among them. The
 * first test paints each preset in several colours and verifies it, and the second pins lookups
 * and particular colours. The third takes one database through successive states: nothing stored,
 * a preset and colour, an imported presentation, refused imports, then a broken table. Its steps
 * depend on their order, since the preset and colour stored early are what later refusals fall
 * back on, and the journal is counted around each step to see what was logged.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "Hote.Horloge.h"
#include "Kelto.Catalogue.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"
#include "OutilsTests.h"

// Stays outside the unnamed namespace, where GoogleTest's lookup for a QString argument would not
// find it.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

constexpr int JauneClair = 0xF2D64B;  // luminance 0.81
constexpr int Fonce = 0x101820;
// The colour expected in place of white when a text lies on a light ground.
constexpr int TexteFonce = 0x1B232E;

TEST(Catalogue, ThirteenPresetsReadInEveryColour) {
    const QList<TkModeleFacture> modeles = ModelesFacture();
    QStringList codes;
    for (const TkModeleFacture& m : modeles) codes << m.Code;
    // Joining the codes checks their number, spelling and order in one comparison.
    EXPECT_EQ(codes.join(QLatin1Char(' ')), QStringLiteral("CLASSIQUE EPURE ARTISAN BANDEAU MODERNE COMPACT ELEGANT CHANTIER ENCADRE PRESTIGE BLOC "
                                                             "GRAPHITE FILIGRANE"));
    for (const TkModeleFacture& m : modeles) {
        SCOPED_TRACE(m.Code.toStdString());
        // Pins the head of the JSON: the format, the version, and a name equal to the one the
        // catalogue shows.
        EXPECT_TRUE(m.Json.startsWith(QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 1, "nom": ")") + m.Nom + QLatin1Char('"')));
        EXPECT_TRUE(m.Json.contains(QStringLiteral("\"#PRINCIPALE\"")));
        // Without a colour the placeholder becomes null; otherwise the colour's text.
        QString sans = m.Json;
        // The quotes are replaced too, so the JSON holds a real null, which reads back as -1,
        // meaning no colour.
        sans.replace(QStringLiteral("\"#PRINCIPALE\""), QStringLiteral("null"));
        EXPECT_EQ(LirePresentation(sans).CouleurPrincipale, -1);
        for (int couleur : {m.CouleurDefaut, JauneClair, Fonce}) {
            // A preset may have no default colour; a negative value cannot be painted, and the
            // null case above has covered it.
            if (couleur < 0) continue;
            QString peint = m.Json;
            // Here the quotes stay, so the colour's text remains a JSON string wherever the
            // placeholder stands.
            peint.replace(QStringLiteral("#PRINCIPALE"), CouleurEnTexte(couleur));
            const TkPresentation p = LirePresentation(peint);
            EXPECT_EQ(p.Nom, m.Nom);
            EXPECT_EQ(p.CouleurPrincipale, couleur);
            EXPECT_EQ(PresentationDuModele(m.Code, couleur).Nom, m.Nom);
        }

        // In its own colour, made for a company, a preset gives no blocking error.
        TkPresentation p = PresentationDuModele(m.Code, -1);
        // Passing -1 asks for the preset's own default colour.
        EXPECT_EQ(p.CouleurPrincipale, m.CouleurDefaut);
        p.Siren = QStringLiteral("732829320");
        QStringList avertissements;
        // Only the blocking errors must be empty; warnings go to the second argument and are not
        // checked.
        EXPECT_EQ(VerifierPresentation(p, avertissements), QStringList());
    }
}

TEST(Catalogue, LookUpAndPainting) {
    TkModeleFacture m;
    // The search ignores case and surrounding spaces.
    EXPECT_TRUE(TrouverModeleFacture(QStringLiteral(" bloc "), m));
    EXPECT_EQ(m.Code, QStringLiteral("BLOC"));
    EXPECT_FALSE(TrouverModeleFacture(QStringLiteral("MINIMAL"), m));
    // A failed search overwrites m with CLASSIQUE instead of leaving BLOC in it, so a caller that
    // ignores the result still holds a usable preset.
    EXPECT_EQ(m.Code, QStringLiteral("CLASSIQUE"));

    TkPresentation classique = TkPresentation::DOrigine();
    classique.Nom = QStringLiteral("Classique");
    // CLASSIQUE is the original presentation with a name, and an unknown code gives the same; a
    // colour passed in changes CouleurPrincipale and nothing else.
    EXPECT_EQ(PresentationDuModele(QStringLiteral("CLASSIQUE"), -1), classique);
    EXPECT_EQ(PresentationDuModele(QStringLiteral("inconnu"), -1), classique);
    classique.CouleurPrincipale = 0x123456;
    EXPECT_EQ(PresentationDuModele(QStringLiteral("classique"), 0x123456), classique);

    const TkPresentation artisan = PresentationDuModele(QStringLiteral("ARTISAN"), -1);
    EXPECT_EQ(artisan.CouleurPrincipale, 0x002060);
    EXPECT_EQ(artisan.CouleurBandeau, 0x002060);
    // value(0) returns a default decor if the list is empty, so the check fails without an
    // out-of-range access.
    EXPECT_EQ(artisan.Decors.value(0).Fond, 0x002060);
    EXPECT_EQ(artisan.Police, QStringLiteral("Georgia"));
    EXPECT_EQ(artisan.Colonnes[5].X, 179);

    // White texts turn dark on a light band or a light main colour.
    const TkPresentation bandeauClair = PresentationDuModele(QStringLiteral("BANDEAU"), JauneClair);
    EXPECT_EQ(bandeauClair.CouleurTexteBandeau, TexteFonce);
    // Stops the test here if the list is shorter, because Decors[1] is read next.
    ASSERT_EQ(bandeauClair.Decors.size(), 3);
    EXPECT_EQ(bandeauClair.Decors[1].Couleur, TexteFonce);
    const TkPresentation bandeauFonce = PresentationDuModele(QStringLiteral("BANDEAU"), Fonce);
    EXPECT_EQ(bandeauFonce.CouleurTexteBandeau, 0xFFFFFF);
    EXPECT_EQ(bandeauFonce.Decors[1].Couleur, 0xFFFFFF);
    // GRAPHITE keeps white band text even with the light yellow that darkens BANDEAU's.
    for (int couleur : {JauneClair, Fonce, -1})
        EXPECT_EQ(PresentationDuModele(QStringLiteral("GRAPHITE"), couleur).CouleurTexteBandeau, 0xFFFFFF) << couleur;
    // CHANTIER's white texts lie on its main colour: dark by default, darkened on yellow.
    EXPECT_EQ(PresentationDuModele(QStringLiteral("CHANTIER"), -1).Decors[2].Couleur, 0xFFFFFF);
    EXPECT_EQ(PresentationDuModele(QStringLiteral("CHANTIER"), JauneClair).Decors[3].Couleur, TexteFonce);
}

// Reads the journal file named after today's local date and returns its lines; a missing or empty
// file gives an empty list.
QStringList LignesDuJournal() {
    const QString nom = DossierJournal() + QLatin1Char('/') + MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    const QByteArray octets = LireOctets(nom);
    if (octets.isEmpty()) return {};
    // The first three bytes are left out of the text. Lines end in CRLF, so "a", CRLF, "b", CRLF
    // splits into a, b and an empty piece, which is removed below.
    QStringList lignes = QString::fromUtf8(octets.mid(3)).split(QStringLiteral("\r\n"));
    lignes.removeLast();
    return lignes;
}

TEST(Catalogue, TheCompanysChoice) {
    auto base = TkBase::Ouvrir(NouveauDossier(QStringLiteral("choix")) + QStringLiteral("/base.sqlite"), true);

    // Nothing stored: CLASSIQUE, automatic colour, no log line.
    const qsizetype avant = LignesDuJournal().size();
    TkPresentation attendu = PresentationDuModele(QStringLiteral("CLASSIQUE"), -1);
    // ChoisirPresentation sets this flag on what it returns, so the expected values built by hand
    // need it too.
    attendu.SansSignature = true;
    EXPECT_EQ(ChoisirPresentation(*base), attendu);
    EXPECT_EQ(LignesDuJournal().size(), avant);

    // Stored with a leading space and in lower case, the code still selects BLOC.
    EnregistrerModeleFacture(*base, QStringLiteral(" bloc"));
    EnregistrerCouleurFacture(*base, 0x123456);
    // From here on, attendu is the fallback that each refused import must give.
    attendu = PresentationDuModele(QStringLiteral("BLOC"), 0x123456);
    attendu.SansSignature = true;
    EXPECT_EQ(ChoisirPresentation(*base), attendu);
    EXPECT_EQ(attendu.Nom, QStringLiteral("Bloc"));
    EXPECT_EQ(LignesDuJournal().size(), avant);

    EnregistrerPresentationEntreprise(
        *base, QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 1, "nom": "Maison", "siren": "732829320"})"));
    // A readable import wins over the stored preset and colour: neither BLOC nor 0x123456 shows,
    // and fields missing from the JSON keep the original presentation's values.
    TkPresentation maison = TkPresentation::DOrigine();
    maison.Nom = QStringLiteral("Maison");
    maison.Siren = QStringLiteral("732829320");
    maison.SansSignature = true;
    EXPECT_EQ(ChoisirPresentation(*base), maison);
    EXPECT_EQ(LignesDuJournal().size(), avant);

    // One that reads but gives no readable invoice is logged and replaced.
    const struct {
        const char* Json;
        const char* Erreur;
    } refusees[] = {
        {R"("tailleTexte": 200)", "La taille du texte vaut 200 : il faut entre 7 et 12."},
        {R"("logo": {"x": 1e308})", "La boîte du logo sort de la page."},
        {R"("decors": [{"quoi": "texte", "x": 15, "y": 100, "taille": 9, "texte": "%1"}])",
         "Le décor n° 1 (texte) ne tient pas dans la page à sa taille : raccourcissez-le."},
    };
    for (const auto& r : refusees) {
        // Only the last case has a "%1", which becomes 10000 letters, too long for the page. For
        // the others arg() leaves the text unchanged and merely prints a Qt warning.
        const QString json = QString::fromUtf8(r.Json).arg(QString(10000, QLatin1Char('m')));
        EnregistrerPresentationEntreprise(
            *base, QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 1, "nom": "Maison", "siren": "732829320", )") + json +
                       QLatin1Char('}'));
        const qsizetype lignesAvant = LignesDuJournal().size();
        EXPECT_EQ(ChoisirPresentation(*base), attendu) << r.Json;
        const QStringList lignes = LignesDuJournal();
        // Exactly one new line per refusal; the assertion also guards the calls to last() below.
        ASSERT_EQ(lignes.size(), lignesAvant + 1);
        EXPECT_TRUE(lignes.last().contains(QStringLiteral("Présentation importée refusée, le modèle choisi la remplace : ")));
        EXPECT_TRUE(lignes.last().contains(QString::fromUtf8(r.Erreur))) << lignes.last().toStdString();
    }

    // This one fails while being read, not while being checked: its page background still cites a
    // file by name. The journal wording differs accordingly, illisible instead of refusée.
    EnregistrerPresentationEntreprise(
        *base, QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 1, "nom": "Maison", "page": {"fondPremiere": "fichier:fond.png"}})"));
    const qsizetype avantIllisible = LignesDuJournal().size();
    EXPECT_EQ(ChoisirPresentation(*base), attendu);
    const QStringList lignes = LignesDuJournal();
    ASSERT_EQ(lignes.size(), avantIllisible + 1);
    EXPECT_TRUE(lignes.last().endsWith(QStringLiteral(
        "Présentation importée illisible, le modèle choisi la remplace : « page.fondPremiere » : cette présentation n'est pas emballée, elle cite "
        "encore le fichier « fond.png ».")))
        << lignes.last().toStdString();

    // Without the column the stored presentation cannot be queried, a database failure that must
    // reach the caller and not be covered by the preset.
    base->Executer(QStringLiteral("ALTER TABLE ENTREPRISE DROP COLUMN PRESENTATION"));
    EXPECT_THROW(ChoisirPresentation(*base), Exception);
    // EXPECT_THROW would also accept a type derived from Exception, so a second call checks that
    // the error is not an EkPresentation. That handler comes first, because handlers are tried in
    // order.
    try {
        ChoisirPresentation(*base);
    } catch (const EkPresentation&) {
        ADD_FAILURE() << "a failure of the base is not a presentation's";
    } catch (const Exception&) {
    }
}

}  // namespace
