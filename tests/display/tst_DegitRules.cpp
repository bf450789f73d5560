/*
 * Checks the rules that turn a stored value into the text for a row of digit positions. The table
 * rows pass through addTextColumns and fetchRules into a DegitRules, and the text that comes back
 * is compared with its blanks written as dots. Two forms are covered: the cell text, which fills
 * the whole width of the row, and the compact text, which has no padding on the left. The value
 * comparisons and the rounding have tests of their own.
 */
#include "display/DegitRules.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lit texts are written with '.' for a blank position, as in the rules' table.
static QString dots(QString s)
{
    // Works on a by-value copy, so the caller's text stays as it was. Padding, blanks typed in the
    // value and decimal points all end up as dots: in ".1.5" the first is padding and the second
    // the decimal point.
    return s.replace(u' ', u'.');
}

// The text tables: a value, the four rules, and the lit text.
static void addTextColumns()
{
    // Rows must stream their values in this column order. The rule columns are int so that rows
    // can use plain literals.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("keta");
    QTest::addColumn<QString>("lit");
}

// Works just in a test whose table came from addTextColumns, because QFETCH finds the columns of
// the current row by name. The values are narrowed to int16_t here, and the braces depend on the
// member order of DegitRules.
static DegitRules fetchRules()
{
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(int, keta);
    return DegitRules{int16_t(zeroMode), int16_t(fillZero), int16_t(shift), int16_t(keta)};
}

class TestDegitRules : public QObject {
    Q_OBJECT
private slots:
    void cellText_data();
    void cellText();
    void blankIsNeverZero_data();
    void blankIsNeverZero();
    void compactText_data();
    void compactText();
    void comparisons_data();
    void comparisons();
    void rounding();
};

