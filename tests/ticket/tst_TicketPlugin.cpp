#include "ticket/TicketPlugin.h"

#include "platform/Cp932.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ticket;

namespace {

const QByteArray kHead = "ticket-plugin 1\nsize 200 100\n";

} // namespace

class TestTicketPlugin : public QObject {
    Q_OBJECT
private slots:
    void rejects_data();
    void rejects();
    void readsTheProperties();
    void atTheLimits();
    void readsTheElements();
    void encodings_data();
    void encodings();
    void printsFollowTheTemplates_data();
    void printsFollowTheTemplates();
    void expandsTemplates_data();
    void expandsTemplates();
    void barcodeDigits_data();
    void barcodeDigits();
};

void TestTicketPlugin::rejects_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty file") << QByteArray() << 0 << u"the file is empty"_s;
    QTest::newRow("blank lines only") << QByteArray("\n  \n# only a comment\n") << 0 << u"not a ticket plugin"_s;
    QTest::newRow("some other file") << QByteArray("MZ\x90\x01") << 1 << u"not a ticket plugin"_s;
    QTest::newRow("a later version") << QByteArray("ticket-plugin 2\nsize 10 10\n") << 1
                                     << u"this program reads \"ticket-plugin 1\""_s;
    QTest::newRow("header not first") << QByteArray("size 10 10\nticket-plugin 1\n") << 1 << u"not a ticket plugin"_s;
    QTest::newRow("header twice") << QByteArray(kHead + "ticket-plugin 1\n") << 3 << u"first line only"_s;
    QTest::newRow("no size") << QByteArray("ticket-plugin 1\nremark x\n") << 0 << u"no \"size"_s;
    QTest::newRow("size 0") << QByteArray("ticket-plugin 1\nsize 0 100\n") << 2 << u"the width must be 1..2000, not 0"_s;
    QTest::newRow("size above 2000") << QByteArray("ticket-plugin 1\nsize 100 2001\n") << 2
                                     << u"the height must be 1..2000, not 2001"_s;
    QTest::newRow("size not a number") << QByteArray("ticket-plugin 1\nsize 1e3 100\n") << 2
                                       << u"the width must be a whole number, not \"1e3\""_s;
    QTest::newRow("size huge number") << QByteArray("ticket-plugin 1\nsize 99999999999 100\n") << 2
                                      << u"must be a whole number"_s;
    QTest::newRow("size twice") << QByteArray(kHead + "size 10 10\n") << 3 << u"\"size\" is already given on line 2"_s;
    // Each kind of line end counts one line: the error is on the fourth.
    QTest::newRow("size twice, CR line ends") << QByteArray("ticket-plugin 1\rsize 10 10\r\rsize 10 10\r") << 4
                                              << u"\"size\" is already given on line 2"_s;
    QTest::newRow("size twice, mixed line ends") << QByteArray("ticket-plugin 1\r\nsize 10 10\r\nsize 10 10\n") << 3
                                                 << u"\"size\" is already given on line 2"_s;
    QTest::newRow("size missing a value") << QByteArray("ticket-plugin 1\nsize 100\n") << 2
                                          << u"write it as: size WIDTH HEIGHT"_s;
    QTest::newRow("companies disagree")
        << QByteArray(kHead + "companies 2\ncompany 西都バス\n") << 3 << u"companies says 2 but 1 company lines follow"_s;
    QTest::newRow("companies without names") << QByteArray(kHead + "companies 1\n") << 3 << u"companies says 1 but 0"_s;
    QTest::newRow("company without a name") << QByteArray(kHead + "company   \n") << 3 << u"a company needs its name"_s;
    QTest::newRow("unknown element") << QByteArray(kHead + "circle 10 10 5 5\n") << 3 << u"unknown statement \"circle\""_s;
    QTest::newRow("unknown option") << QByteArray(kHead + "rect 0 0 10 10 colour=#000000\n") << 3
                                    << u"rect has no option \"colour\""_s;
    QTest::newRow("option without value") << QByteArray(kHead + "text 0 0 10 10 \"a\" size\n") << 3
                                          << u"option \"size\" needs a value"_s;
    QTest::newRow("option twice") << QByteArray(kHead + "text 0 0 10 10 \"a\" bold bold\n") << 3
                                  << u"option \"bold\" given twice"_s;
    QTest::newRow("text not quoted") << QByteArray(kHead + "text 0 0 10 10 abc\n") << 3 << u"goes in double quotes"_s;
    QTest::newRow("text unterminated") << QByteArray(kHead + "text 0 0 10 10 \"abc\n") << 3
                                       << u"without its closing \""_s;
    QTest::newRow("unknown value") << QByteArray(kHead + "text 0 0 10 10 \"{fare}\"\n") << 3 << u"unknown value {fare}"_s;
    QTest::newRow("open brace") << QByteArray(kHead + "text 0 0 10 10 \"{number\"\n") << 3 << u"\"{\" without its \"}\""_s;
    QTest::newRow("lone close brace") << QByteArray(kHead + "text 0 0 10 10 \"a}\"\n") << 3 << u"a lone \"}\""_s;
    QTest::newRow("padding a text") << QByteArray(kHead + "text 0 0 10 10 \"{stop:2}\"\n") << 3
                                    << u"{stop} is a text and takes no zero padding"_s;
    QTest::newRow("padding of two digits") << QByteArray(kHead + "text 0 0 10 10 \"{number:12}\"\n") << 3
                                           << u"one digit 1..9"_s;
    QTest::newRow("font size too small") << QByteArray(kHead + "text 0 0 10 10 \"a\" size=3\n") << 3
                                         << u"size must be 4..500, not 3"_s;
    QTest::newRow("bad alignment") << QByteArray(kHead + "text 0 0 10 10 \"a\" align=middle\n") << 3
                                   << u"align is left, center or right"_s;
    QTest::newRow("bad colour") << QByteArray(kHead + "fill 0 0 10 10 color=red\n") << 3 << u"#RRGGBB"_s;
    QTest::newRow("element beyond the right edge") << QByteArray(kHead + "rect 150 0 51 10\n") << 3
                                                   << u"outside the 200 x 100 ticket"_s;
    QTest::newRow("line beyond the bottom") << QByteArray(kHead + "line 0 0 10 101\n") << 3 << u"outside"_s;
    QTest::newRow("zero-width box") << QByteArray(kHead + "fill 0 0 0 10\n") << 3 << u"the width must be 1..2000, not 0"_s;
    QTest::newRow("negative position") << QByteArray(kHead + "fill -1 0 5 10\n") << 3 << u"x must be 0..2000, not -1"_s;
    QTest::newRow("barcode too narrow a box")
        << QByteArray(kHead + "barcode 0 0 100 20\n") << 3 << u"the barcode needs 114 pixels but its box is 100 wide"_s;
    QTest::newRow("barcode ratio") << QByteArray(kHead + "barcode 0 0 200 20 narrow=2 wide=7\n") << 3
                                   << u"wide must be 2 to 3 times narrow"_s;
    QTest::newRow("unknown symbology") << QByteArray(kHead + "barcode 0 0 200 20 code=qr\n") << 3
                                       << u"code is nw7 or itf"_s;
    QTest::newRow("stops reversed") << QByteArray(kHead + "stops 5 3\n") << 3 << u"the last stop must be 5..9999, not 3"_s;
    QTest::newRow("bad barcode mode") << QByteArray(kHead + "barcode-mode 2\n") << 3 << u"serial or route-flag"_s;
    QTest::newRow("encoding later") << QByteArray(kHead + "encoding shift_jis\n") << 3
                                    << u"must come right after the first line"_s;
    QTest::newRow("unknown encoding") << QByteArray("ticket-plugin 1\nencoding latin1\nsize 9 9\n") << 2
                                      << u"encoding is utf-8 or shift_jis"_s;
    QTest::newRow("utf-8 said, not utf-8")
        << QByteArray("ticket-plugin 1\nencoding utf-8\nsize 9 9\nremark \x90\xBC\x93\x73\n") << 4
        << u"not valid UTF-8"_s;
    QTest::newRow("zero byte") << (QByteArray("ticket-plugin 1\nsize 9 9\nremark a") + '\0' + "b\n") << 3
                               << u"not a text file"_s;
    // A valid file (a header and a comment) one byte past 1 MB (1,048,576 bytes).
    QTest::newRow("larger than 1 MB") << QByteArray(kHead + QByteArray(1048577 - kHead.size(), '#')) << 0
                                      << u"larger than"_s;
    QTest::newRow("route-max above 99999") << QByteArray(kHead + "route-max 100000\n") << 3
                                           << u"route-max must be 1..99999, not 100000"_s;
    QTest::newRow("elements covering the ticket 33 times")
        << QByteArray(kHead + QByteArray("fill 0 0 200 100\n").repeated(33)) << 35
        << u"the elements up to here cover more than 32 times the ticket"_s;
    QTest::newRow("too many elements")
        << QByteArray(kHead + QByteArray("fill 0 0 1 1\n").repeated(kMaxElements + 1)) << kMaxElements + 3
        << u"more than 1000 elements"_s;
}

