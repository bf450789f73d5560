#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileRead failed(FileRead::Status status, int err)
{
    FileRead r;
    r.status = status;
    r.error = qt_error_string(err);
    return r;
}

FileRead refused(FileRead::Status status, qint64 size = 0)
{
    FileRead r;
    r.status = status;
    r.size = size;
    return r;
}

FileRead byType(const struct stat &st, qint64 maxBytes)
{
    if (S_ISDIR(st.st_mode))
        return refused(FileRead::Status::Folder);
    if (!S_ISREG(st.st_mode))
        return refused(FileRead::Status::NotRegular);
    if (st.st_size > maxBytes)
        return refused(FileRead::Status::TooLarge, st.st_size);
    return {};
}

FileRead readBounded(const QString &path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat before {};
    if (native.isEmpty() || ::stat(native.constData(), &before) != 0) {
        const int err = native.isEmpty() ? ENOENT : errno;
        if (err == ENOENT || err == ENOTDIR)
            return refused(FileRead::Status::Missing);
        return failed(FileRead::Status::OpenFailed, err);
    }
    if (FileRead r = byType(before, maxBytes); r.status != FileRead::Status::Ok)
        return r;

    // O_NONBLOCK: should the path have become a FIFO since the look, the open
    // returns at once instead of waiting for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(FileRead::Status::OpenFailed, errno);
    // What was opened is judged again: the path may have changed since the look.
    struct stat st {};
    FileRead r = ::fstat(fd, &st) == 0 ? byType(st, maxBytes) : failed(FileRead::Status::ReadFailed, errno);
    if (r.status != FileRead::Status::Ok) {
        ::close(fd);
        return r;
    }

    // The file may grow while it is read: never more than the bound plus one
    // byte, which tells that it is too large.
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buf[64 * 1024];
    qint64 total = 0;
    for (;;) {
        const qint64 left = maxBytes - total;
        const qint64 want = left >= qint64(sizeof buf) ? qint64(sizeof buf) : left + 1;
        const ssize_t n = ::read(fd, buf, size_t(want));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return failed(FileRead::Status::ReadFailed, err);
        }
        if (n == 0)
            break;
        bytes.append(buf, qsizetype(n));
        total += n;
        if (total > maxBytes) {
            ::close(fd);
            return refused(FileRead::Status::TooLarge, total);
        }
    }
    ::close(fd);
    r.bytes = std::move(bytes);
    r.size = total;
    return r;
}

} // namespace

FileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    FileRead r = readBounded(path, maxBytes);
    r.maxBytes = maxBytes;
    return r;
}

QString FileRead::problem() const
{
    switch (status) {
    case Status::Ok:
        break;
    case Status::Missing:
        return QStringLiteral("no such file");
    case Status::Folder:
        return QStringLiteral("it is a folder");
    case Status::NotRegular:
        return QStringLiteral("not a regular file (a FIFO, a device or a socket)");
    case Status::TooLarge:
        return QStringLiteral("larger than %1 bytes").arg(maxBytes);
    case Status::OpenFailed:
    case Status::ReadFailed:
        return error;
    }
    return {};
}

bool regularFileExists(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    return !native.isEmpty() && ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
}
