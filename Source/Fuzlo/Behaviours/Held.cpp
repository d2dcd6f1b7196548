/*
 * Runs the state in which the player carries the baby, from the pick-up to the choice of landing.
 * Execute is the entry point: HeldEntry detaches the baby from its seat, goal and running script,
 * then each frame tests for a jolt, checks the button and steps the script, asking
 * NextHeldAnimation for more when an action ends. The doze level m_heldSleepLevel ties the parts
 * together: the animations raise it, a jolt or a chance waking clears it, and the landing choice
 * reads it. Once the button is up, ChooseHeldLanding stores a target and names a state,
 * LandHeldBaby switches to it, and HeldLeaving restores the pointer's speed and the lift.
 */
#include "Behaviours/Held.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/MMouseDriver.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XCursor.h"
#include "Objects/Banner.h"
#include "Objects/BannerSprite.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"

namespace {

constexpr auto cHeldUserName = static_cast<WordConceptIndex>(31);
constexpr auto cHeldDramaCallOut = static_cast<DramaVariableIndex>(0);
constexpr auto cHeldDramaSound = static_cast<DramaVariableIndex>(1);
constexpr auto cHeldDramaGotUser = static_cast<DramaVariableIndex>(5);
// Item kinds of the seats the baby is lifted out of.
constexpr int cHeldTubKind = 3;
constexpr int cHeldFeedingChairKind = 30;
// The landing table's item kinds: the two instruments, the food bowl.
constexpr int cHeldInstrumentKind1 = 25;
constexpr int cHeldInstrumentKind2 = 37;
constexpr int cHeldFoodBowlKind = 8;
// The call-out's sounds: hungry, or the plain call.
constexpr int cHeldHungryCall = 2;
constexpr int cHeldPlainCall = 12;
// The jolt's sounds: woken, startled.
constexpr int cHeldWokenSound = 18;
constexpr int cHeldStartledSound = 19;
// Sleeping sounds.
constexpr int cHeldSleepSound1 = 16;
constexpr int cHeldSleepSound2 = 17;
// The held core pose; the lift while held and after.
constexpr int cHeldCorePose = 1;
constexpr EAddY cHeldAddY = 20000;
constexpr EAddY cHeldNormalAddY = 50;

BabySoundType HeldSound(int n)
{
    return static_cast<BabySoundType>(n);
}

int HeldBiorhythm(BabySprite& baby, int index)
{
    return baby.GetBabyBiorhythm2(&baby, static_cast<BabyBiorhythm>(index));
}

// The id goes back to -1 even without an emotion manager, so a repeated call does not pass an old
// id again.
void DeleteHeldEmotion(BabySprite& baby)
{
    if (baby.m_emotionManager != nullptr)
        baby.m_emotionManager->DeleteEmotionByID(BabyFields(baby).m_stateValue5);
    BabyFields(baby).m_stateValue5 = -1;
}

// Woken in the arms: eyes open, the asleep emotion gone, the head upright.
void WakeInArms(BabySprite& baby)
{
    // Back to 0, not just below cAsleep: dozing off again takes ten successful rolls of 10 each,
    // or three from 70 when the baby is very tired.
    baby.m_heldSleepLevel = 0;
    DeleteHeldEmotion(baby);
    Fudger& cock = baby.GetFudger(headCock);
    cock.EnableAiming();
    cock.SetAimTarget(0);
    baby.EyesNormal(baby.GetTiredLevel());
}

// Sets up a hold; `turn` is the baby's rotation before the pick-up. Order matters: the seat, the
// ledge and m_stateFlag still describe the place the baby came from, and are read here before they
// are cleared.
void HeldEntry(BabySprite& baby, int turn)
{
    BabyFields fields(baby);
    // The hand takes the baby where the press hit it: the pointer of this
    // frame, which may have come a long way in the same frame.
    baby.m_heldHandSet = g_ShlGlobals != nullptr;
    if (g_ShlGlobals != nullptr)
        baby.m_heldHandPoint = g_ShlGlobals->m_mouseHistory[0];
    GoalManager* goals = baby.GetGoalManager();
    if (goals != nullptr)
        goals->SetGoalProcessing(false);

    // The name banner, formatted bounded from the record's name.
    if (g_BannerSprite != nullptr)
        g_BannerSprite->SetBannerTimer(0);
    const char* name = baby.GetLoadInfo().itsName;
    MakeBabyNameBanner(BannerAble::s_BEvent, std::string_view(name, strnlen(name, sizeof baby.GetLoadInfo().itsName)));

    if (baby.IsThisWhatICurrentlyWant(cHeldUserName)) {
        baby.GotWhatICurrentlyWant();
        baby.GetDramaManager().SetJustOccured(cHeldDramaGotUser);
    }
    // Has to run before m_sittingIn is cleared below, since the seat decides: out of the tub the
    // baby gets a bubble suit, elsewhere a diaper, and that only if no bubble suit is on.
    if (baby.GetDiaperStatus() == 2) {
        ZuraSprite* seat = fields.m_sittingIn.Get();
        if (seat != nullptr && seat->GetAdjValue(eAdjVoda) == cHeldTubKind)
            baby.CreateBubbleSuit();
        else if (baby.m_bubbleSuit.Get() == nullptr)
            baby.ForceADiaperOnIfNeeded();
    }
    baby.IncrementSoothed(2);
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_currentCharacter = &baby;
    baby.SetZFix(nullptr, eZFix_None);
    baby.SetAddY(cHeldAddY);

    baby.SetFreeToAutoLook(static_cast<LookMode>(0));
    fields.m_stateFlag3 = false;
    fields.m_tickleInProgress = false;
    // The old script stack is reset before the core pose is pushed further down, so the reset
    // cannot take the new pose with it.
    baby.ResetStack(eResetInterruptNow, 5);
    baby.SupressNextAutoTransition();
    baby.SetTargetSprite(nullptr);
    fields.m_stateFlag2 = true;

    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_mouseDriver != nullptr) {
        // SetSpeedScale takes a pointer, hence the local. HeldLeaving sets the scale back to 1.0,
        // so the leaving call must run for the pointer to regain its speed.
        const float slow = BabyStateHeld::cHeldPointerSpeed;
        g_ShlGlobals->m_mouseDriver->SetSpeedScale(&slow);
    }
    if (baby.GetShiftSprite() != nullptr)
        baby.DetachSprites(50, 666);
    if (baby.IsSpriteInContainer1(&baby))
        g_Oberon.MoveZuraToHere(baby, -1);

