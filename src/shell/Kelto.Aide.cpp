#include "Kelto.Aide.h"

#include <QFileInfo>
#include <QUrlQuery>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.Json.h"
#include "Hote.Systeme.h"
#include "Kelto.Dialogue.h"
#include "Kelto.EReporting.h"
#include "Kelto.Outils.h"
#include "Kelto.Principale.h"
#ifdef LEDRA_AIDE_WEB
#include "Kelto.FenetreAide.h"
#endif
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {

QString& DossierPose() {
    static QString d;
    return d;
}

std::function<void(const QString&)>& Ouvreur() {
    static std::function<void(const QString&)> o;
    return o;
}

bool ParNavigateur = false, FenetreInterdite = false;

void OuvrirDehors(const QString& AAdresse) {
    if (Ouvreur())
        Ouvreur()(AAdresse);
    else
        OuvrirExterne(AAdresse);
}

QString CouleurHtml(const QColor& C) {
    return QStringLiteral("#%1%2%3")
        .arg(C.red(), 2, 16, QLatin1Char('0'))
        .arg(C.green(), 2, 16, QLatin1Char('0'))
        .arg(C.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A whole number written in decimal digits, an optional sign first; 0 otherwise.
int NombreOuZero(const QString& ATexte) {
    bool ok = false;
    const int n = ATexte.toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

QString DossierAide() {
    if (!DossierPose().isEmpty()) return DossierPose();
    const QString exe = DossierExecutable();
    const QString voisin = exe + QStringLiteral("aide/");
    // Installed as <prefix>/bin/orv-ledra, the pages lie in <prefix>/share.
    if (!QFileInfo(voisin).isDir() && exe.endsWith(QLatin1String("/bin/"))) {
        const QString partage = exe.chopped(4) + QStringLiteral("share/orv-ledra/aide/");
        if (QFileInfo(partage).isDir()) return partage;
    }
    return voisin;
}

void PoserDossierAide(const QString& ADossier) {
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
    for (const auto& [nom, couleur] : membres) s += QLatin1String(nom) + QStringLiteral(":\"") + CouleurHtml(couleur) + QStringLiteral("\",");
    s += QStringLiteral("clair:") + (ThemeClair() ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("});");
    return s;
}

TkDecisionAide DecisionNavigation(const QUrl& AAdresse, bool ANouvelleFenetre) {
    const QString schema = AAdresse.scheme().toLower();
    if (schema == QLatin1String("http") || schema == QLatin1String("https") || schema == QLatin1String("mailto"))
        return TkDecisionAide::daExterne;
    if (ANouvelleFenetre) return TkDecisionAide::daRefuser;
    if (AAdresse.toString() == QLatin1String("about:blank")) return TkDecisionAide::daCharger;
    if (schema != QLatin1String("file") || !AAdresse.isLocalFile()) return TkDecisionAide::daRefuser;
    // The canonical path: no "..", no link leads out of the help.
    const QString dossier = QFileInfo(DossierAide()).canonicalFilePath();
    const QString chemin = QFileInfo(AAdresse.toLocalFile()).canonicalFilePath();
    if (dossier.isEmpty() || chemin.isEmpty()) return TkDecisionAide::daRefuser;
    return chemin.startsWith(dossier + QLatin1Char('/')) ? TkDecisionAide::daCharger : TkDecisionAide::daRefuser;
}

TkDate LireDateIso(const QString& ATexte, TkDate ADefaut) {
    if (ATexte.size() < 10) return ADefaut;
    const int annee = NombreOuZero(ATexte.mid(0, 4)), mois = NombreOuZero(ATexte.mid(5, 2)),
              jour = NombreOuZero(ATexte.mid(8, 2));
    if (annee < 0 || mois < 0 || jour < 0)
        throw EkAide(Format(QStringLiteral("Date hors limites : %s"), {ATexte.left(10)}));
    const TkDate d = TkDate::Encoder(annee, mois, jour);
    return d.EstVide() ? ADefaut : d;
}

QString DateIso(TkDate ADate) { return ADate.EnTexteIso(); }

namespace {
// A period whose dates the calendar cannot carry (a sale on 31 December 9999
// is declared in the year 10000) gets no answer rather than a wrong one.
const TkPeriodeER& PeriodeDuCalendrier(const TkPeriodeER& APeriode, TkDate ADate) {
    for (const TkDate d : {APeriode.Debut, APeriode.Fin, APeriode.LimiteVentes, APeriode.LimitePaiements}) {
        // Beyond the calendar a day count reads as none (day 0).
        if (d.Jours() == 0 || !d.VersQDate().isValid())
            throw EkAide(Format(QStringLiteral("Date hors limites : %s"), {DateIso(ADate)}));
    }
    return APeriode;
}
}  // namespace

QString RepondreQuestion(const QString& AQuestion) {
    const std::optional<TkJson> question = EssayerLireJson(AQuestion.toUtf8(), TailleMaxQuestion, 8);
    if (!question || !question->is_object()) {
        TkEcrivainJson e;
        e.DebutObjet().Membre(QStringLiteral("erreur"), QStringLiteral("question illisible")).FinObjet();
        return QString::fromUtf8(e.Octets());
    }
    const TkJson& q = *question;
    QString regime = JsonTexte(q, "regime");
    if (regime.isEmpty()) regime = QStringLiteral("REEL_MENSUEL");
    const TkDate vente = LireDateIso(JsonTexte(q, "date"), Aujourdhui().DatePart());
    const TkPeriodeER p = PeriodeDuCalendrier(PeriodeDeDate(regime, vente), vente);
    TkEcrivainJson e;
    e.DebutObjet().Membre(QStringLiteral("cas"), JsonTexte(q, "cas"));
    e.Cle(QStringLiteral("vente"))
        .DebutObjet()
        .Membre(QStringLiteral("periode"), p.Libelle())
        .Membre(QStringLiteral("limite"), DateIso(p.LimiteVentes))
        .FinObjet();
    e.Cle(QStringLiteral("paiements")).DebutTableau();
    if (const TkJson* dates = JsonMembre(q, "dates"); dates && dates->is_array())
        for (const TkJson& element : *dates) {
            const TkDate d = LireDateIso(JsonValeurTexte(element), vente);
            const TkPeriodeER periode = PeriodeDuCalendrier(PeriodeDeDate(regime, d), d);
            e.DebutObjet()
                .Membre(QStringLiteral("date"), DateIso(d))
                .Membre(QStringLiteral("periode"), periode.Libelle())
                .Membre(QStringLiteral("limite"), DateIso(periode.LimitePaiements))
                .FinObjet();
        }
    e.FinTableau().FinObjet();
    return QString::fromUtf8(e.Octets());
}

QString RepondreQuestionDePage(const QString& AQuestion) {
    try {
        return RepondreQuestion(AQuestion);
    } catch (const Exception& e) {
        Journaliser(QStringLiteral("Aide : cas pratique sans réponse : ") + e.Message());
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Aide : cas pratique sans réponse : ") + QString::fromUtf8(e.what()));
    }
    return QString();
}

void OuvrirLAide(const QString& ASujet) {
    if (!QFileInfo::exists(DossierAide() + QStringLiteral("index.html"))) {
        Journaliser(QStringLiteral("Aide : dossier absent ") + DossierAide());
        Informer(Traduire(QStringLiteral("L'aide ne s'ouvre pas")),
                 FormatTraduit(QStringLiteral("Les pages de l'aide ne sont pas à côté du logiciel (%s). Réinstallez Orv Ledra, "
                                              "ou écrivez au support."),
                               {DossierAide()}));
        return;
    }
#ifdef LEDRA_AIDE_WEB
    if (!ParNavigateur && !FenetreInterdite) {
        // As root, the web engine ends the whole program when its sandbox is
        // on; it is turned off only by the one who runs the program.
        const bool sansBac = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
                             qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
        if (!ProcessusEleve() || sansBac) {
            // Without its module the window is not made, and the help goes to the browser.
            if (TkFenetreAide* f = FenetreDeLAide(true)) {
                f->Ouvrir(ASujet);
                return;
            }
        } else {
            PasserAuNavigateur(QStringLiteral("compte administrateur"));
        }
    }
#endif
    // Without the embedded web view: the default browser for the whole run.
    PasserAuNavigateur(QStringLiteral("non construit"));
    OuvrirDehors(AdresseAide(ASujet).toString(QUrl::FullyEncoded));
}

void RethemerLAide() {
#ifdef LEDRA_AIDE_WEB
    if (TkFenetreAide* f = FenetreDeLAide()) f->AppliquerTheme();
#endif
}

void TraduireLAide() {
#ifdef LEDRA_AIDE_WEB
    if (TkFenetreAide* f = FenetreDeLAide()) f->Traduire();
#endif
}

void InstallerAide() {
    OuvrirAide = OuvrirLAide;
    RethemerAide = RethemerLAide;
    TraduireAide = TraduireLAide;
}

void PoserOuvreurAide(std::function<void(const QString&)> AOuvreur) { Ouvreur() = std::move(AOuvreur); }
void OuvrirHorsDeLAide(const QString& AAdresse) { OuvrirDehors(AAdresse); }
bool AideParNavigateur() { return ParNavigateur; }

void PasserAuNavigateur(const QString& ARaison) {
    if (ParNavigateur) return;
    ParNavigateur = true;
    Journaliser(Format(QStringLiteral("Aide : affichage web indisponible (%s), navigateur par défaut"), {ARaison}));
}

void InterdireFenetreAide(bool AInterdite) { FenetreInterdite = AInterdite; }

void ReinitialiserAide() {
    ParNavigateur = false;
#ifdef LEDRA_AIDE_WEB
    DetruireFenetreAide();
#endif
}
