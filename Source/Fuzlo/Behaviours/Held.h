#pragma once
// Held: the player carries the baby with the right mouse button. Goal
// processing is off throughout; the baby hangs between the two hands, the
// pointer is slowed, the baby calls out, rocks when carried about, may doze
// off in the arms and startles awake when jolted. When the button comes up
// the landing table picks where it lands (Dropped or one of the landing
// states) and the state switches there in the same call.

#include <string_view>

#include "Behaviours/BabyBehaviours.h"

struct Banner;

class BabyStateHeld : public BabyLibraryState {
public:
    // The pointer's slowing while the baby is held.
    static constexpr float cHeldPointerSpeed = 0.4F;
    // A frame's mouse move above this many pixels is a jolt; none is
    // detected again for cJoltCooldown frames.
    static constexpr int cJoltDistance = 100;
    static constexpr int cJoltCooldown = 35;
    // The held pointer image.
    static constexpr int cHeldCursor = 7;
    // Frames the name banner stays up, as for every banner posted at run
    // time.
    static constexpr int cNameBannerDuration = 28;
    // Asleep in the arms.
    static constexpr int cAsleep = 100;
    // The held animations: startled while rocked, asleep and rocked (two
    // by position), carried about awake, asleep and still, awake and still.
    static constexpr int cStartledScript = 598;
    static constexpr int cAsleepRockedScript = 669;
    static constexpr int cAsleepCarriedScript = 640;
    static constexpr int cCarriedScript = 67;
    static constexpr int cAsleepStillScript = 638;
    static constexpr int cStillScript = 19;
    // The rocking neutral position.
    static constexpr int cRockingPosition = 6;

    BabyStateHeld() : BabyLibraryState(eBabyState_Held) {}
    BabyStateHeld* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// The pointer's move from the last frame to this one (the distance between
// the mouse history's first two entries), rounded; finite and bounded
// whatever the history holds.
int BabyMouseSpeed();
// The pointer's move from the last frame to this one, each axis bounded to
// 65536 pixels.
XPoint BabyMouseMove();

// The name banner: a text row holding the name, truncated to the row's text
// and never read past `name`'s end; bytes that are no printable text become
// '?'.
void MakeBabyNameBanner(Banner& banner, std::string_view name);

// The landing table's rows in order: the landing state of the first row
// that applies; stores what the baby lands at.
BabyState ChooseHeldLanding(BabySprite& baby);
// The landing table: stores what the baby lands at and switches to the
// landing state. Returns the state it switched to.
BabyState LandHeldBaby(BabySprite& baby);
