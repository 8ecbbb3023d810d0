// The invoices page's construction and wiring: its controls and the handlers
// they call, the choices and texts set in the interface language, and what
// the page does when it is shown, or the language or the theme changes.
#include <QFontMetrics>
#include <algorithm>

#include "Hote.Exception.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

namespace {
// The open company known by its generation: a freed base and the next one
// may share an address, and the same file opened again is another base.
quint64 BaseVue() { return GenerationEntreprise(); }
}  // namespace

// ---------------------------------------------------------------- construction

TkPageFactures::TkPageFactures(QWidget* AOwner) : TkPage(AOwner) {
    setObjectName(QStringLiteral("TkPageFactures"));
    FJeton = NouveauJeton();
    FPremiere = true;
    // The register's warning follows the background integrity check of the open base.
    OnVerification = [this, jeton = FJeton] {
        if (!jeton->Vivant() || FMode != TkModeFactures::mfRegistre || !BaseOuverte()) return;
        RemplirRegistre();
        Disposer();
    };

    FSansBase = new TkAvis(this);
    FSansBase->setObjectName(QStringLiteral("FSansBase"));
    FDecrire = AjouterBouton(this, "FDecrire", 0xE825, true, [this] { SurDecrire(); });
    FLireDocument = AjouterBouton(this, "FLireDocument", 0xE8E5, true, [this] { SurLireDocument(); });
    FNouvelle = AjouterBouton(this, "FNouvelle", 0xE710, false, [this] { NouvelleSaisie(QStringLiteral("380")); });
    FNouvelAvoir = AjouterBouton(this, "FNouvelAvoir", 0xE7A7, false, [this] { NouvelleSaisie(QStringLiteral("381")); });
    FNouvelAcompte = AjouterBouton(this, "FNouvelAcompte", 0xE8C7, false, [this] { NouvelleSaisie(QStringLiteral("386")); });
    FAlerte = new TkAvis(this);
    FAlerte->setObjectName(QStringLiteral("FAlerte"));
    FAccepterBase = AjouterBouton(this, "FAccepterBase", 0xE73E, false, [this] { SurAccepterBase(); });
    FAccepterBase->hide();
    FAvisRegistre = new TkAvis(this);
    FAvisRegistre->setObjectName(QStringLiteral("FAvisRegistre"));
    FAvisRegistre->hide();
    FRegistre = new TkListe(this);
    FRegistre->setObjectName(QStringLiteral("FRegistre"));
    FRegistre->OnOuvrir = [this](QWidget*) { SurOuvrirFacture(); };
    FRetour = AjouterBouton(this, "FRetour", 0xE72B, false, [this] { SurRetour(); });
    FEnregistrer = AjouterBouton(this, "FEnregistrer", 0xE74E, false, [this] { SurEnregistrer(); });
    FSupprimer = AjouterBouton(this, "FSupprimer", 0xE74D, false, [this] { SurSupprimer(); });
    FControler = AjouterBouton(this, "FControler", 0xE9D5, false, [this] { SurControler(); });
    FEmettre = AjouterBouton(this, "FEmettre", 0xE724, true, [this] { SurEmettre(); });
    FValider = AjouterBouton(this, "FValider", 0xE73E, true, [this] { SurValider(); });
    FExporter = AjouterBouton(this, "FExporter", 0xE896, true, [this] { SurExporter(); });
    FReemettre = AjouterBouton(this, "FReemettre", 0xE724, false, [this] { SurEmettre(); });
    FControlerPdp = AjouterBouton(this, "FControlerPdp", 0xE753, false, [this] { SurControlerPdp(); });
    FEnvoyer = AjouterBouton(this, "FEnvoyer", 0xE724, true, [this] { SurEnvoyer(); });
    FEncaisser = AjouterBouton(this, "FEncaisser", 0xE8C7, true, [this] { SurEncaisser(); });
    FNoterEncaissement = AjouterBouton(this, "FNoterEncaissement", 0xE8C7, true, [this] { SurNoterEncaissement(); });
    FReleverSaisie = AjouterBouton(this, "FReleverSaisie", 0xE72C, false, [this] { SurRelever(); });
    FReleverRegistre = AjouterBouton(this, "FReleverRegistre", 0xE72C, false, [this] { SurRelever(); });
    FDefil = new TkDefilement(this);
    FDefil->setObjectName(QStringLiteral("FDefil"));

    QWidget* surface = FDefil->Surface();
    FEnTete = AjouterValeur("FEnTete", 17);
    FEnTete->SetGras(true);
    FEnTete->SetSurPage(true);
    FAvis = new TkAvis(surface);
    FAvis->setObjectName(QStringLiteral("FAvis"));
    FAvis->hide();
    FClient = AjouterChoix("FClient");
    FClient->OnChange = [this](QWidget*) { SurClient(); };
    FDate = AjouterChamp("FDate", 10);
    FEcheance = AjouterChamp("FEcheance", 10);
    FInfoEcheance = AjouterValeur("FInfoEcheance", 12);
    FInfoEcheance->SetRetour(true);
    FInfoEcheance->hide();
    FSerie = AjouterChoix("FSerie");
    FSerie->OnChange = [this](QWidget*) { SurSerie(); };
    FVoie = AjouterValeur("FVoie", 12);
    FVoie->SetRetour(true);
    FObjet = AjouterChamp("FObjet", 200);
    FCategorie = AjouterChoix("FCategorie");
    FMotif = AjouterChamp("FMotif", 200);
    FCodeVatex = AjouterChamp("FCodeVatex", 30);
    FCorrigee = AjouterChoix("FCorrigee");
    FNumero = AjouterValeur("FNumero", 12);
    FNumero->SetRetour(true);
    FAjouterLigne = AjouterBouton(surface, "FAjouterLigne", 0xE710, false, [this] { SurAjouterLigne(); });
    FInfoFichier = AjouterValeur("FInfoFichier", 12);
    FInfoFichier->SetRetour(true);
    FStatuts = new TkListe(surface);
    FStatuts->setObjectName(QStringLiteral("FStatuts"));
    FStatuts->SetEncadree(false);
    FStatut = AjouterChoix("FStatut");
    FStatut->OnChange = [this](QWidget*) { SurStatutChoisi(); };
    FStatutMotif = new TkChamp(surface);
    FStatutMotif->setObjectName(QStringLiteral("FStatutMotif"));
    FStatutMotif->SetSurCarte(true);
    FStatutMotif->SetLongueurMax(200);
    FStatutMontant = new TkChamp(surface);
    FStatutMontant->setObjectName(QStringLiteral("FStatutMontant"));
    FStatutMontant->SetSurCarte(true);
    FStatutMontant->SetLongueurMax(20);
    FNoter = AjouterBouton(surface, "FNoter", 0xE70B, false, [this] { SurNoter(); });
    FTrancher = AjouterBouton(surface, "FTrancher", 0xE9CE, false, [this] { SurTrancher(); });
    FInfoPlateforme = AjouterValeur("FInfoPlateforme", 12);
    FInfoPlateforme->SetRetour(true);
    FInfoEReporting = AjouterValeur("FInfoEReporting", 12.5f);
    FInfoEReporting->SetRetour(true);
    FInfoEReporting->hide();
    FInfoDocument = AjouterValeur("FInfoDocument", 12.5f);
    FInfoDocument->SetRetour(true);
    FEcartAccepte = new TkCase(surface);
    FEcartAccepte->setObjectName(QStringLiteral("FEcartAccepte"));
    FEcartAccepte->SetSurCarte(true);
    // The card and the control say at once that the totals are accepted.
    FEcartAccepte->OnChangement = [this](QWidget*) {
        if (FRemplissage || FMode != TkModeFactures::mfSaisie) return;
        RecalculerTotaux();
        SurChangement();
    };
    FDoutesAcceptes = new TkCase(surface);
    FDoutesAcceptes->setObjectName(QStringLiteral("FDoutesAcceptes"));
    FDoutesAcceptes->SetSurCarte(true);
    FDoutesAcceptes->hide();
    FDoutesAcceptes->OnChangement = [this](QWidget*) {
        // The frames of the values in doubt, and the control, follow the tick.
        if (!FRemplissage && FMode == TkModeFactures::mfSaisie) RecalculerTotaux();
        SurChangement();
    };

    FDefil->Surface()->OnDessin = [this](QObject*, QPainter& G) { DessinerTotaux(G); };
    for (TkChamp* c : {FDate, FEcheance})
        c->OnChange = [this](QWidget*) {
            SurChangement();
            if (!FRemplissage && FMode == TkModeFactures::mfSaisie) AfficherEcheance();
            // A date read from a document stays framed until it is changed.
            if (!FRemplissage && FMode == TkModeFactures::mfSaisie && !FFacture.Doutes.EstVide()) RecalculerTotaux();
        };
    FCategorie->OnChange = [this](QWidget*) { SurCategorie(); };
    connect(FDate, &TkChamp::sortie, this, [this] { Garder([this] { SurSortieDate(); }); });
    connect(FEcheance, &TkChamp::sortie, this, [this] { Garder([this] { SurSortieEcheance(); }); });

    FReglages = ReglagesManuels();
    DefinirColonnes();
    FMode = TkModeFactures::mfRegistre;
    FConstruite = true;
}

