/*
 * Plays the states of a baby staying on the changing table, on the couch, in the tub, in the crib
 * or on a pillow. Except on the pillow, a frame checks the place, counts the stay's frames, pops
 * the running script and, at a turn end, picks the next script and mood before the baby is seated
 * again. What must last between frames goes through StayFields, which StayBegin resets on entry.
 * Calm turns lead to restless ones once patience is over. A missing place fails the plan step,
 * while the code goes on without seating.
 */
#include "Behaviours/FurnitureStays.h"

#include <cmath>
#include <cstring>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Sound/CDxSound.h"
#include "Graphics/XCursor.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Objects/CursorSprite.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"

namespace {

constexpr int cStaySeatBall = 17;
constexpr int cStayAimRate = 400;
// Turns the drawn patience from seconds into frames, and also spaces the sleeping baby's glides.
constexpr int cStayFramesPerSecond = 14;
// A baby that complained in any furniture this recently is restless at once.
constexpr int cStayComplaintMemorySeconds = 30;
// Both chances are drawn once per turn end, so a restless baby starts complaining after 1.3 turns
// on average and goes on for about five.
constexpr int cStayStartComplaining = 75;
constexpr int cStayStopComplaining = 20;
constexpr int cStayCalmEmotionChance = 75;
constexpr int cFurnitureEmotionPriority = 75;
constexpr int cFurnitureEmotionDecay = 2;
constexpr int cStayHappy = 0;
constexpr DramaVariableIndex cFurnitureDrama = static_cast<DramaVariableIndex>(1);
constexpr ResetType cStayResetTurn = static_cast<ResetType>(0);
constexpr ResetType cStayResetAtOnce = static_cast<ResetType>(2);
constexpr LookMode cStayLookNone = static_cast<LookMode>(0);
constexpr LookMode cStayLookReactionsOnly = static_cast<LookMode>(1);
constexpr LookMode cStayLookFree = static_cast<LookMode>(2);

// Without the globals the tick is 0, which StayPatienceOver reads as no complaint so far.
int StayFrameTick()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

// Straight-line distance rounded to the nearest whole unit: offsets of 3 and 4 give 5.
int StayRoundedDistance(XPoint a, XPoint b)
{
    return static_cast<int>(std::lround(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y)));
}

XPoint StaySeatBallPoint(BabySprite& baby)
{
    return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(cStaySeatBall)));
}

// The baby moved so that its seat ball lies on the point.
void StaySeatAt(BabySprite& baby, XPoint point)
{
    // The whole draw rectangle is shifted by the gap between ball and point. With the ball at
    // (100, 80) and the point at (110, 75) the baby moves by (10, -5).
    const XPoint q = StaySeatBallPoint(baby);
    XRect drawn = baby.GetSpriteDrawRect1(&baby);
    drawn.Offset(XPoint(point.x - q.x, point.y - q.y));
    baby.SetDrawRect(drawn);
}

void StayAimRotation(BabySprite& baby, int target)
{
    Fudger& rotation = baby.GetFudger(::rotation);
    rotation.EnableAiming();
    rotation.SetAimTarget(target);
    rotation.SetAimRate(cStayAimRate);
}

// The id is -1 while no emotion is held. It is reset here even without an emotion manager, so a
// second call does nothing.
void StayDeleteEmotion(BabySprite& baby, int32_t& id)
{
    if (baby.m_emotionManager != nullptr && id != -1)
        baby.m_emotionManager->DeleteEmotionByID(id);
    id = -1;
}

// The place is gone: the stay's step fails, told once; until the plan
// replaces the state the baby stays put, unseated.
void StayPlaceGone(BabySprite& baby, const char* what)
{
    StayFields fields(baby);
    if (fields.m_placeGone)
        return;
    fields.m_placeGone = true;
    CDxSound::dsprintf("#### baby %d: the %s of its stay is gone", baby.GetSessionID(), what);
    if (GoalManager* goals = baby.GetGoalManager())
        goals->SetPlanStepStatus(ePlanStatus_StepFailed);
}

