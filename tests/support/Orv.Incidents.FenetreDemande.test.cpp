// The request window against local support and code services: the code
// steps, the proofs, the unwanted words, the allowance, the problem report
// and the preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "FauxServeur.h"
#include "Hote.Horloge.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.RapportSupport.h"
#include "Orv.Incidents.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"

namespace {

// Waits for a modal window of kind T and runs AAction on it once.
template <class T>
void QuandModale(std::function<void(T*)> AAction, int AEssais = 6000) {
    // The look is a timer event, so it also runs in the event loop of a modal window while the
    // code that opened it is still blocked. Arm it before the window opens. With 6000 further
    // tries at 10 ms, the wait lasts about a minute before the test fails.
    QTimer::singleShot(10, [AAction, AEssais] {
        auto* f = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!f) {
            if (AEssais > 0)
                QuandModale<T>(AAction, AEssais - 1);
            else
                ADD_FAILURE() << "aucune fenêtre modale attendue";
            return;
        }
        // The action runs while the window is open and has to lead to its closing, otherwise the
        // call that opened it does not return.
        AAction(f);
    });
}

// The invoice number in this line serves as a marker: tests look for F-2026-0042 in a question or
// a preview to tell whether log lines went along.
const QString LigneDeJournal = QStringLiteral("2026-12-14 09:30:01  Facture F-2026-0042 enregistrée pour Dupont SARL");

// The support and code services on 127.0.0.1, a private queue folder, and a
// context whose attached text stands for the support report.
struct TkService {
    TkFauxServeur Serveur;
    // Copied before the constructor body replaces the shared configuration, since member
    // initialisers run first; the destructor puts it back.
    TkConfigIncidents Avant = ConfigIncidents();
    QString Dossier = NouveauDossier(QStringLiteral("attente"));
    TkService() {
        TkConfigIncidents c;
        c.Produit = QStringLiteral("Orv Ledra");
        c.Version = QStringLiteral("1.1.3");
        c.Adresse = Serveur.Url("/support/incident/");
        c.AdresseCode = Serveur.Url("/support/code/");
        c.DossierAttente = Dossier;
        DefinirConfigIncidents(c);
        DefinirSurContexteIncident([] {
            TkContexteIncident x;
            x.Ecran = QStringLiteral("TkPageFactures");
            x.Annexe = LigneDeJournal;
            return x;
        });
        LireListeMots(QString::fromUtf8(LireOctets(Fixture(QStringLiteral("incidents/mots-indesirables.json")))));
    }
    ~TkService() {
        // Background work must end before the context and the configuration are taken away from
        // it. The members are destroyed after this body, so the server still answers during the
        // wait.
        EXPECT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
        DefinirSurContexteIncident({});
        DefinirConfigIncidents(Avant);
    }
    std::vector<TkRequeteRecue> Recues(const std::string& AChemin) const {
        std::vector<TkRequeteRecue> r;
        for (const TkRequeteRecue& q : Serveur.Requetes())
            if (q.Chemin == AChemin) r.push_back(q);
        return r;
    }
};

struct TkFenetre {
    // The window starts as a question and is shown without being modal, so the test goes on in
    // step with it instead of waiting for it to close.
    TkFenetreDemande F{nullptr, {}, TkGenreIncident::giQuestion};
    TkFenetre(const QString& AMessage, const QString& ACourriel) {
        F.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&F));
        F.Texte()->setPlainText(AMessage);
        F.Courriel()->setText(ACourriel);
    }
    // Clicks the main button and waits for the step to end.
    void Envoyer() {
        // The wait handles events, which the answer needs to reach the window. Tests of the local
        // refusals click the button directly instead, to see that no sending starts.
        QTest::mouseClick(F.BoutonEnvoyer(), Qt::LeftButton);
        EXPECT_TRUE(TraiterJusquA([this] { return !F.EnvoiEnCours(); }));
    }
};

