/*
 * Pins the bytes of the settings file and what reading makes of short or damaged ones.
 * writeSettingsFile() gives the bytes, or nothing if a string is too long; readSettingsFile()
 * takes bytes and start values and returns the items with the flags complete and cut, the bytes
 * used and the cell count found. Fields follow one another without padding, and a string is a
 * 16-bit byte count followed by its CP932 bytes, so each string moves all that comes after it. The
 * offsets in the tables therefore hold for empty strings, a file of 658 bytes.
 */
#include "SettingsFixtures.h"
#include "platform/Cp932.h"
#include "settings/SettingsFile.h"

#include <QTest>
#include <QtEndian>

#include <array>

namespace {

// Reads a signed little-endian number of 2 bytes, or of 4 for any other width. Being signed, it
// gives a selected option, stored as ff ff, as -1. The caller has to keep offset plus width within
// b.
int64_t valueAt(const QByteArray &b, int offset, int width)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData()) + offset;
    return width == 2 ? int64_t(qFromLittleEndian<int16_t>(p)) : int64_t(qFromLittleEndian<int32_t>(p));
}

// For settings that are known to fit. A string too long for its count makes writeSettingsFile()
// return nothing, so tooLongString() calls that function directly.
QByteArray image(const SettingsFile &s)
{
    const auto bytes = writeSettingsFile(s);
    Q_ASSERT(bytes);
    return *bytes;
}

} // namespace

// layout() and wholeFile() hold the writer to fixed offsets and bytes. roundTrip() alone would
// also pass if writer and reader shared the same mistake, such as two swapped fields.
class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void emptyStringsAndCells();
    void stringsCountBytes();
    void roundTrip();
    void wholeFile();
    void cellCountIgnored_data();
    void cellCountIgnored();
    void shortFile_data();
    void shortFile();
    void everyStringAtItsOwnPlace_data();
    void everyStringAtItsOwnPlace();
    void countPastTheEnd_data();
    void countPastTheEnd();
    void tooLongString();
};

