#pragma once
// Is a file a PDF, and where is the invoice XML a Factur-X PDF carries?
// A plain scan of the bytes: no cross-reference table, object stream or
// trailer is read. Nothing here raises.
#include <QByteArray>
#include <QByteArrayView>

// The first five bytes are "%PDF-"; a signature further into the file is not recognised.
bool EstPdf(QByteArrayView AOctets);

// A quick filter, not a parse: a "<" and one of the CII or UBL (Invoice,
// CreditNote) markers, once any UTF-8 byte-order mark is removed.
bool EstXmlFacture(QByteArrayView AOctets);

// The direct /Length of a stream dictionary; -1 when absent, indirect (n g R)
// or too large.
int LongueurFlux(QByteArrayView ADictionnaire);

// The invoice XML of a Factur-X PDF, exactly as stored once decoded: the first
// embedded-file stream holding invoice XML, else the first other stream that
// does; empty when the bytes are not a PDF or no stream holds such XML.
// Inflation is bounded per stream and per file: a stream beyond the bound is
// passed over.
QByteArray ExtraireXmlDuPdf(const QByteArray& AOctets);

constexpr qsizetype FluxDecompresseMax = qsizetype(64) * 1024 * 1024;
constexpr qsizetype DecompressionTotaleMax = qsizetype(256) * 1024 * 1024;
// How far back from "stream" the dictionary's "obj" is looked for.
constexpr qsizetype DictionnaireMax = 64 * 1024;
