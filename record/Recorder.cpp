#include "record/Recorder.h"

#include "platform/FileWrite.h"
#include "platform/HeldInput.h"
#include "record/EncoderFeed.h"
#include "record/FrameBuffer.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QWidget>

#include <SDL_audio.h>

#include <cstdio>
#include <cstring>

#include <malloc.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kAudioRingSeconds = 8; // sound that may wait for the encoder
constexpr int kFinishMs = 30000;    // an encoder that takes longer is ended
constexpr int kStderrKept = 4096;

QString texts_missing()
{
    return QStringLiteral("ffmpeg が見つかりません。録画には Debian の ffmpeg パッケージが必要です。");
}

} // namespace

Recorder::Recorder(audio::MixSource &mix, const Clock &clock, RecorderServices services, QObject *parent)
    : QObject(parent), m_mix(mix), m_clock(clock), m_services(std::move(services))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Recorder::tick);
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        if (m_process)
            m_process->kill();
    });
}

Recorder::~Recorder()
{
    if (isBusy())
        stopAndWait(kFinishMs);
}

namespace {

QString resolveProgram(const QString &program)
{
    if (program.contains(u'/')) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

} // namespace

bool Recorder::available() const
{
    return !resolveProgram(m_services.ffmpeg).isEmpty();
}

QString Recorder::unavailableReason() const
{
    return available() ? QString() : texts_missing();
}

QString Recorder::defaultPath() const
{
    QString folder = m_services.videosFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(recording::defaultFileName(m_clock.now()));
}

int64_t Recorder::samplesRecorded() const
{
    std::lock_guard lock(m_clockMutex);
    return m_samples;
}

bool Recorder::start(FrameSource &source, const QString &requestedPath, int fps, bool fullColour)
{
    if (isBusy())
        return false;
    auto refuse = [this](const QString &message) {
        m_source = nullptr;
        m_frames.reset();
        emit failed(message);
        return false;
    };
    const QString program = resolveProgram(m_services.ffmpeg);
    if (program.isEmpty())
        return refuse(texts_missing());
    if (fps < recording::kMinFps || fps > recording::kMaxFps)
        return refuse(QStringLiteral("録画のフレームレートは %1～%2 です。").arg(recording::kMinFps).arg(recording::kMaxFps));

    // Only a new file or a regular one (also through a link) is written. A
    // new file is written in place, so that a ride cut off by a crash is
    // still found (and plays) under its name; a file replaced keeps what it
    // holds until the end, when the file the encoder wrote beside it is
    // renamed over it.
    const QString asked = QFileInfo(requestedPath).absoluteFilePath();
    if (const QString problem = writeTargetProblem(asked); !problem.isEmpty())
        return refuse(QStringLiteral("録画ファイルを作成できません。通常のファイルではありません：\n%1\n（%2）")
                          .arg(asked, problem));
    QString path = asked;
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(asked).constData(), &old) == 0;
    if (replacing)
        path = QFileInfo(asked).canonicalFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    QString partPath;
    int partFd = -1;
    for (int attempt = 0; attempt < 16 && partFd < 0; ++attempt) {
        partPath = !replacing && attempt == 0 ? path : QStringLiteral("%1.%2.part").arg(path).arg(QRandomGenerator::global()->generate() % 1000000, 6, 10,
                                                              QLatin1Char('0'));
        // A new file gets the usual permissions (the umask applies), a
        // replaced one keeps its own.
        partFd = ::open(QFile::encodeName(partPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (partFd < 0 && errno != EEXIST)
            break;
    }
    if (partFd < 0)
        return refuse(QStringLiteral("録画ファイルを作成できません。フォルダーに書き込めません：\n%1\n（%2）")
                          .arg(folder, recording::causeText(errno)));
    if (replacing)
        ::fchmod(partFd, old.st_mode & 07777);
    ::close(partFd);

    // The sound's format; without a device, silence on the wall clock.
    recording::StreamFormat format;
    format.fps = fps;
    audio::DeviceFormat f;
    const bool device = m_mix.open(f);
    if (device) {
        format.sampleRate = f.frequency;
        format.channels = f.channels;
        format.samples = f.format == AUDIO_F32SYS ? recording::SampleFormat::F32 : recording::SampleFormat::S16;
        if (f.format != AUDIO_F32SYS && f.format != AUDIO_S16SYS) {
            QFile::remove(partPath);
            return refuse(QStringLiteral("録画できない音声形式です。"));
        }
    }
    m_bytesPerSampleFrame = format.channels * (format.samples == recording::SampleFormat::F32 ? 4 : 2);

    m_source = &source;
    const QSize drawn = source.frameSize();
    if (drawn.isEmpty()) {
        QFile::remove(partPath);
        return refuse(QStringLiteral("録画する画面がありません。"));
    }
    format.fullColour = fullColour;
    const int factor = recording::enlargement(source.drawnScale(), fullColour);
    format.frame = drawn * factor;
    m_frames = std::make_unique<FrameBuffer>(source, format.frame, factor);
    const QImage first = m_frames->frame();

    int video[2] = {-1, -1};
    int sound[2] = {-1, -1};
    if (::pipe2(video, O_CLOEXEC) != 0 || ::pipe2(sound, O_CLOEXEC) != 0) {
        for (int fd : {video[0], video[1], sound[0], sound[1]})
            if (fd >= 0)
                ::close(fd);
        QFile::remove(partPath);
        m_frames.reset();
        return refuse(QStringLiteral("録画を開始できません：%1").arg(recording::causeText(errno)));
    }

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program);
    m_process->setArguments(
        recording::encoderArguments(format, recording::containerFor(path), partPath));
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // In the child, between fork and exec: the read ends become standard
    // input and the sound descriptor (only calls safe there).
    const int videoRead = video[0], soundRead = sound[0];
    m_process->setChildProcessModifier([videoRead, soundRead] {
        const int v = ::fcntl(videoRead, F_DUPFD_CLOEXEC, 10);
        const int s = ::fcntl(soundRead, F_DUPFD_CLOEXEC, 10);
        if (v < 0 || s < 0 || ::dup2(v, 0) < 0 || ::dup2(s, recording::kAudioDescriptor) < 0)
            ::_exit(127);
    });
    connect(m_process.get(), &QProcess::readyReadStandardError, this, [this] {
        m_stderr += m_process->readAllStandardError();
        if (m_stderr.size() > kStderrKept)
            m_stderr = m_stderr.right(kStderrKept);
    });
    connect(m_process.get(), &QProcess::finished, this, &Recorder::processEnded);
    m_process->start();
    const bool started = m_process->waitForStarted(5000);
    ::close(video[0]);
    ::close(sound[0]);
    if (!started) {
        ::close(video[1]);
        ::close(sound[1]);
        m_process.reset();
        m_frames.reset();
        QFile::remove(partPath);
        return refuse(QStringLiteral("ffmpeg を起動できません：%1").arg(program));
    }

    m_feed = std::make_unique<EncoderFeed>(video[1], sound[1], size_t(first.sizeInBytes()),
                                           size_t(format.sampleRate) * size_t(m_bytesPerSampleFrame) * kAudioRingSeconds);
    m_format = format;
    m_path = path;
    m_partPath = partPath;
    m_stderr.clear();
    m_failure.clear();
    {
        std::lock_guard lock(m_clockMutex);
        m_samples = 0;
        m_framesAsked = 1;
        m_blockSamples = 0;
        m_blockNs = 0;
    }
    m_wakeWaiting = false;
    m_wall.start();
    m_skipBytes = size_t(recording::primingSamples(recording::containerFor(path))) * size_t(m_bytesPerSampleFrame);
    m_feed->pushFrames(first, 1);
    m_framesSent = 1;
    m_state = State::Recording;
    m_tapped = device && m_mix.attach(*this);
    if (!m_tapped)
        wakeAtNextFrame();
    emit recordingChanged(true);
    return true;
}

void Recorder::mixed(const uint8_t *stream, int bytes)
{
    if (bytes <= 0)
        return;
    feedAudio(stream, size_t(bytes));
    bool wake = false;
    {
        std::lock_guard lock(m_clockMutex);
        m_samples += bytes / m_bytesPerSampleFrame;
        m_blockSamples = bytes / m_bytesPerSampleFrame;
        m_blockNs = m_wall.nsecsElapsed();
        const int64_t due = recording::framesDue(m_samples, m_format.sampleRate, m_format.fps);
        if (due > m_framesAsked) {
            m_framesAsked = due;
            wake = true;
        }
    }
    // Frames have become due: the window's thread is woken for them (one
    // request at a time), and plans its next wake from this block.
    if (wake && !m_wakeWaiting.exchange(true))
        QMetaObject::invokeMethod(this, [this] {
            m_wakeWaiting = false;
            tick();
        }, Qt::QueuedConnection);
}

void Recorder::feedAudio(const uint8_t *bytes, size_t length)
{
    const size_t skip = std::min(m_skipBytes, length);
    m_skipBytes -= skip;
    if (length > skip)
        m_feed->pushAudio(bytes + skip, length - skip);
}

void Recorder::tick()
{
    if (m_state != State::Recording)
        return;
    if (m_feed->failed()) {
        abort(m_feed->error());
        return;
    }
    if (m_tapped) {
        // The mixer's clock moves a block at a time (a sound started now
        // begins at the end of what was mixed), which would take pictures at
        // uneven times. The pictures follow it as an even clock instead: the
        // last block's end run on with the wall clock, a block behind, and
        // never past what was mixed. A picture is then within a frame of its
        // sound either way.
        int64_t mixedSamples, block, blockNs;
        {
            std::lock_guard lock(m_clockMutex);
            mixedSamples = m_samples;
            block = m_blockSamples;
            blockNs = m_blockNs;
        }
        const int64_t rate = m_format.sampleRate;
        const int64_t since = m_wall.nsecsElapsed() - blockNs;
        const int64_t even = std::min(mixedSamples, mixedSamples - block + since * rate / 1000000000);
        sendFramesUpTo(even);
        // The next frame's time on that clock, a millisecond late rather than early.
        const int64_t nextSample = (m_framesSent * rate + m_format.fps - 1) / m_format.fps;
        const int64_t atNs = blockNs + (nextSample - mixedSamples + block) * 1000000000 / rate;
        const int64_t waitMs = (atNs - m_wall.nsecsElapsed()) / 1000000 + 1;
        // Past what was mixed: the next block wakes us.
        if (nextSample <= mixedSamples)
            m_timer.start(int(std::clamp<int64_t>(waitMs, 0, 1000)));
        return;
    }
    const int64_t wall = m_wall.nsecsElapsed() * m_format.sampleRate / 1000000000;
    int64_t samples;
    {
        std::lock_guard lock(m_clockMutex);
        samples = m_samples;
    }
    if (wall > samples) {
        const QByteArray silence(int((wall - samples) * m_bytesPerSampleFrame), '\0');
        feedAudio(reinterpret_cast<const uint8_t *>(silence.constData()), size_t(silence.size()));
        std::lock_guard lock(m_clockMutex);
        m_samples = wall;
    }
    sendFramesUpTo(wall);
    wakeAtNextFrame();
}

void Recorder::wakeAtNextFrame()
{
    // The next frame's time on the wall clock, a millisecond late rather than early.
    const int64_t nextNs = m_framesSent * int64_t(1000000000) / m_format.fps;
    const int64_t waitNs = nextNs - m_wall.nsecsElapsed();
    m_timer.start(int(std::clamp<int64_t>(waitNs / 1000000 + 1, 0, 1000)));
}

void Recorder::sendFramesUpTo(int64_t samples)
{
    const int64_t due = recording::framesDue(samples, m_format.sampleRate, m_format.fps);
    if (due <= m_framesSent)
        return;
    const QImage frame = m_frames->frame();
    if (!frame.isNull())
        m_feed->pushFrames(frame, due - m_framesSent);
    else
        m_feed->pushFrames(QImage(m_format.frame, QImage::Format_RGB32), due - m_framesSent);
    m_framesSent = due;
}

QImage FrameSource::picture()
{
    const QSize size = frameSize();
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p, QRegion(QRect(QPoint(), size)));
    return image;
}