void TkPageFactures::SurAccepterBase() {
    try {
        AccepterBaseAncienne();
        Journaliser(QStringLiteral("Base plus ancienne acceptée par l'utilisateur"));
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
    }
    RemplirRegistre();
    Disposer();
}

// ---------------------------------------------------------------- choices and texts

void TkPageFactures::DefinirColonnes() {
    Refaire(FCategorie,
            {{QStringLiteral("NORMALE"), Traduire(QStringLiteral("Normale, avec TVA"))},
             {QStringLiteral("FRANCHISE"), Traduire(QStringLiteral("Franchise en base de TVA (article 293 B)"))},
             {QStringLiteral("AUTOLIQUIDATION"), Traduire(QStringLiteral("Autoliquidation (sous-traitance du bâtiment…)"))},
             {QStringLiteral("INTRACOM"), Traduire(QStringLiteral("Livraison intracommunautaire"))},
             {QStringLiteral("EXPORT"), Traduire(QStringLiteral("Exportation hors de l'Union"))},
             {QStringLiteral("EXONEREE"), Traduire(QStringLiteral("Exonérée (dites le motif)"))}},
            QStringLiteral("NORMALE"));
    const QString tiret = QStringLiteral(" — ");
    Refaire(FStatut,
            {{QStringLiteral("200"), LibelleStatut(200)},
             {QStringLiteral("213"), LibelleStatut(213) + tiret + Traduire(QStringLiteral("par la plateforme"))},
             {QStringLiteral("210"), LibelleStatut(210) + tiret + Traduire(QStringLiteral("par le client"))},
             {QStringLiteral("212"), LibelleStatut(212)}},
            QStringLiteral("200"));
    for (const auto& ligne : FLignes) Natures(ligne->Nature);

    // The state and the file's status never leave a narrow register: the
    // route goes first (the file's status tells an e-reporting sale), then
    // the type, which a credit note or a deposit invoice then says ahead of
    // its client, then the date (the numbers keep its order), so that the
    // client keeps its first word; the client's name shortens. The total has
    // room for the words of an amount that does not read.
    TkColonne type = NouvelleColonne(Traduire(QStringLiteral("Type")), 84, 0, 2);
    type.Repli = 3;
    // The status says in full what is left to do ("12 valeurs lues à vérifier").
    TkColonne statut = NouvelleColonne(Traduire(QStringLiteral("Statut du fichier")), 124, 0, 0);
    statut.Entiere = true;
    const int illisible =
        QFontMetrics(PoliceEnPixels(PoliceTexte, 12, 0)).horizontalAdvance(Traduire(QStringLiteral("montant illisible")));
    FRegistre->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Numéro")), 96, 0, 0), type,
                                NouvelleColonne(Traduire(QStringLiteral("Date")), 84, 0, 1),
                                NouvelleColonne(Traduire(QStringLiteral("Client")), 0, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("TTC")), std::max(96, illisible + 26), 2, 0),
                                NouvelleColonne(Traduire(QStringLiteral("État")), 76, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Voie")), 150, 0, 3),
                                statut});
    FRegistre->SetTexteVide(Traduire(QStringLiteral("Aucune facture pour l'instant : « Nouvelle facture » pour commencer.")));
    FStatuts->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Date")), 130, 0, 0),
                               NouvelleColonne(Traduire(QStringLiteral("Statut")), 190, 0, 0),
                               NouvelleColonne(Traduire(QStringLiteral("Motif ou montant")), 0, 0, 0),
                               NouvelleColonne(Traduire(QStringLiteral("Source")), 110, 0, 1)});
}

