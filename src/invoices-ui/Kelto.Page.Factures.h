#pragma once
// The invoices page: the register of the open company (every invoice with its
// state and the state of its issued file, the numbering gaps and a failed
// backup above it, the next number in its header) and the invoice editor, a
// scrolled form of cards with its toolbar. With no company base the page shows
// a notice and the way to the company page.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "Hote.Monnaie.h"
#include "Kelto.Clients.h"
#include "Kelto.Emission.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Registre.h"

class QTimer;

enum class TkModeFactures { mfRegistre, mfSaisie };

// One row of the editor's totals block.
struct TkLigneTotal {
    QString Libelle;
    TkMontant Montant;
    bool Gras = false;
    bool Filet = false;  // a rule above it
    // Under a total the document states and the lines miss: their sum and the
    // gap, in the warning colour, on a row of its own.
    QString Ecart;
};

// The code of a VAT rate in the choices: the invariant shortest form ("20",
// "5.5"), read back with the same format.
QString CodeDuTaux(double ATaux);

// One line row of the editor; it owns its controls.
class TkLigneSaisie {
public:
    explicit TkLigneSaisie(QWidget* ASurface);
    ~TkLigneSaisie();
    TkLigneSaisie(const TkLigneSaisie&) = delete;
    TkLigneSaisie& operator=(const TkLigneSaisie&) = delete;

    TkChamp* Designation = nullptr;
    TkChamp* Quantite = nullptr;
    TkChamp* Unite = nullptr;
    TkChamp* Prix = nullptr;
    TkChoix* Tva = nullptr;
    TkChoix* Nature = nullptr;
    TkValeur* Montant = nullptr;
    TkBouton* Retirer = nullptr;

    QList<QWidget*> Controles() const;
};

class TkPageFactures : public TkPage {
public:
    explicit TkPageFactures(QWidget* AOwner = nullptr);
    ~TkPageFactures() override;

    void Disposer() override;
    void AppliquerLangue() override;
    void AppliquerTheme() override;
    // Called each time the page is shown.
    void Activer() override;
    // "client-facture" in the editor, empty in the register.
    QString CarteAide() override;

    // Unsaved changes of the invoice in the editor.
    bool AChangements() const { return FMode == TkModeFactures::mfSaisie && FModifie; }
    TkModeFactures Mode() const { return FMode; }
    const TkFactureSaisie& Facture() const { return FFacture; }
    const TkReglagesPlateforme& Reglages() const { return FReglages; }
    QString Prochain() const { return FProchain; }
    QString Message() const { return FMessage; }
    // Why the draft's totals cannot be computed; empty when they can.
    QString CalculImpossible() const { return FCalculImpossible; }
    bool MessageErreur() const { return FMessageErreur; }
    const std::vector<std::unique_ptr<TkLigneSaisie>>& Lignes() const { return FLignes; }
    QRect RectTotaux() const { return FRectTotaux; }
    // The draft carries changes not stored yet (set by the editor's handlers).
    void SetModifie(bool AValeur) { FModifie = AValeur; }
    // The text and the failure of the last status fetch, shown in the header.
    void SetDerniereReleve(const QString& ATexte, bool AEchouee);

    // Leaves the editor for the register, refilled.
    void MontrerRegistre();
    // Loads an invoice of the register with its issued files into the editor.
    void OuvrirFacture(qint64 AId);
    // Fills the register, its warning and the next number.
    void RemplirRegistre();
    // The message line of the page.
    void Signaler(const QString& AMessage, bool AErreur);
    // Reads the company's platform settings again; manual filing when they do
    // not read.
    void RelireReglages();
    // Sets the texts of the toolbars, the editor's and the register's, at a
    // compaction level 0 to 4 (at 4, ANus buttons keep their glyph alone);
    // how many do.
    int TextesBoutons(int ANiveau, int ANus = 0);
    // The width the toolbar of the view shown needs.
    int LargeurBoutons() const;
    // The register's "next number" text, the number apart when it ends it.
    void TexteProchain(QString& ALibelle, QString& ANumero) const;
    // Fills a line's VAT-rate choice with the standard rates, ATaux added
    // when it is another positive rate, and selects ATaux.
    void RemplirTauxTva(TkChoix* AChoix, double ATaux);
    // The route of the invoice's client.
    QString CircuitChoisi() const;
    // A line row added at the end of the editor's lines, filled from ALigne:
    // a blank line proposes one unit at 20 %.
    TkLigneSaisie& AjouterLigne(const TkLigne& ALigne = TkLigne());

