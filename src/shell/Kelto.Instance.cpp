#include "Kelto.Instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <memory>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Hote.Ini.h"
#include "Kelto.Dialogue.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Orv.Langue.h"

namespace {

const QByteArray MessagePing = QByteArrayLiteral("ping\n");
const QByteArray MessagePong = QByteArrayLiteral("pong\n");
const QByteArray MessageMontrer = QByteArrayLiteral("montrer\n");
const QByteArray MessageFait = QByteArrayLiteral("ok\n");
// No message is longer: a peer that sends more without a line end is cut off.
constexpr qsizetype LongueurMaxMessage = 16;

QString ExecutableImpose;
QPointer<QWidget> Fenetre;

QString DossierCanonique(const QString& ADossier) {
    const QString c = QFileInfo(ADossier).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(ADossier).absoluteFilePath()) : c;
}

QString ExecutableAttendu() {
    if (!ExecutableImpose.isEmpty()) return QFileInfo(ExecutableImpose).canonicalFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void MontrerFenetre() {
    QWidget* f = Fenetre.data();
    if (!f) return;
    if (f->isMinimized()) f->setWindowState(f->windowState() & ~Qt::WindowMinimized);
    f->show();
    f->raise();
    f->activateWindow();
    Journaliser(QStringLiteral("Fenêtre montrée à la demande d'un second démarrage"));
}

// The running instance's side of the socket: it answers on the main thread,
// so a window that no longer runs its event loop does not answer.
class TkServeurInstance : public QObject {
public:
    TkServeurInstance(const QString& ANom, QObject* AParent) : QObject(AParent) {
        FServeur.setSocketOptions(QLocalServer::UserAccessOption);
        // Called only while the lock is held: a name left by a dead instance is ours to remove.
        QLocalServer::removeServer(ANom);
        if (!FServeur.listen(ANom))
            Journaliser(QStringLiteral("Instance : écoute impossible sur ") + ANom + QStringLiteral(" : ") +
                        FServeur.errorString());
        QObject::connect(&FServeur, &QLocalServer::newConnection, this, [this] { Accepter(); });
    }

private:
    void Accepter() {
        while (QLocalSocket* s = FServeur.nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            s->setReadBufferSize(4 * LongueurMaxMessage);
            QObject::connect(s, &QLocalSocket::readyRead, s, [s] { Lire(s); });
            if (s->bytesAvailable() > 0) Lire(s);
        }
    }

    static void Lire(QLocalSocket* s) {
        QByteArray recu = s->property("recu").toByteArray() + s->read(4 * LongueurMaxMessage);
        while (true) {
            switch (ExtraireMessageInstance(recu)) {
                case TkMessageInstance::miPing: s->write(MessagePong); break;
                case TkMessageInstance::miMontrer:
                    Garder(MontrerFenetre);
                    s->write(MessageFait);
                    break;
                case TkMessageInstance::miRefus: s->abort(); return;
                case TkMessageInstance::miAttendre:
                    s->setProperty("recu", recu);
                    // What the socket holds beyond this read comes with the next readyRead.
                    if (s->bytesAvailable() > 0) QMetaObject::invokeMethod(s, [s] { Lire(s); }, Qt::QueuedConnection);
                    return;
            }
        }
    }

    QLocalServer FServeur;
};

// The lock and the socket of this process, kept until it ends.
// The socket belongs to the application object and goes with it.
struct TkInstance {
    int Descripteur = -1;
    QPointer<TkServeurInstance> Serveur;

    ~TkInstance() {
        if (Descripteur >= 0) ::close(Descripteur);
    }
    void Liberer() {
        delete Serveur.data();
        if (Descripteur >= 0) ::close(Descripteur);
        Descripteur = -1;
    }
};
TkInstance Instance;

// One try at the lock of the folder; on success the descriptor is kept and
// the PID written into the file.
bool PrendreVerrou(const QString& ADossier) {
    if (Instance.Descripteur >= 0) return true;
    const QByteArray chemin = QFile::encodeName(ADossier + QLatin1Char('/') + NomVerrouInstance);
    const int fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        qsizetype ecrit = 0;
        while (ecrit < pid.size()) {
            const ssize_t n = ::pwrite(fd, pid.constData() + ecrit, size_t(pid.size() - ecrit), off_t(ecrit));
            if (n <= 0) break;
            ecrit += n;
        }
    }
    Instance.Descripteur = fd;
    return true;
}

