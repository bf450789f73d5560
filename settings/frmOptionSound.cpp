// The options dialog's sound page.
#include "settings/frmOption.h"

#include "model/Board.h"
#include "reslib/Choosers.h"
#include "settings/OptionPageParts.h"
#include "settings/OptionRules.h"
#include "settings/OptionWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace optionPage;

// The page of sounds, with a sub-page for the step sounds and one for the
// sounds before an announcement.
void frmOption::buildSoundPage(QGroupBox *page)
{
    QVBoxLayout *v = column(page);
    // Sound boxes 0..10, each made where it is placed; number 2 is not used.
    auto soundBox = [this](QWidget *parent, int i) {
        // The box is kept in m_soundFile under its sound number, and chooseSound finds it by that
        // number, so the slot, the object name and the index a browse button captures must stay
        // the same.
        QLineEdit *box = m_soundFile[size_t(i)] = pathBox(parent, indexed("txtSelectSound", i));
        // textChanged also fires for setText, so a path put in by chooseSound counts as an edit
        // just as typing does.
        connect(box, &QLineEdit::textChanged, this, &frmOption::edited);
        return box;
    };
    auto *top = new QGridLayout;
    top->setHorizontalSpacing(4);
    top->setVerticalSpacing(3);
    static const char16_t *topCaptions[] = {u"系統設定時のサウンド：", u"リセット時のサウンド："};
    // Sounds 0 and 1 take rows 0 and 1 here. The sub-pages below make 7 to 10 and then 3 to 6, so
    // m_soundFile[2] is not set by this method.
    for (int i = 0; i < 2; ++i) {
        top->addWidget(label(page, indexed("Label1", i), QString::fromUtf16(topCaptions[i])), i, 0);
        top->addWidget(soundBox(page, i), i, 1);
        QPushButton *choose = browseButton(page, indexed("cmdSelectSound", i));
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(choose, &QPushButton::clicked, this, [this, i] { chooseSound(i); });
        top->addWidget(choose, i, 2);
    }
    v->addLayout(top);

    m_soundSelectors = new QButtonGroup(page);
    auto *selectors = new QHBoxLayout;
    selectors->setSpacing(2);
    // Placed in the order 1, 0, so the step sounds stand at the left. These ids run opposite to
    // the page numbers of the stack, and showSoundPage turns one into the other.
    for (int i : {1, 0}) {
        auto *b = named(new WrapButton(i == 1 ? QStringLiteral("送り・戻し時のサウンド...") : QStringLiteral("放送前のサウンド..."),
                                       page),
                        indexed("Option5", i));
        b->setAutoDefault(false);
        b->setCheckable(true);
        b->setMinimumWidth(150);
        // The group is exclusive by default, so checking one button releases the other and the
        // pair works like tabs. The id given here is what idClicked hands to showSoundPage.
        m_soundSelectors->addButton(b, i);
        selectors->addWidget(b);
    }
    selectors->addStretch();
    // setChecked does not emit idClicked, so this does not turn the page; the setCurrentIndex(0)
    // at the end of the method has to agree with it.
    m_soundSelectors->button(1)->setChecked(true);
    connect(m_soundSelectors, &QButtonGroup::idClicked, this, &frmOption::showSoundPage);
    v->addLayout(selectors);

    m_soundPages = named(new QStackedWidget(page), QStringLiteral("SoundPages"));
    v->addWidget(m_soundPages, 1);

    // Which option buttons, sounds and captions each sub-page holds.
    struct SubPage {
        const char16_t *caption;
        const char16_t *sync;
        const char16_t *async;
        // The first two index m_soundWhen and the Option2 names, the third is the sound beside the
        // "always" option, and the last two start runs of three numbers. The row 0, 1, 7, 8, 3
        // thus means options 0 and 1, sound 7, sounds 8 to 10 and labels 3 to 5.
        int always, bySource, alwaysSound, firstSound, firstLabel;
        const char16_t *bySourceText;
    };
    // The order of the rows is the page order of the stack. The tests of s below and showSoundPage
    // depend on the step sounds being row 0.
    static const SubPage subPages[] = {
        {u"送り・戻し時のサウンド", u"同期再生(サウンドが完全に再生された後で運賃切り替え)",
         u"非同期再生(サウンドを再生しながら運賃切り替え)", 0, 1, 7, 8, 3,
         u"運賃データ(*.qm3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"},
        {u"放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。",
         u"同期再生(サウンドが完全に再生された後で放送開始)", u"非同期再生(サウンドを再生しながら放送開始)", 2, 3, 3, 4, 9,
         u"放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは鳴りません）"},
    };
    for (int s = 0; s < 2; ++s) {
        const SubPage &sp = subPages[s];
        // Made without a parent; the stack takes ownership when the box is added to it.
        auto *sub = named(new QGroupBox(QString::fromUtf16(sp.caption)), indexed("Frame8", s));
        m_soundPages->addWidget(sub);
        auto *h = new QHBoxLayout(sub);
        h->setContentsMargins(8, 4, 8, 4);
        h->setSpacing(8);

        QVBoxLayout *left = column();
        // This group holds only the choice of when to play. The playback pair further down has a
        // group of its own, so the two choices do not release each other.
        auto *choice = new QButtonGroup(sub);
        auto *always = named(new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), sub), indexed("Option2", sp.always));
        QLineEdit *alwaysBox = soundBox(sub, sp.alwaysSound);
        QPushButton *alwaysChoose = browseButton(sub, indexed("cmdSelectSound", sp.alwaysSound));
        const int alwaysSound = sp.alwaysSound;
        connect(alwaysChoose, &QPushButton::clicked, this, [this, alwaysSound] { chooseSound(alwaysSound); });
        auto *bySource = named(new WrapRadio(QString::fromUtf16(sp.bySourceText), sub), indexed("Option2", sp.bySource));
        choice->addButton(always);
        choice->addButton(bySource);
        // Slots 0 and 1 belong to the step sounds, 2 and 3 to the sounds before an announcement.
        m_soundWhen[size_t(sp.always)] = always;
        m_soundWhen[size_t(sp.bySource)] = bySource;
        left->addLayout(row({always, alwaysBox, alwaysChoose}, 1));
        left->addWidget(bySource);

        auto *values = new QHBoxLayout;
        values->setContentsMargins(18, 0, 0, 0);
        // Only the step sounds are chosen by a column of the fare data, so only this page gets the
        // column list.
        if (s == 0) {
            // "運賃データの", the column list, "列目", "のデータが、" over three lines.
            const QString ideo(QChar(0x3000));
            // This local name hides the column() helper up to the end of the block; the helper is
            // called again further down for the playback box.
            auto *column = named(new ListLabel(QStringLiteral("運賃データの\n") + ideo.repeated(5)
                                                   + QStringLiteral("列目\nのデータが、"), sub),
                                 QStringLiteral("Label1(2)"));
            m_stepColumn = list(column, QStringLiteral("Combo1"), numberItems(kDataColumns));
            // The figure comes from the gap of five ideographic spaces in the text, less 2 and at
            // most 60: with spaces 12 pixels wide it is 58, with 13 it would be 63 and becomes 60.
            column->setList(m_stepColumn, std::min(QFontMetrics(column->font()).horizontalAdvance(ideo.repeated(5)) - 2, 60));
            // Connected after the list has been filled, so the filling does not reach edited
            // through this connection.
            connect(m_stepColumn, &QComboBox::currentIndexChanged, this, &frmOption::edited);
            values->addWidget(column, 0, Qt::AlignTop);
        }
        auto *valueRows = new QGridLayout;
        valueRows->setHorizontalSpacing(4);
        valueRows->setVerticalSpacing(3);
        // On the second page, for example, k runs over sounds 4 to 6 and labels 9 to 11, captioned
        // 1 to 3.
        for (int k = 0; k < 3; ++k) {
            const int sound = sp.firstSound + k;
            valueRows->addWidget(label(sub, indexed("Label1", sp.firstLabel + k),
                                       QStringLiteral("「%1」の場合").arg(k + 1)), k, 0);
            valueRows->addWidget(soundBox(sub, sound), k, 1);
            QPushButton *choose = browseButton(sub, indexed("cmdSelectSound", sound));
            connect(choose, &QPushButton::clicked, this, [this, sound] { chooseSound(sound); });
            valueRows->addWidget(choose, k, 2);
        }
        values->addLayout(valueRows, 1);
        left->addLayout(values);
        if (s == 1)
            left->addWidget(label(sub, QStringLiteral("Label1(7)"),
                                  QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"),
                                  true));
        left->addStretch();

        auto *playback = named(new QGroupBox(QStringLiteral("再生方法"), sub), indexed("Frame9", s));
        QVBoxLayout *pv = column(playback);
        auto *mode = new QButtonGroup(playback);
        auto *sync = new WrapRadio(QString::fromUtf16(sp.sync), playback);
        auto *async = new WrapRadio(QString::fromUtf16(sp.async), playback);
        // A reference, so the assignments below fill the member itself: slot 0 is synchronous
        // playback, slot 1 asynchronous.
        auto &pair = s == 0 ? m_stepTiming : m_preTiming;
        pair[0] = named(sync, indexed(s == 0 ? "Option6" : "Option7", 0));
        pair[1] = named(async, indexed(s == 0 ? "Option6" : "Option7", 1));
        mode->addButton(sync);
        mode->addButton(async);
        pv->addWidget(sync);
        pv->addWidget(async);
        pv->addStretch();
        playback->setFixedWidth(160);

        h->addLayout(left, 1);
        h->addWidget(playback, 0);
        // The casts give the braced list a single element type. Switching within a pair toggles
        // both of its buttons, so one click can call edited twice.
        for (QRadioButton *o : {static_cast<QRadioButton *>(always), static_cast<QRadioButton *>(bySource),
                                static_cast<QRadioButton *>(sync), static_cast<QRadioButton *>(async)})
            connect(o, &QRadioButton::toggled, this, &frmOption::edited);
    }
    m_soundPages->setCurrentIndex(0);
}

// Button id 1 shows page 0, the step sounds; id 0 shows page 1.
void frmOption::showSoundPage(int index)
{
    m_soundPages->setCurrentIndex(index == 1 ? 0 : 1);
}

// The index must be one that soundBox has made a box for, because the slot is used without a
// check.
void frmOption::chooseSound(int index)
{
    const QString path = Kavra3FileDlg(m_services.dialogs, this, 0, soundFilter(), QString(), kSoundTitle);
    // An empty path leaves the box, and so the edited state, as it was.
    if (!path.isEmpty())
        m_soundFile[size_t(index)]->setText(path);
}
