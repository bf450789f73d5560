/*
 * Checks how a place name is split into units, laid out top to bottom on a canvas 192 pixels high
 * or taller, and turned into coloured dots. Table-driven tests feed names through chimeiUnits,
 * chimeiText, chimeiCells and chimeiLayout and compare units, positions and heights. Others cover
 * the choice of font face, the per-character printing plan, and putDots copying a 16 by 16 raster
 * onto a QImage. Expected positions rest on shared geometry: a cell is 32 pixels high, since its
 * 16 dots sit 2 pixels apart.
 */
#include "display/ChimeiRules.h"
#include "display/DotTools.h"
#include "platform/Cp932.h"

#include <QTest>

using Tops = QList<int>;

// Qt Test runs each private slot as a test, except that a slot ending in _data is run first to
// fill the table for the slot of the same name. Renaming one of a pair without the other leaves
// the test without its rows.
class TestChimeiRules : public QObject {
    Q_OBJECT
private slots:
    void layoutTable_data();
    void layoutTable();
    void unitTops_data();
    void unitTops();
    void unitsSplitByBytes_data();
    void unitsSplitByBytes();
    void halfWidthNeverCutsACharacter_data();
    void halfWidthNeverCutsACharacter();
    void longNamesShowTheirFirst256Cells_data();
    void longNamesShowTheirFirst256Cells();
    void dot16Plan_data();
    void dot16Plan();
    void faceRule_data();
    void faceRule();
    void onlyExactBlackBecomesDots();
    void transposedDotsMirrorAcrossTheDiagonal();
    void dotsOutsideTheCanvasAreLeftOut();
    void printUnitUsesThePlanOffset();
};

// One to three cells are centred: for three, tops 24, 80 and 136 end at 168, leaving 24 pixels
// both above and below. From four on, the first cell starts at 0.
void TestChimeiRules::layoutTable_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("firstTop");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("0") << 0 << 0 << 0 << 192 << false;
    QTest::newRow("1") << 1 << 80 << 0 << 192 << false;
    QTest::newRow("2") << 2 << 40 << 80 << 192 << false;
    QTest::newRow("3") << 3 << 24 << 56 << 192 << false;
    // Four cells at a step of 54 put the last top at 162, so it ends at 194, two pixels past the
    // canvas. Its bottom dot row is dropped when drawn.
    QTest::newRow("4") << 4 << 0 << 54 << 192 << false;
    QTest::newRow("5") << 5 << 0 << 40 << 192 << false;
    // Six cells of 32 pixels fill 192 exactly, so this is the largest count that stands still.
    QTest::newRow("6") << 6 << 0 << 32 << 192 << false;
    // Past six cells the step stays 32 and the canvas grows instead: 7 * 32 = 224, and the name
    // scrolls.
    QTest::newRow("7") << 7 << 0 << 32 << 224 << true;
    QTest::newRow("20") << 20 << 0 << 32 << 640 << true;
}

void TestChimeiRules::layoutTable()
{
    QFETCH(int, cells);
    const ChimeiLayout l = chimeiLayout(cells);
    // QTEST compares with the column of that name in the current row, so these strings must match
    // the addColumn calls.
    QTEST(l.firstTop, "firstTop");
    QTEST(l.step, "step");
    QTEST(l.canvasHeight, "height");
    QTEST(l.scrolls, "scrolls");
}

