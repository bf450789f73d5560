// The ticket preview's cost per stop: the host's look-up of an unchanged
// plugin (a file time check) against reading and parsing it again, and the
// drawing of a sample ticket.
#include "reslib/TicketHost.h"
#include "ticket/TicketDraw.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

const QString kSample = QStringLiteral(FAREBOARD_SOURCE_DIR "/samples/tickets/barcode.4SP");

void BM_LookUpUnchanged(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(loadTicketPlugin(kSample));
}
BENCHMARK(BM_LookUpUnchanged);

void BM_ReadAndParse(benchmark::State &state)
{
    for (auto _ : state) {
        QFile f(kSample);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(ticket::parsePlugin(f.readAll()));
    }
}
BENCHMARK(BM_ReadAndParse);

void BM_DrawSeiriken(benchmark::State &state)
{
    QImage img(220, 116, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        Kavra4_DrawSeiriken(kSample, &p, "市役所前", "04-01-2031", "09:05:07", 12, 7, 5, 0);
    }
}
BENCHMARK(BM_DrawSeiriken);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
