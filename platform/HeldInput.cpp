#include "platform/HeldInput.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {

int holdDepth = 0;

// Counts the waits that hold input back while they run.
struct Holding {
    Holding() { ++holdDepth; }
    ~Holding() { --holdDepth; }
    Holding(const Holding &) = delete;
    Holding &operator=(const Holding &) = delete;
};

// Input held back stays queued without a wake-up of its own (the glib event
// dispatcher looks at it again only when woken): wake it so that it is
// handled as soon as control returns to the event loop.
void wakeForHeldInput()
{
    if (QAbstractEventDispatcher *d = QCoreApplication::eventDispatcher())
        d->wakeUp();
}

} // namespace

HoldingInputScope::HoldingInputScope()
{
    ++holdDepth;
}

HoldingInputScope::~HoldingInputScope()
{
    --holdDepth;
    wakeForHeldInput();
}

bool holdingInput()
{
    return holdDepth > 0;
}

void processEventsHoldingInput()
{
    {
        Holding holding;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    wakeForHeldInput();
}

void waitHoldingInput(int ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may end a wait up to 5 % early.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(std::max(ms, 0));
    execHoldingInput(loop);
}

void execHoldingInput(QEventLoop &loop)
{
    {
        Holding holding;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    wakeForHeldInput();
}
