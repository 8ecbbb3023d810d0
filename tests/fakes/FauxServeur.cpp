/*
 * Runs an httplib server on a background thread and passes each request through one function,
 * Traiter, which records it and then picks the answer: the guard first, then the queue of the
 * route, then its handler, then a 404. The state sits in TkEtat, shared by the server's threads
 * and the test under one mutex, which is released while a guard or handler runs and while an
 * answer is delayed. The constructor returns once the server is running, and the destructor stops
 * it before the state goes away. The https variant makes its own self-signed certificate with
 * OpenSSL.
 */
#include "FauxServeur.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <thread>

namespace {

// The sizes are compared first, because std::equal reads as many characters of B as A has.
bool MemeNom(const std::string& A, const std::string& B) {
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return std::tolower(X) == std::tolower(Y); });
}

// Decodes one form-encoded name or value: "a%20b+c" becomes "a b c". A "%" that is not followed by
// two hexadecimal digits is kept as it is, so "5%" stays "5%".
std::string Decoder(const std::string& ATexte) {
    std::string r;
    for (size_t i = 0; i < ATexte.size(); ++i) {
        if (ATexte[i] == '+') r += ' ';
        else if (ATexte[i] == '%' && i + 2 < ATexte.size() && std::isxdigit(static_cast<unsigned char>(ATexte[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(ATexte[i + 2]))) {
            r += static_cast<char>(std::stoi(ATexte.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else r += ATexte[i];
    }
    return r;
}

// Splits on "&" and on the first "=" before decoding, so an encoded "%26" or "%3D" stays inside
// its value. For "a=1&&b" the result is a with "1" and b with an empty string. When a name is
// repeated, the last value wins.
std::map<std::string, std::string> Champs(const std::string& ATexte) {
    std::map<std::string, std::string> r;
    size_t debut = 0;
    while (debut <= ATexte.size()) {
        size_t fin = ATexte.find('&', debut);
        if (fin == std::string::npos) fin = ATexte.size();
        const std::string paire = ATexte.substr(debut, fin - debut);
        if (!paire.empty()) {
            const size_t egal = paire.find('=');
            r[Decoder(paire.substr(0, egal))] = egal == std::string::npos ? std::string() : Decoder(paire.substr(egal + 1));
        }
        // After the last pair this goes one past the size, which ends the loop. An empty text
        // therefore takes a single turn and yields nothing.
        debut = fin + 1;
    }
    return r;
}

// A deleter that holds no state: the OpenSSL free function is part of the type, so the owners
// below free their object on each way out, exceptions included.
template <typename T, void (*Liberer)(T*)>
struct TkLibere {
    void operator()(T* A) const { Liberer(A); }
};
using TkBio = std::unique_ptr<BIO, TkLibere<BIO, BIO_free_all>>;
using TkX509 = std::unique_ptr<X509, TkLibere<X509, X509_free>>;
using TkCle = std::unique_ptr<EVP_PKEY, TkLibere<EVP_PKEY, EVP_PKEY_free>>;

// The pointer leads into the BIO's own memory, so the bytes are copied while ABio is alive.
std::string EnTexte(BIO* ABio) {
    char* donnees = nullptr;
    const long n = BIO_get_mem_data(ABio, &donnees);
    return std::string(donnees, static_cast<size_t>(n));
}

// The certificate is given as both issuer and subject, as suits a self-signed one. X509_add_ext
// stores a copy, which is why the extension is freed here.
void AjouterExtension(X509* ACertificat, int ANid, const char* AValeur) {
    X509V3_CTX contexte;
    X509V3_set_ctx_nodb(&contexte);
    X509V3_set_ctx(&contexte, ACertificat, ACertificat, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &contexte, ANid, AValeur);
    if (!e) throw std::runtime_error("extension");
    X509_add_ext(ACertificat, e, -1);
    X509_EXTENSION_free(e);
}

}  // namespace

// Works on its own copy of the answer. Coupure keeps the status and body, Silence replaces a delay
// already set, and Erreur500 replaces the whole answer, its headers and delay included.
TkReponseFausse ReponsePerdue(TkReponseFausse AReponse, TkPerte APerte) {
    switch (APerte) {
    case TkPerte::Coupure:
        AReponse.Couper = true;
        break;
    case TkPerte::Silence:
        AReponse.DelaiMs = 2500;
        break;
    case TkPerte::Erreur500:
        AReponse = {500, R"({"message":"Panne interne","errorCode":"internal_error"})"};
        break;
    }
    return AReponse;
}

TkCertificatGenere GenererCertificat(const std::string& ANomCommun) {
    TkCle cle(EVP_EC_gen("P-256"));
    TkX509 certificat(X509_new());
    if (!cle || !certificat) throw std::runtime_error("certificat de test");
    // The field counts from zero, so 2 means X.509 version 3, the version that allows the
    // extensions added below.
    X509_set_version(certificat.get(), 2);
    // The mask keeps the clock value within 31 bits, so the serial number is not negative and fits
    // a long on each platform.
    ASN1_INTEGER_set(X509_get_serialNumber(certificat.get()), static_cast<long>(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff));
    // Validity begins an hour in the past, so a small clock difference does not make the
    // certificate not yet valid. It ends a day from now.
    X509_gmtime_adj(X509_getm_notBefore(certificat.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificat.get()), 86400);
    X509_set_pubkey(certificat.get(), cle.get());
    X509_NAME* nom = X509_get_subject_name(certificat.get());
    X509_NAME_add_entry_by_txt(nom, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(ANomCommun.c_str()), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate self-signed.
    X509_set_issuer_name(certificat.get(), nom);
    AjouterExtension(certificat.get(), NID_basic_constraints, "critical,CA:TRUE");
    std::string noms = "IP:127.0.0.1,DNS:localhost";
    if (ANomCommun != "127.0.0.1" && ANomCommun != "localhost") noms += ",DNS:" + ANomCommun;
    AjouterExtension(certificat.get(), NID_subject_alt_name, noms.c_str());
    // Signing comes last because the signature covers the names, dates, key and extensions set
    // above.
    if (X509_sign(certificat.get(), cle.get(), EVP_sha256()) == 0) throw std::runtime_error("signature");
    TkBio c(BIO_new(BIO_s_mem()));
    TkBio k(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(c.get(), certificat.get());
    PEM_write_bio_PrivateKey(k.get(), cle.get(), nullptr, nullptr, 0, nullptr, nullptr);
    return {EnTexte(c.get()), EnTexte(k.get())};
}

// Returns the first header that matches. An absent header and an empty one both give an empty
// string.
std::string TkRequeteRecue::Entete(const std::string& ANom) const {
    for (const auto& [nom, valeur] : Entetes)
        if (MemeNom(nom, ANom)) return valeur;
    return std::string();
}

std::map<std::string, std::string> TkRequeteRecue::Formulaire() const { return Champs(Corps); }
std::map<std::string, std::string> TkRequeteRecue::Parametres() const { return Champs(Requete); }

// Verrou guards the queues, the routes, the guard and the recorded requests, which the test's
// thread and the server's threads both touch. Routes are keyed by method and path, so GET and POST
// on one path are separate.
struct TkFauxServeur::TkEtat {
    std::unique_ptr<httplib::Server> Serveur;
    std::thread Fil;
    mutable std::mutex Verrou;
    std::map<std::pair<std::string, std::string>, std::deque<TkReponseFausse>> Files;
    std::map<std::pair<std::string, std::string>, TkTraitementFaux> Routes;
    std::function<std::optional<TkReponseFausse>(const TkRequeteRecue&)> Garde;
    std::vector<TkRequeteRecue> Recues;

    void Traiter(const httplib::Request& ARequete, httplib::Response& AReponse, std::string ACorps,
                 std::vector<TkPartieRecue> AParties = {}) {
        TkRequeteRecue r;
        r.Methode = ARequete.method;
        r.Chemin = ARequete.path;
        // The query is cut from the raw target, still encoded, because Parametres decodes it
        // later. For "/a?x=1" it is "x=1".
        const size_t q = ARequete.target.find('?');
        if (q != std::string::npos) r.Requete = ARequete.target.substr(q + 1);
        for (const auto& [nom, valeur] : ARequete.headers) r.Entetes.emplace_back(nom, valeur);
        r.Corps = std::move(ACorps);
        r.Parties = std::move(AParties);
        std::optional<TkReponseFausse> reponse;
        TkTraitementFaux traitement;
        decltype(Garde) garde;
        {
            // The request is recorded before an answer is chosen, so one that is refused, delayed
            // or cut still counts. The guard is copied under the lock and called outside it, so it
            // can call back into the server without a deadlock.
            std::lock_guard v(Verrou);
            Recues.push_back(r);
            garde = Garde;
        }
        if (garde) reponse = garde(r);
        if (!reponse) {
            std::lock_guard v(Verrou);
            // Indexing creates an empty queue for a route that has none, and the search then falls
            // through to Routes.
            auto& file = Files[{r.Methode, r.Chemin}];
            if (!file.empty()) {
                reponse = file.front();
                file.pop_front();
            } else if (auto i = Routes.find({r.Methode, r.Chemin}); i != Routes.end()) {
                traitement = i->second;
            }
        }
        // The handler runs without the lock, so one that blocks does not hold up other requests or
        // the test's own calls.
        if (!reponse && traitement) reponse = traitement(r);
        if (!reponse) reponse = TkReponseFausse{404, "{\"message\":\"route inconnue\"}"};
        // Only the thread serving this request sleeps.
        if (reponse->DelaiMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reponse->DelaiMs));
        AReponse.status = reponse->Statut;
        for (const auto& [nom, valeur] : reponse->Entetes) AReponse.set_header(nom, valeur);
        if (reponse->Couper) {
            // A provider that fails at once: the body announced never comes.
            AReponse.set_content_provider(reponse->Corps.size() + 64, reponse->TypeContenu,
                                          [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        // A 204 without a body is sent with no content or content type. With other statuses an
        // empty body is still set.
        if (!reponse->Corps.empty() || reponse->Statut != 204) AReponse.set_content(reponse->Corps, reponse->TypeContenu);
    }
};

TkFauxServeur::TkFauxServeur(bool AHttps, const std::string& ANomHote) : FEtat(std::make_unique<TkEtat>()) {
    if (AHttps) {
        FCertificat = GenererCertificat(ANomHote);
        // The memory BIOs read FCertificat's strings in place without copying them, so those
        // strings must outlive the parsing.
        TkBio c(BIO_new_mem_buf(FCertificat.CertificatPem.data(), static_cast<int>(FCertificat.CertificatPem.size())));
        TkBio k(BIO_new_mem_buf(FCertificat.ClePem.data(), static_cast<int>(FCertificat.ClePem.size())));
        TkX509 certificat(PEM_read_bio_X509(c.get(), nullptr, nullptr, nullptr));
        TkCle cle(PEM_read_bio_PrivateKey(k.get(), nullptr, nullptr, nullptr));
        // The TLS context takes its own references, so the local certificate and key can be
        // released at the end of this block.
        FEtat->Serveur = std::make_unique<httplib::SSLServer>(certificat.get(), cle.get());
    } else {
        FEtat->Serveur = std::make_unique<httplib::Server>();
    }
    httplib::Server& s = *FEtat->Serveur;
    // The handlers keep this plain pointer. It stays valid because the state is on the heap and
    // the destructor joins the thread before freeing it.
    TkEtat* etat = FEtat.get();
    // Each connection serves one request, so no thread stays waiting on an idle client.
    s.set_keep_alive_max_count(1);
    s.Get(".*", [etat](const httplib::Request& q, httplib::Response& r) { etat->Traiter(q, r, q.body); });
    // For multipart bodies the reader announces a part before giving its bytes, possibly in
    // several pieces, so parties.back() is the part being filled.
    const auto avecCorps = [etat](const httplib::Request& q, httplib::Response& r, const httplib::ContentReader& lire) {
        std::string corps;
        std::vector<TkPartieRecue> parties;
        if (q.is_multipart_form_data()) {
            lire(
                [&](const httplib::MultipartFormData& APartie) {
                    parties.push_back({APartie.name, APartie.filename, APartie.content_type, std::string()});
                    return true;
                },
                [&](const char* AOctets, size_t ATaille) {
                    parties.back().Contenu.append(AOctets, ATaille);
                    return true;
                });
        } else {
            lire([&](const char* AOctets, size_t ATaille) {
                corps.append(AOctets, ATaille);
                return true;
            });
        }
        etat->Traiter(q, r, std::move(corps), std::move(parties));
    };
    s.Post(".*", avecCorps);
    s.Patch(".*", avecCorps);
    s.Put(".*", avecCorps);
    s.Delete(".*", [etat](const httplib::Request& q, httplib::Response& r) { etat->Traiter(q, r, q.body); });
    // Binding happens before the thread starts, so the port is known and a failure is thrown to
    // the caller.
    FPort = s.bind_to_any_port("127.0.0.1");
    if (FPort <= 0) throw std::runtime_error("port du serveur de test");
    // The wait that follows matters for the destructor too: stop has an effect only on a running
    // server, and without it the join would not end.
    FEtat->Fil = std::thread([&s] { s.listen_after_bind(); });
    while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The join waits for requests in progress, so an answer still in its delay holds up the
// destruction.
TkFauxServeur::~TkFauxServeur() {
    FEtat->Serveur->stop();
    FEtat->Fil.join();
}

QString TkFauxServeur::Racine() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(FCertificat.CertificatPem.empty() ? "http" : "https").arg(FPort);
}

void TkFauxServeur::Repondre(const std::string& AMethode, const std::string& AChemin, const TkReponseFausse& AReponse) {
    std::lock_guard v(FEtat->Verrou);
    FEtat->Files[{AMethode, AChemin}].push_back(AReponse);
}

void TkFauxServeur::Router(const std::string& AMethode, const std::string& AChemin, TkTraitementFaux ATraitement) {
    std::lock_guard v(FEtat->Verrou);
    FEtat->Routes[{AMethode, AChemin}] = std::move(ATraitement);
}

void TkFauxServeur::PoserGarde(std::function<std::optional<TkReponseFausse>(const TkRequeteRecue&)> AGarde) {
    std::lock_guard v(FEtat->Verrou);
    FEtat->Garde = std::move(AGarde);
}

std::vector<TkRequeteRecue> TkFauxServeur::Requetes() const {
    std::lock_guard v(FEtat->Verrou);
    return FEtat->Recues;
}

// The path is compared without its query string, so requests that differ only in parameters are
// counted together.
int TkFauxServeur::Nombre(const std::string& AMethode, const std::string& AChemin) const {
    std::lock_guard v(FEtat->Verrou);
    return static_cast<int>(std::count_if(FEtat->Recues.begin(), FEtat->Recues.end(), [&](const TkRequeteRecue& R) {
        return R.Methode == AMethode && R.Chemin == AChemin;
    }));
}

// Clears only the record. Queued answers, routes and the guard stay in place.
void TkFauxServeur::Oublier() {
    std::lock_guard v(FEtat->Verrou);
    FEtat->Recues.clear();
}
