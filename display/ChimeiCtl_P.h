#pragma once
// Stop-name display: the name of the stop written top to bottom in 16 x 16
// dot characters, standing still when it fits (up to six cells) and
// scrolling upwards again and again when it does not.
//
// Properties are read with a getter named after the property and written with
// set + the property's name: Speed() / setSpeed(), ForeColor() / setForeColor().
// They are saved and restored by name with WriteProperties() / ReadProperties().
//
// The scroll runs on a timer and follows elapsed time; SetChimei() draws and
// returns at once, and a new text takes over a running scroll immediately.
#include "display/ChimeiRules.h"
#include "display/ChimeiScroll.h"
#include "platform/Color.h"
#include "platform/DotRaster16.h"
#include "platform/Scheduler.h"
#include "platform/TestingAccess.h"

#include <QImage>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class ChimeiPicture;

class ChimeiCtl_P : public QWidget {
    Q_OBJECT
public:
    // Defaults of the stored properties.
    static constexpr Rgb kDefaultBackColor = rgb(0x80, 0x80, 0x80);
    static constexpr Rgb kDefaultForeColor = rgb(0xFF, 0xBE, 0x00);
    static constexpr int16_t kDefaultSpeed = 5;
    static constexpr int32_t kDefaultScrollStartWait = 1500;
    static constexpr int16_t kDefaultMode = 2;
    static constexpr int16_t kDefaultAppearance = 1;
    static constexpr int16_t kDefaultFontMode = 0;
    static constexpr bool kDefaultFontBold = false;
    // A new instance that is not restored starts with these colours.
    static constexpr Rgb kNewBackColor = rgb(0x40, 0x40, 0x40);
    static constexpr Rgb kNewForeColor = rgb(0xFF, 0xC0, 0x80);

    // The scroll runs on `scheduler`'s timers and clock (the program hands
    // its services' one down; none: the event loop's own).
    explicit ChimeiCtl_P(QWidget *parent = nullptr, Scheduler *scheduler = nullptr);
    ~ChimeiCtl_P() override;

    // Background of canvas, viewport and control. Setting it clears the
    // pictures; the caller shows the name again.
    Rgb BackColor() const;
    void setBackColor(Rgb color);
    // Dot colour for what is drawn from now on; dots already drawn keep theirs.
    Rgb ForeColor() const;
    void setForeColor(Rgb color);
    // Scroll step in 1/200 pixel per pass; read by a running scroll at once.
    int16_t Speed() const;
    void setSpeed(int16_t speed);
    // Pause before a name enters and after each wrap, in milliseconds; read at
    // the next pause.
    int32_t ScrollStartWait() const;
    void setScrollStartWait(int32_t ms);
    // One character unit as dots, the raster's top-left dot at (x, y) of the canvas.
    void DrawDot16(int32_t x, int32_t y, const QString &text);
    // Shows a text: a stop name, "系統選別中" or the empty text.
    void SetChimei(const QString &text);
    // Kept and stored only.
    int16_t Mode() const;
    void setMode(int16_t mode);
    // Look of the viewport: 0 flat, else three-dimensional; the setter also
    // sizes the viewport (35 x 185 flat, 37 x 195 otherwise).
    int16_t Appearance() const;
    void setAppearance(int16_t appearance);
    // Face rule 0..4 (chimeiFace()).
    int16_t FontMode() const;
    void setFontMode(int16_t mode);
    bool FontBold() const;
    void setFontBold(bool bold);

    // The panel shown larger: the control, its pictures and every dot are
    // the design geometry times this (a dot of 1 pixel on the 2-pixel pitch
    // becomes a dot of the scale on twice the scale); the dot pattern, the
    // layout and the scroll stay in design pixels. Not a stored property.
    void setDrawScale(qreal scale);
    qreal drawScale() const { return m_scale; }

    // What the display lights now, one pixel per dot: 16 columns by 96 rows
    // (six cells) as the viewport shows them, unlit dots black. A scroll
    // moves the canvas a pixel at a time, half a dot: a dot counts on the
    // row it has reached.
    QImage dots() const;

    // Stored properties by name. A missing one takes its default; one equal to
    // its default is not written.
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

signals:
    // dots() changed: a new text drawn, the scroll moved it, the colours cleared it.
    void dotsChanged();

public slots:
    // Brings the scroll up to the elapsed time and moves the canvas; the
    // scroll's timer calls it at most once a frame.
    void advanceScroll();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    template <class> friend struct testing::Access; // tests only

    // Elapsed milliseconds from any fixed start; the scroll follows it. The
    // scheduler's unless a test moves one by hand.
    using ElapsedSource = std::function<qint64()>;
    void setElapsedSource(ElapsedSource source); // empty: the scheduler's
    // The faces the dots come from: defaultDotRaster() unless a test or a
    // benchmark sets another.
    void setDotRaster(std::shared_ptr<const DotRaster16> raster); // null: defaultDotRaster()
    const DotRaster16 &dotRaster() const;
    // What the display holds, in design pixels: the canvas drawn on, its top
    // in the viewport, the scroll state.
    const QImage &canvasImage() const;
    int canvasTop() const;
    QWidget *viewport() const;
    QWidget *canvas() const;

    void catchUp(qint64 now);
    void drawUnit(int32_t x, int32_t y, const QString &text);
    void schedule(qint64 now);
    qint64 frameMs() const;
    qint64 elapsed() const;

    static constexpr int kWidth = 41, kHeight = 192; // design size
    qreal m_scale = 1.0;
    ChimeiPicture *m_viewport;  // Picture2
    ChimeiPicture *m_canvas;    // Picture1
    Rgb m_controlBack = kNewBackColor;
    int16_t m_speed = kDefaultSpeed;
    int32_t m_scrollStartWait = kDefaultScrollStartWait;
    int16_t m_mode = kDefaultMode;
    int16_t m_fontMode = kDefaultFontMode;
    bool m_fontBold = kDefaultFontBold;
    int16_t m_scrollStop = 0; // -1: no scroll may go on; 0: the newest scroll runs
    ChimeiScroll m_scroll;
    std::unique_ptr<Scheduler> m_ownScheduler; // when none was handed in
    Scheduler &m_scheduler;
    std::unique_ptr<SchedulerTimer> m_timer;
    ElapsedSource m_elapsed;
    // Null until the first character is drawn: finding and opening the
    // default faces is a good part of start-up, and the panel starts blank.
    mutable std::shared_ptr<const DotRaster16> m_raster;
};
