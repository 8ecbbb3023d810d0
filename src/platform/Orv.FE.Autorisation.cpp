/*
 * Obtains the user's consent in the browser by the OAuth 2 authorization-code flow with PKCE, and
 * receives the answer on a loopback port. Demarrer opens the port, draws the verifier and the
 * state value, builds the page address and starts TkFilRetour, whose thread serves one connection
 * at a time until consent, refusal, time-out or cancellation. The two threads meet in FArreter and
 * in FEtat, which leaves eaEnCours only once; the listener writes the code and the message before
 * it moves the state, and readers look at the state first. The owner calls Demarrer, watches Etat,
 * then calls Conclure once the state is eaRecu to exchange the code for tokens. Destroying the
 * wait cancels it and joins the thread.
 */
#include "Orv.FE.Autorisation.h"

#include <QCryptographicHash>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Hote.Json.h"
#include "Hote.Secret.h"
#include "Kelto.Outils.h"
#include "Orv.Langue.h"

namespace {

// Tried in this order by Demarrer, which keeps the first one that opens.
const QList<int> PortsParDefaut{47321, 47322, 47323};
// Fifteen minutes, the duration that the time-out message in Ecouter spells out.
constexpr qint64 LimiteParDefautMs = 900000;
// The longest single wait on a socket. The loops test the stop flag between two waits, so a
// cancellation is seen within about a quarter of a second.
constexpr int AttenteConnexionMs = 250;
// How long one accepted connection may take to send its request line (and
// to take the answer): a browser's speculative pre-connection, or any local
// process, that stays silent must not hold the listener.
constexpr qint64 DelaiConnexionMs = 3000;
// Bounds both the bytes kept and the buffer on the thread's stack.
constexpr qsizetype TailleRequeteMax = 8192;
// In seconds; the lifetime assumed for an access token when the answer gives none.
constexpr int DureeParDefaut = 1800;

// Guards PortsImposes only; the limit below is atomic and needs no lock.
std::mutex VerrouReglages;
QList<int> PortsImposes;
// 0 stands for "not set" and gives the default limit.
std::atomic<qint64> LimiteImposee{0};

// A socket closed when it goes out of scope, unless handed over.
class TkSocket {
public:
    explicit TkSocket(int A = -1) : F(A) {}
    ~TkSocket() {
        if (F >= 0) ::close(F);
    }
    TkSocket(const TkSocket&) = delete;
    TkSocket& operator=(const TkSocket&) = delete;
    int Valeur() const { return F; }
    // Leaves -1 behind, so the destructor no longer closes the socket and the caller has to.
    int Liberer() { return std::exchange(F, -1); }
    // Takes ownership of the new socket after closing the one held, if any.
    void Remplacer(int A) {
        if (F >= 0) ::close(F);
        F = A;
    }

private:
    int F;
};

// A listening socket on 127.0.0.1 and APort (0: any free port), created
// close-on-exec so that a browser started from here never keeps the port;
// -1 when any step fails. AReel gets the port bound.
int OuvrirEcoute(int APort, int& AReel) {
    // Held by the guard so that each early return below closes it.
    TkSocket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s.Valeur() < 0) return -1;
    const int oui = 1;
    // Lets the port be taken again just after an earlier wait, while its old connections linger in
    // TIME_WAIT; a port that another socket listens on is still refused.
    if (::setsockopt(s.Valeur(), SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui) != 0) return -1;
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    // Bound to the loopback address alone, so other machines cannot reach the listener.
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    adresse.sin_port = htons(static_cast<uint16_t>(APort));
    if (::bind(s.Valeur(), reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) != 0) return -1;
    if (::listen(s.Valeur(), 4) != 0) return -1;
    socklen_t taille = sizeof adresse;
    // Reads the address back because with port 0 the system picks the number, and the return
    // address needs the real one.
    if (::getsockname(s.Valeur(), reinterpret_cast<sockaddr*>(&adresse), &taille) != 0) return -1;
    AReel = ntohs(adresse.sin_port);
    return s.Liberer();
}

