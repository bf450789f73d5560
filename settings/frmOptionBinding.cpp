// The options dialog's controls and the options value: the options table
// (model/OptionTable.h) binds them both ways; the rules enable and show the controls.
#include "settings/frmOption.h"

#include "display/M_Degit.h"
#include "model/OptionTable.h"
#include "settings/OptionPageParts.h"
#include "settings/OptionRules.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <utility>

using namespace optionPage;

namespace {

int16_t optionValue(const QRadioButton *option, int16_t old)
{
    if (option->isChecked() == (old == kSelected))
        return old;
    return option->isChecked() ? kSelected : 0;
}

int16_t listValue(const QComboBox *combo, int16_t old)
{
    const int shown = old >= 0 && old < combo->count() ? old : -1;
    return combo->currentIndex() == shown ? old : int16_t(combo->currentIndex());
}

void setListValue(QComboBox *combo, int16_t index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

// The control a line of the options table names, on its page; nullptr when
// the page has no control of that name and kind.
template <class W>
W *frmOption::control(const OptionControl &c) const
{
    return m_pages->widget(int(c.page))->findChild<W *>(QLatin1String(c.name));
}

// Widgets to value: a field whose widget still shows it keeps its stored form.
struct frmOption::ControlReader {
    const frmOption &dlg;
    void text(const OptionControl &c, QString &v)
    {
        if (const auto *box = dlg.control<QLineEdit>(c))
            v = box->text();
        else if (const auto *label = dlg.control<QLabel>(c))
            v = label->text();
    }
    // A check state is 0 or 1: the load refuses any other.
    void check(const OptionControl &c, int16_t &v)
    {
        if (const auto *w = dlg.control<QCheckBox>(c))
            v = w->isChecked() ? 1 : 0;
    }
    void option(const OptionControl &c, int, int16_t &v)
    {
        if (const auto *w = dlg.control<QRadioButton>(c))
            v = optionValue(w, v);
    }
    void list(const OptionControl &c, int, int16_t &v)
    {
        if (const auto *w = dlg.control<QComboBox>(c))
            v = listValue(w, v);
    }
    void colour(const OptionControl &c, Rgb &v)
    {
        if (const auto *w = dlg.control<QAbstractButton>(c))
            v = buttonColor(w);
    }
};

// Value to widgets.
struct frmOption::ControlWriter {
    const frmOption &dlg;
    void text(const OptionControl &c, const QString &v)
    {
        if (auto *box = dlg.control<QLineEdit>(c))
            box->setText(v);
        else if (auto *label = dlg.control<QLabel>(c))
            label->setText(v);
    }
    void check(const OptionControl &c, int16_t v)
    {
        if (auto *w = dlg.control<QCheckBox>(c))
            w->setChecked(v == 1);
    }
    void option(const OptionControl &c, int, int16_t v)
    {
        if (auto *w = dlg.control<QRadioButton>(c))
            w->setChecked(v == kSelected);
    }
    void list(const OptionControl &c, int, int16_t v)
    {
        if (auto *w = dlg.control<QComboBox>(c))
            setListValue(w, v);
    }
    void colour(const OptionControl &c, Rgb v)
    {
        if (auto *w = dlg.control<QAbstractButton>(c))
            setButtonColor(w, v);
    }
};

void frmOption::readControls()
{
    forEachOption(ControlReader{*this}, m_options);
}

void frmOption::writeControls()
{
    m_loading = true;
    // Option buttons show their stored states as they are, even a pair with
    // none or both selected; exclusive groups could not.
    const QList<QButtonGroup *> groups = findChildren<QButtonGroup *>();
    QList<QButtonGroup *> exclusive;
    for (QButtonGroup *g : groups)
        if (g != m_pageSelectors && g != m_soundSelectors && g->exclusive()) {
            g->setExclusive(false);
            exclusive << g;
        }
    forEachOption(ControlWriter{*this}, std::as_const(m_options));

    for (QButtonGroup *g : exclusive)
        g->setExclusive(true);
    m_loading = false;
    updatePreview();
}

void frmOption::applyRules()
{
    const OptionEnabling e = optionEnabling(m_options);
    m_labelGroup->setEnabled(e.labelOptions);
    m_infoList[0]->setEnabled(e.stopOrderCell);
    m_infoShown[4]->setEnabled(e.stopOrderCell);
    m_infoList[1]->setEnabled(e.ticketNumberCell);
    m_infoList[2]->setEnabled(e.routeNumberCell);
    m_infoList[3]->setEnabled(e.dataColumn);
    m_infoList[4]->setEnabled(e.dataColumn);
    for (QGroupBox *g : m_imageGroup) {
        g->setEnabled(e.panelImages);
        g->setVisible(e.panelImages);
    }
    for (QGroupBox *g : {m_pluginGroup, m_dateGroup}) {
        g->setEnabled(e.seiriken);
        g->setVisible(e.seiriken);
    }
}

void frmOption::updatePreview()
{
    m_preview->setBackColor(buttonColor(m_digitColour[0]));
    m_preview->setBaseForeColor(buttonColor(m_digitColour[1]));
    m_preview->setDegitForeColor(buttonColor(m_digitColour[2]));
}

Rgb frmOption::buttonColor(const QAbstractButton *button)
{
    return button->property("backColor").value<Rgb>();
}

void frmOption::setButtonColor(QAbstractButton *button, Rgb color)
{
    button->setProperty("backColor", QVariant::fromValue<Rgb>(color & 0xFFFFFF));
    const QString c = toQColor(color).name();
    // The button is a swatch of its colour, raised, pressed in while held.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 2px outset #e8e8e8; }"
                                         "QPushButton:pressed { border-style: inset; }"
                                         "QPushButton:disabled { border: 2px outset #b0b0b0; }")
                              .arg(c));
}
