#pragma once
// The running system: the three windows made and started in their order, and
// the settings file read at start-up and written at quit.
#include "model/ProgramOptions.h"
#include "model/Settings.h"
#include "platform/Services.h"
#include "platform/TestingAccess.h"
#include "record/Recorder.h"
#include "route/DataIo.h"
#include "sound/mdlM_Tape.h"
#include "settings/ProgramConfig.h"
#include "settings/SettingsLoadSide.h"
#include "signs/SignOutputs.h"

#include <QObject>
#include <QString>

#include <memory>

// The folders to run with. An installed copy started where there is no
// fare data, with no fare folder set, runs on its installed samples;
// otherwise the folders stay as set.
FolderInfo startFolders(const FolderInfo &set, const QString &currentDir, const QString &installedSamples);

// The folders the settings file keeps: each as the user set it, unless it was
// changed in the options during the run (`shown` differs from `run`, what
// the run started with in place of `set`).
FolderInfo savedFolders(const FolderInfo &set, const FolderInfo &run, const FolderInfo &shown);

struct CommandLine;
class Form1;
class frmCtl;
class frmOption;
class RideController;
class RemoteDialog;
class RemoteServer;
class FeedFollower;
struct StartRoute;

class Application : public QObject, private SettingsLoadSide {
    Q_OBJECT
public:
    // The program with its own clock, boxes, dialogs, sound channels and speech
    // engine (Open JTalk). The
    // recorder's encoder is found through `recorder` (tests point it at a
    // program that is not there).
    explicit Application(RecorderServices recorder = {});
    // With the services given (tests hand in doubles); they outlive it.
    explicit Application(const Services &services, RecorderServices recorder = {});
    ~Application() override;
    // The fare panel's load step, which starts everything and shows the
    // windows; then what the command line asks for (a route, the automatic run).
    void start();
    void start(const CommandLine &line);

    Form1 &panel() { return *m_panel; }
    // The program's options value (its optionsChanged tells every setting),
    // and the dialog that edits a copy of it.
    ProgramOptions &options() { return m_values; }
    frmOption &optionsDialog() { return *m_dialog; }
    const DataIo &data() const { return m_data; }
    // Made, hidden, on first use.
    frmCtl &console();
    // The ride the console drives (made with the console).
    RideController &ride();

    // The options onto the panel, for the backlight state that is down.
    void SetProp();
    void LoadIni();
    void SaveIni();

    // Every part's values into the configuration file, which is then written.
    void SaveConfig();

    // Recording the panel with its sound: 録画を開始 asks for the file
    // (the default name in the videos folder), then records until 録画を停止
    // or the quit. A failure is told in a box; the board goes on.
    void chooseAndStartRecording();
    bool startRecording(const QString &path, int fps = recording::kDefaultFps, bool fullColour = false);
    // The exit status for main(): 0, or 1 when --quit-at-end ends a run whose recording failed.
    int exitStatus() const { return m_exitStatus; }

    // The sign outputs: the options page's and the command line's (an
    // address on both once, with the page's options). Made only when there
    // is one; remade when they change.
    void applySigns();
    // The LCD board's view of the stop the ride shows now.
    void showLcdView();

    // The remote control, when --remote or remote.listen asks for it: the
    // token kept in the configuration file (made at the first start), the
    // addresses printed on standard output.
    void startRemote(const CommandLine &line);
    // --follow: the route set follows a live feed (or a replay of one).
    void startFollowing(const StartRoute &route);
    // A new token: the pages paired with the old one are let go.
    void renewRemoteToken();
    void showRemoteDialog();

signals:
    // The program is over: main() ends every event loop on it.
    void finished();

private:
    template <class> friend struct testing::Access; // tests only
    struct OwnServices;
    Application(std::unique_ptr<OwnServices> own, const Services *given, RecorderServices recorder);

    // The console's confirmed close, in order: the recording ends with
    // everything heard, the sound channels close, the speech is released,
    // the settings file and the configuration are written, then finished.
    void shutDown();
    // --quit-at-end: once the run has ended, its announcement has been heard
    // and a short hold has passed, the recording is finished and the program
    // ends, as the quit does but without the question and the saving.
    void quitAtEndOnceQuiet();
    void quitAtEnd();
    // Every window's state as the settings items (Get...Info).
    SettingsFile collect();
    // The settings load's steps on the windows.
    SettingsFile currentSettings() override { return collect(); }
    void setCustomColours(const CustomColorTable &colours) override;
    void setCells(const DegitFormats &cells, const DigitOptionInfo &digit) override;
    void setChimeiColours(const ChimeiOptionInfo &chimei) override;
    Options programOptions() override;
    void setProgramOptions(const Options &options) override;
    void applyBacklight() override;
    void loadPlugin(const QString &path) override;
    void setCtrlDataInfo(const CtrlDataInfo &info) override;
    void setFormInfo(const FormInfo &info) override;
    void applyOptions() override { SetProp(); }
    // The folders of the options as startFolders and --fare-folder make them
    // for the run; the settings file keeps them as set.
    void useStartFolders(const CommandLine &line);

    std::unique_ptr<OwnServices> m_own; // the program's own services; none when handed in
    Services m_services;
    ProgramOptions m_values; // the options
    Announcements m_announcements; // the route's announcement lines and the speech engine
    DataIo m_data; // the stop table and route state
    std::unique_ptr<Form1> m_panel;
    std::unique_ptr<frmOption> m_dialog;
    std::unique_ptr<RideController> m_ride;
    std::unique_ptr<frmCtl> m_console;
    QString m_iniPath; // where the settings file is read and written
    bool m_iniDamaged = false; // the file did not load cleanly: kept as .bad at the save
    ProgramConfigFile m_config; // the program's own configuration file, read at start, written at the quit
    FolderInfo m_foldersSet; // as the settings file held them
    FolderInfo m_foldersRun; // what the run started with instead
    // After the panel: ended (and its file completed) before the panel goes.
    std::unique_ptr<FrameSource> m_frames;
    audio::DeviceMix m_mix; // what the recording hears
    Recorder m_recorder;
    bool m_recordingFailed = false;
    int m_exitStatus = 0;
    // The sign outputs, when a sign is set, and the pictures they take.
    QStringList m_lineSigns; // --sign, for this run
    QList<sign::Output> m_signsMade;
    std::unique_ptr<SignPicture> m_stopNameDots, m_boardPicture;
    std::unique_ptr<SignOutputs> m_signs;
    std::unique_ptr<RemoteServer> m_remote;
    std::unique_ptr<FeedFollower> m_follower;
    std::unique_ptr<RemoteDialog> m_remoteDialog;
};
