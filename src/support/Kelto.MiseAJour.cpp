/*
 * Runs the update cycle: check the feed, fetch the installer, judge it, start it. VerifierEnLigne
 * sends Lire to the background runner, where LireTexte fetches the announcement and Analyser turns
 * it into a TkInfoVersion; Terminer then stores the result in the state behind Etat() and tells
 * the waiting callback. Telecharger runs Faire in the same way, writing to a partial name before
 * the final one. Examiner judges the stored file by fingerprint and signature, and Lancer starts
 * it. Worker code gets its address and results through captured copies and shared pointers, so it
 * does not touch Etat().
 */
#include "Kelto.MiseAJour.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>
#include <openssl/evp.h>

#include <atomic>
#include <memory>

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Hote.Http.h"
#include "Hote.Json.h"
#include "Hote.Systeme.h"
#include "Kelto.HorsDuFil.h"
#include "Orv.Langue.h"

namespace {

const QString VersionProgramme = QStringLiteral(LEDRA_VERSION);
// 262144 bytes: the least advance between two progress reports while the total is known and not
// yet reached.
constexpr qint64 PasProgres = 0x40000;
constexpr int DelaiInactiviteDefaut = 60000;

// One check at a time: EnCours covers the running one, while Complete, Derniere and Erreur
// describe the last one finished and stay readable during the next.
struct TkEtatMiseAJour {
    QString AdresseIni;
    TkInfoVersion Derniere;
    QString Erreur;
    bool Complete = false;
    bool EnCours = false;
    TkSurVersion Attente;
    quint64 Generation = 0;  // a check started before Reinitialiser is ignored
};

TkEtatMiseAJour& Etat() {
    static TkEtatMiseAJour e;
    return e;
}

QString& AdresseIntegree() {
    static QString a;
    return a;
}

std::optional<QByteArray>& CleImposee() {
    static std::optional<QByteArray> c;
    return c;
}

// Atomic because Faire reads it on a worker thread while PoserDelaiInactivite may set it from
// another.
std::atomic<int>& DelaiInactivite() {
    static std::atomic<int> d{DelaiInactiviteDefaut};
    return d;
}

// An imposed key wins, even an empty one, which stands for no key at all. The build's key must be
// 64 characters that decode to 32 bytes. Both sizes are tested because fromHex skips characters
// that are not hex digits: a key written with separators, 95 characters long, would still decode
// to 32 bytes.
QByteArray CleVerification() {
    if (CleImposee()) return *CleImposee();
    const QByteArray hex = QByteArrayLiteral(LEDRA_CLE_MISE_A_JOUR).trimmed();
    const QByteArray cle = QByteArray::fromHex(hex);
    return hex.size() == 64 && cle.size() == 32 ? cle : QByteArray();
}

// True only when OpenSSL accepts the signature; wrong sizes, a refused key or a failed allocation
// all give false. The sizes are tested first because the calls below are handed the fixed lengths
// 32 and 64.
bool SignatureVerifiee(const QByteArray& ACle, const QByteArray& ASignature, const QByteArray& AMessage) {
    if (ACle.size() != 32 || ASignature.size() != 64) return false;
    EVP_PKEY* cle = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(ACle.constData()), 32);
    if (!cle) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so the digest argument stays null and the message is verified
    // in one call. OpenSSL may return 0 or a negative value on failure, hence the comparison with
    // 1. Both free functions accept null, so one exit path is enough.
    bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, cle) == 1 &&
              EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(ASignature.constData()), 64,
                               reinterpret_cast<const unsigned char*>(AMessage.constData()),
                               static_cast<size_t>(AMessage.size())) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(cle);
    return ok;
}

// The announced name reduced to a base name that cannot leave the folder.
// Qt takes a path that begins with ':' for one of its resources, which it
// counts as absolute: joined to the folder, such a name would stand alone.
std::optional<QString> NomAdmis(const QString& AFichier) {
    QString nom = AFichier;
    nom.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without any slash lastIndexOf gives -1, so mid(0) keeps the whole name. "..\..\pose.run"
    // becomes "../../pose.run", then "pose.run"; "dossier/" leaves an empty name, refused below.
    nom = nom.mid(nom.lastIndexOf(QLatin1Char('/')) + 1);
    // The leading dot test refuses "." and ".." along with hidden names.
    if (nom.isEmpty() || nom.startsWith(QLatin1Char('.')) || nom.startsWith(QLatin1Char(':')) || nom.size() > 255)
        return std::nullopt;
    for (const QChar c : nom)
        if (c.unicode() < 32 || c.unicode() == 127) return std::nullopt;
    return nom;
}

