// The document window learns a layout from the draft made of its first document, and reads the next document of that
// layout by itself: its workbook's sheet named after the invoice's number, other lines, another number and date.
#include <gtest/gtest.h>

#include "../reading/FacturesDeChantier.h"
#include "EntrepriseExemple.h"
#include "Kelto.Dialogue.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.Import.h"
#include "Kelto.Modeles.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"

#include <tuple>

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// The window on a document read by the real readers; it holds the document.
struct TkFenetreSurDocument {
    std::unique_ptr<TkDocumentLu> Doc;
    std::unique_ptr<TkFenetreDocument> F;
    TkFenetreSurDocument(TkBase& B, const QString& AFichier)
        : Doc(LireDocument(AFichier)), F(TkFenetreDocument::Creer(B, AFichier, Doc.get(), TkLectureFE())) {}
};
}  // namespace

TEST(FenetreDocumentModele, LaFactureSuivanteSeLitSansRienDesigner) {
    ChoisirTheme(0);
    TkBase& B = CreerEntreprise();
    CompleterEntrepriseExemple(B);
    PoserRepondeur([](TkQuestion&) { return true; });
    for (const pages::TkFormat format : {pages::fClasseur, pages::fPdf}) {
        SCOPED_TRACE(pages::NomDuFormat(format));
        B.Executer(QStringLiteral("DELETE FROM MODELES"));
        chantier::TkFactureDeChantier premiere;
        premiere.Lignes = chantier::LignesDuPremierChantier();
        premiere.NomFeuille = premiere.Numero;
        {
            TkFenetreSurDocument w(B, pages::Ecrire(chantier::PageDeChantier(premiere), format, QStringLiteral("chantier-114")));
            ASSERT_EQ(w.F->Lecture().Lignes.size(), 12) << S(w.F->Lecture().Remarques.join(u'|'));
            // The client designated by the user: the designation confirms it, and the reading is kept as the layout's.
            w.F->SurDesigner(TkChampDoc::cdClient);
            const TkSource client = w.F->Lecture().SourceClient;
            if (client.Trouvee()) w.F->SurCellule(client.Ligne, client.Colonne);
            EXPECT_EQ(S(w.F->RaisonDeNePasRetenir()), "") << S(w.F->ValeursNonConfirmees());
            w.F->CreerBrouillons();
            ASSERT_EQ(w.F->Resultat().Ids.size(), 1) << S(w.F->Message());
        }
        ASSERT_EQ(ListerModelesLecture(B).size(), 1);

        chantier::TkFactureDeChantier suivante;
        suivante.Numero = QStringLiteral("FA-2026-131");
        suivante.Date = QStringLiteral("02/06/2026");
        suivante.Lignes = chantier::LignesDuPremierChantier().mid(3, 4);
        suivante.NomFeuille = suivante.Numero;
        TkFenetreSurDocument w(B, pages::Ecrire(chantier::PageDeChantier(suivante), format, QStringLiteral("chantier-131")));
        EXPECT_EQ(w.F->IdModele(), ListerModelesLecture(B).first().Id);
        const TkLecture& l = w.F->Lecture();
        EXPECT_EQ(S(l.Numero), "FA-2026-131");
        EXPECT_EQ(l.DateFacture, TkDate::Encoder(2026, 6, 2));
        ASSERT_EQ(l.Lignes.size(), 4);
        EXPECT_EQ(S(l.Lignes[0].Designation), "Dépose de l'ancien revêtement");
        // Nothing asked again: no value in doubt, nothing missing, the lines make the document's totals.
        EXPECT_EQ(S(w.F->ValeursNonConfirmees()), "");
        EXPECT_EQ(S(w.F->ValeursNonTrouvees()), "");
        EXPECT_EQ(S(w.F->EcartAvecLeDocument()), "");
    }
    PoserRepondeur(nullptr);
    FermerEntreprise();
}