// These names are split by byte pairs in CP932, where a kanji takes two bytes and an ASCII letter
// one. Cells count whole pairs, so an odd last byte adds a unit but no cell.
void TestChimeiRules::unitTops_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Tops>("tops");
    QTest::newRow("one cell") << QStringLiteral("駅") << Tops{80};
    QTest::newRow("two cells") << QStringLiteral("本町") << Tops{40, 120};
    QTest::newRow("three cells") << QStringLiteral("市役所") << Tops{24, 80, 136};
    QTest::newRow("four cells") << QStringLiteral("市役所前") << Tops{0, 54, 108, 162};
    QTest::newRow("five cells") << QStringLiteral("系統選別中") << Tops{0, 40, 80, 120, 160};
    QTest::newRow("six cells") << QStringLiteral("中央公園入口") << Tops{0, 32, 64, 96, 128, 160};
    QTest::newRow("seven cells") << QStringLiteral("県立中央病院前")
                                 << Tops{0, 32, 64, 96, 128, 160, 192};
    // One byte makes zero whole pairs, so the layout for 0 cells applies and the unit stands at
    // top 0 rather than at 80.
    QTest::newRow("one byte stands at the top") << QStringLiteral("A") << Tops{0};
    // Three bytes make one cell, whose layout has first top 80 and step 0. The second unit is
    // therefore placed at 80 + 1 * 0, on top of the first.
    QTest::newRow("full-width then half-width: both at 80") << QStringLiteral("駅A") << Tops{80, 80};
    // Seven bytes make three cells, with tops from 24 in steps of 56. The fourth unit gets 24 + 3
    // * 56 = 192, the first row past the canvas.
    QTest::newRow("trailing byte falls below the canvas") << QStringLiteral("バス停A")
                                                          << Tops{24, 80, 136, 192};
    QTest::newRow("empty") << QString() << Tops{};
}

void TestChimeiRules::unitTops()
{
    QFETCH(QString, text);
    QFETCH(Tops, tops);
    Tops got;
    for (const ChimeiUnit &u : chimeiUnits(text))
        got.append(u.y);
    QCOMPARE(got, tops);
}

// A unit holds two bytes, so it is either one full-width character or two half-width ones. A
// half-width voiced mark is a character of its own and pairs with the kana before it.
void TestChimeiRules::unitsSplitByBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("units");
    QTest::newRow("full-width") << QStringLiteral("市役所") << QStringList{"市", "役", "所"};
    QTest::newRow("two single bytes share a unit")
        << QStringLiteral("JR駅前") << QStringList{"JR", "駅", "前"};
    QTest::newRow("half-width kana pair") << QStringLiteral("ﾊﾞｽ") << QStringList{"ﾊﾞ", "ｽ"};
    QTest::newRow("half-width pair before kana") << QStringLiteral("JRアパート前")
                                                 << QStringList{"JR", "ア", "パ", "ー", "ト", "前"};
}

void TestChimeiRules::unitsSplitByBytes()
{
    QFETCH(QString, text);
    QStringList got;
    for (const ChimeiUnit &u : chimeiUnits(text))
        got.append(u.text);
    QTEST(got, "units");
}

using Lefts = QList<int>;

