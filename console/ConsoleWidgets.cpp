#include "console/ConsoleWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

void EntryPage::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double-click on a control of the page is that control's.
    if (e->button() == Qt::LeftButton && !childAt(e->position().toPoint())) {
        emit doubleClicked();
        return;
    }
    QFrame::mouseDoubleClickEvent(e);
}

QPoint inkCentredOrigin(const QRect &place, const QRect &ink)
{
    // Integer halves, both rounded down, so that an even ink in an even
    // place has the same margin on both sides.
    const int x = place.left() + (place.width() - ink.width()) / 2 - ink.left();
    const int y = place.top() + (place.height() - ink.height()) / 2 - ink.top();
    return {x, y};
}

void InkCentredLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(backgroundRole()));
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    // The glyphs as drawn, stand-in faces included (the font's own metrics
    // would measure the missing first family).
    QPainterPath path;
    path.addText(0, 0, font(), text());
    const QRect ink = path.boundingRect().toAlignedRect();
    p.drawText(inkCentredOrigin(rect(), ink), text());
}
