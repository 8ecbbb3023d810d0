/*
 * Sends HTTP requests through libcurl, one blocking call at a time on the calling thread, and
 * builds form and multipart bodies. Envoyer and Recevoir both go through Executer, which checks
 * the address and headers, then makes one request per redirection step with a fresh handle and
 * TkTransfert. The libcurl callbacks fill that state and note in it why they stopped a transfer,
 * from which PhraseErreur words the exception. An HTTP error status is an ordinary reply;
 * exceptions are for requests refused or not completed.
 */
#include "Hote.Http.h"

#include <QIODevice>
#include <QMutex>
#include <QUrl>
#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "Hote.ArretDuFil.h"
#include "Hote.Secret.h"

namespace {

// Guards both the certificate and the test connection below.
QMutex VerrouCertificat;
// Tests: one "host:port:127.0.0.1:local port" entry for libcurl's connect-to.
QByteArray& ConnexionsImposees() {
    static QByteArray c;
    return c;
}
QByteArray& CertificatImpose() {
    static QByteArray c;
    return c;
}

// A steady clock, so that setting the system time neither triggers nor delays a time-out.
qint64 MaintenantMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The state of one request, given to the callbacks as their context. The flags record which rule
// stopped the transfer, since libcurl itself only reports that a callback aborted it.
struct TkTransfert {
    CURL* Poignee = nullptr;
    bool Https = false;
    QByteArray Corps;
    TkEntetesHttp Entetes;
    qint64 TailleMax = 0;
    bool TropGros = false;
    bool Inactif = false;
    int DelaiReponse = 0;
    qint64 DerniereActivite = 0;
    // -1 matches no real count, so the first progress call counts as activity.
    curl_off_t Recus = -1;
    curl_off_t Envoyes = -1;
    // When null, the body is gathered in Corps instead.
    QIODevice* Destination = nullptr;
    const std::function<bool(qint64, qint64)>* Progres = nullptr;
    qint64 Ecrits = 0;
    bool Arrete = false;
    bool EcritureImpossible = false;
};

// Takes one block of the body. Returning another count than the one received makes libcurl abort,
// so each refusal sets its flag and returns 0.
size_t SurDonnees(char* AOctets, size_t ATaille, size_t ANombre, void* AContexte) {
    auto* t = static_cast<TkTransfert*>(AContexte);
    const qint64 n = static_cast<qint64>(ATaille * ANombre);
    if (t->Destination) {
        long statut = 0;
        curl_easy_getinfo(t->Poignee, CURLINFO_RESPONSE_CODE, &statut);
        // The block is reported as taken although nothing is written, so the transfer ends
        // normally. Bodies of 4xx and 5xx answers are written to the destination, so the caller
        // has to look at the status.
        if (statut >= 300 && statut < 400) return ATaille * ANombre;  // a redirection's body is not the file
        // Tested before writing, so the destination does not receive more than TailleMax bytes.
        if (t->Ecrits + n > t->TailleMax) {
            t->TropGros = true;
            return 0;
        }
        if (t->Destination->write(AOctets, n) != n) {
            t->EcritureImpossible = true;
            return 0;
        }
        t->Ecrits += n;
        curl_off_t longueur = -1;
        curl_easy_getinfo(t->Poignee, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &longueur);
        // The total is -1 when the server announced no length; a false answer stops the transfer.
        if (t->Progres && *t->Progres && !(*t->Progres)(t->Ecrits, static_cast<qint64>(longueur))) {
            t->Arrete = true;
            return 0;
        }
        return ATaille * ANombre;
    }
    if (t->Corps.size() + n > t->TailleMax) {
        t->TropGros = true;
        return 0;  // aborts the transfer
    }
    t->Corps.append(AOctets, n);
    return ATaille * ANombre;
}

size_t SurEntete(char* AOctets, size_t ATaille, size_t ANombre, void* AContexte) {
    auto* t = static_cast<TkTransfert*>(AContexte);
    // Header bytes are activity as much as body bytes.
    t->DerniereActivite = MaintenantMs();
    const QByteArray ligne = QByteArray(AOctets, static_cast<qsizetype>(ATaille * ANombre)).trimmed();
    if (ligne.startsWith("HTTP/")) {
        t->Entetes.clear();  // an interim answer (100 Continue) or a new response
    } else if (const int p = ligne.indexOf(':'); p > 0 && t->Entetes.size() < 500) {
        // Takes lines with a name before the colon, at most 500 of them; the others are passed
        // over without an error.
        t->Entetes.append({ligne.left(p).trimmed(), ligne.mid(p + 1).trimmed()});
    }
    return ATaille * ANombre;
}

// The response time-out is an idle limit: no byte moved for that long.
// It starts once the connection (TLS included) stands; until then the
// connection time-out governs.
int SurProgression(void* AContexte, curl_off_t, curl_off_t ARecus, curl_off_t, curl_off_t AEnvoyes) {
    auto* t = static_cast<TkTransfert*>(AContexte);
    // libcurl calls this regularly even while nothing moves, which lets a stop request end a
    // silent transfer.
    if (ArretDuFilDemande()) {
        t->Arrete = true;
        return 1;
    }
    const qint64 maintenant = MaintenantMs();
    curl_off_t connecte = 0;
    // The time stays 0 until the TLS handshake is done, or the TCP connection for plain http.
    curl_easy_getinfo(t->Poignee, t->Https ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connecte);
    // Any change in either counter restarts the idle period, so a slow but moving transfer is
    // limited by the total time-out alone.
    if (connecte == 0 || ARecus != t->Recus || AEnvoyes != t->Envoyes) {
        t->Recus = ARecus;
        t->Envoyes = AEnvoyes;
        t->DerniereActivite = maintenant;
        return 0;
    }
    if (maintenant - t->DerniereActivite > t->DelaiReponse) {
        t->Inactif = true;
        return 1;
    }
    return 0;
}

// These deleters let unique_ptr free libcurl's objects on every way out, exceptions included.
struct TkLibereCurl {
    void operator()(CURL* A) const { curl_easy_cleanup(A); }
};
struct TkLibereListe {
    void operator()(curl_slist* A) const { curl_slist_free_all(A); }
};

QString PhraseErreur(CURLcode ACode, const TkTransfert& ATransfert) {
    // The flags come before the code: after a callback abort the code alone would only lead to the
    // general sentence.
    if (ATransfert.TropGros || ACode == CURLE_FILESIZE_EXCEEDED)
        return QStringLiteral("La réponse dépasse la taille admise");
    if (ATransfert.EcritureImpossible) return QStringLiteral("Le fichier reçu ne peut pas être écrit");
    if (ATransfert.Arrete) return QStringLiteral("Transfert interrompu");
    if (ATransfert.Inactif || ACode == CURLE_OPERATION_TIMEDOUT) return QStringLiteral("Délai d'attente dépassé");
    switch (ACode) {
        case CURLE_COULDNT_CONNECT: return QStringLiteral("Connexion refusée");
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return QStringLiteral("Nom d'hôte introuvable");
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return QStringLiteral("Certificat refusé");
        case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("Échec de la négociation sécurisée");
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE: return QStringLiteral("Connexion interrompue");
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_HTTP2:
        case CURLE_BAD_CONTENT_ENCODING: return QStringLiteral("Réponse illisible");
        default: return QStringLiteral("La requête n'a pas pu être faite");
    }
}

// A byte below 32 or DEL: in a header it would end the line, or start another one.
bool ControleDans(const QByteArray& ATexte) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and pass
    // for a control character.
    return std::any_of(ATexte.begin(), ATexte.end(), [](char C) {
        const auto o = static_cast<unsigned char>(C);
        return o < 32 || o == 127;
    });
}

