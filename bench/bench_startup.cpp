// Cold start of the program until the fare panel is painted, against two
// references that link only Qt (startup_reference, built beside this one):
// a bare window, and the same with one line of Japanese in a label; with the
// resident memory and the shared libraries mapped at the first paint; the real
// fareboard binary (its command line parsed as a user starts it, the panel
// watched by first_paint_probe, preloaded) and the panel built in this process.
// And the
// route setting without its pause.
//
//   bench_startup                  all figures (each start is a child process)
//   bench_startup --child panel    one start of the panel in this process (for callgrind),
//                                  exits after the first paint
//
// Time runs from just before exec to the first paint (not to the exit). Run it
// offscreen and under Xvfb:
//   QT_QPA_PLATFORM=offscreen bench_startup;  xvfb-run -a bench_startup
#include "Application.h"
#include "bench/FirstPaint.h"
#include "console/frmCtl.h"
#include "panel/Form1.h"
#include "tests/console/ConsoleAccess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int child(int argc, char **argv)
{
    QApplication app(argc, argv);
    Application fareboard;
    startup::FirstPaint watch(&fareboard.panel());
    fareboard.start();
    watch.waitForIt();
    return 0; // through the destructors, as the program itself ends
}

struct Start {
    double ms = 0;
    double rssMb = 0;
    int libs = 0;
};

// One start: exec until the child reports its first paint.
Start startOnce(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                const QString &folder)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    const qint64 before = startup::monotonicNs();
    p.start(program, args);
    p.waitForFinished(30000);
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() < 6 || f[0] != "painted") {
        std::fprintf(stderr, "bench_startup: %s %s reported no paint\n", qPrintable(program),
                     qPrintable(args.join(u' ')));
        return {};
    }
    return {double(f[1].toLongLong() - before) / 1e6, double(f[3].toLongLong()) / 1024.0, f[5].toInt()};
}

QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("unknown");
}

// Minimum, median and maximum.
struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

double routeSettingMs(int argc, char **argv, int runs)
{
    QApplication app(argc, argv);
    QDir::setCurrent(QStringLiteral(FAREBOARD_BINARY_DIR "/samples"));
    Application fareboard;
    fareboard.start();
    frmCtl *ctl = &fareboard.console();
    ConsoleAccess::setRouteSettingPauseMs(*ctl, 0);
    for (int key : {10, 1, 2, 11, 1}) // 系統 1 2, 区間 1: the 46-stop sample route
        ctl->pressKey(key);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        ctl->setRouteEntered(1);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv);

    const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    const QDir here = QFileInfo(self).dir();
    const QString reference = here.filePath(QStringLiteral("startup_reference"));
    // Nobody's settings: each child starts in a folder of its own making.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QProcessEnvironment probed = env;
    probed.insert(QStringLiteral("LD_PRELOAD"), here.filePath(QStringLiteral("libfirst_paint_probe.so")));
    struct Subject {
        const char *name;
        QString program;
        QStringList args;
        QProcessEnvironment env;
        std::vector<Start> starts;
    };
    std::vector<Subject> subjects{
        {"bare Qt window (Qt only)", reference, {QStringLiteral("bare")}, env, {}},
        {"one Japanese label (Qt only)", reference, {QStringLiteral("text")}, env, {}},
        {"fareboard, the real binary", QStringLiteral(FAREBOARD_BINARY_DIR "/fareboard"), {}, probed, {}},
        {"fare panel in this process", self, {QStringLiteral("--child"), QStringLiteral("panel")}, env, {}},
    };
    const int runs = 15;
    // In turns, so that a change in the machine's load meets all alike.
    for (int i = 0; i < runs; ++i)
        for (Subject &s : subjects)
            s.starts.push_back(startOnce(s.program, s.args, s.env, home.path()));
    std::printf("exec until the first paint, %d starts each in turns (platform %s, load average %s):\n", runs,
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb")).toUtf8().constData(),
                loadAverage().constData());
    std::printf("  %-30s %25s %25s %6s\n", "", "ms: min median max", "MB resident: min med max", "libs");
    std::vector<Spread> ms(subjects.size()), rss(subjects.size());
    for (size_t i = 0; i < subjects.size(); ++i) {
        std::vector<double> t, m, libs;
        for (const Start &st : subjects[i].starts) {
            t.push_back(st.ms);
            m.push_back(st.rssMb);
            libs.push_back(st.libs);
        }
        ms[i] = spread(t);
        rss[i] = spread(m);
        std::printf("  %-30s %7.1f %8.1f %8.1f %7.1f %8.1f %8.1f %6d\n", subjects[i].name, ms[i].min, ms[i].median,
                    ms[i].max, rss[i].min, rss[i].median, rss[i].max, int(spread(libs).median));
    }
    // Against the one label, turn by turn (each pair started one after the
    // other), so the spread of the ratio is that of the load, not of chance pairings.
    for (size_t i : {size_t(2), size_t(3)}) {
        std::vector<double> t, m;
        for (int r = 0; r < runs; ++r) {
            if (subjects[1].starts[size_t(r)].ms <= 0 || subjects[i].starts[size_t(r)].ms <= 0)
                continue;
            t.push_back(subjects[i].starts[size_t(r)].ms / subjects[1].starts[size_t(r)].ms);
            m.push_back(subjects[i].starts[size_t(r)].rssMb / subjects[1].starts[size_t(r)].rssMb);
        }
        if (t.empty())
            continue;
        const Spread ts = spread(t), mr = spread(m);
        std::printf("  %s against the one label: time %.2f x [%.2f-%.2f], memory %.2f x [%.2f-%.2f]\n",
                    subjects[i].name, ts.median, ts.min, ts.max, mr.median, mr.min, mr.max);
    }
    std::printf("  (goals: 1.3 x offscreen, 1.2 x under X; 1.2 x memory)\n");
    const double route = routeSettingMs(argc, argv, 20);
    std::printf("route setting without its 3000 ms pause (46 stops, median of 20): %.2f ms\n", route);
    return 0;
}
