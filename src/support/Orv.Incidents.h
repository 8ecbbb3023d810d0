#pragma once
// The incident unit: the action journal (the short trail of the user's last
// actions that every incident report and support request carries) and the
// incident reports themselves. Its code, from the bottom up: the journal and
// the reports (Orv.Incidents.cpp), the queue and its sending (.File), the
// support requests (.Demandes), the incident windows (.Fenetres), the request
// window (.FenetreDemande), and the exception handler with the installation
// (.Gestionnaire).
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

#include "Hote.Json.h"
#include "Orv.APropos.h"
#include "Orv.FenetrePeinte.h"

class QLabel;
class QLineEdit;


// Appends "hh:nn:ss  " and ATexte to the trail; beyond 20 lines the oldest goes.
void AjouterAuFil(const QString& ATexte);
// The lines held, oldest first.
QStringList LireFil();

// The unit's one lock: it serialises the trail and the incident queue's small
// files. Re-entrant, so that a holder of the files may write to the trail.
QRecursiveMutex& VerrouIncidents();

// ---- Incident reports --------------------------------------------------------
// A report is built on the main thread (it reads the active window and asks
// the application for its context), rendered as a readable text and as a JSON
// document of format 1, posted to the support service's incident address, and
// kept in a private queue folder when it cannot leave.
enum class TkGenreIncident { giException, giManuel, giQuestion, giEvolution };

struct TkContexteIncident {
    QString Ecran;        // the open screen
    QString Action;       // the last action
    QString Dossier;
    QString Utilisateur;
    QString Serveur;
    QString Sql;          // the query being run
    QString Annexe;       // a text the application attaches (the support report)
};

struct TkIncident {
    QString Id;       // "yyyymmdd-hhnnss-" and 8 upper-case hexadecimal digits
    QString Numero;   // given by the support service once sent
    TkGenreIncident Genre = TkGenreIncident::giManuel;
    QDateTime Quand;  // local creation time
    QString Produit, Version, Construction;
    QString Langue;
    QString Classe, Message;  // of the exception
    QString Fenetre;          // class of the active window
    QString Controle;         // class and name of the focused control
    QStringList Pile;         // where the exception was made
    QStringList Fil;          // the action journal, oldest first
    QString NomPoste;         // only when the set-up allows it
    QStringList Poste;        // description of the workstation
    TkContexteIncident Contexte;
    QString Courriel;  // the user's e-mail address, trimmed
    QString Phrase;    // what the user was doing
    QString Texte;     // a question's or idea's message
    QString Preuve;    // proof of a verified e-mail address
};

using TkSurContexteIncident = std::function<TkContexteIncident()>;
using TkSurAnnexeIncident = std::function<QString()>;

struct TkConfigIncidents {
    QString Produit;
    QString Version;
    QString Construction;    // empty: the build's time stamp
    QString Adresse;         // empty: the built-in incident address
    QString AdresseCode;     // empty: the built-in code address
    QString DossierAttente;  // empty: "incidents" in the data folder
    bool AvecNomDuPoste = false;
};

enum class TkIssueEnvoi { ieEnvoye, ieRefuse, ieEnAttente, ieLimite };

struct TkResultatEnvoi {
    TkIssueEnvoi Issue = TkIssueEnvoi::ieEnAttente;
    QString Numero;
    QString Detail;      // technical detail, not translated
    int Statut = 0;      // HTTP status; 0 without an answer
    QString Raison;      // the service's reason code
    QString Mot;         // the word the service objected to
    int RestantIp = 0;
    bool RestantIpConnu = false;
};

// Reports a day may send before they wait for the next day.
inline constexpr int EnvoisParJourMax = 10;
// The largest JSON document of a report, in bytes of UTF-8.
inline constexpr qsizetype TailleJsonIncidentMax = 65536;

