#pragma once
// One-click consent: the user's browser opens the SUPER PDP authorisation
// page, the user signs in and consents there, and the service sends the
// browser back to a small HTTP listener on 127.0.0.1. Authorization code with
// PKCE (S256) for a public client: no secret, the code exchanged once for an
// access token and a refresh token.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <memory>

#include "Orv.FE.Plateforme.h"

struct TkDemandeAccord {
    QString ClientId;          // the application's public client for the environment
    QString UrlAutorisation;   // empty: the SUPER PDP root and "/oauth2/authorize"
    QString UrlJeton;          // empty: the SUPER PDP root and "/oauth2/token"
    QString Courriel;          // offered to the sign-in page
    QString NumeroEntreprise;  // proposed to the service with its scheme
    QString SchemaNumero;
    bool EmissionSeule = false;  // the consent asks to send invoices only
    QString NomLogiciel;       // shown on the return page; "le logiciel" when empty
};

enum class TkEtatAccord { eaEnCours, eaRecu, eaRefuse, eaAnnule, eaEchec };

struct TkJetonsAccord {
    QString Acces;
    QString Renouvellement;
    int DureeAcces = 0;  // seconds
};

class TkFilRetour;

// A running wait for the return of the browser. The main thread starts it,
// polls Etat, and concludes or cancels; the listener thread moves the state
// once and ends. Destroying the object stops and joins the listener.
class TkAttenteAccord {
public:
    explicit TkAttenteAccord(const TkDemandeAccord& ADemande);
    ~TkAttenteAccord();
    TkAttenteAccord(const TkAttenteAccord&) = delete;
    TkAttenteAccord& operator=(const TkAttenteAccord&) = delete;

    // Opens the listener, prepares PKCE and the authorisation address, starts
    // the listener thread and opens the page. Raises EPlateformeFe.
    void Demarrer();
    // Opens the authorisation page again, when there is one and the browser
    // may be opened. Raises EPlateformeFe when the desktop cannot open it.
    void RouvrirPage();
    TkEtatAccord Etat() const;
    // The refusal or failure text, once the state is eaRefuse, eaAnnule or eaEchec.
    QString Message() const;
    void Annuler();
    // Exchanges the received code for the tokens. Raises EPlateformeFe.
    TkJetonsAccord Conclure();

    QString UrlPage() const { return FUrlPage; }
    int Port() const { return FPort; }
    bool OuvrirNavigateur() const { return FOuvrirNavigateur; }
    void PoserOuvrirNavigateur(bool AOuvrir) { FOuvrirNavigateur = AOuvrir; }

private:
    friend class TkFilRetour;
    QString AdresseRetour() const;
    // Moves the state from eaEnCours, the message written before the state is
    // published; false when another move came first.
    bool Passer(TkEtatAccord AEtat, const QString& AMessage);

    TkDemandeAccord FDemande;
    QString FVerificateur;
    QString FEtatDemande;
    int FPort = 0;
    QString FUrlPage;
    std::unique_ptr<TkFilRetour> FFil;
    std::atomic<TkEtatAccord> FEtat{TkEtatAccord::eaEnCours};
    std::atomic<bool> FArreter{false};
    QString FCode;
    QString FMessage;
    bool FOuvrirNavigateur = true;
    qint64 FLimiteMs = 0;
};

// Asks the service to revoke a refresh token; never raises, the answer is not read.
void RevoquerJeton(const QString& AUrl, const QString& AClientId, const QString& AJeton);

// ---- pieces of the consent, open to tests and the fuzz target ----

// Base64 without line breaks or trailing "=", with "-" and "_" for "+" and "/".
QString Base64Url(const QByteArray& AOctets);
// ACompte random bytes of the system's secure generator, in Base64url.
// Raises EPlateformeFe when the generator fails.
QString ValeurAleatoire(int ACompte);
// The PKCE S256 challenge of a verifier.
QString DefiPkce(const QString& AVerificateur);

// What the listener reads from the bytes of one request.
struct TkRequeteRetour {
    bool EstRetour = false;         // the request line begins with "GET /superpdp?"
    QMap<QString, QString> Valeurs;  // names in lower case, the last repeated value kept
    QString Valeur(const QString& ANom) const { return Valeurs.value(ANom); }
};
TkRequeteRetour LireRequeteRetour(const QByteArray& AOctets);

// The French page shown in the browser after the return, every text escaped.
QString PageRetour(const QString& ANomLogiciel, bool ASucces, const QString& AMessage);
// A complete answer on the loopback connection; an empty page gives the empty answer.
QByteArray ReponseRetour(const QString& APage);

// Tests listen elsewhere and wait less: the ports tried in order (0 lets the
// system choose one) and the limit of a wait in milliseconds. An empty list
// and 0 restore 47321 to 47323 and fifteen minutes.
void PoserPortsAccord(const QList<int>& APorts);
// The ports a wait tries, in order.
QList<int> PortsAccord();
void PoserLimiteAccord(qint64 AMs);