    // Starts a new invoice of that type code ("380", "381", "386").
    void NouvelleSaisie(const QString& ATypeCode);
    // Shows the editor for the invoice as it stands.
    void OuvrirEditeur();
    // Reads the editor into the invoice and recalculates it; false with the
    // first problem in AErreur when something did not read (the invoice is
    // updated all the same). A validated invoice is not read.
    bool LireFormulaire(QString& AErreur);
    // Read-only states and the VAT-rate lock of the sale category.
    void AppliquerCategorie();
    // The reason of the exemption is asked for an exempt sale, and for a
    // normal sale with a line at 0 %.
    bool MotifDemande() const;
    // Shows or hides its fields; true when that changed.
    bool AfficherMotif();
    // Which toolbar buttons show and are enabled.
    void MettreAJourActions();
    // Finds or creates the invoice's client from the company directory.
    void NouveauClientParAnnuaire();
    // The last issued file of the invoice, when it has one.
    bool DernierFlux(TkFluxEmis& AFlux) const;
    // Reads the editor, recomputes and shows the line amounts and the totals.
    void RecalculerTotaux();
    // The rows of the totals block: the lines' totals, or, while the lines
    // miss the totals the document states (TkFactureSaisie::EcartOuvert),
    // the document's, each with the lines' sum and the gap under it.
    QList<TkLigneTotal> LignesTotaux() const;
    // The number of rows the totals block takes.
    int NombreLignesTotaux() const;
    // Before anything is frozen, a draft whose lines miss its document's
    // totals asks which to keep: the lines' (accepted, as by the document's
    // card) go on; the document's stop here, the lines to be corrected.
    // False when nothing is to go further.
    bool ChoisirLesTotaux();
    // The result of the controls of an invoice before issue.
    void AfficherControle(const TkPreparation& APreparation);
    // The control shown is run again on the invoice as it stands (coming
    // back to the editor, another language); nothing when none is shown.
    void RafraichirControle();
    // The draft changed: the control shown is made again, and a verdict the
    // editor cannot make again (the validation's refusal, the platform's
    // rules) goes, since it no longer holds.
    void SuivreLeBrouillon();
    // The client named by the document the invoice AId was read from.
    void SetClientLu(const QString& ANom, const QString& ACodePostal, qint64 AId);
    // Remarks of a document just read, shown once when the editor opens.
    void SetRemarquesDocument(const QStringList& ARemarques) { FRemarquesDocument = ARemarques; }
    int NbTotaux() const { return FNbTotaux; }
    TkMontant Reste() const { return FReste; }

    static QString NomDuType(const QString& ATypeCode);
    // The document as the editor's first card names it: « L'avoir », « La facture d'acompte »…
    static QString NomDuDocument(const QString& ATypeCode);

    // Sends the issued file AIdFlux to the company's platform in the background;
    // AAvant is put before every message (the "Émise : %s."); with
    // AAvantErreur it tells of a failure, and every message is an error's.
    void Envoyer(qint64 AIdFlux, const QString& AAvant, bool AAvantErreur = false);
    // Fetches the statuses at the platform in the background; a manual fetch
    // shows its outcome, a silent one only the header and the log.
    void Relever(bool AManuelle);
    // ---- the other exchanges with the platform, and what follows them
    // "Envoyer à %s": the last issued file of the invoice in the editor.
    void SurEnvoyer();
    // "Contrôler chez %s": the platform's verdict on the draft, without sending it.
    void SurControlerPdp();
    // "Déclarer un encaissement…": a payment of a sent invoice, declared to the platform.
    void SurEncaisser();
    // "Noter un encaissement…": a payment of a sale that goes to e-reporting, noted in the base.
    void SurNoterEncaissement();
    // The register, or the issued files of the validated invoice in the
    // editor, read again after an exchange.
    void ApresPlateforme();
    bool ReleveEnCours() const { return FReleveEnCours; }
    bool EnvoiEnCours() const { return FEnvoiEnCours; }
    // A check could not tell whether the file the platform holds is the
    // invoice's own: the question is about to be asked.
    bool QuestionTenuEnAttente() const { return FTenuADemander != 0; }
    // Sends asked while another ran, waiting their turn.
    int EnvoisAttendus() const { return static_cast<int>(FEnvoisAttendus.size()); }
    // The sends under way and waiting, one sentence part each ("la facture
    // F2026-0001 part à SUPER PDP"), for the closing's question.
    QStringList EnvoisDecrits() const;
    // The program closes: the sends waiting their turn do not leave, and
    // their company says so when it opens again.
    void ArreterEnvoisAttendus();
    // The closing's question was answered by staying: the next send waiting
    // its turn leaves, if none is under way, and a status fetch held back
    // while the question was open starts.
    void ReprendreEnvoisAttendus();
    bool ControleEnCours() const { return FControleEnCours; }
    bool EncaissementEnCours() const { return FEncaissementEnCours; }
    QString DerniereReleve() const { return FDerniereReleve; }
    bool ReleveEchouee() const { return FReleveEchouee; }

