#include "panel/PanelSettings.h"

#include "model/Board.h"
#include "display/ChimeiCtl_P.h"
#include "display/M_Degit.h"
#include "display/M_DegitEmNB.h"
#include "panel/Backlight.h"
#include "panel/Form1.h"
#include "panel/mdlZ9_000.h"
#include "platform/MessageBox.h"

#include <QApplication>

namespace {

template <class Digit>
void paint(Digit *d, const DigitOptionInfo &digit)
{
    d->setBackColor(digit.background);
    d->setBaseForeColor(digit.unlit);
    d->setDegitForeColor(digit.lit);
}

} // namespace

void SetProp(Form1 &panel, MessageBoxes &boxes, const Options &o, int backlight)
{
    const PanelOptionInfo &p = o.panel;
    // The ticket-number labels: hidden ones still get their texts and colour, for when they
    // are shown again. A check state is 0 or 1: the load refuses any other.
    panel.setSeiriNumVisible(p.labelsOn == 1);
    mdlZ9_000::SeirikenNumSet(panel, boxes, p.numberingStyle, p.zeroPad);
    // The label colour of the state that is down comes with the backlight
    // (last), which sets it in every case. The digit colours:
    for (int k = 1; k <= kFareCells; ++k)
        paint(panel.Degit(k), o.digit);
    for (int i = 0; i < 2; ++i)
        paint(panel.TimeDegit(i), o.digit);
    // The stop-name display.
    ChimeiCtl_P *c = panel.ChimeiCtl();
    c->setBackColor(o.chimei.background);
    c->setForeColor(o.chimei.text);
    c->setFontMode(o.chimei.fontMode);
    c->setFontBold(o.chimei.bold == 1);
    // The backlight state that is down.
    showBacklight(panel, boxes, p, backlight == 0 ? 0 : backlight == 1 ? 1 : 2);
}

void showBacklight(Form1 &panel, MessageBoxes &boxes, const PanelOptionInfo &options, int index)
{
    const std::array<QImage, 3> builtIn{panel.imgRes(0), panel.imgRes(1), panel.imgRes(2)};
    const BacklightOutcome o = backlightOutcome(options, index, builtIn, PanelPictureFiles());
    if (o.picture)
        panel.setPicture(*o.picture);
    if (o.error)
        // Over the window the state was chosen in (the console), else the panel.
        boxes.critical(QApplication::activeWindow() ? QApplication::activeWindow() : &panel, QStringLiteral("エラー"),
                       backlightErrorText(o.error));
    panel.setSeiriNumColor(o.labelColour);
}

void SetDegitFormatInfo(Form1 &panel, const DegitFormats &cells, const DigitOptionInfo &digit)
{
    for (int k = 1; k <= kFareCells; ++k) {
        M_DegitEmNB *d = panel.Degit(k);
        const DegitFormatInfo &f = cells[size_t(k - 1)];
        d->setZeroMode(f.ZeroMode);
        d->setShift(f.Shift);
        d->setFillZero(f.FillZero);
        paint(d, digit);
        d->setValue(QStringLiteral(" "));
    }
    for (int i = 0; i < 2; ++i)
        paint(panel.TimeDegit(i), digit);
}

DegitFormats GetDegitFormatInfo(const Form1 &panel)
{
    DegitFormats cells{};
    for (int k = 1; k <= kFareCells; ++k) {
        const M_DegitEmNB *d = panel.Degit(k);
        cells[size_t(k - 1)] = {d->Shift(), d->ZeroMode(), d->FillZero()};
    }
    return cells;
}

void SetChimeiColours(Form1 &panel, const ChimeiOptionInfo &chimei)
{
    panel.ChimeiCtl()->setBackColor(chimei.background);
    panel.ChimeiCtl()->setForeColor(chimei.text);
}
