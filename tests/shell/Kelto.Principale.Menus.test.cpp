// The main window's menus, its language and theme switches, and what it
// gives the support side: the about data, the support report, the incident
// set-up and context, and the diagnostic lines of the open company.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "Hote.Ini.h"
#include "Kelto.Base.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Principale.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"

namespace {

// Gives the last line of the log without its first ten characters, so the tests compare only the
// text that follows them. An empty log gives an empty string, which makes a comparison fail rather
// than crash on last().
QString DerniereDuFil() {
    const QStringList fil = LireFil();
    return fil.isEmpty() ? QString() : fil.last().mid(10);
}

// Turns a menu level into a list of captions, with "-" for a separator, so that one comparison
// checks the captions, their order and their grouping. Submenus are not entered; a test passes
// their list separately.
QStringList Legendes(const QList<TkElementMenu>& AElements) {
    QStringList l;
    for (const TkElementMenu& e : AElements) l << (e.EstSeparateur() ? QStringLiteral("-") : e.Legende);
    return l;
}

// Looks for an exact caption on the top level of the menu only, and gives the first match or -1.
// The caption has to be in the language the menu was last filled in.
int IndexDe(const TkMenu* AMenu, const QString& ALegende) {
    for (qsizetype i = 0; i < AMenu->Elements.size(); ++i)
        if (AMenu->Elements[i].Legende == ALegende) return static_cast<int>(i);
    return -1;
}

// Clicks the item of that caption as the user would.
void Cliquer(TkMenu* AMenu, const QString& ALegende) {
    // This ASSERT leaves only this helper: the test goes on, marked as failed, without a click.
    // The check has to come before RectDe, which would otherwise be given -1.
    const int i = IndexDe(AMenu, ALegende);
    ASSERT_GE(i, 0) << ALegende.toStdString();
    QTest::mouseClick(AMenu, Qt::LeftButton, Qt::NoModifier, AMenu->RectDe(i).center());
}

// Gives each test a data folder and a language folder of its own, and puts the global state back
// afterwards: theme, language, arguments, open company and the hooks through which the window
// reaches the help and support windows.
class Menus : public ::testing::Test {
protected:
    // The folder forced before the test is kept first, for TearDown to put back. The new one is in
    // force before the theme and language are chosen.
    void SetUp() override {
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier();
        PoserArguments({});
        ChoisirTheme(0);
        // A language folder of its own: nothing but what the test puts there.
        FLangues = NouveauDossier(QStringLiteral("lang"));
        // The folder is set before the load, so the language starts from the test's own folder.
        // French needs no file there: the menus list it even when the folder is empty.
        TkLangue::PoserDossier(FLangues);
        TkLangue::Charger(QStringLiteral("fr"));
    }
    void TearDown() override {
        PoserArguments({});
        PoserRepondeur(nullptr);
        // The hooks are globals, and the tests fill them with lambdas that capture their local
        // variables by reference. Left in place, they would be called by a later test on variables
        // that no longer exist.
        OuvrirAide = nullptr;
        TraduireAide = nullptr;
        RethemerAide = nullptr;
        MontrerRapportIncident = nullptr;
        MontrerDemandeSupport = nullptr;
        PaletteIncidents = nullptr;
        DefinirSurContexteIncident(nullptr);
        // The company is closed while the test's folder is still the forced one; only then does
        // the former folder come back.
        FermerEntreprise();
        TkLangue::PoserDossier(QString());
        TkLangue::Charger(QStringLiteral("fr"));
        DossierImpose = FAncien;
        ChoisirTheme(0);
    }
    // Having the file in the folder is enough for "Deutsch" to appear in the language menu.
    // QFile::copy does not overwrite, so a second call in the same test would fail.
    void AvecAllemand() { ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("lang/de.json")), FLangues + QStringLiteral("/de.json"))); }
    // Reads the settings file afresh from the disk, which shows that a choice was really written
    // and not just held in memory. The default, a control character, tells a missing key from one
    // stored as empty.
    static QString Reglage(const char* ACle, const QString& ADefaut = QStringLiteral("\x01")) {
        TkFichierIni ini;
        ini.Charger(FichierReglages());
        return ini.Lire(QStringLiteral("Poste"), QLatin1String(ACle), ADefaut);
    }
    // Waits until the window is really on the screen, because the tests then rely on its geometry
    // and on global positions. A failed wait marks the test as failed but does not stop it.
    static void Montrer(TkFormPrincipale& F) {
        F.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&F));
    }
    // The header is one widget that draws several zones, so a click is aimed at the centre of a
    // rectangle in the header's own coordinates. Callers read the zone again before each click,
    // since a change of language or theme may move it.
    static void ClicEntete(TkFormPrincipale& F, const QRect& AZone, Qt::MouseButton ABouton = Qt::LeftButton) {
        QTest::mousePress(F.Entete(), ABouton, Qt::NoModifier, AZone.center());
        QTest::mouseRelease(F.Entete(), ABouton, Qt::NoModifier, AZone.center());
    }

    // FAncien is the folder that was forced before the test; FLangues is the language folder the
    // test may fill.
    QString FAncien, FLangues;
};

}  // namespace

