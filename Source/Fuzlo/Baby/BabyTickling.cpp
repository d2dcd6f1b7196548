// The player's hand on the baby: tickling (which ball and region the cursor
// is on, how far it moved, whether the petting grows more intimate, the hand
// cursor's animation, the clean-up), pulling away what the baby carries,
// and taking its hand while it tries to stand.
#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/MMouseDriver.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XCursor.h"
#include "Objects/BannerSprite.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToySprite.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

// Item kinds (adjective Voda) that leave the hand free for petting: two
// brushes always, a brush and the watering can when at the head.
constexpr int cTickleKindBrush = 9;
constexpr int cTickleKindBrush44 = 44;
constexpr int cTickleKindBrush56 = 56;
constexpr int cTickleKindWateringCan = 58;

constexpr int cTickleUrgentPriority = 100;
constexpr int cTickleStopMargin = 10;
constexpr int cTickleStopFrames = 4;
constexpr int cTickleCursorAnimation = 10;
constexpr int cTickleOffSequence1 = 4;
constexpr int cTickleOffSequence2 = 5;
constexpr int cTugFrames = 10;
constexpr int cTugSound = 8;
constexpr int cTugCryChance = 75;
constexpr int cTugAngerPriority = 75;
constexpr int cTugAngerStrength = 25;
constexpr int cHelpedCursorDrop = 10;
constexpr int cHelpedRotationSplit = -31;
constexpr float cHelpedSpeed = 0.3F;
constexpr int cHelpedTakeSequence = 12;
constexpr int cHelpedTakeType = 3;
constexpr int cHelpedLetGoSequence = 13;

// One row of the region table: the balls lo..hi of a region.
struct TickleRegionRange {
    // Both ends belong to the row, so {4, 4} covers a single ball.
    int lo;
    int hi;
    PettingRegion region;
};

// The rows do not overlap, so their order does not change the lookup. Ball numbers in the gaps,
// such as 30 to 34 or 81, and those above 115 match no row and end up as ePettingRegion_Rest.
constexpr TickleRegionRange kTickleRegions[] = {
    {0, 3, ePettingRegion_Body}, {4, 4, ePettingRegion_Bottom}, {5, 6, ePettingRegion_Body},
    {7, 29, ePettingRegion_Face}, {35, 46, ePettingRegion_Face}, {59, 62, ePettingRegion_Body},
    {63, 63, ePettingRegion_Face}, {64, 65, ePettingRegion_Body}, {66, 67, ePettingRegion_Bottom},
    {68, 69, ePettingRegion_Face}, {70, 70, ePettingRegion_Bottom}, {71, 72, ePettingRegion_Body},
    {73, 80, ePettingRegion_Face}, {82, 86, ePettingRegion_Face}, {96, 97, ePettingRegion_Face},
    {102, 107, ePettingRegion_Body}, {110, 115, ePettingRegion_Face},
};

int TickleTick()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

// Frame 0 is the current frame and higher numbers are older. The index is not checked, so a caller
// must stay within the history; the callers here ask for frames 0 to 3.
bool TickleLeftDown(int frame)
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_leftButtonHistory[frame];
}

XPoint TickleMouse()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseHistory[0] : XPoint(-1, -1);
}

int TickleKind(const ZuraSprite* item)
{
    return item != nullptr ? item->GetAdjValue(eAdjVoda) : -1;
}

// The held item's own head test; false for an item of no toy class.
bool TickleHeadTest(const ZuraSprite* item, const BabySprite& baby)
{
    const auto* toy = dynamic_cast<const ToySprite*>(item);
    return toy != nullptr && toy->IsOnTopOfHead(baby);
}

// An empty hand passes too. The further condition that kinds 9 and 58 must be at the head is
// tested in HandleTickling when petting starts, not here.
bool TickleFreeForPetting(const ZuraSprite* item)
{
    const int kind = TickleKind(item);
    return item == nullptr || kind == cTickleKindBrush || kind == cTickleKindBrush44 ||
           kind == cTickleKindBrush56 || kind == cTickleKindWateringCan;
}

XCursor* TickleCursor()
{
    return XCursor::theirCursor;
}

MMouseDriver* TickleDriver()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseDriver : nullptr;
}

// Only the returned index counts: -1 means there is no such goal, and the token is not used
// further. Without a goal manager nothing is urgent.
bool TickleUrgentGoal(GoalManager* goals)
{
    GoalToken* token = nullptr;
    return goals != nullptr && goals->GetCurrentGoalOf(token, -1, nullptr, nullptr, cTickleUrgentPriority, -1) != -1;
}

} // namespace

