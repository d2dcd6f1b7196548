// The baby's life-cycle services: script callbacks, the adult voice, its
// adopted record, its active goal, other babies' alignment goals, sleep and
// food size; the reset, the fail-safe and the arrival in a room; the toy to
// hoard and the point to haul it to.
#include "Baby/BabySprite.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/Sprite_BubbleSuit.h"

namespace {

// The stage (the shell's rectangle); empty without the shell.
XRect BabyLifeCycleStage()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 0, 0);
}

// The current area's horizon at the point; the point's own y without one.
int BabyLifeCycleHorizon(const XPoint& at)
{
    return g_Oberon.HasHere() ? g_Oberon.GetHere().GetHorizonAt(at) : at.y;
}

} // namespace

int32_t BabySprite::HandleCallbacks(CallbackType type, int32_t value)
{
    switch (type) {
    case CallbackType::percentChance:
        return percentChance(value) ? 1 : 0;
    case CallbackType::ifSoundAdult:
        return CanISoundAdult() ? 1 : 0;
    default:
        return 0;
    }
}

bool BabySprite::CanISoundAdult() const
{
    const FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr)
        return false;
    const int age = record->GetAge();
    const int low = FuzloInfo::GetJuvenileAge() + cAdultSoundFrom;
    const int high = FuzloInfo::GetJuvenileAge() + cAdultSoundTo;
    if (age < low)
        return false;
    if (age > high)
        return true;
    const int chance = static_cast<int>((age - low) * 100.0 / (high - low));
    return percentChance(chance);
}

int BabySprite::GetMyAdoptedPetIndex(bool) const
{
    const bool screenSaver = g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode;
    const int16_t id = screenSaver ? m_internals.m_realSessionID : GetSessionID();
    for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); ++i) {
        if (FuzloInfo::s_AdoptedPetLoadInfo[i].itsClassID == id)
            return i;
    }
    return -1;
}

const Goal* BabySprite::GetActiveGoal()
{
    if (m_goalManager == nullptr)
        return nullptr;
    const GoalToken* active = m_goalManager->GetActiveGoalToken();
    if (active == nullptr || active->m_Index < 0 || active->m_Index >= SBehaviorRegistry::GetGoalCount())
        return nullptr;
    return SBehaviorRegistry::s_registeredGoals[active->m_Index];
}

bool BabySprite::IsPetInAnAlignmentGoal(BabySprite* other)
{
    if (other == nullptr || other->m_goalManager == nullptr)
        return false;
    const GoalManager& goals = *other->m_goalManager;
    for (int slot = 0; slot < GoalManager::cNumGoalSlots; ++slot) {
        const GoalToken& token = goals.GetGoal(slot);
        if (token.m_Index == -1)
            return false;
        const Goal* goal = SBehaviorRegistry::GetGoal(token.m_Index);
        const ZuraSprite* interactor = token.m_Object.Get();
        if (goal != nullptr && goal->GetIsAlignmentGoal() && interactor != nullptr && interactor->GetIsBaby() &&
            (slot == 0 || token.m_Priority > cAlignmentPriority))
            return true;
    }
    return false;
}

bool BabySprite::AreWeAsleep()
{
    const int state = GetCurState();
    return (state == eBabyState_InCrib || state == eBabyState_Sleep) && m_stateFlagA;
}

bool BabySprite::GetIsEatableSizeObject(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    const int kind = sprite->GetAdjValue(eAdjVoda);
    return kind == cVodaFood || (kind == cVodaRootedFood && sprite->GetRooted());
}

