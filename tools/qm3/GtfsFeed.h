#pragma once
// Where the files of a GTFS feed come from: a folder or a zip archive. Only
// regular files are read, each up to a size bound; nothing is written.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct zip;
struct zip_file;

namespace gtfs {

class FeedSource {
public:
    enum class Read { Ok, Missing, Failed };

    // Bytes at most in one file of the feed (as inflated, for a zip entry);
    // all files read together may hold twice that.
    static constexpr qint64 kDefaultFileLimit = qint64(256) << 20;

    ~FeedSource();
    FeedSource(const FeedSource &) = delete;
    FeedSource &operator=(const FeedSource &) = delete;

    // A folder, or else a regular file taken as a zip archive. Null with a
    // message in error when it is neither or cannot be opened.
    static std::unique_ptr<FeedSource> open(const QString &path, QString &error,
                                            qint64 fileLimit = kDefaultFileLimit);

    // Files given by name, for tests and the fuzzer; a file streamed comes
    // in pieces of at most pieceSize bytes.
    static std::unique_ptr<FeedSource> inMemory(std::map<QString, QByteArray> files,
                                                qsizetype pieceSize = kPieceSize);

    // One file of the feed by its name ("stops.txt"). In a zip it may also sit
    // in a folder (the least deep one is taken).
    Read read(const QString &name, QByteArray &out, QString &error);

    // The same file piece by piece, so that a large one is never held whole:
    // openStream(), then nextPiece() until it leaves out empty (the end).
    // One stream at a time; the size bounds are those of read().
    Read openStream(const QString &name, QString &error);
    bool nextPiece(QByteArray &out, QString &error);

    // Whether path is the feed archive itself or a file read from the folder.
    bool isInput(const QString &path) const;

private:
    static constexpr qsizetype kPieceSize = 64 * 1024;
    FeedSource() = default;
    void closeStream();
    Read readFolderFile(const QString &name, QByteArray &out, QString &error);
    qint64 bound() const { return std::min(m_limit, 2 * m_limit - m_read); }
    QString tooLarge(const QString &where, bool inflated) const;
    Read readZipEntry(const QString &name, QByteArray &out, QString &error);
    Read findZipEntry(const QString &name, std::int64_t &index, QString &where, QString &error) const;

    QString m_path;
    qint64 m_limit = kDefaultFileLimit;
    qint64 m_read = 0; // bytes of all files read so far
    ::zip *m_zip = nullptr;
    std::map<QString, QByteArray> m_files; // in memory
    bool m_inMemory = false;
    std::vector<std::pair<quint64, quint64>> m_inputs; // device, inode
    qsizetype m_pieceSize = kPieceSize;
    // The file being streamed: one of these three, and where it is for messages.
    int m_streamFd = -1;
    ::zip_file *m_streamZip = nullptr;
    const QByteArray *m_streamBytes = nullptr;
    qsizetype m_streamAt = 0;   // in m_streamBytes
    qint64 m_streamRead = 0;    // bytes of this file so far
    QString m_streamWhere;
};

} // namespace gtfs
