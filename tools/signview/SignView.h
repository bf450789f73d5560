#pragma once
// The window of signview: a sign's LEDs as round dots, lit by the frames
// that arrive on a UDP port, with the frame rate received.
#include "model/Sign.h"
#include "signs/SignPacket.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QWidget>

#include <deque>
#include <memory>

class QSocketNotifier;

struct SignViewOptions {
    bool flaschenTaschen = false;
    QString listen = QStringLiteral("127.0.0.1");
    quint16 port = 0;        // 0: the protocol's own
    int width = 16, height = 96;
    int dot = 6;             // pixels per LED
};

class SignView : public QWidget {
    Q_OBJECT
public:
    explicit SignView(const SignViewOptions &options, QWidget *parent = nullptr);
    ~SignView() override;
    // Binds the port; false with `why` when it cannot.
    bool listen(QString *why);
    // A datagram as it arrived: a frame shows when one is complete.
    void take(const QByteArray &datagram);
    const QImage &leds() const { return m_leds; }
    double framesPerSecond() const;
    quint64 frames() const { return m_frames; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void readAll();
    void showFrame(const QByteArray &rgb, int width, int x, int y, int layer);
    void updateTitle();

    SignViewOptions m_options;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    sign::DdpFrames m_ddp;
    QImage m_leds;
    QElapsedTimer m_clock;
    std::deque<qint64> m_arrivals; // frame times within the last second
    quint64 m_frames = 0;
    quint64 m_refused = 0;
};
