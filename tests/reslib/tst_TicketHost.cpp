/*
 * Runs the ticket plugin calls on the sample plugins and on files written for the purpose: reading
 * the info record, showing the remark and the company names in widgets, and drawing a ticket. The
 * calls take the plugin's path instead of an opened plugin, so they share what was read from a
 * file until its modification time changes. A path that gives no plugin leaves the record, the
 * widgets and the image as they were. Where the reason for a refusal or the parsed plugin itself
 * matters, the tests call loadTicketPlugin directly.
 */
#include "reslib/TicketHost.h"

#include "platform/Cp932.h"
#include "ticket/TicketDraw.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The source folder is a string literal set at build time and joined to the rest by the compiler,
// so the samples are found whatever the current folder is.
QString samplePath(const QString &name)
{
    return QStringLiteral(FAREBOARD_SOURCE_DIR "/samples/tickets/") + name;
}

// Replaces the whole content. The file is closed when the function returns, so the next call reads
// the finished bytes, but its modification time is then the present one.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A record no plugin gives, to see that a failed call leaves it alone.
PluginInfo marked()
{
    PluginInfo i;
    i.reserved = 77;
    i.width = 77;
    i.corpCount = 77;
    return i;
}

// pixel() gives an opaque value for the RGB32 images used here, which is what qRgb() builds, so
// the two can be compared directly.
bool allWhite(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

class TestTicketHost : public QObject {
    Q_OBJECT
private slots:
    void samplesReportTheirInfo_data();
    void samplesReportTheirInfo();
    void badFilesAreNoPlugins_data();
    void badFilesAreNoPlugins();
    void aPipeIsNotWaitedOn();
    void parsedOncePerFileTime();
    void remarksAndCompanies();
    void drawsWithCodePage932Texts();
    void badPathDrawsNothing();
};

void TestTicketHost::samplesReportTheirInfo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("info"); // the 14 fields in order

    QTest::newRow("plain") << u"plain.4SP"_s << QList<int>{1, 220, 93, 0, 0, 0, 0, 0, 0, 999, 1, 1, 301, 0};
    QTest::newRow("dated") << u"dated.4SP"_s << QList<int>{1, 220, 93, 1, 1, 1, 1, 0, 0, 999, 1, 1, 301, 0};
    // Read in field order: 220 by 116, date, time, route and stop name printed, one barcode,
    // routes up to 999, barcode mode 2, stops 1 to 99 and two companies.
    QTest::newRow("barcode") << u"barcode.4SP"_s << QList<int>{1, 220, 116, 1, 1, 1, 1, 1, 1, 999, 2, 1, 99, 2};
    QTest::newRow("itf") << u"itf.4SP"_s << QList<int>{1, 120, 116, 0, 0, 0, 1, 1, 2, 999, 1, 1, 301, 0};
}

void TestTicketHost::samplesReportTheirInfo()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, info);
    PluginInfo i{};
    QCOMPARE(Kavra4_GetPlgInfo(samplePath(file), i), 1);
    // The order here has to match the number lists in the data rows, since the comparison goes by
    // position alone.
    const QList<int> got{i.reserved, i.width, i.height, i.printDate, i.printTime, i.printRoute, i.printStopName,
                         i.printBarcode, i.barcodeCount, i.routeMax, i.barcodeMode, i.stopFrom, i.stopTo, i.corpCount};
    QCOMPARE(got, info);
}

void TestTicketHost::badFilesAreNoPlugins_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty path") << u"empty path"_s;
    QTest::newRow("missing file") << u"missing"_s;
    QTest::newRow("a folder") << u"folder"_s;
    QTest::newRow("a route file") << u"route"_s;
    QTest::newRow("a bad line") << u"bad line"_s;
    QTest::newRow("larger than 1 MB") << u"large"_s;
}

