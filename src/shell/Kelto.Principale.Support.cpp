// What the main window gives the about, support and incident windows: the
// session's diagnostic lines, the about window's data and colours, the
// support report, the incident configuration and context.
#include "Kelto.Principale.h"

#include <QPointer>

#include "Kelto.MiseAJour.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Principale.Interne.h"
#include "Kelto.RapportSupport.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- about, support and incidents

QStringList DiagnosticSession() {
    // The first lines depend on the base: open, refused with its reason, or none. The backup lines
    // follow in all three cases, so a report still shows them when no base could be opened.
    QStringList lignes;
    if (TkBase* base = BaseOuverte()) {
        lignes << FormatTraduit(QStringLiteral("Base : %s"), {base->Chemin()});
        int version = 0;
        // A schema version that cannot be read is reported as 0, and the remaining lines are still
        // gathered.
        try {
            version = base->VersionSchema();
        } catch (...) {
        }
        lignes << FormatTraduit(QStringLiteral("Version du schéma de la base : %d"), {version});
        if (!base->EcartsDeSchema().isEmpty())
            lignes << FormatTraduit(QStringLiteral("Écarts du schéma : %s"), {base->EcartsDeSchema().join(QStringLiteral("; "))});
        // When the platform settings cannot be read, the error's message takes the place of their
        // description under the same label, so the failure itself appears in the report.
        try {
            const TkReglagesPlateforme reglages = LireReglagesPlateforme(*base);
            lignes << FormatTraduit(QStringLiteral("Plateforme : %s"), {reglages.EnClair()});
            if (!reglages.ReleveLe.isEmpty())
                lignes << FormatTraduit(QStringLiteral("Dernière relève des statuts : %s"), {reglages.ReleveLe});
        } catch (const Exception& e) {
            lignes << FormatTraduit(QStringLiteral("Plateforme : %s"), {e.Message()});
        } catch (const std::exception& e) {
            lignes << FormatTraduit(QStringLiteral("Plateforme : %s"), {QString::fromUtf8(e.what())});
        }
    } else if (!RefusBase().isEmpty()) {
        lignes << FormatTraduit(QStringLiteral("Base refusée : %s"), {RefusBase()});
    } else {
        lignes << Traduire(QStringLiteral("Base : aucune entreprise décrite"));
    }
    lignes << FormatTraduit(QStringLiteral("Copies de sûreté : %s"), {DossierCopies()});
    if (!DerniereCopie().isEmpty()) lignes << FormatTraduit(QStringLiteral("Dernière copie : %s"), {DerniereCopie()});
    if (!EchecDeCopie().isEmpty()) lignes << EchecDeCopie();
    return lignes;
}

// The about window and the support report both start from this structure, so a line added to
// InformationsSysteme reaches both.
TkDonneesAPropos TkFormPrincipale::DonneesAPropos() const {
    TkDonneesAPropos d;
    d.Logiciel = QStringLiteral("Orv Ledra");
    d.Produit = QStringLiteral("Ledra");
    d.VersionAffichee = VersionCourte(VersionProgramme);
    d.VersionComplete = VersionProgramme;
    d.AvecRapport = true;
    d.FormeJuridique = QStringLiteral("SAS");
    d.Commune = QStringLiteral(LEDRA_COMMUNE_EDITEUR);
    d.Site = QStringLiteral(LEDRA_NOM_SITE_EDITEUR);
    d.AdresseSite = QStringLiteral(LEDRA_SITE_EDITEUR);
    d.AdresseNouveautes = d.AdresseSite;
    // The site's address may be configured with or without its final slash; either way exactly one
    // slash comes before the paths added below.
    const QString site = d.AdresseSite.endsWith(QLatin1Char('/')) ? d.AdresseSite : d.AdresseSite + QLatin1Char('/');
    d.AdresseCgv = site + QStringLiteral("cgv/");
    d.AdresseMentions = site + QStringLiteral("mentions-legales/");
    d.Support = QStringLiteral(LEDRA_SUPPORT_EDITEUR);
    // Names and addresses are read as Latin-1, which suits their plain ASCII text. Roles and
    // licences arrive as QString because their translated text can hold accents.
    const auto composant = [](const char* ANom, const QString& ARole, const QString& ALicence, const char* AAdresse) {
        return TkComposantLibre{QLatin1String(ANom), ARole, ALicence, QLatin1String(AAdresse)};
    };
    d.Composants = {
        composant("Qt", Traduire(QStringLiteral("fenêtres et réseau")), "LGPL-3.0", "https://www.qt.io/"),
#ifdef LEDRA_AIDE_WEB
        // The help window's engine; the link leads to the notices of the components it carries.
        composant("Qt WebEngine", Traduire(QStringLiteral("fenêtre d'aide")), "LGPL-3.0",
                  "file:///usr/share/doc/libqt6webenginecore6/copyright"),
#endif
        composant("SQLite", Traduire(QStringLiteral("registre des factures")), Traduire(QStringLiteral("domaine public")),
                  "https://sqlite.org/"),
        composant("zlib", Traduire(QStringLiteral("compression")), "Zlib", "https://zlib.net/"),
        composant("libcurl", Traduire(QStringLiteral("échanges avec la plateforme")), "curl", "https://curl.se/"),
        composant("OpenSSL", Traduire(QStringLiteral("chiffrement et signatures")), "Apache-2.0", "https://www.openssl.org/"),
        composant("libzip", Traduire(QStringLiteral("archives")), "BSD-3-Clause", "https://libzip.org/"),
        composant("Tesseract", Traduire(QStringLiteral("lecture des documents scannés")), "Apache-2.0",
                  "https://github.com/tesseract-ocr/tesseract"),
        composant("Poppler", Traduire(QStringLiteral("lecture des PDF")), "GPL-2.0-or-later", "https://poppler.freedesktop.org/"),
        composant("Little CMS", Traduire(QStringLiteral("profils de couleur des PDF")), "MIT", "https://www.littlecms.com/"),
        composant("Liberation", Traduire(QStringLiteral("polices des factures")), "OFL-1.1",
                  "https://github.com/liberationfonts/liberation-fonts"),
    };
    // The order here is the order of the report: the folders, then the session's lines, then the
    // theme.
    d.InformationsSysteme << FormatTraduit(QStringLiteral("Réglages : %s"), {FichierReglages()})
                          << FormatTraduit(QStringLiteral("Données : %s"), {DossierDonnees()})
                          << FormatTraduit(QStringLiteral("Entreprises : %s"), {DossierEntreprises()})
                          << DiagnosticSession()
                          << FormatTraduit(QStringLiteral("Thème : %s"), {NomDuTheme(ThemeCourant)});
    return d;
}

