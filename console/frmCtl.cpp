#include "console/frmCtl.h"

#include "console/ConsoleKeys.h"
#include "console/ConsoleLayout.h"
#include "console/ConsoleStyle.h"
#include "console/ConsoleWidgets.h"
#include "console/SeirikenPreview.h"
#include "console/TapeGroup.h"
#include "panel/FarePanel.h"
#include "platform/Cp932.h"
#include "platform/Version.h"
#include "platform/HeldInput.h"
#include "platform/MessageBox.h"
#include "platform/RuntimeError.h"
#include "platform/ScreenPlace.h"
#include "platform/WindowShape.h"
#include "reslib/TicketHost.h"
#include "reslib/VersionBox.h"
#include "route/Stepping.h"
#include "settings/OptionWidgets.h"
#include "settings/ProgramConfig.h"
#include "settings/TicketPreviewSide.h"
#include "settings/frmOption.h"
#include "model/ProgramOptions.h"
#include "sound/mdlSndAPI.h"
#include "sound/mdlM_Tape.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <tuple>
#include <string_view>

// The console's own control names.
using namespace ConsoleLayout;

namespace {

// A control's objectName, from the names ConsoleLayout.h gives them.
QString named(std::u16string_view name)
{
    return ConsoleLayout::objectName(name);
}

QString exeBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

template<typename Label = QLabel>
Label *makeLabel(QWidget *parent, const QString &name, const QString &text, const char *role)
{
    auto *l = new Label(text, parent);
    l->setObjectName(name);
    ConsoleStyle::setRole(l, role);
    return l;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

static QString copyrightYears(int currentYear)
{
    constexpr int kFirstYear = 2026;
    // One year while the first lasts: "2026", not "2026-2026".
    return currentYear <= kFirstYear ? QString::number(kFirstYear)
                                     : QStringLiteral("%1-%2").arg(kFirstYear).arg(currentYear);
}

QString versionBoxText(const QString &exeBaseName, int currentYear)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("型番：") + exeBaseName + crlf
        + QStringLiteral("バージョン：%1.%2.%3")
              .arg(fareboard::kVersionMajor)
              .arg(fareboard::kVersionMinor)
              .arg(fareboard::kVersionPatch)
        + crlf + crlf + QStringLiteral("配布元：fareboard プロジェクト") + crlf
        + QStringLiteral("開発：fareboard 開発チーム  Copyright (C) ") + copyrightYears(currentYear) + crlf;
}

QString shortcutHint(const QString &keys)
{
    return QStringLiteral("キーボード：") + keys;
}

namespace {

// What the options page changes on the preview: the picture's size and Combo1.
class PreviewSide : public TicketPreviewSide {
public:
    PreviewSide(SeirikenPreview &picture, QComboBox &companies) : m_picture(picture), m_companies(companies) {}
    void loadCompanies(const QString &pluginPath) override { Kavra4_SetCorpAddList(pluginPath, &m_companies); }
    void clearCompanies() override { m_companies.clear(); }
    void setPreviewSize(int width, int height) override { m_picture.setPictureSize(width, height); }

private:
    SeirikenPreview &m_picture;
    QComboBox &m_companies;
};

} // namespace

frmCtl::frmCtl(FarePanel &panel, RideController &ride, const ProgramOptions &options, frmOption &dialog,
               Announcements &announcements, const Services &services, QWidget *parent)
    : QWidget(parent), m_panel(panel), m_ride(ride), m_options(options), m_dialog(dialog), m_announcements(announcements),
      m_services(services)
{
    setObjectName(named(kWindow));
    setWindowTitle(QStringLiteral("集中操作盤"));
    // A tool window: fixed frame with only the close box, kept out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ConsoleLayout::clientSize());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(ConsoleStyle::pGothic(9));

    buildControls();
    applyPlaces();
    m_previewSide = std::make_unique<PreviewSide>(*m_preview, *m_company);
    m_dialog.setTicketPreviewSide(m_previewSide.get());
    showFrontPage();
    buildKeyboard();

    m_closeHeldRetry = m_services.scheduler.makeTimer();
    connect(m_closeHeldRetry.get(), &SchedulerTimer::timeout, this, [this] {
        if (holdingInput())
            m_closeHeldRetry->start(kCloseRetryMs);
        else
            close();
    });

    // Load: the panel's caption, the keys' shape. The program starts the
    // announcements' speech engine next (Application::start); the group
    // follows what they tell.
    if (QWidget *w = m_panel.panelWindow())
        w->setWindowTitle(QStringLiteral("ケルナブアプリケーション - 型番:") + exeBaseName());
    for (QPushButton *key : m_key)
        key->setMask(roundedRectRegion(QSize(26, 23), 2, 2).translated(2, 2)); // (2, 2)-(28, 25)
    connectRide();
}

void frmCtl::connectRide()
{
    connect(&m_ride, &RideController::errorOccurred, this,
            [this](const QString &message) { m_services.boxes.plain(this, message); });
    connect(&m_ride, &RideController::ticketAsked, this, &frmCtl::showTicket);
    connect(&m_ride, &RideController::routeSet, this, &frmCtl::routeWasSet);
    connect(&m_ride, &RideController::displayClearedChanged, this, &frmCtl::displayClearedChanged);
    connect(&m_ride, &RideController::runStateChanged, this, &frmCtl::showRunState);
    connect(&m_ride, &RideController::lateNightChanged, m_lateNight, &QCheckBox::setChecked);
    connect(m_lateNight, &QCheckBox::toggled, &m_ride, &RideController::setLateNight);
    connect(m_company, &QComboBox::currentIndexChanged, &m_ride, &RideController::setCompanyIndex);
    m_ride.setLateNight(m_lateNight->isChecked());
    m_ride.setCompanyIndex(m_company->currentIndex());
    m_ride.setAutoRunSettings(autoRunSettings());
}

void frmCtl::showTicket(const std::optional<PluginCall> &call)
{
    // The preview is cleared at every stop, whether or not a ticket is drawn.
    m_preview->clear();
    if (call)
        m_preview->drawTicket(*call);
    m_lastPluginCall = call;
}

void frmCtl::routeWasSet()
{
    m_step[0]->setEnabled(true);
    m_step[1]->setEnabled(true);
    m_clear->setEnabled(true);
    m_autoToggle->setEnabled(true);
}

void frmCtl::showRunState()
{
    m_autoToggle->setChecked(m_ride.runState() == RideController::RunState::Running);
}

frmCtl::~frmCtl()
{
    m_dialog.setTicketPreviewSide(nullptr);
}

void frmCtl::togglePreview()
{
    // Only the width changes; the window keeps its place unless the preview
    // would lie past the screen's right edge: then it moves left just enough,
    // and goes back when the preview closes. The settings keep the place the
    // user chose.
    const bool open = m_previewToggle->isChecked();
    const int outer = open ? kOuterWidthOpenTwips : kOuterWidthTwips;
    const int width = twipsToPixels(outer - (kOuterWidthTwips - kClientWidthTwips));
    if (open && screen()) {
        const QRect frame = frameGeometry().adjusted(0, 0, width - this->width(), 0);
        const int left = leftWithinScreen(frame, screen()->availableGeometry());
        if (left != frame.left()) {
            const QPoint chosen = userPlace();
            move(pos() - QPoint(frame.left() - left, 0));
            m_widenedFrom = WidenedPlace{chosen, pos()};
        }
    } else if (!open) {
        if (m_widenedFrom && pos() == m_widenedFrom->shifted)
            move(m_widenedFrom->chosen);
        m_widenedFrom.reset();
    }
    setFixedSize(width, height());
    m_previewToggle->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    m_previewToggle->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
                                     : QStringLiteral("整理券プレビューを開きます"));
}

