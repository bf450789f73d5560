#include "display/ChimeiRules.h"
#include "display/DotTools.h"
#include "platform/Cp932.h"
#include "platform/DotFont16.h"
#include "platform/DotRaster16.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

#include <iconv.h>

namespace {

// QRect::bottom() and right() are the last row and column inside the area, hence the <=. QRect(0,
// 8, 8, 8) covers columns 0 to 7 and rows 8 to 15, the lower left quarter.
int inkCount(const QImage &raster, QRect area = QRect(0, 0, 16, 16))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += isDotPixel(raster.pixel(x, y));
    return n;
}

// Pixels that are neither black nor white: a smoothed rendering.
int greyCount(const QImage &raster)
{
    int n = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            const QRgb p = raster.pixel(x, y) & 0xFFFFFF;
            n += p != 0 && p != 0xFFFFFF;
        }
    return n;
}

QImage print(const DotRaster16 &src, const QString &text, DotFace face = DotFace::Gothic, bool bold = false)
{
    QImage r = DotRaster16::blankRaster();
    src.print(r, 0, 0, text, face, bold);
    return r;
}

// A sheet of the source's faces as dots, saved for a person: whether the
// dots make good letters at this size only an eye can judge. What a program
// can tell is checked: every character of the sheet leaves dots in each
// face, without grey, and bold leaves more than regular. Returns what is
// wrong, or an empty string.
QString sheetProblems(const DotRaster16 &src, const QString &name)
{
    const QString text = QStringLiteral("系統選別中駅前（→）。ー申山AB①");
    const QList<ChimeiUnit> units = [&] {
        QList<ChimeiUnit> u;
        for (qsizetype i = 0; i < text.size(); ++i)
            u.append({text.mid(i, 1) == QStringLiteral("A") ? QStringLiteral("AB") : text.mid(i, 1), int(i) * 32});
        u.removeIf([](const ChimeiUnit &x) { return x.text == QStringLiteral("B"); });
        return u;
    }();
    QStringList problems;
    const int columns = 4; // Gothic, Gothic bold, Mincho, Mincho bold
    QImage sheet(columns * 40, int(units.size()) * 32, QImage::Format_RGB32);
    sheet.fill(QColor(0x40, 0x40, 0x40));
    std::vector<int> regularInk(units.size());
    for (int c = 0; c < columns; ++c) {
        const DotFace face = c < 2 ? DotFace::Gothic : DotFace::Mincho;
        const bool bold = c % 2 == 1;
        QImage col(36, sheet.height(), QImage::Format_RGB32);
        col.fill(QColor(0x40, 0x40, 0x40));
        int y = 0;
        int inkRegular = 0, inkBold = 0;
        for (qsizetype i = 0; i < units.size(); ++i) {
            const ChimeiUnit &u = units[i];
            const Dot16Plan plan = dot16Plan(u.text, face == DotFace::Mincho ? 1 : 0);
            QImage r = DotRaster16::blankRaster();
            src.print(r, plan.cx, plan.cy, plan.printed, face, bold);
            const int ink = inkCount(r);
            const QString where = QStringLiteral("%1 in column %2").arg(u.text).arg(c);
            if (ink == 0)
                problems << where + QStringLiteral(": no dots");
            if (greyCount(r) != 0)
                problems << where + QStringLiteral(": grey pixels");
            (bold ? inkBold : inkRegular) += ink;
            if (bold && ink < regularInk[size_t(i)])
                problems << where + QStringLiteral(": bold has fewer dots than regular");
            regularInk[size_t(i)] = ink;
            putDots(col, 2, y, r, plan.transposed, qRgb(0xFF, 0xC0, 0x80));
            y += 32;
        }
        if (bold && inkBold == 0)
            problems << QStringLiteral("column %1: bold leaves no dots").arg(c);
        QPainter(&sheet).drawImage(c * 40, 0, col);
    }
    sheet.save(pixelDir() + QStringLiteral("/DotRaster_%1.png").arg(name));
    sheet.scaled(sheet.size() * 3).save(pixelDir() + QStringLiteral("/DotRaster_%1@3x.png").arg(name));
    return problems.join(QStringLiteral("; "));
}

