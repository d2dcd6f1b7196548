/*
 * Replaces the group names handed in with names built from the state and the crumb's own variant,
 * then lets the toy's handlers play them.
 */
#include "Items/Sprite_Crum.h"

#include <cstdio>

Sprite_Crum::Sprite_Crum()
{
    m_Holeable = true;
    m_SBoxable = true;
    m_TBoxable = true;
    SetSaveable(false);
}

void Sprite_Crum::VariantGroup(char* out, const char* state) const
{
    const int variant = m_Variant >= 0 && m_Variant < cVariants ? m_Variant : 0;
    // Variant 2 turns "Dropped" into "DroppedC": 8 characters and the terminator, within the 16.
    std::snprintf(out, cGroupSize, "%s%c", state, 'A' + variant);
}

void Sprite_Crum::RunClicksGrabbed(const char*)
{
    char grabbed[cGroupSize];
    VariantGroup(grabbed, "Grabbed");
    ToySprite::RunClicksGrabbed(grabbed);
}

void Sprite_Crum::RunClicksDropped(const char*, const char*)
{
    char dropped[cGroupSize];
    char resting[cGroupSize];
    VariantGroup(dropped, "Dropped");
    VariantGroup(resting, "Resting");
    ToySprite::RunClicksDropped(dropped, resting);
}
