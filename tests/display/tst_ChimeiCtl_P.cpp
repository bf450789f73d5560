#include "display/ChimeiCtl_P.h"
#include "FakeScheduler.h"
#include "display/ChimeiAccess.h"
#include "display/DotTools.h"
#include "platform/Cp932.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using Tops = QList<int>;

namespace {

void savePng(const QImage &img, const QString &name)
{
    img.save(pixelDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
    img.scaled(img.size() * 3).save(pixelDir() + QLatin1Char('/') + name + QStringLiteral("@3x.png"));
}

// Records what each unit is printed with: text, print offset, face and bold.
class RecordingRaster : public DotRaster16 {
public:
    mutable QStringList printed;
    QString sourceName() const override { return QStringLiteral("recorder"); }
    void print(QImage &, int cx, int cy, const QString &text, DotFace face, bool bold) const override
    {
        printed.append(QStringLiteral("%1@%2,%3 %4%5")
                           .arg(text).arg(cx).arg(cy)
                           .arg(face == DotFace::Mincho ? QStringLiteral("Mincho") : QStringLiteral("Gothic"))
                           .arg(bold ? QStringLiteral(" bold") : QString()));
    }
};

// A control on a clock the test moves by hand.
struct Fixture {
    qint64 now = 0;
    ChimeiCtl_P ctl;
    Fixture()
    {
        ChimeiAccess::setElapsedSource(ctl, [this] { return now; });
    }
    // Moves the clock on and lets the scroll catch up, as its timer would.
    void at(qint64 t)
    {
        now = t;
        ctl.advanceScroll();
    }
};

QRgb dotColor(const ChimeiCtl_P &c)
{
    return 0xFF000000u | toQColor(c.ForeColor()).rgb();
}

// Dots in a cell-sized box of the canvas, in canvas coordinates.
QList<QPoint> dotsIn(const QImage &canvas, QRgb dot, QRect box)
{
    QList<QPoint> out;
    box &= canvas.rect();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (canvas.pixel(x, y) == dot)
                out.append(QPoint(x, y));
    return out;
}

QRect boundsOf(const QList<QPoint> &pts)
{
    QRect r;
    for (const QPoint &p : pts)
        r |= QRect(p, QSize(1, 1));
    return r;
}

// Rows of `image` that hold a dot of colour `dot`.
int inkRows(const QImage &image, QRgb dot)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == dot) {
                ++n;
                break;
            }
    return n;
}

QRect cellBox(int top)
{
    return QRect(0, top, kChimeiCanvasWidth, 32);
}

} // namespace

class TestChimeiCtl_P : public QObject {
    Q_OBJECT
private slots:
    void geometryAtCreation();
    void tops_data();
    void tops();
    void turnedAndMovedCharacters();
    void trailingHalfWidthByte();
    void halfWidthBeforeDoubleByteShowsEveryCharacter_data();
    void halfWidthBeforeDoubleByteShowsEveryCharacter();
    void faceAndBoldReachTheRaster_data();
    void faceAndBoldReachTheRaster();
    void foreColorRule();
    void backColorClears();
    void storedProperties();
    void appearanceSizesTheViewport();

    void scrollWaitsThenEntersFromBelow();
    void scrollFollowsElapsedTimeNotTicks();
    void scrollWrapsAtMinus418AndPauses();
    void speedZeroBecomesOne();
    void newSpeedAndWaitApplyAtNextPassOrPause();
    void restoreDuringAScrollActsAsTheSetters();
    void newTextTakesOverAtOnce();
    void emptyTextLetsTheScrollRunUnseen();
    void wrapWithTheFlatViewport();
    void longTextAfterEmptyStartsWithAFreshPause();
    void negativeWaitCountsAsNone();
    void timerDrivesTheScroll();
    void timerWakesAfterThePauseAndAfterSpeedZero();
    void scrollFrames();
    void longestNameIsShownAtOnce();
    void dotsFollowTheScroll();
};

void TestChimeiCtl_P::geometryAtCreation()
{
    ChimeiCtl_P c;
    QCOMPARE(c.size(), QSize(41, 192));
    QCOMPARE(ChimeiAccess::viewport(c)->objectName(), QStringLiteral("Picture2"));
    QCOMPARE(ChimeiAccess::viewport(c)->geometry(), QRect(-2, 0, 43, 194));
    QCOMPARE(ChimeiAccess::canvas(c)->objectName(), QStringLiteral("Picture1"));
    QCOMPARE(ChimeiAccess::canvas(c)->geometry(), QRect(6, 0, 36, 192));
    QCOMPARE(ChimeiAccess::canvasImage(c).size(), QSize(36, 192));
    QCOMPARE(c.BackColor(), Rgb(0x404040));
    QCOMPARE(c.ForeColor(), rgb(0xFF, 0xC0, 0x80));
    QCOMPARE(c.Speed(), int16_t(5));
    QCOMPARE(c.ScrollStartWait(), 1500);
    QCOMPARE(c.Mode(), int16_t(2));
    QCOMPARE(c.FontMode(), int16_t(0));
    QCOMPARE(c.FontBold(), false);
    QCOMPARE(ChimeiAccess::scrollStopFlag(c), int16_t(0));
}

