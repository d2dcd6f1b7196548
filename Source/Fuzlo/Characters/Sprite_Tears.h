#pragma once
// A tear rolling from one eye of a crying character, and its sister the
// drip: small effect sprites that the character keeps for its whole life,
// one per eye. A parked tear waits inactive in "Limbo"; while the character
// sheds tears it calls Animate on both with the eye's screen position, and a
// tear starts a drop on a 25 percent roll, follows the eye and goes back to
// "Limbo" once the drop has played out. No drop starts on the far side of a
// turned head, but one already running stays, drawn behind the face.
//
// Both are one class over their name, film strip and class identifier. A
// tear cannot be clipped, grabbed or photographed, takes no part in physics
// and is never saved.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class Sprite_Tears : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 220;
    static constexpr const char* cName = "Tears";
    static constexpr const char* cStripPath = "\\Art\\Sprites\\Tears\\Tears_X1.flm";
    // Head angles (256ths of a turn) beyond which an eye is on the far side.
    static constexpr int cFarSideAngle = 45;
    // The chance a call of Animate starts a drop, and how far beside the
    // eye the drop rolls.
    static constexpr int cDropChance = 25;
    static constexpr int cEyeOffset = 10;

    Sprite_Tears();

    // Makes the sprite a world object: its record (the smallest free session
    // identifier at or above the one given), its film strip at frame 0, the
    // rectangle of the first frame of "Left", into the world ("Limbo"). A
    // strip that cannot be loaded raises the loader's error with its path
    // before the sprite enters the world.
    void InitTears(int16_t sessionId);

    // ---- overrides ----

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return m_ClassID; }
    // Clears the moved mark.
    void FixRects(bool force) override;
    // A played-out drop goes back to "Limbo"; the strip advances.
    void RunUpdate() override;

    // ---- added after ZuraSprite's slots ----

    // One call per eye while the character sheds tears: `eye` in screen
    // coordinates, `leftSide` true for the first eye, `headAngle` in
    // -128..128, `face` the character (may be null: no depth tie).
    virtual void Animate(XPoint eye, bool leftSide, int headAngle, ZuraSprite* face);

    bool GetActive() const override { return m_Active; }

protected:
    Sprite_Tears(int16_t classID, const char* name, const char* stripPath);

private:
    int16_t m_ClassID;
    const char* m_Name;
    const char* m_StripPath;
    bool m_Active = false;
};

// The drip: a tear in every respect but its name, strip and identifier.
class Sprite_Drip : public Sprite_Tears {
public:
    static constexpr int16_t cClassID = 210;
    static constexpr const char* cName = "Drip";
    static constexpr const char* cStripPath = "\\Art\\Sprites\\Drip\\Drip_X1.flm";

    Sprite_Drip() : Sprite_Tears(cClassID, cName, cStripPath) {}
};
