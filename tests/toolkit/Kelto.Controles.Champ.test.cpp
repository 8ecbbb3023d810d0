#include "ControlesTests.h"

// ---- Edit field ----------------------------------------------------------
namespace {
void OuvrirMenuDe(TkChamp& AChamp) {
    QLineEdit* e = AChamp.Saisie();
    QContextMenuEvent demande(QContextMenuEvent::Mouse, QPoint(4, 4), e->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(e, &demande);
}

bool Actif(const TkChamp& AChamp, int ATag) { return AChamp.Menu()->Elements[ATag].Actif; }

// The items of a field's menu, by their place in it.
enum { Annuler = 0, Couper = 2, Copier = 3, Coller = 4, Supprimer = 5, Tout = 7 };

// A field shown in a window of its own, the focus in its edit box.
struct TkChampAuFocus {
    Fenetre F;
    TkChamp Champ{&F.W};
    TkChampAuFocus() {
        Champ.setGeometry(10, 10, 200, 32);
        Champ.show();
        Champ.Saisie()->setFocus();
    }
};
}  // namespace

TEST_F(Controles, ChampEnCouleurs) {
    const struct {
        bool LectureSeule;
        bool SurCarte;
        bool Focus;
        QColor* Boite;
        QColor* Cadre;
        QColor* Texte;
    } cas[] = {
        {true, false, false, &CouleurCarte, &CouleurSurvol, &CouleurTexte2},
        {true, false, true, &CouleurCarte, &CouleurSurvol, &CouleurTexte2},
        {true, true, true, &CouleurCarte, &CouleurSurvol, &CouleurTexte2},
        {false, false, false, &CouleurCarte, &CouleurBordure, &CouleurTexte},
        {false, false, true, &CouleurCarte, &CouleurAccent, &CouleurTexte},
        {false, true, true, &CouleurCreux, &CouleurAccent, &CouleurTexte},
    };
    for (quint8 theme : {0, 1, 2}) {
        ChoisirTheme(theme);
        for (const auto& c : cas) {
            Fenetre f;
            TkChamp champ(&f.W);
            QLineEdit autre(&f.W);
            autre.setGeometry(0, 150, 100, 30);
            champ.setGeometry(10, 10, 300, 36);
            // Full blocks: whole pixels of ink, the colour itself.
            champ.SetTexte(QStringLiteral("████████"));
            champ.SetSurCarte(c.SurCarte);
            champ.SetLectureSeule(c.LectureSeule);
            autre.show();
            champ.show();
            if (c.Focus)
                champ.Saisie()->setFocus();
            else
                autre.setFocus();
            ASSERT_EQ(champ.Saisie()->hasFocus(), c.Focus);
            const QImage image = champ.grab().toImage();
            const QString quoi = QStringLiteral("%1 %2 %3 %4").arg(theme).arg(c.LectureSeule).arg(c.SurCarte).arg(c.Focus);
            EXPECT_TRUE(Proche(image.pixelColor(6, 18), *c.Boite)) << qPrintable(quoi);
            EXPECT_TRUE(Proche(image.pixelColor(280, 18), *c.Boite)) << qPrintable(quoi);  // the edit box, past the text
            // The outline is 1 px wide, centred on the line between the first two pixel columns.
            const QColor cadre = image.pixelColor(1, 18), attendu = MelangerCouleurs(*c.Cadre, *c.Boite, 0.5);
            EXPECT_TRUE(Proche(cadre, attendu, 3)) << qPrintable(quoi) << " " << qPrintable(cadre.name()) << " "
                                                   << qPrintable(attendu.name());
            const QColor encre = Encre(image, QRect(14, 4, 30, 28), !ThemeClair());  // short of the text cursor
            EXPECT_TRUE(Proche(encre, *c.Texte, 6)) << qPrintable(quoi) << " " << qPrintable(encre.name());
        }
    }
}

TEST_F(Controles, ChampChangeEtSortie) {
    Fenetre f;
    TkChamp champ(&f.W);
    champ.setGeometry(10, 10, 200, 32);
    QLineEdit suivant(&f.W);
    suivant.setGeometry(10, 60, 200, 30);
    champ.show();
    suivant.show();
    int changements = 0, sorties = 0;
    champ.OnChange = [&](QWidget* AEmetteur) { changements += AEmetteur == &champ ? 1 : 100; };
    QObject::connect(&champ, &TkChamp::sortie, [&] { ++sorties; });

    // Typed and programmatic texts both fire OnChange.
    champ.Saisie()->setFocus();
    QTest::keyClicks(champ.Saisie(), QStringLiteral("ab"));
    EXPECT_EQ(changements, 2);
    champ.SetTexte(QStringLiteral("xyz"));
    EXPECT_EQ(changements, 3);
    EXPECT_EQ(champ.Texte(), QStringLiteral("xyz"));

    // Its own context menu opening and closing: no exit.
    OuvrirMenuDe(champ);
    ASSERT_TRUE(champ.Menu()->isVisible());
    QTest::keyClick(champ.Menu(), Qt::Key_Escape);
    EXPECT_FALSE(champ.Menu()->isVisible());
    EXPECT_EQ(sorties, 0);

    // Another window activated: no exit.
    QWidget ailleurs;
    ailleurs.setGeometry(600, 0, 100, 100);
    ailleurs.show();
    ailleurs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ailleurs));
    f.W.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.W));
    EXPECT_TRUE(champ.Saisie()->hasFocus());
    EXPECT_EQ(sorties, 0);

    // Tab leaves the field: an exit.
    QTest::keyClick(champ.Saisie(), Qt::Key_Tab);
    EXPECT_TRUE(suivant.hasFocus());
    EXPECT_EQ(sorties, 1);

    // A press on the frame, outside the edit box, gives it the focus.
    QTest::mouseClick(&champ, Qt::LeftButton, {}, QPoint(3, 16));
    EXPECT_TRUE(champ.Saisie()->hasFocus());
}