void TestChimeiCtl_P::tops_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("canvasHeight");
    QTest::addColumn<int>("canvasTop");
    QTest::addColumn<Tops>("tops");
    QTest::newRow("one") << QStringLiteral("駅") << 192 << 0 << Tops{80};
    QTest::newRow("two") << QStringLiteral("本町") << 192 << 0 << Tops{40, 120};
    QTest::newRow("three") << QStringLiteral("市役所") << 192 << 0 << Tops{24, 80, 136};
    QTest::newRow("four") << QStringLiteral("市役所前") << 192 << 0 << Tops{0, 54, 108, 162};
    QTest::newRow("系統選別中") << QStringLiteral("系統選別中") << 192 << 0 << Tops{0, 40, 80, 120, 160};
    QTest::newRow("six") << QStringLiteral("中央公園入口") << 192 << 0 << Tops{0, 32, 64, 96, 128, 160};
    QTest::newRow("seven scrolls on 224") << QStringLiteral("県立中央病院前") << 224 << 194
                                          << Tops{0, 32, 64, 96, 128, 160, 192};
    QTest::newRow("one byte at the top") << QStringLiteral("A") << 192 << 0 << Tops{0};
    // 13 bytes are six cells: the name stands, its last byte (unit 7, at row
    // 192) below the canvas; 14 bytes are seven cells and scroll.
    QTest::newRow("six full-width and one byte stand") << QStringLiteral("中央公園入口A") << 192 << 0
                                                       << Tops{0, 32, 64, 96, 128, 160};
    QTest::newRow("six full-width and two bytes scroll") << QStringLiteral("中央公園入口AB") << 224 << 194
                                                         << Tops{0, 32, 64, 96, 128, 160, 192};
}

void TestChimeiCtl_P::tops()
{
    QFETCH(QString, text);
    Fixture f;
    ChimeiAccess::setDotRaster(f.ctl, std::make_shared<MarkRaster>());
    f.ctl.SetChimei(text);
    QTEST(ChimeiAccess::canvas(f.ctl)->height(), "canvasHeight");
    QTEST(ChimeiAccess::canvasImage(f.ctl).height(), "canvasHeight");
    QTEST(ChimeiAccess::canvasTop(f.ctl), "canvasTop");
    Tops got;
    for (const QPoint &p : dotsIn(ChimeiAccess::canvasImage(f.ctl), dotColor(f.ctl), ChimeiAccess::canvasImage(f.ctl).rect())) {
        QCOMPARE(p.x(), 2);
        got.append(p.y());
    }
    QTEST(got, "tops");
}

