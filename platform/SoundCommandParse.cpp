// The command grammar and the header checks of the sound files: pure
// functions, so the fuzz target can drive them without an audio device.
#include "platform/SoundCommands.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace soundcmd {
namespace {

bool is(const QString &word, const char *keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

QStringList words(QStringView text)
{
    return text.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

std::optional<Command> parseOpen(QStringView rest)
{
    // The path runs from the first quote to the last one, so whatever it
    // holds (quotes and keywords included) stays part of the path.
    rest = rest.trimmed();
    if (!rest.startsWith(QLatin1Char('"')))
        return std::nullopt;
    const qsizetype close = rest.lastIndexOf(QLatin1Char('"'));
    if (close <= 0)
        return std::nullopt;
    Command c;
    c.verb = Verb::Open;
    c.path = rest.mid(1, close - 1).toString();
    if (c.path.isEmpty())
        return std::nullopt;
    const QStringList w = words(rest.mid(close + 1));
    if (w.size() < 4 || w.size() > 5 || !is(w[0], "type") || !is(w[2], "alias"))
        return std::nullopt;
    if (is(w[1], "waveaudio"))
        c.type = DeviceType::WaveAudio;
    else if (is(w[1], "mpegvideo"))
        c.type = DeviceType::MpegVideo;
    else if (is(w[1], "sequencer"))
        c.type = DeviceType::Sequencer;
    else
        return std::nullopt;
    c.alias = w[3];
    if (w.size() == 5 && !is(w[4], "wait"))
        return std::nullopt;
    c.wait = w.size() == 5;
    return c;
}

// --- header readers; every read is bounds-checked ---

uint32_t le32(const QByteArray &b, qsizetype at)
{
    auto u = [&](qsizetype i) { return uint32_t(uint8_t(b[at + i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}
uint16_t le16(const QByteArray &b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t be32(const QByteArray &b, qsizetype at)
{
    auto u = [&](qsizetype i) { return uint32_t(uint8_t(b[at + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}
uint16_t be16(const QByteArray &b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1]));
}

qsizetype id3v2Size(const QByteArray &b)
{
    if (b.size() < 10 || !b.startsWith("ID3"))
        return 0;
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (uint8_t(b[i]) & 0x7f);
    size += 10;
    if (uint8_t(b[5]) & 0x10)
        size += 10; // footer
    return size;
}

// One MPEG audio frame header: its length in bytes and its samples.
struct MpegFrame {
    int bytes = 0;
    int samples = 0;
    int rate = 0;
};

std::optional<MpegFrame> mpegFrame(const QByteArray &b, qsizetype at)
{
    if (at + 4 > b.size())
        return std::nullopt;
    const uint32_t h = be32(b, at);
    if ((h & 0xffe00000u) != 0xffe00000u)
        return std::nullopt;
    const int version = (h >> 19) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (h >> 17) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = (h >> 12) & 15;
    const int rateIndex = (h >> 10) & 3;
    const int padding = (h >> 9) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt; // reserved, or free format (no length in the header)
    static const int kbpsV1[3][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};     // III
    static const int kbpsV2[2][15] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};         // II, III
    static const int rates[3] = {44100, 48000, 32000};
    const bool v1 = version == 3;
    const int l = 3 - layer; // 0: I, 1: II, 2: III
    const int kbps = v1 ? kbpsV1[l][bitrateIndex] : kbpsV2[l == 0 ? 0 : 1][bitrateIndex];
    const int rate = rates[rateIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
    MpegFrame f;
    f.rate = rate;
    if (l == 0) {
        f.samples = 384;
        f.bytes = (12 * kbps * 1000 / rate + padding) * 4;
    } else {
        f.samples = (l == 2 && !v1) ? 576 : 1152;
        f.bytes = f.samples / 8 * kbps * 1000 / rate + padding;
    }
    if (f.bytes < 4)
        return std::nullopt;
    return f;
}

// The first frame header at or after a position, if any.
qsizetype nextMpegFrame(const QByteArray &b, qsizetype from)
{
    for (qsizetype i = from; i + 4 <= b.size(); ++i)
        if (uint8_t(b[i]) == 0xff && mpegFrame(b, i))
            return i;
    return -1;
}

enum class Num { Ok, CutOff, TooLong };

// A variable-length number of at most four bytes.
Num varLen(const QByteArray &b, qsizetype &at, qsizetype end, uint32_t &v)
{
    v = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end)
            return Num::CutOff;
        const uint8_t c = uint8_t(b[at++]);
        v = v << 7 | (c & 0x7f);
        if (!(c & 0x80))
            return Num::Ok;
    }
    return Num::TooLong;
}

// The structure the renderer must agree on, checked whole: a file it could
// read differently from this reader refuses to tell a length. The renderer
// takes chunk and event lengths on trust and reads on past them (a tempo
// event of more than three bytes has its rest read as events), so every
// length must lie within its track and every track must end in its own
// end-of-track event; numbers of more than four bytes, data without a
// status, stray system messages, SMPTE time and more events than a jingle
// needs are refused too.
std::optional<double> midiSeconds(const QByteArray &b)
{
    if (b.size() < 14 || !b.startsWith("MThd"))
        return std::nullopt;
    const qsizetype headerLen = qsizetype(be32(b, 4));
    if (headerLen < 6 || headerLen > b.size() - 8)
        return std::nullopt;
    const uint16_t format = be16(b, 8);
    const uint16_t tracks = be16(b, 10);
    const uint16_t division = be16(b, 12);
    if (format > 2 || tracks == 0 || (format == 0 && tracks != 1))
        return std::nullopt;
    if (division == 0 || (division & 0x8000))
        return std::nullopt;
    // Tempo changes from every track, then the end of the song through them.
    std::map<uint64_t, uint32_t> tempo{{0, 500000}};
    uint64_t songEnd = 0;
    uint64_t trackStart = 0; // format 2 plays its tracks one after another
    qsizetype events = 0;
    qsizetype at = 8 + headerLen;
    for (int t = 0; t < tracks; ++t) {
        if (at + 8 > b.size() || b.mid(at, 4) != "MTrk")
            return std::nullopt;
        const qsizetype len = qsizetype(be32(b, at + 4));
        at += 8;
        if (len > b.size() - at)
            return std::nullopt;
        const qsizetype end = at + len;
        uint64_t tick = trackStart;
        uint8_t status = 0;
        qsizetype p = at;
        bool ended = false;
        auto dataBytes = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (p >= end || (uint8_t(b[p++]) & 0x80))
                    return false;
            return true;
        };
        while (!ended) {
            uint32_t delta = 0;
            if (varLen(b, p, end, delta) != Num::Ok || p >= end)
                return std::nullopt;
            if (++events > kMaxMidiEvents)
                return std::nullopt;
            tick += delta;
            const uint8_t c = uint8_t(b[p++]);
            if (c == 0xff || c == 0xf0 || c == 0xf7) {
                uint8_t type = 0;
                if (c == 0xff) {
                    if (p >= end)
                        return std::nullopt;
                    type = uint8_t(b[p++]);
                }
                uint32_t n = 0;
                if (varLen(b, p, end, n) != Num::Ok || n > uint32_t(end - p))
                    return std::nullopt;
                if (c == 0xff && type == 0x51) {
                    if (n != 3)
                        return std::nullopt;
                    const uint32_t us = uint32_t(uint8_t(b[p])) << 16 | uint32_t(uint8_t(b[p + 1])) << 8
                        | uint8_t(b[p + 2]);
                    // The renderer's samples per tick overflow past about
                    // 0.7 s a tick: half a second is the most a tick may last.
                    if (us == 0 || us > uint32_t(kMaxMidiTickMicroseconds) * division)
                        return std::nullopt;
                    tempo[tick] = us;
                } else if (c == 0xff && type == 0x2f) {
                    if (n != 0)
                        return std::nullopt;
                    ended = true;
                }
                p += n;
                continue;
            }
            if (c & 0x80) {
                if (c >= 0xf0)
                    return std::nullopt; // no other system message belongs in a file
                status = c;
            } else if (status) {
                --p; // running status: c was the first data byte
            } else {
                return std::nullopt;
            }
            const int hi = status >> 4;
            if (!dataBytes((hi == 0xc || hi == 0xd) ? 1 : 2))
                return std::nullopt;
        }
        // The renderer counts ticks in 31 bits.
        if (tick >= (uint64_t(1) << 31))
            return std::nullopt;
        songEnd = std::max(songEnd, tick);
        if (format == 2)
            trackStart = tick;
        at = end; // bytes after the end-of-track event are skipped
    }
    double seconds = 0;
    uint64_t from = 0;
    uint32_t us = 500000;
    for (const auto &[tick, value] : tempo) {
        if (tick >= songEnd)
            break;
        seconds += double(tick - from) * us / 1e6 / division;
        from = tick;
        us = value;
    }
    seconds += double(songEnd - from) * us / 1e6 / division;
    return seconds;
}

std::optional<double> waveSeconds(const QByteArray &b)
{
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return std::nullopt;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0, byteRate = 0;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype len = qsizetype(le32(b, at + 4));
        at += 8;
        // The loader takes a chunk's length on trust and allocates it whole
        // (up to 4 GB) before it reads: a chunk must fit in the file.
        if (len > b.size() - at)
            return std::nullopt;
        const qsizetype avail = len;
        if (id == "fmt " && avail >= 16) {
            format = le16(b, at);
            channels = le16(b, at + 2);
            rate = le32(b, at + 4);
            byteRate = le32(b, at + 8);
            bits = le16(b, at + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || channels == 0 || rate == 0)
                return std::nullopt;
            const double bytes = double(avail);
            double s = 0;
            if ((format == 1 || format == 3) && bits > 0)
                s = bytes / (double(rate) * channels * ((bits + 7) / 8));
            else // coded: at least 4 bits a sample, whatever the header claims
                s = std::max(byteRate ? bytes / byteRate : 0.0, bytes * 2 / (double(rate) * channels));
            return s;
        }
        at += avail + (len & 1);
    }
    return std::nullopt;
}

// The frames from the first to the end of the last, their playing time, and
// the junk between them.
struct MpegWalk {
    qsizetype first = -1;
    qsizetype end = 0;
    double seconds = 0;
    qsizetype junk = 0;
};

MpegWalk walkMpeg(const QByteArray &b)
{
    MpegWalk w;
    const qsizetype tag = id3v2Size(b);
    qsizetype at = nextMpegFrame(b, tag);
    w.first = at;
    if (at < 0)
        return w;
    w.junk = at - std::min(tag, at);
    while (at >= 0) {
        const auto f = mpegFrame(b, at);
        w.seconds += double(f->samples) / f->rate;
        const qsizetype next = at + f->bytes;
        w.end = std::min(next, b.size());
        if (next + 4 <= b.size() && mpegFrame(b, next)) {
            at = next;
            continue;
        }
        at = nextMpegFrame(b, next);
        w.junk += (at < 0 ? b.size() : at) - w.end;
    }
    return w;
}

std::optional<double> mpegSeconds(const QByteArray &b)
{
    const MpegWalk w = walkMpeg(b);
    if (w.first < 0)
        return std::nullopt;
    // Decoders resync past junk and may find frames there that this reader
    // does not count (free format): junk counts as the shortest frames.
    constexpr double kSecondsPerJunkByte = 576.0 / 8000 / 13;
    return w.seconds + double(w.junk) * kSecondsPerJunkByte;
}

} // namespace

std::optional<Command> parse(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QString verb = (space < 0 ? t : t.left(space)).toString();
    const QStringView rest = space < 0 ? QStringView() : t.mid(space + 1);
    if (is(verb, "open"))
        return parseOpen(rest);
    const QStringList w = words(rest);
    Command c;
    if (is(verb, "play")) {
        if (w.size() < 3 || w.size() > 4 || !is(w[1], "from") || w[2] != QLatin1String("0"))
            return std::nullopt;
        if (w.size() == 4 && !is(w[3], "wait"))
            return std::nullopt;
        c.verb = Verb::Play;
        c.wait = w.size() == 4;
    } else if (is(verb, "stop") || is(verb, "close")) {
        if (w.size() != 1)
            return std::nullopt;
        c.verb = is(verb, "stop") ? Verb::Stop : Verb::Close;
    } else {
        return std::nullopt;
    }
    c.alias = w[0];
    return c;
}

bool contentMatches(DeviceType type, const QByteArray &b)
{
    switch (type) {
    case DeviceType::WaveAudio:
        return b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WAVE";
    case DeviceType::Sequencer:
        return b.startsWith("MThd");
    case DeviceType::MpegVideo: {
        // A tag, then frames; or frames from the first byte.
        const qsizetype tag = id3v2Size(b);
        if (tag > 0)
            return b.size() > tag && nextMpegFrame(b, tag) >= 0;
        return mpegFrame(b, 0).has_value();
    }
    }
    return false;
}

QByteArray mpegFramesOnly(const QByteArray &content)
{
    const MpegWalk w = walkMpeg(content);
    if (w.first < 0)
        return {};
    // A tag of padding only, so the decoder still knows the stream for MPEG.
    QByteArray out("ID3\x03\x00\x00\x00\x00\x00\x0a", 10);
    out.append(10, '\0');
    out.append(content.constData() + w.first, w.end - w.first);
    // Silence at the end, where the tag reader looks for tags of its own.
    out.append(128, '\0');
    return out;
}

std::optional<double> estimatedSeconds(DeviceType type, const QByteArray &content)
{
    switch (type) {
    case DeviceType::WaveAudio:
        return waveSeconds(content);
    case DeviceType::MpegVideo:
        return mpegSeconds(content);
    case DeviceType::Sequencer:
        return midiSeconds(content);
    }
    return std::nullopt;
}

} // namespace soundcmd