// A missing or null member reads as empty text. Numbers are taken too, so "version": 2 gives "2";
// other kinds come back as their JSON text.
QString TexteJson(const TkJson& AObjet, const char* ANom) {
    const TkJson* v = JsonMembre(AObjet, ANom);
    if (!v || v->is_null()) return QString();
    if (v->is_string() || v->is_number()) return JsonValeurTexte(*v).trimmed();
    return QString::fromStdString(v->dump()).trimmed();
}

// Takes 1234 as well as "1234". Anything else, 12.5 or "12 Mo" included, gives 0, which the
// download treats as no size announced.
qint64 EntierJson(const TkJson& AObjet, const char* ANom) {
    const TkJson* v = JsonMembre(AObjet, ANom);
    if (!v) return 0;
    if (v->is_number_integer()) return JsonEntier(AObjet, ANom, 0);
    if (v->is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(v->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// A byte order mark chooses the encoding and UTF-8 is assumed without one, so a local feed saved
// as UTF-16 by a text editor can still be read.
QString DecoderTexte(const QByteArray& AOctets) {
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(AOctets);
    QStringDecoder decodeur(bom.value_or(QStringConverter::Utf8));
    return decodeur.decode(AOctets);
}

}  // namespace

// ---------------------------------------------------------------- display forms

QString VersionCourte(const QString& AVersion) {
    const QString version = AVersion.trimmed();
    if (version.isEmpty()) return {};
    const QStringList parties = version.split(QLatin1Char('.'));
    if (parties.size() == 1) return parties[0] + QStringLiteral(".0");
    if (parties.size() == 2) return parties[0] + QLatin1Char('.') + parties[1];
    bool nombre = false;
    const qlonglong troisieme = parties[2].toLongLong(&nombre);
    if (nombre && troisieme != 0) return parties.mid(0, 3).join(QLatin1Char('.'));
    return parties[0] + QLatin1Char('.') + parties[1];
}

// Parts compare as numbers, not as text: "1.10" is above "1.9", and "1.2" equals "1.2.0". A part
// such as "3-rc" is not a number, so "1.2.3-rc" ranks with "1.2.0", below "1.2.1".
int ComparerVersions(const QString& A, const QString& B) {
    const QStringList a = A.trimmed().split(QLatin1Char('.'));
    const QStringList b = B.trimmed().split(QLatin1Char('.'));
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qlonglong x = i < a.size() ? a[i].toLongLong() : 0;  // 0 when not a number
        const qlonglong y = i < b.size() ? b[i].toLongLong() : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool EstAdresseWeb(const QString& ATexte) {
    return ATexte.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           ATexte.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The unit changes exactly at 1024 and 1048576: 1023 stays in bytes, 1024 is the first size in Ko,
// and 1048576 / 1048576.0 = 1.0 is the first in Mo.
QString TailleLisible(qint64 AOctets) {
    if (AOctets >= 1048576) return FormaterFlottant(AOctets / 1048576.0, QStringLiteral("0.0")) + Traduire(QStringLiteral(" Mo"));
    if (AOctets < 1024) return QString::number(AOctets) + Traduire(QStringLiteral(" o"));
    return FormaterFlottant(AOctets / 1024.0, QStringLiteral("0")) + Traduire(QStringLiteral(" Ko"));
}

QString TkInfoVersion::VersionAffichee() const {
    const QString v = Version.trimmed();
    const QStringList parties = v.split(QLatin1Char('.'));
    // VersionCourte would turn "2" into "2.0"; a version with a single part is shown as announced
    // instead.
    if (parties.size() < 2) return v;
    return VersionCourte(v);
}

// Strictly above: with 1.2.0 running, an announced "1.2" is not newer. An empty version, as left
// by a failed check, never is.
bool TkInfoVersion::PlusRecente() const {
    return !Version.trimmed().isEmpty() && ComparerVersions(Version, VersionProgramme) > 0;
}

// ---------------------------------------------------------------- the check

QString TkMiseAJour::Adresse() {
    const QString ini = Etat().AdresseIni;
    if (!ini.isEmpty()) return ini;
    return AdresseIntegree().isEmpty() ? QStringLiteral(LEDRA_ADRESSE_MISE_A_JOUR) : AdresseIntegree();
}

void TkMiseAJour::Demarrer(const QString& AAdresseIni) {
    Etat().AdresseIni = AAdresseIni.trimmed();
    VerifierEnLigne(nullptr, true);
}

// Main thread only, since it reads and writes Etat() without a lock. A forced call made during a
// check starts no second one; it joins the check already running.
void TkMiseAJour::VerifierEnLigne(TkSurVersion ASur, bool AForcer) {
    TkEtatMiseAJour& e = Etat();
    if (e.Complete && !AForcer && !e.EnCours) {
        if (ASur) ASur(e.Derniere, e.Erreur);
        return;
    }
    // Kept before the EnCours test, so that a caller arriving during a check is still told of its
    // end. A null callback, as Demarrer passes, leaves the one already waiting in place.
    if (ASur) e.Attente = std::move(ASur);
    if (e.EnCours) return;
    e.EnCours = true;
    struct TkResultat {
        TkInfoVersion Info;
        QString Erreur;
    };
    // Shared by the two lambdas: the worker fills it and the end callback reads it once the work
    // has returned, so it needs no lock.
    auto resultat = std::make_shared<TkResultat>();
    // Resolved here, on the main thread, and captured by value, so the worker reads no shared
    // state.
    const QString adresse = Adresse();
    const quint64 generation = e.Generation;
    LectureHorsDuFil([resultat, adresse] { Lire(adresse, resultat->Info, resultat->Erreur); },
              [resultat, generation](const QString& AErreur) {
                  // Reinitialiser has run since the start: the result belongs to a state that is
                  // gone, and storing it would also end a newer check too early.
                  if (generation != Etat().Generation) return;
                  // The runner itself reported a failure, so whatever Lire had filled in may be
                  // partial and is dropped.
                  if (!AErreur.isEmpty()) {
                      resultat->Info.Vider();
                      resultat->Erreur = AErreur;
                  }
                  Terminer(resultat->Info, resultat->Erreur);
              });
}

// The state is complete before the callback runs, so a callback that calls Derniere or Disponible
// sees this result.
void TkMiseAJour::Terminer(const TkInfoVersion& AInfo, const QString& AErreur) {
    TkEtatMiseAJour& e = Etat();
    e.EnCours = false;
    e.Complete = true;
    e.Derniere = AInfo;
    e.Erreur = AErreur;
    // Taken out of the state before the call: the callback may start another check and leave a new
    // callback there, which must not be erased afterwards. A moved-from std::function has no
    // specified content, hence the explicit nullptr.
    const TkSurVersion sur = std::move(e.Attente);
    e.Attente = nullptr;
    if (sur) sur(AInfo, AErreur);
}

TkInfoVersion TkMiseAJour::Derniere() { return Etat().Derniere; }

// During a new check this still answers from the previous one. A failed check stores an emptied
// announcement, which makes it false.
bool TkMiseAJour::Disponible() { return Etat().Complete && Etat().Derniere.PlusRecente(); }

void TkMiseAJour::Reinitialiser() {
    TkEtatMiseAJour& e = Etat();
    // The counter must outlive the reset. A check started at generation 0 returns to find 1 and is
    // ignored; were the counter put back to 0, its result would be accepted. The imposed key, the
    // built-in address and the stall limit are held elsewhere and are not reset.
    const quint64 generation = e.Generation + 1;
    e = TkEtatMiseAJour();
    e.Generation = generation;
}

// Failure is told by AErreur, not by the returned text: an empty feed gives empty text without an
// error. Exceptions end here as messages, so none reaches the caller from the reading.
QString TkMiseAJour::LireTexte(const QString& AAdresse, QString& AErreur) {
    AErreur.clear();
    try {
        if (EstAdresseWeb(AAdresse)) {
            // Plain http is accepted only for an address that EstAdresseLocale recognises. This
            // comes before the client exists, so a refused address is never contacted.
            if (!AAdresse.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) && !EstAdresseLocale(AAdresse)) {
                AErreur = FormatTraduit(QStringLiteral("Adresse refusée : l'annonce des mises à jour ne se lit qu'en https (%s)."),
                                        {AAdresse.left(200)});
                return QString();
            }
            // The placeholder of a build made without a feed address never resolves: not even asked.
            if (QUrl(AAdresse).host().endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive)) {
                AErreur = Traduire(QStringLiteral("Aucune adresse de mise à jour n'est configurée."));
                return QString();
            }
            TkClientHttp client;
            client.DelaiConnexion = 4000;
            client.DelaiReponse = 8000;
            client.DelaiTotal = 8000;
            client.TailleMax = TailleMaxAnnonce;
            const TkReponseHttp r = client.Get(AAdresse);
            if (r.Statut != 200) {
                AErreur = FormatTraduit(QStringLiteral("Le site répond %d."), {r.Statut});
                return QString();
            }
            return QString::fromUtf8(r.Corps);
        }
        if (!AAdresse.isEmpty() && QFileInfo(AAdresse).isFile()) {
            bool tropGros = false;
            QString erreur;
            const std::optional<QByteArray> octets = LireFichierBorne(AAdresse, TailleMaxAnnonce, &tropGros, &erreur);
            if (!octets) {
                AErreur = tropGros ? Traduire(QStringLiteral("Le fichier de version n'est pas lisible."))
                                   : FormatTraduit(QStringLiteral("Fichier illisible : %s"), {erreur});
                return QString();
            }
            return DecoderTexte(*octets);
        }
        AErreur = FormatTraduit(QStringLiteral("Fichier introuvable : %s"), {AAdresse});
    } catch (const Exception& e) {
        AErreur = e.Message();
    } catch (const std::exception& e) {
        AErreur = QString::fromUtf8(e.what());
    }
    return QString();
}

// Gives either a filled announcement or an emptied one with AErreur set; only the version is
// required. ASource is not read here, it serves to work out where the installer is.
bool TkMiseAJour::Analyser(const QByteArray& AJson, const QString& ASource, TkInfoVersion& AInfo, QString& AErreur) {
    AInfo.Vider();
    AErreur.clear();
    const std::optional<TkJson> doc = EssayerLireJson(AJson, TailleMaxAnnonce, 16);
    if (!doc || !doc->is_object()) {
        AErreur = Traduire(QStringLiteral("Le fichier de version n'est pas lisible."));
        return false;
    }
    AInfo.Version = TexteJson(*doc, "version");
    AInfo.Page = TexteJson(*doc, "page");
    AInfo.Fichier = TexteJson(*doc, "fichier");
    AInfo.Taille = TexteJson(*doc, "taille");
    AInfo.Octets = EntierJson(*doc, "octets");
    AInfo.Sha256 = TexteJson(*doc, "sha256").toLower();
    AInfo.Date = TexteJson(*doc, "date");
    AInfo.Signature = TexteJson(*doc, "signature");
    AInfo.Source = ASource;
    if (AInfo.Version.isEmpty()) {
        // The other fields are already filled at this point; emptying them keeps half an
        // announcement from reaching the caller.
        AInfo.Vider();
        AErreur = Traduire(QStringLiteral("Le fichier de version ne donne pas de version."));
        return false;
    }
    if (!AInfo.Fichier.isEmpty()) {
        // The address takes the name as it will be stored, so that what is
        // fetched is what is kept; a name not admitted gives no address.
        const std::optional<QString> nom = NomAdmis(AInfo.Fichier);
        if (nom && EstAdresseWeb(ASource)) {
            // The announced page is the base when it is a web address, otherwise the feed's own
            // folder: ".../maj/version.json" gives ".../maj/". With the file "pose 2.run" the
            // address ends in "/maj/pose%202.run".
            QString base = EstAdresseWeb(AInfo.Page) ? AInfo.Page : ASource.left(ASource.lastIndexOf(QLatin1Char('/')) + 1);
            if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
            AInfo.Adresse = base + QString::fromUtf8(QUrl::toPercentEncoding(*nom));
        } else if (nom && !ASource.isEmpty()) {
            // A feed read from disk expects the installer beside it, and the name goes in without
            // percent-encoding because this is a path.
            AInfo.Adresse = QFileInfo(ASource).absolutePath() + QLatin1Char('/') + *nom;
        }
    }
    return true;
}

bool TkMiseAJour::Lire(const QString& AAdresse, TkInfoVersion& AInfo, QString& AErreur) {
    AInfo.Vider();
    const QString texte = LireTexte(AAdresse, AErreur);
    // LireTexte clears AErreur on entry, so a message here can only be its own.
    if (!AErreur.isEmpty()) return false;
    return Analyser(texte.toUtf8(), AAdresse, AInfo, AErreur);
}

// ---------------------------------------------------------------- download

QString TkMiseAJour::CheminDans(const TkInfoVersion& AInfo, const QString& ADossier) {
    if (AInfo.Fichier.isEmpty() || ADossier.isEmpty()) return QString();
    const std::optional<QString> nom = NomAdmis(AInfo.Fichier);
    if (!nom) return QString();
    return QDir(ADossier).filePath(*nom);
}

QString TkMiseAJour::Faire(const TkInfoVersion& AInfo, const QString& ADossier, const TkSurProgres& AProgres,
                           QString& AErreur) {
    AErreur.clear();
    // Tested before the address: a refused name also leaves Adresse empty, and the user would
    // otherwise read that the announcement gives no location.
    if (!AInfo.Fichier.isEmpty() && !NomAdmis(AInfo.Fichier)) {
        AErreur = FormatTraduit(QStringLiteral("Le nom de fichier annoncé n'est pas admis : %s"), {AInfo.Fichier.left(200)});
        return QString();
    }
    if (AInfo.Adresse.isEmpty()) {
        AErreur = Traduire(QStringLiteral("L'annonce ne dit pas où est le fichier."));
        return QString();
    }
    const QString chemin = CheminDans(AInfo, ADossier);
    if (chemin.isEmpty()) {
        AErreur = Traduire(QStringLiteral("Aucun dossier partagé pour recevoir le fichier."));
        return QString();
    }
    // The bytes arrive under this name, so an interrupted transfer does not leave a truncated file
    // under the final one.
    const QString partiel = chemin + QStringLiteral(".partiel");
    try {
        if (!QDir().mkpath(QFileInfo(chemin).absolutePath())) {
            AErreur = FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {QFileInfo(chemin).absolutePath()});
            return QString();
        }
        // A leftover from an earlier attempt has to go: QFile::copy does not overwrite an existing
        // file.
        QFile::remove(partiel);
        if (EstAdresseWeb(AInfo.Adresse)) {
            // Tested again because Adresse may come from the announced page, whose scheme can
            // differ from the feed's.
            if (!AInfo.Adresse.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) && !EstAdresseLocale(AInfo.Adresse)) {
                AErreur = FormatTraduit(QStringLiteral("Adresse refusée : la mise à jour ne se télécharge qu'en https (%s)."),
                                        {AInfo.Adresse.left(200)});
                return QString();
            }
            QFile fichier(partiel);
            if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                AErreur = FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être écrit."), {partiel});
                return QString();
            }
            TkClientHttp client;
            client.DelaiConnexion = 8000;
            // The stall limit is separate from the total of 7,200,000 ms, two hours, so that a
            // slow transfer can go on while a dead one ends early.
            client.DelaiReponse = DelaiInactivite();
            client.DelaiTotal = 2 * 3600 * 1000;
            // With an announced size, that size is also the limit for the body; the general bound
            // serves only when none is given.
            client.TailleMax = AInfo.Octets > 0 ? AInfo.Octets : TailleMaxInstallateur;
            qint64 dernier = 0;
            const auto progres = [&](qint64 AFait, qint64 ATotal) {
                // With a 1 MiB file arriving in blocks of 64 KiB, every fourth block is reported:
                // 4 reports instead of 16. The end is reported whatever the advance, and an
                // unknown total lets every call through.
                if (AProgres && (ATotal <= 0 || AFait >= ATotal || AFait - dernier >= PasProgres)) {
                    dernier = AFait;
                    AProgres(AFait, ATotal);
                }
                return true;
            };
            TkReponseHttp reponse;
            try {
                reponse = client.Recevoir(AInfo.Adresse, fichier, progres);
            } catch (const Exception& e) {
                fichier.remove();
                AErreur = e.Message();
                return QString();
            }
            if (reponse.Statut != 200) {
                fichier.remove();
                AErreur = FormatTraduit(QStringLiteral("Le site répond %d."), {reponse.Statut});
                return QString();
            }
            // Buffered bytes may fail to reach the disk only now, when it is full for instance.
            // The flush also has to come before the size is read through QFileInfo.
            if (!fichier.flush()) {
                fichier.remove();
                AErreur = FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être écrit."), {partiel});
                return QString();
            }
            fichier.close();
        } else if (QFileInfo(AInfo.Adresse).isFile()) {
            if (!QFile::copy(AInfo.Adresse, partiel)) {
                AErreur = FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être écrit."), {partiel});
                return QString();
            }
        } else {
            AErreur = FormatTraduit(QStringLiteral("Fichier introuvable : %s"), {AInfo.Adresse});
            return QString();
        }
        // Applies to web and local copies alike, and is skipped when no size was announced. The
        // content is not hashed here; that is left to Examiner.
        if (AInfo.Octets >= 1 && QFileInfo(partiel).size() != AInfo.Octets) {
            QFile::remove(partiel);
            AErreur = Traduire(QStringLiteral("Le fichier reçu n'a pas la taille annoncée : il est incomplet."));
            return QString();
        }
        // QFile::rename does not replace an existing file, so the old installer is removed first,
        // but only once the new one has arrived and passed the size test.
        QFile::remove(chemin);
        if (!QFile::rename(partiel, chemin)) {
            AErreur = FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être écrit."), {chemin});
            return QString();
        }
        // Records the announced fingerprint, not one computed from the file, so that Examiner can
        // still compare later when the announcement gives none.
        if (!AInfo.Sha256.isEmpty()) EcrireEmpreinte(chemin, AInfo.Sha256);
        return chemin;
    } catch (const Exception& e) {
        AErreur = e.Message();
    } catch (const std::exception& e) {
        AErreur = QString::fromUtf8(e.what());
    }
    return QString();
}

