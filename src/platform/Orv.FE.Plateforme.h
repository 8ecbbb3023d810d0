#pragma once
// One view of an e-invoicing platform: the abstract client TkPlateformeFe, its
// error, the records that travel through it, and the OAuth2 bearer base
// TkPlateformeHttp shared by the concrete clients, with its refresh-token
// vaults. Every call of a client runs on a worker thread, one thread at a time.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "Hote.Dates.h"
#include "Hote.Exception.h"
#include "Hote.Format.h"
#include "Hote.Http.h"
#include "Hote.Monnaie.h"
#include "Orv.FE.Modele.h"

class EPlateformeFe : public Exception {
public:
    explicit EPlateformeFe(const QString& AMessage = QString()) : Exception(AMessage) {}
    EPlateformeFe(const QString& AModele, TkArguments AArguments) : Exception(Format(AModele, AArguments)) {}
    static EPlateformeFe CreerHttp(int ACodeHttp, const QString& AMessage) {
        EPlateformeFe e(AMessage);
        e.CodeHttp = ACodeHttp;
        return e;
    }
    QString NomClasse() const override { return QStringLiteral("EPlateformeFe"); }
    int CodeHttp = 0;  // status of the response that caused the failure, 0 when none
    // The request that failed may have reached the platform and been acted
    // on (connection lost after it left, time-out, 5xx): a send is then not
    // known to have failed.
    bool Incertain = false;
    QByteArray Corps;  // the body of that response, for the client's own reading
    // A send refused because the platform already holds an invoice under the
    // same reference: the platform's identifier of that invoice, which may be
    // another file than the one sent (a corrected invoice keeps its number).
    QString IdTenu;
};

// An invoice the platform holds under a reference: its identifier, and the
// SHA-256 of its file (lower-case hexadecimal) when the platform gives it.
// A listing without fingerprint may say what the invoice is, each when it
// says it: its date, its totals without and of VAT, its buyer's identifier.
// What it says of the file itself, to show the user: the moment it gives
// (its own words, 40 characters at most) and the file's name.
struct TkEnvoiTenu {
    QString Id;
    QString Empreinte;
    TkDate Date;
    std::optional<TkMontant> TotalHt;
    std::optional<TkMontant> TotalTva;
    QString Acheteur;
    QString Moment;
    QString Nom;
};

struct TkRapportPlateforme {
    bool Valide = false;
    QStringList Echecs;
};

struct TkEvenementPlateforme {
    QString Id;
    QString IdFacture;
    QString NumeroFacture;
    QString Code;  // "fr:" and a number for the statuses of the French reform
    QString Texte;
    TkDate Date;
    TkMontant Montant;
    QString Detail;
    // The cursor value the event sits at (SUPER PDP: its id; AFNOR: the
    // update moment of its flow), 0 when unknown.
    qint64 Repere = 0;
    // Why the event could not be read (empty when it was): such an event
    // carries only its Id and Repere, and stores no status.
    QString Illisible;
    // 200 to 213, 220 or 501 from "fr:<n>"; 0 otherwise.
    int CodeReforme() const;
};

// The largest event id a platform can give exactly (2^53, the JSON number
// range that every reader keeps whole).
inline constexpr qint64 IdEvenementMax = 9007199254740992LL;

struct TkEntreeAnnuaire {
    QString Adresse;
    QString Schema;
    bool Active = false;
    QString Nom;
};

struct TkPartEncaissee {
    double Taux = 0;  // percent
    TkMontant Montant;
};

struct TkEncaissement {
    TkDate Date;
    QList<TkPartEncaissee> Parts;
    TkMontant Total() const;
    // "1 234,50 à 20 % ; 61,00 à 5,5 %" with the workstation's separators.
    QString EnClair() const;
};

struct TkVenteDeclaree {
    TkDate Date;
    QString Categorie;  // "TLB1", "TPS1", "TNT1" or "TMA1"
    QString Devise;     // empty for euros
    QList<TkFeTva> Tva;
    QString CodeExigibilite;
    TkMontant TotalHt() const;
    TkMontant TotalTva() const;
};