void TestChimeiRules::halfWidthNeverCutsACharacter_data()
{
    // Byte pairs would cut the double-byte character after an odd run of
    // single bytes (寿町3丁目 showed 寿 / 町 / "3・" / a wrong kanji, and 目 was
    // lost). Such a name is split by characters, every unit a cell; a lone
    // half-width character stands in the middle of its cell (x 10, not 2).
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<Tops>("tops");
    QTest::addColumn<Lefts>("lefts");
    // Nine bytes would give four cells by pairs, but the 3 leaves 丁 straddling two pairs. Split by
    // characters the name has five cells, hence the step of 40. The lone 3 is 8 dots or 16 pixels
    // wide, so centring adds (32 - 16) / 2 = 8 to the usual x of 2.
    QTest::newRow("寿町3丁目") << QStringLiteral("寿町3丁目") << QStringList{"寿", "町", "3", "丁", "目"}
                          << Tops{0, 40, 80, 120, 160} << Lefts{2, 2, 10, 2, 2};
    // Half-width characters still pair up where they can: N and H share a cell, and K is alone
    // because the next character is full-width.
    QTest::newRow("NHK前: a pair, then the lone K") << QStringLiteral("NHK前") << QStringList{"NH", "K", "前"}
                                                  << Tops{24, 80, 136} << Lefts{2, 10, 2};
    QTest::newRow("1号公園入口: six cells, standing") << QStringLiteral("1号公園入口")
                                                << QStringList{"1", "号", "公", "園", "入", "口"}
                                                << Tops{0, 32, 64, 96, 128, 160} << Lefts{10, 2, 2, 2, 2, 2};
    QTest::newRow("A駅") << QStringLiteral("A駅") << QStringList{"A", "駅"} << Tops{40, 120} << Lefts{10, 2};
    QTest::newRow("half-width kana pair then a lone one") << QStringLiteral("ﾊﾞｽ停")
                                                          << QStringList{"ﾊﾞ", "ｽ", "停"} << Tops{24, 80, 136}
                                                          << Lefts{2, 10, 2};
    // Six bytes would be three cells by pairs. Once a name is split by characters the last A
    // counts as a cell as well, giving four cells and the step of 54, unlike the trailing byte in
    // バス停A.
    QTest::newRow("a trailing byte gets its cell too") << QStringLiteral("3丁目A")
                                                       << QStringList{"3", "丁", "目", "A"}
                                                       << Tops{0, 54, 108, 162} << Lefts{10, 2, 2, 10};
    QTest::newRow("seven cells scroll") << QStringLiteral("絵鞆2丁目西口")
                                        << QStringList{"絵", "鞆", "2", "丁", "目", "西", "口"}
                                        << Tops{0, 32, 64, 96, 128, 160, 192} << Lefts{2, 2, 10, 2, 2, 2, 2};
    // Names the byte pairs do not cut keep their units and places.
    QTest::newRow("JRアパート前: JR one unit") << QStringLiteral("JRアパート前")
                                          << QStringList{"JR", "ア", "パ", "ー", "ト", "前"}
                                          << Tops{0, 32, 64, 96, 128, 160} << Lefts{2, 2, 2, 2, 2, 2};
    // The odd byte comes last here, so no pair cuts a kanji and the byte-pair rule stays in force.
    // The A keeps x 2, since centring belongs to the split by characters.
    QTest::newRow("駅A: both at 80") << QStringLiteral("駅A") << QStringList{"駅", "A"}
                                                << Tops{80, 80} << Lefts{2, 2};
    QTest::newRow("バス停A: A below the canvas") << QStringLiteral("バス停A")
                                                          << QStringList{"バ", "ス", "停", "A"}
                                                          << Tops{24, 80, 136, 192} << Lefts{2, 2, 2, 2};
}

void TestChimeiRules::halfWidthNeverCutsACharacter()
{
    QFETCH(QString, text);
    QFETCH(Tops, tops);
    QStringList units;
    Tops gotTops;
    Lefts lefts;
    const ChimeiText shown = chimeiText(text);
    for (const ChimeiUnit &u : shown.units) {
        units.append(u.text);
        gotTops.append(u.y);
        lefts.append(u.x);
    }
    QTEST(units, "units");
    QCOMPARE(gotTops, tops);
    QTEST(lefts, "lefts");
    // Counting cells on their own must agree with the full split; otherwise a canvas sized from
    // the count would not fit the units placed on it.
    QCOMPARE(chimeiCells(text), shown.cells);
    // The first unit has to stand at the layout's first top. A row with empty text cannot be added
    // here, because first() needs a non-empty list.
    QCOMPARE(chimeiLayout(shown.cells).firstTop, tops.first());
}

