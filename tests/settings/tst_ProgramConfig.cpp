// The program's own configuration file: what a line means, that nothing the
// program does not know is lost, and that only a regular file is read and
// replaced.
#include "settings/ProgramConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestProgramConfig : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void integers_data();
    void integers();
    void flags_data();
    void flags();
    void unknownLinesKeptByteForByte();
    void settingReplacesTheFirstAndKeepsRepeats();
    void settingRefusesBadKeysAndLineEnds();
    void pathUnderXdgConfigHome();
    void fileMissingThenSaved();
    void fileNotRegularOrTooLargeIsNeverReplaced_data();
    void fileNotRegularOrTooLargeIsNeverReplaced();
    void unchangedValuesAreNotWrittenAgain();
    void neverWrittenPastWhatIsRead_data();
    void neverWrittenPastWhatIsRead();
};

void TestProgramConfig::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // "<none>": no entry
    const QString none = QStringLiteral("<none>");
    QTest::newRow("plain") << QByteArray("a.b=5\n") << "a.b" << "5";
    QTest::newRow("spaces trimmed") << QByteArray("  a.b \t=  x y \n") << "a.b" << "x y";
    QTest::newRow("CR LF") << QByteArray("k=v\r\nz=1\r\n") << "k" << "v";
    QTest::newRow("no final line end") << QByteArray("k=v") << "k" << "v";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFk=v\n") << "k" << "v";
    QTest::newRow("empty value") << QByteArray("k=\n") << "k" << "";
    QTest::newRow("equals in value") << QByteArray("k=a=b\n") << "k" << "a=b";
    QTest::newRow("UTF-8 value") << QByteArray("k=系統\n") << "k" << QStringLiteral("系統");
    QTest::newRow("first of two counts") << QByteArray("k=1\nk=2\n") << "k" << "1";
    QTest::newRow("hash comment") << QByteArray("#k=1\n") << "#k" << none;
    QTest::newRow("semicolon comment") << QByteArray(";k=1\n") << ";k" << none;
    QTest::newRow("commented key not seen") << QByteArray("#k=1\n") << "k" << none;
    QTest::newRow("no equals") << QByteArray("k\n") << "k" << none;
    QTest::newRow("empty key") << QByteArray("=v\n") << "" << none;
    QTest::newRow("space inside key") << QByteArray("a b=v\n") << "a b" << none;
    QTest::newRow("non-ASCII key") << QByteArray("系=v\n") << QStringLiteral("系") << none;
    QTest::newRow("NUL in key") << QByteArray("k\0x=v\n", 6) << QStringLiteral("k") << none;
}

void TestProgramConfig::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const std::optional<QString> got = ProgramConfig::parse(bytes).value(key);
    if (value == u"<none>")
        QVERIFY(!got);
    else
        QCOMPARE(got, std::optional<QString>(value));
}

void TestProgramConfig::integers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected"); // fallback 7, range -5..100
    QTest::newRow("in range") << QByteArray("n=42") << 42;
    QTest::newRow("lowest") << QByteArray("n=-5") << -5;
    QTest::newRow("highest") << QByteArray("n=100") << 100;
    QTest::newRow("below") << QByteArray("n=-6") << 7;
    QTest::newRow("above") << QByteArray("n=101") << 7;
    QTest::newRow("plus sign") << QByteArray("n=+3") << 7;
    QTest::newRow("fraction") << QByteArray("n=3.0") << 7;
    QTest::newRow("exponent") << QByteArray("n=1e1") << 7;
    QTest::newRow("hex") << QByteArray("n=0x10") << 7;
    QTest::newRow("text") << QByteArray("n=ten") << 7;
    QTest::newRow("empty") << QByteArray("n=") << 7;
    QTest::newRow("past 32 bits") << QByteArray("n=99999999999") << 7;
    QTest::newRow("full-width digits") << QByteArray("n=４２") << 7;
    QTest::newRow("missing") << QByteArray("m=42") << 7;
}

void TestProgramConfig::integers()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    QCOMPARE(ProgramConfig::parse(line).integer(QStringLiteral("n"), 7, -5, 100), expected);
}