// The actions of one kind of stay.
struct FurnitureStayActions {
    // Script played at turn ends while a calm baby is rubbed.
    int rubbed;
    // Script taken up when the rubbing stops.
    int back;
    int complaint;
    // Picks the script that follows a complaint; it is called only when the complaint ends.
    int (*idle)(BabySprite&);
    // When set, the baby looks at the user at each rubbed turn end.
    bool looksWhenRubbed;
};

// Patience: run out after the drawn seconds, or at once after a recent
// complaint in any furniture.
bool StayPatienceOver(BabySprite& baby, StayFields& fields)
{
    // A drawn patience of 60 seconds gives 60 * 14 = 840 frames, so it is over from frame 841 on.
    if (fields.m_stateFrames > fields.m_stateTimer * cStayFramesPerSecond)
        return true;
    // The test for a positive frame keeps a baby that has never complained from counting as a
    // recent complainer.
    return fields.m_lastComplaintFrame > 0 &&
           baby.GetSecondsSinceFrame(fields.m_lastComplaintFrame) < cStayComplaintMemorySeconds;
}

// A calm baby's turn end: the patience, then rubbing.
void StayCalmTurnEnd(BabySprite& baby, StayFields& fields, const FurnitureStayActions& actions, bool rubbed)
{
    // Nothing in this function clears the restless flag, so from the next turn end on rubbing no
    // longer changes the script.
    if (fields.m_restless)
        return;
    if (StayPatienceOver(baby, fields))
        fields.m_restless = true;
    // This still runs in the turn where patience ends, so the rubbed script can be chosen and then
    // be replaced by a complaint in the same turn.
    if (rubbed) {
        fields.m_currentScript = actions.rubbed;
        if (actions.looksWhenRubbed)
            baby.LookAtUser();
    } else if (fields.m_currentScript == actions.rubbed) {
        fields.m_currentScript = actions.back;
        // A cursor that holds something keeps its shape.
        if (ZuraSprite::GetUserGrab() == nullptr && XCursor::theirCursor != nullptr)
            XCursor::theirCursor->PushTransitionToNeutral(static_cast<CursorType>(0));
    }
}

// A restless baby's turn end: complaints come and go by chance; the idle
// after a complaint is picked only then.
void StayRestlessTurnEnd(BabySprite& baby, StayFields& fields, int complaint, int (*idle)(BabySprite&))
{
    if (fields.m_currentScript != complaint) {
        if (baby.percentChance(cStayStartComplaining)) {
            fields.m_currentScript = complaint;
            // Automatic talk stays off for as long as the complaint lasts. A stay can end in the
            // middle of one, which is why the leaving branches switch it on again.
            baby.SetFreeToAutoTalk(false);
            // The frame outlives this stay: StayBegin does not clear it, so the next furniture can
            // find the baby restless at its first turn end.
            fields.m_lastComplaintFrame = StayFrameTick();
        }
    } else if (baby.percentChance(cStayStopComplaining)) {
        fields.m_currentScript = idle(baby);
        baby.SetFreeToAutoTalk(true);
    }
}

// The turn's emotion: always with a complaint, else by chance; true when a
// calm one was added.
bool StayTurnEmotion(BabySprite& baby, int32_t& id, bool complaining)
{
    // The last turn's emotion goes first, so a stay holds at most one of these at a time, and a
    // calm turn without a new one leaves none.
    StayDeleteEmotion(baby, id);
    if (!complaining && !baby.percentChance(cStayCalmEmotionChance))
        return false;
    int emotion = cStayHappy;
    int strength = 0;
    if (complaining) {
        // A complaint draws one of two emotions evenly at strength 1 to 30; a calm emotion ranges
        // from 1 to 100.
        emotion = baby.percentChance(50) ? 2 : 1;
        strength = rand2(1, 30);
    } else {
        strength = rand2(1, 100);
    }
    if (baby.m_emotionManager != nullptr)
        id = baby.m_emotionManager->AddEmotion(EmotionToken(
            emotion, g_EmptySprite, g_EmptySprite, cFurnitureEmotionPriority, strength, 1, cFurnitureEmotionDecay, true));
    return !complaining;
}

