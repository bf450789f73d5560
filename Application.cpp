#include "Application.h"
#include "model/FileNames.h"

#include "CommandLine.h"
#include "console/frmCtl.h"
#include "display/ChimeiCtl_P.h"
#include "panel/Form1.h"
#include "panel/PanelSettings.h"
#include "platform/InstalledData.h"
#include "platform/MessageBox.h"
#include "platform/WindowShape.h"
#include "reslib/Choosers.h"
#include "settings/frmOption.h"
#include "settings/SignConfig.h"
#include "settings/mdlIniIo.h"
#include "reslib/OsInfo.h"
#include "remote/RemoteDialog.h"
#include "remote/RemoteServer.h"
#include "ride/RideController.h"
#include "follow/FeedFollower.h"
#include "model/FileNames.h"
#include "route/LcdData.h"
#include "route/RouteTrips.h"
#include "sound/JTalkSpeech.h"
#include "sound/mdlSndAPI.h"

#include <QDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

// Quitting waits this long at most for the recording's file to be completed.
constexpr int kRecordingFinishMs = 15000;
// --quit-at-end: the last stop stays this long on the board after its announcement.
constexpr int kQuitHoldMs = 2000;
constexpr int kQuietCheckMs = 100;

// The board as it is shown, at its current size (not the black around it
// when it fills the screen).
class BoardFrames : public FrameSource {
public:
    explicit BoardFrames(Form1 &panel) : m_panel(panel) {}
    QSize frameSize() override { return m_panel.boardRect().size(); }
    void draw(QPainter &painter, const QRegion &area) override { m_panel.drawBoard(painter, area); }
    QWidget *repainted() override { return &m_panel; }
    QPoint origin() override { return m_panel.boardRect().topLeft(); }
    double drawnScale() override { return m_panel.boardScale(); }

private:
    Form1 &m_panel;
};

// The stop-name display's dots, one pixel per LED.
class StopNameDots : public SignPicture {
public:
    explicit StopNameDots(ChimeiCtl_P &chimei) : m_chimei(chimei) {}
    QImage signPicture() override { return m_chimei.dots(); }

private:
    ChimeiCtl_P &m_chimei;
};

class BoardPicture : public SignPicture {
public:
    explicit BoardPicture(Form1 &panel) : m_panel(panel) {}
    QImage signPicture() override { return m_panel.boardImage(); }

private:
    Form1 &m_panel;
};

} // namespace

FolderInfo startFolders(const FolderInfo &set, const QString &currentDir, const QString &installedSamples)
{
    if (!set.fareFolder.isEmpty() || installedSamples.isEmpty()
        || !QDir(currentDir).entryList({fareFileFilter()}, QDir::Files).isEmpty())
        return set;
    FolderInfo f = set;
    f.fareFolder = installedSamples;
    if (f.announcementFolder.isEmpty())
        f.announcementFolder = installedSamples;
    return f;
}

FolderInfo savedFolders(const FolderInfo &set, const FolderInfo &run, const FolderInfo &shown)
{
    FolderInfo f = shown;
    if (shown.fareFolder == run.fareFolder)
        f.fareFolder = set.fareFolder;
    if (shown.announcementFolder == run.announcementFolder)
        f.announcementFolder = set.announcementFolder;
    return f;
}

// The real clock, boxes, dialogs, sound channels and speech engine, owned by
// the program's Application.
struct Application::OwnServices {
    SystemClock clock;
    QtMessageBoxes boxes;
    QtDialogs dialogs;
    MixerSoundDevice sound;
    JTalkSpeechMaker speech;
    EventLoopScheduler scheduler;
    Services services() { return Services{clock, boxes, dialogs, sound, speech, scheduler}; }
};

Application::Application(RecorderServices recorder)
    : Application(std::make_unique<OwnServices>(), nullptr, std::move(recorder))
{
}

Application::Application(const Services &services, RecorderServices recorder)
    : Application(nullptr, &services, std::move(recorder))
{
}

