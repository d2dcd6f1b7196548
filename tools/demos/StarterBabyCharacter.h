#pragma once
// A script sprite that stands in a room as the starter baby would: a
// character keeping to the room's horizon, whose universal paws are the
// starter baby's hands (90, 91) and feet (59, 60). It is clipped to the
// horizon and the window area as a character lying in the current room is,
// without being an interactive object in a host.

#include "Script/ScriptSprite.h"

class StarterBabyCharacter : public ScriptSprite {
public:
    int MapFromUBall(UBall ball) const override
    {
        // Left hand, right hand, left foot, right foot.
        constexpr int paws[] = {90, 91, 59, 60};
        return ball >= 6 && ball <= 9 ? paws[ball - 6] : 0;
    }
    bool GetIsChrz() const override { return true; }
    bool GetShouldIDoHorizon() const override { return true; }
    void DoLocationClipping(XRect* rect) override
    {
        if (rect != nullptr)
            ClipToHorizonAndWindow(*rect);
    }
};
