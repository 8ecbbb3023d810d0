#include "Orv.Core.Secret.h"

#include <QByteArray>
#include <openssl/crypto.h>
#include <optional>

#include "Hote.Secret.h"

namespace {

// Bound to every protected secret as associated data: changing it makes
// every stored secret unreadable.
constexpr char EntropiePoste[] = "Orv Ledra/Orv.Core.Secret - secrets du poste, forme 1";
static_assert(sizeof(EntropiePoste) - 1 == 53);

// First byte of the sealed blob, so that another form can follow one day.
constexpr char FormeProtegee = 1;

// A protected refresh token is a few kilobytes; anything far beyond is not ours.
constexpr qsizetype TailleMaxProtegee = 1024 * 1024;

QByteArray Entropie() { return QByteArray::fromRawData(EntropiePoste, sizeof(EntropiePoste) - 1); }

void Effacer(QByteArray& AOctets) {
    if (!AOctets.isEmpty()) OPENSSL_cleanse(AOctets.data(), static_cast<size_t>(AOctets.size()));
}

}  // namespace

QString ProtegerSecret(const QString& ATexte) {
    if (ATexte.isEmpty()) return QString();
    std::optional<QByteArray> cle = CleDuPoste();
    if (!cle) return QString();
    QByteArray clair = ATexte.toUtf8();
    const std::optional<QByteArray> scelle = ChiffrerAesGcm(*cle, clair, Entropie());
    Effacer(clair);
    Effacer(*cle);
    if (!scelle) return QString();
    return QString::fromLatin1((FormeProtegee + *scelle).toBase64());
}

QString DeprotegerSecret(const QString& ATexte) {
    const QString texte = ATexte.trimmed();
    if (texte.isEmpty() || texte.size() > TailleMaxProtegee) return QString();
    const QByteArray base64 = texte.toLatin1();
    const QByteArray::FromBase64Result lu =
        QByteArray::fromBase64Encoding(base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Only the one canonical spelling is accepted, so that no altered
    // character (a padding bit, a non-Latin-1 character) goes unnoticed.
    if (!lu || lu.decoded.isEmpty() || lu.decoded.toBase64() != base64 || lu.decoded.at(0) != FormeProtegee)
        return QString();
    std::optional<QByteArray> cle = CleDuPoste();
    if (!cle) return QString();
    std::optional<QByteArray> clair = DechiffrerAesGcm(*cle, lu.decoded.mid(1), Entropie());
    Effacer(*cle);
    if (!clair) return QString();
    const QString secret = QString::fromUtf8(*clair);
    Effacer(*clair);
    return secret;
}
