#include "settings/mdlIniIo.h"

#include "model/Board.h"
#include "model/FileNames.h"
#include "platform/FileWrite.h"
#include "platform/InstalledData.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "settings/CustomColors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <new>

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

// The options dialog's fields as a load sets them, each as its control would take it.
struct FieldSetter {
    void text(QString &to, const QString &from) { to = from; }
    void colour(Rgb &to, Rgb from)
    {
        checkColour(from);
        to = from;
    }
    void check(int16_t &to, int16_t from) { to = checkState(from); }
    void list(int16_t &to, int16_t from, int entries)
    {
        if (from < -1 || from >= entries)
            fail(380);
        to = from;
    }
    // Any non-zero value selects the button, which clears the others of its group.
    void option(int16_t &to, int16_t from, std::initializer_list<int16_t *> group)
    {
        if (from != 0) {
            for (int16_t *mate : group)
                *mate = 0;
            to = kSelected;
        } else {
            to = 0;
        }
    }
};

constexpr int kNumberingStyles = 12; // Combo2
constexpr int kFontModes = 5;        // Combo3

void panelPage(Options &to, const Options &from)
{
    FieldSetter s;
    s.text(to.folder.fareFolder, from.folder.fareFolder);
    s.text(to.folder.announcementFolder, from.folder.announcementFolder);
    PanelOptionInfo &p = to.panel;
    const PanelOptionInfo &f = from.panel;
    s.check(p.labelsOn, f.labelsOn);
    for (size_t i = 0; i < 3; ++i)
        s.colour(p.labelColour[i], f.labelColour[i]);
    s.list(p.numberingStyle, f.numberingStyle, kNumberingStyles);
    s.check(p.zeroPad, f.zeroPad);
    // Option3 indexes 0, 1, 7, 6, 3, 2, 4, 5.
    s.option(p.panelsAutomatic, f.panelsAutomatic, {&p.panelsIndividual});
    s.option(p.panelsIndividual, f.panelsIndividual, {&p.panelsAutomatic});
    s.option(p.offBuiltIn, f.offBuiltIn, {&p.offUser});
    s.option(p.offUser, f.offUser, {&p.offBuiltIn});
    s.option(p.on1BuiltIn, f.on1BuiltIn, {&p.on1User});
    s.option(p.on1User, f.on1User, {&p.on1BuiltIn});
    s.option(p.on2BuiltIn, f.on2BuiltIn, {&p.on2User});
    s.option(p.on2User, f.on2User, {&p.on2BuiltIn});
    for (size_t i = 0; i < 3; ++i)
        s.text(p.imageFile[i], f.imageFile[i]);
}

void otherPages(Options &to, const Options &from)
{
    FieldSetter s;
    DigitOptionInfo &d = to.digit;
    const DigitOptionInfo &fd = from.digit;
    s.colour(d.background, fd.background);
    s.colour(d.unlit, fd.unlit);
    s.colour(d.lit, fd.lit);
    s.check(d.showStopOrder, fd.showStopOrder);
    s.list(d.stopOrderCell, fd.stopOrderCell, kFareCells);
    s.check(d.countFromZero, fd.countFromZero);
    s.check(d.showTicketNumber, fd.showTicketNumber);
    s.list(d.ticketNumberCell, fd.ticketNumberCell, kFareCells);
    s.check(d.showRouteNumber, fd.showRouteNumber);
    s.list(d.routeNumberCell, fd.routeNumberCell, kFareCells);
    s.check(d.showDataColumn, fd.showDataColumn);
    s.list(d.dataColumn, fd.dataColumn, kDataColumns);
    s.list(d.dataColumnCell, fd.dataColumnCell, kFareCells);

    s.colour(to.chimei.background, from.chimei.background);
    s.colour(to.chimei.text, from.chimei.text);
    s.list(to.chimei.fontMode, from.chimei.fontMode, kFontModes);
    s.check(to.chimei.bold, from.chimei.bold);

    SoundOptionInfo &so = to.sound;
    const SoundOptionInfo &fs = from.sound;
    s.text(so.routeSetSound, fs.routeSetSound);
    s.text(so.resetSound, fs.resetSound);
    s.option(so.stepSync, fs.stepSync, {&so.stepAsync});
    s.option(so.stepAsync, fs.stepAsync, {&so.stepSync});
    s.option(so.stepAlways, fs.stepAlways, {&so.stepByColumn});
    s.option(so.stepByColumn, fs.stepByColumn, {&so.stepAlways});
    s.text(so.stepSound, fs.stepSound);
    s.list(so.stepColumn, fs.stepColumn, kDataColumns);
    for (size_t i = 0; i < 3; ++i)
        s.text(so.stepSoundFor[i], fs.stepSoundFor[i]);
    s.option(so.preSync, fs.preSync, {&so.preAsync});
    s.option(so.preAsync, fs.preAsync, {&so.preSync});
    s.option(so.preAlways, fs.preAlways, {&so.preByFlag});
    s.option(so.preByFlag, fs.preByFlag, {&so.preAlways});
    s.text(so.preSound, fs.preSound);
    for (size_t i = 0; i < 3; ++i)
        s.text(so.preSoundFor[i], fs.preSoundFor[i]);

    SeirikenOptionInfo &se = to.seiriken;
    const SeirikenOptionInfo &fse = from.seiriken;
    s.check(se.previewOn, fse.previewOn);
    s.text(se.pluginFile, fse.pluginFile);
    s.option(se.datePerPrint, fse.datePerPrint, {&se.datePerRoute, &se.dateFixed});
    s.option(se.datePerRoute, fse.datePerRoute, {&se.datePerPrint, &se.dateFixed});
    s.option(se.dateFixed, fse.dateFixed, {&se.datePerPrint, &se.datePerRoute});
    s.text(se.fixedDate, fse.fixedDate);
}

} // namespace