// Taken together, the rows give the order of the steps: the zero rule picks the text, the fill
// adds zeros, the shift appends blanks on the right, and the result is cut or padded on the left
// to keta characters. For 5 with fill 2, shift 1 and keta 4 that is "5", "05", "05 " and " 05 ",
// written ".05.".
void TestDegitRules::cellText_data()
{
    addTextColumns();

    // The rules' own examples (4 positions).
    QTest::newRow("230") << QVariant(230) << 0 << 0 << 0 << 4 << ".230";
    QTest::newRow("230 shift 1") << QVariant(230) << 0 << 0 << 1 << 4 << "230.";
    QTest::newRow("5 fill 3") << QVariant(5) << 0 << 3 << 0 << 4 << ".005";
    QTest::newRow("0 mode 0") << QVariant(0) << 0 << 0 << 0 << 4 << "....";
    QTest::newRow("0 mode 1 fill 3") << QVariant(0) << 1 << 3 << 0 << 4 << ".000";
    QTest::newRow("-1 mode 2") << QVariant(-1) << 2 << 0 << 0 << 4 << "...0";
    QTest::newRow("0 mode 2") << QVariant(0) << 2 << 0 << 0 << 4 << "....";
    QTest::newRow("empty text mode 3") << QVariant(QString()) << 3 << 0 << 0 << 4 << "...0";
    QTest::newRow("five digits") << QVariant(12345) << 0 << 0 << 0 << 4 << "2345";

    // Further cases of the same rules.
    QTest::newRow("-1 fill 3 keeps the sign in front") << QVariant(-1) << 0 << 3 << 0 << 4 << "-001";
    QTest::newRow("-1 mode 3") << QVariant(-1) << 3 << 0 << 0 << 4 << "...0";
    QTest::newRow("-1 mode 1 is shown") << QVariant(-1) << 1 << 0 << 0 << 4 << "..-1";
    // QVariant() is no value at all, unlike the empty text above. It compares equal to 0, so modes
    // 0 and 2 blank it, while mode 1 shows a 0.
    QTest::newRow("nothing mode 1") << QVariant() << 1 << 0 << 0 << 4 << "...0";
    QTest::newRow("nothing mode 0") << QVariant() << 0 << 0 << 0 << 4 << "....";
    QTest::newRow("nothing mode 2 (equals 0)") << QVariant() << 2 << 0 << 0 << 4 << "....";
    QTest::newRow("empty text mode 2 stays empty") << QVariant(QString(u""_s)) << 2 << 0 << 0 << 4 << "....";
    QTest::newRow("mode -1 applies no rule") << QVariant(0) << -1 << 0 << 0 << 4 << "...0";
    QTest::newRow("mode 7 applies no rule") << QVariant(0) << 7 << 0 << 0 << 4 << "...0";
    QTest::newRow("16-bit zero as stored") << QVariant::fromValue<int16_t>(0) << 0 << 0 << 0 << 4 << "....";
    QTest::newRow("fill above keta keeps the last digits") << QVariant(5) << 0 << 6 << 0 << 4 << "0005";
    QTest::newRow("negative fill is no fill") << QVariant(5) << 0 << -2 << 0 << 4 << "...5";
    QTest::newRow("shift of keta blanks all") << QVariant(230) << 0 << 0 << 4 << 4 << "....";
    QTest::newRow("shift beyond keta blanks all") << QVariant(230) << 0 << 0 << 9 << 4 << "....";
    QTest::newRow("negative shift adds nothing") << QVariant(230) << 0 << 0 << -2 << 4 << ".230";
    QTest::newRow("shift and fill") << QVariant(5) << 0 << 2 << 1 << 4 << ".05.";
    QTest::newRow("row of eights") << QVariant(u"8888"_s) << 0 << 0 << 0 << 4 << "8888";
    QTest::newRow("eights beyond keta") << QVariant(u"88888888"_s) << 3 << 0 << 0 << 4 << "8888";
    QTest::newRow("route text kept as typed") << QVariant(u"012"_s) << 0 << 0 << 0 << 4 << ".012";
    QTest::newRow("route text filled") << QVariant(u"12"_s) << 0 << 3 << 0 << 4 << ".012";
    QTest::newRow("text 0 reads as 0") << QVariant(u"0"_s) << 0 << 0 << 0 << 4 << "....";
    QTest::newRow("text -1 reads as -1") << QVariant(u" -1 "_s) << 2 << 0 << 0 << 4 << "...0";
    QTest::newRow("numeric text with blanks filled") << QVariant(u" 7 "_s) << 0 << 2 << 0 << 4 << "..07";
    // Neither the zero rule nor the fill touches a text that is no number, so fill 3 leaves "AB"
    // at two characters.
    QTest::newRow("letters are no number") << QVariant(u"AB"_s) << 1 << 3 << 0 << 4 << "..AB";
    QTest::newRow("fraction plain") << QVariant(1.5) << 0 << 0 << 0 << 4 << ".1.5";
    // The fill needs a whole number, and here halves go up: 2.5 becomes 3, then "03".
    // degitRoundHalfEven gives 2 for the same value, so one rounding cannot replace the other.
    QTest::newRow("fraction filled, half up") << QVariant(2.5) << 0 << 2 << 0 << 4 << "..03";
    QTest::newRow("whole double") << QVariant(230.0) << 0 << 0 << 0 << 4 << ".230";
    QTest::newRow("2 positions") << QVariant(7) << 0 << 0 << 0 << 2 << ".7";
    QTest::newRow("keta 0 has no positions") << QVariant(7) << 0 << 0 << 0 << 0 << "";
    QTest::newRow("negative keta has no positions") << QVariant(7) << 0 << 0 << 0 << -3 << "";
}

void TestDegitRules::cellText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, lit);
    const DegitRules rules = fetchRules();
    const QVariant before = value;
    QCOMPARE(dots(degitDisplayText(value, rules)), lit);
    QCOMPARE(value, before); // the value itself is never changed
}

void TestDegitRules::blankIsNeverZero_data()
{
    QTest::addColumn<int>("zeroMode");
    for (int m : {-1, 0, 1, 2, 3, 4})
        QTest::addRow("mode %d", m) << m;
}

void TestDegitRules::blankIsNeverZero()
{
    QFETCH(int, zeroMode);
    // With fill 3 a blank mistaken for the number 0 could come out as "000", so both cases are
    // tried.
    for (int fill : {0, 3}) {
        const DegitRules rules{int16_t(zeroMode), int16_t(fill), 0, 4};
        QCOMPARE(dots(degitDisplayText(QVariant(u" "_s), rules)), u"...."_s);
    }
}