void WidgetFrames::draw(QPainter &painter, const QRegion &area)
{
    if (m_widget)
        m_widget->render(&painter, area.boundingRect().topLeft(), area,
                         QWidget::RenderFlags(QWidget::DrawWindowBackground | QWidget::DrawChildren));
}

void Recorder::endFeed()
{
    m_timer.stop();
    if (m_tapped)
        m_mix.detach();
    m_tapped = false;
    // The pictures cover all of the sound.
    if (!m_feed->failed())
        sendFramesUpTo(samplesRecorded());
    m_feed->finish();
    m_state = State::Finishing;
    m_watchdog.start(kFinishMs);
    emit recordingChanged(false);
}

void Recorder::stop()
{
    if (m_state == State::Recording)
        endFeed();
}

void Recorder::abort(const QString &why)
{
    if (m_failure.isEmpty())
        m_failure = why;
    stop();
    // An encoder that cannot keep up is not waited for: what waits for it is
    // let go now, and it is asked to end what it wrote.
    if (m_feed)
        m_feed->abandon();
    if (m_process)
        m_process->terminate();
}

QString Recorder::encoderDetail() const
{
    const QList<QByteArray> lines = m_stderr.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.last()).trimmed();
}

void Recorder::processEnded()
{
    if (m_state == State::Recording)
        endFeed(); // the encoder went away by itself
    m_watchdog.stop();
    m_feed->abandon(); // the encoder is gone: nothing more is read
    m_feed->join();
    if (m_process) {
        m_stderr += m_process->readAllStandardError();
    }
    const bool clean = m_process && m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    // The encoder's own cause (a full disk) comes before the broken pipe it left behind.
    const QString cause = clean ? QString() : recording::encoderCause(m_stderr);
    QString why = cause.isEmpty() ? m_failure : cause;
    if (why.isEmpty() && m_feed->failed())
        why = m_feed->error();
    if (why.isEmpty() && !clean)
        why = QStringLiteral("ffmpeg が途中で終了しました");
    const QString detail = cause.isEmpty() && !clean ? encoderDetail() : QString();

    // What the encoder wrote becomes the file, also after a failure; a file
    // without a single picture (the encoder ended before its first
    // fragment) is not kept.
    QString kept;
    const QFileInfo part(m_partPath);
    bool playable = false;
    if (part.exists() && part.size() > 0) {
        QFile f(m_partPath);
        playable = f.open(QIODevice::ReadOnly)
            && recording::holdsPictures(f.read(recording::kPlayableScanBytes), part.size(), recording::containerFor(m_path));
    }
    if (!playable) {
        QFile::remove(m_partPath);
    } else if (m_partPath == m_path) {
        kept = m_path;
    } else if (moveFileReplacing(m_partPath, m_path).ok()) {
        kept = m_path;
    } else {
        kept = m_partPath;
    }

    if (m_process) {
        m_process->disconnect(this);
        m_process.release()->deleteLater(); // we are inside its signal
    }
    m_feed.reset();
    m_frames.reset();
    m_stderr.clear();
    // The frames and the sound that waited go back to the system now, not
    // at the next recording.
    ::malloc_trim(0);
    m_source = nullptr;
    m_state = State::Idle;
    const QString path = m_path;
    if (why.isEmpty() && kept == path) {
        emit finished(path);
        return;
    }
    QString message = QStringLiteral("録画を停止しました：%1").arg(why.isEmpty() ? QStringLiteral("ファイルを保存できません") : why);
    if (!detail.isEmpty())
        message += QStringLiteral("\n（ffmpeg の出力：%1）").arg(detail);
    message += kept.isEmpty() ? QStringLiteral("\n録画できた部分はありません。")
                              : QStringLiteral("\n録画できた部分は次のファイルにあります：\n%1").arg(kept);
    emit failed(message);
}

void Recorder::stopAndWait(int ms)
{
    if (!isBusy())
        return;
    stop();
    QEventLoop loop;
    const auto a = connect(this, &Recorder::finished, &loop, &QEventLoop::quit);
    const auto b = connect(this, &Recorder::failed, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (isBusy())
        execHoldingInput(loop);
    disconnect(a);
    disconnect(b);
    if (isBusy() && m_process) {
        m_process->kill();
        m_process->waitForFinished(2000);
        if (isBusy())
            processEnded();
    }
}