// Offsets of the file with every string empty: item start + the field's Pos.
void TestSettingsFile::layout_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    // qint64 holds the 2-byte and the 4-byte fields alike, sign included.
    QTest::addColumn<qint64>("value");
    // 2 PanelOptionInfo at 4
    QTest::newRow("labels on") << 4 + 0 << 2 << qint64(0);
    // A colour takes four bytes with the lowest first and the top one 0, so the next colour is 4
    // further on.
    QTest::newRow("label colour OFF") << 4 + 2 << 4 << qint64(0x010203);
    QTest::newRow("label colour ON1") << 4 + 6 << 4 << qint64(0x040506);
    QTest::newRow("label colour ON2") << 4 + 10 << 4 << qint64(0x070809);
    QTest::newRow("numbering style") << 4 + 14 << 2 << qint64(11);
    QTest::newRow("zero-pad") << 4 + 16 << 2 << qint64(1);
    QTest::newRow("panels automatic") << 4 + 18 << 2 << qint64(0);
    QTest::newRow("panels individual") << 4 + 20 << 2 << qint64(-1);
    QTest::newRow("OFF built-in") << 4 + 22 << 2 << qint64(0);
    QTest::newRow("OFF user") << 4 + 24 << 2 << qint64(-1);
    QTest::newRow("ON1 built-in") << 4 + 26 << 2 << qint64(0);
    QTest::newRow("ON1 user") << 4 + 28 << 2 << qint64(-1);
    QTest::newRow("ON2 built-in") << 4 + 30 << 2 << qint64(0);
    QTest::newRow("ON2 user") << 4 + 32 << 2 << qint64(-1);
    // An empty string is only its count, two bytes. The three image files thus stand at 34, 36 and
    // 38, and the item ends at 4 + 40 = 44, where the next one starts.
    QTest::newRow("OFF image file") << 4 + 34 << 2 << qint64(0);
    QTest::newRow("ON2 image file") << 4 + 38 << 2 << qint64(0);
    // 3 DigitOptionInfo at 44
    QTest::newRow("digit background") << 44 + 0 << 4 << qint64(0x111213);
    QTest::newRow("unlit") << 44 + 4 << 4 << qint64(0x141516);
    QTest::newRow("lit") << 44 + 8 << 4 << qint64(0x171819);
    QTest::newRow("show stop order") << 44 + 12 << 2 << qint64(1);
    QTest::newRow("stop order cell") << 44 + 14 << 2 << qint64(3);
    QTest::newRow("count from 0") << 44 + 16 << 2 << qint64(1);
    QTest::newRow("ticket number cell") << 44 + 20 << 2 << qint64(5);
    QTest::newRow("route number cell") << 44 + 24 << 2 << qint64(7);
    QTest::newRow("data column") << 44 + 28 << 2 << qint64(149);
    QTest::newRow("data column cell") << 44 + 30 << 2 << qint64(69);
    // 4 ChimeiOptionInfo at 76
    QTest::newRow("scroller background") << 76 + 0 << 4 << qint64(0x212223);
    QTest::newRow("scroller text") << 76 + 4 << 4 << qint64(0x242526);
    QTest::newRow("font mode") << 76 + 8 << 2 << qint64(4);
    QTest::newRow("bold") << 76 + 10 << 2 << qint64(1);
    // 5 SoundOptionInfo at 88
    QTest::newRow("step always") << 88 + 4 << 2 << qint64(0);
    QTest::newRow("step by column") << 88 + 6 << 2 << qint64(-1);
    QTest::newRow("step sync") << 88 + 8 << 2 << qint64(-1);
    QTest::newRow("step async") << 88 + 10 << 2 << qint64(0);
    QTest::newRow("step sound file") << 88 + 12 << 2 << qint64(0);
    // This number stands between two strings, so a step sound file that is not empty moves it.
    QTest::newRow("step sound column") << 88 + 14 << 2 << qint64(42);
    QTest::newRow("pre always") << 88 + 22 << 2 << qint64(0);
    QTest::newRow("pre by flag") << 88 + 24 << 2 << qint64(-1);
    QTest::newRow("pre sync") << 88 + 26 << 2 << qint64(0);
    QTest::newRow("pre async") << 88 + 28 << 2 << qint64(-1);
    // 6 SeirikenOptionInfo at 126
    QTest::newRow("preview on") << 126 + 0 << 2 << qint64(1);
    QTest::newRow("date per print") << 126 + 4 << 2 << qint64(0);
    QTest::newRow("date fixed") << 126 + 8 << 2 << qint64(-1);
    QTest::newRow("fixed date") << 126 + 10 << 2 << qint64(0);
    // 7 CtrlDataInfo at 138
    QTest::newRow("page sent back") << 138 + 0 << 2 << qint64(1);
    // A 4-byte field directly after a 2-byte one: 140 is followed by 144 and 148, with no gap put
    // in anywhere.
    QTest::newRow("scroll speed") << 138 + 2 << 4 << qint64(2000);
    QTest::newRow("scroll interval") << 138 + 6 << 4 << qint64(3000);
    QTest::newRow("late-night fare") << 138 + 10 << 2 << qint64(1);
    QTest::newRow("preview shown") << 138 + 12 << 2 << qint64(1);
    QTest::newRow("console left") << 138 + 14 << 4 << qint64(4500);
    // A negative 32-bit number, stored as 24 fa ff ff; reading only two bytes or dropping the sign
    // would show.
    QTest::newRow("console top") << 138 + 18 << 4 << qint64(-1500);
    // 8 FormInfo at 160
    QTest::newRow("panel left") << 160 + 0 << 4 << qint64(1234567);
    QTest::newRow("panel top") << 160 + 4 << 4 << qint64(-7654321);
    // 9 CustomColors at 168
    QTest::newRow("custom colour 1") << 168 + 0 << 4 << qint64(0x300000);
    // The 17 colours take 68 bytes, from 168 up to the cell count at 236.
    QTest::newRow("custom colour 17") << 168 + 64 << 4 << qint64(0x300010);
    // 10 at 236, 11 at 238
    QTest::newRow("cell count") << 236 << 2 << qint64(70);
    QTest::newRow("cell 1 Shift") << 238 + 0 << 2 << qint64(1);
    QTest::newRow("cell 1 ZeroMode") << 238 + 2 << 2 << qint64(0);
    QTest::newRow("cell 1 FillZero") << 238 + 4 << 2 << qint64(100);
    // A cell is three 2-byte numbers, 6 bytes, so cell n starts at 238 + 6 * (n - 1). Cell 70
    // starts at 652 and its FillZero at 656 ends the file at 658.
    QTest::newRow("cell 2 ZeroMode") << 238 + 6 + 2 << 2 << qint64(1);
    QTest::newRow("cell 70 Shift") << 238 + 6 * 69 << 2 << qint64(70);
    QTest::newRow("cell 70 ZeroMode") << 238 + 6 * 69 + 2 << 2 << qint64(1);
    QTest::newRow("cell 70 FillZero") << 238 + 6 * 69 + 4 << 2 << qint64(169);
}