// One frame of the stay loop's turn; false when the frame stops early (no
// seating).
bool FurnitureStayTurnStep(BabySprite& baby, StayFields& fields, const FurnitureStayActions& actions, bool rubbed)
{
    int flags = 0;
    // A true result stops the frame here, and the caller then skips the seating as well.
    if (baby.PopScript(&flags))
        return false;
    // Bit 0 of the flags marks the turn end. On other frames the script simply goes on and the
    // baby is still seated.
    if ((flags & 1) == 0)
        return true;
    StayCalmTurnEnd(baby, fields, actions, rubbed);
    if (fields.m_restless)
        StayRestlessTurnEnd(baby, fields, actions.complaint, actions.idle);
    StayTurnEmotion(baby, fields.m_stateEmotionID, fields.m_currentScript == actions.complaint);
    // The chosen script is pushed and popped in the same frame, so it starts at once; the seating
    // then works on its pose.
    baby.PushScript(fields.m_currentScript);
    return !baby.PopScript(&flags);
}

// ---- the changing table and the couch ----

int StayTableIdle(BabySprite& baby)
{
    // The second draw covers only the remaining 95 %, so the shares are 5 % rare idle, about 71 %
    // idle and 24 % other idle.
    if (baby.percentChance(5))
        return BabyStateChangingTable::cRareIdle;
    return baby.percentChance(75) ? BabyStateChangingTable::cIdle : BabyStateChangingTable::cOtherIdle;
}

int StayCouchIdle(BabySprite&)
{
    return BabyStateSitOnCouch::cIdle;
}

bool StayDiaperWorn(BabySprite& baby)
{
    // A baby without a record counts as wearing no diaper.
    FuzloInfo* record = baby.GetFuzloInfo();
    return record != nullptr && record->GetClothing().IsBeingWorn(BabyStateChangingTable::cDiaperSlot, true);
}

// Starts the patience afresh, with limits in seconds. The emotion id is not touched, so each
// caller sets its own: the crib uses m_sleepEmotionID, the others m_stateEmotionID.
void StayBegin(StayFields& fields, int patienceLow, int patienceHigh)
{
    fields.m_placeGone = false;
    fields.m_stateFrames = 0;
    fields.m_restless = false;
    fields.m_stateTimer = rand2(patienceLow, patienceHigh);
}

// The ledge of a table, couch or crib stay; null (and the step failed)
// when it is gone.
Ledge* StayLedgeOf(BabySprite& baby)
{
    // Asked every frame, but the m_placeGone flag in StayPlaceGone lets the failure be reported
    // only once per stay.
    Ledge* ledge = StayFields(baby).m_tableCouchLedge.Get();
    if (ledge == nullptr)
        StayPlaceGone(baby, "ledge");
    return ledge;
}

// One aimed part of the lying pose. Parts with setsRate false keep whatever aim rate they already
// have.
struct StayTablePose {
    FudgerType fudger;
    int target;
    bool setsRate;
};
constexpr StayTablePose cStayTablePose[] = {
    {rotation, 60, true}, {roll, -8, true}, {headRotation, -46, false}, {headTilt, -26, false}, {headCock, -33, false}};

} // namespace

