#pragma once
// A garment item drawn from a film strip: a Clot, then its ToySprite part.
// Dropped on a character in the dressing room it goes onto the character's
// figure and the item leaves the room; anywhere else, or when nobody takes
// it, it falls like a toy. Clothing never goes into the toy chest, is not
// photographed and is not saved with a room (the closets keep their own).

#include "Items/Clot.h"
#include "Objects/ToySprite.h"

class Sprite_Clot_Flat : public Clot, public ToySprite {
public:
    // Adjective values every clothing item takes.
    static constexpr int cClothingType = 1;
    static constexpr int cClothingDensity = 15;
    static constexpr EFoleySound cDropFoley = 1;

    Sprite_Clot_Flat();
    // The toy part goes first, then the Clot part.
    ~Sprite_Clot_Flat() override;

    bool GetIsClot() const override { return true; }
    // Put on: event 15 to the wearer alone, the drop foley and the item
    // deleted after the frame. Not put on: the toy's drop with the groups.
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    // The toy's initialisation, the clothing adjectives, the clothing text
    // named by the item's tag, then the dropped-and-resting pose for a new
    // item lying about.
    void InitToy(bool fresh, Host* host) override;
    XPoint GetHoldMagic() const override { return Clot::GetHoldMagic(); }

};
