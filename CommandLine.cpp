#include "CommandLine.h"

#include "model/Sign.h"
#include "panel/PanelFrame.h"
#include "platform/Version.h"
#include "record/RecordingPlan.h"
#include "remote/RemoteProtocol.h"
#include "route/AutoRunValues.h"
#include "route/RouteSetting.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>

namespace {

// A value as a message shows it: at most 60 characters (an argument may be
// any length), control characters as U+FFFD (they would reach a terminal).
QString shown(const QString &v)
{
    constexpr qsizetype kShown = 60;
    QString t = v.left(kShown);
    for (QChar &c : t)
        if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    return v.size() > kShown ? t + QStringLiteral("…") : t;
}

QString digits(const QString &v, int max, const char *what)
{
    if (v.isEmpty() || v.size() > max)
        return QStringLiteral("%1 must be 1 to %2 digits").arg(QLatin1String(what)).arg(max);
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return QStringLiteral("%1 must be digits only").arg(QLatin1String(what));
    return {};
}

QString checkRoute(const QString &v)
{
    return digits(v, kRouteDigitsMax, "the route number");
}

QString checkSection(const QString &v)
{
    return digits(v, kSectionDigitsMax, "the start section");
}

QString speedList()
{
    QStringList s;
    for (int f : autorun::kSpeedFactors)
        s << QString::number(f);
    return s.join(QStringLiteral(", "));
}

QString checkSpeed(const QString &v)
{
    for (int f : autorun::kSpeedFactors)
        if (v == QString::number(f))
            return {};
    return QStringLiteral("the speed must be one of %1").arg(speedList());
}

QString checkScale(const QString &v)
{
    PanelZoom zoom;
    return parseZoom(v, &zoom) ? QString() : QStringLiteral("the scale must be 100 to 400 or fit");
}

QString checkBoard(const QString &v)
{
    BoardStyle style;
    return parseBoardStyle(v, &style) ? QString() : QStringLiteral("the board must be led or lcd");
}

QString checkFolder(const QString &v)
{
    return QFileInfo(v).isDir() ? QString() : QStringLiteral("%1 is not a folder").arg(shown(v));
}

QString checkRecordFile(const QString &v)
{
    return v.isEmpty() ? QStringLiteral("the recording needs a file name") : QString();
}

QString checkRecordFps(const QString &v)
{
    bool ok = false;
    const int fps = v.toInt(&ok);
    if (ok && fps >= recording::kMinFps && fps <= recording::kMaxFps)
        return {};
    return QStringLiteral("the frame rate must be %1 to %2").arg(recording::kMinFps).arg(recording::kMaxFps);
}

QString checkRemote(const QString &v)
{
    QString why;
    return remote::parseListen(v, &why) ? QString() : why;
}

QString checkSign(const QString &v)
{
    QString why;
    return sign::parseAddress(v, &why) ? QString() : why;
}

QString checkFollow(const QString &v)
{
    if (v.startsWith(QLatin1String("http://")) || v.startsWith(QLatin1String("https://")))
        return QUrl(v).isValid() && !QUrl(v).host().isEmpty() ? QString() : QStringLiteral("not a valid address");
    return QFileInfo(v).isDir() ? QString() : QStringLiteral("neither an http:// or https:// address nor a folder");
}

// Qt's own options, which QApplication takes out of the arguments itself.
#define QT_VALUE(n) CommandLineOption{n, 0, "value", nullptr}
#define QT_SWITCH(n) CommandLineOption{n, 0, nullptr, nullptr}

const std::array kOptions{
    CommandLineOption{"help", 'h', nullptr, "Show this help and exit."},
    CommandLineOption{"version", 'v', nullptr, "Show the version and exit."},
    CommandLineOption{"route", 0, "NUMBER",
                      "Set this route (up to five digits, as keyed on the console) at start.", checkRoute},
    CommandLineOption{"section", 0, "N", "Start section for --route (up to three digits; default 1).",
                      checkSection, "route"},
    CommandLineOption{"auto", 0, nullptr, "Start the automatic run (自動運行) once the route is set.", nullptr,
                      "route"},
    CommandLineOption{"repeat", 0, nullptr, "Run the route again from its start section at its end (繰り返し).",
                      nullptr, "auto"},
    CommandLineOption{"quit-at-end", 0, nullptr,
                      "Quit once the automatic run has ended at the last stop and its announcement (a recording "
                      "is finished first; the settings are not saved), or once a --follow replay has played its "
                      "last message. Not with --repeat.",
                      nullptr},
    CommandLineOption{"speed", 0, "FACTOR",
                      "Timetable speed factor of the automatic run, or the pace of a --follow replay: 1, 2, 5, 10, "
                      "30 or 60.",
                      checkSpeed},
    CommandLineOption{"follow", 0, "URL|DIR",
                      "Follow a bus of a GTFS-Realtime feed on the route (http:// or https://, polled every 15 s), "
                      "or play back a folder of recorded feed messages (<POSIX seconds>.pb); needs the route's "
                      "Ntrips.csv from qm3 import-gtfs.",
                      checkFollow, "route"},
    CommandLineOption{"trip", 0, "ID", "The trip_id of the bus --follow follows (else the first running).", nullptr,
                      "follow"},
    CommandLineOption{"vehicle", 0, "ID", "The vehicle id of the bus --follow follows.", nullptr, "follow"},
    CommandLineOption{"save-feed", 0, "DIR",
                      "Record every message of the --follow feed into DIR as <POSIX seconds>.pb (a replay folder).",
                      checkFolder, "follow"},
    CommandLineOption{"fare-folder", 0, "DIR",
                      "Read the fare data files (N.qm3, Ntt.csv) from DIR for this run; the option stays as set.",
                      checkFolder},
    CommandLineOption{"scale", 0, "PERCENT",
                      "Show the fare panel at this size: 100 to 400 (%; at most what fits its screen), or fit (as "
                      "large as its screen allows).",
                      checkScale},
    CommandLineOption{"board", 0, "led|lcd",
                      "Draw the seven-segment LED board (led, the default) or the two-screen LCD board (lcd) "
                      "for this run; the panel's menu 表示器 chooses it for the next starts too.",
                      checkBoard},
    CommandLineOption{"fullscreen", 0, nullptr, "Show the fare panel full screen (F11 and Escape on the panel too)."},
    CommandLineOption{"on-top", 0, nullptr, "Keep the fare panel above other windows."},
    CommandLineOption{"record", 0, "FILE",
                      "Record the panel and its sound into FILE from the start until 録画を停止 or the quit "
                      "(.webm: VP9 in WebM, else H.264 in MP4; needs ffmpeg).",
                      checkRecordFile},
    CommandLineOption{"record-fps", 0, "N", "Frame rate of --record, 1 to 120 (default 30).", checkRecordFps,
                      "record"},
    CommandLineOption{"record-full-colour", 0, nullptr,
                      "Record the panel as shown with every colour plane at full size (4:4:4; fewer players play "
                      "it) instead of at least twice its 100 % size.",
                      nullptr, "record"},
    CommandLineOption{"sign", 0, "ADDRESS",
                      "Send the board to an LED sign too: ddp://HOST[:PORT] (DDP, port 4048) or "
                      "ft://HOST[:PORT] (FlaschenTaschen, port 1337); may be given more than once.",
                      checkSign, nullptr, true},
    CommandLineOption{"remote", 0, "[ADDRESS:]PORT",
                      "Let a phone or a program drive the board over the network on PORT (on 127.0.0.1 unless "
                      "ADDRESS is given; 0.0.0.0 for every network): the address with its access token is "
                      "printed at start (docs/remote.md).",
                      checkRemote},
    QT_VALUE("platform"), QT_VALUE("platformpluginpath"), QT_VALUE("platformtheme"), QT_VALUE("plugin"),
    QT_VALUE("qwindowgeometry"), QT_VALUE("geometry"), QT_VALUE("qwindowicon"), QT_VALUE("icon"),
    QT_VALUE("qwindowtitle"), QT_VALUE("title"), QT_VALUE("display"), QT_VALUE("name"), QT_VALUE("style"),
    QT_VALUE("stylesheet"), QT_VALUE("session"), QT_VALUE("qmljsdebugger"), QT_SWITCH("reverse"),
    QT_SWITCH("widgetcount"), QT_SWITCH("nograb"), QT_SWITCH("dograb"), QT_SWITCH("sync"),
};

#undef QT_VALUE
#undef QT_SWITCH

// Columns a character takes in a terminal: the Japanese ones two.
int columns(QStringView word)
{
    int n = 0;
    for (QChar c : word)
        n += c.unicode() >= 0x2E80 ? 2 : 1;
    return n;
}

// A description broken at spaces to fit a terminal of 80 columns, its
// following lines indented to `indent`; a word longer than the room keeps a
// line of its own.
QString wrapped(const QString &text, int indent)
{
    constexpr int kLine = 79;
    const int room = std::max(kLine - indent, 20);
    QString out;
    int used = 0;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const int w = columns(word);
        if (used > 0 && used + 1 + w > room) {
            out += u'\n' + QString(indent, u' ');
            used = 0;
        } else if (used > 0) {
            out += u' ';
            ++used;
        }
        out += word;
        used += w;
    }
    return out;
}