// The set-up and the context callback (stored by the installation).
void DefinirConfigIncidents(const TkConfigIncidents& AConfig);
TkConfigIncidents ConfigIncidents();
void DefinirSurContexteIncident(TkSurContexteIncident ASurContexte);
TkSurContexteIncident SurContexteIncident();

bool EnvoiAutomatiqueIncidents();
void DefinirEnvoiAutomatiqueIncidents(bool AValeur);

TkIncident NouvelIncident(TkGenreIncident AGenre);
TkIncident IncidentDeException(const std::exception& AException);
TkIncident IncidentManuel();

// The readable text, lines ending with CR LF.
QString TexteIncident(const TkIncident& AIncident);
// The JSON document with AAnnexe as its attached text: compact, plain ASCII.
QString JsonIncident(const TkIncident& AIncident, const QString& AAnnexe);
// The same with the context's attached text, shortened until the document
// holds in TailleJsonIncidentMax bytes (a document too big without attached
// text stays as it is).
QString JsonIncidentBorne(const TkIncident& AIncident);

// The queue folder with a trailing "/" (private to the user: 0700, files 0600).
QString DossierAttenteIncidents();
int EnvoisDuJour();
void NoterEnvoiDuJour();
// The day's count read from the bytes of the count file, for the date ADate
// ("yyyy-mm-dd"); 0 for anything else.
int CompteEnvoisDuJour(const QByteArray& AOctets, const QString& ADate);
// The most the queue folder keeps, in files and in bytes, and likewise its
// folder of files set aside; beyond, the oldest files are dropped.
inline constexpr int FichiersEnAttenteMax = 100;
inline constexpr qint64 OctetsEnAttenteMax = 8 * 1024 * 1024;
// The document of a queued file: JsonIncidentBorne, and when that is still
// too big (a long text without attached text), the longest free texts
// shortened in turn, so that every queued file stays within
// TailleJsonIncidentMax bytes.
QString JsonIncidentEnAttente(const TkIncident& AIncident);
// Writes the report's queued file (JsonIncidentEnAttente), then keeps the
// folder within its bounds; its path, empty on failure.
QString MettreIncidentEnAttente(const TkIncident& AIncident);
// The queued files, sorted by name (the order of creation).
QStringList IncidentsEnAttente();

// One POST of AJson to the incident address; never raises.
TkResultatEnvoi PosterIncident(const QString& AJson);
TkResultatEnvoi LireReponseSupport(int AStatut, const QString& ACorps);
// Sends under the daily limit, queues the report when it cannot leave; on
// success the report receives its number and the trail notes it.
TkResultatEnvoi EnvoyerIncident(TkIncident& AIncident);
// Sends the queued files again on the background runner, in name order,
// stopping at the first that gets no usable answer. A file the service
// refuses, or that cannot be read, is set aside in the folder "refuses" with
// a line in the log, and the next ones go.
void RenvoyerEnAttenteEnFond();
// The resend stops before its next file (the program is ending).
void ArreterRenvoiIncidents();
// The resend's work itself, on the calling thread.
// AArreter is asked before each file.
void RenvoyerEnAttente(const std::function<bool()>& AArreter = {});
// The sentence shown to the user.
QString TexteResultatEnvoi(const TkResultatEnvoi& AResultat);

// The text parsed as a JSON object; nothing when it is not one.
std::optional<TkJson> LireObjetJson(const QString& ATexte);
// The member's text; empty when the object or the member is missing or null.
QString ValeurJson(const std::optional<TkJson>& AObjet, const char* ACle);

// ---- Incident windows --------------------------------------------------------
// The error window that an unhandled exception brings up, the report window
// in which the user reads everything that will leave before sending it, and
// their base window with its painted controls (reused by the request window).
// They are painted in the unit's palette and send on the background runner;
// a result reaches a window only while the unit still records it as open.

