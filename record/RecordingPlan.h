#pragma once
// What a recording is made of, as plain values: the container a file name
// asks for, the encoder's arguments, the default file name and the frame
// clock that ties the pictures to the sound's samples.
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace recording {

constexpr int kDefaultFps = 30;
constexpr int kMinFps = 1;
constexpr int kMaxFps = 120;
// The encoder reads the frames on its standard input and the sound here.
constexpr int kAudioDescriptor = 3;
// Samples FFmpeg's AAC encoder puts before the sound, which a fragmented MP4
// cannot tell the player to skip: as many of the sound's first samples are
// left out, so that the rest plays with its pictures.
constexpr int kAacPriming = 1024;

enum class Container { Mp4, WebM };
// WebM for a name ending in .webm (any case), else MP4.
Container containerFor(const QString &path);
int primingSamples(Container container);

enum class SampleFormat { S16, F32 };

struct StreamFormat {
    QSize frame;       // pixels of the raw frames (BGRA, 4 bytes a pixel)
    int fps = kDefaultFps;
    int sampleRate = 44100;
    int channels = 2;
    SampleFormat samples = SampleFormat::S16;
};

// The encoder's argument list: raw frames on standard input, raw PCM on
// kAudioDescriptor, H.264/AAC in fragmented MP4 (a cut file still plays) or
// VP9/Opus in WebM, a constant frame rate, an odd size padded by one black
// row or column (the players' 4:2:0 needs even sizes).
QStringList encoderArguments(const StreamFormat &format, Container container, const QString &output);

// The size of the encoded picture for frames of `frame`.
QSize encodedSize(QSize frame);

// fareboard-20261220-193005.mp4
QString defaultFileName(const QDateTime &when);

// The number of frames that belong to the recording once `samples` sample
// frames have been mixed: every frame whose time has begun.
int64_t framesDue(int64_t samples, int sampleRate, int fps);

} // namespace recording
