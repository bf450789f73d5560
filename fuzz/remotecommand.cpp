// Fuzz target for the remote control's message parser: any bytes as a
// command, and as a listen address. A command taken names nothing but digits
// for its route and section (never a file or a path), its numbers lie in
// their ranges, and anything refused says why.
#include "fuzz/FuzzSupport.h"

#include "remote/RemoteProtocol.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const remote::Parsed p = remote::parseCommand(bytes);
    REQUIRE(p.command.has_value() != !p.error.isEmpty());
    if (p.command) {
        const remote::Command &c = *p.command;
        auto digits = [](const QString &s) {
            return std::all_of(s.cbegin(), s.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
        };
        REQUIRE(digits(c.route) && c.route.size() <= remote::kMaxRouteDigits);
        REQUIRE(digits(c.section) && c.section.size() <= remote::kMaxSectionDigits);
        if (c.kind == remote::Command::Kind::Route)
            REQUIRE(!c.route.isEmpty());
        REQUIRE(c.level >= 0 && c.level <= 2);
        REQUIRE(c.width >= 0 && c.width <= remote::kMaxViewWidth && c.height >= 0 && c.height <= remote::kMaxViewHeight);
        REQUIRE(!c.speed || (*c.speed >= 1 && *c.speed <= 60));
        REQUIRE(bytes.size() <= remote::kMaxMessageBytes);
    }
    // The answers are made from any id it kept.
    (void)remote::errorAnswer(p.error, p.id);

    QString why;
    if (const std::optional<remote::ListenAddress> a = remote::parseListen(QString::fromUtf8(bytes), &why))
        REQUIRE(!a->address.isNull());
    else
        REQUIRE(!why.isEmpty());
    return 0;
}