void TkPageFactures::PoserTextes() {
    const auto poser = [](TkBouton* B, const char* ATexte, const char* AIndice = nullptr) {
        B->SetTexte(Traduire(QString::fromUtf8(ATexte)));
        B->setToolTip(AIndice ? Traduire(QString::fromUtf8(AIndice)) : QString());
    };
    poser(FDecrire, "Décrire l'entreprise");
    poser(FAccepterBase, "Continuer avec cette base",
          "Vous avez remis en place une copie plus ancienne de la base, en connaissance de cause : la validation reprend.");
    FEcartAccepte->SetTexte(Traduire(QStringLiteral("Accepter les totaux recalculés : la facture portera ceux de ses lignes")));
    FDoutesAcceptes->SetTexte(Traduire(QStringLiteral("J'ai vérifié les valeurs lues en couleur d'alerte : les accepter telles quelles")));
    poser(FValider, "Valider…");
    poser(FReemettre, "Émettre à nouveau…");
    poser(FEncaisser, "Déclarer un encaissement…", "Le paiement reçu, déclaré à la plateforme pour l'e-reporting");
    poser(FNoterEncaissement, "Noter un encaissement…",
          "Un paiement reçu pour cette vente : celui d'une prestation se déclare par l'e-reporting.");
    poser(FAjouterLigne, "Ajouter une ligne");
    poser(FNoter, "Noter");
    poser(FTrancher, "Trancher le statut relevé…", "Dire à quel fichier de la facture ce statut de la plateforme se rapporte");
    FDate->SetIndice(Traduire(QStringLiteral("jj/mm/aaaa")));
    FEcheance->SetIndice(Traduire(QStringLiteral("jj/mm/aaaa")));
    FObjet->SetIndice(Traduire(QStringLiteral("Chantier, commande, période…")));
    FCodeVatex->SetIndice(QStringLiteral("VATEX-…"));
    FClient->SetIndice(Traduire(QStringLiteral("Choisir le client…")));
    FCorrigee->SetIndice(Traduire(QStringLiteral("Choisir la facture…")));
    for (const auto& ligne : FLignes) {
        ligne->Unite->SetIndice(Traduire(QStringLiteral("u, h, m²…")));
        ligne->Retirer->setToolTip(Traduire(QStringLiteral("Retirer cette ligne")));
    }
}