// A negative ball means nothing is touched and gives ePettingRegion_None, while a real ball that
// no row lists gives ePettingRegion_Rest. Callers rely on this difference to tell a cursor off the
// baby from one on an unlisted part.
PettingRegion babypetting::RegionOfBall(int ball)
{
    if (ball < 0)
        return ePettingRegion_None;
    for (const TickleRegionRange& range : kTickleRegions)
        if (ball >= range.lo && ball <= range.hi)
            return range.region;
    return ePettingRegion_Rest;
}

bool BabySprite::AmITickling()
{
    const int state = GetCurState();
    return state == eBabyState_Tickling || state == eBabyState_MayEndTickling ||
           state == eBabyState_AfterTickling || state == eBabyState_UpsetTickling;
}

void BabySprite::InitTicklingModes()
{
    for (PettingMode& mode : m_ticklingModeHistory)
        mode = ePettingMode_None;
}

void BabySprite::SetTicklingMode(PettingMode mode)
{
    // Copies from the oldest slot towards the front so that no entry is overwritten before it has
    // moved; the oldest one drops out.
    for (int i = babypetting::cModeHistory - 1; i > 0; --i)
        m_ticklingModeHistory[i] = m_ticklingModeHistory[i - 1];
    m_ticklingModeHistory[0] = mode;
}

PettingMode BabySprite::GetTicklingModeHistory(int index)
{
    if (index < 0 || index >= babypetting::cModeHistory)
        return ePettingMode_None;
    return m_ticklingModeHistory[index];
}

// The newest modes must all be equal over the run before the dice are rolled. With a run of 3,
// entries 1 and 2 are compared with entry 0; a run of 1 compares nothing. The run is cut off at
// the length of the history. The newest mode then sets the odds.
bool BabySprite::IsPetGettingMoreIntimate()
{
    // A playful baby needs a shorter run of equal modes.
    const int run = MapTraitToRange(1, 10, 6);
    for (int i = 1; i < run && i < babypetting::cModeHistory; ++i)
        if (m_ticklingModeHistory[i] != m_ticklingModeHistory[0])
            return false;
    const PettingMode front = m_ticklingModeHistory[0];
    const bool chrzOne = GetAdjValue(eAdjChrz) == 1;
    if (front == ePettingMode_5)
        return percentChance(5);
    if (front == ePettingMode_3 && chrzOne)
        return percentChance(75);
    if (front == ePettingMode_4 && chrzOne)
        return percentChance(5);
    return percentChance(15);
}

// Returns the ball under a pressed cursor, or the value UBall 0 maps to when there is none.
// HandleTickling and RegionOfBall take a negative result as no ball, so a released button counts
// the same as a cursor off the baby.
int BabySprite::WhichBallBeingPet()
{
    const int none = MapFromUBall(static_cast<UBall>(0));
    ZuraSprite* held = s_UserGrab.Get();
    // 1., 2.
    if (!TickleLeftDown(0) || !TickleFreeForPetting(held))
        return none;
    // 3. Watering the head.
    if (TickleKind(held) == cTickleKindWateringCan && TickleHeadTest(held, *this))
        return MapFromUBall(static_cast<UBall>(1));
    const XPoint mouse = TickleMouse();
    // 4. Out of reach behind the toy chest.
    if (Sprite_Case* chest = g_Case.Get();
        chest != nullptr && IsShelfHere0() && chest->GetIsBehind(*this) && xrect::Inside(mouse, chest->GetDrawRect()))
        return none;
    // 5. The figure's front-most ball under the cursor, within the bounds.
    XOrbel* figure = GetOrbel();
    if (figure == nullptr)
        return none;
    const int ball = figure->HitTest(GetDrawRect(), GetCurBallState(), mouse);
    // Both the upper bound and the two excluded balls go through MapFromUBall, because the hit
    // test answers in the figure's own numbering and not in UBall values.
    const int limit = MapFromUBall(static_cast<UBall>(26));
    if (ball >= 0 && ball < limit && ball != MapFromUBall(static_cast<UBall>(20)) &&
        ball != MapFromUBall(static_cast<UBall>(21)))
        return ball;
    return none;
}

PettingRegion BabySprite::WhichRegionBeingPet()
{
    return babypetting::RegionOfBall(WhichBallBeingPet());
}

