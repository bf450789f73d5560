#pragma once
// What the 70 ticket-number labels show for each numbering style. Plain rules;
// SeirikenNumSet (mdlZ9_000) writes them to the panel's labels.
#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The faces the labels are designed in. Neither ships with the system; the
// widgets fall back to the stand-ins of labelFont().
inline const QString kLabelNumFace = QStringLiteral("M_NumP1");
inline const QString kLabelWordFace = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int kLabelNumPoints = 15;
constexpr int kLabelWordPoints = 13;

struct LabelFace {
    QString face;
    int pointSize = 0;
    bool operator==(const LabelFace &) const = default;
};

// One label write. Fields left empty are not touched.
struct LabelWrite {
    int label = 0;                   // 1..70
    std::optional<LabelFace> face;
    std::optional<QString> text;
    bool operator==(const LabelWrite &) const = default;
};

// A ticket number as a label shows it: decimal, at least two digits when
// padZero, then full-width.
QString seirikenNumberText(int number, bool padZero);

// The word label 1 carries in styles 2..11 (empty for 10, 11 and above 11).
QString seirikenWord(int16_t labelMode);

// The label writes of one numbering style, in the order they are made:
// label 1's face (and word), then the numbers of labels 1 or 2 up to 70.
std::vector<LabelWrite> seirikenLabelWrites(int16_t labelMode, int16_t padZero);

// The font a label draws with for a design face: the face itself when it is
// installed, otherwise its stand-in.
QFont labelFont(const LabelFace &face);
