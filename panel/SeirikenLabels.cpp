#include "panel/SeirikenLabels.h"

#include "model/Board.h"
#include "platform/Fonts.h"
#include "platform/FullWidth.h"

#include <QStringList>

QString seirikenNumberText(int number, bool padZero)
{
    QString digits = QString::number(number);
    if (padZero && number >= 0 && digits.size() < 2)
        digits.prepend(QLatin1Char('0'));
    return toFullWidth(digits);
}

QString seirikenWord(int16_t labelMode)
{
    switch (labelMode) {
    case 2: case 3: return QStringLiteral("な し");
    case 4: case 5: return QStringLiteral("無 券");
    case 6: case 7: return QStringLiteral("券なし");
    case 8: case 9: return QStringLiteral("券無し");
    default: return QString();
    }
}

std::vector<LabelWrite> seirikenLabelWrites(int16_t labelMode, int16_t padZero)
{
    std::vector<LabelWrite> writes;
    const bool pad = padZero != 0;

    // Label 1: the number face for the numbered styles (and anything below),
    // the word face for the others, even past the last style.
    if (labelMode <= 1)
        writes.push_back({1, LabelFace{kLabelNumFace, kLabelNumPoints}, std::nullopt});
    else
        writes.push_back({1, LabelFace{kLabelWordFace, kLabelWordPoints}, seirikenWord(labelMode)});

    auto numbers = [&](int first, int offset) {
        for (int n = first; n <= kFareCells; ++n)
            writes.push_back({n, std::nullopt, seirikenNumberText(n - offset, pad)});
    };
    if (labelMode == 0)
        numbers(1, 0);
    else if (labelMode == 1)
        numbers(1, 1);
    else if (labelMode >= 2 && labelMode <= 11)
        numbers(2, labelMode % 2 == 0 ? 1 : 0);
    return writes;
}

QFont labelFont(const LabelFace &face)
{
    // The label keeps the design name first; the stand-in from the table
    // follows (it holds every digit the labels show: no merging).
    const FaceMatch m = matchFace(face.face);
    QFont f = m.font;
    QStringList families{face.face};
    if (m.standIn)
        families << m.font.family();
    f.setFamilies(families);
    f.setPointSize(face.pointSize);
    return f;
}