    // Lifted out of furniture: the goal of that place goes.
    const int activeGoal = goals != nullptr ? goals->GetActiveGoalToken()->m_Index : -1;
    // Without a goal manager activeGoal is -1, so the goal comparisons fail and `goals` is not
    // dereferenced; this relies on no goal constant being -1. A seat takes precedence: the ledge
    // is looked at only when the baby sits in nothing.
    if (fields.m_sittingIn.Get() != nullptr) {
        fields.m_sittingIn = nullptr;
        if (activeGoal == eBabyGoal_Perchlet || activeGoal == eBabyGoal_Sudsvat)
            goals->DeleteGoal(0, true);
    } else if (Ledge* ledge = fields.m_onLedge.Get(); ledge != nullptr) {
        // Freed through the pointer before the link is dropped; afterwards the baby no longer
        // knows which ledge to release.
        ledge->SetOccupied(false);
        fields.m_onLedge = nullptr;
        if (activeGoal == eBabyGoal_ChangingTable || activeGoal == eBabyGoal_SitOnCouch ||
            activeGoal == eBabyGoal_InCrib || activeGoal == eBabyGoal_SlideDownSlide)
            goals->DeleteGoal(0, true);
    }

    // The call-out.
    if (baby.GetLayeredFramesRemaining(0) <= 0) {
        // The rolls are separate. With an urgency of 40 the first branch is taken in 50% of 40%,
        // or 20% of cases; of the other 80%, a biorhythm above 95 sends half to the hungry call
        // and half to the plain one.
        if (baby.percentChance(50) &&
            baby.percentChance(baby.GetDramaManager().GetUrgencyOfOccuring(cHeldDramaCallOut)))
            baby.RequestBabyVocalization(cHeldUserName, -1, cHeldDramaCallOut);
        else if (HeldBiorhythm(baby, 1) > 95 && baby.percentChance(50))
            baby.RequestBabyVocalization(HeldSound(cHeldHungryCall), cHeldDramaSound);
        else
            baby.RequestBabyVocalization(HeldSound(cHeldPlainCall), cHeldDramaSound);
    }
    fields.m_stateValue5 = -1;
    baby.LookAtUser();

