#include "Baby/BabySprite.h"

BabySprite::~BabySprite() = default;

void BabySprite::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw)
{
}
