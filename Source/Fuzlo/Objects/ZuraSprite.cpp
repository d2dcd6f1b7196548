#include "Objects/ZuraSprite.h"

ZuraSprite::~ZuraSprite() = default;
