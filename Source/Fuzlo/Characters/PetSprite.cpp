#include "Characters/PetSprite.h"

#include "Objects/SessionID.h"

PetSprite::~PetSprite() = default;

int PetSprite::GetMyAdoptedPetIndex(bool) const
{
    return GetAdoptedRecordIndex(GetSessionID());
}
