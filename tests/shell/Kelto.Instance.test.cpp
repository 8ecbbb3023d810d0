// The single-instance guard run in this process against real running twins.
#include "Kelto.Instance.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <memory>

#include <csignal>
#include <unistd.h>

#include "Kelto.Dialogue.h"
#include "Kelto.Outils.h"
#include "OutilsTests.h"

namespace {

// Runs the start-up guard, VerifierInstanceUnique(), inside the test process while real child
// processes hold or share its data folder. The helpers start a child, wait for a line in its
// journal, probe its local socket and stop it. The fixture points the data folder at a temporary
// one, and replaces the question box with a responder that records each message and returns
// Reponse. A guard result of true means that this start must stop; false means that it goes on and
// holds the lock.
QString LireJournal(const QString& ADossier) { return LireJournaux(ADossier + QStringLiteral("/Journal")); }

// The caller owns the process: destroying a QProcess kills a child still running, so a test left
// early by a failed ASSERT leaves no twin behind.
std::unique_ptr<QProcess> Demarrer(const QString& AProgramme, const QStringList& AArguments) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(AProgramme, AArguments);
    return p;
}

// An instance of the real program on its own folder, once its window is being built.
std::unique_ptr<QProcess> DemarrerInstance(const QString& ADossier) {
    auto p = Demarrer(QStringLiteral(LEDRA_EXECUTABLE), {QStringLiteral("--donnees=") + ADossier});
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; on a
    // timeout the process is still handed back.
    EXPECT_TRUE(TraiterJusquA([&] { return LireJournal(ADossier).contains(QStringLiteral("Démarrage de Orv Ledra")); }, kDelaiEnfantTests));
    return p;
}

// The instance's window answers: its event loop runs.
bool Repond(const QString& ADossier) {
    // canonicalFilePath() is empty for a folder that does not exist, so call this after
    // DemarrerInstance, which waits for a journal inside it.
    const QString nom = NomServeurInstance(QFileInfo(ADossier).canonicalFilePath());
    return TraiterJusquA(
        [&nom] {
            // Each try uses a new socket, so a refused or half-answered one leaves nothing to the
            // next.
            QLocalSocket s;
            s.connectToServer(nom);
            if (!s.waitForConnected(200)) return false;
            s.write("ping\n");
            return s.waitForReadyRead(500) && s.readAll() == "pong\n";
        },
        kDelaiEnfantTests);
}

// SIGCONT goes first because a process stopped by SIGSTOP would keep SIGTERM pending and never end
// by itself.
void Terminer(QProcess& AProcessus) {
    // processId() is 0 once the child has ended, and kill(0, ...) would signal this test's own
    // process group.
    if (AProcessus.state() == QProcess::NotRunning) return;
    ::kill(pid_t(AProcessus.processId()), SIGCONT);
    ::kill(pid_t(AProcessus.processId()), SIGTERM);
    if (!AProcessus.waitForFinished(30000)) AProcessus.kill();
    AProcessus.waitForFinished(5000);
}

// This process starts without "donnees", on the user's data folder, as a
// start from the desktop does; the twins were given that folder.
class Garde : public ::testing::Test {
protected:
    void SetUp() override {
        FRacine = NouveauDossier();
        FAncienXdg = qgetenv("XDG_DATA_HOME");
        FAncienImpose = DossierImpose;
        qputenv("XDG_DATA_HOME", (FRacine + QStringLiteral("/xdg")).toUtf8());
        DossierImpose.clear();
        // Read while DossierImpose is empty and XDG_DATA_HOME already changed, so that this is the
        // folder Verifier() will meet.
        FDossier = DossierDonnees();
        DossierImpose = FAncienImpose;
        PoserExecutableInstance(QStringLiteral(LEDRA_EXECUTABLE));
        PoserRepondeur([this](TkQuestion& AQuestion) {
            Questions << AQuestion.Message;
            return Reponse;
        });
    }
    void TearDown() override {
        // The responder captures this fixture, so it must go before the fixture does.
        PoserRepondeur(nullptr);
        PoserExecutableInstance(QString());
        // When the guard returned false this process holds the lock; the next test needs it
        // released.
        LibererInstance();
        qputenv("XDG_DATA_HOME", FAncienXdg);
        DossierImpose = FAncienImpose;
    }
    // DossierImpose is empty only during the call, which makes the guard act as in a start without
    // "donnees".
    bool Verifier() {
        DossierImpose.clear();
        const bool arreter = VerifierInstanceUnique();
        DossierImpose = FAncienImpose;
        return arreter;
    }

    QString FRacine, FDossier, FAncienImpose;
    QByteArray FAncienXdg;
    QStringList Questions;
    bool Reponse = false;
};

}  // namespace