CommandLine error(const QString &reason)
{
    CommandLine c;
    c.action = CommandLine::Action::Error;
    // The reason stays in sight: the options' list would push it off a terminal.
    c.text = QStringLiteral("fareboard: ") + reason
             + QStringLiteral("\nUsage: fareboard [options]\nRun fareboard --help for the options.\n");
    return c;
}

} // namespace

std::span<const CommandLineOption> commandLineOptions()
{
    return kOptions;
}

QString versionText()
{
    return QStringLiteral("fareboard %1\n").arg(QLatin1String(fareboard::kVersion));
}

QString commandLineUsage()
{
    QString out = QStringLiteral("Usage: fareboard [options]\n"
                                 "A bus fare board simulator: the fare panel and its operator console.\n\n"
                                 "Options:\n");
    QStringList left;
    int width = 0;
    for (const CommandLineOption &o : kOptions) {
        if (!o.description)
            continue;
        QString l = o.shortName ? QStringLiteral("  -%1, --%2").arg(QLatin1Char(o.shortName)).arg(QLatin1String(o.name))
                                : QStringLiteral("      --%1").arg(QLatin1String(o.name));
        if (o.valueName)
            l += u' ' + QLatin1String(o.valueName);
        width = std::max(width, int(l.size()));
        left << l;
    }
    int i = 0;
    for (const CommandLineOption &o : kOptions) {
        if (!o.description)
            continue;
        out += left[i++].leftJustified(width + 2) + wrapped(QString::fromUtf8(o.description), width + 2) + u'\n';
    }
    out += QStringLiteral("\nQt's own options (-platform, -display, -style ...) are passed on to Qt.\n"
                          "Example: fareboard --route 12 --section 1 --auto --speed 10\n");
    return out;
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // "-platform xcb" as Qt writes its own; so a short option is one letter.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const CommandLineOption &o : kOptions) {
        QStringList names{QString::fromLatin1(o.name)};
        if (o.shortName)
            names.prepend(QString(QLatin1Char(o.shortName)));
        QCommandLineOption opt(names);
        if (o.valueName)
            opt.setValueName(QString::fromLatin1(o.valueName));
        parser.addOption(opt);
    }
    QStringList args = arguments;
    if (args.isEmpty())
        args << QStringLiteral("fareboard");
    if (!parser.parse(args)) {
        // Qt's text quotes the option as given: cut it as a value is cut.
        const QString text = parser.errorText();
        const qsizetype quote = text.indexOf(u'\'');
        const qsizetype end = text.lastIndexOf(u'\'');
        return error(quote >= 0 && end > quote
                         ? text.left(quote + 1) + shown(text.mid(quote + 1, end - quote - 1)) + text.mid(end)
                         : shown(text));
    }
    if (!parser.positionalArguments().isEmpty())
        return error(QStringLiteral("unexpected argument '%1'").arg(shown(parser.positionalArguments().first())));
    // An option given twice is refused (but for those that may repeat):
    // which one was meant is not for the program to guess.
    const QStringList seen = parser.optionNames();
    for (const CommandLineOption &o : kOptions) {
        if (!o.description || o.repeats)
            continue;
        const qsizetype times = seen.count(QString::fromLatin1(o.name))
            + (o.shortName ? seen.count(QString(QLatin1Char(o.shortName))) : 0);
        if (times > 1)
            return error(QStringLiteral("--%1 is given %2 times; give it once").arg(QLatin1String(o.name)).arg(times));
    }

    CommandLine c;
    if (parser.isSet(QStringLiteral("help"))) {
        c.action = CommandLine::Action::Help;
        c.text = commandLineUsage();
        return c;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        c.action = CommandLine::Action::Version;
        c.text = versionText();
        return c;
    }
    for (const CommandLineOption &o : kOptions) {
        const QString name = QString::fromLatin1(o.name);
        if (!o.description || !parser.isSet(name))
            continue;
        const QStringList given = o.valueName ? parser.values(name) : QStringList{QString()};
        for (const QString &value : given) {
            if (o.check) {
                if (const QString why = o.check(value); !why.isEmpty())
                    return error(QStringLiteral("--%1 %2: %3").arg(name, shown(value), why));
            }
        }
        c.values.insert(name, given.constLast());
        if (o.repeats)
            c.lists.insert(name, given);
    }
    for (const CommandLineOption &o : kOptions) {
        if (o.needs && c.isSet(QString::fromLatin1(o.name)) && !c.isSet(QString::fromLatin1(o.needs)))
            return error(QStringLiteral("--%1 needs --%2").arg(QLatin1String(o.name), QLatin1String(o.needs)));
    }
    if (c.isSet(QStringLiteral("speed")) && !c.isSet(QStringLiteral("auto")) && !c.isSet(QStringLiteral("follow")))
        return error(QStringLiteral("--speed needs --auto or --follow"));
    if (c.isSet(QStringLiteral("quit-at-end")) && !c.isSet(QStringLiteral("auto")) && !c.isSet(QStringLiteral("follow")))
        return error(QStringLiteral("--quit-at-end needs --auto or --follow"));
    if (c.isSet(QStringLiteral("follow")) && c.isSet(QStringLiteral("auto")))
        return error(QStringLiteral("--follow cannot be used with --auto: the feed moves the board"));
    if (c.isSet(QStringLiteral("trip")) && c.isSet(QStringLiteral("vehicle")))
        return error(QStringLiteral("--trip and --vehicle name the bus twice: give one"));
    if (c.isSet(QStringLiteral("quit-at-end")) && c.isSet(QStringLiteral("repeat")))
        return error(QStringLiteral("--quit-at-end cannot be used with --repeat: a repeated run has no end"));
    return c;
}

