#include "Kelto.Page.Entreprise.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QSaveFile>
#include <algorithm>
#include <functional>

#include "Hote.Exception.h"
#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.Systeme.h"
#include "Kelto.Catalogue.h"
#include "Kelto.Choisisseurs.h"
#include "Kelto.Dialogue.h"
#include "Kelto.FacturX.h"
#include "Kelto.FenetreAccord.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.Outils.h"
#include "Kelto.Presentation.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Data.Annuaire.h"
#include "Orv.FE.Autorisation.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"

namespace {

const QString PoliceTexte = QStringLiteral("Segoe UI");
constexpr int CopiesGardeesAffichees = 10;

const QString Manuel = QStringLiteral("MANUEL");
const QString SuperPdpAccord = QStringLiteral("SUPERPDP_ACCORD");
const QString SuperPdp = QStringLiteral("SUPERPDP");
const QString Afnor = QStringLiteral("AFNOR");
const QString SuperPdpAfnor = QStringLiteral("SUPERPDP_AFNOR");
const QString BacASable = QStringLiteral("BAC_A_SABLE");

QString MessageDe(const std::exception& AErreur) {
    if (const auto* e = dynamic_cast<const Exception*>(&AErreur)) return e->Message();
    return QString::fromUtf8(AErreur.what());
}

// Restores the cursor however the action ends.
struct TkSablier {
    TkSablier() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TkSablier() { QGuiApplication::restoreOverrideCursor(); }
    TkSablier(const TkSablier&) = delete;
    TkSablier& operator=(const TkSablier&) = delete;
};

// The application's style, but U+2022 for each character of a hidden text.
class TkStylePuces : public QProxyStyle {
public:
    int styleHint(StyleHint AIndice, const QStyleOption* AOption, const QWidget* AControle,
                  QStyleHintReturn* ARetour) const override {
        if (AIndice == SH_LineEdit_PasswordCharacter) return 0x2022;
        return QProxyStyle::styleHint(AIndice, AOption, AControle, ARetour);
    }
};

bool CaracteresAdresseFe(const QString& AAdresse) {
    for (QChar q : AAdresse) {
        const char16_t c = q.unicode();
        const bool admis = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' ||
                           c == u'_' || c == u'.';
        if (!admis) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- construction

TkPageEntreprise::TkPageEntreprise(QWidget* AOwner) : TkPage(AOwner), FJeton(NouveauJeton()) {
    FEnregistrer = AjouterBouton(this, "FEnregistrer", 0xE74E, true, [this] { SurEnregistrer(); });
    FAvis = new TkAvis(this);
    FAvis->hide();
    FSections = new TkSections(this);
    for (int i = 0; i < 5; ++i) {
        FDefils[i] = new TkDefilement(this);
        FDefils[i]->setVisible(i == 0);
        FSections->Ajouter(QString());
    }
    FSections->OnChangement = [this](QWidget*) { SurOnglet(); };

    const auto champ = [this](int AMax, const QString& AIndice = QString()) {
        TkChamp* c = AjouterChamp(nullptr, AMax);
        if (!AIndice.isEmpty()) c->SetIndice(Traduire(AIndice));
        return c;
    };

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
    for (TkChamp* c : {FNomAfnor, FUrlFlux, FUrlAnnuaire, FUrlJeton, FIdentifiant, FSecret})
        c->OnChange = [this](QWidget*) { SurChangementPlateforme(); };
    // The secret is never shown nor copied out: each character is a bullet.
    FSecret->Saisie()->setEchoMode(QLineEdit::Password);
    auto* puces = new TkStylePuces;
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
    FConstruite = true;
    AppliquerLangue();
}

TkPageEntreprise::~TkPageEntreprise() { FJeton->Eteindre(); }

QWidget* TkPageEntreprise::SurfaceFormulaire() { return FSurface; }
void TkPageEntreprise::SurChangementFormulaire(QWidget*) { SurChangement(); }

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
    const QString regime = FRegime->Code();
    FRegime->Vider();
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
    if (plateforme == SuperPdpAfnor) AjouterChoixSuperPdpAfnor();
    FPlateforme->SetCode(plateforme.isEmpty() ? Manuel : plateforme);

    const QString environnement = FEnvironnement->Code();
    FEnvironnement->Vider();
    FEnvironnement->Ajouter(BacASable, Traduire(QStringLiteral("Bac à sable (essais)")));
    FEnvironnement->Ajouter(QStringLiteral("PRODUCTION"), Traduire(QStringLiteral("Production")));
    FEnvironnement->SetCode(environnement.isEmpty() ? BacASable : environnement);
}

void TkPageEntreprise::RemplirModeles() {
    FDansActualiser = true;
    const QString code = FModele->Code();
    FModele->Vider();
    for (const TkModeleFacture& m : ModelesFacture()) FModele->Ajouter(m.Code, Traduire(m.Nom));
    FModele->SetCode(code);
    FDansActualiser = false;
}

// ---------------------------------------------------------------- loading

void TkPageEntreprise::Activer() {
    TkPage::Activer();
    if (!FChargee || FBaseVue != GenerationEntreprise()) Charger();
}

void TkPageEntreprise::Charger() {
    FBaseVue = GenerationEntreprise();
    FMessage.clear();
    FMessageErreur = false;
    FEnt = TkEntreprise();
    FEnt.Pays = QStringLiteral("FR");
    FEnt.DelaiPaiement = 30;
    QList<TkMention> mentions;
    if (TkBase* base = BaseOuverte()) {
        try {
            FEnt = LireEntreprise(*base);
            mentions = LireMentions(*base);
        } catch (const std::exception& e) {
            Signaler(MessageDe(e), true);
        }
    }
    FLogoRefuse.clear();
    FPresRefus.clear();
    AfficherLogo();
    AfficherPresentation();
    FRemplissage = true;
    RemplirFormulaire();
    CreerLignesMentions(mentions);
    FRemplissage = false;
    FModifie = false;
    ChargerPlateforme();
    FEnregistree = false;
    CalculerProblemes();
    FChargee = true;
    AppliquerLectureSeule();
    MettreAJourAvis();
    Disposer();
    update();
}

void TkPageEntreprise::CalculerProblemes() {
    FProblemes.clear();
    TkBase* base = BaseOuverte();
    if (!base || FEnt.RaisonSociale.trimmed().isEmpty()) return;
    try {
        FProblemes = PointsARevoir(FEnt, MentionsDuFormulaire(), PlateformeEnBacASable(*base));
    } catch (const std::exception& e) {
        Signaler(MessageDe(e), true);
    }
}

QList<TkMention> TkPageEntreprise::MentionsDuFormulaire() const {
    QList<TkMention> mentions;
    for (const TkLigneMention& l : FMentions) {
        TkMention m = l.Origine;
        m.Active = l.Active->Coche();
        m.Texte = l.Texte->Texte();
        mentions << m;
    }
    return mentions;
}

QStringList TkPageEntreprise::PointsARevoir(const TkEntreprise& AEntreprise, const QList<TkMention>& AMentions,
                                            bool ABacASable) {
    const TkEntreprise& e = AEntreprise;
    QStringList points = VerifierEntreprise(e, ABacASable);
    const bool franchise = e.EnFranchise();
    // An e-invoice in category E carries the seller's VAT number too.
    if (franchise && EpurerCode(e.TvaIntra).isEmpty())
        points << Traduire(QStringLiteral("Le numéro de TVA manque : en franchise aussi, la facture électronique le porte."));
    const QString moyen = e.MoyenPaiement.trimmed().isEmpty() ? QStringLiteral("30") : e.MoyenPaiement.trimmed();
    if ((moyen == QLatin1String("30") || moyen == QLatin1String("58")) && EpurerCode(e.Iban).isEmpty())
        points << Traduire(QStringLiteral("L'IBAN manque : vos clients paient par virement, la facture dit sur quel compte."));
    const QString adresse = e.AdresseFe.trimmed();
    if (!adresse.isEmpty() && (!CaracteresAdresseFe(adresse) || adresse.size() > 125))
        points << Traduire(QStringLiteral("L'adresse de réception s'écrit avec des lettres, des chiffres et « - _ . » seulement, "
                                          "125 au plus, sans espace."));

    // Each invoice carries exactly one note of each of these subjects.
    struct TkNote {
        const char* Code;
        const char* Objet;
    };
    static const TkNote notes[] = {{"PMT", "Indemnité forfaitaire de recouvrement"},
                                   {"PMD", "Taux de pénalité de retard"},
                                   {"AAB", "Pratique de l'escompte"}};
    for (const TkNote& n : notes) {
        const QString code = QString::fromLatin1(n.Code);
        QString objet = QString::fromUtf8(n.Objet);
        int actives = 0;
        for (const TkMention& m : AMentions) {
            if (m.CodeNote.trimmed() != code) continue;
            if (!m.Objet.trimmed().isEmpty()) objet = m.Objet.trimmed();
            const QString quand = m.Quand.trimmed().toUpper();
            const bool toujours = quand == QLatin1String("TOUJOURS") || (franchise && quand == QLatin1String("FRANCHISE"));
            if (m.Active && toujours && !m.Texte.trimmed().isEmpty()) ++actives;
        }
        if (actives == 0)
            points << FormatTraduit(QStringLiteral("La mention « %s » manque : cochez-la et donnez son texte."), {Traduire(objet)});
        else if (actives > 1)
            points << FormatTraduit(QStringLiteral("La mention « %s » figure %d fois : une facture n'en porte qu'une."),
                                    {Traduire(objet), actives});
    }
    return points;
}

void TkPageEntreprise::RemplirFormulaire() {
    const TkEntreprise& e = FEnt;
    FRaison->SetTexte(e.RaisonSociale);
    FNomCommercial->SetTexte(e.NomCommercial);
    FForme->SetTexte(e.FormeJuridique);
    FCapital->SetTexte(e.Capital);
    FRcs->SetTexte(e.Rcs);
    FSiren->SetTexte(e.Siren);
    FSiret->SetTexte(e.Siret);
    FTva->SetTexte(e.TvaIntra);
    FAdresse1->SetTexte(e.Adresse1);
    FAdresse2->SetTexte(e.Adresse2);
    FCp->SetTexte(e.CodePostal);
    FVille->SetTexte(e.Ville);
    FPays->SetTexte(e.Pays);
    FTelephone->SetTexte(e.Telephone);
    FCourriel->SetTexte(e.Courriel);
    FAdresseFe->SetTexte(e.AdresseFe);
    FIban->SetTexte(e.Iban);
    FBic->SetTexte(e.Bic);
    FDelai->SetTexte(QString::number(e.DelaiPaiement));
    FConditions->SetTexte(e.ConditionsPaiement);
    FRegime->SetCode(e.RegimeTva);
    FCategorie->SetCode(e.Categorie);
    FDebits->SetCoche(e.OptionDebits);
    FCopies->SetTexte(DossierCopies());
}

void TkPageEntreprise::LireFormulaire() {
    TkEntreprise& e = FEnt;
    e.RaisonSociale = FRaison->Texte().trimmed();
    e.NomCommercial = FNomCommercial->Texte().trimmed();
    e.FormeJuridique = FForme->Texte().trimmed();
    e.Capital = FCapital->Texte().trimmed();
    e.Rcs = FRcs->Texte().trimmed();
    e.Siren = ChiffresDe(FSiren->Texte());
    e.Siret = ChiffresDe(FSiret->Texte());
    e.TvaIntra = EpurerCode(FTva->Texte());
    e.Adresse1 = FAdresse1->Texte().trimmed();
    e.Adresse2 = FAdresse2->Texte().trimmed();
    e.CodePostal = FCp->Texte().trimmed();
    e.Ville = FVille->Texte().trimmed();
    e.Pays = FPays->Texte().trimmed().toUpper();
    e.Telephone = FTelephone->Texte().trimmed();
    e.Courriel = FCourriel->Texte().trimmed();
    e.RegimeTva = FRegime->Code();
    e.Categorie = FCategorie->Code();
    e.OptionDebits = FDebits->Coche();
    e.AdresseFe = FAdresseFe->Texte().trimmed();
    e.Iban = EpurerCode(FIban->Texte());
    e.Bic = EpurerCode(FBic->Texte());
    bool entier = false;
    const int delai = FDelai->Texte().trimmed().toInt(&entier);
    e.DelaiPaiement = entier ? delai : 30;
    e.ConditionsPaiement = FConditions->Texte().trimmed();
}

void TkPageEntreprise::CreerLignesMentions(const QList<TkMention>& AMentions) {
    for (const TkLigneMention& l : FMentions) {
        delete l.Active;
        delete l.Texte;
    }
    FMentions.clear();
    const bool remplissage = FRemplissage;
    FRemplissage = true;
    TkSurface* ancienne = FSurface;
    FSurface = FDefils[4]->Surface();
    for (const TkMention& m : AMentions) {
        TkLigneMention l;
        l.Origine = m;
        l.Active = new TkCase(FSurface);
        l.Active->SetSurCarte(true);
        l.Active->SetTexte(Traduire(m.Objet));
        l.Active->SetCoche(m.Active);
        l.Active->OnChangement = [this](QWidget*) { SurChangement(); };
        l.Active->show();
        l.Texte = AjouterChamp(nullptr, 500);
        l.Texte->SetTexte(m.Texte);
        l.Texte->show();
        FMentions << l;
    }
    FSurface = ancienne;
    FRemplissage = remplissage;
}

// ---------------------------------------------------------------- state

void TkPageEntreprise::SurChangement() {
    if (FRemplissage || FModifie) return;
    FModifie = true;
    Signaler(Traduire(QStringLiteral("Des changements à enregistrer.")), false);
}

void TkPageEntreprise::Signaler(const QString& AMessage, bool AErreur) {
    FMessage = AMessage;
    FMessageErreur = AErreur;
    update();
}

void TkPageEntreprise::AppliquerLectureSeule() {
    const bool refusee = !RefusBase().isEmpty();
    for (TkDefilement* d : FDefils)
        for (QObject* o : d->Surface()->children()) {
            if (auto* c = dynamic_cast<TkChamp*>(o)) c->SetLectureSeule(refusee);
            else if (auto* c = dynamic_cast<TkChoix*>(o)) c->SetLectureSeule(refusee);
            else if (auto* c = dynamic_cast<TkCase*>(o)) c->setEnabled(!refusee);
            else if (auto* c = dynamic_cast<TkBouton*>(o)) c->setEnabled(!refusee);
        }
    FEnregistrer->setVisible(refusee ? false : true);
    if (refusee) return;
    // The buttons that need an open base, and the platform choice, follow it.
    AfficherLogo();
    AfficherPresentation();
    AfficherPlateforme();
}

void TkPageEntreprise::MettreAJourAvis() {
    TkBase* base = BaseOuverte();
    const QString refus = RefusBase();
    if (!refus.isEmpty()) {
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("La base de l'entreprise ne s'ouvre pas")),
                       {refus, Traduire(QStringLiteral("Rien n'y est modifié. Reprenez la dernière copie de sûreté, ou écrivez "
                                                       "au support avec le rapport pour le support."))});
    } else if (base) {
        if (!FProblemes.isEmpty())
            FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("À revoir avant d'émettre une facture")), FProblemes);
        else if (FEnregistree)
            FAvis->Definir(TkGenreAvis::avSucces, Traduire(QStringLiteral("L'entreprise est complète")),
                           {Traduire(QStringLiteral("Ses factures peuvent partir."))});
    } else {
        FAvis->Definir(TkGenreAvis::avInfo, Traduire(QStringLiteral("Décrivez votre entreprise")),
                       {Traduire(QStringLiteral("Tapez son SIREN, puis « Remplir par l'annuaire » : la raison sociale, l'adresse "
                                                "et le numéro de TVA se remplissent seuls.")),
                        Traduire(QStringLiteral("Choisissez le régime de TVA et donnez l'IBAN où vos clients vous paient.")),
                        FormatTraduit(QStringLiteral("La base de l'entreprise se crée à son premier enregistrement, sur ce poste : %s."),
                                      {DossierEntreprises()})});
    }
    FAvis->setVisible(!refus.isEmpty() || !base || !FProblemes.isEmpty() || FEnregistree);

    FInfoFe->SetTexte(Traduire(QStringLiteral("Écrite sur chaque facture que vous envoyez : les réponses de vos clients y "
                                              "reviennent (BT-34). Votre SIREN, en général.")));
    FSansMentions->SetTexte(base ? QString()
                                 : Traduire(QStringLiteral("Les mentions de vos factures (pénalités de retard, indemnité de "
                                                           "recouvrement, escompte) se règlent ici après le premier enregistrement.")));
    FSansMentions->setVisible(FMentions.isEmpty());

    const QString echec = EchecDeCopie();
    if (!echec.isEmpty()) {
        FInfoCopies->SetTexte(echec);
        FInfoCopies->SetCouleur(CouleurErreur);
    } else {
        const QString derniere = DerniereCopie();
        FInfoCopies->SetTexte(
            derniere.isEmpty()
                ? FormatTraduit(QStringLiteral("Faite après chaque facture validée ou émise, et à la fermeture ; les %d dernières "
                                               "sont gardées. Un dossier synchronisé en ligne convient."),
                                {CopiesGardeesAffichees})
                : FormatTraduit(QStringLiteral("Faite après chaque facture validée ou émise, et à la fermeture ; les %d dernières "
                                               "sont gardées. Dernière copie : %s."),
                                {CopiesGardeesAffichees, derniere}));
        FInfoCopies->SetCouleur(QColor());
    }
}

