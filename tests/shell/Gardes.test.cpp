// Every way an action of the user or of the system reaches the program's code
// from outside the painted controls runs under the guard of the window's
// actions: an error thrown there reaches the guard (the incident window in
// the program) instead of unwinding through Qt's event dispatch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <QWindow>
#include <csignal>
#include <stdexcept>

#include "Kelto.Controles.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.Import.h"
#include "Kelto.FenetreMiseAJour.h"
#include "Kelto.Formulaire.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Instance.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Principale.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.APropos.h"
#include "Orv.FenetrePeinte.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"
#include "ZipTests.h"

namespace {

// What the guard caught, by message.
QStringList Attrapees;

// Being noreturn, it can end a lambda that must return a bool, as the "Quitter du menu" case does.
[[noreturn]] void Lever(const char* ANom) { throw std::runtime_error(ANom); }

// The text whose translation fails (the seam of actions that only translate
// and lay out); empty for none.
QString TexteQuiLeve;
const char* NomQuiLeve = "";
// Installed as the translation hook, it throws when the translated text equals TexteQuiLeve
// exactly. A case arms it by setting the text and the name, and disarms it by clearing the text,
// so that translations made while its window is torn down pass.
void ReleveQuiLeve(const QString& ATexte) {
    if (!TexteQuiLeve.isEmpty() && ATexte == TexteQuiLeve) Lever(NomQuiLeve);
}

void Cliquer(QWidget* AControle) { QTest::mouseClick(AControle, Qt::LeftButton, {}, AControle->rect().center()); }

// A page whose theme fails once asked to.
class TkPageQuiLeve : public TkPage {
public:
    using TkPage::TkPage;
    // Off at first, so that the page can be added and shown normally before the failure is wanted.
    bool Lever = false;
    void AppliquerTheme() override {
        // The member flag hides the function of the same name, hence the :: qualifier.
        if (Lever) ::Lever("changement d'écran");
    }

protected:
    QString Titre() override { return QStringLiteral("Essai"); }
};

// A painted window whose Esc fails.
class TkPeinteQuiLeve : public TkFenetrePeinte {
public:
    TkPeinteQuiLeve() : TkFenetrePeinte(nullptr, CouleursAProposParDefaut(), 96, 30) { resize(300, 200); }

protected:
    void Echap() override { Lever("Échap d'une fenêtre peinte"); }
};

// The about data with its links.
TkDonneesAPropos DonneesAPropos() {
    TkDonneesAPropos d;
    d.Logiciel = QStringLiteral("Orv Ledra");
    d.Site = QStringLiteral("exemple.invalid");
    d.AdresseSite = QStringLiteral("https://exemple.invalid/");
    d.Support = QStringLiteral("support@exemple.invalid");
    return d;
}

// A window whose showing fails.
class TkFenetreQuiLeve : public QWidget {
public:
    // show() goes through this virtual method, so the throw comes out of the call that shows the
    // window. Hiding still works.
    void setVisible(bool AVisible) override {
        if (AVisible) Lever("message montrer");
        QWidget::setVisible(AVisible);
    }
};

// The document window on a one-invoice workbook of a new company, shown, for AGeste.
void FenetreDocumentEssai(const std::function<void(TkFenetreDocument&)>& AGeste) {
    // The company stays open for as long as the window uses base, which is why the window is
    // destroyed explicitly before FermerEntreprise.
    TkBase& base = CreerEntreprise();
    const QString chemin = NouveauDossier() + QStringLiteral("/facture.xlsx");
    EcrireClasseur(chemin, {"<sheetData>" + Rangee(1, Cellule("A1", "Désignation") + Cellule("B1", "Montant")) +
                                Rangee(2, Cellule("A2", "Pose") + Cellule("B2", 100)) + "</sheetData>"});
    const std::unique_ptr<TkDocumentLu> doc = LireDocument(chemin);
    std::unique_ptr<TkFenetreDocument> f = TkFenetreDocument::Creer(base, chemin, doc.get(), TkLectureFE());
    f->show();
    AGeste(*f);
    f.reset();
    FermerEntreprise();
}

// Replaces the program's guard with one that records messages, and puts the global hooks back
// after the test. The table's cases all run inside a single SetUp and TearDown, so a hook set by
// one case stays until it is replaced or the test ends.
class Gardes : public ::testing::Test {
protected:
    void SetUp() override {
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier();
        PoserArguments({});
        ChoisirTheme(0);
        Attrapees.clear();
        // The guard runs the action in place and keeps the message of a standard exception in
        // Attrapees. An error thrown outside the guard is not recorded, and that is how a case
        // shows an unguarded entry.
        PoserGardeActions([](const std::function<void()>& AAction) {
            try {
                AAction();
            } catch (const std::exception& e) {
                Attrapees << QString::fromUtf8(e.what());
            }
        });
    }
    // The hooks are global and would outlive the test. The previous folder comes back last, once
    // the instance and the company opened under the imposed one are released.
    void TearDown() override {
        PoserGardeActions({});
        PoserReleveTraductions(nullptr);
        TexteQuiLeve.clear();
        PoserArguments({});
        OuvrirAide = nullptr;
        OuvrirCarteAide = nullptr;
        LibererInstance();
        FermerEntreprise();
        DossierImpose = FAncien;
    }

