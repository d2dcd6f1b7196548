/*
 * Carries a baby out past the window's left edge, or in from beyond it, with both hand sprites
 * holding on. Each state's Execute does its entry work once and falls straight through to the
 * per-frame part, which steers the turn, pops scripts and watches for the end of the glide. The
 * two states share the helpers for entry, leaving, the hands and the glide, and keep their
 * progress in the baby's state fields: the turn target, the end tick and the one-shot flags.
 * GrandmaDeparted links them: a send that fails switches the baby to GrandmaReturn, which carries
 * it back in.
 */
#include "Behaviours/Grandma.h"

#include <algorithm>
#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyIdleBehaviours.h"
#include "Behaviours/Held.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Dialogs/GrandmasHouse.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/WarnErr.h"
#include "Graphics/XCursor.h"
#include "Records/FuzloInfo.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Hand.h"

namespace {

constexpr int cTubKind = 3;
constexpr int cFeedingChairKind = 30;
constexpr EAddY cCarriedAddY = 20000;
constexpr EAddY cNormalAddY = 50;
constexpr int cCarriedCorePose = 1;
constexpr int cCarriedCursor = 7;
constexpr int cBodyBall = 17;
constexpr DramaVariableIndex cDramaCallOut = static_cast<DramaVariableIndex>(0);
constexpr DramaVariableIndex cDramaSound = static_cast<DramaVariableIndex>(1);
// The happy emotion about the player's hand.
constexpr int cHappyPriority = 75;
// The warning of a departure that found no record to send.
constexpr ErrorType cWarnNoRecord = static_cast<ErrorType>(17);
constexpr int cNoRecordCaption = 5556;
constexpr int cNoRecordProlog = 5557;

// The frame tick by which the glide ends (the states' m_stateTick).
int32_t& GlideEndTick(BabySprite& baby)
{
    return BabyFields(baby).m_stateValue8;
}

int32_t GrandmaNow()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

XRect GrandmaWindow()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
}

void ArmGrandmaGlide(BabySprite& baby, XPoint start, XPoint target, int frames)
{
    // Only the glide's fields are set here. Progress and frame count restart at zero, so a glide
    // already armed is replaced rather than continued.
    baby.m_glideBall = baby.MapFromUBall(static_cast<UBall>(cBodyBall));
    baby.m_glideStart = start;
    baby.m_glideTarget = target;
    baby.m_glideProgress = 0.0;
    baby.m_glideFrame = 0;
    baby.m_glideFrames = frames;
}

void HandsTakeHold(BabySprite& baby)
{
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->JumpCutToCursor(static_cast<CursorType>(cCarriedCursor), false);
    if (g_HandL != nullptr)
        g_HandL->HandBeginHoldingBaby(&baby, false, false);
    if (g_HandR != nullptr)
        g_HandR->HandBeginHoldingBaby(&baby, true, false);
}

void HandsLetGo(BabySprite& baby, bool now)
{
    // A hand that holds another baby, or none, is left alone. The departure passes true for now,
    // the arrival passes false.
    for (Sprite_Hand* hand : {g_HandL, g_HandR})
        if (hand != nullptr && hand->GetBabyHandIsWith() == &baby)
            hand->HandEndHoldingBaby(now);
}

void HappyAboutThePlayer(BabySprite& baby)
{
    if (baby.m_emotionManager == nullptr)
        return;
    // Durations are multiples of 14: half the rolls take a factor between 2 and 4 (28 to 56), the
    // others a factor between 3 and 10 (42 to 140).
    const int strength = rand2(25, 75);
    const int duration = RollPercent(50) ? 14 * rand2(2, 4) : 14 * rand2(3, 10);
    baby.m_emotionManager->AddEmotion(
        EmotionToken(0, g_CursorSprite, g_EmptySprite, cHappyPriority, strength, duration, 1, false));
}

// A baby taken asleep out of sleep or the crib is carried in its asleep
// pose.
void GrandmaAsleepPose(BabySprite& baby)
{
    BabyFields fields(baby);
    // m_stateFlag is read as the previous state left it, so entry code must not write it before
    // this call. Any other previous state resets the held sleep level to 0, so that no old level
    // lingers.
    const int previous = baby.GetHistory(1);
    if ((previous == eBabyState_Sleep || previous == eBabyState_InCrib) && fields.m_stateFlag) {
        baby.m_heldSleepLevel = BabyStateHeld::cAsleep;
        baby.DoHeldAsleepPose();
    } else {
        baby.m_heldSleepLevel = 0;
    }
}

