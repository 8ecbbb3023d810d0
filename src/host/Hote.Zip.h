#pragma once
// Members of a ZIP package (workbooks, word-processing documents) read by
// their exact name, which is never used as a path. The inflated size is
// counted while reading, never taken from the archive's own headers.
#include <QByteArray>
#include <QString>
#include <memory>

#include "Hote.Exception.h"

// A short French text naming the failure ("ce n'est pas une archive ZIP",
// "archive abîmée", ...), meant to be quoted inside a reader's own sentence.
ORV_EXCEPTION(EZip, Exception);

class TkArchiveZip {
public:
    static constexpr qint64 OctetsMaxMembre = 100LL * 1024 * 1024;
    static constexpr qint64 OctetsMaxPaquet = 256LL * 1024 * 1024;
    static constexpr qint64 MembresMax = 65536;

    // Opens the file for reading; raises EZip.
    explicit TkArchiveZip(const QString& AFichier);
    ~TkArchiveZip();
    TkArchiveZip(const TkArchiveZip&) = delete;
    TkArchiveZip& operator=(const TkArchiveZip&) = delete;

    bool Contient(const QString& ANom) const;
    // False and no bytes when there is no such member; raises EZip when it is
    // damaged or inflates past OctetsMaxMembre or, with what was read before
    // from this archive, past OctetsMaxPaquet.
    bool Lire(const QString& ANom, QByteArray& AOctets);

    // Tests lower the limits (0 restores them).
    static void PoserLimites(qint64 AMembre, qint64 APaquet);

private:
    friend class TkFluxMembreZip;
    struct TkInterne;
    std::unique_ptr<TkInterne> F;
};

// One member read piece by piece, under the same bounds as TkArchiveZip::Lire:
// a large part is never held whole in memory.
class TkFluxMembreZip {
public:
    // Existe() is false when the archive has no such member; raises EZip when it cannot be opened.
    TkFluxMembreZip(TkArchiveZip& AArchive, const QString& ANom);
    ~TkFluxMembreZip();
    TkFluxMembreZip(const TkFluxMembreZip&) = delete;
    TkFluxMembreZip& operator=(const TkFluxMembreZip&) = delete;

    bool Existe() const { return FMembre != nullptr; }
    // Up to ATaille inflated bytes, 0 at the end; raises EZip as Lire does.
    qint64 Lire(char* ADestination, qint64 ATaille);

private:
    TkArchiveZip& FArchive;
    struct zip_file* FMembre = nullptr;
    qint64 FMax = 0;
    qint64 FProduits = 0;
};
