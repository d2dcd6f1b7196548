#include "Items/Sprite_Dropper.h"

Sprite_Dropper::Sprite_Dropper()
{
    SetAdjValue(eAdjVoda, cItemType);
    m_Holeable = true;
    m_Presable = true;
    m_Tubbable = true;
    SetSaveable(false);
    SetGrabCurs(5);
    m_MouthBall = 0;
    m_HandBall = 4;
}