namespace {
// The company's invoice whose lines stand on two rows under headings no list knows (the code and the text, then the
// value under them): read with nothing designated, it gives no line.
pages::TkPage FactureSurDeuxRangees(const QString& ANumero, const QString& ADate, const QList<std::tuple<const char*, const char*, const char*>>& ALignes,
                                    const char* AHt, const char* ATva, const char* ATtc) {
    using pages::Ligne;
    pages::TkPage p;
    p.NomFeuille = ANumero;
    p.Cellules = Ligne(1, {QStringLiteral("Atelier Dupré")}) + Ligne(2, {QStringLiteral("3 rue des Lilas, 69003 Lyon")}) +
                 Ligne(3, {QStringLiteral("SIRET 732 829 320 00009")}) +
                 Ligne(5, {QString(), QString(), QString(), QStringLiteral("Confiserie Bastide")}) +
                 Ligne(6, {QString(), QString(), QString(), QStringLiteral("12 cours Mirabeau")}) +
                 Ligne(7, {QString(), QString(), QString(), QStringLiteral("13100 Aix-en-Provence")}) +
                 Ligne(9, {QStringLiteral("FACTURE N° ") + ANumero}) + Ligne(10, {QStringLiteral("Date : ") + ADate}) +
                 Ligne(12, {QStringLiteral("Art."), QStringLiteral("Texte"), QString(), QString(), QStringLiteral("Valeur")});
    int r = 13;
    for (const auto& [code, texte, valeur] : ALignes) {
        p.Cellules += Ligne(r++, {QString::fromUtf8(code), QString::fromUtf8(texte)});
        p.Cellules += Ligne(r++, {QString(), QString(), QString(), QString(), QString::fromUtf8(valeur)});
    }
    p.TableauDebut = 12, p.TableauFin = r - 1;
    p.Cellules += Ligne(r + 1, {QString(), QString(), QString(), QStringLiteral("Total HT"), QString::fromUtf8(AHt)});
    p.Cellules += Ligne(r + 2, {QString(), QString(), QString(), QStringLiteral("TVA 20 %"), QString::fromUtf8(ATva)});
    p.Cellules += Ligne(r + 3, {QString(), QString(), QString(), QStringLiteral("Total TTC"), QString::fromUtf8(ATtc)});
    return p;
}

std::string LignesDeLaLecture(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes) r.append(QStringLiteral("%1 %2x%3=%4").arg(l.Designation).arg(l.Quantite).arg(l.PrixUnitaire).arg(l.Montant));
    return S(r.join(u'|'));
}
}  // namespace

// A first document from which the reading gets no line: the user designates the amount's column, then the
// designation's, on its first line; the lines read make the draft, the reading is kept, and the next document of the
// layout reads by itself.
TEST(FenetreDocumentModele, LesLignesDesigneesFontLeModeleDeLaSuivante) {
    ChoisirTheme(0);
    TkBase& B = CreerEntreprise();
    CompleterEntrepriseExemple(B);
    PoserRepondeur([](TkQuestion&) { return true; });
    {
        TkFenetreSurDocument w(B, pages::Ecrire(FactureSurDeuxRangees(QStringLiteral("F-2026-020"), QStringLiteral("04/05/2026"),
                                                                      {{"NG250", "Nougat de l'Abbaye 250g", "91,00"}, {"CA200", "Calissons d'Aix 200g", "74,40"}},
                                                                      "165,40", "33,08", "198,48"),
                                                pages::fClasseur, QStringLiteral("F-2026-020")));
        EXPECT_TRUE(w.F->Lecture().Lignes.isEmpty()) << LignesDeLaLecture(w.F->Lecture());
        for (const auto& [role, ligne, colonne] : {std::tuple{4, 14, 5}, std::tuple{0, 13, 2}}) {
            w.F->Role()->SetIndex(role);
            w.F->SurDesignerColonne();
            w.F->SurCellule(ligne, colonne);
            EXPECT_FALSE(w.F->Message().isEmpty());
        }
        EXPECT_EQ(LignesDeLaLecture(w.F->Lecture()), "Nougat de l'Abbaye 250g 1x91=91|Calissons d'Aix 200g 1x74.4=74.4");
        EXPECT_EQ(S(w.F->RaisonDeNePasRetenir()), "") << S(w.F->ValeursNonConfirmees());
        w.F->CreerBrouillons();
        ASSERT_EQ(w.F->Resultat().Ids.size(), 1) << S(w.F->Message());
    }
    ASSERT_EQ(ListerModelesLecture(B).size(), 1);

    TkFenetreSurDocument w(B, pages::Ecrire(FactureSurDeuxRangees(QStringLiteral("F-2026-027"), QStringLiteral("19/05/2026"),
                                                                  {{"PN100", "Pâte de fruits 100g", "87,00"},
                                                                   {"NG250", "Nougat de l'Abbaye 250g", "45,50"},
                                                                   {"BE150", "Berlingots 150g", "24,80"}},
                                                                  "157,30", "31,46", "188,76"),
                                            pages::fClasseur, QStringLiteral("F-2026-027")));
    EXPECT_EQ(w.F->IdModele(), ListerModelesLecture(B).first().Id);
    const TkLecture& l = w.F->Lecture();
    EXPECT_EQ(S(l.Numero), "F-2026-027");
    EXPECT_EQ(l.DateFacture, TkDate::Encoder(2026, 5, 19));
    EXPECT_EQ(LignesDeLaLecture(l), "Pâte de fruits 100g 1x87=87|Nougat de l'Abbaye 250g 1x45.5=45.5|Berlingots 150g 1x24.8=24.8");
    EXPECT_EQ(S(w.F->ValeursNonConfirmees()), "");
    EXPECT_EQ(S(w.F->ValeursNonTrouvees()), "");
    EXPECT_EQ(S(w.F->EcartAvecLeDocument()), "");
    PoserRepondeur(nullptr);
    FermerEntreprise();
}
