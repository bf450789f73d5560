#pragma once
// Writing and reading whole files in the tests' temporary folders.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// The test cannot go on without the file: a failure ends the test program.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The file's bytes; "(missing)" when it cannot be read, so that a missing
// file never passes for an empty one.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