// Keeps the baby lying in a fixed pose, with its eyes on the user, and watches for the diaper
// being put on or taken off. The pose is aimed anew each frame, before the turn step, and the
// seating comes last because it depends on the pose.
void BabyStateChangingTable::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    StayFields fields(*baby);
    BabyFields(*baby).m_floorHandling = false;
    if (leaving) {
        StayDeleteEmotion(*baby, fields.m_stateEmotionID);
        baby->SetFreeToAutoTalk(true);
        baby->SetFreeToAutoLook(cStayLookFree);
        // The diaper is forced on only when no bubble suit is there.
        if (baby->m_bubbleSuit.Get() == nullptr)
            baby->ForceADiaperOnIfNeeded();
        baby->GetFudger(roll).Reset();
        return;
    }
    if (entering) {
        baby->SetFreeToAutoLook(cStayLookNone);
        baby->PushScript(cIdle);
        fields.m_currentScript = StayTableIdle(*baby);
        baby->LookForward();
        // Taken before the comparison below, so entering does not itself count as a change of
        // diaper.
        fields.m_diaperWorn = StayDiaperWorn(*baby);
        StayBegin(fields, 15, 60);
        fields.m_stateEmotionID = -1;
    }
    Ledge* ledge = StayLedgeOf(*baby);
    ++fields.m_stateFrames;
    const bool worn = StayDiaperWorn(*baby);
    // Only a change since the last frame triggers the reaction. The status becomes 0 when the
    // diaper has come on and 2 when it has come off.
    if (worn != fields.m_diaperWorn) {
        baby->ResetStack(static_cast<ResetType>(1), 5);
        baby->PushScript(cDiaperReaction);
        baby->SetDiaperStatus(static_cast<EDiaperStatus>(worn ? 0 : 2));
    }
    fields.m_diaperWorn = worn;
    for (const StayTablePose& pose : cStayTablePose) {
        Fudger& fudger = baby->GetFudger(pose.fudger);
        fudger.EnableAiming();
        fudger.SetAimTarget(pose.target);
        if (pose.setsRate)
            fudger.SetAimRate(cStayAimRate);
    }
    baby->EyesLookAtUserImmediate();
    const bool rubbed = baby->CheckForScrubbingOrTickling(false);
    // Once the rubbed script is chosen, further rubbing no longer resets the stack. A restless
    // baby is left out because its turn end ignores rubbing.
    if (rubbed && fields.m_currentScript != cRubbed && !fields.m_restless)
        baby->ResetStack(cStayResetTurn, 5);
    static constexpr FurnitureStayActions cTable{cRubbed, cIdle, cComplaint, &StayTableIdle, false};
    if (FurnitureStayTurnStep(*baby, fields, cTable, rubbed) && ledge != nullptr)
        StaySeatAt(*baby, ledge->GetSeatPoint());
}

// Works like the changing table but without a pose table: only the rotation is aimed, at the value
// the ledge gives. The patience is longer, 60 to 120 seconds against 15 to 60.
void BabyStateSitOnCouch::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    StayFields fields(*baby);
    BabyFields(*baby).m_floorHandling = false;
    if (leaving) {
        baby->SetFreeToAutoTalk(true);
        StayDeleteEmotion(*baby, fields.m_stateEmotionID);
        return;
    }
    if (entering) {
        fields.m_currentScript = cIdle;
        baby->PushScript(cIdle);
        StayBegin(fields, 60, 120);
        fields.m_stateEmotionID = -1;
    }
    Ledge* ledge = StayLedgeOf(*baby);
    ++fields.m_stateFrames;
    if (ledge != nullptr)
        StayAimRotation(*baby, ledge->GetSeatFirst());
    const bool rubbed = baby->CheckForScrubbingOrTickling(false);
    if (rubbed && fields.m_currentScript == cIdle)
        baby->ResetStack(cStayResetTurn, 5);
    static constexpr FurnitureStayActions cCouch{cRubbed, cIdle, cComplaint, &StayCouchIdle, true};
    if (FurnitureStayTurnStep(*baby, fields, cCouch, rubbed) && ledge != nullptr)
        StaySeatAt(*baby, ledge->GetSeatPoint());
}

// ---- the tub ----