void frmCtl::buildControls()
{
    buildListPage();
    buildKeypadPage();
    for (QFrame *page : m_page) {
        page->setAutoFillBackground(true);
        page->setFrameShape(QFrame::NoFrame);
    }
    for (int i = 0; i < 2; ++i) {
        m_reset[size_t(i)]->setToolTip(shortcutHint(consoleKeyNames(ConsoleKey::Reset)));
        connect(m_reset[size_t(i)], &QPushButton::clicked, this, [this, i] { setRouteEntered(i); });
    }
    buildSteppingControls();
    buildTapeGroup();
    buildBacklight();
    buildSliderFrame();

    // Options and version.
    QPushButton *settings = makeButton(this, named(kOptionsButton), QStringLiteral("設定..."));
    connect(settings, &QPushButton::clicked, this, &frmCtl::showOptions);
    QPushButton *version = makeButton(this, named(kVersionButton), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"));
    connect(version, &QPushButton::clicked, this, &frmCtl::showVersionBox);

    buildPreview();
    buildAutoRun();
}

void frmCtl::buildListPage()
{
    auto *listPage = new EntryPage(this);
    m_page[0] = listPage;
    connect(listPage, &EntryPage::doubleClicked, this, [this] { setEntryPage(0); });
    m_page[0]->setObjectName(named(kListPage));
    QLabel *title = makeLabel(m_page[0], named(kListTitle), QStringLiteral("系統設定"), ConsoleStyle::kCaption);
    title->setFont(ConsoleStyle::pGothic(14.25));
    title->setAlignment(Qt::AlignCenter);
    makeLabel(m_page[0], named(kRouteListsCaption), QStringLiteral("系　統"), ConsoleStyle::kCaption)
        ->setAlignment(Qt::AlignCenter);
    makeLabel(m_page[0], named(kSectionListsCaption), QStringLiteral("区間"), ConsoleStyle::kCaption)
        ->setAlignment(Qt::AlignCenter);

    // One row shows: the wheel or the up and down keys bring the other digits
    // into view, a click selects the one shown. Each route list lies over the
    // one before it, leaving that one's digit in sight, and the bar over the
    // last one.
    const QFont digits = ConsoleStyle::gothic(12.75);
    auto makeList = [&](const QString &name) {
        auto *list = new QListWidget(m_page[0]);
        list->setObjectName(name);
        list->setFont(digits);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        list->setFrameShape(QFrame::NoFrame);
        // The console chooses the digit on a click or a typed digit
        // (eventFilter); the list itself never changes or clears the choice.
        list->setSelectionMode(QAbstractItemView::NoSelection);
        ConsoleStyle::setRole(list, ConsoleStyle::kDigitList);
        // The items come last: a new style lays out every item there is at once.
        for (int d = 0; d <= 9; ++d)
            list->addItem(QString::number(d));
        list->setCurrentRow(-1);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        // One digit is in sight at a time.
        list->setToolTip(QStringLiteral("ホイールか↑↓キーで数字を出し、クリックで選びます"));
        return list;
    };
    for (int i = 0; i < 5; ++i)
        m_routeList[size_t(i)] = makeList(named(kRouteLists[size_t(i)]));
    auto *bar = new QLabel(m_page[0]);
    bar->setObjectName(named(kListsBar));
    ConsoleStyle::setRole(bar, ConsoleStyle::kBar);
    for (int i = 0; i < 3; ++i)
        m_sectionList[size_t(i)] = makeList(named(kSectionLists[size_t(i)]));
    m_reset[0] = makeButton(m_page[0], named(kResetButtons[0]), QStringLiteral("リセット"));
}

void frmCtl::buildKeypadPage()
{
    auto *keypadPage = new EntryPage(this);
    m_page[1] = keypadPage;
    connect(keypadPage, &EntryPage::doubleClicked, this, [this] { setEntryPage(1); });
    m_page[1]->setObjectName(named(kKeypadPage));
    makeLabel(m_page[1], named(kKeypadFieldBox), QString(), ConsoleStyle::kFieldBox);
    m_keypadField[0] = makeLabel(m_page[1], named(kKeypadFields[0]), QString(), ConsoleStyle::kField);
    // The "-" sits in the middle of its small place, as a hyphen does.
    m_keypadField[1] = makeLabel<InkCentredLabel>(m_page[1], named(kKeypadFields[1]), QStringLiteral("-"),
                                               ConsoleStyle::kHyphen);
    m_keypadField[2] = makeLabel(m_page[1], named(kKeypadFields[2]), QString(), ConsoleStyle::kField);
    const QFont fields = ConsoleStyle::gothic(14.25);
    for (QLabel *l : m_keypadField)
        l->setFont(fields);
    m_keypadField[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_keypadField[1]->setAlignment(Qt::AlignCenter);
    m_keypadField[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    const QFont digitFace = ConsoleStyle::pGothic(15.75, true); // only the digits are bold
    const QFont targetFace = ConsoleStyle::pGothic(8.25);
    for (int i = 0; i < 12; ++i) {
        const QString caption = i < 10 ? QString::number(i)
                                       : (i == kKeyRoute ? QStringLiteral("系統") : QStringLiteral("区間"));
        QPushButton *key = makeButton(m_page[1], named(kKeypadKeys[size_t(i)]), caption);
        key->setFocusPolicy(Qt::NoFocus);
        ConsoleStyle::setRole(key, i < 10 ? ConsoleStyle::kDigitKey : ConsoleStyle::kTargetKey);
        key->setFont(i < 10 ? digitFace : targetFace);
        if (i < 10)
            key->setToolTip(shortcutHint(QString::number(i)));
        connect(key, &QPushButton::clicked, this, [this, i] { pressKey(i); });
        m_key[size_t(i)] = key;
    }
    m_reset[1] = makeButton(m_page[1], named(kResetButtons[1]), QStringLiteral("リセット"));
}

void frmCtl::buildSteppingControls()
{
    m_clear = makeButton(this, named(kClearSwitch), QStringLiteral("表示消去"));
    m_clear->setCheckable(true);
    m_clear->setEnabled(false);
    ConsoleStyle::setRole(m_clear, ConsoleStyle::kClear);
    connect(m_clear, &QPushButton::toggled, this, [this] { clearDisplay(); });

    m_step[0] = new WrapButton(QStringLiteral("データ戻し"), this);
    m_step[0]->setObjectName(named(kStepButtons[0]));
    m_step[1] = new WrapButton(QStringLiteral("データ送り"), this);
    m_step[1]->setObjectName(named(kStepButtons[1]));
    m_step[0]->setToolTip(shortcutHint(consoleKeyNames(ConsoleKey::StepBack)));
    m_step[1]->setToolTip(shortcutHint(consoleKeyNames(ConsoleKey::StepForward)));
    for (int i = 0; i < 2; ++i) {
        ConsoleStyle::setRole(m_step[size_t(i)], ConsoleStyle::kStep);
        m_step[size_t(i)]->setEnabled(false);
        connect(m_step[size_t(i)], &QPushButton::clicked, this, [this, i] { step(StepDirection(i)); });
    }
}

void frmCtl::buildTapeGroup()
{
    m_tape = new QGroupBox(QStringLiteral("音合使用不可"), this);
    m_tape->setObjectName(named(kTapeGroup));
    TapeGroup::Buttons buttons;
    const std::tuple<std::u16string_view, const char *, QPushButton *&> tapeButtons[] = {
        {kTapeBack, "戻し", buttons.back}, {kTapeNext, "送り", buttons.next},
        {kTapeStop, "■", buttons.stop}, {kTapeSet, "調整", buttons.set}};
    for (const auto &[name, caption, button] : tapeButtons) {
        button = makeButton(m_tape, named(name), QString::fromUtf8(caption));
        button->setEnabled(false);
    }
    m_tapeGroup = new TapeGroup(*m_tape, buttons, m_ride, m_announcements, *this);
}

void frmCtl::buildBacklight()
{
    auto *backlight = new QGroupBox(QStringLiteral("バックライト"), this);
    backlight->setObjectName(named(kBacklightFrame));
    const char *states[3] = {"OFF", "ON1", "ON2"};
    for (int i = 0; i < 3; ++i) {
        QPushButton *b = makeButton(backlight, named(kBacklightButtons[size_t(i)]), QLatin1String(states[i]));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        connect(b, &QPushButton::clicked, this, [this, i] { Option4_Click(i); });
        m_backlight[size_t(i)] = b;
    }
    m_backlight[0]->setChecked(true);

}

void frmCtl::buildSliderFrame()
{
    m_sliderFrame = new QFrame(this);
    m_sliderFrame->setObjectName(named(kSliderFrame));
    m_sliderFrame->setAutoFillBackground(true);
    const char *sliderCaption[2] = {"ｽｸﾛｰﾙ速度", "ｽｸﾛｰﾙ間隔"};
    // Left end, right end.
    const int sliderEnds[2][2] = {{2000, 1}, {3000, 0}};
    for (int i = 0; i < 2; ++i) {
        makeLabel(m_sliderFrame, named(kSliderCaptions[size_t(i)]), QString::fromUtf8(sliderCaption[i]),
                  ConsoleStyle::kCaption);
        m_sliderValue[size_t(i)] = makeLabel(m_sliderFrame, named(kSliderValues[size_t(i)]),
                                             QString::number(sliderEnds[i][1]),
                                             ConsoleStyle::kValue);
        m_sliderValue[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *s = new QScrollBar(Qt::Horizontal, m_sliderFrame);
        s->setObjectName(named(kSliders[size_t(i)]));
        // The large value is at the left end: the bar runs over the negated
        // values so that its arrows, track and keys all move the right way.
        s->setRange(-sliderEnds[i][0], -sliderEnds[i][1]);
        s->setSingleStep(1);
        s->setPageStep(100);
        s->setValue(-sliderEnds[i][1]);
        connect(s, &QScrollBar::valueChanged, this, [this, i] { sliderChanged(i); });
        m_slider[size_t(i)] = s;
    }
    m_lateNight = new QCheckBox(QStringLiteral("深夜料金"), m_sliderFrame);
    m_lateNight->setObjectName(named(kLateNight));
    ConsoleStyle::setRole(m_lateNight, ConsoleStyle::kLateNight);
    // The scroller starts at its own speed: it scrolls as the sliders show from the start.
    sliderChanged(0);
}

// Beyond the design width until the window is widened.
void frmCtl::buildPreview()
{
    m_previewToggle = makeButton(this, named(kPreviewToggle), QStringLiteral(">>"));
    m_previewToggle->setCheckable(true);
    m_previewToggle->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    connect(m_previewToggle, &QPushButton::toggled, this, &frmCtl::togglePreview);
    makeLabel(this, named(kPreviewCaption), QStringLiteral("整理券プレビュー"), ConsoleStyle::kCaption);
    m_preview = new SeirikenPreview(this);
    ConsoleStyle::setRole(m_preview, ConsoleStyle::kPreview);
    m_company = new QComboBox(this);
    m_company->setObjectName(named(kCompanyList));
    m_company->setEditable(false);
}

void frmCtl::applyPlaces()
{
    for (const ConsoleLayout::Place &p : ConsoleLayout::kPlaces) {
        auto *w = findChild<QWidget *>(named(p.name));
        Q_ASSERT_X(w, "frmCtl", qPrintable(named(p.name)));
        if (w)
            w->setGeometry(p.twips.toPixels());
    }
}

void frmCtl::buildKeyboard()
{
    auto bind = [this](const QKeySequence &keys, std::function<void()> run) {
        auto *s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(run));
    };
    // A shortcut presses the button itself, so it does what the click does
    // and nothing when the button is disabled.
    for (int d = 0; d <= 9; ++d)
        bind(QKeySequence(Qt::Key_0 + d), [this, d] { pressConsoleKey(Qt::Key_0 + d); });
    for (const ConsoleKeyBinding &k : kConsoleKeys)
        bind(QKeySequence(k.qtKey), [this, key = k.qtKey] { pressConsoleKey(key); });

    // The focused control keeps the keys that are its own (eventFilter).
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        if (b->focusPolicy() != Qt::NoFocus)
            b->installEventFilter(this);
    for (QScrollBar *s : m_slider)
        s->installEventFilter(this);
}

void frmCtl::pressConsoleKey(int qtKey)
{
    const std::optional<ConsoleKey> action = consoleKey(qtKey);
    if (!action || !isEnabled())
        return;
    if (*action == ConsoleKey::Digit) {
        if (m_frontPage == 1)
            m_key[size_t(qtKey - Qt::Key_0)]->click();
        return;
    }
    if (*action == ConsoleKey::StopRequest) {
        m_ride.requestStop();
        return;
    }
    buttonOf(*action)->click();
}

QAbstractButton *frmCtl::buttonOf(ConsoleKey action) const
{
    switch (action) {
    case ConsoleKey::Reset:
        return m_reset[size_t(m_frontPage)];
    case ConsoleKey::StepForward:
        return m_step[1];
    case ConsoleKey::StepBack:
        return m_step[0];
    case ConsoleKey::AutoRun:
        return m_autoToggle;
    case ConsoleKey::Digit:
    case ConsoleKey::StopRequest:
        break;
    }
    Q_UNREACHABLE();
}

bool frmCtl::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // A click in a digit list chooses the digit under the pointer, also
        // when it is chosen already; no modifier takes it away.
        for (QListWidget *list : digitLists()) {
            if (watched != list->viewport())
                continue;
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() != Qt::LeftButton)
                return true;
            if (QListWidgetItem *item = list->itemAt(e->position().toPoint()))
                chooseListDigit(list, list->row(item));
            list->setFocus(Qt::MouseFocusReason);
            return true;
        }
        return false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !widget->hasFocus())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyPress && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        // ↑ ↓ choose the digit above or below, as a list box's keys do.
        if (auto *list = qobject_cast<QListWidget *>(widget)) {
            const int row = list->currentRow();
            const int next = row < 0 ? 0 : std::clamp(row + (key->key() == Qt::Key_Down ? 1 : -1), 0, 9);
            if (next != row || !list->item(row)->isSelected())
                chooseListDigit(list, next);
            return true;
        }
    }
    FocusedControl focus = FocusedControl::Other;
    auto *list = qobject_cast<QListWidget *>(widget);
    if (list)
        focus = FocusedControl::DigitList;
    else if (qobject_cast<QAbstractButton *>(widget))
        focus = FocusedControl::Button;
    else if (qobject_cast<QScrollBar *>(widget))
        focus = FocusedControl::Slider;
    if (!focusKeepsKey(focus, key->key()))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Accepted: the key goes to the control instead of the shortcut.
        event->accept();
        return true;
    }
    if (focus == FocusedControl::Button) {
        static_cast<QAbstractButton *>(widget)->click();
        return true;
    }
    if (list) {
        chooseListDigit(list, key->key() - Qt::Key_0);
        return true;
    }
    // A slider: ← and PageUp towards the left end, → and PageDown towards the
    // right end (the bar runs over negated values, see buildControls).
    auto *slider = static_cast<QScrollBar *>(widget);
    switch (*consoleKey(key->key())) {
    case ConsoleKey::StepBack:
        slider->triggerAction(key->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                         : QAbstractSlider::SliderPageStepSub);
        break;
    case ConsoleKey::StepForward:
        slider->triggerAction(key->key() == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                          : QAbstractSlider::SliderPageStepAdd);
        break;
    default:
        break;
    }
    return true;
}

