// The settings file through the whole program: the start without one, the
// quit that writes it, a start that shows what it holds, and a load that
// stops half-way.
#include "TestServices.h"
#include "Application.h"
#include "CommandLine.h"
#include "MessageBoxRecorder.h"
#include "SoundDeviceRecorder.h"
#include "WhenModal.h"
#include "program/ProgramAccess.h"
#include "ride/RideController.h"
#include "console/ConsoleAccess.h"
#include "console/frmCtl.h"
#include "display/ChimeiCtl_P.h"
#include "display/M_DegitEmNB.h"
#include "display/LcdScreen.h"
#include "panel/Form1.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"
#include "platform/SoundCommands.h"
#include "platform/SpeechEngine.h"
#include "sound/mdlSndAPI.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Values away from every start value, on the options the dialog really holds.
SettingsFile changed(SettingsFile s)
{
    // Slot 0 is the colour with the backlight OFF, slots 1 and 2 those of the two other backlight
    // buttons. All three differ, so a mixed-up index shows in the tests.
    s.options.panel.labelColour = {rgb(10, 20, 30), rgb(40, 50, 60), rgb(70, 80, 90)};
    // With style 1 the second number label reads "１"; at the start value it reads "２".
    s.options.panel.numberingStyle = 1;
    s.options.digit.lit = rgb(0, 255, 0);
    s.options.chimei.background = rgb(0, 0, 64);
    s.options.chimei.text = rgb(255, 0, 255);
    s.options.chimei.fontMode = 2;
    s.options.chimei.bold = 1;
    s.options.folder.fareFolder = QStringLiteral("/data/運賃");
    // Places are stored in units of 15 to a pixel, so 300 * 15 = 4500 stands for x = 300. Whole
    // multiples of 15 come back exactly when the place is turned into pixels and saved again,
    // which savedAgainUnchanged() needs.
    s.ctrl.left = 300 * 15;
    s.ctrl.top = 200 * 15;
    s.ctrl.scrollSpeed = 500;
    s.ctrl.scrollInterval = 1200;
    s.ctrl.lateNight = 1;
    // The load takes over this page number but leaves page 0 in front; nextStartShowsTheFile()
    // checks both.
    s.ctrl.entryPage = 1;
    s.form = {40 * 15, 30 * 15};
    s.customColors[16] = rgb(1, 2, 3);
    // Three different numbers in each cell, so that a swap of two fields shows. Only one of them
    // is 3, the value nextStartShowsTheFile() expects from FillZero() of digit 33.
    for (size_t k = 0; k < s.cells.size(); ++k)
        s.cells[k] = {1, 2, 3};
    return s;
}

// The sound channels, the speech engine and the settings file at the quit,
// in one log: the file's appearance is noted at the next step after it.
struct QuitLog {
    // Steps in the order they were noted, with "settings written" put in at most once.
    QStringList steps;
    // While this is empty note() doesn't look for the file, so steps noted before a test sets it
    // are logged alone.
    QString iniPath;
    void note(const QString &step)
    {
        // The file is looked for before the new step is added, so its entry lands ahead of that
        // step. If it is missing at "speech released" and there at "finished", the log shows the
        // write between the two.
        if (!iniPath.isEmpty() && QFile::exists(iniPath) && !steps.contains(QStringLiteral("settings written")))
            steps << QStringLiteral("settings written");
        steps << step;
    }
};

// A speech engine that says nothing and is there for its destructor: the moment its owner lets go
// of it becomes a step in the log.
class LoggingSpeech : public SpeechEngine {
public:
    // Keeps a reference, so the log has to outlive the engine.
    explicit LoggingSpeech(QuitLog &log) : m_log(log) {}
    ~LoggingSpeech() override { m_log.note(QStringLiteral("speech released")); }
    void speak(const QString &) override {}
    void stop() override {}
    // Always idle, so nothing in the program has to wait for speech to end.
    int status() const override { return Idle; }
    void settingsDialog(QWidget *, const QString &) override {}

private:
    QuitLog &m_log;
};

// Hands the program its engines. Each call of make() builds a new one, and they all write to the
// same log.
struct LoggingSpeechMaker : SpeechEngineMaker {
    explicit LoggingSpeechMaker(QuitLog &l) : log(l) {}
    std::unique_ptr<SpeechEngine> make() override { return std::make_unique<LoggingSpeech>(log); }
    QuitLog &log;
};

// One run of the whole program in a folder of its own. The order of the members matters: services
// takes the addresses of sounds and speech, app takes services, and destruction runs backwards, so
// app goes first while the log, the doubles and the folder still exist.
struct Program {
    QTemporaryDir dir;
    SoundDeviceRecorder sounds;
    QuitLog quitLog;
    LoggingSpeechMaker speech{quitLog};
    TestServices services{&sounds, &speech};
    MessageBoxRecorder &boxes = services.boxes;
    Application app{services.services};
    // Set by finished(), so a test can tell a quit that went through from one that was refused.
    bool quit = false;

