#include "Kelto.Page.Factures.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Hote.Exception.h"
#include "Hote.Horloge.h"
#include "Kelto.EReporting.h"
#include "Kelto.Entreprise.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Clients.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Data.Annuaire.h"
#include "Orv.Langue.h"

namespace {
const QString PoliceTexte = QStringLiteral("Segoe UI");
const QColor Orange(0xF9, 0x73, 0x16);
const QString Manuel = QStringLiteral("MANUEL");
const QString FactureElectronique = QStringLiteral("FACTURE_ELECTRONIQUE");

// How many missing numbers of a series the warning spells out.
constexpr int ManquantsMontres = 12;

// The open company known by its generation: a freed base and the next one
// may share an address, and the same file opened again is another base.
quint64 BaseVue() { return GenerationEntreprise(); }

bool EstValidee(const QString& AEtat) { return AEtat.compare(QLatin1String("VALIDEE"), Qt::CaseInsensitive) == 0; }

TkReglagesPlateforme ReglagesManuels() {
    TkReglagesPlateforme r;
    r.Code = Manuel;
    return r;
}

// A row of the form, the hidden controls left out with their labels and parts.
void Rangee(TkMiseEnPage& AMp, const QList<QWidget*>& AControles, const QStringList& AEtiquettes, const QList<int>& AParts,
            int AHauteur = 32) {
    QList<QWidget*> controles;
    QStringList etiquettes;
    QList<int> parts;
    for (qsizetype i = 0; i < AControles.size(); ++i) {
        if (AControles[i]->isHidden()) continue;
        controles << AControles[i];
        etiquettes << AEtiquettes.value(i);
        parts << AParts.value(i, 1);
    }
    if (!controles.isEmpty()) AMp.Rangee(controles, etiquettes, parts, AHauteur);
}

// A choice refilled with (code, text) pairs, its selection kept, else ADefaut.
void Refaire(TkChoix* AChoix, const QList<std::pair<QString, QString>>& AEntrees, const QString& ADefaut = QString()) {
    const QString avant = AChoix->Code();
    AChoix->Vider();
    for (const auto& [code, texte] : AEntrees) AChoix->Ajouter(code, texte);
    AChoix->SetCode(avant.isEmpty() ? ADefaut : avant);
}

void Natures(TkChoix* AChoix) {
    Refaire(AChoix, {{QStringLiteral("SERVICE"), Traduire(QStringLiteral("Prestation"))},
                     {QStringLiteral("BIEN"), Traduire(QStringLiteral("Bien"))}});
}
}  // namespace

QString CodeDuTaux(double ATaux) { return QString::number(ATaux, 'g', 15); }

// ---------------------------------------------------------------- line row

TkLigneSaisie::TkLigneSaisie(QWidget* ASurface) {
    auto champ = [ASurface](int AMax) {
        auto* c = new TkChamp(ASurface);
        c->SetSurCarte(true);
        c->SetLongueurMax(AMax);
        return c;
    };
    Designation = champ(300);
    Quantite = champ(16);
    Unite = champ(12);
    Prix = champ(20);
    Tva = new TkChoix(ASurface);
    Tva->SetSurCarte(true);
    Nature = new TkChoix(ASurface);
    Nature->SetSurCarte(true);
    Montant = new TkValeur(ASurface);
    Montant->SetAlignement(2);
    Montant->SetGras(true);
    Montant->SetTaille(13);
    Retirer = new TkBouton(ASurface);
    Retirer->SetGlyphe(0xE711);
    Retirer->setAttribute(Qt::WA_AlwaysShowToolTips);
    Designation->setObjectName(QStringLiteral("Designation"));
    Quantite->setObjectName(QStringLiteral("Quantite"));
    Unite->setObjectName(QStringLiteral("Unite"));
    Prix->setObjectName(QStringLiteral("Prix"));
    Tva->setObjectName(QStringLiteral("Tva"));
    Nature->setObjectName(QStringLiteral("Nature"));
    Montant->setObjectName(QStringLiteral("Montant"));
    Retirer->setObjectName(QStringLiteral("Retirer"));
}

TkLigneSaisie::~TkLigneSaisie() {
    for (QWidget* c : Controles()) delete c;
}

QList<QWidget*> TkLigneSaisie::Controles() const {
    return {Designation, Quantite, Unite, Prix, Tva, Nature, Montant, Retirer};
}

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
    FEcartAccepte->OnChangement = [this](QWidget*) { SurChangement(); };

    FDefil->Surface()->OnDessin = [this](QObject*, QPainter& G) { DessinerTotaux(G); };
    for (TkChamp* c : {FDate, FEcheance})
        c->OnChange = [this](QWidget*) {
            SurChangement();
            if (!FRemplissage && FMode == TkModeFactures::mfSaisie) AfficherEcheance();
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

TkPageFactures::~TkPageFactures() {
    // Background completions still running find the page gone.
    FJeton->Eteindre();
    if (FMinuteur) FMinuteur->stop();
    FLignes.clear();
}

TkValeur* TkPageFactures::AjouterValeur(const char* ANom, float ATaille) {
    auto* v = new TkValeur(FDefil->Surface());
    v->setObjectName(QLatin1String(ANom));
    v->SetTaille(ATaille);
    return v;
}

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
    RemplirTauxTva(ligne->Tva, ALigne.TauxTva > 0 ? ALigne.TauxTva : 20);
    ligne->Nature->SetCode(ALigne.Nature == QLatin1String("BIEN") ? QStringLiteral("BIEN") : QStringLiteral("SERVICE"));
    FRemplissage = avant;
    // A child added to a shown parent stays hidden until shown.
    for (QWidget* c : ligne->Controles()) c->show();
    FLignes.push_back(std::move(ligne));
    return *FLignes.back();
}

QString TkPageFactures::Titre() { return Traduire(QStringLiteral("Factures")); }
QString TkPageFactures::Explication() {
    return Traduire(QStringLiteral("Votre registre : chaque facture, son fichier et ses statuts."));
}
QChar TkPageFactures::Glyphe() { return QChar(0xE8A5); }
QString TkPageFactures::NomDuType(const QString& ATypeCode) {
    if (ATypeCode == QLatin1String("381")) return Traduire(QStringLiteral("Avoir"));
    if (ATypeCode == QLatin1String("386")) return Traduire(QStringLiteral("Acompte"));
    if (ATypeCode == QLatin1String("503")) return Traduire(QStringLiteral("Avoir d'acompte"));
    return Traduire(QStringLiteral("Facture"));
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

    FRegistre->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Numéro")), 112, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Type")), 84, 0, 3),
                                NouvelleColonne(Traduire(QStringLiteral("Date")), 92, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Client")), 0, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("TTC")), 104, 2, 0),
                                NouvelleColonne(Traduire(QStringLiteral("État")), 82, 0, 4),
                                NouvelleColonne(Traduire(QStringLiteral("Voie")), 158, 0, 2),
                                NouvelleColonne(Traduire(QStringLiteral("Statut du fichier")), 128, 0, 1)});
    FRegistre->SetTexteVide(Traduire(QStringLiteral("Aucune facture pour l'instant : « Nouvelle facture » pour commencer.")));
    FStatuts->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Date")), 130, 0, 0),
                               NouvelleColonne(Traduire(QStringLiteral("Statut")), 190, 0, 0),
                               NouvelleColonne(Traduire(QStringLiteral("Motif ou montant")), 0, 0, 0),
                               NouvelleColonne(Traduire(QStringLiteral("Source")), 110, 0, 1)});
}

void TkPageFactures::RemplirTauxTva(TkChoix* AChoix, double ATaux) {
    AChoix->Vider();
    const double standards[] = {20, 10, 5.5, 2.1};
    bool connu = false;
    for (double t : standards) {
        AChoix->Ajouter(CodeDuTaux(t), FormaterNombre(t, 0) + QStringLiteral(" %"));
        if (std::fabs(t - ATaux) < 0.0001) connu = true;
    }
    if (ATaux > 0 && !connu) AChoix->Ajouter(CodeDuTaux(ATaux), FormaterNombre(ATaux, 0) + QStringLiteral(" %"));
    // A standard rate stored with a rounding error still selects its entry.
    for (double t : standards)
        if (std::fabs(t - ATaux) < 0.0001) ATaux = t;
    AChoix->SetCode(CodeDuTaux(ATaux));
}

QString TkPageFactures::CircuitChoisi() const {
    if (FFacture.EstValidee() && !FFacture.Circuit.isEmpty()) return FFacture.Circuit;
    bool ok = false;
    const qint64 id = FClient->Code().toLongLong(&ok);
    if (!ok) return QString();
    for (const TkClient& c : FClients)
        if (c.Id == id) return CircuitDuClient(c);
    return QString();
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
    poser(FValider, "Valider…");
    poser(FReemettre, "Émettre à nouveau…");
    poser(FEncaisser, "Déclarer un encaissement…", "Le paiement reçu, déclaré à la plateforme pour l'e-reporting");
    poser(FNoterEncaissement, "Noter un encaissement…",
          "Un paiement reçu pour cette vente : celui d'une prestation se déclare par l'e-reporting.");
    poser(FAjouterLigne, "Ajouter une ligne");
    poser(FNoter, "Noter");
    FDate->SetIndice(Traduire(QStringLiteral("jj/mm/aaaa")));
    FEcheance->SetIndice(Traduire(QStringLiteral("jj/mm/aaaa")));
    FObjet->SetIndice(Traduire(QStringLiteral("Chantier, commande, période…")));
    FMotif->SetIndice(Traduire(QStringLiteral("L'article de loi qui exonère la vente")));
    FCodeVatex->SetIndice(QStringLiteral("VATEX-…"));
    FClient->SetIndice(Traduire(QStringLiteral("Choisir le client…")));
    FCorrigee->SetIndice(Traduire(QStringLiteral("Choisir la facture…")));
    for (const auto& ligne : FLignes) {
        ligne->Unite->SetIndice(Traduire(QStringLiteral("u, h, m²…")));
        ligne->Retirer->setToolTip(Traduire(QStringLiteral("Retirer cette ligne")));
    }
}

