#include "MessageBoxRecorder.h"
#include "SoundDeviceRecorder.h"
#include "SpeechRecorder.h"
#include "TestServices.h"
#include "WhenModal.h"
#include "console/ConsoleAccess.h"
#include "console/QueuedInput.h"
#include "route/RouteFixtures.h"

#include "panel/FarePanel.h"
#include "platform/HeldInput.h"
#include "sound/mdlM_Tape.h"
#include "platform/Cp932.h"
#include "platform/RuntimeError.h"
#include "console/ConsoleLayout.h"
#include "console/ConsoleWidgets.h"
#include "console/SeirikenPreview.h"
#include "console/frmCtl.h"
#include "settings/frmOption.h"
#include "model/ProgramOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kMissingRoute = QStringLiteral("指定した系統のデータがありません...");

// The fare panel as the console sees it: cell values, blank cells, the
// stop-name calls and the scroller settings, with one log for the order.
class FakePanel : public FarePanel {
public:
    explicit FakePanel(QStringList &log) : m_log(log) { window.setObjectName(QStringLiteral("Form1")); }
    QWidget *panelWindow() override { return &window; }
    void resetCell(int cell, bool lampTest) override
    {
        cells[size_t(cell - 1)] = QVariant();
        lamp[size_t(cell - 1)] = lampTest;
        if (cell == 1 && lampTest && onLampTest)
            std::exchange(onLampTest, nullptr)();
        if (cell == 1)
            m_log << QStringLiteral("reset %1").arg(lampTest);
    }
    void setCellValue(int cell, const QVariant &value) override
    {
        cells[size_t(cell - 1)] = value;
        lamp[size_t(cell - 1)] = false;
        if (cell == 1 && value.toInt() != 0 && onFareWritten)
            std::exchange(onFareWritten, nullptr)();
    }
    QVariant cellValue(int cell) const override { return cells[size_t(cell - 1)]; }
    void setChimei(const QString &text) override
    {
        chimei << text;
        m_log << QStringLiteral("chimei ") + text;
    }
    void setChimeiSpeed(int16_t s) override { speed = s; }
    void setChimeiScrollStartWait(int32_t ms) override { wait = ms; }
    void stopClock() override { ++clockStops; }
    void restartClockIfVisible() override { ++clockRestarts; }
    void showBacklight(int index, const PanelOptionInfo &options) override
    {
        backlights << index;
        backlightOptions = options;
    }

    bool allBlank() const
    {
        return std::all_of(cells.begin(), cells.end(), [](const QVariant &v) { return !v.isValid(); });
    }

    QWidget window;
    // Run once: at the next lamp test, at the next fare written to cell 1.
    std::function<void()> onLampTest;
    std::function<void()> onFareWritten;
    std::array<QVariant, kFareCells> cells{};
    std::array<bool, kFareCells> lamp{};
    QStringList chimei;
    int speed = -1;
    int wait = -1;
    int clockStops = 0;
    int clockRestarts = 0;
    QList<int> backlights;
    PanelOptionInfo backlightOptions;

private:
    QStringList &m_log;
};

// One console on a fake panel, with the boxes, sounds and clock recorded.
struct Rig {
    explicit Rig(int stops = 5, bool speechAvailable = false)
        : speech(speechAvailable), panel(log)
    {
        clock.set(QDateTime(QDate(2031, 4, 1), QTime(9, 5, 7)));
        writeFile(dir.filePath(QStringLiteral("12.qm3")), serializeFareFile(makeRoute(stops)));
        Options o = Options::defaults(clock.today());
        o.folder.fareFolder = dir.path();
        // The sound files only need to exist: the commands are recorded.
        for (const char *f : {"key.wav", "set.wav", "step.wav"})
            writeFile(dir.filePath(QLatin1String(f)), "RIFF");
        o.sound.resetSound = dir.filePath(QStringLiteral("key.wav"));
        o.sound.routeSetSound = dir.filePath(QStringLiteral("set.wav"));
        o.sound.stepSound = dir.filePath(QStringLiteral("step.wav"));
        options.setOptions(o);
        ctl = std::make_unique<frmCtl>(panel, ride, options, dialog, announcements, services.services);
        announcements.InitSpeech(); // as the program does once the console is made
        ConsoleAccess::setRouteSettingPauseMs(*ctl, 0);
        QObject::connect(ctl.get(), &frmCtl::quitConfirmed, [this] {
            log << QStringLiteral("quit confirmed");
            // The windows still show what is saved.
            if (!ctl->isVisible())
                log << QStringLiteral("console hidden before the save");
        });
        ctl->show();
    }
    ~Rig() { ctl.reset(); }

    template<typename T = QWidget>
    T *w(const QString &name) const
    {
        T *found = ctl->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    void click(const QString &name) { QTest::mouseClick(w(name), Qt::LeftButton); }
    void keys(const QList<int> &indexes)
    {
        for (int k : indexes)
            click(QStringLiteral("CommandButton1(%1)").arg(k));
    }
    // Keys route 12 with the given start section and presses the keypad's "リセット".
    void setRoute(const QString &section = QStringLiteral("1"))
    {
        keys({kKeyRoute, 1, 2, kKeySection});
        for (QChar c : section)
            keys({c.digitValue()});
        click(QStringLiteral("Command1(1)"));
    }
    int fare(int cell) const { return panel.cells[size_t(cell - 1)].toInt(); }
    // Brings `digit` into view in a digit list and clicks it.
    void pickDigit(const QString &list, int digit, Qt::KeyboardModifiers mods = {})
    {
        auto *l = w<QListWidget>(list);
        l->scrollToItem(l->item(digit), QAbstractItemView::PositionAtTop);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, mods, l->visualItemRect(l->item(digit)).center());
    }
    int chosenDigit(const QString &list) const
    {
        const QList<QListWidgetItem *> items = w<QListWidget>(list)->selectedItems();
        return items.size() == 1 ? items.first()->text().toInt() : -1;
    }
    // The stop the panel shows, told by its name and by its fare in cell 1.
    QString shownStop() const
    {
        return QStringLiteral("%1 / fare %2").arg(panel.chimei.last()).arg(fare(1));
    }
    void focus(const QString &name)
    {
        ctl->activateWindow();
        if (!QTest::qWaitForWindowActive(ctl.get()))
            qFatal("console not active");
        w(name)->setFocus(Qt::TabFocusReason);
        if (!w(name)->hasFocus())
            qFatal("no focus on %s", qPrintable(name));
    }

    QTemporaryDir dir;
    SoundDeviceRecorder sounds;
    SpeechRecorderMaker speech;
    TestServices services{&sounds, &speech};
    MessageBoxRecorder &boxes = services.boxes;
    FixedClock &clock = services.clock;
    Announcements announcements{sounds, speech, QStringLiteral("Debian GNU/Linux 12 (bookworm)")};
    QStringList log;
    FakePanel panel;
    DataIo data;
    // The program's options value, and the dialog that edits a copy of it.
    ProgramOptions options{Options::defaults(services.clock.today())};
    frmOption dialog{services.services};
    RideController ride{panel, data, announcements, options.options(), services.services};
    std::unique_ptr<frmCtl> ctl;
};

// Closes the next modal dialog once it is up, handing it to inspect first.
void closeWhenModal(std::function<void(QWidget *)> inspect)
{
    whenModal([inspect](QWidget *m) {
        inspect(m);
        m->hide(); // the options dialog ignores close: "OK" is its only way out
    });
}

} // namespace

class TestFrmCtl : public QObject {
    Q_OBJECT
private slots:
    void layoutMatchesPlaces();
    void windowAndLoad();
    void keypadKeysAreRounded();
    void keypadInput_data();
    void keypadInput();
    void listInputAndSounds();
    void pageSwitchByDoubleClick();
    void slidersDriveScroller();
    void backlightButtonsRunTheHandler();
    void ctrlDataBothWays();
    void ctrlDataRefusals_data();
    void ctrlDataRefusals();
    void routeSettingFromKeypad();
    void routeSettingFromLists();
    void pauseKeepsTimersAndHoldsClose();
    void closeDuringASynchronousSoundIsAskedAfterIt();
    void autoRunStepsByItself();
    void autoRunPauseHandSteppingResume();
    void autoRunEnds_data();
    void autoRunEnds();
    void autoRunByTheTimetable();
    void autoRunRepeatsTheRouteSetting();
    void autoRunAnnouncementWithoutAStepDoesNotStep();
    void autoRunSeesTheClockJump();
    void failedSettingKeepsPanel();
    void steppingStopsAtBothEnds();
    void lateNightShowsFromNextStop();
    void displayClearAndRestore();
    void announcementGroupAtStartUp();
    void announcementsSpeakAndStep();
    void announcementsOfARefusedRouteAreLoaded();
    void announcementBackAtTheFirstLineSteps();
    void announcementBackSoundCutByTheStepSound();
    void announcementGroupFollowsDisplayClear();
    void announcementGroupOffWhenTheEngineCannotSpeak();
    void settingsRestartsStopName();
    void versionBox();
    void closeConfirmation_data();
    void closeConfirmation();
    void keyboardRunsTheClickHandlers();
    void syncStepSoundHoldsTheFares();
    void queuedClickWaitsForTheStopShown_data();
    void queuedClickWaitsForTheStopShown();
    void enterBelongsToAFocusedButton_data();
    void enterBelongsToAFocusedButton();
    void focusedSliderKeepsItsKeys_data();
    void focusedSliderKeepsItsKeys();
    void focusedListTakesDigits();
    void listClicksAlwaysChoose();
    void keypadHyphenIsCentred();
};