Application::Application(std::unique_ptr<OwnServices> own, const Services *given, RecorderServices recorder)
    : m_own(std::move(own)), m_services(given ? *given : m_own->services()),
      m_values(Options::defaults(m_services.clock.today())), m_announcements(m_services.sound, m_services.speech, GetOsInfo()),
      m_panel(std::make_unique<Form1>(m_services)), m_dialog(std::make_unique<frmOption>(m_services)),
      m_iniPath(mdlIniIo::settingsPath()), m_config(programConfigPath()),
      m_frames(std::make_unique<BoardFrames>(*m_panel)), m_recorder(m_mix, m_services.clock, std::move(recorder))
{
    // 録画を開始 / 録画を停止 in the panel's menu.
    m_panel->setRecordingAvailable(m_recorder.available(), m_recorder.unavailableReason());
    QObject::connect(m_panel.get(), &Form1::recordStartRequested, this, &Application::chooseAndStartRecording);
    QObject::connect(m_panel.get(), &Form1::recordStopRequested, &m_recorder, &Recorder::stop);
    QObject::connect(&m_recorder, &Recorder::recordingChanged, m_panel.get(), &Form1::setRecording);
    // Told after the recorder's own work is done, never inside it.
    QObject::connect(&m_recorder, &Recorder::failed, m_panel.get(), [this](const QString &message) {
        m_services.boxes.critical(m_panel.get(), QStringLiteral("録画"), message);
    }, Qt::QueuedConnection);
    QObject::connect(&m_recorder, &Recorder::failed, this, [this](const QString &message) {
        m_recordingFailed = true;
        std::fprintf(stderr, "fareboard: %s\n", message.toLocal8Bit().constData());
    });
    // "OK" in the options dialog hands its copy back; it is then applied to
    // the panel, and the sign outputs of its page to the signs.
    QObject::connect(m_dialog.get(), &frmOption::optionsAccepted, this, [this] {
        m_values.setOptions(m_dialog->options());
        SetProp();
        applySigns();
    });
    // The panel's view as the user last chose it, for the next start.
    QObject::connect(m_panel.get(), &Form1::zoomChanged, m_panel.get(), [this](const PanelZoom &zoom) {
        m_config.values().setValue(QLatin1String(kPanelScaleKey), zoomText(zoom));
    });
    QObject::connect(m_panel.get(), &Form1::fullScreenChanged, m_panel.get(), [this](bool on) {
        m_config.values().setFlag(QLatin1String(kPanelFullScreenKey), on);
    });
    QObject::connect(m_panel.get(), &Form1::onTopChanged, m_panel.get(), [this](bool on) {
        m_config.values().setFlag(QLatin1String(kPanelOnTopKey), on);
    });
    QObject::connect(m_panel.get(), &Form1::lcdChildRowChanged, m_panel.get(), [this](bool on) {
        m_config.values().setFlag(QLatin1String(kLcdChildRowKey), on);
    });
    QObject::connect(m_panel.get(), &Form1::boardStyleChanged, m_panel.get(), [this](BoardStyle style) {
        m_config.values().setValue(QLatin1String(kPanelBoardKey), boardStyleText(style));
    });
}

Application::~Application() = default;

void Application::start()
{
    start(CommandLine{});
}

void Application::start(const CommandLine &line)
{
    m_config.load();
    if (!m_config.loadProblem().isEmpty()) {
        std::fprintf(stderr, "fareboard: %s\n", m_config.loadProblem().toLocal8Bit().constData());
        std::fflush(stderr);
    }
    const PanelView view = panelView(line, m_config.values());
    m_panel->setStartView(view.zoom, view.fullScreen, view.onTop);
    m_panel->setStartBoardStyle(boardStyle(line, m_config.values()));
    m_panel->setLcdChildRow(m_config.values().flag(QLatin1String(kLcdChildRowKey), false));
    // The start, in order: the panel's load (the option defaults applied);
    // the console, made hidden, which runs its own load, and the speech
    // engine, which ends it; both windows at their start places; the
    // settings file last, which may move them; then the panel shown.
    m_panel->loadPanel(m_values);
    frmCtl &ctl = console();
    m_announcements.InitSpeech();
    m_panel->placeAtStart(ctl);
    LoadIni();
    useStartFolders(line);
    m_panel->showAtStart();
    ctl.loadAutoRunConfig(m_config.values());
    m_dialog->setSignOutputs(signOutputs(m_config.values()));
    m_lineSigns = signAddresses(line);
    applySigns();
    startRemote(line);
    if (const std::optional<StartRecording> rec = ::startRecording(line))
        startRecording(rec->file, rec->fps, rec->fullColour);
    if (const std::optional<StartRoute> route = startRoute(line)) {
        // Once the windows are up and the event loop runs, as if keyed.
        if (route->quitAtEnd)
            connect(&ride(), &RideController::runFinished, this, &Application::quitAtEndOnceQuiet, Qt::QueuedConnection);
        QTimer::singleShot(0, &console(), [this, r = *route] {
            console().setAutoRunChoices(r.speed, r.repeat);
            const bool set = console().routeSetting(RouteEntry{r.routeText, r.sectionText});
            if (set && r.autoRun)
                console().startAutoRun();
            if (set && !r.follow.isEmpty())
                startFollowing(r);
        });
    }
}