namespace {

// Where the bathing baby looks at a turn end.
void StayTubGaze(BabySprite& baby, StayFields& fields, Sprite_Sudsvat_X1* tub, bool rubbed)
{
    // Rubbing comes before the toys and also drops the attended toy, so the next calm turn starts
    // without one.
    if (rubbed) {
        baby.LookAtUser();
        fields.m_attendedSprite = nullptr;
        return;
    }
    if (tub != nullptr) {
        // The left toy is drawn first, so with both in the tub the left wins 10 % of the turns and
        // the right 9 %.
        for (XTSmartPtr<ZuraSprite*>* toy : {&tub->m_leftToy, &tub->m_rightToy}) {
            if (toy->Get() != nullptr && baby.percentChance(10)) {
                baby.LookAtSprite1(toy->Get(), false);
                fields.m_attendedSprite = toy->Get();
                return;
            }
        }
    }
    // A baby already watching a toy looks away in 90 % of these turns, otherwise its gaze changes
    // in half of them. On the remaining turns the gaze stays as it is.
    if (baby.percentChance(fields.m_attendedSprite.Get() != nullptr ? 90 : 50)) {
        if (baby.percentChance(70))
            baby.LookAtUser();
        else
            baby.LookAtRandomPoint();
        fields.m_attendedSprite = nullptr;
    }
}

// A kick may set the baby drifting round, back toward the middle when it
// is turned beyond a quarter turn.
void StayTubKick(BabySprite& baby, StayFields& fields, Sprite_Sudsvat_X1& tub)
{
    tub.PlayWaterMoveSound();
    if (!baby.percentChance(75))
        return;
    // The drift runs against the turn: beyond the quarter turn on the positive side it is -3 to
    // -1, on the negative side 1 to 3. In between it may go either way or be 0.
    const int turned = baby.GetSpriteRotation1(&baby);
    int drift = 0;
    if (turned > BabyStateSudsvat::cQuarterTurn)
        drift = rand2(-3, -1);
    else if (turned < -BabyStateSudsvat::cQuarterTurn)
        drift = rand2(1, 3);
    else
        drift = rand2(-3, 3);
    baby.GetFudger(rotation).SetDriftTarget(drift);
    // Execute counts these frames down and stops the drift when they run out.
    fields.m_driftFrames = rand2(10, 20);
}

int StayTubIdle(BabySprite&)
{
    return BabyStateSudsvat::cIdle;
}

} // namespace

// Does the turn end itself instead of through FurnitureStayTurnStep, because the kick and splash
// cues must be handled between popping the script and choosing the next one. The gaze and the calm
// baby's voice are added to that turn end.
void BabyStateSudsvat::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    StayFields fields(*baby);
    if (leaving) {
        baby->SetFreeToAutoTalk(true);
        StayDeleteEmotion(*baby, fields.m_stateEmotionID);
        return;
    }
    if (entering) {
        baby->PushScript(cEntry);
        fields.m_currentScript = cIdle;
        fields.m_actionSprite = nullptr;
        baby->LookAtUser();
        fields.m_attendedSprite = nullptr;
        fields.m_driftFrames = 0;
        StayBegin(fields, 60, 120);
        fields.m_stateEmotionID = -1;
    }
    // The cast also yields null for furniture of another type, which then counts as a missing tub.
    auto* tub = dynamic_cast<Sprite_Sudsvat_X1*>(fields.m_furniture.Get());
    if (tub == nullptr)
        StayPlaceGone(*baby, "tub");
    ++fields.m_stateFrames;
    const bool rubbed = baby->CheckForScrubbingOrTickling(false);
    if (rubbed && fields.m_currentScript == cIdle)
        baby->ResetStack(cStayResetTurn, 5);
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    if (tub != nullptr && baby->IsCued(reachObject))
        StayTubKick(*baby, fields, *tub);
    // The count drops only while it is positive, so the drift is stopped once, on the frame that
    // reaches 0. A kick's own frame already counts: 10 becomes 9 at once.
    if (fields.m_driftFrames > 0 && --fields.m_driftFrames == 0)
        baby->GetFudger(rotation).SetDriftTarget(0);
    if (tub != nullptr && baby->IsCued(useObject)) {
        if (baby->percentChance(50))
            tub->PlaySplashSound();
        else
            tub->PlayHandSplashSound();
    }
    if ((flags & 1) != 0) {
        StayTubGaze(*baby, fields, tub, rubbed);
        static constexpr FurnitureStayActions cTub{cRubbed, cIdle, cComplaint, &StayTubIdle, false};
        StayCalmTurnEnd(*baby, fields, cTub, rubbed);
        if (fields.m_restless)
            StayRestlessTurnEnd(*baby, fields, cComplaint, &StayTubIdle);
        // The voice is requested only when a calm emotion was drawn, so it never goes with a
        // complaint.
        if (StayTurnEmotion(*baby, fields.m_stateEmotionID, fields.m_currentScript == cComplaint))
            baby->RequestBabyVocalization(static_cast<BabySoundType>(PickFrom3(11, 5, 18)), cFurnitureDrama);
        baby->PushScript(fields.m_currentScript);
        if (baby->PopScript(&flags))
            return;
    }
    if (tub != nullptr)
        StaySeatAt(*baby, tub->GetSitAlignPoint());
}