// The palette of the incident windows (the dark default at start). An empty
// font name becomes "Segoe UI".
void DefinirCouleursIncidents(const TkCouleursAPropos& ACouleurs);
TkCouleursAPropos CouleursIncidents();
// True when 0.299 R + 0.587 G + 0.114 B is below 128.
bool EstSombreIncident(const QColor& ACouleur);

// The application's handler of an exception that escaped a user action: the
// trail notes it, and the error window shows it (not while one is showing, and
// not a third time in a row for the same error). EkAbandon leaves nothing.
void TraiterIncident(const std::exception& AException);
// Runs AAction; an exception that escapes it goes to TraiterIncident.
void ActionGardee(const std::function<void()>& AAction);

// The application object: once InstallerIncidents has asked for the
// interception, an exception that escapes an event handler is caught here and
// handed to TraiterIncident instead of ending the program.
class TkApplicationIncidents : public QApplication {
public:
    TkApplicationIncidents(int& argc, char** argv);
    bool notify(QObject* ARecepteur, QEvent* AEvenement) override;
};

class TkFenetreIncident;

// The incident windows' capsule button.
using TkBoutonIncident = TkBoutonPeint;

class TkCaseIncident : public QWidget {
    Q_OBJECT

public:
    TkCaseIncident(TkFenetreIncident* AFenetre, const QString& ATexte);
    void SetCochee(bool ACochee);
    bool Cochee() const { return FCochee; }
    const QString& Texte() const { return FTexte; }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;

private:
    TkFenetreIncident* FFenetre;
    QString FTexte;
    bool FCochee = false;
};

// The thin scroll bar painted beside a text zone whose own bars are hidden;
// it counts in lines, as the editor scrolls.
class TkBarreRapport : public QWidget {
    Q_OBJECT

public:
    explicit TkBarreRapport(TkFenetreIncident* AFenetre);
    void Brancher(QPlainTextEdit* AMemo);
    QPlainTextEdit* Memo() const { return FMemo; }
    int NombreLignes() const;
    int PremiereLigne() const;
    int LignesVisibles() const;
    // The thumb in the bar's coordinates; empty when every line shows.
    QRect Curseur() const;
    void AllerALigne(int ALigne);
    bool Survol() const { return FSurvol; }
    bool Traine() const { return FTraine; }

    // The thumb of a bar of ALargeur x AHauteur for ATotal lines of which
    // AVisibles show from APremiere on, at least AMin high.
    static QRect CurseurPour(int ATotal, int AVisibles, int APremiere, int ALargeur, int AHauteur, int AMin);
    // The first line a drag of ADeltaY pixels leads to, from ADepart; ADepart
    // itself when the bar has no free height.
    static int LigneGlissee(int ADepart, int ADeltaY, int ATotal, int AVisibles, int AHauteurLibre);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void mouseMoveEvent(QMouseEvent* AEvenement) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;
    bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;

private:
    TkFenetreIncident* FFenetre;
    QPointer<QPlainTextEdit> FMemo;
    // Only compared: events may reach the filter while the memo is destroyed.
    const QObject* FMemoObjet = nullptr;
    int FHauteurLigne = 1;
    bool FSurvol = false;
    bool FTraine = false;
    int FDepartY = 0;
    int FDepartLigne = 0;
};

// The incident windows' base: in the unit's palette and at its owner's
// scale, its cards drawn behind fields and texts. Esc closes it, unless a
// send runs.
class TkFenetreIncident : public TkFenetrePeinte {
    Q_OBJECT

public:
    TkFenetreIncident(QWidget* AProprietaire, const TkIncident& AIncident);
    const TkIncident& Incident() const { return FIncident; }
    const QList<QRect>& Cadres() const { return FCadres; }

