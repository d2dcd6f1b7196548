#include "Items/Sprite_Perchlet_X1.h"

bool Sprite_Perchlet_X1::MoveZuraInside(ZuraSprite& zura, ZuraSprite*)
{
    if (zura.GetIsChrz()) {
        SetOccupant(&zura);
        return true;
    }
    for (XTSmartPtr<ZuraSprite*>* place : {&m_first, &m_second, &m_third}) {
        if (place->Get() == &zura)
            return true;
    }
    for (XTSmartPtr<ZuraSprite*>* place : {&m_first, &m_second, &m_third}) {
        if (place->Get() == nullptr) {
            *place = &zura;
            zura.SetGrabbing(nullptr, zura.GetGrabbing());
            const XPoint seat = GetDrawPoint();
            const int offset = place == &m_first ? -30 : place == &m_second ? 0 : 30;
            zura.SetDrawPoint(XPoint(seat.x + offset, seat.y - 40));
            return true;
        }
    }
    return false;
}

void Sprite_Perchlet_X1::SetUsed(ZuraSprite*)
{
    for (ZuraSprite* item : {m_first.Get(), m_second.Get(), m_third.Get()})
        if (item != nullptr && percentChance(75))
            item->SetUsed(this);
    PlayFoleySound(5, -1);
}
