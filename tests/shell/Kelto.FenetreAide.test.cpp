// The help window over the embedded web engine, with the help page the
// program ships: its theme, its question channel, its links and its
// language. The tests run in a child process whose environment the engine
// needs, under the offscreen platform.
#include <gtest/gtest.h>

#ifdef LEDRA_AIDE_WEB

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScreen>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

#include "Kelto.Aide.h"
#include "Kelto.FenetreAide.h"
#include "Kelto.ModuleAide.h"
#include "Kelto.Outils.h"
#include "Kelto.Principale.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"

namespace {

constexpr int kDelai = 60000;

QString LireJournal() { return LireJournaux(DossierJournal()); }

// A text as a script's string literal.
QString Js(const QString& ATexte) {
    const QByteArray tableau = QJsonDocument(QJsonArray{ATexte}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(tableau.mid(1, tableau.size() - 2));
}

// The value of a script run in the page, waited for at most kDelai.
QVariant Executer(TkFenetreAide* AFenetre, const QString& AScript) {
    bool fini = false;
    QVariant valeur;
    AFenetre->Executer(AScript, [&](const QVariant& AValeur) {
        valeur = AValeur;
        fini = true;
    });
    EXPECT_TRUE(TraiterJusquA([&] { return fini; }, kDelai)) << AScript.toStdString();
    return valeur;
}

class FenetreAide : public ::testing::Test {
protected:
    void SetUp() override {
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier();
        ChoisirTheme(1);
        ReinitialiserAide();
        FDossier = NouveauDossier(QStringLiteral("aide #1"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LEDRA_SOURCE_DIR "/aide/index.html"), FDossier + QStringLiteral("/index.html")));
        PoserDossierAide(FDossier);
        PoserOuvreurAide([this](const QString& AAdresse) { FOuvertes << AAdresse; });
        InstallerAide();
    }
    void TearDown() override {
        ReinitialiserAide();
        PoserOuvreurAide(nullptr);
        PoserDossierAide(QString());
        OuvrirAide = nullptr;
        TraduireAide = nullptr;
        RethemerAide = nullptr;
        TkLangue::PoserDossier(QString());
        TkLangue::Charger(QStringLiteral("fr"));
        DossierImpose = FAncien;
        ChoisirTheme(0);
    }
    // The window once its page loaded.
    TkFenetreAide* Prete() {
        TkFenetreAide* f = FenetreDeLAide();
        EXPECT_TRUE(f);
        if (!f) return nullptr;
        EXPECT_TRUE(TraiterJusquA([f] { return f->Prete() && !f->EnChargement(); }, kDelai)) << LireJournal().toStdString();
        return f->Prete() ? f : nullptr;
    }

    QString FAncien, FDossier;
    QStringList FOuvertes;
};

// Whether a library of the web engine is mapped into this process.
bool MoteurCharge() {
    QFile f(QStringLiteral("/proc/self/maps"));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("libQt6WebEngine");
}

}  // namespace

// The program starts without the engine: it loads when the help first opens.
// Run first in its process.
TEST_F(FenetreAide, DISABLED_LeMoteurSeChargeALaPremiereOuverture) {
    EXPECT_FALSE(MoteurCharge());
    RethemerAide();
    TraduireAide();
    EXPECT_FALSE(MoteurCharge());
    OuvrirAide(QStringLiteral("clients"));
    ASSERT_TRUE(Prete());
    EXPECT_TRUE(MoteurCharge());
}

