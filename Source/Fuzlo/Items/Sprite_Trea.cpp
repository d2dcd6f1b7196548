/*
 * The constructor decides which containers accept a treat and turns its saving off.
 */
#include "Items/Sprite_Trea.h"

Sprite_Trea::Sprite_Trea()
{
    m_Holeable = true;
    m_SBoxable = true;
    m_TBoxable = true;
    SetSaveable(false);
}

Sprite_Trea::~Sprite_Trea() = default;
