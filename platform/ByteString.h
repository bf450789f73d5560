#pragma once
// Byte-wise string routines: lengths and slices of a text counted in code
// page 932 bytes.
#include <QByteArray>
#include <QString>
#include <cstdint>

// Number of bytes of the text in code page 932.
int32_t LenB_ASCII(const QString &text);

// `count` bytes from the 1-based byte position `start`, taken back as text:
// fewer at the end of the text, none past it (or for a start below 1 or a
// count below 1). A slice that cuts a double-byte character keeps the lone
// byte, which decodes as the code page's default character.
QString MidB_ASCII(const QString &text, int32_t start, int32_t count);

// The same slice of an already encoded text, as bytes.
QByteArray MidB_Bytes(const QByteArray &bytes, int32_t start, int32_t count);
