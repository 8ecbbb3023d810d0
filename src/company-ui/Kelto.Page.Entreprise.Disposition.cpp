// The company page's tabs and layout: the tab shown, the placing of every
// control on its tab, the message line's painting and the help card of the
// control in view.
#include "Kelto.Page.Entreprise.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

#include "Kelto.Theme.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- tabs and layout

void TkPageEntreprise::SurOnglet() {
    // The constructor hooks this to the tab strip. The switch only shows and hides: Disposer gives
    // all five panes their geometry, so the new one is already laid out. The tab number also goes
    // into the incident trail.
    const int n = FSections->Index();
    AjouterAuFil(QStringLiteral("entreprise : onglet ") + QString::number(n));
    for (int i = 0; i < 5; ++i) FDefils[i]->setVisible(i == n);
}

TkDefilement* TkPageEntreprise::DefilementCourant() const {
    // The clamp keeps the array access in range whatever the strip answers: -1 gives the first
    // pane, 7 the last.
    const int n = std::clamp(FSections->Index(), 0, 4);
    return FDefils[n];
}

// Opens the tab that holds the field, then gives it the focus and scrolls to it. The tab is found
// by comparing the field's parent with each surface, so the field must be a direct child of one. A
// null field does nothing.
void TkPageEntreprise::MontrerChamp(TkChamp* AChamp) {
    if (!AChamp) return;
    for (int i = 0; i < 5; ++i)
        if (AChamp->parentWidget() == FDefils[i]->Surface()) FSections->SetIndex(i);
    // The tab must be switched before this test, since a field on a hidden pane is not visible to
    // the page. A disabled or hidden field gets its tab opened, but neither focus nor scrolling.
    if (AChamp->Saisie()->isEnabled() && AChamp->isVisibleTo(this)) {
        AChamp->Saisie()->setFocus();
        DefilementCourant()->Montrer(AChamp);
    }
}