void TkMiseAJour::Telecharger(const TkInfoVersion& AInfo, const QString& ADossier, TkSurProgres AProgres, TkSurFin AFin) {
    // Outlives this call: Faire writes the message on the worker, and the end callback reads it
    // after the work has returned. The stored path is not passed on; CheminDans gives it again.
    auto erreur = std::make_shared<QString>();
    // Progress is queued to the main thread; the end, queued by the runner
    // once the work has returned, therefore comes after the last progress.
    TkSurProgres versFil;
    if (AProgres)
        versFil = [AProgres](qint64 AFait, qint64 ATotal) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [AProgres, AFait, ATotal] { Garder([&] { AProgres(AFait, ATotal); }); },
                Qt::QueuedConnection);
        };
    // A read: the closing gives it up, and its partial file goes with it.
    LectureHorsDuFil([AInfo, ADossier, versFil, erreur] { Faire(AInfo, ADossier, versFil, *erreur); },
                     [erreur, AFin](const QString& AErreur) {
                         // A message from the runner takes precedence over the one from Faire.
                         // Empty text means success.
                         if (AFin) AFin(AErreur.isEmpty() ? *erreur : AErreur);
                     });
}

// ---------------------------------------------------------------- verdict

QString TkMiseAJour::Empreinte(const QString& AChemin) {
    QFile fichier(AChemin);
    if (!fichier.open(QIODevice::ReadOnly)) return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&fichier)) return QString();
    return QString::fromLatin1(h.result().toHex());
}

