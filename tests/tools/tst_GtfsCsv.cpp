#include "tools/qm3/GtfsCsv.h"

#include <QTest>

using Rows = QList<QByteArrayList>;

class TestGtfsCsv : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void findsColumnsByName();
    void streamsLikeTheWholeText();
};

namespace {

Rows rowsOf(const gtfs::CsvTable &t)
{
    Rows rows;
    for (qsizetype r = 0; r < t.rows(); ++r) {
        QByteArrayList fields;
        for (int c = 0; c < t.fieldCount(r); ++c)
            fields << t.field(r, c).toByteArray();
        rows << fields;
    }
    return rows;
}

struct Streamed {
    QByteArrayList header;
    Rows rows;
    QList<int> lines;
    QString error;
};

// The same text read by CsvStream from a source that hands it over in
// pieces of pieceSize bytes.
Streamed stream(const QByteArray &text, qsizetype pieceSize)
{
    Streamed s;
    const auto src = gtfs::FeedSource::inMemory({{"t.txt", text}}, pieceSize);
    gtfs::CsvStream t;
    if (t.open(*src, "t.txt", s.error) != gtfs::FeedSource::Read::Ok)
        return s;
    for (int c = 0; c < t.fieldCount(); ++c)
        s.header << t.field(c).toByteArray();
    while (t.next(s.error)) {
        QByteArrayList fields;
        for (int c = 0; c < t.fieldCount(); ++c)
            fields << t.field(c).toByteArray();
        s.rows << fields;
        s.lines << t.line();
    }
    return s;
}

// Piece boundaries fall inside a byte order mark, a CR LF, a doubled quote.
const qsizetype kPieceSizes[] = {1, 2, 3, 5, 64 * 1024};

} // namespace

void TestGtfsCsv::reads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("plain, last line without a line end")
        << QByteArray("stop_id,stop_name\n1,中央駅\n2,本町") << QByteArrayList{"stop_id", "stop_name"}
        << Rows{{"1", "中央駅"}, {"2", "本町"}} << QList<int>{2, 3};
    QTest::newRow("byte order mark and CRLF")
        << QByteArray("\xEF\xBB\xBFstop_id,stop_name\r\n1,a\r\n") << QByteArrayList{"stop_id", "stop_name"}
        << Rows{{"1", "a"}} << QList<int>{2};
    QTest::newRow("lone CR line ends") << QByteArray("a,b\r1,2\r3,4\r") << QByteArrayList{"a", "b"}
                                       << Rows{{"1", "2"}, {"3", "4"}} << QList<int>{2, 3};
    QTest::newRow("quoted comma, doubled quote, line break; later lines keep their numbers")
        << QByteArray("a,b\n\"x, y\",\"say \"\"hi\"\"\"\n\"two\nlines\",z\nlast,1\n") << QByteArrayList{"a", "b"}
        << Rows{{"x, y", "say \"hi\""}, {"two\nlines", "z"}, {"last", "1"}} << QList<int>{2, 3, 5};
    QTest::newRow("empty lines are skipped, a quoted empty field is not")
        << QByteArray("\n\na\n\n1\n\n\"\"\n\n") << QByteArrayList{"a"} << Rows{{"1"}, {""}}
        << QList<int>{5, 7};
    QTest::newRow("blanks around fields and header names are dropped")
        << QByteArray(" a , b\n 1 ,\" 2 \"\n") << QByteArrayList{"a", "b"} << Rows{{"1", "2"}} << QList<int>{2};
    QTest::newRow("short and long rows keep what they have")
        << QByteArray("a,b,c\n1\n1,2,3,4\n,,\n") << QByteArrayList{"a", "b", "c"}
        << Rows{{"1"}, {"1", "2", "3", "4"}, {"", "", ""}} << QList<int>{2, 3, 4};
    QTest::newRow("header only") << QByteArray("a,b\n") << QByteArrayList{"a", "b"} << Rows{} << QList<int>{};
}

