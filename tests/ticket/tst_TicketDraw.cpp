#include "TestOutput.h"
#include "ticket/Barcode.h"
#include "ticket/TicketDraw.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;
using namespace ticket;

namespace {

// Runs of dark and light pixels along row y, from the first dark pixel to the
// last, as a reader's scan line sees them.
std::vector<int> scanRuns(const QImage &img, int y, int x0, int x1)
{
    std::vector<int> runs;
    bool dark = false;
    int run = 0;
    bool started = false;
    for (int x = x0; x < x1; ++x) {
        const bool d = qGray(img.pixel(x, y)) < 128;
        if (!started) {
            if (!d)
                continue;
            started = true;
            dark = true;
        }
        if (d == dark) {
            ++run;
        } else {
            runs.push_back(run);
            dark = d;
            run = 1;
        }
    }
    if (started && dark)
        runs.push_back(run);
    return runs; // a trailing light run is dropped
}

// Wide elements are those above the midpoint of the narrowest and widest.
QString classify(const std::vector<int> &runs)
{
    const auto [lo, hi] = std::minmax_element(runs.begin(), runs.end());
    const double mid = (*lo + *hi) / 2.0;
    QString s;
    for (int r : runs)
        s += r > mid ? u'1' : u'0';
    return s;
}

// NW-7 read back with its own table: 7 elements a character, one gap between.
QString decodeNw7(const std::vector<int> &runs)
{
    static const std::map<QString, QChar> table = {
        {u"0000011"_s, u'0'}, {u"0000110"_s, u'1'}, {u"0001001"_s, u'2'}, {u"1100000"_s, u'3'},
        {u"0010010"_s, u'4'}, {u"1000010"_s, u'5'}, {u"0100001"_s, u'6'}, {u"0100100"_s, u'7'},
        {u"0110000"_s, u'8'}, {u"1001000"_s, u'9'}, {u"0001100"_s, u'-'}, {u"0011000"_s, u'$'},
        {u"1000101"_s, u':'}, {u"1010001"_s, u'/'}, {u"1010100"_s, u'.'}, {u"0010101"_s, u'+'},
        {u"0011010"_s, u'A'}, {u"0101001"_s, u'B'}, {u"0001011"_s, u'C'}, {u"0001110"_s, u'D'},
    };
    if (runs.size() < 7 || (runs.size() + 1) % 8)
        return u"?runs %1"_s.arg(runs.size());
    const QString wide = classify(runs);
    QString text;
    for (size_t i = 0; i < runs.size(); i += 8) {
        const auto it = table.find(wide.mid(qsizetype(i), 7));
        text += it == table.end() ? u'?' : it->second;
        if (i + 7 < runs.size() && wide[qsizetype(i + 7)] != u'0')
            return u"?gap"_s;
    }
    return text;
}

// ITF read back: start 0000, pairs of digits in bars and spaces, stop 100.
QString decodeItf(const std::vector<int> &runs)
{
    static const char *digits[10] = {"00110", "10001", "01001", "11000", "00101",
                                     "10100", "01100", "00011", "10010", "01010"};
    if (runs.size() < 7 || (runs.size() - 7) % 10)
        return u"?runs %1"_s.arg(runs.size());
    const QString w = classify(runs);
    if (w.left(4) != u"0000" || w.right(3) != u"100")
        return u"?start or stop"_s;
    auto digit = [&](const QString &pattern) -> QChar {
        for (int d = 0; d < 10; ++d)
            if (pattern == QLatin1String(digits[d]))
                return QChar(u'0' + d);
        return u'?';
    };
    QString text;
    for (qsizetype i = 4; i + 3 < w.size(); i += 10) {
        QString bars, spaces;
        for (int k = 0; k < 5; ++k) {
            bars += w[i + 2 * k];
            spaces += w[i + 2 * k + 1];
        }
        text += digit(bars);
        text += digit(spaces);
    }
    return text;
}

TicketPlugin parse(const QByteArray &bytes)
{
    ParseResult r = parsePlugin(bytes);
    if (!r.plugin)
        qFatal("%s", qPrintable(r.message()));
    return *r.plugin;
}

TicketPlugin sample(const QString &name)
{
    QFile f(QStringLiteral(FAREBOARD_SOURCE_DIR "/samples/tickets/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no sample %s", qPrintable(name));
    return parse(f.readAll());
}

QImage draw(const TicketPlugin &p, const TicketValues &v, QSize size = QSize(), QColor around = Qt::white)
{
    QImage img(size.isValid() ? size : QSize(p.width, p.height), QImage::Format_RGB32);
    img.fill(around);
    QPainter painter(&img);
    drawTicket(painter, p, v);
    painter.end();
    return img;
}

// Bounding box of the pixels that differ.
QRect differing(const QImage &a, const QImage &b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

void keep(const QImage &img, const QString &name)
{
    const QString dir = testOutputDir(u"tickets"_s);
    img.scaled(img.size() * 3).save(dir + u'/' + name + u".png"_s);
}

TicketValues stopValues()
{
    TicketValues v;
    v.ticketNumber = 7;
    v.stopName = u"市役所前"_s;
    v.stopNumber = 5;
    v.route = 12;
    v.date = u"01-30-2009"_s;
    v.time = u"09:05:07"_s;
    v.company = 0;
    return v;
}

} // namespace

class TestTicketDraw : public QObject {
    Q_OBJECT
private slots:
    void barcodesDecodeBack_data();
    void barcodesDecodeBack();
    void barcodeRunWidths();
    void samplesPutTheValuesInTheirBoxes_data();
    void samplesPutTheValuesInTheirBoxes();
    void longStopNamesStayReadable_data();
    void longStopNamesStayReadable();
    void samplesCarryTheirBarcodes_data();
    void samplesCarryTheirBarcodes();
    void nothingOutsideTheTicket();
    void rectangleOutlineStaysInsideItsBox();
};

void TestTicketDraw::barcodesDecodeBack_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("narrow");
    QTest::addColumn<int>("wide");
    QTest::addColumn<QString>("read");

    QTest::newRow("nw7 one digit") << u"nw7"_s << u"7"_s << 2 << 5 << u"A7A"_s;
    QTest::newRow("nw7 every digit") << u"nw7"_s << u"0123456789"_s << 2 << 5 << u"A0123456789A"_s;
    QTest::newRow("nw7 narrow 1, wide 3") << u"nw7"_s << u"012107"_s << 1 << 3 << u"A012107A"_s;
    QTest::newRow("nw7 narrow 3, wide 6") << u"nw7"_s << u"9991120"_s << 3 << 6 << u"A9991120A"_s;
    QTest::newRow("itf even") << u"itf"_s << u"0123456789"_s << 2 << 5 << u"0123456789"_s;
    QTest::newRow("itf odd gets a leading zero") << u"itf"_s << u"305"_s << 2 << 5 << u"0305"_s;
    QTest::newRow("itf narrow 1, wide 3") << u"itf"_s << u"4711"_s << 1 << 3 << u"4711"_s;
}

void TestTicketDraw::barcodesDecodeBack()
{
    QFETCH(QString, code);
    QFETCH(QString, digits);
    QFETCH(int, narrow);
    QFETCH(int, wide);
    QFETCH(QString, read);

    // The digits are the stop number in serial mode, as wide as the last stop.
    const QString file = u"ticket-plugin 1\nsize 400 60\nbarcode-mode serial\nstops 1 %1\n"
                         "barcode 0 10 400 40 code=%2 narrow=%3 wide=%4\n"_s
                             .arg(QString(digits.size(), u'9'), code)
                             .arg(narrow)
                             .arg(wide);
    if (digits.size() > 4) {
        // Longer data than a stop number: the encoders themselves, drawn bar by bar.
        const BarRuns runs = code == u"nw7" ? encodeNw7(digits, narrow, wide) : encodeItf(digits, narrow, wide);
        QImage img(400, 60, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        int x = 10;
        for (size_t i = 0; i < runs.size(); ++i) {
            if (i % 2 == 0)
                painter.fillRect(x, 10, runs[i], 40, Qt::black);
            x += runs[i];
        }
        painter.end();
        const auto scanned = scanRuns(img, 30, 0, 400);
        QCOMPARE(code == u"nw7" ? decodeNw7(scanned) : decodeItf(scanned), read);
        return;
    }
    const TicketPlugin p = parse(file.toUtf8());
    TicketValues v;
    v.stopNumber = int16_t(digits.toInt());
    const QImage img = draw(p, v);
    keep(img, u"barcode-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    for (int y : {11, 30, 48}) {
        const auto scanned = scanRuns(img, y, 0, img.width());
        QCOMPARE(code == u"nw7" ? decodeNw7(scanned) : decodeItf(scanned), read);
    }
    // Above and below the box no bar is drawn.
    QVERIFY(scanRuns(img, 9, 0, img.width()).empty());
    QVERIFY(scanRuns(img, 50, 0, img.width()).empty());
}

void TestTicketDraw::barcodeRunWidths()
{
    // A0A: start 3 wide + 4 narrow, gap, "0" 2 wide + 5 narrow, gap, stop.
    QCOMPARE(runsWidth(encodeNw7(u"0"_s, 2, 5)), 23 + 2 + 20 + 2 + 23);
    QCOMPARE(encodeNw7(u"0"_s, 2, 5).size(), size_t(3 * 7 + 2));
    // Start 4 narrow, one pair (4 wide + 6 narrow), stop wide + 2 narrow.
    QCOMPARE(runsWidth(encodeItf(u"12"_s, 2, 5)), 8 + 32 + 9);
    // What cannot be encoded gives no bars at all.
    QVERIFY(encodeNw7(u"1A2"_s, 2, 5).empty());
    QVERIFY(encodeNw7(u"12x"_s, 2, 5).empty());
    QVERIFY(encodeItf(u"12-3"_s, 2, 5).empty());
    QVERIFY(encodeItf(QString(), 2, 5).empty());
}

void TestTicketDraw::samplesPutTheValuesInTheirBoxes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRect>("numberBox");
    QTest::addColumn<int>("numberHeight"); // at least, for "7" against "68"
    QTest::addColumn<QRect>("stopBox");     // empty: the ticket prints no stop name

    QTest::newRow("plain") << u"plain.4SP"_s << QRect(0, 12, 220, 80) << 45 << QRect();
    QTest::newRow("dated") << u"dated.4SP"_s << QRect(4, 19, 92, 58) << 35 << QRect(106, 22, 110, 24);
    QTest::newRow("barcode") << u"barcode.4SP"_s << QRect(4, 19, 86, 54) << 30 << QRect(96, 22, 120, 22);
    QTest::newRow("itf") << u"itf.4SP"_s << QRect(0, 32, 120, 54) << 30 << QRect(0, 86, 120, 12);
}

void TestTicketDraw::samplesPutTheValuesInTheirBoxes()
{
    QFETCH(QString, file);
    QFETCH(QRect, numberBox);
    QFETCH(int, numberHeight);
    QFETCH(QRect, stopBox);

    const TicketPlugin p = sample(file);
    TicketValues v = stopValues();
    const QImage base = draw(p, v);
    keep(base, QFileInfo(file).baseName());

    // Another ticket number changes only the number's box, and the number is large.
    TicketValues other = v;
    other.ticketNumber = 68;
    const QRect number = differing(base, draw(p, other));
    QVERIFY(!number.isEmpty());
    QVERIFY2(numberBox.contains(number), qPrintable(u"%1,%2 %3x%4"_s.arg(number.x()).arg(number.y()).arg(number.width()).arg(number.height())));
    QVERIFY2(number.height() >= numberHeight, qPrintable(QString::number(number.height())));

    // Another stop name changes only the stop's box; a long one is shrunk into it.
    TicketValues longName = v;
    longName.stopName = u"東浜ニュータウン中央病院前"_s;
    const QImage longImage = draw(p, longName);
    const QRect stop = differing(base, longImage);
    if (stopBox.isEmpty()) {
        QVERIFY(stop.isEmpty());
        return;
    }
    keep(longImage, QFileInfo(file).baseName() + u"-long-name"_s);
    QVERIFY(!stop.isEmpty());
    QVERIFY2(stopBox.contains(stop), qPrintable(u"%1,%2 %3x%4"_s.arg(stop.x()).arg(stop.y()).arg(stop.width()).arg(stop.height())));
}

void TestTicketDraw::longStopNamesStayReadable_data()
{
    // The dated sample's stop name: 110 x 24 pixels, 16 pixels, bold, fit.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short: as written") << u"市役所前"_s << 16 << 16 << 1 << false;
    QTest::newRow("a little too long: one line, a little smaller") << u"中央病院前東口"_s << 13 << 15 << 1 << false;
    QTest::newRow("too long for a readable line: two lines") << u"東浜ニュータウン中央病院前"_s << 10 << 12 << 2
                                                             << false;
    QTest::newRow("far too long: cut with a mark") << u"東浜ニュータウン中央病院前ロータリー北口第二乗り場行き方面"_s
                                                   << 10 << 10 << 2 << true;
    QTest::newRow("Latin words wrap at a space") << u"Higashihama New Town Central"_s << 10 << 12 << 2 << false;
    // The footer, 212 x 14 at 10 pixels: a small text may shrink a little further.
    QTest::newRow("footer: one line, smaller") << u"この券は降車の際に運賃とご一緒にお入れください"_s << 8 << 9 << 1
                                               << false;
}

void TestTicketDraw::longStopNamesStayReadable()
{
    QFETCH(QString, name);
    QFETCH(int, minSize);
    QFETCH(int, maxSize);
    const TicketPlugin p = sample(u"dated.4SP"_s);
    // The stop name's element, or the fixed text's own.
    const TextElement *stop = nullptr;
    for (const Element &e : p.elements)
        if (const auto *t = std::get_if<TextElement>(&e); t && (t->templ == u"{stop}"_s || t->templ == name))
            stop = t;
    QVERIFY(stop);
    const bool isStop = stop->templ == u"{stop}"_s;
    QVERIFY(stop->fit);

    const FittedText f = fitText(*stop, name);
    QVERIFY2(f.pixelSize >= minSize && f.pixelSize <= maxSize, qPrintable(QString::number(f.pixelSize)));
    QTEST(int(f.lines.size()), "lines");
    QTEST(f.cut, "cut");
    QFont font = ticketFont(stop->face);
    font.setBold(stop->bold);
    font.setPixelSize(f.pixelSize);
    const QFontMetrics fm(font);
    QVERIFY(fm.lineSpacing() * f.lines.size() <= stop->box.height());
    for (const QString &line : f.lines)
        QVERIFY2(fm.horizontalAdvance(line) <= stop->box.width(), qPrintable(line));
    if (f.cut) {
        QVERIFY(f.lines.last().endsWith(u'…'));
    } else {
        // Every character is printed, in order.
        QString joined = f.lines.join(QString());
        QCOMPARE(joined.remove(u' '), QString(name).remove(u' '));
    }

    if (!isStop)
        return;
    // Drawn, the name stays in its box.
    TicketValues v = stopValues();
    const QImage base = draw(p, v);
    v.stopName = name;
    const QImage drawn = draw(p, v);
    keep(drawn, u"dated-"_s + name);
    const QRect changed = differing(base, drawn);
    QVERIFY2(stop->box.contains(changed) || changed.isEmpty(), qPrintable(u"%1,%2 %3x%4"_s.arg(changed.x()).arg(changed.y()).arg(changed.width()).arg(changed.height())));
}

void TestTicketDraw::samplesCarryTheirBarcodes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QList<int>>("rows");     // scan lines through the barcodes
    QTest::addColumn<QStringList>("read");    // what a reader gets, one per barcode

