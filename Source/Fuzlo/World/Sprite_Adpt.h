#pragma once
// The adoption door. Stand-in of the world: the door's certificate, which
// the shell runs when the door asks for it.

#include "Objects/ZuraSprite.h"

class Sprite_Adpt : public ZuraSprite {
public:
    Sprite_Adpt() = default;
    ~Sprite_Adpt() override;

    // The adoption certificate; recorded.
    void RunAdoptCertificate();

    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// The adoption door of the world; null while there is none.
extern Sprite_Adpt* g_Adpt;
