#pragma once
// Spoken stop announcements: the routines the console calls. No speech engine
// is attached yet, so speech is unavailable and loading reads nothing.
#include <QString>

// Start-up: true when announcements can be spoken.
bool InitSpeech();
// Route setting: the announcement list of a route (folder with separator,
// route number text as entered). Handles its own failures; never throws.
void LoadTapeData(const QString &folder, const QString &routeText);
// Shut-down, after the sound channels are closed.
void ReleaseSpeech();