TEST_F(Menus, LeMenuGeneralSOuvreSousLeBoutonAuClavierEtALaSouris) {
    TkFormPrincipale f;
    Montrer(f);
    TkMenu* menu = f.MenuGeneral();
    ASSERT_NE(menu, nullptr);
    // QRect::right() and bottom() give the last pixel inside the rectangle, hence the +1 for the
    // true right edge. The +5 leaves a gap of four pixels: a zone with its top at 10 and a height
    // of 30 has bottom() 39, so the menu starts at 44.
    const QPoint sousBouton = f.Entete()->mapToGlobal(QPoint(f.Entete()->ZoneMenu().right() + 1, f.Entete()->ZoneMenu().bottom() + 5));

    // Right-aligned under the button, kept on the screen.
    const QRect ecran = f.screen()->availableGeometry();
    ClicEntete(f, f.Entete()->ZoneMenu());
    ASSERT_TRUE(menu->isVisible());
    const QRect sousLeBouton = menu->geometry();
    EXPECT_EQ(sousLeBouton.top(), sousBouton.y());
    // The menu's right edge follows the button's unless that lies beyond the screen. On a screen
    // from 0 to 1279, a button edge at 1300 gives min(1300, 1280), so the menu ends at 1280.
    EXPECT_EQ(sousLeBouton.right() + 1, std::min(sousBouton.x(), ecran.right() + 1));
    EXPECT_EQ(Legendes(menu->Elements),
              (QStringList{"Langue", "Thème", "-", "Site d'Orv Verizuzezozo", "Aide et assistance", "Demandez-moi…",
                           "Rapport pour le support…", "À propos de Orv Ledra…", "-", "Quitter Orv Ledra"}));
    EXPECT_EQ(Legendes(menu->Elements[0].SousMenu), (QStringList{"Celle du système", "-", "Français"}));
    // The separator counts as an element, so French is at index 2, after the system's choice and
    // the line.
    EXPECT_TRUE(menu->Elements[0].SousMenu[2].Coche);
    EXPECT_EQ(Legendes(menu->Elements[1].SousMenu), (QStringList{"Classique", "Cryo", "Sakura"}));
    EXPECT_EQ(menu->Elements[1].SousMenu[0].Coche, true);
    // The hint beside Cryo is the same word that the settings file holds when this theme is
    // chosen.
    EXPECT_EQ(menu->Elements[1].SousMenu[1].Indice, QStringLiteral("marine"));
    menu->Fermer();

    // Shift+F10 and the menu key: under the button. A right click: at the mouse.
    for (const auto& touche : {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
        // A context event does not carry the key that caused it: the two cases differ only in
        // their modifiers. It has no useful position either, so the window has to place the menu
        // under the button by itself.
        QContextMenuEvent clavier(QContextMenuEvent::Keyboard, QPoint(), QPoint(), touche.second);
        QApplication::sendEvent(&f, &clavier);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->geometry(), sousLeBouton);
        menu->Fermer();
    }
    const QPoint souris(240, 200);
    QContextMenuEvent clic(QContextMenuEvent::Mouse, souris, f.mapToGlobal(souris));
    // The event is sent to the page, yet the window's own menu must open. Its place is checked
    // against the global position of the event, not the local one.
    QApplication::sendEvent(f.PageCourante(), &clic);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), f.mapToGlobal(souris));
    menu->Fermer();
}

