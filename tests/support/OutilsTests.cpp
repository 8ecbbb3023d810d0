#include "OutilsTests.h"

#include <QDir>
#include <QStandardPaths>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QList>
#include <atomic>
#include <sqlite3.h>
#include <stdexcept>

#include "Kelto.Base.h"
#include "Kelto.Schema.h"

QTemporaryDir& RacineTemporaire() {
    static QTemporaryDir dossier(QDir::tempPath() + QStringLiteral("/ledra-test-XXXXXX"));
    return dossier;
}

QString DossierTemporaire() { return RacineTemporaire().path(); }

QString NouveauDossier(const QString& ANom) {
    static std::atomic<int> compteur{0};
    const QString d = DossierTemporaire() + QLatin1Char('/') + ANom + QLatin1Char('-') + QString::number(++compteur);
    QDir().mkpath(d);
    return d;
}

QByteArray LireOctets(const QString& AChemin) {
    QFile f(AChemin);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("unreadable: " + AChemin.toStdString());
    return f.readAll();
}

QString LireJournaux(const QString& ADossierJournal) {
    const QDir dossier(ADossierJournal);
    QString texte;
    for (const QString& nom : dossier.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile f(dossier.filePath(nom));
        if (f.open(QIODevice::ReadOnly)) texte += QString::fromUtf8(f.readAll());
    }
    return texte;
}

void EcrireOctets(const QString& AChemin, const QByteArray& AOctets) {
    QDir().mkpath(QFileInfo(AChemin).absolutePath());
    QFile f(AChemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("unwritable: " + AChemin.toStdString());
    f.write(AOctets);
}

QString Fixture(const QString& ANomRelatif) { return QStringLiteral(LEDRA_FIXTURES "/") + ANomRelatif; }

namespace {

void Executer(sqlite3* ABase, const QString& ASql) {
    char* erreur = nullptr;
    if (sqlite3_exec(ABase, ASql.toUtf8().constData(), nullptr, nullptr, &erreur) != SQLITE_OK) {
        const std::string message = erreur ? erreur : "?";
        sqlite3_free(erreur);
        sqlite3_close(ABase);
        throw std::runtime_error("sqlite3: " + message + " in " + ASql.toStdString());
    }
}

sqlite3* OuvrirBrut(const QString& ABase, int AManiere = SQLITE_OPEN_READWRITE) {
    sqlite3* base = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(ABase).constData(), &base, AManiere, nullptr) != SQLITE_OK) {
        sqlite3_close(base);
        throw std::runtime_error("sqlite3: cannot open " + ABase.toStdString());
    }
    return base;
}

// The rows of the two text columns of ASql.
QList<std::pair<QString, QString>> Paires(sqlite3* ABase, const char* ASql) {
    QList<std::pair<QString, QString>> r;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(ABase, ASql, -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW)
        r.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))),
                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)))});
    sqlite3_finalize(q);
    return r;
}

}  // namespace

void AltererBrut(const QString& ABase, const QString& ASql) {
    sqlite3* base = OuvrirBrut(ABase);
    Executer(base, ASql);
    sqlite3_close(base);
}

