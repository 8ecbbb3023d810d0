// The company page's construction: its controls on their five tabs and the
// handlers they run, its choice lists, its loading on showing, and its
// language and theme.
#include "Kelto.Page.Entreprise.h"

#include <QLineEdit>
#include <QProxyStyle>

#include "Kelto.Catalogue.h"
#include "Kelto.Page.Entreprise.Interne.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

namespace {

// The application's style, but U+2022 for each character of a hidden text.
class TkStylePuces : public QProxyStyle {
public:
    // Only the hint for the password character is answered here; the other hints go to
    // QProxyStyle, so a field given this style otherwise looks and behaves as before.
    int styleHint(StyleHint AIndice, const QStyleOption* AOption, const QWidget* AControle,
                  QStyleHintReturn* ARetour) const override {
        if (AIndice == SH_LineEdit_PasswordCharacter) return 0x2022;
        return QProxyStyle::styleHint(AIndice, AOption, AControle, ARetour);
    }
};

}  // namespace

// ---------------------------------------------------------------- construction

TkPageEntreprise::TkPageEntreprise(QWidget* AOwner) : TkPage(AOwner), FJeton(NouveauJeton()) {
    // The button's parent is the page and not a tab's surface, so it stays in place whichever tab
    // is shown.
    FEnregistrer = AjouterBouton(this, "FEnregistrer", 0xE74E, true, [this] { SurEnregistrer(); });
    FAvis = new TkAvis(this);
    FAvis->hide();
    FSections = new TkSections(this);
    // Index i ties tab i to FDefils[i] from here on: SurOnglet, MontrerChamp and Disposer rely on
    // that pairing. The tabs are added with empty names because AppliquerLangue, called at the end
    // of the constructor, names them.
    for (int i = 0; i < 5; ++i) {
        FDefils[i] = new TkDefilement(this);
        FDefils[i]->setVisible(i == 0);
        FSections->Ajouter(QString());
    }
    // Assigned after the tabs are added, so that adding them cannot run SurOnglet while the page
    // is half built.
    FSections->OnChangement = [this](QWidget*) { SurOnglet(); };

    // The first argument to AjouterChamp is null: the field gets no explicit parent here, while
    // SurfaceFormulaire tells the form which surface is current.
    const auto champ = [this](int AMax, const QString& AIndice = QString()) {
        TkChamp* c = AjouterChamp(nullptr, AMax);
        if (!AIndice.isEmpty()) c->SetIndice(Traduire(AIndice));
        return c;
    };

    // FSurface is the surface now being filled. SurfaceFormulaire returns it and AjouterValeur
    // builds on it, so it must be switched before the controls of the next tab are created. A
    // control made under the wrong surface would sit on another tab, and MontrerChamp, which finds
    // the tab by the parent, would open that one.
    FSurface = FDefils[0]->Surface();
    FRaison = champ(120);
    FNomCommercial = champ(120);
    FForme = champ(40, QStringLiteral("SAS, SARL, EI…"));
    FCapital = champ(40);
    FRcs = champ(60, QStringLiteral("RCS Lyon, RM 69…"));
    FSiren = champ(20, QStringLiteral("9 chiffres"));
    FAnnuaire = AjouterBouton(FSurface, "FAnnuaire", 0, false, [this] { SurAnnuaire(); });
    FAnnuaire->SetDrapeauFrance(true);
    FSiret = champ(20, QStringLiteral("14 chiffres"));
    FTva = champ(20, QStringLiteral("FR…"));
    FInfoLogo = AjouterValeur();
    FChoisirLogo = AjouterBouton(FSurface, "FChoisirLogo", 0xEB9F, false, [this] { SurChoisirLogo(); });
    FRetirerLogo = AjouterBouton(FSurface, "FRetirerLogo", 0xE74D, false, [this] { SurRetirerLogo(); });
    FRetirerLogo->hide();
    FInfoPres = AjouterValeur();
    // RemplirModeles raises FDansActualiser while it empties and refills this list, so a change
    // made by the refill is not taken for a choice of the user and does not run SurModele.
    FModele = AjouterChoix(FSurface, "FModele", [this](QWidget*) {
        if (!FDansActualiser) SurModele();
    });
    FChoisirCouleur = AjouterBouton(FSurface, "FChoisirCouleur", 0xE790, false, [this] { SurChoisirCouleur(); });
    FCouleurOrigine = AjouterBouton(FSurface, "FCouleurOrigine", 0xE7A7, false, [this] { SurCouleurOrigine(); });
    FVoirExemple = AjouterBouton(FSurface, "FVoirExemple", 0xE8A1, false, [this] { SurVoirExemple(); });
    FImporterPres = AjouterBouton(FSurface, "FImporterPres", 0xE8B5, false, [this] { SurImporterPresentation(); });
    FRetirerPres = AjouterBouton(FSurface, "FRetirerPres", 0xE7A7, false, [this] { SurRetirerPresentation(); });

    FSurface = FDefils[1]->Surface();
    FAdresse1 = champ(120);
    FAdresse2 = champ(120);
    FCp = champ(10);
    FVille = champ(80);
    FPays = champ(2, QStringLiteral("FR"));
    FTelephone = champ(30);
    FCourriel = champ(120);

    FSurface = FDefils[2]->Surface();
    FRegime = AjouterChoix("FRegime");
    FCategorie = AjouterChoix("FCategorie");
    FDebits = new TkCase(FSurface);
    FDebits->SetSurCarte(true);
    FDebits->OnChangement = [this](QWidget*) { SurChangement(); };
    FAdresseFe = champ(60);
    FInfoFe = AjouterValeur();

    FSurface = FDefils[3]->Surface();
    FInfoPlateforme = AjouterValeur();
    FPlateforme = AjouterChoix(FSurface, "FPlateforme", [this](QWidget*) { SurPlateforme(); });
    FEnvironnement = AjouterChoix(FSurface, "FEnvironnement", [this](QWidget*) { SurPlateforme(); });
    FNomAfnor = champ(60);
    FUrlFlux = champ(300, QStringLiteral("https://…"));
    FUrlAnnuaire = champ(300, QStringLiteral("https://…"));
    FUrlJeton = champ(300, QStringLiteral("https://…"));
    FIdentifiant = champ(200);
    FSecret = champ(300);
    // An edit of these six fields runs SurChangementPlateforme and not SurChangement: the platform
    // has its own save button, apart from the page's general one.
    for (TkChamp* c : {FNomAfnor, FUrlFlux, FUrlAnnuaire, FUrlJeton, FIdentifiant, FSecret})
        c->OnChange = [this](QWidget*) { SurChangementPlateforme(); };
    // The secret is never shown nor copied out: each character is a bullet.
    FSecret->Saisie()->setEchoMode(QLineEdit::Password);
    auto* puces = new TkStylePuces;
    // QWidget::setStyle does not take ownership of the style. Making the page its parent frees it
    // with the page; without that it would leak.
    puces->setParent(this);
    FSecret->Saisie()->setStyle(puces);
    FTester = AjouterBouton(FSurface, "FTester", 0xE703, false, [this] { SurTester(); });
    FEnregistrerPlateforme =
        AjouterBouton(FSurface, "FEnregistrerPlateforme", 0xE74E, false, [this] { SurEnregistrerPlateforme(); });
    FRelier = AjouterBouton(FSurface, "FRelier", 0xE71B, true, [this] { SurRelier(); });
    FDelier = AjouterBouton(FSurface, "FDelier", 0xE711, false, [this] { SurDelier(); });
    FResultatTest = AjouterValeur();

    FSurface = FDefils[4]->Surface();
    FIban = champ(42, QStringLiteral("FR76…"));
    FBic = champ(11);
    FDelai = champ(3, QStringLiteral("30"));
    FConditions = champ(200, QStringLiteral("Paiement à 30 jours, par virement"));
    FSansMentions = AjouterValeur();
    FCopies = champ(4096);  // a path of this system
    FChoisirCopies = AjouterBouton(FSurface, "FChoisirCopies", 0xE8B7, false, [this] { SurChoisirCopies(); });
    FInfoCopies = AjouterValeur();

    FModele->SetSurCarte(true);
    RemplirModeles();
    RemplirChoix();
    // Disposer returns at once until this is set, because it touches the controls of all five
    // tabs. It must therefore come after the last control is created, and before AppliquerLangue
    // so that a layout started from there takes effect.
    FConstruite = true;
    AppliquerLangue();
}

