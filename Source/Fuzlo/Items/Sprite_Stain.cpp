/*
 * Builds a stain sprite and steps its picture. InitStain replaces the strip, settles the kind,
 * queues the drip and then the final picture, and only afterwards recolours, places and hands the
 * sprite to the world; RunUpdate then steps that queue. Two lookups turn place and kind into a
 * group name, or null, so an out-of-range kind queues nothing.
 */
#include "Items/Sprite_Stain.h"

#include "Foundation/FuzloMath.h"
#include "Foundation/XMemory.h"
#include "Graphics/Filmstrip.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

namespace {

// The index is the stain kind, which is also what gets saved, so reordering these names would
// change existing stains. The first three must stay paired with cDripGroups.
constexpr const char* cWallGroups[Sprite_Stain::cWallKinds] = {
    "AnimDrip1Last", "AnimDrip2Last", "AnimDrip3Last", "Splat1", "Splat2", "Splat3", "Splat4", "Splat5", "Splat6"};
constexpr const char* cDripGroups[Sprite_Stain::cDripKinds] = {"AnimDrip1", "AnimDrip2", "AnimDrip3"};
constexpr const char* cFloorGroups[Sprite_Stain::cFloorKinds] = {"FloorSplat1", "FloorSplat2"};

} // namespace

Sprite_Stain::Sprite_Stain()
{
    SetClipable(false);
    SetGrabable(false);
    SetPhotable(true);
    SetPhysical(false);
    SetSaveable(true);
}

Sprite_Stain::~Sprite_Stain() = default;

const char* Sprite_Stain::FinalGroup(bool onFloor, int kind)
{
    if (onFloor)
        return kind >= 0 && kind < cFloorKinds ? cFloorGroups[kind] : nullptr;
    return kind >= 0 && kind < cWallKinds ? cWallGroups[kind] : nullptr;
}

const char* Sprite_Stain::DripGroup(bool onFloor, int kind)
{
    return !onFloor && kind >= 0 && kind < cDripKinds ? cDripGroups[kind] : nullptr;
}

void Sprite_Stain::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (m_DrawMyself)
        ZuraSprite::Draw(clip, spriteRect, port, pass);
}

void Sprite_Stain::RunUpdate()
{
    ZuraSprite::RunUpdate();
    ZuraSprite::UpdateFilmstripAndRect();
}

void Sprite_Stain::InitStain(short sessionID, const XPoint& point, bool onFloor, int foodColor, int kind)
{
    InitZuraSprite(LoadInfo(sessionID, "Stain"), 4);
    SetAdjValue(eAdjVoda, cStainKind);
    SetAddY(cStainAddY);
    SetZNow(true);
    m_StainKind = kind;

    // The old strip goes and the pointer is cleared before the file is probed, so a missing file
    // leaves the sprite with no strip instead of a dangling one.
    delete GetFilmstrip();
    SetFilmstrip(nullptr);
    Filmstrip* strip = nullptr;
    XMemory probe(GetLibraryList());
    if (probe.TestLoadFromFile(cSplatStrip, "rb", 0) == 0) {
        strip = new Filmstrip(GetLibraryList());
        SetFilmstrip(strip);
        strip->LoadFilmstrip(cSplatStrip);
        strip->SetCurIndex(0);
    } else {
        CDxSound::dsprintf("Sprite_Stain::InitStain - no splat film strip \"%s\"", cSplatStrip);
    }
    m_OnFloor = onFloor;

    bool fresh = false;
    // Only -1 asks for a random kind; a kind passed in is kept and skips the drip.
    if (m_StainKind == -1) {
        m_StainKind = rand2(0, (onFloor ? cFloorKinds : cWallKinds) - 1);
        fresh = true;
    }
    const bool loaded = strip != nullptr && strip->GetFilmstripLoaded();
    if (fresh && loaded) {
        if (const char* drip = DripGroup(onFloor, m_StainKind); drip != nullptr) {
            const short index = strip->GetCommentIndex(drip);
            if (index >= 0)
                strip->PushGroup(index, false);
        }
    }
    // Pushed second so that it follows the drip: new wall kind 1 queues AnimDrip2, then
    // AnimDrip2Last, while kind 5 has no drip and queues just Splat3.
    if (const char* final = FinalGroup(onFloor, m_StainKind); final != nullptr && loaded) {
        const short index = strip->GetCommentIndex(final);
        if (index >= 0)
            strip->PushGroup(index, false);
        // An index below 1 (a missing group) reads frame 0.
        SetDrawRect(strip->GetBounds(index < 1 ? 0 : static_cast<int>(index)));
    }

    m_FoodColor = foodColor;
    if (loaded)
        strip->RemapColor(cFoodShade, foodColor, cFoodShades);
    SetDrawPoint(point);
    g_Oberon.AddZura(*this);
}