std::array<QListWidget *, 8> frmCtl::digitLists() const
{
    return {m_routeList[0], m_routeList[1], m_routeList[2], m_routeList[3], m_routeList[4],
            m_sectionList[0], m_sectionList[1], m_sectionList[2]};
}

void frmCtl::chooseListDigit(QListWidget *list, int digit)
{
    if (digit < 0 || digit > 9)
        return;
    const auto route = std::find(m_routeList.begin(), m_routeList.end(), list);
    const auto section = std::find(m_sectionList.begin(), m_sectionList.end(), list);
    if (route != m_routeList.end())
        m_routeDigit[size_t(route - m_routeList.begin())] = digit;
    else if (section != m_sectionList.end())
        m_sectionDigit[size_t(section - m_sectionList.begin())] = digit;
    else
        return;
    showListDigit(list, digit);
    if (route != m_routeList.end())
        playKeySound();
    else
        playRouteSetSound();
}

void frmCtl::showListDigit(QListWidget *list, int digit)
{
    if (digit < 0) {
        // Unchosen: nothing selected, 0 in sight, as at the start.
        list->setCurrentRow(-1);
        list->selectionModel()->clearSelection();
        list->scrollToItem(list->item(0), QAbstractItemView::PositionAtTop);
        return;
    }
    list->setCurrentRow(digit, QItemSelectionModel::NoUpdate);
    list->selectionModel()->select(list->model()->index(digit, 0), QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(digit), QAbstractItemView::PositionAtTop);
}

