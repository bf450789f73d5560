/*
 * Reads a whole file into memory through POSIX calls, or says in words why it could not. The
 * opened descriptor is tested for its type, then its reported size, and last the bytes really read
 * are counted. The result's bytes are set only at the very end, so an early return leaves them
 * unset.
 */
#include "ticket/PluginFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ticket {

FileRead readRegularFile(const QString &path, qsizetype maxBytes)
{
    FileRead r;
    if (path.isEmpty()) {
        r.error = QStringLiteral("no file given");
        return r;
    }
    // Non-blocking open: a named pipe must not hold the window. What was
    // opened is checked, not the name, so a swap after the check cannot slip in.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.error = QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = QStringLiteral("not a regular file");
        return r;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        r.error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
        return r;
    }
    QByteArray bytes;
    // One byte beyond the limit reveals a file that grew after fstat: with maxBytes 100, 101 bytes
    // read mean too large.
    bytes.resize(maxBytes + 1);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        // A signal may interrupt read before data came; the same position is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno becomes text before close, which may change it.
            r.error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > maxBytes) {
        r.error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
        return r;
    }
    bytes.resize(got);
    r.bytes = std::move(bytes);
    return r;
}

} // namespace ticket
