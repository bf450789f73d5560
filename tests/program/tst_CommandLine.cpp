// The program's command line: what each argument list does, and the real
// program's exit status and output streams for --help, --version and a
// mistyped option, without a display.
#include "CommandLine.h"
#include "platform/Version.h"

#include <QProcess>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void startRouteFromTheValues();
    void recordingFromTheValues();
    void qtsOwnOptionsPassOn();
    void helpFitsATerminal();
    void signsRepeat();
    void longArgumentsAreCut_data();
    void longArgumentsAreCut();
    void program_data();
    void program();
};

namespace {
const QString kVersionLine = QStringLiteral("fareboard %1.%2.%3\n")
                                 .arg(fareboard::kVersionMajor)
                                 .arg(fareboard::kVersionMinor)
                                 .arg(fareboard::kVersionPatch);
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action"); // CommandLine::Action
    QTest::addColumn<QString>("inText");
    const int run = int(CommandLine::Action::Run), help = int(CommandLine::Action::Help),
              version = int(CommandLine::Action::Version), error = int(CommandLine::Action::Error);
    QTest::newRow("nothing") << QStringList{} << run << "";
    QTest::newRow("--help") << QStringList{"--help"} << help << "--route NUMBER";
    QTest::newRow("-h") << QStringList{"-h"} << help << "--speed FACTOR";
    QTest::newRow("help wins over a route") << QStringList{"--route", "12", "--help"} << help << "Usage:";
    QTest::newRow("--version") << QStringList{"--version"} << version << kVersionLine;
    QTest::newRow("-v") << QStringList{"-v"} << version << kVersionLine;
    QTest::newRow("unknown") << QStringList{"--frobnicate"} << error << "frobnicate";
    QTest::newRow("unknown shows usage") << QStringList{"--frobnicate"} << error
                                         << "fareboard: Unknown option 'frobnicate'.\nUsage: fareboard [options]\n"
                                            "Run fareboard --help for the options.\n";
    QTest::newRow("positional") << QStringList{"12"} << error << "unexpected argument '12'";
    QTest::newRow("route") << QStringList{"--route", "00012"} << run << "";
    QTest::newRow("route=") << QStringList{"--route=12", "--section=3"} << run << "";
    QTest::newRow("route missing value") << QStringList{"--route"} << error << "route";
    QTest::newRow("route six digits") << QStringList{"--route", "123456"} << error << "1 to 5 digits";
    QTest::newRow("route not digits") << QStringList{"--route", "1a"} << error << "digits only";
    QTest::newRow("route negative") << QStringList{"--route", "-1"} << error << "";
    QTest::newRow("section four digits") << QStringList{"--route", "1", "--section", "1000"} << error
                                         << "1 to 3 digits";
    QTest::newRow("section without route") << QStringList{"--section", "2"} << error << "--section needs --route";
    QTest::newRow("auto without route") << QStringList{"--auto"} << error << "--auto needs --route";
    QTest::newRow("repeat without auto") << QStringList{"--route", "1", "--repeat"} << error
                                         << "--repeat needs --auto";
    QTest::newRow("speed 60") << QStringList{"--route", "1", "--auto", "--speed", "60"} << run << "";
    QTest::newRow("speed 3") << QStringList{"--route", "1", "--auto", "--speed", "3"} << error
                             << "1, 2, 5, 10, 30, 60";
    QTest::newRow("speed 010") << QStringList{"--route", "1", "--auto", "--speed", "010"} << error << "";
    QTest::newRow("speed 1.0") << QStringList{"--route", "1", "--auto", "--speed", "1.0"} << error << "";
    QTest::newRow("switch with a value") << QStringList{"--auto=1", "--route", "1"} << error << "auto";
    QTest::newRow("scale 200") << QStringList{"--scale", "200"} << run << "";
    QTest::newRow("scale fit") << QStringList{"--scale=fit"} << run << "";
    QTest::newRow("board lcd") << QStringList{"--board", "lcd"} << run << "";
    QTest::newRow("board crt") << QStringList{"--board=crt"} << error << "led or lcd";
    QTest::newRow("scale 99") << QStringList{"--scale", "99"} << error << "100 to 400 or fit";
    QTest::newRow("scale 401") << QStringList{"--scale", "401"} << error << "100 to 400 or fit";
    QTest::newRow("scale missing value") << QStringList{"--scale"} << error << "scale";
    QTest::newRow("fullscreen and on-top") << QStringList{"--fullscreen", "--on-top"} << run << "";
    QTest::newRow("help lists the scale") << QStringList{"--help"} << help << "--scale PERCENT";
    QTest::newRow("quit at end") << QStringList{"--route", "50", "--auto", "--quit-at-end"} << run << "";
    QTest::newRow("quit at end without auto") << QStringList{"--route", "50", "--quit-at-end"} << error
                                              << "--quit-at-end needs --auto";
    QTest::newRow("quit at end with repeat") << QStringList{"--route", "5", "--auto", "--repeat", "--quit-at-end"}
                                             << error << "--quit-at-end cannot be used with --repeat";
    QTest::newRow("full colour") << QStringList{"--record", "r.mp4", "--record-full-colour"} << run << "";
    QTest::newRow("full colour without record") << QStringList{"--record-full-colour"} << error
                                                << "--record-full-colour needs --record";
    QTest::newRow("record") << QStringList{"--record", "ride.mp4"} << run << "";
    QTest::newRow("record without a name") << QStringList{"--record="} << error << "needs a file name";
    QTest::newRow("record-fps 1") << QStringList{"--record", "r.mp4", "--record-fps", "1"} << run << "";
    QTest::newRow("record-fps 120") << QStringList{"--record", "r.mp4", "--record-fps", "120"} << run << "";
    QTest::newRow("record-fps 0") << QStringList{"--record", "r.mp4", "--record-fps", "0"} << error
                                  << "the frame rate must be 1 to 120";
    QTest::newRow("record-fps 121") << QStringList{"--record", "r.mp4", "--record-fps", "121"} << error
                                    << "the frame rate must be 1 to 120";
    QTest::newRow("record-fps 2.5") << QStringList{"--record", "r.mp4", "--record-fps", "2.5"} << error
                                    << "the frame rate must be 1 to 120";
    QTest::newRow("record-fps without record") << QStringList{"--record-fps", "30"} << error
                                               << "--record-fps needs --record";
    QTest::newRow("sign") << QStringList{"--sign", "ddp://10.0.0.5"} << run << "";
    QTest::newRow("sign bad scheme") << QStringList{"--sign", "udp://10.0.0.5"} << error << "ddp://HOST[:PORT]";
    QTest::newRow("sign bad first of two") << QStringList{"--sign", "ddp://x:0", "--sign", "ft://y"} << error
                                           << "--sign ddp://x:0: the port";
    // An option given twice is refused, whatever its values, its short name counted too; --sign may repeat.
    QTest::newRow("route twice") << QStringList{"--route", "12", "--route", "13"} << error
                                 << "--route is given 2 times; give it once";
    QTest::newRow("route twice, the same") << QStringList{"--route=12", "--route", "12"} << error
                                           << "--route is given 2 times";
    QTest::newRow("switch three times") << QStringList{"--route", "1", "--auto", "--auto", "--auto"} << error
                                        << "--auto is given 3 times";
    QTest::newRow("-h and --help") << QStringList{"-h", "--help"} << error << "--help is given 2 times";
    QTest::newRow("sign twice") << QStringList{"--sign", "ddp://a", "--sign", "ft://b"} << run << "";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(QString, inText);
    args.prepend(QStringLiteral("fareboard"));
    const CommandLine c = parseCommandLine(args);
    QCOMPARE(int(c.action), action);
    QVERIFY2(c.text.contains(inText), qPrintable(c.text));
    QCOMPARE(c.exitStatus(), action == int(CommandLine::Action::Error) ? 2 : 0);
}

