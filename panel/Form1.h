#pragma once
// The fare panel: a borderless, rounded window imitating the front of the
// board. 70 fare cells under their ticket-number labels, the stop-name
// display, a hidden clock, and the panel picture as background. The program
// runs the start (Application::start); the panel's parts of it are its load
// (loadPanel), placing the windows and showing itself last.
#include "panel/FarePanel.h"
#include "panel/PanelFrame.h"
#include "platform/Color.h"
#include "model/Settings.h"
#include "platform/Services.h"
#include "platform/TestingAccess.h"

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <cstdint>

class QAction;
class QLabel;
class QMenu;
class ChimeiCtl_P;
class LcdScreen;
struct LcdView;
class M_Degit;
class M_DegitEmNB;
class ProgramOptions;

// Where the control panel goes at start-up: its bottom-right corner on the
// screen's bottom-right corner, even when that overlaps the panel.
QPoint consoleStartPlace(const QRect &screen, const QSize &consoleFrame);

// The clock digits for a time: hour and minute from its "hh:mm:ss" text.
std::pair<int, int> clockDigitValues(const QTime &time);

class Form1 : public QWidget, public FarePanel {
    Q_OBJECT
public:
    static constexpr int kCornerEllipse = 30;

    explicit Form1(const Services &services, QWidget *parent = nullptr);
    ~Form1() override;

    // The start, in the program's order: the panel's load (cells style 1 and
    // blank; the option defaults written into the program's options value
    // and applied) ...
    void loadPanel(ProgramOptions &options);
    // ... then, the console made: the console shown (painted after the
    // panel's first paint), the panel at the top-left corner of its screen and
    // the console at the bottom-right, the panel's rounded shape ...
    void placeAtStart(QWidget &console);
    // ... and, after the settings file may have moved both, the panel shown.
    void showAtStart();

    // Controls, by their indices.
    M_DegitEmNB *Degit(int n) const;        // 1..70, nullptr outside
    QLabel *lblSeiriNum(int n) const;       // 1..70, nullptr outside
    ChimeiCtl_P *ChimeiCtl() const { return m_chimei; }
    // The window's outline (empty: all of it), the window system's mask
    // where it takes one.
    const QRegion &windowShape() const { return m_shape; }
    M_Degit *TimeDegit(int i) const;        // 0..1, nullptr outside

    // Panel pictures: the three slots and the background shown now, drawn at
    // the top-left corner at its own size.
    QImage imgRes(int i) const;
    void setImgRes(int i, const QImage &picture);
    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);

    // Ticket-number labels as a whole.
    void setSeiriNumVisible(bool visible);
    void setSeiriNumColor(Rgb color);
    Rgb seiriNumColor(int n) const;

    // Place for the settings file.
    FormInfo GetFormInfo() const;
    void SetFormInfo(const FormInfo &info);

    // The size it is shown at. Everything is laid out from the design table
    // times the scale and drawn for that size. The settings file keeps the
    // place at 100 % (GetFormInfo), which a fixed zoom keeps as the window's
    // top-left corner; fit and full screen cover the screen the panel is on.
    void setZoom(const PanelZoom &zoom);
    // The view the panel starts in, before loadPanel (no signals).
    void setStartView(const PanelZoom &zoom, bool fullScreen, bool onTop);
    PanelZoom zoom() const { return m_zoom; }
    void setBoardFullScreen(bool on);
    bool boardFullScreen() const { return m_fullScreen; }
    void setOnTop(bool on);
    bool onTop() const { return m_onTop; }
    qreal boardScale() const { return m_scale; }
    // The board as it is shown now, at its current size, from its own
    // drawing (not the screen): the rounded corners transparent.
    QImage boardImage();
    // Where the board lies in the window, and a part of it (`area`, in the
    // board's pixels) drawn with `painter`, whose origin is the board's
    // top-left corner (it may be scaled): for a recording.
    QRect boardRect() const { return m_board; }
    void drawBoard(QPainter &painter, const QRegion &area);
    // 画像として保存...: asks for a file and writes boardImage() as PNG.
    void saveBoardImage();

    // The board style drawn (表示器 in the menu): the LED board of cells, or
    // the LCD board in the same place, at the same size, from what the ride
    // shows (setLcdView); the LED board's controls stay underneath it.
    void setBoardStyle(BoardStyle style);
    // The style the panel starts in (no signal).
    void setStartBoardStyle(BoardStyle style);
    BoardStyle boardStyle() const { return m_style; }
    LcdScreen *lcdScreen() const { return m_lcd; }
    // The stop shown, as the LCD board draws it (the fare cells' rules
    // applied to its fares).
    void setLcdView(const LcdView &view);
    // 「とまります」 on the LCD board.
    void setStopRequestLamp(bool lit);
    // 小児運賃を表示 (表示器 menu): a child fare row under the LCD board's fares.
    void setLcdChildRow(bool on);
    bool lcdChildRow() const;

    // The right-click menu, made on first use.
    QMenu *contextMenu();
    // The recording entries: disabled until a recorder says it can record.
    void setRecordingAvailable(bool available, const QString &whyNot = QString());
    void setRecording(bool recording);
    // The remote control's entries: shown only while its server runs.
    void setRemoteAvailable(bool available);


    // FarePanel
    QWidget *panelWindow() override { return this; }
    void resetCell(int cell, bool lampTest) override;
    void setCellValue(int cell, const QVariant &value) override;
    QVariant cellValue(int cell) const override;
    void setChimei(const QString &text) override;
    void setChimeiSpeed(int16_t speed) override;
    void setChimeiScrollStartWait(int32_t ms) override;
    void stopClock() override;
    void restartClockIfVisible() override;
    void showBacklight(int index, const PanelOptionInfo &options) override;

