// The baby's action primitives: each stores its targets and numbers,
// empties the animation action stack and enters one behaviour state. Also
// the resets of the request fields and the queries on another baby's state
// and biorhythms.
#include "Baby/BabySprite.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/Sprite_Util.h"
#include "Objects/ZuraSprite.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"

namespace {

// Points the link at the sprite; a link already holding it is left as it
// is (no detach and re-attach).
template <class T>
void StoreActionLink(XTSmartPtr<T*>& link, T* sprite)
{
    if (link.Get() != sprite)
        link = sprite;
}

// The baby a sprite is, or null: null, a sprite that is no baby.
BabySprite* ActionBabyOf(ZuraSprite* sprite)
{
    auto* baby = dynamic_cast<BabySprite*>(sprite);
    return baby != nullptr && baby->GetIsBaby() ? baby : nullptr;
}

// The record's biorhythm, or null for an index outside the record's list.
XBrain* ActionBiorhythmOf(ZuraSprite* sprite, BabyBiorhythm which)
{
    BabySprite* baby = ActionBabyOf(sprite);
    FuzloInfo* record = baby != nullptr ? baby->GetFuzloInfo() : nullptr;
    const int i = static_cast<int>(which);
    if (record == nullptr || i < 0 || i >= record->GetBiorhythms().GetSize())
        return nullptr;
    return &record->GetBiorhythms()[i];
}

// The standard head-tracking value of the baby's callers.
constexpr int cActionHeadTrackRate = 700;
// WaitAndWatchSprite2 looks at the user this often when shown the cursor.
constexpr int cActionLookAtUserPercent = 90;

} // namespace

// The common tail of every state starter: the stack emptied (the running
// action finishes, then neutral), then the state.
void BabySprite::StartAction(int state)
{
    ResetStack(eResetFinishAction, 5);
    NewState(state);
}

void BabySprite::Sudsvat1(ZuraSprite* sprite)
{
    StoreActionLink(m_seatSprite, sprite);
    StartAction(eBabyState_Sudsvat);
}

void BabySprite::ChangingTable0()
{
    StartAction(eBabyState_ChangingTable);
}

void BabySprite::DockToBlocks1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_DockToBlocks);
}

void BabySprite::DockToDrum1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_DockToDrum);
}

void BabySprite::DropSprite1(ZuraSprite* sprite)
{
    StoreActionLink(m_secondTargetSprite, sprite);
    StartAction(eBabyState_DropSprite);
}

void BabySprite::EatSprite1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_EatSprite);
}

void BabySprite::FoodFight1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_FoodFight);
}

void BabySprite::GimmeSpace0()
{
    StartAction(eBabyState_GimmeSpace);
}

void BabySprite::GrabFoodFromMouth0()
{
    StartAction(eBabyState_GrabFoodFromMouth);
}

void BabySprite::HandFed1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_HandFed);
}

void BabySprite::Perchlet1(ZuraSprite* sprite)
{
    StoreActionLink(m_seatSprite, sprite);
    StartAction(eBabyState_Perchlet);
}

void BabySprite::InCrib0()
{
    StartAction(eBabyState_InCrib);
}

void BabySprite::LocomoteToPoint2(int x, int y)
{
    m_locomoteTargetPoint = XTPoint<int>(x, y);
    m_locomoteTarget = nullptr;
    StartAction(eBabyState_Locomote);
}

// The target point stays as it was: the walk goes to the sprite.
void BabySprite::LocomoteToSprite1(ZuraSprite* sprite)
{
    StoreActionLink(m_locomoteTarget, sprite);
    StartAction(eBabyState_Locomote);
}

void BabySprite::LookAroundAtToys1(int n)
{
    m_stateParameter = n;
    StartAction(eBabyState_LookAroundAtToys);
}

// Head tracking only; no state change. The fourth utility sprite stands
// for the user.
void BabySprite::LookAtSprite1(ZuraSprite* sprite, bool flag)
{
    if (m_utilSprite4.Get() != nullptr && sprite == m_utilSprite4.Get()) {
        LookAtUser();
        return;
    }
    SetHeadTracking(true, sprite, static_cast<HeadTrackMode>(flag ? 1 : 0), cActionHeadTrackRate, false);
}

void BabySprite::OnPillow1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_OnPillow);
}

void BabySprite::PickFoodBlobInPerchlet1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_PickFoodBlobInPerchlet);
}

void BabySprite::PickUpSprite3(ZuraSprite* sprite, ZuraSprite* second, int flag)
{
    StoreActionLink(m_targetSprite, sprite);
    StoreActionLink(m_secondTargetSprite, second);
    m_stateFlagA = flag != 0;
    StartAction(eBabyState_PickUpSprite);
}

void BabySprite::PictureBook1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_PictureBook);
}

// A new tower starts: the last block put down is forgotten.
void BabySprite::PlayBlocks2(ZuraSprite* sprite, ZuraSprite* second)
{
    StoreActionLink(m_targetSprite, sprite);
    StoreActionLink(m_secondTargetSprite, second);
    m_lastDroppedSprite = nullptr;
    StartAction(eBabyState_PlayBlocks);
}

// The two numbers have no effect.
void BabySprite::PlayMaltoscript3(int, ZuraSprite*, ZuraSprite* sprite)
{
    StoreActionLink(m_secondTargetSprite, sprite);
    StartAction(eBabyState_Maltoscript);
}

