/*
 * Turns the stored arguments, the imposed data folder and the system's user folders into the
 * paths, switches and log lines used elsewhere. Lookups of switches and documents work on a copy
 * of the argument list taken under its own mutex. Folder functions build on each other, from the
 * data folder down to the log folder, and create those two on the way. Logging goes through that
 * chain on each call, so the imposed folder has to be set before the first line is logged.
 */
#include "Kelto.Outils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <mutex>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Hote.Systeme.h"
#include "Hote.TexteExterieur.h"
#include "Orv.Langue.h"

QString DossierImpose;
std::atomic<bool> Demarre{false};
std::atomic<quint64> DemandeFermeture{0};

namespace {
std::mutex SectionJournal;
// The day's logs refused so far (under SectionJournal): each is said once.
QSet<QString>& JournauxRefuses() {
    // Built on first call, so code running during static initialisation can already log.
    static QSet<QString> r;
    return r;
}
std::mutex VerrouArguments;
QStringList& ArgumentsStockes() {
    static QStringList a;
    return a;
}

// A lone "/" keeps its slash, since the size test stops at one character: "/data//" gives "/data",
// "/" stays "/".
QString SansSeparateurFinal(QString AChemin) {
    while (AChemin.size() > 1 && AChemin.endsWith(QLatin1Char('/'))) AChemin.chop(1);
    return AChemin;
}

// A switch's leading dashes, any number of them or none, are ignored; on
// Linux "/" begins a path, never a switch.
QString SansTirets(const QString& AArgument) {
    int i = 0;
    while (i < AArgument.size() && AArgument[i] == QLatin1Char('-')) ++i;
    return AArgument.mid(i);
}

// The switches the program knows: an argument naming one of them (alone or
// before "=") is that switch, never a document.
const QStringList CommutateursConnus = {QStringLiteral("donnees"), QStringLiteral("page"), QStringLiteral("aide"),
                                        QStringLiteral("sansreleve"), QStringLiteral("facture")};

// "--Page=3" loses its dashes, is cut at "=" and matches "page" whatever its case.
bool EstCommutateurConnu(const QString& AArgument) {
    const QString nu = SansTirets(AArgument);
    const QString nom = nu.left(nu.indexOf(QLatin1Char('=')));  // the whole text when there is no "="
    return CommutateursConnus.contains(nom, Qt::CaseInsensitive);
}

// One call, one line: a line break or another control character in a logged
// file name or message must not start a line of its own, nor a mark of
// direction turn the rest of the line around.
QString SurUneLigne(QString ATexte) {
    for (QChar& c : ATexte)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    ATexte.removeIf([](QChar c) { return MarqueDeSens(c.unicode()); });
    return ATexte;
}
}  // namespace

void PoserArguments(const QStringList& AArguments) {
    std::lock_guard v(VerrouArguments);
    ArgumentsStockes() = AArguments;
}

QStringList Arguments() {
    // The list is returned by value, so callers walk their own copy after the lock is released,
    // even if PoserArguments replaces the list meanwhile.
    std::lock_guard v(VerrouArguments);
    return ArgumentsStockes();
}

QString DossierDonnees() {
    QString dossier;
    if (!DossierImpose.isEmpty()) {
        dossier = SansSeparateurFinal(DossierImpose);
    } else {
        QString base = DossierDonneesUtilisateur();
        // The trailing separator is dropped because the suffix below brings its own.
        if (base.isEmpty()) base = SansSeparateurFinal(DossierExecutable());
        dossier = base + QStringLiteral("/Orv Verizuzezozo/Orv Ledra");
    }
    QDir().mkpath(dossier);
    return dossier;
}

QString DossierJournal() {
    const QString d = DossierDonnees() + QStringLiteral("/Journal");
    QDir().mkpath(d);
    return d;
}

QString DossierEntreprises() { return DossierDonnees() + QStringLiteral("/Entreprises"); }

QString FichierReglages() {
    static const QString Nom = QStringLiteral("OrvLedra.ini");
    // An imposed data folder takes its settings with it, so nothing beside the executable is
    // looked at.
    if (!DossierImpose.isEmpty()) return DossierDonnees() + QLatin1Char('/') + Nom;
    const QString exe = DossierExecutable();
    // An installed program never keeps its settings beside itself.
    if (EstDansDossier(exe, QStringLiteral("/usr")) || EstDansDossier(exe, QStringLiteral("/opt")))
        return DossierDonnees() + QLatin1Char('/') + Nom;
    // Tested before writability: a settings file already beside the executable is used even when
    // that folder cannot be written.
    if (QFileInfo::exists(exe + Nom)) return exe + Nom;
    if (!DossierInscriptible(exe)) return DossierDonnees() + QLatin1Char('/') + Nom;
    return exe + Nom;
}

