/*
 * Gives a figure toy its clothing record, and lets a drop either dress a character and use up the
 * item or go on to the figure toy's own drop.
 */
#include "Items/Sprite_Clot_More.h"

#include "Foundation/LoadInfo.h"
#include "Items/Sprite_Clot_Flat.h"

Sprite_Clot_More::Sprite_Clot_More()
{
    SetCaseable(false);
    SetPhotable(false);
    SetSaveable(false);
}

Sprite_Clot_More::~Sprite_Clot_More() = default;

void Sprite_Clot_More::InitToy(bool fresh, Host* host)
{
    ToySprite3D::InitToy(fresh, host);
    SetAdjValue(eAdjType, Sprite_Clot_Flat::cClothingType);
    SetAdjValue(eAdjDensity, Sprite_Clot_Flat::cClothingDensity);
    char tag[cNameSize] = {};
    GetResourceTag(tag, sizeof tag);
    InitClot(tag, GetLoadInfo().itsDLLName, GetLoadInfo().itsName, GetLibraryList());
}

void Sprite_Clot_More::RunClicksDropped(const char* dropped, const char* resting)
{
    if (DropOnChrz(GetDrawPoint())) {
        PlayFoleySound(Sprite_Clot_Flat::cDropFoley, -1);
        // Only flagged for deletion, because this method is still running on the item.
        SetShouldIBeDeleted(true);
        return;
    }
    ToySprite3D::RunClicksDropped(dropped, resting);
}