void TestChimeiCtl_P::turnedAndMovedCharacters()
{
    // Real glyphs from the source this machine uses.
    Fixture f;
    ChimeiCtl_P &c = f.ctl;
    const QRgb dot = dotColor(c);

    // 4 cells: "（" at 0, "→" at 54, "。" at 108, "ー" at 162.
    c.SetChimei(QStringLiteral("（→。ー"));
    savePng(c.grab().toImage(), QStringLiteral("ChimeiCtl_P_turned"));
    const QImage &img = ChimeiAccess::canvasImage(c);

    // "（" opens downwards: its middle columns are higher than its ends.
    const QList<QPoint> paren = dotsIn(img, dot, cellBox(0));
    QVERIFY(paren.size() > 6);
    const QRect pb = boundsOf(paren);
    QVERIFY2(pb.width() > pb.height(), "the bracket lies on its side");
    double midY = 0, endY = 0;
    int mids = 0, ends = 0;
    for (const QPoint &p : paren) {
        if (std::abs(p.x() - pb.center().x()) <= pb.width() / 6) {
            midY += p.y();
            ++mids;
        } else if (std::abs(p.x() - pb.center().x()) >= pb.width() / 3) {
            endY += p.y();
            ++ends;
        }
    }
    QVERIFY(mids > 0 && ends > 0);
    QVERIFY2(midY / mids < endY / ends, "the bracket opens downwards");

    // "→" points down: a vertical shaft, the head's widest row in the lower half.
    const QList<QPoint> arrow = dotsIn(img, dot, cellBox(54));
    const QRect ab = boundsOf(arrow);
    QVERIFY(ab.height() > ab.width());
    int widestRow = -1, widest = 0;
    for (int y = ab.top(); y <= ab.bottom(); ++y) {
        const QRect row = boundsOf(dotsIn(img, dot, QRect(0, y, kChimeiCanvasWidth, 1)));
        if (row.isValid() && row.width() > widest) {
            widest = row.width();
            widestRow = y;
        }
    }
    QVERIFY2(widestRow > ab.center().y(), "the arrow head is at the bottom");

    // "。" in the upper right of its 32-pixel cell (dots cover columns 2..32).
    const QList<QPoint> stop = dotsIn(img, dot, cellBox(108));
    QVERIFY(!stop.isEmpty());
    const QRect sb = boundsOf(stop);
    QVERIFY2(sb.left() >= 2 + 16 && sb.bottom() < 108 + 16, qPrintable(QStringLiteral("%1,%2 %3x%4")
             .arg(sb.x()).arg(sb.y()).arg(sb.width()).arg(sb.height())));

    // "ー" as a vertical stroke.
    const QRect vb = boundsOf(dotsIn(img, dot, QRect(0, 162, kChimeiCanvasWidth, 30)));
    QVERIFY(vb.isValid());
    QVERIFY2(vb.height() >= 3 * vb.width() && vb.height() >= 16,
             qPrintable(QStringLiteral("%1x%2").arg(vb.width()).arg(vb.height())));

    // A few stop names as the panel shows them.
    QImage strip(5 * 45, 192, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    int x = 0;
    c.setForeColor(rgb(0xFF, 0xC0, 0x80));
    for (const QString &name : {QStringLiteral("系統選別中"), QStringLiteral("市役所前"),
                                QStringLiteral("駅前（北口）"), QStringLiteral("バスターミナル"),
                                QStringLiteral("ＪＲ山申町")}) {
        c.SetChimei(name);
        c.advanceScroll();
        if (ChimeiAccess::scroll(c).running()) // a scrolling name, shown once it has entered
            ChimeiAccess::canvas(c)->move(ChimeiAccess::canvas(c)->x(), 0);
        p.drawImage(x, 0, c.grab().toImage());
        x += 45;
    }
    p.end();
    savePng(strip, QStringLiteral("ChimeiCtl_P_names"));
}

void TestChimeiCtl_P::trailingHalfWidthByte()
{
    Fixture f;
    ChimeiCtl_P &c = f.ctl;
    const QRgb dot = dotColor(c);
    c.SetChimei(QStringLiteral("バス停"));
    const QImage three = ChimeiAccess::canvasImage(c).copy();
    // The fourth unit, the lone "A", starts at row 192: below the canvas.
    c.SetChimei(QStringLiteral("バス停A"));
    QCOMPARE(ChimeiAccess::canvasImage(c), three);

    // A full-width character and one byte: both at top 80, the second over the first.
    c.SetChimei(QStringLiteral("駅"));
    const QList<QPoint> eki = dotsIn(ChimeiAccess::canvasImage(c), dot, ChimeiAccess::canvasImage(c).rect());
    c.SetChimei(QStringLiteral("A"));
    c.SetChimei(QStringLiteral("駅A"));
    const QList<QPoint> both = dotsIn(ChimeiAccess::canvasImage(c), dot, ChimeiAccess::canvasImage(c).rect());
    for (const QPoint &p : eki)
        QVERIFY(both.contains(p));
    QVERIFY(both.size() > eki.size());
    QCOMPARE(boundsOf(both).top(), boundsOf(eki).top());
    QVERIFY(boundsOf(both).top() >= 80 && boundsOf(both).bottom() <= 80 + 31);
    savePng(c.grab().toImage(), QStringLiteral("ChimeiCtl_P_halfwidth"));

    // One byte alone stands at the top.
    c.SetChimei(QStringLiteral("A"));
    const QRect a = boundsOf(dotsIn(ChimeiAccess::canvasImage(c), dot, ChimeiAccess::canvasImage(c).rect()));
    QVERIFY(a.isValid());
    QVERIFY(a.top() >= 0 && a.bottom() < 32);
    QCOMPARE(ChimeiAccess::canvasTop(c), 0);
}

void TestChimeiCtl_P::halfWidthBeforeDoubleByteShowsEveryCharacter_data()
{
    // Each character of the name, the top of its cell, and how far right of
    // the usual left (2) it stands.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("chars");
    QTest::addColumn<Tops>("tops");
    QTest::addColumn<QList<int>>("indents");
    QTest::newRow("寿町3丁目") << QStringLiteral("寿町3丁目") << QStringList{"寿", "町", "3", "丁", "目"}
                          << Tops{0, 40, 80, 120, 160} << QList<int>{0, 0, 8, 0, 0};
    QTest::newRow("NHK前") << QStringLiteral("NHK前") << QStringList{"NH", "K", "前"} << Tops{24, 80, 136}
                         << QList<int>{0, 8, 0};
    QTest::newRow("1号公園入口") << QStringLiteral("1号公園入口") << QStringList{"1", "号", "公", "園", "入", "口"}
                            << Tops{0, 32, 64, 96, 128, 160} << QList<int>{8, 0, 0, 0, 0, 0};
    QTest::newRow("JRアパート前, as before") << QStringLiteral("JRアパート前")
                                       << QStringList{"JR", "ア", "パ", "ー", "ト", "前"}
                                       << Tops{0, 32, 64, 96, 128, 160} << QList<int>{0, 0, 0, 0, 0, 0};
}

void TestChimeiCtl_P::halfWidthBeforeDoubleByteShowsEveryCharacter()
{
    // Real glyphs: every cell of the name holds exactly the dots its
    // character has when shown alone, so nothing is cut or garbled.
    QFETCH(QString, name);
    QFETCH(QStringList, chars);
    QFETCH(Tops, tops);
    QFETCH(QList<int>, indents);
    Fixture f;
    ChimeiCtl_P &c = f.ctl;
    const QRgb dot = dotColor(c);
    auto relative = [](const QList<QPoint> &pts, QPoint origin) {
        QList<QPoint> out;
        for (const QPoint &p : pts)
            out.append(p - origin);
        return out;
    };
    c.SetChimei(name);
    const QImage shown = ChimeiAccess::canvasImage(c).copy();
    savePng(c.grab().toImage(), QStringLiteral("ChimeiCtl_P_") + name);
    for (qsizetype k = 0; k < chars.size(); ++k) {
        const QList<QPoint> inName = relative(dotsIn(shown, dot, cellBox(tops[k])),
                                              QPoint(2 + indents[k], tops[k]));
        // Alone, a unit of two bytes stands at 80, one byte at 0.
        c.SetChimei(chars[k]);
        const int aloneTop = cp932::encode(chars[k]).size() == 2 ? 80 : 0;
        const QList<QPoint> alone = relative(dotsIn(ChimeiAccess::canvasImage(c), dot, cellBox(aloneTop)), QPoint(2, aloneTop));
        QVERIFY2(!alone.isEmpty(), qPrintable(chars[k]));
        QVERIFY2(inName == alone, qPrintable(QStringLiteral("%1 in cell %2").arg(chars[k]).arg(k + 1)));
    }
    // Nothing else is lit: the cells hold all the dots.
    int total = 0;
    for (int top : tops)
        total += int(dotsIn(shown, dot, cellBox(top)).size());
    QCOMPARE(int(dotsIn(shown, dot, shown.rect()).size()), total);
}

void TestChimeiCtl_P::faceAndBoldReachTheRaster_data()
{
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("printed");
    // A kanji, a kana, the long-vowel mark (printed as a kanji stroke but
    // given the face of its own code), two single bytes, a full-width letter.
    const QString text = QStringLiteral("駅バーABＡ");
    auto row = [&](int mode, bool bold, const QStringList &faces) {
        const QString b = bold ? QStringLiteral(" bold") : QString();
        QStringList printed;
        const QStringList units{QStringLiteral("駅@0,0"), QStringLiteral("バ@0,0"),
                                QStringLiteral("丨@0,0"), QStringLiteral("AB@0,0"),
                                QStringLiteral("Ａ@0,0")};
        for (int i = 0; i < units.size(); ++i)
            printed.append(units[i] + u' ' + faces[i] + b);
        QTest::addRow("FontMode %d%s", mode, bold ? " bold" : "") << mode << bold << text << printed;
    };
    const QString G = QStringLiteral("Gothic"), M = QStringLiteral("Mincho");
    row(0, false, {G, G, G, G, G});
    row(0, true, {G, G, G, G, G});
    row(1, false, {M, M, M, M, M});
    row(2, false, {G, M, M, G, M});
    row(2, true, {G, M, M, G, M});
    row(3, false, {M, G, G, M, G});
    row(4, false, {M, M, M, M, G});
    row(9, true, {G, G, G, G, G});
    // "申" moves one dot right under the Gothic rules only.
    QTest::newRow("申 FontMode 0") << 0 << false << QStringLiteral("申") << QStringList{QStringLiteral("申@1,0 Gothic")};
    QTest::newRow("申 FontMode 3") << 3 << false << QStringLiteral("申") << QStringList{QStringLiteral("申@0,0 Mincho")};
}

void TestChimeiCtl_P::faceAndBoldReachTheRaster()
{
    QFETCH(int, fontMode);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    auto raster = std::make_shared<RecordingRaster>();
    Fixture f;
    ChimeiAccess::setDotRaster(f.ctl, raster);
    f.ctl.setFontMode(int16_t(fontMode));
    f.ctl.setFontBold(bold);
    f.ctl.SetChimei(text);
    QTEST(raster->printed, "printed");

    // The same through the stored properties, one unit at a time.
    raster->printed.clear();
    Fixture g;
    ChimeiAccess::setDotRaster(g.ctl, raster);
    g.ctl.ReadProperties({{"FontMode", fontMode}, {"FontBold", bold}});
    for (const ChimeiUnit &unit : chimeiUnits(text))
        g.ctl.DrawDot16(unit.x, unit.y, unit.text);
    QTEST(raster->printed, "printed");
}

void TestChimeiCtl_P::foreColorRule()
{
    Fixture f;
    ChimeiCtl_P &c = f.ctl;
    const Rgb back = rgb(0x10, 0x20, 0x30);
    const Rgb first = rgb(0xFF, 0xBE, 0x00);
    const Rgb second = rgb(0x00, 0xFF, 0x40);
    c.setBackColor(back);
    c.setForeColor(first);
    c.SetChimei(QStringLiteral("駅前"));
    const QImage before = ChimeiAccess::canvasImage(c).copy();
    QSet<QRgb> colours;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            colours.insert(before.pixel(x, y));
    // Only two colours: the background and the dots, exactly.
    QCOMPARE(colours, (QSet<QRgb>{toQColor(back).rgb(), toQColor(first).rgb()}));

    // A new colour leaves the dots as they are...
    c.setForeColor(second);
    QCOMPARE(c.ForeColor(), second);
    QCOMPARE(ChimeiAccess::canvasImage(c), before);
    // ...and the next text uses it.
    c.SetChimei(QStringLiteral("駅前"));
    const QImage after = ChimeiAccess::canvasImage(c);
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const bool wasDot = before.pixel(x, y) == toQColor(first).rgb();
            QCOMPARE(after.pixel(x, y), wasDot ? toQColor(second).rgb() : toQColor(back).rgb());
        }
}

