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