    // Without a file argument no settings file is created, which is not the same as an empty
    // array: that would create an empty file. An empty config, on the other hand, means no
    // configuration file at all.
    explicit Program(const std::optional<QByteArray> &file = std::nullopt, const QStringList &args = {},
                     const QByteArray &config = {})
    {
        // Has to come before start(), which would otherwise work with the program's usual paths
        // instead of the test's folder.
        ProgramAccess::useFiles(app, dir.filePath(QStringLiteral("fareboard.in4")),
                                dir.filePath(QStringLiteral("fareboard.conf")));
        // The files are written before start(), so the program finds them there as if an earlier
        // run had left them.
        if (!config.isEmpty()) {
            QFile c(dir.filePath(QStringLiteral("fareboard.conf")));
            c.open(QIODevice::WriteOnly);
            c.write(config);
        }
        if (file) {
            QFile f(ProgramAccess::iniPath(app));
            f.open(QIODevice::WriteOnly);
            f.write(*file);
        }
        // The parser expects the program's name as the first entry, as in main(), so it is put in
        // front of the test's arguments.
        app.start(parseCommandLine(QStringList{QStringLiteral("fareboard")} + args));
        QObject::connect(&app, &Application::finished, [this] { quit = true; });
    }

    // Reads what is on disk now. A file that can't be opened gives an empty array, so the caller
    // can't tell a missing file from an empty one.
    QByteArray written() const
    {
        QFile f(ProgramAccess::iniPath(app));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Quits the way a user does, by closing the console and answering Yes to the question. The
    // file is read straight after close(), with no event loop in between, so the quit has to be
    // complete when close() returns.
    QByteArray quitAndRead()
    {
        boxes.answer = MessageBoxes::Answer::Yes;
        app.console().close();
        return written();
    }
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    // What the platform does not do is not asked of it: the offscreen
    // platform warns at a window mask (and at raise(), which Qt itself asks
    // of a tool window it shows).
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("This plugin does not support setting window masks"))); }
    void quitAtEndEndsWithTheRunAndSavesNothing();
    void firstStartQuitWritesAFile();
    void quitClosesTheSoundThenTheSpeechThenSaves();
    void nextStartShowsTheFile();
    void savedAgainUnchanged();
    void chosenCustomColoursKeptForTheNextStart();
    void placesOffEveryScreenKeepTheStartPlaces();
    void scrollSpeedPast16BitsStopsAtTheConsoleItems();
    void okAppliesAndBacklightButtons();
    void theDialogOpenedAfterTheLoadShowsTheFile();
    void commandLineRouteIsSetAtStart();
    void fareFolderForTheRunOnly();
    void routeFileOpensItsRoute();
    void consoleKeysWorkOnThePanel();
    void panelViewFromTheCommandLineAndTheConfiguration();
    void boardStyleFromTheCommandLineAndTheConfiguration();
    void damagedFileKeptAtQuit();
    void autoRunChoicesKeptInTheConfiguration();
    void configurationNeverWrittenPastItsBound();
    void scrollerRunsAtTheSlidersSpeed_data();
    void scrollerRunsAtTheSlidersSpeed();
};

void TestApplication::firstStartQuitWritesAFile()
{
    Program p;
    QVERIFY(p.boxes.shown.isEmpty());
    QVERIFY(!QFile::exists(ProgramAccess::iniPath(p.app)));
    QCOMPARE(p.app.panel().seiriNumColor(1), rgb(255, 255, 255));
    const QByteArray bytes = p.quitAndRead();
    QVERIFY(p.quit);
    QCOMPARE(p.boxes.questions.size(), 1);
    // Every string empty but the fixed ticket date of today.
    QCOMPARE(bytes.size(), 658 + 10);
    const SettingsRead r = readSettingsFile(bytes, SettingsFile{});
    QVERIFY(r.complete);
    QCOMPARE(r.cellCount, int16_t(70));
    QCOMPARE(r.items.options.panel, PanelOptionInfo{});
    QCOMPARE(r.items.options.chimei, ChimeiOptionInfo{});
    QCOMPARE(r.items.ctrl.scrollSpeed, 1);
    QCOMPARE(r.items.form, (FormInfo{p.app.panel().x() * 15, p.app.panel().y() * 15}));
    // The console's client area, which the next start restores as such.
    QCOMPARE(r.items.ctrl.left, p.app.console().geometry().x() * 15);
    QCOMPARE(r.items.ctrl.top, p.app.console().geometry().y() * 15);
}

// Works in two rounds: a quit answered No, which must leave everything running, then one answered
// Yes, whose steps must come in a fixed order.
void TestApplication::quitClosesTheSoundThenTheSpeechThenSaves()
{
    {
        Program p;
        QuitLog &log = p.quitLog;
        // Only the close calls are logged; other sound commands would make the list depend on what
        // else was playing.
        p.sounds.onCall = [&log](const QString &call) {
            if (call.startsWith(QLatin1String("close ")))
                log.note(call);
        };
        log.iniPath = ProgramAccess::iniPath(p.app);
        // Clearing comes after start(), so the comparison below sees the steps of the quit alone.
        log.steps.clear(); // what the start sent
        p.boxes.answer = MessageBoxes::Answer::No;
        p.app.console().close();
        // The refused quit must not have closed a channel or released the engine, as the program
        // goes on using them.
        QVERIFY(log.steps.isEmpty());
        QVERIFY(!p.quit);
        QObject::connect(&p.app, &Application::finished, [&] { log.note(QStringLiteral("finished")); });
        p.quitAndRead();
        // The file's entry stands after "speech released" because it was not there yet when the
        // engine's destructor called note(), and before "finished" because that call was the first
        // to find it.
        QCOMPARE(log.steps, (QStringList{"close S1", "close S2", "close S3", "close S4", "speech released",
                                         "settings written", "finished"}));
        QVERIFY(p.quit);
        QVERIFY(!p.app.console().isVisible());
        QVERIFY(!p.app.panel().isVisible());
    }
}

