#pragma once
// A peer on raw sockets that misbehaves on purpose, on 127.0.0.1 with an
// ephemeral port and its own thread.
#include <QString>

#include <atomic>
#include <thread>

enum class TkConduite {
    Muet,                // accepts, reads, says nothing
    EntetesPuisSilence,  // sends the headers of a response, then stalls
    GoutteAGoutte,       // sends a response one byte a second
    CoupeEnCours,        // announces a body and closes in the middle of it
    Charabia,            // answers bytes that are not HTTP
    CorpsEnorme,         // sends a body without end (no length) until the client gives up
    LongueurEnorme,      // announces a body of a terabyte and starts sending it
    FileSaturee,         // never accepts, with its backlog full
    EntetesLents,        // one header line every 600 ms for 3 s, then a short body
};

class TkPairMalveillant {
public:
    explicit TkPairMalveillant(TkConduite AConduite);
    ~TkPairMalveillant();
    TkPairMalveillant(const TkPairMalveillant&) = delete;
    TkPairMalveillant& operator=(const TkPairMalveillant&) = delete;

    QString Racine() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPort); }
    int Connexions() const { return FConnexions; }

private:
    void Servir();
    void Conduire(int ASocket);
    bool Attendre(int AMs) const;  // false when asked to stop
    TkConduite FConduite;
    int FEcoute = -1;
    int FPort = 0;
    int FRemplissage[4] = {-1, -1, -1, -1};
    std::atomic<bool> FArret{false};
    std::atomic<int> FConnexions{0};
    std::thread FFil;
};
