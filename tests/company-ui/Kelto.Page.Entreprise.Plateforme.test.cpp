// The company page's platform tab against the local fakes of the platforms.
#include <QPointer>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "FauxSuperPdp.h"
#include "Hote.Systeme.h"
#include "Kelto.FenetreAccord.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Remises.h"
#include "Kelto.Theme.h"
#include "NavigateurEssai.h"
#include "PageEntrepriseSondee.h"
#include "PlateformeLocale.h"

namespace {

const QString ClientBac = QStringLiteral("client-essai");  // the fake's client
// The secret that goes with ClientBac: stored together they pass the connection test, and another
// secret typed over it is refused.
const QString SecretBon = QStringLiteral("secret-essai-tres-confidentiel");

// Points the page at a local fake service and replaces the two places where it would wait for a
// person. The browser launcher only notes the address in Ouvertures, and each question is noted in
// Questions and answered with Reponse. A test sets Reponse before the click that asks, then reads
// what was recorded. SetUp and TearDown change settings held outside this object, so what one sets
// for the consent and the platform, the other takes back.
class OngletPlateforme : public TestPageEntreprise {
protected:
    void SetUp() override {
        TestPageEntreprise::SetUp();
        // Both addresses are the fake's root. The two clients differ, and the first is the one the
        // fake knows.
        ConfigurerPlateformeLocale({Faux.Racine(), ClientBac, QStringLiteral("client-production-essai"), Faux.Racine()});
        // Port 0 lets the system pick a free port, so a test does not depend on a fixed one being
        // available.
        PoserPortsAccord({0});
        PoserLimiteAccord(120000);
        PoserProcessusRoot(false);
        // Returning true tells the caller that a browser opened. The first argument is the consent
        // address, which the tests then visit themselves through Consentir or Refuser.
        PoserLanceur([this](const QString&, const QStringList& AArguments) {
            Ouvertures << AArguments.value(0);
            return true;
        });
        // Runs in place of a dialog, so a click that asks a question returns at once with Reponse
        // as its answer.
        PoserRepondeur([this](TkQuestion& AQuestion) {
            Questions << AQuestion;
            return Reponse;
        });
    }
    void TearDown() override {
        // Waits for background work while the fake and the company are still there for it. This is
        // an EXPECT, so the clean-up below still runs if the wait gives up.
        EXPECT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0 && RemisesEnCours() == 0; }));
        TestPageEntreprise::TearDown();
        // The launcher holds a pointer to this fixture, so it must be removed before the fixture
        // is destroyed.
        PoserLanceur({});
        PoserProcessusRoot(std::nullopt);
        PoserPortsAccord({});
        PoserLimiteAccord(0);
        OublierPlateformeLocale();
    }

    // The example company, its platform tab shown.
    TkPageSondee& Onglet() {
        Exemple();
        TkPageSondee& p = Montrer();
        // Index 3 is the platform tab. Its controls must be on show before a test clicks them,
        // since Cliquer demands a visible button.
        p.FSections->SetIndex(3);
        p.Disposer();
        return p;
    }
    // Writes the settings straight to the open company without going through the page. Tests call
    // it after Exemple, which opens the company, and before Montrer, so that the page starts from
    // these values. It reads the row first, so fields not given here keep what they had; with an
    // empty AUrlFlux the name and the three addresses are left alone.
    void Stocker(const QString& ACode, const QString& AMode, const QString& AClientId, const QString& ASecret,
                 const QString& AUrlFlux = QString()) {
        TkReglagesPlateforme r = LireReglagesPlateforme(*BaseOuverte());
        r.Code = ACode;
        r.ModeAcces = AMode;
        r.ClientId = AClientId;
        r.Secret = ASecret;
        if (!AUrlFlux.isEmpty()) {
            r.Nom = QStringLiteral("Plateforme Ouest");
            r.UrlFlux = AUrlFlux;
            r.UrlAnnuaire = QStringLiteral("https://pa.exemple.fr/annuaire");
            r.UrlJeton = QStringLiteral("https://pa.exemple.fr/jeton");
        }
        EnregistrerReglagesPlateforme(*BaseOuverte(), r);
    }
    // Reads the stored text as it stands in the row, so a protected column comes back protected,
    // unlike through LireReglagesPlateforme. The column name becomes part of the SQL text because
    // a name cannot be a bound value.
    QString Colonne(const char* AColonne) {
        return BaseOuverte()->Valeur(QStringLiteral("SELECT %1 FROM PLATEFORME WHERE ID = 1").arg(QLatin1String(AColonne))).Texte();
    }
    // A failed ASSERT leaves this helper only, not the test: the failure is recorded, the click is
    // skipped and the test goes on.
    static void Cliquer(TkBouton* ABouton) {
        ASSERT_TRUE(ABouton->isVisible());
        ASSERT_TRUE(ABouton->isEnabled());
        QTest::mouseClick(ABouton, Qt::LeftButton);
    }
    // The next consent window gets AEtape; a window still open a while later is
    // cancelled so that no test hangs.
    void Piloter(std::function<void(TkFenetreAccord*)> AEtape) {
        // Call this before the click that opens the window. That click does not return until the
        // modal window closes, so the zero timer is what lets the step run, inside the window's
        // own event loop.
        QTimer::singleShot(0, [AEtape] {
            auto* f = dynamic_cast<TkFenetreAccord*>(QApplication::activeModalWidget());
            if (!f) {
                ADD_FAILURE() << "aucune fenêtre d'accord";
                return;
            }
            AEtape(f);
            // Armed even if an ASSERT in the step failed, since that only leaves the step. The
            // timer can outlive the window, so it holds a QPointer, which turns null when the
            // window is destroyed.
            QTimer::singleShot(60000, [fenetre = QPointer<TkFenetreAccord>(f)] {
                if (fenetre && fenetre->isVisible()) {
                    ADD_FAILURE() << "la fenêtre d'accord est restée ouverte";
                    fenetre->reject();
                }
            });
        });
    }
    // Links the sandbox through the consent, the test playing the browser.
    void Relier(TkPageSondee& APage) {
        Choisir(APage.FPlateforme, QStringLiteral("SUPERPDP_ACCORD"));
        // Runs during the click below, once the page has asked for the browser. The last recorded
        // address is used because a test may link or try to link more than once.
        Piloter([this](TkFenetreAccord*) {
            ASSERT_FALSE(Ouvertures.isEmpty());
            EXPECT_TRUE(Consentir(Faux.Jetons, Ouvertures.last()).startsWith("HTTP/1.1 200"));
        });
        // Returns once the consent window has closed, so callers can check the result straight
        // away.
        Cliquer(APage.FRelier);
    }

    TkFauxSuperPdp Faux;
    QStringList Ouvertures;
    QList<TkQuestion> Questions;
    // True accepts the question, false stands for "Annuler". Each test gets a new fixture object,
    // so it starts again at true.
    bool Reponse = true;
};