TEST(MessagesInstance, SeulsLesDeuxMessagesEntiersSontLus) {
    using M = TkMessageInstance;
    const struct {
        const char* Recu;
        QList<M> Messages;
        const char* Reste;
    } cas[] = {{"", {M::miAttendre}, ""},
               {"pi", {M::miAttendre}, "pi"},
               {"ping\n", {M::miPing, M::miAttendre}, ""},
               {"ping\nmontrer\nmon", {M::miPing, M::miMontrer, M::miAttendre}, "mon"},
               {"PING\n", {M::miRefus}, ""},
               {"ping \n", {M::miRefus}, ""},
               {"ping\r\n", {M::miRefus}, ""},
               {"montrer", {M::miAttendre}, "montrer"},
               {"01234567890123456", {M::miRefus}, "01234567890123456"}};
    for (const auto& c : cas) {
        QByteArray recu(c.Recu);
        QList<M> lus;
        // Extraction takes whole lines off the front of recu until it must wait or refuses:
        // "ping\nmontrer\nmon" gives miPing, miMontrer, then miAttendre with "mon" left. Seven
        // bytes without a newline wait, seventeen are refused and stay in the buffer.
        do lus << ExtraireMessageInstance(recu);
        while (lus.last() == M::miPing || lus.last() == M::miMontrer);
        EXPECT_EQ(lus, c.Messages) << c.Recu;
        EXPECT_EQ(recu, QByteArray(c.Reste)) << c.Recu;
    }
}

TEST_F(Garde, UnJumeauQuiRepondMontreSaFenetreEtCeDemarrageSArrete) {
    auto jumeau = DemarrerInstance(FDossier);
    ASSERT_TRUE(Repond(FDossier));
    EXPECT_TRUE(Verifier());
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_TRUE(TraiterJusquA(
        [&] { return LireJournal(FDossier).contains(QStringLiteral("Fenêtre montrée à la demande d'un second démarrage")); }));
    // The lock still names the twin: the start that gave way took nothing over.
    EXPECT_EQ(PidDuVerrou(FDossier), jumeau->processId());
    Terminer(*jumeau);
    EXPECT_EQ(jumeau->exitCode(), 0);
}

TEST_F(Garde, UnJumeauFigeFaitPoserLaQuestionEtOuiNArreteQueLui) {
    auto jumeau = DemarrerInstance(FDossier);
    // The same program on another folder, and another program under the same name.
    auto voisin = DemarrerInstance(FRacine + QStringLiteral("/autre"));
    const QString homonyme = FRacine + QStringLiteral("/ailleurs/") + QFileInfo(QStringLiteral(LEDRA_EXECUTABLE)).fileName();
    // QFile::copy does not create missing folders.
    QDir().mkpath(QFileInfo(homonyme).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/sleep"), homonyme));
    auto etranger = Demarrer(homonyme, {QStringLiteral("600")});
    ASSERT_TRUE(etranger->waitForStarted());
    // The twin must have answered once before SIGSTOP, so that its later silence comes from the
    // stop and not from a slow start.
    ASSERT_TRUE(Repond(FDossier));
    ::kill(pid_t(jumeau->processId()), SIGSTOP);

    Reponse = false;
    EXPECT_TRUE(Verifier());
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0], QStringLiteral("Orv Ledra tourne déjà, mais sa fenêtre ne répond pas. Arrêter l'ancien Orv Ledra et repartir ?"));
    // A "no" stops this start and leaves the frozen twin alone.
    EXPECT_EQ(jumeau->state(), QProcess::Running);

    Reponse = true;
    EXPECT_FALSE(Verifier());
    EXPECT_EQ(Questions.size(), 2);
    EXPECT_TRUE(jumeau->waitForFinished(kDelaiEnfantTests));
    // After a "yes" the lock has passed to this process, while the neighbour on another folder and
    // the namesake at another path keep running.
    EXPECT_EQ(PidDuVerrou(FDossier), qint64(::getpid()));
    EXPECT_EQ(voisin->state(), QProcess::Running);
    EXPECT_EQ(etranger->state(), QProcess::Running);

    Terminer(*voisin);
    etranger->kill();
    etranger->waitForFinished(5000);
}

TEST_F(Garde, AvecDonneesUnVerrouTenuArreteSansRienDemander) {
    auto jumeau = DemarrerInstance(FDossier);
    // The trailing slash makes the path differ from the one the twin received, yet the guard must
    // find the same lock. The guard is called directly because Verifier() would clear
    // DossierImpose.
    DossierImpose = FDossier + QStringLiteral("/");
    EXPECT_TRUE(VerifierInstanceUnique());
    DossierImpose = FAncienImpose;
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_FALSE(LireJournal(FDossier).contains(QStringLiteral("Fenêtre montrée")));
    Terminer(*jumeau);
}
