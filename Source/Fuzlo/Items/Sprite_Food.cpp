/*
 * Lets any food be stored, buried or wrapped, and turns a derived food's bare crumb into an
 * initialised toy.
 */
#include "Items/Sprite_Food.h"

#include "Items/Sprite_Crum.h"

Sprite_Food::Sprite_Food()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
}

Sprite_Crum* Sprite_Food::GetNewCrum()
{
    Sprite_Crum* crumb = NewNewCrum();
    if (crumb == nullptr)
        return nullptr;
    crumb->InitToy(true, nullptr);
    crumb->SetDrawPoint(GetDrawPoint());
    return crumb;
}