struct TkEncaissementInternational {
    QString NumeroFacture;
    TkDate DateFacture;
    TkEncaissement Encaissement;
};

struct TkDeclaration {
    QString Id;
    QString Nature;
    QString Role;
    TkDate Debut;
    TkDate Fin;
    QString Etat;
    TkDate EtatLe;
    bool EstAcceptee() const;
    bool EstRefusee() const;
};

// Text from a peer made fit for a message or a log line: control characters
// become blanks, the marks that turn the text's direction are dropped, and
// each secret of AMasques (of four characters or more),
// as it is and percent-encoded, becomes "[masqué]".
QString TexteNettoye(const QString& ATexte, const QStringList& AMasques);

// A moment a platform gives ("2025-03-20T09:00:00Z", an ISO 8601 date and
// time, or a date alone) as the user reads it, in local time: "le 20/03/2025
// à 10:00", "le 20/03/2025"; any other text as an outside text.
QString MomentLisible(const QString& AMoment);

// The first AMax characters (not UTF-16 units) of ATexte, so that a cut
// never splits a character in two.
QString DebutTexte(const QString& ATexte, int AMax);

// The split of an amount paid over an invoice's VAT rates, in proportion to
// base plus VAT of each rate, rounded to the cent; the last rate takes the
// remainder so the parts add up exactly.
QList<TkPartEncaissee> RepartirEncaissement(TkMontant AMontant, const QList<TkFeTva>& ATva);

class TkPlateformeFe {
public:
    virtual ~TkPlateformeFe() = default;
    TkPlateformeFe() = default;
    TkPlateformeFe(const TkPlateformeFe&) = delete;
    TkPlateformeFe& operator=(const TkPlateformeFe&) = delete;

    virtual QString Nom() const = 0;
    virtual QString Entreprise() = 0;
    virtual bool EstBacASable() = 0;
    virtual TkRapportPlateforme Controler(const QByteArray& AOctets, const QString& ANomFichier) = 0;
    // A reference the platform already holds, when it names the holder,
    // raises EPlateformeFe with IdTenu: the caller knows which files are its own.
    virtual QString Envoyer(const QByteArray& AOctets, const QString& ASyntaxe, const QString& AReference) = 0;
    virtual QList<TkEvenementPlateforme> Evenements(qint64& ARepere, bool& AEncore) = 0;
    virtual QString Encaisser(const QString& AIdFacture, const TkEncaissement& AEncaissement) = 0;
    virtual QList<TkEntreeAnnuaire> Annuaire(const QString& ASiren) = 0;
    // The invoices the platform holds under the reference AReference (the one
    // Envoyer gives), in the platform's order; a re-issued invoice keeps its
    // number, so they may be files of several issues.
    virtual QList<TkEnvoiTenu> ChercherEnvois(const QString& AReference) = 0;
    virtual bool SaitDeclarer() const;
    virtual void DeclarerRegimeTva(const QString& ARegime, bool ADebits);
    virtual QStringList DeclarerVentes(const QList<TkVenteDeclaree>& AVentes);
    virtual QStringList DeclarerEncaissements(const QList<TkEncaissement>& AEncaissements);
    virtual QString DeclarerVenteInternationale(const TkFacture& AFacture);
    virtual QStringList DeclarerEncaissementsInternationaux(const QList<TkEncaissementInternational>& AEncaissements);
    virtual QString ApercuDeclaration(TkDate ADate, const QString& ANature);
    virtual QList<TkDeclaration> Declarations(qint64& AApres, bool& AEncore);

protected:
    [[noreturn]] void RefuserDeclaration() const;
};

// The refresh-token vault: hands the stored token to ARenouveler and stores
// what it returns; when ARenouveler raises, the stored token stays.
class TkCoffreJeton {
public:
    virtual ~TkCoffreJeton() = default;
    virtual void Renouveler(const std::function<QString(const QString&)>& ARenouveler) = 0;
};

