#pragma once
// The operator's console "集中操作盤": route entry on the keypad or the digit
// lists, "リセット", stepping, display clear, backlight, the scroller sliders,
// "深夜料金", the announcement group, "設定..." and "ﾊﾞｰｼﾞｮﾝ". Closing it,
// once confirmed, ends the program. Its buttons and keys call the ride
// controller (ride/RideController.h), whose news sets the buttons' state.
#include "console/ConsoleKeys.h"
#include "platform/Services.h"
#include "platform/TestingAccess.h"
#include "model/Settings.h"
#include "ride/RideController.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class FarePanel;
class QAbstractButton;
class frmOption;
class ProgramOptions;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSpinBox;
class ProgramConfig;
class QTimer;
class SchedulerTimer;
class QComboBox;
class SeirikenPreview;
class Announcements;
class TapeGroup;
class TicketPreviewSide;

// The five lines of the version box, each ending in CR LF.
QString versionBoxText(const QString &exeBaseName, int currentYear);

// The keyboard shortcut named in a control's tool tip.
QString shortcutHint(const QString &keys);

class frmCtl : public QWidget {
    Q_OBJECT
public:
    // The route setting, the steps, 表示消去, 深夜料金, the announcement
    // group's moves and the automatic run go to `ride`; the keys' sounds to
    // the services' sound device, as `options` (the program's value) give
    // them; "設定..." shows `dialog` with a copy of them; 調整 opens the
    // engine's settings of `announcements`.
    frmCtl(FarePanel &panel, RideController &ride, const ProgramOptions &options, frmOption &dialog,
           Announcements &announcements, const Services &services, QWidget *parent = nullptr);
    ~frmCtl() override;

    // Shows StopTable row rowNumber (1..301) on the panel.
    void DispData(int rowNumber);
    // Backlight state 0 "OFF", 1 "ON1", 2 "ON2": the panel picture and the
    // label colour the options give that state.
    void Option4_Click(int index);
    // The state whose button is down: 0 when "OFF" is, else 1 when "ON1" is, else 2.
    int backlightIndex() const;
    // The button of state `index` pressed from elsewhere (a remote page).
    void setBacklight(int index);

    // The window's part of the settings file. Setting runs each control's
    // reaction in order and throws RuntimeError for a value a control refuses
    // (a slider value past its end, a check state other than 0 or 1, a page
    // that does not exist); what was set before it stays.
    CtrlDataInfo GetCtrlDataInfo() const;
    void SetCtrlDataInfo(const CtrlDataInfo &info);

    // The double-click action on page `page` (0 lists, 1 keypad): it goes
    // behind the other one; the settings restore the page last sent behind.
    void setEntryPage(int page);

    // HScroll1(0) scroll speed 2000 (left end) .. 1 (right end), HScroll1(1)
    // scroll interval 3000 .. 0. Setting a value runs the slider's change.
    int sliderValue(int index) const;
    void setSliderValue(int index, int value);

    // The handlers; clicks and keyboard shortcuts both run these.
    void pressKey(int index);         // a keypad key, by its index
    // "リセット" of the lists' page (0) or the keypad's (1).
    void setRouteEntered(int page);
    void step(StepDirection direction);
    void clearDisplay(); // the clear switch toggled
    void sliderChanged(int index);
    void showOptions();
    void showVersionBox();
    // ">>" / "<<": opens or hides the ticket preview by widening the window.
    void togglePreview();

    // A window-wide key (the digits and kConsoleKeys), as its shortcut on the
    // console runs it: also for the keys the panel passes on. Other keys do
    // nothing.
    void pressConsoleKey(int qtKey);

    // The route setting of "リセット" for a route and start section given
    // otherwise (the command line), the keypad showing them as if keyed;
    // false when it was refused.
    bool routeSetting(const RouteEntry &entry);