void TestApplication::nextStartShowsTheFile()
{
    SettingsFile file;
    {
        Program first;
        file = changed(readSettingsFile(first.quitAndRead(), SettingsFile{}).items);
    }
    Program p(writeSettingsFile(file));
    QVERIFY2(p.boxes.shown.isEmpty(), qPrintable(p.boxes.shown.join('\n')));
    Form1 &panel = p.app.panel();
    frmCtl &ctl = p.app.console();
    QCOMPARE(panel.pos(), QPoint(40, 30));
    QCOMPARE(ctl.geometry().topLeft(), QPoint(300, 200));
    QCOMPARE(panel.seiriNumColor(1), rgb(10, 20, 30)); // backlight OFF
    QCOMPARE(panel.lblSeiriNum(2)->text(), QStringLiteral("１"));
    QCOMPARE(panel.ChimeiCtl()->BackColor(), rgb(0, 0, 64));
    QCOMPARE(panel.ChimeiCtl()->ForeColor(), rgb(255, 0, 255));
    QCOMPARE(panel.ChimeiCtl()->FontMode(), int16_t(2));
    QVERIFY(panel.ChimeiCtl()->FontBold());
    QCOMPARE(panel.Degit(33)->DegitForeColor(), rgb(0, 255, 0));
    QCOMPARE(panel.Degit(33)->FillZero(), int16_t(3));
    QCOMPARE(ctl.sliderValue(0), 500);
    QCOMPARE(ctl.sliderValue(1), 1200);
    QVERIFY(ctl.findChild<QCheckBox *>(QStringLiteral("Check2"))->isChecked());
    QCOMPARE(ConsoleAccess::entryPage(ctl), int16_t(1));
    QCOMPARE(ConsoleAccess::frontEntryPage(ctl), 0);
    QCOMPARE(p.app.options().options().folder.fareFolder, QStringLiteral("/data/運賃"));
    QCOMPARE(p.app.optionsDialog().customColours()[16], rgb(1, 2, 3));
}

void TestApplication::savedAgainUnchanged()
{
    // Loaded and quit without a change: the same bytes.
    QByteArray bytes;
    {
        Program first;
        bytes = *writeSettingsFile(changed(readSettingsFile(first.quitAndRead(), SettingsFile{}).items));
    }
    Program p(bytes);
    // Compares every byte, so a field that is lost, rounded or reset anywhere between load and
    // save fails here.
    QCOMPARE(p.quitAndRead(), bytes);
}

void TestApplication::chosenCustomColoursKeptForTheNextStart()
{
    QByteArray bytes;
    {
        Program first;
        DialogsDouble &d = first.services.dialogs;
        d.customChanges = {{0, rgb(1, 2, 3)}, {16, rgb(250, 0, 7)}};
        d.colourAnswer = rgb(0, 255, 0);
        first.app.optionsDialog().buildPages();
        first.app.optionsDialog().findChild<QPushButton *>(QStringLiteral("Command8(2)"))->click();
        bytes = first.quitAndRead();
    }
    CustomColorTable expected{};
    expected[0] = rgb(1, 2, 3);
    expected[16] = rgb(250, 0, 7);
    QCOMPARE(readSettingsFile(bytes, SettingsFile{}).items.customColors, expected);

    {
        // The next start hands them to the chooser again.
        Program next(bytes);
        next.app.optionsDialog().buildPages();
        next.app.optionsDialog().findChild<QPushButton *>(QStringLiteral("Command9(1)"))->click();
        QCOMPARE(next.services.dialogs.startCustomColours.size(), 1);
        QCOMPARE(next.services.dialogs.startCustomColours[0], expected);
    }

    // A program started without the file has none, whatever ran before it.
    Program fresh;
    fresh.app.optionsDialog().buildPages();
    fresh.app.optionsDialog().findChild<QPushButton *>(QStringLiteral("Command8(0)"))->click();
    QCOMPARE(fresh.services.dialogs.startCustomColours.value(0), CustomColorTable{});
}

void TestApplication::placesOffEveryScreenKeepTheStartPlaces()
{
    // A screen since removed, or a damaged file: the windows stay reachable.
    SettingsFile file;
    QPoint panelStart, consoleStart;
    {
        Program first;
        panelStart = first.app.panel().pos();
        consoleStart = first.app.console().pos();
        file = changed(readSettingsFile(first.quitAndRead(), SettingsFile{}).items);
    }
    // 200000 / 15 is about x = 13333 and -50000 / 15 about y = -3333, far from any usual screen.
    file.ctrl.left = 200000;
    file.ctrl.top = -50000;
    // The ends of the 32-bit range, where careless arithmetic on the place would overflow.
    file.form = {INT32_MIN, INT32_MAX};
    Program p(writeSettingsFile(file));
    QVERIFY2(p.boxes.shown.isEmpty(), qPrintable(p.boxes.shown.join('\n')));
    QCOMPARE(p.app.panel().pos(), panelStart);
    QCOMPARE(p.app.console().pos(), consoleStart);
    // Only the places are refused; the other items of the same file still take effect.
    QCOMPARE(p.app.console().sliderValue(0), 500);
    QCOMPARE(p.app.panel().ChimeiCtl()->BackColor(), rgb(0, 0, 64));
}

