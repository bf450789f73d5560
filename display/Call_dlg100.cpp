/*
 * Builds a modal dialog for the zero rule, shift and zero fill of a digit cell and hands the
 * choices back to the caller. Call_dlg100() creates the dialog from the caller's values, has it
 * run, and reads the getters only after acceptance. Inside, the radio group and the two spin boxes
 * hold the state, and the getters read it from there. A change in them or in the sample list leads
 * to updatePreview(), which passes the current rules and then the sample value to the preview
 * cell.
 */
#include "display/Call_dlg100.h"

#include "display/M_DegitEmNB.h"
#include "platform/Dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

struct Sample {
    // Zero-terminated UTF-16, as QString::fromUtf16() is called without a length.
    const char16_t *label;
    QVariant value;
};

const QList<Sample> &samples()
{
    // The order here is the order of the combo box, so setSample(), kFirstSample and
    // updatePreview() all depend on it. The empty entry holds a string, the others integers.
    static const QList<Sample> list = {
        {u"230", QVariant(230)},
        {u"5", QVariant(5)},
        {u"0", QVariant(0)},
        {u"-1", QVariant(-1)},
        {u"（空）", QVariant(QString())},
    };
    return list;
}
constexpr int kFirstSample = 2; // 0: what the zero rules are about

// The preview shows each position twice the panel's size.
constexpr int kPreviewPositionWidth = 26;
constexpr int kPreviewHeight = 40;

} // namespace

QStringList CellSettingsDialog::ruleTexts()
{
    return {
        QStringLiteral("0：値が 0 または空のときは、何も表示しない"),
        QStringLiteral("1：値が 0 または空のときは、「0」を表示する"),
        QStringLiteral("2：値が -1 のときは「0」を表示し、0 のときは何も表示しない"),
        QStringLiteral("3：値が 0、-1 または空のときは、「0」を表示する"),
    };
}

CellSettingsDialog::CellSettingsDialog(QWidget *owner, int16_t keta, int16_t zeroMode,
                                       int16_t shift, int16_t fillZero)
    : QDialog(owner), m_keta(keta), m_givenZeroMode(zeroMode)
{
    setWindowTitle(QStringLiteral("表示設定"));

    auto *rulesBox = new QGroupBox(QStringLiteral("ゼロの表示"), this);
    auto *rulesLayout = new QVBoxLayout(rulesBox);
    m_rules = new QButtonGroup(this);
    const QStringList texts = ruleTexts();
    for (int i = 0; i < texts.size(); ++i) {
        auto *b = new QRadioButton(texts[i], rulesBox);
        // The button's id is its zero mode, which is why zeroMode() can return checkedId()
        // directly and the texts must stay in mode order.
        m_rules->addButton(b, i);
        rulesLayout->addWidget(b);
    }

    m_shift = new QSpinBox(this);
    // The range has to be set before the value further down, which the spin box then limits to it.
    m_shift->setRange(0, maxShift());
    m_shift->setSuffix(QStringLiteral(" 桁"));
    m_fillZero = new QSpinBox(this);
    m_fillZero->setRange(0, maxFillZero());
    m_fillZero->setSuffix(QStringLiteral(" 桁"));
    // Shown in place of the number at the minimum, here 0.
    m_fillZero->setSpecialValueText(QStringLiteral("なし"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("右の空き桁（シフト）："), m_shift);
    form->addRow(QStringLiteral("ゼロ埋めの桁数："), m_fillZero);

    auto *previewBox = new QGroupBox(QStringLiteral("表示例"), this);
    auto *previewLayout = new QFormLayout(previewBox);
    m_sample = new QComboBox(previewBox);
    for (const Sample &s : samples())
        m_sample->addItem(QString::fromUtf16(s.label));
    m_preview = new M_DegitEmNB(previewBox);
    m_preview->setObjectName(QStringLiteral("Preview"));
    // A keta of 4 gives 104 x 40 pixels; a keta of 0 or less still gets the width of one position.
    m_preview->setFixedSize(kPreviewPositionWidth * qMax<int>(keta, 1), kPreviewHeight);
    QVariantMap look;
    // The cast gives null for a missing owner as well as for another kind of widget; then only the
    // style is set.
    if (auto *cell = qobject_cast<DegitControl *>(owner)) {
        look.insert(QStringLiteral("BaseForeColor"), qint64(cell->BaseForeColor()));
        look.insert(QStringLiteral("DegitForeColor"), qint64(cell->DegitForeColor()));
        look.insert(QStringLiteral("BackColor"), qint64(cell->BackColor()));
        look.insert(QStringLiteral("DegitStyle"), int(cell->DegitStyle()));
    } else {
        look.insert(QStringLiteral("DegitStyle"), 1);
    }
    m_preview->ReadProperties(look);
    previewLayout->addRow(QStringLiteral("値："), m_sample);
    previewLayout->addRow(m_preview);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rulesBox);
    layout->addLayout(form);
    layout->addWidget(previewBox);
    layout->addWidget(buttons);

    setZeroMode(zeroMode);
    m_shift->setValue(shift);
    m_fillZero->setValue(fillZero);
    m_sample->setCurrentIndex(kFirstSample);

    // Connected after the initial values are in place, so these cause no refreshes and the single
    // call at the end draws the first state. Switching rules toggles two buttons, one off and one
    // on; only the second refreshes.
    connect(m_rules, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            updatePreview();
    });
    connect(m_shift, &QSpinBox::valueChanged, this, &CellSettingsDialog::updatePreview);
    connect(m_fillZero, &QSpinBox::valueChanged, this, &CellSettingsDialog::updatePreview);
    connect(m_sample, &QComboBox::currentIndexChanged, this, &CellSettingsDialog::updatePreview);
    updatePreview();
}

