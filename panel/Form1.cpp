#include "panel/Form1.h"
#include "model/FileNames.h"

#include "display/ChimeiCtl_P.h"
#include "display/LcdScreen.h"
#include "display/M_Degit.h"
#include "display/M_DegitEmNB.h"
#include "panel/PanelLayout.h"
#include "panel/PanelSettings.h"
#include "panel/SeirikenLabels.h"
#include "platform/ScreenPlace.h"
#include "platform/WindowShape.h"
#include "panel/mdlZ9_000.h"

#include <QCloseEvent>
#include "model/ProgramOptions.h"

#include "panel/PanelPicture.h"
#include "platform/FileWrite.h"
#include "platform/MessageBox.h"
#include "reslib/Choosers.h"
#include "reslib/Help.h"

#include <QActionGroup>
#include <QBuffer>
#include <cerrno>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

using namespace PanelLayout;

namespace {

// A ticket-number label that draws its text for the panel's scale: its font
// stays the design one (the numbering styles set it), the painter is scaled.
class ScaledLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setDrawScale(qreal scale)
    {
        if (m_scale == scale)
            return;
        m_scale = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (m_scale == 1.0) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(m_scale, m_scale);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(0, 0, width() / m_scale, height() / m_scale), int(alignment()), text());
    }

private:
    qreal m_scale = 1.0;
};

} // namespace

QPoint consoleStartPlace(const QRect &screen, const QSize &consoleFrame)
{
    return QPoint(screen.left() + screen.width() - consoleFrame.width(),
                  screen.top() + screen.height() - consoleFrame.height());
}

std::pair<int, int> clockDigitValues(const QTime &time)
{
    const QString t = time.toString(QStringLiteral("HH:mm:ss"));
    return {t.left(2).toInt(), t.mid(3, 2).toInt()};
}

Form1::Form1(const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_services(services)
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(formSize());
    // Behind a picture smaller than the window: the system's face grey.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(pal);
    setAutoFillBackground(true);

    // One face for all labels, looked up once: each look-up lists the installed faces.
    const QFont numberFont = labelFont(LabelFace{kLabelNumFace, kLabelNumPoints});
    for (int n = 1; n <= kFareCells; ++n) {
        auto *cell = new M_DegitEmNB(this);
        cell->setObjectName(QStringLiteral("Degit(%1)").arg(n));
        // The design records the cells with their face and size only.
        cell->ReadProperties(QVariantMap{{QStringLiteral("DegitStyle"), 1}});
        cell->setGeometry(degitPlace(n).toPixels());
        connect(cell, &M_DegitEmNB::DblClick, this, [this, n] { editCellSettings(n); });
        m_degit[size_t(n - 1)] = cell;

        auto *label = new ScaledLabel(this);
        label->setObjectName(QStringLiteral("lblSeiriNum(%1)").arg(n));
        label->setGeometry(labelPlace(n).toPixels());
        label->setAlignment(Qt::AlignCenter);
        label->setFont(numberFont);
        label->setAutoFillBackground(false);
        m_labels[size_t(n - 1)] = label;
    }
    setSeiriNumColor(rgb(0xFF, 0xFF, 0xFF));

    m_chimei = new ChimeiCtl_P(this, &m_services.scheduler);
    m_chimei->setObjectName(QStringLiteral("ChimeiCtl"));
    m_chimei->ReadProperties(QVariantMap{{QStringLiteral("ForeColor"), 8438015},
                                         {QStringLiteral("Appearance"), 0}});
    m_chimei->setGeometry(kChimeiCtl.toPixels());

    for (int i = 0; i < 2; ++i) {
        auto *clock = new M_Degit(this);
        clock->setObjectName(QStringLiteral("TimeDegit(%1)").arg(i));
        clock->ReadProperties(QVariantMap{{QStringLiteral("Keta"), 2}});
        clock->setGeometry(kTimeDegit[size_t(i)].toPixels());
        clock->hide();
        m_timeDegit[size_t(i)] = clock;
    }

    // The LCD board lies over the LED board's controls while it is chosen.
    m_lcd = new LcdScreen(m_services.scheduler, m_services.clock, this);
    m_lcd->setObjectName(QStringLiteral("lcdBoard"));
    m_lcd->hide();

    m_board = rect();

    m_clockTimer.setObjectName(QStringLiteral("Timer1"));
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, &Form1::showClockTime);
}

