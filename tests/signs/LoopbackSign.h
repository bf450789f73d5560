#pragma once
// A sign on the loopback for the tests: it puts frames together from what
// arrives and tells each; and the LEDs a stop-name display shows on the
// screen, taken from its painted pixels.
#include "display/ChimeiCtl_P.h"
#include "model/Sign.h"
#include "signs/SignOutputs.h"
#include "signs/SignPacket.h"

#include <QObject>
#include <QSignalSpy>
#include <QSocketNotifier>

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A sign on the loopback: every frame it puts together from what arrives.
class LoopbackSign {
public:
    explicit LoopbackSign(sign::Protocol protocol) : m_protocol(protocol)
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
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readAll(); });
    }
    ~LoopbackSign()
    {
        m_notifier.reset();
        ::close(m_fd);
    }
    QString address() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_protocol == sign::Protocol::Ddp ? "ddp" : "ft").arg(m_port);
    }
    QList<QByteArray> frames;
    // Datagrams arrived (and were read): the event to wait on.
    QSocketNotifier &arrivals() { return *m_notifier; }

private:
    void readAll()
    {
        QByteArray buffer(65536, '\0');
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer.data(), size_t(buffer.size()), 0);
            if (n < 0)
                return;
            const QByteArray d = buffer.left(n);
            if (m_protocol == sign::Protocol::Ddp) {
                if (const std::optional<sign::DdpPacket> p = sign::readDdp(d))
                    if (const std::optional<QByteArray> f = m_ddp.add(*p))
                        take(*f);
            } else if (const std::optional<sign::FlaschenTaschenImage> i = sign::readFlaschenTaschen(d)) {
                take(i->rgb);
            }
        }
    }
    void take(const QByteArray &f) { frames.append(f); }
    sign::Protocol m_protocol;
    int m_fd = -1;
    quint16 m_port = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    sign::DdpFrames m_ddp;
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
inline QByteArray shownLeds(ChimeiCtl_P &c)
{
    const QImage shot = c.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb fore = 0xFF000000u | toQColor(c.ForeColor()).rgb();
    QByteArray leds;
    for (int r = 0; r < sign::kStopNameRows; ++r)
        for (int col = 0; col < sign::kStopNameColumns; ++col) {
            const bool lit = shot.pixel(6 + 2 * col, 2 * r) == fore;
            leds += lit ? QByteArray(1, char(qRed(fore))) + char(qGreen(fore)) + char(qBlue(fore))
                        : QByteArray(3, '\0');
        }
    return leds;
}

// Waits for frames until one differs from `old`; that one, or empty.
inline QByteArray nextChange(LoopbackSign &receiver, const QByteArray &old)
{
    QSignalSpy spy(&receiver.arrivals(), &QSocketNotifier::activated);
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

} // namespace