void TestFrmCtl::layoutMatchesPlaces()
{
    // The places of the design, in twips inside their container.
    struct Expected {
        const char *name, *parent;
        int left, top, width, height;
    };
    static const Expected places[] = {
        {"Frame1(0)", "frmCtl", 30, -60, 1995, 2625},
        {"Label5", "Frame1(0)", 225, 255, 1530, 375},
        {"Label6", "Frame1(0)", 240, 705, 600, 210},
        {"Label7", "Frame1(0)", 1425, 705, 510, 210},
        {"List2(0)", "Frame1(0)", 90, 915, 465, 315},
        {"List2(1)", "Frame1(0)", 285, 915, 465, 315},
        {"List2(2)", "Frame1(0)", 480, 915, 465, 315},
        {"List2(3)", "Frame1(0)", 675, 915, 465, 315},
        {"List2(4)", "Frame1(0)", 870, 915, 465, 315},
        {"List3(0)", "Frame1(0)", 1230, 915, 225, 315},
        {"List3(1)", "Frame1(0)", 1470, 915, 225, 315},
        {"List3(2)", "Frame1(0)", 1710, 915, 225, 315},
        {"Picture1", "Frame1(0)", 1065, 825, 165, 465},
        {"Command1(0)", "Frame1(0)", 105, 1455, 1845, 315},
        {"Frame1(1)", "frmCtl", 30, -60, 1995, 2625},
        {"Label9", "Frame1(1)", 255, 165, 1545, 330},
        {"Label2(0)", "Frame1(1)", 225, 180, 810, 315},
        {"Label2(1)", "Frame1(1)", 1125, 180, 150, 150},
        {"Label2(2)", "Frame1(1)", 1290, 180, 465, 270},
        {"CommandButton1(7)", "Frame1(1)", 330, 570, 450, 390},
        {"CommandButton1(8)", "Frame1(1)", 810, 570, 450, 390},
        {"CommandButton1(9)", "Frame1(1)", 1290, 570, 450, 390},
        {"CommandButton1(4)", "Frame1(1)", 330, 975, 450, 390},
        {"CommandButton1(5)", "Frame1(1)", 810, 975, 450, 390},
        {"CommandButton1(6)", "Frame1(1)", 1290, 975, 450, 390},
        {"CommandButton1(1)", "Frame1(1)", 330, 1395, 450, 390},
        {"CommandButton1(2)", "Frame1(1)", 810, 1395, 450, 390},
        {"CommandButton1(3)", "Frame1(1)", 1290, 1395, 450, 390},
        {"CommandButton1(0)", "Frame1(1)", 330, 1815, 450, 405},
        {"CommandButton1(10)", "Frame1(1)", 810, 1815, 450, 390},
        {"CommandButton1(11)", "Frame1(1)", 1290, 1815, 450, 390},
        {"Command1(1)", "Frame1(1)", 330, 2250, 1380, 315},
        {"Check1", "frmCtl", 2130, 75, 1275, 375},
        {"Command2(0)", "frmCtl", 2070, 495, 645, 750},
        {"Command2(1)", "frmCtl", 2730, 495, 690, 750},
        {"grpM_Tape", "frmCtl", 2085, 1260, 1290, 1275},
        {"cmdTapeBack", "grpM_Tape", 90, 255, 540, 450},
        {"cmdTapeNext", "grpM_Tape", 660, 255, 540, 450},
        {"cmdTapeStop", "grpM_Tape", 90, 765, 540, 420},
        {"cmdTapeSet", "grpM_Tape", 660, 765, 540, 420},
        {"Frame2", "frmCtl", 3465, 60, 1695, 720},
        {"Option4(0)", "Frame2", 120, 270, 465, 330},
        {"Option4(1)", "Frame2", 615, 270, 465, 330},
        {"Option4(2)", "Frame2", 1110, 270, 465, 330},
        {"Frame3", "frmCtl", 3450, 780, 1725, 1410},
        {"Label3(0)", "Frame3", 60, 150, 900, 240},
        {"Label1(0)", "Frame3", 1050, 135, 510, 255},
        {"HScroll1(0)", "Frame3", 120, 405, 1440, 180},
        {"Label3(1)", "Frame3", 60, 645, 900, 240},
        {"Label1(1)", "Frame3", 1050, 615, 510, 255},
        {"HScroll1(1)", "Frame3", 135, 900, 1410, 180},
        {"Check2", "Frame3", 105, 1125, 1515, 270},
        {"Command4", "frmCtl", 3450, 2250, 840, 300},
        {"Command8", "frmCtl", 4290, 2250, 870, 300},
        // The automatic run, in a strip below the design height.
        {"chkAutoRun", "frmCtl", 30, 2640, 1260, 300},
        {"lblAutoInterval", "frmCtl", 1350, 2670, 420, 240},
        {"spnAutoInterval", "frmCtl", 1800, 2640, 900, 300},
        {"cboAutoSpeed", "frmCtl", 2790, 2640, 810, 300},
        {"chkAutoRepeat", "frmCtl", 3690, 2655, 1395, 270},
        {"Check4", "frmCtl", 4935, 45, 330, 300},
        {"Label4", "frmCtl", 5370, 135, 1350, 225},
        {"picSeirikenPrev", "frmCtl", 5415, 390, 3300, 1395},
        {"Combo1", "frmCtl", 5430, 2160, 3000, 300},
    };
    Rig rig;
    for (const Expected &e : places) {
        const QString name = QLatin1String(e.name);
        const QList<QWidget *> found = rig.ctl->findChildren<QWidget *>(name);
        QVERIFY2(found.size() == 1, e.name);
        QCOMPARE(found.first()->parentWidget()->objectName(), QLatin1String(e.parent));
        // Every place of the design is a whole number of pixels.
        for (int t : {e.left, e.top, e.width, e.height})
            QVERIFY2(t % 15 == 0, e.name);
        QCOMPARE(found.first()->geometry(), QRect(e.left / 15, e.top / 15, e.width / 15, e.height / 15));
    }
    // No place beyond these.
    QCOMPARE(ConsoleLayout::kPlaces.size(), std::size(places));
    // 5295 x 2595 twips as designed, and the automatic run's strip of 390 below.
    QCOMPARE(rig.ctl->size(), QSize(353, 199));

    // Captions of the keypad: key i is digit i, then "系統" and "区間".
    for (int i = 0; i < 10; ++i)
        QCOMPARE(rig.w<QPushButton>(QStringLiteral("CommandButton1(%1)").arg(i))->text(), QString::number(i));
    QCOMPARE(rig.w<QPushButton>(QStringLiteral("CommandButton1(10)"))->text(), QStringLiteral("系統"));
    QCOMPARE(rig.w<QPushButton>(QStringLiteral("CommandButton1(11)"))->text(), QStringLiteral("区間"));
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label2(1)"))->text(), QStringLiteral("-"));
    for (int i = 0; i < 5; ++i) {
        auto *list = rig.w<QListWidget>(QStringLiteral("List2(%1)").arg(i));
        QCOMPARE(list->count(), 10);
        QVERIFY(list->selectedItems().isEmpty());
    }
}

void TestFrmCtl::windowAndLoad()
{
    Rig rig;
    const Qt::WindowFlags f = rig.ctl->windowFlags();
    QCOMPARE(f & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QCOMPARE(rig.ctl->minimumSize(), rig.ctl->maximumSize());
    QCOMPARE(rig.ctl->windowTitle(), QStringLiteral("集中操作盤"));
    QCOMPARE(rig.ctl->grab().toImage().pixelColor(350, 100), QColor(Qt::black));
    QCOMPARE(rig.panel.window.windowTitle(),
             QStringLiteral("ケルナブアプリケーション - 型番:") + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());

    // Before any route: stepping and display clear disabled, speech unavailable, backlight OFF.
    QVERIFY(!rig.w(QStringLiteral("Command2(0)"))->isEnabled());
    QVERIFY(!rig.w(QStringLiteral("Command2(1)"))->isEnabled());
    QVERIFY(!rig.w(QStringLiteral("Check1"))->isEnabled());
    QCOMPARE(rig.w<QGroupBox>(QStringLiteral("grpM_Tape"))->title(), QStringLiteral("音合使用不可"));
    QVERIFY(!rig.w(QStringLiteral("grpM_Tape"))->isEnabled());
    QVERIFY(rig.w<QPushButton>(QStringLiteral("Option4(0)"))->isChecked());
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label1(0)"))->text(), QStringLiteral("1"));
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label1(1)"))->text(), QStringLiteral("0"));
}

void TestFrmCtl::keypadKeysAreRounded()
{
    Rig rig;
    for (int i = 0; i < 12; ++i) {
        const QRegion mask = rig.w(QStringLiteral("CommandButton1(%1)").arg(i))->mask();
        QCOMPARE(mask.boundingRect(), QRect(2, 2, 26, 23));
        QVERIFY(mask.contains(QPoint(15, 12)));
        QVERIFY(!mask.contains(QPoint(1, 1)));
        QVERIFY(!mask.contains(QPoint(28, 25)));
    }
}

void TestFrmCtl::keypadInput_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::newRow("digits go to the section at start") << QList<int>{4, 2} << QString() << QStringLiteral("42");
    QTest::newRow("sixth route digit ignored") << QList<int>{10, 1, 2, 3, 4, 5, 6} << QStringLiteral("12345") << QString();
    QTest::newRow("fourth section digit ignored") << QList<int>{11, 9, 8, 7, 6} << QString() << QStringLiteral("987");
    QTest::newRow("系統 empties the route field") << QList<int>{10, 7, 10, 0, 0, 3} << QStringLiteral("003") << QString();
    QTest::newRow("区間 empties only the section") << QList<int>{10, 5, 11, 1, 11, 2} << QStringLiteral("5") << QStringLiteral("2");
}