// ---------------------------------------------------------------- logo and presentation lines

void TkPageEntreprise::AfficherLogo() {
    if (!FInfoLogo) return;
    TkBase* base = BaseOuverte();
    FInfoLogo->SetCouleur(QColor());
    FChoisirLogo->setEnabled(base != nullptr);
    FRetirerLogo->hide();
    if (!base) {
        FInfoLogo->SetTexte(Traduire(QStringLiteral("Le logo se choisit après le premier enregistrement de l'entreprise.")));
        return;
    }
    QByteArray logo;
    try {
        logo = LireLogo(*base);
    } catch (const std::exception& e) {
        if (FLogoRefuse.isEmpty()) FLogoRefuse = MessageDe(e);
    }
    if (!FLogoRefuse.isEmpty()) {
        FInfoLogo->SetTexte(FLogoRefuse);
        FInfoLogo->SetCouleur(CouleurErreur);
        FRetirerLogo->setVisible(!logo.isEmpty());
        return;
    }
    if (!logo.isEmpty()) {
        QString message;
        int l = 0, h = 0;
        (void)VerifierLogo(logo, message, l, h);
        FInfoLogo->SetTexte(FormatTraduit(QStringLiteral("Votre logo est enregistré (%d × %d points, %s) : il paraît en tête de "
                                                         "vos factures Factur-X."),
                                          {l, h, FormaterTaille(logo.size())}));
        FRetirerLogo->show();
        return;
    }
    FInfoLogo->SetTexte(Traduire(QStringLiteral("Pas de logo : vos factures Factur-X portent le nom de votre entreprise. Choisissez "
                                                "une image PNG, JPG ou BMP pour qu'il y paraisse en tête.")));
}

