#pragma once
// What the console drives on the fare panel window besides the board a ride
// drives: the window itself, the scroll of the stop name and the backlight.
// Form1 implements it; the console's tests use a fake.
#include "model/Options.h"
#include "platform/FareBoard.h"

#include <QString>
#include <QVariant>

class QWidget;

class FarePanel : public FareBoard {
public:
    virtual QWidget *panelWindow() = 0;
    // Stop-name display.
    virtual void setChimeiSpeed(int16_t speed) = 0;
    virtual void setChimeiScrollStartWait(int32_t ms) = 0;
    // Backlight state 0..2: the panel picture and the label colour it takes.
    virtual void showBacklight(int index, const PanelOptionInfo &options) = 0;
};