void TestFrmCtl::keypadInput()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, route);
    QFETCH(QString, section);
    Rig rig;
    rig.keys(keys);
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label2(0)"))->text(), route);
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label2(2)"))->text(), section);
    // Every click sounds, the ignored ones too.
    QCOMPARE(rig.sounds.played.size(), keys.size());
    QVERIFY(std::all_of(rig.sounds.played.begin(), rig.sounds.played.end(),
                        [](const QString &s) { return s == QStringLiteral("S1 key.wav 0"); }));
}

void TestFrmCtl::listInputAndSounds()
{
    Rig rig;
    rig.ctl->setEntryPage(1);
    auto *route = rig.w<QListWidget>(QStringLiteral("List2(4)"));
    QTest::mouseClick(route->viewport(), Qt::LeftButton, {}, route->visualItemRect(route->item(0)).center());
    auto *section = rig.w<QListWidget>(QStringLiteral("List3(0)"));
    QTest::mouseClick(section->viewport(), Qt::LeftButton, {}, section->visualItemRect(section->item(0)).center());
    QCOMPARE(rig.sounds.played, (QStringList{QStringLiteral("S1 key.wav 0"), QStringLiteral("S1 set.wav 0")}));
    QCOMPARE(route->selectedItems().size(), 1);
}

void TestFrmCtl::pageSwitchByDoubleClick()
{
    Rig rig;
    QWidget *lists = rig.w(QStringLiteral("Frame1(0)"));
    QWidget *keypad = rig.w(QStringLiteral("Frame1(1)"));
    QVERIFY(keypad->isVisible());
    QVERIFY(!lists->isVisible());
    QCOMPARE(ConsoleAccess::entryPage(*rig.ctl), int16_t(0));

    // A double-click on a key is the key's, not the page's.
    QTest::mouseDClick(rig.w(QStringLiteral("CommandButton1(5)")), Qt::LeftButton);
    QVERIFY(keypad->isVisible());

    QTest::mouseDClick(keypad, Qt::LeftButton, {}, QPoint(3, 50));
    QVERIFY(lists->isVisible());
    QVERIFY(!keypad->isVisible());
    QCOMPARE(ConsoleAccess::entryPage(*rig.ctl), int16_t(1));
    QCOMPARE(ConsoleAccess::frontEntryPage(*rig.ctl), 0);

    QTest::mouseDClick(lists, Qt::LeftButton, {}, QPoint(3, 50));
    QVERIFY(keypad->isVisible());
    QCOMPARE(ConsoleAccess::entryPage(*rig.ctl), int16_t(0));

    // The settings restore the page by the same action.
    rig.ctl->setEntryPage(1);
    QVERIFY(lists->isVisible());
    QCOMPARE(ConsoleAccess::entryPage(*rig.ctl), int16_t(1));
}

void TestFrmCtl::backlightButtonsRunTheHandler()
{
    Rig r;
    Options o = r.options.options();
    o.panel.labelColour[1] = rgb(1, 2, 3);
    r.options.setOptions(o);
    QCOMPARE(r.ctl->backlightIndex(), 0);
    r.click(QStringLiteral("Option4(1)"));
    r.click(QStringLiteral("Option4(2)"));
    r.click(QStringLiteral("Option4(0)"));
    QCOMPARE(r.panel.backlights, (QList<int>{1, 2, 0}));
    QCOMPARE(r.panel.backlightOptions, o.panel);
    r.click(QStringLiteral("Option4(1)"));
    QCOMPARE(r.ctl->backlightIndex(), 1);
}

void TestFrmCtl::ctrlDataBothWays()
{
    Rig r;
    const CtrlDataInfo info{0, 2000, 0, 1, 0, 150 * 15, 90 * 15};
    r.ctl->SetCtrlDataInfo(info);
    QCOMPARE(r.ctl->GetCtrlDataInfo(), info);
    QCOMPARE(r.panel.speed, 2000);
    QCOMPARE(ConsoleAccess::frontEntryPage(*r.ctl), 1);
    const CtrlDataInfo other{1, 1, 3000, 0, 1, 0, 15};
    r.ctl->SetCtrlDataInfo(other);
    QCOMPARE(r.ctl->GetCtrlDataInfo(), other);
    QCOMPARE(r.panel.wait, 3000);
    QCOMPARE(ConsoleAccess::frontEntryPage(*r.ctl), 0);
}

// A refused value stops the step there: what came before it is set.
void TestFrmCtl::ctrlDataRefusals_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("preview");
    QTest::addColumn<int>("lateNight");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("speedShown");
    QTest::addColumn<bool>("lateNightSet");
    QTest::newRow("speed past 16 bits") << 70000 << 5 << 0 << 1 << 0 << 6 << 1 << false;
    QTest::newRow("speed 0, left of the bar") << 0 << 5 << 0 << 1 << 0 << 380 << 1 << false;
    QTest::newRow("interval past the end") << 700 << 3001 << 0 << 1 << 0 << 380 << 700 << false;
    QTest::newRow("preview state 2") << 700 << 5 << 2 << 1 << 0 << 380 << 700 << false;
    QTest::newRow("late-night -1") << 700 << 5 << 0 << -1 << 0 << 380 << 700 << false;
    QTest::newRow("page 2") << 700 << 5 << 0 << 1 << 2 << 340 << 700 << true;
}

void TestFrmCtl::ctrlDataRefusals()
{
    QFETCH(int, speed);
    QFETCH(int, interval);
    QFETCH(int, preview);
    QFETCH(int, lateNight);
    QFETCH(int, page);
    QFETCH(int, code);
    QFETCH(int, speedShown);
    QFETCH(bool, lateNightSet);
    Rig r;
    const CtrlDataInfo info{int16_t(page), speed, interval, int16_t(lateNight), int16_t(preview), 45 * 15, 60 * 15};
    try {
        r.ctl->SetCtrlDataInfo(info);
        QFAIL("no error");
    } catch (const RuntimeError &e) {
        QCOMPARE(e.code, code);
    }
    // The place is the client area's, as it was saved (the frame lies around it).
    QCOMPARE(r.ctl->geometry().topLeft(), QPoint(45, 60));
    QCOMPARE(r.ctl->sliderValue(0), speedShown);
    QCOMPARE(r.w<QCheckBox>(QStringLiteral("Check2"))->isChecked(), lateNightSet);
    QCOMPARE(ConsoleAccess::frontEntryPage(*r.ctl), 1);
}

void TestFrmCtl::slidersDriveScroller()
{
    Rig rig;
    auto *speed = rig.w<QScrollBar>(QStringLiteral("HScroll1(0)"));
    QCOMPARE(rig.ctl->sliderValue(0), 1);
    QCOMPARE(rig.ctl->sliderValue(1), 0);
    // The scroller scrolls as the sliders show from the start ...
    QCOMPARE(rig.panel.speed, 1);
    QCOMPARE(rig.panel.wait, 0);
    // ... and after a load of the values they show already.
    rig.panel.speed = 5;
    rig.panel.wait = 40;
    rig.ctl->SetCtrlDataInfo(CtrlDataInfo{0, 1, 0, 0, 0, 0, 0});
    QCOMPARE(rig.panel.speed, 1);
    QCOMPARE(rig.panel.wait, 0);

    rig.ctl->setSliderValue(0, 500);
    QCOMPARE(rig.panel.speed, 500);
    QCOMPARE(rig.panel.wait, 0);
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label1(0)"))->text(), QStringLiteral("500"));

    // The bar's right arrow moves towards the right end, where the values are small.
    QStyleOptionSlider opt;
    opt.initFrom(speed);
    opt.orientation = Qt::Horizontal;
    opt.minimum = speed->minimum();
    opt.maximum = speed->maximum();
    opt.sliderPosition = opt.sliderValue = speed->value();
    const QRect addLine = speed->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddLine, speed);
    const QRect subLine = speed->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, speed);
    const QRect right = addLine.center().x() > subLine.center().x() ? addLine : subLine;
    QTest::mouseClick(speed, Qt::LeftButton, {}, right.center());
    QCOMPARE(rig.ctl->sliderValue(0), 499);
    QCOMPARE(rig.panel.speed, 499);

    // Right end: speed 1, shown as "1"; left end 2000.
    speed->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(rig.panel.speed, 1);
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label1(0)"))->text(), QStringLiteral("1"));
    speed->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(rig.panel.speed, 2000);

    auto *interval = rig.w<QScrollBar>(QStringLiteral("HScroll1(1)"));
    interval->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(rig.panel.wait, 3000);
    QCOMPARE(rig.panel.speed, 2000);
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label1(1)"))->text(), QStringLiteral("3000"));
}

