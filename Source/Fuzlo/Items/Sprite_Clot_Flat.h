#pragma once
// Stand-in of a garment item: a Clot with its ToySprite part after it. Its
// initialisation reads the clothing text of its module (named by its
// resource tag) into its lists; wearing it and the rest of the item arrive
// with the clothing items (docs/stand-ins.md).

#include "Items/Clot.h"
#include "Objects/ToySprite.h"

class Sprite_Clot_Flat : public Clot, public ToySprite {
public:
    Sprite_Clot_Flat() = default;
    ~Sprite_Clot_Flat() override;

    void InitToyExtraCode(bool fresh, Host* host) override;
};