void BabySprite::ResetCharacter()
{
    // 1. Actions and the layered tracks.
    ResetStack(eResetInterruptNow, 5);
    SupressNextAutoTransition();
    for (int track = 0; track <= 3; ++track)
        ResetLayeredAction(track);
    // 2.
    if (m_goalManager != nullptr)
        m_goalManager->DeleteAllGoalsBeyondIndex(-1, true);
    // 3. The other-character link.
    m_Partner = nullptr;
    // 4.
    DetachSprites(-1, cRandomAngle);
    // 5.
    if (m_emotionManager != nullptr)
        m_emotionManager->InitEmotions(this);
    // 6.
    LookForward();
    // 7. No feeding chair's tray is drawn within the figure any more.
    GetCurBallState().m_ExtraSprite = nullptr;
    GetNextBallState().m_ExtraSprite = nullptr;
    m_obeyHorizon = true;
    // 8.
    SetCanBeLeftInCurrentArea(false);
    // 9.
    m_seatSprite = nullptr;
    if (Ledge* ledge = m_ledge.Get()) {
        ledge->SetOccupied(false);
        m_ledge = nullptr;
    }
    // 10.
    m_musicJam = 0;
    // 11.
    if (auto* cursor = dynamic_cast<CursorSprite*>(g_CursorSprite)) {
        if (cursor->GetMyInCribStatus(this) != 0)
            cursor->RemoveBabyFromCribList(this);
    }
    // The user's hand, if the baby holds it, is let go.
    ReleaseHelpedHand();
    // 12. The throw in flight and the glide end.
    m_throwFrame = -1;
    if (ZuraSprite* thrown = m_thrownSprite.Get())
        thrown->SetPhysical(true);
    m_thrownSprite = nullptr;
    m_throwTargetSprite = nullptr;
    m_glideFrame = -1;
    // 13.
    m_eventList.Clear();
    m_voicePhraseHistory.Clear();
    // 14.
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*this, -1);
}

void BabySprite::FailSafe()
{
    ResetCharacter();
    if (m_goalManager != nullptr)
        m_goalManager->SetGoalProcessing(false);
    GetNextBallState() = GetCurBallState();
    DetachSprites(-1, cRandomAngle);
    ClearTransitioningFlags();
    NewState(eBabyState_FailSafeState);
}

void BabySprite::SwitchToNewEnvironment()
{
    ResetCharacter();
    // Most places lie off screen, left of the window: the entry countdown
    // keeps the baby hidden until it is brought in.
    const XRect stage = BabyLifeCycleStage();
    const int x = rand2(stage.left - 1000, stage.right - 200);
    const int y = rand2(BabyLifeCycleHorizon(XPoint(stage.left, stage.top)), stage.bottom);
    SetDrawPoint(XPoint(x, y));
    m_previousDrawPoint = XTPoint<int>(x, y);
    m_internals.m_haulToPoint = GetHaulToPoint();
    m_entryCountdown = rand2(3, 6);
    ForceADiaperOnIfNeeded();
    if (Sprite_BubbleSuit* suit = m_bubbleSuit.Get()) {
        suit->GoAway(this, false);
        m_bubbleSuit = nullptr;
    }
}

XTPoint<int> BabySprite::GetHaulToPoint()
{
    // A point of the play area: the part of the window the room shows in,
    // above the banner strip where the strip shows. Measured from the whole
    // window, a hoard could lie under the strip, and the baby hauling toys
    // to it with them.
    const XRect stage = GetRoomViewArea();
    const int x = rand2(stage.left + 100, stage.right - 100);
    const int y = rand2(BabyLifeCycleHorizon(XPoint(x, 100)) + 25, stage.bottom - 100);
    return XTPoint<int>(x, y);
}

ZuraSprite* BabySprite::GetHoardingSprite()
{
    if (!g_Oberon.HasHere())
        return nullptr;
    AdjMatch toys(eAdjType, eTest_Equal, 6);
    toys.Append(eAdjSize, eTest_AtMost, 99);
    zqvector<ZuraSprite*> found;
    g_Oberon.GetHere().GetHostList(found, toys, 0);
    zqvector<ZuraSprite*> away;
    for (int32_t i = 0; i < found.GetSize(); ++i) {
        ZuraSprite* toy = found[i];
        if (toy != nullptr && DetermineDistance(GetSpriteLocation1(toy), m_internals.m_haulToPoint) > 100)
            away.Append(toy);
    }
    if (away.GetSize() == 0)
        return nullptr;
    return away[static_cast<int>(plat::NextRandom() >> 2) % away.GetSize()];
}
