#include "Objects/ZuraSprite.h"

ZuraSprite* g_CursorSprite = nullptr;

ZuraSprite::~ZuraSprite() = default;
