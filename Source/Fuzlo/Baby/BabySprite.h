#pragma once
// The baby character. Stand-in of the baby: a sprite with its catalogue
// record (whose class identifier is its session identifier) and the two
// states the settings ask about; the character arrives with the baby.

#include "Baby/BabyBalls.h"
#include "Foundation/LoadInfo.h"
#include "Objects/ZuraSprite.h"

class BabySprite : public ZuraSprite {
public:
    BabySprite() = default;
    ~BabySprite() override;

    bool GetIsBaby() const override { return true; }
    bool GetIsChrz() const override { return true; }

    // The baby depends on another (it is not left out on its own).
    virtual bool GetIsDependent() const { return m_IsDependent; }
    virtual bool GetIsBehindPetDoor() const { return m_IsBehindPetDoor; }

    // The figure ball for a universal ball (the fixed table of BabyBalls.h).
    int MapFromUBall(UBall uBall) const override { return BabyBalls::MapFromUBall(uBall); }

    // Draws nothing yet.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;

    LoadInfo m_LoadInfo;
    bool m_IsDependent = false;
    bool m_IsBehindPetDoor = false;
};
