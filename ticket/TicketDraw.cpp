#include "ticket/TicketDraw.h"

#include "platform/Fonts.h"
#include "ticket/Barcode.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace ticket {

namespace {

bool hasBoldStyle(const QString &family)
{
    for (const QString &style : QFontDatabase::styles(family))
        if (QFontDatabase::bold(family, style))
            return true;
    return false;
}

void drawText(QPainter &p, const TicketPlugin &plugin, const TextElement &t, const TicketValues &v)
{
    const QString text = expandTemplate(t.templ, plugin, v, t.wide);
    if (text.isEmpty())
        return;
    QFont font = ticketFont(t.face);
    font.setBold(t.bold);
    font.setPixelSize(t.pixelSize);
    if (t.fit) {
        // Long stop names shrink rather than run off the ticket. The width
        // scales with the size, so one estimate and a few steps find it.
        const int advance = QFontMetrics(font).horizontalAdvance(text);
        if (advance > t.box.width()) {
            int size = std::max(4, int(qint64(t.pixelSize) * t.box.width() / advance));
            font.setPixelSize(size);
            for (int step = 0; step < 8 && size > 4 && QFontMetrics(font).horizontalAdvance(text) > t.box.width(); ++step)
                font.setPixelSize(--size);
        }
    }
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (!t.bold || hasBoldStyle(font.family())) {
        p.setFont(font);
        p.setPen(t.color);
        p.drawText(t.box, int(t.align) | Qt::TextSingleLine, text);
        return;
    }
    // A face without a bold cut: Qt's synthetic bold stops at large sizes,
    // and a ticket's number is large, so the strokes are widened by laying
    // the text down again a pixel further right, as a thermal head would.
    // The text is drawn once, into the box; the copies are plain blits.
    const int strength = std::clamp((t.pixelSize + 10) / 20, 1, 4);
    font.setBold(false);
    QImage ink(t.box.size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    QPainter ip(&ink);
    ip.setRenderHint(QPainter::TextAntialiasing, true);
    ip.setFont(font);
    ip.setPen(t.color);
    ip.drawText(QRect(QPoint(0, 0), t.box.size()), int(t.align) | Qt::TextSingleLine, text);
    ip.end();
    p.save();
    p.setClipRect(t.box, Qt::IntersectClip);
    for (int dx = 0; dx <= strength; ++dx)
        p.drawImage(t.box.topLeft() + QPoint(dx - strength / 2, 0), ink);
    p.restore();
}

void drawRect(QPainter &p, const RectElement &r)
{
    if (r.filled) {
        p.fillRect(r.box, r.color);
        return;
    }
    // An outline inside the box, as four strips, so that its pixels are exact.
    const QRect b = r.box;
    const int w = std::min({r.width, (b.width() + 1) / 2, (b.height() + 1) / 2});
    p.fillRect(QRect(b.left(), b.top(), b.width(), w), r.color);
    p.fillRect(QRect(b.left(), b.bottom() - w + 1, b.width(), w), r.color);
    p.fillRect(QRect(b.left(), b.top(), w, b.height()), r.color);
    p.fillRect(QRect(b.right() - w + 1, b.top(), w, b.height()), r.color);
}

void drawBarcode(QPainter &p, const TicketPlugin &plugin, const BarcodeElement &b, const TicketValues &v)
{
    const QString digits = barcodeDigits(plugin, b, v);
    if (digits.isEmpty())
        return; // a route or stop the plugin cannot carry gets no code
    const BarRuns runs = b.code == Symbology::Nw7 ? encodeNw7(digits, b.narrow, b.wide)
                                                  : encodeItf(digits, b.narrow, b.wide);
    // Centred in its box, so that the box's margins are the quiet zones.
    int x = b.box.left() + (b.box.width() - runsWidth(runs)) / 2;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i % 2 == 0)
            p.fillRect(QRect(x, b.box.top(), runs[i], b.box.height()), Qt::black);
        x += runs[i];
    }
}

} // namespace

QFont ticketFont(const QString &face)
{
    // The system's own faces where installed, else their stand-ins.
    if (face == u"gothic")
        return faceFont(QStringLiteral("ＭＳ ゴシック"));
    if (face == u"mincho")
        return faceFont(QStringLiteral("ＭＳ 明朝"));
    return QFont(face);
}

void drawTicket(QPainter &painter, const TicketPlugin &plugin, const TicketValues &values)
{
    painter.save();
    const QRect ticket(0, 0, plugin.width, plugin.height);
    painter.setClipRect(ticket, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(ticket, plugin.paper);
    for (const Element &e : plugin.elements) {
        if (const auto *t = std::get_if<TextElement>(&e)) {
            drawText(painter, plugin, *t, values);
        } else if (const auto *l = std::get_if<LineElement>(&e)) {
            painter.setPen(QPen(l->color, l->width, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(l->from, l->to);
        } else if (const auto *r = std::get_if<RectElement>(&e)) {
            drawRect(painter, *r);
        } else if (const auto *b = std::get_if<BarcodeElement>(&e)) {
            drawBarcode(painter, plugin, *b, values);
        }
    }
    painter.restore();
}

} // namespace ticket
