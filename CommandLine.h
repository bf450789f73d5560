#pragma once
// The program's command line: one table of options (add a row for a new one),
// read before the window system starts so that --help, --version and a
// mistyped option work without a display.
#include "panel/PanelFrame.h"
#include "settings/ProgramConfig.h"
#include "record/RecordingPlan.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

struct CommandLineOption {
    const char *name;        // given as --name (or -name, as Qt's own are)
    char shortName;          // given as -x; 0 for none
    const char *valueName;   // nullptr: a switch without a value
    const char *description; // for --help; nullptr: one of Qt's own, passed on and not listed
    // The reason a value is refused, or an empty text; nullptr: any value.
    QString (*check)(const QString &value) = nullptr;
    // An option this one only makes sense with, or nullptr.
    const char *needs = nullptr;
    // May be given more than once: every value is kept, in order.
    bool repeats = false;
};

// Every option the program takes, Qt's own included.
std::span<const CommandLineOption> commandLineOptions();

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // Help and Version: what goes to standard output; Error: the reason and
    // the usage, for standard error.
    QString text;
    // The program's own options given (Qt's are left to Qt): name -> value,
    // empty for a switch; the last of a repeated option counts.
    QHash<QString, QString> values;
    // Every value of an option that repeats, in order.
    QHash<QString, QStringList> lists;

    bool isSet(const QString &name) const { return values.contains(name); }
    QString value(const QString &name) const { return values.value(name); }
    // The exit status for Help, Version (0) and Error (2).
    int exitStatus() const { return action == Action::Error ? 2 : 0; }
};

// FILE.qm3 given: its path, kept under this name among the values besides
// the route and fare folder it gives (its folder holds the announcements too).
inline constexpr char kRouteFileKey[] = "route-file";

// `arguments` as main() got them, the program's name first.
CommandLine parseCommandLine(const QStringList &arguments);
QString commandLineUsage();
QString versionText();

// --route, --section, --auto, --repeat, --speed, --quit-at-end: a route set
// at start and the automatic run.
struct StartRoute {
    QString routeText;          // as given, leading zeros kept
    QString sectionText = QStringLiteral("1");
    bool autoRun = false;
    std::optional<bool> repeat; // given: true
    std::optional<int> speed;   // one of the speed factors
    bool quitAtEnd = false;     // the program ends with the run (never repeats)
    // --follow, --trip, --vehicle, --save-feed: the route follows a live feed.
    QString follow, followTrip, followVehicle, saveFeed;
};
std::optional<StartRoute> startRoute(const CommandLine &line);

// --scale, --fullscreen, --on-top, else what the configuration file keeps
// under these keys (the menu's last choice): how the fare panel starts.
inline constexpr char kPanelScaleKey[] = "panel.scale";
inline constexpr char kPanelFullScreenKey[] = "panel.fullscreen";
inline constexpr char kPanelOnTopKey[] = "panel.ontop";
struct PanelView {
    PanelZoom zoom;
    bool fullScreen = false;
    bool onTop = false;
};
PanelView panelView(const CommandLine &line, const ProgramConfig &config);

// --board (this run only), else what the configuration file keeps (the menu's last choice):
// the board style the panel draws; LED unless either says lcd.
inline constexpr char kPanelBoardKey[] = "panel.board";
BoardStyle boardStyle(const CommandLine &line, const ProgramConfig &config);
// The LCD board's child fare row (the menu's 小児運賃を表示), off unless kept on.
inline constexpr char kLcdChildRowKey[] = "panel.lcd.child";

// --sign: the sign outputs of this run, as given.
QStringList signAddresses(const CommandLine &line);

// --record, --record-fps: a recording from the start.
struct StartRecording {
    QString file;
    int fps = recording::kDefaultFps;
    bool fullColour = false;
};
std::optional<StartRecording> startRecording(const CommandLine &line);