    QString FAncien;
};

}  // namespace

// Each case's name is also the message it throws, so the two must stay identical. The lambdas
// capture nothing and communicate through the globals above. A failed ASSERT inside a lambda
// returns from that lambda alone: the loop then goes on with the following cases.
TEST_F(Gardes, UneErreurDeChaqueEntreeArriveALaGarde) {
    const struct {
        const char* Nom;
        std::function<void()> Declencher;
    } cas[] = {
        {"bouton peint",
         [] {
             TkFenetreAPropos f(nullptr, DonneesAPropos(), CouleursAProposParDefaut(), {}, {});
             const QList<TkBoutonPeint*> boutons = f.findChildren<TkBoutonPeint*>();
             ASSERT_FALSE(boutons.isEmpty());
             f.show();
             // Handlers are replaced after the window is built, so the click runs the throwing one
             // in place of the button's own action.
             for (TkBoutonPeint* b : boutons) b->OnClick = [] { Lever("bouton peint"); };
             Cliquer(boutons.first());
         }},
        {"lien de l'à propos",
         [] {
             TkFenetreAPropos f(nullptr, DonneesAPropos(), CouleursAProposParDefaut(), {}, {});
             const QList<TkLienAPropos*> liens = f.findChildren<TkLienAPropos*>();
             ASSERT_FALSE(liens.isEmpty());
             f.show();
             liens.first()->OnClick = [] { Lever("lien de l'à propos"); };
             Cliquer(liens.first());
         }},
        {"informations système",
         [] {
             TkFenetreAPropos a(nullptr, DonneesAPropos(), CouleursAProposParDefaut(), {}, {});
             std::unique_ptr<TkFenetreInformations> f = a.CreerInformations();
             const QList<TkBoutonPeint*> boutons = f->findChildren<TkBoutonPeint*>();
             ASSERT_FALSE(boutons.isEmpty());
             f->show();
             boutons.first()->OnClick = [] { Lever("informations système"); };
             Cliquer(boutons.first());
         }},
        {"Échap d'une fenêtre peinte",
         [] {
             TkPeinteQuiLeve f;
             f.show();
             QTest::keyClick(&f, Qt::Key_Escape);
         }},
        {"case de l'incident",
         [] {
             std::unique_ptr<TkFenetreSignaler> f =
                 CreerFenetreSignaler(nullptr, IncidentDeException(std::runtime_error("essai")));
             ASSERT_TRUE(f->Case());
             f->show();
             f->Case()->OnClick = [] { Lever("case de l'incident"); };
             Cliquer(f->Case());
         }},
        {"choix de la demande",
         [] {
             std::unique_ptr<TkFenetreDemande> f = TkFenetreDemande::CreerDemande(nullptr, {}, TkGenreIncident::giQuestion);
             f->show();
             f->Choix(1)->OnClick = [] { Lever("choix de la demande"); };
             Cliquer(f->Choix(1));
         }},
        {"bouton de la mise à jour",
         [] {
             TkInfoVersion info;
             info.Version = QStringLiteral("9.0.0");
             std::unique_ptr<TkFenetreMiseAJour> f = TkFenetreMiseAJour::Creer(info);
             f->show();
             f->PlusTard()->OnClick = [](QWidget*) { Lever("bouton de la mise à jour"); };
             Cliquer(f->PlusTard());
         }},
        {"lien « La règle »",
         [] {
             OuvrirCarteAide = [](const QString&) { Lever("lien « La règle »"); };
             TkAvis avis;
             avis.Definir(TkGenreAvis::avInfo, QStringLiteral("Titre"), {QStringLiteral("Une ligne.")});
             avis.SetCarte(QStringLiteral("qui-recoit"));
             // The height is computed for the same width of 600, so that the whole notice, link
             // included, fits in the widget.
             avis.resize(600, avis.HauteurPour(600));
             avis.show();
             (void)avis.grab();
             // grab() has just painted the notice without waiting for the event loop. An empty
             // rectangle would leave no link to click, so the case stops here.
             ASSERT_FALSE(avis.RectRegle().isEmpty());
             QTest::mouseClick(&avis, Qt::LeftButton, {}, avis.RectRegle().center());
         }},
        {"recherche à l'ouverture de l'annuaire",
         [] {
             // Armed before the window is created, because the search for 123456789 starts with
             // the opening, without any key or click. No events are processed after show(), so the
             // error must have reached the guard by then.
             TexteQuiLeve = QStringLiteral("Recherche dans l'annuaire des entreprises…");
             NomQuiLeve = "recherche à l'ouverture de l'annuaire";
             std::unique_ptr<TkFenetreAnnuaire> f = TkFenetreAnnuaire::Creer(QString(), QString(), QStringLiteral("123456789"));
             f->show();
             TexteQuiLeve.clear();
         }},
        {"Échap d'une désignation dans la fenêtre d'un document",
         [] {
             FenetreDocumentEssai([](TkFenetreDocument& f) {
                 f.SurDesigner(TkChampDoc::cdObjet);
                 // Armed once the designation of cdObjet has begun, so that the failure comes from
                 // the Esc key and not from an earlier translation.
                 TexteQuiLeve = QStringLiteral("Rien n'a été désigné.");
                 NomQuiLeve = "Échap d'une désignation dans la fenêtre d'un document";
                 QTest::keyClick(&f, Qt::Key_Escape);
                 // Disarmed before the helper destroys the window and closes the company.
                 TexteQuiLeve.clear();
             });
         }},
        {"F1 dans la fenêtre d'un document",
         [] {
             FenetreDocumentEssai([](TkFenetreDocument& f) {
                 OuvrirCarteAide = [](const QString&) { Lever("F1 dans la fenêtre d'un document"); };
                 QTest::keyClick(&f, Qt::Key_F1);
             });
         }},
        {"Entrée de l'annuaire",
         [] {
             std::unique_ptr<TkFenetreAnnuaire> f = TkFenetreAnnuaire::Creer(QString(), QString(), QString());
             f->show();
             // With all three criteria empty, Enter leads to this prompt instead of a search. It
             // is armed after show(), which keeps the opening out of the test.
             TexteQuiLeve = QStringLiteral("Tapez un nom, ou un numéro SIREN ou SIRET, puis « Rechercher ».");
             NomQuiLeve = "Entrée de l'annuaire";
             QTest::keyClick(f.get(), Qt::Key_Return);
             TexteQuiLeve.clear();
         }},
        {"aide= au démarrage",
         [] {
             // The arguments must be in place before the main window is built, since it acts on
             // them at startup. The help may open from the event loop, so events are processed
             // until the message arrives.
             PoserArguments({QStringLiteral("aide=qui-recoit")});
             OuvrirAide = [](const QString&) { Lever("aide= au démarrage"); };
             TkFormPrincipale f;
             TraiterJusquA([] { return Attrapees.contains(QStringLiteral("aide= au démarrage")); });
         }},
        {"Quitter du menu",
         [] {
             TkFormPrincipale f;
             f.show();
             // Quitting asks this hook about pending changes. The throw leaves the question
             // unanswered, and the window must then remain open.
             f.AChangementsFactures = [] () -> bool { Lever("Quitter du menu"); };
             f.RemplirMenuGeneral(f.MenuGeneral(), QString());
             for (const TkElementMenu& e : f.MenuGeneral()->Elements)
                 if (e.Tag == 10) e.Action();
             TraiterJusquA([] { return Attrapees.contains(QStringLiteral("Quitter du menu")); });
             // The closing was not decided: the window and its work stay.
             EXPECT_TRUE(f.isVisible());
             // Cleared before f is destroyed, so that nothing run while the window is taken down
             // can throw through it.
             f.AChangementsFactures = nullptr;
         }},
        {"signal d'arrêt",
         [] {
             // The handler must be installed before the raise: by default SIGTERM ends the
             // process, and the whole test run with it. The action then arrives through the event
             // loop, hence the wait.
             InstallerArretParSignaux([] { Lever("signal d'arrêt"); });
             ::raise(SIGTERM);
             TraiterJusquA([] { return Attrapees.contains(QStringLiteral("signal d'arrêt")); });
             InstallerArretParSignaux(nullptr);
         }},
        {"changement d'écran",
         [] {
             TkFormPrincipale f;
             auto* page = new TkPageQuiLeve(&f);
             f.AjouterPage(page);
             f.show();
             // windowHandle() is null until the native window exists, and the signal below is
             // emitted on it.
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
             page->Lever = true;
             // Emitting the signal by hand, with the current screen, stands for a move to another
             // screen and needs no second monitor. The flag drops right after, so the page has to
             // fail while the signal is being handled.
             emit f.windowHandle()->screenChanged(f.windowHandle()->screen());
             page->Lever = false;
         }},
        {"menu contextuel",
         [] {
             TkFormPrincipale f;
             f.show();
             f.SurMenuGeneral = [](const QPoint&, bool) { Lever("menu contextuel"); };
             // The position is given in window and in screen coordinates, which must designate the
             // same point. sendEvent delivers at once and does not take ownership, so the event
             // can live on the stack.
             QContextMenuEvent evenement(QContextMenuEvent::Mouse, QPoint(400, 300), f.mapToGlobal(QPoint(400, 300)));
             QApplication::sendEvent(&f, &evenement);
         }},
        {"message montrer",
         [] {
             // False means no other instance answered; this process then listens under the name
             // the socket below connects to.
             ASSERT_FALSE(VerifierInstanceUnique());
             TkFenetreQuiLeve fenetre;
             PoserFenetreInstance(&fenetre);
             QLocalSocket s;
             // The name derives from the canonical path of the data folder, so the client must
             // compute it the same way to reach this server.
             s.connectToServer(NomServeurInstance(QFileInfo(DossierDonnees()).canonicalFilePath()));
             ASSERT_TRUE(s.waitForConnected(60000));
             // The message is one line ended by a newline. Client and server share this thread, so
             // the reply to it comes while TraiterJusquA processes events.
             s.write("montrer\n");
             s.flush();
             TraiterJusquA([] { return Attrapees.contains(QStringLiteral("message montrer")); });
             // The registered pointer refers to a local window, so it is withdrawn before that
             // window is destroyed.
             PoserFenetreInstance(nullptr);
             LibererInstance();
         }},
    };
    // Installed once for all the cases; it does nothing while TexteQuiLeve is empty.
    PoserReleveTraductions(ReleveQuiLeve);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // Emptied for each case, so that a message left by an earlier one cannot make this one
        // pass.
        Attrapees.clear();
        c.Declencher();
        // The expected message has to be among those caught; others may accompany it, and the
        // failure output lists them all.
        EXPECT_TRUE(Attrapees.contains(QString::fromUtf8(c.Nom))) << Attrapees.join(QStringLiteral(" | ")).toStdString();
    }
}
