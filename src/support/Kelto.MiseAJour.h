#pragma once
// The update service: whether a newer version is announced (a small JSON
// feed read on the web or from a local file, in the background), the download
// of its installer into a folder the caller names, the verdict on the
// downloaded file (its SHA-256 fingerprint and an Ed25519 signature by the
// maker over that fingerprint and the version) and its launch. Also the
// display forms of version numbers and byte counts.
// The unit's state belongs to the main thread; the slow work runs on the
// background runner and reports through the main thread's event loop.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// "1.2.0" → "1.2", "1.2.5" → "1.2.5", "2" → "2.0", "1.2.3.4" → "1.2.3"; empty stays empty.
QString VersionCourte(const QString& AVersion);

// -1, 0 or 1, part by part; a missing or non-numeric part reads as 0.
int ComparerVersions(const QString& A, const QString& B);
// Begins with "http://" or "https://", without regard to case.
bool EstAdresseWeb(const QString& ATexte);
// "1023 o", "1 Ko", "1,0 Mo" in the user's locale.
QString TailleLisible(qint64 AOctets);

// The feed is read whole in memory: it is a few lines.
inline constexpr qint64 TailleMaxAnnonce = 64 * 1024;
// The installer's bound when the feed announces no size.
inline constexpr qint64 TailleMaxInstallateur = 2LL * 1024 * 1024 * 1024;
// The signer named in the verdict.
inline constexpr char NomSignataireMiseAJour[] = "Orv Verizuzezozo";

struct TkInfoVersion {
    QString Version;    // announced, dotted; empty: none known
    QString Page;       // web page of the new version
    QString Fichier;    // installer file name, as announced
    QString Taille;     // size text to display
    qint64 Octets = 0;  // exact size, 0 when none given
    QString Sha256;     // lower-cased fingerprint
    QString Date;       // publication date text
    QString Adresse;    // computed: where the installer comes from
    QString Source;     // the feed address read
    QString Signature;  // Base64 of the Ed25519 signature of "<sha256> <version>"

    void Vider() { *this = TkInfoVersion(); }
    // "1.2.0" → "1.2", "1.2.3.4" → "1.2.3", "2" stays "2".
    QString VersionAffichee() const;
    // Above the running version.
    bool PlusRecente() const;
};

// The verdict on a downloaded installer.
struct TkEtatFichier {
    QString Chemin;
    bool Existe = false;
    qint64 Octets = 0;
    QString Empreinte;          // 64 lower-case hex, empty when it could not be computed
    QString EmpreinteAttendue;  // empty when none is known
    bool EmpreinteOk = false;
    bool Signe = false;         // the signature verifies under the build's key
    QString Signataire;         // only when Signe
    bool SignataireOk = false;  // same as Signe: one key, one signer
    QString Message;
    bool Pret = false;          // may be launched
};

using TkSurVersion = std::function<void(const TkInfoVersion& AInfo, const QString& AErreur)>;
using TkSurProgres = std::function<void(qint64 AFait, qint64 ATotal)>;
using TkSurFin = std::function<void(const QString& AErreur)>;

class TkMiseAJour {
public:
    static QString Adresse();
    // At start-up: keeps the settings address and starts a forced check.
    static void Demarrer(const QString& AAdresseIni);
    // Starts a check, or answers at once from the last completed one unless
    // AForcer; while a check runs only the last callback given is told.
    static void VerifierEnLigne(TkSurVersion ASur, bool AForcer);
    static TkInfoVersion Derniere();
    static bool Disponible();

    // These three block: worker threads only (or tests).
    static QString LireTexte(const QString& AAdresse, QString& AErreur);
    static bool Analyser(const QByteArray& AJson, const QString& ASource, TkInfoVersion& AInfo, QString& AErreur);
    static bool Lire(const QString& AAdresse, TkInfoVersion& AInfo, QString& AErreur);

    // The safe base name of AInfo.Fichier inside ADossier; empty when either
    // is empty or the name is not admitted.
    static QString CheminDans(const TkInfoVersion& AInfo, const QString& ADossier);
    // Starts the download and returns at once; progress and end come through
    // the main thread's event loop, the end after the last progress.
    static void Telecharger(const TkInfoVersion& AInfo, const QString& ADossier, TkSurProgres AProgres, TkSurFin AFin);
    // The download itself, on the calling thread: the stored path, or empty
    // with AErreur. AProgres is called on that thread.
    static QString Faire(const TkInfoVersion& AInfo, const QString& ADossier, const TkSurProgres& AProgres,
                         QString& AErreur);

    static QString Empreinte(const QString& AChemin);
    static void EcrireEmpreinte(const QString& AChemin, const QString& ASha256);
    static QString LireEmpreinte(const QString& AChemin);
    // The verdict on AChemin against the announcement (fingerprint, version, signature).
    static TkEtatFichier Examiner(const QString& AChemin, const TkInfoVersion& AAnnonce);
    // Starts the verified file as the owner's executable, no arguments, no shell.
    static bool Lancer(const QString& AChemin, QString& AErreur);

    // Tests give their throw-away public key (32 raw bytes); std::nullopt
    // gives back the build's key, an empty array means no key at all.
    static void PoserCle(std::optional<QByteArray> ACle);
    // Tests shorten the download's stall limit (ms); 0 gives back 60 s.
    static void PoserDelaiInactivite(int AMs);
    // Tests give the built-in feed address, so that no test reaches the
    // maker's site; an empty text gives back the build's.
    static void PoserAdresseIntegree(const QString& AAdresse);
    // Tests start afresh: nothing checked, no waiting callback.
    static void Reinitialiser();

private:
    static void Terminer(const TkInfoVersion& AInfo, const QString& AErreur);
};