// This runs before the members and the child widgets are destroyed, so whoever still holds the
// shared token finds it out before the page's controls disappear.
TkPageEntreprise::~TkPageEntreprise() { FJeton->Eteindre(); }

// When the constructor ends FSurface is that of the fifth tab, so a control created later through
// it lands there unless FSurface is set again first.
QWidget* TkPageEntreprise::SurfaceFormulaire() { return FSurface; }
void TkPageEntreprise::SurChangementFormulaire(QWidget*) { SurChangement(); }

// The new value goes on the current FSurface. Disposer asks for its height at the inner width of
// the card, so a long text gets the room it needs.
TkValeur* TkPageEntreprise::AjouterValeur() {
    auto* v = new TkValeur(FSurface);
    v->SetRetour(true);
    v->SetTaille(12);
    return v;
}

QString TkPageEntreprise::Titre() { return Traduire(QStringLiteral("Entreprise")); }
QString TkPageEntreprise::Explication() { return Traduire(QStringLiteral("Votre entreprise, décrite une fois pour toutes.")); }
QChar TkPageEntreprise::Glyphe() { return QChar(0xE825); }

// ---------------------------------------------------------------- choice lists

void TkPageEntreprise::RemplirChoix() {
    // Each list is rebuilt the same way: keep the selected code, empty the list, add the entries
    // in the current language, select the code again. The code is what survives a change of
    // language, since the labels change. With no regime chosen, the empty code is put back and no
    // default is imposed.
    const QString regime = FRegime->Code();
    FRegime->Vider();
    // CarteAide compares the selected code with FRANCHISE and SIMPLIFIE, so a code renamed here
    // must be renamed there too, or the help card falls back to the general one.
    FRegime->Ajouter(QStringLiteral("REEL_MENSUEL"), Traduire(QStringLiteral("Réel normal, déclaration mensuelle")));
    FRegime->Ajouter(QStringLiteral("REEL_TRIMESTRIEL"), Traduire(QStringLiteral("Réel normal, déclaration trimestrielle")));
    FRegime->Ajouter(QStringLiteral("SIMPLIFIE"), Traduire(QStringLiteral("Réel simplifié (jusqu'au 31/12/2026)")));
    FRegime->Ajouter(QStringLiteral("FRANCHISE"), Traduire(QStringLiteral("Franchise en base de TVA")));
    FRegime->SetIndice(Traduire(QStringLiteral("Choisir…")));
    FRegime->SetCode(regime);

    const QString categorie = FCategorie->Code();
    FCategorie->Vider();
    FCategorie->Ajouter(QStringLiteral("MICRO"), Traduire(QStringLiteral("Micro-entreprise")));
    FCategorie->Ajouter(QStringLiteral("PME"), Traduire(QStringLiteral("PME")));
    FCategorie->Ajouter(QStringLiteral("ETI"), Traduire(QStringLiteral("Entreprise de taille intermédiaire")));
    FCategorie->Ajouter(QStringLiteral("GE"), Traduire(QStringLiteral("Grande entreprise")));
    FCategorie->SetIndice(Traduire(QStringLiteral("Choisir…")));
    FCategorie->SetCode(categorie);

    const QString plateforme = FPlateforme->Code();
    FPlateforme->Vider();
    FPlateforme->Ajouter(Manuel, Traduire(QStringLiteral("Dépôt à la main sur le portail de la plateforme")), QString(), true);
    FPlateforme->AjouterTitre(Traduire(QStringLiteral("Par l'API d'une plateforme agréée")));
    FPlateforme->Ajouter(SuperPdpAccord, Traduire(QStringLiteral("SUPER PDP en un clic (recommandé)")));
    FPlateforme->Ajouter(SuperPdp, Traduire(QStringLiteral("Mon compte SUPER PDP")));
    FPlateforme->Ajouter(Afnor, Traduire(QStringLiteral("Une autre plateforme agréée (API AFNOR)")));
    // This entry is offered only when it is already the selected one. The list has just been
    // emptied, so without adding it again SetCode would have no entry to select, and a mere change
    // of language would lose the user's platform.
    if (plateforme == SuperPdpAfnor) AjouterChoixSuperPdpAfnor();
    // Unlike the regime and the category, the platform has a default: an empty code becomes
    // Manuel, the deposit by hand.
    FPlateforme->SetCode(plateforme.isEmpty() ? Manuel : plateforme);

    const QString environnement = FEnvironnement->Code();
    FEnvironnement->Vider();
    FEnvironnement->Ajouter(BacASable, Traduire(QStringLiteral("Bac à sable (essais)")));
    FEnvironnement->Ajouter(Production, Traduire(QStringLiteral("Production")));
    // With nothing chosen, the environment is the sandbox, so production is only ever selected
    // here when it was the code already held.
    FEnvironnement->SetCode(environnement.isEmpty() ? BacASable : environnement);
}