void GrandmaCommonEntry(BabySprite& baby)
{
    BabyFields fields(baby);
    // Goals stay off during the carry. GrandmaReturn later tests this same switch to decide
    // whether the closing show is still due.
    if (GoalManager* goals = baby.GetGoalManager())
        goals->SetGoalProcessing(false);
    // With diaper status 2, a baby sitting in something of kind cTubKind gets a bubble suit.
    // Elsewhere a diaper is forced on, unless it already wears a bubble suit.
    if (baby.GetDiaperStatus() == 2) {
        ZuraSprite* seat = fields.m_sittingIn.Get();
        if (seat != nullptr && seat->GetAdjValue(eAdjVoda) == cTubKind)
            baby.CreateBubbleSuit();
        else if (baby.m_bubbleSuit.Get() == nullptr)
            baby.ForceADiaperOnIfNeeded();
    }
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_currentCharacter = &baby;
    baby.SetZFix(nullptr, eZFix_None);
    baby.SetAddY(cCarriedAddY);
    baby.SetTargetSprite(nullptr);
    baby.GetFudger(rotation).SetDriftTarget(0);
    baby.SetFreeToAutoLook(static_cast<LookMode>(0));
    baby.LookForward();
}

void GrandmaStartCarrying(BabySprite& baby)
{
    baby.GetFudger(rotation).EnableAiming();
    // The stack is reset before the push; the other way round, the carrying pose would be thrown
    // away with the old scripts.
    baby.ResetStack(eResetInterruptNow, 5);
    baby.SupressNextAutoTransition();
    baby.PushScript(baby.GetNearestActionForCorePose(cCarriedCorePose));
}

void GrandmaLeaving(BabySprite& baby)
{
    BabyFields fields(baby);
    if (baby.m_emotionManager != nullptr)
        baby.m_emotionManager->DeleteEmotionByID(fields.m_stateValue5);
    // A baby about to be dropped keeps its turn, tilt and roll as they were in the hands; for any
    // other next state they are undone here.
    if (baby.GetNextState() != eBabyState_Dropped) {
        Fudger& turn = baby.GetFudger(rotation);
        turn.SetDriftTarget(0);
        turn.DisableAiming();
        baby.GetFudger(tilt).Reset();
        baby.GetFudger(roll).Reset();
    }
    baby.SetSwingSprite(nullptr);
    baby.SetGrabbing(nullptr, nullptr);
    // Undoes the cCarriedAddY that GrandmaCommonEntry set.
    baby.SetAddY(cNormalAddY);
}

// The adopted record whose session identifier is the baby's; -1 when none.
int32_t AdoptedIndexOf(const BabySprite& baby)
{
    // The two lists are used in parallel, so the search stops at the shorter one: with sizes 4 and
    // 3 only indexes 0 to 2 are tried, and an index found is valid in both.
    const int32_t count =
        std::min(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), FuzloInfo::s_AdoptedPetFuzloInfo.GetSize());
    for (int32_t i = 0; i < count; ++i)
        if (FuzloInfo::s_AdoptedPetLoadInfo[i].itsClassID == baby.GetSessionID())
            return i;
    return -1;
}

// The baby has gone: its file moves to Rizeziz'a Razur and it leaves the
// world after this frame. A baby without a record has no file to move: it
// still leaves the game, with a warning. A move that failed leaves the baby
// in the game: it is carried back in.
void GrandmaDeparted(BabySprite& baby)
{
    BabyFields fields(baby);
    const int32_t index = AdoptedIndexOf(baby);
    HandsLetGo(baby, true);
    if (index < 0) {
        // Makes GrandmaGo's Execute return early on the frames that remain until the deletion.
        fields.m_stateFlag4 = true;
        baby.AddLoadFlag(eLoadFlag_DontSave);
        baby.SetShouldIBeDeleted(true);
        WarnErr::WarningMessageString2(cWarnNoRecord, "no adopted record", baby.GetLoadInfo().itsName,
            cNoRecordCaption, cNoRecordProlog);
        return;
    }
    // The pointer goes 100 inside the left edge, level with the baby but at least 100 below the
    // top: with the top at 0, a baby at y 40 gives 100 and one at y 300 gives 300.
    const XRect window = GrandmaWindow();
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->SetCursorPosition(XPoint(window.left + BabyStateGrandmaGo::cPointerInset,
            std::max(window.top + BabyStateGrandmaGo::cPointerInset, baby.GetDrawPoint().y)));
    fields.m_stateFlag4 = true;
    // The hands have already let go by now, so GrandmaReturn's entry takes hold afresh.
    if (!DoSendBabyToGrandmasHouse(index, false))
        baby.NewState(eBabyState_GrandmaReturn);
}

} // namespace

