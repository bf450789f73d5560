#include "model/Sign.h"

#include <algorithm>

namespace sign {

std::optional<Address> parseAddress(const QString &text, QString *why)
{
    auto fail = [why](const char *reason) -> std::optional<Address> {
        if (why)
            *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    Address a;
    QString rest = text.trimmed();
    if (rest.startsWith(QLatin1String("ddp://"), Qt::CaseInsensitive)) {
        a.protocol = Protocol::Ddp;
        a.port = kDdpPort;
        rest = rest.mid(6);
    } else if (rest.startsWith(QLatin1String("ft://"), Qt::CaseInsensitive)) {
        a.protocol = Protocol::FlaschenTaschen;
        a.port = kFlaschenTaschenPort;
        rest = rest.mid(5);
    } else {
        return fail("a sign is ddp://HOST[:PORT] or ft://HOST[:PORT]");
    }
    if (rest.endsWith(u'/'))
        rest.chop(1);
    QString portText;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return fail("an IPv6 address needs its closing ]");
        a.host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':'))
                return fail("only :PORT may follow the host");
            portText = after.mid(1);
            if (portText.isEmpty())
                return fail("the port must be 1 to 65535");
        }
    } else {
        const qsizetype colon = rest.lastIndexOf(u':');
        a.host = colon < 0 ? rest : rest.left(colon);
        if (colon >= 0) {
            portText = rest.mid(colon + 1);
            if (portText.isEmpty())
                return fail("the port must be 1 to 65535");
        }
    }
    if (a.host.isEmpty())
        return fail("the sign needs a host");
    if (a.host.size() > 253)
        return fail("the host name is too long");
    for (QChar c : a.host) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                        || c == u'.' || c == u'-' || c == u'_' || c == u':';
        if (!ok)
            return fail("the host holds a character a host name cannot");
    }
    if (!portText.isEmpty()) {
        bool ok = std::all_of(portText.cbegin(), portText.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const uint port = portText.toUInt();
        if (!ok || port < 1 || port > 65535 || portText.size() > 5)
            return fail("the port must be 1 to 65535");
        a.port = quint16(port);
    }
    return a;
}

QString addressText(const Address &address)
{
    const QString host = address.host.contains(u':') ? u'[' + address.host + u']' : address.host;
    return (address.protocol == Protocol::Ddp ? QStringLiteral("ddp://") : QStringLiteral("ft://")) + host
           + u':' + QString::number(address.port);
}

Output bounded(Output o)
{
    o.width = std::clamp(o.width, 1, kMaxSide);
    o.height = std::clamp(o.height, 1, kMaxSide);
    o.quarterTurns = ((o.quarterTurns % 4) + 4) % 4;
    o.brightness = std::clamp(o.brightness, 0, 100);
    o.fps = std::clamp(o.fps, 1, kMaxFps);
    o.offsetX = std::clamp(o.offsetX, 0, 9999);
    o.offsetY = std::clamp(o.offsetY, 0, 9999);
    o.layer = std::clamp(o.layer, 0, kMaxLayer);
    return o;
}

} // namespace sign
