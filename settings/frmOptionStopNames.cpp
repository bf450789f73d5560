// The options dialog's page of the stop-name display.
#include "settings/frmOption.h"

#include "settings/OptionPageParts.h"
#include "settings/OptionRules.h"
#include "settings/OptionWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace optionPage;

// The page of the stop-name display.
void frmOption::buildStopNamePage(QGroupBox *page)
{
    QVBoxLayout *v = column(page);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    static const char16_t *colours[] = {u"背景色：", u"文字色："};
    // Slot 0 is the background colour and slot 1 the text colour, in the grid rows as in
    // m_stopNameColour.
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(label(page, indexed("Label8", i), QString::fromUtf16(colours[i])), i, 0, Qt::AlignRight);
        m_stopNameColour[size_t(i)] = button(page, indexed("Command9", i), QString());
        m_stopNameColour[size_t(i)]->setFixedSize(64, 20);
        grid->addWidget(m_stopNameColour[size_t(i)], i, 1, Qt::AlignLeft);
        // The button is looked up again at the click, and the page counts as edited only when
        // GetBtnColor returns true.
        connect(m_stopNameColour[size_t(i)], &QPushButton::clicked, this, [this, i] {
            if (GetBtnColor(m_stopNameColour[size_t(i)]))
                edited();
        });
    }
    grid->addWidget(label(page, QStringLiteral("Label9"), QStringLiteral("フォントオプション：")), 2, 0, Qt::AlignRight);
    m_fontMode = list(page, QStringLiteral("Combo3"), fontModeItems());
    // Nothing is selected until a value is set. This comes before the connection below, so it does
    // not count as an edit.
    m_fontMode->setCurrentIndex(-1);
    grid->addWidget(m_fontMode, 2, 1);
    m_bold = named(new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), page), QStringLiteral("Check4"));
    grid->addWidget(m_bold, 3, 1);
    // Column 2 holds no widget; it takes up the spare width, which keeps the captions and fields
    // together at the left.
    grid->setColumnStretch(2, 1);
    v->addLayout(grid);
    v->addStretch();
    // Connected last, so that building the page does not call edited through these two signals.
    connect(m_fontMode, &QComboBox::currentIndexChanged, this, &frmOption::edited);
    connect(m_bold, &QCheckBox::toggled, this, &frmOption::edited);
}
