#pragma once
// Conversion between the program's text and code page 932 bytes, exactly as
// Windows converts. The only place where text becomes bytes or back.
#include <QByteArray>
#include <QString>

namespace cp932 {

// Bytes -> text. Invalid sequences and a lead byte without its trail byte
// (also a lone lead byte at the very end) become U+30FB "・", the default
// character Windows substitutes for code page 932; nothing is dropped.
QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype size);

// Text -> bytes. Windows' best-fit one-way mappings apply (U+301C -> 0x8160,
// U+2212 -> 0x817C, U+00A5 -> 0x5C ...); a character the code page cannot
// hold becomes "?" (one byte, whatever the character's UTF-16 length).
QByteArray encode(const QString &text);

// True when every character of the text survives encode() unchanged in meaning
// (no "?" substitution and no best-fit mapping).
bool representable(const QString &text);

// First byte of a two-byte character.
bool isLeadByte(unsigned char b);

} // namespace cp932
