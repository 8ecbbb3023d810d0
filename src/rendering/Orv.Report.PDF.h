#pragma once
// Pictures of invoice PDFs: a JPEG is kept as it is (only its frame header is
// read), PNG and BMP pictures are decoded to 8-bit RGB pixels. Every decoder
// answers false with an empty record for anything it cannot read, and bounds
// what outside bytes may make it allocate.
#include <QByteArray>
#include <QString>

#include "Orv.Report.Types.h"

struct TkImageLue {
    int Largeur = 0;
    int Hauteur = 0;
    int Composantes = 0;  // 1 grey, 3 RGB, 4 CMYK (JPEG only)
    QByteArray Octets;    // JPEG: the whole file; otherwise RGB rows, top first
    QString Filtre;       // "DCTDecode" for a JPEG
    bool Inverse = false; // four-component JPEG
};

// Pictures above this many pixels are refused.
constexpr qint64 PixelsImageMax = 50'000'000;
// Picture files above this size are not read.
constexpr qint64 TailleFichierImageMax = 64LL * 1024 * 1024;

bool DecoderImage(const QByteArray& AOctets, TkImageLue& AImage);
bool DecoderFichierImage(const QString& ANomFichier, TkImageLue& AImage);
bool LireJpeg(const QByteArray& AOctets, TkImageLue& AImage);
bool DecoderPng(const QByteArray& AOctets, TkImageLue& AImage);
bool DecoderBmp(const QByteArray& AOctets, TkImageLue& AImage);

// Numbers at a 0-based position; reading past the end raises EkReport.
quint16 LireU16Be(const QByteArray& AOctets, qint64 APos);
quint32 LireU32Be(const QByteArray& AOctets, qint64 APos);
quint16 LireU16Le(const QByteArray& AOctets, qint64 APos);
quint32 LireU32Le(const QByteArray& AOctets, qint64 APos);
