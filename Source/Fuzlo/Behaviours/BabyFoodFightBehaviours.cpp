/*
 * Covers a baby put down at a food bowl and the food fight that follows. The landing state glides
 * the baby onto the bowl, clears its goals and adds the fight goal with the bowl as subject. The
 * goal runs one plan, whose first step starts the fight state: grab a blob, hold it or make a
 * mess, throw, and start over. The fight succeeds when the baby tires or the container is empty,
 * and fails when the bowl is moved or gone. Both states tie the bowl's depth to the baby and must
 * release it on leaving.
 */
#include "Behaviours/BabyFoodFightBehaviours.h"

#include <cmath>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyBehaviours.h"
#include "Behaviours/BabyEatingBehaviours.h"
#include "Behaviours/BabyFeedingChairBehaviours.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Bowl.h"
#include "Items/Sprite_FoodBlob.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"

namespace {

constexpr int cFightAngry = 2;
constexpr auto cFightRotationFudger = static_cast<FudgerType>(0);

// The bowl's depth follows the baby while it sits at it, and it does not
// settle on other sprites.
void HoldBowlToBaby(BabySprite& baby, ZuraSprite& bowl)
{
    bowl.SetZFix(&baby, static_cast<EZFix>(3));
    bowl.SetZNow(true);
    // Both states call this on each run while the bowl is live, so the count is set back to 5 each
    // time.
    bowl.m_NoLevitateFrames = 5;
}

// Undoes the depth link made by HoldBowlToBaby. Takes null, because the bowl may be gone by the
// time a state leaves.
void ReleaseBowl(ZuraSprite* bowl)
{
    if (bowl != nullptr)
        bowl->SetZFix(nullptr, static_cast<EZFix>(-1));
}

bool FightScriptEnded(int result)
{
    return (result & 1) != 0;
}

} // namespace

// ---- put down at the bowl ----

void BabyStateDroppedAtFoodBowl::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    ZuraSprite* bowl = baby->m_dropTarget.Get();
    const bool live = IsLiveFeedingSprite(bowl);
    // The bowl was read from m_dropTarget above, before that pointer is cleared here; the other
    // way round the depth link could not be undone.
    if (leaving) {
        ReleaseBowl(bowl);
        baby->m_justDropped = false;
        baby->m_dropTarget = nullptr;
        baby->DetachSprites(-1, 666);
        return;
    }
    if (live)
        HoldBowlToBaby(*baby, *bowl);
    fields.m_floorHandling = false;
    if (entering) {
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        baby->ResetStack(eResetInterruptNow, 5);
        baby->SupressNextAutoTransition();
        // True for the entry call alone; each later call sets it back to false.
        baby->m_justDropped = true;
        baby->GetFudger(cFightRotationFudger).SetDriftTarget(0);
        // Either hand may be absent, and a hand busy with another baby is left alone.
        for (Sprite_Hand* hand : {g_HandL, g_HandR})
            if (hand != nullptr && hand->GetBabyHandIsWith() == baby)
                hand->HandEndHoldingBaby(false);
        baby->PushScript(cSitAtBowlScript);
        // A small random turn, chosen once and aimed at on each call, so that babies do not all
        // sit at the bowl at the same angle.
        fields.m_stateValue1 = rand2(-10, 10);
    } else {
        baby->m_justDropped = false;
    }
    Fudger& turn = baby->GetFudger(cFightRotationFudger);
    turn.EnableAiming();
    turn.SetAimTarget(fields.m_stateValue1);
    turn.SetAimRate(400);
    baby->LookAtUser();
    int result = 0;
    if (baby->PopScript(&result))
        return;
    // The glide onto the bowl, at the cue of the step just taken; a bowl
    // that is gone gets none.
    if (live && baby->IsCued(introDone)) {
        // The glide brings the guided ball to a point cAboveBowl less in y than the bowl's draw
        // point. The ball index has to be set before the start point is read through it, and
        // starting from the ball's present place with progress 0 avoids a jump.
        const XPoint at = bowl->GetDrawPoint();
        baby->m_glideTarget = XTPoint<int>(at.x, at.y - cAboveBowl);
        baby->m_glideBall = baby->MapFromUBall(cGuidedBall);
        const XPoint start = baby->GetBallPoint(baby->m_glideBall);
        baby->m_glideStart = XTPoint<int>(start.x, start.y);
        fields.m_autoDropStep = 0;
        baby->m_glideFrames = cGlideFrames;
        baby->m_glideProgress = 0.0;
    }
    if (FightScriptEnded(result)) {
        if (GoalManager* goals = baby->GetGoalManager()) {
            // Deleting beyond index -1 takes in index 0, so the old goals all go. It has to come
            // before AddGoal, or the new fight would be deleted with them.
            goals->DeleteAllGoalsBeyondIndex(-1, false);
            // A bowl that is gone has no fight to start.
            if (live)
                goals->AddGoal(GoalToken(eBabyGoal_FoodFight, cGoalPriority, bowl, g_EmptySprite, -1, -1, -1));
        }
        baby->ResumeAfterHeld(true);
        // Landed: the goals take over from no state.
        if (baby->GetCurState() == eBabyState_DroppedAtFoodBowl)
            baby->NewState(eBabyState_None);
        return;
    }
    if (entering)
        FollowBabyLastMouseStep(*baby);
    baby->DoHandCursorsHoldingBaby(true, true);
}