void TestApplication::scrollSpeedPast16BitsStopsAtTheConsoleItems()
{
    SettingsFile file;
    {
        Program first;
        file = changed(readSettingsFile(first.quitAndRead(), SettingsFile{}).items);
    }
    file.ctrl.scrollSpeed = 70000;
    const QByteArray bytes = *writeSettingsFile(file);
    Program p(bytes);
    QCOMPARE(p.boxes.shown,
             QStringList{"エラー Code:6\r\n内容:オーバーフローしました。\r\nモジュール:mdlIniIo.LoadIni()"});
    // Moved, options loaded; the panel's place and the final application are not.
    QCOMPARE(p.app.console().geometry().topLeft(), QPoint(300, 200));
    QCOMPARE(p.app.options().options().chimei, file.options.chimei);
    QCOMPARE(p.app.panel().pos(), QPoint(0, 0));
    QCOMPARE(p.app.panel().ChimeiCtl()->FontMode(), int16_t(-1));
    QCOMPARE(p.app.panel().lblSeiriNum(2)->text(), QStringLiteral("２"));
    // The backlight handler that follows setting the options has run: the labels have the loaded OFF colour.
    QCOMPARE(p.app.panel().seiriNumColor(1), rgb(10, 20, 30));
    // A load never writes: the file is as it was until the quit.
    QCOMPARE(p.written(), bytes);
}

void TestApplication::okAppliesAndBacklightButtons()
{
    Program p;
    Options o = p.app.options().options();
    o.panel.labelColour[2] = rgb(1, 99, 1);
    o.chimei.text = rgb(3, 4, 5);
    p.app.optionsDialog().setOptions(o); // edited in the dialog
    // Not on the panel until "OK".
    QCOMPARE(p.app.panel().ChimeiCtl()->ForeColor(), rgb(255, 255, 0));
    emit p.app.optionsDialog().optionsAccepted();
    QCOMPARE(p.app.panel().ChimeiCtl()->ForeColor(), rgb(3, 4, 5));
    QCOMPARE(p.app.panel().seiriNumColor(1), rgb(255, 255, 255));
    p.app.console().findChild<QPushButton *>(QStringLiteral("Option4(2)"))->click();
    QCOMPARE(p.app.console().backlightIndex(), 2);
    QCOMPARE(p.app.panel().seiriNumColor(70), rgb(1, 99, 1));
    p.app.console().findChild<QPushButton *>(QStringLiteral("Option4(1)"))->click();
    QCOMPARE(p.app.panel().seiriNumColor(70), rgb(192, 255, 192));
    QVERIFY(p.boxes.errors.isEmpty());
}

// The dialog's pages must show the loaded options when it is opened later, and an OK without a
// change must not alter anything.
void TestApplication::theDialogOpenedAfterTheLoadShowsTheFile()
{
    SettingsFile file;
    {
        Program first;
        file = changed(readSettingsFile(first.quitAndRead(), SettingsFile{}).items);
    }
    file.options.seiriken.previewOn = 1;
    file.options.seiriken.pluginFile = QStringLiteral(FAREBOARD_SOURCE_DIR "/samples/tickets/barcode.4SP");
    const QByteArray bytes = *writeSettingsFile(file);
    Program p(bytes);
    QVERIFY2(p.boxes.shown.isEmpty(), qPrintable(p.boxes.shown.join('\n')));
    // The plugin reached the console at the load, before the dialog was shown.
    QCOMPARE(p.app.console().findChild<QComboBox *>(QStringLiteral("Combo1"))->count(), 2);

    // The start values differ from the expected ones, so the comparisons fail if the function
    // passed to whenModal() never ran.
    QString folder, plugin;
    int fontMode = -1, numbering = -1, properties = 0;
    bool bold = false, pluginShown = false;
    Rgb labelColour = 0;
    // Has to be set up before the click that opens the dialog, because that click doesn't return
    // until the dialog is closed.
    whenModal([&](QWidget *m) {
        auto *dlg = qobject_cast<frmOption *>(m);
        // Inside the lambda QVERIFY leaves only the lambda, not the test. The findings are
        // therefore copied out and compared after the dialog has closed.
        QVERIFY(dlg);
        folder = dlg->findChild<QLineEdit *>(QStringLiteral("Text2(0)"))->text();
        fontMode = dlg->findChild<QComboBox *>(QStringLiteral("Combo3"))->currentIndex();
        numbering = dlg->findChild<QComboBox *>(QStringLiteral("Combo2"))->currentIndex();
        bold = dlg->findChild<QCheckBox *>(QStringLiteral("Check4"))->isChecked();
        labelColour = frmOption::buttonColor(dlg->findChild<QPushButton *>(QStringLiteral("Command5(1)")));
        plugin = dlg->findChild<QLineEdit *>(QStringLiteral("txtSeiriPlgDir"))->text();
        // isHidden() tells whether the frame itself was hidden. isVisible() would also be false
        // for a frame on a page that is not in front.
        pluginShown = !dlg->findChild<QWidget *>(QStringLiteral("Frame10"))->isHidden();
        properties = dlg->findChild<QListWidget *>(QStringLiteral("List1"))->count();
        dlg->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
    });
    // The console's button, which opens the dialog; the Command4 clicked inside the lambda is the
    // dialog's OK and has the same object name.
    p.app.console().findChild<QPushButton *>(QStringLiteral("Command4"))->click();
    QCOMPARE(folder, QStringLiteral("/data/運賃"));
    QCOMPARE(fontMode, 2);
    QCOMPARE(numbering, 1);
    QVERIFY(bold);
    QCOMPARE(labelColour, rgb(40, 50, 60));
    QCOMPARE(plugin, file.options.seiriken.pluginFile);
    QVERIFY(pluginShown);
    QCOMPARE(properties, 10);
    QVERIFY(p.app.options().options() == file.options);
    // Shown and "OK" without a change: the same file at quit.
    QCOMPARE(p.quitAndRead(), bytes);
}

