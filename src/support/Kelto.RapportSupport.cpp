#include "Kelto.RapportSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "Hote.Systeme.h"
#include "Kelto.Outils.h"
#include "Orv.Langue.h"

namespace {
// A daily log is small; a file beyond this is not one of ours and is skipped.
constexpr qint64 TailleJournalMax = 64 * 1024 * 1024;
}  // namespace

QStringList DernieresLignesJournal(const QString& ADossier, int ANombre) {
    QStringList prises;
    const QDir dossier(ADossier);
    if (ANombre <= 0 || ADossier.isEmpty()) return prises;
    if (const QString autre = AutreQuUnDossier(ADossier); !autre.isEmpty()) {
        prises.append(FormatTraduit(QStringLiteral("Aucun journal : %s n'est pas un dossier, mais %s"), {ADossier, autre}));
        return prises;
    }
    if (!dossier.exists()) return prises;
    // What stands in a log's place and is not one is named, with why.
    QStringList fichiers =
        dossier.entryList({QStringLiteral("*.log")}, QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    std::sort(fichiers.begin(), fichiers.end(), [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseSensitive) < 0; });
    for (qsizetype i = fichiers.size() - 1; i >= 0 && prises.size() < ANombre; --i) {
        QString erreur;
        bool tropGros = false;
        const std::optional<QByteArray> octets = LireFichierBorne(dossier.filePath(fichiers[i]), TailleJournalMax, &tropGros, &erreur);
        if (!octets) {
            if (!tropGros)
                prises.append(FormatTraduit(QStringLiteral("%s : journal écarté, %s"), {fichiers[i], erreur}));
            continue;
        }
        QByteArray texte = *octets;
        if (texte.startsWith("\xEF\xBB\xBF")) texte.remove(0, 3);
        QStringList lignes = QString::fromUtf8(texte).split(QLatin1Char('\n'));
        for (QString& ligne : lignes)
            if (ligne.endsWith(QLatin1Char('\r'))) ligne.chop(1);
        // The line end of the last line opens no further line.
        if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
        const QString nom = QFileInfo(fichiers[i]).completeBaseName();
        for (qsizetype j = lignes.size() - 1; j >= 0 && prises.size() < ANombre; --j)
            prises.append(nom + QLatin1Char(' ') + lignes[j]);
    }
    std::reverse(prises.begin(), prises.end());
    return prises;
}

QString MasquerChemins(const QString& ATexte) {
    QString t = ATexte;
    for (const char* nom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR", "HOME"}) {
        const QString valeur = qEnvironmentVariable(nom);
        if (valeur.size() > 3)
            t.replace(valeur, QLatin1Char('%') + QLatin1String(nom) + QLatin1Char('%'), Qt::CaseInsensitive);
    }
    // The name the about window shows may come from the system rather than
    // from USER: every name the account goes by is masked.
    for (const QString& compte : NomsDuCompte())
        if (compte.size() > 1) t.replace(compte, QStringLiteral("%USER%"), Qt::CaseInsensitive);
    return t;
}

QString ComposerRapportSupport(const QStringList& ALignes) {
    QStringList lignes;
    lignes.append(QStringLiteral("Orv Ledra ") + QStringLiteral(LEDRA_VERSION));
    lignes.append(ALignes);
    lignes.append(QString());
    lignes.append(QStringLiteral("== ") + Traduire(QStringLiteral("Journal des derniers jours")));
    for (const QString& ligne : DernieresLignesJournal(DossierJournal(), LignesJournalRapport)) lignes.append(QStringLiteral("  ") + ligne);
    QString texte;
    for (const QString& ligne : lignes) texte += ligne + QStringLiteral("\r\n");
    return MasquerChemins(texte);
}