void frmCtl::showFrontPage()
{
    const int back = 1 - m_frontPage;
    m_page[size_t(back)]->hide();
    m_page[size_t(m_frontPage)]->show();
    m_page[size_t(m_frontPage)]->raise();
}

void frmCtl::setEntryPage(int page)
{
    if (page != 0 && page != 1)
        return;
    m_entryPage = int16_t(page);
    m_frontPage = 1 - page;
    showFrontPage();
}

void frmCtl::updateKeypadLabels()
{
    m_keypadField[0]->setText(m_keypad.routeField);
    m_keypadField[2]->setText(m_keypad.sectionField);
}

void frmCtl::pressKey(int index)
{
    playKeySound();
    applyKeypadKey(m_keypad, index);
    updateKeypadLabels();
}

void frmCtl::playKeySound()
{
    PlaySoundFile(m_services.sound, m_options.options().sound.resetSound, SoundChannel::S1, false, 0);
}

void frmCtl::playRouteSetSound()
{
    PlaySoundFile(m_services.sound, m_options.options().sound.routeSetSound, SoundChannel::S1, false, 0);
}

void frmCtl::setRouteEntered(int page)
{
    RouteEntry entry;
    if (page == 1) {
        entry.routeText = m_keypad.routeField;
        entry.sectionText = m_keypad.sectionField;
    } else {
        entry.routeText = joinListSelections(m_routeDigit.data(), int(m_routeDigit.size()));
        entry.sectionText = joinListSelections(m_sectionDigit.data(), int(m_sectionDigit.size()));
    }
    m_ride.setRoute(entry);
}

