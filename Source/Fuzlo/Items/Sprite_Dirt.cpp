#include "Items/Sprite_Dirt.h"

#include "Items/Sprite_Hole.h"

void Sprite_Dirt::InitDirt(short sessionID, const XPoint& point, const char* name)
{
    const char* shown = name != nullptr ? name : "Dirt";
    InitGroundPiece(*this, sessionID, shown, cDirtKind, cDirtStrip, shown, point);
}
