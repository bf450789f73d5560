#pragma once
// What a digit control lights, decided from its Value and display rules.
//
// A Value is a QVariant: invalid (holds nothing), a number (any integer or
// floating type), or a text (QString). The route core sends whole numbers as
// QVariant(int), route texts, QString() for the empty text and " " for one
// blank. Lit texts use ' ' for a blank position.
#include <QString>
#include <QVariant>

#include <cstdint>

struct DegitRules {
    int16_t zeroMode = 0;
    int16_t fillZero = 0;
    int16_t shift = 0;
    int16_t keta = 4;
    bool operator==(const DegitRules &) const = default;
};

// The empty text, or a value that holds nothing. A number never is.
bool degitIsEmptyText(const QVariant &value);

// True for a number type; false for texts, however they read.
bool degitIsNumberType(const QVariant &value);

// A number, or a text that reads as a decimal number: optional sign, digits
// with an optional fraction, blanks around it allowed. No thousands
// separators, exponents or currency signs; the empty text and blanks are not.
bool degitIsNumeric(const QVariant &value);

// The value compared with a number: a number by value, nothing as 0, a text
// when it reads as that number ("0", " -1 "); other texts equal no number.
bool degitEquals(const QVariant &value, int number);

// The value as text: a number in plain decimal (230 -> "230", 1.5 -> "1.5"),
// a text as it is, nothing as the empty text.
QString degitValueText(const QVariant &value);

// The first rule: the zero rule of the mode (0..3; any other mode changes nothing).
QVariant degitApplyZeroRule(const QVariant &value, int zeroMode);

// The second rule: a numeric value with at least `fillZero` digits, zeros after the
// sign; fractions are rounded to whole, halves away from zero. A fill of 0
// or below, or a value that is not numeric, leaves the value as it is.
QVariant degitApplyZeroFill(const QVariant &value, int fillZero);

// The three rules in turn (zero rule, zero fill, `shift` blanks appended) as text.
QString degitRuledText(const QVariant &value, const DegitRules &rules);

// The fare cell's lit text: the ruled text, then fitted to exactly `keta`
// positions (the last `keta` characters, or blanks in front). A `keta` of 0
// or below lights nothing and has no positions.
QString degitDisplayText(const QVariant &value, const DegitRules &rules);

// The compact digit's lit text: the ruled text, then cut to the last `keta`
// characters; a shorter text is not padded.
QString degitCompactText(const QVariant &value, const DegitRules &rules);

// `keta` eights: the unlit segments of every position.
QString degitEights(int keta);

// Whole-number rounding with halves to even, as the drawing sizes need.
int degitRoundHalfEven(double x);
// round(height × 1.14), halves to even, exact for whole heights.
int degitPlayBottom(int clientHeight);
