// The invoices page's exchanges with the company's platform.
#include "Kelto.Page.Factures.h"

void TkPageFactures::Envoyer(qint64 AIdFlux, const QString& AAvant) {
    Q_UNUSED(AIdFlux);
    Signaler(AAvant, false);
}

void TkPageFactures::Relever(bool AManuelle) {
    Q_UNUSED(AManuelle);
}
