/*
 * Builds complete wave, MIDI and MPEG files as byte arrays in memory. The little-endian writers
 * serve the wave header and samples, the big-endian and variable-length ones serve MIDI, and the
 * bit writer packs the MPEG frame. Sampled sounds start in tone(), are mixed sample by sample and
 * go through waveFile(), while the jingle is a list of notes handed to midiFile(). No state
 * outlives a call, so the functions can be called in any order.
 */
#include "tools/soundgen/SoundGen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

void put16(QByteArray &b, uint32_t v)
{
    b.append(char(v & 0xff)).append(char(v >> 8 & 0xff));
}
void put32(QByteArray &b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void putBe32(QByteArray &b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.append(char(v >> s & 0xff));
}
// Collects 7-bit groups from the lowest up, then emits them in reverse so the highest comes first.
// Each byte but the last has bit 7 set: 240 gives 0x70, then 0x81, and is written as 81 70. Five
// bytes are enough for 32 bits.
void putVarLen(QByteArray &b, uint32_t v)
{
    char bytes[5];
    int n = 0;
    bytes[n++] = char(v & 0x7f);
    while (v >>= 7)
        bytes[n++] = char(0x80 | (v & 0x7f));
    while (n--)
        b.append(bytes[n]);
}

// MSB-first bit writer for the MPEG frames.
class Bits {
public:
    void put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            // A fresh zero byte is added at every eighth bit, so only the one bits need setting
            // below and an unfinished last byte is already padded with zeros.
            if (m_used % 8 == 0)
                m_bytes.append('\0');
            if (value >> i & 1)
                m_bytes[m_bytes.size() - 1] = char(m_bytes.back() | (0x80 >> (m_used % 8)));
            ++m_used;
        }
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    int m_used = 0;
};

} // namespace

QByteArray waveFile(const std::vector<int16_t> &samples, int rate, int channels)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    QByteArray b("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk header make 36.
    put32(b, 36 + dataBytes);
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, uint32_t(channels));
    put32(b, uint32_t(rate));
    put32(b, uint32_t(rate * channels * 2));
    put16(b, uint32_t(channels * 2));
    put16(b, 16);
    b.append("data");
    put32(b, dataBytes);
    for (int16_t s : samples)
        put16(b, uint16_t(s));
    return b;
}

std::vector<int16_t> tone(double hz, double seconds, int amplitude, double decayPerSecond, int rate)
{
    const int n = int(seconds * rate);
    std::vector<int16_t> out(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        // The second factor is a straight fade over the last 5 ms (about 220 samples at 44.1 kHz),
        // so the tone does not stop with a click while it is still loud.
        const double env = std::exp(-decayPerSecond * t) * std::min(1.0, (n - i) / (rate * 0.005));
        out[size_t(i)] = int16_t(std::lround(amplitude * env * std::sin(2 * std::numbers::pi * hz * t)));
    }
    return out;
}

QByteArray midiFile(const std::vector<Note> &notes, int program, int microsecondsPerQuarter)
{
    struct Event {
        uint32_t tick;
        int order; // note-offs before note-ons at the same tick
        QByteArray bytes;
    };
    std::vector<Event> events;
    for (const Note &n : notes) {
        events.push_back({n.start, 1, QByteArray{"\x90"}.append(char(n.key)).append(char(n.velocity))});
        events.push_back({n.start + n.length, 0, QByteArray{"\x80"}.append(char(n.key)).append('\x40')});
    }
    // Sorting note-offs first keeps a repeated key from being silenced by the end of its previous
    // note. The stable sort leaves notes of a chord in the caller's order.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    QByteArray track;
    track.append('\0').append("\xff\x51\x03", 3);
    track.append(char(microsecondsPerQuarter >> 16 & 0xff))
        .append(char(microsecondsPerQuarter >> 8 & 0xff))
        .append(char(microsecondsPerQuarter & 0xff));
    track.append('\0').append('\xc0').append(char(program));
    uint32_t at = 0;
    for (const Event &e : events) {
        // Times are stored as the distance from the previous event, which is why the events must
        // be sorted first: ticks 0, 220, 240 become 0, 220, 20.
        putVarLen(track, e.tick - at);
        at = e.tick;
        track.append(e.bytes);
    }
    track.append('\0').append("\xff\x2f\x00", 3);

    QByteArray b("MThd");
    putBe32(b, 6);
    // The length is given because the literal starts with a zero byte and would otherwise count as
    // empty.
    b.append("\x00\x00\x00\x01\x01\xe0", 6); // format 0, one track, 480 ticks a quarter
    b.append("MTrk");
    putBe32(b, uint32_t(track.size()));
    b.append(track);
    return b;
}

