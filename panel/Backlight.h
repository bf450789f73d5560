#pragma once
// The backlight switch OFF / ON1 / ON2: which panel picture and label colour
// each state takes, and loading a user's panel picture. Plain functions; the
// panel shows what they decide.
#include "platform/Color.h"
#include "model/Options.h"
#include "sound/mdlM_Tape.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>

struct BacklightChoice {
    Rgb labelColour = 0;
    bool userPanel = false;  // "個別に設定する" and the state's "ユーザーパネル"
    QString path;            // txtSelectPanel(index)
    int builtInSlot = 0;     // imgRes(index)
};

// The choice of state 0 "OFF", 1 "ON1" or 2 "ON2"; nullopt for any other index.
std::optional<BacklightChoice> backlightChoice(const PanelOptionInfo &p, int index);

// Pictures larger than this are not read.
constexpr qint64 kPanelPictureMaxBytes = 64 * 1024 * 1024;

struct PictureLoad {
    QImage image;
    int error = 0;
};

// A user panel picture, recognised by its content: bmp, gif, jpg or png.
// 481 when it is none of them, cannot be decoded or is past the bound;
// otherwise the file's error (runtimeErrorOf).
PictureLoad loadPanelPicture(const QString &path);

// What the backlight handler does for a state.
struct BacklightOutcome {
    std::optional<QImage> picture;  // the new background; none keeps the one shown
    int error = 0;                  // the error box's code, 0 for none
    Rgb labelColour = 0;            // set in every case, also after an error
};

// Where a user panel picture is looked for and read.
class PanelPictures {
public:
    virtual ~PanelPictures() = default;
    virtual bool exists(const QString &path) const = 0;
    virtual PictureLoad load(const QString &path) const = 0;
};

// The program's: the files themselves (FileExists, loadPanelPicture).
class PanelPictureFiles final : public PanelPictures {
public:
    bool exists(const QString &path) const override { return FileExists(path); }
    PictureLoad load(const QString &path) const override { return loadPanelPicture(path); }
};

BacklightOutcome backlightOutcome(const PanelOptionInfo &p, int index, const std::array<QImage, 3> &builtIn,
                                  const PanelPictures &files);

// The error box's text for a code; its title is "エラー".
QString backlightErrorText(int code);
