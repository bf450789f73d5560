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

std::unique_ptr<FeedSource> FeedSource::inMemory(std::map<QString, QByteArray> files)
{
    std::unique_ptr<FeedSource> src(new FeedSource);
    src->m_files = std::move(files);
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

FeedSource::Read FeedSource::readZipEntry(const QString &name, QByteArray &out, QString &error)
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
    const QString where = QStringLiteral("%1: %2").arg(m_path, QString::fromUtf8(zip_get_name(
                                                                  m_zip, zip_uint64_t(best), ZIP_FL_ENC_GUESS)));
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

bool FeedSource::isInput(const QString &path) const
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return std::find(m_inputs.begin(), m_inputs.end(),
                     std::make_pair(quint64(st.st_dev), quint64(st.st_ino))) != m_inputs.end();
}

} // namespace gtfs