// ---- the crib ----

namespace {

int StayCribIdle(BabySprite&)
{
    return BabyStateInCrib::cIdle;
}

CursorSprite* StayCribList()
{
    return dynamic_cast<CursorSprite*>(g_CursorSprite);
}

// The list is told; the state keeps what the list holds, so a baby a full
// list leaves out is not woken again and again by its own word.
void StayTellCribList(BabySprite& baby, StayFields& fields, EBabyInOtherRoomState status)
{
    // Stored first, so the status still holds when there is no hand to ask.
    fields.m_cribStatus = status;
    if (CursorSprite* hand = StayCribList()) {
        hand->SetBabyInCribList(&baby, status);
        fields.m_cribStatus = hand->GetMyInCribStatus(&baby);
    }
}

int StayEnergy(BabySprite& baby)
{
    return baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Energy);
}

void StaySetEnergy(BabySprite& baby, int energy)
{
    if (FuzloInfo* record = baby.GetFuzloInfo())
        record->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), energy);
}

// The list's word differs from the state's: asleep or awake at once.
void StayTakeCribListWord(BabySprite& baby, StayFields& fields, EBabyInOtherRoomState status, int facing)
{
    fields.m_cribStatus = status;
    // The word may come in the middle of a script, so the stack is reset and the rotation is set
    // at once instead of being aimed.
    baby.ResetStack(cStayResetAtOnce, 5);
    baby.SupressNextAutoTransition();
    if (status == eBabyInOtherRoom_Asleep) {
        fields.m_asleep = true;
        fields.m_drowsy = false;
        // The new facing is stored as well as set, because Execute aims the rotation at
        // m_sleepFacing each frame and would otherwise turn the baby back.
        fields.m_sleepFacing = rand2(25, 35);
        fields.m_snoring = 0;
        fields.m_currentScript = baby.percentChance(50) ? BabyStateInCrib::cAsleepCurled : BabyStateInCrib::cAsleepBack;
        baby.GetFudger(rotation).SetFudgerNow(fields.m_sleepFacing);
        StaySetEnergy(baby, 20);
        baby.GetFudger(lEyelidHeight).SetFudgerNow(100);
        baby.GetFudger(rEyelidHeight).SetFudgerNow(100);
        return;
    }
    fields.m_asleep = false;
    fields.m_restless = status == eBabyInOtherRoom_Restless;
    fields.m_currentScript = fields.m_restless ? BabyStateInCrib::cComplaint : BabyStateInCrib::cIdle;
    fields.m_sleepFacing = facing;
    baby.GetFudger(rotation).SetFudgerNow(facing);
    StaySetEnergy(baby, 75);
    baby.EyesNormal(baby.GetTiredLevel());
}

// Drowsiness drawn from the energy: below 25 always, from 25 to 49 by a
// chance of (100 - energy) / 4 %, from 50 never.
bool StayDrawDrowsy(BabySprite& baby, int energy)
{
    if (energy < BabyStateInCrib::cDrowsyEnergy)
        return true;
    if (energy >= BabyStateInCrib::cAwakeEnergy)
        return false;
    // Whole-number division: energy 40 gives 60 / 4 = 15 %, energy 25 gives 75 / 4 = 18 %.
    return baby.percentChance((100 - energy) / 4);
}