void TestTicketPlugin::rejects()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const ParseResult r = parsePlugin(file);
    QVERIFY(!r.plugin);
    QVERIFY2(r.error.contains(reason), qPrintable(r.error));
    QCOMPARE(r.line, line);
    if (line > 0)
        QVERIFY(r.message().startsWith(u"line %1: "_s.arg(line)));
}

void TestTicketPlugin::readsTheProperties()
{
    const ParseResult r = parsePlugin("# a comment before the header\n"
                                      "ticket-plugin 1\n"
                                      "size 220 93\n"
                                      "paper #FFFDF5\n"
                                      "remark 一行目\n"
                                      "remark\n"
                                      "remark \"  引用 \"\n"
                                      "companies 2\n"
                                      "company 西都バス\n"
                                      "company \"東浜 交通\"\n"
                                      "barcode-mode route-flag\n"
                                      "route-max 250\n"
                                      "stops 3 120\n");
    QVERIFY2(r.plugin, qPrintable(r.message()));
    const TicketPlugin &p = *r.plugin;
    QCOMPARE(p.width, 220);
    QCOMPARE(p.height, 93);
    QCOMPARE(p.paper, QColor(0xFF, 0xFD, 0xF5));
    QCOMPARE(p.remarks, (QStringList{u"一行目"_s, QString(), u"  引用 "_s}));
    QCOMPARE(p.companies, (QStringList{u"西都バス"_s, u"東浜 交通"_s}));
    QCOMPARE(p.barcodeMode, BarcodeMode::RouteFlag);
    QCOMPARE(p.routeMax, 250);
    QCOMPARE(p.stopFrom, 3);
    QCOMPARE(p.stopTo, 120);
    QVERIFY(p.elements.empty());

    // What is not given takes the defaults.
    const ParseResult d = parsePlugin(kHead);
    QVERIFY(d.plugin);
    QCOMPARE(d.plugin->paper, QColor(Qt::white));
    QCOMPARE(d.plugin->barcodeMode, BarcodeMode::Serial);
    QCOMPARE(d.plugin->routeMax, 999);
    QCOMPARE(d.plugin->stopFrom, 1);
    QCOMPARE(d.plugin->stopTo, 301);
}

