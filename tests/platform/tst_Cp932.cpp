#include "platform/Cp932.h"

#include <QTest>

class TestCp932 : public QObject {
    Q_OBJECT
private slots:
    void decodeTable_data();
    void decodeTable();
    void encodeTable_data();
    void encodeTable();
    void roundTripAllDoubleByteCodes();
    void representable();
};

static QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

void TestCp932::decodeTable_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("ascii") << QByteArray("AZ09") << QStringLiteral("AZ09");
    QTest::newRow("backslash stays") << bytes({0x5C}) << QStringLiteral("\\");
    QTest::newRow("wave dash is fullwidth tilde") << bytes({0x81, 0x60}) << QString(QChar(0xFF5E));
    QTest::newRow("minus is fullwidth hyphen-minus") << bytes({0x81, 0x7C}) << QString(QChar(0xFF0D));
    QTest::newRow("double vertical line") << bytes({0x81, 0x61}) << QString(QChar(0x2225));
    QTest::newRow("NEC circled one") << bytes({0x87, 0x40}) << QStringLiteral("①");
    QTest::newRow("IBM extension taka") << bytes({0xFB, 0xFC}) << QStringLiteral("髙");
    QTest::newRow("NEC-selected IBM") << bytes({0xED, 0x40}) << QString(QChar(0x7E8A));
    QTest::newRow("user-defined area") << bytes({0xF0, 0x40}) << QString(QChar(0xE000));
    QTest::newRow("control 1A") << bytes({0x1A}) << QString(QChar(0x1A));
    QTest::newRow("control 1C") << bytes({0x1C}) << QString(QChar(0x1C));
    QTest::newRow("control 7F") << bytes({0x7F}) << QString(QChar(0x7F));
    QTest::newRow("halfwidth katakana") << bytes({0xB1, 0xDD}) << QStringLiteral("ｱﾝ");
    QTest::newRow("hiragana") << bytes({0x82, 0xA0}) << QStringLiteral("あ");
    QTest::newRow("single 80") << bytes({0x80}) << QString(QChar(0x80));
    QTest::newRow("single A0") << bytes({0xA0}) << QString(QChar(0xF8F0));
    QTest::newRow("single FF") << bytes({0xFF}) << QString(QChar(0xF8F3));
    QTest::newRow("lone lead byte at end is kept as default char")
        << bytes({0x41, 0x82}) << (QStringLiteral("A") + QChar(0x30FB));
    QTest::newRow("lead byte before a non-trail byte")
        << bytes({0x82, 0x31}) << (QString(QChar(0x30FB)) + QStringLiteral("1"));
    QTest::newRow("unmapped pair is one default char")
        << bytes({0x85, 0x40, 0x41}) << (QString(QChar(0x30FB)) + QStringLiteral("A"));
}

void TestCp932::decodeTable()
{
    QFETCH(QByteArray, in);
    QFETCH(QString, out);
    QCOMPARE(cp932::decode(in), out);
}

void TestCp932::encodeTable_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("ascii") << QStringLiteral("Bus 12") << QByteArray("Bus 12");
    QTest::newRow("kanji") << QStringLiteral("駅前") << bytes({0x89, 0x77, 0x91, 0x4F});
    QTest::newRow("fullwidth tilde") << QString(QChar(0xFF5E)) << bytes({0x81, 0x60});
    QTest::newRow("best fit wave dash") << QString(QChar(0x301C)) << bytes({0x81, 0x60});
    QTest::newRow("best fit minus sign") << QString(QChar(0x2212)) << bytes({0x81, 0x7C});
    QTest::newRow("best fit yen sign") << QString(QChar(0x00A5)) << bytes({0x5C});
    QTest::newRow("NEC circled one") << QStringLiteral("①") << bytes({0x87, 0x40});
    QTest::newRow("IBM taka prefers FBFC") << QStringLiteral("髙") << bytes({0xFB, 0xFC});
    QTest::newRow("NEC/IBM duplicate prefers JIS row 2") << QString(QChar(0x2252)) << bytes({0x81, 0xE0});
    QTest::newRow("control bytes") << QString(QChar(0x1A)) + QChar(0x1C) + QChar(0x7F) << bytes({0x1A, 0x1C, 0x7F});
    QTest::newRow("unrepresentable becomes ?") << QStringLiteral("a\u00E9b") << QByteArray("a?b");
    QTest::newRow("hangul becomes ?") << QStringLiteral("한") << QByteArray("?");
    QTest::newRow("astral character is one ?") << QStringLiteral("x\U0001F68Cy") << QByteArray("x?y");
    QTest::newRow("halfwidth katakana") << QStringLiteral("ｱ") << bytes({0xB1});
}

void TestCp932::encodeTable()
{
    QFETCH(QString, in);
    QFETCH(QByteArray, out);
    QCOMPARE(cp932::encode(in), out);
}

void TestCp932::roundTripAllDoubleByteCodes()
{
    // Every code that decodes to a character other than the default one must
    // encode to a code that decodes to the same character.
    int valid = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp932::isLeadByte(uint8_t(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            QByteArray in = bytes({lead, trail});
            QString s = cp932::decode(in);
            if (s.size() != 1 || s.at(0).unicode() == 0x30FB)
                continue;
            ++valid;
            QCOMPARE(cp932::decode(cp932::encode(s)), s);
        }
    }
    // 7,915 double-byte codes map to a character (including 1,880 user-defined ones).
    QVERIFY2(valid > 9000, qPrintable(QString::number(valid)));
}

void TestCp932::representable()
{
    QVERIFY(cp932::representable(QStringLiteral("市役所前（北口）→ バスターミナル。ｱ")));
    QVERIFY(!cp932::representable(QString(QChar(0x301C))));
    QVERIFY(!cp932::representable(QStringLiteral("é")));
    QVERIFY(cp932::representable(QStringLiteral("髙①")));
}

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_Cp932.moc"