// The cap is 256 cells, or 512 bytes of CP932. Each row gives the cell count, the unit count and
// the last unit, which shows where the cut falls.
void TestChimeiRules::longNamesShowTheirFirst256Cells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("lastUnit");
    const QString kanji256 = QString(255, QChar(u'駅')) + QStringLiteral("港");
    QTest::newRow("256 full-width: all") << kanji256 << 256 << 256 << QStringLiteral("港");
    QTest::newRow("257 full-width: the last left out") << kanji256 + QStringLiteral("町") << 256 << 256
                                                      << QStringLiteral("港");
    // 255 kanji take 510 bytes and the A makes 511, still under the cap. That gives 255 whole
    // pairs, so 255 cells but 256 units.
    QTest::newRow("511 bytes: the odd byte is the last unit") << QString(255, QChar(u'駅')) + QStringLiteral("A")
                                                             << 255 << 256 << QStringLiteral("A");
    QTest::newRow("512 single bytes then a kanji") << QString(511, QLatin1Char('a')) + QStringLiteral("b駅")
                                                   << 256 << 256 << QStringLiteral("ab");
    // A character outside the code page is two UTF-16 code units and one byte
    // ("?"): 600 of them fill the 512 bytes, not 256 of them.
    QString busStops;
    for (int i = 0; i < 600; ++i)
        busStops += QString::fromUcs4(U"\U0001F68F");
    QTest::newRow("surrogate pairs fill all 256 cells") << busStops << 256 << 256 << QStringLiteral("??");
    QTest::newRow("lone surrogates count as characters too")
        << QString(600, QChar(0xDC00)) << 256 << 256 << QStringLiteral("??");
    // Split by characters: the cap cuts the 256th kanji's trail byte off, and
    // what is left of it is not shown.
    QTest::newRow("by characters: A and 255 kanji") << QStringLiteral("A") + QString(300, QChar(u'駅')) << 256
                                                    << 256 << QStringLiteral("駅");
    // The first 512 bytes hold 170 repeats of three bytes and one more A, 341 characters in all.
    // The cell cap cuts this to 256, and the 256th, being even, is a 駅.
    QTest::newRow("by characters: at most 256 cells") << QStringLiteral("A駅").repeated(200) << 256 << 256
                                                      << QStringLiteral("駅");
    // The longest name a fare file can hold: 65535 bytes.
    QTest::newRow("longest name") << QString(32767, QChar(u'駅')) + QStringLiteral("A") << 256 << 256
                                  << QStringLiteral("駅");
}

void TestChimeiRules::longNamesShowTheirFirst256Cells()
{
    QFETCH(QString, text);
    QFETCH(int, cells);
    QCOMPARE(chimeiCells(text), cells);
    const QList<ChimeiUnit> units = chimeiUnits(text);
    QTEST(int(units.size()), "units");
    QTEST(units.last().text, "lastUnit");
    // Long names start at 0 and step by 32. With 255 cells and 256 units the last top is 8160,
    // equal to the canvas height, so the odd byte lies just below it.
    QCOMPARE(units.last().y, 32 * int(units.size() - 1));
    QCOMPARE(chimeiLayout(cells).canvasHeight, 32 * cells);
}

// The plan gives the character to print, its offset in dots and whether the raster is mirrored.
// The one-dot shift of 申 and 山 appears in the rows where the kanji is Gothic, modes 0 and 2, and
// not in the Mincho ones.
void TestChimeiRules::dot16Plan_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<bool>("transposed");
    QTest::newRow("long vowel becomes a vertical stroke") << "ー" << 0 << "丨" << 0 << 0 << false;
    QTest::newRow("申 Gothic") << "申" << 0 << "申" << 1 << 0 << false;
    QTest::newRow("山 mixed 2") << "山" << 2 << "山" << 1 << 0 << false;
    QTest::newRow("山 Mincho") << "山" << 1 << "山" << 0 << 0 << false;
    QTest::newRow("山 mixed 3") << "山" << 3 << "山" << 0 << 0 << false;
    QTest::newRow("山 mixed 4") << "山" << 4 << "山" << 0 << 0 << false;
    QTest::newRow("round bracket") << "（" << 0 << "（" << 0 << 0 << true;
    QTest::newRow("corner bracket") << "」" << 1 << "」" << 0 << 0 << true;
    QTest::newRow("lenticular bracket") << "【" << 0 << "【" << 0 << 0 << true;
    QTest::newRow("wave dash") << "～" << 0 << "～" << 0 << 0 << true;
    QTest::newRow("equals") << "＝" << 0 << "＝" << 0 << 0 << true;
    QTest::newRow("arrow") << "→" << 0 << "→" << 0 << 0 << true;
    QTest::newRow("double arrow") << "⇔" << 0 << "⇔" << 0 << 0 << true;
    // Full stop and comma sit at the lower left in horizontal writing. Moving them 10 right and 10
    // up puts them at the upper right, as vertical writing wants.
    QTest::newRow("full stop") << "。" << 0 << "。" << 10 << -10 << false;
    QTest::newRow("comma") << "、" << 3 << "、" << 10 << -10 << false;
    QTest::newRow("other") << "駅" << 0 << "駅" << 0 << 0 << false;
    QTest::newRow("half-width bracket is not turned") << "()" << 0 << "()" << 0 << 0 << false;
    QTest::newRow("half-width long vowel stays") << "ｰ" << 0 << "ｰ" << 0 << 0 << false;
}

