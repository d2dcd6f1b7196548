/*
 * Tries to dress a character with the dropped item first and falls back to the toy's drop only
 * when that fails; InitToy lays the clothing values over the toy's own set-up.
 */
#include "Items/Sprite_Clot_Flat.h"

#include "Characters/CharacterSprite.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "World/Oberon.h"

Sprite_Clot_Flat::Sprite_Clot_Flat()
{
    SetCaseable(false);
    SetPhotable(false);
    SetSaveable(false);
}

Sprite_Clot_Flat::~Sprite_Clot_Flat() = default;

void Sprite_Clot_Flat::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    ZuraSprite::PlayFoleySound(kind, flavor);
}

void Sprite_Clot_Flat::RunClicksDropped(const char* dropped, const char* resting)
{
    if (DropOnChrz(GetDrawPoint())) {
        FinishDressing(*this);
        return;
    }
    ToySprite::RunClicksDropped(dropped, resting);
}

void Sprite_Clot_Flat::InitToy(bool fresh, Host* host)
{
    ToySprite::InitToy(fresh, host);
    // Set after the toy's InitToy, so that these values replace any it gave.
    SetAdjValue(eAdjType, cClothingType);
    SetAdjValue(eAdjDensity, cClothingDensity);
    InitClotOf(*this);
    if (GetUserGrab() == nullptr && DefaultGroupsApply()) {
        Filmstrip* strip = GetFilmstrip();
        strip->Reset(true);
        // Queued in playing order, the drop before the rest; a group the strip lacks is skipped.
        for (const char* group : {"DroppedA", "RestingA"}) {
            const int index = strip->GetCommentIndex(group);
            if (index >= 0)
                strip->PushGroup(index, false);
        }
    }
}
