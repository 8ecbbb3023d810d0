/*
 * Makes an Ed25519 key pair with OpenSSL and keeps it behind a plain pointer until destruction.
 * Signer turns a file and a version into one line of text and hands it to SignerTexte, which signs
 * the bytes it is given as they are.
 */
#include "FauxSignataire.h"

#include <QCryptographicHash>
#include <openssl/evp.h>

#include <stdexcept>

TkFauxSignataire::TkFauxSignataire() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* cle = nullptr;
    // The tests run in order and stop at the first failure. Freeing a null context is allowed, so
    // one branch covers all three.
    if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &cle) != 1) {
        EVP_PKEY_CTX_free(ctx);
        throw std::runtime_error("clé de test");
    }
    EVP_PKEY_CTX_free(ctx);
    FCle = cle;
}

TkFauxSignataire::~TkFauxSignataire() { EVP_PKEY_free(static_cast<EVP_PKEY*>(FCle)); }

QByteArray TkFauxSignataire::ClePublique() const {
    QByteArray r(32, '\0');
    size_t n = 32;
    EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(FCle), reinterpret_cast<unsigned char*>(r.data()), &n);
    return r;
}

QString TkFauxSignataire::SignerTexte(const QByteArray& AMessage) const {
    QByteArray signature(64, '\0');
    size_t n = 64;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // No digest is named because Ed25519 does its own hashing, and the message must be signed in a
    // single call.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(FCle));
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &n,
                   reinterpret_cast<const unsigned char*>(AMessage.constData()), static_cast<size_t>(AMessage.size()));
    EVP_MD_CTX_free(ctx);
    return QString::fromLatin1(signature.toBase64());
}

QString TkFauxSignataire::Signer(const QByteArray& AOctets, const QString& AVersion) const {
    // The version is trimmed before signing, so " 1.2 " and "1.2" give the same signature.
    return SignerTexte((Sha256Hex(AOctets) + QLatin1Char(' ') + AVersion.trimmed()).toUtf8());
}

QString Sha256Hex(const QByteArray& AOctets) {
    return QString::fromLatin1(QCryptographicHash::hash(AOctets, QCryptographicHash::Sha256).toHex());
}
