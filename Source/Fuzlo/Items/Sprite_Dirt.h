#pragma once
// A clump of dirt thrown up by digging (Area::MakeDirtHere). Stand-in of
// the toys and items: it shows one frame of the dirt strip, the group of
// its name ("Dirt", "Grass" or "Sand"); no falling or sweeping behaviour.

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class Sprite_Dirt : public ZuraSprite {
public:
    static constexpr char cDirtStrip[] = "\\Art\\Sprites\\Dirt\\Dirt.flm";
    // Adjective 2 (Voda) of every clump.
    static constexpr int cDirtKind = 22;
    static constexpr int16_t cDirtClassID = 209;

    // The player cannot pick a clump up.
    Sprite_Dirt() { SetGrabable(false); }

    int16_t GetClassID() const override { return cDirtClassID; }
    // A clump offers no sprite to animation scripts.
    XSprite* GetSpritePtrFromGenericType(EScriptSpriteToken) const override { return nullptr; }

    // Named `name` (the group shown), with the session identifier, centred
    // on the point and added to the world.
    void InitDirt(short sessionID, const XPoint& point, const char* name);
};
