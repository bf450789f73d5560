#include "MessageBoxRecorder.h"
#include "SettingsFixtures.h"
#include "TestFiles.h"
#include "platform/FileWrite.h"
#include "settings/mdlIniIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace mdlIniIo;

namespace {

QByteArray image(const SettingsFile &s) { return *writeSettingsFile(s); }

// The windows as a list of what each step was given.
struct Windows : SettingsLoadSide {
    QStringList calls;
    SettingsFile state;   // what currentSettings reports
    Options dialog;
    QList<Options> dialogSets;
    std::optional<CustomColorTable> custom;
    std::optional<DegitFormats> cells;
    std::optional<ChimeiOptionInfo> chimei;
    std::optional<CtrlDataInfo> ctrl;
    std::optional<FormInfo> form;
    int throwAtCtrl = 0;   // a control panel setting refusing its stored value

    Windows()
    {
        state.options = Options::defaults(QDate(2026, 12, 20));
        dialog = state.options;
    }

    SettingsFile currentSettings() override
    {
        calls << "current";
        return state;
    }
    void setCustomColours(const CustomColorTable &c) override
    {
        calls << "custom";
        custom = c;
    }
    void setCells(const DegitFormats &c, const DigitOptionInfo &) override
    {
        calls << "cells";
        cells = c;
    }
    void setChimeiColours(const ChimeiOptionInfo &c) override
    {
        calls << "chimei";
        chimei = c;
    }
    Options programOptions() override { return dialog; }
    void setProgramOptions(const Options &o) override
    {
        calls << "setOptions";
        dialog = o;
        dialogSets << o;
    }
    void applyBacklight() override { calls << "backlight"; }
    void loadPlugin(const QString &p) override { calls << "plugin " + p; }
    void setCtrlDataInfo(const CtrlDataInfo &c) override
    {
        calls << "ctrl";
        ctrl = c;
        if (throwAtCtrl)
            throw RuntimeError::of(throwAtCtrl);
    }
    void setFormInfo(const FormInfo &f) override
    {
        calls << "form";
        form = f;
    }
    void applyOptions() override { calls << "setProp"; }
};

const QString kModule = QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()");

} // namespace

class TestMdlIniIo : public QObject {
    Q_OBJECT
private slots:
    void where_data();
    void where();
    void loadsInStepOrder();
    void silentWithoutAFile_data();
    void silentWithoutAFile();
    void notAFile();
    void longerThanAnyLayout();
    void damagedFile_data();
    void damagedFile();
    void refusedValueStopsTheDialog_data();
    void refusedValueStopsTheDialog();
    void colourTopByteStopsBeforeTheCells_data();
    void colourTopByteStopsBeforeTheCells();
    void errorInTheConsoleItemsKeepsWhatWasApplied();
    void silentErrorAtALaterStep_data();
    void silentErrorAtALaterStep();
    void shortFileNoMessage();
    void customColoursLoaded();
    void optionGroups_data();
    void optionGroups();
    void narrowing();
    void saveAndLoadBack();
    void saveTwiceSameBytes();
    void interruptedSaveKeepsTheOldFile();
    void notWritableWhereItIs_data();
    void notWritableWhereItIs();
    void saveFailureSaysWhy_data();
    void saveFailureSaysWhy();
    void damagedFileKeptAsBad_data();
    void damagedFileKeptAsBad();
    void damagedAtLoadKeptAtSave();
};

void TestMdlIniIo::where_data()
{
    QTest::addColumn<bool>("besideExists");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("own folder") << false << true << false << "/opt/fb/fareboard.in4";
    QTest::newRow("folder not writable") << false << false << false << "/home/u/.config/fareboard/fareboard.in4";
    QTest::newRow("file beside wins") << true << false << false << "/opt/fb/fareboard.in4";
    QTest::newRow("both") << true << true << false << "/opt/fb/fareboard.in4";
    QTest::newRow("installed, folder writable (root)") << false << true << true
                                                       << "/home/u/.config/fareboard/fareboard.in4";
    QTest::newRow("installed, file beside wins") << true << true << true << "/opt/fb/fareboard.in4";
}

