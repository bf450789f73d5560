#pragma once
// The program's own small configuration file, beside the settings file but
// apart from it (whose layout is fixed): "key=value" lines in UTF-8 in the
// user's configuration folder. Any part of the program keeps a value here
// under a key of its own ("area.name"); lines and keys the program does not
// know are kept as they were, so an older or newer program loses nothing,
// and so are later lines of a key (the first one counts).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ProgramConfig {
public:
    // A file larger than this is not read (and then not replaced either).
    static constexpr qint64 kMaxBytes = 64 * 1024;

    // Any bytes: a UTF-8 byte order mark is skipped, CR LF and LF both end a
    // line; a line "key=value" (spaces around either trimmed) is an entry,
    // any other line (blank, "#" or ";" comments, text without "=", a key
    // with characters other than letters, digits, ".", "_", "-") is kept
    // untouched and means nothing. The first entry of a key counts.
    static ProgramConfig parse(const QByteArray &bytes);
    // The lines with LF ends; untouched lines are written byte for byte.
    QByteArray toBytes() const;

    // A key is letters, digits, ".", "_" and "-".
    static bool validKey(const QString &key);

    std::optional<QString> value(const QString &key) const;
    QString text(const QString &key, const QString &fallback = QString()) const;
    // A plain decimal integer within [min, max], else `fallback`.
    int integer(const QString &key, int fallback, int min, int max) const;
    // "1", "true", "yes", "on" / "0", "false", "no", "off", else `fallback`.
    bool flag(const QString &key, bool fallback) const;

    // Sets the first entry of the key (later ones of the same key stay as
    // they are, meaning nothing) or adds one at the end. Line ends in the
    // value become spaces; an invalid key is refused (false).
    bool setValue(const QString &key, const QString &value);
    bool setInteger(const QString &key, int value);
    bool setFlag(const QString &key, bool value);

    QStringList keys() const;

private:
    struct Line {
        QByteArray raw;       // as read, or as written by setValue
        QString key;          // empty: not an entry
        QString value;
    };
    QList<Line> m_lines;
    bool m_byteOrderMark = false; // written back as it was read
};

// Where the file lives: "fareboard/fareboard.conf" in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config).
QString programConfigPath();

// The file with what was found in it.
class ProgramConfigFile {
public:
    explicit ProgramConfigFile(QString path) : m_path(std::move(path)) {}

    // Reads the file: a missing file gives no values; one that is not a
    // regular file, too large or unreadable gives none either and is then
    // never replaced by save(); loadProblem() says why (English, for
    // standard error).
    void load();
    // Writes the values when they differ from what was read. False when a
    // change is not written: the file is one load() refused, it would be
    // larger than kMaxBytes (the next load() would refuse it, all its values
    // lost: the file stays as it was instead), or it could not be written.
    // saveProblem() then says why in Japanese for a message box (empty for
    // a refused file, which loadProblem() has named).
    bool save();
    const QString &loadProblem() const { return m_loadProblem; }
    const QString &saveProblem() const { return m_saveProblem; }

    const QString &path() const { return m_path; }
    ProgramConfig &values() { return m_values; }
    const ProgramConfig &values() const { return m_values; }
    bool refused() const { return m_refused; }

private:
    QString m_path;
    ProgramConfig m_values;
    QByteArray m_read;
    bool m_refused = false;
    QString m_loadProblem;
    QString m_saveProblem;
};
