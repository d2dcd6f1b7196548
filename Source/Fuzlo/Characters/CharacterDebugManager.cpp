/*
 * Reads goal labels from the shared registry and removes goal slots for one character.
 * GetAllGoalStrings needs no character; GetMyGoalStrings and DeleteGoal work on the one stored by
 * InitCharacterDebugManager, so that call comes first.
 */
#include "Characters/CharacterDebugManager.h"

#include "Baby/BabySprite.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/GoalManager.h"
#include "Characters/PetSprite.h"
#include "Characters/SBehaviorRegistry.h"

CharacterDebugManager::~CharacterDebugManager() = default;

void CharacterDebugManager::InitCharacterDebugManager(CharacterSprite* character)
{
    m_Character = character;
}

bool CharacterDebugManager::PauseCharacter()
{
    return true;
}

uint32_t CharacterDebugManager::CallerIDOf(CharacterSprite* character)
{
    // A null character fails both casts and so gets the built-in identifier.
    if (auto* baby = dynamic_cast<BabySprite*>(character))
        return baby->GetGoalLibraryTag();
    if (auto* pet = dynamic_cast<PetSprite*>(character))
        return pet->GetCallerID();
    return c_BuiltInCallerID;
}

int CharacterDebugManager::GetAllGoalStrings(zqvector<char*>& labels)
{
    for (int i = 0; i < SBehaviorRegistry::GetGoalCount(); ++i) {
        // Empty registry entries are skipped, so a label's position in the vector need not equal
        // its goal's index.
        if (const Goal* goal = SBehaviorRegistry::GetGoal(i))
            labels.Append(const_cast<char*>(goal->GetLabel()));
    }
    return labels.GetSize();
}

int CharacterDebugManager::GetMyGoalStrings(zqvector<char*>& labels)
{
    const uint32_t mine = CallerIDOf(m_Character);
    for (int i = 0; i < SBehaviorRegistry::GetGoalCount(); ++i) {
        const Goal* goal = SBehaviorRegistry::GetGoal(i);
        if (goal != nullptr && (goal->GetCallerID() == mine || goal->GetCallerID() == c_BuiltInCallerID))
            labels.Append(const_cast<char*>(goal->GetLabel()));
    }
    // Entries already in the vector count too: 2 passed in and 3 matches answer 5.
    return labels.GetSize();
}

void CharacterDebugManager::GetAllSprites(zqvector<ZuraSprite*, const char*>)
{
}

void CharacterDebugManager::DeleteGoal(int slot)
{
    if (GoalManager* goals = GoalManagerOf(m_Character))
        goals->DeleteGoal(slot, false);
}