void TestMdlIniIo::where()
{
    QFETCH(bool, besideExists);
    QFETCH(bool, writable);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    PathFacts f{QStringLiteral("/opt/fb"), QStringLiteral("fareboard"), QStringLiteral("/home/u/.config/fareboard"),
                besideExists, writable, installed};
    QCOMPARE(settingsPath(f), expected);
    // A folder that ends in its separator gets no second one.
    f.exeDir += QLatin1Char('/');
    f.configDir += QLatin1Char('/');
    QCOMPARE(settingsPath(f), expected);
}

void TestMdlIniIo::loadsInStepOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    const SettingsFile file = fixtures::everyFieldSet();
    writeFile(path, image(file));
    MessageBoxRecorder boxes;
    Windows w;
    const LoadResult r = LoadIni(path, w, boxes);
    QCOMPARE(r.error, 0);
    QVERIFY(r.complete);
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(w.calls, (QStringList{"current", "custom", "cells", "chimei", "setOptions", "backlight", "setOptions",
                                   "plugin /plugins/標準.4SP", "ctrl", "form", "setProp"}));
    QCOMPARE(w.dialog, file.options);
    // The backlight runs with the panel page set and the rest still as it was.
    QCOMPARE(w.dialogSets[0].panel, file.options.panel);
    QCOMPARE(w.dialogSets[0].digit, DigitOptionInfo{});
    QCOMPARE(*w.cells, file.cells);
    QCOMPARE(*w.chimei, file.options.chimei);
    QCOMPARE(*w.ctrl, file.ctrl);
    QCOMPARE(*w.form, file.form);
    // Loading never writes.
    QCOMPARE(readFile(path), image(file));
}

void TestMdlIniIo::silentWithoutAFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "fareboard.in4";
    QTest::newRow("in a missing folder") << "gone/fareboard.in4";
    QTest::newRow("dangling link") << "link.in4";
}

void TestMdlIniIo::silentWithoutAFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QFile::link(dir.filePath("nowhere"), dir.filePath("link.in4"));
    MessageBoxRecorder boxes;
    Windows w;
    const LoadResult r = LoadIni(dir.filePath(name), w, boxes);
    QCOMPARE(r.error, 53);
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(w.calls.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(name)));
}

void TestMdlIniIo::notAFile()
{
    // A folder or a pipe where the file should be: a message, no wait, nothing applied.
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder.in4");
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.in4")).constData(), 0600), 0);
    for (const char *name : {"folder.in4", "pipe.in4"}) {
        MessageBoxRecorder boxes;
        Windows w;
        const LoadResult r = LoadIni(dir.filePath(name), w, boxes);
        QCOMPARE(r.error, 75);
        QCOMPARE(boxes.shown, QStringList{"エラー Code:75\r\n内容:パス名が無効です。" + kModule});
        QVERIFY(w.calls.isEmpty());
    }
}

void TestMdlIniIo::longerThanAnyLayout()
{
    // 17 strings of 65535 bytes at most: a longer file is not ours, and is not read.
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    QByteArray bytes = image(fixtures::distinctNumbers());
    bytes.resize(658 + 17 * 65535 + 1, 'x');
    writeFile(path, bytes);
    MessageBoxRecorder boxes;
    Windows w;
    QCOMPARE(LoadIni(path, w, boxes).error, 59);
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY(boxes.shown[0].startsWith(QStringLiteral("エラー Code:59\r\n")));
    QVERIFY(w.calls.isEmpty());
}

