// ticketplugin: for people who write ticket plugins. "check" says whether the
// fare board accepts a plugin and, if not, on which line and why; "render"
// draws the ticket into a PNG file with sample values.
#include "platform/FileWrite.h"
#include "platform/Version.h"
#include "reslib/TicketHost.h"
#include "ticket/TicketDraw.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTime>

#include <cstdio>
#include <vector>

namespace {

// Adds the line end itself and converts to the local 8-bit encoding, so callers pass plain text
// without a newline.
void print(FILE *to, const QString &text)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), to);
}

QString yesNo(int v)
{
    return v ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The usage line names the program, not the path it was started by, so
    // the help fits 80 columns wherever the program lies.
    static char name[] = "ticketplugin";
    std::vector<char *> appArgv(argv, argv + argc);
    if (!appArgv.empty())
        appArgv[0] = name;
    appArgv.push_back(nullptr);
    QGuiApplication app(argc, appArgv.data());
    QCoreApplication::setApplicationName(QStringLiteral("ticketplugin"));
    QCoreApplication::setApplicationVersion(QLatin1String(fareboard::kVersion));
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral(
        "ticketplugin check FILE...        is each plugin accepted? if not, where and why\n"
        "ticketplugin render FILE OUT.png  draw the ticket with sample values"));
    cl.addHelpOption();
    cl.addVersionOption();
    const QCommandLineOption number(QStringLiteral("number"), QStringLiteral("ticket number"), QStringLiteral("N"), QStringLiteral("12"));
    const QCommandLineOption stop(QStringLiteral("stop"), QStringLiteral("stop name"), QStringLiteral("NAME"), QStringLiteral("市役所前"));
    const QCommandLineOption stopNo(QStringLiteral("stopno"), QStringLiteral("stop number"), QStringLiteral("N"), QStringLiteral("12"));
    const QCommandLineOption route(QStringLiteral("route"), QStringLiteral("route number"), QStringLiteral("N"), QStringLiteral("12"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("company position, -1 none"), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("enlarge the picture"), QStringLiteral("N"), QStringLiteral("1"));
    cl.addOptions({number, stop, stopNo, route, company, scale});
    cl.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check or render"));
    cl.process(app);
    const QStringList args = cl.positionalArguments();

    // Plugins are loaded as the fare board loads them; a refusal is already
    // on standard error as "FILE:LINE: why".
    if (args.size() >= 2 && args[0] == u"check") {
        int status = 0;
        for (const QString &path : args.mid(1)) {
            const auto p = loadTicketPlugin(path);
            if (!p) {
                status = 1;
                continue;
            }
            const PluginInfo i = pluginInfoOf(*p);
            print(stdout, QStringLiteral("%1: ok, %2 x %3 px; date %4, time %5, route %6, stop name %7, "
                                         "barcodes %8, companies %9")
                              .arg(path).arg(i.width).arg(i.height).arg(yesNo(i.printDate), yesNo(i.printTime),
                                   yesNo(i.printRoute), yesNo(i.printStopName)).arg(i.barcodeCount).arg(i.corpCount));
        }
        return status;
    }
    if (args.size() == 3 && args[0] == u"render") {
        // Refused before any work: a FIFO would block the tool for ever.
        if (const QString why = writeTargetProblem(args[2], {args[1]}); !why.isEmpty()) {
            print(stderr, QStringLiteral("ticketplugin: ") + why);
            return 1;
        }
        const auto p = loadTicketPlugin(args[1]);
        if (!p)
            return 1;
        ticket::TicketValues v;
        v.ticketNumber = int16_t(cl.value(number).toInt());
        v.stopName = cl.value(stop);
        v.stopNumber = int16_t(cl.value(stopNo).toInt());
        v.route = cl.value(route).toInt();
        v.company = int16_t(cl.value(company).toInt());
        v.date = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
        v.time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        const int k = std::clamp(cl.value(scale).toInt(), 1, 8);
        QImage image(p->width * k, p->height * k, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(k, k);
        ticket::drawTicket(painter, *p, v);
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            print(stderr, args[2] + QStringLiteral(": cannot make the picture"));
            return 1;
        }
        if (const FileWriteResult w = writeFileReplacing(args[2], png, {args[1]}); !w.ok()) {
            print(stderr, QStringLiteral("ticketplugin: ") + w.message);
            return 1;
        }
        return 0;
    }
    // Say what was wrong before the usage: the usage alone reads like a help request.
    if (args.isEmpty())
        print(stderr, QStringLiteral("ticketplugin: a command is needed (check or render)"));
    else if (args[0] == u"check" || args[0] == u"render")
        print(stderr, QStringLiteral("ticketplugin: %1 takes %2")
                          .arg(args[0], args[0] == u"check" ? QStringLiteral("one or more plugin files")
                                                            : QStringLiteral("a plugin file and OUT.png")));
    else
        print(stderr, QStringLiteral("ticketplugin: unknown command \"%1\"").arg(args[0]));
    print(stderr, cl.helpText());
    return 2;
}