void TestChimeiRules::dot16Plan()
{
    QFETCH(QString, unit);
    QFETCH(int, fontMode);
    // The leading :: is needed because the test slot has the same name and would hide the free
    // function.
    const Dot16Plan p = ::dot16Plan(unit, fontMode);
    QTEST(p.printed, "printed");
    QTEST(p.cx, "cx");
    QTEST(p.cy, "cy");
    QTEST(p.transposed, "transposed");
}

// The face depends on the mode and on the CP932 code of the unit's first character. Modes 2, 3 and
// 4 mix faces, and their rows sit at the edges of the code ranges where the face changes.
void TestChimeiRules::faceRule_data()
{
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("face");
    const QString g = QStringLiteral("ＭＳ ゴシック");
    const QString m = QStringLiteral("ＭＳ 明朝");
    QTest::newRow("0 kanji") << 0 << "駅" << 0x8977 << g;
    QTest::newRow("0 kana") << 0 << "バ" << 0x836F << g;
    QTest::newRow("-1 (no choice) is Gothic") << -1 << "駅" << 0x8977 << g;
    QTest::newRow("7 is Gothic") << 7 << "バ" << 0x836F << g;
    QTest::newRow("1 kanji") << 1 << "駅" << 0x8977 << m;
    QTest::newRow("1 single byte") << 1 << "A" << 0x41 << m;
    QTest::newRow("2 first kanji") << 2 << "亜" << 0x889F << g;
    QTest::newRow("2 last non-kanji") << 2 << "╂" << 0x84BE << m;
    // The code is that of A alone, 0x41. In mode 2 single bytes are Gothic like kanji, although
    // their codes are far below 0x889F.
    QTest::newRow("2 single byte") << 2 << "AB" << 0x41 << g;
    QTest::newRow("2 half-width kana") << 2 << "ﾊﾞ" << 0xCA << g;
    QTest::newRow("2 kana") << 2 << "バ" << 0x836F << m;
    // The long vowel is printed as 丨, yet the face still follows the original 0x815B, which lies
    // below the kanji and so gives Mincho.
    QTest::newRow("2 long vowel by its own code") << 2 << "ー" << 0x815B << m;
    QTest::newRow("2 NEC kanji") << 2 << "髙" << 0xFBFC << g;
    QTest::newRow("3 kanji") << 3 << "駅" << 0x8977 << m;
    QTest::newRow("3 single byte") << 3 << "A" << 0x41 << m;
    QTest::newRow("3 kana") << 3 << "バ" << 0x836F << g;
    // Mode 4 gives Gothic to full-width digits and letters. 0x824F and 0x829A are tested as its
    // inner ends, 0x81FC and 0x829F as neighbours outside.
    QTest::newRow("4 full-width zero") << 4 << "０" << 0x824F << g;
    QTest::newRow("4 full-width z") << 4 << "ｚ" << 0x829A << g;
    QTest::newRow("4 below the range") << 4 << "◯" << 0x81FC << m;
    QTest::newRow("4 above the range") << 4 << "ぁ" << 0x829F << m;
    QTest::newRow("4 half-width digit") << 4 << "1" << 0x31 << m;
    QTest::newRow("4 kanji") << 4 << "駅" << 0x8977 << m;
}

void TestChimeiRules::faceRule()
{
    QFETCH(int, fontMode);
    QFETCH(QString, unit);
    QTEST(cp932Code(unit), "code");
    QTEST(dotFaceName(chimeiFace(fontMode, unit)), "face");
}

