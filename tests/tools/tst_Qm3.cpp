#include "TestFiles.h"
#include "platform/Cp932.h"
#include "route/FareFile.h"
#include "tools/qm3/Qm3.h"
#include "tools/qm3/RouteCsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestQm3 : public QObject {
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void buildWritesTheFile();
    void failedBuildWritesNothing_data();
    void failedBuildWritesNothing();
    void dumpBuildsBackByteForByte();
    void dumpBuildsBadNameBytesBack_data();
    void dumpBuildsBadNameBytesBack();
    void dumpRefusesUnreadableFiles_data();
    void dumpRefusesUnreadableFiles();
    void commandLine_data();
    void commandLine();
    void buildReplacesOnlyARegularFileNotTheInput_data();
    void buildReplacesOnlyARegularFileNotTheInput();
    void readsOnlyBoundedRegularFiles_data();
    void readsOnlyBoundedRegularFiles();
    void checkNotesNamesTooLongToShow();
    void checkLooksAtTheRoutesOtherFiles_data();
    void checkLooksAtTheRoutesOtherFiles();
    void dumpKeepsControlCharactersOffTheTerminal();
};

namespace {

StopRecord stop(const QString &name, int16_t ticket, std::initializer_list<int16_t> cols = {})
{
    StopRecord s;
    s.name = name;
    s.ticketNumber = ticket;
    size_t i = 0;
    for (int16_t v : cols)
        s.column[i++] = v;
    return s;
}

QByteArray countOnly(int16_t count)
{
    QByteArray b;
    b.append(char(uint16_t(count) & 0xFF));
    b.append(char(uint16_t(count) >> 8));
    return b;
}

const std::vector<StopRecord> &twoStops()
{
    static const std::vector<StopRecord> s{stop(QStringLiteral("中央駅"), 1, {170}),
                                           stop(QStringLiteral("本町"), 2, {190, 170})};
    return s;
}

int run(const QStringList &args, QByteArray &out, QByteArray &err)
{
    out.clear();
    err.clear();
    return qm3::run(args, out, err);
}

} // namespace

void TestQm3::check_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("loadable");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("note");

    const QByteArray two = serializeFareFile(twoStops());
    QTest::newRow("two stops") << two << true
                               << QStringLiteral("can be loaded: 2 stops, start sections 1 to 1") << QString();
    QTest::newRow("bytes after the last record are a note, not an error")
        << two + "xyz" << true << QStringLiteral("can be loaded") << QStringLiteral("3 bytes after the last record");
    QTest::newRow("one stop can never be shown")
        << serializeFareFile({twoStops()[0]}) << false << QStringLiteral("1 stop only") << QString();
    QTest::newRow("empty file") << QByteArray() << false << QStringLiteral("the file is empty") << QString();
    QTest::newRow("cut in the count") << QByteArray("\x02") << false
                                      << QStringLiteral("ends inside the count") << QString();
    QTest::newRow("count 0") << countOnly(0) << false << QStringLiteral("the count is 0") << QString();
    QTest::newRow("negative count") << countOnly(-3) << false << QStringLiteral("the count is -3, below 0")
                                    << QString();
    QTest::newRow("count 302") << countOnly(302) + two.mid(2) << false
                               << QStringLiteral("the count is 302, above the 301 rows") << QString();
    QTest::newRow("cut in the second name") << two.left(2 + kRecordFixedBytes + 6 + 3) << false
                                            << QStringLiteral("count is 2, but the file (315 bytes) ends inside stop 2")
                                            << QString();
    QTest::newRow("cut in the last column") << two.chopped(1) << false
                                            << QStringLiteral("ends inside stop 2") << QString();
    QTest::newRow("count larger than the records") << countOnly(3) + two.mid(2) << false
                                                   << QStringLiteral("ends inside stop 3") << QString();
}

void TestQm3::check()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, loadable);
    QFETCH(QString, verdict);
    QFETCH(QString, note);

    const qm3::CheckReport r = qm3::checkFareFile(file);
    QCOMPARE(r.loadable, loadable);
    QVERIFY2(r.verdict.contains(verdict), qPrintable(r.verdict));
    QCOMPARE(r.verdict.startsWith(QStringLiteral("can be loaded")), loadable);
    if (note.isEmpty())
        QVERIFY2(r.notes.isEmpty(), qPrintable(r.notes.join(QLatin1Char('\n'))));
    else
        QVERIFY2(r.notes.size() == 1 && r.notes[0].contains(note), qPrintable(r.notes.join(QLatin1Char('\n'))));
}

