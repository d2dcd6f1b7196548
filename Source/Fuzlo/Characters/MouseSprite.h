#pragma once
// A mouse of the house. Stand-in until the mice are built: it says it is a
// mouse and forgets a sprite that is being destroyed (nothing to forget
// yet).

#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Objects/ZuraSprite.h"

class MouseSprite : public ZuraSprite {
public:
    MouseSprite() = default;
    ~MouseSprite() override = default;

    bool GetIsMice() const override { return true; }
    // Called before any character hears of the destruction.
    virtual void HandleSpriteDestroyed(ZuraSprite*) {}
};

// The mice of the house; the game module keeps exactly five slots while it
// lives.
extern zqvector<XTSmartPtr<MouseSprite*>> g_MouseSprite;
