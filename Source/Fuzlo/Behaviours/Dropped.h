#pragma once
// Dropped: the player has let the baby go away from any furniture, toy or
// place with a landing of its own. The baby falls (the hands let go and
// the script's throw verbs play, unless a slow release near a window edge
// holds them back) or, when it would hang in the air or land on a toy, the
// hands first glide it to a safe spot. It lands, turns to a toy in front of
// it or to the player, and then goes on: an awake baby makes room
// (GimmeSpace); a baby asleep in the arms sleeps on with a sleep goal on
// top and its goals running again.

#include "Behaviours/BabyBehaviours.h"

class BabyStateDropped : public BabyLibraryState {
public:
    // The hold scripts while the hands glide the baby (asleep, awake), the
    // landing awake and asleep.
    static constexpr int cAsleepHoldScript = 638;
    static constexpr int cAwakeHoldScript = 19;
    static constexpr int cLandingScript = 20;
    static constexpr int cAsleepLandingScript = 641;
    // The release speeds between which a release near an edge is not
    // thrown (both bounds excluded).
    static constexpr int cSlowRelease = 40;
    static constexpr int cFastRelease = 150;
    // The throw verbs: throwMe0 and endPos, as script words.
    static constexpr int32_t cVerbWord = 1 << 30;
    static constexpr int32_t cThrowMeVerb = 101;
    static constexpr int32_t cEndPosVerb = 102;
    // The nearest toy is looked at only when nearer than this.
    static constexpr int cToyLookDistance = 150;

    BabyStateDropped() : BabyLibraryState(eBabyState_Dropped) {}
    BabyStateDropped* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// Whether a release at `speed` (BabyMouseSpeed) throws the baby: the throw
// verbs are pushed unless a slow release lands near the window edge the
// baby faces.
bool BabyReleaseThrows(BabySprite& baby, int speed);
// The nearest toy in front of the baby (direction below 64 in size), not
// on a shelf, not in a strong container unless rooted, nearer than
// cToyLookDistance; null when none.
ZuraSprite* NearestToyInFront(BabySprite& baby);
