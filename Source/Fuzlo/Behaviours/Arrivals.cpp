/*
 * Runs the frames between letting the baby go over a place and the start of its stay there. On the
 * entering frame a state calls ArrivalEnter, then pushes its action and starts the glide; each
 * frame that is not a leaving one closes with ArrivalFrameEnd, which turns the body and, once the
 * action has played out, hands the place's goal to the goal manager. A leaving call does nothing
 * but clean up, through ArrivalLeave. The states work through ArrivalFields, whose members are
 * references into the baby, so the frame counter they read is the one ArrivalGlide sets to zero.
 */
#include "Behaviours/Arrivals.h"

#include <cstdlib>
#include <cstring>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyBehaviours.h"
#include "Behaviours/Held.h"
#include "Characters/GoalManager.h"
#include "Figure/Clothing.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Pill.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/Sprite_BubbleSuit.h"
#include "World/Sprite_Hand.h"

namespace {

constexpr int cArrivalAimRate = 400;
constexpr int cArrivalChairKind = 30;
constexpr int cArrivalTubKind = 3;
constexpr int cArrivalGoalPriority = 100;
constexpr int cArrivalPillowGoalPriority = 99;
constexpr EDiaperStatus cArrivalBare = static_cast<EDiaperStatus>(2);

bool ArrivalLive(const ZuraSprite* sprite)
{
    // The shared empty sprite and one already marked for deletion count as gone, just as null
    // does.
    return sprite != nullptr && sprite != g_EmptySprite && !sprite->GetShouldIBeDeleted();
}

// The common start of an arrival: the hands let go, the actions reset, no
// drift of the rotation.
void ArrivalEnter(BabySprite& baby, bool steadyLook)
{
    if (steadyLook)
        baby.SetFreeToAutoLook(static_cast<LookMode>(1));
    // The reset comes before the states push their arrival action, so that the action goes onto a
    // fresh stack.
    baby.ResetStack(eResetInterruptNow, 5);
    baby.SupressNextAutoTransition();
    // Stays set for the entering frame; the states clear it on the next one, and ArrivalLeave
    // clears it as well.
    baby.m_justDropped = true;
    baby.GetFudger(rotation).SetDriftTarget(0);
    for (Sprite_Hand* hand : {g_HandL, g_HandR})
        if (hand != nullptr)
            hand->HandEndHoldingBaby(false);
}

// The glide of the baby's universal ball onto the place.
void ArrivalGlide(BabySprite& baby, const XPoint& target, int uBall, int steps)
{
    baby.m_glideTarget = target;
    baby.m_glideBall = baby.MapFromUBall(static_cast<UBall>(uBall));
    // The start is the ball's position at this moment, so whatever rehosts the baby has to run
    // before this call.
    baby.m_glideStart = baby.GetBallPoint(baby.m_glideBall);
    baby.m_glideProgress = 0.0;
    baby.m_glideFrame = 0;
    baby.m_glideFrames = steps;
    // This is also the counter for the tub's undressing and the pillow's squash, so starting a
    // glide restarts both.
    baby.m_stateFrames = 0;
}

// The common end of an arrival's frame, from the turn to the facing on.
// `goal` is added (once) when the arrival action has played out; index -1
// (the place gone) adds none, and then no goal is deleted either.
void ArrivalFrameEnd(BabySprite& baby, bool entering, int facing, bool lookAtUser, const GoalToken& goal,
    bool clearGoals)
{
    Fudger& turn = baby.GetFudger(rotation);
    turn.EnableAiming();
    turn.SetAimTarget(facing);
    turn.SetAimRate(cArrivalAimRate);
    if (lookAtUser)
        baby.LookAtUser();
    int flags = 0;
    // A true result ends the frame here, before the goal and the hand cursors are dealt with.
    if (baby.PopScript(&flags))
        return;
    // The goal is handed over once: the action stays played out until the
    // plan moves the baby on.
    bool& handedOver = baby.m_stateFlagD;
    if (entering)
        handedOver = false;
    if ((flags & 1) != 0 && !handedOver) {
        handedOver = true;
        if (GoalManager* goals = baby.GetGoalManager()) {
            // Deleting has to come before adding, or the new goal would go with the old ones.
            if (clearGoals)
                goals->DeleteAllGoalsBeyondIndex(-1, false);
            if (goal.m_Index >= 0)
                goals->AddGoal(goal);
        }
        // Runs even when there was no goal to add, so a baby whose place has gone still resumes.
        baby.ResumeAfterHeld(true);
    }
    if (entering)
        FollowBabyLastMouseStep(baby);
    baby.DoHandCursorsHoldingBaby(true, true);
}

// Leaving an arrival ends its glide where it is: the next state (a slide,
// a stay) places the baby itself.
void ArrivalLeave(BabySprite& baby)
{
    ArrivalFields fields(baby);
    // The pillow arrival reads this level on each of its frames to tell sleeping from waking, so
    // it is cleared on leaving and not sooner.
    fields.m_heldAsleepLevel = 0;
    fields.m_justDropped = false;
    // A glide in progress counts from 0; -1 marks that none is running.
    baby.m_glideFrame = -1;
}

GoalToken ArrivalNoGoal()
{
    GoalToken none;
    none.m_Index = -1;
    return none;
}

} // namespace