void TestChimeiCtl_P::backColorClears()
{
    Fixture f;
    f.ctl.SetChimei(QStringLiteral("駅前"));
    f.ctl.setBackColor(0x808080);
    QCOMPARE(f.ctl.BackColor(), Rgb(0x808080));
    QImage blank(ChimeiAccess::canvasImage(f.ctl).size(), QImage::Format_RGB32);
    blank.fill(QColor(0x80, 0x80, 0x80));
    QCOMPARE(ChimeiAccess::canvasImage(f.ctl), blank);
}

void TestChimeiCtl_P::storedProperties()
{
    // A new instance differs from the defaults only in its colours.
    ChimeiCtl_P fresh;
    QCOMPARE(fresh.WriteProperties(),
             (QVariantMap{{"BackColor", 0x404040u}, {"ForeColor", uint(rgb(0xFF, 0xC0, 0x80))}}));

    // Missing properties take their defaults, and defaults are not written.
    ChimeiCtl_P c;
    c.setSpeed(900);
    c.setFontBold(true);
    c.ReadProperties({});
    QCOMPARE(c.BackColor(), Rgb(0x808080));
    QCOMPARE(c.ForeColor(), Rgb(48895));
    QCOMPARE(c.Speed(), int16_t(5));
    QCOMPARE(c.FontBold(), false);
    QCOMPARE(c.Appearance(), int16_t(1));
    QVERIFY(c.WriteProperties().isEmpty());

    // What the panel records, plus everything else set away from its default.
    const QVariantMap bag{{"BackColor", 0x202020u}, {"ForeColor", 8438015u}, {"Speed", 300},
                          {"ScrollStartWait", 0},   {"Mode", 0},            {"Appearance", 0},
                          {"FontMode", 3},          {"FontBold", true}};
    c.ReadProperties(bag);
    QCOMPARE(c.BackColor(), Rgb(0x202020));
    QCOMPARE(c.ForeColor(), Rgb(0x80C0FF));
    QCOMPARE(c.Speed(), int16_t(300));
    QCOMPARE(c.ScrollStartWait(), 0);
    QCOMPARE(c.Mode(), int16_t(0));
    QCOMPARE(c.Appearance(), int16_t(0));
    QCOMPARE(c.FontMode(), int16_t(3));
    QCOMPARE(c.FontBold(), true);
    QCOMPARE(c.WriteProperties(), bag);
    // Reading sets the viewport's look, not its size; it colours canvas and viewport.
    QCOMPARE(ChimeiAccess::viewport(c)->size(), QSize(43, 194));
    QCOMPARE(ChimeiAccess::canvasImage(c).pixel(0, 0), qRgb(0x20, 0x20, 0x20));
}

