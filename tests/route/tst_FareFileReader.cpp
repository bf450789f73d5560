#include "route/DataIo.h"
#include "platform/Cp932.h"
#include "route/RouteFixtures.h"

#include <QTest>

class TestFareFileReader : public QObject {
    Q_OBJECT
private slots:
    void statuses_data();
    void statuses();
    void roundTripKeepsEveryField();
    void emptyNameAndTrailingBytes();
    void setStopDataItems();
    void unwritableRoutesGiveNoImage();
    void largestFileIsTheBound();
};

void TestFareFileReader::statuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("count");
    const QByteArray three = serializeFareFile(makeRoute(3));
    QTest::newRow("whole file") << three << int(FareFile::Status::Ok) << 3;
    QTest::newRow("no bytes") << QByteArray() << int(FareFile::Status::Empty) << 0;
    QTest::newRow("count 0") << QByteArray("\0\0", 2) << int(FareFile::Status::Empty) << 0;
    QTest::newRow("count 0, a record after it") << serializeFareFile(makeRoute(1)).replace(0, 2, QByteArray("\0\0", 2))
                                                << int(FareFile::Status::Empty) << 0;
    QTest::newRow("count 301") << serializeFareFile(makeRoute(301)) << int(FareFile::Status::Ok) << 301;
    QTest::newRow("count 302") << QByteArray("\x2e\x01", 2) << int(FareFile::Status::TooMany) << 302;
    QTest::newRow("count -1") << QByteArray("\xff\xff", 2) << int(FareFile::Status::Negative) << -1;
    QTest::newRow("half a count") << QByteArray("\x03", 1) << int(FareFile::Status::Truncated) << 0;
    QTest::newRow("last column missing") << three.left(three.size() - 1) << int(FareFile::Status::Truncated) << 3;
    QTest::newRow("name longer than file") << QByteArray("\x01\x00\xff\xff", 4) << int(FareFile::Status::Truncated) << 1;
}

void TestFareFileReader::statuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, count);
    FareFile f = parseFareFile(bytes);
    QCOMPARE(int(f.status), status);
    QCOMPARE(int(f.count), count);
    if (f.status != FareFile::Status::Ok)
        QVERIFY(f.records.empty());
}

void TestFareFileReader::roundTripKeepsEveryField()
{
    auto stops = makeRoute(4, QStringLiteral("髙島屋前①ｱ"));
    stops[1].ticketNumber = -7;
    stops[2].column[149] = -32768;
    stops[3].column[0] = 32767;
    FareFile f = parseFareFile(serializeFareFile(stops));
    QCOMPARE(int(f.status), int(FareFile::Status::Ok));
    QVERIFY(f.records == stops);
}

void TestFareFileReader::emptyNameAndTrailingBytes()
{
    auto stops = makeRoute(2);
    stops[0].name.clear();
    QByteArray bytes = serializeFareFile(stops) + QByteArray("junk");
    FareFile f = parseFareFile(bytes);
    QCOMPARE(int(f.status), int(FareFile::Status::Ok));
    QCOMPARE(f.records[0].name, QString());
    QCOMPARE(f.trailingBytes, qsizetype(4));
    QCOMPARE(bytes.size(), 2 + 2 * kRecordFixedBytes + qsizetype(cp932::encode(stops[1].name).size()) + 4);
}

void TestFareFileReader::setStopDataItems()
{
    DataIo d;
    d.SetStopData(301, 1, QStringLiteral("終点"));
    d.SetStopData(301, 2, 70);
    d.SetStopData(301, 3, -1);
    d.SetStopData(301, 152, 9999);
    QCOMPARE(d.row(301).name, QStringLiteral("終点"));
    QCOMPARE(int(d.row(301).ticketNumber), 70);
    QCOMPARE(int(d.row(301).col(1)), -1);
    QCOMPARE(int(d.row(301).col(150)), 9999);
    d.ClearStopData();
    QCOMPARE(d.row(301), StopRecord{});
}

void TestFareFileReader::unwritableRoutesGiveNoImage()
{
    auto stops = makeRoute(1);
    stops[0].name = QString(65536, QLatin1Char('a'));
    QVERIFY(serializeFareFile(stops).isEmpty());
    stops[0].name = QString(65535, QLatin1Char('a'));
    QCOMPARE(parseFareFile(serializeFareFile(stops)).records.at(0).name.size(), 65535);
    QVERIFY(serializeFareFile(std::vector<StopRecord>(32768)).isEmpty());
}

// The readers refuse any file above 301 records of the longest names unread.
void TestFareFileReader::largestFileIsTheBound()
{
    QCOMPARE(kLargestFareFile, qint64(19817541));
    std::vector<StopRecord> stops = makeRoute(301);
    for (StopRecord &s : stops)
        s.name = QString(32767, QChar(u'駅')) + QStringLiteral("A");
    const QByteArray image = serializeFareFile(stops);
    QCOMPARE(image.size(), qsizetype(19817541));
    const FareFile f = parseFareFile(image);
    QCOMPARE(int(f.status), int(FareFile::Status::Ok));
    QCOMPARE(f.records.back().name.size(), 32768);
}

QTEST_GUILESS_MAIN(TestFareFileReader)
#include "tst_FareFileReader.moc"