void TkMiseAJour::EcrireEmpreinte(const QString& AChemin, const QString& ASha256) {
    QFile fichier(AChemin + QStringLiteral(".sha256"));
    // A failed write is not reported: the fingerprint then simply reads as unknown later.
    if (fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) fichier.write(ASha256.trimmed().toLower().toLatin1() + "\r\n");
}

QString TkMiseAJour::LireEmpreinte(const QString& AChemin) {
    const std::optional<QByteArray> octets = LireFichierBorne(AChemin + QStringLiteral(".sha256"), 4096);
    if (!octets) return QString();
    QString texte = QString::fromLatin1(*octets).trimmed().toLower();
    // Only the first word counts, so a file holding the fingerprint followed by a file name is
    // read as well.
    const qsizetype blanc = texte.indexOf(QRegularExpression(QStringLiteral("\\s")));
    return blanc < 0 ? texte : texte.left(blanc);
}

// Fingerprint and signature are judged separately so that Message can tell both, and Pret needs
// both. A valid signature with no expected fingerprint, announced or stored, still leaves Pret
// false.
TkEtatFichier TkMiseAJour::Examiner(const QString& AChemin, const TkInfoVersion& AAnnonce) {
    TkEtatFichier e;
    e.Chemin = AChemin;
    e.Existe = !AChemin.isEmpty() && QFileInfo(AChemin).isFile();
    if (!e.Existe) {
        e.Message = Traduire(QStringLiteral("Le fichier n'est pas là."));
        return e;
    }
    e.Octets = QFileInfo(AChemin).size();
    e.EmpreinteAttendue = AAnnonce.Sha256.trimmed().toLower();
    // The announcement takes precedence; the stored fingerprint only fills its absence.
    if (e.EmpreinteAttendue.isEmpty()) e.EmpreinteAttendue = LireEmpreinte(AChemin);
    e.Empreinte = Empreinte(AChemin);
    e.EmpreinteOk = !e.EmpreinteAttendue.isEmpty() && e.EmpreinteAttendue == e.Empreinte;

    const QByteArray cle = CleVerification();
    // Decoding stops at a stray character instead of skipping it, and SignatureVerifiee refuses a
    // result that is not 64 bytes long.
    const QByteArray signature = QByteArray::fromBase64Encoding(AAnnonce.Signature.trimmed().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors)
                                     .decoded;
    // Built from the fingerprint just computed, not the announced one, so the signature covers the
    // bytes on disk. The version is part of it as written: a signature made for "1.2.0" does not
    // hold for "1.2", though the two compare as equal.
    const QByteArray message = (e.Empreinte + QLatin1Char(' ') + AAnnonce.Version.trimmed()).toUtf8();
    e.Signe = !cle.isEmpty() && !e.Empreinte.isEmpty() && SignatureVerifiee(cle, signature, message);
    if (e.Signe) e.Signataire = QString::fromUtf8(NomSignataireMiseAJour);
    e.SignataireOk = e.Signe;

    const QString empreinte = e.EmpreinteAttendue.isEmpty()
                                  ? Traduire(QStringLiteral("empreinte inconnue : téléchargez-le depuis cet écran"))
                              : e.EmpreinteOk ? Traduire(QStringLiteral("empreinte vérifiée"))
                                              : Traduire(QStringLiteral("EMPREINTE DIFFÉRENTE de celle annoncée : fichier à refaire"));
    QString signe;
    // The missing key is tested first: without one no signature can verify, and the message would
    // wrongly blame the file.
    if (cle.isEmpty())
        signe = Traduire(QStringLiteral("aucune clé de vérification dans ce programme : refusé"));
    else if (e.Signe)
        signe = FormatTraduit(QStringLiteral("signé par %s"), {e.Signataire});
    else if (AAnnonce.Signature.trimmed().isEmpty())
        signe = Traduire(QStringLiteral("NON SIGNÉ : refusé"));
    else
        signe = Traduire(QStringLiteral("SIGNATURE NON RECONNUE : refusé"));
    e.Message = empreinte + QStringLiteral(", ") + signe;
    e.Pret = e.EmpreinteOk && e.SignataireOk;
    return e;
}

