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
    struct TkInterne;
    std::unique_ptr<TkInterne> F;
};
