// The document window as it is made and driven from the keyboard: its size on the screen, Enter and Escape, and the
// help on F1.
#include "FenetreDocumentTests.h"

TEST_F(FenetreDocument, EntreeNeFermePas) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    Ouverte f(*B, facture);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    f->activateWindow();
    (void)QTest::qWaitForWindowActive(f.F.get());
    EXPECT_EQ(QApplication::focusWidget(), f->Vue());
    for (QWidget* cible : {static_cast<QWidget*>(f->Vue()), static_cast<QWidget*>(f.F.get())})
        for (Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(cible, touche);
            EXPECT_TRUE(f->isVisible()) << touche;
        }
    QTest::mouseClick(f->BoutonAnnuler(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(FenetreDocument, UnEchecDeConstructionNeLaisseRien) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    const auto doc = LireDocument(facture);
    AltererBrut(B->Chemin(), QStringLiteral("DROP TABLE MODELES"));
    const qsizetype avant = QApplication::allWidgets().size();
    try {
        TkFenetreDocument::Creer(*B, facture, doc.get(), TkLectureFE());
        ADD_FAILURE() << "aucune erreur";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(QApplication::allWidgets().size(), avant);
}

// The size comes from the work area of the screen: two screens given to the
// offscreen platform, each in a program of its own.
TEST(FenetreDocumentEcran, TailleSelonLaZoneDeTravail) {
    for (const auto& [nom, largeur, hauteur] : {std::tuple("1280x720", 1280, 720), std::tuple("800x600", 800, 600)}) {
        const QString config = DossierTemporaire() + QStringLiteral("/ecran-%1.json").arg(QLatin1String(nom));
        EcrireOctets(config, QStringLiteral("{\"screens\": [{\"name\": \"E\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": "
                                            "%2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                                 .arg(largeur)
                                 .arg(hauteur)
                                 .toUtf8());
        QString sortie;
        const int code = RelancerTests(QStringLiteral("FenetreDocumentEcran.DISABLED_Taille%1").arg(QLatin1String(nom)),
                                       {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + config,
                                        QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")},
                                       false, &sortie);
        EXPECT_EQ(code, 0) << S(sortie);
        EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << S(sortie);
    }
}

namespace {
void VerifierTaille(const QSize& AAttendue) {
    TkBase& b = CreerEntreprise();
    CompleterEntrepriseExemple(b);
    const QString fichier = NouveauDossier(QStringLiteral("taille")) + QStringLiteral("/f.xlsx");
    EcrireClasseur(fichier, {FeuilleFacture()});
    {
        Ouverte f(b, fichier);
        EXPECT_EQ(f->size(), AAttendue);
        EXPECT_EQ(f->minimumSize(), QSize(900, 560));
        f->resize(400, 300);
        EXPECT_EQ(f->size(), QSize(900, 560));
    }
    FermerEntreprise();
}
}  // namespace

TEST(FenetreDocumentEcran, DISABLED_Taille1280x720) { VerifierTaille(QSize(1240, 660)); }

TEST(FenetreDocumentEcran, DISABLED_Taille800x600) { VerifierTaille(QSize(900, 560)); }

// Esc after a designation asks before dropping it (the designation stays
// when the user stays); Esc without one, or during one, asks nothing.
TEST_F(FenetreDocument, EchapDemandeAvantDOublierLesDesignations) {
    const QString facture = Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()});
    const struct {
        const char* Nom;
        bool Designer;  // an accepted designation first
        bool EnCours;   // a designation running when Esc comes
        int Reponse;    // -1 not asked, 0 "Rester", 1 "Fermer"
        bool Fermee;
    } cas[] = {
        {"rien de désigné", false, false, -1, true},
        {"désignation en cours", false, true, -1, false},
        {"désigné, rester", true, false, 0, false},
        {"désigné, fermer", true, false, 1, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Ouverte f(*B, facture);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
        TkVueFeuille& vue = *f->Vue();
        if (c.Designer) {
            QTest::mouseClick(f->BoutonDesigner(TkChampDoc::cdObjet), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            CliquerCase(vue, 2, 1);
            ASSERT_TRUE(f->Modifiee());
        }
        if (c.EnCours) QTest::mouseClick(f->BoutonDesigner(TkChampDoc::cdObjet), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QStringList questions;
        PoserRepondeur([&](TkQuestion& Q) {
            questions << Q.Titre;
            return c.Reponse == 1;
        });
        QTest::keyClick(&vue, Qt::Key_Escape);
        PoserRepondeur(nullptr);
        EXPECT_EQ(questions, c.Reponse >= 0 ? QStringList{QStringLiteral("Fermer sans créer le brouillon ?")} : QStringList());
        EXPECT_EQ(f->isVisible(), !c.Fermee);
        if (!c.Fermee && c.Designer) {
            EXPECT_EQ(S(TexteDe(*f.F, TkChampDoc::cdObjet)), "12 rue des Tanneurs, 69003 Lyon (case A2)");
        }
    }

}

// F1 opens the help on reading a document once, whichever control of the
// window holds the focus (a field, a list, a button, the sheet), as the
// window's display delivers the key, and whether or not a window manager
// made the window the active one; a key elsewhere opens nothing.
TEST_F(FenetreDocument, F1OuvreLAideOuQueSoitLeFocus) {
    Ouverte f(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    QStringList sujets;
    const auto avant = OuvrirCarteAide;
    OuvrirCarteAide = [&](const QString& ASujet) { sujets << ASujet; };
    QList<QWidget*> controles{f.F.get()};
    for (QWidget* w : f->findChildren<QWidget*>())
        if (w->isVisible() && w->focusPolicy() != Qt::NoFocus) controles << w;
    ASSERT_GT(controles.size(), 2);
    for (QWidget* w : controles) {
        SCOPED_TRACE(qPrintable(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()));
        w->setFocus();
        sujets.clear();
        QTest::keyClick(f->windowHandle(), Qt::Key_F1);
        EXPECT_EQ(sujets, QStringList{QStringLiteral("lire-un-document")});
        sujets.clear();
        QTest::keyClick(w, Qt::Key_F1);
        EXPECT_EQ(sujets, QStringList{QStringLiteral("lire-un-document")});
    }
    // Another window's F1 is its own.
    QWidget ailleurs;
    ailleurs.show();
    sujets.clear();
    QTest::keyClick(&ailleurs, Qt::Key_F1);
    EXPECT_TRUE(sujets.isEmpty());
    OuvrirCarteAide = avant;
    EXPECT_TRUE(f->isVisible());
}

// F1 where the system refuses to open the help: the window says it on its
// message line, with where the help's file lies, and stays open.
TEST_F(FenetreDocument, LAideQuiNeSOuvrePasLeDitDansLaFenetre) {
    Ouverte f(*B, Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.F.get()));
    const QString refus = QStringLiteral("L'aide ne s'est pas ouverte : le système a refusé de l'ouvrir. Ouvrez son fichier dans "
                                         "votre navigateur : /opt/orv-ledra/aide/index.html");
    const auto avant = OuvrirCarteAide;
    OuvrirCarteAide = [&](const QString&) { throw EkAideNonOuverte(refus); };
    QTest::keyClick(f->windowHandle(), Qt::Key_F1);
    OuvrirCarteAide = avant;
    EXPECT_EQ(S(f->Message()), S(refus));
    EXPECT_TRUE(f->MessageErreur());
    EXPECT_TRUE(f->isVisible());
}

// The help F1 opens from the document window is a window of its own, which
// the document window, waiting for its answer over the main window, does not
// hold: it takes the keys the display gives it; the main window does not.
TEST_F(FenetreDocument, LAideOuverteParF1NEstPasTenueParLaFenetre) {
    QLineEdit principale;
    principale.show();
    std::unique_ptr<TkDocumentLu> doc = LireDocument(Classeur(QStringLiteral("facture.xlsx"), {FeuilleFacture()}));
    auto f = TkFenetreDocument::Creer(*B, QStringLiteral("facture.xlsx"), doc.get(), TkLectureFE(), &principale);
    QLineEdit aide;
    const auto avant = OuvrirCarteAide;
    OuvrirCarteAide = [&](const QString&) {
        aide.show();
        aide.activateWindow();
    };
    QString tape;
    EXPECT_TRUE(AvecFenetreModale<TkFenetreDocument>(
        [&](TkFenetreDocument& d) {
            QTest::keyClick(d.windowHandle(), Qt::Key_F1);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&aide));
            QTest::keyClick(aide.windowHandle(), Qt::Key_A);
            QTest::keyClick(principale.windowHandle(), Qt::Key_B);
            tape = aide.text() + principale.text();
            d.reject();
        },
        [&] { f->exec(); }));
    OuvrirCarteAide = avant;
    EXPECT_EQ(tape, QStringLiteral("a"));
}
