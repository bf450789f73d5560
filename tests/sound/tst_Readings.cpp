// The readings file and how readings are put into a line before it is spoken.
#include "sound/Readings.h"

#include <QtTest>

class tst_Readings : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void apply_data();
    void apply();
    void readingOfAName();
};

void tst_Readings::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries"); // -1: refused
    QTest::addColumn<int>("badLine");
    QTest::newRow("entries, comment, blank line, CR LF, BOM")
        << QByteArray("\xEF\xBB\xBF# 読み\r\nお降り,オオリ\r\n\r\n  降車 , コウシャ \r\n") << 2 << 0;
    QTest::newRow("hiragana and the long mark") << QByteArray("中央,ちゅーおー\n") << 1 << 0;
    QTest::newRow("empty file") << QByteArray() << 0 << 0;
    QTest::newRow("a later line wins") << QByteArray("駅,エキ\n駅,エキマエ\n") << 1 << 0;
    QTest::newRow("no comma") << QByteArray("お降り オオリ\n") << -1 << 1;
    QTest::newRow("empty written form") << QByteArray("ok,オーケー\n,オオリ\n") << -1 << 2;
    QTest::newRow("reading not kana") << QByteArray("駅,eki\n") << -1 << 1;
    QTest::newRow("reading with a kanji") << QByteArray("駅前,駅マエ\n") << -1 << 1;
    QTest::newRow("too long")
        << (QString(kReadingMaxChars + 1, QChar(u'駅')) + u",エキ\n"_qs).toUtf8() << -1 << 1;
    QTest::newRow("not UTF-8 (code page 932)") << QByteArray("\x89\xba\x8e\xd4,\x83\x52\x83\x45\n") << -1 << 1;
    QTest::newRow("control character") << QByteArray("a\x01,エー\n") << -1 << 1;
}

void tst_Readings::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);
    int bad = -5;
    const auto r = Readings::parse(bytes, &bad);
    QCOMPARE(r.has_value(), entries >= 0);
    if (r)
        QCOMPARE(r->size(), entries);
    QTEST(bad, "badLine");
}

void tst_Readings::apply_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("one word") << u"お降りの方は"_qs << u"オオリの方は"_qs;
    QTest::newRow("every place") << u"駅前から駅へ"_qs << u"エキマエからエキへ"_qs;
    // 中央駅 is longer than 中央, so 駅前 is not seen from 駅.
    QTest::newRow("longest first") << u"中央駅前"_qs << u"チューオーエキ前"_qs;
    QTest::newRow("a reading is not read again") << u"東"_qs << u"ヒガシ"_qs;
    // The longer name wins whichever was added first.
    QTest::newRow("a name holding a shorter one") << u"次は東町ターミナル、東町です"_qs
                                                 << u"次はヒガシマチターミナル、ヒガシマチです"_qs;
    QTest::newRow("nothing to change") << u"次は終点です"_qs << u"次は終点です"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void tst_Readings::apply()
{
    QFETCH(QString, text);
    Readings r;
    r.add(u"お降り"_qs, u"オオリ"_qs);
    r.add(u"駅"_qs, u"エキ"_qs);
    r.add(u"駅前"_qs, u"エキマエ"_qs);
    r.add(u"中央"_qs, u"チューオー"_qs);
    r.add(u"中央駅"_qs, u"チューオーエキ"_qs);
    r.add(u"東町ターミナル"_qs, u"ヒガシマチターミナル"_qs);
    r.add(u"東"_qs, u"ヒガシ"_qs);
    r.add(u"東町"_qs, u"ヒガシマチ"_qs);
    r.add(u"ヒガシ"_qs, u"ニシ"_qs);
    QTEST(r.apply(text), "spoken");
}

void tst_Readings::readingOfAName()
{
    const auto r = Readings::parse("中央駅,チュウオウエキ\n本町,ホンマチ\n二丁目,ニチョウメ\n");
    QVERIFY(r);
    QCOMPARE(r->readingOf(u"中央駅"_qs), u"チュウオウエキ"_qs);
    // Of its parts, its own kana kept; a part without a reading gives none.
    QCOMPARE(r->readingOf(u" 本町二丁目 "_qs), u"ホンマチニチョウメ"_qs);
    QCOMPARE(r->readingOf(u"本町のりば"_qs), u"ホンマチのりば"_qs);
    QCOMPARE(r->readingOf(u"本町のりば停"_qs), QString()); // 停 has no reading
    QCOMPARE(r->readingOf(u"市民病院"_qs), QString());
    QCOMPARE(r->readingOf(QString()), QString());
}

QTEST_GUILESS_MAIN(tst_Readings)
#include "tst_Readings.moc"
