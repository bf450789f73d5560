// The whole program with a sign: a receiver on the loopback, given with
// --sign, gets each stop's name dot for dot as the board shows it, and the
// next one when the board steps; without a sign no output is made.
#include "Application.h"
#include "CommandLine.h"
#include "TestFiles.h"
#include "TestServices.h"
#include "program/ProgramAccess.h"
#include "signs/LoopbackSign.h"
#include "console/frmCtl.h"
#include "panel/Form1.h"
#include "settings/frmOption.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Program {
    QTemporaryDir dir;
    TestServices services;
    Application app{services.services};
    explicit Program(const QStringList &args, const QByteArray &config = {})
    {
        ProgramAccess::useFiles(app, dir.filePath(u"fareboard.in4"_s), dir.filePath(u"fareboard.conf"_s));
        if (!config.isEmpty())
            writeFile(dir.filePath(u"fareboard.conf"_s), config);
        app.start(parseCommandLine(QStringList{u"fareboard"_s} + args));
    }
};

} // namespace

class TestSignsOnTheBoard : public QObject {
    Q_OBJECT
private slots:
    void stepsArriveDotForDot();
    void noSignNoOutput();
    void configuredSignsAreMadeAndKept();
};

void TestSignsOnTheBoard::stepsArriveDotForDot()
{
    LoopbackSign receiver(sign::Protocol::Ddp);
    Program p({u"--fare-folder"_s, QStringLiteral(FAREBOARD_BINARY_DIR "/samples"), u"--route"_s, u"1"_s,
               u"--sign"_s, receiver.address()});
    QVERIFY(ProgramAccess::signs(p.app));
    QPushButton *forward = p.app.console().findChild<QPushButton *>(u"Command2(1)"_s);
    QTRY_COMPARE_WITH_TIMEOUT(forward->isEnabled(), true, 10000); // the route is set
    ChimeiCtl_P &chimei = *p.app.panel().ChimeiCtl();
    QCOMPARE(chimei.drawScale(), 1.0);
    // The frames of the lamp test may come first: the first stop's name arrives.
    const QByteArray first = shownLeds(chimei);
    QVERIFY(first.count('\0') < first.size() - 100); // 中央駅前 is lit
    QByteArray got;
    for (int i = 0; i < 20 && got != first; ++i)
        got = nextChange(receiver, got);
    QCOMPARE(got, first);

    forward->click();
    const QByteArray second = nextChange(receiver, first);
    QCOMPARE(second, shownLeds(chimei));
    QVERIFY(second != first);
}

void TestSignsOnTheBoard::noSignNoOutput()
{
    Program p({});
    QVERIFY(!ProgramAccess::signs(p.app));
}

void TestSignsOnTheBoard::configuredSignsAreMadeAndKept()
{
    LoopbackSign receiver(sign::Protocol::FlaschenTaschen);
    const QByteArray config = "# mine\nsign.1.address=" + receiver.address().toUtf8() + "\nsign.1.width=8\nsign.1.height=4\n";
    Program p({u"--sign"_s, receiver.address()}, config);
    QVERIFY(ProgramAccess::signs(p.app));
    // Given on both: one output, with the file's options.
    QCOMPARE(ProgramAccess::signs(p.app)->outputs().size(), size_t(1));
    QCOMPARE(ProgramAccess::signs(p.app)->outputs()[0]->output().width, 8);
    QCOMPARE(nextChange(receiver, {}).size(), 8 * 4 * 3);
    QCOMPARE(p.app.optionsDialog().signOutputs().size(), 1);
    // Nothing changed: the quit leaves the sign's lines as they were (the
    // console adds its own after them).
    p.app.SaveConfig();
    const QByteArray saved = readFile(p.dir.filePath(u"fareboard.conf"_s));
    QVERIFY2(saved.startsWith(config) && saved.count("sign.") == 3, saved.constData());
    // Taken away on the page and OK: the command line's sign stays, with
    // the defaults, and the file no longer has one.
    p.app.optionsDialog().setSignOutputs({});
    p.app.applySigns();
    QVERIFY(ProgramAccess::signs(p.app));
    QCOMPARE(ProgramAccess::signs(p.app)->outputs()[0]->output().width, 16);
    p.app.SaveConfig();
    QVERIFY(readFile(p.dir.filePath(u"fareboard.conf"_s)).contains("sign.1.address=\n"));
}

QTEST_MAIN(TestSignsOnTheBoard)
#include "tst_SignsOnTheBoard.moc"
