#pragma once
// What the embedded web engine (Qt WebEngine and its channel) does for the
// help window, in a module of its own, libledra-aide.so, which the help window
// loads when the help first opens: a program that never opens the help
// never loads the engine, nor pays its start. The module makes the view of
// the help pages and applies the page policy every request of the pages goes
// through; what the policy decides, and everything the program shows or
// logs, stays in the program, reached through the calls it hands over.
#include <QByteArray>
#include <QByteArrayList>
#include <QColor>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace module_aide {

// What the view asks of the program.
struct TkRappels {
    // A navigation of the pages (ANouvelleFenetre: a request for a new
    // window, which never loads): true loads it in the view. The program
    // opens outside what belongs outside, and logs what it refuses.
    std::function<bool(const QUrl& AAdresse, bool ANouvelleFenetre, bool APrincipale)> Naviguer;
    // A question of the page at AAdresse; an empty answer is not sent.
    std::function<QString(const QUrl& AAdresse, const QString& AQuestion)> Repondre;
    // The end of a load, successful or not.
    std::function<void(bool AReussi)> Charge;
    // The process that shows the pages ended.
    std::function<void(int ACode)> Arrete;
    // One line of the log.
    std::function<void(const QString& ALigne)> Journaliser;
    // The help folder, with a trailing separator: the only local files any
    // request of the pages may read.
    QString Dossier;
};

struct TkTable {
    int Version;
    // The view of the pages, a child of AParent that fills it; off the
    // record (nothing of the pages is kept on disk).
    QWidget* (*Creer)(QWidget* AParent, const TkRappels& ARappels);
    void (*Charger)(QWidget* AVue, const QUrl& AAdresse);
    void (*Fond)(QWidget* AVue, const QColor& ACouleur);
    // Runs a script in the page; ARetour (may be empty) gets its value.
    void (*Executer)(QWidget* AVue, const QString& AScript, const std::function<void(const QVariant&)>& ARetour);
    QUrl (*Adresse)(QWidget* AVue);
    bool (*EnChargement)(QWidget* AVue);
};

inline constexpr int kVersion = 1;

// The engine's switches as QTWEBENGINE_CHROMIUM_FLAGS holds them, each with
// the rules ARegles (a switch, "--name=value", quoted when it holds spaces)
// added after them, but for a rule whose switch the variable names already:
// the same name, alone or with a value, not a name that only contains it.
inline QByteArray AvecRegles(const QByteArray& ADrapeaux, const QByteArrayList& ARegles) {
    const auto nom = [](QByteArray ACommutateur) {
        if (ACommutateur.size() >= 2 && ACommutateur.startsWith('"') && ACommutateur.endsWith('"'))
            ACommutateur = ACommutateur.mid(1, ACommutateur.size() - 2);
        const qsizetype egal = ACommutateur.indexOf('=');
        return egal < 0 ? ACommutateur : ACommutateur.left(egal);
    };
    // Spaces cut the switches, but not inside quotes.
    QByteArrayList presents;
    QByteArray courant;
    bool guillemets = false;
    for (const char c : ADrapeaux) {
        if (c == '"') guillemets = !guillemets;
        if (!guillemets && (c == ' ' || c == '\t' || c == '\n')) {
            if (!courant.isEmpty()) presents << nom(courant);
            courant.clear();
        } else {
            courant += c;
        }
    }
    if (!courant.isEmpty()) presents << nom(courant);
    QByteArray r = ADrapeaux;
    for (const QByteArray& regle : ARegles)
        if (!presents.contains(nom(regle))) r += (r.isEmpty() ? "" : " ") + regle;
    return r;
}

// The engine's rules for the help (see RestreindreWebRtc): no UDP that a
// proxy does not carry, and no address resolved.
inline const QByteArrayList ReglesDuMoteur{"--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
                                           "\"--host-resolver-rules=MAP * ~NOTFOUND\""};

}  // namespace module_aide

// The module's one exported entry.
extern "C" const module_aide::TkTable* ledra_module_aide();
