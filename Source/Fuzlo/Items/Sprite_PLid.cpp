/*
 * Sets up a lid that goes into cases and present boxes, and plays its take-out from a closet
 * before the ordinary removal code runs.
 */
#include "Items/Sprite_PLid.h"

#include "Items/ItemHostHelpers.h"
#include "Items/Sprite_Pres.h"

Sprite_PLid::Sprite_PLid()
{
    SetCaseable(true);
    m_Presable = true;
    m_LivesInside = Sprite_Pres::cBoxKind;
}

Sprite_PLid::~Sprite_PLid() = default;

void Sprite_PLid::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    itemhost::PlayTakeOutOfCloset(*this, host, "TakeOutA", "GrabbedA");
    ToySprite::RemInHostExtraCode(host, grabbed, resting);
}