void TestQm3::buildWritesTheFile()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("12.csv"), qm3 = dir.filePath("12.qm3");
    writeFile(csv, "\xEF\xBB\xBF中央駅,1,170\r\n本町,2,190,170\r\n");
    QByteArray out, err;
    QCOMPARE(run({"build", csv, qm3}, out, err), 0);
    QCOMPARE(readFile(qm3), serializeFareFile(twoStops()));
    QVERIFY2(err.isEmpty(), err.constData());
    QVERIFY(out.contains("2 stops"));

    // One stop is written (the format allows it) but the note says it cannot be loaded.
    writeFile(csv, "中央駅,1,170\n");
    QCOMPARE(run({"build", csv, qm3}, out, err), 0);
    QCOMPARE(parseFareFile(readFile(qm3)).count, int16_t(1));
    QVERIFY2(err.contains("note:") && err.contains("1 stop only"), err.constData());
}

void TestQm3::failedBuildWritesNothing_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("value out of range") << QByteArray("a,1\nb,2,0,0,70000\n")
                                        << QByteArray("route.csv:2: data column 3: 70000 is outside -32768..32767");
    QTest::newRow("name code page 932 cannot hold") << QByteArray("a,1\nb,2\nc\xE2\x99\xA5,3\n")
                                                    << QByteArray("route.csv:3: the stop name \"c\xE2\x99\xA5\"");
    QTest::newRow("302 stops") << QByteArray("a,1\n").repeated(302)
                               << QByteArray("route.csv:302: more than 301 stops");
}

void TestQm3::failedBuildWritesNothing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString csvPath = dir.filePath("route.csv");
    writeFile(csvPath, csv);
    QByteArray out, err;

    QCOMPARE(run({"build", csvPath, dir.filePath("new.qm3")}, out, err), 1);
    QVERIFY2(err.contains(message), err.constData());
    QVERIFY(!QFile::exists(dir.filePath("new.qm3")));

    // An older file of the same name is left as it was.
    const QByteArray old = serializeFareFile(twoStops());
    writeFile(dir.filePath("old.qm3"), old);
    QCOMPARE(run({"build", csvPath, dir.filePath("old.qm3")}, out, err), 1);
    QCOMPARE(readFile(dir.filePath("old.qm3")), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

void TestQm3::dumpBuildsBackByteForByte()
{
    std::vector<StopRecord> stops{
        stop(QStringLiteral("ニュータウン地区センター（本館）"), 1, {210}),
        stop(QStringLiteral("本町, \"北\"口"), 2, {-1, 210, 0, 0, 0}),
        stop(QString(), -32768, {32767}),
        stop(QStringLiteral("①髙～－ｱ\\\r\n"), 40, {}),
    };
    stops[3].column[149] = -5;
    QTemporaryDir dir;
    const QByteArray image = serializeFareFile(stops);
    writeFile(dir.filePath("a.qm3"), image);
    QByteArray out, err;
    QCOMPARE(run({"dump", dir.filePath("a.qm3")}, out, err), 0);
    QVERIFY2(err.isEmpty(), err.constData());
    writeFile(dir.filePath("a.csv"), out);
    QCOMPARE(run({"build", dir.filePath("a.csv"), dir.filePath("b.qm3")}, out, err), 0);
    QCOMPARE(readFile(dir.filePath("b.qm3")), image);
}

void TestQm3::dumpBuildsBadNameBytesBack_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QByteArray>("note");
    // Stop 2's name holds a lone lead byte: "本" (0x96 0x7B) -> 0x82 0x7B, no such character.
    QByteArray lone = serializeFareFile(twoStops());
    lone[2 + kRecordFixedBytes + 6 + 2] = char(0x82);
    QTest::newRow("lone lead byte") << lone + "tail" << QByteArray("4 bytes after the last record are left out");
    // 65,534 bytes whose bad ones read as "・" take 65,538 once encoded: too long to be written
    // from the text, so only the bytes read can be written back.
    std::vector<StopRecord> stops = twoStops();
    QByteArray name(65530, 'a');
    name += "\x82\x01\x82\x01";
    stops[1].setNameFromBytes(name);
    QCOMPARE(cp932::encode(stops[1].name).size(), 65536);
    QTest::newRow("name that grows past 65535 bytes as text") << serializeFareFile(stops) << QByteArray();
}