// ---- a table or couch ----

void BabyStateDroppedOntoTableCouch::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    ArrivalFields fields(*baby);
    // Set ahead of the leaving branch, so the baby is still free of the horizon when this state
    // ends. The other two arrivals return before they touch it.
    fields.m_keepOnHorizon = false;
    if (leaving) {
        // Undoes the draw order that the room rules below set while the state runs.
        baby->SetZFix(nullptr, eZFix_None);
        baby->SetFreeToAutoLook(static_cast<LookMode>(2));
        ArrivalLeave(*baby);
        return;
    }
    Ledge* ledge = fields.m_tableCouchLedge.Get();
    if (entering) {
        ArrivalEnter(*baby, true);
        if (ledge != nullptr) {
            baby->PushScript(ledge->GetSeatSecond());
            // From here on GetTableCouchAtPoint passes over this ledge. Leaving this state does
            // not release it.
            ledge->SetOccupied(true);
            ArrivalGlide(*baby, ledge->GetSeatPoint(), cSeatBall,
                ledge->GetSeatSecond() == cChangingTableAction ? cShortGlide : cGlide);
        }
    } else {
        fields.m_justDropped = false;
    }
    // The room's own draw order and the crib's creak.
    Area* room = baby->GetInHostArea();
    ZuraSprite* featured = room != nullptr ? room->GetFixtureSprite() : nullptr;
    if (room != nullptr && std::strcmp(room->GetAreaName(), "Nursery") == 0) {
        baby->SetZFix(featured, featured != nullptr ? static_cast<EZFix>(0) : eZFix_None);
        baby->SetZFixToDo(true);
        // The sound falls on glide frame 20 of the usual 25, or on frame 10 of the short glide's
        // 15.
        if (featured != nullptr && baby->m_glideFrame == baby->m_glideFrames - cCribSoundLead)
            featured->PlaySoundIndex(plat::NextRandom() % cCribSounds, false, 100, 0, 0);
    }
    // Held back while m_stateFlagA is set, which the sleep services use for being asleep.
    if (!fields.m_stateFlag && room != nullptr && std::strcmp(room->GetAreaName(), "Back Yard") == 0) {
        baby->SetZFix(featured, featured != nullptr ? static_cast<EZFix>(1) : eZFix_None);
        baby->SetZFixToDo(true);
    }
    GoalToken goal = ArrivalNoGoal();
    // A seat goal outside the range of baby goals adds nothing; the action still plays out and the
    // baby resumes.
    if (ledge != nullptr && ledge->GetSeatGoal() >= 0 && ledge->GetSeatGoal() < eNumBabyGoals)
        goal = GoalToken(ledge->GetSeatGoal(), cArrivalGoalPriority, g_EmptySprite, g_EmptySprite, -1, -1, -1);
    ArrivalFrameEnd(*baby, entering, ledge != nullptr ? ledge->GetSeatFirst() : 0, true, goal, false);
}

