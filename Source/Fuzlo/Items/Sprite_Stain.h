#pragma once
// A splash of food left on a wall or on the floor of a room: a flat
// film-strip sprite drawn behind everything, never grabbed or moved, in one
// of the pictures of "\Art\Sprites\Stain\Splat_X1.flm" recoloured to the
// food's colour. A new wall stain may first play a drip. Its host saves it
// (colour, floor flag, drawn flag and kind) and rebuilds it on load.
//
// Kinds: on a wall 0 to 2 drips (animation "AnimDrip<n>", final picture
// "AnimDrip<n>Last"), 3 to 8 splats "Splat1" to "Splat6"; on the floor 0
// and 1, "FloorSplat1" and "FloorSplat2". A kind outside its place's range
// shows nothing.

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class Sprite_Stain : public ZuraSprite {
public:
    static constexpr char cSplatStrip[] = "\\Art\\Sprites\\Stain\\Splat_X1.flm";
    static constexpr int16_t cClassID = 218;
    // Adjective Voda of every stain (StainMatch).
    static constexpr int cStainKind = 29;
    static constexpr int cWallKinds = 9;
    static constexpr int cFloorKinds = 2;
    static constexpr int cDripKinds = 3;
    // The food shades of the pictures, recoloured to the food colour's run.
    static constexpr int cFoodShade = 135;
    static constexpr int cFoodShades = 10;
    // Behind every other sprite of the host.
    static constexpr EAddY cStainAddY = -40000;
    // New session identifiers of stains count up from here.
    static constexpr int16_t cFirstSessionID = 4000;

    Sprite_Stain();
    ~Sprite_Stain() override;

    int16_t GetClassID() const override { return cClassID; }
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // One step of the strip: a new drip plays once, then holds its picture.
    void RunUpdate() override;

    // Places the stain: record "Stain", prop type, kind 29, floor layer,
    // the splat strip, the kind (-1: a new one drawn by place, a new drip
    // first playing its animation), the final picture sized from its first
    // frame, the food colour, the point, and the world.
    void InitStain(short sessionID, const XPoint& point, bool onFloor, int foodColor, int kind);

    bool get_draw_myself() const { return m_DrawMyself; }
    void set_draw_myself(const bool& drawMyself) { m_DrawMyself = drawMyself; }

    // The final picture of a kind at a place; null outside the place's range.
    static const char* FinalGroup(bool onFloor, int kind);
    // The drip played first by a new wall stain of the kind; null for none.
    static const char* DripGroup(bool onFloor, int kind);

    bool m_OnFloor = false;
    int32_t m_StainKind = -1;
    bool m_DrawMyself = true;
};
