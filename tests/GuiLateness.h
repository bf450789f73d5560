#pragma once
// How late the GUI thread ran around a moment: a timer of its own every 5 ms,
// and the longest gap between two of its firings near the moment. A picture
// taken on the GUI thread can be that much off from what happened, on a
// machine busy with other work; the recording tests allow for it.
#include <QElapsedTimer>
#include <QTimer>

#include <vector>

class GuiLateness {
public:
    GuiLateness()
    {
        m_clock.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_ticks.push_back(m_clock.elapsed()); });
        m_timer.start(5);
    }
    qint64 now() const { return m_clock.elapsed(); }
    // The longest gap (ms) beyond the timer's own 5 ms, between ticks from
    // `from - 100` to `to + 100`.
    qint64 around(qint64 from, qint64 to) const
    {
        qint64 worst = 0;
        for (size_t i = 1; i < m_ticks.size(); ++i)
            if (m_ticks[i] >= from - 100 && m_ticks[i - 1] <= to + 100)
                worst = std::max(worst, m_ticks[i] - m_ticks[i - 1] - 5);
        return worst;
    }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::vector<qint64> m_ticks;
};
