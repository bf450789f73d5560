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
    void facesAreFoundByEveryName_data();
    void facesAreFoundByEveryName();
    void programFontIsTheProportionalFace_data();
    void programFontIsTheProportionalFace();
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

void TestFonts::facesAreFoundByEveryName_data()
{
    // The IPA faces carry an English and a Japanese family name; Qt lists
    // only the one of the locale's language. Run under C.UTF-8 and ja_JP.UTF-8.
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");
    QTest::newRow("ＭＳ Ｐゴシック") << u"ＭＳ Ｐゴシック"_s << u"IPAPGothic"_s << u"IPA Pゴシック"_s;
    QTest::newRow("ＭＳ ゴシック") << u"ＭＳ ゴシック"_s << u"IPAGothic"_s << u"IPAゴシック"_s;
    QTest::newRow("ＭＳ 明朝") << u"ＭＳ 明朝"_s << u"IPAMincho"_s << u"IPA明朝"_s;
    QTest::newRow("M_NumP1") << u"M_NumP1"_s << u"IPAPGothic"_s << u"IPA Pゴシック"_s;
}

void TestFonts::facesAreFoundByEveryName()
{
    QFETCH(QString, face);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    if (faceInstalled(face))
        QSKIP("the face itself is installed");
    const bool listed = QFontDatabase::families().contains(english) || QFontDatabase::families().contains(japanese);
    if (!listed)
        QSKIP("fonts-ipafont is not installed");
    QVERIFY(faceInstalled(english));
    QVERIFY(faceInstalled(japanese));
    QVERIFY(faceInstalled(english.toLower()));
    QVERIFY(faceNames(english).contains(japanese));
    QVERIFY(faceNames(japanese).contains(english));
    // The stand-in is taken in every locale, and Qt draws with that face.
    const FaceMatch m = matchFace(face);
    QVERIFY(m.standIn);
    QVERIFY2(faceNames(QFontInfo(m.font).family()).contains(english), qPrintable(QFontInfo(m.font).family()));
    // An alias the font configuration maps onto the face is not the face.
    QVERIFY(faceNames(face).isEmpty());
}

void TestFonts::programFontIsTheProportionalFace_data()
{
    // The font system's default under ja_JP.UTF-8 is a monospaced Japanese
    // face, under C.UTF-8 a Latin one: menus and boxes take neither.
    QTest::addColumn<QFont>("system");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("pixels");
    QTest::newRow("points") << QFont(u"IPAGothic"_s, 11) << 11.0 << -1;
    QFont bold(u"DejaVu Sans"_s);
    bold.setPixelSize(15);
    bold.setBold(true);
    QTest::newRow("pixels, bold") << bold << -1.0 << 15;
}

void TestFonts::programFontIsTheProportionalFace()
{
    QFETCH(QFont, system);
    QFETCH(qreal, points);
    QFETCH(int, pixels);
    if (faceInstalled(u"ＭＳ Ｐゴシック"_s))
        QSKIP("the face itself is installed");
    if (!faceInstalled(u"IPAPGothic"_s))
        QSKIP("fonts-ipafont is not installed");
    const QFont f = programFont(system);
    const QFontInfo shown(f);
    QVERIFY2(faceNames(shown.family()).contains(u"IPAPGothic"_s), qPrintable(shown.family()));
    QVERIFY(!shown.fixedPitch());
    QVERIFY(!shown.bold());
    QCOMPARE(f.pointSizeF(), points);
    QCOMPARE(f.pixelSize(), pixels);
    const QFontMetrics metrics(f);
    QVERIFY(metrics.horizontalAdvance(u"i"_s) < metrics.horizontalAdvance(u"W"_s));
}

QTEST_MAIN(TestFonts)
#include "tst_Fonts.moc"
