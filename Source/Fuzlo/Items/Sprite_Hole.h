#pragma once
// A hole dug in the ground of a room (Area::MakeHoleHere). Stand-in of the
// toys and items: it shows one frame of the hole strip, the group named by
// its variant ("D1" dirt, "G1" grass, "S1" sand), and is saved with its
// room by its name, "Hole", so the room digs it again at the next start; no
// digging, filling or contents behaviour. It cannot be picked up.

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class Sprite_Hole : public ZuraSprite {
public:
    static constexpr char cHoleStrip[] = "\\Art\\Sprites\\Hole\\Hole.flm";
    static constexpr char cHoleName[] = "Hole";
    // Adjective 2 (Voda) of every hole.
    static constexpr int cHoleKind = 31;
    static constexpr int16_t cHoleClassID = 215;
    // A hole at least this big (adjective Size) has room for more.
    static constexpr int cRoomySize = 80;

    // The player cannot pick a hole up, and no physics moves it (a hole
    // dug under the pressed pointer was taken into the hand and moved).
    Sprite_Hole()
    {
        SetGrabable(false);
        SetPhysical(false);
    }

    int16_t GetClassID() const override { return cHoleClassID; }
    bool GetMoreRoom() const override { return GetAdjValue(eAdjSize) >= cRoomySize; }

    // Names the hole with the session identifier, shows the variant's group
    // (nothing drawn without the strip or the group), centres it on the
    // point and adds it to the world.
    void InitHole(short sessionID, const XPoint& point, const char* variant);
};

// The set-up the ground pieces share: name, session identifier, kind and a
// depth offset behind the objects on the floor, the group of the strip
// shown (when the strip has it), centred on the point, added to the world.
void InitGroundPiece(ZuraSprite& piece, short sessionID, const char* name, int kind, const char* strip,
                     const char* group, const XPoint& point);