void TestChimeiCtl_P::appearanceSizesTheViewport()
{
    ChimeiCtl_P c;
    c.setAppearance(0);
    QCOMPARE(ChimeiAccess::viewport(c)->geometry(), QRect(-2, 0, 35, 185));
    c.setAppearance(7);
    QCOMPARE(c.Appearance(), int16_t(7));
    QCOMPARE(ChimeiAccess::viewport(c)->geometry(), QRect(-2, 0, 37, 195));
}

// --- scrolling ---------------------------------------------------------------------

static const QString kLong = QStringLiteral("県立中央病院前"); // 7 cells, 224-pixel canvas

void TestChimeiCtl_P::scrollWaitsThenEntersFromBelow()
{
    Fixture f;
    f.now = 1000;
    f.ctl.SetChimei(kLong);
    QCOMPARE(ChimeiAccess::canvas(f.ctl)->height(), 224);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194);
    QCOMPARE(ChimeiAccess::scrollStopFlag(f.ctl), int16_t(0));
    f.at(1000 + 1499);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194); // below the view for the whole pause
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Entering);
    f.at(1000 + 1500);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Moving);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194);
    // Speed 5: kScrollPassesPerSecond x 5 / 200 pixels a second.
    f.at(1000 + 1500 + 1000);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), int(std::floor(194 - scrollPixelsPerSecond(5))));
    QCOMPARE(scrollPixelsPerSecond(5), 40.0);
}

void TestChimeiCtl_P::scrollFollowsElapsedTimeNotTicks()
{
    Fixture often, rarely;
    often.ctl.setScrollStartWait(0);
    rarely.ctl.setScrollStartWait(0);
    often.ctl.SetChimei(kLong);
    rarely.ctl.SetChimei(kLong);
    for (qint64 t = 0; t <= 3000; t += 7)
        often.at(t);
    often.at(3000);
    rarely.at(3000);
    QCOMPARE(ChimeiAccess::canvasTop(often.ctl), ChimeiAccess::canvasTop(rarely.ctl));
    QCOMPARE(ChimeiAccess::canvasTop(rarely.ctl), 194 - 120);
}

