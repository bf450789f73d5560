#pragma once
// Writing and reading whole files in the tests' temporary folders.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

// A null device of the test's own at `path`, so that a write that wrongly
// replaced a device replaces only this one, never the machine's. Only root
// may make one: the caller skips its row with the reason returned, which is
// empty when the device is there.
inline QString makeNullDevice(const QString &path)
{
    if (::geteuid() != 0)
        return QStringLiteral("only root can make a device in the test's folder");
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        return QStringLiteral("mknod failed here");
    return {};
}
