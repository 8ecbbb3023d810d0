#include "Kelto.Page.Factures.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Hote.Exception.h"
#include "Hote.Horloge.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Clients.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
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

    FSansBase = new TkAvis(this);
    FSansBase->setObjectName(QStringLiteral("FSansBase"));
    FDecrire = AjouterBouton(this, "FDecrire", 0xE825, true, [this] { SurDecrire(); });
    // Reading a document comes with the document window.
    FLireDocument = AjouterBouton(this, "FLireDocument", 0xE8E5, true, [] {});
    FNouvelle = AjouterBouton(this, "FNouvelle", 0xE710, false, [] {});
    FNouvelAvoir = AjouterBouton(this, "FNouvelAvoir", 0xE7A7, false, [] {});
    FNouvelAcompte = AjouterBouton(this, "FNouvelAcompte", 0xE8C7, false, [] {});
    FAlerte = new TkAvis(this);
    FAlerte->setObjectName(QStringLiteral("FAlerte"));
    FAvisRegistre = new TkAvis(this);
    FAvisRegistre->setObjectName(QStringLiteral("FAvisRegistre"));
    FAvisRegistre->hide();
    FRegistre = new TkListe(this);
    FRegistre->setObjectName(QStringLiteral("FRegistre"));
    FRegistre->OnOuvrir = [this](QWidget*) { SurOuvrirFacture(); };
    FRetour = AjouterBouton(this, "FRetour", 0xE72B, false, [this] { MontrerRegistre(); });
    FEnregistrer = AjouterBouton(this, "FEnregistrer", 0xE74E, false, [] {});
    FSupprimer = AjouterBouton(this, "FSupprimer", 0xE74D, false, [] {});
    FControler = AjouterBouton(this, "FControler", 0xE9D5, false, [] {});
    FEmettre = AjouterBouton(this, "FEmettre", 0xE724, true, [] {});
    FValider = AjouterBouton(this, "FValider", 0xE73E, true, [] {});
    FExporter = AjouterBouton(this, "FExporter", 0xE896, true, [] {});
    FReemettre = AjouterBouton(this, "FReemettre", 0xE724, false, [] {});
    FControlerPdp = AjouterBouton(this, "FControlerPdp", 0xE753, false, [] {});
    FEnvoyer = AjouterBouton(this, "FEnvoyer", 0xE724, true, [] {});
    FEncaisser = AjouterBouton(this, "FEncaisser", 0xE8C7, true, [] {});
    FNoterEncaissement = AjouterBouton(this, "FNoterEncaissement", 0xE8C7, true, [] {});
    FReleverSaisie = AjouterBouton(this, "FReleverSaisie", 0xE72C, false, [] {});
    FReleverRegistre = AjouterBouton(this, "FReleverRegistre", 0xE72C, false, [] {});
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
    FDate = AjouterChamp("FDate", 10);
    FEcheance = AjouterChamp("FEcheance", 10);
    FInfoEcheance = AjouterValeur("FInfoEcheance", 12);
    FInfoEcheance->SetRetour(true);
    FInfoEcheance->hide();
    FSerie = AjouterChoix("FSerie");
    FVoie = AjouterValeur("FVoie", 12);
    FVoie->SetRetour(true);
    FObjet = AjouterChamp("FObjet", 200);
    FCategorie = AjouterChoix("FCategorie");
    FMotif = AjouterChamp("FMotif", 200);
    FCodeVatex = AjouterChamp("FCodeVatex", 30);
    FCorrigee = AjouterChoix("FCorrigee");
    FNumero = AjouterValeur("FNumero", 12);
    FNumero->SetRetour(true);
    FAjouterLigne = AjouterBouton(surface, "FAjouterLigne", 0xE710, false, [this] {
        AjouterLigne();
        FModifie = true;
        Disposer();
    });
    FInfoFichier = AjouterValeur("FInfoFichier", 12);
    FInfoFichier->SetRetour(true);
    FStatuts = new TkListe(surface);
    FStatuts->setObjectName(QStringLiteral("FStatuts"));
    FStatuts->SetEncadree(false);
    FStatut = AjouterChoix("FStatut");
    FStatutMotif = new TkChamp(surface);
    FStatutMotif->setObjectName(QStringLiteral("FStatutMotif"));
    FStatutMotif->SetSurCarte(true);
    FStatutMotif->SetLongueurMax(200);
    FStatutMontant = new TkChamp(surface);
    FStatutMontant->setObjectName(QStringLiteral("FStatutMontant"));
    FStatutMontant->SetSurCarte(true);
    FStatutMontant->SetLongueurMax(20);
    FNoter = AjouterBouton(surface, "FNoter", 0xE70B, false, [] {});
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

    FReglages = ReglagesManuels();
    DefinirColonnes();
    FMode = TkModeFactures::mfRegistre;
    FConstruite = true;
}