void TestChimeiCtl_P::scrollWrapsAtMinus418AndPauses()
{
    Fixture f;
    f.ctl.SetChimei(kLong);
    f.at(1500); // the first pause ends
    // 194 - 0.04 t reaches -417 at t = 15275 ms; the next pixel is -418.
    f.at(1500 + 15275);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), -417);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).wraps(), 0);
    f.at(1500 + 15276);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).wraps(), 1);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Wrapped);
    // The pause after the wrap, then the name enters again.
    f.at(1500 + 15276 + 1499);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194);
    f.at(1500 + 15276 + 1500 + 500);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 20);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Moving);
}

void TestChimeiCtl_P::speedZeroBecomesOne()
{
    Fixture f;
    f.ctl.setSpeed(0);
    f.ctl.SetChimei(kLong);
    QCOMPARE(f.ctl.Speed(), int16_t(0)); // only when the pause ends
    f.at(1500);
    QCOMPARE(f.ctl.Speed(), int16_t(1));
    f.at(1500 + 1000);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 8);
    // Set to 0 while moving, it stands still (the rule holds only at the start).
    f.ctl.setSpeed(0);
    f.at(1500 + 5000);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 8);
    QCOMPARE(f.ctl.Speed(), int16_t(0));
}

void TestChimeiCtl_P::newSpeedAndWaitApplyAtNextPassOrPause()
{
    Fixture f;
    f.ctl.SetChimei(kLong);
    f.now = 700;
    f.ctl.setScrollStartWait(3000); // the pause under way keeps its 1500 ms
    f.at(1500);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Moving);
    f.now = 2500; // 40 pixels at Speed 5
    f.ctl.setSpeed(50); // 400 pixels a second from here
    f.at(2600);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 40 - 40);
    // The top reaches -418 once pos is below -417: from 154 at 2500 that is
    // 571 pixels at 400 px/s, 1427.5 ms.
    f.at(3927);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).wraps(), 0);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), -417);
    f.at(3928);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).wraps(), 1);
    f.at(3928 + 2999);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194); // the new, longer pause
    f.at(3928 + 3000 + 100);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 40);
}

void TestChimeiCtl_P::restoreDuringAScrollActsAsTheSetters()
{
    // The same course as with the setters, through the stored properties.
    Fixture f;
    f.ctl.SetChimei(kLong);
    f.at(1500);
    f.now = 2500; // 40 pixels at Speed 5, not yet worked out
    f.ctl.ReadProperties({{"Speed", 50}});
    f.at(2600);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 40 - 40);
    // The wrap at 3928 (see above) is over before the restore at 4000, so
    // its pause keeps the old 1500 ms; the new pause counts from the next wrap.
    f.now = 4000;
    f.ctl.ReadProperties({{"Speed", 50}, {"ScrollStartWait", 3000}});
    QCOMPARE(ChimeiAccess::scroll(f.ctl).wraps(), 1);
    f.at(3928 + 1500 + 100);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 40);
    QCOMPARE(f.ctl.ScrollStartWait(), 3000);

    // Restored unchecked, as stored.
    f.ctl.ReadProperties({{"Speed", -7}, {"ScrollStartWait", -20}});
    QCOMPARE(f.ctl.Speed(), int16_t(-7));
    QCOMPARE(f.ctl.ScrollStartWait(), -20);
}

void TestChimeiCtl_P::newTextTakesOverAtOnce()
{
    Fixture f;
    f.ctl.SetChimei(kLong);
    f.at(1500 + 2000);
    QVERIFY(ChimeiAccess::canvasTop(f.ctl) < 194);
    // Another long name: it starts its own pause below the view at once.
    f.ctl.SetChimei(QStringLiteral("市立総合体育館入口前"));
    QCOMPARE(ChimeiAccess::canvas(f.ctl)->height(), 10 * 32);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Entering);
    f.at(3500 + 1499);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194);
    f.at(3500 + 1500 + 1000);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 154);
    // A name that stands still ends the scroll: flag -1, canvas at 0, no more motion.
    f.ctl.SetChimei(QStringLiteral("駅前"));
    QCOMPARE(ChimeiAccess::scrollStopFlag(f.ctl), int16_t(-1));
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 0);
    QVERIFY(!ChimeiAccess::scroll(f.ctl).running());
    f.at(60000);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 0);
    QCOMPARE(ChimeiAccess::canvas(f.ctl)->height(), 192);
}

void TestChimeiCtl_P::emptyTextLetsTheScrollRunUnseen()
{
    Fixture f;
    const QRgb back = toQColor(f.ctl.BackColor()).rgb();
    f.ctl.SetChimei(kLong);
    f.at(1500 + 1000);
    f.ctl.SetChimei(QString());
    // Blank at once, canvas at the top, flag untouched.
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 0);
    QCOMPARE(ChimeiAccess::scrollStopFlag(f.ctl), int16_t(0));
    QImage blank(36, 224, QImage::Format_RGB32);
    blank.fill(back);
    QCOMPARE(ChimeiAccess::canvasImage(f.ctl), blank);
    // The scroll goes on behind the blank canvas, wrapping and pausing.
    f.at(1500 + 2000);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 80);
    f.at(1500 + 15276);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).wraps(), 1);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Wrapped);
    QCOMPARE(ChimeiAccess::canvasImage(f.ctl), blank);
    // A standing name stops it.
    f.ctl.SetChimei(QStringLiteral("駅"));
    QVERIFY(!ChimeiAccess::scroll(f.ctl).running());
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 0);

    // With no scroll running, the empty text just blanks.
    f.ctl.SetChimei(QString());
    QVERIFY(!ChimeiAccess::scroll(f.ctl).running());
    QCOMPARE(ChimeiAccess::scrollStopFlag(f.ctl), int16_t(-1));
}

