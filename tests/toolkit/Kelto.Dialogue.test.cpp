/*
 * Tests the toolkit's modal question boxes from the outside: what they return, how keys, clicks
 * and focus drive them, and where their parts lie. A blocking call such as Confirmer cannot be
 * followed by input, so Piloter is called first and queues steps that run once the box's own loop
 * turns; the call then returns and the test checks its result and the variables it filled. Layout
 * tests build a box with TkDialogue::Creer and measure it without entering that loop. The last
 * test installs an answerer, which replies in place of a box. The answerer and the theme outlive a
 * test, so the fixture resets both.
 */
#include "Kelto.Dialogue.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Kelto.Controles.h"
#include "Kelto.Theme.h"

namespace {
using TkEtape = std::function<void(TkDialogue*)>;

// Drives the next modal box: each step runs on the box from a zero-delay
// timer, in turn, once its loop runs. A box still open after the last step is
// a failure, and is closed so that the test cannot hang.
void Piloter(QList<TkEtape> AEtapes) {
    // The steps are captured by copy and the lambda is mutable, so takeFirst consumes the timer's
    // own list. The timer must be queued before the box opens, since the opening call does not
    // return until the box closes.
    QTimer::singleShot(0, [AEtapes]() mutable {
        auto* d = dynamic_cast<TkDialogue*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "aucune boîte modale";
            return;
        }
        (void)QTest::qWaitForWindowActive(d);
        if (AEtapes.isEmpty()) return;
        const TkEtape etape = AEtapes.takeFirst();
        etape(d);
        // The remaining steps go through a fresh timer, not a loop here, so that events posted by
        // this step are handled before the next one. A step that closed the box early is reported
        // at once, as the others would have nothing to act on.
        if (!AEtapes.isEmpty()) {
            if (d->isVisible()) Piloter(AEtapes);
            else ADD_FAILURE() << "la boîte s'est fermée trop tôt";
            return;
        }
        // The check waits one more turn so that a box closed by the last step has time to go. The
        // box may be destroyed before the timer fires; the QPointer is then null and the check
        // passes.
        QTimer::singleShot(0, [boite = QPointer<TkDialogue>(d)] {
            if (boite && boite->isVisible()) {
                ADD_FAILURE() << "la boîte est restée ouverte";
                boite->reject();
            }
        });
    });
}

// The key goes to the focused widget when it lies inside the box, as real typing would, so that a
// field or button gets the first chance to handle it. Otherwise the box itself receives it.
void Touche(TkDialogue* ADialogue, Qt::Key ATouche) {
    QWidget* cible = QApplication::focusWidget();
    QTest::keyClick(cible && ADialogue->isAncestorOf(cible) ? cible : ADialogue, ATouche);
}

const TkEtape Entree = [](TkDialogue* d) { Touche(d, Qt::Key_Return); };
const TkEtape Echap = [](TkDialogue* d) { Touche(d, Qt::Key_Escape); };
const TkEtape Fermer = [](TkDialogue* d) { d->close(); };
const TkEtape ClicOui = [](TkDialogue* d) { QTest::mouseClick(d->Oui(), Qt::LeftButton); };
const TkEtape ClicNon = [](TkDialogue* d) { QTest::mouseClick(d->Non(), Qt::LeftButton); };

// Compares each channel apart and ignores alpha. With the default gap, 100 against 102 matches and
// 100 against 103 does not.
bool Proche(const QColor& A, const QColor& B, int AEcart = 2) {
    return std::abs(A.red() - B.red()) <= AEcart && std::abs(A.green() - B.green()) <= AEcart &&
           std::abs(A.blue() - B.blue()) <= AEcart;
}

class Dialogue : public ::testing::Test {
protected:
    // Runs even after a fatal assertion, so an answerer whose captures are gone, or a theme left
    // at 2, cannot reach the next test.
    void TearDown() override {
        PoserRepondeur({});
        ChoisirTheme(0);
    }
};
}  // namespace

