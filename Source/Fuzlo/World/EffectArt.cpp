/*
 * Prepares sprites that are only for show: their interaction flags go off, and they get a film
 * strip of their own, whose frames are found by name.
 */
#include "World/EffectArt.h"

#include "Graphics/Filmstrip.h"
#include "World/RoomArt.h"

namespace effectart {

void MakeUntouchable(ZuraSprite& sprite, bool keepClipable)
{
    if (!keepClipable)
        sprite.SetClipable(false);
    sprite.SetGrabable(false);
    sprite.SetPhotable(false);
    sprite.SetPhysical(false);
    sprite.SetSaveable(false);
}

Filmstrip* LoadOwnStrip(ZuraSprite& sprite, const char* path)
{
    // Pointers to the old strip dangle from here on, even if the load fails.
    delete sprite.GetFilmstrip();
    return sprite.SetFilmstrip(roomart::LoadStrip(sprite.GetLibraryList(), path));
}

int FindGroup(const ZuraSprite& sprite, const char* group)
{
    return roomart::FindFrame(sprite.GetFilmstrip(), group);
}

} // namespace effectart
