#pragma once
// The pom-pom of a dancing toy: a small toy that lives inside its dancing
// toy's own host. The dancing toy moves it; while it swings it plays its
// "UsedA" group over and over, now and then with a soft sound. It plays no
// other group of its own.

#include "Objects/ToySprite.h"

class Sprite_PPom : public ToySprite {
public:
    // One "UsedA" replay in this many makes the soft sound.
    static constexpr int cSoundChance = 5;

    Sprite_PPom();
    ~Sprite_PPom() override = default;

    // Drawn whole every frame, as its dancing toy is.
    void InitToyExtraCode(bool, Host*) override;
    // The dancing toy moved it: it answers with "UsedA" once the strip has
    // played out. The user is not looked at.
    void SetUsed(ZuraSprite* user) override;
    // "UsedA" (and one time in cSoundChance the drop sound) when moved and
    // played out; the default groups kept off.
    void RunUpdate() override;

    // ---- virtual operations added here, in table order ----

    // The grab and drop sounds; nothing calls them (the inherited grab and
    // drop handling serves the pom-pom).
    using ToySprite::RunClicksDropped;
    using ToySprite::RunClicksGrabbed;
    virtual void RunClicksGrabbed();
    virtual void RunClicksDropped();

    bool GetUsed() const { return m_Used; }

    // ---- members ----

    bool m_Used = true;
};