Form1::~Form1() = default;

void Form1::loadPanel(ProgramOptions &options)
{
    mdlZ9_000::PanelDegitInit(*this);
    // The option defaults and the built-in pictures, into the options value
    // and applied to the panel.
    mdlZ9_000::PanelDefaultSet(*this, m_services.boxes, options);
}

void Form1::placeAtStart(QWidget &console)
{
    // The console is modeless, on top; shown now, painted after the panel's
    // first paint: the panel is what the start waits for (paintEvent lets the
    // console follow).
    console.setUpdatesEnabled(false);
    connect(this, &Form1::firstPainted, &console, [&console] { console.setUpdatesEnabled(true); },
            Qt::SingleShotConnection);
    m_consolePaintHeld = true;
    console.show();
    raiseWindow(console);
    // Should the panel never be painted (hidden, off-screen), the console
    // does not wait for ever.
    QTimer::singleShot(kConsolePaintWaitMs, this, [this] { releaseConsolePaint(); });
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    if (fillsScreen()) {
        m_place = screenRect.topLeft();
        applyFrame();
    } else {
        move(screenRect.topLeft());
    }
    console.move(consoleStartPlace(screenRect, console.frameGeometry().size()));
    applyShape();
    update();
}

void Form1::showAtStart()
{
    if (m_fullScreen)
        setWindowState(windowState() | Qt::WindowFullScreen);
    show();
    // Covering its screen, the panel would hide the console.
    if (fillsScreen())
        emit coversScreen();
}

M_DegitEmNB *Form1::Degit(int n) const
{
    return n >= 1 && n <= kFareCells ? m_degit[size_t(n - 1)] : nullptr;
}

QLabel *Form1::lblSeiriNum(int n) const
{
    return n >= 1 && n <= kFareCells ? m_labels[size_t(n - 1)] : nullptr;
}

M_Degit *Form1::TimeDegit(int i) const
{
    return i == 0 || i == 1 ? m_timeDegit[size_t(i)] : nullptr;
}

QImage Form1::imgRes(int i) const
{
    return i >= 0 && i < 3 ? m_imgRes[size_t(i)] : QImage();
}

void Form1::setImgRes(int i, const QImage &picture)
{
    if (i >= 0 && i < 3)
        m_imgRes[size_t(i)] = picture;
}

void Form1::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void Form1::setSeiriNumVisible(bool visible)
{
    for (QLabel *l : m_labels)
        l->setVisible(visible);
}

void Form1::setSeiriNumColor(Rgb color)
{
    for (QLabel *l : m_labels) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, toQColor(color));
        l->setPalette(pal);
    }
}

Rgb Form1::seiriNumColor(int n) const
{
    const QLabel *l = lblSeiriNum(n);
    return l ? fromQColor(l->palette().color(QPalette::WindowText)) : 0;
}

FormInfo Form1::GetFormInfo() const
{
    const QPoint place = fillsScreen() ? m_place : pos();
    return FormInfo{int32_t(place.x() * kTwipsPerPixel), int32_t(place.y() * kTwipsPerPixel)};
}

void Form1::SetFormInfo(const FormInfo &info)
{
    // Whether the place can be reached is judged by the 100 % size.
    const QPoint current = fillsScreen() ? m_place : pos();
    const QPoint place = reachablePlace(QPoint(twipsToPixels(info.left), twipsToPixels(info.top)), formSize(), current);
    if (fillsScreen()) {
        m_place = place;
        applyFrame(); // the screen of the new place
    } else {
        move(place);
        // On a smaller screen there: the largest size that fits it.
        const PanelZoom fitting = fittingZoom(m_zoom);
        if (fitting != m_zoom) {
            m_zoom = fitting;
            m_place = place;
            applyFrame();
        }
    }
}

