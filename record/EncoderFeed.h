#pragma once
// The pipes to the encoder, written by two threads of their own so that a
// slow or stalled encoder never holds up the window or the audio thread.
// Frames wait in a short queue (a picture repeated waits once, shared): when
// it is full, the newest frame is dropped and the last queued one is shown
// for its time instead, so the number of frames (the picture's clock) stays
// right. Sound waits in a ring sized for
// some seconds; a ring that overflows fails the feed.
#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class EncoderFeed {
public:
    // Takes the write ends of the two pipes; frames are of `frameBytes`.
    EncoderFeed(int videoFd, int audioFd, size_t frameBytes, size_t audioRingBytes);
    ~EncoderFeed(); // finishes, then waits for both threads

    // GUI thread, never blocks: `count` frames of this picture (RGB32).
    void pushFrames(const QImage &frame, int64_t count);
    // Any one thread (the audio thread), never blocks. False when the ring
    // had no room: the bytes are dropped and the feed has failed.
    bool pushAudio(const uint8_t *bytes, size_t length);
    // No more data: the threads write what waits, then close their pipes.
    void finish();
    // Gives up on what still waits (the encoder has ended): the threads end
    // even while a reader that never reads holds a pipe open.
    void abandon();
    // Waits for both threads (after finish() or abandon()).
    void join();

    bool failed() const { return m_failed.load(); }
    QString error() const;
    // Different pictures waiting for the encoder now.
    size_t picturesWaiting();
    int64_t framesWritten() const { return m_framesWritten.load(); }
    int64_t framesRepeated() const { return m_framesRepeated.load(); }
    int64_t audioBytesWritten() const { return m_audioWritten.load(); }

private:
    struct Queued {
        QImage frame;
        int64_t count;
    };
    void videoLoop();
    void audioLoop();
    void fail(const QString &why);
    // Writes all of it; false on an error (the reader gone) or when abandoned.
    bool writeAll(int fd, const uint8_t *data, size_t length, const QString &what);

    int m_videoFd;
    int m_audioFd;
    const size_t m_frameBytes;
    const size_t m_maxQueued;

    std::mutex m_videoMutex;
    std::condition_variable m_videoReady;
    std::deque<Queued> m_frames;

    std::mutex m_audioMutex;
    std::condition_variable m_audioReady;
    std::vector<uint8_t> m_ring;
    size_t m_ringStart = 0; // first byte waiting
    size_t m_ringUsed = 0;

    bool m_finishing = false; // set under both mutexes
    std::atomic<bool> m_abandoned{false};
    std::atomic<bool> m_videoDone{false};
    std::atomic<bool> m_audioDone{false};
    std::atomic<bool> m_failed{false};
    mutable std::mutex m_errorMutex;
    QString m_error;
    std::atomic<int64_t> m_framesWritten{0};
    std::atomic<int64_t> m_framesRepeated{0};
    std::atomic<int64_t> m_audioWritten{0};

    std::thread m_videoThread;
    std::thread m_audioThread;
};
