// What goes out to a sign, byte for byte: the DDP and FlaschenTaschen packets
// against bytes written out here, their readers on good and bad input, the
// turning, mirroring and serpentine order on a 3 x 2 sign, the addresses and
// the outputs kept in the configuration file.
#include "model/Sign.h"
#include "settings/SignConfig.h"
#include "signs/SignImage.h"
#include "signs/SignPacket.h"

#include <QTest>

using namespace sign;

class TestSignPacket : public QObject {
    Q_OBJECT
private slots:
    void ddpHeader();
    void ddpSplitFrame();
    void ddpReader_data();
    void ddpReader();
    void flaschenTaschenPacket();
    void flaschenTaschenReader_data();
    void flaschenTaschenReader();
    void wiringOrder_data();
    void wiringOrder();
    void brightness();
    void fitting();
    void addresses_data();
    void addresses();
    void configuration();
};

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 1);
    return b;
}

} // namespace

void TestSignPacket::ddpHeader()
{
    // Two pixels: version 1 with push, sequence, RGB 8 bits, display 1,
    // offset 0, length 6, then the bytes.
    const QList<QByteArray> p = ddpPackets(hex("ff0000 00ff80"), 3);
    QCOMPARE(p.size(), 1);
    QCOMPARE(p[0], hex("41 03 0b 01 00000000 0006 ff0000 00ff80"));
}

void TestSignPacket::ddpSplitFrame()
{
    // The stop-name display, 16 x 96 LEDs: 4608 bytes in four packets.
    const QByteArray rgb = pattern(16 * 96 * 3);
    const QList<QByteArray> p = ddpPackets(rgb, 15);
    QCOMPARE(p.size(), 4);
    QCOMPARE(p[0].left(10), hex("40 0f 0b 01 00000000 05a0"));
    QCOMPARE(p[1].left(10), hex("40 0f 0b 01 000005a0 05a0"));
    QCOMPARE(p[2].left(10), hex("40 0f 0b 01 00000b40 05a0"));
    QCOMPARE(p[3].left(10), hex("41 0f 0b 01 000010e0 0120")); // push on the last only
    QCOMPARE(p[0].size(), 10 + 1440);
    QCOMPARE(p[3].size(), 10 + 288);
    QCOMPARE(p[2].mid(10), rgb.mid(2880, 1440));
    // Exactly one packet's worth: one packet, pushed.
    const QList<QByteArray> one = ddpPackets(pattern(1440), 1);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one[0].left(10), hex("41 01 0b 01 00000000 05a0"));

    // Read back and put together, in any order, the frame is whole at the push.
    DdpFrames frames;
    for (int i : {1, 0, 2}) {
        const std::optional<DdpPacket> d = readDdp(p[i]);
        QVERIFY(d);
        QVERIFY(!frames.add(*d));
    }
    const std::optional<QByteArray> frame = frames.add(*readDdp(p[3]));
    QVERIFY(frame);
    QCOMPARE(*frame, rgb);
}

void TestSignPacket::ddpReader_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<uint>("offset");
    QTest::newRow("header only") << hex("41 01 0b 01 00000000 0000") << true << QByteArray() << 0u;
    QTest::newRow("offset") << hex("41 01 0b 01 00010203 0002 aabb") << true << hex("aabb") << 0x010203u;
    QTest::newRow("timecode header") << hex("51 01 0b 01 00000000 0001 11223344 cc") << true << hex("cc") << 0u;
    QTest::newRow("bytes after the length") << hex("41 01 0b 01 00000000 0001 ccdd") << true << hex("cc") << 0u;
    QTest::newRow("short") << hex("41 01 0b 01 00000000 00") << false << QByteArray() << 0u;
    QTest::newRow("version 0") << hex("01 01 0b 01 00000000 0000") << false << QByteArray() << 0u;
    QTest::newRow("version 2") << hex("81 01 0b 01 00000000 0000") << false << QByteArray() << 0u;
    QTest::newRow("length past the end") << hex("41 01 0b 01 00000000 0003 aabb") << false << QByteArray() << 0u;
    QTest::newRow("timecode cut off") << hex("51 01 0b 01 00000000 0000 1122") << false << QByteArray() << 0u;
}

