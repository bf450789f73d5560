#include "remote/RemoteProtocol.h"

#include "route/AutoRunValues.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <array>

namespace remote {

namespace {

constexpr int kTokenBytes = 24;
constexpr int kTokenChars = 32;

bool allDigits(const QString &s, int maxDigits, bool emptyOk)
{
    if (s.size() > maxDigits || (s.isEmpty() && !emptyOk))
        return false;
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<bool> direction(const QJsonObject &o, QLatin1StringView forward, QLatin1StringView back)
{
    const QString d = o.value(QLatin1StringView("direction")).toString();
    if (d == forward)
        return true;
    if (d == back)
        return false;
    return std::nullopt;
}

QString speedList()
{
    QStringList l;
    for (int f : autorun::kSpeedFactors)
        l << QString::number(f);
    return l.join(QStringLiteral(", "));
}

} // namespace

std::optional<ListenAddress> parseListen(const QString &text, QString *why)
{
    auto fail = [why](const QString &reason) -> std::optional<ListenAddress> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QString t = text.trimmed();
    QString host;
    QString portText = t;
    bool hostGiven = false;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close < 0 || close + 1 >= t.size() || t[close + 1] != u':')
            return fail(QStringLiteral("an IPv6 address is written [ADDRESS]:PORT"));
        host = t.mid(1, close - 1);
        portText = t.mid(close + 2);
        hostGiven = true;
    } else if (t.count(u':') > 1) {
        return fail(QStringLiteral("an IPv6 address is written [ADDRESS]:PORT"));
    } else if (const qsizetype colon = t.lastIndexOf(u':'); colon >= 0) {
        host = t.left(colon);
        portText = t.mid(colon + 1);
        hostGiven = true;
    }
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    if (!ok || port > 65535 || !allDigits(portText, 5, false))
        return fail(QStringLiteral("the port must be a number from 0 to 65535"));
    ListenAddress a;
    a.port = quint16(port);
    if (!hostGiven || host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        a.address = QHostAddress(QHostAddress::LocalHost);
    else if (host.isEmpty() || !a.address.setAddress(host))
        return fail(QStringLiteral("%1 is not an IP address (give one of this machine's, or 0.0.0.0 for all)")
                        .arg(host.left(64)));
    return a;
}

QByteArray makeToken()
{
    std::array<quint32, kTokenBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray raw(reinterpret_cast<const char *>(words.data()), kTokenBytes);
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool validToken(QByteArrayView token)
{
    if (token.size() != kTokenChars)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool tokensEqual(QByteArrayView a, QByteArrayView b)
{
    // Every byte of the longer one is looked at, whatever they hold.
    const qsizetype n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
        const auto y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
        diff |= unsigned(x ^ y);
    }
    return diff == 0 && !a.isEmpty();
}

bool sameOrigin(QByteArrayView origin, QByteArrayView host)
{
    if (host.isEmpty())
        return false;
    return origin.toByteArray().toLower() == "http://" + host.toByteArray().toLower();
}

Parsed parseCommand(QByteArrayView bytes)
{
    Parsed p;
    if (bytes.size() > kMaxMessageBytes) {
        p.error = QStringLiteral("message too large (at most %1 bytes)").arg(kMaxMessageBytes);
        return p;
    }
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &e);
    if (e.error != QJsonParseError::NoError) {
        p.error = QStringLiteral("not JSON: %1 at byte %2").arg(e.errorString()).arg(e.offset);
        return p;
    }
    if (!doc.isObject()) {
        p.error = QStringLiteral("a message is a JSON object with \"cmd\"");
        return p;
    }
    const QJsonObject o = doc.object();
    const QJsonValue id = o.value(QLatin1StringView("id"));
    if ((id.isString() && id.toString().size() <= 64) || id.isDouble())
        p.id = id;
    auto fail = [&p](const QString &why) {
        p.error = why;
        return p;
    };
    const QJsonValue cmd = o.value(QLatin1StringView("cmd"));
    const QString name = cmd.toString();
    Command c;
    c.id = p.id;
    if (name == u"route") {
        c.kind = Command::Kind::Route;
        const QJsonValue r = o.value(QLatin1StringView("route"));
        const QJsonValue s = o.value(QLatin1StringView("section"));
        c.route = r.toString();
        c.section = s.toString();
        if (!r.isString() || !allDigits(c.route, kMaxRouteDigits, false))
            return fail(QStringLiteral("route: \"route\" is a string of 1 to %1 digits").arg(kMaxRouteDigits));
        if (!(s.isUndefined() || s.isString()) || !allDigits(c.section, kMaxSectionDigits, true))
            return fail(QStringLiteral("route: \"section\" is a string of up to %1 digits").arg(kMaxSectionDigits));
    } else if (name == u"step") {
        c.kind = Command::Kind::Step;
        const std::optional<bool> d = direction(o, QLatin1StringView("forward"), QLatin1StringView("back"));
        if (!d)
            return fail(QStringLiteral("step: \"direction\" is \"forward\" or \"back\""));
        c.on = *d;
    } else if (name == u"announce") {
        c.kind = Command::Kind::Announce;
        const std::optional<bool> d = direction(o, QLatin1StringView("next"), QLatin1StringView("previous"));
        if (!d)
            return fail(QStringLiteral("announce: \"direction\" is \"next\" or \"previous\""));
        c.on = *d;
    } else if (name == u"clear" || name == u"lateNight") {
        c.kind = name == u"clear" ? Command::Kind::Clear : Command::Kind::LateNight;
        const QJsonValue on = o.value(QLatin1StringView("on"));
        if (!on.isBool())
            return fail(QStringLiteral("%1: \"on\" is true or false").arg(name));
        c.on = on.toBool();
    } else if (name == u"stopSpeech") {
        c.kind = Command::Kind::StopSpeech;
    } else if (name == u"run") {
        c.kind = Command::Kind::Run;
    } else if (name == u"pause") {
        c.kind = Command::Kind::Pause;
    } else if (name == u"end") {
        c.kind = Command::Kind::End;
    } else if (name == u"autoRun") {
        c.kind = Command::Kind::AutoRun;
        const QJsonValue speed = o.value(QLatin1StringView("speed"));
        const QJsonValue repeat = o.value(QLatin1StringView("repeat"));
        if (!speed.isUndefined()) {
            const double v = speed.toDouble(-1);
            if (!speed.isDouble() || !(v >= 1 && v <= 1000) || v != double(int(v)) || !autorun::isSpeedFactor(int(v)))
                return fail(QStringLiteral("autoRun: \"speed\" is one of %1").arg(speedList()));
            c.speed = int(v);
        }
        if (!repeat.isUndefined()) {
            if (!repeat.isBool())
                return fail(QStringLiteral("autoRun: \"repeat\" is true or false"));
            c.repeat = repeat.toBool();
        }
    } else if (name == u"backlight") {
        c.kind = Command::Kind::Backlight;
        const QJsonValue level = o.value(QLatin1StringView("level"));
        const double v = level.toDouble(-1);
        if (!level.isDouble() || (v != 0 && v != 1 && v != 2))
            return fail(QStringLiteral("backlight: \"level\" is 0 (OFF), 1 (ON1) or 2 (ON2)"));
        c.level = int(v);
    } else if (name == u"state") {
        c.kind = Command::Kind::State;
    } else if (name == u"watchBoard") {
        c.kind = Command::Kind::WatchBoard;
        const double w = o.value(QLatin1StringView("width")).toDouble(-1);
        const double h = o.value(QLatin1StringView("height")).toDouble(-1);
        if (!(w >= 16 && w <= kMaxViewWidth && h >= 16 && h <= kMaxViewHeight))
            return fail(QStringLiteral("watchBoard: \"width\" is 16 to %1 and \"height\" 16 to %2 (pixels)")
                            .arg(kMaxViewWidth)
                            .arg(kMaxViewHeight));
        c.width = int(w);
        c.height = int(h);
    } else if (name == u"unwatchBoard") {
        c.kind = Command::Kind::UnwatchBoard;
    } else if (!cmd.isString() || name.isEmpty()) {
        return fail(QStringLiteral("no \"cmd\" (a string)"));
    } else {
        return fail(QStringLiteral("unknown cmd \"%1\"").arg(name.left(40)));
    }
    p.command = c;
    return p;
}

QJsonObject okAnswer(const QJsonValue &id)
{
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("ok")}};
    if (id.isString() || id.isDouble())
        o.insert(QStringLiteral("id"), id);
    return o;
}

QJsonObject errorAnswer(const QString &error, const QJsonValue &id)
{
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("error"), error}};
    if (id.isString() || id.isDouble())
        o.insert(QStringLiteral("id"), id);
    return o;
}

} // namespace remote
