#include "display/LcdBoard.h"

#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lcd {

namespace {

constexpr qreal kMargin = 6;
constexpr qreal kFareWidth = 470;
constexpr qreal kFareHeaderHeight = 28;
constexpr qreal kNameHeaderHeight = 40;

const QColor kBezel(16, 16, 18);
const QColor kScreen(8, 14, 30);
const QColor kHeaderBand(24, 64, 150);
const QColor kTicketBand(36, 48, 78);
const QColor kText(245, 245, 245);
const QColor kChild(255, 170, 60);
const QColor kLateNight(255, 90, 70);
const QColor kStateBox(255, 200, 0);
const QColor kDim(170, 180, 200);
const QColor kLamp(230, 30, 40);

QFont face(qreal pixels, bool bold = false)
{
    QFont f(faceFamily());
    f.setPixelSize(std::max(1, qRound(pixels)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The font of `pixels`, made smaller until `text` fits in `width`.
QFont fitted(const QString &text, qreal pixels, qreal width, bool bold = false)
{
    QFont f = face(pixels, bold);
    const qreal w = QFontMetricsF(f).horizontalAdvance(text);
    if (w > width && w > 0)
        f.setPixelSize(std::max(1, int(std::floor(pixels * width / w))));
    return f;
}

void text(QPainter &p, const QRectF &r, int flags, const QString &s, const QFont &f, const QColor &c)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, s);
}

void drawFareScreen(QPainter &p, const LcdView &view, const Look &look)
{
    const QRectF screen = fareScreen();
    p.fillRect(screen, kScreen);
    if (!view.shown)
        return;
    const QRectF header(screen.left(), screen.top(), screen.width(), kFareHeaderHeight);
    p.fillRect(header, kHeaderBand);
    const QRectF headerText = header.adjusted(8, 0, -8, 0);
    text(p, headerText, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("整理券番号　運賃"), face(15, true), kText);
    const int tickets = int(view.fares.size());
    const Grid grid = fareGrid(fareGridArea().size(), tickets, look.childRow);
    const int pages = pageCount(tickets, grid.perPage());
    const int page = ((look.page % pages) + pages) % pages;
    QString right = pageMark(page, pages);
    if (view.lateNight)
        text(p, headerText.adjusted(0, 0, -60, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("深夜料金"),
             face(15, true), kLateNight);
    text(p, headerText, Qt::AlignVCenter | Qt::AlignRight, right, face(15, true), kText);
    if (look.childRow)
        text(p, headerText.adjusted(150, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("小児"),
             face(13, true), kChild);

    const QRectF area = fareGridArea();
    // A short route's few cells stay cell-sized, from the top.
    const qreal cw = std::min(area.width() / grid.columns, kMinCellWidth * 2);
    const qreal ch = std::min(area.height() / grid.rows, (kMinCellHeight + (look.childRow ? kChildRowHeight : 0)) * 1.5);
    const std::vector<int> shown = pageTickets(page, grid.perPage(), tickets);
    for (size_t i = 0; i < shown.size(); ++i) {
        const int ticket = shown[i];
        const int col = int(i) % grid.columns;
        const int row = int(i) / grid.columns;
        const QRectF cell = QRectF(area.left() + col * cw, area.top() + row * ch, cw, ch).adjusted(1.5, 1.5, -1.5, -1.5);
        const qreal band = std::min<qreal>(14, cell.height() * 0.34);
        const QRectF number(cell.left(), cell.top(), cell.width(), band);
        p.fillRect(number, kTicketBand);
        text(p, number, Qt::AlignCenter, QString::number(ticket), face(band - 2, true), kText);
        const int value = view.fares[size_t(ticket - 1)];
        const qreal childH = look.childRow ? kChildRowHeight : 0;
        const QRectF fare(cell.left(), number.bottom(), cell.width(), cell.height() - band - childH);
        const QString fareShown = fareText(value, ticket, look);
        text(p, fare, Qt::AlignCenter, fareShown, fitted(fareShown, std::min<qreal>(fare.height() * 0.8, 26), fare.width() - 2, true),
             kText);
        if (look.childRow) {
            const QRectF child(cell.left(), fare.bottom(), cell.width(), childH);
            const QString childShown = value > 0 ? fareText(childFare(value), ticket, look) : fareShown;
            text(p, child, Qt::AlignCenter, childShown, fitted(childShown, childH - 1, child.width() - 2), kChild);
        }
    }
}

void drawNameScreen(QPainter &p, const LcdView &view, const Look &look)
{
    const QRectF screen = nameScreen();
    p.fillRect(screen, kScreen);
    const QRectF header(screen.left(), screen.top(), screen.width(), kNameHeaderHeight);
    if (view.shown || look.clock.isValid())
        p.fillRect(header, kHeaderBand);
    qreal clockWidth = 0;
    if (look.clock.isValid()) {
        clockWidth = 64;
        text(p, QRectF(header.right() - clockWidth - 6, header.top(), clockWidth, header.height()),
             Qt::AlignVCenter | Qt::AlignRight, look.clock.toString(QStringLiteral("H:mm")), face(20, true), kText);
    }
    if (!view.shown)
        return;
    if (look.stopRequested) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(kLamp);
        p.drawRoundedRect(stopLamp(), 8, 8);
        text(p, stopLamp(), Qt::AlignCenter, QStringLiteral("とまります"), face(24, true), kText);
    }
    const qreal headerWidth = header.width() - clockWidth - 18;
    const QString route = view.routeText.isEmpty() ? QString() : view.routeText + QStringLiteral("系統");
    text(p, QRectF(header.left() + 8, header.top() + 2, headerWidth, 16), Qt::AlignVCenter | Qt::AlignLeft, route,
         fitted(route, 13, headerWidth), kDim);
    const QString dest = destinationText(view);
    text(p, QRectF(header.left() + 8, header.top() + 17, headerWidth, 22), Qt::AlignVCenter | Qt::AlignLeft, dest,
         fitted(dest, 19, headerWidth, true), kText);
    if (view.stops.empty())
        return;

    const QRectF body = screen.adjusted(10, kNameHeaderHeight + 8, -10, -8);
    // The state in its box.
    const QString state = stateText(stopState(view, look.arriving));
    const QRectF box(body.left(), body.top(), 92, 28);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kStateBox);
    p.drawRoundedRect(box, 6, 6);
    text(p, box, Qt::AlignCenter, state, fitted(state, 18, box.width() - 8, true), kScreen);

    const LcdStop &next = view.stops.front();
    const QRectF reading(body.left(), box.bottom() + 6, body.width(), 20);
    text(p, reading, Qt::AlignCenter, next.reading, fitted(next.reading, 16, reading.width()), kDim);
    const QRectF name(body.left(), reading.bottom(), body.width(), 72);
    text(p, name, Qt::AlignCenter, next.name, fitted(next.name, 56, name.width(), true), kText);

    // The stops after it, top to bottom.
    qreal y = name.bottom() + 8;
    p.setPen(QPen(kDim, 1));
    p.drawLine(QPointF(body.left(), y - 4), QPointF(body.right(), y - 4));
    for (size_t i = 1; i < view.stops.size(); ++i) {
        const QRectF line(body.left() + 18, y, body.width() - 18, 26);
        if (line.bottom() > stopLamp().top() - 4)
            break;
        p.setPen(Qt::NoPen);
        p.setBrush(kDim);
        p.drawEllipse(QPointF(body.left() + 7, line.center().y()), 4, 4);
        text(p, line, Qt::AlignVCenter | Qt::AlignLeft, view.stops[i].name, fitted(view.stops[i].name, 19, line.width()),
             kText);
        y += 30;
    }
}

} // namespace

QRectF fareScreen()
{
    return QRectF(kMargin, kMargin, kFareWidth, kDesignHeight - 2 * kMargin);
}

QRectF fareGridArea()
{
    return fareScreen().adjusted(4, kFareHeaderHeight + 4, -4, -4);
}

QRectF nameScreen()
{
    const qreal left = kMargin + kFareWidth + kMargin;
    return QRectF(left, kMargin, kDesignWidth - left - kMargin, kDesignHeight - 2 * kMargin);
}

QRectF stopLamp()
{
    const QRectF screen = nameScreen();
    return QRectF(screen.left() + 60, screen.bottom() - 46, screen.width() - 120, 38);
}

Grid fareGrid(const QSizeF &area, int tickets, bool childRow)
{
    const qreal cellHeight = kMinCellHeight + (childRow ? kChildRowHeight : 0);
    Grid g;
    g.columns = std::max(1, int(std::floor(area.width() / kMinCellWidth)));
    g.rows = std::max(1, int(std::floor(area.height() / cellHeight)));
    if (tickets > 0 && tickets < g.perPage()) {
        g.columns = std::min(g.columns, tickets);
        g.rows = (tickets + g.columns - 1) / g.columns;
    }
    return g;
}

int pageCount(int tickets, int perPage)
{
    if (tickets <= 0 || perPage <= 0)
        return 1;
    return (tickets + perPage - 1) / perPage;
}

std::vector<int> pageTickets(int page, int perPage, int tickets)
{
    std::vector<int> out;
    if (tickets <= 0 || perPage <= 0)
        return out;
    const int pages = pageCount(tickets, perPage);
    page = ((page % pages) + pages) % pages;
    for (int t = page * perPage + 1; t <= std::min(tickets, (page + 1) * perPage); ++t)
        out.push_back(t);
    return out;
}

QString pageMark(int page, int pages)
{
    if (pages <= 1)
        return QString();
    return QStringLiteral("%1/%2").arg(page + 1).arg(pages);
}

int childFare(int adult)
{
    if (adult <= 0)
        return adult;
    return (adult + 19) / 20 * 10;
}

StopState stopState(const LcdView &view, bool arriving)
{
    if (view.terminal)
        return StopState::Terminal;
    return arriving ? StopState::Arriving : StopState::Next;
}

QString stateText(StopState state)
{
    switch (state) {
    case StopState::Terminal:
        return QStringLiteral("終点");
    case StopState::Arriving:
        return QStringLiteral("まもなく");
    case StopState::Next:
        break;
    }
    return QStringLiteral("次は");
}

QString destinationText(const LcdView &view)
{
    if (view.destination.isEmpty())
        return QString();
    return view.destination + QStringLiteral("行き");
}

QString faceFamily()
{
    static const QString family = faceInstalled(QStringLiteral("Noto Sans CJK JP")) ? QStringLiteral("Noto Sans CJK JP")
                                                                                  : QStringLiteral("IPAPGothic");
    return family;
}

QString fareText(int value, int ticket, const Look &look)
{
    DegitRules rules;
    if (!look.rules.empty())
        rules = look.rules[size_t(std::clamp(ticket, 1, int(look.rules.size())) - 1)];
    return degitDisplayText(QVariant(value), rules).trimmed();
}

void draw(QPainter &painter, const QRectF &target, const LcdView &view, const Look &look)
{
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / kDesignWidth, target.height() / kDesignHeight);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(0, 0, kDesignWidth, kDesignHeight), kBezel);
    drawFareScreen(painter, view, look);
    drawNameScreen(painter, view, look);
    painter.restore();
}

} // namespace lcd
