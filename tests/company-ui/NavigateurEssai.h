#pragma once
// The test plays the user's browser in the one-click consent: it reads the
// consent page's address, has the fake service issue a code for it, and
// comes back to the loopback listener as the service's redirection would.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "FauxJetons.h"
#include "Orv.FE.Autorisation.h"

inline QString ParametreDe(const QString& AUrl, const QString& ANom) {
    return QUrlQuery(QUrl(AUrl)).queryItemValue(ANom, QUrl::FullyDecoded);
}

// One GET on the listener's port; the whole answer, empty when nothing listens.
inline QByteArray DemanderAuRetour(int APort, const QString& AChemin) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return {};
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<quint16>(APort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray r;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        const QByteArray requete = "GET " + AChemin.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        (void)::send(s, requete.constData(), static_cast<size_t>(requete.size()), MSG_NOSIGNAL);
        char tampon[4096];
        for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;) r.append(tampon, static_cast<qsizetype>(n));
    }
    ::close(s);
    return r;
}

// The address the redirection of the consent page leads to.
inline int PortDeRetour(const QString& AUrlPage) { return QUrl(ParametreDe(AUrlPage, QStringLiteral("redirect_uri"))).port(); }

// The user consented: the service issued ACode for this page and sends the browser back.
inline QByteArray Consentir(TkFauxJetons& AJetons, const QString& AUrlPage, const std::string& ACode = "code-essai") {
    AJetons.AjouterCode(ACode, ParametreDe(AUrlPage, QStringLiteral("redirect_uri")).toStdString(),
                        ParametreDe(AUrlPage, QStringLiteral("client_id")).toStdString(),
                        ParametreDe(AUrlPage, QStringLiteral("code_challenge")).toStdString());
    return DemanderAuRetour(PortDeRetour(AUrlPage), QStringLiteral("/superpdp?code=%1&state=%2")
                                                        .arg(QString::fromStdString(ACode),
                                                             ParametreDe(AUrlPage, QStringLiteral("state"))));
}

// The user refused at the service.
inline QByteArray Refuser(const QString& AUrlPage) {
    return DemanderAuRetour(PortDeRetour(AUrlPage),
                            QStringLiteral("/superpdp?error=access_denied&error_description=Refus%20de%20l%27utilisateur&state=%1")
                                .arg(ParametreDe(AUrlPage, QStringLiteral("state"))));
}
