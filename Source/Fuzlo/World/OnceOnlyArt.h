#pragma once
// What the sprites the world makes once at start-up (the hands and the
// heart) share: loading their film strips, and going back to "Limbo".

class Filmstrip;
class ZuraSprite;

// Loads the film strip at `path` over the sprite's library list, makes it
// the sprite's strip and shows frame 0. Missing or damaged art is traced
// with the path and the error, and the sprite goes on without a strip (it
// draws nothing) rather than stopping the world's start-up. Returns the
// strip, null without one.
Filmstrip* LoadOnceOnlyFilmstrip(ZuraSprite& sprite, const char* path);

// Moves the sprite into "Limbo". When it leaves the current area the stage
// repaints the place it was drawn at, which no sprite of the area covers
// any more.
void SendToLimbo(ZuraSprite& sprite);