TkPageFactures::~TkPageFactures() {
    // Background completions still running find the page gone.
    FJeton->Eteindre();
    if (FMinuteur) FMinuteur->stop();
    FLignes.clear();
}

TkBouton* TkPageFactures::AjouterBouton(QWidget* AParent, const char* ANom, char16_t AGlyphe, bool APrincipal,
                                        std::function<void()> AClic) {
    auto* b = new TkBouton(AParent);
    b->setObjectName(QLatin1String(ANom));
    b->SetGlyphe(AGlyphe);
    b->SetPrincipal(APrincipal);
    b->setAttribute(Qt::WA_AlwaysShowToolTips);
    b->OnClick = [AClic](QWidget*) { AClic(); };
    return b;
}

TkChamp* TkPageFactures::AjouterChamp(const char* ANom, int ALongueurMax) {
    auto* c = new TkChamp(FDefil->Surface());
    c->setObjectName(QLatin1String(ANom));
    c->SetSurCarte(true);
    if (ALongueurMax > 0) c->SetLongueurMax(ALongueurMax);
    c->OnChange = [this](QWidget*) { SurChangement(); };
    return c;
}

TkChoix* TkPageFactures::AjouterChoix(const char* ANom) {
    auto* c = new TkChoix(FDefil->Surface());
    c->setObjectName(QLatin1String(ANom));
    c->SetSurCarte(true);
    c->OnChange = [this](QWidget*) { SurChangement(); };
    return c;
}

TkValeur* TkPageFactures::AjouterValeur(const char* ANom, float ATaille) {
    auto* v = new TkValeur(FDefil->Surface());
    v->setObjectName(QLatin1String(ANom));
    v->SetTaille(ATaille);
    return v;
}

TkLigneSaisie& TkPageFactures::AjouterLigne() {
    auto ligne = std::make_unique<TkLigneSaisie>(FDefil->Surface());
    for (TkChamp* c : {ligne->Designation, ligne->Quantite, ligne->Unite, ligne->Prix})
        c->OnChange = [this](QWidget*) { SurChangement(); };
    ligne->Tva->OnChange = [this](QWidget*) { SurChangement(); };
    ligne->Nature->OnChange = [this](QWidget*) { SurChangement(); };
    ligne->Unite->SetIndice(Traduire(QStringLiteral("u, h, m²…")));
    ligne->Retirer->setToolTip(Traduire(QStringLiteral("Retirer cette ligne")));
    RemplirTauxTva(ligne->Tva, 20);
    Natures(ligne->Nature);
    ligne->Nature->SetCode(QStringLiteral("SERVICE"));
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
QString TkPageFactures::CarteAide() {
    return FMode == TkModeFactures::mfSaisie ? QStringLiteral("client-facture") : QString();
}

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
    poser(FLireDocument, "Lire un document…",
          "Une facture faite sous Excel, un export CSV, ou une facture électronique (Factur-X, CII, UBL) : Orv Ledra la "
          "lit, vous vérifiez, elle devient un brouillon.");
    poser(FNouvelle, "Nouvelle facture");
    FEcartAccepte->SetTexte(Traduire(QStringLiteral("Accepter les totaux recalculés : la facture portera ceux de ses lignes")));
    poser(FNouvelAvoir, "Nouvel avoir");
    poser(FNouvelAcompte, "Nouvelle facture d'acompte");
    poser(FValider, "Valider…");
    poser(FReemettre, "Émettre à nouveau…");
    poser(FEncaisser, "Déclarer un encaissement…", "Le paiement reçu, déclaré à la plateforme pour l'e-reporting");
    poser(FNoterEncaissement, "Noter un encaissement…",
          "Un paiement reçu pour cette vente : celui d'une prestation se déclare par l'e-reporting.");
    poser(FReleverRegistre, "Relever les statuts", "Ce que la plateforme dit de vos factures depuis la dernière relève");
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

    FEmettre->SetTexte(FReglages.EstApi() ? Traduire(QStringLiteral("Émettre et envoyer…")) : Traduire(QStringLiteral("Émettre…")));
    FEnvoyer->SetTexte(FEnvoiEnCours ? Traduire(QStringLiteral("Envoi en cours…"))
                                     : FormatTraduit(QStringLiteral("Envoyer à %s"), {n}));
    if (FReleveEnCours) {
        FReleverRegistre->SetTexte(Traduire(QStringLiteral("Relève en cours…")));
        if (ANiveau < 2) FReleverSaisie->SetTexte(Traduire(QStringLiteral("Relève en cours…")));
    } else {
        FReleverRegistre->SetTexte(Traduire(QStringLiteral("Relever les statuts")));
    }
}