signals:
    // The user changed how the panel is shown (menu or keys).
    void zoomChanged(const PanelZoom &zoom);
    void fullScreenChanged(bool on);
    void onTopChanged(bool on);
    void boardStyleChanged(BoardStyle style);
    void lcdChildRowChanged(bool on);
    // 録画を開始 / 録画を停止 chosen.
    void recordStartRequested();
    void recordStopRequested();
    // リモート操作... (its address and QR code) / リモート操作のトークンを更新 chosen.
    void remoteShowRequested();
    void remoteRenewRequested();
    // What the window beside it (the console) is to do, told to whoever
    // connects it: the panel was asked to close (the console asks whether to
    // quit); a cell's settings dialog opened (true) or closed (the console is
    // off meanwhile); the panel now covers its screen (the console goes above
    // it); the panel's first paint is done (the console, held, paints).
    void closeRequested();
    void cellDialogOpen(bool open);
    void coversScreen();
    // A key the panel keeps nothing for (all but F11 and Escape), unmodified:
    // the console's keys work on the panel too (a full-screen panel covers it).
    void keyForConsole(int qtKey);
    void firstPainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    template <class> friend struct testing::Access; // tests only

    // A fare cell double-clicked: its settings dialog, the console disabled meanwhile.
    void editCellSettings(int index);
    void showClockTime(); // each tick of Timer1
    bool fillsScreen() const { return m_fullScreen || m_zoom.fit; }
    // Lays the window and every control out for the zoom and state.
    void applyFrame();
    void layoutControls();
    QRegion boardShape() const;
    // The largest percentage that fits the panel's screen, and the zoom
    // reduced to it.
    int largestPercentOnScreen() const;
    PanelZoom fittingZoom(const PanelZoom &zoom) const;
    // The window's shape as the window system gets it (empty: all of it).
    void applyShape();
    const QImage &scaledPicture();
    QScreen *boardScreen() const;
    void syncMenu();
    Services m_services;
    PanelZoom m_zoom;
    bool m_fullScreen = false;
    bool m_onTop = false;
    qreal m_scale = 1.0;
    QRect m_board;              // where the board lies in the window (all of it, at a fixed zoom)
    QRegion m_shape;            // the window's outline (applyShape)
    QPoint m_place;             // the window's place at a fixed zoom
    bool m_screenWatched = false;
    QImage m_scaled;            // the picture drawn for the scale
    qint64 m_scaledKey = 0;
    qreal m_scaledFor = 0;
    QMenu *m_menu = nullptr;
    QAction *m_zoomActions[kZoomMenuPercents.size() + 1] = {};
    QAction *m_fullScreenAction = nullptr;
    QAction *m_onTopAction = nullptr;
    QAction *m_styleLed = nullptr;
    QAction *m_styleLcd = nullptr;
    QAction *m_childRowAction = nullptr;
    BoardStyle m_style = BoardStyle::Led;
    LcdScreen *m_lcd = nullptr;
    QAction *m_recordStart = nullptr;
    QAction *m_recordStop = nullptr;
    bool m_recordingAvailable = false;
    QString m_recordingWhyNot;
    bool m_recording = false;
    QAction *m_remoteShow = nullptr;
    QAction *m_remoteRenew = nullptr;
    bool m_remoteAvailable = false;

    std::array<M_DegitEmNB *, kFareCells> m_degit{};
    std::array<QLabel *, kFareCells> m_labels{};
    ChimeiCtl_P *m_chimei = nullptr;
    std::array<M_Degit *, 2> m_timeDegit{};
    QTimer m_clockTimer; // Timer1
    std::array<QImage, 3> m_imgRes;
    QImage m_picture;
    // The console's first paint waits for the panel's (loadPanel).
    bool m_consolePaintHeld = false;
    static constexpr int kConsolePaintWaitMs = 500;
    void releaseConsolePaint();
    // Dragging by hand where the system refuses to move the window.
    bool m_dragging = false;
    QPoint m_dragOffset;
};
