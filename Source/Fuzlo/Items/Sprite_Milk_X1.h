#pragma once
// The Lactobot package's bottle (kind 36): the feeding bottle with the
// figure "Milk" (loaded again at every initialisation, so a reloaded bottle
// gets it back), its adjectives when it is new, its sounds, and a teat a
// baby suckles on. Without its figure the bottle cannot be set up: its
// initialisation raises the engine's file error and the bottle is not
// added (ToySprite::InitNewToy).
//
// Sounds of its list: 0 to 2 grabbing, 3 to 5 landing (after the surface's
// contact sound), 6 the pop of kind 5.

#include "Items/Sprite_Milk.h"

class Sprite_Milk_X1 : public Sprite_Milk {
public:
    static constexpr int cItemType = 36;
    static constexpr const char* cFigureName = "Milk";
    static constexpr unsigned cFigureSeed = 17788;
    static constexpr int cFirstGrabSound = 0;
    static constexpr int cFirstDropSound = 3;
    static constexpr int cPopSound = 6;
    // The foley kinds of grabbing and of the pop.
    static constexpr EFoleySound cFoleyGrab = 0;
    static constexpr EFoleySound cFoleyPop = 5;

    // The figure each time; the adjectives only when fresh.
    void InitToyExtraCode(bool fresh, Host* host) override;
    void PlayFoleySound(EFoleySound kind, EFlavor flavour) override;
    bool GetIsSuckleable() const override { return true; }
};
