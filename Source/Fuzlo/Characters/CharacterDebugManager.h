#pragma once
// A small diagnostic facade over one character's behaviours for a debug
// view: the labels of the registered goals, and the removal of a goal slot.
// The virtual operations follow a fixed slot order because add-on modules
// derive from this class.

#include <cstdint>

#include "Foundation/zqvector.h"

class CharacterSprite;
class ZuraSprite;

class CharacterDebugManager {
public:
    CharacterDebugManager() = default;
    CharacterDebugManager(const CharacterDebugManager&) = default;
    CharacterDebugManager& operator=(const CharacterDebugManager&) = default;

    virtual ~CharacterDebugManager();
    // Stores the character (not owned).
    virtual void InitCharacterDebugManager(CharacterSprite* character);
    // Answers true; pauses nothing.
    virtual bool PauseCharacter();
    // Append the registry's labels (not owned) of every registered goal, or
    // of those of the character's caller identifier or the built-in tag, in
    // registry order; answer the vector's new size.
    virtual int GetAllGoalStrings(zqvector<char*>& labels);
    virtual int GetMyGoalStrings(zqvector<char*>& labels);
    // Takes its vector by value: the caller's vector is unchanged.
    virtual void GetAllSprites(zqvector<ZuraSprite*, const char*> sprites);
    // Deletes that slot of the character's goal manager without a listing
    // and without cleaning up its plan; other slot numbers do nothing.
    virtual void DeleteGoal(int slot);

    CharacterSprite* GetCharacter() const { return m_Character; }

    // The caller identifier of a character's own behaviours: the baby's goal
    // library tag, the pet's; the built-in tag for any other.
    static uint32_t CallerIDOf(CharacterSprite* character);

private:
    CharacterSprite* m_Character = nullptr;
};