// An x of -1 marks that no earlier point is recorded. The answer is then 1, so that the first
// check counts as movement and does not end the tickling.
int BabySprite::GetCursorMovement()
{
    if (m_tickleCursorPoint.x == -1)
        return 1;
    return GetRoundedDistance(m_tickleCursorPoint, TickleMouse());
}

void BabySprite::PetRegionSwitch(PettingRegion)
{
    // The mode is recorded before the state changes, so that the code run on entering Tickling
    // already finds it at the front of the history.
    SetTicklingMode(ePettingMode_RegionSwitch);
    NewState(eBabyState_Tickling);
}

// Tickling goes on only while the hand moves, is over the baby and is pressed; failing one of the
// three means it has stopped. A held brush counts as moving even when the cursor rests.
bool BabySprite::HasUserStoppedTickling()
{
    const bool moving = GetCursorMovement() != 0 || IsUserHoldingBrush();
    const XRect r = GetDrawRect();
    const XPoint mouse = TickleMouse();
    // The drawn rectangle is widened by 10 on each side, with the far edges left out: for left 100
    // and right 200, x from 90 to 209 is still over the baby.
    const bool over = mouse.x >= r.left - cTickleStopMargin && mouse.x < r.right + cTickleStopMargin &&
                      mouse.y >= r.top - cTickleStopMargin && mouse.y < r.bottom + cTickleStopMargin;
    bool pressed = false;
    // A press in any of the last four frames is enough, so a button let go for up to three frames
    // does not end the tickling.
    for (int i = 0; i < cTickleStopFrames; ++i)
        pressed = pressed || TickleLeftDown(i);
    return !(moving && over && pressed);
}

PetReaction BabySprite::GetBadPetReaction()
{
    return percentChance(50) ? ePetReaction_Bad1 : ePetReaction_Bad2;
}

void BabySprite::DefuzzPet()
{
    if (Linez* figure = ScriptSprite::GetLinez())
        figure->ClearExtraFuzz();
}

// Runs once per HandleTickling pass. While cursor actions are still queued or a brush is held it
// does nothing, so a running animation is not disturbed and the refusal flag stays as it is.
void BabySprite::UpdateTicklingCursor()
{
    XCursor* cursor = TickleCursor();
    if ((cursor != nullptr && !cursor->IsCursorStackEmpty()) || IsUserHoldingBrush())
        return;
    // 1., 2. The cursor left the crying baby.
    m_tickleRegion = WhichRegionBeingPet();
    // The refusal ends once no ball is being pet, which also happens when the button is released
    // over the baby. Until then the baby cannot be tickled, because HandleTickling skips its start
    // step.
    if (m_tickleRegion == ePettingRegion_None && m_tickleRefused) {
        m_tickleRefused = false;
        return;
    }
    // 3.
    m_lastTickledTick = TickleTick();
    if (m_tickleRegion == ePettingRegion_None && !m_tickleCursorToggle)
        return;
    // The toggle lets every second pass act. On the baby the first pass sets it and returns, the
    // second clears it and plays the hand animation. If the cursor has left by that second pass,
    // the two closing sequences are queued instead.
    const bool was = m_tickleCursorToggle;
    m_tickleCursorToggle = !was;
    if (!was)
        return;
    if (m_tickleRegion != ePettingRegion_None) {
        if (auto* hand = dynamic_cast<CursorSprite*>(g_CursorSprite))
            hand->PlayCursorAnimation(cTickleCursorAnimation);
    } else if (cursor != nullptr) {
        cursor->PushStoredAction(cTickleOffSequence1, 1);
        cursor->PushStoredAction(cTickleOffSequence2, 1);
    }
}

void BabySprite::CleanUpAfterTickling()
{
    // 1., 2.
    if (XCursor* cursor = TickleCursor())
        cursor->PushTransitionToNeutral(0);
    DefuzzPet();
    ResetEyelids();
    LookAtUser();
    // 3.
    if (m_goalManager == nullptr)
        return;
    const GoalToken* active = m_goalManager->GetActiveGoalToken();
    // A new active goal has its plan step resumed. In the other case, including no active goal,
    // the goal is deleted first and UpdateGoals runs afterwards, so that it works on the reduced
    // list.
    if (active != nullptr && active->m_Status == eGoalStatus_New) {
        m_goalManager->SetPlanStepStatus(ePlanStatus_Resume);
    } else {
        m_goalManager->DeleteGoal(0, true);
        m_goalManager->UpdateGoals();
    }
}