void TestTicketHost::badFilesAreNoPlugins()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(u"t.4SP"_s);
    // "missing" has no branch, as the path then names a file nobody wrote. The route file's first
    // four bytes need their length given because they contain NULs. The large file opens with 29
    // valid bytes, and the 1048576 after them take it over 1 MB.
    if (kind == u"empty path")
        path.clear();
    else if (kind == u"folder")
        QVERIFY(QDir().mkpath(path));
    else if (kind == u"route")
        write(path, QByteArray("\x01\x00\x04\x00", 4) + QByteArray(306, '\0'));
    else if (kind == u"bad line")
        write(path, "ticket-plugin 1\nsize 200 100\ncircle 1 1 1 1\n");
    else if (kind == u"large")
        write(path, "ticket-plugin 1\nsize 200 100\n" + QByteArray(1 << 20, '#'));

    // Filled with 77s first, so a refused call that clears or partly fills the record is caught by
    // the comparison.
    PluginInfo info = marked();
    QCOMPARE(Kavra4_GetPlgInfo(path, info), 0);
    QCOMPARE(info, marked());

    QString error;
    // The info call only returns 0; the loader also has to give a reason in words.
    QVERIFY(!loadTicketPlugin(path, &error));
    QVERIFY(!error.isEmpty());
    if (kind == u"bad line")
        QCOMPARE(error, u"line 3: unknown statement \"circle\""_s);
}

void TestTicketHost::aPipeIsNotWaitedOn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"fifo.4SP"_s);
    // Nothing ever opens this FIFO for writing, and a plain open for reading waits for a writer.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    PluginInfo info{};
    QCOMPARE(Kavra4_GetPlgInfo(path, info), 0); // a blocking open would hang here
    QString error;
    QVERIFY(!loadTicketPlugin(path, &error));
    QCOMPARE(error, u"not a regular file (a FIFO, a device or a socket)"_s);
}

void TestTicketHost::parsedOncePerFileTime()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.4SP"_s);
    QFile sample(samplePath(u"barcode.4SP"_s));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray plugin = sample.readAll();
    const QDateTime first = QDateTime::currentDateTime().addSecs(-100);
    // Opened for reading and writing because that keeps the content, where opening for writing
    // alone would empty the file.
    auto setTime = [&](const QDateTime &t) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    // The texts and numbers are the same on each call, so two images differ only if the plugin
    // behind them does. The image is larger than the 220 by 116 ticket.
    auto draw = [&] {
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        Kavra4_DrawSeiriken(path, &p, "a", "01-30-2009", "09:05:07", 1, 1, 1, -1);
        return img;
    };
    write(path, plugin);
    setTime(first);
    PluginInfo info{};
    QCOMPARE(Kavra4_GetPlgInfo(path, info), 1);
    const QImage drawn = draw();
    QVERIFY(!allWhite(drawn));

    // Other bytes of the same size under the same time: every call keeps the
    // plugin read first, so none of them read the file again.
    write(path, QByteArray(plugin.size(), '#'));
    // Writing has just moved the time to the present. Without setting it back, the file would
    // count as changed and the test would show nothing.
    setTime(first);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(draw(), drawn);
        // Marked again in each round, so the 220 must come from this call and not from the one
        // before.
        info = marked();
        QCOMPARE(Kavra4_GetPlgInfo(path, info), 1);
        QCOMPARE(info.width, 220);
    }

    // Another time: read again, and these bytes are no plugin.
    setTime(first.addSecs(10));
    // Ten seconds later than the first time is enough to have the file read again, and now the '#'
    // bytes are found.
    QCOMPARE(Kavra4_GetPlgInfo(path, info), 0);
    QVERIFY(allWhite(draw()));

    // Mended, it loads again; gone, it is refused.
    write(path, "ticket-plugin 1\nsize 200 100\n");
    setTime(first.addSecs(20));
    QCOMPARE(Kavra4_GetPlgInfo(path, info), 1);
    // The width of the new file, not the 220 read at the start.
    QCOMPARE(info.width, 200);
    // The plugin was loaded successfully just before, yet it is not handed out once its file is
    // gone.
    QFile::remove(path);
    QCOMPARE(Kavra4_GetPlgInfo(path, info), 0);
}

