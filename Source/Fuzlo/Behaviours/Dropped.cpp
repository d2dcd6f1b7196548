/*
 * Runs the frames between the release of a held baby and its next state. The entry step decides
 * whether the hands still have to glide the baby, and leaves that choice in m_currentScript, which
 * later frames read to tell a glide from a landing. m_heldSleepLevel, carried over from the
 * holding, picks the sleeping or waking scripts and is kept until the state is left. The toy
 * search supplies both the angle to turn to (m_stateValue1) and something to look at
 * (m_stateSprite). The hands let go either on entry or when the glide ends.
 */
#include "Behaviours/Dropped.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyBehaviours.h"
#include "Behaviours/Held.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"

namespace {

constexpr EAddY cDroppedHeldAddY = 20000;
constexpr EAddY cDroppedNormalAddY = 50;
constexpr int cDroppedToyKind = 6;
constexpr int cDroppedInFront = 64;
constexpr int cDroppedTurnAimRate = 400;

bool DroppedAsleepInArms(const BabySprite& baby)
{
    return baby.m_heldSleepLevel == BabyStateHeld::cAsleep;
}

bool DroppedHoldingForGlide(BabySprite& baby)
{
    // The script number doubles as the glide marker: 638 for a sleeper or 19 for a waking baby
    // means the hands still have it. -1 or a landing script means they have let go.
    const int script = BabyFields(baby).m_currentScript;
    return script == (DroppedAsleepInArms(baby) ? BabyStateDropped::cAsleepHoldScript : BabyStateDropped::cAwakeHoldScript);
}

void DroppedHandsLetGo(BabySprite& baby)
{
    for (Sprite_Hand* hand : {g_HandL, g_HandR})
        if (hand != nullptr)
            hand->HandEndHoldingBaby(false);
}

// The hands let go after a glide, and the landing plays.
void DroppedLetGoAndLand(BabySprite& baby)
{
    // m_currentScript has to change here as well as the pushed script, or DroppedHoldingForGlide
    // would stay true and Execute would go on asking about the glide instead of turning the baby.
    DroppedHandsLetGo(baby);
    baby.ResetStack(eResetInterruptNow, 5);
    baby.SupressNextAutoTransition();
    BabyFields(baby).m_currentScript = BabyStateDropped::cLandingScript;
    baby.PushScript(BabyStateDropped::cLandingScript);
}

void DroppedEntry(BabySprite& baby)
{
    BabyFields fields(baby);
    fields.m_currentScript = -1;
    Fudger& turn = baby.GetFudger(rotation);
    turn.SetDriftTarget(0);
    turn.DisableAiming();
    baby.SetFreeToAutoLook(eLook_Held);
    baby.m_justDropped = true;
    // The turn angle used when no toy is found. A toy's direction, or a sleeper's present
    // rotation, replaces it below.
    fields.m_stateValue1 = rand2(-10, 10);
    baby.m_stateSprite = nullptr;
    fields.m_stateFlag = baby.percentChance(50);
    fields.m_stateCounter = 0;

    int landingY = 0;
    if (baby.DoWeNeedToAutoDrop(landingY)) {
        fields.m_currentScript =
            DroppedAsleepInArms(baby) ? BabyStateDropped::cAsleepHoldScript : BabyStateDropped::cAwakeHoldScript;
        baby.PushScript(fields.m_currentScript);
    } else {
        baby.ResetStack(eResetInterruptNow, 5);
        baby.SupressNextAutoTransition();
        DroppedHandsLetGo(baby);
    }

    // Asked for a glide as well as for a plain fall, so the throw verbs can follow the hold
    // script.
    if (BabyReleaseThrows(baby, BabyMouseSpeed()))
        baby.PushScriptElements({BabyStateDropped::cVerbWord + BabyStateDropped::cThrowMeVerb,
            BabyStateDropped::cVerbWord + BabyStateDropped::cEndPosVerb});

    if (fields.m_currentScript == -1) {
        if (DroppedAsleepInArms(baby)) {
            baby.PushScript(BabyStateDropped::cAsleepLandingScript);
            if (GoalManager* goals = baby.GetGoalManager()) {
                // The old goals go first; the other way round, the new sleep goal would be deleted
                // along with them.
                goals->DeleteAllGoalsBeyondIndex(-1, false);
                goals->AddGoal(GoalToken(eBabyGoal_Sleep, 99, g_EmptySprite, g_EmptySprite, 1, -1, -1));
            }
        } else {
            baby.PushScript(BabyStateDropped::cLandingScript);
            if (ZuraSprite* toy = NearestToyInFront(baby); toy != nullptr) {
                baby.m_stateSprite = toy;
                fields.m_stateValue1 = baby.GetAngleBetweenSprites2(toy, &baby);
            }
        }
    }
    // A sleeper's target is the rotation it already has, so the aiming in Execute does not turn
    // it.
    if (DroppedAsleepInArms(baby))
        fields.m_stateValue1 = baby.GetSpriteRotation1(&baby);
}

} // namespace