// Records what it is asked to print.
class RecordingRaster : public DotRaster16 {
public:
    // Mutable because print is const in the interface. Tests keep a shared pointer to the recorder
    // and read this list after the raster under test has used it.
    mutable QStringList printed;
    QString sourceName() const override { return QStringLiteral("recorder"); }
    void print(QImage &raster, int cx, int cy, const QString &text, DotFace, bool) const override
    {
        printed.append(QStringLiteral("%1@%2,%3").arg(text).arg(cx).arg(cy));
        // The clamp keeps the mark inside the raster: a request at 3,-2 is noted as given but
        // darkens pixel 3,0.
        raster.setPixel(std::clamp(cx, 0, 15), std::clamp(cy, 0, 15), qRgb(0, 0, 0));
    }
};

} // namespace

class TestDotRaster : public QObject {
    Q_OBJECT
private slots:
    void jisRowCell_data();
    void jisRowCell();
    void jisRowCellAgreesWithEucJp();
    void bitmapFaceReadsGlyphs();
    void bitmapFaceMissingFileOrGlyph();
    void shinonomeSingleBytesSideBySide();
    void shinonomeFacesAndBold();
    void shinonomeFallsBackForMissingGlyphs();
    void shinonomeOpensOnlyTheFacesUsed();
    void shinonomeUnreadableFaceFallsBack();
    void ipaWithoutSmoothing();
    void systemFacesWhenInstalled();
    void defaultSourceOnThisMachine();
};

void TestDotRaster::jisRowCell_data()
{
    QTest::addColumn<int>("sjis");
    QTest::addColumn<int>("jis");
    QTest::newRow("ideographic space") << 0x8140 << 0x2121;
    QTest::newRow("full stop") << 0x8142 << 0x2123;
    // A lead byte covers two JIS rows, and trail 7F is skipped. With lead 81, trail 40 is cell 21
    // and trail 7E is cell 5F, so trail 80 follows as cell 60. The second row starts at trail 9F,
    // which is why 889F below opens row 30.
    QTest::newRow("odd row, trail above 7F") << 0x8180 << 0x2160;
    QTest::newRow("first kanji") << 0x889F << 0x3021;
    QTest::newRow("last of lead 9F") << 0x9FFC << 0x5E7E;
    // The leads jump from 9F to E0, yet the rows run on: 9FFC ends row 5E and E040 starts row 5F.
    QTest::newRow("lead E0") << 0xE040 << 0x5F21;
    QTest::newRow("last JIS kanji") << 0xEAA4 << 0x7426;
    // From here on the expected 0 means that the pair has no JIS code.
    QTest::newRow("user-defined") << 0xF040 << 0;
    QTest::newRow("IBM kanji") << 0xFA40 << 0;
    QTest::newRow("trail 7F") << 0x817F << 0;
    QTest::newRow("trail too low") << 0x8130 << 0;
    QTest::newRow("not a lead byte") << 0x4142 << 0;
}

void TestDotRaster::jisRowCell()
{
    QFETCH(int, sjis);
    QTEST(int(jisFromCp932(uint8_t(sjis >> 8), uint8_t(sjis))), "jis");
}

void TestDotRaster::jisRowCellAgreesWithEucJp()
{
    // JIS row/cell is EUC-JP with the high bits cleared; the kanji rows map
    // the same way in both code pages.
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    QVERIFY(cd != iconv_t(-1));
    int checked = 0;
    for (int lead : {0x88, 0x8A, 0x93, 0x9F, 0xE0, 0xE5, 0xEA}) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            QByteArray sj;
            sj.append(char(lead)).append(char(trail));
            const QString u = cp932::decode(sj);
            // Passes over pairs that have no character or do not encode back to the same bytes,
            // since the two tables need not agree on these.
            if (u == QStringLiteral("・") || cp932::encode(u) != sj)
                continue;
            QByteArray utf8 = u.toUtf8();
            char out[8];
            // iconv moves these pointers and lowers the counts, so they are set up afresh for each
            // character. out stays put as the base for measuring the length.
            char *ip = utf8.data(), *op = out;
            size_t il = size_t(utf8.size()), ol = sizeof out;
            // A call without buffers puts the descriptor back in its initial state, so an earlier
            // failed conversion cannot affect this one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // In EUC-JP a JIS X 0208 kanji takes two bytes. A three-byte result belongs to another
            // character set and is passed over.
            if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || op - out != 2)
                continue;
            // Clearing bit 7 of both bytes turns EUC B0A1 into JIS 3021.
            const int euc = ((uint8_t(out[0]) << 8) | uint8_t(out[1])) & 0x7F7F;
            QCOMPARE(int(jisFromCp932(uint8_t(lead), uint8_t(trail))), euc);
            ++checked;
        }
    }
    iconv_close(cd);
    // Keeps the test from passing by skipping: 7 leads with 188 trails give at most 1316 pairs,
    // and more than 1000 must really have been compared.
    QVERIFY2(checked > 1000, qPrintable(QString::number(checked)));
}