// Judges the text of the host and makes no name lookup: a name other than localhost is not local,
// even if it resolves to this machine.
bool EstHoteLocal(const QString& AHote) {
    if (AHote.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QByteArray hote = AHote.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, hote.constData(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, hote.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Where a 3xx answer may lead: https only, on the host and port of the
// address that was asked.
bool RedirectionAdmise(const QUrl& AOrigine, const QUrl& ACible) {
    // A missing port counts as the scheme's default, so writing 443 or leaving it out is the same
    // for https. An http origin without a port counts as 80 and cannot move to https on 443.
    return ACible.isValid() && ACible.scheme() == QLatin1String("https") &&
           ACible.host().compare(AOrigine.host(), Qt::CaseInsensitive) == 0 &&
           ACible.port(443) == AOrigine.port(AOrigine.scheme() == QLatin1String("https") ? 443 : 80) &&
           ACible.userInfo().isEmpty();
}

// Plain http is admitted for the local machine only. The address is cut to 200 characters in the
// message.
void VerifierAdresse(const QUrl& AUrl, const QString& ATexte) {
    const QString schema = AUrl.scheme();
    if (!AUrl.isValid() || AUrl.host().isEmpty() || (schema != QLatin1String("https") && schema != QLatin1String("http")))
        throw EkHttp(QStringLiteral("Adresse invalide : %1").arg(ATexte.left(200)));
    if (schema == QLatin1String("http") && !EstHoteLocal(AUrl.host()))
        throw EkHttp(QStringLiteral("Adresse refusée : seules les adresses https sont admises (%1).").arg(ATexte.left(200)));
}

}  // namespace

// Returns the first header of that name, whatever its case; a missing header and an empty one both
// give an empty array.
QByteArray TkReponseHttp::Entete(const QByteArray& ANom) const {
    for (const auto& [nom, valeur] : Entetes)
        if (nom.compare(ANom, Qt::CaseInsensitive) == 0) return valeur;
    return QByteArray();
}

void InitialiserHttp() {
    // curl_global_init is to run once, before the first handle; call_once makes simultaneous first
    // callers wait for it.
    static std::once_flag fait;
    std::call_once(fait, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void PoserCertificatDeConfiance(const QByteArray& APem) {
    QMutexLocker v(&VerrouCertificat);
    // An empty value brings back libcurl's own certificate store, because Executer then leaves the
    // option unset.
    CertificatImpose() = APem;
}

void PoserConnexionDEssai(const QString& AHote, int APort, int APortLocal) {
    QMutexLocker v(&VerrouCertificat);
    // The redirected connection keeps the asked host name for the request and the certificate
    // check; only the machine reached changes. An empty host removes the entry.
    ConnexionsImposees() = AHote.isEmpty() ? QByteArray()
                                           : AHote.toUtf8() + ':' + QByteArray::number(APort) + ":127.0.0.1:" +
                                                 QByteArray::number(APortLocal);
}

bool EstAdresseLocale(const QString& AUrl) { return EstHoteLocal(QUrl(AUrl).host()); }

TkReponseHttp TkClientHttp::Envoyer(const QByteArray& AMethode, const QString& AUrl, const QByteArray& ACorps,
                                    const TkEntetesHttp& AEntetes) const {
    return Executer(AMethode, AUrl, ACorps, AEntetes, nullptr, nullptr);
}

TkReponseHttp TkClientHttp::Recevoir(const QString& AUrl, QIODevice& ADestination,
                                     const std::function<bool(qint64, qint64)>& AProgres) const {
    // The body goes to ADestination as it arrives, so Corps is empty in the reply. The call
    // blocks, so both pointers stay valid throughout.
    return Executer("GET", AUrl, QByteArray(), TkEntetesHttp(), &ADestination, &AProgres);
}

TkReponseHttp TkClientHttp::Executer(const QByteArray& AMethode, const QString& AUrl, const QByteArray& ACorps,
                                     const TkEntetesHttp& AEntetes, QIODevice* ADestination,
                                     const std::function<bool(qint64, qint64)>* AProgres) const {
    InitialiserHttp();
    // Local copies taken under the lock: another thread may change the settings without touching
    // this request, and libcurl can point into the certificate until the handle is gone.
    QByteArray certificat;
    QByteArray connexion;
    {
        QMutexLocker v(&VerrouCertificat);
        certificat = CertificatImpose();
        connexion = ConnexionsImposees();
    }
    const QUrl origine(AUrl, QUrl::StrictMode);
    VerifierAdresse(origine, AUrl);
    // Checked before anything is sent: a line break in a value would let it add headers of its
    // own.
    for (const auto& [nom, valeur] : AEntetes)
        if (ControleDans(nom) || ControleDans(valeur) || nom.isEmpty() || nom.contains(':'))
            throw EkHttp(QStringLiteral("En-tête refusé : « %1 » porte un caractère de contrôle ou un nom invalide.")
                             .arg(QString::fromLatin1(nom.left(60))));

    QUrl courante = origine;
    QByteArray methode = AMethode;
    QByteArray corps = ACorps;
    // Taken once, outside the loop, so that all redirection steps share DelaiTotal.
    const qint64 debut = MaintenantMs();
    for (int redirections = 0;; ++redirections) {
        // A new handle for each step, so no option of the previous request lingers, such as a POST
        // body.
        std::unique_ptr<CURL, TkLibereCurl> c(curl_easy_init());
        if (!c) throw EkHttp(QStringLiteral("La requête n'a pas pu être préparée."));
        CURL* h = c.get();
        if (ArretDuFilDemande()) throw EkHttp(QStringLiteral("Transfert interrompu."));
        TkTransfert t;
        t.TailleMax = TailleMax;
        t.DelaiReponse = DelaiReponse;
        t.DerniereActivite = MaintenantMs();
        t.Poignee = h;
        t.Destination = ADestination;
        t.Progres = AProgres;
        t.Https = courante.scheme() == QLatin1String("https");
        char erreur[CURL_ERROR_SIZE] = {};
        const QByteArray url = courante.toEncoded();

        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for its time-outs, which does not suit a program with
        // several threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        // Redirections are followed by the loop itself, so that RedirectionAdmise sees each target
        // first.
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erreur);
        curl_easy_setopt(h, CURLOPT_USERAGENT, AgentUtilisateur.constData());
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(DelaiConnexion));
        const long reste = static_cast<long>(DelaiTotal - (MaintenantMs() - debut));
        // For libcurl 0 means no limit, so a spent budget must not reach it as 0: with 30000 ms
        // allowed and 30500 gone, reste is -500 and 1 is passed.
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, std::max(reste, 1L));
        // Refuses an announced length that is too large; SurDonnees counts the bytes for answers
        // that announce none.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(TailleMax));
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, SurDonnees);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, SurEntete);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
        // Without this libcurl does not call SurProgression, and neither the idle limit nor the
        // stop request would work.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, SurProgression);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        curl_blob blob{};
        if (!certificat.isEmpty()) {
            blob.data = certificat.data();
            blob.len = static_cast<size_t>(certificat.size());
            // libcurl reads the certificate in place, so the local copy must stay unchanged while
            // the handle is in use.
            blob.flags = CURL_BLOB_NOCOPY;
            curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
        }
        // Held here because libcurl does not copy the list; it must last until the transfer ends.
        std::unique_ptr<curl_slist, TkLibereListe> connexions(
            connexion.isEmpty() ? nullptr : curl_slist_append(nullptr, connexion.constData()));
        if (connexions) curl_easy_setopt(h, CURLOPT_CONNECT_TO, connexions.get());

        if (methode == "GET") {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            // The explicit size lets a body hold zero bytes, and POSTFIELDS keeps only the
            // pointer, so corps must not change before the transfer ends.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corps.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, corps.constData());
            // Replaces the verb alone: a PUT is sent like a POST, with its body, under its own
            // name.
            if (methode != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, methode.constData());
        }

        curl_slist* brute = nullptr;
        bool typeDonne = false;
        bool accepteDonne = false;
        for (const auto& [nom, valeur] : AEntetes) {
            if (nom.compare("Content-Type", Qt::CaseInsensitive) == 0) {
                // A GET has no body to describe; this also covers a POST turned into a GET by a
                // redirection.
                if (methode == "GET") continue;
                typeDonne = true;
            }
            accepteDonne = accepteDonne || nom.compare("Accept", Qt::CaseInsensitive) == 0;
            // The list copies the text, so the temporary may go at once.
            brute = curl_slist_append(brute, (nom + ": " + valeur).constData());
        }
        // Only the headers asked for: no guessed content type, no default
        // Accept, no waiting for "100 Continue".
        if (!typeDonne) brute = curl_slist_append(brute, "Content-Type:");
        if (!accepteDonne) brute = curl_slist_append(brute, "Accept:");
        brute = curl_slist_append(brute, "Expect:");
        std::unique_ptr<curl_slist, TkLibereListe> entetes(brute);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, entetes.get());

        // Runs the whole transfer on this thread; the callbacks above are called from inside it.
        const CURLcode code = curl_easy_perform(h);
        if (code != CURLE_OK) {
            // libcurl's detailed text when it wrote one, else the general text of the code.
            const QString detail = erreur[0] ? QString::fromUtf8(erreur) : QString::fromUtf8(curl_easy_strerror(code));
            EkHttp e(QStringLiteral("%1 (%2).").arg(PhraseErreur(code, t), detail));
            curl_off_t connecte = 0;
            curl_easy_getinfo(h, t.Https ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connecte);
            // True once the connection stood: the request may then have reached the server. After
            // an unknown host name it stays false.
            e.Parti = connecte > 0;
            throw e;
        }
        long statut = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &statut);
        TkReponseHttp r;
        r.Statut = static_cast<int>(statut);
        r.Entetes = std::move(t.Entetes);
        r.Corps = std::move(t.Corps);

        // Other 3xx answers, such as 304, go back to the caller as they are.
        const bool redirection = statut == 301 || statut == 302 || statut == 303 || statut == 307 || statut == 308;
        // At most three redirections are followed, so four requests in all; a further 3xx answer
        // is returned, not raised.
        if (!redirection || redirections >= 3) return r;
        // A relative Location is resolved against the address just asked.
        const QUrl cible = courante.resolved(QUrl(QString::fromUtf8(r.Entete("Location")), QUrl::StrictMode));
        // Compared with the first address rather than the last one. A refused target gives the
        // caller the 3xx answer itself.
        if (!RedirectionAdmise(origine, cible)) return r;
        // 303 always, and 301/302 after a POST, continue as GET without a body.
        if (statut == 303 || ((statut == 301 || statut == 302) && methode == "POST")) {
            // In the other cases, 307 and 308 among them, the method and body are sent again
            // unchanged.
            methode = "GET";
            corps.clear();
        }
        courante = cible;
    }
}

