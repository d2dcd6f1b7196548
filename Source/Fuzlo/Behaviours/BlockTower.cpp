/*
 * Runs the states of the baby's block play as a loop around BabyStatePlayBlocks. At the end of
 * each action that state has the next one chosen and hands picking up, putting down and throwing
 * to other states; the pick-up and put-down states here return to it when their script ends. They
 * share the chosen script in m_currentScript, the level in m_stateValue1, the base block in
 * m_actionObject and the anchor for the pinning. In each frame the script is stepped before the
 * cues are read and the body is pinned, since both depend on that step. Two further states bring
 * the baby into place beside a block or the bucket.
 */
#include "Behaviours/BlockTower.h"

#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Block_X1.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"

namespace {

constexpr int cTowerBlockKind = 6;
// Screen y grows downward, so the distances named Above are subtracted from y.
constexpr int cTowerReleaseAbove = 5;
constexpr int cTowerBlockGlideAbove = 19;
constexpr int cTowerBlockGlideRight = 4;
constexpr int cTowerBucketGlideAbove = 70;
constexpr int cTowerDockAbove = 15;
constexpr int cTowerDockFudgerRate = 2000;
constexpr int cTowerTurnAimRate = 400;

// Tells the baby's side by the sign of its turn; a turn of exactly 0 counts as not mirrored.
bool TowerMirrored(BabySprite& baby)
{
    return baby.GetSpriteRotation1(&baby) > 0;
}

bool TowerIsBlock(const ZuraSprite* sprite)
{
    return IsBabyBehaviourSprite(sprite) && sprite->GetAdjValue(eAdjVoda) == cTowerBlockKind;
}

// The script step of the frame; `already` when it ran before this frame.
bool TowerPlayedOut(BabySprite& baby, bool& already)
{
    // Bit 0 of the flags marks the end of the script. It counts only when the step was made by
    // this call, so one ending is not acted on twice in a frame; callers leave at once when
    // `already` is set.
    int flags = 0;
    already = baby.PopScript(&flags);
    return !already && (flags & 1) != 0;
}

XPoint TowerUBallPoint(BabySprite& baby, int uBall)
{
    return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(uBall)));
}

void TowerAnchor(BabySprite& baby)
{
    const XPoint at = TowerUBallPoint(baby, BabyStatePlayBlocks::cAnchorUBall);
    BabyFields(baby).m_anchorPoint = XTPoint<int>(at.x, at.y);
}

bool TowerTowerMoved(BabySprite& baby)
{
    ZuraSprite* base = baby.m_secondTargetSprite.Get();
    // Without a base there is no tower that could have moved.
    if (!IsBabyBehaviourSprite(base))
        return false;
    const XPoint at = base->GetDrawPoint();
    if (baby.m_statePoint1.x == BabyStatePlayBlocks::cTowerSettling) {
        // A base let go settles before the tower's place is known; its
        // fall and bounce are no move of the tower.
        if (!base->GetDropped() && base->GetSpeed() == 0.0 && base->GetPhysicsMode() == ePhysicsMode_Floor)
            baby.m_statePoint1 = XTPoint<int>(at.x, at.y);
        // The frame that records the resting point also answers no, so the comparison below starts
        // with the next frame. Until then m_statePoint1 holds the settling mark, which must not be
        // compared as if it were a place.
        return false;
    }
    // The match is exact: a base shifted by a single pixel counts as moved and ends the play.
    return at.x != baby.m_statePoint1.x || at.y != baby.m_statePoint1.y;
}

} // namespace

// ---- the play ----

int BabyStatePlayBlocks::BucketAction(BabySprite& baby)
{
    return TowerMirrored(baby) ? cBucketLeft : cBucketRight;
}

