/*
 * Opens the standard encryption of a PDF with the empty user password and decrypts its strings and
 * streams. Ouvrir reads the encryption dictionary, picks one method for strings and one for
 * streams, derives the file key and proves it against U before handing out an object; whatever it
 * does not accept raises EPdf. Chaine and Flux then pass their own method to Dechiffrer, which
 * works from that one file key, mixed with the object and generation numbers except under AES-256.
 */
#include "Kelto.LecturePdf.Chiffrement.h"

#include <QCryptographicHash>
#include <array>
#include <cmath>
#include <openssl/evp.h>

#include "Kelto.LecturePdf.Objets.h"
#include "Orv.Langue.h"

namespace {
// Stands for the empty password in revisions 2 to 4: hashed in front of O to derive the key, then
// used again to check U.
constexpr std::array<unsigned char, 32> kBourrage = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                                     0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                                     0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
// The size is given because the table holds zero bytes, at which a C string would end.
const QByteArray kPadding(reinterpret_cast<const char*>(kBourrage.data()), qsizetype(kBourrage.size()));

[[noreturn]] void Refuser() { throw EPdf(Traduire(QStringLiteral("Ce PDF est chiffré : il se lit en image."))); }

QByteArray Md5(QByteArrayView AOctets) { return QCryptographicHash::hash(AOctets, QCryptographicHash::Md5); }
QByteArray Sha(QByteArrayView AOctets, QCryptographicHash::Algorithm AAlgo) { return QCryptographicHash::hash(AOctets, AAlgo); }

class TkContexteAes {
public:
    TkContexteAes() : Ctx(EVP_CIPHER_CTX_new()) {}
    ~TkContexteAes() { EVP_CIPHER_CTX_free(Ctx); }
    // A copy would free the same context twice.
    TkContexteAes(const TkContexteAes&) = delete;
    TkContexteAes& operator=(const TkContexteAes&) = delete;
    EVP_CIPHER_CTX* Ctx;
};

// AES in CBC mode without padding over whole blocks; ACle of 16 or 32 bytes,
// AIv of 16. Raises EPdf when the library fails.
QByteArray AesCbc(bool AChiffrer, QByteArrayView ACle, QByteArrayView AIv, QByteArrayView AOctets) {
    // A trailing partial block is dropped: 40 bytes give 32.
    const qsizetype n = AOctets.size() - AOctets.size() % 16;
    QByteArray r(n, Qt::Uninitialized);
    if (n == 0) return r;
    TkContexteAes c;
    const EVP_CIPHER* algo = ACle.size() == 32 ? EVP_aes_256_cbc() : EVP_aes_128_cbc();
    const auto* cle = reinterpret_cast<const unsigned char*>(ACle.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(AIv.data());
    int ecrits = 0;
    // The context is tested first, as its allocation may return null. With padding left on,
    // decryption would hold back the last block and fewer than n bytes would be written; the final
    // test also ensures that no uninitialised byte of r is returned.
    const bool ok = c.Ctx && EVP_CipherInit_ex(c.Ctx, algo, nullptr, cle, iv, AChiffrer ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(c.Ctx, 0) == 1 &&
                    EVP_CipherUpdate(c.Ctx, reinterpret_cast<unsigned char*>(r.data()), &ecrits,
                                     reinterpret_cast<const unsigned char*>(AOctets.data()), int(n)) == 1 &&
                    ecrits == n;
    if (!ok) throw EPdf(QStringLiteral("Le PDF ne peut pas être déchiffré."));
    return r;
}

// The hash of a password with its salt from revision 6 on (the salted hash
// mixed with AES-128 and the three SHA-2 sizes, at least 64 rounds); from
// revision 5 the plain SHA-256.
QByteArray Hacher(int ARevision, QByteArrayView AMotDePasse, QByteArrayView ASel) {
    QByteArray k = Sha(AMotDePasse.toByteArray() + ASel.toByteArray(), QCryptographicHash::Sha256);
    if (ARevision < 6) return k;
    QByteArray e;
    // The count is tested first, so e.back() is not reached while e is still empty. From 64 rounds
    // on, the last byte decides: at tour = 64 a last byte of 32 stops the loop and 33 runs another
    // round.
    for (int tour = 0; tour < 64 || static_cast<unsigned char>(e.back()) > tour - 32;) {
        const QByteArray morceau = AMotDePasse.toByteArray() + k;
        // Repeating 64 times makes any length a multiple of 16, so AesCbc drops nothing.
        const QByteArray k1 = morceau.repeated(64);
        e = AesCbc(true, QByteArrayView(k).first(16), QByteArrayView(k).sliced(16, 16), k1);
        int somme = 0;
        // As 256 leaves 1 when divided by 3, the sum of the bytes has the same remainder as the 16
        // bytes read as one big number.
        for (int i = 0; i < 16; ++i) somme += static_cast<unsigned char>(e[i]);
        static constexpr QCryptographicHash::Algorithm kAlgos[] = {QCryptographicHash::Sha256, QCryptographicHash::Sha384,
                                                                   QCryptographicHash::Sha512};
        k = Sha(e, kAlgos[somme % 3]);
        ++tour;
        if (tour > 1000) break;  // the last byte ends it within 256 rounds; a bound all the same
    }
    // The last round may have left 48 or 64 bytes.
    return k.first(32);
}

// A missing or mistyped entry becomes an empty string, which the length checks in Ouvrir then
// refuse.
QByteArray ChaineDe(const TkObj* AObjet) { return AObjet && AObjet->Genre == TkGenre::gChaine ? AObjet->Octets : QByteArray(); }
}  // namespace

// The same call encrypts and decrypts, since the key stream is only combined by XOR. Indices are
// unsigned char so that they wrap at 256.
QByteArray Rc4(QByteArrayView ACle, QByteArrayView AOctets) {
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i) s[size_t(i)] = static_cast<unsigned char>(i);
    // An empty key would make the modulo below divide by zero.
    if (!ACle.isEmpty()) {
        unsigned char j = 0;
        for (int i = 0; i < 256; ++i) {
            j = static_cast<unsigned char>(j + s[size_t(i)] + static_cast<unsigned char>(ACle[i % ACle.size()]));
            std::swap(s[size_t(i)], s[j]);
        }
    }
    QByteArray r(AOctets.size(), Qt::Uninitialized);
    unsigned char i = 0, j = 0;
    for (qsizetype n = 0; n < AOctets.size(); ++n) {
        ++i;
        j = static_cast<unsigned char>(j + s[i]);
        std::swap(s[i], s[j]);
        r[n] = char(static_cast<unsigned char>(AOctets[n]) ^ s[static_cast<unsigned char>(s[i] + s[j])]);
    }
    return r;
}

// Never returns null: it gives an object holding a proven key or raises.
std::unique_ptr<TkChiffrePdf> TkChiffrePdf::Ouvrir(const TkSuivre& ASuivre, const TkObj* AEncrypt, const QByteArray& AIdentifiant) {
    const TkObj* e = ASuivre(AEncrypt);
    if (!e || e->Genre != TkGenre::gDico) Refuser();
    const TkObj* filtre = ASuivre(e->Cle(u"Filter"));
    if (!filtre || filtre->Genre != TkGenre::gNom || filtre->Octets != "Standard") Refuser();
    const auto entier = [&](QStringView ACle, int ADefaut) {
        const TkObj* o = ASuivre(e->Cle(ACle));
        // The bound keeps the conversion to int defined; a missing, mistyped or huge value takes
        // the default.
        return o && o->Genre == TkGenre::gNombre && std::abs(o->Nombre) < 1e9 ? int(o->Nombre) : ADefaut;
    };
    const int v = entier(u"V", 0);
    const int revision = entier(u"R", 0);
    const QByteArray o = ChaineDe(ASuivre(e->Cle(u"O")));
    const QByteArray u = ChaineDe(ASuivre(e->Cle(u"U")));
    auto r = std::make_unique<TkChiffrePdf>();
    if (const TkObj* m = ASuivre(e->Cle(u"EncryptMetadata")); m && m->Genre == TkGenre::gBool) r->FMetadonnees = m->Nombre != 0;

    // The methods: one for the whole file up to V 2, the crypt filters named for strings and streams from V 4.
    int longueur = v == 1 ? 40 : entier(u"Length", 40);
    if (v == 1 || v == 2) {
        r->FChaines = r->FFlux = TkMethode::mRc4;
    } else if (v == 4 || v == 5) {
        const TkObj* filtres = ASuivre(e->Cle(u"CF"));
        // Besides returning the method, this may change longueur, so both calls must come before
        // the key is derived.
        const auto methode = [&](QStringView ACle) {
            const TkObj* nom = ASuivre(e->Cle(ACle));
            if (!nom || nom->Genre != TkGenre::gNom || nom->Octets == "Identity") return TkMethode::mAucune;
            const TkObj* cf = filtres && filtres->Genre == TkGenre::gDico ? ASuivre(filtres->Cle(nom->Nom())) : nullptr;
            const TkObj* cfm = cf && cf->Genre == TkGenre::gDico ? ASuivre(cf->Cle(u"CFM")) : nullptr;
            if (!cfm || cfm->Genre != TkGenre::gNom) Refuser();
            if (cfm->Octets == "None") return TkMethode::mAucune;
            if (cfm->Octets == "V2") {
                // A length of 16 or less is taken as bytes: 16 gives 128 bits, while 128 stays
                // 128.
                if (const TkObj* l = ASuivre(cf->Cle(u"Length")); l && l->Genre == TkGenre::gNombre && v == 4)
                    longueur = l->Nombre <= 16 ? int(l->Nombre) * 8 : int(l->Nombre);  // in bytes or in bits, as written
                return TkMethode::mRc4;
            }
            if (cfm->Octets == "AESV2") return TkMethode::mAes128;
            if (cfm->Octets == "AESV3") return TkMethode::mAes256;
            Refuser();
        };
        r->FChaines = methode(u"StrF");
        r->FFlux = methode(u"StmF");
        // Without this the default of 40 would stand and give a 5-byte key.
        if (v == 4 && !e->Cle(u"Length")) longueur = 128;
    } else {
        Refuser();
    }

    if (revision >= 2 && revision <= 4) {
        // These bounds keep n between 5 and 16, within an MD5 result, and make the first(32) calls
        // below valid.
        if (longueur < 40 || longueur > 128 || longueur % 8 != 0 || o.size() < 32 || u.size() < 32) Refuser();
        const qsizetype n = revision == 2 ? 5 : longueur / 8;
        const TkObj* p = ASuivre(e->Cle(u"P"));
        // Written signed or unsigned: its low 32 bits count.
        const quint32 permissions = p && p->Genre == TkGenre::gNombre && std::abs(p->Nombre) < 1e12
                                        ? quint32(qint64(std::llround(p->Nombre)) & 0xFFFFFFFF)
                                        : 0;
        QByteArray a = kPadding + o.first(32);
        // Low byte first: -44, or 4294967252 unsigned, adds D4 FF FF FF.
        for (int i = 0; i < 4; ++i) a += char((permissions >> (8 * i)) & 0xFF);
        a += AIdentifiant;
        if (revision >= 4 && !r->FMetadonnees) a += QByteArray(4, char(0xFF));
        QByteArray cle = Md5(a);
        // Each round hashes only the first n bytes of the previous result, so a 40-bit key feeds 5
        // bytes back.
        if (revision >= 3)
            for (int i = 0; i < 50; ++i) cle = Md5(QByteArrayView(cle).first(n));
        cle.truncate(n);
        // The empty user password opens the file when it gives back U.
        bool ouvre;
        if (revision == 2) {
            ouvre = Rc4(cle, kPadding) == u.first(32);
        } else {
            // Twenty RC4 passes in all, the first with the key itself, the others with each key
            // byte XORed with 1 to 19. The result is 16 bytes long, hence the shorter comparison
            // with U.
            QByteArray x = Rc4(cle, Md5(kPadding + AIdentifiant));
            for (int i = 1; i <= 19; ++i) {
                QByteArray k = cle;
                for (char& c : k) c = char(c ^ i);
                x = Rc4(k, x);
            }
            ouvre = x == u.first(16);
        }
        if (!ouvre) Refuser();
        r->FCle = cle;
    } else if (revision == 5 || revision == 6) {
        const QByteArray ue = ChaineDe(ASuivre(e->Cle(u"UE")));
        // U holds a 32-byte hash, then two salts of 8 bytes: the first checks the password, the
        // second derives the key that unwraps UE.
        if (u.size() < 48 || ue.size() < 32) Refuser();
        if (Hacher(revision, {}, u.sliced(32, 8)) != u.first(32)) Refuser();
        const QByteArray intermediaire = Hacher(revision, {}, u.sliced(40, 8));
        // The 32-byte intermediate key selects AES-256, and the file key comes out at 32 bytes.
        r->FCle = AesCbc(false, intermediaire, QByteArray(16, '\0'), ue.first(32));
    } else {
        Refuser();
    }
    return r;
}

QByteArray TkChiffrePdf::Dechiffrer(TkMethode AMethode, int ANum, int AGeneration, QByteArrayView AOctets) const {
    if (AMethode == TkMethode::mAucune) return QByteArray(AOctets.data(), AOctets.size());
    QByteArray cle = FCle;
    if (AMethode != TkMethode::mAes256) {
        // Low bytes first: object 300 adds 2C 01 00.
        for (int i = 0; i < 3; ++i) cle += char((quint32(ANum) >> (8 * i)) & 0xFF);
        for (int i = 0; i < 2; ++i) cle += char((quint32(AGeneration) >> (8 * i)) & 0xFF);
        if (AMethode == TkMethode::mAes128) cle += "sAlT";
        // Five bytes longer than the file key, up to the 16 of MD5: 5 gives 10, 16 stays 16.
        cle = Md5(cle).first(qMin<qsizetype>(FCle.size() + 5, 16));
    }
    if (AMethode == TkMethode::mRc4) return Rc4(cle, AOctets);
    // AES: the first block is the initialisation vector, the last ends with its padding.
    if (AOctets.size() < 32) return {};
    // AesCbc would read 16 bytes from a shorter key, such as the 10 derived from a 5-byte file
    // key.
    if (cle.size() != 16 && cle.size() != 32) return {};
    QByteArray r = AesCbc(false, cle, AOctets.first(16), AOctets.sliced(16));
    const int bourrage = r.isEmpty() ? 0 : static_cast<unsigned char>(r.back());
    // A last byte outside 1 to 16 is no padding length, and the text is then kept whole.
    if (bourrage >= 1 && bourrage <= 16 && bourrage <= r.size()) r.chop(bourrage);
    return r;
}

QByteArray TkChiffrePdf::Chaine(int ANum, int AGeneration, QByteArrayView AOctets) const {
    return Dechiffrer(FChaines, ANum, AGeneration, AOctets);
}

QByteArray TkChiffrePdf::Flux(int ANum, int AGeneration, QByteArrayView AOctets) const {
    return Dechiffrer(FFlux, ANum, AGeneration, AOctets);
}
