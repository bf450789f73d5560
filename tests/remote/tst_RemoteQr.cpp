// The QR code of the dialog リモート操作: a phone's reader gets the page's
// address back exactly (zbarimg stands in for the camera; skipped, saying
// why, without it), the three finder patterns stand in their corners inside
// the quiet zone, and a text no QR code can hold gives no picture.
#include "remote/RemoteQr.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRemoteQr : public QObject {
    Q_OBJECT
private slots:
    void finderPatternsInTheirCorners();
    void readsBackAsTheAddress();
    void tooLongForAnyCode();
};

namespace {
const QString kAddress = u"http://192.168.1.20:8080/?token=2bq7Gw3N9R0x_d4vT6mYk1sLpQe8aZcF"_s;
constexpr int kScale = 3;
constexpr int kQuiet = 4;
}

void TestRemoteQr::finderPatternsInTheirCorners()
{
    const QImage code = qrCodeImage(kAddress, kScale);
    QVERIFY(!code.isNull());
    QCOMPARE(code.width(), code.height());
    QCOMPARE(code.width() % kScale, 0);
    const int modules = code.width() / kScale - 2 * kQuiet;
    QCOMPARE((modules - 17) % 4, 0); // a QR code is 21, 25, 29 ... modules wide
    auto dark = [&](int x, int y) { return qGray(code.pixel(x * kScale + 1, y * kScale + 1)) < 128; };
    // Each finder: a dark ring of 7, a light ring, a dark 3 x 3 core; light quiet zone around.
    const QList<QPoint> corners{{kQuiet, kQuiet}, {kQuiet + modules - 7, kQuiet}, {kQuiet, kQuiet + modules - 7}};
    for (const QPoint &c : corners) {
        QVERIFY(dark(c.x(), c.y()));
        QVERIFY(dark(c.x() + 6, c.y() + 6));
        QVERIFY(!dark(c.x() + 1, c.y() + 1));
        QVERIFY(dark(c.x() + 3, c.y() + 3));
    }
    const int w = code.width() / kScale;
    for (int i = 0; i < w; ++i)
        for (int d = 0; d < kQuiet; ++d) {
            QVERIFY(!dark(i, d));
            QVERIFY(!dark(d, i));
            QVERIFY(!dark(i, w - 1 - d));
            QVERIFY(!dark(w - 1 - d, i));
        }
}

void TestRemoteQr::readsBackAsTheAddress()
{
    const QString reader = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (reader.isEmpty())
        QSKIP("zbarimg (Debian package zbar-tools) is not installed: the code is not read back");
    QTemporaryDir dir;
    const QString file = dir.filePath(u"code.png"_s);
    QVERIFY(qrCodeImage(kAddress, 4).save(file));
    QProcess p;
    p.start(reader, {u"--quiet"_s, u"--raw"_s, file});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), kAddress);
}

void TestRemoteQr::tooLongForAnyCode()
{
    QVERIFY(qrCodeImage(QString(8000, u'x'), 2).isNull());
    QVERIFY(qrCodeImage(kAddress, 0).isNull());
}

QTEST_MAIN(TestRemoteQr)
#include "tst_RemoteQr.moc"