int CellSettingsDialog::maxShift() const
{
    // At least one position stays free of the shift: a keta of 4 allows 0 to 3, a keta of 1 or
    // less only 0.
    return qMax(0, m_keta - 1);
}

int CellSettingsDialog::maxFillZero() const
{
    return qMax<int>(0, m_keta);
}

int16_t CellSettingsDialog::zeroMode() const
{
    // checkedId() is -1 with no rule checked. Returning the given mode then lets a value outside
    // 0..3 survive an OK, whereas shift and zero fill come back limited to their ranges.
    const int id = m_rules->checkedId();
    return id >= 0 ? static_cast<int16_t>(id) : m_givenZeroMode;
}

int16_t CellSettingsDialog::shift() const
{
    return static_cast<int16_t>(m_shift->value());
}

int16_t CellSettingsDialog::fillZero() const
{
    return static_cast<int16_t>(m_fillZero->value());
}

void CellSettingsDialog::setZeroMode(int mode)
{
    // An unknown mode has no button, so the present choice stays.
    if (QAbstractButton *b = m_rules->button(mode))
        b->setChecked(true);
}

void CellSettingsDialog::setShift(int shift)
{
    m_shift->setValue(shift);
}

void CellSettingsDialog::setFillZero(int fill)
{
    m_fillZero->setValue(fill);
}

void CellSettingsDialog::setSample(int index)
{
    m_sample->setCurrentIndex(index);
}

void CellSettingsDialog::updatePreview()
{
    // The preview keeps its look; only the rules change.
    QVariantMap rules;
    // Has to precede the inserts: they replace entries of the same name, so the four rules from
    // the dialog win over the preview's present ones.
    m_preview->WriteProperties(rules);
    rules.insert(QStringLiteral("Keta"), int(m_keta));
    rules.insert(QStringLiteral("ZeroMode"), int(zeroMode()));
    rules.insert(QStringLiteral("Shift"), int(shift()));
    rules.insert(QStringLiteral("FillZero"), int(fillZero()));
    m_preview->ReadProperties(rules);
    // The combo box reports -1 when nothing is selected, which becomes sample 0 here.
    const int i = qBound(0, m_sample->currentIndex(), int(samples().size()) - 1);
    m_preview->setValue(samples()[i].value);
}

int32_t Call_dlg100(Dialogs &dialogs, QWidget *owner, int16_t keta, int16_t &zeroMode, int16_t &shift,
                    int16_t &fillZero)
{
    CellSettingsDialog dlg(owner, keta, zeroMode, shift, fillZero);
    const int answer = dialogs.modal(dlg);
    if (answer != QDialog::Accepted)
        return 0;
    // Written back even if the user changed nothing, so a shift of 5 given with a keta of 4
    // returns as 3.
    zeroMode = dlg.zeroMode();
    shift = dlg.shift();
    fillZero = dlg.fillZero();
    return 1;
}