// The colours are copied as they stand at the call. A palette handed out earlier does not follow a
// theme change; this must be called again.
TkCouleursAPropos TkFormPrincipale::CouleursAPropos() {
    TkCouleursAPropos c;
    c.Fond = CouleurPanneau;
    c.Carte = CouleurCarte;
    c.Survol = CouleurSurvol;
    c.Bordure = CouleurBordure;
    c.Texte = CouleurTexte;
    c.Texte2 = CouleurTexte2;
    c.Texte3 = CouleurTexte3;
    c.Accent = CouleurAccent;
    // Theme 0 gives the logo its own blue; the other themes draw it in the text colour.
    c.Logo = ThemeCourant == 0 ? BleuNom : CouleurTexte;
    c.PoliceUI = PoliceTexte;
    return c;
}

// The system's own lines come first, then those of ADonnees. Taking the data as a parameter lets a
// caller that already has them avoid gathering them again.
QStringList TkFormPrincipale::LignesRapport(const TkDonneesAPropos& ADonnees) const {
    return LireInformationsSysteme() + ADonnees.InformationsSysteme;
}

QString TkFormPrincipale::RapportSupport() const { return ComposerRapportSupport(LignesRapport(DonneesAPropos())); }

// The about window sends its actions back as numbers through SurActionAPropos, and its links go
// out through OuvrirExterne.
void TkFormPrincipale::SurClicLogo() {
    MontrerAPropos(this, DonneesAPropos(), CouleursAPropos(), [this](int AAction) { SurActionAPropos(AAction); },
                   [](const QString& AAdresse) { OuvrirExterne(AAdresse); });
}

void TkFormPrincipale::SurActionAPropos(int AAction) {
    // Any other action number is ignored.
    if (AAction == ActionRapportSupport) RapportPourLeSupport();
}

void TkFormPrincipale::DemanderAuSupportDepuisEntete() {
    AjouterAuFil(QStringLiteral("demandez-moi"));
    // The report is passed as a callback, so it is composed when the request window asks for it
    // and describes the session at that moment.
    if (MontrerDemandeSupport) MontrerDemandeSupport(this, [this] { return RapportSupport(); });
}

void TkFormPrincipale::RapportPourLeSupport() {
    AjouterAuFil(QStringLiteral("rapport pour le support"));
    TkIncident incident = IncidentManuel();
    // Here the report is composed before the window opens, unlike the support request, because the
    // incident carries its annex as finished text.
    incident.Contexte.Annexe = RapportSupport();
    if (MontrerRapportIncident) MontrerRapportIncident(this, incident);
}

// The order matters: the hook set in main reads back the configuration, the colours and the
// context callback when it installs the interception. All three must therefore be defined before
// the last line.
void TkFormPrincipale::ConfigurerLesIncidents() {
    TkConfigIncidents config;
    config.Produit = QStringLiteral("Orv Ledra");
    config.Version = VersionProgramme;
    config.AvecNomDuPoste = false;
    DefinirConfigIncidents(config);
    // The callback may outlive the window (a report made after it closed).
    DefinirSurContexteIncident([fenetre = QPointer<TkFormPrincipale>(this)] {
        // The QPointer becomes null once the window is destroyed, and the report then gets an
        // empty context instead of reaching a dead object.
        return fenetre ? fenetre->ContexteIncident() : TkContexteIncident();
    });
    if (PaletteIncidents) PaletteIncidents(CouleursAPropos());
    if (InterceptionIncidents) InterceptionIncidents();
}

TkContexteIncident TkFormPrincipale::ContexteIncident() const {
    TkContexteIncident contexte;
    try {
        if (FNavigation) {
            const QList<TkPage*>& pages = FNavigation->Pages();
            const int choix = FNavigation->Choix();
            // The choice starts at 0 even with no page added, so the upper bound is needed too:
            // with an empty list, 0 < 0 fails and Ecran stays empty.
            if (choix >= 0 && choix < pages.size()) contexte.Ecran = NomDeClasse(pages[choix]);
        }
        // This comes after the screen's name because composing the report does far more work and
        // may fail; the name already stored is then kept.
        contexte.Annexe = RapportSupport();
    } catch (...) {
        // The report goes out with what could be gathered.
    }
    return contexte;
}
