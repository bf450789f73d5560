#include "panel/PanelFrame.h"

#include "panel/PanelLayout.h"

#include <algorithm>

bool parseZoom(const QString &text, PanelZoom *zoom)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("fit"), Qt::CaseInsensitive) == 0) {
        *zoom = PanelZoom{100, true};
        return true;
    }
    QString number = t;
    if (number.endsWith(u'%'))
        number.chop(1);
    bool ok = false;
    const int percent = number.trimmed().toInt(&ok);
    if (!ok || percent < kZoomMinPercent || percent > kZoomMaxPercent)
        return false;
    *zoom = PanelZoom{percent, false};
    return true;
}

bool parseBoardStyle(const QString &text, BoardStyle *style)
{
    if (text == QLatin1String("led"))
        *style = BoardStyle::Led;
    else if (text == QLatin1String("lcd"))
        *style = BoardStyle::Lcd;
    else
        return false;
    return true;
}

QString boardStyleText(BoardStyle style)
{
    return style == BoardStyle::Lcd ? QStringLiteral("lcd") : QStringLiteral("led");
}

QString zoomText(const PanelZoom &zoom)
{
    return zoom.fit ? QStringLiteral("fit") : QString::number(zoom.percent);
}

QSize boardSize(qreal scale)
{
    const QSize design = PanelLayout::formSize();
    return QSize(qRound(design.width() * scale), qRound(design.height() * scale));
}

qreal fitScale(const QSize &area)
{
    const QSize design = PanelLayout::formSize();
    if (area.isEmpty())
        return 1.0;
    qreal s = std::min(qreal(area.width()) / design.width(), qreal(area.height()) / design.height());
    // Rounding must not make the board a pixel larger than the area.
    while (s > 0 && (boardSize(s).width() > area.width() || boardSize(s).height() > area.height()))
        s -= 1e-6;
    return s;
}

int largestFittingPercent(const QSize &area)
{
    if (area.isEmpty())
        return kZoomMaxPercent;
    for (int p = kZoomMaxPercent; p > kZoomMinPercent; --p) {
        const QSize s = boardSize(p / 100.0);
        if (s.width() <= area.width() && s.height() <= area.height())
            return p;
    }
    return kZoomMinPercent;
}

QRect scaledRect(const QRect &design, qreal scale)
{
    if (scale == 1.0)
        return design;
    return QRect(qRound(design.x() * scale), qRound(design.y() * scale), qRound(design.width() * scale),
                 qRound(design.height() * scale));
}

PanelFrame panelFrame(const PanelZoom &zoom, bool fillsScreen, const QSize &screen)
{
    PanelFrame f;
    if (!fillsScreen || screen.isEmpty()) {
        const int percent = std::clamp(zoom.percent, kZoomMinPercent, kZoomMaxPercent);
        f.scale = percent / 100.0;
        f.window = boardSize(f.scale);
        f.board = QRect(QPoint(0, 0), f.window);
        return f;
    }
    f.scale = fitScale(screen);
    f.window = screen;
    const QSize board = boardSize(f.scale);
    f.board = QRect(QPoint((screen.width() - board.width()) / 2, (screen.height() - board.height()) / 2), board);
    return f;
}
