// Signs on the network: a receiver on the loopback gets the stop-name
// display's new name dot for dot, by DDP and by FlaschenTaschen; a sign that
// cannot be reached holds nothing up (frames are dropped, not queued, and
// handing one in never waits) and is told about once.
#include "display/ChimeiCtl_P.h"
#include "signs/SignAccess.h"
#include "signs/SignOutputs.h"
#include "signs/SignPacket.h"

#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>

#include <condition_variable>
#include <mutex>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sign;

namespace {

// A sign on the loopback: every frame it puts together from what arrives.
class LoopbackSign : public QObject {
    Q_OBJECT
public:
    explicit LoopbackSign(Protocol protocol) : m_protocol(protocol)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            qFatal("no loopback socket");
        m_port = ntohs(a.sin_port);
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &LoopbackSign::readAll);
    }
    ~LoopbackSign() override
    {
        m_notifier.reset();
        ::close(m_fd);
    }
    QString address() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_protocol == Protocol::Ddp ? "ddp" : "ft").arg(m_port);
    }
    QList<QByteArray> frames;

signals:
    void frame();

private:
    void readAll()
    {
        QByteArray buffer(65536, '\0');
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer.data(), size_t(buffer.size()), 0);
            if (n < 0)
                return;
            const QByteArray d = buffer.left(n);
            if (m_protocol == Protocol::Ddp) {
                if (const std::optional<DdpPacket> p = readDdp(d))
                    if (const std::optional<QByteArray> f = m_ddp.add(*p))
                        take(*f);
            } else if (const std::optional<FlaschenTaschenImage> i = readFlaschenTaschen(d)) {
                take(i->rgb);
            }
        }
    }
    void take(const QByteArray &f)
    {
        frames.append(f);
        emit frame();
    }
    Protocol m_protocol;
    int m_fd = -1;
    quint16 m_port = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    DdpFrames m_ddp;
};

class ChimeiDots : public SignPicture {
public:
    explicit ChimeiDots(ChimeiCtl_P &c) : m_c(c) {}
    QImage signPicture() override { return m_c.dots(); }

private:
    ChimeiCtl_P &m_c;
};

// The LEDs as the display shows them on the screen: the control drawn as
// it paints, one dot on the 2-pixel pitch from its seventh pixel across (the
// canvas stands 4 pixels in, its dots 2 more).
QByteArray shownLeds(ChimeiCtl_P &c)
{
    const QImage shot = c.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb fore = 0xFF000000u | toQColor(c.ForeColor()).rgb();
    QByteArray leds;
    for (int r = 0; r < kStopNameRows; ++r)
        for (int col = 0; col < kStopNameColumns; ++col) {
            const bool lit = shot.pixel(6 + 2 * col, 2 * r) == fore;
            leds += lit ? QByteArray(1, char(qRed(fore))) + char(qGreen(fore)) + char(qBlue(fore))
                        : QByteArray(3, '\0');
        }
    return leds;
}

int litCount(const QByteArray &leds)
{
    int n = 0;
    for (qsizetype i = 0; i < leds.size(); i += 3)
        n += leds[i] || leds[i + 1] || leds[i + 2];
    return n;
}

// Waits for frames until one differs from `old`; that one, or empty.
QByteArray nextChange(LoopbackSign &receiver, QSignalSpy &spy, const QByteArray &old)
{
    for (int waits = 0; waits < 50; ++waits) {
        while (!receiver.frames.isEmpty()) {
            const QByteArray f = receiver.frames.takeFirst();
            if (f != old)
                return f;
        }
        if (!spy.wait(5000))
            return {};
    }
    return {};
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
    QSignalSpy spy(&receiver, &LoopbackSign::frame);
    ChimeiCtl_P chimei;
    chimei.setForeColor(rgb(0xFF, 0xBE, 0x00));
    chimei.SetChimei(QStringLiteral("市役所前"));
    ChimeiDots dots(chimei);
    Output o;
    o.address = receiver.address();
    SignOutputs outputs({o}, SignPictures{&dots, nullptr});
    connect(&chimei, &ChimeiCtl_P::dotsChanged, &outputs, &SignOutputs::stopNameChanged);

    const QByteArray first = nextChange(receiver, spy, QByteArray());
    QCOMPARE(first.size(), 16 * 96 * 3);
    QCOMPARE(first, shownLeds(chimei));
    QVERIFY(litCount(first) > 40);

    // The board steps: the next stop's name is what arrives next.
    chimei.SetChimei(QStringLiteral("駅前"));
    const QByteArray second = nextChange(receiver, spy, first);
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