TEST_F(Menus, LaMiseAJourNApparaitQuUneFoisTrouveeEtOuvreSaFenetre) {
    TkFormPrincipale f;
    Montrer(f);
    int ouvertures = 0;
    // The counter takes the place of what a click on the header's version does, which shows that
    // the menu entry goes through the same hook.
    f.Entete()->SurClicVersion = [&](QWidget*) { ++ouvertures; };
    f.MontrerMenuGeneral(QPoint(100, 100), false);
    EXPECT_EQ(f.MenuGeneral()->Elements[0].Legende, QStringLiteral("Langue"));
    f.MenuGeneral()->Fermer();
    f.Entete()->SetNouvelleVersion(QStringLiteral("1.2"));
    f.MontrerMenuGeneral(QPoint(100, 100), false);
    // Once a version is known, its entry goes first and pushes "Langue" down by one. That is why
    // clicks look for a caption and not for a fixed index.
    EXPECT_EQ(f.MenuGeneral()->Elements[0].Legende, QStringLiteral("Version 1.2 disponible…"));
    Cliquer(f.MenuGeneral(), QStringLiteral("Version 1.2 disponible…"));
    EXPECT_EQ(ouvertures, 1);
}

TEST_F(Menus, LesEntreesDuMenuAppellentLeurAction) {
    TkFormPrincipale f;
    Montrer(f);
    QStringList aide;
    OuvrirAide = [&](const QString& ASujet) { aide << ASujet; };
    QStringList annexes;
    // Stands in for the report window: it checks the owner and the kind of incident, and keeps the
    // attached text so that the two ways of asking for it can be compared.
    MontrerRapportIncident = [&](QWidget* AProprietaire, const TkIncident& AIncident) {
        EXPECT_EQ(AProprietaire, &f);
        EXPECT_EQ(AIncident.Genre, TkGenreIncident::giManuel);
        annexes << AIncident.Contexte.Annexe;
    };
    // The request window is handed a function, not a text. The test keeps it and calls it later,
    // after the click has returned, to see that it still yields the report.
    TkSurAnnexeIncident annexeDemande;
    MontrerDemandeSupport = [&](QWidget*, TkSurAnnexeIncident ASurAnnexe) { annexeDemande = ASurAnnexe; };

    f.MontrerMenuGeneral(QPoint(100, 100), false);
    Cliquer(f.MenuGeneral(), QStringLiteral("Aide et assistance"));
    // A list holding one empty string: the help was opened exactly once, and with no subject.
    EXPECT_EQ(aide, QStringList{QString()});

    f.MontrerMenuGeneral(QPoint(100, 100), false);
    Cliquer(f.MenuGeneral(), QStringLiteral("Demandez-moi…"));
    EXPECT_EQ(DerniereDuFil(), QStringLiteral("demandez-moi"));
    ASSERT_TRUE(annexeDemande);
    EXPECT_TRUE(annexeDemande().contains(QStringLiteral("Thème : Classique")));

    // The report from the menu and from the about window's action are the same text.
    f.MontrerMenuGeneral(QPoint(100, 100), false);
    Cliquer(f.MenuGeneral(), QStringLiteral("Rapport pour le support…"));
    EXPECT_EQ(DerniereDuFil(), QStringLiteral("rapport pour le support"));
    f.SurActionAPropos(ActionRapportSupport);
    // Had this other number produced a report as well, the list would hold three texts and the
    // size check below would fail.
    f.SurActionAPropos(2);  // not the report: nothing
    ASSERT_EQ(annexes.size(), 2);
    EXPECT_EQ(annexes[0], annexes[1]);
    EXPECT_TRUE(annexes[0].contains(QStringLiteral("Entreprises : ") + DossierEntreprises()));
}

