#include "tools/qm3/RouteCsv.h"

#include <QTest>

class TestRouteCsv : public QObject {
    Q_OBJECT
private slots:
    void readsStops_data();
    void readsStops();
    void refuses_data();
    void refuses();
    void stopLimit();
    void lineOfCommasIsRefusedEarly();
    void writesPlainForm();
    void writeReadsBack_data();
    void writeReadsBack();
    void storedBytesComeBackAsPatterns_data();
    void storedBytesComeBackAsPatterns();
};

namespace {

QByteArray lines(int n, const QByteArray &line)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += line;
    return out;
}

QByteArray columns(int n, const QByteArray &value)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += ',' + value;
    return out;
}

} // namespace

void TestRouteCsv::readsStops_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("stops");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<int>("lastTicket");
    QTest::addColumn<QList<int>>("lastColumns"); // columns 1.. as given, the rest 0

    QTest::newRow("plain") << QByteArray("中央駅,1,170\n本町,2,190,170\n") << 2
                           << QStringLiteral("本町") << 2 << QList<int>{190, 170};
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF中央駅,1,170\n") << 1
                                     << QStringLiteral("中央駅") << 1 << QList<int>{170};
    QTest::newRow("CR LF and no final line end") << QByteArray("a,1\r\nb,2,5") << 2
                                                 << QStringLiteral("b") << 2 << QList<int>{5};
    QTest::newRow("comma and doubled quotes in a quoted name")
        << QByteArray("\"本町, \"\"北\"\"口\",3,-1\n") << 1
        << QStringLiteral("本町, \"北\"口") << 3 << QList<int>{-1};
    QTest::newRow("control pictures are control characters")
        << QByteArray("␛[1m␀,4\n") << 1 << QStringLiteral("\x1B[1m") + QChar(0) << 4 << QList<int>{};
    QTest::newRow("line break inside quotes")
        << QByteArray("\"上り\r\n下り\",4\n") << 1 << QStringLiteral("上り\r\n下り") << 4 << QList<int>{};
    QTest::newRow("edge blanks of a name are kept") << QByteArray(" 駅 ,1\n") << 1
                                                    << QStringLiteral(" 駅 ") << 1 << QList<int>{};
    QTest::newRow("empty and blank number fields are 0, blanks around numbers allowed")
        << QByteArray("a,,, 7 ,+8,\n") << 1 << QStringLiteral("a") << 0 << QList<int>{0, 7, 8, 0};
    QTest::newRow("name only") << QByteArray("a\n") << 1 << QStringLiteral("a") << 0 << QList<int>{};
    QTest::newRow("16-bit limits") << QByteArray("a,-32768,32767,-32768,007\n") << 1
                                   << QStringLiteral("a") << -32768 << QList<int>{32767, -32768, 7};
    QTest::newRow("blank lines are skipped") << QByteArray("\n\na,1\n\r\n\nb,2\n\n") << 2
                                             << QStringLiteral("b") << 2 << QList<int>{};
    QTest::newRow("a quoted empty name is a stop") << QByteArray("a,1\n\"\"\n") << 2 << QString()
                                                   << 0 << QList<int>{};
    QTest::newRow("empty input") << QByteArray() << 0 << QString() << 0 << QList<int>{};
    QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF") << 0 << QString() << 0
                                            << QList<int>{};
    QTest::newRow("code page 932 specials")
        << QByteArray("①髙～－ｱ\\,1\n") << 1 << QStringLiteral("①髙～－ｱ\\") << 1 << QList<int>{};
    QList<int> all(150);
    for (int i = 0; i < 150; ++i)
        all[i] = i + 1;
    QByteArray full = "a,1";
    for (int v : all)
        full += ',' + QByteArray::number(v);
    QTest::newRow("all 150 columns") << full << 1 << QStringLiteral("a") << 1 << all;
}

void TestRouteCsv::readsStops()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, stops);
    QFETCH(QString, lastName);
    QFETCH(int, lastTicket);
    QFETCH(QList<int>, lastColumns);

    const routecsv::ReadResult r = routecsv::read(csv);
    QVERIFY2(r.ok, qPrintable(QStringLiteral("line %1: %2").arg(r.errorLine).arg(r.error)));
    QCOMPARE(int(r.stops.size()), stops);
    if (stops == 0)
        return;
    const StopRecord &last = r.stops.back();
    QCOMPARE(last.name, lastName);
    QCOMPARE(int(last.ticketNumber), lastTicket);
    for (int c = 1; c <= kDataColumns; ++c)
        QCOMPARE(int(last.col(c)), c <= lastColumns.size() ? lastColumns[c - 1] : 0);
}