QString Jour() { return MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

TEST(FenetreDemande, UnCodeEstDemandeVerifieEtLaQuestionPartDansLaMemeEtape) {
    TkService s;
    // The two answers are used in turn: the empty object accepts the request for a code, the
    // second hands over the proof once the code is checked. The incident route answers both
    // questions sent below.
    s.Serveur.Repondre("POST", "/support/code/", TkReponseFausse(200, "{}"));
    s.Serveur.Repondre("POST", "/support/code/", TkReponseFausse(200, R"({"preuve":"p-77","jusqu_au":"2099-01-01"})"));
    s.Serveur.Router("POST", "/support/incident/", [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"numero":"Q-5"})"); });
    {
        TkFenetre w(QStringLiteral("Comment exporter le registre ?"), QStringLiteral("claire@exemple.fr"));
        EXPECT_TRUE(w.F.Code()->isHidden());
        EXPECT_EQ(w.F.Cadres().size(), 2);  // the message and the e-mail
        w.Envoyer();
        ASSERT_EQ(s.Recues("/support/code/").size(), 1u);
        EXPECT_FALSE(w.F.Code()->isHidden());
        EXPECT_EQ(w.F.Cadres().size(), 3);
        EXPECT_TRUE(w.F.Etat()->text().startsWith(QStringLiteral("Un code à 6 chiffres vient d'être envoyé à claire@exemple.fr")));

        // The letter is dropped while typing, which leaves five digits. That is one short of six,
        // so the click is refused locally and no sending starts.
        QTest::keyClicks(w.F.Code(), QStringLiteral("12a345"));
        EXPECT_EQ(w.F.Code()->text(), QStringLiteral("12345"));
        QTest::mouseClick(w.F.BoutonEnvoyer(), Qt::LeftButton);
        EXPECT_FALSE(w.F.EnvoiEnCours());
        EXPECT_EQ(w.F.Etat()->text(), QStringLiteral("Le code reçu par e-mail a 6 chiffres."));

        // The sixth digit completes 123456. One click now covers both the check of the code and
        // the sending of the question: EnvoiEnCours stays true between the two, so a single wait
        // reaches the final message.
        QTest::keyClicks(w.F.Code(), QStringLiteral("6"));
        w.Envoyer();
        EXPECT_EQ(w.F.Etat()->text(), QStringLiteral("Votre message est parti (n° Q-5). La réponse vous arrivera par e-mail."));
        EXPECT_TRUE(w.F.Fini());
        EXPECT_FALSE(w.F.BoutonEnvoyer()->isVisible());
        EXPECT_FALSE(w.F.BoutonVoir()->isVisible());
        EXPECT_EQ(w.F.BoutonFermer()->Texte(), QStringLiteral("Fermer"));
        EXPECT_TRUE(w.F.BoutonFermer()->Principal());
        EXPECT_EQ(PreuveValide(QStringLiteral("Claire@exemple.fr")), QStringLiteral("p-77"));
    }
    // The question carries the workstation's description, never the log lines of the support report.
    std::vector<TkRequeteRecue> envois = s.Recues("/support/incident/");
    ASSERT_EQ(envois.size(), 1u);
    std::optional<TkJson> json = LireObjetJson(QString::fromStdString(envois[0].Corps));
    EXPECT_EQ(ValeurJson(json, "preuve"), QStringLiteral("p-77"));
    EXPECT_EQ(ValeurJson(json, "texte"), QStringLiteral("Comment exporter le registre ?"));
    const QString annexe = ValeurJson(json, "annexe");
    // The expected text is rebuilt the same way: system lines joined by CRLF, then paths masked.
    // The context set by TkService offers the log line as its Annexe, and a question must not take
    // it.
    EXPECT_EQ(annexe, MasquerChemins(LireInformationsSysteme().join(QStringLiteral("\r\n"))));
    EXPECT_TRUE(annexe.startsWith(QStringLiteral("Système : ")));
    EXPECT_FALSE(annexe.contains(QStringLiteral("F-2026-0042")));

    // The next question leaves at once with the stored proof.
    {
        TkFenetre w(QStringLiteral("Et le journal ?"), QStringLiteral("claire@exemple.fr"));
        EXPECT_EQ(w.F.Courriel()->text(), QStringLiteral("claire@exemple.fr"));
        w.Envoyer();
        EXPECT_TRUE(w.F.Fini());
        EXPECT_TRUE(w.F.Code()->isHidden());
    }
    EXPECT_EQ(s.Recues("/support/code/").size(), 2u);
    envois = s.Recues("/support/incident/");
    ASSERT_EQ(envois.size(), 2u);
    EXPECT_EQ(ValeurJson(LireObjetJson(QString::fromStdString(envois[1].Corps)), "preuve"), QStringLiteral("p-77"));
    // Two questions have gone out of a daily allowance of five, which leaves 3.
    EXPECT_EQ(RestantAujourdhui(), 3);
}

TEST(FenetreDemande, LesRefusDuServiceSelonLeurRaison) {
    TkService s;
    NoterPreuve(QStringLiteral("luc@exemple.fr"), QStringLiteral("p-1"), QStringLiteral("2099-01-01"));
    s.Serveur.Repondre("POST", "/support/incident/", TkReponseFausse(403, R"({"raison":"adresse_non_verifiee"})"));
    {
        TkFenetre w(QStringLiteral("Une question"), QStringLiteral("luc@exemple.fr"));
        w.Envoyer();
        // The refused proof is forgotten and the empty code field appears. The window is not
        // finished: the next click can ask for a new code.
        EXPECT_EQ(PreuveValide(QStringLiteral("luc@exemple.fr")), QString());
        EXPECT_FALSE(w.F.Code()->isHidden());
        EXPECT_TRUE(w.F.Code()->text().isEmpty());
        EXPECT_TRUE(w.F.Etat()->text().endsWith(QStringLiteral("cliquez sur Envoyer pour recevoir un code.")));
        EXPECT_FALSE(w.F.Fini());
    }
    // A 503 keeps the report, so the window is finished and its send button goes. A 422 refuses
    // this content, so the window stays open for changes.
    const struct {
        TkReponseFausse Reponse;
        bool Fini;
        const char* Debut;
    } cas[] = {{TkReponseFausse(503, ""), true, "Pas de réponse du site : le rapport est gardé"},
               {TkReponseFausse(422, R"({"raison":"format"})"), false, "Le site a refusé ce rapport (HTTP 422, format)."}};
    for (const auto& c : cas) {
        // Needed again because the 403 above wiped the stored proof; without one the click would
        // ask for a code instead.
        NoterPreuve(QStringLiteral("luc@exemple.fr"), QStringLiteral("p-2"), QStringLiteral("2099-01-01"));
        s.Serveur.Repondre("POST", "/support/incident/", c.Reponse);
        TkFenetre w(QStringLiteral("Une autre question"), QStringLiteral("luc@exemple.fr"));
        w.Envoyer();
        EXPECT_EQ(w.F.Fini(), c.Fini) << c.Debut;
        EXPECT_EQ(w.F.BoutonEnvoyer()->isVisible(), !c.Fini) << c.Debut;
        EXPECT_TRUE(w.F.Etat()->text().startsWith(QString::fromUtf8(c.Debut))) << w.F.Etat()->text().toStdString();
    }
}

TEST(FenetreDemande, UnMotIndesirableEstSelectionneDansLeMessage) {
    TkService s;
    NoterPreuve(QStringLiteral("luc@exemple.fr"), QStringLiteral("p-1"), QStringLiteral("2099-01-01"));
    {
        TkFenetre w(QStringLiteral("Bonjour,\nc'est une arn@que ?"), QStringLiteral("luc@exemple.fr"));
        // The check runs within the click, so its result can be read without waiting. The
        // selection covers the word as typed, with its @ and on the second line.
        QTest::mouseClick(w.F.BoutonEnvoyer(), Qt::LeftButton);
        EXPECT_FALSE(w.F.EnvoiEnCours());
        EXPECT_EQ(w.F.Texte()->textCursor().selectedText(), QStringLiteral("arn@que"));
        EXPECT_EQ(w.F.Etat()->text(), QStringLiteral("Mot indésirable détecté : merci de reformuler votre message."));
    }
    EXPECT_TRUE(s.Serveur.Requetes().empty());
    // A word the service objects to that the list does not hold is found by a plain search.
    s.Serveur.Repondre("POST", "/support/incident/", TkReponseFausse(400, R"({"raison":"mot_indesirable","mot":"Bidule"})"));
    // The service names Bidule and the message holds BIDULE: the search ignores case and selects
    // the spelling in the message.
    TkFenetre w(QStringLiteral("Où est le BIDULE ?"), QStringLiteral("luc@exemple.fr"));
    w.Envoyer();
    EXPECT_EQ(w.F.Texte()->textCursor().selectedText(), QStringLiteral("BIDULE"));
    EXPECT_EQ(w.F.Etat()->text(), QStringLiteral("Mot indésirable détecté : merci de reformuler votre message."));
    EXPECT_FALSE(w.F.Fini());
}

TEST(FenetreDemande, LesVerificationsLocalesLaissentLaFenetreModifiable) {
    TkService s;
    const struct {
        const char* Message;
        const char* Courriel;
        const char* Etat;
    } cas[] = {{"   \n ", "luc@exemple.fr", "Écrivez votre message avant de l'envoyer."},
               {"Une question", "luc@exemple", "Indiquez votre e-mail : c'est par lui que la réponse vous arrive."}};
    for (const auto& c : cas) {
        TkFenetre w(QString::fromUtf8(c.Message), QString::fromUtf8(c.Courriel));
        QTest::mouseClick(w.F.BoutonEnvoyer(), Qt::LeftButton);
        EXPECT_FALSE(w.F.EnvoiEnCours());
        EXPECT_EQ(w.F.Etat()->text(), QString::fromUtf8(c.Etat));
    }
    EXPECT_TRUE(s.Serveur.Requetes().empty());
}

TEST(FenetreDemande, QuandLaLimiteDuJourEstAtteinteSeulUnProblemeResteOffert) {
    TkService s;
    // The count has to be on disk before the window is built. Five requests noted for today use up
    // the allowance; the date is today's so that the count applies.
    EcrireOctets(s.Dossier + QStringLiteral("/demandes.txt"), (QStringLiteral("jour=") + Jour() + QStringLiteral("\r\nfaites=5\r\n")).toUtf8());
    // Braces are needed: with parentheses this line would declare a function taking two functions,
    // not a window.
    TkFenetre w{QString(), QString()};
    EXPECT_FALSE(w.F.Choix(0)->isEnabled());
    EXPECT_FALSE(w.F.Choix(1)->isEnabled());
    EXPECT_TRUE(w.F.Choix(2)->isEnabled());
    // TkFenetre asks for a question, but with that kind closed the window falls back to the
    // problem report, whose button leads on to another window instead of sending.
    EXPECT_EQ(w.F.Genre(), TkGenreIncident::giManuel);
    EXPECT_TRUE(w.F.Choix(2)->Choisi());
    EXPECT_EQ(w.F.BoutonEnvoyer()->Texte(), QStringLiteral("Continuer"));
    EXPECT_FALSE(w.F.BoutonVoir()->isVisible());
    EXPECT_EQ(w.F.Limite()->text(), QStringLiteral("Limite du jour atteinte pour les questions et les idées : revenez demain."));
    const QColor encre = Encre(w.F.grab().toImage(), w.F.Limite()->geometry(), true);
    EXPECT_TRUE(CouleursProches(encre, CouleursIncidents().Accent, 40)) << encre.name().toStdString();
    // A disabled card cannot be chosen.
    QTest::mouseClick(w.F.Choix(0), Qt::LeftButton);
    EXPECT_EQ(w.F.Genre(), TkGenreIncident::giManuel);
}

TEST(FenetreDemande, UnProblemeMeneALaFenetreDeRapportAvecSonAnnexe) {
    TkService s;
    s.Serveur.Repondre("POST", "/support/incident/", TkReponseFausse(200, R"({"numero":"R-3"})"));
    bool rapportVu = false;
    QuandModale<TkFenetreDemande>([](TkFenetreDemande* f) {
        QTest::mouseClick(f->Choix(2), Qt::LeftButton);
        EXPECT_EQ(f->TitreTexte()->text(), QStringLiteral("Ce qui ne va pas : ce que vous faisiez, ce que vous attendiez"));
        // The report window takes one line of at most 500 characters: 300 a, a space in place of
        // the line break, then 199 of the 300 b.
        f->Texte()->setPlainText(QString(300, QLatin1Char('a')) + QStringLiteral("\n") + QString(300, QLatin1Char('b')));
        f->Courriel()->setText(QStringLiteral("nina@exemple.fr"));
        QTest::mouseClick(f->BoutonEnvoyer(), Qt::LeftButton);
    });
    // Fires once the request window's event loop runs, then looks for the report window for about
    // ten seconds. Until that one opens, the request window is the wrong kind and is passed over.
    QTimer::singleShot(0, [&rapportVu] {
        QuandModale<TkFenetreSignaler>([&rapportVu](TkFenetreSignaler* f) {
            rapportVu = true;
            EXPECT_EQ(f->Case(), nullptr);
            EXPECT_TRUE(f->Rapport()->toPlainText().contains(QStringLiteral("RAPPORT DU POSTE")));
            EXPECT_EQ(f->Courriel()->text(), QStringLiteral("nina@exemple.fr"));
            EXPECT_EQ(f->Phrase()->text(), QString(300, QLatin1Char('a')) + QLatin1Char(' ') + QString(199, QLatin1Char('b')));
            QTest::mouseClick(f->BoutonEnvoyer(), Qt::LeftButton);
            EXPECT_TRUE(TraiterJusquA([f] { return !f->EnvoiEnCours(); }));
            f->close();
        }, 1000);
    });
    // Blocks until both windows are done, so the watchers are armed first. The function passed
    // here supplies the report text, which a problem carries whole, log line included.
    DemanderAuSupport(nullptr, [] { return QStringLiteral("RAPPORT DU POSTE\r\n") + LigneDeJournal; });
    EXPECT_TRUE(rapportVu);
    EXPECT_EQ(FenetreDemandeOuverte(), nullptr);
    EXPECT_EQ(DernierCourrielDemande(), QStringLiteral("nina@exemple.fr"));
    const std::vector<TkRequeteRecue> envois = s.Recues("/support/incident/");
    ASSERT_EQ(envois.size(), 1u);
    const std::optional<TkJson> json = LireObjetJson(QString::fromStdString(envois[0].Corps));
    EXPECT_EQ(ValeurJson(json, "genre"), QStringLiteral("manuel"));
    EXPECT_EQ(ValeurJson(json, "annexe"), QStringLiteral("RAPPORT DU POSTE\r\n") + LigneDeJournal);
}

TEST(FenetreDemande, LApercuDUneIdeeMontreCeQuiPart) {
    TkService s;
    // The spaces around the message must be trimmed: the preview shows the line without them.
    TkFenetre w(QStringLiteral("  Un export vers le tableur, pour ma comptable.  "), QStringLiteral("zoe@exemple.fr"));
    QTest::mouseClick(w.F.Choix(1), Qt::LeftButton);
    EXPECT_EQ(w.F.Genre(), TkGenreIncident::giEvolution);
    EXPECT_TRUE(w.F.Choix(1)->Choisi());
    EXPECT_FALSE(w.F.Choix(0)->Choisi());
    QString apercu;
    // The click on BoutonVoir returns when the preview closes, hence the watcher before it and the
    // Escape in it. The text is copied out because the preview is gone when the checks below run.
    QuandModale<TkFenetreIncident>([&apercu, &w](TkFenetreIncident* f) {
        EXPECT_EQ(w.F.Apercu(), f);
        EXPECT_EQ(f->size(), QSize(640, 422));
        apercu = f->findChild<QPlainTextEdit*>()->toPlainText();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QTest::mouseClick(w.F.BoutonVoir(), Qt::LeftButton);
    EXPECT_EQ(w.F.Apercu(), nullptr);
    EXPECT_TRUE(apercu.contains(QStringLiteral("Idée pour le logiciel du ") + MaintenantLocal().toString(QStringLiteral("dd/MM/yyyy"))))
        << apercu.toStdString();
    EXPECT_TRUE(apercu.contains(QStringLiteral("\nUn export vers le tableur, pour ma comptable.\n")));
    EXPECT_TRUE(apercu.contains(QStringLiteral("Votre e-mail : zoe@exemple.fr")));
    EXPECT_FALSE(apercu.contains(QStringLiteral("F-2026-0042")));
    EXPECT_TRUE(s.Serveur.Requetes().empty());
}

TEST(FenetreDemande, UneSeuleFenetreDeDemandeALaFois) {
    TkService s;
    TkFenetre w(QStringLiteral("Une question"), QStringLiteral("luc@exemple.fr"));
    ASSERT_EQ(FenetreDemandeOuverte(), &w.F);
    // The trail is compared before and after, so the second call must not leave a line there
    // either.
    const QStringList avant = LireFil();
    DemanderAuSupport(nullptr, {});  // returns at once, without a second window
    EXPECT_EQ(LireFil(), avant);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