void Form1::resetCell(int cell, bool lampTest)
{
    if (M_DegitEmNB *c = Degit(cell))
        c->ResetDegit(lampTest);
}

void Form1::setCellValue(int cell, const QVariant &value)
{
    if (M_DegitEmNB *c = Degit(cell))
        c->setValue(value);
}

QVariant Form1::cellValue(int cell) const
{
    const M_DegitEmNB *c = Degit(cell);
    return c ? c->Value() : QVariant();
}

void Form1::setChimei(const QString &text)
{
    m_chimei->SetChimei(text);
}

void Form1::setChimeiSpeed(int16_t speed)
{
    m_chimei->setSpeed(speed);
}

void Form1::setChimeiScrollStartWait(int32_t ms)
{
    m_chimei->setScrollStartWait(ms);
}

void Form1::stopClock()
{
    m_clockTimer.stop();
    for (M_Degit *d : m_timeDegit)
        d->setValue(QString());
}

void Form1::restartClockIfVisible()
{
    if (m_timeDegit[0]->isVisibleTo(this))
        m_clockTimer.start();
}

void Form1::showBacklight(int index, const PanelOptionInfo &options)
{
    ::showBacklight(*this, m_services.boxes, options, index);
}

void Form1::editCellSettings(int index)
{
    M_DegitEmNB *from = Degit(index);
    if (!from || !from->UserSet())
        return;
    emit cellDialogOpen(true);
    const int32_t result = from->ShowSetDlg(m_services.dialogs);
    if (result == 1) {
        // One dialog sets the digit shift and zero handling of the whole
        // board; what the cells show stays as it is.
        const int16_t zeroMode = from->ZeroMode();
        const int16_t shift = from->Shift();
        const int16_t fillZero = from->FillZero();
        for (M_DegitEmNB *cell : m_degit) {
            const QVariant kept = cell->Value();
            cell->setShift(shift);
            cell->setFillZero(fillZero);
            cell->setZeroMode(zeroMode);
            cell->setValue(kept);
        }
    }
    emit cellDialogOpen(false);
}

void Form1::showClockTime()
{
    const auto [hour, minute] = clockDigitValues(m_services.clock.now().time());
    m_timeDegit[0]->setValue(hour);
    m_timeDegit[1]->setValue(minute);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The panel never closes on its own: a close request (a window manager's
    // close, the task bar) asks the console, whose confirmed close ends all.
    event->ignore();
    emit closeRequested();
}

void Form1::releaseConsolePaint()
{
    if (!m_consolePaintHeld)
        return;
    m_consolePaintHeld = false;
    emit firstPainted();
}

void Form1::paintEvent(QPaintEvent *event)
{
    if (m_consolePaintHeld) // the next frame
        QTimer::singleShot(0, this, [this] { releaseConsolePaint(); });
    if (m_scale == 1.0 && m_board == rect()) {
        if (m_picture.isNull())
            return;
        QPainter p(this);
        drawImageInBands(p, event->region(), m_picture);
        return;
    }
    QPainter p(this);
    const QRegion board = boardShape();
    if (fillsScreen()) {
        // Around the board, and in its cut corners: black.
        for (const QRect &r : event->region() - board)
            p.fillRect(r, Qt::black);
    }
    const QRegion inside = event->region() & board;
    if (inside.isEmpty() || m_picture.isNull())
        return;
    const QImage &picture = scaledPicture();
    p.translate(m_board.topLeft());
    drawImageInBands(p, inside.translated(-m_board.topLeft()), picture);
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    QWidget *child = childAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || (child && child != m_lcd)) {
        event->ignore();
        return;
    }
    event->accept();
    // Fitted to its screen or full screen, the board covers the screen: there
    // is nowhere to drag it.
    if (fillsScreen())
        return;
    QWindow *w = windowHandle();
    if (w && w->startSystemMove())
        return;
    // No window manager to move us: follow the mouse until the button is let go.
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        m_dragging = false;
        return;
    }
    move(event->globalPosition().toPoint() - m_dragOffset);
}

void Form1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

