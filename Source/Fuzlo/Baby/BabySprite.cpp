#include "Baby/BabySprite.h"

#include "Objects/SessionID.h"

BabySprite::~BabySprite() = default;

int BabySprite::GetMyAdoptedPetIndex(bool) const
{
    return GetAdoptedRecordIndex(GetSessionID());
}

void BabySprite::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw)
{
}