// Takes only a path and computes no verdict, so Pret from Examiner has to be tested before the
// call.
bool TkMiseAJour::Lancer(const QString& AChemin, QString& AErreur) {
    AErreur.clear();
    if (AChemin.isEmpty() || !QFileInfo(AChemin).isFile()) {
        AErreur = FormatTraduit(QStringLiteral("Fichier introuvable : %s"), {AChemin});
        return false;
    }
    // A freshly written file normally has no execute right on Unix. The call replaces the whole
    // set of permissions, leaving read, write and execute to the owner alone; if it fails, nothing
    // is started, and the message is the same as for a refused launch.
    const bool pret = QFile::setPermissions(AChemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
                      LancerDetache(QFileInfo(AChemin).absoluteFilePath(), QStringList());
    if (!pret) AErreur = FormatTraduit(QStringLiteral("Le système a refusé le lancement de %s."), {QFileInfo(AChemin).fileName()});
    return pret;
}

void TkMiseAJour::PoserAdresseIntegree(const QString& AAdresse) { AdresseIntegree() = AAdresse; }

void TkMiseAJour::PoserCle(std::optional<QByteArray> ACle) { CleImposee() = std::move(ACle); }

// Negative values also give back the default, so the limit is always above zero.
void TkMiseAJour::PoserDelaiInactivite(int AMs) { DelaiInactivite() = AMs > 0 ? AMs : DelaiInactiviteDefaut; }