void TestFrmCtl::routeSettingFromKeypad()
{
    Rig rig;
    rig.setRoute(QStringLiteral("2"));

    QVERIFY(rig.boxes.shown.isEmpty());
    QCOMPARE(rig.data.route.routeText, QStringLiteral("12"));
    QCOMPARE(int(rig.data.route.currentStop), 1);
    QCOMPARE(rig.sounds.played.last(), QStringLiteral("S1 set.wav 0"));
    // "系統選別中", the lamp test, zeros, then the stop at the start section.
    const int selecting = rig.log.indexOf(QStringLiteral("chimei 系統選別中"));
    QVERIFY(selecting >= 0);
    QCOMPARE(rig.log.mid(selecting), (QStringList{QStringLiteral("chimei 系統選別中"), QStringLiteral("reset 1"),
                                                  QStringLiteral("chimei 停留所2")}));
    QCOMPARE(rig.fare(1), 0);            // below the start section: 0 from the setting
    QCOMPARE(rig.fare(2), 202);          // stop 2, ticket 2
    QCOMPARE(rig.fare(70), 0);
    QVERIFY(std::none_of(rig.panel.lamp.begin(), rig.panel.lamp.end(), [](bool b) { return b; }));
    QVERIFY(rig.w(QStringLiteral("Command2(0)"))->isEnabled());
    QVERIFY(rig.w(QStringLiteral("Command2(1)"))->isEnabled());
    QVERIFY(rig.w(QStringLiteral("Check1"))->isEnabled());
    QCOMPARE(rig.data.route.ticketDate, QStringLiteral("04-01-2031"));

    // A start section past the 70 cells: every cell is a 0 of the setting's, none left lit.
    Rig far(72);
    far.setRoute(QStringLiteral("71"));
    QCOMPARE(far.panel.chimei.last(), QStringLiteral("停留所71"));
    for (int cell = 1; cell <= kFareCells; ++cell)
        QVERIFY2(far.panel.cells[size_t(cell - 1)] == QVariant(0) && !far.panel.lamp[size_t(cell - 1)],
                 qPrintable(QStringLiteral("cell %1").arg(cell)));
}

void TestFrmCtl::routeSettingFromLists()
{
    Rig rig;
    Options o = rig.options.options();
    o.seiriken.previewOn = 1;
    o.seiriken.pluginFile = QStringLiteral("ticket.4SP");
    rig.options.setOptions(o);
    rig.ctl->setEntryPage(1);
    // "00012", start section "003".
    rig.pickDigit(QStringLiteral("List2(0)"), 0);
    rig.pickDigit(QStringLiteral("List2(1)"), 0);
    rig.pickDigit(QStringLiteral("List2(2)"), 0);
    rig.pickDigit(QStringLiteral("List2(3)"), 1);
    rig.pickDigit(QStringLiteral("List2(4)"), 2);
    rig.pickDigit(QStringLiteral("List3(0)"), 0);
    rig.pickDigit(QStringLiteral("List3(1)"), 0);
    rig.pickDigit(QStringLiteral("List3(2)"), 3);
    rig.click(QStringLiteral("Command1(0)"));
    QVERIFY(rig.boxes.shown.isEmpty());
    QCOMPARE(rig.data.route.routeText, QStringLiteral("00012"));
    QCOMPARE(int(rig.data.route.startSection), 3);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所3"));
    QCOMPARE(rig.fare(3), 303);

    // The ticket asked for at the stop shown; the preview itself was cleared.
    QVERIFY(ConsoleAccess::lastPluginCall(*rig.ctl));
    const PluginCall &call = *ConsoleAccess::lastPluginCall(*rig.ctl);
    QCOMPARE(call.pluginPath, QStringLiteral("ticket.4SP"));
    QCOMPARE(call.stopName, QStringLiteral("停留所3"));
    QCOMPARE(call.timeText, QStringLiteral("09:05:07"));
    QCOMPARE(call.routeNumber, 12);
    QCOMPARE(int(call.stopNumber), 3);
    QCOMPARE(int(call.companyIndex), -1);
    auto *preview = rig.w<SeirikenPreview>(QStringLiteral("picSeirikenPrev"));
    const QImage picture = preview->picture();
    QCOMPARE(picture.size(), preview->size());
    QCOMPARE(picture.pixelColor(10, 10), QColor(Qt::white));
}

void TestFrmCtl::pauseKeepsTimersAndHoldsClose()
{
    Rig rig;
    ConsoleAccess::setRouteSettingPauseMs(*rig.ctl, 300);
    QString seenDuringPause;
    bool lampDuringPause = false;
    // On the fake clock, which the pause moves on.
    rig.services.scheduler.singleShot(50, [&] {
        seenDuringPause = rig.panel.chimei.last();
        lampDuringPause = rig.panel.lamp[0];
        rig.ctl->close(); // held back until the pause is over
        QVERIFY(rig.boxes.questions.isEmpty());
    });
    rig.setRoute();
    QCOMPARE(seenDuringPause, QStringLiteral("系統選別中"));
    QVERIFY(lampDuringPause);
    QVERIFY(rig.boxes.questions.isEmpty()); // not inside the pause
    rig.services.scheduler.advance(50);      // the console's next look
    QCOMPARE(rig.boxes.questions.size(), 1);
    QVERIFY(rig.ctl->isVisible()); // answered No
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所1"));
}

void TestFrmCtl::closeDuringASynchronousSoundIsAskedAfterIt()
{
    Rig rig;
    rig.setRoute();
    Options o = rig.options.options();
    o.sound.stepSync = kSelected;
    o.sound.stepAsync = 0;
    rig.options.setOptions(o);
    rig.sounds.syncMs = 300;
    int questionsDuringSound = -1;
    rig.services.scheduler.singleShot(100, [&] {
        rig.ctl->close(); // as a close that the platform does not hold back
        questionsDuringSound = rig.boxes.questions.size();
    });
    rig.boxes.answer = MessageBoxes::Answer::Yes;
    rig.click(QStringLiteral("Command2(1)"));
    QCOMPARE(questionsDuringSound, 0);
    // The step finished first, then the question, once, and the quit.
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
    rig.services.scheduler.advance(50); // the console's next look
    QCOMPARE(rig.boxes.questions.size(), 1);
    QCOMPARE(rig.log.filter(QStringLiteral("quit confirmed")).size(), 1);
    rig.services.scheduler.advance(1000);
    QCOMPARE(rig.boxes.questions.size(), 1);
}

namespace {

// The run's clock moves on by `seconds`, and the run looks at it.
void later(Rig &rig, int seconds)
{
    rig.clock.set(rig.clock.now().addSecs(seconds));
    ConsoleAccess::autoRunTick(*rig.ctl);
}

} // namespace

namespace {

const QStringList kTapeButtons{QStringLiteral("cmdTapeNext"), QStringLiteral("cmdTapeBack"),
                               QStringLiteral("cmdTapeStop"), QStringLiteral("cmdTapeSet")};

// Route 12's announcements in the rig's folder, pre-announcement sounds by flag.
void useAnnouncements(Rig &rig, const QString &lines)
{
    writeFile(rig.dir.filePath(QStringLiteral("12tp.csv")), cp932::encode(lines));
    for (const char *f : {"pre1.wav", "pre2.wav"})
        writeFile(rig.dir.filePath(QLatin1String(f)), "RIFF");
    Options o = rig.options.options();
    o.folder.announcementFolder = rig.dir.path();
    o.sound.preAlways = 0;
    o.sound.preByFlag = kSelected;
    o.sound.preSoundFor = {rig.dir.filePath(QStringLiteral("pre1.wav")), rig.dir.filePath(QStringLiteral("pre2.wav")),
                           QString()};
    rig.options.setOptions(o);
}

} // namespace

void TestFrmCtl::autoRunStepsByItself()
{
    Rig rig;
    auto *toggle = rig.w<QPushButton>(QStringLiteral("chkAutoRun"));
    QVERIFY(!toggle->isEnabled()); // no route yet
    QVERIFY(toggle->toolTip().contains(QStringLiteral("キーボード：A")));
    rig.setRoute();
    QVERIFY(toggle->isEnabled());
    QTest::keyClick(rig.ctl.get(), Qt::Key_A); // the key does what the click does
    QVERIFY(toggle->isChecked());
    QVERIFY(ConsoleAccess::autoRun(*rig.ctl).running());
    rig.sounds.played.clear();
    later(rig, 19);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所1"));
    later(rig, 1);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
    // データ送り as the operator's: with its step sound.
    QCOMPARE(rig.sounds.played, QStringList{QStringLiteral("S2 step.wav 0")});
    later(rig, 20);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所3"));
}