void TestTicketHost::remarksAndCompanies()
{
    QPlainTextEdit box;
    Kavra4_SetPlgComment(samplePath(u"barcode.4SP"_s), &box);
    QCOMPARE(box.toPlainText(),
             u"NW-7 のバーコードに系統番号（3けた）・往復フラグ・停留所番号（2けた）を入れます。\n"
             "社名は集中操作盤の一覧で切り替えられます。"_s);
    // The remark can go into a one-line box as well as into a text box of several lines.
    QLineEdit line;
    Kavra4_SetPlgComment(samplePath(u"plain.4SP"_s), &line);
    QCOMPARE(line.text(), u"番号だけを大きく印字する整理券です。 日付・時刻・停留所名・バーコードは印字しません。"_s);

    // A bad plugin leaves the box as it was.
    Kavra4_SetPlgComment(u"/nonexistent.4SP"_s, &box);
    QVERIFY(box.toPlainText().startsWith(u"NW-7"_s));

    QComboBox list;
    // An entry already there shows that the list is replaced: adding to it would give 3 entries,
    // not 2.
    list.addItem(u"前の社名"_s);
    Kavra4_SetCorpAddList(samplePath(u"barcode.4SP"_s), &list);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.itemText(0), u"西都バス"_s);
    QCOMPARE(list.itemText(1), u"東浜交通"_s);
    // QComboBox selects the first item by itself when an empty box is filled, so the call has to
    // clear the selection to end at -1.
    QCOMPARE(list.currentIndex(), -1);
    Kavra4_SetCorpAddList(u"/nonexistent.4SP"_s, &list);
    QCOMPARE(list.count(), 2);
}

void TestTicketHost::drawsWithCodePage932Texts()
{
    const QString path = samplePath(u"barcode.4SP"_s);
    const auto plugin = loadTicketPlugin(path);
    QVERIFY(plugin);
    QImage viaHost(plugin->width, plugin->height, QImage::Format_RGB32);
    viaHost.fill(Qt::white);
    QPainter p(&viaHost);
    // 髙 and ～ have their places in code page 932 but not in plain Shift_JIS tables, so a
    // conversion with the wrong table would change the picture. The numbers are route, ticket,
    // stop and company, as in the values below.
    Kavra4_DrawSeiriken(path, &p, cp932::encode(u"髙島屋前～東口"_s), "01-30-2009", "09:05:07", 12, 7, 5, 1);
    p.end();

    ticket::TicketValues v;
    v.stopName = u"髙島屋前～東口"_s;
    v.date = u"01-30-2009"_s;
    v.time = u"09:05:07"_s;
    v.route = 12;
    v.ticketNumber = 7;
    v.stopNumber = 5;
    v.company = 1;
    // Size and format match the first image, because images of different sizes never compare
    // equal.
    QImage direct(viaHost.size(), QImage::Format_RGB32);
    direct.fill(Qt::white);
    QPainter q(&direct);
    ticket::drawTicket(q, *plugin, v);
    q.end();
    // Drawing through the path must give the same pixels as drawing the loaded plugin with the
    // text already in Unicode.
    QCOMPARE(viaHost, direct);
}

void TestTicketHost::badPathDrawsNothing()
{
    // An empty path, a file that isn't there and a file that is no plugin: each must leave the
    // white image white.
    for (const QString &path : {QString(), u"/nonexistent.4SP"_s, samplePath(u"README.md"_s)}) {
        QImage img(220, 93, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        Kavra4_DrawSeiriken(path, &p, "a", "01-30-2009", "09:05:07", 12, 7, 5, 0);
        p.end();
        QVERIFY2(allWhite(img), qPrintable(path));
    }
    // The plugin itself is good here, so it is the null painter that the call has to notice;
    // returning at all is the check.
    Kavra4_DrawSeiriken(samplePath(u"plain.4SP"_s), nullptr, "a", "", "", 1, 1, 1, -1); // no device: nothing
}

QTEST_MAIN(TestTicketHost)
#include "tst_TicketHost.moc"
