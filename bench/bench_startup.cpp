// Cold start of the program until the fare panel is painted, against a bare Qt
// window started the same way; and the route setting without its pause.
//
//   bench_startup            both figures (the start runs as child processes)
//   bench_startup --child panel|bare|text   one start, exits after the first paint
//
// "text" is the bare window with one line of Japanese in a label: what any
// window pays for the font set-up, a Japanese face and its first glyphs.
#include "Application.h"
#include "panel/Form1.h"
#include "console/frmCtl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Quits once `target` has been painted for the first time.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *target) : m_target(target) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_target && e->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // exit(), not quit(): quit() first asks every window to close.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }
    // The first paint may come before the event loop runs, when exit() is lost.
    void waitForIt()
    {
        if (!m_done)
            qApp->exec();
    }
private:
    QWidget *m_target;
    bool m_done = false;
};

int child(int argc, char **argv, const QByteArray &which)
{
    QApplication app(argc, argv);
    if (which == "panel") {
        Application fareboard;
        FirstPaint watch(&fareboard.panel());
        fareboard.start();
        watch.waitForIt();
        return 0; // through the destructors, as the program itself ends
    }
    QWidget bare;
    bare.resize(788, 366);
    if (which == "text") {
        auto *line = new QLabel(QStringLiteral("整理券番号　運賃は　まで"), &bare);
        QFont f;
        f.setFamilies({QStringLiteral("IPAPGothic")});
        f.setPointSize(15);
        line->setFont(f);
        line->setGeometry(10, 10, 400, 30);
    }
    FirstPaint watch(&bare);
    bare.show();
    watch.waitForIt();
    return 0;
}

double medianStartMs(const QString &self, const QString &which, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        t.start();
        p.start(self, {QStringLiteral("--child"), which});
        p.waitForFinished(30000);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double routeSettingMs(int argc, char **argv, int runs)
{
    QApplication app(argc, argv);
    QDir::setCurrent(QStringLiteral(FAREBOARD_BINARY_DIR "/samples"));
    Application fareboard;
    fareboard.start();
    frmCtl *ctl = &fareboard.console();
    ctl->setRouteSettingPauseMs(0);
    for (int key : {10, 1, 2, 11, 1}) // 系統 1 2, 区間 1: the 46-stop sample route
        ctl->CommandButton1_Click(key);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        ctl->Command1_Click(1);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QByteArray(argv[2]));

    const QString self = QString::fromLocal8Bit(argv[0]);
    const int runs = 15;
    const double bare = medianStartMs(self, QStringLiteral("bare"), runs);
    const double text = medianStartMs(self, QStringLiteral("text"), runs);
    const double panel = medianStartMs(self, QStringLiteral("panel"), runs);
    std::printf("cold start until painted (median of %d, platform %s):\n", runs,
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")).toUtf8().constData());
    std::printf("  bare Qt window   %8.1f ms\n", bare);
    std::printf("  bare + Japanese  %8.1f ms (one label)\n", text);
    std::printf("  fare panel       %8.1f ms\n", panel);
    std::printf("  against bare     %8.2f x\n", panel / bare);
    std::printf("  against Japanese %8.2f x (goal: at most 1.3 x)\n", panel / text);
    const double route = routeSettingMs(argc, argv, 20);
    std::printf("route setting without its 3000 ms pause (46 stops, median of 20): %.2f ms\n", route);
    return 0;
}
