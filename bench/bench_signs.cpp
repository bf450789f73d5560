// Sign outputs. On the board's thread a stop-name sign costs the dots taken
// from the display and the hand-over to the sending thread, measured against
// the display's own drawing of the same picture (a paint of the control);
// on the sending thread, a frame's LEDs and packets, for the stop-name dots
// and for the whole board scaled to a 64 x 32 panel.
#include "bench/BenchSupport.h"
#include "display/ChimeiCtl_P.h"
#include "signs/SignImage.h"
#include "signs/SignPacket.h"
#include "signs/SignSender.h"

#include <QImage>

namespace {

void BM_StopNameSignOnTheBoardThread(benchmark::State &state)
{
    ChimeiCtl_P chimei;
    chimei.SetChimei(QStringLiteral("県立中央病院前"));
    sign::Output o;
    // Nothing listens there: every frame is handed over all the same.
    SignSender sender(sign::Address{sign::Protocol::Ddp, QStringLiteral("127.0.0.1"), 9}, o);
    for (auto _ : state)
        sender.submit(chimei.dots());
}
BENCHMARK(BM_StopNameSignOnTheBoardThread);

void BM_DrawingTheDisplay(benchmark::State &state)
{
    ChimeiCtl_P chimei;
    chimei.SetChimei(QStringLiteral("県立中央病院前"));
    QImage target(chimei.size(), QImage::Format_RGB32);
    for (auto _ : state)
        chimei.render(&target);
}
BENCHMARK(BM_DrawingTheDisplay);

void BM_StopNameFrameOnTheSendingThread(benchmark::State &state)
{
    ChimeiCtl_P chimei;
    chimei.SetChimei(QStringLiteral("県立中央病院前"));
    const QImage dots = chimei.dots();
    sign::Output o;
    o.width = 96;
    o.height = 16;
    o.quarterTurns = 1;
    o.serpentine = true;
    o.brightness = 60;
    int seq = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sign::ddpPackets(sign::ledBytes(sign::fitToSign(dots, o), o), seq++ % 15 + 1));
}
BENCHMARK(BM_StopNameFrameOnTheSendingThread);

void BM_BoardFrameOnTheSendingThread(benchmark::State &state)
{
    QImage board(789, 367, QImage::Format_RGB32); // the panel at 100 %
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            board.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    sign::Output o;
    o.source = sign::Source::Board;
    o.width = 64;
    o.height = 32;
    for (auto _ : state)
        benchmark::DoNotOptimize(sign::ddpPackets(sign::ledBytes(sign::fitToSign(board, o), o), 1));
}
BENCHMARK(BM_BoardFrameOnTheSendingThread);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}
