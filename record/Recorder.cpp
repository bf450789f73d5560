#include "record/Recorder.h"

#include "platform/FileWrite.h"
#include "platform/HeldInput.h"
#include "record/EncoderFeed.h"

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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTickMs = 5;          // how often the clock is read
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
    m_timer.setInterval(kTickMs);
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

bool Recorder::start(FrameSource &source, const QString &requestedPath, int fps)
{
    if (isBusy())
        return false;
    auto refuse = [this](const QString &message) {
        m_source = nullptr;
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
        return refuse(QStringLiteral("録画ファイルを作成できません。通常のファイルではありません：\n%1\n(%2)")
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
        return refuse(QStringLiteral("録画ファイルを作成できません。フォルダーに書き込めません：\n%1\n(%2)")
                          .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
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
    const QImage first = grabFrame();
    format.frame = first.size();
    if (first.isNull()) {
        QFile::remove(partPath);
        return refuse(QStringLiteral("録画する画面がありません。"));
    }

    int video[2] = {-1, -1};
    int sound[2] = {-1, -1};
    if (::pipe2(video, O_CLOEXEC) != 0 || ::pipe2(sound, O_CLOEXEC) != 0) {
        for (int fd : {video[0], video[1], sound[0], sound[1]})
            if (fd >= 0)
                ::close(fd);
        QFile::remove(partPath);
        return refuse(QStringLiteral("録画を開始できません：%1").arg(QString::fromLocal8Bit(std::strerror(errno))));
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
    }
    m_wall.start();
    m_skipBytes = size_t(recording::primingSamples(recording::containerFor(path))) * size_t(m_bytesPerSampleFrame);
    m_feed->pushFrames(first, 1);
    m_framesSent = 1;
    m_state = State::Recording;
    m_tapped = device && m_mix.attach(*this);
    m_timer.start();
    emit recordingChanged(true);
    return true;
}

void Recorder::mixed(const uint8_t *stream, int bytes)
{
    if (bytes <= 0)
        return;
    feedAudio(stream, size_t(bytes));
    std::lock_guard lock(m_clockMutex);
    m_samples += bytes / m_bytesPerSampleFrame;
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
    int64_t now = 0;
    if (m_tapped) {
        // Where a sound started now begins: at the end of what was mixed (the
        // clock is not run on between blocks, which would put a picture up to
        // a block after its sound).
        now = samplesRecorded();
    } else {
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
        now = wall;
    }
    sendFramesUpTo(now);
}

void Recorder::sendFramesUpTo(int64_t samples)
{
    const int64_t due = recording::framesDue(samples, m_format.sampleRate, m_format.fps);
    if (due <= m_framesSent)
        return;
    const QImage frame = grabFrame();
    if (!frame.isNull())
        m_feed->pushFrames(frame, due - m_framesSent);
    else
        m_feed->pushFrames(QImage(m_format.frame, QImage::Format_RGB32), due - m_framesSent);
    m_framesSent = due;
}

QImage WidgetFrames::recordedFrame()
{
    return m_widget ? m_widget->grab().toImage() : QImage();
}

QImage Recorder::grabFrame()
{
    if (!m_source)
        return {};
    const QImage shot = m_source->recordedFrame().convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || m_format.frame.isEmpty() || shot.size() == m_format.frame)
        return shot;
    // A window resized while recording: fitted into the recording's size.
    QImage frame(m_format.frame, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter p(&frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = shot.size().scaled(m_format.frame, Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((m_format.frame.width() - fitted.width()) / 2,
                             (m_format.frame.height() - fitted.height()) / 2),
                      fitted),
                shot);
    return frame;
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
    QString why = m_failure;
    if (why.isEmpty() && m_feed->failed())
        why = m_feed->error();
    if (why.isEmpty() && !clean)
        why = QStringLiteral("ffmpeg が終了しました");
    const QString detail = encoderDetail();

    // What the encoder wrote becomes the file, also after a failure.
    QString kept;
    const QFileInfo part(m_partPath);
    if (m_partPath == m_path) {
        if (part.exists() && part.size() > 0)
            kept = m_path;
        else
            QFile::remove(m_path);
    } else if (part.exists() && part.size() > 0) {
        if (writeTargetProblem(m_path).isEmpty()
            && ::rename(QFile::encodeName(m_partPath).constData(), QFile::encodeName(m_path).constData()) == 0)
            kept = m_path;
        else
            kept = m_partPath;
    } else {
        QFile::remove(m_partPath);
    }

    if (m_process) {
        m_process->disconnect(this);
        m_process.release()->deleteLater(); // we are inside its signal
    }
    m_feed.reset();
    m_source = nullptr;
    m_state = State::Idle;
    const QString path = m_path;
    if (why.isEmpty() && kept == path) {
        emit finished(path);
        return;
    }
    QString message = QStringLiteral("録画を停止しました：%1").arg(why.isEmpty() ? QStringLiteral("ファイルを保存できません") : why);
    if (!detail.isEmpty())
        message += QStringLiteral("\n(%1)").arg(detail);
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