// ---- the goal and its plan ----

void BabyGoalFoodFight::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_FoodFight, token);
}

void BabyPlanFoodFight::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    StartBabyPlanCall(token);
    // Step 0 starts the fight with the plan's subject, the bowl; step 4 rewards the baby and
    // returns before the common ending.
    switch (token.m_Step) {
    case 0:
        baby->FoodFight1(token.m_Subject.Get());
        break;
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_FoodFight);
}

// ---- the fight ----

void BabyStateFoodFight::Throw(BabySprite& baby, ZuraSprite& held)
{
    BabyFields fields(baby);
    // Let go first, so that the blob is no longer attached to the baby when it is thrown.
    baby.DetachSprites(-1, 666);
    fields.m_actionObject = nullptr;
    zqvector<XTSmartPtr<CharacterSprite*>> others;
    baby.GetOtherChrzSprites(others, -1);
    const XPoint me = baby.GetDrawPoint();
    for (int i = 0; i < others.GetSize(); ++i) {
        // Each other baby farther away than cNearBaby has a 50 % chance, and a later one replaces
        // an earlier one. With two such babies the second is chosen half the time, the first a
        // quarter, and nobody a quarter.
        auto* other = dynamic_cast<BabySprite*>(others[i].Get());
        if (other == nullptr || other == &baby || !baby.percentChance(50))
            continue;
        const XPoint there = other->GetDrawPoint();
        if (std::hypot(static_cast<double>(there.x) - me.x, static_cast<double>(there.y) - me.y) > cNearBaby)
            fields.m_actionObject = other;
    }
    // Three throws in four go 96 to 128 to either side; the rest take any angle from -127 to 127.
    const int angle = baby.percentChance(75) ? rand2(96, 128) * PickFrom2(1, -1) : rand2(-127, 127);
    baby.ThrowSprite(&held, angle);
    // Counted down by one on each run of the state. Until it reaches 0, NextAction lets the baby
    // hold or watch but not grab or make a mess.
    fields.m_stateValue2 = cThrowCoolDown;
}

// Replaces the fight's mood. The emotion's ID is kept in m_stateValue1, with -1 for none, so that
// the old one can be removed here and the last one when the state leaves; losing the ID would
// leave the emotion behind.
void BabyStateFoodFight::RenewEmotion(BabySprite& baby)
{
    BabyFields fields(baby);
    EmotionManager* emotions = baby.m_emotionManager;
    if (emotions != nullptr)
        emotions->DeleteEmotionByID(fields.m_stateValue1);
    fields.m_stateValue1 = -1;
    ZuraSprite* thrower = fields.m_hitByThrower.Get();
    int emotion = 0;
    int strength = 0;
    if (thrower != nullptr) {
        emotion = cFightAngry;
        strength = rand2(1, 75);
    } else {
        // Listing 0 three times makes it the mood in 60 % of the renewals, with 5 and 8 at 20 %
        // each.
        emotion = PickFrom5(0, 0, 0, 5, 8);
        strength = rand2(1, 100);
    }
    // How many passes this mood lasts. With 20, the twentieth pass after this one brings the next
    // renewal.
    fields.m_stateValue3 = rand2(20, 50);
    if (emotions != nullptr)
        fields.m_stateValue1 = emotions->AddEmotion(
            EmotionToken(emotion, g_EmptySprite, g_EmptySprite, 75, strength, 1, 2, true));
    if (thrower != nullptr) {
        const int sound = baby.percentChance(50) ? 18 : PickFrom3(1, 6, 8);
        baby.RequestBabyVocalization(static_cast<BabySoundType>(sound), static_cast<DramaVariableIndex>(1));
        baby.LookAtSprite1(thrower, false);
        // Remembered beyond this call, so that NextAction can have the baby glance back at whoever
        // hit it.
        baby.m_stateSprite = thrower;
    }
}

