/*
 * Checks what a rendered report is held in: a document with its images, and a journal of execution
 * events. Images are stored by content under keys, carried over to another document, and accepted
 * or refused by their format. The journal is filled, trimmed by page, edited, then copied with the
 * page-count token replaced. Each test builds its own objects, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "Orv.Report.Types.h"

namespace {

// "BM", then the DIB header size at offset 14, padded to ATaille bytes.
QByteArray Bmp(quint32 AEntete, int ATaille) {
    // ATaille must be at least 18, since bytes 14 to 17 are written. The size goes in low byte
    // first: 40 becomes 28 00 00 00 in hex.
    QByteArray b(ATaille, '\0');
    b[0] = 'B';
    b[1] = 'M';
    for (int k = 0; k < 4; ++k) b[14 + k] = char(AEntete >> (8 * k));
    return b;
}

const QByteArray Logo = QByteArray("\xFF\xD8\xFF\xE0 logo", 9);

}  // namespace

TEST(DocumentRendu, ImagesEtCles) {
    TkDocumentRendu doc;
    EXPECT_EQ(doc.AjouterImage(Logo), QStringLiteral("image1"));
    // Identical bytes give back the key already assigned, and the count stays at 1.
    EXPECT_EQ(doc.AjouterImage(Logo), QStringLiteral("image1"));
    EXPECT_EQ(doc.NbImages(), 1);
    QByteArray autre = Logo;
    autre[8] = 'X';
    EXPECT_EQ(doc.AjouterImage(autre), QStringLiteral("image2"));
    EXPECT_EQ(doc.NbImages(), 2);
    EXPECT_TRUE(doc.MemeImage(QStringLiteral("image2"), autre));
    EXPECT_FALSE(doc.MemeImage(QStringLiteral("image1"), autre));
    EXPECT_FALSE(doc.MemeImage(QStringLiteral("image1"), QByteArray()));
    EXPECT_EQ(doc.Image(QStringLiteral("image1")), Logo);

    // A key must match exactly: numbering starts at 1, and case, leading zeros, a sign or a
    // trailing space make it unknown. An unknown key yields empty bytes rather than an error.
    for (const char* cle : {"image0", "image3", "Image1", "image01", "image+1", "image", "", "image1 "}) {
        EXPECT_TRUE(doc.Image(QString::fromLatin1(cle)).isEmpty()) << cle;
        EXPECT_FALSE(doc.ContientImage(QString::fromLatin1(cle))) << cle;
    }

    TkDocumentRendu copie;
    copie.ReprendreImages(&doc);
    // Taking the images from itself or from null leaves the two already copied in place.
    copie.ReprendreImages(&copie);
    copie.ReprendreImages(nullptr);
    EXPECT_EQ(copie.Image(QStringLiteral("image2")), autre);
    EXPECT_EQ(copie.NbImages(), 2);
}

TEST(DocumentRendu, GenreImage) {
    // A bitmap needs its 14-byte file header plus the DIB header: 14 + 40 = 54, so 53 bytes are
    // refused, and 14 + 12 = 26 are enough. With 0xFFFFFFFF the same sum would wrap to 13 in 32
    // bits and wrongly fit. "BM" plus ten bytes ends before the size field at offset 14.
    const struct {
        QByteArray Octets;
        const char* Genre;
    } cas[] = {
        {QByteArray("\xFF\xD8", 2), "jpg"},
        {QByteArray("\xFF\xD9", 2), ""},
        {QByteArray("\x89PNG", 4), "png"},
        {QByteArray("\x89PN", 3), ""},
        {Bmp(40, 53), ""},
        {Bmp(40, 54), "bmp"},
        {Bmp(12, 26), "bmp"},
        {Bmp(41, 200), ""},
        {Bmp(0xFFFFFFFF, 200), ""},
        {QByteArray("BM") + QByteArray(10, '\0'), ""},
        {QByteArray("GIF89a"), ""},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(GenreImage(c.Octets), QString::fromLatin1(c.Genre)) << c.Octets.toHex().toStdString();
        TkDocumentRendu doc;
        // An unrecognised format is not stored: the key comes back empty.
        EXPECT_EQ(doc.AjouterImage(c.Octets).isEmpty(), *c.Genre == '\0');
    }
}

TEST(DocumentRendu, EkReportEtStyleParDefaut) {
    const EkReport sansLigne(QStringLiteral("Police absente"), 0);
    EXPECT_EQ(sansLigne.Message(), QStringLiteral("Police absente"));
    EXPECT_EQ(sansLigne.Ligne(), 0);
    const EkReport avecLigne(QStringLiteral("Police absente"), 3);
    EXPECT_EQ(avecLigne.Message(), QStringLiteral("Ligne 3 : Police absente"));
    EXPECT_EQ(avecLigne.Ligne(), 3);
    EXPECT_EQ(avecLigne.NomClasse(), QStringLiteral("EkReport"));
    // Zero and negative line numbers both mean no line, so the message gets no prefix.
    EXPECT_EQ(EkReport(QStringLiteral("x"), -2).Message(), QStringLiteral("x"));

    const TkStyle s = TkStyle::ParDefaut();
    EXPECT_EQ(s.Police, QStringLiteral("Arial"));
    EXPECT_EQ(s.Taille, 10);
    EXPECT_EQ(s.Encre, 0);
    EXPECT_EQ(s.Fond, -1);
    EXPECT_EQ(JetonNbPages().size(), 9);

    TkDocumentRendu doc;
    EXPECT_EQ(doc.LargeurPage, 210);
    EXPECT_EQ(doc.HauteurPage, 297);
    EXPECT_EQ(doc.NbPages(), 0);
}

TEST(JournalExecution, RetirerPagesAuDela) {
    TkJournalExecution j;
    const struct {
        TkSorteEvenement Sorte;
        int Page;
    } evenements[] = {{TkSorteEvenement::sePose, 1}, {TkSorteEvenement::sePose, 3}, {TkSorteEvenement::seMessage, 5},
                      {TkSorteEvenement::seFinDePage, 2}, {TkSorteEvenement::seFinDePage, 4}};
    for (const auto& e : evenements) {
        TkEvenement ev;
        ev.Sorte = e.Sorte;
        ev.Page = e.Page;
        // Ajouter overwrites this number with the event's position plus one, so the event at index
        // 4 gets 5.
        ev.Numero = 99;
        const int indice = j.Ajouter(ev);
        EXPECT_EQ(indice, j.Nombre() - 1);
    }
    EXPECT_EQ(j.GetEvenement(4).Numero, 5);
    // Beyond page 2, the pose of page 3 and the page end of page 4 go, while the message of page 5
    // stays. The remaining events are renumbered 1 to 3 without gaps.
    j.RetirerPagesAuDela(2);
    ASSERT_EQ(j.Nombre(), 3);
    const int pages[] = {1, 5, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(j.GetEvenement(i).Page, pages[i]);
        EXPECT_EQ(j.GetEvenement(i).Numero, i + 1);
    }
    TkEvenement remplace;
    remplace.Texte = QStringLiteral("remplacé");
    // The replacement carries no number of its own; the one belonging to the position is kept.
    j.Modifier(1, remplace);
    EXPECT_EQ(j.GetEvenement(1).Numero, 2);
    EXPECT_EQ(j.GetEvenement(1).Texte, QStringLiteral("remplacé"));
    EXPECT_THROW(j.GetEvenement(3), EkReport);
    EXPECT_THROW(j.GetEvenement(-1), EkReport);
}

TEST(JournalExecution, ReprendreRemplaceLeJeton) {
    TkJournalExecution source;
    const QString jeton = JetonNbPages();
    const QList<TkGlobaleNotee> partagees{{QStringLiteral("a"), QStringLiteral("rien")},
                                          {QStringLiteral("b"), QStringLiteral("Page 1/") + jeton}};
    TkEvenement e;
    e.Texte = QStringLiteral("Page 1 sur ") + jeton + QStringLiteral(" (") + jeton + QStringLiteral(")");
    // Both events hold the same implicitly shared list, so the copy must replace the token in each
    // without writing into the source's data.
    e.Globales = partagees;
    source.Ajouter(e);
    e.Texte = QStringLiteral("sans jeton");
    source.Ajouter(e);

    TkJournalExecution copie;
    copie.Ajouter(TkEvenement());
    copie.Reprendre(&source, QStringLiteral("4"));
    ASSERT_EQ(copie.Nombre(), 2);
    EXPECT_EQ(copie.GetEvenement(0).Texte, QStringLiteral("Page 1 sur 4 (4)"));
    EXPECT_EQ(copie.GetEvenement(1).Texte, QStringLiteral("sans jeton"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copie.GetEvenement(i).Globales[0].Valeur, QStringLiteral("rien"));
        EXPECT_EQ(copie.GetEvenement(i).Globales[1].Valeur, QStringLiteral("Page 1/4"));
    }
    // The source is untouched.
    EXPECT_EQ(source.GetEvenement(0).Globales[1].Valeur, QStringLiteral("Page 1/") + jeton);
    EXPECT_TRUE(source.GetEvenement(0).Texte.contains(jeton));

    TkJournalExecution brut;
    // A null replacement copies the events with the token left in.
    brut.Reprendre(&source, QString());
    EXPECT_TRUE(brut.GetEvenement(0).Texte.contains(jeton));
    brut.Reprendre(&brut, QStringLiteral("9"));
    brut.Reprendre(nullptr, QStringLiteral("9"));
    EXPECT_EQ(brut.Nombre(), 2);
    brut.Vider();
    EXPECT_EQ(brut.Nombre(), 0);
}
