#pragma once
// Draws a ticket plugin's layout with the values of one stop.
#include "ticket/TicketPlugin.h"

#include <QFont>

class QPainter;

namespace ticket {

// Paints the ticket at (0, 0) of the painter: the paper over width x height,
// then every element in file order. Nothing outside the ticket is touched.
void drawTicket(QPainter &painter, const TicketPlugin &plugin, const TicketValues &values);

// The font of a text element's face ("gothic", "mincho" or a family name),
// without its size.
QFont ticketFont(const QString &face);

} // namespace ticket
