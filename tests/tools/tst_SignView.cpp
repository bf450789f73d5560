// signview's window: what arrives lights its LEDs, a DDP frame at its push
// and a FlaschenTaschen image at its offset (black see-through above the
// background); what is not a packet lights nothing.
#include "signs/SignPacket.h"
#include "tools/signview/SignView.h"

#include <QTest>

class TestSignView : public QObject {
    Q_OBJECT
private slots:
    void ddpFrameShowsAtItsPush();
    void flaschenTaschenAtItsOffsetAndLayer();
};

void TestSignView::ddpFrameShowsAtItsPush()
{
    SignView view(SignViewOptions{});
    QByteArray rgb(16 * 96 * 3, '\0');
    rgb[0] = char(0xFF);                    // LED (0, 0) red
    rgb[(95 * 16 + 15) * 3 + 2] = char(0x80); // LED (15, 95) dark blue
    const QList<QByteArray> packets = sign::ddpPackets(rgb, 1);
    QCOMPARE(packets.size(), 4);
    for (int i = 0; i < 3; ++i)
        view.take(packets[i]);
    QCOMPARE(view.frames(), 0u);
    QCOMPARE(view.leds().pixel(0, 0), qRgb(0, 0, 0)); // not before the push
    view.take(QByteArray("not a packet"));
    view.take(packets[3]);
    QCOMPARE(view.frames(), 1u);
    QCOMPARE(view.leds().pixel(0, 0), qRgb(0xFF, 0, 0));
    QCOMPARE(view.leds().pixel(15, 95), qRgb(0, 0, 0x80));
    QCOMPARE(view.leds().pixel(1, 0), qRgb(0, 0, 0));
}

void TestSignView::flaschenTaschenAtItsOffsetAndLayer()
{
    SignViewOptions o;
    o.flaschenTaschen = true;
    o.width = 4;
    o.height = 2;
    SignView view(o);
    view.take(sign::flaschenTaschenPacket(QByteArray::fromHex("102030 405060"), 2, 1, 1, 1, 0));
    QCOMPARE(view.leds().pixel(1, 1), qRgb(0x10, 0x20, 0x30));
    QCOMPARE(view.leds().pixel(2, 1), qRgb(0x40, 0x50, 0x60));
    QCOMPARE(view.leds().pixel(0, 0), qRgb(0, 0, 0));
    // A layer above: its black leaves what is below.
    view.take(sign::flaschenTaschenPacket(QByteArray::fromHex("000000 ffffff"), 2, 1, 1, 1, 1));
    QCOMPARE(view.leds().pixel(1, 1), qRgb(0x10, 0x20, 0x30));
    QCOMPARE(view.leds().pixel(2, 1), qRgb(0xFF, 0xFF, 0xFF));
    // Past the sign's edge: left out.
    view.take(sign::flaschenTaschenPacket(QByteArray::fromHex("aaaaaa aaaaaa"), 2, 1, 3, 1, 0));
    QCOMPARE(view.leds().pixel(3, 1), qRgb(0xAA, 0xAA, 0xAA));
    QCOMPARE(view.frames(), 3u);
}

QTEST_MAIN(TestSignView)
#include "tst_SignView.moc"
