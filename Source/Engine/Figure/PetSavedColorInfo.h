#pragma once
// The player's colour changes of a figure, as the character's saved record
// carries them: which balls were recoloured and to what, the colour of each
// dyed colour group and the eyelid colour. XOrbel::SaveChangedColors fills
// it, XOrbel::LoadChangedColors puts it back on a figure.
//
// Stream layout (little-endian, no padding, 3303 bytes as written):
//
//   offset  size  field
//        0     1  valid (0 or 1)
//        1     1  imported (0 or 1)
//        2     4  eyelid colour, signed; negative: the eyelid's default
//        6     4  count of changed flags, signed; written as 645
//       10   645  changed flags, one byte per ball
//      655     4  count of group colours, signed; written as 15
//      659    60  group colours, 15 signed 32-bit; -1: the group keeps its own
//      719     4  count of colours, signed; written as 645
//      723  2580  colours, 645 signed 32-bit; meaningful where changed is set
//
// Each table is preceded by its count and read into its first entries. A
// count that is negative or larger than its table fails the read: such a
// record came from a damaged file, and reading on would run past the table.

#include <cstdint>
#include <iosfwd>

class PetSavedColorInfo {
public:
    static constexpr int32_t cNumBalls = 645;
    static constexpr int32_t cNumGroups = 15;
    static constexpr int32_t cStreamSize = 3303;

    PetSavedColorInfo() { SetToDefault(); }

    // Not valid and not imported: loading it leaves the original colours.
    void SetToDefault();

    void StreamOut(std::ostream& os) const;
    // Reads a whole record, or fails the stream and leaves this record
    // not valid: a damaged record never reaches a figure in part.
    void StreamIn(std::istream& is);

    // Makes the record from an older file's colour list: every entry of 0
    // or more marks its ball changed with that colour. The record is valid
    // and imported; loading an imported record restores the original
    // colours and applies nothing, as those files' colours do not fit the
    // figures of today.
    void ImportFuzloIColor(int32_t eyelidColor, const int32_t* colors, int32_t count);

    bool operator==(const PetSavedColorInfo&) const = default;

    bool m_Valid;
    bool m_Imported;
    int32_t m_EyelidColor;
    bool m_Changed[cNumBalls];
    int32_t m_GroupColors[cNumGroups];
    int32_t m_Colors[cNumBalls];
};