void TkPageEntreprise::AfficherPresentation() {
    if (!FInfoPres) return;
    TkBase* base = BaseOuverte();
    QString perso;
    int couleur = -1;
    QString code = QStringLiteral("CLASSIQUE");
    QString nomPerso;
    if (base) {
        try {
            // All read, or the defaults all stay.
            const QString lue = LirePresentationEntreprise(*base);
            const int couleurLue = LireCouleurFacture(*base);
            const QString codeLu = LireModeleFacture(*base);
            const QString nomLu = lue.trimmed().isEmpty() ? QString() : ChoisirPresentation(*base).Nom;
            perso = lue;
            couleur = couleurLue;
            code = codeLu;
            nomPerso = nomLu;
        } catch (const std::exception& e) {
            FPresRefus = MessageDe(e);
        }
    }
    TkModeleFacture modele;
    (void)TrouverModeleFacture(code, modele);
    FDansActualiser = true;
    FModele->SetCode(modele.Code);
    FDansActualiser = false;
    const bool aPerso = !perso.trimmed().isEmpty();
    FModele->setEnabled(base != nullptr);
    FChoisirCouleur->setVisible(!aPerso);
    FCouleurOrigine->setVisible(!aPerso && couleur >= 0);
    FRetirerPres->setVisible(aPerso);
    for (TkBouton* b : {FChoisirCouleur, FCouleurOrigine, FVoirExemple, FImporterPres, FRetirerPres}) b->setEnabled(base != nullptr);
    FInfoPres->SetCouleur(QColor());
    if (!base)
        FInfoPres->SetTexte(
            Traduire(QStringLiteral("La présentation de la facture se règle après le premier enregistrement de l'entreprise.")));
    else if (!FPresRefus.isEmpty()) {
        FInfoPres->SetTexte(FPresRefus);
        FInfoPres->SetCouleur(CouleurErreur);
    } else if (aPerso)
        FInfoPres->SetTexte(
            FormatTraduit(QStringLiteral("Vos factures Factur-X suivent votre présentation personnalisée « %s »."), {nomPerso}));
    else
        FInfoPres->SetTexte(FormatTraduit(QStringLiteral("Vos factures Factur-X suivent le modèle « %s », avec votre logo et votre "
                                                         "couleur."),
                                          {Traduire(modele.Nom)}));
}

// ---------------------------------------------------------------- language and theme

void TkPageEntreprise::AppliquerLangue() {
    const QStringList onglets = {QStringLiteral("Identité"), QStringLiteral("Adresse et contact"),
                                 QStringLiteral("TVA et facturation électronique"), QStringLiteral("Plateforme agréée"),
                                 QStringLiteral("Règlement, mentions et copie de sûreté")};
    for (int i = 0; i < 5; ++i) FSections->Nommer(i, Traduire(onglets[i]));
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
    for (const TkLigneMention& l : FMentions) l.Active->SetTexte(Traduire(l.Origine.Objet));
    RemplirChoix();
    if (FChargee) {
        AfficherPlateforme();
        if (BaseOuverte() && !FEnt.RaisonSociale.trimmed().isEmpty() && !FModifie) CalculerProblemes();
        MettreAJourAvis();
    }
    TkPage::AppliquerLangue();
}

