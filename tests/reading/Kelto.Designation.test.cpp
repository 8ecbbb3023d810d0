// The way forward where a document's lines do not read: the amount's column, then the designation's, designated on the
// first line give every line, or a notice that says why; never a designation made of figures.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "FacturesDeChantier.h"
#include "FeuillesExemple.h"
#include "Kelto.Designation.h"
#include "Kelto.Deviner.h"
#include "Kelto.Import.h"
#include "OutilsTests.h"

using namespace pages;
using namespace chantier;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// Each line as "designation | quantity unit x price rate % = amount".
std::string Lignes(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes)
        r.append(QStringLiteral("%1 | %2 %3 x %4 %5 % = %6")
                     .arg(l.Designation)
                     .arg(l.Quantite)
                     .arg(l.Unite)
                     .arg(l.PrixUnitaire)
                     .arg(l.TauxTva)
                     .arg(l.Montant, 0, 'f', 2));
    return S(r.join(u'\n'));
}

std::string LignesAttendues(const QList<TkLigneDeChantier>& ALignes) {
    QStringList r;
    for (const TkLigneDeChantier& l : ALignes)
        r.append(QStringLiteral("%1 | %2 %3 x %4 10 % = %5")
                     .arg(QString::fromUtf8(l.Designation))
                     .arg(Lu(l.Quantite))
                     .arg(QString::fromUtf8(l.Unite))
                     .arg(Lu(l.Prix))
                     .arg(double(MontantDeLaLigne(l)) / 100, 0, 'f', 2));
    return S(r.join(u'\n'));
}

bool UneDesignationDeChiffres(const TkLecture& ALecture) {
    return std::any_of(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(), [](const TkLigneLue& l) {
        return !std::any_of(l.Designation.cbegin(), l.Designation.cend(), [](QChar c) { return c.isLetter(); });
    });
}
}  // namespace

// Each line printed on two rows (its code and designation, then its figures under them) reads whole in every format,
// a PDF of Qt's layout among them (the quantity set flush right runs into its unit): as first read, and after the
// amount's column then the designation's are designated on the first line.
TEST(Designation, LignesSurDeuxRangeesDansChaqueFormat) {
    TkFactureDeChantier facture;
    facture.Lignes = LignesDuPremierChantier();
    const std::string attendues = LignesAttendues(facture.Lignes);
    for (const TkFormat format : {fClasseur, fWord, fPdf, fPdfQt}) {
        SCOPED_TRACE(NomDuFormat(format));
        const auto document = LireDocument(Ecrire(PageDeChantier(facture), format, QStringLiteral("chantier")));
        TkLecture l = DevinerFeuille(*document, -1);
        ASSERT_GE(l.Feuille, 0);
        EXPECT_EQ(Lignes(l), attendues) << S(l.Remarques.join(u'|'));
        const TkFeuille& f = *document->Feuilles[size_t(l.Feuille)];
        const TkSource montant = CaseDuTexte(f, QStringLiteral("11 056,73")), texte = CaseDuTexte(f, QStringLiteral("Fourniture et pose de carrelage grès cérame 60x60"));
        ASSERT_TRUE(montant.Trouvee() && texte.Trouvee());
        for (const auto& [role, source] : {std::pair{4, montant}, std::pair{0, texte}}) {
            const TkDesignation d = DesignerColonne(f, role, source.Ligne, source.Colonne, l);
            EXPECT_TRUE(d.Retenue) << S(d.Message);
        }
        EXPECT_EQ(Lignes(l), attendues) << S(l.Remarques.join(u'|'));
    }
}

