/*
 * Answers questions about the workstation and acts on it: folders and account names come from the
 * environment with the password database behind it, programs are started through one launch point,
 * and files are opened under a check of their type. Both ways of opening a target on the desktop
 * end in LancerDetache, so a replacement set by PoserLanceur catches them together. Bounded
 * reading goes through OuvrirFichierOrdinaire, which takes its French reasons from the same
 * helpers as the folder check. The replaceable launcher and executable folder are process-wide,
 * each behind its own mutex, while the root override is an atomic.
 */
#include "Hote.Systeme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::mutex VerrouLanceur;
// Returns a reference to the shared launcher, so VerrouLanceur must be held for as long as the
// result is used.
std::function<bool(const QString&, const QStringList&)>& Lanceur() {
    static std::function<bool(const QString&, const QStringList&)> l;
    return l;
}

// "/data//" becomes "/data"; a lone "/" stays, since chopping it would leave an empty path.
QString SansSeparateurFinal(QString AChemin) {
    while (AChemin.size() > 1 && AChemin.endsWith(QLatin1Char('/'))) AChemin.chop(1);
    return AChemin;
}

QString Maison() {
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty()) return QString::fromLocal8Bit(home);
    // getpwuid hands back storage that a later call may overwrite, so the text is copied out at
    // once.
    if (const passwd* pw = getpwuid(getuid())) return QString::fromLocal8Bit(pw->pw_dir);
    return QString();
}

QString DossierXdg(const char* AVariable, const QString& ADefaut) {
    const QByteArray v = qgetenv(AVariable);
    // XDG requires absolute paths; a relative value is ignored.
    if (!v.isEmpty() && v.startsWith('/')) return SansSeparateurFinal(QString::fromLocal8Bit(v));
    const QString maison = Maison();
    // Without a home the result is empty rather than "/.config", which would point at the root of
    // the disk.
    return maison.isEmpty() ? QString() : maison + QLatin1Char('/') + ADefaut;
}

// A target beginning with "-" must never be read as an option.
QString CibleSure(const QString& ACible) {
    // "-x.pdf" becomes "./-x.pdf", the same file seen from the current folder.
    if (ACible.startsWith(QLatin1Char('-'))) return QStringLiteral("./") + ACible;
    return ACible;
}
}  // namespace

namespace {
std::mutex VerrouExecutable;
QString& DossierExecutableImpose() {
    static QString d;
    return d;
}
}  // namespace

void PoserDossierExecutable(const QString& ADossier) {
    std::lock_guard v(VerrouExecutable);
    DossierExecutableImpose() = ADossier;
}

QString DossierExecutable() {
    {
        std::lock_guard v(VerrouExecutable);
        // The imposed folder gets the same single trailing "/" as the real one, so callers can
        // append a file name to either.
        if (!DossierExecutableImpose().isEmpty()) return SansSeparateurFinal(DossierExecutableImpose()) + QLatin1Char('/');
    }
    // applicationDirPath needs a living application object; before one exists, the link
    // /proc/self/exe is resolved instead. The current folder is the last resort.
    QString d = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                             : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (d.isEmpty()) d = QDir::currentPath();
    return SansSeparateurFinal(d) + QLatin1Char('/');
}

