// The document window's ground, which its other files stand on: its end,
// its scale, the names of the fields and of the line roles, the sheet shown,
// the message line and the guard of a handler.
#include "Kelto.FenetreDocument.h"

#include <algorithm>

#include "Hote.Exception.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

TkFenetreDocument::~TkFenetreDocument() = default;

int TkFenetreDocument::Px(float AValeur) const { return ArrondiPres(AValeur * FEchelle); }

QString TkFenetreDocument::NomDuChamp(TkChampDoc AChamp) {
    switch (AChamp) {
        case TkChampDoc::cdNumero: return Traduire(QStringLiteral("Numéro"));
        case TkChampDoc::cdDate: return Traduire(QStringLiteral("Date"));
        case TkChampDoc::cdEcheance: return Traduire(QStringLiteral("Échéance"));
        case TkChampDoc::cdClient: return Traduire(QStringLiteral("Client"));
        case TkChampDoc::cdObjet: return Traduire(QStringLiteral("Objet"));
        case TkChampDoc::cdTotalHt: return Traduire(QStringLiteral("Total HT"));
        case TkChampDoc::cdTotalTva: return Traduire(QStringLiteral("TVA"));
        case TkChampDoc::cdTotalTtc: return Traduire(QStringLiteral("Total TTC"));
        case TkChampDoc::cdDejaPaye: return Traduire(QStringLiteral("Acompte déduit"));
    }
    return QString();
}

QString TkFenetreDocument::NomDuRole(int ARole) {
    switch (ARole) {
        case 0: return Traduire(QStringLiteral("Désignation"));
        case 1: return Traduire(QStringLiteral("Quantité"));
        case 2: return Traduire(QStringLiteral("Unité"));
        case 3: return Traduire(QStringLiteral("Prix unitaire"));
        case 4: return Traduire(QStringLiteral("Montant"));
        case 5: return Traduire(QStringLiteral("TVA"));
        default: return QString();
    }
}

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
