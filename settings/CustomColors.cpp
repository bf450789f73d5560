/*
 * Hands every caller a reference to the same static colour table.
 */
#include "settings/CustomColors.h"

CustomColorTable &CustomColors()
{
    static CustomColorTable table{};
    return table;
}
