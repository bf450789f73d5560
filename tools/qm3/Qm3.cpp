#include "tools/qm3/Qm3.h"
#include "model/FileNames.h"

#include "display/ChimeiRules.h"
#include "platform/Cp932.h"
#include "platform/FileWrite.h"
#include "platform/RegularFile.h"
#include "platform/Version.h"
#include "route/AutoRun.h"
#include "route/FareFile.h"
#include "route/RouteSetting.h"
#include "tools/qm3/CsvSplit.h"
#include "tools/qm3/GtfsImport.h"
#include "tools/qm3/RouteCsv.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>


namespace qm3 {
namespace {

void line(QByteArray &stream, const QString &text)
{
    stream.append(text.toUtf8());
    stream.append('\n');
}

// Reads a regular file of at most maxBytes; what `what` names is the kind
// of file the bound is for.
bool readWhole(const QString &path, qint64 maxBytes, const QString &what, QByteArray &bytes,
               QByteArray &err)
{
    const FileRead r = readRegularFile(path, maxBytes);
    if (r.status == FileRead::Status::Ok) {
        bytes = r.bytes;
        return true;
    }
    if (r.status == FileRead::Status::TooLarge)
        line(err, QStringLiteral("qm3: %1: the file (%2 bytes) is larger than %3 can be (%4 bytes)")
                      .arg(path).arg(r.size).arg(what).arg(maxBytes));
    else
        line(err, QStringLiteral("qm3: cannot %1 %2: %3")
                      .arg(r.status == FileRead::Status::ReadFailed ? QStringLiteral("read") : QStringLiteral("open"),
                           path, r.problem()));
    return false;
}

bool readFareFile(const QString &path, QByteArray &bytes, QByteArray &err)
{
    return readWhole(path, kLargestFareFile, QStringLiteral("any fare data file"), bytes, err);
}

QString stops(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 stop") : QStringLiteral("%1 stops").arg(n);
}

QString bytesText(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(n);
}

int build(const QString &csvPath, const QString &outPath, QByteArray &out, QByteArray &err)
{
    if (const QString why = buildTargetProblem(csvPath, outPath); !why.isEmpty()) {
        line(err, QStringLiteral("qm3: ") + why);
        return 1;
    }
    QByteArray csv;
    if (!readWhole(csvPath, routecsv::kLargestCsv, QStringLiteral("a route's CSV"), csv, err))
        return 1;
    const routecsv::ReadResult route = routecsv::read(csv);
    if (!route.ok) {
        line(err, QStringLiteral("qm3: %1:%2: %3").arg(csvPath).arg(route.errorLine).arg(route.error));
        line(err, QStringLiteral("qm3: %1 not written").arg(outPath));
        return 1;
    }
    const QByteArray image = serializeFareFile(route.stops);
    // Written beside the target and renamed over it only when complete: a
    // failed build leaves no file, and an older file untouched.
    if (const FileWriteResult w = writeFileReplacing(outPath, image, {csvPath}); !w.ok()) {
        line(err, QStringLiteral("qm3: ") + w.message);
        return 1;
    }
    line(out, QStringLiteral("%1: %2, %3").arg(outPath, stops(qsizetype(route.stops.size())),
                                               bytesText(image.size())));
    if (const QString note = routeNumberNote(outPath); !note.isEmpty())
        line(err, QStringLiteral("qm3: note: ") + note);
    const CheckReport report = checkFareFile(image);
    if (!report.loadable)
        line(err, QStringLiteral("qm3: note: %1: %2").arg(outPath, report.verdict));
    for (const QString &n : report.notes)
        line(err, QStringLiteral("qm3: note: %1: %2").arg(outPath, n));
    return 0;
}

int dump(const QString &path, QByteArray &out, QByteArray &err)
{
    QByteArray bytes;
    if (!readFareFile(path, bytes, err))
        return 1;
    if (bytes.isEmpty()) {
        line(err, QStringLiteral("qm3: %1: the file is empty (not even a count)").arg(path));
        return 1;
    }
    const FareFile file = parseFareFile(bytes);
    if (file.status != FareFile::Status::Ok && file.status != FareFile::Status::Empty) {
        line(err, QStringLiteral("qm3: %1: %2").arg(path, checkFareFile(bytes).verdict));
        return 1;
    }
    out.append(routecsv::write(file.records));

    for (size_t r = 0; r < file.records.size(); ++r)
        if (!file.records[r].nameBytes.isEmpty())
            line(err, QStringLiteral("qm3: note: %1: stop %2: the name's bytes are not plain code page "
                                     "932 text; the dump writes those bytes as braille patterns "
                                     "(U+2800 + the byte), which a build turns back into them")
                          .arg(path).arg(r + 1));
    if (file.trailingBytes > 0)
        line(err, QStringLiteral("qm3: note: %1: %2 after the last record are left out of the dump")
                      .arg(path, bytesText(file.trailingBytes)));
    if (file.status == FareFile::Status::Empty)
        line(err, QStringLiteral("qm3: note: %1: the count is 0, there are no stops").arg(path));
    return 0;
}

// A name as a message shows it: no control character raw, cut after 40.
QString shownName(const QString &name)
{
    return routecsv::withControlPictures(name.left(40)) + (name.size() > 40 ? QStringLiteral("...") : QString());
}

// The route's timetable beside its fare data file, when there is one: true
// when it is missing or can be used.
bool checkTimetable(const QString &path, int records, QByteArray &out)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    QString why;
    const std::optional<Timetable> t = loadTimetable(path, records, &why);
    if (!t) {
        // why names the file first.
        line(out, QStringLiteral("%1 (the automatic run steps at the fixed interval instead)").arg(why));
        return false;
    }
    auto time = [](int s) {
        return QStringLiteral("%1:%2:%3").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    };
    line(out, QStringLiteral("%1: the timetable can be used: %2, from %3 to %4")
                  .arg(path, stops(qsizetype(t->size())), time(t->front().departure), time(t->back().arrival)));
    return true;
}

// The route's names file beside its fare data file, when there is one:
// "stop name,reading,English" per record, the names those of the records.
bool checkNames(const QString &path, const std::vector<StopRecord> &records, QByteArray &out)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    const FileRead r = readRegularFile(path, routecsv::kLargestCsv);
    auto wrong = [&](const QString &why) {
        line(out, QStringLiteral("%1: the names file does not fit the route: %2").arg(path, why));
        return false;
    };
    if (r.status == FileRead::Status::TooLarge)
        return wrong(QStringLiteral("%1 bytes, more than %2").arg(r.size).arg(routecsv::kLargestCsv));
    if (r.status != FileRead::Status::Ok)
        return wrong(r.problem());
    csv::Splitter split(r.bytes);
    size_t n = 0;
    qsizetype readings = 0, english = 0;
    while (!split.atEnd()) {
        const qint64 at = split.line();
        QList<QByteArray> fields;
        do {
            QByteArray f;
            bool quoted = false;
            if (!split.field(f, quoted))
                return wrong(QStringLiteral("line %1: %2").arg(split.faultLine()).arg(split.faultMessage()));
            if (fields.size() == 3)
                return wrong(QStringLiteral("line %1: more than 3 fields (stop name, reading, English)").arg(at));
            fields << f;
        } while (split.nextField());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QStringList text;
        for (const QByteArray &f : fields) {
            text << utf8.decode(f);
            if (utf8.hasError())
                return wrong(QStringLiteral("line %1: not UTF-8").arg(at));
        }
        if (n == records.size())
            return wrong(QStringLiteral("line %1: more lines than the %2 of the route").arg(at).arg(stops(qsizetype(records.size()))));
        if (text[0] != records[n].name)
            return wrong(QStringLiteral("line %1: \"%2\" is not the name of stop %3, \"%4\"")
                             .arg(at).arg(shownName(text[0])).arg(n + 1).arg(shownName(records[n].name)));
        readings += text.size() > 1 && !text[1].isEmpty();
        english += text.size() > 2 && !text[2].isEmpty();
        ++n;
    }
    if (n != records.size())
        return wrong(QStringLiteral("%1 for the %2").arg(n == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(n))
                         .arg(stops(qsizetype(records.size()))));
    line(out, QStringLiteral("%1: the names file fits the route: %2, %3 with a reading, %4 with an English name")
                  .arg(path, stops(qsizetype(n))).arg(readings).arg(english));
    return true;
}

