#pragma once
// Input that waits in the window system's queue, as a real click or key does
// while the program is busy. Qt Test delivers its events at once, so it
// cannot show what a "let pending events run" lets through; these go through
// Qt's platform event queue (exported by QtGui for platform plugins, declared
// here as Qt 6 declares it).
#include <QEvent>
#include <QPointF>
#include <QWidget>
#include <QWindow>

class QWindowSystemInterface {
public:
    struct AsynchronousDelivery;
    template<typename Delivery>
    static bool handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                 Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                 Qt::KeyboardModifiers mods, Qt::MouseEventSource source);
};

// Queues a left click on the middle of `target` without delivering it.
inline void queueClick(QWidget *target)
{
    QWidget *top = target->window();
    QWindow *window = top->windowHandle();
    const QPointF local = target->mapTo(top, target->rect().center());
    const QPointF global = target->mapToGlobal(target->rect().center());
    using Async = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Async>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                    QEvent::MouseButtonPress, Qt::NoModifier,
                                                    Qt::MouseEventNotSynthesized);
    QWindowSystemInterface::handleMouseEvent<Async>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                    QEvent::MouseButtonRelease, Qt::NoModifier,
                                                    Qt::MouseEventNotSynthesized);
}
