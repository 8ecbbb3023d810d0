// What the benchmarks of the office readers share: a temporary folder for the
// packages they write, and the writing of a package's member.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <cstdlib>
#include <zip.h>

// The benchmark's temporary folder, removed at its end.
inline QTemporaryDir& DossierBanc() {
    static QTemporaryDir d;
    return d;
}

// Adds the member ANom holding AOctets to the package being written; the
// bytes must live until the package is closed.
inline void AjouterMembre(zip_t* AArchive, const char* ANom, const QByteArray& AOctets) {
    zip_source_t* s = zip_source_buffer(AArchive, AOctets.constData(), zip_uint64_t(AOctets.size()), 0);
    if (!s || zip_file_add(AArchive, ANom, s, 0) < 0) std::abort();
}
