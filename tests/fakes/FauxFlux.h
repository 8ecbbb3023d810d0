#pragma once
// A local HTTP server on raw sockets that sends a body in pieces with a pause
// between them, with or without a Content-Length, and may stop sending in the
// middle while keeping the connection open: for transfers that must survive a
// slow peer and end on a silent one. 127.0.0.1, ephemeral port, own thread.
#include <QString>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

struct TkFluxFaux {
    std::vector<std::string> Morceaux;  // sent one after the other
    int PauseMs = 0;                    // before each piece after the first
    bool AvecLongueur = true;           // announces the length; otherwise closes at the end
    bool Suspendu = false;              // after the pieces, says nothing more and keeps the connection
};

class TkServeurFlux {
public:
    explicit TkServeurFlux(TkFluxFaux AFlux);
    ~TkServeurFlux();
    TkServeurFlux(const TkServeurFlux&) = delete;
    TkServeurFlux& operator=(const TkServeurFlux&) = delete;

    QString Url(const std::string& AChemin) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(FPort) + QString::fromStdString(AChemin);
    }
    int Requetes() const { return FRequetes; }

private:
    void Servir();
    bool Attendre(int AMs) const;  // false when asked to stop
    TkFluxFaux FFlux;
    int FEcoute = -1;
    int FPort = 0;
    std::atomic<bool> FArret{false};
    std::atomic<int> FRequetes{0};
    std::thread FFil;
};
