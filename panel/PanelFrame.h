#pragma once
// The size the fare panel is shown at: its design size is 100 %, and it can
// be shown larger, or fitted to its screen. Plain rules; Form1 lays itself
// out and draws by what they return.
#include <QRect>
#include <QSize>
#include <QString>

#include <array>

struct PanelZoom {
    int percent = 100;  // kZoomMinPercent..kZoomMaxPercent, when not fit
    bool fit = false;   // as large as the screen allows, centred on black
    bool operator==(const PanelZoom &) const = default;
};

inline constexpr int kZoomMinPercent = 100;
inline constexpr int kZoomMaxPercent = 400;
// The sizes the panel's menu offers.
inline constexpr std::array<int, 4> kZoomMenuPercents{100, 150, 200, 300};

// "fit" or a whole percentage 100..400 ("200", also "200%"); false for
// anything else.
bool parseZoom(const QString &text, PanelZoom *zoom);
// The text parseZoom reads back: "fit" or the percentage.
QString zoomText(const PanelZoom &zoom);

// The panel's design size in pixels times the scale, rounded.
QSize boardSize(qreal scale);

// The largest scale at which the board fits in `area`, proportions kept.
qreal fitScale(const QSize &area);

// The largest whole percentage, kZoomMinPercent..kZoomMaxPercent, at which
// the board fits in `area` (kZoomMinPercent when none does; an empty area
// holds any).
int largestFittingPercent(const QSize &area);

// A rectangle of the design layout (in pixels) at the scale: its place and
// its size times the scale, each rounded, so that at 200 % every place and
// size is exactly twice the 100 % one.
QRect scaledRect(const QRect &design, qreal scale);

// The board style the panel draws: the seven-segment LED board (the
// default) or the two-screen LCD board.
enum class BoardStyle { Led, Lcd };
// "led" or "lcd"; false for anything else.
bool parseBoardStyle(const QString &text, BoardStyle *style);
QString boardStyleText(BoardStyle style);

struct PanelFrame {
    QSize window;   // the window's size
    QRect board;    // where the board lies in it
    qreal scale = 1.0;
};

// The window and the board in it: at a fixed zoom the window is the board;
// when it fills its screen (fit, or full screen) the window is the screen
// and the board is fitted into it, centred.
PanelFrame panelFrame(const PanelZoom &zoom, bool fillsScreen, const QSize &screen);

#include <QMetaType>
Q_DECLARE_METATYPE(PanelZoom)
Q_DECLARE_METATYPE(BoardStyle)
