// Signs on the network: a receiver on the loopback gets the stop-name
// display's new name dot for dot, by DDP and by FlaschenTaschen; a sign that
// cannot be reached holds nothing up (frames are dropped, not queued, and
// handing one in never waits) and is told about once.
#include "display/ChimeiCtl_P.h"
#include "signs/LoopbackSign.h"
#include "signs/SignAccess.h"
#include "signs/SignOutputs.h"
#include "signs/SignPacket.h"

#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <mutex>


using namespace sign;

namespace {

int litCount(const QByteArray &leds)
{
    int n = 0;
    for (qsizetype i = 0; i < leds.size(); i += 3)
        n += leds[i] || leds[i + 1] || leds[i + 2];
    return n;
}

// Counts what a sender tells, on the test's thread.
struct Problems : QObject {
    QStringList told;
    explicit Problems(SignSender &s)
    {
        connect(&s, &SignSender::problem, this, [this](const QString &m) { told << m; });
    }
};

} // namespace

class TestSignOutputs : public QObject {
    Q_OBJECT
private slots:
    void newStopNameArrivesDotForDot_data();
    void newStopNameArrivesDotForDot();
    void nameThatDoesNotResolveHoldsNothingUp();
    void absentSignIsToldOnce();
    void badAddressIsTold();
};

void TestSignOutputs::newStopNameArrivesDotForDot_data()
{
    QTest::addColumn<int>("protocol");
    QTest::newRow("DDP") << int(Protocol::Ddp);
    QTest::newRow("FlaschenTaschen") << int(Protocol::FlaschenTaschen);
}

void TestSignOutputs::newStopNameArrivesDotForDot()
{
    QFETCH(int, protocol);
    LoopbackSign receiver{Protocol(protocol)};
    ChimeiCtl_P chimei;
    chimei.setForeColor(rgb(0xFF, 0xBE, 0x00));
    chimei.SetChimei(QStringLiteral("市役所前"));
    ChimeiDots dots(chimei);
    Output o;
    o.address = receiver.address();
    SignOutputs outputs({o}, SignPictures{&dots, nullptr});
    connect(&chimei, &ChimeiCtl_P::dotsChanged, &outputs, &SignOutputs::stopNameChanged);

    const QByteArray first = nextChange(receiver, QByteArray());
    QCOMPARE(first.size(), 16 * 96 * 3);
    QCOMPARE(first, shownLeds(chimei));
    QVERIFY(litCount(first) > 40);

    // The board steps: the next stop's name is what arrives next.
    chimei.SetChimei(QStringLiteral("駅前"));
    const QByteArray second = nextChange(receiver, first);
    QCOMPARE(second, shownLeds(chimei));
    QVERIFY(litCount(second) > 20);
    QVERIFY(second != first);
}

void TestSignOutputs::nameThatDoesNotResolveHoldsNothingUp()
{
    // The look-up hangs, as a name server that does not answer does.
    std::mutex m;
    std::condition_variable cv;
    bool answer = false;
    bool asked = false;
    auto resolver = [&](const QString &, quint16) {
        std::unique_lock lock(m);
        asked = true;
        cv.notify_all();
        cv.wait(lock, [&] { return answer; });
        SignAccess::Resolved r;
        r.why = QStringLiteral("Name or service not known");
        return r;
    };
    Output o;
    std::unique_ptr<SignSender> s = SignAccess::make(Address{Protocol::Ddp, QStringLiteral("sign.invalid"), 4048}, o, resolver);
    Problems problems(*s);
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return asked; });
    }
    QImage picture(16, 96, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int i = 0; i < 100; ++i)
        s->submit(picture); // returns although the sender is stuck
    QCOMPARE(s->framesDropped(), 99u); // one waits, the rest were replaced
    QCOMPARE(s->framesSent(), 0u);
    {
        std::lock_guard lock(m);
        answer = true;
    }
    cv.notify_all();
    QTRY_COMPARE(problems.told.size(), 1);
    QVERIFY2(problems.told[0].contains(u"sign.invalid") && problems.told[0].contains(u"does not resolve"),
             qPrintable(problems.told[0]));
    for (int i = 0; i < 100; ++i)
        s->submit(picture);
    QTRY_VERIFY(s->framesDropped() >= 199u);
    QCoreApplication::processEvents();
    QCOMPARE(problems.told.size(), 1);
    s.reset(); // ends at once although the look-up would be tried again later
}

void TestSignOutputs::absentSignIsToldOnce()
{
    // A port on the loopback that nothing receives on.
    quint16 port = 0;
    {
        LoopbackSign gone(Protocol::Ddp);
        port = quint16(gone.address().section(u':', -1).toUInt());
    }
    Output o;
    o.width = 4;
    o.height = 4;
    SignSender s(Address{Protocol::Ddp, QStringLiteral("127.0.0.1"), port}, o);
    Problems problems(s);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The refusal comes back on a send after the first one.
    for (quint64 i = 1; i <= 20; ++i) {
        s.submit(picture);
        QTRY_COMPARE(s.framesHandled(), i);
    }
    QTRY_COMPARE(problems.told.size(), 1);
    QVERIFY2(problems.told[0].contains(u"nothing receives"), qPrintable(problems.told[0]));
    QVERIFY(s.framesDropped() > 0);
}

void TestSignOutputs::badAddressIsTold()
{
    Output o;
    o.address = QStringLiteral("http://wled.local");
    SignOutputs outputs({o}, SignPictures{});
    QSignalSpy spy(&outputs, &SignOutputs::problem);
    QVERIFY(spy.wait(5000));
    QVERIFY(outputs.outputs().empty());
    QVERIFY(spy[0][0].toString().contains(u"ddp://HOST[:PORT]"));
}

QTEST_MAIN(TestSignOutputs)
#include "tst_SignOutputs.moc"