void TestChimeiCtl_P::wrapWithTheFlatViewport()
{
    // Appearance 0: a 185-pixel viewport. The name enters from 185 and wraps
    // when its bottom is 185 pixels above the view: top + 224 <= -185.
    Fixture f;
    f.ctl.setAppearance(0);
    f.ctl.SetChimei(kLong);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 185);
    f.at(1500);
    // 185 - 0.04 t reaches -408 at t = 14825 ms; the next pixel is -409.
    f.at(1500 + 14825);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), -408);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).wraps(), 0);
    f.at(1500 + 14826);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).wraps(), 1);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 185);
    f.at(1500 + 14826 + 1500 + 1000);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 185 - 40);
}

void TestChimeiCtl_P::longTextAfterEmptyStartsWithAFreshPause()
{
    Fixture f;
    f.ctl.SetChimei(kLong);
    f.at(1500 + 1000);
    f.ctl.SetChimei(QString());
    // The scroll runs on unseen and wraps at 16776; its pause would end at 18276.
    f.at(17500);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Wrapped);
    // A long name now waits its own full pause below the view, from now.
    f.ctl.SetChimei(kLong);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Entering);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).wraps(), 0);
    f.at(18300);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194);
    f.at(17500 + 1499);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Entering);
    f.at(17500 + 1500 + 500);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 20);
    // The dots are the new name's.
    QVERIFY(!dotsIn(ChimeiAccess::canvasImage(f.ctl), dotColor(f.ctl), cellBox(0)).isEmpty());
}

void TestChimeiCtl_P::negativeWaitCountsAsNone()
{
    Fixture f;
    f.ctl.setScrollStartWait(-500);
    f.ctl.SetChimei(kLong);
    f.at(0);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Moving);
    f.at(1000);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 40);
    // Nor after a wrap: 194 - 0.04 t passes -417 at 15276 and goes straight on.
    f.at(15276);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).wraps(), 1);
    QCOMPARE(ChimeiAccess::scroll(f.ctl).phase(), ChimeiScroll::Phase::Moving);
    f.at(15276 + 1000);
    QCOMPARE(ChimeiAccess::canvasTop(f.ctl), 194 - 40);
}

void TestChimeiCtl_P::timerDrivesTheScroll()
{
    // The control's own timer on the scheduler it was given (a fake clock):
    // SetChimei returns with the name standing, and the canvas moves only as
    // time passes.
    FakeScheduler time;
    QWidget panel;
    ChimeiCtl_P c(&panel, &time);
    panel.show();
    c.setScrollStartWait(0);
    c.setSpeed(2000); // 16000 pixels a second: it wraps within a few frames
    c.SetChimei(kLong);
    QCOMPARE(time.now(), 0);
    QCOMPARE(ChimeiAccess::scroll(c).wraps(), 0);
    time.advance(200);
    QVERIFY(ChimeiAccess::scroll(c).wraps() >= 1);
    c.SetChimei(QStringLiteral("駅"));
    QCOMPARE(ChimeiAccess::canvasTop(c), 0);
    // A short name stands: its timer sleeps.
    QCOMPARE(time.nextDueIn(), -1);
}

void TestChimeiCtl_P::timerWakesAfterThePauseAndAfterSpeedZero()
{
    // The control's timer on a fake clock: at Speed 50 (400 pixels a second)
    // the name takes over a second to cross, so it is still moving through
    // every step here.
    FakeScheduler time;
    QWidget panel;
    ChimeiCtl_P c(&panel, &time);
    panel.show();
    c.setScrollStartWait(150);
    c.setSpeed(50);
    c.SetChimei(kLong);
    QCOMPARE(ChimeiAccess::canvasTop(c), 194);
    // Nothing else calls the control: only its timer ends the pause, not before.
    time.advance(149);
    QCOMPARE(ChimeiAccess::canvasTop(c), 194);
    time.advance(51);
    QVERIFY(ChimeiAccess::canvasTop(c) < 194);

    // Speed 0 while moving stands still, and the timer sleeps...
    c.setSpeed(0);
    const int stood = ChimeiAccess::canvasTop(c);
    QCOMPARE(time.nextDueIn(), -1);
    time.advance(80);
    QCOMPARE(ChimeiAccess::canvasTop(c), stood);
    // ...until a new Speed wakes it.
    c.setSpeed(50);
    time.advance(100);
    QVERIFY(ChimeiAccess::canvasTop(c) < stood);

    // A restored Speed wakes it too.
    c.setSpeed(0);
    const int again = ChimeiAccess::canvasTop(c);
    c.ReadProperties({{"Speed", 50}, {"ScrollStartWait", 150}});
    time.advance(100);
    QVERIFY(ChimeiAccess::canvasTop(c) < again);
    QCOMPARE(ChimeiAccess::scroll(c).wraps(), 0);
}