void TkPageFactures::TextesBoutons(int ANiveau) {
    const QString n = FReglages.NomPlateforme();
    const auto poser = [](TkBouton* B, bool ACompact, const QString& ATexte, const QString& AIndice) {
        if (ACompact) {
            B->SetTexte(QString());
            B->setToolTip(ATexte);
        } else {
            B->SetTexte(ATexte);
            B->setToolTip(AIndice);
        }
    };
    poser(FRetour, ANiveau > 0, Traduire(QStringLiteral("Registre")), QString());
    poser(FEnregistrer, ANiveau > 0, Traduire(QStringLiteral("Enregistrer le brouillon")), QString());
    poser(FSupprimer, ANiveau > 0, Traduire(QStringLiteral("Supprimer le brouillon")), QString());
    poser(FControler, ANiveau > 0, Traduire(QStringLiteral("Contrôler")),
          Traduire(QStringLiteral("Ce qui empêche la facture de partir, et ce qui est à regarder")));
    poser(FControlerPdp, ANiveau > 1, FormatTraduit(QStringLiteral("Contrôler chez %s"), {n}),
          FormatTraduit(QStringLiteral("%s contrôle le fichier de la facture, sans l'envoyer"), {n}));
    poser(FReleverSaisie, ANiveau > 1, Traduire(QStringLiteral("Relever les statuts")),
          Traduire(QStringLiteral("Ce que la plateforme dit de vos factures depuis la dernière relève")));
    poser(FExporter, ANiveau > 1 && !FExporter->Principal(), Traduire(QStringLiteral("Enregistrer le fichier…")),
          Traduire(QStringLiteral("Le fichier de la facture, à déposer vous-même sur le portail de votre plateforme")));
    // The register's row: its secondary buttons fold first, the reading and
    // the new invoice last.
    poser(FNouvelAvoir, ANiveau > 0, Traduire(QStringLiteral("Nouvel avoir")), QString());
    poser(FNouvelAcompte, ANiveau > 0, Traduire(QStringLiteral("Nouvelle facture d'acompte")), QString());
    poser(FReleverRegistre, ANiveau > 0,
          FReleveEnCours ? Traduire(QStringLiteral("Relève en cours…")) : Traduire(QStringLiteral("Relever les statuts")),
          Traduire(QStringLiteral("Ce que la plateforme dit de vos factures depuis la dernière relève")));
    poser(FLireDocument, ANiveau > 1, Traduire(QStringLiteral("Lire un document…")),
          Traduire(QStringLiteral("Une facture faite sous Excel, un export CSV, ou une facture électronique (Factur-X, CII, "
                                  "UBL) : Orv Ledra la lit, vous vérifiez, elle devient un brouillon.")));
    poser(FNouvelle, ANiveau > 1, Traduire(QStringLiteral("Nouvelle facture")), QString());

    FEmettre->SetTexte(FReglages.EstApi() ? Traduire(QStringLiteral("Émettre et envoyer…")) : Traduire(QStringLiteral("Émettre…")));
    TkFluxEmis dernier;
    const bool aFlux = DernierFlux(dernier);
    if (aFlux && FEnvoiEnCours && dernier.Id == FFluxEnEnvoi) {
        FEnvoyer->SetTexte(Traduire(QStringLiteral("Envoi en cours…")));
    } else if (aFlux && EnvoiAttendu(dernier.Id)) {
        FEnvoyer->SetTexte(Traduire(QStringLiteral("Envoi en attente…")));
    } else if (FEnvoiIncertain) {
        // Not a plain send: the platform may hold the file already.
        FEnvoyer->SetTexte(FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {n}));
        FEnvoyer->setToolTip(FormatTraduit(QStringLiteral("Demande d'abord à %s si elle détient la facture ; son fichier ne part "
                                                          "que si elle ne l'a pas."),
                                           {n}));
    } else {
        FEnvoyer->SetTexte(FormatTraduit(QStringLiteral("Envoyer à %s"), {n}));
        FEnvoyer->setToolTip(QString());
    }
    if (FReleveEnCours && ANiveau < 2) FReleverSaisie->SetTexte(Traduire(QStringLiteral("Relève en cours…")));
}