// Starts, continues or ends petting, one step per call. Tugging and helping the baby to stand come
// first: while either is going on, or standing help is on offer, the same button press must not
// also count as petting.
void BabySprite::HandleTickling()
{
    // A hand still held while no standing state allows it is let go.
    if (m_helpedToStand && !m_canBeHelpedToStand)
        ReleaseHelpedHand();
    // 1.
    if (m_tugCount > 0 || m_goalManager == nullptr || !m_goalManager->GetGoalProcessing() || m_canBeHelpedToStand ||
        m_helpedToStand)
        return;
    // 2.
    if (m_noTickleThisFrame) {
        // The flag blocks a single call and is used up here.
        m_noTickleThisFrame = false;
        return;
    }
    ZuraSprite* held = s_UserGrab.Get();
    const bool tickling = AmITickling();
    // 3. Start.
    if (!tickling && !m_tickleRefused) {
        // A press already used for something else, such as taking the baby's hand, cannot start
        // petting as well.
        if (m_mousePressUsed || WhichBallBeingPet() < 0)
            return;
        const int kind = TickleKind(held);
        // An empty hand is busy only while the baby suckles. Kinds 44 and 56 are free anywhere,
        // while 9 and 58 are free only when their head test passes; any other item keeps the hand
        // busy.
        const bool handBusy =
            held == nullptr
                ? GetCurState() == eBabyState_SuckleSprite
                : !(kind == cTickleKindBrush44 || kind == cTickleKindBrush56 ||
                      ((kind == cTickleKindBrush || kind == cTickleKindWateringCan) && TickleHeadTest(held, *this)));
        if (TickleUrgentGoal(m_goalManager) || handBusy)
            return;
        m_lastTickledTick = TickleTick();
        // A stage of -1 means the baby is not crying. A crying baby refuses, and control falls
        // through to the continue step, so the cursor is still updated although the state does not
        // change.
        if (m_cryingStage != -1) {
            m_tickleRefused = true;
        } else {
            HandleRewarded(held != nullptr ? held : g_EmptySprite, g_CursorSprite, false, true);
            GotPlayedWith();
            // What the baby holds is let go and the tickling fields are reset before the Tickling
            // state is entered below, so that the state begins with an empty mode history.
            DetachSprites(-1, cRandomAngle);
            InitTicklingModes();
            m_tickleCursorToggle = false;
            m_tickleRegion = ePettingRegion_Rest;
            m_stateValue1 = 0;
            if (g_BannerSprite != nullptr)
                g_BannerSprite->SetBannerToDisplayNow(0);
            const PettingRegion region = WhichRegionBeingPet();
            ResetStack(eResetInterruptNow, 5);
            PetRegionSwitch(region);
            return;
        }
    }
    // 4. Continue.
    if (!AmITickling() && !m_tickleRefused)
        return;
    // A refused baby keeps the cursor handling even when an urgent goal exists. Clean-up therefore
    // runs only for a baby that is really being tickled when a goal of priority 100 turns up.
    if (!TickleUrgentGoal(m_goalManager) || m_tickleRefused) {
        if (TickleFreeForPetting(held))
            UpdateTicklingCursor();
    } else {
        CleanUpAfterTickling();
    }
}

