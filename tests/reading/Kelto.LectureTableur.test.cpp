#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringEncoder>

#include "Kelto.LectureTableur.h"
#include "OutilsTests.h"

namespace {
struct Sortie {
    int Code = -1;
    QString Texte, Erreur;
};

Sortie LireDocument(const QString& AFichier) {
    QProcess p;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    p.setProcessEnvironment(environnement);
    p.start(QStringLiteral(LEDRA_LIRE_DOCUMENT), {AFichier});
    Sortie s;
    if (!p.waitForFinished(60000)) return s;
    s.Code = p.exitCode();
    s.Texte = QString::fromUtf8(p.readAllStandardOutput());
    s.Erreur = QString::fromUtf8(p.readAllStandardError());
    return s;
}

QByteArray Utf16(const QString& ATexte, bool AGrosBout) {
    QByteArray r = AGrosBout ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : ATexte) {
        const char haut = char(c.unicode() >> 8), bas = char(c.unicode() & 0xFF);
        r.append(AGrosBout ? haut : bas).append(AGrosBout ? bas : haut);
    }
    return r;
}
}  // namespace

TEST(LectureCsv, MemesCellulesQuelsQueSoientLEncodageEtLesFinsDeLigne) {
    const QString texte = QString::fromUtf8(LireOctets(Fixture(QStringLiteral("lecture/ventes.csv"))));
    const QString attendu = QString::fromUtf8(LireOctets(Fixture(QStringLiteral("lecture/ventes.csv.attendu"))));
    ASSERT_TRUE(texte.contains(u'€'));
    const std::pair<const char*, const char*> finsDeLigne[] = {{"\n", "\\n"}, {"\r\n", "\\r\\n"}, {"\r", "\\r"}};
    for (const auto& [fin, finEchappee] : finsDeLigne) {
        QString t = texte;
        t.replace(u'\n', QString::fromLatin1(fin));
        QString a = attendu;
        a.replace(QStringLiteral("Livraison\\nexpress"), QStringLiteral("Livraison") + QString::fromLatin1(finEchappee) + QStringLiteral("express"));
        QStringEncoder cp1252("windows-1252");
        const std::pair<const char*, QByteArray> encodages[] = {
            {"utf-8", t.toUtf8()},
            {"utf-8 bom", "\xEF\xBB\xBF" + t.toUtf8()},
            {"cp1252", cp1252.encode(t)},
            {"utf-16le", Utf16(t, false)},
            {"utf-16be", Utf16(t, true)},
        };
        for (const auto& [nom, octets] : encodages) {
            const QString fichier = NouveauDossier() + QStringLiteral("/ventes.csv");
            EcrireOctets(fichier, octets);
            const Sortie s = LireDocument(fichier);
            EXPECT_EQ(s.Code, 0) << nom << s.Erreur.toStdString();
            EXPECT_EQ(s.Texte, a) << nom << " " << finEchappee << "\n" << s.Texte.toStdString();
        }
    }
}

TEST(LectureCsv, Document) {
    const QString dossier = NouveauDossier();
    const QString fichier = dossier + QStringLiteral("/Relevé.2025.TXT");
    EcrireOctets(fichier, "a,b\n\n  ,  3  \n");
    const auto document = LireCsv(fichier);
    EXPECT_EQ(document->Fichier, fichier);
    EXPECT_EQ(document->Format, QStringLiteral("CSV"));
    ASSERT_EQ(document->Feuilles.size(), 1u);
    const TkFeuille& f = *document->Feuilles[0];
    EXPECT_EQ(f.Nom, QStringLiteral("Relevé.2025"));
    EXPECT_EQ(f.NbCellules(), 3);
    EXPECT_TRUE(f.CellulesDeLaLigne(2).isEmpty());
    const TkCellule trois = f.Cellule(3, 2);
    EXPECT_EQ(trois.Texte, QStringLiteral("3"));
    EXPECT_TRUE(trois.EstNombre);
    EXPECT_EQ(f.ColonnesPlacees(3), QList<int>{2});  // a blank field places nothing
    EXPECT_TRUE(document->Pages.isEmpty());
}

TEST(LectureCsv, UneLigneTropLargeGardeSesSeizeMilleColonnes) {
    const QString fichier = NouveauDossier() + QStringLiteral("/large.csv");
    EcrireOctets(fichier, QByteArray(20000, ';') + "x\nfin");
    const auto document = LireCsv(fichier);
    const TkFeuille& f = *document->Feuilles[0];
    EXPECT_EQ(f.NbColonnes, 1);
    EXPECT_EQ(f.NbCellules(), 1);
    EXPECT_EQ(f.Texte(2, 1), QStringLiteral("fin"));
}

TEST(LectureCsv, Refus) {
    const QString dossier = NouveauDossier();
    const QString absent = dossier + QStringLiteral("/absent.csv");
    try {
        LireCsv(absent);
        FAIL();
    } catch (const EkLecture& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le fichier ") + absent + QStringLiteral(" est introuvable."));
    }
    const QString enorme = dossier + QStringLiteral("/énorme.csv");
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(300LL * 1024 * 1024));
    }
    const Sortie s = LireDocument(enorme);
    EXPECT_EQ(s.Code, 1);
    EXPECT_TRUE(s.Texte.isEmpty());
    EXPECT_EQ(s.Erreur, QStringLiteral("Le fichier énorme.csv ne se lit pas comme un CSV : Le fichier énorme.csv est trop gros pour être lu (256,0 Mo au plus).\n"));
    EXPECT_EQ(LireDocument(dossier + QStringLiteral("/x.pdf")).Code, 1);
    EXPECT_EQ(LireDocument(QString()).Code, 1);
}
