#pragma once
// The dancing toy. STAND-IN until the toys are built: only its pom-pom, the
// sprite it dances with, kept as its first own member.

#include "Objects/ToySprite.h"

class Sprite_Danc : public ToySprite {
public:
    ~Sprite_Danc() override = default;

    virtual ZuraSprite* GetPPom() const { return m_PPom; }

    // ---- members ----

    ZuraSprite* m_PPom = nullptr; // borrowed
};