void TkPageEntreprise::AppliquerTheme() {
    if (FChargee) MettreAJourAvis();
    AppliquerThemeArbre(this);
    TkPage::AppliquerTheme();
}

// ---------------------------------------------------------------- tabs and layout

void TkPageEntreprise::SurOnglet() {
    const int n = FSections->Index();
    AjouterAuFil(QStringLiteral("entreprise : onglet ") + QString::number(n));
    for (int i = 0; i < 5; ++i) FDefils[i]->setVisible(i == n);
}

TkDefilement* TkPageEntreprise::DefilementCourant() const {
    const int n = std::clamp(FSections->Index(), 0, 4);
    return FDefils[n];
}

void TkPageEntreprise::MontrerChamp(TkChamp* AChamp) {
    if (!AChamp) return;
    for (int i = 0; i < 5; ++i)
        if (AChamp->parentWidget() == FDefils[i]->Surface()) FSections->SetIndex(i);
    if (AChamp->Saisie()->isEnabled() && AChamp->isVisibleTo(this)) {
        AChamp->Saisie()->setFocus();
        DefilementCourant()->Montrer(AChamp);
    }
}

void TkPageEntreprise::Disposer() {
    if (!FConstruite) return;
    const float s = Echelle();
    const int x0 = Px(24);
    int y = HautContenu();
    const int W = std::max(Px(200), width() - Px(24) - Px(4));
    FEnregistrer->setGeometry(x0, y, FEnregistrer->LargeurIdeale(), Px(34));
    if (!FEnregistrer->isHidden()) y += Px(48);
    if (!FAvis->isHidden()) {
        const int w = std::min(W - Px(12), Px(1000));
        const int h = FAvis->HauteurPour(w);
        FAvis->setGeometry(x0, y, w, h);
        y += h + Px(12);
    }
    FSections->setGeometry(x0, y, std::min(W - Px(12), Px(1000)), FSections->HauteurIdeale());
    y += FSections->height() + Px(16);
    const int courant = std::clamp(FSections->Index(), 0, 4);
    for (int i = 0; i < 5; ++i) {
        FDefils[i]->setGeometry(x0, y, W, std::max(Px(100), height() - y));
        FDefils[i]->setVisible(i == courant);
    }

    const auto fixe = [](TkBouton* B) { return -B->LargeurIdeale(); };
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
    const auto finir = [this](TkMiseEnPage& M, int AOnglet) {
        FDefils[AOnglet]->Regler(M.Y + Px(8));
        FDefils[AOnglet]->Surface()->update();
    };

    for (int i = 0; i < 5; ++i) {
        TkMiseEnPage m;
        m.Commencer(FDefils[i]->Surface(), 0, std::min(FDefils[i]->LargeurUtile(), Px(1000)), 0, s);
        switch (i) {
            case 0:
                m.Carte(QString());
                m.Rangee({FRaison, FNomCommercial}, {T("Raison sociale"), T("Nom commercial (facultatif)")}, {3, 2}, 32);
                m.Rangee({FForme, FCapital, FRcs}, {T("Forme juridique"), T("Capital"), T("RCS ou RM")}, {1, 1, 2}, 32);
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
    const float x = FEnregistrer->isHidden() ? 24 * s : FEnregistrer->geometry().right() + 1 + 16 * s;
    DessinerTexte(G, FMessage, PoliceTexte, 12.5f * s, 1, FMessageErreur ? CouleurErreur : CouleurTexte3,
                  QRectF(x, AHaut, width() - x - 24 * s, 34 * s), 0, 1);
}

// ---------------------------------------------------------------- help card

QString TkPageEntreprise::CarteAide() {
    TkSurface* surface = DefilementCourant()->Surface();
    QWidget* controle = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->parentWidget() == surface) {
            controle = w;
            break;
        }
    if (!controle) {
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
        for (const TkLigneMention& l : FMentions)
            if (controle == l.Active || controle == l.Texte) {
                if (l.Origine.Objet == QLatin1String("Autoliquidation")) return QStringLiteral("autoliquidation");
                if (l.Origine.Objet == QLatin1String("Franchise en base de TVA")) return QStringLiteral("franchise");
                return QStringLiteral("delais-paiement");
            }
    }
    switch (FSections->Index()) {
        case 2: return QStringLiteral("entreprise-tva");
        case 3: return QStringLiteral("plateforme-agreee");
        case 4: return QStringLiteral("delais-paiement");
        default: return QStringLiteral("mentions");
    }
}

// ---------------------------------------------------------------- platform

bool TkPageEntreprise::Editable() const { return BaseOuverte() && RefusBase().isEmpty(); }

bool TkPageEntreprise::Reliee() const {
    return FPlateforme->Code() == SuperPdpAccord && FReglages.EstAccord() && FReglages.AJeton &&
           FEnvironnement->Code() == FReglages.Environnement;
}

void TkPageEntreprise::ChargerPlateforme() {
    FReglages = TkReglagesPlateforme();
    FReglages.Code = Manuel;
    FReglages.Environnement = BacASable;
    if (TkBase* base = BaseOuverte()) {
        try {
            FReglages = LireReglagesPlateforme(*base);
        } catch (const std::exception& e) {
            Signaler(MessageDe(e), true);
        }
    }
    const bool remplissage = FRemplissage;
    FRemplissage = true;
    RemplirPlateforme();
    FRemplissage = remplissage;
    FPlateformeModifiee = false;
    FResultatTest->SetTexte(QString());
    AfficherPlateforme();
}

void TkPageEntreprise::RemplirPlateforme() {
    const QList<TkPlateformeAfnorConnue> connues = PlateformesAfnorConnues();
    QString code;
    if (FReglages.EstAccord())
        code = SuperPdpAccord;
    else if (FReglages.EstAfnor() && !connues.isEmpty() &&
             FReglages.UrlFlux.trimmed().compare(connues.first().UrlFlux, Qt::CaseInsensitive) == 0) {
        AjouterChoixSuperPdpAfnor();
        code = SuperPdpAfnor;
    } else
        code = FReglages.Code;
    FPlateforme->SetCode(code);
    if (FPlateforme->Index() < 0) FPlateforme->SetCode(Manuel);
    FEnvironnement->SetCode(FReglages.Environnement);
    if (FEnvironnement->Index() < 0) FEnvironnement->SetCode(BacASable);
    FNomAfnor->SetTexte(FReglages.Nom);
    FUrlFlux->SetTexte(FReglages.UrlFlux);
    FUrlAnnuaire->SetTexte(FReglages.UrlAnnuaire);
    FUrlJeton->SetTexte(FReglages.UrlJeton);
    FIdentifiant->SetTexte(FReglages.ClientId);
    FSecret->SetTexte(QString());
}

void TkPageEntreprise::AjouterChoixSuperPdpAfnor() {
    const QString code = FPlateforme->Code();
    FPlateforme->SetCode(SuperPdpAfnor);
    if (FPlateforme->Code() != SuperPdpAfnor)
        FPlateforme->Ajouter(SuperPdpAfnor, Traduire(QStringLiteral("Mon compte SUPER PDP, par l'API AFNOR")));
    FPlateforme->SetCode(code);
}

TkReglagesPlateforme TkPageEntreprise::LireReglagesDuFormulaire() const {
    TkReglagesPlateforme r = FReglages;
    const QString m = FPlateforme->Code();
    r.Environnement = FEnvironnement->Code();
    if (m == SuperPdpAccord) {
        r.Code = SuperPdp;
        r.ModeAcces = QStringLiteral("AUTORISATION");
        r.Secret.clear();
        return r;
    }
    r.Code = m == SuperPdp ? SuperPdp : (m == Afnor || m == SuperPdpAfnor) ? Afnor : Manuel;
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = FIdentifiant->Texte().trimmed();
    r.Secret = FSecret->Texte().trimmed();
    const QList<TkPlateformeAfnorConnue> connues = PlateformesAfnorConnues();
    if (m == SuperPdpAfnor && !connues.isEmpty()) {
        r.Nom = connues.first().Nom;
        r.UrlFlux = connues.first().UrlFlux;
        r.UrlAnnuaire = connues.first().UrlAnnuaire;
        r.UrlJeton = connues.first().UrlJeton;
    } else {
        r.Nom = FNomAfnor->Texte().trimmed();
        r.UrlFlux = FUrlFlux->Texte().trimmed();
        r.UrlAnnuaire = FUrlAnnuaire->Texte().trimmed();
        r.UrlJeton = FUrlJeton->Texte().trimmed();
    }
    return r;
}

void TkPageEntreprise::AfficherPlateforme() {
    if (!FInfoPlateforme) return;
    const QString m = FPlateforme->Code();
    const bool editable = Editable();
    const bool reliee = Reliee();
    const bool accord = m == SuperPdpAccord;
    FEnvironnement->setVisible(m != Manuel);
    FIdentifiant->setVisible(m != Manuel && !accord);
    FSecret->setVisible(m != Manuel && !accord);
    for (TkChamp* c : {FNomAfnor, FUrlFlux, FUrlAnnuaire, FUrlJeton}) c->setVisible(m == Afnor);
    FTester->setVisible(m != Manuel && (!accord || reliee));
    FRelier->setVisible(accord);
    FDelier->setVisible(accord && FReglages.EstAccord());
    FEnregistrerPlateforme->setVisible(!accord);
    for (TkBouton* b : {FRelier, FDelier, FEnregistrerPlateforme, FTester}) b->setEnabled(editable);
    FPlateforme->SetLectureSeule(!editable);
    FRelier->SetTexte(reliee ? Traduire(QStringLiteral("Relier de nouveau")) : Traduire(QStringLiteral("Relier à SUPER PDP")));
    FRelier->SetPrincipal(!reliee);
    FSecret->SetIndice(FReglages.ASecret ? Traduire(QStringLiteral("Un secret est gardé sur ce poste : laissez vide pour le garder"))
                                         : Traduire(QStringLiteral("Le secret que la plateforme a donné à votre application")));
    FUrlFlux->SetIndice(Traduire(QStringLiteral("https://… (l'API des flux)")));
    FUrlAnnuaire->SetIndice(Traduire(QStringLiteral("https://… (l'API de l'annuaire)")));
    FUrlJeton->SetIndice(Traduire(QStringLiteral("https://… (le jeton OAuth2)")));

    QStringList phrases;
    if (!editable) phrases << Traduire(QStringLiteral("La plateforme se règle après le premier enregistrement de l'entreprise."));
    if (m == Manuel) {
        phrases << Traduire(QStringLiteral("Dépôt à la main : Orv Ledra écrit le fichier de chaque facture, que vous déposez "
                                           "vous-même sur le portail de votre plateforme agréée, et vous notez ses statuts."));
    } else if (m == SuperPdp || m == Afnor || m == SuperPdpAfnor) {
        phrases << Traduire(QStringLiteral("L'identifiant et le secret sont ceux de l'application que vous créez vous-même dans "
                                           "votre espace chez la plateforme."));
        if (FReglages.ASecret)
            phrases << Traduire(QStringLiteral("Le secret est gardé chiffré sur ce poste, pour ce poste seulement."));
        else if (FReglages.EstApi())
            phrases << Traduire(QStringLiteral("Aucun secret n'est gardé sur ce poste : donnez-le."));
        if (!FReglages.Entreprise.trimmed().isEmpty() && FReglages.Code != Manuel)
            phrases << FormatTraduit(QStringLiteral("Dernière connexion : %s."), {FReglages.Entreprise});
    } else if (accord) {
        phrases << Traduire(QStringLiteral("Le plus simple : SUPER PDP s'ouvre dans votre navigateur, vous vous y connectez (ou "
                                           "vous y inscrivez votre entreprise, avec la vérification de votre identité), puis vous "
                                           "donnez votre accord à Orv Ledra. Ni application à créer, ni secret à recopier ; "
                                           "l'accès se renouvelle seul, gardé chiffré sur ce poste."));
        if (reliee && !FReglages.Entreprise.trimmed().isEmpty())
            phrases << FormatTraduit(QStringLiteral("Reliée : %s."), {FReglages.Entreprise});
        else if (reliee)
            phrases << Traduire(QStringLiteral("La plateforme est reliée."));
        else
            phrases << Traduire(QStringLiteral("Pas encore reliée : cliquez « Relier à SUPER PDP »."));
    }
    FInfoPlateforme->SetTexte(phrases.join(QLatin1Char(' ')));
}

void TkPageEntreprise::SurChangementPlateforme() {
    if (FRemplissage || FPlateformeModifiee) return;
    FPlateformeModifiee = true;
    Signaler(Traduire(QStringLiteral("Des changements à enregistrer.")), false);
}

void TkPageEntreprise::SurPlateforme() {
    SurChangementPlateforme();
    FResultatTest->SetTexte(QString());
    AfficherPlateforme();
    Disposer();
}

void TkPageEntreprise::RetirerAccordSansAttendre(TkBase& ABase) {
    const TkRevocationAccord r = RetirerAccordSansRevoquer(ABase);
    if (r.Jeton.isEmpty()) return;
    // The service's answer changes nothing here; the program's exit waits for it as for a send.
    RemettreHorsDuFil(ABase.Chemin(), QStringLiteral("révocation de l'accord avec SUPER PDP"),
                      [r] { RevoquerJeton(r.Url, r.ClientId, r.Jeton); }, {});
}

bool TkPageEntreprise::EnregistrerPlateforme() {
    if (!Editable()) return false;
    TkBase& base = *BaseOuverte();
    const QString m = FPlateforme->Code();
    if (m == SuperPdpAccord) {
        if (FReglages.EstAccord() && FEnvironnement->Code() == FReglages.Environnement) {
            FPlateformeModifiee = false;
            return true;
        }
        Signaler(Traduire(QStringLiteral("Cliquez « Relier à SUPER PDP » : l'accord s'enregistre de lui-même.")), true);
        return false;
    }
    if (FReglages.EstAccord()) {
        if (!Confirmer(Traduire(QStringLiteral("Retirer l'accord avec SUPER PDP ?")),
                       Traduire(QStringLiteral("Ce choix retire l'accord donné à Orv Ledra chez SUPER PDP. Pour le redonner, vous "
                                               "choisirez de nouveau « SUPER PDP, accord en un clic ».")),
                       Traduire(QStringLiteral("Retirer l'accord")), Traduire(QStringLiteral("Annuler")), true))
            return false;
        try {
            RetirerAccordSansAttendre(base);
            FReglages = LireReglagesPlateforme(base);
        } catch (const std::exception& e) {
            Signaler(FormatTraduit(QStringLiteral("L'accord n'est pas retiré : %s"), {MessageDe(e)}), true);
            return false;
        }
    }
    TkReglagesPlateforme r = LireReglagesDuFormulaire();
    if (r.EstApi() && r.ClientId.isEmpty()) {
        Signaler(Traduire(QStringLiteral("Donnez l'identifiant de votre application chez la plateforme.")), true);
        MontrerChamp(FIdentifiant);
        return false;
    }
    try {
        EnregistrerReglagesPlateforme(base, r);
        FReglages = LireReglagesPlateforme(base);
    } catch (const std::exception& e) {
        Signaler(FormatTraduit(QStringLiteral("La plateforme n'est pas enregistrée : %s"), {MessageDe(e)}), true);
        return false;
    }
    FRemplissage = true;
    FSecret->SetTexte(QString());
    FRemplissage = false;
    FPlateformeModifiee = false;
    if (!FEnt.RaisonSociale.trimmed().isEmpty()) CalculerProblemes();
    return true;
}

void TkPageEntreprise::SurEnregistrerPlateforme() {
    if (!EnregistrerPlateforme()) return;
    Signaler(FormatTraduit(QStringLiteral("Plateforme enregistrée : %s."), {FReglages.EnClair()}), false);
    MettreAJourAvis();
    AfficherPlateforme();
    Disposer();
}

void TkPageEntreprise::SurRelier() {
    if (!Editable()) return;
    TkBase& base = *BaseOuverte();
    const QString environnement = FEnvironnement->Code();
    std::unique_ptr<TkAttenteAccord> attente;
    try {
        attente = std::make_unique<TkAttenteAccord>(PreparerDemandeAccord(base, environnement));
    } catch (const std::exception& e) {
        Signaler(MessageDe(e), true);
        return;
    }
    try {
        attente->Demarrer();
        Journaliser(Format(QStringLiteral("Page d'accord de SUPER PDP ouverte (%s), retour attendu sur le port %d"),
                           {environnement, attente->Port()}));
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Page d'accord : ") + MessageDe(e));
        Signaler(MessageDe(e), true);
        return;
    }
    if (!AttendreAccord(*attente)) {
        attente->Annuler();
        Journaliser(QStringLiteral("Attente de l'accord annulée"));
        Signaler(Traduire(QStringLiteral("L'accord n'est pas donné : rien n'a changé.")), false);
        return;
    }
    switch (attente->Etat()) {
        case TkEtatAccord::eaRecu: {
            QString libelle;
            try {
                TkSablier sablier;
                const TkJetonsAccord jetons = attente->Conclure();
                libelle = EnregistrerAccord(base, environnement, jetons);
            } catch (const std::exception& e) {
                Journaliser(QStringLiteral("Accord non enregistré : ") + MessageDe(e));
                Signaler(FormatTraduit(QStringLiteral("La plateforme n'est pas reliée : %s"), {MessageDe(e)}), true);
                return;
            }
            ChargerPlateforme();
            MettreAJourAvis();
            Disposer();
            Signaler(FormatTraduit(QStringLiteral("Plateforme reliée par l'accord en un clic : %s."), {libelle}), false);
            break;
        }
        case TkEtatAccord::eaRefuse:
        case TkEtatAccord::eaEchec:
            Journaliser(QStringLiteral("Accord : ") + attente->Message());
            Avertir(Traduire(QStringLiteral("L'accord n'est pas donné")), attente->Message());
            break;
        default:
            break;
    }
}

void TkPageEntreprise::SurDelier() {
    if (!Editable()) return;
    if (!Confirmer(Traduire(QStringLiteral("Délier SUPER PDP ?")),
                   Traduire(QStringLiteral("L'accord donné à Orv Ledra est retiré chez SUPER PDP. Vos factures reviennent au dépôt "
                                           "à la main ; vous pourrez relier de nouveau à tout moment.")),
                   Traduire(QStringLiteral("Délier")), Traduire(QStringLiteral("Annuler")), true))
        return;
    try {
        RetirerAccordSansAttendre(*BaseOuverte());
    } catch (const std::exception& e) {
        Signaler(FormatTraduit(QStringLiteral("L'accord n'est pas retiré : %s"), {MessageDe(e)}), true);
        return;
    }
    ChargerPlateforme();
    MettreAJourAvis();
    Disposer();
    Signaler(Traduire(QStringLiteral("SUPER PDP est déliée : vos factures se déposent à la main.")), false);
}

void TkPageEntreprise::SurTester() {
    TkReglagesPlateforme r = LireReglagesDuFormulaire();
    if (!r.EstApi()) return;
    if (FSecret->Texte().trimmed().isEmpty()) r.Secret = FReglages.Secret;
    FTester->setEnabled(false);
    FResultatTest->SetCouleur(QColor());
    FResultatTest->SetTexte(FormatTraduit(QStringLiteral("Connexion à %s…"), {r.NomPlateforme()}));
    Disposer();
    auto reponse = std::make_shared<QString>();
    const std::shared_ptr<IkJeton> jeton = FJeton;
    // The label is noted only in the company the test was started from.
    const quint64 generation = GenerationEntreprise();
    HorsDuFil([r, reponse] { *reponse = TesterPlateforme(r); },
              [this, jeton, r, reponse, generation](const QString& AErreur) {
                  if (!jeton->Vivant()) return;
                  FTester->setEnabled(Editable());
                  if (!AErreur.isEmpty()) {
                      FResultatTest->SetTexte(FormatTraduit(QStringLiteral("Connexion refusée : %s"), {AErreur}));
                      FResultatTest->SetCouleur(CouleurErreur);
                  } else {
                      TkBase* base = BaseOuverte();
                      if (base && GenerationEntreprise() == generation) {
                          try {
                              NoterEntreprisePlateforme(*base, *reponse);
                              FReglages.Entreprise = *reponse;
                          } catch (const std::exception& e) {
                              Journaliser(QStringLiteral("Entreprise de la plateforme non notée : ") + MessageDe(e));
                          }
                      }
                      FResultatTest->SetTexte(
                          FormatTraduit(QStringLiteral("Connexion réussie. %s répond : %s"), {r.NomPlateforme(), *reponse}));
                      FResultatTest->SetCouleur(CouleurSucces);
                      Journaliser(QStringLiteral("Connexion à la plateforme réussie : ") + r.EnClair());
                  }
                  Disposer();
              });
}

// ---------------------------------------------------------------- saving

bool TkPageEntreprise::VerifierFormulaire() {
    const auto refuser = [this](const QString& AMessage, TkChamp* AChamp) {
        Signaler(AMessage, true);
        MontrerChamp(AChamp);
        return false;
    };
    if (!FEnt.Siren.isEmpty() && FEnt.Siren.size() != 9) return refuser(Traduire(QStringLiteral("Le SIREN a 9 chiffres.")), FSiren);
    if (!FEnt.Siret.isEmpty() && FEnt.Siret.size() != 14)
        return refuser(Traduire(QStringLiteral("Le SIRET a 14 chiffres.")), FSiret);
    bool entier = false;
    const int delai = FDelai->Texte().trimmed().toInt(&entier);
    if (!entier || delai < 0 || delai > 365)
        return refuser(Traduire(QStringLiteral("Le délai de paiement est un nombre de jours, de 0 à 365.")), FDelai);
    if (!FPays->Texte().isEmpty() && FPays->Texte().trimmed().size() != 2)
        return refuser(Traduire(QStringLiteral("Le pays s'écrit en deux lettres : FR, BE, DE…")), FPays);
    for (const TkLigneMention& l : FMentions)
        if (l.Texte->Texte().trimmed().isEmpty()) return refuser(Traduire(QStringLiteral("Une mention a besoin d'un texte.")), l.Texte);
    if (!BaseOuverte() && FEnt.RaisonSociale.isEmpty())
        return refuser(Traduire(QStringLiteral("Donnez au moins la raison sociale pour créer l'entreprise.")), FRaison);
    return true;
}

void TkPageEntreprise::SurEnregistrer() {
    if (!RefusBase().isEmpty()) return;
    LireFormulaire();
    if (!VerifierFormulaire()) return;

    const bool creation = BaseOuverte() == nullptr;
    try {
        if (creation) {
            TkBase& nouvelle = CreerEntreprise();
            FEnt.VersionLigne = LireEntreprise(nouvelle).VersionLigne;
        }
        TkBase& base = *BaseOuverte();
        // The page takes the new version and the mentions' new state only
        // once everything is committed: a rolled-back save leaves it on what
        // the base still holds.
        TkEntreprise ecrite = FEnt;
        QList<QPair<int, TkMention>> changees;
        {
            TkTransaction transaction(base);
            EnregistrerEntreprise(base, ecrite);
            for (int i = 0; i < FMentions.size(); ++i) {
                const TkLigneMention& l = FMentions[i];
                const QString texte = l.Texte->Texte().trimmed();
                const bool active = l.Active->Coche();
                if (texte == l.Origine.Texte && active == l.Origine.Active) continue;
                TkMention m = l.Origine;
                m.Texte = texte;
                m.Active = active;
                EnregistrerMention(base, m);
                changees << qMakePair(i, m);
            }
            transaction.Valider();
        }
        FEnt.VersionLigne = ecrite.VersionLigne;
        for (const auto& [i, m] : changees) FMentions[i].Origine = m;
        ChoisirDossierCopies(FCopies->Texte());
        Journaliser(QStringLiteral("Entreprise enregistrée"));
        FModifie = false;
    } catch (const std::exception& e) {
        const QString message = MessageDe(e);
        Journaliser(QStringLiteral("Entreprise non enregistrée : ") + message);
        Signaler(dynamic_cast<const EkVersion*>(&e)
                     ? message
                     : FormatTraduit(QStringLiteral("L'entreprise n'a pas pu être enregistrée : %s"), {message}),
                 true);
        return;
    }

    if (FPlateformeModifiee && !creation) {
        if (!EnregistrerPlateforme()) return;
        AfficherPlateforme();
    }
    // A new base: the page shows it as loaded, with its mentions (and its
    // platform settings, which the first save does not write).
    if (creation) Charger();
    CalculerProblemes();
    FEnregistree = true;
    const int n = FProblemes.size();
    Signaler(n > 0 ? FormatPluriel(QStringLiteral("Enregistrée ; %d point à revoir."),
                                   QStringLiteral("Enregistrée ; %d points à revoir."), n, {n})
                   : Traduire(QStringLiteral("Enregistrée.")),
             false);
    MettreAJourAvis();
    Disposer();
    DefilementCourant()->SetPosition(0);
}

// ---------------------------------------------------------------- directory fill

void TkPageEntreprise::SurAnnuaire() {
    QString numero = FSiren->Texte().trimmed();
    if (ChiffresDe(FSiren->Texte()).size() != 9 && ChiffresDe(FSiret->Texte()).size() == 14) numero = FSiret->Texte().trimmed();
    TkEtablissementAnnuaire etab;
    if (!ChoisirEtablissement(FRaison->Texte(), FCp->Texte(), numero, etab)) return;
    LireFormulaire();
    ReprendreEtablissement(FEnt, etab);
    // The backup folder is not the directory's: a folder picked and not yet saved stays.
    const QString copies = FCopies->Texte();
    FRemplissage = true;
    RemplirFormulaire();
    FCopies->SetTexte(copies);
    FRemplissage = false;
    FModifie = true;
    if (etab.Actif)
        Signaler(FormatTraduit(QStringLiteral("Rempli par l'annuaire : %s. Vérifiez, puis enregistrez."), {etab.Resume()}), false);
    else
        Signaler(FormatTraduit(QStringLiteral("Rempli par l'annuaire, mais cet établissement y est fermé : %s. Vérifiez, puis "
                                              "enregistrez."),
                               {etab.Resume()}),
                 true);
}

// ---------------------------------------------------------------- logo

void TkPageEntreprise::SurChoisirLogo() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    const QString chemin = DemanderFichier(Traduire(QStringLiteral("Le logo de votre entreprise")),
                                           Traduire(QStringLiteral("Images (PNG, JPG, BMP)")) +
                                               QStringLiteral(" (*.png *.jpg *.jpeg *.bmp)"));
    if (chemin.isEmpty()) return;
    FLogoRefuse.clear();
    try {
        bool tropGros = false;
        QString erreur;
        const std::optional<QByteArray> octets = LireFichierBorne(chemin, TailleLogoMax, &tropGros, &erreur);
        if (tropGros)
            FLogoRefuse = FormatTraduit(
                QStringLiteral("Cette image pèse %s : au-delà de 500 Ko, chaque facture serait trop lourde. Réduisez-la."),
                {FormaterTaille(QFileInfo(chemin).size())});
        else if (!octets)
            FLogoRefuse = erreur;
        else {
            QString message;
            int l = 0, h = 0;
            if (VerifierLogo(*octets, message, l, h)) {
                EnregistrerLogo(*base, *octets);
                Journaliser(Format(QStringLiteral("Logo de l'entreprise enregistré : %d x %d, %d octets"),
                                   {l, h, static_cast<qint64>(octets->size())}));
            } else
                FLogoRefuse = message;
        }
    } catch (const std::exception& e) {
        FLogoRefuse = MessageDe(e);
    }
    AfficherLogo();
    Disposer();
}