QByteArray EncoderPourcent(const QString& ATexte) {
    static const char Hex[] = "0123456789ABCDEF";
    QByteArray r;
    // Works on UTF-8 bytes, so one letter may give several groups: "é" is C3 A9 and becomes
    // %C3%A9. A space becomes %20, not "+".
    for (const char c : ATexte.toUtf8()) {
        const auto o = static_cast<unsigned char>(c);
        if ((o >= 'A' && o <= 'Z') || (o >= 'a' && o <= 'z') || (o >= '0' && o <= '9') || o == '-' || o == '.' ||
            o == '_' || o == '~') {
            r += c;
        } else {
            r += '%';
            // High half first: C3 gives 12, then 3. The unsigned byte keeps the index within 0 to
            // 15.
            r += Hex[o >> 4];
            r += Hex[o & 15];
        }
    }
    return r;
}

// Pairs keep their order and duplicates. "&" and "=" inside a value are encoded, so "a b" with
// "c&d" gives a%20b=c%26d.
QByteArray CorpsFormulaire(const QList<QPair<QString, QString>>& AChamps) {
    QByteArray r;
    for (const auto& [nom, valeur] : AChamps) {
        if (!r.isEmpty()) r += '&';
        r += EncoderPourcent(nom) + '=' + EncoderPourcent(valeur);
    }
    return r;
}

