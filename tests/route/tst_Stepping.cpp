/*
 * Checks decideStep, which takes a direction, the loaded route and the sound options and returns
 * whether the stop moves, the new position and an optional sound. The tests set currentStop
 * directly, counting from 0, and read the outcome from the returned decision. Each starts from a
 * fresh five-stop route, with different file names for the common step sound and the three column
 * sounds, so the name shows which rule chose it.
 */
#include "route/RouteFixtures.h"
#include "route/Stepping.h"

#include <QTest>

class TestStepping : public QObject {
    Q_OBJECT
private slots:
    void init();
    void bounds_data();
    void bounds();
    void soundAlways();
    void soundByColumn_data();
    void soundByColumn();
    void boundedByLoadedRows();

private:
    DataIo m_data;
    SoundOptionInfo m_sound;
};

void TestStepping::init()
{
    m_data = DataIo();
    m_data.setStops(makeRoute(5));
    // Set by hand because the route is not loaded through acceptRoute here; stepping looks at this
    // count as well as at the rows.
    m_data.route.stopCount = 5;
    m_sound = SoundOptionInfo{};
    m_sound.stepSound = QStringLiteral("step.wav");
    m_sound.stepSoundFor = {QStringLiteral("one.wav"), QStringLiteral("two.wav"), QStringLiteral("three.wav")};
}

void TestStepping::bounds_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("dir");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("to");
    // Direction 0 is back and 1 is forward. Positions run from 0 to 4, and a step past either end
    // is refused rather than wrapped round.
    QTest::newRow("back at the first stop") << 0 << 0 << false << 0;
    QTest::newRow("forward at the last stop") << 4 << 1 << false << 4;
    QTest::newRow("forward") << 0 << 1 << true << 1;
    QTest::newRow("back") << 4 << 0 << true << 3;
}

void TestStepping::bounds()
{
    QFETCH(int, from);
    QFETCH(int, dir);
    QFETCH(bool, moved);
    QFETCH(int, to);
    m_data.route.currentStop = int16_t(from);
    StepDecision d = decideStep(StepDirection(dir), m_data, m_sound);
    QCOMPARE(d.moved, moved);
    // The new position is compared only for a step that moves; a refused one must carry no sound.
    if (moved)
        QCOMPARE(int(d.newCurrentStop), to);
    else
        QVERIFY2(!d.sound, "a step that does not move plays nothing");
}

void TestStepping::soundAlways()
{
    m_data.route.currentStop = 1;
    // stepAlways is left at its default, which must already select the common sound. stepSync
    // decides whether the caller waits for it to finish.
    m_sound.stepSync = kSelected;
    m_sound.stepAsync = 0;
    StepDecision d = decideStep(StepDirection::Forward, m_data, m_sound);
    QVERIFY(d.sound);
    QCOMPARE(d.sound->file, QStringLiteral("step.wav"));
    QVERIFY(d.sound->wait);
}

// Data column 150 of stop s holds s % 4: stop 1 → 1, 2 → 2, 3 → 3, 4 → 0, 5 → 1.
void TestStepping::soundByColumn_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("dir");
    QTest::addColumn<QString>("file"); // empty: silent
    // From position 0 the step reaches position 1, which is stop 2. Its column holds 2, and value
    // 2 picks the second file, two.wav.
    QTest::newRow("forward reads the stop reached") << 0 << 1 << QStringLiteral("two.wav");
    QTest::newRow("back reads the previous stop") << 3 << 0 << QStringLiteral("three.wav");
    // Position 2 leads to stop 4, where 4 % 4 is 0, and 0 has no file.
    QTest::newRow("value 0 is silent") << 2 << 1 << QString();
    QTest::newRow("value 1") << 3 << 1 << QStringLiteral("one.wav");
}

void TestStepping::soundByColumn()
{
    QFETCH(int, from);
    QFETCH(int, dir);
    QFETCH(QString, file);
    m_sound.stepAlways = 0;
    m_sound.stepByColumn = kSelected;
    // Counts from 0, so 149 is data column 150.
    m_sound.stepColumn = 149;
    m_data.route.currentStop = int16_t(from);
    StepDecision d = decideStep(StepDirection(dir), m_data, m_sound);
    QVERIFY(d.moved);
    QCOMPARE(d.sound ? d.sound->file : QString(), file);
    QVERIFY(!d.sound || !d.sound->wait);
}

void TestStepping::boundedByLoadedRows()
{
    // A count larger than the rows loaded never lets the stop leave them.
    m_data.route.stopCount = 301;
    m_data.route.currentStop = 4;
    QVERIFY(!decideStep(StepDirection::Forward, m_data, m_sound).moved);
    // The position lies far beyond the five loaded rows. Stepping back goes to the last of them,
    // position 4, and not to 299.
    m_data.route.currentStop = 300;
    StepDecision d = decideStep(StepDirection::Back, m_data, m_sound);
    QVERIFY(d.moved);
    QCOMPARE(int(d.newCurrentStop), 4);
}

QTEST_GUILESS_MAIN(TestStepping)
#include "tst_Stepping.moc"