// m_tugCount counts the frames of an unbroken pull. The fresh press makes it 1, counts 1 to 9 keep
// the cursor on the item, and count 10 hands the item to the player. HandleTickling stands back as
// long as the count is above 0.
void BabySprite::HandleUserTugging()
{
    // 1.
    auto* carried = dynamic_cast<ZuraSprite*>(GetControlSprite());
    // Characters cannot be pulled away, and an empty grip ends a tug in progress.
    if (carried == nullptr || carried->GetIsChrz()) {
        m_tugCount = 0;
        return;
    }
    // 2.
    if (GetShiftSprite() == nullptr)
        return;
    // 3. A fresh press begins the tug, holding the button keeps it up.
    const bool pressing =
        (m_tugCount == 0 && TickleLeftDown(0) && !TickleLeftDown(1)) || (m_tugCount > 0 && TickleLeftDown(0));
    // Releasing the button or slipping off the item drops the count to 0. Holding the button and
    // moving back does not resume the tug, since a count of 0 needs a press that was up one frame
    // earlier.
    if (!pressing || !xrect::Inside(TickleMouse(), GetSpriteDrawRect1(carried))) {
        m_tugCount = 0;
        return;
    }
    // 4.
    ++m_tugCount;
    if (m_tugCount < cTugFrames) {
        if (g_CursorSprite != nullptr)
            g_CursorSprite->SetDrawPoint(carried->GetDrawPoint());
        return;
    }
    // The item is kept in a smart pointer across the detach and asked for again afterwards,
    // because detaching may affect it.
    XTSmartPtr<ZuraSprite*> taken(carried);
    DetachSprites(-1, cRandomAngle);
    if (taken.Get() != nullptr)
        taken->AttachedToGrabbing();
    RequestBabyVocalization(static_cast<BabySoundType>(cTugSound), static_cast<DramaVariableIndex>(1));
    if (percentChance(cTugCryChance)) {
        SetCryingStage(0, taken.Get() != nullptr ? taken->GetWordConceptIndex() : eWordConcept_None);
    } else if (m_emotionManager != nullptr) {
        // The duration is drawn in seconds and passed on at 14 ticks each, so 3 seconds become 42.
        // This branch runs only when the crying die fails, so the baby either cries or gets the
        // emotion, not both.
        const int seconds = percentChance(50) ? rand2(2, 4) : rand2(3, 10);
        m_emotionManager->AddEmotion(EmotionToken(2, taken, XTSmartPtr<ZuraSprite*>(), cTugAngerPriority,
            cTugAngerStrength, seconds * 14, EmotionToken::cCountDown, false));
    }
}

// Acts only while standing help is allowed. When that permission ends with the hand still held,
// this method returns at once and HandleTickling lets go instead.
void BabySprite::HandleBeingHelpedToStand()
{
    if (!m_canBeHelpedToStand)
        return;
    // 1.
    const bool down = TickleLeftDown(0);
    const XPoint mouse = TickleMouse();
    // The player's hand must be empty; picking something up therefore also ends the hold.
    const bool over = s_UserGrab.Get() == nullptr && xrect::Inside(mouse, GetDrawRect());
    XCursor* cursor = TickleCursor();
    if (m_helpedToStand) {
        // 2. The pointer stays on the little hand.
        if (cursor != nullptr)
            cursor->SetCursorPosition(GetHelpedHandPoint());
        // The interval is drawn anew on each call, which makes the glances irregular: at tick 42 a
        // draw of 1 matches, since 42 divides by 14, but a draw of 2 does not, since 28 leaves a
        // remainder.
        const int every = rand2(1, 2) * 14;
        if (TickleTick() % every == 0) {
            if (percentChance(90))
                LookAtUser();
            else
                LookForward();
        }
    }
    if (!m_helpedToStand && down && over) {
        // 3. The hand is taken.
        m_helpedToStand = true;
        // The mouse is slowed to 0.3 for as long as the hand is held; ReleaseHelpedHand must set
        // it back.
        if (MMouseDriver* driver = TickleDriver()) {
            const float slow = cHelpedSpeed;
            driver->SetSpeedScale(&slow);
        }
        if (cursor != nullptr) {
            cursor->ResetStack(0);
            cursor->PushStoredAction(cHelpedTakeSequence, 1);
            cursor->PushTransitionToNeutral(cHelpedTakeType);
        }
        // Marks the press as spent, so that HandleTickling does not start petting with it.
        m_mousePressUsed = true;
    } else if (!down || !over) {
        // 4.
        ReleaseHelpedHand();
    }
}

XPoint BabySprite::GetHelpedHandPoint()
{
    // A rotation of -32 or less takes UBall 7, and -31 or more takes UBall 6.
    const int uBall = GetSpriteRotation1(this) < cHelpedRotationSplit ? 7 : 6;
    const XPoint hand = GetBallPoint(MapFromUBall(static_cast<UBall>(uBall)));
    return XPoint(hand.x, hand.y + cHelpedCursorDrop);
}

// Does nothing unless the hand is held, so it can be called on every idle frame without resetting
// the cursor or the mouse driver.
void BabySprite::ReleaseHelpedHand()
{
    if (!m_helpedToStand)
        return;
    m_helpedToStand = false;
    if (MMouseDriver* driver = TickleDriver()) {
        const float normal = 1.0F;
        // Undoes the slowing before the driver is deactivated, so the low speed does not outlast
        // the hold.
        driver->SetSpeedScale(&normal);
        driver->Deactivate();
    }
    if (XCursor* cursor = TickleCursor()) {
        cursor->ResetStack(0);
        cursor->PushStoredAction(cHelpedLetGoSequence, 1);
        cursor->PushTransitionToNeutral(0);
    }
}