// ---- the feeding chair or the tub ----

void BabyStateDroppedIntoChairTub::Undress(BabySprite& baby)
{
    // The suit is a sprite of its own and not part of the record's clothing, so it is sent off
    // separately.
    if (Sprite_BubbleSuit* suit = baby.m_bubbleSuit.Get(); suit != nullptr) {
        suit->GoAway(&baby, false);
        baby.m_bubbleSuit = nullptr;
    }
    FuzloInfo* record = baby.GetFuzloInfo();
    zqvector<ClothingSpec> specs;
    if (record != nullptr)
        record->GetClothing().RemoveAllClothingFromChrz(baby, specs);
    int angle = rand2(-5, 5);
    for (int32_t i = 0; i < specs.GetSize(); ++i) {
        baby.CreateClothingTakenOffBaby(specs[i], true, angle, false);
        const int previous = angle;
        // The size grows by 5 to 15 each time and the sign flips: a start of 3 with draws of 10
        // and 7 gives 3, -13, 20. A start of 0 or below is followed by a positive angle.
        angle = std::abs(angle) + rand2(5, 15);
        if (previous > 0)
            angle = -angle;
    }
    // Set even for a baby without a record; the lines after it bring the record into step when
    // there is one.
    baby.SetDiaperStatus(cArrivalBare);
    if (record != nullptr) {
        SafeStringCopy(record->m_DiaperWorn, "Plainfold", sizeof record->m_DiaperWorn);
        record->m_SocksWorn[0] = '\0';
    }
}

void BabyStateDroppedIntoChairTub::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    ArrivalFields fields(*baby);
    if (leaving) {
        ArrivalLeave(*baby);
        return;
    }
    fields.m_keepOnHorizon = false;
    ZuraSprite* furniture = fields.m_furniture.Get();
    // Checked on each frame, since the furniture can go during the arrival. Its kind is then -1,
    // which stops the undressing and leaves no goal to add.
    if (!ArrivalLive(furniture))
        furniture = nullptr;
    const int kind = furniture != nullptr ? furniture->GetAdjValue(eAdjVoda) : -1;
    // The kind decides the goal and the undressing, while the casts decide whether the baby can be
    // moved inside. A tub by kind that fails the cast still gets a seat point, worked out from its
    // draw point.
    auto* chair = kind == cArrivalChairKind ? dynamic_cast<Sprite_Perchlet_X1*>(furniture) : nullptr;
    auto* tub = kind == cArrivalTubKind ? dynamic_cast<Sprite_Sudsvat_X1*>(furniture) : nullptr;
    if (entering) {
        ArrivalEnter(*baby, false);
        // With no usable furniture the baby's own draw point serves as the glide's target.
        XPoint seat = baby->GetDrawPoint();
        if (chair != nullptr) {
            // The baby goes inside before the seat point is read and the glide's start is taken.
            // The suit has to be moved as well, or it would stay behind in the old host.
            chair->MoveZuraInside(*baby, g_CursorSprite);
            if (baby->m_bubbleSuit.Get() != nullptr)
                chair->MoveZuraInside(*baby->m_bubbleSuit.Get(), g_CursorSprite);
            fields.m_rotationTarget = chair->GetSitAlignAngle();
            seat = chair->GetSitAlignPoint();
        } else if (kind == cArrivalTubKind) {
            if (tub != nullptr) {
                tub->MoveZuraInside(*baby, g_CursorSprite);
                if (baby->m_bubbleSuit.Get() != nullptr)
                    tub->MoveZuraInside(*baby->m_bubbleSuit.Get(), g_CursorSprite);
            }
            fields.m_rotationTarget = Sprite_Sudsvat_X1::SitAlignAngle();
            seat = tub != nullptr ? tub->GetSitAlignPoint() : Sprite_Sudsvat_X1::SitAlignPointAt(furniture->GetDrawPoint());
        }
        baby->LookAtUser();
        baby->PushScript(cSitDown);
        baby->SetFreeToAutoLook(static_cast<LookMode>(2));
        ArrivalGlide(*baby, seat, cSeatBall, cGlide);
    } else {
        fields.m_justDropped = false;
    }
    // The count moves on only for a tub. ArrivalGlide has just set it to zero on the entering
    // frame, so that frame counts as 1 and the clothes come off on the tenth, once, while the
    // 18-frame glide is still running.
    if (kind == cArrivalTubKind && ++fields.m_stateFrames == cUndressFrame)
        Undress(*baby);
    GoalToken goal = ArrivalNoGoal();
    if (furniture != nullptr && (kind == cArrivalChairKind || kind == cArrivalTubKind))
        goal = GoalToken(kind == cArrivalChairKind ? eBabyGoal_Perchlet : eBabyGoal_Sudsvat, cArrivalGoalPriority,
            g_EmptySprite, furniture, -1, -1, -1);
    ArrivalFrameEnd(*baby, entering, fields.m_rotationTarget, false, goal, false);
}