void TestFrmCtl::autoRunPauseHandSteppingResume()
{
    Rig rig;
    rig.setRoute();
    auto *toggle = rig.w<QPushButton>(QStringLiteral("chkAutoRun"));
    toggle->click();
    later(rig, 20);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
    toggle->click(); // pause
    QVERIFY(!toggle->isChecked());
    QVERIFY(ConsoleAccess::autoRun(*rig.ctl).paused());
    QVERIFY(!rig.announcements.SpeechAvailable() || rig.speech.log->calls.contains(QStringLiteral("stop"))); // as with ■
    later(rig, 100);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
    rig.click(QStringLiteral("Command2(1)")); // by hand while paused
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所3"));
    toggle->click(); // resume from the stop shown
    later(rig, 19);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所3"));
    later(rig, 1);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所4"));
    later(rig, 20);
    // The last stop: the run ends by itself.
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所5"));
    QVERIFY(!ConsoleAccess::autoRun(*rig.ctl).running());
    QVERIFY(!toggle->isChecked());
    QVERIFY(!ConsoleAccess::autoRunTimerActive(*rig.ctl));
}

void TestFrmCtl::autoRunEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("route setting") << "route";
    QTest::newRow("display clear") << "clear";
    QTest::newRow("quit question, No") << "quit";
}

void TestFrmCtl::autoRunEnds()
{
    QFETCH(QString, how);
    Rig rig;
    rig.setRoute();
    rig.w<QPushButton>(QStringLiteral("chkAutoRun"))->click();
    later(rig, 20);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
    if (how == u"route") {
        rig.setRoute(QStringLiteral("3"));
        QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所3"));
    } else if (how == u"clear") {
        rig.click(QStringLiteral("Check1"));
    } else {
        rig.boxes.answer = MessageBoxes::Answer::No;
        rig.ctl->close();
        QCOMPARE(rig.boxes.questions.size(), 1);
    }
    QVERIFY(!ConsoleAccess::autoRun(*rig.ctl).running());
    QCOMPARE(ConsoleAccess::autoRun(*rig.ctl).dueAt(), std::nullopt);
    QVERIFY(!ConsoleAccess::autoRunTimerActive(*rig.ctl));
    QVERIFY(!rig.w<QPushButton>(QStringLiteral("chkAutoRun"))->isChecked());
    const QStringList shown = rig.panel.chimei;
    later(rig, 200);
    QCOMPARE(rig.panel.chimei, shown);
}

void TestFrmCtl::autoRunByTheTimetable()
{
    Rig rig(3);
    writeFile(rig.dir.filePath(QStringLiteral("12tt.csv")), "07:00:00,07:00:00\n07:02:30,07:02:30\n07:04:00,07:04:00\n");
    rig.setRoute();
    rig.w<QComboBox>(QStringLiteral("cboAutoSpeed"))->setCurrentIndex(3); // x10
    rig.w<QPushButton>(QStringLiteral("chkAutoRun"))->click();
    QVERIFY(ConsoleAccess::autoRun(*rig.ctl).timed());
    later(rig, 14);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所1"));
    later(rig, 1);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
    later(rig, 9);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所3"));
    QVERIFY(!ConsoleAccess::autoRun(*rig.ctl).running());
}

void TestFrmCtl::autoRunRepeatsTheRouteSetting()
{
    Rig rig(3);
    rig.setRoute();
    rig.w<QCheckBox>(QStringLiteral("chkAutoRepeat"))->click();
    rig.w<QPushButton>(QStringLiteral("chkAutoRun"))->click();
    const qsizetype settingsBefore = rig.panel.chimei.count(QStringLiteral("系統選別中"));
    QStringList shown;
    for (int i = 0; i < 7; ++i) {
        later(rig, 20); // the interval, and the dwell at the last stop
        shown << rig.panel.chimei.last();
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("停留所2"), QStringLiteral("停留所3"), QStringLiteral("停留所1"),
                                 QStringLiteral("停留所2"), QStringLiteral("停留所3"), QStringLiteral("停留所1"),
                                 QStringLiteral("停留所2")}));
    QCOMPARE(rig.panel.chimei.count(QStringLiteral("系統選別中")) - settingsBefore, 2);
    QVERIFY(ConsoleAccess::autoRun(*rig.ctl).running());
}

void TestFrmCtl::autoRunAnnouncementWithoutAStepDoesNotStep()
{
    Rig rig(5, true);
    useAnnouncements(rig, QStringLiteral("発車します。,0,0\r\n次は、停留所2です。,1,1\r\n"));
    rig.setRoute();
    rig.w<QPushButton>(QStringLiteral("chkAutoRun"))->click();
    auto &spoken = rig.speech.log->calls;
    later(rig, 20);
    // The line is spoken and the bus stays; the next line comes by the
    // run's own timer right after it, and steps.
    QVERIFY2(spoken.contains(QStringLiteral("speak 発車します。")), qPrintable(spoken.join(u'|')));
    QCOMPARE(int(rig.data.route.currentStop), 0);
    rig.services.scheduler.advance(0); // the run's timer, due at once
    QCOMPARE(int(rig.data.route.currentStop), 1);
    QVERIFY2(spoken.contains(QStringLiteral("speak 次は、停留所2です。")), qPrintable(spoken.join(u'|')));
    QCOMPARE(int(rig.data.route.currentStop), 1);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
}

void TestFrmCtl::autoRunSeesTheClockJump()
{
    // The clock is set forward past the step and nothing else happens: the
    // run's own timer looks at the clock again within a second and steps.
    Rig rig;
    rig.setRoute();
    rig.w<QPushButton>(QStringLiteral("chkAutoRun"))->click();
    rig.clock.set(rig.clock.now().addSecs(20));
    rig.services.scheduler.advance(1000); // the timer's own time, on the fake clock
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
}

void TestFrmCtl::failedSettingKeepsPanel()
{
    Rig rig;
    rig.setRoute();
    const auto before = rig.panel.cells;
    rig.keys({kKeyRoute, 7, kKeySection, 1});
    rig.sounds.played.clear();
    rig.click(QStringLiteral("Command1(1)"));
    QCOMPARE(rig.boxes.shown, QStringList{kMissingRoute});
    // The setting's sound plays also when the file is refused; the number is kept.
    QCOMPARE(rig.sounds.played, QStringList{QStringLiteral("S1 set.wav 0")});
    QCOMPARE(rig.data.route.routeText, QStringLiteral("7"));
    QCOMPARE(rig.panel.cells, before);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所1"));
    // Stepping still works on the previous route.
    rig.click(QStringLiteral("Command2(1)"));
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
}

void TestFrmCtl::steppingStopsAtBothEnds()
{
    Rig rig(3);
    rig.setRoute();
    rig.sounds.played.clear();
    const int shown = rig.panel.chimei.size();

    rig.click(QStringLiteral("Command2(0)")); // first stop: nothing at all
    QCOMPARE(rig.panel.chimei.size(), shown);
    QVERIFY(rig.sounds.played.isEmpty());

    rig.click(QStringLiteral("Command2(1)"));
    rig.click(QStringLiteral("Command2(1)"));
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所3"));
    QCOMPARE(rig.fare(3), 303);
    QCOMPARE(rig.sounds.played, QStringList(2, QStringLiteral("S2 step.wav 0")));

    rig.click(QStringLiteral("Command2(1)")); // last stop: nothing at all
    QCOMPARE(rig.panel.chimei.size(), shown + 2);
    QCOMPARE(rig.sounds.played.size(), 2);
    QCOMPARE(int(rig.data.route.currentStop), 2);

    rig.click(QStringLiteral("Command2(0)"));
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
    QCOMPARE(rig.fare(2), 202);

    // A synchronous step sound is played to its end before the fares change.
    Options o = rig.options.options();
    o.sound.stepSync = kSelected;
    o.sound.stepAsync = 0;
    rig.options.setOptions(o);
    rig.click(QStringLiteral("Command2(0)"));
    QCOMPARE(rig.sounds.played.last(), QStringLiteral("S2 step.wav 1"));
}

void TestFrmCtl::lateNightShowsFromNextStop()
{
    Rig rig;
    rig.setRoute();
    QCOMPARE(rig.fare(1), 101);
    QTest::mouseClick(rig.w(QStringLiteral("Check2")), Qt::LeftButton);
    QVERIFY(rig.w<QCheckBox>(QStringLiteral("Check2"))->isChecked());
    QCOMPARE(rig.fare(1), 101);
    rig.click(QStringLiteral("Command2(1)"));
    QCOMPARE(rig.fare(1), 402); // stop 2, ticket 1: 201 doubled
}

void TestFrmCtl::displayClearAndRestore()
{
    Rig rig;
    rig.setRoute();
    rig.click(QStringLiteral("Command2(1)"));
    const auto shown = rig.panel.cells;

    rig.click(QStringLiteral("Check1"));
    QCOMPARE(rig.panel.chimei.last(), QString());
    QVERIFY(rig.panel.allBlank());
    QCOMPARE(rig.panel.clockStops, 1);
    for (const char *name : {"Frame1(0)", "Frame1(1)", "Command2(0)", "Command2(1)", "Frame3", "grpM_Tape"})
        QVERIFY2(!rig.w(QLatin1String(name))->isEnabled(), name);
    QVERIFY(!rig.w(QStringLiteral("Command1(1)"))->isEnabled());
    QVERIFY(!rig.w(QStringLiteral("HScroll1(0)"))->isEnabled());
    for (const char *name : {"Check1", "Command4", "Command8", "Frame2", "Option4(1)"})
        QVERIFY2(rig.w(QLatin1String(name))->isEnabled(), name);

    // Nothing steps while cleared.
    rig.click(QStringLiteral("Command2(1)"));
    QCOMPARE(int(rig.data.route.currentStop), 1);

    rig.click(QStringLiteral("Check1"));
    QCOMPARE(rig.panel.cells, shown);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
    QCOMPARE(rig.panel.clockRestarts, 1);
    for (const char *name : {"Frame1(0)", "Frame1(1)", "Command2(0)", "Command2(1)", "Frame3"})
        QVERIFY2(rig.w(QLatin1String(name))->isEnabled(), name);
    QVERIFY(!rig.w(QStringLiteral("grpM_Tape"))->isEnabled()); // speech unavailable
}