// --- size, full screen, stay on top ---------------------------------------------

void Form1::applyShape()
{
    // The rounded shape; the cut corners are neither drawn nor clickable.
    // Filling its screen, the window is all of it.
    m_shape = fillsScreen() ? QRegion() : boardShape();
    shapeWindow(*this, m_shape);
}

QRegion Form1::boardShape() const
{
    const int corner = qRound(kCornerEllipse * m_scale);
    return roundedRectRegion(m_board.size(), corner, corner).translated(m_board.topLeft());
}

QScreen *Form1::boardScreen() const
{
    const QRect place = fillsScreen() ? QRect(m_place, formSize()) : geometry();
    if (QScreen *s = QGuiApplication::screenAt(place.center()))
        return s;
    if (QScreen *s = screen())
        return s;
    return QGuiApplication::primaryScreen();
}

int Form1::largestPercentOnScreen() const
{
    const QScreen *scr = boardScreen();
    return largestFittingPercent(scr ? scr->availableGeometry().size() : QSize());
}

PanelZoom Form1::fittingZoom(const PanelZoom &zoom) const
{
    PanelZoom z = zoom;
    if (!z.fit)
        z.percent = std::clamp(z.percent, kZoomMinPercent, std::max(kZoomMinPercent, largestPercentOnScreen()));
    return z;
}

void Form1::setZoom(const PanelZoom &zoom)
{
    const bool wasFilling = fillsScreen();
    // Only what fits the panel's screen (the menu offers no more).
    const PanelZoom z = fittingZoom(zoom);
    if (!wasFilling)
        m_place = pos();
    m_zoom = z;
    // Choosing a size leaves full screen.
    if (m_fullScreen) {
        m_fullScreen = false;
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        emit fullScreenChanged(false);
    }
    applyFrame();
    emit zoomChanged(m_zoom);
}

void Form1::setStartView(const PanelZoom &zoom, bool fullScreen, bool onTop)
{
    m_zoom = fittingZoom(zoom);
    if (!zoom.fit && m_zoom.percent < zoom.percent) {
        const QScreen *scr = boardScreen();
        const QSize area = scr ? scr->availableGeometry().size() : QSize();
        qWarning("fareboard: the panel at %d %% does not fit its screen (%d x %d); shown at %d %%", zoom.percent,
                 area.width(), area.height(), m_zoom.percent);
    }
    m_fullScreen = fullScreen;
    if (onTop != m_onTop) {
        m_onTop = onTop;
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    }
    // At 100 % the design layout already stands: the start costs nothing more.
    if (m_zoom != PanelZoom{} || m_fullScreen)
        applyFrame();
}

void Form1::setBoardFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    if (!fillsScreen())
        m_place = pos();
    m_fullScreen = on;
    setWindowState(on ? (windowState() | Qt::WindowFullScreen) : (windowState() & ~Qt::WindowFullScreen));
    applyFrame();
    emit fullScreenChanged(on);
}

void Form1::setOnTop(bool on)
{
    if (on == m_onTop)
        return;
    m_onTop = on;
    const bool shown = isVisible();
    const QPoint place = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, on); // hides the window
    move(place);
    if (shown) {
        show();
        if (m_fullScreen)
            setWindowState(windowState() | Qt::WindowFullScreen);
    }
    emit onTopChanged(on);
}

void Form1::applyFrame()
{
    const bool fills = fillsScreen();
    const QScreen *scr = boardScreen();
    const QRect screenRect = scr ? scr->geometry() : QRect(QPoint(0, 0), formSize());
    const PanelFrame frame = panelFrame(m_zoom, fills, screenRect.size());
    m_scale = frame.scale;
    m_board = frame.board;
    setFixedSize(frame.window);
    move(fills ? screenRect.topLeft() : m_place);
    layoutControls();
    applyShape();
    update();
    // Covering its screen, the panel must not hide the console.
    if (fills)
        emit coversScreen();
}

