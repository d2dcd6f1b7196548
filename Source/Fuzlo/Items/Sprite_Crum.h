#pragma once
// A crumb: a small film-strip toy that may go into a hole, a seed box and a
// treat box, and is never saved with its host. Its variant (0 to 5) picks
// its groups, the letters A to F: "GrabbedA", "DroppedA", "RestingA" for
// variant 0 up to the F groups for 5, whatever groups it is handed.
//
// Add-on items derive from this class: keep the order of the members.

#include "Objects/ToySprite.h"

class Sprite_Crum : public ToySprite {
public:
    static constexpr int cVariants = 6;

    Sprite_Crum();

    // ---- overrides of the bases ----

    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;

    // ---- members, in table order ----

    // 0 to 5; a value outside reads as 0.
    int32_t m_Variant = 0;

protected:
    // The group of the state ("Grabbed", "Dropped", "Resting") with the
    // variant's letter, into a buffer of cGroupSize.
    static constexpr int cGroupSize = 16;
    void VariantGroup(char* out, const char* state) const;
};
