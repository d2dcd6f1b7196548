#include "Items/Sprite_Record_Player_X1.h"

#include "Items/Sprite_Record_X1.h"

Sprite_Record_Player_X1::Sprite_Record_Player_X1()
{
    SetAdjValue(eAdjType, 6);
    SetAdjValue(eAdjVoda, cItemType);
}

Sprite_Record_X1* Sprite_Record_Player_X1::GetRecordOnPlayer()
{
    zqvector<ZuraSprite*> inside;
    GetHostList(inside, 0);
    for (int32_t i = 0; i < inside.GetSize(); ++i) {
        if (auto* record = dynamic_cast<Sprite_Record_X1*>(inside[i]))
            return record;
    }
    return nullptr;
}