void TestSettingsFile::layout()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(qint64, value);
    const QByteArray b = image(fixtures::distinctNumbers());
    // The size comes first: a field too many or too few fails here, before a shifted value
    // confuses the comparison below.
    QCOMPARE(b.size(), 658);
    QCOMPARE(valueAt(b, offset, width), value);
}

void TestSettingsFile::emptyStringsAndCells()
{
    // The start values: colours with a zero top byte, strings as 00 00.
    SettingsFile s;
    s.options = Options::defaults(QDate(2026, 1, 1));
    // Removed so that the size is that of empty strings; it is set again further down to show what
    // it adds.
    s.options.seiriken.fixedDate.clear();
    const QByteArray b = image(s);
    QCOMPARE(b.size(), 658);
    // The two folder names, each only a count of 0.
    QCOMPARE(b.mid(0, 4), QByteArray(4, '\0'));
    QCOMPARE(b.mid(4 + 2, 4), QByteArray::fromHex("ffffff00"));
    QCOMPARE(b.mid(4 + 6, 4), QByteArray::fromHex("c0ffc000"));
    // Lowest byte first: f8 d2 72 00 is the colour 0x72D2F8.
    QCOMPARE(b.mid(44 + 8, 4), QByteArray::fromHex("f8d27200"));
    QCOMPARE(b.mid(76 + 8, 2), QByteArray::fromHex("ffff")); // font mode -1
    // The fixed date of the day adds its 10 bytes.
    s.options.seiriken.fixedDate = QStringLiteral("2026/01/01");
    const QByteArray dated = image(s);
    QCOMPARE(dated.size(), 668);
    // The literal is split so that the escape ends before the digits of the year, and its length
    // is given because it contains a NUL. The 12 bytes are the count, 0a 00, and the ten
    // characters of the date.
    QCOMPARE(dated.mid(126 + 10, 12), QByteArray("\x0a\x00" "2026/01/01", 12));
    // Item 7 and all after it are unchanged but start at 148 instead of 138.
    QCOMPARE(dated.mid(148), b.mid(138));
}

