/*
 * Checks the workstation key, kept in a private file, and the AES-GCM encryption that takes a key
 * of the same size. The fixture redirects the key's path before each of its tests, then CleDuPoste
 * is called and the file, its neighbours and its permissions are inspected. The encryption tests
 * use fixed keys and touch no file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <latch>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "Hote.Secret.h"
#include "Hote.Systeme.h"
#include "OutilsTests.h"

namespace {

int Mode(const QString& AChemin) {
    // The mask drops the file type bits, so the result compares directly with 0600; -1 matches no
    // real mode.
    struct stat etat {};
    if (::stat(QFile::encodeName(AChemin).constData(), &etat) != 0) return -1;
    return static_cast<int>(etat.st_mode & 07777);
}

// Points the key at a file of its own for one test.
class CleDeCoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        FDossier = NouveauDossier(QStringLiteral("cle")) + QStringLiteral("/Orv Ledra");
        FChemin = FDossier + QStringLiteral("/cle-du-poste");
        PoserFichierCleDuPoste(FChemin);
    }
    // CleDuPoste takes no path, so the redirection is shared state and must not outlive the test.
    void TearDown() override { PoserFichierCleDuPoste(QString()); }
    QString FDossier, FChemin;
};

}  // namespace

TEST(CleDuPoste, DansLeDossierDeConfigurationDeLUtilisateur) {
    EXPECT_EQ(FichierCleDuPoste(), DossierConfigurationUtilisateur() + QStringLiteral("/Orv Verizuzezozo/Orv Ledra/cle-du-poste"));
}

TEST_F(CleDeCoteTest, CreeeUneFoisMemeQuandPlusieursFilsDemandentEnsemble) {
    constexpr int N = 16;
    // The latch holds the threads until all 16 have arrived, so that their first calls compete to
    // create the file.
    std::latch depart(N);
    std::vector<std::optional<QByteArray>> cles(N);
    std::vector<std::thread> fils;
    for (int i = 0; i < N; ++i)
        fils.emplace_back([&, i] {
            depart.arrive_and_wait();
            cles[i] = CleDuPoste();
        });
    for (std::thread& f : fils) f.join();
    ASSERT_TRUE(cles[0].has_value());
    EXPECT_EQ(cles[0]->size(), TailleCleAes);
    // A thread that loses the race must return the winner's key: anything encrypted with its own
    // could not be read later.
    for (const auto& c : cles) EXPECT_EQ(c, cles[0]);
    EXPECT_EQ(CleDuPoste(), cles[0]);
    EXPECT_EQ(Mode(FChemin), 0600);
    // Nothing else is left beside it (no temporary file of a losing thread).
    EXPECT_EQ(QDir(FDossier).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cle-du-poste")});
}

TEST_F(CleDeCoteTest, FichierQuiNEstPasUneCle) {
    // Three bytes cannot be a key. The file is set aside under a new name with its content intact,
    // and a fresh key takes its place.
    EcrireOctets(FChemin, QByteArrayLiteral("abc"));
    const std::optional<QByteArray> cle = CleDuPoste();
    ASSERT_TRUE(cle.has_value());
    EXPECT_EQ(LireOctets(FChemin), *cle);
    const QStringList deCote = QDir(FDossier).entryList({QStringLiteral("cle-du-poste.illisible-*")}, QDir::Files);
    ASSERT_EQ(deCote.size(), 1);
    EXPECT_EQ(LireOctets(FDossier + QLatin1Char('/') + deCote[0]), QByteArrayLiteral("abc"));
}

TEST_F(CleDeCoteTest, UneCleLisibleParDAutresRedevientPrivee) {
    const QByteArray cle(TailleCleAes, 'k');
    EcrireOctets(FChemin, cle);
    // The mode is set explicitly so that the umask has no say. The key itself must survive: only
    // its permissions change.
    ASSERT_EQ(::chmod(QFile::encodeName(FChemin).constData(), 0644), 0);
    EXPECT_EQ(CleDuPoste(), cle);
    EXPECT_EQ(Mode(FChemin), 0600);
}

TEST(AesGcm, ToutChangementEstRefuse) {
    const QByteArray cle(TailleCleAes, '\x11'), autreCle(TailleCleAes, '\x12');
    const QByteArray ad = QByteArrayLiteral("données associées"), clair = QByteArrayLiteral("jeton d'actualisation");
    const std::optional<QByteArray> a = ChiffrerAesGcm(cle, clair, ad), b = ChiffrerAesGcm(cle, clair, ad);
    ASSERT_TRUE(a && b);
    // The result is the nonce, the text at its own length and the tag; the associated data is not
    // stored, so the reader must supply it again.
    EXPECT_EQ(a->size(), TailleNonceAes + clair.size() + TailleEtiquetteAes);
    // Equal inputs must differ in output, since reusing a nonce under one key breaks GCM.
    EXPECT_NE(*a, *b);
    EXPECT_EQ(DechiffrerAesGcm(cle, *a, ad), clair);
    EXPECT_EQ(DechiffrerAesGcm(cle, *b, ad), clair);
    // An empty text comes back as a present, empty value, distinct from the empty optional that
    // means refusal.
    EXPECT_EQ(DechiffrerAesGcm(cle, *ChiffrerAesGcm(cle, QByteArray(), ad), ad), QByteArray());

    EXPECT_FALSE(DechiffrerAesGcm(autreCle, *a, ad));
    EXPECT_FALSE(DechiffrerAesGcm(cle, *a, ad + 'x'));
    EXPECT_FALSE(DechiffrerAesGcm(cle, a->left(a->size() - 1), ad));
    // One byte short of the smallest possible message, a nonce and a tag around no text.
    EXPECT_FALSE(DechiffrerAesGcm(cle, a->left(TailleNonceAes + TailleEtiquetteAes - 1), ad));
    // Flipping one bit in each byte in turn covers the nonce, the text and the tag.
    for (qsizetype i = 0; i < a->size(); ++i) {
        QByteArray altere = *a;
        altere[i] = static_cast<char>(altere[i] ^ 0x01);
        EXPECT_FALSE(DechiffrerAesGcm(cle, altere, ad)) << "octet " << i;
    }
    // 16 bytes would be a valid AES-128 key, but only TailleCleAes is accepted.
    EXPECT_FALSE(ChiffrerAesGcm(cle.left(16), clair, ad));
    EXPECT_FALSE(DechiffrerAesGcm(cle.left(16), *a, ad));
}
