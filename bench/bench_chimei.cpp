// Stop-name display: cost of drawing characters, of showing a name, and of
// the CPU a running scroll takes.
#include "display/ChimeiCtl_P.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

const QStringList kChars = {
    QStringLiteral("系"), QStringLiteral("統"), QStringLiteral("駅"), QStringLiteral("前"),
    QStringLiteral("バ"), QStringLiteral("ス"), QStringLiteral("ー"), QStringLiteral("（"),
    QStringLiteral("。"), QStringLiteral("AB"), QStringLiteral("①"), QStringLiteral("申"),
};

const QString kName16 = QStringLiteral("県立中央総合病院前バスターミナル"); // 16 cells

void BM_DrawDot16(benchmark::State &state)
{
    ChimeiCtl_P c;
    c.setFontMode(int16_t(state.range(0)));
    qsizetype i = 0;
    for (auto _ : state) {
        c.DrawDot16(2, 0, kChars[i]);
        i = (i + 1) % kChars.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(c.dotRaster().sourceName().toStdString());
}
BENCHMARK(BM_DrawDot16)->Arg(0)->Arg(2);

void BM_DrawDot16_Ipa(benchmark::State &state)
{
    ChimeiCtl_P c;
    c.setDotRaster(std::make_shared<QtFontRaster>(QStringLiteral("IPAGothic"), QStringLiteral("IPAMincho")));
    qsizetype i = 0;
    for (auto _ : state) {
        c.DrawDot16(2, 0, kChars[i]);
        i = (i + 1) % kChars.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawDot16_Ipa);

void BM_SetChimei16(benchmark::State &state)
{
    ChimeiCtl_P c;
    for (auto _ : state)
        c.SetChimei(kName16);
    state.SetLabel(c.dotRaster().sourceName().toStdString());
}
BENCHMARK(BM_SetChimei16);

// Scrolls a long name for a few seconds on screen (offscreen platform) and
// reports the process's CPU time over the wall time.
void BM_ScrollCpuShare(benchmark::State &state)
{
    const int speed = int(state.range(0));
    const int wait = int(state.range(1));
    const int seconds = 4;
    for (auto _ : state) {
        QWidget panel;
        panel.resize(200, 240);
        ChimeiCtl_P c(&panel);
        c.move(80, 20);
        panel.show();
        QApplication::processEvents();
        c.setSpeed(int16_t(speed));
        c.setScrollStartWait(wait);
        c.SetChimei(kName16);
        QElapsedTimer wall;
        const double cpu0 = processCpuSeconds();
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = processCpuSeconds() - cpu0;
        const double w = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(w);
        state.counters["cpu_percent"] = 100.0 * cpu / w;
        state.counters["wraps"] = c.scroll().wraps();
    }
}
BENCHMARK(BM_ScrollCpuShare)
    ->ArgNames({"Speed", "Wait"})
    ->Args({5, 0})      // the default speed, always moving
    ->Args({5, 1500})   // the default speed and pause
    ->Args({2000, 0})   // the fastest the console's slider gives
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The design being replaced: a loop that never sleeps, moving the canvas and
// processing pending events at every pass, for one second.
void BM_BusyLoopCpuShare(benchmark::State &state)
{
    for (auto _ : state) {
        QWidget panel;
        panel.resize(200, 240);
        ChimeiCtl_P c(&panel);
        panel.show();
        c.SetChimei(QStringLiteral("駅前"));
        QWidget *canvas = c.canvas();
        double pos = 194;
        long passes = 0;
        QElapsedTimer wall;
        const double cpu0 = processCpuSeconds();
        wall.start();
        while (wall.elapsed() < 1000) {
            QApplication::processEvents();
            pos -= 5 / 200.0;
            if (pos < -418)
                pos = 194;
            canvas->move(canvas->x(), int(pos));
            canvas->repaint();
            QApplication::processEvents();
            ++passes;
        }
        const double cpu = processCpuSeconds() - cpu0;
        const double w = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(w);
        state.counters["cpu_percent"] = 100.0 * cpu / w;
        state.counters["passes_per_s"] = double(passes) / w;
    }
}
BENCHMARK(BM_BusyLoopCpuShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}
