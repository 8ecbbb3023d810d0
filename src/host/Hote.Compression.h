#pragma once
// Bounded zlib inflating, shared by every reader of compressed outside bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// A zlib stream inflated to at most AMax bytes; nothing when it is damaged,
// cut short or larger than that. AAttendu, when positive, is the size the
// caller expects: the output buffer starts at that size (never above AMax).
std::optional<QByteArray> Inflater(QByteArrayView ADonnees, qsizetype AMax, qsizetype AAttendu = 0);
// The same stream given in pieces (the IDAT chunks of a PNG), read in order.
std::optional<QByteArray> Inflater(const QList<QByteArrayView>& AMorceaux, qsizetype AMax, qsizetype AAttendu = 0);

// The readable beginning of a zlib stream: what inflates before its end, a
// fault or a cut, never more than AMax bytes. Depasse when the stream would
// give more than that (Octets then holds the first AMax bytes).
struct TkInflationPartielle {
    QByteArray Octets;
    bool Depasse = false;
};
TkInflationPartielle InflaterDebut(QByteArrayView ADonnees, qsizetype AMax);

// A zlib stream of the bytes at the default level (the same bytes every run).
QByteArray Deflater(QByteArrayView ADonnees);
