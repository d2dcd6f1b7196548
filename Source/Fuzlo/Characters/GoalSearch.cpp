// The goal search: every registered goal's filter scores the situation,
// the non-zero scores go to the to-do list, one is drawn by weight and
// added; and the history of when each goal last started.
#include <cstdint>

#include "Characters/BehaviorPrototypes.h"
#include "Characters/CharacterSprite.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/FuzloMath.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

void GoalManager::SearchAndAddGoal(GoalSearchContext context, EventName event, ZuraSprite* subject,
    ZuraSprite* object, bool)
{
    if (m_Character != nullptr && (m_Character->GetIsFuzlo() || m_Character->GetIsBaby())) {
        const Goal* active = ActiveGoalPrototypeOf(m_Character);
        if (active != nullptr && active->GetDontInterrupt())
            return;
    }
    NewResetToDoList();
    SearchGoals(context, event, subject, object);
    NewAddGoalFromToDoList(false);
}

void GoalManager::SearchGoals(GoalSearchContext context, EventName event, ZuraSprite* subject, ZuraSprite* object)
{
    if (m_Character != nullptr && subject == m_Character)
        subject = g_EmptySprite;
    if (m_Character != nullptr && object == m_Character)
        object = g_EmptySprite;
    const int count = SBehaviorRegistry::GetGoalCount();
    for (int index = 0; index < count; ++index) {
        Goal* prototype = SBehaviorRegistry::GetGoal(index);
        XTSmartPtr<ZuraSprite*> filterSubject(subject);
        XTSmartPtr<ZuraSprite*> filterObject(object);
        int priority = 0;
        int param1 = -1;
        int param2 = -1;
        int param3 = -1;
        int score = 0;
        if (prototype != nullptr && m_Character != nullptr)
            score = prototype->Filter(
                *m_Character, context, event, priority, filterSubject, filterObject, param1, param2, param3);
        if (score == 0)
            continue;
        // The attitude is asked for but leaves the score as it is (a neutral
        // factor of 1).
        if (Personality* personality = m_Character->GetPersonality()) {
            const GoalToken candidate(index, priority, filterSubject, filterObject, param1, param2, param3);
            (void)personality->GetAttitudeTowardsGoal(candidate);
        }
        CDxSound::dsprintf("##### %d Adding %s (%d) to ToDoList", m_ToDoList.GetSize(),
            prototype->GetLabel() != nullptr ? prototype->GetLabel() : "", score);
        m_ToDoList.Append(GoalRequestToken(score, index, priority, filterSubject, filterObject, param1, param2, param3));
    }
}

void GoalManager::NewAddGoalFromToDoList(bool)
{
    const int size = m_ToDoList.GetSize();
    if (size == 0)
        return;
    // Filters are outside code: their scores may be of any size.
    int64_t sum = 0;
    for (int i = 0; i < size; ++i)
        sum += m_ToDoList[i].m_Score;
    if (sum <= 0)
        return;
    // The draw is made on the 32-bit range; a sum beyond it is drawn as the
    // largest int, which only matters for scores no filter means.
    const int high = sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum);
    int64_t pick = rand2(0, high);
    int chosen = -1;
    for (int i = 0; i < size; ++i) {
        const int32_t score = m_ToDoList[i].m_Score;
        if (score < pick || score == 0) {
            pick -= score;
            continue;
        }
        chosen = i;
        break;
    }
    // The pick never runs past the last request: the walk subtracts what
    // it passes over, and the pick is at most the sum.
    if (chosen < 0)
        return;
    const GoalToken goal(m_ToDoList[chosen]);
    AddGoal(goal);
    CDxSound::dsprintf("#####->Chose goal %d", chosen);
}

void GoalManager::NewResetToDoList()
{
    m_ToDoList.RemoveAll();
}

bool GoalManager::NewAlreadyDoingSomethingOnToDoList()
{
    bool matched = false;
    for (int r = 0; r < m_ToDoList.GetSize(); ++r) {
        const GoalRequestToken& request = m_ToDoList[r];
        if (request.m_Priority > m_Goals[0].m_Priority)
            return false;
        for (int i = 0; i < cNumGoalSlots && !matched; ++i) {
            const GoalToken& slot = m_Goals[i];
            matched = slot.m_Index == request.m_Index && slot.m_Subject.Get() == request.m_Subject.Get() &&
                      slot.m_Object.Get() == request.m_Object.Get() && slot.m_Priority >= request.m_Priority;
        }
    }
    return matched;
}

void GoalManager::SetGoalHistory(int goal, XTimestamp& time)
{
    for (int i = 0; i < m_GoalHistory.GetSize(); ++i) {
        if (m_GoalHistory[i].m_Goal == goal) {
            m_GoalHistory[i].m_Started = time;
            return;
        }
    }
    m_GoalHistory.Append(GoalHistoryToken(goal, time));
}

bool GoalManager::GetGoalFromHistory(int goal, XTimestamp& time)
{
    for (int i = 0; i < m_GoalHistory.GetSize(); ++i) {
        if (m_GoalHistory[i].m_Goal == goal) {
            time = m_GoalHistory[i].m_Started;
            return true;
        }
    }
    return false;
}

bool GoalManager::DidGoalRecently(int goal, int seconds)
{
    XTimestamp started(0);
    if (!GetGoalFromHistory(goal, started))
        return false;
    return started.secondsBefore(XTimestamp()) < seconds;
}
