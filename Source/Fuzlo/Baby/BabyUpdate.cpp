// The baby's frame: its update in a fixed order (counters, the day's play,
// arrival, throw-back, handlers, emotions and goals, both state machines,
// dodging and collisions), the mouse clicks on it (pick-up, garments off in
// the dressing room), drawing, the script step, deletion, the head shot and
// the debug dump.
#include <cstring>
#include <memory>

#include "Baby/BabySprite.h"
#include "Baby/GlobalBabyStateMachine.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDib.h"
#include "Objects/ObjectTypes.h"
#include "Objects/ToySprite3D.h"
#include "Platform/System/Memory.h"
#include "Records/FuzloInfo.h"
#include "Shell/DiagnosticWindows.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"

namespace {

constexpr int32_t cUpdateTicksPerSecond = 14;
constexpr int32_t cUpdateTicksPerHalfMinute = 420;
constexpr int32_t cUpdateTicksPerPeriod = 840;
constexpr int cUpdateClothesTolerance = 10;
constexpr int cUpdateHeadShotWidth = 200;
constexpr int cUpdateHeadShotHeight = 150;
constexpr int cUpdateHeadShotBackground = 177;
constexpr int cUpdateUserNameConcept = 31;
// The debug dump's plan indexes.
constexpr int cUpdateLastPlan = 45;

int32_t UpdateFrameTick()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

bool UpdateInScreenSaver()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
}

void UpdateCountDown(int32_t& value)
{
    if (value > 0)
        --value;
}

// A goal of no subject and no object.
GoalToken UpdatePlainGoal(int goal, int priority, int p1, int p2, int p3)
{
    return GoalToken(goal, priority, g_EmptySprite, g_EmptySprite, p1, p2, p3);
}

// Down in this frame, up in the one before.
bool UpdatePressed(const bool* history)
{
    return history[0] && !history[1];
}

} // namespace

