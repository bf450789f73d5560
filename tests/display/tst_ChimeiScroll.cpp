#include "display/ChimeiScroll.h"

#include <QSet>
#include <QTest>

#include <algorithm>

using Intervals = QList<qint64>;

class TestChimeiScroll : public QObject {
    Q_OBJECT
private slots:
    void wakesExactlyWhenTheNextPixelIsDue_data();
    void wakesExactlyWhenTheNextPixelIsDue();
};

// The timer is armed for nextChange(): woken then, the canvas must have moved
// (a wake-up a millisecond early moved nothing and cost a whole frame), and a
// millisecond before, it must not have.
void TestChimeiScroll::wakesExactlyWhenTheNextPixelIsDue_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<Intervals>("intervals"); // between steps, in ms
    QTest::newRow("Speed 1") << 1 << Intervals{125};
    QTest::newRow("Speed 3") << 3 << Intervals{41, 42};
    QTest::newRow("Speed 5, the default") << 5 << Intervals{25};
    QTest::newRow("Speed 7") << 7 << Intervals{17, 18};
    QTest::newRow("Speed 9") << 9 << Intervals{13, 14};
    QTest::newRow("Speed 200") << 200 << Intervals{1};
}

void TestChimeiScroll::wakesExactlyWhenTheNextPixelIsDue()
{
    QFETCH(int, speed);
    QFETCH(Intervals, intervals);
    const int viewport = 194, canvas = 224;
    ChimeiScroll s;
    s.start(1000, viewport, 0);
    int16_t sp = int16_t(speed);
    s.advance(1000, sp, 0, viewport, canvas);
    QCOMPARE(s.phase(), ChimeiScroll::Phase::Moving);

    // The first step comes at the first millisecond (the top leaves its whole
    // pixel at once); the steady ones after it, through a wrap.
    qint64 now = 1000, last = -1;
    QSet<qint64> seen;
    for (int step = 0; step < 800; ++step) {
        const qint64 due = s.nextChange(now, speed);
        QVERIFY(due > now);
        const int top = s.top();
        const int wraps = s.wraps();
        s.advance(due - 1, sp, 0, viewport, canvas);
        QCOMPARE(s.top(), top);
        s.advance(due, sp, 0, viewport, canvas);
        if (s.wraps() != wraps) {
            QCOMPARE(s.top(), viewport);
            // The pause of 0 ms ends at once; motion starts again from the view's bottom.
            s.advance(due, sp, 0, viewport, canvas);
            last = -1;
            now = due;
            continue;
        }
        QVERIFY2(s.top() < top, qPrintable(QStringLiteral("step %1 at %2 ms moved nothing").arg(step).arg(due)));
        if (last >= 0 && s.top() == top - 1)
            seen.insert(due - last);
        last = due;
        now = due;
    }
    QVERIFY(s.wraps() >= 1);
    Intervals got = seen.values();
    std::sort(got.begin(), got.end());
    QCOMPARE(got, intervals);
}

QTEST_GUILESS_MAIN(TestChimeiScroll)
#include "tst_ChimeiScroll.moc"