// Damaged content, not an older layout: the load error box, nothing applied,
// and the file is marked for keeping before a save writes over it.
void TestMdlIniIo::damagedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    const QByteArray whole = image(fixtures::distinctNumbers());
    QByteArray ffff = whole;
    ffff[0] = '\xff';
    ffff[1] = '\xff';
    QTest::newRow("first string count ff ff") << ffff << 62;
    QByteArray pastEnd = whole;
    qToLittleEndian(uint16_t(600), pastEnd.data() + 126 + 10); // the fixed date
    QTest::newRow("a string count past the end") << pastEnd << 62;
    QTest::newRow("last cell cut off") << whole.left(657) << 62;
    QTest::newRow("one byte after the last cell") << whole + 'x' << 59;
    QTest::newRow("a second file after the first") << whole + whole << 59;
    // The bytes a damaged disk or a wrong copy leaves: 783 of them, fixed.
    QByteArray noise(783, '\0');
    QRandomGenerator gen(16);
    for (char &c : noise)
        c = char(gen.bounded(256));
    QTest::newRow("783 random bytes") << noise << 62;
}

void TestMdlIniIo::damagedFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    writeFile(path, bytes);
    MessageBoxRecorder boxes;
    Windows w;
    const LoadResult r = LoadIni(path, w, boxes);
    QCOMPARE(r.error, code);
    QVERIFY(r.damaged);
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY(boxes.shown[0].startsWith(QStringLiteral("エラー Code:%1\r\n内容:").arg(code)));
    QVERIFY(boxes.shown[0].endsWith(kModule));
    QCOMPARE(w.calls, QStringList{"current"});
    QCOMPARE(readFile(path), bytes);
}

// A value the dialog's control refuses: the fields before it are set, the
// backlight has run when the refusal is past the panel page, nothing after runs.
void TestMdlIniIo::refusedValueStopsTheDialog_data()
{
    QTest::addColumn<int>("offset");      // in the file with empty strings
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("calls");
    const QStringList panelPage{"current", "custom", "cells", "chimei", "setOptions"};
    const QStringList pastBacklight = panelPage + QStringList{"backlight", "setOptions"};
    QTest::newRow("numbering style 12") << 4 + 14 << 12 << panelPage;
    QTest::newRow("labels on 2") << 4 + 0 << 2 << panelPage;
    QTest::newRow("ticket number cell 70") << 44 + 20 << 70 << pastBacklight;
    QTest::newRow("stop order cell -2") << 44 + 14 << -2 << pastBacklight;
    QTest::newRow("data column 150") << 44 + 28 << 150 << pastBacklight;
    QTest::newRow("font mode 5") << 76 + 8 << 5 << pastBacklight;
    QTest::newRow("step sound column 150") << 88 + 14 << 150 << pastBacklight;
    // A colour with a top byte (01 in the upper half of the Long): no control takes it.
    QTest::newRow("label colour OFF top byte") << 4 + 2 + 2 << 0x0100 << panelPage;
    QTest::newRow("label colour ON2 top byte") << 4 + 10 + 2 << 0x0100 << panelPage;
}

void TestMdlIniIo::refusedValueStopsTheDialog()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(QStringList, calls);
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    SettingsFile file = fixtures::distinctNumbers();
    QByteArray bytes = image(file);
    qToLittleEndian(int16_t(value), bytes.data() + offset);
    writeFile(path, bytes);
    MessageBoxRecorder boxes;
    Windows w;
    const LoadResult r = LoadIni(path, w, boxes);
    QCOMPARE(r.error, 380);
    QCOMPARE(boxes.shown, QStringList{"エラー Code:380\r\n内容:プロパティの値が不正です。" + kModule});
    QCOMPARE(w.calls, calls);
    QVERIFY(!w.ctrl && !w.form);
    // The folders come first and are always in; the last panel-page field and
    // the sound options come after every refusal above.
    QCOMPARE(w.dialog.panel.imageFile, file.options.panel.imageFile);
    QCOMPARE(w.dialog.sound.preAsync, int16_t(0));
}

// The digit and stop-name colours go to the panel before the dialog: one
// with a top byte stops the load before the part that would take it.
void TestMdlIniIo::colourTopByteStopsBeforeTheCells_data()
{
    QTest::addColumn<int>("offset");   // the top byte, in the file with empty strings
    QTest::addColumn<QStringList>("calls");
    // The custom colours are in before any colour is checked.
    QTest::newRow("digit background") << 44 + 0 + 3 << QStringList{"current", "custom"};
    QTest::newRow("lit segments") << 44 + 8 + 3 << QStringList{"current", "custom"};
    QTest::newRow("scroller text") << 76 + 4 + 3 << QStringList{"current", "custom", "cells"};
}