void TestGtfsCsv::reads()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, header);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, lines);

    gtfs::CsvTable t;
    QVERIFY2(t.parse(text), qPrintable(t.error()));
    QCOMPARE(QByteArrayList(t.header().begin(), t.header().end()), header);
    QCOMPARE(rowsOf(t), rows);
    QList<int> got;
    for (qsizetype r = 0; r < t.rows(); ++r)
        got << t.line(r);
    QCOMPARE(got, lines);

    for (qsizetype piece : kPieceSizes) {
        const Streamed s = stream(text, piece);
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        QCOMPARE(s.header, header);
        QCOMPARE(s.rows, rows);
        QCOMPARE(s.lines, lines);
    }
}

void TestGtfsCsv::refuses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("unclosed quote: the line where it opened")
        << QByteArray("a,b\n1,2\n3,\"four\n5,6\n") << 3 << QStringLiteral("a quoted field is not closed");
    QTest::newRow("text after the closing quote") << QByteArray("a\n\"x\"y\n") << 2
                                                  << QStringLiteral("text after the closing double quote");
    QTest::newRow("quote inside an unquoted field") << QByteArray("a,b\n1,x\"y\n") << 2
                                                    << QStringLiteral("a double quote inside a field");
    QTest::newRow("empty file") << QByteArray() << 1 << QStringLiteral("no header line");
    QTest::newRow("byte order mark and empty lines only") << QByteArray("\xEF\xBB\xBF\r\n\n") << 1
                                                          << QStringLiteral("no header line");
}

void TestGtfsCsv::refuses()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, message);

    gtfs::CsvTable t;
    QVERIFY(!t.parse(text));
    QCOMPARE(t.errorLine(), line);
    QVERIFY2(t.error().contains(message), qPrintable(t.error()));
    QCOMPARE(t.rows(), 0);

    for (qsizetype piece : kPieceSizes) {
        const QString error = stream(text, piece).error;
        QVERIFY2(error.startsWith(QStringLiteral("t.txt:%1: ").arg(line)) && error.contains(message),
                 qPrintable(error));
    }
}

void TestGtfsCsv::findsColumnsByName()
{
    gtfs::CsvTable t;
    QVERIFY(t.parse("zone_id,stop_name,extra,stop_id\nZ1,中央駅,?,100\n"));
    QCOMPARE(t.column("stop_id"), 3);
    QCOMPARE(t.column("stop_name"), 1);
    QCOMPARE(t.column("parent_station"), -1);
    QCOMPARE(t.field(0, t.column("stop_id")).toByteArray(), QByteArray("100"));
    QVERIFY(t.field(0, -1).isEmpty());
    QVERIFY(t.field(0, 9).isEmpty());
}

// A generated table of many rows with every kind of field, split at piece
// sizes that put boundaries everywhere: the same rows and lines as whole.
void TestGtfsCsv::streamsLikeTheWholeText()
{
    QByteArray text = "trip_id,stop_id,note\r\n";
    for (int i = 0; i < 20000; ++i) {
        text += "T" + QByteArray::number(i / 40) + ",S" + QByteArray::number(i % 97) + ",";
        switch (i % 5) {
        case 0: text += "\"a \"\"q\"\" b\""; break;
        case 1: text += "\"two\r\nlines\""; break;
        case 2: text += " 停留所 "; break;
        case 3: break;
        case 4: text += "\"\""; break;
        }
        text += i % 7 == 0 ? "\r" : i % 3 == 0 ? "\r\n" : "\n";
        if (i % 1000 == 0)
            text += "\n";
    }
    gtfs::CsvTable whole;
    QVERIFY(whole.parse(text));
    for (qsizetype piece : {qsizetype(4093), qsizetype(64 * 1024)}) {
        const Streamed s = stream(text, piece);
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        QCOMPARE(s.rows.size(), whole.rows());
        for (qsizetype r = 0; r < whole.rows(); ++r) {
            QCOMPARE(s.lines[r], whole.line(r));
            QCOMPARE(s.rows[r].size(), whole.fieldCount(r));
            for (int c = 0; c < whole.fieldCount(r); ++c)
                QCOMPARE(s.rows[r][c], whole.field(r, c).toByteArray());
        }
    }
}

QTEST_GUILESS_MAIN(TestGtfsCsv)
#include "tst_GtfsCsv.moc"