// Each row closes the box in one way and gives the expected answer: Escape and the close box count
// as a refusal, even with a single button. Enter accepts a dangerous question that has one button;
// with two it does not, which the next test covers.
TEST_F(Dialogue, ConfirmerSelonLaFermeture) {
    const struct {
        const char* Quoi;
        TkEtape Etape;
        bool Non;
        bool Danger;
        bool Attendu;
    } cas[] = {
        {"Entrée", Entree, true, false, true},
        {"Échap", Echap, true, false, false},
        {"case de fermeture", Fermer, true, false, false},
        {"clic sur oui", ClicOui, true, false, true},
        {"clic sur non", ClicNon, true, false, false},
        {"Échap, un bouton", Echap, false, false, false},
        {"Entrée, un bouton", Entree, false, false, true},
        {"Entrée, un bouton, danger", Entree, false, true, true},
        {"clic sur oui, danger", ClicOui, true, true, true},
        {"Échap, danger", Echap, true, true, false},
    };
    for (const auto& c : cas) {
        bool deuxBoutons = false;
        // The first step observes and the second closes. Captures by reference hold here because
        // both steps run inside the call to Confirmer, while the loop's locals are alive.
        Piloter({[&](TkDialogue* d) {
                     deuxBoutons = d->Non() != nullptr;
                     EXPECT_EQ(d->windowTitle(), QStringLiteral("Orv Ledra"));
                 },
                 c.Etape});
        // An empty second caption asks for a box with one button, for which Non() is null. That is
        // why deuxBoutons must equal c.Non.
        const bool r = Confirmer(QStringLiteral("Supprimer le brouillon ?"), QStringLiteral("Le brouillon sera perdu."),
                                 QStringLiteral("Supprimer"), c.Non ? QStringLiteral("Garder") : QString(), c.Danger);
        EXPECT_EQ(r, c.Attendu) << c.Quoi;
        EXPECT_EQ(deuxBoutons, c.Non) << c.Quoi;
    }
}

TEST_F(Dialogue, QuestionDangereuseSansChampIgnoreEntree) {
    bool ouverteApresEntree = false;
    // Enter is pressed first, the middle step records that the box is still there, and the click
    // then gives the true answer. If Enter closed the box, Piloter would fail before the middle
    // step.
    Piloter({Entree, [&](TkDialogue* d) { ouverteApresEntree = d->isVisible(); }, ClicOui});
    EXPECT_TRUE(Confirmer(QStringLiteral("Effacer ?"), QStringLiteral("Tout sera effacé."), QStringLiteral("Effacer"),
                          QStringLiteral("Annuler"), true));
    EXPECT_TRUE(ouverteApresEntree);

    // The same question with a text field accepts Enter.
    int choix = 0;
    QString texte = QStringLiteral("ancien");
    // Typing replaces the text the field started with: the result is "motif", not "ancienmotif".
    // No option is clicked, so choix keeps its 0.
    Piloter({[](TkDialogue* d) { QTest::keyClicks(d->Champs().first()->Saisie(), QStringLiteral("motif")); }, Entree});
    EXPECT_TRUE(ChoisirOptionEtSaisir(QStringLiteral("Annuler la facture ?"), QStringLiteral("Elle sera annulée."),
                                      {QStringLiteral("Erreur"), QStringLiteral("Litige")}, choix,
                                      QStringLiteral("Motif"), texte, QStringLiteral("Annuler la facture"),
                                      QStringLiteral("Garder"), true));
    EXPECT_EQ(texte, QStringLiteral("motif"));
    EXPECT_EQ(choix, 0);
}

