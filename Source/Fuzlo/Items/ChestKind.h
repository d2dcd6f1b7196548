#pragma once
// What the toy chest kinds share: their art loaded into the chest's own
// strip and sound list, and one entry of that list played for a foley kind.

#include "Graphics/Filmstrip.h"
#include "Platform/System/Random.h"
#include "World/RoomArt.h"
#include "World/Sprite_Case.h"

namespace chestkind {

// The kind's strip replaces the chest's; missing or damaged art leaves the
// chest's empty strip (with a trace). A short or missing sound list plays
// nothing.
inline void LoadArt(Sprite_Case& chest, const char* film, const char* sounds)
{
    if (Filmstrip* strip = roomart::LoadStrip(chest.GetLibraryList(), film)) {
        delete chest.GetFilmstrip();
        chest.SetFilmstrip(strip);
    }
    chest.XSoundInit(sounds);
}

// The entry `pick` chooses from a plain draw of the program's generator
// (chests take the remainder unshifted); -1 plays nothing.
template <class Pick>
inline void PlayEntry(const Sprite_Case& chest, EFoleySound kind, Pick pick)
{
    const int entry = pick(kind, plat::NextRandom());
    if (entry >= 0)
        chest.PlaySoundIndex(entry, false, 100, 0, 0);
}

} // namespace chestkind
