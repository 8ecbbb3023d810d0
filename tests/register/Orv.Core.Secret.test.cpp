/*
 * Checks that ProtegerSecret turns a text into one line of Base64 which DeprotegerSecret reads
 * back, and that a line that was altered, cut or sealed under another key comes back as an empty
 * text. The key lives in a file whose path is process-wide state, set through
 * PoserFichierCleDuPoste, so a test that needs a different key swaps that path for a scope. The
 * last test also has two threads ask for a key at a path that is still new.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <latch>
#include <sys/stat.h>
#include <thread>

#include "Hote.Secret.h"
#include "Orv.Core.Secret.h"
#include "OutilsTests.h"

namespace {

// Points the workstation key at a fresh file for one test.
class AutreCle {
public:
    AutreCle() { PoserFichierCleDuPoste(NouveauDossier(QStringLiteral("cle")) + QStringLiteral("/cle-du-poste")); }
    // Setting an empty path drops the temporary key, and lines sealed before the swap open again.
    // Nested objects would not restore the outer path.
    ~AutreCle() { PoserFichierCleDuPoste(QString()); }
};

}  // namespace

TEST(Secret, AllerRetour) {
    const QString secrets[] = {
        QStringLiteral("x"),
        QStringLiteral("s3cr3t-applicatif"),
        QStringLiteral("Éléonore à l'œuvre : ça coûte 12 € — ÿ"),
        QStringLiteral("clé 🔑 avec\tdes\r\nretours à la ligne"),
        QString(5000, QLatin1Char('z')),
    };
    const QRegularExpression uneLigneBase64(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    for (const QString& s : secrets) {
        const QString protege = ProtegerSecret(s);
        EXPECT_TRUE(uneLigneBase64.match(protege).hasMatch()) << protege.toStdString();
        if (s.size() >= 8) {  // a short text may occur in the Base64 by chance
            EXPECT_FALSE(protege.contains(s));
        }
        EXPECT_EQ(DeprotegerSecret(protege), s);
        // Spaces and line ends around the line are ignored; one inside it is refused further down.
        EXPECT_EQ(DeprotegerSecret(QStringLiteral("  ") + protege + QStringLiteral(" \r\n")), s);
    }
    EXPECT_EQ(ProtegerSecret(QString()), QString());
}

TEST(Secret, DeuxLignesPourUnMemeTexte) {
    const QString a = ProtegerSecret(QStringLiteral("même secret")), b = ProtegerSecret(QStringLiteral("même secret"));
    EXPECT_NE(a, b);
    EXPECT_EQ(DeprotegerSecret(a), QStringLiteral("même secret"));
    EXPECT_EQ(DeprotegerSecret(b), QStringLiteral("même secret"));
}

TEST(Secret, UnCaractereAltereDonneUnTexteVide) {
    const QString protege = ProtegerSecret(QStringLiteral("jeton"));
    ASSERT_FALSE(protege.isEmpty());
    for (qsizetype i = 0; i < protege.size(); ++i) {
        // Three of these belong to the Base64 alphabet and é does not.
        for (QChar remplacant : {QChar(u'A'), QChar(u'B'), QChar(u'/'), QChar(0xE9)}) {
            if (protege[i] == remplacant) continue;
            QString altere = protege;
            altere[i] = remplacant;
            EXPECT_EQ(DeprotegerSecret(altere), QString()) << "position " << i;
        }
    }
    // QUJD is valid Base64 but holds only three bytes. Removing or adding four characters keeps
    // the length a multiple of four, so the length alone cannot give the change away.
    const QString illisibles[] = {QString(), QStringLiteral("   "), QStringLiteral("pas du base64 !"),
                                  QStringLiteral("QUJD"), protege.left(protege.size() - 4), protege + QStringLiteral("AAAA"),
                                  protege.left(20) + QLatin1Char(' ') + protege.mid(20)};
    for (const QString& t : illisibles) EXPECT_EQ(DeprotegerSecret(t), QString()) << t.toStdString();
}

TEST(Secret, UneAutreCleNeRendRien) {
    const QString protege = ProtegerSecret(QStringLiteral("secret du poste"));
    {
        AutreCle autre;
        EXPECT_EQ(DeprotegerSecret(protege), QString());
        EXPECT_EQ(DeprotegerSecret(ProtegerSecret(QStringLiteral("ailleurs"))), QStringLiteral("ailleurs"));
    }
    EXPECT_EQ(DeprotegerSecret(protege), QStringLiteral("secret du poste"));
}

TEST(Secret, PremierUsageSimultane) {
    AutreCle autre;
    // The latch releases both threads together, so that their first calls compete to create the
    // key.
    std::latch depart(2);
    QString lignes[2];
    std::thread a([&] { depart.arrive_and_wait(); lignes[0] = ProtegerSecret(QStringLiteral("premier")); });
    std::thread b([&] { depart.arrive_and_wait(); lignes[1] = ProtegerSecret(QStringLiteral("second")); });
    a.join();
    b.join();
    // Both were sealed under the one key that was kept.
    EXPECT_EQ(DeprotegerSecret(lignes[0]), QStringLiteral("premier"));
    EXPECT_EQ(DeprotegerSecret(lignes[1]), QStringLiteral("second"));
    struct stat etat {};
    ASSERT_EQ(::stat(QFile::encodeName(FichierCleDuPoste()).constData(), &etat), 0);
    // The mask keeps the twelve permission bits: the owner may read and write, nobody else has
    // access.
    EXPECT_EQ(etat.st_mode & 07777, 0600u);
}