class TkCoffreMemoire : public TkCoffreJeton {
public:
    explicit TkCoffreMemoire(const QString& AJeton) : FJeton(AJeton) {}
    void Renouveler(const std::function<QString(const QString&)>& ARenouveler) override;
    QString Jeton() const { return FJeton; }

private:
    QString FJeton;
};

using TkJournalPlateforme = std::function<void(const QString&)>;

// Where the platforms live, set once at start-up by an explicit call.
struct TkConfigurationPlateforme {
    QString RacineSuperPdp;           // the SUPER PDP API root, "https://…"
    QString ClientIdAccordBacASable;  // public client of the one-click consent, sandbox
    QString ClientIdAccordProduction; // the same for production
    QString RacineAnnuaire;           // the public company directory
};
// Raises EPlateformeFe when a root is not an https address; AAdmettreLocal
// also admits loopback http roots (the test fakes).
void PoserConfigurationPlateforme(const TkConfigurationPlateforme& AConfiguration, bool AAdmettreLocal = false);
TkConfigurationPlateforme ConfigurationPlateforme();
// Tests shorten the time-outs of every platform request (the whole request
// is then capped at three response time-outs); 0, 0 restores them.
void PoserDelaisPlateforme(int AConnexionMs, int AReponseMs);

class TkPlateformeHttp : public TkPlateformeFe {
public:
    // The two ways to build a client (the class is abstract, so these are the
    // constructors of its subclasses). Create: client credentials, the texts
    // trimmed. CreerAccord: authorised by consent, no secret, the refresh
    // token in ACoffre, which the client owns from the call on, also when a
    // later part of a subclass's construction throws.
    TkPlateformeHttp(const QString& AUrlJeton, const QString& AClientId, const QString& ASecret);
    TkPlateformeHttp(const QString& AUrlJeton, const QString& AClientId, std::unique_ptr<TkCoffreJeton> ACoffre);
    bool EstAccord() const { return FCoffre != nullptr; }
    // An access token obtained elsewhere, with its lifetime in seconds.
    void PoserAcces(const QString& AAcces, int ADuree);

    TkJournalPlateforme Journal;

    // The readable error of a response body.
    static QString TexteErreurReponse(const QString& ACorps);
    // A new HTTP client with the platform time-outs.
    static TkClientHttp NouveauClientHttp();

protected:
    QString Jeton();
    QString JetonParAccord(int& ADuree);
    // AMethode "GET", "PATCH", anything else POST. Result: the response body.
    QByteArray EnvoyerRequete(const QString& AMethode, const QString& AUrl, const QByteArray& ACorps,
                              const QString& ATypeContenu, const QString& AOperation, const QString& AAccepte);
    QString EnvoyerRequeteJson(const QString& AMethode, const QString& AUrl, const QByteArray& ACorps,
                               const QString& ATypeContenu, const QString& AOperation);
    EPlateformeFe ErreurInjoignable(const EkHttp& AErreur);
    EPlateformeFe ErreurRefus(int AStatut, const QString& AOperation, const QString& ACorps,
                              const QByteArray& AAttendre = QByteArray());
    // A line for Journal; its exceptions are swallowed.
    void Journaliser(const QString& ALigne) const;
    // Text from a peer made fit for a message or a log line: control
    // characters become blanks and the client's own secret and tokens are masked.
    QString TexteDuPair(const QString& ATexte) const;

    QString FUrlJeton;
    QString FClientId;
    QString FSecret;
    QString FJeton;
    quint64 FJetonJusqua = 0;  // monotonic milliseconds
    std::unique_ptr<TkCoffreJeton> FCoffre;

private:
    QString JetonBrut();
    void PoserExpiration(qint64 ADuree);
    QStringList FSecrets;  // refresh tokens seen, masked in peer text
};