void TkPageEntreprise::Disposer() {
    // A layout may be asked for while the constructor is still running, when some of the controls
    // used below do not exist yet.
    if (!FConstruite) return;
    const float s = Echelle();
    const int x0 = Px(24);
    int y = HautContenu();
    // The notice and the tab strip take 12 less than W and stop at 1000. At scale 1, a page 900
    // wide gives W = 872 and a notice of 860; at 1200, W = 1172 and the notice is held to 1000.
    const int W = std::max(Px(200), width() - Px(24) - Px(4));
    FEnregistrer->setGeometry(x0, y, FEnregistrer->LargeurIdeale(), Px(34));
    // isHidden tells whether the control itself was hidden, even while the page or its tab is not
    // on screen. isVisible would be false then, and the layout would leave the control out.
    if (!FEnregistrer->isHidden()) y += Px(48);
    if (!FAvis->isHidden()) {
        const int w = std::min(W - Px(12), Px(1000));
        // The width has to be settled first, because the height of the notice depends on it.
        const int h = FAvis->HauteurPour(w);
        FAvis->setGeometry(x0, y, w, h);
        y += h + Px(12);
    }
    FSections->setGeometry(x0, y, std::min(W - Px(12), Px(1000)), FSections->HauteurIdeale());
    y += FSections->height() + Px(16);
    const int courant = std::clamp(FSections->Index(), 0, 4);
    for (int i = 0; i < 5; ++i) {
        // The pane takes what is left under the tabs but at least 100, so a very low window cuts
        // it off and does not give it a negative height.
        FDefils[i]->setGeometry(x0, y, W, std::max(Px(100), height() - y));
        FDefils[i]->setVisible(i == courant);
    }

    // In Rangee's parts a negative number is a width in pixels and a positive one a share of the
    // rest. A button whose ideal width is 180 gives -180: it keeps that width while the fields
    // beside it share the remainder.
    const auto fixe = [](TkBouton* B) { return -B->LargeurIdeale(); };
    // Hidden buttons are left out, so the others close up without a gap, and a group that is
    // wholly hidden adds no row. The two lists are filled together because Rangee matches them by
    // position.
    const auto boutons = [&fixe](TkMiseEnPage& M, const QList<TkBouton*>& ABoutons) {
        QList<QWidget*> visibles;
        QList<int> parts;
        for (TkBouton* b : ABoutons)
            if (!b->isHidden()) {
                visibles << b;
                parts << fixe(b);
            }
        if (!visibles.isEmpty()) M.Rangee(visibles, {}, parts, 32);
    };
    const auto T = [](const char* ATexte) { return Traduire(QString::fromUtf8(ATexte)); };
    const auto bloc = [](TkMiseEnPage& M, TkValeur* V) { M.Bloc(V, V->HauteurPour(M.Interieur())); };
    // M.Y is where the last card ended; with a small margin it becomes the height of the scrolled
    // content, so this must come after the tab's last card.
    const auto finir = [this](TkMiseEnPage& M, int AOnglet) {
        FDefils[AOnglet]->Regler(M.Y + Px(8));
        FDefils[AOnglet]->Surface()->update();
    };

    for (int i = 0; i < 5; ++i) {
        TkMiseEnPage m;
        // Each tab starts a new layout at 0, since positions are relative to its own surface and
        // not to the page.
        m.Commencer(FDefils[i]->Surface(), 0, std::min(FDefils[i]->LargeurUtile(), Px(1000)), 0, s);
        switch (i) {
            case 0:
                m.Carte(QString());
                m.Rangee({FRaison, FNomCommercial}, {T("Raison sociale"), T("Nom commercial (facultatif)")}, {3, 2}, 32);
                m.Rangee({FForme, FCapital, FRcs}, {T("Forme juridique"), T("Capital"), T("RCS ou RM")}, {1, 1, 2}, 32);
                // Captions and parts go with the controls by position, so the button takes an
                // empty caption to keep the following ones above their fields.
                m.Rangee({FSiren, FAnnuaire, FSiret, FTva},
                         {T("SIREN"), QString(), T("SIRET du siège"), T("Numéro de TVA intracommunautaire")},
                         {2, fixe(FAnnuaire), 2, 2}, 32);
                m.FinCarte();
                m.Carte(T("Logo"));
                bloc(m, FInfoLogo);
                boutons(m, {FChoisirLogo, FRetirerLogo});
                m.FinCarte();
                m.Carte(T("Présentation de la facture"));
                bloc(m, FInfoPres);
                m.Rangee({FModele}, {T("Modèle de facture")}, {1}, 32);
                boutons(m, {FChoisirCouleur, FCouleurOrigine, FVoirExemple});
                boutons(m, {FImporterPres});
                boutons(m, {FRetirerPres});
                m.FinCarte();
                break;
            case 1:
                m.Carte(QString());
                m.Rangee({FAdresse1}, {T("Adresse")}, {1}, 32);
                m.Rangee({FAdresse2}, {T("Complément d'adresse")}, {1}, 32);
                m.Rangee({FCp, FVille, FPays}, {T("Code postal"), T("Ville"), T("Pays")}, {1, 3, 1}, 32);
                m.Rangee({FTelephone, FCourriel}, {T("Téléphone"), T("Courriel")}, {1, 2}, 32);
                m.FinCarte();
                break;
            case 2:
                m.Carte(QString());
                m.Rangee({FRegime, FCategorie}, {T("Régime de TVA"), T("Catégorie de l'entreprise")}, {3, 2}, 32);
                m.Rangee({FDebits}, {}, {1}, 28);
                m.Rangee({FAdresseFe}, {T("Adresse de réception des factures")}, {1}, 32);
                bloc(m, FInfoFe);
                m.FinCarte();
                break;
            case 3:
                m.Carte(QString());
                bloc(m, FInfoPlateforme);
                m.Rangee({FPlateforme, FEnvironnement}, {T("Plateforme"), T("Environnement")}, {3, 2}, 32);
                m.Rangee({FNomAfnor}, {T("Nom de la plateforme")}, {1}, 32);
                m.Rangee({FUrlFlux}, {T("Adresse de l'API des flux")}, {1}, 32);
                m.Rangee({FUrlAnnuaire}, {T("Adresse de l'API de l'annuaire")}, {1}, 32);
                m.Rangee({FUrlJeton}, {T("Adresse du jeton (OAuth2)")}, {1}, 32);
                m.Rangee({FIdentifiant, FSecret}, {T("Identifiant de l'application"), T("Secret de l'application")}, {1, 1}, 32);
                boutons(m, {FRelier, FDelier, FTester, FEnregistrerPlateforme});
                // Visibility follows the text at each layout, so code that sets or clears the
                // result has only to lay the page out again.
                FResultatTest->setVisible(!FResultatTest->Texte().isEmpty());
                bloc(m, FResultatTest);
                m.FinCarte();
                break;
            case 4:
                m.Carte(T("Règlement"));
                m.Rangee({FIban, FBic, FDelai, FConditions},
                         {T("IBAN"), T("BIC"), T("Délai, en jours"), T("Conditions de paiement")}, {3, 1, 1, 3}, 32);
                m.FinCarte();
                m.Carte(T("Mentions des factures"));
                if (!FSansMentions->isHidden()) bloc(m, FSansMentions);
                for (const TkLigneMention& l : FMentions) m.Rangee({l.Active, l.Texte}, {}, {-Px(320), 1}, 32);
                m.FinCarte();
                m.Carte(T("Copie de sûreté"));
                m.Rangee({FCopies, FChoisirCopies}, {T("Dossier de la copie de sûreté"), QString()}, {1, fixe(FChoisirCopies)},
                         32);
                bloc(m, FInfoCopies);
                m.FinCarte();
                break;
        }
        finir(m, i);
    }
    update();
}

