#include "panel/Form1.h"

#include "display/ChimeiCtl_P.h"
#include "display/M_Degit.h"
#include "display/M_DegitEmNB.h"
#include "panel/PanelLayout.h"
#include "panel/PanelSettings.h"
#include "panel/SeirikenLabels.h"
#include "platform/ScreenPlace.h"
#include "platform/WindowShape.h"
#include "panel/mdlZ9_000.h"
#include "platform/Clock.h"

#include <QCloseEvent>
#include "settings/frmOption.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

using namespace PanelLayout;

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

Form1::Form1(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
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
    for (int n = 1; n <= kCells; ++n) {
        auto *cell = new M_DegitEmNB(this);
        cell->setObjectName(QStringLiteral("Degit(%1)").arg(n));
        // The design records the cells with their face and size only.
        cell->ReadProperties(QVariantMap{{QStringLiteral("DegitStyle"), 1}});
        cell->setGeometry(degitPlace(n).toPixels());
        connect(cell, &M_DegitEmNB::DblClick, this, [this, n] { Degit_DblClick(n); });
        m_degit[size_t(n - 1)] = cell;

        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblSeiriNum(%1)").arg(n));
        label->setGeometry(labelPlace(n).toPixels());
        label->setAlignment(Qt::AlignCenter);
        label->setFont(numberFont);
        label->setAutoFillBackground(false);
        m_labels[size_t(n - 1)] = label;
    }
    setSeiriNumColor(rgb(0xFF, 0xFF, 0xFF));

    m_chimei = new ChimeiCtl_P(this);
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

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

Form1::~Form1() = default;

void Form1::Form_Load(const PanelStartup &startup)
{
    // 1. Cells: style 1, blank.
    mdlZ9_000::PanelDegitInit(*this);
    // 2. Option defaults and the built-in pictures, then apply them. Applying
    //    makes the control panel, hidden, and runs its load step.
    if (startup.options)
        mdlZ9_000::PanelDefaultSet(*this, *startup.options);
    QWidget *ctl = startup.console ? startup.console() : nullptr;
    m_console = ctl;
    // 3. The options dialog is made already and stays hidden.
    // 4. The control panel, modeless, on top.
    if (ctl) {
        // Shown now, painted after the panel's first paint: the panel is
        // what the start waits for (paintEvent lets the console follow).
        ctl->setUpdatesEnabled(false);
        m_consolePaintHeld = true;
        ctl->show();
        ctl->raise();
        // Should the panel never be painted (hidden, off-screen), the
        // console does not wait for ever.
        QTimer::singleShot(kConsolePaintWaitMs, this, [this] { releaseConsolePaint(); });
    }
    // 5, 6. Panel at the top-left corner, control panel at the bottom-right.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    move(screenRect.topLeft());
    if (ctl)
        ctl->move(consoleStartPlace(screenRect, ctl->frameGeometry().size()));
    // 7. The rounded shape; the cut corners are neither drawn nor clickable.
    setMask(roundedRectRegion(size(), kCornerEllipse, kCornerEllipse));
    // 8.
    update();
    // 9. The settings file, which may move both windows to their saved places.
    if (startup.loadIni)
        startup.loadIni();
    show();
}

M_DegitEmNB *Form1::Degit(int n) const
{
    return n >= 1 && n <= kCells ? m_degit[size_t(n - 1)] : nullptr;
}

QLabel *Form1::lblSeiriNum(int n) const
{
    return n >= 1 && n <= kCells ? m_labels[size_t(n - 1)] : nullptr;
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
    return FormInfo{int32_t(x() * kTwipsPerPixel), int32_t(y() * kTwipsPerPixel)};
}

void Form1::SetFormInfo(const FormInfo &info)
{
    move(reachablePlace(QPoint(twipsToPixels(info.left), twipsToPixels(info.top)), size(), pos()));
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
    m_timer1.stop();
    for (M_Degit *d : m_timeDegit)
        d->setValue(QString());
}

void Form1::restartClockIfVisible()
{
    if (m_timeDegit[0]->isVisibleTo(this))
        m_timer1.start();
}

void Form1::showBacklight(int index, const PanelOptionInfo &options)
{
    ::showBacklight(*this, options, index);
}

void Form1::Degit_DblClick(int index)
{
    M_DegitEmNB *from = Degit(index);
    if (!from || !from->UserSet())
        return;
    if (m_console)
        m_console->setEnabled(false);
    const int32_t result = from->ShowSetDlg();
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
    if (m_console)
        m_console->setEnabled(true);
}

void Form1::Timer1_Timer()
{
    const auto [hour, minute] = clockDigitValues(appClock().now().time());
    m_timeDegit[0]->setValue(hour);
    m_timeDegit[1]->setValue(minute);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The panel never closes on its own: a close request (a window manager's
    // close, the task bar) asks the console, whose confirmed close ends all.
    event->ignore();
    if (m_console)
        QMetaObject::invokeMethod(m_console, &QWidget::close, Qt::QueuedConnection);
}

void Form1::releaseConsolePaint()
{
    if (!m_consolePaintHeld)
        return;
    m_consolePaintHeld = false;
    if (m_console)
        m_console->setUpdatesEnabled(true);
}

void Form1::paintEvent(QPaintEvent *event)
{
    if (m_consolePaintHeld) // the next frame
        QTimer::singleShot(0, this, [this] { releaseConsolePaint(); });
    if (m_picture.isNull())
        return;
    QPainter p(this);
    drawImageInBands(p, event->region(), m_picture);
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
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
