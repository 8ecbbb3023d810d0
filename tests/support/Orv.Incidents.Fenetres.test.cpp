// The incident windows: the handler behind the application object, the error
// window, the report window and its painted scroll bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "FauxServeur.h"
#include "Kelto.HorsDuFil.h"
#include "Orv.Incidents.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"

namespace {

ORV_EXCEPTION(EkEssaiFenetre, Exception);
ORV_EXCEPTION(EkAutreEssai, Exception);

// Waits, from the event loop, for a modal window of kind T and runs AAction
// on it once; a window still open a moment after the action is closed, so
// that a test never hangs.
template <class T>
void QuandModale(std::function<void(T*)> AAction, int AEssais = 6000) {
    // The timer also fires in the event loop of a modal window while the call that opened it
    // waits, so arm it before opening the window. AAction has to end the window it gets.
    QTimer::singleShot(10, [AAction, AEssais] {
        auto* f = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!f) {
            if (AEssais > 0)
                QuandModale<T>(AAction, AEssais - 1);
            else
                ADD_FAILURE() << "aucune fenêtre modale attendue";
            return;
        }
        AAction(f);
    });
}

// A set-up whose queue folder and addresses belong to one test.
struct TkInstallation {
    TkConfigIncidents Avant = ConfigIncidents();
    // The default address is on the loopback interface, so a test that brings no server sends
    // nothing beyond this machine.
    explicit TkInstallation(const QString& AAdresse = QStringLiteral("http://127.0.0.1:9/support/incident/")) {
        TkConfigIncidents c;
        c.Produit = QStringLiteral("Orv Ledra");
        c.Version = QStringLiteral("1.1.3");
        c.Adresse = AAdresse;
        c.DossierAttente = NouveauDossier(QStringLiteral("attente"));
        InstallerIncidents(c, CouleursAProposParDefaut(), {}, true);
    }
    // Tests declare their server before this object, so this one is destroyed first and the server
    // still answers while background work ends. Automatic sending is shared state and goes back to
    // off for the next test.
    ~TkInstallation() {
        DefinirConfigIncidents(Avant);
        DefinirEnvoiAutomatiqueIncidents(false);
        EXPECT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
    }
};

// Class and message are filled for an exception report alone. The attached text has ALignes
// numbered lines joined by CRLF; 0 gives an empty text.
TkIncident Rapport(TkGenreIncident AGenre, int ALignes = 3) {
    TkIncident r = NouvelIncident(AGenre);
    if (AGenre == TkGenreIncident::giException) {
        r.Classe = QStringLiteral("EkEssaiFenetre");
        r.Message = QStringLiteral("La facture n'a pas pu être enregistrée.");
    }
    QStringList lignes;
    for (int i = 1; i <= ALignes; ++i) lignes << QStringLiteral("ligne %1 du journal joint").arg(i);
    r.Contexte.Annexe = lignes.join(QStringLiteral("\r\n"));
    return r;
}

// Finds a button by its caption. isVisibleTo ignores whether the window itself is shown and skips
// buttons hidden within it. The result is null when no caption fits, so callers check it before
// use.
TkBoutonIncident* Bouton(const QWidget& AFenetre, const QString& ATexte) {
    for (TkBoutonIncident* b : AFenetre.findChildren<TkBoutonIncident*>())
        if (b->Texte() == ATexte && b->isVisibleTo(&AFenetre)) return b;
    return nullptr;
}

}  // namespace