QString DossierDonneesUtilisateur() { return DossierXdg("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString DossierConfigurationUtilisateur() { return DossierXdg("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QString DossierDocumentsUtilisateur() {
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!d.isEmpty()) return SansSeparateurFinal(d);
    const QString maison = Maison();
    return maison.isEmpty() ? QString() : maison + QStringLiteral("/Documents");
}

bool DossierInscriptible(const QString& ADossier) {
    // Creating a real file also takes into account a read-only mount or a full disk, which
    // permission bits alone would not show. Qt replaces the XXXXXX with a unique part, so no
    // existing file is touched.
    QTemporaryFile essai(SansSeparateurFinal(ADossier) + QStringLiteral("/~essai-ecriture-XXXXXX.tmp"));
    return essai.open();  // removed when essai goes out of scope
}

bool LancerDetache(const QString& AProgramme, const QStringList& AArguments) {
    {
        std::lock_guard v(VerrouLanceur);
        // The replacement runs with the lock held: it must not call LancerDetache or PoserLanceur
        // itself, or it would wait on its own thread.
        if (Lanceur()) return Lanceur()(AProgramme, AArguments);
    }
    return QProcess::startDetached(AProgramme, AArguments);
}

bool OuvrirAvecLeBureau(const QString& ACible) {
    if (ACible.isEmpty()) return false;
    // True means that xdg-open was started, not that the target was shown.
    return LancerDetache(QStringLiteral("xdg-open"), {CibleSure(ACible)});
}

namespace {
// -1 means no override, 0 counts as not root, 1 counts as root.
std::atomic<int> RootImpose{-1};
}

bool ProcessusRoot() {
    // Read once into a local, so that both tests below see the same value even if another thread
    // changes the override.
    const int impose = RootImpose;
    return impose >= 0 ? impose == 1 : geteuid() == 0;
}

void PoserProcessusRoot(std::optional<bool> ARoot) { RootImpose = ARoot ? int(*ARoot) : -1; }

bool OuvrirCommeUtilisateurAppelant(const QString& ACible) {
    bool ok = false;
    const uint uid = qEnvironmentVariable("SUDO_UID").toUInt(&ok);
    // A missing or non-numeric SUDO_UID leaves ok false; 0 is refused because the target would
    // then open as root.
    if (!ok || uid == 0) return false;
    const passwd* pw = getpwuid(uid);
    if (!pw) return false;
    // runuser drops to that user without asking for a password; the target
    // stays one argument.
    return LancerDetache(QStringLiteral("runuser"),
                         {QStringLiteral("-u"), QString::fromLocal8Bit(pw->pw_name), QStringLiteral("--"),
                          QStringLiteral("xdg-open"), CibleSure(ACible)});
}

void PoserLanceur(std::function<bool(const QString&, const QStringList&)> ALanceur) {
    std::lock_guard v(VerrouLanceur);
    // An empty function brings back QProcess, since LancerDetache tests it before calling.
    Lanceur() = std::move(ALanceur);
}

namespace {
// Why a thing of that mode is not read, in French.
QString Genre(mode_t AMode) {
    const char* genre = S_ISREG(AMode)   ? "un simple fichier"
                        : S_ISFIFO(AMode) ? "un tube nommé"
                        : S_ISDIR(AMode)  ? "un dossier"
                        : S_ISSOCK(AMode) ? "une prise de communication"
                        : S_ISCHR(AMode) || S_ISBLK(AMode) ? "un périphérique"
                                                           : "un fichier spécial";
    return QString::fromUtf8(genre);
}

QString RaisonNonOrdinaire(mode_t AMode) { return QStringLiteral("ce n'est pas un simple fichier, mais %1").arg(Genre(AMode)); }

// Why a path cannot be opened when one of its folders is not one: the first
// that stands as something else is named.
QString RaisonDossierAbsent(const QString& AChemin) {
    // Climbs from the deepest folder. For "/a/b/c/f" where "/a/b" is a plain file, "/a/b/c" cannot
    // be examined and gives nothing, then "/a/b" is named. The climb stops at "/" or ".", both one
    // character long.
    for (QString d = QFileInfo(AChemin).path(); d.size() > 1; d = QFileInfo(d).path())
        if (const QString autre = AutreQuUnDossier(d); !autre.isEmpty())
            return QStringLiteral("%1 n'est pas un dossier, mais %2").arg(d, autre);
    return CauseSysteme(ENOTDIR);
}
}  // namespace

QString AutreQuUnDossier(const QString& AChemin) {
    struct stat etat {};
    // stat follows symbolic links, so a link to a folder counts as a folder. Any failure of stat,
    // a refused access included, also gives an empty text.
    if (AChemin.isEmpty() || ::stat(QFile::encodeName(AChemin).constData(), &etat) != 0 || S_ISDIR(etat.st_mode)) return QString();
    return Genre(etat.st_mode);
}

QString CauseSysteme(int ANumero) {
    switch (ANumero) {
        case ENOSPC: return QStringLiteral("plus de place sur le disque");
        case EDQUOT: return QStringLiteral("quota de disque atteint");
        case EROFS: return QStringLiteral("disque en lecture seule");
        case EACCES:
        case EPERM: return QStringLiteral("accès refusé");
        case EIO: return QStringLiteral("erreur d'entrée-sortie du disque");
        case ENOENT: return QStringLiteral("le fichier ou son dossier n'existe pas");
        case ENOTDIR: return QStringLiteral("un dossier du chemin n'en est pas un");
        case EISDIR: return QStringLiteral("c'est un dossier");
        case ENAMETOOLONG: return QStringLiteral("nom trop long");
        case ELOOP: return QStringLiteral("trop de liens symboliques à suivre");
        case EMFILE:
        case ENFILE: return QStringLiteral("trop de fichiers ouverts");
        case EFBIG: return QStringLiteral("fichier trop gros");
        default: return QStringLiteral("erreur du système n° %1").arg(ANumero);
    }
}

bool OuvrirFichierOrdinaire(QFile& AFichier, QIODevice::OpenMode AMode, QString* AErreur) {
    // O_NONBLOCK keeps the opening of a named pipe from waiting for its other end, O_NOCTTY keeps
    // a terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // started programs.
    int drapeaux = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (AMode & QIODevice::WriteOnly) {
        drapeaux |= ((AMode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | O_CREAT;
        if (AMode & QIODevice::Append) drapeaux |= O_APPEND;
        if (AMode & QIODevice::Truncate) drapeaux |= O_TRUNC;
    } else {
        drapeaux |= O_RDONLY;
    }
    const QByteArray chemin = QFile::encodeName(AFichier.fileName());
    const int fd = ::open(chemin.constData(), drapeaux, 0666);
    if (fd < 0) {
        // Saved first, because the stat below may overwrite errno.
        const int numero = errno;
        // A folder, or a pipe no one reads, is refused by the opening itself:
        // what stands there says why better than the system's words.
        struct stat etat {};
        if (AErreur)
            *AErreur = ::stat(chemin.constData(), &etat) == 0 && !S_ISREG(etat.st_mode) ? RaisonNonOrdinaire(etat.st_mode)
                       : numero == ENOTDIR                                             ? RaisonDossierAbsent(AFichier.fileName())
                                                                                       : CauseSysteme(numero);
        return false;
    }
    struct stat etat {};
    // The type is read from the open descriptor, not from the path, so the thing checked is the
    // thing that will be read or written even if the path changes meanwhile. A pipe opened for
    // reading gets this far and is turned away here.
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        if (AErreur) *AErreur = RaisonNonOrdinaire(etat.st_mode);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here the QFile owns the descriptor and closes it with itself.
    if (!AFichier.open(fd, AMode, QFileDevice::AutoCloseHandle)) {
        if (AErreur) *AErreur = AFichier.errorString();
        return false;
    }
    return true;
}

std::optional<QByteArray> LireFichierBorne(const QString& AChemin, qint64 AMax, bool* ATropGros, QString* AErreur) {
    if (ATropGros) *ATropGros = false;
    QFile fichier(AChemin);
    // Qt's resources are no files of the system.
    const bool ressource = AChemin.startsWith(QLatin1Char(':')) || AChemin.startsWith(QLatin1String("qrc:"));
    if (ressource) {
        if (!fichier.open(QIODevice::ReadOnly)) {
            if (AErreur) *AErreur = fichier.errorString();
            return std::nullopt;
        }
    } else {
        // Read only when it is a plain file: a named pipe would hold the
        // open (and the program) until a writer comes, a device would never end.
        if (!OuvrirFichierOrdinaire(fichier, QIODevice::ReadOnly, AErreur)) return std::nullopt;
    }
    // A file known to be too big is refused before any reading. The loop still counts, since a
    // file can grow or report a size of 0 while holding data, as those under /proc do.
    if (!fichier.isSequential() && fichier.size() > AMax) {
        if (ATropGros) *ATropGros = true;
        return std::nullopt;
    }
    QByteArray octets;
    // One byte more than allowed is enough to detect an excess. With AMax = 10 the block holds 11
    // bytes: a file of 10 passes, an 11th byte trips the test in the loop. Large limits are read
    // by blocks of 1 MiB.
    QByteArray bloc(qMin<qint64>(1 << 20, AMax + 1), Qt::Uninitialized);
    for (;;) {
        const qint64 lus = fichier.read(bloc.data(), bloc.size());
        if (lus < 0) {
            if (AErreur) *AErreur = fichier.errorString();
            return std::nullopt;
        }
        if (lus == 0) break;
        octets.append(bloc.constData(), lus);
        if (octets.size() > AMax) {
            if (ATropGros) *ATropGros = true;
            return std::nullopt;
        }
    }
    return octets;
}

namespace {
QString NomSysteme() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return QString();
}
}  // namespace

QString NomDuCompte() {
    const QString utilisateur = qEnvironmentVariable("USER");
    return utilisateur.isEmpty() ? NomSysteme() : utilisateur;
}

QStringList NomsDuCompte() {
    QStringList noms;
    // Compared without regard to case; the first spelling met is kept. USER and LOGNAME "root"
    // with SUDO_USER "invite" give "invite", "root".
    for (const QString& nom : {qEnvironmentVariable("USER"), qEnvironmentVariable("LOGNAME"), qEnvironmentVariable("SUDO_USER"), NomSysteme()})
        if (!nom.isEmpty() && !noms.contains(nom, Qt::CaseInsensitive)) noms.append(nom);
    // The stable sort leaves names of equal length in the order they were gathered.
    std::stable_sort(noms.begin(), noms.end(), [](const QString& A, const QString& B) { return A.size() > B.size(); });
    return noms;
}
