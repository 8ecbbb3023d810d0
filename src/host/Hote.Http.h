#pragma once
// The HTTP facility: one synchronous request per client object over libcurl's
// easy interface, usable on any worker thread without an event loop.
// TLS verification of peer and host is always on; plain http is accepted only
// for a loopback host; redirects are followed only to https on the same host
// and port. A header name or value holding a control character is refused
// before anything is sent. A request that cannot be made raises EkHttp.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <functional>

#include "Hote.ArretDuFil.h"  // the stop of a thread's requests
#include "Hote.Exception.h"

class QIODevice;

class EkHttp : public Exception {
public:
    using Exception::Exception;
    QString NomClasse() const override { return QStringLiteral("EkHttp"); }
    // The connection stood when the request failed: the peer may have
    // received it in whole, and acted on it, though its answer was lost.
    bool Parti = false;
};

using TkEntetesHttp = QList<QPair<QByteArray, QByteArray>>;

struct TkReponseHttp {
    int Statut = 0;
    TkEntetesHttp Entetes;  // of the last response, names as sent
    QByteArray Corps;
    QByteArray Entete(const QByteArray& ANom) const;  // first value, name without regard to case
};

class TkClientHttp {
public:
    int DelaiConnexion = 10000;  // ms to connect
    int DelaiReponse = 60000;    // ms without any byte moving
    int DelaiTotal = 600000;     // ms for the whole request, so a trickling peer ends too
    qint64 TailleMax = 64 * 1024 * 1024;  // bytes of a response body
    QByteArray AgentUtilisateur = QByteArrayLiteral("Orv Ledra");

    // AMethode "GET", "POST" or "PATCH"; headers in the given order.
    TkReponseHttp Envoyer(const QByteArray& AMethode, const QString& AUrl, const QByteArray& ACorps = QByteArray(),
                          const TkEntetesHttp& AEntetes = TkEntetesHttp()) const;
    TkReponseHttp Get(const QString& AUrl, const TkEntetesHttp& AEntetes = TkEntetesHttp()) const {
        return Envoyer("GET", AUrl, QByteArray(), AEntetes);
    }
    TkReponseHttp Post(const QString& AUrl, const QByteArray& ACorps, const TkEntetesHttp& AEntetes = TkEntetesHttp()) const {
        return Envoyer("POST", AUrl, ACorps, AEntetes);
    }
    TkReponseHttp Patch(const QString& AUrl, const QByteArray& ACorps, const TkEntetesHttp& AEntetes = TkEntetesHttp()) const {
        return Envoyer("PATCH", AUrl, ACorps, AEntetes);
    }
    // A GET whose final body goes straight into ADestination (open for
    // writing) as it arrives, never whole in memory; TailleMax bounds it. After
    // each block, AProgres(bytes written, announced length or -1); its false
    // stops the transfer. The answer's Corps stays empty.
    TkReponseHttp Recevoir(const QString& AUrl, QIODevice& ADestination,
                           const std::function<bool(qint64, qint64)>& AProgres = {}) const;

private:
    TkReponseHttp Executer(const QByteArray& AMethode, const QString& AUrl, const QByteArray& ACorps,
                           const TkEntetesHttp& AEntetes, QIODevice* ADestination,
                           const std::function<bool(qint64, qint64)>* AProgres) const;
};

// Once, before any thread makes a request (program start, tests' main).
void InitialiserHttp();
// Tests trust their generated certificate (PEM); an empty text restores the
// system's store alone. Verification itself cannot be switched off.
void PoserCertificatDeConfiance(const QByteArray& APem);
// Tests reach a named host on this machine: a connection to AHote:APort goes
// to 127.0.0.1:APortLocal, the address and its name otherwise unchanged (TLS
// still checks that name). An empty host ends it.
void PoserConnexionDEssai(const QString& AHote, int APort, int APortLocal);

// True for an address whose host is a loopback literal or "localhost".
bool EstAdresseLocale(const QString& AUrl);

// UTF-8, then A-Z a-z 0-9 "-._~" kept and every other byte as "%XX" (upper case).
QByteArray EncoderPourcent(const QString& ATexte);
// An application/x-www-form-urlencoded body, fields in the given order.
QByteArray CorpsFormulaire(const QList<QPair<QString, QString>>& AChamps);

// A multipart/form-data body built once as bytes, so a second attempt sends
// the very same bytes; the boundary is random.
class TkCorpsMultipart {
public:
    TkCorpsMultipart();
    // A field; with ATypeContenu, the part says its content type.
    void AjouterChamp(const QString& ANom, const QByteArray& AValeur, const QByteArray& ATypeContenu = QByteArray());
    void AjouterFichier(const QString& ANom, const QString& ANomFichier, const QByteArray& ATypeContenu,
                        const QByteArray& AOctets);
    QByteArray Octets() const;        // the parts and the closing boundary
    QByteArray TypeContenu() const;   // "multipart/form-data; boundary=…"
    QByteArray Frontiere() const { return FFrontiere; }

private:
    QByteArray FFrontiere;
    QByteArray FParties;
};