    const int previous = baby.GetHistory(1);
    // m_stateFlag still holds what the previous state left in it, so this test must stay ahead of
    // the clearing below. Only a baby that comes from Sleep or InCrib with the flag set starts out
    // asleep.
    if ((previous == eBabyState_Sleep || previous == eBabyState_InCrib) && fields.m_stateFlag) {
        baby.m_heldSleepLevel = BabyStateHeld::cAsleep;
        baby.DoHeldAsleepPose();
    } else {
        baby.m_heldSleepLevel = 0;
    }
    baby.PushScript(baby.GetNearestActionForCorePose(cHeldCorePose));

    baby.GetFudger(rotation).EnableAiming();
    fields.m_stateCounter = 0;
    fields.m_stateFlag = false;
    fields.m_stateValue1 = fields.m_stateValue2 = fields.m_stateValue3 = 0;
    fields.m_stateValue6 = fields.m_stateValue8 = fields.m_stateValue9 = 0;

    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->JumpCutToCursor(static_cast<CursorType>(BabyStateHeld::cHeldCursor), false);

    const bool facesLeft = turn > 0;
    // A quarter turn to either side, 256 units being a full circle. A turn of 10 gives 64; a turn
    // of 0 or -30 gives -64. Execute aims the rotation here in each held frame, and the two hands
    // get opposite values as their second argument.
    fields.m_stateValue4 = facesLeft ? 64 : -64;
    if (g_HandL != nullptr)
        g_HandL->HandBeginHoldingBaby(&baby, !facesLeft, !facesLeft);
    if (g_HandR != nullptr)
        g_HandR->HandBeginHoldingBaby(&baby, facesLeft, !facesLeft);

    if (baby.m_heldSleepLevel != BabyStateHeld::cAsleep && baby.m_emotionManager != nullptr) {
        const int strength = rand2(25, 75);
        // Counted in frames, 14 to a second: a roll of 3 gives 42 frames. The even choice between
        // the two ranges makes short durations more frequent than long ones.
        const int duration = baby.percentChance(50) ? 14 * rand2(2, 4) : 14 * rand2(3, 10);
        baby.m_emotionManager->AddEmotion(
            EmotionToken(0, g_CursorSprite, g_EmptySprite, 75, strength, duration, 1, false));
    }
}

// Execute calls this on the leaving call and does nothing after it. It works without the globals
// or the mouse driver; then only the pointer part is skipped.
void HeldLeaving(BabySprite& baby)
{
    // The hand point stays for the landing's first step.
    DeleteHeldEmotion(baby);
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_mouseDriver != nullptr) {
        const float normal = 1.0F;
        g_ShlGlobals->m_mouseDriver->SetSpeedScale(&normal);
        g_ShlGlobals->m_mouseDriver->Deactivate();
    }
    // While leaving, the current state is still Held: the state machine
    // holds the one that follows.
    if (baby.GetNextState() != eBabyState_Dropped) {
        // A plain drop skips this block, so Dropped receives the rotation, tilt and roll as they
        // were in the hands. A switch to another state starts with them reset or drifting back to
        // 0.
        Fudger& turn = baby.GetFudger(rotation);
        turn.SetDriftTarget(0);
        turn.DisableAiming();
        baby.GetFudger(tilt).Reset();
        baby.GetFudger(roll).Reset();
    }
    baby.SetSwingSprite(nullptr);
    baby.SetGrabbing(nullptr, nullptr);
    baby.SetAddY(cHeldNormalAddY);
}

// Runs once per held frame, before the button check. The cooldown in m_stateValue6 is also read by
// NextHeldAnimation, which plays the startled script while it is above 0.
void HeldJoltTest(BabySprite& baby)
{
    BabyFields fields(baby);
    // Counted down before the test: set to 35 in one frame, it is 34 in the next and reaches 0 on
    // the 35th call after the jolt, which may already detect a new one. The max keeps it from
    // going negative.
    fields.m_stateValue6 = std::max(0, fields.m_stateValue6 - 1);
    // A crying baby, one whose stage is not -1, is not startled, nor is one whose biorhythm 3
    // stands at 20 or more.
    if (fields.m_stateValue6 != 0 || baby.m_cryingStage != -1 || HeldBiorhythm(baby, 3) >= 20)
        return;
    // From a doze level of 50 upward nine frames in ten are ignored, so a fast move must last or
    // be lucky to wake a sleeper.
    if (baby.m_heldSleepLevel >= 50 && !baby.percentChance(10))
        return;
    if (g_ShlGlobals == nullptr)
        return;
    // Strictly above the limit: a move of 60 by 80 pixels is exactly 100 and no jolt, while 61 by
    // 80 rounds to 101 and is one.
    if (BabyMouseSpeed() <= BabyStateHeld::cJoltDistance)
        return;
    if (baby.m_heldSleepLevel == BabyStateHeld::cAsleep) {
        WakeInArms(baby);
        baby.RequestBabyVocalization(HeldSound(cHeldWokenSound), cHeldDramaSound);
    } else {
        baby.RequestBabyVocalization(HeldSound(cHeldStartledSound), cHeldDramaSound);
    }
    fields.m_stateValue6 = BabyStateHeld::cJoltCooldown;
}