QByteArray mpegFile(double seconds)
{
    // 128 kbit/s at 44.1 kHz: 34 slots of 4 bytes a frame, 384 samples.
    constexpr int kFrameBytes = 136;
    constexpr int kSubband = 2;
    constexpr int kBits = 8;
    Bits f;
    f.put(0xfff, 12);  // sync
    f.put(1, 1);       // MPEG-1
    f.put(3, 2);       // layer I
    f.put(1, 1);       // no CRC
    f.put(4, 4);       // 128 kbit/s
    f.put(0, 2);       // 44.1 kHz
    f.put(0, 2);       // no padding, private bit
    f.put(3, 2);       // mono
    f.put(0, 6);       // mode extension, copyright, original, emphasis
    // Four bits per subband: 7 stands for 8-bit samples, 0 for none. Only the one active subband
    // therefore has a scale factor and samples after this table.
    for (int sb = 0; sb < 32; ++sb)
        f.put(sb == kSubband ? kBits - 1 : 0, 4);
    f.put(8, 6); // scale factor 2^(1 - 8/3)
    // The two codes lie 96 above and 96 below the midpoint 0x80, so the subband swings evenly and
    // is not silent.
    for (int s = 0; s < 12; ++s)
        f.put(s % 2 ? 0x20 : 0xe0, kBits);
    QByteArray frame = f.bytes();
    frame.resize(kFrameBytes, '\0');

    QByteArray b("ID3\x03\x00\x00\x00\x00\x00\x0a", 10); // a tag of padding only
    b.append(10, '\0');
    // Rounded up, with at least one frame: one second needs 114.8 frames and gets 115.
    const int frames = std::max(1, int(std::ceil(seconds * 44100 / 384)));
    for (int i = 0; i < frames; ++i)
        b.append(frame);
    return b;
}

QByteArray keyClick()
{
    std::vector<int16_t> s = tone(2200, 0.03, 12000, 150, 44100);
    const std::vector<int16_t> low = tone(700, 0.03, 8000, 120, 44100);
    // Both tones have the same duration and rate, so the index fits both.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::clamp(int(s[i]) + low[i], -32767, 32767));
    return waveFile(s, 44100, 1);
}

QByteArray chime()
{
    // Two bell-like strokes, the second lower and longer.
    auto stroke = [](double hz, double seconds) {
        std::vector<int16_t> s = tone(hz, seconds, 9000, 3.0, 44100);
        const std::vector<int16_t> overtone = tone(hz * 2.76, seconds, 3000, 6.0, 44100);
        // The peaks add up to at most 12000, so the sum needs no clamping.
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = int16_t(s[i] + overtone[i]);
        return s;
    };
    std::vector<int16_t> s = stroke(659.25, 0.55);
    const std::vector<int16_t> second = stroke(523.25, 1.2);
    s.insert(s.end(), second.begin(), second.end());
    return waveFile(s, 44100, 1);
}

QByteArray jingle()
{
    // An arpeggio on the glockenspiel, C E G C, the last note held.
    std::vector<Note> notes;
    const int keys[] = {72, 76, 79, 84};
    // Notes start an eighth apart (240 ticks) and sound for 220, leaving a short gap before the
    // next one.
    for (int i = 0; i < 4; ++i)
        notes.push_back({keys[i], 100, uint32_t(i * 240), i == 3 ? 720u : 220u});
    return midiFile(notes, 9);
}

} // namespace soundgen