void TestQm3::dumpBuildsBadNameBytesBack()
{
    QFETCH(QByteArray, image);
    QFETCH(QByteArray, note);
    QTemporaryDir dir;
    writeFile(dir.filePath("a.qm3"), image);
    QByteArray out, err;
    QCOMPARE(run({"dump", dir.filePath("a.qm3")}, out, err), 0);
    QVERIFY2(err.contains("stop 2: the name's bytes are not plain code page 932 text"), err.constData());
    QVERIFY2(!err.contains("stop 1"), err.constData());
    QVERIFY2(err.contains(note), err.constData());
    QVERIFY(out.startsWith("中央駅,1,170\n"));
    writeFile(dir.filePath("a.csv"), out);
    QCOMPARE(run({"build", dir.filePath("a.csv"), dir.filePath("b.qm3")}, out, err), 0);
    QCOMPARE(readFile(dir.filePath("b.qm3")), image.endsWith("tail") ? image.chopped(4) : image);
}

void TestQm3::dumpRefusesUnreadableFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("message");
    const QByteArray two = serializeFareFile(twoStops());
    QTest::newRow("empty") << QByteArray() << QByteArray("the file is empty");
    QTest::newRow("truncated") << two.chopped(10) << QByteArray("ends inside stop 2");
    QTest::newRow("too many") << countOnly(400) << QByteArray("the count is 400");
    QTest::newRow("negative") << countOnly(-1) << QByteArray("the count is -1");
}

void TestQm3::dumpRefusesUnreadableFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    writeFile(dir.filePath("a.qm3"), file);
    QByteArray out, err;
    QCOMPARE(run({"dump", dir.filePath("a.qm3")}, out, err), 1);
    QVERIFY(out.isEmpty());
    QVERIFY2(err.contains(message), err.constData());
}

void TestQm3::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: qm3 build ROUTE.csv OUT.qm3");
    QTest::newRow("no command") << QStringList{} << 2 << QByteArray("no command given");
    QTest::newRow("unknown command") << QStringList{"make", "a"} << 2 << QByteArray("unknown command \"make\"");
    QTest::newRow("build without output") << QStringList{"build", "a.csv"} << 2
                                          << QByteArray("wrong number of arguments for build");
    QTest::newRow("missing input") << QStringList{"check", "/nonexistent/7.qm3"} << 1
                                   << QByteArray("cannot open /nonexistent/7.qm3");
    QTest::newRow("output folder missing") << QStringList{"build", FAREBOARD_SOURCE_DIR "/samples/1.csv",
                                                          "/nonexistent/1.qm3"}
                                           << 1 << QByteArray("cannot write /nonexistent/1.qm3");
}

void TestQm3::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, says);
    QByteArray out, err;
    QCOMPARE(run(args, out, err), status);
    QVERIFY2((status == 0 ? out : err).contains(says), (out + err).constData());
}

// What stands at the output path before the build, and whether the build
// may replace it.
void TestQm3::buildReplacesOnlyARegularFileNotTheInput_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("says"); // empty: built
    QTest::newRow("an older fare file") << "old file" << QByteArray();
    QTest::newRow("a link to an older fare file") << "link to old file" << QByteArray();
    QTest::newRow("the input itself") << "input" << QByteArray("is the input file; not replaced");
    QTest::newRow("the input by another name") << "hard link to input" << QByteArray("is the input file");
    QTest::newRow("the input through a link") << "link to input" << QByteArray("is the input file");
    QTest::newRow("a device") << "device" << QByteArray("exists and is not a regular file");
    QTest::newRow("a link to a device") << "link to device" << QByteArray("is not a regular file");
    QTest::newRow("a FIFO") << "fifo" << QByteArray("is not a regular file");
    QTest::newRow("a folder") << "folder" << QByteArray("is not a regular file");
    QTest::newRow("a dangling link") << "dangling link" << QByteArray("is a symbolic link to nothing");
}