// FDansActualiser keeps FModele's handler quiet during the refill. It ends as false whatever it
// was before, so a caller that raised it for its own work has to raise it again after this call.
void TkPageEntreprise::RemplirModeles() {
    FDansActualiser = true;
    const QString code = FModele->Code();
    FModele->Vider();
    for (const TkModeleFacture& m : ModelesFacture()) FModele->Ajouter(m.Code, Traduire(m.Nom));
    FModele->SetCode(code);
    FDansActualiser = false;
}

// ---------------------------------------------------------------- showing

void TkPageEntreprise::Activer() {
    TkPage::Activer();
    // The page loads on its first showing, and again when the company generation differs from the
    // one last seen. Otherwise Charger is not called, so coming back to the page does not
    // overwrite what was typed and not yet saved.
    if (!FChargee || FBaseVue != GenerationEntreprise()) Charger();
}

// ---------------------------------------------------------------- language and theme

void TkPageEntreprise::AppliquerLangue() {
    // The order must match that of FDefils. The captions above the fields are not set here:
    // Disposer translates them each time it lays the page out.
    const QStringList onglets = {QStringLiteral("Identité"), QStringLiteral("Adresse et contact"),
                                 QStringLiteral("TVA et facturation électronique"), QStringLiteral("Plateforme agréée"),
                                 QStringLiteral("Règlement, mentions et copie de sûreté")};
    for (int i = 0; i < 5; ++i) FSections->Nommer(i, Traduire(onglets[i]));
    // Called without a hint, this clears the tooltip. The texts are decoded as UTF-8 because the
    // literals hold accents and ellipses.
    const auto bouton = [](TkBouton* B, const char* ATexte, const char* AIndice = nullptr) {
        B->SetTexte(Traduire(QString::fromUtf8(ATexte)));
        B->setToolTip(AIndice ? Traduire(QString::fromUtf8(AIndice)) : QString());
    };
    bouton(FEnregistrer, "Enregistrer");
    bouton(FAnnuaire, "Remplir par l'annuaire",
           "L'annuaire des entreprises de l'État : la raison sociale, l'adresse, le numéro de TVA");
    bouton(FChoisirLogo, "Choisir une image…");
    bouton(FRetirerLogo, "Retirer le logo");
    bouton(FChoisirCouleur, "Choisir la couleur…", "La couleur du titre et des bandeaux de vos factures Factur-X");
    bouton(FCouleurOrigine, "Couleur d'origine");
    bouton(FVoirExemple, "Voir un exemple", "Une facture d'exemple à votre nom, en PDF, telle que vos clients la recevront");
    bouton(FImporterPres, "Importer une présentation…", "Le fichier .kpres reçu d'Orv Verizuzezozo");
    bouton(FRetirerPres, "Revenir à la présentation d'origine");
    bouton(FTester, "Tester la connexion", "Se connecter à la plateforme avec ces identifiants, sans rien envoyer");
    bouton(FEnregistrerPlateforme, "Enregistrer la plateforme");
    FRelier->setToolTip(Traduire(QStringLiteral("SUPER PDP s'ouvre dans votre navigateur : vous y donnez votre accord à Orv Ledra")));
    bouton(FDelier, "Délier", "Retire l'accord chez SUPER PDP ; vos factures reviennent au dépôt à la main");
    bouton(FChoisirCopies, "Choisir…");
    FDebits->SetTexte(Traduire(QStringLiteral("Option pour le paiement de la TVA d'après les débits")));
    const auto indice = [](TkChamp* C, const char* AIndice) { C->SetIndice(Traduire(QString::fromUtf8(AIndice))); };
    indice(FForme, "SAS, SARL, EI…");
    indice(FRcs, "RCS Lyon, RM 69…");
    indice(FSiren, "9 chiffres");
    indice(FSiret, "14 chiffres");
    indice(FTva, "FR…");
    indice(FPays, "FR");
    indice(FIban, "FR76…");
    indice(FDelai, "30");
    indice(FConditions, "Paiement à 30 jours, par virement");
    AfficherLogo();
    RemplirModeles();
    AfficherPresentation();
    // Only the checkbox's label is translated. Origine.Objet keeps its French text, which
    // CarteAide compares to choose a card and which the next change of language translates from.
    for (const TkLigneMention& l : FMentions) l.Active->SetTexte(Traduire(l.Origine.Objet));
    RemplirChoix();
    if (FChargee) {
        AfficherPlateforme();
        // The problems are worked out again only with a base open, a company name that is not
        // blank (spaces alone count as blank) and no unsaved edit. The notice is refreshed in all
        // cases once the page is loaded.
        if (BaseOuverte() && !FEnt.RaisonSociale.trimmed().isEmpty() && !FModifie) CalculerProblemes();
        MettreAJourAvis();
    }
    TkPage::AppliquerLangue();
}

void TkPageEntreprise::AppliquerTheme() {
    // The notice is brought up to date first, so the pass over the widget tree that follows finds
    // it in its final state.
    if (FChargee) MettreAJourAvis();
    AppliquerThemeArbre(this);
    TkPage::AppliquerTheme();
}
