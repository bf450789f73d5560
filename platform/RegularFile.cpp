#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int errorFor(int err)
{
    switch (err) {
    case ENOENT: return 53;
    case ENOTDIR: return 76;
    case ENAMETOOLONG: return 52;
    case EIO: return 57;
    case ENOMEM: return 7;
    default: return 75;
    }
}

struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

FileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    FileRead r;
    if (path.isEmpty() || path.contains(QChar(0))) {
        r.error = 52;
        return r;
    }
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking: opening a pipe would otherwise wait for a writer.
    Fd f{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) {
        r.error = errorFor(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.error = 75;
        return r;
    }
    const qint64 want = std::min<qint64>(qint64(st.st_size), maxBytes);
    try {
        r.bytes.resize(want);
    } catch (const std::bad_alloc &) {
        r.error = 7;
        return r;
    }
    qint64 got = 0;
    while (got < want) {
        const ssize_t n = ::read(f.fd, r.bytes.data() + got, size_t(want - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            r.bytes.clear();
            r.error = errorFor(errno) == 75 ? 57 : errorFor(errno);
            return r;
        }
        if (n == 0)
            break; // shrank while we read
        got += n;
    }
    r.bytes.truncate(got);
    // A file that grew past its size while being read counts as cut too.
    if (got == maxBytes) {
        char extra;
        r.cut = ::read(f.fd, &extra, 1) == 1;
    }
    return r;
}

bool regularFileExists(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}
