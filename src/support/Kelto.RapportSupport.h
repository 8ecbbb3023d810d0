#pragma once
// The support report: the product and version, the lines the caller gives
// (the workstation description, the application's state) and the last lines
// of the daily log files, cleaned of the user's folders and account name.
#include <QString>
#include <QStringList>

inline constexpr int LignesJournalRapport = 200;

// The finished report, every line ending with CR LF.
QString ComposerRapportSupport(const QStringList& ALignes);
// The last ANombre lines of the "*.log" files of ADossier, oldest first, each
// as the file's name without extension, a blank and the line.
QStringList DernieresLignesJournal(const QString& ADossier, int ANombre);
// ATexte with the user's folders replaced by the names of the variables that
// hold them ("%HOME%"), the most specific first, then the account name
// ("%USER%"); without regard to case.
QString MasquerChemins(const QString& ATexte);
