/*
 * Handles the files of the document store and the backup copies: kinds by extension, checks of
 * stored paths, durable writes and backup names. A durable replacement runs in a fixed order: the
 * content is written and flushed under a temporary name, then RenommerDurable gives the final name
 * and flushes the folder. Failed writes end in EchecEcriture, which throws EkBase.
 * NomCopieDeSurete and RangCopieDeSurete write and parse the same name pattern, so they must
 * change together, and CopiesDeSurete sorts by the parsed rank.
 */
#include "Kelto.Documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Hote.Systeme.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

namespace {

// The system's cause of a failure, in the user's language.
QString MessageSysteme(int ACode) { return Traduire(CauseSysteme(ACode)); }

// Never returns, and the copy loop relies on that to stop at a failed write.
[[noreturn]] void EchecEcriture(const QString& AChemin, const QString& ACause) {
    throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être écrit : %s"), {AChemin, ACause}));
}

void Synchroniser(QFile& AFichier) {
    // flush() hands Qt's buffer to the system and fsync() then sends it to the disk; in the other
    // order the buffered bytes would be missed.
    if (!AFichier.flush() || ::fsync(AFichier.handle()) != 0) EchecEcriture(AFichier.fileName(), MessageSysteme(errno));
}

}  // namespace

// ---------------------------------------------------------------- kinds

const QList<TkFormatDocument>& FormatsDocuments() {
    // FormatDocument compares extensions exactly after lowering the file's own, so an entry here
    // needs its dot and lower case to match.
    static const QList<TkFormatDocument> Table = {
        {{QStringLiteral(".xlsx"), QStringLiteral(".xlsm")}, QStringLiteral("XLSX")},
        {{QStringLiteral(".xls")}, QStringLiteral("XLS")},
        {{QStringLiteral(".csv"), QStringLiteral(".txt")}, QStringLiteral("CSV")},
        {{QStringLiteral(".docx"), QStringLiteral(".docm"), QStringLiteral(".dotx"), QStringLiteral(".dotm")}, QStringLiteral("DOCX")},
        {{QStringLiteral(".doc"), QStringLiteral(".dot")}, QStringLiteral("DOC")},
        {{QStringLiteral(".pdf")}, QStringLiteral("PDF")},
        {{QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".tif"), QStringLiteral(".tiff"),
          QStringLiteral(".bmp"), QStringLiteral(".heic"), QStringLiteral(".webp")},
         QStringLiteral("IMAGE")},
        {{QStringLiteral(".xml")}, QStringLiteral("XML")},
    };
    return Table;
}

QString ExtensionDocument(const QString& AChemin) {
    // The folder part is dropped first, so a dot in a folder name does not count. Only the last
    // dot matters: "a.tar.gz" gives ".gz".
    const QString nom = QFileInfo(AChemin).fileName();
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    if (point < 0 || point == nom.size() - 1) return QString();
    return nom.mid(point).toLower();
}

QString FormatDocument(const QString& AChemin) {
    const QString extension = ExtensionDocument(AChemin);
    if (!extension.isEmpty())
        for (const TkFormatDocument& f : FormatsDocuments())
            if (f.Extensions.contains(extension)) return f.Format;
    return QStringLiteral("AUTRE");
}

// ---------------------------------------------------------------- stored paths

QString DocumentRelatifSur(const QString& AChemin) {
    QString chemin = AChemin;
    // Done before the split so that each part is checked: in "Documents/a\..\b" the ".." would
    // otherwise hide inside one longer part.
    chemin.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parties = chemin.split(QLatin1Char('/'));
    // An absolute path such as "/x" splits into an empty first part and is refused here.
    if (parties.size() < 2 || parties.first() != QLatin1String("Documents")) return QString();
    for (const QString& p : parties) {
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..")) return QString();
        for (const QChar c : p)
            if (c.unicode() < 32 || c.unicode() == 127) return QString();
    }
    return chemin;
}

// ---------------------------------------------------------------- durable files

void SynchroniserFichier(const QString& AChemin) {
    QFile f(AChemin);
    // ReadWrite keeps the content already written, whereas WriteOnly alone would truncate it.
    if (!f.open(QIODevice::ReadWrite)) EchecEcriture(AChemin, f.errorString());
    Synchroniser(f);
}

