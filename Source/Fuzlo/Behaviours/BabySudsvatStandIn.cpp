// STAND-IN body of the tub-stay state until the behaviours are built: the
// baby's script steps once a frame, and each time the player starts to
// scrub or pour on the baby (the whole body counts) it plays a giggle, when
// its scripts have one (docs/stand-ins.md).
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviours.h"

void ExecuteBabySudsvatStandIn(BabySprite& baby, bool entering, bool leaving)
{
    if (entering)
        baby.m_stateFlagA = false;
    if (leaving)
        return;
    int result = 0;
    baby.PopScript(&result);
    const bool scrubbed = baby.CheckForScrubbingOrTickling(false);
    if (scrubbed && !baby.m_stateFlagA) {
        const int giggle = baby.GetAGiggle();
        if (giggle >= 0)
            baby.PushScript(giggle);
    }
    baby.m_stateFlagA = scrubbed;
}
