#include "display/ChimeiCtl_P.h"

#include "model/Sign.h"
#include "platform/WindowShape.h"

#include <cmath>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

// A picture with a retained image: what is drawn stays in the image and is
// shown at every repaint. Its place, size and image are in design pixels;
// at a scale other than 1 the window is that times the scale and each lit
// pixel of the image is drawn as a dot at the scale.
class ChimeiPicture : public QWidget {
public:
    explicit ChimeiPicture(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    Rgb back = ChimeiCtl_P::kNewBackColor;
    Rgb fore = ChimeiCtl_P::kNewForeColor;
    int16_t appearance = ChimeiCtl_P::kDefaultAppearance;
    QImage image;

    // Clears the image to the background, at the picture's size.
    void clear()
    {
        if (image.size() != m_size)
            image = QImage(m_size, QImage::Format_RGB32);
        image.fill(toQColor(back));
        update();
    }
    // A hidden widget gets its resize event only when shown, so the image
    // follows here and not there.
    void setSize(int w, int h)
    {
        m_size = QSize(w, h);
        place();
        clear();
    }
    void setBack(Rgb color)
    {
        back = color;
        clear();
    }
    void moveTo(int x, int y)
    {
        if (m_at == QPoint(x, y))
            return;
        m_at = QPoint(x, y);
        place();
    }
    void setScale(qreal scale)
    {
        m_scale = scale;
        place();
        update();
    }
    int left() const { return m_at.x(); }
    int top() const { return m_at.y(); }
    int designHeight() const { return m_size.height(); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        if (m_scale == 1.0) {
            if (!image.rect().contains(e->rect()))
                p.fillRect(e->rect(), toQColor(back));
            drawImageInBands(p, e->region(), image);
            return;
        }
        p.fillRect(e->rect(), toQColor(back));
        paintDots(p, e->rect());
    }

private:
    void place()
    {
        if (m_scale == 1.0) {
            setGeometry(QRect(m_at, m_size));
            return;
        }
        setGeometry(scaledEdges(m_at.x(), m_at.y(), m_size.width(), m_size.height()));
    }
    QRect scaledEdges(int x, int y, int w, int h) const
    {
        const int l = qRound(x * m_scale), t = qRound(y * m_scale);
        return QRect(l, t, qRound((x + w) * m_scale) - l, qRound((y + h) * m_scale) - t);
    }
    // Each pixel of the image that is not the background is one dot: a
    // square on the whole pixels its design pixel covers, round from three
    // pixels across, where a square would look like a tile.
    void paintDots(QPainter &p, const QRect &area)
    {
        const QRgb backRgb = toQColor(back).rgb();
        const int x0 = std::max(0, int(std::floor(area.left() / m_scale)));
        const int y0 = std::max(0, int(std::floor(area.top() / m_scale)));
        const int x1 = std::min(image.width() - 1, int(std::ceil((area.right() + 1) / m_scale)));
        const int y1 = std::min(image.height() - 1, int(std::ceil((area.bottom() + 1) / m_scale)));
        const bool round = m_scale >= 3.0;
        p.setRenderHint(QPainter::Antialiasing, round);
        p.setPen(Qt::NoPen);
        for (int y = y0; y <= y1; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = x0; x <= x1; ++x) {
                if (line[x] == backRgb)
                    continue;
                const QRect dot = scaledEdges(x, y, 1, 1);
                if (round) {
                    p.setBrush(QColor::fromRgb(line[x]));
                    p.drawEllipse(dot);
                } else {
                    p.fillRect(dot, QColor::fromRgb(line[x]));
                }
            }
        }
    }

    QPoint m_at;
    QSize m_size;
    qreal m_scale = 1.0;
};

namespace {

// Rounded outline of the control: (0, 0)-(41, 193) with 4 x 4 corners, the
// corner pixels cut off; at a scale, the same outline times the scale.
QRegion roundedShape(qreal scale = 1.0)
{
    const int corner = qRound(4 * scale);
    return roundedRectRegion(QSize(qRound(41 * scale), qRound(193 * scale)), corner, corner);
}

} // namespace