void TkPageEntreprise::SurRetirerLogo() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    FLogoRefuse.clear();
    try {
        EnregistrerLogo(*base, QByteArray());
        Journaliser(QStringLiteral("Logo de l'entreprise retiré"));
    } catch (const std::exception& e) {
        FLogoRefuse = MessageDe(e);
    }
    AfficherLogo();
    Disposer();
}

// ---------------------------------------------------------------- presentation

void TkPageEntreprise::SurModele() {
    TkBase* base = BaseOuverte();
    if (FDansActualiser || !base) return;
    FPresRefus.clear();
    const QString code = FModele->Code();
    try {
        EnregistrerModeleFacture(*base, code);
        Journaliser(QStringLiteral("Modèle de facture : ") + code);
    } catch (const std::exception& e) {
        FPresRefus = MessageDe(e);
    }
    AfficherPresentation();
    Disposer();
}

void TkPageEntreprise::SurChoisirCouleur() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    int stockee = -1;
    try {
        stockee = LireCouleurFacture(*base);
    } catch (const std::exception& e) {
        FPresRefus = MessageDe(e);
        AfficherPresentation();
        Disposer();
        return;
    }
    constexpr int BleuDOrigine = 0x1F6FC4;
    const QColor choisie =
        DemanderCouleur(Traduire(QStringLiteral("La couleur de vos factures")), CouleurDeRvb(stockee >= 0 ? stockee : BleuDOrigine));
    if (!choisie.isValid()) return;
    const int c = RvbDeCouleur(choisie.toRgb()) & 0xFFFFFF;
    FPresRefus.clear();
    if (EstCouleurClaire(c))
        FPresRefus = Traduire(QStringLiteral("Cette couleur est trop claire : le titre de vos factures ne se lirait pas sur le "
                                             "papier blanc. Choisissez-en une plus foncée."));
    else
        try {
            EnregistrerCouleurFacture(*base, c);
            Journaliser(QStringLiteral("Couleur des factures : ") + CouleurEnTexte(c));
        } catch (const std::exception& e) {
            FPresRefus = MessageDe(e);
        }
    AfficherPresentation();
    Disposer();
}