void TestApplication::commandLineRouteIsSetAtStart()
{
    SettingsFile file;
    file.options.folder.fareFolder = QStringLiteral(FAREBOARD_BINARY_DIR "/samples");
    Program p(writeSettingsFile(file), {QStringLiteral("--route"), QStringLiteral("0012"),
                                        QStringLiteral("--section"), QStringLiteral("3")});
    // Set once the event loop runs, after the route setting's pause.
    QTRY_COMPARE_WITH_TIMEOUT(p.app.console().findChild<QPushButton *>(QStringLiteral("Command2(1)"))->isEnabled(),
                              true, 10000);
    QVERIFY2(p.boxes.shown.isEmpty(), qPrintable(p.boxes.shown.join('\n')));
    const DataIo &data = p.app.data();
    QCOMPARE(data.route.routeText, QStringLiteral("0012"));
    QCOMPARE(data.route.currentStop, int16_t(2));
    QCOMPARE(data.route.stopCount, int16_t(46));
    // The keypad shows the route as if it had been keyed.
    QCOMPARE(p.app.console().findChild<QLabel *>(QStringLiteral("Label2(0)"))->text(), QStringLiteral("0012"));
    QCOMPARE(p.app.console().findChild<QLabel *>(QStringLiteral("Label2(2)"))->text(), QStringLiteral("3"));
    // So do the digit lists: what each has chosen (-1 none), the route right-aligned.
    auto chosen = [&](const QString &name) {
        const QModelIndexList rows =
            p.app.console().findChild<QListWidget *>(name)->selectionModel()->selectedIndexes();
        return rows.isEmpty() ? -1 : rows.first().row();
    };
    const QList<int> lists{chosen(u"List2(0)"_s), chosen(u"List2(1)"_s), chosen(u"List2(2)"_s), chosen(u"List2(3)"_s),
                           chosen(u"List2(4)"_s), chosen(u"List3(0)"_s), chosen(u"List3(1)"_s), chosen(u"List3(2)"_s)};
    QCOMPARE(lists, (QList<int>{-1, 0, 0, 1, 2, -1, -1, 3}));
}

void TestApplication::fareFolderForTheRunOnly()
{
    // The bytes of the quit without the option, the fare folder empty.
    QByteArray plain;
    {
        Program p;
        plain = p.quitAndRead();
    }
    Program p({}, {u"--fare-folder"_s, QStringLiteral(FAREBOARD_BINARY_DIR "/samples"), u"--route"_s, u"12"_s});
    QTRY_COMPARE_WITH_TIMEOUT(p.app.console().findChild<QPushButton *>(u"Command2(1)"_s)->isEnabled(), true, 10000);
    QVERIFY2(p.boxes.shown.isEmpty(), qPrintable(p.boxes.shown.join('\n')));
    QCOMPARE(p.app.data().route.stopCount, int16_t(46));
    QCOMPARE(p.app.options().options().folder.fareFolder, QStringLiteral(FAREBOARD_BINARY_DIR "/samples"));
    // Not saved: the settings file is what it is without the option.
    QCOMPARE(p.quitAndRead(), plain);
}

void TestApplication::routeFileOpensItsRoute()
{
    QByteArray plain;
    {
        Program p;
        plain = p.quitAndRead();
    }
    // As a file manager starts it: the route of the file's name, from its folder, announcements beside it.
    Program p({}, {QStringLiteral(FAREBOARD_BINARY_DIR "/samples/12.qm3")});
    QTRY_COMPARE_WITH_TIMEOUT(p.app.console().findChild<QPushButton *>(u"Command2(1)"_s)->isEnabled(), true, 10000);
    QVERIFY2(p.boxes.shown.isEmpty(), qPrintable(p.boxes.shown.join('\n')));
    QCOMPARE(p.app.data().route.stopCount, int16_t(46));
    QCOMPARE(p.app.console().findChild<QLabel *>(QStringLiteral("Label2(0)"))->text(), QStringLiteral("12"));
    QCOMPARE(p.app.console().findChild<QLabel *>(QStringLiteral("Label2(2)"))->text(), QStringLiteral("1"));
    const FolderInfo folders = p.app.options().options().folder;
    QCOMPARE(folders.fareFolder, QStringLiteral(FAREBOARD_BINARY_DIR "/samples"));
    QCOMPARE(folders.announcementFolder, QStringLiteral(FAREBOARD_BINARY_DIR "/samples"));
    // Both for this run only.
    QCOMPARE(p.quitAndRead(), plain);
}

