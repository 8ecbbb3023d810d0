#pragma once
// The fixture of the tests that convert files with the office suite: each
// test has a private temporary folder (other programs' folders do not count),
// checks that no conversion folder is left in it, and puts the suite's
// program and time limit back as they were.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class ConversionOffice : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    QByteArray FTmpdir;
};

// The conversion folders left in the temporary folder.
QStringList DossiersDeConversion();
// A shell script standing in for the suite's program, made executable.
QString ProgrammeFactice(const QString& ANom, const QByteArray& AScript);
// A process that is gone, or a zombie waiting for its parent.
bool ProcessusTermine(qint64 APid);