void BabySprite::RunUpdate()
{
    // 1., 2.
    ZuraSprite::RunUpdate();
    const int32_t tick = UpdateFrameTick();
    ++m_internals.m_framesAlive;
    ++m_internals.m_unheldFrames;
    if (m_internals.m_dirtyDiaperFrames > 0)
        ++m_internals.m_dirtyDiaperFrames;
    if (m_internals.m_hungryFrames > 0)
        ++m_internals.m_hungryFrames;

    // 3. The day's play: development at most once a day, when the day's
    // threshold is first passed.
    if (tick % cUpdateTicksPerPeriod == 0) {
        if (FuzloInfo* record = m_fuzloInfo.Get()) {
            const bool before = OutForAtLeast10MinutesToday();
            ++record->m_OutTodayCount;
            if (!before && OutForAtLeast10MinutesToday()) {
                ++record->m_DevelopmentCount;
                AdvanceDevelopment();
            }
        }
    }

    // 4. - 10.
    if (XOrbel* figure = GetOrbel())
        figure->DoZorderExactNextFrame();
    m_heardVoice = false;
    m_targetSpriteSounded = false;
    UpdateCountDown(m_internals.m_distantEventThrottle);
    UpdateCountDown(m_teachingCount);
    if (tick % cUpdateTicksPerSecond == 0)
        UpdateCountDown(m_userInstrumentPlays);
    if (m_mousePressUsed && g_ShlGlobals != nullptr && !g_ShlGlobals->m_leftButtonHistory[0])
        m_mousePressUsed = false;
    if (ZuraSprite* fixed = m_zFixToRelease.Get()) {
        fixed->SetZFix(nullptr, eZFix_None);
        m_zFixToRelease = nullptr;
    }
    if (tick % cUpdateTicksPerHalfMinute == 0) {
        UpdateCountDown(m_rewardCount);
        UpdateCountDown(m_disciplineCount);
        if (m_soothedCount > 0)
            DecrementSoothed(1);
    }

    // 11., 12. A baby that has just arrived waits, undrawn.
    HandleEvents();
    if (m_entryCountdown > 0) {
        if (UpdateInScreenSaver()) {
            if (m_goalManager != nullptr)
                m_goalManager->AddGoal(UpdatePlainGoal(eBabyGoal_ScreenSaver, 100, -1, -1, -1));
            m_entryCountdown = 0;
        } else {
            --m_entryCountdown;
            if (m_entryCountdown > 0)
                return;
            if (m_goalManager != nullptr) {
                m_goalManager->DeleteAllGoalsBeyondIndex(-1, true);
                m_goalManager->AddGoal(UpdatePlainGoal(eBabyGoal_EnterPlayscene, 99, -1, -1, -1));
            }
            // The enterPlayscene goal brings the baby in; the idle crawl
            // draws a point of the new floor.
            m_idleCrawlFrames = 0;
        }
    }

    // 13. Throw back what was thrown.
    if (m_hitThrower.Get() != nullptr && m_goalManager != nullptr) {
        const GoalToken* active = m_goalManager->GetActiveGoalToken();
        const bool urgent = active != nullptr && active->m_Priority >= 100;
        const bool foodFight = active != nullptr && active->m_Index == eBabyGoal_FoodFight;
        if (!urgent && !AreWeAsleep() && !foodFight && GetShouldIDoHorizon()) {
            m_goalManager->DeleteAllGoalsBeyondIndex(-1, false);
            m_goalManager->AddGoal(
                GoalToken(eBabyGoal_ThrowSpriteAtSprite, 100, m_hitObject, m_hitThrower, 1, 0, -1));
        }
    }

    // 14. - 17.
    HandleVoiceRecognition();
    HandleMiscEnvironment();
    HandleAnimLayering();
    HandleVocalization();
    HandleSocialAwareness();
    HandleUserTugging();
    HandleTickling();
    HandleBiorhythms();
    HandleEvents();
    if (m_emotionManager != nullptr)
        m_emotionManager->UpdateEmotions();
    if (m_goalManager != nullptr)
        m_goalManager->UpdateGoals();
    if (m_globalStateMachine != nullptr)
        m_globalStateMachine->UpdateState();
    UpdateState();
    // Idle actions in no state. Until the baby's locomotion keeps it on the
    // floor, the starter idle's crawls are steered back into view while the
    // baby idles by a script (the idle goal's all-fours idle crawls now and
    // then) as they are in no state.
    if (m_hasFigure && GetCurState() == eBabyState_None)
        StepStarterScript();
    else if (m_hasFigure && m_idleKeepsInView && GetCurState() == eBabyState_Metascript)
        SteerIdleCrawl();
    HandleDodging();
    HandleCollisions();

    // 18. - 20.
    if (m_sliderWindow != nullptr)
        m_sliderWindow->UpdateSliders();
    UpdateShiftSprite();
    if (auto* toy = dynamic_cast<ToySprite3D*>(GetShiftSprite());
        toy != nullptr && toy->GetAdjValue(eAdjType) == 6 && toy->GetAdjValue(eAdj3D) == 100) {
        const int shiftBall = GetShiftBall();
        const bool hand = shiftBall == MapFromUBall(20) || shiftBall == MapFromUBall(23);
        toy->AlignToChrz(this, GetCurState() != eBabyState_PickUpSprite, hand, false);
    }

    // 21. A hit nothing took up is forgotten.
    m_hitThrower = nullptr;
    m_hitObject = nullptr;
    m_hitThisFrame = false;
    m_obeyHorizon = true;
}

void BabySprite::RunClicks()
{
    CShlGlobals* shell = g_ShlGlobals;
    if (shell == nullptr)
        return;
    // 1. - 3.
    const XPoint mouse = shell->m_mouseHistory[0];
    const XRect rect = GetDrawRect();
    Host::RunClicks();
    if (GetGrabbing() != nullptr || s_UserGrab.Get() != nullptr || s_UserStop.Get() != nullptr)
        return;

    // 4., 5. Both buttons in one frame: the left press is ignored.
    const bool right = UpdatePressed(shell->m_rightButtonHistory);
    const bool left = UpdatePressed(shell->m_leftButtonHistory) && !right;
    Area* dressingRoom = left ? g_Oberon.GetArea("Garbstow") : nullptr;
    const bool clothes = dressingRoom != nullptr && g_Oberon.HasHere() && g_Oberon.GetHere(*dressingRoom) &&
                         !m_internals.m_behindPetDoor;

    // 6. - 8.
    XOrbel* figure = GetOrbel();
    if (figure == nullptr || !xrect::Inside(mouse, rect))
        return;
    BallState& next = GetNextBallState();
    const int ball = clothes ? figure->HitTestForClothes(rect, next, mouse, cUpdateClothesTolerance)
                             : figure->HitTest(rect, next, mouse);
    if (ball < 0)
        return;
    if (dynamic_cast<Area*>(GetInHost()) != nullptr)
        SetUserStop(this);

    if (clothes)
        TakeGarmentOff(ball);
    if (right && !m_internals.m_behindPetDoor)
        TryToPickUp();
}

