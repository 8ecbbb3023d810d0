// The real program, started as a user or a session would start it.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <memory>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "Hote.Ini.h"
#include "Kelto.Base.h"
#include "OutilsTests.h"

namespace {

// Empty while the program has not written it yet.
QString LireJournal(const QString& ADossier) { return LireJournaux(ADossier + QStringLiteral("/Journal")); }

// The program under the offscreen platform, its data folder given as AArguments say.
std::unique_ptr<QProcess> Lancer(const QStringList& AArguments, const QString& ARepertoire = QString(),
                                 const QStringList& AEnvironnement = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& v : AEnvironnement) env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    p->setProcessEnvironment(env);
    if (!ARepertoire.isEmpty()) p->setWorkingDirectory(ARepertoire);
    p->start(QStringLiteral(LEDRA_EXECUTABLE), AArguments);
    return p;
}

// The window is being built once its start is logged; a signal then waits for it.
bool AttendreDemarrage(const QString& ADossier) {
    return TraiterJusquA([&] { return LireJournal(ADossier).contains(QStringLiteral("Démarrage de Orv Ledra 1.1.3")); },
                         kDelaiEnfantTests);
}

void Arreter(QProcess& AProgramme) {
    if (AProgramme.state() == QProcess::NotRunning) return;
    ::kill(pid_t(AProgramme.processId()), SIGTERM);
    if (!AProgramme.waitForFinished(30000)) AProgramme.kill();
    AProgramme.waitForFinished(5000);
}

}  // namespace

TEST(Programme, UnSignalFermeLaFenetreParSaFermetureNormale) {
    // A logout (SIGTERM) and Ctrl+C in the terminal (SIGINT).
    for (const int numero : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(numero);
        const QString dossier = NouveauDossier() + QStringLiteral("/d");
        // A company, so that the closing has a base to back up.
        NouvelleBaseEntreprise(dossier + QStringLiteral("/Entreprises"));
        auto programme = Lancer({QStringLiteral("--donnees=") + dossier});
        ASSERT_TRUE(AttendreDemarrage(dossier)) << LireJournal(dossier).toStdString();
        ::kill(pid_t(programme->processId()), numero);
        ASSERT_TRUE(programme->waitForFinished(kDelaiEnfantTests));
        EXPECT_EQ(programme->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programme->exitCode(), 0) << programme->readAllStandardError().toStdString();

        const QString journal = LireJournal(dossier);
        const QStringList attendues = {QStringLiteral("Démarrage de Orv Ledra 1.1.3"), QStringLiteral("Entreprise 1 ouverte"),
                                       QStringLiteral("Fermeture demandée"), QStringLiteral("Copie de sûreté (fermeture) : "),
                                       QStringLiteral("Fenêtre et tâches libérées en ")};
        qsizetype position = 0;
        for (const QString& ligne : attendues) {
            const qsizetype i = journal.indexOf(ligne, position);
            EXPECT_GE(i, 0) << "absente ou hors d'ordre : " << ligne.toStdString() << "\n" << journal.toStdString();
            if (i >= 0) position = i;
        }
        EXPECT_TRUE(journal.contains(QRegularExpression(QStringLiteral("Arrêt complet, \\d+ ms après la demande de fermeture\r\n$"))))
            << journal.toStdString();
        EXPECT_EQ(QDir(dossier + QStringLiteral("/Copies/1")).entryList(QDir::Files).size(), 1);

        TkFichierIni ini;
        ini.Charger(dossier + QStringLiteral("/OrvLedra.ini"));
        EXPECT_EQ(ini.Lire(QStringLiteral("Poste"), QStringLiteral("Theme")), QStringLiteral("CLASSIQUE"));
        EXPECT_FALSE(ini.Lire(QStringLiteral("Fenetre"), QStringLiteral("Largeur")).isEmpty());
        EXPECT_EQ(ini.Lire(QStringLiteral("Fenetre"), QStringLiteral("Agrandie")), QStringLiteral("0"));
    }
}

// The help's web engine loads when the help first opens, never at start.
// A named pipe in place of the language file or of the settings file is
// refused without waiting for a writer, with the reason in the log: the
// window opens, and a signal closes it as usual.
TEST(Programme, UnTubeNommeAuLieuDUnFichierNeLeBloquePas) {
    const struct {
        const char* Nom;
        bool TubeLangue;
        const char* Ligne;
    } cas[] = {{"fichier de langue", true, "Fichier de langue ignoré, le français reste : "},
               {"réglages", false, "Réglages non lus, les valeurs par défaut s'appliquent : "}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // The program beside a language folder of its own (a link: the
        // language files are read beside the executable).
        const QString installe = NouveauDossier(QStringLiteral("installe"));
        const QString executable = installe + QStringLiteral("/orv-ledra");
        ASSERT_EQ(::link(QFile::encodeName(QStringLiteral(LEDRA_EXECUTABLE)).constData(), QFile::encodeName(executable).constData()), 0);
        QDir().mkpath(installe + QStringLiteral("/lang"));
        const QString dossier = NouveauDossier() + QStringLiteral("/d");
        QDir().mkpath(dossier);
        const QString tube = c.TubeLangue ? installe + QStringLiteral("/lang/de.json") : dossier + QStringLiteral("/OrvLedra.ini");
        ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
        if (c.TubeLangue) EcrireOctets(dossier + QStringLiteral("/OrvLedra.ini"), "[Poste]\nLangue=de\n");

        QProcess programme;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        programme.setProcessEnvironment(env);
        programme.start(executable, {QStringLiteral("--donnees=") + dossier});
        // The window is up once its company (none here) was looked for.
        ASSERT_TRUE(TraiterJusquA([&] { return LireJournal(dossier).contains(QStringLiteral("Aucune entreprise décrite sur ce poste")); },
                                  kDelaiEnfantTests))
            << LireJournal(dossier).toStdString();
        const QString journal = LireJournal(dossier);
        EXPECT_TRUE(journal.contains(QString::fromUtf8(c.Ligne)) && journal.contains(QStringLiteral("tube nommé")))
            << journal.toStdString();
        ::kill(pid_t(programme.processId()), SIGTERM);
        ASSERT_TRUE(programme.waitForFinished(kDelaiEnfantTests));
        EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programme.exitCode(), 0) << programme.readAllStandardError().toStdString();
        EXPECT_TRUE(LireJournal(dossier).contains(QStringLiteral("Fermeture demandée")));
        // Nothing was written over the pipe.
        struct stat etat {};
        ASSERT_EQ(::stat(QFile::encodeName(tube).constData(), &etat), 0);
        EXPECT_TRUE(S_ISFIFO(etat.st_mode));
    }
}

