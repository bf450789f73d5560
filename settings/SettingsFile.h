#pragma once
// The settings file's byte layout (its items are model/Settings.h). The
// layout has no header: fields in a fixed order, little-endian, strings as a
// 16-bit byte count and code page 932 bytes.
#include "model/Settings.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

// Every string empty: 624 bytes of fixed fields and 17 empty strings.
constexpr qsizetype kSettingsEmptySize = 658;
constexpr int kSettingsStrings = 17;
// The longest file the layout can describe; a longer one is refused.
constexpr qsizetype kSettingsMaxSize = kSettingsEmptySize + kSettingsStrings * qsizetype(0xFFFF);

// The file image; nullopt when a string needs more than 65535 bytes.
std::optional<QByteArray> writeSettingsFile(const SettingsFile &items);

struct SettingsRead {
    SettingsFile items;
    bool complete = false;     // every field was there
    // A field the file holds only in part (a string whose count runs past
    // the end, a number cut off): damaged, not an older layout. An older,
    // shorter layout ends between two fields.
    bool cut = false;
    int16_t cellCount = 0;     // as stored (not used)
    qsizetype used = 0;        // bytes taken by the fields read
};

// Reads the fields in layout order into a copy of `start`. A short file:
// the fields it holds in full are taken, the first one cut off and all after
// it keep their values from `start`.
SettingsRead readSettingsFile(const QByteArray &bytes, const SettingsFile &start);
