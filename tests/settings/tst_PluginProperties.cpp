/*
 * Checks the text lines that pluginPropertyLines() makes from a PluginInfo. samples() has
 * Kavra4_GetPlgInfo() fill the struct from sample ticket files, so reading and wording are tested
 * together; the other tests set fields of a zeroed struct by hand. Without barcode printing there
 * are six lines. With it, four more stand between the barcode line and the company line, which
 * makes ten.
 */
#include "settings/PluginProperties.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPluginProperties : public QObject {
    Q_OBJECT
private slots:
    void samples_data();
    void samples();
    void edgeValues();
    void flagsOtherThanOne_data();
    void flagsOtherThanOne();
};

void TestPluginProperties::samples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");

    // No barcode, so the lines for barcode count, numbering and the two ranges are missing, not
    // shown as impossible.
    QTest::newRow("plain") << u"plain.4SP"_s
                           << QStringList{u"日付の印字 ---> 不可"_s, u"時刻の印字 ---> 不可"_s,
                                          u"系統番号の印字 ---> 不可"_s, u"停名の印字 ---> 不可"_s,
                                          u"バーコード印字 ---> 不可"_s, u"社名切り替え:---> 不可"_s};
    QTest::newRow("dated") << u"dated.4SP"_s
                           << QStringList{u"日付の印字 ---> 可能"_s, u"時刻の印字 ---> 可能"_s,
                                          u"系統番号の印字 ---> 可能"_s, u"停名の印字 ---> 可能"_s,
                                          u"バーコード印字 ---> 不可"_s, u"社名切り替え:---> 不可"_s};
    QTest::newRow("barcode") << u"barcode.4SP"_s
                             << QStringList{u"日付の印字 ---> 可能"_s, u"時刻の印字 ---> 可能"_s,
                                            u"系統番号の印字 ---> 可能"_s, u"停名の印字 ---> 可能"_s,
                                            u"バーコード印字 ---> 可能"_s, u"バーコード本数 ---> 1"_s,
                                            u"バーコード系統方式 ---> 系統番号＋往復フラグ"_s,
                                            u"設定可能な系統範囲 ---> 1 ～ 999"_s,
                                            u"停留所認識範囲 ---> 1 ～ 99"_s, u"社名切り替え:---> 可能"_s};
    // The stop name can be printed although date, time and route number cannot, so each line
    // follows its own flag. This is also the row with the other numbering text, 連番式.
    QTest::newRow("itf") << u"itf.4SP"_s
                         << QStringList{u"日付の印字 ---> 不可"_s, u"時刻の印字 ---> 不可"_s,
                                        u"系統番号の印字 ---> 不可"_s, u"停名の印字 ---> 可能"_s,
                                        u"バーコード印字 ---> 可能"_s, u"バーコード本数 ---> 2"_s,
                                        u"バーコード系統方式 ---> 連番式"_s,
                                        u"設定可能な系統範囲 ---> 1 ～ 999"_s,
                                        u"停留所認識範囲 ---> 1 ～ 301"_s, u"社名切り替え:---> 不可"_s};
}

void TestPluginProperties::samples()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    PluginInfo info{};
    // The call must return 1 before the struct is used. The folder macro is a string literal
    // joined to the path, so the working directory does not matter.
    QCOMPARE(Kavra4_GetPlgInfo(QStringLiteral(FAREBOARD_SOURCE_DIR "/samples/tickets/") + file, info), 1);
    // Comparing whole lists checks the order and number of the lines as well as their text.
    QCOMPARE(pluginPropertyLines(info), lines);
}

void TestPluginProperties::edgeValues()
{
    // Only 1 means "possible"; any mode but 1 is route number plus flag.
    PluginInfo info{};
    // 2 is not 1, so the first line must read 不可.
    info.printDate = 2;
    info.printBarcode = 1;
    info.barcodeCount = 3;
    info.barcodeMode = 0;
    // Only the upper end of the route range is set; the line starts at 1 by itself. The stop range
    // below takes both ends from the struct.
    info.routeMax = 99999;
    info.stopFrom = 10;
    info.stopTo = 20;
    info.corpCount = 5;
    const QStringList lines = pluginPropertyLines(info);
    // Checked first, because a failure returns here and the indexes up to 9 are then not used.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[0], u"日付の印字 ---> 不可"_s);
    QCOMPARE(lines[6], u"バーコード系統方式 ---> 系統番号＋往復フラグ"_s);
    QCOMPARE(lines[7], u"設定可能な系統範囲 ---> 1 ～ 99999"_s);
    QCOMPARE(lines[8], u"停留所認識範囲 ---> 10 ～ 20"_s);
    QCOMPARE(lines[9], u"社名切り替え:---> 可能"_s);
}

// Barcodes count only at exactly 1 (no barcode lines otherwise); any
// company makes the name switchable, one included.
void TestPluginProperties::flagsOtherThanOne_data()
{
    QTest::addColumn<int>("printBarcode");
    QTest::addColumn<int>("corpCount");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("barcodeLine");
    QTest::addColumn<QString>("companyLine");
    QTest::newRow("barcode 1") << 1 << 0 << 10 << u"バーコード印字 ---> 可能"_s << u"社名切り替え:---> 不可"_s;
    QTest::newRow("barcode 2") << 2 << 0 << 6 << u"バーコード印字 ---> 不可"_s << u"社名切り替え:---> 不可"_s;
    QTest::newRow("barcode -1") << -1 << 0 << 6 << u"バーコード印字 ---> 不可"_s << u"社名切り替え:---> 不可"_s;
    QTest::newRow("one company") << 0 << 1 << 6 << u"バーコード印字 ---> 不可"_s << u"社名切り替え:---> 可能"_s;
    QTest::newRow("two companies") << 0 << 2 << 6 << u"バーコード印字 ---> 不可"_s << u"社名切り替え:---> 可能"_s;
    // The company count has to be above 0: -1 does not make the name switchable, though it is not
    // zero either.
    QTest::newRow("companies -1") << 0 << -1 << 6 << u"バーコード印字 ---> 不可"_s << u"社名切り替え:---> 不可"_s;
}

void TestPluginProperties::flagsOtherThanOne()
{
    QFETCH(int, printBarcode);
    QFETCH(int, corpCount);
    QFETCH(int, lines);
    QFETCH(QString, barcodeLine);
    QFETCH(QString, companyLine);
    PluginInfo info{};
    info.printBarcode = printBarcode;
    // Set to 2 in each row, so the rows with six lines show that printBarcode decides about the
    // barcode lines, not this count.
    info.barcodeCount = 2;
    info.corpCount = corpCount;
    const QStringList got = pluginPropertyLines(info);
    QCOMPARE(got.size(), lines);
    // The barcode line is at index 4 in both forms, while the company line moves between index 5
    // and 9 and is therefore fetched with last().
    QCOMPARE(got[4], barcodeLine);
    QCOMPARE(got.last(), companyLine);
}

QTEST_MAIN(TestPluginProperties)
#include "tst_PluginProperties.moc"