void TestDegitRules::compactText_data()
{
    addTextColumns();
    QTest::newRow("short value not padded") << QVariant(5) << 0 << 0 << 0 << 2 << "5";
    QTest::newRow("cut to the last digits") << QVariant(230) << 0 << 0 << 0 << 2 << "30";
    QTest::newRow("clock minutes filled") << QVariant(7) << 0 << 2 << 0 << 2 << "07";
    // The left is not padded, but the blank from the shift stays: "23" becomes "23 ", three
    // characters although keta is 4.
    QTest::newRow("shift blanks kept") << QVariant(23) << 0 << 0 << 1 << 4 << "23.";
    QTest::newRow("zero rule 1") << QVariant(QString()) << 1 << 0 << 0 << 2 << "0";
    QTest::newRow("zero rule 0") << QVariant(0) << 0 << 0 << 0 << 2 << "";
    QTest::newRow("one blank") << QVariant(u" "_s) << 3 << 0 << 0 << 2 << ".";
    QTest::newRow("preview text") << QVariant(u"123"_s) << 0 << 0 << 0 << 4 << "123";
}

void TestDegitRules::compactText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, lit);
    const DegitRules rules = fetchRules();
    QCOMPARE(dots(degitCompactText(value, rules)), lit);
}

void TestDegitRules::comparisons_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("emptyText");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("equalsZero");
    QTest::addColumn<bool>("equalsMinusOne");
    // The one row that equals 0 without being numeric.
    QTest::newRow("nothing") << QVariant() << true << false << true << false;
    QTest::newRow("null text") << QVariant(QString()) << true << false << false << false;
    QTest::newRow("one blank") << QVariant(u" "_s) << false << false << false << false;
    QTest::newRow("number 0") << QVariant(0) << false << true << true << false;
    QTest::newRow("number -1") << QVariant(-1) << false << true << false << true;
    QTest::newRow("double 0") << QVariant(0.0) << false << true << true << false;
    QTest::newRow("eights") << QVariant(u"8888"_s) << false << true << false << false;
    QTest::newRow("signed text") << QVariant(u"+3"_s) << false << true << false << false;
    // Stricter than a general number parser: separators, exponents and currency signs are refused,
    // while the "+3" above is accepted.
    QTest::newRow("thousands separator") << QVariant(u"1,000"_s) << false << false << false << false;
    QTest::newRow("exponent") << QVariant(u"1e3"_s) << false << false << false << false;
    QTest::newRow("yen sign") << QVariant(u"¥100"_s) << false << false << false << false;
    QTest::newRow("lone sign") << QVariant(u"-"_s) << false << false << false << false;
}

void TestDegitRules::comparisons()
{
    QFETCH(QVariant, value);
    QFETCH(bool, emptyText);
    QFETCH(bool, numeric);
    QFETCH(bool, equalsZero);
    QFETCH(bool, equalsMinusOne);
    QCOMPARE(degitIsEmptyText(value), emptyText);
    QCOMPARE(degitIsNumeric(value), numeric);
    QCOMPARE(degitEquals(value, 0), equalsZero);
    QCOMPARE(degitEquals(value, -1), equalsMinusOne);
}

void TestDegitRules::rounding()
{
    QCOMPARE(degitRoundHalfEven(2.5), 2);
    QCOMPARE(degitRoundHalfEven(3.5), 4);
    QCOMPARE(degitRoundHalfEven(-2.5), -2);
    QCOMPARE(degitRoundHalfEven(12.51), 13);
    // The cell's play rectangle: round(height × 1.14), halves to even.
    QCOMPARE(degitPlayBottom(20), 23);  // height × 1.14 = 22.8
    QCOMPARE(degitPlayBottom(25), 28);  // height × 1.14 = 28.5
    QCOMPARE(degitPlayBottom(75), 86);  // height × 1.14 = 85.5
    QCOMPARE(degitPlayBottom(10), 11);  // height × 1.14 = 11.4
}

QTEST_GUILESS_MAIN(TestDegitRules)
#include "tst_DegitRules.moc"
