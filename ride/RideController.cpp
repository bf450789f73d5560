#include "ride/RideController.h"

#include "platform/HeldInput.h"
#include "platform/Scheduler.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <algorithm>
#include <cstdio>

RideController::RideController(FareBoard &board, DataIo &stopTable, Announcements &announcements,
                               const Options &options, const Services &services, QObject *parent)
    : QObject(parent), m_board(board), m_data(stopTable), m_announcements(announcements), m_options(options),
      m_services(services), m_autoTimer(services.scheduler.makeTimer())
{
    connect(m_autoTimer.get(), &SchedulerTimer::timeout, this, &RideController::autoRunTick);
    connect(&m_announcements, &Announcements::speechAvailableChanged, this, &RideController::onSpeechAvailable);
    connect(&m_announcements, &Announcements::linesLoaded, this, &RideController::onLinesLoaded);
    m_speechAvailable = m_announcements.SpeechAvailable();
}

RideController::~RideController() = default;

void RideController::playRouteSetSound()
{
    PlaySoundFile(m_services.sound, m_options.sound.routeSetSound, SoundChannel::S1, false, 0, &m_services.scheduler);
}

bool RideController::setRoute(const RouteEntry &entry)
{
    // The entry is off while the display is cleared.
    if (m_cleared)
        return false;
    return runRouteSetting(entry);
}

bool RideController::runRouteSetting(const RouteEntry &entry)
{
    // The operator's route setting ends the automatic run; the run's own does not.
    if (!m_autoRestarting)
        endAutoRun();
    const Options &options = m_options;
    playRouteSetSound();
    // The number entered is kept also when the file is refused.
    m_data.route.routeText = entry.routeText;
    m_announcements.LoadTapeData(options.folder.announcementFolder, entry.routeText);

    const RouteLoad load = loadRoute(options.folder.fareFolder, entry);
    if (!load.accepted()) {
        if (!load.lookedFor.isEmpty())
            std::fprintf(stderr, "fareboard: %s\n", load.lookedFor.toLocal8Bit().constData());
        emit errorOccurred(load.message);
        return false;
    }
    acceptRoute(m_data, load);
    setStopRequest(false);

    // The lamp test, seen for the length of the pause.
    m_board.setChimei(QStringLiteral("系統選別中"));
    for (int i = 1; i <= kFareCells; ++i)
        m_board.resetCell(i, true);
    emit lampTestShown();
    processEventsHoldingInput();
    // Timers and painting go on; clicks and keys wait in the window system's
    // queue and are handled when the pause is over.
    m_services.scheduler.wait(m_pauseOverrideMs >= 0 ? m_pauseOverrideMs : kRouteSettingPauseMs);
    for (int i = 1; i <= kFareCells; ++i)
        m_board.setCellValue(i, QVariant(int(0)));
    m_routeSet = true;

    m_data.route.ticketDate = routeSettingTicketDate(options, m_services.clock.today());
    DispData(m_data.route.currentStop + 1);
    m_autoEntry = entry;
    emit routeSet(entry);
    if (m_autoArmed && !m_autoRestarting) {
        m_autoArmed = false;
        runAutoRun();
    }
    return true;
}

void RideController::DispData(int rowNumber)
{
    rowNumber = std::clamp(rowNumber, 1, kStopRows);
    const StopView view = computeStopView(m_data.row(rowNumber), rowNumber, m_data.route, m_lateNight, m_options,
                                          m_services.clock.now(), m_companyIndex);
    for (int i = 0; i < kFareCells; ++i)
        if (view.cells[size_t(i)])
            m_board.setCellValue(i + 1, *view.cells[size_t(i)]);
    emit ticketAsked(view.plugin);

    // Paint and timers only: a queued step let through here would show its
    // stop, and this one's name would then be written over it.
    processEventsHoldingInput();
    m_board.setChimei(view.name);
    if (m_stopRequested && m_data.route.currentStop != m_requestedStop)
        setStopRequest(false);
    emit stopShown(m_data.route.currentStop);
}

