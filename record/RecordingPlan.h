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
    // Every colour plane at full size (4:4:4): one-pixel dots keep their
    // colour, but fewer players play it than the usual 4:2:0.
    bool fullColour = false;
};

// The encoder's argument list: raw frames on standard input, raw PCM on
// kAudioDescriptor, H.264/AAC in fragmented MP4 (a cut file still plays) or
// VP9/Opus in WebM, a constant frame rate, an odd size padded by one black
// row or column (the players' 4:2:0 needs even sizes).
QStringList encoderArguments(const StreamFormat &format, Container container, const QString &output);

// The size of the encoded picture for frames of `frame`.
QSize encodedSize(QSize frame);

// How many times its drawn size a picture is recorded: a board drawn at
// `drawnScale` times its design size is recorded at least twice that size
// (4:2:0 keeps one colour per 2 × 2 pixels, which would turn one-pixel dots
// to another colour), in whole times so that every pixel becomes a square
// of the same colour; with full colour planes, or for a picture without a
// design size (`drawnScale` 0), as drawn.
int enlargement(double drawnScale, bool fullColour);

// The cause of a failed write or start, in the program's words.
QString causeText(int error);
// The cause the last line of the encoder's standard error names (a full
// disk ...), in the program's words; empty when it names none it knows.
QString encoderCause(const QByteArray &standardError);

// Whether the start of a file the encoder wrote (`head`, up to
// kPlayableScanBytes of it) holds any picture: MP4's first fragment, WebM's
// first cluster. A file larger than what is looked at counts as holding some.
constexpr qint64 kPlayableScanBytes = 1 << 20;
bool holdsPictures(const QByteArray &head, qint64 fileSize, Container container);

// fareboard-20261220-193005.mp4
QString defaultFileName(const QDateTime &when);

// The number of frames that belong to the recording once `samples` sample
// frames have been mixed: every frame whose time has begun.
int64_t framesDue(int64_t samples, int sampleRate, int fps);

} // namespace recording