void TestApplication::consoleKeysWorkOnThePanel()
{
    // Full screen, the panel covers the console: its keys do the console's.
    SettingsFile file;
    file.options.folder.fareFolder = QStringLiteral(FAREBOARD_BINARY_DIR "/samples");
    Program p(writeSettingsFile(file), {u"--fullscreen"_s});
    ConsoleAccess::setRouteSettingPauseMs(p.app.console(), 0);
    Form1 &panel = p.app.panel();
    const DataIo &data = p.app.data();
    // The console belongs to the panel, so window managers keep it above the
    // full-screen panel; it stays shown where it was.
    QCOMPARE(p.app.console().windowHandle()->transientParent(), panel.windowHandle());
    QVERIFY(p.app.console().isVisible());
    // Digits key the keypad, Enter is its リセット.
    for (Qt::Key k : {Qt::Key_1, Qt::Key_2})
        QTest::keyClick(&panel, k);
    QCOMPARE(p.app.console().findChild<QLabel *>(u"Label2(2)"_s)->text(), u"12"_s); // the section field at start
    p.app.console().findChild<QPushButton *>(u"CommandButton1(10)"_s)->click(); // 系統
    for (Qt::Key k : {Qt::Key_1, Qt::Key_2})
        QTest::keyClick(&panel, k);
    p.app.console().findChild<QPushButton *>(u"CommandButton1(11)"_s)->click(); // 区間
    QTest::keyClick(&panel, Qt::Key_1);
    QTest::keyClick(&panel, Qt::Key_Return);
    QVERIFY2(p.boxes.shown.isEmpty(), qPrintable(p.boxes.shown.join('\n')));
    QCOMPARE(data.route.routeText, u"12"_s);
    QCOMPARE(data.route.currentStop, int16_t(0));
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int stop;
    };
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 1}, {Qt::Key_PageDown, Qt::NoModifier, 2},
        {Qt::Key_Left, Qt::NoModifier, 1},  {Qt::Key_PageUp, Qt::NoModifier, 0},
        {Qt::Key_Right, Qt::ControlModifier, 0}, // a modified key is not the console's
        {Qt::Key_Right, Qt::KeypadModifier, 1},  // the keypad's arrow is
    };
    for (const Step &s : steps) {
        QTest::keyClick(&panel, s.key, s.mods);
        QCOMPARE(data.route.currentStop, int16_t(s.stop));
    }
    const AutoRun &run = ConsoleAccess::autoRun(p.app.console());
    QTest::keyClick(&panel, Qt::Key_A);
    QVERIFY(run.running() && !run.paused());
    QTest::keyClick(&panel, Qt::Key_A);
    QVERIFY(run.paused());
    // While the console is off (a cell's dialog open), so are its keys.
    p.app.console().setEnabled(false);
    QTest::keyClick(&panel, Qt::Key_Right);
    QCOMPARE(data.route.currentStop, int16_t(1));
    p.app.console().setEnabled(true);
    // F11 and Escape stay the panel's own.
    QVERIFY(panel.boardFullScreen());
    QTest::keyClick(&panel, Qt::Key_Escape);
    QVERIFY(!panel.boardFullScreen());
    QCOMPARE(data.route.currentStop, int16_t(1));
}

void TestApplication::panelViewFromTheCommandLineAndTheConfiguration()
{
    SettingsFile file;
    file.form = {40 * 15, 30 * 15};
    {
        // The command line's size holds for this run only.
        Program p(writeSettingsFile(file), {QStringLiteral("--scale"), QStringLiteral("200"), QStringLiteral("--on-top")});
        Form1 &panel = p.app.panel();
        // Twice the 789 x 367 of the 100 % size.
        QCOMPARE(panel.size(), QSize(1578, 734));
        // The place is not scaled with the size: 600 / 15 = 40 at 200 % as well.
        QCOMPARE(panel.pos(), QPoint(40, 30));
        QVERIFY(panel.onTop());
        QVERIFY(panel.windowFlags() & Qt::WindowStaysOnTopHint);
        p.quitAndRead();
        QFile conf(p.dir.filePath(QStringLiteral("fareboard.conf")));
        // Passes without a configuration file too; what matters is that the command line's scale
        // was not stored.
        QVERIFY(!conf.open(QIODevice::ReadOnly) || !conf.readAll().contains("panel.scale"));
        // The settings file keeps the 100 % place.
        QCOMPARE(readSettingsFile(p.written(), SettingsFile{}).items.form.left, 40 * 15);
    }
    {
        // What the user chooses on the panel is kept for the next start.
        Program p(writeSettingsFile(file), {}, "panel.scale=150\n");
        Form1 &panel = p.app.panel();
        // 789 * 1.5 = 1183.5 and 367 * 1.5 = 550.5, both rounded up.
        QCOMPARE(panel.size(), QSize(1184, 551));
        panel.setZoom(PanelZoom{300, false});
        panel.setOnTop(true);
        p.quitAndRead();
        QFile conf(p.dir.filePath(QStringLiteral("fareboard.conf")));
        QVERIFY(conf.open(QIODevice::ReadOnly));
        const QByteArray kept = conf.readAll();
        QVERIFY2(kept.contains("panel.scale=300\n") && kept.contains("panel.ontop=1\n"), kept.constData());
    }
    {
        // A value the program cannot use starts at 100 %.
        Program p(writeSettingsFile(file), {}, "panel.scale=huge\npanel.fullscreen=0\n");
        // Starting at 100 % rather than stopping keeps a mistyped configuration file from locking
        // the user out.
        QCOMPARE(p.app.panel().size(), QSize(789, 367));
        QVERIFY(!p.app.panel().boardFullScreen());
    }
}