void TestRouteCsv::refuses_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");

    QTest::newRow("151 data columns") << QByteArray("a,1\nb,2" + columns(151, "0") + "\n") << 2
                                      << QStringLiteral("more than 150 data columns");
    QTest::newRow("column above 32767") << QByteArray("a,1,32768\n") << 1
                                        << QStringLiteral("data column 1: 32768 is outside");
    QTest::newRow("column below -32768") << QByteArray("a,1,0,-32769\n") << 1
                                         << QStringLiteral("data column 2: -32769 is outside");
    QTest::newRow("huge number") << QByteArray("a,1,99999999999999999999999\n") << 1
                                 << QStringLiteral("is outside");
    QTest::newRow("ticket number out of range") << QByteArray("a,40000\n") << 1
                                                << QStringLiteral("ticket number: 40000");
    QTest::newRow("decimal fraction") << QByteArray("a,1,1.5\n") << 1
                                      << QStringLiteral("\"1.5\" is not a whole number");
    QTest::newRow("letters") << QByteArray("a,1,12a\n") << 1 << QStringLiteral("not a whole number");
    QTest::newRow("sign alone") << QByteArray("a,1,-\n") << 1 << QStringLiteral("not a whole number");
    QTest::newRow("full-width digits") << QByteArray("a,1,１２０\n") << 1
                                       << QStringLiteral("not a whole number");
    QTest::newRow("wave dash needs its code page form")
        << QByteArray("a,1\n駅〜港,2\n") << 2 << QStringLiteral("U+301C \"〜\", which code page 932 "
                                                                "cannot hold; write U+FF5E");
    QTest::newRow("accented letter") << QByteArray("café,1\n") << 1 << QStringLiteral("U+00E9");
    QTest::newRow("character outside the BMP") << QByteArray("a,1\nバス🚌,2\n") << 2
                                               << QStringLiteral("U+1F68C");
    QTest::newRow("byte order mark inside the data") << QByteArray("a,1\n\xEF\xBB\xBF" "b,2\n") << 2
                                                     << QStringLiteral("U+FEFF");
    QTest::newRow("invalid UTF-8") << QByteArray("a,1\n\x82\xA0,2\n") << 2
                                   << QStringLiteral("not valid UTF-8");
    QTest::newRow("line counted after a quoted line break")
        << QByteArray("\"a\nb\",1\nc,1,x\n") << 3 << QStringLiteral("data column 1");
    QTest::newRow("unclosed quote names the line it opened on")
        << QByteArray("a,1\n\"b,2\nc,3\n") << 2 << QStringLiteral("not closed");
    QTest::newRow("text after a closing quote") << QByteArray("\"a\"b,1\n") << 1
                                                << QStringLiteral("after the closing double quote");
    QTest::newRow("quote inside an unquoted field") << QByteArray("a,1\nb\"c,2\n") << 2
                                                    << QStringLiteral("double quote inside a field");
    QTest::newRow("a long bad name is cut in the message")
        << (QByteArray(5000, 'a') + "\xE2\x99\xA5,1\n") << 1
        << QStringLiteral("the stop name \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\" holds U+2665");
    QTest::newRow("a long bad number is cut in the message")
        << (QByteArray("a,1,") + QByteArray(5000, 'x') + "\n") << 1
        << QStringLiteral("\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not a whole number");
    QTest::newRow("control characters of a message shown as pictures")
        << QByteArray("a,1,\x1B[2J\n") << 1 << QStringLiteral("\"\u241B[2J\" is not a whole number");
    QTest::newRow("byte patterns beside a character code page 932 cannot hold")
        << QByteArray("\xE2\xA2\x82" "café,1\n") << 1 << QStringLiteral("U+00E9");
    QTest::newRow("byte patterns too long for the length field")
        << (QByteArray(65534, 'a').replace("a", "\xE2\xA2\x82") + "ab,1\n") << 1
        << QStringLiteral("65536 bytes in code page 932");
    QTest::newRow("name too long for its length field")
        << (QByteArray(32768, 'a').replace("a", "あ") + ",1\n") << 1
        << QStringLiteral("65536 bytes in code page 932");
}

void TestRouteCsv::refuses()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, line);
    QFETCH(QString, says);

    const routecsv::ReadResult r = routecsv::read(csv);
    QVERIFY(!r.ok);
    QVERIFY(r.stops.empty());
    QCOMPARE(r.errorLine, qint64(line));
    QVERIFY2(r.error.contains(says), qPrintable(r.error));
}

void TestRouteCsv::stopLimit()
{
    const routecsv::ReadResult full = routecsv::read(lines(301, "駅,1,170\n"));
    QVERIFY(full.ok);
    QCOMPARE(int(full.stops.size()), 301);

    // Blank lines before it do not count as stops, but they do count as lines.
    const routecsv::ReadResult over = routecsv::read("\n" + lines(302, "駅,1,170\n"));
    QVERIFY(!over.ok);
    QCOMPARE(over.errorLine, qint64(303));
    QVERIFY2(over.error.contains(QStringLiteral("more than 301 stops")), qPrintable(over.error));
}