int BabyStateGrandmaGo::GlideFrames(int drawX, int windowLeft)
{
    // Window left 0 and draw x 500 give 1500 / 15 = 100 frames; a remainder is dropped, so x 510
    // also gives 100. The 64-bit arithmetic keeps the subtraction from overflowing, and the
    // absolute value covers a baby already left of the target.
    const int64_t distance = static_cast<int64_t>(drawX) - (static_cast<int64_t>(windowLeft) - cBeyondLeft);
    return static_cast<int>(std::llabs(distance / cGlideSpeed));
}

void BabyStateGrandmaGo::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    fields.m_floorHandling = false;
    if (leaving) {
        GrandmaLeaving(*baby);
        return;
    }
    if (entering) {
        GrandmaCommonEntry(*baby);
        baby->GetFudger(headRotation).SetAimTarget(cHeadTurn);
        baby->RequestBabyVocalization(static_cast<BabySoundType>(cDepartureSound), cDramaSound);
        fields.m_stateFlag3 = false;
        fields.m_stateFlag4 = false;
        fields.m_stateValue5 = -1;
        GrandmaAsleepPose(*baby);
        fields.m_stateValue4 = cCarriedTurn;
        HandsTakeHold(*baby);
        HappyAboutThePlayer(*baby);
        const XRect window = GrandmaWindow();
        const XPoint at = baby->GetDrawPoint();
        const int frames = GlideFrames(at.x, window.left);
        const XPoint start = baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(cBodyBall)));
        // For a baby at (500, 400) and a window left of 0 the target is (-1000, 200), reached over
        // 100 frames.
        ArmGrandmaGlide(*baby, start, XPoint(window.left - cBeyondLeft, at.y - cRise), frames);
        GlideEndTick(*baby) = GrandmaNow() + frames;
        GrandmaStartCarrying(*baby);
    }
    // Sent (or gone without a record): nothing more until the world
    // deletes the baby.
    if (fields.m_stateFlag4)
        return;
    Fudger& turn = baby->GetFudger(rotation);
    turn.EnableAiming();
    turn.SetAimTarget(fields.m_stateValue4);
    int result = 0;
    if (baby->PopScript(&result))
        return;
    // Whichever comes first ends the carry: the whole baby is past the left edge, or the glide's
    // time is up. The test is reached only on frames where PopScript returned false.
    if (baby->GetDrawRect().right <= GrandmaWindow().left || GlideEndTick(*baby) <= GrandmaNow()) {
        GrandmaDeparted(*baby);
        return;
    }
    if ((result & 1) != 0) {
        // The word is asked for once per departure, while the carrying script below is pushed
        // again each time so that the pose goes on.
        if (!fields.m_stateFlag3) {
            fields.m_stateFlag3 = true;
            VocalizationToken word;
            baby->GetABabyVocalization(word, static_cast<WordConceptIndex>(cGrandmaWord), -1, false, false);
            baby->RequestBabyVocalization(word, cDramaSound);
        }
        baby->PushScript(cCarriedScript);
    }
    baby->DoHandCursorsHoldingBaby(true, true);
}

