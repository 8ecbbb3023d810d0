// The help: its address, the theme script, the navigation policy, the
// practical-case answers, and the opening through the default browser.
#include "Kelto.Aide.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

#include "Hote.Horloge.h"
#include "Hote.Json.h"
#include "Kelto.Formulaire.h"
#include "Hote.Systeme.h"
#include "Kelto.Dialogue.h"
#include "Kelto.EReporting.h"
#include "Kelto.Outils.h"
#include "Kelto.Principale.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"

namespace {

// The folder is asked for on each call, so a test reads the log lines written up to that moment.
QString LireJournal() { return LireJournaux(DossierJournal()); }

// The help's settings tested here are process-wide, so this fixture sets them before each test and
// puts them back after it. A new hook set by a test must be undone in TearDown or in the test
// itself, or the next test inherits it.
class Aide : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept before it is replaced on the next line, since TearDown puts this value back.
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier();
        PoserArguments({});
        ChoisirTheme(0);
        ReinitialiserAide();
        // Keeps these tests off the embedded window: an opening goes to the browser path, which
        // ends in the opener set below.
        InterdireFenetreAide(true);
        // The space, #, ?, and % all matter in an address. Left unescaped, the # would start the
        // fragment and the ? the query, and the path would be cut short.
        FDossier = NouveauDossier(QStringLiteral("aide #1 ?x%"));
        PoserDossierAide(FDossier);
        // Addresses are recorded instead of reaching a browser. The function holds a pointer to
        // this fixture, so TearDown must remove it before the fixture is destroyed.
        PoserOuvreurAide([this](const QString& AAdresse) { FOuvertes << AAdresse; });
    }
    void TearDown() override {
        PoserOuvreurAide(nullptr);
        PoserDossierAide(QString());
        // Tests give a responder that refers to their own local variables. It must not outlive the
        // test that set it.
        PoserRepondeur(nullptr);
        ReinitialiserAide();
        InterdireFenetreAide(false);
        // These three are global function variables. Emptied here, they leave no installed help
        // behind for tests that run later.
        OuvrirAide = nullptr;
        TraduireAide = nullptr;
        RethemerAide = nullptr;
        TkLangue::Charger(QStringLiteral("fr"));
        DossierImpose = FAncien;
        ChoisirTheme(0);
    }
    // Not part of SetUp: a test that skips this call runs with a help folder that has no
    // index.html, which the test of missing pages relies on.
    void AvecPages() { EcrireOctets(FDossier + QStringLiteral("/index.html"), "<html></html>"); }

    QString FAncien, FDossier;
    // The addresses given to the opener, in order of opening.
    QStringList FOuvertes;
};

}  // namespace

TEST_F(Aide, LAdresseGardeLeDossierLaLangueEtLeSujet) {
    const QUrl url = AdresseAide(QStringLiteral("factures"));
    EXPECT_TRUE(url.isLocalFile());
    // toLocalFile decodes the path, so equality with the plain path shows that the folder's
    // special characters were escaped and not taken for a query or a fragment.
    EXPECT_EQ(url.toLocalFile(), QDir(FDossier).absoluteFilePath(QStringLiteral("index.html")));
    EXPECT_EQ(url.query(), QStringLiteral("langue=fr"));
    EXPECT_EQ(url.fragment(), QStringLiteral("factures"));
    // Read back from its text, as a browser receives it.
    const QUrl relue(url.toString(QUrl::FullyEncoded));
    EXPECT_EQ(relue.toLocalFile(), url.toLocalFile());
    EXPECT_EQ(relue.fragment(), QStringLiteral("factures"));
    // hasFragment is true even for a lone # at the end, so an empty topic must add no # at all.
    EXPECT_FALSE(AdresseAide(QString()).hasFragment());
}

TEST_F(Aide, LeScriptDuThemeDonneLesCouleursCourantes) {
    // The first arg call fills %1 to %9 together and leaves %10 and %11 to the second. Note that
    // "bord" takes the theme's Survol colour, and that orange is a fixed value, the same in each
    // theme tested.
    EXPECT_EQ(ScriptTheme(), QStringLiteral(
        "window.orvTheme && window.orvTheme({fond:\"%1\",panneau:\"%2\",carte:\"%3\",creux:\"%4\",bord:\"%5\",texte:\"%6\","
        "texte2:\"%7\",texte3:\"%8\",accent:\"%9\",rouge:\"%10\",vert:\"%11\",orange:\"#F97316\",clair:true});")
        .arg(Themes[0].Fond.name().toUpper(), Themes[0].Panneau.name().toUpper(), Themes[0].Carte.name().toUpper(),
             Themes[0].Creux.name().toUpper(), Themes[0].Survol.name().toUpper(), Themes[0].Texte.name().toUpper(),
             Themes[0].Texte2.name().toUpper(), Themes[0].Texte3.name().toUpper(), Themes[0].Accent.name().toUpper())
        .arg(Themes[0].Erreur.name().toUpper(), Themes[0].Succes.name().toUpper()));
    for (quint8 theme : {1, 2}) {
        ChoisirTheme(theme);
        const QString s = ScriptTheme();
        EXPECT_TRUE(s.contains(QStringLiteral("fond:\"") + Themes[theme].Fond.name().toUpper() + QLatin1Char('"')));
        EXPECT_TRUE(s.contains(QStringLiteral("orange:\"#F97316\"")));
        // Of the two themes tried here, theme 1 is the dark one and gives clair:false, while theme
        // 2 gives clair:true like theme 0.
        EXPECT_TRUE(s.endsWith(theme == 1 ? QStringLiteral(",clair:false});") : QStringLiteral(",clair:true});"))) << s.toStdString();
    }
}