void RideController::requestStop()
{
    if (!m_routeSet || m_cleared || m_stopRequested)
        return;
    m_requestedStop = m_data.route.currentStop;
    setStopRequest(true);
}

void RideController::setStopRequest(bool lit)
{
    if (lit == m_stopRequested)
        return;
    m_stopRequested = lit;
    emit stopRequestChanged(lit);
}

void RideController::restartStopName()
{
    m_board.setChimei(QString());
    m_board.setChimei(m_data.row(std::clamp(m_data.route.currentStop + 1, 1, kStopRows)).name);
}

void RideController::step(StepDirection direction)
{
    if (!steppingEnabled())
        return;
    const StepDecision d = decideStep(direction, m_data, m_options.sound);
    if (!d.moved)
        return;
    m_data.route.currentStop = d.newCurrentStop;
    if (d.sound)
        PlaySoundFile(m_services.sound, d.sound->file, SoundChannel::S2, d.sound->wait, 0, &m_services.scheduler);
    DispData(m_data.route.currentStop + 1);
}

void RideController::stepForwardTo(int currentStop)
{
    const int last = std::min<int>(m_data.route.stopCount, m_data.loadedCount()) - 1;
    if (!steppingEnabled() || currentStop <= m_data.route.currentStop || currentStop > last)
        return;
    m_data.route.currentStop = int16_t(currentStop - 1);
    step(StepDirection::Forward);
}

void RideController::setDisplayCleared(bool cleared)
{
    if (!m_routeSet || cleared == m_cleared)
        return;
    m_cleared = cleared;
    if (cleared) {
        setStopRequest(false);
        m_board.setChimei(QString());
        for (int i = 1; i <= kFareCells; ++i)
            m_board.resetCell(i, false);
        m_board.stopClock();
        endAutoRun();
        m_tapeGroupOn = false;
        emit displayClearedChanged(true);
        tellAnnouncementControls();
    } else {
        emit displayClearedChanged(false);
        m_board.restartClockIfVisible();
        m_tapeGroupOn = m_speechAvailable;
        tellAnnouncementControls();
        DispData(m_data.route.currentStop + 1);
    }
}

void RideController::setLateNight(bool on)
{
    if (on == m_lateNight)
        return;
    m_lateNight = on;
    emit lateNightChanged(on);
}

void RideController::announceNext()
{
    if (!announcementsUsable())
        return;
    if (m_announcements.TapeNextClick(m_options.sound))
        step(StepDirection::Forward);
}

void RideController::announcePrevious()
{
    if (!announcementsUsable())
        return;
    if (m_announcements.TapeBackClick(m_options.sound))
        step(StepDirection::Back);
}

void RideController::stopSpeech()
{
    if (announcementsUsable())
        m_announcements.StopSpeech();
}

// The group follows what the announcements tell: at the start (and when the
// engine turns out not to speak) the buttons wait for a route's lines; a
// route without lines leaves the group off; a cleared display too.
void RideController::onSpeechAvailable(bool available)
{
    m_speechAvailable = available;
    m_tapeGroupOn = available;
    m_tapeButtonsOn = false;
    emit speechAvailableChanged(available);
    tellAnnouncementControls();
}

void RideController::onLinesLoaded(bool loaded)
{
    if (!loaded) {
        m_tapeGroupOn = false;
    } else if (m_speechAvailable) {
        m_tapeGroupOn = true;
        m_tapeButtonsOn = true;
    }
    tellAnnouncementControls();
}

void RideController::tellAnnouncementControls()
{
    emit announcementControlsChanged(m_tapeGroupOn, m_tapeButtonsOn);
}

qint64 RideController::nowMs() const
{
    return m_services.clock.now().toMSecsSinceEpoch();
}

RideController::RunState RideController::runState() const
{
    if (m_autoRun.paused())
        return RunState::Paused;
    return m_autoRun.running() ? RunState::Running : RunState::Off;
}

void RideController::setRunState()
{
    const RunState now = runState();
    if (now == m_told)
        return;
    m_told = now;
    emit runStateChanged(now);
}

void RideController::setAutoRunSettings(const AutoRun::Settings &settings)
{
    m_autoSettings = settings;
    m_autoRun.setSettings(settings);
}

