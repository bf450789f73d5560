#pragma once
// The program's options value, owned by Application and handed down by
// reference: the windows and the ride read it at each use; the options
// dialog edits a copy and hands it back at "OK"; the settings file's load and
// the start-up defaults set it. optionsChanged() tells every setting.
#include "model/Options.h"

#include <QObject>

class ProgramOptions : public QObject {
    Q_OBJECT
public:
    explicit ProgramOptions(const Options &initial, QObject *parent = nullptr) : QObject(parent), m_options(initial) {}

    // The reference stays valid (and current) for the object's life.
    const Options &options() const { return m_options; }
    void setOptions(const Options &options)
    {
        m_options = options;
        emit optionsChanged();
    }

signals:
    void optionsChanged();

private:
    Options m_options;
};
