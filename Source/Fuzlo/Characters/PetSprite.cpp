#include "Characters/PetSprite.h"

PetSprite::~PetSprite() = default;
