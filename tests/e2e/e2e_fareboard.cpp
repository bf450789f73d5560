// Starts the real program under Xvfb and drives it as a person would: real
// mouse clicks at the controls' places, the screen read back as pixels.
#include "TestOutput.h"
#include "console/ConsoleLayout.h"
#include "panel/PanelLayout.h"
#include "route/FareFile.h"
#include "settings/SettingsFile.h"
#include "tests/console/ConsolePlaces.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

namespace {

const QString kConsoleTitle = QStringLiteral("集中操作盤");
const QString kQuitTitle = QStringLiteral("ケルナブアプリの終了確認");

QString run(const QString &program, const QStringList &args, int timeoutMs = 10000)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList &args)
{
    return run(QStringLiteral("xdotool"), args);
}

// First window whose name is exactly `name`, waiting up to `timeoutMs`.
QString findWindow(const QString &name, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$');
    while (t.elapsed() < timeoutMs) {
        const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), pattern})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!ids.isEmpty())
            return ids.first();
        QTest::qWait(100);
    }
    return {};
}

QRect windowGeometry(const QString &id)
{
    const QString out = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    QMap<QString, int> v;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const auto kv = line.split(QLatin1Char('='));
        if (kv.size() == 2)
            v[kv[0]] = kv[1].toInt();
    }
    return QRect(v.value(QStringLiteral("X")), v.value(QStringLiteral("Y")),
                 v.value(QStringLiteral("WIDTH")), v.value(QStringLiteral("HEIGHT")));
}

void click(QPoint p)
{
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(60);
}

QImage keep(const QImage &img, const QString &name)
{
    img.save(testOutputDir() + QStringLiteral("/e2e_%1.png").arg(name));
    return img;
}

// The whole screen, also kept as a PNG in the build folder for a person to look at.
QImage screenshot(const QString &name = QString())
{
    QImage img = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    return name.isEmpty() ? img : keep(img, name);
}

// Screenshots until `done` holds or the time is up; the last one is kept as a PNG.
template <typename Pred>
QImage waitForScreen(const QString &name, Pred done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        QImage img = screenshot();
        if (done(img) || t.elapsed() > timeoutMs)
            return keep(img, name);
        QTest::qWait(100);
    }
}

// A lit segment: the bright amber of the fare digits, far from the greys.
bool isLit(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 150 && qBlue(c) < 180 && qRed(c) - qBlue(c) > 60;
}

// Cell n (1..70) of the panel, which stands at the top-left corner of the screen.
QRect cellRect(int n)
{
    return PanelLayout::degitPlace(n).toPixels();
}

// `panel` is where the panel window stands when a settings file moved it.
int litPixels(const QImage &img, int cell, QPoint panel = {})
{
    const QRect r = cellRect(cell).translated(panel);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isLit(img.pixel(x, y));
    return n;
}

// Asks the window to close as its close box would (WM_DELETE_WINDOW).
void requestClose(const QString &id)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    xcb_connection_t *c = x11->connection();
    auto atom = [c](const char *name) {
        auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, cookie, nullptr);
        xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(id.toULong());
    ev.type = atom("WM_PROTOCOLS");
    ev.data.data32[0] = atom("WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
    // A round trip: the server has taken the request before anything goes on.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

class EndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void setRouteFromKeypad();
    void stepForward();
    void clearDisplay();
    void restoreDisplayAndStepBack();
    void setRouteFromLists();
    void closeWithConfirmation();
    void settingsWrittenAtQuit();
    void nextStartShowsTheSettings();
    void autoRunFromTheCommandLine();
    void cleanupTestCase();

private:
    static bool showsStop(const QImage &img, const StopRecord &stop);
    void checkStop(const QImage &img, const StopRecord &stop);
    // The screen point of a console control's centre.
    QPoint console(std::u16string_view control) const
    {
        return m_console.topLeft() + placeInWindow(control).toPixels().center();
    }
    QPoint console(const QString &control) const { return console(control.toStdU16String()); }
    QPoint key(int index) const { return console(QStringLiteral("CommandButton1(%1)").arg(index)); }

    void startProgram(const QStringList &args = {});
    void quitThroughTheQuestion();
    QString iniPath() const { return m_dir.filePath(QStringLiteral("fareboard.in4")); }

    QTemporaryDir m_dir;
    QString m_exe;
    QProcess m_app;
    QString m_consoleId;
    QRect m_console;
    QString m_route;
    std::vector<StopRecord> m_stops;
    QImage m_shown;
};

void EndToEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A copy of the program keeps its settings file out of the build folder.
    m_exe = m_dir.filePath(QStringLiteral("fareboard"));
    QVERIFY(QFile::copy(QStringLiteral(FAREBOARD_EXE), m_exe));
    QFile::setPermissions(m_exe, QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);

    // The first sample route; the test shows its stops 2 to 4.
    QDir samples(QStringLiteral(FAREBOARD_BINARY_DIR "/samples"));
    const QStringList files = samples.entryList({QStringLiteral("*.qm3")}, QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), "no sample routes were built");
    QFile f(samples.filePath(files.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    FareFile fare = parseFareFile(bytes);
    QCOMPARE(int(fare.status), int(FareFile::Status::Ok));
    QVERIFY(fare.count >= 4);
    m_route = QFileInfo(files.first()).completeBaseName();
    m_stops = fare.records;
    QFile::copy(f.fileName(), m_dir.filePath(files.first()));

    // The first start: no settings file.
    QVERIFY(!QFile::exists(iniPath()));
    startProgram();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(m_console.bottomRight(), QPoint(screen.width() - 1, screen.height() - 1));
    QImage start = screenshot(QStringLiteral("start"));
    for (int cell = 1; cell <= 70; ++cell)
        QCOMPARE(litPixels(start, cell), 0);
}

void EndToEnd::setRouteFromKeypad()
{
    click(key(10)); // 系統
    for (QChar d : m_route)
        click(key(d.digitValue()));
    click(key(11)); // 区間
    click(key(2));
    click(console(u"Command1(1)")); // リセット

    auto allLit = [](const QImage &img) {
        for (int cell = 1; cell <= 70; ++cell)
            if (litPixels(img, cell) <= 100)
                return false;
        return true;
    };
    QVERIFY2(allLit(waitForScreen(QStringLiteral("lamp_test"), allLit, 5000)),
             "the lamp test did not light every cell");

    // A click during the pause waits and is handled when the setting is over:
    // the panel then moves on from the start section to the next stop.
    click(console(u"Command2(1)")); // データ送り
    m_shown = waitForScreen(QStringLiteral("route_set"),
                            [this](const QImage &img) { return showsStop(img, m_stops[2]); }, 10000);
    checkStop(m_shown, m_stops[2]);
}

void EndToEnd::stepForward()
{
    click(console(u"Command2(1)")); // データ送り
    const QImage next = waitForScreen(QStringLiteral("stepped"),
                                      [this](const QImage &img) { return showsStop(img, m_stops[3]); }, 5000);
    QVERIFY(next != m_shown);
    checkStop(next, m_stops[3]);
}

// Cells from the start section (2) on are lit exactly where the stop has a fare.
bool EndToEnd::showsStop(const QImage &img, const StopRecord &stop)
{
    for (int cell = 1; cell <= 70; ++cell) {
        const bool fare = cell >= 2 && stop.col(cell) != 0;
        const int lit = litPixels(img, cell);
        if (fare ? lit <= 20 : lit != 0)
            return false;
    }
    return true;
}

void EndToEnd::checkStop(const QImage &img, const StopRecord &stop)
{
    for (int cell = 1; cell <= 70; ++cell) {
        const bool fare = cell >= 2 && stop.col(cell) != 0;
        const int lit = litPixels(img, cell);
        QVERIFY2(fare ? lit > 20 : lit == 0,
                 qPrintable(QStringLiteral("%1, cell %2: fare %3, %4 lit pixels")
                                .arg(stop.name).arg(cell).arg(stop.col(cell)).arg(lit)));
    }
}

void EndToEnd::clearDisplay()
{
    click(console(u"Check1")); // 表示消去
    auto blank = [](const QImage &img) {
        for (int cell = 1; cell <= 70; ++cell)
            if (litPixels(img, cell) != 0)
                return false;
        return true;
    };
    const QImage cleared = waitForScreen(QStringLiteral("cleared"), blank, 5000);
    for (int cell = 1; cell <= 70; ++cell)
        QCOMPARE(litPixels(cleared, cell), 0);
}

void EndToEnd::restoreDisplayAndStepBack()
{
    click(console(u"Check1")); // 表示消去 again: the same stop comes back
    QImage img = waitForScreen(QStringLiteral("restored"),
                               [this](const QImage &i) { return showsStop(i, m_stops[3]); }, 5000);
    checkStop(img, m_stops[3]);
    click(console(u"Command2(0)")); // データ戻し
    img = waitForScreen(QStringLiteral("stepped_back"),
                        [this](const QImage &i) { return showsStop(i, m_stops[2]); }, 5000);
    checkStop(img, m_stops[2]);
}

void EndToEnd::setRouteFromLists()
{
    // A double-click on the keypad page's background brings the list page forward.
    // Bottom-left of the keypad page, below its keys and beside its リセット.
    const QRect keypadPage = placeInWindow(ConsoleLayout::kKeypadPage).toPixels();
    const QPoint background = m_console.topLeft() + keypadPage.bottomLeft() + QPoint(6, -6);
    xdotool({QStringLiteral("mousemove"), QString::number(background.x()), QString::number(background.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QTest::qWait(300);
    // Each list shows one digit: a click picks it, ↓ moves to the next one.
    // A list's part in sight ends where the control laid over it begins.
    auto pick = [this](const QString &list, const QString &coveredBy, int digit) {
        QRect r = placeInWindow(list.toStdU16String()).toPixels();
        if (!coveredBy.isEmpty())
            r.setRight(placeInWindow(coveredBy.toStdU16String()).toPixels().left() - 1);
        click(m_console.topLeft() + r.center());
        for (int i = 0; i < digit; ++i)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        QTest::qWait(60);
    };
    // The route's digits in the rightmost route lists; each lies under the
    // next one, the last under the bar.
    for (int i = 0; i < m_route.size(); ++i) {
        const int list = 5 - int(m_route.size()) + i;
        pick(QStringLiteral("List2(%1)").arg(list),
             list < 4 ? QStringLiteral("List2(%1)").arg(list + 1) : QStringLiteral("Picture1"),
             m_route[i].digitValue());
    }
    pick(QStringLiteral("List3(2)"), QString(), 2); // start section 2 in the last section list
    screenshot(QStringLiteral("lists_keyed"));
    click(console(u"Command1(0)")); // リセット of the list page
    const QImage img = waitForScreen(QStringLiteral("route_set_from_lists"),
                                     [this](const QImage &i) { return showsStop(i, m_stops[1]); }, 10000);
    checkStop(img, m_stops[1]);
}

void EndToEnd::startProgram(const QStringList &args)
{
    m_app.setWorkingDirectory(m_dir.path());
    // The program's own configuration file stays in the test's folder too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    m_app.setProcessEnvironment(env);
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start(m_exe, args);
    QVERIFY(m_app.waitForStarted());
    m_consoleId = findWindow(kConsoleTitle);
    QVERIFY2(!m_consoleId.isEmpty(), "the console did not appear");
    QTest::qWait(800);
    m_console = windowGeometry(m_consoleId);
}

void EndToEnd::closeWithConfirmation()
{
    quitThroughTheQuestion();
}

void EndToEnd::quitThroughTheQuestion()
{
    // A request the X server or Qt drops now and then (tests/e2e/close_repro.cpp
    // measures it) is sent again after a few seconds without a question.
    QString box;
    for (int attempt = 0; attempt < 3 && box.isEmpty(); ++attempt) {
        requestClose(m_consoleId);
        box = findWindow(kQuitTitle, 4000);
    }
    QVERIFY2(!box.isEmpty(), "no quit confirmation");
    QTest::qWait(300);
    screenshot(QStringLiteral("quit_question"));
    // Answer はい(Y) by its access key.
    xdotool({QStringLiteral("windowfocus"), box});
    xdotool({QStringLiteral("key"), QStringLiteral("--window"), box, QStringLiteral("alt+y")});
    QVERIFY2(m_app.waitForFinished(10000), "the program did not end after Yes");
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
}

void EndToEnd::settingsWrittenAtQuit()
{
    QFile f(iniPath());
    QVERIFY2(f.open(QIODevice::ReadOnly), "no settings file after the quit");
    const QByteArray bytes = f.readAll();
    // Every string empty but the fixed ticket date, yyyy/mm/dd.
    QCOMPARE(bytes.size(), 658 + 10);
    const SettingsRead r = readSettingsFile(bytes, SettingsFile{});
    QVERIFY(r.complete);
    QCOMPARE(r.items.form, FormInfo{});
    QCOMPARE(r.items.ctrl.left, m_console.left() * 15);
    QCOMPARE(r.items.ctrl.top, m_console.top() * 15);
    QCOMPARE(r.items.options.panel.labelColour[0], 0xFFFFFFu);
}

void EndToEnd::nextStartShowsTheSettings()
{
    // The file of the first run with other colours and places.
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    SettingsFile s = readSettingsFile(f.readAll(), SettingsFile{}).items;
    f.close();
    s.options.panel.labelColour[0] = rgb(255, 0, 0);
    s.options.chimei.background = rgb(0, 0, 160);
    s.options.chimei.text = rgb(0, 255, 255);
    s.form = {60 * 15, 45 * 15};
    s.ctrl.left = 700 * 15;
    s.ctrl.top = 520 * 15;
    // The first run left the list page in front; the keypad comes forward again.
    QCOMPARE(s.ctrl.entryPage, int16_t(1));
    s.ctrl.entryPage = 0;
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(*writeSettingsFile(s));
    f.close();

    startProgram();
    QCOMPARE(m_console.topLeft(), QPoint(700, 520));
    const QString panelId = findWindow(QStringLiteral("ケルナブアプリケーション - 型番:fareboard"));
    QVERIFY(!panelId.isEmpty());
    const QPoint panel = windowGeometry(panelId).topLeft();
    QCOMPARE(panel, QPoint(60, 45));

    auto count = [](const QImage &img, QRect r, auto pred) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += pred(QColor(img.pixel(x, y)));
        return n;
    };
    const QImage start = screenshot(QStringLiteral("settings_loaded"));
    const QRect label1 = PanelLayout::labelPlace(1).toPixels().translated(panel);
    QVERIFY2(count(start, label1, [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }) > 5,
             "the ticket numbers are not red");
    const QRect chimei = PanelLayout::kChimeiCtl.toPixels().translated(panel).adjusted(4, 4, -4, -4);
    QVERIFY2(count(start, chimei, [](QColor c) { return c == QColor(0, 0, 160); }) > chimei.width() * chimei.height() / 2,
             "the stop-name display is not navy");

    // 系統選別中 in cyan dots while the route is set.
    click(key(10));
    for (QChar d : m_route)
        click(key(d.digitValue()));
    click(key(11));
    click(key(2));
    click(console(u"Command1(1)")); // リセット
    auto cyanDots = [&](const QImage &img) {
        return count(img, chimei, [](QColor c) { return c.red() < 60 && c.green() > 200 && c.blue() > 200; }) > 20;
    };
    QVERIFY2(cyanDots(waitForScreen(QStringLiteral("settings_dots"), cyanDots, 5000)),
             "the stop-name dots are not cyan");
    QTest::qWait(3500); // the route setting's pause
    quitThroughTheQuestion();
}

void EndToEnd::autoRunFromTheCommandLine()
{
    // Route 12 has no timetable: the run's interval, 2 s, from the configuration file.
    QVERIFY(QFile::copy(QStringLiteral(FAREBOARD_BINARY_DIR "/samples/12.qm3"), m_dir.filePath(QStringLiteral("12.qm3"))));
    const QString config = m_dir.filePath(QStringLiteral("config/fareboard/fareboard.conf"));
    QVERIFY(QDir().mkpath(QFileInfo(config).absolutePath()));
    {
        QFile f(config);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# kept as it is\nautorun.interval=2\n");
    }
    startProgram({QStringLiteral("--route"), QStringLiteral("12"), QStringLiteral("--section"), QStringLiteral("1"),
                  QStringLiteral("--auto"), QStringLiteral("--speed"), QStringLiteral("60")});
    // The panel stands where the settings file of the test before put it.
    const QString panelId = findWindow(QStringLiteral("ケルナブアプリケーション - 型番:fareboard"));
    QVERIFY(!panelId.isEmpty());
    const QPoint panel = windowGeometry(panelId).topLeft();
    // The fares of each cell, as lit pixels: the route set, then stops changing by themselves.
    auto cells = [&](const QImage &img) {
        QList<int> lit;
        for (int cell = 1; cell <= 70; ++cell)
            lit << (litPixels(img, cell, panel) > 20 ? 1 : 0);
        return lit;
    };
    // A stop shown: some cells lit, not all (all 70 lit is the route setting's lamp test).
    auto someFare = [&](const QImage &img) {
        const QList<int> c = cells(img);
        return c.contains(1) && c.contains(0);
    };
    // The cells repaint one by one, so a grab can fall between two of them: a stop
    // counts as shown once a second grab a moment later sees the same cells.
    auto settled = [&](const QImage &img) {
        if (!someFare(img))
            return false;
        QTest::qWait(300);
        return cells(screenshot()) == cells(img);
    };
    const QImage first = waitForScreen(QStringLiteral("auto_first_stop"), settled, 10000);
    QVERIFY2(someFare(first), "the route was not set from the command line");
    const QList<int> firstCells = cells(first);
    QList<int> onlyCellOne(70, 0); // 中央駅: 170 for ticket 1, nothing else
    onlyCellOne[0] = 1;
    QCOMPARE(firstCells, onlyCellOne);
    const QImage moved = waitForScreen(QStringLiteral("auto_next_stop"),
                                       [&](const QImage &img) { return someFare(img) && cells(img) != firstCells; },
                                       10000);
    QVERIFY2(cells(moved) != firstCells, "the panel did not move on by itself");
    // Quit through the question while it runs.
    quitThroughTheQuestion();
    QFile f(config);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray kept = f.readAll();
    QVERIFY2(kept.startsWith("# kept as it is\nautorun.interval=2\n"), kept.constData());
    QVERIFY2(kept.contains("autorun.enabled=1\n") && kept.contains("autorun.speed=60\n"), kept.constData());
}

void EndToEnd::cleanupTestCase()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(3000);
    }
}

QTEST_MAIN(EndToEnd)
#include "e2e_fareboard.moc"