void TestMdlIniIo::colourTopByteStopsBeforeTheCells()
{
    QFETCH(int, offset);
    QFETCH(QStringList, calls);
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    QByteArray bytes = image(fixtures::distinctNumbers());
    bytes[offset] = '\x01';
    writeFile(path, bytes);
    MessageBoxRecorder boxes;
    Windows w;
    const LoadResult r = LoadIni(path, w, boxes);
    QCOMPARE(r.error, 380);
    QVERIFY(r.damaged);
    QCOMPARE(boxes.shown, QStringList{"エラー Code:380\r\n内容:プロパティの値が不正です。" + kModule});
    QCOMPARE(w.calls, calls);
}

void TestMdlIniIo::errorInTheConsoleItemsKeepsWhatWasApplied()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    const SettingsFile file = fixtures::everyFieldSet();
    writeFile(path, image(file));
    MessageBoxRecorder boxes;
    Windows w;
    w.throwAtCtrl = 6;
    const LoadResult r = LoadIni(path, w, boxes);
    QCOMPARE(r.error, 6);
    QCOMPARE(boxes.shown, QStringList{"エラー Code:6\r\n内容:オーバーフローしました。" + kModule});
    QCOMPARE(w.dialog, file.options);
    QCOMPARE(w.calls.last(), QStringLiteral("ctrl"));
    QVERIFY(!w.form);
    QVERIFY(!w.calls.contains("setProp"));
}

void TestMdlIniIo::silentErrorAtALaterStep_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("silent");
    QTest::newRow("52 bad file name") << 52 << true;
    QTest::newRow("53 file not found") << 53 << true;
    QTest::newRow("54, next to them") << 54 << false;
}

void TestMdlIniIo::silentErrorAtALaterStep()
{
    // 52 and 53, and only they, are silent at whatever step they arise.
    QFETCH(int, code);
    QFETCH(bool, silent);
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    writeFile(path, image(fixtures::distinctNumbers()));
    MessageBoxRecorder boxes;
    Windows w;
    w.throwAtCtrl = code;
    QCOMPARE(LoadIni(path, w, boxes).error, code);
    QCOMPARE(boxes.shown.isEmpty(), silent);
    QVERIFY(!w.calls.contains("form"));
}

void TestMdlIniIo::shortFileNoMessage()
{
    // An older, shorter file: what it holds is applied, the rest keeps the
    // windows' values, all steps run, no message.
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    const SettingsFile file = fixtures::distinctNumbers();
    writeFile(path, image(file).left(236));
    MessageBoxRecorder boxes;
    Windows w;
    for (DegitFormatInfo &c : w.state.cells)
        c = {0, 3, 2};
    const LoadResult r = LoadIni(path, w, boxes);
    QCOMPARE(r.error, 0);
    QVERIFY(!r.complete);
    QVERIFY(!r.damaged);
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(w.calls.last(), QStringLiteral("setProp"));
    QCOMPARE(*w.form, file.form);
    QCOMPARE(*w.cells, w.state.cells);
}

void TestMdlIniIo::customColoursLoaded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    const SettingsFile file = fixtures::distinctNumbers();
    writeFile(path, image(file));
    Windows w;
    MessageBoxRecorder boxes;
    LoadIni(path, w, boxes);
    QVERIFY(w.custom);
    QCOMPARE(*w.custom, file.customColors);
}

void TestMdlIniIo::optionGroups_data()
{
    QTest::addColumn<int>("automatic");
    QTest::addColumn<int>("individual");
    QTest::addColumn<int>("expectAutomatic");
    QTest::addColumn<int>("expectIndividual");
    QTest::newRow("automatic") << -1 << 0 << -1 << 0;
    QTest::newRow("individual") << 0 << -1 << 0 << -1;
    QTest::newRow("both: the later wins") << -1 << -1 << 0 << -1;
    QTest::newRow("any non-zero selects") << 1 << 0 << -1 << 0;
    QTest::newRow("neither") << 0 << 0 << 0 << 0;
}

