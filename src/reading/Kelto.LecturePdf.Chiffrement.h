#pragma once
// The standard security handler of the PDF reader. A file whose owner password
// alone is set (its user password empty) only restricts what may be done with
// it: it opens without asking, as in any viewer, and its strings and streams
// are decrypted with the key of the empty password (RC4 of 40 to 128 bits,
// AES of 128 and 256 bits, revisions 2 to 6). A file that asks for a user
// password, or uses another handler, is refused.
#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>

class TkObj;

class TkChiffrePdf {
public:
    enum class TkMethode : quint8 { mAucune, mRc4, mAes128, mAes256 };

    // Follows an object through its references, as the file that holds it does.
    using TkSuivre = std::function<const TkObj*(const TkObj*)>;

    // The handler of the encryption dictionary AEncrypt, with the first part
    // of the file's identifier; ASuivre follows the file's references. Raises
    // EPdf when the file cannot be opened without a password.
    static std::unique_ptr<TkChiffrePdf> Ouvrir(const TkSuivre& ASuivre, const TkObj* AEncrypt, const QByteArray& AIdentifiant);

    // The clear bytes of a string, or of a stream's data, of the object
    // ANum with generation AGeneration.
    QByteArray Chaine(int ANum, int AGeneration, QByteArrayView AOctets) const;
    QByteArray Flux(int ANum, int AGeneration, QByteArrayView AOctets) const;
    // False when the metadata streams are left in clear.
    bool MetadonneesChiffrees() const { return FMetadonnees; }

private:
    QByteArray Dechiffrer(TkMethode AMethode, int ANum, int AGeneration, QByteArrayView AOctets) const;

    QByteArray FCle;
    TkMethode FChaines = TkMethode::mAucune, FFlux = TkMethode::mAucune;
    bool FMetadonnees = true;
};

// RC4 of AOctets under ACle (its own inverse).
QByteArray Rc4(QByteArrayView ACle, QByteArrayView AOctets);
