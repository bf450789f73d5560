#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void installedFaceIsUsedItself();
    void segmentFacesHaveStandIns_data();
    void segmentFacesHaveStandIns();
    void unknownMissingFace();
};

void TestFonts::installedFaceIsUsedItself()
{
    if (!faceInstalled(u"DSEG7 Modern"_s))
        QSKIP("fonts-dseg is not installed");
    const FaceMatch m = matchFace(u"DSEG7 Modern"_s);
    QVERIFY(m.installed);
    QVERIFY(!m.standIn);
    QCOMPARE(m.font.family(), u"DSEG7 Modern"_s);
    QCOMPARE(m.emPerCell, 1.0);
    QCOMPARE(m.blank, QChar(u' '));
    // Names are matched exactly: a substitute the font system would pick
    // for a missing name does not count as installed.
    QVERIFY(!faceInstalled(u"DSEG7 Modern Nonexistent"_s));
    // Case aside: a face keeps its name however the settings spell it.
    QVERIFY(faceInstalled(u"dseg7 MODERN"_s));
}

void TestFonts::segmentFacesHaveStandIns_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::newRow("M_DegitA") << u"M_DegitA"_s << u"DSEG7 Classic"_s << false;
    QTest::newRow("M_DegitB") << u"M_DegitB"_s << u"DSEG7 Classic"_s << true;
    QTest::newRow("M_DegitC") << u"M_DegitC"_s << u"DSEG7 Modern"_s << false;
}

void TestFonts::segmentFacesHaveStandIns()
{
    QFETCH(QString, face);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    if (faceInstalled(face))
        QSKIP("the face itself is installed");
    if (!faceInstalled(family))
        QSKIP("fonts-dseg is not installed");
    const FaceMatch m = matchFace(face);
    QVERIFY(!m.installed);
    QVERIFY(m.standIn);
    QCOMPARE(QFontInfo(m.font).family(), family);
    QCOMPARE(QFontInfo(m.font).bold(), bold);
    QCOMPARE(m.blank, QChar(u'!'));
    // Inside the face's cell, clear of the lower part that the cells cut off.
    QVERIFY(m.emPerCell < 1.0);
    QVERIFY(m.topInCell + m.emPerCell <= 20.0 / 24.0);
    QCOMPARE(faceFont(face).family(), family);
}

void TestFonts::unknownMissingFace()
{
    const FaceMatch m = matchFace(u"NoSuchFace"_s);
    QVERIFY(!m.installed);
    QVERIFY(!m.standIn);
    QCOMPARE(m.font.family(), u"NoSuchFace"_s);
}

QTEST_MAIN(TestFonts)
#include "tst_Fonts.moc"