// 9. The garment on the ball comes off into the player's hand; the flat
// garments it covered show again.
void BabySprite::TakeGarmentOff(int ball)
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr)
        return;
    ClothingSpec spec;
    const int32_t excluded = GetCurState() == eBabyState_ChangingTable ? eClothType_None : eClothType_Diaper;
    if (!record->GetClothing().RemoveItemFromChrz(*this, ball, spec, excluded, 0))
        return;
    switch (spec.GetSlot()) {
    case eClothType_Diaper:
        SafeStringCopy(record->m_DiaperWorn, "Plainfold", sizeof record->m_DiaperWorn);
        break;
    case eClothType_Socks:
        record->m_SocksWorn[0] = '\0';
        break;
    case eClothType_Coveralls:
    case eClothType_Jumper:
    case eClothType_Onesie:
    case eClothType_Pants: {
        // Copies: putting a garment on may rewrite the record's names.
        const std::string socks = record->m_SocksWorn;
        const std::string diaper = record->m_DiaperWorn;
        if (spec.GetSlot() == eClothType_Jumper && !socks.empty())
            ForceFlatClothingOn(socks.c_str(), false);
        if (!diaper.empty())
            ForceFlatClothingOn(diaper.c_str(), false);
        break;
    }
    default:
        break;
    }
    CreateHeadShot(static_cast<ColorTypes>(cHeadShotColors));
    CreateClothingTakenOffBaby(spec, false, 0, true);
    if (XCursor::theirCursor != nullptr) {
        XCursor::theirCursor->JumpCutToCursor(0, false);
        XCursor::theirCursor->PushTransitionToNeutral(4);
    }
}

// 10. A right press on the figure: the hands take the baby, unless one of
// them holds another baby. The press has hit one of the figure's balls
// (RunClicks tests it). Departure: a grab square of 150 round the body ball
// alone, as first laid down, left the head and the limbs, which reach past
// it, dead to the press, and a baby showing only those at an edge could not
// be lifted back; any ball of the drawn figure lifts it.
void BabySprite::TryToPickUp()
{
    for (Sprite_Hand* hand : {g_HandL, g_HandR}) {
        if (hand != nullptr && hand->GetBabyHandIsWith() != nullptr && hand->GetBabyHandIsWith() != this)
            return;
    }
    if (GetOrbel() == nullptr || !GetOkToBeGrabbed())
        return;
    SetGrabbing(g_CursorSprite, nullptr);
    NewState(eBabyState_Held);
}

void BabySprite::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (m_hasFigure && m_entryCountdown < 1)
        ScriptSprite::Draw(clip, spriteRect, port, pass);
    else
        ForgetDrawnFigure();
}

bool BabySprite::PopScript(int* result)
{
    const int32_t tick = UpdateFrameTick();
    if (m_internals.m_lastScriptPopTick == tick)
        return true;
    const int popped = ScriptSprite::PopScript();
    if (result != nullptr)
        *result = popped;
    HandlePopCues();
    if ((popped & 1) == 0)
        m_internals.m_lastScriptPopTick = tick;
    return false;
}

void BabySprite::HandlePopCues()
{
    if (IsCued(sayUserName) && percentChance(m_dramaManager.GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(0))))
        RequestBabyVocalization(static_cast<WordConceptIndex>(cUpdateUserNameConcept), -1,
            static_cast<DramaVariableIndex>(0));
    if (IsCued(eyesNormal))
        EyesNormal(GetTiredLevel());
}

