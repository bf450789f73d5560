/*
 * Turns ticket data into lists of bar and space widths by looking up the wide and narrow elements
 * of each character. Both encoders test the widths and the characters first and give back an empty
 * list on bad input, for which runsWidth is 0. Each character, digit pair and start or stop
 * pattern begins at an even index, so the even indexes are the bars.
 */
#include "ticket/Barcode.h"

#include <numeric>

namespace ticket {

namespace {

// One character of NW-7: bar, space, bar, space, bar, space, bar; 1 = wide.
struct Nw7Char {
    char c;
    const char *elements;
};

constexpr Nw7Char kNw7[] = {
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"},
    {'4', "0010010"}, {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"},
    {'8', "0110000"}, {'9', "1001000"}, {'-', "0001100"}, {'$', "0011000"},
    {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"}, {'+', "0010101"},
    {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"},
};

const char *nw7Elements(QChar c)
{
    for (const Nw7Char &e : kNw7)
        if (c == QLatin1Char(e.c))
            return e.elements;
    return nullptr;
}

// ITF digits: five elements, two of them wide.
constexpr const char *kItf[10] = {"00110", "10001", "01001", "11000", "00101",
                                  "10100", "01100", "00011", "10010", "01010"};

} // namespace

BarRuns encodeNw7(const QString &data, int narrow, int wide)
{
    if (narrow < 1 || wide <= narrow)
        return {};
    // Empty data is not refused here: it gives "AA", start and stop alone.
    const QString all = QLatin1Char('A') + data + QLatin1Char('A');
    BarRuns runs;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Start and stop letters only at the ends.
        if (i > 0 && i + 1 < all.size() && all[i] >= QLatin1Char('A') && all[i] <= QLatin1Char('D'))
            return {};
        const char *e = nw7Elements(all[i]);
        if (!e)
            return {};
        // Seven elements and this gap make eight, so the next character starts on a bar again.
        // With narrow 2 and wide 5, "12" takes 23 + 20 + 20 + 23 for the characters and 6 for the
        // gaps, 92 in all.
        if (i > 0)
            runs.push_back(narrow); // gap between characters
        for (int k = 0; k < 7; ++k)
            runs.push_back(e[k] == '1' ? wide : narrow);
    }
    return runs;
}

BarRuns encodeItf(const QString &digits, int narrow, int wide)
{
    if (narrow < 1 || wide <= narrow || digits.isEmpty())
        return {};
    QString d = digits;
    // The pair loop reads d[i + 1], so the count must be even.
    if (d.size() % 2)
        d.prepend(QLatin1Char('0'));
    for (QChar c : d)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    BarRuns runs{narrow, narrow, narrow, narrow};
    for (qsizetype i = 0; i < d.size(); i += 2) {
        const char *bars = kItf[d[i].unicode() - '0'];
        const char *spaces = kItf[d[i + 1].unicode() - '0'];
        // The pair "01" gives narrow wide, narrow narrow, wide narrow, wide narrow, narrow wide.
        for (int k = 0; k < 5; ++k) {
            runs.push_back(bars[k] == '1' ? wide : narrow);
            runs.push_back(spaces[k] == '1' ? wide : narrow);
        }
    }
    runs.push_back(wide);
    runs.push_back(narrow);
    runs.push_back(narrow);
    return runs;
}

int runsWidth(const BarRuns &runs)
{
    return std::accumulate(runs.begin(), runs.end(), 0);
}

} // namespace ticket
