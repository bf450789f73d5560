#pragma once
// The operator's work on a ride, without any widget: the route setting (the
// sound, the announcements and the fare file loaded, the lamp test, the pause,
// the cells zeroed, the first stop shown), stepping forward and back, 表示消去
// and its restore, 深夜料金, the announcements' stepping and the automatic run
// (自動運行). The console's buttons and keys, the command line and whatever
// else drives the board (a remote control, a live feed) call it; it drives the
// board, the sound channels and the announcements handed to it, and tells what
// happened by its signals. Calls made while they cannot act (stepping before
// a route is set or while the display is cleared) do nothing, as a disabled
// button does.
#include "model/Options.h"
#include "platform/FareBoard.h"
#include "platform/Services.h"
#include "platform/TestingAccess.h"
#include "route/AutoRun.h"
#include "route/DataIo.h"
#include "route/RouteSetting.h"
#include "route/Stepping.h"
#include "route/StopDisplay.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Announcements;
class SchedulerTimer;

class RideController : public QObject {
    Q_OBJECT
public:
    enum class RunState { Off, Running, Paused };
    Q_ENUM(RunState)

    // `options` is the program's options value, read as it is at each call;
    // the key, route-set and step sounds go to the services' sound device, the
    // pause and the automatic run's timer to its scheduler.
    RideController(FareBoard &board, DataIo &stopTable, Announcements &announcements, const Options &options,
                   const Services &services, QObject *parent = nullptr);
    ~RideController() override;

    // The route setting of "リセット" (a refusal is told by errorOccurred;
    // the route shown before stays, steppable). Ends the automatic run, unless
    // the run's own repeat calls it; an armed run starts once it is done.
    bool setRoute(const RouteEntry &entry);
    // A route was set: the stepping, 表示消去 and the automatic run can be used.
    bool hasRoute() const { return m_routeSet; }
    const RouteState &route() const { return m_data.route; }

    // データ送り / データ戻し: one stop, with its step sound.
    void step(StepDirection direction);
    void stepForward() { step(StepDirection::Forward); }
    void stepBack() { step(StepDirection::Back); }
    bool steppingEnabled() const { return m_routeSet && !m_cleared; }
    // Forward to `currentStop` (0-based) in one step, the stops between passed
    // unshown (a live bus that skipped them); never back, never past the last.
    void stepForwardTo(int currentStop);
    // Shows StopTable row rowNumber (1..301) on the board.
    void DispData(int rowNumber);
    // The stop name written again from its start (after the options dialog).
    void restartStopName();

    // 表示消去: blanks the board and ends the automatic run; false shows the stop again.
    void setDisplayCleared(bool cleared);
    bool displayCleared() const { return m_cleared; }
    // 深夜料金: the fares doubled from the next stop shown.
    void setLateNight(bool on);
    bool lateNight() const { return m_lateNight; }
    // The stop-request button (a key on either window; a remote control or a
    // hardware input calls the same): lights 「とまります」 for the stop shown,
    // until the board shows another stop, the route is set again or the
    // display is cleared. Nothing before a route is set or while cleared.
    void requestStop();
    bool stopRequested() const { return m_stopRequested; }
    // The company chosen for the ticket preview (-1 none).
    void setCompanyIndex(int index) { m_companyIndex = index; }

    // The announcements' 送り / 戻し (a line whose step flag asks for it also
    // steps the route) and ■. Nothing happens while they cannot be used.
    void announceNext();
    void announcePrevious();
    void stopSpeech();
    bool announcementsUsable() const { return m_tapeGroupOn && m_tapeButtonsOn; }
    bool speechAvailable() const { return m_speechAvailable; }

    // The automatic run. runAutoRun() starts it (or resumes a paused one)
    // once a route is set and the display is not cleared; pauseAutoRun()
    // holds it where it is and stops the speech; endAutoRun() ends it.
    void runAutoRun();
    void pauseAutoRun();
    void endAutoRun();
    RunState runState() const;
    void setAutoRunSettings(const AutoRun::Settings &settings);
    const AutoRun::Settings &autoRunSettings() const { return m_autoSettings; }
    // Armed: the run starts at the next route setting (on at the last quit).
    void setAutoRunArmed(bool armed) { m_autoArmed = armed; }
    // The quit question ends the run at once; whether it ran is kept.
    void endAutoRunForQuit();
    // On at the quit, for the configuration file: running, paused, armed or
    // ended by the quit question.
    bool autoRunWanted() const;
    // The announcements' next line is one without a step (the arrival at
    // the terminal, after the last stop's).
    bool arrivalLineLeft() const;

signals:
    // The route setting's lamp test is on the board (the pause follows).
    void lampTestShown();
    // A route setting ended with its first stop shown.
    void routeSet(const RouteEntry &entry);
    // A refusal, with its message as it is shown.
    void errorOccurred(const QString &message);
    // A stop was shown: its row's 0-based index, after the name was written.
    void stopShown(int currentStop);
    // The ticket the stop shown asks the preview for, if any; told at every
    // stop before its name is written (the preview is cleared at every stop).
    void ticketAsked(const std::optional<PluginCall> &call);
    void displayClearedChanged(bool cleared);
    void lateNightChanged(bool on);
    // The stop-request lamp went on or out.
    void stopRequestChanged(bool lit);
    void runStateChanged(RideController::RunState state);
    // The automatic run came to the last stop and ended there by itself.
    void runFinished();
    // The announcements: whether speech is available at all, and whether the
    // group (groupOn) and its buttons (buttonsOn) can be used.
    void speechAvailableChanged(bool available);
    void announcementControlsChanged(bool groupOn, bool buttonsOn);

private:
    template <class> friend struct testing::Access; // tests only

    bool runRouteSetting(const RouteEntry &entry);
    // The run's timer: looks at the clock and does what is due.
    void autoRunTick();
    void playRouteSetSound();
    void armAutoRunTimer();
    void setRunState();
    void startRun();
    qint64 nowMs() const;
    void onSpeechAvailable(bool available);
    void onLinesLoaded(bool loaded);
    void tellAnnouncementControls();
    void setStopRequest(bool lit);

    FareBoard &m_board;
    DataIo &m_data;
    Announcements &m_announcements;
    const Options &m_options;
    Services m_services;

    bool m_routeSet = false;
    bool m_cleared = false;
    bool m_lateNight = false;
    bool m_stopRequested = false;
    int m_requestedStop = -1; // the stop shown when the lamp lit
    int m_companyIndex = -1;
    int m_pauseOverrideMs = -1; // the route setting's pause; negative keeps its own

    bool m_speechAvailable = false;
    bool m_tapeGroupOn = false;
    bool m_tapeButtonsOn = false;

    AutoRun m_autoRun;
    AutoRun::Settings m_autoSettings;
    QString m_timetableProblemSaid; // the last refusal told, not told again
    std::unique_ptr<SchedulerTimer> m_autoTimer;
    RunState m_told = RunState::Off; // the run state last told
    RouteEntry m_autoEntry;       // the route setting the run repeats
    bool m_autoRestarting = false; // the run's own route setting is running
    bool m_autoArmed = false;
    bool m_autoOnAtClose = false;
};
