/*
 * Accepts connections one at a time on its own thread and sends each the same body in timed
 * pieces. The constructor opens the port before it starts the thread; the destructor sets FArret,
 * which the waiting loops look at between short waits, and then joins. A connection kept silent
 * holds up the next ones until its client leaves or the server stops.
 */
#include "FauxFlux.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {
// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a departed
// client into an error, where SIGPIPE would end the test process.
bool Envoyer(int ASocket, const std::string& AOctets) {
    size_t fait = 0;
    while (fait < AOctets.size()) {
        const ssize_t n = ::send(ASocket, AOctets.data() + fait, AOctets.size() - fait, MSG_NOSIGNAL);
        if (n <= 0) return false;
        fait += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

TkServeurFlux::TkServeurFlux(TkFluxFaux AFlux) : FFlux(std::move(AFlux)) {
    FEcoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one; getsockname reads it back below.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (FEcoute < 0 || ::bind(FEcoute, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(FEcoute, 8) != 0)
        throw std::runtime_error("serveur de flux");
    socklen_t taille = sizeof a;
    ::getsockname(FEcoute, reinterpret_cast<sockaddr*>(&a), &taille);
    FPort = ntohs(a.sin_port);
    // Started last, because Servir uses the listening socket at once.
    FFil = std::thread([this] { Servir(); });
}

TkServeurFlux::~TkServeurFlux() {
    FArret = true;
    ::shutdown(FEcoute, SHUT_RDWR);
    // The socket is closed only after the join, so the thread never polls a descriptor number that
    // has been given to something else.
    FFil.join();
    ::close(FEcoute);
}

bool TkServeurFlux::Attendre(int AMs) const {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMs);
    while (std::chrono::steady_clock::now() < fin) {
        if (FArret) return false;
        // Short sleeps keep a long pause from delaying the destructor.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !FArret;
}

void TkServeurFlux::Servir() {
    while (!FArret) {
        pollfd p{FEcoute, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int s = ::accept4(FEcoute, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) continue;
        // Counts accepted connections, even one that closes before sending a whole request.
        ++FRequetes;
        // The request's head, up to its blank line (the body of a GET is empty).
        std::string tete;
        char tampon[1024];
        // Searches all that was received so far, since the blank line may be split between two
        // reads.
        while (tete.find("\r\n\r\n") == std::string::npos && tete.size() < 65536 && !FArret) {
            pollfd q{s, POLLIN, 0};
            if (::poll(&q, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(s, tampon, sizeof tampon, 0);
            if (n <= 0) break;
            tete.append(tampon, static_cast<size_t>(n));
        }
        // Pieces of 3 and 5 bytes announce 8, or 1008 when the body is to stall.
        size_t total = 0;
        for (const std::string& m : FFlux.Morceaux) total += m.size();
        std::string reponse = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
        // A stalled body announces more than it sends, so the client keeps waiting.
        if (FFlux.AvecLongueur) reponse += "Content-Length: " + std::to_string(total + (FFlux.Suspendu ? 1000 : 0)) + "\r\n";
        reponse += "\r\n";
        bool ok = Envoyer(s, reponse);
        for (size_t i = 0; ok && i < FFlux.Morceaux.size(); ++i) {
            if (i > 0 && !Attendre(FFlux.PauseMs)) ok = false;
            if (ok) ok = Envoyer(s, FFlux.Morceaux[i]);
        }
        if (ok && FFlux.Suspendu) {
            // Silent until the client leaves or the server stops.
            while (!FArret) {
                pollfd q{s, POLLIN, 0};
                // Bytes that still arrive are dropped; a result of 0 or less means the client has
                // gone.
                if (::poll(&q, 1, 50) > 0 && ::recv(s, tampon, sizeof tampon, 0) <= 0) break;
            }
        }
        ::shutdown(s, SHUT_RDWR);
        ::close(s);
    }
}