void TkPageEntreprise::SurCouleurOrigine() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    FPresRefus.clear();
    try {
        EnregistrerCouleurFacture(*base, -1);
        Journaliser(QStringLiteral("Couleur des factures : celle d'origine"));
    } catch (const std::exception& e) {
        FPresRefus = MessageDe(e);
    }
    AfficherPresentation();
    Disposer();
}

QString TkPageEntreprise::DossierExemples() {
    const QString dossier = DossierDonnees() + QStringLiteral("/Exemples");
    const QFileInfo info(dossier);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        throw Exception(FormatTraduit(QStringLiteral("Le dossier des exemples n'est pas un dossier : %s"), {dossier}));
    if (!info.exists() && !QDir().mkpath(dossier))
        throw Exception(FormatTraduit(QStringLiteral("Le dossier des exemples ne se crée pas : %s"), {dossier}));
    // The samples carry the company's identity and bank details: for the user alone.
    if (!QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw Exception(FormatTraduit(QStringLiteral("Le dossier des exemples ne se protège pas : %s"), {dossier}));
    return dossier;
}

void TkPageEntreprise::SurVoirExemple() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    FPresRefus.clear();
    try {
        const QString dossier = DossierExemples();
        const QString heure = MaintenantLocal().toString(QStringLiteral("hh'h'mm'm'ss's'"));
        const QString chemin = dossier + QLatin1Char('/') + FormatTraduit(QStringLiteral("Exemple de facture %s.pdf"), {heure});
        const QString perso = LirePresentationEntreprise(*base);
        const TkPresentation presentation = !perso.trimmed().isEmpty()
                                                ? LirePresentation(perso)
                                                : PresentationDuModele(LireModeleFacture(*base), LireCouleurFacture(*base));
        QByteArray pdf;
        {
            TkSablier sablier;
            pdf = ProduireExemplePdf(*base, presentation, 34);
        }
        QSaveFile fichier(chemin);
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(pdf) != pdf.size() || !fichier.commit())
            throw Exception(FormatTraduit(QStringLiteral("Le fichier %s ne s'écrit pas : %s"), {chemin, fichier.errorString()}));
        Journaliser(QStringLiteral("Exemple de facture : ") + chemin);
        if (!OuvrirExterne(chemin))
            FPresRefus = FormatTraduit(QStringLiteral("L'exemple est écrit, mais ne s'ouvre pas : %s"), {chemin});
    } catch (const std::exception& e) {
        FPresRefus = FormatTraduit(QStringLiteral("L'exemple n'a pas pu se faire : %s"), {MessageDe(e)});
    }
    AfficherPresentation();
    Disposer();
}