void TestSettingsFile::stringsCountBytes()
{
    SettingsFile s = fixtures::distinctNumbers();
    s.options.folder.fareFolder = QStringLiteral("運賃資料");   // four kanji, 8 bytes
    // Three ASCII characters, four half-width kana and the euro sign come to 8 bytes, the same
    // count as four kanji.
    s.options.folder.announcementFolder = QStringLiteral("C:\\ﾃﾞｰﾀ€"); // half-width kana 1 byte each
    const QByteArray b = image(s);
    QCOMPARE(b.size(), 658 + 8 + 8);
    QCOMPARE(b.mid(0, 2), QByteArray::fromHex("0800"));
    QCOMPARE(b.mid(2, 8), cp932::encode(QStringLiteral("運賃資料")));
    // The second count stands at 2 + 8 = 10, directly after the bytes of the first string.
    QCOMPARE(b.mid(10, 2), QByteArray::fromHex("0800"));
    // The euro sign has no code: "?" as Windows writes it.
    QCOMPARE(b.mid(12, 8), QByteArray("C:\\\xc3\xde\xb0\xc0?", 8));
    // Everything after moves by the 16 bytes.
    QCOMPARE(valueAt(b, 16 + 4 + 14, 2), qint64(11));
    QCOMPARE(valueAt(b, 16 + 238 + 6 * 69 + 4, 2), qint64(169));

    const SettingsRead r = readSettingsFile(b, SettingsFile{});
    QVERIFY(r.complete);
    QCOMPARE(r.items.options.folder.fareFolder, QStringLiteral("運賃資料"));
    // The replacement is final: reading gives the question mark, not the euro sign.
    QCOMPARE(r.items.options.folder.announcementFolder, QStringLiteral("C:\\ﾃﾞｰﾀ?"));
}

// Every item of two settings values, one comparison each, so a failure names the item.
static void compareItems(const SettingsFile &got, const SettingsFile &want)
{
    QCOMPARE(got.options.folder, want.options.folder);
    QCOMPARE(got.options.panel, want.options.panel);
    QCOMPARE(got.options.digit, want.options.digit);
    QCOMPARE(got.options.chimei, want.options.chimei);
    QCOMPARE(got.options.sound, want.options.sound);
    QCOMPARE(got.options.seiriken, want.options.seiriken);
    QCOMPARE(got.ctrl, want.ctrl);
    QCOMPARE(got.form, want.form);
    QCOMPARE(got.customColors, want.customColors);
    QCOMPARE(got.cells, want.cells);
}

void TestSettingsFile::roundTrip()
{
    const SettingsFile s = fixtures::everyFieldSet();
    const QByteArray b = image(s);
    // Reading starts from an empty SettingsFile, so a field the reader skips keeps its start value
    // and differs from the fixture.
    const SettingsRead r = readSettingsFile(b, SettingsFile{});
    QVERIFY(r.complete);
    QCOMPARE(r.used, b.size());
    compareItems(r.items, s);
    // A failing QCOMPARE returns only from compareItems(), so the caller has to ask whether it
    // failed and stop by itself.
    if (QTest::currentTestFailed())
        return;
    // Written again, the same bytes.
    QCOMPARE(image(r.items), b);
}