bool frmCtl::routeSetting(const RouteEntry &entry)
{
    m_keypad = keypadKeying(entry);
    updateKeypadLabels();
    // The digit lists show it too, as if picked there (without their sounds).
    listSelectionsOf(m_keypad.routeField, m_routeDigit.data(), int(m_routeDigit.size()));
    listSelectionsOf(m_keypad.sectionField, m_sectionDigit.data(), int(m_sectionDigit.size()));
    for (size_t i = 0; i < m_routeDigit.size(); ++i)
        showListDigit(m_routeList[i], m_routeDigit[i]);
    for (size_t i = 0; i < m_sectionDigit.size(); ++i)
        showListDigit(m_sectionList[i], m_sectionDigit[i]);
    return m_ride.setRoute(entry);
}

void frmCtl::DispData(int rowNumber)
{
    m_ride.DispData(rowNumber);
}

void frmCtl::step(StepDirection direction)
{
    m_ride.step(direction);
}

void frmCtl::setEntryEnabled(bool on)
{
    for (QFrame *page : m_page)
        page->setEnabled(on);
    m_step[0]->setEnabled(on);
    m_step[1]->setEnabled(on);
    m_sliderFrame->setEnabled(on);
}

void frmCtl::clearDisplay()
{
    m_ride.setDisplayCleared(m_clear->isChecked());
}

