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

// The most a plugin may ask of one drawing: a 2000 x 2000 ticket, 1000 bold
// texts at 500 px of 250 characters each, covering it 32 times over.
void BM_DrawLargestAllowed(benchmark::State &state)
{
    QByteArray file = "ticket-plugin 1\nsize 2000 2000\n";
    const QString chars = QStringLiteral("整理券停留所前駅市役所病院中央東西南北");
    for (int i = 0; i < 1000; ++i) {
        QString text;
        for (int k = 0; k < 250; ++k)
            text += chars[(i * 7 + k * 3) % chars.size()];
        file += QStringLiteral("text %1 %2 400 320 \"%3\" size=500 bold\n")
                    .arg((i * 37) % 1600)
                    .arg((i * 53) % 1680)
                    .arg(text)
                    .toUtf8();
    }
    const ticket::ParseResult r = ticket::parsePlugin(file);
    if (!r.plugin) {
        state.SkipWithError(qPrintable(r.message()));
        return;
    }
    ticket::TicketValues v;
    QImage img(2000, 2000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        ticket::drawTicket(p, *r.plugin, v);
    }
}
BENCHMARK(BM_DrawLargestAllowed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