void TestFrmCtl::announcementGroupAtStartUp()
{
    Rig rig(5, true);
    auto *group = rig.w<QGroupBox>(QStringLiteral("grpM_Tape"));
    QCOMPARE(group->title(), QStringLiteral("音合使用可"));
    QVERIFY(group->isEnabled());
    for (const QString &b : kTapeButtons)
        QVERIFY2(!rig.w(b)->isEnabled(), qPrintable(b));
    // A route with its announcements enables the buttons.
    useAnnouncements(rig, QStringLiteral("次は、停留所2です。,1,1\r\n"));
    rig.setRoute();
    for (const QString &b : kTapeButtons)
        QVERIFY2(rig.w(b)->isEnabled(), qPrintable(b));
}

void TestFrmCtl::announcementsSpeakAndStep()
{
    Rig rig(5, true);
    useAnnouncements(rig, QStringLiteral("次は、停留所2です。,1,1\r\n停留所2です。,0,0\r\n"));
    rig.setRoute();
    rig.sounds.played.clear();
    auto &spoken = rig.speech.log->calls;

    // The line's sound on S3, its words, then the step with its own sound.
    rig.click(QStringLiteral("cmdTapeNext"));
    QCOMPARE(rig.sounds.played, (QStringList{QStringLiteral("S3 pre1.wav 1"), QStringLiteral("S2 step.wav 0")}));
    QCOMPARE(spoken, (QStringList{QStringLiteral("stop"), QStringLiteral("speak 次は、停留所2です。")}));
    QCOMPARE(int(rig.data.route.currentStop), 1);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));

    // A line without flags: spoken only.
    rig.sounds.played.clear();
    spoken.clear();
    rig.click(QStringLiteral("cmdTapeNext"));
    QCOMPARE(rig.sounds.played, QStringList());
    QCOMPARE(spoken, (QStringList{QStringLiteral("stop"), QStringLiteral("speak 停留所2です。")}));
    QCOMPARE(int(rig.data.route.currentStop), 1);

    spoken.clear();
    rig.click(QStringLiteral("cmdTapeStop"));
    rig.click(QStringLiteral("cmdTapeSet"));
    QCOMPARE(spoken, (QStringList{QStringLiteral("stop"), QStringLiteral("settings 音声の調節")}));
    QCOMPARE(rig.speech.log->settingsOwner, static_cast<QWidget *>(rig.ctl.get()));
}

void TestFrmCtl::announcementsOfARefusedRouteAreLoaded()
{
    // The announcement file is read before the fare file: route 7 has
    // announcements but no fares, and its announcements are the ones spoken.
    Rig rig(5, true);
    useAnnouncements(rig, QStringLiteral("次は、停留所2です。,1,1\r\n"));
    writeFile(rig.dir.filePath(QStringLiteral("7tp.csv")), cp932::encode(QStringLiteral("七番です。,0,0\r\n")));
    rig.setRoute();
    rig.keys({kKeyRoute, 7, kKeySection, 1});
    rig.click(QStringLiteral("Command1(1)"));
    QCOMPARE(rig.boxes.shown, QStringList{kMissingRoute});
    rig.speech.log->calls.clear();
    rig.click(QStringLiteral("cmdTapeNext"));
    QCOMPARE(rig.speech.log->calls, (QStringList{QStringLiteral("stop"), QStringLiteral("speak 七番です。")}));
    QCOMPARE(int(rig.data.route.currentStop), 0);
}

void TestFrmCtl::announcementBackAtTheFirstLineSteps()
{
    Rig rig(5, true);
    useAnnouncements(rig, QStringLiteral("始発です。,1,2\r\n"));
    rig.setRoute(QStringLiteral("3"));
    rig.sounds.played.clear();
    // Nothing to say before line 1, but the line's step flag still steps back.
    rig.click(QStringLiteral("cmdTapeBack"));
    QCOMPARE(rig.speech.log->calls, QStringList());
    QCOMPARE(rig.sounds.played, QStringList{QStringLiteral("S2 step.wav 0")});
    QCOMPARE(int(rig.data.route.currentStop), 1);
}

void TestFrmCtl::announcementBackSoundCutByTheStepSound()
{
    Rig rig(5, true);
    useAnnouncements(rig, QStringLiteral("次は、停留所2です。,1,1\r\n停留所2です。,0,0\r\n"));
    Options o = rig.options.options();
    o.sound.preSync = 0;
    o.sound.preAsync = kSelected;
    rig.options.setOptions(o);
    rig.setRoute();
    rig.click(QStringLiteral("cmdTapeNext"));
    rig.click(QStringLiteral("cmdTapeNext"));
    rig.sounds.played.clear();
    rig.sounds.calls.clear();
    // Back onto line 1, which steps: its sound starts on S2 and the step's
    // own sound on S2 closes it.
    rig.click(QStringLiteral("cmdTapeBack"));
    QCOMPARE(rig.sounds.played, (QStringList{QStringLiteral("S2 pre1.wav 0"), QStringLiteral("S2 step.wav 0")}));
    const qsizetype prePlay = rig.sounds.calls.indexOf(QStringLiteral("play S2"));
    QVERIFY(prePlay >= 0);
    QCOMPARE(rig.sounds.calls.indexOf(QStringLiteral("close S2"), prePlay), prePlay + 1);
    QCOMPARE(int(rig.data.route.currentStop), 0);
}

void TestFrmCtl::announcementGroupFollowsDisplayClear()
{
    Rig rig(5, true);
    useAnnouncements(rig, QStringLiteral("次は、停留所2です。,1,1\r\n"));
    rig.setRoute();
    rig.click(QStringLiteral("Check1"));
    QVERIFY(!rig.w(QStringLiteral("grpM_Tape"))->isEnabled());
    rig.click(QStringLiteral("Check1"));
    QVERIFY(rig.w(QStringLiteral("grpM_Tape"))->isEnabled());
    QVERIFY(rig.w(QStringLiteral("cmdTapeNext"))->isEnabled());
    // A broken announcement file for the next route turns the group off.
    writeFile(rig.dir.filePath(QStringLiteral("12tp.csv")), "a,x,0\r\n");
    rig.setRoute();
    QVERIFY(!rig.w(QStringLiteral("grpM_Tape"))->isEnabled());
    QVERIFY(rig.boxes.shown.isEmpty());
}

// The engine finds after the start that it cannot speak: the group says so
// and stays off, through a display clear and a new route too.
void TestFrmCtl::announcementGroupOffWhenTheEngineCannotSpeak()
{
    Rig rig(5, true);
    useAnnouncements(rig, QStringLiteral("次は、停留所2です。,1,1\r\n"));
    rig.setRoute();
    QVERIFY(rig.w(QStringLiteral("cmdTapeNext"))->isEnabled());
    emit rig.speech.log->engine->unusable(QStringLiteral("open_jtalk: the voice does not load"));
    auto *group = rig.w<QGroupBox>(QStringLiteral("grpM_Tape"));
    QCOMPARE(group->title(), QStringLiteral("音合使用不可"));
    QVERIFY(!group->isEnabled());
    for (const QString &b : kTapeButtons)
        QVERIFY2(!rig.w(b)->isEnabled(), qPrintable(b));
    rig.click(QStringLiteral("Check1"));
    rig.click(QStringLiteral("Check1"));
    QVERIFY(!group->isEnabled());
    rig.setRoute();
    QVERIFY(!group->isEnabled());
    QVERIFY(!rig.w(QStringLiteral("cmdTapeNext"))->isEnabled());
}

void TestFrmCtl::settingsRestartsStopName()
{
    Rig rig;
    rig.setRoute();
    rig.click(QStringLiteral("Command2(1)"));
    rig.click(QStringLiteral("Command2(1)")); // at stop 3, shown in row 3
    rig.click(QStringLiteral("Check1"));
    bool disabledMeanwhile = false;
    closeWhenModal([&](QWidget *m) {
        QCOMPARE(m, static_cast<QWidget *>(&rig.dialog));
        disabledMeanwhile = !rig.panel.window.isEnabled() && !rig.ctl->isEnabled();
    });
    rig.click(QStringLiteral("Command4"));
    QVERIFY(disabledMeanwhile);
    QVERIFY(rig.panel.window.isEnabled());
    QVERIFY(rig.ctl->isEnabled());
    QCOMPARE(rig.panel.chimei.mid(rig.panel.chimei.size() - 2), (QStringList{QString(), QStringLiteral("停留所3")}));
    QVERIFY(rig.panel.allBlank()); // the cells stay cleared

    // Before any route row 1 is empty.
    Rig fresh;
    closeWhenModal([](QWidget *) {});
    fresh.click(QStringLiteral("Command4"));
    QCOMPARE(fresh.panel.chimei, (QStringList{QString(), QString()}));
}

