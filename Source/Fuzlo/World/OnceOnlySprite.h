#pragma once
// What the sprites the world makes once at start-up (the hands and the
// heart) share: their start-up, their film strips, and going back to
// "Limbo".

#include <cstdint>

class Filmstrip;
class XLibraryList;
class ZuraSprite;

// Clears the flags that let the player clip, pick up or photograph the
// sprite, physics move it and the world save it.
void MakeUntouchable(ZuraSprite& sprite);

// The start-up of such a sprite: its record (the session identifier and the
// name, sprite type 4), its adjectives, its film strip with the draw
// rectangle of `group`'s bounds, into the world (in "Limbo"), FixRects.
void InitOnceOnlySprite(ZuraSprite& sprite, int16_t sessionId, const char* name, const char* stripPath,
    const char* group);

// A new film strip over the library list loaded from `path`, or null:
// missing or damaged art is traced with the path, the error and the `owner`
// that goes on without it, and the engine's error is cleared, so the owner
// runs without art rather than ending the frame.
Filmstrip* LoadArtFilmstrip(const XLibraryList* list, const char* path, const char* owner);

// Loads the film strip at `path` over the sprite's library list, makes it
// the sprite's strip and shows frame 0. Missing or damaged art is traced
// with the path and the error, and the sprite goes on without a strip (it
// draws nothing) rather than stopping the world's start-up. Returns the
// strip, null without one.
Filmstrip* LoadOnceOnlyFilmstrip(ZuraSprite& sprite, const char* path);

// Jump-cuts to the group and plays it once when the sprite's strip has it;
// either way the draw rectangle takes the group's bounds (frame 0's for a
// missing group). Nothing without a strip.
void PlayGroupOnce(ZuraSprite& sprite, const char* group);

// Moves the sprite into "Limbo". When it leaves the current area the stage
// repaints the place it was drawn at, which no sprite of the area covers
// any more.
void SendToLimbo(ZuraSprite& sprite);