int TkPageFactures::LargeurBoutons() const {
    int r = 0;
    // The register's buttons and the editor's are never visible together.
    for (TkBouton* b : {FRetour, FEnregistrer, FSupprimer, FEmettre, FValider, FControler, FControlerPdp, FExporter,
                        FReemettre, FEnvoyer, FEncaisser, FReleverSaisie, FLireDocument, FNouvelle, FNouvelAvoir,
                        FNouvelAcompte, FReleverRegistre})
        if (!b->isHidden()) r += b->LargeurIdeale() + Px(10);
    return r;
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

void TkPageFactures::RelireReglages() {
    FReglages = ReglagesManuels();
    if (TkBase* base = BaseOuverte()) {
        try {
            FReglages = LireReglagesPlateforme(*base);
        } catch (const Exception& e) {
            FReglages = ReglagesManuels();
            Journaliser(QStringLiteral("Réglages de la plateforme illisibles : ") + e.Message());
        }
    }
}

void TkPageFactures::SetDerniereReleve(const QString& ATexte, bool AEchouee) {
    FDerniereReleve = ATexte;
    FReleveEchouee = AEchouee;
    update();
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
        // Sends that ended while this company was closed are noted now.
        if (TkBase* base = BaseOuverte()) NoterEnvoisEnSuspens(*base);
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

void TkPageFactures::Signaler(const QString& AMessage, bool AErreur) {
    FMessage = AMessage;
    FMessageErreur = AErreur;
    if (FMode == TkModeFactures::mfRegistre) Disposer();
    update();
}

void TkPageFactures::SurDecrire() {
    if (MontrerPage) MontrerPage(2);
}

void TkPageFactures::SurChangement() {
    if (FRemplissage || FMode != TkModeFactures::mfSaisie) return;
    FModifie = true;
}

void TkPageFactures::SurOuvrirFacture() {
    if (FRegistre->Courante() >= 0) OuvrirFacture(FRegistre->IdCourant());
}

void TkPageFactures::MontrerRegistre() {
    FMode = TkModeFactures::mfRegistre;
    FModifie = false;
    FAvis->hide();
    RemplirRegistre();
    Disposer();
    update();
    if (!FRegistre->isHidden() && FRegistre->isEnabled() && isVisible()) FRegistre->setFocus();
}

void TkPageFactures::NouvelleSaisie(const QString& ATypeCode) {
    TkBase* base = BaseOuverte();
    if (!base) return;
    TkFactureSaisie f = NouvelleFacture(ATypeCode);
    try {
        f.IdSerie = SerieDeLAnnee(*base, f.DateFacture.VersQDate().year());
        if (LireEntreprise(*base).EnFranchise()) f.CategorieVente = QStringLiteral("FRANCHISE");
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    TkLigne l;
    l.Quantite = 1;
    l.TauxTva = 20;
    l.Nature = QStringLiteral("SERVICE");
    f.Lignes = {l};
    FFacture = f;
    FFlux.clear();
    FSerieChoisie = false;
    FMessage.clear();
    FMessageErreur = false;
    OuvrirEditeur();
    FModifie = false;
    if (FClient->isVisible() && FClient->isEnabled()) FClient->setFocus();
}

void TkPageFactures::OuvrirFacture(qint64 AId) {
    TkBase* base = BaseOuverte();
    if (!base) return;
    try {
        FFacture = LireFacture(*base, AId);
        FFlux = ListerFlux(*base, AId);
        FSerieChoisie = true;
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    FMessage.clear();
    FMessageErreur = false;
    OuvrirEditeur();
}

void TkPageFactures::OuvrirEditeur() {
    RelireReglages();
    FMode = TkModeFactures::mfSaisie;
    FAvis->hide();
    FControleMontre = false;
    if (!FRemarquesDocument.isEmpty()) {
        FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("Lue dans le document : à vérifier")), FRemarquesDocument);
        FAvis->SetCarte(QStringLiteral("fourniture-pose"));
        FAvis->show();
        FRemarquesDocument.clear();
    }
    FNomDocument.clear();
    TkBase* base = BaseOuverte();
    if (base && FFacture.IdDocument > 0) {
        try {
            FNomDocument = base->Valeur(QStringLiteral("SELECT NOM_ORIGINAL FROM DOCUMENTS WHERE ID = ?"), {FFacture.IdDocument}).Texte();
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    FClient->SetCode(QString());
    RemplirClients();
    RemplirSeries();
    FRemplissage = true;
    RemplirChamps();
    RemplirLignes();
    RemplirReferences();
    FRemplissage = false;
    FModifie = false;
    AppliquerCategorie();
    RecalculerTotaux();
    AfficherSource();
    RemplirEditeur();
    AfficherFichiers();
    MettreAJourActions();
    FDefil->SetPosition(0);
    Disposer();
    update();
}

QString TkPageFactures::CarteAide() {
    return FMode == TkModeFactures::mfSaisie ? QStringLiteral("client-facture") : QString();
}

void TkPageFactures::SetClientLu(const QString& ANom, const QString& ACodePostal, qint64 AId) {
    FClientLu = ANom;
    FClientLuCp = ACodePostal;
    FClientLuPour = AId;
}

// ---------------------------------------------------------------- filling

void TkPageFactures::RemplirClients() {
    const bool avant = FRemplissage;
    FRemplissage = true;
    QString code = FClient->Code();
    if (code.isEmpty()) code = QString::number(FFacture.IdClient);
    FClients.clear();
    if (TkBase* base = BaseOuverte()) {
        try {
            FClients = ListerClients(*base, QString());
        } catch (const Exception& e) {
            FClients.clear();
            Signaler(e.Message(), true);
        }
    }
    FClient->Vider();
    for (const TkClient& c : FClients)
        FClient->Ajouter(QString::number(c.Id),
                         c.Ville.isEmpty() ? c.Nom : c.Nom + QStringLiteral(" · ") + c.Ville);
    FClient->Ajouter(QStringLiteral("NOUVEAU"), Traduire(QStringLiteral("+ Nouveau client, trouvé dans l'annuaire…")));
    FClient->SetCode(code);
    FClientAvant = FClient->Code();
    FRemplissage = avant;
}

void TkPageFactures::RemplirSeries() {
    const bool avant = FRemplissage;
    FRemplissage = true;
    FSerie->Vider();
    if (TkBase* base = BaseOuverte()) {
        try {
            for (const TkSerie& s : LireSeries(*base)) FSerie->Ajouter(QString::number(s.Id), s.Prefixe);
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    FSerie->SetCode(QString::number(FFacture.IdSerie));
    FRemplissage = avant;
}

void TkPageFactures::RemplirReferences() {
    const bool avant = FRemplissage;
    FRemplissage = true;
    const qint64 client = FClient->Code().toLongLong();
    FCorrigee->Vider();
    FCorrigeables.clear();
    qDeleteAll(FAcomptes);
    FAcomptes.clear();
    FAcomptesDispo.clear();
    const bool valide = FFacture.EstValidee();
    TkBase* base = BaseOuverte();
    if (base && client != 0) {
        try {
            if (FFacture.EstAvoir()) {
                FCorrigeables = FacturesValideesDuClient(*base, client, {QStringLiteral("380"), QStringLiteral("386")});
                for (const TkFactureResume& f : FCorrigeables)
                    FCorrigee->Ajouter(QString::number(f.Id), Format(QStringLiteral("%s · %s · %s"),
                                                                     {f.Numero, FormaterDate(f.DateFacture),
                                                                      FormaterMontant(f.TotalTtc)}));
                if (!FFacture.References.isEmpty()) FCorrigee->SetCode(QString::number(FFacture.References.first().IdCitee));
            } else if (FFacture.TypeCode == QLatin1String("380")) {
                const QList<qint64> cites = AcomptesDejaCites(*base, FFacture.Id);
                for (const TkFactureResume& a : FacturesValideesDuClient(*base, client, {QStringLiteral("386")})) {
                    if (cites.contains(a.Id)) continue;
                    bool citee = false;
                    for (const TkReference& r : FFacture.References)
                        if (r.IdCitee == a.Id) citee = true;
                    if (valide && !citee) continue;
                    FAcomptesDispo << a;
                    auto* c = new TkCase(FDefil->Surface());
                    c->setObjectName(QStringLiteral("Acompte"));
                    c->SetSurCarte(true);
                    c->SetTexte(Format(QStringLiteral("%s du %s · %s TTC"),
                                       {a.Numero, FormaterDate(a.DateFacture), FormaterMontant(a.TotalTtc)}));
                    c->SetCoche(citee);
                    c->setEnabled(!valide);
                    c->OnChangement = [this](QWidget*) {
                        if (FRemplissage) return;
                        FModifie = true;
                        RecalculerTotaux();
                    };
                    c->show();
                    FAcomptes << c;
                }
            }
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    FCorrigee->SetLectureSeule(valide);
    FRemplissage = avant;
}

void TkPageFactures::RemplirChamps() {
    FClient->SetCode(QString::number(FFacture.IdClient));
    FClientAvant = FClient->Code();
    FDate->SetTexte(FormaterDate(FFacture.DateFacture));
    FEcheance->SetTexte(FormaterDate(FFacture.DateEcheance));
    FSerie->SetCode(QString::number(FFacture.IdSerie));
    FObjet->SetTexte(FFacture.Objet);
    FCategorie->SetCode(FFacture.CategorieVente);
    FMotif->SetTexte(FFacture.MotifExoneration);
    FCodeVatex->SetTexte(FFacture.CodeExoneration);
    FEcartAccepte->SetCoche(FFacture.EcartAccepte);
}

void TkPageFactures::RemplirLignes() {
    FLignes.clear();
    for (const TkLigne& l : FFacture.Lignes) AjouterLigne(l);
}

// ---------------------------------------------------------------- reading back

bool TkPageFactures::LireFormulaire(QString& AErreur) {
    AErreur.clear();
    if (FFacture.EstValidee()) return true;
    TkFactureSaisie& f = FFacture;
    f.IdClient = FClient->Code().toLongLong();
    const auto lireDate = [&AErreur](TkChamp* AChamp, const QString& AMessage) {
        const QString t = AChamp->Texte().trimmed();
        TkDate d;
        if (t.isEmpty()) return TkDate();
        if (LireDateSaisie(t, d)) return d;
        if (AErreur.isEmpty()) AErreur = AMessage;
        return TkDate();
    };
    f.DateFacture = lireDate(FDate, Traduire(QStringLiteral("La date ne se lit pas : écrivez-la jj/mm/aaaa.")));
    f.DateEcheance = lireDate(FEcheance, Traduire(QStringLiteral("L'échéance ne se lit pas : écrivez-la jj/mm/aaaa.")));
    f.IdSerie = FSerie->Code().toLongLong();
    f.Objet = FObjet->Texte().trimmed();
    f.CategorieVente = FCategorie->Code();
    if (f.CategorieVente == QLatin1String("EXONEREE")) {
        f.MotifExoneration = FMotif->Texte().trimmed();
        f.CodeExoneration = FCodeVatex->Texte().trimmed();
    } else {
        f.MotifExoneration.clear();
        f.CodeExoneration.clear();
    }
    f.Lignes.clear();
    const auto lireNombre = [&AErreur](TkChamp* AChamp, const QString& AMessage) {
        double v = 0;
        if (LireMontantSaisi(AChamp->Texte(), v)) return v;
        if (!AChamp->Texte().trimmed().isEmpty() && AErreur.isEmpty()) AErreur = AMessage;
        return 0.0;
    };
    for (size_t i = 0; i < FLignes.size(); ++i) {
        const TkLigneSaisie& r = *FLignes[i];
        const int n = static_cast<int>(i) + 1;
        TkLigne l;
        l.Designation = r.Designation->Texte().trimmed();
        l.Quantite = lireNombre(r.Quantite, FormatTraduit(QStringLiteral("Ligne %d : la quantité n'est pas un nombre."), {n}));
        l.Unite = r.Unite->Texte().trimmed();
        l.PrixNet = lireNombre(r.Prix, FormatTraduit(QStringLiteral("Ligne %d : le prix n'est pas un nombre."), {n}));
        bool ok = false;
        l.TauxTva = r.Tva->Code().toDouble(&ok);
        if (!ok) l.TauxTva = 20;
        l.Nature = r.Nature->Code();
        f.Lignes << l;
    }
    if (f.EstAvoir()) {
        const qint64 id = FCorrigee->Code().toLongLong();
        for (const TkFactureResume& c : FCorrigeables)
            if (id != 0 && c.Id == id) f.References = {TkReference{c.Numero, c.DateFacture, c.Id}};
    } else if (f.TypeCode != QLatin1String("380")) {
        f.References.clear();
    } else {
        f.References.clear();
        f.DejaPaye = TkMontant();
        for (qsizetype i = 0; i < FAcomptes.size() && i < FAcomptesDispo.size(); ++i) {
            if (!FAcomptes[i]->Coche()) continue;
            const TkFactureResume& a = FAcomptesDispo[i];
            f.References << TkReference{a.Numero, a.DateFacture, a.Id};
            f.DejaPaye += a.TotalTtc;
        }
    }
    if (f.ATotauxLus) f.EcartAccepte = FEcartAccepte->Coche();
    QString calcul;
    if (!CalculerFacture(calcul) && AErreur.isEmpty()) AErreur = calcul;
    return AErreur.isEmpty();
}

bool TkPageFactures::CalculerFacture(QString& AErreur) {
    AErreur.clear();
    FLignesHorsLimites.clear();
    // Each field reads up to the money's bound, their product may not.
    for (qsizetype i = 0; i < FFacture.Lignes.size(); ++i) {
        const TkLigne& l = FFacture.Lignes[i];
        if (!MontantDeLigne(l.Quantite, l.PrixNet)) FLignesHorsLimites << static_cast<int>(i);
    }
    if (!FLignesHorsLimites.isEmpty()) {
        AErreur = FormatTraduit(QStringLiteral("Ligne %d : la quantité fois le prix dépasse %s, le plus grand montant que compte "
                                               "Orv Ledra. Les totaux ne se calculent pas : corrigez la ligne."),
                                {FLignesHorsLimites.first() + 1, FormaterMontant(TkMontant::DeDouble(TkMontant::LimiteAbsolue))});
    } else {
        try {
            FFacture.Recalculer();
        } catch (const EkMontant&) {
            AErreur = FormatTraduit(QStringLiteral("Les totaux de la facture dépassent le plus grand montant que compte Orv Ledra "
                                                   "(%s) : réduisez ses lignes."),
                                    {FormaterMontant(TkMontant::DeDouble(TkMontant::LimiteAbsolue))});
        }
    }
    FCalculImpossible = AErreur;
    if (AErreur.isEmpty()) return true;
    // Nothing half-computed is shown, confirmed or stored.
    for (TkLigne& l : FFacture.Lignes) l.MontantHt = TkMontant();
    FFacture.Tva.clear();
    FFacture.TotalHt = FFacture.TotalTva = FFacture.TotalTtc = FFacture.NetAPayer = TkMontant();
    return false;
}

std::optional<TkMontant> TkPageFactures::MontantDeLigne(double AQuantite, double APrix) {
    try {
        return ArrondirAuCentime(AQuantite * APrix);
    } catch (const EkMontant&) {
        return std::nullopt;
    }
}

void TkPageFactures::AppliquerCategorie() {
    const bool ro = FFacture.EstValidee();
    for (TkChoix* c : {FClient, FSerie, FCategorie, FCorrigee}) c->SetLectureSeule(ro);
    for (TkChamp* c : {FDate, FEcheance, FObjet, FMotif, FCodeVatex}) c->SetLectureSeule(ro);
    FAjouterLigne->setHidden(ro);
    const bool normale = FCategorie->Code() == QLatin1String("NORMALE");
    for (const auto& l : FLignes) {
        for (TkChamp* c : {l->Designation, l->Quantite, l->Unite, l->Prix}) c->SetLectureSeule(ro);
        l->Nature->SetLectureSeule(ro);
        l->Tva->SetLectureSeule(ro || !normale);
        l->Tva->SetTexteForce(normale ? QString() : QStringLiteral("0 %"));
        l->Retirer->setHidden(ro);
    }
    for (TkCase* c : FAcomptes) c->setEnabled(!ro);
    const bool exoneree = FCategorie->Code() == QLatin1String("EXONEREE");
    FMotif->setHidden(!exoneree);
    FCodeVatex->setHidden(!exoneree);
}

bool TkPageFactures::DernierFlux(TkFluxEmis& AFlux) const {
    if (FFlux.isEmpty()) {
        AFlux = TkFluxEmis();
        return false;
    }
    AFlux = FFlux.last();
    return true;
}

// Which toolbar buttons the invoice in the editor offers, by its state, its
// route, its last issued file and what the platform can do.
void TkPageFactures::MettreAJourActions() {
    const bool V = FFacture.EstValidee();
    const QString C = CircuitChoisi();
    const bool E = C == QLatin1String("EREPORTING_PARTICULIER") || C == QLatin1String("EREPORTING_INTERNATIONAL");
    TkFluxEmis L;
    const bool F = DernierFlux(L);
    const bool R = F && !L.IdPlateforme.isEmpty();
    const bool P = F && L.Plateforme != Manuel;
    const bool J = F && L.Statut == 213;

    FResteVente = TkMontant();
    const QString stocke = FFacture.Circuit;
    if (V && !FFacture.EstAvoir() &&
        (stocke == QLatin1String("EREPORTING_PARTICULIER") || stocke == QLatin1String("EREPORTING_INTERNATIONAL"))) {
        if (TkBase* base = BaseOuverte()) {
            try {
                FResteVente = ResteAEncaisserFacture(*base, FFacture.Id);
            } catch (const Exception&) {
                FResteVente = TkMontant();
            }
        }
    }

    FEnregistrer->setHidden(V);
    FSupprimer->setHidden(V);
    FSupprimer->setEnabled(FFacture.Id != 0);
    FControler->setHidden(V || E);
    FControlerPdp->setHidden(FControler->isHidden() || !FReglages.SaitControler());
    FControlerPdp->setEnabled(!FControleEnCours);
    FEmettre->setHidden(FControler->isHidden());
    FValider->setHidden(V || !E);
    FEnvoyer->setHidden(!(V && P && !R && FReglages.EstApi()));
    FEnvoyer->setEnabled(!(F && ((FEnvoiEnCours && L.Id == FFluxEnEnvoi) || EnvoiAttendu(L.Id))));
    FEncaisser->setHidden(!(V && R && FReglages.SaitEncaisser() && !FFacture.EstAvoir() && FReste > TkMontant()));
    FEncaisser->setEnabled(!FEncaissementEnCours);
    FNoterEncaissement->setHidden(!(FResteVente > TkMontant()));
    FReleverSaisie->setHidden(!(V && R && FReglages.EstApi()));
    FReleverSaisie->setEnabled(!FReleveEnCours);
    FExporter->setHidden(!(V && F));
    FReemettre->setHidden(!(V && J));
    for (TkBouton* b : {FEnregistrer, FControler, FEmettre, FValider, FNoterEncaissement, FExporter, FReemettre})
        b->setEnabled(true);
    FExporter->SetPrincipal(FEnvoyer->isHidden() && FEncaisser->isHidden() && FNoterEncaissement->isHidden());
}

// ---------------------------------------------------------------- directory client

void TkPageFactures::NouveauClientParAnnuaire() {
    TkBase* base = BaseOuverte();
    if (!base || FFacture.EstValidee()) return;
    const bool lu = FClientLuPour != 0 && FClientLuPour == FFacture.Id;
    TkEtablissementAnnuaire e;
    if (!ChoisirEtablissement(lu ? FClientLu : QString(), lu ? FClientLuCp : QString(), QString(), e)) return;
    qint64 id = 0;
    try {
        const TkValeurSql existant =
            base->Valeur(QStringLiteral("SELECT ID FROM CLIENTS WHERE SIREN = ? ORDER BY ID LIMIT 1"), {e.Siren});
        if (!existant.EstNul()) {
            id = existant.Entier();
            Signaler(FormatTraduit(QStringLiteral("%s est déjà dans vos clients : la facture est à son nom."), {e.RaisonSociale}),
                     false);
        } else {
            TkClient c;
            c.Genre = GenreDeNature(e.NatureJuridique) == QLatin1String("ADMINISTRATION") ? QStringLiteral("PUBLIC")
                                                                                          : QStringLiteral("ENTREPRISE");
            c.Nom = e.RaisonSociale;
            c.Siren = e.Siren;
            c.Siret = e.Siret;
            c.TvaIntra = !e.Tva.trimmed().isEmpty() ? EpurerCode(e.Tva) : TvaIntraDe(e.Siren);
            c.Adresse1 = e.Adresse;
            c.CodePostal = e.CodePostal;
            c.Ville = e.Ville;
            c.Pays = e.Pays.size() == 2 ? e.Pays.toUpper() : QStringLiteral("FR");
            const QStringList problemes = VerifierClient(c, PlateformeEnBacASable(*base));
            if (!problemes.isEmpty()) {
                Signaler(FormatTraduit(QStringLiteral("%s ne se crée pas d'ici : %s Complétez sa fiche dans la page Clients."),
                                       {c.Nom, problemes.join(QLatin1Char(' '))}),
                         true);
                return;
            }
            id = EnregistrerClient(*base, c);
            Journaliser(Format(QStringLiteral("Client créé depuis la facture, par l'annuaire : %d"), {id}));
            if (e.Actif)
                Signaler(FormatTraduit(QStringLiteral("%s est créé dans vos clients, avec son SIREN : la facture est à son nom."),
                                       {c.Nom}),
                         false);
            else
                Signaler(FormatTraduit(QStringLiteral("%s est créé dans vos clients, mais cet établissement est fermé dans "
                                                      "l'annuaire : vérifiez sa fiche dans la page Clients."),
                                       {c.Nom}),
                         true);
        }
    } catch (const Exception& ex) {
        Signaler(ex.Message(), true);
        return;
    }
    FFacture.IdClient = id;
    FClientLuPour = 0;
    FRemplissage = true;
    FClient->SetCode(QString::number(id));
    RemplirClients();
    FClient->SetCode(QString::number(id));
    FClientAvant = FClient->Code();
    FRemplissage = false;
    FModifie = true;
    FFacture.References.clear();
    RemplirReferences();
    RecalculerTotaux();
    RemplirEditeur();
    MettreAJourActions();
    Disposer();
}

void TkPageFactures::SurClient() {
    if (FRemplissage || FMode != TkModeFactures::mfSaisie) return;
    if (FClient->Code() == QLatin1String("NOUVEAU")) {
        FRemplissage = true;
        FClient->SetCode(FClientAvant);
        FRemplissage = false;
        NouveauClientParAnnuaire();
        return;
    }
    FClientAvant = FClient->Code();
    FModifie = true;
    FFacture.IdClient = FClient->Code().toLongLong();
    FFacture.References.clear();
    RemplirReferences();
    RecalculerTotaux();
    RemplirEditeur();
    MettreAJourActions();
    Disposer();
}

void TkPageFactures::SurLigneChangee() {
    if (FRemplissage || FMode != TkModeFactures::mfSaisie) return;
    FModifie = true;
    RecalculerTotaux();
}

// ---------------------------------------------------------------- displays

void TkPageFactures::RemplirEditeur() {
    TkBase* base = BaseOuverte();
    const bool V = FFacture.EstValidee();
    if (V)
        FEnTete->SetTexte(FormatTraduit(QStringLiteral("%s %s · validée le %s"),
                                        {NomDuType(FFacture.TypeCode), FFacture.Numero, FormaterDateHeureIso(FFacture.ValideeLe)}));
    else if (FFacture.EstAvoir())
        FEnTete->SetTexte(Traduire(QStringLiteral("Brouillon d'avoir")));
    else if (FFacture.TypeCode == QLatin1String("386"))
        FEnTete->SetTexte(Traduire(QStringLiteral("Brouillon de facture d'acompte")));
    else
        FEnTete->SetTexte(Traduire(QStringLiteral("Brouillon de facture")));

    const QString C = CircuitChoisi();
    if (C.isEmpty() && !V && FFacture.IdClient == 0 && FClientLuPour != 0 && FClientLuPour == FFacture.Id)
        FVoie->SetTexte(FormatTraduit(QStringLiteral("Le document nomme le client « %s » : il n'est pas encore dans vos clients. "
                                                     "Dans la liste Client, « Nouveau client, trouvé dans l'annuaire… » le crée "
                                                     "avec son SIREN."),
                                      {FClientLu}));
    else if (C.isEmpty() && !V && FClients.isEmpty())
        FVoie->SetTexte(Traduire(QStringLiteral("Vous n'avez encore aucun client : dans la liste Client, « Nouveau client, "
                                                "trouvé dans l'annuaire… » crée une entreprise ; un particulier se crée dans "
                                                "la page Clients.")));
    else if (!C.isEmpty())
        FVoie->SetTexte(ExplicationCircuit(C));
    else
        FVoie->SetTexte(Traduire(QStringLiteral("Choisissez le client : sa voie dit si la facture part en fichier électronique "
                                                "ou par l'e-reporting.")));
    FVoie->SetCouleur(C == QLatin1String("CHORUS") ? Orange : QColor());

    QString numero;
    if (!V) {
        const QString garde = FFacture.Numero.trimmed();
        QString prochain;
        if (garde.isEmpty() && base && FFacture.IdSerie != 0) {
            try {
                prochain = ProchainNumero(*base, FFacture.IdSerie);
            } catch (const Exception&) {
                prochain.clear();
            }
        }
        if (!garde.isEmpty())
            numero = FormatTraduit(QStringLiteral("Elle garde le numéro %s, donné par son document."), {garde});
        else if (!prochain.isEmpty())
            numero = FormatTraduit(
                QStringLiteral("Elle prendra le numéro %s à sa validation : un numéro ne se donne qu'une fois, sans trou."),
                {prochain});
        else
            numero = Traduire(QStringLiteral("Choisissez la série qui lui donnera son numéro."));
    }
    FNumero->SetTexte(numero);
    FNumero->setHidden(numero.isEmpty());

    AfficherEcheance();

    const bool er = V && FFacture.Circuit != FactureElectronique;
    FInfoEReporting->setHidden(!er);
    if (er) {
        QString t;
        try {
            if (!base) throw EkBase(QString());
            const TkEntreprise ent = LireEntreprise(*base);
            const TkPeriodeER p = PeriodeDeDate(ent.RegimeTva, FFacture.DateFacture);
            const qint64 declarees =
                base->Valeur(QStringLiteral("SELECT COUNT(*) FROM EREPORTING WHERE GENRE = 'VENTE' AND ID_FACTURE = ?"),
                             {FFacture.Id})
                    .Entier();
            if (declarees > 0)
                t = FormatTraduit(QStringLiteral("Cette vente n'a pas de fichier électronique : elle est déclarée par "
                                                 "l'e-reporting de la période %s."),
                                  {p.Libelle()});
            else
                t = FormatTraduit(QStringLiteral("Cette vente n'a pas de fichier électronique : elle se déclare par "
                                                 "l'e-reporting de la période %s, avant le %s (page E-reporting)."),
                                  {p.Libelle(), FormaterDate(p.LimiteVentes)});
            if (!FFacture.EstAvoir()) {
                const TkMontant r = ResteAEncaisserFacture(*base, FFacture.Id);
                t += QLatin1Char(' ') + (r > TkMontant()
                                             ? FormatTraduit(QStringLiteral("Reste à encaisser : %s."), {FormaterMontant(r)})
                                             : Traduire(QStringLiteral("Elle est encaissée.")));
            }
        } catch (const Exception&) {
            t = Traduire(QStringLiteral("Cette vente n'a pas de fichier électronique : elle se déclare par l'e-reporting "
                                        "(page E-reporting)."));
        }
        FInfoEReporting->SetTexte(t);
    }
}

void TkPageFactures::AfficherEcheance() {
    QString t;
    QColor couleur;
    TkDate d;
    if (!FFacture.EstValidee() && LireDateSaisie(FDate->Texte().trimmed(), d)) {
        const QString echeance = FEcheance->Texte().trimmed();
        if (!echeance.isEmpty()) {
            TkDate e;
            if (LireDateSaisie(echeance, e) && e < d) {
                t = Traduire(QStringLiteral("L'échéance est avant la date de la facture : vérifiez-la."));
                couleur = Orange;
            }
        } else if (!FFacture.EstAvoir()) {
            if (TkBase* base = BaseOuverte()) {
                try {
                    const int n = LireEntreprise(*base).DelaiPaiement;
                    t = FormatTraduit(QStringLiteral("Sans échéance écrite ici, ce sera le %s, d'après le délai de paiement "
                                                     "de la page Entreprise (%d j)."),
                                      {FormaterDate(d + n), n});
                } catch (const Exception&) {
                    t.clear();
                }
            }
        }
    }
    FInfoEcheance->SetTexte(t);
    FInfoEcheance->SetCouleur(couleur);
    FInfoEcheance->setHidden(t.isEmpty());
}

void TkPageFactures::AfficherFichiers() {
    TkBase* base = BaseOuverte();
    const qsizetype n = FFlux.size();
    QString T;
    FReste = TkMontant();
    QList<TkRangee> rangees;
    bool dernierPaye = false;
    const QString crlf = QStringLiteral("\r\n");
    for (qsizetype i = 0; i < n; ++i) {
        const TkFluxEmis& f = FFlux[i];
        const int numero = static_cast<int>(i) + 1;
        if (!T.isEmpty()) T += crlf + crlf;
        if (n > 1) T += FormatTraduit(QStringLiteral("Envoi %d : "), {numero});
        T += FormatTraduit(QStringLiteral("%s, %s, %s, écrit le %s."),
                           {f.NomFichier, LibelleFormat(f.Format), FormaterTaille(f.Taille), FormaterDateHeureIso(f.CreeLe)});
        if (!f.DeposeLe.isEmpty()) T += QLatin1Char(' ') + FormatTraduit(QStringLiteral("Déposé le %s."), {FormaterDateHeureIso(f.DeposeLe)});
        T += crlf + FormatTraduit(QStringLiteral("Empreinte SHA-256 : %s"), {f.Empreinte});
        if (!base) continue;
        try {
            for (const TkStatutFlux& s : ListerStatuts(*base, f.Id)) {
                QString detail = s.Montant ? FormaterMontant(*s.Montant) : s.Motif;
                if (n > 1) detail = (FormatTraduit(QStringLiteral("envoi %d"), {numero}) + QStringLiteral(" · ") + detail).trimmed();
                QString libelle = LibelleStatut(s.Code);
                if (libelle.isEmpty()) libelle = s.TextePlateforme.isEmpty() ? s.CodePlateforme : s.TextePlateforme;
                const QString source = s.Source.compare(QLatin1String("PLATEFORME"), Qt::CaseInsensitive) == 0
                                           ? Traduire(QStringLiteral("relevé"))
                                           : Traduire(QStringLiteral("noté par vous"));
                TkRangee r = NouvelleRangee(0, {FormaterDateHeureIso(s.DateStatut), libelle, detail, source});
                QColor c;
                if (s.Code == 210 || s.Code == 213) c = CouleurErreur;
                else if (s.Code == 212) c = CouleurSucces;
                else if (s.Code == 0) c = CouleurTexte3;
                r.Couleurs = {QColor(), c, QColor(), QColor()};
                rangees << r;
                if (s.Code == 212 && i == n - 1) dernierPaye = true;
            }
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    TkFluxEmis L;
    const bool dernier = DernierFlux(L);
    FEnvoiIncertain = false;
    if (dernier && base && L.IdPlateforme.isEmpty() && L.Plateforme != Manuel) {
        try {
            FEnvoiIncertain = EnvoiIncertain(*base, L.Id);
        } catch (const Exception& e) {
            Journaliser(QStringLiteral("Envoi incertain illisible : ") + e.Message());
        }
    }
    if (dernier && base && (!L.IdPlateforme.isEmpty() || dernierPaye) && !FFacture.EstAvoir()) {
        try {
            FReste = ResteAEncaisserFlux(*base, L.Id);
            if (dernierPaye && FReste > TkMontant())
                T += crlf + FormatTraduit(QStringLiteral("Encaissée en partie : reste %s."), {FormaterMontant(FReste)});
        } catch (const Exception& e) {
            FReste = TkMontant();
            Journaliser(QStringLiteral("Reste à encaisser illisible : ") + e.Message());
        }
    }
    FInfoFichier->SetTexte(T);
    FStatuts->SetTexteVide(FReglages.EstApi()
                               ? Traduire(QStringLiteral("Aucun statut relevé pour l'instant : la plateforme les donne à la relève."))
                               : Traduire(QStringLiteral("Aucun statut noté : « Déposée » une fois le fichier déposé sur le portail.")));
    FStatuts->Remplir(rangees);

    const QString N = FReglages.NomPlateforme();
    const bool M = dernier && L.Plateforme == Manuel;
    QString p;
    if (M) {
        p = Traduire(QStringLiteral("Émise pour le dépôt à la main : déposez son fichier sur le portail de votre plateforme, "
                                    "puis notez ses statuts ci-dessous."));
    } else if (dernier && !L.IdPlateforme.isEmpty()) {
        p = FormatTraduit(QStringLiteral("Remise à la plateforme : son identifiant chez elle est %s. Ses statuts reviennent à la "
                                         "relève."),
                          {L.IdPlateforme});
        if (FReglages.EstAfnor() && !FFacture.EstAvoir())
            p += QLatin1Char(' ') + FormatTraduit(QStringLiteral("Par l'API AFNOR, l'encaissement se déclare sur le portail de "
                                                                 "%s ; il revient ici à la relève."),
                                                  {N});
    } else if (dernier && FReglages.EstApi() && FEnvoiIncertain) {
        p = FormatTraduit(QStringLiteral("Son envoi à %s est incertain : la plateforme a peut-être reçu son fichier sans que son "
                                         "identifiant soit noté ici (réponse perdue, ou écriture refusée). « Vérifier l'envoi à "
                                         "%s » lui demande d'abord si elle la détient : le fichier ne repart que si elle ne l'a "
                                         "pas."),
                          {N, N});
    } else if (dernier && FReglages.EstApi()) {
        p = FormatTraduit(QStringLiteral("Pas encore remise à %s : « Envoyer à %s » la remet."), {N, N});
    } else if (dernier) {
        p = Traduire(QStringLiteral("Émise pour une plateforme par son API, qui n'est plus réglée : réglez-la dans la page "
                                    "Entreprise pour la remettre."));
    }
    FInfoPlateforme->SetTexte(p);
    FInfoPlateforme->setHidden(p.isEmpty());
    FInfoFichier->setHidden(n == 0);
    FStatuts->setHidden(n == 0);
    FStatut->setHidden(!M);
    FNoter->setHidden(!M);
    AfficherChampsStatut();
}

void TkPageFactures::AfficherChampsStatut() {
    bool ok = false;
    int k = FStatut->Code().toInt(&ok);
    if (!ok) k = 200;
    const bool visible = !FStatut->isHidden();
    FStatutMotif->setHidden(!(visible && (k == 213 || k == 210)));
    FStatutMotif->SetIndice(k == 213 ? Traduire(QStringLiteral("Le motif que donne la plateforme"))
                                     : Traduire(QStringLiteral("Le motif que donne le client")));
    FStatutMontant->setHidden(!(visible && k == 212));
    FStatutMontant->SetIndice(Traduire(QStringLiteral("Le montant encaissé")));
}

void TkPageFactures::AfficherSource() {
    const bool avant = !FEcartAccepte->isHidden();
    if (FFacture.Origine != QLatin1String("DOCUMENT")) {
        FEcartAccepte->hide();
        return;
    }
    QString t = FNomDocument.isEmpty()
                    ? Traduire(QStringLiteral("Cette facture a été lue dans un document, rangé dans la base. Ce document ne "
                                              "part pas à la plateforme : seul le fichier de la facture électronique part."))
                    : FormatTraduit(QStringLiteral("Cette facture a été lue dans « %s », rangé dans la base. Ce document ne "
                                                   "part pas à la plateforme : seul le fichier de la facture électronique part."),
                                    {FNomDocument});
    if (FFacture.ATotauxLus) {
        t += QStringLiteral("\r\n") + FormatTraduit(QStringLiteral("Le document dit %s HT et %s TTC."),
                                                    {FormaterMontant(FFacture.TotalHtLu), FormaterMontant(FFacture.TotalTtcLu)});
        t += QLatin1Char(' ');
        t += FFacture.Ecart() ? FormatTraduit(QStringLiteral("Les lignes donnent %s HT et %s TTC : corrigez-les, ou acceptez "
                                                             "les totaux recalculés."),
                                              {FormaterMontant(FFacture.TotalHt), FormaterMontant(FFacture.TotalTtc)})
                              : Traduire(QStringLiteral("Les lignes donnent les mêmes totaux."));
    }
    const bool visible = FFacture.ATotauxLus && (FFacture.Ecart() || FFacture.EcartAccepte);
    FEcartAccepte->setHidden(!visible);
    FEcartAccepte->setEnabled(!FFacture.EstValidee());
    if (t != FInfoDocument->Texte() || visible != avant) {
        FInfoDocument->SetTexte(t);
        Disposer();
    }
}

void TkPageFactures::RecalculerTotaux() {
    QString erreur;
    // Recalculates a draft; a line beyond the money's bound is marked, not raised.
    LireFormulaire(erreur);
    const bool V = FFacture.EstValidee();
    for (size_t i = 0; i < FLignes.size() && i < static_cast<size_t>(FFacture.Lignes.size()); ++i) {
        const TkLigneSaisie& r = *FLignes[i];
        const TkLigne& l = FFacture.Lignes[static_cast<qsizetype>(i)];
        double q = 0, p = 0;
        r.Montant->SetCouleur(QColor());
        if (!V && (!LireMontantSaisi(r.Quantite->Texte(), q) || !LireMontantSaisi(r.Prix->Texte(), p))) {
            r.Montant->SetTexte(QStringLiteral("—"));
        } else if (!V && FLignesHorsLimites.contains(static_cast<int>(i))) {
            r.Montant->SetTexte(Traduire(QStringLiteral("hors limites")));
            r.Montant->SetCouleur(CouleurErreur);
        } else if (!V && !FCalculImpossible.isEmpty()) {
            const std::optional<TkMontant> m = MontantDeLigne(l.Quantite, l.PrixNet);
            r.Montant->SetTexte(m ? FormaterMontant(*m) : QStringLiteral("—"));
        } else {
            r.Montant->SetTexte(FormaterMontant(l.MontantHt));
        }
    }
    if (NombreLignesTotaux() == FNbTotaux)
        FDefil->Surface()->update();
    else
        Disposer();
    if (FMode == TkModeFactures::mfSaisie) AfficherSource();
}

int TkPageFactures::NombreLignesTotaux() const {
    QList<const TkTvaFacture*> groupes;
    for (const TkTvaFacture& t : FFacture.Tva) {
        bool trouve = false;
        for (const TkTvaFacture* g : groupes)
            if (g->Categorie == t.Categorie && std::fabs(g->Taux - t.Taux) < 0.0001) trouve = true;
        if (!trouve) groupes << &t;
    }
    const int G = std::max<int>(1, static_cast<int>(groupes.size()));
    return FFacture.DejaPaye == TkMontant() ? G + 2 : G + 4;
}

void TkPageFactures::DessinerTotaux(QPainter& G) {
    if (FMode != TkModeFactures::mfSaisie || FRectTotaux.width() <= 0) return;
    const float s = Echelle();
    const float X = static_cast<float>(FRectTotaux.left()), W = static_cast<float>(FRectTotaux.width());
    float Y = static_cast<float>(FRectTotaux.top());
    const float H = 24 * s;
    // A draft whose totals cannot be computed shows no amount that could be read as one.
    const bool incalculable = !FFacture.EstValidee() && !FCalculImpossible.isEmpty();
    const auto ligne = [&](const QString& ALibelle, TkMontant AMontant, bool AGras, float ATaille) {
        const QColor c = AGras ? CouleurTexte : CouleurTexte2;
        DessinerTexte(G, ALibelle, PoliceTexte, ATaille * s, AGras ? 1 : 0, c, QRectF(X, Y, 0.62f * W, H), 0, 1);
        DessinerTexte(G, incalculable ? (AGras ? Traduire(QStringLiteral("hors limites")) : QStringLiteral("—"))
                                      : FormaterMontant(AMontant),
                      PoliceTexte, ATaille * s, AGras ? 1 : 0, incalculable && AGras ? CouleurErreur : c,
                      QRectF(X + 0.4f * W, Y, 0.6f * W, H), 2, 1);
        Y += H;
    };
    ligne(Traduire(QStringLiteral("Total HT")), FFacture.TotalHt, false, 13);
    const QList<TkTvaFacture>& tva = FFacture.Tva;
    for (qsizetype i = 0; i < tva.size(); ++i) {
        bool deja = false;
        for (qsizetype j = 0; j < i; ++j)
            if (tva[j].Categorie == tva[i].Categorie && std::fabs(tva[j].Taux - tva[i].Taux) < 0.0001) deja = true;
        if (deja) continue;
        TkMontant somme;
        for (qsizetype j = i; j < tva.size(); ++j)
            if (tva[j].Categorie == tva[i].Categorie && std::fabs(tva[j].Taux - tva[i].Taux) < 0.0001) somme += tva[j].Montant;
        QString libelle;
        if (tva[i].Categorie == QLatin1String("S"))
            libelle = FormatTraduit(QStringLiteral("TVA %s %%"), {FormaterNombre(tva[i].Taux, 0)});
        else if (FFacture.CategorieVente == QLatin1String("FRANCHISE"))
            libelle = Traduire(QStringLiteral("TVA non applicable"));
        else if (FFacture.CategorieVente == QLatin1String("AUTOLIQUIDATION"))
            libelle = Traduire(QStringLiteral("Autoliquidation"));
        else
            libelle = Traduire(QStringLiteral("Exonérée de TVA"));
        ligne(libelle, somme, false, 13);
    }
    if (tva.isEmpty()) ligne(Traduire(QStringLiteral("TVA")), TkMontant(), false, 13);
    G.fillRect(QRectF(X, Y + 2 * s, W, std::max(1.0f, s)), CouleurBordure);
    Y += 4 * s;
    ligne(Traduire(QStringLiteral("Total TTC")), FFacture.TotalTtc, true, 14);
    if (FFacture.DejaPaye != TkMontant()) {
        ligne(Traduire(QStringLiteral("Acomptes déduits")), -FFacture.DejaPaye, false, 13);
        ligne(Traduire(QStringLiteral("Net à payer")), FFacture.NetAPayer, true, 14);
    }
}

void TkPageFactures::RafraichirControle() {
    TkBase* base = BaseOuverte();
    if (!FControleMontre || FAvis->isHidden() || FFacture.EstValidee() || !base) return;
    QString erreur;
    // A field that does not read leaves the verdict as it was given.
    if (!LireFormulaire(erreur)) return;
    TkPreparation p;
    try {
        p = PreparerEmission(*base, FFacture);
    } catch (const Exception& e) {
        Journaliser(QStringLiteral("Contrôle non refait : ") + e.Message());
        return;
    }
    DefinirControle(p);
    Disposer();
}

void TkPageFactures::AfficherControle(const TkPreparation& APreparation) {
    DefinirControle(APreparation);
    Disposer();
    FDefil->SetPosition(0);
}

void TkPageFactures::DefinirControle(const TkPreparation& APreparation) {
    FControleMontre = true;
    FAvis->SetCarte(QString());
    if (APreparation.PeutPartir()) {
        if (APreparation.Remarques.isEmpty())
            FAvis->Definir(TkGenreAvis::avSucces, Traduire(QStringLiteral("Rien ne bloque : la facture peut partir")),
                           {Traduire(QStringLiteral("« Émettre… » lui donne son numéro et écrit son fichier, que vous "
                                                    "déposerez sur votre plateforme."))});
        else
            FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("Rien ne bloque, mais ceci est à regarder")),
                           APreparation.Remarques);
    } else {
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce qui empêche la facture de partir")),
                       APreparation.Bloquants, Traduire(QStringLiteral("À regarder")), APreparation.Remarques);
    }
    FAvis->show();
}

// ---------------------------------------------------------------- register

void TkPageFactures::RemplirRegistre() {
    FProchain.clear();
    QList<TkRangee> rangees;
    QStringList lignes;
    if (TkBase* base = BaseOuverte()) {
        try {
            const QList<TkFactureResume> factures = ListerFactures(*base);
            for (const TkFactureResume& f : factures) {
                const bool validee = EstValidee(f.Etat);
                QString statut;
                QColor couleur;
                if (!validee) {
                } else if (f.Circuit != FactureElectronique) {
                    statut = Traduire(QStringLiteral("E-reporting à venir"));
                } else if (!f.StatutFichier) {
                    const bool manuel = f.PlateformeFichier == Manuel;
                    statut = manuel ? Traduire(QStringLiteral("À déposer"))
                             : f.Remis ? Traduire(QStringLiteral("Remise"))
                                       : Traduire(QStringLiteral("À envoyer"));
                    couleur = f.Remis ? QColor() : manuel ? CouleurAccent : Orange;
                } else {
                    const int code = *f.StatutFichier;
                    statut = LibelleStatut(code);
                    if (code == 213 || code == 210) couleur = CouleurErreur;
                    if (code == 212) {
                        couleur = CouleurSucces;
                        if (f.IdFlux != 0) {
                            try {
                                if (ResteAEncaisserFlux(*base, f.IdFlux) > TkMontant()) statut = Traduire(QStringLiteral("Encaissée en partie"));
                            } catch (const Exception&) {
                                // The plain label stays.
                            }
                        }
                    }
                }
                TkRangee r = NouvelleRangee(
                    f.Id, {f.Numero.isEmpty() ? Traduire(QStringLiteral("Brouillon")) : f.Numero, NomDuType(f.TypeCode),
                           FormaterDate(f.DateFacture), f.Client, FormaterMontant(f.TotalTtc),
                           validee ? Traduire(QStringLiteral("Validée")) : Traduire(QStringLiteral("Brouillon")),
                           f.Circuit.isEmpty() ? QStringLiteral("—") : LibelleCircuit(f.Circuit), statut});
                r.Couleurs = {QColor(), QColor(), QColor(), QColor(), QColor(), QColor(), QColor(), couleur};
                r.Discrete = !validee;
                rangees << r;
            }

            const QString prefixe = Format(QStringLiteral("F%d-"), {MaintenantLocal().date().year()});
            for (const TkSerie& s : LireSeries(*base)) {
                const TkNumerosManquants manquants = NumerosManquants(*base, s.Id);
                QStringList items = manquants.Numeros;
                if (items.size() > ManquantsMontres || manquants.EnPlus > 0) {
                    items = items.mid(0, ManquantsMontres);
                    items << QStringLiteral("…");
                }
                if (!items.isEmpty())
                    lignes << FormatTraduit(QStringLiteral("Série %s : il manque %s."), {s.Prefixe, items.join(QStringLiteral(", "))});
                if (s.Prefixe == prefixe) FProchain = ProchainNumero(*base, s.Id);
            }
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    FRegistre->Remplir(rangees);

    // Freezing triggers found missing or changed at the opening, then what
    // the background integrity check found, then a base older than the one
    // last seen: the register no longer proves itself, which the user must
    // see first.
    QStringList ecarts = BaseOuverte() ? BaseOuverte()->EcartsDeSchema() : QStringList();
    // The check names a missing trigger too: each sentence shows once.
    for (const QString& e : EcartsDeVerification())
        if (!ecarts.contains(e)) ecarts << e;
    const QString ancienne = BaseOuverte() ? BaseOuverte()->BaseAncienne() : QString();
    if (!ancienne.isEmpty()) ecarts << ancienne;
    FAccepterBase->setVisible(!ancienne.isEmpty());
    const QString echec = EchecDeCopie();
    QStringList avis = ecarts;
    if (!lignes.isEmpty()) {
        avis << lignes
             << Traduire(QStringLiteral("Un numéro ne se réemploie pas : gardez la trace de ce qui l'explique, votre "
                                        "comptable vous la demandera."));
        if (!echec.isEmpty()) avis << echec;
        FAlerte->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("Des numéros manquent dans la numérotation")), avis);
    } else if (!echec.isEmpty()) {
        avis << echec
             << Traduire(QStringLiteral("Vos factures sont au registre. Choisissez un dossier accessible dans la page Entreprise."));
        FAlerte->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("La copie de sûreté a échoué")), avis);
    } else if (!ecarts.isEmpty()) {
        FAlerte->Definir(TkGenreAvis::avAttention,
                         Traduire(QStringLiteral("Le registre n'est plus protégé contre les modifications")), avis);
    }
    FAlerte->setHidden(avis.isEmpty());
}

// ---------------------------------------------------------------- layout

void TkPageFactures::Disposer() {
    if (!FConstruite) return;
    const int W = width(), Ht = height(), T = HautContenu();
    const int M = Px(24), H = Px(34);
    const bool B = BaseOuverte() != nullptr;
    const bool S = B && FMode == TkModeFactures::mfSaisie;

    FSansBase->setVisible(!B);
    FDecrire->setVisible(!B && RefusBase().isEmpty());
    const bool registre = B && !S;
    for (QWidget* c : {static_cast<QWidget*>(FNouvelle), static_cast<QWidget*>(FLireDocument),
                       static_cast<QWidget*>(FNouvelAvoir), static_cast<QWidget*>(FNouvelAcompte),
                       static_cast<QWidget*>(FRegistre)})
        c->setVisible(registre);
    if (!registre) {
        FAlerte->hide();
        FAccepterBase->hide();
        FAvisRegistre->hide();
    }
    FRetour->setVisible(S);
    FDefil->setVisible(S);
    if (!S)
        for (TkBouton* b : {FEnregistrer, FSupprimer, FControler, FControlerPdp, FEmettre, FValider, FExporter, FReemettre,
                            FEnvoyer, FEncaisser, FNoterEncaissement, FReleverSaisie})
            b->hide();
    FReleverRegistre->setVisible(registre && FReglages.EstApi());
    FReleverRegistre->setEnabled(!FReleveEnCours);

    int X = 0;
    const auto placer = [&](TkBouton* ABouton, bool ADroite) { PlacerBouton(ABouton, X, T, ADroite); };

    if (!B) {
        const QString refus = RefusBase();
        if (!refus.isEmpty())
            FSansBase->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("La base de l'entreprise ne s'ouvre pas")), {refus});
        else
            FSansBase->Definir(TkGenreAvis::avInfo, Traduire(QStringLiteral("Décrivez d'abord votre entreprise")),
                               {Traduire(QStringLiteral("Les factures se rangent dans la base de l'entreprise : elle se crée "
                                                        "en décrivant l'entreprise."))});
        const int w = std::min(W - 2 * M, Px(760));
        const int h = FSansBase->HauteurPour(w);
        FSansBase->setGeometry(M, T, w, h);
        FDecrire->setGeometry(M, T + h + Px(14), FDecrire->LargeurIdeale(), H);
    } else if (!S) {
        CompacterBoutons(W);
        X = M;
        for (TkBouton* b : {FLireDocument, FNouvelle, FNouvelAvoir, FNouvelAcompte}) placer(b, false);
        X = W - M;
        placer(FReleverRegistre, true);
        int Y = T + H + Px(14);
        const int w = W - 2 * M;
        const bool erreur = FMessageErreur && !FMessage.isEmpty();
        FAvisRegistre->setVisible(erreur);
        if (erreur) {
            FAvisRegistre->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce qui n'a pas pu se faire")), {FMessage});
            const int h = FAvisRegistre->HauteurPour(w);
            FAvisRegistre->setGeometry(M, Y, w, h);
            Y += h + Px(12);
        }
        if (!FAlerte->isHidden()) {
            const int h = FAlerte->HauteurPour(w);
            FAlerte->setGeometry(M, Y, w, h);
            Y += h + Px(12);
        }
        if (!FAccepterBase->isHidden()) {
            FAccepterBase->setGeometry(M, Y, FAccepterBase->LargeurIdeale(), H);
            Y += H + Px(12);
        }
        FRegistre->setGeometry(M, Y, w, std::max(Px(80), Ht - Y - M));
    } else {
        DisposerEditeur(W, Ht, T);
    }
}

void TkPageFactures::CompacterBoutons(int W) {
    // In the register the next number keeps its room beside the buttons, on
    // two lines when it is alone there.
    int texte = 0;
    if (FMode != TkModeFactures::mfSaisie && BaseOuverte() && !FProchain.isEmpty()) {
        QString libelle, numero;
        const bool releve = FReglages.EstApi() && !FDerniereReleve.isEmpty();
        TexteProchain(libelle, numero);
        const QFontMetrics m(PoliceEnPixels(PoliceTexte, (releve ? 12 : 12.5f) * Echelle(), 0));
        texte = releve || numero.isEmpty() ? m.horizontalAdvance(libelle + numero)
                                          : std::max(m.horizontalAdvance(libelle.trimmed()), m.horizontalAdvance(numero));
    }
    const int place = W - 2 * Px(24) - std::max(Px(16), Px(12) + texte);
    TextesBoutons(0);
    if (LargeurBoutons() > place) TextesBoutons(1);
    if (LargeurBoutons() > place) TextesBoutons(2);
}

void TkPageFactures::PlacerBouton(TkBouton* ABouton, int& AX, int AY, bool ADroite) {
    if (ABouton->isHidden()) return;
    const int l = ABouton->LargeurIdeale();
    if (ADroite) {
        AX -= l;
        ABouton->setGeometry(AX, AY, l, Px(34));
        AX -= Px(10);
    } else {
        ABouton->setGeometry(AX, AY, l, Px(34));
        AX += l + Px(10);
    }
}

void TkPageFactures::DisposerEditeur(int W, int Ht, int T) {
    const int M = Px(24), H = Px(34);
    CompacterBoutons(W);

    int X = M;
    const auto placer = [&](TkBouton* ABouton, bool ADroite) { PlacerBouton(ABouton, X, T, ADroite); };
    for (TkBouton* b : {FRetour, FEnregistrer, FSupprimer}) placer(b, false);
    X = W - M;
    const bool exporterPrincipal = FExporter->Principal();
    for (TkBouton* b : {FEmettre, FValider, FEnvoyer, FEncaisser, FNoterEncaissement}) placer(b, true);
    if (exporterPrincipal) placer(FExporter, true);
    for (TkBouton* b : {FControlerPdp, FControler, FReleverSaisie}) placer(b, true);
    if (!exporterPrincipal) placer(FExporter, true);
    placer(FReemettre, true);

    FDefil->setGeometry(M, T + H + Px(30), std::max(Px(200), W - M - Px(4)), std::max(Px(80), Ht - T - H - Px(30)));
    const int L = std::min(FDefil->LargeurUtile(), Px(1100));
    TkMiseEnPage mp;
    mp.Commencer(FDefil->Surface(), 0, L, 0, Echelle());
    mp.Bloc(FEnTete, Px(30));
    if (!FAvis->isHidden()) mp.Bloc(FAvis, FAvis->HauteurPour(L));

    mp.Carte(Traduire(QStringLiteral("La facture")));
    Rangee(mp, {FClient, FDate, FEcheance, FSerie},
           {Traduire(QStringLiteral("Client")), Traduire(QStringLiteral("Date")), Traduire(QStringLiteral("Échéance")),
            Traduire(QStringLiteral("Série"))},
           {5, 2, 2, 2});
    if (!FInfoEcheance->isHidden()) mp.Bloc(FInfoEcheance, FInfoEcheance->HauteurPour(mp.Interieur()));
    mp.Bloc(FVoie, FVoie->HauteurPour(mp.Interieur()));
    Rangee(mp, {FObjet, FCategorie}, {Traduire(QStringLiteral("Objet (facultatif)")), Traduire(QStringLiteral("Catégorie de vente"))},
           {3, 2});
    Rangee(mp, {FMotif, FCodeVatex},
           {Traduire(QStringLiteral("Motif de l'exonération")), Traduire(QStringLiteral("Code VATEX (facultatif)"))}, {3, 1});
    FCorrigee->setVisible(FFacture.EstAvoir());
    Rangee(mp, {FCorrigee}, {Traduire(QStringLiteral("La facture que cet avoir corrige"))}, {1});
    for (qsizetype i = 0; i < FAcomptes.size(); ++i)
        Rangee(mp, {FAcomptes[i]}, {i == 0 ? Traduire(QStringLiteral("Les acomptes que cette facture déduit")) : QString()},
               {1}, 28);
    mp.Bloc(FNumero, FNumero->HauteurPour(mp.Interieur()));
    mp.FinCarte();

    mp.Carte(Traduire(QStringLiteral("Les lignes")));
    const int retirer = -Px(32);
    const QStringList titres = {Traduire(QStringLiteral("Désignation")), Traduire(QStringLiteral("Quantité")),
                                Traduire(QStringLiteral("Unité")),       Traduire(QStringLiteral("Prix unitaire HT")),
                                Traduire(QStringLiteral("TVA")),         Traduire(QStringLiteral("Nature")),
                                Traduire(QStringLiteral("Montant HT")),  QString()};
    // The figures of a line keep room for their caption and for what they
    // show; the designation gives way first, and below its own minimum the
    // line takes two rows, the designation alone above the figures.
    const QList<int> poids = {40, 9, 8, 13, 10, 13, 14};
    QList<int> minimum(7, 0);
    {
        const QFontMetrics legende(PoliceEnPixels(PoliceTexte, 11 * Echelle(), 1));
        const QFontMetrics texte(PoliceEnPixels(PoliceTexte, ArrondiPres(13 * Echelle()), 0));
        const QFontMetrics gras(PoliceEnPixels(PoliceTexte, 13 * Echelle(), 1));
        const QStringList exemples = {QString(), QStringLiteral("000,5"), QStringLiteral("kg"), QStringLiteral("0 000,00"),
                                      QStringLiteral("5,5 %"), QString(), QString()};
        for (int c = 1; c < 7; ++c) {
            int contenu = texte.horizontalAdvance(exemples[c]);
            for (const auto& l : FLignes) {
                const QWidget* w = l->Controles()[c];
                if (const auto* champ = dynamic_cast<const TkChamp*>(w))
                    contenu = std::max(contenu, texte.horizontalAdvance(champ->Texte()));
                else if (const auto* choix = dynamic_cast<const TkChoix*>(w))
                    contenu = std::max(contenu, texte.horizontalAdvance(choix->Texte()));
                else if (const auto* valeur = dynamic_cast<const TkValeur*>(w))
                    contenu = std::max(contenu, gras.horizontalAdvance(valeur->Texte()));
            }
            // The field's inner margins, the drop-down's chevron.
            const int marges = c == 4 || c == 5 ? Px(44) : c == 6 ? Px(4) : Px(30);
            minimum[c] = std::max(legende.horizontalAdvance(titres[c]) + Px(4), contenu + marges);
        }
    }
    const int ecart = Px(12), designationMin = Px(150);
    const int libre = mp.Interieur() - Px(32) - 7 * ecart;
    QList<int> parts = {1, 0, 0, 0, 0, 0, 0, retirer};
    int chiffres = 0;
    for (int c = 1; c < 7; ++c) {
        parts[c] = -std::max(minimum[c], MulDiv(libre, poids[c], 107));
        chiffres -= parts[c];
    }
    const bool deuxRangs = libre - chiffres < designationMin;
    for (size_t i = 0; i < FLignes.size(); ++i) {
        const TkLigneSaisie& l = *FLignes[i];
        const QList<QWidget*> controles = l.Controles();
        const QStringList etiquettes = i == 0 ? titres : QStringList();
        if (!deuxRangs) {
            Rangee(mp, controles, etiquettes, parts);
            continue;
        }
        Rangee(mp, {controles[0], controles[7]}, {etiquettes.value(0), QString()}, {1, retirer});
        // The figures share the whole width, none below its minimum.
        const int place = mp.Interieur() - 5 * ecart;
        QList<int> rang;
        int somme = 0;
        for (int c = 1; c < 7; ++c) somme += minimum[c];
        for (int c = 1; c < 7; ++c) rang << (c < 6 ? -std::max(minimum[c], MulDiv(place, minimum[c], std::max(somme, 1))) : 1);
        Rangee(mp, controles.mid(1, 6), etiquettes.mid(1, 6), rang);
    }
    const int Y0 = mp.Y, X0 = mp.X0(), I = mp.Interieur();
    FAjouterLigne->setGeometry(X0, Y0, FAjouterLigne->LargeurIdeale(), H);
    FNbTotaux = NombreLignesTotaux();
    const int wt = std::min(Px(340), I / 2);
    FRectTotaux = QRect(X0 + I - wt, Y0, wt, Px(24 * FNbTotaux + 6));
    mp.Y = std::max(FRectTotaux.bottom() + 1, Y0 + H) + Px(14);
    mp.FinCarte();

    if (FFacture.Origine == QLatin1String("DOCUMENT")) {
        FInfoDocument->show();
        mp.Carte(Traduire(QStringLiteral("Le document d'origine")));
        mp.Bloc(FInfoDocument, FInfoDocument->HauteurPour(mp.Interieur()));
        if (!FEcartAccepte->isHidden()) mp.Bloc(FEcartAccepte, Px(28));
        mp.FinCarte();
    } else {
        FInfoDocument->hide();
        FEcartAccepte->hide();
    }
    if (!FInfoEReporting->isHidden()) {
        mp.Carte(Traduire(QStringLiteral("E-reporting")));
        mp.Bloc(FInfoEReporting, FInfoEReporting->HauteurPour(mp.Interieur()));
        mp.FinCarte();
    }
    if (!FFlux.isEmpty()) {
        mp.Carte(Traduire(QStringLiteral("Le fichier émis")));
        mp.Bloc(FInfoFichier, FInfoFichier->HauteurPour(mp.Interieur()));
        if (!FInfoPlateforme->isHidden()) mp.Bloc(FInfoPlateforme, FInfoPlateforme->HauteurPour(mp.Interieur()));
        mp.Bloc(FStatuts, FStatuts->HauteurPour(std::clamp(FStatuts->Nombre(), 2, 6)), Traduire(QStringLiteral("Ses statuts")));
        Rangee(mp, {FStatut, FStatutMotif, FStatutMontant, FNoter}, {Traduire(QStringLiteral("Noter un statut"))},
               {2, 3, 3, -FNoter->LargeurIdeale()});
        mp.FinCarte();
    } else {
        for (QWidget* c : {static_cast<QWidget*>(FInfoFichier), static_cast<QWidget*>(FInfoPlateforme),
                           static_cast<QWidget*>(FStatuts), static_cast<QWidget*>(FStatut),
                           static_cast<QWidget*>(FStatutMotif), static_cast<QWidget*>(FStatutMontant),
                           static_cast<QWidget*>(FNoter)})
            c->hide();
    }

    for (TkCase* c : FAcomptes) c->update();
    FDefil->Regler(mp.Y + Px(8));
    FDefil->Surface()->update();
}

// ---------------------------------------------------------------- painting

void TkPageFactures::DessinerContenu(QPainter& G, float AHaut) {
    const int W = width();
    if (FMode == TkModeFactures::mfSaisie && BaseOuverte()) {
        if (!FMessage.isEmpty())
            DessinerTexte(G, FMessage, PoliceTexte, 12.5f * Echelle(), 1, FMessageErreur ? CouleurErreur : CouleurSucces,
                          QRectF(Px(24), AHaut + Px(38), W - Px(48), Px(22)), 0, 1);
        return;
    }
    if (!BaseOuverte()) return;
    const float s = Echelle();
    const float xa = static_cast<float>(FNouvelAcompte->geometry().right() + 1) + 16 * s;
    const float xb = FReleverRegistre->isHidden() ? static_cast<float>(W) - 24 * s
                                                  : static_cast<float>(FReleverRegistre->geometry().left()) - 14 * s;
    const float l = xb - xa;
    if (l <= 0) return;
    if (!FMessage.isEmpty() && !FMessageErreur) {
        DessinerTexte(G, FMessage, PoliceTexte, 12.5f * s, 1, CouleurTexte3, QRectF(xa, AHaut, l, 34 * s), 2, 1);
        return;
    }
    QString libelle, numero;
    TexteProchain(libelle, numero);
    const QString pn = libelle + numero;
    const QColor couleurReleve = FReleveEchouee ? CouleurErreur : CouleurTexte3;
    if (FReglages.EstApi() && !FDerniereReleve.isEmpty()) {
        if (!pn.isEmpty()) {
            DessinerTexte(G, pn, PoliceTexte, 12 * s, 0, CouleurTexte3, QRectF(xa, AHaut, l, 17 * s), 2, 1);
            DessinerTexte(G, FDerniereReleve, PoliceTexte, 12 * s, 0, couleurReleve, QRectF(xa, AHaut + 17 * s, l, 17 * s), 2, 1);
        } else {
            DessinerTexte(G, FDerniereReleve, PoliceTexte, 12.5f * s, 0, couleurReleve, QRectF(xa, AHaut, l, 34 * s), 2, 1);
        }
    } else if (!pn.isEmpty()) {
        const QFontMetricsF m(PoliceEnPixels(PoliceTexte, 12.5f * s, 0));
        if (m.horizontalAdvance(pn) <= l || numero.isEmpty()) {
            DessinerTexte(G, pn, PoliceTexte, 12.5f * s, 0, CouleurTexte3, QRectF(xa, AHaut, l, 34 * s), 2, 1);
        } else {
            DessinerTexte(G, libelle.trimmed(), PoliceTexte, 12.5f * s, 0, CouleurTexte3, QRectF(xa, AHaut, l, 17 * s), 2, 1);
            DessinerTexte(G, numero, PoliceTexte, 12.5f * s, 0, CouleurTexte3, QRectF(xa, AHaut + 17 * s, l, 17 * s), 2, 1);
        }
    }
}

void TkPageFactures::TexteProchain(QString& ALibelle, QString& ANumero) const {
    ALibelle.clear();
    ANumero.clear();
    if (FProchain.isEmpty()) return;
    ALibelle = FormatTraduit(QStringLiteral("Prochain numéro : %s"), {FProchain});
    // The number apart, so that the line may break before it.
    if (ALibelle.endsWith(FProchain)) {
        ALibelle.chop(FProchain.size());
        ANumero = FProchain;
    }
}
