#include "console/TapeGroup.h"

#include "settings/frmOption.h"
#include "sound/mdlM_Tape.h"

#include <QGroupBox>
#include <QPushButton>

QString tapeGroupTitle(bool speechAvailable)
{
    return speechAvailable ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可");
}

TapeGroup::TapeGroup(QGroupBox &group, const Buttons &buttons, Announcements &announcements,
                     const frmOption &options, QWidget &owner)
    : QObject(&group), m_group(group), m_buttons(buttons)
{
    connect(&announcements, &Announcements::speechAvailableChanged, this, &TapeGroup::speechAvailableChanged);
    connect(&announcements, &Announcements::linesLoaded, this, &TapeGroup::linesLoaded);
    connect(buttons.next, &QPushButton::clicked, this, [this, &announcements, &options] {
        if (announcements.TapeNextClick(options.options().sound))
            emit stepRequested(StepDirection::Forward);
    });
    connect(buttons.back, &QPushButton::clicked, this, [this, &announcements, &options] {
        if (announcements.TapeBackClick(options.options().sound))
            emit stepRequested(StepDirection::Back);
    });
    connect(buttons.stop, &QPushButton::clicked, &announcements, &Announcements::StopSpeech);
    connect(buttons.set, &QPushButton::clicked, this, [&announcements, &owner] { announcements.ShowSpeechSettings(&owner); });
}

void TapeGroup::speechAvailableChanged(bool available)
{
    m_speechAvailable = available;
    m_group.setTitle(tapeGroupTitle(available));
    m_group.setEnabled(available);
    // At the start they wait for a route's lines; an engine that stops
    // speaking leaves them off.
    for (QPushButton *b : {m_buttons.next, m_buttons.back, m_buttons.stop, m_buttons.set})
        b->setEnabled(false);
}

void TapeGroup::linesLoaded(bool loaded)
{
    if (!loaded) {
        m_group.setEnabled(false);
        return;
    }
    if (!m_speechAvailable)
        return;
    m_group.setEnabled(true);
    for (QPushButton *b : {m_buttons.next, m_buttons.back, m_buttons.stop, m_buttons.set})
        b->setEnabled(true);
}

void TapeGroup::setDisplayCleared(bool cleared)
{
    m_group.setEnabled(!cleared && m_speechAvailable);
}
