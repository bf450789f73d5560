#pragma once
// The LCD board as a control: the view of the stop shown, its fare pages
// turned on a timer of the scheduler handed in, and the clock from the clock
// handed in (a test's fake clock moves both).
#include "display/LcdBoard.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <QWidget>

#include <memory>

class LcdScreen : public QWidget {
    Q_OBJECT
public:
    LcdScreen(Scheduler &scheduler, Clock &clock, QWidget *parent = nullptr);
    ~LcdScreen() override;

    void setView(const LcdView &view);
    const LcdView &view() const { return m_view; }
    // The fare cells' rules by ticket number (the LED board's cells).
    void setRules(std::vector<DegitRules> rules);
    void setChildRow(bool on);
    void setPageMs(int ms);
    void setStopRequested(bool lit);
    int page() const { return m_look.page; }
    const lcd::Look &look() const { return m_look; }
    // The pages the fare screen has now.
    int pages() const;

    // The board drawn at `size` (what the screen shows at that size).
    QImage image(const QSize &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void turnPage();
    void tickClock();
    void armTimers();
    Clock &m_clock;
    LcdView m_view;
    lcd::Look m_look;
    int m_pageMs = lcd::kDefaultPageMs;
    std::unique_ptr<SchedulerTimer> m_pageTimer;
    std::unique_ptr<SchedulerTimer> m_clockTimer;
};