void TestMdlIniIo::optionGroups()
{
    QFETCH(int, automatic);
    QFETCH(int, individual);
    QFETCH(int, expectAutomatic);
    QFETCH(int, expectIndividual);
    Options from;
    from.panel.panelsAutomatic = int16_t(automatic);
    from.panel.panelsIndividual = int16_t(individual);
    Options into;
    setOptionFields(into, from, 1);
    QCOMPARE(into.panel.panelsAutomatic, int16_t(expectAutomatic));
    QCOMPARE(into.panel.panelsIndividual, int16_t(expectIndividual));
    // Three buttons of one group: the last selected one stands alone.
    from.seiriken.datePerPrint = kSelected;
    from.seiriken.datePerRoute = kSelected;
    from.seiriken.dateFixed = 0;
    setOptionFields(into, from, 2);
    QCOMPARE(into.seiriken.datePerPrint, int16_t(0));
    QCOMPARE(into.seiriken.datePerRoute, kSelected);
    QCOMPARE(into.seiriken.dateFixed, int16_t(0));
}

void TestMdlIniIo::narrowing()
{
    QCOMPARE(storedInteger(32767), int16_t(32767));
    QCOMPARE(storedInteger(-32768), int16_t(-32768));
    for (int32_t bad : {32768, -32769, 70000}) {
        try {
            storedInteger(bad);
            QFAIL("no error");
        } catch (const RuntimeError &e) {
            QCOMPARE(e.code, 6);
        }
    }
}

void TestMdlIniIo::saveAndLoadBack()
{
    QTemporaryDir dir;
    // The configuration folder may not exist yet.
    const QString path = dir.filePath("config/fareboard/fareboard.in4");
    const SettingsFile file = fixtures::everyFieldSet();
    MessageBoxRecorder boxes;
    QCOMPARE(SaveIni(path, file, boxes), 0);
    QVERIFY(boxes.shown.isEmpty());
    Windows w;
    QCOMPARE(LoadIni(path, w, boxes).error, 0);
    QCOMPARE(w.dialog, file.options);
    QCOMPARE(*w.ctrl, file.ctrl);
    QCOMPARE(*w.cells, file.cells);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.filePath("config/fareboard")).entryList(QDir::Files), QStringList{"fareboard.in4"});
}

void TestMdlIniIo::saveTwiceSameBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    const SettingsFile file = fixtures::everyFieldSet();
    MessageBoxRecorder boxes;
    QCOMPARE(SaveIni(path, file, boxes), 0);
    const QByteArray first = readFile(path);
    QCOMPARE(SaveIni(path, file, boxes), 0);
    QCOMPARE(readFile(path), first);
    QCOMPARE(first, image(file));
}

void TestMdlIniIo::interruptedSaveKeepsTheOldFile()
{
    // The disk refuses the write half-way: a file size limit, which also
    // binds an administrator.
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    const QByteArray old = image(fixtures::distinctNumbers());
    writeFile(path, old);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 300;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    MessageBoxRecorder boxes;
    const int code = SaveIni(path, fixtures::everyFieldSet(), boxes);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(code, 57);
    QCOMPARE(boxes.shown, QStringList{"エラー Code:57\r\n内容:ファイルの大きさの上限を超えるため書き込めません。"});
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"fareboard.in4"});
}