TEST_F(Aide, SeulesLesPagesDeLAideSeChargentDansLaFenetre) {
    AvecPages();
    QDir().mkpath(FDossier + QStringLiteral("/images"));
    EcrireOctets(FDossier + QStringLiteral("/images/a.png"), "x");
    const QString dehors = NouveauDossier() + QStringLiteral("/autre.html");
    // The file is really written, so its refusal below comes from its place outside the help
    // folder and not from its absence.
    EcrireOctets(dehors, "x");
    const QString lien = FDossier + QStringLiteral("/lien.html");
    // The link lies inside the help folder but leads outside it. Its refusal shows that the
    // decision follows the link to its target and does not stop at the path's text.
    QFile::link(dehors, lien);
    const auto fichier = [&](const QString& AChemin) { return QUrl::fromLocalFile(AChemin); };
    // The flag can change the outcome: the help's own page loads in the current window but is
    // refused when a new one is asked for. A web address goes outside in both cases.
    const struct {
        QUrl Adresse;
        bool NouvelleFenetre;
        TkDecisionAide Decision;
    } cas[] = {
        {AdresseAide(QStringLiteral("clients")), false, TkDecisionAide::daCharger},
        {fichier(FDossier + QStringLiteral("/images/a.png")), false, TkDecisionAide::daCharger},
        {QUrl(QStringLiteral("about:blank")), false, TkDecisionAide::daCharger},
        {QUrl(QStringLiteral("https://exemple.invalid/page")), false, TkDecisionAide::daExterne},
        {QUrl(QStringLiteral("HTTP://exemple.invalid/")), true, TkDecisionAide::daExterne},
        {QUrl(QStringLiteral("mailto:support@exemple.invalid")), false, TkDecisionAide::daExterne},
        {fichier(dehors), false, TkDecisionAide::daRefuser},
        {fichier(FDossier + QStringLiteral("/../autre.html")), false, TkDecisionAide::daRefuser},
        {fichier(lien), false, TkDecisionAide::daRefuser},
        {fichier(FDossier + QStringLiteral("/absente.html")), false, TkDecisionAide::daRefuser},
        {AdresseAide(QString()), true, TkDecisionAide::daRefuser},
        {fichier(QStringLiteral("/usr/bin/xterm")), true, TkDecisionAide::daRefuser},
        {QUrl(QStringLiteral("javascript:alert(1)")), false, TkDecisionAide::daRefuser},
        {QUrl(QStringLiteral("ftp://exemple.invalid/")), false, TkDecisionAide::daRefuser},
        {QUrl(QStringLiteral("orv-ledra:ouvrir")), true, TkDecisionAide::daRefuser},
    };
    for (const auto& c : cas)
        EXPECT_EQ(DecisionNavigation(c.Adresse, c.NouvelleFenetre), c.Decision) << c.Adresse.toString().toStdString();
}

TEST_F(Aide, LeCasPratiqueDonneLesPeriodesEtLeursEcheances) {
    // The expected periods come from the same function the answer is compared with, so this test
    // checks how the answer is put together. Only the assertion on 11 March pins the calendar
    // itself.
    const TkPeriodeER vente = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), TkDate::Encoder(2026, 3, 15));
    const TkPeriodeER paiement = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), TkDate::Encoder(2026, 4, 2));
    ASSERT_EQ(vente.Debut, TkDate::Encoder(2026, 3, 11));  // the ten days holding the sale
    // The sale shows its period's LimiteVentes and each payment its own period's LimitePaiements.
    // The payment of 2 April therefore does not take the period of the sale of 15 March.
    EXPECT_EQ(RepondreQuestion(QStringLiteral(R"({"regime":"REEL_MENSUEL","date":"2026-03-15","cas":"a","dates":["2026-04-02"]})")),
              QStringLiteral(R"({"cas":"a","vente":{"periode":"%1","limite":"%2"},"paiements":[{"date":"2026-04-02","periode":"%3","limite":"%4"}]})")
                  .arg(vente.Libelle(), vente.LimiteVentes.EnTexteIso(), paiement.Libelle(), paiement.LimitePaiements.EnTexteIso()));
    // Outside 32..127, everything is escaped.
    EXPECT_TRUE(RepondreQuestion(QStringLiteral(R"({"date":"2026-01-05","cas":"é\n"})")).startsWith(QStringLiteral(R"({"cas":"\u00e9\u000a",)")));

    const QString erreur = QStringLiteral(R"({"erreur":"question illisible"})");
    // Broken JSON, empty text and valid JSON whose top level is not an object all get the same
    // error answer.
    for (const char* q : {"pas du JSON", "[1,2]", "42", "\"texte\"", "null", ""}) EXPECT_EQ(RepondreQuestion(QString::fromUtf8(q)), erreur) << q;
}