// Designating on documents the reading does not know how to read: lines written as sentences, headings wrapped over
// three rows, sentences that hold their quantity and price with their amount in a column of its own. Each gives its lines,
// or a notice that says why no line reads; no line is ever named by its figures.
TEST(Designation, JamaisDeDesignationFaiteDeChiffres) {
    TkPage phrases;
    phrases.Cellules = Ligne(1, {QStringLiteral("Atelier Perrin, ébénisterie")}) + Ligne(3, {QStringLiteral("FACTURE N° 2026-48")}) +
                       Ligne(4, {QStringLiteral("Date : 03/06/2026")}) + Ligne(6, {QStringLiteral("Prestations"), QString(), QStringLiteral("Montant")}) +
                       Ligne(7, {QStringLiteral("Restauration d'une commode Louis XV, 1 pièce à 640,00 €"), QString(), QStringLiteral("640,00")}) +
                       Ligne(8, {QStringLiteral("Vernis au tampon, 3 plateaux à 85,00 €"), QString(), QStringLiteral("255,00")}) +
                       Ligne(10, {QString(), QStringLiteral("Total HT"), QStringLiteral("895,00")}) +
                       Ligne(11, {QString(), QStringLiteral("TVA 20 %"), QStringLiteral("179,00")}) +
                       Ligne(12, {QString(), QStringLiteral("Total TTC"), QStringLiteral("1 074,00")});
    phrases.TableauDebut = 6, phrases.TableauFin = 8;
    phrases.X = {40, 330, 420};
    TkPage troisRangees;
    troisRangees.Cellules =
        Ligne(1, {QStringLiteral("Quincaillerie Morel")}) + Ligne(3, {QStringLiteral("FACTURE F-2026-040")}) +
        Ligne(4, {QStringLiteral("Date : 10/06/2026")}) +
        Ligne(6, {QStringLiteral("Code"), QStringLiteral("Article"), QStringLiteral("Nombre"), QStringLiteral("Prix"), QStringLiteral("Taux"), QStringLiteral("Valeur")}) +
        Ligne(7, {QStringLiteral("magasin"), QString(), QStringLiteral("livré"), QStringLiteral("net"), QStringLiteral("TVA"), QStringLiteral("nette")}) +
        Ligne(8, {QString(), QString(), QString(), QStringLiteral("HT"), QString(), QStringLiteral("HT")}) +
        Ligne(9, {QStringLiteral("VIS440"), QStringLiteral("Vis inox 4x40"), QStringLiteral("100"), QStringLiteral("0,12"), QStringLiteral("20"), QStringLiteral("12,00")}) +
        Ligne(10, {QStringLiteral("CHE8"), QStringLiteral("Chevilles nylon 8 mm"), QStringLiteral("50"), QStringLiteral("0,30"), QStringLiteral("20"), QStringLiteral("15,00")}) +
        Ligne(12, {QString(), QString(), QString(), QString(), QStringLiteral("Total HT"), QStringLiteral("27,00")}) +
        Ligne(13, {QString(), QString(), QString(), QString(), QStringLiteral("TVA 20 %"), QStringLiteral("5,40")}) +
        Ligne(14, {QString(), QString(), QString(), QString(), QStringLiteral("Total TTC"), QStringLiteral("32,40")});
    troisRangees.TableauDebut = 6, troisRangees.TableauFin = 10;
    troisRangees.X = {40, 100, 260, 320, 380, 440};
    // Sentences that hold their quantity and price, their amount in a column of its own (a price of many units rounded to
    // the cent); a sentence whose figures do not make its amount (a price granted below them), one whose only pair is a
    // number and the amount.
    TkPage montantAPart;
    montantAPart.Cellules =
        Ligne(1, {QStringLiteral("Thermique Bastide SARL")}) + Ligne(3, {QStringLiteral("FACTURE N° 2026-131")}) +
        Ligne(4, {QStringLiteral("Date : 14/09/2026")}) + Ligne(6, {QStringLiteral("Désignation des travaux"), QString(), QStringLiteral("Montant HT")}) +
        Ligne(7, {QStringLiteral("Pose de 4 robinets thermostatiques à 81,00 € HT l'unité"), QString(), QStringLiteral("324,00")}) +
        Ligne(8, {QStringLiteral("Plinthes bois posées et peintes : 32 mètres linéaires à 13,33 € HT le mètre"), QString(), QStringLiteral("426,56")}) +
        Ligne(9, {QStringLiteral("Nettoyage de fin de chantier : 3 passages à 40,00 € HT, remisé"), QString(), QStringLiteral("100,00")}) +
        Ligne(10, {QStringLiteral("Lot 1 : dépose de l'ancienne chaudière, forfait 150,00 € HT"), QString(), QStringLiteral("150,00")}) +
        Ligne(11, {QStringLiteral("Chevilles à frapper : 150 pièces à 0,0833 € HT"), QString(), QStringLiteral("12,50")}) +
        Ligne(13, {QString(), QStringLiteral("Total HT"), QStringLiteral("1 013,06")}) +
        Ligne(14, {QString(), QStringLiteral("TVA 10 %"), QStringLiteral("101,31")}) +
        Ligne(15, {QString(), QStringLiteral("Total TTC"), QStringLiteral("1 114,37")});
    montantAPart.TableauDebut = 6, montantAPart.TableauFin = 11;
    montantAPart.X = {40, 400, 480};
    const struct {
        const char* Nom;
        TkPage Page;
        const char* Montant;
        const char* Texte;
        double Total;
        const char* Lignes;  // null: any lines that make the total
    } cas[] = {{"lignes en phrases", phrases, "640,00", "Restauration d'une commode Louis XV, 1 pièce à 640,00 €", 895, nullptr},
               {"en-tête sur trois rangées", troisRangees, "12,00", "Vis inox 4x40", 27, nullptr},
               {"phrases au montant à part", montantAPart, "324,00", "Pose de 4 robinets thermostatiques à 81,00 € HT l'unité", 1013.06,
                "Pose de robinets thermostatiques | 4  x 81 10 % = 324.00\n"
                "Plinthes bois posées et peintes | 32  x 13.33 10 % = 426.56\n"
                "Nettoyage de fin de chantier : 3 passages à 40,00 € HT, remisé | 1  x 100 10 % = 100.00\n"
                "Lot 1 : dépose de l'ancienne chaudière, forfait 150,00 € HT | 1  x 150 10 % = 150.00\n"
                "Chevilles à frapper | 150  x 0.0833 10 % = 12.50"}};
    for (const auto& c : cas)
        for (const TkFormat format : {fClasseur, fWord, fPdf}) {
            SCOPED_TRACE(std::string(c.Nom) + " " + NomDuFormat(format));
            const auto document = LireDocument(Ecrire(c.Page, format, QStringLiteral("designer")));
            TkLecture l = DevinerFeuille(*document, -1);
            ASSERT_GE(l.Feuille, 0);
            const TkFeuille& f = *document->Feuilles[size_t(l.Feuille)];
            TkDesignation d;
            for (const auto& [role, texte] : {std::pair{4, c.Montant}, std::pair{0, c.Texte}}) {
                // A PDF writes the euro sign in letters.
                TkSource source = CaseDuTexte(f, QString::fromUtf8(texte));
                if (!source.Trouvee()) source = CaseDuTexte(f, QString::fromUtf8(texte).replace(QStringLiteral("€"), QStringLiteral("EUR")));
                if (!source.Trouvee()) continue;  // a PDF's run may join the amount to its line's words
                d = DesignerColonne(f, role, source.Ligne, source.Colonne, l);
                EXPECT_FALSE(UneDesignationDeChiffres(l)) << Lignes(l);
            }
            // Lines, each with words, that make the total; or none, and a notice saying why.
            if (l.Lignes.isEmpty()) {
                EXPECT_TRUE(d.Erreur);
                EXPECT_FALSE(d.Message.isEmpty());
            } else {
                double somme = 0;
                for (const TkLigneLue& x : l.Lignes) somme += x.Montant;
                EXPECT_NEAR(somme, c.Total, 0.005) << Lignes(l);
                // A PDF writes the euro sign in letters.
                if (c.Lignes) EXPECT_EQ(S(QString::fromStdString(Lignes(l)).replace(QStringLiteral(" EUR"), QStringLiteral(" €"))), c.Lignes);
            }
        }
}