void TestProgramConfig::flags_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << QByteArray("f=1") << false << true;
    QTest::newRow("true") << QByteArray("f=True") << false << true;
    QTest::newRow("on") << QByteArray("f=on") << false << true;
    QTest::newRow("0") << QByteArray("f=0") << true << false;
    QTest::newRow("no") << QByteArray("f=NO") << true << false;
    QTest::newRow("2 is no flag") << QByteArray("f=2") << true << true;
    QTest::newRow("missing") << QByteArray("") << true << true;
}

void TestProgramConfig::flags()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, fallback);
    QFETCH(bool, expected);
    QCOMPARE(ProgramConfig::parse(line).flag(QStringLiteral("f"), fallback), expected);
}

void TestProgramConfig::unknownLinesKeptByteForByte()
{
    const QByteArray file("# written by a newer fareboard\n"
                          "future.key = \xff\xfe raw bytes\n"
                          "\n"
                          "not a line of ours\n"
                          "autorun.speed=10\n"
                          "panel.scale=2\n");
    ProgramConfig c = ProgramConfig::parse(file);
    QCOMPARE(c.toBytes(), file);
    QVERIFY(c.setInteger(QStringLiteral("autorun.speed"), 30));
    QCOMPARE(c.toBytes(), QByteArray("# written by a newer fareboard\n"
                                     "future.key = \xff\xfe raw bytes\n"
                                     "\n"
                                     "not a line of ours\n"
                                     "autorun.speed=30\n"
                                     "panel.scale=2\n"));
    QCOMPARE(c.keys(), (QStringList{QStringLiteral("future.key"), QStringLiteral("autorun.speed"),
                                    QStringLiteral("panel.scale")}));

    // A byte order mark stays, and a second one (an editor's) stays part of the first line; CR LF
    // line ends stay, stray CRs too.
    for (const QByteArray &marked : {QByteArray("\xEF\xBB\xBFk=v\n"), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF# c\nk=v\n"),
                                     QByteArray("# CR LF\r\nk=v\r\nstray=1\r\r\n")}) {
        ProgramConfig m = ProgramConfig::parse(marked);
        QCOMPARE(m.toBytes(), marked);
        QCOMPARE(ProgramConfig::parse(m.toBytes()).toBytes(), marked);
        QCOMPARE(m.text(QStringLiteral("k")), QStringLiteral("v"));
    }
}

void TestProgramConfig::settingReplacesTheFirstAndKeepsRepeats()
{
    // The first line of a key counts; a later one means nothing and stays as it is.
    ProgramConfig c = ProgramConfig::parse("a=1\nk=old\nb=2\nk=older\n");
    QVERIFY(c.setValue(QStringLiteral("k"), QStringLiteral("new")));
    QVERIFY(c.setFlag(QStringLiteral("added"), true));
    QCOMPARE(c.toBytes(), QByteArray("a=1\nk=new\nb=2\nk=older\nadded=1\n"));
    // Read back, the values are those set.
    const ProgramConfig back = ProgramConfig::parse(c.toBytes());
    QCOMPARE(back.text(QStringLiteral("k")), QStringLiteral("new"));
    QVERIFY(back.flag(QStringLiteral("added"), false));
}

void TestProgramConfig::settingRefusesBadKeysAndLineEnds()
{
    ProgramConfig c;
    QVERIFY(!c.setValue(QStringLiteral("a b"), QStringLiteral("x")));
    QVERIFY(!c.setValue(QString(), QStringLiteral("x")));
    QVERIFY(!c.setValue(QStringLiteral("k\n"), QStringLiteral("x")));
    // A line end in a value would make a second line, a key of its own.
    QVERIFY(c.setValue(QStringLiteral("k"), QStringLiteral("one\nevil=1\r")));
    QCOMPARE(c.toBytes(), QByteArray("k=one evil=1\n"));
    QVERIFY(!ProgramConfig::parse(c.toBytes()).value(QStringLiteral("evil")));
}

void TestProgramConfig::pathUnderXdgConfigHome()
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    const QString path = programConfigPath();
    qputenv("XDG_CONFIG_HOME", old);
    QCOMPARE(path, dir.path() + QStringLiteral("/fareboard/fareboard.conf"));
}