void TestMdlIniIo::notWritableWhereItIs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("box");
    QTest::newRow("read-only file") << "ro/fareboard.in4" << 75
                                    << "エラー Code:75\r\n内容:ファイルが読み取り専用のため書き込めません。";
    QTest::newRow("a folder in its place")
        << "folder/fareboard.in4" << 75 << "エラー Code:75\r\n内容:ファイルの場所にフォルダーなど、ファイルでないものがあるため書き込めません。";
    QTest::newRow("a FIFO in its place")
        << "fifo" << 75 << "エラー Code:75\r\n内容:ファイルの場所にフォルダーなど、ファイルでないものがあるため書き込めません。";
    QTest::newRow("a device in its place")
        << "device" << 75 << "エラー Code:75\r\n内容:ファイルの場所にフォルダーなど、ファイルでないものがあるため書き込めません。";
    QTest::newRow("a file where its folder should be") << "plain/fareboard.in4" << 76 << "エラー Code:76\r\n内容:パスが見つかりません。";
    QTest::newRow("a file system without files") << "/proc/fareboard.in4" << 75
                                                 << "エラー Code:75\r\n内容:この場所にはファイルを作れません。";
}

void TestMdlIniIo::notWritableWhereItIs()
{
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QString, box);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("ro");
    QDir(dir.path()).mkpath("folder/fareboard.in4");
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    writeFile(dir.filePath("plain"), "keep");
    QStringList entries{"fifo", "plain"};
    if (path == "device") {
        if (const QString why = makeNullDevice(dir.filePath(path)); !why.isEmpty())
            QSKIP(qPrintable(why));
        entries.prepend("device");
    }
    const QByteArray old = image(fixtures::distinctNumbers());
    writeFile(dir.filePath("ro/fareboard.in4"), old);
    QFile::setPermissions(dir.filePath("ro/fareboard.in4"), QFile::ReadOwner | QFile::ReadGroup);
    // The one path outside the folder: no one, root included, can make a
    // file in /proc, so a faulty refusal cannot write there either.
    const QString full = QDir::isAbsolutePath(path) ? path : dir.filePath(path);
    MessageBoxRecorder boxes;
    // Kept as .bad or not, nothing is written.
    for (const bool damaged : {false, true}) {
        boxes.shown.clear();
        QCOMPARE(SaveIni(full, fixtures::everyFieldSet(), boxes, nullptr, damaged), code);
        QCOMPARE(boxes.shown, QStringList{box});
        QCOMPARE(readFile(dir.filePath("ro/fareboard.in4")), old);
        QCOMPARE(readFile(dir.filePath("plain")), QByteArray("keep"));
        QCOMPARE(QDir(dir.filePath("ro")).entryList(QDir::Files), QStringList{"fareboard.in4"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), entries);
    }
    QVERIFY(QFileInfo(dir.filePath("fifo")).isFile() == false);
    struct stat st {};
    if (path == "device")
        QVERIFY(::lstat(QFile::encodeName(dir.filePath(path)).constData(), &st) == 0 && S_ISCHR(st.st_mode));
}

// What the system says when the write fails, in the save box's words: the
// number kept, the text naming the cause.
void TestMdlIniIo::saveFailureSaysWhy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const int failed = int(FileWriteResult::Status::Failed);
    QTest::newRow("disk full") << failed << ENOSPC << 57 << "ディスクの空き容量が不足しています。";
    QTest::newRow("quota") << failed << EDQUOT << 57 << "ディスクの空き容量が不足しています。";
    QTest::newRow("read-only folder") << failed << EACCES << 75
                                      << "このフォルダーには書き込めません（書き込みの許可がありません）。";
    QTest::newRow("not permitted") << failed << EPERM << 75
                                   << "このフォルダーには書き込めません（書き込みの許可がありません）。";
    QTest::newRow("read-only drive") << failed << EROFS << 75 << "読み取り専用のドライブには書き込めません。";
    QTest::newRow("a failing disk") << failed << EIO << 57 << "デバイス I/O エラーです。";
    QTest::newRow("a folder, FIFO or device") << int(FileWriteResult::Status::NotRegular) << 0 << 75
                                              << "ファイルの場所にフォルダーなど、ファイルでないものがあるため書き込めません。";
    QTest::newRow("a link to nothing") << int(FileWriteResult::Status::DanglingLink) << 0 << 75
                                       << "ファイルの場所にあるリンクの指す先がないため書き込めません。";
}

