#pragma once
// The incident unit: the action journal (the short trail of the user's last
// actions that every incident report and support request carries) and the
// incident reports themselves.
#include <QByteArray>
#include <QDateTime>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

#include "Hote.Json.h"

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
// Writes the report's queued file; its path, empty on failure.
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
// stopping at the first that gets no usable answer.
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