// A value longer than its field shows its start while nobody edits it: when
// the program sets it and when the user leaves the field; read-only, the
// field shows no entry hint.
TEST_F(Controles, ChampMontreLeDebutEtSansIndiceEnLectureSeule) {
    Fenetre f;
    TkChamp champ(&f.W);
    champ.setGeometry(10, 10, 120, 32);
    QLineEdit suivant(&f.W);
    suivant.setGeometry(10, 60, 200, 30);
    champ.show();
    suivant.show();
    const QString iban = QStringLiteral("FR76 3000 6000 0112 3456 7890 189");
    champ.SetTexte(iban);
    EXPECT_EQ(champ.Saisie()->cursorPosition(), 0);
    champ.Saisie()->setFocus();
    champ.Saisie()->end(false);
    QTest::keyClicks(champ.Saisie(), QStringLiteral(" 12"));
    EXPECT_EQ(champ.Saisie()->cursorPosition(), iban.size() + 3);
    QTest::keyClick(champ.Saisie(), Qt::Key_Tab);
    ASSERT_TRUE(suivant.hasFocus());
    EXPECT_EQ(champ.Saisie()->cursorPosition(), 0);

    champ.SetTexte(QString());
    champ.SetIndice(QStringLiteral("jj/mm/aaaa"));
    champ.SetLectureSeule(true);
    EXPECT_TRUE(champ.Saisie()->placeholderText().isEmpty());
    EXPECT_EQ(champ.Indice(), QStringLiteral("jj/mm/aaaa"));
    champ.SetIndice(QStringLiteral("u, h, …"));
    EXPECT_TRUE(champ.Saisie()->placeholderText().isEmpty());
    champ.SetLectureSeule(false);
    EXPECT_EQ(champ.Saisie()->placeholderText(), QStringLiteral("u, h, …"));
}

