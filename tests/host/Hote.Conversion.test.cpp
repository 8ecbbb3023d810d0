// The office conversion with scripts standing in for the suite: what a
// conversion leaves behind when the suite overruns its limit.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include "ConversionTests.h"
#include "Hote.Conversion.h"
#include "OutilsTests.h"

namespace {

bool TermineSousPeu(qint64 APid) {
    for (int i = 0; i < 600; ++i) {
        if (ProcessusTermine(APid)) return true;
        QThread::msleep(100);
    }
    return false;
}

}  // namespace

class Conversion : public ConversionOffice {};

// The suite's worker leaves the group of the suite (a session of its own),
// keeps the profile as its working folder under a command line that does not
// name it, and a second worker of the group never ends: at the limit both end,
// and neither the profile nor the private folder is left.
TEST_F(Conversion, DelaiDepasseNeLaisseNiProcessusNiProfil) {
    const QString dossier = NouveauDossier();
    const QString pids = dossier + QStringLiteral("/pids");
    const QString profils = dossier + QStringLiteral("/profil");
    const QByteArray script =
        "for a in \"$@\"; do case \"$a\" in -env:UserInstallation=file://*) profil=\"${a#*file://}\";; esac; done\n"
        "profil=$(printf '%s' \"$profil\" | sed 's/%20/ /g')\n"
        "mkdir -p \"$profil/user\" && cd \"$profil/user\" || exit 3\n"
        "echo \"$profil\" > '" + profils.toLocal8Bit() + "'\n"
        "setsid sleep 300 </dev/null >/dev/null 2>&1 &\n"
        "echappe=$!\n"
        "sleep 300 &\n"
        "echo $echappe $! > '" + pids.toLocal8Bit() + "'\n"
        "wait\n";
    TkConversionOffice::PoserProgramme(ProgrammeFactice(QStringLiteral("soffice-lent"), script));
    TkConversionOffice::PoserDelai(2);
    const QString fichier = dossier + QStringLiteral("/lent.xls");
    EcrireOctets(fichier, "x");
    {
        TkConversionOffice conversion;
        const auto genre = [&] {
            try {
                conversion.Convertir(fichier, QStringLiteral("xlsx"));
            } catch (const EConversion& e) {
                return int(e.Genre);
            }
            return -1;
        }();
        EXPECT_EQ(genre, int(TkEchecConversion::ecDelai));
        // The profile is gone as soon as the conversion has given up.
        const QString profil = QString::fromLocal8Bit(LireOctets(profils).trimmed());
        ASSERT_FALSE(profil.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(profil)) << profil.toStdString();
        const QList<QByteArray> lances = LireOctets(pids).trimmed().split(' ');
        ASSERT_EQ(lances.size(), 2);
        for (const QByteArray& pid : lances) EXPECT_TRUE(TermineSousPeu(pid.toLongLong())) << pid.toStdString();
    }
    // The fixture checks that no private folder is left.
}
