#include "Items/Sprite_Stain.h"

#include <cstdio>

#include "Foundation/FuzloMath.h"
#include "Foundation/XMemory.h"
#include "Graphics/Filmstrip.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

Sprite_Stain::Sprite_Stain() = default;

Sprite_Stain::~Sprite_Stain() = default;

void Sprite_Stain::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (m_DrawMyself)
        ZuraSprite::Draw(clip, spriteRect, port, pass);
}

void Sprite_Stain::InitStain(short sessionID, const XPoint& point, bool onFloor, int foodColor, int splat)
{
    SetSName("Stain");
    SetSessionID(sessionID);
    SetAdjValue(eAdjVoda, cStainKind);
    SetAddY(cStainAddY);
    SetZNow(true);
    m_OnFloor = onFloor;
    m_SecondFlag = true;
    m_FoodColor = foodColor;

    if (splat < -1 || splat >= cNumSplats)
        CDxSound::dsprintf("Sprite_Stain::InitStain - splat %d out of range, one is chosen", splat);
    m_Splat = splat >= 0 && splat < cNumSplats ? splat : rand2(0, cNumSplats - 1);

    XMemory probe(GetLibraryList());
    if (probe.TestLoadFromFile(cSplatStrip, "rb", 0) == 0) {
        auto* strip = new Filmstrip(GetLibraryList());
        SetFilmstrip(strip);
        strip->LoadFilmstrip(cSplatStrip);
        char group[16];
        std::snprintf(group, sizeof group, "Splat%d", m_Splat);
        if (strip->GetCommentIndex(group) >= 0)
            strip->JumpCut(group);
        // Only a whole ramp of the palette's ramps can stand for the grey.
        const bool rampStart = foodColor >= cSplatRamp && foodColor <= 229 - (cRampLength - 1) &&
                               (foodColor - cSplatRamp) % cRampLength == 0;
        if (rampStart)
            strip->RemapColor(cSplatRamp, foodColor, cRampLength);
        else
            CDxSound::dsprintf("Sprite_Stain::InitStain - food colour %d is no ramp, the splat stays grey", foodColor);
        SetDrawRect(strip->GetBounds(static_cast<int>(strip->GetCurIndex())));
    } else {
        CDxSound::dsprintf("Sprite_Stain::InitStain - no splat film strip");
        SetDrawRect(XRect(0, 0, 0, 0));
    }
    SetDrawPointUnclipped(point);
    g_Oberon.AddZura(*this);
}
