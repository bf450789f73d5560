#pragma once
// The dialogs and choosers the program shows: folder, file, colour, date, a
// text box, a save-as chooser, and any dialog the program built itself. The
// program's own are the resource library's (reslib/Choosers.h, QtDialogs);
// tests answer them in place of the user. Paths and titles stay text: a path
// need not fit code page 932.
#include "model/Color.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// How many custom colours the colour chooser receives and hands back.
constexpr int kCustomColorCount = 17;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen folder, "" when cancelled.
    virtual QString folder(QWidget *owner, const QString &prompt) = 0;
    // The chosen file's full path, "" when cancelled. nameFilters as QFileDialog takes them.
    virtual QString file(QWidget *owner, const QStringList &nameFilters, const QString &title) = 0;
    // true with colour (and the custom colours) changed when one was chosen;
    // false with both untouched. customColors points at kCustomColorCount colours.
    virtual bool colour(QWidget *owner, Rgb &colour, Rgb *customColors) = 0;
    // A valid date when one was chosen, an invalid one when cancelled.
    virtual QDate date(QWidget *owner, const QDate &start) = 0;
    // A modal box with the text (lines ended by "\n"); returns when it is closed.
    virtual void textBox(QWidget *owner, const QString &text) = 0;
    // The path to save to, "" when cancelled; `suggested` is the path offered
    // first (its folder and name). The program's own saves (a picture, a
    // recording), not a call of the resource library.
    virtual QString saveFile(QWidget *owner, const QStringList &nameFilters, const QString &title,
                             const QString &suggested) = 0;
    // A dialog the program built and filled, run modally: QDialog::Accepted
    // or QDialog::Rejected.
    virtual int modal(QDialog &dialog) = 0;
};
