#pragma once
// The cell settings dialog: zero display rule, shift and zero fill of a digit
// control, with a live preview cell.
#include <QDialog>

#include <cstdint>

class Dialogs;
class QButtonGroup;
class QComboBox;
class QSpinBox;
class M_DegitEmNB;

class CellSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `owner` lends the preview its colours and face when it is a digit
    // control. Values outside the ranges are shown at the nearest limit (a
    // zero mode outside 0..3 checks no rule).
    CellSettingsDialog(QWidget *owner, int16_t keta, int16_t zeroMode, int16_t shift,
                       int16_t fillZero);

    // The chosen values. With no rule checked, zeroMode() is the given one.
    int16_t zeroMode() const;
    int16_t shift() const;
    int16_t fillZero() const;

    void setZeroMode(int mode);
    void setShift(int shift);
    void setFillZero(int fill);
    // The sample values the preview can show, by index (see sampleValues()).
    void setSample(int index);

    int16_t keta() const { return m_keta; }
    int maxShift() const;
    int maxFillZero() const;

    M_DegitEmNB *preview() const { return m_preview; }
    // Labels of the four rules, mode 0 first.
    static QStringList ruleTexts();

private:
    void updatePreview();

    int16_t m_keta;
    int16_t m_givenZeroMode;
    QButtonGroup *m_rules = nullptr;
    QSpinBox *m_shift = nullptr;
    QSpinBox *m_fillZero = nullptr;
    QComboBox *m_sample = nullptr;
    M_DegitEmNB *m_preview = nullptr;
};

// Runs the dialog modally through `dialogs` (Dialogs::modal: tests answer it
// there in place of the user). 1 when the user confirmed, with the three
// values changed to the choices; 0 when cancelled, with the values as given.
int32_t Call_dlg100(Dialogs &dialogs, QWidget *owner, int16_t keta, int16_t &zeroMode, int16_t &shift,
                    int16_t &fillZero);
