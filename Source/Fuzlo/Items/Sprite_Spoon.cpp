#include "Items/Sprite_Spoon.h"

Sprite_Spoon::Sprite_Spoon()
{
    SetAdjValue(eAdjType, 6);
    SetAdjValue(eAdjVoda, cItemType);
}
