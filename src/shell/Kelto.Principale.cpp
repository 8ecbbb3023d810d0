// The hooks through which the main window reaches the help and the support
// windows of the folders below; each is set at start-up by an explicit call.
#include "Kelto.Principale.h"

std::function<void(const QString& ASujet)> OuvrirAide;
std::function<void()> TraduireAide, RethemerAide;
std::function<void(QWidget*, const TkIncident&)> MontrerRapportIncident;
std::function<void(QWidget*, TkSurAnnexeIncident)> MontrerDemandeSupport;
std::function<void(const TkCouleursAPropos&)> PaletteIncidents;
std::function<void()> InterceptionIncidents;
