#include "panel/SeirikenLabels.h"
#include "platform/Fonts.h"

#include <QFontInfo>
#include <QTest>

#include <map>

Q_DECLARE_METATYPE(LabelFace)

namespace {
// The labels after applying the writes of one style to labels that all start
// as "?" in face "?".
struct Labels {
    std::map<int, QString> text;
    std::map<int, LabelFace> face;
};
Labels apply(int16_t mode, int16_t pad)
{
    Labels l;
    for (int n = 1; n <= 70; ++n) {
        l.text[n] = QStringLiteral("?");
        l.face[n] = LabelFace{QStringLiteral("?"), 0};
    }
    for (const LabelWrite &w : seirikenLabelWrites(mode, pad)) {
        if (w.face)
            l.face[w.label] = *w.face;
        if (w.text)
            l.text[w.label] = *w.text;
    }
    return l;
}
const LabelFace kNum{kLabelNumFace, 15};
const LabelFace kWord{QStringLiteral("ＭＳ Ｐゴシック"), 13};
} // namespace

class TestSeirikenLabels : public QObject {
    Q_OBJECT
private slots:
    void numberText_data();
    void numberText();
    void styles_data();
    void styles();
    void labelsBeyondOneKeepTheirFace();
    void outOfRangeStyles();
    void standInFontKeepsTheDesignName();
};

void TestSeirikenLabels::numberText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("pad");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << false << QStringLiteral("１");
    QTest::newRow("1 padded") << 1 << true << QStringLiteral("０１");
    QTest::newRow("0 padded") << 0 << true << QStringLiteral("００");
    QTest::newRow("9 padded") << 9 << true << QStringLiteral("０９");
    QTest::newRow("70 padded stays") << 70 << true << QStringLiteral("７０");
    QTest::newRow("70") << 70 << false << QStringLiteral("７０");
}

void TestSeirikenLabels::numberText()
{
    QFETCH(int, number);
    QFETCH(bool, pad);
    QFETCH(QString, text);
    QCOMPARE(seirikenNumberText(number, pad), text);
}

void TestSeirikenLabels::styles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("pad");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<LabelFace>("face1");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label10");
    QTest::addColumn<QString>("label70");
    const QString word = QStringLiteral("ＭＳ Ｐゴシック");
    QTest::newRow("0 1,2,3") << 0 << 0 << "１" << kNum << "２" << "１０" << "７０";
    QTest::newRow("0 padded") << 0 << 1 << "０１" << kNum << "０２" << "１０" << "７０";
    QTest::newRow("1 0,1,2") << 1 << 0 << "０" << kNum << "１" << "９" << "６９";
    QTest::newRow("1 padded") << 1 << 1 << "００" << kNum << "０１" << "０９" << "６９";
    QTest::newRow("2 なし 1,2") << 2 << 0 << "な し" << kWord << "１" << "９" << "６９";
    QTest::newRow("3 なし 2,3") << 3 << 0 << "な し" << kWord << "２" << "１０" << "７０";
    QTest::newRow("4 無券 1,2") << 4 << 0 << "無 券" << kWord << "１" << "９" << "６９";
    QTest::newRow("5 無券 2,3") << 5 << 1 << "無 券" << kWord << "０２" << "１０" << "７０";
    QTest::newRow("6 券なし 1,2") << 6 << 0 << "券なし" << kWord << "１" << "９" << "６９";
    QTest::newRow("7 券なし 2,3") << 7 << 0 << "券なし" << kWord << "２" << "１０" << "７０";
    QTest::newRow("8 券無し 1,2") << 8 << 1 << "券無し" << kWord << "０１" << "０９" << "６９";
    QTest::newRow("9 券無し 2,3") << 9 << 0 << "券無し" << kWord << "２" << "１０" << "７０";
    QTest::newRow("10 plain 1,2") << 10 << 0 << "" << kWord << "１" << "９" << "６９";
    QTest::newRow("11 plain 2,3") << 11 << 0 << "" << kWord << "２" << "１０" << "７０";
}

void TestSeirikenLabels::styles()
{
    QFETCH(int, mode);
    QFETCH(int, pad);
    QFETCH(QString, label1);
    QFETCH(LabelFace, face1);
    QFETCH(QString, label2);
    QFETCH(QString, label10);
    QFETCH(QString, label70);
    const Labels l = apply(int16_t(mode), int16_t(pad));
    QCOMPARE(l.text.at(1), label1);
    QCOMPARE(l.face.at(1), face1);
    QCOMPARE(l.text.at(2), label2);
    QCOMPARE(l.text.at(10), label10);
    QCOMPARE(l.text.at(70), label70);
    // Every label is written, and the numbers run on without a gap.
    for (int n = 1; n <= 70; ++n)
        QVERIFY2(l.text.at(n) != QStringLiteral("?"), qPrintable(QString::number(n)));
    const int offset = (mode == 0 || (mode >= 3 && mode % 2 == 1)) ? 0 : 1;
    for (int n = 2; n <= 70; ++n)
        QCOMPARE(l.text.at(n), seirikenNumberText(n - offset, pad != 0));
}

void TestSeirikenLabels::labelsBeyondOneKeepTheirFace()
{
    for (int mode = -1; mode <= 12; ++mode)
        for (const LabelWrite &w : seirikenLabelWrites(int16_t(mode), 0))
            if (w.label != 1)
                QVERIFY(!w.face.has_value());
    // Back from a word style to style 0: label 1 gets its number and face again.
    Labels l = apply(4, 0);
    QCOMPARE(l.face.at(1), kWord);
    for (const LabelWrite &w : seirikenLabelWrites(0, 0)) {
        if (w.face)
            l.face[w.label] = *w.face;
        if (w.text)
            l.text[w.label] = *w.text;
    }
    QCOMPARE(l.face.at(1), kNum);
    QCOMPARE(l.text.at(1), QStringLiteral("１"));
}

void TestSeirikenLabels::outOfRangeStyles()
{
    // Above the last style: label 1 blank in the word face, nothing else.
    auto above = seirikenLabelWrites(12, 1);
    QCOMPARE(above.size(), size_t(1));
    QCOMPARE(above[0], (LabelWrite{1, kWord, QString()}));
    QCOMPARE(seirikenLabelWrites(400, 0), above);
    // Negative: only label 1's face goes back to the number face.
    auto below = seirikenLabelWrites(-1, 0);
    QCOMPARE(below.size(), size_t(1));
    QCOMPARE(below[0], (LabelWrite{1, kNum, std::nullopt}));
}

void TestSeirikenLabels::standInFontKeepsTheDesignName()
{
    const QFont f = labelFont(kNum);
    QCOMPARE(f.families().first(), QStringLiteral("M_NumP1"));
    QCOMPARE(f.pointSize(), 15);
    QVERIFY(f.families().size() > 1); // something to fall back on
    // The board face is not shipped: IPA P Gothic draws, as the word face's.
    if (faceInstalled(kLabelNumFace) || faceInstalled(kLabelWordFace) || !faceInstalled(QStringLiteral("IPAPGothic")))
        QSKIP("a board face itself is installed, or IPA P Gothic is not");
    // By the face, not by the one name the locale lists it under.
    QVERIFY2(faceNames(QFontInfo(f).family()).contains(QStringLiteral("IPAPGothic")), qPrintable(QFontInfo(f).family()));
    const QString word = QFontInfo(labelFont(LabelFace{kLabelWordFace, 13})).family();
    QVERIFY2(faceNames(word).contains(QStringLiteral("IPAPGothic")), qPrintable(word));
}

QTEST_MAIN(TestSeirikenLabels)
#include "tst_SeirikenLabels.moc"