void TestTicketPlugin::atTheLimits()
{
    // The largest file and route maximum the format takes (1 MB, 99999).
    const QByteArray file = kHead + "route-max 99999\n";
    const ParseResult r = parsePlugin(file + QByteArray(1048576 - file.size(), '#'));
    QVERIFY2(r.plugin, qPrintable(r.message()));
    QCOMPARE(r.plugin->routeMax, 99999);
}

void TestTicketPlugin::readsTheElements()
{
    const ParseResult r = parsePlugin(kHead
                                      + "text 1 2 30 40 \"No.{number:2} \\\"x\\\"\" face=mincho size=24 bold "
                                        "align=right valign=top wide fit color=#102030\n"
                                        "line 0 50 200 50 width=3 color=#FF0000\n"
                                        "rect 5 6 7 8 width=2\n"
                                        "fill 10 10 20 20\n"
                                        "barcode 0 60 200 30 code=itf narrow=3 wide=8 flag=1\n");
    QVERIFY2(r.plugin, qPrintable(r.message()));
    const auto &e = r.plugin->elements;
    QCOMPARE(e.size(), size_t(5));

    TextElement t;
    t.box = QRect(1, 2, 30, 40);
    t.templ = u"No.{number:2} \"x\""_s;
    t.face = u"mincho"_s;
    t.pixelSize = 24;
    t.bold = true;
    t.align = Qt::AlignRight | Qt::AlignTop;
    t.wide = true;
    t.fit = true;
    t.color = QColor(0x10, 0x20, 0x30);
    QCOMPARE(std::get<TextElement>(e[0]), t);

    QCOMPARE(std::get<LineElement>(e[1]), (LineElement{QPoint(0, 50), QPoint(200, 50), 3, QColor(Qt::red)}));
    QCOMPARE(std::get<RectElement>(e[2]), (RectElement{QRect(5, 6, 7, 8), 2, false, QColor(Qt::black)}));
    QCOMPARE(std::get<RectElement>(e[3]), (RectElement{QRect(10, 10, 20, 20), 0, true, QColor(Qt::black)}));
    QCOMPARE(std::get<BarcodeElement>(e[4]), (BarcodeElement{QRect(0, 60, 200, 30), Symbology::Itf, 3, 8, 1}));

    // A text element's defaults: gothic, 16 px, left and centred vertically.
    const ParseResult d = parsePlugin(kHead + "text 0 0 10 10 \"a\"\n");
    QVERIFY(d.plugin);
    const auto &dt = std::get<TextElement>(d.plugin->elements[0]);
    QCOMPARE(dt.face, u"gothic"_s);
    QCOMPARE(dt.pixelSize, 16);
    QCOMPARE(dt.align, Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY(!dt.bold && !dt.wide && !dt.fit);
}

void TestTicketPlugin::encodings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("remark");

    const QString name = u"西都バス～①"_s;
    const QByteArray sjis = cp932::encode(name);
    QTest::newRow("utf-8") << QByteArray("ticket-plugin 1\nsize 9 9\nremark " + name.toUtf8() + "\n") << name;
    QTest::newRow("utf-8 with bom and crlf")
        << QByteArray("\xEF\xBB\xBFticket-plugin 1\r\nsize 9 9\r\nremark " + name.toUtf8() + "\r\n") << name;
    QTest::newRow("utf-8, CR line ends") << QByteArray("ticket-plugin 1\rsize 9 9\rremark " + name.toUtf8() + "\r")
                                         << name;
    QTest::newRow("shift_jis, CR line ends")
        << QByteArray("ticket-plugin 1\rencoding shift_jis\r\rsize 9 9\rremark " + sjis + "\r") << name;
    QTest::newRow("shift_jis said") << QByteArray("ticket-plugin 1\nencoding shift_jis\nsize 9 9\nremark " + sjis + "\n")
                                    << name;
    QTest::newRow("cp932 said, after comments")
        << QByteArray("ticket-plugin 1\n# comment\n\nencoding CP932\nsize 9 9\nremark " + sjis + "\n") << name;
    QTest::newRow("not utf-8, so code page 932") << QByteArray("ticket-plugin 1\nsize 9 9\nremark " + sjis + "\n")
                                                 << name;
    // 0x82 0xA0 is "あ" in code page 932 and is not UTF-8.
    QTest::newRow("last line without a line end") << QByteArray("ticket-plugin 1\nsize 9 9\nremark \x82\xA0") << u"あ"_s;
}