// Shifts the whole drawn rectangle by the distance ball 8 has strayed from its anchor. With the
// anchor at (120, 80) and the ball now at (123, 78), the baby moves by (-3, 2). It has to run
// after the script step, because that step changes the pose being corrected.
void BabyStatePlayBlocks::ApplyPinning(BabySprite& baby)
{
    BabyFields fields(baby);
    if (fields.m_anchorPoint.x == cAnchorUnset)
        return;
    const XPoint now = TowerUBallPoint(baby, cAnchorUBall);
    int dx = fields.m_anchorPoint.x - now.x;
    const int dy = fields.m_anchorPoint.y - now.y;
    // While cAdmire plays the baby may drift across, so just its height is corrected.
    if (fields.m_currentScript == cAdmire)
        dx = 0;
    if (dx == 0 && dy == 0)
        return;
    XRect drawn = baby.GetSpriteDrawRect1(&baby);
    drawn.Offset(XPoint(dx, dy));
    baby.SetDrawRect(drawn);
}

// A frame runs in a fixed order: drawing order, anchor, checks, script step with the choice of the
// next action, then pinning. Each path that reports a result or changes the state returns before
// the pinning.
void BabyStatePlayBlocks::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (leaving) {
        // The bucket outlives the play, so its tie to the baby's drawing order is undone here.
        if (ZuraSprite* bucket = baby->m_blockBucket.Get())
            bucket->SetZFix(nullptr, eZFix_None);
        return;
    }
    if (entering) {
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        // Null is replaced by the empty sprite, the value that stands for "none" in the rest of
        // the play.
        if (fields.m_actionSubject.Get() == nullptr)
            fields.m_actionSubject = g_EmptySprite;
        if (fields.m_actionObject.Get() == nullptr)
            fields.m_actionObject = g_EmptySprite;
        // Each entry forgets the last level. The level chosen below still reaches the pick-up or
        // put-down state, because leaving does not clear it.
        fields.m_stateValue1 = -1;
    }
    // 1. The tower behind the baby, the bucket in front.
    if (ZuraSprite* base = fields.m_actionObject.Get(); IsBabyBehaviourSprite(base)) {
        base->SetZFix(baby, eZFix_Behind);
        base->SetZNow(true);
    }
    if (ZuraSprite* bucket = baby->m_blockBucket.Get()) {
        bucket->SetZFix(baby, eZFix_InFront);
        bucket->SetZNow(true);
    }
    // 2.
    if (fields.m_anchorPoint.x == cAnchorUnset) {
        // The anchor is taken in a sitting pose, with or without a block in hand; until then
        // ApplyPinning does nothing.
        const int pose = baby->GetNearestActionForCorePose(0);
        if (pose == cSitHolding || pose == cSit)
            TowerAnchor(*baby);
    }
    // 3., 4. The checks wait for the first frame after the entry.
    if (!entering) {
        if (TowerTowerMoved(*baby)) {
            ReportBabyStateStep(*baby, ePlanStatus_StepFailed);
            return;
        }
        // Either side will do, as the sign is dropped: turns of -60 and 60 both pass, while 50 or
        // 65 fails the step. Both limits are inside the range.
        const int turn = std::abs(baby->GetSpriteRotation1(baby));
        if (turn < cSideFrom || turn > cSideTo) {
            ReportBabyStateStep(*baby, ePlanStatus_StepFailed);
            return;
        }
    }
    // 5.
    bool already = false;
    if (TowerPlayedOut(*baby, already)) {
        // A reference, so the choice made below lands in m_currentScript, where the pick-up state
        // reads it.
        int& script = fields.m_currentScript;
        // The baby could drift across during cAdmire, so the anchor moves to where it ended; the
        // old one would pull it back as soon as another action starts.
        if (script == cAdmire)
            TowerAnchor(*baby);
        // The pick-up state leaves m_currentScript as it was, so a bucket action found here with
        // an empty hand means that no block was obtained.
        if ((script == cBucketRight || script == cBucketLeft) && baby->GetWhatThisSpriteIsHolding1(baby) == nullptr) {
            ReportBabyStateStep(*baby, ePlanStatus_StepFailed);
            return;
        }
        // Having nothing more to do is a success of the step, unlike a moved tower or a lost pose.
        if (!baby->ChooseNextPlayBlockScript(script)) {
            ReportBabyStateStep(*baby, ePlanStatus_StepSucceeded);
            return;
        }
        if (script == cPutDown) {
            baby->NewState(eBabyState_DropBlock);
            return;
        }
        if (script == cTakeTop || script == cBucketRight || script == cBucketLeft) {
            baby->NewState(eBabyState_PickUpBlock);
            return;
        }
        if (script == cThrow) {
            baby->NewState(eBabyState_ThrowSpriteAtSprite);
            return;
        }
        // Other actions play in this state. The new one is stepped in the same frame, so the
        // pinning below already works on its pose.
        baby->PushScript(script);
        if (baby->PopScript())
            return;
    } else if (already) {
        return;
    }
    // 6.
    ApplyPinning(*baby);
}

