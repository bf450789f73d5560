#include "route/RouteSetting.h"
#include "model/FileNames.h"

#include "model/Board.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace routemsg {
const QString kMissing = QStringLiteral("指定した系統のデータがありません...");
const QString kEmpty = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
const QString kSectionBeyond = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
const QString kTooMany = QStringLiteral("指定した系統はデータの数が301を超えています...\r\n  解決法：停留所を301以下にしたデータを使用して下さい.");
const QString kTruncated = QStringLiteral("指定した系統のデータが途中で切れています(ファイルが壊れている可能性があります)...");
}

void applyKeypadKey(KeypadState &state, int keyIndex)
{
    if (keyIndex == kKeyRoute) {
        state.target = KeyTarget::Route;
        state.routeField.clear();
        return;
    }
    if (keyIndex == kKeySection) {
        state.target = KeyTarget::Section;
        state.sectionField.clear();
        return;
    }
    if (keyIndex < 0 || keyIndex > 9)
        return;
    QString &field = state.target == KeyTarget::Route ? state.routeField : state.sectionField;
    const int limit = state.target == KeyTarget::Route ? kRouteDigitsMax : kSectionDigitsMax;
    if (field.size() >= limit)
        return;
    field.append(QChar(u'0' + keyIndex));
}

KeypadState keypadKeying(const RouteEntry &entry)
{
    KeypadState state;
    auto keyDigits = [&state](const QString &text) {
        for (QChar c : text)
            if (c >= u'0' && c <= u'9')
                applyKeypadKey(state, c.unicode() - u'0');
    };
    applyKeypadKey(state, kKeyRoute);
    keyDigits(entry.routeText);
    applyKeypadKey(state, kKeySection);
    keyDigits(entry.sectionText);
    return state;
}

void listSelectionsOf(const QString &field, int *selected, int count)
{
    const int n = int(std::min<qsizetype>(field.size(), count));
    for (int i = 0; i < count; ++i) {
        const int k = i - (count - n);
        const QChar c = k >= 0 ? field.at(field.size() - n + k) : QChar();
        selected[i] = c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
    }
}

QString joinListSelections(const int *selected, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        if (selected[i] >= 0 && selected[i] <= 9)
            out.append(QChar(u'0' + selected[i]));
    return out;
}

namespace {

// Numeric value of a text of digits; the entry fields hold nothing else.
qint64 numericValue(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace

int16_t clampStartSection(const QString &sectionText)
{
    qint64 v = numericValue(sectionText);
    if (v <= 0)
        return 1;
    if (v > kLastStartSection)
        return kLastStartSection;
    return int16_t(v);
}

QString fareFilePath(const QString &fareFolder, const QString &routeText)
{
    return withTrailingSeparator(fareFolder) + fareFileName(routeFileNumber(routeText));
}

QString ticketDateText(const QDate &date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

RouteLoad loadRoute(const QString &fareFolder, const RouteEntry &entry)
{
    RouteLoad load;
    auto fail = [&](const QString &text) {
        load.message = text;
        load.fare = FareFile{};
        return load;
    };
    // The start section decides which cells get fares, so it changes only
    // together with the table it belongs to: a refused file leaves the
    // previous route showing and stepping its right fares.
    load.startSection = clampStartSection(entry.sectionText);

    const QString path = fareFilePath(fareFolder, entry.routeText);
    const QFileInfo info(path);
    if (!info.exists()) {
        load.lookedFor = QStringLiteral("route %1: no fare data file %2 in %3 (the fare folder%4)")
                             .arg(entry.routeText, info.fileName(), QDir::toNativeSeparators(info.absolutePath()),
                                  fareFolder.isEmpty() ? QStringLiteral(" is empty: the current folder") : QString());
        // A folder that is not there is not a missing route but a wrong setting.
        if (!info.absoluteDir().exists())
            return fail(QStringLiteral("パスが見つかりません。\r\n%1").arg(info.absolutePath()));
        return fail(routemsg::kMissing);
    }

    // A FIFO or a device would block or never end: regular files only, and
    // one larger than any fare file can be is broken.
    const FileRead read = readRegularFile(path, kLargestFareFile);
    switch (read.status) {
    case FileRead::Status::Ok:
        break;
    case FileRead::Status::TooLarge:
        return fail(routemsg::kTruncated);
    case FileRead::Status::ReadFailed:
        return fail(QStringLiteral("運賃データを読み込めませんでした。\r\n%1\r\n%2").arg(path, read.error));
    default: {
        const QString why = read.status == FileRead::Status::Folder       ? QStringLiteral("フォルダーです。")
                          : read.status == FileRead::Status::NotRegular ? QStringLiteral("通常のファイルではありません。")
                          : read.status == FileRead::Status::Missing    ? QStringLiteral("ファイルがありません。")
                                                                        : read.error;
        return fail(QStringLiteral("運賃データを開けませんでした。\r\n%1\r\n%2").arg(path, why));
    }
    }
    const QByteArray &bytes = read.bytes;

    // The whole file is checked before anything of the loaded route changes,
    // so the previous route stays complete and steppable after any refusal.
    load.fare = parseFareFile(bytes);
    const FareFile &fare = load.fare;
    switch (fare.status) {
    case FareFile::Status::Empty:
        return fail(routemsg::kEmpty);
    case FareFile::Status::TooMany:
        return fail(routemsg::kTooMany);
    case FareFile::Status::Negative:
        return fail(routemsg::kSectionBeyond);
    case FareFile::Status::Truncated:
    case FareFile::Status::Ok:
        break;
    }
    // A cut file whose count is known still gets the section check first.
    if (fare.count >= 1 && fare.count - 1 < load.startSection)
        return fail(routemsg::kSectionBeyond);
    if (fare.status == FareFile::Status::Truncated)
        return fail(routemsg::kTruncated);

    return load;
}

void acceptRoute(DataIo &data, const RouteLoad &load)
{
    Q_ASSERT(load.accepted());
    RouteState &route = data.route;
    route.startSection = load.startSection;
    route.stopCount = load.fare.count;
    route.currentStop = int16_t(route.startSection - 1);
    data.setStops(load.fare.records);
}

QString routeSettingTicketDate(const Options &options, const QDate &today)
{
    return options.seiriken.dateFixed == kSelected ? options.seiriken.fixedDate : ticketDateText(today);
}
