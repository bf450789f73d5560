#pragma once
// A ticket plugin: the declarative description of one numbered ticket, read
// from a ".4SP" text file. Nothing in it runs; it is data for drawTicket().
#include "model/Board.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace ticket {

constexpr int kFormatVersion = 1;
constexpr int kMaxSide = 2000;              // pixels, either side of the ticket
constexpr qsizetype kMaxFileBytes = 1 << 20;
constexpr int kMaxElements = 1000;
constexpr int kMaxCompanies = 100;
constexpr int kMaxRemarkLines = 200;
constexpr int kMaxTemplateChars = 256;
constexpr int kMaxRouteMax = 99999;
constexpr int kMaxStop = 9999;
// The element boxes together may cover the ticket this many times over.
constexpr int kMaxCoverage = 32;

// What a barcode carries.
enum class BarcodeMode {
    Serial,     // the stop number alone
    RouteFlag,  // route number, return-trip flag, stop number
};

enum class Symbology { Nw7, Itf };

struct TextElement {
    QRect box;
    QString templ;            // with {value} placeholders, see expandTemplate()
    QString face = QStringLiteral("gothic");
    int pixelSize = 16;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wide = false;        // ASCII as full-width characters
    bool fit = false;         // shrink the face until the text fits the box's width
    QColor color = Qt::black;
    bool operator==(const TextElement &) const = default;
};

struct LineElement {
    QPoint from, to;
    int width = 1;
    QColor color = Qt::black;
    bool operator==(const LineElement &) const = default;
};

struct RectElement {
    QRect box;
    int width = 1;
    bool filled = false;
    QColor color = Qt::black;
    bool operator==(const RectElement &) const = default;
};

struct BarcodeElement {
    QRect box;
    Symbology code = Symbology::Nw7;
    int narrow = 2;           // pixels of a narrow bar or space
    int wide = 5;             // pixels of a wide one
    int flag = 0;             // return-trip flag in route-flag mode
    bool operator==(const BarcodeElement &) const = default;
};

using Element = std::variant<TextElement, LineElement, RectElement, BarcodeElement>;

struct TicketPlugin {
    int width = 0;
    int height = 0;
    QColor paper = Qt::white;
    QStringList remarks;
    QStringList companies;
    BarcodeMode barcodeMode = BarcodeMode::Serial;
    int routeMax = 999;
    int stopFrom = 1;
    int stopTo = kStopRows;
    std::vector<Element> elements;

    // What the ticket prints, worked out from its elements.
    bool printsDate() const;
    bool printsTime() const;
    bool printsRoute() const;
    bool printsStopName() const;
    int barcodeCount() const;
};

struct ParseResult {
    std::optional<TicketPlugin> plugin;
    int line = 0;             // 1-based line of the error, 0 for the file as a whole
    QString error;
    // "line N: message", or the message alone for the file as a whole.
    QString message() const;
};

// Parses a plugin file's bytes: UTF-8 (a byte order mark is allowed), or code
// page 932 when the file says "encoding shift_jis" or is not valid UTF-8.
ParseResult parsePlugin(const QByteArray &bytes);

// The values a ticket is drawn with.
struct TicketValues {
    QString stopName;
    QString date;             // MM-DD-YYYY or YYYY/MM/DD
    QString time;             // HH:MM:SS
    int32_t route = 0;
    int16_t ticketNumber = 0;
    int16_t stopNumber = 0;
    int16_t company = -1;     // position in TicketPlugin::companies, -1 none
};

// A text element's template filled with the values; see docs/ticket-plugins.md.
// The template was checked by the parser, so unknown names expand to nothing.
QString expandTemplate(const QString &templ, const TicketPlugin &plugin, const TicketValues &v,
                       bool wide);

// The digits a barcode carries for these values, empty when the route or the
// stop lies outside the plugin's ranges.
QString barcodeDigits(const TicketPlugin &plugin, const BarcodeElement &bar, const TicketValues &v);

} // namespace ticket