// ---- picking a block up ----

int BabyStatePickUpBlock::ActionForLevel(int level)
{
    // Indexed by level, with 555 left out: level 2 gives 554 and level 3 gives 556. Level 0 and a
    // level out of range, such as -1, give 552.
    static constexpr int cActions[] = {552, 553, 554, 556, 557, 558};
    return level >= 1 && level <= 5 ? cActions[level] : cActions[0];
}

// Plays one pick-up action, puts the block in the hand at the grab cue and returns to the play
// when the script ends. A tower that moves meanwhile fails the step.
void BabyStatePickUpBlock::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    BabyFields fields(*baby);
    const bool fromBucket =
        fields.m_currentScript == BabyStatePlayBlocks::cBucketRight || fields.m_currentScript == BabyStatePlayBlocks::cBucketLeft;
    if (entering) {
        // cTakeTop stands for a whole family of actions: at level 3 the script pushed is 556,
        // while m_currentScript stays 552.
        const int action = fields.m_currentScript == BabyStatePlayBlocks::cTakeTop ? ActionForLevel(fields.m_stateValue1)
                                                                                   : fields.m_currentScript;
        baby->PushScript(action);
    }
    if (!entering && TowerTowerMoved(*baby)) {
        ReportBabyStateStep(*baby, ePlanStatus_StepFailed);
        return;
    }
    bool already = false;
    const bool done = TowerPlayedOut(*baby, already);
    if (already)
        return;
    if (baby->IsCued(grabObject)) {
        const int hold = baby->MapFromUBall(static_cast<UBall>(cHoldUBall));
        if (fromBucket) {
            // A new block from the block module, in the hand; none (the
            // module missing or damaged) leaves the hand empty, which ends
            // the play.
            if (Sprite_Block_X1* block = BabySprite::MakeBlock()) {
                if (g_Oberon.HasHere())
                    g_Oberon.MoveZuraToHere(*block, -1);
                baby->AttachSprite(block, hold, false, static_cast<E3DToyAttach>(0), -1, nullptr, true, EStackMode{});
            }
        } else if (ZuraSprite* block = fields.m_actionSubject.Get(); IsBabyBehaviourSprite(block)) {
            // The block is kept in a smart pointer across the move and tested again before it is
            // attached.
            XTSmartPtr<ZuraSprite*> taken(block);
            if (g_Oberon.HasHere())
                g_Oberon.MoveZuraToHere(*block, -1);
            // Reach is tested from ball 20, but the block is attached to ball 23. If the test
            // fails the block stays out of the hand and the action plays on to its end.
            if (taken.Get() != nullptr &&
                baby->IsSafeToAttachSprite(taken.Get(), baby->MapFromUBall(static_cast<UBall>(cGrabUBall)), cSafeDistance)) {
                baby->AttachSprite(taken.Get(), hold, false, static_cast<E3DToyAttach>(0), -1, nullptr, true, EStackMode{});
                // When the block taken was the base itself, no tower is left, and the next block
                // put down founds a new one.
                if (taken.Get() == fields.m_actionObject.Get())
                    fields.m_actionObject = g_EmptySprite;
            }
        }
    }
    if (!done) {
        BabyStatePlayBlocks::ApplyPinning(*baby);
        return;
    }
    baby->NewState(eBabyState_PlayBlocks);
}

// ---- putting a block down ----

int BabyStateDropBlock::ActionForLevel(int level)
{
    // The same layout as the pick-up table, with 562 left out: level 3 gives 563, and a level out
    // of range gives 559.
    static constexpr int cActions[] = {559, 560, 561, 563, 564, 565};
    return level >= 1 && level <= 5 ? cActions[level] : cActions[0];
}

