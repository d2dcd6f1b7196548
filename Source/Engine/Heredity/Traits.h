#pragma once
// The heritable figure traits by number, the palette colours the eye and
// eyelid traits index, and FurColor, the table between fur colours and
// palette ramps.
//
// A ramp is a run of 10 shades of the game palette: ramp r holds colours
// 10 + 10r to 19 + 10r, so colours 10 to 229 form ramps 0 to 21.

#include <cstdint>

#include "Figure/BodyPlan.h"

// Trait numbers beside the geometry traits BodyPlan.h names (3 to 10).
inline constexpr ETrait eTrait_Unused = static_cast<ETrait>(0);
inline constexpr ETrait eTrait_Primary = static_cast<ETrait>(1);
inline constexpr ETrait eTrait_Size = static_cast<ETrait>(2);
inline constexpr ETrait eTrait_TongueColor = static_cast<ETrait>(11);
inline constexpr ETrait eTrait_EyeColor = static_cast<ETrait>(12);
inline constexpr ETrait eTrait_EyelidColor = static_cast<ETrait>(13);
inline constexpr ETrait eTrait_FurColor1 = static_cast<ETrait>(14); // fur colour area 0; 15 to 18 follow
inline constexpr ETrait eTrait_FurColor5 = static_cast<ETrait>(18);
inline constexpr ETrait eTrait_MarkFactor = static_cast<ETrait>(19);
inline constexpr ETrait eTrait_SpotFactor = static_cast<ETrait>(20);
inline constexpr ETrait eTrait_Spot1 = static_cast<ETrait>(21);
inline constexpr ETrait eTrait_Spot2 = static_cast<ETrait>(22);
inline constexpr ETrait eTrait_LegExtension = static_cast<ETrait>(23);
inline constexpr ETrait eTrait_BodyExtension = static_cast<ETrait>(24);
inline constexpr int32_t c_NumTraits = 25;

constexpr bool IsRampColor(int32_t color)
{
    return color >= 10 && color <= 229;
}
constexpr int32_t RampOfColor(int32_t color)
{
    return (color - 10) / 10;
}
// The shade of a ramp colour within its ramp (0..9).
constexpr int32_t ShadeOf(int32_t color)
{
    return (color - 10) % 10;
}
// The first shade of a ramp colour's ramp; other colours as they are.
constexpr int32_t FirstShade(int32_t color)
{
    return IsRampColor(color) ? RampOfColor(color) * 10 + 10 : color;
}

// Palette indices of the eye colours (trait 12 indexes them) and of the
// eyelid colours (trait 13).
inline constexpr int32_t c_NumEyeColors = 93;
inline constexpr int32_t c_NumEyelidColors = 18;
extern const int32_t g_EyeColors[c_NumEyeColors];
extern const int32_t g_EyelidColors[c_NumEyelidColors];

// The index of the table entry nearest to the palette colour: squared red,
// green and blue differences in the game palette; a later entry wins only
// when strictly nearer, and the search stops at an exact match. The colour
// must be a palette index (0 to 255).
int32_t NearestPaletteEntry(int32_t color, const int32_t* table, int32_t count);

class FurColor {
public:
    static constexpr int32_t c_NumFurColors = 10;
    static constexpr int32_t c_NumRamps = 22;
    static constexpr int32_t c_NumFurAreas = 5;

    static FurColor s_Self;
    static const FurColor& self() { return s_Self; }

    FurColor();

    // The palette ramp of a fur colour (0 for a colour outside 0..9).
    int32_t GetRampIndex(int32_t furColor) const;
    // The fur colour of a palette ramp (0 for a ramp no fur colour uses).
    int32_t GetFurIndex(int32_t ramp) const;
    // The default fur colour of trait 14 + area (0 outside 14..18).
    int32_t GetDefFurColor(ETrait trait) const;

private:
    int32_t m_RampIndex[c_NumFurColors];
    int32_t m_FurIndex[c_NumRamps];
    int32_t m_DefFurColor[c_NumFurAreas];
};
