#pragma once
// Reading back what a recording holds, through Debian's ffprobe and ffmpeg:
// its streams, its sound as samples and its pictures as RGB frames.
#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace media {

inline bool toolsThere()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

inline QByteArray run(const QString &program, const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

struct Streams {
    bool read = false;
    QString video, audio; // codec names
    int width = 0, height = 0;
    QString frameRate;    // "30/1"
    double duration = 0;  // seconds, of the file
    double videoStart = 0, audioStart = 0; // seconds: when a player shows the first frame, plays the first sample
    int sampleRate = 0;
};

inline Streams probe(const QString &file)
{
    const QByteArray json = run(QStringLiteral("ffprobe"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                 QStringLiteral("stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,start_time:"
                                                "format=duration"),
                                 QStringLiteral("-of"), QStringLiteral("json"), file});
    Streams s;
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    if (o.isEmpty())
        return s;
    s.read = true;
    for (const QJsonValue &v : o.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject st = v.toObject();
        if (st.value(QStringLiteral("codec_type")).toString() == QLatin1String("video")) {
            s.video = st.value(QStringLiteral("codec_name")).toString();
            s.width = st.value(QStringLiteral("width")).toInt();
            s.height = st.value(QStringLiteral("height")).toInt();
            s.frameRate = st.value(QStringLiteral("r_frame_rate")).toString();
            s.videoStart = st.value(QStringLiteral("start_time")).toString().toDouble();
        } else if (st.value(QStringLiteral("codec_type")).toString() == QLatin1String("audio")) {
            s.audio = st.value(QStringLiteral("codec_name")).toString();
            s.sampleRate = st.value(QStringLiteral("sample_rate")).toString().toInt();
            s.audioStart = st.value(QStringLiteral("start_time")).toString().toDouble();
        }
    }
    s.duration = o.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    return s;
}

// The sound, mono, at `rate`.
inline std::vector<int16_t> decodeAudio(const QString &file, int rate = 44100)
{
    const QByteArray b = run(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                              QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-ac"), QStringLiteral("1"),
                              QStringLiteral("-ar"), QString::number(rate), QStringLiteral("-f"),
                              QStringLiteral("s16le"), QStringLiteral("-")});
    std::vector<int16_t> s(size_t(b.size()) / 2);
    std::memcpy(s.data(), b.constData(), s.size() * 2);
    return s;
}

// Every frame as stored (no frame added or dropped), `size` each.
inline std::vector<QImage> decodeFrames(const QString &file, QSize size)
{
    const QByteArray b = run(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                              QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-fps_mode"),
                              QStringLiteral("passthrough"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")});
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 3;
    std::vector<QImage> frames;
    for (qsizetype at = 0; bytes > 0 && at + bytes <= b.size(); at += bytes) {
        QImage f(reinterpret_cast<const uchar *>(b.constData() + at), size.width(), size.height(),
                 size.width() * 3, QImage::Format_RGB888);
        frames.push_back(f.copy());
    }
    return frames;
}

// Runs `each` on every frame as stored, `size` each, as they are decoded
// (a long recording never has to fit in memory). False when none decoded.
template<class Each>
bool forEachFrame(const QString &file, QSize size, Each &&each)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file, QStringLiteral("-map"),
             QStringLiteral("0:v"), QStringLiteral("-fps_mode"), QStringLiteral("passthrough"), QStringLiteral("-f"),
             QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")});
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 3;
    QByteArray pending;
    bool any = false;
    auto consume = [&] {
        pending += p.readAllStandardOutput();
        qsizetype at = 0;
        for (; at + bytes <= pending.size(); at += bytes) {
            const QImage f(reinterpret_cast<const uchar *>(pending.constData() + at), size.width(), size.height(),
                           size.width() * 3, QImage::Format_RGB888);
            each(f);
            any = true;
        }
        pending.remove(0, at);
    };
    while (p.waitForReadyRead(30000))
        consume();
    p.waitForFinished(30000);
    consume();
    return any;
}

// Where sound starts after at least `quietSamples` of silence.
inline std::vector<int64_t> onsets(const std::vector<int16_t> &s, int threshold, int64_t quietSamples)
{
    std::vector<int64_t> found;
    int64_t quiet = quietSamples; // the start counts as after silence
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(int(s[i])) >= threshold) {
            if (quiet >= quietSamples)
                found.push_back(int64_t(i));
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return found;
}

} // namespace media
