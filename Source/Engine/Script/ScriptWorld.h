#pragma once
// What an animated sprite asks of the world it moves in: the room shown (its
// horizon, its footsteps) and whether an object lies directly in a room. The
// rooms are the game's, which defines these (World/ScriptWorld.cpp).

#include <cstdint>

#include "Foundation/XTRect.h"

class ScriptSprite;

// The kind of footfall a walker makes.
enum EFoot : int32_t {
    eFootStep = 0,
    eFootStomp = 1,
    eFootLand = 2,
};

namespace scriptworld {

// Whether a room is shown.
bool RoomShown();
// The shown room's horizon at the point (only while a room is shown).
int HorizonAt(const XPoint& point);
// A footfall in the shown room, as its PlayFootstep takes it (nothing when
// no room is shown).
void PlayFootstep(const XPoint& point, bool isDog, EFoot kind, bool diaper, bool noPrints);
// Whether the sprite is a world object whose host is a room itself.
bool LiesDirectlyInARoom(const ScriptSprite& sprite);

} // namespace scriptworld
