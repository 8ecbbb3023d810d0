/*
 * Inflates zlib streams under a caller's size limit, and deflates whole buffers. Both inflating
 * loops feed zlib input in chunks and grow the output as needed, but they differ on failure:
 * Inflater gives all or nothing, while InflaterDebut keeps whatever came out before the stream
 * stopped.
 */
#include "Hote.Compression.h"

#include <zlib.h>

#include <new>

std::optional<QByteArray> Inflater(QByteArrayView ADonnees, qsizetype AMax, qsizetype AAttendu) {
    return Inflater(QList<QByteArrayView>{ADonnees}, AMax, AAttendu);
}

std::optional<QByteArray> Inflater(const QList<QByteArrayView>& AMorceaux, qsizetype AMax, qsizetype AAttendu) {
    if (AMax <= 0) return std::nullopt;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return std::nullopt;
    // Releases zlib's state on every way out, early returns and a failed allocation included.
    struct TkFin {
        z_stream* F;
        ~TkFin() { inflateEnd(F); }
    } fin{&zs};

    QByteArray sortie;
    qsizetype total = 0;
    for (const QByteArrayView& m : AMorceaux) total += m.size();
    // Without an expected size, four times the compressed size is the first guess, and at least
    // 4096 bytes; a wrong guess only costs regrowth or spare room.
    const qsizetype depart = AAttendu > 0 ? AAttendu : qMax<qsizetype>(4096, total * 4);
    sortie.resize(qMin(AMax, depart));
    qsizetype suivant = 0;
    const unsigned char* entree = nullptr;
    qsizetype resteEntree = 0;
    qsizetype produits = 0;
    for (;;) {
        // A loop, not a single test, so that empty pieces are skipped.
        while (resteEntree == 0 && suivant < AMorceaux.size()) {
            entree = reinterpret_cast<const unsigned char*>(AMorceaux[suivant].data());
            resteEntree = AMorceaux[suivant].size();
            ++suivant;
        }
        if (zs.avail_in == 0 && resteEntree > 0) {
            // zlib counts in 32-bit uInt while sizes here are 64-bit, so a piece over 1 GiB is
            // handed over in several rounds.
            const uInt morceau = uInt(qMin<qsizetype>(resteEntree, 1 << 30));
            zs.next_in = const_cast<Bytef*>(entree);
            zs.avail_in = morceau;
            entree += morceau;
            resteEntree -= morceau;
        }
        // A full output at AMax may still see the stream's end, whose
        // checksum can come in a later piece: one spare byte tells whether
        // the stream would give more.
        const bool plein = produits == sortie.size() && sortie.size() >= AMax;
        // Doubles up to the limit: from 400 with AMax 1000, the sizes go 800, then 1000.
        if (produits == sortie.size() && !plein) sortie.resize(qMin(AMax, sortie.size() * 2));
        unsigned char temoin = 0;
        const uInt place = plein ? 1 : uInt(qMin<qsizetype>(sortie.size() - produits, 1 << 30));
        zs.next_out = plein ? &temoin : reinterpret_cast<Bytef*>(sortie.data() + produits);
        zs.avail_out = place;
        const int r = inflate(&zs, Z_NO_FLUSH);
        // The spare byte was filled, so the stream holds more than AMax bytes.
        if (plein && zs.avail_out == 0) return std::nullopt;
        if (!plein) produits += place - zs.avail_out;
        if (r == Z_STREAM_END) break;
        // Z_BUF_ERROR only means that this call could make no progress; the next round may bring
        // input or room.
        if (r != Z_OK && r != Z_BUF_ERROR) return std::nullopt;
        // No way forward: the input is used up and the output still has room.
        if (zs.avail_in == 0 && resteEntree == 0 && suivant == AMorceaux.size() && zs.avail_out > 0) return std::nullopt;
    }
    sortie.truncate(produits);
    return sortie;
}

TkInflationPartielle InflaterDebut(QByteArrayView ADonnees, qsizetype AMax) {
    TkInflationPartielle r;
    if (ADonnees.isEmpty() || AMax < 0) return r;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return r;
    struct TkFin {
        z_stream* F;
        ~TkFin() { inflateEnd(F); }
    } fin{&zs};

    constexpr qsizetype kFenetre = 65536;
    const auto* entree = reinterpret_cast<const unsigned char*>(ADonnees.data());
    qsizetype resteEntree = ADonnees.size();
    qsizetype produits = 0;
    for (;;) {
        if (zs.avail_in == 0 && resteEntree > 0) {
            const uInt morceau = uInt(qMin<qsizetype>(resteEntree, 1 << 30));
            zs.next_in = const_cast<Bytef*>(entree);
            zs.avail_in = morceau;
            entree += morceau;
            resteEntree -= morceau;
        }
        // One byte beyond the bound tells a stream that passes it.
        const qsizetype place = qMin(kFenetre, AMax + 1 - produits);
        // Grows with the bytes really produced, so a large AMax alone does not reserve memory. The
        // extra byte makes the excess visible: with AMax 10, an 11th byte sets Depasse and 10 are
        // kept.
        if (r.Octets.size() < produits + place) r.Octets.resize(qMin(AMax + 1, qMax(produits + place, r.Octets.size() * 2)));
        zs.next_out = reinterpret_cast<Bytef*>(r.Octets.data() + produits);
        zs.avail_out = uInt(place);
        const int code = inflate(&zs, Z_SYNC_FLUSH);
        const qsizetype ecrits = place - qsizetype(zs.avail_out);
        produits += ecrits;
        if (produits > AMax) {
            r.Depasse = true;
            produits = AMax;
            break;
        }
        // Reached after the output is counted, so bytes inflated before a fault stay in the
        // result. The normal stream end leaves here too.
        if (code != Z_OK) break;
        if (ecrits == 0 && zs.avail_in == 0 && resteEntree == 0) break;
    }
    r.Octets.truncate(produits);
    return r;
}

QByteArray Deflater(QByteArrayView ADonnees) {
    // compressBound gives the worst-case size, so one call is enough. taille goes in as the
    // capacity and comes back as the length written, which the truncate relies on.
    uLongf taille = compressBound(uLong(ADonnees.size()));
    QByteArray sortie(qsizetype(taille), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(sortie.data()), &taille, reinterpret_cast<const Bytef*>(ADonnees.data()),
                  uLong(ADonnees.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    sortie.truncate(qsizetype(taille));
    return sortie;
}
