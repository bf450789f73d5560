#include "record/RecordingPlan.h"
#include "model/FileNames.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace recording {

Container containerFor(const QString &path)
{
    return path.endsWith(QLatin1String(".webm"), Qt::CaseInsensitive) ? Container::WebM : Container::Mp4;
}

int primingSamples(Container container)
{
    return container == Container::Mp4 ? kAacPriming : 0;
}

QSize encodedSize(QSize frame)
{
    return {(frame.width() + 1) / 2 * 2, (frame.height() + 1) / 2 * 2};
}

QStringList encoderArguments(const StreamFormat &f, Container container, const QString &output)
{
    const QSize out = encodedSize(f.frame);
    const QString fps = QString::number(f.fps);
    QStringList a = {
        QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
        QStringLiteral("error"), QStringLiteral("-y"),
    };
    a << QStringList{
        // The pictures: constant rate, so each frame's time is its index.
        QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("bgr0"),
        QStringLiteral("-video_size"),
        QStringLiteral("%1x%2").arg(f.frame.width()).arg(f.frame.height()),
        QStringLiteral("-framerate"), fps, QStringLiteral("-i"), QStringLiteral("pipe:0"),
        // The sound as mixed.
        QStringLiteral("-f"), f.samples == SampleFormat::F32 ? QStringLiteral("f32le") : QStringLiteral("s16le"),
        QStringLiteral("-ar"), QString::number(f.sampleRate), QStringLiteral("-ac"), QString::number(f.channels),
        QStringLiteral("-i"), QStringLiteral("pipe:%1").arg(kAudioDescriptor),
        QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
        QStringLiteral("-vf"),
        // Padded only when odd (the pad is one more copy of every frame).
        (out == f.frame ? QString() : QStringLiteral("pad=%1:%2:0:0:black,").arg(out.width()).arg(out.height()))
            + QStringLiteral("format=%1").arg(f.fullColour ? QStringLiteral("yuv444p") : QStringLiteral("yuv420p")),
        QStringLiteral("-r"), fps,
        // A key frame every two seconds: what a cut file loses is at most that.
        QStringLiteral("-g"), QString::number(f.fps * 2),
    };
    if (container == Container::WebM) {
        a << QStringLiteral("-c:v") << QStringLiteral("libvpx-vp9") << QStringLiteral("-deadline")
          << QStringLiteral("realtime") << QStringLiteral("-cpu-used") << QStringLiteral("8")
          << QStringLiteral("-row-mt") << QStringLiteral("1") << QStringLiteral("-b:v") << QStringLiteral("0")
          << QStringLiteral("-crf") << QStringLiteral("30") << QStringLiteral("-c:a") << QStringLiteral("libopus")
          << QStringLiteral("-b:a") << QStringLiteral("128k") << QStringLiteral("-f") << QStringLiteral("webm");
    } else {
        a << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
          << QStringLiteral("veryfast") << QStringLiteral("-crf") << QStringLiteral("18")
          // No reordered frames, which would move the pictures' start time.
          << QStringLiteral("-bf") << QStringLiteral("0")
          << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("192k")
          << QStringLiteral("-movflags") << QStringLiteral("+frag_keyframe+empty_moov+default_base_moof")
          << QStringLiteral("-f") << QStringLiteral("mp4");
    }
    a << output;
    return a;
}

int enlargement(double drawnScale, bool fullColour)
{
    if (fullColour || !(drawnScale > 0))
        return 1;
    // 1.0 / 0.999... must not become 3: a little below the next whole number counts as it.
    return std::max(1, int(std::ceil(2.0 / drawnScale - 1e-6)));
}

QString causeText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("ディスクがいっぱいです");
    case EFBIG: return QStringLiteral("ファイルの大きさの上限を超えました");
    case ENAMETOOLONG: return QStringLiteral("ファイル名が長すぎます");
    case EACCES:
    case EPERM: return QStringLiteral("書き込みの許可がありません");
    case EROFS: return QStringLiteral("読み取り専用の場所です");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("フォルダーがありません");
    case EIO: return QStringLiteral("ディスクの読み書きに失敗しました");
    case EMFILE:
    case ENFILE: return QStringLiteral("開いているファイルが多すぎます");
    case ENOMEM: return QStringLiteral("メモリーが足りません");
    case EPIPE: return QStringLiteral("ffmpeg がデータを受け取らなくなりました");
    default: return QStringLiteral("システムエラー %1").arg(error);
    }
}

QString encoderCause(const QByteArray &standardError)
{
    const QList<QByteArray> lines = standardError.trimmed().split('\n');
    const QByteArray last = lines.isEmpty() ? QByteArray() : lines.last().trimmed();
    // FFmpeg words a cause with the C library's English text of the error.
    static const struct {
        const char *words;
        int error;
    } kKnown[] = {
        {"No space left on device", ENOSPC}, {"Disk quota exceeded", EDQUOT}, {"File too large", EFBIG},
        {"File name too long", ENAMETOOLONG}, {"Permission denied", EACCES}, {"Operation not permitted", EPERM},
        {"Read-only file system", EROFS}, {"No such file or directory", ENOENT}, {"Input/output error", EIO},
        {"Cannot allocate memory", ENOMEM},
    };
    for (const auto &k : kKnown) {
        if (last.contains(k.words))
            return causeText(k.error);
    }
    return {};
}

bool holdsPictures(const QByteArray &head, qint64 fileSize, Container container)
{
    if (fileSize > kPlayableScanBytes)
        return true;
    if (container == Container::WebM)
        return head.contains(QByteArray("\x1f\x43\xb6\x75", 4)); // a Cluster
    return head.contains("moof") || head.contains("mdat");
}

QString defaultFileName(const QDateTime &when)
{
    return defaultRecordingName(when);
}

int64_t framesDue(int64_t samples, int sampleRate, int fps)
{
    if (samples < 0 || sampleRate <= 0)
        return 0;
    return samples * fps / sampleRate + 1;
}

} // namespace recording