TEST_F(Menus, QuitterPasseParLaQuestionDesChangements) {
    int questions = 0;
    QString titre;
    // Answers in place of the user. Returning false declines the question, so the window has to
    // stay open.
    PoserRepondeur([&](TkQuestion& AQuestion) {
        ++questions;
        titre = AQuestion.Titre;
        return false;
    });
    TkFormPrincipale f;
    f.AChangementsClients = [] { return true; };
    Montrer(f);
    f.MontrerMenuGeneral(QPoint(100, 100), false);
    Cliquer(f.MenuGeneral(), QStringLiteral("Quitter Orv Ledra"));
    EXPECT_EQ(questions, 0);  // queued
    // Runs the event loop until the queued request to quit has been handled and the question has
    // been put, or the wait times out.
    QTRY_COMPARE(questions, 1);
    EXPECT_EQ(titre, QStringLiteral("Quitter sans enregistrer ?"));
    EXPECT_TRUE(f.isVisible());
    // With the hook gone, the window no longer reports unsaved changes while it is being taken
    // down.
    f.AChangementsClients = nullptr;
}

TEST_F(Menus, LeMenuDesLanguesChangeLesTextesEtLesEnregistre) {
    AvecAllemand();
    TkFormPrincipale f;
    Montrer(f);
    int aideTraduite = 0;
    // Set once the window is open, so that only the switch made by the user is counted.
    TraduireAide = [&] { ++aideTraduite; };

    ClicEntete(f, f.Entete()->ZoneLangue());
    TkMenu* langues = f.MenuLangues();
    ASSERT_NE(langues, nullptr);
    ASSERT_TRUE(langues->isVisible());
    const QRect zone = f.Entete()->ZoneLangue();
    const QPoint sousLaLangue = f.Entete()->mapToGlobal(QPoint(zone.left(), zone.bottom() + 5));
    // Aligned on the left of the zone, but moved back if it would leave the screen. With a right
    // edge at 1280 and a menu 200 wide, the left side is at 1080 at most.
    EXPECT_EQ(langues->pos(), QPoint(std::min(sousLaLangue.x(), f.screen()->availableGeometry().right() + 1 - langues->width()),
                                     sousLaLangue.y()));
    EXPECT_EQ(Legendes(langues->Elements), (QStringList{"Celle du système", "-", "Français", "Deutsch"}));
    EXPECT_FALSE(langues->Elements[3].Coche);
    Cliquer(langues, QStringLiteral("Deutsch"));

    // One click has to reach everything at once: the loaded language, the log, the settings file,
    // the help, the header and the pages already built.
    EXPECT_EQ(TkLangue::Code(), QStringLiteral("de"));
    EXPECT_EQ(DerniereDuFil(), QStringLiteral("langue de"));
    EXPECT_EQ(Reglage("Langue"), QStringLiteral("de"));
    EXPECT_EQ(aideTraduite, 1);
    EXPECT_EQ(f.Entete()->CodeLangue(), QStringLiteral("de"));
    EXPECT_EQ(f.Entete()->Demande(), QStringLiteral("Fragen Sie mich"));
    const auto page = [&](const char* ANom) { return f.findChild<TkPage*>(QLatin1String(ANom)); };
    EXPECT_EQ(page("FFactures")->NomMenu(), QStringLiteral("Rechnungen"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Orv Ledra"));

    // The menus follow: the current language checked, the captions translated.
    ClicEntete(f, f.Entete()->ZoneLangue());
    // Each language keeps its own name whatever the current one is; only the system's entry is
    // translated.
    EXPECT_EQ(Legendes(langues->Elements), (QStringList{"Die des Systems", "-", "Français", "Deutsch"}));
    EXPECT_TRUE(langues->Elements[3].Coche);
    EXPECT_FALSE(langues->Elements[2].Coche);
    langues->Fermer();
    f.MontrerMenuGeneral(QPoint(100, 100), false);
    EXPECT_EQ(f.MenuGeneral()->Elements[0].Legende, QStringLiteral("Sprache"));
    f.MenuGeneral()->Fermer();

    // The system's language on a system without one of its own: French, stored as empty.
    ClicEntete(f, f.Entete()->ZoneLangue());
    Cliquer(langues, QStringLiteral("Die des Systems"));
    EXPECT_EQ(TkLangue::Code(), QStringLiteral("fr"));
    // The log notes the choice, which is empty for the system's language, and not the "fr" that
    // was loaded as a result. Hence the trailing space.
    EXPECT_EQ(DerniereDuFil(), QStringLiteral("langue "));
    EXPECT_EQ(Reglage("Langue", QString()), QString());
    EXPECT_EQ(f.Entete()->Demande(), QStringLiteral("Demandez-moi"));
    EXPECT_EQ(page("FFactures")->NomMenu(), QStringLiteral("Factures"));
}

TEST_F(Menus, LeBoutonDeThemeVaAuVoisinEtLeNoteAussitot) {
    // Left goes to the next theme and right to the previous one, round a ring of three. From 0,
    // left gives 1, and right gives 2 by wrapping.
    const struct {
        Qt::MouseButton Bouton;
        int Theme;
        const char* Cle;
    } cas[] = {{Qt::LeftButton, 1, "marine"}, {Qt::RightButton, 2, "rose"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cle);
        // A fresh folder for each case, so that the setting and the log line read below cannot
        // come from the case before.
        DossierImpose = NouveauDossier();
        ChoisirTheme(0);
        QList<TkCouleursAPropos> palettes;
        // Set before the window is built, because the palette it hands over on opening is checked
        // too.
        PaletteIncidents = [&](const TkCouleursAPropos& ACouleurs) { palettes << ACouleurs; };
        int aideRethemee = 0;
        RethemerAide = [&] { ++aideRethemee; };
        TkFormPrincipale f;
        Montrer(f);
        // The window gives the incident windows its palette as it opens.
        ASSERT_EQ(palettes.size(), 1);
        EXPECT_EQ(palettes[0].Logo, QColor(0x00, 0x20, 0x60));
        // Emptied so that the next count covers the switch alone: exactly one palette for one
        // click.
        palettes.clear();

        ClicEntete(f, f.Entete()->ZoneTheme(), c.Bouton);
        EXPECT_EQ(ThemeCourant, c.Theme);
        EXPECT_EQ(Reglage("Theme"), QLatin1String(c.Cle));
        EXPECT_EQ(DerniereDuFil(), QStringLiteral("thème ") + QLatin1String(c.Cle));
        ASSERT_EQ(palettes.size(), 1);
        EXPECT_EQ(palettes[0].Fond, Themes[c.Theme].Panneau);
        // The logo takes the text colour in these two themes, whereas the classic one has a blue
        // of its own, checked above.
        EXPECT_EQ(palettes[0].Logo, Themes[c.Theme].Texte);
        EXPECT_EQ(aideRethemee, 1);
        const QImage image = f.grab().toImage();
        const QPoint coin = f.PageCourante()->geometry().bottomRight() - QPoint(4, 4);
        // The image is in device pixels and the point in logical ones. At a ratio of 2, the point
        // (796, 596) is read at (1592, 1192). Four pixels in from the corner, the page should show
        // its plain background.
        EXPECT_EQ(image.pixelColor(coin * image.devicePixelRatio()), Themes[c.Theme].Fond);
        // The lambdas refer to variables of this turn of the loop. The next turn chooses a theme
        // before setting new ones, so they must not outlive this one.
        PaletteIncidents = nullptr;
        RethemerAide = nullptr;
    }
}

TEST_F(Menus, LesDonneesAProposEtLaPalette) {
    TkFormPrincipale f;
    const TkDonneesAPropos d = f.DonneesAPropos();
    EXPECT_EQ(d.Logiciel, QStringLiteral("Orv Ledra"));
    EXPECT_EQ(d.VersionComplete, QStringLiteral("1.1.3"));
    EXPECT_TRUE(d.AvecRapport);
    EXPECT_TRUE(d.AdresseCgv.startsWith(d.AdresseSite) && d.AdresseCgv.endsWith(QLatin1String("/cgv/")));
    EXPECT_TRUE(d.AdresseMentions.endsWith(QLatin1String("/mentions-legales/")));
    ASSERT_GE(d.InformationsSysteme.size(), 5);
    EXPECT_EQ(d.InformationsSysteme.first(), QStringLiteral("Réglages : ") + FichierReglages());
    EXPECT_EQ(d.InformationsSysteme.last(), QStringLiteral("Thème : Classique"));
    // The report starts with the general system lines, then repeats those of the about window
    // unchanged and in the same order. Skipping the first group must leave exactly the second.
    EXPECT_EQ(f.LignesRapport(d).mid(LireInformationsSysteme().size()), d.InformationsSysteme);
    EXPECT_EQ(f.CouleursAPropos().Logo, QColor(0x00, 0x20, 0x60));
}

TEST_F(Menus, LesIncidentsPortentLeProduitEtLEcranOuvert) {
    TkFormPrincipale f;
    // Read after the window is built, because building it is what sets up the incidents. The
    // window is not even shown here.
    const TkConfigIncidents config = ConfigIncidents();
    EXPECT_EQ(config.Produit, QStringLiteral("Orv Ledra"));
    EXPECT_EQ(config.Version, QStringLiteral("1.1.3"));
    EXPECT_FALSE(config.AvecNomDuPoste);
    EXPECT_TRUE(config.Adresse.isEmpty());
    const TkIncident incident = NouvelIncident(TkGenreIncident::giManuel);
    // The screen is named by the class of the open page, not by its caption, so it does not change
    // with the language.
    EXPECT_EQ(incident.Contexte.Ecran, QStringLiteral("TkPageAVenir"));
    EXPECT_TRUE(incident.Contexte.Annexe.contains(QStringLiteral("Base : aucune entreprise décrite")));
    EXPECT_TRUE(incident.Contexte.Action.isEmpty());
}

TEST_F(Menus, LeDiagnosticDitLEtatDeLaBase) {
    // Gives the index of the first line with that beginning, or -1. The cast is needed because
    // both returns of a lambda must have the same type.
    const auto avant = [](const QStringList& ALignes, const QString& ADebut) {
        for (qsizetype i = 0; i < ALignes.size(); ++i)
            if (ALignes[i].startsWith(ADebut)) return i;
        return qsizetype(-1);
    };
    {
        const QStringList l = DiagnosticSession();
        EXPECT_EQ(l, (QStringList{QStringLiteral("Base : aucune entreprise décrite"),
                                  QStringLiteral("Copies de sûreté : ") + DossierCopies()}));
    }
    {
        const QString dossier = DossierEntreprises() + QStringLiteral("/1");
        QDir().mkpath(dossier);
        // 4096 letters x are no SQLite database, so opening must refuse the file and leave a
        // reason, which then takes the place of the first diagnostic line.
        EcrireOctets(dossier + QStringLiteral("/entreprise.sqlite"), QByteArray(4096, 'x'));
        OuvrirEntreprise();
        ASSERT_FALSE(RefusBase().isEmpty());
        EXPECT_EQ(DiagnosticSession().first(), QStringLiteral("Base refusée : ") + RefusBase());
        // Closed before its folder is removed, so that the next opening finds only the sound
        // database made below.
        FermerEntreprise();
        QDir(dossier).removeRecursively();
    }
    const QString chemin = NouvelleBaseEntreprise(DossierEntreprises());
    // The trigger is removed while the company is closed. A gap in the schema does not stop the
    // opening: it is reported in the diagnostic, with the trigger's name.
    AltererBrut(chemin, QStringLiteral("DROP TRIGGER FACTURES_FIGE_U"));
    OuvrirEntreprise();
    ASSERT_NE(BaseOuverte(), nullptr);
    QStringList l = DiagnosticSession();
    // value() gives an empty string past the end of the list, so a short diagnostic fails the
    // check instead of crashing.
    EXPECT_EQ(l.value(0), QStringLiteral("Base : ") + chemin);
    EXPECT_TRUE(l.value(1).startsWith(QStringLiteral("Version du schéma de la base : "))) << l.join('|').toStdString();
    EXPECT_EQ(l.value(2), QStringLiteral("Écarts du schéma : Le déclencheur FACTURES_FIGE_U, qui fige le registre, manque."));
    EXPECT_TRUE(l.value(3).startsWith(QLatin1String("Plateforme : ")));

    // A failed copy: its sentence is the last line before the theme's.
    const QString fichier = NouveauDossier() + QStringLiteral("/pas-un-dossier");
    // A plain file where a folder is expected makes the copy fail.
    EcrireOctets(fichier, "x");
    ChoisirDossierCopies(fichier);
    QString erreur;
    EXPECT_FALSE(FaireCopieDeSurete(QStringLiteral("essai"), erreur));
    TkFormPrincipale f;
    l = f.DonneesAPropos().InformationsSysteme;
    ASSERT_GE(l.size(), 2);
    EXPECT_TRUE(EchecDeCopie().startsWith(QStringLiteral("La copie de sûreté du "))) << EchecDeCopie().toStdString();
    EXPECT_EQ(l[l.size() - 2], EchecDeCopie());
    EXPECT_GT(avant(l, QStringLiteral("Copies de sûreté : ")), avant(l, QStringLiteral("Plateforme : ")));
    ChoisirDossierCopies(QString());

    // Unreadable platform settings: their message, no status line.
    FermerEntreprise();
    // The company is closed first, then altered and opened again, so the diagnostic reads the
    // database without its table.
    AltererBrut(chemin, QStringLiteral("DROP TABLE PLATEFORME"));
    OuvrirEntreprise();
    ASSERT_NE(BaseOuverte(), nullptr) << RefusBase().toStdString();
    l = DiagnosticSession();
    const qsizetype p = avant(l, QStringLiteral("Plateforme : "));
    ASSERT_GE(p, 0);
    // The platform line is still there, but now carries the error, recognised by the name of the
    // missing table.
    EXPECT_TRUE(l[p].contains(QLatin1String("PLATEFORME"))) << l[p].toStdString();
    EXPECT_EQ(avant(l, QStringLiteral("Dernière relève")), -1);
}

TEST_F(Menus, LeLogoOuvreLAProposSurLesDonneesDeLaFenetre) {
    TkFormPrincipale f;
    Montrer(f);
    QString titre, lignes;
    // The about window is modal, so the click below does not return until it closes. The timer is
    // therefore set first and fires inside the window's own event loop, where it reads the texts
    // and closes it. If no such window is found, the strings stay empty and the checks fail.
    QTimer::singleShot(0, [&] {
        auto* fenetre = qobject_cast<TkFenetreAPropos*>(QApplication::activeModalWidget());
        if (!fenetre) return;
        titre = fenetre->windowTitle();
        // The information window is built only to read its lines and is not shown; it is destroyed
        // when the lambda ends.
        const std::unique_ptr<TkFenetreInformations> infos = fenetre->CreerInformations();
        lignes = infos->Lignes().join(QLatin1Char('\n'));
        fenetre->reject();
    });
    ClicEntete(f, f.Entete()->ZoneLogo());
    EXPECT_TRUE(titre.contains(QStringLiteral("Orv Ledra"))) << titre.toStdString();
    EXPECT_TRUE(lignes.contains(QStringLiteral("Base : aucune entreprise décrite\nCopies de sûreté : ") + DossierCopies()))
        << lignes.toStdString();
    EXPECT_TRUE(lignes.endsWith(QStringLiteral("Thème : Classique")));
}

// A damaged language file, chosen or merely present: the program starts, its
// menus open, the about window and the support report show, each text in
// French where the file fails.
TEST_F(Menus, UnFichierDeLangueAbimeLaisseLeFrancais) {
    // A sound German file lies beside the damaged one and has to stay in the menu in every case.
    AvecAllemand();
    // A reader that called itself once per bracket could exhaust the stack on this. The file has
    // to count as unreadable and the program go on.
    const QByteArray profond(100000, '[');
    const struct {
        const char* Nom;
        QByteArray Octets;
        // True when the file can be read despite its poor texts: its code is then kept and listed.
        // Otherwise the program falls back to "fr" and the menu leaves the file out.
        bool Lisible;
    } cas[] = {
        {"imbrication profonde", "{\"Demandez-moi\": \"Ask me\", \"x\": " + profond + QByteArray(100000, ']') + "}", false},
        {"imbrication sous une note", "{\"_\": " + profond + QByteArray(100000, ']') + ", \"Demandez-moi\": \"Ask me\"}", false},
        {"pas du JSON", "{\"_langue\": \"Abîmé\", \"Demandez-moi\": ", false},
        {"valeurs vides", "{\"_langue\": \"\", \"Demandez-moi\": \"\", \"Factures\": \" \", \"Langue\": \"\", "
                          "\"Celle du système\": \"\", \"Journal des derniers jours\": \"\"}", true},
        {"jokers faux", "{\"Réglages : %s\": \"Settings: %d\", \"Données : %s\": \"Data: %s %s\", \"Thème : %s\": \"\", "
                        "\"Base : aucune entreprise décrite\": \"\", \"Copies de sûreté : %s\": \"%d\", "
                        "\"Compte : %s, administrateur : %s\": \"%s %s %s\", \"Langue de l'interface : %s (%s)\": \"%d\"}", true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        DossierImpose = NouveauDossier();
        EcrireOctets(FLangues + QStringLiteral("/ab.json"), c.Octets);
        // Written after the new folder is in force and before the window is built, since it is the
        // window that loads the stored language. SetUp had loaded French.
        EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Langue"), QStringLiteral("ab"));
        TkFormPrincipale f;
        Montrer(f);
        EXPECT_EQ(TkLangue::Code(), QLatin1String(c.Lisible ? "ab" : "fr"));
        // French in every case, for different reasons: the first two files do hold "Ask me" but
        // are rejected whole, the next is cut short, the fourth has an empty text and the last has
        // none for this caption.
        EXPECT_EQ(f.Entete()->Demande(), QStringLiteral("Demandez-moi"));
        EXPECT_EQ(f.findChild<TkPage*>(QStringLiteral("FFactures"))->NomMenu(), QStringLiteral("Factures"));

        ClicEntete(f, f.Entete()->ZoneLangue());
        ASSERT_TRUE(f.MenuLangues() && f.MenuLangues()->isVisible());
        // Neither readable file gives itself a usable name, one being empty and the other absent,
        // so the menu shows the code "ab" instead.
        EXPECT_EQ(Legendes(f.MenuLangues()->Elements),
                  c.Lisible ? QStringList({"Celle du système", "-", "Français", "ab", "Deutsch"})
                            : QStringList({"Celle du système", "-", "Français", "Deutsch"}));
        f.MenuLangues()->Fermer();
        f.MontrerMenuGeneral(QPoint(100, 100), false);
        EXPECT_EQ(f.MenuGeneral()->Elements[0].Legende, QStringLiteral("Langue"));
        f.MenuGeneral()->Fermer();

        QStringList lignes;
        QTimer::singleShot(0, [&] {
            auto* fenetre = qobject_cast<TkFenetreAPropos*>(QApplication::activeModalWidget());
            if (!fenetre) return;
            lignes = fenetre->CreerInformations()->Lignes();
            fenetre->reject();
        });
        ClicEntete(f, f.Entete()->ZoneLogo());
        const QString texte = lignes.join(QLatin1Char('\n'));
        // These are the lines whose translations are empty or have placeholders that differ in
        // kind or number from the French. Using them as they stand would lose or garble the
        // values, so the French pattern must be used. Only the beginning of the account line is
        // compared, as the rest depends on the machine.
        for (const QString& attendue : {QStringLiteral("Réglages : ") + FichierReglages(), QStringLiteral("Données : ") + DossierDonnees(),
                                        QStringLiteral("Thème : Classique"), QStringLiteral("Base : aucune entreprise décrite"),
                                        QStringLiteral("Copies de sûreté : ") + DossierCopies(), QStringLiteral("Compte : ")})
            EXPECT_TRUE(texte.contains(attendue)) << attendue.toStdString() << "\n" << texte.toStdString();

        const QString rapport = f.RapportSupport();
        // The report ends its lines with CR LF, and its section titles follow the same rule: an
        // empty translation leaves the French one.
        EXPECT_TRUE(rapport.contains(QStringLiteral("\r\n== Journal des derniers jours\r\n"))) << rapport.toStdString();
        EXPECT_TRUE(rapport.contains(QStringLiteral("Thème : Classique\r\n"))) << rapport.toStdString();
        f.close();
        // The loaded language is global and outlives the window, so it is put back before the next
        // case.
        TkLangue::Charger(QStringLiteral("fr"));
    }
}
