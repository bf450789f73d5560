#include "platform/FileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileWriteResult refused(FileWriteResult::Status status, const QString &message)
{
    FileWriteResult r;
    r.status = status;
    r.message = message;
    return r;
}

FileWriteResult failed(const QString &path, int err)
{
    FileWriteResult r;
    r.status = FileWriteResult::Status::Failed;
    r.error = err;
    r.message = QStringLiteral("cannot write %1: %2").arg(path, qt_error_string(err));
    return r;
}

FileWriteResult problem(const QString &outPath, const QStringList &inputs)
{
    const QByteArray out = QFile::encodeName(outPath);
    struct stat link {};
    if (out.isEmpty() || ::lstat(out.constData(), &link) != 0)
        return {}; // nothing there: a new file (other failures show when it is written)
    struct stat target {};
    if (::stat(out.constData(), &target) != 0)
        return refused(FileWriteResult::Status::DanglingLink,
                       QStringLiteral("%1 is a symbolic link to nothing; not replaced").arg(outPath));
    if (!S_ISREG(target.st_mode))
        return refused(FileWriteResult::Status::NotRegular,
                       QStringLiteral("%1 exists and is not a regular file (a folder, a device, a FIFO "
                                      "or a socket); not replaced").arg(outPath));
    // No write bit at all (root's access check would pass), or none for this user.
    if ((target.st_mode & 0222) == 0 || ::access(out.constData(), W_OK) != 0)
        return refused(FileWriteResult::Status::ReadOnly,
                       QStringLiteral("%1 is read-only; not replaced").arg(outPath));
    for (const QString &in : inputs) {
        struct stat input {};
        if (::stat(QFile::encodeName(in).constData(), &input) == 0 && input.st_dev == target.st_dev
            && input.st_ino == target.st_ino)
            return refused(FileWriteResult::Status::IsInput,
                           QStringLiteral("%1 is the input file; not replaced").arg(outPath));
    }
    return {};
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// The new name lasts only once the folder itself is on the disk.
void syncFolderOf(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : target.left(slash);
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Opens a new file beside `target` that no one else has; 0666 less the umask.
int openBeside(const QByteArray &target, QByteArray &tempName)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray base = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = dir + '.' + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36)
                   + ".part";
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

FileWriteResult checkWriteTarget(const QString &outPath, const QStringList &inputs)
{
    return problem(outPath, inputs);
}

QString writeTargetProblem(const QString &outPath, const QStringList &inputs)
{
    return problem(outPath, inputs).message;
}

FileWriteResult writeFileReplacing(const QString &path, const QByteArray &bytes, const QStringList &inputs)
{
    if (FileWriteResult r = problem(path, inputs); !r.ok())
        return r;
    if (path.isEmpty())
        return failed(path, ENOENT);
    // A link is followed: the file it points to is replaced, the link stays.
    QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists) {
        if (char *real = ::realpath(target.constData(), nullptr)) {
            target = real;
            std::free(real);
        }
    }

    QByteArray temp;
    const int fd = openBeside(target, temp);
    if (fd < 0)
        return failed(path, errno);
    auto giveUp = [&](int err) {
        ::close(fd);
        ::unlink(temp.constData());
        return failed(path, err);
    };
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0)
        return giveUp(errno);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return giveUp(errno);
    struct stat written {};
    if (::fstat(fd, &written) != 0)
        return giveUp(errno);
    if (written.st_size != bytes.size())
        return giveUp(EIO);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failed(path, err);
    }
    // Looked at again just before: something else may have taken the place.
    if (FileWriteResult r = problem(path, inputs); !r.ok()) {
        ::unlink(temp.constData());
        return r;
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failed(path, err);
    }
    syncFolderOf(target);
    return {};
}

FileWriteResult moveFileReplacing(const QString &from, const QString &path, const QStringList &inputs)
{
    if (FileWriteResult r = problem(path, inputs); !r.ok())
        return r;
    if (path.isEmpty() || from.isEmpty())
        return failed(path, ENOENT);
    QByteArray target = QFile::encodeName(path);
    if (char *real = ::realpath(target.constData(), nullptr)) {
        target = real;
        std::free(real);
    }
    if (::rename(QFile::encodeName(from).constData(), target.constData()) != 0)
        return failed(path, errno);
    syncFolderOf(target);
    return {};
}

QString writeFailureText(const FileWriteResult &r)
{
    using S = FileWriteResult::Status;
    switch (r.status) {
    case S::Ok: return {};
    case S::NotRegular:
    case S::IsInput: return QStringLiteral("ファイルの場所にフォルダーなど、ファイルでないものがあるため書き込めません。");
    case S::DanglingLink: return QStringLiteral("ファイルの場所にあるリンクの指す先がないため書き込めません。");
    case S::ReadOnly: return QStringLiteral("ファイルが読み取り専用のため書き込めません。");
    case S::Failed: break;
    }
    switch (r.error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("ディスクの空き容量が不足しています。");
    case EFBIG: return QStringLiteral("ファイルの大きさの上限を超えるため書き込めません。");
    case EACCES:
    case EPERM: return QStringLiteral("このフォルダーには書き込めません（書き込みの許可がありません）。");
    case EROFS: return QStringLiteral("読み取り専用のドライブには書き込めません。");
    // The folder is there (made before the write): a place that takes no files.
    case ENOENT:
    case ENOTDIR: return QStringLiteral("この場所にはファイルを作れません。");
    default: return {};
    }
}
