#pragma once
// The running system: the three windows made and started in their order, and
// the settings file read at start-up and written at quit.
#include "model/Settings.h"
#include "platform/SoundCommands.h"
#include "record/Recorder.h"
#include "route/DataIo.h"
#include "sound/mdlM_Tape.h"
#include "settings/ProgramConfig.h"
#include "settings/SettingsLoadSide.h"

#include <QObject>
#include <QString>

#include <memory>

// The folders to start with. An installed copy started where there is no
// fare data, with no fare folder set, opens on its installed samples (the
// settings file then keeps that folder); otherwise the folders stay as set.
FolderInfo startFolders(const FolderInfo &set, const QString &currentDir, const QString &installedSamples);

struct CommandLine;
class Form1;
class frmCtl;
class frmOption;

class Application : public QObject, private SettingsLoadSide {
    Q_OBJECT
public:
    // The recorder's encoder is found through `recorder` (tests point it at
    // a program that is not there). The sounds go to the mixer and the
    // announcements speak with Open JTalk, or with `sound` and `speech` when
    // they are given (they outlive the program).
    explicit Application(RecorderServices recorder = {}, SoundDevice *sound = nullptr,
                         SpeechEngineMaker *speech = nullptr);
    ~Application() override;
    // The fare panel's load step, which starts everything and shows the
    // windows; then what the command line asks for (a route, the automatic run).
    void start();
    void start(const CommandLine &line);

    Form1 &panel() { return *m_panel; }
    frmOption &options() { return *m_options; }
    const DataIo &data() const { return m_data; }
    // Made, hidden, on first use.
    frmCtl &console();

    // Where the settings file is read and written; tests point it elsewhere.
    const QString &iniPath() const { return m_iniPath; }
    void setIniPath(const QString &path) { m_iniPath = path; }

    // The options onto the panel, for the backlight state that is down.
    void SetProp();
    void LoadIni();
    void SaveIni();

    // The program's own configuration file, read at start and written with
    // the settings file at the confirmed quit; tests point it elsewhere.
    ProgramConfigFile &config() { return m_config; }
    void setConfigPath(const QString &path) { m_config = ProgramConfigFile(path); }
    // Every part's values into the configuration file, which is then written.
    void SaveConfig();

    // Recording the panel with its sound: 録画を開始 asks for the file
    // (the default name in the videos folder), then records until 録画を停止
    // or the quit. A failure is told in a box; the board goes on.
    Recorder &recorder() { return m_recorder; }
    void chooseAndStartRecording();
    bool startRecording(const QString &path, int fps = recording::kDefaultFps);
    void stopRecording() { m_recorder.stop(); }

signals:
    // The program is over: main() ends every event loop on it.
    void finished();

private:
    // The console's confirmed close, in order: the recording ends with
    // everything heard, the sound channels close, the speech is released,
    // the settings file and the configuration are written, then finished.
    void shutDown();
    // Every window's state as the settings items (Get...Info).
    SettingsFile collect();
    // The settings load's steps on the windows.
    SettingsFile currentSettings() override { return collect(); }
    void setCells(const DegitFormats &cells, const DigitOptionInfo &digit) override;
    void setChimeiColours(const ChimeiOptionInfo &chimei) override;
    Options dialogOptions() override;
    void setDialogOptions(const Options &options) override;
    void applyBacklight() override;
    void loadPlugin(const QString &path) override;
    void setCtrlDataInfo(const CtrlDataInfo &info) override;
    void setFormInfo(const FormInfo &info) override;
    void applyOptions() override { SetProp(); }
    // The folders of the options as startFolders makes them.
    void useStartFolders();

    // The four sound channels; they outlive the windows that play on them.
    std::unique_ptr<MixerSoundDevice> m_ownSound; // none when one was given
    SoundDevice &m_sound;
    std::unique_ptr<SpeechEngineMaker> m_ownSpeech; // none when one was given
    SpeechEngineMaker &m_speech;
    Announcements m_announcements; // the route's announcement lines and the speech engine
    DataIo m_data; // the stop table and route state
    std::unique_ptr<Form1> m_panel;
    std::unique_ptr<frmOption> m_options;
    std::unique_ptr<frmCtl> m_console;
    QString m_iniPath;
    bool m_iniDamaged = false; // the file did not load cleanly: kept as .bad at the save
    ProgramConfigFile m_config;
    // After the panel: ended (and its file completed) before the panel goes.
    std::unique_ptr<FrameSource> m_frames;
    Recorder m_recorder;
};