int check(const QString &path, QByteArray &out, QByteArray &err)
{
    QByteArray bytes;
    if (!readFareFile(path, bytes, err))
        return 1;
    const CheckReport report = checkFareFile(bytes);
    line(out, QStringLiteral("%1: %2").arg(path, report.verdict));
    for (const QString &n : report.notes)
        line(out, QStringLiteral("%1: note: %2").arg(path, n));
    if (!report.loadable)
        return 1;
    // The route's other files beside it, as the board and the import name them.
    const FareFile file = parseFareFile(bytes);
    const QFileInfo fi(path);
    // As the user wrote the path: "50.qm3" gives "50tt.csv", not "./50tt.csv".
    const QString base = path.left(path.size() - fi.fileName().size()) + fi.completeBaseName();
    const bool timetable = checkTimetable(timetableFileName(base), file.count, out);
    const bool names = checkNames(namesFileName(base), file.records, out);
    return timetable && names ? 0 : 1;
}

} // namespace

QString routeNumberNote(const QString &outPath)
{
    const QFileInfo fi(outPath);
    const QString base = fi.completeBaseName();
    if (fi.suffix().compare(QLatin1String("qm3"), Qt::CaseInsensitive) != 0 || base.isEmpty()
        || !std::all_of(base.begin(), base.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    qsizetype zeros = 0;
    while (zeros + 1 < base.size() && base[zeros] == u'0')
        ++zeros;
    const QString number = base.mid(zeros);
    if (number.size() > kRouteDigitsMax)
        return QStringLiteral("%1: the console keys route numbers of at most %2 digits, so route %3 cannot be chosen")
            .arg(outPath, QString::number(kRouteDigitsMax), number);
    if (zeros)
        return QStringLiteral("%1: the board reads route %2 from %2.qm3 (no leading zeros), never from this file")
            .arg(outPath, number);
    return {};
}

QString buildTargetProblem(const QString &csvPath, const QString &outPath)
{
    return writeTargetProblem(outPath, {csvPath});
}

CheckReport checkFareFile(const QByteArray &bytes)
{
    CheckReport r;
    const FareFile file = parseFareFile(bytes);
    const QString refused = QStringLiteral("cannot be loaded: ");
    switch (file.status) {
    case FareFile::Status::Ok:
        if (file.count == 1) {
            r.verdict = refused + QStringLiteral("1 stop only; the last stop can never be the first "
                                                 "stop shown, so no start section can be set");
        } else {
            r.loadable = true;
            r.verdict = QStringLiteral("can be loaded: %1, start sections 1 to %2")
                            .arg(stops(file.count)).arg(file.count - 1);
        }
        break;
    case FareFile::Status::Empty:
        r.verdict = refused + (bytes.isEmpty()
                                   ? QStringLiteral("the file is empty, which reads as count 0 "
                                                    "(no data registered for the route)")
                                   : QStringLiteral("the count is 0 (no data registered for the route)"));
        break;
    case FareFile::Status::Negative:
        r.verdict = refused + QStringLiteral("the count is %1, below 0").arg(file.count);
        break;
    case FareFile::Status::TooMany:
        r.verdict = refused + QStringLiteral("the count is %1, above the %2 rows of the stop table")
                                  .arg(file.count).arg(kStopRows);
        break;
    case FareFile::Status::Truncated:
        if (bytes.size() < 2)
            r.verdict = refused + QStringLiteral("cut short: the file ends inside the count");
        else
            r.verdict = refused + QStringLiteral("cut short: the count is %1, but the file (%2) "
                                                 "ends inside stop %3")
                                      .arg(file.count).arg(bytesText(bytes.size()))
                                      .arg(file.recordsRead + 1);
        break;
    }
    if (file.trailingBytes > 0)
        r.notes << QStringLiteral("%1 after the last record are not read")
                       .arg(bytesText(file.trailingBytes));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const qsizetype len = cp932::encode(file.records[i].name).size();
        if (len > kChimeiLongestShownBytes)
            r.notes << QStringLiteral("stop %1: the name takes %2; the stop-name display shows only "
                                      "its first %3 (%4 full-width characters)")
                           .arg(i + 1).arg(bytesText(len)).arg(bytesText(kChimeiLongestShownBytes))
                           .arg(kChimeiLongestShownBytes / 2);
    }
    return r;
}

QString usage()
{
    return QStringLiteral(
        "Usage: qm3 build ROUTE.csv OUT.qm3\n"
        "       qm3 dump FILE.qm3\n"
        "       qm3 check FILE.qm3\n"
        "       qm3 import-gtfs FEED (--list | OUT --route ID | OUT --trip ID)\n"
        "       qm3 --help | --version\n"
        "\n"
        "Makes and inspects the fare data files (.qm3) of the fare board.\n"
        "\n"
        "  build   reads a route as CSV and writes its fare data file; on an error\n"
        "          nothing is written and an existing OUT.qm3 is left as it was;\n"
        "          only a regular file is replaced, never the input itself\n"
        "  dump    writes the route of a fare data file as CSV to standard output;\n"
        "          a build of that CSV gives the same file byte for byte (bytes\n"
        "          after the last record are left out, with a note)\n"
        "  check   says whether the fare board can load the file, and if not, why;\n"
        "          the route's timetable Ntt.csv and names file Nnames.csv beside\n"
        "          N.qm3 are checked too when they are there (exit status 1 when\n"
        "          one of them cannot be used)\n"
        "\n")
        + importGtfsUsage() + QStringLiteral(
        "\n"
        "The CSV is UTF-8 (a byte order mark is allowed), quoted as RFC 4180 says\n"
        "(double quotes around a field holding a comma, a quote or a line break,\n"
        "quotes inside doubled), with no header line and one line per stop in\n"
        "travel order:\n"
        "\n"
        "  stop name,ticket number,column 1,column 2,...,column 150\n"
        "\n"
        "Columns 1 to 70 are the fares shown under ticket numbers 1 to 70 while the\n"
        "bus is at that stop (0 for tickets not yet issued); the other columns hold\n"
        "data the options can point at. Missing trailing columns and empty fields\n"
        "are 0; numbers are whole, from -32768 to 32767. At most 301 stops. Stop\n"
        "names are stored in code page 932 (Shift-JIS) and may hold only what it\n"
        "can; control characters in names are written as their pictures (U+2400\n"
        "to U+241F, U+2421 for DEL), and a name's bytes that are not code page 932\n"
        "text as braille patterns (U+2800 + the byte), which build stores as those\n"
        "bytes. The file of route number N is named N.qm3.\n"
        "\n"
        "Exit status: 0 done, 1 error (check: the file cannot be loaded), 2 usage.\n");
}

int run(const QStringList &args, QByteArray &out, QByteArray &err)
{
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("--help") || cmd == QLatin1String("-h") || cmd == QLatin1String("help")) {
        out.append(usage().toUtf8());
        return 0;
    }
    if (cmd == QLatin1String("--version") && args.size() == 1) {
        out.append("qm3 ");
        out.append(fareboard::kVersion);
        out.append("\n");
        return 0;
    }
    if (cmd == QLatin1String("build") && args.size() == 3)
        return build(args[1], args[2], out, err);
    if (cmd == QLatin1String("dump") && args.size() == 2)
        return dump(args[1], out, err);
    if (cmd == QLatin1String("check") && args.size() == 2)
        return check(args[1], out, err);
    if (cmd == QLatin1String("import-gtfs"))
        return importGtfs(args.mid(1), out, err);
    if (args.isEmpty())
        line(err, QStringLiteral("qm3: no command given"));
    else if (cmd == QLatin1String("build") || cmd == QLatin1String("dump") || cmd == QLatin1String("check"))
        line(err, QStringLiteral("qm3: wrong number of arguments for %1").arg(cmd));
    else
        line(err, QStringLiteral("qm3: unknown command \"%1\"").arg(cmd));
    err.append(usage().section(QLatin1Char('\n'), 0, 2).toUtf8());
    err.append("\nqm3 --help tells more.\n");
    return 2;
}

} // namespace qm3
