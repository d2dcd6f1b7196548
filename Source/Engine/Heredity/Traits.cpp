/*
 * Holds the palette tables that the eye and eyelid traits index, finds the table entry closest to
 * a colour, and translates between fur colours and palette ramps. The search measures distance in
 * XAbstractDraw's ideal palette, so its answer depends on what that palette holds at the time of
 * the call. The ramp tables are set up once, in the FurColor constructor.
 */
#include "Heredity/Traits.h"

#include "Graphics/XAbstractDraw.h"

const int32_t g_EyeColors[c_NumEyeColors] = {
    75, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 244, 171, 172, 173, 174, 175, 176, 177, 178, 6, 110, 111, 112,
    113, 114, 115, 116, 117, 118, 119, 130, 131, 132, 133, 134, 135, 2, 136, 137, 138, 139, 203, 120, 121, 122,
    123, 124, 125, 126, 127, 128, 129, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 60, 61, 62, 63, 64, 65,
    66, 67, 68, 69, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99,
};

const int32_t g_EyelidColors[c_NumEyelidColors] = {
    18, 19, 25, 28, 29, 30, 35, 36, 39, 59, 65, 91, 95, 99, 105, 109, 125, 244,
};

int32_t NearestPaletteEntry(int32_t color, const int32_t* table, int32_t count)
{
    const plat::ColorQuad* palette = XAbstractDraw::theirIdealBitmap.bmiColors;
    const plat::ColorQuad& c = palette[color & 255];
    auto distance = [&](int32_t entry) {
        const plat::ColorQuad& e = palette[entry & 255];
        const int32_t r = c.red - e.red;
        const int32_t g = c.green - e.green;
        const int32_t b = c.blue - e.blue;
        return r * r + g * g + b * b;
    };
    int32_t best = 0;
    // Entry 0 is measured before the loop, so the table needs at least one entry.
    int32_t bestDistance = distance(table[0]);
    for (int32_t i = 1; i < count && bestDistance != 0; ++i) {
        const int32_t d = distance(table[i]);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

FurColor FurColor::s_Self;

FurColor::FurColor()
    : m_RampIndex{0, 1, 2, 3, 4, 5, 8, 9, 10, 11}, m_FurIndex{}, m_DefFurColor{0, 5, 2, 7, 1}
{
    // Inverts the ramp table: fur colour 6 uses ramp 8, so m_FurIndex[8] becomes 6. Ramps 6, 7 and
    // 12 to 21 keep the initialiser's 0.
    for (int32_t f = 0; f < c_NumFurColors; ++f)
        m_FurIndex[m_RampIndex[f]] = f;
}

int32_t FurColor::GetRampIndex(int32_t furColor) const
{
    return furColor >= 0 && furColor < c_NumFurColors ? m_RampIndex[furColor] : 0;
}

int32_t FurColor::GetFurIndex(int32_t ramp) const
{
    return ramp >= 0 && ramp < c_NumRamps ? m_FurIndex[ramp] : 0;
}

int32_t FurColor::GetDefFurColor(ETrait trait) const
{
    // Trait 15 is area 1, whose default is fur colour 5.
    const int32_t area = trait - eTrait_FurColor1;
    return area >= 0 && area < c_NumFurAreas ? m_DefFurColor[area] : 0;
}
