#include "Hote.ProfilSrgb.h"

#include <lcms2.h>

namespace {

QByteArray Construire() {
    cmsHPROFILE profil = cmsCreate_sRGBProfile();
    if (profil == nullptr) return QByteArray();
    cmsSetProfileVersion(profil, 2.1);
    cmsSetDeviceClass(profil, cmsSigDisplayClass);
    cmsUInt32Number taille = 0;
    QByteArray octets;
    if (cmsSaveProfileToMem(profil, nullptr, &taille) && taille >= 128) {
        octets.resize(qsizetype(taille));
        if (!cmsSaveProfileToMem(profil, octets.data(), &taille)) octets.clear();
    }
    cmsCloseProfile(profil);
    if (octets.size() < 128) return QByteArray();
    // The header's creation moment (bytes 24 to 35, six big-endian numbers)
    // would be the time of the run: a fixed one keeps the bytes stable.
    static const unsigned char Moment[12] = {0x07, 0xE8, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};  // 2024-01-01 00:00:00
    for (int i = 0; i < 12; ++i) octets[24 + i] = char(Moment[i]);
    return octets;
}

}  // namespace

QByteArray ProfilSrgbIcc() {
    static const QByteArray profil = Construire();
    return profil;
}
