#pragma once
// The one picture a recording keeps: drawn whole at the start, then only where
// the source window repainted (its own paint events and its children's tell
// where), so that a frame in which nothing changed is the same image again,
// shared with what waits for the encoder, and costs no drawing.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class FrameSource;

class FrameBuffer : public QObject {
public:
    // Frames of `size` (the recording's); the source is drawn `factor` times
    // its own size into them.
    FrameBuffer(FrameSource &source, QSize size, int factor);
    ~FrameBuffer() override;

    // The picture of now (RGB32): the same image as the last time when
    // nothing was repainted since. A null image when the source has nothing.
    QImage frame();
    // Pictures drawn anew (partly or whole) so far.
    int64_t redrawn() const { return m_redrawn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *widget);
    void unwatch(QWidget *widget);
    // The source shown in a window the system paints: its repaints say what changed.
    bool repaintsTell() const;
    void drawFitted();

    FrameSource &m_source;
    QSize m_size;
    int m_factor;
    QPointer<QWidget> m_window;
    QImage m_frame;
    QRegion m_dirty;          // the source's pixels repainted since the last frame
    bool m_whole = true;      // everything is drawn at the next frame
    bool m_drawing = false;   // our own drawing's paint events are not news
    int64_t m_redrawn = 0;
};
