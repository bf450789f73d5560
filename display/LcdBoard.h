#pragma once
// The LCD board, drawn for any size: the fare screen on the left (ticket
// numbers and their fares in a grid, paged when the route has more ticket
// numbers than the grid holds legibly) and the name screen on the right (the
// route and its destination, 「次は」/「まもなく」/「終点」, the next stop in
// large type with its reading, the stops after it, the clock). The rules are
// plain functions for the tests; LcdScreen (display/LcdScreen.h) turns the
// pages on a timer.
#include "display/DegitRules.h"
#include "model/LcdView.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTime>

#include <vector>

class QPainter;

namespace lcd {

// The board's own size at 100 %: the fare panel's (the LCD board takes its place).
inline constexpr qreal kDesignWidth = 789;
inline constexpr qreal kDesignHeight = 367;
// The smallest cell that is still read from a seat: in design pixels.
inline constexpr qreal kMinCellWidth = 56;
inline constexpr qreal kMinCellHeight = 40;
// A child fare row makes each cell this much taller.
inline constexpr qreal kChildRowHeight = 14;
// How long a page stays (the default of the timer a user may set).
inline constexpr int kDefaultPageMs = 5000;

// Where the parts lie on the board at design size.
QRectF fareScreen();
QRectF fareGridArea();
QRectF nameScreen();
// Where 「とまります」 lights.
QRectF stopLamp();

struct Grid {
    int columns = 1;
    int rows = 1;
    int perPage() const { return columns * rows; }
};
// As many cells as fit in `area` at the smallest legible size, at least one;
// never more cells than tickets (a short route gets larger cells: the
// columns are chosen first, then only the rows it needs).
Grid fareGrid(const QSizeF &area, int tickets, bool childRow);

// The pages of `tickets` ticket numbers at `perPage` a page (at least one page).
int pageCount(int tickets, int perPage);
// The ticket numbers (1-based) on page `page` (0-based; taken modulo the count).
std::vector<int> pageTickets(int page, int perPage, int tickets);
// 「1/3」 for the first of three pages; empty when there is one page.
QString pageMark(int page, int pages);

// The child fare: half the adult fare rounded up to 10 yen; a value the data
// does not hold (negative) stays as it is.
int childFare(int adult);

// The state shown above the next stop's name.
enum class StopState { Next, Arriving, Terminal };
StopState stopState(const LcdView &view, bool arriving);
QString stateText(StopState state);
// 〇〇行き, or empty without a destination.
QString destinationText(const LcdView &view);

// The family the board is drawn in: Noto Sans CJK JP where installed, else
// IPA P Gothic.
QString faceFamily();

struct Look {
    int page = 0;               // the fare page shown
    bool childRow = false;      // a child fare row under each fare
    bool arriving = false;      // まもなく instead of 次は
    bool stopRequested = false; // 「とまります」 lit
    QTime clock;                // invalid: no clock
    // The fare cells' rules by ticket number (index 0: ticket 1); a ticket
    // past the list takes the last one's.
    std::vector<DegitRules> rules;
};

// The text a fare cell of `ticket` shows for `value` by the rules (trimmed).
QString fareText(int value, int ticket, const Look &look);

// The whole board drawn into `target` (the painter's coordinates).
void draw(QPainter &painter, const QRectF &target, const LcdView &view, const Look &look);

} // namespace lcd
