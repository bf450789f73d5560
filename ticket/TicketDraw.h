#pragma once
// Draws a ticket plugin's layout with the values of one stop.
#include "ticket/TicketPlugin.h"

#include <QFont>
#include <QStringList>

class QPainter;

namespace ticket {

// Paints the ticket at (0, 0) of the painter: the paper over width x height,
// then every element in file order. Nothing outside the ticket is touched.
void drawTicket(QPainter &painter, const TicketPlugin &plugin, const TicketValues &values);

// How a `fit` text is set in its box. A text wider than the box is made
// smaller, but not below a readable size (fitFloorPixels); where it still does not fit, it is wrapped
// over as many lines as the box holds, and what remains after the last line
// is cut with "…". Whichever of one line and several lines allows the larger
// size wins. A text that fits, or one without `fit`, stays one line at its size.
// The readable size: five eighths of the text's own size, at least 8 pixels
// (16 gives 10), never above the text's own size.
constexpr int fitFloorPixels(int pixelSize)
{
    return pixelSize < 8 ? pixelSize : (pixelSize * 5 / 8 > 8 ? pixelSize * 5 / 8 : 8);
}
struct FittedText {
    int pixelSize = 0;
    QStringList lines;
    bool cut = false;
};
FittedText fitText(const TextElement &element, const QString &text);

// The font of a text element's face ("gothic", "mincho" or a family name),
// without its size.
QFont ticketFont(const QString &face);

} // namespace ticket