void Falsifier(const QString& ABase, const QString& ASql) {
    sqlite3* base = OuvrirBrut(ABase);
    const QList<std::pair<QString, QString>> declencheurs = Paires(base, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger'");
    Executer(base, QStringLiteral("BEGIN"));
    for (const auto& d : declencheurs) Executer(base, QStringLiteral("DROP TRIGGER \"%1\"").arg(d.first));
    Executer(base, ASql);
    for (const auto& d : declencheurs) Executer(base, d.second);
    Executer(base, QStringLiteral("COMMIT"));
    sqlite3_close(base);
}

void CopierAuSchemaPrecedent(const QString& ASource, const QString& ADestination) {
    const int version = DerniereVersionSchema - 1;
    QFile::remove(ADestination);
    sqlite3* base = OuvrirBrut(ADestination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Executer(base, QStringLiteral("ATTACH DATABASE '%1' AS source").arg(QString(ASource).replace(QLatin1Char('\''), QStringLiteral("''"))));
    Executer(base, QStringLiteral("BEGIN"));
    // The triggers come after the rows, which they would refuse as changes.
    QStringList declencheurs;
    for (int v = 1; v <= version; ++v)
        for (const QString& s : ScriptDuSchema(v)) {
            if (s.startsWith(QLatin1String("CREATE TRIGGER"))) declencheurs << s;
            else Executer(base, s);
        }
    const QList<std::pair<QString, QString>> tables =
        Paires(base, "SELECT m.name, group_concat('\"' || c.name || '\"') FROM main.sqlite_master m, pragma_table_info(m.name, 'main') c "
                     "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' GROUP BY m.name");
    // The scripts' own rows (the legal mentions) are in ASource as it holds them.
    for (const auto& [table, colonnes] : tables) {
        Executer(base, QStringLiteral("DELETE FROM main.\"%1\"").arg(table));
        Executer(base, QStringLiteral("INSERT INTO main.\"%1\" (%2) SELECT %2 FROM source.\"%1\"%3")
                           .arg(table, colonnes,
                                table == QLatin1String("BASE_VERSIONS") ? QStringLiteral(" WHERE VERSION <= %1").arg(version) : QString()));
    }
    for (const QString& d : std::as_const(declencheurs)) Executer(base, d);
    Executer(base, QStringLiteral("PRAGMA application_id = %1").arg(IdentifiantApplication));
    Executer(base, QStringLiteral("PRAGMA user_version = %1").arg(version));
    Executer(base, QStringLiteral("COMMIT"));
    Executer(base, QStringLiteral("DETACH DATABASE source"));
    sqlite3_close(base);
}

QByteArray LancerPython(const QString& AScript, const QStringList& AArguments) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), AScript} + AArguments);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("python3: " + p.readAllStandardError().toStdString());
    return p.readAllStandardOutput();
}

bool ProgrammeDisponible(const QString& ANom) { return !QStandardPaths::findExecutable(ANom).isEmpty(); }

std::unique_ptr<QProcess> LancerTests(const QString& AFiltre, const QStringList& AEnvironnement, bool AXvfb) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& v : AEnvironnement) {
        const qsizetype egal = v.indexOf(QLatin1Char('='));
        env.insert(v.left(egal), v.mid(egal + 1));
    }
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--gtest_filter=") + AFiltre, QStringLiteral("--gtest_also_run_disabled_tests")};
    if (AXvfb) {
        arguments.prepend(QCoreApplication::applicationFilePath());
        arguments.prepend(QStringLiteral("-a"));
        p->start(QStringLiteral("xvfb-run"), arguments);
    } else {
        p->start(QCoreApplication::applicationFilePath(), arguments);
    }
    return p;
}

int FinDesTests(QProcess& AEnfant, QString* ASortie) {
    if (!AEnfant.waitForFinished(kDelaiEnfantTests)) {
        AEnfant.kill();
        AEnfant.waitForFinished();
    }
    const QString sortie = QString::fromUtf8(AEnfant.readAll());
    if (ASortie) *ASortie = sortie;
    return AEnfant.exitStatus() == QProcess::NormalExit ? AEnfant.exitCode() : -1;
}

int RelancerTests(const QString& AFiltre, const QStringList& AEnvironnement, bool AXvfb, QString* ASortie) {
    const std::unique_ptr<QProcess> p = LancerTests(AFiltre, AEnvironnement, AXvfb);
    return FinDesTests(*p, ASortie);
}

bool TraiterJusquA(const std::function<bool()>& ACondition, int ADelaiMs) {
    const QDeadlineTimer limite(ADelaiMs);
    while (!ACondition()) {
        if (limite.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

TkSortieLireDocument LancerLireDocument(const QStringList& AArguments) {
    QProcess p;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    p.setProcessEnvironment(environnement);
    p.start(QStringLiteral(LEDRA_LIRE_DOCUMENT), AArguments);
    TkSortieLireDocument s;
    if (!p.waitForFinished(kDelaiEnfantTests)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    s.Code = p.exitCode();
    s.Texte = QString::fromUtf8(p.readAllStandardOutput());
    s.Erreur = QString::fromUtf8(p.readAllStandardError());
    return s;
}