TEST_F(Dialogue, IconesSelonLaSorte) {
    for (quint8 theme : {0, 1, 2}) {
        ChoisirTheme(theme);
        // Built inside the theme loop because the colours must be read after ChoisirTheme; a table
        // built once would compare later themes with the first one's colours.
        const struct {
            bool Danger;
            QColor Couleur;
            const char* Quoi;
        } cas[] = {{true, CouleurErreur, "Avertir"}, {false, CouleurAccent, "Informer"}};
        for (const auto& c : cas) {
            bool trouve = false, unBouton = false;
            Piloter({[&](TkDialogue* d) {
                         unBouton = d->Non() == nullptr;
                         // The icon lies in (24, 24, 34, 30).
                         const QImage image = d->grab().toImage();
                         // One pixel within 3 of the expected colour is enough, and the search
                         // stops there, since smoothed edges blend with the background. Image
                         // pixels are taken for widget pixels, which holds at a device pixel ratio
                         // of 1.
                         for (int y = 24; y < 54 && !trouve; ++y)
                             for (int x = 24; x < 58 && !trouve; ++x) trouve = Proche(image.pixelColor(x, y), c.Couleur, 3);
                     },
                     Entree});
            if (c.Danger)
                Avertir(QStringLiteral("Attention"), QStringLiteral("Le fichier est illisible."));
            else
                Informer(QStringLiteral("Fait"), QStringLiteral("La facture est envoyée."));
            EXPECT_TRUE(trouve) << c.Quoi << " " << int(theme);
            EXPECT_TRUE(unBouton) << c.Quoi;
        }
    }
}

TEST_F(Dialogue, ChoisirOptionEnGroupe) {
    const QStringList options = {QStringLiteral("Un"), QStringLiteral("Deux"), QStringLiteral("Trois")};
    // From -1, confirmed without a click: -1.
    int choix = -1;
    bool aucune = false;
    Piloter({[&](TkDialogue* d) {
                 // Set to true here and not at the declaration, so that a step that never ran
                 // leaves false and fails the test.
                 aucune = true;
                 // One option among several: round buttons, not boxes.
                 for (TkCase* o : d->Options()) aucune = aucune && !o->Coche() && o->Exclusif();
             },
             Entree});
    EXPECT_TRUE(ChoisirOption(QStringLiteral("Choix"), QStringLiteral("Lequel ?"), options, choix, QStringLiteral("OK"),
                              QStringLiteral("Annuler"), false));
    EXPECT_EQ(choix, -1);
    EXPECT_TRUE(aucune);

    // Ticking option 2, then cancelling: the caller's value stays.
    choix = 0;
    QList<bool> coches;
    Piloter({[&](TkDialogue* d) {
                 EXPECT_TRUE(d->Options()[0]->Coche());
                 QTest::mouseClick(d->Options()[2], Qt::LeftButton);
                 QTest::mouseClick(d->Options()[2], Qt::LeftButton);  // the ticked one stays ticked
                 // The states are copied while the box exists; the box lives inside the call, so
                 // they could not be read afterwards. Inside it the choice is 2, yet Escape leaves
                 // the caller's 0.
                 for (TkCase* o : d->Options()) coches << o->Coche();
                 EXPECT_EQ(d->Choix(), 2);
             },
             Echap});
    EXPECT_FALSE(ChoisirOption(QStringLiteral("Choix"), QStringLiteral("Lequel ?"), options, choix, QStringLiteral("OK"),
                               QStringLiteral("Annuler"), false));
    EXPECT_EQ(choix, 0);
    EXPECT_EQ(coches, QList<bool>({false, false, true}));

    // Ticking option 1 and confirming gives 1.
    Piloter({[](TkDialogue* d) { QTest::mouseClick(d->Options()[1], Qt::LeftButton); }, ClicOui});
    EXPECT_TRUE(ChoisirOption(QStringLiteral("Choix"), QStringLiteral("Lequel ?"), options, choix, QStringLiteral("OK"),
                              QStringLiteral("Annuler"), false));
    EXPECT_EQ(choix, 1);
}