    // ---- documents, issued files, manual statuses and the status-fetch timer
    // A document named on the command line: read 400 ms later, once the page shows.
    void LireDocumentAuDemarrage(const QString& AFichier);
    // The status-fetch timer: 5 s, then every 10 minutes; none with "sansreleve".
    void DemarrerReleve();
    // Hands the file to the document window: one draft opens in the editor,
    // several leave the register.
    void LireDocument(const QString& AFichier);
    // The clicks, the choice and the ticks (the tests call the ticks).
    void SurLireDocument();
    void SurAttenteDocument();
    void SurExporter();
    void SurStatutChoisi();
    void SurNoter();
    // The user decides which file a status to check concerns.
    void SurTrancher();
    void SurMinuteur();
    void SurRelever();
    QTimer* Minuteur() const { return FMinuteur; }
    QTimer* AttenteDocument() const { return FAttenteDocument; }
    QString DocumentAttendu() const { return FDocumentAttendu; }

    // ---- Editing, control, validation and issue of the invoice in the editor
    // The file formats of an issue, in the order offered: the translated
    // texts and their codes ("FACTURX", "CII", "UBL").
    static void ListerFormats(QStringList& ATextes, QStringList& ACodes);
    // Stores the draft in the editor; true on success.
    bool EnregistrerBrouillon();
    // True when the editor may be left: nothing to store, or the user chose.
    bool DemanderEnregistrer();
    // Asks the total including VAT in a dialog offering AOptions (AChoix the
    // ticked one, and on return the one picked); true only when the typed
    // amount, rounded to the cent, is the invoice's total exactly.
    bool ConfirmerTtc(const QString& ATitre, const QString& AMessage, const QString& ASuite, const QString& AOui,
                      const QStringList& AOptions, int& AChoix);
    // Takes the backup copy after an action, then shows AMessage; a failed
    // copy joins its sentence to it as an error. Returns that sentence, empty
    // when the copy was taken.
    QString SignalerApresCopie(const QString& AMotif, const QString& AMessage);
    void SurEnregistrer();
    void SurSupprimer();
    void SurRetour();
    void SurControler();
    // The issue, and the issue of a new file after the platform rejected one.
    void SurEmettre();
    // The validation of a sale declared through e-reporting.
    void SurValider();
    void SurAjouterLigne();
    // Queues the removal of the row whose remove button is ASender.
    void SurRetirerLigne(QWidget* ASender);
    void SurSerie();
    void SurCategorie();
    // Leaving the date may move a new invoice to the series of its year.
    void SurSortieDate();
    void SurSortieEcheance();

protected:
    QString Titre() override;
    QString Explication() override;
    QChar Glyphe() override;
    void DessinerContenu(QPainter& G, float AHaut) override;

private:
    void SurAccepterBase();
    TkValeur* AjouterValeur(const char* ANom, float ATaille);
    void DefinirColonnes();
    void PoserTextes();
    void RemplirEditeur();
    void RemplirClients();
    void RemplirSeries();
    void RemplirReferences();
    // On a change of client: the references chosen from the previous client's invoices go, with the deposits they
    // deducted; those the draft's document gave stay, linked to the new client's invoices that answer them.
    void GarderReferencesLues();
    void RemplirChamps();
    void RemplirLignes();
    void AfficherEcheance();
    void AfficherFichiers();
    // Reads the issued files of the invoice shown again and shows them with the actions they allow.
    void RelireFichiers(TkBase& ABase);
    void AfficherChampsStatut();
    // Recalculates the invoice in the editor; false, with the sentence that
    // names the line, when a line or the totals go beyond what the money type
    // counts (the totals are then left at nothing). AErreur comes in with what
    // already stops the computation (the advances' sum), or empty.
    bool CalculerFacture(QString& AErreur);
    // A line's amount, nothing beyond the money's bound.
    static std::optional<TkMontant> MontantDeLigne(double AQuantite, double APrix);
    // The control's verdict in the editor's notice, where it stands.
    void DefinirControle(const TkPreparation& APreparation);
    // The control's verdict on the message line.
    void SignalerVerdict(const TkPreparation& APreparation);
    // The send waiting for that issued file, when there is one.
    bool EnvoiAttendu(qint64 AIdFlux) const;
    // Starts the next send that waits, once none runs.
    void EnvoyerSuivant();
    // Asks the user whether the file the platform holds under the number of
    // AIdFlux is its own, when the last check could not tell, and does what
    // the answer says.
    void DemanderTenu(qint64 AIdFlux);
    // The sends of ABase's invoices that waited their turn and were dropped
    // when another company opened, said on the message line.
    void SignalerEnvoisAbandonnes(TkBase& ABase);
    // The flow's send waited its turn and was dropped: it did not leave.
    bool EnvoiAbandonne(TkBase& ABase, qint64 AIdFlux) const;
    void AfficherSource();
    void MontrerAvisLecture();
    void DessinerTotaux(QPainter& G);
    void SurClient();
    void SurLigneChangee();
    void DisposerEditeur(int W, int Ht, int T);
    // The toolbar's compaction level that fits a page AW wide.
    void CompacterBoutons(int AW);
    // Places a shown button at AX on the row AY, from the left or from the
    // right, and moves AX past it.
    void PlacerBouton(TkBouton* ABouton, int& AX, int AY, bool ADroite);
    void SurChangement();
    // The fields and choices of the editor sit on its scrolled form and mark the invoice changed.
    QWidget* SurfaceFormulaire() override { return FDefil->Surface(); }
    void SurChangementFormulaire(QWidget*) override { SurChangement(); }
    void SurDecrire();
    void SurOuvrirFacture();

