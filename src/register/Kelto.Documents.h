#pragma once
// What the company base's document store and backup copies need from the
// file system: the kind of a document by its extension, the check of a stored
// path read back from a base, files made durable before they take their name,
// and the names of backup copies with the order in which they age.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One row of the table of document kinds: the extensions (lower case, with
// their dot) that give a FORMAT.
struct TkFormatDocument {
    QStringList Extensions;
    QString Format;
};
// The kinds in the order they are looked up; any other extension is "AUTRE".
const QList<TkFormatDocument>& FormatsDocuments();
// The FORMAT of a file by its extension, compared in lower case.
QString FormatDocument(const QString& AChemin);
// The extension of a file name, dot included and in lower case: ".jpg" for
// "Photo.JPG", empty for "Lisez-moi" or "facture.".
QString ExtensionDocument(const QString& AChemin);

// A stored document's path as read from a base (CHEMIN), checked: only a
// relative path under "Documents/" made of plain names (no "..", no ".", no
// empty part, no control character) is accepted; a "\" written by a base made
// on Windows is read as "/". Returns the path with "/" separators, or an empty
// text when the path is refused, so that nothing outside the store is opened.
QString DocumentRelatifSur(const QString& AChemin);

// Flushes a written file's content to the disk; EkBase on failure.
void SynchroniserFichier(const QString& AChemin);
// Flushes a folder's entries (after a rename in it); failures are ignored, as
// some file systems cannot flush a folder.
void SynchroniserDossier(const QString& ADossier);
// Copies ASource to ACible (replaced when present) and flushes it; EkBase
// naming the file at fault.
void CopierFichierDurable(const QString& ASource, const QString& ACible);
// Renames a flushed ".part" file to its final name, replacing a file of that
// name in one step, then flushes the folder; EkBase on failure.
void RenommerDurable(const QString& APartie, const QString& ACible);

// "entreprise-2024-03-05-14h07-09.sqlite" for that local moment; ASuffixe
// above 1 gives "entreprise-2024-03-05-14h07-09-2.sqlite".
QString NomCopieDeSurete(const QDateTime& AMoment, int ASuffixe = 1);
// The place of a backup copy's file name in time: its moment text and its
// suffix (1 without one); none for a name the program does not give.
struct TkRangCopie {
    QString Moment;  // "2024-03-05-14h07-09", ordered as text
    int Suffixe = 1;
    bool operator<(const TkRangCopie& A) const { return Moment != A.Moment ? Moment < A.Moment : Suffixe < A.Suffixe; }
};
std::optional<TkRangCopie> RangCopieDeSurete(const QString& ANomFichier);
// The backup copies of a folder (its own entries, not its sub-folders),
// oldest first: by moment, then by suffix ("-2" after the plain name, "-10"
// after "-9"). Files of other names are left out.
QStringList CopiesDeSurete(const QString& ADossier);