// Run by the test below in a program of its own: an exception that escapes
// an event handler unwinds through Qt's dispatch, whose frames free nothing on
// the way (Qt is built without exception cleanups), so the event objects of
// that dispatch stay allocated; the leak check is left out for it alone.
TEST(GestionnaireIncidents, DISABLED_ScenarioDesErreursDeClic) {
    TkInstallation installation;
    QWidget hote;
    hote.resize(300, 200);
    auto* bouton = new QPushButton(QStringLiteral("Essai"), &hote);
    bouton->setGeometry(10, 10, 100, 30);
    std::function<void()> lever;
    // The slot calls whatever lever holds at the time of the click, so one connection serves each
    // error in turn.
    QObject::connect(bouton, &QPushButton::clicked, [&lever] { lever(); });
    hote.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hote));

    QStringList messages;
    // Clicks the button raising AErreur; the error window, when one comes, is noted and closed.
    const auto cliquer = [&](std::function<void()> AErreur, bool AFenetreAttendue) {
        lever = std::move(AErreur);
        // The click returns after the error window has closed, so its watcher is armed beforehand.
        // Without a watcher, an unexpected window would keep the click from returning.
        if (AFenetreAttendue)
            QuandModale<TkFenetreErreur>([&messages](TkFenetreErreur* f) {
                for (const QLabel* e : f->findChildren<QLabel*>())
                    if (e->text().startsWith(QStringLiteral("Message "))) messages << e->text();
                f->close();
            });
        QTest::mouseClick(bouton, Qt::LeftButton);
    };
    const auto a = [] { throw EkEssaiFenetre(QStringLiteral("Message A")); };
    const auto b = [] { throw EkAutreEssai(QStringLiteral("Message B")); };
    // The sequence is a, a, a, a, b, a. The first two a open a window, the next two are held back
    // as repetitions, b opens one and ends the run, so the last a opens one again: A, A, B, A in
    // messages.
    cliquer(a, true);
    EXPECT_TRUE(LireFil().last().endsWith(QStringLiteral("  erreur EkEssaiFenetre")));
    cliquer(a, true);
    cliquer(a, false);
    cliquer(a, false);
    cliquer(b, true);
    cliquer(a, true);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Message A"), QStringLiteral("Message A"), QStringLiteral("Message B"),
                                     QStringLiteral("Message A")}));
    EXPECT_EQ(FenetreErreurOuverte(), nullptr);

    // An error while the window shows only leaves its trail line.
    lever = [] { throw std::runtime_error("Message C"); };
    // ActionGardee stops the inner exception, so the action goes on to note the last trail line,
    // the fifth entry in messages. The outer error is a std::runtime_error: standard exceptions
    // open the window too.
    QuandModale<TkFenetreErreur>([&messages](TkFenetreErreur* f) {
        ActionGardee([] { throw EkAutreEssai(QStringLiteral("pendant")); });
        messages << LireFil().last();
        f->close();
    });
    QTest::mouseClick(bouton, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 5);
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("  erreur EkAutreEssai")));
    EXPECT_TRUE(LireFil().last().endsWith(QStringLiteral("  erreur EkAutreEssai")));

    // The silent exception leaves nothing at all.
    const QStringList avant = LireFil();
    lever = [] { throw EkAbandon(); };
    QTest::mouseClick(bouton, Qt::LeftButton);
    // Leaves time for a window opened with a delay to appear before its absence is checked.
    QTest::qWait(50);
    EXPECT_EQ(LireFil(), avant);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(GestionnaireIncidents, UneErreurDUnClicOuvreLaFenetreSaufRepetitionsEtPendantQuElleEstOuverte) {
    QString sortie;
    EXPECT_EQ(RelancerTests(QStringLiteral("GestionnaireIncidents.DISABLED_*"), {QStringLiteral("ASAN_OPTIONS=detect_leaks=0")}, false,
                            &sortie),
              0)
        << sortie.toStdString();
    // An exit code of 0 is not enough: a filter that matches no test also ends with success, so
    // the summary must show that one test ran.
    EXPECT_TRUE(sortie.contains(QStringLiteral("[  PASSED  ] 1 test"))) << sortie.toStdString();
}

