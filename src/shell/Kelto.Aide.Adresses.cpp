// Where the help's pages are and what the help window decides about them:
// the pages' folder and a topic's address, the theme script, the navigation
// policy, the opener of outside addresses and the fallback to the browser.
#include "Kelto.Aide.Adresses.h"

#include <QFileInfo>
#include <QUrlQuery>

#include "Hote.Format.h"
#include "Hote.Systeme.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {

// Folder set by PoserDossierAide; empty means the default search. Being local to the function, it
// is built on first use, whatever the start-up order of other static objects.
QString& DossierPose() {
    static QString d;
    return d;
}

std::function<void(const QString&)>& Ouvreur() {
    static std::function<void(const QString&)> o;
    return o;
}

bool ParNavigateur = false;

// An opener set by PoserOuvreurAide returns nothing, so its call counts as success; only the
// default opener can report a refusal.
bool OuvrirDehors(const QString& AAdresse) {
    if (!Ouvreur()) return OuvrirExterne(AAdresse);
    Ouvreur()(AAdresse);
    return true;
}

QString CouleurHtml(const QColor& C) {
    return QStringLiteral("#%1%2%3")
        .arg(C.red(), 2, 16, QLatin1Char('0'))
        .arg(C.green(), 2, 16, QLatin1Char('0'))
        .arg(C.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

}  // namespace

QString DossierAide() {
    if (!DossierPose().isEmpty()) return DossierPose();
    const QString exe = DossierExecutable();
    const QString voisin = exe + QStringLiteral("aide/");
    // Installed as <prefix>/bin/orv-ledra, the pages lie in <prefix>/share.
    if (!QFileInfo(voisin).isDir() && exe.endsWith(QLatin1String("/bin/"))) {
        // For "/usr/bin/", dropping the last 4 characters leaves "/usr/". When this folder is
        // missing too, the one beside the executable is returned even though it does not exist, so
        // a caller has to test for the page itself, as OuvrirLAide does.
        const QString partage = exe.chopped(4) + QStringLiteral("share/orv-ledra/aide/");
        if (QFileInfo(partage).isDir()) return partage;
    }
    return voisin;
}

void PoserDossierAide(const QString& ADossier) {
    // The slash is needed because file names are appended directly; empty stays empty, as that
    // restores the default.
    DossierPose() = ADossier.isEmpty() || ADossier.endsWith(QLatin1Char('/')) ? ADossier : ADossier + QLatin1Char('/');
}

QUrl AdresseAide(const QString& ASujet) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(DossierAide() + QStringLiteral("index.html")).absoluteFilePath());
    QUrlQuery requete;
    requete.addQueryItem(QStringLiteral("langue"), TkLangue::Code());
    url.setQuery(requete);
    if (!ASujet.isEmpty()) url.setFragment(ASujet);
    return url;
}

QString ScriptTheme() {
    const std::pair<const char*, QColor> membres[] = {
        {"fond", CouleurFond},       {"panneau", CouleurPanneau}, {"carte", CouleurCarte},   {"creux", CouleurCreux},
        {"bord", CouleurSurvol},     {"texte", CouleurTexte},     {"texte2", CouleurTexte2}, {"texte3", CouleurTexte3},
        {"accent", CouleurAccent},   {"rouge", CouleurErreur},    {"vert", CouleurSucces},   {"orange", QColor(0xF9, 0x73, 0x16)},
    };
    QString s = QStringLiteral("window.orvTheme && window.orvTheme({");
    // Each colour ends with a comma, which stays valid because "clair" follows the last one.
    for (const auto& [nom, couleur] : membres) s += QLatin1String(nom) + QStringLiteral(":\"") + CouleurHtml(couleur) + QStringLiteral("\",");
    s += QStringLiteral("clair:") + (ThemeClair() ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("});");
    return s;
}

TkDecisionAide DecisionNavigation(const QUrl& AAdresse, bool ANouvelleFenetre) {
    const QString schema = AAdresse.scheme().toLower();
    // Tested before ANouvelleFenetre, so a web link that asks for a new window still opens outside
    // instead of being refused.
    if (schema == QLatin1String("http") || schema == QLatin1String("https") || schema == QLatin1String("mailto"))
        return TkDecisionAide::daExterne;
    if (ANouvelleFenetre) return TkDecisionAide::daRefuser;
    if (AAdresse.toString() == QLatin1String("about:blank")) return TkDecisionAide::daCharger;
    if (schema != QLatin1String("file") || !AAdresse.isLocalFile()) return TkDecisionAide::daRefuser;
    // The canonical path: no "..", no link leads out of the help.
    const QString dossier = QFileInfo(DossierAide()).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing page is refused
    // below.
    const QString chemin = QFileInfo(AAdresse.toLocalFile()).canonicalFilePath();
    if (dossier.isEmpty() || chemin.isEmpty()) return TkDecisionAide::daRefuser;
    // With the slash added, a help folder "/x/aide" does not let in "/x/aide2/a.html".
    return chemin.startsWith(dossier + QLatin1Char('/')) ? TkDecisionAide::daCharger : TkDecisionAide::daRefuser;
}

void PoserOuvreurAide(std::function<void(const QString&)> AOuvreur) { Ouvreur() = std::move(AOuvreur); }
bool OuvrirHorsDeLAide(const QString& AAdresse) { return OuvrirDehors(AAdresse); }
bool AideParNavigateur() { return ParNavigateur; }

void PasserAuNavigateur(const QString& ARaison) {
    // Only the first reason is logged until OublierLeNavigateur: OuvrirLAide calls this again
    // after giving up the window for an administrator account, and that second reason is dropped.
    if (ParNavigateur) return;
    ParNavigateur = true;
    Journaliser(Format(QStringLiteral("Aide : affichage web indisponible (%s), navigateur par défaut"), {ARaison}));
}

void OublierLeNavigateur() { ParNavigateur = false; }