ChimeiCtl_P::ChimeiCtl_P(QWidget *parent, Scheduler *scheduler)
    : QWidget(parent),
      m_viewport(new ChimeiPicture(this)),
      m_canvas(new ChimeiPicture(m_viewport)),
      m_ownScheduler(scheduler ? nullptr : std::make_unique<EventLoopScheduler>()),
      m_scheduler(scheduler ? *scheduler : *m_ownScheduler),
      m_timer(m_scheduler.makeTimer())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_viewport->setObjectName(QStringLiteral("Picture2"));
    m_canvas->setObjectName(QStringLiteral("Picture1"));
    resize(kWidth, kHeight);
    m_viewport->moveTo(-2, 0);
    m_viewport->setSize(43, 194);
    m_canvas->moveTo(6, 0);
    m_canvas->setSize(kChimeiCanvasWidth, kChimeiStandingHeight);
    m_canvas->setBack(kNewBackColor);
    m_canvas->fore = kNewForeColor;
    m_viewport->setBack(m_canvas->back);
    m_controlBack = m_canvas->back;
    setMask(roundedShape());

    connect(m_timer.get(), &SchedulerTimer::timeout, this, &ChimeiCtl_P::advanceScroll);
    setElapsedSource({});
}

ChimeiCtl_P::~ChimeiCtl_P() = default;

// --- properties ---------------------------------------------------------------

Rgb ChimeiCtl_P::BackColor() const
{
    return m_canvas->back;
}

void ChimeiCtl_P::setBackColor(Rgb color)
{
    m_canvas->setBack(color);
    m_viewport->setBack(color);
    m_controlBack = color;
    update();
    emit dotsChanged();
}

Rgb ChimeiCtl_P::ForeColor() const
{
    return m_canvas->fore;
}

void ChimeiCtl_P::setForeColor(Rgb color)
{
    m_canvas->fore = color;
}

int16_t ChimeiCtl_P::Speed() const
{
    return m_speed;
}

void ChimeiCtl_P::setSpeed(int16_t speed)
{
    // The distance so far was covered at the old speed; the new one counts
    // from now.
    const qint64 now = elapsed();
    catchUp(now);
    m_speed = speed;
    schedule(now);
}

int32_t ChimeiCtl_P::ScrollStartWait() const
{
    return m_scrollStartWait;
}

void ChimeiCtl_P::setScrollStartWait(int32_t ms)
{
    // A pause under way keeps its length; the next one takes this.
    const qint64 now = elapsed();
    catchUp(now);
    m_scrollStartWait = ms;
}

int16_t ChimeiCtl_P::Mode() const
{
    return m_mode;
}

void ChimeiCtl_P::setMode(int16_t mode)
{
    m_mode = mode;
}

int16_t ChimeiCtl_P::Appearance() const
{
    return m_viewport->appearance;
}

void ChimeiCtl_P::setAppearance(int16_t appearance)
{
    // The viewport has no border, so its look does not show; only the size does.
    m_viewport->appearance = appearance;
    if (appearance == 0)
        m_viewport->setSize(35, 185);
    else
        m_viewport->setSize(37, 195);
}

int16_t ChimeiCtl_P::FontMode() const
{
    return m_fontMode;
}

void ChimeiCtl_P::setFontMode(int16_t mode)
{
    m_fontMode = mode;
}

bool ChimeiCtl_P::FontBold() const
{
    return m_fontBold;
}

void ChimeiCtl_P::setFontBold(bool bold)
{
    m_fontBold = bold;
}

// --- stored properties ----------------------------------------------------------

