#include "platform/FullWidth.h"

QString toFullWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == u' ')
            c = QChar(0x3000);
        else if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            c = QChar(char16_t(c.unicode() + 0xFEE0));
    }
    return out;
}