void TestChimeiRules::onlyExactBlackBecomesDots()
{
    QImage raster = DotRaster16::blankRaster();
    raster.setPixel(0, 0, qRgb(0, 0, 0));
    raster.setPixel(1, 0, qRgb(1, 0, 0));   // almost black: a smoothed edge
    raster.setPixel(2, 0, qRgb(0, 0, 1));
    raster.setPixel(3, 0, qRgb(128, 128, 128));
    raster.setPixel(15, 15, qRgb(0, 0, 0));
    QImage canvas(36, 192, QImage::Format_RGB32);
    canvas.fill(Qt::black); // a black background must not matter
    const QRgb fore = qRgb(0xFF, 0xC0, 0x80);
    putDots(canvas, 2, 0, raster, false, fore);
    QList<QPoint> dots;
    // The scan goes row by row, so the expected list must be in that order too. Comparing the
    // whole list also proves that the three near-black and grey pixels left no dot.
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y) == fore)
                dots.append(QPoint(x, y));
    // Dots on the 2-pixel pitch: raster (15, 15) lands on (32, 30).
    QCOMPARE(dots, (QList<QPoint>{QPoint(2, 0), QPoint(32, 30)}));
}

void TestChimeiRules::transposedDotsMirrorAcrossTheDiagonal()
{
    // A horizontal bar in raster row 3, columns 0..9, becomes a vertical one.
    QImage raster = DotRaster16::blankRaster();
    for (int i = 0; i < 10; ++i)
        raster.setPixel(i, 3, qRgb(0, 0, 0));
    QImage canvas(36, 192, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    const QRgb fore = qRgb(0, 0xBE, 0xFF);
    putDots(canvas, 2, 40, raster, true, fore);
    // Raster (i, 3) goes to x = 2 + 2 * 3 and y = 40 + 2 * i, with column and row swapped before
    // scaling.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(canvas.pixel(2 + 6, 40 + 2 * i), fore);
    // This is where the dot for i = 5 would land without the swap, so it must keep the background
    // colour.
    QCOMPARE(canvas.pixel(2 + 2 * 5, 40 + 6), qRgb(255, 255, 255));
}

void TestChimeiRules::dotsOutsideTheCanvasAreLeftOut()
{
    QImage raster = DotRaster16::blankRaster();
    raster.fill(Qt::black);
    QImage canvas(36, 192, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    const QRgb fore = qRgb(10, 20, 30);
    putDots(canvas, 2, 162, raster, false, fore); // the fourth of four cells
    // Raster row 14 lands on 162 + 28 = 190, the last that fits. Row 15 would land on 192, outside
    // the canvas.
    QCOMPARE(canvas.pixel(2, 190), fore);
    putDots(canvas, 30, -20, raster, false, fore); // no crash on either side
    // From (30, -20), raster row 10 reaches y 0 and column 2 reaches x 34. Rows 0 to 9 and columns
    // 3 to 15 fall outside and must be skipped.
    QCOMPARE(canvas.pixel(34, 0), fore);
}

void TestChimeiRules::printUnitUsesThePlanOffset()
{
    MarkRaster mark;
    QImage r = printUnit(mark, QStringLiteral("申"), 0, false);
    // Mode 0 shifts 申 by one dot, so the mark is expected at (1, 0); in mode 1 there is no shift
    // and it is back at (0, 0).
    QVERIFY(isDotPixel(r.pixel(1, 0)));
    r = printUnit(mark, QStringLiteral("申"), 1, false);
    QVERIFY(isDotPixel(r.pixel(0, 0)));
    // The full stop is printed 10 right and 10 up: the mark falls outside.
    r = printUnit(mark, QStringLiteral("。"), 0, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QVERIFY(!isDotPixel(r.pixel(x, y)));
}

// The guiless main creates a QCoreApplication, which is enough for reading and writing QImage
// pixels. Drawing real text with QFont would need a QGuiApplication.
QTEST_GUILESS_MAIN(TestChimeiRules)
#include "tst_ChimeiRules.moc"