// Called when the running action has ended. It pushes one new action, then moves the doze level
// on, so dozing advances per action played and not per frame.
void NextHeldAnimation(BabySprite& baby)
{
    BabyFields fields(baby);
    if (!fields.m_stateFlag3) {
        // One chance per hold: the flag is set below whether or not this roll succeeds, and
        // HeldEntry clears it for the next hold.
        if (baby.percentChance(baby.GetDramaManager().GetUrgencyOfOccuring(cHeldDramaCallOut))) {
            VocalizationToken token;
            baby.GetABabyVocalization(token, cHeldUserName, -1, false, false);
            baby.RequestBabyVocalization(token, cHeldDramaCallOut);
        }
        fields.m_stateFlag3 = true;
    }
    bool carried = false;
    // The pointer counts as moving while its newest position differs from one of the five before
    // it, so a short pause does not yet switch to the still animations. Without globals the baby
    // counts as still.
    if (g_ShlGlobals != nullptr)
        for (int i = 1; i <= 5; ++i)
            carried = carried || g_ShlGlobals->m_mouseHistory[0] != g_ShlGlobals->m_mouseHistory[i];
    const bool asleep = baby.m_heldSleepLevel == BabyStateHeld::cAsleep;
    const int position = baby.GetCurNeutralPos();
    bool rocked = false;
    if (carried) {
        // The startled action leaves `rocked` false, so it does not lull the baby through the
        // minimum tiredness below.
        if (position == BabyStateHeld::cRockingPosition && fields.m_stateValue6 > 0) {
            baby.PushScript(BabyStateHeld::cStartledScript);
        } else {
            if (asleep)
                baby.PushScript(position == BabyStateHeld::cRockingPosition ? BabyStateHeld::cAsleepRockedScript
                                                                            : BabyStateHeld::cAsleepCarriedScript);
            else
                baby.PushScript(BabyStateHeld::cCarriedScript);
            rocked = true;
        }
        if (baby.percentChance(75))
            baby.IncrementSoothed(1);
    } else {
        baby.PushScript(asleep ? BabyStateHeld::cAsleepStillScript : BabyStateHeld::cStillScript);
    }

    // Dozing off, sleeping and waking in the arms.
    zqvector<XBrain>& brains = baby.GetBiorhythms();
    const bool hasBrain = brains.GetSize() > 0;
    int tired = 100 - (hasBrain ? brains[0].GetVal() : 100);
    // Very tired babies skip most of the dozing: the level jumps to 70 at once, three steps short
    // of sleep. The max never lowers a level already higher.
    if (tired > 75)
        baby.m_heldSleepLevel = std::max(baby.m_heldSleepLevel, 70);
    // Rocking counts as a tiredness of at least 20, so even a rested baby has a 10% chance per
    // action of dozing further.
    if (rocked)
        tired = std::max(tired, 20);
    const bool crying = baby.m_cryingStage != -1;
    if (baby.m_heldSleepLevel < BabyStateHeld::cAsleep && !crying) {
        // Half the tiredness is the chance in percent: 80 gives 40. Each success adds 10, capped
        // at cAsleep because the tests for sleep compare for equality. The asleep pose is taken
        // once, on the step that reaches the cap.
        if (baby.percentChance(tired / 2)) {
            baby.m_heldSleepLevel = std::min(baby.m_heldSleepLevel + 10, BabyStateHeld::cAsleep);
            if (baby.m_heldSleepLevel == BabyStateHeld::cAsleep)
                baby.DoHeldAsleepPose();
        }
    } else if (baby.m_heldSleepLevel == BabyStateHeld::cAsleep) {
        // Sleeping in the arms restores the biorhythm by one point per action, up to 100.
        if (hasBrain)
            brains[0].SetVal(std::min(brains[0].GetVal() + 1, 100));
        // Waking is rolled only when no sleeping sound was made: 10% of the remaining 70%, so 7%
        // per action.
        if (baby.percentChance(30))
            baby.RequestBabyVocalization(HeldSound(baby.percentChance(50) ? cHeldSleepSound1 : cHeldSleepSound2), cHeldDramaSound);
        else if (baby.percentChance(10))
            WakeInArms(baby);
    } else if (baby.m_heldSleepLevel > 0) {
        // Reached only by a crying baby that had begun to doze; the level stands still, and the
        // eyes take the greater of tiredness and doze.
        baby.EyesNormal(std::max(baby.GetTiredLevel(), baby.m_heldSleepLevel));
    }
    ++fields.m_stateCounter;
}

} // namespace

