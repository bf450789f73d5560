#pragma once
// Small sound files written from scratch: wave, standard MIDI and MPEG audio
// (layer I, mono). The samples and the sound tests are made with these.
#include <QByteArray>

#include <cstdint>
#include <vector>

namespace soundgen {

// 16-bit PCM, interleaved when channels > 1.
QByteArray waveFile(const std::vector<int16_t> &samples, int rate, int channels);

// A sine with an exponential decay (decayPerSecond 0: steady), peak amplitude
// in 16-bit units.
std::vector<int16_t> tone(double hz, double seconds, int amplitude, double decayPerSecond, int rate);

struct Note {
    int key = 60;        // MIDI note number
    int velocity = 100;
    uint32_t start = 0;  // ticks
    uint32_t length = 0; // ticks
};

// Format 0, one channel, 480 ticks a quarter note at the given tempo.
QByteArray midiFile(const std::vector<Note> &notes, int program, int microsecondsPerQuarter = 500000);

// MPEG-1 layer I, 44.1 kHz mono, preceded by an empty ID3v2 tag: a steady
// tone in one subband, non-silent after decoding.
QByteArray mpegFile(double seconds);

// The samples: a key click, a two-tone chime and a short jingle.
QByteArray keyClick();
QByteArray chime();
QByteArray jingle();

} // namespace soundgen