    // barcode.4SP: route (3 digits), flag 0, stop (2 digits) in NW-7.
    QTest::newRow("barcode, route 12, stop 5") << u"barcode.4SP"_s << 12 << 5 << QList<int>{89}
                                               << QStringList{u"A012005A"_s};
    QTest::newRow("barcode, route 999, stop 99") << u"barcode.4SP"_s << 999 << 99 << QList<int>{89}
                                                 << QStringList{u"A999099A"_s};
    QTest::newRow("barcode, route beyond route-max") << u"barcode.4SP"_s << 1000 << 5 << QList<int>{89}
                                                     << QStringList{QString()};
    // itf.4SP: the stop number (3 digits) in ITF, at both ends.
    QTest::newRow("itf, stop 5") << u"itf.4SP"_s << 12 << 5 << QList<int>{10, 106}
                                 << QStringList{u"0005"_s, u"0005"_s};
    QTest::newRow("itf, stop 301") << u"itf.4SP"_s << 12 << 301 << QList<int>{10, 106}
                                   << QStringList{u"0301"_s, u"0301"_s};
}

void TestTicketDraw::samplesCarryTheirBarcodes()
{
    QFETCH(QString, file);
    QFETCH(int, route);
    QFETCH(int, stop);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, read);
    const TicketPlugin p = sample(file);
    TicketValues v = stopValues();
    v.route = route;
    v.stopNumber = int16_t(stop);
    const QImage img = draw(p, v);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto runs = scanRuns(img, rows[i], 0, img.width());
        if (read[i].isEmpty()) {
            QVERIFY(runs.empty());
            continue;
        }
        QCOMPARE(file == u"itf.4SP" ? decodeItf(runs) : decodeNw7(runs), read[i]);
    }
}

