#pragma once
// A local HTTP (or HTTPS) server for tests: it binds 127.0.0.1 on an
// ephemeral port on its own thread, answers scripted routes with queued
// answers or a handler, and records every request it receives.
#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TkReponseFausse {
    TkReponseFausse() = default;
    TkReponseFausse(int AStatut, std::string ACorps = std::string(), std::string ATypeContenu = "application/json")
        : Statut(AStatut), Corps(std::move(ACorps)), TypeContenu(std::move(ATypeContenu)) {}
    int Statut = 200;
    std::string Corps;
    std::string TypeContenu = "application/json";
    std::vector<std::pair<std::string, std::string>> Entetes;
    int DelaiMs = 0;  // waits this long before answering
    bool Couper = false;  // sends the status line and headers, then closes before the body
};

// How the fakes lose the answer to a request they have acted on.
enum class TkPerte {
    Coupure,    // the headers, then the connection closes
    Silence,    // no answer for 2.5 s, longer than the time-outs the tests set
    Erreur500,  // 500 although the request was acted on
};
// The answer AReponse lost as APerte says.
TkReponseFausse ReponsePerdue(TkReponseFausse AReponse, TkPerte APerte);

struct TkPartieRecue {
    std::string Nom;
    std::string NomFichier;
    std::string TypeContenu;
    std::string Contenu;
};

struct TkRequeteRecue {
    std::string Methode;
    std::string Chemin;
    std::string Requete;  // the query string, without "?"
    std::vector<std::pair<std::string, std::string>> Entetes;
    std::string Corps;                   // the body bytes, except for multipart/form-data,
    std::vector<TkPartieRecue> Parties;  // whose parts are here, in order

    std::string Entete(const std::string& ANom) const;  // name without regard to case
    // The fields of a form-encoded body (or of the query string), decoded.
    std::map<std::string, std::string> Formulaire() const;
    std::map<std::string, std::string> Parametres() const;
};

using TkTraitementFaux = std::function<TkReponseFausse(const TkRequeteRecue&)>;

// A certificate and key made at test time, never stored in the project.
struct TkCertificatGenere {
    std::string CertificatPem;
    std::string ClePem;
};
TkCertificatGenere GenererCertificat(const std::string& ANomCommun = "127.0.0.1");

class TkFauxServeur {
public:
    // The https variant's certificate names 127.0.0.1, localhost and ANomHote.
    explicit TkFauxServeur(bool AHttps = false, const std::string& ANomHote = "127.0.0.1");
    ~TkFauxServeur();
    TkFauxServeur(const TkFauxServeur&) = delete;
    TkFauxServeur& operator=(const TkFauxServeur&) = delete;

    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    QString Racine() const;
    QString Url(const std::string& AChemin) const { return Racine() + QString::fromStdString(AChemin); }
    int Port() const { return FPort; }
    // The generated certificate of the https variant (PEM), to be trusted.
    QByteArray CertificatPem() const { return QByteArray::fromStdString(FCertificat.CertificatPem); }

    // The next answer of a route; queued answers go first, in order.
    void Repondre(const std::string& AMethode, const std::string& AChemin, const TkReponseFausse& AReponse);
    // The answer of a route once its queue is empty.
    void Router(const std::string& AMethode, const std::string& AChemin, TkTraitementFaux ATraitement);
    // Looked at before the queues: an answer given here is sent as it is.
    void PoserGarde(std::function<std::optional<TkReponseFausse>(const TkRequeteRecue&)> AGarde);

    std::vector<TkRequeteRecue> Requetes() const;
    int Nombre(const std::string& AMethode, const std::string& AChemin) const;
    void Oublier();

private:
    struct TkEtat;
    std::unique_ptr<TkEtat> FEtat;
    TkCertificatGenere FCertificat;
    int FPort = 0;
};
