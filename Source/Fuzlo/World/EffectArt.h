#pragma once
// What the effect sprites (props, bubbles, the bubble suit, footprints)
// share: they cannot be picked up, photographed, moved by physics or saved,
// and their film strips load over their own library lists, a missing or
// damaged file leaving the sprite without one (with a trace).

#include "Objects/ZuraSprite.h"

class Filmstrip;

namespace effectart {

// Clears grabable, photable, physical and saveable, and clipable unless
// the sprite keeps it.
void MakeUntouchable(ZuraSprite& sprite, bool keepClipable = false);

// Replaces the sprite's film strip by one loaded from `path` over the
// sprite's library list; null (and no film strip) when it cannot be read.
Filmstrip* LoadOwnStrip(ZuraSprite& sprite, const char* path);

// The frame named `group`, or -1 without a film strip or such a frame.
int FindGroup(const ZuraSprite& sprite, const char* group);

} // namespace effectart