void TestSignPacket::ddpReader()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, read);
    const std::optional<DdpPacket> p = readDdp(datagram);
    QCOMPARE(bool(p), read);
    if (!p)
        return;
    QFETCH(QByteArray, data);
    QFETCH(uint, offset);
    QCOMPARE(p->data, data);
    QCOMPARE(p->offset, offset);
    QVERIFY(p->push());
    QCOMPARE(p->sequence, 1);
}

void TestSignPacket::flaschenTaschenPacket()
{
    QCOMPARE(sign::flaschenTaschenPacket(hex("010203 040506"), 2, 1, 3, 4, 5),
             QByteArray("P6\n2 1\n255\n\x01\x02\x03\x04\x05\x06\n3 4 5\n", 11 + 6 + 7));
    // The wrong number of bytes, or more than one datagram holds.
    QVERIFY(sign::flaschenTaschenPacket(hex("010203"), 2, 1, 0, 0, 0).isEmpty());
    QVERIFY(!sign::flaschenTaschenPacket(QByteArray(147 * 147 * 3, 'x'), 147, 147, 0, 0, 0).isEmpty());
    QVERIFY(sign::flaschenTaschenPacket(QByteArray(148 * 148 * 3, 'x'), 148, 148, 0, 0, 0).isEmpty());
}

void TestSignPacket::flaschenTaschenReader_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QList<int>>("geometry"); // width, height, x, y, layer
    const QByteArray px("abcdef");
    QTest::newRow("plain") << "P6\n2 1\n255\n" + px << true << QList<int>{2, 1, 0, 0, 0};
    QTest::newRow("footer") << "P6\n2 1\n255\n" + px + "\n7\n8\n9\n" << true << QList<int>{2, 1, 7, 8, 9};
    QTest::newRow("footer x only") << "P6\n2 1\n255\n" + px + "\n7\n" << true << QList<int>{2, 1, 7, 0, 0};
    QTest::newRow("comments") << "P6 # magic\n2 1 # size\n255\n" + px << true << QList<int>{2, 1, 0, 0, 0};
    QTest::newRow("#FT: header") << "P6\n2 1\n#FT: 5 6 2\n255\n" + px << true << QList<int>{2, 1, 5, 6, 2};
    QTest::newRow("one pixel short") << "P6\n2 1\n255\nabc" + QByteArray() << false << QList<int>{};
    QTest::newRow("P3") << "P3\n2 1\n255\n" + px << false << QList<int>{};
    QTest::newRow("P6x") << "P6x\n2 1\n255\n" + px << false << QList<int>{};
    QTest::newRow("maximum 65535") << "P6\n2 1\n65535\n" + px + px << false << QList<int>{};
    QTest::newRow("zero width") << "P6\n0 1\n255\n" + QByteArray() << false << QList<int>{};
    QTest::newRow("size past any datagram") << "P6\n99999 99999\n255\n" + px << false << QList<int>{};
    QTest::newRow("ten-digit size") << "P6\n1000000000 1\n255\n" + px << false << QList<int>{};
    QTest::newRow("no header end") << QByteArray("P6\n2 1\n255") << false << QList<int>{};
}

void TestSignPacket::flaschenTaschenReader()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, read);
    const std::optional<FlaschenTaschenImage> image = readFlaschenTaschen(datagram);
    QCOMPARE(bool(image), read);
    if (!image)
        return;
    QFETCH(QList<int>, geometry);
    QCOMPARE((QList<int>{image->width, image->height, image->x, image->y, image->layer}), geometry);
    QCOMPARE(image->rgb, QByteArray("abcdef"));
}

