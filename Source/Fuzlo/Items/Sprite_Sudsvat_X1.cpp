#include "Items/Sprite_Sudsvat_X1.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"

namespace {

int32_t TubFrameTick()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

} // namespace

void Sprite_Sudsvat_X1::SoftSplash()
{
    PlaySoundIndex(rand2(0, 1), false, 100, 0, 0);
}

void Sprite_Sudsvat_X1::SloshSplash()
{
    PlaySoundIndex(rand2(2, 3), false, 100, 0, 0);
    if (GetSlosh() < 0) {
        m_sloshKind = rand2(0, 1);
        m_sloshStart = TubFrameTick();
    }
}

void Sprite_Sudsvat_X1::KickSplash()
{
    PlaySoundIndex(rand2(4, 8), false, 100, 0, 0);
}

int Sprite_Sudsvat_X1::GetSlosh() const
{
    if (m_sloshKind < 0 || TubFrameTick() - m_sloshStart >= cSloshFrames)
        return -1;
    return m_sloshKind;
}

int Sprite_Sudsvat_X1::SitAlignAngle()
{
    return rand2(-50, 50);
}

bool Sprite_Sudsvat_X1::MoveZuraInside(ZuraSprite& zura, ZuraSprite*)
{
    if (zura.GetIsChrz())
        SetBather(&zura);
    return true;
}
