// The layout of the page's presentations: without a base, the register's list and head, the editor's cards.
#include "PageFacturesEcranTests.h"

// Opens the page at chosen sizes and compares the geometry, visibility and painted colours of its
// parts with fixed margins: 24 pixels at the sides, 84 above the content. The tests bring the page
// to one of its presentations (no base, register, editor) through Activer, MontrerRegistre or
// OuvrirFacture, then measure. After a direct resize the pending events are processed before any
// measure is taken. Texts painted on the page itself are checked by their colour in a rendered
// image, the others through their widgets.
TEST_F(PageFactures, SansBaseLaPageMeneALEntreprise) {
    const qint64 id = Enregistre(Juin(1));
    PoserArguments({QStringLiteral("--facture=") + QString::number(id)});
    Ouvrir();
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
    // The company closes while an invoice is open in the editor, so the activation has to hide the
    // editor's widgets as well as the register's.
    FermerEntreprise();
    Page->Activer();
    auto* avis = W<TkAvis>("FSansBase");
    EXPECT_TRUE(avis->isVisible());
    EXPECT_EQ(avis->Titre(), QStringLiteral("Décrivez d'abord votre entreprise"));
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avInfo);
    for (const char* nom : {"FRegistre", "FDefil", "FNouvelle", "FRetour", "FAlerte", "FEmettre"}) EXPECT_FALSE(W(nom)->isVisible()) << nom;
    auto* decrire = W<TkBouton>("FDecrire");
    ASSERT_TRUE(decrire->isVisible());
    EXPECT_EQ(avis->geometry().topLeft(), QPoint(24, 84));
    EXPECT_EQ(avis->width(), 760);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 14
    // pixels.
    EXPECT_EQ(decrire->y(), avis->geometry().bottom() + 1 + 14);
    int page = -1;
    // The index arrives as a quint8, so the initial -1 can't be mistaken for a page: it remains
    // only if the click calls nothing.
    MontrerPage = [&page](quint8 AIndex) { page = AIndex; };
    QTest::mouseClick(decrire, Qt::LeftButton);
    EXPECT_EQ(page, 2);
}

TEST_F(PageFactures, UneBaseRefuseeSeNommeSansBoutonDeDescription) {
    const QString chemin = Base().Chemin();
    FermerEntreprise();
    // The file exists but holds no database. This is the refused base, unlike the previous test
    // where no company is open, and the two assertions below make sure of that state before the
    // page is opened.
    EcrireOctets(chemin, QByteArray(4096, 'x'));
    OuvrirEntreprise();
    ASSERT_FALSE(BaseOuverte());
    ASSERT_FALSE(RefusBase().isEmpty());
    Ouvrir();
    auto* avis = W<TkAvis>("FSansBase");
    EXPECT_TRUE(avis->isVisible());
    EXPECT_EQ(avis->Titre(), QStringLiteral("La base de l'entreprise ne s'ouvre pas"));
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avErreur);
    // The reason for the refusal is the notice's only line, word for word.
    EXPECT_EQ(avis->Lignes(), QStringList{RefusBase()});
    EXPECT_FALSE(W("FDecrire")->isVisible());
}

TEST_F(PageFactures, LaListeEtLeDefilementGardentQuatreVingtsPixels) {
    const qint64 id = Enregistre(Juin(1));
    // A failed copy on record brings up the alert, which takes height from the list in a page only
    // 260 pixels high.
    EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), QStringLiteral("2026-06-14 18:05 Disque plein."));
    Ouvrir(QSize(900, 260));
    ASSERT_TRUE(Alerte()->isVisible());
    EXPECT_EQ(Registre()->height(), 80);
    EXPECT_EQ(Registre()->width(), 900 - 48);
    Page->OuvrirFacture(id);
    // At 200 pixels the editor would have 200 - 84 - 34 - 30 = 52 left for its scrolling area, so
    // the floor of 80 applies. At 700 the same sum gives 552 and the area follows the page.
    Page->resize(900, 200);
    QCoreApplication::processEvents();
    auto* defil = W<TkDefilement>("FDefil");
    EXPECT_TRUE(defil->isVisible());
    EXPECT_EQ(defil->height(), 80);
    EXPECT_EQ(defil->geometry().topLeft(), QPoint(24, 84 + 34 + 30));
    Page->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(defil->height(), 700 - 84 - 34 - 30);
    // Empties the failure written at the start, so that the alert doesn't outlast this test.
    EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), QString());
}

