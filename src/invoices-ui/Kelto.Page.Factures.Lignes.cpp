// The invoices page's lines card: a line row added and filled, the VAT-rate
// choice of a line, the rows of the invoice shown, and the lines added and
// removed by the user.
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

TkLigneSaisie& TkPageFactures::AjouterLigne(const TkLigne& ALigne) {
    auto ligne = std::make_unique<TkLigneSaisie>(FDefil->Surface());
    for (TkChamp* c : {ligne->Designation, ligne->Quantite, ligne->Unite, ligne->Prix})
        c->OnChange = [this](QWidget*) { SurLigneChangee(); };
    ligne->Tva->OnChange = [this](QWidget*) { SurLigneChangee(); };
    ligne->Nature->OnChange = [this](QWidget*) { SurLigneChangee(); };
    ligne->Retirer->OnClick = [this](QWidget* AEmetteur) { SurRetirerLigne(AEmetteur); };
    ligne->Unite->SetIndice(Traduire(QStringLiteral("u, h, m²…")));
    ligne->Retirer->setToolTip(Traduire(QStringLiteral("Retirer cette ligne")));
    const bool avant = FRemplissage;
    FRemplissage = true;
    Natures(ligne->Nature);
    ligne->Designation->SetTexte(ALigne.Designation);
    // A blank line proposes one unit.
    ligne->Quantite->SetTexte(ALigne.Quantite != 0               ? FormaterNombre(ALigne.Quantite, 0)
                              : ALigne.Designation.isEmpty() ? QStringLiteral("1")
                                                             : QStringLiteral("0"));
    ligne->Unite->SetTexte(ALigne.Unite);
    ligne->Prix->SetTexte(ALigne.PrixNet != 0 ? FormaterNombre(ALigne.PrixNet, 2) : QString());
    // A line its document gives without VAT (a disbursement, an exempt supply), or a normal sale's line at 0 %, keeps
    // its 0 %; a blank line proposes 20 %, and so does a line of a sale without VAT, for when it turns normal.
    const bool sansTva = ALigne.TauxTva == 0 && !ALigne.Designation.isEmpty() &&
                         (FFacture.Origine == QLatin1String("DOCUMENT") || FFacture.CategorieVente == QLatin1String("NORMALE"));
    RemplirTauxTva(ligne->Tva, ALigne.TauxTva > 0 || sansTva ? ALigne.TauxTva : 20);
    ligne->Nature->SetCode(ALigne.Nature == QLatin1String("BIEN") ? QStringLiteral("BIEN") : QStringLiteral("SERVICE"));
    FRemplissage = avant;
    // A child added to a shown parent stays hidden until shown.
    for (QWidget* c : ligne->Controles()) c->show();
    FLignes.push_back(std::move(ligne));
    return *FLignes.back();
}

void TkPageFactures::RemplirTauxTva(TkChoix* AChoix, double ATaux) {
    AChoix->Vider();
    // 0 % for a line without VAT beside taxed ones (disbursements), whose reason the invoice then states.
    const double standards[] = {20, 10, 5.5, 2.1, 0};
    bool connu = false;
    for (double t : standards) {
        AChoix->Ajouter(CodeDuTaux(t), FormaterNombre(t, 0) + QStringLiteral(" %"));
        if (std::fabs(t - ATaux) < 0.0001) connu = true;
    }
    if (ATaux >= 0 && !connu) AChoix->Ajouter(CodeDuTaux(ATaux), FormaterNombre(ATaux, 0) + QStringLiteral(" %"));
    // A standard rate stored with a rounding error still selects its entry.
    for (double t : standards)
        if (std::fabs(t - ATaux) < 0.0001) ATaux = t;
    AChoix->SetCode(CodeDuTaux(ATaux));
}

void TkPageFactures::RemplirLignes() {
    FLignes.clear();
    for (const TkLigne& l : FFacture.Lignes) AjouterLigne(l);
}

void TkPageFactures::SurLigneChangee() {
    if (FRemplissage || FMode != TkModeFactures::mfSaisie) return;
    FModifie = true;
    RecalculerTotaux();
    SuivreLeBrouillon();
}

void TkPageFactures::SurAjouterLigne() {
    if (FMode != TkModeFactures::mfSaisie || FFacture.EstValidee()) return;
    TkLigne l;
    l.Quantite = 1;
    if (FLignes.empty()) {
        l.TauxTva = 20;
        l.Nature = QStringLiteral("SERVICE");
    } else {
        const TkLigneSaisie& derniere = *FLignes.back();
        bool ok = false;
        l.TauxTva = derniere.Tva->Code().toDouble(&ok);
        if (!ok) l.TauxTva = 20;
        l.Nature = derniere.Nature->Code();
    }
    const bool avant = FRemplissage;
    FRemplissage = true;
    TkLigneSaisie& ligne = AjouterLigne(l);
    FRemplissage = avant;
    FModifie = true;
    AppliquerCategorie();
    RecalculerTotaux();
    Disposer();
    SuivreLeBrouillon();
    if (ligne.Designation->isVisible() && ligne.Designation->isEnabled()) ligne.Designation->setFocus();
}

void TkPageFactures::SurRetirerLigne(QWidget* ASender) {
    if (FMode != TkModeFactures::mfSaisie || FFacture.EstValidee() || !ASender) return;
    TkLigneSaisie* ligne = nullptr;
    for (const auto& l : FLignes)
        if (l->Retirer == ASender) ligne = l.get();
    if (!ligne) return;
    // The button must not be freed inside its own click: the removal runs
    // from the event loop, once, and only while the page and the row live.
    QPointer<TkBouton> bouton = ligne->Retirer;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, jeton = FJeton, bouton, ligne] {
            if (!jeton->Vivant() || !bouton) return;
            const auto it = std::find_if(FLignes.begin(), FLignes.end(), [ligne](const auto& l) { return l.get() == ligne; });
            if (it == FLignes.end()) return;
            FLignes.erase(it);
            FModifie = true;
            Garder([this] {
                RecalculerTotaux();
                Disposer();
                SuivreLeBrouillon();
            });
        },
        Qt::QueuedConnection);
}