// ---- a pillow ----

void BabyStateDroppedOnPillow::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    ArrivalFields fields(*baby);
    if (leaving) {
        ArrivalLeave(*baby);
        fields.m_droppedOnSprite = nullptr;
        return;
    }
    fields.m_keepOnHorizon = false;
    ZuraSprite* pillow = fields.m_droppedOnSprite.Get();
    if (!ArrivalLive(pillow))
        pillow = nullptr;
    // Worked out afresh each frame; the entering frame uses it for the pose and later ones for the
    // choice of goal.
    const bool asleep = fields.m_heldAsleepLevel == BabyStateHeld::cAsleep;
    if (entering) {
        ArrivalEnter(*baby, true);
        // The baby keeps leaning to the side it was turned to in the air; a rotation of exactly 0
        // counts as left.
        const bool turnedRight = baby->GetSpriteRotation1(baby) > 0;
        if (asleep) {
            baby->PushScript(cAsleepArrival);
            fields.m_rotationTarget = turnedRight ? 60 : -60;
        } else {
            baby->PushScript(cLieDown);
            fields.m_rotationTarget = turnedRight ? rand2(0, 32) : rand2(-32, 0);
        }
        XPoint target = pillow != nullptr ? pillow->GetDrawPoint() : baby->GetDrawPoint();
        // Y grows downward, so this puts the target 20 above the pillow's draw point.
        target.y -= cRise;
        ArrivalGlide(*baby, target, asleep ? cAsleepBall : cSeatBall, cGlide);
    } else {
        fields.m_justDropped = false;
    }
    // The squash: nine frames after the baby first touches the pillow.
    if (pillow != nullptr) {
        // Zero means not yet touched. The first overlap sets 1, and nine frames later the count
        // reaches 10 and squashes the pillow; it then runs on past 10, so this happens once per
        // arrival.
        if (fields.m_stateFrames > 0) {
            if (++fields.m_stateFrames == cSquashFrame)
                pillow->SetUsed(baby);
        } else {
            const XRect& mine = baby->GetDrawRect();
            const XRect& its = pillow->GetDrawRect();
            // The comparisons are strict, so rectangles that merely share an edge do not touch.
            if (mine.left < its.right && mine.top < its.bottom && mine.right > its.left && mine.bottom > its.top)
                fields.m_stateFrames = 1;
        }
    }
    GoalToken goal = ArrivalNoGoal();
    if (pillow != nullptr)
        goal = asleep ? GoalToken(eBabyGoal_Sleep, cArrivalPillowGoalPriority, pillow, g_EmptySprite, 1, -1, -1)
                      : GoalToken(eBabyGoal_OnPillow, cArrivalPillowGoalPriority, pillow, g_EmptySprite, -1, -1, -1);
    // The old goals are cleared just when there is a pillow goal to take their place; with the
    // pillow gone they stay and the baby goes back to them.
    ArrivalFrameEnd(*baby, entering, fields.m_rotationTarget, true, goal, pillow != nullptr);
}