void frmCtl::displayClearedChanged(bool cleared)
{
    // Cleared or restored from elsewhere too (a remote page): the switch follows.
    if (m_clear->isChecked() != cleared) {
        const QSignalBlocker quiet(m_clear);
        m_clear->setChecked(cleared);
    }
    setEntryEnabled(!cleared);
    m_autoToggle->setEnabled(!cleared);
}

int frmCtl::sliderValue(int index) const
{
    return -m_slider[size_t(index)]->value();
}

void frmCtl::setSliderValue(int index, int value)
{
    m_slider[size_t(index)]->setValue(-value);
}

void frmCtl::sliderChanged(int index)
{
    m_sliderValue[size_t(index)]->setText(QString::number(sliderValue(index)));
    m_panel.setChimeiSpeed(int16_t(sliderValue(0)));
    m_panel.setChimeiScrollStartWait(int32_t(sliderValue(1)));
}

void frmCtl::Option4_Click(int index)
{
    m_panel.showBacklight(index, m_options.options().panel);
    emit backlightChanged(index);
}

void frmCtl::setBacklight(int index)
{
    if (index < 0 || index > 2)
        return;
    m_backlight[size_t(index)]->setChecked(true);
    Option4_Click(index);
}

int frmCtl::backlightIndex() const
{
    if (m_backlight[0]->isChecked())
        return 0;
    return m_backlight[1]->isChecked() ? 1 : 2;
}