// The crib's turn end; false when the frame stops early.
bool StayCribTurnEnd(BabySprite& baby, StayFields& fields)
{
    // A drowsy baby that is not yet asleep keeps its drowsiness; in every other case it is drawn
    // again from the current energy.
    if (!(fields.m_drowsy && !fields.m_asleep))
        fields.m_drowsy = StayDrawDrowsy(baby, StayEnergy(baby));
    if (fields.m_asleep || fields.m_drowsy) {
        // The list hears "asleep" for a merely drowsy baby too.
        StayTellCribList(baby, fields, eBabyInOtherRoom_Asleep);
        baby.HandleSleepScripts(fields.m_drowsy);
    } else {
        if (!fields.m_restless) {
            StayTellCribList(baby, fields, eBabyInOtherRoom_Awake);
            fields.m_currentScript = BabyStateInCrib::cIdle;
            // The restless block below tests the flag again, so a baby whose patience ends here
            // may complain in this same turn.
            if (StayPatienceOver(baby, fields))
                fields.m_restless = true;
        }
        if (fields.m_restless) {
            StayTellCribList(baby, fields, eBabyInOtherRoom_Restless);
            // Replaces a script left over from sleeping, which StayRestlessTurnEnd would otherwise
            // keep whenever no complaint is drawn.
            if (fields.m_currentScript != BabyStateInCrib::cIdle && fields.m_currentScript != BabyStateInCrib::cComplaint)
                fields.m_currentScript = BabyStateInCrib::cIdle;
            StayRestlessTurnEnd(baby, fields, BabyStateInCrib::cComplaint, &StayCribIdle);
        }
        StayTurnEmotion(baby, fields.m_sleepEmotionID, fields.m_currentScript == BabyStateInCrib::cComplaint);
    }
    baby.PushScript(fields.m_currentScript);
    int flags = 0;
    return !baby.PopScript(&flags);
}

} // namespace

// Keeps the baby's own sleep state in step with the crib list held by the cursor sprite. The list
// is read before the eyes, talk and rotation are set, so a changed word shows in the same frame.
// The turn end then writes the baby's new status back to the list.
void BabyStateInCrib::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    StayFields fields(*baby);
    BabyFields(*baby).m_floorHandling = false;
    if (leaving) {
        StayDeleteEmotion(*baby, fields.m_sleepEmotionID);
        baby->SetFreeToAutoLook(cStayLookFree);
        baby->SetFreeToAutoTalk(true);
        baby->SetCanBeLeftInCurrentArea(false);
        if (CursorSprite* hand = StayCribList())
            hand->RemoveBabyFromCribList(baby);
        // The draw-order link to the crib stays.
        return;
    }
    Ledge* place = fields.m_tableCouchLedge.Get();
    if (entering) {
        baby->SetCanBeLeftInCurrentArea(true);
        // Told before the comparison below, and the list's answer is stored, so entering does not
        // look like a new word from the list.
        StayTellCribList(*baby, fields, eBabyInOtherRoom_Awake);
        fields.m_currentScript = cIdle;
        baby->PushScript(cIdle);
        fields.m_asleep = false;
        fields.m_drowsy = false;
        fields.m_sleepEmotionID = -1;
        // Without a place the baby keeps the rotation it has.
        fields.m_sleepFacing = place != nullptr ? place->GetSeatFirst() : baby->GetSpriteRotation1(baby);
        fields.m_snoring = 0;
        StayBegin(fields, 60, 120);
    }
    if (place == nullptr)
        StayPlaceGone(*baby, "crib place");
    // The awake facing for this frame, handed to the list's word and to the sleep cues. When the
    // place is gone it falls back to the last stored one.
    const int facing = place != nullptr ? place->GetSeatFirst() : fields.m_sleepFacing;
    ++fields.m_stateFrames;
    bool changed = false;
    if (CursorSprite* hand = StayCribList()) {
        const EBabyInOtherRoomState status = hand->GetMyInCribStatus(baby);
        if (status != fields.m_cribStatus) {
            StayTakeCribListWord(*baby, fields, status, facing);
            changed = true;
        }
    }
    if (fields.m_asleep) {
        baby->SetFreeToAutoLook(cStayLookReactionsOnly);
        baby->SetFreeToAutoTalk(false);
        baby->LookForward();
        baby->EyesClosed(baby->GetTiredLevel());
    } else {
        baby->SetFreeToAutoLook(cStayLookFree);
        baby->SetFreeToAutoTalk(true);
        baby->EyesNormal(baby->GetTiredLevel());
    }
    StayAimRotation(*baby, fields.m_sleepFacing);
    // Only in the room named "Nursery" is the baby ordered behind the room's fixture, and this is
    // renewed each frame. A room without a fixture clears the link instead.
    if (const Area* room = baby->GetInHostArea();
        room != nullptr && room->GetAreaName() != nullptr && std::strcmp(room->GetAreaName(), "Nursery") == 0) {
        ZuraSprite* crib = room->GetFixtureSprite();
        baby->SetZFix(crib, crib != nullptr ? eZFix_Behind : eZFix_None);
        baby->SetZFixToDo(true);
    }
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    baby->HandleSleepCues(facing);
    if ((flags & 1) != 0 && !StayCribTurnEnd(*baby, fields))
        return;
    if (place == nullptr)
        return;
    const XPoint p = place->GetSeatPoint();
    // An awake baby is seated every frame. A sleeping one is seated directly only in the frame
    // where the list's word changed, since its script and rotation have just jumped.
    if (!fields.m_asleep || changed) {
        StaySeatAt(*baby, p);
        return;
    }
    // Asleep: glided back when pushed well off its place, never snapped.
    const XPoint q = StaySeatBallPoint(*baby);
    // The tick test lets a glide start only on every 14th tick, so it is not restarted from the
    // beginning each frame.
    if (StayRoundedDistance(q, p) > cGlideDistance && StayFrameTick() % cStayFramesPerSecond == 0) {
        baby->m_glideTarget = p;
        // The glide is given the same seat ball that the direct seating uses, so both lead to the
        // same position.
        baby->m_glideBall = baby->MapFromUBall(static_cast<UBall>(cStaySeatBall));
        baby->m_glideStart = q;
        baby->m_glideProgress = 0.0;
        baby->m_glideFrame = 0;
        baby->m_glideFrames = cGlideFrames;
    }
}