void TestCommandLine::startRouteFromTheValues()
{
    QVERIFY(!startRoute(parseCommandLine({QStringLiteral("fareboard")})));

    std::optional<StartRoute> s = startRoute(parseCommandLine({"fareboard", "--route", "0012"}));
    QVERIFY(s);
    QCOMPARE(s->routeText, QStringLiteral("0012"));
    QCOMPARE(s->sectionText, QStringLiteral("1"));
    QVERIFY(!s->autoRun);
    QVERIFY(!s->repeat);
    QVERIFY(!s->speed);

    s = startRoute(parseCommandLine({"fareboard", "--route", "12", "--auto"}));
    QVERIFY(s);
    QVERIFY(s->autoRun);
    QVERIFY(!s->repeat);

    s = startRoute(parseCommandLine(
        {"fareboard", "--route", "12", "--section", "007", "--auto", "--repeat", "--speed", "30"}));
    QVERIFY(s);
    QCOMPARE(s->routeText, QStringLiteral("12"));
    QCOMPARE(s->sectionText, QStringLiteral("007"));
    QVERIFY(s->autoRun);
    QCOMPARE(s->repeat, std::optional<bool>(true));
    QCOMPARE(s->speed, std::optional<int>(30));
    QVERIFY(!s->quitAtEnd);

    // Quitting at the end never repeats, whatever the configuration file keeps.
    s = startRoute(parseCommandLine({"fareboard", "--route", "50", "--auto", "--quit-at-end"}));
    QVERIFY(s && s->quitAtEnd);
    QCOMPARE(s->repeat, std::optional<bool>(false));
    QVERIFY(!startRecording(parseCommandLine({"fareboard", "--record", "r.mp4"}))->fullColour);
    QVERIFY(startRecording(parseCommandLine({"fareboard", "--record", "r.mp4", "--record-full-colour"}))->fullColour);
}

