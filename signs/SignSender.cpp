#include "signs/SignSender.h"

#include "signs/SignImage.h"
#include "signs/SignPacket.h"

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A name that does not resolve is looked up again this often, silently.
constexpr auto kResolveRetry = std::chrono::seconds(10);

} // namespace

SignSender::SignSender(const sign::Address &address, const sign::Output &output, QObject *parent)
    : QObject(parent), m_address(address), m_output(sign::bounded(output)), m_name(sign::addressText(address))
{
    start(&SignSender::resolveByName);
}

SignSender::SignSender(const sign::Address &address, const sign::Output &output, Resolver resolver)
    : m_address(address), m_output(sign::bounded(output)), m_name(sign::addressText(address))
{
    start(std::move(resolver));
}

void SignSender::start(Resolver resolver)
{
    m_resolver = std::move(resolver);
    m_thread = std::thread([this] { run(); });
}

SignSender::~SignSender()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

void SignSender::submit(const QImage &picture)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_hasPending) {
            ++m_dropped;
            ++m_handled;
        }
        m_pending = picture;
        m_hasPending = true;
    }
    m_wake.notify_one();
}

SignSender::Resolved SignSender::resolveByName(const QString &host, quint16 port)
{
    Resolved r;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    const int err = ::getaddrinfo(name.constData(), service.constData(), &hints, &found);
    if (err != 0 || !found) {
        r.why = QString::fromLocal8Bit(err == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(err));
        return r;
    }
    r.ok = true;
    r.family = found->ai_family;
    r.sockaddr = QByteArray(reinterpret_cast<const char *>(found->ai_addr), qsizetype(found->ai_addrlen));
    ::freeaddrinfo(found);
    return r;
}

void SignSender::tell(const QString &kind, const QString &message)
{
    if (!m_told.insert(kind).second)
        return;
    emit problem(QStringLiteral("fareboard: sign %1: %2").arg(m_name, message));
}

namespace {

QString errnoText(int err)
{
    switch (err) {
    case ENETUNREACH:
    case EHOSTUNREACH:
        return QStringLiteral("no route to the host; frames go nowhere until there is one");
    case ECONNREFUSED:
        return QStringLiteral("nothing receives on that port of the host (is the sign on?)");
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

} // namespace

bool SignSender::connectSocket(const Resolved &to)
{
    m_socket = ::socket(to.family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        tell(QStringLiteral("socket"), errnoText(errno));
        return false;
    }
    if (::connect(m_socket, reinterpret_cast<const sockaddr *>(to.sockaddr.constData()),
                  socklen_t(to.sockaddr.size())) != 0) {
        const int err = errno;
        ::close(m_socket);
        m_socket = -1;
        tell(QStringLiteral("errno %1").arg(err), errnoText(err));
        return false;
    }
    return true;
}

void SignSender::run()
{
    bool resolved = false;
    for (;;) {
        if (!resolved) {
            {
                std::lock_guard lock(m_mutex);
                if (m_stop)
                    return;
            }
            const Resolved to = m_resolver(m_address.host, m_address.port);
            if (to.ok)
                resolved = connectSocket(to);
            else
                tell(QStringLiteral("resolve"), QStringLiteral("the name %1 does not resolve (%2)").arg(m_address.host, to.why));
            if (!resolved) {
                std::unique_lock lock(m_mutex);
                // Frames meanwhile are dropped; the look-up is tried again.
                m_wake.wait_for(lock, kResolveRetry, [this] { return m_stop; });
                if (m_hasPending) {
                    m_pending = QImage();
                    m_hasPending = false;
                    ++m_dropped;
                    ++m_handled;
                }
                continue;
            }
        }
        QImage picture;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_hasPending; });
            if (m_stop)
                return;
            picture = std::move(m_pending);
            m_pending = QImage();
            m_hasPending = false;
        }
        sendFrame(picture);
        ++m_handled;
    }
}

void SignSender::sendFrame(const QImage &picture)
{
    const QByteArray leds = sign::ledBytes(sign::fitToSign(picture, m_output), m_output);
    QList<QByteArray> datagrams;
    if (m_address.protocol == sign::Protocol::Ddp) {
        m_sequence = m_sequence % 15 + 1;
        datagrams = sign::ddpPackets(leds, m_sequence);
    } else {
        const QByteArray one = sign::flaschenTaschenPacket(leds, m_output.width, m_output.height, m_output.offsetX,
                                                           m_output.offsetY, m_output.layer);
        if (one.isEmpty()) {
            tell(QStringLiteral("size"), QStringLiteral("a %1 x %2 picture does not fit into one FlaschenTaschen "
                                                        "datagram (%3 bytes at most); nothing is sent")
                                             .arg(m_output.width)
                                             .arg(m_output.height)
                                             .arg(sign::kMaxDatagram));
            ++m_dropped;
            return;
        }
        datagrams.append(one);
    }
    for (const QByteArray &d : datagrams) {
        if (::send(m_socket, d.constData(), size_t(d.size()), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0)
            continue;
        const int err = errno;
        // A full send buffer drops the rest of the frame; the next one comes.
        if (err != EAGAIN && err != EWOULDBLOCK && err != ENOBUFS)
            tell(QStringLiteral("errno %1").arg(err), errnoText(err));
        ++m_dropped;
        return;
    }
    ++m_sent;
}
