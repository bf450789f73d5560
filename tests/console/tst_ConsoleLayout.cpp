// What the console's design implies beyond its numbers, so that a wrong number
// copied into the layout fails: every control lies inside its container and the
// window, no two keys overlap, and each digit list leaves its chosen digit in
// sight beside the list laid over it.
#include "console/ConsoleLayout.h"
#include "console/ConsolePlaces.h"
#include "console/ConsoleStyle.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>

#include <string>

using namespace ConsoleLayout;

namespace {

QString name(std::u16string_view v)
{
    return QString::fromUtf16(v.data(), qsizetype(v.size()));
}

bool isContainer(std::u16string_view n)
{
    for (const Place &p : kPlaces)
        if (p.parent == n)
            return true;
    return false;
}

bool startsWith(std::u16string_view n, std::u16string_view prefix)
{
    return n.substr(0, prefix.size()) == prefix;
}

// Keys: what a click acts on.
bool isKey(std::u16string_view n)
{
    for (std::u16string_view k : {u"CommandButton1(", u"Command", u"cmdTape", u"Option4(", u"Check"})
        if (startsWith(n, k))
            return true;
    return false;
}

bool isDigitList(std::u16string_view n)
{
    return startsWith(n, u"List2(") || startsWith(n, u"List3(");
}

bool overlap(const TwipRect &a, const TwipRect &b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height
        && b.top < a.top + a.height;
}

QString text(const TwipRect &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.left).arg(r.top).arg(r.width).arg(r.height);
}

// The rightmost pixel column, counted from the list's left edge, that the
// chosen digit inks, in a list made as the console makes its digit lists.
int digitInkRight(const TwipRect &place, int digit)
{
    QListWidget list;
    list.setFont(ConsoleStyle::gothic(12.75));
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list.setFrameShape(QFrame::NoFrame);
    list.setSelectionMode(QAbstractItemView::NoSelection);
    ConsoleStyle::setRole(&list, ConsoleStyle::kDigitList);
    for (int d = 0; d <= 9; ++d)
        list.addItem(QString::number(d));
    list.resize(place.toPixels().size());
    list.setCurrentRow(digit);
    list.scrollToItem(list.item(digit), QAbstractItemView::PositionAtTop);
    const QImage img = list.grab().toImage();
    // The border is one pixel; the right end of a list holds no digit.
    const QRgb background = img.pixel(img.width() - 3, img.height() / 2);
    int right = -1;
    for (int y = 1; y < img.height() - 1; ++y)
        for (int x = 1; x < img.width() - 1; ++x)
            if (qGray(img.pixel(x, y)) < qGray(background) - 96)
                right = std::max(right, x);
    return right;
}

} // namespace

class tst_ConsoleLayout : public QObject {
    Q_OBJECT
private slots:
    void controlsInsideContainers();
    void controlsInsideTheWindow();
    void keysDoNotOverlap();
    void chosenDigitsStayInSight();
};