TEST(FenetreSignaler, LaFenetreDErreurMeneAuRapportEntierQuiPartAuSupport) {
    TkFauxServeur serveur;
    serveur.Repondre("POST", "/support/incident/", TkReponseFausse(200, R"({"numero":"I-7"})"));
    TkInstallation installation(serveur.Url("/support/incident/"));
    const TkIncident rapport = Rapport(TkGenreIncident::giException);
    TkFenetreErreur erreur(nullptr, rapport);
    erreur.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&erreur));
    EXPECT_EQ(erreur.size(), QSize(540, 264));
    ASSERT_TRUE(Bouton(erreur, QStringLiteral("Signaler au support")));
    EXPECT_TRUE(Bouton(erreur, QStringLiteral("Signaler au support"))->Principal());
    EXPECT_FALSE(Bouton(erreur, QStringLiteral("Fermer"))->Principal());

    bool vu = false;
    QuandModale<TkFenetreSignaler>([&](TkFenetreSignaler* f) {
        vu = true;
        // The incident text uses CRLF while QPlainTextEdit hands its text back with plain line
        // feeds, so the expected text is converted before comparing.
        EXPECT_EQ(f->Rapport()->toPlainText(), TexteIncident(rapport).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(f->size(), QSize(640, 574));
        // The surrounding spaces must be gone from the address in the request checked below.
        f->Courriel()->setText(QStringLiteral("  marie@exemple.fr "));
        QTest::mouseClick(f->BoutonEnvoyer(), Qt::LeftButton);
        // The answer can come in only once events are handled, so the state in between can be read
        // right after the click: send button hidden, close button disabled.
        EXPECT_TRUE(f->EnvoiEnCours());
        EXPECT_FALSE(f->BoutonEnvoyer()->isVisible());
        EXPECT_FALSE(f->BoutonFermer()->isEnabled());
        EXPECT_EQ(f->Etat()->text(), QStringLiteral("Envoi au support…"));
        EXPECT_TRUE(TraiterJusquA([f] { return !f->EnvoiEnCours(); }));
        EXPECT_EQ(f->Etat()->text(), QStringLiteral("Incident I-7 signalé au support. Merci."));
        const QColor encre = Encre(f->grab().toImage(), f->Etat()->geometry(), true);
        EXPECT_TRUE(CouleursProches(encre, CouleursAProposParDefaut().Accent, 40)) << encre.name().toStdString();
        EXPECT_EQ(f->BoutonFermer()->Texte(), QStringLiteral("Fermer"));
        EXPECT_TRUE(f->BoutonFermer()->Principal());
        EXPECT_TRUE(f->BoutonFermer()->isEnabled());
        // Closing the report lets the click on the error window return, and the error window
        // closes along with it.
        QTest::mouseClick(f->BoutonFermer(), Qt::LeftButton);
    });
    QTest::mouseClick(Bouton(erreur, QStringLiteral("Signaler au support")), Qt::LeftButton);
    EXPECT_TRUE(vu);
    EXPECT_FALSE(erreur.isVisible());
    const std::vector<TkRequeteRecue> recues = serveur.Requetes();
    ASSERT_EQ(recues.size(), 1u);
    const std::optional<TkJson> json = LireObjetJson(QString::fromStdString(recues[0].Corps));
    EXPECT_EQ(ValeurJson(json, "courriel"), QStringLiteral("marie@exemple.fr"));
    EXPECT_EQ(ValeurJson(json, "annexe"), rapport.Contexte.Annexe);
}

TEST(FenetreSignaler, LaCaseNAllumeLEnvoiAutomatiqueQuAvecEnvoyer) {
    TkFauxServeur serveur;
    serveur.Router("POST", "/support/incident/", [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"numero":"1"})"); });
    TkInstallation installation(serveur.Url("/support/incident/"));
    // Both runs tick the box. Cancelling closes the window and leaves the setting off; sending
    // turns it on and keeps the window open to show the outcome.
    for (const bool envoyer : {false, true}) {
        SCOPED_TRACE(envoyer);
        DefinirEnvoiAutomatiqueIncidents(false);
        TkFenetreSignaler f(nullptr, Rapport(TkGenreIncident::giException));
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        ASSERT_TRUE(f.Case());
        QTest::mouseClick(f.Case(), Qt::LeftButton);
        EXPECT_TRUE(f.Case()->Cochee());
        QTest::mouseClick(envoyer ? f.BoutonEnvoyer() : f.BoutonFermer(), Qt::LeftButton);
        EXPECT_EQ(EnvoiAutomatiqueIncidents(), envoyer);
        EXPECT_EQ(f.isVisible(), envoyer);
        EXPECT_TRUE(TraiterJusquA([&f] { return !f.EnvoiEnCours(); }));
    }
}

