// The options dialog's ticket preview page (its plugin: frmOptionPlugin.cpp).
#include "settings/frmOption.h"

#include "reslib/Choosers.h"
#include "settings/OptionPageParts.h"
#include "settings/PluginProperties.h"
#include "ticket/TicketPlugin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

using namespace optionPage;

namespace {

// The property list's size for its longest lines and the widest numbers a
// plugin may have.
QSize propertyListSize(const QListWidget *list)
{
    // The lines are made by pluginPropertyLines itself from extreme values, so the size follows
    // its texts when they change. Fields not set here stay zero.
    PluginInfo widest{};
    widest.printBarcode = 1;
    widest.barcodeMode = 0; // the longer of the two modes' texts
    widest.routeMax = ticket::kMaxRouteMax;
    widest.stopFrom = ticket::kMaxStop;
    widest.stopTo = ticket::kMaxStop;
    const QStringList lines = pluginPropertyLines(widest);
    // Measured in the list's present font, so the caller must set the font before asking for the
    // size.
    const QFontMetrics fm(list->font());
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    const int frame = 2 * list->frameWidth();
    // Ten lines of 15 pixels with a frame 1 pixel wide give a height of 10 * 15 + 2 = 152; a
    // longest line of 200 pixels gives a width of 200 + 8 + 2 = 210.
    return {width + 8 + frame, int(lines.size()) * fm.height() + frame};
}

} // namespace

