#pragma once
// Reading a plugin file: only a regular file, never blocking, never more than
// a bounded number of bytes.
#include <QByteArray>
#include <QString>

#include <optional>

namespace ticket {

struct FileRead {
    std::optional<QByteArray> bytes; // the whole file when it could be read
    QString error;                   // why not, otherwise
};

// Reads at most maxBytes; a larger file is refused, as are folders, devices,
// pipes and sockets (a pipe is never waited on).
FileRead readRegularFile(const QString &path, qsizetype maxBytes);

} // namespace ticket
