#pragma once
// Who holds what in the current room, for a pass over many objects.

#include "Foundation/zqvector.h"

class ZuraSprite;

// The answers of GetSpriteHoldingThis for any number of objects from one
// listing of the current room's characters, taken when it is made (a pass
// over many toys asks it instead of listing the room once per toy).
class SpriteHolders {
public:
    SpriteHolders();
    ZuraSprite* HolderOf(ZuraSprite* sprite) const;

private:
    zqvector<ZuraSprite*> m_Characters;
};
