// Program entry. Until the main window exists, the program performs the
// start-up steps that stand and says where its data lives.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Kelto.Emission.h"
#include "Kelto.FacturX.h"
#include "Kelto.Outils.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Orv.FE.Plateforme.h"
#include "Orv.Langue.h"

namespace {
const char* const VersionProgramme = LEDRA_VERSION;
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orv Ledra"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(VersionProgramme));
    PoserArguments(application.arguments().mid(1));
    PoserReglagesFormat(ReglagesDuSysteme());
    InitialiserHttp();
    // The issuing reaches the Factur-X producer only through this hook, set
    // before anything can issue.
    PoserProducteurFacturX(ProduireFacturX);
    try {
        PoserConfigurationPlateforme({QStringLiteral(LEDRA_RACINE_SUPERPDP), QStringLiteral(LEDRA_CLIENT_ACCORD_BAC_A_SABLE),
                                      QStringLiteral(LEDRA_CLIENT_ACCORD_PRODUCTION), QStringLiteral(LEDRA_RACINE_ANNUAIRE)});
    } catch (const EPlateformeFe& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    const QString impose = ValeurParametre(QStringLiteral("donnees"));
    if (!impose.isEmpty()) DossierImpose = QFileInfo(impose).absoluteFilePath();

    Journaliser(FormatTraduit(QStringLiteral("Démarrage de Orv Ledra %s"), {QString::fromLatin1(VersionProgramme)}));
    Demarre = true;
    TkLangue::Charger(LireReglage(QStringLiteral("Poste"), QStringLiteral("Langue")));

    std::printf("%s\n", qUtf8Printable(FormatTraduit(QStringLiteral("Orv Ledra %s : données dans « %s », réglages dans « %s »."),
                                                      {QString::fromLatin1(VersionProgramme), DossierDonnees(), FichierReglages()})));

    OuvrirEntreprise();
    QString entreprise;
    if (BaseOuverte())
        entreprise = FormatTraduit(QStringLiteral("Entreprise ouverte : « %s »."), {BaseOuverte()->Chemin()});
    else if (!RefusBase().isEmpty())
        entreprise = FormatTraduit(QStringLiteral("Aucune entreprise ouverte : %s"), {RefusBase()});
    else
        entreprise = Traduire(QStringLiteral("Aucune entreprise n'est encore décrite sur ce poste."));
    std::printf("%s\n", qUtf8Printable(entreprise));

    DemandeFermeture = CompteurMs();
    // What a platform received while the program closes is noted first.
    AttendreRemises();
    // Closing takes the workstation's backup copy before the base is let go.
    QString erreur;
    if (!FaireCopieDeSurete(QStringLiteral("fermeture"), erreur)) std::printf("%s\n", qUtf8Printable(erreur));
    FermerEntreprise();
    TerminerJournal();
    return 0;
}
