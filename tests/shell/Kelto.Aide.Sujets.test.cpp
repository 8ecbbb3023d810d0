// The help page holds a section for every topic the program can open: the
// pages' help cards (F1), the notices' "§ La règle" links and the direct
// openings, all found in the program's sources.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

QString Lire(const QString& AChemin) {
    QFile f(AChemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text between the brace at AOuverture and the one that closes it.
QString Corps(const QString& ASource, qsizetype AOuverture) {
    int profondeur = 0;
    for (qsizetype i = AOuverture; i < ASource.size(); ++i) {
        if (ASource[i] == QLatin1Char('{')) ++profondeur;
        else if (ASource[i] == QLatin1Char('}') && --profondeur == 0) return ASource.mid(AOuverture, i - AOuverture + 1);
    }
    return ASource.mid(AOuverture);
}

// Every topic the sources can open, with the file that opens it.
QMap<QString, QString> SujetsDuCode() {
    static const QRegularExpression sujet(QStringLiteral(R"re(QStringLiteral\("([a-z]+(?:-[a-z]+)*)"\))re"));
    // The functions that answer F1 with a topic: each literal they hold is one.
    static const QRegularExpression fonction(QStringLiteral(R"re(\b(?:CarteAide|SurAideF1)\(\)\s*(?:const\s*)?(?:override\s*)?\{)re"));
    // The calls that open a topic, or set the one a notice's link opens.
    static const QRegularExpression appel(
        QStringLiteral(R"re(\b(?:SetCarte|OuvrirAide|OuvrirCarteAide)\(\s*QStringLiteral\("([^"]*)"\))re"));
    QMap<QString, QString> r;
    QDirIterator it(QStringLiteral(LEDRA_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QString source = Lire(chemin);
        const QString nom = chemin.mid(chemin.indexOf(QStringLiteral("/src/")) + 1);
        for (auto f = fonction.globalMatch(source); f.hasNext();) {
            const QRegularExpressionMatch m = f.next();
            for (auto s = sujet.globalMatch(Corps(source, m.capturedEnd() - 1)); s.hasNext();) r.insert(s.next().captured(1), nom);
        }
        for (auto a = appel.globalMatch(source); a.hasNext();) r.insert(a.next().captured(1), nom);
    }
    return r;
}

QString PageAide() { return Lire(QStringLiteral(LEDRA_SOURCE_DIR "/aide/index.html")); }

}  // namespace

TEST(SujetsAide, ChaqueSujetQueLeProgrammeOuvreALaPageSaSection) {
    const QMap<QString, QString> sujets = SujetsDuCode();
    // Each way of opening a topic is seen: a page's card, F1 on a page
    // without one, a notice's link.
    for (const char* connu : {"client-facture", "qui-recoit", "rythmes", "fourniture-pose", "adresse-reception"})
        EXPECT_TRUE(sujets.contains(QLatin1String(connu))) << connu;
    const QString page = PageAide();
    ASSERT_FALSE(page.isEmpty());
    for (auto s = sujets.cbegin(); s != sujets.cend(); ++s)
        EXPECT_EQ(page.count(QStringLiteral("id=\"%1\"").arg(s.key())), 1) << s.key().toStdString() << " (" << s.value().toStdString() << ")";
    // The header's request to the support has its section too.
    EXPECT_EQ(page.count(QStringLiteral("id=\"demandez-moi\"")), 1);
}

// The page speaks to the user: dates as dd/mm/yyyy, typed the same way in
// the practical case, and no word about how the program builds its address.
TEST(SujetsAide, LaPageEcritSesDatesEnFrancais) {
    QString texte = PageAide();
    texte.remove(QRegularExpression(QStringLiteral("<script>.*</script>"), QRegularExpression::DotMatchesEverythingOption));
    texte.remove(QRegularExpression(QStringLiteral("<style>.*</style>"), QRegularExpression::DotMatchesEverythingOption));
    const QRegularExpressionMatch iso = QRegularExpression(QStringLiteral(R"re(\b\d{4}-\d{2}-\d{2}\b)re")).match(texte);
    EXPECT_FALSE(iso.hasMatch()) << iso.captured().toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("type=\"date\"")));
    EXPECT_FALSE(texte.contains(QStringLiteral("?langue=")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"re(\b\d{2}/\d{2}/\d{4}\b)re")).match(texte).hasMatch());
    // The practical case stays, with its fields.
    for (const char* id : {"regime", "date", "paiement", "calculer", "reponse"})
        EXPECT_TRUE(texte.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id)))) << id;
}
