// The options dialog's page of ticket-number labels and panel pictures.
#include "settings/frmOption.h"

#include "reslib/Choosers.h"
#include "settings/OptionPageParts.h"
#include "settings/OptionRules.h"
#include "settings/OptionWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace optionPage;

// The page of ticket-number labels and panel pictures.
void frmOption::buildPanelPage(QGroupBox *page)
{
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(8, 6, 8, 6);
    h->setSpacing(8);

    // Made without a parent: this column is given to a widget of its own at the end, the right one
    // goes straight into the page's layout.
    QVBoxLayout *left = column();
    m_labelsOn = named(new QCheckBox(QStringLiteral("整理券番号自動表示機能を使用"), page), QStringLiteral("Check1"));
    left->addWidget(m_labelsOn);
    // The check box stays outside this group, because applyRules() can disable the group as a
    // whole and would take the check box with it.
    m_labelGroup = named(new QGroupBox(page), QStringLiteral("Frame2"));
    QVBoxLayout *g = column(m_labelGroup);
    g->addWidget(label(m_labelGroup, QStringLiteral("Label15"),
                       QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
                       true));
    g->addWidget(label(m_labelGroup, QStringLiteral("Label4(1)"), QStringLiteral("整理券番号のバックライトカラー(文字色)"), true));
    auto *colours = new QGridLayout;
    colours->setContentsMargins(12, 0, 0, 0);
    colours->setHorizontalSpacing(4);
    colours->setVerticalSpacing(4);
    static const char16_t *states[] = {u"OFF：", u"ON1：", u"ON2："};
    for (int i = 0; i < 3; ++i) {
        // Label4(1) is the heading above, so the three states take the numbers 2 to 4 and the next
        // heading is Label4(5).
        colours->addWidget(label(m_labelGroup, indexed("Label4", i + 2), QString::fromUtf16(states[i])), i, 0);
        m_labelColour[size_t(i)] = button(m_labelGroup, indexed("Command5", i), QString());
        m_labelColour[size_t(i)]->setFixedSize(64, 20);
        colours->addWidget(m_labelColour[size_t(i)], i, 1);
        connect(m_labelColour[size_t(i)], &QPushButton::clicked, this, [this, i] {
            if (GetBtnColor(m_labelColour[size_t(i)]))
                edited();
        });
    }
    colours->setColumnStretch(2, 1);
    g->addLayout(colours);
    g->addWidget(label(m_labelGroup, QStringLiteral("Label4(5)"), QStringLiteral("整理券番号表示設定")));
    // Starts empty; AddComboItem() fills it. That has to happen before a stored style is written,
    // because setListValue() shows no entry for an index beyond the list's count.
    m_numberingStyle = list(m_labelGroup, QStringLiteral("Combo2"), {});
    g->addWidget(m_numberingStyle);
    m_zeroPad = named(new WrapCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), m_labelGroup), QStringLiteral("Check2"));
    g->addWidget(m_zeroPad);
    left->addWidget(m_labelGroup);
    left->addStretch();
    connect(m_labelsOn, &QCheckBox::toggled, this, &frmOption::edited);
    connect(m_numberingStyle, &QComboBox::currentIndexChanged, this, &frmOption::edited);
    connect(m_zeroPad, &QCheckBox::toggled, this, &frmOption::edited);

    QVBoxLayout *right = column();
    auto *panelGroup = named(new QGroupBox(QStringLiteral("本体パネル"), page), QStringLiteral("Frame4"));
    QVBoxLayout *p = column(panelGroup);
    // The groups hang below the dialog so that writeControls() finds them with findChildren() and
    // can lift their exclusiveness while it shows the stored states.
    auto *mode = new QButtonGroup(panelGroup);
    m_panelChoice[0] = named(new QRadioButton(QStringLiteral("内蔵しているパネルを自動で割り当てる"), panelGroup),
                         QStringLiteral("Option3(0)"));
    m_panelChoice[1] = named(new QRadioButton(QStringLiteral("個別に設定する"), panelGroup), QStringLiteral("Option3(1)"));
    mode->addButton(m_panelChoice[0]);
    mode->addButton(m_panelChoice[1]);
    p->addWidget(m_panelChoice[0]);
    p->addWidget(m_panelChoice[1]);
    // builtIn and user are both the index in m_panelChoice and the number in the Option3 name.
    // They follow no formula: the OFF picture has 7 and 6, ON1 has 3 and 2, but ON2 has 4 and 5.
    struct Image {
        const char16_t *caption;
        int builtIn, user;
    };
    static const Image images[] = {{u"バックライトOFF時の画像：", 7, 6}, {u"ON1の画像：", 3, 2}, {u"ON2の画像：", 4, 5}};
    for (int i = 0; i < 3; ++i) {
        auto *group = named(new QGroupBox(QString::fromUtf16(images[i].caption), panelGroup), indexed("Frame5", i));
        // applyRules() hides or shows this box as a whole, so the picture's two buttons, path and
        // chooser need no rule of their own.
        m_imageGroup[size_t(i)] = group;
        auto *pair = new QButtonGroup(group);
        QRadioButton *builtIn = m_panelChoice[size_t(images[i].builtIn)] =
            named(new QRadioButton(QStringLiteral("内蔵"), group), indexed("Option3", images[i].builtIn));
        QRadioButton *user = m_panelChoice[size_t(images[i].user)] =
            named(new QRadioButton(QStringLiteral("ユーザーパネル"), group), indexed("Option3", images[i].user));
        pair->addButton(builtIn);
        pair->addButton(user);
        m_panelImageFile[size_t(i)] = pathBox(group, indexed("txtSelectPanel", i));
        QPushButton *choose = browseButton(group, indexed("Command6", i));
        QHBoxLayout *r = row({builtIn, user, m_panelImageFile[size_t(i)], choose}, 2);
        r->setContentsMargins(6, 2, 6, 4);
        group->setLayout(r);
        p->addWidget(group);
        connect(m_panelImageFile[size_t(i)], &QLineEdit::textChanged, this, &frmOption::edited);
        connect(choose, &QPushButton::clicked, this, [this, i] { choosePanelImage(i); });
    }
    // Connected last, when slots 0 and 1 from the mode pair and 2 to 7 from the pictures are all
    // filled. Switching a pair toggles both of its buttons, so edited() runs twice, the second
    // time on the settled pair.
    for (QRadioButton *o : m_panelChoice)
        connect(o, &QRadioButton::toggled, this, &frmOption::edited);
    right->addWidget(panelGroup);

    auto *strip = named(new QLabel(page), QStringLiteral("Label12"));
    // Without this the label would not paint the yellow Window colour set on its palette below.
    strip->setAutoFillBackground(true);
    QPalette yellow = strip->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 128));
    strip->setPalette(yellow);
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(6, 4, 6, 4);
    stripLayout->addWidget(label(strip, QStringLiteral("Label5(1)"),
                                 QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"),
                                 true));
    right->addWidget(strip);
    right->addStretch();

    auto *leftColumn = new QWidget(page);
    // setLayout() moves the column's controls from the page to this widget. They stay reachable by
    // name, as findChild() searches through all levels.
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    // The column is as wide as its check box needs, plus 4: a hint of 220 gives 224. The notes
    // wrap within that, and the right column takes the remaining width.
    leftColumn->setFixedWidth(m_labelsOn->sizeHint().width() + 4);
    h->addWidget(leftColumn);
    h->addLayout(right, 1);
}

// Sets the path alone, which reaches the options through textChanged; the choice between built-in
// and user panel stays as it was. Cancelling changes nothing.
void frmOption::choosePanelImage(int index)
{
    const QString path = Kavra3FileDlg(m_services.dialogs, this, 0, panelImageFilter(), QString(), kPanelImageTitle);
    if (!path.isEmpty())
        m_panelImageFile[size_t(index)]->setText(path);
}
