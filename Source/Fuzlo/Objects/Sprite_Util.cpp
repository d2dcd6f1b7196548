/*
 * Gives the utility sprite its record, then enters it in the world.
 */
#include "Objects/Sprite_Util.h"

#include "Foundation/LoadInfo.h"
#include "World/Oberon.h"

void Sprite_Util::InitUtil(int16_t sessionId, const char* name)
{
    InitZuraSprite(LoadInfo(sessionId, name != nullptr ? name : "Utility"), EType(-1));
    g_Oberon.AddZura(*this);
}
