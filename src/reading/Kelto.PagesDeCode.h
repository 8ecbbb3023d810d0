#pragma once
// The two single-byte code pages older documents are written in: Windows
// code page 1252 and Mac Roman. Tables of our own, the same on every machine.
#include <QByteArray>
#include <QString>

// Code page 1252; the five bytes it leaves unassigned (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) give the control character of the same value.
char16_t CaractereCp1252(unsigned char AOctet);
QString DecoderCp1252(const QByteArray& AOctets);

char16_t CaractereMacRoman(unsigned char AOctet);
QString DecoderMacRoman(const QByteArray& AOctets);