bool PrendreVerrouEnAttendant(const QString& ADossier, int ADelaiMs) {
    QElapsedTimer t;
    t.start();
    while (true) {
        if (PrendreVerrou(ADossier)) return true;
        if (t.elapsed() >= ADelaiMs) return false;
        QThread::msleep(50);
    }
}

// The lock file cannot be created (a read-only folder...): the start goes on
// without it rather than not at all.
bool VerrouImpossible(const QString& ADossier) {
    const QByteArray chemin = QFile::encodeName(ADossier + QLatin1Char('/') + NomVerrouInstance);
    const int fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    ::close(fd);
    return false;
}

// Pings the running instance until it answers or the delay passes; on an
// answer asks it to show its window.
bool PingerEtMontrer(const QString& ANom) {
    QElapsedTimer t;
    t.start();
    QLocalSocket socket;
    QByteArray recu;
    bool pingEnvoye = false;
    while (t.elapsed() < DelaiReponseInstanceMs) {
        const int reste = int(DelaiReponseInstanceMs - t.elapsed());
        if (socket.state() != QLocalSocket::ConnectedState) {
            socket.abort();
            recu.clear();
            pingEnvoye = false;
            QElapsedTimer essai;
            essai.start();
            socket.connectToServer(ANom);
            if (!socket.waitForConnected(std::min(IntervalleEssaisInstanceMs, reste))) {
                const qint64 attente = IntervalleEssaisInstanceMs - essai.elapsed();
                if (attente > 0) QThread::msleep(std::min<qint64>(attente, DelaiReponseInstanceMs - t.elapsed()));
                continue;
            }
        }
        if (!pingEnvoye) {
            socket.write(MessagePing);
            socket.flush();
            pingEnvoye = true;
        }
        if (!socket.waitForReadyRead(std::max(1, std::min(IntervalleEssaisInstanceMs, reste)))) continue;
        recu += socket.read(LongueurMaxMessage);
        if (recu == MessagePong) {
            socket.write(MessageMontrer);
            socket.flush();
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(1000);
            return true;
        }
        if (recu.size() >= MessagePong.size() || !MessagePong.startsWith(recu)) {
            // Not our instance's answer: nothing is shown, the question decides.
            socket.abort();
            return false;
        }
    }
    return false;
}

bool ProcessusDeUtilisateur(qint64 APid) {
    struct stat st {};
    const QByteArray chemin = "/proc/" + QByteArray::number(APid);
    return ::stat(chemin.constData(), &st) == 0 && st.st_uid == ::getuid();
}

bool ProcessusDeCetExecutable(qint64 APid) {
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(APid)).canonicalFilePath();
    const QString attendu = ExecutableAttendu();
    return !exe.isEmpty() && exe == attendu;
}

// Ends the instance whose PID the lock holds, and takes the lock: SIGTERM (and
// SIGCONT, so that a stopped one can close), up to 3 s, then SIGKILL. Only
// that PID, only when it is this program and this user's: never every process
// of the same name, which would end instances of other folders or unrelated
// programs.
bool ArreterJumeauEtPrendre(const QString& ADossier) {
    const qint64 pid = PidDuVerrou(ADossier);
    if (pid > 1 && pid != ::getpid() && ProcessusDeUtilisateur(pid) && ProcessusDeCetExecutable(pid)) {
        ::kill(pid_t(pid), SIGTERM);
        ::kill(pid_t(pid), SIGCONT);
        if (PrendreVerrouEnAttendant(ADossier, DelaiArretJumeauMs)) return true;
        // Checked again: in 3 s the PID may have gone to another program.
        if (ProcessusDeUtilisateur(pid) && ProcessusDeCetExecutable(pid)) ::kill(pid_t(pid), SIGKILL);
    }
    return PrendreVerrouEnAttendant(ADossier, 2000);
}

