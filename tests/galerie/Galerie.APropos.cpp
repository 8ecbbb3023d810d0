// The about and system-information windows, in the support windows' own dark
// palette and in the main window's palette of the current theme.
#include <QImage>
#include <QTest>

#include "Galerie.h"
#include "Kelto.Principale.h"
#include "Kelto.Theme.h"
#include "Orv.APropos.h"

namespace {

// Sample data in two degrees: with false only the names, the versions and the date are set, so the
// window is painted with its optional fields at their defaults.
TkDonneesAPropos Donnees(bool AComplet) {
    TkDonneesAPropos d;
    d.Logiciel = QStringLiteral("Orv Ledra");
    d.Produit = QStringLiteral("Ledra");
    d.VersionAffichee = QStringLiteral("1.1");
    d.VersionComplete = QStringLiteral("1.1.3");
    d.DateVersion = TkDate::Encoder(2026, 3, 2);
    if (!AComplet) return d;
    d.AvecRapport = true;
    d.FormeJuridique = QStringLiteral("SAS");
    d.Commune = QStringLiteral("Lyon");
    d.Site = QStringLiteral("orv-verizuzezozo.example");
    d.AdresseSite = QStringLiteral("https://orv-verizuzezozo.example/");
    d.AdresseNouveautes = QStringLiteral("https://orv-verizuzezozo.example/nouveautes");
    d.AdresseCgv = QStringLiteral("https://orv-verizuzezozo.example/cgv");
    d.AdresseMentions = QStringLiteral("https://orv-verizuzezozo.example/mentions");
    d.Support = QStringLiteral("support@orv-verizuzezozo.example");
    d.Revendeur = QStringLiteral("Revendu et installé par Bureau Plus, Villeurbanne");
    // The entries differ in what they lack: SQLite has no address, zlib neither role nor address,
    // so the picture covers incomplete rows.
    d.Composants = {{QStringLiteral("Qt"), QStringLiteral("interface et dessin"), QStringLiteral("LGPL 3"), QStringLiteral("https://qt.example/")},
                    {QStringLiteral("SQLite"), QStringLiteral("base de l'entreprise"), QStringLiteral("domaine public"), QString()},
                    {QStringLiteral("zlib"), QString(), QStringLiteral("zlib"), QString()}};
    // Fixed text rather than values read from the machine, so that the picture does not change
    // with the computer that paints it.
    d.InformationsSysteme = {QStringLiteral("Données : %XDG_DATA_HOME%/Orv Verizuzezozo/Orv Ledra"), QStringLiteral("Thème : Sombre")};
    return d;
}

// The result of the wait is dropped on purpose: grab renders the widget itself, so a picture is
// made even if the window system never reports the exposure.
QImage Montrer(QWidget& AFenetre) {
    AFenetre.show();
    (void)QTest::qWaitForWindowExposed(&AFenetre);
    return AFenetre.grab().toImage();
}

QImage APropos(bool AComplet, bool ATheme) {
    TkFenetreAPropos f(nullptr, Donnees(AComplet), ATheme ? TkFormPrincipale::CouleursAPropos() : CouleursAProposParDefaut(), {}, {});
    return Montrer(f);
}

// The about window is built only to create the second one and is not shown. It needs the full
// data, since the system lines are left empty otherwise. Declared first, it outlives the window it
// created.
QImage Informations(bool ATheme) {
    TkFenetreAPropos f(nullptr, Donnees(true), ATheme ? TkFormPrincipale::CouleursAPropos() : CouleursAProposParDefaut(), {}, {});
    std::unique_ptr<TkFenetreInformations> infos = f.CreerInformations();
    return Montrer(*infos);
}

}  // namespace

// The scene list pairs a name with a function without arguments, hence one wrapper for each
// combination of data and palette.
QImage SceneAProposComplet() { return APropos(true, false); }
QImage SceneAProposVide() { return APropos(false, false); }
QImage SceneInformationsSysteme() { return Informations(false); }
QImage SceneAProposCompletTheme() { return APropos(true, true); }
QImage SceneAProposVideTheme() { return APropos(false, true); }
QImage SceneInformationsSystemeTheme() { return Informations(true); }

// The scenes of this file, in their order.
QList<TkScene> ScenesAPropos() {
    return {{"a-propos", SceneAProposComplet},
            {"a-propos-vide", SceneAProposVide},
            {"informations-systeme", SceneInformationsSysteme},
            {"a-propos-theme", SceneAProposCompletTheme},
            {"a-propos-vide-theme", SceneAProposVideTheme},
            {"informations-systeme-theme", SceneInformationsSystemeTheme}};
}
