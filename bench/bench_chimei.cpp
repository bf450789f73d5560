// Stop-name display: cost of drawing characters, of showing a name, and of
// the CPU a running scroll takes.
#include "display/ChimeiCtl_P.h"
#include "tests/display/ChimeiAccess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A name control where the board has it, on a panel shown on screen.
struct ShownName {
    QWidget panel;
    ChimeiCtl_P name{&panel};
    ShownName()
    {
        panel.resize(200, 240);
        name.move(80, 20);
        panel.show();
        QApplication::processEvents();
    }
};

void runEventsFor(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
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
    state.SetLabel(ChimeiAccess::dotRaster(c).sourceName().toStdString());
}
BENCHMARK(BM_DrawDot16)->Arg(0)->Arg(2);

void BM_DrawDot16_Ipa(benchmark::State &state)
{
    ChimeiCtl_P c;
    ChimeiAccess::setDotRaster(c, std::make_shared<QtFontRaster>(QStringLiteral("IPAGothic"), QStringLiteral("IPAMincho")));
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
    state.SetLabel(ChimeiAccess::dotRaster(c).sourceName().toStdString());
}
BENCHMARK(BM_SetChimei16);

// The longest name a fare file holds (65535 bytes): the display shows its
// first 256 cells.
void BM_SetChimeiLongest(benchmark::State &state)
{
    ChimeiCtl_P c;
    const QString longest = QString(32767, QChar(u'駅')) + QStringLiteral("A");
    for (auto _ : state)
        c.SetChimei(longest);
    state.SetLabel(ChimeiAccess::dotRaster(c).sourceName().toStdString());
}
BENCHMARK(BM_SetChimeiLongest)->Unit(benchmark::kMillisecond);

// Scrolls a long name for a few seconds on screen (offscreen platform) and
// reports the process's CPU time over the wall time.
void BM_ScrollCpuShare(benchmark::State &state)
{
    const int speed = int(state.range(0));
    const int wait = int(state.range(1));
    const int seconds = 4;
    for (auto _ : state) {
        ShownName shown;
        ChimeiCtl_P &c = shown.name;
        c.setSpeed(int16_t(speed));
        c.setScrollStartWait(wait);
        c.SetChimei(kName16);
        QElapsedTimer wall;
        const double cpu0 = processCpuSeconds();
        wall.start();
        runEventsFor(seconds);
        const double cpu = processCpuSeconds() - cpu0;
        const double w = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(w);
        state.counters["cpu_percent"] = 100.0 * cpu / w;
        state.counters["wraps"] = ChimeiAccess::scroll(c).wraps();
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

// Watches a running scroll: when the canvas steps by one pixel, and which
// firings of the scroll's timer (a single-shot precise QTimer) moved nothing.
class StepWatch : public QObject {
public:
    StepWatch(QWidget *canvas) : m_canvas(canvas)
    {
        m_clock.start();
        m_lastY = canvas->y();
        steps.push_back(-1); // the start
        qApp->installEventFilter(this);
    }
    ~StepWatch() override { qApp->removeEventFilter(this); }

    std::vector<double> steps;   // times of one-pixel steps, in ms
    long firings = 0;
    long idleFirings = 0;        // firings after which the canvas had not moved

    void finish() { countFiring(); }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (obj == m_canvas && e->type() == QEvent::Move) {
            const double t = double(m_clock.nsecsElapsed()) / 1e6;
            if (m_canvas->y() == m_lastY - 1)
                steps.push_back(t);
            else
                steps.push_back(-1); // a wrap or a catch-up: no interval across it
            m_lastY = m_canvas->y();
            m_moved = true;
        } else if (e->type() == QEvent::Timer) {
            auto *t = qobject_cast<QTimer *>(obj);
            if (t && t->isSingleShot() && t->timerType() == Qt::PreciseTimer) {
                countFiring();
                m_pending = true;
                m_moved = false;
            }
        }
        return false;
    }

private:
    void countFiring()
    {
        if (!m_pending)
            return;
        ++firings;
        if (!m_moved)
            ++idleFirings;
        m_pending = false;
    }
    QWidget *m_canvas;
    QElapsedTimer m_clock;
    int m_lastY = 0;
    bool m_moved = false;
    bool m_pending = false;
};

// Spread of the intervals between one-pixel steps, late steps (more than
// 5 ms after their time) and idle firings, as counters.
void reportSteps(benchmark::State &state, const StepWatch &watch)
{
    // The first step after the start or a wrap comes at once (the canvas
    // leaves its whole-pixel place at the first millisecond of motion) and the
    // frame limit holds it; the steady steps follow from the third one on.
    std::vector<double> intervals;
    for (size_t i = 3; i < watch.steps.size(); ++i)
        if (watch.steps[i] >= 0 && watch.steps[i - 1] >= 0 && watch.steps[i - 2] >= 0 && watch.steps[i - 3] >= 0)
            intervals.push_back(watch.steps[i] - watch.steps[i - 1]);
    const double n = double(std::max<size_t>(1, intervals.size()));
    double mean = 0, var = 0;
    for (double d : intervals)
        mean += d;
    mean /= n;
    long late = 0;
    for (double d : intervals) {
        var += (d - mean) * (d - mean);
        if (d > 25.0 + 5.0)
            ++late;
    }
    state.counters["steps"] = double(intervals.size());
    state.counters["interval_ms"] = mean;
    state.counters["deviation_ms"] = std::sqrt(var / n);
    state.counters["late_percent"] = 100.0 * double(late) / n;
    state.counters["idle_firings_percent"] =
        100.0 * double(watch.idleFirings) / double(std::max<long>(1, watch.firings));
}

// How evenly a long name steps at the default speed (one pixel every 25 ms):
// the spread of the intervals between one-pixel steps, the steps that come
// late (more than 5 ms after their time), and the share of the timer's
// firings that moved nothing.
void BM_ScrollStepEvenness(benchmark::State &state)
{
    const int seconds = 4;
    for (auto _ : state) {
        ShownName shown;
        ChimeiCtl_P &c = shown.name;
        c.setSpeed(5);
        c.setScrollStartWait(0);
        c.SetChimei(kName16);
        StepWatch watch(ChimeiAccess::canvas(c));
        runEventsFor(seconds);
        watch.finish();

        state.SetIterationTime(seconds);
        reportSteps(state, watch);
    }
}
BENCHMARK(BM_ScrollStepEvenness)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The reference on the same machine: a plain repeating 25 ms timer moving a
// widget by one pixel each time.
void BM_PlainTimerEvenness(benchmark::State &state)
{
    const int seconds = 4;
    for (auto _ : state) {
        QWidget panel;
        panel.resize(200, 240);
        QWidget box(&panel);
        box.setGeometry(80, 200, 36, 32);
        panel.show();
        QApplication::processEvents();
        StepWatch watch(&box);
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, &box, [&box] { box.move(box.x(), box.y() - 1); });
        tick.start(25);
        runEventsFor(seconds);
        state.SetIterationTime(seconds);
        reportSteps(state, watch);
        state.counters.erase("idle_firings_percent"); // not a single-shot timer
    }
}
BENCHMARK(BM_PlainTimerEvenness)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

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
        QWidget *canvas = ChimeiAccess::canvas(c);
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