void TestChimeiCtl_P::scrollFrames()
{
    // Every 1.5 s of a 7-cell name: 40 pixels a second after the first
    // pause, the wrap past -418 and the next pause below the view. Each frame
    // shows the canvas at that top, clipped to the 192 rows of the view, and
    // nothing else; the strip is saved for a person too.
    Fixture f;
    f.ctl.setBackColor(0x202020);
    f.ctl.setForeColor(rgb(0xFF, 0xC0, 0x80));
    f.ctl.SetChimei(kLong);
    const Tops tops{194, 134, 74, 14, -46, -106, -166, -226, -286, -346, -406, 194};
    const QImage &canvas = ChimeiAccess::canvasImage(f.ctl);
    QCOMPARE(canvas.size(), QSize(36, 224));
    QImage strip(int(tops.size()) * 45, 192, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    for (qsizetype i = 0; i < tops.size(); ++i) {
        f.at(1500 + i * 1500);
        QCOMPARE(ChimeiAccess::canvasTop(f.ctl), tops[i]);
        const QImage frame = f.ctl.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(frame.size(), QSize(41, 192));
        // The canvas stands 4 pixels from the left, at its top.
        QImage expected(36, 192, QImage::Format_RGB32);
        expected.fill(QColor(0x20, 0x20, 0x20));
        QPainter(&expected).drawImage(0, tops[i], canvas);
        QVERIFY2(frame.copy(4, 0, 36, 192) == expected, qPrintable(QStringLiteral("frame %1").arg(i)));
        // Dots while the canvas is in view; none below it in the pause, nor once all of it has passed.
        if (tops[i] < 192 && tops[i] + 224 > 0)
            QVERIFY(inkRows(frame, dotColor(f.ctl)) > 0);
        else
            QCOMPARE(inkRows(frame, dotColor(f.ctl)), 0);
        p.drawImage(int(i) * 45, 0, frame);
    }
    p.end();
    savePng(strip, QStringLiteral("ChimeiCtl_P_scroll"));
}

// A fare file's name may be 65535 bytes: only what the display can show is
// drawn (its time is bench_chimei's figure).
void TestChimeiCtl_P::longestNameIsShownAtOnce()
{
    ChimeiCtl_P ctl; // the real faces
    const QString longest = QString(32767, QChar(u'駅')) + QStringLiteral("A");
    ctl.SetChimei(longest);
    // The first 256 cells are drawn, the canvas is theirs and no more.
    QCOMPARE(ChimeiAccess::canvasImage(ctl).height(), 256 * 32);
    QVERIFY(!dotsIn(ChimeiAccess::canvasImage(ctl), dotColor(ctl), cellBox(255 * 32)).isEmpty());
    QVERIFY(ChimeiAccess::scroll(ctl).running());
}

// The dots a sign gets: what the control paints, one per dot on the 2-pixel
// pitch (on either of its two rows while the canvas stands half a dot
// off), told by dotsChanged() at each step of the scroll.
void TestChimeiCtl_P::dotsFollowTheScroll()
{
    Fixture f;
    f.ctl.setScrollStartWait(0);
    f.ctl.SetChimei(kLong);
    QSignalSpy told(&f.ctl, &ChimeiCtl_P::dotsChanged);
    const QRgb fore = 0xFF000000u | toQColor(f.ctl.ForeColor()).rgb();
    auto painted = [&] {
        const QImage shot = f.ctl.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage leds(16, 96, QImage::Format_RGB32);
        leds.fill(Qt::black);
        for (int r = 0; r < 96; ++r)
            for (int c = 0; c < 16; ++c)
                if (shot.pixel(6 + 2 * c, 2 * r) == fore || (2 * r + 1 < shot.height() && shot.pixel(6 + 2 * c, 2 * r + 1) == fore))
                    leds.setPixel(c, r, fore);
        return leds;
    };
    QList<QImage> seen;
    int lit = 0;
    for (qint64 t = 0; t <= 25 * 60; t += 25) { // Speed 5: a pixel every 25 ms
        const int before = int(told.count());
        f.at(t);
        const QImage dots = f.ctl.dots();
        QCOMPARE(dots.size(), QSize(16, 96));
        QCOMPARE(dots, painted());
        if (t > 0)
            QCOMPARE(int(told.count()), before + 1);
        seen << dots;
        for (int r = 0; r < 96; ++r)
            for (int c = 0; c < 16; ++c)
                lit += dots.pixel(c, r) == fore;
    }
    QVERIFY(lit > 100);
    // Two pixels on, every dot is one row higher.
    const QImage later = seen.last(), earlier = seen[seen.size() - 3];
    QCOMPARE(later.copy(0, 0, 16, 95), earlier.copy(0, 1, 16, 95));
}

QTEST_MAIN(TestChimeiCtl_P)
#include "tst_ChimeiCtl_P.moc"
