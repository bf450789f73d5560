#include "display/LcdScreen.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>

namespace {
constexpr int kClockCheckMs = 1000;
}

LcdScreen::LcdScreen(Scheduler &scheduler, Clock &clock, QWidget *parent)
    : QWidget(parent), m_clock(clock), m_pageTimer(scheduler.makeTimer()), m_clockTimer(scheduler.makeTimer())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_pageTimer.get(), &SchedulerTimer::timeout, this, &LcdScreen::turnPage);
    connect(m_clockTimer.get(), &SchedulerTimer::timeout, this, &LcdScreen::tickClock);
    m_look.clock = m_clock.now().time();
}

LcdScreen::~LcdScreen() = default;

int LcdScreen::pages() const
{
    const int tickets = int(m_view.fares.size());
    return lcd::pageCount(tickets, lcd::fareGrid(lcd::fareGridArea().size(), tickets, m_look.childRow).perPage());
}

void LcdScreen::setView(const LcdView &view)
{
    if (view == m_view)
        return;
    m_view = view;
    if (m_look.page >= pages())
        m_look.page = 0;
    update();
}

void LcdScreen::setRules(std::vector<DegitRules> rules)
{
    m_look.rules = std::move(rules);
    update();
}

void LcdScreen::setChildRow(bool on)
{
    if (m_look.childRow == on)
        return;
    m_look.childRow = on;
    if (m_look.page >= pages())
        m_look.page = 0;
    update();
}

void LcdScreen::setStopRequested(bool lit)
{
    if (m_look.stopRequested == lit)
        return;
    m_look.stopRequested = lit;
    update();
}

void LcdScreen::setPageMs(int ms)
{
    m_pageMs = std::max(500, ms);
    if (m_pageTimer->isActive())
        m_pageTimer->start(m_pageMs);
}

void LcdScreen::turnPage()
{
    const int n = pages();
    const int next = n > 1 ? (m_look.page + 1) % n : 0;
    if (next != m_look.page) {
        m_look.page = next;
        update();
    }
    m_pageTimer->start(m_pageMs);
}

void LcdScreen::tickClock()
{
    const QTime now = m_clock.now().time();
    const QTime shown(now.hour(), now.minute());
    if (shown != m_look.clock) {
        m_look.clock = shown;
        update();
    }
    m_clockTimer->start(kClockCheckMs);
}

void LcdScreen::armTimers()
{
    m_pageTimer->start(m_pageMs);
    tickClock();
}

void LcdScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    armTimers();
}

void LcdScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pageTimer->stop();
    m_clockTimer->stop();
}

QImage LcdScreen::image(const QSize &size) const
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    QPainter p(&out);
    lcd::draw(p, QRectF(QPointF(), QSizeF(size)), m_view, m_look);
    return out;
}

void LcdScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    lcd::draw(p, QRectF(rect()), m_view, m_look);
}