void TestTicketDraw::nothingOutsideTheTicket()
{
    const TicketPlugin p = parse("ticket-plugin 1\nsize 50 30\npaper #FFFDF5\n"
                                 "text 0 0 50 30 \"{stop}\" size=40\n"
                                 "line 0 0 50 30 width=9\n");
    TicketValues v = stopValues();
    v.stopName = u"とても長い停留所の名前"_s;
    const QColor grey(90, 90, 90);
    const QImage img = draw(p, v, QSize(80, 60), grey);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (x >= 50 || y >= 30)
                QCOMPARE(img.pixelColor(x, y), grey);
    QCOMPARE(img.pixelColor(49, 0), QColor(0xFF, 0xFD, 0xF5)); // the paper
}

void TestTicketDraw::rectangleOutlineStaysInsideItsBox()
{
    const TicketPlugin p = parse("ticket-plugin 1\nsize 20 20\nrect 2 3 10 8 width=2\n");
    const QImage img = draw(p, {});
    QString rows;
    for (int y = 2; y <= 11; ++y) {
        for (int x = 1; x <= 12; ++x)
            rows += qGray(img.pixel(x, y)) < 128 ? u'#' : u'.';
        rows += u'\n';
    }
    QCOMPARE(rows, u"............\n"
                   ".##########.\n"
                   ".##########.\n"
                   ".##......##.\n"
                   ".##......##.\n"
                   ".##......##.\n"
                   ".##......##.\n"
                   ".##########.\n"
                   ".##########.\n"
                   "............\n"_s);
}

QTEST_MAIN(TestTicketDraw)
#include "tst_TicketDraw.moc"