void TestQm3::buildReplacesOnlyARegularFileNotTheInput()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, says);
    QTemporaryDir dir;
    const QString csv = dir.filePath("route.csv");
    const QByteArray csvText = "中央駅,1,170\n本町,2,190,170\n";
    writeFile(csv, csvText);
    writeFile(dir.filePath("old.qm3"), "old");
    QString out = dir.filePath("out.qm3");
    const QByteArray native = QFile::encodeName(out);
    if (target == "old file")
        out = dir.filePath("old.qm3");
    else if (target == "link to old file")
        QVERIFY(QFile::link(dir.filePath("old.qm3"), out));
    else if (target == "input")
        out = csv;
    else if (target == "hard link to input")
        QCOMPARE(::link(QFile::encodeName(csv).constData(), native.constData()), 0);
    else if (target == "link to input")
        QVERIFY(QFile::link(csv, out));
    else if (target == "device" || target == "link to device") {
        const QString device = target == "device" ? out : dir.filePath("null");
        if (const QString why = makeNullDevice(device); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (target != "device")
            QVERIFY(QFile::link(device, out));
    }
    else if (target == "fifo")
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (target == "folder")
        QVERIFY(QDir(dir.path()).mkdir("out.qm3"));
    else if (target == "dangling link")
        QVERIFY(QFile::link(dir.filePath("nowhere"), out));

    QByteArray stdOut, err;
    const int status = run({"build", csv, out}, stdOut, err);
    if (says.isEmpty()) {
        QCOMPARE(status, 0);
        QCOMPARE(readFile(out), serializeFareFile(twoStops()));
        return;
    }
    QCOMPARE(status, 1);
    QVERIFY2(err.contains(says), err.constData());
    QCOMPARE(readFile(csv), csvText);
    QCOMPARE(readFile(dir.filePath("old.qm3")), QByteArray("old"));
    struct stat st {};
    if (target == "fifo" || target == "folder" || target == "device") {
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QVERIFY(target == "fifo" ? S_ISFIFO(st.st_mode) : target == "device" ? S_ISCHR(st.st_mode) : S_ISDIR(st.st_mode));
    }
    if (target == "link to device") {
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QVERIFY(S_ISLNK(st.st_mode));
        QCOMPARE(::lstat(QFile::encodeName(dir.filePath("null")).constData(), &st), 0);
        QVERIFY(S_ISCHR(st.st_mode));
    }
    if (target == "dangling link")
        QVERIFY(!QFile::exists(dir.filePath("nowhere")));
}

// A FIFO would block the tool for ever, a link to /dev/zero read without
// end; a file larger than any fare file (or route CSV) is refused unread.
void TestQm3::readsOnlyBoundedRegularFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("says");
    for (const QString cmd : {"check", "dump", "build"}) {
        QTest::addRow("%s a FIFO", qPrintable(cmd)) << cmd << "fifo" << QByteArray("not a regular file");
        QTest::addRow("%s a link to /dev/zero", qPrintable(cmd)) << cmd << "zero"
                                                                << QByteArray("not a regular file");
        QTest::addRow("%s a folder", qPrintable(cmd)) << cmd << "folder" << QByteArray("it is a folder");
    }
    QTest::newRow("check a file larger than any fare file")
        << "check" << "huge" << QByteArray("(19817542 bytes) is larger than any fare data file can be (19817541 bytes)");
    QTest::newRow("dump a file larger than any fare file")
        << "dump" << "huge" << QByteArray("is larger than any fare data file can be");
    QTest::newRow("build a CSV larger than any route's")
        << "build" << "huge csv" << QByteArray("(67108865 bytes) is larger than a route's CSV can be (67108864 bytes)");
}

void TestQm3::readsOnlyBoundedRegularFiles()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QByteArray, says);
    QTemporaryDir dir;
    const QString in = dir.filePath("in");
    const QByteArray native = QFile::encodeName(in);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == "zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), in));
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("in"));
    } else {
        // Sparse: the size is there, the bytes are not written.
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(kind == "huge" ? 2 + 301 * (304 + 65535) + 1 : 64 * 1024 * 1024 + 1));
    }
    QStringList args{command, in};
    if (command == "build")
        args << dir.filePath("out.qm3");
    QByteArray out, err;
    QCOMPARE(run(args, out, err), 1);
    QVERIFY2(err.contains(says), err.constData());
    QVERIFY(!QFile::exists(dir.filePath("out.qm3")));
}

