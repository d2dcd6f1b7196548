#pragma once
// A garment item drawn as a figure: a Clot, then its ToySprite3D part. It
// carries the same clothing record as the flat garments and goes on a
// character dropped on in the dressing room.

#include "Items/Clot.h"
#include "Objects/ToySprite3D.h"

class Sprite_Clot_More : public Clot, public ToySprite3D {
public:
    Sprite_Clot_More();
    // The toy part goes first, then the Clot part.
    ~Sprite_Clot_More() override;

    bool GetIsClot() const override { return true; }
    // The figure toy's initialisation, the clothing adjectives, then the
    // clothing text named by the item's tag.
    void InitToy(bool fresh, Host* host) override;
    // Put on: the item leaves the room after the frame; otherwise the
    // figure toy's drop.
    void RunClicksDropped(const char* dropped, const char* resting) override;
    XPoint GetHoldMagic() const override { return Clot::GetHoldMagic(); }
};