// The whole file of the fixture with every field set, byte for byte as the
// program has always written it: read, it gives the fixture; written, these bytes.
void TestSettingsFile::wholeFile()
{
    // Strings are easy to find by their counts: 0a 00 is followed by the 10 bytes of the fare
    // folder, six ASCII characters and two kanji of two bytes each.
    const QByteArray file = QByteArray::fromHex(
        // 1 FolderInfo
        "0a002f646174612f895e92c00e002f646174612f95fa9197c3deb0c0"
        // 2 PanelOptionInfo
        "00000302010006050400090807000b0001000000ffff0000ffff0000ffff0000"
        "ffff0b002f702f8fc193942e626d700a002f702f6f6e312e6769660d002f702f"
        "935f939482512e6a7067"
        // 3 DigitOptionInfo
        "1312110016151400191817000100030001000100050001000700010095004500"
        // 4 ChimeiOptionInfo
        "232221002625240004000100"
        // 5 SoundOptionInfo
        "08008c6e939d2e776176090072657365742e7761760000ffffffff0000080073"
        "7465702e6d70332a000500312e7761760500322e7761760500332e6d69640000"
        "ffff0000ffff0c0083608383834383802e7761760500612e7761760500622e77"
        "61760500632e776176"
        // 6 SeirikenOptionInfo
        "010011002f706c7567696e732f95578f802e34535000000000ffff0a00323032"
        "372f30312f3032"
        // 7 CtrlDataInfo
        "0100d0070000b80b0000010001009411000024faffff"
        // 8 FormInfo
        "87d612004f348bff"
        // 9 CustomColors
        "0000300001003000020030000300300004003000050030000600300007003000"
        "08003000090030000a0030000b0030000c0030000d0030000e0030000f003000"
        "10003000"
        // 10 cell count
        "4600"
        // 11 cells
        "0100000064000200010065000300020066000400030067000500000068000600"
        "01006900070002006a00080003006b00090000006c000a0001006d000b000200"
        "6e000c0003006f000d00000070000e00010071000f0002007200100003007300"
        "1100000074001200010075001300020076001400030077001500000078001600"
        "01007900170002007a00180003007b00190000007c001a0001007d001b000200"
        "7e001c0003007f001d00000080001e00010081001f0002008200200003008300"
        "2100000084002200010085002300020086002400030087002500000088002600"
        "01008900270002008a00280003008b00290000008c002a0001008d002b000200"
        "8e002c0003008f002d00000090002e00010091002f0002009200300003009300"
        "3100000094003200010095003300020096003400030097003500000098003600"
        "01009900370002009a00380003009b00390000009c003a0001009d003b000200"
        "9e003c0003009f003d000000a0003e000100a1003f000200a20040000300a300"
        "41000000a40042000100a50043000200a60044000300a70045000000a8004600"
        "0100a900");
    const SettingsFile s = fixtures::everyFieldSet();
    // Compared as hex text, so that a difference can be looked up in the literal above.
    QCOMPARE(image(s).toHex(), file.toHex());
    // Reading starts from the literal and not from the written bytes, so the reader is tested
    // independently of the writer.
    const SettingsRead r = readSettingsFile(file, SettingsFile{});
    QVERIFY(r.complete);
    QCOMPARE(r.used, file.size());
    compareItems(r.items, s);
}

void TestSettingsFile::cellCountIgnored_data()
{
    QTest::addColumn<int>("count");
    // None of these counts is 70. If the reader went by them, 0 and 1 would lose cells, and 71 or
    // 32767 would ask for more than the file holds.
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("71") << 71;
    QTest::newRow("-1") << -1;
    QTest::newRow("32767") << 32767;
}

void TestSettingsFile::cellCountIgnored()
{
    QFETCH(int, count);
    const SettingsFile s = fixtures::distinctNumbers();
    QByteArray b = image(s);
    // Only the two count bytes at 236 are overwritten; the 70 cells after them stay as they were.
    qToLittleEndian(int16_t(count), b.data() + 236);
    const SettingsRead r = readSettingsFile(b, SettingsFile{});
    QVERIFY(r.complete);
    // The count is reported as found in the file, while all 70 cells are read whatever it says.
    QCOMPARE(r.cellCount, int16_t(count));
    QCOMPARE(r.items.cells, s.cells);
}