void TestTicketPlugin::encodings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, remark);
    const ParseResult r = parsePlugin(file);
    QVERIFY2(r.plugin, qPrintable(r.message()));
    QCOMPARE(r.plugin->remarks, QStringList{remark});
}

void TestTicketPlugin::printsFollowTheTemplates_data()
{
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<QList<bool>>("prints"); // date, time, route, stop name
    QTest::addColumn<int>("barcodes");

    QTest::newRow("number only") << QByteArray("text 0 0 9 9 \"{number}\"\n") << QList<bool>{false, false, false, false} << 0;
    QTest::newRow("date") << QByteArray("text 0 0 9 9 \"{date}\"\n") << QList<bool>{true, false, false, false} << 0;
    QTest::newRow("month is a date") << QByteArray("text 0 0 9 9 \"{month:2}月\"\n")
                                     << QList<bool>{true, false, false, false} << 0;
    QTest::newRow("minute is a time") << QByteArray("text 0 0 9 9 \"{minute}\"\n")
                                      << QList<bool>{false, true, false, false} << 0;
    QTest::newRow("route and stop") << QByteArray("text 0 0 9 9 \"{route}\"\ntext 0 0 9 9 \"{stop}\"\n")
                                    << QList<bool>{false, false, true, true} << 0;
    QTest::newRow("stop number is no stop name") << QByteArray("text 0 0 9 9 \"{stopno}\"\n")
                                                 << QList<bool>{false, false, false, false} << 0;
    QTest::newRow("escaped braces print nothing") << QByteArray("text 0 0 9 9 \"{{date}}\"\n")
                                                  << QList<bool>{false, false, false, false} << 0;
    QTest::newRow("two barcodes") << QByteArray("barcode 0 0 200 40\nbarcode 0 50 200 40\n")
                                  << QList<bool>{false, false, false, false} << 2;
}

void TestTicketPlugin::printsFollowTheTemplates()
{
    QFETCH(QByteArray, elements);
    QFETCH(QList<bool>, prints);
    QFETCH(int, barcodes);
    const ParseResult r = parsePlugin(kHead + elements);
    QVERIFY2(r.plugin, qPrintable(r.message()));
    QCOMPARE((QList<bool>{r.plugin->printsDate(), r.plugin->printsTime(), r.plugin->printsRoute(),
                          r.plugin->printsStopName()}),
             prints);
    QCOMPARE(r.plugin->barcodeCount(), barcodes);
}