    // The automatic run (自動運行). The toggle starts it (enabled after a
    // successful route setting) and pauses it; a route setting, 表示消去 and
    // the quit question end it (the run itself is the ride's).
    void toggleAutoRun();
    // The run's choices as the command line gives them: speed factor and 繰り返し.
    void setAutoRunChoices(std::optional<int> speed, std::optional<bool> repeat);
    // Starts the run now (the route is set).
    void startAutoRun();
    // The toggle, the interval, the speed and 繰り返し in the program's configuration file.
    void loadAutoRunConfig(const ProgramConfig &config);
    void storeAutoRunConfig(ProgramConfig &config) const;


signals:
    // The close was confirmed and the stop name cleared; the windows still
    // hold what is saved. The program closes the sound, releases the speech,
    // saves and ends on it; the console and the panel are hidden after it.
    void quitConfirmed();
    // A backlight state was applied (Option4_Click).
    void backlightChanged(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <class> friend struct testing::Access; // tests only

    void buildControls();
    void buildListPage();
    void buildKeypadPage();
    void buildSteppingControls();
    void buildTapeGroup();
    void buildBacklight();
    void buildSliderFrame();
    void buildPreview();
    void buildAutoRun();
    void buildKeyboard();
    void applyPlaces();
    void showFrontPage();
    void updateKeypadLabels();
    void setEntryEnabled(bool on);
    void shutDown();
    // The ride's news onto the controls.
    void connectRide();
    void showTicket(const std::optional<PluginCall> &call);
    void routeWasSet();
    void displayClearedChanged(bool cleared);
    void showRunState();
    std::array<QListWidget *, 8> digitLists() const;
    // The button a window-wide key presses (not the digits: their keypad keys).
    QAbstractButton *buttonOf(ConsoleKey action) const;
    // Makes `digit` the choice of a digit list, with the list's sound.
    void chooseListDigit(QListWidget *list, int digit);
    // The list shows the digit chosen (-1: none).
    void showListDigit(QListWidget *list, int digit);
    // On S1: the key sound (option "リセット時のサウンド") for the keypad's keys and
    // the route digits; the route-set sound ("系統設定時のサウンド") for
    // "リセット" and the section digits.
    void playKeySound();
    void playRouteSetSound();

    FarePanel &m_panel;
    RideController &m_ride;
    const ProgramOptions &m_options;
    frmOption &m_dialog;
    Announcements &m_announcements;
    Services m_services;

    KeypadState m_keypad;
    // The digit chosen in each list (-1 none), left to right.
    std::array<int, 5> m_routeDigit{-1, -1, -1, -1, -1};
    std::array<int, 3> m_sectionDigit{-1, -1, -1};
    int16_t m_entryPage = 0;
    int m_frontPage = 1;
    AutoRun::Settings autoRunSettings() const;

    QPushButton *m_autoToggle = nullptr;
    QSpinBox *m_autoInterval = nullptr;
    QComboBox *m_autoSpeed = nullptr;
    QCheckBox *m_autoRepeat = nullptr;

    // The place the user chose, also while the widening moved the window.
    QPoint userPlace() const;
    struct WidenedPlace {
        QPoint chosen;  // before the widening moved it
        QPoint shifted; // where the widening put it
    };
    std::optional<WidenedPlace> m_widenedFrom;
    // Runs while a close request waits for the end of a wait that holds input back.
    std::unique_ptr<SchedulerTimer> m_closeHeldRetry;
    static constexpr int kCloseRetryMs = 50;
    bool m_shuttingDown = false;
    std::optional<PluginCall> m_lastPluginCall; // the ticket the last stop display asked the preview for

    std::array<QFrame *, 2> m_page{};
    std::array<QPushButton *, 12> m_key{};
    std::array<QLabel *, 3> m_keypadField{}; // route, "-", section
    std::array<QListWidget *, 5> m_routeList{};
    std::array<QListWidget *, 3> m_sectionList{};
    std::array<QPushButton *, 2> m_reset{};
    std::array<QPushButton *, 2> m_step{};
    QPushButton *m_clear = nullptr;
    QGroupBox *m_tape = nullptr;
    TapeGroup *m_tapeGroup = nullptr;
    QFrame *m_sliderFrame = nullptr;
    std::array<QScrollBar *, 2> m_slider{};
    std::array<QLabel *, 2> m_sliderValue{};
    QCheckBox *m_lateNight = nullptr;
    QPushButton *m_previewToggle = nullptr;
    std::array<QPushButton *, 3> m_backlight{};
    SeirikenPreview *m_preview = nullptr;
    std::unique_ptr<TicketPreviewSide> m_previewSide;
    QComboBox *m_company = nullptr;
};
