#pragma once
// A stain left on the floor or a wall by spilt food. Stand-in of the toys
// and items: what saving and rebuilding a room needs (the food colour, the
// on-floor and second flags, the splat variant, and InitStain, which makes
// the stain appear); no drying, cleaning or behaviour.
//
// Its picture is one group of the splat film strip, "Splat0" to
// "Splat<cNumSplats - 1>", drawn in the grey ramp and tinted with the ramp
// of the food colour.

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class Sprite_Stain : public ZuraSprite {
public:
    static constexpr char cSplatStrip[] = "\\Art\\Sprites\\Stain\\Stain.flm";
    static constexpr int cNumSplats = 3;
    // The ramp the splat is drawn in, recoloured to the food colour's ramp.
    static constexpr int cSplatRamp = 10;
    static constexpr int cRampLength = 10;
    // Adjective 2 (Voda) of every stain.
    static constexpr int cStainKind = 29;
    // The depth offset that keeps a stain behind everything on the floor.
    static constexpr EAddY cStainAddY = -40000;

    Sprite_Stain();
    ~Sprite_Stain() override;

    // Names the stain "Stain" with the session identifier, gives it its
    // kind, depth offset and a re-sort, loads the splat strip (when the
    // program folder has it), shows the splat (-1 or an index outside the
    // splats: a random one), tints it with the food colour (a colour that is
    // not the start of a whole ramp leaves it untinted), centres it on the
    // point and adds it to the world.
    void InitStain(short sessionID, const XPoint& point, bool onFloor, int foodColor, int splat);

    // A stain hidden behind an open door draws nothing until it is shown
    // again.
    void set_draw_myself(bool drawMyself) { m_DrawMyself = drawMyself; }
    bool get_draw_myself() const { return m_DrawMyself; }
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;

    bool m_OnFloor = false;
    bool m_SecondFlag = true;
    int m_Splat = -1;
    bool m_DrawMyself = true;
};
