#pragma once
// The present's lid: lives inside a present box (kind 42) and is Presable,
// so it drops back into an open box (Sprite_Pres). Add-on modules derive
// their lids from it: never reorder its virtual operations.

#include "Objects/ToySprite.h"

class Sprite_PLid : public ToySprite {
public:
    static constexpr ECleanUpOrder cLidCleanUpOrder = 3;

    Sprite_PLid();
    ~Sprite_PLid() override;

    // Taken out of a closet in a hand: "TakeOutA" then "GrabbedA".
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;

    // A query of the lid's own that nothing asks.
    virtual ECleanUpOrder GetCleanUpOrder() { return cLidCleanUpOrder; }
    using ZuraSprite::GetCleanUpOrder;
};
