#include "Baby/BabySprite.h"

#include "Characters/BehaviorPrototypes.h"
#include "Characters/Personality.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/CShlGlobals.h"
#include "Objects/ObjectTypes.h"
#include "Objects/SessionID.h"
#include "Records/FuzloInfo.h"
#include "Shell/DiagnosticWindows.h"
#include "World/Oberon.h"

BabySprite::BabySprite() : m_OwnRecord(std::make_unique<FuzloInfo>())
{
    m_FuzloInfo = m_OwnRecord.get();
    m_Biorhythms.SetSize(cNumBiorhythms);
}

BabySprite::~BabySprite()
{
    m_GoalWatchWindow = nullptr;
}

void BabySprite::InitBabySprite(const LoadInfo& info, const char*, const char*, const char*, bool diaper, bool)
{
    InitZuraSprite(info, 0);
    SetAdjValue(eAdjChrz, eChrz_Baby);
    LoadStateNames(cStateNameTable, cStateNameCount);
    m_Personality = std::make_unique<Personality>(XTSmartPtr<ZuraSprite*>(this));
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_showGoals && m_GoalWatch == nullptr) {
        m_GoalWatch = std::make_unique<WatchWindow>();
        m_GoalWatch->InitWatchWindow(GetSessionID(), -1);
        m_GoalWatchWindow = m_GoalWatch.get();
    }
    m_GoalManager.InitGoalManager(this);
    m_GoalManager.SetGoalProcessing(true);
    m_DebugManager.InitCharacterDebugManager(this);
    g_Oberon.AddZura(*this);
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*this, -1);
    if (diaper)
        ForceADiaperOnIfNeeded();
}

void BabySprite::Dispatch(bool entering, bool leaving)
{
    SBehaviorRegistry::DispatchState(*this, entering, leaving, MapState(GetCurState()));
}

void BabySprite::RunUpdate()
{
    CharacterSprite::RunUpdate();
    m_GoalManager.UpdateGoals();
    UpdateState();
}

void BabySprite::DispatchGoals(int goal, GoalToken& token)
{
    SBehaviorRegistry::DispatchGoal(*this, token, MapGoal(goal));
}

void BabySprite::DispatchPlans(PlanToken& token, bool cleanUp)
{
    SBehaviorRegistry::DispatchPlan(*this, token, MapPlan(token.m_Index), cleanUp);
}

const char* BabySprite::GetGoalStringName(int goal)
{
    return SBehaviorRegistry::GetGoalStringName(goal);
}

const char* BabySprite::GetPlanStringName(int plan)
{
    return SBehaviorRegistry::GetPlanStringName(plan);
}

Goal* BabySprite::GetActiveGoal()
{
    const GoalToken* active = m_GoalManager.GetActiveGoalToken();
    return active->m_Index == -1 ? nullptr : SBehaviorRegistry::GetGoal(active->m_Index);
}

void BabySprite::SetFuzloInfo(FuzloInfo* record)
{
    m_FuzloInfo = record;
    if (record != m_OwnRecord.get())
        m_OwnRecord.reset();
}

int BabySprite::GetMyAdoptedPetIndex(bool) const
{
    return GetAdoptedRecordIndex(GetSessionID());
}

void BabySprite::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw)
{
}
