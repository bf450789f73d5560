#include "console/TapeGroup.h"

#include "ride/RideController.h"
#include "sound/mdlM_Tape.h"

#include <QGroupBox>
#include <QPushButton>

QString tapeGroupTitle(bool speechAvailable)
{
    return speechAvailable ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可");
}

TapeGroup::TapeGroup(QGroupBox &group, const Buttons &buttons, RideController &ride, Announcements &announcements,
                     QWidget &owner)
    : QObject(&group), m_group(group), m_buttons(buttons)
{
    connect(&ride, &RideController::speechAvailableChanged, this, &TapeGroup::speechAvailableChanged);
    connect(&ride, &RideController::announcementControlsChanged, this, &TapeGroup::controlsChanged);
    connect(buttons.next, &QPushButton::clicked, &ride, &RideController::announceNext);
    connect(buttons.back, &QPushButton::clicked, &ride, &RideController::announcePrevious);
    connect(buttons.stop, &QPushButton::clicked, &ride, &RideController::stopSpeech);
    connect(buttons.set, &QPushButton::clicked, this, [&announcements, &owner] { announcements.ShowSpeechSettings(&owner); });
    m_group.setTitle(tapeGroupTitle(ride.speechAvailable()));
}

void TapeGroup::speechAvailableChanged(bool available)
{
    m_group.setTitle(tapeGroupTitle(available));
}

void TapeGroup::controlsChanged(bool groupOn, bool buttonsOn)
{
    m_group.setEnabled(groupOn);
    for (QPushButton *b : {m_buttons.next, m_buttons.back, m_buttons.stop, m_buttons.set})
        b->setEnabled(buttonsOn);
}