void TkPageFactures::AppliquerLangue() {
    PoserTextes();
    TextesBoutons(0);
    DefinirColonnes();
    if (BaseOuverte() && FMode == TkModeFactures::mfRegistre) RemplirRegistre();
    if (FMode == TkModeFactures::mfSaisie) {
        RemplirEditeur();
        // The issued files' rows and the control's sentences are in the language.
        AfficherFichiers();
        RafraichirControle();
        MettreAJourActions();
    }
    TkPage::AppliquerLangue();
}

void TkPageFactures::AppliquerTheme() {
    // The register's colours are the theme's, and so are the issued files' status rows.
    if (BaseOuverte() && FMode == TkModeFactures::mfRegistre) RemplirRegistre();
    if (FMode == TkModeFactures::mfSaisie) {
        RemplirEditeur();
        AfficherFichiers();
    }
    AppliquerThemeArbre(this);
}

// ---------------------------------------------------------------- showing

void TkPageFactures::Activer() {
    TkPage::Activer();
    RelireReglages();
    if (BaseVue() != FBaseVue) {
        // Another company: its draft in the editor is dropped without a word.
        FBaseVue = BaseVue();
        FMode = TkModeFactures::mfRegistre;
        FModifie = false;
        // What was said of the other company is not this one's.
        FMessage.clear();
        FMessageErreur = false;
        // Sends that ended while this company was closed are noted now; those
        // that never left are said.
        if (TkBase* base = BaseOuverte()) {
            NoterEnvoisEnSuspens(*base);
            SignalerEnvoisAbandonnes(*base);
        }
    }
    if (FPremiere) {
        FPremiere = false;
        bool ok = false;
        const qint64 id = ValeurParametre(QStringLiteral("facture")).trimmed().toLongLong(&ok);
        if (BaseOuverte() && ok && id > 0) {
            OuvrirFacture(id);
            return;
        }
    }
    if (FMode == TkModeFactures::mfSaisie) {
        // The other pages may have changed what the editor shows: a client
        // created or completed on the clients page, the company's details.
        RemplirClients();
        RemplirEditeur();
        AfficherFichiers();
        RafraichirControle();
        MettreAJourActions();
        Disposer();
        update();
    } else {
        MontrerRegistre();
    }
}

QString TkPageFactures::CarteAide() {
    return FMode == TkModeFactures::mfSaisie ? QStringLiteral("client-facture") : QString();
}

void TkPageFactures::SurDecrire() {
    if (MontrerPage) MontrerPage(2);
}

void TkPageFactures::SurOuvrirFacture() {
    if (FRegistre->Courante() >= 0) OuvrirFacture(FRegistre->IdCourant());
}
