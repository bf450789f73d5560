#pragma once
// What a start-up child reports at its first paint, for bench_startup: the
// monotonic clock (the parent took it just before exec), the resident memory
// and the shared libraries mapped. Qt only, so the reference programs link
// nothing else.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace startup {

inline qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// VmRSS of this process in kB.
inline qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Distinct shared objects mapped into this process.
inline int sharedLibraries()
{
    QFile f(QStringLiteral("/proc/self/maps"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> libs;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            libs.insert(line.mid(slash));
    }
    return int(libs.size());
}

// When `target`'s first paint pass has ended prints "painted <ns> rss <kB>
// libs <n>" and ends the event loop.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *target) : m_target(target) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_target && e->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Once the loop runs again the whole paint pass is done: the
            // window's children drawn too and the picture handed on.
            QTimer::singleShot(0, qApp, [] {
                const qint64 at = monotonicNs();
                std::printf("painted %lld rss %lld libs %d\n", qlonglong(at), qlonglong(residentKb()),
                            sharedLibraries());
                std::fflush(stdout);
                // exit(), not quit(): quit() first asks every window to close.
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
    // The first paint may come before the event loop runs, when exit() is lost.
    void waitForIt()
    {
        if (!m_done)
            qApp->exec();
    }

private:
    QWidget *m_target;
    bool m_done = false;
};

} // namespace startup