// 100 MB of commas once made a field each (3 GB); the line is refused at the
// first field beyond a stop's, whatever follows.
void TestRouteCsv::lineOfCommasIsRefusedEarly()
{
    const QByteArray csv = "a,1\nb" + QByteArray(16 * 1024 * 1024, ',') + "\n";
    const routecsv::ReadResult r = routecsv::read(csv);
    QVERIFY(!r.ok);
    QCOMPARE(r.errorLine, qint64(2));
    QCOMPARE(r.error, QStringLiteral("more than 150 data columns"));
}

void TestRouteCsv::writesPlainForm()
{
    StopRecord a;
    a.name = QStringLiteral("中央駅");
    a.ticketNumber = 1;
    a.column[0] = 170;
    a.column[2] = -1; // a zero between is kept, trailing zeros are not
    StopRecord b;
    b.name = QStringLiteral("本町, \"北\"");
    b.ticketNumber = -2;
    StopRecord c; // empty name, nothing else: must not look like a blank line
    StopRecord d;
    d.name = QStringLiteral(" 港 ");
    d.column[149] = 32767;

    StopRecord e; // control characters as their pictures: no terminal sees them raw
    e.name = QStringLiteral("\x1B[2J\r\n") + QChar(0) + QChar(0x7F) + QStringLiteral("\t");

    const QByteArray csv = routecsv::write({a, b, c, d, e});
    QCOMPARE(csv, QByteArray("中央駅,1,170,0,-1\n"
                             "\"本町, \"\"北\"\"\",-2\n"
                             ",0\n"
                             "\" 港 \",0" + columns(149, "0") + ",32767\n"
                             "␛[2J␍␊␀␡␉,0\n"));
}

void TestRouteCsv::writeReadsBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("大沢温泉スキー場");
    QTest::newRow("empty") << QString();
    QTest::newRow("quotes only") << QStringLiteral("\"\"");
    QTest::newRow("line breaks") << QStringLiteral("\r\n\n\r");
    QTest::newRow("comma at the ends") << QStringLiteral(",a,");
    QTest::newRow("tab and blanks") << QStringLiteral("\t a \t");
    QTest::newRow("half-width and specials") << QStringLiteral("ｻﾝﾗｲｽﾞ（→空港）。ー①");
    QTest::newRow("control bytes") << QString(QChar(0x1A)) + QChar(0x1C) + QChar(0x7F);
    QTest::newRow("every control character") << [] {
        QString all;
        for (char16_t u = 0; u < 0x20; ++u)
            all += QChar(u);
        return all + QChar(0x7F);
    }();
}

void TestRouteCsv::writeReadsBack()
{
    QFETCH(QString, name);
    StopRecord s;
    s.name = name;
    s.ticketNumber = 12;
    s.column[0] = -32768;
    s.column[69] = 1580;
    const std::vector<StopRecord> stops{s, s};
    const routecsv::ReadResult r = routecsv::read(routecsv::write(stops));
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(r.stops == stops);
}

// A fare file's name bytes that code page 932 cannot read are written as
// braille patterns (U+2800 + the byte) and read back as those bytes.
void TestRouteCsv::storedBytesComeBackAsPatterns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lone lead byte at the end") << QByteArray("A\x82") << QStringLiteral("A\u2882")
                                               << QStringLiteral("A・");
    QTest::newRow("pair without a character") << QByteArray("\x82\x7B\x96\x7B") << QStringLiteral("\u2882{本")
                                              << QStringLiteral("・本");
    QTest::newRow("lead byte before a control byte") << QByteArray("\x82\x01") << QStringLiteral("\u2882\u2401")
                                                     << QStringLiteral("・\x01");
    QTest::newRow("second code of a character") << QByteArray("\xED\x40") << QStringLiteral("\u28ED@")
                                                << QStringLiteral("\u7E8A");
}

void TestRouteCsv::storedBytesComeBackAsPatterns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, written);
    QFETCH(QString, shown);
    StopRecord s;
    s.setNameFromBytes(bytes);
    QCOMPARE(s.name, shown);
    s.ticketNumber = 3;
    const QByteArray csv = routecsv::write({s});
    QCOMPARE(QString::fromUtf8(csv), written + QStringLiteral(",3\n"));
    const routecsv::ReadResult r = routecsv::read(csv);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.stops.at(0).name, shown);
    QCOMPARE(r.stops.at(0).storedNameBytes(), bytes);
    QCOMPARE(parseFareFile(serializeFareFile(r.stops)).records.at(0).storedNameBytes(), bytes);
}

QTEST_GUILESS_MAIN(TestRouteCsv)
#include "tst_RouteCsv.moc"
