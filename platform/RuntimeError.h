#pragma once
// The system's runtime errors: a number and its description, as the error
// boxes show them (53 file not found, 481 invalid picture ...).
#include <QString>

struct RuntimeError {
    int code = 0;
    QString description;

    static RuntimeError of(int code);
};

// The description of a runtime error number; empty for one this system never raises.
QString runtimeErrorDescription(int code);
