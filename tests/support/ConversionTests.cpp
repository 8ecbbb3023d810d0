/*
 * Runs each test in its own temporary folder by pointing TMPDIR at it, since QDir::tempPath reads
 * that variable on Unix. The old value is kept before the change and put back last, after the
 * check for leftover folders has looked in the private one.
 */
#include "ConversionTests.h"

#include <QDir>
#include <QFile>

#include "Hote.Conversion.h"
#include "OutilsTests.h"

void ConversionOffice::SetUp() {
    FTmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", NouveauDossier(QStringLiteral("tmp")).toLocal8Bit());
}

void ConversionOffice::TearDown() {
    EXPECT_TRUE(DossiersDeConversion().isEmpty()) << DossiersDeConversion().join(u',').toStdString();
    TkConversionOffice::PoserProgramme(QString());
    TkConversionOffice::PoserDelai(0);
    qputenv("TMPDIR", FTmpdir);
}

QStringList DossiersDeConversion() {
    return QDir(QDir::tempPath()).entryList({QString::fromLatin1(kPrefixeDossierConversion) + u'*'}, QDir::Dirs | QDir::Hidden);
}

QString ProgrammeFactice(const QString& ANom, const QByteArray& AScript) {
    const QString programme = NouveauDossier() + u'/' + ANom;
    EcrireOctets(programme, "#!/bin/sh\n" + AScript);
    QFile::setPermissions(programme, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return programme;
}

bool ProcessusTermine(qint64 APid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray s = stat.readAll();
    // The command name sits in parentheses and may itself hold spaces or ")", so the search starts
    // from the end. In "12 (a) b) Z 1" the state letter is two characters after the last ")".
    const qsizetype fin = s.lastIndexOf(')');
    return fin > 0 && s.mid(fin + 2, 1) == "Z";
}
