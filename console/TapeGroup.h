#pragma once
// The announcement group grpM_Tape on the console: "送り" and "戻し" move
// through the announcements and step the route where a line says so, "■"
// stops the speech, "調整" opens the engine's settings. The group follows
// what the announcements tell: its caption and whether it and its buttons
// can be used.
#include "route/Stepping.h"

#include <QObject>
#include <QString>

class Announcements;
class frmOption;
class QGroupBox;
class QPushButton;
class QWidget;

// The group's caption: "音合使用可" when speech is available, else "音合使用不可".
QString tapeGroupTitle(bool speechAvailable);

class TapeGroup : public QObject {
    Q_OBJECT
public:
    struct Buttons {
        QPushButton *next = nullptr; // "送り"
        QPushButton *back = nullptr; // "戻し"
        QPushButton *stop = nullptr; // "■"
        QPushButton *set = nullptr;  // "調整"
    };
    // The clicks read the sound options from `options` as they are then; the
    // engine's settings dialog belongs to `owner`.
    TapeGroup(QGroupBox &group, const Buttons &buttons, Announcements &announcements, const frmOption &options,
              QWidget &owner);

    // While the display is cleared the group is off; when it comes back the
    // group is on again if speech is available.
    void setDisplayCleared(bool cleared);

signals:
    // A line moved to asks the route to step with it.
    void stepRequested(StepDirection direction);

private:
    void speechAvailableChanged(bool available);
    void linesLoaded(bool loaded);

    QGroupBox &m_group;
    Buttons m_buttons;
    bool m_speechAvailable = false;
};
