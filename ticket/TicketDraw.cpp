#include "ticket/TicketDraw.h"

#include "platform/Fonts.h"
#include "ticket/Barcode.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace ticket {

namespace {

bool hasBoldStyle(const QString &family)
{
    for (const QString &style : QFontDatabase::styles(family))
        if (QFontDatabase::bold(family, style))
            return true;
    return false;
}

QFont elementFont(const TextElement &t, int pixelSize)
{
    QFont font = ticketFont(t.face);
    font.setBold(t.bold);
    font.setPixelSize(pixelSize);
    return font;
}

// The text broken into lines of at most `width` pixels; Japanese breaks
// between any two characters, other text at spaces where it can.
QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines, bool *cut)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    *cut = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line that fits takes the rest, cut with the mark.
            const QString rest = text.mid(line.textStart());
            const QString elided = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            *cut = elided != rest;
            lines.append(elided);
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// Largest size from `from` down to `floor` at which `fits` holds; 0 when none.
template <typename Fits>
int largestSize(int from, int floor, Fits fits)
{
    for (int size = from; size >= floor; --size)
        if (fits(size))
            return size;
    return 0;
}

} // namespace

FittedText fitText(const TextElement &t, const QString &text)
{
    const int width = t.box.width();
    auto oneLine = [&](int size) { return QFontMetrics(elementFont(t, size)).horizontalAdvance(text) <= width; };
    if (!t.fit || text.isEmpty() || oneLine(t.pixelSize))
        return {t.pixelSize, {text}, false};
    const int floor = fitFloorPixels(t.pixelSize);
    // The width scales with the size: one estimate, then steps down from it.
    const int advance = QFontMetrics(elementFont(t, t.pixelSize)).horizontalAdvance(text);
    const int estimate = std::clamp(int(qint64(t.pixelSize) * width / std::max(advance, 1)) + 1, floor, t.pixelSize);
    const int single = largestSize(estimate, floor, oneLine);

    auto linesAt = [&](int size) { return std::max(1, t.box.height() / QFontMetrics(elementFont(t, size)).lineSpacing()); };
    const int wrapped = largestSize(t.pixelSize, std::max(floor, single + 1), [&](int size) {
        const int lines = linesAt(size);
        bool cut = false;
        return lines >= 2 && !(wrapLines(text, elementFont(t, size), width, lines, &cut), cut);
    });
    if (single > 0 && single >= wrapped)
        return {single, {text}, false};
    // Wrapped at the larger size, or at the readable floor with the rest cut.
    FittedText f{wrapped > 0 ? wrapped : floor, {}, false};
    f.lines = wrapLines(text, elementFont(t, f.pixelSize), width, linesAt(f.pixelSize), &f.cut);
    return f;
}

namespace {

// Lays the lines down in the box at the painter's origin `box`: one line as
// the element's alignment says, several as a block placed by the vertical
// alignment, each line aligned across.
void layLines(QPainter &p, const QRect &box, Qt::Alignment align, const QFont &font, const QStringList &lines)
{
    if (lines.size() == 1) {
        p.drawText(box, int(align) | Qt::TextSingleLine, lines.front());
        return;
    }
    const int pitch = QFontMetrics(font).lineSpacing();
    const int block = pitch * int(lines.size());
    int top = box.top() + (box.height() - block) / 2;
    if (align & Qt::AlignTop)
        top = box.top();
    else if (align & Qt::AlignBottom)
        top = box.bottom() + 1 - block;
    const Qt::Alignment across = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    for (const QString &line : lines) {
        p.drawText(QRect(box.left(), top, box.width(), pitch), int(across) | Qt::TextSingleLine, line);
        top += pitch;
    }
}

void drawText(QPainter &p, const TicketPlugin &plugin, const TextElement &t, const TicketValues &v)
{
    const QString text = expandTemplate(t.templ, plugin, v, t.wide);
    if (text.isEmpty())
        return;
    const FittedText fitted = fitText(t, text);
    QFont font = elementFont(t, fitted.pixelSize);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The face Qt draws with, under the name it lists it by in this locale.
    if (!t.bold || hasBoldStyle(QFontInfo(font).family())) {
        p.setFont(font);
        p.setPen(t.color);
        layLines(p, t.box, t.align, font, fitted.lines);
        return;
    }
    // A face without a bold cut: Qt's synthetic bold stops at large sizes,
    // and a ticket's number is large, so the strokes are widened by laying
    // the text down again a pixel further right, as a thermal head would.
    // The text is drawn once, into the box; the copies are plain blits.
    const int strength = std::clamp((fitted.pixelSize + 10) / 20, 1, 4);
    font.setBold(false);
    QImage ink(t.box.size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    QPainter ip(&ink);
    ip.setRenderHint(QPainter::TextAntialiasing, true);
    ip.setFont(font);
    ip.setPen(t.color);
    layLines(ip, QRect(QPoint(0, 0), t.box.size()), t.align, font, fitted.lines);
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
