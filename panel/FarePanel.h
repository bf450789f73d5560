#pragma once
// What the console drives on the fare panel window. Form1 implements it; the
// console's tests use a fake.
#include "model/Options.h"

#include <QString>
#include <QVariant>

class QWidget;

class FarePanel {
public:
    virtual ~FarePanel() = default;
    virtual QWidget *panelWindow() = 0;
    // Fare cells 1..70.
    virtual void resetCell(int cell, bool lampTest) = 0;           // ResetDegit
    virtual void setCellValue(int cell, const QVariant &value) = 0;
    virtual QVariant cellValue(int cell) const = 0;
    // Stop-name display.
    virtual void setChimei(const QString &text) = 0;
    virtual void setChimeiSpeed(int16_t speed) = 0;
    virtual void setChimeiScrollStartWait(int32_t ms) = 0;
    // Hidden clock: stop the timer and blank both digits; restart it only
    // where the clock digits are visible.
    virtual void stopClock() = 0;
    virtual void restartClockIfVisible() = 0;
    // Backlight state 0..2: the panel picture and the label colour it takes.
    virtual void showBacklight(int index, const PanelOptionInfo &options) = 0;
};
