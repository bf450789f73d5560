#include "tools/qm3/GtfsFeed.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QSet>
#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gtfs {
namespace {

QString sizeText(qint64 n)
{
    if (n % (1 << 20) == 0)
        return QStringLiteral("%1 MiB").arg(n >> 20);
    return QStringLiteral("%1 bytes").arg(n);
}

QString zipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

// Opens without waiting on a FIFO or device; the caller checks the kind.
int openNoBlock(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

FeedSource::~FeedSource()
{
    closeStream();
    if (m_zip)
        zip_discard(m_zip);
}

std::unique_ptr<FeedSource> FeedSource::open(const QString &path, QString &error, qint64 fileLimit)
{
    std::unique_ptr<FeedSource> src(new FeedSource);
    src->m_path = path;
    src->m_limit = fileLimit;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    if (S_ISDIR(st.st_mode))
        return src;
    if (!S_ISREG(st.st_mode)) {
        error = QStringLiteral("%1: neither a folder nor a regular file").arg(path);
        return nullptr;
    }
    const int fd = openNoBlock(path);
    if (fd < 0) {
        error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    // The file opened may not be the one tested above.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = QStringLiteral("%1: not a regular file").arg(path);
        return nullptr;
    }
    int code = 0;
    src->m_zip = zip_fdopen(fd, ZIP_RDONLY, &code);
    if (!src->m_zip) {
        ::close(fd);
        error = QStringLiteral("%1: not a readable zip archive (%2)").arg(path, zipErrorText(code));
        return nullptr;
    }
    // Two entries of one name: which one a reader takes is the archive
    // tool's choice, so a bad second stops.txt could import unseen.
    QSet<QByteArray> names;
    const zip_int64_t count = zip_get_num_entries(src->m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *entry = zip_get_name(src->m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!entry)
            continue;
        const QByteArray name(entry);
        if (names.contains(name)) {
            error = QStringLiteral("%1: the archive holds two entries named %2; which one is meant is unclear, "
                                   "so the feed is not read").arg(path, QString::fromUtf8(name));
            return nullptr; // src closes the archive
        }
        names.insert(name);
    }
    src->m_inputs.emplace_back(quint64(st.st_dev), quint64(st.st_ino));
    return src;
}

std::unique_ptr<FeedSource> FeedSource::inMemory(std::map<QString, QByteArray> files, qsizetype pieceSize)
{
    std::unique_ptr<FeedSource> src(new FeedSource);
    src->m_files = std::move(files);
    src->m_pieceSize = std::max<qsizetype>(1, pieceSize);
    src->m_inMemory = true;
    return src;
}

FeedSource::Read FeedSource::read(const QString &name, QByteArray &out, QString &error)
{
    out.clear();
    if (m_inMemory) {
        const auto it = m_files.find(name);
        if (it == m_files.end())
            return Read::Missing;
        out = it->second;
        return Read::Ok;
    }
    const Read r = m_zip ? readZipEntry(name, out, error) : readFolderFile(name, out, error);
    m_read += out.size();
    return r;
}

QString FeedSource::tooLarge(const QString &where, bool inflated) const
{
    if (bound() < m_limit)
        return QStringLiteral("%1: with the files before it, the feed holds more than %2, the most "
                              "it may have").arg(where, sizeText(2 * m_limit));
    return QStringLiteral("%1: %2 more than %3, the most a feed file may have")
        .arg(where, inflated ? QStringLiteral("inflates to") : QStringLiteral("holds"), sizeText(m_limit));
}

FeedSource::Read FeedSource::readFolderFile(const QString &name, QByteArray &out, QString &error)
{
    const QString path = QDir(m_path).filePath(name);
    FileRead r = readRegularFile(path, bound());
    switch (r.status) {
    case FileRead::Status::Ok:
        break;
    case FileRead::Status::Missing:
        return Read::Missing;
    case FileRead::Status::TooLarge:
        error = tooLarge(path, false);
        return Read::Failed;
    default:
        error = QStringLiteral("%1: %2").arg(path, r.problem());
        return Read::Failed;
    }
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        m_inputs.emplace_back(quint64(st.st_dev), quint64(st.st_ino));
    out = std::move(r.bytes);
    return Read::Ok;
}

FeedSource::Read FeedSource::findZipEntry(const QString &name, zip_int64_t &index, QString &where,
                                          QString &error) const
{
    const QByteArray want = name.toUtf8();
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    zip_int64_t best = -1, tie = -1;
    qsizetype bestDepth = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *entry = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!entry)
            continue;
        const QByteArray e(entry);
        if (e != want && !e.endsWith('/' + want))
            continue;
        const qsizetype depth = e.count('/');
        if (best < 0 || depth < bestDepth) {
            best = i;
            bestDepth = depth;
            tie = -1;
        } else if (depth == bestDepth) {
            tie = i;
        }
    }
    if (best < 0)
        return Read::Missing;
    if (tie >= 0) {
        error = QStringLiteral("%1: the archive holds %2 twice, as %3 and %4; which one is meant is unclear")
                    .arg(m_path, name, QString::fromUtf8(zip_get_name(m_zip, zip_uint64_t(best), ZIP_FL_ENC_GUESS)),
                         QString::fromUtf8(zip_get_name(m_zip, zip_uint64_t(tie), ZIP_FL_ENC_GUESS)));
        return Read::Failed;
    }
    where = QStringLiteral("%1: %2").arg(m_path, QString::fromUtf8(zip_get_name(
                                                     m_zip, zip_uint64_t(best), ZIP_FL_ENC_GUESS)));
    index = best;
    return Read::Ok;
}

