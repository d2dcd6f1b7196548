#pragma once
// The chew toy: a film-strip toy a baby chews. Used, it plays "UsedA" once
// its strip has played out, and its squeak (foley kind 5), and then keeps
// the last frame of its use: no resting group follows.
//
// Add-on modules derive their chew toys from this class and set their
// adjectives: never reorder its virtual operations.

#include "Objects/ToySprite.h"

class Sprite_Chew : public ToySprite {
public:
    static constexpr EFoleySound cChewFoley = 5;

    Sprite_Chew();
    ~Sprite_Chew() override;

    // The user is not looked at; while frames are still queued nothing
    // happens.
    void SetUsed(ZuraSprite* user) override;
};