// A short file: the fields it holds in full are taken, the first one cut off
// and all after it keep the start.
void TestSettingsFile::shortFile_data()
{
    QTest::addColumn<int>("length");
    // cut is not the opposite of complete. A file that ends exactly between two fields is neither,
    // as at length 42; only 658 bytes are complete.
    QTest::addColumn<bool>("cut");               // the end falls inside a field
    QTest::addColumn<bool>("styleTaken");        // item 2, Pos 14
    QTest::addColumn<bool>("lastImageTaken");    // item 2, Pos 38, its last string
    QTest::addColumn<bool>("stepColumnTaken");   // item 5, Pos 14, after the step sound file
    QTest::addColumn<bool>("formLeftTaken");     // item 8
    QTest::addColumn<bool>("formTopTaken");
    QTest::addColumn<int>("cellFieldsTaken");    // of the 210 Integers of item 11
    QTest::newRow("empty") << 0 << false << false << false << false << false << false << 0;
    QTest::newRow("half a count") << 1 << true << false << false << false << false << false << 0;
    // 42 is 4 + 38, the place of the ON2 image file's count, so the end falls between two fields.
    QTest::newRow("item 2 without its last string") << 42 << false << true << false << false << false << false << 0;
    // One of the two count bytes is there. Half a count must not be taken for a length.
    QTest::newRow("half of item 2's last count") << 43 << true << true << false << false << false << false << 0;
    QTest::newRow("up to item 3") << 44 << false << true << true << false << false << false << 0;
    // The cut is in the count of the step sound file. The column number after it is lost as well,
    // because its place depends on that string.
    QTest::newRow("step sound count cut") << 88 + 12 + 1 << true << true << true << false << false << false << 0;
    QTest::newRow("step sound column there") << 88 + 16 << false << true << true << true << false << false << 0;
    // Three of the four bytes of the top position are there. It keeps its start value whole and is
    // not put together from file and start.
    QTest::newRow("form top cut") << 160 + 7 << true << true << true << true << true << false << 0;
    // Ends before the cell count, so all cells keep the start values.
    QTest::newRow("older layout: no cells") << 236 << false << true << true << true << true << true << 0;
    QTest::newRow("one cell") << 238 + 6 << false << true << true << true << true << true << 3;
    // One byte is missing: 209 of the 210 numbers are read and only the last FillZero keeps its
    // start.
    QTest::newRow("last FillZero cut") << 657 << true << true << true << true << true << true << 209;
    QTest::newRow("whole") << 658 << false << true << true << true << true << true << 210;
}

void TestSettingsFile::shortFile()
{
    QFETCH(int, length);
    QFETCH(bool, cut);
    QFETCH(bool, styleTaken);
    QFETCH(bool, lastImageTaken);
    QFETCH(bool, stepColumnTaken);
    QFETCH(bool, formLeftTaken);
    QFETCH(bool, formTopTaken);
    QFETCH(int, cellFieldsTaken);
    const SettingsFile file = fixtures::distinctNumbers();
    SettingsFile start;
    start.options = Options::defaults(QDate(2026, 1, 1));
    // The file holds an empty string here. Taking it must clear this text, and not reaching it
    // must leave the text alone.
    start.options.panel.imageFile[2] = QStringLiteral("kept");
    // These and the cell values below differ from those in the file, so each field shows whether
    // it came from the file or from the start.
    start.form = {15, 30};
    for (DegitFormatInfo &c : start.cells)
        c = {-1, -2, -3};
    const SettingsRead r = readSettingsFile(image(file).left(length), start);
    QCOMPARE(r.complete, length == 658);
    QCOMPARE(r.cut, cut);
    QCOMPARE(r.items.options.panel.numberingStyle, styleTaken ? int16_t(11) : int16_t(0));
    QCOMPARE(r.items.options.panel.imageFile[2], lastImageTaken ? QString() : QStringLiteral("kept"));
    QCOMPARE(r.items.options.sound.stepColumn, stepColumnTaken ? int16_t(42) : int16_t(0));
    QCOMPARE(r.items.form.left, formLeftTaken ? 1234567 : 15);
    QCOMPARE(r.items.form.top, formTopTaken ? -7654321 : 30);
    for (int k = 0; k < 70; ++k) {
        const DegitFormatInfo &got = r.items.cells[size_t(k)];
        const DegitFormatInfo &f = file.cells[size_t(k)];
        // 3 * k is the place of the cell's first number among all 210. With 3 taken, cell 1 is
        // complete and cell 2 untouched; with 209, the last cell has 207 and 208 from the file,
        // but 209 < 209 fails and FillZero stays -3.
        QCOMPARE(got.Shift, 3 * k < cellFieldsTaken ? f.Shift : int16_t(-1));
        QCOMPARE(got.ZeroMode, 3 * k + 1 < cellFieldsTaken ? f.ZeroMode : int16_t(-2));
        QCOMPARE(got.FillZero, 3 * k + 2 < cellFieldsTaken ? f.FillZero : int16_t(-3));
    }
}

