#pragma once
// One of the player's two drawn hands that hold a carried baby. The world
// makes g_HandL and g_HandR once at start-up and keeps them in "Limbo"; the
// baby starts both when it is picked up, places them every frame and ends
// them when it is put down.
//
// A holding hand plays its grab group, is drawn directly in front of the
// baby for its first frames and directly behind it afterwards; the hand
// that owns the cursor drags the mouse pointer along while it withdraws,
// and puts the normal cursor back when its withdraw group has played out.

#include <cstdint>

#include "Baby/BabySprite.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ZuraSprite.h"

class Sprite_Hand : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 213;
    // Frames a new hold keeps the hand in front of the baby.
    static constexpr int32_t cFrontFrames = 12;
    static constexpr const char* cStripPath = "\\Art\\Sprites\\Hand\\Hand_X1.flm";
    // Grab groups: "RBRH" when the side flag equals the facing flag, else
    // "RBLH"; the withdraw groups add "Bwd".
    static constexpr const char* cGrabSame = "RBRH";
    static constexpr const char* cGrabOther = "RBLH";
    static constexpr const char* cWithdrawSame = "RBRHBwd";
    static constexpr const char* cWithdrawOther = "RBLHBwd";

    // Cannot be clipped, picked up, photographed, moved by physics or saved.
    Sprite_Hand();
    ~Sprite_Hand() override;

    // Named "Hand", with its film strip, into the world (in "Limbo").
    void InitHand(int16_t sessionId);

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    // Only clears the moved mark: the hand's rectangles are the baby's to
    // set.
    void FixRects(bool all) override;
    // The depth countdown, the pointer drag while withdrawing, the film step.
    void RunUpdate() override;

    // ---- the hand's own virtual operations, in table order ----

    // Takes hold of the baby (null ties nothing) with the side and facing
    // flags: into the current area, in front of the baby, grab group played,
    // at the shell's centre until the baby places it.
    virtual void HandBeginHoldingBaby(BabySprite* baby, bool side, bool facingRight);
    // Lets go: at once (true) or through the withdraw group (false).
    virtual void HandEndHoldingBaby(bool now);
    virtual bool GetFacingRight() const { return m_FacingRight; }
    virtual bool GetHasCursor() const { return m_OwnsCursor; }
    virtual bool IsHandAvailable() const { return m_Baby.Get() == nullptr; }
    virtual ZuraSprite* GetBabyHandIsWith() const { return m_Baby.Get(); }
    // The normal cursor back when owned, the baby forgotten, into "Limbo".
    virtual void HandIsDone();

    // ---- members, in declaration order ----

    bool m_OwnsCursor = false;
    bool m_Side = false;
    bool m_FacingRight = false;
    XTSmartPtr<BabySprite*> m_Baby;
    int32_t m_DepthCountdown = 0;
    bool m_Withdrawing = false;

private:
    // The group for the flags: `same` when side equals facing.
    const char* GroupFor(const char* same, const char* other) const
    {
        return m_Side == m_FacingRight ? same : other;
    }
};

// The left and the right hand; null while there are none.
extern Sprite_Hand* g_HandL;
extern Sprite_Hand* g_HandR;