QPoint frmCtl::userPlace() const
{
    // Moved by the widening and not since by the user: the place before it.
    return m_widenedFrom && pos() == m_widenedFrom->shifted ? m_widenedFrom->chosen : pos();
}

CtrlDataInfo frmCtl::GetCtrlDataInfo() const
{
    CtrlDataInfo c;
    // The client area's place, as SetCtrlDataInfo restores it: the frame's
    // place would be restored as the client's under a window manager that
    // has not framed the window yet, and move it by the frame at every start.
    const QPoint place = userPlace() + (geometry().topLeft() - pos());
    c.left = int32_t(place.x()) * kTwipsPerPixel;
    c.top = int32_t(place.y()) * kTwipsPerPixel;
    c.scrollSpeed = sliderValue(0);
    c.scrollInterval = sliderValue(1);
    c.entryPage = m_entryPage;
    c.previewShown = m_previewToggle->isChecked() ? 1 : 0;
    c.lateNight = m_ride.lateNight() ? 1 : 0;
    return c;
}

void frmCtl::SetCtrlDataInfo(const CtrlDataInfo &info)
{
    setGeometry(QRect(reachablePlace(QPoint(twipsToPixels(info.left), twipsToPixels(info.top)), size(),
                                     geometry().topLeft()),
                      size()));
    for (int i = 0; i < 2; ++i) {
        const int16_t v = storedInteger(i == 0 ? info.scrollSpeed : info.scrollInterval);
        const QScrollBar *s = m_slider[size_t(i)];
        // The bar runs over the negated values.
        if (-v < s->minimum() || -v > s->maximum())
            throw RuntimeError::of(380);
        setSliderValue(i, v);
        // Also when the value is the one shown already: the scroller then
        // takes it (a setting runs the control's reaction).
        sliderChanged(i);
    }
    m_entryPage = info.entryPage;
    m_previewToggle->setChecked(storedCheckState(info.previewShown) == 1);
    m_lateNight->setChecked(storedCheckState(info.lateNight) == 1);
    // The double-click on the stored page, which sends it behind the other.
    if (info.entryPage != 0 && info.entryPage != 1)
        throw RuntimeError::of(340);
    setEntryPage(info.entryPage);
}

void frmCtl::showOptions()
{
    QWidget *panel = m_panel.panelWindow();
    if (panel)
        panel->setEnabled(false);
    setEnabled(false);
    // The dialog has no owner window: above a panel kept on top only when
    // on top itself, else it opens beneath the panel, out of reach.
    const bool panelOnTop = panel && panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (m_dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != panelOnTop)
        m_dialog.setWindowFlag(Qt::WindowStaysOnTopHint, panelOnTop);
    // The dialog edits a copy; its "OK" hands it to the program.
    m_dialog.setOptions(m_options.options());
    m_dialog.exec();
    if (panel)
        panel->setEnabled(true);
    setEnabled(true);
    m_ride.restartStopName();
}

void frmCtl::showVersionBox()
{
    const QString text = versionBoxText(exeBaseName(), m_services.clock.today().year());
    QWidget *panel = m_panel.panelWindow();
    if (panel)
        panel->setEnabled(false);
    Call_dlg110(m_services.dialogs, this, 1, cp932::encode(text));
    if (panel)
        panel->setEnabled(true);
}

void frmCtl::closeEvent(QCloseEvent *event)
{
    if (m_shuttingDown) {
        event->accept();
        return;
    }
    event->ignore();
    // Quitting ends the run at once: no step comes after the question. Its
    // state is kept for the configuration file.
    m_ride.endAutoRunForQuit();
    if (holdingInput()) {
        // A wait holds input back (the route setting's pause, a synchronous
        // sound): asked once it is over, as the window system does with a
        // close it counts as input. The timer runs inside the wait too.
        m_closeHeldRetry->start(kCloseRetryMs);
        return;
    }
    if (m_services.boxes.question(this, QStringLiteral("ケルナブアプリの終了確認"),
                                QStringLiteral("ケルナブアプリを終了しますか？"))
        != MessageBoxes::Answer::Yes)
        return;
    shutDown();
}

void frmCtl::shutDown()
{
    m_shuttingDown = true;
    m_panel.setChimei(QString());
    emit quitConfirmed();
    // Nothing shows any more while the loops wind down.
    hide();
    if (QWidget *panel = m_panel.panelWindow())
        panel->hide();
}

