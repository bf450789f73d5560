#include "platform/ByteString.h"

#include <QTest>

class TestByteString : public QObject {
    Q_OBJECT
private slots:
    void lenB_data();
    void lenB();
    void midB_data();
    void midB();
};

void TestByteString::lenB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("len");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("abc") << 3;
    QTest::newRow("kanji count two bytes") << QStringLiteral("市役所前") << 8;
    QTest::newRow("mixed") << QStringLiteral("JR駅") << 4;
    QTest::newRow("halfwidth kana one byte") << QStringLiteral("ﾊﾞｽ") << 3;
}

void TestByteString::lenB()
{
    QFETCH(QString, text);
    QFETCH(int, len);
    QCOMPARE(LenB_ASCII(text), len);
}

void TestByteString::midB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("out");
    QTest::newRow("first unit") << QStringLiteral("市役所") << 1 << 2 << QStringLiteral("市");
    QTest::newRow("third unit") << QStringLiteral("市役所") << 5 << 2 << QStringLiteral("所");
    QTest::newRow("two ascii share a unit") << QStringLiteral("AB駅") << 1 << 2 << QStringLiteral("AB");
    QTest::newRow("trailing half-width byte") << QStringLiteral("駅A") << 3 << 2 << QStringLiteral("A");
    QTest::newRow("fewer at the end") << QStringLiteral("abc") << 2 << 5 << QStringLiteral("bc");
    QTest::newRow("none past the end") << QStringLiteral("abc") << 4 << 2 << QString();
    QTest::newRow("start below 1") << QStringLiteral("abc") << 0 << 2 << QString();
    QTest::newRow("cut lead byte") << QStringLiteral("A駅") << 1 << 2 << (QStringLiteral("A") + QChar(0x30FB));
}

void TestByteString::midB()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QString, out);
    QCOMPARE(MidB_ASCII(text, start, count), out);
}

QTEST_GUILESS_MAIN(TestByteString)
#include "tst_ByteString.moc"