void TestProgramConfig::fileMissingThenSaved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/fareboard.conf"));
    ProgramConfigFile f(path);
    f.load();
    QVERIFY(!f.refused());
    QVERIFY(f.values().keys().isEmpty());
    // Nothing to keep: no file is made.
    QVERIFY(f.save());
    QVERIFY(!QFile::exists(path));
    f.values().setInteger(QStringLiteral("autorun.interval"), 45);
    QVERIFY(f.save());
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), QByteArray("autorun.interval=45\n"));

    ProgramConfigFile again(path);
    again.load();
    QCOMPARE(again.values().integer(QStringLiteral("autorun.interval"), 20, 1, 3600), 45);
}

void TestProgramConfig::fileNotRegularOrTooLargeIsNeverReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("64 KiB + 1") << "large";
}

void TestProgramConfig::fileNotRegularOrTooLargeIsNeverReplaced()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fareboard.conf"));
    QByteArray large;
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        // A valid file just past the bound.
        large = QByteArray("k=1\n") + QByteArray(64 * 1024 + 1 - 5, '#') + '\n';
        QCOMPARE(large.size(), 64 * 1024 + 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(large);
    }
    ProgramConfigFile f(path);
    f.load(); // returns: a FIFO is not waited on
    QVERIFY(f.refused());
    QVERIFY2(f.loadProblem().startsWith(path + QStringLiteral(": not read: "))
                 && f.loadProblem().endsWith(QStringLiteral("; its values are not used and it is not replaced"))
                 && (kind != u"large" || f.loadProblem().contains(QStringLiteral("65537 bytes, more than the 65536"))),
             qPrintable(f.loadProblem()));
    QVERIFY(!f.values().value(QStringLiteral("k")));
    f.values().setInteger(QStringLiteral("k"), 2);
    QVERIFY(!f.save());
    QVERIFY(f.saveProblem().isEmpty()); // said once, at the load
    const QFileInfo after(path);
    if (kind == u"fifo") {
        QVERIFY(!after.isFile() && after.exists());
    } else if (kind == u"folder") {
        QVERIFY(after.isDir());
    } else {
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), large);
    }
}

void TestProgramConfig::unchangedValuesAreNotWrittenAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fareboard.conf"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("k=1\r\nother=x\r\n");
    }
    ProgramConfigFile f(path);
    f.load();
    f.values().setInteger(QStringLiteral("k"), 1); // the same value
    QVERIFY(f.save());
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // Not rewritten: the CR LF ends are still there.
    QCOMPARE(in.readAll(), QByteArray("k=1\r\nother=x\r\n"));
}

// A save that would make the file larger than load() reads is refused, the
// file left as it was; one that reaches the bound exactly is written and read.
void TestProgramConfig::neverWrittenPastWhatIsRead_data()
{
    QTest::addColumn<int>("valueBytes");
    QTest::addColumn<bool>("written");
    QTest::newRow("64 KiB exactly") << 4 << true;
    QTest::newRow("64 KiB + 1") << 5 << false;
}

void TestProgramConfig::neverWrittenPastWhatIsRead()
{
    QFETCH(int, valueBytes);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fareboard.conf"));
    // "k=1\n", a comment line of the user's, and room for "n=" + value + "\n".
    const QByteArray old = "k=1\n#" + QByteArray(64 * 1024 - 4 - 2 - 7, 'x') + '\n';
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    ProgramConfigFile f(path);
    f.load();
    QVERIFY(!f.refused());
    QVERIFY(f.loadProblem().isEmpty());
    QVERIFY(f.values().setValue(QStringLiteral("n"), QString(valueBytes, u'9')));
    QCOMPARE(f.save(), written);
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray now = in.readAll();
    ProgramConfigFile again(path);
    again.load();
    QVERIFY(!again.refused());
    QCOMPARE(again.values().text(QStringLiteral("k")), QStringLiteral("1"));
    if (written) {
        QVERIFY(f.saveProblem().isEmpty());
        QCOMPARE(now.size(), 64 * 1024);
        QCOMPARE(again.values().text(QStringLiteral("n")), QStringLiteral("9999"));
    } else {
        QCOMPARE(now, old);
        QCOMPARE(f.saveProblem(), QStringLiteral("プログラムの設定ファイルが 64 KB を超えるため、今回の変更を保存しませんでした。\r\n")
                                      + path + QStringLiteral("\r\nファイルから不要な行を削除してください。"));
    }
}

QTEST_GUILESS_MAIN(TestProgramConfig)
#include "tst_ProgramConfig.moc"