void frmCtl::buildAutoRun()
{
    m_autoToggle = makeButton(this, named(kAutoRunToggle), QStringLiteral("自動運行"));
    m_autoToggle->setCheckable(true);
    m_autoToggle->setEnabled(false);
    m_autoToggle->setToolTip(QStringLiteral("路線を自動で運行します（もう一度押すと一時停止）\n")
                             + shortcutHint(consoleKeyNames(ConsoleKey::AutoRun)));
    ConsoleStyle::setRole(m_autoToggle, ConsoleStyle::kClear);
    connect(m_autoToggle, &QPushButton::clicked, this, &frmCtl::toggleAutoRun);
    makeLabel(this, named(kAutoIntervalCaption), QStringLiteral("間隔"), ConsoleStyle::kCaption)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_autoInterval = new QSpinBox(this);
    m_autoInterval->setObjectName(named(kAutoInterval));
    m_autoInterval->setRange(autorun::kIntervalMinSeconds, autorun::kIntervalMaxSeconds);
    m_autoInterval->setValue(autorun::kIntervalDefaultSeconds);
    m_autoInterval->setSuffix(QStringLiteral("秒"));
    m_autoInterval->setToolTip(QStringLiteral("時刻表のない系統の停留所の間の時間と、繰り返す前の待ち時間"));
    m_autoSpeed = new QComboBox(this);
    m_autoSpeed->setObjectName(named(kAutoSpeed));
    for (int f : autorun::kSpeedFactors)
        m_autoSpeed->addItem(QStringLiteral("×%1").arg(f), f);
    m_autoSpeed->setToolTip(QStringLiteral("時刻表の時間を速める倍率"));
    m_autoRepeat = new QCheckBox(QStringLiteral("繰り返し"), this);
    m_autoRepeat->setObjectName(named(kAutoRepeat));
    m_autoRepeat->setToolTip(QStringLiteral("終点で待ってから、もう一度系統設定して運行を続けます"));
    QPalette pal = m_autoRepeat->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_autoRepeat->setPalette(pal);
    auto changed = [this] { m_ride.setAutoRunSettings(autoRunSettings()); };
    connect(m_autoInterval, &QSpinBox::valueChanged, this, changed);
    connect(m_autoSpeed, &QComboBox::currentIndexChanged, this, changed);
    connect(m_autoRepeat, &QCheckBox::toggled, this, changed);
}

AutoRun::Settings frmCtl::autoRunSettings() const
{
    AutoRun::Settings s;
    s.intervalSeconds = m_autoInterval->value();
    s.speed = m_autoSpeed->currentData().toInt();
    s.repeat = m_autoRepeat->isChecked();
    return s;
}

void frmCtl::toggleAutoRun()
{
    if (!m_autoToggle->isChecked())
        m_ride.pauseAutoRun(); // held where it is; the speech stops at once, as with "■"
    else
        m_ride.runAutoRun();
    showRunState();
}

void frmCtl::startAutoRun()
{
    m_ride.runAutoRun();
    showRunState();
}

void frmCtl::setAutoRunChoices(std::optional<int> speed, std::optional<bool> repeat)
{
    if (speed) {
        const int i = m_autoSpeed->findData(*speed);
        if (i >= 0)
            m_autoSpeed->setCurrentIndex(i);
    }
    if (repeat)
        m_autoRepeat->setChecked(*repeat);
}

namespace {
const QString kAutoOnKey = QStringLiteral("autorun.enabled");
const QString kAutoIntervalKey = QStringLiteral("autorun.interval");
const QString kAutoSpeedKey = QStringLiteral("autorun.speed");
const QString kAutoRepeatKey = QStringLiteral("autorun.repeat");
} // namespace

void frmCtl::loadAutoRunConfig(const ProgramConfig &config)
{
    m_autoInterval->setValue(config.integer(kAutoIntervalKey, autorun::kIntervalDefaultSeconds,
                                            autorun::kIntervalMinSeconds, autorun::kIntervalMaxSeconds));
    const int speed = config.integer(kAutoSpeedKey, 1, 1, autorun::kSpeedFactors.back());
    setAutoRunChoices(autorun::isSpeedFactor(speed) ? speed : 1, config.flag(kAutoRepeatKey, false));
    // On at the last quit: the run starts at the next route setting.
    m_ride.setAutoRunArmed(config.flag(kAutoOnKey, false));
}

void frmCtl::storeAutoRunConfig(ProgramConfig &config) const
{
    config.setFlag(kAutoOnKey, m_ride.autoRunWanted());
    config.setInteger(kAutoIntervalKey, m_autoInterval->value());
    config.setInteger(kAutoSpeedKey, m_autoSpeed->currentData().toInt());
    config.setFlag(kAutoRepeatKey, m_autoRepeat->isChecked());
}