void TestApplication::boardStyleFromTheCommandLineAndTheConfiguration()
{
    const auto kept = [](Program &p) {
        QFile conf(p.dir.filePath(QStringLiteral("fareboard.conf")));
        return conf.open(QIODevice::ReadOnly) ? conf.readAll() : QByteArray();
    };
    {
        // The LED board by default, and nothing written for it.
        Program p;
        QCOMPARE(p.app.panel().boardStyle(), BoardStyle::Led);
        p.quitAndRead();
        QVERIFY(!kept(p).contains("panel.board"));
    }
    {
        // --board holds for this run; the LCD board shows the ride's stop,
        // every ticket number of it.
        SettingsFile file;
        file.options.folder.fareFolder = QStringLiteral(FAREBOARD_BINARY_DIR "/samples");
        Program p(writeSettingsFile(file), {u"--board"_s, u"lcd"_s, u"--route"_s, u"12"_s});
        ConsoleAccess::setRouteSettingPauseMs(p.app.console(), 0);
        QCOMPARE(p.app.panel().boardStyle(), BoardStyle::Lcd);
        QTRY_VERIFY_WITH_TIMEOUT(p.app.panel().lcdScreen()->view().shown, 10000);
        const LcdView &v = p.app.panel().lcdScreen()->view();
        QCOMPARE(v.routeText, u"12"_s);
        QCOMPARE(v.stops.front().name, p.app.data().row(1).name.trimmed());
        QCOMPARE(int(v.fares.size()), 40); // route 12: ticket numbers 1..40 over 46 stops
        // The stop button's key on the panel lights 「とまります」 until the next stop.
        QTest::keyClick(&p.app.panel(), Qt::Key_S);
        QVERIFY(p.app.panel().lcdScreen()->look().stopRequested);
        p.app.ride().stepForward();
        QCOMPARE(p.app.panel().lcdScreen()->view().stops.front().name, p.app.data().row(2).name.trimmed());
        QVERIFY(!p.app.panel().lcdScreen()->look().stopRequested);
        // 表示消去 darkens it.
        p.app.ride().setDisplayCleared(true);
        QVERIFY(!p.app.panel().lcdScreen()->view().shown);
        p.quitAndRead();
        QVERIFY(!kept(p).contains("panel.board"));
    }
    {
        // The menu's choice is kept for the next start.
        Program p({}, {}, "panel.board=lcd\n");
        Form1 &panel = p.app.panel();
        QCOMPARE(panel.boardStyle(), BoardStyle::Lcd);
        QVERIFY(!panel.lcdChildRow());
        panel.contextMenu()->findChild<QAction *>(u"lcdChildRow"_s)->trigger();
        QVERIFY(panel.lcdChildRow());
        panel.contextMenu()->findChild<QAction *>(u"boardLed"_s)->trigger();
        p.quitAndRead();
        QVERIFY2(kept(p).contains("panel.board=led\n") && kept(p).contains("panel.lcd.child=1\n"), kept(p).constData());
    }
    {
        Program p({}, {}, "panel.board=lcd\npanel.lcd.child=1\n");
        QVERIFY(p.app.panel().lcdChildRow());
    }
    {
        // A value the program does not know is the LED board; --board wins.
        Program p({}, {}, "panel.board=crt\n");
        QCOMPARE(p.app.panel().boardStyle(), BoardStyle::Led);
    }
    {
        Program p({}, {u"--board"_s, u"led"_s}, "panel.board=lcd\n");
        QCOMPARE(p.app.panel().boardStyle(), BoardStyle::Led);
    }
}

void TestApplication::damagedFileKeptAtQuit()
{
    // A file broken from its first field: a message at start, and the quit
    // keeps it as fareboard.in4.bad before it writes the new one.
    QByteArray damaged(783, '\0');
    // Only the first two bytes are set, so the read already fails at the start of the file.
    damaged[0] = '\xff';
    damaged[1] = '\xff';
    Program p(damaged);
    QCOMPARE(p.boxes.shown.size(), 1);
    QVERIFY(p.boxes.shown[0].startsWith(QStringLiteral("エラー Code:62\r\n")));
    const QByteArray written = p.quitAndRead();
    QVERIFY(readSettingsFile(written, SettingsFile{}).complete);
    // The copy must hold the damaged bytes unchanged, so that the user's old file can still be
    // examined after the new one has taken its place.
    QFile bad(ProgramAccess::iniPath(p.app) + QStringLiteral(".bad"));
    QVERIFY(bad.open(QIODevice::ReadOnly));
    QCOMPARE(bad.readAll(), damaged);
}

