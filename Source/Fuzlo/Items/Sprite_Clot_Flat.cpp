#include "Items/Sprite_Clot_Flat.h"

Sprite_Clot_Flat::~Sprite_Clot_Flat() = default;

void Sprite_Clot_Flat::InitToyExtraCode(bool fresh, Host* host)
{
    ToySprite::InitToyExtraCode(fresh, host);
    char tag[cNameSize];
    if (GetResourceTag(tag, sizeof tag) == nullptr) {
        ClearClothingLists();
        return;
    }
    ReadClothingLists(GetLoadInfo().itsDLLName, tag, GetLibraryList());
}
