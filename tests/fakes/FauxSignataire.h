#pragma once
// A throw-away Ed25519 key pair made at run time, standing for the maker who
// signs installers: its public key is given to the program through its test
// seam, and it signs "<sha256> <version>" as the maker does. No private key
// is ever stored.
#include <QByteArray>
#include <QString>

class TkFauxSignataire {
public:
    TkFauxSignataire();
    ~TkFauxSignataire();
    TkFauxSignataire(const TkFauxSignataire&) = delete;
    TkFauxSignataire& operator=(const TkFauxSignataire&) = delete;

    QByteArray ClePublique() const;  // 32 raw bytes
    // Base64 of the signature of the SHA-256 of AOctets (lower-case hex), a blank and AVersion.
    QString Signer(const QByteArray& AOctets, const QString& AVersion) const;
    QString SignerTexte(const QByteArray& AMessage) const;

private:
    void* FCle = nullptr;
};

// The lower-case hexadecimal SHA-256 of AOctets.
QString Sha256Hex(const QByteArray& AOctets);
