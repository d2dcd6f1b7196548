#pragma once
// The lair of an area: a mouse hole that mice go into. An interactive object
// that is also a host, always drawn behind everything of its host and never
// by the stage as an ordinary sprite; its contents stay at its draw point.
// The hole shows "LairA" (open) or "LairB" (covered) of its film strip by
// the shell's cover-mouse-hole option (Area::FixLairsCovered). Rooms make
// lairs (Area::AddLair, which owns them); the class is exported for room
// modules. Its virtual operations keep a fixed order.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class XLibraryList;

class Sprite_Lair : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 216;
    // Drawn behind every other object of its host.
    static constexpr int32_t cLairAddY = -50000;

    // Not grabbable, physical, photographable or saveable: the room that
    // makes a lair makes it anew, so a saved room never holds a copy.
    Sprite_Lair();
    // Leaves the lair lists of the world's areas.
    ~Sprite_Lair() override;

    int16_t GetClassID() const override { return cClassID; }

    // ---- virtual operations, in table order ----

    // When the lair has moved, or with `force`, its direct contents are
    // put at its draw point; each content marks the lair dirty with its
    // rectangle and its dirty region.
    void FixRects(bool force) override;
    // Sets the lair up: session identifier from `id`, name "Lair", sprite
    // type 3, the depth and drawing flags, its adjectives; with a list and
    // a film path its picture (a missing strip throws the loader's error),
    // else `rect` as its rectangle; then into the world as a fully open
    // host.
    virtual void InitLair(int16_t id, const XLibraryList* list, const char* filmPath, const XRect& rect);
    // Shows the covered ("LairB") or open ("LairA") picture; nothing
    // without a film strip. A missing group takes frame 0's bounds.
    virtual void FixFrame(bool covered);

    // The host's update, then the contents kept at the draw point.
    void RunUpdate() override;
    // Puts the object at the lair's draw point, then moves it in.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override;
};