void TkPageEntreprise::SurImporterPresentation() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    const QString chemin = DemanderFichier(Traduire(QStringLiteral("La présentation reçue d'Orv Verizuzezozo")),
                                           Traduire(QStringLiteral("Présentation de facture (*.kpres)")));
    if (chemin.isEmpty()) return;
    FPresRefus.clear();
    try {
        bool tropGros = false;
        QString erreur;
        const std::optional<QByteArray> octets = LireFichierBorne(chemin, TaillePresentationMax, &tropGros, &erreur);
        if (tropGros)
            throw Exception(FormatTraduit(QStringLiteral("Ce fichier pèse plus de %s : ce n'est pas une présentation de facture."),
                                          {FormaterTaille(TaillePresentationMax)}));
        if (!octets) throw Exception(erreur);
        const QString texte = QString::fromUtf8(*octets);
        TkPresentation p;
        try {
            // No folder: the stored text must carry its images itself.
            p = LirePresentation(texte);
        } catch (const EkPresentation& e) {
            throw Exception(
                FormatTraduit(QStringLiteral("Ce fichier n'est pas une présentation que ce logiciel sait lire : %s"), {e.Message()}));
        }
        const QString siren = ChiffresDe(p.Siren);
        if (siren.isEmpty() || siren != ChiffresDe(LireEntreprise(*base).Siren))
            throw Exception(Traduire(QStringLiteral("Cette présentation a été faite pour une autre entreprise : son SIREN n'est pas "
                                                    "le vôtre. Elle ne s'importe pas ici.")));
        QStringList avertissements;
        const QStringList erreurs = VerifierPresentation(p, avertissements);
        if (!erreurs.isEmpty())
            throw Exception(FormatTraduit(QStringLiteral("Cette présentation est refusée : %s"), {erreurs.first()}));
        {
            TkSablier sablier;
            (void)ProduireExemplePdf(*base, p, 34);
        }
        EnregistrerPresentationEntreprise(*base, texte);
        Journaliser(Format(QStringLiteral("Présentation importée : « %s », demande %s, %d caractères"),
                           {p.Nom, p.Demande, static_cast<qint64>(texte.size())}));
    } catch (const std::exception& e) {
        FPresRefus = MessageDe(e);
    }
    AfficherPresentation();
    Disposer();
    if (FPresRefus.isEmpty())
        Informer(Traduire(QStringLiteral("Présentation importée")),
                 Traduire(QStringLiteral("Vos prochaines factures Factur-X suivront cette présentation. « Voir un exemple » vous "
                                         "la montre.")));
}