int BabyStateGrandmaReturn::EntryHeight(BabySprite& baby)
{
    const XRect window = GrandmaWindow();
    // Without a current area there is no horizon to ask for, so the window's top is used.
    if (!g_Oberon.HasHere())
        return window.top;
    Area& here = g_Oberon.GetHere();
    int y = here.GetHorizonAt(XPoint(cEntryX, 0));
    const XPoint at(cEntryX, y);
    bool blocked = g_Case.Get() != nullptr && xrect::Inside(at, g_Case->GetDrawRect());
    const zqvector<ZuraSprite*>& world = g_Oberon.GetFastList();
    // Only babies and sprites of kind cFeedingChairKind in the current area block the spot,
    // besides the case tested above. The baby itself is skipped, and the first hit ends the
    // search.
    for (int32_t i = 0; i < world.GetSize() && !blocked; ++i) {
        ZuraSprite* sprite = world[i];
        if (sprite == nullptr || sprite == &baby || sprite->GetInHostArea() != &here)
            continue;
        const bool counts = sprite->GetIsBaby() || sprite->GetAdjValue(eAdjVoda) == cFeedingChairKind;
        blocked = counts && xrect::Inside(at, sprite->GetDrawRect());
    }
    if (blocked)
        y = std::max(y, window.bottom - cAboveBottom);
    return y;
}

void BabyStateGrandmaReturn::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    fields.m_floorHandling = false;
    if (leaving) {
        GrandmaLeaving(*baby);
        return;
    }
    if (entering) {
        GrandmaCommonEntry(*baby);
        fields.m_stateFlag3 = false;
        fields.m_stateValue5 = -1;
        GrandmaAsleepPose(*baby);
        const XRect window = GrandmaWindow();
        const int y = EntryHeight(*baby);
        // With window left 0 and an entry height of 300, the baby is put at (-250, 250) and glides
        // to (300, 350).
        const XPoint start(window.left - cStartLeft, y - 50);
        baby->SetDrawPoint(start);
        ArmGrandmaGlide(*baby, start, XPoint(window.left + cEndInside, y + 50), cGlideFrames);
        fields.m_stateValue4 = cCarriedTurn;
        // Set at once, so the baby comes in already turned; GrandmaGo only aims at its turn.
        baby->GetFudger(rotation).SetFudgerNow(cCarriedTurn);
        HandsTakeHold(*baby);
        HappyAboutThePlayer(*baby);
        GlideEndTick(*baby) = GrandmaNow() + cGlideFrames;
        GrandmaStartCarrying(*baby);
    }
    Fudger& turn = baby->GetFudger(rotation);
    turn.EnableAiming();
    turn.SetAimTarget(fields.m_stateValue4);
    baby->LookAtUser();
    baby->SetFreeToAutoTalk(false);
    int result = 0;
    if (baby->PopScript(&result))
        return;
    GoalManager* goals = baby->GetGoalManager();
    // The flag makes the arrival happen once. From then on the turn aims at a new value between
    // -10 and 10, nearly straight ahead.
    if (!fields.m_stateFlag3 && GlideEndTick(*baby) <= GrandmaNow()) {
        fields.m_stateFlag3 = true;
        fields.m_stateValue4 = rand2(-10, 10);
        baby->PushScript(cArrivalScript);
        HandsLetGo(*baby, false);
        baby->RequestBabyVocalization(static_cast<WordConceptIndex>(cUserNameWord), -1, cDramaCallOut);
        const FuzloInfo* record = baby->GetFuzloInfo();
        const int loads = record != nullptr ? record->m_LoadCount : 0;
        // On a load count of 1 the baby always goes after the player. On 2 to 4, or 0 when there
        // is no record, it does so half the time, and from 5 on not at all.
        if (goals != nullptr && (loads == 1 || (loads < 5 && RollPercent(50)))) {
            baby->SetWhatICurrentlyWant(static_cast<WordConceptIndex>(cUserNameWord), cWantPlayerStrength);
            goals->AddGoal(GoalToken(eBabyGoal_WantAndSeekSprite, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        }
    }
    if ((result & 1) != 0) {
        // Before the arrival a finished script just renews the carrying pose. Afterwards the sad
        // show is added as a goal before the baby resumes, and only while goal processing is still
        // off.
        if (!fields.m_stateFlag3) {
            baby->PushScript(cCarriedScript);
        } else if (goals != nullptr && !goals->GetGoalProcessing()) {
            goals->AddGoal(GoalToken(eBabyGoal_Emotional, 99, g_EmptySprite, g_EmptySprite, cSadAction, 0, 0));
            baby->ResumeAfterHeld(true);
        }
    }
    baby->DoHandCursorsHoldingBaby(true, true);
}