    QLabel* AjouterEtiquette(const QString& ATexte, int AX, int AY, int ALargeur, int ATaille, const QColor& ACouleur,
                             bool AGras, int ALignes);
    QLineEdit* AjouterChamp(int AX, int AY, int ALargeur);
    // A multi-line field on its card, with its painted scroll bar.
    // ABarre, when given, receives the bar.
    QPlainTextEdit* AjouterZoneTexte(int AX, int AY, int ALargeur, int AHauteur, bool ALectureSeule, int ATaillePolice = 13,
                                     TkBarreRapport** ABarre = nullptr);
    // The client size at 96 DPI, scaled.
    void FixerTaille(int ALargeur, int AHauteur);

    void reject() override;

protected:
    // False while the window must stay open (a send runs).
    virtual bool PeutFermer() const { return true; }
    void Echap() override;
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* AEvenement) override;

    TkIncident FIncident;
    QList<QRect> FCadres;
};

class TkFenetreSignaler : public TkFenetreIncident {
    Q_OBJECT

public:
    TkFenetreSignaler(QWidget* AProprietaire, const TkIncident& AIncident);
    ~TkFenetreSignaler() override;
    void MontrerResultat(const TkResultatEnvoi& AResultat);

    QPlainTextEdit* Rapport() const { return FRapport; }
    QLineEdit* Courriel() const { return FCourriel; }
    QLineEdit* Phrase() const { return FPhrase; }
    TkCaseIncident* Case() const { return FCase; }
    QLabel* Etat() const { return FEtat; }
    TkBoutonIncident* BoutonEnvoyer() const { return FEnvoyer; }
    TkBoutonIncident* BoutonFermer() const { return FFermer; }
    TkBarreRapport* Barre() const { return FBarre; }
    bool EnvoiEnCours() const { return FEnvoi; }

protected:
    bool PeutFermer() const override { return !FEnvoi; }

private:
    void SurEnvoyer();
    QPlainTextEdit* FRapport = nullptr;
    TkBarreRapport* FBarre = nullptr;
    QLineEdit* FCourriel = nullptr;
    QLineEdit* FPhrase = nullptr;
    TkCaseIncident* FCase = nullptr;
    QLabel* FEtat = nullptr;
    TkBoutonIncident* FEnvoyer = nullptr;
    TkBoutonIncident* FFermer = nullptr;
    bool FEnvoi = false;
};

class TkFenetreErreur : public TkFenetreIncident {
    Q_OBJECT

public:
    TkFenetreErreur(QWidget* AProprietaire, const TkIncident& AIncident);
    ~TkFenetreErreur() override;
    void MontrerResultat(const TkResultatEnvoi& AResultat);
    QLabel* Etat() const { return FEtat; }
    QList<TkBoutonIncident*> Boutons() const;

private:
    QLabel* FEtat = nullptr;
};

// The windows the unit records as open (null when none).
TkFenetreSignaler* FenetreSignalerOuverte();
TkFenetreErreur* FenetreErreurOuverte();

std::unique_ptr<TkFenetreSignaler> CreerFenetreSignaler(QWidget* AProprietaire, const TkIncident& AIncident);
// Shows the report window modally for a prepared report.
void SignalerIncident(QWidget* AProprietaire, const TkIncident& AIncident);
// Sends the report on the background runner; the outcome goes to AFenetre
// while it is still the open error window.
void EnvoyerEnFond(const TkIncident& AIncident, TkFenetreErreur* AFenetre);

// ---- Support requests -----------------------------------------------------------
// Questions and ideas come from a verified e-mail address, at most
// DemandesParJourMax a day from this workstation, and are refused here when
// they hold a listed unwanted word.

inline constexpr int DemandesParJourMax = 5;
// The longest unwanted-word list file, in bytes, and the most entries kept.
inline constexpr qint64 TailleMotsIndesirablesMax = 4 * 1024 * 1024;
inline constexpr int EntreesMotsIndesirablesMax = 100000;

// One word of a text: its 1-based position, the characters it spans and its
// folded form.
struct TkJetonTexte {
    int Debut = 0;
    int Longueur = 0;
    QString Forme;
};