TEST_F(Dialogue, SaisirTextes) {
    const QStringList libelles = {QStringLiteral("Nom"), QStringLiteral("Ville"), QStringLiteral("Note")};
    // Two values for three captions: the missing one shows as an empty field, and on acceptance
    // the caller's list grows to three. The typed spaces of "  a voir " come back untrimmed.
    QStringList valeurs = {QStringLiteral("Dupont"), QStringLiteral("Lyon")};
    QStringList vus;
    bool premierAuFocus = false;
    Piloter({[&](TkDialogue* d) {
                 vus = d->Textes();
                 premierAuFocus = QApplication::focusWidget() == d->Champs()[0]->Saisie();
                 QTest::keyClicks(d->Champs()[2]->Saisie(), QStringLiteral("  a voir "));
                 // Typing in the third field may have moved the focus, so it is put back: Touche
                 // sends Enter to the focused widget, here the first field.
                 d->Champs()[0]->Saisie()->setFocus();
             },
             Entree});
    EXPECT_TRUE(SaisirTextes(QStringLiteral("Client"), QStringLiteral("Complétez."), libelles, valeurs,
                             QStringLiteral("Enregistrer"), QStringLiteral("Annuler")));
    EXPECT_EQ(vus, QStringList({QStringLiteral("Dupont"), QStringLiteral("Lyon"), QString()}));
    EXPECT_TRUE(premierAuFocus);
    EXPECT_EQ(valeurs, QStringList({QStringLiteral("Dupont"), QStringLiteral("Lyon"), QStringLiteral("  a voir ")}));

    // Escape from a field cancels and leaves the values.
    const QStringList avant = valeurs;
    Piloter({[](TkDialogue* d) { QTest::keyClicks(d->Champs()[0]->Saisie(), QStringLiteral("zz")); }, Echap});
    EXPECT_FALSE(SaisirTextes(QStringLiteral("Client"), QStringLiteral("Complétez."), libelles, valeurs,
                              QStringLiteral("Enregistrer"), QStringLiteral("Annuler")));
    EXPECT_EQ(valeurs, avant);
}

TEST_F(Dialogue, MesuresA96Dpi) {
    const QFontMetricsF mesures(PoliceEnPixels(QStringLiteral("Segoe UI"), 13, 0));
    const int uneLigne = static_cast<int>(std::ceil(mesures.height()));
    const QString court = QStringLiteral("Une ligne.");
    // Extra height over a bare message box. Three options add 96 and two add 66, that is 30 each
    // plus 6; two fields add 132 and one adds 70, that is 62 each plus 8. With both kinds the sums
    // add up, 66 + 70.
    const struct {
        int Options;
        int Champs;
        int Hauteur;  // beyond 64 + the message + 88
    } cas[] = {{0, 0, 0}, {3, 0, 96}, {0, 2, 132}, {2, 1, 66 + 70}};
    for (const auto& c : cas) {
        QStringList options, libelles;
        for (int i = 0; i < c.Options; ++i) options << QStringLiteral("Option %1").arg(i);
        for (int i = 0; i < c.Champs; ++i) libelles << QStringLiteral("Champ %1").arg(i);
        const auto d = TkDialogue::Creer(QStringLiteral("Titre"), court, QStringLiteral("OK"), QStringLiteral("Non"),
                                         false, options, -1);
        if (c.Champs) d->AjouterChamps(libelles, {});
        d->show();
        EXPECT_EQ(d->HautTexte(), uneLigne);
        EXPECT_EQ(d->width(), 480);
        EXPECT_EQ(d->height(), 64 + uneLigne + 88 + c.Hauteur) << c.Options << " " << c.Champs;
        const QRect oui = d->Oui()->geometry(), non = d->Non()->geometry();
        // QRect::right() and bottom() name the last pixel inside, hence the + 1 to get the edge:
        // 480 - 24 = 456.
        EXPECT_EQ(oui.right() + 1, 480 - 24);
        EXPECT_EQ(oui.bottom() + 1, d->height() - 24);
        EXPECT_EQ(oui.height(), 38);
        EXPECT_GE(oui.width(), 110);
        EXPECT_GE(non.width(), 110);
        EXPECT_EQ(non.right() + 1, oui.left() - 10);
        EXPECT_EQ(non.top(), oui.top());
        // Options and fields lie between the message and the buttons, in order.
        int bas = 64 + uneLigne;
        for (TkCase* o : d->Options()) {
            EXPECT_GE(o->y(), bas);
            bas = o->geometry().bottom();
        }
        for (TkChamp* f : d->Champs()) {
            EXPECT_GE(f->y(), bas);
            bas = f->geometry().bottom();
        }
        EXPECT_LT(bas, oui.top());
    }

    // A long message wraps within 388 px and the box grows with it; a long title does not.
    const QString long_ = QString(QStringLiteral("Cette facture a déjà été transmise à la plateforme. ")).repeated(6);
    // The expected height has a term for the message but none for the 200-letter title, so a title
    // that wrapped would break it.
    const auto d = TkDialogue::Creer(QString(200, QLatin1Char('T')), long_, QStringLiteral("OK"), QString(), false);
    EXPECT_GE(d->HautTexte(), 3 * uneLigne);
    EXPECT_EQ(d->height(), 64 + d->HautTexte() + 88);
    // A long caption widens its button beyond 110.
    const auto large = TkDialogue::Creer(QStringLiteral("T"), court, QStringLiteral("Envoyer toutes les factures du mois"),
                                         QString(), false);
    EXPECT_EQ(large->Oui()->width(), large->Oui()->LargeurIdeale());
    EXPECT_GT(large->Oui()->width(), 110);
}