TEST_F(FenetreAide, DISABLED_LaPageSuitLeThemeRepondEtGardeSesLiens) {
    OuvrirAide(QStringLiteral("ereporting"));
    TkFenetreAide* f = Prete();
    ASSERT_TRUE(f);
    EXPECT_FALSE(AideParNavigateur());
    EXPECT_TRUE(FOuvertes.isEmpty());
    EXPECT_EQ(f->Adresse().fragment(), QStringLiteral("ereporting"));
    EXPECT_EQ(f->Adresse().query(), QStringLiteral("langue=fr"));

    // Against the top right of the work area, 980 x 860 at most.
    const QRect zone = f->screen()->availableGeometry();
    EXPECT_EQ(f->frameGeometry().top(), zone.top());
    EXPECT_GE(f->geometry().right(), zone.right());
    EXPECT_EQ(f->width(), std::min(980, zone.width()));
    EXPECT_EQ(f->height(), std::min(860, zone.height()));

    // The dark theme's colours, in the page's variables and on its pixels.
    const auto fond = [&] {
        return Executer(f, QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString();
    };
    const auto rgb = [](const QColor& C) { return QStringLiteral("rgb(%1, %2, %3)").arg(C.red()).arg(C.green()).arg(C.blue()); };
    EXPECT_EQ(fond(), rgb(Themes[1].Fond));
    EXPECT_EQ(Executer(f, QStringLiteral("document.documentElement.dataset.clair")).toString(), QStringLiteral("0"));
    const auto pixel = [f] {
        const QImage image = f->Vue()->grab().toImage();
        return image.pixelColor(5, image.height() - 5);
    };
    EXPECT_TRUE(TraiterJusquA([&] { return pixel() == Themes[1].Fond; }, kDelai)) << pixel().name().toStdString();

    // A theme change recolours the page at once.
    ChoisirTheme(2);
    RethemerAide();
    EXPECT_TRUE(TraiterJusquA([&] { return fond() == rgb(Themes[2].Fond); }, kDelai)) << fond().toStdString();

    // A question through the channel, answered as a message event.
    const QString question = QStringLiteral(R"({"regime":"REEL_MENSUEL","date":"2026-03-15","cas":"a","dates":["2026-04-02"]})");
    Executer(f, QStringLiteral("window.recue = null; window.addEventListener('message', function (e) { window.recue = e.data; });"
                                  "window.orvAide.poser(%1);").arg(Js(question)));
    QString recue;
    EXPECT_TRUE(TraiterJusquA([&] {
        recue = Executer(f, QStringLiteral("window.recue ? JSON.stringify(window.recue) : ''")).toString();
        return !recue.isEmpty();
    }, kDelai));
    EXPECT_EQ(QJsonDocument::fromJson(recue.toUtf8()), QJsonDocument::fromJson(RepondreQuestion(question).toUtf8())) << recue.toStdString();

    // Links: the web goes to the opener and the page stays; a file outside
    // the help is refused.
    const QUrl avant = f->Adresse();
    const QString dehors = NouveauDossier() + QStringLiteral("/autre.html");
    EcrireOctets(dehors, "<html><body>ailleurs</body></html>");
    const auto cliquer = [&](const QString& AAdresse, const QString& ACible) {
        Executer(f, QStringLiteral("window.reste = 1; var a = document.createElement('a'); a.href = %1; a.target = %2;"
                                      "document.body.appendChild(a); a.click();")
                           .arg(Js(AAdresse), Js(ACible)));
    };
    cliquer(QStringLiteral("https://exemple.invalid/page"), QString());
    EXPECT_TRUE(TraiterJusquA([&] { return FOuvertes.size() == 1; }, kDelai));
    EXPECT_EQ(FOuvertes.value(0), QStringLiteral("https://exemple.invalid/page"));
    cliquer(QStringLiteral("mailto:support@exemple.invalid"), QStringLiteral("_blank"));
    EXPECT_TRUE(TraiterJusquA([&] { return FOuvertes.size() == 2; }, kDelai));
    EXPECT_EQ(FOuvertes.value(1), QStringLiteral("mailto:support@exemple.invalid"));
    cliquer(QUrl::fromLocalFile(dehors).toString(QUrl::FullyEncoded), QString());
    EXPECT_TRUE(TraiterJusquA([&] { return LireJournal().contains(QStringLiteral("Aide : adresse refusée : file://")); }, kDelai));
    QTest::qWait(300);
    EXPECT_EQ(FOuvertes.size(), 2);
    EXPECT_EQ(f->Adresse(), avant);
    EXPECT_EQ(Executer(f, QStringLiteral("window.reste")).toInt(), 1);

    // The page reads no local file outside the help, and nothing remote,
    // whatever asks: a script (fetch, XMLHttpRequest) or an element (a
    // picture); every read ends refused, and no request reaches the listener.
    const QString dehorsDossier = NouveauDossier();
    EcrireOctets(dehorsDossier + QStringLiteral("/secret.txt"), "mot de passe");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dehorsDossier + QStringLiteral("/image.png")));
    QTcpServer ecoute;
    ASSERT_TRUE(ecoute.listen(QHostAddress::LocalHost));
    const QString distante = QStringLiteral("http://127.0.0.1:%1/").arg(ecoute.serverPort());
    const QString locale = QUrl::fromLocalFile(dehorsDossier).toString(QUrl::FullyEncoded) + QLatin1Char('/');
    for (const QString& adresse : {locale, distante}) {
        SCOPED_TRACE(adresse.toStdString());
        Executer(f, QStringLiteral(
                        "window.lus = [];"
                        "fetch(%1 + 'secret.txt').then(function (r) { return r.text(); }).then(function (t) { window.lus.push('lu:' + t); },"
                        "  function () { window.lus.push('refus'); });"
                        "var x = new XMLHttpRequest(); x.open('GET', %1 + 'secret.txt');"
                        "x.onload = function () { window.lus.push('lu:' + x.responseText); };"
                        "x.onerror = function () { window.lus.push('refus'); }; x.send();"
                        "var i = new Image(); i.onload = function () { window.lus.push('lu:image'); };"
                        "i.onerror = function () { window.lus.push('refus'); }; i.src = %1 + 'image.png';")
                        .arg(Js(adresse)));
        QString lus;
        EXPECT_TRUE(TraiterJusquA([&] {
            lus = Executer(f, QStringLiteral("window.lus.join('|')")).toString();
            return lus.count(QLatin1Char('|')) == 2;
        }, kDelai)) << lus.toStdString();
        EXPECT_EQ(lus, QStringLiteral("refus|refus|refus"));
    }
    QTest::qWait(300);
    EXPECT_FALSE(ecoute.hasPendingConnections());
    // A picture of the help's own folder shows.
    ASSERT_TRUE(image.save(FDossier + QStringLiteral("/image.png")));
    Executer(f, QStringLiteral("window.lus = []; var j = new Image(); j.onload = function () { window.lus.push('lu'); };"
                               "j.onerror = function () { window.lus.push('refus'); }; j.src = 'image.png';"));
    QString propre;
    EXPECT_TRUE(TraiterJusquA([&] {
        propre = Executer(f, QStringLiteral("window.lus.join('|')")).toString();
        return !propre.isEmpty();
    }, kDelai));
    EXPECT_EQ(propre, QStringLiteral("lu"));
    // The picture outside the help went as far as the request policy.
    EXPECT_TRUE(LireJournal().contains(QStringLiteral("Aide : requête refusée : ") + locale + QStringLiteral("image.png")))
        << LireJournal().toStdString();

    // A language switch reloads the same topic in the new language.
    const QString langues = NouveauDossier();
    ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("lang/de.json")), langues + QStringLiteral("/de.json")));
    TkLangue::PoserDossier(langues);
    TkLangue::Charger(QStringLiteral("de"));
    TraduireAide();
    EXPECT_TRUE(TraiterJusquA([&] { return f->Adresse().query() == QStringLiteral("langue=de") && !f->EnChargement(); }, kDelai));
    EXPECT_EQ(f->Adresse().fragment(), QStringLiteral("ereporting"));
    EXPECT_TRUE(Executer(f, QStringLiteral("window.reste === undefined")).toBool());
    EXPECT_EQ(fond(), rgb(Themes[2].Fond));

    // Closing hides it; the next opening shows it again on its topic.
    f->close();
    EXPECT_FALSE(f->isVisible());
    OuvrirAide(QStringLiteral("clients"));
    EXPECT_EQ(FenetreDeLAide(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(TraiterJusquA([&] { return f->Adresse().fragment() == QStringLiteral("clients"); }, kDelai));
}

// No peer connection leaves the pages, by the main frame or by a frame the
// page makes: nothing reaches a STUN or a TURN server. Esc closes the window.
TEST_F(FenetreAide, DISABLED_PasDeWebRtcEtEchapFerme) {
    OuvrirAide(QStringLiteral("premiers-pas"));
    TkFenetreAide* f = Prete();
    ASSERT_TRUE(f);
    QUdpSocket stun;
    ASSERT_TRUE(stun.bind(QHostAddress::LocalHost, 0));
    QTcpServer turn;
    ASSERT_TRUE(turn.listen(QHostAddress::LocalHost));
    const QString serveurs = QStringLiteral("{iceServers: [{urls: 'stun:127.0.0.1:%1'}, {urls: ['turn:127.0.0.1:%2?transport=tcp', "
                                            "'turn:127.0.0.1:%1?transport=udp'], username: 'u', credential: 'c'}]}")
                                 .arg(stun.localPort())
                                 .arg(turn.serverPort());
    Executer(f, QStringLiteral("window.rtc = [];"
                               "function essayer(w) {"
                               "  try { var pc = new w.RTCPeerConnection(%1); pc.createDataChannel('x');"
                               "    pc.createOffer().then(function (o) { return pc.setLocalDescription(o); });"
                               "    window.rtc.push('connexion'); } catch (e) { window.rtc.push('refus'); } }"
                               "essayer(window);"
                               "var cadre = document.createElement('iframe'); document.body.appendChild(cadre);"
                               "essayer(cadre.contentWindow);")
                    .arg(serveurs));
    // The pages' own frame has no peer connection; one the page makes may,
    // but it reaches nothing.
    EXPECT_TRUE(Executer(f, QStringLiteral("window.rtc.join('|')")).toString().startsWith(QStringLiteral("refus|")));
    // Long enough for the gathering of candidates to have asked the servers.
    QTest::qWait(3000);
    EXPECT_FALSE(stun.hasPendingDatagrams());
    EXPECT_FALSE(turn.hasPendingConnections());

    QWidget* cible = QApplication::focusWidget();
    if (!cible || cible->window() != f) cible = f->Vue();
    QTest::keyClick(cible, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    // The next opening shows it again.
    OuvrirAide(QStringLiteral("clients"));
    EXPECT_TRUE(f->isVisible());
}

TEST_F(FenetreAide, DISABLED_UnPremierChargementManqueRenvoieAuNavigateur) {
    // The page is gone by the time the engine asks for it.
    OuvrirAide(QStringLiteral("factures"));
    ASSERT_TRUE(QFile::remove(FDossier + QStringLiteral("/index.html")));
    EXPECT_TRUE(TraiterJusquA([&] { return AideParNavigateur(); }, kDelai)) << LireJournal().toStdString();
    ASSERT_EQ(FOuvertes.size(), 1);
    EXPECT_EQ(QUrl(FOuvertes[0]).fragment(), QStringLiteral("factures"));
    EXPECT_FALSE(FenetreDeLAide()->isVisible());
    // Kept for the run: the next opening goes to the browser too.
    EcrireOctets(FDossier + QStringLiteral("/index.html"), "<html></html>");
    OuvrirAide(QString());
    EXPECT_EQ(FOuvertes.size(), 2);
    EXPECT_EQ(LireJournal().count(QStringLiteral("Aide : affichage web indisponible (")), 1);
}

// The engine's restrictions are added to the switches the environment
// gives, unless a switch of that very name is there: a switch whose name only
// contains a restriction's name turns none off.
TEST(FenetreAideMoteur, LesReglesDuMoteurSeComparentParCommutateurEntier) {
    const QByteArrayList& regles = module_aide::ReglesDuMoteur;
    const QByteArray webrtc = regles.value(0), resolution = regles.value(1);
    ASSERT_TRUE(webrtc.startsWith("--force-webrtc-ip-handling-policy="));
    ASSERT_TRUE(resolution.startsWith("\"--host-resolver-rules="));
    const struct {
        QByteArray Environnement, Attendu;
    } cas[] = {
        {"", webrtc + ' ' + resolution},
        {"--lang=fr", "--lang=fr " + webrtc + ' ' + resolution},
        {"--force-webrtc-ip-handling-policy-x=1", "--force-webrtc-ip-handling-policy-x=1 " + webrtc + ' ' + resolution},
        {"--host-resolver-rules-extra=x --xforce-webrtc-ip-handling-policy",
         "--host-resolver-rules-extra=x --xforce-webrtc-ip-handling-policy " + webrtc + ' ' + resolution},
        {"--force-webrtc-ip-handling-policy=default", "--force-webrtc-ip-handling-policy=default " + resolution},
        {"--force-webrtc-ip-handling-policy", "--force-webrtc-ip-handling-policy " + resolution},
        {"\"--host-resolver-rules=MAP a b\"  --disable-gpu", "\"--host-resolver-rules=MAP a b\"  --disable-gpu " + webrtc},
        {"\"--lang=fr --host-resolver-rules=x\"", "\"--lang=fr --host-resolver-rules=x\" " + webrtc + ' ' + resolution},
    };
    for (const auto& c : cas) EXPECT_EQ(module_aide::AvecRegles(c.Environnement, regles), c.Attendu) << c.Environnement.constData();
}

// As root with the engine's sandbox on, the engine would end the program.
TEST_F(FenetreAide, EnAdministrateurLAideVaAuNavigateur) {
    if (!ProcessusEleve()) GTEST_SKIP() << "non administrateur";
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    OuvrirAide(QStringLiteral("clients"));
    EXPECT_FALSE(FenetreDeLAide());
    ASSERT_EQ(FOuvertes.size(), 1);
    EXPECT_EQ(QUrl(FOuvertes[0]).fragment(), QStringLiteral("clients"));
    EXPECT_TRUE(LireJournal().contains(QStringLiteral("Aide : affichage web indisponible (compte administrateur), navigateur par défaut")));
}

TEST(FenetreAideMoteur, LesPagesSAffichentDansLaFenetre) {
    QString sortie;
    // The engine's processes do not start as root with their sandbox (the
    // tests run as root on the integration machine). Under the address
    // sanitizer, the engine's library deletes one of its own objects with a
    // size that differs from its allocation's, and keeps objects until the
    // end: this process alone leaves out that check and those leaks.
    const QStringList environnement{
        QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1"),
        QStringLiteral("ASAN_OPTIONS=") + qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":new_delete_type_mismatch=0"),
        QStringLiteral("LSAN_OPTIONS=suppressions=" LEDRA_SOURCE_DIR "/tests/lsan-aide.supp")};
    const int code = RelancerTests(QStringLiteral("FenetreAide.DISABLED_*"), environnement, false, &sortie);
    EXPECT_EQ(code, 0) << sortie.toStdString();
    for (const char* essai : {"LeMoteurSeChargeALaPremiereOuverture", "LaPageSuitLeThemeRepondEtGardeSesLiens",
                              "PasDeWebRtcEtEchapFerme", "UnPremierChargementManqueRenvoieAuNavigateur"})
        EXPECT_TRUE(sortie.contains(QStringLiteral("[       OK ] FenetreAide.DISABLED_") + QLatin1String(essai))) << sortie.toStdString();
}

#endif
