#include "settings/ProgramConfig.h"
#include "model/FileNames.h"

#include "platform/FileWrite.h"
#include "platform/RegularFile.h"
#include "settings/mdlIniIo.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool keyChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
        || c == u'_' || c == u'-';
}

// Spaces and tabs only: a value may hold any other character.
QByteArray trimmedBlanks(const QByteArray &b)
{
    qsizetype from = 0, to = b.size();
    while (from < to && (b[from] == ' ' || b[from] == '\t'))
        ++from;
    while (to > from && (b[to - 1] == ' ' || b[to - 1] == '\t'))
        --to;
    return b.mid(from, to - from);
}

} // namespace

bool ProgramConfig::validKey(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (QChar c : key)
        if (!keyChar(c))
            return false;
    return true;
}

ProgramConfig ProgramConfig::parse(const QByteArray &bytes)
{
    ProgramConfig c;
    QByteArray all = bytes;
    if (all.startsWith("\xEF\xBB\xBF")) {
        all.remove(0, 3);
        c.m_byteOrderMark = true;
    }
    if (all.isEmpty())
        return c;
    if (all.endsWith('\n'))
        all.chop(1);
    for (const QByteArray &raw : all.split('\n')) {
        // The line is kept whole, a CR of a CR LF included, so that it is written back byte for byte.
        Line line{raw, {}, {}};
        const QByteArray text = raw.endsWith('\r') ? raw.chopped(1) : raw;
        const qsizetype eq = text.indexOf('=');
        if (eq > 0 && !text.startsWith('#') && !text.startsWith(';')) {
            const QString key = QString::fromLatin1(trimmedBlanks(text.left(eq)));
            if (validKey(key)) {
                line.key = key;
                line.value = QString::fromUtf8(trimmedBlanks(text.mid(eq + 1)));
            }
        }
        c.m_lines.append(std::move(line));
    }
    return c;
}

QByteArray ProgramConfig::toBytes() const
{
    QByteArray out = m_byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const Line &l : m_lines)
        out += l.raw + '\n';
    return out;
}

std::optional<QString> ProgramConfig::value(const QString &key) const
{
    for (const Line &l : m_lines)
        if (!l.key.isEmpty() && l.key == key)
            return l.value;
    return std::nullopt;
}

QString ProgramConfig::text(const QString &key, const QString &fallback) const
{
    return value(key).value_or(fallback);
}

int ProgramConfig::integer(const QString &key, int fallback, int min, int max) const
{
    const std::optional<QString> v = value(key);
    if (!v || v->isEmpty())
        return fallback;
    // Digits with an optional minus: no "+", spaces, hex or exponents.
    for (qsizetype i = 0; i < v->size(); ++i)
        if (!((*v)[i].isDigit() && (*v)[i] < u'\x80') && !(i == 0 && (*v)[i] == u'-'))
            return fallback;
    bool ok = false;
    const int n = v->toInt(&ok);
    return ok && n >= min && n <= max ? n : fallback;
}

bool ProgramConfig::flag(const QString &key, bool fallback) const
{
    const QString v = text(key).toLower();
    if (v == u"1" || v == u"true" || v == u"yes" || v == u"on")
        return true;
    if (v == u"0" || v == u"false" || v == u"no" || v == u"off")
        return false;
    return fallback;
}

bool ProgramConfig::setValue(const QString &key, const QString &value)
{
    if (!validKey(key))
        return false;
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    v = v.trimmed();
    const Line fresh{key.toLatin1() + '=' + v.toUtf8(), key, v};
    for (Line &l : m_lines) {
        if (l.key == key) {
            if (l.value != v)
                l = fresh;
            return true;
        }
    }
    m_lines.append(fresh);
    return true;
}

bool ProgramConfig::setInteger(const QString &key, int value)
{
    return setValue(key, QString::number(value));
}

bool ProgramConfig::setFlag(const QString &key, bool value)
{
    return setValue(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList ProgramConfig::keys() const
{
    QStringList out;
    for (const Line &l : m_lines)
        if (!l.key.isEmpty() && !out.contains(l.key))
            out << l.key;
    return out;
}

QString programConfigPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(programConfigName());
}

void ProgramConfigFile::load()
{
    const FileRead r = readRegularFile(m_path, ProgramConfig::kMaxBytes);
    m_refused = r.status != FileRead::Status::Ok && r.status != FileRead::Status::Missing;
    m_read = r.status == FileRead::Status::Ok ? r.bytes : QByteArray();
    m_values = ProgramConfig::parse(m_read);
    m_loadProblem = !m_refused ? QString()
        : r.status == FileRead::Status::TooLarge
            ? QStringLiteral("%1: not read: %2 bytes, more than the %3 it may have; its values are not used "
                             "and it is not replaced").arg(m_path).arg(r.size).arg(ProgramConfig::kMaxBytes)
            : QStringLiteral("%1: not read: %2; its values are not used and it is not replaced")
                  .arg(m_path, r.problem());
}

bool ProgramConfigFile::save()
{
    m_saveProblem.clear();
    if (m_refused)
        return false;
    const QByteArray bytes = m_values.toBytes();
    // Only a change is written: a file read stays as it was, its line ends too.
    if (bytes == ProgramConfig::parse(m_read).toBytes())
        return true;
    const QString where = QDir::toNativeSeparators(m_path);
    // Refused rather than cutting lines that are not the program's own: the
    // file keeps all it had, only this run's changes are not kept.
    if (bytes.size() > ProgramConfig::kMaxBytes) {
        m_saveProblem = QStringLiteral("プログラムの設定ファイルが %1 KB を超えるため、今回の変更を保存しませんでした。"
                                       "\r\n%2\r\nファイルから不要な行を削除してください。")
                            .arg(ProgramConfig::kMaxBytes / 1024).arg(where);
        return false;
    }
    // The folder is made on the first save.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_saveProblem = QStringLiteral("プログラムの設定ファイルを保存できませんでした。\r\n%1\r\nフォルダーを作れません。")
                            .arg(where);
        return false;
    }
    if (const FileWriteResult w = writeFileReplacing(m_path, bytes); !w.ok()) {
        m_saveProblem = QStringLiteral("プログラムの設定ファイルを保存できませんでした。\r\n%1\r\n")
                            .arg(where) + mdlIniIo::saveFailure(w).description;
        return false;
    }
    m_read = bytes;
    return true;
}