// A column designated under which the rows hold figures alone: the lines take the text of the row of words above
// their figures; a row of figures with no words above is no line, and the notice says so.
TEST(Designation, LesFiguresPrennentLeTexteAuDessus) {
    TkDocumentLu document;
    TkFeuille& f = document.AjouterFeuille(QStringLiteral("Feuil1"));
    const auto texte = [&](int l, int c, const char* t) { feuilles::Texte(f, l, c, QString::fromUtf8(t)); };
    const auto nombre = [&](int l, int c, double v) { feuilles::Nombre(f, l, c, v); };
    texte(1, 1, "FACTURE N° 7");
    texte(3, 1, "Travaux");
    texte(3, 3, "Montant");
    texte(4, 1, "Peinture du salon");
    texte(5, 1, "deux couches, mat");
    nombre(6, 2, 2);
    nombre(6, 3, 980);
    nombre(7, 2, 1);
    nombre(7, 3, 120);
    texte(9, 2, "Total HT");
    nombre(9, 3, 1100);
    TkLecture l = DevinerFeuille(document, 0);
    // The quantity's column designated as the designation's: its figures name no line.
    DesignerColonne(f, 4, 6, 3, l);
    const TkDesignation d = DesignerColonne(f, 0, 6, 2, l);
    EXPECT_FALSE(UneDesignationDeChiffres(l)) << Lignes(l) << S(d.Message);
    ASSERT_EQ(l.Lignes.size(), 1) << Lignes(l);
    EXPECT_EQ(S(l.Lignes[0].Designation), "Peinture du salon deux couches, mat");
    EXPECT_EQ(l.Lignes[0].Montant, 980);
    EXPECT_TRUE(std::any_of(l.RangeesSansLigne.cbegin(), l.RangeesSansLigne.cend(),
                            [](const QString& r) { return r.contains(QStringLiteral("rangée 7")); }))
        << S(l.RangeesSansLigne.join(u'|'));
}

