// The document window's ground, which its other files stand on: its end,
// its scale, the names of the fields and of the line roles, the sheet shown,
// the message line and the guard of a handler.
#include "Kelto.FenetreDocument.h"

#include <algorithm>

#include "Hote.Exception.h"
#include "Kelto.Designation.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

TkFenetreDocument::~TkFenetreDocument() = default;

int TkFenetreDocument::Px(float AValeur) const { return ArrondiPres(AValeur * FEchelle); }

QString TkFenetreDocument::NomDuChamp(TkChampDoc AChamp) { return NomDuChampDoc(AChamp); }

QString TkFenetreDocument::NomDuRole(int ARole) { return NomDuRoleDeColonne(ARole); }

const TkFeuille* TkFenetreDocument::FeuilleCourante() const {
    if (!FDoc || FDoc->Feuilles.empty()) return nullptr;
    int i = FFeuilles->Index();
    if (i < 0 || FCsv) i = 0;
    i = std::min(i, static_cast<int>(FDoc->Feuilles.size()) - 1);
    return FDoc->Feuilles[static_cast<size_t>(i)].get();
}

void TkFenetreDocument::Signaler(const QString& AMessage, bool AErreur) {
    FMessage = AMessage;
    FMessageErreur = AErreur;
    update();
}

void TkFenetreDocument::Garder(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
    }
}