int TubeSignaux[2] = {-1, -1};

void SurSignal(int) {
    const char c = 1;
    const int erreur = errno;
    [[maybe_unused]] const ssize_t n = ::write(TubeSignaux[1], &c, 1);
    errno = erreur;
}

}  // namespace

TkMessageInstance ExtraireMessageInstance(QByteArray& ARecu) {
    const qsizetype fin = ARecu.indexOf('\n');
    if (fin < 0) return ARecu.size() > LongueurMaxMessage ? TkMessageInstance::miRefus : TkMessageInstance::miAttendre;
    const QByteArray message = ARecu.left(fin + 1);
    ARecu.remove(0, fin + 1);
    if (message == MessagePing) return TkMessageInstance::miPing;
    if (message == MessageMontrer) return TkMessageInstance::miMontrer;
    return TkMessageInstance::miRefus;
}

QString NomServeurInstance(const QString& ADossierCanonique) {
    const QByteArray empreinte = QCryptographicHash::hash(ADossierCanonique.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("orv-ledra-%1-%2").arg(uint(::getuid())).arg(QString::fromLatin1(empreinte.left(16)));
}

qint64 PidDuVerrou(const QString& ADossier) {
    QFile f(ADossier + QLatin1Char('/') + NomVerrouInstance);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    bool ok = false;
    const qint64 pid = f.read(32).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

bool VerifierInstanceUnique() {
    const QString dossier = DossierCanonique(DossierDonnees());
    const QString nom = NomServeurInstance(dossier);
    const auto ecouter = [&nom] { Instance.Serveur = new TkServeurInstance(nom, QCoreApplication::instance()); };
    if (PrendreVerrou(dossier)) {
        ecouter();
        return false;
    }
    if (VerrouImpossible(dossier)) return false;
    // A start on a given folder (tests, a second company) stops without a word.
    if (!DossierImpose.isEmpty()) return true;
    if (PingerEtMontrer(nom)) return true;
    ChargerLangueDesReglages();
    if (!Confirmer(QStringLiteral("Orv Ledra"),
                   Traduire(QStringLiteral("Orv Ledra tourne déjà, mais sa fenêtre ne répond pas. Arrêter l'ancien "
                                           "Orv Ledra et repartir ?")),
                   Traduire(QStringLiteral("Oui")), Traduire(QStringLiteral("Non")), true))
        return true;
    // No start runs beside a twin on the same base.
    if (!ArreterJumeauEtPrendre(dossier)) return true;
    ecouter();
    return false;
}

void ChargerLangueDesReglages() {
    try {
        TkFichierIni ini;
        ini.Charger(FichierReglages());
        TkLangue::Charger(ini.Lire(QStringLiteral("Poste"), QStringLiteral("Langue")));
    } catch (...) {
        TkLangue::Charger(QString());
    }
}

void PoserFenetreInstance(QWidget* AFenetre) { Fenetre = AFenetre; }

void InstallerArretParSignaux(std::function<void()> ASurArret) {
    if (TubeSignaux[0] < 0 && ::pipe2(TubeSignaux, O_CLOEXEC | O_NONBLOCK) != 0) return;
    static QPointer<QSocketNotifier> notificateur;
    delete notificateur.data();
    notificateur = new QSocketNotifier(TubeSignaux[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notificateur, &QSocketNotifier::activated, notificateur, [ASurArret] {
        char tampon[64];
        while (::read(TubeSignaux[0], tampon, sizeof tampon) > 0) {}
        if (ASurArret) Garder(ASurArret);
    });
    struct sigaction action {};
    action.sa_handler = SurSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void PoserExecutableInstance(const QString& AExecutable) { ExecutableImpose = AExecutable; }

void LibererInstance() { Instance.Liberer(); }
