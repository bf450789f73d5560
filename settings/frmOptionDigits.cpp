// The options dialog's page of digit colours and information numbers.
#include "settings/frmOption.h"

#include "display/M_Degit.h"
#include "model/Board.h"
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

// The page of digit colours and information numbers.
void frmOption::buildDigitPage(QGroupBox *page)
{
    QVBoxLayout *v = column(page);
    auto *colourGroup = named(new QGroupBox(QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"), page),
                              QStringLiteral("Frame6"));
    auto *grid = new QGridLayout(colourGroup);
    grid->setContentsMargins(12, 6, 12, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    static const char16_t *colours[] = {u"背景色：", u"未発光時の文字色：", u"発光時の文字色："};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(label(colourGroup, indexed("Label6", i), QString::fromUtf16(colours[i])), i, 0, Qt::AlignRight);
        // The object name binds the button to its option: control() looks it up by name on this
        // page, and a name it cannot find is passed over silently, so a renamed button would no
        // longer be read or written.
        m_digitColour[size_t(i)] = button(colourGroup, indexed("Command8", i), QString());
        m_digitColour[size_t(i)]->setFixedSize(64, 20);
        grid->addWidget(m_digitColour[size_t(i)], i, 1);
        // A new colour is a property of the button and gives no change signal, so the click calls
        // edited() itself when a colour was chosen. updatePreview() must follow, since
        // applyRules() does not recolour the sample digits.
        connect(m_digitColour[size_t(i)], &QPushButton::clicked, this, [this, i] {
            if (GetBtnColor(m_digitColour[size_t(i)])) {
                edited();
                updatePreview();
            }
        });
    }
    grid->setColumnMinimumWidth(2, 40);
    grid->addWidget(label(colourGroup, QStringLiteral("Label6(3)"), QStringLiteral("プレビュー")), 0, 3, Qt::AlignHCenter);
    m_preview = named(new M_Degit(colourGroup), QStringLiteral("M_Degit1"));
    m_preview->setDegitSize(0);
    m_preview->setKeta(3);
    m_preview->setValue(123);
    // Freezes the size the part has now, so the digit size and the count of three digits are set
    // before it.
    m_preview->setFixedSize(m_preview->size());
    grid->addWidget(m_preview, 1, 3, 2, 1, Qt::AlignHCenter | Qt::AlignTop);
    grid->setColumnStretch(4, 1);
    v->addWidget(colourGroup);

    auto *infoGroup = named(new QGroupBox(QStringLiteral("情報用数字の設定"), page), QStringLiteral("Frame7"));
    QVBoxLayout *info = column(infoGroup);
    const QString ideo(QChar(0x3000));
    // The runs of spaces keep room in the captions for the lists given to setGapLists(). The first
    // three captions have one gap each; the fourth has two, for the data column and then the cell.
    const QString gap62 = ideo.repeated(6) + QStringLiteral("  ");
    const QString gap26 = QStringLiteral("  ") + ideo.repeated(6);
    const QString captions[] = {
        QStringLiteral("停留所の順番（区間・個数）を、") + gap62 + QStringLiteral("コマ目に表示する。"),
        QStringLiteral("整理券番号を、") + gap26 + QStringLiteral("コマ目に表示する。"),
        QStringLiteral("系統番号を、") + gap26 + QStringLiteral("コマ目に表示する。"),
        QStringLiteral("データの") + ideo.repeated(3) + QStringLiteral("  ") + ideo.repeated(5) + QStringLiteral("列目の値を、")
            + gap26 + QStringLiteral("コマ目に表示する。"),
    };
    // Created in reading order, which is also the order of the Tab key.
    const int listsOf[4][2] = {{0, -1}, {1, -1}, {2, -1}, {4, 3}};
    for (int i = 0; i < 4; ++i) {
        auto *box = named(new GapCheckBox(captions[i], infoGroup), indexed("Check3", i));
        QList<QComboBox *> lists;
        // -1 means no second list. For i = 3 the row gets Combo4(4) with the data columns first,
        // then Combo4(3) with the cells, matching the order of the gaps in the caption.
        for (int k : listsOf[i])
            if (k >= 0)
                lists << (m_infoList[size_t(k)] = list(infoGroup, indexed("Combo4", k), numberItems(k == 4 ? kDataColumns : kFareCells)));
        box->setGapLists(lists);
        m_infoShown[size_t(i)] = box;
        // The fifth check box changes how the stop order is counted, so it shares that row;
        // applyRules() enables it together with Combo4(0).
        if (i == 0) {
            m_infoShown[4] = named(new QCheckBox(QStringLiteral("0から数える"), infoGroup), QStringLiteral("Check3(4)"));
            auto *h = row({box, m_infoShown[4]});
            h->setSpacing(12);
            h->addStretch();
            info->addLayout(h);
        } else {
            info->addWidget(box);
        }
    }
    // Connected after the loop, when all five boxes and all five lists exist and the lists have
    // their entries.
    for (QCheckBox *c : m_infoShown)
        connect(c, &QCheckBox::toggled, this, &frmOption::edited);
    // A stored number outside a list shows as no entry, and listValue() keeps it until the
    // operator picks one: with 3 entries, a stored 7 stays 7.
    for (QComboBox *c : m_infoList)
        connect(c, &QComboBox::currentIndexChanged, this, &frmOption::edited);
    v->addWidget(infoGroup);
    v->addWidget(label(page, QStringLiteral("Label7"),
                       QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"),
                       true));
    v->addStretch();
}
