#pragma once
// The fare cell: a short value right-aligned over always-visible unlit
// segments. The picture of the two texts is stretched over the cell; the
// panel's cells are 52 × 20 pixels with 4 positions.
//
// Accessors as in DegitControl: getters named after the properties
// (Value(), Keta(), BackColor()), setters "set" and the name.
#include "display/DegitControl.h"

class M_DegitEmNB : public DegitControl {
    Q_OBJECT
public:
    explicit M_DegitEmNB(QWidget *parent = nullptr);

protected:
    QString litText() const override;
    Drawing render() override;
    bool shiftRedraws() const override { return true; }
    void resizeEvent(QResizeEvent *event) override;
};