// A character lower-cased, its accents dropped and its look-alike digits and
// "@" read as letters ("0" as "o", "@" as "a").
QString ReplierCaractere(QChar ACaractere);
// The folded words of a text; a letter repeated in a row counts once.
QList<TkJetonTexte> DecouperEnMots(const QString& ATexte);
// Loads the list once per run: the resource ":/Orv.MotsIndesirables.json",
// else the file of that name beside the program, else no list.
void ChargerMotsIndesirables();
// Builds the list from the text of a list file (a JSON document whose strings,
// or those of its member "mots", are the entries); any fault empties it.
void LireListeMots(const QString& ATexte);
// The listed texts of the entries, in order.
QStringList MotsIndesirables();
// The listed text of the first entry of the list found in ATexte ('' when
// none), with the 1-based position and the length of what matched.
QString ChercherMotIndesirable(const QString& ATexte, int& APosition, int& ALongueur);

// The code service's answer.
struct TkReponseCode {
    bool Ok = false;
    int Statut = 0;
    QString Raison;
    int EssaisRestants = -1;
    QString Preuve;
    QString JusquAu;
    QString Detail;
};

TkReponseCode LireReponseCode(int AStatut, const QString& ACorps);
// Asks the service to e-mail a code to the address.
TkReponseCode DemanderCodeCourriel(const QString& ACourriel);
// Verifies a code; a good one brings the proof of the address.
TkReponseCode VerifierCodeCourriel(const QString& ACourriel, const QString& ACode);
QString TexteRefusCode(const TkReponseCode& AReponse);

// The address's proof valid today, '' when none.
QString PreuveValide(const QString& ACourriel);
void NoterPreuve(const QString& ACourriel, const QString& APreuve, const QString& AJusquAu);
void OublierPreuve(const QString& ACourriel);
// The proof the lines of a proofs file give the key (an address trimmed and
// lower-cased) on the day ("yyyy-mm-dd"); '' when none.
QString PreuveDansTexte(const QByteArray& AOctets, const QString& ACle, const QString& AJour);

// The day's request counters; RestantIp -1 when unknown.
struct TkDemandesDuJour {
    int Faites = 0;
    int RestantIp = -1;
};
// The counters the bytes of the counters file give for the day; nothing when
// they are another day's.
std::optional<TkDemandesDuJour> LireDemandesDuJour(const QByteArray& AOctets, const QString& AJour);
int RestantAujourdhui();
void NoterDemande(const TkResultatEnvoi& AResultat);
QString TexteRestant(int ARestant);

// Sends a question or an idea under the day's allowance; one without an
// answer waits in the queue folder.
TkResultatEnvoi EnvoyerDemande(TkIncident& ADemande);
bool CourrielValide(const QString& ATexte);

// ---- Request window ---------------------------------------------------------------

// One selectable card of the request window: a title and a line of detail.
class TkChoixDemande : public QWidget {
    Q_OBJECT

public:
    TkChoixDemande(TkFenetreIncident* AFenetre, const QString& ATitre, const QString& ADetail);
    const QString& Titre() const { return FTitre; }
    const QString& Detail() const { return FDetail; }
    bool Choisi() const { return FChoisi; }
    void SetChoisi(bool AChoisi);
    bool Survol() const { return FSurvol; }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;
    void changeEvent(QEvent* AEvenement) override;

private:
    TkFenetreIncident* FFenetre;
    QString FTitre;
    QString FDetail;
    bool FChoisi = false;
    bool FSurvol = false;
};

// The window in which the user asks a question, proposes an idea or starts a
// problem report. A question or an idea leaves from a verified address: the
// first send asks the service for a code by e-mail, the code typed is verified
// and the request sent in one step, and the proof kept lets the next ones
// leave at once.
class TkFenetreDemande : public TkFenetreIncident {
    Q_OBJECT

public:
    TkFenetreDemande(QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe, TkGenreIncident AGenre);
    ~TkFenetreDemande() override;
    static std::unique_ptr<TkFenetreDemande> CreerDemande(QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe,
                                                         TkGenreIncident AGenre);

