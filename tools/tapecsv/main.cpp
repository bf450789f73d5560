// tapecsv: writes an announcement file (code page 932, CR LF) from a UTF-8
// text of the same records, and checks that the simulator reads it whole.
//   tapecsv build IN.txt OUT.csv
//   tapecsv check FILE.csv
#include "platform/Cp932.h"
#include "platform/FileWrite.h"
#include "platform/RegularFile.h"
#include "platform/Version.h"
#include "sound/TapeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>

namespace {

const char kHelp[] =
    "Usage: tapecsv build IN.txt OUT.csv\n"
    "       tapecsv check FILE.csv\n"
    "       tapecsv --help | --version\n"
    "\n"
    "Makes and checks the announcement files (NNNtp.csv) of the fare board.\n"
    "\n"
    "  build   reads IN.txt, UTF-8 text with one record per line (text,flag,number,\n"
    "          as the announcement file holds them), and writes OUT.csv in code\n"
    "          page 932 with CR LF line ends, when the simulator reads it whole;\n"
    "          only a regular file is replaced, never the input itself\n"
    "  check   says whether the simulator reads FILE.csv whole, and if not, which\n"
    "          record and why; a UTF-8 file is refused (the simulator reads code\n"
    "          page 932)\n"
    "\n"
    "Files are at most 256 KB.\n"
    "Exit status: 0 done, 1 error, 2 usage.\n";

int fail(const QString &what)
{
    std::fprintf(stderr, "tapecsv: %s\n", qPrintable(what));
    return 1;
}

const char *statusText(TapeFile::Status s)
{
    switch (s) {
    case TapeFile::Status::Ok: return "ok";
    case TapeFile::Status::NoLines: return "the file has no lines";
    case TapeFile::Status::BadFlag: return "a flag is not a 16-bit integer";
    case TapeFile::Status::TooManyRecords: return "more records than lines (a line holds more than three fields)";
    case TapeFile::Status::CutShort: return "the file ends inside a record (a blank line at the end, a missing flag or an open quote)";
    }
    return "?";
}

// UTF-8 text beyond ASCII that decodes without a fault: the simulator reads
// announcement files as code page 932 and would speak and show it garbled.
bool isUtf8Text(const QByteArray &bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return !utf8.hasError();
}

int check(const QByteArray &bytes, const QString &name)
{
    const TapeFile f = parseTapeFile(bytes);
    if (f.status != TapeFile::Status::Ok)
        return fail(QStringLiteral("%1: record %2: %3").arg(name).arg(f.recordCount + 1).arg(QLatin1String(statusText(f.status))));
    std::printf("%s: %d lines, %d records\n", qPrintable(name), f.lineCount, f.recordCount);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("check")) {
        const FileRead r = readRegularFile(args[1], kTapeFileMaxBytes);
        if (r.status != FileRead::Status::Ok)
            return fail(args[1] + QStringLiteral(": cannot be read as a regular file of at most 256 KB"));
        if (isUtf8Text(r.bytes))
            return fail(args[1] + QStringLiteral(": the text is UTF-8, not code page 932; the simulator would "
                                                 "read it garbled (make the file with tapecsv build)"));
        return check(r.bytes, args[1]);
    }
    if (args.size() == 1 && args[0] == QLatin1String("--version")) {
        std::printf("tapecsv %s\n", fareboard::kVersion);
        return 0;
    }
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (args.size() != 3 || args[0] != QLatin1String("build")) {
        std::fprintf(stderr, "usage: tapecsv build IN.txt OUT.csv | tapecsv check FILE.csv\n");
        return 2;
    }
    // Refused before any work: a device, a FIFO, a folder, the input itself.
    if (const QString why = writeTargetProblem(args[2], {args[1]}); !why.isEmpty())
        return fail(why);
    const FileRead in = readRegularFile(args[1], kTapeFileMaxBytes);
    if (in.status != FileRead::Status::Ok)
        return fail(args[1] + QStringLiteral(": cannot be read as a regular file of at most 256 KB"));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(in.bytes);
    if (utf8.hasError())
        return fail(args[1] + QStringLiteral(": not UTF-8"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray out;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!cp932::representable(line))
            return fail(QStringLiteral("%1: line %2: a character code page 932 cannot hold").arg(args[1]).arg(i + 1));
        out += cp932::encode(line) + "\r\n";
    }
    if (check(out, args[1]) != 0)
        return 1;
    if (const FileWriteResult w = writeFileReplacing(args[2], out, {args[1]}); !w.ok())
        return fail(w.message);
    return 0;
}
