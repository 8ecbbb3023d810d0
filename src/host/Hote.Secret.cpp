/*
 * Keeps a 32-byte key in a file and seals bytes with OpenSSL's AES-256-GCM. CleDuPoste drives the
 * file work: LireCle sorts what lies at the path into four outcomes, CreerCle writes a temporary
 * file and then gives it the final name, and MettreDeCote renames what is not a key. After each
 * creation the loop reads the file again, so the key returned comes from the file and not from the
 * memory of the thread that made it. The sealing functions take their key as an argument and use
 * no file.
 */
#include "Hote.Secret.h"

#include "Hote.Exception.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Hote.Horloge.h"
#include "Hote.Systeme.h"

namespace {

// Far above any secret; keeps every length within OpenSSL's int.
constexpr qsizetype TailleMaxAes = 64 * 1024 * 1024;

std::mutex VerrouChemin;
QString& CheminImpose() {
    static QString chemin;
    return chemin;
}

// Serialises, within the process, the setting aside of a key file that is not
// a key, so that two threads never set aside the key that replaced it.
std::mutex VerrouRemplacement;

// Owns one descriptor and closes it on every way out. It accepts -1, so the result of open goes
// straight in and is tested afterwards.
struct TkDescripteur {
    int Fd = -1;
    explicit TkDescripteur(int AFd) : Fd(AFd) {}
    TkDescripteur(const TkDescripteur&) = delete;
    TkDescripteur& operator=(const TkDescripteur&) = delete;
    ~TkDescripteur() {
        if (Fd >= 0) ::close(Fd);
    }
};

// Ctx is null when the allocation fails: users test it first, and the free function accepts null.
struct TkContexte {
    EVP_CIPHER_CTX* Ctx = EVP_CIPHER_CTX_new();
    TkContexte() = default;
    TkContexte(const TkContexte&) = delete;
    TkContexte& operator=(const TkContexte&) = delete;
    ~TkContexte() { EVP_CIPHER_CTX_free(Ctx); }
};

// Absente and PasUneCle lead CleDuPoste to make a key; Refusee ends its search and leaves the file
// where it is.
enum class TkLecture { Lue, Absente, PasUneCle, Refusee };

TkLecture LireCle(const QByteArray& AChemin, QByteArray& ACle) {
    // O_NOFOLLOW makes a symbolic link at this name fail, which gives Refusee. O_NONBLOCK keeps
    // the opening of a named pipe from waiting for a writer; the regular-file test below then
    // turns it down.
    TkDescripteur f(::open(AChemin.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (f.Fd < 0) return errno == ENOENT ? TkLecture::Absente : TkLecture::Refusee;
    struct stat etat {};
    // The tests bear on the open descriptor, not on the path, so the file tested is the one read
    // even if the name changes hands in between.
    if (::fstat(f.Fd, &etat) != 0 || !S_ISREG(etat.st_mode) || etat.st_uid != ::geteuid()) return TkLecture::Refusee;
    // 077 covers the rights of group and others: mode 0644 leaves 044 and is narrowed to 0600
    // before the key is read.
    if ((etat.st_mode & 077) != 0 && ::fchmod(f.Fd, 0600) != 0) return TkLecture::Refusee;
    if (etat.st_size != TailleCleAes) return TkLecture::PasUneCle;
    QByteArray cle(TailleCleAes, '\0');
    qsizetype lus = 0;
    // A read may return fewer bytes than asked, or be interrupted by a signal, so the loop goes on
    // until all 32 are in.
    while (lus < cle.size()) {
        const ssize_t n = ::read(f.Fd, cle.data() + lus, static_cast<size_t>(cle.size() - lus));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            OPENSSL_cleanse(cle.data(), static_cast<size_t>(cle.size()));
            return TkLecture::PasUneCle;
        }
        lus += n;
    }
    ACle = cle;
    return TkLecture::Lue;
}

// Handles partial writes by moving the pointer forward; a write of zero bytes counts as a failure,
// or the loop would not end.
bool EcrireTout(int AFd, const char* AOctets, size_t ATaille) {
    while (ATaille > 0) {
        const ssize_t n = ::write(AFd, AOctets, ATaille);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        AOctets += n;
        ATaille -= static_cast<size_t>(n);
    }
    return true;
}

// Gives the complete temporary file the key's name unless that name exists:
// the first key to land wins and is never replaced.
bool PoserSansRemplacer(const QByteArray& ATemporaire, const QByteArray& AChemin) {
    // link creates the name in one step and fails with EEXIST when it is taken, which is a success
    // here. The temporary name then still exists beside the key, and CreerCle removes it.
    if (::link(ATemporaire.constData(), AChemin.constData()) == 0 || errno == EEXIST) return true;
    // File systems without hard links.
    return ::renameat2(AT_FDCWD, ATemporaire.constData(), AT_FDCWD, AChemin.constData(), RENAME_NOREPLACE) == 0 ||
           errno == EEXIST;
}

// Creates a new key file at AChemin unless one exists; true when a key file
// now lies there (made here or by whoever came first).
bool CreerCle(const QString& AChemin) {
    const QFileInfo info(AChemin);
    if (!QDir().mkpath(info.absolutePath())) return false;
    unsigned char cle[TailleCleAes];
    unsigned char hasard[8];
    if (RAND_bytes(cle, sizeof cle) != 1 || RAND_bytes(hasard, sizeof hasard) != 1) return false;
    const QByteArray chemin = QFile::encodeName(AChemin);
    // The temporary file lies in the key's own folder because link and rename do not cross file
    // systems. The process number and 16 random hex digits keep processes and threads apart.
    const QByteArray temporaire =
        chemin + '.' + QByteArray::number(::getpid()) + '.' +
        QByteArray(reinterpret_cast<const char*>(hasard), sizeof hasard).toHex() + ".tmp";
    bool pose = false;
    {
        TkDescripteur f(::open(temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (f.Fd >= 0) {
            // fchmod sets the exact mode, since the umask may have taken bits from the one given
            // to open. The content is flushed before the file gets its final name, so that after a
            // power cut the name does not lead to an incomplete key.
            pose = ::fchmod(f.Fd, 0600) == 0 && EcrireTout(f.Fd, reinterpret_cast<const char*>(cle), sizeof cle) &&
                   ::fsync(f.Fd) == 0;
        }
        OPENSSL_cleanse(cle, sizeof cle);
        if (f.Fd < 0) return false;
    }
    // True also when another key landed first; the bytes made here are then discarded, so the
    // caller must read the file.
    if (pose) pose = PoserSansRemplacer(temporaire, chemin);
    ::unlink(temporaire.constData());
    if (pose) {
        // The key must outlast a power cut as surely as the secrets sealed with it.
        TkDescripteur dossier(::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dossier.Fd >= 0) ::fsync(dossier.Fd);
    }
    return pose;
}

// The moment and the process number go into the name, as in
// "cle-du-poste.illisible-20240101-120000-4711", beside the original.
void MettreDeCote(const QString& AChemin) {
    const QString cote = AChemin + QStringLiteral(".illisible-") +
                         MaintenantLocal().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-') +
                         QString::number(::getpid());
    ::rename(QFile::encodeName(AChemin).constData(), QFile::encodeName(cote).constData());
}

}  // namespace

QString FichierCleDuPoste() {
    {
        std::lock_guard verrou(VerrouChemin);
        if (!CheminImpose().isEmpty()) return CheminImpose();
    }
    const QString configuration = DossierConfigurationUtilisateur();
    // Without this test the path would start at the root; CleDuPoste turns the empty text into
    // nullopt.
    if (configuration.isEmpty()) return QString();
    return configuration + QStringLiteral("/Orv Verizuzezozo/Orv Ledra/cle-du-poste");
}

void PoserFichierCleDuPoste(const QString& AChemin) {
    std::lock_guard verrou(VerrouChemin);
    CheminImpose() = AChemin;
}

std::optional<QByteArray> CleDuPoste() {
    const QString chemin = FichierCleDuPoste();
    if (chemin.isEmpty()) return std::nullopt;
    const QByteArray natif = QFile::encodeName(chemin);
    // A first run takes two passes: the first finds no file and creates it, the second reads it.
    // The bound ends the loop when the file never becomes readable as a key, for example when
    // setting it aside fails and CreerCle finds the name still taken.
    for (int essai = 0; essai < 4; ++essai) {
        QByteArray cle;
        switch (LireCle(natif, cle)) {
        case TkLecture::Lue:
            return cle;
        case TkLecture::Refusee:
            return std::nullopt;
        case TkLecture::Absente:
            if (!CreerCle(chemin)) return std::nullopt;
            break;
        case TkLecture::PasUneCle: {
            std::lock_guard verrou(VerrouRemplacement);
            // Another thread may have replaced it meanwhile.
            const TkLecture encore = LireCle(natif, cle);
            if (encore == TkLecture::Lue) return cle;
            // Only a file that is still not a key is moved. For the other outcomes CreerCle leaves
            // an existing file in place, and the next pass decides.
            if (encore == TkLecture::PasUneCle) MettreDeCote(chemin);
            if (!CreerCle(chemin)) return std::nullopt;
            break;
        }
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> ChiffrerAesGcm(const QByteArray& ACle, const QByteArray& AClair,
                                         const QByteArray& ADonneesAssociees) {
    if (ACle.size() != TailleCleAes || AClair.size() > TailleMaxAes || ADonneesAssociees.size() > TailleMaxAes)
        return std::nullopt;
    // 5 clear bytes give 12 + 5 + 16 = 33 sealed bytes.
    QByteArray scelle(TailleNonceAes + AClair.size() + TailleEtiquetteAes, '\0');
    auto* octets = reinterpret_cast<unsigned char*>(scelle.data());
    // The nonce must be new for each sealing: GCM loses both secrecy and authenticity when one is
    // used twice under the same key.
    if (RAND_bytes(octets, TailleNonceAes) != 1) return std::nullopt;
    TkContexte c;
    int n = 0, fin = 0;
    // The order matters: cipher, nonce length, then key and nonce; the associated data, with no
    // output buffer, before the text; the tag once the encryption is final. The second update
    // overwrites n, so n + fin counts the text alone.
    const bool bon =
        c.Ctx && EVP_EncryptInit_ex(c.Ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_IVLEN, TailleNonceAes, nullptr) == 1 &&
        EVP_EncryptInit_ex(c.Ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(ACle.constData()), octets) == 1 &&
        EVP_EncryptUpdate(c.Ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(ADonneesAssociees.constData()),
                          static_cast<int>(ADonneesAssociees.size())) == 1 &&
        EVP_EncryptUpdate(c.Ctx, octets + TailleNonceAes, &n, reinterpret_cast<const unsigned char*>(AClair.constData()),
                          static_cast<int>(AClair.size())) == 1 &&
        EVP_EncryptFinal_ex(c.Ctx, octets + TailleNonceAes + n, &fin) == 1 && n + fin == AClair.size() &&
        EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_GET_TAG, TailleEtiquetteAes, octets + TailleNonceAes + AClair.size()) == 1;
    if (!bon) return std::nullopt;
    return scelle;
}

std::optional<QByteArray> DechiffrerAesGcm(const QByteArray& ACle, const QByteArray& AScelle,
                                           const QByteArray& ADonneesAssociees) {
    if (ACle.size() != TailleCleAes || AScelle.size() < TailleNonceAes + TailleEtiquetteAes ||
        AScelle.size() > TailleMaxAes + TailleNonceAes + TailleEtiquetteAes || ADonneesAssociees.size() > TailleMaxAes)
        return std::nullopt;
    const auto* octets = reinterpret_cast<const unsigned char*>(AScelle.constData());
    // Sealed empty text is 28 bytes long and gives 0 here, which is valid.
    const qsizetype taille = AScelle.size() - TailleNonceAes - TailleEtiquetteAes;
    QByteArray clair(taille, '\0');
    unsigned char etiquette[TailleEtiquetteAes];
    // The tag is copied because the OpenSSL call that sets it takes a pointer to non-constant
    // memory.
    std::copy(octets + TailleNonceAes + taille, octets + AScelle.size(), etiquette);
    TkContexte c;
    int n = 0, fin = 0;
    // The updates write clear bytes before the tag has been checked; the final call compares it,
    // so nothing in clair may leave this function earlier.
    const bool bon =
        c.Ctx && EVP_DecryptInit_ex(c.Ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_IVLEN, TailleNonceAes, nullptr) == 1 &&
        EVP_DecryptInit_ex(c.Ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(ACle.constData()), octets) == 1 &&
        EVP_DecryptUpdate(c.Ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(ADonneesAssociees.constData()),
                          static_cast<int>(ADonneesAssociees.size())) == 1 &&
        EVP_DecryptUpdate(c.Ctx, reinterpret_cast<unsigned char*>(clair.data()), &n, octets + TailleNonceAes,
                          static_cast<int>(taille)) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_TAG, TailleEtiquetteAes, etiquette) == 1 &&
        EVP_DecryptFinal_ex(c.Ctx, reinterpret_cast<unsigned char*>(clair.data()) + n, &fin) == 1 && n + fin == taille;
    if (!bon) {
        // These bytes failed authentication or were only partly decrypted: they are wiped, not
        // returned.
        OPENSSL_cleanse(clair.data(), static_cast<size_t>(clair.size()));
        return std::nullopt;
    }
    return clair;
}

QByteArray OctetsAleatoires(int ACompte) {
    // A negative count is taken as 0 and gives an empty array without asking the generator.
    QByteArray r(std::max(ACompte, 0), '\0');
    if (!r.isEmpty() && RAND_bytes(reinterpret_cast<unsigned char*>(r.data()), static_cast<int>(r.size())) != 1)
        throw Exception(QStringLiteral("Le générateur de hasard du système ne répond pas."));
    return r;
}