FeedSource::Read FeedSource::readZipEntry(const QString &name, QByteArray &out, QString &error)
{
    zip_int64_t best = -1;
    QString where;
    if (const Read r = findZipEntry(name, best, where, error); r != Read::Ok)
        return r;
    zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(best), 0);
    if (!f) {
        error = QStringLiteral("%1: %2").arg(where, QString::fromLocal8Bit(zip_strerror(m_zip)));
        return Read::Failed;
    }
    // The entry's declared size is not trusted: inflate up to the bound.
    char buf[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(f, buf, sizeof buf);
        if (got < 0) {
            error = QStringLiteral("%1: %2").arg(where, QString::fromLocal8Bit(zip_file_strerror(f)));
            zip_fclose(f);
            out.clear();
            return Read::Failed;
        }
        if (got == 0)
            break;
        if (out.size() + got > bound()) {
            zip_fclose(f);
            out.clear();
            error = tooLarge(where, true);
            return Read::Failed;
        }
        out.append(buf, qsizetype(got));
    }
    zip_fclose(f);
    return Read::Ok;
}

FeedSource::Read FeedSource::openStream(const QString &name, QString &error)
{
    closeStream();
    if (m_inMemory) {
        const auto it = m_files.find(name);
        if (it == m_files.end())
            return Read::Missing;
        m_streamBytes = &it->second;
        return Read::Ok;
    }
    if (m_zip) {
        zip_int64_t index = -1;
        if (const Read r = findZipEntry(name, index, m_streamWhere, error); r != Read::Ok)
            return r;
        m_streamZip = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!m_streamZip) {
            error = QStringLiteral("%1: %2").arg(m_streamWhere, QString::fromLocal8Bit(zip_strerror(m_zip)));
            return Read::Failed;
        }
        return Read::Ok;
    }
    // As readRegularFile() judges a file, with the same words.
    m_streamWhere = QDir(m_path).filePath(name);
    const QByteArray native = QFile::encodeName(m_streamWhere);
    FileRead judged;
    judged.maxBytes = bound();
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Read::Missing;
        judged.status = FileRead::Status::OpenFailed;
        judged.error = qt_error_string(errno);
    } else {
        const int fd = S_ISREG(st.st_mode) ? openNoBlock(m_streamWhere) : -1;
        if (S_ISDIR(st.st_mode)) {
            judged.status = FileRead::Status::Folder;
        } else if (!S_ISREG(st.st_mode)) {
            judged.status = FileRead::Status::NotRegular;
        } else if (fd < 0) {
            judged.status = FileRead::Status::OpenFailed;
            judged.error = qt_error_string(errno);
        } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            judged.status = FileRead::Status::NotRegular;
        } else if (st.st_size > bound()) {
            ::close(fd);
            error = tooLarge(m_streamWhere, false);
            return Read::Failed;
        } else {
            m_streamFd = fd;
            m_inputs.emplace_back(quint64(st.st_dev), quint64(st.st_ino));
            return Read::Ok;
        }
    }
    error = QStringLiteral("%1: %2").arg(m_streamWhere, judged.problem());
    return Read::Failed;
}

bool FeedSource::nextPiece(QByteArray &out, QString &error)
{
    out.clear();
    if (m_streamBytes) {
        const qsizetype n = std::min(m_pieceSize, m_streamBytes->size() - m_streamAt);
        out = m_streamBytes->mid(m_streamAt, n);
        m_streamAt += n;
        return true;
    }
    if (m_streamFd < 0 && !m_streamZip)
        return true;
    // One byte past the bound tells that the file is too large.
    const qint64 left = bound() - m_streamRead;
    const qint64 want = std::min<qint64>(m_pieceSize, left + 1);
    out.resize(qsizetype(want));
    qint64 got;
    if (m_streamZip) {
        got = zip_fread(m_streamZip, out.data(), zip_uint64_t(want));
        if (got < 0)
            error = QStringLiteral("%1: %2").arg(m_streamWhere, QString::fromLocal8Bit(zip_file_strerror(m_streamZip)));
    } else {
        do
            got = ::read(m_streamFd, out.data(), size_t(want));
        while (got < 0 && errno == EINTR);
        if (got < 0)
            error = QStringLiteral("%1: %2").arg(m_streamWhere, qt_error_string(errno));
    }
    if (got < 0) {
        out.clear();
        closeStream();
        return false;
    }
    out.resize(qsizetype(got));
    m_streamRead += got;
    if (m_streamRead > bound()) {
        out.clear();
        error = tooLarge(m_streamWhere, m_streamZip != nullptr);
        closeStream();
        return false;
    }
    if (got == 0) {
        m_read += m_streamRead;
        closeStream();
    }
    return true;
}

void FeedSource::closeStream()
{
    if (m_streamFd >= 0)
        ::close(m_streamFd);
    if (m_streamZip)
        zip_fclose(m_streamZip);
    m_streamFd = -1;
    m_streamZip = nullptr;
    m_streamBytes = nullptr;
    m_streamAt = 0;
    m_streamRead = 0;
}

bool FeedSource::isInput(const QString &path) const
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return std::find(m_inputs.begin(), m_inputs.end(),
                     std::make_pair(quint64(st.st_dev), quint64(st.st_ino))) != m_inputs.end();
}

} // namespace gtfs