int TkPageFactures::LargeurBoutons() const {
    int r = 0;
    for (TkBouton* b : {FRetour, FEnregistrer, FSupprimer, FEmettre, FValider, FControler, FControlerPdp, FExporter,
                        FReemettre, FEnvoyer, FEncaisser, FReleverSaisie})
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
        MettreAJourActions();
    }
    TkPage::AppliquerLangue();
}

void TkPageFactures::AppliquerTheme() {
    // The register's colours are the theme's.
    if (BaseOuverte() && FMode == TkModeFactures::mfRegistre) RemplirRegistre();
    if (FMode == TkModeFactures::mfSaisie) RemplirEditeur();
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
        RemplirEditeur();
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

void TkPageFactures::OuvrirFacture(qint64 AId) {
    TkBase* base = BaseOuverte();
    if (!base) return;
    try {
        FFacture = LireFacture(*base, AId);
        FFlux = ListerFlux(*base, AId);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    FMode = TkModeFactures::mfSaisie;
    FModifie = false;
    FMessage.clear();
    FMessageErreur = false;
    RemplirEditeur();
    MettreAJourActions();
    Disposer();
    FDefil->SetPosition(0);
    update();
}

// What the editor shows of the invoice: enough to lay its cards out; the
// entry behaviours build on it.
void TkPageFactures::RemplirEditeur() {
    FRemplissage = true;
    TkBase* base = BaseOuverte();
    FEnTete->SetTexte(FFacture.Numero.isEmpty()
                          ? FormatTraduit(QStringLiteral("%s (brouillon)"), {NomDuType(FFacture.TypeCode)})
                          : NomDuType(FFacture.TypeCode) + QLatin1Char(' ') + FFacture.Numero);
    FClients.clear();
    FClient->Vider();
    QList<TkSerie> series;
    if (base) {
        try {
            FClients = ListerClients(*base, QString());
            series = LireSeries(*base);
        } catch (const Exception& e) {
            FMessage = e.Message();
            FMessageErreur = true;
        }
    }
    for (const TkClient& c : FClients) FClient->Ajouter(QString::number(c.Id), c.Nom);
    FClient->SetCode(QString::number(FFacture.IdClient));
    FDate->SetTexte(FormaterDate(FFacture.DateFacture));
    FEcheance->SetTexte(FormaterDate(FFacture.DateEcheance));
    FSerie->Vider();
    for (const TkSerie& s : series) FSerie->Ajouter(QString::number(s.Id), s.Prefixe);
    FSerie->SetCode(QString::number(FFacture.IdSerie));
    FObjet->SetTexte(FFacture.Objet);
    FCategorie->SetCode(FFacture.CategorieVente.isEmpty() ? QStringLiteral("NORMALE") : FFacture.CategorieVente);
    const bool exoneree = FCategorie->Code() == QLatin1String("EXONEREE");
    FMotif->setHidden(!exoneree);
    FCodeVatex->setHidden(!exoneree);
    FMotif->SetTexte(FFacture.MotifExoneration);
    FCodeVatex->SetTexte(FFacture.CodeExoneration);
    FVoie->SetTexte(ExplicationCircuit(CircuitChoisi()));
    FNumero->SetTexte(FFacture.Numero.isEmpty()
                          ? Traduire(QStringLiteral("Le numéro se donne à la validation."))
                          : FormatTraduit(QStringLiteral("Numéro %s, donné à la validation."), {FFacture.Numero}));

    FLignes.clear();
    for (const TkLigne& l : FFacture.Lignes) {
        TkLigneSaisie& r = AjouterLigne();
        r.Designation->SetTexte(l.Designation);
        r.Quantite->SetTexte(FormaterNombre(l.Quantite, 0));
        r.Unite->SetTexte(l.Unite);
        r.Prix->SetTexte(FormaterNombre(l.PrixNet, 2));
        RemplirTauxTva(r.Tva, l.TauxTva);
        r.Nature->SetCode(l.Nature);
        r.Montant->SetTexte(FormaterMontant(l.MontantHt));
    }
    if (FLignes.empty()) AjouterLigne();

    const bool document = FFacture.Origine == QLatin1String("DOCUMENT");
    FInfoDocument->setHidden(!document);
    FEcartAccepte->setHidden(!document);
    FEcartAccepte->SetCoche(FFacture.EcartAccepte);

    QList<TkRangee> statuts;
    if (!FFlux.isEmpty() && base) {
        const TkFluxEmis& f = FFlux.last();
        FInfoFichier->SetTexte(FormatTraduit(QStringLiteral("Fichier %s (%s), émis le %s."),
                                             {f.NomFichier, LibelleFormat(f.Format), FormaterDateHeureIso(f.CreeLe)}));
        try {
            const QList<TkStatutFlux> liste = ListerStatuts(*base, f.Id);
            for (qsizetype i = 0; i < liste.size(); ++i) {
                const TkStatutFlux& s = liste[i];
                statuts << NouvelleRangee(i + 1, {FormaterDateHeureIso(s.DateStatut), LibelleStatut(s.Code),
                                                  s.Montant ? FormaterMontant(*s.Montant) : s.Motif, s.Source});
            }
        } catch (const Exception& e) {
            FMessage = e.Message();
            FMessageErreur = true;
        }
    }
    FStatuts->Remplir(statuts);
    FRemplissage = false;
}

// Which toolbar buttons the invoice in the editor offers: a draft is saved,
// deleted, controlled and issued; a validated invoice has its file.
void TkPageFactures::MettreAJourActions() {
    const bool valide = FFacture.EstValidee();
    const bool api = FReglages.EstApi();
    const bool fichier = !FFlux.isEmpty();
    FEnregistrer->setHidden(valide);
    FSupprimer->setHidden(valide || FFacture.Id == 0);
    FControler->setHidden(valide);
    FEmettre->setHidden(fichier);
    FValider->setHidden(true);
    FExporter->setHidden(!fichier);
    FReemettre->setHidden(!fichier);
    FControlerPdp->setHidden(!api || !fichier);
    FEnvoyer->setHidden(!api || !fichier || !FFlux.last().IdPlateforme.isEmpty());
    FEncaisser->setHidden(true);
    FNoterEncaissement->setHidden(true);
    FReleverSaisie->setHidden(!api || !fichier);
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

    // Freezing triggers found missing or changed at the opening: the register
    // no longer protects itself, which the user must see first.
    const QStringList ecarts = BaseOuverte() ? BaseOuverte()->EcartsDeSchema() : QStringList();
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
    int haut = T;
    const auto placer = [&](TkBouton* ABouton, bool ADroite) {
        if (ABouton->isHidden()) return;
        const int l = ABouton->LargeurIdeale();
        if (ADroite) {
            X -= l;
            ABouton->setGeometry(X, haut, l, H);
            X -= Px(10);
        } else {
            ABouton->setGeometry(X, haut, l, H);
            X += l + Px(10);
        }
    };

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
        X = M;
        for (TkBouton* b : {FLireDocument, FNouvelle, FNouvelAvoir, FNouvelAcompte}) placer(b, false);
        TextesBoutons(0);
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
        FRegistre->setGeometry(M, Y, w, std::max(Px(80), Ht - Y - M));
    } else {
        DisposerEditeur(W, Ht, T);
    }
}

void TkPageFactures::DisposerEditeur(int W, int Ht, int T) {
    const int M = Px(24), H = Px(34);
    TextesBoutons(0);
    if (LargeurBoutons() > W - 2 * M - Px(16)) TextesBoutons(1);
    if (LargeurBoutons() > W - 2 * M - Px(16)) TextesBoutons(2);

    int X = M;
    const auto placer = [&](TkBouton* ABouton, bool ADroite) {
        if (ABouton->isHidden()) return;
        const int l = ABouton->LargeurIdeale();
        if (ADroite) {
            X -= l;
            ABouton->setGeometry(X, T, l, H);
            X -= Px(10);
        } else {
            ABouton->setGeometry(X, T, l, H);
            X += l + Px(10);
        }
    };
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
    for (size_t i = 0; i < FLignes.size(); ++i) {
        const TkLigneSaisie& l = *FLignes[i];
        QStringList etiquettes;
        if (i == 0)
            etiquettes = {Traduire(QStringLiteral("Désignation")), Traduire(QStringLiteral("Quantité")),
                          Traduire(QStringLiteral("Unité")),       Traduire(QStringLiteral("Prix unitaire HT")),
                          Traduire(QStringLiteral("TVA")),         Traduire(QStringLiteral("Nature")),
                          Traduire(QStringLiteral("Montant HT")),  QString()};
        Rangee(mp, l.Controles(), etiquettes, {40, 9, 8, 13, 10, 13, 14, retirer});
    }
    const int Y0 = mp.Y, X0 = mp.X0(), I = mp.Interieur();
    FAjouterLigne->setGeometry(X0, Y0, FAjouterLigne->LargeurIdeale(), H);
    FNbTotaux = 2 + std::max<int>(1, static_cast<int>(FFacture.Tva.size()));
    const int wt = std::min(Px(340), I / 2);
    FRectTotaux = QRect(X0 + I - wt, Y0, wt, Px(24 * FNbTotaux + 6));
    mp.Y = std::max(FRectTotaux.bottom() + 1, Y0 + H) + Px(14);
    mp.FinCarte();

    if (FFacture.Origine == QLatin1String("DOCUMENT")) {
        FInfoDocument->show();
        FEcartAccepte->show();
        mp.Carte(Traduire(QStringLiteral("Le document d'origine")));
        mp.Bloc(FInfoDocument, FInfoDocument->HauteurPour(mp.Interieur()));
        mp.Bloc(FEcartAccepte, Px(28));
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
    const bool fichier = !FFlux.isEmpty();
    for (QWidget* c : {static_cast<QWidget*>(FInfoFichier), static_cast<QWidget*>(FInfoPlateforme),
                       static_cast<QWidget*>(FStatuts), static_cast<QWidget*>(FStatut), static_cast<QWidget*>(FStatutMotif),
                       static_cast<QWidget*>(FStatutMontant), static_cast<QWidget*>(FNoter)})
        c->setVisible(fichier);
    if (fichier) {
        mp.Carte(Traduire(QStringLiteral("Le fichier émis")));
        mp.Bloc(FInfoFichier, FInfoFichier->HauteurPour(mp.Interieur()));
        mp.Bloc(FInfoPlateforme, FInfoPlateforme->HauteurPour(mp.Interieur()));
        mp.Bloc(FStatuts, FStatuts->HauteurPour(std::clamp(FStatuts->Nombre(), 2, 6)), Traduire(QStringLiteral("Ses statuts")));
        Rangee(mp, {FStatut, FStatutMotif, FStatutMontant, FNoter}, {Traduire(QStringLiteral("Noter un statut"))},
               {2, 3, 3, -FNoter->LargeurIdeale()});
        mp.FinCarte();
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
    const QString pn = FProchain.isEmpty() ? QString() : FormatTraduit(QStringLiteral("Prochain numéro : %s"), {FProchain});
    const QColor couleurReleve = FReleveEchouee ? CouleurErreur : CouleurTexte3;
    if (FReglages.EstApi() && !FDerniereReleve.isEmpty()) {
        if (!pn.isEmpty()) {
            DessinerTexte(G, pn, PoliceTexte, 12 * s, 0, CouleurTexte3, QRectF(xa, AHaut, l, 17 * s), 2, 1);
            DessinerTexte(G, FDerniereReleve, PoliceTexte, 12 * s, 0, couleurReleve, QRectF(xa, AHaut + 17 * s, l, 17 * s), 2, 1);
        } else {
            DessinerTexte(G, FDerniereReleve, PoliceTexte, 12.5f * s, 0, couleurReleve, QRectF(xa, AHaut, l, 34 * s), 2, 1);
        }
    } else if (!pn.isEmpty()) {
        DessinerTexte(G, pn, PoliceTexte, 12.5f * s, 0, CouleurTexte3, QRectF(xa, AHaut, l, 34 * s), 2, 1);
    }
}
