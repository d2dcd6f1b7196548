#include "Characters/CharacterSprite.h"

CharacterSprite::~CharacterSprite() = default;