void TestSignPacket::wiringOrder_data()
{
    // A 3 x 2 sign. The picture is the sign's size, or 2 x 3 for a quarter
    // turn either way; its pixels are the letters a..f row by row. The LEDs
    // are listed in the order they are sent.
    QTest::addColumn<int>("turns");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("serpentine");
    QTest::addColumn<QString>("leds");
    QTest::newRow("as it is") << 0 << false << false << "abcdef";
    QTest::newRow("mirrored") << 0 << true << false << "cbafed";
    QTest::newRow("serpentine") << 0 << false << true << "abcfed";
    QTest::newRow("mirrored serpentine") << 0 << true << true << "cbadef";
    QTest::newRow("180") << 2 << false << false << "fedcba";
    QTest::newRow("90 clockwise") << 1 << false << false << "ecafdb";
    QTest::newRow("270 clockwise") << 3 << false << false << "bdface";
    QTest::newRow("90 serpentine") << 1 << false << true << "ecabdf";
    QTest::newRow("90 mirrored") << 1 << true << false << "acebdf";
}

void TestSignPacket::wiringOrder()
{
    QFETCH(int, turns);
    QFETCH(bool, mirror);
    QFETCH(bool, serpentine);
    QFETCH(QString, leds);
    Output o;
    o.width = 3;
    o.height = 2;
    o.quarterTurns = turns;
    o.mirror = mirror;
    o.serpentine = serpentine;
    const bool sideways = turns % 2 == 1;
    QImage picture(sideways ? 2 : 3, sideways ? 3 : 2, QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i)
        picture.setPixel(i % picture.width(), i / picture.width(), qRgb('a' + i, 0, 0));
    const QByteArray bytes = ledBytes(picture, o);
    QCOMPARE(bytes.size(), 18);
    QString order;
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(bytes[3 * i + 1], '\0');
        order += QChar(bytes[3 * i]);
    }
    QCOMPARE(order, leds);
}

void TestSignPacket::brightness()
{
    Output o;
    o.width = 2;
    o.height = 1;
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(200, 101, 0));
    picture.setPixel(1, 0, qRgb(255, 255, 255));
    o.brightness = 50;
    QCOMPARE(ledBytes(picture, o), hex("643200 7f7f7f"));
    o.brightness = 0;
    QCOMPARE(ledBytes(picture, o), hex("000000 000000"));
}

void TestSignPacket::fitting()
{
    // The stop-name dots go on dot for dot: cut off on a smaller sign,
    // unlit LEDs beyond them on a larger one, the picture's sides swapped
    // for a sign turned a quarter.
    QImage dots(16, 96, QImage::Format_RGB32);
    dots.fill(Qt::black);
    dots.setPixel(15, 0, qRgb(1, 2, 3));
    dots.setPixel(0, 95, qRgb(4, 5, 6));
    Output o;
    o.width = 8;
    o.height = 8;
    QImage f = fitToSign(dots, o);
    QCOMPARE(f.size(), QSize(8, 8));
    QCOMPARE(f.pixel(7, 0), qRgb(0, 0, 0));
    o.width = 20;
    o.height = 100;
    f = fitToSign(dots, o);
    QCOMPARE(f.size(), QSize(20, 100));
    QCOMPARE(f.pixel(15, 0), qRgb(1, 2, 3));
    QCOMPARE(f.pixel(0, 95), qRgb(4, 5, 6));
    QCOMPARE(f.pixel(16, 0), qRgb(0, 0, 0));
    QCOMPARE(f.pixel(0, 96), qRgb(0, 0, 0));
    // A 96 x 16 panel on its side shows the column upright.
    o.width = 96;
    o.height = 16;
    o.quarterTurns = 1;
    f = fitToSign(dots, o);
    QCOMPARE(f.size(), QSize(16, 96));
    QCOMPARE(f.pixel(0, 95), qRgb(4, 5, 6));
    const QByteArray leds = ledBytes(f, o);
    QCOMPARE(leds.mid(0, 3), hex("040506"));           // bottom left of the picture: the top left LED
    QCOMPARE(leds.mid((15 * 96 + 95) * 3, 3), hex("010203")); // top right: the bottom right LED

    // The board is scaled to the sign.
    QImage board(400, 200, QImage::Format_RGB32);
    board.fill(qRgb(0, 0, 255));
    Output b;
    b.source = Source::Board;
    b.width = 64;
    b.height = 32;
    f = fitToSign(board, b);
    QCOMPARE(f.size(), QSize(64, 32));
    QCOMPARE(f.pixel(63, 31), qRgb(0, 0, 255));
}