// The ink colour of a line of the page, sampled on its picture.
QColor EncreDe(TkPageSondee& APage, QWidget* AControle) {
    const QImage image = APage.grab().toImage();
    // The picture is of the whole page, so the control's rectangle is moved from its own
    // coordinates to the page's.
    const QRect r(AControle->mapTo(&APage, QPoint(0, 0)), AControle->size());
    return Encre(image, r, !ThemeClair());
}

}  // namespace

TEST_F(OngletPlateforme, AfnorEnregistreAvecLeSecretProtege) {
    TkPageSondee& p = Onglet();
    EXPECT_EQ(p.FPlateforme->Code(), QStringLiteral("MANUEL"));
    Choisir(p.FPlateforme, QStringLiteral("AFNOR"));
    for (QWidget* w : QList<QWidget*>{p.FNomAfnor, p.FUrlFlux, p.FUrlAnnuaire, p.FUrlJeton, p.FIdentifiant, p.FSecret,
                                      p.FEnvironnement, p.FTester, p.FEnregistrerPlateforme})
        EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(p.FRelier->isVisible());
    Taper(p.FNomAfnor, QStringLiteral("Plateforme Ouest"));
    Taper(p.FUrlFlux, QStringLiteral("https://pa.exemple.fr/flux"));
    Taper(p.FUrlAnnuaire, QStringLiteral("https://pa.exemple.fr/annuaire"));
    Taper(p.FUrlJeton, QStringLiteral("https://pa.exemple.fr/jeton"));
    Taper(p.FIdentifiant, QStringLiteral("app-ouest"));
    // Twelve characters, hence the twelve bullets expected below.
    Taper(p.FSecret, QStringLiteral("s3cret-ouest"));
    // Each character of the secret shows as a bullet.
    EXPECT_EQ(p.FSecret->Saisie()->displayText(), QString(12, QChar(0x2022)));
    EXPECT_TRUE(p.FPlateformeModifiee);
    Cliquer(p.FEnregistrerPlateforme);

    EXPECT_FALSE(p.FMessageErreur) << qPrintable(p.FMessage);
    EXPECT_TRUE(p.FMessage.startsWith(QStringLiteral("Plateforme enregistrée : "))) << qPrintable(p.FMessage);
    EXPECT_FALSE(p.FPlateformeModifiee);
    // The field is emptied after a save. From then on only the hint tells the user that a secret
    // is kept.
    EXPECT_EQ(p.FSecret->Texte(), QString());
    EXPECT_EQ(Colonne("CODE"), QStringLiteral("AFNOR"));
    EXPECT_EQ(Colonne("CLIENT_ID"), QStringLiteral("app-ouest"));
    // The raw column must not show even the start of the secret, while the settings reader must
    // still give back the clear text.
    const QString protege = Colonne("SECRET_PROTEGE");
    EXPECT_FALSE(protege.isEmpty());
    EXPECT_FALSE(protege.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(LireReglagesPlateforme(*BaseOuverte()).Secret, QStringLiteral("s3cret-ouest"));
    EXPECT_TRUE(p.FInfoPlateforme->Texte().contains(QStringLiteral("Le secret est gardé chiffré sur ce poste, pour ce poste seulement.")));
    EXPECT_EQ(p.FSecret->Indice(), QStringLiteral("Un secret est gardé sur ce poste : laissez vide pour le garder"));

    // An empty secret field keeps the stored secret.
    Taper(p.FIdentifiant, QStringLiteral("-2"));
    Cliquer(p.FEnregistrerPlateforme);
    // Typing adds to the text already in the field: "app-ouest" followed by "-2" gives
    // "app-ouest-2".
    EXPECT_EQ(Colonne("CLIENT_ID"), QStringLiteral("app-ouest-2"));
    EXPECT_EQ(LireReglagesPlateforme(*BaseOuverte()).Secret, QStringLiteral("s3cret-ouest"));

    // No identifier: refused, the field shown and focused; nothing written.
    p.FIdentifiant->SetTexte(QString());
    Cliquer(p.FEnregistrerPlateforme);
    EXPECT_TRUE(p.FMessageErreur);
    EXPECT_EQ(p.FMessage, QStringLiteral("Donnez l'identifiant de votre application chez la plateforme."));
    EXPECT_EQ(QApplication::focusWidget(), p.FIdentifiant->Saisie());
    EXPECT_EQ(Colonne("CLIENT_ID"), QStringLiteral("app-ouest-2"));

    // The deposit by hand needs none.
    Choisir(p.FPlateforme, QStringLiteral("MANUEL"));
    // The identifier is still empty from the refused save, so this one passes only because the
    // check depends on the platform chosen.
    Cliquer(p.FEnregistrerPlateforme);
    EXPECT_FALSE(p.FMessageErreur) << qPrintable(p.FMessage);
    EXPECT_EQ(Colonne("CODE"), QStringLiteral("MANUEL"));
    EXPECT_FALSE(p.FIdentifiant->isVisible());
}

TEST_F(OngletPlateforme, SuperPdpParLApiAfnorReconnuSansEgardALaCasse) {
    Exemple();
    // The address is cut at its last slash and the rest put in capitals: "x/flux" becomes
    // "x/FLUX". Only the case differs from the known address.
    const QString flux = PlateformesAfnorConnues().first().UrlFlux;
    // The letter case of the address's path is not the known one.
    Stocker(QStringLiteral("AFNOR"), QStringLiteral("IDENTIFIANTS"), QStringLiteral("app"), QStringLiteral("s"),
            flux.left(flux.lastIndexOf(QLatin1Char('/'))) + flux.mid(flux.lastIndexOf(QLatin1Char('/'))).toUpper());
    TkPageSondee& p = Montrer();
    p.FSections->SetIndex(3);
    // The row holds the code AFNOR; the page picks this more precise choice from the flow address.
    // The name and addresses are then known, so their fields are hidden and only the credentials
    // remain.
    EXPECT_EQ(p.FPlateforme->Code(), QStringLiteral("SUPERPDP_AFNOR"));
    EXPECT_EQ(p.FPlateforme->Texte(), QStringLiteral("Mon compte SUPER PDP, par l'API AFNOR"));
    for (QWidget* w : QList<QWidget*>{p.FNomAfnor, p.FUrlFlux, p.FUrlAnnuaire, p.FUrlJeton}) EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(p.FIdentifiant->isVisible());
    EXPECT_TRUE(p.FSecret->isVisible());
    // A new language keeps the row and its selection.
    p.AppliquerLangue();
    EXPECT_EQ(p.FPlateforme->Code(), QStringLiteral("SUPERPDP_AFNOR"));
}

TEST_F(OngletPlateforme, TestDeConnexion) {
    Exemple();
    Stocker(QStringLiteral("SUPERPDP"), QStringLiteral("IDENTIFIANTS"), ClientBac, SecretBon);
    TkPageSondee& p = Montrer();
    p.FSections->SetIndex(3);
    p.Disposer();

    // The secret field is empty: the stored secret is used.
    Cliquer(p.FTester);
    // The click returns while the connection is still being tried in the background. The button is
    // enabled again when the result is in, which is what the waits in this test look for.
    EXPECT_FALSE(p.FTester->isEnabled());
    EXPECT_EQ(p.FResultatTest->Texte(), QStringLiteral("Connexion à SUPER PDP…"));
    ASSERT_TRUE(TraiterJusquA([&p] { return p.FTester->isEnabled(); }));
    // The fake's answer names the company, and a successful test stores that name in the row as
    // well as showing it.
    const QString libelle = Colonne("ENTREPRISE");
    EXPECT_TRUE(libelle.startsWith(QStringLiteral("Atelier Orv"))) << qPrintable(libelle);
    EXPECT_EQ(p.FResultatTest->Texte(), QStringLiteral("Connexion réussie. SUPER PDP répond : ") + libelle);
    // Success and failure use the same label, so the colour is read from the drawn page, with a
    // tolerance of 60.
    EXPECT_TRUE(CouleursProches(EncreDe(p, p.FResultatTest), CouleurSucces, 60));

    // A wrong secret typed: refused, in red, the button usable again.
    Taper(p.FSecret, QStringLiteral("mauvais"));
    // The typed secret takes precedence over the stored one for this attempt, although it has not
    // been saved.
    Cliquer(p.FTester);
    ASSERT_TRUE(TraiterJusquA([&p] { return p.FTester->isEnabled(); }));
    EXPECT_TRUE(p.FResultatTest->Texte().startsWith(QStringLiteral("Connexion refusée : "))) << qPrintable(p.FResultatTest->Texte());
    EXPECT_TRUE(CouleursProches(EncreDe(p, p.FResultatTest), CouleurErreur, 60));
    // The result goes with a change of platform.
    Choisir(p.FEnvironnement, QStringLiteral("PRODUCTION"));
    EXPECT_EQ(p.FResultatTest->Texte(), QString());
    EXPECT_FALSE(p.FResultatTest->isVisible());
}

TEST_F(OngletPlateforme, TestFiniApresLaPageOuUnAutreOuverture) {
    // In both rounds the connection succeeds after its context has gone. The result must not be
    // written to a company by a page that no longer exists, nor to a company other than the one
    // tested.
    for (bool detruite : {true, false}) {
        SCOPED_TRACE(detruite ? "page détruite" : "autre entreprise ouverte");
        // Each round starts afresh: the page goes before the company it shows, and a new folder
        // keeps the second round away from the first one's data.
        LaPage.reset();
        FermerEntreprise();
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        Exemple();
        Stocker(QStringLiteral("SUPERPDP"), QStringLiteral("IDENTIFIANTS"), ClientBac, SecretBon);
        const QString premiere = BaseOuverte()->Chemin();
        TkPageSondee& p = Montrer();
        p.FSections->SetIndex(3);
        p.Disposer();
        Cliquer(p.FTester);
        // Before the completion can run (it comes through the event loop).
        if (detruite)
            LaPage.reset();
        else
            CreerEntreprise();
        ASSERT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
        // The work count can reach zero while the completion is still queued, so the queue is run
        // before checking that nothing was written.
        QCoreApplication::processEvents();
        // With the page destroyed this reads the tested company, still open; otherwise it reads
        // the newly created one. Neither may have received a name.
        EXPECT_EQ(Colonne("ENTREPRISE"), QString());
        // The page exists only in this round, so p may be used only here. It still shows the
        // success, even though the name was not stored in the new company.
        if (!detruite) {
            EXPECT_NE(BaseOuverte()->Chemin(), premiere);
            EXPECT_TRUE(p.FResultatTest->Texte().startsWith(QStringLiteral("Connexion réussie."))) << qPrintable(p.FResultatTest->Texte());
        }
    }
}

TEST_F(OngletPlateforme, AccordEnUnClicDeBoutEnBout) {
    TkPageSondee& p = Onglet();
    Choisir(p.FPlateforme, QStringLiteral("SUPERPDP_ACCORD"));
    EXPECT_EQ(p.FRelier->Texte(), QStringLiteral("Relier à SUPER PDP"));
    EXPECT_TRUE(p.FRelier->Principal());
    EXPECT_FALSE(p.FTester->isVisible());
    EXPECT_FALSE(p.FDelier->isVisible());
    EXPECT_FALSE(p.FEnregistrerPlateforme->isVisible());
    // Saved before linking: the link writes it.
    EXPECT_FALSE(p.EnregistrerPlateforme());
    EXPECT_TRUE(p.FMessageErreur);
    EXPECT_EQ(p.FMessage, QStringLiteral("Cliquez « Relier à SUPER PDP » : l'accord s'enregistre de lui-même."));

    Relier(p);
    EXPECT_FALSE(p.FMessageErreur) << qPrintable(p.FMessage);
    const QString libelle = Colonne("ENTREPRISE");
    EXPECT_TRUE(libelle.startsWith(QStringLiteral("Atelier Orv"))) << qPrintable(libelle);
    EXPECT_EQ(p.FMessage, QStringLiteral("Plateforme reliée par l'accord en un clic : %1.").arg(libelle));
    EXPECT_EQ(Colonne("MODE_ACCES"), QStringLiteral("AUTORISATION"));
    const QString protege = Colonne("JETON_PROTEGE");
    EXPECT_FALSE(protege.isEmpty());
    // The refresh token last issued by the fake must not be readable in the stored column.
    EXPECT_FALSE(protege.contains(QString::fromStdString(Faux.Jetons.DernierRafraichissement())));
    EXPECT_TRUE(LireReglagesPlateforme(*BaseOuverte()).AJeton);
    EXPECT_EQ(p.FRelier->Texte(), QStringLiteral("Relier de nouveau"));
    EXPECT_FALSE(p.FRelier->Principal());
    EXPECT_TRUE(p.FTester->isVisible());
    EXPECT_TRUE(p.FDelier->isVisible());
    EXPECT_TRUE(p.FInfoPlateforme->Texte().endsWith(QStringLiteral("Reliée : %1.").arg(libelle))) << qPrintable(p.FInfoPlateforme->Texte());
    EXPECT_FALSE(p.AChangements());

    // The other environment is not linked.
    Choisir(p.FEnvironnement, QStringLiteral("PRODUCTION"));
    EXPECT_EQ(p.FRelier->Texte(), QStringLiteral("Relier à SUPER PDP"));
    EXPECT_TRUE(p.FRelier->Principal());
    EXPECT_FALSE(p.FTester->isVisible());
    // The sandbox link is still stored, so it can be undone from here even though production
    // counts as not linked.
    EXPECT_TRUE(p.FDelier->isVisible());
    Choisir(p.FEnvironnement, QStringLiteral("BAC_A_SABLE"));

    // Leaving the one-click consent asks first; "Annuler" changes nothing.
    Choisir(p.FPlateforme, QStringLiteral("MANUEL"));
    Reponse = false;
    // Emptied before each step so that the size check counts only the questions of that step.
    Questions.clear();
    Cliquer(p.FEnregistrerPlateforme);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("Retirer l'accord avec SUPER PDP ?"));
    EXPECT_TRUE(Questions[0].Danger);
    EXPECT_EQ(Colonne("MODE_ACCES"), QStringLiteral("AUTORISATION"));
    EXPECT_FALSE(Colonne("JETON_PROTEGE").isEmpty());
    // The page's Save asks the same; declined, the company part is saved and
    // the save stops there.
    Taper(p.FVille, QStringLiteral(" 3e"));
    Questions.clear();
    QTest::mouseClick(p.FEnregistrer, Qt::LeftButton);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("Retirer l'accord avec SUPER PDP ?"));
    // The company part is written before the platform question is asked, so declining does not
    // undo it: "Lyon" with " 3e" typed after it is stored as "Lyon 3e".
    EXPECT_EQ(LireEntreprise(*BaseOuverte()).Ville, QStringLiteral("Lyon 3e"));
    EXPECT_FALSE(p.FMessage.startsWith(QStringLiteral("Enregistrée"))) << qPrintable(p.FMessage);
    EXPECT_FALSE(p.FEnregistree);
    EXPECT_TRUE(p.FPlateformeModifiee);
    EXPECT_EQ(Colonne("MODE_ACCES"), QStringLiteral("AUTORISATION"));
    Choisir(p.FPlateforme, QStringLiteral("SUPERPDP_ACCORD"));

    // Unlinking answers at once even when the service does not: the
    // revocation is asked in the background.
    std::mutex verrou;
    std::condition_variable signal;
    bool libre = false;
    // Holds the revocation request inside the fake until the test releases it. Returning nullopt
    // lets the fake give its usual answer, for this request and for the others.
    Faux.Serveur.PoserGarde([&](const TkRequeteRecue& ARequete) -> std::optional<TkReponseFausse> {
        if (ARequete.Chemin == "/oauth2/revoke") {
            std::unique_lock v(verrou);
            // The condition on libre covers a release that comes before the wait starts as well as
            // a wake-up without cause. The 20 second limit keeps the fake from being blocked for
            // good.
            signal.wait_for(v, std::chrono::seconds(20), [&] { return libre; });
        }
        return std::nullopt;
    });
    Reponse = true;
    Questions.clear();
    Cliquer(p.FDelier);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("Délier SUPER PDP ?"));
    EXPECT_EQ(p.FMessage, QStringLiteral("SUPER PDP est déliée : vos factures se déposent à la main."));
    EXPECT_EQ(Colonne("CODE"), QStringLiteral("MANUEL"));
    EXPECT_EQ(Colonne("JETON_PROTEGE"), QString());
    EXPECT_EQ(p.FPlateforme->Code(), QStringLiteral("MANUEL"));
    // The revocation is still held back, so the fake has recorded none and one delivery is
    // pending, yet the page and the row already show the link as gone.
    EXPECT_TRUE(Faux.Jetons.Revoques().empty());
    EXPECT_EQ(RemisesEnCours(), 1);
    {
        std::lock_guard v(verrou);
        libre = true;
    }
    signal.notify_all();
    EXPECT_TRUE(TraiterJusquA([this] { return Faux.Jetons.Revoques().size() == 1 && RemisesEnCours() == 0; }));
    // The guard refers to local variables of this test, so it is removed before they go out of
    // scope.
    Faux.Serveur.PoserGarde({});
}