void TestDotRaster::bitmapFaceReadsGlyphs()
{
    const QString dir = ShinonomeRaster::defaultFolder();
    DotFont16 kanji;
    if (!kanji.open(dir + QStringLiteral("/shnmk16.pcf.gz")))
        QSKIP("xfonts-shinonome is not installed");
    QImage r = DotRaster16::blankRaster();
    // 一 (JIS 0x306C): one horizontal stroke across the cell, two rows at most.
    QCOMPARE(kanji.draw(r, 0, 0, 0x306C), 16);
    int rows = 0, widest = 0;
    for (int y = 0; y < 16; ++y) {
        const int n = inkCount(r, QRect(0, y, 16, 1));
        rows += n > 0;
        widest = std::max(widest, n);
    }
    QVERIFY2(rows >= 1 && rows <= 2, qPrintable(QString::number(rows)));
    QVERIFY(widest >= 12);
    // 。 (0x2123) sits in the lower left of its cell.
    r = DotRaster16::blankRaster();
    kanji.draw(r, 0, 0, 0x2123);
    QVERIFY(inkCount(r, QRect(0, 8, 8, 8)) > 0);
    // Total ink minus the ink of the lower left quarter must be 0, so no dot lies in the other
    // three.
    QCOMPARE(inkCount(r) - inkCount(r, QRect(0, 8, 8, 8)), 0);
    // The single-byte face advances half a cell.
    DotFont16 single;
    QVERIFY(single.open(dir + QStringLiteral("/shnm8x16r.pcf.gz")));
    r = DotRaster16::blankRaster();
    QCOMPARE(single.draw(r, 0, 0, 'A'), 8);
    QVERIFY(inkCount(r, QRect(0, 0, 8, 16)) > 10);
    QCOMPARE(inkCount(r, QRect(8, 0, 8, 16)), 0);
    // Half-width katakana are JIS X 0201 bytes.
    r = DotRaster16::blankRaster();
    QCOMPARE(single.draw(r, 0, 0, 0xB1), 8); // ｱ
    QVERIFY(inkCount(r) > 5);
}

void TestDotRaster::bitmapFaceMissingFileOrGlyph()
{
    DotFont16 none;
    QVERIFY(!none.open(QStringLiteral("/nonexistent/shnmk16.pcf.gz")));
    // A FIFO in a face's place is refused at once, not waited on.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("shnmk16.pcf.gz"));
    // Opening a FIFO for reading normally blocks until a writer appears, so a face that did so
    // would hang the test. /dev/zero below is the opposite case, a file that opens at once but has
    // no end.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!none.open(fifo));
    QVERIFY(!none.open(QStringLiteral("/dev/zero")));
    QImage r = DotRaster16::blankRaster();
    // -1 tells a missing face or glyph apart from an advance of 8 or 16. The ink count further
    // down shows that such calls leave the raster blank.
    QCOMPARE(none.draw(r, 0, 0, 0x3021), -1);
    DotFont16 kanji;
    if (!kanji.open(ShinonomeRaster::defaultFolder() + QStringLiteral("/shnmk16.pcf.gz")))
        QSKIP("xfonts-shinonome is not installed");
    QVERIFY(!kanji.hasGlyph(0));
    QVERIFY(!kanji.hasGlyph(0x7F7F));
    QCOMPARE(kanji.draw(r, 0, 0, 0x7F7F), -1);
    QCOMPARE(inkCount(r), 0);
    // A glyph drawn partly outside is clipped, not a crash.
    QVERIFY(kanji.draw(r, 10, -10, 0x3021) == 16);
}