TEST(FenetreSignaler, PendantLEnvoiEchapEtLaCaseDeFermetureSontRefuses) {
    TkFauxServeur serveur;
    TkReponseFausse lente(200, R"({"numero":"9"})");
    // The answer is held for 700 ms, which leaves time to try Escape and close() while the sending
    // is still under way.
    lente.DelaiMs = 700;
    serveur.Repondre("POST", "/support/incident/", lente);
    TkInstallation installation(serveur.Url("/support/incident/"));
    TkFenetreSignaler f(nullptr, Rapport(TkGenreIncident::giManuel));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(f.BoutonEnvoyer(), Qt::LeftButton);
    ASSERT_TRUE(f.EnvoiEnCours());
    // The key goes to the phrase field and passes up to the window. The same key closes it once
    // the answer is in, so the refusal is tied to the sending.
    QTest::keyClick(f.Phrase(), Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(TraiterJusquA([&f] { return !f.EnvoiEnCours(); }));
    QTest::keyClick(f.Phrase(), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST(FenetreSignaler, SeulUnRapportDExceptionALaCaseEtSesBoutonsPlusBas) {
    // The box takes 32 px: with it the buttons sit at 524 instead of 492. The state line stays 36
    // px above them, and the window height is their top plus 50, so 574 and 542.
    const struct {
        TkGenreIncident Genre;
        bool Case;
        int YBoutons;
        int YEtat;
    } cas[] = {{TkGenreIncident::giException, true, 524, 488}, {TkGenreIncident::giManuel, false, 492, 456}};
    for (const auto& c : cas) {
        TkFenetreSignaler f(nullptr, Rapport(c.Genre));
        EXPECT_EQ(f.Case() != nullptr, c.Case);
        EXPECT_EQ(f.BoutonEnvoyer()->geometry(), QRect(324, c.YBoutons, 150, 32));
        EXPECT_EQ(f.BoutonFermer()->geometry(), QRect(486, c.YBoutons, 130, 32));
        EXPECT_EQ(f.Etat()->y(), c.YEtat);
        EXPECT_EQ(f.height(), c.YBoutons + 50);
        EXPECT_EQ(f.BoutonFermer()->Texte(), QStringLiteral("Annuler"));
    }
}

TEST(FenetreErreur, EnvoiAutomatiqueUnSeulFermerEtUneReponseTardiveOubliee) {
    TkFauxServeur serveur;
    TkReponseFausse lente(200, R"({"numero":"I-8"})");
    lente.DelaiMs = 400;
    serveur.Router("POST", "/support/incident/", [lente](const TkRequeteRecue&) { return lente; });
    TkInstallation installation(serveur.Url("/support/incident/"));
    // Must be set before the window is built: the window then starts with the state line and a
    // single Fermer instead of offering the report.
    DefinirEnvoiAutomatiqueIncidents(true);
    const TkIncident rapport = Rapport(TkGenreIncident::giException);
    {
        TkFenetreErreur f(nullptr, rapport);
        EXPECT_EQ(f.Etat()->text(), QStringLiteral("Envoi au support…"));
        const QList<TkBoutonIncident*> boutons = f.Boutons();
        ASSERT_EQ(boutons.size(), 1);
        EXPECT_EQ(boutons[0]->Texte(), QStringLiteral("Fermer"));
        EXPECT_TRUE(boutons[0]->Principal());
        EXPECT_EQ(boutons[0]->geometry(), QRect(386, 214, 130, 32));
        EnvoyerEnFond(rapport, &f);
        EXPECT_TRUE(TraiterJusquA([&f] { return f.Etat()->text() != QStringLiteral("Envoi au support…"); }));
        EXPECT_EQ(f.Etat()->text(), QStringLiteral("Incident I-8 signalé au support. Merci."));
    }
    {
        auto f = std::make_unique<TkFenetreErreur>(nullptr, rapport);
        // The window is destroyed while the answer, delayed by 400 ms, is pending. The sending
        // goes on without it, which the count of two requests shows, and the outcome must not
        // reach the deleted window.
        EnvoyerEnFond(rapport, f.get());
        f.reset();
        EXPECT_EQ(FenetreErreurOuverte(), nullptr);
    }
    EXPECT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
    // Gives the event loop a further turn, so that an outcome still queued for the destroyed
    // window would be delivered within the test.
    QTest::qWait(20);
    EXPECT_EQ(serveur.Requetes().size(), 2u);
}

TEST(BarreRapport, LeCurseurEtLeGlisserSuiventLesLignes) {
    // The thumb height is the track height times visible over total lines, at least 24; its top is
    // the free height times first line over last possible first line. For 40 lines, 10 visible,
    // first 15: 200 x 10 / 40 = 50 high, top (200 - 50) x 15 / 30 = 75. When the text fits, the
    // rectangle is empty.
    const struct {
        int Total, Visibles, Premiere, Hauteur;
        QRect Curseur;
    } cas[] = {
        {10, 10, 0, 200, QRect()},              // every line shows
        {5, 12, 0, 200, QRect()},
        {100, 10, 0, 200, QRect(0, 0, 12, 24)},  // 20 px would be below the least height
        {100, 50, 50, 200, QRect(0, 100, 12, 100)},
        {100, 50, 80, 200, QRect(0, 100, 12, 100)},  // past the last page: at the bottom
        {40, 10, 15, 200, QRect(0, 75, 12, 50)},
        {3, 2, 1, 200, QRect(0, 67, 12, 133)},      // 66.67 rounds to 67
    };
    for (const auto& c : cas)
        EXPECT_EQ(TkBarreRapport::CurseurPour(c.Total, c.Visibles, c.Premiere, 12, c.Hauteur, 24), c.Curseur)
            << c.Total << " " << c.Visibles << " " << c.Premiere;

    // The new line is Depart + Delta x (Total - Visibles) / Libre, rounded: 10 x 50 / 100 moves 5
    // lines. Halves go away from zero, so 1 x 30 / 60 gives 1 and its opposite -1; the result is
    // not held to the first line here. With no free height the start line comes back.
    const struct {
        int Depart, Delta, Total, Visibles, Libre, Ligne;
    } glisses[] = {{0, 10, 100, 50, 100, 5},  {10, -10, 100, 50, 100, 5}, {0, 3, 40, 10, 150, 1},   // 0.6 rounds up
                   {0, 1, 40, 10, 60, 1},     {0, -1, 40, 10, 60, -1},    {7, 30, 100, 50, 0, 7}};  // no free height
    for (const auto& g : glisses)
        EXPECT_EQ(TkBarreRapport::LigneGlissee(g.Depart, g.Delta, g.Total, g.Visibles, g.Libre), g.Ligne) << g.Depart << " " << g.Delta;
}

TEST(BarreRapport, UnLongRapportSeFeuilletteParPagesEtUnCourtNaPasDeCurseur) {
    const TkCouleursAPropos c = CouleursAProposParDefaut();
    TkFenetreSignaler longue(nullptr, Rapport(TkGenreIncident::giManuel, 200));
    longue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&longue));
    TkBarreRapport* barre = longue.Barre();
    ASSERT_TRUE(barre);
    ASSERT_GT(barre->NombreLignes(), barre->LignesVisibles());
    const QRect curseur = barre->Curseur();
    ASSERT_FALSE(curseur.isEmpty());
    EXPECT_EQ(curseur.top(), 0);
    const int page = barre->LignesVisibles();
    // Three pixels from the bottom is below the thumb, so the click moves one page down. Once the
    // thumb has left the top, a click at height 1 is above it and moves one page back.
    QTest::mouseClick(barre, Qt::LeftButton, {}, QPoint(6, barre->height() - 3));
    EXPECT_EQ(barre->PremiereLigne(), page);
    QTest::mouseClick(barre, Qt::LeftButton, {}, QPoint(6, barre->height() - 3));
    EXPECT_EQ(barre->PremiereLigne(), 2 * page);
    QTest::mouseClick(barre, Qt::LeftButton, {}, QPoint(6, 1));
    EXPECT_EQ(barre->PremiereLigne(), page);
    // The thumb is painted in the border colour on its track.
    const QImage image = barre->grab().toImage();
    EXPECT_TRUE(CouleursProches(image.pixelColor(6, barre->Curseur().center().y()), c.Bordure, 8));
    EXPECT_TRUE(CouleursProches(image.pixelColor(0, 1), c.Carte, 4));

    TkFenetreSignaler courte(nullptr, Rapport(TkGenreIncident::giManuel, 0));
    // Replaces the whole report, whose own text could be longer than one line even without
    // attached lines.
    courte.Rapport()->setPlainText(QStringLiteral("Une ligne."));
    courte.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&courte));
    EXPECT_TRUE(courte.Barre()->Curseur().isEmpty());
    QTest::mouseClick(courte.Barre(), Qt::LeftButton, {}, QPoint(6, 100));
    EXPECT_EQ(courte.Barre()->PremiereLigne(), 0);
    const QImage vide = courte.Barre()->grab().toImage();
    for (const int y : {2, 50, 100, vide.height() - 2})
        EXPECT_TRUE(CouleursProches(vide.pixelColor(6, y), c.Carte, 0)) << y;
}

