// signview: listens for DDP or FlaschenTaschen on a UDP port and shows what
// a sign would show, LED by LED, with the frame rate it receives.
#include "platform/Version.h"
#include "tools/signview/SignView.h"

#include <QApplication>

#include <cstdio>

namespace {

const char kUsage[] =
    "Usage: signview [options]\n"
    "Shows the frames an LED sign would get, LED by LED.\n\n"
    "Options:\n"
    "  --ft               receive FlaschenTaschen (one PPM image per datagram)\n"
    "                     instead of DDP\n"
    "  --port N           the UDP port (default 4048 for DDP, 1337 for\n"
    "                     FlaschenTaschen)\n"
    "  --listen ADDRESS   the address to listen on (default 127.0.0.1; 0.0.0.0\n"
    "                     for every network)\n"
    "  --size WxH         the sign's LEDs (default 16x96, the stop-name display;\n"
    "                     DDP frames carry no size)\n"
    "  --dot N            pixels per LED on the screen, 2 to 40 (default 6)\n"
    "  -h, --help         show this help and exit\n"
    "  -v, --version      show the version and exit\n";

int usageError(const QString &why)
{
    std::fprintf(stderr, "signview: %s\n%s", why.toLocal8Bit().constData(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    SignViewOptions o;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        auto value = [&](QString *out) {
            if (i + 1 >= argc)
                return false;
            *out = QString::fromLocal8Bit(argv[++i]);
            return true;
        };
        QString v;
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == QLatin1String("-v") || a == QLatin1String("--version")) {
            std::printf("signview %s\n", fareboard::kVersion);
            return 0;
        } else if (a == QLatin1String("--ft")) {
            o.flaschenTaschen = true;
        } else if (a == QLatin1String("--port")) {
            bool ok = false;
            const uint port = value(&v) ? v.toUInt(&ok) : 0;
            if (!ok || port < 1 || port > 65535)
                return usageError(QStringLiteral("--port must be 1 to 65535"));
            o.port = quint16(port);
        } else if (a == QLatin1String("--listen")) {
            if (!value(&o.listen) || o.listen.isEmpty())
                return usageError(QStringLiteral("--listen needs an address"));
        } else if (a == QLatin1String("--size")) {
            const QStringList wh = value(&v) ? v.split(u'x') : QStringList();
            bool okW = false, okH = false;
            const int w = wh.size() == 2 ? wh[0].toInt(&okW) : 0, h = wh.size() == 2 ? wh[1].toInt(&okH) : 0;
            if (!okW || !okH || w < 1 || h < 1 || w > 256 || h > 256)
                return usageError(QStringLiteral("--size must be WIDTHxHEIGHT, each 1 to 256"));
            o.width = w;
            o.height = h;
        } else if (a == QLatin1String("--dot")) {
            bool ok = false;
            const int d = value(&v) ? v.toInt(&ok) : 0;
            if (!ok || d < 2 || d > 40)
                return usageError(QStringLiteral("--dot must be 2 to 40"));
            o.dot = d;
        } else if (a == QLatin1String("-platform") || a == QLatin1String("-display")
                   || a == QLatin1String("-qwindowgeometry") || a == QLatin1String("-geometry")) {
            ++i; // Qt's own, taken by QApplication
        } else {
            return usageError(QStringLiteral("unknown argument '%1'").arg(a));
        }
    }
    QApplication app(argc, argv);
    SignView view(o);
    QString why;
    if (!view.listen(&why)) {
        std::fprintf(stderr, "signview: %s\n", why.toLocal8Bit().constData());
        return 1;
    }
    view.show();
    return app.exec();
}
