#pragma once
// A sign output: an LED matrix that gets the board's pictures over UDP, and
// the options real panels need. Values only; the sending is in signs/.
#include <QString>

#include <optional>

namespace sign {

enum class Protocol { Ddp, FlaschenTaschen };

// What an output shows. A third source (the LCD board's name screen) is
// one more value here and one more picture where the program assembles the
// outputs.
enum class Source { StopName, Board };

inline constexpr quint16 kDdpPort = 4048;
inline constexpr quint16 kFlaschenTaschenPort = 1337;

// The stop-name display as dots: one column of 16 x 16 characters, six
// cells high (display/ checks that its drawing has this size).
inline constexpr int kStopNameColumns = 16;
inline constexpr int kStopNameRows = 96;

inline constexpr int kMaxSide = 256;      // LEDs along either side
inline constexpr int kDefaultFps = 30;
inline constexpr int kMaxFps = 60;        // the board's own rate at most
inline constexpr int kMaxLayer = 15;      // FlaschenTaschen layers 0..15
inline constexpr int kMaxOutputs = 4;     // kept in the configuration file

struct Address {
    Protocol protocol = Protocol::Ddp;
    QString host;
    quint16 port = kDdpPort;
    bool operator==(const Address &) const = default;
};

// "ddp://HOST[:PORT]" or "ft://HOST[:PORT]"; HOST a name, an IPv4 address or
// an IPv6 one in brackets. Empty with `why` set when the text is not one.
std::optional<Address> parseAddress(const QString &text, QString *why = nullptr);
QString addressText(const Address &address);

struct Output {
    QString address;                 // as typed; parseAddress() reads it
    Source source = Source::StopName;
    int width = kStopNameColumns;    // LEDs as wired, 1..kMaxSide
    int height = kStopNameRows;
    int quarterTurns = 0;            // clockwise, 0..3
    bool mirror = false;             // left and right swapped on the panel
    bool serpentine = false;         // every second row wired right to left
    int brightness = 100;            // per cent, 0..100
    int fps = kDefaultFps;           // 1..kMaxFps
    int offsetX = 0, offsetY = 0;    // FlaschenTaschen: where on its display
    int layer = 0;                   // FlaschenTaschen: 0 background .. 15
    bool operator==(const Output &) const = default;
};

// The values brought into their ranges (a size, rate or layer out of range
// takes the nearest allowed one).
Output bounded(Output o);

} // namespace sign