// Plays one put-down action and, at the release cue, either founds the tower or adds the block to
// it, then returns to the play.
void BabyStateDropBlock::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (leaving) {
        // Left before the release: the block goes at once, unstacked.
        if (baby->GetWhatThisSpriteIsHolding1(baby) != nullptr)
            baby->DetachSprites(-1, 666);
        return;
    }
    if (entering) {
        // The block changes from the holding ball to the releasing ball before the action starts.
        if (ZuraSprite* held = baby->GetWhatThisSpriteIsHolding1(baby))
            baby->AttachSprite(held, baby->MapFromUBall(static_cast<UBall>(cReleaseUBall)), false,
                static_cast<E3DToyAttach>(0), -1, nullptr, true, EStackMode{});
        baby->PushScript(ActionForLevel(fields.m_stateValue1));
    }
    bool already = false;
    const bool done = TowerPlayedOut(*baby, already);
    if (already)
        return;
    if (baby->IsCued(releaseObject)) {
        // The block must be fetched before the detach, after which the hand no longer tells which
        // one it was.
        XTSmartPtr<ZuraSprite*> released(baby->GetWhatThisSpriteIsHolding1(baby));
        baby->DetachSprites(-1, 666);
        if (ZuraSprite* block = released.Get()) {
            // Where the level's place is, a little aside from the baby and,
            // above the floor, a little up.
            const int level = fields.m_stateValue1;
            // For level 2 at (100, 200) and a positive turn, x ends between 92 and 95 and y at
            // 195. With a turn of 0 or less the shift goes the other way.
            XPoint at = baby->GetXPointForBlockTowerPosition(level);
            at.x += TowerMirrored(*baby) ? rand2(-8, -5) : rand2(5, 8);
            if (level > 0)
                at.y -= cTowerReleaseAbove;
            block->SetDrawPoint(at);
            ZuraSprite* base = fields.m_actionObject.Get();
            if (!IsBabyBehaviourSprite(base)) {
                // The first block becomes the base. Its resting place is not known yet, so the
                // settling mark makes TowerTowerMoved wait for it.
                fields.m_actionObject = block;
                baby->m_statePoint1 =
                    XTPoint<int>(BabyStatePlayBlocks::cTowerSettling, BabyStatePlayBlocks::cTowerSettling);
            } else {
                // The base takes the new block in as its guest. That needs two different blocks, a
                // base that is not itself inside another sprite, and room on top or at the side.
                // Otherwise the block stays where it was put and the record of the last stacked
                // block is unchanged.
                auto* structure = dynamic_cast<Sprite_Block_X1*>(base);
                auto* laid = dynamic_cast<Sprite_Block_X1*>(block);
                if (TowerIsBlock(block) && TowerIsBlock(base) && structure != nullptr && laid != nullptr && structure != laid &&
                    base->GetInHostZura() == nullptr &&
                    (structure->CanStackOnTop(*laid, false) || structure->CanStackToTheSide(*laid))) {
                    structure->MoveZuraInside(*laid, baby);
                    baby->m_lastDroppedSprite = block;
                    baby->m_lastDroppedPoint = XTPoint<int>(block->GetDrawPoint().x, block->GetDrawPoint().y);
                }
            }
        }
        // Cleared at the cue even if the hand was empty.
        fields.m_actionSubject = g_EmptySprite;
    }
    if (!done) {
        BabyStatePlayBlocks::ApplyPinning(*baby);
        return;
    }
    baby->NewState(eBabyState_PlayBlocks);
}

// ---- arriving at the blocks ----