TEST_F(Aide, LesDatesIllisiblesPrennentLeurValeurParDefaut) {
    const QString aujourdhui = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), Aujourdhui().DatePart()).Libelle();
    const QString mars = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), TkDate::Encoder(2026, 3, 15)).Libelle();
    // 30 February: today. An empty or short payment date: the sale's.
    const std::optional<TkJson> fevrier = EssayerLireJson(RepondreQuestion(QStringLiteral(R"({"date":"2026-02-30"})")).toUtf8());
    ASSERT_TRUE(fevrier && JsonMembre(*fevrier, "vente"));
    // The question gives no regime, and the label expected is the one REEL_MENSUEL gives for
    // today.
    EXPECT_EQ(JsonTexte(*JsonMembre(*fevrier, "vente"), "periode"), aujourdhui);
    const QString r = RepondreQuestion(QStringLiteral(R"({"date":"2026-03-15","dates":["","2026-3-1",null]})"));
    // The sale's part of the answer carries no "date" member, so the three matches are the three
    // payments: the empty one, the one of eight characters and the null.
    EXPECT_EQ(r.count(QStringLiteral("\"date\":\"2026-03-15\"")), 3) << r.toStdString();
    EXPECT_TRUE(r.contains(mars));

    // The fallback differs from each date in the table, so a case that falls back cannot pass for
    // one that was read.
    const TkDate d = TkDate::Encoder(2000, 1, 1);
    // The parts are read at fixed places: "2026/03/15 et la suite" is accepted because neither the
    // separators nor the text after the tenth character count, while "2026-3-15" has nine
    // characters and gives the fallback.
    const struct {
        const char* Texte;
        TkDate Attendue;
    } cas[] = {{"2026-03-15", TkDate::Encoder(2026, 3, 15)}, {"2026/03/15 et la suite", TkDate::Encoder(2026, 3, 15)},
               {"2026-13-01", d}, {"2026-xx-01", d}, {"2026-3-15", d}, {"", d}, {"2024-02-29", TkDate::Encoder(2024, 2, 29)}};
    for (const auto& c : cas) EXPECT_EQ(LireDateIso(QString::fromUtf8(c.Texte), d), c.Attendue) << c.Texte;
    EXPECT_EQ(DateIso(TkDate::Encoder(2026, 4, 2)), QStringLiteral("2026-04-02"));

    // A negative part: no answer, a log line.
    EXPECT_THROW(LireDateIso(QStringLiteral("2026--3-15"), d), EkAide);
    // LireDateIso throws on this text, where the month's two characters are "-3".
    // RepondreQuestionDePage turns the exception into an empty answer and a log line, so the
    // page's caller sees no exception.
    EXPECT_EQ(RepondreQuestionDePage(QStringLiteral(R"({"date":"2026--3-15"})")), QString());
    EXPECT_TRUE(LireJournal().contains(QStringLiteral("Aide : cas pratique sans réponse : ")));
    // A date whose deadline the calendar cannot carry: no answer either.
    for (const char* q : {R"({"date":"9999-12-31"})", R"({"regime":"SIMPLIFIE","date":"9999-12-31"})",
                          R"({"regime":"FRANCHISE","date":"9999-11-30"})", R"({"date":"2026-03-15","dates":["9999-12-31"]})"}) {
        SCOPED_TRACE(q);
        EXPECT_EQ(RepondreQuestionDePage(QString::fromUtf8(q)), QString());
        // The expected text stops at "9999-1" so that one check fits the different months the
        // message can name.
        EXPECT_TRUE(LireJournal().contains(QStringLiteral("Aide : cas pratique sans réponse : Date hors limites : 9999-1")));
    }
    // The year 9999 is not refused as such: for 15 November under this regime the deadlines still
    // fit in the calendar.
    EXPECT_FALSE(RepondreQuestionDePage(QStringLiteral(R"({"date":"9999-11-15","regime":"REEL_MENSUEL"})")).isEmpty());
    EXPECT_FALSE(RepondreQuestionDePage(QStringLiteral(R"({"date":"2026-03-15"})")).isEmpty());
}

