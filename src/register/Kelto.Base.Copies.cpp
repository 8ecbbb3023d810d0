// The base's copies: the engine's online backup, a copy to a given file, the
// mirror of the stored documents and the dated safety copies kept in a folder.
#include "Kelto.Base.h"
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Kelto.Outils.h"
#include "Kelto.Schema.h"
#include "Orv.Langue.h"

#include "Kelto.Base.Interne.h"

// ---------------------------------------------------------------- backup copies

namespace {

[[noreturn]] void EchecMoteur(sqlite3* ABase, int ACode) {
    const int code = ABase && sqlite3_extended_errcode(ABase) != SQLITE_OK ? sqlite3_extended_errcode(ABase) : ACode;
    const QString message = ABase && sqlite3_errcode(ABase) != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(ABase))
                                                                        : QString::fromUtf8(sqlite3_errstr(ACode));
    throw EkSqlite(message, code);
}

}  // namespace

// The engine's online backup in one step: the source is read under one read
// transaction, so the image is consistent; the target is flushed by the caller.
void CopierEnLigne(sqlite3* ASource, const QString& ACible) {
    TkConnexion cible(ACible, true);
    cible.PoserDelaiOccupe(DelaiOccupeMs);
    cible.Executer(QStringLiteral("PRAGMA journal_mode = OFF"));
    cible.Executer(QStringLiteral("PRAGMA synchronous = OFF"));
    sqlite3_backup* copie = sqlite3_backup_init(cible.Poignee(), "main", ASource, "main");
    if (!copie) EchecMoteur(cible.Poignee(), SQLITE_ERROR);
    const int pas = sqlite3_backup_step(copie, -1);
    const int fin = sqlite3_backup_finish(copie);
    if (pas != SQLITE_DONE) EchecMoteur(nullptr, pas);
    if (fin != SQLITE_OK) EchecMoteur(cible.Poignee(), fin);
}

void TkBase::CopierVers(const QString& ACible, TkMethodeCopie AMethode) {
    if (FCo->EnTransaction())
        throw EkBase(Traduire(QStringLiteral("Une copie de la base ne se fait pas pendant une transaction en cours.")));
    try {
        // Each copy waits for another program's write as long as any
        // statement does, whatever an earlier wait used up.
        FCo->PoserDelaiOccupe(DelaiOccupeMs);
        try {
            if (AMethode == TkMethodeCopie::mcVacuumInto)
                Preparer(QStringLiteral("VACUUM INTO ?"), {ACible}).Executer();
            else
                CopierEnLigne(FCo->Poignee(), ACible);
        } catch (const EkSqlite& e) {
            if (e.CodePrimaire() == SQLITE_FULL)
                throw EkSqlite(FormatTraduit(QStringLiteral("Il n'y a plus de place sur le disque pour la copie %s (%s)."), {ACible, e.Message()}),
                               e.Code());
            Relancer(e);
        }
        SynchroniserFichier(ACible);
    } catch (...) {
        QFile::remove(ACible);
        throw;
    }
}

void TkBase::MiroirDocuments(const QString& ADossier) {
    const QString source = FDossier + QStringLiteral("/Documents");
    if (!QFileInfo(source).isDir()) return;
    const QDir racine(FDossier);
    // The list is taken first: a backup folder chosen inside the store must
    // not make the walk find its own copies.
    QStringList relatifs;
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        if (!chemin.endsWith(QLatin1String(".part"))) relatifs << racine.relativeFilePath(chemin);
    }
    for (const QString& relatif : relatifs) {
        const QFileInfo origine(FDossier + QLatin1Char('/') + relatif);
        const QFileInfo cible(ADossier + QLatin1Char('/') + relatif);
        if (cible.isFile() && cible.size() == origine.size()) continue;
        if (!QDir().mkpath(cible.absolutePath()))
            throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {cible.absolutePath()}));
        const QString partie = cible.absoluteFilePath() + QStringLiteral(".part");
        CopierFichierDurable(origine.absoluteFilePath(), partie);
        RenommerDurable(partie, cible.absoluteFilePath());
    }
}

QString TkBase::CopieDeSurete(const QString& ADossier, int AGarder, const QString& AGarderAussi) {
    if (FCo->EnTransaction())
        throw EkBase(Traduire(QStringLiteral("Une copie de la base ne se fait pas pendant une transaction en cours.")));
    const QString dossier = QDir::cleanPath(QFileInfo(ADossier).absoluteFilePath());
    if (!QDir().mkpath(dossier)) throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {ADossier}));

    // What a copy cut short left: its image under the ".part" name.
    for (const QFileInfo& reste : QDir(dossier).entryInfoList({QStringLiteral("entreprise-*.sqlite.part")}, QDir::Files | QDir::Hidden))
        if (!QFile::remove(reste.absoluteFilePath()))
            throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être supprimé."), {reste.absoluteFilePath()}));

    const QDateTime moment = MaintenantLocal();
    QString copie = dossier + QLatin1Char('/') + NomCopieDeSurete(moment);
    for (int n = 2; QFileInfo::exists(copie); ++n) copie = dossier + QLatin1Char('/') + NomCopieDeSurete(moment, n);
    const QString partie = copie + QStringLiteral(".part");
    CopierVers(partie);
    try {
        // The copy takes its name only once its documents are beside it.
        MiroirDocuments(dossier);
        RenommerDurable(partie, copie);
    } catch (...) {
        QFile::remove(partie);
        throw;
    }

    // The copy just made always stays, even when the clock went back (the
    // end of summer time) and its name sorts before older ones.
    QStringList anciennes = CopiesDeSurete(dossier);
    anciennes.removeAll(copie);
    const QString temoin = AGarderAussi.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(AGarderAussi).absoluteFilePath());
    const qsizetype aSupprimer = anciennes.size() - (std::max(AGarder, 1) - 1);
    for (qsizetype i = 0; i < aSupprimer; ++i) {
        if (anciennes[i] == temoin) {
            Journaliser(Format(QStringLiteral("Copie de sûreté %s gardée : c'est la dernière d'avant les écarts que la vérification de la base "
                                              "relève"),
                               {temoin}));
            continue;
        }
        if (!QFile::remove(anciennes[i]))
            throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être supprimé."), {anciennes[i]}));
    }

    Journaliser(Format(QStringLiteral("Copie de sûreté de %s : %s"), {FChemin, copie}));
    return copie;
}