void BabyStateDroppedAtBlocks::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    ZuraSprite* target = baby->m_dropTarget.Get();
    if (leaving) {
        // The pointer is dropped with the drawing tie, so a later entry does not find the old
        // target.
        if (target != nullptr) {
            target->SetZFix(nullptr, eZFix_None);
            baby->m_dropTarget = nullptr;
        }
        baby->m_heldSleepLevel = 0;
        baby->m_justDropped = false;
        return;
    }
    // Anything but a block is taken for the bucket.
    const bool block = target != nullptr && target->GetAdjValue(eAdjVoda) == cTowerBlockKind;
    fields.m_floorHandling = false;
    Fudger& turn = baby->GetFudger(rotation);
    if (entering) {
        BeginBabyLanding(*baby, cSettle);
        // At a block, m_stateFlag picks the side. At the bucket the baby keeps the side it already
        // faces: a turn of 10 aims at 60, a turn of 0 at -60.
        if (block)
            fields.m_stateValue1 = fields.m_stateFlag ? -cTurn : cTurn;
        else
            fields.m_stateValue1 = baby->GetSpriteRotation1(baby) <= 0 ? -cTurn : cTurn;
    }
    if (!block && target != nullptr) {
        target->SetZFix(baby, eZFix_InFront);
        target->SetZNow(true);
    }
    if (!entering)
        baby->m_justDropped = false;
    // The glide waits for the cue. For a target at (100, 200), ball 24 is led to (104, 181) if it
    // is a block, and ball 16 to (100, 130) if it is the bucket.
    if (baby->IsCued(introDone) && target != nullptr) {
        const XPoint at = target->GetDrawPoint();
        StartBabyLandingGlide(*baby,
            block ? XPoint(at.x + cTowerBlockGlideRight, at.y - cTowerBlockGlideAbove)
                  : XPoint(at.x, at.y - cTowerBucketGlideAbove),
            block ? cBlockUBall : cBucketUBall, cGlideFrames);
    }
    // Set again in every frame, because an action can switch the aiming off.
    turn.EnableAiming();
    turn.SetAimTarget(fields.m_stateValue1);
    turn.SetAimRate(cTowerTurnAimRate);
    baby->LookAtUser();
    bool already = false;
    const bool done = TowerPlayedOut(*baby, already);
    if (already)
        return;
    if (done) {
        // The old goals go first, so the new one is not queued behind them. A block is passed as
        // the object, which the plan takes for the tower's base; the bucket is passed as the
        // subject. With no usable target no goal is added.
        if (GoalManager* goals = baby->GetGoalManager()) {
            goals->DeleteAllGoalsBeyondIndex(-1, false);
            if (IsBabyBehaviourSprite(target))
                goals->AddGoal(block ? GoalToken(eBabyGoal_PlayBlocks, cGoalPriority, g_EmptySprite, target, -1, -1, -1)
                                     : GoalToken(eBabyGoal_PlayBlocks, cGoalPriority, target, g_EmptySprite, -1, -1, -1));
        }
        baby->ResumeAfterHeld(true);
        // ResumeAfterHeld may already have chosen another state, which must not be overwritten.
        if (baby->GetCurState() == eBabyState_DroppedAtBlocks)
            baby->NewState(eBabyState_None);
        return;
    }
    if (entering)
        FollowBabyLastMouseStep(*baby);
    baby->DoHandCursorsHoldingBaby(true, true);
}

// ---- docking at a block ----

void BabyStateDockToBlocks::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    BabyFields fields(*baby);
    if (entering) {
        // A baby facing straight ahead, at 0, turns to -60, the same side as in the drop at the
        // bucket.
        const int turn = baby->GetSpriteRotation1(baby) < 1 ? -60 : 60;
        ZuraSprite* block = fields.m_actionSubject.Get();
        // Without a block the baby's own ball 24 serves as the reference, so it is aligned 15
        // above its present place.
        const XPoint at = IsBabyBehaviourSprite(block) ? block->GetDrawPoint() : TowerUBallPoint(*baby, 24);
        baby->PushScriptElements({VerbWord(ScriptVerb::setFudgerRate2), static_cast<int32_t>(rotation), cTowerDockFudgerRate,
            VerbWord(ScriptVerb::setFudgerTarget2), static_cast<int32_t>(rotation), turn,
            VerbWord(ScriptVerb::alignBallToPtSetup3), baby->MapFromUBall(static_cast<UBall>(24)), at.x,
            at.y - cTowerDockAbove, VerbWord(ScriptVerb::endPos)});
        baby->PushScript(cDock);
    }
    bool already = false;
    // The end of the script is the one result reported; this state has no failure.
    if (TowerPlayedOut(*baby, already))
        ReportBabyStateStep(*baby, ePlanStatus_StepSucceeded);
}