    void ChoisirGenre(TkGenreIncident AGenre);
    // The request as it would leave now.
    TkIncident PreparerDemande() const;

    TkGenreIncident Genre() const { return FGenre; }
    TkChoixDemande* Choix(int AIndex) const { return FChoix[AIndex]; }
    QPlainTextEdit* Texte() const { return FTexte; }
    QLineEdit* Courriel() const { return FCourriel; }
    QLineEdit* Code() const { return FCode; }
    QLabel* CodeLibelle() const { return FCodeLibelle; }
    QLabel* TitreTexte() const { return FTitreTexte; }
    QLabel* Limite() const { return FLimite; }
    QLabel* Info() const { return FInfo; }
    QLabel* Etat() const { return FEtat; }
    TkBoutonIncident* BoutonEnvoyer() const { return FEnvoyer; }
    TkBoutonIncident* BoutonFermer() const { return FFermer; }
    TkBoutonIncident* BoutonVoir() const { return FVoir; }
    // The preview window while it shows.
    TkFenetreIncident* Apercu() const { return FDetail; }
    bool EnvoiEnCours() const { return FEnvoi; }
    bool VersSignaler() const { return FVersSignaler; }
    // The code field with its card, and its focus.
    void MontrerCode();
    // The state line, in the accent colour when it alerts.
    void MontrerEtat(const QString& ATexte, bool AAlerte);
    bool Fini() const { return FFini; }

protected:
    bool PeutFermer() const override { return !FEnvoi; }

private:
    void Construire();
    void SurChoix(int AIndex);
    void SurVoir();
    void SurEnvoyer();
    void TerminerEnvoi(int AEtape, const TkReponseCode& AReponse, const TkResultatEnvoi& AResultat);
    void MettreAJourLimite();
    void CacherCode();
    void DefinirEnvoi(bool AEnCours);
    void MontrerMotIndesirable(const QString& AMot);

    TkSurAnnexeIncident FSurAnnexe;
    TkGenreIncident FGenre = TkGenreIncident::giQuestion;
    TkChoixDemande* FChoix[3] = {nullptr, nullptr, nullptr};
    QLabel* FTitreTexte = nullptr;
    QLabel* FLimite = nullptr;
    QLabel* FInfo = nullptr;
    QLabel* FEtat = nullptr;
    QLabel* FCodeLibelle = nullptr;
    QPlainTextEdit* FTexte = nullptr;
    QLineEdit* FCourriel = nullptr;
    QLineEdit* FCode = nullptr;
    QRect FCadreCode;
    TkBoutonIncident* FEnvoyer = nullptr;
    TkBoutonIncident* FFermer = nullptr;
    TkBoutonIncident* FVoir = nullptr;
    TkFenetreIncident* FDetail = nullptr;
    bool FEnvoi = false;
    bool FVersSignaler = false;
    bool FFini = false;
};

inline constexpr int TexteDemandeMax = 4000;
inline constexpr int PhraseDemandeMax = 500;

TkFenetreDemande* FenetreDemandeOuverte();
// The last address given in a request during this run.
QString DernierCourrielDemande();
// Opens the request window modally, then the report window when the user
// chose to report a problem; nothing while a request window is open.
void DemanderAuSupport(QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe);

// ---- Wiring ---------------------------------------------------------------------
// Stores the set-up, the palette and the context callback; with AIntercepter,
// exceptions that escape the application's event handlers become incident
// reports (TkApplicationIncidents) and an exception that ends the program
// leaves a last log line; notes the start in the trail and sends the queued
// reports in the background.
void InstallerIncidents(const TkConfigIncidents& AConfig, const TkCouleursAPropos& ACouleurs,
                        TkSurContexteIncident ASurContexte, bool AIntercepter);
