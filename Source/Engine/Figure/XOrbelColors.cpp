// The player's colour changes of a figure: single balls and colour groups
// recoloured, the original colours restored, and the changes stored in and
// re-applied from the character's saved record. The colours live in the
// description (current colour per ball, eyelid colour); the figure keeps
// which balls were changed and the colour each group was dyed.

#include <algorithm>

#include "Figure/Clothing.h"
#include "Figure/Linez.h"
#include "Figure/PetSavedColorInfo.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/CSSvGlobals.h"

static_assert(PetSavedColorInfo::cNumBalls == XOrbelData::cMaxFigureBalls
        && PetSavedColorInfo::cNumGroups == XOrbel::cNumColorGroups,
    "the saved record holds one entry per ball and per colour group");

namespace {

// Recolouring is ignored while the program runs as the system's screen
// saver: what the player sees there is not theirs to change.
bool RunsAsScreenSaver()
{
    return g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode;
}

// A palette index, or a negative value standing for "restore".
bool IsColorOrRestore(int color)
{
    return color <= 255;
}

} // namespace

int XOrbel::GetBallColor(int ball) const
{
    if (!HasLinez() || !IsBall(ball))
        return -1;
    return L().m_Color[ball];
}

void XOrbel::SetBallColorIndex(int ball, int color)
{
    ++itsLookChanges;
    if (!HasLinez() || !IsBall(ball) || !IsColorOrRestore(color) || L().IsAClothingBall(ball) || RunsAsScreenSaver())
        return;
    const bool hasEntry = ball < itsTextures.GetSize();
    if (color >= 0) {
        // A fixed-ramp texture would keep its own colours: the ball gives it
        // up for the description's first texture when that one takes any.
        if (hasEntry && itsTextures[ball].GetTexture() != nullptr)
            _setDefaultTexture(ball);
        itsColorChanged[ball] = true;
    } else {
        color = L().GetOrigBallColor(ball);
        if (hasEntry) {
            itsTextures[ball].Clear();
            const zqvector<TextureLookup>& list = L().m_Textures;
            const int index = L().GetTextureInfo(ball).m_TextureIndex;
            if (index >= 0 && index < list.GetSize())
                itsTextures[ball] = list[index];
        }
        itsColorChanged[ball] = false;
    }
    L().m_Color[ball] = color;
}

void XOrbel::SetGroupIndex(int group, int color)
{
    ++itsLookChanges;
    if (!HasLinez() || group < 0 || group >= cNumColorGroups || !IsColorOrRestore(color))
        return;
    itsGroupColor[group] = color;
    const int total = TotalCount();
    for (int b = 0; b < total; ++b)
        if (L().m_ColorArea[b] == group)
            SetBallColorIndex(b, color);
    EyelidInfo& lid = L().m_Eyelid;
    if (lid.m_ColorArea == group)
        lid.m_Color = color >= 0 ? color : lid.m_DefaultColor;
}

void XOrbel::SetGroupColor(int group, int ramp)
{
    ++itsLookChanges;
    // A ramp stands for its third shade; one past the palette does nothing.
    if (ramp > (255 - 12) / 10)
        return;
    SetGroupIndex(group, ramp < 0 ? -1 : ramp * 10 + 12);
}

void XOrbel::SetGroupBallIndex(int ball, int color)
{
    ++itsLookChanges;
    if (HasLinez() && IsBall(ball))
        SetGroupIndex(L().m_ColorArea[ball], color);
}

void XOrbel::SetGroupBallColor(int ball, int ramp)
{
    ++itsLookChanges;
    if (HasLinez() && IsBall(ball))
        SetGroupColor(L().m_ColorArea[ball], ramp);
}

void XOrbel::RestoreOrbelColor()
{
    ++itsLookChanges;
    if (!HasLinez())
        return;
    StTakeOffClothes off(L());
    std::fill(std::begin(itsColorChanged), std::end(itsColorChanged), false);
    std::fill(std::begin(itsGroupColor), std::end(itsGroupColor), -1);
    for (int b = 0; b < N; ++b)
        L().m_Color[b] = L().GetOrigBallColor(b);
    L().m_Eyelid.m_Color = L().m_Eyelid.m_DefaultColor;
    LoadTextures(false);
}

void XOrbel::SaveChangedColors(PetSavedColorInfo& record)
{
    if (!HasLinez())
        return;
    // Worn flat clothing paints the figure's balls: take it off so the
    // record holds the figure's own colours.
    StTakeOffClothes off(L());
    _saveColorInfo(record);
}

void XOrbel::_saveColorInfo(PetSavedColorInfo& record) const
{
    if (!HasLinez())
        return;
    record.m_Valid = true;
    record.m_Imported = false;
    record.m_EyelidColor = L().m_Eyelid.m_Color;
    std::copy(std::begin(itsColorChanged), std::end(itsColorChanged), record.m_Changed);
    std::copy(std::begin(itsGroupColor), std::end(itsGroupColor), record.m_GroupColors);
    for (int b = 0; b < N; ++b)
        record.m_Colors[b] = L().m_Color[b];
}

void XOrbel::LoadChangedColors(const PetSavedColorInfo& record)
{
    ++itsLookChanges;
    if (!HasLinez())
        return;
    StTakeOffClothes off(L());
    RestoreOrbelColor();
    if (record.m_Valid && !record.m_Imported)
        _loadColorInfo(record);
}

void XOrbel::_loadColorInfo(const PetSavedColorInfo& record)
{
    ++itsLookChanges;
    if (!HasLinez())
        return;
    // The record comes from a saved file: colours outside the palette are
    // not applied (the ball keeps its original colour, the group none, the
    // eyelid its default).
    auto inPalette = [](int32_t c) { return c >= 0 && c <= 255; };
    EyelidInfo& lid = L().m_Eyelid;
    lid.m_Color = inPalette(record.m_EyelidColor) ? record.m_EyelidColor : lid.m_DefaultColor;
    for (int g = 0; g < cNumColorGroups; ++g)
        itsGroupColor[g] = inPalette(record.m_GroupColors[g]) ? record.m_GroupColors[g] : -1;
    for (int b = 0; b < N; ++b) {
        itsColorChanged[b] = record.m_Changed[b] && inPalette(record.m_Colors[b]);
        if (itsColorChanged[b])
            L().m_Color[b] = record.m_Colors[b];
    }
    const int total = std::min(TotalCount(), itsTextures.GetSize());
    for (int b = 0; b < total; ++b)
        if (itsColorChanged[b] && itsTextures[b].GetTexture() != nullptr)
            _setDefaultTexture(b);
}

void XOrbel::_setBallColorIndex(int ball, int color)
{
    ++itsLookChanges;
    if (HasLinez() && ball >= 0 && ball < N)
        L().m_Color[ball] = color;
}
