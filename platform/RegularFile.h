#pragma once
// Reading a file from outside: only a regular file, and only up to a bound.
// A FIFO would block the thread until someone writes to it, a device can be
// endless (/dev/zero), and a huge file would be read whole into memory.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct FileRead {
    enum class Status {
        Ok,
        Missing,     // nothing at the path (or a folder on the way is missing)
        Folder,      // a folder
        NotRegular,  // a FIFO, a device, a socket
        TooLarge,    // larger than the bound
        OpenFailed,  // there, but it cannot be opened (permissions ...)
        ReadFailed,
    };
    Status status = Status::Ok;
    QByteArray bytes; // the whole file when Ok
    qint64 size = 0;  // the file's size as found (TooLarge tells it)
    QString error;    // the system's description for OpenFailed, ReadFailed
    qint64 maxBytes = 0; // the bound it was read with

    // Why it was not read, in English words for a message after the file's
    // name: "no such file", "it is a folder", "not a regular file (a FIFO, a
    // device or a socket)", "larger than N bytes", or the system's description;
    // empty when Ok.
    QString problem() const;
};

// Reads the file at `path` when it is a regular file (a symbolic link counts
// as what it points to) of at most `maxBytes` bytes. Never blocks on a FIFO
// or a device: the file is opened only after it was found to be regular, and
// checked again once open.
FileRead readRegularFile(const QString &path, qint64 maxBytes);

// True when a regular file (or a link to one) is at `path`.
bool regularFileExists(const QString &path);