void TestTicketPlugin::expandsTemplates_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("company");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("expected");

    const QString today = u"01-30-2009"_s;
    QTest::newRow("number") << u"{number}"_s << today << -1 << false << u"7"_s;
    QTest::newRow("number padded") << u"No.{number:3}"_s << today << -1 << false << u"No.007"_s;
    QTest::newRow("full width") << u"{number:2}番 A"_s << today << -1 << true << u"０７番　Ａ"_s;
    QTest::newRow("stop, route, stop number") << u"{stop}/{route:4}/{stopno}"_s << today << -1 << false
                                              << u"市役所前/0012/5"_s;
    QTest::newRow("date as given") << u"{date}"_s << today << -1 << false << u"01-30-2009"_s;
    QTest::newRow("parts of today's date") << u"{year}年{month}月{day}日"_s << today << -1 << false
                                           << u"2009年1月30日"_s;
    QTest::newRow("parts of the fixed date") << u"{year}.{month:2}.{day:2}"_s << u"2010/02/03"_s << -1 << false
                                             << u"2010.02.03"_s;
    QTest::newRow("a date of no known form") << u"[{year}{month}]"_s << u"2010-02"_s << -1 << false << u"[]"_s;
    QTest::newRow("time") << u"{time} {hour}時{minute}分{second}"_s << today << -1 << false
                          << u"09:05:07 09時05分07"_s;
    QTest::newRow("company") << u"{company}"_s << today << 1 << false << u"東浜交通"_s;
    QTest::newRow("no company") << u"[{company}]"_s << today << -1 << false << u"[]"_s;
    QTest::newRow("company past the list") << u"[{company}]"_s << today << 2 << false << u"[]"_s;
    QTest::newRow("braces") << u"{{number}} }}"_s << today << -1 << false << u"{number} }"_s;
}

void TestTicketPlugin::expandsTemplates()
{
    QFETCH(QString, templ);
    QFETCH(QString, date);
    QFETCH(int, company);
    QFETCH(bool, wide);
    QFETCH(QString, expected);
    TicketPlugin p;
    p.companies = QStringList{u"西都バス"_s, u"東浜交通"_s};
    TicketValues v;
    v.ticketNumber = 7;
    v.stopName = u"市役所前"_s;
    v.route = 12;
    v.stopNumber = 5;
    v.date = date;
    v.time = u"09:05:07"_s;
    v.company = int16_t(company);
    QCOMPARE(expandTemplate(templ, p, v, wide), expected);
}

void TestTicketPlugin::barcodeDigits_data()
{
    QTest::addColumn<bool>("routeFlag");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("digits");

    // Ranges of the case: routes 1..999, stops 3..120.
    QTest::newRow("serial") << false << 12 << 7 << 0 << u"007"_s;
    QTest::newRow("serial, route out of range is no matter") << false << 5000 << 120 << 0 << u"120"_s;
    QTest::newRow("serial, stop below the range") << false << 12 << 2 << 0 << QString();
    QTest::newRow("route and flag") << true << 12 << 7 << 0 << u"0120007"_s;
    QTest::newRow("route and return flag") << true << 999 << 120 << 1 << u"9991120"_s;
    QTest::newRow("route above route-max") << true << 1000 << 7 << 0 << QString();
    QTest::newRow("route 0") << true << 0 << 7 << 0 << QString();
    QTest::newRow("stop above the range") << true << 12 << 121 << 0 << QString();
}

void TestTicketPlugin::barcodeDigits()
{
    QFETCH(bool, routeFlag);
    QFETCH(int, route);
    QFETCH(int, stop);
    QFETCH(int, flag);
    QFETCH(QString, digits);
    TicketPlugin p;
    p.barcodeMode = routeFlag ? BarcodeMode::RouteFlag : BarcodeMode::Serial;
    p.routeMax = 999;
    p.stopFrom = 3;
    p.stopTo = 120;
    BarcodeElement b;
    b.flag = flag;
    TicketValues v;
    v.route = route;
    v.stopNumber = int16_t(stop);
    QCOMPARE(ticket::barcodeDigits(p, b, v), digits);
}

QTEST_APPLESS_MAIN(TestTicketPlugin)
#include "tst_TicketPlugin.moc"