XPoint BabyMouseMove()
{
    if (g_ShlGlobals == nullptr)
        return XPoint(0, 0);
    static constexpr int64_t cMaxMove = 1 << 16;
    const auto axis = [](int now, int before) {
        // Widened before subtracting, since two far-apart int coordinates could overflow:
        // 2000000000 less -2000000000 is 4000000000, which the clamp brings to 65536.
        return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(now) - before, -cMaxMove, cMaxMove));
    };
    const XPoint& a = g_ShlGlobals->m_mouseHistory[0];
    const XPoint& b = g_ShlGlobals->m_mouseHistory[1];
    return XPoint(axis(a.x, b.x), axis(a.y, b.y));
}

int BabyMouseSpeed()
{
    if (g_ShlGlobals == nullptr)
        return 0;
    const XPoint& a = g_ShlGlobals->m_mouseHistory[0];
    const XPoint& b = g_ShlGlobals->m_mouseHistory[1];
    // The cast applies to the first operand, so the subtraction is done in double and cannot
    // overflow an int. The cap below keeps the rounded result within int.
    const double d = std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
    return static_cast<int>(std::min(std::lround(d), 1L << 30));
}

void MakeBabyNameBanner(Banner& banner, std::string_view name)
{
    banner = Banner{};
    // One byte is kept back for the terminator, so a name as long as the row's text loses its last
    // character.
    const size_t length = std::min(name.size(), sizeof banner.m_Text - 1);
    for (size_t i = 0; i < length; ++i) {
        // Taken as unsigned so that bytes from 0x80 up are kept; as a signed char they would be
        // negative and turn into '?'.
        const auto c = static_cast<unsigned char>(name[i]);
        banner.m_Text[i] = c >= 0x20 && c != 0x7F ? static_cast<char>(c) : '?';
    }
    banner.m_Text[length] = '\0';
    banner.m_Duration = BabyStateHeld::cNameBannerDuration;
}

