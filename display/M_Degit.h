#pragma once
// The compact digit: the clock digit groups and the colour preview. Prints its
// text directly at the size of its DegitSize class, the lit text
// right-aligned by its measured width. Sizes itself from Keta and DegitSize;
// does not redraw on Shift or on resize.
//
// Accessors as in DegitControl: getters named after the properties, setters
// "set" and the name.
#include "display/DegitControl.h"

class M_Degit : public DegitControl {
    Q_OBJECT
public:
    explicit M_Degit(QWidget *parent = nullptr);

    // 1..15; any other value is stored as 4. Sizes the control and redraws.
    void setKeta(int16_t keta) override;
    // 1..3; any other value is stored as 0. Sizes the control and redraws.
    void setDegitSize(int16_t size) override;

    bool boldFlag() const { return m_bold; }

protected:
    QString litText() const override;
    Drawing render() override;
    bool shiftRedraws() const override { return false; }

private:
    void sizeToKeta();

    // Fixed at creation. The system test of old offered two outcomes,
    // spacing 1 with normal weight (old systems) and spacing 0 with bold;
    // on Linux it is always spacing 0 with bold, so no spacing is kept.
    bool m_bold = true;
};
