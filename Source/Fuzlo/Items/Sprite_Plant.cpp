/*
 * Sets up two plant toys that share flags, adjectives and kind through one helper, and differ in
 * the art they load and the frame they start on.
 */
#include "Items/Sprite_Plant.h"

#include "Graphics/Filmstrip.h"
#include "Items/ItemAdjectives.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The plants' flags, set on every call; a new plant's description.
void Describe(ToySprite& plant, bool fresh)
{
    plant.m_Bumpable = false;
    plant.m_Bumpuseable = false;
    plant.m_Cleanable = false;
    plant.m_Dodgeable = true;
    // The flags above are set either way, but a plant that is not fresh keeps the adjectives it
    // already has.
    if (!fresh)
        return;
    // The second class takes its kind from the first, so this one constant serves both plants.
    plant.SetAdjValue(eAdjVoda, Sprite_Plant_X1::cItemKind);
    itemadjectives::Set(plant, {100, 70, 70, 60, 15, 20, 5});
}

} // namespace

Sprite_Plant_X1::~Sprite_Plant_X1() = default;
Sprite_Plant_X2::~Sprite_Plant_X2() = default;

void Sprite_Plant_X1::InitToyResources()
{
    LoadNamedArt("Sprite_Plant_X1", true, false);
    // The resting frame first; a strip without one stays at its first frame.
    if (Filmstrip* strip = GetFilmstrip()) {
        const short resting = strip->GetCommentIndex("RestingA");
        strip->SetCurIndex(resting >= 0 ? resting : 0);
    }
}

void Sprite_Plant_X2::InitToyResources()
{
    LoadNamedArt("Sprite_Plant_X2", true, false);
    if (Filmstrip* strip = GetFilmstrip())
        strip->SetCurIndex(0);
}

void Sprite_Plant_X1::InitToyExtraCode(bool fresh, Host*)
{
    Describe(*this, fresh);
}

void Sprite_Plant_X2::InitToyExtraCode(bool fresh, Host*)
{
    Describe(*this, fresh);
}

CUBBIT_ITEM_ENTRIES(Sprite_Plant_X1)
CUBBIT_ITEM_ENTRIES(Sprite_Plant_X2)