// Each of the 17 strings alone with a text of its own: its count and bytes
// stand at its offset of the file with the other strings empty (item start +
// Pos), and are read back into that field only.
void TestSettingsFile::everyStringAtItsOwnPlace_data()
{
    // Index into the array that the lambda in the test returns; rows and array must keep the same
    // order.
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("text");
    QTest::newRow("fare folder") << 0 << 0 << "/fare";
    QTest::newRow("announcement folder") << 1 << 2 << "/tape";
    QTest::newRow("OFF image file") << 2 << 4 + 34 << "off.bmp";
    QTest::newRow("ON1 image file") << 3 << 4 + 36 << "on1.bmp";
    QTest::newRow("ON2 image file") << 4 << 4 + 38 << "on2.bmp";
    QTest::newRow("route-setting sound") << 5 << 88 + 0 << "route.wav";
    QTest::newRow("reset sound") << 6 << 88 + 2 << "reset.wav";
    QTest::newRow("step sound file") << 7 << 88 + 12 << "step.wav";
    QTest::newRow("step sound for 1") << 8 << 88 + 16 << "s1.wav";
    QTest::newRow("step sound for 2") << 9 << 88 + 18 << "s2.wav";
    QTest::newRow("step sound for 3") << 10 << 88 + 20 << "s3.wav";
    QTest::newRow("pre-announcement file") << 11 << 88 + 30 << "pre.wav";
    QTest::newRow("pre-announcement for 1") << 12 << 88 + 32 << "p1.wav";
    QTest::newRow("pre-announcement for 2") << 13 << 88 + 34 << "p2.wav";
    QTest::newRow("pre-announcement for 3") << 14 << 88 + 36 << "p3.wav";
    QTest::newRow("plugin file") << 15 << 126 + 2 << "t.4SP";
    QTest::newRow("fixed date") << 16 << 126 + 10 << "2027/03/04";
}

void TestSettingsFile::everyStringAtItsOwnPlace()
{
    QFETCH(int, field);
    QFETCH(int, offset);
    QFETCH(QString, text);
    // The fields by their names, in the order of the rows above.
    auto strings = [](SettingsFile &s) {
        Options &o = s.options;
        // These are pointers into s, so they are valid only while s exists. The test uses them
        // once to set a single string and once to look at all of them after reading.
        return std::array<QString *, 17>{
            &o.folder.fareFolder,        &o.folder.announcementFolder, &o.panel.imageFile[0],
            &o.panel.imageFile[1],       &o.panel.imageFile[2],        &o.sound.routeSetSound,
            &o.sound.resetSound,         &o.sound.stepSound,           &o.sound.stepSoundFor[0],
            &o.sound.stepSoundFor[1],    &o.sound.stepSoundFor[2],     &o.sound.preSound,
            &o.sound.preSoundFor[0],     &o.sound.preSoundFor[1],      &o.sound.preSoundFor[2],
            &o.seiriken.pluginFile,      &o.seiriken.fixedDate};
    };
    SettingsFile s = fixtures::distinctNumbers();
    *strings(s)[size_t(field)] = text;
    const QByteArray b = image(s);
    // The texts in the table are plain ASCII, so Latin-1 gives the same bytes as CP932, one per
    // character.
    const QByteArray bytes = text.toLatin1();
    QCOMPARE(b.size(), 658 + bytes.size());
    QCOMPARE(valueAt(b, offset, 2), qint64(bytes.size()));
    QCOMPARE(b.mid(offset + 2, bytes.size()), bytes);
    // Before it, the file with every string empty; after it, the same moved on.
    const QByteArray empty = image(fixtures::distinctNumbers());
    QCOMPARE(b.left(offset), empty.left(offset));
    // The first offset + 2 bytes skipped in the empty file include the zero count that the
    // string's own count has replaced.
    QCOMPARE(b.mid(offset + 2 + bytes.size()), empty.mid(offset + 2));

    // Read back from bytes laid out by hand: this field, no other.
    QByteArray byHand = empty;
    // The zero count is already in place, so the text goes in behind it. The count is written
    // afterwards through a new data() pointer, since the insertion may move the buffer.
    byHand.insert(offset + 2, bytes);
    qToLittleEndian(uint16_t(bytes.size()), byHand.data() + offset);
    SettingsRead r = readSettingsFile(byHand, SettingsFile{});
    QVERIFY(r.complete);
    const auto got = strings(r.items);
    // The other 16 must still be empty; a string read into its neighbour's field fails here twice.
    for (size_t i = 0; i < got.size(); ++i)
        QCOMPARE(*got[i], i == size_t(field) ? text : QString());
}