// Only chooses and stores; LandHeldBaby does the switch. The first match wins, so the order of the
// tests is the priority: seats, tables, then toys for a baby that is awake, then pillows. After
// that seats, tables and pillows are tried again at the hand's point.
BabyState ChooseHeldLanding(BabySprite& baby)
{
    BabyFields fields(baby);
    const bool awake = baby.m_heldSleepLevel < BabyStateHeld::cAsleep;
    if (ZuraSprite* chair = baby.GetChairNearby(); chair != nullptr) {
        const int kind = chair->GetAdjValue(eAdjVoda);
        // A chair of another kind does not end the search; the later rows still get their turn.
        if (kind == cHeldFeedingChairKind || kind == cHeldTubKind) {
            fields.m_sittingIn = chair;
            return eBabyState_DroppedIntoChairTub;
        }
    }
    if (XTSmartPtr<Ledge*> ledge = baby.GetTableCouchNearby(); ledge.Get() != nullptr) {
        fields.m_onLedge = ledge;
        return eBabyState_DroppedOntoTableCouch;
    }
    // A sleeping baby is not landed at anything to play with or eat from, but may still land on a
    // pillow.
    if (awake) {
        ZuraSprite* instrument = baby.GetSpecialSpriteDroppedOn(static_cast<EVoda>(cHeldInstrumentKind1));
        if (instrument == nullptr)
            instrument = baby.GetSpecialSpriteDroppedOn(static_cast<EVoda>(cHeldInstrumentKind2));
        if (instrument != nullptr) {
            baby.m_dropTarget = instrument;
            return eBabyState_DroppedAtMusicalInstrument;
        }
        bool side = false;
        if (ZuraSprite* tower = baby.GetSideTowerBlockBaseNearby(side, true);
            tower != nullptr && baby.AreWeAbleToGrasp()) {
            baby.m_dropTarget = tower;
            // m_stateFlag hands the tower's side to the landing state. It is written only when
            // this row is taken, so a failed grasp test leaves the flag alone.
            fields.m_stateFlag = side;
            return eBabyState_DroppedAtBlocks;
        }
        if (ZuraSprite* book = baby.GetBookWeAreDroppedAt(); book != nullptr) {
            baby.m_dropTarget = book;
            return eBabyState_DroppedAtBook;
        }
        if (ZuraSprite* bowl = baby.GetSpecialSpriteDroppedOn(static_cast<EVoda>(cHeldFoodBowlKind)); bowl != nullptr) {
            baby.m_dropTarget = bowl;
            return eBabyState_DroppedAtFoodBowl;
        }
    }
    if (ZuraSprite* pillow = baby.GetPillowWeAreDroppedOn(); pillow != nullptr) {
        baby.m_dropTarget = pillow;
        return eBabyState_DroppedOnPillow;
    }
    // Nothing under the baby's own points: the player sees where the hand
    // lets go, not the baby's seat, which hangs some way below the pointer
    // (by as much as the baby was picked up above it). A let-go with the
    // pointer over a seat, a crib or table place or a pillow lands there.
    if (g_ShlGlobals != nullptr) {
        // Where the hand holds the baby: the pointer, or the point it was
        // held back to at a limit.
        const XPoint hand = baby.m_heldHandSet ? baby.m_heldHandPoint : g_ShlGlobals->m_mouseHistory[0];
        // This second pass leaves out the toys and the bowl, so those are reached only through the
        // baby's own points.
        if (ZuraSprite* chair = baby.GetChairNearPoint(hand); chair != nullptr) {
            const int kind = chair->GetAdjValue(eAdjVoda);
            if (kind == cHeldFeedingChairKind || kind == cHeldTubKind) {
                fields.m_sittingIn = chair;
                return eBabyState_DroppedIntoChairTub;
            }
        }
        if (XTSmartPtr<Ledge*> ledge = baby.GetTableCouchAtPoint(hand); ledge.Get() != nullptr) {
            fields.m_onLedge = ledge;
            return eBabyState_DroppedOntoTableCouch;
        }
        if (ZuraSprite* pillow = baby.GetPillowUnderPoint(hand); pillow != nullptr) {
            baby.m_dropTarget = pillow;
            return eBabyState_DroppedOnPillow;
        }
    }
    // No target is stored for a plain drop; m_dropTarget keeps its earlier value.
    return eBabyState_Dropped;
}

// The target is stored before NewState, so it is in place by the time the landing state runs.
BabyState LandHeldBaby(BabySprite& baby)
{
    const BabyState next = ChooseHeldLanding(baby);
    baby.NewState(next);
    return next;
}

// The entering call goes on into a full held frame, so a button already up again lands the baby in
// that same call. The leaving call only cleans up.
void BabyStateHeld::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    fields.m_floorHandling = false;
    fields.m_ticksSinceHeld = 0;
    // Read before HeldEntry, which uses it to choose the side; the comparison further down uses
    // this same value.
    const int turn = baby->GetSpriteRotation1(baby);
    if (leaving) {
        HeldLeaving(*baby);
        return;
    }
    if (entering)
        HeldEntry(*baby, turn);

    // Up to a doze level of 60 the baby may talk by itself; at 70 it no longer does.
    baby->SetFreeToAutoTalk(baby->m_heldSleepLevel <= 60);
    HeldJoltTest(*baby);
    // Missing globals count as a released button, so the baby is not left hanging with nothing to
    // end the hold.
    if (g_ShlGlobals == nullptr || !g_ShlGlobals->m_rightButtonHistory[0]) {
        // The pointer's move in the frame of the let-go carries the baby
        // first: the landing is chosen where the hand let it go.
        if (g_ShlGlobals != nullptr)
            baby->DoHandCursorsHoldingBaby(false, false);
        // Return straight after the switch: the rest of the frame would push held scripts onto a
        // baby that is already in its landing state.
        LandHeldBaby(*baby);
        return;
    }
    Fudger& hold = baby->GetFudger(rotation);
    hold.EnableAiming();
    hold.SetAimTarget(fields.m_stateValue4);
    if (turn != fields.m_stateValue4)
        baby->LookAtUser();
    int result = 0;
    // True means the script was already stepped in this frame; `result` then says nothing about an
    // ended action, so no new one is chosen.
    if (baby->PopScript(&result))
        return;
    // Bit 0 reports that the running action has ended.
    if ((result & 1) != 0)
        NextHeldAnimation(*baby);
    baby->DoHandCursorsHoldingBaby(false, false);
}
