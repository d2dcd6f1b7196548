#pragma once
// The item table of an add-on module (its RCDATA resource 1003), which the
// catalogue reads to list the module's items. Little-endian:
//
//   offset 0            item count, signed 32-bit
//   4 + 72 * i          class name of item i, 32 bytes
//   36 + 72 * i         display name of item i, 32 bytes
//   68 + 72 * i         class identifier, signed 16-bit, then 2 bytes of padding
//   72 + 72 * i         flags, unsigned 32-bit
//
// A table the catalogue accepts is exactly 4 + 72 * count bytes long with a
// count of at least 1. Names are written as given, cut to 32 bytes (so a
// 32-character name has no terminator).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace itemtable {

constexpr size_t cHeaderSize = 4;
constexpr size_t cEntrySize = 72;
constexpr size_t cNameSize = 32;

struct Item {
    std::string className;
    std::string displayName;
    int16_t classID = 0;
    uint32_t flags = 0;
};

// A table of the items. `count` replaces the stored count when given, and
// `sizeDelta` adds that many zero bytes (> 0) or drops as many from the end
// (< 0): tables the catalogue must refuse.
std::vector<uint8_t> BuildTable(const std::vector<Item>& items, std::optional<int32_t> count = std::nullopt,
                                long sizeDelta = 0);

// An item written "<class name>|<display name>|<class id>|<flags>"; the id
// in -32768..32767, the flags in 0..4294967295, both decimal. Nullopt for
// anything else.
std::optional<Item> ParseItem(const std::string& text);

} // namespace itemtable
