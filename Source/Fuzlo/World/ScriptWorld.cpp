// What animated sprites ask of the world: the room the world's map shows,
// and whether an object's host is a room.

#include "Script/ScriptWorld.h"

#include "Objects/ZuraSprite.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace scriptworld {

bool RoomShown()
{
    return g_Oberon.HasHere();
}

int HorizonAt(const XPoint& point)
{
    return g_Oberon.GetHere().GetHorizonAt(point);
}

void PlayFootstep(const XPoint& point, bool isDog, EFoot kind, bool diaper, bool noPrints)
{
    if (g_Oberon.HasHere())
        g_Oberon.GetHere().PlayFootstep(point, isDog, kind, diaper, noPrints);
}

bool LiesDirectlyInARoom(const ScriptSprite& sprite)
{
    const auto* object = dynamic_cast<const ZuraSprite*>(&sprite);
    if (object == nullptr)
        return false;
    Host* host = object->m_InHost;
    return host != nullptr && dynamic_cast<Area*>(host) != nullptr;
}

} // namespace scriptworld
