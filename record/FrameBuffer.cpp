#include "record/FrameBuffer.h"

#include "record/Recorder.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QWindow>

FrameBuffer::FrameBuffer(FrameSource &source, QSize size, int factor)
    : m_source(source), m_size(size), m_factor(std::max(1, factor)), m_window(source.repainted())
{
    if (m_window)
        watch(m_window);
}

FrameBuffer::~FrameBuffer()
{
    if (m_window)
        unwatch(m_window);
}

void FrameBuffer::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QObject *child : widget->children())
        if (child->isWidgetType())
            watch(static_cast<QWidget *>(child));
}

void FrameBuffer::unwatch(QWidget *widget)
{
    widget->removeEventFilter(this);
    for (QObject *child : widget->children())
        if (child->isWidgetType())
            unwatch(static_cast<QWidget *>(child));
}

bool FrameBuffer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (!m_drawing && m_window) {
            auto *w = static_cast<QWidget *>(watched);
            const QPoint at = w == m_window ? QPoint() : w->mapTo(m_window, QPoint());
            m_dirty += static_cast<QPaintEvent *>(event)->region().translated(at - m_source.origin());
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // A moved child's pixels may be carried in the window's backing store
        // without a paint event: where it was and where it is are news.
        if (auto *w = static_cast<QWidget *>(watched); m_window && w != m_window && w->parentWidget()) {
            const QPoint at = w->parentWidget()->mapTo(m_window, QPoint()) - m_source.origin();
            QRect old = w->geometry();
            if (event->type() == QEvent::Move)
                old.moveTopLeft(static_cast<QMoveEvent *>(event)->oldPos());
            else if (event->type() == QEvent::Resize)
                old.setSize(static_cast<QResizeEvent *>(event)->oldSize());
            m_dirty += QRegion(old.translated(at)) + QRegion(w->geometry().translated(at));
        }
        break;
    case QEvent::ChildAdded:
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
            watch(static_cast<QWidget *>(child));
        break;
    default:
        break;
    }
    return false;
}

bool FrameBuffer::repaintsTell() const
{
    // A hidden window (or one the system does not show) gets no paint
    // events; then every frame is drawn whole.
    if (!m_window || !m_window->isVisible())
        return false;
    const QWindow *w = m_window->window()->windowHandle();
    return w && w->isExposed();
}

void FrameBuffer::drawFitted()
{
    // A window resized while recording: its picture fitted into the recording's size.
    const QImage shot = m_source.picture();
    m_frame.fill(Qt::black);
    if (shot.isNull())
        return;
    QPainter p(&m_frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = shot.size().scaled(m_size, Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((m_size.width() - fitted.width()) / 2, (m_size.height() - fitted.height()) / 2), fitted),
                shot);
}

QImage FrameBuffer::frame()
{
    const QSize size = m_source.frameSize();
    if (size.isEmpty())
        return {};
    if (m_frame.size() != m_size) {
        m_frame = QImage(m_size, QImage::Format_RGB32);
        m_whole = true;
    }
    if (size * m_factor != m_size) {
        // Drawn whole each time while it has another size.
        ++m_redrawn;
        drawFitted();
        m_dirty = {};
        m_whole = true;
        return m_frame;
    }
    const bool told = repaintsTell();
    if (told) {
        // Repaints asked for and not yet done are done now, so that the
        // frame shows what was changed before it.
        QCoreApplication::sendPostedEvents(m_window->window(), QEvent::UpdateRequest);
    }
    QRegion area = m_whole || !told ? QRegion(QRect(QPoint(), size)) : m_dirty & QRect(QPoint(), size);
    m_dirty = {};
    m_whole = false;
    if (area.isEmpty())
        return m_frame; // nothing repainted: the same image, shared
    ++m_redrawn;
    m_drawing = true;
    {
        QPainter p(&m_frame); // detaches from a frame still waiting for the encoder
        p.scale(m_factor, m_factor);
        // Outside what the source draws (a board's cut corners): black.
        p.setClipRegion(area);
        p.fillRect(area.boundingRect(), Qt::black);
        m_source.draw(p, area);
    }
    m_drawing = false;
    return m_frame;
}