TEST_F(Dialogue, CentreeSurLaFenetrePrincipaleSinonSurLEcran) {
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    auto sansFenetre = TkDialogue::Creer(QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("OK"), QString(), false);
    // Centres are compared with a slack of 2 because halving odd sizes rounds.
    EXPECT_LE((sansFenetre->geometry().center() - ecran.center()).manhattanLength(), 2);

    QWidget principale;
    principale.setGeometry(ecran.left() + 40, ecran.top() + 30, 900, 600);
    principale.show();
    PoserFenetrePrincipale(&principale);
    auto d = TkDialogue::Creer(QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("OK"), QString(), false);
    // Adding a field makes the box taller after it was placed, so this also checks that it is
    // centred again.
    d->AjouterChamps({QStringLiteral("Nom")}, {});
    // Cleared before the assertions, so that a fatal one cannot leave the toolkit pointing at a
    // local window.
    PoserFenetrePrincipale(nullptr);
    EXPECT_LE((d->frameGeometry().center() - principale.frameGeometry().center()).manhattanLength(), 2);
    ASSERT_NE(d->windowHandle(), nullptr);
    EXPECT_EQ(d->windowHandle()->transientParent(), principale.windowHandle());
}

TEST_F(Dialogue, RepondeurSansRienMontrer) {
    QList<TkQuestion> vues;
    PoserRepondeur([&](TkQuestion& q) {
        // Recorded before the fields are overwritten, so vues holds each question as asked. The
        // returned value becomes the caller's answer: false for Confirmer, true for the others.
        vues << q;
        q.Choix = 1;
        q.Valeurs = {QStringLiteral("un")};
        return q.Sorte != TkSorteQuestion::sqConfirmer;
    });
    EXPECT_FALSE(Confirmer(QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("Oui"), QStringLiteral("Non"), true));
    Avertir(QStringLiteral("T"), QStringLiteral("M"));
    QStringList valeurs = {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_TRUE(SaisirTextes(QStringLiteral("T"), QStringLiteral("M"), {QStringLiteral("A"), QStringLiteral("B")},
                             valeurs, QStringLiteral("OK"), QString()));
    // One value answered for two fields is padded with an empty one, so the old "b" does not
    // survive. Below, the choice 1 is passed on although the list of options is empty.
    EXPECT_EQ(valeurs, QStringList({QStringLiteral("un"), QString()}));
    int choix = -1;
    QString texte = QStringLiteral("x");
    EXPECT_TRUE(ChoisirOptionEtSaisir(QStringLiteral("T"), QStringLiteral("M"), {}, choix, QStringLiteral("L"), texte,
                                      QStringLiteral("OK"), QString(), false));
    EXPECT_EQ(choix, 1);
    EXPECT_EQ(texte, QStringLiteral("un"));
    ASSERT_EQ(vues.size(), 4);
    EXPECT_TRUE(vues[0].Danger);
    EXPECT_EQ(vues[1].Sorte, TkSorteQuestion::sqAvertir);
    EXPECT_TRUE(vues[1].Danger);
    EXPECT_EQ(vues[2].Valeurs, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(vues[3].Libelles, QStringList({QStringLiteral("L")}));
    const QWidgetList fenetres = QApplication::topLevelWidgets();
    // Counts visible windows rather than all of them, as hidden top-level widgets may exist
    // without a box having been shown.
    EXPECT_EQ(std::count_if(fenetres.begin(), fenetres.end(), [](QWidget* w) { return w->isVisible(); }), 0);
}
