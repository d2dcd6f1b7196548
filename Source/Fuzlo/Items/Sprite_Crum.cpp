#include "Items/Sprite_Crum.h"

Sprite_Crum::Sprite_Crum()
{
    SetSaveable(false);
    SetAdjValue(eAdjType, 6);
    SetAdjValue(eAdjEdible, 2);
    SetAdjValue(eAdjSize, cCrumSize);
}