// qm3 check N.qm3 also reads Ntt.csv and Nnames.csv beside it, as the board
// and the import name them, and says what in them cannot be used.
void TestQm3::checkLooksAtTheRoutesOtherFiles_data()
{
    QTest::addColumn<QByteArray>("timetable"); // "-": no file
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("neither") << QByteArray("-") << QByteArray("-") << 0 << QByteArray("7.qm3: can be loaded: 2 stops");
    QTest::newRow("timetable with a byte order mark")
        << QByteArray("\xEF\xBB\xBF" "07:00:00,07:00:00\r\n25:02:00,25:02:30\r\n") << QByteArray("-") << 0
        << QByteArray("7tt.csv: the timetable can be used: 2 stops, from 07:00:00 to 25:02:00");
    QTest::newRow("timetable going back") << QByteArray("07:00:00,07:05:00\n07:02:00,07:02:30\n") << QByteArray("-")
                                          << 1
                                          << QByteArray("7tt.csv: line 2: the arrival 07:02:00 is before the departure "
                                                        "07:05:00 of line 1 (the automatic run steps at the fixed interval instead)");
    QTest::newRow("names that fit") << QByteArray("-") << QByteArray("中央駅,チュウオウエキ,Central\n本町,,\n") << 0
                                    << QByteArray("7names.csv: the names file fits the route: 2 stops, 1 with a reading, "
                                                  "1 with an English name");
    QTest::newRow("names of another route") << QByteArray("-") << QByteArray("中央駅,,\n\x1b[2J本町,,\n") << 1
                                            << QByteArray("7names.csv: the names file does not fit the route: line 2: "
                                                          "\"\u241b[2J本町\" is not the name of stop 2, \"本町\"");
    QTest::newRow("names, a line short") << QByteArray("-") << QByteArray("中央駅,,\n") << 1
                                         << QByteArray("does not fit the route: 1 line for the 2 stops");
    QTest::newRow("names, four fields") << QByteArray("-") << QByteArray("中央駅,,,x\n本町\n") << 1
                                        << QByteArray("line 1: more than 3 fields (stop name, reading, English)");
    QTest::newRow("names not UTF-8") << QByteArray("-") << QByteArray("\x92\x86\x89\x9b\x89w,,\n本町\n") << 1
                                     << QByteArray("line 1: not UTF-8");
    QTest::newRow("a folder for a timetable") << QByteArray("folder") << QByteArray("-") << 1
                                              << QByteArray("7tt.csv: it is a folder");
}

void TestQm3::checkLooksAtTheRoutesOtherFiles()
{
    QFETCH(QByteArray, timetable);
    QFETCH(QByteArray, names);
    QFETCH(int, status);
    QFETCH(QByteArray, says);
    QTemporaryDir dir;
    writeFile(dir.filePath("7.qm3"), serializeFareFile(twoStops()));
    if (timetable == "folder")
        QVERIFY(QDir().mkdir(dir.filePath("7tt.csv")));
    else if (timetable != "-")
        writeFile(dir.filePath("7tt.csv"), timetable);
    if (names != "-")
        writeFile(dir.filePath("7names.csv"), names);
    QByteArray out, err;
    QCOMPARE(run({"check", dir.filePath("7.qm3")}, out, err), status);
    QVERIFY2(out.contains(says), out.constData());
    QVERIFY2(err.isEmpty(), err.constData());
}

void TestQm3::checkNotesNamesTooLongToShow()
{
    std::vector<StopRecord> stops = twoStops();
    stops[0].name = QString(256, QChar(u'駅'));        // 512 bytes: shown whole
    stops[1].name = QString(256, QChar(u'駅')) + "A"; // one byte more
    const qm3::CheckReport r = qm3::checkFareFile(serializeFareFile(stops));
    QVERIFY(r.loadable);
    QCOMPARE(r.notes, QStringList{QStringLiteral("stop 2: the name takes 513 bytes; the stop-name display "
                                                 "shows only its first 512 bytes (256 full-width characters)")});

    // The build says so too, and writes the file.
    QTemporaryDir dir;
    writeFile(dir.filePath("long.csv"), routecsv::write(stops));
    QByteArray out, err;
    QCOMPARE(run({"build", dir.filePath("long.csv"), dir.filePath("long.qm3")}, out, err), 0);
    QVERIFY2(err.contains("note: " + QFile::encodeName(dir.filePath("long.qm3")) + ": stop 2: the name takes 513 bytes"),
             err.constData());
    QCOMPARE(readFile(dir.filePath("long.qm3")), serializeFareFile(stops));
}

void TestQm3::dumpKeepsControlCharactersOffTheTerminal()
{
    std::vector<StopRecord> stops = twoStops();
    stops[1].name = QStringLiteral("\x1B]0;owned\x07\x1B[2J") + QChar(0);
    QTemporaryDir dir;
    const QByteArray image = serializeFareFile(stops);
    writeFile(dir.filePath("a.qm3"), image);
    QByteArray out, err;
    QCOMPARE(run({"dump", dir.filePath("a.qm3")}, out, err), 0);
    for (char c : out)
        QVERIFY2(uchar(c) >= 0x20 || c == '\n', qPrintable(QStringLiteral("control byte %1 in the dump").arg(int(c))));
    QVERIFY(out.contains("␛]0;owned␇␛[2J␀,2,"));
    // ... and the dump still builds back byte for byte.
    writeFile(dir.filePath("a.csv"), out);
    QCOMPARE(run({"build", dir.filePath("a.csv"), dir.filePath("b.qm3")}, out, err), 0);
    QCOMPARE(readFile(dir.filePath("b.qm3")), image);
}

QTEST_GUILESS_MAIN(TestQm3)
#include "tst_Qm3.moc"
