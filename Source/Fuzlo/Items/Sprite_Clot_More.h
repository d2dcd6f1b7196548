#pragma once
// A garment item drawn as a figure: a Clot, then a ToySprite3D part whose
// figure is the "Clothes" mannequin ("\FzlFiles\Clothes\Clothes.lnz" and
// its ".scp"). The mannequin shows the first piece of the item's dog list.
// Dropped on a character in the dressing room it dresses it as a flat
// garment does; anywhere else, or when nobody takes it, it falls like a
// figure toy. Not caseable, photographed or saved with a room.

#include "Items/Clot.h"
#include "Objects/ToySprite3D.h"

class Sprite_Clot_More : public Clot, public ToySprite3D {
public:
    // The mannequin every figure garment is drawn on.
    static constexpr const char* cMannequin = "Clothes";

    Sprite_Clot_More();
    // The toy part goes first, then the Clot part.
    ~Sprite_Clot_More() override;

    bool GetIsClot() const override { return true; }
    // Put on: event 15 to the wearer alone, the drop foley and the item
    // deleted after the frame. Not put on: the figure toy's drop.
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    // The toy's initialisation, the clothing adjectives and text, then the
    // mannequin with the dog list's first piece on it.
    void InitToy(bool fresh, Host* host) override;
    XPoint GetHoldMagic() const override { return Clot::GetHoldMagic(); }
    // Held by its first ball, whatever is asked.
    void GetFreeBallToAttachTo(E3DToyAttach kind, int other, int* ball, int* offset) override;
};
