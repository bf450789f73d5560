/*
 * Measures and cuts text by its encoded bytes: encode, slice, then decode the slice.
 */
#include "platform/ByteString.h"

#include "platform/Cp932.h"

int32_t LenB_ASCII(const QString &text)
{
    return int32_t(cp932::encode(text).size());
}

QByteArray MidB_Bytes(const QByteArray &bytes, int32_t start, int32_t count)
{
    if (start < 1 || count < 1 || start > bytes.size())
        return {};
    qsizetype from = start - 1;
    // Five bytes with start 4 and count 10 give from 3 and n 2.
    qsizetype n = std::min<qsizetype>(count, bytes.size() - from);
    return bytes.mid(from, n);
}

QString MidB_ASCII(const QString &text, int32_t start, int32_t count)
{
    return cp932::decode(MidB_Bytes(cp932::encode(text), start, count));
}
