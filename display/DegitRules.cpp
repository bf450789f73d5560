/*
 * Turns a stored value of varying type into the text a digit control lights up. degitRuledText()
 * applies the zero rule, then zero filling, then the shift, and the display and compact functions
 * cut its result to the digit count. The order matters, because each step works on what the one
 * before it returned. The rounding helpers at the end serve the drawing code and are independent
 * of the text rules.
 */
#include "display/DegitRules.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool parseDecimal(const QString &text, double *out)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)\s*$)"));
    if (!re.match(text).hasMatch())
        return false;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok && out)
        *out = v;
    return ok;
}

// Signed or unsigned whole-number types keep their exact value.
bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

bool numericValue(const QVariant &value, double *out)
{
    if (degitIsNumberType(value)) {
        *out = value.toDouble();
        return true;
    }
    // Only number types and decimal text count. An invalid value or a bool is not numeric.
    if (value.typeId() == QMetaType::QString)
        return parseDecimal(value.toString(), out);
    return false;
}

QString plainDecimal(double x)
{
    if (!std::isfinite(x))
        return QString::number(x);
    // Below 1e18 a whole value fits a long long, which prints without an exponent.
    if (x == std::floor(x) && std::fabs(x) < 1e18)
        return QString::number(static_cast<long long>(x));
    QString s = QString::number(x, 'f', 10);
    // There are always ten decimals here, so the loop stops at the point at the latest and cannot
    // eat zeros of the whole part: 2.5 goes from "2.5000000000" to "2.5".
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

} // namespace

bool degitIsNumberType(const QVariant &value)
{
    const int id = value.typeId();
    return isIntegerType(id) || id == QMetaType::Double || id == QMetaType::Float;
}

bool degitIsEmptyText(const QVariant &value)
{
    if (!value.isValid())
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty();
    return false;
}

bool degitIsNumeric(const QVariant &value)
{
    double v;
    return numericValue(value, &v);
}

bool degitEquals(const QVariant &value, int number)
{
    // An invalid value equals 0 and no other number, whereas empty text equals none.
    if (!value.isValid())
        return number == 0;
    double v;
    if (!numericValue(value, &v))
        return false;
    return v == double(number);
}

QString degitValueText(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    if (isIntegerType(value.typeId())) {
        // Through toLongLong() an unsigned value above the signed range would come out negative.
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            return QString::number(value.toULongLong());
        return QString::number(value.toLongLong());
    }
    if (degitIsNumberType(value))
        return plainDecimal(value.toDouble());
    return value.toString();
}

QVariant degitApplyZeroRule(const QVariant &value, int zeroMode)
{
    const QVariant zero(0);
    const QVariant emptyText{QString()};
    switch (zeroMode) {
    case 0:
        // Blanking gives empty text rather than a number, so zero filling later leaves it blank.
        if (degitIsEmptyText(value) || degitEquals(value, 0))
            return emptyText;
        break;
    case 1:
        if (degitIsEmptyText(value) || degitEquals(value, 0))
            return zero;
        break;
    case 2:
        // Returns at once, so a -1 shown as 0 is not then blanked by the test for 0. Empty text
        // passes through this mode unchanged.
        if (degitEquals(value, -1))
            return zero;
        if (degitEquals(value, 0))
            return emptyText;
        break;
    case 3:
        if (degitIsEmptyText(value) || degitEquals(value, 0) || degitEquals(value, -1))
            return zero;
        break;
    default:
        break;
    }
    return value;
}

QVariant degitApplyZeroFill(const QVariant &value, int fillZero)
{
    double v;
    // A value that is not numeric keeps its text; filling is for numbers only.
    if (fillZero <= 0 || !numericValue(value, &v))
        return value;
    QString digits;
    bool negative = false;
    if (std::isfinite(v) && std::fabs(v) < 1e18) {
        // Filling drops the fraction, with halves rounded away from zero: 2.5 filled to 3 gives
        // "003". The 1e18 limit keeps both the rounding and the negation within long long.
        const long long whole = std::llround(v);
        negative = whole < 0;
        digits = QString::number(negative ? -whole : whole);
    } else {
        negative = v < 0;
        digits = QString::number(std::fabs(v), 'f', 0);
    }
    if (digits.size() < fillZero)
        digits.prepend(QString(fillZero - digits.size(), u'0'));
    // The sign comes on top of the filled width: -5 filled to 3 is "-005", four characters.
    return QVariant(negative ? u'-' + digits : digits);
}

QString degitRuledText(const QVariant &value, const DegitRules &rules)
{
    // For the value 0 with mode 1, fill 2 and shift 1 the text goes "0", "00", "00 ".
    QVariant v = degitApplyZeroRule(value, rules.zeroMode);
    v = degitApplyZeroFill(v, rules.fillZero);
    QString text = degitValueText(v);
    if (rules.shift >= 1)
        text.append(QString(rules.shift, u' '));
    return text;
}

QString degitDisplayText(const QVariant &value, const DegitRules &rules)
{
    // Needed because right() with a negative count returns the whole string.
    if (rules.keta <= 0)
        return QString();
    QString text = degitRuledText(value, rules);
    // Overlong text loses its leading characters: with four digits "12345" shows "2345", while
    // "50" is padded to "  50".
    if (text.size() >= rules.keta)
        return text.right(rules.keta);
    return QString(rules.keta - text.size(), u' ') + text;
}

QString degitCompactText(const QVariant &value, const DegitRules &rules)
{
    if (rules.keta <= 0)
        return QString();
    // Not padded on the left, since drawCompactDegit() right-aligns the text by its measured
    // width.
    return degitRuledText(value, rules).right(rules.keta);
}

QString degitEights(int keta)
{
    return keta > 0 ? QString(keta, u'8') : QString();
}

int degitRoundHalfEven(double x)
{
    const double f = std::floor(x);
    const double diff = x - f;
    double r = f;
    // An exact half goes up only from an odd floor: 2.5 gives 2 and 3.5 gives 4.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0))
        r = f + 1;
    return int(r);
}

int degitPlayBottom(int clientHeight)
{
    // 1.14 × h in hundredths, so that exact halves round to even.
    const long long hundredths = static_cast<long long>(clientHeight) * 114;
    long long q = hundredths / 100;
    long long rem = hundredths % 100;
    // C++ division truncates towards zero, so a negative remainder is moved up to make q the
    // floor.
    if (rem < 0) {
        rem += 100;
        --q;
    }
    // A height of 25 gives 28.50 and stays at 28, while 75 gives 85.50 and goes to 86.
    if (rem > 50 || (rem == 50 && (q % 2 != 0)))
        ++q;
    return int(q);
}