namespace {
// A quoted parameter of a part header: no line break, no quote.
QByteArray Guillemets(const QString& ATexte) {
    QByteArray o = ATexte.toUtf8();
    // Replacing rather than escaping keeps the length and needs no unescaping by the receiver;
    // letters beyond ASCII stay as UTF-8.
    for (char& c : o)
        if (c == '"' || c == '\r' || c == '\n' || c == '\\') c = '_';
    return '"' + o + '"';
}
}  // namespace

// The boundary is fixed here because the parts, the end mark and the content type must all carry
// the same one. Its 18 random bytes make 24 characters, which keeps it from turning up in the
// contents by chance.
TkCorpsMultipart::TkCorpsMultipart()
    : FFrontiere("----OrvLedra" + OctetsAleatoires(18).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) {}

namespace {
QByteArray LigneType(const QByteArray& ATypeContenu) {
    QByteArray type = ATypeContenu;
    // Line breaks become spaces, so the type stays on one header line.
    type.replace('\r', ' ').replace('\n', ' ');
    return "\r\nContent-Type: " + type;
}
}  // namespace

void TkCorpsMultipart::AjouterChamp(const QString& ANom, const QByteArray& AValeur, const QByteArray& ATypeContenu) {
    // A part is the boundary line, its headers, an empty line and the value byte for byte. The
    // last line break belongs to the boundary that follows, not to the value.
    FParties += "--" + FFrontiere + "\r\nContent-Disposition: form-data; name=" + Guillemets(ANom) +
                (ATypeContenu.isEmpty() ? QByteArray() : LigneType(ATypeContenu)) + "\r\n\r\n" + AValeur + "\r\n";
}

void TkCorpsMultipart::AjouterFichier(const QString& ANom, const QString& ANomFichier, const QByteArray& ATypeContenu,
                                      const QByteArray& AOctets) {
    FParties += "--" + FFrontiere + "\r\nContent-Disposition: form-data; name=" + Guillemets(ANom) +
                "; filename=" + Guillemets(ANomFichier) +
                LigneType(ATypeContenu.isEmpty() ? QByteArray("application/octet-stream") : ATypeContenu) + "\r\n\r\n" +
                AOctets + "\r\n";
}

// Adds the end mark to a copy, so parts can still be added afterwards and Octets called again.
QByteArray TkCorpsMultipart::Octets() const { return FParties + "--" + FFrontiere + "--\r\n"; }

// To be sent as the Content-Type of Octets from the same object, or the receiver cannot find the
// parts.
QByteArray TkCorpsMultipart::TypeContenu() const { return "multipart/form-data; boundary=" + FFrontiere; }