TEST_F(Aide, SansSesPagesLAideLeDit) {
    QStringList titres;
    // Takes the place of the message box, so nothing waits for a click. The titles are kept to
    // check that exactly one box was asked for.
    PoserRepondeur([&](TkQuestion& AQuestion) {
        titres << AQuestion.Titre;
        EXPECT_TRUE(AQuestion.Message.contains(DossierAide()));
        return true;
    });
    OuvrirLAide(QStringLiteral("factures"));
    EXPECT_EQ(titres, QStringList{QStringLiteral("L'aide ne s'ouvre pas")});
    EXPECT_TRUE(FOuvertes.isEmpty());
    EXPECT_TRUE(LireJournal().contains(QStringLiteral("Aide : dossier absent ") + DossierAide()));
}

// The system refusing to open the help (run as the administrator, the user
// who started it unknown): nothing is launched, and where it is asked the
// user is told so with the place of the help's file; F1 in the main window
// says it in a box.
TEST_F(Aide, LeRefusDuSystemeEstDitAvecLeFichierDeLAide) {
    AvecPages();
    InstallerAide();
    // Without the recording opener, the opening takes the system's path, where the launcher set
    // below would note any program started.
    PoserOuvreurAide(nullptr);
    PoserProcessusRoot(true);
    // SUDO_UID names the user who ran sudo. It is removed to make that user unknown, and kept to
    // be restored at the end.
    const QByteArray sudo = qgetenv("SUDO_UID");
    qunsetenv("SUDO_UID");
    QStringList lances;
    PoserLanceur([&](const QString& AProgramme, const QStringList&) {
        lances << AProgramme;
        return true;
    });
    const QString fichier = QDir::toNativeSeparators(QDir(FDossier).absoluteFilePath(QStringLiteral("index.html")));
    // Called directly, OuvrirLAide throws and leaves the telling to its caller. The text is kept
    // to compare it with the box that F1 shows.
    const QString dit = ErreurLevee<EkAideNonOuverte>([] { OuvrirLAide(QStringLiteral("factures")); });
    EXPECT_TRUE(dit.startsWith(QStringLiteral("L'aide ne s'est pas ouverte : le système a refusé de l'ouvrir."))) << dit.toStdString();
    EXPECT_TRUE(dit.endsWith(fichier)) << dit.toStdString();
    QStringList boites;
    PoserRepondeur([&](TkQuestion& AQuestion) {
        boites << AQuestion.Titre + QStringLiteral(" : ") + AQuestion.Message;
        return true;
    });
    {
        // The inner block destroys the window before the launcher and the root setting are put
        // back.
        TkFormPrincipale f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(&f, Qt::Key_F1);
    }
    EXPECT_EQ(boites, QStringList{QStringLiteral("L'aide ne s'ouvre pas : ") + dit});
    EXPECT_TRUE(lances.isEmpty());
    // TearDown does not undo these settings, so the test does. The launcher also refers to the
    // local list lances, which ends with this function.
    PoserLanceur(nullptr);
    PoserProcessusRoot(std::nullopt);
    if (!sudo.isEmpty()) qputenv("SUDO_UID", sudo);
}

TEST_F(Aide, LeNavigateurParDefautOuvreLAideDepuisF1) {
    AvecPages();
    InstallerAide();
    TkFormPrincipale f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::keyClick(&f, Qt::Key_F1);
    // Stops the test here if nothing was opened, since the next line reads the first address.
    ASSERT_EQ(FOuvertes.size(), 1);
    const QUrl premiere(FOuvertes[0]);
    EXPECT_EQ(premiere.toLocalFile(), QDir(FDossier).absoluteFilePath(QStringLiteral("index.html")));
    EXPECT_EQ(premiere.query(), QStringLiteral("langue=fr"));
    // The dashboard's part: where to begin.
    EXPECT_EQ(premiere.fragment(), QStringLiteral("premiers-pas"));
    EXPECT_TRUE(AideParNavigateur());

    // The general menu's entry: the index; the line is written once for the run.
    f.MontrerMenuGeneral(QPoint(100, 100), false);
    TkMenu* menu = f.MenuGeneral();
    // The entry is found by its caption, so its rank in the menu may change. If the caption is not
    // found, nothing is clicked and the count of two below fails.
    for (qsizetype i = 0; i < menu->Elements.size(); ++i)
        if (menu->Elements[i].Legende == QStringLiteral("Aide et assistance"))
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->RectDe(static_cast<int>(i)).center());
    ASSERT_EQ(FOuvertes.size(), 2);
    EXPECT_FALSE(QUrl(FOuvertes[1]).hasFragment());
    EXPECT_EQ(LireJournal().count(QStringLiteral("Aide : affichage web indisponible (")), 1);
}