void TestCommandLine::recordingFromTheValues()
{
    QVERIFY(!startRecording(parseCommandLine({QStringLiteral("fareboard")})));
    std::optional<StartRecording> r = startRecording(parseCommandLine({"fareboard", "--record", "ride.mp4"}));
    QVERIFY(r);
    QCOMPARE(r->file, QStringLiteral("ride.mp4"));
    QCOMPARE(r->fps, 30);
    r = startRecording(parseCommandLine({"fareboard", "--record", "ride.mp4", "--record-fps", "12"}));
    QVERIFY(r);
    QCOMPARE(r->fps, 12);
}

void TestCommandLine::signsRepeat()
{
    QCOMPARE(signAddresses(parseCommandLine({"fareboard"})), QStringList{});
    const CommandLine c = parseCommandLine({"fareboard", "--sign", "ddp://10.0.0.5", "--route", "1", "--sign=ft://[::1]:1338"});
    QCOMPARE(int(c.action), int(CommandLine::Action::Run));
    QCOMPARE(signAddresses(c), (QStringList{"ddp://10.0.0.5", "ft://[::1]:1338"}));
}

void TestCommandLine::qtsOwnOptionsPassOn()
{
    const CommandLine c = parseCommandLine(
        {"fareboard", "-platform", "offscreen", "--route", "5", "-style", "fusion", "-reverse"});
    QCOMPARE(int(c.action), int(CommandLine::Action::Run));
    // Qt's own are left to Qt, and not listed in the help.
    QVERIFY(!c.isSet(QStringLiteral("platform")));
    QVERIFY(c.isSet(QStringLiteral("route")));
    QVERIFY(!commandLineUsage().contains(QStringLiteral("--platform")));
}

// Every line of the help within 79 columns (a Japanese character takes two),
// and each description whole when its lines are joined again.
void TestCommandLine::helpFitsATerminal()
{
    const QStringList lines = commandLineUsage().split(u'\n');
    for (const QString &line : lines) {
        int columns = 0;
        for (QChar c : line)
            columns += c.unicode() >= 0x2E80 ? 2 : 1;
        QVERIFY2(columns <= 79, qPrintable(line));
    }
    QString joined;
    for (const QString &line : lines)
        joined += line.startsWith(QString(8, u' ')) ? u' ' + line.trimmed() : u'\n' + line;
    for (const CommandLineOption &o : commandLineOptions())
        if (o.description)
            QVERIFY2(joined.contains(QString::fromUtf8(o.description)), o.name);
    // The narrow ones stay on their line, after the names' column.
    QVERIFY(lines.contains(QStringLiteral("  -h, --help                   Show this help and exit.")));
}

// A bad argument of any length is shown cut to 60 characters, control characters as U+FFFD.
void TestCommandLine::longArgumentsAreCut_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    const QString a60(60, u'1');
    const QString longValue = a60 + QString(100000 - 60, u'2');
    QTest::newRow("value") << QStringList{"--route", longValue} << "--route " + a60 + "…: the route number";
    QTest::newRow("folder") << QStringList{"--fare-folder", "/" + longValue}
                            << "/" + a60.left(59) + "…: /" + a60.left(59) + "… is not a folder";
    QTest::newRow("option") << QStringList{"--" + longValue} << "Unknown option '" + a60 + "…'.";
    QTest::newRow("argument") << QStringList{longValue} << "unexpected argument '" + a60 + "…'";
    QTest::newRow("control characters") << QStringList{"--route", "\x1b]0;x\x07"} << "--route \uFFFD]0;x\uFFFD:";
}

void TestCommandLine::longArgumentsAreCut()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const CommandLine c = parseCommandLine(QStringList{QStringLiteral("fareboard")} + args);
    QCOMPARE(int(c.action), int(CommandLine::Action::Error));
    const QString first = c.text.section(u'\n', 0, 0);
    QVERIFY2(first.contains(says), qPrintable(first));
    QVERIFY2(first.size() < 200, qPrintable(first.left(300)));
}

void TestCommandLine::program_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: fareboard" << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << kVersionLine << "";
    QTest::newRow("unknown") << QStringList{"--frobnicate"} << 2 << "" << "Usage: fareboard";
    QTest::newRow("bad speed") << QStringList{"--route", "1", "--auto", "--speed", "7"} << 2 << ""
                               << "--speed 7";
}

void TestCommandLine::program()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    // No display at all: these must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(FAREBOARD_BINARY_DIR "/fareboard"), args);
    QVERIFY(p.waitForFinished(20000));
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), status);
    if (out.isEmpty())
        QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
    else
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    if (err.isEmpty())
        QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
    else
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
