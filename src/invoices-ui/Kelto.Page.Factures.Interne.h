#pragma once
// What the invoices page's files share beyond the public header: the
// toolkit's theme (its text font), the page's colour of caution, the code of
// the e-invoice route, the settings of a manual filing, the state of a
// validated invoice, and the filling of a choice.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "Kelto.Choix.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

const QColor Orange(0xF9, 0x73, 0x16);
const QString FactureElectronique = QStringLiteral("FACTURE_ELECTRONIQUE");

inline bool EstValidee(const QString& AEtat) { return AEtat.compare(QLatin1String("VALIDEE"), Qt::CaseInsensitive) == 0; }

inline TkReglagesPlateforme ReglagesManuels() {
    TkReglagesPlateforme r;
    r.Code = Manuel;
    return r;
}

// A choice refilled with (code, text) pairs, its selection kept, else ADefaut.
inline void Refaire(TkChoix* AChoix, const QList<std::pair<QString, QString>>& AEntrees, const QString& ADefaut = QString()) {
    const QString avant = AChoix->Code();
    AChoix->Vider();
    for (const auto& [code, texte] : AEntrees) AChoix->Ajouter(code, texte);
    AChoix->SetCode(avant.isEmpty() ? ADefaut : avant);
}

// What a status to check is, on the file it is shown on and on the message
// line: the event, its date, and that it may concern the corrected file.
QString PhraseStatutAVerifier(const TkStatutAVerifier& AStatut, const QString& ANomPlateforme);
// Why an issued file's send is uncertain (AOrigine, as OrigineEnvoiIncertain
// says it), in one sentence: of the invoice shown, or of the invoices
// ANumeros in the register.
QString PhraseEnvoiIncertain(const QString& ANomPlateforme, const QString& AOrigine, const QStringList& ANumeros = {});

inline void Natures(TkChoix* AChoix) {
    Refaire(AChoix, {{QStringLiteral("SERVICE"), Traduire(QStringLiteral("Prestation"))},
                     {QStringLiteral("BIEN"), Traduire(QStringLiteral("Bien"))}});
}