void SynchroniserDossier(const QString& ADossier) {
    const int d = ::open(QFile::encodeName(ADossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    ::fsync(d);
    ::close(d);
}

// The target is truncated on opening and removed on failure, so its former content is lost either
// way. To keep an existing file until the copy is complete, copy to a temporary name and then call
// RenommerDurable, which also flushes the folder.
void CopierFichierDurable(const QString& ASource, const QString& ACible) {
    QFile source(ASource);
    if (!source.open(QIODevice::ReadOnly))
        throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être lu : %s"), {ASource, source.errorString()}));
    // Unbuffered, so that a failed write reports the system's own cause.
    QFile cible(ACible);
    if (!cible.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) EchecEcriture(ACible, MessageSysteme(errno));
    // Takes the error code as an argument because close() and remove() may change errno before the
    // message is built.
    const auto echec = [&](int ACode) {
        cible.close();
        QFile::remove(ACible);  // no partial file is left behind
        EchecEcriture(ACible, MessageSysteme(ACode));
    };
    QByteArray bloc(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 lus = source.read(bloc.data(), bloc.size());
        if (lus < 0) {
            cible.close();
            QFile::remove(ACible);
            throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être lu : %s"), {ASource, source.errorString()}));
        }
        if (lus == 0) break;
        // write() may accept only part of the block: with 1048576 bytes read and 1000000 accepted,
        // the next turn writes the remaining 48576 from that offset.
        for (qint64 ecrits = 0; ecrits < lus;) {
            const ssize_t n = ::write(cible.handle(), bloc.constData() + ecrits, static_cast<size_t>(lus - ecrits));
            // A signal interrupted the call before any byte was written, so the same range is
            // tried again.
            if (n < 0 && errno == EINTR) continue;
            // A result of 0 sets no errno, so it is reported as a full disk; retrying it could
            // loop forever.
            if (n <= 0) echec(n < 0 ? errno : ENOSPC);
            ecrits += n;
        }
    }
    if (::fsync(cible.handle()) != 0) echec(errno);
}

void RenommerDurable(const QString& APartie, const QString& ACible) {
    // std::rename replaces an existing target in one step, where QFile::rename would refuse it.
    // Both names must be on the same file system.
    if (std::rename(QFile::encodeName(APartie).constData(), QFile::encodeName(ACible).constData()) != 0)
        EchecEcriture(ACible, MessageSysteme(errno));
    SynchroniserDossier(QFileInfo(ACible).absolutePath());
}

// ---------------------------------------------------------------- backup names

QString NomCopieDeSurete(const QDateTime& AMoment, int ASuffixe) {
    // The quoted 'h' is a literal letter, not an hour field. Fixed-width fields from year to
    // second make text order follow time order.
    QString nom = QStringLiteral("entreprise-") + AMoment.toString(QStringLiteral("yyyy-MM-dd-HH'h'mm-ss"));
    if (ASuffixe > 1) nom += QLatin1Char('-') + QString::number(ASuffixe);
    return nom + QStringLiteral(".sqlite");
}

std::optional<TkRangCopie> RangCopieDeSurete(const QString& ANomFichier) {
    // The suffix has at most nine digits, so toInt() cannot overflow.
    // "entreprise-2024-03-05-14h07-09-10.sqlite" gives the moment "2024-03-05-14h07-09" and the
    // suffix 10.
    static const QRegularExpression Motif(
        QStringLiteral(R"(^entreprise-(\d{4}-\d{2}-\d{2}-\d{2}h\d{2}-\d{2})(?:-([1-9]\d{0,8}))?\.sqlite$)"));
    const QRegularExpressionMatch m = Motif.match(ANomFichier);
    if (!m.hasMatch()) return std::nullopt;
    TkRangCopie rang;
    rang.Moment = m.captured(1);
    if (m.hasCaptured(2)) rang.Suffixe = m.captured(2).toInt();
    return rang;
}

QStringList CopiesDeSurete(const QString& ADossier) {
    struct TkCopie {
        TkRangCopie Rang;
        QString Chemin;
    };
    QList<TkCopie> copies;
    // The wildcard is only a first sieve: "entreprise-test.sqlite" passes it and is then dropped
    // by RangCopieDeSurete.
    const QFileInfoList entrees = QDir(ADossier).entryInfoList({QStringLiteral("entreprise-*.sqlite")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& e : entrees)
        if (const auto rang = RangCopieDeSurete(e.fileName())) copies.append({*rang, e.absoluteFilePath()});
    // Sorting the names as text would put "-10" before "-2", and both before the plain name, since
    // "-" sorts before ".".
    std::sort(copies.begin(), copies.end(), [](const TkCopie& A, const TkCopie& B) { return A.Rang < B.Rang; });
    QStringList chemins;
    for (const TkCopie& c : copies) chemins << c.Chemin;
    return chemins;
}
