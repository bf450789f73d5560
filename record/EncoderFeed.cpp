#include "record/EncoderFeed.h"

#include "record/RecordingPlan.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Different frames waiting, at most (a frame repeated waits once): a
// stalled encoder holds this much and no more.
constexpr size_t kQueueBytes = 24u << 20;
constexpr size_t kMinQueued = 2;

// A write to a pipe whose reader has gone fails with EPIPE here instead of
// raising SIGPIPE for the whole program.
void blockSigpipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

} // namespace

EncoderFeed::EncoderFeed(int videoFd, int audioFd, size_t frameBytes, size_t audioRingBytes)
    : m_videoFd(videoFd), m_audioFd(audioFd), m_frameBytes(frameBytes),
      m_maxQueued(std::max(kMinQueued, frameBytes ? kQueueBytes / frameBytes : kMinQueued)),
      m_ring(std::max<size_t>(audioRingBytes, 4096))
{
    // Waits on a full pipe are made with poll, so that abandon() ends them.
    for (int fd : {m_videoFd, m_audioFd})
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_videoThread = std::thread([this] { videoLoop(); });
    m_audioThread = std::thread([this] { audioLoop(); });
}

EncoderFeed::~EncoderFeed()
{
    finish();
    join();
}

void EncoderFeed::abandon()
{
    m_abandoned = true;
    finish();
    // What waits is let go now, not when the threads end.
    std::deque<Queued> dropped;
    {
        std::lock_guard lock(m_videoMutex);
        dropped.swap(m_frames);
    }
}

void EncoderFeed::pushFrames(const QImage &frame, int64_t count)
{
    if (count <= 0)
        return;
    {
        std::lock_guard lock(m_videoMutex);
        if (m_finishing || m_videoDone)
            return;
        // The same picture again (nothing was redrawn) waits once.
        if (!m_frames.empty() && m_frames.back().frame.cacheKey() == frame.cacheKey()) {
            m_frames.back().count += count;
            return;
        }
        if (m_frames.size() >= m_maxQueued) {
            m_frames.back().count += count;
            m_framesRepeated += count;
            return;
        }
        m_frames.push_back({frame, count});
    }
    m_videoReady.notify_one();
}

bool EncoderFeed::pushAudio(const uint8_t *bytes, size_t length)
{
    {
        std::lock_guard lock(m_audioMutex);
        if (m_finishing || m_audioDone)
            return true;
        if (m_ring.size() - m_ringUsed < length) {
            m_failed = true;
            std::lock_guard e(m_errorMutex);
            if (m_error.isEmpty())
                m_error = QStringLiteral("ffmpeg の処理が音声に追いつきません");
            return false;
        }
        size_t end = (m_ringStart + m_ringUsed) % m_ring.size();
        const size_t first = std::min(length, m_ring.size() - end);
        std::memcpy(m_ring.data() + end, bytes, first);
        std::memcpy(m_ring.data(), bytes + first, length - first);
        m_ringUsed += length;
    }
    m_audioReady.notify_one();
    return true;
}

void EncoderFeed::finish()
{
    {
        std::lock_guard a(m_videoMutex);
        std::lock_guard b(m_audioMutex);
        m_finishing = true;
    }
    m_videoReady.notify_all();
    m_audioReady.notify_all();
}

void EncoderFeed::join()
{
    if (m_videoThread.joinable())
        m_videoThread.join();
    if (m_audioThread.joinable())
        m_audioThread.join();
}

size_t EncoderFeed::picturesWaiting()
{
    std::lock_guard lock(m_videoMutex);
    return m_frames.size();
}

QString EncoderFeed::error() const
{
    std::lock_guard e(m_errorMutex);
    return m_error;
}

void EncoderFeed::fail(const QString &why)
{
    std::lock_guard e(m_errorMutex);
    if (m_error.isEmpty())
        m_error = why;
    m_failed = true;
}

bool EncoderFeed::writeAll(int fd, const uint8_t *data, size_t length, const QString &what)
{
    while (length > 0) {
        if (m_abandoned)
            return false;
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            fail(QStringLiteral("%1を ffmpeg に渡せません（%2）").arg(what, recording::causeText(errno)));
            return false;
        }
        data += n;
        length -= size_t(n);
    }
    return true;
}

void EncoderFeed::videoLoop()
{
    blockSigpipe();
    for (;;) {
        Queued q;
        {
            std::unique_lock lock(m_videoMutex);
            m_videoReady.wait(lock, [this] { return m_finishing || !m_frames.empty(); });
            if (m_frames.empty())
                break; // finishing, all written
            // Only one copy at a time leaves the queue, so repeats added to
            // the last entry while it is written still count.
            Queued &front = m_frames.front();
            q.frame = front.frame;
            q.count = 1;
            if (--front.count == 0)
                m_frames.pop_front();
        }
        if (size_t(q.frame.sizeInBytes()) != m_frameBytes) {
            fail(QStringLiteral("録画の画像の大きさが合いません"));
            break;
        }
        if (!writeAll(m_videoFd, q.frame.constBits(), m_frameBytes, QStringLiteral("映像")))
            break;
        ++m_framesWritten;
    }
    {
        std::lock_guard lock(m_videoMutex);
        m_videoDone = true;
        m_frames.clear();
    }
    ::close(m_videoFd);
    m_videoFd = -1;
}

void EncoderFeed::audioLoop()
{
    blockSigpipe();
    std::vector<uint8_t> chunk;
    for (;;) {
        {
            std::unique_lock lock(m_audioMutex);
            m_audioReady.wait(lock, [this] { return m_finishing || m_ringUsed > 0; });
            if (m_ringUsed == 0)
                break;
            const size_t first = std::min(m_ringUsed, m_ring.size() - m_ringStart);
            chunk.assign(m_ring.begin() + ptrdiff_t(m_ringStart), m_ring.begin() + ptrdiff_t(m_ringStart + first));
            m_ringStart = (m_ringStart + first) % m_ring.size();
            m_ringUsed -= first;
        }
        if (!writeAll(m_audioFd, chunk.data(), chunk.size(), QStringLiteral("音声")))
            break;
        m_audioWritten += int64_t(chunk.size());
    }
    {
        std::lock_guard lock(m_audioMutex);
        m_audioDone = true;
        m_ringUsed = 0;
    }
    ::close(m_audioFd);
    m_audioFd = -1;
}
