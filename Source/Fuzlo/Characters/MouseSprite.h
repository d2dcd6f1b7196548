#pragma once
// A mouse of the house. Stand-in until the mice are built: a character with
// its state machine, its class identifier (300) and its four biorhythms
// (energy, fear, fullness, curiosity; default brains) and the sprite it
// hangs from; it says it is a mouse and forgets a sprite that is being
// destroyed (nothing to forget yet).

#include "Characters/CharacterSprite.h"
#include "Characters/StateMachine.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

class MouseSprite : public CharacterSprite, public StateMachine {
public:
    static constexpr int16_t cClassID = 300;
    static constexpr int32_t cNumBiorhythms = 4;

    MouseSprite() { m_Biorhythms.SetSize(cNumBiorhythms); }
    ~MouseSprite() override = default;

    bool GetIsMice() const override { return true; }
    int16_t GetClassID() const override { return cClassID; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Biorhythms; }

    using CharacterSprite::HandleSpriteDestroyed;
    // Called before any character hears of the destruction.
    virtual void HandleSpriteDestroyed(ZuraSprite*) {}

    // The sprite the mouse hangs from: the cursor sprite while the player
    // holds it; emptied when a character lets it go.
    XTSmartPtr<ZuraSprite*> m_heldBy;

private:
    zqvector<XBrain> m_Biorhythms;
};

// The mice of the house; the game module keeps exactly five slots while it
// lives.
extern zqvector<XTSmartPtr<MouseSprite*>> g_MouseSprite;