void TestDotRaster::shinonomeSingleBytesSideBySide()
{
    ShinonomeRaster src;
    if (!src.available())
        QSKIP("xfonts-shinonome is not installed");
    const QImage r = print(src, QStringLiteral("AB"));
    QVERIFY(inkCount(r, QRect(0, 0, 8, 16)) > 10);
    QVERIFY(inkCount(r, QRect(8, 0, 8, 16)) > 10);
    QVERIFY(print(src, QStringLiteral("A")) != r);
    QCOMPARE(greyCount(r), 0);
}

void TestDotRaster::shinonomeFacesAndBold()
{
    ShinonomeRaster src;
    if (!src.available())
        QSKIP("xfonts-shinonome is not installed");
    const QString eki = QStringLiteral("駅");
    const QImage g = print(src, eki, DotFace::Gothic);
    const QImage m = print(src, eki, DotFace::Mincho);
    const QImage gb = print(src, eki, DotFace::Gothic, true);
    QVERIFY(inkCount(g) > 40);
    QVERIFY(g != m);
    QVERIFY(inkCount(gb) > inkCount(g));
    QVERIFY(inkCount(print(src, eki, DotFace::Mincho, true)) > inkCount(m));
    // As the display uses it: "丨" (printed for "ー") and "①" are not in the
    // bitmap faces and come from IPA.
    const QString problems = sheetProblems(
        ShinonomeRaster(ShinonomeRaster::defaultFolder(),
                        std::make_shared<QtFontRaster>(QStringLiteral("IPAGothic"), QStringLiteral("IPAMincho"))),
        QStringLiteral("shinonome"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestDotRaster::shinonomeFallsBackForMissingGlyphs()
{
    auto recorder = std::make_shared<RecordingRaster>();
    ShinonomeRaster src(ShinonomeRaster::defaultFolder(), recorder);
    if (!src.available())
        QSKIP("xfonts-shinonome is not installed");
    QImage r = DotRaster16::blankRaster();
    src.print(r, 0, 0, QStringLiteral("駅"), DotFace::Gothic, false);
    // 駅 is in the bitmap face, so the fallback must not be asked.
    QVERIFY(recorder->printed.isEmpty());
    // NEC row 13 and the NEC/IBM kanji are not in JIS X 0208.
    src.print(r, 0, 0, QStringLiteral("①"), DotFace::Gothic, false);
    src.print(r, 3, -2, QStringLiteral("髙"), DotFace::Gothic, false);
    // A comes from the single-byte face and advances 8, so the fallback is asked for ① at column
    // 8. The position 3,-2 of the call above is handed on unchanged.
    src.print(r, 0, 0, QStringLiteral("A①"), DotFace::Gothic, false);
    QCOMPARE(recorder->printed,
             (QStringList{QStringLiteral("①@0,0"), QStringLiteral("髙@3,-2"), QStringLiteral("①@8,0")}));
    // Without a fallback the character is simply left out.
    ShinonomeRaster bare;
    QCOMPARE(inkCount(print(bare, QStringLiteral("①"))), 0);
}

// Unpacking all six faces at the first name cost start-up time and 1.9 MB
// for the four that the default face rule never uses.
void TestDotRaster::shinonomeOpensOnlyTheFacesUsed()
{
    ShinonomeRaster src;
    if (!src.available())
        QSKIP("xfonts-shinonome is not installed");
    // available() has already run, so this also shows that asking for it opens no face.
    QCOMPARE(src.openFaces(), 0);
    print(src, QStringLiteral("駅"), DotFace::Gothic);
    QCOMPARE(src.openFaces(), 1);
    // Kanji and single-byte characters come from separate files, so AB opens a second face, while
    // 本町 reuses the first. Mincho bold below is the third.
    print(src, QStringLiteral("AB"), DotFace::Gothic);
    print(src, QStringLiteral("本町"), DotFace::Gothic);
    QCOMPARE(src.openFaces(), 2);
    print(src, QStringLiteral("駅"), DotFace::Mincho, true);
    QCOMPARE(src.openFaces(), 3);
}

void TestDotRaster::shinonomeUnreadableFaceFallsBack()
{
    // Six files of the right names that are no fonts: chosen, then each
    // character prints with the fallback.
    QTemporaryDir dir;
    // available() goes by these six files being there, not by their content. Each QFile closes at
    // the end of its pass, which writes the text out before the raster looks at it.
    for (const char *name : {"shnmk16", "shnmk16b", "shnmk16min", "shnmk16minb", "shnm8x16r", "shnm8x16rb"}) {
        QFile f(dir.filePath(QLatin1String(name) + QStringLiteral(".pcf.gz")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a font");
    }
    auto recorder = std::make_shared<RecordingRaster>();
    ShinonomeRaster src(dir.path(), recorder);
    QVERIFY(src.available());
    QImage r = DotRaster16::blankRaster();
    src.print(r, 0, 0, QStringLiteral("駅A"), DotFace::Gothic, false);
    // 駅 still advances 16 when the fallback prints it, which puts A at column 16.
    QCOMPARE(recorder->printed, (QStringList{QStringLiteral("駅@0,0"), QStringLiteral("A@16,0")}));
    QCOMPARE(src.openFaces(), 0);
    // A missing file is no source at all.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("shnmk16b.pcf.gz"))));
    QVERIFY(!ShinonomeRaster(dir.path()).available());
}

void TestDotRaster::ipaWithoutSmoothing()
{
    QtFontRaster ipa(QStringLiteral("IPAGothic"), QStringLiteral("IPAMincho"));
    if (!ipa.available())
        QSKIP("fonts-ipafont is not installed");
    for (DotFace face : {DotFace::Gothic, DotFace::Mincho}) {
        for (bool bold : {false, true}) {
            const QImage r = print(ipa, QStringLiteral("駅"), face, bold);
            QCOMPARE(greyCount(r), 0);
            QVERIFY(inkCount(r) > 30);
        }
    }
    QVERIFY(print(ipa, QStringLiteral("駅"), DotFace::Gothic) != print(ipa, QStringLiteral("駅"), DotFace::Mincho));
    QVERIFY(inkCount(print(ipa, QStringLiteral("中"), DotFace::Gothic, true))
            > inkCount(print(ipa, QStringLiteral("中"), DotFace::Gothic)));
    // The character cell's top is the print position: 一 stays in the upper
    // part of the raster when printed 6 rows up.
    const QImage up = DotRaster16::blankRaster();
    QImage r = up;
    ipa.print(r, 0, -6, QStringLiteral("一"), DotFace::Gothic, false);
    QVERIFY(inkCount(r, QRect(0, 0, 16, 8)) > 0);
    QCOMPARE(inkCount(r, QRect(0, 8, 16, 8)), 0);
    const QString problems = sheetProblems(ipa, QStringLiteral("ipa"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    // Installed faces are found case aside, as everywhere else; a name that
    // is no installed face (Qt would substitute one) is no source.
    QVERIFY(QtFontRaster(QStringLiteral("ipagothic"), QStringLiteral("IPAMINCHO")).available());
    QVERIFY(!QtFontRaster(QStringLiteral("IPAGothic"), QStringLiteral("IPAMincho Nonexistent")).available());
}

void TestDotRaster::systemFacesWhenInstalled()
{
    QtFontRaster ms(dotFaceName(DotFace::Gothic), dotFaceName(DotFace::Mincho));
    if (!ms.available())
        QSKIP("ＭＳ ゴシック / ＭＳ 明朝 are not installed");
    const QImage r = print(ms, QStringLiteral("駅"));
    QCOMPARE(greyCount(r), 0);
    QVERIFY(inkCount(r) > 30);
    const QString problems = sheetProblems(ms, QStringLiteral("ms"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestDotRaster::defaultSourceOnThisMachine()
{
    const QString chosen = defaultDotRaster()->sourceName();
    // The expected source is worked out from what is installed, in the order system faces, bitmap
    // set, IPA, so the test holds on machines with different fonts. The last branch expects the
    // IPA name without checking that those fonts are there.
    if (QtFontRaster(dotFaceName(DotFace::Gothic), dotFaceName(DotFace::Mincho)).available())
        QCOMPARE(chosen, dotFaceName(DotFace::Gothic) + QLatin1Char('/') + dotFaceName(DotFace::Mincho));
    else if (ShinonomeRaster().available())
        QCOMPARE(chosen, QStringLiteral("shinonome 16"));
    else
        QCOMPARE(chosen, QStringLiteral("IPAGothic/IPAMincho"));
}

QTEST_MAIN(TestDotRaster)
#include "tst_DotRaster.moc"