void tst_ConsoleLayout::controlsInsideContainers()
{
    QStringList faults;
    for (const Place &p : kPlaces) {
        if (p.parent == kWindow)
            continue;
        const TwipRect &c = place(p.parent).twips;
        const TwipRect &r = p.twips;
        if (r.left < 0 || r.top < 0 || r.left + r.width > c.width || r.top + r.height > c.height)
            faults << QStringLiteral("%1 %2 leaves %3 %4").arg(name(p.name), text(r), name(p.parent), text(c));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void tst_ConsoleLayout::controlsInsideTheWindow()
{
    // The window shows the design width, and the ticket preview's width when
    // widened; a control lies wholly on one side of the design edge, so that
    // the narrow window never shows half of it.
    const int openClientWidth = kOuterWidthOpenTwips - (kOuterWidthTwips - kClientWidthTwips);
    QStringList faults;
    for (const Place &p : kPlaces) {
        if (isContainer(p.name))
            continue; // the entry pages start above the client area, behind the title
        const TwipRect r = placeInWindow(p.name);
        const int right = r.left + r.width;
        const bool straddles = r.left < kClientWidthTwips && right > kClientWidthTwips;
        if (r.left < 0 || r.top < 0 || r.top + r.height > kWindowClientHeightTwips || right > openClientWidth
            || straddles)
            faults << QStringLiteral("%1 %2 in the window").arg(name(p.name), text(r));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // The preview's controls are the ones beyond the design edge.
    for (std::u16string_view n : {u"Label4", u"picSeirikenPrev", u"Combo1"})
        QVERIFY2(placeInWindow(n).left >= kClientWidthTwips, qPrintable(name(n)));
}

void tst_ConsoleLayout::keysDoNotOverlap()
{
    QStringList faults;
    int keys = 0;
    for (size_t i = 0; i < kPlaces.size(); ++i) {
        if (!isKey(kPlaces[i].name))
            continue;
        ++keys;
        for (size_t j = i + 1; j < kPlaces.size(); ++j) {
            // Keys of the two entry pages never show together.
            if (!isKey(kPlaces[j].name) || kPlaces[j].parent != kPlaces[i].parent)
                continue;
            if (overlap(kPlaces[i].twips, kPlaces[j].twips))
                faults << QStringLiteral("%1 and %2").arg(name(kPlaces[i].name), name(kPlaces[j].name));
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Twelve keypad keys, two リセット, two steps, four announcement keys, three
    // backlight options, 表示消去, 深夜料金, the preview box, 設定... and ﾊﾞｰｼﾞｮﾝ.
    QCOMPARE(keys, 28);
    // The window-level groups leave the window's keys free, but for the one
    // place of the design where a key lies on a frame: ">>" on the top-right
    // corner of the backlight frame (the console raises it above the frame).
    QVERIFY(overlap(place(u"Check4").twips, place(kBacklightFrame).twips));
    for (std::u16string_view a : {kSliderFrame, kBacklightFrame, kTapeGroup})
        for (std::u16string_view b : {u"Check1", u"Command2(0)", u"Command2(1)", u"Command4", u"Command8", u"Check4"})
            if (!(a == kBacklightFrame && b == u"Check4"))
                QVERIFY2(!overlap(place(a).twips, place(b).twips), qPrintable(name(a) + u' ' + name(b)));
}

void tst_ConsoleLayout::chosenDigitsStayInSight()
{
    // Each list lies under the one made after it (to its right), which covers
    // all of it but a strip at its left; the digit must fit that strip.
    int lists = 0;
    for (const Place &p : kPlaces) {
        if (!isDigitList(p.name))
            continue;
        ++lists;
        int coveredFrom = p.twips.width; // from the list's left, in twips
        for (const Place &q : kPlaces)
            if (q.parent == p.parent && q.name != p.name && q.twips.left > p.twips.left
                && overlap(p.twips, q.twips))
                coveredFrom = std::min(coveredFrom, q.twips.left - p.twips.left);
        const int visiblePixels = twipsToPixels(coveredFrom);
        for (int digit : {0, 4, 8}) {
            const int ink = digitInkRight(p.twips, digit);
            QVERIFY2(ink > 0, qPrintable(QStringLiteral("%1: no digit %2 drawn").arg(name(p.name)).arg(digit)));
            qInfo("%s digit %d: ink to pixel %d, in sight up to %d", qPrintable(name(p.name)), digit, ink,
                  visiblePixels - 1);
            QVERIFY2(ink < visiblePixels,
                     qPrintable(QStringLiteral("%1: digit %2 reaches pixel %3, covered from pixel %4")
                                    .arg(name(p.name)).arg(digit).arg(ink).arg(visiblePixels)));
        }
    }
    QCOMPARE(lists, 8);
}

QTEST_MAIN(tst_ConsoleLayout)
#include "tst_ConsoleLayout.moc"
