// The baby's life-cycle queries: script callbacks, the adult voice, its
// adopted record, its active goal, other babies' alignment goals, sleep and
// food size.
#include "Baby/BabySprite.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Records/FuzloInfo.h"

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