// Picks the next script when one has ended. The order matters: laughing at a hit comes before the
// cool-down, the cool-down before using held food, and grabbing comes last. Returns false when the
// fight was reported as won, with no new script pushed.
bool BabyStateFoodFight::NextAction(BabySprite& baby, ZuraSprite& bowl)
{
    BabyFields fields(baby);
    const bool holding = baby.GetWhatThisSpriteIsHolding1(&baby) != nullptr;
    ZuraSprite* last = baby.m_stateSprite.Get();
    if (!holding && fields.m_stateFlag) {
        if (baby.percentChance(50))
            baby.LookAtUser();
        baby.PushScript(cLaughScript);
    } else if (fields.m_stateValue2 > 0) {
        baby.PushScript(holding ? cHoldScript : cWatchScript);
    } else if (holding) {
        if (baby.percentChance(50)) {
            // Of the holds, half look at the player. The other half is split evenly between the
            // last thrower and a random point, or goes wholly to the random point when nobody has
            // hit the baby yet.
            baby.PushScript(cHoldScript);
            if (baby.percentChance(50))
                baby.LookAtUser();
            else if (last != nullptr && baby.percentChance(50))
                baby.LookAtSprite1(last, false);
            else
                baby.LookAtRandomPoint();
        } else {
            baby.PushScript(cMessScript);
        }
    } else {
        auto* container = dynamic_cast<Sprite_Bowl*>(&bowl);
        // Only a bowl that answers it is a food container can be found empty; with anything else
        // the fight goes on until the baby tires or the bowl is moved.
        const bool empty = bowl.GetAdjValue(eAdjVoda) == Sprite_Bowl::cItemType && container != nullptr &&
                           container->IsThisAFoodContainer() && !IsFoodContainerWithFood(&bowl);
        if (baby.percentChance(cTireChance) || empty) {
            if (GoalManager* goals = baby.GetGoalManager())
                goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
            return false;
        }
        baby.PushScript(cGrabScript);
        if (last != nullptr && baby.percentChance(50))
            baby.LookAtSprite1(last, false);
        else
            baby.LookAtSprite1(&bowl, false);
    }
    // Cleared even when the baby was holding food and did not laugh, so an old hit is not laughed
    // at later.
    fields.m_stateFlag = false;
    int result = 0;
    // Takes the first step of the script just pushed within this same call. The result is not used
    // here.
    baby.PopScript(&result);
    return true;
}

void BabyStateFoodFight::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    ZuraSprite* bowl = fields.m_actionSubject.Get();
    const bool live = IsLiveFeedingSprite(bowl);
    if (leaving) {
        // The mood belongs to the fight, so it is removed however the fight ends.
        if (baby->m_emotionManager != nullptr)
            baby->m_emotionManager->DeleteEmotionByID(fields.m_stateValue1);
        fields.m_stateValue1 = -1;
        ReleaseBowl(bowl);
        return;
    }
    GoalManager* goals = baby->GetGoalManager();
    if (live)
        HoldBowlToBaby(*baby, *bowl);
    if (entering) {
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        if (live) {
            baby->LookAtSprite1(bowl, false);
            // The bowl's place at the start. Later distances are measured from here and not from
            // the last call, so a slow drift adds up until it ends the fight.
            fields.m_stateValue8 = bowl->GetDrawPoint().x;
            fields.m_stateValue9 = bowl->GetDrawPoint().y;
        }
        fields.m_stateValue1 = -1;
        fields.m_stateValue2 = 0;
        // Starting at 0 makes the first full pass below give the baby its first mood.
        fields.m_stateValue3 = 0;
        baby->m_stateSprite = nullptr;
        fields.m_stateFlag = false;
        baby->PushScript(cWatchScript);
    }
    // Counts down before the checks and before the script is stepped, so the cool-down runs on
    // while a script is playing.
    if (fields.m_stateValue2 > 0)
        --fields.m_stateValue2;
    // A bowl moved away, or gone, ends the fight with failure.
    if (!live) {
        if (goals != nullptr)
            goals->SetPlanStepStatus(ePlanStatus_StepFailed);
        return;
    }
    const XPoint at = bowl->GetDrawPoint();
    const double moved =
        std::hypot(static_cast<double>(at.x) - fields.m_stateValue8, static_cast<double>(at.y) - fields.m_stateValue9);
    if (std::lround(moved) > cMovedTooFar) {
        if (goals != nullptr)
            goals->SetPlanStepStatus(ePlanStatus_StepFailed);
        return;
    }
    int result = 0;
    if (baby->PopScript(&result))
        return;
    // Needs the grab cue and the grab ball within cGrabReach at the same moment; otherwise the
    // script plays on with an empty hand.
    if (baby->IsCued(grabObject) &&
        baby->GetDistanceFromSpriteToBall(bowl, baby->MapFromUBall(cGrabBall)) <= cGrabReach) {
        if (Sprite_FoodBlob* blob = BabySprite::MakeFoodBlob()) {
            // The blob takes its food from the bowl before the bowl is told about the grab.
            BabySprite::GiveFoodToBlob(*blob, *bowl);
            HoldNewFoodBlob(*baby, *blob, cThrowBall);
            if (bowl->GetAdjValue(eAdjVoda) == Sprite_Bowl::cItemType)
                if (auto* container = dynamic_cast<Sprite_Bowl*>(bowl))
                    container->on_grab_food();
        }
    }
    // The hand is read again here, after the grab above may have filled it, and the throw waits
    // for the script's release cue.
    if (ZuraSprite* held = baby->GetWhatThisSpriteIsHolding1(baby); held != nullptr && baby->IsCued(releaseObject))
        Throw(*baby, *held);
    if (baby->m_throwHitBaby)
        fields.m_stateFlag = true;
    // A hit cuts the present mood short: the count drops to 0 and the next line renews it at once.
    if (fields.m_hitByThrower.Get() != nullptr)
        fields.m_stateValue3 = 0;
    if (--fields.m_stateValue3 <= 0)
        RenewEmotion(*baby);
    // Comes last, so that the flag for a hit is already set when the next script is chosen.
    if (FightScriptEnded(result))
        NextAction(*baby, *bowl);
}
