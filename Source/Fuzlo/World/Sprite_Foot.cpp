/*
 * Shows a short animation at a given point: InitFoot loads the strip, queues its group and adds
 * the sprite to the world, and RunUpdate marks it for deletion when the strip is done.
 */
#include "World/Sprite_Foot.h"

#include <cstdio>

#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Sound/CDxSound.h"
#include "World/EffectArt.h"
#include "World/Oberon.h"

Sprite_Foot::Sprite_Foot()
{
    effectart::MakeUntouchable(*this);
}

void Sprite_Foot::InitFoot(int16_t id, const XTPoint<int>& at, const char* kind)
{
    InitZuraSprite(LoadInfo(id, "Foot"), cFootType);
    SetAddY(cAddY);
    SetZNow(true);
    char path[cPathSize];
    const int n = std::snprintf(path, sizeof path, "\\Art\\Sprites\\Foot\\Foot_%s.flm", kind != nullptr ? kind : "");
    // The length excludes the terminating zero, so 260 is already too long; the fixed part takes
    // 27 characters, leaving 232 for the kind.
    if (n < 0 || n >= cPathSize) {
        CDxSound::dsprintf("Sprite_Foot::InitFoot - the file name of kind \"%.40s...\" does not fit: no film strip",
            kind != nullptr ? kind : "");
        path[0] = '\0';
    }
    Filmstrip* strip = effectart::LoadOwnStrip(*this, path);
    const int frame = effectart::FindGroup(*this, "FootA");
    if (frame >= 0)
        strip->PushGroup(frame, false);
    if (strip != nullptr)
        SetDrawRect(strip->GetBounds(frame >= 0 ? frame : 0));
    // The point comes after the rectangle, which would otherwise overwrite the position.
    SetDrawPoint(at);
    g_Oberon.AddZura(*this);
}

void Sprite_Foot::RunUpdate()
{
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || strip->GetDone())
        SetShouldIBeDeleted(true);
    UpdateFilmstripAndRect();
}
