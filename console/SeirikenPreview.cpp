/*
 * Holds the ticket in an image that outlives repaints. Drawing and clearing change that image and
 * request a repaint, which merely copies it to the screen. Resizing carries the old pixels over
 * instead of drawing the ticket again, so whatever a smaller size cuts off is lost.
 */
#include "console/SeirikenPreview.h"

#include "console/ConsoleLayout.h"
#include "platform/Cp932.h"
#include "reslib/TicketHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

SeirikenPreview::SeirikenPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(ConsoleLayout::objectName(ConsoleLayout::kPreview));
    // Qt no longer erases the background, so paintEvent must cover the whole widget; resizeEvent
    // keeps the picture large enough for that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture = QImage(1, 1, QImage::Format_RGB32);
    m_picture.fill(Qt::white);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("MnuHide"));
    QAction *copy = m_menu->addAction(QStringLiteral("コピー(&C)"));
    copy->setObjectName(QStringLiteral("MnuHideCopy"));
    connect(copy, &QAction::triggered, this, &SeirikenPreview::copyPicture);
}

void SeirikenPreview::clear()
{
    m_picture.fill(Qt::white);
    update();
}

void SeirikenPreview::drawTicket(const PluginCall &call)
{
    // Paints over the existing picture without whitening it first; clear() does that.
    QPainter painter(&m_picture);
    Kavra4_DrawSeiriken(call.pluginPath, &painter, cp932::encode(call.stopName), cp932::encode(call.dateText),
                        cp932::encode(call.timeText), call.routeNumber, call.ticketNumber, call.stopNumber,
                        call.companyIndex);
    painter.end();
    update();
}

void SeirikenPreview::setPictureSize(int width, int height)
{
    resize(std::max(width, 1), std::max(height, 1));
}

void SeirikenPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (size() == m_picture.size())
        return;
    // A new QImage has undefined pixels, hence the fill. A 0 x 0 widget still gets a 1 x 1 image,
    // since a null one cannot be painted on.
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    p.drawImage(0, 0, m_picture);
    // The painter must let go of the image before it is moved.
    p.end();
    m_picture = std::move(grown);
}

void SeirikenPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void SeirikenPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        m_menu->popup(event->globalPosition().toPoint());
}

void SeirikenPreview::copyPicture()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(m_picture);
}