// A string whose count runs past the end is cut, whatever the file's length:
// the fields before it are taken, it and all after it are not.
void TestSettingsFile::countPastTheEnd_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("styleTaken");
    // The count is unsigned: ff ff means 65535 bytes, not -1.
    QTest::newRow("first string ff ff") << 0 << 0xFFFF << false;
    // Behind the count at offset 0 there are 656 bytes, so 657 is the smallest count that does not
    // fit.
    QTest::newRow("first string one past") << 0 << 657 << false;
    // Behind the count at 136 there are 520 bytes, fewer than 600. The numbering style stands
    // before it and is still taken.
    QTest::newRow("fixed date 600") << 126 + 10 << 600 << true;
}

void TestSettingsFile::countPastTheEnd()
{
    QFETCH(int, offset);
    QFETCH(int, count);
    QFETCH(bool, styleTaken);
    QByteArray b = image(fixtures::distinctNumbers());
    qToLittleEndian(uint16_t(count), b.data() + offset);
    const SettingsRead r = readSettingsFile(b, SettingsFile{});
    QVERIFY(r.cut);
    QVERIFY(!r.complete);
    // Reading stops at the start of the string: its count is not included in the bytes used,
    // although it could be read.
    QCOMPARE(r.used, qsizetype(offset));
    QCOMPARE(r.items.options.panel.numberingStyle, styleTaken ? int16_t(11) : int16_t(0));
    // The form position comes after each of the strings tried here, so it has to keep its start
    // value.
    QCOMPARE(r.items.form, FormInfo{});
    // One count less that still fits is a string, not a cut.
    qToLittleEndian(uint16_t(b.size() - offset - 2), b.data() + offset);
    QVERIFY(!readSettingsFile(b, SettingsFile{}).cut);
}

void TestSettingsFile::tooLongString()
{
    // 65535 bytes still fit the count; one more would wrap it.
    SettingsFile s;
    s.options.folder.fareFolder = QString(0xFFFF, QLatin1Char('a'));
    const auto fits = writeSettingsFile(s);
    QVERIFY(fits);
    // A count above 32767 has to be read as unsigned for the text to come back in full.
    QCOMPARE(readSettingsFile(*fits, SettingsFile{}).items, s);
    // 32768 characters would fit the count, but they make 65536 bytes, one more than 16 bits can
    // hold, and the count would be 0. The limit is on bytes, and the write is refused as a whole.
    s.options.folder.fareFolder = QString(0x8000, QChar(0x904B)); // 運, two bytes each
    QVERIFY(!writeSettingsFile(s));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_SettingsFile.moc"
