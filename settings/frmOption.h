#pragma once
// The options dialog. It exists, hidden when not shown, for the whole run and
// owns the options; the other windows read them from here.
#include "settings/Options.h"

#include <QDialog>

class FarePanel;

class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    void setOptions(const Options &o) { m_options = o; }

    // Applies the options to the panel (labels, colours, scroller faces, backlight).
    void SetProp(FarePanel *panel);

private:
    Options m_options;
};