void RideController::runAutoRun()
{
    if (!steppingEnabled())
        return;
    if (m_autoRun.paused())
        m_autoRun.resume(nowMs(), m_data.route.currentStop);
    else if (!m_autoRun.running())
        startRun();
    armAutoRunTimer();
    setRunState();
}

void RideController::startRun()
{
    QString why;
    std::optional<Timetable> timetable =
        loadTimetable(timetablePath(m_options.folder.fareFolder, m_data.route.routeText), m_data.route.stopCount, &why);
    // A timetable that is there but not used is told once, not at every start of the run.
    if (!why.isEmpty() && why != m_timetableProblemSaid) {
        std::fprintf(stderr, "fareboard: %s; the automatic run steps at the fixed interval\n",
                     why.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    m_timetableProblemSaid = why;
    m_autoRun.start(nowMs(), m_data.route.currentStop, m_data.route.stopCount, std::move(timetable),
                    m_autoSettings);
}

void RideController::pauseAutoRun()
{
    if (runState() != RunState::Running)
        return;
    // Held where it is; the speech stops at once, as with "■".
    m_autoRun.pause();
    m_autoTimer->stop();
    m_announcements.StopSpeech();
    setRunState();
}

void RideController::endAutoRun()
{
    m_autoRun.stop();
    m_autoTimer->stop();
    setRunState();
}

void RideController::endAutoRunForQuit()
{
    m_autoOnAtClose = m_autoOnAtClose || m_autoRun.running();
    endAutoRun();
}

bool RideController::autoRunWanted() const
{
    return m_autoRun.running() || m_autoArmed || m_autoOnAtClose;
}

void RideController::armAutoRunTimer()
{
    const std::optional<qint64> due = m_autoRun.dueAt();
    if (!due) {
        m_autoTimer->stop();
        return;
    }
    // Looked at again at least every second (the clock may be set by a test,
    // and a speech may still be going when the step is due).
    const qint64 wait = std::clamp<qint64>(*due - nowMs(), 0, 1000);
    m_autoTimer->start(int(wait == 0 && m_announcements.SpeechSpeaking() ? 100 : wait));
}

bool RideController::arrivalLineLeft() const
{
    const int next = m_announcements.tapeIndex() + 1;
    return announcementsUsable() && next <= m_announcements.lineCount() && m_announcements.GetTapeStepFlag(next) == 0;
}

void RideController::autoRunTick()
{
    switch (m_autoRun.poll(nowMs(), m_announcements.SpeechSpeaking())) {
    case AutoRun::Action::None:
        break;
    case AutoRun::Action::Step: {
        const int before = m_data.route.currentStop;
        const int lineBefore = m_announcements.tapeIndex();
        const bool announce = announcementsUsable();
        if (announce)
            announceNext(); // 送り: the chime, the line spoken, the step its flag asks
        // No announcement left to move on: the plain step.
        if (!announce || (m_data.route.currentStop == before && m_announcements.tapeIndex() == lineBefore))
            step(StepDirection::Forward);
        if (!m_autoRun.running())
            break; // ended meanwhile (a close, a route setting inside the step)
        m_autoRun.done(nowMs(), m_data.route.currentStop, arrivalLineLeft());
        if (!m_autoRun.running())
            emit runFinished();
        break;
    }
    case AutoRun::Action::Announce:
        // At the terminal: 送り speaks the arrival, which does not step.
        if (arrivalLineLeft())
            announceNext();
        if (!m_autoRun.running())
            break;
        m_autoRun.done(nowMs(), m_data.route.currentStop);
        if (!m_autoRun.running())
            emit runFinished();
        break;
    case AutoRun::Action::Restart: {
        m_autoRestarting = true;
        const bool ok = runRouteSetting(m_autoEntry);
        m_autoRestarting = false;
        if (!ok)
            m_autoRun.stop();
        else if (m_autoRun.running())
            m_autoRun.done(nowMs(), m_data.route.currentStop);
        break;
    }
    }
    armAutoRunTimer();
    setRunState();
}