// ---- the pillow ----

void BabyStateOnPillow::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    StayFields fields(*baby);
    ZuraSprite* pillow = fields.m_actionSprite.Get();
    if (entering) {
        fields.m_placeGone = false;
        // The pillow's place on entry is what later frames compare with, so a slow pull adds up
        // instead of going unnoticed.
        if (pillow != nullptr)
            fields.m_statePoint = pillow->GetDrawPoint();
        baby->PushScript(cIdle);
    }
    if (pillow == nullptr)
        StayPlaceGone(*baby, "pillow");
    GoalManager* goals = baby->GetGoalManager();
    if (pillow != nullptr && StayRoundedDistance(fields.m_statePoint, pillow->GetDrawPoint()) > cPulledDistance) {
        baby->LookAtUser();
        int sound = 12;
        int emotion = 6;
        // The second draw happens only when the first fails, so the three reactions come in about
        // 33 %, 22 % and 45 % of the cases.
        if (baby->percentChance(33)) {
            sound = 1;
            emotion = 2;
        } else if (baby->percentChance(33)) {
            sound = 18;
            emotion = 7;
        }
        baby->RequestBabyVocalization(static_cast<BabySoundType>(sound), cFurnitureDrama);
        if (baby->m_emotionManager != nullptr)
            baby->m_emotionManager->AddEmotion(EmotionToken(emotion, g_EmptySprite, g_EmptySprite,
                cFurnitureEmotionPriority, 25, cReactionFrames, EmotionToken::cCountDown, false));
        baby->ResetStack(cStayResetTurn, 5);
        if (goals != nullptr)
            goals->SetPlanStepStatus(ePlanStatus_StepFailed);
        return;
    }
    int flags = 0;
    if (baby->PopScript(&flags) || (flags & 1) == 0)
        return;
    // Drawn at each turn end, so the baby lies for two idle turns on average before the step
    // succeeds.
    if (baby->percentChance(50)) {
        if (goals != nullptr)
            goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
        return;
    }
    baby->PushScript(cIdle);
    baby->PopScript(&flags);
}
