#include "settings/mdlIniIo.h"

#include "model/FileNames.h"
#include "model/OptionTable.h"
#include "platform/FileWrite.h"
#include "platform/InstalledData.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

namespace mdlIniIo {

namespace {

[[noreturn]] void fail(int code)
{
    throw RuntimeError::of(code);
}

void checkColour(Rgb c)
{
    if (c >> 24)
        fail(380);
}

// The options dialog's fields as a load sets them, each as its control would
// take it: the lines of one part of the table, in its order.
class FieldSetter {
public:
    explicit FieldSetter(bool firstPart) : m_firstPart(firstPart) {}

    bool skips(const OptionControl &c) const
    {
        const bool first = c.page == OptionPage::Folders || c.page == OptionPage::Panel;
        return first != m_firstPart;
    }
    void text(const OptionControl &c, QString &to, const QString &from)
    {
        if (!skips(c))
            to = from;
    }
    void colour(const OptionControl &c, Rgb &to, Rgb from)
    {
        if (skips(c))
            return;
        checkColour(from);
        to = from;
    }
    void check(const OptionControl &c, int16_t &to, int16_t from)
    {
        if (!skips(c))
            to = storedCheckState(from);
    }
    void list(const OptionControl &c, int entries, int16_t &to, int16_t from)
    {
        if (skips(c))
            return;
        if (from < -1 || from >= entries)
            fail(380);
        to = from;
    }
    // Any non-zero value selects the button, which clears the others of its
    // group (those set before it: the ones after it are set next).
    void option(const OptionControl &c, int group, int16_t &to, int16_t from)
    {
        if (skips(c))
            return;
        if (group != m_group) {
            m_group = group;
            m_mates.clear();
        }
        if (from != 0) {
            for (int16_t *mate : m_mates)
                *mate = 0;
            to = kSelected;
        } else {
            to = 0;
        }
        m_mates.push_back(&to);
    }

private:
    bool m_firstPart; // the folders and the panel page; else the other pages
    int m_group = 0;
    std::vector<int16_t *> m_mates;
};

} // namespace

QString settingsPath(const PathFacts &facts)
{
    const QString name = settingsFileName(facts.exeBaseName);
    const QString beside = inFolder(facts.exeDir, name);
    // An installed program's folder (/usr/bin) is no place for settings, even
    // when it can be written (as root).
    if (facts.besideExists || (facts.exeDirWritable && !facts.installed) || facts.configDir.isEmpty())
        return beside;
    return inFolder(facts.configDir, name);
}

QString settingsPath()
{
    PathFacts f;
    f.exeDir = QCoreApplication::applicationDirPath();
    f.exeBaseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    f.configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString beside = inFolder(f.exeDir, settingsFileName(f.exeBaseName));
    f.besideExists = QFileInfo::exists(beside);
    f.exeDirWritable = QFileInfo(f.exeDir).isWritable();
    f.installed = !installedDataFolder(f.exeDir).isEmpty();
    return settingsPath(f);
}

void setOptionFields(Options &into, const Options &from, int part)
{
    forEachOption(FieldSetter(part == 1), into, from);
}

QString loadErrorText(const RuntimeError &e)
{
    return QStringLiteral("エラー Code:") + QString::number(e.code) + QStringLiteral("\r\n内容:") + e.description
        + QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()");
}

QString saveErrorText(const RuntimeError &e)
{
    return QStringLiteral("エラー Code:") + QString::number(e.code) + QStringLiteral("\r\n内容:") + e.description;
}

LoadResult LoadIni(const QString &path, SettingsLoadSide &windows, MessageBoxes &boxes, QWidget *boxParent)
{
    LoadResult r;
    try {
        // The file, whole or as far as it goes.
        // Longer than any layout: not a settings file of ours.
        const FileRead file = readRegularFile(path, kSettingsMaxSize);
        // From here on a failure leaves a file that did not load cleanly.
        r.damaged = file.status != FileRead::Status::Missing;
        if (const int code = runtimeErrorOf(file, 59))
            fail(code);
        const SettingsRead read = readSettingsFile(file.bytes, windows.currentSettings());
        r.complete = read.complete;
        // An older, shorter layout ends between two fields; a file that ends
        // inside one, or goes on after the last, is damaged.
        if (read.cut)
            fail(62);
        if (read.used < file.bytes.size())
            fail(59);
        const SettingsFile &items = read.items;
        windows.setCustomColours(items.customColors);
        // The cells: a colour they refuse stops before any cell changes.
        checkColour(items.options.digit.background);
        checkColour(items.options.digit.unlit);
        checkColour(items.options.digit.lit);
        windows.setCells(items.cells, items.options.digit);
        // The stop-name display's colours and face.
        checkColour(items.options.chimei.background);
        checkColour(items.options.chimei.text);
        windows.setChimeiColours(items.options.chimei);
        // The options: the dialog's controls in their order, the backlight after the
        // panel page, the plugin last.
        Options o = windows.programOptions();
        const auto setPart = [&](int part) {
            try {
                setOptionFields(o, items.options, part);
            } catch (const RuntimeError &) {
                windows.setProgramOptions(o); // what was set before the refusal stays
                throw;
            }
            windows.setProgramOptions(o);
        };
        setPart(1);
        windows.applyBacklight();
        setPart(2);
        windows.loadPlugin(o.seiriken.pluginFile);
        windows.setCtrlDataInfo(items.ctrl);
        windows.setFormInfo(items.form);
        windows.applyOptions();
    } catch (const RuntimeError &e) {
        r.error = e.code;
    } catch (const std::bad_alloc &) {
        r.error = 7;
    }
    if (r.error == 0)
        r.damaged = false;
    if (r.error != 0 && r.error != 52 && r.error != 53)
        boxes.plain(boxParent, loadErrorText(RuntimeError::of(r.error)));
    return r;
}

RuntimeError saveFailure(const FileWriteResult &r)
{
    if (r.ok())
        return {};
    const QString text = writeFailureText(r);
    if (text.isEmpty())
        return RuntimeError::of(57);
    const bool full = r.status == FileWriteResult::Status::Failed
        && (r.error == ENOSPC || r.error == EDQUOT || r.error == EFBIG);
    return {full ? 57 : 75, text};
}

namespace {

// Keeps the file that did not load cleanly as path + ".bad" (one copy, the
// newest) before the save takes its place. A copy where it can be read; else
// (unreadable, larger than any layout) the file itself is renamed.
void keepAsBad(const QString &path)
{
    const QString bad = path + QStringLiteral(".bad");
    const FileRead old = readRegularFile(path, kSettingsMaxSize);
    switch (old.status) {
    case FileRead::Status::Missing:
    case FileRead::Status::Folder:
    case FileRead::Status::NotRegular:
        return; // nothing to keep, or nothing the save would replace
    case FileRead::Status::Ok: {
        const FileWriteResult r = writeFileReplacing(bad, old.bytes);
        if (r.ok())
            return;
        break;
    }
    case FileRead::Status::TooLarge:
    case FileRead::Status::OpenFailed:
    case FileRead::Status::ReadFailed:
        if (moveFileReplacing(path, bad).ok())
            return;
        break;
    }
    throw RuntimeError{75, QStringLiteral("読み込めなかった設定ファイルを %1 として残せないため、上書きしませんでした。")
                               .arg(QFileInfo(bad).fileName())};
}

} // namespace

int SaveIni(const QString &path, const SettingsFile &items, MessageBoxes &boxes, QWidget *boxParent, bool damaged)
{
    RuntimeError failure;
    try {
        const std::optional<QByteArray> bytes = writeSettingsFile(items);
        if (!bytes)
            fail(59);
        const QFileInfo info(path);
        // Before the damaged file is kept aside: a file made read-only (or a
        // folder at the path) is not replaced, so nothing is done at all.
        if (const FileWriteResult t = checkWriteTarget(path); !t.ok())
            throw saveFailure(t);
        if (!QDir().mkpath(info.absolutePath()))
            fail(76);
        if (damaged)
            keepAsBad(path);
        if (const FileWriteResult r = writeFileReplacing(path, *bytes); !r.ok())
            throw saveFailure(r);
    } catch (const RuntimeError &e) {
        failure = e;
    } catch (const std::bad_alloc &) {
        failure = RuntimeError::of(7);
    }
    if (failure.code)
        boxes.plain(boxParent, saveErrorText(failure));
    return failure.code;
}

} // namespace mdlIniIo