// The page of the ticket preview.
void frmOption::buildTicketPage(QGroupBox *page)
{
    // Tighter than the other pages, for the property list's ten lines: the
    // switch sits on the page's caption line.
    QVBoxLayout *v = column(page);
    v->setSpacing(2);
    v->setContentsMargins(8, 0, 8, 2);
    // This switch is in no layout. It is a plain child of the page, sized and placed by hand
    // below.
    m_previewOn = named(new QCheckBox(QStringLiteral("整理券プレビュー機能を使用する"), page),
                              QStringLiteral("chkUseSeiriPrev"));
    {
        // The style is asked where it draws the caption, because that depends on the style, the
        // font and the title. The result is used once, so a later change of title or font does not
        // move the switch.
        QStyleOptionGroupBox opt;
        opt.initFrom(page);
        opt.text = page->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect caption = page->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, page);
        // No layout will size it, and its height is needed for the centring that follows.
        m_previewOn->resize(m_previewOn->sizeHint());
        // Centred on the caption but never above the page's edge: with the caption's middle at 8
        // and a height of 20, 8 - 10 = -2 becomes 0.
        m_previewOn->move(caption.right() + 24,
                                std::max(0, caption.center().y() - m_previewOn->height() / 2));
    }
    connect(m_previewOn, &QCheckBox::toggled, this, &frmOption::edited);

    m_pluginGroup = named(new QGroupBox(QStringLiteral("整理券プラグイン設定"), page), QStringLiteral("Frame10"));
    QVBoxLayout *p = column(m_pluginGroup);
    p->setSpacing(2);
    p->setContentsMargins(8, 0, 8, 4);
    p->addWidget(label(m_pluginGroup, QStringLiteral("Label2"),
                       QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："), true));
    m_pluginFile = pathBox(m_pluginGroup, QStringLiteral("txtSeiriPlgDir"));
    QPushButton *choose = browseButton(m_pluginGroup, QStringLiteral("Command1"));
    QPushButton *clear = button(m_pluginGroup, QStringLiteral("Command11"), QStringLiteral("×"));
    clear->setFixedSize(22, 22);
    clear->setToolTip(QStringLiteral("プラグインの指定を解除します"));
    p->addLayout(row({m_pluginFile, choose, clear}, 0));
    auto *lists = new QGridLayout;
    lists->setHorizontalSpacing(8);
    lists->setVerticalSpacing(2);
    lists->addWidget(label(m_pluginGroup, QStringLiteral("Label11"), QStringLiteral("上記プラグインのプロパティ：")), 0, 0);
    lists->addWidget(label(m_pluginGroup, QStringLiteral("Label13"), QStringLiteral("上記プラグインの特記事項：")), 0, 1);
    m_propertyList = named(new QListWidget(m_pluginGroup), QStringLiteral("List1"));
    m_remarksBox = named(new QPlainTextEdit(m_pluginGroup), QStringLiteral("txtPlginComment"));
    m_remarksBox->setReadOnly(true);
    // Ten lines, the most a plugin has, each whole: no scroll bar for any
    // plugin the format allows.
    // A point smaller than the page, so that ten lines fit under the path.
    QFont small = m_propertyList->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    m_propertyList->setFont(small);
    m_remarksBox->setFont(small);
    // The fixed height counts one font height a line, which suits rows that are all alike.
    m_propertyList->setUniformItemSizes(true);
    // Must follow setFont: the size is worked out from the list's own font, and the larger one
    // would make the list too big.
    m_propertyList->setFixedSize(propertyListSize(m_propertyList));
    // Taken from the list after its size is fixed, so that the two boxes in the row end level.
    m_remarksBox->setFixedHeight(m_propertyList->height());
    lists->addWidget(m_propertyList, 1, 0);
    lists->addWidget(m_remarksBox, 1, 1);
    p->addLayout(lists);
    v->addWidget(m_pluginGroup);
    // Fires for typing and for any setText, so a path changed by code is noticed as well.
    connect(m_pluginFile, &QLineEdit::textChanged, this, &frmOption::edited);
    connect(choose, &QPushButton::clicked, this, &frmOption::choosePlugin);
    connect(clear, &QPushButton::clicked, this, &frmOption::clearPlugin);

    m_dateGroup = named(new QGroupBox(QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), page),
                        QStringLiteral("Frame11"));
    QVBoxLayout *d = column(m_dateGroup);
    d->setSpacing(0);
    d->setContentsMargins(8, 0, 8, 2);
    // The group makes the three choices exclude one another, though a note and a row with other
    // widgets stand between them in the layout.
    auto *dates = new QButtonGroup(m_dateGroup);
    m_dateChoice[0] = named(new QRadioButton(QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"), m_dateGroup),
                         QStringLiteral("Option4(0)"));
    m_dateChoice[1] = named(new QRadioButton(QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), m_dateGroup),
                         QStringLiteral("Option4(1)"));
    m_dateChoice[2] = named(new QRadioButton(QStringLiteral("右記の日付に固定"), m_dateGroup), QStringLiteral("Option4(2)"));
    // Explains the second choice: it is placed right after m_dateChoice[1] and indented to stand
    // under its text.
    QLabel *note = label(m_dateGroup, QStringLiteral("Label14"),
                         QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日付変更を行いません。"),
                         true);
    note->setContentsMargins(20, 0, 0, 0);
    // A label rather than an edit box, so the user cannot type a date; chooseFixedDate writes one
    // in a fixed form.
    m_fixedDate = label(m_dateGroup, QStringLiteral("Label10"), QString());
    m_fixedDate->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_fixedDate->setMinimumWidth(90);
    m_fixedDate->setAlignment(Qt::AlignCenter);
    QPushButton *pick = button(m_dateGroup, QStringLiteral("Command7"), QStringLiteral("日付選択..."));
    for (QRadioButton *o : m_dateChoice) {
        dates->addButton(o);
        connect(o, &QRadioButton::toggled, this, &frmOption::edited);
    }
    d->addWidget(m_dateChoice[0]);
    d->addWidget(m_dateChoice[1]);
    d->addWidget(note);
    // The third choice shares its row with the date it refers to and the button that picks it; the
    // stretch keeps them at the left.
    QHBoxLayout *fixed = row({m_dateChoice[2], m_fixedDate, pick});
    fixed->addStretch();
    d->addLayout(fixed);
    v->addWidget(m_dateGroup);
    v->addStretch();
    connect(pick, &QPushButton::clicked, this, &frmOption::chooseFixedDate);
}

// Runs the date dialog and shows its result as text in m_fixedDate. The choice among the three
// options is not changed here.
void frmOption::chooseFixedDate()
{
    SystemTime date{};
    // A false return ends the method with the old date and the edited state untouched.
    if (!Call_dlg111(m_services.dialogs, m_services.clock, this, date))
        return;
    // Month and day are padded to two digits and the year is not, so 3 May 2024 becomes
    // 2024/05/03.
    m_fixedDate->setText(QStringLiteral("%1/%2/%3")
                           .arg(date.wYear)
                           .arg(date.wMonth, 2, 10, QLatin1Char('0'))
                           .arg(date.wDay, 2, 10, QLatin1Char('0')));
    // A QLabel has no signal for a changed text, so the edit is reported by hand.
    edited();
}
