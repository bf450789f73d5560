/*
 * Supplies the option pages with their rules and fixed texts: which controls are enabled for given
 * options, what the lists contain and which file types a chooser offers. Results depend only on
 * the arguments and on constants, so the functions can be called in any order. The enabling rules
 * have to be computed again whenever an option they read changes.
 */
#include "settings/OptionRules.h"

#include "model/Board.h"
#include "reslib/Choosers.h"

OptionEnabling optionEnabling(const Options &o)
{
    // Any nonzero switch enables its dependent controls. panelImages works the other way round:
    // choosing the automatic assignment disables it.
    OptionEnabling e;
    e.labelOptions = o.panel.labelsOn != 0;
    e.stopOrderCell = o.digit.showStopOrder != 0;
    e.ticketNumberCell = o.digit.showTicketNumber != 0;
    e.routeNumberCell = o.digit.showRouteNumber != 0;
    e.dataColumn = o.digit.showDataColumn != 0;
    // Every state uses its built-in picture while "内蔵しているパネルを自動で割り当てる" is chosen.
    e.panelImages = o.panel.panelsAutomatic != kSelected;
    e.seiriken = o.seiriken.previewOn != 0;
    return e;
}

QStringList numberingStyleItems()
{
    struct Style {
        const char16_t *prefix;
        int count;
    };
    // count: the last number shown, under the last cell.
    constexpr int n = kFareCells;
    // A style that starts at 0, or shows 1 in the second cell, ends one below the cell count. With
    // 70 cells, "1,2,3..." ends at 70 and "0,1,2..." at 69, while a text followed by 2,3... ends
    // at 70 again.
    static const Style styles[] = {
        {u"1,2,3...", n},           {u"0,1,2...", n - 1},           {u"「なし」、1,2...", n - 1},
        {u"「なし」、2,3...", n},   {u"「無券」、1,2...", n - 1},   {u"「無券」、2,3...", n},
        {u"「券なし」、1,2...", n - 1}, {u"「券なし」、2,3...", n}, {u"「券無し」、1,2...", n - 1},
        {u"「券無し」、2,3...", n}, {u"(無地)、1,2...", n - 1},     {u"(無地)、2,3...", n},
    };
    QStringList items;
    for (const Style &s : styles)
        items << QString::fromUtf16(s.prefix) + QLatin1Char(' ') + QString::number(s.count);
    // Marks whatever stands first, giving "1,2,3... 70" plus the note, so another style placed at
    // the top would take over the mark.
    items[0] += QStringLiteral(" （既定の表示）");
    return items;
}

QStringList numberItems(int count)
{
    QStringList items;
    // The item at index i reads i + 1; a count of 0 or less gives an empty list.
    for (int n = 1; n <= count; ++n)
        items << QString::number(n);
    return items;
}

QStringList fontModeItems()
{
    return {QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
            QStringLiteral("漢字はゴシック、それ以外は明朝"), QStringLiteral("漢字は明朝、それ以外はゴシック"),
            QStringLiteral("英数字はゴシック、それ以外は明朝")};
}

QString soundFilter()
{
    // Descriptions and patterns alternate, so a new file type needs both strings, in that order.
    // The two filters below are built the same way.
    return fileDlgFilter({QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                          QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3"),
                          QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")});
}

QString panelImageFilter()
{
    return fileDlgFilter({QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"),
                          QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif"),
                          QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")});
}

QString pluginFilter()
{
    return fileDlgFilter({QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")});
}
