#pragma once
// The resource library's choosers: folder, file, colour and date. Each goes
// through one seam (ResDialogs) so that tests answer it in place of the user.
// Paths and titles stay text: a path need not fit code page 932.
#include "platform/Color.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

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

// How many custom colours the colour chooser receives and hands back.
constexpr int kCustomColorCount = 17;

class ResDialogs {
public:
    virtual ~ResDialogs() = default;
    // The chosen folder, "" when cancelled.
    virtual QString folder(QWidget *owner, const QString &prompt) = 0;
    // The chosen file's full path, "" when cancelled. nameFilters as QFileDialog takes them.
    virtual QString file(QWidget *owner, const QStringList &nameFilters, const QString &title) = 0;
    // true with colour (and the custom colours) changed when one was chosen;
    // false with both untouched.
    virtual bool colour(QWidget *owner, Rgb &colour, Rgb *customColors) = 0;
    // A valid date when one was chosen, an invalid one when cancelled.
    virtual QDate date(QWidget *owner, const QDate &start) = 0;
    // A modal box with the text (lines ended by "\n"); returns when it is closed.
    virtual void textBox(QWidget *owner, const QString &text) = 0;
    // The path to save to, "" when cancelled; `suggested` is the path offered
    // first (its folder and name). The program's own saves (a picture, a
    // recording), not a call of the resource library.
    virtual QString saveFile(QWidget *owner, const QStringList &nameFilters, const QString &title,
                             const QString &suggested)
    {
        Q_UNUSED(owner) Q_UNUSED(nameFilters) Q_UNUSED(title) Q_UNUSED(suggested)
        return QString();
    }
};

// The choosers in use; tests replace them with setResDialogs().
ResDialogs &resDialogs();
void setResDialogs(ResDialogs *dialogs); // nullptr restores the real ones

// Real choosers: Qt's file and colour dialogs and a calendar.
class QtResDialogs : public ResDialogs {
public:
    QString folder(QWidget *owner, const QString &prompt) override;
    QString file(QWidget *owner, const QStringList &nameFilters, const QString &title) override;
    bool colour(QWidget *owner, Rgb &colour, Rgb *customColors) override;
    QDate date(QWidget *owner, const QDate &start) override;
    void textBox(QWidget *owner, const QString &text) override; // VersionBox.cpp
    QString saveFile(QWidget *owner, const QStringList &nameFilters, const QString &title,
                     const QString &suggested) override;
};

// The folder chooser: the chosen folder, "" when cancelled.
QString Kavra3FolderDlg(QWidget *owner, const QString &prompt);

// The file chooser. filter: description and pattern pairs, each part ended by
// a NUL, one more NUL at the end. flags and initial are taken and unused.
QString Kavra3FileDlg(QWidget *owner, int32_t flags, const QString &filter, const QString &initial,
                      const QString &title);

// The colour chooser. colour in/out; customColors points at kCustomColorCount
// colours, read and written. Non-zero when a colour was chosen.
int32_t Kavra3ChooseColor(QWidget *owner, Rgb &colour, Rgb *customColors);

// The date chooser. The record comes in zeroed (or with a date to start at)
// and goes out with year, month, day and day of week of the chosen date.
// Non-zero when a date was chosen; cancelled leaves the record as it was.
int32_t Call_dlg111(QWidget *owner, SystemTime &date);

// The filter pairs as name filters: "description (patterns)". A last
// description without its pattern is dropped.
QStringList fileDlgNameFilters(const QString &filter);

// A filter from description and pattern pairs, each part ended by a NUL,
// one more NUL at the end.
QString fileDlgFilter(const QStringList &parts);
