// The document window's layout for each kind of document, and what it paints itself: the sheet chooser and the
// message line.
#include "FenetreDocumentTests.h"

// Opens one window per kind of document and recomputes the expected rectangles from the window's
// size, so a change of margin or split in the layout must be repeated in the formulas below.
TEST_F(FenetreDocument, DispositionSelonLeDocument) {
    const QString seule = Classeur(QStringLiteral("une.xlsx"), {FeuilleFacture()});
    const QString deux = Classeur(QStringLiteral("deux.xlsx"),
                                  {"<sheetData>" + Rangee(1, Cellule("A1", "Notes")) + "</sheetData>", FeuilleFacture()});
    const QString csv = Fichier(QStringLiteral("ventes.csv"), Csv);
    const QString pdf = Fixture(QStringLiteral("lecture-pdf-texte/writer-facture.pdf"));
    const QString fe = Cii();
    const struct {
        QString Fichier;
        bool Choix, Vue, Pages;
        const char* SousTitre;
    } cas[] = {{seule, false, true, false, "une.xlsx · feuille « Feuil1 »"},
               {deux, true, true, false, "deux.xlsx · feuille « Feuil2 »"},
               {csv, false, true, false, "ventes.csv"},
               {pdf, false, true, true, "writer-facture.pdf · document PDF"},
               {fe, false, false, false, "facture.xml · facture électronique CII"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(S(c.Fichier));
        Ouverte f(*B, c.Fichier);
        // The window has not been shown here, so isVisible() would be false for its children;
        // isHidden() tells only whether a widget was itself hidden.
        EXPECT_EQ(!f->Feuilles()->isHidden(), c.Choix);
        EXPECT_EQ(!f->Vue()->isHidden(), c.Vue);
        EXPECT_EQ(f->Vue()->EnPages(), c.Pages);
        EXPECT_EQ(S(f->SousTitre()), c.SousTitre);
        // yB is the top of the button row, 38 pixels high and 24 above the bottom edge; wv is the
        // view's share, 55 % of the width between the margins. QRect's bottom() and right() are
        // inclusive, hence yB + 37 and the extra -1 in the checks below.
        const int m = 24, T = 116, yB = f->height() - 24 - 38, W = f->width() - 48, wv = qRound(W * 0.55);
        EXPECT_EQ(f->BoutonCreer()->geometry().bottom(), yB + 37);
        EXPECT_EQ(f->BoutonCreer()->geometry().right(), f->width() - m - 1);
        EXPECT_EQ(f->BoutonAnnuler()->geometry().right(), f->BoutonCreer()->x() - 10 - 1);
        if (c.Vue) {
            // The chooser pushes the view down by its own 32 pixels and a gap of 10.
            const int haut = c.Choix ? T + 42 : T;
            EXPECT_EQ(f->Vue()->geometry(), QRect(m, haut, wv, yB - 16 - haut));
            // The panel starts 8 pixels above T, yet both end at the same height: T - 8 + (yB - 8
            // - T) gives yB - 16, where the view stops too.
            EXPECT_EQ(f->Defil()->geometry(), QRect(m + wv + 16, T - 8, W - wv - 16, yB - 8 - T));
            EXPECT_NE(f->ListeLignes()->focusPolicy(), Qt::NoFocus);
        } else {
            EXPECT_EQ(f->Defil()->geometry(), QRect(m, T - 8, W, yB - 8 - T));
            EXPECT_EQ(f->ListeLignes()->focusPolicy(), Qt::NoFocus);
        }
        if (c.Choix) {
            EXPECT_EQ(f->Feuilles()->geometry(), QRect(m + 70, T, 320, 32));
        }
        // Delimited text keeps its lines to its invoices list; the others the reverse.
        const bool csvFichier = c.Fichier == csv;
        EXPECT_EQ(f->ListeCsv()->isHidden(), !csvFichier);
        EXPECT_EQ(f->ListeLignes()->isHidden(), csvFichier);
        EXPECT_EQ(f->Valeur(TkChampDoc::cdNumero)->isHidden(), csvFichier);
        EXPECT_TRUE(f->BoutonRevenir()->isHidden());
        if (csvFichier) {
            EXPECT_EQ(f->Lectures().size(), 3);
        }
    }

    // A wide window: the e-invoice file's panel takes the whole width, and
    // its content at most 1040 pixels of it.
    Ouverte large(*B, fe);
    // Shown before it is resized: Qt puts off the resize event of a hidden widget, and the layout
    // must have run when the widths are read.
    large->show();
    large->resize(1600, 800);
    EXPECT_EQ(large->Defil()->width(), 1600 - 48);
    EXPECT_EQ(large->Avis()->width(), 1040);
    Ouverte tableur(*B, seule);
    tableur->show();
    tableur->resize(1600, 800);
    // With 1552 pixels between the margins, the view takes 55 %, or 853.6 rounded to 854, and a
    // gap of 16 follows. That leaves the panel 682 pixels, too few for the 1040 limit, so the
    // notice fills its usable width.
    EXPECT_EQ(tableur->Defil()->x(), 24 + 854 + 16);
    EXPECT_EQ(tableur->Avis()->width(), tableur->Defil()->LargeurUtile());
}

TEST_F(FenetreDocument, LeChoixDeFeuilleEtSonEtiquettePeints) {
    const QString deux = Classeur(QStringLiteral("deux.xlsx"),
                                  {"<sheetData>" + Rangee(1, Cellule("A1", "Notes")) + "</sheetData>", FeuilleFacture()});
    const QString seule = Classeur(QStringLiteral("une.xlsx"), {FeuilleFacture()});
    for (const auto& [fichier, etiquette] : {std::pair(deux, true), std::pair(seule, false)}) {
        Ouverte f(*B, fichier);
        // The guessing chose the sheet of the invoice.
        EXPECT_EQ(f->FeuilleCourante()->Nom, etiquette ? QStringLiteral("Feuil2") : QStringLiteral("Feuil1"));
        EXPECT_EQ(f->Vue()->Feuille(), f->FeuilleCourante());
        // The label is painted by the window and is no widget, so it is looked for in the pixels
        // left of the chooser, which starts at x = 94. Ink within 20 of the background counts as
        // no label.
        const QColor encre = Encre(PeintureSeule(*f.F), QRect(24, 116, 64, 32), false);
        EXPECT_EQ(!CouleursProches(encre, CouleurFond, 20), etiquette) << S(fichier);
    }
}

TEST_F(FenetreDocument, LigneDeMessage) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    const QString devis = Classeur(QStringLiteral("devis.xlsx"), {FeuilleFacture("DEVIS N° D-2024-007", "Libellé")});
    const QString csv = Fichier(QStringLiteral("ventes.csv"), Csv);
    const QString fe = Cii();

    // A template for the quote's layout: the quote's own message still comes first.
    const auto doc = LireDocument(devis);
    const TkLecture lue = DevinerFeuille(*doc, -1);
    EnregistrerModeleLecture(*B, GenreDuDocument(*doc), QStringLiteral("Morel"), *doc->Feuilles[0], lue);

    // Both readings come from one file and differ only in Refus: emptied for the accepted one,
    // whatever the reading put there, then given one reason for the refused one.
    TkLectureFE acceptee = LireFichierFe(*B, fe);
    acceptee.Refus.clear();
    TkLectureFE refusee = acceptee;
    refusee.Refus << QStringLiteral("Une raison.");

    // Each case holds a function, as the windows are opened with different arguments; a window is
    // made only when its turn comes in the loop.
    const struct {
        const char* Nom;
        std::function<Ouverte()> Ouvrir;
        QString Message;
        bool Erreur;
    } cas[] = {
        {"e-facture refusée", [&] { return Ouverte(*B, fe, refusee); },
         QStringLiteral("Ce fichier ne devient pas un brouillon : la raison est dite à droite."), true},
        {"e-facture", [&] { return Ouverte(*B, fe, acceptee); },
         QStringLiteral("Une facture électronique (CII) se lit telle quelle : vérifiez-la, puis créez le brouillon."), false},
        {"devis", [&] { return Ouverte(*B, devis); },
         QStringLiteral("Ce document est un devis : rien ne sera créé. Lisez la facture qui en a été tirée."), true},
        {"texte délimité", [&] { return Ouverte(*B, csv); },
         QStringLiteral("Vérifiez les factures que ce fichier porte, puis créez leurs brouillons."), false},
        {"facture", [&] { return Ouverte(*B, facture); }, MessageParDefaut, false},
    };
    for (const auto& c : cas) {
        Ouverte f = c.Ouvrir();
        EXPECT_EQ(S(f->Message()), S(c.Message)) << c.Nom;
        EXPECT_EQ(f->MessageErreur(), c.Erreur) << c.Nom;
        // The message line lies above the content, from y = 84, and its ink must follow the same
        // error flag as MessageErreur().
        const QColor encre = Encre(PeintureSeule(*f.F), QRect(24, 84, 400, 14), false);
        EXPECT_TRUE(CouleursProches(encre, c.Erreur ? CouleurErreur : CouleurTexte2, 60)) << c.Nom;
    }
    // The template is recognised even though the message never mentions it: it shows in the id and
    // at the end of the subtitle.
    Ouverte d(*B, devis);
    EXPECT_GT(d->IdModele(), 0);
    EXPECT_TRUE(d->SousTitre().endsWith(QStringLiteral(" · modèle « Morel »"))) << S(d->SousTitre());
}