void BabySprite::PlayMusic2(ZuraSprite* sprite, ZuraSprite* second)
{
    StoreActionLink(m_targetSprite, sprite);
    StoreActionLink(m_secondTargetSprite, second);
    StartAction(eBabyState_PlayMusic);
}

// The script goes onto the emptied stack; the metascript state plays what
// the stack holds.
void BabySprite::PlayScript3(int script, ZuraSprite* sprite, ZuraSprite* second)
{
    m_stateParameter = -1;
    StoreActionLink(m_targetSprite, sprite);
    StoreActionLink(m_secondTargetSprite, second);
    ResetStack(eResetFinishAction, 5);
    PushScript(script);
    NewState(eBabyState_Metascript);
}

void BabySprite::ReachOutForCursorHeldSprite1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_ReachOutForCursorHeldSprite);
}

void BabySprite::ScreenSaver0()
{
    StartAction(eBabyState_ScreenSaver);
}

void BabySprite::SitOnCouch0()
{
    StartAction(eBabyState_SitOnCouch);
}

void BabySprite::Sleep0()
{
    StartAction(eBabyState_Sleep);
}

void BabySprite::SlideDownSlide1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_SlideDownSlide);
}

void BabySprite::SuckleSprite1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_SuckleSprite);
}

void BabySprite::SwatSprite1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_SwatSprite);
}

// What the baby holds is thrown (possibly nothing); a null target becomes
// the empty sprite, so that the throw always has a second target.
void BabySprite::ThrowHeldSpriteAtSprite1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, GetWhatThisSpriteIsHolding1(this));
    StoreActionLink(m_secondTargetSprite, sprite != nullptr ? sprite : g_EmptySprite);
    StartAction(eBabyState_ThrowSpriteAtSprite);
}

void BabySprite::TryToStand0()
{
    StartAction(eBabyState_TryToStand);
}

void BabySprite::TryToWalk0()
{
    StartAction(eBabyState_TryToWalk);
}

void BabySprite::WaitAndWatchSprite2(ZuraSprite* sprite, int n)
{
    if (sprite != nullptr && sprite == g_CursorSprite && percentChance(cActionLookAtUserPercent))
        LookAtUser();
    else
        SetHeadTracking(true, sprite, static_cast<HeadTrackMode>(0), cActionHeadTrackRate, false);
    m_stateParameter = n;
    StoreActionLink(m_targetSprite, sprite);
    StoreActionLink(m_secondTargetSprite, sprite);
    StartAction(eBabyState_Metascript);
}

void BabySprite::ZZZTest1(ZuraSprite* sprite)
{
    StoreActionLink(m_targetSprite, sprite);
    StartAction(eBabyState_ZZZTest);
}

// ---- the queries on a given sprite ----

// State 0 for null or a sprite that is no baby.
int BabySprite::GetBabyCurrentState1(ZuraSprite* sprite) const
{
    BabySprite* baby = ActionBabyOf(sprite);
    return baby != nullptr ? baby->GetCurState() : eBabyState_None;
}

// 50 for a sprite that is no baby, and for a biorhythm outside the record's
// list.
int BabySprite::GetBabyBiorhythm2(const ZuraSprite* sprite, BabyBiorhythm which) const
{
    const XBrain* brain = ActionBiorhythmOf(const_cast<ZuraSprite*>(sprite), which);
    return brain != nullptr ? brain->GetVal() : 50;
}

void BabySprite::SetBabyBiorhythm3(ZuraSprite* sprite, BabyBiorhythm which, int value) const
{
    if (XBrain* brain = ActionBiorhythmOf(sprite, which))
        brain->SetVal(value);
}

// Babies only, like the two above.
void BabySprite::IncrementBabyBiorhythm3(ZuraSprite* sprite, BabyBiorhythm which, int amount) const
{
    if (XBrain* brain = ActionBiorhythmOf(sprite, which))
        brain->Increment(amount);
}

// ---- the resets ----

void BabySprite::ResetLocomoteVariables0()
{
    m_locomoteReachDistance = 100;
    m_locomoteFacingMin = -128;
    m_locomoteFacingMax = 128;
    m_locomoteFacingTolerance = 128;
    m_locomoteArrivalScreenArea = 1;
    m_locomoteMaxTargetSpeed = 10000;
    m_locomoteTargetBall = MapFromUBall(static_cast<UBall>(0));
    m_locomoteLayeringAllowed = true;
    m_locomoteLayerRequest = -1;
    m_locomotionLayer = -1;
    m_locomoteAction = -1;
    m_locomoteKind = 0;
    m_locomoteHeadTrackMode = 0;
    m_locomoteTargetOffset = XTPoint<int>(0, 0);
    m_locomoteCurrentPoint = XTPoint<int>(0, 0);
    m_locomotePreviousPoint = XTPoint<int>(0, 0);
    m_locomoteDetourEndTick = 0;
    m_locomoteLookSprite = nullptr;
    m_locomoteForceOpening = false;
    m_locomoteMustStep = false;
    m_locomoteMustOverlap = false;
    m_locomoteNoWaitBelowHorizon = false;
    m_locomoteLookAtUser = false;
    m_locomoteDetouring = false;
    m_locomoteMustMoveOnce = false;
    m_locomoteStartWithCorePose = false;
    m_locomoteFrames = 0;
}

void BabySprite::ResetDockingVariables0()
{
    m_secondTargetSprite = nullptr;
}

// The pick-up request is read back by nothing: nothing to store.
void BabySprite::ResetPickUpVariables0() {}