void TestApplication::autoRunChoicesKeptInTheConfiguration()
{
    // other.key is not one of the auto-run keys; it is there to show that a save keeps lines it
    // doesn't deal with.
    const QByteArray config("other.key=x\nautorun.interval=45\nautorun.speed=10\nautorun.repeat=1\n");
    QString path;
    {
        // Changed choices are written by the quit through the question only.
        Program p(std::nullopt, {}, config);
        path = ProgramAccess::config(p.app).path();
        auto *interval = p.app.console().findChild<QSpinBox *>(QStringLiteral("spnAutoInterval"));
        auto *speed = p.app.console().findChild<QComboBox *>(QStringLiteral("cboAutoSpeed"));
        auto *repeat = p.app.console().findChild<QCheckBox *>(QStringLiteral("chkAutoRepeat"));
        QCOMPARE(interval->value(), 45);
        QCOMPARE(speed->currentText(), QStringLiteral("×10"));
        QVERIFY(repeat->isChecked());
        interval->setValue(30);
        // Sets speed and repeat but not the interval, so the 30 entered just before must survive.
        p.app.console().setAutoRunChoices(60, false);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Still the old text: changing a choice doesn't write by itself.
        QCOMPARE(f.readAll(), config);
        // Closed so that the same object can open the file again after the quit and read the new
        // contents.
        f.close();
        p.quitAndRead();
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Known keys are changed where they stand, and autorun.enabled, which the file lacked, is
        // added at the end.
        QCOMPARE(f.readAll(), QByteArray("other.key=x\nautorun.interval=30\nautorun.speed=60\nautorun.repeat=0\n"
                                         "autorun.enabled=0\n"));
    }
}

void TestApplication::configurationNeverWrittenPastItsBound()
{
    // A file near its 64 KiB bound and a change that would pass it: the quit
    // says so and leaves the file as it was, so the next start still reads it.
    const QByteArray config = "panel.scale=150\n#" + QByteArray(64 * 1024 - 16 - 2 - 10, 'x') + '\n';
    Program p(writeSettingsFile(SettingsFile{}), {}, config);
    p.app.panel().setOnTop(true);
    p.quitAndRead();
    const QString path = p.dir.filePath(QStringLiteral("fareboard.conf"));
    QCOMPARE(p.boxes.shown, QStringList{QStringLiteral("プログラムの設定ファイルが 64 KB を超えるため、今回の変更を保存しませんでした。\r\n")
                                        + path + QStringLiteral("\r\nファイルから不要な行を削除してください。")});
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), config);
}

void TestApplication::scrollerRunsAtTheSlidersSpeed_data()
{
    QTest::addColumn<int>("fileSpeed"); // 0: no settings file
    QTest::addColumn<int>("shown");
    QTest::newRow("no settings file") << 0 << 1;
    QTest::newRow("a file with 1") << 1 << 1;
    QTest::newRow("a file with 500") << 500 << 500;
}

// The slider and the scroller on the panel must agree after every kind of start, including those
// where the slider keeps its start value of 1.
void TestApplication::scrollerRunsAtTheSlidersSpeed()
{
    QFETCH(int, fileSpeed);
    QFETCH(int, shown);
    std::optional<QByteArray> file;
    // For 0 the optional stays empty and the program starts without a file.
    if (fileSpeed) {
        SettingsFile s;
        s.ctrl.scrollSpeed = fileSpeed;
        file = writeSettingsFile(s);
    }
    Program p(file);
    QVERIFY2(p.boxes.shown.isEmpty(), qPrintable(p.boxes.shown.join('\n')));
    QCOMPARE(p.app.console().sliderValue(0), shown);
    QCOMPARE(int(p.app.panel().ChimeiCtl()->Speed()), shown);
}

int main(int argc, char **argv)
{
    // A screen that holds every size (400 %), whatever platform ctest names:
    // the sizes offered are those that fit the panel's screen.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" FAREBOARD_SOURCE_DIR "/tests/panel/large-screen.json");
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
// --quit-at-end: the automatic run reaches the last stop (the run's clock
// moved on by the test), the program ends by itself with status 0, without
// the question and without writing the settings or the configuration.
void TestApplication::quitAtEndEndsWithTheRunAndSavesNothing()
{
    Program p({}, {u"--fare-folder"_s, QStringLiteral(FAREBOARD_BINARY_DIR "/samples"), u"--route"_s, u"12"_s,
                   u"--auto"_s, u"--quit-at-end"_s});
    ConsoleAccess::setRouteSettingPauseMs(p.app.console(), 0);
    QSignalSpy ended(&p.app.ride(), &RideController::runFinished);
    QTRY_VERIFY(p.app.data().route.stopCount > 0); // the route set once the event loop runs
    for (int i = 0; i < 400 && !p.quit && ended.isEmpty(); ++i) {
        p.services.clock.set(p.services.clock.now().addSecs(3600));
        ConsoleAccess::autoRunTick(p.app.console());
    }
    QCOMPARE(ended.size(), 1);
    QVERIFY(p.app.panel().cellValue(1).isValid()); // the last stop is on the board
    QTRY_VERIFY_WITH_TIMEOUT(p.quit, 20000);
    QCOMPARE(p.app.exitStatus(), 0);
    QVERIFY(p.boxes.questions.isEmpty());
    QVERIFY2(p.boxes.errors.isEmpty(), qPrintable(p.boxes.errors.join(u'\n')));
    QVERIFY(!QFileInfo::exists(ProgramAccess::iniPath(p.app)));
    QVERIFY(!QFileInfo::exists(ProgramAccess::config(p.app).path()));
}

#include "tst_Application.moc"