TEST_F(Controles, ChampGeometrieEtLimite) {
    Fenetre f;
    TkChamp champ(&f.W);
    champ.setGeometry(0, 0, 300, 40);
    champ.show();
    const QRect e = champ.Saisie()->geometry();
    EXPECT_EQ(e.left(), 12);
    EXPECT_EQ(e.width(), 276);
    EXPECT_EQ(e.top(), (40 - e.height()) / 2);
    EXPECT_EQ(champ.Saisie()->font().pixelSize(), 13);
    champ.resize(20, 40);
    EXPECT_EQ(champ.Saisie()->width(), 10);

    champ.SetLongueurMax(3);
    champ.SetTexte(QStringLiteral("abcdef"));
    EXPECT_EQ(champ.Texte(), QStringLiteral("abc"));
    champ.SetLongueurMax(0);
    const QString long_(5000, QLatin1Char('x'));
    champ.SetTexte(long_);
    EXPECT_EQ(champ.Texte(), long_);
    champ.SetIndice(QStringLiteral("Nom du client"));
    EXPECT_EQ(champ.Saisie()->placeholderText(), QStringLiteral("Nom du client"));
}

TEST_F(Controles, ChampMenuSuitLEtat) {
    TkChampAuFocus f;
    TkChamp& champ = f.Champ;
    QClipboard* pp = QGuiApplication::clipboard();

    // An empty field, nothing to paste, nothing to undo.
    pp->clear();
    OuvrirMenuDe(champ);
    ASSERT_EQ(champ.Menu()->Elements.size(), 8);
    EXPECT_TRUE(champ.Menu()->Elements[1].EstSeparateur());
    EXPECT_TRUE(champ.Menu()->Elements[6].EstSeparateur());
    for (int tag : {Annuler, Couper, Copier, Coller, Supprimer, Tout}) EXPECT_FALSE(Actif(champ, tag)) << tag;
    QTest::keyClick(champ.Menu(), Qt::Key_Escape);

    // Typed text that can be undone, a selection, text on the clipboard.
    QTest::keyClicks(champ.Saisie(), QStringLiteral("abc"));
    champ.Saisie()->setSelection(0, 2);
    pp->setText(QStringLiteral("xyz"));
    champ.PreparerMenu();
    for (int tag : {Annuler, Couper, Copier, Coller, Supprimer, Tout}) EXPECT_TRUE(Actif(champ, tag)) << tag;

    // Undone: "Annuler" follows the edit box's own state.
    champ.Saisie()->undo();
    champ.PreparerMenu();
    EXPECT_EQ(Actif(champ, Annuler), champ.Saisie()->isUndoAvailable());
    EXPECT_FALSE(Actif(champ, Tout));  // back to empty

    // Items act on the edit box.
    champ.SetTexte(QStringLiteral("Dupont"));
    champ.PreparerMenu();
    champ.Menu()->Elements[Tout].Action();
    EXPECT_EQ(champ.Saisie()->selectedText(), QStringLiteral("Dupont"));
    champ.PreparerMenu();
    champ.Menu()->Elements[Coller].Action();
    EXPECT_EQ(champ.Texte(), QStringLiteral("xyz"));
}

TEST_F(Controles, ChampEnLectureSeuleRienNeLeChange) {
    TkChampAuFocus f;
    TkChamp& champ = f.Champ;
    QTest::keyClicks(champ.Saisie(), QStringLiteral("abc"));
    champ.SetLectureSeule(true);
    champ.Saisie()->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));

    OuvrirMenuDe(champ);
    for (int tag : {Annuler, Couper, Coller, Supprimer}) EXPECT_FALSE(Actif(champ, tag)) << tag;
    for (int tag : {Copier, Tout}) EXPECT_TRUE(Actif(champ, tag)) << tag;
    QTest::keyClick(champ.Menu(), Qt::Key_Escape);
    // Even run directly, the items that would change the text do nothing.
    for (int tag : {Annuler, Couper, Coller, Supprimer}) {
        champ.Saisie()->selectAll();
        champ.Menu()->Elements[tag].Action();
        EXPECT_EQ(champ.Texte(), QStringLiteral("abc")) << tag;
    }
    champ.Saisie()->selectAll();
    champ.Menu()->Elements[Copier].Action();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
}
