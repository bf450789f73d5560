// The announcement file: fields, flags, the two passes and every failure.
#include "platform/Cp932.h"
#include "sound/TapeFile.h"

#include <QtTest>

using Status = TapeFile::Status;
// The test table keeps its values as QVariant, so Status has to be a metatype for addColumn() and
// QFETCH.
Q_DECLARE_METATYPE(TapeFile::Status)

namespace {

QByteArray sjis(const QString &s)
{
    return cp932::encode(s);
}

// "text|step|sound" per line.
QStringList show(const TapeFile &f)
{
    // Flattening each line to one string lets a whole list be compared at once; a line left
    // without a record shows as "|0|0".
    QStringList out;
    for (const AnnouncementLine &l : f.lines)
        out << QStringLiteral("%1|%2|%3").arg(l.text).arg(l.stepFlag).arg(l.soundFlag);
    return out;
}

} // namespace

// Runs parseTapeFile() over small files held in memory, one per row. Each row gives the bytes, the
// expected status, the number of lines counted and the flattened list that show() makes of the
// result. Rows that are accepted come first, then the failures, which all expect an empty list.
class tst_TapeFile : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void tst_TapeFile::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Status>("status");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("two records, CR LF")
        << sjis(u"次は、駅前です。,1,2\r\n終点です。,0,0\r\n"_qs) << Status::Ok << 2
        << QStringList{u"次は、駅前です。|1|2"_qs, u"終点です。|0|0"_qs};
    QTest::newRow("last line without its end")
        << sjis(u"一,1,2\r\n二,0,3"_qs) << Status::Ok << 2 << QStringList{u"一|1|2"_qs, u"二|0|3"_qs};
    QTest::newRow("ideographic commas are text")
        << sjis(u"次は、市役所前、市役所前です。,1,2\r\n"_qs) << Status::Ok << 1
        << QStringList{u"次は、市役所前、市役所前です。|1|2"_qs};
    QTest::newRow("quotes hold commas")
        << sjis(u"\"次は, 駅前\",1,0\r\n"_qs) << Status::Ok << 1 << QStringList{u"次は, 駅前|1|0"_qs};
    QTest::newRow("leading spaces of unquoted fields skipped")
        << sjis(u"   駅前, 1,\t2\r\n"_qs) << Status::Ok << 1 << QStringList{u"駅前|1|2"_qs};
    QTest::newRow("spaces inside quotes kept")
        << sjis(u"\"  駅前 \",1,2\r\n"_qs) << Status::Ok << 1 << QStringList{u"  駅前 |1|2"_qs};
    QTest::newRow("after a closing quote up to the comma is dropped")
        << QByteArray("\"a\"bc,1,2\r\n") << Status::Ok << 1 << QStringList{u"a|1|2"_qs};
    QTest::newRow("empty flags read as 0")
        << QByteArray("a,,\r\n") << Status::Ok << 1 << QStringList{u"a|0|0"_qs};
    // Both ends of the signed 16-bit range are accepted; the rows with 32768 and -32769 below are
    // one step outside and give BadFlag.
    QTest::newRow("16-bit bounds, sign, spaces after")
        << QByteArray("a,-32768,+32767 \r\n") << Status::Ok << 1 << QStringList{u"a|-32768|32767"_qs};
    QTest::newRow("quoted flags")
        << QByteArray("a,\"1\",\" 3\"\r\n") << Status::Ok << 1 << QStringList{u"a|1|3"_qs};
    // Three different endings, LF, CR and the end of the file, make three lines; a CR LF pair
    // counts as one.
    QTest::newRow("lone LF and lone CR end lines too")
        << QByteArray("a,1,0\nb,0,1\rc,0,0") << Status::Ok << 3 << QStringList{u"a|1|0"_qs, u"b|0|1"_qs, u"c|0|0"_qs};
    // Fields run on over a line end: one record on two lines leaves the
    // second line of the list empty.
    QTest::newRow("a record over two lines")
        << QByteArray("a\r\n1,2\r\n") << Status::Ok << 2 << QStringList{u"a|1|2"_qs, u"|0|0"_qs};
    // Inside quotes the CR LF belongs to the text, but it still counts as a line end, so one
    // record makes a list of two.
    QTest::newRow("a quoted line end")
        << QByteArray("\"a\r\nb\",1,2\r\n") << Status::Ok << 2 << QStringList{u"a\r\nb|1|2"_qs, u"|0|0"_qs};
    // A broken double-byte character does not eat the comma after it.
    QTest::newRow("lone lead byte before a comma")
        << QByteArray("\x82,1,0\r\n") << Status::Ok << 1 << QStringList{u"・|1|0"_qs};

    QTest::newRow("empty file") << QByteArray() << Status::NoLines << 0 << QStringList{};
    // Six fields make two records while the file has one line, so the second record has no place
    // in the list.
    QTest::newRow("more records than lines")
        << QByteArray("a,1,2,b,0,0\r\n") << Status::TooManyRecords << 1 << QStringList{};
    QTest::newRow("flag beyond 16 bits") << QByteArray("a,32768,0\r\n") << Status::BadFlag << 1 << QStringList{};
    QTest::newRow("flag below 16 bits") << QByteArray("a,0,-32769\r\n") << Status::BadFlag << 1 << QStringList{};
    QTest::newRow("flag not a number") << QByteArray("a,x,0\r\n") << Status::BadFlag << 1 << QStringList{};
    QTest::newRow("flag with a fraction") << QByteArray("a,1.5,0\r\n") << Status::BadFlag << 1 << QStringList{};
    QTest::newRow("sign alone") << QByteArray("a,-,0\r\n") << Status::BadFlag << 1 << QStringList{};
    QTest::newRow("full-width digit") << sjis(u"a,１,0\r\n"_qs) << Status::BadFlag << 1 << QStringList{};
    // The good first record is not kept: one bad flag empties the list, though both lines stay
    // counted.
    QTest::newRow("bad flag on a later line")
        << QByteArray("a,1,2\r\nb,1,two\r\n") << Status::BadFlag << 2 << QStringList{};
    QTest::newRow("a flag missing at the end") << QByteArray("a,1\r\n") << Status::CutShort << 1 << QStringList{};
    QTest::newRow("text only") << QByteArray("a") << Status::CutShort << 1 << QStringList{};
    // An empty line is an empty text whose flags the file no longer has.
    QTest::newRow("blank line at the end")
        << QByteArray("a,1,2\r\n\r\n") << Status::CutShort << 2 << QStringList{};
    // The open quote takes the commas and the line end into the text, so the file runs out before
    // the flags.
    QTest::newRow("quote left open") << QByteArray("\"a,1,2\r\n") << Status::CutShort << 1 << QStringList{};
}

void tst_TapeFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Status, status);
    const TapeFile f = parseTapeFile(bytes);
    // The status goes first because a failed QCOMPARE leaves the function, and a wrong status says
    // more than a differing list.
    QCOMPARE(f.status, status);
    QTEST(f.lineCount, "lineCount");
    QTEST(show(f), "lines");
    // An accepted file has as many list entries as lines, even with fewer records; a failure may
    // have a count above 0 and no entries.
    if (status == Status::Ok)
        QCOMPARE(int(f.lines.size()), f.lineCount);
}

QTEST_GUILESS_MAIN(tst_TapeFile)
#include "tst_TapeFile.moc"