    std::shared_ptr<IkJeton> FJeton;
    TkModeFactures FMode = TkModeFactures::mfRegistre;
    // The company base the page showed at its last activation, known by its file.
    quint64 FBaseVue = 0;
    bool FPremiere = true;
    bool FConstruite = false;
    TkAvis* FSansBase = nullptr;
    TkBouton* FDecrire = nullptr;
    TkBouton* FNouvelle = nullptr;
    TkBouton* FNouvelAvoir = nullptr;
    TkBouton* FNouvelAcompte = nullptr;
    TkBouton* FLireDocument = nullptr;
    TkAvis* FAlerte = nullptr;
    TkBouton* FAccepterBase = nullptr;  // shown while the open base is older than the one last seen
    TkAvis* FAvisRegistre = nullptr;
    TkListe* FRegistre = nullptr;
    QString FProchain;
    TkBouton *FRetour = nullptr, *FEnregistrer = nullptr, *FSupprimer = nullptr, *FControler = nullptr,
             *FEmettre = nullptr, *FValider = nullptr, *FExporter = nullptr, *FReemettre = nullptr;
    TkDefilement* FDefil = nullptr;
    TkValeur* FEnTete = nullptr;
    TkAvis* FAvis = nullptr;
    TkChoix* FClient = nullptr;
    TkChamp* FDate = nullptr;
    TkChamp* FEcheance = nullptr;
    TkValeur* FInfoEcheance = nullptr;
    TkChoix* FSerie = nullptr;
    TkValeur* FVoie = nullptr;
    TkChamp* FObjet = nullptr;
    TkChoix* FCategorie = nullptr;
    TkChamp* FMotif = nullptr;
    TkChamp* FCodeVatex = nullptr;
    TkChoix* FCorrigee = nullptr;
    QList<TkFactureResume> FCorrigeables;
    QList<TkCase*> FAcomptes;
    QList<TkFactureResume> FAcomptesDispo;
    // What a final invoice deducts beside the deposits offered here, or the invoice a credit note cites outside the
    // client's list (read from its document, outside the register, already deducted elsewhere): kept as it is.
    QList<TkReference> FReferencesHorsListe;
    TkMontant FAcompteHorsListe;
    // The row of a credit note's cited invoices that stands for those outside the list, as they were read.
    static inline const QString CodeFactureCiteeLue = QStringLiteral("LUE");
    // The references a draft read from a document held when it was opened.
    QList<TkReference> FReferencesLues;
    TkValeur* FNumero = nullptr;
    std::vector<std::unique_ptr<TkLigneSaisie>> FLignes;
    TkBouton* FAjouterLigne = nullptr;
    QRect FRectTotaux;
    int FNbTotaux = 0;
    TkValeur* FInfoFichier = nullptr;
    TkListe* FStatuts = nullptr;
    TkChoix* FStatut = nullptr;
    TkChamp* FStatutMotif = nullptr;
    TkChamp* FStatutMontant = nullptr;
    TkBouton* FNoter = nullptr;
    TkBouton* FTrancher = nullptr;
    // The statuses to check shown on the last issued file.
    QList<TkStatutAVerifier> FAVerifier;
    TkValeur* FInfoEReporting = nullptr;
    TkValeur* FInfoDocument = nullptr;
    TkCase* FEcartAccepte = nullptr;
    TkCase* FDoutesAcceptes = nullptr;
    TkFactureSaisie FFacture;
    QList<TkClient> FClients;
    QList<TkFluxEmis> FFlux;
    bool FModifie = false;
    bool FRemplissage = false;
    QString FMessage;
    bool FMessageErreur = false;
    TkReglagesPlateforme FReglages;
    TkBouton *FControlerPdp = nullptr, *FEnvoyer = nullptr, *FEncaisser = nullptr, *FReleverSaisie = nullptr,
             *FReleverRegistre = nullptr, *FNoterEncaissement = nullptr;
    TkValeur* FInfoPlateforme = nullptr;
    QTimer* FMinuteur = nullptr;
    bool FReleveEnCours = false;
    bool FReleveRetenue = false;  // due while the closing's question was open
    bool FEnvoiEnCours = false;
    qint64 FTenuADemander = 0;  // the flow whose held file the user is about to be asked of
    // The issued file being sent; 0 when none.
    qint64 FFluxEnEnvoi = 0;
    struct TkEnvoiAttendu {
        qint64 IdFlux = 0;
        QString Avant;
        // The base file and the invoice's number: kept when its turn comes
        // in another company.
        QString Chemin;
        QString Numero;
    };
    // The invoice number of the file being sent.
    QString FNumeroEnEnvoi;
    QList<TkEnvoiAttendu> FEnvoisAttendus;
    // The last issued file of the invoice shown may be at the platform already:
    // its send asks the platform first.
    bool FEnvoiIncertain = false;
    // Its send waited its turn and was dropped when another company opened.
    bool FEnvoiAbandonne = false;
    // The platform refused its file for another one it holds under the number.
    bool FEnvoiRefuse = false;
    // The editor's notice holds the control's verdict (not another notice).
    bool FControleMontre = false;
    // It holds another verdict on the draft as it stood: the validation's
    // refusal or the platform's rules.
    bool FVerdictAncien = false;
    // It holds the reading's notice of a draft read from a document, which
    // follows the draft (MontrerAvisLecture); these are its lines
    // as the draft was opened (its doubts, then the reading's remarks), but for
    // its disagreement with the document's totals, said between them while it lasts.
    bool FAvisLecture = false;
    QStringList FDoutesAvisLecture, FRemarquesAvisLecture;
    // The message line says the notice's verdict: it follows the notice when
    // the control is made again, and goes with an old verdict.
    bool FVerdictSignale = false;
    // Why the draft's totals cannot be computed; empty when they can.
    QString FCalculImpossible;
    // The rows whose quantity times price is beyond the money's bound.
    QList<int> FLignesHorsLimites;
    QString FDerniereReleve;
    bool FReleveEchouee = false;
    bool FControleEnCours = false;
    bool FEncaissementEnCours = false;
    bool FSerieChoisie = false;
    QStringList FRemarquesDocument;
    QString FNomDocument;
    // The client the draft's document names, not among the clients: kept with the draft, else given by the reading.
    bool ClientLuDuBrouillon(QString& ANom, QString& ACodePostal) const;
    QString FClientLu;
    QString FClientLuCp;
    qint64 FClientLuPour = 0;
    // The client chosen before the directory entry, restored when it is picked.
    QString FClientAvant;
    TkMontant FResteVente;
    TkMontant FReste;
    // The start-up document and its one-shot timer.
    QString FDocumentAttendu;
    QTimer* FAttenteDocument = nullptr;
};
