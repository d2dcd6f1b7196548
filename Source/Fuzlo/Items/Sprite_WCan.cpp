#include "Items/Sprite_WCan.h"

#include "Characters/CharacterSprite.h"

bool Sprite_WCan::IsOnTopOfHead(const ZuraSprite& baby) const
{
    return IsPouringOnTopOfHead(dynamic_cast<const CharacterSprite*>(&baby));
}