PanelView panelView(const CommandLine &line, const ProgramConfig &config)
{
    PanelView v;
    const QString scale = line.isSet(QStringLiteral("scale")) ? line.value(QStringLiteral("scale"))
                                                              : config.text(QLatin1String(kPanelScaleKey));
    if (!parseZoom(scale, &v.zoom))
        v.zoom = PanelZoom{};
    v.fullScreen = line.isSet(QStringLiteral("fullscreen")) || config.flag(QLatin1String(kPanelFullScreenKey), false);
    v.onTop = line.isSet(QStringLiteral("on-top")) || config.flag(QLatin1String(kPanelOnTopKey), false);
    return v;
}

BoardStyle boardStyle(const CommandLine &line, const ProgramConfig &config)
{
    BoardStyle style = BoardStyle::Led;
    const QString text = line.isSet(QStringLiteral("board")) ? line.value(QStringLiteral("board"))
                                                             : config.text(QLatin1String(kPanelBoardKey));
    if (!parseBoardStyle(text, &style))
        style = BoardStyle::Led;
    return style;
}

std::optional<StartRecording> startRecording(const CommandLine &line)
{
    if (!line.isSet(QStringLiteral("record")))
        return std::nullopt;
    StartRecording r;
    r.file = line.value(QStringLiteral("record"));
    if (line.isSet(QStringLiteral("record-fps")))
        r.fps = line.value(QStringLiteral("record-fps")).toInt();
    r.fullColour = line.isSet(QStringLiteral("record-full-colour"));
    return r;
}

std::optional<StartRoute> startRoute(const CommandLine &line)
{
    if (!line.isSet(QStringLiteral("route")))
        return std::nullopt;
    StartRoute s;
    s.routeText = line.value(QStringLiteral("route"));
    if (line.isSet(QStringLiteral("section")))
        s.sectionText = line.value(QStringLiteral("section"));
    s.autoRun = line.isSet(QStringLiteral("auto"));
    if (line.isSet(QStringLiteral("repeat")))
        s.repeat = true;
    s.quitAtEnd = line.isSet(QStringLiteral("quit-at-end"));
    if (s.quitAtEnd)
        s.repeat = false; // whatever the configuration file keeps
    if (line.isSet(QStringLiteral("speed")))
        s.speed = line.value(QStringLiteral("speed")).toInt();
    s.follow = line.value(QStringLiteral("follow"));
    s.followTrip = line.value(QStringLiteral("trip"));
    s.followVehicle = line.value(QStringLiteral("vehicle"));
    s.saveFeed = line.value(QStringLiteral("save-feed"));
    return s;
}

QStringList signAddresses(const CommandLine &line)
{
    return line.lists.value(QStringLiteral("sign"));
}
