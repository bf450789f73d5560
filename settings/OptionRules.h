#pragma once
// What the options dialog enables and shows, and what its lists hold, as
// plain functions of the options value. The dialog draws what these return.
#include "model/Options.h"

#include <QString>
#include <QStringList>

struct OptionEnabling {
    bool labelOptions = false;   // Check1: label colours, numbering style, zero pad
    bool stopOrderCell = false;  // Check3(0): Combo4(0) and Check3(4)
    bool ticketNumberCell = false; // Check3(1): Combo4(1)
    bool routeNumberCell = false;  // Check3(2): Combo4(2)
    bool dataColumn = false;     // Check3(3): Combo4(3) and Combo4(4)
    bool panelImages = false;    // Option3: the three image groups, enabled and shown
    bool seiriken = false;       // chkUseSeiriPrev: plugin and date groups, enabled and shown
    bool operator==(const OptionEnabling &) const = default;
};

// Decided from the values alone, so that loading a value and clicking agree.
OptionEnabling optionEnabling(const Options &o);

// The twelve numbering styles of Combo2, in index order.
QStringList numberingStyleItems();
// "1" .. "count".
QStringList numberItems(int count);
// The five face rules of Combo3, in index order.
QStringList fontModeItems();

// The file choosers' filters (NUL-separated description and pattern pairs).
QString soundFilter();
QString panelImageFilter();
QString pluginFilter();

// Titles of the choosers.
inline const QString kFolderPrompt = QStringLiteral("フォルダーを選択してください");
inline const QString kSoundTitle = QStringLiteral("サウンドの選択");
inline const QString kPanelImageTitle = QStringLiteral("パネル画像の選択");
inline const QString kPluginTitle = QStringLiteral("プラグインの選択");
