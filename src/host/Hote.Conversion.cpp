#include "Hote.Conversion.h"

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Hote.Secret.h"

namespace {
std::mutex VerrouReglages;
QString& ProgrammeImpose() {
    static QString p;
    return p;
}
std::atomic<int> DelaiImpose{0};

QString Programme() {
    {
        std::lock_guard v(VerrouReglages);
        if (!ProgrammeImpose().isEmpty()) return ProgrammeImpose();
    }
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// The last non-empty line the converter wrote, kept short.
QString DernierMessage(const QByteArray& ASortie) {
    const QStringList lignes = QString::fromLocal8Bit(ASortie).split(u'\n');
    for (auto i = lignes.crbegin(); i != lignes.crend(); ++i) {
        const QString l = i->trimmed();
        if (!l.isEmpty()) return l.left(300);
    }
    return QStringLiteral("aucun message");
}

// Ends every process of the group, the leader included; harmless when none is left.
void TerminerGroupe(qint64 AGroupe) {
    if (AGroupe > 1) ::kill(-pid_t(AGroupe), SIGKILL);
}

// Whether the link AChemin (a process's working folder or open file) lies
// inside one of the spellings ADossiers of the folder.
bool LienDans(const QString& AChemin, const QByteArrayList& ADossiers) {
    char cible[4096];
    const ssize_t n = ::readlink(QFile::encodeName(AChemin).constData(), cible, sizeof cible);
    if (n <= 0) return false;
    const QByteArray lien(cible, n);
    for (const QByteArray& dossier : ADossiers)
        if (lien == dossier || lien.startsWith(dossier + '/')) return true;
    return false;
}

// Whether the process APid belongs to the conversion of ADossier: its command
// line or environment names the folder, or its working folder or one of its
// open files lies inside it. The suite's worker can leave the group it was
// started in and keep the profile open under another command line.
bool ProcessusDuDossier(const QString& APid, const QByteArray& ANom, const QByteArray& ANomUrl,
                        const QByteArrayList& ADossiers) {
    const QString racine = QStringLiteral("/proc/") + APid;
    for (const char* fichier : {"/cmdline", "/environ"}) {
        QFile f(racine + QLatin1String(fichier));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray texte = f.read(65536);
        if (texte.contains(ANom) || texte.contains(ANomUrl)) return true;
    }
    if (LienDans(racine + QStringLiteral("/cwd"), ADossiers)) return true;
    const QString dossierFd = racine + QStringLiteral("/fd");
    const QStringList fds = QDir(dossierFd).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& fd : fds)
        if (LienDans(dossierFd + u'/' + fd, ADossiers)) return true;
    return false;
}

// Ends the processes of the user that belong to the conversion of ADossier
// (the folder's name is unique to this conversion, so no other process is
// touched); gives how many were signalled.
int TerminerCeuxDuDossier(const QString& ADossier) {
    const QByteArray nom = QFileInfo(ADossier).fileName().toUtf8();
    const QByteArray nomUrl = QUrl::toPercentEncoding(QFileInfo(ADossier).fileName());
    QByteArrayList dossiers = {QFile::encodeName(QFileInfo(ADossier).absoluteFilePath())};
    const QString reel = QFileInfo(ADossier).canonicalFilePath();
    if (!reel.isEmpty()) dossiers << QFile::encodeName(reel);
    const uid_t moi = ::getuid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    int signales = 0;
    for (const QString& pid : pids) {
        bool ok = false;
        const int n = pid.toInt(&ok);
        if (!ok || n <= 1 || n == ::getpid()) continue;
        struct stat etat {};
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + pid).constData(), &etat) != 0 || etat.st_uid != moi)
            continue;
        if (ProcessusDuDossier(pid, nom, nomUrl, dossiers) && ::kill(pid_t(n), SIGKILL) == 0) ++signales;
    }
    return signales;
}