// -1 marks a character that is not hexadecimal, which DecoderPourcent uses as its test.
int HexaVal(char A) {
    if (A >= '0' && A <= '9') return A - '0';
    if (A >= 'A' && A <= 'F') return A - 'A' + 10;
    if (A >= 'a' && A <= 'f') return A - 'a' + 10;
    return -1;
}

// "%XX" as its byte, the bytes then read as UTF-8; a "%" without two
// hexadecimal digits stays as it is.
QString DecoderPourcent(const QByteArray& ATexte) {
    QByteArray r;
    r.reserve(ATexte.size());
    for (qsizetype i = 0; i < ATexte.size(); ++i) {
        // Both digits must lie within the text: a "%4" at the very end is copied as it stands.
        if (ATexte[i] == '%' && i + 2 < ATexte.size() && HexaVal(ATexte[i + 1]) >= 0 && HexaVal(ATexte[i + 2]) >= 0) {
            r += static_cast<char>(HexaVal(ATexte[i + 1]) * 16 + HexaVal(ATexte[i + 2]));
            i += 2;
        } else {
            r += ATexte[i];
        }
    }
    // Converted only once all the bytes are there, as one character may take several escapes:
    // "caf%C3%A9" gives the bytes C3 A9, then "é".
    return QString::fromUtf8(r);
}

// Makes a text fit for HTML content or a double-quoted attribute; the apostrophe is left alone, so
// the result does not belong in a single-quoted one.
QString Echapper(const QString& ATexte) {
    QString r;
    r.reserve(ATexte.size());
    for (const QChar c : ATexte) {
        switch (c.unicode()) {
            case '&': r += QLatin1String("&amp;"); break;
            case '<': r += QLatin1String("&lt;"); break;
            case '>': r += QLatin1String("&gt;"); break;
            case '"': r += QLatin1String("&quot;"); break;
            default: r += c;
        }
    }
    return r;
}

}  // namespace

// ---- pieces ----