void ChimeiCtl_P::ReadProperties(const QVariantMap &bag)
{
    auto get = [&](const char *name, qint64 def) {
        const QVariant v = bag.value(QLatin1String(name));
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        return ok ? n : def;
    };
    // A restore during a scroll acts as the setters do: what has passed was
    // at the old Speed and pause, the new ones count from now.
    const qint64 now = elapsed();
    catchUp(now);
    const Rgb back = Rgb(get("BackColor", kDefaultBackColor)) & 0xFFFFFF;
    m_canvas->setBack(back);
    m_viewport->setBack(back);
    m_canvas->fore = Rgb(get("ForeColor", kDefaultForeColor)) & 0xFFFFFF;
    m_speed = int16_t(get("Speed", kDefaultSpeed));
    m_scrollStartWait = int32_t(get("ScrollStartWait", kDefaultScrollStartWait));
    m_mode = int16_t(get("Mode", kDefaultMode));
    m_viewport->appearance = int16_t(get("Appearance", kDefaultAppearance));
    m_fontMode = int16_t(get("FontMode", kDefaultFontMode));
    m_fontBold = bag.contains(QStringLiteral("FontBold")) ? bag.value(QStringLiteral("FontBold")).toBool()
                                                          : kDefaultFontBold;
    schedule(now);
    emit dotsChanged(); // the new background cleared them
}

QVariantMap ChimeiCtl_P::WriteProperties() const
{
    QVariantMap bag;
    auto put = [&](const char *name, auto value, auto def) {
        if (value != def)
            bag.insert(QLatin1String(name), QVariant::fromValue(value));
    };
    put("BackColor", uint(BackColor()), uint(kDefaultBackColor));
    put("ForeColor", uint(ForeColor()), uint(kDefaultForeColor));
    put("Speed", int(m_speed), int(kDefaultSpeed));
    put("ScrollStartWait", int(m_scrollStartWait), int(kDefaultScrollStartWait));
    put("Mode", int(m_mode), int(kDefaultMode));
    put("Appearance", int(Appearance()), int(kDefaultAppearance));
    put("FontMode", int(m_fontMode), int(kDefaultFontMode));
    put("FontBold", m_fontBold, kDefaultFontBold);
    return bag;
}

// --- seams and state ------------------------------------------------------------

void ChimeiCtl_P::setElapsedSource(ElapsedSource source)
{
    if (!source)
        source = [this] { return m_scheduler.elapsedMs(); };
    m_elapsed = std::move(source);
}

void ChimeiCtl_P::setDotRaster(std::shared_ptr<const DotRaster16> raster)
{
    m_raster = std::move(raster);
}

const DotRaster16 &ChimeiCtl_P::dotRaster() const
{
    if (!m_raster)
        m_raster = defaultDotRaster();
    return *m_raster;
}

qint64 ChimeiCtl_P::elapsed() const
{
    return m_elapsed();
}

const QImage &ChimeiCtl_P::canvasImage() const
{
    return m_canvas->image;
}

int ChimeiCtl_P::canvasTop() const
{
    return m_canvas->top();
}

void ChimeiCtl_P::setDrawScale(qreal scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    resize(qRound(kWidth * m_scale), qRound(kHeight * m_scale));
    m_viewport->setScale(m_scale);
    m_canvas->setScale(m_scale);
    setMask(roundedShape(m_scale));
    update();
}

QWidget *ChimeiCtl_P::viewport() const
{
    return m_viewport;
}

QWidget *ChimeiCtl_P::canvas() const
{
    return m_canvas;
}

// --- drawing ----------------------------------------------------------------------

void ChimeiCtl_P::DrawDot16(int32_t x, int32_t y, const QString &text)
{
    if (text.isEmpty())
        return;
    drawUnit(x, y, text);
    emit dotsChanged();
}

void ChimeiCtl_P::drawUnit(int32_t x, int32_t y, const QString &text)
{
    const QImage raster = printUnit(dotRaster(), text, m_fontMode, m_fontBold);
    const bool transposed = dot16Plan(text, m_fontMode).transposed;
    putDots(m_canvas->image, x, y, raster, transposed, 0xFF000000u | toQColor(m_canvas->fore).rgb());
    m_canvas->update();
}

