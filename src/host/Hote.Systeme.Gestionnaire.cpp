// The file manager reached through the session bus, in an object of its own:
// a program that never shows a file in it does not load the bus library.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>
#include <mutex>

#include "Hote.Systeme.h"

namespace {
std::mutex VerrouGestionnaire;
std::function<bool(const QString&)>& Gestionnaire() {
    static std::function<bool(const QString&)> g;
    return g;
}
}  // namespace

void PoserGestionnaire(std::function<bool(const QString& AFichier)> AGestionnaire) {
    std::lock_guard v(VerrouGestionnaire);
    Gestionnaire() = std::move(AGestionnaire);
}

bool SelectionnerDansGestionnaire(const QString& AFichier) {
    std::function<bool(const QString&)> remplacant;
    {
        std::lock_guard v(VerrouGestionnaire);
        remplacant = Gestionnaire();
    }
    if (remplacant) return remplacant(QFileInfo(AFichier).absoluteFilePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString uri = QUrl::fromLocalFile(QFileInfo(AFichier).absoluteFilePath()).toString(QUrl::FullyEncoded);
    QDBusMessage appel = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    appel << QStringList{uri} << QString();
    // A real reply, or the caller opens the folder: a missing or silent file
    // manager must not leave the user with nothing shown.
    const QDBusMessage reponse = bus.call(appel, QDBus::Block, DelaiGestionnaireMs);
    return reponse.type() == QDBusMessage::ReplyMessage;
}
