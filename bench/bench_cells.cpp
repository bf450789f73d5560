// Redraw cost of the digit cells: one redraw, and the route setting's burst
// (each of the 70 cells: lamp test, three redraws, then Value 0) against a
// plain fill of the same 70 rectangles. A redraw draws its pixels when they
// are needed: the single redraws read the image each time (each with a text
// not drawn just before, so nothing drawn earlier is handed out again), the
// burst alone does not, and the burst "shown" reads each cell's image once
// after it.
#include "display/M_Degit.h"
#include "display/M_DegitEmNB.h"
#include "model/Board.h"

#include <QApplication>
#include <QPainter>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<M_DegitEmNB>> makePanelCells()
{
    std::vector<std::unique_ptr<M_DegitEmNB>> cells;
    for (int i = 0; i < kFareCells; ++i) {
        auto c = std::make_unique<M_DegitEmNB>();
        c->setDegitStyle(1);
        c->ResetDegit(false);
        cells.push_back(std::move(c));
    }
    return cells;
}

// The 70 cell rectangles as the panel lays them out: 7 rows of 10.
QRect cellRect(int i)
{
    return QRect(8 + (i % 10) * 60, 30 + (i / 10) * 44, 52, 20);
}

void plainFill(QImage &panel)
{
    QPainter p(&panel);
    for (int i = 0; i < kFareCells; ++i)
        p.fillRect(cellRect(i), QColor(0x80, 0x80, 0x80));
}

double plainFillNs()
{
    QImage panel(620, 340, QImage::Format_RGB32);
    constexpr int reps = 2000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r)
        plainFill(panel);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / reps;
}

void BM_CellRedraw(benchmark::State &state)
{
    M_DegitEmNB cell;
    cell.setDegitStyle(1);
    int v = 0;
    for (auto _ : state) {
        cell.setValue(v++ % 2000);
        benchmark::DoNotOptimize(cell.image().constBits());
    }
}
BENCHMARK(BM_CellRedraw);

void BM_CompactRedraw(benchmark::State &state)
{
    M_Degit clock;
    clock.setKeta(2);
    clock.setDegitStyle(1);
    int v = 0;
    for (auto _ : state) {
        clock.setValue(v++ % 60);
        benchmark::DoNotOptimize(clock.image().constBits());
    }
}
BENCHMARK(BM_CompactRedraw);

void BM_PlainFill70(benchmark::State &state)
{
    QImage panel(620, 340, QImage::Format_RGB32);
    for (auto _ : state) {
        plainFill(panel);
        benchmark::DoNotOptimize(panel.constBits());
    }
}
BENCHMARK(BM_PlainFill70);

void BM_RouteSettingBurst(benchmark::State &state)
{
    auto cells = makePanelCells();
    const double fillNs = plainFillNs();
    double totalNs = 0;
    int redraws = 0;
    QObject::connect(cells.front().get(), &DegitControl::redrawn, [&redraws] { ++redraws; });
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (auto &c : cells)
            c->ResetDegit(true);
        for (auto &c : cells)
            c->setValue(0);
        totalNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    // Redraws of one cell per burst: three in the lamp test, one for Value 0.
    state.counters["redraws_per_cell"] =
        double(redraws) / double(state.iterations());
    // How many plain fills of the 70 rectangles one burst costs.
    state.counters["x_plain_fill"] = totalNs / double(state.iterations()) / fillNs;
}
BENCHMARK(BM_RouteSettingBurst)->Unit(benchmark::kMillisecond);

// The same burst followed by what the next paint of the panel draws: each
// cell's picture, once.
void BM_RouteSettingBurstShown(benchmark::State &state)
{
    auto cells = makePanelCells();
    const double fillNs = plainFillNs();
    double totalNs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (auto &c : cells)
            c->ResetDegit(true);
        for (auto &c : cells)
            c->setValue(0);
        for (auto &c : cells)
            benchmark::DoNotOptimize(c->image().constBits());
        totalNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_plain_fill"] = totalNs / double(state.iterations()) / fillNs;
}
BENCHMARK(BM_RouteSettingBurstShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}
