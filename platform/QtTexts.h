#pragma once
// Qt's own dialogs (file, colour and date choosers) speak the program's
// language, Japanese, whatever the user's locale.
class QCoreApplication;

// Installs Qt's Japanese texts when the system has them (Debian:
// qt6-translations-l10n); false when it has not, and Qt stays in English.
// The few the catalogue lacks come from the program, and the program's
// locale (QLocale()) becomes Japanese.
bool installQtJapaneseTexts(QCoreApplication &app);
