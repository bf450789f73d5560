#include "tools/signview/SignView.h"

#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kStatusHeight = 34; // two lines
constexpr int kMinWidth = 120;     // the status fits

} // namespace

SignView::SignView(const SignViewOptions &options, QWidget *parent)
    : QWidget(parent), m_options(options),
      m_leds(options.width, options.height, QImage::Format_RGB32)
{
    if (!m_options.port)
        m_options.port = m_options.flaschenTaschen ? sign::kFlaschenTaschenPort : sign::kDdpPort;
    m_leds.fill(Qt::black);
    m_clock.start();
    setFixedSize(std::max(kMinWidth, m_options.width * m_options.dot), m_options.height * m_options.dot + kStatusHeight);
    // The rate falls to 0 when nothing comes.
    auto *refresh = new QTimer(this);
    connect(refresh, &QTimer::timeout, this, [this] {
        updateTitle();
        update();
    });
    refresh->start(500);
    updateTitle();
}

SignView::~SignView()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SignView::listen(QString *why)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const QByteArray host = m_options.listen.toUtf8(), service = QByteArray::number(m_options.port);
    if (const int err = ::getaddrinfo(host.constData(), service.constData(), &hints, &found); err != 0 || !found) {
        *why = QStringLiteral("%1 is not an address to listen on (%2)").arg(m_options.listen, QString::fromLocal8Bit(::gai_strerror(err)));
        return false;
    }
    m_fd = ::socket(found->ai_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const bool bound = m_fd >= 0 && ::bind(m_fd, found->ai_addr, found->ai_addrlen) == 0;
    const int err = errno;
    ::freeaddrinfo(found);
    if (!bound) {
        *why = QStringLiteral("cannot listen on %1 port %2: %3")
                   .arg(m_options.listen)
                   .arg(m_options.port)
                   .arg(QString::fromLocal8Bit(std::strerror(err)));
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignView::readAll);
    return true;
}

void SignView::readAll()
{
    QByteArray buffer(sign::kMaxDatagram + 1, '\0');
    for (int i = 0; i < 1000; ++i) { // let the window paint between bursts
        const ssize_t n = ::recv(m_fd, buffer.data(), size_t(buffer.size()), 0);
        if (n < 0)
            return;
        take(buffer.left(n));
    }
}

void SignView::take(const QByteArray &datagram)
{
    if (m_options.flaschenTaschen) {
        if (const std::optional<sign::FlaschenTaschenImage> i = sign::readFlaschenTaschen(datagram))
            showFrame(i->rgb, i->width, i->x, i->y, i->layer);
        else
            ++m_refused;
        return;
    }
    const std::optional<sign::DdpPacket> p = sign::readDdp(datagram);
    if (!p) {
        ++m_refused;
        return;
    }
    if (const std::optional<QByteArray> frame = m_ddp.add(*p))
        showFrame(*frame, m_options.width, 0, 0, 0);
}

void SignView::showFrame(const QByteArray &rgb, int width, int x, int y, int layer)
{
    const int pixels = int(rgb.size() / 3);
    const uchar *in = reinterpret_cast<const uchar *>(rgb.constData());
    for (int i = 0; i < pixels; ++i) {
        const int lx = x + i % width, ly = y + i / width;
        if (lx >= m_leds.width() || ly >= m_leds.height())
            continue;
        const QRgb c = qRgb(in[3 * i], in[3 * i + 1], in[3 * i + 2]);
        // Above the background black is see-through, as FlaschenTaschen does.
        if (layer > 0 && (c & 0xFFFFFF) == 0)
            continue;
        m_leds.setPixel(lx, ly, c);
    }
    ++m_frames;
    const qint64 now = m_clock.elapsed();
    m_arrivals.push_back(now);
    while (!m_arrivals.empty() && m_arrivals.front() <= now - 1000)
        m_arrivals.pop_front();
    update();
}

double SignView::framesPerSecond() const
{
    const qint64 now = m_clock.elapsed();
    int n = 0;
    for (qint64 t : m_arrivals)
        n += t > now - 1000;
    return n;
}

void SignView::updateTitle()
{
    setWindowTitle(QStringLiteral("signview %1 %2:%3 - %4 fps")
                       .arg(m_options.flaschenTaschen ? QStringLiteral("FlaschenTaschen") : QStringLiteral("DDP"))
                       .arg(m_options.listen)
                       .arg(m_options.port)
                       .arg(framesPerSecond(), 0, 'f', 0));
}

void SignView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(12, 12, 12));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int d = m_options.dot;
    const qreal r = std::max(1.0, d * 0.4);
    p.translate((width() - m_leds.width() * d) / 2, 0);
    for (int y = 0; y < m_leds.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(m_leds.constScanLine(y));
        for (int x = 0; x < m_leds.width(); ++x) {
            const QRgb c = line[x];
            // An unlit LED still shows faintly, as on a panel.
            p.setBrush((c & 0xFFFFFF) ? QColor::fromRgb(c) : QColor(40, 40, 40));
            p.drawEllipse(QPointF(x * d + d / 2.0, y * d + d / 2.0), r, r);
        }
    }
    p.resetTransform();
    const QRect status(0, height() - kStatusHeight, width(), kStatusHeight);
    p.fillRect(status, Qt::black);
    p.setPen(Qt::lightGray);
    p.drawText(status.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("%1 x %2 LEDs\n%3 fps, %4 frames")
                   .arg(m_leds.width())
                   .arg(m_leds.height())
                   .arg(framesPerSecond(), 0, 'f', 0)
                   .arg(m_frames));
}