void Form1::layoutControls()
{
    const QPoint at = m_board.topLeft();
    m_lcd->setGeometry(m_board);
    for (int n = 1; n <= kFareCells; ++n) {
        M_DegitEmNB *cell = m_degit[size_t(n - 1)];
        cell->setGeometry(scaledRect(degitPlace(n).toPixels(), m_scale).translated(at));
        if (cell->drawScale() != m_scale)
            cell->setDrawScale(m_scale);
        auto *label = static_cast<ScaledLabel *>(m_labels[size_t(n - 1)]);
        label->setGeometry(scaledRect(labelPlace(n).toPixels(), m_scale).translated(at));
        label->setDrawScale(m_scale);
    }
    m_chimei->move(scaledRect(kChimeiCtl.toPixels(), m_scale).topLeft() + at);
    if (m_chimei->drawScale() != m_scale)
        m_chimei->setDrawScale(m_scale);
    for (int i = 0; i < 2; ++i) {
        M_Degit *clock = m_timeDegit[size_t(i)];
        clock->setGeometry(scaledRect(kTimeDegit[size_t(i)].toPixels(), m_scale).translated(at));
        if (clock->drawScale() != m_scale)
            clock->setDrawScale(m_scale);
    }
}

const QImage &Form1::scaledPicture()
{
    if (m_scale == 1.0)
        return m_picture;
    if (m_scaledKey != m_picture.cacheKey() || m_scaledFor != m_scale) {
        // The built-in picture is drawn anew for the size; a user's picture
        // file can only be enlarged, smoothly, still at its own top-left.
        if (PanelPicture::isBuiltIn(m_picture))
            m_scaled = PanelPicture::render(m_scale);
        else
            m_scaled = m_picture.scaled(QSize(qRound(m_picture.width() * m_scale), qRound(m_picture.height() * m_scale)),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledKey = m_picture.cacheKey();
        m_scaledFor = m_scale;
    }
    return m_scaled;
}

QImage Form1::boardImage()
{
    QImage image(m_board.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        drawBoard(p, QRegion(QRect(QPoint(), m_board.size())));
    }
    return image;
}

void Form1::drawBoard(QPainter &painter, const QRegion &area)
{
    const QRegion drawn = area & boardShape().translated(-m_board.topLeft());
    if (drawn.isEmpty())
        return;
    painter.save();
    painter.setClipRegion(drawn, Qt::IntersectClip);
    render(&painter, drawn.boundingRect().topLeft(), drawn.translated(m_board.topLeft()),
           RenderFlags(DrawWindowBackground | DrawChildren));
    painter.restore();
}

void Form1::saveBoardImage()
{
    const QImage image = boardImage();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString name = defaultPictureName(m_services.clock.now());
    const QString path = m_services.dialogs.saveFile(this, {QStringLiteral("PNG 画像 (*.png)")}, QStringLiteral("画像として保存"),
                                                     QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const FileWriteResult written = writeFileReplacing(path, bytes);
    if (written.ok())
        return;
    QString why = writeFailureText(written);
    if (why.isEmpty())
        why = QStringLiteral("その場所には書き込めません。");
    m_services.boxes.critical(this, QStringLiteral("エラー"),
                            QStringLiteral("画像を保存できませんでした。\r\n\r\n") + QDir::toNativeSeparators(path)
                                + QStringLiteral("\r\n") + why);
}

// --- menu and keys ---------------------------------------------------------------

QMenu *Form1::contextMenu()
{
    if (m_menu)
        return m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("panelMenu"));
    QMenu *zoomMenu = m_menu->addMenu(QStringLiteral("表示倍率"));
    zoomMenu->setObjectName(QStringLiteral("zoomMenu"));
    auto *group = new QActionGroup(zoomMenu);
    for (size_t i = 0; i <= kZoomMenuPercents.size(); ++i) {
        const bool fit = i == kZoomMenuPercents.size();
        const PanelZoom zoom{fit ? 100 : kZoomMenuPercents[i], fit};
        QAction *a = zoomMenu->addAction(fit ? QStringLiteral("画面に合わせる")
                                             : QStringLiteral("%1 %").arg(kZoomMenuPercents[i]));
        a->setObjectName(fit ? QStringLiteral("zoomFit") : QStringLiteral("zoom%1").arg(kZoomMenuPercents[i]));
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, zoom] { setZoom(zoom); });
        m_zoomActions[i] = a;
    }
    m_fullScreenAction = m_menu->addAction(QStringLiteral("全画面表示"));
    m_fullScreenAction->setObjectName(QStringLiteral("fullScreen"));
    m_fullScreenAction->setCheckable(true);
    m_fullScreenAction->setShortcut(QKeySequence(Qt::Key_F11)); // shown; keyPressEvent acts on it
    m_fullScreenAction->setShortcutContext(Qt::WidgetShortcut);
    connect(m_fullScreenAction, &QAction::triggered, this, [this](bool on) { setBoardFullScreen(on); });
    m_onTopAction = m_menu->addAction(QStringLiteral("常に手前に表示"));
    m_onTopAction->setObjectName(QStringLiteral("onTop"));
    m_onTopAction->setCheckable(true);
    connect(m_onTopAction, &QAction::triggered, this, [this](bool on) { setOnTop(on); });
    QMenu *styleMenu = m_menu->addMenu(QStringLiteral("表示器"));
    styleMenu->setObjectName(QStringLiteral("boardStyleMenu"));
    auto *styles = new QActionGroup(styleMenu);
    m_styleLed = styleMenu->addAction(QStringLiteral("LED"));
    m_styleLed->setObjectName(QStringLiteral("boardLed"));
    m_styleLcd = styleMenu->addAction(QStringLiteral("液晶"));
    m_styleLcd->setObjectName(QStringLiteral("boardLcd"));
    for (QAction *a : {m_styleLed, m_styleLcd}) {
        a->setCheckable(true);
        styles->addAction(a);
    }
    connect(m_styleLed, &QAction::triggered, this, [this] { setBoardStyle(BoardStyle::Led); });
    connect(m_styleLcd, &QAction::triggered, this, [this] { setBoardStyle(BoardStyle::Lcd); });
    styleMenu->addSeparator();
    m_childRowAction = styleMenu->addAction(QStringLiteral("小児運賃を表示"));
    m_childRowAction->setObjectName(QStringLiteral("lcdChildRow"));
    m_childRowAction->setCheckable(true);
    m_childRowAction->setToolTip(QStringLiteral("液晶の運賃表に小児運賃（大人の半額、10円未満切り上げ）の行を加えます"));
    connect(m_childRowAction, &QAction::triggered, this, [this](bool on) {
        setLcdChildRow(on);
        emit lcdChildRowChanged(on);
    });
    m_menu->addSeparator();
    QAction *save = m_menu->addAction(QStringLiteral("画像として保存..."));
    save->setObjectName(QStringLiteral("saveImage"));
    connect(save, &QAction::triggered, this, &Form1::saveBoardImage);
    m_menu->addSeparator();
    m_recordStart = m_menu->addAction(QStringLiteral("録画を開始"));
    m_recordStart->setObjectName(QStringLiteral("recordStart"));
    connect(m_recordStart, &QAction::triggered, this, &Form1::recordStartRequested);
    m_recordStop = m_menu->addAction(QStringLiteral("録画を停止"));
    m_recordStop->setObjectName(QStringLiteral("recordStop"));
    connect(m_recordStop, &QAction::triggered, this, &Form1::recordStopRequested);
    m_menu->addSeparator();
    m_remoteShow = m_menu->addAction(QStringLiteral("リモート操作..."));
    m_remoteShow->setObjectName(QStringLiteral("remoteShow"));
    m_remoteShow->setToolTip(QStringLiteral("スマートフォンから操作するための接続先とQRコード"));
    connect(m_remoteShow, &QAction::triggered, this, &Form1::remoteShowRequested);
    m_remoteRenew = m_menu->addAction(QStringLiteral("リモート操作のトークンを更新"));
    m_remoteRenew->setObjectName(QStringLiteral("remoteRenew"));
    connect(m_remoteRenew, &QAction::triggered, this, &Form1::remoteRenewRequested);
    m_menu->addSeparator();
    QAction *help = m_menu->addAction(QStringLiteral("ヘルプ"));
    help->setObjectName(QStringLiteral("help"));
    connect(help, &QAction::triggered, this, [this] { openManual(m_services.boxes, this); });
    m_menu->setToolTipsVisible(true);
    connect(m_menu, &QMenu::aboutToShow, this, &Form1::syncMenu);
    syncMenu();
    return m_menu;
}

