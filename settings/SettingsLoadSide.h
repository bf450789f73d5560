#pragma once
// What the windows do at each step of the settings load. The program
// implements it over its windows and hands itself in, so the load's order
// and error rules stay here without knowing the windows. Any step may throw
// RuntimeError for a value a control refuses.
#include "model/Settings.h"

#include <QString>

class SettingsLoadSide {
public:
    virtual ~SettingsLoadSide() = default;
    // The current state, kept for the fields a short file does not reach.
    virtual SettingsFile currentSettings() = 0;
    // The colour chooser's custom colours, set before anything that can fail.
    virtual void setCustomColours(const CustomColorTable &colours) = 0;
    // The fare cells' formats and the three digit colours to the cells and
    // the clock digits (their values cleared).
    virtual void setCells(const DegitFormats &cells, const DigitOptionInfo &digit) = 0;
    // The stop-name display's colours and face.
    virtual void setChimeiColours(const ChimeiOptionInfo &chimei) = 0;
    // The program's options value, read and written.
    virtual Options programOptions() = 0;
    virtual void setProgramOptions(const Options &options) = 0;
    // The backlight handler for the state whose button is down.
    virtual void applyBacklight() = 0;
    // Loads the ticket plugin at `path` into the options dialog.
    virtual void loadPlugin(const QString &path) = 0;
    // The console's items and the windows' places.
    virtual void setCtrlDataInfo(const CtrlDataInfo &info) = 0;
    virtual void setFormInfo(const FormInfo &info) = 0;
    // The options applied to the panel, as "OK" does.
    virtual void applyOptions() = 0;
};
