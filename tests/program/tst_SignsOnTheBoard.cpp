// The whole program with a sign: a receiver on the loopback, given with
// --sign, gets each stop's name dot for dot as the board shows it, and the
// next one when the board steps; without a sign no output is made.
#include "Application.h"
#include "CommandLine.h"
#include "TestServices.h"
#include "program/ProgramAccess.h"
#include "signs/LoopbackSign.h"
#include "console/frmCtl.h"
#include "panel/Form1.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Program {
    QTemporaryDir dir;
    TestServices services;
    Application app{services.services};
    explicit Program(const QStringList &args)
    {
        ProgramAccess::useFiles(app, dir.filePath(u"fareboard.in4"_s), dir.filePath(u"fareboard.conf"_s));
        app.start(parseCommandLine(QStringList{u"fareboard"_s} + args));
    }
};

} // namespace

class TestSignsOnTheBoard : public QObject {
    Q_OBJECT
private slots:
    void stepsArriveDotForDot();
    void noSignNoOutput();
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

QTEST_MAIN(TestSignsOnTheBoard)
#include "tst_SignsOnTheBoard.moc"