void Form1::syncMenu()
{
    if (!m_menu)
        return;
    const int largest = largestPercentOnScreen();
    for (size_t i = 0; i <= kZoomMenuPercents.size(); ++i) {
        const bool fit = i == kZoomMenuPercents.size();
        m_zoomActions[i]->setChecked(fit ? m_zoom.fit : !m_zoom.fit && m_zoom.percent == kZoomMenuPercents[i]);
        // A size larger than the panel's screen is not offered.
        m_zoomActions[i]->setEnabled(fit || kZoomMenuPercents[i] <= std::max(kZoomMinPercent, largest));
    }
    m_fullScreenAction->setChecked(m_fullScreen);
    m_onTopAction->setChecked(m_onTop);
    m_styleLed->setChecked(m_style == BoardStyle::Led);
    m_styleLcd->setChecked(m_style == BoardStyle::Lcd);
    m_childRowAction->setChecked(m_lcd->look().childRow);
    m_childRowAction->setEnabled(m_style == BoardStyle::Lcd);
    m_recordStart->setEnabled(m_recordingAvailable && !m_recording);
    m_recordStart->setToolTip(m_recordingAvailable ? QString() : m_recordingWhyNot);
    m_recordStop->setEnabled(m_recording);
    m_remoteShow->setVisible(m_remoteAvailable);
    m_remoteRenew->setVisible(m_remoteAvailable);
}