TEST_F(PageFactures, LEnTeteDuRegistreMontreLeProchainNumeroEtLaReleve) {
    Serie();
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    Ouvrir();
    auto* relever = W<TkBouton>("FReleverRegistre");
    ASSERT_TRUE(relever->isVisible());
    EXPECT_EQ(relever->geometry().right() + 1, Page->width() - 24);
    // The header text lies between the two buttons, 16 pixels after the left one and 14 before the
    // right one. Its band is 34 pixels high, split below into two lines of 17.
    const int xa = W("FNouvelAcompte")->geometry().right() + 1 + 16, xb = relever->x() - 14;
    const QRect haut(xa, 84, xb - xa, 17), bas(xa, 84 + 17, xb - xa, 17);
    // Sampled near the corner of the band, as the background against which ink is told from an
    // empty area.
    const QColor fond = Image().pixelColor(xa + 2, 84 + 2);
    auto encre = [&](const QImage& AImage, const QRect& R) { return Encre(AImage, R, !ThemeClair()); };

    // With no fetch yet, the next number alone.
    QImage image = Image();
    EXPECT_FALSE(CouleursProches(encre(image, QRect(xa, 84, xb - xa, 34)), fond, 30));
    // A failed fetch colours the second line alone; the first keeps its grey in both cases. The
    // last check is needed because an empty second line would also pass as "not red".
    for (bool echouee : {false, true}) {
        SCOPED_TRACE(echouee);
        Page->SetDerniereReleve(QStringLiteral("Dernière relève à 10:30"), echouee);
        image = Image();
        EXPECT_TRUE(CouleursProches(encre(image, haut), CouleurTexte3, 60));
        const QColor ligne2 = encre(image, bas);
        EXPECT_EQ(CouleursProches(ligne2, CouleurErreur, 60), echouee) << ligne2.name().toStdString();
        EXPECT_FALSE(CouleursProches(ligne2, fond, 30));
    }

    // A plain message takes the header; an error goes to the notice.
    Page->Signaler(QStringLiteral("Facture supprimée."), false);
    EXPECT_FALSE(W("FAvisRegistre")->isVisible());
    Page->Signaler(QStringLiteral("La base est occupée."), true);
    EXPECT_TRUE(W("FAvisRegistre")->isVisible());
}

TEST_F(PageFactures, LesCartesDeLEditeurSuiventLaFacture) {
    const qint64 saisie = Enregistre(Juin(1));
    TkFactureSaisie avoir = Brouillon(Juin(2), 0, QStringLiteral("381"));
    const qint64 idAvoir = EnregistrerFacture(Base(), avoir);
    TkFactureSaisie acompte = Brouillon(Juin(2), 0, QStringLiteral("386"));
    const qint64 idAcompte = EnregistrerFacture(Base(), acompte);
    TkFactureSaisie lue = Brouillon(Juin(3));
    lue.Origine = QStringLiteral("DOCUMENT");
    // The document said other totals than the lines give.
    lue.ATotauxLus = true;
    // 90 and 108 agree with each other at 20 % VAT, so the only gap is with the lines. It is what
    // brings up FEcartAccepte for this draft alone.
    lue.TotalHtLu = TkMontant::DeEntier(90);
    lue.TotalTtcLu = TkMontant::DeEntier(108);
    const qint64 idLue = EnregistrerFacture(Base(), lue);
    qint64 emise = 0;
    Emis(Juin(4), &emise);
    Ouvrir();
    // Reads the cards from the surface at each call, since they change with the invoice opened.
    auto titres = [this] {
        QStringList r;
        for (const TkCarteForm& c : W<TkDefilement>("FDefil")->Surface()->Cartes()) r << c.Titre;
        return r;
    };
    const struct {
        qint64 Id;
        QStringList Cartes;
        bool Corrigee;
    } cas[] = {
        {saisie, {QStringLiteral("La facture"), QStringLiteral("Les lignes")}, false},
        // The first card names the document as what it is.
        {idAvoir, {QStringLiteral("L'avoir"), QStringLiteral("Les lignes")}, true},
        {idAcompte, {QStringLiteral("La facture d'acompte"), QStringLiteral("Les lignes")}, false},
        {idLue, {QStringLiteral("La facture"), QStringLiteral("Les lignes"), QStringLiteral("Le document d'origine")}, false},
        {emise, {QStringLiteral("La facture"), QStringLiteral("Les lignes"), QStringLiteral("Le fichier émis")}, false},
    };
    // The same page shows the five invoices in turn, so a card or a field left over from the
    // previous one would fail the next case.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Id);
        Page->OuvrirFacture(c.Id);
        ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        EXPECT_EQ(titres(), c.Cartes);
        EXPECT_EQ(W("FCorrigee")->isVisible(), c.Corrigee);
        EXPECT_EQ(W("FEcartAccepte")->isVisible(), c.Id == idLue);
        // The totals block beside the add button: half the card at most.
        const QRect ajouter = W("FAjouterLigne")->geometry();
        const QRect totaux = Page->RectTotaux();
        EXPECT_EQ(totaux.top(), ajouter.top());
        EXPECT_LE(totaux.width(), 340);
        EXPECT_GT(totaux.left(), ajouter.right());
        Page->MontrerRegistre();
    }

    // The editor's message line, under the toolbar: green, or red for an error.
    Page->OuvrirFacture(saisie);
    // The band starts at 122, that is 84 + 38, and spans the page less its two margins of 24.
    const QRect ligne(24, 84 + 38, Page->width() - 48, 22);
    for (bool erreur : {false, true}) {
        SCOPED_TRACE(erreur);
        Page->Signaler(QStringLiteral("Brouillon enregistré."), erreur);
        EXPECT_TRUE(Contient(Image(), ligne, erreur ? CouleurErreur : CouleurSucces));
        // The error colour must also be absent from the plain message, or a line painted in both
        // colours would pass.
        EXPECT_EQ(Contient(Image(), ligne, CouleurErreur), erreur);
    }
    const size_t avant = Page->Lignes().size();
    QTest::mouseClick(W("FAjouterLigne"), Qt::LeftButton);
    // Fatal if it fails, since the checks below read the last row as the new one: it must stand
    // under the first, be visible, and count as a change before anything is typed.
    ASSERT_EQ(Page->Lignes().size(), avant + 1);
    EXPECT_GT(Page->Lignes().back()->Designation->y(), Page->Lignes().front()->Designation->y());
    EXPECT_TRUE(Page->Lignes().back()->Designation->isVisible());
    EXPECT_TRUE(Page->AChangements());
}