void TestSignPacket::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("normal"); // addressText() of what was read
    QTest::newRow("ddp") << "ddp://192.168.1.40" << true << "ddp://192.168.1.40:4048";
    QTest::newRow("ddp port") << "ddp://wled.local:4049" << true << "ddp://wled.local:4049";
    QTest::newRow("ft") << "ft://matrix" << true << "ft://matrix:1337";
    QTest::newRow("FT upper case, slash") << "FT://matrix:1338/" << true << "ft://matrix:1338";
    QTest::newRow("IPv6") << "ddp://[::1]:5000" << true << "ddp://[::1]:5000";
    QTest::newRow("IPv6 default port") << "ft://[fe80::1]" << true << "ft://[fe80::1]:1337";
    QTest::newRow("other scheme") << "http://wled.local" << false << "";
    QTest::newRow("no scheme") << "wled.local" << false << "";
    QTest::newRow("no host") << "ddp://" << false << "";
    QTest::newRow("port 0") << "ddp://x:0" << false << "";
    QTest::newRow("port 65536") << "ddp://x:65536" << false << "";
    QTest::newRow("empty port") << "ddp://x:" << false << "";
    QTest::newRow("port sign") << "ddp://x:+5" << false << "";
    QTest::newRow("space in host") << "ddp://a b" << false << "";
    QTest::newRow("path") << "ddp://a/b" << false << "";
    QTest::newRow("IPv6 unclosed") << "ddp://[::1" << false << "";
}

void TestSignPacket::addresses()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(QString, normal);
    QString why;
    const std::optional<Address> a = parseAddress(text, &why);
    QCOMPARE(bool(a), read);
    if (a)
        QCOMPARE(addressText(*a), normal);
    else
        QVERIFY(!why.isEmpty());
}

void TestSignPacket::configuration()
{
    // No signs: the file is not touched.
    const QByteArray before("panel.scale=200\n");
    ProgramConfig c = ProgramConfig::parse(before);
    storeSignOutputs(c, {});
    QCOMPARE(c.toBytes(), before);

    Output a;
    a.address = QStringLiteral("ddp://10.0.0.5");
    Output b;
    b.address = QStringLiteral("ft://matrix:1338");
    b.source = Source::Board;
    b.width = 64;
    b.height = 32;
    b.quarterTurns = 3;
    b.mirror = true;
    b.serpentine = true;
    b.brightness = 40;
    b.fps = 20;
    b.offsetX = 3;
    b.offsetY = 4;
    b.layer = 2;
    storeSignOutputs(c, {a, b});
    const ProgramConfig read = ProgramConfig::parse(c.toBytes());
    QCOMPARE(read.text(QStringLiteral("sign.2.rotation")), QStringLiteral("270"));
    QCOMPARE(read.text(QStringLiteral("sign.2.source")), QStringLiteral("board"));
    QCOMPARE(signOutputs(read), (QList<Output>{a, b}));
    // One taken away: its slot is emptied and no longer read.
    storeSignOutputs(c, {b});
    QCOMPARE(signOutputs(ProgramConfig::parse(c.toBytes())), QList<Output>{b});
    QCOMPARE(c.text(QStringLiteral("sign.2.address")), QString());
    // A slot the file already holds as it is stays untouched: a short line
    // is not filled in with the defaults.
    const QByteArray shortLine("sign.1.address=ddp://wled.local\n");
    ProgramConfig kept = ProgramConfig::parse(shortLine);
    storeSignOutputs(kept, signOutputs(kept));
    QCOMPARE(kept.toBytes(), shortLine);
    // Values out of range take their bounds or defaults.
    const ProgramConfig odd = ProgramConfig::parse("sign.3.address=ddp://x\nsign.3.width=9999\nsign.3.fps=0\n"
                                                   "sign.3.rotation=45\n");
    const QList<Output> o = signOutputs(odd);
    QCOMPARE(o.size(), 1);
    QCOMPARE(o[0].width, Output{}.width);
    QCOMPARE(o[0].fps, kDefaultFps);
    QCOMPARE(o[0].quarterTurns, 0);
}

QTEST_MAIN(TestSignPacket)
#include "tst_SignPacket.moc"
