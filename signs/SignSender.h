#pragma once
// Sends one sign's frames from a thread of its own, so that neither a slow
// network nor a name that takes long to resolve holds the board up. A frame
// handed in while the one before is still waiting replaces it (dropped, not
// queued). A sign that cannot be reached is told once per kind of failure.
#include "model/Sign.h"
#include "platform/TestingAccess.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

struct sockaddr_storage;

class SignSender : public QObject {
    Q_OBJECT
public:
    SignSender(const sign::Address &address, const sign::Output &output, QObject *parent = nullptr);
    ~SignSender() override; // the thread ends; a frame not yet sent is left

    // Hands the picture of now to the thread and returns at once.
    void submit(const QImage &picture);

    quint64 framesSent() const { return m_sent; }
    // Replaced before they were sent, or left because the network was busy.
    quint64 framesDropped() const { return m_dropped; }
    // Sent, dropped while sending or failed: frames the thread is done with.
    quint64 framesHandled() const { return m_handled; }

signals:
    // What is wrong with the sign, once per kind (from the sending thread).
    void problem(const QString &message);

private:
    template <class> friend struct testing::Access; // tests only

    // The host's address for a socket: 0, or an errno-like failure with why.
    struct Resolved {
        bool ok = false;
        QString why;
        int family = 0;
        QByteArray sockaddr; // the raw socket address
    };
    using Resolver = std::function<Resolved(const QString &host, quint16 port)>;
    static Resolved resolveByName(const QString &host, quint16 port);

    void start(Resolver resolver);
    void run();
    bool connectSocket(const Resolved &to);
    void sendFrame(const QImage &picture);
    // Tells `message` unless a problem of this kind was told before.
    void tell(const QString &kind, const QString &message);

    SignSender(const sign::Address &address, const sign::Output &output, Resolver resolver);

    const sign::Address m_address;
    const sign::Output m_output;
    const QString m_name; // the address as the messages say it
    Resolver m_resolver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QImage m_pending;      // guarded by m_mutex
    bool m_hasPending = false;
    bool m_stop = false;
    std::atomic<quint64> m_sent{0}, m_dropped{0}, m_handled{0};
    int m_socket = -1;     // the thread's own
    int m_sequence = 0;
    std::set<QString> m_told;
    std::thread m_thread;  // last: started once the rest is made
};
