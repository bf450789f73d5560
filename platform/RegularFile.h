#pragma once
// Reading outside files (settings, pictures) safely: only regular files,
// never blocking on a pipe or device, never more than a bound.
#include <QByteArray>
#include <QString>

struct FileRead {
    QByteArray bytes;
    int error = 0;          // runtime error number, 0 when read
    bool cut = false;       // the file was longer than the bound: bytes holds its start
};

// Errors: 52 no usable name, 53 no such file, 76 a folder on the way is not
// one, 75 not a regular file or no access, 57 the read failed, 7 no memory.
FileRead readRegularFile(const QString &path, qint64 maxBytes);

// True when a regular file (or a link to one) is there.
bool regularFileExists(const QString &path);
