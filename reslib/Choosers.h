#pragma once
// The resource library's choosers: folder, file, colour and date, shown
// through the dialogs the caller hands in (platform/Dialogs.h). Paths and
// titles stay text: a path need not fit code page 932.
#include "platform/Color.h"
#include "platform/Dialogs.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

class Clock;
class QWidget;

// The date record of Call_dlg111, laid out as the Windows SYSTEMTIME.
struct SystemTime {
    int16_t wYear = 0;
    int16_t wMonth = 0;
    int16_t wDayOfWeek = 0;
    int16_t wDay = 0;
    int16_t wHour = 0;
    int16_t wMinute = 0;
    int16_t wSecond = 0;
    int16_t wMilliseconds = 0;
};

// The program's dialogs: Qt's file and colour dialogs and a calendar.
class QtDialogs : public Dialogs {
public:
    QString folder(QWidget *owner, const QString &prompt) override;
    QString file(QWidget *owner, const QStringList &nameFilters, const QString &title) override;
    bool colour(QWidget *owner, Rgb &colour, Rgb *customColors) override;
    QDate date(QWidget *owner, const QDate &start) override;
    void textBox(QWidget *owner, const QString &text) override; // VersionBox.cpp
    QString saveFile(QWidget *owner, const QStringList &nameFilters, const QString &title,
                     const QString &suggested) override;
    int modal(QDialog &dialog) override;
};

// Each chooser shows itself through `dialogs`, the ones the caller was handed.

// The folder chooser: the chosen folder, "" when cancelled.
QString Kavra3FolderDlg(Dialogs &dialogs, QWidget *owner, const QString &prompt);

// The file chooser. filter: description and pattern pairs, each part ended by
// a NUL, one more NUL at the end. flags and initial are taken and unused.
QString Kavra3FileDlg(Dialogs &dialogs, QWidget *owner, int32_t flags, const QString &filter, const QString &initial,
                      const QString &title);

// The colour chooser. colour in/out; customColors points at kCustomColorCount
// colours, read and written. Non-zero when a colour was chosen.
int32_t Kavra3ChooseColor(Dialogs &dialogs, QWidget *owner, Rgb &colour, Rgb *customColors);

// The date chooser. The record comes in zeroed (or with a date to start at)
// and goes out with year, month, day and day of week of the chosen date.
// Non-zero when a date was chosen; cancelled leaves the record as it was.
// A zeroed record starts the chooser at the clock's today.
int32_t Call_dlg111(Dialogs &dialogs, const Clock &clock, QWidget *owner, SystemTime &date);

// The filter pairs as name filters: "description (patterns)". A last
// description without its pattern is dropped.
QStringList fileDlgNameFilters(const QString &filter);

// A filter from description and pattern pairs, each part ended by a NUL,
// one more NUL at the end.
QString fileDlgFilter(const QStringList &parts);
