#include "Objects/Sprite_Util.h"

#include "Foundation/LoadInfo.h"
#include "World/Oberon.h"

Sprite_Util::Sprite_Util()
{
    SetGrabable(false);
    SetPhysical(false);
    SetSaveable(false);
    SetPhotable(false);
    SetClipable(false);
}

void Sprite_Util::InitUtil(int16_t sessionId, const char* name)
{
    InitZuraSprite(LoadInfo(sessionId, name != nullptr ? name : "Utility"), EType(-1));
    g_Oberon.AddZura(*this);
}