// In screen-saver mode a baby that may be saved is parked in "Limbo" rather
// than deleted.
bool BabySprite::SetShouldIBeDeleted(bool shouldI)
{
    if (shouldI && GetIsFullyInitialized()) {
        ResetCharacter();
        DetachSprites(-1, 666);
    }
    if (shouldI && UpdateInScreenSaver() && (GetLoadFlag() & eLoadFlag_DontSave) == 0) {
        if (Area* limbo = g_Oberon.GetArea("Limbo")) {
            g_Oberon.MoveZuraToHost(*this, *limbo, -1);
            return true;
        }
    }
    return ZuraSprite::SetShouldIBeDeleted(shouldI);
}

// The new picture is made first; the old one is replaced only when it
// succeeded. The snapshot's error goes on to the caller.
void BabySprite::CreateHeadShot(ColorTypes)
{
    if (s_standInHook)
        s_standInHook("head shot", *this);
    FuzloInfo* record = m_fuzloInfo.Get();
    XOrbel* figure = GetOrbel();
    if (record == nullptr || figure == nullptr)
        return;
    // 1. - 3.
    BallState pose(record->GetLnzInfo().GetLinez().GetHeadShotBallState());
    pose.m_Scale = record->m_Scale;
    pose.m_BallScale = record->m_Scale2;
    pose.m_RowOutline = 1;
    pose.m_ColumnOutline = 1;
    BallState probe(pose);
    figure->GetCartesianCoordinates(probe);
    const XRect bounds = probe.m_Bounds;
    const XRect window = HeadShotWindow(bounds);
    // 4., 5.
    figure->DoZorderExactNextFrame();
    void* picture = figure->Snapshot(&pose, &bounds, &window, cUpdateHeadShotBackground, nullptr, nullptr);
    if (picture == nullptr)
        return;
    auto thumbnail = std::make_unique<XDib>();
    thumbnail->Init(static_cast<plat::MemoryHandle>(picture), static_cast<ColorTypes>(cHeadShotColors));
    record->m_Thumbnail = std::move(thumbnail);
}

XRect BabySprite::HeadShotWindow(const XRect& bounds)
{
    const int cx = (bounds.left + bounds.right) / 2;
    const int cy = (bounds.top + bounds.bottom) / 2;
    const int left = cx - cUpdateHeadShotWidth / 2;
    const int top = cy - cUpdateHeadShotHeight / 2;
    return XRect(left, top, left + cUpdateHeadShotWidth, top + cUpdateHeadShotHeight);
}

void BabySprite::DebugDump()
{
    CDxSound::dsprintf("Babysprite DebugDump() Begin");
    try {
        const GoalToken* active = m_goalManager != nullptr ? m_goalManager->GetActiveGoalToken() : nullptr;
        const int plan = active != nullptr ? active->m_PlanToken.m_Index : -1;
        const int step = active != nullptr ? active->m_PlanToken.m_Step : 0;
        const char* name = GetSName();
        if (plan < 0 || plan > cUpdateLastPlan) {
            CDxSound::dsprintf("debug dump value out of range");
        } else {
            CDxSound::dsprintf("%s: %d  Plan: %s step %d", name, GetSessionID(), GetPlanStringName(plan),
                step / 4 + 1);
        }
        for (int slot = 0; m_goalManager != nullptr && slot < GoalManager::cNumGoalSlots; ++slot) {
            const GoalToken& goal = m_goalManager->GetGoal(slot);
            if (goal.m_Index == -1)
                break;
            const ZuraSprite* subject = goal.m_Subject.Get();
            const ZuraSprite* object = goal.m_Object.Get();
            CDxSound::dsprintf("Goal: %d Priority: (%d) GoalNameString: %s Interest: %s with Interactor: %s", slot,
                goal.m_Priority, GetGoalStringName(goal.m_Index), subject != nullptr ? subject->GetSName() : "none",
                object != nullptr ? object->GetSName() : "none");
        }
    } catch (ErrorType) {
        XApex::ClearError();
        CDxSound::dsprintf("DEBUG DUMP FAILED BECAUSE OF ERROR");
    }
    CDxSound::dsprintf("Babysprite DebugDump End");
}