void ChimeiCtl_P::SetChimei(const QString &text)
{
    // Pending events are not run here: nothing nests inside this call.
    m_canvas->clear();
    m_viewport->setBack(m_canvas->back);
    if (text.isEmpty()) {
        // A running scroll goes on behind the blank canvas (the flag is left
        // alone) until the next non-empty text.
        m_canvas->moveTo(m_canvas->left(), 0);
        emit dotsChanged();
        return;
    }
    const ChimeiText shown = chimeiText(text);
    const ChimeiLayout layout = chimeiLayout(shown.cells);
    if (m_canvas->designHeight() != layout.canvasHeight)
        m_canvas->setSize(kChimeiCanvasWidth, layout.canvasHeight);
    m_canvas->moveTo(m_canvas->left(), layout.scrolls ? m_viewport->designHeight() : 0);
    for (const ChimeiUnit &unit : shown.units)
        if (!unit.text.isEmpty())
            drawUnit(unit.x, unit.y, unit.text);

    // The newest text takes over: any scroll ends here.
    m_scrollStop = -1;
    m_scroll.stop();
    m_timer->stop();
    if (layout.scrolls) {
        m_scrollStop = 0;
        const qint64 now = elapsed();
        m_scroll.start(now, m_viewport->designHeight(), m_scrollStartWait);
        m_canvas->update();
        m_viewport->update();
        schedule(now);
    }
    emit dotsChanged();
}

// --- scrolling ----------------------------------------------------------------------

void ChimeiCtl_P::catchUp(qint64 now)
{
    if (!m_scroll.running())
        return;
    const int top = m_canvas->top();
    if (m_scrollStop == -1) {
        m_scroll.stop();
        m_canvas->moveTo(m_canvas->left(), 0);
    } else {
        int16_t speed = m_speed;
        m_scroll.advance(now, speed, m_scrollStartWait, m_viewport->designHeight(), m_canvas->designHeight());
        m_speed = speed; // a Speed of 0 becomes 1 when the name first moves
        m_canvas->moveTo(m_canvas->left(), m_scroll.top());
    }
    if (m_canvas->top() != top)
        emit dotsChanged();
}

QImage ChimeiCtl_P::dots() const
{
    // The viewport's pixels on the 2-pixel pitch, from the first dot column
    // of the canvas.
    static_assert(kHeight / 2 == sign::kStopNameRows && DotRaster16::kSize == sign::kStopNameColumns);
    QImage out(sign::kStopNameColumns, sign::kStopNameRows, QImage::Format_RGB32);
    out.fill(Qt::black);
    const QImage &canvas = m_canvas->image;
    const QRgb back = 0xFF000000u | toQColor(m_canvas->back).rgb();
    const int top = m_canvas->top();
    const int shownRows = std::min(kHeight, m_viewport->designHeight());
    for (int r = 0; r < sign::kStopNameRows; ++r) {
        // The canvas's two rows behind this row of dots, where shown.
        const QRgb *rows[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i) {
            const int vy = 2 * r + i, cy = vy - top;
            if (vy < shownRows && cy >= 0 && cy < canvas.height())
                rows[i] = reinterpret_cast<const QRgb *>(canvas.constScanLine(cy));
        }
        if (!rows[0] && !rows[1])
            continue;
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(r));
        for (int c = 0; c < sign::kStopNameColumns; ++c) {
            for (int i = 0; i < 4; ++i) {
                const int cx = kChimeiUnitX + 2 * c + i % 2;
                const QRgb *row = rows[i / 2];
                if (!row || cx >= canvas.width())
                    continue;
                if ((row[cx] | 0xFF000000u) != back) {
                    line[c] = row[cx] | 0xFF000000u;
                    break;
                }
            }
        }
    }
    return out;
}

void ChimeiCtl_P::schedule(qint64 now)
{
    if (!m_scroll.running()) {
        m_timer->stop();
        return;
    }
    const qint64 due = m_scroll.nextChange(now + frameMs(), m_speed);
    if (due < 0) {
        m_timer->stop(); // Speed 0 while moving: setSpeed() starts it again
        return;
    }
    m_timer->start(int(std::clamp<qint64>(due - now, 1, 60000)));
}

void ChimeiCtl_P::advanceScroll()
{
    const qint64 now = elapsed();
    catchUp(now);
    schedule(now);
}

qint64 ChimeiCtl_P::frameMs() const
{
    qreal hz = 60;
    if (const QScreen *s = screen(); s && s->refreshRate() >= 1)
        hz = s->refreshRate();
    return std::max<qint64>(1, qint64(1000.0 / hz));
}

void ChimeiCtl_P::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), toQColor(m_controlBack));
}
