#pragma once
// What the program takes from the world outside it: the clock, the message
// boxes, the dialogs and choosers, the sound device, the speech engine and
// the timers and waits.
// Application owns the real ones and hands this value down by reference, the
// way it hands down the panel; a window takes the whole value, anything
// smaller takes the one interface it uses. Tests build one from doubles.
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/Scheduler.h"
#include "platform/SoundCommands.h"
#include "platform/SpeechEngine.h"

struct Services {
    Clock &clock;
    MessageBoxes &boxes;
    Dialogs &dialogs;
    // The four sound channels (S1..S4) the command strings are carried out on.
    SoundDevice &sound;
    // Makes the announcements' speech engine when they start.
    SpeechEngineMaker &speech;
    // The timers and waits of what runs on time: the route setting's pause,
    // the automatic run, the stop-name scroll.
    Scheduler &scheduler;
};
