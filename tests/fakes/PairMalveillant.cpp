/*
 * Plays one misbehaving HTTP server per object, on a loopback port picked by the kernel. The
 * constructor binds the socket and starts a thread, which takes one connection at a time, reads
 * the request head and then acts out the chosen conduct before closing. The destructor raises a
 * shared stop flag, which the timed waits poll, and joins the thread before the sockets are
 * closed. The full-backlog conduct works without a thread: the listening socket and its own
 * pending connections are enough.
 */
#include "PairMalveillant.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {
// A send may take only part of the bytes, so the loop resumes where it stopped. MSG_NOSIGNAL makes
// a write to a closed connection return an error instead of raising SIGPIPE, which would end the
// test process.
bool Ecrire(int ASocket, const std::string& AOctets) {
    size_t fait = 0;
    while (fait < AOctets.size()) {
        const ssize_t n = ::send(ASocket, AOctets.data() + fait, AOctets.size() - fait, MSG_NOSIGNAL);
        if (n <= 0) return false;
        fait += static_cast<size_t>(n);
    }
    return true;
}

sockaddr_in Boucle(int APort) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(APort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}
}  // namespace

TkPairMalveillant::TkPairMalveillant(TkConduite AConduite) : FConduite(AConduite) {
    FEcoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Boucle(0);
    if (FEcoute < 0 || ::bind(FEcoute, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("pair malveillant");
    socklen_t taille = sizeof a;
    ::getsockname(FEcoute, reinterpret_cast<sockaddr*>(&a), &taille);
    FPort = ntohs(a.sin_port);
    if (FConduite == TkConduite::FileSaturee) {
        // A backlog of zero, filled by our own connections that nobody accepts:
        // the kernel then drops further handshakes.
        ::listen(FEcoute, 0);
        // Non-blocking, so that connect returns while the handshake is still pending; a blocking
        // one could hang here once the backlog is full.
        for (int& s : FRemplissage) {
            s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_in cible = Boucle(FPort);
            ::connect(s, reinterpret_cast<sockaddr*>(&cible), sizeof cible);
        }
        return;
    }
    ::listen(FEcoute, 16);
    FFil = std::thread([this] { Servir(); });
}

TkPairMalveillant::~TkPairMalveillant() {
    // The flag goes up before the shutdown so that the thread, once woken, sees it. Without a
    // thread (FileSaturee) there is nothing to join.
    FArret = true;
    ::shutdown(FEcoute, SHUT_RDWR);
    if (FFil.joinable()) FFil.join();
    for (int s : FRemplissage)
        if (s >= 0) ::close(s);
    ::close(FEcoute);
}

// Sleeps in slices of 10 ms, so a wait of 1000 ms still ends soon after the stop flag goes up.
bool TkPairMalveillant::Attendre(int AMs) const {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMs);
    while (std::chrono::steady_clock::now() < fin) {
        if (FArret) return false;
        ::usleep(10000);
    }
    return !FArret;
}

void TkPairMalveillant::Servir() {
    while (!FArret) {
        pollfd p{FEcoute, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int s = ::accept4(FEcoute, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) continue;
        // Counted before anything is read, so a client that connects and sends nothing counts too.
        ++FConnexions;
        Conduire(s);
        ::close(s);
    }
}

void TkPairMalveillant::Conduire(int ASocket) {
    // Reads the request head (what arrives within a moment) before misbehaving.
    std::string recu;
    char tampon[4096];
    // Ends at the blank line, at 64 KiB, after 200 ms of silence or when the client closes; the
    // conduct runs in each case, even on a partial head.
    while (recu.find("\r\n\r\n") == std::string::npos && recu.size() < 65536) {
        pollfd p{ASocket, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) break;
        const ssize_t n = ::recv(ASocket, tampon, sizeof tampon, 0);
        if (n <= 0) break;
        recu.append(tampon, static_cast<size_t>(n));
    }
    const std::string entetes = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n";
    switch (FConduite) {
        case TkConduite::Muet:
            while (Attendre(20)) {
                // Readable with zero bytes means that the client has closed: returning frees the
                // thread for the next connection.
                pollfd p{ASocket, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0 && ::recv(ASocket, tampon, sizeof tampon, MSG_DONTWAIT) == 0) return;
            }
            return;
        case TkConduite::EntetesPuisSilence:
            Ecrire(ASocket, entetes);
            while (Attendre(20)) {
                pollfd p{ASocket, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0 && ::recv(ASocket, tampon, sizeof tampon, MSG_DONTWAIT) == 0) return;
            }
            return;
        case TkConduite::GoutteAGoutte:
            // 73 bytes of headers and 1000 of body, so about 18 minutes in full: a time-out
            // restarted by each byte would not cut it short.
            for (const char c : entetes + std::string(1000, 'x')) {
                if (!Ecrire(ASocket, std::string(1, c)) || !Attendre(1000)) return;
            }
            return;
        case TkConduite::CoupeEnCours:
            Ecrire(ASocket, entetes + "{\"access_token\":");
            return;
        case TkConduite::Charabia:
        {
            static const char Octets[] = "\x16\x03\x01\x00\x05garbage\x00\xff\r\n\r\nnot http at all\r\n";
            // The length is given because the bytes include zeros: read as a C string they would
            // stop after three.
            Ecrire(ASocket, std::string(Octets, sizeof Octets - 1));
        }
            return;
        case TkConduite::CorpsEnorme:
        case TkConduite::LongueurEnorme: {
            Ecrire(ASocket, FConduite == TkConduite::CorpsEnorme
                                ? "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n["
                                : "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000000000\r\n\r\n[");
            const std::string morceau(65536, ' ');
            while (!FArret && Ecrire(ASocket, morceau)) {
            }
            return;
        }
        case TkConduite::FileSaturee:
            return;
        case TkConduite::EntetesLents:
            if (!Ecrire(ASocket, "HTTP/1.1 200 OK\r\n")) return;
            for (int i = 0; i < 5; ++i)
                if (!Attendre(600) || !Ecrire(ASocket, "X-Lent-" + std::to_string(i) + ": oui\r\n")) return;
            Ecrire(ASocket, "Content-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
            return;
    }
}
