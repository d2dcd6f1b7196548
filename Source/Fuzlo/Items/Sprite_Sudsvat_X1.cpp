#include "Items/Sprite_Sudsvat_X1.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"

namespace {

constexpr const char* cTubSounds = "\\Art\\Sprites\\Sudsvat\\Sounds_Sudsvat.txt";

int32_t TubFrameTick()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

} // namespace

void Sprite_Sudsvat_X1::PlaySplash(int first, int last)
{
    const int index = rand2(first, last);
    if (!m_soundsTried) {
        m_soundsTried = true;
        XSoundInit(cTubSounds);
    }
    PlaySoundIndex(index, false, 100, 0, 0);
}

void Sprite_Sudsvat_X1::SoftSplash()
{
    PlaySplash(0, 1);
}

void Sprite_Sudsvat_X1::SloshSplash()
{
    PlaySplash(2, 3);
    if (GetSlosh() < 0) {
        m_sloshKind = rand2(0, 1);
        m_sloshStart = TubFrameTick();
    }
}

void Sprite_Sudsvat_X1::KickSplash()
{
    PlaySplash(4, 8);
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