TEST_F(OngletPlateforme, AccordAnnuleRefuseOuSansPortLibre) {
    TkPageSondee& p = Onglet();
    Choisir(p.FPlateforme, QStringLiteral("SUPERPDP_ACCORD"));

    // Esc in the consent window.
    Piloter([](TkFenetreAccord* f) { QTest::keyClick(f, Qt::Key_Escape); });
    Cliquer(p.FRelier);
    EXPECT_FALSE(p.FMessageErreur);
    EXPECT_EQ(p.FMessage, QStringLiteral("L'accord n'est pas donné : rien n'a changé."));
    EXPECT_EQ(Colonne("CODE"), QStringLiteral("MANUEL"));

    // Refused at the service: a warning with the service's words.
    Questions.clear();
    // The fake answers the refusal with an ordinary page, hence the 200. The refusal itself
    // reaches the application through the consent window.
    Piloter([this](TkFenetreAccord*) { EXPECT_TRUE(Refuser(Ouvertures.last()).startsWith("HTTP/1.1 200")); });
    Cliquer(p.FRelier);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0].Sorte, TkSorteQuestion::sqAvertir);
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("L'accord n'est pas donné"));
    EXPECT_TRUE(Questions[0].Message.contains(QStringLiteral("Refus de l'utilisateur"))) << qPrintable(Questions[0].Message);
    EXPECT_EQ(Colonne("CODE"), QStringLiteral("MANUEL"));

    // Every port of the consent taken: an error, no window.
    QList<int> ports;
    // The sockets stay open until the click is over, since closing one would free its port for the
    // consent.
    QList<int> prises;
    for (int i = 0; i < 3; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is zero, so the system assigns a free one; getsockname below
        // tells which, in network byte order.
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::listen(s, 1), 0);
        socklen_t l = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
        ports << ntohs(a.sin_port);
        prises << s;
    }
    PoserPortsAccord(ports);
    bool fenetre = false;
    // Piloter would report a failure when no window appears, which is the expected outcome here.
    // This timer only notes a window and closes it, so that the click cannot hang.
    QTimer::singleShot(0, [&fenetre] {
        if (auto* f = dynamic_cast<TkFenetreAccord*>(QApplication::activeModalWidget())) {
            fenetre = true;
            f->reject();
        }
    });
    // Compared after the click to show that no browser was asked for when no port could be had.
    const int ouvertures = static_cast<int>(Ouvertures.size());
    Cliquer(p.FRelier);
    // Without a window the click may return before the zero timer has fired. It must run before
    // fenetre is read, and before that variable goes out of scope.
    QCoreApplication::processEvents();
    for (int s : prises) ::close(s);
    EXPECT_FALSE(fenetre);
    EXPECT_TRUE(p.FMessageErreur);
    EXPECT_TRUE(p.FMessage.contains(QStringLiteral("sont toutes occupées"))) << qPrintable(p.FMessage);
    EXPECT_EQ(Ouvertures.size(), ouvertures);
    EXPECT_EQ(Colonne("CODE"), QStringLiteral("MANUEL"));
}
