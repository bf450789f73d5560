#pragma once
// The ticket preview picture picSeirikenPrev of the console: a white picture
// that keeps its drawing between repaints, the ticket drawn into it by the
// plugin host, and the right-button menu MnuHide that copies it.
#include "route/StopDisplay.h"

#include <QImage>
#include <QWidget>

class QMenu;

class SeirikenPreview : public QWidget {
    Q_OBJECT
public:
    explicit SeirikenPreview(QWidget *parent = nullptr);

    // The whole picture white again.
    void clear();
    // The ticket of one stop, drawn by the plugin host with the call's values
    // in its order; the texts go as code page 932 bytes.
    void drawTicket(const PluginCall &call);
    // A new size keeps the drawing where it overlaps; new parts are white.
    void setPictureSize(int width, int height);

    // The persistent drawing.
    const QImage &picture() const { return m_picture; }
    QMenu *menu() const { return m_menu; }

    // MnuHideCopy "コピー(&C)": the drawing on the clipboard as an image.
    void copyPicture();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_picture;
    QMenu *m_menu = nullptr;
};