void TestMdlIniIo::saveFailureSaysWhy()
{
    QFETCH(int, status);
    QFETCH(int, error);
    QFETCH(int, code);
    QFETCH(QString, text);
    FileWriteResult r;
    r.status = FileWriteResult::Status(status);
    r.error = error;
    const RuntimeError e = saveFailure(r);
    QCOMPARE(e.code, code);
    QCOMPARE(e.description, text);
}

// A file that did not load cleanly is kept as ".bad" before the save takes
// its place: one copy, the newest; nothing is written when it cannot be kept.
void TestMdlIniIo::damagedFileKeptAsBad_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QByteArray>("before");       // at the path before the save
    QTest::addColumn<QByteArray>("oldBad");        // an earlier .bad ("" none)
    QTest::addColumn<bool>("badIsFolder");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArray>("badAfter");     // "(missing)" when there is none
    const QByteArray damaged = QByteArray::fromHex("ffff") + QByteArray(700, 'x');
    QTest::newRow("kept") << true << damaged << QByteArray() << false << true << damaged;
    QTest::newRow("the newest replaces an older copy") << true << damaged << QByteArray("older") << false << true << damaged;
    QTest::newRow("loaded cleanly: no copy") << false << damaged << QByteArray() << false << true << QByteArray("(missing)");
    QTest::newRow("no file yet: no copy") << true << QByteArray() << QByteArray() << false << true << QByteArray("(missing)");
    QTest::newRow("larger than any layout: moved aside")
        << true << QByteArray(658 + 17 * 65535 + 1, 'z') << QByteArray() << false << true << QByteArray(658 + 17 * 65535 + 1, 'z');
    QTest::newRow("cannot be kept: not written over") << true << damaged << QByteArray() << true << false << QByteArray("(missing)");
}

void TestMdlIniIo::damagedFileKeptAsBad()
{
    QFETCH(bool, damaged);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, oldBad);
    QFETCH(bool, badIsFolder);
    QFETCH(bool, saved);
    QFETCH(QByteArray, badAfter);
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    const QString bad = dir.filePath("fareboard.in4.bad");
    if (!before.isEmpty())
        writeFile(path, before);
    if (!oldBad.isEmpty())
        writeFile(bad, oldBad);
    if (badIsFolder)
        QDir(dir.path()).mkdir("fareboard.in4.bad");
    MessageBoxRecorder boxes;
    const SettingsFile file = fixtures::everyFieldSet();
    const int code = SaveIni(path, file, boxes, nullptr, damaged);
    if (saved) {
        QCOMPARE(code, 0);
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(readFile(path), image(file));
    } else {
        QCOMPARE(code, 75);
        QCOMPARE(boxes.shown, QStringList{"エラー Code:75\r\n内容:読み込めなかった設定ファイルを fareboard.in4.bad "
                                          "として残せないため、上書きしませんでした。"});
        QCOMPARE(readFile(path), before);
    }
    if (!badIsFolder)
        QCOMPARE(readFile(bad), badAfter);
}

void TestMdlIniIo::damagedAtLoadKeptAtSave()
{
    // The whole path: the load marks it, the save keeps it.
    QTemporaryDir dir;
    const QString path = dir.filePath("fareboard.in4");
    QByteArray bytes = image(fixtures::distinctNumbers());
    bytes[0] = '\xff';
    bytes[1] = '\xff';
    writeFile(path, bytes);
    MessageBoxRecorder boxes;
    Windows w;
    const LoadResult r = LoadIni(path, w, boxes);
    QVERIFY(r.damaged);
    QCOMPARE(SaveIni(path, fixtures::everyFieldSet(), boxes, nullptr, r.damaged), 0);
    QCOMPARE(readFile(path + ".bad"), bytes);
    // A clean load of the new file: the next save keeps nothing more.
    const LoadResult again = LoadIni(path, w, boxes);
    QCOMPARE(again.error, 0);
    QVERIFY(!again.damaged);
}

QTEST_GUILESS_MAIN(TestMdlIniIo)
#include "tst_mdlIniIo.moc"