QString Base64Url(const QByteArray& AOctets) {
    // The URL alphabet without padding needs no further escaping in an address: 32 bytes give 43
    // characters, 16 give 22.
    return QString::fromLatin1(AOctets.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString ValeurAleatoire(int ACompte) {
    try {
        // A failure of the random source is turned into the exception type the rest of the flow
        // raises; there is no weaker source to fall back on.
        return Base64Url(OctetsAleatoires(ACompte));
    } catch (const Exception& e) {
        throw EPlateformeFe(e.Message());
    }
}

QString DefiPkce(const QString& AVerificateur) {
    // PKCE hashes the characters of the verifier as sent, not the random bytes behind them; the
    // token service repeats this on the code_verifier it receives from Conclure.
    return Base64Url(QCryptographicHash::hash(AVerificateur.toLatin1(), QCryptographicHash::Sha256));
}

TkRequeteRetour LireRequeteRetour(const QByteArray& AOctets) {
    TkRequeteRetour r;
    // Only the request line counts; the headers are ignored, and a line without its end is read as
    // far as it goes.
    const qsizetype fin = AOctets.indexOf("\r\n");
    QByteArray ligne = fin < 0 ? AOctets : AOctets.left(fin);
    // The request is read as ASCII: any other byte stands as "?".
    for (char& c : ligne)
        if (static_cast<unsigned char>(c) > 127) c = '?';
    // The method, the path and the question mark must match exactly, so a browser's request for an
    // icon, or the path without a query, is not a return.
    r.EstRetour = ligne.startsWith("GET /superpdp?");
    if (!r.EstRetour) return r;
    const qsizetype blanc = ligne.indexOf(' ');
    const qsizetype second = ligne.indexOf(' ', blanc + 1);
    // The target runs to the second blank, or to the end when no protocol version follows.
    const QByteArray cible = second < 0 ? ligne.mid(blanc + 1) : ligne.mid(blanc + 1, second - blanc - 1);
    const QByteArray requete = cible.mid(cible.indexOf('?') + 1);
    // Split before decoding, so an escaped "&" or "=" stays inside its value:
    // "state=ab&code=x%3D1" gives state "ab" and code "x=1".
    for (const QByteArray& piece : requete.split('&')) {
        const qsizetype egal = piece.indexOf('=');
        if (egal < 0) continue;
        QByteArray valeur = piece.mid(egal + 1);
        // Has to come before the decoding: "a%2Bb+c" must give "a+b c", and a plus sign decoded
        // first would be lost as a blank.
        valeur.replace('+', ' ');
        // Names are put in lower case, so look them up in lower case; values keep theirs, which
        // the state comparison depends on.
        r.Valeurs.insert(DecoderPourcent(piece.left(egal)).toLower(), DecoderPourcent(valeur));
    }
    return r;
}

QString PageRetour(const QString& ANomLogiciel, bool ASucces, const QString& AMessage) {
    QString court = ANomLogiciel.trimmed();
    // The page draws "Orv" as a logo in two colours, so the prefix is removed from the rest of the
    // name: "Orv Gestion" leaves "Gestion".
    if (court.startsWith(QLatin1String("Orv "))) court = court.mid(4);
    const QString titre = ASucces ? QStringLiteral("Accord reçu") : QStringLiteral("Accord non donné");
    const QString couleur = ASucces ? QStringLiteral("#1B7F3B") : QStringLiteral("#C0392B");
    // AMessage is used for a failure only. There the message and the name are escaped apart from
    // the "<br>", which has to remain markup; the message can hold text taken from the return
    // address.
    const QString message =
        ASucces ? Echapper(Format(QStringLiteral("Votre entreprise est reliée à SUPER PDP. Vous pouvez fermer cette page et revenir à %s."),
                                  {ANomLogiciel}))
                : Echapper(AMessage) + Format(QStringLiteral("<br>Revenez à %s pour recommencer."), {Echapper(ANomLogiciel)});
    // All styles are inline because the listener has no other resource to serve.
    return QStringLiteral("<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>") + Echapper(ANomLogiciel) +
           QStringLiteral(" - ") + titre + QStringLiteral("</title></head>") +
           QStringLiteral("<body style=\"margin:0;background:#F4F6FA;font-family:'Segoe UI',Arial,sans-serif;color:#1F2937\">") +
           QStringLiteral("<div style=\"max-width:560px;margin:72px auto;padding:36px 40px;background:#FFFFFF;border-radius:14px;"
                          "box-shadow:0 4px 24px rgba(0,32,96,.12)\">") +
           QStringLiteral("<div style=\"margin-bottom:28px\"><div style=\"display:inline-flex;align-items:baseline;font-size:44px;"
                          "line-height:1;white-space:nowrap\">") +
           QStringLiteral("<span style=\"font-family:'Bradley Hand ITC','Segoe Script',cursive;font-weight:bold;font-style:italic;"
                          "font-size:1.45em;line-height:1;margin-right:1px;color:#FF0000\">O</span>") +
           QStringLiteral("<span style=\"font-family:'Century Gothic','Futura','Segoe UI',sans-serif;font-weight:bold;"
                          "margin-right:.3em;color:#002060\">rv</span>") +
           QStringLiteral("<span style=\"font-family:'Century Gothic','Futura','Segoe UI',sans-serif;font-weight:400;"
                          "color:#94A3B8\">") +
           Echapper(court) + QStringLiteral("</span></div></div>") +
           QStringLiteral("<div style=\"font-size:22px;font-weight:600;color:") + couleur +
           QStringLiteral(";margin-bottom:12px\">") + titre + QStringLiteral("</div>") +
           QStringLiteral("<div style=\"font-size:15px;line-height:1.5\">") + message + QStringLiteral("</div>") +
           QStringLiteral("</div></body></html>");
}

QByteArray ReponseRetour(const QString& APage) {
    const QByteArray page = APage.toUtf8();
    // The length is counted on the UTF-8 bytes, as "é" takes two; counting characters would cut
    // the page short. The connection is closed after this single answer.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(page.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + page;
}

// An empty list brings the default ports back.
void PoserPortsAccord(const QList<int>& APorts) {
    std::lock_guard v(VerrouReglages);
    PortsImposes = APorts;
}

QList<int> PortsAccord() {
    std::lock_guard v(VerrouReglages);
    // Returns a copy made under the lock, so the caller can go through it while another thread
    // changes the setting.
    return PortsImposes.isEmpty() ? PortsParDefaut : PortsImposes;
}

// A negative limit is stored as 0 and so means the default; a wait already started keeps the limit
// it read.
void PoserLimiteAccord(qint64 AMs) { LimiteImposee = std::max<qint64>(AMs, 0); }

// ---- the listener ----

class TkFilRetour {
public:
    // Takes the socket over in every case. If the thread does not start, Executer will never run
    // to close it, so the constructor does so before raising.
    TkFilRetour(TkAttenteAccord* AAttente, int ASocket) : FAttente(AAttente), FSocket(ASocket) {
        try {
            FFil = std::thread([this] { Executer(); });
        } catch (...) {
            ::close(FSocket);
            throw EPlateformeFe(QStringLiteral("L'écoute du retour de l'accord n'a pas pu démarrer."));
        }
    }
    // Only joins: without FArreter set beforehand it would block until an answer or the time
    // limit, which is why TkAttenteAccord cancels first.
    ~TkFilRetour() {
        if (FFil.joinable()) FFil.join();
    }
    TkFilRetour(const TkFilRetour&) = delete;
    TkFilRetour& operator=(const TkFilRetour&) = delete;

private:
    void Executer();
    void Ecouter();
    // Serves one connection; true when the wait is over.
    bool Servir(int AConnexion);
    QByteArray LireRequete(int AConnexion) const;
    void Repondre(int AConnexion, const QByteArray& AOctets) const;
    // The acquire pairs with the release in Annuler.
    bool Arrete() const { return FAttente->FArreter.load(std::memory_order_acquire); }

    TkAttenteAccord* FAttente;
    int FSocket;
    std::thread FFil;
};

void TkFilRetour::Executer() {
    // An exception leaving a thread's function ends the program, so it becomes a failed state
    // here. The listening socket is closed after it on either path.
    try {
        Ecouter();
    } catch (...) {
        FAttente->Passer(TkEtatAccord::eaEchec, QStringLiteral("L'écoute du retour de l'accord s'est arrêtée sur une erreur."));
    }
    ::close(FSocket);
}

void TkFilRetour::Ecouter() {
    const quint64 debut = CompteurMs();
    for (;;) {
        if (Arrete()) return;
        // Tested between connections, so the wait may outlast the limit by the time one connection
        // takes to be served.
        if (CompteurMs() - debut > static_cast<quint64>(FAttente->FLimiteMs)) {
            FAttente->Passer(TkEtatAccord::eaEchec,
                             QStringLiteral("Aucun accord reçu en quinze minutes : recommencez quand vous serez prêt."));
            return;
        }
        pollfd attente{FSocket, POLLIN, 0};
        // Nothing arrived, or the call was interrupted: either way the loop goes back to test the
        // stop flag and the limit.
        if (::poll(&attente, 1, AttenteConnexionMs) <= 0) continue;
        const int connexion = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
        // A client may leave between the poll and this call; that does not end the wait.
        if (connexion < 0) continue;
        // Closes the connection at the end of each turn, whatever Servir returns or raises.
        TkSocket garde(connexion);
        if (Servir(connexion)) return;
    }
}

QByteArray TkFilRetour::LireRequete(int AConnexion) const {
    QByteArray lus;
    const quint64 limite = CompteurMs() + DelaiConnexionMs;
    char bloc[TailleRequeteMax];
    // Stops at the first line end, since the rest of the request is not used, or when the buffer
    // is full.
    while (lus.size() < TailleRequeteMax && !lus.contains("\r\n")) {
        const quint64 maintenant = CompteurMs();
        if (Arrete() || maintenant >= limite) return QByteArray();  // silent: closed without answer
        pollfd attente{AConnexion, POLLIN, 0};
        // Waits for the shorter of the slice and the time left, so 100 ms before the deadline it
        // waits 100 ms. The difference cannot wrap round because the line above has returned once
        // the deadline is reached.
        const int pret = ::poll(&attente, 1, static_cast<int>(std::min<quint64>(AttenteConnexionMs, limite - maintenant)));
        if (pret < 0 && errno != EINTR) break;
        if (pret <= 0) continue;
        // Asks for no more than the room left, so the total never passes TailleRequeteMax.
        const ssize_t n = ::recv(AConnexion, bloc, static_cast<size_t>(TailleRequeteMax - lus.size()), 0);
        if (n < 0 && errno == EINTR) continue;
        // The peer has closed or failed; what was read so far is returned and judged by the
        // caller.
        if (n <= 0) break;
        lus.append(bloc, n);
    }
    return lus;
}

void TkFilRetour::Repondre(int AConnexion, const QByteArray& AOctets) const {
    const quint64 limite = CompteurMs() + DelaiConnexionMs;
    qsizetype envoyes = 0;
    while (envoyes < AOctets.size() && !Arrete() && CompteurMs() < limite) {
        // MSG_NOSIGNAL keeps a browser that has gone from killing the program with SIGPIPE;
        // MSG_DONTWAIT lets the loop keep its own deadline instead of blocking in the call.
        const ssize_t n = ::send(AConnexion, AOctets.constData() + envoyes, static_cast<size_t>(AOctets.size() - envoyes),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // A send may take only part of the bytes; the next turn goes on from there.
            envoyes += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd attente{AConnexion, POLLOUT, 0};
            ::poll(&attente, 1, AttenteConnexionMs);
        } else {
            return;
        }
    }
    // Closing with unread request bytes would reset the connection and could
    // cost the browser the page: end our side, then let the peer close first.
    ::shutdown(AConnexion, SHUT_WR);
    char bloc[4096];
    // The draining is bounded three ways, by 64 KiB, one second and the overall deadline, so a
    // peer that keeps sending cannot hold the listener.
    qsizetype restants = 64 * 1024;
    const quint64 fin = std::min(limite, CompteurMs() + 1000);
    while (restants > 0 && !Arrete() && CompteurMs() < fin) {
        pollfd attente{AConnexion, POLLIN, 0};
        const int pret = ::poll(&attente, 1, AttenteConnexionMs);
        if (pret < 0 && errno != EINTR) return;
        if (pret <= 0) continue;
        const ssize_t n = ::recv(AConnexion, bloc, sizeof bloc, MSG_DONTWAIT);
        // 0 means that the peer has closed, the end hoped for; a real error ends the draining too.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
        if (n > 0) restants -= n;
    }
}

bool TkFilRetour::Servir(int AConnexion) {
    const QByteArray octets = LireRequete(AConnexion);
    // Nothing usable was received in time, or the wait is being stopped; the connection is closed
    // without an answer.
    if (octets.isEmpty()) return false;
    const TkRequeteRetour requete = LireRequeteRetour(octets);
    const QString nom = FAttente->FDemande.NomLogiciel;
    if (!requete.EstRetour) {
        // Other requests get an empty page with status 200 and the wait goes on.
        Repondre(AConnexion, ReponseRetour(QString()));
        return false;
    }
    // The state value is compared before anything else of the return is looked at.
    if (requete.Valeur(QStringLiteral("state")) != FAttente->FEtatDemande) {
        // A return with another state value, for instance from an older page left open, is
        // answered but changes nothing, so the right one can still arrive.
        Repondre(AConnexion, ReponseRetour(PageRetour(nom, false, QStringLiteral("Ce retour ne vient pas de la demande du logiciel."))));
        return false;
    }
    const QString erreur = requete.Valeur(QStringLiteral("error"));
    if (!erreur.isEmpty()) {
        const QString message = (QStringLiteral("L'accord n'a pas été donné : ") + erreur + QLatin1Char(' ') +
                                 requete.Valeur(QStringLiteral("error_description")))
                                    .trimmed();
        // The state moves before the page is sent, so the owner learns of the refusal even if the
        // browser is slow to take it.
        FAttente->Passer(TkEtatAccord::eaRefuse, message);
        Repondre(AConnexion, ReponseRetour(PageRetour(nom, false, message)));
        return true;
    }
    const QString code = requete.Valeur(QStringLiteral("code"));
    if (!code.isEmpty()) {
        // Must be written before Passer: the state change publishes it to the thread that calls
        // Conclure.
        FAttente->FCode = code;
        FAttente->Passer(TkEtatAccord::eaRecu, QString());
        Repondre(AConnexion, ReponseRetour(PageRetour(nom, true, QString())));
        return true;
    }
    // The state value matches but there is neither an error nor a code; the wait stays open.
    Repondre(AConnexion, ReponseRetour(PageRetour(nom, false, QStringLiteral("Le retour ne porte pas d'accord."))));
    return false;
}

// ---- the wait ----

TkAttenteAccord::TkAttenteAccord(const TkDemandeAccord& ADemande) : FDemande(ADemande) {
    // The request may name its own addresses; blank ones fall back on the configured root, each by
    // itself.
    const QString racine = ConfigurationPlateforme().RacineSuperPdp;
    if (FDemande.UrlAutorisation.isEmpty()) FDemande.UrlAutorisation = racine + QStringLiteral("/oauth2/authorize");
    if (FDemande.UrlJeton.isEmpty()) FDemande.UrlJeton = racine + QStringLiteral("/oauth2/token");
    if (FDemande.NomLogiciel.isEmpty()) FDemande.NomLogiciel = QStringLiteral("le logiciel");
}

TkAttenteAccord::~TkAttenteAccord() {
    // The flag has to be set before the reset, which joins the thread. The join comes before the
    // members go because the thread reads and writes them.
    Annuler();
    FFil.reset();
}

QString TkAttenteAccord::AdresseRetour() const {
    // Sent in the page address and again in the token request, where OAuth 2 wants the same text;
    // FPort must not change in between, and has its value only after Demarrer.
    return Format(QStringLiteral("http://127.0.0.1:%d%s"), {FPort, "/superpdp"});
}

void TkAttenteAccord::Demarrer() {
    // FFil stays set after the wait has ended, so a new attempt needs a new object.
    if (FFil) throw EPlateformeFe(QStringLiteral("L'attente de l'accord est déjà commencée."));
    if (FDemande.ClientId.trimmed().isEmpty())
        throw EPlateformeFe(QStringLiteral("L'accord en un clic n'a pas d'application pour cet environnement."));
    const QList<int> ports = PortsAccord();
    TkSocket ecoute;
    for (const int port : ports) {
        int reel = 0;
        const int s = OuvrirEcoute(port, reel);
        // A port already taken only leads to the next one; the error is raised when none could be
        // opened.
        if (s < 0) continue;
        ecoute.Remplacer(s);
        FPort = reel;
        break;
    }
    if (ecoute.Valeur() < 0)
        throw EPlateformeFe(QStringLiteral("Les adresses de retour de ce poste (127.0.0.1, ports %d à %d) sont toutes occupées : "
                                           "fermez l'autre fenêtre « Relier à SUPER PDP », ou demandez à l'informaticien "
                                           "quel logiciel les tient."),
                            {ports.value(0), ports.value(ports.size() - 1)});
    // 48 bytes give 64 characters, within the 43 to 128 that PKCE allows. The verifier stays in
    // memory; only its digest goes into the page address.
    FVerificateur = ValeurAleatoire(48);
    // Comes back in the return, where Servir compares it to recognise its own request.
    FEtatDemande = ValeurAleatoire(16);

    const auto valeur = [](const QString& A) { return QString::fromLatin1(EncoderPourcent(A)); };
    QString url = FDemande.UrlAutorisation + QStringLiteral("?response_type=code") + QStringLiteral("&client_id=") +
                  valeur(FDemande.ClientId) + QStringLiteral("&redirect_uri=") + valeur(AdresseRetour()) +
                  QStringLiteral("&state=") + valeur(FEtatDemande) + QStringLiteral("&code_challenge=") +
                  valeur(DefiPkce(FVerificateur)) + QStringLiteral("&code_challenge_method=S256");
    const QString courriel = FDemande.Courriel.trimmed();
    if (!courriel.isEmpty()) url += QStringLiteral("&login_hint=") + valeur(courriel);
    const QString numero = FDemande.NumeroEntreprise.trimmed();
    const QString schema = FDemande.SchemaNumero.trimmed();
    // The number means nothing without its scheme, so both are sent or neither.
    if (!numero.isEmpty() && !schema.isEmpty())
        url += QStringLiteral("&superpdp_company_number=") + valeur(numero) + QStringLiteral("&superpdp_company_number_scheme=") +
               valeur(schema);
    url += QStringLiteral("&superpdp_send_and_receive=") + (FDemande.EmissionSeule ? QStringLiteral("send") : QStringLiteral("any"));
    FUrlPage = url;

    const qint64 limite = LimiteImposee.load();
    // Read once here; the thread then uses this copy.
    FLimiteMs = limite > 0 ? limite : LimiteParDefautMs;
    // Ownership of the socket passes to the listener. What the thread reads, that is the request,
    // the state value and the limit, is set above this line, and it starts before the browser
    // opens.
    FFil = std::make_unique<TkFilRetour>(this, ecoute.Liberer());
    // A browser that does not open leaves the address to be copied: the wait goes on.
    if (FOuvrirNavigateur) (void)OuvrirExterne(FUrlPage);
}

void TkAttenteAccord::RouvrirPage() {
    // Does nothing before Demarrer has built the address, or when opening the browser is switched
    // off.
    if (FUrlPage.isEmpty() || !FOuvrirNavigateur) return;
    // Unlike in Demarrer a failure is raised, as opening the page is all this call is for.
    if (!OuvrirExterne(FUrlPage))
        throw EPlateformeFe(Traduire(QStringLiteral("Le navigateur ne s'ouvre pas : copiez l'adresse et collez-la dans votre navigateur.")));
}

// The acquire makes what the listener wrote before its state change visible, so read the state
// before FCode or FMessage.
TkEtatAccord TkAttenteAccord::Etat() const { return FEtat.load(std::memory_order_acquire); }

QString TkAttenteAccord::Message() const {
    // FMessage is read only in the two states that the listener sets with a text, thus after its
    // last write; the other states never touch it.
    switch (Etat()) {
        case TkEtatAccord::eaAnnule: return QStringLiteral("Annulé.");
        case TkEtatAccord::eaRefuse:
        case TkEtatAccord::eaEchec: return FMessage;
        default: return QString();
    }
}

// Only the listener moves the state with a message; Annuler's message is a
// fixed text, so the two threads never write the same field.
bool TkAttenteAccord::Passer(TkEtatAccord AEtat, const QString& AMessage) {
    // Once the wait is over, FMessage is left as it is.
    if (FEtat.load(std::memory_order_acquire) != TkEtatAccord::eaEnCours) return false;
    FMessage = AMessage;
    TkEtatAccord attendu = TkEtatAccord::eaEnCours;
    // Settles the race with Annuler: if the cancellation came after the test above, the exchange
    // fails, the state stays eaAnnule and the message just written is not shown.
    return FEtat.compare_exchange_strong(attendu, AEtat, std::memory_order_acq_rel);
}

void TkAttenteAccord::Annuler() {
    // Stops the thread, while the exchange below records the outcome. A consent already received
    // stays eaRecu. The call does not wait for the thread to end.
    FArreter.store(true, std::memory_order_release);
    TkEtatAccord attendu = TkEtatAccord::eaEnCours;
    FEtat.compare_exchange_strong(attendu, TkEtatAccord::eaAnnule, std::memory_order_acq_rel);
}

TkJetonsAccord TkAttenteAccord::Conclure() {
    if (Etat() != TkEtatAccord::eaRecu) throw EPlateformeFe(QStringLiteral("L'accord n'a pas été reçu."));
    // The verifier takes the place of a client secret: it shows that this exchange comes from the
    // program that opened the page.
    const QByteArray corps = CorpsFormulaire({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                              {QStringLiteral("code"), FCode},
                                              {QStringLiteral("redirect_uri"), AdresseRetour()},
                                              {QStringLiteral("client_id"), FDemande.ClientId},
                                              {QStringLiteral("code_verifier"), FVerificateur}});
    TkReponseHttp r;
    try {
        r = TkPlateformeHttp::NouveauClientHttp().Post(FDemande.UrlJeton, corps,
                                                        {{"Content-Type", "application/x-www-form-urlencoded"}});
    } catch (const EkHttp& e) {
        // The code and the verifier are kept, so Conclure can be called again after a network
        // failure.
        throw EPlateformeFe(QStringLiteral("SUPER PDP ne répond pas : ") + TexteNettoye(e.Message(), {FCode, FVerificateur}));
    }
    if (r.Statut != 200) {
        // A refusal may echo the form: the code and the verifier are masked
        // before the text is cut, so no part of either is left.
        const QStringList masques{FCode, FVerificateur};
        // Masked a second time after the extraction, as the text taken out of the body may be
        // written otherwise than in the raw bytes.
        const QString texte =
            TexteNettoye(TkPlateformeHttp::TexteErreurReponse(TexteNettoye(QString::fromUtf8(r.Corps), masques)), masques).trimmed();
        throw EPlateformeFe::CreerHttp(r.Statut, texte.isEmpty()
                                                     ? Format(QStringLiteral("SUPER PDP n'a pas accepté l'accord (HTTP %d)."), {r.Statut})
                                                     : Format(QStringLiteral("SUPER PDP n'a pas accepté l'accord (HTTP %d) : %s"),
                                                              {r.Statut, texte}));
    }
    // An authorization code serves once. It is forgotten as soon as the service has answered 200,
    // so an answer without tokens calls for a new consent.
    FCode.clear();
    FVerificateur.clear();
    const std::optional<TkJson> j = EssayerLireJson(r.Corps);
    const TkJson* acces = j ? JsonMembre(*j, "access_token") : nullptr;
    const TkJson* renouvellement = j ? JsonMembre(*j, "refresh_token") : nullptr;
    // The types are tested before the contents because get_ref raises on a value of another type.
    // Both tokens are required.
    if (!acces || !renouvellement || !acces->is_string() || !renouvellement->is_string() ||
        acces->get_ref<const std::string&>().empty() || renouvellement->get_ref<const std::string&>().empty())
        throw EPlateformeFe(QStringLiteral("SUPER PDP a répondu sans les jetons de l'accord."));
    TkJetonsAccord jetons;
    jetons.Acces = JsonValeurTexte(*acces);
    jetons.Renouvellement = JsonValeurTexte(*renouvellement);
    // The bounds make the conversion to int exact: a missing member gives 1800, a negative one 0
    // and a huge one 1000000000.
    jetons.DureeAcces = static_cast<int>(std::clamp<qint64>(JsonEntier(*j, "expires_in", DureeParDefaut), 0, 1000000000));
    return jetons;
}

// Done as a courtesy to the service: the status is not looked at and every exception is swallowed,
// so the caller goes on but cannot learn whether the token was revoked.
void RevoquerJeton(const QString& AUrl, const QString& AClientId, const QString& AJeton) {
    if (AJeton.trimmed().isEmpty()) return;
    try {
        TkClientHttp client = TkPlateformeHttp::NouveauClientHttp();
        // Shortens the answer time-out to 30 s at most and keeps a shorter one.
        client.DelaiReponse = std::min(client.DelaiReponse, 30000);
        client.Post(AUrl,
                    CorpsFormulaire({{QStringLiteral("token"), AJeton},
                                     {QStringLiteral("token_type_hint"), QStringLiteral("refresh_token")},
                                     {QStringLiteral("client_id"), AClientId}}),
                    {{"Content-Type", "application/x-www-form-urlencoded"}});
    } catch (...) {
    }
}