QString settingsPath(const PathFacts &facts)
{
    const QString name = facts.exeBaseName + QStringLiteral(".in4");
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
    const QString beside = inFolder(f.exeDir, f.exeBaseName + QStringLiteral(".in4"));
    f.besideExists = QFileInfo::exists(beside);
    f.exeDirWritable = QFileInfo(f.exeDir).isWritable();
    f.installed = !installedDataFolder(f.exeDir).isEmpty();
    return settingsPath(f);
}

void setOptionFields(Options &into, const Options &from, int part)
{
    if (part == 1)
        panelPage(into, from);
    else
        otherPages(into, from);
}

int16_t toInteger(int32_t stored)
{
    if (stored < INT16_MIN || stored > INT16_MAX)
        fail(6);
    return int16_t(stored);
}

int16_t checkState(int16_t stored)
{
    if (stored != 0 && stored != 1)
        fail(380);
    return stored;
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

LoadResult LoadIni(const QString &path, SettingsLoadSide &windows, QWidget *boxParent)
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
        CustomColors() = items.customColors;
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
        Options o = windows.dialogOptions();
        const auto setPart = [&](int part) {
            try {
                setOptionFields(o, items.options, part);
            } catch (const RuntimeError &) {
                windows.setDialogOptions(o); // what was set before the refusal stays
                throw;
            }
            windows.setDialogOptions(o);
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
        messageBoxes().plain(boxParent, loadErrorText(RuntimeError::of(r.error)));
    return r;
}

RuntimeError saveFailure(const FileWriteResult &r)
{
    using S = FileWriteResult::Status;
    switch (r.status) {
    case S::Ok: return {};
    case S::NotRegular:
    case S::IsInput: return {75, QStringLiteral("ファイルの場所にフォルダーなど、ファイルでないものがあるため書き込めません。")};
    case S::DanglingLink: return {75, QStringLiteral("ファイルの場所にあるリンクの指す先がないため書き込めません。")};
    case S::Failed: break;
    }
    switch (r.error) {
    case ENOSPC:
    case EDQUOT: return {57, QStringLiteral("ディスクの空き容量が不足しています。")};
    case EFBIG: return {57, QStringLiteral("ファイルの大きさの上限を超えるため書き込めません。")};
    case EACCES:
    case EPERM: return {75, QStringLiteral("このフォルダーには書き込めません（書き込みの許可がありません）。")};
    case EROFS: return {75, QStringLiteral("読み取り専用のドライブには書き込めません。")};
    // The folder is there (made before the write): a place that takes no files.
    case ENOENT:
    case ENOTDIR: return {75, QStringLiteral("この場所にはファイルを作れません。")};
    default: return RuntimeError::of(57);
    }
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
        if (regularFileExists(bad) || !QFileInfo::exists(bad)) {
            if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(bad).constData()) == 0)
                return;
        }
        break;
    }
    throw RuntimeError{75, QStringLiteral("読み込めなかった設定ファイルを %1 として残せないため、上書きしませんでした。")
                               .arg(QFileInfo(bad).fileName())};
}

} // namespace

int SaveIni(const QString &path, const SettingsFile &items, QWidget *boxParent, bool damaged)
{
    RuntimeError failure;
    try {
        const std::optional<QByteArray> bytes = writeSettingsFile(items);
        if (!bytes)
            fail(59);
        const QFileInfo info(path);
        // A file made read-only is not replaced (also not by an
        // administrator, whom access checks let through).
        constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        if (info.isFile() && (!info.isWritable() || !(info.permissions() & anyWrite)))
            throw RuntimeError{75, QStringLiteral("ファイルが読み取り専用のため書き込めません。")};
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
        messageBoxes().plain(boxParent, saveErrorText(failure));
    return failure.code;
}

} // namespace mdlIniIo
