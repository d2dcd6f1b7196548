#pragma once
// The rising steam lines over a hot toy. The toy makes its steam when it
// starts steaming and keeps it through a smart pointer; the steam sits
// centred on the toy's top edge, is drawn directly in front of it and
// animates its film strip every frame. It cannot be picked up, photographed,
// moved by physics or saved.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Objects/ZuraSprite.h"

class ToySprite;

class SteamSprite : public ZuraSprite {
public:
    static constexpr const char* cStripPath = "\\Art\\Sprites\\Steam\\SteamLines.flm";
    static constexpr const char* cSoundList = "\\Art\\Sprites\\FontBar\\Sounds_FontBar.txt";

    explicit SteamSprite(ToySprite& toy);

    // The world's steam record, its adjectives, no grab rectangle, its film
    // strip (at "Start", drawn over the bounds of "Loop"), its sound list,
    // and into the world.
    void initialize_steam(int16_t sessionId);

    ToySprite* GetToy() const { return m_Toy.Get(); }

    // ---- overrides ----

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* group1, const char* group2) override;
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    // Centred over the toy's top edge, raised by the strip's frame offset,
    // tied directly in front of the toy.
    void FixRects(bool all) override;
    void SetUsed(ZuraSprite* user) override;
    void RunClicks() override;
    void RunAlways() override;
    // Animates the strip one step a frame.
    void RunUpdate() override;

private:
    // The toy the steam rises from; reads null once the toy is gone, so the
    // steam never reads a dead toy while it waits for the deletion sweep.
    XTSmartPtr<ToySprite*> m_Toy;
};
