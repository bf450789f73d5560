#pragma once
// The code page 932 tables, generated at build time (tools/cp932-tables).
#include <cstdint>

namespace cp932::tables {

inline constexpr char16_t kNone = 0xFFFF;

// Lead bytes 0x81..0x9F and 0xE0..0xFC, trail bytes 0x40..0xFC.
inline constexpr int kLeads = 60;
inline constexpr int kTrails = 0xFC - 0x40 + 1;

// Byte -> character; kNone for a lead byte or an invalid byte.
extern const char16_t kSingle[256];
// (lead, trail) -> character at leadIndex(lead) * kTrails + trail - 0x40; kNone when unmapped.
extern const char16_t kDouble[kLeads * kTrails];
// Character -> code: a byte below 0x100, else lead << 8 | trail; 0 when the
// code page cannot hold it. Best-fit mappings included.
extern const uint16_t kEncode[65536];

inline constexpr int leadIndex(unsigned char lead)
{
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1);
}

} // namespace cp932::tables