void Application::startFollowing(const StartRoute &route)
{
    const RouteState &state = ride().route();
    QString why;
    std::optional<RouteTrips> trips =
        loadRouteTrips(tripsFilePath(m_values.options().folder.fareFolder, state.routeText), state.stopCount, &why);
    if (!trips) {
        std::fprintf(stderr, "fareboard: --follow: %s\n", qPrintable(why));
        return;
    }
    m_follower = std::make_unique<FeedFollower>(ride(), m_services);
    connect(m_follower.get(), &FeedFollower::stateChanged, this, [](const QString &text) {
        std::fprintf(stderr, "fareboard: %s\n", text.toLocal8Bit().constData());
    });
    FeedFollower::Settings s;
    s.source = route.follow;
    s.selection = follow::Selection{route.followTrip.toUtf8(), route.followVehicle.toUtf8()};
    s.speed = route.speed.value_or(1);
    s.saveFolder = route.saveFeed;
    if (route.quitAtEnd)
        connect(m_follower.get(), &FeedFollower::replayFinished, this, &Application::quitAtEndOnceQuiet,
                Qt::QueuedConnection);
    if (!m_follower->start(std::move(*trips), s, &why))
        std::fprintf(stderr, "fareboard: --follow: %s\n", qPrintable(why));
}

void Application::useStartFolders(const CommandLine &line)
{
    const QString data = installedDataFolder();
    Options o = m_values.options();
    m_foldersSet = o.folder;
    o.folder = startFolders(o.folder, QDir::currentPath(),
                            data.isEmpty() ? QString() : data + QStringLiteral("/samples"));
    if (line.isSet(QStringLiteral("fare-folder")))
        o.folder.fareFolder = line.value(QStringLiteral("fare-folder"));
    // A route file's announcements lie beside it, as its timetable does.
    if (line.isSet(QLatin1String(kRouteFileKey)))
        o.folder.announcementFolder = o.folder.fareFolder;
    m_foldersRun = o.folder;
    if (!(o.folder == m_values.options().folder))
        m_values.setOptions(o);
}

frmCtl &Application::console()
{
    if (!m_console) {
        ride();
        m_console = std::make_unique<frmCtl>(*m_panel, *m_ride, m_values, *m_dialog, m_announcements, m_services);
        connect(m_console.get(), &frmCtl::quitConfirmed, this, &Application::shutDown);
        // The panel's news for the console beside it.
        frmCtl *ctl = m_console.get();
        connect(m_panel.get(), &Form1::closeRequested, ctl, &QWidget::close, Qt::QueuedConnection);
        connect(m_panel.get(), &Form1::cellDialogOpen, ctl, [ctl](bool open) { ctl->setEnabled(!open); });
        connect(m_panel.get(), &Form1::keyForConsole, ctl, &frmCtl::pressConsoleKey);
        // The console belongs to the panel: window managers keep it above
        // the panel, also when the panel is full screen.
        ctl->winId();
        m_panel->winId();
        ctl->windowHandle()->setTransientParent(m_panel->windowHandle());
        connect(m_panel.get(), &Form1::coversScreen, ctl, [ctl] {
            if (!ctl->isVisible())
                return;
            // Mapped again, now that the panel is: a window manager links a
            // transient window to its own when it maps it.
            const QRect place = ctl->geometry();
            ctl->hide();
            ctl->setGeometry(place);
            ctl->show();
            raiseWindow(*ctl);
        });
    }
    return *m_console;
}

RideController &Application::ride()
{
    if (!m_ride)
    {
        m_ride = std::make_unique<RideController>(*m_panel, m_data, m_announcements, m_values.options(), m_services);
        connect(m_ride.get(), &RideController::stopShown, this, &Application::showLcdView);
        connect(m_ride.get(), &RideController::displayClearedChanged, this, &Application::showLcdView);
        connect(m_ride.get(), &RideController::stopRequestChanged, m_panel.get(), &Form1::setStopRequestLamp);
    }
    return *m_ride;
}