void TestFrmCtl::versionBox()
{
    const QString text = versionBoxText(QStringLiteral("fareboard"), 2031);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 6); // five lines, each ended
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines[0], QStringLiteral("型番：fareboard"));
    QCOMPARE(lines[1], QStringLiteral("バージョン：1.0.0"));
    QVERIFY(lines[2].isEmpty());
    QVERIFY(lines[3].contains(QStringLiteral("fareboard")));
    QVERIFY(lines[4].contains(QStringLiteral("fareboard")));
    QVERIFY(lines[4].endsWith(QStringLiteral("Copyright (C) 2026-2031")));
    // In the first year one year, not a range of one.
    QVERIFY(versionBoxText(QStringLiteral("fareboard"), 2026).endsWith(QStringLiteral("Copyright (C) 2026\r\n")));
    QVERIFY(versionBoxText(QStringLiteral("fareboard"), 2027).endsWith(QStringLiteral("Copyright (C) 2026-2027\r\n")));

    Rig rig;
    bool panelDisabled = false;
    rig.services.dialogs.whileShown = [&] { panelDisabled = !rig.panel.window.isEnabled(); };
    rig.click(QStringLiteral("Command8"));
    QVERIFY(panelDisabled);
    QVERIFY(rig.panel.window.isEnabled());
    QCOMPARE(rig.services.dialogs.owners, QList<QWidget *>{rig.ctl.get()});
    QCOMPARE(rig.services.dialogs.texts.size(), 1);
    const QString shown = rig.services.dialogs.texts.first();
    QVERIFY(shown.startsWith(QStringLiteral("型番：")));
    QVERIFY(shown.endsWith(QStringLiteral("-2031"))); // the year from the clock
    QCOMPARE(shown.count(QLatin1Char('\n')), 4);
}

void TestFrmCtl::closeConfirmation_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps running") << false;
    QTest::newRow("Yes shuts down in order") << true;
}

void TestFrmCtl::closeConfirmation()
{
    QFETCH(bool, yes);
    Rig rig;
    rig.setRoute();
    rig.panel.window.show();
    rig.log.clear();
    rig.boxes.answer = yes ? MessageBoxes::Answer::Yes : MessageBoxes::Answer::No;
    rig.ctl->close();
    QCOMPARE(rig.boxes.questions, QStringList{QStringLiteral("ケルナブアプリの終了確認|ケルナブアプリを終了しますか？")});
    if (yes) {
        QCOMPARE(rig.log, (QStringList{QStringLiteral("chimei "), QStringLiteral("quit confirmed")}));
        // Nothing shows while the program ends.
        QVERIFY(!rig.ctl->isVisible());
        QVERIFY(!rig.panel.window.isVisible());
    } else {
        QVERIFY(rig.log.isEmpty());
        QVERIFY(rig.ctl->isVisible());
        QVERIFY(rig.panel.window.isVisible());
        QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所1"));
    }
}

void TestFrmCtl::keyboardRunsTheClickHandlers()
{
    Rig rig;
    rig.ctl->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.ctl.get()));
    QWidget *target = rig.w(QStringLiteral("Check2")); // focus anywhere in the window

    // Digits press the keypad keys (their sounds included), Enter the visible "リセット".
    QTest::mouseClick(rig.w(QStringLiteral("CommandButton1(10)")), Qt::LeftButton);
    QTest::keyClick(target, Qt::Key_1);
    QTest::keyClick(target, Qt::Key_2, Qt::KeypadModifier);
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label2(0)"))->text(), QStringLiteral("12"));
    QCOMPARE(rig.sounds.played.size(), 3);
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所1"));

    rig.sounds.played.clear();
    QTest::keyClick(target, Qt::Key_Right);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
    QTest::keyClick(target, Qt::Key_PageDown);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所3"));
    QTest::keyClick(target, Qt::Key_Left);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所2"));
    QTest::keyClick(target, Qt::Key_PageUp);
    QCOMPARE(rig.panel.chimei.last(), QStringLiteral("停留所1"));
    QCOMPARE(rig.sounds.played, QStringList(4, QStringLiteral("S2 step.wav 0")));

    // Disabled buttons stay disabled for the keyboard too.
    rig.click(QStringLiteral("Check1"));
    const int shown = rig.panel.chimei.size();
    QTest::keyClick(target, Qt::Key_Right);
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(rig.panel.chimei.size(), shown);
    rig.click(QStringLiteral("Check1"));

    // With the list page in front, digits leave the keypad alone and Enter
    // presses the list page's "リセット" (no selection: route 0, which is missing).
    rig.ctl->setEntryPage(1);
    QTest::keyClick(target, Qt::Key_5);
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label2(2)"))->text(), QString());
    QTest::keyClick(target, Qt::Key_Enter);
    QCOMPARE(rig.boxes.shown, QStringList{kMissingRoute});

    QVERIFY(rig.w(QStringLiteral("CommandButton1(7)"))->toolTip().contains(QLatin1Char('7')));
    QVERIFY(rig.w(QStringLiteral("Command1(0)"))->toolTip().contains(QStringLiteral("キーボード：Enter")));
    QVERIFY(rig.w(QStringLiteral("Command2(1)"))->toolTip().contains(QStringLiteral("キーボード：→ / PageDown")));
    QVERIFY(rig.w(QStringLiteral("Command2(0)"))->toolTip().contains(QStringLiteral("キーボード：← / PageUp")));
}

void TestFrmCtl::syncStepSoundHoldsTheFares()
{
    Rig rig(3);
    rig.setRoute();
    // 0.6 s of a quiet tone, played for real (the tests' dummy driver keeps time).
    QByteArray pcm;
    for (int i = 0; i < 22050 * 6 / 10; ++i) {
        const int16_t v = (i / 25) % 2 ? 1000 : -1000;
        pcm.append(char(v & 0xff)).append(char(v >> 8 & 0xff));
    }
    QByteArray wav("RIFF");
    auto le = [&wav](uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b)
            wav.append(char(v >> (8 * b) & 0xff));
    };
    le(uint32_t(36 + pcm.size()), 4);
    wav.append("WAVEfmt ");
    le(16, 4), le(1, 2), le(1, 2), le(22050, 4), le(44100, 4), le(2, 2), le(16, 2);
    wav.append("data");
    le(uint32_t(pcm.size()), 4);
    writeFile(rig.dir.filePath(QStringLiteral("step.wav")), wav + pcm);
    Options o = rig.options.options();
    o.sound.stepSync = kSelected;
    o.sound.stepAsync = 0;
    rig.options.setOptions(o);
    MixerSoundDevice mixer;
    rig.sounds.real = &mixer;

    // Timers run while the sound plays, and see the fares of the stop left. A late
    // timer may still fire after the step, inside the click, and see the new fare.
    struct Seen {
        qint64 at;
        int fare;
    };
    QList<Seen> seen;
    QElapsedTimer t;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { seen.append({t.elapsed(), rig.fare(1)}); });
    tick.start(20);
    t.start();
    rig.click(QStringLiteral("Command2(1)"));
    const qint64 took = t.elapsed();
    tick.stop();
    rig.sounds.real = nullptr;
    QVERIFY2(took >= 550, qPrintable(QString::number(took)));
    int whilePlaying = 0;
    bool stepped = false;
    for (const Seen &s : seen) {
        if (s.at < 550) {
            QVERIFY2(s.fare == 101, qPrintable(QStringLiteral("%1 at %2 ms").arg(s.fare).arg(s.at)));
            ++whilePlaying;
        }
        QVERIFY2(!stepped || s.fare == 201, "the fares went back after the step");
        stepped = s.fare == 201;
        QVERIFY(s.fare == 101 || s.fare == 201);
    }
    QVERIFY2(whilePlaying >= 5, qPrintable(QString::number(whilePlaying)));
    QCOMPARE(rig.fare(1), 201);
}

void TestFrmCtl::queuedClickWaitsForTheStopShown_data()
{
    QTest::addColumn<bool>("duringRouteSetting");
    QTest::newRow("queued while a stop is shown") << false;
    QTest::newRow("queued at the route setting's lamp test") << true;
}

// A click that comes in while the panel is being written waits for the end
// of it: fares and name always belong to one stop.
void TestFrmCtl::queuedClickWaitsForTheStopShown()
{
    QFETCH(bool, duringRouteSetting);
    Rig rig;
    rig.setRoute();
    QVERIFY(QTest::qWaitForWindowExposed(rig.ctl.get()));
    QWidget *forward = rig.w(QStringLiteral("Command2(1)"));
    auto queue = [&] { queueClick(forward); };
    if (duringRouteSetting) {
        rig.panel.onLampTest = queue;
        rig.setRoute(); // again, stepping enabled: start section 1
        QCOMPARE(rig.shownStop(), QStringLiteral("停留所1 / fare 101"));
    } else {
        rig.panel.onFareWritten = queue;
        rig.click(QStringLiteral("Command2(1)"));
        QCOMPARE(rig.shownStop(), QStringLiteral("停留所2 / fare 201"));
    }
    // Then the queued click runs on its own.
    const QString next = duringRouteSetting ? QStringLiteral("停留所2 / fare 201") : QStringLiteral("停留所3 / fare 301");
    QTRY_COMPARE(rig.shownStop(), next);
    QTest::qWait(20);
    QCOMPARE(rig.shownStop(), next);
}

