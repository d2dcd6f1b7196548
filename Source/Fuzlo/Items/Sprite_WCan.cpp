#include "Items/Sprite_WCan.h"

#include "Characters/CharacterSprite.h"
#include "Graphics/Filmstrip.h"
#include "World/RoomArt.h"

bool Sprite_WCan::IsOnTopOfHead(const ZuraSprite& baby) const
{
    return IsPouringOnTopOfHead(dynamic_cast<const CharacterSprite*>(&baby));
}

bool Sprite_WCan::ShowStarterStrip(const XPoint& point)
{
    return roomart::ShowStrip(*this, cCanStrip, "RestingA", point);
}

void Sprite_WCan::SetPouringOnHead(bool on)
{
    m_pouringOnHead = on;
    Filmstrip* strip = GetFilmstrip();
    const char* group = on ? "UsedA" : "RestingA";
    if (strip != nullptr && strip->GetCommentIndex(group) >= 0)
        strip->JumpCut(group);
}