bool BabyReleaseThrows(BabySprite& baby, int speed)
{
    // The edge test below is reached only with eAdjChrz at zero and a speed from 41 to 149; at 40
    // or 150 the baby is simply thrown.
    if (baby.GetAdjValue(eAdjChrz) != 0 || speed <= BabyStateDropped::cSlowRelease ||
        speed >= BabyStateDropped::cFastRelease || g_ShlGlobals == nullptr)
        return true;
    // The predicted landing x, in 64 bits.
    const int64_t landing = static_cast<int64_t>(baby.GetSpriteLocation1(&baby).x) + 3 * int64_t{BabyMouseMove().x};
    const XRect window = g_ShlGlobals->GetShlRect();
    const int64_t margin = BabyFields(baby).m_edgeMargin;
    const int turn = baby.GetSpriteRotation1(&baby);
    // Only the edge matching the sign of the rotation counts, and a rotation of 0 matches neither.
    // With x 100, a mouse step of -20, the window's left at 0 and a margin of 60, the landing is
    // 100 - 60 = 40; 40 < 60, so a baby with a positive rotation is not thrown. A landing beyond
    // the edge gives a negative distance and counts as near too.
    const bool nearLeft = turn > 0 && landing - window.left < margin;
    const bool nearRight = turn < 0 && window.right - landing < margin;
    return !(nearLeft || nearRight);
}

ZuraSprite* NearestToyInFront(BabySprite& baby)
{
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    baby.GetAllToys(false, nullptr, toys, false, false);
    ZuraSprite* best = nullptr;
    int bestDistance = 10000;
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        ZuraSprite* toy = toys[i].Get();
        if (toy == nullptr || toy->GetAdjValue(eAdjType) != cDroppedToyKind || baby.IsSpriteInShelf1(toy))
            continue;
        if (baby.IsSpriteInStrongContainer1(toy) && !toy->GetRooted())
            continue;
        if (std::abs(baby.GetAngleBetweenSprites2(toy, &baby)) >= cDroppedInFront)
            continue;
        const int distance = baby.GetDistanceToSprite1(toy);
        // The strict comparison keeps the earlier of two equally distant toys.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = toy;
        }
    }
    // With no toy accepted, bestDistance is still 10000 and the result is null. A toy at 149 is
    // returned, one at 150 is not.
    return bestDistance < BabyStateDropped::cToyLookDistance ? best : nullptr;
}

void BabyStateDropped::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    fields.m_floorHandling = false;
    if (leaving) {
        // Cleared only on the way out, because every frame of the state reads it to tell a sleeper
        // from a waking baby.
        baby->m_heldSleepLevel = 0;
        baby->m_justDropped = false;
        baby->SetAddY(cDroppedNormalAddY);
        return;
    }
    if (entering) {
        DroppedEntry(*baby);
        // The resume after the landing runs once (m_stateFlag2).
        fields.m_stateFlag2 = false;
    }

    const bool asleep = DroppedAsleepInArms(*baby);
    if (asleep)
        baby->EyesClosed(baby->GetTiredLevel());
    if (!entering)
        baby->m_justDropped = false;
    if (DroppedHoldingForGlide(*baby)) {
        // No glide step is under way, so the need is asked afresh: either the hold script is
        // pushed again or the hands let go now.
        if (fields.m_autoDropStep < 0) {
            int landingY = 0;
            if (baby->DoWeNeedToAutoDrop(landingY))
                baby->PushScript(fields.m_currentScript);
            else
                DroppedLetGoAndLand(*baby);
        }
    } else {
        Fudger& turn = baby->GetFudger(rotation);
        turn.EnableAiming();
        turn.SetAimRate(cDroppedTurnAimRate);
        turn.SetAimTarget(fields.m_stateValue1);
    }
    ZuraSprite* toy = baby->m_stateSprite.Get();
    // m_stateFlag was drawn once on entry, so the baby keeps to one choice of gaze for the whole
    // state. It turns toward the toy either way.
    if (toy != nullptr && fields.m_stateFlag)
        baby->LookAtSprite1(toy, false);
    else
        baby->LookAtUser();

    int result = 0;
    if (baby->PopScript(&result))
        return;
    baby->SetAddY(cDroppedHeldAddY);
    if ((result & 1) != 0) {
        // A glide still in progress outlasts its script, so the same script is pushed again and
        // popped in this frame.
        if (fields.m_autoDropStep >= 0) {
            baby->PushScript(fields.m_currentScript);
            if (baby->PopScript(&result))
                return;
        } else if (!fields.m_stateFlag2) {
            baby->SetZNow(true);
            if (!asleep) {
                baby->NewState(eBabyState_GimmeSpace);
                return;
            }
            // Goals back on so that the sleep goal runs; the frame goes on
            // (the hands are placed) whatever state that starts.
            fields.m_stateFlag2 = true;
            baby->ResumeAfterHeld(true);
        }
    }
    if (entering) {
        FollowBabyLastMouseStep(*baby);
        baby->HandleBubbleSuit();
    }
    if (fields.m_autoDropStep < 0)
        ++fields.m_stateCounter;
    baby->DoHandCursorsHoldingBaby(true, true);
}