void TkPageEntreprise::SurRetirerPresentation() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    if (!Confirmer(Traduire(QStringLiteral("Revenir à la présentation d'origine ?")),
                   Traduire(QStringLiteral("Vos prochaines factures reprendront la présentation d'Orv Ledra. Gardez le fichier "
                                           ".kpres reçu : il se réimporte quand vous voulez.")),
                   Traduire(QStringLiteral("Revenir à l'origine")), Traduire(QStringLiteral("Annuler")), false))
        return;
    FPresRefus.clear();
    try {
        EnregistrerPresentationEntreprise(*base, QString());
        Journaliser(QStringLiteral("Présentation importée retirée : celle d'origine revient"));
    } catch (const std::exception& e) {
        FPresRefus = MessageDe(e);
    }
    AfficherPresentation();
    Disposer();
}

// ---------------------------------------------------------------- backup folder

void TkPageEntreprise::SurChoisirCopies() {
    const QString actuel = FCopies->Texte().trimmed();
    const QString depart = !actuel.isEmpty() && QFileInfo(actuel).isDir() ? actuel : QString();
    QString chemin = DemanderDossier(Traduire(QStringLiteral("Le dossier de la copie de sûreté")), depart);
    if (chemin.isEmpty()) return;
    chemin = QDir::cleanPath(chemin);
    while (chemin.size() > 1 && chemin.endsWith(QLatin1Char('/'))) chemin.chop(1);
    FCopies->SetTexte(chemin);
}

// ---------------------------------------------------------------- the desktop's choosers

QString TkPageEntreprise::DemanderFichier(const QString& ATitre, const QString& AFiltre) {
    return ChoisirFichierAOuvrir(window(), ATitre, QString(), AFiltre);
}

QString TkPageEntreprise::DemanderDossier(const QString& ATitre, const QString& ADossier) {
    return ChoisirDossier(window(), ATitre, ADossier);
}

QColor TkPageEntreprise::DemanderCouleur(const QString& ATitre, const QColor& AInitiale) {
    return ChoisirCouleur(window(), ATitre, AInitiale);
}