void TkPageEntreprise::DessinerContenu(QPainter& G, float AHaut) {
    if (FMessage.isEmpty()) return;
    const float s = Echelle();
    // QRect::right() is left + width - 1, hence the + 1. At scale 1, a button at 24 and 120 wide
    // has its right at 143, so the text starts at 143 + 1 + 16 = 160. Without the button it starts
    // at the left margin.
    const float x = FEnregistrer->isHidden() ? 24 * s : FEnregistrer->geometry().right() + 1 + 16 * s;
    DessinerTexte(G, FMessage, PoliceTexte, 12.5f * s, 1, FMessageErreur ? CouleurErreur : CouleurTexte3,
                  QRectF(x, AHaut, width() - x - 24 * s, 34 * s), 0, 1);
}

// ---------------------------------------------------------------- help card

QString TkPageEntreprise::CarteAide() {
    // The focused control decides first, then the one under the pointer, then the tab. The focus
    // is often on an inner widget, such as a field's line edit, so the loop climbs to the direct
    // child of the surface, which is what the comparisons below expect. Focus outside this tab
    // finds nothing.
    TkSurface* surface = DefilementCourant()->Surface();
    QWidget* controle = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->parentWidget() == surface) {
            controle = w;
            break;
        }
    if (!controle) {
        // childAt wants surface coordinates and gives the deepest child, or null outside the
        // surface, in which case the loop does not run. A disabled control is passed over and
        // leaves the choice to the tab.
        QWidget* sous = surface->childAt(surface->mapFromGlobal(QCursor::pos()));
        for (QWidget* w = sous; w; w = w->parentWidget())
            if (w->parentWidget() == surface) {
                if (w->isEnabled()) controle = w;
                break;
            }
    }
    if (controle) {
        if (controle == FAdresseFe || controle == FInfoFe) return QStringLiteral("adresse-reception");
        if (controle == FRegime) {
            if (FRegime->Code() == QLatin1String("FRANCHISE")) return QStringLiteral("franchise");
            if (FRegime->Code() == QLatin1String("SIMPLIFIE")) return QStringLiteral("fin-simplifie");
            return QStringLiteral("rythmes");
        }
        if (controle == FCategorie) return QStringLiteral("calendrier");
        if (controle == FDebits) return QStringLiteral("exigibilite");
        if (controle == FCopies || controle == FChoisirCopies || controle == FInfoCopies) return QStringLiteral("conservation");
        const QList<QWidget*> formats = {FInfoLogo,       FChoisirLogo, FRetirerLogo,  FInfoPres,   FChoisirCouleur,
                                         FCouleurOrigine, FVoirExemple, FImporterPres, FRetirerPres};
        if (formats.contains(controle)) return QStringLiteral("formats-facture");
        // The subject is compared in its original French, not as the translated label shown, so
        // the card is the same in all languages.
        for (const TkLigneMention& l : FMentions)
            if (controle == l.Active || controle == l.Texte) {
                if (l.Origine.Objet == QLatin1String("Autoliquidation")) return QStringLiteral("autoliquidation");
                if (l.Origine.Objet == QLatin1String("Franchise en base de TVA")) return QStringLiteral("franchise");
                return QStringLiteral("delais-paiement");
            }
    }
    // Reached when no control was found or the one found has no card of its own: the IBAN field,
    // for example, gets the fifth tab's card. The first two tabs share the default.
    switch (FSections->Index()) {
        case 2: return QStringLiteral("entreprise-tva");
        case 3: return QStringLiteral("plateforme-agreee");
        case 4: return QStringLiteral("delais-paiement");
        default: return QStringLiteral("mentions");
    }
}