bool ParametrePresent(const QString& ANom) {
    // The whole argument must match: "-aide" counts, "-aide=1" does not.
    for (const QString& a : Arguments())
        if (SansTirets(a).compare(ANom, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString ValeurParametre(const QString& ANom) {
    const QString prefixe = ANom + QLatin1Char('=');
    for (const QString& a : Arguments()) {
        const QString nu = SansTirets(a);
        // The first match wins, and the value is everything after the first "=": "--page=a=b"
        // gives "a=b". An empty result means either no such switch or an empty value.
        if (nu.startsWith(prefixe, Qt::CaseInsensitive)) return nu.mid(prefixe.size());
    }
    return QString();
}

QString FichierEnParametre() {
    for (const QString& a : Arguments()) {
        // A file whose bare name is a switch, such as "page", is skipped here; given as "./page"
        // it is no longer that word and is found.
        if (a.isEmpty() || a.startsWith(QLatin1Char('-')) || EstCommutateurConnu(a)) continue;
        const QFileInfo info(a);
        if (info.exists() && info.isFile()) return info.absoluteFilePath();
    }
    return QString();
}

QString FormaterTaille(qint64 AOctets) {
    // A negative size is shown as zero. Each unit starts at exactly 1024 of the one before: 1023
    // stays in bytes, while 1572864 is divided by 1024 twice and gives 1.5.
    const qint64 n = AOctets < 0 ? 0 : AOctets;
    const double k = 1024.0;
    if (n < 1024) return Format(QStringLiteral("%d %s"), {n, TraduirePluriel(QStringLiteral("octet"), QStringLiteral("octets"), int(n))});
    if (n < 1024LL * 1024) return FormaterFlottant(n / k, QStringLiteral("0")) + Traduire(QStringLiteral(" Ko"));
    if (n < 1024LL * 1024 * 1024) return FormaterFlottant(n / (k * k), QStringLiteral("0.0")) + Traduire(QStringLiteral(" Mo"));
    if (n < 1024LL * 1024 * 1024 * 1024) return FormaterFlottant(n / (k * k * k), QStringLiteral("0.00")) + Traduire(QStringLiteral(" Go"));
    return FormaterFlottant(n / (k * k * k * k), QStringLiteral("0.00")) + Traduire(QStringLiteral(" To"));
}

bool OuvrirExterne(const QString& ACible) {
    if (ProcessusEleve()) return OuvrirNonEleve(ACible);
    return OuvrirAvecLeBureau(ACible);
}

bool OuvrirNonEleve(const QString& ACible) {
    // As root the target is opened only on behalf of the calling user; on failure it is logged and
    // never retried with root's rights.
    if (OuvrirCommeUtilisateurAppelant(ACible)) return true;
    Journaliser(QStringLiteral("Ouverture refusée en tant que root (utilisateur appelant inconnu) : ") + ACible);
    return false;
}

void Journaliser(const QString& ATexte) {
    try {
        // This mutex is not recursive: nothing called while it is held may log, or the thread
        // would block on itself.
        std::lock_guard verrou(SectionJournal);
        const QString chemin = DossierJournal() + QLatin1Char('/') +
                               MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
        // Declared after the lock, so it is destroyed first: the line is flushed and the file
        // closed before another thread can enter.
        QFile f(chemin);
        // Asked before the open, which may create the file and so hide that it is new.
        const bool nouveau = !f.exists();
        // A pipe, a device or a folder in the log's place is never waited on,
        // and what the log cannot keep is said on the standard error, once.
        QString raison;
        if (!OuvrirFichierOrdinaire(f, QIODevice::ReadWrite | QIODevice::Append, &raison)) {
            if (!JournauxRefuses().contains(chemin)) {
                // The path carries the date, so a log still refused the next day is reported
                // again.
                JournauxRefuses().insert(chemin);
                const QString texte = FormatTraduit(QStringLiteral("Le journal %s ne s'écrit pas : %s"), {chemin, raison});
                std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
                std::fflush(stderr);
            }
            return;
        }
        QByteArray ligne;
        // The UTF-8 byte order mark goes only at the head of a new file.
        if (nouveau) ligne = QByteArrayLiteral("\xEF\xBB\xBF");
        ligne += (MaintenantLocal().time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + SurUneLigne(ATexte)).toUtf8();
        ligne += "\r\n";
        f.write(ligne);
    } catch (...) {
        // The log never disturbs its caller.
    }
}

QString NormaliserChemin(const QString& AChemin) {
    if (AChemin.isEmpty()) return QString();
    const QFileInfo info(AChemin);
    // Empty when the path does not exist; symbolic links are then left unresolved and the path is
    // only tidied as text.
    const QString canonique = info.canonicalFilePath();
    return SansSeparateurFinal(canonique.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonique);
}

bool EstDansDossier(const QString& AChemin, const QString& ADossier) {
    const QString dossier = NormaliserChemin(ADossier);
    if (dossier.isEmpty()) return false;
    const QString chemin = NormaliserChemin(AChemin);
    if (chemin == dossier) return true;
    // The added slash keeps "/usrlocal" out of "/usr". The root already ends with one, and "//"
    // would match no normalised path.
    return chemin.startsWith(dossier == QLatin1String("/") ? dossier : dossier + QLatin1Char('/'));
}

bool ProcessusEleve() { return ProcessusRoot(); }

QString DossierExistantLePlusProche(const QString& AChemin) {
    if (AChemin.isEmpty()) return QString();
    // Made absolute first, so that climbing by slashes ends at the root. With only "/a" existing,
    // "/a/b/c.txt" is tried, then "/a/b", then "/a" is returned.
    QString c = SansSeparateurFinal(QDir::cleanPath(QFileInfo(AChemin).absoluteFilePath()));
    while (!c.isEmpty()) {
        if (QFileInfo(c).isDir()) return c;
        const int i = c.lastIndexOf(QLatin1Char('/'));
        if (i < 0) break;
        // The parent is the root itself; cutting at 0 would leave an empty text and lose it.
        if (i == 0) return QFileInfo(QStringLiteral("/")).isDir() ? QStringLiteral("/") : QString();
        c = c.left(i);
    }
    return QString();
}

void TerminerJournal() {
    if (!Demarre) return;
    // Read once, so the test against 0 and the subtraction use the same value.
    const quint64 demande = DemandeFermeture;
    if (demande != 0)
        Journaliser(Format(QStringLiteral("Arrêt complet, %d ms après la demande de fermeture"),
                           {static_cast<qint64>(CompteurMs() - demande)}));
    else
        Journaliser(QStringLiteral("Arrêt complet"));
}
