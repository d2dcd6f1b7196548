#pragma once
// The baby character. Stand-in of the baby: an interactive object whose
// catalogue record (ZuraSprite::m_LoadInfo, its first field the session
// identifier) finds its adopted record, the two states the settings ask
// about, and the bookkeeping of throws that hit babies; the character
// arrives with the baby.

#include "Baby/BabyBalls.h"
#include "Objects/ZuraSprite.h"

class BabySprite : public ZuraSprite {
public:
    BabySprite() = default;
    ~BabySprite() override;

    bool GetIsBaby() const override { return true; }
    bool GetIsChrz() const override { return true; }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }

    // The baby depends on another (it is not left out on its own).
    bool GetIsDependent() const override { return m_IsDependent; }
    bool GetIsBehindPetDoor() const override { return m_IsBehindPetDoor; }

    // The figure ball for a universal ball (the fixed table of BabyBalls.h).
    int MapFromUBall(UBall uBall) const override { return BabyBalls::MapFromUBall(uBall); }

    // The index of the adopted record whose session identifier is the
    // baby's, or -1 when there is none.
    virtual int GetMyAdoptedPetIndex(bool) const;

    // Draws nothing yet.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;

    bool m_IsDependent = false;
    bool m_IsBehindPetDoor = false;

    // The throw bookkeeping that a tossed object's hit test sets and the
    // baby's behaviours read and clear: the sprite that threw the object
    // that hit this baby, that object, and (on the thrower) that its throw
    // hit another baby.
    XTSmartPtr<ZuraSprite*> m_ThrownAtBy;
    XTSmartPtr<ZuraSprite*> m_HitByObject;
    bool m_MyThrowHitBaby = false;
};
