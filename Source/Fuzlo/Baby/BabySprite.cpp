#include "Baby/BabySprite.h"

#include "Characters/BehaviorPrototypes.h"
#include "Characters/Personality.h"
#include "Characters/SBehaviorRegistry.h"
#include "Characters/StochasticsManager.h"
#include "Foundation/CShlGlobals.h"
#include "Objects/ObjectTypes.h"
#include "Objects/SessionID.h"
#include "Records/FuzloInfo.h"
#include "Shell/DiagnosticWindows.h"
#include "World/Oberon.h"

BabySprite::BabySprite() : m_OwnRecord(std::make_unique<FuzloInfo>())
{
    m_FuzloInfo = m_OwnRecord.get();
}

BabySprite::~BabySprite()
{
    m_GoalWatchWindow = nullptr;
    if (m_Stochastics == m_OwnStochastics.get())
        m_Stochastics = nullptr;
}

zqvector<XBrain>& BabySprite::GetBiorhythms()
{
    FuzloInfo* record = m_FuzloInfo.Get();
    return record != nullptr ? record->GetBiorhythms() : m_NoBiorhythms;
}

int BabySprite::GetBabyBiorhythm2(const ZuraSprite* sprite, BabyBiorhythm which) const
{
    const auto* baby = dynamic_cast<const BabySprite*>(sprite);
    if (baby == nullptr || !baby->GetIsBaby())
        return 50;
    const FuzloInfo* record = baby->GetFuzloInfo();
    const int i = static_cast<int>(which);
    if (record == nullptr || i < 0 || i >= record->GetBiorhythms().GetSize())
        return 50;
    return record->GetBiorhythms()[i].GetVal();
}

void BabySprite::InitDramaManager()
{
    struct Variable {
        int32_t period, minTarget, maxTarget;
    };
    static constexpr Variable cVariables[cNumDramaVariables] = {
        {30, 1, 4}, {240, 5, 8}, {60, 0, 1}, {30, 1, 2}, {600, 1, 2}, {120, 1, 2}, {30, 1, 2}, {120, 1, 1}, {30, 1, 1}};
    // Sized once before the targets are set: relocating a token (by its
    // assignment) would not carry them.
    m_DramaManager.m_Tokens.RemoveAll();
    m_DramaManager.m_Tokens.SetSize(cNumDramaVariables);
    for (int i = 0; i < cNumDramaVariables; ++i) {
        DramaVariableToken& token = m_DramaManager[i];
        token.Clear();
        token.m_Index = static_cast<DramaVariableIndex>(i);
        token.m_Period = cVariables[i].period;
        token.m_MinTarget = cVariables[i].minTarget;
        token.m_MaxTarget = cVariables[i].maxTarget;
    }
}

void BabySprite::RequestBabyVocalization(BabySoundType sound, DramaVariableIndex drama)
{
    m_VocalizationRequests.push_back({sound, drama});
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
    m_OwnStochastics = std::make_unique<StochasticsManager>();
    m_OwnStochastics->InitStochasticsManager();
    m_Stochastics = m_OwnStochastics.get();
    InitDramaManager();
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