void TestFrmCtl::enterBelongsToAFocusedButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("shown"); // after Enter, from stop 2
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("routeSetting");
    QTest::newRow("データ送り steps") << "Command2(1)" << "停留所3 / fare 301" << false << false;
    QTest::newRow("データ戻し steps back") << "Command2(0)" << "停留所1 / fare 101" << false << false;
    QTest::newRow("表示消去 toggles") << "Check1" << " / fare 0" << true << false;
    QTest::newRow("深夜料金 toggles, shown from the next stop") << "Check2" << "停留所2 / fare 201" << false << false;
    QTest::newRow("ﾊﾞｰｼﾞｮﾝ opens the version box") << "Command8" << "停留所2 / fare 201" << false << false;
    QTest::newRow("a slider: リセット") << "HScroll1(0)" << "停留所1 / fare 101" << false << true;
    QTest::newRow("リセット itself") << "Command1(1)" << "停留所1 / fare 101" << false << true;
    // Nothing chosen in the lists: the route setting refuses route 0.
    QTest::newRow("a digit list: the lists' リセット") << "List2(0)" << "停留所2 / fare 201" << false << true;
}

void TestFrmCtl::enterBelongsToAFocusedButton()
{
    QFETCH(QString, focus);
    QFETCH(QString, shown);
    QFETCH(bool, cleared);
    QFETCH(bool, routeSetting);
    Rig rig;
    rig.setRoute();
    rig.click(QStringLiteral("Command2(1)"));
    if (focus.startsWith(QLatin1String("List")))
        rig.ctl->setEntryPage(1);
    rig.focus(focus);
    const int settings = rig.log.count(QStringLiteral("chimei 系統選別中"));
    QTest::keyClick(rig.w(focus), Qt::Key_Return);
    const int ran = rig.log.count(QStringLiteral("chimei 系統選別中")) - settings + int(rig.boxes.shown.size());
    QCOMPARE(ran, routeSetting ? 1 : 0);
    QCOMPARE(rig.shownStop(), shown);
    QCOMPARE(rig.services.dialogs.texts.size(), focus == QStringLiteral("Command8") ? 1 : 0); // the version box
    QCOMPARE(rig.w<QAbstractButton>(QStringLiteral("Check1"))->isChecked(), cleared);
    if (focus == QStringLiteral("Check2"))
        QVERIFY(rig.w<QCheckBox>(focus)->isChecked());
}

void TestFrmCtl::focusedSliderKeepsItsKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("speed"); // HScroll1(0) from 500; large values to the left
    QTest::newRow("←") << int(Qt::Key_Left) << 501;
    QTest::newRow("→") << int(Qt::Key_Right) << 499;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 600;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 400;
}

void TestFrmCtl::focusedSliderKeepsItsKeys()
{
    QFETCH(int, key);
    QFETCH(int, speed);
    Rig rig;
    rig.setRoute();
    rig.click(QStringLiteral("Command2(1)"));
    rig.ctl->setSliderValue(0, 500);
    rig.focus(QStringLiteral("HScroll1(0)"));
    QTest::keyClick(rig.w(QStringLiteral("HScroll1(0)")), Qt::Key(key));
    QCOMPARE(rig.ctl->sliderValue(0), speed);
    QCOMPARE(rig.panel.speed, speed);
    QCOMPARE(rig.shownStop(), QStringLiteral("停留所2 / fare 201")); // no step

    // Focus elsewhere: the same key steps.
    rig.focus(QStringLiteral("Check2"));
    QTest::keyClick(rig.w(QStringLiteral("Check2")), Qt::Key(key));
    const bool forward = key == Qt::Key_Right || key == Qt::Key_PageDown;
    QCOMPARE(rig.shownStop(), forward ? QStringLiteral("停留所3 / fare 301") : QStringLiteral("停留所1 / fare 101"));
    QCOMPARE(rig.ctl->sliderValue(0), speed);
}

void TestFrmCtl::focusedListTakesDigits()
{
    Rig rig;
    rig.ctl->setEntryPage(1);
    rig.focus(QStringLiteral("List2(4)"));
    QTest::keyClick(rig.w(QStringLiteral("List2(4)")), Qt::Key_7);
    QCOMPARE(rig.chosenDigit(QStringLiteral("List2(4)")), 7);
    QCOMPARE(rig.sounds.played, QStringList{QStringLiteral("S1 key.wav 0")});
    rig.focus(QStringLiteral("List3(2)"));
    QTest::keyClick(rig.w(QStringLiteral("List3(2)")), Qt::Key_2, Qt::KeypadModifier);
    QCOMPARE(rig.chosenDigit(QStringLiteral("List3(2)")), 2);
    QCOMPARE(rig.sounds.played.last(), QStringLiteral("S1 set.wav 0"));
    // ↑ ↓ choose the neighbour, with the sound.
    QTest::keyClick(rig.w(QStringLiteral("List3(2)")), Qt::Key_Down);
    QCOMPARE(rig.chosenDigit(QStringLiteral("List3(2)")), 3);
    QTest::keyClick(rig.w(QStringLiteral("List3(2)")), Qt::Key_Up);
    QTest::keyClick(rig.w(QStringLiteral("List3(2)")), Qt::Key_Up);
    QCOMPARE(rig.chosenDigit(QStringLiteral("List3(2)")), 1);
    QCOMPARE(rig.sounds.played.size(), 5);
    // The keypad behind stays empty; the digits count at リセット: route 7 is missing.
    QCOMPARE(rig.w<QLabel>(QStringLiteral("Label2(2)"))->text(), QString());
    rig.click(QStringLiteral("Command1(0)"));
    QCOMPARE(rig.boxes.shown, QStringList{kMissingRoute});
    QCOMPARE(rig.data.route.routeText, QStringLiteral("7"));
}

void TestFrmCtl::listClicksAlwaysChoose()
{
    Rig rig;
    rig.ctl->setEntryPage(1);
    // Route "00012" from the lists; the last digit clicked twice, then with Ctrl.
    const QString lists[5] = {"List2(0)", "List2(1)", "List2(2)", "List2(3)", "List2(4)"};
    const int digits[5] = {0, 0, 0, 1, 2};
    for (int i = 0; i < 5; ++i)
        rig.pickDigit(lists[i], digits[i]);
    rig.pickDigit(QStringLiteral("List2(4)"), 2);
    rig.pickDigit(QStringLiteral("List2(4)"), 2, Qt::ControlModifier);
    rig.pickDigit(QStringLiteral("List3(2)"), 1);
    rig.pickDigit(QStringLiteral("List3(2)"), 1, Qt::ControlModifier);
    QCOMPARE(rig.sounds.played, QStringList(7, QStringLiteral("S1 key.wav 0")) + QStringList(2, QStringLiteral("S1 set.wav 0")));
    QCOMPARE(rig.chosenDigit(QStringLiteral("List2(4)")), 2);
    QCOMPARE(rig.chosenDigit(QStringLiteral("List3(2)")), 1);

    rig.click(QStringLiteral("Command1(0)"));
    QVERIFY(rig.boxes.shown.isEmpty());
    QCOMPARE(rig.data.route.routeText, QStringLiteral("00012"));
    QCOMPARE(rig.shownStop(), QStringLiteral("停留所1 / fare 101"));
}

void TestFrmCtl::keypadHyphenIsCentred()
{
    QCOMPARE(inkCentredOrigin(QRect(0, 0, 10, 10), QRect(1, -6, 6, 2)), QPoint(1, 10));
    QCOMPARE(inkCentredOrigin(QRect(0, 0, 10, 10), QRect(0, -5, 10, 1)), QPoint(0, 9));

    Rig rig;
    QWidget *hyphen = rig.w(QStringLiteral("Label2(1)"));
    QCOMPARE(hyphen->size(), QSize(10, 10));
    const QImage img = hyphen->grab().toImage();
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qRed(img.pixel(x, y)) > 128) // orange on black
                ink |= QRect(x, y, 1, 1);
    QVERIFY2(!ink.isEmpty(), "no hyphen drawn");
    QVERIFY2(ink.height() <= 3 && ink.width() >= 3, qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
    // The same margin above and below, left and right, to a pixel.
    QVERIFY2(std::abs(ink.top() - (9 - ink.bottom())) <= 1, qPrintable(QStringLiteral("rows %1..%2").arg(ink.top()).arg(ink.bottom())));
    QVERIFY2(std::abs(ink.left() - (9 - ink.right())) <= 1, qPrintable(QStringLiteral("columns %1..%2").arg(ink.left()).arg(ink.right())));
    // Orange, greyed like the fields while the page is locked.
    QCOMPARE(QColor(img.pixel(ink.center())), QColor(255, 128, 0));
    rig.w(QStringLiteral("Frame1(1)"))->setEnabled(false);
    QCOMPARE(QColor(hyphen->grab().toImage().pixel(ink.center())), QColor(0x70, 0x70, 0x70));
}

QTEST_MAIN(TestFrmCtl)
#include "tst_frmCtl.moc"