// The reading tool designates as the window does: the same clicks give the same lines, and says what each did.
TEST(Designation, LOutilDeLectureDesigneCommeLaFenetre) {
    TkFactureDeChantier facture;
    facture.Lignes = LignesDuPremierChantier().mid(0, 3);
    const QString classeur = Ecrire(PageDeChantier(facture), fClasseur, QStringLiteral("outil"));
    const auto document = LireDocument(classeur);
    TkLecture l = DevinerFeuille(*document, -1);
    const TkFeuille& f = *document->Feuilles[0];
    // The amount's column designated on the quantity's cell of the first line, then the designation's on its code.
    DesignerColonne(f, 4, kLigneEnTete + 2, 3, l);
    DesignerColonne(f, 0, kLigneEnTete + 1, 1, l);
    const TkSortieLireDocument s =
        LancerLireDocument({QStringLiteral("--designer"), QStringLiteral("montant=C%1,designation=A%2").arg(kLigneEnTete + 2).arg(kLigneEnTete + 1), classeur});
    ASSERT_EQ(s.Code, 0) << S(s.Erreur);
    const auto json = nlohmann::ordered_json::parse(s.Texte.toStdString());
    ASSERT_EQ(json.size(), 1u);
    ASSERT_EQ(json[0]["Designations"].size(), 2u);
    EXPECT_EQ(json[0]["Designations"][0]["Designation"], "montant=C16");
    EXPECT_EQ(json[0]["Designations"][0]["Message"], "La colonne C est désormais : Montant (elle était : Quantité).");
    ASSERT_EQ(json[0]["Lignes"].size(), size_t(l.Lignes.size()));
    for (qsizetype i = 0; i < l.Lignes.size(); ++i) {
        EXPECT_EQ(json[0]["Lignes"][i]["Designation"], S(l.Lignes[i].Designation));
        EXPECT_EQ(json[0]["Lignes"][i]["Montant"], l.Lignes[i].Montant);
    }
    for (const QString& faux : {QStringLiteral("montant"), QStringLiteral("poids=A1"), QStringLiteral("montant=1A")})
        EXPECT_EQ(LancerLireDocument({QStringLiteral("--designer"), faux, classeur}).Code, 2) << S(faux);
}