void Application::showLcdView()
{
    // 深夜料金 counts from the stop shown, as on the fare cells.
    LcdView view;
    if (!m_ride->displayCleared()) {
        view = computeLcdView(m_data, m_ride->lateNight());
        for (LcdStop &stop : view.stops)
            stop.reading = m_announcements.readings().readingOf(stop.name);
    }
    m_panel->setLcdView(view);
}

void Application::chooseAndStartRecording()
{
    if (m_recorder.isBusy())
        return;
    const QString path = m_services.dialogs.saveFile(m_panel.get(), {QStringLiteral("動画 (*.mp4 *.webm)")},
                                                     QStringLiteral("録画を開始"), m_recorder.defaultPath());
    if (!path.isEmpty())
        startRecording(path);
}

bool Application::startRecording(const QString &path, int fps, bool fullColour)
{
    return m_recorder.start(*m_frames, path, fps, fullColour);
}

void Application::quitAtEndOnceQuiet()
{
    if (m_announcements.SpeechSpeaking()) {
        QTimer::singleShot(kQuietCheckMs, this, &Application::quitAtEndOnceQuiet);
        return;
    }
    QTimer::singleShot(kQuitHoldMs, this, &Application::quitAtEnd);
}

void Application::quitAtEnd()
{
    m_recorder.stopAndWait(kRecordingFinishMs);
    if (m_recordingFailed)
        m_exitStatus = 1;
    CloseSoundChannels(m_services.sound);
    m_announcements.ReleaseSpeech();
    if (m_console)
        m_console->hide();
    m_panel->hide();
    emit finished();
}

void Application::SetProp()
{
    ::SetProp(*m_panel, m_services.boxes, m_values.options(), m_console ? m_console->backlightIndex() : 0);
}

SettingsFile Application::collect()
{
    SettingsFile s;
    s.cells = GetDegitFormatInfo(*m_panel);
    s.options = m_values.options(); // GetOptionInfo
    s.options.folder = savedFolders(m_foldersSet, m_foldersRun, s.options.folder);
    s.ctrl = console().GetCtrlDataInfo();
    s.form = m_panel->GetFormInfo();
    s.customColors = m_dialog->customColours();
    return s;
}

void Application::LoadIni()
{
    m_iniDamaged = mdlIniIo::LoadIni(m_iniPath, *this, m_services.boxes, m_panel.get()).damaged;
}

void Application::setCustomColours(const CustomColorTable &colours)
{
    m_dialog->setCustomColours(colours);
}

void Application::setCells(const DegitFormats &cells, const DigitOptionInfo &digit)
{
    SetDegitFormatInfo(*m_panel, cells, digit);
}

void Application::setChimeiColours(const ChimeiOptionInfo &chimei)
{
    SetChimeiColours(*m_panel, chimei);
}

Options Application::programOptions()
{
    return m_values.options();
}

void Application::setProgramOptions(const Options &options)
{
    m_values.setOptions(options);
}

void Application::applyBacklight()
{
    frmCtl &c = console();
    c.Option4_Click(c.backlightIndex());
}

void Application::loadPlugin(const QString &path)
{
    m_dialog->SetPlgin(path);
}

void Application::setCtrlDataInfo(const CtrlDataInfo &info)
{
    console().SetCtrlDataInfo(info);
}

void Application::setFormInfo(const FormInfo &info)
{
    m_panel->SetFormInfo(info);
}

void Application::SaveIni()
{
    mdlIniIo::SaveIni(m_iniPath, collect(), m_services.boxes, m_console.get(), m_iniDamaged);
}

void Application::shutDown()
{
    m_recorder.stopAndWait(kRecordingFinishMs);
    CloseSoundChannels(m_services.sound);
    m_announcements.ReleaseSpeech();
    SaveIni();
    SaveConfig();
    emit finished();
}

