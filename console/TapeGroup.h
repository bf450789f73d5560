#pragma once
// The announcement group grpM_Tape on the console: "送り" and "戻し" move
// through the announcements and step the route where a line says so, "■"
// stops the speech (all three through the ride controller), "調整" opens the
// engine's settings. The group shows what the ride tells: its caption and
// whether it and its buttons can be used.
#include <QObject>
#include <QString>

class Announcements;
class QGroupBox;
class QPushButton;
class QWidget;
class RideController;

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
    // The engine's settings dialog of `announcements` belongs to `owner`.
    TapeGroup(QGroupBox &group, const Buttons &buttons, RideController &ride, Announcements &announcements,
              QWidget &owner);

private:
    void speechAvailableChanged(bool available);
    void controlsChanged(bool groupOn, bool buttonsOn);

    QGroupBox &m_group;
    Buttons m_buttons;
};
