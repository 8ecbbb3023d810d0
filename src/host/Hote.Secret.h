#pragma once
// The workstation secret store: a random 256-bit key kept in a file that only
// its owner can read, in the user's configuration folder (outside the data
// folder, so backups and copies of a company base never carry it), and
// AES-256-GCM sealing under that key. Nothing here logs a key or a secret.
#include <QByteArray>
#include <QString>
#include <optional>

inline constexpr int TailleCleAes = 32;
inline constexpr int TailleNonceAes = 12;
inline constexpr int TailleEtiquetteAes = 16;

// "<configuration folder>/Orv Verizuzezozo/Orv Ledra/cle-du-poste"; empty when
// the configuration folder cannot be known.
QString FichierCleDuPoste();
// Tests keep the key elsewhere; an empty text restores the real place.
void PoserFichierCleDuPoste(const QString& AChemin);

// The workstation key (TailleCleAes bytes). The first call on the workstation
// creates it, mode 0600, complete before it becomes visible; when several
// threads or processes ask first at the same moment, all get the one key that
// landed first. A key file that is not a key (wrong size) is set aside under
// "<name>.illisible-<moment>" and a new key is made; a file of another owner,
// or one that cannot be read, is left alone and gives nullopt.
std::optional<QByteArray> CleDuPoste();

// AES-256-GCM under ACle (TailleCleAes bytes) with a random nonce:
// nonce | cipher text | tag. nullopt when the key has the wrong size or the
// cipher fails.
std::optional<QByteArray> ChiffrerAesGcm(const QByteArray& ACle, const QByteArray& AClair,
                                         const QByteArray& ADonneesAssociees);
// The clear bytes of a ChiffrerAesGcm result; nullopt when the key, the
// associated data or any byte of the sealed form differs.
std::optional<QByteArray> DechiffrerAesGcm(const QByteArray& ACle, const QByteArray& AScelle,
                                           const QByteArray& ADonneesAssociees);

// ACompte random bytes from the system's generator; raises Exception when it fails.
QByteArray OctetsAleatoires(int ACompte);
