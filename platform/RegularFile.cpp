#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularfile {

Result read(const QString &path, qint64 maxBytes)
{
    Result r;
    if (path.isEmpty()) {
        r.error = Error::Missing;
        return r;
    }
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.error = (errno == ENOENT || errno == ENOTDIR) ? Error::Missing : Error::Unreadable;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        r.error = Error::Unreadable;
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = Error::NotRegular;
        return r;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        r.error = Error::TooLarge;
        return r;
    }
    // The size may change while reading: read at most one byte beyond the bound.
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes)
                break;
            bytes.resize(qMin<qint64>(maxBytes + 1, qint64(bytes.size()) * 2 + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            r.error = Error::Unreadable;
            return r;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > maxBytes) {
        r.error = Error::TooLarge;
        return r;
    }
    bytes.resize(got);
    r.bytes = std::move(bytes);
    return r;
}

} // namespace regularfile