void Application::applySigns()
{
    QList<sign::Output> wanted = m_dialog->signOutputs();
    for (const QString &text : m_lineSigns) {
        const std::optional<sign::Address> a = sign::parseAddress(text);
        const bool configured = std::any_of(wanted.cbegin(), wanted.cend(), [&a](const sign::Output &o) {
            return sign::parseAddress(o.address) == a;
        });
        if (!configured) {
            sign::Output o;
            o.address = text;
            wanted.append(o);
        }
    }
    if (m_signs && wanted == m_signsMade)
        return;
    m_signs.reset();
    m_signsMade = wanted;
    if (wanted.isEmpty())
        return;
    if (!m_stopNameDots) {
        m_stopNameDots = std::make_unique<StopNameDots>(*m_panel->ChimeiCtl());
        m_boardPicture = std::make_unique<BoardPicture>(*m_panel);
    }
    m_signs = std::make_unique<SignOutputs>(wanted, SignPictures{m_stopNameDots.get(), m_boardPicture.get()});
    connect(m_panel->ChimeiCtl(), &ChimeiCtl_P::dotsChanged, m_signs.get(), &SignOutputs::stopNameChanged);
    connect(m_signs.get(), &SignOutputs::problem, m_signs.get(), [](const QString &message) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
    });
}

void Application::startRemote(const CommandLine &line)
{
    const QString key = QLatin1String(remote::kListenKey);
    const QString wanted = line.isSet(QStringLiteral("remote")) ? line.value(QStringLiteral("remote"))
                                                                 : m_config.values().text(key).trimmed();
    if (wanted.isEmpty())
        return;
    QString why;
    const std::optional<remote::ListenAddress> where = remote::parseListen(wanted, &why);
    if (!where) {
        std::fprintf(stderr, "fareboard: %s: %s; no remote control\n", qPrintable(key), why.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    m_remote = std::make_unique<RemoteServer>(ride(), m_data, *m_panel, *m_frames, m_services.clock,
                                              m_services.scheduler);
    QByteArray token = m_config.values().text(QLatin1String(remote::kTokenKey)).toLatin1();
    if (!remote::validToken(token)) {
        token = remote::makeToken();
        m_config.values().setValue(QLatin1String(remote::kTokenKey), QString::fromLatin1(token));
    }
    m_remote->setToken(token);
    if (!m_remote->listen(*where)) {
        std::fprintf(stderr, "fareboard: remote control: %s\n", m_remote->listenProblem().toLocal8Bit().constData());
        std::fflush(stderr);
        m_remote.reset();
        return;
    }
    frmCtl &ctl = console();
    connect(m_remote.get(), &RemoteServer::routeRequested, &ctl, &frmCtl::routeSetting);
    connect(m_remote.get(), &RemoteServer::backlightRequested, &ctl, &frmCtl::setBacklight);
    connect(m_remote.get(), &RemoteServer::autoRunChoicesRequested, &ctl, &frmCtl::setAutoRunChoices);
    connect(&ctl, &frmCtl::backlightChanged, m_remote.get(), &RemoteServer::setBacklight);
    m_remote->setBacklight(ctl.backlightIndex());
    connect(m_panel.get(), &Form1::remoteShowRequested, this, &Application::showRemoteDialog, Qt::UniqueConnection);
    connect(m_panel.get(), &Form1::remoteRenewRequested, this, &Application::renewRemoteToken, Qt::UniqueConnection);
    m_panel->setRemoteAvailable(true);
    for (const QString &url : m_remote->pageUrls())
        std::printf("fareboard: remote control at %s\n", url.toLocal8Bit().constData());
    std::fflush(stdout);
}

void Application::renewRemoteToken()
{
    if (!m_remote)
        return;
    const QByteArray token = remote::makeToken();
    m_config.values().setValue(QLatin1String(remote::kTokenKey), QString::fromLatin1(token));
    m_remote->setToken(token);
    for (const QString &url : m_remote->pageUrls())
        std::printf("fareboard: remote control at %s\n", url.toLocal8Bit().constData());
    std::fflush(stdout);
    if (m_remoteDialog)
        m_remoteDialog->setUrls(m_remote->pageUrls());
}

void Application::showRemoteDialog()
{
    if (!m_remote)
        return;
    if (!m_remoteDialog) {
        m_remoteDialog = std::make_unique<RemoteDialog>(m_panel.get());
        connect(m_remoteDialog.get(), &RemoteDialog::renewRequested, this, &Application::renewRemoteToken);
    }
    m_remoteDialog->setUrls(m_remote->pageUrls());
    m_remoteDialog->show();
    m_remoteDialog->raise();
}

void Application::SaveConfig()
{
    storeSignOutputs(m_config.values(), m_dialog->signOutputs());
    if (m_console)
        m_console->storeAutoRunConfig(m_config.values());
    if (!m_config.save() && !m_config.saveProblem().isEmpty())
        m_services.boxes.plain(m_console.get(), m_config.saveProblem());
}