TEST(PaletteIncidents, LesFenetresSePeignentDansLaPaletteDonnee) {
    // The palette is shared by the windows, so it is kept here and put back at the end.
    const TkCouleursAPropos avant = CouleursIncidents();
    EXPECT_TRUE(EstSombreIncident(CouleursAProposParDefaut().Fond));
    TkCouleursAPropos claire = CouleursAProposParDefaut();
    claire.Fond = QColor(0xF4, 0xF6, 0xF8);
    claire.Carte = QColor(0xFF, 0xFF, 0xFF);
    claire.Accent = QColor(0x1D, 0x6F, 0xC4);
    claire.PoliceUI.clear();
    EXPECT_FALSE(EstSombreIncident(claire.Fond));
    DefinirCouleursIncidents(claire);
    EXPECT_EQ(CouleursIncidents().PoliceUI, QStringLiteral("Segoe UI"));
    TkFenetreErreur f(nullptr, Rapport(TkGenreIncident::giException));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QImage image = f.grab().toImage();
    TkBoutonIncident* signaler = Bouton(f, QStringLiteral("Signaler au support"));
    ASSERT_TRUE(signaler);
    // A point inside the button, 18 px in from its left edge, shows the accent fill; the point at
    // (5, 5) lies on the window background and must match exactly.
    EXPECT_TRUE(CouleursProches(image.pixelColor(signaler->x() + 18, signaler->y() + 16), claire.Accent, 4));
    EXPECT_TRUE(CouleursProches(image.pixelColor(5, 5), claire.Fond, 0));
    DefinirCouleursIncidents(avant);
}