void Form1::setStartBoardStyle(BoardStyle style)
{
    m_style = style;
    m_lcd->setVisible(style == BoardStyle::Lcd);
    if (style == BoardStyle::Lcd)
        m_lcd->raise();
    syncMenu();
    update();
}

void Form1::setBoardStyle(BoardStyle style)
{
    if (style == m_style)
        return;
    setStartBoardStyle(style);
    emit boardStyleChanged(style);
}

void Form1::setLcdView(const LcdView &view)
{
    std::vector<DegitRules> rules;
    rules.reserve(kFareCells);
    for (M_DegitEmNB *cell : m_degit)
        rules.push_back(cell->rules());
    if (rules != m_lcd->look().rules)
        m_lcd->setRules(std::move(rules));
    m_lcd->setView(view);
}

void Form1::setLcdChildRow(bool on)
{
    m_lcd->setChildRow(on);
    syncMenu();
}

bool Form1::lcdChildRow() const
{
    return m_lcd->look().childRow;
}

void Form1::setStopRequestLamp(bool lit)
{
    m_lcd->setStopRequested(lit);
}

void Form1::setRecordingAvailable(bool available, const QString &whyNot)
{
    m_recordingAvailable = available;
    m_recordingWhyNot = whyNot;
    syncMenu();
}

void Form1::setRemoteAvailable(bool available)
{
    m_remoteAvailable = available;
    syncMenu();
}

void Form1::setRecording(bool recording)
{
    m_recording = recording;
    syncMenu();
}

void Form1::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    contextMenu()->popup(event->globalPos());
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::NoModifier) {
        setBoardFullScreen(!m_fullScreen);
        return;
    }
    if (event->key() == Qt::Key_Escape && m_fullScreen) {
        setBoardFullScreen(false);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && event->key() != Qt::Key_Escape && event->key() != Qt::Key_F11)
        emit keyForConsole(event->key());
    QWidget::keyPressEvent(event);
}

void Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_screenWatched || !windowHandle())
        return;
    m_screenWatched = true;
    // Fitted or full screen, the board follows the screen it is put on.
    connect(windowHandle(), &QWindow::screenChanged, this, [this] {
        if (fillsScreen())
            applyFrame();
    });
}
