#pragma once
// The medicine dropper (item kind 35): a suckleable figure toy full of
// medicine when made. Held by the player it points at the nearest
// character's mouth or the nearest item that takes medicine (kind 34);
// dropped onto such an item that has none yet, it is handed over and gone.
// Balls 0 and 1 show its state (68 full, 63 empty); 4 is its hand ball, 0
// its mouth ball.

#include "Objects/ToySprite3D.h"

class Sprite_Dropper : public ToySprite3D {
public:
    static constexpr int cItemType = 35;
    // What takes the dropper when it is dropped on it (adjective Voda).
    static constexpr int cTargetKind = 34;
    static constexpr int cHandBall = 4;
    static constexpr int cMouthBall = 0;
    static constexpr int cFullColour = 68;
    static constexpr int cEmptyColour = 63;
    static constexpr EFoleySound cFoleyGiven = 7;

    Sprite_Dropper();

    bool GetIsSuckleable() const override { return true; }

    void RunUpdate() override;
    void RunClicks() override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void InitToyResources() override;
    void GetFreeBallToAttachTo(E3DToyAttach kind, int other, int* ball, int* turn) override;
    ZuraSprite* FindClosetSpriteToAimAt() override;
    void AlignHeldToyToChrz(CharacterSprite* chrz) override;
    void CustomAlignToPointsOrientation(int angle, int preRotation, int preRoll, int preTilt) override;

    // ---- virtual operations added here, in table order ----

    XPoint GetHoldPoint() const override;
    // Full or empty; balls 0 and 1 take the state's colour.
    virtual void SetMedicine(bool hasMedicine);
    virtual bool GetMedicine() const { return m_HasMedicine; }

    bool m_HasMedicine = true;
};
