#pragma once
// Records a window as it is drawn, with everything the mixer plays, into a
// video file through ffmpeg (a separate process fed on two pipes). The
// pictures are the window's own drawing (not the screen), taken whenever the
// sound's sample clock reaches the next frame's time, so picture and sound
// stay in step however long the ride. The window and the sound never wait
// for the encoder; a failing encoder or disk stops the recording and keeps
// what was written.
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "record/RecordingPlan.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

class EncoderFeed;

// What is recorded: the picture of now, drawn by its owner (not taken from
// the screen). A picture of another size is fitted into the first one's.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // The picture's size now, in its own pixels; empty: nothing to record.
    virtual QSize frameSize() = 0;
    // Draws `area` of the picture of now with `painter`, whose origin is the
    // picture's top-left corner (it may be scaled).
    virtual void draw(QPainter &painter, const QRegion &area) = 0;
    // The window whose repaints (its own and its children's) tell where the
    // picture changed, and where the picture's origin lies in it. nullptr:
    // the whole picture is drawn for every frame.
    virtual QWidget *repainted() { return nullptr; }
    virtual QPoint origin() { return {}; }
    // How large the picture is drawn against its design size (1 at 100 %);
    // 0 for a picture without one, which is recorded as drawn.
    virtual double drawnScale() { return 0; }
    // The picture of now, whole (RGB32 or with alpha).
    QImage picture();
};

// A widget's own drawing, as QWidget::render makes it; nothing once it is gone.
class WidgetFrames : public FrameSource {
public:
    explicit WidgetFrames(QWidget &widget) : m_widget(&widget) {}
    QSize frameSize() override { return m_widget ? m_widget->size() : QSize(); }
    void draw(QPainter &painter, const QRegion &area) override;
    QWidget *repainted() override { return m_widget; }

private:
    QPointer<QWidget> m_widget;
};

class FrameBuffer;

struct RecorderServices {
    // The encoder: a name looked up on PATH, or a path.
    QString ffmpeg = QStringLiteral("ffmpeg");
    // The folder of the default file name (the user's videos folder when empty).
    QString videosFolder;
};

class Recorder : public QObject, private audio::MixTap {
    Q_OBJECT
public:
    // The sound recorded is what `mix` puts out; the default file is named
    // from `clock`'s time.
    Recorder(audio::MixSource &mix, const Clock &clock, RecorderServices services = {}, QObject *parent = nullptr);
    ~Recorder() override; // a running recording is finished first

    // Whether the encoder is there; when not, why (for a tool tip).
    bool available() const;
    QString unavailableReason() const;

    // fareboard-<date>-<time>.mp4 in the videos folder, at the clock's now.
    QString defaultPath() const;

    bool isRecording() const { return m_state == State::Recording; }
    bool isBusy() const { return m_state != State::Idle; } // recording or finishing the file

    // Starts recording `source` at its size of now into `path`; the source
    // must outlive the recording. False, with failed() emitted, when it
    // cannot start.
    // With `fullColour` every colour plane is kept at full size (4:4:4) and
    // the picture is recorded as drawn; else a board is recorded at least
    // twice its design size (recording::enlargement).
    bool start(FrameSource &source, const QString &path, int fps = recording::kDefaultFps, bool fullColour = false);
    // Ends the recording; finished() follows when the file is complete.
    void stop();
    // Ends it and waits (painting, input held back) until the file is
    // complete or `ms` have passed: for quitting.
    void stopAndWait(int ms);

    QString path() const { return m_path; }
    // Sample frames mixed into the recording so far.
    int64_t samplesRecorded() const;

signals:
    void recordingChanged(bool recording);
    void finished(const QString &path);
    // The recording stopped, or could not start; what was written is kept.
    void failed(const QString &message);

private:
    enum class State { Idle, Recording, Finishing };
    void mixed(const uint8_t *stream, int bytes) override;
    // To the encoder, less the first samples the encoder's own priming replaces.
    void feedAudio(const uint8_t *bytes, size_t length);
    void tick();
    void wakeAtNextFrame(); // without the sound's clock: a timer to the next frame's time
    void sendFramesUpTo(int64_t samples);
    void endFeed();
    void abort(const QString &why);
    void processEnded();
    QString encoderDetail() const;

    audio::MixSource &m_mix;
    const Clock &m_clock;
    RecorderServices m_services;
    State m_state = State::Idle;
    FrameSource *m_source = nullptr;
    std::unique_ptr<FrameBuffer> m_frames;
    QString m_path;
    QString m_partPath;
    recording::StreamFormat m_format;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<EncoderFeed> m_feed;
    QTimer m_timer; // only without the sound's clock
    QTimer m_watchdog;
    QByteArray m_stderr;
    QString m_failure;
    int64_t m_framesSent = 0;

    // The sample clock, advanced by the audio thread.
    mutable std::mutex m_clockMutex;
    int64_t m_samples = 0;
    int m_bytesPerSampleFrame = 4;
    size_t m_skipBytes = 0; // written by whichever thread feeds the sound
    // The audio thread asks the window's thread for the frames due (one
    // request waiting at a time) instead of a timer polling the clock.
    int64_t m_framesAsked = 0;   // under m_clockMutex
    int64_t m_blockSamples = 0;  // the last block mixed, and when (m_wall), under m_clockMutex
    int64_t m_blockNs = 0;
    std::atomic<bool> m_wakeWaiting{false};
    QElapsedTimer m_wall;
    bool m_tapped = false; // false: no audio device, silence on the wall clock
};
