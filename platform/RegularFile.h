#pragma once
// Reading an outside file that the user names: only a regular file, never more
// than a bound, and never blocking (a FIFO or a device is refused before it is
// read, also when it replaces the file between the check and the open).
#include <QByteArray>
#include <QString>

#include <optional>

namespace regularfile {

enum class Error { None, Missing, NotRegular, TooLarge, Unreadable };

struct Result {
    Error error = Error::None;
    QByteArray bytes; // the whole file when error is None
    bool ok() const { return error == Error::None; }
};

// Reads the whole file when it is a regular file of at most maxBytes bytes.
Result read(const QString &path, qint64 maxBytes);

} // namespace regularfile
