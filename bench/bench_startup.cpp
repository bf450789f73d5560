// Cold start of the program until the fare panel is painted, against two
// references that link only Qt (startup_reference, built beside this one):
// a bare window, and the same with one line of Japanese in a label; with the
// resident memory and the shared libraries mapped at the first paint. And the
// route setting without its pause.
//
//   bench_startup                  all figures (each start is a child process)
//   bench_startup --child panel    one start of the program, exits after the first paint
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
Start startOnce(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    double ms = 0, rssMb = 0;
    int libs = 0;
};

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
    const QString reference = QFileInfo(self).dir().filePath(QStringLiteral("startup_reference"));
    struct Subject {
        const char *name;
        QString program;
        QStringList args;
        std::vector<Start> starts;
    };
    std::vector<Subject> subjects{
        {"bare Qt window (Qt only)", reference, {QStringLiteral("bare")}, {}},
        {"one Japanese label (Qt only)", reference, {QStringLiteral("text")}, {}},
        {"fare panel", self, {QStringLiteral("--child"), QStringLiteral("panel")}, {}},
    };
    const int runs = 15;
    // In turns, so that a change in the machine's load meets all three alike.
    for (int i = 0; i < runs; ++i)
        for (Subject &s : subjects)
            s.starts.push_back(startOnce(s.program, s.args));
    std::vector<Figures> fig;
    for (const Subject &s : subjects) {
        std::vector<double> ms, rss, libs;
        for (const Start &st : s.starts) {
            ms.push_back(st.ms);
            rss.push_back(st.rssMb);
            libs.push_back(st.libs);
        }
        fig.push_back({median(ms), median(rss), int(median(libs))});
    }
    std::printf("exec until the first paint (median of %d, platform %s):\n", runs,
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb")).toUtf8().constData());
    for (size_t i = 0; i < subjects.size(); ++i)
        std::printf("  %-30s %7.1f ms %7.1f MB resident %4d shared libraries\n", subjects[i].name, fig[i].ms,
                    fig[i].rssMb, fig[i].libs);
    const Figures &bare = fig[0], &text = fig[1], &panel = fig[2];
    std::printf("  panel against the bare window    %5.2f x time, %5.2f x memory\n", panel.ms / bare.ms,
                panel.rssMb / bare.rssMb);
    std::printf("  panel against the one label      %5.2f x time, %5.2f x memory"
                " (goals: 1.3 x offscreen, 1.2 x under X; 1.2 x memory)\n",
                panel.ms / text.ms, panel.rssMb / text.rssMb);
    const double route = routeSettingMs(argc, argv, 20);
    std::printf("route setting without its 3000 ms pause (46 stops, median of 20): %.2f ms\n", route);
    return 0;
}
