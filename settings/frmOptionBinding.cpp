// The options dialog's controls and the options value: one list binds them both ways; the rules enable and show the controls.
#include "settings/frmOption.h"

#include "display/M_Degit.h"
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

// Widgets to value: a field whose widget still shows it keeps its stored form.
struct frmOption::ControlReader {
    void text(const QLineEdit *w, QString &v) { v = w->text(); }
    void text(const QLabel *w, QString &v) { v = w->text(); }
    // A check state is 0 or 1: the load refuses any other.
    void check(const QCheckBox *w, int16_t &v) { v = w->isChecked() ? 1 : 0; }
    void option(const QRadioButton *w, int16_t &v) { v = optionValue(w, v); }
    void list(const QComboBox *w, int16_t &v) { v = listValue(w, v); }
    void colour(const QAbstractButton *w, Rgb &v) { v = buttonColor(w); }
};

// Value to widgets.
struct frmOption::ControlWriter {
    void text(QLineEdit *w, const QString &v) { w->setText(v); }
    void text(QLabel *w, const QString &v) { w->setText(v); }
    void check(QCheckBox *w, int16_t v) { w->setChecked(v == 1); }
    void option(QRadioButton *w, int16_t v) { w->setChecked(v == kSelected); }
    void list(QComboBox *w, int16_t v) { setListValue(w, v); }
    void colour(QAbstractButton *w, Rgb v) { setButtonColor(w, v); }
};

template <class Io>
void frmOption::bindControls(Io &io, Options &o)
{
    io.text(m_dataFolder[0], o.folder.fareFolder);
    io.text(m_dataFolder[1], o.folder.announcementFolder);

    PanelOptionInfo &p = o.panel;
    io.check(m_labelsOn, p.labelsOn);
    for (size_t i = 0; i < 3; ++i)
        io.colour(m_labelColour[i], p.labelColour[i]);
    io.list(m_numberingStyle, p.numberingStyle);
    io.check(m_zeroPad, p.zeroPad);
    io.option(m_panelChoice[0], p.panelsAutomatic);
    io.option(m_panelChoice[1], p.panelsIndividual);
    io.option(m_panelChoice[7], p.offBuiltIn);
    io.option(m_panelChoice[6], p.offUser);
    io.option(m_panelChoice[3], p.on1BuiltIn);
    io.option(m_panelChoice[2], p.on1User);
    io.option(m_panelChoice[4], p.on2BuiltIn);
    io.option(m_panelChoice[5], p.on2User);
    for (size_t i = 0; i < 3; ++i)
        io.text(m_panelImageFile[i], p.imageFile[i]);

    DigitOptionInfo &d = o.digit;
    io.colour(m_digitColour[0], d.background);
    io.colour(m_digitColour[1], d.unlit);
    io.colour(m_digitColour[2], d.lit);
    io.check(m_infoShown[0], d.showStopOrder);
    io.list(m_infoList[0], d.stopOrderCell);
    io.check(m_infoShown[4], d.countFromZero);
    io.check(m_infoShown[1], d.showTicketNumber);
    io.list(m_infoList[1], d.ticketNumberCell);
    io.check(m_infoShown[2], d.showRouteNumber);
    io.list(m_infoList[2], d.routeNumberCell);
    io.check(m_infoShown[3], d.showDataColumn);
    io.list(m_infoList[4], d.dataColumn);
    io.list(m_infoList[3], d.dataColumnCell);

    ChimeiOptionInfo &c = o.chimei;
    io.colour(m_stopNameColour[0], c.background);
    io.colour(m_stopNameColour[1], c.text);
    io.list(m_fontMode, c.fontMode);
    io.check(m_bold, c.bold);

    SoundOptionInfo &s = o.sound;
    io.text(m_soundFile[0], s.routeSetSound);
    io.text(m_soundFile[1], s.resetSound);
    io.option(m_soundWhen[0], s.stepAlways);
    io.option(m_soundWhen[1], s.stepByColumn);
    io.option(m_stepTiming[0], s.stepSync);
    io.option(m_stepTiming[1], s.stepAsync);
    io.text(m_soundFile[7], s.stepSound);
    io.list(m_stepColumn, s.stepColumn);
    for (size_t i = 0; i < 3; ++i)
        io.text(m_soundFile[8 + i], s.stepSoundFor[i]);
    io.option(m_soundWhen[2], s.preAlways);
    io.option(m_soundWhen[3], s.preByFlag);
    io.option(m_preTiming[0], s.preSync);
    io.option(m_preTiming[1], s.preAsync);
    io.text(m_soundFile[3], s.preSound);
    for (size_t i = 0; i < 3; ++i)
        io.text(m_soundFile[4 + i], s.preSoundFor[i]);

    SeirikenOptionInfo &t = o.seiriken;
    io.check(m_previewOn, t.previewOn);
    io.text(m_pluginFile, t.pluginFile);
    io.option(m_dateChoice[0], t.datePerPrint);
    io.option(m_dateChoice[1], t.datePerRoute);
    io.option(m_dateChoice[2], t.dateFixed);
    io.text(m_fixedDate, t.fixedDate);
}

void frmOption::readControls()
{
    ControlReader r;
    bindControls(r, m_options);
}

void frmOption::writeControls()
{
    m_loading = true;
    // bindControls takes the value mutable for both directions; the writer only reads it.
    Options o = m_options;
    // Option buttons show their stored states as they are, even a pair with
    // none or both selected; exclusive groups could not.
    const QList<QButtonGroup *> groups = findChildren<QButtonGroup *>();
    QList<QButtonGroup *> exclusive;
    for (QButtonGroup *g : groups)
        if (g != m_pageSelectors && g != m_soundSelectors && g->exclusive()) {
            g->setExclusive(false);
            exclusive << g;
        }
    ControlWriter w;
    bindControls(w, o);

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