// Ends them until none is left: a worker may start another one as it dies.
void TerminerTousCeuxDuDossier(const QString& ADossier) {
    for (int tour = 0; tour < 10 && TerminerCeuxDuDossier(ADossier) > 0; ++tour) ::usleep(20000);
}
}  // namespace

int TkConversionOffice::Delai() {
    const int d = DelaiImpose.load();
    return d > 0 ? d : DelaiParDefautS;
}

void TkConversionOffice::PoserProgramme(const QString& AProgramme) {
    std::lock_guard v(VerrouReglages);
    ProgrammeImpose() = AProgramme;
}

void TkConversionOffice::PoserDelai(int ASecondes) { DelaiImpose = ASecondes; }

TkConversionOffice::~TkConversionOffice() {
    if (FDossier.isEmpty()) return;
    // A worker still dying may write a last file: try again briefly.
    for (int essai = 0; essai < 20 && QFileInfo::exists(FDossier); ++essai) {
        TerminerTousCeuxDuDossier(FDossier);
        if (QDir(FDossier).removeRecursively()) break;
        ::usleep(100000);
    }
}

QString TkConversionOffice::Convertir(const QString& AFichier, const QString& AFormat) {
    const QString programme = Programme();
    if (programme.isEmpty())
        throw EConversion(TkEchecConversion::ecAbsent, QString(), QStringLiteral("Le programme de conversion est introuvable."));

    if (FDossier.isEmpty()) {
        const QString nom = QString::fromLatin1(kPrefixeDossierConversion) + QString::fromLatin1(OctetsAleatoires(16).toHex());
        const QString chemin = QDir(QDir::tempPath()).absoluteFilePath(nom);
        // mkdir refuses a name that already exists, a planted link included.
        if (::mkdir(QFile::encodeName(chemin).constData(), 0700) != 0)
            throw EConversion(TkEchecConversion::ecRienEcrit, QStringLiteral("dossier temporaire impossible à créer"),
                              QStringLiteral("Le dossier temporaire de la conversion ne peut pas être créé."));
        FDossier = chemin;
    }
    const QString profil = FDossier + QStringLiteral("/profil");
    const QString sortie = FDossier + QStringLiteral("/sortie");
    QDir().mkpath(profil);
    QDir().mkpath(sortie);

    // The limit counts from the start of the suite, its own start included.
    const QDeadlineTimer fin(qint64(Delai()) * 1000);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(programme, {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil).toString(QUrl::FullyEncoded),
                        QStringLiteral("--convert-to"), AFormat, QStringLiteral("--outdir"), sortie,
                        QFileInfo(AFichier).absoluteFilePath()});
    if (!p.waitForStarted(int(std::clamp<qint64>(fin.remainingTime(), 1, 30000)))) {
        TerminerGroupe(p.processId());
        throw EConversion(TkEchecConversion::ecAbsent, p.errorString(), QStringLiteral("Le programme de conversion ne démarre pas."));
    }
    const qint64 groupe = p.processId();
    QByteArray messages;
    bool fini = false;
    while (!fini && !fin.hasExpired()) {
        fini = p.waitForFinished(int(std::min<qint64>(fin.remainingTime(), 200)));
        messages += p.readAll();
        if (messages.size() > 65536) messages = messages.right(16384);
    }
    TerminerGroupe(groupe);
    TerminerTousCeuxDuDossier(FDossier);
    // The profile serves one run only; the converted file stays for the reader.
    QDir(profil).removeRecursively();
    if (!fini) {
        p.waitForFinished(5000);
        throw EConversion(TkEchecConversion::ecDelai, QString(), QStringLiteral("La conversion n'a pas abouti à temps."));
    }
    messages += p.readAll();

    const QFileInfoList produits = QDir(sortie).entryInfoList({QStringLiteral("*.") + AFormat}, QDir::Files);
    if (p.exitStatus() != QProcess::NormalExit || produits.isEmpty())
        throw EConversion(TkEchecConversion::ecRienEcrit, DernierMessage(messages), QStringLiteral("La conversion n'a rien produit."));
    return produits.first().absoluteFilePath();
}
