#pragma once
// The saved form of one object a host holds: where to make it again (its
// add-on module path, item name and item index), its session identifier,
// draw rectangle and 39 adjectives, its kind (adjective 2 when saved) and
// eight extra words whose meaning depends on the kind.
//
// Records are stored back to back in the settings store, 736 bytes each,
// little-endian, unaligned:
//   0    char[260]  module path (zero-terminated, the rest zero)
//   260  char[260]  item name (zero-terminated, the rest zero)
//   520  int32      item index within the module
//   524  int16      session identifier
//   526  2 bytes    padding (written as zero, ignored on reading)
//   528  int32[4]   draw rectangle: left, top, right, bottom
//   544  int32[39]  adjectives 0 to 38
//   700  int32      kind
//   704  int32[8]   extra words
//
// Extra words by kind:
//   29 (stain)          food colour, on-floor flag, second flag, splat index
//   33 (letter magnet)  stuck flag, letter, x and y of its draw point
//   any other           the object's own save and receive hooks; a toy's
//                       record keeps its look in words 4 to 7 first (a
//                       film strip's frame, or a figure's turns and
//                       pre-turns, marked in word 7; Objects/HostSave.cpp)

#include <cstdint>
#include <span>
#include <vector>

#include "Foundation/XTRect.h"
#include "Objects/ObjectTypes.h"

class ZuraSprite;

struct ZuraInfo {
    static constexpr int cPathSize = 260;
    static constexpr int cItemNameSize = 260;
    static constexpr int cNumExtra = 8;
    static constexpr size_t cStreamSize = 736;

    // Kinds with extra words of their own.
    static constexpr int32_t cKindStain = 29;
    static constexpr int32_t cKindFridgeling = 33;

    // Every field zero.
    ZuraInfo() = default;
    ZuraInfo(const ZuraInfo&) = default;
    // Copies every field (there is no padding in memory to copy).
    ZuraInfo& operator=(const ZuraInfo&) = default;

    // Both names cleared, then the module path, item name, item index and
    // session identifier from the object's record, its draw rectangle and
    // its adjectives. Kind and extra words stay as they are.
    void CopyZuraInfo(const ZuraSprite& zura);
    // Gives the object the saved session identifier (checked against the
    // world's objects, so a taken one is replaced), the draw rectangle and
    // the adjectives. Names, item index, kind and extra words are not used.
    void FillZuraInfo(ZuraSprite& zura) const;

    // Appends the 736 bytes of the record.
    void StreamOut(std::vector<uint8_t>& out) const;
    // Reads one record from exactly 736 bytes; false (and the record as it
    // was) for any other length. Both names are forced to end with a zero.
    bool StreamIn(std::span<const uint8_t> bytes);

    // The centre of the draw rectangle, each sum halved toward zero and
    // computed without overflow.
    XPoint GetCenter() const;
    // The rectangle is in order and lies within reach of any screen; the
    // rectangle of a damaged record is neither.
    bool HasSaneRect() const;
    // A point within reach of any screen.
    static bool IsSanePoint(int32_t x, int32_t y);

    char m_DLLName[cPathSize] = {};
    char m_ItemName[cItemNameSize] = {};
    int32_t m_ItemIndex = 0;
    int16_t m_SessionID = 0;
    XRect m_DrawRect{0, 0, 0, 0};
    int32_t m_Adj[cNumAdj] = {};
    int32_t m_Kind = 0;
    int32_t m_Extra[cNumExtra] = {};
};

// A run of records back to back; an empty run for no records.
std::vector<uint8_t> StreamOutZuraInfos(std::span<const ZuraInfo> infos);
// Splits exactly count records; false (and nothing in out) when the bytes
// are not count records long.
bool StreamInZuraInfos(std::span<const uint8_t> bytes, size_t count, std::vector<ZuraInfo>& out);
