// Fuzz target for the code page 932 converter. The input is read twice: as
// bytes for decode(), and as UTF-16 code units (little-endian, lone
// surrogates and all) for encode().
//
// Properties: decoding drops nothing (what it gives takes at least as many
// bytes back) and is stable (decoding its own encoding gives it again); an
// encoding takes one or two bytes per character (one for a surrogate pair);
// a text called representable comes back unchanged.
#include "fuzz/FuzzSupport.h"
#include "platform/Cp932.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString decoded = cp932::decode(bytes);
    REQUIRE(decoded.size() <= bytes.size());
    const QByteArray again = cp932::encode(decoded);
    REQUIRE(again.size() >= bytes.size());
    REQUIRE(cp932::decode(again) == decoded);
    REQUIRE(cp932::representable(decoded));

    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate())
            ++pairs, ++i;
    const QByteArray encoded = cp932::encode(text);
    REQUIRE(encoded.size() >= text.size() - pairs);
    REQUIRE(encoded.size() <= 2 * text.size());
    if (cp932::representable(text))
        REQUIRE(cp932::decode(encoded) == text);
    return 0;
}