TEST(InstallationIncidents, LInstallationNoteLeDemarrageEtRenvoieLesRapportsEnAttente) {
    TkFauxServeur serveur;
    serveur.Repondre("POST", "/support/incident/", TkReponseFausse(200, R"({"numero":"1"})"));
    const TkConfigIncidents avant = ConfigIncidents();
    TkConfigIncidents c;
    c.Produit = QStringLiteral("Orv Ledra");
    c.Version = QStringLiteral("1.1.3");
    c.Adresse = serveur.Url("/support/incident/");
    c.DossierAttente = NouveauDossier(QStringLiteral("attente"));
    // The queued report must be in the folder before the installation, which looks for waiting
    // reports and sends them.
    EcrireOctets(c.DossierAttente + QStringLiteral("/20261214-080000-00000001.json"), "{\"id\":\"en attente\"}");
    TkCouleursAPropos palette = CouleursAProposParDefaut();
    palette.Accent = QColor(0x10, 0x80, 0x40);
    // The context function is stored and called when an incident is created, which the Ecran check
    // below relies on.
    InstallerIncidents(c, palette, [] {
        TkContexteIncident x;
        x.Ecran = QStringLiteral("TkPageClients");
        return x;
    }, true);
    EXPECT_TRUE(LireFil().last().endsWith(QStringLiteral("  démarrage Orv Ledra 1.1.3")));
    EXPECT_EQ(CouleursIncidents().Accent, palette.Accent);
    EXPECT_EQ(NouvelIncident(TkGenreIncident::giManuel).Contexte.Ecran, QStringLiteral("TkPageClients"));
    // First the arrival of the request, then the end of the background work, so that nothing still
    // uses the queue when the configuration is put back.
    EXPECT_TRUE(TraiterJusquA([&serveur] { return serveur.Requetes().size() == 1; }));
    EXPECT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
    EXPECT_EQ(serveur.Requetes()[0].Corps, "{\"id\":\"en attente\"}");
    DefinirSurContexteIncident({});
    DefinirCouleursIncidents(CouleursAProposParDefaut());
    DefinirConfigIncidents(avant);
}
