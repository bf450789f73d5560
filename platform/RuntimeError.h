#pragma once
// The system's runtime errors: a number and its description, as the error
// boxes show them (53 file not found, 481 invalid picture ...).
#include <QString>

#include <cstdint>

struct FileRead;

struct RuntimeError {
    int code = 0;
    QString description;

    static RuntimeError of(int code);
};

// A stored value given to a control, converted as the system converts it: an
// Integer past its range raises 6, a check box's value other than 0 or 1 raises 380.
int16_t storedInteger(int32_t stored);
int16_t storedCheckState(int16_t stored);

// The description of a runtime error number; empty for one this system never raises.
QString runtimeErrorDescription(int code);

// The runtime error for a file that could not be read: 53 missing, 75 not a
// regular file or not to be opened, 57 a failed read; `tooLarge` is the
// caller's number for a file past its bound. 0 when it was read.
int runtimeErrorOf(const FileRead &read, int tooLarge);
