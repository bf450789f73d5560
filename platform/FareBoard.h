#pragma once
// What a ride drives on a fare board: the 70 fare cells, the stop name and
// the clock. The fare panel window implements it (through panel/FarePanel.h);
// a test or another board style may too.
#include <QString>
#include <QVariant>

class FareBoard {
public:
    virtual ~FareBoard() = default;
    // Fare cells 1..70.
    virtual void resetCell(int cell, bool lampTest) = 0; // ResetDegit
    virtual void setCellValue(int cell, const QVariant &value) = 0;
    virtual QVariant cellValue(int cell) const = 0;
    // The stop-name display.
    virtual void setChimei(const QString &text) = 0;
    // Hidden clock: stop the timer and blank both digits; restart it only
    // where the clock digits are visible.
    virtual void stopClock() = 0;
    virtual void restartClockIfVisible() = 0;
};