TEST(Programme, DemarreSansLeMoteurDeLAide) {
    const QString dossier = NouveauDossier() + QStringLiteral("/d");
    auto programme = Lancer({QStringLiteral("--donnees=") + dossier});
    // Its window being built, every library it links is mapped.
    ASSERT_TRUE(AttendreDemarrage(dossier)) << LireJournal(dossier).toStdString();
    QFile carte(QStringLiteral("/proc/%1/maps").arg(programme->processId()));
    ASSERT_TRUE(carte.open(QIODevice::ReadOnly));
    const QByteArray bibliotheques = carte.readAll();
    EXPECT_TRUE(bibliotheques.contains("libQt6Widgets"));
    EXPECT_FALSE(bibliotheques.contains("libQt6WebEngine"));
    Arreter(*programme);
}

TEST(Programme, SansAffichageDitCeQuIlLuiFautEtSortEnUn) {
    QProcess programme;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(v));
    programme.setProcessEnvironment(env);
    programme.start(QStringLiteral(LEDRA_EXECUTABLE), {QStringLiteral("--donnees=") + NouveauDossier()});
    ASSERT_TRUE(programme.waitForFinished(kDelaiEnfantTests));
    EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programme.exitCode(), 1);
    const QString erreur = QString::fromUtf8(programme.readAllStandardError());
    EXPECT_TRUE(erreur.contains(QStringLiteral("besoin d'un affichage graphique"))) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen"))) << erreur.toStdString();
}

TEST(Programme, UnDossierUneInstanceQuelleQueSoitSonEcriture) {
    const QString racine = NouveauDossier();
    const QString dossier = racine + QStringLiteral("/donnees");
    QDir().mkpath(dossier);
    auto premier = Lancer({QStringLiteral("--donnees=") + dossier});
    ASSERT_TRUE(AttendreDemarrage(dossier));

    const struct {
        const char* Nom;
        QString Argument;
    } ecritures[] = {{"relative", QStringLiteral("donnees=donnees")},
                     {"absolue", QStringLiteral("--donnees=") + dossier},
                     {"avec /", QStringLiteral("--donnees=") + dossier + QStringLiteral("/")},
                     {"avec ./", QStringLiteral("-donnees=") + racine + QStringLiteral("/./donnees//")}};
    for (const auto& e : ecritures) {
        SCOPED_TRACE(e.Nom);
        QElapsedTimer t;
        t.start();
        auto second = Lancer({e.Argument}, racine);
        ASSERT_TRUE(second->waitForFinished(kDelaiEnfantTests));
        EXPECT_EQ(second->exitCode(), 0);
        // Generous for a loaded test machine; the guard itself does not wait.
        EXPECT_LT(t.elapsed(), 10000);
    }
    EXPECT_EQ(premier->state(), QProcess::Running);
    EXPECT_EQ(LireJournal(dossier).count(QStringLiteral("Démarrage de Orv Ledra 1.1.3")), 1) << LireJournal(dossier).toStdString();

    // Another folder, even one differing in letter case only, is another instance.
    const QString autre = racine + QStringLiteral("/Donnees");
    auto voisin = Lancer({QStringLiteral("--donnees=") + autre});
    ASSERT_TRUE(AttendreDemarrage(autre));
    EXPECT_EQ(voisin->state(), QProcess::Running);
    EXPECT_EQ(premier->state(), QProcess::Running);
    Arreter(*voisin);
    Arreter(*premier);
}

TEST(Programme, UneInstanceTueeNeBloquePasLaSuivante) {
    const QString dossier = NouveauDossier() + QStringLiteral("/d");
    auto premier = Lancer({QStringLiteral("--donnees=") + dossier});
    ASSERT_TRUE(AttendreDemarrage(dossier));
    premier->kill();  // SIGKILL: nothing of its own closing runs
    ASSERT_TRUE(premier->waitForFinished(kDelaiEnfantTests));
    auto suivant = Lancer({QStringLiteral("--donnees=") + dossier});
    ASSERT_TRUE(TraiterJusquA(
        [&] { return LireJournal(dossier).count(QStringLiteral("Démarrage de Orv Ledra 1.1.3")) == 2; }, kDelaiEnfantTests));
    EXPECT_EQ(suivant->state(), QProcess::Running);
    Arreter(*suivant);
    EXPECT_EQ(suivant->exitCode(), 0);
}
